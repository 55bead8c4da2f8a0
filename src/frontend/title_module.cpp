// The title module. The hook is a row of create, run and answer states; each
// create state starts one display task, the run state runs frames until that
// task sets the result word, then releases the screen's pictures and all
// tasks. The title's development menu sets the stage, characters and next
// mode for the game-mode machine.
#include "src/frontend/title_module.h"

#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "port/app_shell.h"
#include "port/console_pad.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/core/adx_task.h"
#include "src/core/angles.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/task_display.h"
#include "src/core/texture.h"
#include "src/frontend/front_end.h"
#include "src/frontend/system_module.h"
#include "src/hud/score.h"
#include "src/save/card.h"
#include "src/save/save_record.h"
#include "src/stage/pause_menu.h"
#include "src/stage/stage_frame.h"
#include "src/stage/stage_setup.h"
#include "src/world/stage_light.h"

// Shows the logo, notice and title screens in turn as TitleModuleHook is called again and again.
// TitleState picks a row: a create state loads the pictures and starts a task, the next state runs
// frames, and the one after names the next screen or answers TitleResult. A screen's exec function
// moves through the steps of its TitleWork and sets TitleResult when its fade-out ends; its
// display function reads the same work and the shared picture lists. The run state releases those
// lists after the frame is drawn. The title leaves its choices in the game-state globals, with
// NextGameMode naming what follows.
ModuleDescriptor TitleModuleDescriptor = {
    {'T', 'I', 'T', 'L', 'E', ' ', ' ', ' '}, kModuleKindScreen, TitleModuleLoad, NullTaskFunc, {TitleModuleHook}};

std::int32_t TitleState;
std::int32_t TitleResult;

