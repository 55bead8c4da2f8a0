// The goal ring: a touch clears the stage, the touched ring rises, spins
// faster and is gone after 60 frames, a time stop halts it but leaves it
// touchable, the missions that end at the ring end the stage without a
// clear, and the mission target stands as an extra-life box outside its
// mission.
#include "src/object/o_goalring.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "src/collision/c_colli.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/core/game_state.h"
#include "src/hud/score.h"
#include "src/object/o_itembox.h"
#include "src/player/player.h"
#include "src/player/player_control.h"
#include "src/stage/stage_game.h"
#include "src/stage/stage_setup.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

namespace {

using objecttest::ObjectTest;

class GoalRingTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        Reset();
    }
    void TearDown() override {
        Reset();
        ObjectTest::TearDown();
    }
    static void Reset() {
        MissionNumber = 0;
        Player1Character = 0;
        EndReason = kEndNone;
        StageOver = 0;
        StageEnded = 0;
        StageClearGuard[0] = StageClearGuard[1] = 0;
        // A clear takes the players' control away; later tests expect it.
        PlayerControlEnable(0);
        PlayerControlEnable(1);
    }
    Task* PlaceRing(int kind) {
        Task* t = Place(ObjectGoalRing, {0, 10, 0}, {}, {kind, 0, 0});
        Frame();
        return t;
    }
};

TEST_F(GoalRingTest, TouchClearsTheStageAndTheRingRisesAndCloses) {
    Task* p = AddPlayer(0, 0, {0, 10, 0});
    Task* ring = PlaceRing(0);
    ASSERT_EQ(ring->exec, GoalRingExec);
    EXPECT_FLOAT_EQ(ring->entity->colli->shapes[0].a, 25.0f);
    Frame();
    EXPECT_EQ(ring->entity->rot.y, 0x180);  // idle spin
    Touch(ring, p);
    Frame();
    EXPECT_EQ(StageOver, 1);
    EXPECT_EQ(StageEnded, 1);
    EXPECT_EQ(ring->entity->command, 1);
    EXPECT_EQ(ring->entity->rot.y, 0x300);  // the touch comes after this frame's spin
    EXPECT_FLOAT_EQ(ring->entity->pos.y, 10.0f);
    Frame();
    EXPECT_EQ(ring->entity->rot.y, 0x300 + 0x350);
    EXPECT_FLOAT_EQ(ring->entity->pos.y, 10.2f);
    PlacementEntry* entry = ring->setEntry;
    Frame(58);
    EXPECT_EQ(ring->entity->counter, 59);
    EXPECT_EQ(ring->exec, GoalRingExec);
    EXPECT_NEAR(ring->entity->pos.y, 10.0f + 59 * 0.2f, 1e-3f);
    Frame();
    EXPECT_EQ(ring->exec, TaskDelete);
    EXPECT_FALSE(entry->flags & kPlacementPresent);
}

TEST_F(GoalRingTest, TimeStopHaltsTheRingButLeavesItTouchable) {
    Task* p = AddPlayer(0, 0, {0, 10, 0});
    Task* ring = PlaceRing(0);
    TimeStopMask = 1;
    Frame(3);
    EXPECT_EQ(ring->entity->rot.y, 0);
    Touch(ring, p);
    Frame();
    EXPECT_EQ(StageOver, 1);
    EXPECT_FLOAT_EQ(ring->entity->pos.y, 10.0f);
    TimeStopMask = 0;
}

TEST_F(GoalRingTest, WhichMissionsClearAndWhichEndAtTheRing) {
    struct Case {
        int mission;
        int kind;
        bool clears;
    } cases[] = {{0, 0, true}, {0, 2, true}, {1, 0, false}, {1, 2, false},
                 {2, 0, false}, {2, 1, true}, {2, 2, true}, {3, 0, true}};
    for (const Case& c : cases) {
        Reset();
        MissionNumber = static_cast<std::uint8_t>(c.mission);
        Task* p = AddPlayer(0, 0, {0, 10, 0});
        Task* ring = PlaceRing(c.kind);
        ASSERT_EQ(ring->exec, GoalRingExec) << c.mission << " " << c.kind;
        Touch(ring, p);
        Frame();
        EXPECT_EQ(StageOver, c.clears ? 1 : 0) << c.mission << " " << c.kind;
        // A mission that ends at the ring still ends the stage.
        EXPECT_EQ(EndReason == kEndAdvance, !c.clears) << c.mission << " " << c.kind;
        EXPECT_EQ(ring->entity->command, 1) << c.mission << " " << c.kind;
        TaskDeleteAll();
    }
}

TEST_F(GoalRingTest, ATouchWithoutAPlayerIsIgnored) {
    Task* p = AddPlayer(0, 0, {0, 10, 0});
    Task* ring = PlaceRing(0);
    Touch(ring, AttackOf(p));
    Frame();
    EXPECT_EQ(StageOver, 0);
    EXPECT_EQ(ring->entity->command, 0);
}

TEST_F(GoalRingTest, MissionTargetIsAnExtraLifeBoxOutsideItsMission) {
    AddPlayer(0, 0, {0, 10, 0});
    Task* target = PlaceRing(1);
    EXPECT_NE(target->exec, GoalRingExec);
    Task* box = target->firstChild;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->exec, ObjectItemBox);
    EXPECT_FLOAT_EQ(box->entity->scale.x, 2.0f);
    EXPECT_EQ(box->entity->command, 1);
    Frame(3);
    EXPECT_EQ(target->firstChild, box);  // one box only
    // In mission 2 it is the target, with its small sphere.
    TaskDeleteAll();
    MissionNumber = 2;
    AddPlayer(0, 0, {0, 10, 0});
    Task* real = PlaceRing(1);
    EXPECT_EQ(real->exec, GoalRingExec);
    EXPECT_FLOAT_EQ(real->entity->colli->shapes[0].a, 8.0f);
}

