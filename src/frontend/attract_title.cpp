// The attract title. The flow drives the panels only through their records
// (active, open); the screen task fades each panel toward what its record
// asks and reports busy while it moves, and the flow waits for it to be still
// before opening a panel or handing the game over.
#include "src/frontend/attract_title.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/sound_system.h"
#include "src/core/angles.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/screen_draw.h"
#include "src/core/task.h"
#include "src/core/task_display.h"
#include "src/core/texture.h"
#include "src/frontend/front_end.h"
#include "src/frontend/menu_sprite_queue.h"
#include "src/frontend/system_module.h"
#include "src/hud/score.h"
#include "src/save/save_record.h"
#include "src/stage/stage_setup.h"
#include "src/stage/story.h"

// Runs the title, its menus and a timed demo as one state machine beside a single screen task.
// Each hook call steps the state machine first and the tasks after it, so the busy flags the flow
// reads were left by the task one frame earlier. The flow turns presses into a new state and panel
// requests, the task turns those requests into fade values, and the display draws from the fades,
// cursors and open flags. A start state or the demo state sets the next game mode and returns 1.
// The load has to run first, as it resets these globals.
std::int32_t AttractFlowState;
std::int32_t AttractIdle;
std::int32_t AttractSelection;
AttractTitlePanel AttractTitle;
AttractMenuPanel AttractMenus[kAttractMenuPanels];
float AttractTitleFade;
float AttractMenuFade[kAttractMenuPanels];

// {width, height, pivot x, pivot y, u min, v min, u max, v max, picture,
// rotation in degrees}.
const qzSpritePart AttractTitleCells[kAttractCells] = {
    {195, 83, 0, 0, 0, 0, 97, 41, 8, 0},       {195, 83, 0, 0, 98, 0, 195, 41, 8, 0},
    {195, 83, 0, 0, 0, 42, 97, 83, 8, 0},      {195, 83, 0, 0, 98, 42, 195, 83, 8, 0},
    {196, 83, 0, 0, 0, 84, 98, 125, 8, 0},     {195, 83, 0, 0, 98, 84, 195, 125, 8, 0},
    {195, 83, 0, 0, 0, 126, 97, 167, 8, 0},    {195, 83, 0, 0, 98, 126, 195, 167, 8, 0},
    {195, 83, 0, 0, 0, 168, 97, 209, 8, 0},    {299, 83, 0, 0, 98, 168, 247, 209, 8, 0},
    {299, 83, 0, 0, 0, 210, 149, 251, 8, 0},   {83, 299, 0, 0, 196, 0, 237, 149, 8, 0},
    {211, 99, 0, 0, 4, 4, 215, 103, 9, 0},     {157, 99, 0, 0, 4, 108, 161, 207, 9, 0},
    {244, 26, 0, 0, 0, 0, 244, 104, 11, 0},    {221, 32, 0, 0, 0, 124, 221, 252, 11, 0},
    {295, 81, 0, 0, 0, 0, 147, 40, 10, 0},     {295, 82, 0, 0, 0, 48, 147, 89, 10, 0},
    {295, 81, 0, 0, 0, 96, 147, 136, 10, 0},
};

namespace {

constexpr float kFadeStep = 1.0f / 30.0f;
// Brightness the title falls to behind a menu, indexed by its dim field. At 1/30 a frame, going
// from 1.0 to 0.5 takes about 15 frames.
constexpr float kDimTable[2] = {0.5f, 0.3f};
constexpr int kIdleFrames = 1200;

// The choice mask holds two bits, 0x08 and 0x04, so the start bit that leaves the title also
// confirms in the menus.
constexpr std::uint32_t kPressChoice = 0x0C, kPressStart = 0x08, kPressBack = 0x02;
constexpr std::uint32_t kPressUp = 0x10, kPressDown = 0x20;
constexpr int kSeMenuMove = 0x8000, kSeMenuConfirm = 0x8001, kSeMenuStart = 0x8008, kSeMenuBack = 0x8009, kSeMenuRefused = 0x800A;

enum FlowState {
    kFlowMusic = 0,
    kFlowTitle = 1,
    kFlowIdle = 2,
    kFlowModeMenu = 3,
    kFlowSubMenu = 4, // 4, 5 and 6
    kFlowDemo = 7,
    kFlowStart = 8,
    kFlowMenu6 = 9,
    kFlowStart6 = 10,
};

struct ItemPosition {
    float x, y, depth;
};
constexpr float kItemY[3] = {100.0f, 200.0f, 300.0f};
constexpr float kItemDepth = -8.0f;
constexpr ItemPosition kPressStartAt = {197.0f, 344.0f, -9.0f};
// Indices into AttractTitleCells, by panel and then by item from top to bottom.
constexpr int kPanelCells[kAttractMenuPanels][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}, {16, 17, 18}};

