// Stage 27's container, spark, fog zone and decorations.
#include <gtest/gtest.h>

#include <limits>

#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/task.h"
#include "src/stage_kit/final_base/lc_light.h"
#include "src/stage_kit/final_base/o_ee_cam.h"
#include "src/stage_kit/final_base/o_ee_capsulebomb.h"
#include "src/stage_kit/final_base/o_ee_shutter.h"
#include "src/stage_kit/final_base/o_lc_shutter.h"
#include "src/stage_kit/final_base/o_lc_small.h"
#include "src/stage_kit/final_base/lc_objects.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace o_lc_small_test {

// The small helpers are checked directly with tables of input and result, while placed objects are
// set up by Put and then stepped by calling exec. Camera one is replaced by the fixture's own
// camera_, so a test moves the view by writing its position. Stage27LightState.flash is where the
// fog zone and the colony's capsule leave their light; tests zero it before an exec to read that
// frame's share alone. Both globals are put back in TearDown, after the tasks are deleted.
class LcSmallTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedCamera_ = CameraViews[0];
        camera_ = {};
        // The global now points into the fixture object, so TearDown has to restore the saved
        // pointer before the fixture is destroyed.
        CameraViews[0] = &camera_;
        Stage27LightState = {};
    }
    void TearDown() override {
        TaskDeleteAll();
        CameraViews[0] = savedCamera_;
        Stage27LightState = {};
        ObjectTest::TearDown();
    }
    // The first exec belongs to the setup: an object comes back ready, and frames are counted from
    // the next call.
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
    // A speed in degrees becomes 65536ths of a turn with the fraction dropped: 0.5 * 65536 / 360 =
    // 91.02 gives 91, and 0.005 gives 0.91, so no turn at all. Sums wrap at 65536: 65500 + 91 =
    // 65591 becomes 55, and 0 - 91 becomes 65445.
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
    // Eight frames at 91 each make 728; the exec inside Put adds no turn. The count also shows
    // that the fraction is lost every frame and not carried over.
    EXPECT_EQ(cont->entity->counter, 8 * 91);
    const CollisionShape& s = cont->entity->colli->shapes[0];
    EXPECT_EQ(s.kind, kShapeOrientedCylinder);
    EXPECT_EQ(s.a, 50.0f);
    EXPECT_EQ(s.b, 85.0f);
    EXPECT_EQ(s.angX, 0);
    // The cylinder keeps a quarter turn about z and none about x, however far the running angle in
    // counter has gone.
    EXPECT_EQ(s.angZ, 0x4000);
}

// --- SPARK ---

