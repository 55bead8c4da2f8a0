// Toy visits on the behaviour rig: the television's score with the raised
// play urge, the choice settled by the device's field even without the
// device, the remembered toy by kind, watching
// while in the field, and the ride with its end and its loss of the toy.
#include "tests/game/petworld/behavior_rig.h"

#include "src/petworld/al_toy/alo_tv.h"
#include "src/petworld/behavior/al_approach.h"
#include "src/petworld/behavior/al_toy_visit.h"
#include "src/petworld/creature/vobi_memory.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/area_map.h"

#include <cmath>

namespace al_toy_visit_test {

using creaturetest::BehaviorRig;
using creaturetest::PeekDraw;

class ToyVisitTest : public BehaviorRig {
  protected:
    // A toy of `kind` remembered as the nearest seen toy.
    Task* RememberToy(int kind, qzVector at) {
        Task* toy = PutEntity(kAlwToy, at);
        ALW_EntryOf(toy)->value = static_cast<std::uint16_t>(kind);
        VobiMemoryList& list = W()->memory[kMemoryToys];
        list.seen = 1;
        list.count = 1;
        list.nearest = 0;
        list.entries[0].task = toy;
        return toy;
    }
    // A point of garden 1 whose area code is `code`.
    static qzVector AreaPoint(int code) {
        for (int row = 0; row < 35; ++row)
            for (int column = 1; column < 30; ++column)
                if (AreaMapGrid[0][row][column] == code)
                    return {10.0f * static_cast<float>(column - 16) + 5.0f, 0.0f,
                            10.0f * static_cast<float>(row - 20) + 5.0f};
        return {1.0e6f, 0.0f, 0.0f};
    }
    std::uint32_t Cooldown() { return B().cooldowns[kToyCooldown]; }
};

// Below 7,000 the play urge counts 3,000 more: 6,999 scores as 9,999 and
// beats a best that 7,000 and 7,001 do not; 1,999 still scores (as 4,999).
TEST_F(ToyVisitTest, TheTelevisionScoresTheRaisedPlayUrge) {
    const float u = PeekDraw(13);
    const float jitter = 0.4f + 0.6f * u;
    const float middle = 0.99f * jitter * (6000.0f / 8000.0f);
    struct Case {
        int c12;
        bool wins;
    };
    Touch(kTVAttribute);
    for (const Case& c : {Case{6999, true}, Case{7000, false}, Case{7001, false}, Case{8001, true}}) {
        SCOPED_TRACE(c.c12);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        SetCond(12, c.c12);
        platform::crt::Srand(13);
        float best = middle;
        AL_DecideTV(task_, &best);
        EXPECT_EQ(best, c.wins ? 0.99f : middle);
        EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle) << "no television: nothing set";
    }
    EXPECT_EQ(AL_BoredUrge(task_), 8001);
    SetCond(12, 1999);
    EXPECT_EQ(AL_BoredUrge(task_), 4999);
}

// With the television: the walk to a viewing point 10..13 in front of it and
// the visit queued; outside its field nothing; a best of 1 is left alone.
TEST_F(ToyVisitTest, TheTelevisionCandidateQueuesTheVisit) {
    const qzVector at{0.0f, 0.0f, 40.0f};
    Task* tv = ALO_CreateTV(&at);
    ASSERT_NE(tv, nullptr);
    SetCond(12, 9000);
    float best = 0.2f;
    AL_DecideTV(task_, &best);
    EXPECT_EQ(best, 0.2f) << "outside the field";
    Touch(kTVAttribute);
    best = 1.0f;
    AL_DecideTV(task_, &best);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle);
    best = 0.2f;
    AL_DecideTV(task_, &best);
    EXPECT_EQ(best, 0.99f);
    const VobiBehavior queue[] = {AL_BehaviorStandUp, AL_BehaviorNotice, AL_BehaviorWalkToMoveTarget,
                                  AL_BehaviorTurnToPartner, AL_BehaviorWatchTV};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(B().slots[i], queue[i]) << i;
    const float d = std::sqrt(albehavior::HorizontalDistanceSquared(M()->targetPoint, at));
    EXPECT_GE(d, 10.0f);
    EXPECT_LE(d, 13.0f);
    EXPECT_EQ(ALW_EntryOf(task_)->partner, ALW_EntryOf(tv));
}

// The remembered toy by its kind; a win spends 5,000 of the play urge.
TEST_F(ToyVisitTest, TheRememberedToyByKind) {
    struct Case {
        const char* name;
        int kind;
        std::uint32_t cooldown;
        VobiBehavior set; // null: nothing set
        bool spent;
    };
    const Case cases[] = {
        {"television", kToyTV, 0, AL_BehaviorGoToTV, true},
        {"radio", kToyRadio, 0, AL_BehaviorGoToRadio, true},
        {"kind 5", 5, 0, nullptr, true},
        {"ride", kToyRide, 0, AL_BehaviorGoToRide, true},
        {"visit", kToyVisit, 0, AL_BehaviorVisitToy, true},
        {"kind 9", 9, 0, nullptr, true},
        {"cooling down", kToyTV, 1, nullptr, false},
    };
    // No garden of ours has area code 3: a ride is refused only there.
    const qzVector other = AreaPoint(1);
    ASSERT_EQ(AL_GetAreaCode(&other), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        RememberToy(c.kind, other);
        B().cooldowns[kToyCooldown] = c.cooldown;
        SetCond(12, 10000);
        float best = 0.0f;
        AL_DecideToy(task_, &best);
        EXPECT_EQ(Cond(12), c.spent ? 5000 : 10000);
        EXPECT_EQ(best > 0.0f, c.spent);
        if (c.set) {
            EXPECT_EQ(AL_CurrentBehavior(task_), c.set);
        } else if (c.kind == 5 && c.spent) {
            VobiBehavior ends = AL_CurrentBehavior(task_);
            ASSERT_NE(ends, AL_BehaviorIdle);
            EXPECT_EQ(ends(task_), kBehaviorDone) << "a toy of kind 5 ends at once";
        } else if (c.kind != 9) {
            EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle);
        }
    }
}

