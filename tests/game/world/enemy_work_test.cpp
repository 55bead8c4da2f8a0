// The common enemy work: its creation and defaults, the destructor's uncount
// and lock-on release, the ceiling, floor and wall responses on hand-made
// probe records (edges of each comparison), the ledge guard over frames, and
// the land probe with the responses on real land, also as a walker's shot runs
// them.
#include "src/world/enemy_work.h"

#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/figure/zwalker/zwa_eff.h"
#include "tests/game/land_fixture.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace enemyworktest {

// Checks the common enemy work first on probe records written by hand, which can meet each
// comparison exactly at its edge, and then on real land polygons. EnemyWorkTest builds a new work
// on one entity task, fills its probe, calls a single response and reads the flags, velocity and
// position. EnemyLandTest sets up a floor, a wall and a water patch and calls EnemyGroundProbe
// first, because the ceiling, floor and wall responses work from the record it leaves in the work.
// Both fixtures save the global EnemyTagCounters and put them back. The allocator stub that
// returns null serves the test of a failed creation.
void* NoBlock(std::size_t, const char*, int) { return nullptr; }
// Only the plain allocation fails; freeing stays real, so blocks made earlier can still be
// released while this table is installed.
const AllocatorTable kNoBlockTable = {NoBlock, GameAllocatorTable.free, GameAllocatorTable.calloc,
                                      GameAllocatorTable.realloc};

// Global because the hook is a plain function pointer and can carry no state. The pointers are
// only compared, never followed.
std::vector<EnemyWork*> g_released;
void RecordRelease(EnemyWork* w) { g_released.push_back(w); }

// The first member is the found flag; the third and fourth are the x and z angles that a tilting
// enemy leans to.
LandSurfaceHit NoHit(float coordinate) { return {0, 0, 0, 0, coordinate, {0.0f, 0.0f, 0.0f}}; }
LandSurfaceHit Hit(float coordinate, qzVector normal) { return {1, 0, 0, 0, coordinate, normal}; }

// A probe with nothing found at the point.
LandSixAxisQuery EmptyProbe(qzVector point) {
    LandSixAxisQuery q{};
    q.point = point;
    // Unfound surfaces lie far out on their own side, the same value the real probe leaves for an
    // unfound ceiling, so a response that reads the coordinate alone sees no contact.
    const float preset[6] = {-1000000.0f, 1000000.0f, -1000000.0f, 1000000.0f, -1000000.0f, 1000000.0f};
    for (int a = 0; a < 6; ++a) q.hits[a] = NoHit(preset[a]);
    return q;
}

class EnemyWorkTest : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        // The counters are global and the destructor test writes them, so they are copied out here
        // and back in TearDown.
        std::copy(std::begin(EnemyTagCounters), std::end(EnemyTagCounters), std::begin(savedCounters_));
        savedHook_ = EnemyLockOnReleaseHook;
        EnemyLockOnReleaseHook = RecordRelease;
        g_released.clear();
        task_ = tasktest::MakeTask(2, 1, nullptr, kTaskEntity);
        ASSERT_NE(task_, nullptr);
        // Three different non-zero values, so the test of the home position can tell a copy from
        // zeroes and from swapped axes.
        task_->entity->pos = {12.0f, 100.0f, -40.0f};
    }
    void TearDown() override {
        // Without an argument this ends the use of a stub table, before the base fixture is torn
        // down.
        AllocatorInstall();
        EnemyLockOnReleaseHook = savedHook_;
        std::copy(std::begin(savedCounters_), std::end(savedCounters_), std::begin(EnemyTagCounters));
        TaskTest::TearDown();
    }
    // A fresh work in place of the last one.
    EnemyWork* Fresh() {
        // Releases the last work and clears the pointer before the new one is made. A work pointer
        // kept from an earlier Fresh or Work dangles from here on.
        MemFreeTagged(task_->work2, "enemy_work_test", __LINE__);
        task_->work2 = nullptr;
        return EnemyInit(task_);
    }
    // A fresh work whose probe point is `point` with nothing found, at rest.
    EnemyWork* Work(qzVector point = {0.0f, 10.0f, 0.0f}) {
        EnemyWork* w = Fresh();
        // Only the probe is replaced; the radii, bounces and flags keep the defaults of EnemyInit,
        // so a new work still carries 0x200. Null is passed on for the caller to assert.
        if (w) w->probe = EmptyProbe(point);
        return w;
    }
    EntityData* E() { return task_->entity; }

    Task* task_ = nullptr;
    std::uint8_t savedCounters_[kEnemyTags] = {};
    void (*savedHook_)(EnemyWork*) = nullptr;
};

