// Stage 24's platforms, shutter, bridges, hatches, engine core and tank.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_wind.h"
#include "src/hud/score.h"
#include "src/object/o_dynamite.h"
#include "src/player/player.h"
#include "src/stage_kit/final_base/ee_land.h"
#include "src/stage_kit/final_base/ee_step_motion.h"
#include "src/stage_kit/final_base/ta_vib.h"
#include "src/stg24_VuridorAdiriD/ef_ee_hatchair.h"
#include "src/stage_kit/final_base/o_ee_asiba.h"
#include "src/stage_kit/final_base/o_ee_bridge.h"
#include "src/stg24_VuridorAdiriD/o_ee_core.h"
#include "src/stage_kit/final_base/o_ee_drr.h"
#include "src/stg24_VuridorAdiriD/o_ee_hatch.h"
#include "src/stage_kit/final_base/o_ee_laststep.h"
#include "src/stage_kit/final_base/o_ee_shutter.h"
#include "src/stg24_VuridorAdiriD/o_ee_tank.h"
#include "src/stg24_VuridorAdiriD/stg24_objects.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg24_parts_test {

// The stage objects' shared globals put back around each test.
class PartsTest : public objecttest::ObjectTest {
protected:
    // The base fixture is set up first. FrameCounter is saved because some tests assign it by
    // hand, and the dynamite table is emptied so that each test starts with no group counted.
    void SetUp() override {
        ObjectTest::SetUp();
        savedFrame_ = FrameCounter;
        DynamiteTableReset();
    }
    // The order matters: tasks are deleted while the shared lists are still in place, since a
    // hatch unlinks itself from WindSourceList when it is released. The global pointers are
    // cleared after that, so no later test meets a task of this one, and the base fixture goes
    // last.
    void TearDown() override {
        TaskDeleteAll();
        FrameCounter = savedFrame_;
        EngineCoreTask = nullptr;
        DrrMachineTask = nullptr;
        WindSourceList = nullptr;
        DynamiteTableReset();
        ObjectTest::TearDown();
    }
    // Player 1 standing on the object (or off it with null).
    static void StandOn(Task* object) {
        // Without a player 1 this quietly does nothing, so a test that relies on boarding has to
        // call AddPlayer first.
        if (!PlayerEntities[0] || !PlayerWorks[0]) return;
        // The ground flag and standingLand are changed together, so boarding is faked without
        // moving the player or running any collision.
        if (object) PlayerEntities[0]->flags |= kEntityOnGround;
        else PlayerEntities[0]->flags &= static_cast<std::uint16_t>(~kEntityOnGround);
        // The pointer is not cleared when the object is deleted; a test that goes on after that
        // has to call StandOn again.
        PlayerWorks[0]->standingLand = object;
    }
    // Placed and its entry run once (the placement layer's first frame).
    Task* Put(TaskFunc entry, qzVector at, qzVector parameters = {}, qzAngle3 rotation = {},
              std::uint8_t workFlags = kTaskEntity) {
        // The call goes through t->exec and not through entry, and the entry may replace exec
        // during it: a fixed bridge holds EeBridgeExec afterwards. The first exec a test makes
        // itself is therefore the object's second frame. Null comes back when the placement fails.
        Task* t = PlaceKept(entry, at, parameters, rotation, workFlags);
        if (t) t->exec(t);
        return t;
    }
    // A dynamite of the group counted in the table (slot i).
    static void PutDynamite(int slot, int group) {
        // The rows are static because the table keeps their addresses after this call returns. The
        // slot must be 0 to 3, and using a slot again overwrites its group.
        static SetEntry rows[4];
        DynamiteTable[slot] = {&rows[slot], group, {0.0f, 0.0f, 0.0f}};
    }
    std::uint32_t savedFrame_{};
};

// --- Land records ---

TEST(Stage24LandRecord, CopiedWholeAndSizedByTheModelsReach) {
    // Each limit is exclusive: 185.1 gives the largest class, while exactly 185.0 already falls
    // into the next. For the platform family each smaller class adds 0x20000000, from 0x08000001
    // through 0x28000001 and 0x48000001 to 0x68000001. The plain family has the same classes
    // without the 0x08000000 bit, so radius 0 gives 0x60000001.
    struct Row {
        float radius;
        std::uint32_t family, flags;
    } const rows[] = {
        {185.1f, kEeLandPlatform, 0x08000001u}, {185.0f, kEeLandPlatform, 0x28000001u},
        {85.1f, kEeLandPlatform, 0x28000001u},  {85.0f, kEeLandPlatform, 0x48000001u},
        {15.1f, kEeLandPlatform, 0x48000001u},  {15.0f, kEeLandPlatform, 0x68000001u},
        {185.1f, kEeLandPlain, 0x00000001u},    {185.0f, kEeLandPlain, 0x20000001u},
        {0.0f, kEeLandPlain, 0x60000001u},
    };
    for (const Row& row : rows)
        EXPECT_EQ(EeLandFlags(row.radius, row.family), row.flags) << "radius " << row.radius << " family "
                                                                   << row.family;
    // The whole record comes over, links and scale included; the two low
    // evaluation flags go, the given ones come, the place and heading are the
    // object's.
    qzObject source{};
    // All three low bits are set so that the result shows which survive: 0x7 loses 0x3 and keeps
    // 0x4, and the given 0x10 makes it 0x14.
    source.evalFlags = 0x7;
    source.pos[0] = 9.0f;
    source.ang[0] = 0x100, source.ang[1] = 0x200, source.ang[2] = 0x300;
    source.scl[0] = 2.0f, source.scl[1] = 3.0f, source.scl[2] = 4.0f;
    // The links are arbitrary bit patterns that are compared further down and not followed.
    source.model.raw = 0x2000;
    source.child.raw = 0x1234;
    source.sibling.raw = 0x5678;
    qzObject out;
    // Filling the target with 0xAB makes a field that the copy leaves unwritten show up as a
    // mismatch instead of passing as a lucky zero.
    std::memset(&out, 0xAB, sizeof out);
    EeLandCopy(&out, &source, {1.0f, 2.0f, 3.0f}, 0x4000, 0x10);
    EXPECT_EQ(out.evalFlags, 0x14u);
    EXPECT_EQ(out.pos[0], 1.0f);
    EXPECT_EQ(out.pos[2], 3.0f);
    EXPECT_EQ(out.ang[0], 0);
    EXPECT_EQ(out.ang[1], 0x4000);
    EXPECT_EQ(out.ang[2], 0);
    EXPECT_EQ(out.scl[2], 4.0f);
    EXPECT_EQ(out.model.raw, 0x2000u);
    EXPECT_EQ(out.child.raw, 0x1234u);
    EXPECT_EQ(out.sibling.raw, 0x5678u);
    // The same target is used again, still holding model 0x2000 and flags 0x14 from the copy
    // above, so these checks prove that a null template clears them and does not merely leave the
    // record alone.
    EeLandCopy(&out, nullptr, {1.0f, 2.0f, 3.0f}, 0x4000, 0x10);
    EXPECT_FALSE(out.model) << "no template: nothing to register";
    EXPECT_EQ(out.evalFlags, 0u);
}

