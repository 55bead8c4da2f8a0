// The two-player battle options (menu row 21, "battleBExec"): the stage grid
// of the chosen battle kind (levels, each with a random cell and its stage
// cells, and a preview of the selected stage) and the settings panel of four
// switches with a back item. The battle flow moves the cursors and flips the
// settings; this screen owns the grid, slides the panels and draws them.
#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_texture_load.h"
#include "port/app_shell.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/frontend/advertise/adv_share_data.h"
#include "src/frontend/advertise/two_player_menus.h"
#include "src/frontend/front_end.h"
#include "src/frontend/menu_sprite_queue.h"

#include <cstdio>
#include <cstring>

// Draws two panels that slide sideways, the stage grid and the settings, under a title that fades.
// The battle flow writes cursors, settings and open flags into BattleOptions. Exec turns the open
// flags into positions in BattleOptionsAnim and reports movement through the busy fields, and
// Display draws whatever those positions leave on screen. BattleBTaskCreate registers both, resets
// the state and looks up the sprite parts, while BattleBLoad and BattleBFree hold the textures
// behind the loaded flag.
BattleOptionsWork BattleOptions;
BattleOptionsMotion BattleOptionsAnim;

namespace {

constexpr int kPartCount = 117;
// Parts of the placeholder layout: the level bands, the random cell, the
// stage labels and previews (a cell's index on), the settings' rows and
// labels, the titles and glows.
constexpr int kPartBand = 0;
constexpr int kPartRandom = 4;
constexpr int kPartLabel = 10;
constexpr int kPartPreview = 50;
constexpr int kPartSettingRow = 90;
constexpr int kPartOff = 94;
constexpr int kPartOn = 95;
constexpr int kPartDim = 96;
constexpr int kPartBack = 97;
constexpr int kPartHighlight = 98;
constexpr int kPartArrowUp = 110;
constexpr int kPartArrowDown = 111;
constexpr int kPartTitleGlow = 112;
constexpr int kPartCellGlow = 114;
// Thirty steps cover 639.9 of the 640 units, so a full slide takes 31 calls of Exec and Approach
// clamps the last one.
constexpr float kSlide = 21.33f;
constexpr float kDimValue = 0.5f;

// Builds one grid entry from its running index: Cell(57, 4) is stage 57 with label part 14 and
// preview part 54. An empty cell still uses up an index, which keeps the numbering at three per
// level, and its -1 parts are dropped by Part.
constexpr BattleStageCell Cell(int stage, int index) {
    return stage < 0 ? BattleStageCell{-1, -1, -1, -1}
                     : BattleStageCell{stage, kPartLabel + index, kPartPreview + index, kPartPreview + index};
}

qzTexList* g_list;
qzSpritePart* g_parts;
QXVTexBinding* g_picture;

// Out-of-range parts are skipped here, so callers may pass the -1 of an empty cell without a test
// of their own.
void Part(int part, float x, float y, float z, float scale = 1.0f, int flags = 0x22) {
    if (part < 0 || part >= kPartCount) return;
    MenuPartQueue(g_list, g_parts, part, x, y, z, scale, scale, 0, flags);
}

// Returns 1 on the call that lands on the target too, so a busy flag built from it clears one call
// after the movement ends. The clamp makes the exact comparison at the top work.
int Approach(float* value, float target, float step) {
    if (*value == target) return 0;
    if (*value < target) *value = *value + step > target ? target : *value + step;
    else *value = *value - step < target ? target : *value - step;
    return 1;
}

// Drawing falls back to kind 1 so that kind - 1 stays a valid table index. battleOptionsStage has
// no such fallback and answers -1 instead.
int Kind() {
    const int kind = BattleA.kindCursor;
    return kind >= 1 && kind <= 3 ? kind : 1;
}

// True at 4:3 and narrower; the height test comes first to avoid a division by zero.
bool Narrow() { return ScreenHeight > 0.0f && ScreenWidth / ScreenHeight <= 4.0f / 3.0f; }

void Grid() {
    const BattleOptionsWork& w = BattleOptions;
    const float x0 = BattleOptionsAnim.stageX;
    // MenuListStep gets a copy of the level, so it cannot move the flow's cursor, but it gets the
    // real scrollTop, which has to last from frame to frame.
    std::int32_t cursor = w.level;
    MenuListView view{&BattleOptionsAnim.scrollTop, &cursor, w.level, 3};
    MenuListStep(&view);
    // Until the panel rests at 0, or while the settings are in use, the whole grid is drawn dim,
    // without a cell glow or a preview.
    const bool live = x0 == 0.0f && w.settingsMode == 0;
    const int kind = Kind();
    for (int k = 0; k < 3; ++k) {
        const int level = BattleOptionsAnim.scrollTop + k;
        if (level < 0 || level >= kBattleLevels) continue;
        const float y = 100.0f + 80.0f * static_cast<float>(k);
        const bool selectedLevel = live && level == w.level;
        for (float& c : ConstantColor) c = selectedLevel ? 1.0f : kDimValue;
        Part(kPartBand + level, x0 + 70.0f, y, -300.0f);
        const int stages = BattleLevelStages(kind, level);
        // Column 0 is the random cell and the stages start at column 1, hence the <= here and the
        // column - 1 in table lookups. A level of two stages draws columns 0 to 2, at 170, 270 and
        // 370 from x0.
        for (int column = 0; column <= stages; ++column) {
            const bool selected = selectedLevel && column == w.column;
            for (float& c : ConstantColor) c = selected ? 1.0f : kDimValue;
            const float x = x0 + 170.0f + 100.0f * static_cast<float>(column);
            const float cy = y + 25.0f;
            Part(column == 0 ? kPartRandom : BattleStageGrid[kind - 1][level][column - 1].label, x, cy, -310.0f);
            if (selected) Part(kPartCellGlow, x, cy, -311.0f);
        }
    }
    for (float& c : ConstantColor) c = 1.0f;
    if (live && w.column > 0) {
        const BattleStageCell& cell = BattleStageGrid[kind - 1][w.level][w.column - 1];
        // Stages of level 3 show a preview only when their previewFlags entry is set;
        // BattleOptionsReset clears these entries.
        if (cell.stage >= 0 && (w.level != 3 || w.previewFlags[w.column - 1]))
            Part(TextLanguage == 0 ? cell.preview : cell.previewOther, Narrow() ? 500.0f : 530.0f, 350.0f, -320.0f);
    }
    if (BattleOptionsAnim.scrollTop > 0) Part(kPartArrowUp, x0 + 320.0f, 75.0f, -300.0f);
    // With four levels and three visible rows, the arrow shows at scrollTop 0 (4 > 3) and goes at
    // scrollTop 1 (3 > 3 fails).
    if (kBattleLevels - BattleOptionsAnim.scrollTop > 3) Part(kPartArrowDown, x0 + 320.0f, 309.0f, -300.0f);
}

void Title() {
    const BattleOptionsWork& w = BattleOptions;
    for (float& c : ConstantColor) c = BattleOptionsAnim.titleAlpha;
    // Without a loaded picture, these languages fall through to the sprite titles.
    if (TextLanguage >= 2 && TextLanguage <= 5 && g_picture) {
        // The picture stacks its titles in strips 32 lines high: the settings title spans 0.125 to
        // 0.25 of the height, the stage title 0 to 0.125.
        const float top = (w.settingsMode ? 32.0f : 0.0f) / 256.0f;
        MenuPictureQueueAdd(g_picture, 471.0f, 29.0f, 128.0f, 32.0f, 5.0f, 0.0f, top, 0.5f, top + 32.0f / 256.0f,
                            0xFFFFFFFFu);
    } else {
        const int part = TextLanguage == 0 ? (w.settingsMode ? 99 : 100) : (w.settingsMode ? 104 : 105);
        Part(part, 535.0f, 45.0f, -100.0f);
    }
    if (w.settingsMode) Part(kPartTitleGlow, 535.0f, 45.0f, -101.0f);
}

void Settings() {
    const BattleOptionsWork& w = BattleOptions;
    const float x0 = BattleOptionsAnim.settingsX;
    for (float& c : ConstantColor) c = 1.0f;
    Part(TextLanguage == 1 ? 108 : 103, x0 + 320.0f, 110.0f, -300.0f);
    for (int row = 0; row < 4; ++row) {
        const float y = 160.0f + 50.0f * static_cast<float>(row);
        // onBack takes precedence over settingsCursor, so the highlight is never on a row and the
        // back item together.
        if (!w.onBack && w.settingsCursor == row) Part(kPartHighlight, x0 + 320.0f, y, -301.0f);
        Part(kPartSettingRow + row, x0 + 220.0f, y, -302.0f);
        // While the first switch is on, the second shows the dim mark in place of its on or off
        // state; its stored value is not changed.
        if (row == 1 && w.settings[0]) Part(kPartDim, x0 + 460.0f, y, -302.0f);
        else Part(w.settings[row] ? kPartOn : kPartOff, x0 + 460.0f, y, -302.0f);
    }
    if (w.onBack) Part(kPartHighlight, x0 + 320.0f, 370.0f, -301.0f);
    Part(kPartBack, x0 + 320.0f, 370.0f, -302.0f);
}

void Exec(Task*) {
    BattleOptionsWork& w = BattleOptions;
    BattleOptionsMotion& m = BattleOptionsAnim;
    // Clearing the header's active flag is enough to close the screen: both panels slide out and
    // the title fades. The open flags stay 0 until they are set again.
    if (!w.header.active) w.stageOpen = w.settingsOpen = w.titleOpen = 0;
    // A closed grid leaves to the right when slideDirection is 0 and to the left otherwise; the
    // settings panel has its closed place on the right only.
    w.stageBusy = Approach(&m.stageX, w.stageOpen ? 0.0f : w.slideDirection == 0 ? 640.0f : -640.0f, kSlide);
    w.settingsBusy = Approach(&m.settingsX, w.settingsOpen ? 0.0f : 640.0f, kSlide);
    w.titleBusy = Approach(&m.titleAlpha, w.titleOpen ? 1.0f : 0.0f, 1.0f / 30.0f);
    w.header.busy = w.stageBusy | w.settingsBusy | w.titleBusy;
}

void Display(Task*) {
    const BattleOptionsMotion& m = BattleOptionsAnim;
    // The limits are strict, so a panel parked at 640 or -640 is not drawn at all.
    if (m.stageX > -640.0f && m.stageX < 640.0f) Grid();
    if (m.titleAlpha > 0.0f) Title();
    if (m.settingsX > -640.0f && m.settingsX < 640.0f) Settings();
    for (float& c : ConstantColor) c = 0.0f;
}

void RowFreeTask(Task*) { BattleBFree(); }

} // namespace

