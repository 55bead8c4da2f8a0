// The stage game machine: one switch over StageState, run once a frame while
// the mode machine is in stage play. Fades end most states: a state fades,
// running or only drawing the stage meanwhile, and acts once the fade arrives.
#include "src/stage/stage_game.h"

#include "graphics/screen/qxv_screen.h"
#include "graphics/view/qz_view.h"
#include "port/app_shell.h"
#include "port/leaderboard.h"
#include "port/loading_jobs.h"
#include "port/sound.h"
#include "src/core/demo.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/task_display.h"
#include "src/core/vibration.h"
#include "src/hud/score.h"
#include "src/hud/stagename.h"
#include "src/player/player.h"
#include "src/save/card.h"
#include "src/save/save_record.h"
#include "src/stage/pause_menu.h"
#include "src/stage/stage_frame.h"
#include "src/stage/stage_setup.h"
#include "src/stage/story.h"
#include "src/stage_module/stage_module.h"
#include "src/text/ef_message.h"
#include "src/world/land.h"

#include <cstdio>
#include <cstring>

// Advances the stage by one step per call through a switch on StageState: each case works for one
// frame, may write the state to use at the next call, and the return value tells the caller to
// keep running, go on to another stage or return to the menu. The usual path is entry, title card,
// start, fade-in and play; there EndReason picks a fade-out state, and the teardown, restart or
// move to NextStage waits until that fade arrives. Pause, card message and help screen states
// branch off play and are left through their own close steps. The parts share their data through
// globals, so the order of writes to StageState, EndReason, StageChain and StageNumber matters.
EfMsgText* StageIntroPanel;
// Entries may be null and are tested before each call here: cardSave falls back to
// SaveRecordUpdate, while petFrame and gardenFrame are simply skipped.
StageHookTable StageHooks;