// --- Platforms ---

TEST(Stage24PlatformShape, EndPointCallRadiusAndBob) {
    // The three coordinates differ, so a swapped axis would show.
    const qzVector start = {10.0f, 5.0f, -20.0f};
    struct EndRow {
        float p1;
        std::int32_t dir;
        qzVector end;
    } const ends[] = {
        {0.09f, 0, start},                            // below 0.1: the start itself
        {0.1f, 0, {10.1f, 5.0f, -20.0f}},             // from 0.1 on: moved
        {50.0f, 0x4000, {10.0f, 5.0f, -70.0f}},       // a quarter turn about y
        {50.0f, 0x8000, {-40.0f, 5.0f, -20.0f}},
    };
    // The end point is x + p1 cos(dir), z - p1 sin(dir), with 0x10000 as a full turn and y kept.
    // With p1 = 50 and dir 0x4000, z goes from -20 to -70; with 0x8000, x goes from 10 to -40.
    for (const EndRow& row : ends) {
        const qzVector e = EeStepEndPoint(start, row.p1, row.dir);
        EXPECT_NEAR(e.x, row.end.x, 1e-3f) << "p1 " << row.p1 << " dir " << row.dir;
        EXPECT_NEAR(e.y, row.end.y, 1e-3f) << "p1 " << row.p1 << " dir " << row.dir;
        EXPECT_NEAR(e.z, row.end.z, 1e-3f) << "p1 " << row.p1 << " dir " << row.dir;
    }
    // The second byte of rot.x sets the radius as (byte + 1) x 20, and the low byte has no part in
    // it: 0x0104 gives 2 x 20 = 40, and 0xFF04 gives 256 x 20 = 5120.
    struct RadiusRow {
        std::int32_t rotX;
        float radius;
    } const radii[] = {{0x0004, 20.0f}, {0x0104, 40.0f}, {0x0205, 60.0f}, {0xFF04, 5120.0f}};
    for (const RadiusRow& row : radii) {
        EntityData e{};
        e.rot.x = row.rotX;
        EXPECT_EQ(EeStepCallRadius(&e), row.radius) << std::hex << row.rotX;
    }
    // Modes taken modulo 6 of the low four bits.
    struct ModeRow {
        std::int32_t rotX;
        int mode;
    } const modes[] = {{0, 0}, {5, 5}, {6, 0}, {11, 5}, {15, 3}, {0x113, 3}};
    // Two reductions take place: 0x113 is first cut to its low four bits, 3, while 15 passes the
    // mask and then wraps to 15 - 12 = 3.
    for (const ModeRow& row : modes) {
        EntityData e{};
        e.rot.x = row.rotX;
        EXPECT_EQ(EeStepModeOf(&e), row.mode) << row.rotX;
    }
    // The bob: 3 sin((trunc |start| + F) x 512); |(3, 4, 0)| = 5.
    EXPECT_NEAR(EeStepBob({3.0f, 4.0f, 0.0f}, 27), 3.0f, 1e-3f);  // (5 + 27) x 512 = 0x4000
    // (5 + 91) x 512 = 0xC000 is three quarters of a turn, where the sine is -1. A start at the
    // origin adds nothing to the phase, so the next case needs frame 32 to reach 0x4000. Platforms
    // at different distances from the origin thus bob out of step.
    EXPECT_NEAR(EeStepBob({3.0f, 4.0f, 0.0f}, 91), -3.0f, 1e-3f); // 0xC000
    EXPECT_NEAR(EeStepBob({0.0f, 0.0f, 0.0f}, 32), 3.0f, 1e-3f);
}

// The work record is set up again after each change of mode or scale, because the movement runs
// from what EeStepWorkInit derived and not from the entity alone.
TEST_F(PartsTest, SwingOfNoRadiusStaysWhereItIsAndSlideFollowsTheProfile) {
    EeStepWork w{};
    EntityData e{};
    e.pos = {100.0f, 0.0f, 0.0f};
    e.rot.x = kEeStepSwing;
    // scale.x is the radius or travel, here 0. The speed is scale.y + 0.1, so 0.9 means one unit a
    // frame.
    e.scale = {0.0f, 0.9f, 0.0f};
    EeStepWorkInit(&w, &e, nullptr);
    for (unsigned f : {0u, 1u, 7u, 1000u}) {
        EeStepMoveByProfile(&w, &e, f);
        EXPECT_EQ(e.pos.x, 100.0f) << "frame " << f;
        EXPECT_EQ(e.pos.z, 0.0f) << "frame " << f;
    }
    // A slide of 100 at speed 1, no hold: half way at frame 50, the end at 100.
    e.rot.x = kEeStepSlide;
    e.scale = {100.0f, 0.9f, 0.0f};
    EeStepWorkInit(&w, &e, nullptr);
    EeStepMoveByProfile(&w, &e, 50);
    EXPECT_NEAR(e.pos.x, 150.0f, 1e-3f);
    // The position is worked out from the start kept in the work record, not from the current
    // e.pos: start 100 plus 1.0 x 100 gives 200 at frame 100, whereas adding to the 150 reached at
    // frame 50 would give 250.
    EXPECT_NEAR(w.slide, 0.5f, 1e-6f);
    EeStepMoveByProfile(&w, &e, 100);
    EXPECT_NEAR(e.pos.x, 200.0f, 1e-3f);
    // A quarter-turn swing of radius 50 about the end point.
    e.rot.x = kEeStepSwing;
    // The slide left the entity at x = 200, so the start is put back before the next setup reads
    // it.
    e.pos = {100.0f, 0.0f, 0.0f};
    e.scale = {50.0f, 0.9f, 0.0f};
    EeStepWorkInit(&w, &e, nullptr);
    // The centre of the swing is the end point, x = 100 + 50 = 150. At P = 0 the platform sits 50
    // short of it, which is its own start at 100.
    EeStepMoveByProfile(&w, &e, 0);
    EXPECT_NEAR(e.pos.x, 100.0f, 1e-3f) << "at P = 0 the platform is at its start";
    EXPECT_NEAR(e.pos.z, 0.0f, 1e-3f);
}

