// The PC credits screen: the list, its scroll and its drawing.
#include "src/frontend/pc_credits.h"

#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_texture_load.h"
#include "src/core/pad.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/front_end.h"
#include "src/frontend/screen_effect.h"
#include "src/player/player.h"
#include "src/stage/pause_menu.h"

#include <array>
#include <cmath>

// Scrolls a fixed list of text rows and two pictures up over the shared menu background.
// PcCreditsStart loads the pictures and switches the background on, PcCreditsStep moves the scroll
// one frame and reports the end, and PcCreditsDisplay turns the scroll into quads and draws them.
// PcCreditsEnd must come before another start, because a start overwrites the picture pointers
// without releasing them. Both the scroll and the quads wait until screenEffectLevel reaches 1.
std::int32_t PcCreditsRowCount;
std::int32_t PcCreditsScroll;
std::int32_t PcCreditsEndCounter;
std::int32_t PcCreditsFromStage;
PcCreditsPictureSet PcCreditsPictures;

namespace {

constexpr int kEndFrames = 180;
constexpr int kNoticeRow = 503;
constexpr int kLogoRow = 513;
constexpr float kGlyphSize = 14.4f;
constexpr float kWidthScale = 0.6f;
constexpr float kSpaceWidth = 24.0f;

// The list: 143 sections, each a heading, one or two lines and one or two
// empty lines, with the notice picture and the logo at their rows.
std::array<PcCreditRow, kPcCreditRows> BuildTable() {
    static const char* const kHeadings[] = {
        "ZENTHRA",          "Game Design",      "Programming",    "Character Art", "Stage Design",
        "Sound and Music",  "Motion (Cutscenes)", "Quality Assurance", "Localization", "Tools & Pipeline",
        "Production",       "Special Thanks",   "Support: Web/Online",
    };
    static const char* const kLines[] = {
        "The Zenthra Project", "Zenthra Team", "The Zenthra Community", "Zenthra's Contributors",
    };
    std::array<PcCreditRow, kPcCreditRows> rows{};
    int row = 0;
    const auto put = [&](PcCreditRow r) {
        // The notice goes in ahead of the row that would have landed on 503, which moves to 504.
        // The sections put 143 + 196 + 173 = 512 rows, the notice makes 513, and row 513 is left
        // for the logo. A change to the section counts must keep this sum, or the writes miss the
        // logo's row or run past the array.
        if (row == kNoticeRow) rows[row++] = {kPcCreditNotice, nullptr, 0};
        rows[row++] = r;
    };
    for (int section = 0; section < 143; ++section) {
        put({kPcCreditText, kHeadings[section % 13], kPcCreditGold});
        const int lines = section < 53 ? 2 : 1;
        for (int i = 0; i < lines; ++i) put({kPcCreditText, kLines[(section + i) % 4], kPcCreditWhite});
        const int empty = section < 30 ? 2 : 1;
        for (int i = 0; i < empty; ++i) put({kPcCreditText, "", 0});
    }
    rows[kLogoRow] = {kPcCreditLogo, nullptr, 0};
    return rows;
}

// The fixed characters of the font: texture window and advance.
struct FixedGlyph {
    char c;
    float s0, t0, s1, t1, advance;
};
constexpr FixedGlyph kFixed[] = {
    {' ', 0.0f, 0.0f, 0.046875f, 0.1875f, 14.4f},
    {':', 0.35546875f, 0.203125f, 0.40234375f, 0.390625f, 6.6f},
    {'(', 0.40625f, 0.0f, 0.453125f, 0.1875f, 13.2f},
    {')', 0.45703125f, 0.0f, 0.50390625f, 0.1875f, 13.2f},
    {'*', 0.5078125f, 0.0f, 0.5546875f, 0.1875f, 13.8f},
    {'&', 0.3046875f, 0.0f, 0.3515625f, 0.1875f, 13.8f},
    {'/', 0.76171875f, 0.0f, 0.80859375f, 0.1875f, 13.8f},
    {'\'', 0.35546875f, 0.0f, 0.40234375f, 0.1875f, 6.6f},
    {'#', 0.55859375f, 0.0f, 0.60546875f, 0.1875f, 13.8f},
    {'@', 0.76171875f, 0.8125f, 0.80859375f, 1.0f, 13.8f},
    {'{', 0.8125f, 0.8125f, 0.859375f, 1.0f, 13.8f},
    {'}', 0.86328125f, 0.8125f, 0.91015625f, 1.0f, 7.2f},
};

// The glyph table of the leaderboard font for digits and letters: the
// character's cell in the font picture (in 512 x 128 units: cells of 24 x 24
// at 26-unit steps, 19 to a row from the space on, the rows the fixed windows
// above sit in) and its width.
struct Glyph {
    float x, y, w, h, width;
};
bool HasGlyph(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
Glyph GlyphOf(char c) {
    // Cells count from the space: 'A' is 65 - 32 = 33, so column 33 % 19 = 14 and row 33 / 19 = 1,
    // which puts its cell at (364, 26). 'z' falls in row 4 at y 104 and ends exactly at 128.
    const int i = c - ' ';
    return {static_cast<float>(i % 19) * 26.0f, static_cast<float>(i / 19) * 26.0f, 24.0f, 24.0f, 20.0f};
}

const FixedGlyph* FixedOf(char c) {
    for (const FixedGlyph& g : kFixed)
        if (g.c == c) return &g;
    return nullptr;
}

void Release(QXVTexBinding*& picture) {
    if (picture) QXVPictureRelease(picture);
    picture = nullptr;
}

void Add(std::vector<PcCreditsSprite>* out, QXVTexBinding* picture, float x, float y, float w, float h, float depth,
         float s0, float t0, float s1, float t1, std::uint32_t rgba) {
    // A picture that is not held leaves its quads out, while the text still advances as usual.
    if (!picture) return;
    out->push_back({picture, x, y, w, h, depth, s0, t0, s1, t1, rgba});
}

std::uint32_t CancelPressed() {
    std::uint32_t press = GamePads[0].pressed;
    if (TwoPlayerMode || SecondPlayer) press |= GamePads[1].pressed;
    return press & kMenuBack;
}

} // namespace

const PcCreditRow* PcCreditsTable() {
    static const std::array<PcCreditRow, kPcCreditRows> table = BuildTable();
    return table.data();
}

float PcCreditsTextWidth(const char* text) {
    float width = 0.0f;
    for (const char* p = text; *p; ++p) {
        // A space measures 24 * 0.6 = 14.4, the advance it has in kFixed, so measured and drawn
        // spaces agree.
        if (HasGlyph(*p)) width += GlyphOf(*p).width;
        else if (*p == ' ') width += kSpaceWidth;
    }
    return width * kWidthScale;
}

void PcCreditsText(std::vector<PcCreditsSprite>* out, const char* text, float x, float y, std::uint32_t rgba) {
    for (int i = 0; text[i]; ++i) {
        const char c = text[i];
        // Glyph quads are 14.4 wide but letters advance only 20 * 0.6 = 12, so neighbours overlap;
        // a step of 0.01 gives each its own depth.
        const float depth = 0.9f + 0.01f * static_cast<float>(i);
        if (HasGlyph(c)) {
            const Glyph g = GlyphOf(c);
            Add(out, PcCreditsPictures.font, x, y, kGlyphSize, kGlyphSize, depth, g.x / 512.0f, g.y / 128.0f,
                (g.x + g.w) / 512.0f, (g.y + g.h) / 128.0f, rgba);
            x += g.width * kWidthScale;
        } else if (const FixedGlyph* f = FixedOf(c)) {
            Add(out, PcCreditsPictures.font, x, y, kGlyphSize, kGlyphSize, depth, f->s0, f->t0, f->s1, f->t1, rgba);
            x += f->advance;
        }
    }
}

void PcCreditsSprites(std::vector<PcCreditsSprite>* out) {
    const float f = screenEffectLevel;
    if (f < 1.0f) return;
    const std::uint32_t g = static_cast<std::uint32_t>(f * 255.0f) & 0xFFu;
    const std::uint32_t grey = g << 24 | g << 16 | g << 8 | g;
    const PcCreditRow* rows = PcCreditsTable();
    for (int i = 0; i < PcCreditsRowCount && i < kPcCreditRows; ++i) {
        const PcCreditRow& row = rows[i];
        // Rows lie 30 units apart and one scroll step moves them by 2. Row 0 starts at y 240 and
        // reaches -100 at scroll 170, where the text test below drops it.
        const int y = 2 * (120 + 15 * i - PcCreditsScroll);
        const float fy = static_cast<float>(y);
        switch (row.kind) {
        case kPcCreditText:
            if (row.colour != 0 && row.text && y > -100 && y < 1000) {
                // "ZENTHRA" measures 7 * 20 * 0.6 = 84, so it starts at 320 - 42 = 278. Rounding
                // up starts each line on a whole unit.
                const float x = std::ceil(320.0f - PcCreditsTextWidth(row.text) / 2.0f);
                PcCreditsText(out, row.text, x, fy, row.colour);
            }
            break;
        case kPcCreditLogo:
            Add(out, PcCreditsPictures.logo, 64.0f, fy, 512.0f, 512.0f, 0.9f, 0.0f, 0.0f, 1.0f, 1.0f, grey);
            break;
        case kPcCreditNotice:
            Add(out, PcCreditsPictures.notice, 266.0f, fy, 256.0f, 64.0f, 0.901f, 0.0f, 0.0f, 1.0f, 1.0f, grey);
            break;
        default:
            break;
        }
    }
}

void PcCreditsStart(int fromStage) {
    PcCreditsFromStage = fromStage;
    PcCreditsScroll = 0;
    PcCreditsEndCounter = 0;
    PcCreditsRowCount = kPcCreditRows;
    PcCreditsPictures.font = QXVTextureLoadFile("QXV\\leaderboards\\leaderboard_font.png");
    PcCreditsPictures.logo = QXVTextureLoadFile("PRS\\qelalogo\\beta_qelalogo_l.dds");
    PcCreditsPictures.notice = QXVTextureLoadFile("PRS\\alphaTitle\\ZQ7B_copylight_jp.dds");
    screenEffectLoad(2);
    screenEffectWork.active = 1;
}

int PcCreditsStep() {
    screenEffectFade(nullptr);
    // The front end has read the pads this frame already.
    if (PcCreditsFromStage) PadsUpdateLight();
    bool ending = false;
    if (screenEffectLevel >= 1.0f) {
        ++PcCreditsScroll;
        // With 514 rows this first holds at scroll 7820, since 15 * 522 = 7830. The step is then
        // taken back, so the scroll rests at 7819 and the test holds again on each following
        // frame, which drives the end counter. At rest the logo in row 513 stands at y -8.
        if (2 * (15 * (PcCreditsRowCount + 8) - PcCreditsScroll) <= 20) {
            --PcCreditsScroll;
            ending = true;
            if (++PcCreditsEndCounter >= kEndFrames) return 1;
        }
    }
    // Cancel also works while the background is still fading in, but not during the closing wait,
    // which runs its full 180 frames.
    if (!ending && CancelPressed()) return 1;
    return 0;
}

void PcCreditsDisplay() {
    screenEffectDraw(nullptr);
    std::vector<PcCreditsSprite> sprites;
    PcCreditsSprites(&sprites);
    for (const PcCreditsSprite& s : sprites)
        QXVDrawSprite2D(s.picture, s.x, s.y, s.w, s.h, s.depth, s.s0, s.t0, s.s1, s.t1, s.rgba);
}

void PcCreditsEnd() {
    screenEffectLevel = 0.0f;
    screenEffectWork.active = 0;
    // The background's pictures are freed here only for a screen opened from a stage. The flag is
    // cleared last because this test still needs it.
    if (PcCreditsFromStage) screenEffectFree();
    Release(PcCreditsPictures.font);
    Release(PcCreditsPictures.logo);
    Release(PcCreditsPictures.notice);
    PcCreditsFromStage = 0;
}

// --- The pause menu's credits ---

void CreditsScreenCreate() { PcCreditsStart(1); }
int CreditsScreenStep() { return PcCreditsStep(); }
void CreditsScreenDraw() { PcCreditsDisplay(); }
void CreditsScreenFree() { PcCreditsEnd(); }