// Watching stays while the field touches (a new pose when the wait runs
// out); outside it motion 573, then the cooldown of 1,800..3,600.
TEST_F(ToyVisitTest, WatchingLastsWhileTheFieldTouches) {
    Touch(kTVAttribute);
    AL_SetBehavior(task_, AL_BehaviorWatchTV, -1);
    AL_BehaviorWatchTV(task_);
    EXPECT_EQ(B().step, 1);
    EXPECT_TRUE(Row() == 62 || Row() == 63 || Row() == 459) << Row();
    B().timerA = 1;
    AL_BehaviorWatchTV(task_);
    EXPECT_EQ(B().step, 0) << "a new pose";
    AL_BehaviorWatchTV(task_);
    Untouch();
    AL_BehaviorWatchTV(task_);
    EXPECT_EQ(B().step, 2);
    EXPECT_EQ(Row(), 573);
    B().timerA = 1;
    EXPECT_EQ(AL_BehaviorWatchTV(task_), kBehaviorDone);
    EXPECT_GE(Cooldown(), 1800u);
    EXPECT_LE(Cooldown(), 3600u);
}

// The ride: the jump on, the mount when the jump turns down, the 1,800
// frames on the toy drawn 0.1 of the way to it each frame, the jump off;
// without the toy the creature is idle the next frame.
TEST_F(ToyVisitTest, RidingAndLosingTheToy) {
    Task* toy = RememberToy(kToyRide, {10.0f, 0.0f, 0.0f});
    toy->entity->rot.y = 0x2000;
    ASSERT_EQ(AL_BehaviorGoToRide(task_), kBehaviorKeep);
    EXPECT_EQ(B().slots[4], AL_BehaviorRide);
    EXPECT_EQ(ALW_EntryOf(toy)->partner, ALW_EntryOf(task_)) << "linked both ways";
    AL_SetBehavior(task_, AL_BehaviorRide, -1);
    ASSERT_NE(ALW_GetMutualPartner(task_), nullptr);
    AL_BehaviorRide(task_);
    EXPECT_FLOAT_EQ(M()->velocity.y, 0.65f);
    EXPECT_EQ(B().step, 1);
    AL_BehaviorRide(task_);
    EXPECT_EQ(B().step, 1) << "still rising";
    M()->velocity.y = -0.01f;
    AL_BehaviorRide(task_);
    EXPECT_EQ(B().step, 2);
    EXPECT_EQ(W()->flags & kVobiFlagMove, 0u);
    EXPECT_EQ(Row(), 344);
    task_->entity->pos = {0.0f, 0.0f, 0.0f};
    AL_BehaviorRide(task_);
    EXPECT_FLOAT_EQ(task_->entity->pos.x, 1.0f);
    B().timerA = 1;
    AL_BehaviorRide(task_);
    EXPECT_EQ(B().step, 3);
    EXPECT_EQ(B().timerA, 1800);
    EXPECT_NE(W()->ownField, nullptr);
    B().timerA = 1;
    AL_BehaviorRide(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorJumpOff);
    EXPECT_NE(W()->flags & kVobiFlagMove, 0u);
    EXPECT_GE(Cooldown(), 1800u);
    AL_BehaviorJumpOff(task_);
    EXPECT_FLOAT_EQ(M()->velocity.y, 0.8f);
    Ground(false);
    EXPECT_EQ(AL_BehaviorJumpOff(task_), kBehaviorKeep);
    Ground(true);
    EXPECT_EQ(AL_BehaviorJumpOff(task_), kBehaviorDone);

    // The toy goes away mid-ride.
    ALW_LinkMutual(task_, toy);
    AL_SetBehavior(task_, AL_BehaviorRide, -1);
    B().step = 3;
    B().timerA = 500;
    ALW_UnregisterEntity(toy);
    TaskDelete(toy);
    AL_BehaviorRide(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle);
}

// A ride on a toy that another creature rides is not started.
TEST_F(ToyVisitTest, ABusyToyIsNotRidden) {
    Task* toy = RememberToy(kToyRide, {10.0f, 0.0f, 0.0f});
    Task* other = Spawn({20.0f, 0.0f, 0.0f});
    ALW_LinkMutual(other, toy);
    EXPECT_EQ(AL_BehaviorGoToRide(task_), kBehaviorDone);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle);
}

TEST_F(ToyVisitTest, ThePetWorldTablesHoldTheToyRows) {
    EXPECT_EQ(AL_Decisions.everyone[kDecideTVRow], AL_DecideTV);
    EXPECT_EQ(AL_Decisions.everyone[kDecideRadioRow], AL_DecideRadio);
    EXPECT_EQ(AL_Decisions.everyone[kDecideToyRow], AL_DecideToy);
}

} // namespace al_toy_visit_test