// Indexed by kind - 1, level and column - 1. Empty cells must come last in a level, because
// BattleLevelStages stops counting at the first one.
const BattleStageCell BattleStageGrid[3][kBattleLevels][kBattleStageColumns] = {
    {{Cell(52, 0), Cell(54, 1), Cell(-1, 2)},
     {Cell(13, 3), Cell(57, 4), Cell(4, 5)},
     {Cell(3, 6), Cell(6, 7), Cell(14, 8)},
     {Cell(30, 9), Cell(40, 10), Cell(-1, 11)}},
    {{Cell(49, 12), Cell(50, 13), Cell(-1, 14)},
     {Cell(46, 15), Cell(26, 16), Cell(8, 17)},
     {Cell(41, 18), Cell(5, 19), Cell(32, 20)},
     {Cell(59, 21), Cell(44, 22), Cell(-1, 23)}},
    {{Cell(51, 24), Cell(47, 25), Cell(-1, 26)},
     {Cell(15, 27), Cell(58, 28), Cell(48, 29)},
     {Cell(39, 30), Cell(45, 31), Cell(53, 32)},
     {Cell(56, 33), Cell(55, 34), Cell(-1, 35)}},
};

// Kind 1, level 0 holds 52, 54 and -1, which counts as 2. Arguments out of range count as 0.
int BattleLevelStages(int kind, int level) {
    if (kind < 1 || kind > 3 || level < 0 || level >= kBattleLevels) return 0;
    int n = 0;
    while (n < kBattleStageColumns && BattleStageGrid[kind - 1][level][n].stage >= 0) ++n;
    return n;
}

