// Stage 43's objects in play: the carts' boarding delay and stop, the
// vulcan's counted hits, the lock-on targets' points and score, the meteors'
// hit cooldown, the laser cannon's wreck and the gate's scroll.
#include <gtest/gtest.h>

#include <vector>

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/stage_kit/space/cw_objects.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg43_objects_test {

// The points lie 100 apart along z, so a fraction of 0.035 on a segment means 3.5 units. The last
// point has length 0 because no segment follows it.
const PathPoint1 kRail[4] = {
    {0, 0, 100.0f, {0.0f, 0.0f, 0.0f}},
    {0, 0, 100.0f, {0.0f, 0.0f, 100.0f}},
    {0, 0, 100.0f, {0.0f, 0.0f, 200.0f}},
    {0, 0, 0.0f, {0.0f, 0.0f, 300.0f}},
};
const PathRecord kRailRecord = {1, 4, 300.0f, kRail, nullptr};

// Puts one player in slot 0 and keeps the global busy flags of both carts, since the carts write
// them and other tests would see the change.
class Stage43ObjectTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        player_ = AddPlayer(0, 7, {0.0f, 0.0f, 50.0f});
        savedBusy_[0] = PathCartBusy[0];
        savedBusy_[1] = PathCartBusy[1];
    }
    void TearDown() override {
        // Tasks go first: whatever they write to the busy flags on their way out is then
        // overwritten by the saved values.
        TaskDeleteAll();
        PathCartBusy[0] = savedBusy_[0];
        PathCartBusy[1] = savedBusy_[1];
        StageOver = 0;
        ObjectTest::TearDown();
    }
    // Builds a cart on the test rail by hand. The rail and the cart number are stored before
    // PathCartInit is called, so the init finds both in place.
    Task* Cart(int n) {
        Task* cart = TaskCreateWithWork(kTaskEntity | kTaskWork3, 2, PathCartInit, "Cart");
        cart->spare1.p = const_cast<PathRecord*>(&kRailRecord);
        cart->entity->command = static_cast<std::uint8_t>(n);
        PathCartInit(cart);
        return cart;
    }
    // Puts the player on the given task, or in the air for null. The ground flag and standingLand
    // change together, so the two never disagree about whether there is something underfoot.
    void Stand(Task* on) {
        if (on) PlayerEntities[0]->flags |= kEntityOnGround;
        else PlayerEntities[0]->flags &= static_cast<std::uint16_t>(~kEntityOnGround);
        PlayerWorks[0]->standingLand = on;
    }
    // The attack task is made on the first shot and reused, so repeated shots in a test come from
    // the same attacker.
    void Shoot(Task* target) {
        if (!attack_) attack_ = AttackOf(player_);
        Touch(target, attack_);
    }
    // A hit target hit by the damage layer.
    static void Damage(Task* target) { target->entity->flags |= 0x4u; }
    Task* player_ = nullptr;
    Task* attack_ = nullptr;
    std::int32_t savedBusy_[2]{};
};

// Starts from a full delay and counts it down with the player off the cart. After 119 frames
// stepping on must not start the boarding (action 1); after 120 it must, and a longer wait changes
// nothing.
TEST_F(Stage43ObjectTest, CartBoardsOnlyAfterThePlayerWasOff120Frames) {
    struct Case {
        int framesOff;
        bool boards;
    };
    const Case cases[] = {{0, false}, {119, false}, {120, true}, {150, true}};
    for (const Case& c : cases) {
        Task* cart = Cart(0);
        auto* w = static_cast<PathCartWork*>(cart->work2);
        w->reboard = kPathCartReboardDelay; // just left it
        Stand(nullptr);
        for (int i = 0; i < c.framesOff; ++i) PathCartExec(cart);
        Stand(cart);
        PathCartExec(cart);
        EXPECT_EQ(cart->entity->action == 1, c.boards) << c.framesOff << " frames off";
        // The player steps off before the cart is deleted, otherwise standingLand would still
        // point to the deleted task.
        Stand(nullptr);
        TaskDelete(cart);
    }
}

