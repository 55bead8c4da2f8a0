// Stage 03's background: where a camera counts as high above the forest or
// inside the cave, the flags the task keeps per camera, and the water
// picture cycle that stands still in a freeze.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/stg03_Jungle/bg_gf.h"
#include "src/stg03_Jungle/stg03_objects.h"
#include "tests/game/object/object_fixture.h"

namespace bg_gf_test {

TEST(Stage03BgPlaces, HighAboveTheForest) {
    struct Case {
        qzVector p;
        bool land;
        bool high;
    };
    const Case cases[] = {
        {{4420.5f, 0.0f, 4940.3f}, false, true},
        {{4420.3f, 0.0f, 4940.3f}, false, false}, // x not beyond 4420.394
        {{4420.3f, 0.0f, 4940.3f}, true, true},   // the land says so
        {{9000.0f, 0.0f, 4940.2f}, true, false},  // z not beyond 4940.249
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stage03CameraHigh(c.p, c.land), c.high) << c.p.x << " " << c.p.z << " " << c.land;
}

TEST(Stage03BgPlaces, InsideTheCave) {
    struct Case {
        const char* what;
        qzVector p;
        bool inside;
    };
    // The line runs through (-37, -781, 1840) along (0, 316, -344): x is across it.
    const Case cases[] = {
        {"on the line", {-37.0f, -781.0f, 1840.0f}, true},
        {"49.9 beside it", {12.9f, -781.0f, 1840.0f}, true},
        {"50.1 beside it", {13.1f, -781.0f, 1840.0f}, false},
        {"far along it", {-37.0f + 49.0f, -781.0f + 632.0f, 1840.0f - 688.0f}, true},
        {"at the point", {1009.0f, -990.0f, 2963.0f}, true},
        {"49.9 from the point", {1009.0f, -990.0f, 2963.0f + 49.9f}, true},
        {"50.1 from the point", {1009.0f, -990.0f, 2963.0f + 50.1f}, false},
        {"near the point but not below -950", {1009.0f, -949.0f, 2963.0f}, false},
        {"near the point but not left of 1017", {1017.5f, -990.0f, 2963.0f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Stage03CameraInCave(c.p), c.inside) << c.what;
}

TEST(Stage03BgWater, ThePictureGoesIntoTheLow14BitsOfEveryTextureWord) {
    // Two nodes; the first list has a blend chunk, a texture chunk, a material
    // chunk of two words and a second texture chunk; the second one texture chunk.
    const std::uint16_t first[] = {0x0001, 0x1108, 0xC123, 0x0011, 0x0002, 0xAAAA, 0xBBBB, 0x0009, 0x7FFF, 0x00FF};
    const std::uint16_t second[] = {0x0008, 0x4005, 0x00FF};
    auto* lists = static_cast<std::uint16_t*>(MemCallocTagged(16, sizeof(std::uint16_t), "test", __LINE__));
    auto* models = static_cast<qzChunkModel*>(MemCallocTagged(2, sizeof(qzChunkModel), "test", __LINE__));
    auto* nodes = static_cast<qzObject*>(MemCallocTagged(2, sizeof(qzObject), "test", __LINE__));
    ASSERT_TRUE(lists && models && nodes);
    std::copy(std::begin(first), std::end(first), lists);
    std::copy(std::begin(second), std::end(second), lists + 10);
    models[0].plist = lists;
    models[1].plist = lists + 10;
    nodes[0].model = &models[0];
    nodes[1].model = &models[1];
    nodes[0].sibling = &nodes[1];
    EXPECT_EQ(Stage03WaterFrameWrite(nodes, 13), 3);
    EXPECT_EQ(lists[2], 0xC00D);           // top bits kept
    EXPECT_EQ(lists[5], 0xAAAA);           // material words untouched
    EXPECT_EQ(lists[6], 0xBBBB);
    EXPECT_EQ(lists[8], 0x400D);
    EXPECT_EQ(lists[11], 0x400D);
    EXPECT_EQ(Stage03WaterFrameWrite(nullptr, 3), 0);
    MemFreeTagged(lists, "test", __LINE__);
    MemFreeTagged(models, "test", __LINE__);
    MemFreeTagged(nodes, "test", __LINE__);
}

class Stage03BgTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        std::copy(std::begin(CameraViews), std::end(CameraViews), std::begin(saved_));
        std::fill(std::begin(CameraViews), std::end(CameraViews), nullptr);
        CameraViews[0] = &view_;
        task_ = Stage03BgStart();
        ASSERT_NE(task_, nullptr);
        EXPECT_STREQ(task_->name, "BgExec");
        EXPECT_NE(task_->display, nullptr);
        EXPECT_NE(task_->displaySorted, nullptr);
    }
    void TearDown() override {
        TimeStopMask = 0;
        std::copy(std::begin(saved_), std::end(saved_), std::begin(CameraViews));
        ObjectTest::TearDown();
    }
    CameraView* saved_[kCameraMax] = {};
    CameraView view_{};
    Task* task_ = nullptr;
};

TEST_F(Stage03BgTest, FlagsFollowEachPresentCamera) {
    view_.position = {5000.0f, 0.0f, 5000.0f};
    Frame();
    EXPECT_EQ(task_->entity->action, Stage03HighFlag(0));
    view_.position = {-37.0f, -781.0f, 1840.0f};
    CameraView second{};
    second.position = {5000.0f, 0.0f, 5000.0f};
    CameraViews[1] = &second;
    Frame();
    EXPECT_EQ(task_->entity->action, Stage03CaveFlag(0) | Stage03HighFlag(1));
    // A camera that goes keeps its last flags; the other's are cleared.
    CameraViews[1] = nullptr;
    view_.position = {0.0f, 0.0f, 0.0f};
    Frame();
    EXPECT_EQ(task_->entity->action, Stage03HighFlag(1));
}

TEST_F(Stage03BgTest, TheWaterCyclesFourteenPicturesAndStandsStillInAFreeze) {
    for (int frame = 1; frame <= 14; ++frame) {
        Frame();
        EXPECT_EQ(task_->entity->counter, frame % 14) << frame;
    }
    Frame(3);
    EXPECT_EQ(task_->entity->counter, 3);
    TimeStopMask = 2;
    Frame(5);
    EXPECT_EQ(task_->entity->counter, 3);
}

} // namespace bg_gf_test
