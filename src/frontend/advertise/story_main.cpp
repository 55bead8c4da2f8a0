// The story select screen (menu row 3, "storyMain"): up to three story cards
// side by side; the chosen card slides aside and the story's episode list
// scrolls beside it, three rows at a time. The story select flow writes the
// requests of the work block and waits while the screen reports busy; the
// screen only animates and draws.
#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_texture_load.h"
#include "port/app_shell.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/frontend/advertise/adv_share_data.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/advertise/story_select.h"
#include "src/frontend/menu_sprite_queue.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Turns the requests in StoryMain into gradual motion and draws the result. StoryMainExec fades,
// slides and scrolls the values in StoryMainAnim toward what StoryMain asks for and reports
// unfinished fades and scrolls as busy. StoryMainDisplay then reads both blocks and queues the
// title, frame, cards and lists without changing either. Textures live from StoryMainLoad to
// StoryMainFree, while StoryMainTaskCreate zeroes the motion and looks up the part table that the
// drawing needs.
StoryMainWork StoryMain;
StoryMainMotion StoryMainAnim;

namespace {

// A full fade takes 30 steps.
constexpr float kFadeStep = 1.0f / 30.0f;
constexpr float kRowHeight = 80.0f;
// Larger than one row's 80 pixels, so scrolling by a single row fits in one step.
constexpr float kScrollStep = 100.0f;
constexpr int kPartFrame = 0;
constexpr int kPartHighlight = 1;
constexpr int kPartCard = 4;
constexpr int kPartArrow = 41;
constexpr int kPartTitle = 42;
// Each story's parts follow the previous story's: 7 + 15 = 22, 22 + 15 = 37, and 37 + 4 = 41 is
// the arrow. The captions below run the same way, so both tables depend on kStoryEpisodeCounts.
constexpr int kFirstEntryPart[kStoryCount] = {7, 22, 37};
constexpr int kFirstCaption[kStoryCount] = {190, 205, 220};
constexpr int kColumnCaption = 64;
constexpr int kFrameHint = 74;
constexpr int kListHint = 75;
// Entry parts and their neighbours are drawn only inside the list's window.
constexpr int kFirstClippedPart = 7;
// Must stay below kPartArrow: the lower arrow is drawn at y 330, past kClipBottom, and would
// vanish if it were clipped.
constexpr int kLastClippedPart = 40;
constexpr float kClipTop = 35.0f;
constexpr float kClipBottom = 285.0f;
constexpr float kCaptionTop = 115.0f;
constexpr int kQueued = kSpriteBlend | kSpriteColored;

// Card positions by column and variant (normal, third column shown, selected).
constexpr float kCardPlace[kStoryCount][3][2] = {
    {{120, 90}, {60, 90}, {100, 90}},
    {{370, 90}, {420, 90}, {100, 90}},
    {{240, 90}, {240, 90}, {100, 90}},
};
constexpr float kCardDepth[kStoryCount] = {-500.0f, -501.0f, -502.0f};

qzTexList* g_list;
// Borrowed from the data library: StoryMainTaskCreate looks it up and StoryMainFree does not
// release it.
qzSpritePart* g_parts;
QXVTexBinding* g_title;

// A part outside the table, or a missing table, draws nothing. TitleDraw also passes this function
// as the callback of its part row, so the signature must match that use.
void PartDraw(int part, const float* at, float scale, int flags) {
    if (part < 0 || part >= kStoryMainParts || !g_parts) return;
    if (part >= kFirstClippedPart && part <= kLastClippedPart && (at[1] < kClipTop || at[1] > kClipBottom)) return;
    // Converts degrees to 65536 units a turn, so 90 becomes 16384. The rotate flag is added only
    // for a nonzero angle.
    const std::int32_t angle = static_cast<std::int32_t>(g_parts[part].attr * 65536 / 360);
    MenuPartQueue(g_list, g_parts, part, at[0], at[1], at[2], scale, scale, angle, flags | (angle ? kSpriteRotate : 0));
}

void Colour(float a) {
    for (float& c : ConstantColor) c = a;
}

int Fade(float* value, int shown) { return ValueApproachStep(value, shown ? 1.0f : 0.0f, kFadeStep); }

// Moves a tenth of the remaining distance per call, so the slide slows as it arrives: from 370
// toward 100 the first step is 27, the next 24.3. The result is dropped, so a sliding card does
// not count as busy.
void Ease(float* value, float target) {
    const float step = std::fabs((target - *value) / 10.0f);
    ValueApproachStep(value, target, step);
}

// Selection wins over the three-card layout, in which the outer cards move apart from 120 and 370
// to 60 and 420.
int Variant(int k) {
    if (StoryMain.columns[k].card.selected) return 2;
    return StoryMain.columns[2].card.shown ? 1 : 0;
}

// Keeps the entry cursor inside the three visible rows.
void Scroll(const StoryMainColumn& column, StoryMainColumnMotion& m) {
    const int c = column.entryCursor;
    const int n = column.entryCount;
    if (c == 0 || n <= 0) {
        m.top = 0;
        m.row = 0;
    } else if (c == n - 1 && n != 2) {
        // The last entry sits in the bottom row: with 4 entries, cursor 3 gives top 1 and row 2.
        // Two entries are excluded because top would be -1; they use the single steps below.
        m.top = n - 3;
        m.row = 2;
    } else if (c < m.top + m.row) {
        // The highlight moves first and the list scrolls only when it would leave the window. This
        // follows one entry per call, so the cursor must not jump in mid-list. Going down from top
        // 4, row 2 to entry 7 gives top 5, row 2.
        if (--m.row < 0) {
            m.row = 0;
            --m.top;
        }
    } else if (c > m.top + m.row) {
        if (++m.row > 2) {
            m.row = 2;
            ++m.top;
        }
    }
    // A short list never scrolls above its first entry.
    if (m.top < 0) m.top = 0;
}

} // namespace

