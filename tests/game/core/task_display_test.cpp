// Task system: the display walkers, the depth-sorted pass, the shadow pass and
// the order of the display passes of a frame.
#include "tests/game/task_fixture.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_point_light.h"
#include "graphics/view/qz_view.h"
#include "src/camera/camera.h"
#include "src/core/task_display.h"
#include "src/effect/particlecore.h"

using namespace tasktest;

namespace {

using Log = std::vector<std::string>;

// Logs the slot's letter, the task number and the mesh pass selector.
template <char Tag> void RecordMask(Task* task) {
    g_log.push_back(Tag + std::to_string(task->spare1.i) + "/" + std::to_string(MeshPassSelector));
}

void SetAllDisplaySlots(Task* t) {
    t->display = RecordMask<'D'>;
    t->displaySorted = RecordMask<'S'>;
    t->displayAfterSorted = RecordMask<'A'>;
    t->displayOverFade = RecordMask<'F'>;
    t->displayLast = RecordMask<'L'>;
    t->displayShadow = RecordMask<'H'>;
}

// A task with entity data at view depth `z` that logs its sorted pass.
Task* SortedTask(int level, int id, float z) {
    Task* t = MakeTask(level, id, NullTaskFunc, kTaskEntity);
    t->entity->pos = {0.0f, 0.0f, z};
    t->displaySorted = Record<'s'>;
    return t;
}

Log Filter(char tag) {
    Log out;
    for (const std::string& s : g_log)
        if (s[0] == tag) out.push_back(s);
    return out;
}

} // namespace

TEST_F(TaskTest, DisplayPassesRunInOrderAcrossSlotsAndLevels) {
    for (int level = 0; level <= 6; ++level) {
        Task* t = MakeTask(level, level, NullTaskFunc, kTaskEntity);
        SetAllDisplaySlots(t);
        if (level == 1) SetAllDisplaySlots(MakeChild(t, 11, NullTaskFunc, kTaskEntity));
    }
    TaskDisplayPasses();
    const Log expected = {
        // display: level 0 all meshes, level 1 opaque only, levels 2-5 all meshes
        "D0/3", "D1/1", "D11/1", "D2/3", "D3/3", "D4/3", "D5/3",
        // translucent meshes from here on
        "S0/2", "S1/2", "S11/2", "S2/2", "S3/2", "S4/2", "S5/2",
        "A0/2", "A1/2", "A11/2", "A2/2", "A3/2", "A4/2", "A5/2",
        "F0/2", "F1/2", "F11/2", "F2/2", "F3/2", "F4/2", "F5/2",
        "L0/2", "L1/2", "L11/2", "L2/2", "L3/2", "L4/2", "L5/2"};
    EXPECT_EQ(g_log, expected);  // level 6 and the shadow slot are not drawn here
    EXPECT_EQ(MeshPassSelector, 3);
}

TEST_F(TaskTest, PoseDisplayModeHidesTheStageLevelsInItsViews) {
    struct Case {
        int mode;
        int view;
        bool hidden;
    };
    const Case cases[] = {{0, 0, false}, {0, 1, false}, {1, 0, true}, {1, 1, false},
                          {2, 0, false}, {2, 1, true},  {3, 0, true}, {3, 1, true}};
    for (int level = 0; level <= 5; ++level) SetAllDisplaySlots(MakeTask(level, level, NullTaskFunc, kTaskEntity));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " view " << c.view);
        PoseDisplayMode = static_cast<std::uint8_t>(c.mode);
        CameraViewIndex = c.view;
        g_log.clear();
        TaskDisplayPasses();
        for (char tag : {'D', 'S', 'A', 'F', 'L'}) {
            const Log pass = Filter(tag);
            EXPECT_EQ(pass.size(), c.hidden ? 2u : 6u) << tag;  // levels 0 and 1 always
        }
    }
}

TEST_F(TaskTest, SortedPassDrawsBackToFrontByViewDepth) {
    // The view turns x into depth: view z = x - 100.
    qzViewMatrix = {{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, -100}};
    Task* a = SortedTask(0, 1, 0.0f);
    a->entity->pos.x = 50.0f;  // z -50
    Task* b = SortedTask(0, 2, 0.0f);
    b->entity->pos.x = -20.0f; // z -120, farthest
    Task* c = SortedTask(0, 3, 0.0f);
    c->entity->pos.x = 90.0f;  // z -10, nearest
    MakeChild(b, 21)->displaySorted = Record<'s'>;  // children follow their parent unsorted
    TaskDrawSorted(TaskLevelHeads[0]);
    EXPECT_EQ(g_log, (Log{"s2", "s21", "s1", "s3"}));
}

