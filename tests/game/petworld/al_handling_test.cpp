// Being handled on the behaviour rig: the held behaviours chosen by liking and
// sleepiness, the stress that escalates once every 601 held frames, the
// release (set down, thrown, hopping out), the hit by a player with the hat
// falling into a free saved entry, the tumble, petting, and a run in which a
// creature is picked up, carried, thrown and petted.
#include "tests/game/petworld/behavior_rig.h"

#include "src/core/pad.h"
#include "src/petworld/behavior/al_handling.h"
#include "src/petworld/behavior/al_rest.h"
#include "src/petworld/creature/vobi_memory.h"

#include <cmath>

namespace al_handling_test {

using creaturetest::BehaviorRig;
using creaturetest::SeedDraws;

constexpr std::uint16_t kCarried = 0x8000;

class HandlingTest : public BehaviorRig {
  protected:
    void SetUp() override {
        BehaviorRig::SetUp();
        savedControl_ = PlayerControlEnabled[0];
        PlayerControlEnabled[0] = 1;
        player_ = PutPlayer({0.0f, 0.0f, 3.0f});
    }
    void TearDown() override {
        PlayerControlEnabled[0] = savedControl_;
        BehaviorRig::TearDown();
    }
    void Like(int like) {
        Record(task_)->bytes[kRelationEntries] = static_cast<std::uint8_t>(static_cast<std::int8_t>(like));
    }
    void Carry(bool on) {
        std::uint16_t& f = task_->entity->flags;
        f = on ? static_cast<std::uint16_t>(f | kCarried) : static_cast<std::uint16_t>(f & ~kCarried);
    }
    // A shape of `attribute` in collision list `list` hitting the creature's shape `ownShape`.
    Task* HitBy(Task* other, int attribute, int list, int ownShape) {
        const CollisionShape shape{static_cast<std::uint8_t>(attribute), kShapeSphere, 0x77, 0, 0, {0, 0, 0}, 2.0f,
                                   0.0f, 0.0f, 0, 0, 0, 0};
        if (!other->entity->colli) CollisionInit(other, &shape, 1, list);
        Hit(task_, other, ownShape);
        task_->entity->colli->flags |= kColliTouched;
        return other;
    }
    PlayerWork* P1() { return PlayerWorks[0]; }

    Task* player_ = nullptr;
    std::uint8_t savedControl_ = 0;
};

// Picked up: the behaviour in the arms by the current player's like byte, or
// asleep above sleepiness 500; the creature leaves the collision list.
TEST_F(HandlingTest, PickedUpTheCreatureFeelsByLikingAndSleepiness) {
    struct Case {
        int like, c9;
        VobiBehavior now;
    };
    const Case cases[] = {
        {51, 500, AL_BehaviorHeldCalm},     {50, 500, AL_BehaviorHeldWorried},
        {-50, 500, AL_BehaviorHeldWorried}, {-51, 500, AL_BehaviorHeldStruggle},
        {100, 501, AL_BehaviorHeldAsleep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.like);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        Like(c.like);
        SetCond(9, c.c9);
        Carry(false);
        EXPECT_EQ(AL_CheckHeld(task_), 0) << "not carried";
        Carry(true);
        M()->velocity = {1.0f, 2.0f, 3.0f};
        EXPECT_EQ(AL_CheckHeld(task_), 1);
        EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorHeldStart);
        EXPECT_EQ(M()->velocity.y, 0.0f);
        EXPECT_EQ(AL_BehaviorHeldStart(task_), kBehaviorKeep);
        EXPECT_EQ(AL_CurrentBehavior(task_), c.now);
        EXPECT_EQ(W()->flags & kVobiFlagCollide, 0u);
        EXPECT_EQ(Cond(6), 200) << "warm in the arms";
        EXPECT_EQ(AL_CheckHeld(task_), 0) << "a held behaviour is not restarted";
    }
}