// A lift's command runs through a cycle: 0 at home, kEeLiftMoving on the way out, kEeLiftFar while
// held, both bits on the way back, then 0 again. Its index counts idle frames, and boarding sends
// it off once that count is above 30.
TEST_F(PartsTest, LiftsStartOnBoardingAndClunkByTheirStyle) {
    Task* p1 = AddPlayer(0, 6, {0.0f, 5000.0f, 0.0f});
    ASSERT_NE(p1, nullptr);
    struct Row {
        int mode;
        float far;        // the far end's y
        bool clunkOut;    // the second clunk counted down after the first arrival
        bool clunkBack;   // ... and after coming back
    } const rows[] = {{kEeStepLiftUp, 30.0f, true, false}, {kEeStepLiftDown, -30.0f, true, true}};
    // The travel of 30 is run at 9.9 + 0.1 = 10 a frame, so it takes three steps. The loops below
    // allow five frames, which ends them even if the lift does not arrive.
    for (const Row& row : rows) {
        Task* lift = Put(ObjectEeStepB, {0.0f, 0.0f, 0.0f}, {30.0f, 9.9f, 0.0f}, {row.mode, 0, 0},
                               kTaskEntity | kTaskWork3);
        ASSERT_NE(lift, nullptr);
        ASSERT_NE(lift->work2, nullptr);
        // The idle count starts at 120, already past the limit of 30, so the first rider does not
        // have to wait.
        EXPECT_EQ(lift->entity->index, 120) << "the first ride starts at once";
        auto* w = static_cast<EeStepWork*>(lift->work2);
        // Nobody on it: it waits.
        StandOn(nullptr);
        lift->exec(lift);
        EXPECT_EQ(lift->entity->command, 0) << "mode " << row.mode;
        // On board: moving the same frame.
        StandOn(lift);
        lift->exec(lift);
        EXPECT_EQ(lift->entity->command, kEeLiftMoving) << "mode " << row.mode;
        EXPECT_EQ(lift->entity->index, 0);
        for (int i = 0; i < 5 && !(lift->entity->command & kEeLiftFar); ++i) lift->exec(lift);
        EXPECT_EQ(lift->entity->command, kEeLiftFar) << "mode " << row.mode;
        EXPECT_EQ(lift->entity->pos.y, row.far) << "held at the far end";
        // The counter is loaded on arrival and counted down once in that same frame, hence
        // kEeClunkFrames - 1 here and not the full value. A mode without the clunk leaves it at 0.
        EXPECT_EQ(w->clunk, row.clunkOut ? kEeClunkFrames - 1 : 0) << "mode " << row.mode;
        // A rider who stays on does not send it back.
        for (int i = 0; i < 40; ++i) lift->exec(lift);
        // Forty frames would be more than the 30 needed, but the idle count does not build up
        // while the rider stays on.
        EXPECT_EQ(lift->entity->command, kEeLiftFar);
        EXPECT_EQ(w->clunk, 0);
        // Off it for more than 30 frames, then on again: it goes back.
        StandOn(nullptr);
        for (int i = 0; i < 31; ++i) lift->exec(lift);
        EXPECT_EQ(lift->entity->command, kEeLiftFar) << "idle 31 is not enough before this frame";
        StandOn(lift);
        lift->exec(lift);
        EXPECT_EQ(lift->entity->command, kEeLiftFar | kEeLiftMoving);
        for (int i = 0; i < 5 && lift->entity->command; ++i) lift->exec(lift);
        EXPECT_EQ(lift->entity->command, 0);
        EXPECT_EQ(lift->entity->pos.y, 0.0f);
        // The upward lift clunks at its far end only, the downward one at both ends.
        EXPECT_EQ(w->clunk, row.clunkBack ? kEeClunkFrames - 1 : 0) << "mode " << row.mode;
        TaskDelete(lift);
    }
}

// A plain step owns a child task that carries its side walls, and it has to keep that child and
// its riders in line with its own motion every frame. The B kind shares the motion but creates no
// child.
TEST_F(PartsTest, StepCarriesItsWallsAndItsRidersStepBHasNoWalls) {
    AddPlayer(0, 6, {0.0f, 5000.0f, 0.0f});
    Task* step = Put(ObjectEeStep, {0.0f, 0.0f, 0.0f}, {100.0f, 0.9f, 0.0f}, {kEeStepUpDown, 0x2000, 0},
                           kTaskEntity | kTaskWork3);
    Task* stepB = Put(ObjectEeStepB, {0.0f, 0.0f, 0.0f}, {}, {}, kTaskEntity | kTaskWork3);
    ASSERT_NE(step, nullptr);
    ASSERT_NE(stepB, nullptr);
    EXPECT_EQ(stepB->firstChild, nullptr);
    Task* walls = step->firstChild;
    ASSERT_NE(walls, nullptr);
    ASSERT_NE(walls->entity->colli, nullptr);
    EXPECT_EQ(walls->entity->colli->shapeCount, 2);
    // The position follows from FrameCounter and not from the number of exec calls, so the test
    // sets the counter itself: frame 11 at one unit a frame means a height of 11.
    FrameCounter = 10;
    step->exec(step);
    const auto* w = static_cast<const EeStepWork*>(step->work2);
    // The value is copied out because the next exec overwrites w->bob, and the carry below is the
    // difference between the two.
    const float bob10 = w->bob;
    FrameCounter = 11;
    step->exec(step);
    EXPECT_NEAR(step->entity->pos.y, 11.0f, 1e-4f);
    // The entity's own y leaves the bob out, while the walls and the land include it. Leaving it
    // out of the walls would let them drift up to 3 units from the surface.
    EXPECT_NEAR(walls->entity->pos.y, 11.0f + w->bob, 1e-4f) << "the walls at the land's place";
    EXPECT_EQ(walls->entity->rot.y, 0x2000);
    // The carry: one unit up plus the change of bob, for player 1 only.
    const auto* carry = static_cast<const TaskWork3*>(step->work3);
    EXPECT_NEAR(carry->w[5].f, 1.0f + w->bob - bob10, 1e-4f);
    EXPECT_EQ(carry->w[12].f, 0.0f) << "no player 2";
}

TEST(Stage24RidingPlatform, GuardRailsRiseThenCloseIn) {
    struct Row {
        int rail;
        float x, y;
    } const rows[] = {{0, 10.75f, -4.0f},   {15, 10.75f, -2.0f}, {30, 10.75f, 0.0f}, {31, 10.75f - 10.75f / 30.0f, 0.0f},
                      {45, 5.375f, 0.0f},   {60, 0.0f, 0.0f},    {65, 0.0f, 0.0f}};
    // For 30 counts y rises from -4 to 0 with x held at 10.75, then for 30 more x shrinks to 0:
    // count 15 gives y = -2 and count 45 gives x = 10.75 / 2 = 5.375. Past 60 the rails stay
    // closed, as count 65 shows.
    for (const Row& row : rows) {
        float x, y;
        LastStepRailOffset(row.rail, &x, &y);
        EXPECT_NEAR(x, row.x, 1e-4f) << "rail " << row.rail;
        EXPECT_NEAR(y, row.y, 1e-4f) << "rail " << row.rail;
    }
}

