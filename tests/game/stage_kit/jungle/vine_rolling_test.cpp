// The rolling vines and the tangle vine: the launch bonus readings of both
// stages, the carrying speed's clamp, a vine without turns to go, the throw
// of each stage's "ROLTUTA", the hub vine's tilt before it rolls, and the
// tangle vine's wrap, swing and throw in both turning senses.
#include <gtest/gtest.h>

#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/jungle/o_rollingtuta.h"
#include "src/stage_kit/jungle/o_karami.h"
#include "src/stg03_Jungle/stg03_objects.h"
#include "tests/game/stage_kit/jungle/vine_fixture.h"

#include <cmath>

namespace vine_rolling_test {

// Checks how the launch bonus is read from a 32-bit field, then lets the rolling and tangle vines
// catch player 1, carry him and let him go. Vine() places a vine and runs it in, CatchAt() puts
// the player at its tip with a chosen speed, and the tests step frames until the head's grab
// leaves its held value of -1. The results are the command posted, the player's velocity and
// whether the vine's task lives on. Between cases he waits at height 1000, out of the next vine's
// reach.
TEST(RollingLaunchBonus, EachStageReadsTheFieldItsOwnWay) {
    struct Case {
        int stage;
        std::uint32_t field;
        float bonus;
    };
    // Stage 03 takes the low 16 bits as a signed number, adds 1 and divides by 10; the sum needs
    // more than 16 bits, as 32767 + 1 gives 3276.8. Stage 04 reads the field as a byte-reversed
    // float, cuts it to an integer, swaps the low two bytes and divides by 10 without adding 1:
    // 0x2041 is 10.0, then 0x0A00 = 2560, then 256.
    const Case cases[] = {
        {3, 0x00000000u, 0.1f},     // 0 + 1
        {3, 0x0000FFFFu, 0.0f},     // -1 + 1
        {3, 0x00000063u, 10.0f},    // 99 + 1
        {3, 0x00017FFFu, 3276.8f},  // only the low 16 bits
        {4, 0x00000000u, 0.0f},     // 0.0
        {4, 0x00002041u, 256.0f},   // 10.0: 0x000A read byte-reversed is 0x0A00
        {4, 0x000020C1u, -230.5f},  // -10.0: 0xFFF6 reversed is 0xF6FF
        {4, 0xFFFFFF4Eu, -3251.3f}, // 2147483520.0, the largest below 2^31: 0xFF80 reversed
        {4, 0x0000004Fu, 0.0f},     // 2^31: out of range, not converted
        {4, 0x000000CFu, 0.0f},     // -2^31: in range, low bits 0
        {4, 0xF9021550u, 0.0f},     // 1e10: out of range
        {4, 0x0000C07Fu, 0.0f},     // not a number
        {4, 0x0000807Fu, 0.0f},     // infinity
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(RollingLaunchBonus(c.stage, static_cast<std::int32_t>(c.field)), c.bonus, 0.01f)
            << "stage " << c.stage << " field 0x" << std::hex << c.field;
    }
}

class RollingTest : public vinetest::VineTest {
  protected:
    Task* Vine(TaskFunc entry, qzVector r, qzAngle3 rotation = {}) {
        Task* t = PlaceKept(entry, {0.0f, 0.0f, 0.0f}, r, rotation);
        if (!t) return nullptr;
        Frame(2);
        return t;
    }
    static VineHead* Head(Task* t) { return static_cast<VineHead*>(t->work2); }
    // Looks at the same block as Head, which reads its leading part. This view fits ObjectRolTuta
    // and ObjectFgRolTuta; the hub and tangle vines have work types of their own.
    static RollingWork* Rolling(Task* t) { return reinterpret_cast<RollingWork*>(t->work2); }
    // Arms the vine (stage 04's start cooling), then brings player 1 to its tip
    // moving at `speed` and lets it catch him.
    void CatchAt(Task* t, float speed, int armFrames = 0) {
        Frame(armFrames);
        PlayerMoveWorks[0]->velocity = {speed, 0.0f, 0.0f};
        // The tip is read after the arming frames, since the vine may have moved during them, and
        // the velocity is set before the frame that makes the catch, because the carrying speed is
        // taken from it.
        MoveTo(0, Head(t)->tip);
        Frame();
    }
};

TEST_F(RollingTest, TheCarryingSpeedIsTheCatchSpeedWithinThreeAndTen) {
    struct Case {
        TaskFunc entry;
        int armFrames;
        float speed, carried;
    };
    const Case cases[] = {
        {ObjectRolTuta, 0, 1.0f, 3.0f},      {ObjectRolTuta, 0, 5.0f, 5.0f},
        {ObjectRolTuta, 0, 20.0f, 10.0f},    {ObjectFgRolTuta, 30, 2.9f, 3.0f},
        {ObjectFgRolTuta, 30, 10.1f, 10.0f},
    };
    ASSERT_NE(PlayerAt(0, {0.0f, 1000.0f, 0.0f}), nullptr);
    for (const Case& c : cases) {
        Task* t = Vine(c.entry, {100.0f, 0.0f, 1.0f});
        ASSERT_NE(t, nullptr);
        CatchAt(t, c.speed, c.armFrames);
        ASSERT_EQ(Head(t)->grab, -1) << c.speed;
        EXPECT_FLOAT_EQ(Rolling(t)->speed, c.carried) << c.speed;
        EXPECT_EQ(PlayerWorks[0]->commandParam, 185u);
        TaskDelete(t);
        MoveTo(0, {0.0f, 1000.0f, 0.0f});
    }
}

TEST_F(RollingTest, WithoutTurnsTheVineGoesOneCircleThenSlowsAndLetsGoWithoutAThrow) {
    ASSERT_NE(PlayerAt(0, {0.0f, 1000.0f, 0.0f}), nullptr);
    // The third value, R3, is 0 here: no turns to go.
    Task* t = Vine(ObjectRolTuta, {100.0f, 0.0f, 0.0f}, {0x1000, 0, 0});
    ASSERT_NE(t, nullptr);
    // Free, with no travel to release at, the swing stays a number.
    EXPECT_TRUE(std::isfinite(Rolling(t)->swingDeg));
    EXPECT_EQ(Rolling(t)->swing, 0);
    CatchAt(t, 3.0f);
    ASSERT_EQ(Head(t)->grab, -1);
    int frames = 0;
    float before = Rolling(t)->speed;
    bool slowedByFive = true;
    while (Head(t)->grab < 0 && frames < 1000) {
        // Empties the command slot on each pass, so that what is read after the loop was posted in
        // the frame that let go.
        TakeCommand(0);
        Frame();
        ++frames;
        if (Rolling(t)->travel >= 360.0f && Head(t)->grab < 0) {
            // Starting from 3, the speed needs 67 such frames to fall below 0.1: 3 x 0.95^67 =
            // 0.097.
            slowedByFive = slowedByFive && std::fabs(Rolling(t)->speed - before * 0.95f) < 1e-4f;
        }
        before = Rolling(t)->speed;
    }
    EXPECT_GE(Head(t)->grab, 0);
    EXPECT_TRUE(slowedByFive);
    EXPECT_FLOAT_EQ(Rolling(t)->travel, 360.0f);
    EXPECT_LT(std::fabs(Rolling(t)->speed), 0.1f);
    EXPECT_EQ(TakeCommand(0), -1); // let go without any command
    Frame();
    EXPECT_TRUE(Alive(t));
}

TEST_F(RollingTest, EachStageThrowsAtTheReleasePointAndOnlyStage03Goes) {
    struct Case {
        TaskFunc entry;
        int armFrames;
        float speed; // |W| + bonus
        bool stays;
    };
    // Both catches at speed 1 are raised to 3. The rest is the bonus of a zero field, 0.1 in stage
    // 03 and 0 in stage 04.
    const Case cases[] = {{ObjectRolTuta, 0, 3.1f, false}, {ObjectFgRolTuta, 30, 3.0f, true}};
    ASSERT_NE(PlayerAt(0, {0.0f, 1000.0f, 0.0f}), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stays ? "stage 04" : "stage 03");
        Task* t = Vine(c.entry, {100.0f, 0.0f, 1.0f});
        ASSERT_NE(t, nullptr);
        CatchAt(t, 1.0f, c.armFrames);
        ASSERT_EQ(Head(t)->grab, -1);
        int frames = 0;
        while (Head(t)->grab < 0 && frames < 1000) {
            TakeCommand(0);
            Frame();
            ++frames;
        }
        EXPECT_GT(Rolling(t)->travel, 360.0f);
        EXPECT_EQ(TakeCommand(0), kCommandLaunchToward);
        EXPECT_NEAR(qzVecLength(&PlayerMoveWorks[0]->velocity), c.speed, 1e-3f);
        Frame(2);
        EXPECT_EQ(Alive(t), c.stays);
        // A vine that stays would still be there to catch the player in the next case.
        if (Alive(t)) TaskDelete(t);
        MoveTo(0, {0.0f, 1000.0f, 0.0f});
    }
}

