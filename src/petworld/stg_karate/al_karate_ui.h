// The karate menus', ticker's, HUD's and signs' own records and tables: the
// element records kept in their tasks, the sprite part tables, the ticker's
// chain, the slide and pulse steps, and the drawing helpers they share.
#pragma once
#include <cstdint>

struct Task;
struct EfMsgText;
struct qzSpritePart;
struct qzTexList;

// --- Shared by the elements ---

// The karate picture list of the current language (null when not loaded).
qzTexList* KarateAdvTexList();
// True while the game is paused (the elements' steps then do nothing).
bool KaratePaused();
// The main task's entity flags; 0 without a main task.
unsigned KarateMainFlags();
// Reports the scene busy (event 1) through the main work.
void KarateSetBusy();
// A child of main with entity data and a zeroed record of `size` bytes in
// work4 (freed with the task); null when main or memory is missing. Its
// display is a screen picture: it draws in the pass after the hall's models
// (the drummers stand in the stage's later task levels), so that the menus,
// HUD and signs lie over the hall as the screen's front layer.
Task* KarateChildCreate(Task* main, void (*exec)(Task*), void (*display)(Task*), unsigned size);
void* KarateRecordPtr(Task* task);
// Frees the record (the elements' destructor; those with their own call it).
void KarateRecordFree(Task* task);
template <typename T> T* KarateRecordOf(Task* task) {
    return static_cast<T*>(KarateRecordPtr(task));
}
// Draws part n of a table from the karate picture list; the sprite colour
// (A, R, G, B) is set for the draw and put back to zero after it when `tint`.
void KarateDrawPart(const qzSpritePart* table, int part, float x, float y, float sx, float sy, float depth,
                    const float* argb);

// --- Tables ---

inline constexpr int kKarateMenuParts = 35;
inline constexpr int kKarateHudParts = 45;
extern const qzSpritePart KarateMenuParts[kKarateMenuParts];
extern const qzSpritePart KarateHudParts[kKarateHudParts];
extern const qzSpritePart KarateDigitParts[10];
// The global texture numbers of the bars' texture: language 0, the others.
inline constexpr int kKarateBarTexJ = 220042;
inline constexpr int kKarateBarTexE = 220047;

// --- The message ticker ---

struct KarateTickerChain {
    std::int8_t message;
    std::int8_t next; // -1 the text ends, 127 it goes on with the next entry
};
inline constexpr int kKarateTickerEntries = 30;
extern const KarateTickerChain KarateTickerChainTable[kKarateTickerEntries];

struct KarateTickerSlot {
    EfMsgText* panel;
    std::int16_t offset;
    std::int16_t width;
};

struct KarateTicker {
    std::uint8_t state;
    std::uint8_t step;
    std::uint8_t bandAlpha;
    std::int16_t wait;
    std::int8_t cursor; // -1 (255): idle
    std::uint8_t hold;
    std::uint8_t count;
    std::uint8_t startDelay;
    std::int16_t ids[4];
    float scrollX;
    std::int16_t textAlpha;
    std::int32_t runningWidth;
    std::int32_t chain;  // the entry the next chunk starts at; -1 the text is all built
    std::int32_t newest; // the slot built last
    KarateTickerSlot slot[3];
};

// Builds the chunk of the chain from `entry` into slot s at offset o (plus
// the running width for later slots); false when the entry has no text.
bool KarateTickerBuildChunk(KarateTicker* t, int s, int entry, int offset);
// The gap after a chunk by language.
int KarateTickerGap(int language);
// The ticker's step without a task (tests and the task's exec).
void KarateTickerStep(KarateTicker* t, Task* self);

// --- Menu elements ---

// Slides: the title banner's step at x, the menu window's, the button's.
int KarateBannerStep(int x);
int KarateWindowStep(int x);
int KarateButtonStep(int offset);
// The buttons' and prompt's pulse: 1 + 0.02 * (sin(phase) + 1), phase in 1/65536 turns.
float KaratePulseScale(int phase);

struct KarateSlide {
    std::uint8_t state;
    std::uint8_t step;
    std::int16_t timer;
    std::int32_t x;
    std::int32_t height;
    std::int32_t style;
    float value; // the shade's alpha, the fade's and the prompt's value
    float scale;
    std::int32_t phase;
};

struct KarateButtonRow {
    std::uint8_t framePart;
    std::uint8_t labelPart;
    std::int8_t id;
    std::uint8_t pad;
    std::int16_t width, height;
    float labelX, labelY;
    float centreX, centreY;
};
// Row r of list 0 (entry menu) or 1 (course menu); null past the list.
const KarateButtonRow* KarateButtonRowOf(int list, int row);
// The rows a list makes: 2 for the entry menu; the course menu 5 with course 3
// unlocked, else 3.
int KarateButtonRowCount(int list, bool course3);

struct KarateButton {
    std::uint8_t state;
    std::uint8_t index;
    std::int16_t timer;
    std::int32_t offset;
    std::int32_t start;
    std::int32_t phase;
    float scale;
    const KarateButtonRow* row;
};

struct KarateButtonList {
    std::uint8_t state;
    std::uint8_t list;
    std::int16_t timer;
};

// --- HUD and signs ---

struct KarateHudElement {
    std::uint8_t state;
    std::uint8_t step;
    std::int16_t timer;
    std::int32_t side;
    const float* value;
    float full;
    float scale, scaleY;
    float alpha;
    float x, y;
    float left, right, stepX;
    std::int32_t part;
    std::int32_t bout;
    std::int32_t life;
    std::int32_t frames;
    Task* creature;
};

// The bout banner's parts for a bout (5 is 4) and language: count written,
// the banner's width returned.
float KarateBoutBannerParts(int bout, int language, int parts[3], int* count);
// The health bar's fill: its inner and outer x for side s at ratio r.
void KarateHealthFill(int side, float ratio, float* inner, float* outer);
// The spirit bar's fill.
void KarateSpiritFill(int side, float ratio, float* inner, float* outer);
// Whether the clock display shows its digits this frame.
bool KarateClockDigitsShown(int seconds, int phase, std::uint32_t frame);
// The clock's two digits of s seconds (negative shows 0).
void KarateClockDigits(int seconds, int* tens, int* units);
// The parts of the five bout marks for the current bout.
void KarateBoutMarkParts(int bout, int parts[5]);