// The cells have their pivot at 0, so this is the left edge. A 195-wide picture at 216 has its
// middle near 313, and a 299-wide one at 168 near 317.
float ItemX(int panel) { return panel <= 2 ? 216.0f : 168.0f; }

struct DemoEntry {
    std::int32_t stage, character;
};
constexpr DemoEntry kDemos[6] = {{13, 0}, {21, 7}, {16, 4}, {14, 1}, {9, 6}, {18, 5}};

struct TwoPlayerRow {
    std::int32_t stage, character1, character2;
    std::uint8_t notWalkerPair;
};
// Two groups of three rows: AttractAlternation picks the group and the selection picks the row
// inside it. The groups differ only in the stage of their first row, 3 or 14.
constexpr TwoPlayerRow kTwoPlayerRows[6] = {{3, 0, 1, 1},  {15, 6, 7, 0}, {41, 4, 5, 1},
                                            {14, 0, 1, 1}, {15, 6, 7, 0}, {41, 4, 5, 1}};
constexpr TwoPlayerRow kStartType6Rows[2] = {{3, 0, 1, 1}, {14, 0, 1, 1}};

constexpr int kStoryFlags[6] = {0, 6, 10, 16, 20, 25};

// The list and its names live in the program image: sprites point at them
// with 32-bit fields.
qzTexName g_forcusNames[12] = {
    {"forcus_title0", 0, nullptr}, {"forcus_title1", 0, nullptr}, {"forcus_title2", 0, nullptr},
    {"forcus_title3", 0, nullptr}, {"forcus_title4", 0, nullptr}, {"forcus_title5", 0, nullptr},
    {"forcus_title6", 0, nullptr}, {"forcus_title7", 0, nullptr}, {"forcus_labels", 0, nullptr},
    {"forcus_cursor", 0, nullptr}, {"forcus_labels6", 0, nullptr}, {"forcus_parts", 0, nullptr},
};
// The picture number in a sprite cell is an index into this list, and the title background is
// drawn from entry 0 on, so reordering the names would change both.
qzTexList g_forcus = {g_forcusNames, 12};

void Music(const char* name) {
    BgmSetName(name);
    BgmPlay();
}

// Player 1's character for a start: a pending choice (used once) or `fallback`.
int Player1Choice(int fallback) {
    if (SelectedCharacter.valid == 1 && SelectedCharacter.value != -2) {
        const int character = SelectedCharacter.value;
        // Writing -2 uses the choice up, so the next start takes its fallback unless a new value
        // is stored. The valid field is left as it was.
        SelectedCharacter.value = -2;
        return character;
    }
    return fallback;
}

void TwoPlayerStart(const TwoPlayerRow& row) {
    StageNumberSet(row.stage);
    Player1Character = Player1Choice(row.character1);
    Player2Character = row.character2;
    NotWalkerPair = row.notWalkerPair;
    TwoPlayerMode = 2;
    DemoMode = 0;
    NextGameMode = kModeStageEntry;
    // The caller has already picked its row with the old value, and the row is a reference into a
    // constant table, so flipping here cannot disturb the values used above.
    AttractAlternation ^= 1;
}

void StoryFlagsSet() {
    for (int flag : kStoryFlags) ProgressBlock[flag] = 1;
}

// Up and down within 0 to 2, silent at the ends.
void CursorMove(AttractMenuPanel& panel, std::uint32_t press) {
    // At most one step per call. The 0 to 2 range must hold because the cursor indexes kItemY and
    // disabled, and the next state and the selection are computed from it.
    if ((press & kPressUp) && panel.cursor > 0) {
        --panel.cursor;
        SePlay(kSeMenuMove);
    } else if ((press & kPressDown) && panel.cursor < 2) {
        ++panel.cursor;
        SePlay(kSeMenuMove);
    }
}

