// The hook's steps and background exec that stages 44 and 50 share: each
// player's gravity from the gravity sources (the sampling of spheres, capsules
// and normal-gravity zones, the fallback, the rumble and the angles) and the
// fog blend by camera pitch.
#include <gtest/gtest.h>

#include <cmath>

#include "src/core/camera_view.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_wind.h"
#include "src/player/player.h"
#include "src/stage_kit/space/ms_bg_common.h"
#include "src/stage_kit/space/ms_hook_steps.h"
#include "src/stage_kit/space/ms_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace ms_hook_steps_test {

// --- Gravity sources ---

// Sources built by hand: a task with entity data whose work is the list node.
class Stage44GravityTest : public ::testing::Test {
protected:
    // The parts point at one another and the source list links through work.link, so a Source must
    // stay at one address while it is listed.
    struct Source {
        Task task{};
        EntityData entity{};
        GravSwWork work{};
    };
    // The global list is set aside and emptied, so a sample sees only the sources the test adds.
    void SetUp() override {
        saved_ = WindSourceList;
        WindSourceList = nullptr;
    }
    // The links come out before the old head goes back, so no node of this fixture is left in the
    // global list. The loop covers the whole array, including slots the test did not use.
    void TearDown() override {
        for (Source& s : sources_) WindSourceRemove(&s.work.link);
        WindSourceList = saved_;
    }
    // A new source (at the list's front): kind, centre, radius, half length.
    void Add(int kind, qzVector centre, float radius, float half = 0.0f, std::int32_t rotZ = 0) {
        // The index only grows until a test sets count_ back to 0, so at most four sources fit
        // between two resets.
        Source& s = sources_[count_++];
        s.task.entity = &s.entity;
        s.entity.pos = centre;
        // The sampler reads its settings from the entity: the kind from rotation x, the turn of a
        // capsule's axis from rotation z, the radius from scale x and the half length from scale
        // y.
        s.entity.rot = {kind, 0, rotZ};
        s.entity.scale = {radius, half, 0.0f};
        s.work.task = &s.task;
        WindSourceAdd(&s.work.link, GravSwSample);
    }
    // Runs the two stages in a row: WindSample gathers what the listed sources claim, then
    // Stage44GravityFrom turns that into a direction. The old direction is fixed at straight down
    // and the rumble result dropped, since these tests look only at the direction.
    static qzVector GravityAt(qzVector point) {
        WindResult sample;
        WindSample(&sample, &point);
        qzVector g;
        Stage44GravityFrom(sample, {0.0f, -1.0f, 0.0f}, &g);
        return g;
    }
    // A fixed array rather than a growing one, because the list keeps pointers into its elements.
    Source sources_[4];
    int count_ = 0;
    WindSource* saved_ = nullptr;
};

