// The race's behaviours on the creature rig: the poses with their motions,
// icons and ends, the damping every one of them applies on the ground, the
// gait by skill, the wanted toy, the search passes, carrying and delivering,
// and the race toy's kind, presets and modes.
#include "tests/game/petworld/creature_rig.h"

#include "src/petworld/behavior/al_race_behavior.h"
#include "src/petworld/behavior/al_race_toy.h"
#include "src/petworld/creature/vobi_shape.h"
#include "src/petworld/objects/al_held_follow.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/stg_race/alo_race_karimono.h"
#include "src/world/land.h"

#include <cmath>
#include <cstring>

namespace race_behavior_test {

using creaturetest::CreatureRig;

class RaceBehaviorTest : public CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        AL_RaceBorrow = RaceBorrowTables{};
        for (RacePanelQueue& q : AL_RacePanelQueue) q = {};
        task_ = Spawn();
        ASSERT_NE(task_, nullptr);
        ASSERT_NE(Record(task_), nullptr);
    }
    void TearDown() override {
        AL_RaceBorrow = RaceBorrowTables{};
        for (RacePanelQueue& q : AL_RacePanelQueue) q = {};
        CreatureRig::TearDown();
    }
    // The row the main motion plays or blends into.
    int MotionRow() const {
        const MotionCtrl& m = Work(task_)->motion;
        return m.nextIndex >= 0 ? m.nextIndex : m.index;
    }
    // Sets the behaviour and runs it `frames` times; the last result.
    int Run(VobiBehavior behavior, int frames = 1) {
        AL_SetBehavior(task_, behavior, -1);
        return Step(behavior, frames);
    }
    int Step(VobiBehavior behavior, int frames = 1) {
        int result = 0;
        for (int i = 0; i < frames; ++i)
            result = behavior(task_);
        return result;
    }
    void SetPoints(int ability, int points) {
        vobi::Set<std::uint16_t>(Record(task_), vobi::kPoints + 2 * ability, static_cast<std::uint16_t>(points));
    }
    void OnGround(bool on) {
        if (on) Move(task_)->flags |= kMoveTouchedGround;
        else Move(task_)->flags &= static_cast<std::uint16_t>(~kMoveTouchedGround);
    }
    // A thing whose only shape has collision attribute `key`.
    Task* Thing(int key, qzVector at = {}) {
        Task* t = PutEntity(-1, at);
        CollisionShape shape{};
        shape.attribute = static_cast<std::uint8_t>(key);
        shape.a = 1.0f;
        CollisionInit(t, &shape, 1, 3);
        return t;
    }
    Task* task_ = nullptr;
};

TEST_F(RaceBehaviorTest, PosesStartTheirMotionFaceAndIconAndEndAsTheirTableSays) {
    struct Row {
        VobiBehavior behavior;
        int motion, icon, iconFrames, eye;
        int lastKeep; // the last frame that keeps running; 0 never ends
    };
    const int eyeDefault = -1;
    const Row rows[] = {
        {AL_RaceWait, 0, -1, 0, eyeDefault, 0},  {AL_RaceCheer, 1, 1, 120, eyeDefault, 0},
        {AL_RaceHop, 13, 1, 40, eyeDefault, 60}, {AL_RaceJoy, 3, 3, 60, eyeDefault, 0},
        {AL_RaceCallOut, 190, -1, 0, eyeDefault, 0}, {AL_RaceStartled, 568, 5, 300, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.motion);
        Work(task_)->motion.nextIndex = -1;
        Work(task_)->motion.index = 599;
        EXPECT_EQ(Run(row.behavior), kBehaviorKeep);
        EXPECT_EQ(MotionRow(), row.motion);
        EXPECT_EQ(Work(task_)->icon.pending, row.icon);
        if (row.icon >= 0) {
            EXPECT_EQ(Work(task_)->icon.pendingDuration, row.iconFrames);
        }
        if (row.eye >= 0) {
            EXPECT_EQ(Work(task_)->face.eye, row.eye);
        }
        // The motion is set once, at the start.
        Work(task_)->motion.nextIndex = -1;
        Work(task_)->motion.index = 599;
        const int end = row.lastKeep ? row.lastKeep : 600;
        EXPECT_EQ(Step(row.behavior, end - 1), kBehaviorKeep);
        EXPECT_EQ(MotionRow(), 599);
        EXPECT_EQ(Step(row.behavior), row.lastKeep ? kBehaviorDone : kBehaviorKeep);
    }
}