TEST_F(TaskTest, SortedPassKeepsListOrderForEqualDepthsAndSkipsTasksWithoutEntity) {
    const float depths[] = {-30, -50, -30, -10, -50, -30};
    for (int id = 0; id < 6; ++id) SortedTask(4, id, depths[id]);
    Task* bare = MakeTask(4, 9);
    bare->displaySorted = Record<'s'>;
    MakeTask(4, 8, NullTaskFunc, kTaskEntity);  // entity data but no slot
    TaskDrawSorted(TaskLevelHeads[4]);
    EXPECT_EQ(g_log, (Log{"s1", "s4", "s0", "s2", "s5", "s3"}));
    g_log.clear();
    TaskDrawSorted(bare);  // a list walk from any of its tasks
    EXPECT_EQ(g_log.size(), 6u);
}

TEST_F(TaskTest, SortedPassUsesTheQueueForTheStageLevelsWhenItExists) {
    SortedTask(0, 0, -5.0f);
    SortedTask(2, 2, -10.0f);
    SortedTask(3, 3, -50.0f);
    SortedTask(5, 5, -30.0f);
    SortedTask(2, 20, -70.0f);
    TaskDisplayPasses();
    EXPECT_EQ(g_log, (Log{"s0", "s20", "s2", "s3", "s5"}));  // sorted level by level

    SortedQueueCreate(16);
    g_log.clear();
    TaskDisplayPasses();
    EXPECT_EQ(g_log, (Log{"s0", "s20", "s3", "s5", "s2"}));  // one queue across levels 2-5
}

namespace {
struct ShadowState {
    int combine;
    int shadowFlag;
    std::uint8_t fogOn;
    std::uint32_t colourWrite;
    int depth;
    float constantAlpha;
    std::uint32_t materialColour;
    float vertex153;
};
ShadowState g_seen;
void SeeShadowState(Task* task) {
    Record<'H'>(task);
    g_seen = {QXVCombineModeGet(), QXVShadowPassActive,  FogOnFlag,        QXVRenderStateGet(kRenderStateColorWrite),
              qzDepthStateGet(),   ConstantColor[0],     qzCurrentMaterial->colour, QXVVtxConstGet(153)};
}
} // namespace

TEST_F(TaskTest, ShadowPassWalksLevelsZeroToFiveInsideItsOwnState) {
    for (int level = 6; level >= 0; --level) {
        Task* t = MakeTask(level, level);
        t->displayShadow = SeeShadowState;
        t->display = Record<'D'>;
    }
    MakeChild(TaskLevelHeads[2], 21)->displayShadow = Record<'H'>;

    const std::uint32_t words[3] = {0xFFFFFFFFu, 0x00000004u, 0x00007000u};
    std::copy(std::begin(words), std::end(words), RenderStateWords);
    qzFog.mode = 2;
    FogOnFlag = 1;
    const std::uint32_t colour = qzCurrentMaterial->colour;
    QXVRenderStateSet(kRenderStateColorWrite, 0x7);

    qzLightEnableBits = 0x5;
    QXVVtxConstSet(52, 1.0f);
    QXVVtxConstSet(54, 1.0f);

    TaskShadowPass();
    EXPECT_EQ(g_log, (Log{"H0", "H1", "H2", "H21", "H3", "H4", "H5"}));
    // Shadow casters are lit by white ambient only: light 0 and lighting
    // channels 0 and 2 are off.
    EXPECT_EQ(QXVAmbientGet(), 0xFFFFFFFFu);
    EXPECT_EQ(qzLightEnableBits, 0x4u);
    EXPECT_EQ(QXVVtxConstGet(52), 0.0f);
    EXPECT_EQ(QXVVtxConstGet(54), 0.0f);
    EXPECT_EQ(g_seen.combine, 4);
    EXPECT_EQ(g_seen.shadowFlag, 1);
    EXPECT_EQ(g_seen.fogOn, 0);
    EXPECT_EQ(g_seen.colourWrite, 0xFu);
    EXPECT_EQ(g_seen.depth, kDepthTranslucent);
    EXPECT_EQ(g_seen.constantAlpha, 0.7f);
    EXPECT_EQ(g_seen.materialColour, 0u);
    EXPECT_EQ(g_seen.vertex153, 1.0f);

    // Everything it changed is put back, fog on again with its stored mode.
    EXPECT_EQ(QXVCombineModeGet(), 1);
    EXPECT_EQ(QXVShadowPassActive, 0);
    EXPECT_EQ(FogOnFlag, 1);
    EXPECT_EQ(QXVFogModeGet(), 2);
    EXPECT_EQ(QXVRenderStateGet(kRenderStateColorWrite), 0x7u);
    EXPECT_EQ(qzDepthStateGet(), kDepthOpaque);
    EXPECT_EQ(ConstantColor[0], 0.0f);
    EXPECT_EQ(qzCurrentMaterial->colour, colour);
    EXPECT_EQ(QXVVtxConstGet(153), 0.0f);
    EXPECT_TRUE(std::equal(std::begin(words), std::end(words), RenderStateWords));
    qzFog.mode = 0;
}

