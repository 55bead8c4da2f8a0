// The result tasks of a cleared stage: the score result, the time result, the
// short clear without a result and the two-player winner; each reckons its
// rank, records and saves the stage, and ends with the end-reason word that
// tells the stage machine what follows. Also the one-player count-down of a
// mission's time limit. Their pictures are drawn by the result layouts; the
// timelines live here.
#include "src/stage/results.h"

#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/loading_jobs.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/core/vibration.h"
#include "src/hud/hud.h"
#include "src/hud/score.h"
#include "src/hud/score_window.h"
#include "src/hud/stagename.h"
#include "src/player/player.h"
#include "src/save/card.h"
#include "src/save/save_record.h"
#include "src/stage/stage_setup.h"
#include "src/stage/story.h"
#include "src/stage/two_player.h"

#include <cstdio>

std::uint8_t ResultCutShort;

namespace {

constexpr int kTick = 0x801C;
constexpr int kRankSound = 0x801D;
constexpr int kCountSound = 0x8004;
constexpr int kChoiceSound = 0x8001;
constexpr int kMoveSound = 0x8000;
constexpr int kBonusStep = 40;
constexpr std::uint32_t kConfirm = 0x0C;

void FogBlack() { qzFog.colour &= 0xFF000000u; }

// The stage machine's states that run the stage while they fade it out. A
// result that began before play ended (a demo cut short by a press, a time
// limit that ran out) leaves the fade to them: stepping it toward its own
// level would hold their fade short of its end for good, the stage dimmed
// and running.
bool StageFadingOut() {
    switch (StageState) {
    case kStageClearOut:
    case kStageRetryOut:
    case kStageOutToMenu:
    case kStageNextOut:
    case kStageGameOverOut:
    case kStageReloadOut:
        return true;
    default:
        return false;
    }
}
bool FadedToBlack() { return !StageFadingOut() && ScreenFadeToColor(255, 0, 0, 0) != 0; }
void ResultFadeIn() {
    if (!StageFadingOut()) ScreenFadeIn();
}
bool ResultFadeTo(int level) { return !StageFadingOut() && ScreenFadeTo(level) != 0; }
void JingleClear() {
    MusicOpen("rndclear.adx", 1);
    MusicPlay(1);
}
void Buzz() { VibrationStart(0, 7, 0, 3); }
bool ConfirmPressed() { return ((GamePads[0].pressed | GamePads[1].pressed) & kConfirm) != 0; }

ResultWork* Work(Task* task) { return static_cast<ResultWork*>(task->work2); }

// Moves to `state` with its frame counter back at 0.
void Next(ResultWork* w, int state) {
    w->state = static_cast<std::uint8_t>(state);
    w->frames = -1;  // raised to 0 at the end of this frame
}

void CalcTotalScore(Task* task);
void CalcTotalTime(Task* task);

// The last states of the score and time results; leaving before them cuts
// the result short.
constexpr int kScoreLastState = 17;
constexpr int kTimeLastState = 9;

void ResultRelease(Task* task) {
    auto* w = Work(task);
    if (!w) return;
    if ((task->exec == CalcTotalScore && w->state < kScoreLastState) ||
        (task->exec == CalcTotalTime && w->state < kTimeLastState))
        ResultCutShort = 1;
    if (!w->pictures) return;
    ScoreWindowPictures(nullptr);
    TexlistRelease(w->pictures);
    w->pictures = nullptr;
}

// The result pictures, loaded in the current frame. A list that does not
// load leaves the screen without pictures rather than holding the clear in
// its first state for good.
void PicturesLoad(Task* task, void (*display)(Task*)) {
    ResultWork* w = Work(task);
    const int savedMode = LoadingMode;
    LoadingMode = 0;
    w->pictures = TexlistCreate("RESULT");
    LoadingMode = savedMode;
    if (!w->pictures) std::fprintf(stderr, "result: the RESULT pictures did not load; the result shows without them\n");
    ScoreWindowPictures(w->pictures);
    // The score windows are tasks of a later level, drawn after this one in
    // the same pass: what the result writes into them comes in the pass
    // after the sorted models.
    task->displayAfterSorted = display;
    task->destructor = ResultRelease;
}

// The first state of every result: black, then the pictures and the
// winner's pose.
void FadeOutAndPose(Task* task, void (*display)(Task*)) {
    ResultWork* w = Work(task);
    FogBlack();
    if (!FadedToBlack()) return;
    PicturesLoad(task, display);
    if (StageNumber != 70) ResultPoseStart(w->player);
    Next(w, 1);
}

void RingsPanel() {
    const std::uint32_t rings = PlayerRings[0] > 0 ? static_cast<std::uint32_t>(PlayerRings[0]) : 0;
    DisplayTotalRings(TotalRings >= rings ? TotalRings - rings : 0, TotalRings);
}

// States 0 to 2 of the score and time results: black and the pose, the fade
// in with the jingle after 180 frames, then the reckoning once the fade is
// half way back.
void Opening(Task* task, void (*reckon)(ResultWork*), void (*display)(Task*)) {
    ResultWork* w = Work(task);
    switch (w->state) {
    case 0: FadeOutAndPose(task, display); break;
    case 1:
        ResultFadeIn();
        if (w->frames >= 180) {
            JingleClear();
            Next(w, 2);
        }
        break;
    default:
        if (ResultFadeTo(128)) {
            reckon(w);
            Next(w, 3);
        }
        break;
    }
}

void ScoreReckon(ResultWork* w) {
    RankCompute(w);
    w->total = static_cast<std::int32_t>(Score);
    ScoreWindow(540, 100, 208, 96);
}

void TimeReckon(ResultWork* w) {
    if (StageNumber == 70) KartTimeRank(w);
    else TimeRank(w);
    ScoreWindow(540, 100, 184, 136);
    RingsPanel();
}

void RankVoicePlay(const ResultWork* w) {
    if (StageNumber == 70 || !PlayerWorks[0]) return;
    const int voice = RankVoice(PlayerWorks[0]->physicsKind, w->rank);
    if (voice >= 0) VoicePlay(2, voice);
}

void EndWhenSaved(ResultWork* w, int nextState) {
    FogBlack();
    if (CardStatus != 0) return;
    EndReason = kEndCleared;
    Next(w, nextState);
}

// A state of `frames` frames with the tick on its fifth.
bool TickState(ResultWork* w, int frames) {
    if (w->frames == 5) SePlay(kTick);
    return w->frames >= frames;
}

void CalcTotalScore(Task* task) {
    ResultWork* w = Work(task);
    switch (w->state) {
    case 0: case 1: case 2: Opening(task, ScoreReckon, ScoreResultDisplay); break;
    case 3:
        if (w->frames >= 30) {
            Next(w, 5);
            Buzz();
        }
        break;
    case 5: case 6: case 10:
        if (TickState(w, 20)) {
            Next(w, w->state == 10 ? 11 : w->state + 1);
            Buzz();
        }
        break;
    case 7:
        if (TickState(w, 20)) {
            SePlay(kTick);
            ScoreWindow(540, 100, 336, 248);
            RingsPanel();
            Next(w, 8);
        }
        break;
    case 8: if (w->frames >= 10) Next(w, 9); break;
    case 9:
        if (w->frames >= 30) {
            Next(w, 10);
            Buzz();
        }
        break;
    case 11: if (TickState(w, 20)) Next(w, 12); break;
    case 12:
        // From frame 20 the bonus counts into the total 40 a frame; a confirm
        // press from frame 10 on moves the whole rest at once.
        if (w->timeBonus > 0) {
            int move = 0;
            if (w->frames > 9 && ConfirmPressed()) move = w->timeBonus;
            else if (w->frames >= 20) move = w->timeBonus < kBonusStep ? w->timeBonus : kBonusStep;
            w->timeBonus -= move;
            w->total += move;
            // One counting sound, kept alive while the bonus moves.
            if (move) SePlayTimed(kCountSound, task, 0, 0, 2);
        }
        if (w->frames >= 20 && w->timeBonus == 0) {
            SeStopOwned(task, kCountSound);
            SePlay(kCountSound);  // once more, for its 120 frames
            StageResultRecord(w->total);
            SaveRecordUpdate();
            Next(w, 13);
        }
        break;
    case 13: if (w->frames >= 120) Next(w, 14); break;
    case 14:
        if (w->frames == 5) {
            SePlay(kRankSound);
            Buzz();
        }
        if (w->frames >= 30) Next(w, 15);
        break;
    case 15:
        if (w->frames == 34) RankVoicePlay(w);
        if (w->frames >= 230) Next(w, 16);
        break;
    case 16: EndWhenSaved(w, 17); break;
    default: break;
    }
    ++w->frames;
}

void CalcTotalTime(Task* task) {
    ResultWork* w = Work(task);
    switch (w->state) {
    case 0: case 1: case 2: Opening(task, TimeReckon, TimeResultDisplay); break;
    case 3: if (w->frames >= 30) Next(w, 5); break;
    case 5: if (TickState(w, 20)) Next(w, 6); break;
    case 6:
        if (w->frames == 5) SePlay(kRankSound);
        if (w->frames >= 30) Next(w, 7);
        break;
    case 7:
        if (w->frames == 34) RankVoicePlay(w);
        if (w->frames >= 230) {
            StageResultRecord(0);
            SaveRecordUpdate();
            Next(w, 8);
        }
        break;
    case 8: EndWhenSaved(w, 9); break;
    default: break;
    }
    ++w->frames;
}

void NotCalcTotalScore(Task* task) {
    ResultWork* w = Work(task);
    switch (w->state) {
    case 0:
        FogBlack();
        if (!FadedToBlack()) break;
        if (StageNumber != 70) ResultPoseStart(w->player);
        JingleClear();
        if (StoryKind >= 1 && StoryKind <= 3) SaveRecordUpdate();
        Next(w, 1);
        break;
    case 1:
        ResultFadeIn();
        if (BossTotalTask) return; // the count holds while the boss-attack total shows
        if (w->frames >= 360) Next(w, 16);
        break;
    case 16: EndWhenSaved(w, 17); break;
    default: break;
    }
    ++w->frames;
}

// The winner screen: the winner's picture (a draw has its own), and the
// continue question with the chosen answer lit while it is asked.
constexpr int kWinnerPictureDraw = 2;
constexpr int kQuestionPicture = 3;
constexpr int kAnswerPictures = 4; // "no", then "yes"

void WinnerDisplay(Task* task) {
    const ResultWork* w = Work(task);
    if (!w->pictures || w->state < 1) return;
    const int winner = w->player < 2 ? w->player : kWinnerPictureDraw;
    HudPictureDraw(w->pictures, winner, 192.0f, 96.0f, 256.0f, 128.0f, 0.9997f, 0xFFFFFFFFu);
    if (w->state != 2 && w->state != 4) return;
    HudPictureDraw(w->pictures, kQuestionPicture, 192.0f, 264.0f, 256.0f, 64.0f, 0.9997f, 0xFFFFFFFFu);
    for (int answer = 0; answer < 2; ++answer) {
        const std::uint32_t colour = answer == w->rank ? 0xFFFFD040u : 0xFF808080u;
        HudPictureDraw(w->pictures, kAnswerPictures + answer, answer ? 208.0f : 352.0f, 336.0f, 80.0f, 32.0f,
                       0.9997f, colour);
    }
}

void WinnerPicturesLoad(Task* task) {
    ResultWork* w = Work(task);
    w->pictures = TexlistCreate("GAME2PTEX");
    // After the sorted models, as the one-player results: in the first pass
    // the stage's scene, drawn later, covered the pictures.
    task->displayAfterSorted = WinnerDisplay;
    task->destructor = ResultRelease;
}

void WinnerAndContinue(Task* task) {
    ResultWork* w = Work(task);
    switch (w->state) {
    case 0:
        FogBlack();
        if (!FadedToBlack()) break;
        WinnerPicturesLoad(task);
        if (w->player < 2) ResultPoseStart(w->player);
        JingleClear();
        SaveRecordUpdate2P(1);
        Next(w, 1);
        break;
    case 1:
        ResultFadeIn();
        if (w->frames < 360) break;
        if (w->player >= 2) Next(w, 5);  // a draw
        else if (TwoPlayerMode == 2 || MatchWins[0] > 1 || MatchWins[1] > 1) Next(w, 2);
        else Next(w, 3);
        break;
    case 2:
        // The continue question keeps its answer in the rank byte (1 continue).
        if (ConfirmPressed()) {
            SePlay(kChoiceSound);
            Next(w, w->rank == 1 ? 4 : 3);
        } else if ((GamePads[0].pressed | GamePads[1].pressed) & (kPadLeft | kPadRight)) {
            w->rank = w->rank ? 0 : 1;  // the continue choice
            SePlay(kMoveSound);
        } else if (w->frames >= 600) {
            Next(w, 3);
        }
        break;
    // Each end gives its reason once and the task goes: the next battle of a
    // match reloads the stage in place, which keeps the tasks of this level,
    // and a reason given again there would end every battle before it began.
    case 3:
        EndReason = kEndCleared;
        TaskSetDeleted(task);
        return;
    case 4:
        if (w->frames >= 61) {
            MatchWins[0] = MatchWins[1] = 0;
            LastWinnerKind = 255;
            EndReason = kEndRestartStage;
            TaskSetDeleted(task);
            return;
        }
        break;
    case 5:
        if (w->frames >= 301) {
            EndReason = kEndRestartStage;
            TaskSetDeleted(task);
            return;
        }
        break;
    default: break;
    }
    ++w->frames;
}

bool NoResultStage(int stage) {
    return stage == 19 || stage == 20 || stage == 29 || stage == 33 || stage == 42 || (stage >= 60 && stage != 70);
}

} // namespace

