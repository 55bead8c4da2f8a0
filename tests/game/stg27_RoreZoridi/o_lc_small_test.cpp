// Stage 27's container, spark, fog zone and decorations.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/task.h"
#include "src/stg24_VuridorAdiriD/o_ee_cam.h"
#include "src/stg24_VuridorAdiriD/stg24_objects.h"
#include "src/stg27_RoreZoridi/o_lc_small.h"
#include "src/stg27_RoreZoridi/stg27.h"
#include "src/stg27_RoreZoridi/stg27_objects.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace o_lc_small_test {

// Checks the stage's small objects by placing them and stepping their exec by hand, and checks the
// plain step formulas in tables with no object at all. The fixture puts its own view in the camera
// one slot and empties Stage27LightState, through which the fog zone gives out its light. Put
// places an object and runs its entry once; after that a test moves camera_ or calls exec again
// and reads the entity, the task or the light state.
class LcSmallTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedCamera_ = CameraViews[0];
        camera_ = {};
        CameraViews[0] = &camera_;
        Stage27LightState = {};
    }
    // Tasks go first, while camera one still points at camera_; the old view is back before that
    // member dies.
    void TearDown() override {
        TaskDeleteAll();
        CameraViews[0] = savedCamera_;
        Stage27LightState = {};
        ObjectTest::TearDown();
    }
    // Runs the entry once, so that a later t->exec(t) is the first working frame. Gives null when
    // placing fails, which callers must check.
    Task* Put(TaskFunc entry, qzVector at, qzVector parameters = {}, qzAngle3 rotation = {}) {
        Task* t = PlaceKept(entry, at, parameters, rotation);
        if (t) t->exec(t);
        return t;
    }
    CameraView camera_{};
    CameraView* savedCamera_{};
};

// --- CONT ---

TEST(LcCont, TurnsByTheTruncatedAngleOfItsSpeedWrappingAt16Bits) {
    struct Case {
        std::uint16_t turn;
        float speed;
        std::uint16_t after;
    };
    // Speed is in degrees at about 182.04 units each, and the step is cut before it is added: 0.5
    // gives 91.02, so 91, and 0.005 gives 0.91, so no turn. 65500 + 91 passes 65536 and comes out
    // at 55.
    const Case cases[] = {{0, 0.0f, 0},      {0, 0.5f, 91},          {100, -0.5f, 9},
                          {0, -0.5f, 65445}, {65500, 0.5f, 55},      {0, 1.0f, 182},
                          {0, 2.0f, 364},    {0, 0.01f, 1},          {0, 0.005f, 0}};
    for (const Case& c : cases) EXPECT_EQ(ContTurnStep(c.turn, c.speed), c.after) << c.turn << " at " << c.speed;
}

