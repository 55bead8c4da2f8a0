// The vault hall's moving objects: the container's travel, the laser's sweep
// and reach, the gas tank's touches, alarm and burst, and the flying notes.
#include <gtest/gtest.h>

#include <cmath>

#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/stg08_vaulthall/stg08_objects.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace hall_objects_test {

// A move covers 20 units at 0.1 a frame, so 200 moving and 30 resting frames make 230, and the
// round trip takes 460. Moving frames depend on the frame number alone, while a rest carries a
// spring state from one call to the next. So the table steps a fresh record once per row, and the
// rest is stepped three times on one record.
TEST(ContainerTravel, MovesOnTheFrameClockWithARestAndASpringyStop) {
    // Half travel 10 at p2 = 0: 0.1 a frame, 200 frames a move, then 30 at rest.
    struct Case {
        std::uint32_t frame;
        bool phase;
        float offset;
        int direction;
    };
    // Frame 429 is 199 frames into the return trip: 10 - 19.9 = -9.9. Frame 460 begins the cycle
    // again at -10. With the phase set the trip starts from the other end, so frame 0 gives 10 and
    // frame 230 gives -10. No row falls in a rest, which is why the count stays 0 throughout.
    const Case cases[] = {
        {0, false, -10.0f, 0},  {1, false, -9.9f, 0},   {199, false, 9.9f, 0}, {230, false, 10.0f, 2},
        {231, false, 9.9f, 2},  {429, false, -9.9f, 2}, {460, false, -10.0f, 0}, {0, true, 10.0f, 2},
        {230, true, -10.0f, 0},
    };
    for (const Case& c : cases) {
        // The record starts zeroed for each row, so the offset has to come from the frame number
        // and cannot be a sum of earlier steps.
        ContTravel t{};
        ContTravelStep(&t, c.frame, c.phase, 10.0f, 0.0f);
        EXPECT_NEAR(t.offsetX, c.offset, 1e-4f) << c.frame << " " << c.phase;
        EXPECT_EQ(t.direction, c.direction) << c.frame << " " << c.phase;
        EXPECT_EQ(t.count, 0) << c.frame;
        EXPECT_FLOAT_EQ(t.velocity, 0.1f) << c.frame;
    }
    // The first rest frame puts it at the end, then overshoots and bounces back.
    ContTravel t{};
    // Frame 199 runs first so that the record enters the rest with the travel speed of 0.1 already
    // in it.
    ContTravelStep(&t, 199, false, 10.0f, 0.0f);
    ContTravelStep(&t, 200, false, 10.0f, 0.0f);
    EXPECT_EQ(t.count, 1);
    EXPECT_FLOAT_EQ(t.offsetX, 10.0f);
    EXPECT_NEAR(t.velocity, -0.06f, 1e-6f);
    ContTravelStep(&t, 201, false, 10.0f, 0.0f);
    EXPECT_EQ(t.count, 2);
    EXPECT_NEAR(t.offsetX, 9.94f, 1e-5f);
    // The new velocity is 0.95 of the old one, -0.057, plus half of the 0.06 still missing to the
    // end, 0.03, which makes -0.027.
    EXPECT_NEAR(t.velocity, 0.06f * 0.5f - 0.06f * 0.95f, 1e-6f);
}

// Puts a camera at the origin for the objects to be drawn and split against, and keeps the globals
// these tests change. Laser entries raise LazerCount, so it has to go back or the blink phases of
// later tests would shift.
class HallObjectTest : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        savedLasers_ = LazerCount;
        savedCamera_ = CameraViews[0];
        CameraViews[0] = &view_; // in the hall, with the objects
    }
    void TearDown() override {
        // The base teardown runs while the view is still installed. The camera pointer must then
        // go back, because view_ dies with the fixture.
        ObjectLandTest::TearDown();
        LazerCount = savedLasers_;
        CameraViews[0] = savedCamera_;
    }
    int savedLasers_ = 0;
    CameraView view_{};
    CameraView* savedCamera_ = nullptr;
};

