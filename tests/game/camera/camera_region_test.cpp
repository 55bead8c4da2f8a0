// Camera regions, camera collision, camera lines and the boss cameras: the
// demo stage's sphere, box and gate regions entered and left, damaged region
// records, a camera behind a wall, collision regions, the SPACE camera on
// three-point, two-point, cyclic and damaged chains, and the boss pushes.
#include "tests/game/camera_fixture.h"

#include <bit>
#include <cmath>

using cameratest::CameraFixture;
using cameratest::ExpectNear;
using cameratest::RunTop;

namespace {

constexpr float kEps = 0.05f;

// Builds one camera line point for the small hand-written tables below. Links and next must fit in
// 16 bits: 32767, the largest given here, just does. The links are copied without a bounds check,
// so a list may be no longer than the record's own array. The longest used here has four.
demodata::CameraLine Point(qzVector path, float width, qzVector camera, std::initializer_list<int> links, int next,
                           unsigned char pull = 0) {
    demodata::CameraLinePointFields s{};
    s.path[0] = path.x, s.path[1] = path.y, s.path[2] = path.z;
    s.width = width;
    s.camera[0] = camera.x, s.camera[1] = camera.y, s.camera[2] = camera.z;
    int i = 0;
    // Every link starts as -1, because a slot left at 0 by a short list would name point 0 as a
    // neighbour.
    for (std::int16_t& l : s.links) l = -1;
    for (const int l : links) s.links[i++] = static_cast<std::int16_t>(l);
    s.next = static_cast<std::int16_t>(next);
    s.active = 1;
    s.pull = pull;
    return demodata::CameraLinePointRecord(s);
}

} // namespace

class CameraRegionTest : public CameraFixture {};

// --- Regions ---