// Both carts start with 65 on the counter. Cart 0 works it off and lets go on frame 66, while cart
// 1 lets go on its first frame whatever the counter says.
TEST_F(Stage43ObjectTest, CartHoldsThePlayerAfterStoppingOnlyOnTheFirstRail) {
    struct Case {
        int cart;
        int releaseFrame;
    };
    const Case cases[] = {{0, 66}, {1, 1}};
    for (const Case& c : cases) {
        Task* cart = Cart(c.cart);
        auto* w = static_cast<PathCartWork*>(cart->work2);
        // The stopped state is set directly, with the riding bit still on, instead of running the
        // cart along the whole rail.
        cart->entity->action = 2;
        cart->entity->index |= 1; // riding
        w->counter = 65;
        Stand(nullptr);
        // Takes out a command left from before, so that a 15 seen in the loop comes from this
        // cart.
        TakeCommand(0);
        int released = 0;
        for (int frame = 1; frame <= 80 && !released; ++frame) {
            PathCartExec(cart);
            if (TakeCommand(0) == 15) released = frame;
        }
        EXPECT_EQ(released, c.releaseFrame) << "cart " << c.cart;
        // The release reloads the delay and the same frame already takes one off it, hence one
        // less than the full value.
        EXPECT_EQ(w->reboard, kPathCartReboardDelay - 1) << "cart " << c.cart;
        EXPECT_EQ(cart->entity->index & 1, 0) << "cart " << c.cart;
        TaskDelete(cart);
    }
}

TEST_F(Stage43ObjectTest, BoardingCartStandsStillAndThenRunsAtLeastItsLeastSpeed) {
    Task* cart = Cart(0);
    auto* w = static_cast<PathCartWork*>(cart->work2);
    Stand(cart);
    PathCartExec(cart);
    ASSERT_EQ(cart->entity->action, 1);
    // Runs the boarding wait until the riding bit appears. The limit of 66 frames makes a cart
    // that never starts fail at the next check instead of looping on.
    for (int i = 0; i < 66 && !(cart->entity->index & 1); ++i) PathCartExec(cart);
    ASSERT_EQ(cart->entity->index & 1, 1);
    EXPECT_EQ(w->counter, 65);
    EXPECT_EQ(w->segment, 0);
    EXPECT_FLOAT_EQ(w->fraction, 0.0f);
    EXPECT_EQ(PathCartBusy[0], 1);
    // The first running frame moves by the old speed (0), then at least 3.5.
    PathCartExec(cart);
    EXPECT_FLOAT_EQ(w->fraction, 0.0f);
    EXPECT_FLOAT_EQ(w->speed, kPathCartMinSpeed);
    // The second running frame moves by 3.5 on a segment of 100, which is the fraction 0.035.
    PathCartExec(cart);
    EXPECT_NEAR(w->fraction, 0.035f, 1e-5f);
}

// The zones are centred at z 1000 and 1050, both with radius 100. A point exactly 100 away, such
// as 900 or 1150, is outside. At 1020 both match and the newer one wins although its centre is
// farther off (30 against 20), so list order decides and not distance.
TEST_F(Stage43ObjectTest, ZoneContainsPointsCloserThanItsRadiusNewestFirst) {
    Task* older = PlaceKept(DrillColEntry, {0.0f, 0.0f, 1000.0f}, {100.0f, 5.0f, 8.0f});
    Task* newer = PlaceKept(DrillColEntry, {0.0f, 0.0f, 1050.0f}, {100.0f, 5.0f, 8.0f});
    // The lookup is tried after the entries have had a frame to run.
    Frame();
    struct Case {
        qzVector at;
        Task* want;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 900.5f}, older}, {{0.0f, 0.0f, 900.0f}, nullptr}, {{0.0f, 0.0f, 1020.0f}, newer},
        {{0.0f, 0.0f, 1149.5f}, newer}, {{0.0f, 0.0f, 1150.0f}, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(DrillColFind(&c.at), c.want) << "z " << c.at.z;
    // A zone that goes leaves the list.
    TaskDelete(newer);
    const qzVector between = {0.0f, 0.0f, 1020.0f};
    EXPECT_EQ(DrillColFind(&between), older);
    TaskDelete(older);
    EXPECT_EQ(DrillColFind(&between), nullptr);
}