namespace {

// Position in the five-frame cycle of the six-in-five timing. Each create state puts it back to 0,
// so a new screen starts its own cycle.
std::uint8_t g_framePhase;
// The pictures of the screen on show, released by its run state.
qzTexList* g_screenList;
qzTexList* g_pressStart;
// The second show title's select pictures.
qzTexList* g_selectList;

constexpr std::uint32_t kSkipButtons = 0x40E;
// A press counts when any bit of the mask is set. kChoice contains kStart, so a test that must
// tell Start from the other choice button has to use kStart alone.
constexpr std::uint32_t kChoice = 0x0C, kStart = 0x08, kBack = 0x02, kNext = 0xA0, kPrevious = 0x50;
constexpr std::uint32_t kToggleFlags = 0x200, kNextMission = 0x400;
constexpr int kTitleDemoFrames = 900;
constexpr int kTitleOneDemoFrames = 880;
constexpr int kGlowStep = 320;
constexpr int kPressStartIndex = 100000310;
constexpr std::uint32_t kFadeOpaqueWhite = 0xFFFFFFFFu;

struct LogoScreen {
    const char* task;
    const char* list;          // region or text language 0
    const char* listOther;     // the other regions or languages
    std::int32_t firstIndex;   // global index of tile 0; -1: the list's own pictures
    std::int32_t otherOffset;  // added to the indices for the other variant
    // Tile i is global index firstIndex + otherOffset (other variant only) + indexStep * i. The
    // notice interleaves its languages: language 0 takes 100000300, 302, up to 314, the others
    // 100000301, 303, up to 315.
    std::int32_t indexStep;    // between tiles
    std::int32_t hold;
    std::int8_t tiles;         // 8 tiles, or one quad
    float x0, y0, x1, y1;      // the one quad
    bool byLanguage;           // the variant follows the text language, not the region
};
// The screen number indexes this table directly and is kept in the task entity's command, so the
// row order must agree with the kTitle screen constants that the hook passes.
constexpr LogoScreen kLogoScreens[kTitleLogoScreens] = {
    {"DisplayQelalogo", "LOGOTEX", "LOGOTEXE", 10000000, 126, 1, 120, 8, 0, 0, 0, 0, false},
    {"DisplayVexonteamlogo", "LOGOTEX", "LOGOTEX", 10000008, 0, 1, 120, 8, 0, 0, 0, 0, false},
    {"DisplayAdxSofdeclogo", "LOGO2TEX", "LOGO2TEX", 10000016, 0, 1, 120, 8, 0, 0, 0, 0, false},
    {"DisplayNoticeScreen", "ALERTVPZTEX", "ALERTVPZTEXE", 100000300, 1, 2, 180, 8, 0, 0, 0, 0, true},
    {"Display10thAnniversarylogo", "ANNIVTEX", "ANNIVTEX", -1, 0, 1, 120, 1, 192, 112, 448, 368, false},
    {"DisplayShowComingSoon", "COMING", "COMING", -1, 0, 1, 120, 8, 0, 0, 0, 0, false},
    {"DisplayShowMiddlewareLogo", "ADXLOGO", "ADXLOGO", -1, 0, 1, 120, 1, 64, -32, 576, 480, false},
};

// The eight-tile layout of a 640 x 512 picture.
struct Tile {
    float x, y, size;
};
// Four 256-unit tiles fill x 0 to 512, column by column, and four 128-unit tiles stack in the
// remaining strip from 512 to 640. Picture numbers follow this order, so reordering the rows would
// scramble every tiled screen.
constexpr Tile kTiles[8] = {{0, 0, 256},   {0, 256, 256},   {256, 0, 256},   {256, 256, 256},
                            {512, 0, 128}, {512, 128, 128}, {512, 256, 128}, {512, 384, 128}};

// The corners go top left, top right, bottom left, bottom right, with the texture coordinates
// running 0 to 1 across the whole picture. The texture is found by its global index, so no current
// list is needed.
void QuadByIndex(int textureId, float x0, float y0, float x1, float y1, float depth, std::uint32_t colour,
                 int blended) {
    const qzScreenVertexTex v[4] = {{x0, y0, depth, 0, 0, colour},
                                    {x1, y0, depth, 1, 0, colour},
                                    {x0, y1, depth, 0, 1, colour},
                                    {x1, y1, depth, 1, 1, colour}};
    qzTexPolyListDraw(4, textureId, v, blended);
}

void QuadOfList(qzTexList* list, int picture, float x0, float y0, float x1, float y1, float depth,
                int blended, std::uint32_t colour = 0xFFFFFFFFu) {
    // Without a list nothing is drawn, so a display function may run while its list is null. The
    // list is made current before the picture because the picture number counts within it.
    if (!list) return;
    qzTexListSetCurrent(list);
    qzTextureSetCurrent(picture);
    const qzScreenVertexTex v[4] = {{x0, y0, depth, 0, 0, colour},
                                    {x1, y0, depth, 1, 0, colour},
                                    {x0, y1, depth, 0, 1, colour},
                                    {x1, y1, depth, 1, 1, colour}};
    qzSpriteDrawRot(v, blended);
}

// The eight-tile layout from pictures `first` to `first + 7` of the screen's
// list, or from global indices `first + step * i`.
void TilesOfList(int first, float depth, int blended, std::uint32_t colour = 0xFFFFFFFFu) {
    for (int i = 0; i < 8; ++i) {
        const Tile& t = kTiles[i];
        QuadOfList(g_screenList, first + i, t.x, t.y, t.x + t.size, t.y + t.size, depth, blended, colour);
    }
}
// The argument order differs from TilesOfList: here the step follows the first picture, and the
// colour comes before the blend switch.
void TilesByIndex(int first, int step, float depth, std::uint32_t colour, int blended) {
    for (int i = 0; i < 8; ++i) {
        const Tile& t = kTiles[i];
        QuadByIndex(first + step * i, t.x, t.y, t.x + t.size, t.y + t.size, depth, colour, blended);
    }
}

// Clearing the pointer makes a second call harmless, which the creates rely on when they release
// before loading, and makes QuadOfList draw nothing afterwards.
void ScreenListRelease() {
    if (g_screenList) TexlistRelease(g_screenList);
    g_screenList = nullptr;
}

// TitleWork is a view of the task's work2 block, and the assert below keeps it from outgrowing
// that block. The task must have been created with kTaskWork2.
TitleWork* Work(Task* task) { return static_cast<TitleWork*>(task->work2); }
static_assert(sizeof(TitleWork) <= sizeof(TaskWork2));

// The screens' last step: the fade to black, then the result word 1 and
// the step after.
void FadeOutThenDone(TitleWork* w, int next) {
    if (!ScreenFadeOut()) return;
    // Moving the step on keeps a second task pass in the same frame from running the fade again.
    // The run state sees the result word once that frame has been drawn.
    w->step = next;
    TitleResult = 1;
}

// --- Logo-type screens ---

void LogoExec(Task* task) {
    TitleWork* w = Work(task);
    const LogoScreen& s = kLogoScreens[task->entity->command];
    switch (w->step) {
    case 0:
        // A press cuts only the fade-in, by clearing the fade colour at once. The hold in step 1
        // reads no buttons and still runs to its full length.
        if (MenuPress[0] & kSkipButtons) {
            FadeColour = 0;
            w->step = 1;
        } else if (ScreenFadeIn()) {
            w->step = 1;
        }
        break;
    case 1:
        // This counts task passes, not drawn frames: in the six-in-five timing a hold of 120
        // passes takes about 100 drawn frames.
        if (++w->frames >= s.hold) {
            PadInputLive = 0;
            w->step = 2;
        }
        break;
    case 2:
        FadeOutThenDone(w, 3);
        break;
    default:
        break;
    }
}

void LogoDisplay(Task* task) {
    const int screen = task->entity->command;
    const LogoScreen& s = kLogoScreens[screen];
    // The same test chose the picture list in TitleLogoScreenCreate. The two must stay alike, or
    // the indices would point at tiles of the variant that was not loaded.
    const bool other = s.byLanguage ? TextLanguage != 0 : AssetRegion != 0;
    if (s.tiles == 1) {
        QuadOfList(g_screenList, 0, s.x0, s.y0, s.x1, s.y1, 0.5f, 0);
        return;
    }
    if (s.firstIndex < 0) TilesOfList(0, 0.5f, 0);
    else TilesByIndex(s.firstIndex + (other ? s.otherOffset : 0), s.indexStep, 0.5f, 0xFFFFFFFFu, 0);
}

// Gives the task an entity, whose command can hold a screen number, and the work2 block for
// TitleWork. The exec function goes in at creation and the display function is attached after it.
Task* ScreenTaskCreate(TaskFunc exec, TaskFunc display, const char* name) {
    Task* task = TaskCreateWithWork(kTaskEntity | kTaskWork2, 0, exec, name);
    if (!task) return nullptr;
    task->display = display;
    return task;
}

// --- The coming-soon screen ---

// Four cross-fades over the frames of step 1: each moves toward 1 and then
// toward 0 inside its window and is 0 outside it.
struct ComingSoonFade {
    int riseFrom, fallFrom, end;
    float rise, fall;
};
// Neighbouring windows overlap to make the cross-fades: from frame 120 the first set falls while
// the second rises, and from 180 the second falls while the third rises. The last window has no
// real end, so its value is never forced to 0 by the table.
constexpr ComingSoonFade kComingSoonFades[4] = {
    {60, 120, 180, 0.025f, 0.025f},
    {120, 180, 240, 0.025f, 0.025f},
    {180, 202, 252, 0.05f, 0.02f},
    {192, 440, 0x7FFFFFFF, 0.1f, 0.04f},
};
constexpr int kComingSoonEnd = 466;
float g_comingSoonFade[4];
bool g_comingSoonResumed;

void ComingSoonExec(Task* task) {
    TitleWork* w = Work(task);
    switch (w->step) {
    case 0:
        // The create left the screen opaque black. Here the fade is removed at once, since the
        // display draws its own black ground and the pictures bring their own fades.
        FadeColour = 0;
        BgmSetName("coming.adx");
        BgmPlay();
        // The track is started and paused straight away, so that step 1 only has to resume it at
        // its cue.
        BgmPause();
        w->step = 1;
        break;
    case 1: {
        const int n = ++w->frames;
        for (int i = 0; i < 4; ++i) {
            const ComingSoonFade& f = kComingSoonFades[i];
            float& v = g_comingSoonFade[i];
            // The lower bound of each window counts and the upper does not, so frame 120 already
            // belongs to the first set's fall. Past `end` the value drops straight to 0, whatever
            // the fall has left.
            if (n >= f.riseFrom && n < f.fallFrom) v = FloatApproach(v, 1.0f, f.rise);
            else if (n >= f.fallFrom && n < f.end) v = FloatApproach(v, 0.0f, f.fall);
            else v = 0.0f;
        }
        // The music resumes on frame 181. The flag keeps the later frames, which also pass the
        // test, from resuming it again.
        if (n > 180 && !g_comingSoonResumed) {
            BgmResume();
            g_comingSoonResumed = true;
        }
        // Counting stops once step 2 is reached, so the four fade values stay as they are while
        // the whole screen fades out.
        if (n == kComingSoonEnd) {
            PadInputLive = 0;
            w->step = 2;
        }
        break;
    }
    case 2:
        FadeOutThenDone(w, 3);
        break;
    default:
        break;
    }
}

// Puts the alpha in the top byte over white, cutting off the fraction: 0.5 gives 127, or
// 0x7FFFFFFF. The alpha must lie within 0 to 1, or the shifted value no longer fits its byte.
std::uint32_t White(float alpha) { return static_cast<std::uint32_t>(alpha * 255.0f) << 24 | 0xFFFFFFu; }

void ComingSoonDisplay(Task*) {
    // Only the blend bits of the current material are replaced; its other attributes are kept.
    // This has to happen before the untextured black quad is drawn.
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | 0x84000000u;
    const qzScreenVertex black[4] = {{0, 0, 0.3f, 0xFF000000u}, {640, 0, 0.3f, 0xFF000000u},
                                     {0, 512, 0.3f, 0xFF000000u}, {640, 512, 0.3f, 0xFF000000u}};
    qzTexPolyListDrawEx(0, 4, black);
    // Pictures 0 to 7 form the first full screen and 8 to 15 the second. Each later layer has a
    // greater depth value than the one before it, up to 0.62 for picture 17.
    for (int set = 0; set < 2; ++set) {
        const float f = g_comingSoonFade[set];
        if (!(f > 0.0f)) continue;
        TilesOfList(set * 8, set ? 0.6f : 0.5f, 1, White(f));
    }
    if (g_comingSoonFade[2] > 0.0f) QuadOfList(g_screenList, 16, 64, 176, 576, 304, 0.61f, 1, White(g_comingSoonFade[2]));
    if (g_comingSoonFade[3] > 0.0f) QuadOfList(g_screenList, 17, 64, 176, 576, 304, 0.62f, 1, White(g_comingSoonFade[3]));
}

// --- The title ---

struct TitleDemo {
    std::int16_t stage, twoPlayer, character1, character2;
};
constexpr TitleDemo kTitleDemos[6] = {{13, 0, 0, 0}, {11, 0, 7, 0}, {18, 0, 5, 0},
                                      {9, 0, 6, 0},  {5, 0, 4, 0},  {6, 0, 1, 0}};
constexpr int kPartners[8] = {1, 0, 3, 2, 5, 4, 7, 6};

constexpr std::int16_t kStages0[] = {0, 2, 13, 60, 10, 19, 3, 28, 64, 22, 30, 42, 34, 66, 31, 71, 90};
constexpr std::int16_t kStages1[] = {0, 61, 14, 4, 19, 6, 40, 42, 65, 66, 71, 90};
constexpr std::int16_t kStages2[] = {0, 1, 70, 71, 90};
constexpr std::int16_t kStages37[] = {0, 1, 11, 21, 27, 12, 20, 67, 43, 29, 35, 71, 90};
constexpr std::int16_t kStages4[] = {0, 1, 16, 5, 7, 25, 63, 32, 33, 38, 71, 90};
constexpr std::int16_t kStages5[] = {0, 1, 18, 26, 8, 62, 70, 44, 33, 37, 71, 90};
constexpr std::int16_t kStages6[] = {0, 1, 20, 9, 17, 70, 23, 24, 29, 36, 71, 90};
constexpr TitlePair kPairs01[] = {{52, 1}, {54, 1}, {13, 2}, {57, 2}, {4, 2}, {3, 3},
                                  {6, 3},  {14, 3}, {30, 4}, {40, 4}, {71, 1}};
constexpr TitlePair kPairs2367[] = {{51, 1}, {47, 1}, {15, 2}, {58, 2}, {48, 2}, {39, 3},
                                    {45, 3}, {53, 3}, {56, 4}, {55, 4}, {71, 1}};
constexpr TitlePair kPairs45[] = {{49, 1}, {50, 1}, {46, 2}, {26, 2}, {8, 2}, {41, 3},
                                  {5, 3},  {32, 3}, {44, 4}, {59, 4}, {71, 1}};

bool Walker(int character) { return character == 6 || character == 7; }

// Player 1's character from a select: a pending override, used once, else the
// cursor. An override outside 0 to 7 names a character the select tables
// have no row for; it is dropped.
int Player1FromSelect(int cursor) {
    if (SelectedCharacter.valid == 1 && SelectedCharacter.value != -2) {
        const int character = SelectedCharacter.value;
        // Marked as used before the range check, so an override that is out of range is also gone
        // by the next select.
        SelectedCharacter.value = -2;
        if (character >= 0 && character <= 7) return character;
    }
    return cursor;
}

// The remainder of a negative number is negative in C++, so the count is added and the remainder
// taken again: -1 of 10 gives -1, then 9, then 9. The count must not be 0.
int Wrap(int value, int count) { return (value % count + count) % count; }

int CursorStep(int cursor, int count, std::uint32_t press) {
    // When buttons of both directions are pressed in one frame, forward wins.
    if (press & kNext) return Wrap(cursor + 1, count);
    if (press & kPrevious) return Wrap(cursor - 1, count);
    return cursor;
}

// Flags 0 to 14 and 16 to 29 of the story flag block; flag 15 is left alone.
bool FlagsAllSet() {
    for (int i = 0; i < 30; ++i)
        if (i != 15 && !ProgressBlock[i]) return false;
    return true;
}
void FlagsSet(std::uint8_t value) {
    for (int i = 0; i < 30; ++i)
        if (i != 15) ProgressBlock[i] = value;
}

void DemoEntryHandOver(int index) {
    const TitleDemo& d = kTitleDemos[index];
    StageNumberSet(d.stage);
    TwoPlayerMode = static_cast<std::uint8_t>(d.twoPlayer);
    // A pending character override also applies to a demo: it replaces the demo's own first
    // character and is used up by it.
    Player1Character = Player1FromSelect(d.character1);
    Player2Character = d.character2;
    // Set only for a two-player demo in which at least one of the pair is not a walker; a
    // one-player demo gives 0.
    NotWalkerPair = d.twoPlayer != 0 && !(Walker(Player1Character) && Walker(Player2Character)) ? 1 : 0;
    NextGameMode = kModeTestStageEntry;
    DemoMode = 1;
}

void DemoHandOver() {
    // An index outside 0 to 5 plays demo 0 and then stores 1. After demo 5 the count starts again
    // at 0.
    const int index = DemoIndex >= 0 && DemoIndex < 6 ? DemoIndex : 0;
    DemoEntryHandOver(index);
    DemoIndex = static_cast<std::int8_t>(index >= 5 ? 0 : index + 1);
}

// The start-type-1 title alternates the first demo with the attract story.
void DemoOrStoryHandOver() {
    // Only the value 1 plays the story; any other value plays demo 0 and stores 1, so the two take
    // turns from the next time on.
    const bool story = DemoIndex == 1;
    EventFlagsClear();
    if (story) {
        // Back to the front end unless the request names the story step.
        NextGameMode = kModeToFrontEnd;
        StoryStepRequestAttract();
    } else {
        DemoEntryHandOver(0);
        NotWalkerPair = 0;
    }
    DemoIndex = static_cast<std::int8_t>(story ? 0 : 1);
}

void Blink(TitleWork* w) {
    // The counter runs 0 to 119. The picture is hidden for counts 0 to 60 and shown for 61 to 119,
    // about half of each cycle.
    w->blinkCounter = (w->blinkCounter + 1) % 120;
    w->blink = w->blinkCounter > 60 ? 1 : 0;
}

// The blinking "press Start": Start goes on to `startStep`; after `frames`
// idle frames, when there is a demo, it is handed over and play goes to
// `demoStep`.
void WaitForStart(TitleWork* w, std::uint32_t press, int startStep, int frames, void (*handOver)(), int demoStep) {
    Blink(w);
    ++w->frames;
    // Start is tested before the idle limit, so a press on the very frame the limit passes still
    // counts. The pads stay live on this path because the development menu needs them; step 10
    // switches them off itself.
    if (press & kStart) {
        w->step = startStep;
        w->cursor = w->blink = 0;
    } else if (w->frames > frames && DemoIndex != -1) {
        handOver();
        PadInputLive = 0;
        w->step = demoStep;
    }
}

// The opening of the start-type-1 title and the second show title: the logo
// holds at twice its size, then shrinks toward full size while the screen
// fades in; true on the frame the fade-in is done.
constexpr int kOpeningHold = 101;
bool OpeningZoom(TitleWork* w) {
    // Neither the zoom nor the fade-in moves during the first 101 frames; both start together on
    // frame 102.
    if (++w->frames <= kOpeningHold) return false;
    w->zoom = FloatApproach(w->zoom, 1.0f, 0.015f);
    if (!ScreenFadeIn()) return false;
    // Covers the screen in white at the moment the black has cleared, so that the next step can
    // fade in a second time. Clearing `frames` lets the idle count before the demo start from 0.
    FadeColour = kFadeOpaqueWhite;
    w->frames = 0;
    return true;
}

// Steps `first` and `first + 1`: the opening, then the fade-in from white
// that hands the pads over.
void OpeningSteps(TitleWork* w, int first) {
    // The caller must pass only steps `first` and `first + 1`, because anything other than `first`
    // is taken as the second fade-in. The pads become live only when that has finished.
    if (w->step == first) {
        if (OpeningZoom(w)) w->step = first + 1;
    } else if (ScreenFadeIn()) {
        PadInputLive = 1;
        FadeColour = 0;
        w->step = first + 2;
    }
}

void DevMenuChoice(TitleWork* w) {
    // The cursor is 0 to 9. Items that need a character go to step 3 for one player or 4 for a
    // pair; the others have all they need and go straight to the fade-out at step 12.
    const int item = w->cursor;
    switch (item) {
    case 0:
        TwoPlayerMode = 0;
        NextGameMode = kModeStageEntry;
        w->step = 3;
        break;
    case 1:
    case 2:
        TwoPlayerMode = static_cast<std::uint8_t>(item);
        NextGameMode = kModeStageEntry;
        PlayerAlternate[0] = PlayerAlternate[1] = 0;
        PlayerCostume[0] = PlayerCostume[1] = 0;
        w->step = 4;
        break;
    case 3:
        NextGameMode = kModeEventLoad;
        PadInputLive = 0;
        w->step = 12;
        break;
    case 4:
    case 5:
        // Items 4 and 5 become modes 0 and 1. They use the same selects as items 0 and 1, but
        // enter through the test stage mode with DemoMode 2.
        TwoPlayerMode = static_cast<std::uint8_t>(item - 4);
        NextGameMode = kModeTestStageEntry;
        DemoMode = 2;
        w->step = item == 4 ? 3 : 4;
        break;
    case 6:
        NextGameMode = kModeTestStageEntry;
        DemoMode = 3;
        PadInputLive = 0;
        w->step = 12;
        break;
    default:
        NextGameMode = kModeToFrontEnd;
        // Items 7, 8 and 9 request story steps 1, 2 and 3. The mode is written before the request,
        // the same order as in DemoOrStoryHandOver, where the request may change it.
        StoryStepRequest(item - 6);
        PadInputLive = 0;
        w->step = 12;
        break;
    }
    // The same cursor field now points into the character select, so it must not carry over the
    // menu item.
    if (w->step == 3 || w->step == 4) w->cursor = 0;
}

void TitleExec(Task* task) {
    TitleWork* w = Work(task);
    const std::uint32_t press = MenuPress[0];
    // These two extra buttons work only in the one-player selects. They are read before the step
    // switch, so a choice made in the same frame already has the new flags and mission.
    if (w->step == 3 || w->step == 5) {
        if (press & kToggleFlags) {
            // The marker remembers the direction: 0 means the next press sets all the flags, 1
            // means it clears them. DisplayTitleCreate starts it from the real flags.
            const bool set = w->flagMarker == 0.0f;
            FlagsSet(set ? 1 : 0);
            w->flagMarker = set ? 1.0f : 0.0f;
        }
        // Missions go round through 0 to 4.
        if (press & kNextMission) MissionNumber = static_cast<std::uint8_t>(MissionNumber >= 4 ? 0 : MissionNumber + 1);
    }
    switch (w->step) {
    case 0:
        if (ScreenFadeIn()) {
            PadInputLive = 1;
            w->step = 1;
        }
        break;
    case 1:
        WaitForStart(w, press, 2, kTitleDemoFrames, DemoHandOver, 12);
        break;
    case 2:
        if (press & kChoice) DevMenuChoice(w);
        else w->cursor = CursorStep(w->cursor, 10, press);
        break;
    case 3:
    case 4:
        if (press & kChoice) {
            Player1Character = Player1FromSelect(w->cursor);
            if (w->step == 4) {
                Player2Character = kPartners[w->cursor];
                // With the partner table this is true for cursor 1, 5 and 7, where player 2 is the
                // first of its pair. Other pairs clear both costumes instead.
                const bool alternate = Player2Character == 0 || Player2Character == 4 || Player2Character == 6;
                PlayerAlternate[0] = PlayerAlternate[1] = alternate ? 1 : 0;
                if (!alternate) PlayerCostume[0] = PlayerCostume[1] = 0;
            }
            // Steps 3 and 4 lead to 5 and 6, the stage select for one player and for a pair; Back
            // in those takes the same 2 off again.
            w->step += 2;
            w->cursor = 0;
        } else if (press & kBack) {
            w->step = 2;
        } else {
            w->cursor = CursorStep(w->cursor, 8, press);
        }
        break;
    case 5:
    case 6: {
        int count = 0;
        // Just one of the two pointers is set, according to the step, and `stages` decides below
        // which table the cursor indexes. A character without a list leaves the count at 0.
        const std::int16_t* stages = w->step == 5 ? TitleStageList(Player1Character, &count) : nullptr;
        const TitlePair* pairs = w->step == 6 ? TitlePairList(Player1Character, &count) : nullptr;
        if (press & kBack) {
            w->step -= 2;
        } else if ((press & kChoice) && count > 0) {
            if (stages) {
                StageNumberSet(stages[w->cursor]);
                NotWalkerPair = 0;
            } else {
                const TitlePair& p = pairs[w->cursor];
                StageNumberSet(p.stage);
                TwoPlayerKind = static_cast<std::uint8_t>(p.kind);
                // Cleared only when both characters are walkers and the stage's kind is 2 or 3.
                // For characters 6 and 7, stage 48 of kind 2 gives 0, while stage 51 of kind 1
                // gives 1.
                NotWalkerPair = Walker(Player1Character) && Walker(Player2Character) && p.kind != 1 && p.kind != 4 ? 0 : 1;
            }
            PadInputLive = 0;
            w->step = 12;
        } else if (count > 0) {
            w->cursor = CursorStep(w->cursor, count, press);
        }
        break;
    }
    case 7:
    case 8:
        OpeningSteps(w, 7);
        break;
    case 9:
        WaitForStart(w, press, 10, kTitleOneDemoFrames, DemoOrStoryHandOver, 11);
        break;
    case 10:
        // This step lasts a single pass: it makes the request and starts the music's fade once,
        // and step 11 then repeats only the screen fade.
        NextGameMode = kModeToFrontEnd;
        StoryStepRequest(5);
        BgmFadeOut();
        PadInputLive = 0;
        w->step = 11;
        break;
    case 11:
    case 12:
        FadeOutThenDone(w, 13);
        break;
    case 13:
        // RunTitle deletes every task after the frame in which the fade ended, so under it this
        // step is reached only by a second task pass in that same frame.
        TaskDelete(task);
        break;
    default:
        break;
    }
}

void TitleDisplay(Task* task) {
    const TitleWork* w = Work(task);
    if (w->step >= 2 && w->step <= 6) return; // the development menu draws nothing
    QuadOfList(g_screenList, 0, 0, 0, 640, 480, 0.5f, 0);
    if (w->blink == 1) QuadOfList(g_pressStart, 0, 192, 372, 448, 404, 0.9f, 1);
}

std::uint32_t WhiteByte(int alpha) { return static_cast<std::uint32_t>(alpha) << 24 | 0xFFFFFFu; }

// A picture of the current list as a w x h quad scaled by `zoom` about (cx, cy).
void ZoomedQuad(qzTexList* list, int picture, float w, float h, float zoom, float depth, std::uint32_t colour) {
    // The centre is fixed at (320, 187). At zoom 2 the 478 x 278 logo reaches from x -158 to 798
    // and from y -91 to 465, beyond the sides of the screen.
    const float hw = w * 0.5f * zoom, hh = h * 0.5f * zoom;
    QuadOfList(list, picture, 320 - hw, 187 - hh, 320 + hw, 187 + hh, depth, 1, colour);
}

// Ties the logo's alpha to its size: clear at zoom 2, half at 1.5, solid at 1. The zoom must stay
// within 1 to 2 for White to get a valid alpha.
std::uint32_t OpeningColour(float zoom) { return White(2.0f - zoom); }

// The start-type-1 title's and the show titles' press-start picture.
void PressStartByIndex(const TitleWork* w) {
    if (w->blink == 1) QuadByIndex(kPressStartIndex, 192, 372, 448, 404, 0.9f, 0xFFFFFFFFu, 1);
}

void TitleOneDisplay(Task* task) {
    TitleWork* w = Work(task);
    if (w->step == 7) {
        ZoomedQuad(g_screenList, 16, 478, 278, w->zoom, 0.8f, OpeningColour(w->zoom));
        return;
    }
    const bool other = TextLanguage != 0;
    TilesByIndex(10000024 + (other ? 86 : 0), 1, 0.5f, 0xFFFFFFFFu, 0);
    // The sine is scaled to an alpha between 1 and 255, so the glow layer never quite goes out and
    // never overflows its byte. It is drawn blended, just above the title at depth 0.51.
    const std::uint32_t glow = WhiteByte(static_cast<int>(qzSinAng(w->phase) * 127.0f + 128.0f));
    TilesByIndex(10000100 + (other ? 18 : 0), 1, 0.51f, glow, 1);
    // Advanced in the display function, so the glow moves once per drawn frame and is not sped up
    // by the extra task pass. At 320 a frame the phase comes round after about 205 frames.
    w->phase = (w->phase + kGlowStep) & 0xFFFF;
    PressStartByIndex(w);
}

// --- The show titles ---

void ShowTitleAExec(Task* task) {
    TitleWork* w = Work(task);
    switch (w->step) {
    case 0:
        if (ScreenFadeIn()) {
            PadInputLive = 1;
            w->step = 1;
        }
        break;
    case 1:
        Blink(w);
        if (MenuPress[0] & kStart) {
            PadInputLive = 0;
            w->blink = 0;
            // The stage is chosen before the index moves on: index 0 enters stage 3 and stores 1,
            // index 1 enters stage 14 and stores 0.
            StageNumberSet((DemoIndex & 1) ? 14 : 3);
            DemoIndex = static_cast<std::int8_t>(DemoIndex >= 1 ? 0 : DemoIndex + 1);
            Player1Character = 0;
            Player2Character = 1;
            TwoPlayerMode = 2;
            NotWalkerPair = 1;
            NextGameMode = kModeStageEntry;
            w->step = 2;
        }
        break;
    case 2:
        FadeOutThenDone(w, 3);
        break;
    default:
        break;
    }
}

void ShowTitleADisplay(Task* task) {
    TilesOfList(0, 0.5f, 0);
    PressStartByIndex(Work(task));
}

constexpr std::uint32_t kLeftRight = 0xC0;
constexpr int kSeMove = 0x8000, kSeChoose = 0x8001;
constexpr int kMusicStopFrame = 17;

void ShowTitleBExec(Task* task) {
    TitleWork* w = Work(task);
    const std::uint32_t press = MenuPress[0];
    switch (w->step) {
    case 0:
    case 1:
        OpeningSteps(w, 0);
        break;
    case 2:
        Blink(w);
        // This count serves twice, as the idle time before the demo and as the background's scroll
        // in ShowTitleBDisplay. No later step advances it, so the background stands still from
        // Start on.
        ++w->frames;
        if (press & kStart) {
            w->dim = 0.0f;
            w->cursor = w->blink = 0;
            SePlay(kSeChoose);
            w->step = 3;
        } else if (w->frames > kTitleOneDemoFrames && DemoIndex != -1) {
            // Demo index 0 plays stage 13 and any other value stage 3, with the index switching
            // between 0 and 1. The values set here are those of a one-player demo.
            const bool first = DemoIndex == 0;
            StageNumberSet(first ? 13 : 3);
            DemoIndex = static_cast<std::int8_t>(first ? 1 : 0);
            TwoPlayerMode = 0;
            Player1Character = 0;
            NotWalkerPair = 0;
            NextGameMode = kModeTestStageEntry;
            DemoMode = 1;
            EventFlagsClear();
            PadInputLive = 0;
            w->step = 6;
        }
        break;
    case 3:
        w->dim = FloatApproach(w->dim, 0.7f, 0.02f);
        // The choices appear only when the dimming has reached its full 0.7. The value is left
        // there, so the title stays dark through both selects and the fade-out.
        if (!(w->dim < 0.7f)) {
            w->cursor = w->blink = 0;
            w->step = 4;
        }
        break;
    case 4:
        if (press & kLeftRight) {
            // With only two choices, either direction simply swaps 0 and 1.
            w->cursor ^= 1;
            SePlay(kSeMove);
        } else if (press & kChoice) {
            TwoPlayerMode = static_cast<std::uint8_t>(w->cursor == 1 ? 2 : 0);
            NotWalkerPair = static_cast<std::uint8_t>(w->cursor == 1 ? 1 : 0);
            // The stage select opens on the stage that is set at the moment: the right-hand choice
            // for stage 3, otherwise the left-hand one, which is stage 13.
            w->cursor = StageNumber == 3 ? 1 : 0;
            SePlay(kSeChoose);
            w->step = 5;
        }
        break;
    case 5:
        if (press & kLeftRight) {
            w->cursor ^= 1;
            SePlay(kSeMove);
        } else if (press & kBack) {
            w->step = 4;
        } else if (press & kChoice) {
            StageNumberSet(w->cursor == 1 ? 3 : 13);
            Player1Character = 0;
            Player2Character = 1;
            NextGameMode = kModeStageEntry;
            PadInputLive = 0;
            w->blink = 0;
            SePlay(kSeChoose);
            w->step = 6;
        }
        break;
    case 6:
        // `phase` serves here as the count of passes since leaving. The test for equality stops
        // the music once, on the 17th pass, while the fade is under way.
        if (++w->phase == kMusicStopFrame) BgmStop();
        FadeOutThenDone(w, 7);
        break;
    default:
        break;
    }
}

// The 640 x 256 logo as three strips (pictures 11 to 13) scaled about (320, 187).
void ShowLogo(float zoom, std::uint32_t colour) {
    // The strip edges are offsets from the centre, and neighbours share an edge, so no gap opens
    // between them at any zoom. At zoom 1 they fall on x 0, 256, 512 and 640, with y from 59 to
    // 315.
    constexpr float xs[4] = {-320, -64, 192, 320};
    for (int i = 0; i < 3; ++i)
        QuadOfList(g_screenList, 11 + i, 320 + xs[i] * zoom, 187 - 128 * zoom, 320 + xs[i + 1] * zoom,
                   187 + 128 * zoom, 0.8f, 1, colour);
}

struct Strip {
    float x0, y0, x1, y1;
};
// Six pieces make one 640 x 1024 picture: a 512-unit square and two 128 x 256 pieces beside it,
// then the same again below.
constexpr Strip kBackground[6] = {{0, 0, 512, 512},     {512, 0, 640, 256},     {512, 256, 640, 512},
                                  {0, 512, 512, 1024},  {512, 512, 640, 768},   {512, 768, 640, 1024}};

void ShowTitleBDisplay(Task* task) {
    const TitleWork* w = Work(task);
    if (w->step == 0) {
        ShowLogo(w->zoom, OpeningColour(w->zoom));
        return;
    }
    const float scroll = static_cast<float>(w->frames % 1024);
    for (int i = 0; i < 6; ++i) {
        const Strip& s = kBackground[i];
        float top = s.y0 - scroll, bottom = s.y1 - scroll;
        // A piece moves to the bottom once its new place would begin above y 512. At scroll 600
        // the first piece, at -600 to -88, is drawn at 424 to 936 instead, following on from the
        // lower half.
        if (top < -512 && bottom < 0) {
            top += 1024;
            bottom += 1024;
        }
        QuadOfList(g_screenList, 4 + i, s.x0, top, s.x1, bottom, 0.5f, 0);
    }
    ShowLogo(1.0f, 0xFFFFFFFFu);
    QuadOfList(g_screenList, 14, 64, 256, 576, 384, 0.85f, 1);
    QuadOfList(g_screenList, 10, 32, 400, 288, 464, 0.86f, 1);
    if (w->dim > 0.0f) {
        if (qzCurrentMaterial)
            qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | 0x94000000u;
        // At full dimming 0.7 gives an alpha of 178. The quad's depth of 0.87 lies between the
        // title's pictures, which end at 0.86, and the choices at 0.88, so only the title is
        // darkened.
        const std::uint32_t black = static_cast<std::uint32_t>(w->dim * 255.0f) << 24;
        const qzScreenVertex v[4] = {{0, 0, 0.87f, black}, {640, 0, 0.87f, black},
                                     {0, 480, 0.87f, black}, {640, 480, 0.87f, black}};
        qzTexPolyListDrawEx(0, 4, v);
    }
    if (w->step == 4 || w->step == 5) {
        qzTexList* list = w->step == 4 ? g_screenList : g_selectList;
        const float top = w->step == 4 ? 288.0f : 160.0f;
        // Each side has two pictures, the chosen one first: cursor 0 shows 0 and 3, cursor 1 shows
        // 1 and 2. Step 4 takes them from the screen's list, step 5 from the select list.
        QuadOfList(list, w->cursor == 0 ? 0 : 1, 32, top, 288, 416, 0.88f, 1);
        QuadOfList(list, w->cursor == 1 ? 2 : 3, 352, top, 608, 416, 0.88f, 1);
    }
    if (w->blink == 1) QuadOfList(g_pressStart, 0, 192, 372, 448, 404, 0.9f, 1);
}

// The title's music and start values, shared by the title and the show titles.
void TitleMusicStart(const char* music) {
    FadeColour = kFadeOpaqueBlack;
    // The music task comes first, because MenuMusicFadeInSetUp does nothing while there is no
    // AdxWork. The fade is also set up before the track is named and played, so it starts at -99.9
    // dB.
    AdxTaskCreate();
    MenuMusicFadeInSetUp(-999);
    BgmSetName(music);
    BgmPlay();
    DemoMode = 0;
    LivesReset();
}

// Each list pointer is cleared after its release, so this may run again, and the creates, which
// keep an existing press-start list, load a new one next time.
void TitleFree() {
    ScreenListRelease();
    if (g_selectList) TexlistRelease(g_selectList);
    g_selectList = nullptr;
    if (g_pressStart) TexlistRelease(g_pressStart);
    g_pressStart = nullptr;
    TaskDeleteAll();
}

// One frame of a run state; true when a soft reset fired.
bool RunFrame() {
    // The frame is finished and drawn before the reset is checked, so the callers can release
    // pictures and tasks with no drawing still to come.
    SystemModuleRunFrame(&g_framePhase);
    return SoftResetCheck() != 0;
}

// A run state of a logo-type screen: `resetGoesOn` is the state a soft reset
// moves to instead of ending the module (-1: it ends it).
int RunLogo(int resetGoesOn) {
    if (RunFrame()) {
        ScreenListRelease();
        TaskDeleteAll();
        // With a state to go to, the reset just skips ahead and play continues with a clean result
        // word. Otherwise -2 is both stored and returned.
        if (resetGoesOn >= 0) {
            TitleResult = 0;
            TitleState = resetGoesOn;
            return 0;
        }
        TitleResult = -2;
        return -2;
    }
    if (TitleResult != 0) {
        ScreenListRelease();
        TaskDeleteAll();
        // The result ends only this screen. It is cleared so that the hook goes on answering 0 and
        // the next screen's run state does not end on its first frame.
        TitleResult = 0;
        ++TitleState;
    }
    return 0;
}

int RunTitle() {
    if (RunFrame()) {
        // Unlike RunLogo, the result is kept: the state moves on to one that answers the result
        // word, so later calls give the same value again.
        TitleResult = -2;
        TitleFree();
        ++TitleState;
        return -2;
    }
    if (TitleResult != 0) {
        TitleFree();
        ++TitleState;
    }
    return TitleResult;
}

int Create(Task* (*create)(int), int screen) {
    create(screen);
    // The phase restarts with each screen. The result word returned here is still 0, since RunLogo
    // clears it before another screen is reached.
    g_framePhase = 0;
    ++TitleState;
    return TitleResult;
}

} // namespace

