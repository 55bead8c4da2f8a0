// The two-player versus select screen (menu row 4, "twoPVSExec"): the player
// bars that slide to the players' sides, the table of character pairs and
// further choices, the scrolling list of ten stages and both players' win
// counts. The versus flow writes the requests and cursors; this screen only
// fades, slides and draws.
#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/math/qz_matrix.h"
#include "src/core/data_library.h"
#include "src/core/screen_draw.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/frontend/advertise/adv_share_data.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/advertise/two_player_menus.h"
#include "src/frontend/front_end.h"
#include "src/save/save_record.h"

#include <cstring>

// Draws the versus select from two blocks: TwoPVS holds the requests and cursors the flow writes,
// TwoPVSAnim the eased values that follow them. Each frame Exec moves those values and gathers the
// movement into header.busy, which the flow waits on between steps; Display draws from the result
// without changing either block. The list and the table share one slide, so opening the list
// pushes the table off the top. Reset puts both blocks back to their start but leaves the
// textures, which belong to TwoPVSLoad and TwoPVSFree.
TwoPVSWork TwoPVS;
TwoPVSMotion TwoPVSAnim;

namespace {

qzTexList* g_parts;
qzTexList* g_background;
qzSpritePart* g_table;

constexpr std::int8_t kTablePairs[3][2] = {{0, 1}, {2, 3}, {4, 5}};
// The flow hands the chosen row's pair to VersusListStart, which plays 2 and 3 as 6 and 7: row 6,
// {2, 3}, starts characters 6 and 7.
constexpr std::int8_t kListPairs[kVersusListRows][2] = {{0, 1}, {0, 1}, {0, 1}, {4, 5}, {4, 5},
                                                        {4, 5}, {2, 3}, {2, 3}, {2, 3}, {0, 1}};
constexpr float kMessage[3] = {0.0f, 400.0f, -500.0f};

// Steps `value` toward `target` by `step`; 1 when it moved.
int Approach(float* value, float target, float step) {
    // The exact comparison works because the last step lands on the target itself. That step still
    // returns 1, so a movement is reported as finished one call after it arrives.
    if (*value == target) return 0;
    if (*value < target) *value = *value + step > target ? target : *value + step;
    else *value = *value - step < target ? target : *value - step;
    return 1;
}

void Part(int part, float x, float y, float z, float scaleX, float scaleY, std::int32_t angle = 0) {
    if (part < 0 || part >= kTwoPVSPartCount) return;
    // The sign of scaleX travels as flag 0x04 and the size as its magnitude; flag 0x01 is set only
    // for a nonzero angle.
    const int flags = 0x22 | (scaleX < 0.0f ? 0x04 : 0) | (angle ? 0x01 : 0);
    MenuPartQueue(g_parts, g_table, part, x, y, z, scaleX < 0.0f ? -scaleX : scaleX, scaleY, angle, flags);
}

// The two cells of a row with their markers: `pair` holds the characters of
// player 1 and 2 (null: the row has no characters).
void Cells(const std::int8_t* pair, float y, float depth, bool cursorRow) {
    const float scale = cursorRow ? 1.5f : 1.0f;
    const float z = cursorRow ? depth - 10.0f : depth;
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? 120.0f : 520.0f;
        Part(0, x, y, z, scale, scale);
        if (!pair || !cursorRow) continue;
        // The sides-swapped flag exchanges the characters and the players.
        const int player = TwoPVS.swapped ? 1 - side : side;
        if (pair[player] < 0 || TwoPVS.alternateBits[player] == 0) continue;
        Part(21, side == 0 ? x - 60.0f : x + 60.0f, y, z, side == 0 ? 1.0f : -1.0f, 1.0f);
    }
}

void Wins(int player, float x) {
    const int value = TwoPVS.wins[player];
    // Parts 30 to 39 are the digits, so 47 draws part 34 at x and part 37 at x + 80. A single
    // digit goes between the two places. The value must stay within 0 to 99: 100 would reach part
    // 40, a list row.
    if (value < 10) {
        Part(30 + value, x + 50.0f, 400.0f, -2000.0f, 2.0f, 2.0f);
    } else {
        Part(30 + value / 10, x, 400.0f, -2000.0f, 2.0f, 2.0f);
        Part(30 + value % 10, x + 80.0f, 400.0f, -2000.0f, 2.0f, 2.0f);
    }
}

