// The garden's play toys: the jack-in-the-box's states and its surprise, the
// rocking horse's ride, the ball's push, kick, water, carry and wear, and the
// bubbles' drift, rise and end.
#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/petworld/al_toy/al_play_models.h"
#include "src/petworld/al_toy/alo_ball.h"
#include "src/petworld/al_toy/alo_box.h"
#include "src/petworld/al_toy/alo_horse.h"
#include "src/petworld/al_toy/alo_shabon.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/alw_entity.h"
#include "src/world/move.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace play_toys_test {

// --- The box's step ---

EntityData BoxIn(int state, float lid = 0.0f, float size = 0.0f, float speed = 0.0f) {
    // Value-initialising leaves the counter and the rotations at zero, so a test sets just the
    // fields it cares about. The scale is not a size here: x holds the lid's motion frame, y the
    // surprise's size and z its speed.
    EntityData e{};
    e.action = static_cast<std::uint8_t>(state);
    e.scale = {lid, size, speed};
    return e;
}

// The test predicts the step by making the same two draws first, so it also pins their order: the
// arming draw, then the wait. 121 x a draw below 1, cut to a whole number, gives 0 to 120; a draw
// of 0.5 gives 30 + 60 = 90 frames.
TEST(BoxStep, ATouchArmsTheSurpriseHalfTheTimeAndWaits30To150Frames) {
    int armed = 0, plain = 0;
    for (unsigned k = 1; k <= 60; ++k) {
        // The unsigned product wraps, which is well defined, and the odd factor keeps the 60 seeds
        // distinct.
        const unsigned seed = k * 2654435761u;
        platform::crt::Srand(seed);
        const float arm = platform::crt::Rand01();
        const int wait = 30 + static_cast<int>(121.0f * platform::crt::Rand01());
        // Seeding again rewinds the generator, so the step sees the draws just predicted.
        platform::crt::Srand(seed);
        EntityData e = BoxIn(kBoxClosed);
        EXPECT_EQ(AL_BoxStep(&e, true), 0u);
        EXPECT_EQ(e.action, kBoxWaiting);
        EXPECT_EQ(e.counter, wait) << seed;
        EXPECT_GE(e.counter, 30);
        EXPECT_LE(e.counter, 150);
        // A size of 0.01 is the armed mark that the opening box later grows from; 0 means that
        // nothing will spring out.
        EXPECT_EQ(e.scale.y, arm < 0.5f ? 0.01f : 0.0f) << seed;
        (arm < 0.5f ? armed : plain) += 1;
    }
    // About 30 of each are expected from 60 seeds. The loose bound of 10 just proves that both
    // outcomes occur.
    EXPECT_GT(armed, 10);
    EXPECT_GT(plain, 10);
    EntityData idle = BoxIn(kBoxClosed);
    EXPECT_EQ(AL_BoxStep(&idle, false), 0u);
    EXPECT_EQ(idle.action, kBoxClosed) << "untouched it stays shut";
}

// Each row is touched for one step and must go on as if it were not. The waiting box counts 100
// down to 99 instead of drawing a new wait, while the open box counts up, 10 to 11. The lid at 5
// keeps the two moving states well away from their ends.
TEST(BoxStep, ATouchWhileWaitingOpeningOpenOrClosingRestartsNothing) {
    struct Row {
        int state;
        std::uint16_t counter;
        float lid;
        int after;
        std::uint16_t counterAfter;
    };
    const Row rows[] = {{kBoxWaiting, 100, 0.0f, kBoxWaiting, 99},
                        {kBoxOpening, 0, 5.0f, kBoxOpening, 0},
                        {kBoxOpen, 10, 24.0f, kBoxOpen, 11},
                        {kBoxClosing, 0, 5.0f, kBoxClosing, 0}};
    for (const Row& r : rows) {
        EntityData e = BoxIn(r.state, r.lid);
        e.counter = r.counter;
        AL_BoxStep(&e, true);
        EXPECT_EQ(e.action, r.after) << r.state;
        EXPECT_EQ(e.counter, r.counterAfter) << r.state;
    }
}