void TitleModuleProlog() { ModuleDescriptorSet(&TitleModuleDescriptor); }

TitleWork* TitleWorkOf(Task* task) { return Work(task); }

const std::int16_t* TitleStageList(int character, int* count) {
    struct List {
        const std::int16_t* stages;
        int count;
    };
    // Indexed by character; 3 and 7 share a list. The counts are written by hand and must match
    // the array lengths, because the cursor wraps by them and then indexes the array.
    static constexpr List kLists[8] = {
        {kStages0, 17}, {kStages1, 12}, {kStages2, 5}, {kStages37, 13},
        {kStages4, 12}, {kStages5, 12}, {kStages6, 12}, {kStages37, 13},
    };
    if (character < 0 || character > 7) {
        *count = 0;
        return nullptr;
    }
    *count = kLists[character].count;
    return kLists[character].stages;
}

const TitlePair* TitlePairList(int character, int* count) {
    if (character < 0 || character > 7) {
        *count = 0;
        return nullptr;
    }
    *count = 11;
    // Characters 0 and 1, and 4 and 5, have lists of their own; 2, 3, 6 and 7 share the third. All
    // three hold 11 rows, so one count serves them.
    if (character <= 1) return kPairs01;
    if (character == 4 || character == 5) return kPairs45;
    return kPairs2367;
}