// Adds a drill as a child of a cart, and helpers that count and pick its pieces through the ring
// of child tasks.
class Stage43DrillTest : public Stage43ObjectTest {
protected:
    // A drill on the test rail whose pieces come on its first frame.
    Task* Drill() {
        Task* cart = Cart(0);
        Task* drill = TaskCreateChild(kTaskEntity | kTaskWork3, NullTaskFunc, cart);
        drill->spare1.p = cart->spare1.p;
        EXPECT_EQ(PathDrillCreate(0, drill, 0.0f, 5.0f), 1);
        // One frame is left on the delay, so the single exec below brings the pieces. A counter of
        // 0 would mean no pieces at all.
        drill->entity->counter = 1;
        PathDrillExec(drill);
        return drill;
    }
    // The children form a ring, so the walk ends when it is back at the first child. A piece whose
    // exec is already TaskDelete is still linked but counts as gone.
    static int Pieces(Task* drill) {
        int n = 0;
        if (Task* c = drill->firstChild) {
            do {
                if (c->exec != TaskDelete) ++n;
                c = c->next;
            } while (c != drill->firstChild);
        }
        return n;
    }
    // Steps along the ring from the first child. There is no end check, so the drill must have
    // children, and an index past the last piece wraps round. Once a piece has gone, the later
    // ones move up by one.
    static Task* Piece(Task* drill, int i) {
        Task* c = drill->firstChild;
        for (int k = 0; k < i; ++k) c = c->next;
        return c;
    }
};

// Pieces 1 and 4 are hit in the same frame. Piece 1 sets bit 1 of the drill's mask (0x02); piece 4
// then finds the mask changed and loses its hit without setting 0x10. The drill counts the fall a
// frame later, leaving five of the six pieces.
TEST_F(Stage43DrillTest, PiecesComeAfterTheDelayAndOnlyOneFallsAFrame) {
    Task* drill = Drill();
    ASSERT_EQ(Pieces(drill), 6);
    auto* w = static_cast<PathCartWork*>(drill->work2);
    EXPECT_FLOAT_EQ(w->speed, 5.0f) << "the frame the pieces come the drill stands still";
    Task* second = Piece(drill, 4);
    Damage(Piece(drill, 1));
    Damage(second);
    Frame();
    // The first hit piece marks the drill; the other sees the mask changed.
    EXPECT_EQ(drill->entity->command, 0x02);
    EXPECT_EQ(second->entity->flags & 0x4u, 0u);
    Frame();
    EXPECT_EQ(w->counter, 1);
    EXPECT_EQ(Pieces(drill), 5);
    // The drill keeps its stun count as an integer in the float field flash, so the bits are read
    // as an integer here.
    EXPECT_GT(*reinterpret_cast<std::int32_t*>(&w->flash), 0) << "the fall stuns the drill";
}

// 0x21 is bits 0 and 5. The drill compares the mask with the one it last saw in index and counts
// each new bit, so two pieces count even when they come in one frame; index then takes over the
// mask.
TEST_F(Stage43DrillTest, TwoBitsSetTogetherCountTwice) {
    Task* drill = Drill();
    auto* w = static_cast<PathCartWork*>(drill->work2);
    drill->entity->command = 0x21;
    PathDrillExec(drill);
    EXPECT_EQ(w->counter, 2);
    EXPECT_EQ(drill->entity->index, 0x21);
}