// From a counter of 3 the first two steps leave 2 and 1, and the third reaches the end, changes
// the state and returns the sound bit. The fourth step checks that the bit belongs to the change
// of state and not to the opening state.
TEST(BoxStep, TheLidSpringsWhenTheWaitEndsWithOneSound) {
    EntityData e = BoxIn(kBoxWaiting);
    e.counter = 3;
    EXPECT_EQ(AL_BoxStep(&e, false), 0u);
    EXPECT_EQ(AL_BoxStep(&e, false), 0u);
    EXPECT_EQ(e.action, kBoxWaiting);
    EXPECT_EQ(AL_BoxStep(&e, false), kBoxSound);
    EXPECT_EQ(e.action, kBoxOpening);
    EXPECT_EQ(AL_BoxStep(&e, false) & kBoxSound, 0u);
}

TEST(BoxStep, AnArmedSurpriseCallsCreaturesOnceWhenTheLidPassesFrame1) {
    for (const bool armed : {true, false}) {
        EntityData e = BoxIn(kBoxOpening, 0.0f, armed ? 0.01f : 0.0f);
        int fields = 0, fieldFrame = 0;
        // The limit of 200 ends the loop for a box that never finishes opening; the check for the
        // open state below then fails instead of the test hanging.
        for (int frame = 1; e.action == kBoxOpening && frame < 200; ++frame) {
            if (AL_BoxStep(&e, false) & kBoxField) {
                ++fields;
                fieldFrame = frame;
            }
            // The last step must clamp the lid, since adding 0.3 a frame could carry it past the
            // last frame of its motion.
            ASSERT_LE(e.scale.x, kBoxLidLast);
        }
        EXPECT_EQ(fields, armed ? 1 : 0);
        if (armed) {
            EXPECT_EQ(fieldFrame, 4) << "0.3, 0.6, 0.9, then 1.2";
        }
        EXPECT_EQ(e.action, kBoxOpen);
        EXPECT_EQ(e.scale.x, kBoxLidLast);
        EXPECT_EQ(e.scale.y > 0.0f, armed) << "nothing springs out unarmed";
    }
}

// Each step adds 0.15 of the distance to size 5 to the speed, damps the speed by 0.96 and then
// adds the new speed to the size. Swapping the damping and the move would change both expected
// sizes.
TEST(BoxStep, TheSurpriseShootsUpOnASpringAndSpins) {
    EntityData e = BoxIn(kBoxOpening, 0.0f, 0.01f, 0.0f);
    e.rot.x = 0x100;
    e.rot.z = 0x200;
    AL_BoxStep(&e, false);
    // speed = (5 - 0.01) x 0.15 = 0.7485, x 0.96 = 0.71856; size 0.72856.
    EXPECT_NEAR(e.scale.z, 0.71856f, 1e-5f);
    EXPECT_NEAR(e.scale.y, 0.72856f, 1e-5f);
    AL_BoxStep(&e, false);
    // (5 - 0.72856) x 0.15 + 0.71856 = 1.359276, x 0.96 = 1.30490496.
    EXPECT_NEAR(e.scale.z, 1.304905f, 1e-5f);
    EXPECT_NEAR(e.scale.y, 2.033465f, 1e-5f);
    // Two steps have added 0x2000 to x and 0x2600 to z, on top of starting angles chosen unequal
    // so that a mixed-up axis shows.
    EXPECT_EQ(e.rot.x, 0x2100);
    EXPECT_EQ(e.rot.z, 0x2800);
}

// The counter starts at 0, so 61 steps stay open and the 62nd changes the state. Closing then
// takes 0.1 from the lid each frame and resets lid, size and rotation at the end, so that the next
// touch begins from a clean box.
TEST(BoxStep, OpenFor62FramesThenItClosesSlowlyAndForgetsTheSurprise) {
    EntityData e = BoxIn(kBoxOpen, kBoxLidLast, 6.0f, 0.3f);
    for (int frame = 1; frame <= 61; ++frame) {
        AL_BoxStep(&e, false);
        ASSERT_EQ(e.action, kBoxOpen) << frame;
    }
    AL_BoxStep(&e, false);
    EXPECT_EQ(e.action, kBoxClosing);
    // The size is read after the change to closing because the surprise may still have moved while
    // the box was open.
    const float size = e.scale.y;
    AL_BoxStep(&e, false);
    EXPECT_FLOAT_EQ(e.scale.x, kBoxLidLast - 0.1f);
    EXPECT_FLOAT_EQ(e.scale.y, size * 0.8f) << "below 10 it shrinks";
    EXPECT_EQ(e.scale.z, 0.0f);
    // Starts at 1 because the step checked above was already the first of the closing.
    int frames = 1;
    while (e.action == kBoxClosing && frames < 400) {
        AL_BoxStep(&e, false);
        ++frames;
    }
    // A range is allowed because 0.1 has no exact float value: repeated subtraction may leave a
    // sliver above zero that costs another frame.
    EXPECT_GE(frames, 240);
    EXPECT_LE(frames, 242);
    EXPECT_EQ(e.action, kBoxClosed);
    EXPECT_EQ(e.scale.x, 0.0f);
    EXPECT_EQ(e.scale.y, 0.0f);
    EXPECT_EQ(e.rot.x, 0);
    EXPECT_EQ(e.rot.z, 0);
    // The limit is strict: 10 is not below 10, so this size stays while 6 shrank by 0.8 above.
    EntityData big = BoxIn(kBoxClosing, 10.0f, 10.0f, 0.5f);
    AL_BoxStep(&big, false);
    EXPECT_EQ(big.scale.y, 10.0f) << "a surprise of size 10 is not shrunk";
}