TEST_F(LcSmallTest, ContainerShapeStaysUprightWhileItTurns) {
    Task* cont = Put(ObjectLcCont, {0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {0, 0x2000, 0});
    ASSERT_NE(cont, nullptr);
    ASSERT_NE(cont->entity->colli, nullptr);
    ASSERT_EQ(cont->entity->colli->shapeCount, 1);
    for (int i = 0; i < 8; ++i) cont->exec(cont);
    // Neither the entry run nor the placed heading 0x2000 is counted in.
    EXPECT_EQ(cont->entity->counter, 8 * 91);
    const CollisionShape& s = cont->entity->colli->shapes[0];
    EXPECT_EQ(s.kind, kShapeOrientedCylinder);
    EXPECT_EQ(s.a, 50.0f);
    EXPECT_EQ(s.b, 85.0f);
    EXPECT_EQ(s.angX, 0);
    EXPECT_EQ(s.angZ, 0x4000);
}

// --- SPARK ---

TEST(LcSpark, PicturesLoopOverTwelveAndANegativeSpeedSticksAtTheFirst) {
    struct Case {
        float f;
        float speed;
        float after;
    };
    // 11.5 + 0.5 reaches 12 and starts over at 0, while 0 - 0.5 is held at 0 instead of going
    // round to the last picture.
    const Case cases[] = {{0.0f, 0.5f, 0.5f}, {11.0f, 0.5f, 11.5f}, {11.5f, 0.5f, 0.0f},
                          {11.0f, 1.0f, 0.0f}, {0.0f, -0.5f, 0.0f}, {0.3f, -0.2f, 0.1f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(SparkStep(c.f, c.speed), c.after) << c.f << " + " << c.speed;
    // At 0.5 each picture shows for two frames: a 24-frame loop.
    float f = 0.0f;
    int shown[12] = {};
    for (int frame = 0; frame < 24; ++frame) {
        ++shown[SparkPicture(f)];
        f = SparkStep(f, 0.5f);
    }
    for (int picture = 0; picture < 12; ++picture) EXPECT_EQ(shown[picture], 2) << "picture " << picture;
    EXPECT_EQ(f, 0.0f);
    // The picture is cut down, not rounded: rounding 11.99 would ask for picture 12, past the last
    // one.
    EXPECT_EQ(SparkPicture(11.99f), 11);
}

// --- FOGCOL ---

TEST(LcFogCol, RampLengthIsTheLowTwelveBitsAtLeastOne) {
    struct Case {
        std::int16_t rotX;
        int frames;
    };
    // 0x1004 keeps 4 once the upper bits are masked off; 0x1000 keeps 0, which is raised to 1.
    const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {0x1004, 4}, {0x0FFF, 0xFFF}, {0x1000, 1}};
    for (const Case& c : cases) EXPECT_EQ(FogColFrames(c.rotX), c.frames) << "rotation x " << c.rotX;
}

TEST_F(LcSmallTest, FogZoneLightsTheStageWhileCameraOneIsInsideAndRampsAfresh) {
    // Half sizes 100 (x), 50 (y), 20 (z), turned a quarter: local x is world z.
    Task* zone = Put(ObjectLcFogCol, {500.0f, 0.0f, 0.0f}, {100.0f, 50.0f, 20.0f}, {4, 0x4000, 0});
    ASSERT_NE(zone, nullptr);
    ASSERT_EQ(zone->exec, FogColExec);
    struct Step {
        qzVector camera;
        float added;
    };
    // Rotation x 4 makes a four-frame ramp, so the light grows by 0.25 a frame inside and stays at
    // 1. The rows run in order on one zone: z 100, x 520 and y 50 lie exactly on a face and count
    // as outside, which drops the ramp, and the next frame inside begins at 0.25 again.
    const Step steps[] = {
        {{500.0f, 0.0f, 99.0f}, 0.25f},  {{500.0f, 0.0f, 0.0f}, 0.5f},   {{519.0f, 49.0f, -99.0f}, 0.75f},
        {{500.0f, 0.0f, 0.0f}, 1.0f},    {{500.0f, 0.0f, 0.0f}, 1.0f},   {{500.0f, 0.0f, 100.0f}, 0.0f},
        {{500.0f, 0.0f, 0.0f}, 0.25f},   {{520.0f, 0.0f, 0.0f}, 0.0f},   {{500.0f, 50.0f, 0.0f}, 0.0f},
        {{500.0f, -49.0f, 0.0f}, 0.25f},
    };
    for (const Step& s : steps) {
        camera_.position = s.camera;
        // Emptied by hand because the zone adds to the flash, and Stage27Hook, which uses it up,
        // does not run here.
        Stage27LightState.flash = 0.0f;
        zone->exec(zone);
        EXPECT_FLOAT_EQ(Stage27LightState.flash, s.added)
            << "camera at " << s.camera.x << ", " << s.camera.y << ", " << s.camera.z;
    }
}

TEST_F(LcSmallTest, FogZoneWithoutRampAddsTheWholeFirstFrameAndIgnoresPlayers) {
    Task* zone = Put(ObjectLcFogCol, {0.0f, 0.0f, 0.0f}, {50.0f, 50.0f, 50.0f}, {0, 0, 0});
    ASSERT_NE(zone, nullptr);
    AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    camera_.position = {300.0f, 0.0f, 0.0f};
    zone->exec(zone);
    // Put ran the entry with the camera at the origin, inside the zone, so a flash of 0 also shows
    // that the entry run lit nothing.
    EXPECT_EQ(Stage27LightState.flash, 0.0f) << "a player inside, the camera outside";
    camera_.position = {10.0f, 0.0f, 0.0f};
    zone->exec(zone);
    EXPECT_EQ(Stage27LightState.flash, 1.0f);
}

// --- KAZOBJ ---

TEST_F(LcSmallTest, DecorationKindIsClampedInPlaceAndPicksCollisionAndFog) {
    struct Case {
        float p1;
        int kind;
        float stored;
        bool collides;
        bool fogFree;
    };
    // The kind is the parameter cut to a whole number and held within 0 to 5. The stored value
    // changes only when out of range: 5.5 stays, 6.0 becomes 5.0 and -3.0 becomes 0.0. 3.0e10 does
    // not fit a 32-bit int, so the limit has to come before the conversion.
    const Case cases[] = {{-3.0f, 0, 0.0f, false, false}, {0.0f, 0, 0.0f, false, false},
                          {1.9f, 1, 1.9f, true, false},   {2.0f, 2, 2.0f, false, false},
                          {3.0f, 3, 3.0f, false, true},   {5.0f, 5, 5.0f, false, true},
                          {5.5f, 5, 5.5f, false, true},   {6.0f, 5, 5.0f, false, true},
                          {9.7f, 5, 5.0f, false, true},   {3.0e10f, 5, 5.0f, false, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(Stage27KazObjKind(c.p1), c.kind) << c.p1;
        Task* t = Put(ObjectLcKazObj, {0.0f, 0.0f, 0.0f}, {c.p1, 0.0f, 0.0f});
        ASSERT_NE(t, nullptr) << c.p1;
        EXPECT_FLOAT_EQ(t->entity->scale.x, c.stored) << c.p1;
        EXPECT_EQ(t->entity->colli != nullptr, c.collides) << c.p1;
        EXPECT_EQ(t->display, c.fogFree ? KazObjDisplayFogFreeStage27 : KazObjDisplayStage27) << c.p1;
        TaskDelete(t);
    }
}

// --- CAMV, CAMH ---

TEST_F(LcSmallTest, CamerasTakeTheColonysLookAndKeepTheirMotions) {
    struct Case {
        TaskFunc entry;
        TaskFunc exec;
        TaskFunc display;
        int look;
    };
    // Both stages share exec, display and destructor, and spare2.i tells the looks apart. The
    // stage 24 entries run too, to show that they keep the engine room.
    const Case cases[] = {{ObjectLcCamV, CamVExec, CamVDisplay, kEeCamColony},
                          {ObjectLcCamH, CamHExec, CamHDisplay, kEeCamColony},
                          {ObjectCamV, CamVExec, CamVDisplay, kEeCamEngineRoom},
                          {ObjectCamH, CamHExec, CamHDisplay, kEeCamEngineRoom}};
    for (const Case& c : cases) {
        Task* cam = Put(c.entry, {0.0f, 40.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        ASSERT_NE(cam, nullptr);
        EXPECT_EQ(cam->exec, c.exec);
        EXPECT_EQ(cam->display, c.display);
        EXPECT_EQ(cam->destructor, CamBrokenRelease);
        EXPECT_EQ(cam->spare2.i, c.look);
        TaskDelete(cam);
    }
}

} // namespace o_lc_small_test