void TableAndList() {
    const float fade = TwoPVSAnim.tableFade;
    const float slide = TwoPVSAnim.listSlide;
    Part(17, 80.0f, 80.0f, -400.0f, 1.0f, 1.0f);
    Part(18, 208.0f, 80.0f, -400.0f, 1.0f, 1.0f);
    Part(12, 208.0f, 80.0f, -400.0f, 1.0f, 1.0f);
    for (int r = 0; r < kVersusTableRows; ++r) {
        // At fade 0 all five rows lie together at y 250; at fade 1 with no slide they spread to
        // 150, 200, 250, 300 and 350. The open list's slide of -480 takes them above the screen.
        const float y = ((static_cast<float>(r + 3) * 50.0f + slide - 250.0f) * fade) + 250.0f;
        // Each row has its own depth, as the rows overlap while they spread.
        const float depth = -400.0f - static_cast<float>(r);
        const bool cursorRow = TwoPVS.tableCursor == r;
        Part(cursorRow ? 7 + r : 12 + r, 320.0f, y, depth, 1.0f, 1.0f);
        Part(cursorRow ? 28 : 29, 320.0f, y, depth - 1.0f, 1.0f, 1.0f);
        if (r < 4) Cells(r < 3 ? TwoPVS.pairs[r] : nullptr, y, depth, cursorRow);
    }
    Wins(0, 50.0f);
    Wins(1, 490.0f);

    const int bank = TwoPVS.languageBank == 1 ? 22 : 0;
    float x = 320.0f;
    for (int p = 85; p <= 87; ++p) {
        Part(p, x, slide + 560.0f, -500.0f, 1.0f, 1.0f);
        // Sets the three heading parts edge to edge: centres lie half of both widths apart, so
        // widths 100 and 60 give 80. Without the table they all stay at 320.
        if (g_table && p < 87) x += (g_table[p].width + g_table[p + 1].width) * 0.5f;
    }
    for (int k = 0; k < kVersusListWindow; ++k) {
        const int i = TwoPVSAnim.listTop + k;
        if (i < 0 || i >= kVersusListRows) continue;
        // At rest the first row is at 650, below the 480-line screen; the full slide brings the
        // window to 170, 220, 270 and 320.
        const float y = slide + 650.0f + 50.0f * static_cast<float>(k);
        const bool cursorRow = TwoPVS.listCursor == i;
        const bool locked = i == 9 && TwoPVS.allRowsOpen == 0;
        // Parts 40 to 49 are the rows under the cursor and 51 to 60 the same rows without it.
        // Parts 50 and 61 stand in for row 9 while it is locked.
        int part = (cursorRow ? 40 : 51) + i;
        if (locked) part = cursorRow ? 50 : 61;
        Part(part + bank, 320.0f, y, -400.0f, 1.0f, 1.0f);
        Part((cursorRow ? 28 : 29) + bank, 320.0f, y, -402.0f, 1.0f, 1.0f);
        Cells(locked ? nullptr : TwoPVS.listPairs[i], y, -400.0f, cursorRow);
    }
}

void Exec(Task*) {
    TwoPVSWork& w = TwoPVS;
    // The flow can close everything by clearing active: the panels fade or slide out, while the
    // prompts and messages vanish at once.
    if (!w.header.active) {
        w.backgroundShown = w.barsShown = w.tableShown = w.listShown = 0;
        w.promptsShown = w.message80 = w.message81 = w.message84 = 0;
    }
    for (int p = 0; p < 2; ++p)
        w.wins[p] = static_cast<std::int8_t>(TwoPlayerWins[p] > 99 ? 99 : TwoPlayerWins[p] < 0 ? 0 : TwoPlayerWins[p]);
    w.barMoving = 0;
    w.backgroundMoving = Approach(&TwoPVSAnim.backgroundFade, w.backgroundShown ? 1.0f : 0.0f, 1.0f / 30.0f);
    // The bars' movement counts as background movement. The bitwise or matters: a short-circuit ||
    // would skip these steps while an earlier value still moves.
    w.backgroundMoving |= Approach(&TwoPVSAnim.barFade, w.barsShown ? 1.0f : 0.0f, 1.0f / 30.0f);
    // After a reset barX is 0, so the bars first travel in to their side; a later swap covers 240
    // in 12 steps.
    w.backgroundMoving |= Approach(&TwoPVSAnim.barX, w.swapped ? 440.0f : 200.0f, 20.0f);
    w.tableMoving = Approach(&TwoPVSAnim.tableFade, w.tableShown ? 1.0f : 0.0f, 1.0f / 30.0f);
    w.listMoving = Approach(&TwoPVSAnim.listSlide, w.listShown ? -480.0f : 0.0f, 16.0f);
    std::int32_t cursor = w.listCursor;
    MenuListView view{&TwoPVSAnim.listTop, &TwoPVSAnim.listRow, cursor, kVersusListWindow};
    MenuListStep(&view);
    if (w.message84) {
        TwoPVSAnim.moreAbove = TwoPVSAnim.listTop != 0;
        // The flow's cursor stops at row 8. From top 4 the window shows rows 4 to 7, so more
        // follows; from top 5 it already ends at row 8.
        TwoPVSAnim.moreBelow = TwoPVSAnim.listTop <= 4;
    }
    w.header.busy = w.backgroundMoving | w.barMoving | w.tableMoving | w.listMoving;
}

