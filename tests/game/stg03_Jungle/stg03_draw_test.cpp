// Stage 03's drawings on the recording device with the demo data library's
// placeholders: the background's sky and water surface (left out inside the
// cave and from below), the dragonfly's body and wings, and the swarm.
#include <gtest/gtest.h>

#include <string>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/stage_kit/jungle/flock.h"
#include "src/stg03_Jungle/bg_gf.h"
#include "src/stg03_Jungle/ef_gf_hosi.h"
#include "src/stg03_Jungle/o_gf_dragonf.h"
#include "src/stg03_Jungle/stg03_objects.h"
#include "tests/game/draw_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace stg03_draw_test {

class Stage03DrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
        std::copy(std::begin(CameraViews), std::end(CameraViews), std::begin(savedViews_));
        std::fill(std::begin(CameraViews), std::end(CameraViews), nullptr);
        CameraViews[0] = &view_;
        SortedQueueCreate(64);
    }
    void TearDown() override {
        std::copy(std::begin(savedViews_), std::end(savedViews_), std::begin(CameraViews));
        TaskDeleteAll();
        DeferredReleaseTick(1);
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        DrawTest::TearDown();
    }
    std::size_t DrawCount() const { return Draws().size(); }

    testsupport::TempDir dir_;
    std::string savedBase_;
    CameraView* savedViews_[kCameraMax] = {};
    CameraView view_{};
};

TEST_F(Stage03DrawTest, ThePlaceholdersHaveTheShapesTheDrawingsRead) {
    const auto* fly = static_cast<const qzObject*>(DataLibGetSymbol("object_gf_dragonfly"));
    ASSERT_NE(fly, nullptr);
    ASSERT_NE(fly->child.get(), nullptr);
    EXPECT_NE(fly->child->sibling.get(), nullptr);
    EXPECT_EQ(DragonflyModel(), fly);
    for (const char* name : {"object_gf_yaji", "object_gf_test", "object_gf_sky", "object_gf_kousen"})
        EXPECT_NE(DataLibGetSymbol(name), nullptr) << name;
    // The water surface has one picture word.
    EXPECT_EQ(Stage03WaterFrameWrite(static_cast<const qzObject*>(DataLibGetSymbol("object_gf_suimen")), 7), 1);
}

TEST_F(Stage03DrawTest, TheWaterIsLeftOutInsideTheCaveAndFromBelow) {
    Task* bg = Stage03BgStart();
    ASSERT_NE(bg, nullptr);
    view_.position = {0.0f, 0.0f, 0.0f};
    bg->display(bg);
    EXPECT_GE(DrawCount(), 1u) << "the sky";
    struct Case {
        const char* what;
        std::uint8_t flags;
        float cameraY;
        bool water;
    };
    // The demo water lies at -100, dropped by 15 (or 1356.91 high above the forest).
    const Case cases[] = {
        {"above it", 0, 0.0f, true},
        {"inside the cave", Stage03CaveFlag(0), 0.0f, false},
        {"below it", 0, -116.0f, false},
        {"high above the forest", Stage03HighFlag(0), -1000.0f, true},
    };
    // The light shafts draw in every case: count them alone with the camera far below.
    const auto sortedDraws = [&](std::uint8_t flags, float y) {
        bg->entity->action = flags;
        view_.position = {0.0f, y, 0.0f};
        rec()->ClearCalls();
        bg->displaySorted(bg);
        return DrawCount();
    };
    const std::size_t shafts = sortedDraws(0, -5000.0f);
    const std::size_t water = sortedDraws(0, 0.0f) - shafts;
    EXPECT_GE(water, 1u);
    for (const Case& c : cases)
        EXPECT_EQ(sortedDraws(c.flags, c.cameraY), shafts + (c.water ? water : 0u)) << c.what;
}

TEST_F(Stage03DrawTest, LightShaftsAreDrawnOnlyUpTo1000AheadOfTheCamera) {
    Task* bg = Stage03BgStart();
    ASSERT_NE(bg, nullptr);
    view_.position = {0.0f, -5000.0f, 0.0f}; // under the water: shafts only
    // The demo shafts stand at z -150 and +150; the view is moved back by `back`.
    const auto shafts = [&](float back) {
        rec()->ClearCalls();
        qzMtxPush();
        qzMtxTranslateOrTop(nullptr, 0.0f, 0.0f, -back);
        bg->displaySorted(bg);
        qzMtxPop();
        return DrawCount();
    };
    const std::size_t both = shafts(849.0f); // depths 999 and 699
    const std::size_t one = shafts(851.0f);  // depths 1001 and 701
    EXPECT_GT(both, one);
    EXPECT_GT(one, 0u);
    EXPECT_EQ(shafts(1151.0f), 0u); // depths 1301 and 1001
}