TEST_F(RaceBehaviorTest, CallingOutPutsAShortFieldAheadFromItsSixtyFirstFrameOn) {
    Work(task_)->head.pos = {10.0f, 0.0f, 0.0f};
    Work(task_)->head.rot.y = 0x4000; // facing +x
    EXPECT_EQ(Run(AL_RaceCallOut, 60), kBehaviorKeep);
    EXPECT_EQ(Work(task_)->ownField, nullptr);
    Run(AL_RaceCallOut, 0);
    Step(AL_RaceCallOut, 61);
    Task* field = Work(task_)->ownField;
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->entity->colli->shapes[0].attribute, kRaceKeyCallOut);
    EXPECT_FLOAT_EQ(field->entity->colli->shapes[0].a, 1.5f);
    EXPECT_EQ(field->entity->counter, 2);
    EXPECT_NEAR(field->entity->pos.x, 13.0f, 1e-4f);
    EXPECT_NEAR(field->entity->pos.y, 1.0f, 1e-4f);
    EXPECT_NEAR(field->entity->pos.z, 0.0f, 1e-4f);
    // And again the next frame.
    TaskSetDeleted(field);
    Work(task_)->ownField = nullptr;
    Step(AL_RaceCallOut);
    EXPECT_NE(Work(task_)->ownField, nullptr);
}

TEST_F(RaceBehaviorTest, EveryRaceBehaviourDampsTheVelocityOnlyOnTheGround) {
    const VobiBehavior all[] = {AL_RaceWait,       AL_RaceCheer,        AL_RaceHop,        AL_RaceJoy,
                                AL_RaceCallOut,    AL_RaceStartled,     AL_RaceRunToObject, AL_RaceAtPanel,
                                AL_RaceHoldObject, AL_RaceChooseWanted, AL_RaceSearchToy,  AL_RaceCarryToy,
                                AL_RaceWaitAtPoint, AL_RaceDeliver};
    Move(task_)->targetPoint = {0.0f, 0.0f, 100.0f};
    for (bool ground : {true, false}) {
        for (VobiBehavior b : all) {
            SCOPED_TRACE(ground);
            AL_SetBehavior(task_, b, -1);
            OnGround(ground);
            Move(task_)->velocity = {1.0f, 0.5f, -2.0f};
            b(task_);
            const float k = ground ? 0.9f : 1.0f;
            EXPECT_FLOAT_EQ(Move(task_)->velocity.x, 1.0f * k);
            EXPECT_FLOAT_EQ(Move(task_)->velocity.y, 0.5f * k);
            EXPECT_FLOAT_EQ(Move(task_)->velocity.z, -2.0f * k);
        }
    }
}

// The search looks about one way, and at each try that finds nothing (every
// 61st frame) the other way.
TEST_F(RaceBehaviorTest, TheSearchLooksAboutOneWayThenTheOther) {
    AL_RaceBorrow = RaceBorrowTables{};
    Work(task_)->wantedKind = 2;
    EXPECT_EQ(Run(AL_RaceSearchToy), kBehaviorKeep);
    EXPECT_EQ(MotionRow(), kRaceSearchRows[0]);
    EXPECT_EQ(Step(AL_RaceSearchToy, 59), kBehaviorKeep);
    EXPECT_EQ(MotionRow(), kRaceSearchRows[0]) << "60 frames: the first try not over";
    Step(AL_RaceSearchToy);
    EXPECT_EQ(MotionRow(), kRaceSearchRows[1]) << "the first try found nothing";
    Step(AL_RaceSearchToy, 61);
    EXPECT_EQ(MotionRow(), kRaceSearchRows[0]);
    EXPECT_EQ(Behavior(task_).subStep, 2);
    // Called while the creature plays neither row: the first.
    AL_SetMotion(task_, 100);
    AL_RaceSearchMotion(task_);
    EXPECT_EQ(MotionRow(), kRaceSearchRows[0]);
    AL_RaceSearchMotion(task_);
    EXPECT_EQ(MotionRow(), kRaceSearchRows[1]);
}

