// The stage frame: the logic steps of stage play (pads, task levels 0 to 5,
// collision, land cache, clock, pause check), the display passes and HUD, the
// victory-pose frame and the reduced frames of the paused and fading states.
#include "src/stage/stage_frame.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/view/qz_view.h"
#include "port/app_shell.h"
#include "port/console_pad.h"
#include "src/collision/c_colli.h"
#include "src/core/demo.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/swap_once.h"
#include "src/core/task.h"
#include "src/core/task_display.h"
#include "src/core/viewport.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/save/save_record.h"
#include "src/stage/pause_menu.h"
#include "src/stage/stage_setup.h"
#include "src/world/land.h"
#include "src/world/stage_light.h"

std::uint8_t FiveFrameCounter;
std::uint8_t PosePlayer;
std::uint8_t StageDebugWords[3];
void (*PressStartPictureLoadHook)();
void (*PressStartPictureDrawHook)(int flag);

namespace {

constexpr int kStageLevelLast = 5;
constexpr int kRingGoal = 100;
constexpr std::uint32_t kPressStartBlink = 0x40;

// Step 2 of every frame: one logic step, two on every fifth frame of timing
// mode 2 (six steps in five frames give 60 steps a second at 50 frames).
void LogicStepsBegin() {
    LogicStepsThisFrame = 1;
    LogicStepsDone = 0;
    if (TimingMode == 2 && ++FiveFrameCounter >= 5) {
        ++LogicStepsThisFrame;
        FiveFrameCounter = 0;
    }
}

// The ring mission (mission byte 1) clears itself at 100 rings in one-player
// play of the action stages and the kart stage.
void RingMissionCheck() {
    if (MissionNumber != 1 || TwoPlayerMode) return;
    if (!(StageNumber <= 60 || StageNumber == 70)) return;
    if (PlayerRings[0] < kRingGoal || StageClearGuard[0] || StageClearGuard[1]) return;
    StageClear(0);
}

void DebugButtons() {
    const GamePad& pad = GamePads[0];
    if (!(pad.held & kPadL)) return;
    if (pad.pressed & kPadA) StageDebugWords[0] ^= 1;
    if (pad.pressed & kPadX) StageDebugWords[1] ^= 1;
    if (pad.pressed & kPadY) {
        StageDebugWords[2] ^= 1;
        if (pad.held & kPadR) EndReason = kEndCleared;
    }
}

// 1 or 2 when player 1 or player 2 pressed pause this step, else 0.
int PauseCheck() {
    if (StageOver || StageEnded || MiniEventStarted || StageClearGuard[0] || StageClearGuard[1] || PauseBlock)
        return 0;
    if (GamePads[0].pressed & kPadStart) return 1;
    if ((TwoPlayerMode || SecondPlayer) && (GamePads[1].pressed & kPadStart)) return 2;
    return 0;
}

bool PlayerLostControl(int slot) {
    const EntityData* entity = PlayerEntities[slot];
    return entity && (entity->flags & kPlayerNoControl);
}

// The missed bit of a player's work flags: a miss's outcome sets it.
bool PlayerMissedBitSet(int slot) {
    const PlayerWork* work = PlayerWorks[slot];
    return work && (work->powerUpFlags & kPowerMissed);
}

// Demo play ends on player 1's pause press (on the controller or on the pad
// the demo feeds), when a player loses control or misses (the missed bit of
// its work flags: otherwise the restart would play on without input, the
// demo's end lost with the miss's end reason), or when playback has
// used every frame of the demo area. During playback any button pressed on the
// controller ends it too, not only Start: the attract loop gives the title
// back to whoever touches the pad, as its event attract does (the attract
// runs rely on it). A press on the controller also leaves the attract loop.
bool DemoEndCheck() {
    bool ended = false;
    const ConsolePadRecord* controller = PadSource[0];
    const std::uint32_t leaving = DemoMode == 1 ? ~0u : kPadStart;
    if (controller && (controller->pressed & leaving)) {
        ended = true;
        AttractLoop = 0;
    }
    if (GamePads[0].pressed & kPadStart) ended = true;
    if (PlayerLostControl(0) || PlayerLostControl(1)) ended = true;
    if (PlayerMissedBitSet(0) || PlayerMissedBitSet(1)) ended = true;
    if (DemoMode == 1 && DemoPlaybackOver(StageFrameCounter)) ended = true;
    return ended;
}

// Step 5: the display passes (once per view in split screen) and the HUD.
void StageDisplay(bool hud) {
    if (SplitScreen) {
        FrameDisplayViews();
        ViewportReset();
    } else {
        FrameDisplay();
        qzMtxPop();
    }
    if (hud) HudDraw();
}

void TwoPlayerPictureStep() {
    if (!TwoPlayerMode || TwoPlayerPictureTimer <= 0) return;
    TwoPlayerPictureDraw();
    --TwoPlayerPictureTimer;
}

// The "PRESSSTART" list's picture: 256 x 32 around its centre, so it stays
// centred at any aspect, on the title's press-start row (354): a demo that
// reaches its goal shows the result's score windows, the lowest of which ends
// at 336, and the prompt must not cover them.
void PressStartListDraw() {
    // Sprites point at their parts with 32-bit fields, so the part lives in
    // the program image, below 4 GiB.
    static const qzSpritePart kPart = {256, 32, 128, 16, 0, 0, 256, 256, 0, 0};
    if (!PressStartTexList) return;
    qzSprite sprite{};
    sprite.x = 320.0f;
    sprite.y = 370.0f;
    sprite.scaleX = 1.0f;
    sprite.scaleY = 1.0f;
    sprite.texList = PressStartTexList;
    sprite.parts = &kPart;
    qzSpriteDraw(0, &sprite, -1.0f, kSpriteBlend);
}

// The blinking press-start picture over demo play.
void PressStartShow() {
    if (!DemoMode || StageState != kStagePlay) return;
    if (!(LogicFrameCounter & kPressStartBlink) || HudVisible != 1) return;
    FogOnFlag = 0;
    qzFogApply();
    if (TextLanguage > 1) {
        if (PressStartPictureDrawHook) PressStartPictureDrawHook(1);
    } else {
        PressStartListDraw();
    }
    FogOnFlag = 1;
    qzFogApply();
}

// The save's play time; a demo's frames are not the player's.
void PlayTimeCount() {
    if (DemoPlayback()) return;
    auto count = [](std::size_t offset) {
        const std::uint32_t v = LoadU32(SaveRecordData + offset);
        if (v < kSaveRecordPlayTimeMax) StoreU32(SaveRecordData + offset, v + 1);
    };
    if (SaveRecordData[kSaveRecordEmblemCount] < kEmblemsAll) count(kSaveRecordPlayTime);
    count(kSaveRecordPlayTimeTotal);
}

} // namespace