// The ride takes player 1 over if it boards while EngineCoreTask is set. The core's disappearance
// alone does not free the player: the ride counter must also have passed 120.
TEST_F(PartsTest, RidingPlatformHoldsPlayerOneWhileTheCoreRunsAndLetsGoAfterItsTime) {
    Task* p1 = AddPlayer(0, 6, {0.0f, 5000.0f, 0.0f});
    ASSERT_NE(p1, nullptr);
    Task* ride = Put(ObjectLastStep, {0.0f, 0.0f, 0.0f}, {}, {}, kTaskEntity | kTaskWork3);
    ASSERT_NE(ride, nullptr);
    auto* w = static_cast<EeStepWork*>(ride->work2);
    // The core gone: boarding takes nobody over.
    StandOn(ride);
    ride->exec(ride);
    EXPECT_EQ(ride->entity->command & kLastStepCarrying, 0u);
    // With the core running the rider is taken over on the first frame.
    Task core{};
    // An empty local task is enough, since the ride goes by the core being present. The pointer is
    // cleared again before this task goes out of scope.
    EngineCoreTask = &core;
    // This throws away any command still waiting, so that the value read after the frame is the
    // one the ride gave.
    TakeCommand(0);
    ride->exec(ride);
    EXPECT_NE(ride->entity->command & kLastStepCarrying, 0u);
    EXPECT_EQ(TakeCommand(0), 9);
    // The core goes at once; the rider stays until its ride passes 120.
    EngineCoreTask = nullptr;
    int releasedAt = -1;
    // -1 stands for not yet released, so if 200 frames pass without a release the check below
    // fails instead of the loop hanging.
    for (int f = 0; f < 200 && releasedAt < 0; ++f) {
        StandOn(ride);
        ride->exec(ride);
        if (!(ride->entity->command & kLastStepCarrying)) releasedAt = w->ride;
    }
    // The counter has to be greater than 120, so 121 is the first value that passes, and it has
    // moved on to 122 by the time the release is visible here.
    EXPECT_EQ(releasedAt, 122) << "released on the frame after the ride counter passed 120";
    EXPECT_EQ(w->core, 0);
    EXPECT_EQ(TakeCommand(0), 15);
    // Letting go does not reset the rail counter; it is still above zero on the release frame and
    // has to run down from there.
    EXPECT_GT(w->rail, 0) << "the rails go down again slowly";
}

// --- Shutter ---

TEST(Stage24Shutter, OpensInTwoSlidesAndSlamsOrSlidesShut) {
    // EeShutterStep works on these two records alone, so no task or player is needed. The bool is
    // the outcome of the opening test for that frame, and rot.z of 0 makes this a quick shutter.
    EntityData e{};
    EeShutterWork w{};
    int frames = 0;
    // Unlocking takes 16 frames, the first slide 21, the second 67.
    EXPECT_EQ(EeShutterStep(&e, &w, true), kEeShutterUnlocking);
    // The count starts at 1 because the call above was already the first unlocking frame; 16
    // therefore includes it.
    for (frames = 1; e.action == kEeShutterUnlocking; ++frames) EeShutterStep(&e, &w, true);
    EXPECT_EQ(frames, 16);
    for (frames = 0; e.action == kEeShutterFirstSlide; ++frames) EeShutterStep(&e, &w, true);
    EXPECT_EQ(frames, 20) << "0.05 twenty times passes 1 in floats";
    EXPECT_EQ(w.s1, 1.0f);
    for (frames = 0; e.action == kEeShutterSecondSlide; ++frames) EeShutterStep(&e, &w, true);
    EXPECT_EQ(frames, 67);
    EXPECT_EQ(e.action, kEeShutterOpen);
    EXPECT_EQ(w.s2, 1.0f);
    // Reaching the end of the opening gives the three stops their starting speeds, positive when
    // opening. Closing gives them negative ones, as the -1.5 further down shows.
    EXPECT_EQ(w.u[0], 1.0f);
    EXPECT_EQ(w.u[2], 2.0f);
    // The leaves' boxes at full opening.
    EXPECT_EQ(EeShutterLeafRX(1.0f), 115.0f);
    EXPECT_EQ(EeShutterLeafLX(1.0f), -85.5f);
    // The right leaf rests at 20 when shut, so a full opening carries it 115 - 20 = 95 units.
    EXPECT_EQ(EeShutterLeafRX(0.0f), 20.0f);
    // A quick shutter snaps shut the frame the test fails.
    EeShutterWork quick = w;
    // Both records are copied so that the quick case can close them while the open state stays
    // available for the slow case.
    EntityData q = e;
    EXPECT_EQ(EeShutterStep(&q, &quick, false), kEeShutterClosed);
    EXPECT_EQ(quick.s2, 0.0f);
    EXPECT_EQ(quick.s1, 0.0f);
    // A slow one slides back, bounces closed and is shut 21 frames later.
    e.rot.z = 3;
    // With rot.z = 3 the same failed test starts a closing slide from the open state instead of
    // zeroing both slides at once.
    EXPECT_EQ(EeShutterStep(&e, &w, false), kEeShutterClosing);
    for (frames = 1; e.action == kEeShutterClosing; ++frames) EeShutterStep(&e, &w, false);
    EXPECT_EQ(e.action, kEeShutterClosingBounce);
    EXPECT_EQ(w.u[1], -1.5f);
    for (frames = 0; e.action == kEeShutterClosingBounce; ++frames) EeShutterStep(&e, &w, false);
    EXPECT_EQ(frames, 21);
    EXPECT_EQ(e.action, kEeShutterClosed);
    // Slow shutters only start closing from fully open.
    EntityData half{};
    half.rot.z = 3;
    EeShutterWork hw{};
    EeShutterStep(&half, &hw, true);
    // One frame into unlocking, a failed test does not turn a slow shutter back: it stays in the
    // unlocking state and finishes opening first.
    EXPECT_EQ(EeShutterStep(&half, &hw, false), kEeShutterUnlocking);
}

TEST(Stage24Shutter, StopsBounceOnTheirSide) {
    // The three stops start at the opening speeds and must stay at or above zero. The second half
    // mirrors this for closing, where the speeds are negative and the positions must not go above
    // zero.
    EeShutterWork w{};
    w.u[0] = 1.0f, w.u[1] = 1.5f, w.u[2] = 2.0f;
    for (int i = 0; i < 200; ++i) {
        EeShutterBounce(&w, false);
        for (int k = 0; k < 3; ++k) ASSERT_GE(w.p[k], 0.0f) << "frame " << i << " stop " << k;
    }
    EXPECT_NEAR(w.p[0], 0.0f, 0.05f) << "it settles";
    EeShutterWork c{};
    c.u[0] = -1.0f, c.u[1] = -1.5f, c.u[2] = -2.0f;
    for (int i = 0; i < 200; ++i) {
        EeShutterBounce(&c, true);
        for (int k = 0; k < 3; ++k) ASSERT_LE(c.p[k], 0.0f) << "frame " << i << " stop " << k;
    }
    // One step by hand: p = 1, u = 0.983 x 1 - 0.2 x 1.
    EeShutterWork one{};
    one.u[0] = 1.0f;
    EeShutterBounce(&one, false);
    // The position moves before the speed is updated, so p becomes 0 + 1 and the new p then pulls
    // the speed down: 0.983 - 0.2 = 0.783. Updating the speed first would give p = 0.983.
    EXPECT_NEAR(one.p[0], 1.0f, 1e-6f);
    EXPECT_NEAR(one.u[0], 0.783f, 1e-6f);
}