TEST_F(RaceBehaviorTest, TheGaitFollowsTheScaledWalkingSkill) {
    const struct {
        int skill, motion;
    } rows[] = {{0, 115}, {149, 115}, {150, 100}, {1999, 100}, {2000, 101}, {3999, 101}, {4000, 102}};
    for (const auto& row : rows)
        EXPECT_EQ(AL_RaceGaitMotion(row.skill), row.motion) << row.skill;
    // In a garden the record's points count three times: 49 points crawl, 50 toddle.
    SetPoints(2, 49);
    Run(AL_RaceRunToObject);
    EXPECT_EQ(MotionRow(), 115);
    SetPoints(2, 50);
    Run(AL_RaceRunToObject);
    EXPECT_EQ(MotionRow(), 100);
}

TEST_F(RaceBehaviorTest, RunningToTheLinkedObjectTurnsAtMost640AFrame) {
    Task* object = PutEntity(kAlwToy, {10.0f, 0.0f, 0.0f}); // at +x: angle 0x4000
    ASSERT_TRUE(ALW_LinkTo(task_, object));
    Work(task_)->head.rot.y = 0;
    Run(AL_RaceRunToObject);
    EXPECT_EQ(Work(task_)->head.rot.y, 640);
    Step(AL_RaceRunToObject, 24); // 25 x 640 = 16,000, 384 short
    EXPECT_EQ(Work(task_)->head.rot.y, 16000);
    Step(AL_RaceRunToObject);
    EXPECT_EQ(Work(task_)->head.rot.y, 0x4000);
}

TEST_F(RaceBehaviorTest, TheWantedToyIsTheItemKindWithProbabilityRisingWithSkill) {
    AL_RaceBorrow.itemKind = 3;
    // The first draw decides; find a seed whose first draw lies well inside.
    unsigned seed = 1;
    float u = 0.0f;
    for (;; ++seed) {
        platform::crt::Srand(seed);
        u = platform::crt::Rand01();
        if (u > 0.4f && u < 0.9f) break;
    }
    platform::crt::Srand(seed);
    platform::crt::Rand01();
    const float u2 = platform::crt::Rand01();
    const int otherKind = static_cast<int>(u2 * 3.9999f);
    // 0.3 + 0.0003 x 3 x points against u: one point on each side.
    const int edge = static_cast<int>(std::floor((u - 0.3f) / 0.0009f));
    const struct {
        int points;
        int wanted;
    } rows[] = {{edge - 1, otherKind}, {edge + 2, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.points);
        SetPoints(6, row.points);
        platform::crt::Srand(seed);
        Work(task_)->wantedKind = 99;
        EXPECT_EQ(Run(AL_RaceChooseWanted), kBehaviorDone);
        EXPECT_EQ(Work(task_)->wantedKind, static_cast<std::uint32_t>(row.wanted));
    }
    ASSERT_NE(otherKind, 3) << "pick another seed bound";
    // From 2,334 scaled points on it is always right.
    SetPoints(6, 778);
    for (int i = 0; i < 200; ++i) {
        Run(AL_RaceChooseWanted);
        ASSERT_EQ(Work(task_)->wantedKind, 3u);
    }
}

class RaceToyTest : public RaceBehaviorTest {
  protected:
    Task* Toy(int index, qzVector at = {}) { return AL_CreateRaceKariToy(index, &at, 0, nullptr); }
    // Lays eight toys on the course; their kinds come from the rand.
    void LayToys() {
        for (int i = 0; i < kRaceToys; ++i) {
            AL_RaceBorrow.toys[i] = Toy(i, {static_cast<float>(i) * 10.0f, 0.0f, 0.0f});
            Frame(AL_RaceBorrow.toys[i]);
        }
    }
    static void Frame(Task* toy, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            toy->exec(toy);
    }
};