TEST_F(GoalRingTest, ShadesByStageAndKind) {
    // Every started ring draws a flat shade in the depth-sorted pass; in
    // stages 6 and 57 the rings (not the target) also render their shade
    // texture in the first pass for the land to project.
    const std::int16_t savedStage = StageNumber;
    struct Case {
        std::int16_t stage;
        int kind;
        bool projected;
    } cases[] = {{6, 0, true}, {57, 2, true}, {6, 1, false}, {5, 0, false}, {7, 2, false}, {56, 0, false}};
    MissionNumber = 2;  // the target starts as itself
    for (const Case& c : cases) {
        StageNumber = c.stage;
        AddPlayer(0, 0, {0, 10, 0});
        Task* ring = PlaceRing(c.kind);
        ASSERT_EQ(ring->exec, GoalRingExec) << c.stage << " " << c.kind;
        EXPECT_NE(ring->displaySorted, nullptr) << c.stage << " " << c.kind;
        EXPECT_EQ(ring->displayShadow != nullptr, c.projected) << c.stage << " " << c.kind;
        TaskDeleteAll();
    }
    StageNumber = savedStage;
}

// The target as an animated tree of one node, 2 units above the ring's
// origin: its node is the splash reference, so a target that sinks splashes.
TEST_F(GoalRingTest, ASinkingTargetSplashesFromItsReferenceNode) {
    // The target is posed through the matrix stack.
    static qzMatrix stack[kQzMatrixStackSlots]{};
    qzMatrix* const savedBlock = qzMatrixStackBlock;
    const qzMatrixStackState savedStack = qzMatrixStack;
    qzMatrixStackBlock = stack;
    qzMatrixStackInit();
    ParticleCoreTask();
    ASSERT_NE(ParticleTask, nullptr);
    ParticleTask->exec(ParticleTask);
    const GoalRingModelSet saved = GoalRingModels;
    static qzObject node{};
    node.pos[1] = 2.0f;
    node.scl[0] = node.scl[1] = node.scl[2] = 1.0f;
    GoalRingModels.targetTree = &node;
    GoalRingModels.glowNode[0] = GoalRingModels.glowNode[1] = 0;
    GoalRingModels.glowTexList = nullptr;
    MissionNumber = 2;
    AddPlayer(0, 0, {0, 10, 0});
    Task* target = PlaceRing(1);
    ASSERT_EQ(target->exec, GoalRingExec);
    auto splashes = [] {
        int n = 0;
        for (ParticleRecord* p = EffKindDescs[kEffSplashTinted].first; p; p = p->next) ++n;
        return n;
    };
    StageFrameCounter = 6;  // splashes fall on frames whose count mod 6 is below 3
    target->display(target);
    Frame();  // the reference's height is taken
    EXPECT_EQ(splashes(), 0);
    target->entity->pos.y -= 1.0f;
    StageFrameCounter = 12;
    target->display(target);
    target->exec(target);
    EXPECT_EQ(splashes(), 2);
    GoalRingModels = saved;
    ParticleCoreDelete();
    TaskDeleteAll();
    qzMatrixStack = savedStack;
    qzMatrixStackBlock = savedBlock;
}

TEST_F(GoalRingTest, TreasureHuntersWaitInMission1AndSeeOnlyTargetsElsewhere) {
    Player1Character = 4;
    MissionNumber = 1;
    Task* p = AddPlayer(0, 4, {0, 10, 0});
    p->entity->counter = 119;
    Task* ring = Place(ObjectGoalRing, {0, 10, 0}, {}, {0, 0, 0});
    Frame(2);
    EXPECT_EQ(ring->exec, ObjectGoalRing);
    EXPECT_EQ(ring->entity->rot.x, 2);
    p->entity->counter = 120;
    Frame();
    EXPECT_EQ(ring->exec, GoalRingExec);
    TaskDeleteAll();

    MissionNumber = 0;
    AddPlayer(0, 4, {0, 10, 0});
    Task* hidden = Place(ObjectGoalRing, {0, 10, 0}, {}, {0, 0, 0});
    Frame(3);
    EXPECT_EQ(hidden->exec, ObjectGoalRing);
    EXPECT_EQ(hidden->display, nullptr);
}

TEST_F(GoalRingTest, SignBlinksFor25OfEvery40Frames) {
    struct Case {
        std::uint32_t frame;
        int mission;
        int sign;
    } cases[] = {{0, 0, 1}, {24, 0, 1}, {25, 0, 0}, {39, 0, 0}, {40, 0, 1},
                 {24, 1, 2}, {25, 1, 0}, {10, 2, 2}, {10, 3, 1}};
    AddPlayer(0, 0, {0, 10, 0});
    for (const Case& c : cases) {
        MissionNumber = static_cast<std::uint8_t>(c.mission);
        Task* ring = PlaceRing(2);
        StageFrameCounter = c.frame;
        Frame();
        EXPECT_EQ(ring->entity->index, c.sign) << c.frame << " " << c.mission;
        TaskDelete(ring);
    }
    StageFrameCounter = 0;
}

} // namespace
