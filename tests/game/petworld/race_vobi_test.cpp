// How a creature runs a race: the entrants on the start line, the thinking
// time, stumbling, stamina and cheering, the water zones, lanes, the movement
// models, the course events and the behaviour step's queue.
#include "tests/game/petworld/behavior_rig.h"

#include "port/sound/se_manager.h"
#include "src/petworld/world/pet_state.h"

#include "platform/memory/game_alloc.h"
#include "port/console_pad.h"
#include "src/core/pad.h"
#include "src/petworld/behavior/al_race_behavior.h"
#include "src/petworld/behavior/al_race_toy.h"
#include "src/petworld/creature/vobi_genes.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_race/al_race_vobi.h"
#include "src/petworld/stg_race/alo_race_karimono.h"
#include "src/petworld/world/alw_entity.h"

#include <cstring>

namespace creaturetest {
namespace {

// The creature of the rig races without a full stage: a hand-made master task carries the block
// with the race's state, and the globals point to it. Tests set that state, a trigger key or a
// behaviour, call the race function directly and look at the work, the movement and the queue.
class RaceVobiTest : public BehaviorRig {
  protected:
    void SetUp() override {
        BehaviorRig::SetUp();
        std::memset(AL_RaceWork, 0, sizeof AL_RaceWork);
        AL_Race = {};
        AL_RaceGlobals = {};
        savedPad_ = PadSource[0];
        master_ = TaskCreateWithWork(kTaskEntity, 3, nullptr, "AL_RaceMaster");
        // The block comes zeroed, so a test starts in state 0 and must set the state it needs.
        master_->work4 = MemCallocTagged(1, sizeof(RaceMasterBlock), __FILE__, __LINE__);
        AL_RaceGlobals.master = master_;
        // The taken lanes are shared between races, so each test starts with all of them free.
        AL_RaceResetLanes();
    }
    void TearDown() override {
        // The pad pointer may aim at this fixture's own pad_, which ends with the test, so the old
        // one goes back.
        PadSource[0] = savedPad_;
        for (VobiRecord*& r : AL_RaceEntrants)
            r = nullptr;
        AL_RaceGlobals = {};
        AL_Race = {};
        std::memset(AL_RaceWork, 0, sizeof AL_RaceWork);
        BehaviorRig::TearDown();
    }
    // The bits stay pressed until the next Press, so each frame that runs meanwhile sees a new
    // press.
    void Press(std::uint32_t bits) {
        pad_.pressed = bits;
        PadSource[0] = &pad_;
    }
    // A cheering manager for the rig's creature in entrant slot `slot`.
    Task* Cheering(int slot) {
        AL_Race.entry[slot].racer = task_;
        Task* t = TaskCreateWithWork(kTaskEntity, 2, AL_RaceStaminaExec, "ALR_ADV_StaminaManagerExecutor");
        // The manager finds its racer through this index, so the entry above and the index must
        // name the same slot.
        t->entity->index = static_cast<std::uint8_t>(slot);
        return t;
    }
    VobiBehavior Current() { return AL_CurrentBehavior(task_); }
    RaceMasterBlock& Block() { return *static_cast<RaceMasterBlock*>(master_->work4); }