// --- The horse's step ---

TEST(HorseStep, ATouchRocksItWhileRiddenForAtMost1800Frames) {
    // One step of the horse: state and counter before, the two inputs, then the state after, the
    // motion row asked for (-1 leaves the motion alone) and whether the horse must drop its link.
    struct Row {
        int state;
        std::uint16_t counter;
        bool touched, ridden;
        int after;
        int row;
        bool clear;
    };
    // A second touch at counter 2 does not restart the ride. At counter 1 the time runs out before
    // the rider is looked at, so the link is kept even with nobody riding; it is cleared when the
    // rider is gone early, as at 900.
    const Row rows[] = {
        {0, 0, false, false, 0, -1, false},
        {0, 0, false, true, 0, -1, false},
        {0, 0, true, false, 1, kHorseRowRocking, false},
        {1, 2, false, true, 1, -1, false},
        {1, 2, true, true, 1, -1, false},
        {1, 1, false, true, 0, kHorseRowStanding, false},
        {1, 1, false, false, 0, kHorseRowStanding, false},
        {1, 900, false, false, 0, kHorseRowStanding, true},
    };
    for (const Row& r : rows) {
        EntityData e{};
        e.action = static_cast<std::uint8_t>(r.state);
        e.counter = r.counter;
        const HorseAct act = AL_HorseStep(&e, r.touched, r.ridden);
        EXPECT_EQ(e.action, r.after) << r.state << " " << r.counter;
        EXPECT_EQ(act.row, r.row) << r.state << " " << r.counter;
        EXPECT_EQ(act.clearLink, r.clear) << r.state << " " << r.counter;
    }
    EntityData e{};
    AL_HorseStep(&e, true, true);
    EXPECT_EQ(e.counter, kHorseRockFrames);
    // These kHorseRockFrames - 1 steps take the counter down to 1, and the step after the loop
    // ends the ride although the rider is still on.
    for (int frame = 1; frame < kHorseRockFrames; ++frame) {
        AL_HorseStep(&e, false, true);
        ASSERT_EQ(e.action, 1) << frame;
    }
    EXPECT_EQ(AL_HorseStep(&e, false, true).row, kHorseRowStanding);
    EXPECT_EQ(e.action, 0);
    EXPECT_EQ(AL_HorseStep(&e, false, true).row, -1) << "the rider must touch it again";
}

// --- The toys as tasks ---