namespace {

// Frames the entry state has spent on the intro panel; also marks that the
// entry's one-time work is done.
int g_enterFrames;

constexpr std::uint32_t kCardCloseButtons = 0x0E;  // B, A and Start of player 1

bool IsFinalBaseStage(int stage) { return stage >= 34 && stage <= 38; }
// Stage 36 is left out because it is where a restart from the others leads; restarting 36 itself
// takes the ordinary path.
bool IsChainRestartStage(int stage) { return stage == 34 || stage == 35 || stage == 37 || stage == 38; }

// Replaces the low three bytes and keeps the top one: 0xFF123456 with rgb 0x32AA32 becomes
// 0xFF32AA32.
void FogColourSet(std::uint32_t rgb) { qzFog.colour = (qzFog.colour & 0xFF000000u) | (rgb & 0x00FFFFFFu); }

int FadeToBlack() { return ScreenFadeToColor(255, 0, 0, 0); }
int FadeToWhite() { return ScreenFadeToColor(255, 255, 255, 255); }

// The clear and next-stage fades go to white when play goes on to the pet
// world or to the next repeated stage, else to black.
int FadeForNext() {
    // With StageRepeat set and SecondaryChain 0, stage 10 fades to white but stage 36 to black;
    // SecondaryChain 1 makes 36 white too. Without StageRepeat the fade is black.
    const bool white = StageRepeat && (SecondaryChain == 1 || !(StageNumber >= 35 && StageNumber <= 38));
    return white ? FadeToWhite() : FadeToBlack();
}

// Steps the fade; while it has not arrived the stage runs (or is only drawn).
bool FadeWhilePlaying(int (*fade)()) {
    // The fade is stepped before the frame, so on arrival no further logic step runs and the
    // caller can tear the stage down at once.
    if (fade()) return true;
    GameFrame();
    return false;
}
bool FadeWhileShowing(int (*fade)()) {
    // GameDisplayOnly updates the pads and draws but runs no logic step, so the stage stands still
    // under this fade, unlike in FadeWhilePlaying.
    if (fade()) return true;
    GameDisplayOnly();
    return false;
}

// The play counter of a mission in a stage row of the save record (the kart
// has two rows of its own); it stops at its largest value. A demo is no play
// of the player's.
void PlayCountRaise(int row, int mission) {
    // Rows 0 to 61 and missions 0 to 4 are the valid range; anything else is ignored, which keeps
    // the offset below inside the table of rows.
    if (row < 0 || row > 61 || mission < 0 || mission > 4 || DemoPlayback()) return;
    // Rows are 196 bytes long from byte 56, each with five 16-bit counters from its byte 6. Row 2,
    // mission 3 gives 56 + 392 + 6 + 6 = 460.
    const std::size_t offset = 56 + 196 * static_cast<std::size_t>(row) + 6 + 2 * static_cast<std::size_t>(mission);
    std::uint16_t count;
    // The record is addressed by byte, so the counter is copied in and out instead of being
    // reached through a cast pointer.
    std::memcpy(&count, SaveRecordData + offset, sizeof count);
    if (count != 0xFFFF) ++count;
    std::memcpy(SaveRecordData + offset, &count, sizeof count);
}

bool PlayerLivesGone(int player) { return PlayerLives[player] <= 0; }

// A negative slot is no slot: nothing is saved, and nothing may be asked of
// the card layer about it.
bool SaveSlotInUse() { return SaveSlot >= 0; }

// The slot answers without error or pending operation and resets.
bool SaveSlotFine() {
    // SaveSlot is passed on unchecked, so callers test SaveSlotInUse first. This is more than a
    // query: a slot with a good status is also reset, and the answer is true only when that reset
    // reports done.
    CardSlotStatus status{};
    if (CardSlotStatusGet(&status, SaveSlot) != 0) return false;
    if (status.error || status.pending) return false;
    return CardSlotReset(SaveSlot) == kCardSlotResetDone;
}

bool CardCloseButtonsPressed() { return (GamePads[0].pressed & kCardCloseButtons) != 0; }

void CardErrorClear() {
    CardErrorShown = 0;
    CardErrorLevel = 0;
}

// The card messages of the title card return to the title card when closed.
void CardMessageClose(bool titleCard) {
    // This must come before the title card's write to StageState, so that the return to the title
    // card is what stands. For the other messages no state is set here.
    CardMessageFinish();
    if (titleCard) StageState = kStageTitleCard;
}

void CardMessageFrame(bool titleCard) {
    if (titleCard) GameDisplayMessageOnly();
    else GameDisplayPaused();
    CardMessageDraw();
}

// States 22 and 30: the card status message counts down and closes.
void CardStatusShownState(bool titleCard) {
    CardMessageFrame(titleCard);
    // The timer drops before the test, so a value of 60 closes the message on the 60th frame, and
    // 1 or less on the first.
    if (--CardMessageTimer > 0) return;
    // One of the two is cleared, not both: after an error the status survives, and if it is
    // negative, play can still open its own message for it.
    if (CardErrorShown) CardErrorShown = 0;
    else CardStatus = 0;
    CardErrorLevel = 0;
    CardMessageClose(titleCard);
}

// States 25, 26, 31 and 32: the card error taken at the pause, closed by the
// player (which switches saving off) or once the slot is fine again.
void CardCheckAtPauseState(bool titleCard) {
    CardMessageFrame(titleCard);
    if (CardCloseButtonsPressed()) {
        CardMessageClose(titleCard);
        CardErrorClear();
        // A negative slot makes SaveSlotInUse false from here on, so the later card checks close
        // at once instead of asking about the slot again.
        SaveSlot = -2;
        return;
    }
    if (!SaveSlotInUse()) {
        CardErrorClear();
        CardMessageClose(titleCard);
        return;
    }
    CardSlotStatus status{};
    // The slot is still not usable, so the error is raised again on each such frame. Level 5 lies
    // above the threshold of 4 from which play and the wait state treat an error as pending.
    if (CardSlotStatusGet(&status, SaveSlot) != 0 || status.error || status.pending) {
        CardErrorShown = 1;
        CardErrorLevel = 5;
        // The title card has no error state of its own: its message stays.
        if (!titleCard) CardErrorMessageOpen();
        return;
    }
    // A reset that does not report done leaves the message open, and the whole check is repeated
    // next frame.
    if (CardSlotReset(SaveSlot) == kCardSlotResetDone) {
        CardErrorClear();
        CardMessageClose(titleCard);
    }
}

void CardErrorState() {
    CardMessageFrame(false);
    if (!SaveSlotInUse()) {
        CardErrorClear();
        CardMessageFinish();
        return;
    }
    // SaveSlotFine stands first in the test, so the slot is checked and, if good, reset on each
    // frame, even while the shown error keeps this branch closed.
    if (SaveSlotFine() && !CardErrorShown) {
        // Below level 4 the message just closes. From 4 up a save is started and the wait state
        // follows its outcome; the level is zeroed first, because the wait state would otherwise
        // take it for a new error.
        if (CardErrorLevel < 4) {
            CardMessageFinish();
        } else {
            CardErrorLevel = 0;
            if (StageHooks.cardSave) StageHooks.cardSave(0);
            else SaveRecordUpdate();
            StageState = kStageCardWait;
        }
        return;
    }
    // The buttons count only while an error is shown. Closing it this way also gives up the slot,
    // as at the pause.
    if (CardErrorShown && CardCloseButtonsPressed()) {
        CardMessageFinish();
        CardErrorClear();
        SaveSlot = -2;
    }
}

void CardWaitState() {
    CardMessageFrame(false);
    if (CardErrorShown || CardErrorLevel >= 4) {
        CardErrorMessageOpen();
        return;
    }
    // The sign of the byte decides: 0xFF reads as -1 and opens the status message, 0 closes the
    // wait, and a positive value keeps waiting.
    const auto status = static_cast<std::int8_t>(CardStatus);
    if (status < 0) CardStatusMessageOpen();
    else if (status == 0) CardMessageFinish();
}

void CardCheckState() {
    CardMessageFrame(false);
    if (!SaveSlotInUse() || SaveSlotFine()) {
        CardErrorClear();
        CardMessageFinish();
    }
}

void PauseSoundAndVibration() {
    SoundPauseAll();
    VibrationStopAll();
}

void EnterState() {
    if (g_enterFrames == 0) {
        // Two-player play of the stages below 60 is not counted. Stage 70 uses row 61 for
        // character 5 and row 60 for the rest; other stages from 60 up have no counter here.
        if (StageNumber < 60 && !TwoPlayerMode) PlayCountRaise(StageNumber, MissionNumber);
        else if (StageNumber == 70) PlayCountRaise(Player1Character == 5 ? 61 : 60, MissionNumber);
        // Stays 0 through loading and the fade-in; the kStagePrePlay case sets it to 1 when the
        // fade arrives.
        PadInputLive = 0;
        // These plays skip the title card. They leave before StageModuleLoad because the reload
        // state loads the module itself.
        if (DemoMode || (TwoPlayerMode && TwoPlayerKind != 1)) {
            StageState = kStageReload;
            return;
        }
        StageModuleLoad();
    }
    if (StageIntroPanel) {
        StageIntroPanelStep();
        // The count goes up before the test, so the panel is stepped on 11 frames. While the count
        // is above 0 the one-time work is not repeated, and going back to 0 readies it for the
        // next stage.
        if (++g_enterFrames > 10) {
            g_enterFrames = 0;
            StageState = kStageStart;
        }
        return;
    }
    g_enterFrames = 0;
    // A zero result means there is no title card to run, and the stage starts directly.
    if (StageNameDisplayExecutor()) {
        FadeColour = kFadeOpaqueBlack;
        if (StageNumber == 90) PetStagePrevious = -1;
        StageState = kStageTitleCard;
    } else {
        StageState = kStageStart;
    }
}

void TitleCardState() {
    if (StageNumber == 90 && CardErrorShown) {
        CardPauseMessageOpen();
        StageState = StageState == kStageCardCheckAtPause ? kStageTitleCardCheck : kStageTitleCardCheckSlot;
        PauseSoundAndVibration();
        PausedBy = 3;
    } else {
        PadsUpdateLight();
        TaskRunAll();
        FrameDisplay();
        if (EndReason == kEndTitleCardDone) {
            // Taken after FrameDisplay, so it holds the title card's last frame, which the
            // kStageStart case draws again while the stage loads.
            QXVScreenCapture();
            EndReason = kEndNone;
            StageState = kStageStart;
        }
    }
    LoadingTipsVisible = 0;
}

// What ends play this frame, by EndReason; false when play goes on.
bool PlayEnded() {
    switch (EndReason) {
    case kEndGameOver:
        StageState = kStageGameOverOut;
        break;
    case kEndCleared:
        StageClearNext();
        // StageRepeat is read after StageClearNext has run. The story moves on only for a stage
        // that is not repeated, lies outside 35 to 38 and is played with StoryKind set.
        if (!StageRepeat && !(StageNumber >= 35 && StageNumber <= 38) && StoryKind) {
            ++StoryStep;
            StoryAdvance = 1;
        }
        break;
    case kEndMissed:
        // The order of the tests matters: having no lives left comes before the chain rule. On
        // stage 37 in mission 3, a miss with 2 lives goes to stage 36, and with 0 lives to game
        // over.
        if (PlayerLivesGone(0)) {
            NextStage = 0;
            StageState = kStageGameOverOut;
        } else if (IsChainRestartStage(StageNumber) && MissionNumber == 3) {
            NextStage = 36;
            StageChain = 0;
            StageRepeat = 0;
            StageState = kStageNextOut;
        } else {
            // Stage 63 loses its background colour for the retry fade; the kStageContinue case
            // puts the saved one back.
            if (StageNumber == 63) {
                SavedBackgroundColour = qzFog.colour;
                FogColourSet(0);
            }
            StageState = kStageRetryOut;
        }
        break;
    case kEndNextStage:
        StageState = kStageNextOut;
        break;
    case kEndAdvance:
        // Stage 34 leads into 36 with the chain flag up, which lets NextStageState carry over
        // time, rings and score. Other stages are reloaded in place.
        if (StageNumber == 34) {
            NextStage = 36;
            StageChain = 1;
            StageState = kStageNextOut;
        } else {
            StageState = kStageReloadOut;
        }
        break;
    case kEndRestartPoint:
        StageState = kStageRestartPointOut;
        break;
    case kEndRestartStage:
        StageRestartOrChainStart();
        SeStopAll();
        break;
    default:
        return false;
    }
    // Reached for each handled reason after the next state has been chosen; the default case
    // returns earlier, so ordinary frames of play skip this reset.
    StageEndReset();
    return true;
}

void PauseOpen(int by) {
    SePlay(0x8002);
    // Saved before FogColourSet(0) below blacks it out; in the other order the stage's colour
    // would be lost.
    SavedBackgroundColour = qzFog.colour;
    StageMenuSwitchSaved = StageMenuSwitch;
    StageMenuSwitch = 0;
    StageState = kStagePause;
    PauseCursor = 0;
    FogColourSet(0);
    PauseMenuLevel = 1;
    QuitBoxOpen = 0;
    RestartBoxOpen = 0;
    PauseSoundAndVibration();
    PausedBy = static_cast<std::uint8_t>(by);
    // Player 2's lives count only when a second player takes part, so an unused slot cannot
    // shorten the menu.
    const bool someoneOut =
        PlayerLivesGone(0) || ((TwoPlayerMode || SecondPlayer) && PlayerLivesGone(1));
    PauseItemCount = (StageNumber == 90 || someoneOut) ? 5 : 6;
    PauseHintTimer = (PadSource[0] && (PadSource[0]->held & 0xF0)) ? 1 : 0;
}

void CardMessagesDuringPlay() {
    // With an error pending, a zero status pauses play with its sound and vibration, while a
    // nonzero one opens the error message. Without an error a negative status opens the status
    // message, and zero or a positive one lets play go on.
    const bool errorPending = CardErrorShown || CardErrorLevel >= 4;
    if (CardStatus == 0 && errorPending) {
        SePlay(0x8002);
        PauseCursor = 0;
        PauseSoundAndVibration();
        // 1 and 2 stand for the players, so 3 marks a pause that neither of them asked for; an
        // earlier value is kept.
        if (!PausedBy) PausedBy = 3;
        CardPauseMessageOpen();
    } else if (CardStatus != 0 && errorPending) {
        CardErrorMessageOpen();
    } else if (static_cast<std::int8_t>(CardStatus) < 0) {
        CardStatusMessageOpen();
    }
}

void PlayState() {
    if (StageNumber != 90) {
        LoadingMode = 1;
        LoadingOverlayActive = 0;
        LoadingPresentCount = 0;
    }
    // The loading icon is off just for the length of GameFrame and back on afterwards, so code
    // outside play finds it enabled.
    LoadingIconVisible = 0;
    const int pause = GameFrame();
    ++PlayFrameCount;
    LoadingIconVisible = 1;
    LoadingOverlayActive = 0;
    LoadingPresentCount = 0;

    // An end of play wins over a pause pressed in the same frame, and card messages are looked at
    // only when neither happened.
    if (PlayEnded()) return;
    if (pause == kFramePausedBy1 || pause == kFramePausedBy2) {
        PauseOpen(pause);
        return;
    }
    if (!DemoMode) CardMessagesDuringPlay();
}

int NextStageState() {
    // Read before StageChain is set to 1 below, since it decides whether the restart values are
    // saved or cleared.
    const bool chainRunning = StageChain;
    // Done while StageNumber still names the old stage, and before the next state loads another
    // module.
    StageModuleUnload();
    PrevStage = StageNumber;
    StageNumber = NextStage;
    // Going from 36 to 37 with the chain up stores the time, rings and score reached so far as the
    // restart values. Arriving at 36 with the chain down starts them from zero. Both skip the
    // entry state, and with it the title card and the play counter.
    if (SecondaryChain != 1 && IsFinalBaseStage(StageNumber)) {
        if (chainRunning) {
            RestartTimeSave();
            RingsAtRestart = PlayerRings[0];
            RestartScore = Score;
        } else {
            RestartTimeClear();
            RingsAtRestart = 0;
            RestartScore = 0;
        }
        StageChain = 1;
        StageState = kStageReload;
        return kStageOverGoOn;
    }
    StageState = kStageEnter;
    return kStageOverGoOn;
}

void PetGardenState() {
    LoadingMode = 0;
    LoadingCaptureRequest = 1;
    // GameDisplayPaused runs no task levels, so a card write in progress has to be stepped by hand
    // here to get on.
    if (CardWriteTask && CardWriteTask->exec) CardWriteTask->exec(CardWriteTask);
    if (StageHooks.petFrame) StageHooks.petFrame();
    if (StageHooks.gardenFrame) StageHooks.gardenFrame();
    GameDisplayPaused();
    // The capture comes after drawing so that it holds this frame, and the request is cleared so
    // that it happens once.
    if (StageCaptureRequest) {
        QXVScreenCapture();
        StageCaptureRequest = 0;
    }
    LoadingMode = 1;
    if (EndReason != kEndCleared) return;
    StageClearNext();
    StageCaptureRequest = 1;
    StageStopForEnd();
    FadeColour = kFadeOpaqueBlack;
    // Written after StageClearNext and StageStopForEnd, so leaving for the menu stands whatever
    // state those may have set.
    StageState = kStageLeaveToMenu;
    if (!StageRepeat && !(StageNumber >= 35 && StageNumber <= 38) && StoryKind) {
        ++StoryStep;
        StoryAdvance = 1;
    }
}

void MenuMusicStart() {
    MusicOpen("advsng_1.adx", 1);
    MusicPlay(1);
}
// The help screens' menu music plays on the second stream; closing the screen
// ends it. The stage's own track stays paused with the pause and comes back
// when play resumes, so there is nothing else to put back here.
void MenuMusicEnd() { MusicDestroy(1); }

} // namespace