    Task* master_ = nullptr;
    ConsolePadRecord pad_{};
    const ConsolePadRecord* savedPad_ = nullptr;
};

// The division cuts to whole frames: 14950 leaves 50 / 50 = 1, and 14951 leaves 49 / 50 = 0. The
// largest row is 3 x 65535, as high as a tripled 16-bit ability can go.
TEST_F(RaceVobiTest, ThinkingTakesLessTheHigherTheAbilityAndNeverWrapsAround) {
    struct Row {
        int ability, frames;
    };
    // (15000 - ability) / 50; the game's unsigned sum made any ability above
    // 15000 think for over 85 million frames: such a creature does not think.
    const Row rows[] = {{0, 300},  {9000, 120},   {14950, 1},  {14951, 0},
                        {15000, 0}, {15001, 0},   {20000, 0},  {196605, 0}};
    for (const Row& r : rows)
        EXPECT_EQ(AL_RaceThinkFrames(r.ability), r.frames) << r.ability;
}

// The rows fit (11000 - run) / 1000000, or with an event (11250 - run) x 0.0000008. For 9000 that
// is 0.002 and 0.0018, so a better runner stumbles less, but 2000 itself is still free of it.
TEST_F(RaceVobiTest, OnlyARunAbilityAbove2000CanStumble) {
    struct Row {
        int run;
        bool event;
        float chance;
    };
    const Row rows[] = {{0, false, 0.0f},          {2000, false, 0.0f},       {2001, false, 0.008999f},
                        {2001, true, 0.0073992f},  {9000, false, 0.002f},     {9000, true, 0.0018f},
                        {10000, false, 0.001f}};
    for (const Row& r : rows)
        EXPECT_NEAR(AL_RaceStumbleChance(r.run, r.event), r.chance, 1e-7f) << r.run << " " << r.event;
}

// The step is the gap to the floor / 1000 + 18, so the drain slows as it nears the floor but does
// not drop below 18. It reports 1 on the frame that uses up the last stamina, and reaching a floor
// above 0 does not count.
TEST_F(RaceVobiTest, StaminaDrainsTowardItsFloorAndExhaustsAtTheLast) {
    struct Row {
        std::int32_t stamina, floor;
        std::int32_t after, afterFloor;
        int exhausted;
    };
    const Row rows[] = {
        {10000, 10000, 10000, 10000, 0}, // never drains without a cheer
        {10000, 8000, 9980, 8000, 0},    // 2000 / 1000 + 18
        {8999, 8000, 8981, 8000, 0},     // 999 / 1000 + 18
        {8019, 8000, 8001, 8000, 0},
        {8018, 8000, 8000, 8000, 0},     // stops on the floor
        {15, 0, 0, 0, 1},                // 15 <= 18: exhausted at once
        {19, 0, 1, 0, 0},
        {0, 0, 0, 0, 0},                 // already out: not again
        {500, 900, 500, 500, 0},         // the floor comes down to the stamina
    };
    for (const Row& r : rows) {
        // The drain changes both values through pointers; the copies keep the row's input for the
        // messages.
        std::int32_t s = r.stamina, f = r.floor;
        EXPECT_EQ(AL_RaceStaminaDrain(&s, &f), r.exhausted) << r.stamina << "/" << r.floor;
        EXPECT_EQ(s, r.after) << r.stamina << "/" << r.floor;
        EXPECT_EQ(f, r.afterFloor);
    }
}

// One cheer lowers the floor by 2000 and leaves the stamina to drain towards it. The drain runs in
// the same call, 2000 / 1000 + 18 = 20, which is why the first frame already shows 9980.
TEST_F(RaceVobiTest, ACheerTradesStaminaForABoostUntilTheFloor) {
    W()->race.stamina = W()->race.staminaFloor = 10000;
    AL_SetBehavior(task_, AL_RaceBehaviorRun, -1);
    Task* cheer = Cheering(0);
    Block().state = 3;
    Press(0x4);
    cheer->exec(cheer);
    EXPECT_EQ(W()->race.staminaFloor, 8000);
    EXPECT_EQ(W()->race.stamina, 9980) << "the first frame falls by 20";
    EXPECT_TRUE(W()->flags & kRaceFlagBoost);
    EXPECT_EQ(cheer->entity->counter, 20);
    EXPECT_EQ(AL_RaceGlobals.lastCheered, 0);
    // The cooldown holds the next cheers off for 20 frames.
    for (int i = 0; i < 20; ++i)
        cheer->exec(cheer);
    EXPECT_EQ(W()->race.staminaFloor, 8000);
    // The 20 calls before this one only count the cooldown down to 0; this is the first that can
    // take the press still held.
    cheer->exec(cheer);
    EXPECT_EQ(W()->race.staminaFloor, 6000);
    // The press must end first, or each expired cooldown would buy another cheer and lower the
    // floor again.
    Press(0);
    // The limit of 2000 frames keeps a drain that stops short from hanging the test.
    for (int i = 0; i < 2000 && W()->race.stamina > W()->race.staminaFloor; ++i)
        cheer->exec(cheer);
    EXPECT_EQ(W()->race.stamina, 6000);
    EXPECT_FALSE(W()->flags & kRaceFlagBoost) << "the boost ends on the floor";
}

TEST_F(RaceVobiTest, AnExhaustedRacerKeepsItsTiredEyeOnAFloorOfNothing) {
    // Cheered down to a floor of 0, boosted, and 15 left: out at once. Its
    // eye goes to 1 or 3 with the tired icon, and stays so on the next frames.
    struct Row {
        std::int32_t stamina, floor;
        bool exhausted;
    };
    // In the third row 15 is left over a floor of 10, and it still ends at 0: using up the last
    // stamina comes before the stop on the floor. The middle row stops on its floor of 20 and is
    // not exhausted.
    const Row rows[] = {{15, 0, true}, {30, 20, false}, {15, 10, true}};
    Task* cheer = Cheering(0);
    Block().state = 3;
    Press(0);
    for (const Row& r : rows) {
        W()->race.stamina = r.stamina;
        W()->race.staminaFloor = r.floor;
        W()->flags |= kRaceFlagBoost;
        // The eye is reset so that a tired eye from the row before cannot pass for this row's.
        W()->face.defaultEye = 0;
        AL_FaceSetEye(task_, 0, -1);
        cheer->exec(cheer);
        EXPECT_FALSE(W()->flags & kRaceFlagBoost) << r.stamina << "/" << r.floor;
        if (r.exhausted) {
            EXPECT_EQ(W()->race.stamina, 0) << r.stamina << "/" << r.floor;
            EXPECT_TRUE(W()->face.eye == 1 || W()->face.eye == 3) << r.stamina << "/" << r.floor;
            // On these frames the stamina is already 0 and the drain reports nothing new, so
            // nothing may put the default eye back.
            for (int i = 0; i < 3; ++i)
                cheer->exec(cheer);
            EXPECT_TRUE(W()->face.eye == 1 || W()->face.eye == 3) << "still, " << r.stamina << "/" << r.floor;
        } else {
            EXPECT_EQ(W()->race.stamina, 20);
            EXPECT_EQ(W()->face.eye, 0) << "a boost that ends on the floor puts the default eye back";
        }
    }
}

// Two conditions must hold together: the race is in state 3, and the behaviour is not one of the
// goal or podium ones. A stumbling racer can still be cheered.
TEST_F(RaceVobiTest, CheersCountOnlyWhileTheRaceRunsAndNotAtTheGoal) {
    struct Row {
        int state;
        VobiBehavior behavior;
        bool cheered;
    };
    const Row rows[] = {{2, AL_RaceBehaviorRun, false}, {3, AL_RaceBehaviorRun, true}, {4, AL_RaceBehaviorRun, false},
                        {3, AL_RaceGoalWalk, false},    {3, AL_RaceGoalCelebrate, false},
                        {3, AL_RacePodiumFront, false}, {3, AL_RaceStumble, true}};
    Task* cheer = Cheering(0);
    Press(0x4);
    for (const Row& r : rows) {
        W()->race.stamina = W()->race.staminaFloor = 10000;
        W()->flags &= ~kRaceFlagBoost;
        // A cooldown left from the row before would refuse the cheer for the wrong reason.
        cheer->entity->counter = 0;
        Block().state = r.state;
        AL_SetBehavior(task_, r.behavior, -1);
        cheer->exec(cheer);
        EXPECT_EQ(W()->race.staminaFloor, r.cheered ? 8000 : 10000) << r.state;
    }
    // An exhausted creature is still boosted by a cheer, but its floor stays.
    W()->race.stamina = W()->race.staminaFloor = 0;
    cheer->entity->counter = 0;
    AL_SetBehavior(task_, AL_RaceBehaviorRun, -1);
    Block().state = 3;
    cheer->exec(cheer);
    // With the floor at 0 there is nothing to trade, so no cooldown starts either.
    EXPECT_EQ(cheer->entity->counter, 0);
    EXPECT_EQ(W()->race.staminaFloor, 0);
}

// In this category the cheer goes by slot: slots 2 and 3 answer to the two pads, and 4 and 5
// ignore them although both pads are pressed.
TEST_F(RaceVobiTest, InTheMultiplayerRaceOnlyTheFirstTwoPadsCheer) {
    AL_RaceWorkBlock().selection.category = kRaceMulti;
    Block().state = 3;
    ConsolePadRecord pads[2] = {};
    pads[0].pressed = pads[1].pressed = 0x4;
    const ConsolePadRecord* saved1 = PadSource[1];
    PadSource[0] = &pads[0];
    PadSource[1] = &pads[1];
    // This task takes one picture of the pads for the frame, and it must run before the managers
    // do.
    Task* snapshot = AL_CreateRacePadTask();
    snapshot->exec(snapshot);
    // The second pad is put back before any cheer is tried, so slot 3 can get its press only from
    // the picture taken above. The fixture restores the first pad but not this one.
    PadSource[1] = saved1;
    for (int slot : {2, 3, 4, 5}) {
        W()->race.stamina = W()->race.staminaFloor = 10000;
        AL_SetBehavior(task_, AL_RaceBehaviorRun, -1);
        Task* cheer = Cheering(slot);
        cheer->exec(cheer);
        EXPECT_EQ(W()->race.staminaFloor, slot <= 3 ? 8000 : 10000) << slot;
        // The slot is emptied so that the creature stands in one slot at a time.
        AL_Race.entry[slot].racer = nullptr;
    }
}

// Both ends of a zone are dry: on course kind 9, 27.0 is in the water while 26.7 and 30.5 are not.
// Kinds without water and kinds outside the table, such as -1 and 10, give the same far-down
// level.
TEST_F(RaceVobiTest, WaterZonesTakeTheFirstZoneStrictlyAroundTheProgress) {
    struct Row {
        int kind;
        float progress, level;
    };
    // A level this low lies under any height used here, so a caller can compare with it without
    // asking first whether there is water.
    constexpr float kNone = -100000.0f;
    const Row rows[] = {
        {9, 27.0f, 37.5f}, {9, 26.7f, kNone}, {9, 30.5f, kNone}, {9, 6.0f, -30.0f}, {9, 65.0f, -47.0f},
        {0, 21.0f, -47.0f}, {0, 20.0f, kNone}, {1, 10.9f, -30.0f}, {2, 21.0f, kNone}, {3, 5.0f, kNone},
        {6, 5.0f, kNone},   {4, 5.0f, -30.0f},  {4, 20.0f, -47.0f}, {5, 30.0f, kNone}, {5, 35.0f, -47.0f},
        {7, 6.0f, -30.0f},  {8, 4.5f, 37.5f},   {10, 5.0f, kNone},  {-1, 5.0f, kNone},
    };
    for (const Row& r : rows)
        EXPECT_EQ(AL_RaceWaterLevel(r.kind, r.progress), r.level) << r.kind << " at " << r.progress;
}

// Two things are kept apart: the return value says whether the creature is in the water on this
// frame, while the change to swimming happens on the frame it enters.
TEST_F(RaceVobiTest, BelowTheWaterLineTheCreatureStartsSwimmingOnce) {
    AL_RaceGlobals.courseKind = 9;
    W()->course.progress = 27.0f;
    AL_SetBehavior(task_, AL_RaceBehaviorRun, -1);
    // 37.5 - 1.4 - 0.1 = 36: just above is dry.
    task_->entity->pos.y = 36.0f;
    EXPECT_EQ(AL_RaceWaterCheck(task_), 0);
    EXPECT_EQ(Current(), AL_RaceBehaviorRun);
    task_->entity->pos.y = 35.9f;
    EXPECT_EQ(AL_RaceWaterCheck(task_), 1);
    EXPECT_EQ(Current(), AL_RaceSwim);
    EXPECT_EQ(W()->race.waterBits, 0x5);
    EXPECT_FLOAT_EQ(M()->waterHeight, 37.5f);
    // The behaviour goes back to running while the water bits stay set, which sets up a creature
    // that is in the water but did not just enter it.
    AL_SetBehavior(task_, AL_RaceBehaviorRun, -1);
    EXPECT_EQ(AL_RaceWaterCheck(task_), 1);
    EXPECT_EQ(Current(), AL_RaceBehaviorRun) << "the swim starts only on entering";
    task_->entity->pos.y = 40.0f;
    EXPECT_EQ(AL_RaceWaterCheck(task_), 0);
    // Leaving clears the bits that mark the creature as already in the water.
    EXPECT_EQ(W()->race.waterBits, 0);
}

// Lanes are taken at random from those still free, so the order is not checked, only that none
// comes twice. Once all eight are gone the ninth taking falls back to the first lane.
TEST_F(RaceVobiTest, EightLaneTakingsTakeEveryLaneOnceThenTheFirst) {
    bool seen[8] = {};
    for (int i = 0; i < 8; ++i) {
        AL_RaceTakeLane(task_);
        // Lane k has its centre at 0.0625 + k x 0.125. This turns a centre back into k, the 0.5
        // rounding to the nearest: 0.3125 gives 2.
        const int k = static_cast<int>((W()->race.lane - 0.0625f) / 0.125f + 0.5f);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 8);
        EXPECT_FALSE(seen[k]) << "lane " << k << " twice";
        seen[k] = true;
    }
    // 0.5 lies between two lanes, so it shows whether the next call wrote a lane at all.
    W()->race.lane = 0.5f;
    AL_RaceTakeLane(task_);
    EXPECT_FLOAT_EQ(W()->race.lane, 0.0625f);
    AL_RaceResetLanes();
    AL_RaceTakeLane(task_);
    EXPECT_GE(W()->race.lane, 0.0625f);
}

// For model 0 the speed is 0.095 + 0.055 x ability / 10000. A boost multiplies by 1.3, 0.15 to
// 0.195, and tiredness by 0.7, 0.15 to 0.105. With both set the result is still 0.105, so being
// tired cancels the boost.
TEST_F(RaceVobiTest, ModelSpeedsGrowWithTheirAbilityTireAndBoost) {
    struct Row {
        int model, ability;
        bool tired, boosted;
        float speed;
    };
    const Row rows[] = {
        {0, 0, false, false, 0.095f},    {0, 10000, false, false, 0.15f}, {0, 10000, false, true, 0.195f},
        {0, 10000, true, true, 0.105f},  {1, 0, false, false, 0.018f},    {1, 10000, false, true, 0.1020f},
        {2, 3000, false, false, 0.0081f}, {2, 3000, false, true, 0.01053f}, {3, 5000, false, false, 0.09f},
        {3, 5000, true, false, 0.063f},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(AL_RaceModelSpeed(r.model, r.ability, r.tired, r.boosted), r.speed, 1e-6f)
            << r.model << " " << r.ability << " " << r.tired << r.boosted;
}

TEST_F(RaceVobiTest, TheRunModelPushesAlongTheYaw) {
    SetAbility(2, 1000); // scaled 3000: 0.3 * 0.055 + 0.095
    W()->race.stamina = 5000;
    // A quarter turn, so the whole push must lie along x, whatever way the creature is moving.
    task_->entity->rot.y = 0x4000;
    // The length is 0.5, the 3-4-5 triangle, which gives the motion speed of 16 x 0.5 = 8.
    M()->velocity = {0.3f, 0.0f, 0.4f};
    AL_RaceRunModel(task_);
    EXPECT_NEAR(M()->acceleration.x, 0.1115f, 1e-4f);
    EXPECT_NEAR(M()->acceleration.z, 0.0f, 1e-4f);
    EXPECT_NEAR(W()->race.motionSpeed, 8.0f, 1e-4f) << "16 x |v|";
    W()->race.stamina = 0;
    AL_RaceRunModel(task_);
    EXPECT_NEAR(M()->acceleration.x, 0.1115f * 0.7f, 1e-4f) << "tired";
}

// The thinking time of 120 frames, (15000 - 9000) / 50, appears as the limit of the first wait.
// Steps with the limit -1 end by themselves and the others are cut off by their limit.
TEST_F(RaceVobiTest, TheBoxSideKeyMakesTheCreatureThinkByItsAbilityThenPushOn) {
    SetAbility(6, 3000); // scaled 9000: 120 frames
    AL_SetBehavior(task_, AL_RaceBehaviorRun, -1);
    // Set beforehand so that the last check proves that the key clears it.
    W()->flags |= kRaceFlagNoSteer;
    Touch(163);
    AL_RaceCourseEvents(task_);
    const VobiBehaviorBlock& b = B();
    const VobiBehavior queue[] = {AL_RaceCheer, AL_RaceWait, AL_RaceHop, AL_RacePushBox, AL_RaceWait,
                                  AL_RaceBehaviorRun};
    const int limits[] = {20, 120, -1, 80, 50, -1};
    // Fatal, since the loop reads six slots.
    ASSERT_EQ(b.count, 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(b.slots[i], queue[i]) << i;
        EXPECT_EQ(b.limits[i], limits[i]) << i;
    }
    EXPECT_FALSE(W()->flags & kRaceFlagNoSteer);
}

// The borrowing trigger queues the whole game, each step to end by itself:
// the search, the run to the toy and its pick-up, the hold, the carry and
// the delivery.
TEST_F(RaceVobiTest, TheBorrowingTriggerQueuesSearchPickUpHoldCarryAndDelivery) {
    // The trigger acts in the event run; from the plain run the same key does nothing.
    AL_SetBehavior(task_, AL_RaceEventRun, -1);
    Touch(188);
    AL_RaceCourseEvents(task_);
    const VobiBehaviorBlock& b = B();
    const VobiBehavior queue[] = {AL_RaceSearchToy, AL_RaceRunToObject, AL_RaceHoldObject, AL_RaceCarryToy,
                                  AL_RaceDeliver};
    ASSERT_EQ(b.count, 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(b.slots[i], queue[i]) << i;
        EXPECT_EQ(b.limits[i], -1) << i;
    }
}

// The queue run by the race's step from the trigger on: the search takes
// the toy on its 61st frame, the racer beside it picks it up at once, holds
// it up for 61 frames and then carries it, the toy in both hands all along.
TEST_F(RaceVobiTest, TheBorrowingQueueRunsFromTheSearchToTheCarryWithTheToyInHand) {
    Block().state = 2;
    // The lane counts as already chosen, so the step leaves it alone and the racer stays beside
    // its toy.
    W()->flags |= kRaceFlagLaneFixed;
    // The borrow tables and panel queues are global and hold task pointers, so they are emptied
    // here and again at the end.
    AL_RaceBorrow = RaceBorrowTables{};
    for (RacePanelQueue& q : AL_RacePanelQueue) q = {};
    const qzVector at = {task_->entity->pos.x + 2.0f, task_->entity->pos.y, task_->entity->pos.z};
    Task* toy = AL_CreateRaceKariToy(0, &at, 0, nullptr);
    ASSERT_NE(toy, nullptr);
    // The toy runs once before it is offered, so that it has done its own first frame when the
    // search finds it.
    toy->exec(toy);
    AL_RaceBorrow.toys[0] = toy;
    // The racer wants exactly the kind this toy has, so the search must succeed.
    W()->wantedKind = static_cast<std::uint32_t>(AL_RaceToyKind(toy));
    AL_SetBehavior(task_, AL_RaceEventRun, -1);
    Touch(188);
    AL_RaceCourseEvents(task_);
    // Without this the trigger would still be touched on the frames that follow.
    Untouch();
    int frame = 0;
    // Runs whole frames, the racer first and then the toy, while the given behaviour lasts, and
    // returns how many it took. The limit of 400 ends a behaviour that would never finish.
    auto stepUntilLeft = [&](VobiBehavior behavior) {
        const int start = frame;
        while (Current() == behavior && frame - start < 400) {
            AL_RaceStep(task_);
            if (toy->exec) toy->exec(toy);
            ++frame;
        }
        return frame - start;
    };
    EXPECT_EQ(stepUntilLeft(AL_RaceSearchToy), 61) << "the search";
    // A toy that is taken leaves the table, so no other racer can find it.
    EXPECT_EQ(AL_RaceBorrow.toys[0], nullptr);
    EXPECT_EQ(Current(), AL_RaceRunToObject);
    EXPECT_EQ(stepUntilLeft(AL_RaceRunToObject), 1) << "beside its toy the racer picks it up at once";
    ASSERT_EQ(Current(), AL_RaceHoldObject);
    ASSERT_NE(ALW_GetMutualPartner(task_), nullptr);
    // The partner is the other side's contact entry, and its owner shows that it is the toy that
    // is held.
    EXPECT_EQ(ALW_GetMutualPartner(task_)->owner, toy);
    EXPECT_EQ(stepUntilLeft(AL_RaceHoldObject), 61) << "the hold";
    EXPECT_EQ(Current(), AL_RaceCarryToy);
    EXPECT_EQ(AL_RaceToyMode(toy), kRaceToyTaken);
    AL_RaceStep(task_);
    EXPECT_EQ(Current(), AL_RaceCarryToy) << "carrying, the toy still held";
    EXPECT_GE(AL_RacePanelOf(task_), 0) << "a place at a panel claimed";
    AL_RaceBorrow = RaceBorrowTables{};
    for (RacePanelQueue& q : AL_RacePanelQueue) q = {};
}

// A row gives the key, the behaviour it meets, the one that follows, and the flags that must end
// up set or clear. Some keys act only from certain behaviours, so they appear twice, once where
// they act and once where they must do nothing.
TEST_F(RaceVobiTest, TriggerKeysAct) {
    struct Row {
        int key;
        VobiBehavior before, after;
        std::uint32_t set, clear;
    };
    const Row rows[] = {
        {179, AL_RaceBehaviorRun, AL_RaceGlide, kRaceFlagCollide, kRaceFlagClamp},
        {180, AL_RaceStumble, AL_RaceJump, kRaceFlagCollide, kRaceFlagClamp},
        {184, AL_RaceBehaviorRun, AL_RaceGoalWalk, kRaceFlagCollide, kRaceFlagClamp},
        {184, AL_RaceGlide, AL_RaceGoalWalk, kRaceFlagCollide, kRaceFlagClamp},
        {184, AL_RaceSwim, AL_RaceSwim, 0, 0}, // not while swimming
        {190, AL_RaceGoalWalk, AL_RaceGoalCelebrate, kRaceFlagCollide, kRaceFlagClamp},
        {190, AL_RaceBehaviorRun, AL_RaceBehaviorRun, 0, 0},
        {162, AL_RaceBehaviorRun, AL_RaceStartled, 0, 0},
        {191, AL_RaceBehaviorRun, AL_RaceBehaviorRun, kRaceFlagClamp, kRaceFlagCollide},
        {192, AL_RaceSwim, AL_RaceSwim, kRaceFlagCollide, kRaceFlagClamp},
        {193, AL_RaceClimb, AL_RaceClimb, kRaceFlagCollide | kRaceFlagClamp, 0},
        {187, AL_RaceBehaviorRun, AL_RaceCheer, 0, 0},
        {187, AL_RaceGlide, AL_RaceGlide, 0, 0},
        {188, AL_RaceEventRun, AL_RaceSearchToy, 0, 0},
        {188, AL_RaceBehaviorRun, AL_RaceBehaviorRun, 0, 0},
        {185, AL_RaceBehaviorRun, AL_RaceBehaviorRun, 0, kRaceFlagNoSteer},
        {178, AL_RaceBehaviorRun, AL_RaceBehaviorRun, 0, 0}, // no free tree: running on
    };
    AL_RaceGlobals.courseKind = 2;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        // A new creature for each row, so no queue, flag or touch from the row before takes part.
        TaskDelete(task_);
        task_ = Spawn();
        AL_SetBehavior(task_, r.before, -1);
        // The flags start as the opposite of what is expected: those to be cleared are on and
        // those to be set are off. Key 179 so starts clamped and not colliding, and must swap
        // both.
        W()->flags = (W()->flags | r.clear) & ~r.set;
        Touch(r.key);
        AL_RaceCourseEvents(task_);
        EXPECT_EQ(Current(), r.after);
        EXPECT_EQ(W()->flags & r.set, r.set);
        EXPECT_EQ(W()->flags & r.clear, 0u);
    }
}

// The release looks for the task in the standings and clears that entry alone, so later code does
// not follow a pointer to a deleted racer.
TEST_F(RaceVobiTest, AnEndingRacerLeavesNoPointerInTheStandings) {
    Task* other = Spawn();
    AL_Race.entry[2].racer = task_;
    AL_Race.entry[5].racer = other;
    task_->destructor = AL_RaceVobiRelease;
    TaskDelete(task_);
    // The creature is gone, so the fixture must not keep its pointer.
    task_ = nullptr;
    EXPECT_EQ(AL_Race.entry[2].racer, nullptr);
    EXPECT_EQ(AL_Race.entry[5].racer, other) << "the others keep theirs";
}

TEST_F(RaceVobiTest, TheLaneKeyFixesALaneOnce) {
    AL_SetBehavior(task_, AL_RaceBehaviorRun, -1);
    W()->race.lane = 0.5f;
    Touch(189);
    AL_RaceCourseEvents(task_);
    EXPECT_TRUE(W()->flags & kRaceFlagLaneFixed);
    const float lane = W()->race.lane;
    EXPECT_NE(lane, 0.5f);
    // The key is still touched and fires again; the flag set by the first call is what keeps the
    // lane.
    AL_RaceCourseEvents(task_);
    EXPECT_EQ(W()->race.lane, lane) << "a fixed lane is kept";
}

// Reaching the goal is recorded by the trigger itself, before the walk ends. With no one in yet,
// the finish count goes from 0 to 1 and the racer gets place 1.
TEST_F(RaceVobiTest, TheGoalKeyRecordsTheFinish) {
    AL_Race.entry[0] = {8, 0, 8, 0, task_};
    AL_Race.running = 1;
    Block().state = 3;
    AL_SetBehavior(task_, AL_RaceBehaviorRun, -1);
    Touch(184);
    AL_RaceCourseEvents(task_);
    EXPECT_EQ(AL_Race.entry[0].finished, 1);
    EXPECT_EQ(AL_Race.entry[0].place, 1);
    EXPECT_EQ(AL_Race.finishCount, 1);
}

// A limit of 3 means three steps in the behaviour, with the change made at the end of the third.
// When the last queued behaviour ends, the step puts in the run, so a racer is not left without
// one.
TEST_F(RaceVobiTest, TheStepRunsTheQueueByItsLimitsAndFallsBackToRunning) {
    Block().state = 2;
    W()->flags |= kRaceFlagLaneFixed;
    AL_SetBehavior(task_, AL_RaceWait, 3);
    AL_AddBehavior(task_, AL_RaceHop);
    for (int i = 0; i < 2; ++i)
        AL_RaceStep(task_);
    EXPECT_EQ(Current(), AL_RaceWait);
    AL_RaceStep(task_);
    EXPECT_EQ(Current(), AL_RaceHop) << "after three frames";
    // The hop ends itself after 61 frames; the empty queue then runs.
    for (int i = 0; i < 61; ++i)
        AL_RaceStep(task_);
    EXPECT_EQ(Current(), AL_RaceBehaviorRun);
}

// The delivery's celebration holds the goal's pose, standing, for the limit
// it was set with; the run queued after it then takes over.
TEST_F(RaceVobiTest, TheDeliverysCelebrationHoldsItsPoseForItsLimit) {
    Block().state = 2;
    W()->flags |= kRaceFlagLaneFixed;
    // The creature starts out moving, so a speed of 0 after the first step shows that the pose
    // stops it.
    M()->velocity = {0.3f, 0.0f, -0.2f};
    AL_SetBehavior(task_, AL_RaceBehaviorCelebrate, 120);
    AL_AddBehavior(task_, AL_RaceBehaviorRun);
    AL_RaceStep(task_);
    EXPECT_EQ(Row(), 492);
    EXPECT_FLOAT_EQ(M()->velocity.x, 0.0f);
    // One step is already done and these are 118 more, which brings it to frame 119 of 120.
    for (int i = 1; i < 119; ++i)
        AL_RaceStep(task_);
    EXPECT_EQ(Current(), AL_RaceBehaviorCelebrate) << "frame 119";
    AL_RaceStep(task_);
    EXPECT_EQ(Current(), AL_RaceBehaviorRun) << "after 120 frames";
}

// Both behaviours choose by posture. Each has one posture with nothing to do, 0 for the first and
// 1 for the second, and must then report itself done without starting a motion.
TEST_F(RaceVobiTest, StandUpsPlayTheirPosturesMotionOrEndAtOnce) {
    struct Case {
        VobiBehavior behavior;
        int posture, motion; // -1: done at once
    };
    const Case cases[] = {{AL_RaceStandUpA, 0, -1}, {AL_RaceStandUpA, 1, 48}, {AL_RaceStandUpA, 2, 38},
                        {AL_RaceStandUpA, 3, 38}, {AL_RaceStandUpB, 0, 47}, {AL_RaceStandUpB, 1, -1},
                        {AL_RaceStandUpB, 2, 42}, {AL_RaceStandUpB, 3, 42}};
    for (const Case& r : cases) {
        AL_SetBehavior(task_, r.behavior, -1);
        SetPose(r.posture);
        // A row that is not in the table is set first, so the row read later must come from the
        // behaviour.
        W()->motion.index = 599;
        W()->motion.nextIndex = -1;
        EXPECT_EQ(r.behavior(task_), r.motion < 0 ? kBehaviorDone : kBehaviorKeep) << r.posture;
        if (r.motion >= 0) {
            EXPECT_EQ(Row(), r.motion) << r.posture;
        }
    }
}

// Three records are entered, the middle one is refused and five slots have none. Entrants keep
// their own slot numbers, while the slot list closes the gap and reads 0, 2.
TEST_F(RaceVobiTest, EntrantsTakeTheirSlotsAndARefusedCreatureLeavesItsSlotFinished) {
    VobiRecord* records = GardenSaveCopies[0].records;
    for (int i = 0; i < 3; ++i) {
        records[i].bytes[vobi::kType] = 2;
        AL_RecordGenes(&records[i])[vobi_genes::kApplied] = 1;
        // Ability 4 is tripled to 300 and adds five times that to the stamina: 10000 + 1500 =
        // 11500.
        vobi::Set<std::uint16_t>(&records[i], vobi::kPoints + 2 * 4, 100);
        AL_RaceEntrants[i] = &records[i];
    }
    // CreateVobi refuses an unset record whose first byte is 0xFF.
    records[1].bytes[vobi::kType] = 0;
    records[1].bytes[vobi::kFirstByte] = 0xFF;
    AL_RaceGlobals.courseKind = 3;
    AL_RaceCreateEntrants();
    EXPECT_EQ(AL_RaceGlobals.entrantCount, 2);
    EXPECT_EQ(AL_RaceGlobals.slotList[0], 0);
    EXPECT_EQ(AL_RaceGlobals.slotList[1], 2);
    for (int i = 0; i < kRaceSlots; ++i) {
        SCOPED_TRACE(i);
        const RaceStanding& f = AL_Race.entry[i];
        EXPECT_EQ(f.place, 8);
        EXPECT_EQ(f.shownPlace, 8);
        // Slots without a creature count as finished from the start, so nothing waits for them.
        EXPECT_EQ(f.finished, (i == 0 || i == 2) ? 0 : 1);
        EXPECT_EQ(f.racer != nullptr, i == 0 || i == 2);
    }
    Task* two = AL_Race.entry[2].racer;
    VobiWork* w = AL_GetVobiWork(two);
    EXPECT_NEAR(w->race.lane, 0.67f, 1e-6f);
    EXPECT_EQ(w->race.stamina, 10000 + 5 * 300);
    EXPECT_EQ(w->race.staminaFloor, w->race.stamina);
    EXPECT_EQ(w->moveMode, kVobiMoveCourse);
    EXPECT_TRUE(w->flags & kRaceFlagRacer);
    EXPECT_TRUE(w->flags & kRaceFlagNoSteer) << "course kind 3";
    EXPECT_FALSE(w->flags & kVobiFlagTimer);
    EXPECT_EQ(two->exec, AL_RaceVobiExec);
    const qzVector at = AL_RaceStartPosition(3, 2);
    EXPECT_FLOAT_EQ(two->entity->pos.x, at.x);
    EXPECT_FLOAT_EQ(two->entity->pos.z, at.z);
    // The race ends in the multiplayer way when both real entrants are in.
    AL_Race.finishCount = 2;
    // The limit is the number of creatures really made, 2, and not the eight slots.
    EXPECT_GE(AL_Race.finishCount, AL_RaceGlobals.entrantCount);

    // Starting the run must pass over the empty slots, which still have a null racer.
    AL_RaceAllRun();
    EXPECT_EQ(AL_CurrentBehavior(two), AL_RaceBehaviorRun);
    EXPECT_TRUE(w->flags & kRaceFlagClamp);
    EXPECT_FALSE(w->flags & kRaceFlagCollide);
}

TEST_F(RaceVobiTest, BeforeTheStartTheCreatureIdlesThenStandsUp) {
    AL_SetBehavior(task_, AL_RacePreStartIdle, -1);
    // The 1201 calls reach the last idle frame, and the next one changes the behaviour.
    for (int i = 0; i < 1201; ++i)
        AL_RacePreStartIdle(task_);
    EXPECT_EQ(Current(), AL_RacePreStartIdle);
    AL_RacePreStartIdle(task_);
    EXPECT_EQ(Current(), AL_RaceStandUpA);
}

// The first call starts the fall, then 70 frames pass and a rest of 100, or 50 with a boost, so
// getting up begins on frame 171 or 121. From there the end of the motion, not a count, brings the
// run back.
TEST_F(RaceVobiTest, AStumbleFallsRecoversAndResumesTheRunFasterWhenBoosted) {
    struct Case {
        bool boosted;
        int recoverFrame; // the frame that starts the getting-up motion
    };
    for (const Case c : {Case{false, 1 + 70 + 100}, Case{true, 1 + 70 + 50}}) {
        SCOPED_TRACE(c.boosted);
        AL_SetBehavior(task_, AL_RaceBehaviorRun, -1);
        AL_SetBehavior(task_, AL_RaceStumble, -1);
        W()->flags = c.boosted ? (W()->flags | kRaceFlagBoost) : (W()->flags & ~kRaceFlagBoost);
        // The motion is reported as not ended, so the waiting below is due to the frame count
        // alone.
        MotionFlags(0);
        AL_RaceStumble(task_);
        EXPECT_EQ(Row(), 159);
        for (int frame = 2; frame < c.recoverFrame; ++frame)
            AL_RaceStumble(task_);
        EXPECT_EQ(W()->icon.pending, 5);
        EXPECT_EQ(Row(), 159);
        AL_RaceStumble(task_);
        EXPECT_EQ(Row(), 160);
        AL_RaceStumble(task_);
        EXPECT_EQ(Current(), AL_RaceStumble) << "until the motion ends";
        MotionFlags(kMotionCtrlEnd);
        AL_RaceStumble(task_);
        EXPECT_EQ(Current(), AL_RaceBehaviorRun);
    }
}

// The leap multiplies the level speed by 1.9, 0.1 to 0.19 and 0.2 to 0.38, and adds an upward
// 0.38. How it ends depends on the contact flags found on a later call.
TEST_F(RaceVobiTest, AJumpLeapsAndLandsIntoARunOrAClimb) {
    AL_SetBehavior(task_, AL_RaceJump, -1);
    M()->velocity = {0.1f, 0.0f, 0.2f};
    M()->flags = 0;
    AL_RaceJump(task_);
    EXPECT_FLOAT_EQ(M()->velocity.x, 0.19f);
    EXPECT_FLOAT_EQ(M()->velocity.z, 0.38f);
    EXPECT_FLOAT_EQ(M()->velocity.y, 0.38f);
    EXPECT_FLOAT_EQ(M()->acceleration.y, -0.75f * M()->gravity);
    AL_RaceJump(task_);
    EXPECT_EQ(Current(), AL_RaceJump) << "in the air";
    // Both contacts come at once, to test which one decides: the wall does, and the creature
    // climbs instead of landing in a run.
    M()->flags = kMoveFacingWall | kMoveTouchedGround;
    AL_RaceJump(task_);
    EXPECT_EQ(Current(), AL_RaceClimb) << "a wall before the ground";
    EXPECT_FLOAT_EQ(M()->velocity.z, 0.0f);
    AL_SetBehavior(task_, AL_RaceJump, -1);
    AL_RaceJump(task_);
    // The ground contact is written after the leaping call, so the landing is judged on the second
    // one.
    M()->flags = kMoveTouchedGround;
    AL_RaceJump(task_);
    EXPECT_EQ(Current(), AL_RaceBehaviorRun);
}

// Below the line the creature rises 0.05 a frame but not past it, 8.58 to 8.6, and above it is put
// down on the line. The swim ends only when it touches ground above the line: at 8.0 the ground
// changes nothing.
TEST_F(RaceVobiTest, SwimmingKeepsTheCreatureAtTheWaterLine) {
    struct Case {
        float y;
        bool ground;
        float after;
        bool runs;
    };
    // Water at 10: the line is 8.6.
    const Case cases[] = {{8.0f, false, 8.05f, false}, {8.58f, false, 8.6f, false}, {9.0f, false, 8.6f, false},
                          {9.0f, true, 9.0f, true},    {8.0f, true, 8.05f, false}};
    for (const Case& c : cases) {
        AL_SetBehavior(task_, AL_RaceSwim, -1);
        M()->waterHeight = 10.0f;
        M()->flags = 0;
        task_->entity->pos.y = 0.0f;
        // The first call of a swim is its start, so it runs apart from the frame that is measured.
        AL_RaceSwim(task_); // its start, well under water
        M()->flags = c.ground ? kMoveTouchedGround : 0;
        task_->entity->pos.y = c.y;
        AL_RaceSwim(task_);
        EXPECT_NEAR(task_->entity->pos.y, c.after, 1e-5f) << c.y << " " << c.ground;
        EXPECT_EQ(Current() == AL_RaceBehaviorRun, c.runs) << c.y << " " << c.ground;
    }
}

// The swim's sound: at the creature, priority 1, volume -25, kept for 90
// frames past each swimming frame; only while the race is the pet stage.
TEST_F(RaceVobiTest, SwimmingSoundsFor90FramesPastEachFrameOnlyInTheRace) {
    static SeBankEntry entries[32];
    static const SeBankTable common = {32, {0, 0, 0}, entries};
    SeStateRecord* saved = SeState;
    // A sound state of the test's own, with one bank in place, takes the requests, so the voice
    // can be read back without the real one.
    SeStateRecord se{};
    SeState = &se;
    SeVoicesReset();
    SeState->tables[1] = &common;
    const int savedKinds[2] = {AL_CurrentKind(), AL_NextKind()};
    // Kind 4 is the race and should sound; kind 1 is another stage and should stay silent.
    for (int kind : {4, 1}) {
        SCOPED_TRACE(kind);
        SeVoicesReset();
        AL_CurrentKind() = AL_NextKind() = kind;
        AL_SetBehavior(task_, AL_RaceSwim, -1);
        M()->waterHeight = 10.0f;
        task_->entity->pos.y = 5.0f;
        AL_RaceSwim(task_);
        // A second swimming frame must find the voice again and renew its time, not let it run
        // down.
        AL_RaceSwim(task_);
        const int voice = SeFindVoice(task_, kRaceSwimSound);
        if (kind != 4) {
            EXPECT_EQ(voice, -1) << "silent outside the race";
            continue;
        }
        ASSERT_GE(voice, 0);
        const SeVoice& v = SeState->voices[voice];
        EXPECT_EQ(v.priority, 1);
        EXPECT_EQ(v.volume, -25);
        // 90 frames past the current one, which counts too.
        EXPECT_EQ(v.timer, 91);
        EXPECT_NE(v.flags & kSeStopAtTimeout, 0);
        EXPECT_NE(v.flags & kSePositional, 0);
        EXPECT_EQ(v.flags & kSeRepeat, 0) << "not a loop";
    }
    AL_CurrentKind() = savedKinds[0];
    AL_NextKind() = savedKinds[1];
    // The old state goes back before the local one ends.
    SeState = saved;
}

// The climb has two parts: it first turns to the wall and holds on while there is contact, then
// rises once the wall has been missing for three frames. The clamp to the course is off meanwhile
// and comes back with the run.
TEST_F(RaceVobiTest, AClimbFacesTheWallThenClimbsUntilItIsHighEnough) {
    AL_SetBehavior(task_, AL_RaceClimb, -1);
    M()->flags = kMoveFacingWall;
    M()->wallNormal = {0.0f, 0.0f, 1.0f}; // the wall faces +z: the creature turns to -z
    // The creature is 200 units short of the half turn it needs, close enough to be brought round
    // in one frame.
    task_->entity->rot.y = 0x8000 - 200;
    AL_RaceClimb(task_);
    EXPECT_EQ(task_->entity->rot.y & 0xFFFF, 0x8000);
    // The flag must be raised anew for each contact, so the calls that follow count as frames
    // without the wall.
    EXPECT_EQ(M()->flags & kMoveFacingWall, 0) << "the wall contact is used up";
    EXPECT_FALSE(W()->flags & kRaceFlagClamp);
    const float y0 = task_->entity->pos.y;
    for (int i = 0; i < 3; ++i)
        AL_RaceClimb(task_);
    EXPECT_EQ(B().subStep, 1) << "three frames without the wall: climbing";
    // Climbing rises 0.05 a frame besides the climb model; it ends once the
    // height has risen by more than 2.5 or after 25 frames.
    int frames = 0;
    // The limit of 40 lies above the longest climb, so one that does not end fails the check below
    // instead of hanging.
    while (Current() == AL_RaceClimb && frames < 40) {
        AL_RaceClimb(task_);
        ++frames;
    }
    EXPECT_LE(frames, 26);
    EXPECT_GT(task_->entity->pos.y, y0);
    EXPECT_EQ(Current(), AL_RaceBehaviorRun);
    EXPECT_TRUE(W()->flags & kRaceFlagClamp);
}

} // namespace
} // namespace creaturetest
