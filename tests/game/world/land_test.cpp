// The land: the polygon cache and its reuse, the point, sphere and ray
// probes over floors, ramps, walls and water, moving land and its gathers,
// gravity, loose objects, the land manager and the value maps.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "graphics/view/qz_view.h"
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/player/pl_action.h"
#include "src/player/pl_collision.h"
#include "tests/game/land_fixture.h"
#include "tools/demodata/prs_writer.h"
#include "tools/demodata/stage_data_writer.h"
#include "tools/testing/temp_dir.h"

namespace {

using landtest::Floor;
using landtest::Quad;
using landtest::WallX;

class LandTest : public landtest::LandFixture {
protected:
    static std::set<std::tuple<float, float, float>> Vertices(const LandPolygon* p) {
        std::set<std::tuple<float, float, float>> s;
        for (const qzVector& v : p->p) s.insert({v.x, v.y, v.z});
        return s;
    }
    static int PolygonCount(const qzObject* object) {
        for (LandPolygonCacheEntry* e = LandCacheUsed; e; e = e->next) {
            if (e->object != object) continue;
            int n = 0;
            for (LandPolygon* p = e->first; p; p = p->next) ++n;
            return n;
        }
        return -1;
    }
    // A floor at 0, a ramp rising 0.5 a unit along +x from x 100, a wall at
    // x 150 facing -x beyond the ramp's side, and water at 5 over a corner.
    void DemoLikeLand() {
        floor_ = Object({Floor(0, -100, 100, -100, 100)});
        Quad ramp = Floor(0, 100, 200, -50, 50);
        ramp.p[2].y = ramp.p[3].y = 50.0f;
        ramp_ = Object({ramp});
        wall_ = Object({WallX(150, 0, 100, 60, 100)});
        water_ = Object({Floor(5, -100, -60, -100, -60)});
        Table({{floor_, 0x1}, {ramp_, 0x1}, {wall_, 0x1}, {water_, 0x2002}});
    }
    qzObject* floor_ = nullptr;
    qzObject* ramp_ = nullptr;
    qzObject* wall_ = nullptr;
    qzObject* water_ = nullptr;
};

TEST_F(LandTest, AQuadBecomesTwoTrianglesInTheCacheWinding) {
    qzObject* o = Object({Floor(0, 0, 10, 0, 10)});
    Table({{o, 0x1}});
    Refresh();
    ASSERT_EQ(PolygonCount(o), 2);
    const LandPolygon* a = LandCacheUsed->first;
    const LandPolygon* b = a->next;
    // u0 (0,0,0), u1 (0,0,10), u2 (10,0,0), u3 (10,0,10): (u0 u1 u2) and (u1 u3 u2).
    std::set<std::tuple<float, float, float>> t1 = {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}};
    std::set<std::tuple<float, float, float>> t2 = {{0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
    EXPECT_TRUE((Vertices(a) == t1 && Vertices(b) == t2) || (Vertices(a) == t2 && Vertices(b) == t1));
    for (const LandPolygon* p : {a, b}) {
        if (Vertices(p) != t2) continue;
        EXPECT_EQ(p->p[0].x, 0.0f);  // P0 u1, P1 u3, P2 u2
        EXPECT_EQ(p->p[1].x, 10.0f);
        EXPECT_EQ(p->p[1].z, 10.0f);
        EXPECT_EQ(p->p[2].z, 0.0f);
    }
    // The centroid takes the constant 0.3333, not a third.
    EXPECT_FLOAT_EQ(std::fmax(a->centroid.x, b->centroid.x), static_cast<float>(20.0 * 0.3333));
}

TEST_F(LandTest, StillLandIsConvertedOnceAndRebuiltLandEveryStep) {
    qzObject* still = Object({Floor(0, -10, 10, -10, 10)});
    Table({{still, 0x1}});
    Task* owner = TaskCreateWithWork(kTaskEntity, 1, nullptr, "lift");
    qzObject* lift = Object({Floor(0, -10, 10, -10, 10)}, {0, 20, 0});
    LandDynamicAdd(kLandRebuilt | 0x1, lift, owner);
    Refresh();
    const LandPolygon* stillFirst = nullptr;
    for (LandPolygonCacheEntry* e = LandCacheUsed; e; e = e->next)
        if (e->object == still) stillFirst = e->first;
    ASSERT_NE(stillFirst, nullptr);
    // Move both objects: the still one keeps its old triangles, the rebuilt one follows.
    still->pos[1] = 5.0f;
    lift->pos[1] = 30.0f;
    Refresh();
    for (LandPolygonCacheEntry* e = LandCacheUsed; e; e = e->next) {
        if (e->object == still) {
            EXPECT_EQ(e->first, stillFirst);
            EXPECT_EQ(e->first->p[0].y, 0.0f);
        }
        if (e->object == lift) {
            EXPECT_EQ(e->first->p[0].y, 30.0f);
        }
    }
    // A removed registration is no longer found, and the next update frees it.
    LandDynamicRemove(owner, lift);
    LandFloorCeilingQuery q{};
    q.point = {0, 40, 0};
    EXPECT_EQ(LandObjectFloorCeilingHit(&q, lift), 0);
    Refresh();
    EXPECT_EQ(PolygonCount(lift), -1);
}

TEST_F(LandTest, FloorAndCeilingProbe) {
    qzObject* o = Object({Floor(10, -50, 50, -50, 50)});
    Table({{o, 0x1}});
    Refresh();
    const struct {
        float y;
        int found;
        bool floor;
        float floorCoord, ceilingCoord;
    } cases[] = {
        {12.0f, 1, true, 10.0f, 12.0f - 220.0f},
        {10.0f, 1, false, 230.0f, 10.0f},  // exactly on the surface: a ceiling
        {9.0f, 1, false, 229.0f, 10.0f},
    };
    for (const auto& c : cases) {
        LandFloorCeilingQuery q{};
        q.point = {3, c.y, 4};
        EXPECT_EQ(LandObjectFloorCeilingHit(&q, o), c.found) << c.y;
        EXPECT_EQ(q.floor.found != 0, c.floor);
        EXPECT_FLOAT_EQ(q.floor.coordinate, c.floorCoord);
        EXPECT_FLOAT_EQ(q.ceiling.coordinate, c.ceilingCoord);
    }
    // Empty space: nothing, the coordinates at their presets.
    LandFloorCeilingQuery q{};
    q.point = {500, 7, 0};
    EXPECT_EQ(LandObjectFloorCeilingHit(&q, o), 0);
    EXPECT_FLOAT_EQ(q.floor.coordinate, 227.0f);
    EXPECT_FLOAT_EQ(q.ceiling.coordinate, -213.0f);
    EXPECT_EQ(LandObjectFloorCeilingHit(&q, nullptr), 0);
}

TEST_F(LandTest, GroundHeightOverFloorRampAndWater) {
    DemoLikeLand();
    Refresh();
    std::int32_t angles[3] = {9, 9, 9};
    const struct {
        qzVector p;
        float height;
        std::int32_t angleZ;
    } cases[] = {
        {{0, 20, 0}, 0.0f, 0},
        {{150, 60, 0}, 25.0f, 4836},        // atan2(-0.5, 1) x -K, truncated
        {{-80, 20, -80}, 0.0f, 0},          // the water at 5 is not ground
        {{0, 0, 0}, -1000000.0f, 0},        // a surface at the point is no floor
        {{0, -5, 0}, -1000000.0f, 0},       // nothing below
    };
    for (const auto& c : cases) {
        Refresh(c.p);
        EXPECT_FLOAT_EQ(GroundHeightAt(c.p.x, c.p.y, c.p.z, angles), c.height) << c.p.x << " " << c.p.y;
        EXPECT_EQ(angles[2], c.angleZ);
        EXPECT_EQ(angles[0], 0);
        // Callers that want no angles pass none.
        EXPECT_FLOAT_EQ(GroundHeightAt(c.p.x, c.p.y, c.p.z, nullptr), c.height) << c.p.x << " " << c.p.y;
    }
}

TEST_F(LandTest, SixWayProbesFindFloorRampAndWall) {
    DemoLikeLand();
    Refresh({140, 10, 80});
    LandSixAxisQuery q{};
    q.point = {140, 30, 80};
    EXPECT_EQ(LandProbeSixWays(&q), 1);
    EXPECT_TRUE(q.hits[kLandAxisPosX].found);
    EXPECT_FLOAT_EQ(q.hits[kLandAxisPosX].coordinate, 150.0f);
    EXPECT_FLOAT_EQ(q.hits[kLandAxisPosX].normal.x, -1.0f);
    EXPECT_FALSE(q.hits[kLandAxisNegX].found);
    EXPECT_FLOAT_EQ(q.hits[kLandAxisNegX].coordinate, -1000000.0f);
    // The ramp ends at z 50: no floor under this point.
    EXPECT_FALSE(q.hits[kLandAxisFloor].found);

    // Over the ramp: its height 25 below, and along x it reaches height 40 at x 180.
    Refresh({150, 40, 0});
    q = {};
    q.point = {150, 40, 0};
    EXPECT_EQ(LandProbeSixWays(&q), 1);
    EXPECT_FLOAT_EQ(q.hits[kLandAxisFloor].coordinate, 25.0f);
    EXPECT_NEAR(q.hits[kLandAxisFloor].normal.x, -0.4472136f, 1e-6f);
    EXPECT_NEAR(q.hits[kLandAxisFloor].normal.y, 0.8944272f, 1e-6f);
    EXPECT_TRUE(q.hits[kLandAxisPosX].found);
    EXPECT_FLOAT_EQ(q.hits[kLandAxisPosX].coordinate, 180.0f);
    EXPECT_FALSE(q.hits[kLandAxisNegX].found);
    EXPECT_FALSE(q.hits[kLandAxisCeiling].found);
}

// The water probe says "water" only when the nearest floor it kept is the
// water surface, whichever order the land lists them in.
TEST_F(LandTest, TheWaterProbeReportsWaterOnlyWhenWaterIsTheNearestFloor) {
    const struct {
        bool platform, platformFirst;
        int water;
        float floor;
    } cases[] = {
        {false, false, 1, 5.0f}, // the surface alone
        {true, false, 0, 8.0f},  // a platform above it, listed after the water
        {true, true, 0, 8.0f},   // listed before it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform * 10 + c.platformFirst);
        qzObject* water = Object({Floor(5, -100, 100, -100, 100)});
        qzObject* platform = Object({Floor(8, -20, 20, -20, 20)});
        if (!c.platform) Table({{water, 0x2002}});
        else if (c.platformFirst) Table({{platform, 0x1}, {water, 0x2002}});
        else Table({{water, 0x2002}, {platform, 0x1}});
        Refresh({0, 10, 0});
        LandSixAxisQuery q{};
        q.point = {0, 10, 0};
        EXPECT_EQ(LandProbeSixWaysWater(&q), c.water);
        EXPECT_FLOAT_EQ(q.hits[kLandAxisFloor].coordinate, c.floor);
    }
}

TEST_F(LandTest, WaterCountsOnlyForTheWaterProbe) {
    DemoLikeLand();
    Refresh({-80, 10, -80});
    LandSixAxisQuery q{};
    q.point = {-80, 10, -80};
    EXPECT_EQ(LandProbeSixWaysWater(&q), 1);
    EXPECT_FLOAT_EQ(q.hits[kLandAxisFloor].coordinate, 5.0f);
    q = {};
    q.point = {-80, 10, -80};
    EXPECT_EQ(LandProbeSixWays(&q), 1);
    EXPECT_FLOAT_EQ(q.hits[kLandAxisFloor].coordinate, 0.0f);
    // The character probe sees the water surface above a point under it.
    SurfaceProbeRecord r{};
    const qzVector under = {-80, 1, -80};
    LandGatherNearPoint(under.x, under.y, under.z, 200.0f);
    CharacterSurfaceProbe(&under, &r);
    EXPECT_FLOAT_EQ(r.aboveHeight, 5.0f);
    EXPECT_EQ(r.aboveFlags, 0x2002u);
    EXPECT_FLOAT_EQ(r.floorHeight, 0.0f);
}

// The character's pair of probes: the feet, and a point radius + 2 ahead and
// height + 2 up along the stick (the facing without it), over the demo ramp
// that rises 0.5 per unit of x from x 100.
TEST_F(LandTest, TheGroundUpdateProbesUnderTheFeetAndAheadAlongTheStick) {
    DemoLikeLand();
    Refresh({120, 20, 0});
    const struct {
        std::int32_t yaw;
        float stick;          // magnitude; 0: no input
        std::int32_t stickAngle;
        float frontFloor;
    } cases[] = {
        {0, 0.0f, 0, 12.5f},           // ahead at x 125
        {0x8000, 0.0f, 0, 7.5f},       // ahead at x 115
        {0x4000, 0.0f, 0, 10.0f},      // across the ramp
        {0, 1.0f, 0x8000, 7.5f},       // the stick turns the probe behind the facing
        {0x8000, 0.5f, 0, 12.5f},
    };
    for (const auto& c : cases) {
        PlayerWork work{};
        work.physics.radius = 3.0f;
        work.physics.height = 10.0f;
        work.footProbe.floorFlags = 0x20;
        EntityData e{};
        e.pos = {120, 20, 0};
        e.rot.y = c.yaw;
        StickMagnitude[0] = c.stick;
        StickAngle[0] = c.stickAngle;
        CharacterGroundUpdate(&e, &work);
        EXPECT_FLOAT_EQ(work.footProbe.floorHeight, 10.0f) << c.yaw;
        EXPECT_EQ(work.footProbe.prevFloorFlags, 0x20u);
        EXPECT_EQ(work.footProbe.floorFlags, 0x1u);
        EXPECT_FLOAT_EQ(work.footProbe.aboveHeight, 1000000.0f);
        EXPECT_NEAR(work.frontProbe.floorHeight, c.frontFloor, 1e-4f) << c.yaw << " " << c.stick;
    }
    StickMagnitude[0] = 0.0f;
    StickAngle[0] = 0;
}

// A ledge in play: a block whose top is at 30 stands on ground at 0, its
// face at x 10. A lead hero (radius 3, height 10) in the air against the
// face, facing it, finds the ledge when the block's top lies from 3 below to
// 1 above its head (the grab window [y + 7, y + 11]): the front probe, taken
// 5 ahead and 13 up, lands on the block's top.
TEST_F(LandTest, TheFrontProbeFindsALedgeInGrabReach) {
    qzObject* ground = Object({Floor(0, -100, 100, -100, 100)});
    qzObject* block = Object({WallX(10, 0, 30, -20, 20), Floor(30, 10, 40, -20, 20)});
    Table({{ground, 0x1}, {block, 0x1}});
    const struct {
        float y;
        int found;
    } cases[] = {
        {18.9f, 0}, // the top 1.1 above the window
        {19.0f, 1}, // the window's top edge
        {21.0f, 1},
        {23.0f, 1}, // the window's foot
        {23.1f, 0}, // the top 0.1 below the window
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        PlayerWork work{};
        work.physics.radius = 3.0f;
        work.physics.height = 10.0f;
        EntityData e{};
        e.pos = {7, c.y, 0};
        Refresh(e.pos);
        CharacterGroundUpdate(&e, &work);
        EXPECT_FLOAT_EQ(work.frontProbe.floorHeight, 30.0f);
        EXPECT_FLOAT_EQ(work.footProbe.floorHeight, 0.0f);
        EXPECT_EQ(PlayerFindLedge(&e, &work), c.found);
    }
}

TEST_F(LandTest, SphereHitsFromBothSidesOfTwoSidedAndOneSidedPolygons) {
    const struct {
        std::uint32_t attribute;
        float startY, restY, normalY;
    } cases[] = {
        {0, 1.0f, 2.0f, 1.0f},
        {0, -1.0f, 2.0f, 1.0f},              // pushed out to the front
        {kLandTwoSided, -1.0f, -2.0f, -1.0f}, // stays behind, normal reversed
    };
    for (const auto& c : cases) {
        LandPolygonCacheInit();
        qzObject* o = Object({Floor(0, -50, 50, -50, 50)}, {}, c.attribute);
        Table({{o, 0x1}});
        Refresh();
        LandSphereQuery q{};
        q.radius = 2.0f;
        q.centre = {3, c.startY, 4};
        LandPolygonGather(&q);
        ASSERT_EQ(LandObjectSphereHit(o, &q, 0), 1);
        EXPECT_EQ(q.hitCount, 1);
        EXPECT_NEAR(q.restingCentre.y, c.restY, 1e-5f);
        EXPECT_NEAR(q.restingCentre.x, 3.0f, 1e-5f);
        EXPECT_NEAR(q.contactNormal.y, c.normalY, 1e-6f);
        EXPECT_NEAR(q.planePoint.y, 0.0f, 1e-5f);
        EXPECT_EQ(LandSphereHitCount, 1);
    }
}

TEST_F(LandTest, SphereSweepCatchesAPolygonCrossedInOneStep) {
    qzObject* o = Object({Floor(0, -50, 50, -50, 50)});
    Table({{o, 0x1}});
    Refresh();
    LandSphereQuery q{};
    q.radius = 1.0f;
    q.centre = {0, 10, 0};
    q.motion = {0, -20, 0};  // from 10 to -10, tested every 0.5
    LandPolygonGather(&q);
    ASSERT_EQ(LandObjectSphereHit(o, &q, 0), 1);
    EXPECT_NEAR(q.motionAlongNormal.y, -20.0f, 1e-5f);
    EXPECT_NEAR(q.restingCentre.y, 1.0f, 1e-5f);  // built from the start position
    // Out of reach of the motion: nothing.
    q.centre = {0, 30, 0};
    LandPolygonGather(&q);
    EXPECT_EQ(LandObjectSphereHit(o, &q, 0), 0);
}

// A gather that fills its list ends early; an object it did not reach must
// not keep the range of an earlier gather, which now names the polygons of
// another object.
TEST_F(LandTest, AFullGatherLeavesNoStaleRangeOnObjectsItDidNotReach) {
    // 200 triangles that all cover (0, 0) (each quad's diagonal runs through
    // it), and a small floor 300 away; built in the order far, near, so the
    // near one is scanned first.
    qzObject* near = Object(std::vector<Quad>(100, Floor(0, -10, 10, -10, 10)));
    qzObject* far = Object({Floor(0, 290, 310, -10, 10)});
    Table({{far, 0x1}, {near, 0x1}});
    Refresh({150, 0, 0});
    ASSERT_EQ(LandCacheUsed->object, near);

    LandSphereQuery atFar{};
    atFar.radius = 5.0f;
    atFar.centre = {300, 3, 0};
    ASSERT_EQ(LandPolygonGather(&atFar), 2);
    ASSERT_EQ(LandObjectSphereHit(far, &atFar, 0), 1);

    LandSphereQuery atNear{};
    atNear.radius = 30.0f;
    atNear.centre = {0, 3, 0};
    EXPECT_EQ(LandPolygonGather(&atNear), kLandGatherMax);
    for (LandPolygonCacheEntry* e = LandCacheUsed; e; e = e->next) {
        if (e->object != far) continue;
        EXPECT_EQ(e->gatherCount, 0);
        EXPECT_LT(e->gatherStart, 0);
    }
    // The far floor is out of reach; the near triangles are not its own.
    EXPECT_EQ(LandObjectSphereHit(far, &atNear, 0), 0);
    EXPECT_EQ(LandObjectSphereHit(near, &atNear, 0), 1);
    EXPECT_EQ(LandSphereHitCount, kLandSphereHitMax);
}

TEST_F(LandTest, RayFindsTheNearestSurfaceWithinRange) {
    DemoLikeLand();
    Refresh();
    LandRayQuery q{};
    q.range = 0.0f;  // becomes 400
    q.start = {0, 50, 0};
    q.direction = {0, -1, 0};
    EXPECT_EQ(LandRayHit(&q), 1);
    EXPECT_FLOAT_EQ(q.range, 400.0f);
    EXPECT_NEAR(q.distance, 50.0f, 1e-4f);
    EXPECT_NEAR(q.hitPoint.y, 0.0f, 1e-4f);
    q = {};
    q.range = 1000.0f;
    q.start = {0, 50, 0};
    q.direction = {0, 1, 0};  // looking up at the floor's back
    EXPECT_EQ(LandRayHit(&q), 0);
    EXPECT_FLOAT_EQ(q.range, 400.0f);
}

TEST_F(LandTest, HeightAlongGravityAndSegmentDistance) {
    const qzVector p = {0, 0, 0};
    EXPECT_FLOAT_EQ(LandHeightAlongGravity(&p), -100000000.0f);
    GravityAxisMode = 7;
    EXPECT_FLOAT_EQ(LandHeightAlongGravity(&p), 1.0f);
    GravityAxisMode = 3;
    const qzVector a = {0, 0, 0}, b = {10, 0, 0};
    const struct {
        qzVector q;
        float d;
        qzVector c;
    } cases[] = {{{5, 3, 0}, 3, {5, 0, 0}}, {{-4, 3, 0}, 5, {0, 0, 0}}, {{13, 4, 0}, 5, {10, 0, 0}}};
    for (const auto& c : cases) {
        qzVector closest;
        EXPECT_NEAR(SegmentPointDistance(&a, &b, &c.q, &closest), c.d, 1e-5f);
        EXPECT_NEAR(closest.x, c.c.x, 1e-5f);
    }
}

// --- Moving land and gathers ---

TEST_F(LandTest, OwnTransformFlagNeedsAnOffCentreModelAndAnAngleAbove15) {
    Task* owner = TaskCreateWithWork(kTaskEntity, 1, nullptr, "lift");
    const struct {
        qzVector centre;
        int angleY;
        bool own;
    } cases[] = {{{10, 12, 0}, 0x10, true}, {{10, 12, 0}, 0xF, false}, {{10, 11, 0}, 0x10, false}, {{15, 0, 0}, 0x10, true}};
    for (const auto& c : cases) {
        qzObject* o = Object({Floor(0, c.centre.x - 1, c.centre.x + 1, -1, 1)});
        auto* m = static_cast<qzBasicModel*>(o->model.get());
        m->centre[0] = c.centre.x, m->centre[1] = c.centre.y, m->centre[2] = c.centre.z;
        o->ang[1] = c.angleY;
        DynamicLandCount = 0;
        LandDynamicAdd(0x1, o, owner);
        EXPECT_EQ((DynamicLandTable[0].flags & kLandOwnTransform) != 0, c.own) << c.angleY;
        EXPECT_TRUE(owner->entity->flags & 0x100);
    }
    DynamicLandCount = kDynamicLandMax;
    LandDynamicAdd(0x1, Object({Floor(0, -1, 1, -1, 1)}), owner);
    EXPECT_EQ(DynamicLandCount, kDynamicLandMax);
}

TEST_F(LandTest, PerStepGatherTestsEachPlayer) {
    Task* owner = TaskCreateWithWork(kTaskEntity, 1, nullptr, "lift");
    qzObject* o = Object({Floor(0, -0.0f, 0.0f, 0, 0)}, {500, 0, 0});
    static_cast<qzBasicModel*>(o->model.get())->radius = 0.0f;
    static_cast<qzBasicModel*>(o->model.get())->centre[0] = 0.0f;
    LandDynamicAdd(0x1, o, owner);
    EntityData second{};
    second.pos = {200, 0, 0};  // 300 from the lift
    PlayerEntities[1] = &second;
    Refresh({0, 0, 0});        // player 1 is 500 away
    EXPECT_EQ(LandNearDynamicCount, 1);
    second.pos = {0, 0, 0};
    Refresh({0, 0, 0});
    EXPECT_EQ(LandNearDynamicCount, 0);
    // An owner that cleared its active flag is left out.
    second.pos = {500, 0, 0};
    owner->entity->flags &= ~0x100;
    Refresh({0, 0, 0});
    EXPECT_EQ(LandNearDynamicCount, 0);
}

TEST_F(LandTest, PointGatherOfWaterIsHorizontal) {
    qzObject* water = Object({Floor(0, -10, 10, -10, 10)});
    qzObject* ground = Object({Floor(0, -10, 10, -10, 10)});
    Table({{water, 0x2002}, {ground, 0x1}});
    Refresh();
    LandGatherNearPoint(0, 500, 0, 1.0f);  // 500 above both
    ASSERT_EQ(LandCollisionCount, 1);
    EXPECT_EQ(LandCollisionList[0].object, water);
    LandCollisionEnabled = 0;
    LandGatherNearPoint(0, 0, 0, 1.0f);
    EXPECT_EQ(LandCollisionCount, 0);
}

TEST_F(LandTest, DynamicPoolAllocAndFree) {
    qzObject* first = LandDynamicAlloc();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reinterpret_cast<LandObjectRecord*>(first), &LandObjectPool[255]);  // searched from the top
    for (int i = 1; i < kLandObjectPoolSize; ++i) ASSERT_NE(LandDynamicAlloc(), nullptr);
    EXPECT_EQ(LandDynamicAlloc(), nullptr);
    LandDynamicFree(first);
    qzObject stranger{};
    LandDynamicFree(&stranger);  // not a pool record: ignored
    EXPECT_EQ(LandDynamicAlloc(), first);
}

// --- Gravity and loose objects ---

TEST_F(LandTest, GravityByAngles) {
    const struct {
        int a, b;
        qzVector d;
        int x, z;
    } cases[] = {{0, 0, {0, -1, 0}, 0, 0}, {0x4000, 0, {0, 0, -1}, 0x4000, 0}, {0, 0x4000, {1, 0, 0}, 0, 16383}};
    for (const auto& c : cases) {
        GravitySetByAngles(c.a, c.b);
        EXPECT_NEAR(GravityDirection.x, c.d.x, 1e-6f);
        EXPECT_NEAR(GravityDirection.y, c.d.y, 1e-6f);
        EXPECT_NEAR(GravityDirection.z, c.d.z, 1e-6f);
        EXPECT_NEAR(GravityAngleX, c.x, 1);
        EXPECT_NEAR(GravityAngleZ, c.z, 1);
    }
    GravityAxisMode = 0;
    GravityReset();
    EXPECT_EQ(GravityAxisMode, 3);
    EXPECT_EQ(LandQueryMode, 3);
    EXPECT_EQ(GravityAngleX, 0);
}

TEST_F(LandTest, CarryKinds) {
    const struct {
        int kind, result;
        std::uint16_t flags;
    } cases[] = {{9, 0, 0}, {10, 1, 0x240}, {11, 1, 0x440}, {12, 1, 0x240}, {13, 1, 0x840}, {14, 1, 0x1040}, {15, 0, 0}};
    for (const auto& c : cases) {
        EntityData e{};
        EXPECT_EQ(ObjectSetCarryKind(&e, c.kind), c.result);
        EXPECT_EQ(e.flags, c.flags);
        EXPECT_EQ(e.mode, c.result ? c.kind : 0);
    }
}

TEST_F(LandTest, LooseObjectsFallAtMostSixAFrameAndRestOnTheGround) {
    Table({{Object({Floor(0, -100, 100, -100, 100)}), 0x1}});
    Task* box = TaskCreateWithWork(kTaskEntity | kTaskWork2, 2, nullptr, "box");
    auto* move = static_cast<qzVector*>(box->work2);
    box->entity->pos = {0, 150, 0};
    move[0] = {0, -5.95f, 0};
    Refresh();
    ObjectGravityMoveDamped(box);
    EXPECT_FLOAT_EQ(move[0].y, -6.0f);  // -5.95 - 0.1, held at -6
    EXPECT_FLOAT_EQ(box->entity->pos.y, 144.0f);
    for (int i = 0; i < 40 && !(box->entity->flags & 1); ++i) ObjectGravityMoveDamped(box);
    ASSERT_TRUE(box->entity->flags & 1);
    EXPECT_NEAR(box->entity->pos.y, 0.0f, 1e-3f);  // landed: the sphere of 5 rests 5 up, minus the offset of 5
    const qzVector rest = box->entity->pos;
    ObjectGravityMoveDamped(box);  // on the ground without a push: still
    EXPECT_EQ(box->entity->pos.x, rest.x);
    EXPECT_EQ(box->entity->pos.y, rest.y);
}

// --- The manager ---

TEST_F(LandTest, ManagerWithANullTableSwitchesLandOff) {
    ASSERT_EQ(LandManager(nullptr), 1);
    EXPECT_EQ(LandDrawEnabled, 0);
    EXPECT_EQ(LandCollisionEnabled, 0);
    EXPECT_NE(LandManagerTask, nullptr);
    EXPECT_EQ(LandManagerDelete(), 1);
    EXPECT_EQ(LandManagerDelete(), 0);
    EXPECT_EQ(LandDrawEnabled, 1);
}

TEST_F(LandTest, LandMotionsWrapBeforeTheirLastFrame) {
    auto* motion = Low<LandMotion>();
    motion->step = 1.0f;
    motion->frameCount = 100.0f;
    LandTable* t = Table({{Object({Floor(0, -1, 1, -1, 1)}), 0x1}});
    t->motions = motion;
    t->motionCount = 1;
    ASSERT_EQ(LandManager(t), 1);
    for (int i = 0; i < 97; ++i) LandManagerTask->exec(LandManagerTask);
    EXPECT_FLOAT_EQ(motion->frame, 97.0f);
    LandManagerTask->exec(LandManagerTask);
    EXPECT_FLOAT_EQ(motion->frame, 0.0f);  // 98 >= 100 - 1 - 1
    LandManagerTask->entity->action = 2;    // any other mode skips the frame
    LandManagerTask->exec(LandManagerTask);
    EXPECT_FLOAT_EQ(motion->frame, 0.0f);
    LandManagerDelete();
}

TEST_F(LandTest, DrawListByDrawnCountFlagsViewMaskAndZone) {
    LandTable* t = Table({{Object({Floor(0, -1, 1, -1, 1)}), 0x1}});
    auto* entries = Low<LandEntry>(4);
    const std::uint32_t masks[4] = {0, 0x400, 0x400, 0};
    const std::uint32_t flags[4] = {kLandDrawn, kLandDrawn, kLandDrawn, 0x1};
    for (int i = 0; i < 4; ++i) {
        entries[i].radius = 10.0f;
        entries[i].viewMask = masks[i];
        entries[i].flags = flags[i];
        entries[i].object = t->entries.get()[0].object;
    }
    entries[2].centre[0] = 5000.0f;  // out of range
    t->entries = entries;
    t->count = 4;
    t->drawDistance = 1000.0f;
    ASSERT_EQ(LandManager(t), 1);
    const struct {
        std::int16_t drawn;
        std::uint32_t viewMask;
        int expected;
    } cases[] = {{-1, 0xFFFFFFFF, 2}, {0, 0xFFFFFFFF, 0}, {-1, 0x1, 1}, {2, 0xFFFFFFFF, 2}};
    for (const auto& c : cases) {
        t->drawnCount = c.drawn;
        LandViewMask[0] = c.viewMask;
        LandDrawListBuild();
        EXPECT_EQ(LandDrawCount, c.expected) << c.drawn << " " << c.viewMask;
        EXPECT_EQ(LandZoneMask[0], c.viewMask);  // no value map: the zone is the view mask
    }
    LandManagerDelete();
}

// A far piece (flag 0x800000) reaches as far as the view's far clip distance
// beyond its radius; the others half the draw distance.
TEST_F(LandTest, FarPiecesReachByTheViewsFarClip) {
    LandTable* t = Table({{Object({Floor(0, -1, 1, -1, 1)}), 0x1}});
    auto* entries = Low<LandEntry>(2);
    for (int i = 0; i < 2; ++i) {
        entries[i].radius = 10.0f;
        entries[i].centre[2] = -2500.0f;  // 2000 beyond the view sphere's centre at z -500
        entries[i].object = t->entries.get()[0].object;
    }
    entries[0].flags = kLandDrawn | kLandFarRadius;
    entries[1].flags = kLandDrawn;
    t->entries = entries;
    t->count = 2;
    t->drawnCount = -1;
    t->drawDistance = 1000.0f;
    ASSERT_EQ(LandManager(t), 1);
    const qzClipState saved = qzClip;
    const struct {
        float far;
        int drawn;
    } cases[] = {{1990.0f, 1}, {1989.0f, 0}, {30000.0f, 1}, {500.0f, 0}};
    for (const auto& c : cases) {
        qzClip.far = c.far;
        LandDrawListBuild();
        EXPECT_EQ(LandDrawCount, c.drawn) << c.far;
        if (LandDrawCount) EXPECT_EQ(LandDrawList[0], &entries[0]);
    }
    qzClip = saved;
    LandManagerDelete();
}

// --- Value maps ---

class LandMapTest : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
    }
    void TearDown() override {
        LandMapFree();
        platform::fs::SetBaseDirectory(savedBase_);
        LandTest::TearDown();
    }
    void Put(const std::string& name, const demodata::Bytes& bytes) { dir_.Write("resource/gd_PC/" + name, bytes); }
    testsupport::TempDir dir_;
    std::string savedBase_;
    const LandMapColour colours_[3] = {{0xFF000000, 0x1}, {0x00FF0000, 0x2}, {0x000000FF, 0x4}};
    const float origin_[3] = {0, 0, 0};
    const float cell_[3] = {10, 0, 10};
};