// The doorway wall is a child task that exists while the way is blocked. It must outlast the first
// slide, go once the second slide runs and return after the shutter has closed, or players would
// walk through a shut door or bump into an open one.
TEST_F(PartsTest, DoorwayWallStaysUntilTheSecondSlideAndComesBackWhenShut) {
    AddPlayer(0, 6, {0.0f, 5000.0f, 0.0f});
    // Mode 0 (a switch) with an off key: shut.
    Task* shutter = Put(ObjectEeShutter, {0.0f, 0.0f, 0.0f}, {}, {0, 0x4000, 0});
    ASSERT_NE(shutter, nullptr);
    shutter->exec(shutter);
    ASSERT_NE(shutter->firstChild, nullptr) << "the doorway wall";
    EXPECT_EQ(shutter->firstChild->entity->scale.x, 1.0f) << "half depth 1 turned by the heading";
    // Mode 3 with a player in the doorway: opening.
    shutter->entity->rot.z = 3;
    PlayerEntities[0]->pos = {0.0f, 10.0f, 0.0f};
    // The three loops share this count, so their limits of 100, 300 and 600 are totals over the
    // whole test and not frames per loop.
    int frame = 0;
    while (shutter->entity->action != kEeShutterSecondSlide && frame < 100) shutter->exec(shutter), ++frame;
    ASSERT_EQ(shutter->entity->action, kEeShutterSecondSlide);
    EXPECT_NE(shutter->firstChild->exec, TaskDelete) << "kept through the first slide";
    // The frame that enters the second slide still leaves the wall in place; it takes one more
    // frame in that state to drop it.
    shutter->exec(shutter);
    EXPECT_EQ(shutter->firstChild->exec, TaskDelete) << "dropped once the second slide runs";
    // Dropping a child sets its exec to TaskDelete and leaves it linked until that runs. Nothing
    // else runs the tasks here, so the test does it by hand; otherwise firstChild would still be
    // set in the checks below.
    TaskDelete(shutter->firstChild);
    // Gone from the doorway: it closes slowly and the wall returns when shut.
    while (shutter->entity->action != kEeShutterOpen && frame < 300) shutter->exec(shutter), ++frame;
    PlayerEntities[0]->pos = {0.0f, 5000.0f, 0.0f};
    while (shutter->entity->action != kEeShutterClosed && frame < 600) {
        shutter->exec(shutter), ++frame;
        EXPECT_EQ(shutter->firstChild, nullptr) << "no wall while not shut, frame " << frame;
    }
    // The frame that reaches kEeShutterClosed still has no wall, as the last pass of the loop
    // checked. The following frame creates it.
    shutter->exec(shutter);
    EXPECT_NE(shutter->firstChild, nullptr);
}

// --- Bridges ---

TEST(Stage24Bridge, FallSpeedTendsToTenAndSpinsDecay) {
    EeBridgeWork w{};
    // These stand in for six random numbers from 0 to 1. The first three scale the spins, and the
    // last three choose their signs: 1.0 gives plus and 0.0 gives minus, hence the negative third
    // spin.
    const float r[6] = {0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 0.0f};
    EeBridgeFallStart(&w, {0.0f, 2.5f, 0.0f}, r);
    EXPECT_EQ(w.velocity.y, 2.5f);
    // 182.04445 is 65536 / 360, so the spin is 6 degrees a frame. The second axis has half the
    // range: 0.5 x 6 x 182.04445 cuts to 546.
    EXPECT_EQ(w.spin[0], 1092) << "trunc(0.5 x 12 x 182.04445)";
    EXPECT_EQ(w.spin[1], 546);
    EXPECT_EQ(w.spin[2], -1092);
    // Starting at 1 counts the call that returns true, for which the loop body does not run.
    int frames = 1;
    while (!EeBridgeFallStep(&w) && frames < 5000) ++frames;
    EXPECT_LT(w.offset.y, kBridgeGoneDepth);
    // -10 t + 2500 (1 - 0.995^t) passes -10000 near t = 1250.
    EXPECT_NEAR(frames, 1250, 3);
    EXPECT_NEAR(w.velocity.y, -10.0f, 0.05f);
    EXPECT_EQ(w.spin[0], 0) << "damped away";
}

TEST_F(PartsTest, FixedBridgeLandIsLiveOnlyWithAPlayerWithinHundred) {
    Task* p1 = AddPlayer(0, 6, {0.0f, 5000.0f, 0.0f});
    ASSERT_NE(p1, nullptr);
    Task* bridge = Put(ObjectEeBridge, {10.0f, 0.0f, 0.0f});
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->exec, EeBridgeExec);
    struct Row {
        float x;
        bool live;
    } const rows[] = {{10.0f + 99.9f, true}, {10.0f + 100.1f, false}, {10.0f - 99.9f, true}, {10.0f - 100.1f, false}};
    // The bridge stands at x = 10, so the rows also show that the distance is measured from the
    // bridge: a player at x = -90.1 is within 100 of the origin, yet the land is off. Flag 0x100
    // is worked out afresh on each frame, so it comes back as soon as the player does.
    for (const Row& row : rows) {
        p1->entity->pos = {row.x, 0.0f, 0.0f};
        bridge->exec(bridge);
        EXPECT_EQ((bridge->entity->flags & 0x100) != 0, row.live) << "player at x " << row.x;
    }
}

// rot.x names the dynamite group that holds the bridge up. The bridge looks the group up in
// DynamiteTable, and the state goes from standing to falling to gone; the way back to standing is
// open only from gone.
TEST_F(PartsTest, DynamiteBridgeFallsWhenItsGroupIsGoneAndStandsWhenCountedAgain) {
    AddPlayer(0, 6, {0.0f, 5000.0f, 0.0f});
    PutDynamite(0, 7);
    Task* bridge = Put(ObjectEeBridgeDyna, {0.0f, 0.0f, 0.0f}, {}, {7, 0, 0});
    Task* bare = Put(ObjectEeBridgeDyna, {0.0f, 0.0f, 0.0f}, {}, {8, 0, 0});
    ASSERT_NE(bridge, nullptr);
    ASSERT_NE(bare, nullptr);
    bridge->exec(bridge);
    bare->exec(bare);
    EXPECT_EQ(bridge->entity->action, kBridgeStanding);
    EXPECT_EQ(bare->entity->action, kBridgeFalling) << "no dynamite at its first frame: down at once";
    // An emptied table has the same effect as the whole group having blown up.
    DynamiteTableReset();
    bridge->exec(bridge);
    EXPECT_EQ(bridge->entity->action, kBridgeFalling);
    // Dynamite counted again does not stop a fall.
    PutDynamite(0, 7);
    bridge->exec(bridge);
    EXPECT_EQ(bridge->entity->action, kBridgeFalling);
    EXPECT_EQ(bridge->entity->flags & 0x100, 0) << "no land while falling";
    DynamiteTableReset();
    // A fall takes around 1250 frames, so 2000 leaves enough room and still ends the loop if the
    // bridge gets stuck.
    for (int i = 0; i < 2000 && bridge->entity->action == kBridgeFalling; ++i) bridge->exec(bridge);
    EXPECT_EQ(bridge->entity->action, kBridgeGone);
    // Counted again: standing at its place, unrotated.
    PutDynamite(0, 7);
    // The reset has to clear both the offset and the angles, or the bridge would come back at the
    // bottom of its fall or tilted.
    bridge->exec(bridge);
    const auto* w = static_cast<const EeBridgeWork*>(bridge->work2);
    EXPECT_EQ(bridge->entity->action, kBridgeStanding);
    EXPECT_EQ(w->offset.y, 0.0f);
    EXPECT_EQ(w->angle[0], 0);
}