// Turns a restart of stages 34, 35, 37 and 38 into a move to 36 with the chain down, whatever the
// mission, while PlayEnded does so after a miss in mission 3 alone. It only chooses the state; the
// fade and the restart itself happen there.
void StageRestartOrChainStart() {
    if (IsChainRestartStage(StageNumber)) {
        NextStage = 36;
        StageChain = 0;
        StageRepeat = 0;
        StageState = kStageNextOut;
    } else {
        StageState = kStageRestart;
    }
}

// A state written by a case is acted on at the next call, not in the same one. Cases that break
// return kStageContinueRunning; only the next-stage and leave cases return something else.
int StageGameMachine() {
    switch (StageState) {
    case kStageEnter:
        EnterState();
        break;
    case kStageTitleCard:
        TitleCardState();
        break;
    case kStageStart:
        StageStart();
        StageRunStart();
        FadeColour = kFadeOpaqueBlack;
        PadsUpdateLight();
        TaskRunAll();
        QXVScreenCaptureDraw(255);
        // The stage and its tasks' first run loaded over the title card's
        // last frame; those loads are over, so their loading notice closes
        // before the stage fades in.
        LoadingOverlayActive = 0;
        LoadingPresentCount = 0;
        LoadingIconVisible = 1;
        if (StageIntroPanel) {
            EfMsgPanelFree(StageIntroPanel);
            // The null matters as much as the free: EnterState tests this pointer, and a stale one
            // would be stepped at the next entry.
            StageIntroPanel = nullptr;
        }
        StageState = kStagePrePlay;
        break;
    case kStageReload:
        PadInputLive = 0;
        FadeColour = kFadeOpaqueBlack;
        // EnterState comes here before its own load, and NextStageState has just unloaded the old
        // module, so this path has to load one before StageStart.
        StageModuleLoad();
        StageStart();
        StageRunStart();
        LoadingTipsVisible = 0;
        StageState = kStagePrePlay;
        break;
    case kStageContinue:
        PadInputLive = 0;
        FadeColour = kFadeOpaqueBlack;
        // A retry keeps the loaded module and does not call StageStart again; only the run is set
        // up anew.
        StageRunStart();
        // The saved colour comes from PlayEnded after a miss or from PauseOpen, both of which
        // black out the background after saving it.
        if (StageNumber == 63) FogColourSet(SavedBackgroundColour);
        StageState = kStagePrePlay;
        break;
    case kStagePrePlay: {
        LoadingTipsVisible = 0;
        // The mini event raises the started flag itself once it has begun:
        // one whose files are missing never begins, and a flag raised here
        // for it would refuse the pause for the rest of the stage.
        if (MiniEventCheck()) MiniEventStart();
        const int arrived = ScreenFadeIn();
        // The stage already runs under the fade-in, but the pause result is dropped, so a pause
        // press has no effect until play begins.
        GameFrame();
        if (arrived) {
            LandDrawEnabled = 1;
            // PauseCheck refuses a pause while either of these flags is set, so they must be down
            // before play starts.
            StageOver = 0;
            StageEnded = 0;
            PadInputLive = 1;
            FadeColour = 0;
            StageState = kStagePlay;
        }
        break;
    }
    case kStageClearOut:
        if (FadeWhilePlaying(FadeForNext)) {
            StageStopForEnd();
            EndReason = kEndNone;
            StageState = kStageNextStage;
        }
        break;
    case kStageRetryOut:
        if (FadeWhilePlaying(FadeToBlack)) {
            // Retries after a miss and full restarts raise this count; a return to the restart
            // point does not.
            ++RetryCount;
            StageRestartPrepare();
            FadeColour = kFadeOpaqueBlack;
            StageState = kStageContinue;
        }
        break;
    case kStageOutToMenu:
        if (FadeWhilePlaying(FadeToBlack)) {
            StageStopForEnd();
            EndReason = kEndNone;
            StageState = kStageLeave;
        }
        break;
    case kStageNextOut:
        if (FadeWhilePlaying(FadeForNext)) StageNextOrRestart();
        break;
    case kStageRestartPointOut:
        LoadingMode = 1;
        if (FadeWhileShowing(FadeToBlack)) {
            StageRestartPrepare();
            StageState = kStageContinue;
        }
        break;
    case kStageRestart:
        if (FadeWhileShowing(FadeToBlack)) {
            // These two stages start again with a fixed background colour instead of a saved one.
            if (StageNumber == 16 || StageNumber == 41) FogColourSet(0x32AA32);
            ++RetryCount;
            if (PlayerEntities[0]) PlayerEntities[0]->flags |= kPlayerNoControl;
            StageRestartPrepare();
            GravityReset();
            StageResetsAfterMiss();
            // A full restart does its own set-up and goes straight to the fade-in, without passing
            // through kStageContinue.
            StageRunStart();
            FadeColour = kFadeOpaqueBlack;
            StageState = kStagePrePlay;
        }
        break;
    case kStageGameOverOut:
        if (FadeWhilePlaying(FadeToBlack)) {
            StageStopForEnd();
            EndReason = kEndNone;
            if (DemoMode == 2) {
                char path[32];
                // Stage 5 gives "gd_PC/demo05_2p.bin", 19 characters and the terminator, well
                // within the 32 bytes.
                std::snprintf(path, sizeof path, "gd_PC/demo%02d_2p.bin", StageNumber);
                DemoRecordWrite(path);
            }
            StageState = kStageLeaveToMenu;
        }
        break;
    case kStageReloadOut:
        if (FadeWhilePlaying(FadeToWhite)) StageReloadInPlace();
        break;
    case kStagePlay:
        PlayState();
        break;
    case kStagePause:
        PauseStateStep();
        break;
    case kStageCardCheck:
        CardCheckState();
        break;
    case kStageNextStage:
        return NextStageState();
    case kStageLeave:
    case kStageLeaveToMenu:
        StageModuleUnload();
        // Leaves the machine at the entry state, so the next stage game begins there.
        StageState = kStageEnter;
        return kStageBackToMenu;
    case kStageCardStatusShown:
        CardStatusShownState(false);
        break;
    case kStageCardWait:
        CardWaitState();
        break;
    case kStageCardError:
        CardErrorState();
        break;
    case kStageCardCheckAtPause:
    case kStageCardCheckAtPauseSlot:
        CardCheckAtPauseState(false);
        break;
    case kStagePetGarden:
        PetGardenState();
        break;
    case kStageTitleCardStatusShown:
        CardStatusShownState(true);
        break;
    case kStageTitleCardCheck:
    case kStageTitleCardCheckSlot:
        CardCheckAtPauseState(true);
        break;
    case kStageSettingsOpen:
        SettingsWindowOpen();
        StageState = kStageSettingsRun;
        break;
    case kStageSettingsRun:
        // With no step hook registered the step returns 1, so the window closes on the next frame.
        // The frame that ends it is still drawn.
        if (SettingsWindowStep()) StageState = kStageSettingsClose;
        SettingsWindowDraw();
        break;
    case kStageSettingsClose:
        SettingsWindowClose();
        StageState = kStagePause;
        break;
    case kStageLeaderboard: {
        HelpScreenActive = 1;
        QXVLB* board = QXVLB_GetInstance();
        // The board is drawn once more on the frame it finishes, after the state has already gone
        // back to the pause.
        if (board->ScreenUpdate()) {
            HelpScreenActive = 0;
            MenuMusicEnd();
            StageState = kStagePause;
        }
        board->ScreenDraw();
        break;
    }
    case kStageCreditsOpen:
        CreditsScreenCreate();
        MenuMusicStart();
        StageState = kStageCreditsRun;
        break;
    case kStageCreditsRun:
        // Stepping and drawing stay in this state; the screen is freed one frame later, so the
        // last draw still has its data.
        if (CreditsScreenStep()) StageState = kStageCreditsClose;
        CreditsScreenDraw();
        break;
    case kStageCreditsClose:
        CreditsScreenFree();
        MenuMusicEnd();
        StageState = kStagePause;
        break;
    case kStageControlsOpen:
        ControlsScreenLoad(TextLanguage);
        screenEffectWork.active = 1;
        StageState = kStageControlsRun;
        break;
    case kStageControlsRun:
        // No stage frame runs in the help screens, so the pads have to be read here for the screen
        // to see any input.
        PadsUpdateLight();
        ControlsScreenUpdate();
        if (ControlsScreenDone()) StageState = kStageControlsClose;
        break;
    case kStageControlsClose:
        ControlsScreenFree();
        HelpScreensRelease();
        StageState = kStagePause;
        break;
    case kStageHowToPlayOpen:
        HowToPlayScreenCreate();
        StageState = kStageHowToPlayRun;
        break;
    case kStageHowToPlayRun:
        PadsUpdateLight();
        HowToPlayScreenUpdate();
        if (HowToPlayScreenDone()) StageState = kStageHowToPlayClose;
        break;
    case kStageHowToPlayClose:
        HowToPlayScreenFree();
        HelpScreensRelease();
        StageState = kStagePause;
        break;
    // These states do nothing and never leave by themselves; play stays here until other code
    // writes StageState.
    case kStageIdle48:
    case kStageIdle49:
    case kStageIdle50:
        break;
    default:
        // An unknown state is treated as the end of the stage: the next call unloads the module
        // and goes on to NextStage.
        StageState = kStageNextStage;
        break;
    }
    return kStageContinueRunning;
}