TEST_F(Stage43DrillTest, HitsWhileStunnedOrJustAfterAFallAreIgnored) {
    Task* drill = Drill();
    Damage(Piece(drill, 0));
    // Two frames are needed: in the first the piece marks the mask, in the second the drill counts
    // it and becomes stunned.
    Frame(2);
    ASSERT_EQ(drill->entity->command, 0x01);
    // Stunned now: the hit bit is cleared and the piece stays.
    Damage(Piece(drill, 2));
    Frame(2);
    EXPECT_EQ(drill->entity->command, 0x01);
    EXPECT_EQ(Piece(drill, 2)->entity->flags & 0x4u, 0u);
}

// Here the counter is left alone, so no delay is running and the pieces never come. The distance
// covered is segment and fraction times 100; five frames starting at speed 5 must pass 20.
TEST_F(Stage43DrillTest, DrillWithoutDelayNeverGetsPiecesButStillRuns) {
    Task* cart = Cart(0);
    Task* drill = TaskCreateChild(kTaskEntity | kTaskWork3, NullTaskFunc, cart);
    drill->spare1.p = cart->spare1.p;
    ASSERT_EQ(PathDrillCreate(0, drill, 0.0f, 5.0f), 1);
    auto* w = static_cast<PathCartWork*>(drill->work2);
    for (int i = 0; i < 5; ++i) PathDrillExec(drill);
    EXPECT_EQ(drill->firstChild, nullptr);
    EXPECT_GT(w->segment * 100.0f + w->fraction * 100.0f, 20.0f);
}

// The vulcan is shot on each frame. A counted hit makes it skip the next frame, so frames 1, 3, 5
// and 7 count and the fourth counted hit, on frame 7, breaks it.
TEST_F(Stage43ObjectTest, VulcanCountsEveryOtherFrameOfFireAndBreaksOnTheSeventh) {
    Task* vulcan = PlaceKept(VulcanInit, {0.0f, 0.0f, 0.0f}, {}, {}, kTaskEntity | kTaskWork3);
    Frame();
    ASSERT_EQ(vulcan->exec, VulcanExec);
    // Adding 0 leaves the score as it is and returns it, so the test can measure the difference.
    const std::uint32_t before = ScoreAdd(0);
    std::vector<int> counted;
    int broke = 0;
    for (int frame = 1; frame <= 8 && !broke; ++frame) {
        const int hits = vulcan->entity->counter;
        Shoot(vulcan);
        Frame();
        if (vulcan->entity->counter != hits) counted.push_back(frame);
        if (vulcan->exec != VulcanExec) broke = frame;
    }
    EXPECT_EQ(counted, (std::vector<int>{1, 3, 5, 7}));
    EXPECT_EQ(broke, 7);
    EXPECT_EQ(ScoreAdd(0) - before, 20u);
}

TEST_F(Stage43ObjectTest, VulcanSinksOnlyWhenTheSpringSwingsBelowRest) {
    Task* vulcan = PlaceKept(VulcanInit, {0.0f, 0.0f, 0.0f}, {}, {}, kTaskEntity | kTaskWork3);
    Frame();
    Shoot(vulcan);
    Frame();
    auto* w = static_cast<VulcanWork*>(vulcan->work2);
    // Offset 2 after the jolt; the velocity 2 x 0.85 - 2 x 0.52 = 0.66.
    EXPECT_FLOAT_EQ(w->offset.y, 2.0f);
    // The order of the steps shows in this value: damping first gives 1.7 - 1.04 = 0.66, while
    // pulling first would give (2 - 1.04) x 0.85 = 0.816.
    EXPECT_NEAR(w->velocity.y, 0.66f, 1e-5f);
    EXPECT_FLOAT_EQ(w->flash, 0.975f);
}