TEST_F(LandMapTest, PaddedRowsAtEachDepth) {
    // Width 5 needs padding at every depth; row 1 (z -10 to -20) holds the pattern.
    const std::vector<std::uint32_t> palette = {0x000000, 0xFF0000, 0x0000FF};
    for (int bits : {1, 4, 8}) {
        std::vector<std::uint8_t> px = {0, 0, 0, 0, 0, 1, 0, 1, 0, 1};
        if (bits > 1) px[9] = 2;
        Put("zone.bmp", demodata::PaletteBmpFile(px, 5, 2, bits, bits == 1 ? std::vector<std::uint32_t>{0, 0xFF0000} : palette));
        ASSERT_EQ(LandMapLoad("zone.bmp", colours_, 3, origin_, cell_), 1) << bits;
        EXPECT_EQ(LandMapLookup(0x80, 5, -15), 0x2u) << bits;   // column 0 of row 1
        EXPECT_EQ(LandMapLookup(0x80, 15, -15), 0x1u) << bits;  // column 1
        EXPECT_EQ(LandMapLookup(0x80, 45, -15), bits == 1 ? 0x2u : 0x4u) << bits;
        EXPECT_EQ(LandMapLookup(0x80, 45, -5), 0x1u) << bits;
        EXPECT_EQ(LandMapLookup(0x80, 50, -5), 0x80u) << bits;  // column 5: outside
        EXPECT_EQ(LandMapLookup(0x80, 5, 1), 0x80u) << bits;    // rows run toward -z
        LandMapFree();
    }
    EXPECT_EQ(LandMapLookup(0x80, 5, -5), 0xFFFFFFFFu);  // no map
}