Task* TitleLogoScreenCreate(int screen) {
    if (screen < 0 || screen >= kTitleLogoScreens) return nullptr;
    const LogoScreen& s = kLogoScreens[screen];
    FadeColour = kFadeOpaqueBlack;
    PadInputLive = 1;
    const bool other = s.byLanguage ? TextLanguage != 0 : AssetRegion != 0;
    // The previous screen's list is released before the new one is loaded into the same pointer,
    // or it would be lost.
    ScreenListRelease();
    g_screenList = TexlistCreate(other ? s.listOther : s.list);
    Task* task = ScreenTaskCreate(LogoExec, LogoDisplay, s.task);
    if (task) task->entity->command = static_cast<std::uint8_t>(screen);
    return task;
}

Task* DisplayComingSoonCreate() {
    Task* task = ScreenTaskCreate(ComingSoonExec, ComingSoonDisplay, "DisplayComingSoon");
    FadeColour = kFadeOpaqueBlack;
    if (!task) return nullptr;
    ScreenListRelease();
    g_screenList = TexlistCreate("COMINGVPZTEX");
    PadInputLive = 1;
    // These values are file-wide and not part of the task's work, so they would otherwise keep
    // what an earlier showing left. The same goes for the resume flag.
    for (float& f : g_comingSoonFade) f = 0.0f;
    g_comingSoonResumed = false;
    AdxTaskCreate();
    MenuMusicFadeInSetUp(-999);
    return task;
}