TEST_F(RaceToyTest, SearchingTakesTheFirstToyOfTheWantedKindAfterSixtyOneFrames) {
    LayToys();
    int wanted = AL_RaceToyKind(AL_RaceBorrow.toys[5]);
    int first = 0;
    while (AL_RaceToyKind(AL_RaceBorrow.toys[first]) != wanted)
        ++first;
    Work(task_)->wantedKind = static_cast<std::uint32_t>(wanted);
    Task* expected = AL_RaceBorrow.toys[first];
    EXPECT_EQ(Run(AL_RaceSearchToy, 60), kBehaviorKeep);
    EXPECT_EQ(AL_RaceBorrow.toys[first], expected);
    EXPECT_EQ(Step(AL_RaceSearchToy), kBehaviorDone);
    EXPECT_EQ(AL_RaceBorrow.toys[first], nullptr) << "the toy leaves the race's table";
    ASSERT_NE(ALW_EntryOf(task_)->partner, nullptr);
    EXPECT_EQ(ALW_EntryOf(task_)->partner->owner, expected);
}

TEST_F(RaceToyTest, TheFifthSearchPassTakesAnyToy) {
    LayToys();
    // Only toys of other kinds than the wanted one are left, from index 2 on.
    const int wanted = AL_RaceToyKind(AL_RaceBorrow.toys[0]);
    int firstOther = -1;
    for (int i = 0; i < kRaceToys; ++i) {
        if (AL_RaceToyKind(AL_RaceBorrow.toys[i]) == wanted) AL_RaceBorrow.toys[i] = nullptr;
        else if (firstOther < 0) firstOther = i;
    }
    ASSERT_GE(firstOther, 0);
    Work(task_)->wantedKind = static_cast<std::uint32_t>(wanted);
    Task* expected = AL_RaceBorrow.toys[firstOther];
    EXPECT_EQ(Run(AL_RaceSearchToy, 4 * 61), kBehaviorKeep);
    EXPECT_EQ(Behavior(task_).subStep, 4);
    EXPECT_EQ(ALW_EntryOf(task_)->partner, nullptr);
    EXPECT_EQ(Step(AL_RaceSearchToy, 60), kBehaviorKeep);
    EXPECT_EQ(Step(AL_RaceSearchToy), kBehaviorDone);
    EXPECT_EQ(ALW_EntryOf(task_)->partner->owner, expected);
    EXPECT_EQ(AL_RaceBorrow.toys[firstOther], nullptr);
}

TEST_F(RaceToyTest, ANewToyHasItsPresetsIndexAndAKindMostlyTheItemKind) {
    const qzVector v{0.1f, 0.2f, 0.3f};
    const qzVector at{1.0f, 2.0f, 3.0f};
    Task* toy = AL_CreateRaceKariToy(0x1FF, &at, 0x1234, &v);
    ASSERT_NE(toy, nullptr);
    EXPECT_STREQ(toy->name, "ALO_RaceKariToy");
    EXPECT_EQ(toy->entity->rot.y, 0x1234);
    EXPECT_FLOAT_EQ(toy->entity->pos.z, 3.0f);
    const MoveWork* move = Move(toy);
    EXPECT_FLOAT_EQ(move->velocity.y, 0.2f);
    EXPECT_FLOAT_EQ(move->gravity, -0.05f);
    EXPECT_FLOAT_EQ(move->radius, 3.0f);
    EXPECT_FLOAT_EQ(move->wallRestitution, 0.8f);
    EXPECT_FLOAT_EQ(move->groundRestitution, 0.7f);
    EXPECT_EQ(move->turnRate, 3328);
    EXPECT_EQ(AL_RaceToyIndex(toy), 0xFF);
    EXPECT_EQ(AL_RaceToyKind(task_), -1) << "a creature is no toy";

    const struct {
        int itemKind, kindTaken;
    } rows[] = {{2, 2}, {3, 3}, {0, 0}, {4, 0}, {200, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.itemKind);
        AL_RaceBorrow.itemKind = static_cast<std::uint8_t>(row.itemKind);
        int same = 0;
        for (int i = 0; i < 400; ++i) {
            const int kind = AL_RaceToyKind(Toy(i));
            ASSERT_GE(kind, 0);
            ASSERT_LT(kind, kRaceToyKinds) << "a kind without a model";
            same += kind == row.kindTaken;
        }
        // 0.6 at once; the other draw never lands on the same kind.
        EXPECT_GT(same, 200);
        EXPECT_LT(same, 280);
        TaskDeleteAll();
        task_ = nullptr;
    }
}

