// Approach and turning on the behaviour rig: noticing, turning to and walking
// to the move target or the partner, looking around and calling out.
#include "tests/game/petworld/behavior_rig.h"

#include "src/petworld/behavior/al_approach.h"
#include "src/petworld/world/alw_entity.h"

#include <cmath>

namespace al_approach_test {

using creaturetest::BehaviorRig;
using creaturetest::PeekDraw;
using creaturetest::SeedDraws;

// Adds nothing to the rig; it only gives these tests a suite name of their own.
class ApproachTest : public BehaviorRig {};

TEST_F(ApproachTest, NoticingTakes121Frames) {
    AL_SetBehavior(task_, AL_BehaviorNotice, -1);
    // The first 120 calls keep the behaviour. The icon request and the approach budget are checked
    // before the last call, so they must be in place by then.
    for (int frame = 1; frame < 121; ++frame)
        ASSERT_EQ(AL_BehaviorNotice(task_), kBehaviorKeep) << frame;
    EXPECT_EQ(W()->icon.pending, 1);
    EXPECT_EQ(W()->icon.pendingDuration, 180);
    EXPECT_EQ(B().budget, kApproachBudget);
    EXPECT_EQ(AL_BehaviorNotice(task_), kBehaviorDone);
}

TEST_F(ApproachTest, TurningToTheMoveTargetEndsWhenLessThan182Remains) {
    task_->entity->pos = {0, 0, 0};
    M()->targetPoint = {0, 0, 10}; // straight ahead at facing 0
    struct Case {
        int facing, result, after;
    };
    // One step is 512. From 694 it leaves 182, which is not yet below the limit; from 693 it
    // leaves 181 and ends. From -2,000 it turns the other way, up to -1,488.
    for (const Case& c : {Case{182 + 512, 0, 182}, Case{181 + 512, 1, 181}, Case{-2000, 0, -1488}}) {
        SCOPED_TRACE(c.facing);
        AL_SetBehavior(task_, AL_BehaviorTurnToMoveTarget, -1);
        // Angles are kept as 16 bits, so -2,000 is stored as 63,536.
        task_->entity->rot.y = c.facing & 0xFFFF;
        EXPECT_EQ(AL_BehaviorTurnToMoveTarget(task_), c.result);
        EXPECT_EQ(task_->entity->rot.y, c.after & 0xFFFF);
        EXPECT_EQ(Row(), 100);
    }
}

// A skill below 150 crawls there, from 150 it toddles; the motion starts at
// the 31st frame; the walk ends nearer than 4, or gives way to idle when its
// 1,800 frames are spent.
TEST_F(ApproachTest, WalkingToTheMoveTarget) {
    struct Case {
        int points, row;
    };
    // The points lie on both sides of the border: 49 still crawls with motion 115 and 50 already
    // toddles with motion 100.
    for (const Case& c : {Case{46, 115}, Case{49, 115}, Case{50, 100}, Case{54, 100}}) {
        SCOPED_TRACE(c.points);
        SetAbility(2, c.points);
        task_->entity->pos = {0, 0, 0};
        task_->entity->rot.y = 0;
        M()->targetPoint = {0, 0, 50};
        Ground(true);
        AL_SetBehavior(task_, AL_BehaviorWalkToMoveTarget, -1);
        // Motion 590 serves as a marker: as long as the row still shows it, the walk has not set a
        // motion of its own. It must survive 30 calls and be replaced in the 31st.
        AL_SetMotionNow(task_, 590);
        for (int frame = 1; frame < 31; ++frame)
            AL_BehaviorWalkToMoveTarget(task_);
        EXPECT_EQ(Row(), 590);
        EXPECT_EQ(W()->face.eye, 4);
        AL_BehaviorWalkToMoveTarget(task_);
        EXPECT_EQ(Row(), c.row);
        // Facing 0 with the target on the z axis puts the whole push of 0.044 into z.
        EXPECT_FLOAT_EQ(M()->acceleration.z, 0.055f * 0.8f);
        EXPECT_FLOAT_EQ(W()->motion.speedScale, 1.5f);
    }
    M()->targetPoint = {0, 0, 4.01f};
    EXPECT_EQ(AL_BehaviorWalkToMoveTarget(task_), kBehaviorKeep);
    M()->targetPoint = {0, 3.0f, 2.6f}; // 3.97 away in 3D
    EXPECT_EQ(AL_BehaviorWalkToMoveTarget(task_), kBehaviorDone);

    // Far enough off that the walk cannot arrive first. Setting the behaviour again starts a fresh
    // budget, so exactly 1,800 calls are counted from here.
    M()->targetPoint = {0, 0, 500};
    AL_SetBehavior(task_, AL_BehaviorWalkToMoveTarget, -1);
    for (int frame = 1; frame < 1800; ++frame)
        AL_BehaviorWalkToMoveTarget(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorWalkToMoveTarget);
    AL_BehaviorWalkToMoveTarget(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle) << "the budget is spent";
}

TEST_F(ApproachTest, WalkingAndTurningToThePartner) {
    // Without a partner target the distance is 0: over at once.
    AL_SetBehavior(task_, AL_BehaviorWalkToPartner, -1);
    EXPECT_EQ(AL_BehaviorWalkToPartner(task_), kBehaviorDone);

    Task* partner = PutEntity(kAlwFruit, {20, 0, 0});
    // Must succeed, since without a target the distance reads as 0 and the calls below would end
    // at once for the wrong reason.
    ASSERT_TRUE(ALW_SetTarget(task_, partner));
    task_->entity->pos = {0, 0, 0};
    task_->entity->rot.y = 0;
    AL_SetBehavior(task_, AL_BehaviorWalkToPartner, -1);
    EXPECT_EQ(AL_BehaviorWalkToPartner(task_), kBehaviorKeep);
    EXPECT_EQ(task_->entity->rot.y, 384) << "turns toward it by 384";
    // The partner is moved instead of the creature, to just inside the arrival distance of 4.
    partner->entity->pos = {3.99f, 0, 0};
    EXPECT_EQ(AL_BehaviorWalkToPartner(task_), kBehaviorDone);

    partner->entity->pos = {20, 0, 0};
    task_->entity->rot.y = 0;
    AL_SetBehavior(task_, AL_BehaviorTurnToPartner, -1);
    EXPECT_EQ(AL_BehaviorTurnToPartner(task_), kBehaviorKeep);
    EXPECT_EQ(task_->entity->rot.y, 512);
    EXPECT_FLOAT_EQ(W()->motion.speedScale, 1.6f);
    // Starts at 2 because the call above was the first frame. The partner is a quarter turn away,
    // 16,384, which steps of 512 cover in 32 frames, so the end at 90 comes from the frame count
    // and not from facing it.
    for (int frame = 2; frame < 90; ++frame)
        ASSERT_EQ(AL_BehaviorTurnToPartner(task_), kBehaviorKeep) << frame;
    EXPECT_EQ(AL_BehaviorTurnToPartner(task_), kBehaviorDone) << "90 frames";
}

TEST_F(ApproachTest, LookingAround) {
    // The first draw picks the side, with a positive turn below 0.5. The length is base plus a
    // whole number below spread, so the short look lasts 45 to 90 frames and the random one 0 to
    // 90.
    struct Case {
        const char* name;
        VobiBehavior behavior;
        std::pair<float, float> side;
        int base;
        float spread;
        int turn;
    };
    const Case cases[] = {
        {"short, left", AL_BehaviorLookAroundShort, {0.0f, 0.5f}, 45, 46.0f, 364},
        {"short, right", AL_BehaviorLookAroundShort, {0.5f, 1.0f}, 45, 46.0f, -364},
        {"long", AL_BehaviorLookAroundLong, {0.0f, 0.5f}, 90, 0.0f, 364},
        {"random", AL_BehaviorLookAroundRandom, {0.5f, 1.0f}, 0, 91.0f, -364},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        task_->entity->rot.y = 1000;
        AL_SetBehavior(task_, c.behavior, -1);
        const unsigned seed = SeedDraws({c.side, {0.0f, 1.0f}});
        // Reads the second draw of the same seed in advance to work out the length the behaviour
        // will get; the first went to the side.
        const int frames = c.base + (c.spread > 0.0f ? static_cast<int>(PeekDraw(seed, 1) * c.spread) : 0);
        int called = 0, result = 0;
        while (result == 0 && called < 200) {
            result = c.behavior(task_);
            ++called;
        }
        // A random length of 0 still costs one call, because the behaviour turns before it can
        // report its end.
        EXPECT_EQ(called, std::max(frames, 1));
        // The turn is applied in every call, the last one included: the long look ends at 1,000 +
        // 90 * 364 = 33,760.
        EXPECT_EQ(task_->entity->rot.y, (1000 + called * c.turn) & 0xFFFF);
        EXPECT_EQ(Row(), 100);
        EXPECT_FLOAT_EQ(W()->motion.speedScale, 1.6f);
    }
}

TEST_F(ApproachTest, CallingOutLeavesAFieldAhead) {
    task_->entity->pos = {0, 0, 0};
    task_->entity->rot.y = 0;
    AL_SetBehavior(task_, AL_BehaviorCallOut, -1);
    // Sixty calls only play the motion and leave no field. The 61st creates the field and ends the
    // behaviour together.
    for (int frame = 1; frame < 61; ++frame)
        ASSERT_EQ(AL_BehaviorCallOut(task_), kBehaviorKeep) << frame;
    EXPECT_EQ(Row(), 190);
    EXPECT_EQ(W()->ownField, nullptr);
    EXPECT_EQ(AL_BehaviorCallOut(task_), kBehaviorDone);
    Task* field = W()->ownField;
    ASSERT_NE(field, nullptr);
    // Facing 0 makes ahead the positive z axis, so the field lies 3 in front of the creature and 1
    // above it.
    EXPECT_FLOAT_EQ(field->entity->pos.z, 3.0f);
    EXPECT_FLOAT_EQ(field->entity->pos.y, 1.0f);
    ASSERT_NE(field->entity->colli, nullptr);
    EXPECT_EQ(field->entity->colli->shapes[0].attribute, 175);
    EXPECT_FLOAT_EQ(field->entity->colli->shapes[0].a, 3.5f);
}

} // namespace al_approach_test