class PlayToyTest : public tasktest::TaskTest {
  protected:
    // The base fixture comes first, then the world and the collision lists, because the toys and
    // touchers made by the tests register in both. TearDown undoes this in reverse, with the base
    // last.
    void SetUp() override {
        TaskTest::SetUp();
        ALW_InitWorld();
        CollisionListsInit();
        AL_CurrentKind() = 1;
        AL_NextKind() = 1;
        player_ = EntityData{};
        PlayerEntities[0] = nullptr;
        // This global outlives the test, and the carry angle test overwrites it, so TearDown puts
        // the saved value back.
        savedCharacter_ = Player1Character;
    }
    void TearDown() override {
        // Some tests point this global at player_, a member of the fixture; left set, it would
        // dangle once the fixture is destroyed.
        PlayerEntities[0] = nullptr;
        Player1Character = savedCharacter_;
        CollisionListsReset();
        AL_CurrentKind() = -1;
        AL_NextKind() = -1;
        TaskTest::TearDown();
    }
    // A task with entity data and one sphere of `attribute`, registered as `kind`.
    static Task* Toucher(int attribute, Task* parent = nullptr, int kind = kAlwCreature) {
        // With a parent the task becomes its child and is not registered in the world, so `kind`
        // matters for parentless touchers alone.
        Task* t = parent ? TaskCreateChild(kTaskEntity, nullptr, parent)
                         : TaskCreateWithWork(kTaskEntity, 1, nullptr, "toucher");
        CollisionShape s{};
        s.attribute = static_cast<std::uint8_t>(attribute);
        s.kind = kShapeSphere;
        s.a = 1.0f;
        CollisionInit(t, &s, 1, 5);
        if (!parent) ALW_RegisterEntity(kind, t, 0, nullptr);
        return t;
    }
    // Writes the hit on one side only: `task` records `other`, and `other` learns nothing. The
    // first record whose otherShape is 0xFF counts as free; when none is free no hit is added,
    // though the touched flag is still set.
    static void Hit(Task* task, Task* other, int ownShape = 0) {
        CollisionInfo* c = task->entity->colli;
        for (CollisionHitRecord& h : c->hits)
            if (h.otherShape == 0xFF) {
                h = CollisionHitRecord{static_cast<std::uint8_t>(ownShape), 0, 0, other};
                ++c->hitCount;
                break;
            }
        c->flags |= kColliTouched;
    }
    // The tests call exec directly with no collision pass between frames, so an injected hit has
    // to be dropped by hand before the next frame is tried.
    static void ClearHits(Task* task) { CollisionFrameReset(task); }
    EntityData player_{};
    std::int32_t savedCharacter_ = 0;
};

// The two touchers share attribute 175 and differ in having a parent. The lone one is even
// registered as a creature itself, which shows that registration does not count for the box, but
// the parent task does.
TEST_F(PlayToyTest, TheBoxIsAToyEntityOnlyACreaturesPartSetsOff) {
    const qzVector at = {5.0f, 1.0f, -7.0f};
    Task* box = ALO_CreateBox(&at);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(AL_CurrentBox(), box);
    EXPECT_STREQ(box->name, "ALO_BoxExecutor");
    EXPECT_EQ(box->entity->rot.y, 0x4000);
    ASSERT_NE(ALW_EntryOf(box), nullptr);
    EXPECT_EQ(ALW_EntryOf(box)->kind, kAlwToy);
    EXPECT_EQ(ALW_EntryOf(box)->value, 8);
    const CollisionInfo* c = box->entity->colli;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->type, 4);
    EXPECT_EQ(c->shapes[0].centre.y, 1.6f);
    EXPECT_EQ(c->shapes[0].a, 1.6f);
    EXPECT_EQ(c->shapes[0].flags, 0x8000u);

    Task* creature = Toucher(0);
    Task* lone = Toucher(175);
    Hit(box, lone);
    box->exec(box);
    EXPECT_EQ(box->entity->action, kBoxClosed) << "a touch with no parent task";
    ClearHits(box);
    Task* hand = Toucher(175, creature);
    Hit(box, hand);
    box->exec(box);
    EXPECT_EQ(box->entity->action, kBoxWaiting);
    TaskDelete(box);
    EXPECT_EQ(AL_CurrentBox(), nullptr);
    // Deleting the task must also take it out of the toy list, or lookups would return a dead
    // task.
    EXPECT_EQ(ALW_GetEntityTask(kAlwToy, 0), nullptr);
}