TEST_F(RollingTest, TheHubVineRollsOnlyOnceItsTiltReachesTheLimitAndThrowsAfterTheTurn) {
    ASSERT_NE(PlayerAt(0, {0.0f, 1000.0f, 0.0f}), nullptr);
    // R1 = 30 degrees of tilt span, R3 = 5 added to the throw.
    Task* t = Vine(ObjectRolTutaTate, {30.0f, 0.0f, 5.0f}, {0x1000, 0, 0});
    ASSERT_NE(t, nullptr);
    auto* w = reinterpret_cast<RollingTateWork*>(t->work2);
    EXPECT_EQ(w->tilt, -0x1000);
    CatchAt(t, 1.0f); // W = 2.5 x 1 raised to 3
    ASSERT_EQ(w->head.grab, -1);
    EXPECT_FLOAT_EQ(w->speed, 3.0f);
    // Angles count 0x10000 to the full circle, 182.04 to a degree. The tilt starts at -4096 (-22.5
    // degrees) and the span of 30 adds 5461, so the limit is 1365, or 7.5 degrees.
    const std::int32_t limit = -0x1000 + static_cast<std::int32_t>(182.04444f * 30.0f);
    bool rolledEarly = false, rolled = false;
    int frames = 0;
    while (w->head.grab < 0 && frames < 3000) {
        // Taken before the frame, so a roll counts as early only if the tilt was below the limit
        // when that frame began.
        const bool below = w->tilt < limit;
        TakeCommand(0);
        Frame();
        ++frames;
        // w points into the task's own work, so nothing may be read through it once the task is
        // gone.
        if (!Alive(t)) break;
        if (below && w->roll != 0) rolledEarly = true;
        if (w->roll != 0) rolled = true;
    }
    EXPECT_FALSE(rolledEarly);
    EXPECT_TRUE(rolled);
    EXPECT_EQ(TakeCommand(0), kCommandLaunchToward);
    EXPECT_NEAR(qzVecLength(&PlayerMoveWorks[0]->velocity), 8.0f, 1e-3f); // R3 + W
    Frame();
    EXPECT_FALSE(Alive(t));
}