// Called on each frame a menu state runs. An open set on the first frame does not last: the screen
// task runs later in that frame, finds the fade moving and clears it. The cursor picture therefore
// appears only after the fade-in, while presses are accepted from the start.
void OpenWhenStill(AttractMenuPanel& panel) {
    panel.active = 1;
    if (!panel.busy) panel.open = 1;
}

// Back out of the first menu: the title again, with the idle count restarted.
void BackToTitle(AttractMenuPanel& panel) {
    // The panel's cursor stays where it was. The title's dim needs no reset, because the title
    // state sets open and full brightness then takes precedence over the dim level.
    AttractFlowState = kFlowTitle;
    panel.active = 0;
    AttractIdle = 0;
    SePlay(kSeMenuBack);
    Music("title.adx");
}

// Meaningful from the first frame of a start state: the choice cleared the active fields one frame
// earlier, and the screen task has since run and raised busy for the title fading out.
bool PanelsStill() {
    return !AttractTitle.busy && !AttractMenus[1].busy && !AttractMenus[2].busy && !AttractMenus[3].busy;
}

void AttractTitleDestroy(Task*) { qzTexListRelease(&g_forcus); }

void ColourSet(float a, float r, float g, float b) {
    ConstantColor[0] = a;
    ConstantColor[1] = r;
    ConstantColor[2] = g;
    ConstantColor[3] = b;
}

} // namespace

void AttractTitleSpriteQueue(int cell, float x, float y, float depth, int flags) {
    qzSprite sprite{};
    sprite.x = x;
    sprite.y = y;
    sprite.scaleX = sprite.scaleY = 1.0f;
    // Degrees become a 65536-step turn, so 90 would give 16384.
    sprite.angle = AttractTitleCells[cell].attr * 65536 / 360;
    sprite.texList = &g_forcus;
    sprite.parts = AttractTitleCells;
    MenuSpriteQueueAdd(&sprite, cell, depth, flags);
}

// Busy is worked out afresh each frame from whether a fade value still had to move. The title has
// three kinds of target (hidden, dimmed, full), while a menu panel has only 0 and 1.
void AttractTitleExec(Task*) {
    AttractTitle.busy = 0;
    float target = 0.0f;
    if (AttractTitle.active) target = AttractTitle.open ? 1.0f : kDimTable[AttractTitle.dim & 1];
    if (ValueApproachStep(&AttractTitleFade, target, kFadeStep)) AttractTitle.busy = 1;
    // Hides press-start during a fade. The flow writes blink again only once the title is still.
    if (AttractTitle.busy) AttractTitle.blink = 0;
    for (int i = 0; i < kAttractMenuPanels; ++i) {
        AttractMenuPanel& p = AttractMenus[i];
        p.busy = 0;
        if (!p.active) p.open = 0;
        if (ValueApproachStep(&AttractMenuFade[i], p.active ? 1.0f : 0.0f, kFadeStep)) p.busy = 1;
        if (p.busy) p.open = 0;
    }
}