TEST_F(CameraRegionTest, ShapeTests) {
    LoadDemoRegions();
    const CameraRegionRecord* sphere = Region(0);
    const CameraRegionRecord* box = Region(1);
    const CameraRegionRecord* gate = Region(2);
    // The rows below pair points with these three regions by shape, so the test stops here if the
    // demo stage's order changes.
    ASSERT_EQ(sphere->shape, 1);
    ASSERT_EQ(box->shape, 3);
    ASSERT_EQ(gate->shape, 2);
    // The sphere and box rows leave before at the origin; the gate rows need it, since a gate is
    // judged by the step from before to now. For the second box row, 72 along x gives 72 x 0.7071
    // = 50.9 on both turned axes, which is outside.
    struct Row {
        const CameraRegionRecord* r;
        qzVector before, now;
        int inside;
    } rows[] = {
        {sphere, {}, {249.9f, 0.0f, 0.0f}, 1},
        {sphere, {}, {250.0f, 0.0f, 0.0f}, 0}, // the squared radius itself is outside
        // The box is turned 45 degrees about Y: 65 along x lies 46 inside on both of its axes.
        {box, {}, {-135.0f, 0.0f, 0.0f}, 1},
        {box, {}, {-128.0f, 0.0f, 0.0f}, 0},
        {box, {}, {-200.0f, 40.0f, 0.0f}, 1},
        {box, {}, {-200.0f, 40.5f, 0.0f}, 0},
        // The gate: crossing its plane inside its rectangle, either way.
        {gate, {0.0f, 0.0f, -190.0f}, {0.0f, 0.0f, -210.0f}, 1},
        {gate, {90.0f, 0.0f, -210.0f}, {90.0f, 0.0f, -195.0f}, 1},
        {gate, {0.0f, 0.0f, -190.0f}, {0.0f, 0.0f, -195.0f}, 0}, // no crossing
        {gate, {105.0f, 0.0f, -195.0f}, {105.0f, 0.0f, -205.0f}, 0},
        {gate, {0.0f, 49.0f, -195.0f}, {0.0f, 49.0f, -205.0f}, 1},
        {gate, {0.0f, 51.0f, -195.0f}, {0.0f, 51.0f, -205.0f}, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CameraRegionInside(row.r, &row.now, &row.before), row.inside)
            << row.r->shape << " " << row.now.x << " " << row.now.y << " " << row.now.z;
}

TEST_F(CameraRegionTest, EnteringAndLeavingTheDemoStagesRegions) {
    LoadDemoRegions();
    CameraCreate(1);
    // The sphere: FIX on level 3 with RELATIVE1, released on leaving.
    Place({200.0f, 0.0f, 0.0f}, {200.0f, 0.0f, 0.0f});
    // The second position given to Place serves as the one before. Here both are equal, so the
    // sphere is entered by standing in it and not by a movement.
    Frame();
    // The region's own level is used directly: the top goes from 0 to 3 without levels 1 and 2
    // being filled first.
    EXPECT_EQ(CameraGetTopLevel(0), 3);
    EXPECT_EQ(CameraGetLevelMode(0, 3), kCamFix);
    EXPECT_EQ(CameraWorks[0].adjusts[3].mode, kAdjRelative1);
    EXPECT_EQ(CameraWorks[0].levels[3].region, Region(0));
    ExpectNear(CameraWorks[0].view.position, 200.0f, 80.0f, 150.0f);
    // Still inside: the level is not set again.
    Frame();
    // Two frames have been counted on the same level. A restart of the level in the second frame
    // would have kept the counter from getting this far.
    EXPECT_EQ(CameraWorks[0].levels[3].counter, 2);
    Place({300.0f, 0.0f, 0.0f}, {200.0f, 0.0f, 0.0f});
    // At x = 300 the player is past 250, where ShapeTests finds the sphere's edge, so level 3 is
    // given up and the tracking camera on level 0 is on top again.
    Frame();
    EXPECT_EQ(CameraGetTopLevel(0), 0);

    // The box: POINT on level 4.
    Place({-200.0f, 0.0f, 0.0f}, {-200.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_EQ(CameraGetTopLevel(0), 4);
    EXPECT_EQ(CameraGetLevelMode(0, 4), kCamPoint);
    Place({-300.0f, 0.0f, 0.0f}, {-200.0f, 0.0f, 0.0f});
    // 100 along x from the box's centre is 70.7 on both of its turned axes, well outside.
    Frame();
    EXPECT_EQ(CameraGetTopLevel(0), 0);

    // The gate: SPACE on level 2, kept after the player has moved on.
    Place({0.0f, 0.0f, -190.0f}, {0.0f, 0.0f, -180.0f});
    // The step from z = -180 to -190 stops short of the gate's plane at -200, so nothing is set
    // yet.
    Frame();
    EXPECT_EQ(CameraGetTopLevel(0), 0);
    Place({0.0f, 0.0f, -210.0f}, {0.0f, 0.0f, -190.0f});
    // From -190 to -210 the step crosses the plane at -200 inside the rectangle, which sets the
    // level in this one frame.
    Frame();
    EXPECT_EQ(CameraGetTopLevel(0), 2);
    EXPECT_EQ(CameraGetLevelMode(0, 2), kCamSpace);
    Place({0.0f, 0.0f, -500.0f}, {0.0f, 0.0f, -490.0f});
    // This step neither crosses the gate nor ends inside another region. The level stays because a
    // gate has no inside to leave, unlike the sphere and the box above.
    Frame();
    EXPECT_EQ(CameraGetTopLevel(0), 2);
}

TEST_F(CameraRegionTest, RecordsNamingNoLevelOrModeArePassedOver) {
    CameraCreate(1);
    CameraRegionRecord* r = CameraRegionListBegin(0);
    for (int i = 0; i < 3; ++i) {
        r[i] = {};
        r[i].shape = kRegionSphere;
        // A sphere record holds its radius in the first size and the squared radius in the third:
        // 10 and 100 here. The two must agree.
        r[i].size = {10.0f, 0.0f, 100.0f};
        r[i].mode = kCamFix;
        r[i].adjust = kAdjNone;
    }
    // The levels run from 0 to 15, so 16 is one too high and -3 is below the first. The third
    // record names a usable level, which leaves its mode as the only reason to refuse it.
    r[0].level = 16;
    r[1].level = -3;
    r[2].level = 1;
    r[2].mode = 99;
    // The player stands at the centre of all three spheres, so their shape cannot be what keeps
    // them from being set.
    Place({}, {});
    Frame();
    EXPECT_EQ(CameraGetTopLevel(0), 0);
    EXPECT_EQ(CameraGetLevelMode(0, 0), kCamCormorant);
}

// --- Camera collision ---

TEST_F(CameraRegionTest, ACameraBehindAWallIsPulledInFrontOfIt) {
    Table({{Object({landtest::WallX(50.0f, -100.0f, 100.0f, -100.0f, 100.0f)}), 1u}});
    Refresh({});
    CameraCreate(1);
    // The collision works on the move from the view's last position to the newly wanted one. Here
    // that is x from 0 to 100, which meets the wall at 50 and ends at 47, 3 units in front of it.
    CameraWorks[0].view.position = {0.0f, 10.0f, 0.0f};
    CameraWorking.target = {0.0f, 10.0f, -50.0f};
    CameraWorking.position = {100.0f, 10.0f, 0.0f};
    CameraCollisionStep(0);
    ExpectNear(CameraWorking.position, 47.0f, 10.0f, 0.0f);
    // Form 0 makes the view conversion derive direction, distance and angles from position and
    // target, so they follow the corrected position.
    EXPECT_EQ(CameraWorking.form, 0);

    // The line from the player's head to a camera position behind the wall is blocked.
    const qzVector behind = {100.0f, 10.0f, 0.0f}, before = {30.0f, 10.0f, 0.0f};
    EXPECT_EQ(CameraLineBlocked(&behind, 0), 1);
    EXPECT_EQ(CameraLineBlocked(&before, 0), 0);

    // A move longer than 300 is not collided.
    CameraWorking.position = {310.0f, 10.0f, 0.0f};
    // The view still stands at x = 0, so this move of 310 does cross the wall at 50, and yet the
    // wanted position is left as it was.
    CameraCollisionStep(0);
    ExpectNear(CameraWorking.position, 310.0f, 10.0f, 0.0f);
}

TEST_F(CameraRegionTest, CollisionRegionsPushTheCameraOut) {
    CameraCreate(1);
    // The shape is handed over as ten 32-bit words that mix integers and floats. The float's bit
    // pattern has to be kept; an ordinary conversion would store the integer 50 for 50.0f.
    const auto bits = [](float f) { return std::bit_cast<std::int32_t>(f); };
    // The last three words are the sizes, for a sphere the radius 50 and its square 2500.
    const std::int32_t pillar[10] = {kRegionSphere, bits(0.0f), bits(0.0f), bits(0.0f), 0, 0, 0,
                                     bits(50.0f), bits(0.0f), bits(2500.0f)};
    CameraRegionRecord* added = CameraCollisionAdd(pillar);
    // The list is empty after creation, so the first free slot is its very first one.
    ASSERT_EQ(added, CameraRegionListBegin(0));
    EXPECT_EQ(added->mode, kCamCollision);
    EXPECT_EQ(added->level, 1);
    struct Row {
        qzVector at, out;
    } rows[] = {
        {{10.0f, 0.0f, 0.0f}, {50.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, -49.0f}, {0.0f, 0.0f, -50.0f}},
        {{0.0f, 50.0f, 0.0f}, {0.0f, 50.0f, 0.0f}}, // on the surface: outside
    };
    for (const Row& row : rows) {
        // View and wanted position are the same, so there is no path to collide with a wall and
        // only the region can move the camera. At 10 along x it is pushed straight away from the
        // centre to 50.
        CameraWorks[0].view.position = row.at;
        CameraWorking.position = row.at;
        CameraCollisionStep(0);
        ExpectNear(CameraWorking.position, row.out.x, row.out.y, row.out.z);
    }

    // A box leaves through its face of least penetration.
    added->mode = kCamNone;
    const std::int32_t crate[10] = {kRegionBox, bits(0.0f), bits(0.0f), bits(0.0f), 0, 0, 0,
                                    bits(10.0f), bits(10.0f), bits(10.0f)};
    ASSERT_NE(CameraCollisionAdd(crate), nullptr);
    // In the first row the camera is 8 short of the x face at 10 but only 2 short of the z face,
    // so z becomes 10 and the other two coordinates stay.
    const Row boxRows[] = {
        {{2.0f, 0.0f, 8.0f}, {2.0f, 0.0f, 10.0f}},
        {{9.0f, 5.0f, 0.0f}, {10.0f, 5.0f, 0.0f}},
        {{5.0f, -8.0f, 0.0f}, {5.0f, -10.0f, 0.0f}},
    };
    for (const Row& row : boxRows) {
        CameraWorks[0].view.position = row.at;
        CameraWorking.position = row.at;
        CameraCollisionStep(0);
        ExpectNear(CameraWorking.position, row.out.x, row.out.y, row.out.z);
    }
}

TEST_F(CameraRegionTest, AddedRegionsFillFreeSlotsAndAreClearedAlone) {
    CameraRegionRecord* begin = CameraRegionListBegin(0);
    CameraRegionRecord* end = CameraRegionListEnd(0);
    ASSERT_EQ(end - begin, 431);
    // With every slot in use there is no room for an addition, which must then return null and
    // overwrite nothing.
    for (CameraRegionRecord* r = begin; r < end; ++r) r->mode = kCamFix;
    const std::int32_t shape[10] = {kRegionSphere};
    EXPECT_EQ(CameraCollisionAdd(shape), nullptr);
    begin[5].mode = kCamNone;
    begin[6] = {};
    begin[6].mode = kCamCollision; // a collision region of the file
    // Added regions are on level 1, as the test before this one checks. Level 2 sets this one
    // apart, so the clearing must leave it.
    begin[6].level = 2;
    // Slot 5 is the only one with mode none. Slot 6 holds a region, although its other fields are
    // nearly all zero.
    EXPECT_EQ(CameraCollisionAdd(shape), &begin[5]);
    CameraRegionsClearAdded();
    EXPECT_EQ(begin[5].mode, kCamNone);
    EXPECT_EQ(begin[6].mode, kCamCollision);
    EXPECT_EQ(begin[7].mode, kCamFix);
}

// --- Camera lines ---

TEST_F(CameraRegionTest, SegmentTestWidths) {
    CameraLinePoint points[2] = {};
    points[0].pathPoint = {0.0f, 0.0f, 0.0f};
    points[1].pathPoint = {100.0f, 0.0f, 0.0f};
    // The result is the distance from the segment, or -1 when the point is too far off or its foot
    // lies beyond an end. With both ends wide enough, the allowed distance runs evenly from one
    // width to the other: 60 + 0.5 x 40 = 80 at the middle.
    struct Row {
        float widthA, widthB;
        qzVector p;
        float result;
    } rows[] = {
        {60.0f, 100.0f, {50.0f, 70.0f, 0.0f}, 70.0f}, // allowed 80 at the middle
        {60.0f, 100.0f, {50.0f, 80.0f, 0.0f}, 80.0f},
        {60.0f, 100.0f, {50.0f, 81.0f, 0.0f}, -1.0f},
        {60.0f, 100.0f, {25.0f, 70.0f, 0.0f}, 70.0f}, // allowed 70 a quarter from the narrow end
        {60.0f, 100.0f, {25.0f, 70.5f, 0.0f}, -1.0f},
        {40.0f, 100.0f, {50.0f, 50.0f, 0.0f}, 50.0f}, // a narrow end: 50 everywhere
        {40.0f, 100.0f, {50.0f, 51.0f, 0.0f}, -1.0f},
        {60.0f, 100.0f, {100.0f, 0.0f, 0.0f}, 0.0f},  // the foot at the end is on the segment
        {60.0f, 100.0f, {100.5f, 0.0f, 0.0f}, -1.0f},
        {60.0f, 100.0f, {50.0f, 0.1f, 0.0f}, 0.0f},   // closer than sqrt(0.025) counts as 0
    };
    for (const Row& row : rows) {
        points[0].width = row.widthA;
        points[1].width = row.widthB;
        qzVector foot{};
        EXPECT_NEAR(CameraLineSegmentTest(points, 0, 1, row.p, &foot), row.result, 0.01f)
            << row.widthA << " " << row.p.x << " " << row.p.y;
    }
    // Without a length there is no direction to project onto, so even a point exactly on both ends
    // gets -1 and not the distance 0.
    points[1].pathPoint = points[0].pathPoint; // no length
    qzVector foot{};
    EXPECT_EQ(CameraLineSegmentTest(points, 0, 1, {0.0f, 0.0f, 0.0f}, &foot), -1.0f);
}

TEST_F(CameraRegionTest, ChainListsOfThreeTwoCyclicAndDamagedChains) {
    int place = -1;
    CameraLinePoint* points = LoadLines(demodata::DemoStageCameraLines());
    // Three points give five keys, because the first and the last are entered twice for the curve:
    // C0, C0, C1, C2, C2. That puts point 0 at place 1 and point 1 at place 2.
    EXPECT_EQ(CameraLineChainList(points, 0, &place), 5);
    EXPECT_EQ(place, 1);
    EXPECT_EQ(CameraLineChainList(points, 1, &place), 5);
    EXPECT_EQ(place, 2);
    EXPECT_EQ(CameraLineChainList(points, 2, &place), 0); // the last point has no next
    // The predecessor is the point whose next names this one, or -1 if there is none.
    EXPECT_EQ(CameraLinePredecessor(points, 2), 1);
    EXPECT_EQ(CameraLinePredecessor(points, 0), -1);

    points = LoadLines({Point({0, 0, 0}, 60, {}, {1}, 1), Point({0, 0, -100}, 60, {}, {0}, -1), {}});
    EXPECT_EQ(CameraLineChainList(points, 0, &place), 0); // two points: no curve

    points = LoadLines({Point({0, 0, 0}, 60, {}, {1, 2}, 1), Point({0, 0, -100}, 60, {}, {0, 2}, 2),
                        Point({0, 0, -200}, 60, {}, {1, 0}, 0), {}});
    EXPECT_EQ(CameraLineChainList(points, 0, &place), 0); // a cycle ends the walk
    EXPECT_EQ(CameraLineChainList(points, 2, &place), 0);

    // Links and nexts outside the table, above and below, must end the walk and the search instead
    // of being used as indices.
    points = LoadLines({Point({0, 0, 0}, 60, {}, {500, -7, 341}, 1000), Point({0, 0, -100}, 60, {}, {340}, -2), {}});
    EXPECT_EQ(CameraLineChainList(points, 0, &place), 0);
    EXPECT_EQ(CameraLinePredecessor(points, 0), -1);
    qzVector foot{};
    EXPECT_EQ(CameraLineSegmentTest(points, 500, 0, {}, &foot), -1.0f);
    EXPECT_EQ(CameraLineSegmentTest(points, 0, -1, {}, &foot), -1.0f);
    EXPECT_EQ(CameraLineChainList(points, 341, &place), 0);
}

class CameraSpaceTest : public CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        CameraCreate(1);
        region_ = {};
        // The SPACE camera eases by 0.3 from the current view. With position and target at the
        // origin, the expected values are simply 0.3 times the wanted point.
        CameraWorks[0].view.position = {};
        CameraWorks[0].view.target = {};
    }
    // The level keeps a pointer to region_, which is a member so that it lasts as long as the
    // test, and whose fields a test may fill in before calling this.
    void Start() { CameraSetMode(0, 2, kCamSpace)->region = &region_; }
    CameraRegionRecord region_{};
};

// Uniform cubic B-spline weights at t, keys k - 1 to k + 2.
void Weights(float t, float w[4]) {
    // The four weights add up to 1 for every t. At 0.25 they are about 0.0703, 0.6120, 0.3151 and
    // 0.0026.
    w[0] = (1 - t) * (1 - t) * (1 - t) / 6;
    w[1] = t * t * t / 2 - t * t + 2.0f / 3;
    w[2] = -t * t * t / 2 + t * t / 2 + t / 2 + 1.0f / 6;
    w[3] = t * t * t / 6;
}

TEST_F(CameraSpaceTest, ThreePointChainIsRiddenOnTheCurve) {
    LoadLines(demodata::DemoStageCameraLines());
    Start();
    reference_.pos = {10.0f, 0.0f, -225.0f};
    RunTop();
    // Key 1.25 on the list (C0, C0, C1, C2, C2): camera points z -200, -300, -400.
    float w[4];
    Weights(0.25f, w);
    // Worked out, z is about -232.0, and the eased position has 0.3 of it, about -69.6.
    const float z = -200 * (w[0] + w[1]) - 300 * w[2] - 400 * w[3];
    // The target is the same curve one key further on, at 2.25, so its four keys are C0, C1, C2,
    // C2.
    const float zTarget = -200 * w[0] - 300 * w[1] - 400 * (w[2] + w[3]);
    ExpectNear(CameraWorking.position, 0.3f * 60, 0.3f * 40, 0.3f * z);
    ExpectNear(CameraWorking.target, 0.3f * 60, 0.3f * 40, 0.3f * zTarget);
    EXPECT_EQ(CameraWorking.autoFlag, 1);
    EXPECT_EQ(CameraWorking.collision, 1);
    EXPECT_EQ(CameraWorks[0].adjusts[2].mode, kAdjRelative3);

    // On the last segment the target is the player's head.
    reference_.pos = {10.0f, 0.0f, -375.0f};
    // One key ahead of 2.75 would be 3.75, which needs an entry after the fifth, so the curve
    // cannot supply a target here.
    RunTop();
    Weights(0.75f, w); // key 2.75
    const float zLast = -200 * w[0] - 300 * w[1] - 400 * (w[2] + w[3]);
    ExpectNear(CameraWorking.position, 0.3f * 60, 0.3f * 40, 0.3f * zLast);
    ExpectNear(CameraWorking.target, 3.0f, 3.0f, 0.3f * -375.0f);
}

TEST_F(CameraSpaceTest, TwoPointChainIsPlacedBetweenItsCameraPoints) {
    LoadLines({Point({0, 0, -200}, 60, {60, 40, -200}, {1}, 1), Point({0, 0, -300}, 60, {60, 40, -300}, {0}, -1), {}});
    Start();
    reference_.pos = {10.0f, 0.0f, -240.0f};
    // With no curve for two points, the camera goes straight between them: z = -240 is 0.4 of the
    // way, giving (60, 40, -240), and 0.3 of that is (18, 12, -72).
    RunTop();
    ExpectNear(CameraWorking.position, 18.0f, 12.0f, -72.0f);
    ExpectNear(CameraWorking.target, 3.0f, 3.0f, -72.0f);
}

TEST_F(CameraSpaceTest, APlayerNearAJunctionSnapsToItAndFarOffFallsBack) {
    // Point 0 with two links along x and z; the player off both segments.
    LoadLines({Point({0, 0, 0}, 0, {0, 50, 0}, {1, 2}, -1), Point({100, 0, 0}, 0, {100, 50, 0}, {0}, -1),
               Point({0, 0, 100}, 0, {0, 50, 100}, {0}, -1), {}});
    // Scaling both coordinates by this puts the player exactly 60, and later 40, from point 0.
    // Being on the negative side of x and z, the foot falls before the start of both segments.
    const float d = 1.0f / std::sqrt(2.0f);
    Start();
    CameraWorks[0].view.position = {100.0f, 0.0f, 100.0f};
    reference_.pos = {-60.0f * d, 0.0f, -60.0f * d};
    RunTop();
    EXPECT_EQ(CameraWorking.autoFlag, 0); // the tracking camera ran
    reference_.pos = {-40.0f * d, 0.0f, -40.0f * d};
    RunTop();
    EXPECT_EQ(CameraWorking.autoFlag, 1);
    EXPECT_NEAR(region_.cameraPosition.y, 0.3f * 50.0f, kEps); // eased toward point 0's camera point
}

TEST_F(CameraSpaceTest, WithoutPointsTheCameraLooksAtThePlayerFromAtLeast30) {
    region_.word88 = 1; // look at the player instead of tracking
    Start();
    CameraWorks[0].view.position = {5.0f, 7.0f, 0.0f};
    reference_.pos = {};
    // The camera is only 5 from the player horizontally, so it is moved out along the same
    // direction to 30, keeping its height of 7.
    RunTop();
    ExpectNear(CameraWorking.position, 30.0f, 7.0f, 0.0f);
    ExpectNear(CameraWorking.target, 0.0f, 10.0f, 0.0f);
    EXPECT_EQ(CameraWorking.autoFlag, 0);
    // Damaged links and nexts are read safely.
    LoadLines({Point({0, 0, 0}, 60, {}, {500, -7, 341, 2}, 1000), Point({0, 0, -100}, 60, {}, {-300}, 32767), {}});
    RunTop();
    RunTop();
    EXPECT_TRUE(std::isfinite(CameraWorking.position.x));
}

// --- Boss and two-player cameras ---

TEST_F(CameraRegionTest, BossIntroductionClosesInTurnsHoldsAndLeaves) {
    CameraSkipInitOnce = 0;
    CameraCreate(1);
    static const qzVector point = {0.0f, 5.0f, 0.0f};
    const CameraBossInitRecord record = {1.0f, 0, &point, 100.0f, 40.0f, 0x4000};
    ASSERT_EQ(CameraPushBossInit(&record, 0), 1);
    EXPECT_EQ(CameraGetTopLevel(0), 1); // the start swing went first
    // The camera closes from 100 to 40 in 60 frames, so it is at 70 at frame 30. At frame 150 half
    // of the quarter turn 0x4000 is done, and at 300 all of it. Frame 360 is the last one on the
    // level.
    for (int frame = 1; frame <= 360; ++frame) {
        RunTop();
        ASSERT_EQ(CameraGetTopLevel(0), 1) << frame;
        if (frame == 30) ExpectNear(CameraWorking.position, 70.0f, 5.0f, 0.0f);
        if (frame == 60) ExpectNear(CameraWorking.position, 40.0f, 5.0f, 0.0f);
        if (frame == 150) ExpectNear(CameraWorking.position, 40.0f * std::sqrt(0.5f), 5.0f, -40.0f * std::sqrt(0.5f));
        if (frame == 300) ExpectNear(CameraWorking.position, 0.0f, 5.0f, -40.0f);
    }
    RunTop();
    EXPECT_EQ(CameraGetTopLevel(0), 0);
}

TEST_F(CameraRegionTest, TheBossTableForgetsAReleasedLevel) {
    CameraCreate(1);
    static const qzVector boss = {100.0f, 0.0f, 0.0f};
    CameraBossRecord record{};
    record.boss = &boss;
    record.distance = 50.0f;
    ASSERT_EQ(CameraPushBossPoint(0, &record), 1);
    ASSERT_NE(CameraBossRecordTable[0], nullptr);
    // The countdown is started by the push and not taken from the caller's record.
    EXPECT_EQ(CameraBossRecordTable[0]->record.nearCounter, 30);
    CameraSetBossParams(0, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(CameraBossRecordTable[0]->record.distanceGoal, 2.0f);
    // Releasing the level must also empty the table entry, or later parameter changes would be
    // written into a level that no longer belongs to the boss.
    CameraReleaseTop(0);
    EXPECT_EQ(CameraBossRecordTable[0], nullptr);
    CameraSetBossParams(0, 1.0f, 2.0f, 3.0f); // nothing to write through
    EXPECT_EQ(CameraGetLevelMode(0, 1), kCamNone);

    // A level taken over by another mode is not the boss's either.
    ASSERT_EQ(CameraPushBossPoint(0, &record), 1);
    CameraSetMode(0, 1, kCamFix);
    EXPECT_EQ(CameraBossRecordTable[0], nullptr);

    // Filling the stack up to level 15 leaves no level to push to, and the boss push then reports
    // 0.
    for (int i = CameraGetTopLevel(0); i < 15; ++i) CameraPushMode(0, kCamFix2);
    EXPECT_EQ(CameraPushBossPoint(0, &record), 0);
    EXPECT_EQ(CameraPushSS(nullptr), 0);
}

TEST_F(CameraRegionTest, BossPointWithTheNearFlagAimsAtThePlayerRaisedByTheLift) {
    CameraCreate(1);
    static const qzVector boss = {100.0f, 0.0f, 0.0f};
    CameraBossRecord record{};
    record.boss = &boss;
    record.distance = 50.0f;
    record.height = 30.0f;
    record.weight = 0.5f;
    record.lift = 20.0f;
    ASSERT_EQ(CameraPushBossPoint(0, &record), 1);
    CameraBossRecordTable[0]->record.nearFlag = 1;
    reference_.pos = {};
    // The near countdown starts at 30, so 31 frames bring it to 0 and leave the near placement
    // fully in force.
    for (int frame = 0; frame < 31; ++frame) {
        // Putting the view's target back to the expected point each frame keeps the easing from
        // adding a remainder of its own.
        CameraWorks[0].view.target = {0.0f, 20.0f, 0.0f};
        RunTop();
    }
    EXPECT_EQ(CameraBossRecordTable[0]->record.nearCounter, 0);
    ExpectNear(CameraWorking.target, 0.0f, 20.0f, 0.0f);
    ExpectNear(CameraWorking.position, -50.0f, 0.0f, 0.0f); // no height while near
}

TEST_F(CameraRegionTest, BetweenTwoPointsEasesToTheBlendPoint) {
    CameraCreate(1);
    static const qzVector a = {0.0f, 0.0f, 0.0f}, b = {100.0f, 0.0f, 0.0f};
    const CameraSsRecord record = {kAdjNone, &a, &b, 0.5f};
    ASSERT_EQ(CameraPushSS(&record), 1);
    CameraWorks[0].view.position = {50.0f, 0.0f, 100.0f};
    CameraWorks[0].view.target = {50.0f, 0.0f, 0.0f};
    RunTop();
    // The wanted offset points along (0, 0.5, 1) and is 100 long: (0, 44.7, 89.4). A fifth of the
    // way there from (50, 0, 100) is about (50, 8.9, 97.9).
    const float k = 1.0f / std::sqrt(1.25f);
    ExpectNear(CameraWorking.target, 50.0f, 0.0f, 0.0f);
    ExpectNear(CameraWorking.position, 50.0f, 0.2f * 100.0f * 0.5f * k, 100.0f + 0.2f * (100.0f * k - 100.0f));
}

TEST_F(CameraRegionTest, SidePlacementOfTwoPlayersEasesOutSlowlyFor31Frames) {
    CameraCreate(1);
    CameraRegionRecord r{};
    r.cameraPosition = {0.0f, 0.0f, 100.0f};
    r.point = {0.0f, 0.0f, 0.0f}; // reference direction +z
    EntityData second{};
    PlayerEntities[1] = &second;
    CameraSetMode(0, 1, kCamPstone)->region = &r;
    // Closer than 200: the side placement, past the first 11 frames.
    reference_.pos = {-75.0f, 0.0f, 0.0f};
    second.pos = {75.0f, 0.0f, 0.0f};
    // The players are 150 apart here. These frames matter for what follows, since the slow easing
    // out only comes after a side placement that has been running.
    for (int frame = 0; frame < 12; ++frame) RunTop();
    // 200 apart, facing the reference: above and in front, X = (0, 130, 200),
    // eased from a view at the origin by the frame's factor.
    reference_.pos = {-100.0f, 0.0f, 0.0f};
    second.pos = {100.0f, 0.0f, 0.0f};
    for (int frame = 0; frame < 31; ++frame) {
        // With the view put back to the origin, each frame shows its own factor: 0.05 gives (0,
        // 6.5, 10). Otherwise the steps would add up.
        CameraWorks[0].view.position = {};
        RunTop();
        ExpectNear(CameraWorking.position, 0.0f, 130.0f * 0.05f, 200.0f * 0.05f);
    }
    CameraWorks[0].view.position = {};
    // The 32nd frame is back at the normal factor 0.2, which gives (0, 26, 40).
    RunTop();
    ExpectNear(CameraWorking.position, 0.0f, 130.0f * 0.2f, 200.0f * 0.2f);
    ExpectNear(CameraWorking.target, 0.0f, 10.0f, 0.0f);
}