// A second parameter of -1 makes a container stand still, and it then gets no collision child.
// With 0 it travels, and the child task holds the collision at the moved position. The carry
// records in work3 hold how far the container moved since its last run, so that players standing
// on it can be taken along.
TEST_F(HallObjectTest, AStillContainerHasNoCollisionChildAndAMovingOneCarriesIt) {
    Task* still = PlaceKept(ObjectShCont, {0.0f, 0.0f, 0.0f}, {10.0f, -1.0f, 0.0f}, {}, kTaskEntity | kTaskWork3);
    Task* moving = PlaceKept(ObjectShCont, {0.0f, 0.0f, 200.0f}, {10.0f, 0.0f, 0.0f}, {0, 0x4000, 0},
                             kTaskEntity | kTaskWork3);
    ASSERT_NE(still, nullptr);
    ASSERT_NE(moving, nullptr);
    Frame();
    EXPECT_EQ(still->firstChild, nullptr);
    ASSERT_NE(moving->firstChild, nullptr);
    // Frame 5 gives -10 + 5 * 0.1 = -9.5. This run also sets the position from which the shift at
    // frame 6 is measured, so the two runs must be one frame apart to give a single step.
    StageFrameCounter = 5;
    ContExec(moving);
    const auto* w = static_cast<const ContainerWork*>(moving->work2);
    EXPECT_NEAR(w->offset.x, -9.5f, 1e-4f);
    // A quarter turn carries the offset along the world's -z.
    EXPECT_NEAR(moving->firstChild->entity->pos.z, 200.0f + 9.5f, 1e-3f);
    StageFrameCounter = 6;
    ContExec(moving);
    const auto* carry = static_cast<const TaskWork3*>(moving->work3);
    // The offset grows by 0.1 along the container's x, which the quarter turn maps to -0.1 along
    // the world's z. The records are seven words long, so player 2's value sits seven words after
    // player 1's.
    EXPECT_NEAR(carry->w[6].f, -0.1f, 1e-4f) << "player 1's record takes the frame's shift";
    EXPECT_NEAR(carry->w[7 + 6].f, -0.1f, 1e-4f) << "and player 2's";
}

// The second parameter is the sweep's amplitude and the third its degrees per frame. The sweep is
// the amplitude times the sine of frame times speed, so an amplitude of 0 gives exactly 0 whatever
// the speed.
TEST_F(HallObjectTest, ALaserWithoutAmplitudeDoesNotSweep) {
    Task* still = PlaceKept(ObjectShLazer, {0.0f, 50.0f, 0.0f}, {1.0f, 0.0f, 90.0f});
    Task* sweeping = PlaceKept(ObjectShLazer, {0.0f, 50.0f, 0.0f}, {1.0f, 10.0f, 90.0f});
    ASSERT_NE(still, nullptr);
    ASSERT_NE(sweeping, nullptr);
    Frame();
    for (std::uint32_t frame = 0; frame < 4; ++frame) {
        StageFrameCounter = frame;
        LazerGeometry(still);
        LazerGeometry(sweeping);
        EXPECT_EQ(LazerSweep(still), 0.0f) << frame;
        EXPECT_NEAR(static_cast<LaserWork*>(still->work2)->centre.z, 0.0f, 1e-5f) << frame;
    }
    // 90 degrees a frame: a quarter turn on frame 1, half on 2, three quarters on 3.
    const float expected[] = {0.0f, 10.0f, 0.0f, -10.0f};
    // Each frame's geometry is worked out afresh from StageFrameCounter, so starting again at
    // frame 0 needs no reset of the laser.
    for (std::uint32_t frame = 0; frame < 4; ++frame) {
        StageFrameCounter = frame;
        LazerGeometry(sweeping);
        EXPECT_NEAR(LazerSweep(sweeping), expected[frame], 1e-3f) << frame;
    }
    // The emitters sit 10 (1 + p1) either side along the laser's x.
    const auto* w = static_cast<LaserWork*>(sweeping->work2);
    // With a first parameter of 1 the distance is 10 * (1 + 1) = 20 on each side. The sweep does
    // not change x here, since it moves the beam along z.
    EXPECT_FLOAT_EQ(w->worldA.x, 20.0f);
    EXPECT_FLOAT_EQ(w->worldB.x, -20.0f);
}

