// The player's land and object collision on land built in code: landing from
// the air (the sweep's reach and the one-unit snap rule), walking along a
// floor, a wall met head-on and at a glance, the half-step taken back on
// firm ground, objects that crash or deflect a runner, path surfaces taken in
// steps of 4.1, and a treasure hunter clinging to a wall.
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "src/player/pl_land_collision.h"
#include "tests/game/land_fixture.h"

#include <cmath>

namespace {

using landtest::Floor;
using landtest::WallX;

class LandCollisionTest : public landtest::LandFixture {
protected:
    void SetUp() override {
        LandFixture::SetUp();
        work_.physics = PlayerPhysicsTable[0];
        work_.landWork = &query_;
        work_.frictionScale = 1.0f;
        work_.groundCos = 1.0f;
        work_.groundNormal = {0, 1, 0};
        work_.footProbe.aboveHeight = 1000000.0f;
        work_.footProbe.floorHeight = -1000000.0f;
        StickMagnitude[0] = 0.0f;
        FrontObjectAlignFlag = 0;
    }
    // A character standing (or not) at `pos` moving by `velocity`, its local
    // speed the same (yaw 0: local x is world x).
    void Place(qzVector pos, qzVector velocity, bool standing) {
        entity_ = {};
        entity_.pos = pos;
        move_ = {};
        move_.velocity = velocity;
        work_.speed = velocity;
        const std::uint16_t f = standing ? kEntityOnGround : 0;
        entity_.flags = f;
        work_.prevEntityFlags = f;
        work_.surfaceFlags = work_.prevSurfaceFlags = 0;
        work_.standingLand = nullptr;
        work_.standingObject = nullptr;
    }
    void FloorOnly() {
        floor_ = Object({Floor(0, -50, 50, -50, 50)});
        Table({{floor_, 0x1}});
        Refresh();
    }

