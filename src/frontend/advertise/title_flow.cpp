// Front-end mode 0: the title waits for Start, and after 1200 frames without
// input hands the next recorded demo (or the story's attract sequence) to the
// game-mode machine. A demo whose stage or input this program does not hold is
// replaced by one it does.
#include "port/sound.h"
#include "src/core/demo.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/front_end.h"
#include "src/frontend/menu_sprite_queue.h"
#include "src/frontend/screen_effect.h"
#include "src/hud/score.h"
#include "src/save/save_record.h"
#include "src/stage/stage_setup.h"
#include "src/stage_module/stage_module.h"

namespace {

constexpr int kIdleFrames = 1200;
constexpr int kDemoCount = 8;

struct TitleDemo {
    std::int32_t stage; // -1: the story's attract sequence instead
    std::uint8_t variant;
    std::int32_t player1;
    std::int32_t player2;
};
constexpr TitleDemo kTitleDemos[kDemoCount] = {
    {-1, 0, 0, 0}, {13, 2, 0, 1}, {48, 2, 6, 7}, {50, 1, 4, 5},
    {-1, 0, 0, 0}, {54, 1, 0, 1}, {53, 2, 6, 7}, {46, 2, 4, 5},
};

// When no demo of the table can be played, the first stage from here on that
// has its module and recorded input is played instead, with these players.
constexpr int kStageCount = 60;
constexpr TitleDemo kFallbackDemo = {0, 0, 0, 1};
constexpr TitleDemo kNoDemo = {-2, 0, 0, 0};

std::int32_t g_idle;

// A demo this program holds: the story's attract sequence needs the event
// module; a stage needs its module and its recorded input.
bool DemoPlayable(std::int32_t stage) {
    if (stage < 0) return ModuleAvailable("EVENT");
    char name[16];
    return StageModuleName(stage, name, sizeof name) && ModuleAvailable(name) && DemoFramesPresent(stage, 0);
}

// The table's demo when it can be played, else the first stage that can; a
// stage of -2 when there is none.
TitleDemo DemoChoose(int index) {
    const TitleDemo& listed = kTitleDemos[index % kDemoCount];
    if (DemoPlayable(listed.stage)) return listed;
    for (std::int32_t stage = 0; stage < kStageCount; ++stage) {
        if (!DemoPlayable(stage)) continue;
        TitleDemo demo = kFallbackDemo;
        demo.stage = stage;
        return demo;
    }
    return kNoDemo;
}

void DemoHandOver() {
    const TitleDemo demo = DemoChoose(TitleDemoIndex);
    if (demo.stage == kNoDemo.stage) {
        // Nothing to show: the title comes back.
        DemoMode = 0;
        NextGameMode = kModeToFrontEnd;
        return;
    }
    if (demo.stage < 0) {
        DemoMode = 0;
        // Back to the front end unless the request names the story step.
        NextGameMode = kModeToFrontEnd;
        StoryStepRequestAttract();
        return;
    }
    StageNumberSet(demo.stage);
    PlayKind = 1;
    DemoVariant = demo.variant;
    Player1Character = demo.player1;
    // An override outside the eight characters would index the per-character
    // stage tables past their rows: it is dropped.
    if (StagePendingMarker == 1 && SelectedCharacter.value != -2) {
        if (SelectedCharacter.value >= 0 && SelectedCharacter.value < 8) Player1Character = SelectedCharacter.value;
        SelectedCharacter.value = -2;
    }
    Player2Character = demo.player2;
    NotWalkerPair = (Player1Character != 6 && Player1Character != 7) ? 1 : 0;
    StoryStepBytes[0] = 0;
    StoryStepBytes[1] = 0;
    StoryStepBytes[2] = 0;
    StoryStepBytes[3] = 1;
    NextGameMode = kModeTestStageEntry;
    DemoMode = 1;
}

} // namespace

// The frames the title has waited without input (tests read it).
std::int32_t TitleIdleFrames() { return g_idle; }

int TitleModeHandler() {
    if (FrontEndCameFromRequest) {
        FrontEndCameFromRequest = 0;
        FrontEndStep = 3;
        AlphaTitle.shown = 0;
    }
    const std::uint32_t press = MenuPress[0];
    switch (FrontEndStep) {
    case 0:
        AlphaTitle.shown = 1;
        AlphaTitle.pressStartVisible = 1;
        g_idle = 0;
        if (TitleOpeningReset) {
            AlphaTitleZoomStart();
            TitleOpeningReset = 0;
        }
        FrontEndStep = 1;
        break;
    case 1:
        if (AlphaTitle.ready) {
            if ((press & kMenuStart) && AlphaTitleZooming()) AlphaTitleZoomSkip();
        } else {
            FrontEndStep = 2;
        }
        break;
    case 2:
        AlphaTitle.blink = (FrameCounter >> 6) & 1;
        if ((press & kMenuStart) && !SoftResetCheck()) {
            fadeManagerWork.colour = 0;
            MenuActive = 0;
            MenuStarted = 1;
            AlphaTitle.pressStartVisible = 0;
            SePlay(kSeMenuStart);
            if (GardenCopyFlag == -1) {
                SaveDataWords[0] = 0;
                SaveDataWords[1] = 0;
                SaveDataEnter();
                FrontEndMode = 9;
            } else {
                FrontEndStart();
                FrontEndMode = 1;
            }
            break;
        }
        if (MenuHeld[0] != 0 || press != 0) g_idle = 0;
        else if (++g_idle > kIdleFrames) {
            AlphaTitle.shown = 0;
            FrontEndStep = 3;
        }
        break;
    case 3:
        if (AlphaTitle.ready) break;
        SaveRecordCollect();
        DemoHandOver();
        TitleDemoIndex = static_cast<std::uint8_t>((TitleDemoIndex + 1) % kDemoCount);
        DemoMenuReturn = 1;
        LivesReset();
        MissionNumber = 0;
        return 1;
    case 4:
        AlphaTitle.pressStartVisible = 0;
        FrontEndStart();
        FrontEndMode = 1;
        SePlay(kSeMenuStart);
        break;
    case 5:
        if (!SaveDataTaskAlive()) {
            SePlay(kSeMenuStart);
            FrontEndStart();
            FrontEndMode = 1;
            GardenCopyFlag = -2;
        } else {
            SaveDataWords[0] = 0;
            SaveDataWords[1] = 0;
            SaveDataEnter();
            FrontEndMode = 9;
            DisplayPause = 0;
        }
        break;
    default:
        break;
    }
    return 0;
}