void StoryMainExec(Task*) {
    StoryMainWork& w = StoryMain;
    // Closing the screen withdraws the requests before the fades run, so title, cards and lists
    // all fade out from their current values.
    if (!w.header.active) {
        w.titleShown = 0;
        for (StoryMainColumn& column : w.columns) column.card.shown = 0;
    }
    for (StoryMainColumn& column : w.columns)
        if (!column.card.shown) column.list.shown = 0;

    w.titleMoving = Fade(&StoryMainAnim.titleFade, w.titleShown);
    int busy = w.titleMoving;
    for (int k = 0; k < kStoryCount; ++k) {
        StoryMainColumn& column = w.columns[k];
        StoryMainColumnMotion& m = StoryMainAnim.columns[k];
        column.card.moving = Fade(&m.cardFade, column.card.shown);
        const int v = Variant(k);
        Ease(&m.x, kCardPlace[k][v][0]);
        Ease(&m.y, kCardPlace[k][v][1]);
        m.z = kCardDepth[k];
        column.list.moving = Fade(&m.listFade, column.list.shown);
        Scroll(column, m);
        // Overrides the fade's result, so a scroll also keeps the screen busy and the flow reads
        // no episode input until it ends.
        if (ValueApproachStep(&m.scroll, kRowHeight * static_cast<float>(m.top), kScrollStep)) column.list.moving = 1;
        m.moreAbove = m.top != 0 ? 1 : 0;
        // With 15 entries the lower arrow goes out at top 12; with three or fewer it never shows.
        m.moreBelow = m.top < column.entryCount - 3 ? 1 : 0;
        busy |= column.card.moving | column.list.moving;
    }
    w.header.busy = busy;
}