// --- Hatches ---

TEST(Stage24HatchAir, SpawnPointsAndLifetimes) {
    struct Row {
        int mode;
        float a, r;
        float distance; // of the new point from the mouth's axis origin
        int life;
    } const rows[] = {
        {2, 80.0f, 1.0f, 85.6f, 66},  // z0 = 1.07 a: ln(0.07 / 1.07) / ln(0.96)
        {2, 80.0f, 0.0f, 5.6f, 1},    // already at the mouth: one frame
        {0, 80.0f, 0.0f, 69.6f, 61},  // 0.07 a + 0.8 a
        {0, 80.0f, 1.0f, 85.6f, 66},
        {1, 80.0f, 1.0f, 5.6f, 66},   // mode 1 brought to the mouth
        {2, 0.0f, 0.5f, 0.0f, 1},     // no stream: nothing to divide
    };
    // The distance from the axis origin shrinks by a factor of 0.96 a frame until it reaches the
    // mouth at 0.07 a, and the life is the number of whole frames that takes, at least 1. For a =
    // 80 the mouth is at 5.6; from 69.6, ln(5.6 / 69.6) / ln(0.96) = 61.7 gives 61. Mode 1 keeps
    // the life of the far point but starts at the mouth.
    for (const Row& row : rows) {
        qzVector p;
        std::uint16_t life = 0;
        // Both tilt numbers at 0.5 mean no tilt. A turn would not change the length in any case,
        // so the distance can be compared for each row.
        HatchAirSpawnPoint(&p, &life, row.a, row.mode, row.r, 0.5f, 0.5f);
        const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        EXPECT_NEAR(len, row.distance, 1e-3f) << "mode " << row.mode << " r " << row.r;
        EXPECT_EQ(life, row.life) << "mode " << row.mode << " r " << row.r;
    }
    // The tilt: rx = 1 turns the point 40 degrees about x.
    qzVector p;
    std::uint16_t life;
    // The tilt number covers 40 degrees to either side of 0.5, so 1.0 gives the full turn and a y
    // of 85.6 x 0.643 = 55.0. The sign is left open by comparing the absolute value.
    HatchAirSpawnPoint(&p, &life, 80.0f, 2, 1.0f, 1.0f, 0.5f);
    EXPECT_NEAR(std::fabs(p.y), 85.6f * std::sin(40.0f * 3.14159265f / 180.0f), 0.05f);
}

// No dynamite is counted at the start, so the hatches of groups 3 and 4 open from their first
// frame, while group 0 stands for no group and stays shut. The wall hatch is placed 500 away,
// clear of the point sampled below the floor hatch.
TEST_F(PartsTest, HatchOpensWhenItsGroupIsGoneAndBlowsOnceDriftedTwentyFive) {
    AddPlayer(0, 6, {0.0f, 5000.0f, 0.0f});
    Task* none = Put(ObjectEeHatchA, {0.0f, 0.0f, 0.0f}, {}, {0, 0, 0});
    Task* floor = Put(ObjectEeHatchA, {0.0f, 0.0f, 0.0f}, {}, {3, 0, 0});
    Task* wall = Put(ObjectEeHatchB, {500.0f, 0.0f, 0.0f}, {}, {4, 0, 0});
    ASSERT_NE(none, nullptr);
    ASSERT_NE(floor, nullptr);
    ASSERT_NE(wall, nullptr);
    for (int i = 0; i < 5; ++i) none->exec(none);
    EXPECT_EQ(none->entity->action, kEeHatchClosed) << "group 0 never opens";
    // A point 30 below the floor hatch: pushed down and lost once it blows.
    const qzVector below = {0.0f, -30.0f, 0.0f};
    int frame = 0;
    // The wind is sampled before each exec, so every frame up to the one that starts the blowing
    // is checked for still air.
    while (frame < 60 && !EeHatchBlows(floor)) {
        WindResult r{};
        WindSample(&r, &below);
        EXPECT_EQ(r.flags, 0u) << "no wind before the drift passes 25, frame " << frame;
        floor->exec(floor);
        ++frame;
    }
    EXPECT_TRUE(EeHatchBlows(floor));
    EXPECT_EQ(frame, 41) << "from s = -1.5, d passes 25 on the 41st open frame";
    WindResult r{};
    WindSample(&r, &below);
    // The mask takes in 0x4 as well, so this also proves that bit unset; bit 0x1 is left
    // unchecked.
    EXPECT_EQ(r.flags & 0xE, 0x2u | 0x8u) << "pushed and lost";
    EXPECT_NEAR(r.wind.y, -2.25f, 1e-5f);
    ASSERT_NE(floor->firstChild, nullptr) << "the air stream";
    ASSERT_NE(floor->firstChild->work2, nullptr);
    // The wall hatch opens too; counted again, its stream goes, the floor's stays.
    wall->exec(wall);
    ASSERT_NE(wall->firstChild, nullptr);
    // Counting both groups again closes the hatches on their next frame.
    PutDynamite(0, 3);
    PutDynamite(1, 4);
    floor->exec(floor);
    wall->exec(wall);
    EXPECT_EQ(floor->entity->action, kEeHatchClosed);
    EXPECT_NE(floor->firstChild->exec, TaskDelete);
    EXPECT_EQ(wall->firstChild->exec, TaskDelete);
    WindResult after{};
    WindSample(&after, &below);
    // The wind stops as soon as the hatch closes, although the floor hatch's air stream task is
    // still there. The stream is for show, and the push comes from the hatch's own wind source.
    EXPECT_EQ(after.flags, 0u);
    // Released, the hatches leave the wind-source list.
    TaskDelete(none);
    TaskDelete(floor);
    TaskDelete(wall);
    // An empty list proves that each hatch unlinked its own wind source on release, the closed
    // ones included.
    EXPECT_EQ(WindSourceList, nullptr);
}

TEST(Stage24HatchDrift, DriftCapAndInnerSpring) {
    EeHatchWork w{};
    w.s = -1.5f;
    EeHatchDriftStep(&w);
    // The speed is raised by 0.115 before it is added to the drift: -1.5 becomes -1.385, and d
    // moves by that new value. The drift thus runs backwards at first, which is part of why a
    // hatch takes a while to pass 25.
    EXPECT_NEAR(w.s, -1.385f, 1e-6f);
    EXPECT_NEAR(w.d, -1.385f, 1e-6f);
    EXPECT_NEAR(w.x, 0.0f, 1e-6f);
    EXPECT_NEAR(w.v, 5.0f, 1e-6f);
    for (int i = 0; i < 2000; ++i) {
        EeHatchDriftStep(&w);
        ASSERT_LE(w.x, 10.0f) << "frame " << i;
    }
    // The comparison is exact because the drift is held at the cap and does not merely approach
    // it.
    EXPECT_EQ(w.d, kHatchDriftCap);
}

// --- Engine core ---