// The stress test runs once every 601 held frames: a struggling creature is
// dropped only in a garden; worry becomes struggle above 8,000, calm worry
// above 5,000.
TEST_F(HandlingTest, StressEscalatesOnceEvery601Frames) {
    struct Case {
        const char* name;
        VobiBehavior held;
        int stress, kind, heldFrames;
        VobiBehavior now;
        bool dropped;
    };
    const Case cases[] = {
        {"struggling at 10,000 in a garden", AL_BehaviorHeldStruggle, 10000, 1, 600, AL_BehaviorIdle, true},
        {"struggling at 10,000 in garden 3", AL_BehaviorHeldStruggle, 10000, 3, 600, AL_BehaviorIdle, true},
        {"struggling at 10,000 in the lobby", AL_BehaviorHeldStruggle, 10000, 4, 600, AL_BehaviorHeldStruggle,
         false},
        {"struggling at 9,999", AL_BehaviorHeldStruggle, 9999, 1, 600, AL_BehaviorHeldStruggle, false},
        {"struggling, frame 600", AL_BehaviorHeldStruggle, 10000, 1, 599, AL_BehaviorHeldStruggle, false},
        {"worried at 8,001", AL_BehaviorHeldWorried, 8001, 1, 600, AL_BehaviorHeldStruggle, false},
        {"worried at 8,000", AL_BehaviorHeldWorried, 8000, 1, 600, AL_BehaviorHeldWorried, false},
        {"calm at 5,001", AL_BehaviorHeldCalm, 5001, 1, 600, AL_BehaviorHeldWorried, false},
        {"calm at 5,000", AL_BehaviorHeldCalm, 5000, 1, 600, AL_BehaviorHeldCalm, false},
        {"calm at 10,000 only worries", AL_BehaviorHeldCalm, 10000, 1, 600, AL_BehaviorHeldWorried, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AL_CurrentKind() = AL_NextKind() = c.kind;
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        Enter(c.held, 1, 100);
        B().timerB = c.heldFrames;
        SetCond(10, c.stress);
        Carry(true);
        P1()->carriedTask = task_;
        PlayerEntities[0]->flags |= kEntityCarrying;
        c.held(task_);
        EXPECT_EQ(AL_CurrentBehavior(task_), c.now);
        EXPECT_EQ(P1()->carriedTask == nullptr, c.dropped);
        if (c.now == c.held) {
            EXPECT_EQ(B().timerB, c.heldFrames == 600 ? 0 : c.heldFrames + 1);
        }
    }
    AL_CurrentKind() = AL_NextKind() = 1;
}

// Let go: set down when player 1 offers the set-down action, thrown
// otherwise; without player control the creature hops out of the arms.
TEST_F(HandlingTest, ReleaseBySetDownThrowOrHop) {
    struct Case {
        const char* name;
        int control;
        std::uint8_t action;
        VobiBehavior now;
    };
    const Case cases[] = {
        {"set down", 1, kSetDownAction, AL_BehaviorIdle},
        {"thrown", 1, 19, AL_BehaviorThrownLanding},
        {"no control, whatever the action", 0, kSetDownAction, AL_BehaviorStandStill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        Enter(AL_BehaviorHeldWorried, 1);
        W()->flags &= ~kVobiFlagCollide;
        PlayerControlEnabled[0] = static_cast<std::uint8_t>(c.control);
        P1()->contextActions[0] = 7;
        P1()->contextActions[1] = c.action;
        P1()->contextActionCount = 2;
        task_->entity->pos = {0.0f, 1.0f, 0.0f};
        M()->velocity = {3.0f, -1.0f, 4.0f};
        Carry(false);
        EXPECT_EQ(AL_BehaviorHeldWorried(task_), kBehaviorKeep);
        EXPECT_EQ(AL_CurrentBehavior(task_), c.now);
        if (c.control) {
            EXPECT_NE(W()->flags & kVobiFlagCollide, 0u) << "back in the collision list";
        } else {
            EXPECT_FLOAT_EQ(task_->entity->pos.y, 3.0f);
            EXPECT_NEAR(M()->velocity.x, 0.2f * 0.6f, 1e-6f);
            EXPECT_NEAR(M()->velocity.z, 0.2f * 0.8f, 1e-6f);
            EXPECT_FLOAT_EQ(M()->velocity.y, 0.87f);
        }
        if (c.now == AL_BehaviorIdle) {
            EXPECT_EQ(M()->velocity.x, 0.0f);
        }
    }
}

// A player's hit sends the creature off at 0.8 away from the player and 1.5
// upward; a worn hat falls into the first free saved entry, or stays on when
// all 24 are in use.
TEST_F(HandlingTest, HitByThePlayer) {
    struct Case {
        const char* name;
        bool hitBit, playerHit;
        int freeEntry; // -1: none free
        int result;
        int hatAfter;
    };
    const Case cases[] = {
        {"hit, hat into entry 5", true, true, 5, 1, 0},
        {"hit, every entry in use", true, true, -1, 1, 3},
        {"no hit bit", false, true, 5, 0, 3},
        {"hit bit without a player", true, false, 5, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        Untouch();
        for (ItemSaveEntry& e : AL_GetGardenBlock()->hats)
            e.kind = 4;
        if (c.freeEntry >= 0) AL_GetGardenBlock()->hats[c.freeEntry].kind = -1;
        Record(task_)->bytes[vobi::kHat] = 3;
        task_->entity->pos = {0.0f, 0.0f, 0.0f};
        task_->entity->flags = c.hitBit ? 0x4 : 0;
        if (c.playerHit) HitBy(player_, 9, 0, 1);
        M()->velocity = {0.0f, 0.0f, 0.0f};
        EXPECT_EQ(AL_CheckHitByPlayer(task_), c.result);
        EXPECT_EQ(task_->entity->flags & 0x4, 0);
        EXPECT_EQ(Record(task_)->bytes[vobi::kHat], c.hatAfter);
        if (c.result) {
            EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorHitReaction);
            EXPECT_NEAR(M()->velocity.z, -0.8f, 1e-6f) << "away from the player ahead";
            EXPECT_FLOAT_EQ(M()->velocity.y, 1.5f);
        }
    }
}

// The reaction: upset (conditions 1..5 each raised by 50..149, at most 200),
// the tumble while airborne, the wait after landing; a new behaviour stops
// the tumble.
TEST_F(HandlingTest, HitReactionTumblesUntilItLands) {
    for (int n = 1; n <= 5; ++n)
        SetCond(n, 100);
    M()->velocity = {1.0f, 1.5f, 0.0f};
    AL_SetBehavior(task_, AL_BehaviorHitReaction, -1);
    ASSERT_NE(SeedDraws({{0.0f, 0.5f}}), 0u);
    AL_BehaviorHitReaction(task_);
    EXPECT_EQ(B().step, 1);
    EXPECT_EQ(Row(), 62);
    EXPECT_EQ(task_->entity->rot.y, 0x4000) << "facing the velocity";
    for (int n = 1; n <= 5; ++n) {
        EXPECT_GE(Cond(n), 150) << n;
        EXPECT_LE(Cond(n), 200) << n;
    }
    Ground(false);
    AL_BehaviorHitReaction(task_);
    AL_BehaviorHitReaction(task_);
    EXPECT_EQ(W()->tumble, 2048);
    Ground(true);
    AL_BehaviorHitReaction(task_);
    EXPECT_EQ(W()->tumble, 0);
    EXPECT_EQ(B().step, 3);
    EXPECT_EQ(Row(), 159);
    EXPECT_GE(B().timerA, 180);
    EXPECT_LE(B().timerA, 300);
    B().timerA = 2;
    EXPECT_EQ(AL_BehaviorHitReaction(task_), kBehaviorKeep);
    EXPECT_EQ(AL_BehaviorHitReaction(task_), kBehaviorDone);

    W()->tumble = 4096;
    AL_SetBehavior(task_, AL_BehaviorIdle, -1);
    EXPECT_EQ(W()->tumble, 0);
}

// Petting: after the first motion a sleepy creature drowses; warmth rises
// from the fourth frame while the hand stays, and drains from the sixteenth
// after it left until it is 9 or less.
TEST_F(HandlingTest, PettingWarmsAndDrains) {
    Ground(true);
    EXPECT_EQ(AL_CheckPetting(task_), 0) << "no hand";
    Task* hand = PutEntity(-1, {0.0f, 0.0f, 1.0f});
    HitBy(hand, kPettingAttribute, 6, 1);
    Ground(false);
    EXPECT_EQ(AL_CheckPetting(task_), 0) << "in the air";
    Ground(true);
    EXPECT_EQ(AL_CheckPetting(task_), 1);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorPetted);
    EXPECT_EQ(AL_CheckPetting(task_), 0) << "already petted";

    struct Sleepy {
        int c9;
        VobiBehavior now;
        int step;
    };
    for (const Sleepy& s : {Sleepy{501, AL_BehaviorDrowse, 0}, Sleepy{500, AL_BehaviorPetted, 2}}) {
        SCOPED_TRACE(s.c9);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        Enter(AL_BehaviorPetted, 1);
        SetCond(9, s.c9);
        SetPose(0);
        MotionFlags(kMotionCtrlEnd);
        AL_BehaviorPetted(task_);
        EXPECT_EQ(AL_CurrentBehavior(task_), s.now);
        EXPECT_EQ(B().step, s.step);
    }
    EXPECT_TRUE(Row() == 250 || Row() == 252) << Row();

    // The hand stays: warmth +1 from the fourth frame.
    SetCond(6, 50);
    MotionFlags(0);
    for (int frame = 1; frame <= 5; ++frame)
        AL_BehaviorPetted(task_);
    EXPECT_EQ(Cond(6), 52);
    // The hand leaves.
    Untouch();
    AL_BehaviorPetted(task_);
    EXPECT_EQ(B().step, 4);
    EXPECT_EQ(Row(), 1);
    SetCond(6, 12);
    int frames = 0;
    while (AL_BehaviorPetted(task_) == kBehaviorKeep && frames < 100)
        ++frames;
    EXPECT_EQ(frames + 1, 15 + 3) << "fifteen frames of rest, then three of draining";
    EXPECT_EQ(Cond(6), 9);
}

// A run on the behaviour engine (interrupt checks, then the behaviour, each
// frame): picked up, carried while calm, thrown (it lands upset and waits),
// then petted.
TEST_F(HandlingTest, ARunHeldThrownAndPetted) {
    Like(60);
    SetCond(9, 0);
    SetCond(10, 0);
    Ground(true);
    auto frame = [this] {
        Ground(true);
        AL_BehaviorControl(task_);
    };
    Carry(true);
    frame();
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorHeldCalm);
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorHeldCalm);
    EXPECT_EQ(W()->flags & kVobiFlagCollide, 0u);
    EXPECT_EQ(Cond(6), 200);
    P1()->contextActionCount = 0;
    Carry(false);
    frame();
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorThrownLanding);
    EXPECT_NE(W()->flags & kVobiFlagCollide, 0u);
    int frames = 0;
    for (; frames < 400 && AL_CurrentBehavior(task_) == AL_BehaviorThrownLanding; ++frames)
        frame();
    EXPECT_NE(AL_CurrentBehavior(task_), AL_BehaviorThrownLanding) << "landed and waited";
    EXPECT_GE(frames, 180);
    EXPECT_GE(Cond(5), 50) << "upset by the throw";

    Task* hand = PutEntity(-1, {0.0f, 0.0f, 1.0f});
    HitBy(hand, kPettingAttribute, 6, 1);
    frame();
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorPetted);
}

