// Stage 04's swinging vine arms: the fling after 100 degrees with each arm's
// direction and strength, the swing back, an arm without acceleration, the
// cooling after a release, the freeze, the arm's texture list, and the
// allocation refused.
#include <gtest/gtest.h>

#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/task.h"
#include "src/stg04_FogJungle/stg04_objects.h"
#include "src/stg04_FogJungle/vine_arm.h"
#include "tests/game/stage_kit/jungle/vine_fixture.h"

#include <cmath>
#include <cstring>

namespace vine_arm_test {

class ArmTest : public vinetest::VineTest {
  protected:
    // The first frame makes the arm and the following thirty let its wait run out, so the arm
    // returned can already catch. A refused placement gives null before any frame runs; callers
    // assert on it because Work would read through it. In r, y is parameter 2 and z is parameter
    // 3.
    Task* Arm(TaskFunc entry, qzVector r) {
        Task* t = PlaceKept(entry, {0.0f, 0.0f, 0.0f}, r);
        if (!t) return nullptr;
        Frame(31); // made, then armed
        return t;
    }
    static VineArmWork* Work(Task* t) { return static_cast<VineArmWork*>(t->work2); }
    // Puts player 0 exactly on the tip and gives the arm one frame to notice him. Nothing is
    // checked here, so a caller that needs the catch asserts grab == -1 itself.
    void Grab(Task* t) {
        MoveTo(0, Work(t)->tip);
        Frame();
    }
};

TEST_F(ArmTest, EachArmFlingsAfterAHundredDegreesAlongItsOwnDirection) {
    struct Case {
        const char* what;
        TaskFunc entry;
        float reach;
        qzVector direction;
    };
    // Brings (0, 0.8, 1) to length 1: 0.64 + 1 = 1.64. The upward arm thus throws along about (0,
    // 0.625, 0.781).
    const float n = 1.0f / std::sqrt(1.64f);
    const Case cases[] = {
        {"sideways", ObjectYokoTuta, 408.55f, {1.0f, 0.0f, 0.0f}},
        {"upwards", ObjectTateTuta, 206.5f, {0.0f, 0.8f * n, n}},
    };
    ASSERT_NE(PlayerAt(0, {0.0f, 200.0f, 0.0f}), nullptr);
    // The fling divides by the weight and the checks multiply it back, which makes them
    // independent of the player's own weight as long as it is not zero.
    const float weight = PlayerWorks[0]->physics.weight;
    ASSERT_NE(weight, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Task* t = Arm(c.entry, {1.0f, 2.0f, 0.5f});
        ASSERT_NE(t, nullptr);
        Grab(t);
        ASSERT_EQ(Work(t)->grab, -1);
        EXPECT_EQ(TakeCommand(0), 9);
        EXPECT_FLOAT_EQ(Work(t)->speed, 5.0f); // 10 x |parameter 3|
        int frames = 0;
        float before = 0.0f;
        // Keeps the speed from before the release frame, since that frame both accelerates and
        // reverses the arm. A speed of 5.0 would become 5.0 x 0.99 + 0.5 = 5.45 and leave as about
        // -5.18. The limit of 500 ends the loop if the arm does not let go.
        while (Work(t)->grab < 0 && frames < 500) {
            before = Work(t)->speed;
            Frame();
            ++frames;
        }
        ASSERT_EQ(Work(t)->grab, 1); // let go, and counting from the same frame
        EXPECT_GT(Work(t)->swing, kVineArmRelease);
        EXPECT_EQ(TakeCommand(0), 15);
        EXPECT_EQ(PlayerWorks[0]->noControlTimer, 60);
        // s = |parameter 3| / 180 x L x 3 + parameter 2, divided by the weight.
        const float s = 0.5f / 180.0f * c.reach * 3.0f + 2.0f;
        // With these numbers s is about 5.40 sideways and 3.72 upwards, the latter split into
        // about 2.32 along y and 2.91 along z.
        const qzVector f = PlayerMoveWorks[0]->force;
        EXPECT_NEAR(f.x * weight, c.direction.x * s, 1e-3f);
        EXPECT_NEAR(f.y * weight, c.direction.y * s, 1e-3f);
        EXPECT_NEAR(f.z * weight, c.direction.z * s, 1e-3f);
        // The arm swings back at 0.95 of its speed.
        EXPECT_NEAR(Work(t)->speed, -0.95f * (before * 0.99f + 0.5f), 1e-3f);
        // Both cases share the player, so the force and the control lock are cleared before the
        // next arm is made.
        PlayerMoveWorks[0]->force = {};
        PlayerWorks[0]->noControlTimer = 0;
        TaskDelete(t);
        MoveTo(0, {0.0f, 200.0f, 0.0f});
    }
}

// A parameter 3 of zero makes the starting speed 10 x 0 and adds nothing later, so the swing stays
// at 0 and the release angle is not reached. Only the power-up flag set below ends the hold.
TEST_F(ArmTest, AnArmWithoutAccelerationHoldsThePlayerUntilHeIsMissed) {
    ASSERT_NE(PlayerAt(0, {0.0f, 200.0f, 0.0f}), nullptr);
    Task* t = Arm(ObjectYokoTuta, {1.0f, 2.0f, 0.0f});
    ASSERT_NE(t, nullptr);
    Grab(t);
    ASSERT_EQ(Work(t)->grab, -1);
    Frame(200);
    EXPECT_EQ(Work(t)->grab, -1);
    EXPECT_EQ(Work(t)->swing, 0);
    // Hung 9 below the tip.
    EXPECT_NEAR(PlayerEntities[0]->pos.y, Work(t)->tip.y - 9.0f, 1e-3f);
    PlayerWorks[0]->powerUpFlags |= 0x4000;
    // Discards the command left from the catch, so the 15 read after the frame must come from the
    // release.
    TakeCommand(0);
    Frame();
    EXPECT_EQ(TakeCommand(0), 15);
    EXPECT_GE(Work(t)->grab, 0);
}

TEST_F(ArmTest, APlayerAtTheTipIsNotCaughtAgainWithinThirtyFramesOfARelease) {
    ASSERT_NE(PlayerAt(0, {0.0f, 200.0f, 0.0f}), nullptr);
    Task* t = Arm(ObjectTateTuta, {1.0f, 2.0f, 0.5f});
    ASSERT_NE(t, nullptr);
    Grab(t);
    int frames = 0;
    while (Work(t)->grab < 0 && frames < 500) {
        Frame();
        ++frames;
    }
    ASSERT_EQ(Work(t)->grab, 1);
    // The release frame already counted 1, so the loop starts at 2 and ends at 29. The player is
    // put back on the tip each time because the arm is still swinging.
    for (int i = 2; i < 30; ++i) {
        MoveTo(0, Work(t)->tip);
        Frame();
        ASSERT_EQ(Work(t)->grab, i) << i;
    }
    MoveTo(0, Work(t)->tip);
    Frame();
    EXPECT_EQ(Work(t)->grab, -1); // armed again at 30
}

TEST_F(ArmTest, InATimeStopAFreeArmKeepsStillAndAnArmCaughtInItSwings) {
    struct Case {
        const char* what;
        bool caughtInStop;
        bool moves;
    };
    const Case cases[] = {{"caught before the stop", false, false}, {"caught during the stop", true, true}};
    ASSERT_NE(PlayerAt(0, {0.0f, 200.0f, 0.0f}), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Task* t = Arm(ObjectYokoTuta, {1.0f, 2.0f, 0.5f});
        ASSERT_NE(t, nullptr);
        // Set before Grab, so that in the second case the catch itself happens during the stop; in
        // the first it happens while time still runs.
        TimeStopMask = c.caughtInStop ? 1 : 0;
        Grab(t);
        ASSERT_EQ(Work(t)->grab, -1);
        TimeStopMask = 1;
        const std::int32_t swing = Work(t)->swing;
        Frame(3);
        EXPECT_EQ(Work(t)->swing != swing, c.moves);
        // Time has to run again before the next case, whose arm needs its frames to get ready.
        TimeStopMask = 0;
        TaskDelete(t);
        MoveTo(0, {0.0f, 200.0f, 0.0f});
    }
}

TEST_F(ArmTest, EachArmDrawsWithTheVinesTextureList) {
    // Static because the lambda below has no captures, which it needs to convert to a plain
    // function pointer.
    static qzTexList g_armList;
    qzTexList* (*savedFind)(const char*) = VineTexListFind;
    VineTexListFind = [](const char* name) -> qzTexList* {
        return std::strcmp(name, "texlist_s04_tuta") == 0 ? &g_armList : nullptr;
    };
    qzMaterialState* savedMaterial = qzCurrentMaterial;
    qzMaterialState material{};
    qzCurrentMaterial = &material;
    ASSERT_NE(PlayerAt(0, {0.0f, 200.0f, 0.0f}), nullptr);
    const TaskFunc arms[] = {ObjectYokoTuta, ObjectTateTuta};
    for (const TaskFunc entry : arms) {
        Task* t = Arm(entry, {1.0f, 2.0f, 0.5f});
        ASSERT_NE(t, nullptr);
        ASSERT_NE(t->display, nullptr);
        // Cleared for each arm; otherwise the second could pass on the list the first one left
        // behind.
        material.texList = nullptr;
        t->display(t);
        EXPECT_EQ(material.texList, &g_armList);
        TaskDelete(t);
    }
    // The material lives on this function's stack, so the global must stop pointing at it before
    // the test returns.
    qzCurrentMaterial = savedMaterial;
    VineTexListFind = savedFind;
}

TEST_F(ArmTest, ARefusedWorkMakesNoArm) {
    ASSERT_NE(PlayerAt(0, {0.0f, 200.0f, 0.0f}), nullptr);
    Task* t = PlaceKept(ObjectYokoTuta, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(t, nullptr);
    // Refused only after the placement, so the task exists and it is the allocation in its first
    // frame that fails. Arm is not used because it would run that frame too early.
    playertest::FailAllocationsAfter(0);
    Frame();
    EXPECT_FALSE(Alive(t));
    AllocatorInstall(&vinetest::kCountingTable);
}

} // namespace vine_arm_test