int GameFrame() {
    if (PosePlayer) {
        PoseFrame();
        return kFrameNoPause;
    }
    LogicStepsBegin();
    RingMissionCheck();

    int pause = kFrameNoPause;
    bool demoEnded = false;
    while (LogicStepsDone < LogicStepsThisFrame) {
        PadsUpdate();
        for (int level = 0; level <= kStageLevelLast; ++level) TaskRunLevel(level);
        CollisionPass();
        LandPolygonCacheUpdate();
        StageTimeTick();
        if (InGameDebug) DebugButtons();
        if (const int who = PauseCheck()) pause = who;
        if (DemoMode && DemoEndCheck()) demoEnded = true;
        // The step wait of the console never holds on the PC (LogicStepWait is 1).
        ++LogicStepsDone;
    }

    StageDisplay(true);
    TwoPlayerPictureStep();
    PressStartShow();
    if (demoEnded) {
        EndReason = kEndCleared;
        ItemStockReset();
    }
    PlayTimeCount();
    return pause;
}

void PoseFrame() {
    LogicStepsBegin();
    bool demoEnded = false;
    const int slot = PosePlayer - 1;
    while (LogicStepsDone < LogicStepsThisFrame) {
        PadsUpdate();
        TaskRunLevel(0);
        if (slot >= 0 && slot < 8) {
            if (Task* task = PlayerTasks[slot]; task && task->exec) {
                TaskCurrentFunc = task->exec;
                task->exec(task);
                TaskCurrentFunc = nullptr;
            }
        }
        LandPolygonCacheUpdate();
        if (DemoMode && DemoEndCheck()) demoEnded = true;
        ++LogicStepsDone;
    }
    StageDisplay(false);
    PressStartShow();
    if (demoEnded) EndReason = kEndCleared;
}

void GameDisplayPaused() {
    PadsUpdate();
    LogicStepsDone = 0;
    StageDisplay(true);
}

void GameDisplayOnly() { GameDisplayPaused(); }

void GameDisplayMessageOnly() {
    PadsUpdate();
    LogicStepsDone = 0;
    qzColorWriteEnable();
    qzViewFrameReset();
    CardMessageDraw();
}