float ComingSoonFadeValue(int i) { return g_comingSoonFade[i]; }

Task* DisplayTitleCreate() {
    const bool typeOne = StartType == 1;
    Task* task = ScreenTaskCreate(TitleExec, typeOne ? TitleOneDisplay : TitleDisplay, "DisplayTitle");
    if (!task) return nullptr;
    ScreenListRelease();
    if (typeOne) {
        g_screenList = TexlistCreate(TextLanguage != 0 ? "LOGOVPZTEXE" : "LOGOVPZTEX");
        // Start type 1 shares TitleExec but enters at the opening in step 7, so it passes by the
        // plain title and the development menu in steps 0 to 6.
        Work(task)->step = 7;
        Work(task)->zoom = 2.0f;
    } else {
        g_screenList = TexlistCreate("weeklytitle");
    }
    if (!g_pressStart) g_pressStart = TexlistCreate("PRESSSTART");
    // Taken from the real flags, so the first press of the toggle clears them if all are set
    // already and sets them otherwise.
    Work(task)->flagMarker = FlagsAllSet() ? 1.0f : 0.0f;
    TitleMusicStart("title.adx");
    return task;
}

Task* DisplayShowTitleACreate() {
    Task* task = ScreenTaskCreate(ShowTitleAExec, ShowTitleADisplay, "DisplayShowTitleA");
    if (!task) return nullptr;
    ScreenListRelease();
    g_screenList = TexlistCreate("SHOWTITLEATEX");
    if (!g_pressStart) g_pressStart = TexlistCreate("PRESSSTART");
    TitleMusicStart("boss_07.adx");
    return task;
}

