// The stage effect-model table's display against the recording device: which
// entries reach it (active, per-view mask, view and distance culling), with
// which matrix, what goes through the depth-sorted queue, the scrolled
// variant on raw land entries, and point lights reaching the shader constants.
#include "tests/game/draw_fixture.h"

#include "engine/RenderCore/Texture.h"
#include "graphics/model/qz_object.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_point_light.h"
#include "src/world/land.h"

#include <algorithm>
#include <vector>

namespace {

using drawtest::DrawTest;
using drawtest::SavedView;

struct EntrySpec {
    float id;         // tells the entry's draws apart
    float z;          // object and sphere centre at (0, 0, z)
    std::uint32_t flags;
    std::uint32_t mask;
    bool opaque, translucent;
};

class EffectModelTest : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        LightsClear();
        // The stage's view masks, as its background task would set them.
        LandViewMask[0] = 1;
        LandViewMask[1] = 2;
        // A view of the test's own: a 640 x 480 screen seen from the origin,
        // near 1, far 60000.
        qzClip.near = 1.0f;
        qzClip.far = 60000.0f;
        qzClip.edgeLeft = -320.0f;
        qzClip.edgeRight = 319.0f;
        qzClip.edgeTop = -240.0f;
        qzClip.edgeBottom = 239.0f;
        qzCurrentScreen.sx = 500.0f;
        qzCurrentScreen.sy = -500.0f;
        qzMtxIdentityTop();
    }
    void TearDown() override {
        LightsClear();
        EffectLightsBounded = 0;
        LandViewMask[0] = LandViewMask[1] = 0xFFFFFFFFu;
        view_.Restore();
        DrawTest::TearDown();
    }
    SavedView view_;

    // A land table whose first specs are effect models, plus one ground entry.
    LandTable* Table(std::initializer_list<EntrySpec> specs, float scale = 1.0f) {
        const int n = static_cast<int>(specs.size());
        auto* entries = Low<LandEntry>(n + 1);
        int i = 0;
        for (const EntrySpec& s : specs) {
            auto* obj = Low<qzObject>();
            obj->model = Model(s.id, s.opaque, s.translucent);
            obj->pos[2] = s.z;
            obj->scl[0] = obj->scl[1] = obj->scl[2] = scale;
            LandEntry& e = entries[i++];
            e.centre[2] = s.z;
            e.radius = 2.0f;
            e.object = obj;
            e.viewMask = s.mask;
            e.flags = s.flags;
        }
        auto* table = Low<LandTable>();
        table->count = static_cast<std::int16_t>(n + 1);
        table->drawnCount = static_cast<std::int16_t>(n);
        table->drawDistance = 100.0f;
        table->entries = entries;
        return table;
    }
};

constexpr std::uint32_t kOn = kEffectActive | kEffectNoLights;

