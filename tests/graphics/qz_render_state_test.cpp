// Console render-state codes against the recording device: the translation
// tables, blending, culling, point size, the clear and the depth states.
#include <gtest/gtest.h>

#include <bit>

#include "engine/RenderCore/RenderDevice.h"
#include "graphics/draw/qz_render_state.h"
#include "platform/gpu/gpu_types.h"
#include "tests/graphics/glue_fixture.h"

namespace {

using gluetest::GlueTest;
using Magic::RenderCore::RenderState;
namespace gpu = platform::gpu;

TEST(RenderStateCodes, ConsoleCodesTranslateAndUnknownOnesGiveZero) {
    struct Case {
        int (*lookup)(int);
        const char* name;
        int console, device;
    };
    const Case cases[] = {
        {QXVCompareFuncCode, "compare", 3, 3}, {QXVCompareFuncCode, "compare", 7, 7},
        {QXVCompareFuncCode, "compare", 8, 0}, {QXVCullCode, "cull", 2, 2},
        {QXVCullCode, "cull", 3, 0},           {QXVBlendFactorCode, "blend", 2, 9},
        {QXVBlendFactorCode, "blend", 9, 2},   {QXVBlendFactorCode, "blend", 5, 5},
        {QXVBlendFactorCode, "blend", 10, 0},  {QXVBlendFactorCode, "blend", -1, 0},
        {QXVWrapCode, "wrap", 0, 2},           {QXVWrapCode, "wrap", 1, 0},
        {QXVWrapCode, "wrap", 2, 1},           {QXVWrapCode, "wrap", 3, 0},
        {QXVFilterCode, "filter", 0, 1},       {QXVFilterCode, "filter", 5, 2},
        {QXVFilterCode, "filter", 6, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.lookup(c.console), c.device) << c.name << " " << c.console;
}

class RenderStateTest : public GlueTest {
  protected:
    std::uint32_t State(RenderState s) const {
        std::uint32_t v = 0;
        device()->GetRenderState(s, &v);
        return v;
    }
};

TEST_F(RenderStateTest, BlendCullAndPointSizeReachTheDevice) {
    QXVBlendFuncSet(1, 2, 9); // destination colour / source colour, swapped by the table
    EXPECT_EQ(State(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(State(RenderState::SrcBlend), 9u);
    EXPECT_EQ(State(RenderState::DestBlend), 2u);
    QXVBlendFuncSet(2, 4, 12); // only mode 1 blends; unknown codes give zero
    EXPECT_EQ(State(RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(State(RenderState::SrcBlend), 4u);
    EXPECT_EQ(State(RenderState::DestBlend), 0u);

    QXVCullModeSet(1);
    EXPECT_EQ(State(RenderState::CullMode), 1u);
    QXVCullModeSet(7);
    EXPECT_EQ(State(RenderState::CullMode), 0u);

    // The device hands the point size back as the float's bits.
    QXVPointSizeSet(200);
    EXPECT_EQ(std::bit_cast<float>(State(RenderState::PointSize)), 60.0f);
    QXVPointSizeSet(0x1FF); // a byte: 255 × 0.3
    EXPECT_EQ(std::bit_cast<float>(State(RenderState::PointSize)), 76.0f);

    QXVRenderStateSet(kRenderStateColorWrite, 0x9);
    EXPECT_EQ(QXVRenderStateGet(kRenderStateColorWrite), 0x9u);
    EXPECT_EQ(QXVRenderStateGet(99), 0u);
}

TEST_F(RenderStateTest, ClearSendsTheColourAsArgbWithDepthZero) {
    rec()->ClearCalls();
    QXVClear(0x80332211u); // red 0x11, green 0x22, blue 0x33, alpha 0x80
    const std::vector<gpu::RecordedCall> clears = rec()->CallsOf(gpu::Call::Clear);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].args[0], gpu::kClearTarget | gpu::kClearZBuffer);
    EXPECT_EQ(clears[0].args[1], 0x80112233u);
    EXPECT_EQ(clears[0].args[2], 0u);
    EXPECT_EQ(clears[0].value, 0.0f);
}

TEST_F(RenderStateTest, DepthStatesSwitchOnlyWhenTheyChange) {
    qzDepthStateTranslucent(); // whatever an earlier test left current
    qzDepthStateAlphaTest();
    EXPECT_EQ(qzDepthStateGet(), kDepthAlphaTest);
    EXPECT_EQ(State(RenderState::AlphaTestEnable), 1u);
    EXPECT_EQ(State(RenderState::AlphaRef), 64u);
    EXPECT_EQ(State(RenderState::AlphaFunc), 6u); // greater or equal
    EXPECT_EQ(State(RenderState::ZWriteEnable), 1u);

    qzDepthStateTranslucent();
    EXPECT_EQ(State(RenderState::AlphaTestEnable), 0u);
    EXPECT_EQ(State(RenderState::ZEnable), 1u);
    EXPECT_EQ(State(RenderState::ZFunc), 3u); // less or equal
    EXPECT_EQ(State(RenderState::ZWriteEnable), 0u);

    qzDepthStateOpaque();
    EXPECT_EQ(State(RenderState::ZFunc), 1u); // less
    EXPECT_EQ(State(RenderState::ZWriteEnable), 1u);
    EXPECT_EQ(State(RenderState::AlphaTestEnable), 0u);

    // Already current, or locked: nothing reaches the device.
    rec()->ClearCalls();
    qzDepthStateOpaque();
    qzDepthStateLock = 1;
    qzDepthStateTranslucent();
    qzDepthStateAlphaTest();
    qzDepthStateLock = 0;
    EXPECT_EQ(rec()->Count(gpu::Call::SetRenderState), 0u);
    EXPECT_EQ(qzDepthStateGet(), kDepthOpaque);

    // A refresh sends the current state again after outside changes.
    device()->SetRenderState(RenderState::ZWriteEnable, 0);
    qzDepthStateRefresh();
    EXPECT_EQ(qzDepthStateGet(), kDepthOpaque);
    EXPECT_EQ(State(RenderState::ZWriteEnable), 1u);
}

} // namespace