void Display(Task*) {
    const TwoPVSWork& w = TwoPVS;
    const TwoPVSMotion& m = TwoPVSAnim;
    if (m.backgroundFade > 0.0f && g_background) {
        ConstantColorSetUniform(m.backgroundFade);
        const qzVector at{0.0f, 0.0f, -8000.0f};
        DrawScreenTiles8(g_background, 0, &at);
        ConstantColorRestore();
    }
    if (m.barFade > 0.0f) {
        for (float& c : ConstantColor) c = m.barFade;
        // Runs from 1 at barX 200 through 0 at 320 to -1 at 440, so each bar narrows, turns over
        // and widens again as the two change sides.
        const float scale = 1.0f - 2.0f * (m.barX - 200.0f) / 240.0f;
        Part(1, m.barX, 180.0f, -500.0f, scale, 1.0f);
        Part(1, 639.0f - m.barX, 180.0f, -500.0f, -scale, 1.0f);
        if (w.promptsShown) {
            Part(19, 200.0f, 350.0f, -500.0f, 1.0f, 1.0f);
            Part(20, 440.0f, 350.0f, -500.0f, 1.0f, 1.0f);
        }
        for (float& c : ConstantColor) c = 0.0f;
    }
    for (float& c : ConstantColor) c = 1.0f;
    if (w.message80) MenuMessageDrawCached(80, kMessage, 1.0f);
    if (m.tableFade > 0.0f) {
        for (float& c : ConstantColor) c = m.tableFade;
        TableAndList();
        for (float& c : ConstantColor) c = 0.0f;
    }
    if (w.message81) MenuMessageDrawCached(w.tableCursor == 3 ? 82 : w.tableCursor == 4 ? 83 : 81, kMessage, 1.0f);
    if (w.message84) {
        MenuMessageDrawCached(84, kMessage, 1.0f);
        if (m.moreAbove) Part(84, 320.0f, 125.0f, -400.0f, 1.0f, 1.0f, 0x4000);
        if (m.moreBelow) Part(84, 320.0f, 360.0f, -400.0f, 1.0f, 1.0f, -0x4000);
    }
    for (float& c : ConstantColor) c = 0.0f;
}

void RowFreeTask(Task*) { TwoPVSFree(); }

} // namespace

void TwoPVSReset() {
    const std::int32_t loaded = TwoPVS.header.loaded;
    std::memset(&TwoPVS, 0, sizeof TwoPVS);
    // The texture lists outlive a reset. With loaded lost, TwoPVSLoad would create new lists over
    // the old pointers and TwoPVSFree would release nothing.
    TwoPVS.header.loaded = loaded;
    std::memset(&TwoPVSAnim, 0, sizeof TwoPVSAnim);
    // Has to follow the clearing, since 0 is a valid character and not an empty cell.
    std::memcpy(TwoPVS.pairs, kTablePairs, sizeof kTablePairs);
    std::memcpy(TwoPVS.listPairs, kListPairs, sizeof kListPairs);
}

void TwoPVSLoad() {
    if (TwoPVS.header.loaded) return;
    g_parts = TexlistCreate("twoPVS");
    g_background = TexlistCreate("twoPVSBG");
    TwoPVS.header.loaded = 1;
}

void TwoPVSFree() {
    if (TwoPVS.header.loaded != 1) return;
    if (g_parts) TexlistRelease(g_parts);
    if (g_background) TexlistRelease(g_background);
    // Cleared so that Display skips the background once its list is released.
    g_parts = g_background = nullptr;
    TwoPVS.header.loaded = 0;
}

void TwoPVSTaskCreate() {
    MenuScreenTaskCreate(kRowTwoPVS, &TwoPVS.header, sizeof TwoPVS, Exec, Display, RowFreeTask, "twoPVSExec");
    TwoPVSReset();
    g_table = static_cast<qzSpritePart*>(DataLibGetSymbol("twoPVSPvr"));
    // A table shorter than the screen reads is not used.
    if (g_table && DataLibRoom(g_table) < sizeof(qzSpritePart) * kTwoPVSPartCount) g_table = nullptr;
    if (g_table) MenuPartsCentre(g_table, kTwoPVSPartCount);
}