TEST_F(RaceToyTest, AToyArmsOnItsFirstFrameFallsElevenFramesAndIsTakenWhenACreatureLinksIt) {
    Task* toy = Toy(3);
    EXPECT_EQ(ALW_EntryOf(toy), nullptr);
    Frame(toy);
    const WorldEntity* e = ALW_EntryOf(toy);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, kAlwToy);
    ASSERT_NE(toy->entity->colli, nullptr);
    EXPECT_EQ(toy->entity->colli->shapeCount, 1);
    EXPECT_EQ(toy->entity->mode, 10) << "carriable kind 10";
    EXPECT_EQ(toy->entity->flags & 0x240, 0x240);
    EXPECT_EQ(AL_RaceToyMode(toy), kRaceToyFalling);
    Frame(toy, 9);
    EXPECT_EQ(AL_RaceToyMode(toy), kRaceToyFalling);
    Frame(toy);
    EXPECT_EQ(AL_RaceToyMode(toy), kRaceToyPlaced);

    Task* falling = Toy(4);
    Frame(falling);
    ALW_EntryOf(falling)->notice = 5;
    ASSERT_TRUE(ALW_LinkTo(task_, falling));
    Frame(falling);
    EXPECT_EQ(AL_RaceToyMode(falling), kRaceToyTaken);
    Frame(falling);
    EXPECT_EQ(ALW_EntryOf(falling) ? ALW_EntryOf(falling)->notice : 0, 0) << "the link notice is cleared";
}

TEST_F(RaceToyTest, CarryingTurnsAndAcceleratesToThePointAndDeliversWithinFour) {
    Task* toy = Toy(0);
    Frame(toy);
    AL_HoldObject(task_, toy);
    ASSERT_NE(ALW_GetMutualPartner(task_), nullptr);
    Work(task_)->head.pos = {};
    Work(task_)->head.rot.y = 0;
    Work(task_)->flags |= kVobiFlagActivity;
    Move(task_)->targetPoint = {0.0f, 0.0f, 4.01f};
    // Its place at a panel is taken already: the point is the test's.
    AL_RacePanelQueue[1].active = task_;
    OnGround(true);
    Move(task_)->velocity = {0.0f, 0.0f, 0.5f};
    EXPECT_EQ(Run(AL_RaceCarryToy), kBehaviorKeep);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_RaceCarryToy);
    EXPECT_EQ(MotionRow(), 191);
    EXPECT_EQ(Work(task_)->face.eye, 4);
    EXPECT_EQ(Work(task_)->flags & kVobiFlagActivity, 0u);
    EXPECT_EQ(task_->entity->colli->shapes[1].contact & 0x70, 0x70);
    EXPECT_NEAR(Move(task_)->acceleration.z, 0.044f, 1e-6f);
    EXPECT_NEAR(Work(task_)->motion.speedScale, 18.0f * 0.45f, 1e-4f);
    // In the air it does not push.
    OnGround(false);
    Move(task_)->acceleration = {};
    Step(AL_RaceCarryToy);
    EXPECT_FLOAT_EQ(Move(task_)->acceleration.z, 0.0f);
    // Turning at most 256 toward a point to its right.
    Move(task_)->targetPoint = {100.0f, 0.0f, 0.0f};
    Step(AL_RaceCarryToy);
    EXPECT_EQ(Work(task_)->head.rot.y, 256);
    Work(task_)->head.rot.y = 0;
    Move(task_)->targetPoint = {0.0f, 0.0f, 3.99f};
    Step(AL_RaceCarryToy);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_RaceDeliver);
}