TEST_F(Stage03DrawTest, TheDragonflysSecondPassDrawsBothWings) {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "DFLY");
    ASSERT_NE(t, nullptr);
    auto* w = static_cast<DragonflyWork*>(MemCallocTagged(1, sizeof(DragonflyWork), "test", __LINE__));
    t->work2 = w;
    t->destructor = DragonflyDestructor;
    t->entity->pos = {0.0f, 0.0f, -50.0f};
    // The body is opaque: drawn at once in both passes; the second adds the wings.
    DragonflyDisplay(t);
    EXPECT_EQ(DrawCount(), 1u);
    DragonflyDisplaySorted(t);
    EXPECT_EQ(DrawCount(), 4u);
}

TEST_F(Stage03DrawTest, TheSwarmDrawsEachDragonflyInFrontOfTheCameraWithItsWings) {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "KAZANI");
    ASSERT_NE(t, nullptr);
    t->entity->pos = {0.0f, 0.0f, -100.0f};
    t->entity->rot.x = 2; // three dragonflies
    t->entity->scale = {10.0f, 5.0f, 10.0f};
    ObjectKazani(t);
    ASSERT_EQ(t->exec, FlockExec);
    FlockWork* w = static_cast<FlockWork*>(t->work2);
    w->creatures[1].position = {0.0f, 0.0f, 300.0f}; // 200 behind the camera: skipped
    FlockDisplay(t);
    EXPECT_EQ(DrawCount(), 2u) << "two bodies";
    rec()->ClearCalls();
    FlockWingsDisplay(t);
    EXPECT_EQ(DrawCount(), 4u) << "two pairs of wings";
}

TEST_F(Stage03DrawTest, TheLightsDrawTenBatchesOnlyForTheirOwnCamera) {
    Task* t = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "HosiExec");
    ASSERT_NE(t, nullptr);
    auto* w = static_cast<HosiWork*>(MemCallocTagged(1, sizeof(HosiWork), "test", __LINE__));
    w->perGroup = 3;
    w->points = static_cast<qzVector*>(MemCallocTagged(30, sizeof(qzVector), "test", __LINE__));
    for (int i = 0; i < 30; ++i) w->points[i] = {static_cast<float>(i % 5), 0.0f, -20.0f};
    t->work2 = w;
    t->destructor = HosiDestructor;
    struct Case {
        const char* what;
        int camera;
        std::uint8_t pause;
        std::uint8_t poseMode;
        std::size_t draws;
    };
    const Case cases[] = {
        {"its camera", 0, 0, 0, 10u},
        {"paused", 0, 1, 0, 0u},
        {"the other camera", 1, 0, 0, 0u},
        {"hidden by the pose", 0, 0, 1, 0u},
        {"the pose hides the other view", 0, 0, 2, 10u},
        {"the pose hides both", 0, 0, 3, 0u},
    };
    for (const Case& c : cases) {
        t->entity->action = c.pause;
        CameraViewIndex = c.camera;
        PoseDisplayMode = c.poseMode;
        rec()->ClearCalls();
        HosiDisplay(t);
        EXPECT_EQ(DrawCount(), c.draws) << c.what;
        // Each batch: the group's three points as two triangles each.
        for (const auto& d : Draws()) EXPECT_EQ(d.args[1], 6u) << c.what;
    }
    // A point behind the camera is left out of its batch.
    w->points[0].z = 20.0f;
    t->entity->action = 0;
    CameraViewIndex = 0;
    PoseDisplayMode = 0;
    rec()->ClearCalls();
    HosiDisplay(t);
    ASSERT_EQ(DrawCount(), 10u);
    EXPECT_EQ(Draws()[0].args[1], 4u);
    CameraViewIndex = 0;
    PoseDisplayMode = 0;
}

} // namespace stg03_draw_test