TEST_F(Stage43ObjectTest, LockOnTargetBreaksWhenItsLastPointIsShotAndScoresOnce) {
    struct Case {
        float variant;
        int points;
    };
    const Case cases[] = {{0.0f, 1}, {0.99f, 1}, {1.0f, 2}};
    for (const Case& c : cases) {
        Task* target = PlaceKept(LockonInit, {0.0f, 40.0f, 0.0f}, {3.0f, c.variant, 0.0f}, {0, 0, 0x100});
        Frame();
        const std::uint32_t before = ScoreAdd(0);
        int shot = 0;
        // The limit of three shots ends the loop even if a point refuses to go; the count check
        // then fails.
        while (target->firstChild && shot < 3) {
            // The point marks the target and goes; the target sees it a frame later.
            Damage(target->firstChild);
            Frame(2);
            ++shot;
            if (target->firstChild) {
                EXPECT_EQ(target->exec, LockonExec) << "variant " << c.variant;
                // Equal masks show that the target has already taken in the lost point and still
                // lives.
                EXPECT_EQ(target->entity->index, target->entity->command) << "variant " << c.variant;
            }
        }
        EXPECT_EQ(shot, c.points) << "variant " << c.variant;
        Frame(3);
        EXPECT_FALSE(Alive(target)) << "variant " << c.variant;
        EXPECT_EQ(ScoreAdd(0) - before, 20u) << "variant " << c.variant;
    }
}