TEST(Stage24Core, TurretStaysWithinItsArc) {
    struct Row {
        std::int32_t yaw, machine;
        qzVector target;
        std::int32_t after;
    } const rows[] = {
        // Straight ahead along the turret's aim: no turn.
        {0x4000, 0, {-100.0f, 0.0f, 0.0f}, 0x4000},
        // Far to one side: limited to 32 a frame.
        {0x4000, 0, {0.0f, 0.0f, -100.0f}, 0x4000 - 32},
        {0x4000, 0, {0.0f, 0.0f, 100.0f}, 0x4000 + 32},
        // At the arc's ends it stays there.
        {0x4800, 0, {0.0f, 0.0f, 100.0f}, 0x4800},
        {0x3800, 0, {0.0f, 0.0f, -100.0f}, 0x3800},
        {0x47F0, 0, {0.0f, 0.0f, 100.0f}, 0x4800},
        {0x4900, 0x100, {0.0f, 0.0f, 100.0f}, 0x4900},
    };
    // The middle of the arc is the machine's heading + 0x4000, with 0x800 to either side and at
    // most 32 a frame. From 0x47F0 a full step would reach 0x4810, which is cut to 0x4800. With
    // the machine turned by 0x100 the end moves along to 0x4900.
    for (const Row& row : rows) {
        const std::int32_t after = DrrTurretYawStep(row.yaw, row.machine, {0.0f, 0.0f, 0.0f}, row.target);
        // Cutting the difference to 16 bits with a sign makes an angle just below the middle a
        // small negative number instead of one near 0x10000.
        const std::int32_t offset = static_cast<std::int16_t>(after - row.machine - 0x4000);
        EXPECT_GE(offset, -0x800) << std::hex << row.yaw;
        EXPECT_LE(offset, 0x800) << std::hex << row.yaw;
        EXPECT_EQ(after, row.after) << std::hex << row.yaw;
    }
}

// Adds a known score and a player 1 to the parts fixture. Destroying the core or a tank changes
// the score, and the bonus case needs the player's work record.
class CoreTest : public PartsTest {
protected:
    void SetUp() override {
        PartsTest::SetUp();
        savedScore_ = Score;
        Score = 1000;
        AddPlayer(0, 6, {0.0f, 5000.0f, 0.0f});
    }
    // The score goes back after the base fixture has deleted the tasks, so nothing they do on
    // release can alter the restored value.
    void TearDown() override {
        PartsTest::TearDown();
        Score = savedScore_;
    }
    // The limit of 64 ends the search if the children are linked in a ring and the task is not
    // among them; the answer is then null. exec is compared first, so the entity is read only for
    // tasks of the wanted kind.
    static Task* ChildWith(Task* machine, TaskFunc exec, int index) {
        Task* c = machine->firstChild;
        for (int i = 0; c && i < 64; ++i, c = c->next)
            if (c->exec == exec && c->entity->index == index) return c;
        return nullptr;
    }
    // The level's tasks form a ring, so the walk ends on meeting the head again; an empty level
    // has a null head and gives 0.
    static int CountVibTasks() {
        int n = 0;
        for (Task* t = TaskLevelHeads[3]; t; t = t->next == TaskLevelHeads[3] ? nullptr : t->next)
            if (t->exec == TaVibExec) ++n;
        return n;
    }
    std::uint32_t savedScore_{};
};

TEST_F(CoreTest, WeakPointsNeedTwoHitsAndTheLastDestroysTheCoreNextFrame) {
    // The second pass repeats everything with the invincible power-up, which doubles the award
    // from 160 to 320.
    for (const bool bonus : {false, true}) {
        Score = 1000;
        if (bonus) PlayerWorks[0]->powerUpFlags |= kPowerInvincible;
        Task* machine = Put(ObjectDoryokuro, {0.0f, 0.0f, 0.0f});
        ASSERT_NE(machine, nullptr);
        // The low nine bits start clear, one for each weak point, and the bits above are set from
        // the beginning. The word can therefore be compared as a whole with kDrrAllGone once the
        // ninth is lost.
        ASSERT_EQ(machine->spare1.u, ~0x1FFu) << "nine weak points";
        Task* core = ChildWith(machine, DrrCoreExec, 0);
        ASSERT_NE(core, nullptr);
        EXPECT_EQ(EngineCoreTask, core);
        ASSERT_NE(ChildWith(machine, DrrTurretExec, 1), nullptr);
        for (int j = 0; j < kDrrTargets; ++j) {
            Task* t = ChildWith(machine, DrrTargetExec, j);
            ASSERT_NE(t, nullptr) << "weak point " << j;
            t->entity->flags |= 0x4;
            t->exec(t);
            EXPECT_EQ(t->entity->command, 1);
            EXPECT_EQ(t->entity->flags & 0x4, 0) << "the damage flag is consumed";
            // A frame without the damage flag comes between the hits. It must not count as a
            // second hit, which is what consuming the flag ensures.
            t->exec(t);
            EXPECT_EQ(t->exec, DrrTargetExec) << "one hit is not enough";
            if (j < kDrrTargets - 1) {
                t->entity->flags |= 0x4;
                t->exec(t);
                EXPECT_EQ(t->exec, TaskDelete);
                core->exec(core);
                EXPECT_EQ(core->entity->command, 0) << "the core runs while a weak point is left";
            } else {
                // The core is not run after the last hit, so that the checks below can show the
                // score unchanged until its next frame.
                t->entity->flags |= 0x4;
                t->exec(t);
            }
        }
        EXPECT_EQ(machine->spare1.u, kDrrAllGone);
        EXPECT_EQ(Score, 1000u) << "nothing yet";
        // Shake tasks from the first pass may still be in the level, so the rise in the count is
        // checked and not its absolute value.
        const int vibBefore = CountVibTasks();
        core->exec(core);
        EXPECT_EQ(core->entity->command, 1);
        EXPECT_EQ(Score, bonus ? 1320u : 1160u);
        EXPECT_EQ(EngineCoreTask, nullptr);
        EXPECT_EQ(CountVibTasks(), vibBefore + 1);
        ASSERT_NE(core->entity->colli, nullptr);
        // Only the solid block is switched off; the second shape stays active after the core's
        // destruction.
        EXPECT_NE(core->entity->colli->shapes[0].flags & kShapeDisabled, 0u) << "the block is off";
        EXPECT_EQ(core->entity->colli->shapes[1].flags & kShapeDisabled, 0u);
        core->exec(core);
        EXPECT_EQ(Score, bonus ? 1320u : 1160u) << "destroyed once";
        TaskDelete(machine);
        EXPECT_EQ(DrrMachineTask, nullptr);
        PlayerWorks[0]->powerUpFlags &= static_cast<std::uint16_t>(~kPowerInvincible);
    }
}