void AttractTitleDisplay(Task*) {
    const float a = AttractTitleFade;
    if (a != 0.0f) {
        ConstantColorSetUniform(a);
        const qzVector at = {0.0f, 0.0f, -10000.0f};
        DrawScreenTiles8(&g_forcus, 0, &at);
        ConstantColorRestore();
        if (AttractTitle.blink == 1)
            AttractTitleSpriteQueue(14, kPressStartAt.x, kPressStartAt.y, kPressStartAt.depth, kSpriteBlend);
    }
    for (int i = 0; i < kAttractMenuPanels; ++i) {
        const float f = AttractMenuFade[i];
        if (f == 0.0f) continue;
        for (int item = 0; item < 3; ++item) {
            // A disabled item gets a fixed grey that ignores the fade value; it disappears with
            // its panel when the fade test above reaches 0.
            if (i == 4 && AttractMenus[4].disabled[item]) ColourSet(1.0f, 0.3f, 0.3f, 0.3f);
            else ColourSet(f, f, f, f);
            AttractTitleSpriteQueue(kPanelCells[i][item], ItemX(i), kItemY[item], kItemDepth,
                                    kSpriteBlend | kSpriteColored | kSpriteRotate);
        }
        ColourSet(0.0f, 0.0f, 0.0f, 0.0f);
    }
    // A second pass, so the cursors are queued after the items of all panels.
    for (int i = 0; i < kAttractMenuPanels; ++i) {
        const AttractMenuPanel& p = AttractMenus[i];
        if (p.open != 1) continue;
        // The cursor picture frames an item with a margin of 8 on each side: 195 x 83 grows to 211
        // x 99, which is the size of cell 12.
        const float x = ItemX(i) - 8.0f, y = kItemY[p.cursor] - 8.0f, depth = kItemDepth + 1.0f;
        if (i <= 2) {
            AttractTitleSpriteQueue(12, x, y, depth, kSpriteBlend);
        } else {
            AttractTitleSpriteQueue(13, x, y, depth, kSpriteBlend);
            // The wider panels use a 157-wide half and its mirror image, 314 together, around
            // items up to 299 wide.
            AttractTitleSpriteQueue(13, x + 157.0f, y, depth, kSpriteBlend | kSpriteFlipS);
        }
    }
}

void AttractTitleLoad() {
    LivesReset();
    Task* task = TaskCreateWithWork(kTaskEntity, 2, AttractTitleExec, "niseTitleExec");
    // If the task could not be created, busy stays 0 and the flow can still advance, but nothing
    // fades or is drawn.
    if (task) {
        task->display = AttractTitleDisplay;
        task->destructor = AttractTitleDestroy;
        TexlistLoad("forcus", &g_forcus);
    }
    AttractTitle = {};
    for (AttractMenuPanel& p : AttractMenus) p = {};
    AttractTitleFade = 0.0f;
    for (float& f : AttractMenuFade) f = 0.0f;
    AttractFlowState = AttractIdle = AttractSelection = 0;
    EventFlagsClear();
    AttractAlternation = 0;
    MenuMusicFadeInSetUp(-960);
}

