// The karate main task's states of play: the fighters and HUD of a bout, the
// bout banner, the fight to its end, the result with the record update and
// the jingle, the next bout, the champion and the emblem, and the exit.
#include "src/petworld/stg_karate/al_karate.h"
#include "src/petworld/stg_karate/al_karate_flow.h"

#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "port/sound/sound_system.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/frontend/emblem_get.h"
#include "src/petworld/stage/pet_stage_table.h"
#include "src/save/save_record.h"

namespace {

constexpr int kSeEndBell = 4, kSeNext = 0x1032;
constexpr int kBellVolume = 127;
constexpr int kChampionAchievement = 14;
constexpr int kBouts = 5;
constexpr int kGardenKind = 1;

// The yaws are a quarter turn either way in 16-bit angles, 0x4000 of 0x10000, so the two sides
// start in opposite directions.
constexpr qzVector kStart[2] = {{-5.0f, kKarateFloorY, 19.0f}, {5.0f, kKarateFloorY, 19.0f}};
constexpr int kStartYaw[2] = {0x4000, -0x4000};
constexpr qzVector kResultAt[2] = {{-7.0f, kKarateFloorY, 19.0f}, {7.0f, kKarateFloorY, 19.0f}};

enum : int { kLabelWin = 0, kLabelLose = 1, kLabelDraw = 2 };

// The music or jingle still plays (neither ended, 5, nor stopped, 0).
bool MusicPlaying() {
    const int status = BgmGetStatus();
    // A negative status also counts as not playing, so waits on the music can't hang on it.
    return status != 5 && status != 0 && status > 0;
}

void FightMusic() {
    if (AdxWork) AdxWork->targetVolume = SoundMono == 1 ? -55 : 0;
    BgmSetName("c_btl_gm.adx");
    BgmPlay();
}

// The bars get pointers into the fighter's own work, so they follow its health without copying.
// They hold just as long as the fighter exists, and Next clears them when it deletes the fighters.
void Bars(KarateMainWork& w, int side) {
    KarateFighterWork* f = KarateFighterOf(w.fighter[side]);
    w.health[side] = f ? &f->health : nullptr;
    w.spirit[side] = f ? &f->spirit : nullptr;
}

// Step 0 creates the fighters and starts a count of 470. The HUD and music come 170 frames later,
// and the banner state follows when the count is 0 and nothing is busy.
void FightSetUp(Task* task, KarateMainWork& w) {
    std::uint16_t& timer = KarateTimerOf(task);
    if (KarateStepOf(task) == 0) {
        timer = 470;
        w.fighter[0] = KarateVobiCreate(w.record[0], &kStart[0], kStartYaw[0], 0, 1);
        if (w.twoPlayer) {
            w.fighter[1] = KarateVobiCreate(w.record[1], &kStart[1], kStartYaw[1], 1, 1);
        } else {
            const int row = KarateLadderRow(w.course, w.bout);
            w.fighter[1] = row >= 0 ? KarateVobiCreate(&KarateOpponents[row], &kStart[1], kStartYaw[1], 1, 0) : nullptr;
        }
        // The pointers must be set before the HUD is built, since the health and spirit bars are
        // handed them at creation.
        Bars(w, 0);
        Bars(w, 1);
        w.winner = kKarateWinnerNone;
        KarateStepOf(task) = 1;
        return;
    }
    // The equality holds on a single frame, as the count passes 300 once, so the HUD isn't created
    // twice.
    if (timer > 0 && --timer == 300) {
        KarateFighterBannerCreate(task);
        for (int side = 0; side < 2; ++side) {
            // The plate shows the name of the fighter's creature.
            const KarateFighterWork* f = KarateFighterOf(w.fighter[side]);
            KarateNamePlateCreate(task, f ? f->body : nullptr, side);
        }
        if (!w.twoPlayer) KarateBoutMarksCreate(task);
        for (int side = 0; side < 2; ++side) {
            KarateHealthBarCreate(task, side, w.health[side]);
            KarateSpiritBarCreate(task, side, w.spirit[side]);
        }
        w.secondsLeft = kKarateFightSeconds;
        w.fightClock = KarateFightClockCreate(task);
        KarateClockDisplayCreate(task);
        FightMusic();
    }
    if (timer == 0 && !KarateBusy(w)) KarateGo(task, kKarateBoutBanner);
}

// The judge takes up its start pose when it sees this state, and gives the signal once the fight
// state follows.
void BoutBanner(Task* task, KarateMainWork& w) {
    if (KarateStepOf(task) == 0) {
        KarateBoutBannerCreate(task, w.bout);
        KarateStepOf(task) = 1;
        return;
    }
    if (KarateBusy(w)) return;
    w.decision = kKarateDecideFightStart;
    KarateGo(task, kKarateFight);
}

void EndOfFight(Task* task, KarateMainWork& w, int phase) {
    // Stored first because KarateWinner on the next line chooses between knock-out and health by
    // this phase.
    w.fightPhase = static_cast<std::uint8_t>(phase);
    w.winner = static_cast<std::int8_t>(KarateWinner());
    // A ladder win turns the bout index into the number of wins: winning bout 4 makes it 5, which
    // Result takes as the end of the course. A loss or draw leaves it alone.
    if (!w.twoPlayer && w.winner == 0 && w.bout < kBouts) ++w.bout;
    KarateEndSignCreate(task, phase == kKaratePhaseKnockOut ? 29 : 31);
    // At time-up the bell rings here and again when the count of 8 ends in Fight; after a
    // knock-out it rings just that second time.
    if (phase == kKaratePhaseTimeUp) {
        SePlay(kSeEndBell, task);
        SeSetVolumeOwned(task, kSeEndBell, kBellVolume);
    }
    BgmStop();
    KarateTimerOf(task) = 8;
    KarateStepOf(task) = 2;
}

// Step 0 starts the fight, step 1 waits for a knock-out or time-up event, and step 2, entered
// through EndOfFight, rings the bell and waits for the end sign to finish.
void Fight(Task* task, KarateMainWork& w) {
    std::uint8_t& step = KarateStepOf(task);
    if (step == 0) {
        KarateFightSignCreate(task);
        w.fightPhase = kKaratePhaseFighting;
        step = 1;
        return;
    }
    if (step == 1) {
        // The event is cleared after every step of the main task, so it is seen here for one
        // frame; EndOfFight moves the step on, which keeps the bout from being counted twice.
        if (w.event == kKarateEventKnockOut)
            EndOfFight(task, w, kKaratePhaseKnockOut);
        else if (w.event == kKarateEventTimeUp)
            EndOfFight(task, w, kKaratePhaseTimeUp);
        return;
    }
    std::uint16_t& timer = KarateTimerOf(task);
    if (timer > 0 && --timer == 0) {
        SePlay(kSeEndBell, task);
        SeSetVolumeOwned(task, kSeEndBell, kBellVolume);
    }
    if (timer == 0 && !KarateBusy(w)) {
        w.decision = kKarateDecideFightOver;
        KarateGo(task, kKarateResult);
    }
}

void UpdateRecords(const KarateMainWork& w) {
    if (w.twoPlayer) {
        for (int side = 0; side < 2; ++side)
            KarateRecordTwoPlayers(w.record[side], side, w.winner);
    } else {
        // The opponent is a table row without a record, so side 0 alone is updated. The bout
        // passed here already includes a win just gained.
        KarateRecordOnePlayer(w.record[0], w.winner, w.course, w.bout, w.levelAtSelection);
    }
}

void LabelsAndJingle(Task* task, const KarateMainWork& w) {
    // The draw jingle is the default, and a two-player bout keeps it whoever wins; a one-player
    // bout replaces it by the outcome for side 0.
    const char* jingle = "c_btl_dr.adx";
    if (w.winner == kKarateDraw) {
        KarateResultLabelCreate(task, kLabelDraw, 320.0f, 200.0f, 1.0f);
    } else if (!w.twoPlayer) {
        jingle = w.winner == 0 ? "c_btl_wn.adx" : "c_btl_ls.adx";
        KarateResultLabelCreate(task, w.winner == 0 ? kLabelWin : kLabelLose, 160.0f, 150.0f, 1.0f);
        KarateResultLabelCreate(task, w.winner == 1 ? kLabelWin : kLabelLose, 480.0f, 150.0f, 0.9f);
    } else {
        KarateResultLabelCreate(task, w.winner == 0 ? kLabelWin : kLabelLose, 160.0f, 180.0f, 1.0f);
        KarateResultLabelCreate(task, w.winner == 1 ? kLabelWin : kLabelLose, 480.0f, 180.0f, 1.0f);
    }
    BgmPlayNow(jingle);
}

void Result(Task* task, KarateMainWork& w) {
    std::uint8_t& step = KarateStepOf(task);
    std::uint16_t& timer = KarateTimerOf(task);
    if (step == 0) {
        // Done in step 0, which runs once per bout, so the counters can't go up again while the
        // jingle plays.
        UpdateRecords(w);
        for (int side = 0; side < 2; ++side)
            KarateVobiResultPose(w.fighter[side], &kResultAt[side]);
        KarateCameraResultView(w.camera);
        LabelsAndJingle(task, w);
        timer = 10;
        step = 1;
        return;
    }
    if (step == 1) {
        // The music's status isn't read during these 10 frames, so a jingle that doesn't yet
        // report as playing won't end the wait at once. Step 2 then begins in the same frame.
        if (timer > 0) --timer;
        if (timer > 0) return;
        timer = 600;
        step = 2;
    }
    // Moves on when the jingle ends or after 600 frames, whichever comes first.
    if (timer > 0 && MusicPlaying()) {
        --timer;
        return;
    }
    std::uint16_t& flags = task->entity->flags;
    // Ends the ladder run: the flag sends Next back to the set-up. The front end needs no extra
    // flag, because Next checks its own as well.
    if (w.twoPlayer || w.winner != 0) {
        if (!(flags & kKarateFlagFrontEnd)) flags |= kKarateFlagToSetUp;
        SePlay(kSeNext, task);
        KarateGo(task, kKarateNext);
    } else if (w.bout >= kBouts) {
        w.decision = kKarateDecideResultsDone;
        KarateGo(task, kKarateChampion);
        // The last course gives its achievement and champion byte here, on every completion, while
        // the course emblem is left to the champion state.
        if (w.course == 3) {
            GameAchievementUnlock(kChampionAchievement, AchievementControllerWord());
            KarateChampionByte() = 1;
        }
    } else {
        // Without the set-up flag Next goes on to the fight set-up, and the raised bout picks the
        // next opponent.
        SePlay(kSeNext, task);
        KarateGo(task, kKarateNext);
    }
}

void Next(Task* task, KarateMainWork& w) {
    w.event = kKarateEventBusy;
    std::uint8_t& step = KarateStepOf(task);
    std::uint16_t& timer = KarateTimerOf(task);
    if (step == 0) {
        // Asked again each frame until the white fade reports done, so the fighters are removed
        // behind a covered screen.
        if (!ScreenFadeToColor(255, 255, 255, 255)) return;
        // This decision sends the judge from action 6 back to its reset, ready for the next bout.
        w.decision = kKarateDecideFadedOut;
        timer = 10;
        step = 1;
        return;
    }
    if (timer > 0) --timer;
    if (timer > 0) return;
    // The loop takes the pointers by reference, so the main work forgets the fighters as they are
    // marked for deletion.
    for (Task*& f : w.fighter) {
        if (f) TaskSetDeleted(f);
        f = nullptr;
    }
    // The first record stays for the ladder's next bout; the second is chosen again in the
    // creature select.
    w.record[1] = nullptr;
    for (int side = 0; side < 2; ++side)
        w.health[side] = w.spirit[side] = nullptr;
    FadeColour = 0;
    BgmStop();
    const bool toSetUp = (task->entity->flags & (kKarateFlagFrontEnd | kKarateFlagToSetUp)) != 0;
    KarateGo(task, toSetUp ? kKarateSetUp : kKarateFightSetUp);
}

// Plays the music for 204 frames, shows the banner until the music ends or 600 more frames pass,
// then awards the course emblem if it is new.
void Champion(Task* task, KarateMainWork& w) {
    w.event = kKarateEventBusy;
    std::uint8_t& step = KarateStepOf(task);
    std::uint16_t& timer = KarateTimerOf(task);
    switch (step) {
    case 0:
        timer = 204;
        BgmPlayNow("c_btl_ch.adx");
        w.decision = kKarateDecideResultsDone;
        step = 1;
        break;
    case 1:
        if (timer > 0) --timer;
        if (timer > 0) break;
        KarateChampionBannerCreate(task);
        timer = 600;
        step = 2;
        break;
    case 2: {
        if (timer > 0) --timer;
        if (MusicPlaying() && timer > 0) break;
        std::uint8_t& emblem = KarateEmblemByte(w.course);
        // A course won before has its emblem already, so the visit ends without the emblem screen.
        if (emblem != 0) {
            KarateGo(task, kKarateExit);
            break;
        }
        // Set before the reward check and the emblem screen start, so the save data already holds
        // the emblem when they run.
        emblem = 1;
        UnlockRewardsCheck();
        PauseBlock = 1;
        getEmblemExec();
        w.decision = kKarateDecideEmblem;
        step = 3;
        break;
    }
    default:
        // Pausing stays blocked while the emblem screen runs and is released just before leaving.
        PauseBlock = 1;
        if (EmblemGetRunning) break;
        PauseBlock = 0;
        KarateGo(task, kKarateExit);
        break;
    }
}

void Exit(Task* task, KarateMainWork& w) {
    PauseBlock = 0;
    if (task->entity->flags & kKarateFlagFrontEnd)
        EndReason = kEndCleared;
    else
        AL_ChangeStage(kGardenKind);
    // The leaving state has no handler, so the stage change or end reason is requested once.
    KarateGo(task, kKarateLeaving);
    w.event = kKarateEventBusy;
}

} // namespace

void KarateRunPlayStates(Task* task, KarateMainWork& w) {
    switch (KarateStateOf(task)) {
    case kKarateFightSetUp:
        FightSetUp(task, w);
        break;
    case kKarateBoutBanner:
        BoutBanner(task, w);
        break;
    case kKarateFight:
        Fight(task, w);
        break;
    case kKarateResult:
        Result(task, w);
        break;
    case kKarateNext:
        Next(task, w);
        break;
    case kKarateChampion:
        Champion(task, w);
        break;
    case kKarateExit:
        Exit(task, w);
        break;
    default:
        break;
    }
}
