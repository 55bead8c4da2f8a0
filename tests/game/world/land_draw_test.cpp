// The land manager's drawing on the recording device: the draw list's entries
// drawn in order as display-list models in the lit mode, the control bits
// and the matrix stack left as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/camera_view.h"
#include "src/world/land.h"
#include "tests/game/draw_fixture.h"

namespace {

class LandDrawTest : public drawtest::DrawTest {
protected:
    // The draw list is built around camera 0's view: none here, so the
    // camera stands at the origin looking down -z, whatever an earlier test
    // left in the view.
    void SetUp() override {
        DrawTest::SetUp();
        std::copy(std::begin(CameraViews), std::end(CameraViews), std::begin(savedViews_));
        std::fill(std::begin(CameraViews), std::end(CameraViews), nullptr);
        LandSystemInit();
    }
    void TearDown() override {
        LandManagerDelete();
        LandSystemExit();
        LandLitMode = 0;
        std::copy(std::begin(savedViews_), std::end(savedViews_), std::begin(CameraViews));
        DrawTest::TearDown();
    }
    CameraView* savedViews_[kCameraMax] = {};
};

TEST_F(LandDrawTest, TheLitModeDrawsTheListInOrder) {
    constexpr int kEntries = 4;
    auto* entries = Low<LandEntry>(kEntries);
    const float ids[kEntries] = {10, 20, 30, 40};
    const std::uint32_t flags[kEntries] = {kLandDrawn, kLandDrawn | kLandNoFog, 0x1, kLandDrawn | kLandNoPointLights};
    for (int i = 0; i < kEntries; ++i) {
        auto* node = Low<qzObject>();
        node->model = Model(ids[i], true, false);
        node->scl[0] = node->scl[1] = node->scl[2] = 1.0f;
        entries[i].centre[2] = -50.0f;  // ahead of the camera at the origin
        entries[i].radius = 5.0f;
        entries[i].object = node;
        entries[i].flags = flags[i];
    }
    auto* table = Low<LandTable>();
    table->count = kEntries;
    table->drawnCount = -1;
    table->drawDistance = 200.0f;
    table->entries = entries;
    LandLitMode = 1;
    ASSERT_EQ(LandManagerWithLights(table), 1);
    qzMatrix* const top = qzMatrixStack.top;
    LandDrawListBuild();
    ASSERT_EQ(LandDrawCount, 3);  // the entry without the drawn bit is left out
    rec()->ClearCalls();
    LandDrawListDraw();
    EXPECT_EQ(DrawnIds(), (std::vector<float>{10, 20, 40}));
    EXPECT_EQ(qzControlFlags & 0x2400u, 0u);
    EXPECT_EQ(qzMatrixStack.top, top);
    EXPECT_EQ(FogOnFlag, 1);  // switched back on after the no-fog entry
}

// A table without a texture list of its own is drawn with the list already
// current; a table with one makes it current for its pieces and motions.
TEST_F(LandDrawTest, ATableWithoutATextureListKeepsTheCurrentOne) {
    auto* node = Low<qzObject>();
    node->model = Model(10, true, false);
    node->scl[0] = node->scl[1] = node->scl[2] = 1.0f;
    auto* entry = Low<LandEntry>();
    entry->centre[2] = -50.0f;
    entry->radius = 5.0f;
    entry->object = node;
    entry->flags = kLandDrawn;
    auto* motion = Low<LandMotion>();
    motion->frameCount = 10.0f;
    auto* table = Low<LandTable>();
    table->count = 1;
    table->drawnCount = -1;
    table->drawDistance = 200.0f;
    table->entries = entry;
    table->motions = motion;
    table->motionCount = 1;
    ASSERT_NE(qzCurrentMaterial, nullptr);
    qzTexList* const before = qzCurrentMaterial->texList;
    auto* own = Low<qzTexList>();
    for (qzTexList* list : {static_cast<qzTexList*>(nullptr), own}) {
        SCOPED_TRACE(list ? "own list" : "none");
        qzTexList* const other = Low<qzTexList>();
        qzTexListSetCurrent(other);
        table->texList = list;
        ASSERT_EQ(LandManager(table), 1);
        LandDrawListBuild();
        ASSERT_EQ(LandDrawCount, 1);
        LandDrawListDraw();
        EXPECT_EQ(qzCurrentMaterial->texList, list ? list : other);
        qzTexListSetCurrent(other);
        LandMotionsDraw();
        EXPECT_EQ(qzCurrentMaterial->texList, list ? list : other);
        LandManagerDelete();
    }
    qzTexListSetCurrent(before);
}

} // namespace