TEST_F(LandMapTest, APrsOfTheSameNameIsTriedFirst) {
    Put("zone.bmp", demodata::PaletteBmpFile({0}, 1, 1, 8, {0x000000}));
    Put("zone.prs", demodata::PrsCompress(demodata::PaletteBmpFile({0}, 1, 1, 8, {0xFF0000})));
    ASSERT_EQ(LandMapLoad("zone.bmp", colours_, 3, origin_, cell_), 1);
    EXPECT_EQ(LandMapLookup(0, 5, -5), 0x2u);
}

TEST_F(LandMapTest, BadFilesAreRefused) {
    demodata::Bytes good = demodata::PaletteBmpFile({0, 1, 1, 0}, 2, 2, 8, {0x000000, 0xFF0000});
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        int width;
    } cases[] = {
        {"24 bits", 28, 24, 2},
        {"pixels past the end", 10, 0xFFFF, 4},
        {"huge width", 18, 0x7FFFFFFF, 4},
        {"palette past the end", 46, 200, 4},
    };
    for (const Case& c : cases) {
        demodata::Bytes bad = good;
        for (int i = 0; i < c.width; ++i) bad[c.at + i] = static_cast<unsigned char>(c.value >> (8 * i));
        Put("bad.bmp", bad);
        EXPECT_EQ(LandMapLoad("bad.bmp", colours_, 3, origin_, cell_), 0) << c.what;
        EXPECT_EQ(LandMapLoaded, 0);
    }
    Put("short.bmp", demodata::Bytes(good.begin(), good.begin() + 40));
    EXPECT_EQ(LandMapLoad("short.bmp", colours_, 3, origin_, cell_), 0);
    EXPECT_EQ(LandMapLoad("missing.bmp", colours_, 3, origin_, cell_), 0);
    // A palette colour the table lacks takes value 0; a manager reset switches the map off.
    Put("good.bmp", good);
    ASSERT_EQ(LandMapLoad("good.bmp", colours_, 1, origin_, cell_), 1);
    EXPECT_EQ(LandMapLookup(0x80, 15, -5), 0u);
    ASSERT_EQ(LandManager(nullptr), 1);
    EXPECT_EQ(LandMapLookup(0x80, 15, -5), 0xFFFFFFFFu);
    LandManagerDelete();
}

} // namespace