// --- Creation and release ---

TEST_F(EnemyWorkTest, ANewWorkTakesItsDefaultsAndTheEntityPositionAsHome) {
    EnemyWork* w = EnemyInit(task_);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(task_->work2, w);
    // The bit 0x200 suspends the ledge guard, so a new enemy can fall to its first floor.
    EXPECT_EQ(w->flags, 0x200);
    EXPECT_EQ(w->catcher, 0xFF);
    // The value 0xFF stands for untagged and is still a valid index into the counters.
    EXPECT_EQ(w->tag, 0xFF);
    EXPECT_FLOAT_EQ(w->auxF0, 3.0f);
    EXPECT_FLOAT_EQ(w->home.x, 12.0f);
    EXPECT_FLOAT_EQ(w->home.y, 100.0f);
    EXPECT_FLOAT_EQ(w->home.z, -40.0f);
    EXPECT_FLOAT_EQ(w->probeOffset.x, 0.0f);
    EXPECT_FLOAT_EQ(w->probeOffset.y, 5.0f);
    EXPECT_FLOAT_EQ(w->probeOffset.z, 0.0f);
    EXPECT_FLOAT_EQ(w->headHeight, 10.0f);
    EXPECT_FLOAT_EQ(w->wallRadius, 15.0f);
    EXPECT_FLOAT_EQ(w->footOffset, -1.0f);
    EXPECT_FLOAT_EQ(w->ledgeDrop, 50.0f);
    EXPECT_FLOAT_EQ(w->wallBounce, 0.7f);
    EXPECT_FLOAT_EQ(w->floorBounce, 0.9f);
    EXPECT_FLOAT_EQ(w->floorFriction, 0.8f);
    EXPECT_FLOAT_EQ(w->gravity, 0.1f);
    EXPECT_EQ(w->wallTurn, 0x400);
    EXPECT_EQ(w->turnStep, 0x100);
    // With 65536 units to a turn this is very nearly 80 degrees.
    EXPECT_EQ(w->sightAngle, 14563);
    // The ranges are kept squared: 22500 is 150 x 150, and the near range 1225 is 35 x 35.
    EXPECT_FLOAT_EQ(w->sightRange2, 22500.0f);
    EXPECT_FLOAT_EQ(w->nearRange2, 1225.0f);
    // The rest starts zeroed.
    EXPECT_EQ(w->lockOnMarker, nullptr);
    EXPECT_FLOAT_EQ(w->velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(w->prevPos.x, 0.0f);
    EXPECT_FLOAT_EQ(w->squashSpeed, 0.0f);
    EXPECT_EQ(w->aimAngle, 0);
    EXPECT_EQ(w->motion.table, nullptr);
    EXPECT_EQ(w->motion.mode, 0);
}

TEST_F(EnemyWorkTest, WithoutABlockTheTaskIsSetToGoAndNoWorkIsReturned) {
    AllocatorInstall(&kNoBlockTable);
    EXPECT_EQ(EnemyInit(task_), nullptr);
    // The normal table returns before the checks, so nothing after this line runs on the failing
    // one.
    AllocatorInstall();
    // With TaskDelete as its exec, the task removes itself when it is next run.
    EXPECT_EQ(task_->exec, TaskDelete);
    EXPECT_EQ(task_->work2, nullptr);
}

TEST_F(EnemyWorkTest, TheDestructorUncountsACountedEnemyOnceAndReleasesItsLockOn) {
    const struct {
        std::uint8_t tag;
        bool counted;
        std::uint8_t before, after;
    } rows[] = {
        {7, true, 3, 2},
        {0xFF, true, 5, 4},  // the untagged are counted in 255 too
        {7, false, 3, 3},    // never counted: nothing to lower
    };
    for (const auto& row : rows) {
        EnemyWork* w = Fresh();
        ASSERT_NE(w, nullptr);
        w->tag = row.tag;
        // The flag, not the tag, says whether this enemy was added to the counter.
        if (row.counted) w->flags |= kEnemyCounted;
        EnemyTagCounters[row.tag] = row.before;
        EnemyDestructor(task_);
        EXPECT_EQ(EnemyTagCounters[row.tag], row.after) << int(row.tag) << " " << row.counted;
        // Clearing the flag is what makes the second run harmless. The work can still be read
        // here, because the destructor does not free it.
        EXPECT_EQ(w->flags & kEnemyCounted, 0) << int(row.tag);
        EnemyDestructor(task_);
        EXPECT_EQ(EnemyTagCounters[row.tag], row.after) << "a second run lowers nothing";
    }
    EXPECT_TRUE(g_released.empty()) << "no marker: the walker link is not touched";

    EnemyWork* w = Fresh();
    ASSERT_NE(w, nullptr);
    // Any non-null marker will do; the hook is handed the enemy work, not the marker.
    Task marker{};
    w->lockOnMarker = &marker;
    EnemyDestructor(task_);
    ASSERT_EQ(g_released.size(), 1u);
    EXPECT_EQ(g_released[0], w);
}

// --- Ceiling ---

TEST_F(EnemyWorkTest, AHeadAboveTheCeilingStopsRisingAndIsPushedDown) {
    const struct {
        float ceiling;
        bool touch;
    } rows[] = {
        {29.0f, true},        // head at 10 + 10 + 10 = 30
        {30.0f, false},       // exactly at the head
        {1000000.0f, false},  // none found
    };
    for (const auto& row : rows) {
        // The head is the probe point plus headHeight, 20 + 10 = 30, so a ceiling at 29 is 1 too
        // low and one at 30 is not touched.
        EnemyWork* w = Work({0.0f, 20.0f, 0.0f});
        ASSERT_NE(w, nullptr);
        w->probe.hits[kProbeCeiling] = Hit(row.ceiling, {0.0f, -1.0f, 0.0f});
        // Set beforehand, so the rows without contact also show that an old touch is cleared.
        w->flags |= kEnemyCeilingTouch;
        w->velocity = {1.0f, 2.0f, 3.0f};
        E()->pos.y = 100.0f;
        EnemyCeilingResponse(w, E());
        EXPECT_EQ((w->flags & kEnemyCeilingTouch) != 0, row.touch) << row.ceiling;
        EXPECT_FLOAT_EQ(w->velocity.y, row.touch ? 0.0f : 2.0f) << row.ceiling;
        EXPECT_FLOAT_EQ(w->velocity.x, 1.0f);
        // The push is 0.3 of the overlap, here 0.3 x 1, so a deep overlap is worked off over
        // several frames and not in one jump.
        EXPECT_FLOAT_EQ(E()->pos.y, row.touch ? 100.0f - 0.3f : 100.0f) << row.ceiling;
    }
}

// --- Floor ---

TEST_F(EnemyWorkTest, TheFloorResponseBouncesLandsOrLeavesTheEnemyAirborne) {
    // Probe point y 10, foot at 9, ledge drop 50; the enemy moves (2, -1, -4).
    const struct {
        const char* what;
        std::uint16_t flagsIn;
        bool found;
        float floor;
        qzVector velocity;
        float dy;
        std::uint16_t flagsOut;
    } rows[] = {
        {"floor 1 above the foot", 0x200, true, 10.0f, {1.6f, 0.2f, -3.2f}, 0.3f, 0x080},
        {"floor at the foot is no contact", 0x280, true, 9.0f, {2.0f, -1.0f, -4.0f}, 0.0f, 0x200},
        {"floor below the foot", 0x080, true, 8.5f, {2.0f, -1.0f, -4.0f}, 0.0f, 0x000},
        {"no floor, no guard", 0x000, false, -1000000.0f, {2.0f, -1.0f, -4.0f}, 0.0f, 0x000},
        {"no floor, guard suspended", 0x201, false, -1000000.0f, {2.0f, -1.0f, -4.0f}, 0.0f, 0x201},
        {"guard: floor exactly the drop below", 0x001, true, -41.0f, {2.0f, -1.0f, -4.0f}, 0.0f, 0x001},
        {"guard on a landing floor", 0x001, true, 9.5f, {1.6f, 0.2f, -3.2f}, 0.15f, 0x081},
    };
    // In the first row the foot is at 10 - 1 = 9 and the floor 1 above it. The enemy rises by 0.3
    // x 1, its fall of -1 turns into 0.2 through the bounce, and x and z are multiplied by the
    // friction 0.8, giving 1.6 and -3.2. The flags go from 0x200 to 0x080: landing sets the one
    // bit and lifts the suspension of the guard.
    for (const auto& row : rows) {
        EnemyWork* w = Work();
        ASSERT_NE(w, nullptr);
        // Replaces the default 0.9, so the bounce cannot be mistaken for the 0.8 friction.
        w->floorBounce = 0.2f;
        w->flags = row.flagsIn;
        w->velocity = {2.0f, -1.0f, -4.0f};
        // A value no row expects, so the normal must be written on every call, with or without
        // contact.
        w->floorNormal = {9.0f, 9.0f, 9.0f};
        // The slope's normal is filled in even when nothing is found; the response must then
        // ignore it and report straight up.
        w->probe.hits[kProbeFloor] = {row.found ? 1u : 0u, 0, 0, 0, row.floor, {0.6f, 0.8f, 0.0f}};
        E()->pos = {5.0f, 5.0f, 5.0f};
        EnemyFloorResponse(w, E());
        EXPECT_EQ(w->flags, row.flagsOut) << row.what;
        EXPECT_FLOAT_EQ(w->velocity.x, row.velocity.x) << row.what;
        EXPECT_FLOAT_EQ(w->velocity.y, row.velocity.y) << row.what;
        EXPECT_FLOAT_EQ(w->velocity.z, row.velocity.z) << row.what;
        EXPECT_FLOAT_EQ(E()->pos.y, 5.0f + row.dy) << row.what;
        EXPECT_FLOAT_EQ(E()->pos.x, 5.0f) << row.what;
        const bool contact = row.flagsOut & kEnemyLanded;
        EXPECT_FLOAT_EQ(w->floorNormal.x, contact ? 0.6f : 0.0f) << row.what;
        EXPECT_FLOAT_EQ(w->floorNormal.y, contact ? 0.8f : 1.0f) << row.what;
    }
}

TEST_F(EnemyWorkTest, TheLedgeGuardTakesTheEnemyBackAndStopsIt) {
    const struct {
        const char* what;
        bool found;
        float floor;
    } rows[] = {
        {"no floor", false, -1000000.0f},
        {"floor just deeper than the drop", true, -41.5f},  // foot 9 - 50 = -41
    };
    for (const auto& row : rows) {
        EnemyWork* w = Work();
        ASSERT_NE(w, nullptr);
        // Only the guard bit, without 0x200, so the guard is active on this very call.
        w->flags = kEnemyLedgeGuard;
        w->velocity = {2.0f, -1.0f, -4.0f};
        w->prevPos = {1.0f, 2.0f, 3.0f};
        w->probe.hits[kProbeFloor] = {row.found ? 1u : 0u, 0, 0, 0, row.floor, {0.6f, 0.8f, 0.0f}};
        E()->pos = {5.0f, 5.0f, 5.0f};
        EnemyFloorResponse(w, E());
        // The guard 0x001 stays, and holding the enemy back adds both landed 0x080 and suspended
        // 0x200.
        EXPECT_EQ(w->flags, 0x281) << row.what;
        // The enemy goes to its previous position and a further 0.4 of its velocity backward: 1 -
        // 0.4 x 2 in x and 3 + 0.4 x 4 in z. The height is the previous one, with no share of the
        // velocity.
        EXPECT_FLOAT_EQ(E()->pos.x, 1.0f - 0.8f) << row.what;
        EXPECT_FLOAT_EQ(E()->pos.y, 2.0f) << row.what;
        EXPECT_FLOAT_EQ(E()->pos.z, 3.0f + 1.6f) << row.what;
        EXPECT_FLOAT_EQ(w->velocity.x, 0.0f);
        EXPECT_FLOAT_EQ(w->velocity.y, 0.0f);
        EXPECT_FLOAT_EQ(w->velocity.z, 0.0f);
        // Straight up even in the row that found a sloping floor, because a floor beyond the drop
        // does not count as contact.
        EXPECT_FLOAT_EQ(w->floorNormal.y, 1.0f);
        EXPECT_FLOAT_EQ(w->floorNormal.x, 0.0f);
    }
}

TEST_F(EnemyWorkTest, ANewEnemyFallsPastTheLedgeOnceAndIsHeldAfterItsFirstLanding) {
    EnemyWork* w = Work();
    ASSERT_NE(w, nullptr);
    // Added with an or, so the suspended bit of a new work stays and the flags start at 0x201.
    w->flags |= kEnemyLedgeGuard;  // as a kind sets it at creation
    const LandSurfaceHit none = NoHit(-1000000.0f);
    const LandSurfaceHit ground = Hit(9.5f, {0.0f, 1.0f, 0.0f});
    const struct {
        LandSurfaceHit floor;
        std::uint16_t flags;
        bool heldBack;
    } frames[] = {
        {none, 0x201, false},   // new: the guard waits for the first floor
        {ground, 0x081, false}, // lands
        {none, 0x281, true},    // held at the ledge
        {none, 0x201, false},   // the frame after, the guard waits again
        {ground, 0x081, false},
    };
    int i = 0;
    // One work goes through all the frames, because the flags carry the state from one to the
    // next. After the hold in the third frame the guard is suspended again, so if there is still
    // no floor in the fourth the enemy moves on over the edge.
    for (const auto& f : frames) {
        w->probe.hits[kProbeFloor] = f.floor;
        // Position, previous position and velocity are set anew each frame, since a frame that
        // holds the enemy changes them. Held, x becomes 7 - 0.4 x 1 = 6.6; otherwise it stays 20.
        w->prevPos = {7.0f, 8.0f, 9.0f};
        w->velocity = {1.0f, 0.0f, 0.0f};
        E()->pos = {20.0f, 8.0f, 9.0f};
        EnemyFloorResponse(w, E());
        EXPECT_EQ(w->flags, f.flags) << "frame " << i;
        EXPECT_FLOAT_EQ(E()->pos.x, f.heldBack ? 7.0f - 0.4f : 20.0f) << "frame " << i;
        ++i;
    }
}

TEST_F(EnemyWorkTest, OnAFloorContactATiltingEnemyLeansTowardTheSlopeByAtMost128) {
    EnemyWork* w = Work();
    ASSERT_NE(w, nullptr);
    // The floor at 10 is above the foot at 9, which makes a contact, and its angles are 0x300
    // about x and -0x40 about z. The record is not rewritten between the two calls, so both see
    // the same contact.
    w->probe.hits[kProbeFloor] = {1, 0, 0x300, -0x40, 10.0f, {0.0f, 1.0f, 0.0f}};
    E()->rot = {0x10, 0x1234, 0};
    EnemyFloorResponse(w, E());
    EXPECT_EQ(E()->rot.x, 0x10) << "no tilt without flag 0x2";
    w->flags |= kEnemyTiltToFloor;
    EnemyFloorResponse(w, E());
    // One step of 0x80 from 0x10; the slope's 0x300 would take several more contacts.
    EXPECT_EQ(E()->rot.x, 0x90);
    // Only 0x40 away, less than a full step, so it lands on the angle exactly. The mask compares
    // the low 16 bits, whether the angle is held as negative or wrapped.
    EXPECT_EQ(E()->rot.z & 0xFFFF, 0xFFC0) << "within the step: onto the slope";
    EXPECT_EQ(E()->rot.y, 0x1234);
}

// --- Walls ---

TEST_F(EnemyWorkTest, AWallFacingTheEnemyWithinItsRadiusPushesItOut) {
    // Probe point at the origin, wall radius 15.
    const struct {
        const char* what;
        EnemyProbeHit side;
        bool found;
        float coordinate;
        qzVector normal;
        float dx, dz;
    } rows[] = {
        {"-x wall", kProbeWallMinusX, true, -10.0f, {1.0f, 0.0f, 0.0f}, 1.75f, 0.0f},
        {"+x wall", kProbeWallPlusX, true, 10.0f, {-1.0f, 0.0f, 0.0f}, -1.75f, 0.0f},
        {"-z wall", kProbeWallMinusZ, true, -10.0f, {0.0f, 0.0f, 1.0f}, 0.0f, 1.75f},
        {"+z wall", kProbeWallPlusZ, true, 10.0f, {0.0f, 0.0f, -1.0f}, 0.0f, -1.75f},
        {"+x wall facing away", kProbeWallPlusX, true, 10.0f, {1.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
        {"-z wall facing away", kProbeWallMinusZ, true, -10.0f, {0.0f, 0.0f, -1.0f}, 0.0f, 0.0f},
        {"not found", kProbeWallMinusX, false, -10.0f, {1.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
        {"exactly the radius away", kProbeWallMinusX, true, -15.0f, {1.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
        {"just inside the radius", kProbeWallMinusX, true, -14.5f, {1.0f, 0.0f, 0.0f}, 0.175f, 0.0f},
        {"normal 0.5 along the axis", kProbeWallMinusX, true, -10.0f, {0.5f, 0.0f, 0.8660254f}, 0.0f, 0.0f},
        // distance 10 x 0.5001, penetration 9.999
        {"normal 0.5001 along the axis", kProbeWallMinusX, true, -10.0f, {0.5001f, 0.0f, 0.8659676f},
         0.35f * 9.999f * 0.5001f, 0.35f * 9.999f * 0.8659676f},
    };
    // The distance is measured along the wall's normal from the probe point, and the push is 0.35
    // of what is missing to the radius. At distance 10 that is 0.35 x (15 - 10) = 1.75. A wall
    // counts only when its normal points back at the enemy with more than 0.5 along the probed
    // axis.
    for (const auto& row : rows) {
        EnemyWork* w = Work({0.0f, 0.0f, 0.0f});
        ASSERT_NE(w, nullptr);
        // Set beforehand, so the rows without a push also show that the flag is cleared.
        w->flags |= kEnemyWallTouch;
        w->probe.hits[row.side] = {row.found ? 1u : 0u, 0, 0, 0, row.coordinate, row.normal};
        // Kept well away from the probe point at the origin: the distance comes from the probe,
        // and the entity position only receives the push.
        E()->pos = {100.0f, 7.0f, 200.0f};
        E()->rot.y = 0x1000;
        // The entity comes first here, the other way round from the ceiling and floor responses.
        EnemyWallResponse(E(), w);
        const bool pushed = row.dx != 0.0f || row.dz != 0.0f;
        EXPECT_EQ((w->flags & kEnemyWallTouch) != 0, pushed) << row.what;
        EXPECT_NEAR(E()->pos.x, 100.0f + row.dx, 1e-4f) << row.what;
        EXPECT_NEAR(E()->pos.z, 200.0f + row.dz, 1e-4f) << row.what;
        EXPECT_FLOAT_EQ(E()->pos.y, 7.0f) << row.what;
        EXPECT_EQ(E()->rot.y, 0x1000) << row.what << ": at rest, no bounce";
    }
}

TEST_F(EnemyWorkTest, MovingIntoAWallReflectsTheVelocityAndTurnsTheFacing) {
    const struct {
        qzVector in, out;
        std::int32_t facing;
    } rows[] = {
        // v . n = -2: v += n x 2.8; (v x added).y = vz x 2.8
        {{-2.0f, 0.0f, 1.0f}, {0.8f, 0.0f, 1.0f}, 0x1000 - 0x400},
        {{-2.0f, 0.0f, -1.0f}, {0.8f, 0.0f, -1.0f}, 0x1000 + 0x400},
        {{-2.0f, 0.0f, 0.0f}, {0.8f, 0.0f, 0.0f}, 0x1000 + 0x400},  // cross y 0: plus
        {{2.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 1.0f}, 0x1000},           // leaving: no bounce
    };
    for (const auto& row : rows) {
        EnemyWork* w = Work({0.0f, 0.0f, 0.0f});
        ASSERT_NE(w, nullptr);
        w->probe.hits[kProbeWallMinusX] = Hit(-10.0f, {1.0f, 0.0f, 0.0f});
        // The 2.8 is twice the inward speed 2 times the default wallBounce 0.7, so -2 comes out as
        // 0.8.
        w->velocity = row.in;
        E()->rot.y = 0x1000;
        EnemyWallResponse(E(), w);
        EXPECT_NEAR(w->velocity.x, row.out.x, 1e-6f) << row.in.x << "," << row.in.z;
        EXPECT_NEAR(w->velocity.z, row.out.z, 1e-6f) << row.in.x << "," << row.in.z;
        // The turn is wallTurn, 0x400. A positive y of the cross product subtracts it; zero or a
        // negative one adds it.
        EXPECT_EQ(E()->rot.y, row.facing) << row.in.x << "," << row.in.z;
        // The touch depends on the distance alone, so an enemy that is already leaving has the
        // flag too.
        EXPECT_NE(w->flags & kEnemyWallTouch, 0);
    }
}

// --- On real land ---

class EnemyLandTest : public landtest::LandFixture {
protected:
    void SetUp() override {
        LandFixture::SetUp();
        // Only the walker shot test changes these two, but they are saved for the whole fixture.
        savedFrames_ = StageFrameCounter;
        savedOver_ = StageOver;
        std::copy(std::begin(EnemyTagCounters), std::end(EnemyTagCounters), std::begin(savedCounters_));
        ground_ = Object({landtest::Floor(0.0f, -100.0f, 100.0f, -100.0f, 100.0f)});
        wall_ = Object({landtest::WallX(30.0f, 0.0f, 100.0f, -100.0f, 100.0f)});
        // The water lies 5 above the ground in one corner only, x and z from -100 to -60, so the
        // other tests stand on dry land.
        water_ = Object({landtest::Floor(5.0f, -100.0f, -60.0f, -100.0f, -60.0f)});
        // Flag 0x1 marks the ordinary floor and wall, 0x2002 the water.
        Table({{ground_, 0x1}, {wall_, 0x1}, {water_, 0x2002}});
        task_ = tasktest::MakeTask(2, 1, nullptr, kTaskEntity);
        ASSERT_NE(task_, nullptr);
    }
    void TearDown() override {
        StageFrameCounter = savedFrames_;
        StageOver = savedOver_;
        std::copy(std::begin(savedCounters_), std::end(savedCounters_), std::begin(EnemyTagCounters));
        LandFixture::TearDown();
    }
    EnemyWork* At(qzVector pos) {
        // The position comes first, because Refresh works around it and EnemyInit takes it as
        // home. A work returned by an earlier At is freed here.
        task_->entity->pos = pos;
        MemFreeTagged(task_->work2, "enemy_work_test", __LINE__);
        task_->work2 = nullptr;
        Refresh(pos);
        return EnemyInit(task_);
    }
    qzObject* ground_ = nullptr;
    qzObject* wall_ = nullptr;
    qzObject* water_ = nullptr;
    Task* task_ = nullptr;
    std::uint32_t savedFrames_ = 0;
    std::uint8_t savedOver_ = 0;
    std::uint8_t savedCounters_[kEnemyTags] = {};
};

TEST_F(EnemyLandTest, TheProbeFindsTheFloorAndAWallAndTheResponsesActOnThem) {
    EnemyWork* w = At({20.0f, 2.0f, 0.0f});
    ASSERT_NE(w, nullptr);
    EntityData* e = task_->entity;
    EnemyGroundProbe(w, e);
    EXPECT_FLOAT_EQ(w->probe.point.x, 20.0f);
    // The entity's height 2 plus the default probe offset of 5.
    EXPECT_FLOAT_EQ(w->probe.point.y, 7.0f);
    EXPECT_TRUE(w->probe.hits[kProbeFloor].found);
    EXPECT_FLOAT_EQ(w->probe.hits[kProbeFloor].coordinate, 0.0f);
    EXPECT_TRUE(w->probe.hits[kProbeWallPlusX].found);
    EXPECT_FLOAT_EQ(w->probe.hits[kProbeWallPlusX].coordinate, 30.0f);
    EXPECT_FALSE(w->probe.hits[kProbeCeiling].found);
    EXPECT_FLOAT_EQ(w->probe.hits[kProbeCeiling].coordinate, 1000000.0f);
    EXPECT_FALSE(w->probe.hits[kProbeWallMinusX].found);
    EnemyCeilingResponse(w, e);
    EnemyFloorResponse(w, e);
    EnemyWallResponse(e, w);
    // With the foot above the floor there is no landing, so the suspended bit of the new work
    // stays, and the wall adds its touch.
    EXPECT_EQ(w->flags, kEnemyLedgeSuspended | kEnemyWallTouch) << "the foot at 6 is above the floor";
    // The wall at 30 is 10 from the point and the radius is 15, so the push is 0.35 of 5.
    EXPECT_FLOAT_EQ(e->pos.x, 20.0f - 0.35f * 5.0f);

    // The foot 0.5 below the floor: pushed up by 0.15 and landed.
    w = At({0.0f, -4.5f, 0.0f});
    ASSERT_NE(w, nullptr);
    EnemyGroundProbe(w, e);
    EnemyCeilingResponse(w, e);
    EnemyFloorResponse(w, e);
    EnemyWallResponse(e, w);
    // The wall is 30 away this time, beyond the radius, so landing leaves a single flag.
    EXPECT_EQ(w->flags, kEnemyLanded);
    EXPECT_FLOAT_EQ(e->pos.y, -4.5f + 0.15f);
    EXPECT_FLOAT_EQ(w->floorNormal.y, 1.0f);
}

TEST_F(EnemyLandTest, TheProbePointTurnsAboutYThenXThenZ) {
    // The offset (0, 5, 0) tipped a quarter turn about x lies along z; a yaw
    // applied after that, or a roll applied before, would move it along x.
    const struct {
        qzAngle3 rot;
        qzVector point;
    } rows[] = {
        {{0, 0, 0}, {0.0f, 15.0f, 0.0f}},
        {{0x4000, 0x4000, 0}, {0.0f, 10.0f, 5.0f}},
        {{0x4000, 0, 0x4000}, {0.0f, 10.0f, 5.0f}},
        {{0, 0, 0x4000}, {-5.0f, 10.0f, 0.0f}},
    };
    for (const auto& row : rows) {
        EnemyWork* w = At({0.0f, 10.0f, 0.0f});
        ASSERT_NE(w, nullptr);
        // Turned after At and before the probe, which applies the entity's rotation to the offset.
        task_->entity->rot = row.rot;
        EnemyGroundProbe(w, task_->entity);
        // Compared with a tolerance, as the sine and cosine of a quarter turn in floats need not
        // be exactly 1 and 0.
        EXPECT_NEAR(w->probe.point.x, row.point.x, 1e-5f) << row.rot.x << " " << row.rot.y << " " << row.rot.z;
        EXPECT_NEAR(w->probe.point.y, row.point.y, 1e-5f) << row.rot.x << " " << row.rot.y << " " << row.rot.z;
        EXPECT_NEAR(w->probe.point.z, row.point.z, 1e-5f) << row.rot.x << " " << row.rot.y << " " << row.rot.z;
    }
}

TEST_F(EnemyLandTest, WithFlag2000TheWaterIsFloorAndFlag4000SaysSo) {
    EnemyWork* w = At({-80.0f, 10.0f, -80.0f});
    ASSERT_NE(w, nullptr);
    EnemyGroundProbe(w, task_->entity);
    EXPECT_FLOAT_EQ(w->probe.hits[kProbeFloor].coordinate, 0.0f) << "the water is not floor by default";
    EXPECT_EQ(w->flags & kEnemyOnWater, 0);
    w->flags |= kEnemyWaterFloor;
    EnemyGroundProbe(w, task_->entity);
    // The probe point at 15 has both surfaces below it, and the higher one, the water at 5, is now
    // the floor.
    EXPECT_FLOAT_EQ(w->probe.hits[kProbeFloor].coordinate, 5.0f);
    EXPECT_NE(w->flags & kEnemyOnWater, 0);
    // Over dry ground the flag goes again.
    task_->entity->pos = {0.0f, 10.0f, 0.0f};
    // The entity has moved about 113 units, so the land around the new place is fetched before the
    // probe.
    Refresh(task_->entity->pos);
    EnemyGroundProbe(w, task_->entity);
    // The probe works the flag out anew on each call, though kEnemyWaterFloor is still set.
    EXPECT_EQ(w->flags & kEnemyOnWater, 0);
}

// Collects the walker's shots from a task list, telling them apart by their exec function. An
// empty list gives an empty result.
std::vector<Task*> BulletsUnder(Task* head) {
    std::vector<Task*> out;
    if (!head) return out;
    Task* t = head;
    do {
        if (t->exec == WalkerBulletExec) out.push_back(t);
        t = t->next;
    } while (t && t != head);
    return out;
}

TEST_F(EnemyLandTest, AWalkerShotEndsOnTheFloorOrAWallAndFliesOnInTheOpen) {
    StageFrameCounter = 10;
    StageOver = 0;
    const struct {
        const char* what;
        qzVector at, velocity;
        int endsAfter;  // updates; 0 not within three
    } rows[] = {
        {"down onto the floor", {0.0f, 10.0f, 0.0f}, {0.0f, -4.0f, 0.0f}, 2},  // foot 3 above, then 1 below
        {"into the wall", {20.0f, 50.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, 2},      // 6 away, then 2 (radius 3)
        {"in the open", {-20.0f, 50.0f, 0.0f}, {0.0f, 0.0f, 4.0f}, 0},
    };
    for (const auto& row : rows) {
        Refresh(row.at);
        WalkerBulletCreate(nullptr, &row.velocity, &row.at);
        std::vector<Task*> shots = BulletsUnder(TaskLevelHeads[3]);
        ASSERT_EQ(shots.size(), 1u) << row.what;
        Task* shot = shots[0];
        int ended = 0;
        for (int update = 1; update <= 3 && !ended; ++update) {
            shot->exec(shot);
            if (shot->entity->action == 1) ended = update;
        }
        EXPECT_EQ(ended, row.endsAfter) << row.what;
        TaskDelete(shot);
    }
}

} // namespace enemyworktest