// Reach is strict at 50: a player at 49 is in and one at 50 is out. The collision child exists
// only while a player is in reach, so the test follows one laser through its whole cycle: no
// child, child made, emitter touch, beam hit, sparks counting down, a second hit, and child
// removed.
TEST_F(HallObjectTest, APlayerSixtyFromTheBeamIsOutOfItsReachAndFortyIsIn) {
    Task* player = AddPlayer(0, 5, {0.0f, 0.0f, 60.0f});
    Task* laser = PlaceKept(ObjectShLazer, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    ASSERT_NE(laser, nullptr);
    Frame();
    LazerExec(laser);
    EXPECT_EQ(laser->firstChild, nullptr);
    player->entity->pos.z = 49.0f;
    LazerExec(laser);
    ASSERT_NE(laser->firstChild, nullptr);
    Task* child = laser->firstChild;
    ASSERT_NE(child->entity->colli, nullptr);
    // Shape 2 is the beam and shape 0 an emitter. The first value of a hit record names the shape
    // that was touched, and that is how the hits written below tell the two apart.
    EXPECT_FLOAT_EQ(child->entity->colli->shapes[2].b, 20.0f) << "half the beam";
    EXPECT_FLOAT_EQ(child->entity->colli->shapes[0].centre.x, 20.0f);
    // A touch whose last hit is on an emitter does not burn, though an earlier
    // hit of the frame was on the beam.
    CollisionInfo* c = child->entity->colli;
    // The hits are written by hand because no collision pass runs between the calls. With hitCount
    // at 2 the last hit is slot 1, on the emitter, so the beam hit in slot 0 is ignored and the
    // spark counter stays 0.
    c->hits[0] = {2, 0, 0, player};
    c->hits[1] = {0, 0, 0, player};
    c->hitCount = 2;
    c->flags |= kColliTouched;
    LazerExec(laser);
    EXPECT_EQ(laser->entity->index, 0);
    // A hit on the beam flashes once; a hit during the sparks only restarts them.
    c->hits[1] = {0xFF, 0xFF, 0, nullptr};
    c->hits[0] = {2, 0, 0, player};
    c->hitCount = 1;
    c->flags |= kColliTouched;
    LazerExec(laser);
    EXPECT_EQ(laser->entity->index, 38);
    const qzVector firstHit = static_cast<LaserWork*>(laser->work2)->hit;
    EXPECT_FLOAT_EQ(firstHit.z, 49.0f);
    // Without a touch the spark counter only runs down, from 38 to 37.
    c->flags &= static_cast<std::uint16_t>(~kColliTouched);
    LazerExec(laser);
    EXPECT_EQ(laser->entity->index, 37);
    // The player moves before the second touch, so a new flash would show as 45 in the stored hit
    // position. The counter returns to 38 while the position stays at 49.
    player->entity->pos.z = 45.0f;
    c->flags |= kColliTouched;
    LazerExec(laser);
    EXPECT_EQ(laser->entity->index, 38);
    EXPECT_FLOAT_EQ(static_cast<LaserWork*>(laser->work2)->hit.z, 49.0f) << "no new flash";
    // Back out of reach the child goes.
    c->flags &= static_cast<std::uint16_t>(~kColliTouched);
    player->entity->pos.z = 50.0f;
    LazerExec(laser);
    // Removal is deferred: the child's exec is switched to TaskDelete and the task goes when it
    // next runs, so the pointer can still be read here.
    EXPECT_EQ(child->exec, TaskDelete);
}

// The entry counts the laser and takes its phase from the parity of the new count. Starting at 6,
// the three lasers become numbers 7, 8 and 9, with phases 1, 0 and 1, so neighbours in the
// placement order blink alternately.
TEST_F(HallObjectTest, LasersBlinkInTurnByCreationOrder) {
    LazerCount = 6;
    const int phases[] = {1, 0, 1};
    for (const int phase : phases) {
        Task* laser = PlaceKept(ObjectShLazer, {0.0f, 0.0f, 0.0f}, {});
        ASSERT_NE(laser, nullptr);
        ObjectShLazer(laser);
        EXPECT_EQ(laser->entity->action, phase);
    }
    EXPECT_EQ(LazerCount, 9);
}

// Eight entries cover the ids used below, 0 for the laser and 6 for the notes. They live at file
// scope because the table keeps a pointer to them.
SeBankEntry g_hallSounds[8];
const SeBankTable g_hallTable = {8, {0, 0, 0}, g_hallSounds};

// Gives each test its own zeroed sound state with one table installed, so the voices it counts can
// only come from its own objects.
class HallSoundTest : public HallObjectTest {
protected:
    void SetUp() override {
        HallObjectTest::SetUp();
        savedSe_ = SeState;
        for (int i = 0; i < 8; ++i) g_hallSounds[i] = {0, static_cast<std::int8_t>(i), 0, 0, 0, 0};
        se_ = new SeStateRecord{};
        SeState = se_;
        SeVoicesReset();
        SeState->tables[5] = &g_hallTable;
    }
    void TearDown() override {
        // The tasks go first, while the fixture's sound state is still installed, so nothing their
        // deletion runs can reach freed memory. The pointer is then restored before the record is
        // deleted.
        TaskDeleteAll();
        SeState = savedSe_;
        delete se_;
        HallObjectTest::TearDown();
    }
    // A voice counts only while its timer is not 0, so a slot that still holds an old owner and id
    // after running out is left out.
    static int Voices(const void* owner, int id) {
        int n = 0;
        for (const SeVoice& v : SeState->voices) n += v.owner == owner && v.id == id && v.timer != 0;
        return n;
    }
    SeStateRecord* se_ = nullptr;
    SeStateRecord* savedSe_ = nullptr;
};

TEST_F(HallSoundTest, APlayerSixtyFromTheBeamHearsItWithoutBeingInReach) {
    struct Case {
        float z;
        bool hears, reach;
    };
    // Hearing and reach are separate strict limits, 200 and 50. At 60 the laser sounds but has no
    // collision child, and at 49 it has both.
    const Case cases[] = {{199.0f, true, false}, {200.0f, false, false}, {60.0f, true, false}, {49.0f, true, true}};
    for (const Case& c : cases) {
        SeVoicesReset();
        SeState->tables[5] = &g_hallTable;
        Task* player = AddPlayer(0, 5, {0.0f, 0.0f, c.z});
        Task* laser = PlaceKept(ObjectShLazer, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        ASSERT_NE(laser, nullptr);
        Frame();
        LazerExec(laser);
        EXPECT_EQ(Voices(laser, 0) == 1, c.hears) << c.z;
        EXPECT_EQ(laser->firstChild != nullptr, c.reach) << c.z;
        // Both tasks go before the next row, so that one row's laser or player cannot answer for
        // another.
        TaskDelete(laser);
        TaskDelete(player);
    }
}

// The voice is owned by the address of ShMoneyExec and not by the emitter's task. Six calls from
// two emitters therefore refresh one voice, where an owner per task would give two.
TEST_F(HallSoundTest, EveryMoneyEmitterSharesOneFlutteringVoice) {
    AddPlayer(0, 5, {0.0f, 0.0f, 0.0f});
    Task* first = PlaceKept(ObjectShMoney, {0.0f, 30.0f, 0.0f}, {10.0f, 5.0f, 10.0f});
    Task* second = PlaceKept(ObjectShMoney, {50.0f, 30.0f, 0.0f}, {10.0f, 5.0f, 10.0f});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Frame();
    for (int i = 0; i < 3; ++i) {
        ShMoneyExec(first);
        ShMoneyExec(second);
    }
    EXPECT_EQ(Voices(reinterpret_cast<const void*>(&ShMoneyExec), 6), 1);
}

// The mode field counts the quiet frames since the last touch, and a touch counts only when it is
// above 5. It starts at 6 here so that the first touch counts. A touch that does not count still
// sets it to 0, so a player leaning on the tank adds a single hit.
TEST(GasTank, TouchesWithinFiveFramesCountOnce) {
    struct Case {
        int quietFrames;
        bool counts;
    };
    const Case cases[] = {{0, false}, {4, false}, {5, false}, {6, true}, {200, true}};
    for (const Case& c : cases) {
        EntityData e{};
        GasTankWork w{};
        e.mode = 6;
        ASSERT_TRUE(GasTankTouch(&e, &w, true));
        for (int i = 0; i < c.quietFrames; ++i) GasTankTouch(&e, &w, false);
        EXPECT_EQ(GasTankTouch(&e, &w, true), c.counts) << c.quietFrames;
        EXPECT_EQ(e.command, c.counts ? 2 : 1) << c.quietFrames;
        // Each counted touch adds 1.5 to the upward velocity. No wobble runs between the touches,
        // so two give 3.0.
        EXPECT_FLOAT_EQ(w.velocity.y, c.counts ? 3.0f : 1.5f) << c.quietFrames;
        EXPECT_EQ(e.mode, 0);
    }
    EntityData e{};
    GasTankWork w{};
    for (int i = 0; i < 300; ++i) GasTankTouch(&e, &w, false);
    EXPECT_EQ(e.mode, 120) << "the count stops at 120";
}

// Stage 1 fades from white to red in 20 calls, then stages 2 and 3 alternate for good: 30 calls
// down to the dark red and 20 back up. The very first call only sets white and enters stage 1.
TEST(GasTank, TheAlarmTurnsRedThenPulses) {
    EntityData e{};
    std::uint32_t colour = 0;
    GasTankAlarm(&e, &colour);
    EXPECT_EQ(e.action, 1);
    EXPECT_EQ(colour, 0xFFFFFFFFu);
    GasTankAlarm(&e, &colour);
    EXPECT_EQ(colour, ColorLerp(0xFFFFFFFFu, 0xFFFF5050u, 0.05f));
    struct Leg {
        int from, frames, to;
        std::uint32_t end;
    };
    // The first leg has 19 calls and not 20, because the call checked just above already made one
    // step of 0.05.
    const Leg legs[] = {{1, 19, 2, 0xFFFF5050u}, {2, 30, 3, 0xFF803838u}, {3, 20, 2, 0xFFFF5050u}, {2, 30, 3, 0xFF803838u}};
    for (const Leg& leg : legs) {
        for (int i = 1; i < leg.frames; ++i) {
            GasTankAlarm(&e, &colour);
            ASSERT_EQ(e.action, leg.from) << leg.from << " " << i;
        }
        GasTankAlarm(&e, &colour);
        EXPECT_EQ(e.action, leg.to) << leg.from;
        EXPECT_EQ(colour, leg.end) << leg.from;
        EXPECT_EQ(e.scale.y, 0.0f);
    }
}

// The displacement takes the velocity first, and the velocity is then damped and pulled back by
// the new displacement. For y that is 0.8 * 1.5 - 0.62 * 1.5 = 0.27. In the other order the first
// call would have no pull at all. Each axis has its own two factors.
TEST(GasTank, TheWobbleSettles) {
    GasTankWork w{};
    w.velocity = {1.0f, 1.5f, -1.0f};
    GasTankWobble(&w);
    EXPECT_FLOAT_EQ(w.displacement.y, 1.5f);
    EXPECT_FLOAT_EQ(w.velocity.x, 0.82f - 0.63f);
    EXPECT_FLOAT_EQ(w.velocity.y, 0.8f * 1.5f - 0.62f * 1.5f);
    EXPECT_FLOAT_EQ(w.velocity.z, -0.82f + 0.68f);
    for (int i = 0; i < 300; ++i) GasTankWobble(&w);
    EXPECT_LT(std::fabs(w.displacement.y), 1e-3f);
}

// The hit count lives in the entity's command while the tank is loaded and in the placement's user
// byte while it is not. The byte has to be set before Frame, because the entry reads it there.
TEST_F(HallObjectTest, ATankKeepsItsHitsAndBurstsAtTheSecond) {
    AddPlayer(0, 5, {0.0f, 0.0f, 100.0f});
    Task* tank = Place(ObjectShTank, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(tank, nullptr);
    PlacementEntry* entry = tank->setEntry;
    entry->user = 1; // one hit taken before it was last unloaded
    Frame();
    EXPECT_EQ(tank->entity->command, 1);
    ShTankExec(tank);
    EXPECT_EQ(tank->entity->action, 1) << "it pulses at once";
    tank->entity->command = 2;
    TaskDelete(tank);
    EXPECT_EQ(entry->user, 2) << "its hits go back to the placement";
    Task* again = Place(ObjectShTank, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(again, nullptr);
    again->setEntry->user = 2;
    Frame();
    EXPECT_EQ(again->exec, ShTankExec);
    // A tank that loads with two hits still gets its normal exec, and bursts on the first run of
    // it. The burst adds 20 points and clears both placement flags, so the tank is not placed
    // again.
    ShTankExec(again);
    EXPECT_EQ(again->exec, TaskDelete);
    EXPECT_EQ(Score, 20u);
    EXPECT_EQ(again->setEntry->flags & (kPlacementPresent | kPlacementLoaded), 0);
}

// --- The flying notes ---

class PaperTest : public ::testing::Test {
protected:
    void TearDown() override {
        TaskDeleteAll();
        EXPECT_EQ(PaperEffectTask, nullptr);
        EXPECT_EQ(PaperPieces, nullptr);
    }
    static PaperPiece* Spawn(float y, float floor, float vy) {
        const qzVector at = {0.0f, y, 0.0f};
        const qzVector v = {0.0f, vy, 0.0f};
        const std::int32_t rotation[3] = {0, 0, 0};
        const float spin[3] = {10.0f, 0.0f, 0.0f};
        return PaperSpawn(&at, rotation, floor, &v, spin, nullptr);
    }
};

// The note starts under its floor with the flags it was spawned with, less the flutter, which
// would disturb the steady fall. Ten runs stay well inside the delay of at least 80, so the fade
// cannot begin.
TEST_F(PaperTest, ANoteWithoutBounceSinksBelowItsFloor) {
    PaperPiece* p = Spawn(-5.0f, 0.0f, -1.0f);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->flags, kPaperMoney);
    EXPECT_GE(p->delay, 80);
    EXPECT_LE(p->delay, 84);
    p->flags &= static_cast<std::uint16_t>(~kPaperFlutter);
    for (int i = 0; i < 10; ++i) {
        const float before = p->position.y;
        PaperExec(PaperEffectTask);
        EXPECT_LT(p->position.y, before) << i;
        EXPECT_LT(p->velocity.y, 0.0f) << i;
    }
}

// The limit lies between 0.14 and 0.15. A faster note keeps 0.6 of its speed upwards, so -1
// becomes 0.6. A slower one stops and takes its first fade step of 1/15 in the same call, without
// waiting for its delay.
TEST_F(PaperTest, ASlowBounceStopsTheNoteAndStartsItsFade) {
    struct Case {
        float vy;
        bool stops;
    };
    const Case cases[] = {{-0.14f, true}, {-0.15f, false}, {-1.0f, false}};
    for (const Case& c : cases) {
        PaperPiece* p = Spawn(0.0f, 0.0f, c.vy);
        ASSERT_NE(p, nullptr);
        // With no flags set the note does bounce, unlike one with its money flags.
        p->flags = 0;
        PaperExec(PaperEffectTask);
        EXPECT_EQ(p->position.y, 0.0f) << c.vy;
        if (c.stops) {
            EXPECT_EQ(p->velocity.y, 0.0f);
            EXPECT_EQ(p->spin[0], 0.0f);
            EXPECT_FLOAT_EQ(p->alpha, 1.0f - 1.0f / 15.0f);
        } else {
            EXPECT_FLOAT_EQ(p->velocity.y, c.vy * -0.6f) << c.vy;
            EXPECT_FLOAT_EQ(p->alpha, 1.0f) << c.vy;
        }
        TaskDeleteAll();
    }
}

// With no delay left and an alpha of 1/15, one step brings the note to 0. The same call frees it
// and ends the task, so p must not be read afterwards.
TEST_F(PaperTest, TheTaskGoesWithItsLastNoteAndComesBackWithTheNext) {
    PaperPiece* p = Spawn(50.0f, 0.0f, 0.0f);
    ASSERT_NE(p, nullptr);
    Task* first = PaperEffectTask;
    ASSERT_NE(first, nullptr);
    p->delay = 0;
    p->alpha = 1.0f / 15.0f;
    PaperExec(first);
    EXPECT_EQ(PaperPieces, nullptr);
    EXPECT_EQ(PaperEffectTask, nullptr);
    ASSERT_NE(Spawn(50.0f, 0.0f, 0.0f), nullptr);
    EXPECT_NE(PaperEffectTask, nullptr);
}

} // namespace hall_objects_test