namespace {

void TitleDraw() {
    const float fade = StoryMainAnim.titleFade;
    if (fade == 0.0f) return;
    // The sprite colour is shared, so it is put back after the title's fade.
    float saved[4];
    std::memcpy(saved, ConstantColor, sizeof saved);
    Colour(fade);
    float anchor[3] = {100.0f, 50.0f, -100.0f};
    // A 4:3 screen (1.33) moves the title part row to 120; 16:9 (1.78) keeps 100.
    if (ScreenWidth / ScreenHeight < 1.6f) anchor[0] = 120.0f;
    if (TextLanguage <= 1) {
        const MenuPartRow row = {g_parts, kPartTitle, 3, {anchor[0], anchor[1], anchor[2]}, PartDraw};
        if (g_parts) MenuPartRowDraw(&row);
    } else if (g_title) {
        QXVDrawSprite2D(g_title, 59.0f, 35.0f, 468.114f, 32.0f, -1.0f / (anchor[2] + 1.0f), 0.0f, 0.0f, 1.0f,
                        0.0684f, 0xFFFFFFFFu);
    }
    std::memcpy(ConstantColor, saved, sizeof saved);
}

void FrameDraw() {
    const int k = StoryMain.columnCursor;
    if (k < 0 || k >= kStoryCount) return;
    // The selected place is not considered, because the flow clears header.open when it selects a
    // card.
    const int v = StoryMain.columns[2].card.shown ? 1 : 0;
    const float x = kCardPlace[k][v][0];
    const float y = kCardPlace[k][v][1];
    // One corner part is mirrored into four: a card at 120, 90 gets corners at x 114 and 201, y 84
    // and 211.
    const float corners[4][3] = {{x - 6, y - 6, -9}, {x + 81, y - 6, -9}, {x - 6, y + 121, -9}, {x + 81, y + 121, -9}};
    const int flips[4] = {0, kSpriteFlipS, kSpriteFlipT, kSpriteFlipS | kSpriteFlipT};
    // The frame opens only once the cards have faded in, so it is drawn in
    // full: the sprite colour at this point is what the draws before left
    // (0 after every flush of the queue), which would hide it.
    Colour(1.0f);
    for (int i = 0; i < 4; ++i) PartDraw(kPartFrame, corners[i], 1.0f, kQueued | flips[i]);
    const float hint[3] = {168.0f, 400.0f, -100.0f};
    MenuMessageDrawCached(StoryMain.noModule ? kMenuMessageNotBuilt : kFrameHint, hint, 1.0f);
}

void ListDraw(int k) {
    const StoryMainColumn& column = StoryMain.columns[k];
    const StoryMainColumnMotion& m = StoryMainAnim.columns[k];
    const int n = column.entryCount;
    // One extra row on each side covers a scroll in progress; PartDraw clips it at rest. At top 5,
    // rows 5 to 7 lie at y 100, 180 and 260, while rows 4 and 8 fall at 20 and 340, outside the
    // window.
    int first = m.top - 1;
    int last = m.top + 3;
    if (m.top == 0) {
        first = 0;
        last = 3;
    } else if (m.top == n - 3) {
        last = m.top + 2;
    }
    // Parts past the story's entries belong to the next column.
    if (first < 0) first = 0;
    // With no entries last becomes -1 and the loop does not run.
    if (last > n - 1) last = n - 1;
    Colour(m.listFade);
    for (int j = first; j <= last; ++j) {
        const float at[3] = {300.0f, 100.0f + kRowHeight * static_cast<float>(j) - m.scroll, -1000.0f};
        PartDraw(kFirstEntryPart[k] + j, at, 1.0f, kQueued);
        // Captions wait for the complete fade and disappear as soon as the list starts to fade
        // out.
        if (m.listFade != 1.0f) continue;
        float caption[3] = {at[0] + 90.0f, at[1] + 20.0f, -1000.0f};
        if (caption[1] < kCaptionTop || caption[1] > kClipBottom || j >= kStoryEpisodeCounts[k]) continue;
        const int message = kFirstCaption[k] + j;
        const int lines = MenuMessageLines(message);
        // Raised after the window test, so a three-line caption tested at 120 is still drawn, from
        // 88.
        if (lines > 1) caption[1] -= 16.0f * static_cast<float>(lines - 1);
        MenuMessageDrawCached(message, caption, 1.0f);
    }
    if (!column.cursorShown) return;
    // Placed by visible row, not by entry, so it stays still while the list scrolls beneath it.
    const float highlight[3] = {292.0f, static_cast<float>(m.row) * kRowHeight + 92.0f, -999.0f};
    PartDraw(kPartHighlight, highlight, 1.0f, kSpriteBlend);
    const float hint[3] = {168.0f, 400.0f, -100.0f};
    MenuMessageDrawCached(StoryMain.noModule ? kMenuMessageNotBuilt : kListHint, hint, 1.0f);
    if (m.moreAbove) {
        const float up[3] = {324.0f, 60.0f, -100.0f};
        PartDraw(kPartArrow, up, 1.0f, kQueued);
    }
    if (m.moreBelow) {
        const float down[3] = {324.0f, 330.0f, -100.0f};
        PartDraw(kPartArrow, down, 1.0f, kQueued | kSpriteFlipT);
    }
}

} // namespace