// Carrying starts by claiming a place at an answer panel, which makes the
// panel's position the point to carry to; a racer whose panel serves another
// waits near it, and coming back to carrying keeps its one place.
TEST_F(RaceToyTest, CarryingClaimsAPlaceAtAPanelOnceAndHeadsForIt) {
    struct Row {
        const char* what;
        int othersActive;  // panels 0.. served by others before the claim
        int othersWaiting; // waiting places 0.. taken by others
        int panel;         // the racer's place afterwards (-1 none)
        bool active;
    };
    const Row rows[] = {
        {"all free", 0, 0, 0, true},
        {"three panels busy", 3, 0, 3, true},
        {"every panel busy", 4, 0, 0, false},
        {"one waiting place left", 4, 3, 3, false},
        {"every place taken", 4, 4, -1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (RacePanelQueue& q : AL_RacePanelQueue) q = {};
        for (int i = 0; i < row.othersActive; ++i) AL_RacePanelQueue[i].active = Spawn();
        for (int i = 0; i < row.othersWaiting; ++i) AL_RacePanelQueue[i].waiting = Spawn();
        Task* toy = Toy(0);
        Frame(toy);
        AL_HoldObject(task_, toy);
        Work(task_)->head.pos = {0.0f, 30.0f, -100.0f};
        const qzVector before = {1.0f, 2.0f, 3.0f};
        Move(task_)->targetPoint = before;
        Run(AL_RaceCarryToy);
        ASSERT_EQ(AL_RacePanelOf(task_), row.panel);
        const qzVector target = Move(task_)->targetPoint;
        const qzVector expected = row.panel >= 0 ? AL_RacePanelPosition(row.panel) : before;
        EXPECT_FLOAT_EQ(target.x, expected.x);
        EXPECT_FLOAT_EQ(target.z, expected.z);
        if (row.panel >= 0) {
            EXPECT_EQ(AL_RacePanelQueue[row.panel].active == task_, row.active);
        }
        EXPECT_EQ(AL_CurrentBehavior(task_), AL_RaceCarryToy) << "far from the point it carries on";
    }

    // Waiting next to its panel until it is served there, then carrying on
    // without taking a second place.
    for (RacePanelQueue& q : AL_RacePanelQueue) q = {};
    Task* first = Spawn();
    for (int i = 0; i < kRacePanels; ++i) AL_RacePanelQueue[i].active = i == 2 ? first : Spawn();
    Work(task_)->head.pos = AL_RacePanelPosition(2);
    Work(task_)->head.pos.x += 10.0f;
    for (int i = 0; i < kRacePanels; ++i)
        if (i != 2) AL_RacePanelQueue[i].waiting = Spawn();
    Run(AL_RaceCarryToy);
    ASSERT_EQ(AL_RacePanelQueue[2].waiting, task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_RaceWaitAtPoint) << "within 15 of a point that serves another";
    Step(AL_RaceWaitAtPoint);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_RaceWaitAtPoint);
    // The verdict's 150th frame: the waiting racer moves up, a place opens.
    AL_RacePanelQueue[2] = {task_, nullptr};
    AL_RacePanelQueue[0].active = nullptr;
    Step(AL_RaceWaitAtPoint);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_RaceCarryToy);
    Step(AL_RaceCarryToy);
    EXPECT_EQ(AL_RacePanelQueue[0].active, nullptr) << "no second place";
    EXPECT_EQ(AL_RacePanelOf(task_), 2);
    EXPECT_EQ(AL_RacePanelQueue[2].active, task_);
}

TEST_F(RaceToyTest, ACarrierOrHolderThatLostItsToyRunsOn) {
    Move(task_)->targetPoint = {0.0f, 0.0f, 50.0f};
    Run(AL_RaceCarryToy);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_RaceBehaviorRun);
    Run(AL_RaceHoldObject);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_RaceBehaviorRun);

    Task* toy = Toy(0);
    Frame(toy);
    AL_HoldObject(task_, toy);
    Run(AL_RaceHoldObject, 3);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_RaceHoldObject);
    EXPECT_EQ(MotionRow(), 175);
    EXPECT_EQ(ALW_EntryOf(toy)->notice, 2) << "link state 2: the bite";
    EXPECT_NE(ALW_EntryOf(toy)->linkBits & kAlwHeldThisFrame, 0) << "held this frame";
    // The toy's notice 4 sends it on.
    ALW_EntryOf(task_)->notice = 4;
    Step(AL_RaceHoldObject);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_RaceBehaviorRun);
}