TEST_F(TaskTest, ShadowPassLeavesSuppressedFogAlone) {
    qzFog.mode = 3;
    FogOnFlag = 1;
    QXVFogSet(0, 0, 0, 0);
    FogSuppressed = 1;
    MakeTask(0, 0)->displayShadow = SeeShadowState;
    TaskShadowPass();
    EXPECT_EQ(g_seen.fogOn, 0);
    EXPECT_EQ(FogOnFlag, 1);
    EXPECT_EQ(QXVFogModeGet(), 0);  // nothing reached the renderer
    FogSuppressed = 0;
    qzFog.mode = 0;
}

TEST_F(TaskTest, FrameDisplayRunsShadowThenPassesAndRestoresBlending) {
    Task* t = MakeTask(1, 1);
    SetAllDisplaySlots(t);
    qzCurrentMaterial->attr = 0x049004C0u;
    FogOnFlag = 0;
    FrameDisplay();
    EXPECT_EQ(g_log, (Log{"H1/3", "D1/1", "S1/2", "A1/2", "F1/2", "L1/2"}));
    EXPECT_EQ(qzCurrentMaterial->attr, 0x949004C0u);
    EXPECT_EQ(FogOnFlag, 1);
    EXPECT_EQ(QXVRenderStateGet(kRenderStateColorWrite), 0x7u);
}

namespace {
// A caster that registers its shadow light in the shadow pass, as the
// characters do, and a drawer that counts the lights it could gather.
void AddShadowLight(Task*) {
    const qzVector at = {0.0f, 0.0f, 0.0f};
    LightAdd(1, &at, 50.0f, nullptr, 0, nullptr);
}
std::int16_t g_lightsSeen = -1;
void CountLights(Task*) { g_lightsSeen = LightCount; }
} // namespace

TEST_F(TaskTest, EachFrameSeesOnlyTheLightsItsOwnPassesAdded) {
    LightsClear();
    const qzVector stale = {0.0f, 0.0f, 0.0f};
    LightAdd(1, &stale, 50.0f, nullptr, 0, nullptr);  // left from an earlier frame
    Task* t = MakeTask(1, 1);
    t->displayShadow = AddShadowLight;
    t->display = CountLights;
    for (int frame = 0; frame < 3; ++frame) {
        FrameDisplay();
        EXPECT_EQ(g_lightsSeen, 1) << frame;
    }
    LightsClear();
}

TEST_F(TaskTest, FrameDisplayViewsDrawsEachViewUnlessOneViewIsSet) {
    SetAllDisplaySlots(MakeTask(0, 0));
    for (int views : {1, 2}) {
        for (int oneView : {0, 1}) {
            SCOPED_TRACE(testing::Message() << views << " views, one-view " << oneView);
            CameraCount = views;
            PoseOneView = static_cast<std::uint8_t>(oneView);
            g_log.clear();
            FrameDisplayViews();
            EXPECT_EQ(Filter('H').size(), 1u);  // the shadow pass runs once a frame
            EXPECT_EQ(Filter('D').size(), oneView ? 1u : static_cast<std::size_t>(views));
        }
    }
}