// Creation only places the horse. Its first exec registers it, builds motion and collision and
// swaps in ALO_HorseExec, so nothing may read its entry or its motion before that frame.
TEST_F(PlayToyTest, TheHorseIsBuiltOnItsFirstFrameAndStopsWhenItsRiderLeaves) {
    const qzVector at = {1.0f, 2.0f, 3.0f};
    Task* horse = ALO_CreateHorse(&at);
    ASSERT_NE(horse, nullptr);
    EXPECT_EQ(horse->entity->rot.y, 0x3200);
    EXPECT_EQ(ALW_EntryOf(horse), nullptr) << "not yet registered";
    horse->exec(horse);
    EXPECT_EQ(horse->exec, ALO_HorseExec);
    ASSERT_NE(ALW_EntryOf(horse), nullptr);
    EXPECT_EQ(ALW_EntryOf(horse)->value, 7);
    // Points at the live controller, so the later checks of its index see each change of motion
    // without fetching it again.
    const auto* ctrl = static_cast<const MotionCtrl*>(horse->work4);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->index, kHorseRowStanding);
    const auto* m = static_cast<const MoveWork*>(horse->work2);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gravity, -0.05f);
    EXPECT_EQ(m->spare11[0].i, 0xD00);
    EXPECT_EQ(horse->entity->colli->type, 5);
    EXPECT_EQ(horse->entity->colli->shapes[0].a, 2.0f);

    // A parentless toucher is enough here, unlike for the box.
    Task* rider = Toucher(175);
    Hit(horse, rider);
    horse->exec(horse);
    EXPECT_EQ(horse->entity->action, 1);
    EXPECT_EQ(ctrl->index, kHorseRowRocking);
    ClearHits(horse);
    // The link has to exist before the next frame: a rocking horse that finds no rider stops at
    // once.
    ALW_LinkMutual(horse, rider);
    for (int f = 0; f < 50; ++f) horse->exec(horse);
    EXPECT_EQ(ctrl->index, kHorseRowRocking) << "rocking while ridden";
    // Only the rider's side is cut, and the horse still names the rider as partner. It must notice
    // that the partner no longer points back and then clear its own side.
    ALW_EntryOf(rider)->partner = nullptr;
    horse->exec(horse);
    EXPECT_EQ(horse->entity->action, 0);
    EXPECT_EQ(ctrl->index, kHorseRowStanding);
    EXPECT_EQ(ALW_EntryOf(horse)->partner, nullptr) << "its side of the link is cleared";
    TaskDelete(horse);
    EXPECT_EQ(ALW_GetEntityTask(kAlwToy, 0), nullptr);
}

class BallTest : public PlayToyTest {
  protected:
    // Starts 50 up by default, which keeps the ground out of the tests of speed.
    Task* Ball(qzVector at = {0.0f, 50.0f, 0.0f}, qzVector v = {0.0f, 0.0f, 0.0f}) {
        Task* ball = ALO_CreateBall(&at, &v);
        // An ASSERT cannot stand in a function that returns a value, because it expands to a plain
        // return.
        EXPECT_NE(ball, nullptr);
        ball->exec(ball); // the first frame completes it
        return ball;
    }
    static MoveWork* M(Task* t) { return static_cast<MoveWork*>(t->work2); }
};

// The negative angle needs both kCharGorvak and a player entity; the last row shows the character
// alone falls back to 3328. The angle is read with no frame run, so creation has to store it, and
// a null velocity is accepted.
TEST_F(BallTest, TheCarryAngleDependsOnPlayer1sCharacter) {
    struct Row {
        bool player;
        std::int32_t character;
        std::int32_t angle;
    };
    const Row rows[] = {{true, kCharGorvak, -4864}, {true, kCharVexon, 3328}, {true, kCharBrawlkin, 3328},
                        {false, kCharGorvak, 3328}};
    for (const Row& r : rows) {
        PlayerEntities[0] = r.player ? &player_ : nullptr;
        Player1Character = r.character;
        const qzVector at = {0.0f, 0.0f, 0.0f};
        Task* ball = ALO_CreateBall(&at, nullptr);
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(M(ball)->spare11[0].i, r.angle) << r.character << " " << r.player;
        TaskDelete(ball);
    }
}

TEST_F(BallTest, ItsFirstFrameMakesItTheGardensRollingToy) {
    const qzVector at = {3.0f, 4.0f, 5.0f}, v = {0.1f, 0.2f, 0.3f};
    Task* ball = ALO_CreateBall(&at, &v);
    ASSERT_NE(ball, nullptr);
    EXPECT_STREQ(ball->name, "ALO_Ball");
    EXPECT_EQ(ball->entity->pos.z, 5.0f);
    EXPECT_EQ(M(ball)->velocity.z, 0.3f);
    EXPECT_EQ(M(ball)->gravity, -0.05f);
    EXPECT_EQ(M(ball)->groundRestitution, 0.85f);
    // Creatures find the ball through this call, and it stays null until the first frame has
    // completed the ball.
    EXPECT_EQ(ALO_BallTask(), nullptr);
    ball->exec(ball);
    EXPECT_EQ(ball->exec, AL_BallExec);
    EXPECT_EQ(ALO_BallTask(), ball);
    EXPECT_EQ(ball->entity->action, kBallRolling);
    EXPECT_EQ(ball->entity->flags & 0x240, 0x240) << "carriable";
    EXPECT_EQ(ALW_EntryOf(ball)->value, 4);
    ASSERT_EQ(ball->entity->colli->shapeCount, 3);
    EXPECT_EQ(ball->entity->colli->shapes[2].attribute, 160);
    // The inverse of a radius of 1.5, the same 1.5 that bounds the water's effect above and below
    // the surface.
    EXPECT_EQ(AL_BallWork(ball)->inverseRadius, 2.0f / 3.0f);
    TaskDelete(ball);
    EXPECT_EQ(ALO_BallTask(), nullptr) << "no dangling ball for the creatures";
    EXPECT_EQ(ALO_BallRolling(), 0);
}

