// The race master's run step: the race states from the opening fanfare to the
// return to the entrance, the intro in time with the race music, and the
// results: win or loss, prizes, medals, progress, best times, course records,
// completion flags and the podium.
#include "src/petworld/stg_race/al_race_flow.h"

#include "port/console_pad.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/frontend/emblem_get.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/stage/pet_stage_table.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_race/al_race_course_calls.h"
#include "src/petworld/stg_race/al_race_vobi.h"
#include "src/petworld/stg_race/race_standings.h"
#include "src/save/save_record.h"
#include "src/world/move.h"

#include <cstring>

namespace {

// Runs a race from its intro to the change of stage, by a state number in the master's block.
// State 3 keeps the standings and clock until RaceOver, then EndRace fills the places list that
// the results and podium read. States 4 to 6 wait, fade to white and pay out in AL_RaceResults; 7
// to 9 fade back in and hold the podium; 10 waits for an emblem if one is due, and 11 leaves.
// Intro runs beside the states on the same entity counter, so it must be finished with it before
// the countdowns begin.
constexpr const char* kMusic[kRaceCategories] = {"vobi_r_b.adx", "vobi_r_j.adx", "vobi_r_c.adx",
                                                 "vobi_r_d.adx", "vobi_r_h.adx", "vobi_r_j.adx"};
// Frames per beat, by category. Intro keeps the value through a cast to one byte, so it must stay
// below 256.
constexpr int kBeats[kRaceCategories] = {62, 61, 59, 60, 57, 65};

constexpr qzVector kPodium[kRaceSlots] = {
    {-181.2f, -15.0f, -570.0f}, {-172.3f, -19.0f, -582.0f}, {-171.3f, -21.5f, -558.0f}, {-140.3f, -18.0f, -550.0f},
    {-138.3f, -18.0f, -560.0f}, {-137.3f, -18.0f, -570.0f}, {-138.3f, -18.0f, -580.0f}, {-140.3f, -18.0f, -590.0f},
};

// The completion flags in the story save record: all Beginner, all Jewel,
// Challenge, Dark and Hero.
std::uint8_t& CompletionFlag(int n) {
    return SaveRecordData[kSaveRecordRaceEmblems1 + n];
}
// Sets a completion flag once; 1 when it was newly set.
int Complete(int n) {
    if (CompletionFlag(n)) return 0;
    CompletionFlag(n) = 1;
    return 1;
}

// Checks `count` groups starting at `first`: (4, 6, 4) asks whether groups 4 to 9 have each
// reached course 4.
bool ProgressAtLeast(int first, int count, int least) {
    const RaceSaveState& s = AL_RaceWorkBlock().save;
    for (int g = first; g < first + count; ++g)
        if (s.progress[g] < least) return false;
    return true;
}

VobiRecord* RecordOf(Task* creature) {
    const VobiWork* w = AL_GetVobiWork(creature);
    return w ? w->record : nullptr;
}

RaceMasterBlock* BlockOf(Task* task) {
    return static_cast<RaceMasterBlock*>(task->work4);
}

// Turns the standings round, from a place per entry to a racer per place. An entry without a racer
// or with a place outside 1 to 8 is skipped. The counter of 200 is the wait that state 4 counts
// down.
void EndRace(RaceMasterBlock* b, EntityData* e) {
    for (const RaceStanding& f : AL_Race.entry)
        if (f.racer && f.place >= 1 && f.place <= kRaceSlots) AL_RaceGlobals.places[f.place - 1] = f.racer;
    AL_RaceCreateGoalSign();
    b->state = 4;
    e->counter = 200;
}

// A multi race waits until the entrants have finished; the others end as soon as slot 0 does,
// whoever is still running.
bool RaceOver() {
    if (AL_RaceWorkBlock().selection.category == kRaceMulti)
        return AL_Race.finishCount >= AL_RaceGlobals.entrantCount;
    return AL_Race.entry[0].finished != 0;
}

// The entity's action is the phase: 0 starts the music, 1 counts frames to the start sign, 2 is
// done.
void Intro(EntityData* e) {
    const int category = AL_RaceWorkBlock().selection.category;
    switch (e->action) {
    case 0: {
        const RaceMusic m = AL_RaceMusicOf(category);
        if (m.file) {
            e->command = static_cast<std::uint8_t>(m.beat);
            BgmSetName(m.file);
            BgmPlay();
        }
        e->action = 1;
        e->counter = 0;
        break;
    }
    case 1: {
        ++e->counter;
        const int beat = e->command;
        // The racers are introduced one beat apart, six frames ahead of the beat. With 62 frames a
        // beat, slot 0 comes at 6 * 62 - 6 = 366 and slot 7 at 13 * 62 - 6 = 800, before the start
        // sign at 977.
        for (int i = 0; i < kRaceSlots; ++i)
            if (e->counter == (6 + i) * beat - 6 && AL_Race.entry[i].racer)
                AL_RaceCreateIntroEffect(AL_Race.entry[i].racer);
        const int start = category >= 0 && category < kRaceCategories ? AL_RaceMusicOf(category).startFrame : 15 * beat;
        if (e->counter == start) {
            AL_RaceCreateStartSign();
            e->action = 2;
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

// `bars` counts beats, and the sign comes a quarter beat before the last of them ends. Challenge
// gives 15 * 59 - 59 / 4 = 885 - 14 = 871, as the division drops the remainder.
RaceMusic AL_RaceMusicOf(int category) {
    if (category < 0 || category >= kRaceCategories) return {nullptr, 0, 0};
    const int beat = kBeats[category];
    const int bars = category <= kRaceJewel ? 16 : 15;
    return {kMusic[category], beat, bars * beat - beat / 4};
}

qzVector AL_RacePodiumPosition(int place) {
    return place >= 1 && place <= kRaceSlots ? kPodium[place - 1] : qzVector{0.0f, 0.0f, 0.0f};
}

// Takes one state a call, except that 7 falls through into 8. Nothing here moves on from states 0,
// 1 or 2; that has to be set from outside, as AL_RaceSetState can.
void AL_RaceMasterExec(Task* task) {
    RaceMasterBlock* b = BlockOf(task);
    EntityData* e = task->entity;
    if (!b || !e) return;
    switch (b->state) {
    case 0:
        // The results only OR into this, so it has to start at 0 for each race.
        AL_RaceGlobals.emblemDue = 0;
        break;
    case 3:
        AL_RaceUpdateStandings();
        if (RaceOver()) EndRace(b, e);
        // EndRace may just have set state 4, so the test is made again and the clock does not
        // count the frame that ends the race.
        if (b->state < 4 && AL_Race.running) AL_RaceClockTick();
        break;
    case 4:
        if (e->counter == 0) {
            b->state = 5;
            PauseBlock = 1;
        } else {
            --e->counter;
        }
        break;
    case 5:
        // State 6 waits until the fade reports that it is done, so the creatures are moved to the
        // podium behind a white screen.
        if (ScreenFadeToColor(255, 255, 255, 255)) {
            PauseBlock = 0;
            b->state = 6;
            SeStopAll();
        }
        break;
    case 6:
        AL_RaceResults();
        // The hold that state 9 counts down.
        e->counter = 1000;
        b->state = 7;
        break;
    case 7:
        for (Task* t : AL_RaceGlobals.places) {
            VobiWork* w = AL_GetVobiWork(t);
            if (!w) continue;
            AL_UpdateIcon(t);
            // The results cleared all three flags while placing the creatures; colliding and the
            // course flag come back here, while the clamp stays off.
            w->flags = (w->flags & ~kRaceFlagClamp) | kRaceFlagCollide | kRaceFlagCourseA;
        }
        b->state = 8;
        [[fallthrough]];
    case 8:
        if (ScreenFadeToColor(0, 0, 0, 0)) b->state = 9;
        break;
    case 9: {
        if (e->counter > 0) --e->counter;
        const std::uint32_t pressed = PadSource[0] ? PadSource[0]->pressed : 0;
        // The hold ends by itself at 0, or on the button once the counter is below 300, which from
        // 1000 is the 701st call in this state. Without a pad nothing counts as pressed.
        if (e->counter == 0 || (e->counter < 300 && (pressed & 0x4))) {
            if (AL_RaceGlobals.emblemDue) {
                UnlockRewardsCheck();
                getEmblemExec();
                b->state = 10;
            } else {
                b->state = 11;
            }
        }
        break;
    }
    case 10:
        // Set on each call while the emblem display runs, and cleared on the call that finds it
        // over.
        PauseBlock = 1;
        if (!EmblemGetRunning) {
            PauseBlock = 0;
            b->state = 11;
        }
        break;
    case 11:
        SeStopAll();
        if (AdxWork) AdxWork->request = 3;
        VoiceStopAll();
        b->state = 12;
        // Packs the garden, makes the entrance the next pet stage and ends the
        // play (end reason 4) with the change sound.
        AL_ChangeStage(5);
        break;
    default:
        break;
    }
    // Runs whatever the state, so the music starts on the first call. Once its action is 2 it
    // leaves the counter alone, which the waits of states 4 and 9 rely on.
    Intro(e);
}

// The win must already be in the progress (AL_RaceProgressRaise), because the completion checks
// read it from there. Without a record no medal is given, but the completion flags are still set.
int AL_RaceAwardMedal(VobiRecord* record, int category, int group, int course) {
    int due = 0;
    // The medal byte holds just the latest medal, while the bits gather every one won.
    auto medal = [record](int byte, std::uint16_t bit) {
        if (!record) return;
        record->bytes[kVobiRaceMedal] = static_cast<std::uint8_t>(byte);
        vobi::Set<std::uint16_t>(record, kVobiRaceMedalBits,
                                 static_cast<std::uint16_t>(vobi::Get<std::uint16_t>(record, kVobiRaceMedalBits) | bit));
    };
    switch (category) {
    case kRaceBeginner:
    case kRaceJewel:
        // The Beginner medal needs all four groups at course 2 as well as a win on course 2 now.
        if (category == kRaceBeginner && ProgressAtLeast(0, 4, 2) && course == 2) medal(7, 0x2);
        // Each Jewel group has its own medal: group 4 gives medal 1 and bit 0x10, group 9 gives
        // medal 6 and bit 0x200.
        if (category == kRaceJewel && course == 4) medal(group - 3, static_cast<std::uint16_t>(1u << group));
        if (ProgressAtLeast(0, 4, 2)) due |= Complete(0);
        if (ProgressAtLeast(4, 6, 4)) due |= Complete(1);
        break;
    case kRaceChallenge:
        if (course == 11) medal(8, 0x1);
        // Challenge, Dark and Hero have one progress group each, 10, 11 and 12, complete at their
        // last courses 11, 3 and 3.
        if (ProgressAtLeast(10, 1, 11)) due |= Complete(2);
        break;
    case kRaceDark:
        if (course == 3) medal(9, 0x4);
        if (ProgressAtLeast(11, 1, 3)) due |= Complete(3);
        break;
    case kRaceHero:
        if (course == 3) medal(10, 0x8);
        if (ProgressAtLeast(12, 1, 3)) due |= Complete(4);
        break;
    default:
        break;
    }
    return due;
}

// Keeps two separate times: the player's own best, in three bytes per group of its record, and the
// course record, which any winner can take.
void AL_RaceRecordTimes(VobiRecord* player, Task* winner, int group, std::int32_t playerTime,
                        std::int32_t winnerTime) {
    if (group < 0 || group >= kRaceCourseRecords) return;
    if (player) {
        std::uint8_t* best = player->bytes + kVobiRaceBestTimes + 3 * group;
        const RaceTime stored = {best[0], best[1], best[2]};
        const RaceTime mine = AL_RaceTimeFromWord(playerTime);
        // A zero time means none has been set yet, so it is always replaced.
        if (AL_RaceTimeZero(stored) || AL_RaceTimeFrames(mine) < AL_RaceTimeFrames(stored)) {
            best[0] = mine.minutes;
            best[1] = mine.seconds;
            best[2] = mine.frames;
        }
    }
    RaceCourseRecord& r = AL_RaceWorkBlock().save.records[group];
    const RaceTime time = AL_RaceTimeFromWord(winnerTime);
    // An equal time does not take the record; the earlier holder keeps it.
    if (r.valid && !AL_RaceTimeZero(r.time) && AL_RaceTimeFrames(time) >= AL_RaceTimeFrames(r.time)) return;
    r.valid = 1;
    r.time = time;
    // Cleared first, so that a winner without a record does not leave the last holder's
    // description beside the new time.
    std::memset(r.holder, 0, sizeof r.holder);
    if (const VobiRecord* holder = RecordOf(winner)) AL_RecordToDesc(holder, r.holder);
}

void AL_RaceResults() {
    const RaceSelection s = AL_RaceWorkBlock().selection;
    const RaceCourse* course = AL_GetRaceCourse();
    Task* player = AL_Race.entry[0].racer;
    VobiRecord* record = RecordOf(player);
    // The player is tested too, since an empty first place would otherwise equal a missing player.
    const bool win = player && AL_RaceGlobals.places[0] == player;
    if (course && (s.category == kRaceBeginner || s.category == kRaceJewel)) {
        if (win) {
            // A prize of -1 means none and must be ruled out before the shift. Prize 10 is bit
            // 0x400, and a toy already owned is not presented again.
            if (course->prize >= 0 && record) {
                const std::uint32_t bits = vobi::Get<std::uint32_t>(record, kVobiRaceToyBits);
                const std::uint32_t bit = 1u << course->prize;
                if (!(bits & bit)) {
                    AL_RaceCreateToyPresenter(course->prize, 0);
                    vobi::Set<std::uint32_t>(record, kVobiRaceToyBits, bits | bit);
                }
            }
            AL_RaceCreateCongratulation();
            AL_RaceProgressRaise(s.course, s.group);
            // The progress is raised before this call, so the course just won counts towards
            // completion.
            AL_RaceGlobals.emblemDue |= AL_RaceAwardMedal(record, s.category, s.group, s.course);
        } else {
            AL_RaceCreateTryAgain();
        }
        // Times are recorded after a loss as well: the player may still have beaten its own best,
        // and the winner the course record.
        AL_RaceRecordTimes(record, AL_RaceGlobals.places[0], s.group, AL_Race.playerTime, AL_Race.winnerTime);
    } else if (course && s.category >= kRaceChallenge && s.category <= kRaceHero) {
        if (win) {
            if (course->prize >= 0) {
                // These prizes go to the garden as a whole rather than to the creature, so they
                // need no record.
                std::uint32_t& bits = AL_GetGardenBlock()->gardenToys;
                const std::uint32_t bit = 1u << course->prize;
                if (!(bits & bit)) {
                    AL_RaceCreateToyPresenter(course->prize, 1);
                    bits |= bit;
                }
            }
            AL_RaceCreateCongratulation();
            AL_RaceProgressRaise(s.course, s.group);
            AL_RaceGlobals.emblemDue |= AL_RaceAwardMedal(record, s.category, s.group, s.course);
        } else {
            AL_RaceCreateTryAgain();
        }
    }
    // Reached for each category: a multi race skips the prizes above but still gets its podium.
    for (int place = 1; place <= kRaceSlots; ++place) {
        Task* t = AL_RaceGlobals.places[place - 1];
        VobiWork* w = AL_GetVobiWork(t);
        if (!w) continue;
        // The first three places and the others take different behaviors and face opposite ways.
        AL_SetBehavior(t, place <= 3 ? AL_RacePodiumFront : AL_RacePodiumBack, -1);
        t->entity->rot.y = place <= 3 ? 0x4000 : -0x4000;
        w->flags &= ~(kRaceFlagClamp | kRaceFlagCollide | kRaceFlagCourseA);
        t->entity->pos = kPodium[place - 1];
        if (auto* m = static_cast<MoveWork*>(t->work2)) {
            // Stops the creature, so that no speed from the race carries it off its spot.
            m->velocity = {0.0f, 0.0f, 0.0f};
            m->acceleration = {0.0f, 0.0f, 0.0f};
        }
        AL_UpdateIcon(t);
    }
    AL_RaceSetResultCamera();
    BgmSetName("vobi_r_a.adx");
    BgmPlay();
    SeStopAll();
}