// The borrowing game's pick-up and hold: the run to the linked race toy ends
// when the racer is nearer it than 4 across the ground (its height does not
// count) and takes the toy in both hands; the hold then lifts it for 61
// frames. A run to anything else (the tree's fruit) is ended by the course.
TEST_F(RaceToyTest, ThePickUpEndsWithinReachOfItsToyAndTheHoldAfterSixtyOneFrames) {
    struct Row {
        const char* what;
        qzVector toy; // the racer stands at (5, 0, 5)
        bool taken;
    };
    const Row rows[] = {
        {"3.99 ahead", {5.0f, 0.0f, 8.99f}, true},
        {"4.01 ahead", {5.0f, 0.0f, 9.01f}, false},
        {"3.99 to the side", {1.01f, 0.0f, 5.0f}, true},
        {"4.01 to the side", {0.99f, 0.0f, 5.0f}, false},
        {"2.8 by 2.8 (3.96)", {7.8f, 0.0f, 7.8f}, true},
        {"2.9 by 2.9 (4.10)", {7.9f, 0.0f, 7.9f}, false},
        {"under it, 30 lower", {5.0f, -30.0f, 6.0f}, true},
        {"50 away", {5.0f, 0.0f, 55.0f}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TaskDelete(task_);
        task_ = Spawn({5.0f, 0.0f, 5.0f});
        Task* toy = Toy(1, row.toy);
        Frame(toy);
        ASSERT_TRUE(ALW_LinkTo(task_, toy));
        EXPECT_EQ(Run(AL_RaceRunToObject), row.taken ? kBehaviorDone : kBehaviorKeep);
        EXPECT_EQ(ALW_GetMutualPartner(task_) != nullptr, row.taken) << "held both ways";
        EXPECT_EQ(AL_CurrentBehavior(task_), AL_RaceRunToObject);
        if (row.taken) {
            EXPECT_EQ(Work(task_)->flags & (kVobiFlagHand1 | kVobiFlagHand2), kVobiFlagHand1 | kVobiFlagHand2);
            Frame(toy);
            EXPECT_EQ(AL_RaceToyMode(toy), kRaceToyTaken);
        }
        TaskDelete(toy);
    }

    // Something else linked (a fruit) right beside it: the run goes on.
    TaskDelete(task_);
    task_ = Spawn({5.0f, 0.0f, 5.0f});
    Task* fruit = PutEntity(kAlwFruit, {5.0f, 0.0f, 6.0f});
    ASSERT_TRUE(ALW_LinkTo(task_, fruit));
    EXPECT_EQ(Run(AL_RaceRunToObject, 5), kBehaviorKeep);
    EXPECT_EQ(ALW_GetMutualPartner(task_), nullptr);
    // The tree run, with no link but its tree, goes on; with neither, the
    // racer has lost what it ran to and runs on.
    ALW_EntryOf(task_)->partner = nullptr;
    Work(task_)->race.target = fruit;
    Run(AL_RaceRunToObject, 3);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_RaceRunToObject);
    Work(task_)->race.target = nullptr;
    Step(AL_RaceRunToObject);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_RaceBehaviorRun);

    // The hold: 60 frames held up, done on the 61st; the toy, taken, goes
    // where the hands hold it.
    TaskDelete(task_);
    task_ = Spawn({5.0f, 0.0f, 5.0f});
    Task* toy = Toy(2, {5.0f, 0.0f, 7.0f});
    Frame(toy);
    AL_HoldObject(task_, toy);
    EXPECT_EQ(Run(AL_RaceHoldObject, 59), kBehaviorKeep);
    EXPECT_EQ(MotionRow(), 175);
    Frame(toy);
    ASSERT_EQ(AL_RaceToyMode(toy), kRaceToyTaken);
    const qzVector before = toy->entity->pos;
    EXPECT_EQ(Step(AL_RaceHoldObject), kBehaviorKeep) << "the 60th frame";
    const WorldEntity* e = ALW_EntryOf(toy);
    ASSERT_NE(e, nullptr);
    const qzVector hold{e->hold[0], e->hold[1], e->hold[2]};
    ASSERT_GT(std::fabs(hold.y - before.y) + std::fabs(hold.z - before.z), 0.1f);
    Frame(toy);
    EXPECT_NEAR(toy->entity->pos.x, before.x + (hold.x - before.x) * kHeldFollowStep, 1e-4f);
    EXPECT_NEAR(toy->entity->pos.y, before.y + (hold.y - before.y) * kHeldFollowStep, 1e-4f);
    EXPECT_NEAR(toy->entity->pos.z, before.z + (hold.z - before.z) * kHeldFollowStep, 1e-4f);
    EXPECT_EQ(AL_RaceToyMode(toy), kRaceToyTaken) << "kept while it is held";
    EXPECT_EQ(Step(AL_RaceHoldObject), kBehaviorDone) << "the 61st frame";

    // A held race fruit is not lifted for a time: it is eaten (notice 4).
    TaskDelete(task_);
    task_ = Spawn({5.0f, 0.0f, 5.0f});
    Task* held = PutEntity(kAlwFruit, {5.0f, 0.0f, 6.0f});
    AL_HoldObject(task_, held);
    EXPECT_EQ(Run(AL_RaceHoldObject, 100), kBehaviorKeep);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_RaceHoldObject);
}