    EntityData entity_{};
    PlayerMoveWork move_{};
    PlayerWork work_{};
    LandSphereQuery query_{};
    qzObject* floor_ = nullptr;
};

// The body sphere (radius 5) hangs 4 above the feet in the air (the ground
// follow is half of 2.0 at low speed); falling by 2 it reaches the floor when
// its lowest end point is within 5 of it. Landing snaps the feet to the floor
// only when that is more than one unit away (no horizontal speed).
TEST_F(LandCollisionTest, FallingOntoAFloorLandsWithinTheSweepAndSnapsBeyondOneUnit) {
    FloorOnly();
    const struct {
        float y0;
        bool lands;
        float y1;
    } cases[] = {
        {1.5f, true, 0.0f},
        {0.9f, true, 0.9f},   // one unit or less with no horizontal speed: kept
        {3.0f, true, 0.0f},   // the end of the sweep just touches
        {3.25f, false, 1.25f},
    };
    for (const auto& c : cases) {
        Place({0, c.y0, 0}, {0, -2, 0}, false);
        EXPECT_EQ(PlayerLandCollision(&entity_, &move_, &work_), 0);
        EXPECT_EQ((entity_.flags & kEntityOnGround) != 0, c.lands) << c.y0;
        EXPECT_NEAR(entity_.pos.y, c.y1, 1e-5f) << c.y0;
        EXPECT_EQ(work_.standingObject, c.lands ? static_cast<const void*>(floor_) : nullptr);
        if (c.lands) {
            EXPECT_FLOAT_EQ(work_.groundNormal.y, 1.0f);
            EXPECT_EQ(work_.surfaceFlags, 0x1u);
        }
    }
}

TEST_F(LandCollisionTest, AStandingCharacterWalksAlongTheFloorByItsVelocity) {
    FloorOnly();
    Place({0, 0, 0}, {1.0f, 0, 0.5f}, true);
    PlayerLandCollision(&entity_, &move_, &work_);
    EXPECT_NEAR(entity_.pos.x, 1.0f, 1e-5f);
    EXPECT_NEAR(entity_.pos.y, 0.0f, 1e-5f);
    EXPECT_NEAR(entity_.pos.z, 0.5f, 1e-5f);
    EXPECT_TRUE(entity_.flags & kEntityOnGround);
    EXPECT_EQ(work_.prevEntityFlags, kEntityOnGround);
}

// A wall at x 10 facing -x, the feet 6 from it: the sphere (radius 5) already
// touches it. Met head-on the velocity stops; at a glance (0.3 to the side)
// the character slides along it and is put back where the sphere rests on it.
TEST_F(LandCollisionTest, AWallStopsAHeadOnRunAndSlidesAGlancingOne) {
    floor_ = Object({Floor(0, -50, 50, -50, 50)});
    qzObject* wall = Object({WallX(10, -5, 30, -50, 50)});
    Table({{floor_, 0x1}, {wall, 0x1}});
    Refresh();

    Place({6, 0, 0}, {1, 0, 0}, true);
    PlayerLandCollision(&entity_, &move_, &work_);
    EXPECT_FLOAT_EQ(move_.velocity.x, 0.0f);
    EXPECT_NEAR(entity_.pos.x, 6.0f, 1e-5f);
    EXPECT_TRUE(entity_.flags & kEntityOnGround);
    EXPECT_FLOAT_EQ(work_.pushNormal.x, -1.0f);

    Place({6, 0, 0}, {1, 0, 0.3f}, true);
    PlayerLandCollision(&entity_, &move_, &work_);
    EXPECT_NEAR(entity_.pos.x, 5.0f, 1e-4f);
    EXPECT_NEAR(entity_.pos.y, 0.0f, 1e-4f);
    EXPECT_NEAR(entity_.pos.z, std::sqrt(1.09f), 1e-4f);  // the whole motion along the wall
    EXPECT_TRUE(entity_.flags & kEntityOnGround);
    // The yaw turns by the angle from the motion (about 3040 units toward +z)
    // to the wall's line (+z, 0x4000): toward +z, where it now runs.
    EXPECT_NEAR(static_cast<std::int16_t>(entity_.rot.y), 0x4000 - 3040, 2);
    EXPECT_EQ(move_.wantedRotation.y, entity_.rot.y);
}

// With no land under it a character that stood, slow and without the stick,
// takes half its step back and stops; faster than jog speed it moves on.
TEST_F(LandCollisionTest, OffTheGroundASlowStandingCharacterTakesHalfItsStepBack) {
    FloorOnly();
    const struct {
        float speed;
        float x;
        float velocity;
    } cases[] = {
        {0.2f, -0.1f, 0.0f},
        {1.39f, -0.695f, 0.0f},  // jog speed still stays
        {1.5f, 1.5f, 1.5f},
    };
    for (const auto& c : cases) {
        Place({0, 20, 0}, {c.speed, 0, 0}, true);
        PlayerLandCollision(&entity_, &move_, &work_);
        EXPECT_NEAR(entity_.pos.x, c.x, 1e-5f) << c.speed;
        EXPECT_FLOAT_EQ(move_.velocity.x, c.velocity) << c.speed;
        EXPECT_FALSE(entity_.flags & kEntityOnGround);
    }
}

TEST_F(LandCollisionTest, WithNoLandNearTheCharacterMovesByVelocityAndDisplacement) {
    Place({0, 0, 0}, {1, -1, 0}, true);
    work_.displacement = {0, 0, 2};
    work_.standingObject = this;
    EXPECT_EQ(PlayerLandCollision(&entity_, &move_, &work_), 0);
    EXPECT_FLOAT_EQ(entity_.pos.x, 1.0f);
    EXPECT_FLOAT_EQ(entity_.pos.y, -1.0f);
    EXPECT_FLOAT_EQ(entity_.pos.z, 2.0f);
    EXPECT_EQ(work_.standingObject, nullptr);
}

// A path surface moves a fast character in steps of 4.1 along it, testing the
// land again after each: the whole motion is still taken.
TEST_F(LandCollisionTest, APathSurfaceTakesAFastMotionInStepsAndKeepsItAll) {
    floor_ = Object({Floor(0, -100, 100, -50, 50)});
    Table({{floor_, 0x101}});
    Refresh();
    Place({0, 0, 0}, {10, 0, 0}, true);
    work_.prevSurfaceFlags = kSurfacePath;
    work_.surfaceFlags = kSurfacePath;
    PlayerLandCollisionPath(&entity_, &move_, &work_);
    EXPECT_NEAR(entity_.pos.x, 10.0f, 1e-3f);
    EXPECT_NEAR(entity_.pos.y, 0.0f, 1e-4f);
    EXPECT_TRUE(entity_.flags & kEntityOnGround);
    EXPECT_EQ(work_.surfaceFlags & kSurfacePath, kSurfacePath);
}

// On a path surface a character that stood lands with an upward speed up to
// 0.005; one in the air lands at any upward speed.
TEST_F(LandCollisionTest, OnAPathSurfaceUpwardSpeedStopsOnlyAStandingLanding) {
    floor_ = Object({Floor(0, -50, 50, -50, 50)});
    Table({{floor_, 0x101}});
    Refresh();
    const struct {
        bool standing;
        float up;
        bool lands;
    } cases[] = {
        {true, 0.005f, true},
        {true, 0.006f, false},
        {false, 0.5f, true},
    };
    for (const auto& c : cases) {
        Place({0, 0, 0}, {0, 0, 0}, c.standing);
        work_.speed.y = c.up;
        PlayerLandCollisionPath(&entity_, &move_, &work_);
        EXPECT_EQ((entity_.flags & kEntityOnGround) != 0, c.lands) << c.standing << " " << c.up;
    }
}

// A hunter whose up axis points out of a wall (-x) clings to the wall's
// point; within 0.3 of it it stays and stops instead.
TEST_F(LandCollisionTest, AClimbingHunterMovesToTheWallPointUnlessWithinAThird) {
    qzObject* wall = Object({WallX(10, -50, 50, -50, 50)});
    Table({{wall, 0x1}});
    Refresh({5, 5, 0});
    work_.physics = PlayerPhysicsTable[4];
    work_.characterId = 4;
    const struct {
        float x;
        float moved;
    } cases[] = {
        {5.0f, 10.0f},
        {9.8f, 9.8f},
    };
    for (const auto& c : cases) {
        Place({c.x, 5, 0}, {0, 0, 0}, false);
        entity_.rot.z = 0x4000;
        work_.speed = {0.5f, 0, 0};
        EXPECT_EQ(PlayerHunterCollision(&entity_, &move_, &work_), 0);
        EXPECT_NEAR(entity_.pos.x, c.moved, 1e-4f) << c.x;
        EXPECT_TRUE(entity_.flags & kEntityOnGround);
        EXPECT_EQ(entity_.rot.x, 0);
        EXPECT_EQ(entity_.rot.z, 0x4000);
        EXPECT_EQ(work_.standingObject, static_cast<const void*>(wall));
        if (c.moved == c.x) {
            EXPECT_FLOAT_EQ(work_.speed.x, 0.0f);
        }
    }
}

// The ground normal a clinging hunter takes is the query's contact normal as
// the wall search leaves it: that of the last land the sphere met, which is
// the floor under it when the floor comes after the wall, else the wall.
TEST_F(LandCollisionTest, AClingingHuntersGroundNormalIsTheLastLandTheSphereMet) {
    qzObject* wall = Object({WallX(10, -50, 50, -50, 50)});
    qzObject* floor = Object({Floor(0, -50, 50, -50, 50)});
    work_.physics = PlayerPhysicsTable[4];
    work_.characterId = 4;
    const struct {
        bool wallFirst;
        qzVector normal;
    } cases[] = {
        {true, {0, 1, 0}},
        {false, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        if (c.wallFirst)
            Table({{wall, 0x1}, {floor, 0x1}});
        else
            Table({{floor, 0x1}, {wall, 0x1}});
        Refresh({5, 5, 0});
        Place({5, 5, 0}, {0, 0, 0}, false);
        entity_.rot.z = 0x4000;
        work_.groundNormal = {0, 0, 1};
        PlayerHunterCollision(&entity_, &move_, &work_);
        EXPECT_NEAR(entity_.pos.x, 10.0f, 1e-4f) << c.wallFirst; // clings to the wall either way
        EXPECT_EQ(work_.standingObject, static_cast<const void*>(wall)) << c.wallFirst;
        EXPECT_NEAR(work_.groundNormal.x, c.normal.x, 1e-4f) << c.wallFirst;
        EXPECT_NEAR(work_.groundNormal.y, c.normal.y, 1e-4f) << c.wallFirst;
        EXPECT_NEAR(work_.groundNormal.z, c.normal.z, 1e-4f) << c.wallFirst;
    }
}

// A hunter moving down into a corner (walls at x 10 and z 10 in one piece of
// land) meets the z wall first, the x wall deeper: it is pushed 0.5 off the
// first, and its velocity turns along it by the query's motion along the
// plane, which is the deeper x wall's, (0, -0.5, 1): the z wall's line across
// it runs straight down (by the hit's own motion along the plane it would run
// along (2, -0.5, 0)).
TEST_F(LandCollisionTest, AHunterTurnsAlongTheFirstWallByTheQuerysMotionAlongThePlane) {
    const landtest::Quad wallZ = {{{-50, -50, 10}, {-50, 50, 10}, {50, -50, 10}, {50, 50, 10}}};
    qzObject* corner = Object({WallX(10, -50, 50, -50, 50), wallZ});
    Table({{corner, 0x1}});
    work_.physics = PlayerPhysicsTable[4]; // height 11.4: sphere radius 5.7
    work_.characterId = 4;
    Refresh({1.8f, 0, 2.8f});
    Place({1.8f, 0, 2.8f}, {2, -0.5f, 1}, false);
    PlayerHunterCollision(&entity_, &move_, &work_);
    EXPECT_NEAR(entity_.pos.x, 1.8f, 1e-4f);
    EXPECT_NEAR(entity_.pos.z, 2.3f, 1e-4f);
    EXPECT_NEAR(move_.velocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(move_.velocity.y, -std::sqrt(5.25f), 1e-4f);
    EXPECT_NEAR(move_.velocity.z, 0.0f, 1e-4f);
}

// Standing on ground whose normal leans 512 units about x, slower than walk
// speed: the x angle approaches the surface's by the tilt, at most 1024 (the
// tilt here); faster bands cap it at 4096, 5376, 8192, and at top speed not
// at all. Surface-gravity land caps at 1024 too. Not standing before, it
// takes the angles at once.
TEST_F(LandCollisionTest, AligningToASurfaceTurnsByTheTiltWithinTheSpeedBandsCap) {
    const float t = 512.0f / 10430.38f;
    query_.contactNormal = {0.0f, std::cos(t), std::sin(t)};
    const struct {
        float speed;
        std::uint32_t entryFlags;
        std::uint16_t prev;
        std::int32_t target, x;
    } cases[] = {
        {0.0f, 0x1, kEntityOnGround, 0x3000, 512},           // slower than walk: the tilt
        {0.0f, 0x100000 | 0x1, kEntityOnGround, 0x3000, 512},
        {0.0f, 0x1, kEntityOnGround, 0x100, 0x100},          // within the step: reached
        {1.0f, 0x1, kEntityOnGround, 0x3000, 512},           // walk to jog: the tilt within 4096
        {6.0f, 0x1, kEntityOnGround, 0x3000, 512},           // top speed: the tilt, uncapped
        {0.0f, 0x1, 0, 0x3000, 0x3000},                      // did not stand: at once
    };
    for (const auto& c : cases) {
        Place({0, 0, 0}, {c.speed, 0, 0}, true);
        work_.prevEntityFlags = c.prev;
        LandCollisionEntry entry{};
        entry.flags = c.entryFlags;
        PlayerLandContext ctx{};
        ctx.entity = &entity_;
        ctx.move = &move_;
        ctx.work = &work_;
        ctx.query = &query_;
        ctx.entry = &entry;
        ctx.up = {0.0f, 1.0f, 0.0f};
        query_.angleX = c.target;
        query_.angleZ = 0;
        PlayerAlignToSurface(&ctx);
        EXPECT_NEAR(entity_.rot.x, c.x, 1) << c.speed << " " << c.entryFlags << " " << c.target;
        EXPECT_EQ(entity_.rot.z, 0);
    }
}

// --- Objects ---

class ObjectResponseTest : public LandCollisionTest {
protected:
    void SetUp() override {
        LandCollisionTest::SetUp();
        own_ = {};
        own_.a = 1.0f;
        ownInfo_ = {};
        ownInfo_.flags = kColliSide | kColliAccepted | kColliTouched;
        ownInfo_.shapeCount = 1;
        ownInfo_.shapes = &own_;
        ownInfo_.push = {-1, 0, 0};
        for (auto& h : ownInfo_.hits) h = {0xFF, 0xFF, 0, nullptr};
        ownInfo_.hits[0] = {0, 0, 0, &objectTask_};
        ownInfo_.hitCount = 1;
        shape_ = {};
        shape_.flags = 0x1;
        shape_.a = 0.5f;
        objectInfo_ = {};
        objectInfo_.flags = kColliSide;
        objectInfo_.shapeCount = 1;
        objectInfo_.shapes = &shape_;
        objectInfo_.type = 4;
        objectEntity_ = {};
        objectEntity_.colli = &objectInfo_;
        objectTask_ = {};
        objectTask_.entity = &objectEntity_;
    }
    CollisionShape own_{}, shape_{};
    CollisionInfo ownInfo_{}, objectInfo_{};
    EntityData objectEntity_{};
    Task objectTask_{};
};

// Pushed back along -x while running along +x: 15 or more crashes into
// anything but attribute 16; dash speed crashes only head-on, stopping the
// horizontal velocity alone.
TEST_F(ObjectResponseTest, RunnersCrashIntoSolidObjectsByTheSpeedRules) {
    const struct {
        float speed;
        std::uint8_t attribute;
        int result;
        float vx;
        float vy;
    } cases[] = {
        {15.0f, 0, 2, 0.0f, 0.0f},
        {15.0f, 16, 1, 15.0f, -0.75f},
        {3.7f, 0, 2, 0.0f, -0.185f},
        {3.69f, 0, 1, 3.69f, -0.1845f},
    };
    for (const auto& c : cases) {
        // Falling by 0.05: still head-on (-0.98 is about 11.5 degrees).
        Place({0, 0, 0}, {c.speed, -0.05f * c.speed, 0}, false);
        work_.speed.y = 0.0f;
        entity_.colli = &ownInfo_;
        shape_.attribute = c.attribute;
        EXPECT_EQ(PlayerUpdateCollision(&entity_, &move_, &work_), c.result) << c.speed;
        EXPECT_FLOAT_EQ(work_.pushNormal.x, -1.0f);
        // No land: the resolved velocity is what moved the character.
        EXPECT_NEAR(entity_.pos.x, c.vx, 1e-5f) << c.speed;
        EXPECT_NEAR(entity_.pos.y, c.vy, 1e-5f) << c.speed;
    }
}

// Running at (2, 0, 0.2), between jog and dash speed, into a larger sphere
// (radius 3 against the own 1) of list 4 pushing back along -x: the velocity
// passes on the +z side, so it turns further that way by
// asin(|v| / 4) = 5491 units, and the yaw turns with it the same way.
TEST_F(ObjectResponseTest, ARunnerIsDeflectedAroundALargerRoundObjectAndFacesWhereItGoes) {
    shape_.a = 3.0f;
    Place({0, 0, 0}, {2.0f, 0, 0.2f}, false);
    work_.speed.y = 0.0f;
    entity_.colli = &ownInfo_;
    EXPECT_EQ(PlayerUpdateCollision(&entity_, &move_, &work_), 1);
    EXPECT_EQ(entity_.rot.y, 5491);
    EXPECT_NEAR(move_.velocity.x, 1.628707f, 1e-4f);
    EXPECT_NEAR(move_.velocity.z, 1.177842f, 1e-4f);
    // The velocity points where the turned character faces, up to the angle
    // it already had (0.2 / 2).
    const float heading = std::atan2(move_.velocity.z, move_.velocity.x) - std::atan2(0.2f, 2.0f);
    EXPECT_NEAR(heading * 10430.38f, 5491.0f, 2.0f);
    // Passing on the -z side it turns the other way.
    Place({0, 0, 0}, {2.0f, 0, -0.2f}, false);
    work_.speed.y = 0.0f;
    entity_.colli = &ownInfo_;
    EXPECT_EQ(PlayerUpdateCollision(&entity_, &move_, &work_), 1);
    EXPECT_EQ(entity_.rot.y, -5491);
    EXPECT_NEAR(move_.velocity.z, -1.177842f, 1e-4f);
}

// Standing and running at (1, 0, 0.3) into a pushing object whose push comes
// along -x: the velocity keeps its length along the line where the push
// plane meets the ground (+z), and the yaw turns from the old direction
// (about 3040 units) to +z, the wanted yaw with it.
TEST_F(ObjectResponseTest, SlidingAlongAnObjectTurnsTheYawTowardTheSlide) {
    Place({0, 0, 0}, {1.0f, 0, 0.3f}, true);
    entity_.colli = &ownInfo_;
    PlayerSlideAlongObject(&work_, &entity_, &move_);
    EXPECT_NEAR(move_.velocity.x, 0.0f, 1e-5f);
    EXPECT_NEAR(move_.velocity.z, std::sqrt(1.09f), 1e-5f);
    EXPECT_FLOAT_EQ(work_.pushNormal.x, -1.0f);
    EXPECT_NEAR(static_cast<std::int16_t>(entity_.rot.y), 0x4000 - 3040, 2);
    EXPECT_EQ(move_.wantedRotation.y, entity_.rot.y);
}

TEST_F(ObjectResponseTest, OnlySolidSideContactsPush) {
    Place({0, 0, 0}, {1, 0, 0}, false);
    entity_.colli = &ownInfo_;
    EXPECT_EQ(PlayerFindPushingHitTask(&entity_), &objectTask_);
    shape_.flags = 0;
    EXPECT_EQ(PlayerFindPushingHitTask(&entity_), nullptr);
    shape_.flags = 1;
    objectInfo_.flags = 0;
    EXPECT_EQ(PlayerFindPushingHitTask(&entity_), nullptr);
    objectInfo_.flags = kColliSide;
    entity_.flags = kEntityHurt;
    EXPECT_EQ(PlayerFindPushingHitTask(&entity_), nullptr);
}

} // namespace