void ExpectNear(const qzVector& got, const qzVector& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// The reach is the radius plus 10, compared strictly: with radius 100, a point 110 away is outside
// and one 109.9 away inside. On the centre the vector to it has no length, so scaling it to one
// would divide by zero; the NaN check guards that case and the result must be the ordinary
// downward pull.
TEST_F(Stage44GravityTest, SphereReachIsStrictAndTheCentreGivesNoDirection) {
    Add(kGravSphere, {0.0f, 0.0f, 0.0f}, 100.0f);
    ExpectNear(GravityAt({110.0f, 0.0f, 0.0f}), {0.0f, -1.0f, 0.0f}, "exactly R + 10 away: outside");
    ExpectNear(GravityAt({109.9f, 0.0f, 0.0f}), {-1.0f, 0.0f, 0.0f}, "just inside: towards the centre");
    ExpectNear(GravityAt({0.0f, 30.0f, 0.0f}), {0.0f, -1.0f, 0.0f}, "above the centre: down to it");
    const qzVector centre = GravityAt({0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(std::isnan(centre.x) || std::isnan(centre.y) || std::isnan(centre.z));
    ExpectNear(centre, {0.0f, -1.0f, 0.0f}, "on the centre: no claim, ordinary gravity");
}

// At x = 20 the two centres pull opposite ways, the older at 0 towards -x and the newer at 50
// towards +x, so the sign tells which one won. At x = -80 the newer is 130 away, past its reach of
// 110, and the older pulls towards +x.
TEST_F(Stage44GravityTest, TheNewerOfTwoSpheresPulls) {
    Add(kGravSphere, {0.0f, 0.0f, 0.0f}, 100.0f);
    Add(kGravSphere, {50.0f, 0.0f, 0.0f}, 100.0f);
    ExpectNear(GravityAt({20.0f, 0.0f, 0.0f}), {1.0f, 0.0f, 0.0f}, "inside both");
    ExpectNear(GravityAt({-80.0f, 0.0f, 0.0f}), {1.0f, 0.0f, 0.0f}, "inside the older only");
}

// The point at x = 10 lies within all three sources, yet gravity stays straight down whether the
// zone was added first or last. At (0, 70, 0) the newer capsule has no direction to give, so the
// older sphere at x = 70 pulls along (70, -70), which is (0.71, -0.71) at unit length.
TEST_F(Stage44GravityTest, NormalZoneWinsInEitherOrder) {
    for (int order = 0; order < 2; ++order) {
        // TearDown puts the saved head back before SetUp saves it again. SetUp alone would save
        // this test's own list as the one to restore.
        TearDown();
        SetUp();
        // The slots are used again from the first; without this the second round's three sources
        // would run past the array of four.
        count_ = 0;
        if (order == 0) Add(kGravNormal, {0.0f, 0.0f, 0.0f}, 50.0f);
        Add(kGravSphere, {70.0f, 0.0f, 0.0f}, 200.0f);
        Add(kGravCapsule, {0.0f, -100.0f, 0.0f}, 200.0f, 300.0f);
        if (order == 1) Add(kGravNormal, {0.0f, 0.0f, 0.0f}, 50.0f);
        ExpectNear(GravityAt({10.0f, 0.0f, 0.0f}), {0.0f, -1.0f, 0.0f}, order ? "zone newest" : "zone oldest");
        ExpectNear(GravityAt({0.0f, 70.0f, 0.0f}), {1.0f / std::sqrt(2.0f), -1.0f / std::sqrt(2.0f), 0.0f},
                   "outside the zone, on the capsule's axis: the sphere decides");
    }
}

// The pull goes to the nearest point of a segment reaching `half` to each side of the centre. With
// half 100, the point (30, 130) is past the end at y = 100, so it is drawn along (-30, -30); at
// (30, 50) the nearest point is (0, 50) and the pull is purely sideways. A z turn of 0x4000, a
// quarter circle, lays the axis along x, so (50, 30) is pulled straight down.
TEST_F(Stage44GravityTest, CapsulePullsTowardsItsAxisSegment) {
    struct Case {
        float half;
        std::int32_t rotZ;
        qzVector point, want;
        const char* what;
    };
    const float d = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {0.0f, 0, {30.0f, 30.0f, 0.0f}, {-d, -d, 0.0f}, "no length: towards the centre like a sphere"},
        {100.0f, 0, {30.0f, 50.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, "beside the axis: straight to it"},
        {100.0f, 0, {30.0f, 130.0f, 0.0f}, {-d, -d, 0.0f}, "past its end: towards the end point"},
        {100.0f, 0x4000, {50.0f, 30.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, "the axis turned flat"},
        {100.0f, 0, {0.0f, 50.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, "on the axis: no claim"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // Five cases with one source each would overrun the four slots without this reset.
        count_ = 0;
        Add(kGravCapsule, {0.0f, 0.0f, 0.0f}, 50.0f, c.half, c.rotZ);
        ExpectNear(GravityAt(c.point), c.want, c.what);
    }
}

// Index 0 writes the global gravity and index 1 the stage's second set, each from its own entity's
// position. Player 1 stands 500 away, outside the reach of 110, and keeps the fallback; player 2
// at z = 50 is pulled towards -z, which gives a positive x angle of a quarter turn.
TEST_F(Stage44GravityTest, EachPlayerTakesItsOwnGravitySet) {
    EntityData* savedEntities[2] = {PlayerEntities[0], PlayerEntities[1]};
    const qzVector savedDirection = GravityDirection;
    const std::int32_t savedX = GravityAngleX, savedZ = GravityAngleZ;
    const GravitySet savedSecond = StageSecondGravity;
    EntityData one{}, two{};
    one.pos = {500.0f, 0.0f, 0.0f};  // far from every source
    two.pos = {0.0f, 0.0f, 50.0f};   // inside the sphere
    PlayerEntities[0] = &one;
    PlayerEntities[1] = &two;
    GravityDirection = {0.0f, -1.0f, 0.0f};
    StageSecondGravity = {{0.0f, -1.0f, 0.0f}, 0, 0};
    Add(kGravSphere, {0.0f, 0.0f, 0.0f}, 100.0f);
    Stage44PlayerGravity(0);
    Stage44PlayerGravity(1);
    ExpectNear(GravityDirection, {0.0f, -1.0f, 0.0f}, "player 1");
    ExpectNear(StageSecondGravity.direction, {0.0f, 0.0f, -1.0f}, "player 2");
    EXPECT_EQ(StageSecondGravity.angleX, 16384) << "trunc(asin(1) x 10430.381) = trunc(16384.004)";
    // With no second entity there is no position to sample, so the call must return without
    // writing the set.
    PlayerEntities[1] = nullptr;
    StageSecondGravity = {{0.0f, -1.0f, 0.0f}, 0, 0};
    Stage44PlayerGravity(1);
    ExpectNear(StageSecondGravity.direction, {0.0f, -1.0f, 0.0f}, "an absent player 2 is left alone");
    // The entities are locals of this test, so the global slots must stop pointing at them before
    // it returns.
    PlayerEntities[0] = savedEntities[0];
    PlayerEntities[1] = savedEntities[1];
    GravityDirection = savedDirection;
    GravityAngleX = savedX;
    GravityAngleZ = savedZ;
    StageSecondGravity = savedSecond;
}

// The kind is (rotation x & 0xF) % 3: 0x12 keeps 2 and gives 2, while 0xF is 15 and gives 0. Bits
// above the low four have no effect.
TEST(Stage44GravityKind, LowFourBitsModuloThree) {
    const int rot[] = {0, 1, 2, 3, 4, 0x10, 0x12, 0xF};
    const int kind[] = {0, 1, 2, 0, 1, 0, 2, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(GravSwKind(rot[i]), kind[i]) << "rotation x " << rot[i];
}

// The return value says whether the pad rumbles, judged by the dot product of the old and new
// directions: the limit lies between 0.69 and 0.71, so small turns stay quiet. Leaving a sphere
// that pulled along -x gives a dot product of 0 with straight down, hence a rumble.
TEST(Stage44Hook, FallbackRumbleAndAngles) {
    struct Case {
        bool claimed;
        qzVector wind;
        qzVector old;
        qzVector want;
        bool rumble;
    };
    const Case cases[] = {
        // No source: straight down, even right after leaving a sphere.
        {false, {0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, true},
        {false, {0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, false},
        // A turn to old . new = 0.71 keeps still, 0.69 rumbles.
        {true, {std::sqrt(1.0f - 0.71f * 0.71f), -0.71f, 0.0f}, {0.0f, -1.0f, 0.0f},
         {std::sqrt(1.0f - 0.71f * 0.71f), -0.71f, 0.0f}, false},
        {true, {std::sqrt(1.0f - 0.69f * 0.69f), -0.69f, 0.0f}, {0.0f, -1.0f, 0.0f},
         {std::sqrt(1.0f - 0.69f * 0.69f), -0.69f, 0.0f}, true},
        // A claim without a direction.
        {true, {0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        WindResult sample{};
        // This flag is what marks a sample as claimed by a source. Without it the wind is ignored
        // and gravity falls back to straight down.
        sample.flags = c.claimed ? kWindNormalise : 0;
        sample.wind = c.wind;
        qzVector g;
        EXPECT_EQ(Stage44GravityFrom(sample, c.old, &g), c.rumble) << "wind y " << c.wind.y;
        ExpectNear(g, c.want, "gravity");
    }
    // Both start at 1 so that the zeros below prove they were written.
    std::int32_t ax = 1, az = 1;
    Stage44GravityAngles({0.0f, -1.0f, 0.0f}, &ax, &az);
    EXPECT_EQ(ax, 0);
    EXPECT_EQ(az, 0);
    // trunc(asin(0.5) x 10430.381) = trunc(5461.33).
    Stage44GravityAngles({0.0f, -std::sqrt(0.75f), -0.5f}, &ax, &az);
    // A z component of -0.5 gives a positive x angle: 30 degrees is 5461.33 of the 65536 units in
    // a circle, and the fraction is cut off. The y of -sqrt(0.75) keeps the vector at unit length.
    EXPECT_EQ(ax, 5461);
    EXPECT_EQ(az, 0);
}

// The sign of the pitch picks the target and the size of its sine is the blend: 0x2000 is 45
// degrees, so the blend is sqrt(0.5). Zero counts with the negative side and takes b, while a
// pitch of 1 already takes a. The current record stays the one passed first.
TEST(Stage44Fog, BlendByPitch) {
    CameraView* saved = CameraViews[0];
    const int savedIndex = CameraViewIndex;
    const FogControlRecord savedFog = FogControl;
    CameraView view{};
    CameraViews[0] = &view;
    // The blend reads its pitch through the current view index, so the index must select the view
    // built here.
    CameraViewIndex = 0;
    FogRecord none{}, a{}, b{};
    struct Case {
        std::int32_t pitch;
        FogRecord* target;
        float blend;
    };
    const Case cases[] = {{0, &b, 0.0f}, {0x4000, &a, 1.0f}, {-0x4000, &b, 1.0f}, {0x2000, &a, std::sqrt(0.5f)},
                          {-0x2000, &b, std::sqrt(0.5f)}, {1, &a, 0.0f}};
    for (const Case& c : cases) {
        view.angles.x = c.pitch;
        Stage44FogBlend(&none, &a, &b);
        EXPECT_EQ(FogControl.current, &none) << "pitch " << c.pitch;
        EXPECT_EQ(FogControl.target, c.target) << "pitch " << c.pitch;
        EXPECT_NEAR(FogControl.blend, c.blend, 1e-3f) << "pitch " << c.pitch;
    }
    EXPECT_EQ(Stage44FogFactor(0), 0.0f) << "looking ahead: no fog";
    // The view and the three fog records are locals, and both globals hold pointers to them, so
    // they are put back before the test ends.
    CameraViews[0] = saved;
    CameraViewIndex = savedIndex;
    FogControl = savedFog;
}

} // namespace ms_hook_steps_test
