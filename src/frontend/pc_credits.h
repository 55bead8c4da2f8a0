// The PC credits: centred lines of text in the leaderboard font scroll up
// over the menu background, followed by the notice picture and the maker's
// logo; the screen closes 180 frames after the list has passed, or when the
// player cancels before that. The main menu's help panel and the pause menu
// run it through the same four operations.
#pragma once
#include <cstdint>
#include <vector>

struct QXVTexBinding;

inline constexpr int kPcCreditRows = 514;
enum PcCreditKind : std::int32_t {
    kPcCreditText = 0,   // colour 0: an empty line
    kPcCreditLogo = 1,   // the maker's logo
    kPcCreditNotice = 2, // the notice picture
};
inline constexpr std::uint32_t kPcCreditWhite = 0xFFFFFFFFu;
inline constexpr std::uint32_t kPcCreditGold = 0xFFEA00FFu; // headings
struct PcCreditRow {
    std::int32_t kind;
    const char* text;
    std::uint32_t colour; // RGBA, red in the high byte
};
// The 514 rows of the list.
const PcCreditRow* PcCreditsTable();

extern std::int32_t PcCreditsRowCount;
extern std::int32_t PcCreditsScroll;
extern std::int32_t PcCreditsEndCounter;
// Set when the screen was opened from a stage: it then owns the background's
// pictures and reads the pads itself.
extern std::int32_t PcCreditsFromStage;
struct PcCreditsPictureSet {
    QXVTexBinding* font;
    QXVTexBinding* logo;
    QXVTexBinding* notice;
};
extern PcCreditsPictureSet PcCreditsPictures;

// One quad, as QXVDrawSprite2D takes it.
struct PcCreditsSprite {
    QXVTexBinding* picture;
    float x, y, w, h, depth, s0, t0, s1, t1;
    std::uint32_t rgba;
};

// The width of a text on the screen: its digits' and letters' glyph widths
// plus 24 for each space, times 0.6; other characters add nothing.
float PcCreditsTextWidth(const char* text);
// The glyphs of a text from (x, y) in `rgba`; characters outside the font
// are skipped and take no room.
void PcCreditsText(std::vector<PcCreditsSprite>* out, const char* text, float x, float y, std::uint32_t rgba);
// The quads of a frame: nothing until the background is fully in.
void PcCreditsSprites(std::vector<PcCreditsSprite>* out);

void PcCreditsStart(int fromStage);
// One frame; 1 when the screen closes.
int PcCreditsStep();
void PcCreditsDisplay();
void PcCreditsEnd();