TEST_F(EffectModelTest, DisplayDrawsOnlyActiveVisibleEntriesInRange) {
    LandTable* table = Table({
        {1, -20, kOn, 0, true, false},
        {2, 30, kOn, 0, true, false},                       // behind the camera
        {3, -20, kEffectNoLights, 0, true, false},          // not active
        {4, -500, kOn, 0, true, false},                     // beyond 100 + radius
        {5, -500, kOn | kEffectAnyDistance, 0, true, false}, // drawn at any distance
        {6, -20, kOn, 2, true, false},                      // view 1 only
        {7, -101, kOn, 1, true, false},                     // inside 100 + radius 2
    });
    EffectLandSetUp = 0;
    EffectLandInit(8, table);
    EXPECT_EQ(EffectLandSetUp, 1);
    ASSERT_NE(EffectTask, nullptr);
    EXPECT_EQ(EffectLandHeader()->count, 1);
    EXPECT_EQ(EffectLandHeader()->entries.get(), table->entries.get() + 7);
    // Handing the land over resets the view masks to all bits; the stage's
    // background task narrows them again every frame.
    LandViewMask[0] = 1;
    LandViewMask[1] = 2;

    rec()->ClearCalls();
    EffectModelDisplay(EffectTask);
    EXPECT_EQ(DrawnIds(), (std::vector<float>{1, 5, 7}));
    // The last entry was drawn with its own placement on top of the camera.
    EXPECT_FLOAT_EQ(VertexReg(3)[2], -101.0f);
    // The pass state is put back.
    EXPECT_EQ(MeshPassSelector, 3);
    EXPECT_EQ(qzControlFlags & 0x2400u, 0u);

    CameraViewIndex = 1;
    rec()->ClearCalls();
    EffectModelDisplay(EffectTask);
    EXPECT_EQ(DrawnIds(), (std::vector<float>{1, 5, 6}));

    // A pose mode hiding this view draws nothing.
    PoseDisplayMode = 2;
    rec()->ClearCalls();
    EffectModelDisplay(EffectTask);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(EffectModelTest, TranslucentPartsGoThroughTheQueueAndItsFlush) {
    LandTable* table = Table({
        {1, -60, kOn, 0, false, true}, // translucent only: just a queue item
        {2, -20, kOn, 0, true, true},
    });
    EffectLandInit(8, table);
    ASSERT_NE(EffectTask, nullptr);
    rec()->ClearCalls();
    EffectModelDisplay(EffectTask);
    EXPECT_EQ(DrawnIds(), (std::vector<float>{2})); // the opaque pass only
    ASSERT_EQ(SortedQueue.count, 2);
    EXPECT_FLOAT_EQ(SortedQueue.items[0].key, -62.0f);
    EXPECT_EQ(SortedQueue.items[0].kind, kSortedModel);
    EXPECT_FLOAT_EQ(SortedQueue.items[0].matrix.m[11], -60.0f);

    rec()->ClearCalls();
    MeshPassSelector = 2; // as the display passes flush
    EffectTask->displayAfterSorted(EffectTask);
    EXPECT_EQ(DrawnIds(), (std::vector<float>{1, 2})); // farthest first
    EXPECT_EQ(SortedQueue.count, 0);
}

TEST_F(EffectModelTest, WithoutBuiltEntriesTheRawLandEntriesAreDrawn) {
    // The entry array could not be had: the display falls back on the
    // header's land entries, placed each frame.
    LandTable* table = Table({{1, -20, kOn, 0, true, false}, {2, -150, kOn, 0, true, false}});
    EffectLandInit(8, table);
    ASSERT_NE(EffectTask, nullptr);
    EffectModelsFree();
    rec()->ClearCalls();
    EffectModelDisplay(EffectTask);
    // The raw path's far limit is draw distance + twice the radius: 104 < 150.
    EXPECT_EQ(DrawnIds(), (std::vector<float>{1}));
}

TEST_F(EffectModelTest, ScrolledDisplayQueuesScrolledItemsWithoutTheScale) {
    LandTable* table = Table({{1, -20, kOn, 0, true, true},
                              {2, -103, kOn, 0, true, false}, // inside 100 + 2 x radius
                              {3, -20, kOn, 2, true, false}},  // not in view 0
                             2.0f);
    SortedQueueCreate(4);
    rec()->ClearCalls();
    EffectModelDisplayScrolled(table, 0x40);
    EXPECT_EQ(DrawnIds(), (std::vector<float>{1, 2}));
    ASSERT_EQ(SortedQueue.count, 1);
    const SortedDrawItem& item = SortedQueue.items[0];
    EXPECT_EQ(item.kind, kSortedModel);
    EXPECT_EQ(item.du, 0);
    EXPECT_EQ(item.dv, 0x40);
    EXPECT_FLOAT_EQ(item.matrix.m[0], 1.0f); // the object's scale of 2 is left out
    EXPECT_FLOAT_EQ(item.matrix.m[11], -20.0f);
    EXPECT_EQ(MeshPassSelector, 3);
}

class PointLightDrawTest : public EffectModelTest {
  protected:
    // Light matrices reach texture-coordinate slot s + i through the two
    // callbacks the mesh drawing calls: the first row the slot's vertex
    // registers hold.
    std::vector<float> SlotRow(int slot) const { return VertexReg(160 + 4 * slot); }
};

TEST_F(PointLightDrawTest, GatheredLightsReachTheirStagesAndShaderConstants) {
    auto red = SolidTexture(4, 0xFFFF0000u);
    auto blue = SolidTexture(4, 0xFF0000FFu);
    QXVTexBinding redBinding{}, blueBinding{};
    QXVTexBindingInit(&redBinding, red.get(), 0, 0, 0);
    QXVTexBindingInit(&blueBinding, blue.get(), 0, 0, 0);
    qzMatrix projA = {{1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7}};
    qzMatrix projB = {{0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0}};
    const qzVector near = {0, 0, -20}, far = {0, 0, -900};
    LightAdd(1, &near, 10.0f, &redBinding, 0, &projA);
    LightAdd(1, &far, 10.0f, &redBinding, 0, &projA); // out of reach
    LightAdd(1, &near, 10.0f, &blueBinding, 0, &projB);

    rec()->ClearCalls();
    LightsGatherNear(&near, 1.0f);
    ASSERT_EQ(LightsGatheredCount, 2);
    EXPECT_EQ(QXVCombineModeGet(), kCombineLit);
    std::vector<std::uint32_t> stages;
    for (const auto& c : rec()->CallsOf(platform::gpu::Call::SetTexture))
        if (c.object) stages.push_back(c.args[0]);
    EXPECT_NE(std::find(stages.begin(), stages.end(), 5u), stages.end());
    EXPECT_NE(std::find(stages.begin(), stages.end(), 6u), stages.end());

    const qzVector pos = {1, 2, 3};
    LightsApply(&pos, nullptr);
    const int s = 2;
    LightsTexIndexBytes[0] = s;
    LightsTexIndexBytes[1] = 0;
    ASSERT_NE(LightsTexMatrixCallback, nullptr);
    ASSERT_NE(LightsStageCallback, nullptr);
    LightsTexMatrixCallback(s);
    LightsStageCallback(s);
    EXPECT_EQ(SlotRow(s), (std::vector<float>{1, 0, 0, 6}));      // light A moved by x = 1
    EXPECT_EQ(SlotRow(s + 1), (std::vector<float>{0.5f, 0, 0, 0.5f})); // light B's scale applies to the move
    EXPECT_FLOAT_EQ(PixelReg(s)[0], 1.0f);
    EXPECT_FLOAT_EQ(PixelReg(s + 1)[0], 1.0f);
    LightsEnd();
    EXPECT_EQ(LightsTexMatrixCallback, nullptr);
    EXPECT_FALSE(qzControlFlags & kQzFlagLightsOn);
    LightsTexIndexBytes[0] = 0;
}

TEST_F(PointLightDrawTest, EffectEntriesLightWithTheirPlacementButNotTheirScale) {
    qzMatrix proj = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    const qzVector at = {0, 0, -20};
    LightAdd(1, &at, 10.0f, nullptr, 0, &proj);
    LandTable* table = Table({{1, -20, kEffectActive, 0, true, false}}, 3.0f);
    EffectLandInit(8, table);
    ASSERT_NE(EffectTask, nullptr);
    rec()->ClearCalls();
    EffectModelDisplay(EffectTask);
    EXPECT_EQ(DrawnIds(), (std::vector<float>{1}));
    EXPECT_EQ(LightsGatheredCount, 0); // ended after the draw
    // The matrix the light left at its id: the placement, unscaled.
    const int s = 1;
    QXVMatrixSlotLoad(0, kLightMatrixIds[0], s);
    const auto row0 = SlotRow(s);
    EXPECT_FLOAT_EQ(row0[0], 1.0f);
    EXPECT_FLOAT_EQ(VertexReg(160 + 4 * s + 2)[3], -20.0f);
}

} // namespace