void StoryMainDisplay(Task*) {
    TitleDraw();
    if (StoryMain.header.open) FrameDraw();
    for (int k = 0; k < kStoryCount; ++k) {
        const StoryMainColumn& column = StoryMain.columns[k];
        const StoryMainColumnMotion& m = StoryMainAnim.columns[k];
        const float card[3] = {m.x, m.y, m.z};
        if (m.cardFade != 0.0f) {
            Colour(m.cardFade);
            PartDraw(kPartCard + k, card, 1.0f, kQueued);
        }
        if (column.captionShown) {
            const float caption[3] = {m.x + 10.0f, m.y + 250.0f, -5.0f};
            MenuMessageDrawCached(kColumnCaption + k, caption, 1.0f);
        }
        if (m.listFade != 0.0f) ListDraw(k);
    }
    // Leaves no card or list fade behind in the shared colour.
    Colour(0.0f);
}

namespace {

void RowFreeTask(Task*) { StoryMainFree(); }

} // namespace

void StoryMainLoad() {
    if (StoryMain.header.loaded) return;
    g_list = TexlistCreate("storyMain");
    if (TextLanguage > 1 && TextLanguage <= 5) {
        char path[48];
        std::snprintf(path, sizeof path, "\\QXV\\titlemenu\\title_%d.dds", TextLanguage);
        g_title = QXVTextureLoadFile(path);
    }
    // Set whatever the loads returned; StoryMainFree therefore tests each pointer.
    StoryMain.header.loaded = 1;
}

void StoryMainFree() {
    if (!StoryMain.header.loaded) return;
    if (g_title) QXVPictureRelease(g_title);
    // Cleared so that a later load in a language without a title file leaves no stale texture for
    // TitleDraw.
    g_title = nullptr;
    if (g_list) TexlistRelease(g_list);
    g_list = nullptr;
    StoryMain.header.loaded = 0;
}

void StoryMainTaskCreate() {
    MenuScreenTaskCreate(kRowStoryMain, &StoryMain.header, sizeof StoryMain, StoryMainExec, StoryMainDisplay, RowFreeTask,
                         "storyMainExec");
    // Fades and scroll start from 0, and so do the card positions, which StoryMainExec eases into
    // place even while the cards are hidden.
    std::memset(&StoryMainAnim, 0, sizeof StoryMainAnim);
    g_parts = static_cast<qzSpritePart*>(DataLibGetSymbol("storyMainPvr"));
    if (g_parts)
        for (int part = kPartTitle; part < kPartTitle + 3; ++part) {
            g_parts[part].anchorX = static_cast<std::int16_t>(g_parts[part].width / 2);
            g_parts[part].anchorY = static_cast<std::int16_t>(g_parts[part].height / 2);
        }
}