TEST_F(RollingTest, AMissedPlayerIsLetGoByEveryRollingVine) {
    ASSERT_NE(PlayerAt(0, {0.0f, 1000.0f, 0.0f}), nullptr);
    struct Case {
        TaskFunc entry;
        int armFrames;
    };
    for (const Case& c : {Case{ObjectRolTuta, 0}, Case{ObjectFgRolTuta, 30}, Case{ObjectRolTutaTate, 0},
                          Case{ObjectKarami, 0}}) {
        Task* t = Vine(c.entry, {100.0f, 0.0f, 5.0f}, {0x2000, 0, 0});
        ASSERT_NE(t, nullptr);
        CatchAt(t, 1.0f, c.armFrames);
        ASSERT_EQ(Head(t)->grab, -1);
        PlayerWorks[0]->powerUpFlags |= 0x4000;
        // Drops the command of the catch; the 15 below then belongs to the letting go.
        TakeCommand(0);
        Frame();
        EXPECT_EQ(TakeCommand(0), 15);
        EXPECT_GE(Head(t)->grab, 0);
        // Cleared before the next case, whose vine has to catch a player who is not missed.
        PlayerWorks[0]->powerUpFlags = 0;
        TaskDelete(t);
        MoveTo(0, {0.0f, 1000.0f, 0.0f});
    }
}

TEST_F(RollingTest, TheTangleVineWrapsToItsLimitThenSwingsOutAndThrowsAtRThreeLessThree) {
    struct Case {
        const char* what;
        std::int32_t rotZ; // bit 15: mirror
        float r3;
        float speed; // R3 - 3
        float zSign; // the throw's side after a wrap of 45 degrees
    };
    // The sign of the throw and the mirror each flip the side. Plain gives 10 - 3 = 7 towards
    // negative z; R3 = 1 gives 1 - 3 = -2, a throw of length 2 the opposite way.
    const Case cases[] = {
        {"plain", 0, 10.0f, 7.0f, -1.0f},
        {"mirrored", 0x8000, 10.0f, 7.0f, 1.0f},
        {"backwards", 0, 1.0f, -2.0f, 1.0f},
    };
    ASSERT_NE(PlayerAt(0, {0.0f, 1000.0f, 0.0f}), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Task* t = Vine(ObjectKarami, {100.0f, 0.0f, c.r3}, {0x2000, 0, c.rotZ});
        ASSERT_NE(t, nullptr);
        auto* w = reinterpret_cast<KaramiWork*>(t->work2);
        CatchAt(t, 1.0f); // W = 2.5 raised to 4
        ASSERT_EQ(w->head.grab, -1);
        EXPECT_FLOAT_EQ(w->speed, 4.0f);
        bool swungEarly = false;
        int frames = 0;
        while (w->head.grab < 0 && frames < 2000) {
            const bool wrapping = w->wrap < 0x2000;
            TakeCommand(0);
            Frame();
            ++frames;
            if (wrapping && w->swing != 0) swungEarly = true;
        }
        EXPECT_FALSE(swungEarly);
        // Both angles stop exactly on their limits without overshooting: the wrap at 45 degrees,
        // the same 0x2000 the vine was placed with, and the swing at 90.
        EXPECT_EQ(w->wrap, 0x2000);
        EXPECT_EQ(w->swing, 0x4000);
        EXPECT_EQ(TakeCommand(0), kCommandLaunchToward);
        const qzVector v = PlayerMoveWorks[0]->velocity;
        EXPECT_NEAR(qzVecLength(&v), std::fabs(c.speed), 1e-3f);
        EXPECT_GT(v.z * c.zSign, 0.0f);
        MoveTo(0, {0.0f, 1000.0f, 0.0f}); // flown off
        Frame(29);
        EXPECT_TRUE(Alive(t)); // cooling
        Frame(2);
        EXPECT_FALSE(Alive(t)); // gone once its counter is back at 30
        MoveTo(0, {0.0f, 1000.0f, 0.0f});
    }
}

} // namespace vine_rolling_test