// The two targets differ just in the third hex digit of the z angle, 0 against 4, which sets the
// bob speed.
TEST_F(Stage43ObjectTest, LockOnWithoutBobSpeedStaysPut) {
    Task* still = PlaceKept(LockonInit, {0.0f, 40.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, {0, 0, 0x1000});
    Task* bobbing = PlaceKept(LockonInit, {0.0f, 40.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, {0, 0, 0x1400});
    // A fixed frame counter makes the bob the same however many frames ran before this test.
    FrameCounter = 3;
    Frame(2);
    EXPECT_EQ(still->entity->scale.z, 0.0f);
    EXPECT_NE(bobbing->entity->scale.z, 0.0f);
    // The target's scale.z holds the bob offset and not a size: the point sits at the placed
    // height of 40 plus that offset.
    EXPECT_FLOAT_EQ(bobbing->firstChild->entity->pos.y, 40.0f + bobbing->entity->scale.z);
}

// Each character is one frame. An ignored hit starts the wait again: ten hits in a row count once,
// though a wait that ran on regardless would let a later one through. In "h..h...h" the second hit
// comes after two quiet frames and is ignored, the third comes after three and counts.
TEST_F(Stage43ObjectTest, MeteorCountsAHitOnlyAfterThreeFramesWithoutOne) {
    struct Case {
        const char* pattern; // h: hit, .: none
        int counted;
    };
    const Case cases[] = {{"hhhhhhhhhh", 1}, {"h...h", 2}, {"h..h", 1}, {"h..h...h", 2}, {"h...h...h", 3}};
    for (const Case& c : cases) {
        Task* meteor = PlaceKept(MeteoBulletInit, {0.0f, 500.0f, 0.0f});
        Frame();
        for (const char* p = c.pattern; *p; ++p) {
            if (*p == 'h') Shoot(meteor);
            Frame();
        }
        EXPECT_EQ(meteor->entity->command, c.counted) << c.pattern;
        TaskDelete(meteor);
    }
}

// The number of hits depends on both the entry and the size: MeteoBullet2Init with size 1.0 bursts
// after two, with 0.5 after four, and MeteoBulletInit needs four even at 1.0.
TEST_F(Stage43ObjectTest, SmallSecondMeteorBurstsAfterTwoHitsTheOthersAfterFour) {
    struct Case {
        TaskFunc entry;
        float size;
        int burstsAt;
    };
    const Case cases[] = {{MeteoBullet2Init, 1.0f, 2}, {MeteoBullet2Init, 0.5f, 4}, {MeteoBulletInit, 1.0f, 4}};
    for (const Case& c : cases) {
        Task* meteor = PlaceKept(c.entry, {0.0f, 500.0f, 0.0f}, {c.size, 0.0f, 0.0f});
        Frame();
        const std::uint32_t before = ScoreAdd(0);
        int hits = 0;
        while (Alive(meteor) && meteor->exec != TaskDelete && hits < 6) {
            Shoot(meteor);
            // The hit frame and three quiet ones, so the cooldown is over and the next shot
            // counts.
            Frame(4);
            ++hits;
        }
        EXPECT_EQ(hits, c.burstsAt) << "size " << c.size;
        EXPECT_EQ(ScoreAdd(0) - before, 20u) << "size " << c.size;
    }
}

TEST_F(Stage43ObjectTest, RememberedWreckHasNoTargetAndNeverFires) {
    Task* cannon = PlaceKept(LazerCwInit, {0.0f, 0.0f, 0.0f});
    // The mark in the set entry must be there before the first frame, when the cannon's init looks
    // at it and goes straight to the wreck state, action 4.
    cannon->setEntry->user = 1;
    const std::uint32_t before = ScoreAdd(0);
    Frame(40);
    EXPECT_EQ(cannon->entity->action, 4);
    EXPECT_EQ(cannon->firstChild, nullptr);
    EXPECT_EQ(ScoreAdd(0) - before, 0u);
}

// When the target is shot away, the beam becomes the cannon's first child. Wreck code that takes
// the first child for the target would then move the beam, which is what this test rules out.
TEST_F(Stage43ObjectTest, ShotCannonLeavesItsBeamInFlightAlone) {
    // Parameter 2 = 0 waiting frames: the shot comes on frame 1 + 1 + 12 + 11.
    Task* cannon = PlaceKept(LazerCwInit, {0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 9.0f}, {0x1000, 0x2000, 0x0300});
    Frame();
    ASSERT_NE(cannon->firstChild, nullptr);
    Task* target = cannon->firstChild;
    int frames = 0;
    while (cannon->entity->action != 3 && frames < 40) {
        Frame();
        ++frames;
    }
    ASSERT_EQ(cannon->entity->action, 3);
    // The first Frame above is not in this count, so 24 here is frame 25 in all.
    EXPECT_EQ(frames, 24);
    // In a ring of one child, next leads back to itself; a different next proves that the beam is
    // there.
    ASSERT_NE(target->next, target) << "the beam is the cannon's second child";
    const std::uint32_t before = ScoreAdd(0);
    Damage(target);
    Frame(2);
    EXPECT_EQ(cannon->entity->action, 4);
    EXPECT_EQ(ScoreAdd(0) - before, 20u);
    Task* beam = cannon->firstChild;
    ASSERT_NE(beam, nullptr);
    // The wreck runs for a few frames with the beam as its first child before the heading is
    // compared.
    Frame(3);
    ASSERT_TRUE(Alive(cannon));
    ASSERT_EQ(cannon->firstChild, beam);
    // The beam keeps its own heading; copying the cannon's place onto it
    // would turn it back to the cannon's.
    const qzAngle3& r = beam->entity->rot;
    EXPECT_FALSE(r.x == cannon->entity->rot.x && r.y == cannon->entity->rot.y) << "the wreck turned its beam";
}

// Each gate follows the busy flag of the cart its first parameter names. The scroll in spare1
// moves by 8 a frame, so 64 frames give 512 for gate 0 and -512 for gate 1. The frame that sets
// the gates up adds nothing.
TEST_F(Stage43ObjectTest, GatesScrollOppositeWaysAndShowTheirCartBusy) {
    Task* first = PlaceKept(GateInit, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {}, kTaskEntity | kTaskWork3);
    Task* second = PlaceKept(GateInit, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {}, kTaskEntity | kTaskWork3);
    Frame();
    PathCartBusy[0] = 1;
    PathCartBusy[1] = 0;
    Frame(64);
    EXPECT_EQ(first->spare1.i, 512);
    EXPECT_EQ(second->spare1.i, -512);
    EXPECT_EQ(first->entity->action, 1);
    EXPECT_EQ(second->entity->action, 0);
    PathCartBusy[0] = 0;
    Frame();
    EXPECT_EQ(first->entity->action, 0);
}

// Fixes the player's weight at 0.5, the gravity given to GorvakJumpPlan, so the planned arc and
// the flown one can be compared.
class Stage43JumpTest : public Stage43ObjectTest {
protected:
    void SetUp() override {
        Stage43ObjectTest::SetUp();
        savedWeight_ = PlayerWorks[0]->physics.weight;
        PlayerWorks[0]->physics.weight = 0.5f;
    }
    void TearDown() override {
        // The weight goes back before the base class deletes the tasks; the player's work may
        // already be gone, hence the check.
        if (PlayerWorks[0]) PlayerWorks[0]->physics.weight = savedWeight_;
        Stage43ObjectTest::TearDown();
    }
    float savedWeight_ = 0.0f;
};

// The first call starts the flight with command 9. Flying t = 0 to total takes total + 1 calls and
// ends in action 2; one call more lands the player, gives control back with command 15 and hands
// over the speed.
TEST_F(Stage43JumpTest, LandingHandsBackTheArcsSpeed) {
    const qzVector start = {3550.0f, -1670.0f, 29390.0f};
    Task* jump = GorvakJumpStart(&start);
    ASSERT_NE(jump, nullptr);
    ObjectGorvakJump(jump);
    EXPECT_EQ(TakeCommand(0), 9);
    auto* w = static_cast<GorvakJumpWork*>(jump->work2);
    ASSERT_NE(w, nullptr);
    const GorvakFlight f = GorvakJumpPlan(start, kGorvakJumpLanding, 0.5f);
    EXPECT_EQ(w->total, static_cast<std::int32_t>(f.total));
    for (int t = 0; t <= w->total; ++t) GorvakJumpFlight(jump);
    EXPECT_EQ(jump->entity->action, 2);
    // The player was last put on the arc at t = total.
    EXPECT_NEAR(PlayerEntities[0]->pos.z, start.z + f.velocity.z * static_cast<float>(w->total), 0.01f);
    GorvakJumpFlight(jump);
    EXPECT_EQ(jump->entity->action, 0);
    EXPECT_EQ(TakeCommand(0), 15);
    const qzVector& v = PlayerMoveWorks[0]->velocity;
    EXPECT_FLOAT_EQ(v.x, f.velocity.x);
    EXPECT_FLOAT_EQ(v.z, f.velocity.z);
    // The landing speed is taken one frame past the last point of the arc, so gravity has acted
    // total + 1 times.
    EXPECT_NEAR(v.y, f.velocity.y - 0.5f * static_cast<float>(w->total + 1), 1e-3f);
    EXPECT_EQ(PlayerWorks[0]->noControlTimer, 2);
}

TEST_F(Stage43JumpTest, MissedPlayerEndsTheJumpWithoutALandingSpeed) {
    const qzVector start = {3550.0f, -1670.0f, 29390.0f};
    Task* jump = GorvakJumpStart(&start);
    ObjectGorvakJump(jump);
    TakeCommand(0);
    GorvakJumpFlight(jump);
    // A recognisable speed is set while the jump is in flight: if y is still 2 at the end, no
    // landing speed was written over it.
    PlayerMoveWorks[0]->velocity = {1.0f, 2.0f, 3.0f};
    PlayerWorks[0]->powerUpFlags |= kPowerMissed;
    GorvakJumpFlight(jump);
    Frame();
    EXPECT_FALSE(Alive(jump));
    // The destructor of a jump still in flight gives control back.
    EXPECT_EQ(TakeCommand(0), 15);
    EXPECT_FLOAT_EQ(PlayerMoveWorks[0]->velocity.y, 2.0f);
    PlayerWorks[0]->powerUpFlags &= static_cast<std::uint16_t>(~kPowerMissed);
}

} // namespace stg43_objects_test