// Gives -1 for the random cell (column 0) as well as for an empty cell or a cursor out of range,
// so the caller must handle -1 before using the stage. Kind 1, level 1, column 2 gives 57.
int battleOptionsStage() {
    const int kind = BattleA.kindCursor;
    const int level = BattleOptions.level;
    const int column = BattleOptions.column;
    if (kind < 1 || kind > 3 || level < 0 || level >= kBattleLevels || column < 1 || column > kBattleStageColumns)
        return -1;
    return BattleStageGrid[kind - 1][level][column - 1].stage;
}

void BattleOptionsReset() {
    // The textures outlive a reset, so the loaded flag is carried over the memset; if it were
    // lost, the next BattleBLoad would overwrite pointers still in use.
    const std::int32_t loaded = BattleOptions.header.loaded;
    std::memset(&BattleOptions, 0, sizeof BattleOptions);
    BattleOptions.header.loaded = loaded;
    BattleOptions.levelCount = kBattleLevels;
    // Both panels start off screen to the right with the title invisible. These are the closed
    // targets of Exec, so a fresh screen is not busy.
    BattleOptionsAnim = {640.0f, 640.0f, 0.0f, 0, 0};
}

void BattleBLoad() {
    if (BattleOptions.header.loaded) return;
    g_list = TexlistCreate("battleB");
    if (TextLanguage >= 2 && TextLanguage <= 5) {
        char path[64];
        std::snprintf(path, sizeof path, "QXV\\2Poptions_%d\\2Poptions_%d.dds", TextLanguage, TextLanguage);
        g_picture = QXVTextureLoadFile(path);
    }
    // Set even when the picture did not load, so the load is not tried again until BattleBFree
    // clears the flag.
    BattleOptions.header.loaded = 1;
}

// Each pointer is tested and then cleared, so a repeated call releases nothing twice. The sprite
// parts are not touched, as they come from the data library.
void BattleBFree() {
    if (g_picture) QXVPictureRelease(g_picture);
    g_picture = nullptr;
    if (g_list) TexlistRelease(g_list);
    g_list = nullptr;
    BattleOptions.header.loaded = 0;
}

void BattleBTaskCreate() {
    MenuScreenTaskCreate(kRowBattleB, &BattleOptions.header, sizeof BattleOptions, Exec, Display, RowFreeTask,
                         "battleBExec");
    BattleOptionsReset();
    g_parts = static_cast<qzSpritePart*>(DataLibGetSymbol("battleBPvr"));
    // A table shorter than the screen reads is not used.
    if (g_parts && DataLibRoom(g_parts) < sizeof(qzSpritePart) * kPartCount) g_parts = nullptr;
    if (g_parts) MenuPartsCentre(g_parts, kPartCount);
}