Task* DisplayShowTitleBCreate() {
    Task* task = ScreenTaskCreate(ShowTitleBExec, ShowTitleBDisplay, "DisplayShowTitleB");
    if (!task) return nullptr;
    ScreenListRelease();
    g_screenList = TexlistCreate("SHOWTITLEBTEX");
    if (g_selectList) TexlistRelease(g_selectList);
    g_selectList = TexlistCreate("SHOWSELECTTEX");
    if (!g_pressStart) g_pressStart = TexlistCreate("PRESSSTART");
    ProgressBlock[0] = ProgressBlock[16] = 1;
    Work(task)->zoom = 2.0f;
    TitleMusicStart("title.adx");
    return task;
}

int TitleStartState() {
    switch (StartType) {
    case 1: {
        int state;
        // The card notice goes before any return request. Without either, an odd DemoIndex goes
        // straight to the title and an even one plays the logos first.
        if (CardWarningKind == 1) state = 9;
        else if (TitleReturnKind == 1) state = 18;
        else if (TitleReturnKind == 2) state = 12;
        else state = (DemoIndex & 1) ? 18 : 0;
        // The return request is used up here, so it steers one load only.
        TitleReturnKind = 0;
        return state;
    }
    case 8:
        return 21;
    case 9:
        return TitleReturnKind == 1 ? 24 : TitleReturnKind == 2 ? 27 : 0;
    default:
        return 18;
    }
}