// Handles one state per call, so a press that changes the state is not also seen by the new one in
// that call. The result is 1 only once the next mode has been set.
int AttractTitleFlow() {
    PadsUpdate();
    const std::uint32_t press = MenuPress[0];
    switch (AttractFlowState) {
    case kFlowMusic:
        Music("title.adx");
        AttractFlowState = kFlowTitle;
        break;
    case kFlowTitle:
        AttractTitle.active = 1;
        AttractTitle.open = 1;
        if (!AttractTitle.busy) {
            // Bit 6 of the frame counter gives 64 frames off and 64 on: 0 to 63 hides the picture,
            // 64 to 127 shows it.
            AttractTitle.blink = (FrameCounter >> 6) & 1;
            if (press & kPressStart) {
                AttractTitle.open = 0;
                AttractTitle.dim = 0;
                SePlay(kSeMenuStart);
                Music("advsng_1.adx");
                AttractFlowState = StartType == 6 ? kFlowMenu6 : kFlowModeMenu;
            }
        }
        // Counts during the fade-in too, and trips on the 1201st count. It comes after the start
        // test, so on that frame the demo state replaces a menu state just chosen.
        if (++AttractIdle > kIdleFrames) {
            AttractTitle.active = 0;
            AttractFlowState = kFlowDemo;
        }
        break;
    case kFlowModeMenu: {
        AttractMenuPanel& p = AttractMenus[0];
        OpenWhenStill(p);
        if (press & kPressChoice) {
            // Cursor 0, 1 or 2 leads to state 4, 5 or 6.
            AttractFlowState = kFlowSubMenu + p.cursor;
            p.active = 0;
            Music("advsng_2.adx");
            SePlay(kSeMenuConfirm);
            AttractTitle.dim = 1;
        } else if (press & kPressBack) {
            BackToTitle(p);
        } else {
            CursorMove(p, press);
        }
        break;
    }
    case kFlowSubMenu:
    case kFlowSubMenu + 1:
    case kFlowSubMenu + 2: {
        // States 4 to 6 map to panels 1 to 3.
        const int k = AttractFlowState - 3;
        AttractMenuPanel& p = AttractMenus[k];
        OpenWhenStill(p);
        if (press & kPressChoice) {
            AttractTitle.active = 0;
            p.active = 0;
            // Must be computed before the state is overwritten below. State 6 with cursor 1 gives
            // 3 * 2 + 1 = 7.
            AttractSelection = 3 * (AttractFlowState - kFlowSubMenu) + p.cursor;
            AttractFlowState = kFlowStart;
            SePlay(kSeMenuConfirm);
        } else if (press & kPressBack) {
            AttractFlowState = kFlowModeMenu;
            p.active = 0;
            Music("advsng_1.adx");
            SePlay(kSeMenuBack);
            AttractTitle.dim = 0;
        } else {
            CursorMove(p, press);
        }
        break;
    }
    case kFlowDemo: {
        if (AttractTitle.busy) break;
        // An index outside 0 to 5 restarts the list at 0, and the update below wraps 5 back to 0.
        const int index = DemoIndex >= 0 && DemoIndex < 6 ? DemoIndex : 0;
        const DemoEntry& demo = kDemos[index];
        if (demo.stage == -1) {
            // Back to the front end unless the request names the story step.
            NextGameMode = kModeToFrontEnd;
            StoryStepRequestAttract();
        } else {
            StageNumberSet(demo.stage);
            TwoPlayerMode = 0;
            Player1Character = Player1Choice(demo.character);
            NextGameMode = kModeTestStageEntry;
        }
        DemoIndex = static_cast<std::int8_t>(index >= 5 ? 0 : index + 1);
        DemoMode = 1;
        return 1;
    }
    case kFlowStart:
        if (!PanelsStill()) break;
        StoryFlagsSet();
        // Selections 0 to 5 come from the first two sub-menus and become story requests 6 to 11.
        if (AttractSelection < 6) {
            NextGameMode = kModeToFrontEnd;
            StoryStepRequest(AttractSelection + 6);
            return 1;
        }
        // Selections 6 to 8 remain here. Selection 8 gives row 2 with alternation 0 and row 5 with
        // alternation 1.
        TwoPlayerStart(kTwoPlayerRows[3 * AttractAlternation + AttractSelection - 6]);
        return 1;
    case kFlowMenu6: {
        AttractMenuPanel& p = AttractMenus[4];
        p.disabled[0] = p.disabled[1] = 0;
        // Evaluated again each frame, so the third item, the two-player start, follows player 2's
        // port as it changes while the menu is up.
        p.disabled[2] = PadPlayerPort[1] == -1 ? 1 : 0;
        OpenWhenStill(p);
        if (press & kPressChoice) {
            if (p.disabled[p.cursor]) {
                SePlay(kSeMenuRefused);
            } else {
                AttractTitle.active = 0;
                p.active = 0;
                SePlay(kSeMenuConfirm);
                AttractFlowState = kFlowStart6;
            }
        } else if (press & kPressBack) {
            BackToTitle(p);
        } else {
            CursorMove(p, press);
        }
        break;
    }
    case kFlowStart6: {
        if (!PanelsStill()) break;
        StoryFlagsSet();
        // The story step is requested from its first step.
        StoryStep = 0;
        // The cursor outlives the closing of the panel, so it still holds the confirmed item.
        const int cursor = AttractMenus[4].cursor;
        if (cursor == 2) {
            StoryKind = 0;
            TwoPlayerStart(kStartType6Rows[AttractAlternation & 1]);
            return 1;
        }
        StoryKind = static_cast<std::uint8_t>(cursor == 0 ? 6 : 9);
        MissionNumber = 0;
        NextGameMode = kModeStoryStep;
        return 1;
    }
    default:
        break;
    }
    return 0;
}

// The flow result is returned only after the tasks and the display have run, so the frame that
// hands over is still drawn. The task levels include 2, where the screen task lives.
int AttractTitleHook() {
    FadeColour = 0;
    const int result = AttractTitleFlow();
    if (!FogSuppressed) QXVFogSet(0, qzFog.near, qzFog.far, qzFog.colour);
    for (int level = 0; level <= 5; ++level) TaskRunLevel(level);
    FrameDisplay();
    ++FrameCounter;
    return result != 0 ? 1 : 0;
}