void DispWinnerAndContinue(int player) {
    // The stage's music stops and its request machine holds until the next
    // stage or screen asks for music again: music still waiting to start
    // would otherwise start over the result.
    MusicStop(0);
    BgmPause();
    Task* task;
    if (TwoPlayerMode) {
        task = TaskCreate(0, WinnerAndContinue, "DispWinnerAndContinue");
    } else if (NoResultStage(StageNumber)) {
        task = TaskCreate(1, NotCalcTotalScore, "NotCalcTotalScore");
    } else if (StageNumber == 70 || MissionNumber == 1 || MissionNumber == 2) {
        task = TaskCreate(1, CalcTotalTime, "CalcTotalTime");
    } else {
        task = TaskCreate(1, CalcTotalScore, "CalcTotalScore");
    }
    if (!task) return;
    auto* w = static_cast<ResultWork*>(MemCallocTagged(1, sizeof(ResultWork), "result", __LINE__));
    if (!w) {
        TaskDelete(task);
        return;
    }
    w->player = static_cast<std::uint8_t>(player);
    task->work2 = w;
    task->destructor = ResultRelease;
    ResultCutShort = 0;
}

// --- Count-downs ---

namespace {

struct CountDownWork {
    std::int32_t limitMinutes;
    std::int32_t limitSeconds;
};

// The time left at the top centre: over a minute in a slowly pulsing colour,
// under a minute blinking every 16 frames, in the last 15 seconds every 8.
void CountDownForGameOverDisplay(Task* task) {
    const auto* w = static_cast<const CountDownWork*>(task->work2);
    int minutes = 0, seconds = 0, hundredths = 0;
    if (!CountDownLeft(w->limitMinutes, w->limitSeconds, &minutes, &seconds, &hundredths)) return;
    const int left = minutes * 60 + seconds;
    std::uint32_t colour = 0xFFFFFFFFu;
    if (left >= 60) {
        const std::uint32_t pulse = 0xC0u + ((StageFrameCounter >> 2) & 0x3Fu);
        colour = 0xFF000000u | pulse << 16 | pulse << 8 | pulse;
    } else if (StageFrameCounter & (left < 15 ? 8u : 16u)) {
        return;
    }
    const std::uint32_t parts[3] = {static_cast<std::uint32_t>(minutes), static_cast<std::uint32_t>(seconds),
                                    static_cast<std::uint32_t>(hundredths)};
    for (int i = 0; i < 3; ++i) {
        const NumberSprite n = {0x59, 0x80, 99, parts[i], 260.0f + 44.0f * static_cast<float>(i), 40.0f, 0.5f, colour};
        DrawNumberSprite(&n);
    }
}

bool ClockAtOrPast(int minutes, int seconds) {
    const int now = StageTime.minutes * 60 + StageTime.seconds;
    return now >= minutes * 60 + seconds;
}

void CountDownForGameOver(Task* task) {
    const auto* w = static_cast<const CountDownWork*>(task->work2);
    if (!ClockAtOrPast(w->limitMinutes, w->limitSeconds)) return;
    StageHold = 1;
    if (PlayerLives[0] > 0) {
        EndReason = kEndRestartStage;
        if (PlayerEntities[0]) PlayerEntities[0]->flags |= kPlayerNoControl;
        TreasureHuntState.endMark = 1;
    } else {
        EndReason = kEndMissed;
    }
    TaskSetDeleted(task);
}

} // namespace