TEST_F(CoreTest, PadShakeRunsItsRepeatsAtItsIntervalAndEndsEvenWithoutThem) {
    struct Row {
        int repeats, interval;
        int frames; // until it deletes itself
    } const rows[] = {{4, 8, 32}, {2, 10, 20}, {1, 1, 1}, {3, 0, 3}, {0, 5, 5}};
    // The lifetime is repeats x interval, with a zero in either place counted as 1: 4 x 8 = 32, 3
    // repeats at interval 0 last 3 frames, and 0 repeats at interval 5 last 5.
    for (const Row& row : rows) {
        TaVibStart(5, row.repeats, row.interval, 55);
        // In the ring the task before the head is the last one, which is where the new shake has
        // been added.
        Task* vib = TaskLevelHeads[3] ? TaskLevelHeads[3]->prev : nullptr;
        ASSERT_NE(vib, nullptr);
        ASSERT_EQ(vib->exec, TaVibExec);
        int frames = 0;
        while (vib->exec == TaVibExec && frames < 1000) vib->exec(vib), ++frames;
        EXPECT_EQ(frames, row.frames) << "repeats " << row.repeats << " interval " << row.interval;
        TaskDelete(vib);
    }
}

TEST(Stage24Core, PistonShakeIsTheThreeSineSum) {
    for (std::int32_t n : {0, 1, 100, 0x10000 + 100, 12345}) {
        // The counter is cut to 16 bits before the products are formed. Each product is then cut
        // to 16 bits as well, since 0x10000 is one full turn and dropping whole turns does not
        // change the sine.
        const auto m = n & 0xFFFF;
        const float want = std::sin(static_cast<float>((m * 0x2800) & 0xFFFF) * 3.14159265f / 32768.0f) * 0.25f +
                           std::sin(static_cast<float>((m * 0x1A00) & 0xFFFF) * 3.14159265f / 32768.0f) * 0.35f +
                           std::sin(static_cast<float>((m * 0x1300) & 0xFFFF) * 3.14159265f / 32768.0f) * 0.25f;
        EXPECT_NEAR(DrrPistonShake(n), want, 2e-3f) << "n " << n;
    }
    EXPECT_EQ(DrrPistonShake(0x10000 + 100), DrrPistonShake(100));
}

// --- Tank ---

TEST(Stage24Tank, GlowRunsWhiteToRedThenPulsesDark) {
    EeTankWork w{};
    std::uint8_t state = 0;
    // The first call just moves state 0 to 1 and sets white; the fade itself is counted from the
    // next call.
    TankGlowStep(&state, &w);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(w.colour, kTankWhite);
    int frames = 0;
    while (state == 1 && frames < 100) TankGlowStep(&state, &w), ++frames;
    EXPECT_EQ(frames, 20);
    EXPECT_EQ(w.colour, kTankRed);
    frames = 0;
    while (state == 2 && frames < 100) TankGlowStep(&state, &w), ++frames;
    EXPECT_EQ(frames, 31) << "30 steps of 0.033333 stay short of 1";
    EXPECT_EQ(w.colour, kTankDark);
    frames = 0;
    while (state == 3 && frames < 100) TankGlowStep(&state, &w), ++frames;
    EXPECT_EQ(frames, 20);
    // From here the glow alternates between states 2 and 3, red to dark and back, and does not
    // return to white.
    EXPECT_EQ(state, 2);
    EXPECT_EQ(w.colour, kTankRed);
}

TEST_F(CoreTest, TankRemembersItsWeakPointsAndBurstsForTwentyWhenAllAreGone) {
    Task* tank = Put(ObjectEeTank, {100.0f, 0.0f, 0.0f});
    ASSERT_NE(tank, nullptr);
    qzVector at;
    // The last argument may be null when only the point is wanted. Weak point 0 lies at (0, 28.5,
    // -15) from the tank, which stands at x = 100.
    TankTargetPoint(tank, 0, &at, nullptr);
    EXPECT_NEAR(at.x, 100.0f, 1e-4f);
    EXPECT_NEAR(at.y, 28.5f, 1e-4f);
    EXPECT_NEAR(at.z, -15.0f, 1e-4f);
    Task* targets[kTankTargets] = {};
    int count = 0;
    // The children form a ring, so the walk stops on reaching the first again, and the limit of 8
    // guards against a broken one. Cutting the index to two bits keeps it inside the four slots.
    for (Task* c = tank->firstChild; c && count < 8; c = c->next == tank->firstChild ? nullptr : c->next)
        targets[c->entity->index & 3] = c, ++count;
    ASSERT_EQ(count, kTankTargets);
    for (Task* t : targets) t->exec(t); // the first frame sets them up
    // Two weak points in one frame: both bits.
    targets[0]->entity->flags |= 0x4;
    targets[2]->entity->flags |= 0x4;
    targets[0]->exec(targets[0]);
    targets[2]->exec(targets[2]);
    // Each weak point sets the bit of its own index in the tank's command: 1 for index 0 and 4 for
    // index 2 make 0x5. Unlike the engine core's, these go after a single hit.
    EXPECT_EQ(tank->entity->command, 0x5);
    EXPECT_EQ(targets[0]->exec, TaskDelete);
    tank->exec(tank);
    // index holds the mask the tank saw last. A difference between it and command is how the tank
    // notices a new hit.
    EXPECT_EQ(tank->entity->index, 0x5) << "the hit seen";
    EXPECT_EQ(tank->entity->action, 1) << "glowing";
    // Clipped away and placed again from the same entry: the same two are
    // missing; a fresh placement starts intact.
    PlacementEntry* kept = tank->setEntry;
    // Deleting the tank writes its mask into the placement entry, which outlives the task; the
    // pointer had to be taken before this.
    TaskDelete(tank);
    EXPECT_EQ(kept->user, 0x5);
    Task* fresh = Put(ObjectEeTank, {100.0f, 0.0f, 0.0f});
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->entity->command, 0);
    TaskDelete(fresh);
    // The tank is built by hand because Put would give it a placement entry of its own. The entry
    // and position have to be in place before the first exec, which reads the saved mask to decide
    // which weak points to create.
    Task* back = TaskCreateWithWork(kTaskEntity, 2, ObjectEeTank, "Placed");
    ASSERT_NE(back, nullptr);
    kept->flags = kPlacementPresent | kPlacementLoaded | kPlacementNoClip;
    back->setEntry = kept;
    kept->task = back;
    back->entity->pos = {100.0f, 0.0f, 0.0f};
    back->exec(back);
    EXPECT_EQ(back->entity->command, 0x5);
    int left = 0;
    for (Task* c = back->firstChild; c && left < 8; c = c->next == back->firstChild ? nullptr : c->next) {
        // The saved 0x5 has bits 0 and 2 set, so indices 1 and 3 are the ones left.
        EXPECT_TRUE(c->entity->index == 1 || c->entity->index == 3) << "weak point " << int(c->entity->index);
        ++left;
    }
    EXPECT_EQ(left, 2);
    // All four gone: it bursts once for 20 and leaves its placement.
    back->entity->command = kTankAllGone;
    back->exec(back);
    EXPECT_EQ(back->exec, TaskDelete);
    EXPECT_EQ(Score, 1020u);
    // Clearing both flags takes the tank out of its placement for good; being clipped away, by
    // contrast, keeps the entry so that it can return.
    EXPECT_EQ(kept->flags & (kPlacementPresent | kPlacementLoaded), 0);
}

} // namespace stg24_parts_test