// The push is how far the ball was moved since the previous frame. When it exceeds the speed, the
// difference x 1.1 is added: 0.1 + 0.44 = 0.54. A kick multiplies that by 2.9 before the cap of 1,
// and lifts by 0.28, which gravity turns into 0.23 for the weak and the capped kick alike.
TEST_F(BallTest, APushAddsAtMost1EvenWhenKicked) {
    struct Row {
        float push, speed;
        bool kick;
        float vx, vy;
    };
    // In the air: gravity -0.05 is the only other change this frame.
    const Row rows[] = {
        {0.5f, 0.1f, false, 0.54f, -0.05f},  // (0.5 - 0.1) x 1.1
        {0.5f, 0.5f, false, 0.5f, -0.05f},   // no faster than the push: nothing
        {0.5f, 0.6f, false, 0.6f, -0.05f},
        {0.2f, 0.1f, true, 0.419f, 0.23f},   // 0.11 x 2.9 = 0.319
        {0.5f, 0.1f, true, 1.1f, 0.23f},     // 1.276 capped at 1
        {1.5f, 0.0f, false, 1.0f, -0.05f},   // 1.65 capped at 1
    };
    Task* kicker = Toucher(129);
    for (const Row& r : rows) {
        Task* ball = Ball();
        ClearHits(ball);
        EntityData* e = ball->entity;
        // Moving the previous position back, not the ball forward, fakes a push of this length; it
        // has to follow Ball(), whose first frame has already run.
        AL_BallWork(ball)->previous = {e->pos.x - r.push, e->pos.y, e->pos.z};
        M(ball)->velocity = {r.speed, 0.0f, 0.0f};
        e->colli->flags |= kColliAccepted;
        if (r.kick) Hit(ball, kicker, 1);
        ball->exec(ball);
        EXPECT_NEAR(M(ball)->velocity.x, r.vx, 1e-5f) << r.push << " " << r.speed << " " << r.kick;
        EXPECT_NEAR(M(ball)->velocity.y, r.vy, 1e-5f) << r.push << " " << r.speed << " " << r.kick;
        TaskDelete(ball);
    }
}

// Wet, the vertical speed is first damped by 0.93, 0.5 to 0.465. The lift grows with the depth of
// the ball's underside: at 8.6 that is 10 - 7.1 = 2.9. From a depth of 3 on it stays at 0.1, twice
// the gravity, so the rows 8.4 and 0 agree.
TEST_F(BallTest, WaterLiftsItByDepthAndSlowsIt) {
    struct Row {
        float y;
        float vy;
        bool wet;
    };
    // Surface at 10, gravity -0.05, vertical speed 0.5 and horizontal 1 before.
    const Row rows[] = {
        {11.6f, 0.45f, false},     // more than 1.5 above: dry
        {11.4f, 0.418333f, true},  // 0.465 - 0.05 + 0.1 x 0.05 x 2/3
        {8.6f, 0.511667f, true},   // 0.465 - 0.05 + 2.9 x 0.05 x 2/3
        {8.4f, 0.515f, true},      // deeper than 1.5: twice the gravity
        {0.0f, 0.515f, true},
    };
    for (const Row& r : rows) {
        Task* ball = Ball({0.0f, r.y, 0.0f});
        MoveWork* m = M(ball);
        m->waterHeight = 10.0f;
        m->velocity = {1.0f, 0.5f, 0.0f};
        // Rolling is slowed apart from the speed: 1000 x 0.96 = 960 in water, unchanged in the
        // air.
        AL_BallWork(ball)->rollAngle = 1000;
        ball->exec(ball);
        EXPECT_NEAR(m->velocity.y, r.vy, 1e-5f) << r.y;
        EXPECT_FLOAT_EQ(m->velocity.x, r.wet ? 0.975f : 1.0f) << r.y;
        EXPECT_EQ(AL_BallWork(ball)->rollAngle, r.wet ? 960 : 1000) << r.y;
        EXPECT_EQ(ALO_BallInWater(), r.wet ? 1 : 0) << r.y;
        TaskDelete(ball);
    }
}