TEST_F(RaceBehaviorTest, AtThePanelTheAnswerFieldSendsTheRacerOn) {
    EXPECT_EQ(Run(AL_RaceAtPanel), kBehaviorKeep);
    EXPECT_EQ(MotionRow(), 213);
    Task* field = Work(task_)->ownField;
    ASSERT_NE(field, nullptr) << "the call-out field, once";
    EXPECT_EQ(field->entity->colli->shapes[0].attribute, kRaceKeyCallOut);
    Work(task_)->ownField = nullptr;
    Step(AL_RaceAtPanel, 70);
    EXPECT_EQ(Work(task_)->ownField, nullptr);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_RaceAtPanel);
    Hit(task_, Thing(kRaceKeyAnswerField + 1));
    Step(AL_RaceAtPanel);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_RaceAtPanel);
    Hit(task_, Thing(kRaceKeyAnswerField), 1);
    Step(AL_RaceAtPanel);
    EXPECT_NE(AL_CurrentBehavior(task_), AL_RaceAtPanel);
}

TEST_F(RaceBehaviorTest, ADeliveryCelebratesAtThePanelOrIsStartledFiveHundredFramesByAFallingObject) {
    Work(task_)->head.rot.y = 0;
    EXPECT_EQ(Run(AL_RaceDeliver, 5), kBehaviorKeep);
    EXPECT_EQ(MotionRow(), 190);
    EXPECT_EQ(Work(task_)->face.eye, 4);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_RaceDeliver);

    Hit(task_, Thing(kRaceKeyPanel));
    Step(AL_RaceDeliver);
    VobiBehaviorBlock& b = Behavior(task_);
    EXPECT_EQ(b.slots[0], AL_RaceBehaviorCelebrate);
    EXPECT_EQ(b.limits[0], 120);
    EXPECT_EQ(b.slots[1], AL_RaceBehaviorRun);

    CollisionFrameReset(task_);
    Run(AL_RaceDeliver);
    Hit(task_, Thing(kRaceKeyFalling));
    OnGround(false);
    Step(AL_RaceDeliver);
    EXPECT_EQ(b.slots[0], AL_RaceStartled);
    EXPECT_EQ(b.limits[0], 500);
    EXPECT_EQ(b.slots[1], AL_RaceBehaviorRun);
    EXPECT_NEAR(Move(task_)->velocity.z, -0.2f, 1e-5f) << "backwards";
    EXPECT_NEAR(Move(task_)->velocity.x, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Move(task_)->velocity.y, 1.0f);
    // Startled for 500 frames of the engine, then running on.
    CollisionFrameReset(task_);
    for (int i = 0; i < 499; ++i)
        AL_BehaviorControl(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_RaceStartled);
    AL_BehaviorControl(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_RaceBehaviorRun);
}

} // namespace race_behavior_test