Task* CountDownTimerForGameOver(int minutes, int seconds) {
    Task* task = TaskCreate(3, CountDownForGameOver, "CountDownTimerForGameOver");
    if (!task) return nullptr;
    auto* w = static_cast<CountDownWork*>(MemCallocTagged(1, sizeof(CountDownWork), "result", __LINE__));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    *w = {minutes, seconds};
    task->work2 = w;
    task->display = CountDownForGameOverDisplay;
    return task;
}

int CountDownLeft(int limitMinutes, int limitSeconds, int* minutes, int* seconds, int* hundredths) {
    const int limit = (limitMinutes * 60 + limitSeconds) * 60;
    const int now = (StageTime.minutes * 60 + StageTime.seconds) * 60 + StageTime.frames;
    const int left = limit - now;
    if (left <= 0) return 0;
    *minutes = left / 3600;
    *seconds = left / 60 % 60;
    *hundredths = left % 60 * 100 / 60;
    return 1;
}

void TimeLimitStart() {
    if (TwoPlayerMode) {
        if (TwoPlayerTimeLimitSwitch == 1 && StageNumber != 70 && StageNumber != 71)
            CountDownTimerForTimeLimit2P(TwoPlayerTimeLimitMinutes(TwoPlayerKind, StageNumber));
        return;
    }
    if (StageNumber == 70) return;
    int minutes = 0, seconds = 0;
    if (MissionTimeLimit(StageNumber, MissionNumber, &minutes, &seconds)) CountDownTimerForGameOver(minutes, seconds);
}