// The limit is strict, as 0.4 itself is not fast, and the third row shows that even a speed of 2
// does not count in the resting mode.
TEST_F(BallTest, ItRollsFastOnlyAbove04InItsRollingMode) {
    struct Row {
        float vx;
        std::uint8_t mode;
        int fast;
    };
    const Row rows[] = {{0.4f, kBallRolling, 0}, {0.401f, kBallRolling, 1}, {2.0f, kBallRest, 0}};
    for (const Row& r : rows) {
        Task* ball = Ball();
        ball->entity->action = r.mode;
        ball->entity->command = 1;
        M(ball)->velocity = {r.vx, 0.05f, 0.0f}; // gravity leaves 0 vertical
        ball->exec(ball);
        EXPECT_EQ(ALO_BallRolling(), r.fast) << r.vx;
        TaskDelete(ball);
    }
}

// The bit 0x8000 in the flags decides: setting it moves the ball into the carried mode on the next
// frame, clearing it drops the ball.
TEST_F(BallTest, CarriedItKeepsItsAngleToThePlayerAndIsDroppedSlowed) {
    PlayerEntities[0] = &player_;
    player_.rot.y = 0x1000;
    Task* ball = Ball();
    EntityData* e = ball->entity;
    e->rot.y = 0x300;
    e->flags |= 0x8000;
    ball->exec(ball);
    EXPECT_EQ(e->action, kBallCarried);
    // The first frame only changed the mode. This one runs it, switching shape 0 off while shape 2
    // stays on, and fixes the angle to be kept.
    ball->exec(ball);
    EXPECT_EQ(e->colli->shapes[0].flags & kShapeDisabled, kShapeDisabled);
    EXPECT_EQ(e->colli->shapes[2].flags & kShapeDisabled, 0u);
    player_.rot.y = 0x1800;
    ball->exec(ball);
    // The sum of both angles is what is kept: 0x300 + 0x1000 = 0x1300. With the player now at
    // 0x1800 the ball turns to -0x500.
    EXPECT_EQ(e->rot.y + player_.rot.y, 0x1300);
    // Unequal signs and sizes show that x and z are both scaled by 0.4 on the drop, while y ends
    // at 0.7.
    M(ball)->velocity = {1.0f, 1.0f, -2.0f};
    e->flags &= static_cast<std::uint16_t>(~0x8000);
    ball->exec(ball);
    EXPECT_EQ(e->action, kBallRolling);
    EXPECT_FLOAT_EQ(M(ball)->velocity.x, 0.4f);
    EXPECT_FLOAT_EQ(M(ball)->velocity.y, 0.7f);
    EXPECT_FLOAT_EQ(M(ball)->velocity.z, -0.8f);
    TaskDelete(ball);
}

// 256 x 182 = 46,592 frames. The loop runs one fewer, with the ball still held and the creature
// not yet told, and the last frame wears it out.
TEST_F(BallTest, PlayedWithFromCreationItWearsOutAfter256PeriodsOf182Frames) {
    Task* ball = Ball();
    Task* creature = Toucher(0);
    ALW_LinkMutual(ball, creature);
    ball->entity->action = kBallHeld;
    ball->entity->command = 0;
    WorldEntity* entry = ALW_EntryOf(ball);
    const int frames = 256 * 182;
    for (int frame = 1; frame < frames; ++frame) {
        // Both marks are renewed before each frame, as a playing creature would do; without the
        // held bit the ball would go back to rolling.
        entry->notice = kBallPlayed;
        entry->linkBits |= kAlwHeldThisFrame;
        ball->exec(ball);
        ASSERT_EQ(ball->exec, AL_BallExec) << frame;
        ASSERT_EQ(ball->entity->action, kBallHeld) << frame;
    }
    EXPECT_EQ(ball->entity->index, 1);
    EXPECT_EQ(ALW_EntryOf(creature)->notice, 0);
    entry->notice = kBallPlayed;
    entry->linkBits |= kAlwHeldThisFrame;
    ball->exec(ball);
    EXPECT_EQ(ball->exec, TaskDelete) << "worn out";
    EXPECT_EQ(ALW_EntryOf(creature)->notice, kBallWornOut);
    // The ball has only set its exec to TaskDelete, which would take effect on the next run, so
    // the test deletes it here.
    TaskDelete(ball);
}