TEST(LcSpark, PicturesLoopOverTwelveAndANegativeSpeedSticksAtTheFirst) {
    struct Case {
        float f;
        float speed;
        float after;
    };
    // A sum that reaches 12 starts again at 0, as 11.5 + 0.5 does, and one below 0 is held at 0. A
    // negative speed still works while the sum stays positive: 0.3 - 0.2 leaves 0.1.
    const Case cases[] = {{0.0f, 0.5f, 0.5f}, {11.0f, 0.5f, 11.5f}, {11.5f, 0.5f, 0.0f},
                          {11.0f, 1.0f, 0.0f}, {0.0f, -0.5f, 0.0f}, {0.3f, -0.2f, 0.1f},
                          // A placement float gone bad never names a picture outside the twelve.
                          {2.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {2.0f, std::numeric_limits<float>::infinity(), 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(SparkStep(c.f, c.speed), c.after) << c.f << " + " << c.speed;
    // At 0.5 each picture shows for two frames: a 24-frame loop.
    float f = 0.0f;
    int shown[12] = {};
    for (int frame = 0; frame < 24; ++frame) {
        // Counted before the step, so picture 0 gets the frames at 0.0 and 0.5. The picture is
        // used as an index here, so it has to stay within 0 to 11.
        ++shown[SparkPicture(f)];
        f = SparkStep(f, 0.5f);
    }
    for (int picture = 0; picture < 12; ++picture) EXPECT_EQ(shown[picture], 2) << "picture " << picture;
    // An exact comparison is fine because 0.5 and its multiples have no rounding error in a float.
    EXPECT_EQ(f, 0.0f);
    // The fraction is cut, not rounded; rounding would give 12, one past the last picture.
    EXPECT_EQ(SparkPicture(11.99f), 11);
}

// --- FOGCOL ---

TEST(LcFogCol, RampLengthIsTheLowTwelveBitsAtLeastOne) {
    struct Case {
        std::int16_t rotX;
        int frames;
    };
    // The mask 0x0FFF takes 0x1004 to 4 and 0x1000 to 0, which is then raised to 1.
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
    // Four frames inside climb 0.25, 0.5, 0.75, 1.0 and the fifth stays at 1.0. A camera exactly
    // on a side, such as z 100, x 520 or y 50, is outside. One frame outside drops the light to 0
    // at once, and the next entry begins again at 0.25.
    const Step steps[] = {
        {{500.0f, 0.0f, 99.0f}, 0.25f},  {{500.0f, 0.0f, 0.0f}, 0.5f},   {{519.0f, 49.0f, -99.0f}, 0.75f},
        {{500.0f, 0.0f, 0.0f}, 1.0f},    {{500.0f, 0.0f, 0.0f}, 1.0f},   {{500.0f, 0.0f, 100.0f}, 0.0f},
        {{500.0f, 0.0f, 0.0f}, 0.25f},   {{520.0f, 0.0f, 0.0f}, 0.0f},   {{500.0f, 50.0f, 0.0f}, 0.0f},
        {{500.0f, -49.0f, 0.0f}, 0.25f},
    };
    for (const Step& s : steps) {
        camera_.position = s.camera;
        // Cleared for each step, so that the check reads this frame's light and not what an
        // earlier one left.
        Stage27LightState.flash = 0.0f;
        zone->exec(zone);
        EXPECT_FLOAT_EQ(Stage27LightState.flash, s.added)
            << "camera at " << s.camera.x << ", " << s.camera.y << ", " << s.camera.z;
    }
}

TEST_F(LcSmallTest, FogZoneWithoutRampAddsTheWholeFirstFrameAndIgnoresPlayers) {
    // Rotation x 0 gives a ramp of one frame, so the first frame inside already has the full 1.0.
    Task* zone = Put(ObjectLcFogCol, {0.0f, 0.0f, 0.0f}, {50.0f, 50.0f, 50.0f}, {0, 0, 0});
    ASSERT_NE(zone, nullptr);
    // The player stands at the middle of the zone while the camera is 300 away, which separates
    // the two possible triggers.
    AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    camera_.position = {300.0f, 0.0f, 0.0f};
    zone->exec(zone);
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
    // The kind is the whole part of p1 held within 0 to 5. A fraction inside the range stays
    // stored, as 1.9 and 5.5 do, but a value outside is overwritten: -3 becomes 0, and 6.0 or 9.7
    // becomes 5. 3.0e10 does not fit a 32-bit int, so the limit has to be applied before any
    // conversion to one. Of the kinds listed, 1 alone has collision, and 3 and 5 take the fog-free
    // display.
    const Case cases[] = {{-3.0f, 0, 0.0f, false, false}, {0.0f, 0, 0.0f, false, false},
                          {1.9f, 1, 1.9f, true, false},   {2.0f, 2, 2.0f, false, false},
                          {3.0f, 3, 3.0f, false, true},   {5.0f, 5, 5.0f, false, true},
                          {5.5f, 5, 5.5f, false, true},   {6.0f, 5, 5.0f, false, true},
                          {9.7f, 5, 5.0f, false, true},   {3.0e10f, 5, 5.0f, false, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(Stage27KazObjKind(c.p1), c.kind) << c.p1;
        Task* t = Put(ObjectLcKazObj, {0.0f, 0.0f, 0.0f}, {c.p1, 0.0f, 0.0f});
        ASSERT_NE(t, nullptr) << c.p1;
        // The parameter is kept in scale.x, and the clamped value is written back there.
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
    // Colony and engine-room cameras share exec and display for the same motion, so the look in
    // spare2 is what tells them apart here.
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

// --- CAPSULEBOMB ---

TEST_F(LcSmallTest, ColonyCapsuleIsATargetAllAlongItsRunButNotWhileItWaits) {
    AddPlayer(0, 7, {0.0f, 0.0f, 0.0f});
    // Rising at 2 over half length 10 about y 50: run 20 to 80 (ends at 30 and
    // 70 plus 10), one frame's hold at the top.
    Task* capsule = Put(ObjectLcCapsuleBomb, {20.0f, 50.0f, 0.0f}, {2.0f, 10.0f, 0.0f});
    ASSERT_NE(capsule, nullptr);
    EntityData* e = capsule->entity;
    ASSERT_NE(e->colli, nullptr);
    EXPECT_EQ(e->colli->shapeCount, 1) << "no end spheres";
    EXPECT_EQ(e->colli->shapes[0].kind, kShapeCapsule);
    // A child marked for deletion can still be linked with its exec set to TaskDelete, so a
    // non-null firstChild alone does not prove a target.
    auto liveTarget = [&] { return capsule->firstChild && capsule->firstChild->exec != TaskDelete; };
    // Past the end stretch (60 and on) the target stays, following the capsule.
    while (e->pos.y < 80.0f) {
        capsule->exec(capsule);
        ASSERT_TRUE(liveTarget()) << "y " << e->pos.y;
        // The target has to move in the same exec as the capsule, not one frame behind it.
        EXPECT_EQ(capsule->firstChild->entity->pos.y, e->pos.y);
    }
    // The capsule has reached 80, so this frame is the hold: the counter goes to 1 and the target
    // is given up.
    capsule->exec(capsule);
    EXPECT_EQ(e->counter, 1) << "waiting at the top";
    EXPECT_FALSE(liveTarget()) << "no target while it waits";
    // The test steps the capsule alone, so the old child is removed by hand; otherwise it could
    // still be first in line when the new target is looked for.
    TaskDeleteChildren(capsule);
    capsule->exec(capsule);
    // The new run begins from the bottom at 20 in one jump; the capsule does not travel back down.
    EXPECT_EQ(e->pos.y, 20.0f);
    EXPECT_TRUE(liveTarget()) << "a new target as the run starts again";
}

TEST_F(LcSmallTest, ColonyCapsuleBlastLightsTheStageTwice) {
    AddPlayer(0, 7, {0.0f, 0.0f, 0.0f});
    Task* capsule = Put(ObjectLcCapsuleBomb, {20.0f, 100.0f, 0.0f}, {1.0f, 40.0f, 0.0f});
    ASSERT_NE(capsule, nullptr);
    EntityData* e = capsule->entity;
    // Setting command stands in for a hit, and the next exec lights the fuse.
    e->command = 1;
    capsule->exec(capsule);
    ASSERT_EQ(e->action, kCapsuleFuse);
    int frames = 0;
    while (e->action == kCapsuleFuse && frames < 100) {
        // Cleared inside the loop, so after it the flash holds only what the last fuse frame, the
        // blast, left there.
        Stage27LightState.flash = 0.0f;
        capsule->exec(capsule);
        ++frames;
    }
    // Counted from the frame after the fuse was lit, with the frame that leaves the fuse state
    // included.
    EXPECT_EQ(frames, 22);
    EXPECT_FLOAT_EQ(Stage27LightState.flash, kCapsuleFlashAtBlast) << "at the blast";
    // Counter 0 after the blast: frames 1 to 9 add nothing, the tenth 3.0.
    for (int n = 1; n <= 11; ++n) {
        Stage27LightState.flash = 0.0f;
        capsule->exec(capsule);
        EXPECT_EQ(Stage27LightState.flash, n == 10 ? kCapsuleFlashAfter : 0.0f) << "frame " << n;
    }
}

TEST_F(LcSmallTest, EngineRoomCapsuleLeavesTheStageLightAlone) {
    AddPlayer(0, 6, {0.0f, 0.0f, 0.0f});
    // Placed with the same numbers as the colony's capsule in the blast test, so the entry
    // function makes the difference.
    Task* capsule = Put(ObjectCapsuleBomb, {20.0f, 100.0f, 0.0f}, {1.0f, 40.0f, 0.0f});
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->entity->colli->shapeCount, 3);
    capsule->entity->command = 1;
    // On the colony's timing, 40 frames cover the lighting, the 22 fuse frames and the tenth frame
    // after the blast. The flash is not cleared in between, so light left by either moment would
    // show at the end.
    for (int n = 0; n < 40; ++n) capsule->exec(capsule);
    EXPECT_EQ(capsule->entity->action, kCapsuleExploded);
    EXPECT_EQ(Stage27LightState.flash, 0.0f);
}

// --- SHUTTER ---

TEST_F(LcSmallTest, ColonyShutterIsTheSameDoorSoundingTheUnlockAgainWhenOpen) {
    struct Case {
        TaskFunc entry, exec, display, release;
        const EeShutterStyle* style;
        int stopSound;
    };
    // Full opening sounds 6 here (as the unlock does), 7 in the engine room.
    const Case cases[] = {
        {ObjectLcShutter, LcShutterExec, LcShutterDisplay, LcShutterFree, &kLcShutterStyle, 6},
        {ObjectEeShutter, EeShutterExec, EeShutterDisplay, ShutterRelease, &kEeShutterStyle, 7},
    };
    for (const Case& c : cases) {
        Task* door = Put(c.entry, {0.0f, 0.0f, 0.0f});
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->exec, c.exec);
        EXPECT_EQ(door->display, c.display);
        EXPECT_EQ(door->destructor, c.release);
        ASSERT_NE(door->entity->colli, nullptr);
        EXPECT_EQ(door->entity->colli->shapeCount, 2);
        // The sound is checked in the style's data; the door is never opened here.
        EXPECT_EQ(c.style->stopSound, c.stopSound);
        TaskDelete(door);
    }
}

} // namespace o_lc_small_test