// Does the resets of SystemModuleStart but creates no music task; the creates of the screens with
// music do that. The start state is worked out last and may use up TitleReturnKind.
void TitleModuleLoad() {
    TitleResult = 0;
    LogicStepsThisFrame = 1;
    LogicStepsDone = 0;
    TaskListsReset();
    SeLoadCharacterBanks();
    PausedBy = 0;
    PauseMenuHidden = 0;
    TitleState = TitleStartState();
    ItemStockReset();
}

int TitleModuleHook() {
    // States come in threes: create at a multiple of 3, run at one above it, then the link or
    // answer. The helpers step with ++TitleState, so a new screen needs three numbers in a row.
    switch (TitleState) {
    case 0:
        return Create(TitleLogoScreenCreate, kTitleMakerLogo);
    case 3:
        return Create(TitleLogoScreenCreate, kTitleTeamLogo);
    case 6:
        return Create(TitleLogoScreenCreate, kTitleMiddlewareLogo);
    case 9:
        return Create(TitleLogoScreenCreate, kTitleNotice);
    case 15:
        return Create(TitleLogoScreenCreate, kTitleAnniversaryLogo);
    case 27:
        return Create(TitleLogoScreenCreate, kTitleShowComingSoon);
    case 30:
        return Create(TitleLogoScreenCreate, kTitleShowMiddlewareLogo);
    case 12:
        DisplayComingSoonCreate();
        g_framePhase = 0;
        ++TitleState;
        return TitleResult;
    case 13:
        // A soft reset during this screen or the anniversary logo goes to the title at 18 instead
        // of ending the module. The show screens do the same with their title at 24.
        return RunLogo(18);
    case 14:
        TitleState = 15;
        return TitleResult;
    case 18:
        DisplayTitleCreate();
        g_framePhase = 0;
        ++TitleState;
        return TitleResult;
    case 21:
        DisplayShowTitleACreate();
        g_framePhase = 0;
        ++TitleState;
        return TitleResult;
    case 24:
        DisplayShowTitleBCreate();
        g_framePhase = 0;
        ++TitleState;
        return TitleResult;
    case 1:
    case 4:
    case 7:
    case 10:
        return RunLogo(-1);
    case 16:
        return RunLogo(18);
    case 28:
    case 31:
        return RunLogo(24);
    case 19:
    case 22:
    case 25:
        return RunTitle();
    case 2:
        TitleState = 3;
        return TitleResult;
    case 5:
        // A warning that sent the start to the notice at state 9 is still set when the two logos
        // have played. It adds the middleware logo once and is then cleared.
        if (CardWarningKind == 1) {
            CardWarningKind = 0;
            TitleState = 6;
        } else {
            TitleState = 18;
        }
        return TitleResult;
    case 8:
        TitleState = 18;
        return TitleResult;
    case 11:
    case 17:
        // After the notice or the anniversary logo the usual logo row begins from its start, and
        // leads on to the title.
        TitleState = 0;
        return TitleResult;
    case 29:
    case 32:
        TitleState = 24;
        return TitleResult;
    default:
        // States 20, 23, 26 and above 32 answer the result word.
        return TitleResult;
    }
}