// The first frame moves the ball 0.3 of the way from 0 to 10, which is 3, and switches shape 1
// off. The second frame must release it for either of the two reasons.
TEST_F(BallTest, AHoldingCreatureLetsGoByCommandOrByNoLongerHolding) {
    Task* creature = Toucher(0);
    for (const bool byCommand : {true, false}) {
        Task* ball = Ball();
        ALW_LinkMutual(ball, creature);
        ball->entity->action = kBallHeld;
        ball->entity->command = 0;
        WorldEntity* entry = ALW_EntryOf(ball);
        entry->linkBits |= kAlwHeldThisFrame;
        entry->hold[0] = 10.0f;
        const float x = ball->entity->pos.x;
        ball->exec(ball);
        EXPECT_FLOAT_EQ(ball->entity->pos.x, x + 3.0f) << "0.3 of the way to the hold point";
        EXPECT_EQ(ball->entity->colli->shapes[1].flags & kShapeDisabled, kShapeDisabled);
        // The held bit is renewed here so that the notice alone can explain the release. In the
        // other pass neither is set: the first frame has used up the bit, and its absence lets the
        // ball go.
        if (byCommand) {
            entry->notice = kBallLetGo;
            entry->linkBits |= kAlwHeldThisFrame;
        }
        ball->exec(ball);
        EXPECT_EQ(ball->entity->action, kBallRolling) << byCommand;
        TaskDelete(ball);
    }
}

// --- Bubbles ---

TEST_F(PlayToyTest, ABubbleRisesWithAWobbleAndLives1801Frames) {
    // A fixed seed makes the bubble's random start repeatable.
    platform::crt::Srand(4);
    const qzVector at = {0.0f, 5.0f, 0.0f};
    ALO_CreateBubble(&at, nullptr);
    // The test calls the creator for its effect and picks the new task up from the head of the
    // level 4 list.
    Task* bubble = TaskLevelHeads[4];
    ASSERT_NE(bubble, nullptr);
    EXPECT_STREQ(bubble->name, "ALO_ShabonExecutor");
    float last = bubble->entity->pos.y;
    for (int frame = 1; frame <= 256; ++frame) {
        bubble->exec(bubble);
        // The rise is 0.01 plus a wobble of up to 0.02 either way, so a bubble may sink slightly
        // in some frames.
        const float rise = bubble->entity->pos.y - last;
        ASSERT_GE(rise, -0.0101f) << frame;
        ASSERT_LE(rise, 0.0301f) << frame;
        last = bubble->entity->pos.y;
    }
    // Over 256 frames the wobble cancels out and 256 x 0.01 = 2.56 remains, wherever in the wobble
    // the bubble started. The tolerance takes up the rounding of the many small steps.
    EXPECT_NEAR(bubble->entity->pos.y, 5.0f + 2.56f, 2e-3f) << "0.01 a frame over a whole wobble";
    for (int frame = 257; frame <= kBubbleFrames; ++frame) bubble->exec(bubble);
    EXPECT_EQ(bubble->exec, AL_BubbleExec);
    bubble->exec(bubble);
    EXPECT_EQ(bubble->exec, TaskDelete) << "frame 1801";
    TaskDelete(bubble);
}

TEST_F(PlayToyTest, ABubblesDriftSlowsUntilItIsNoFasterThan005) {
    struct Row {
        float v;
        float after;
    };
    const Row rows[] = {{1.0f, 0.9f}, {0.051f, 0.0459f}, {0.05f, 0.05f}, {0.01f, 0.01f}};
    for (const Row& r : rows) {
        const qzVector at = {0.0f, 0.0f, 0.0f}, v = {r.v, 0.0f, 0.0f};
        ALO_CreateBubble(&at, &v);
        Task* bubble = TaskLevelHeads[4];
        ASSERT_NE(bubble, nullptr);
        bubble->exec(bubble);
        EXPECT_FLOAT_EQ(static_cast<MoveWork*>(bubble->work2)->velocity.x, r.after) << r.v;
        TaskDelete(bubble);
    }
}

} // namespace play_toys_test
