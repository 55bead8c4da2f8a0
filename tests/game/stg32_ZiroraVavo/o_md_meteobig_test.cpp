// Stage 32's big meteor: which player motions kick it, that only the last
// attacker of a frame kicks, and what shatters it.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stage_kit/space/md_objects.h"
#include "src/stg32_ZiroraVavo/stg32_objects.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace o_md_meteobig_test {

TEST(Stage32MeteoLargeKick, NeedsSpeedAboveThreeTenthsAndNoFastFall) {
    struct Case {
        qzVector v;
        bool kicks;
        qzVector after; // from a velocity of (1, 2, -1)
    };
    const Case cases[] = {
        {{0.29f, 0.0f, 0.0f}, false, {1.0f, 2.0f, -1.0f}},
        {{0.31f, 0.0f, 0.0f}, true, {4.0f, 3.3f, -1.0f}},
        {{0.0f, 0.0f, -6.0f}, true, {1.0f, 3.3f, -4.0f}},
        {{3.0f, 4.0f, 0.0f}, true, {1.0f + 1.8f, 2.0f + 2.4f + 1.3f, -1.0f}},
        // Falling: -0.5 still kicks, -0.51 does not, however fast.
        {{2.0f, -0.5f, 0.0f}, true, {1.0f + 6.0f / 2.0615528f, 2.0f - 1.5f / 2.0615528f + 1.3f, -1.0f}},
        {{2.0f, -0.51f, 0.0f}, false, {1.0f, 2.0f, -1.0f}},
        {{0.0f, -3.0f, 0.0f}, false, {1.0f, 2.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        qzVector velocity = {1.0f, 2.0f, -1.0f};
        EXPECT_EQ(MeteoLargeKick(c.v, &velocity), c.kicks) << c.v.x << " " << c.v.y << " " << c.v.z;
        EXPECT_NEAR(velocity.x, c.after.x, 1e-4f) << c.v.x << " " << c.v.y;
        EXPECT_NEAR(velocity.y, c.after.y, 1e-4f) << c.v.x << " " << c.v.y;
        EXPECT_NEAR(velocity.z, c.after.z, 1e-4f) << c.v.x << " " << c.v.y;
    }
}

class Stage32MeteoLargeTest : public objecttest::ObjectLandTest {
protected:
    // The meteor keeps its velocity in the second work block, so it must be created with that
    // block as well as its entity.
    static constexpr std::uint8_t kRowWork = kTaskEntity | kTaskWork2;

    // A set-up meteor at the origin with players 1 and 2 (character 0, in a
    // spin attack when `attacking`) 300 away, out of its waiting reach.
    Task* MakeMeteor(bool attacking) {
        players_[0] = AddPlayer(0, 0, {300.0f, 0.0f, 0.0f});
        players_[1] = AddPlayer(1, 0, {-300.0f, 0.0f, 0.0f});
        // The action decides whether a touching player counts as an attacker, so it is set for
        // both before the meteor's first frame.
        for (int n = 0; n < 2; ++n) PlayerEntities[n]->action = attacking ? 62 : 1;
        Task* t = PlaceKept(ObjectMeteoLarge, {0.0f, 0.0f, 0.0f}, {}, {}, kRowWork);
        // Both players are beyond the waiting reach, so this one frame takes the meteor from
        // set-up to its running function.
        Frame();
        return t;
    }
    // The hit list is written by hand, in the order given, because the last attacker in it is the
    // one that kicks. Without a second task the count is 1, so the empty second record is not
    // counted.
    static void Hits(Task* meteor, Task* first, Task* second) {
        CollisionInfo* c = meteor->entity->colli;
        c->hits[0] = {0, 0, 0, first};
        c->hits[1] = {0, 0, 0, second};
        c->hitCount = second ? 2 : 1;
        c->flags |= kColliTouched;
        CollisionQueryReset();
    }
    static const qzVector& VelocityOf(Task* t) { return *static_cast<const qzVector*>(t->work2); }

    Task* players_[2] = {};
};

// The distance is checked again each frame: at 179 the set-up function stays in place, at 181 it
// hands over to the running one. The collision type is checked only after that.
TEST_F(Stage32MeteoLargeTest, WaitsWhileAPlayerIsWithinReach) {
    AddPlayer(0, 0, {179.0f, 0.0f, 0.0f});
    Task* t = PlaceKept(ObjectMeteoLarge, {0.0f, 0.0f, 0.0f}, {}, {}, kRowWork);
    Frame();
    EXPECT_EQ(t->exec, ObjectMeteoLarge);
    PlayerEntities[0]->pos.x = 181.0f;
    Frame();
    EXPECT_EQ(t->exec, MeteoLargeExec);
    EXPECT_EQ(t->entity->colli->type, 9);
}

TEST_F(Stage32MeteoLargeTest, OnlyTheLastAttackerOfTheFrameKicks) {
    Task* t = MakeMeteor(true);
    ASSERT_EQ(t->exec, MeteoLargeExec);
    PlayerMoveWorks[0]->velocity = {5.0f, 0.0f, 0.0f};
    PlayerMoveWorks[1]->velocity = {0.0f, 0.0f, 5.0f};
    Hits(t, players_[0], players_[1]);
    // The velocity is read before the frame, so the check below shows that nothing was added along
    // x, whatever the meteor started with.
    const float x0 = VelocityOf(t).x;
    Frame();
    EXPECT_FLOAT_EQ(VelocityOf(t).x, x0) << "player 1 listed first does not kick";
    // A kick along z adds 3, so a value above 2 shows it while leaving some room for the meteor's
    // own velocity.
    EXPECT_GT(VelocityOf(t).z, 2.0f) << "player 2 listed last does";
    EXPECT_EQ(t->exec, MeteoLargeExec);
}

TEST_F(Stage32MeteoLargeTest, AnyOtherObjectShattersItAPlayerNotAttackingDoesNot) {
    struct Case {
        const char* hitter;
        bool shatters;
    };
    const Case cases[] = {{"player", false}, {"object", true}};
    for (const Case& c : cases) {
        Task* t = MakeMeteor(false);
        ASSERT_EQ(t->exec, MeteoLargeExec) << c.hitter;
        // The player has action 1 here, so it is no attacker and the meteor survives its touch.
        // The other hitter is a bare object that does nothing, which shows that being no player is
        // enough to shatter the meteor.
        Task* other = c.shatters ? PlaceKept(NullTaskFunc, {50.0f, 0.0f, 0.0f}) : players_[0];
        Hits(t, other, nullptr);
        Frame();
        Frame();
        EXPECT_EQ(t->exec == TaskDelete, c.shatters) << c.hitter;
        TaskDeleteAll();
        // With the tasks gone the placement count returns to zero, so the second case places its
        // objects as the first did.
        PlacementCount = 0;
    }
}

// The command holds the picture, 0 to 2, while action and index hold the two flips, each 0 or 1.
// On even frames all three must stay as they were.
TEST_F(Stage32MeteoLargeTest, GlowCardRepicksOnOddFramesOnly) {
    const std::uint32_t savedFrame = FrameCounter;
    Task* t = PlaceKept(ObjectLightEff, {0.0f, 0.0f, 0.0f}, {4.0f, 6.0f, 0.0f});
    Frame();
    ASSERT_EQ(t->exec, LightEffExec);
    EXPECT_EQ(t->entity->command, 0);
    bool seen[3] = {};
    bool flipped = false;
    for (std::uint32_t f = 0; f < 120; ++f) {
        // The counter is set by hand so that the parity the card sees is that of f.
        FrameCounter = f;
        const std::uint8_t picture = t->entity->command, flip = t->entity->action, vflip = t->entity->index;
        Frame();
        if (f % 2 == 0) {
            EXPECT_EQ(t->entity->command, picture) << f;
            EXPECT_EQ(t->entity->action, flip) << f;
            EXPECT_EQ(t->entity->index, vflip) << f;
            continue;
        }
        ASSERT_LT(t->entity->command, 3) << f;
        EXPECT_LE(t->entity->action, 1) << f;
        EXPECT_LE(t->entity->index, 1) << f;
        seen[t->entity->command] = true;
        flipped = flipped || t->entity->action != flip;
    }
    // The 120 frames hold 60 picks, ample for each picture and a changed flip to turn up.
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    EXPECT_TRUE(flipped);
    FrameCounter = savedFrame;
}

} // namespace o_md_meteobig_test