// The startling impact sets the startled behaviour for 500 frames, not again
// while it runs; on the ground the creature slows by 0.9 a frame.
TEST_F(HandlingTest, StartledForFiveHundredFrames) {
    EXPECT_EQ(AL_CheckStartle(task_), 0);
    Touch(kStartleAttribute);
    EXPECT_EQ(AL_CheckStartle(task_), 1);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorStartled);
    EXPECT_EQ(B().limits[0], 500);
    EXPECT_EQ(AL_CheckStartle(task_), 0) << "already startled";
    M()->velocity = {1.0f, 0.0f, 2.0f};
    Ground(true);
    AL_BehaviorStartled(task_);
    EXPECT_EQ(Row(), 568);
    EXPECT_FLOAT_EQ(M()->velocity.z, 1.8f);
    Ground(false);
    EXPECT_EQ(AL_BehaviorStartled(task_), kBehaviorKeep);
    EXPECT_FLOAT_EQ(M()->velocity.z, 1.8f) << "not slowed in the air";
}

TEST_F(HandlingTest, ThePetWorldTablesHoldTheHandlingChecks) {
    EXPECT_EQ(AL_Interrupts.ordinary[kCheckStartleRow], AL_CheckStartle);
    EXPECT_EQ(AL_Interrupts.held, AL_CheckHeld);
    EXPECT_EQ(AL_Interrupts.petting, AL_CheckPetting);
    EXPECT_EQ(AL_Interrupts.hitByPlayer, AL_CheckHitByPlayer);
}

} // namespace al_handling_test