namespace {

class LandStripTest : public LandTest {
protected:
    // A node whose one mesh set holds `meshes` strips, each a header word
    // followed by its indices, over a fan of vertices along x.
    qzObject* Strips(const std::vector<std::vector<std::int16_t>>& meshes, int vertexCount) {
        auto* vertices = Low<qzVector>(vertexCount);
        for (int i = 0; i < vertexCount; ++i) vertices[i] = {static_cast<float>(i / 2), 0.0f, static_cast<float>(i % 2)};
        std::size_t words = 0;
        for (const auto& m : meshes) words += m.size();
        auto* indices = Low<std::int16_t>(words);
        std::size_t at = 0;
        for (const auto& m : meshes)
            for (std::int16_t w : m) indices[at++] = w;
        auto* set = Low<qzMeshSet>();
        set->typeMaterial = kQzMeshStrips;
        set->meshCount = static_cast<std::uint16_t>(meshes.size());
        set->indices = indices;
        auto* model = Low<qzBasicModel>();
        model->vertices = vertices;
        model->meshSets = set;
        model->meshSetCount = 1;
        auto* node = Low<qzObject>();
        node->model = model;
        node->scl[0] = node->scl[1] = node->scl[2] = 1.0f;
        return node;
    }
};

TEST_F(LandStripTest, AFlippedStripStartsWithTheReversedWinding) {
    const auto flip = static_cast<std::int16_t>(0x8000 | 4);
    qzObject* o = Strips({{flip, 0, 1, 2, 3}}, 4);
    Table({{o, 0x1}});
    Refresh();
    ASSERT_EQ(PolygonCount(o), 2);
    for (const LandPolygon* p = LandCacheUsed->first; p; p = p->next) {
        if (p->p[0].x == 0.0f && p->p[0].z == 0.0f) {  // the first: (u0, u2, u1)
            EXPECT_EQ(p->p[1].x, 1.0f);
            EXPECT_EQ(p->p[1].z, 0.0f);
            EXPECT_EQ(p->p[2].z, 1.0f);
        } else {  // the second: (u1, u2, u3)
            EXPECT_EQ(p->p[0].z, 1.0f);
            EXPECT_EQ(p->p[1].x, 1.0f);
            EXPECT_EQ(p->p[1].z, 0.0f);
        }
    }
}

TEST_F(LandStripTest, AStripOfMoreThan1024IndicesMakesAt1024AndTheNextMeshStillReads) {
    std::vector<std::int16_t> longStrip = {1030};
    for (int i = 0; i < 1030; ++i) longStrip.push_back(static_cast<std::int16_t>(i));
    qzObject* o = Strips({longStrip, {3, 0, 1, 2}}, 1030);
    Table({{o, 0x1}});
    Refresh();
    EXPECT_EQ(PolygonCount(o), 1022 + 1);
}

} // namespace

TEST(LandDynamicSizeClassTest, ClassByReachAtEachBound) {
    struct Case {
        float r;
        std::uint32_t bits;
    } cases[] = {{200.1f, 0},           {200.0f, 0x20000000}, {100.1f, 0x20000000}, {100.0f, 0x40000000},
                 {30.1f, 0x40000000}, {30.0f, 0x60000000},  {0.0f, 0x60000000}};
    for (const Case& c : cases) EXPECT_EQ(LandDynamicSizeClass(c.r), c.bits) << c.r;
}
