// The render device against the recording backend: creation, translation of
// engine codes, the state cache, draws, shaders and constants, and the
// lost/reset protocol.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "engine/RenderCore/IndexBuffer.h"
#include "engine/RenderCore/RenderTargetStack.h"
#include "engine/RenderCore/SamplerParameter.h"
#include "engine/RenderCore/Shader.h"
#include "engine/RenderCore/Texture.h"
#include "engine/RenderCore/VertexBuffer.h"
#include "engine/RenderCore/VertexDeclaration.h"
#include "tests/engine/render_test_device.h"

namespace {

using namespace Magic::RenderCore;
namespace gpu = platform::gpu;
using gpu::Call;
using rendertest::RenderDeviceTest;

// Recorded call arguments are plain 32-bit words, so scoped enums are cast here before being
// compared with them.
std::uint32_t U(auto e) { return static_cast<std::uint32_t>(e); }

// The values sent for one GPU render state, in order.
std::vector<std::uint32_t> SentValues(const gpu::RecordingDevice* device, gpu::RenderStateType state) {
    // In a recorded SetRenderState call, args[0] is the state and args[1] the value. The result
    // therefore shows both how often a state was sent and what was sent: setting cull modes 1, 1,
    // 2 through the cache leaves two entries, not three. Tests call ClearCalls first when earlier
    // traffic must not count.
    std::vector<std::uint32_t> values;
    for (const gpu::RecordedCall& c : device->CallsOf(Call::SetRenderState))
        if (c.args[0] == U(state)) values.push_back(c.args[1]);
    return values;
}

// Three floats take bytes 0 to 11 and the colour bytes 12 to 15, so a vertex is 16 bytes. The draw
// tests rely on that as their buffer stride. The end marker is an element of the array and is
// included in the count of 3 passed to GetVertexDeclaration.
const VertexElement kPositionColour[] = {
    {0, 0, DeclType::Float3, DeclMethod::Default, DeclUsage::Position, 0},
    {0, 12, DeclType::Color, DeclMethod::Default, DeclUsage::Color, 0},
    kVertexElementListEnd,
};

// ---- Creation ----

TEST_F(RenderDeviceTest, CreationFollowsTheDescription) {
    std::string name;
    device_->GetName(&name);
    EXPECT_EQ(name, "directx_9");
    // These are the parameters the device was really created with, as the backend received them.
    // The settings read further down come from the engine's side, so the two blocks together check
    // the translation in both directions.
    const gpu::PresentParameters& p = Recording()->LastPresentParameters();
    EXPECT_TRUE(p.windowed);
    EXPECT_EQ(p.backBufferWidth, 640u);
    EXPECT_EQ(p.backBufferFormat, gpu::Format::A8R8G8B8);
    EXPECT_EQ(p.autoDepthStencilFormat, gpu::Format::D24S8);
    EXPECT_TRUE(p.enableAutoDepthStencil);
    EXPECT_EQ(p.presentationInterval, gpu::kPresentIntervalDefault);
    EXPECT_EQ(p.fullScreenRefreshRate, 0u) << "the refresh rate counts in full screen only";
    EXPECT_EQ(Recording()->LastDeviceType(), gpu::DeviceType::Hal);
    EXPECT_EQ(Recording()->MultiSampleChecks(), 2u) << "back buffer and depth formats are both checked";

    DisplaySettings settings;
    device_->GetDisplaySettings(&settings);
    EXPECT_EQ(settings.windowed, 1);
    EXPECT_EQ(settings.width, 640);
    EXPECT_EQ(settings.height, 480);
    EXPECT_EQ(settings.colorFormat, PixelFormat::A8R8G8B8);
    EXPECT_EQ(settings.depthFormat, PixelFormat::D24S8);
    EXPECT_EQ(settings.vsync, 1);
    EXPECT_EQ(device_->GetShaderLevel(), 3);
    EXPECT_EQ(device_->GetVideoMemory(), 512);

    RenderCaps caps;
    device_->GetCaps(&caps);
    EXPECT_EQ(caps.constant8, 8);
    EXPECT_EQ(caps.constant64, 64);
    EXPECT_EQ(caps.constantMinusOne, -1);
    EXPECT_GT(caps.maxTextureWidth, 0);
    EXPECT_EQ(caps.maxTextureWidth3, caps.maxTextureWidth);
    EXPECT_EQ(caps.maxVertexShaderConstants, 256);
    EXPECT_EQ(caps.reserved[15], 0);
}

// The fixture's device is already current, so a second one can be created but not installed. The
// refusal must leave the first in place, and the second is released before its unique_ptr destroys
// it.
TEST_F(RenderDeviceTest, OnlyOneDeviceIsCurrent) {
    std::unique_ptr<RenderDevice> other(CreateRenderDevice(rendertest::Desc()));
    EXPECT_FALSE(SetCurrentRenderDevice(other.get()));
    EXPECT_EQ(GetCurrentRenderDevice(), device_.get());
    other->Release();
}

// The extra adapter is added in Configure because it has to exist when the device is created:
// creation is what picks the adapter, and the test only reads back that choice.
class RenderPerfHudTest : public RenderDeviceTest {
    void Configure(gpu::RecordingSystem* system) override { system->AddAdapter("NVIDIA PerfHUD"); }
};

TEST_F(RenderPerfHudTest, PerformanceAdapterIsUsedWithTheReferenceDeviceInAWindow) {
    // The added adapter comes after the backend's own adapter 0, hence index 1.
    EXPECT_EQ(Recording()->LastAdapter(), 1u);
    EXPECT_EQ(Recording()->LastDeviceType(), gpu::DeviceType::Reference);
    EXPECT_TRUE(Recording()->LastPresentParameters().windowed);
}

TEST(RenderDeviceCreation, FailedMultisampleCheckLeavesADeviceWithoutGpuDevice) {
    D3DSystem system(gpu::Backend::Recording);
    // The result has to be set before CreateRenderDevice, since the multisample check runs during
    // creation. The failure does not surface as a null pointer: the caller gets an engine device
    // whose GetD3DDevice is null, and it can still be made current.
    static_cast<gpu::RecordingSystem*>(system.GetSystem())->SetMultiSampleResult(gpu::kErrNotAvailable);
    std::unique_ptr<RenderDevice> device(CreateRenderDevice(rendertest::Desc()));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetD3DDevice(), nullptr);
    ASSERT_TRUE(SetCurrentRenderDevice(device.get()));
    // Nothing to do the work on: every call is harmless and answers failure.
    device->Clear(kClearTarget, 0, 1.0f, 0);
    device->SetRenderState(RenderState::CullMode, 1);
    Texture texture;
    EXPECT_FALSE(texture.Create(kTextureKind2D, 4, 4, 1, PixelFormat::A8R8G8B8, 1, ResourcePool::Managed, 0));
    EXPECT_NE(device->Present(), 0);
    // Present must fail with a code other than kDeviceLost, so that a caller can tell a device
    // that never existed from one that is lost for a while and may come back.
    EXPECT_NE(device->Present(), RenderDevice::kDeviceLost);
    EXPECT_FALSE(device->TestDevice(nullptr, nullptr));
    DestroyCurrentRenderDevice();
}

TEST(RenderDeviceCreation, FullScreenWithoutVsyncAsksForTheRefreshRateAndImmediatePresents) {
    D3DSystem system(gpu::Backend::Recording);
    // The three fields below are the ones that differ from the windowed default. The refresh rate
    // of 75 reaches the GPU parameters only because fullScreen is set; the windowed creation test
    // expects 0 there.
    RenderDeviceDesc desc = rendertest::Desc(1280, 720);
    desc.fullScreen = 1;
    desc.vsync = 0;
    desc.refreshRate = 75;
    std::unique_ptr<RenderDevice> device(CreateRenderDevice(desc));
    const gpu::PresentParameters& p = static_cast<gpu::RecordingSystem*>(system.GetSystem())->LastPresentParameters();
    EXPECT_FALSE(p.windowed);
    EXPECT_EQ(p.fullScreenRefreshRate, 75u);
    EXPECT_EQ(p.presentationInterval, gpu::kPresentIntervalImmediate);
    DisplaySettings settings;
    device->GetDisplaySettings(&settings);
    EXPECT_EQ(settings.windowed, 0);
    EXPECT_EQ(settings.vsync, 0);
    device->Release();
}

TEST(RenderGraphicsSystem, ReportsTheDesktopMode) {
    D3DSystem system(gpu::Backend::Recording);
    EXPECT_EQ(system.GetDesktopWidth(), 1280);
    EXPECT_EQ(system.GetDesktopHeight(), 720);
    EXPECT_EQ(system.GetDesktopFormat(), PixelFormat::X8R8G8B8);
    EXPECT_FLOAT_EQ(system.GetRefreshRate(), 60.0f);
    EXPECT_TRUE(system.IsWide());
    EXPECT_EQ(D3DSystem::GetInstance(), &system);

    // Wide means 16:9 by these rows. 1920x1080 passes and 1280x1024, a ratio of 1.25, does not.
    // 1366x768 just misses: 1366 * 9 is 12294 while 768 * 16 is 12288. The 0x0 mode would satisfy
    // such a product test with 0 on both sides, yet must read as not wide. Index16 is a valid GPU
    // format but no display format, so it maps to None.
    struct Case {
        gpu::DisplayMode mode;
        bool wide;
        PixelFormat format;
    } cases[] = {{{1920, 1080, 60, gpu::Format::A8R8G8B8}, true, PixelFormat::A8R8G8B8},
                 {{1280, 1024, 75, gpu::Format::R5G6B5}, false, PixelFormat::R5G6B5},
                 {{1366, 768, 60, gpu::Format::Index16}, false, PixelFormat::None},
                 {{0, 0, 0, gpu::Format::Unknown}, false, PixelFormat::None}};
    for (const Case& c : cases) {
        // The mode is set before the recording system is moved into D3DSystem, because the move
        // gives up ownership and leaves the local pointer null.
        auto recording = std::make_unique<gpu::RecordingSystem>();
        recording->SetDisplayMode(c.mode);
        D3DSystem configured(std::move(recording));
        EXPECT_EQ(configured.IsWide(), c.wide) << c.mode.width << "x" << c.mode.height;
        EXPECT_EQ(configured.GetDesktopFormat(), c.format) << "absent formats read as none";
        EXPECT_FLOAT_EQ(configured.GetRefreshRate(), static_cast<float>(c.mode.refreshRate));
    }
}

// ---- Render states and the cache ----

TEST_F(RenderDeviceTest, DefaultRenderStatesAreTranslated) {
    // The expected values are GPU codes, not engine codes. PointSize is a float carried in a
    // 32-bit state word, so its bits are compared: 1.0f is 0x3F800000.
    struct Case {
        gpu::RenderStateType state;
        std::uint32_t value;
    } cases[] = {
        {gpu::RenderStateType::FillMode, U(gpu::FillMode::Solid)},
        {gpu::RenderStateType::ShadeMode, U(gpu::ShadeMode::Gouraud)},
        {gpu::RenderStateType::CullMode, U(gpu::CullMode::CCW)},
        {gpu::RenderStateType::ZEnable, 1},
        {gpu::RenderStateType::ZFunc, U(gpu::CompareFunc::LessEqual)},
        {gpu::RenderStateType::SrcBlend, U(gpu::Blend::SrcAlpha)},
        {gpu::RenderStateType::DestBlend, U(gpu::Blend::InvSrcAlpha)},
        {gpu::RenderStateType::AlphaFunc, U(gpu::CompareFunc::Always)},
        {gpu::RenderStateType::StencilFail, U(gpu::StencilOp::Keep)},
        {gpu::RenderStateType::StencilMask, 0xFF},
        {gpu::RenderStateType::ColorWriteEnable, 0xF},
        {gpu::RenderStateType::MultiSampleAntialias, 0},
        {gpu::RenderStateType::PointSize, std::bit_cast<std::uint32_t>(1.0f)},
    };
    // No ClearCalls comes before this, so the count covers everything since the device was
    // created. Adding or removing a default state changes this number and also the one expected
    // after a reset in the lost device test.
    EXPECT_EQ(gpu()->Count(Call::SetRenderState), 23u);
    for (const Case& c : cases) {
        std::uint32_t value = 0;
        gpu()->GetRenderState(c.state, &value);
        EXPECT_EQ(value, c.value) << "state " << U(c.state);
    }
}

TEST_F(RenderDeviceTest, CacheSendsAStateOnceUntilAReset) {
    gpu()->ClearCalls();
    // Engine code 1 is clockwise and 2 is counter-clockwise. The second, equal call must be
    // swallowed by the cache, so one value is recorded for the two calls.
    device_->SetRenderState(RenderState::CullMode, 1);
    device_->SetRenderState(RenderState::CullMode, 1);
    EXPECT_EQ(SentValues(gpu(), gpu::RenderStateType::CullMode), std::vector<std::uint32_t>{U(gpu::CullMode::CW)});
    device_->SetRenderState(RenderState::CullMode, 2);
    EXPECT_EQ(SentValues(gpu(), gpu::RenderStateType::CullMode).size(), 2u);

    // After a reset every state goes through once more on its next set.
    gpu()->ForceDeviceLost(false);
    // With the device marked as ready for reset, TestDevice performs the reset itself, and that
    // sends the default states again.
    ASSERT_TRUE(device_->TestDevice(nullptr, nullptr));
    // Clearing here drops the defaults sent by the reset. Those already set culling to
    // counter-clockwise, which is what engine code 2 means, and still the first set below must be
    // sent: the defaults do not count as cached values.
    gpu()->ClearCalls();
    device_->SetRenderState(RenderState::CullMode, 2);
    device_->SetRenderState(RenderState::CullMode, 2);
    EXPECT_EQ(SentValues(gpu(), gpu::RenderStateType::CullMode).size(), 1u);
}

TEST_F(RenderDeviceTest, RawStatesBypassTheCacheWithoutFoolingIt) {
    device_->SetRenderState(RenderState::CullMode, 2);
    gpu()->ClearCalls();
    // The raw setter takes the GPU's own code and does no translation, whereas SetRenderState
    // takes the engine's code.
    device_->SetRenderStateRaw(RenderState::CullMode, U(gpu::CullMode::None));
    std::uint32_t raw = 0;
    device_->GetRenderStateRaw(RenderState::CullMode, &raw);
    EXPECT_EQ(raw, U(gpu::CullMode::None));
    // The 9 is no cull mode, so a getter that wrote nothing would show up. The answer 0 is the
    // engine's code for no culling, which proves that the value is read from the device and
    // translated back instead of being taken from the cache, where 2 was stored last.
    std::uint32_t engine = 9;
    device_->GetRenderState(RenderState::CullMode, &engine);
    EXPECT_EQ(engine, 0u);
    // The cache still held "counter-clockwise"; setting it again must reach the device.
    device_->SetRenderState(RenderState::CullMode, 2);
    device_->GetRenderState(RenderState::CullMode, &engine);
    EXPECT_EQ(engine, 2u);
}

TEST_F(RenderDeviceTest, ValueClassesTranslateBothWays) {
    // Each row gives the engine value, the GPU word expected on the device and the engine value
    // read back. On/off states collapse to 1 (5 becomes 1) and the write mask keeps its low four
    // bits (0xFF becomes 0xF). PointSize is not symmetric: it is set as the integer 3, stored as
    // the bits of 3.0f (0x40400000), and read back as those bits. Enumerated states go through a
    // table and return their original code.
    struct Case {
        RenderState state;
        std::uint32_t engine;
        std::uint32_t sent;
        std::uint32_t readBack;
    } cases[] = {
        {RenderState::ZEnable, 5, 1, 1},
        {RenderState::ColorWriteEnable, 0xFF, 0xF, 0xF},
        {RenderState::PointSize, 3, std::bit_cast<std::uint32_t>(3.0f), std::bit_cast<std::uint32_t>(3.0f)},
        {RenderState::AlphaRef, 0x80, 0x80, 0x80},
        {RenderState::StencilPass, 7, U(gpu::StencilOp::Decr), 7},
        {RenderState::FillMode, 1, U(gpu::FillMode::Wireframe), 1},
        {RenderState::DestBlend, 9, U(gpu::Blend::InvDestColor), 9},
        {RenderState::ZFunc, 8, 0, 0}, // out of range: refused by the device, nothing kept
    };
    for (const Case& c : cases) {
        device_->SetRenderState(c.state, c.engine);
        std::uint32_t raw = 0, back = 0;
        device_->GetRenderStateRaw(c.state, &raw);
        device_->GetRenderState(c.state, &back);
        // A sent value of 0 marks a row with no expected result, so for ZFunc 8 the calls are made
        // but nothing is compared.
        if (c.sent != 0) {
            EXPECT_EQ(raw, c.sent) << "state " << static_cast<int>(c.state);
            EXPECT_EQ(back, c.readBack) << "state " << static_cast<int>(c.state);
        }
    }
}

// ---- Clear, viewport, scissor ----

TEST_F(RenderDeviceTest, ClearTranslatesItsFlagsAndSkipsAnEmptyClear) {
    gpu()->ClearCalls();
    // With no flag set there is nothing to clear, and the call must not reach the GPU at all. The
    // value 7 below sets all three engine flags, and each must arrive as its GPU counterpart.
    device_->Clear(0, 0xFF000000u, 1.0f, 0);
    EXPECT_EQ(gpu()->Count(Call::Clear), 0u);
    device_->Clear(7, 0xFF102030u, 0.5f, 3);
    const auto clears = gpu()->CallsOf(Call::Clear);
    ASSERT_EQ(clears.size(), 1u);
    // The recorded clear holds the flags, the colour and the stencil value in args 0 to 2; depth
    // is a float and is kept apart in value.
    EXPECT_EQ(clears[0].args[0], gpu::kClearTarget | gpu::kClearZBuffer | gpu::kClearStencil);
    EXPECT_EQ(clears[0].args[1], 0xFF102030u);
    EXPECT_EQ(clears[0].args[2], 3u);
    EXPECT_FLOAT_EQ(clears[0].value, 0.5f);
}

TEST_F(RenderDeviceTest, ViewportAndScissorTruncateAndScissorTestFollowsTheArea) {
    const float viewport[4] = {10.9f, 20.5f, 300.7f, 200.2f};
    device_->SetViewport(viewport);
    float back[4];
    device_->GetViewport(back);
    // Fractions are cut off, not rounded: 10.9 gives 10 and 300.7 gives 300, where rounding would
    // give 11 and 301.
    EXPECT_EQ(back[0], 10.0f);
    EXPECT_EQ(back[2], 300.0f);
    EXPECT_EQ(back[3], 200.0f);

    // The rectangle is x, y, width, height. The scissor test is on only if both width and height
    // are non-zero, so a rectangle without area turns scissoring off instead of hiding all
    // drawing.
    struct Case {
        float rect[4];
        std::uint32_t enabled;
    } cases[] = {{{8, 16, 100, 50}, 1}, {{8, 16, 0, 50}, 0}, {{8, 16, 100, 0}, 0}};
    for (const Case& c : cases) {
        // The log is cleared for each case, and the last two rows both expect a 0 to be recorded.
        // The enable state is thus sent with every SetScissor, even if it has not changed.
        gpu()->ClearCalls();
        device_->SetScissor(c.rect);
        EXPECT_EQ(SentValues(gpu(), gpu::RenderStateType::ScissorTestEnable),
                  std::vector<std::uint32_t>{c.enabled});
        ASSERT_EQ(gpu()->Count(Call::SetScissorRect), 1u) << "the rectangle is set either way";
        float got[4];
        device_->GetScissor(got);
        EXPECT_EQ(got[0], c.rect[0]);
        EXPECT_EQ(got[2], c.rect[2]);
        EXPECT_EQ(got[3], c.rect[3]);
    }
}

// ---- Draws ----

class RenderDrawTest : public RenderDeviceTest {
protected:
    void SetUp() override {
        // The base SetUp has to run first, as the declaration and both buffers below are made with
        // its device.
        RenderDeviceTest::SetUp();
        declaration_ = device_->GetVertexDeclaration(kPositionColour, 3);
        ASSERT_NE(declaration_, nullptr);
        // Six zeroed vertices of 16 bytes, enough for two triangles. The contents do not matter,
        // because the tests look at the recorded calls and not at pixels.
        std::vector<std::uint8_t> vertices(6 * 16);
        ASSERT_TRUE(buffer_.Create(vertices.data(), 6, 16, PrimitiveType::TriangleList));
        const std::uint16_t indices[6] = {0, 1, 2, 3, 4, 5};
        ASSERT_TRUE(indices_.Create(indices, 6, 2));
        // Creating the resources may leave calls in the log; clearing it lets each test count only
        // its own.
        gpu()->ClearCalls();
    }

    VertexDeclaration* declaration_ = nullptr;
    VertexBuffer buffer_;
    IndexBuffer indices_;
};

TEST_F(RenderDrawTest, ElementCountZeroDrawsFromTheVertexCount) {
    // After the buffer come the first vertex, the vertex count, the index buffer, the start index
    // and the element count. The last one decides the kind of draw: with 0 the index buffer is
    // ignored even though one is passed.
    device_->DrawBuffers(declaration_, &buffer_, 0, 6, &indices_, 0, 0);
    const auto draws = gpu()->CallsOf(Call::DrawPrimitive);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args[0], U(gpu::PrimitiveType::TriangleList));
    EXPECT_EQ(draws[0].args[2], 2u) << "six vertices make two triangles";
    EXPECT_EQ(gpu()->Count(Call::DrawIndexedPrimitive), 0u) << "no indices without an element count";
    EXPECT_EQ(gpu()->Count(Call::SetIndices), 0u);
}

TEST_F(RenderDrawTest, IndexedDrawUsesTheElementCountAndCachesBindings) {
    device_->DrawBuffers(declaration_, &buffer_, 0, 6, &indices_, 0, 6);
    // The second draw changes only the index range: starting at index 3 with 3 elements it makes
    // one triangle. Declaration, stream and indices are the same objects as before, so each
    // binding is sent once for both draws.
    device_->DrawBuffers(declaration_, &buffer_, 0, 6, &indices_, 3, 3);
    const auto draws = gpu()->CallsOf(Call::DrawIndexedPrimitive);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].args[3], 6u) << "vertex count";
    EXPECT_EQ(draws[0].args[5], 2u) << "primitives";
    EXPECT_EQ(draws[1].args[4], 3u) << "start index";
    EXPECT_EQ(draws[1].args[5], 1u);
    EXPECT_EQ(gpu()->Count(Call::SetStreamSource), 1u);
    EXPECT_EQ(gpu()->Count(Call::SetVertexDeclaration), 1u);
    EXPECT_EQ(gpu()->Count(Call::SetIndices), 1u);
    EXPECT_EQ(gpu()->CallsOf(Call::SetStreamSource)[0].args[2], 16u) << "the buffer's stride";
}

TEST_F(RenderDrawTest, PrimitiveCountsPerType) {
    // All rows draw six vertices. Lists divide: 6 / 1 points, 6 / 2 lines, 6 / 3 triangles. Strips
    // and fans share vertices, so a line strip gives 6 - 1 = 5 and a triangle strip or fan 6 - 2 =
    // 4.
    struct Case {
        PrimitiveType type;
        std::uint32_t primitives;
    } cases[] = {{PrimitiveType::PointList, 6},     {PrimitiveType::LineList, 3},
                 {PrimitiveType::LineStrip, 5},     {PrimitiveType::TriangleList, 2},
                 {PrimitiveType::TriangleStrip, 4}, {PrimitiveType::TriangleFan, 4}};
    for (const Case& c : cases) {
        // The primitive type belongs to the vertex buffer and is read at draw time, so changing it
        // here affects the next draw without creating the buffer again.
        buffer_.SetPrimitiveType(c.type);
        gpu()->ClearCalls();
        device_->DrawBuffers(declaration_, &buffer_, 0, 6, nullptr, 0, 0);
        const auto draws = gpu()->CallsOf(Call::DrawPrimitive);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].args[2], c.primitives) << "type " << static_cast<int>(c.type);
        EXPECT_EQ(draws[0].result, gpu::kOk);
    }
    buffer_.SetPrimitiveType(static_cast<PrimitiveType>(9));
    gpu()->ClearCalls();
    device_->DrawBuffers(declaration_, &buffer_, 0, 6, nullptr, 0, 0);
    // The draw call still goes out, but with a primitive count of 0; at(0) would throw if no call
    // had been recorded.
    EXPECT_EQ(gpu()->CallsOf(Call::DrawPrimitive).at(0).args[2], 0u) << "an unknown type draws nothing";
}

TEST_F(RenderDrawTest, UserPrimitivesLeaveStreamZeroUnbound) {
    const std::vector<std::uint8_t> data(3 * 16);
    // This draw puts the buffer into the stream cache, which sets up the case under test. Drawing
    // from user memory then empties stream 0 on the GPU. If the cache went on believing the buffer
    // was bound, the next DrawBuffers would skip the binding and draw from an empty stream.
    device_->DrawBuffers(declaration_, &buffer_, 0, 6, nullptr, 0, 0);
    device_->DrawUserPrimitives(declaration_, PrimitiveType::TriangleList, 1, data.data(), 16);
    EXPECT_EQ(gpu()->BoundStream(0), nullptr);
    gpu()->ClearCalls();
    device_->DrawBuffers(declaration_, &buffer_, 0, 6, nullptr, 0, 0);
    EXPECT_EQ(gpu()->Count(Call::SetStreamSource), 1u) << "the buffer is bound again";
    EXPECT_EQ(gpu()->BoundStream(0), buffer_.GetGpuBuffer());
}

TEST_F(RenderDrawTest, InstancedDrawSetsAndRestoresStreamFrequencies) {
    VertexBuffer instances;
    std::vector<std::uint8_t> perInstance(5 * 8);
    ASSERT_TRUE(instances.Create(perInstance.data(), 5, 8, PrimitiveType::PointList));
    gpu()->ClearCalls();
    // The trailing zeros leave the instance count open, so it is taken from the instance buffer,
    // which was created with 5 elements of 8 bytes.
    device_->DrawInstanced(declaration_, &buffer_, 0, 6, &indices_, 0, 6, &instances, 0, 0, 0);
    const auto freqs = gpu()->CallsOf(Call::SetStreamSourceFreq);
    ASSERT_EQ(freqs.size(), 4u);
    // The first two calls set up instancing: stream 0 holds indexed geometry repeated 5 times, and
    // stream 1 advances by one element per instance. The last two put both streams back to 1;
    // otherwise the next ordinary draw would still run with the instancing frequencies.
    EXPECT_EQ(freqs[0].args[1], gpu::kStreamIndexedData | 5u) << "instance count from the buffer";
    EXPECT_EQ(freqs[1].args[1], gpu::kStreamInstanceData | 1u);
    EXPECT_EQ(freqs[2].args[1], 1u);
    EXPECT_EQ(freqs[3].args[1], 1u);
    const auto streams = gpu()->CallsOf(Call::SetStreamSource);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[1].args[0], 1u);
    EXPECT_EQ(streams[1].args[2], 8u) << "the instance buffer's stride";
    EXPECT_EQ(gpu()->Count(Call::DrawIndexedPrimitive), 1u);
}

TEST_F(RenderDrawTest, InstanceBindingDoesNotFoolTheStreamCache) {
    VertexBuffer second, instances;
    std::vector<std::uint8_t> bytes(6 * 16);
    ASSERT_TRUE(second.Create(bytes.data(), 6, 16, PrimitiveType::TriangleList));
    ASSERT_TRUE(instances.Create(bytes.data(), 4, 8, PrimitiveType::PointList));
    VertexBuffer* streams[2] = {&buffer_, &second};
    const std::int32_t offsets[2] = {0, 0};
    // The first DrawStreams makes the cache hold the second buffer for stream 1. The instanced
    // draw then replaces stream 1, and the cache has to learn of it, or the repeated DrawStreams
    // would read instance data as vertices.
    device_->DrawStreams(declaration_, 2, offsets, streams, 0, 6, nullptr, 0, 0);
    EXPECT_EQ(gpu()->BoundStream(1), second.GetGpuBuffer());
    device_->DrawInstanced(declaration_, &buffer_, 0, 6, nullptr, 0, 0, &instances, 0, 0, 0);
    EXPECT_EQ(gpu()->BoundStream(1), instances.GetGpuBuffer());
    device_->DrawStreams(declaration_, 2, offsets, streams, 0, 6, nullptr, 0, 0);
    EXPECT_EQ(gpu()->BoundStream(1), second.GetGpuBuffer()) << "stream 1 is bound again after the instances";

    // The same buffer at another offset is another binding.
    const std::int32_t moved[2] = {0, 16};
    gpu()->ClearCalls();
    // Only five vertices are drawn, because the buffer has 96 bytes and skipping 16 leaves 80.
    // Stream 0 keeps its buffer and offset, so stream 1 alone is bound again, with the offset in
    // args[1].
    device_->DrawStreams(declaration_, 2, moved, streams, 0, 5, nullptr, 0, 0);
    ASSERT_EQ(gpu()->Count(Call::SetStreamSource), 1u);
    EXPECT_EQ(gpu()->CallsOf(Call::SetStreamSource)[0].args[1], 16u);
}

// ---- Textures, samplers, shaders, constants ----

TEST_F(RenderDeviceTest, SamplersOfTheVertexStageAreNumberedFrom257AndCached) {
    Texture texture;
    ASSERT_TRUE(texture.Create(kTextureKind2D, 8, 8, 1, PixelFormat::A8R8G8B8, 1, ResourcePool::Managed, 0));
    SamplerSettings settings;
    settings.minFilter = TextureFilter::Anisotropic;
    settings.addressU = TextureAddress::Clamp;
    settings.borderColor = 0xFF00FF00u;
    gpu()->ClearCalls();
    device_->SetTexture(kShaderKindVertex, 2, &texture, &settings);
    // Vertex sampler 2 becomes GPU sampler 257 + 2 = 259. Pixel samplers keep their own number, as
    // index 15 shows further down.
    EXPECT_EQ(gpu()->BoundTexture(259), texture.GetGpuTexture());
    std::uint32_t value = 0;
    gpu()->GetSamplerState(259, gpu::SamplerStateType::MinFilter, &value);
    EXPECT_EQ(value, U(gpu::TextureFilter::Anisotropic));
    gpu()->GetSamplerState(259, gpu::SamplerStateType::AddressU, &value);
    EXPECT_EQ(value, U(gpu::TextureAddress::Clamp));
    gpu()->GetSamplerState(259, gpu::SamplerStateType::BorderColor, &value);
    EXPECT_EQ(value, 0xFF00FF00u);
    // The number of states sent by the first call is not fixed here; the test only requires that
    // repeating the same texture and settings adds none.
    const std::size_t states = gpu()->Count(Call::SetSamplerState);
    device_->SetTexture(kShaderKindVertex, 2, &texture, &settings);
    EXPECT_EQ(gpu()->Count(Call::SetSamplerState), states) << "unchanged settings are not sent again";
    EXPECT_EQ(gpu()->Count(Call::SetTexture), 1u);

    // A null texture unbinds the sampler, even when settings are passed along with it.
    device_->SetTexture(kShaderKindVertex, 2, nullptr, &settings);
    EXPECT_EQ(gpu()->BoundTexture(259), nullptr);
    device_->SetTexture(kShaderKindVertex, 4, &texture, &settings); // past the four vertex samplers
    device_->SetTexture(kShaderKindPixel, 15, &texture, nullptr);
    EXPECT_EQ(gpu()->BoundTexture(15), texture.GetGpuTexture());
    // The texture is a local object, so it is taken off sampler 15 before it goes out of scope.
    device_->SetTexture(kShaderKindPixel, 15, nullptr, nullptr);
}

class RenderShaderTest : public RenderDeviceTest {
protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        // The recording backend takes its constant table from the //@ lines: a name, a register
        // and an optional register count. Here diffuse is sampler 3 and world covers c4 to c7; the
        // pixel shader has a float, an integer and a bool constant. The tests below depend on
        // these registers.
        const std::string vs = "//@ diffuse s3\n//@ world c4 4\nvoid main() {}\n";
        const std::string ps = "//@ fog c50\n//@ count i2\n//@ lit b1\nvoid main() {}\n";
        ASSERT_TRUE(vertex_.Create(vs.data(), static_cast<std::int32_t>(vs.size())));
        ASSERT_TRUE(pixel_.Create(ps.data(), static_cast<std::int32_t>(ps.size())));
        // This shader has the same source as vertex_ but is a separate object, so the tests can
        // tell which of the two is bound.
        ASSERT_TRUE(other_.Create(vs.data(), static_cast<std::int32_t>(vs.size())));
        gpu()->ClearCalls();
    }
    void TearDown() override {
        // The device must let go of the shaders while it still exists. The base TearDown comes
        // afterwards, and the shader members are destroyed later still, together with the fixture.
        device_->ClearShaders();
        RenderDeviceTest::TearDown();
    }

    VertexShader vertex_;
    VertexShader other_;
    PixelShader pixel_;
};

TEST_F(RenderShaderTest, ShadersAreSentWhenTheyChange) {
    device_->SetShaders(&vertex_, &pixel_);
    device_->SetShaders(&vertex_, &pixel_);
    EXPECT_EQ(gpu()->Count(Call::SetVertexShader), 1u);
    EXPECT_EQ(gpu()->Count(Call::SetPixelShader), 1u);
    EXPECT_EQ(device_->GetVertexShader(), &vertex_);
    device_->SetVertexShader(nullptr);
    EXPECT_EQ(device_->GetVertexShader(), &vertex_) << "a null shader is ignored";
    // Since null is ignored by SetVertexShader, clearing is the way to unbind; it empties both the
    // GPU bindings and the engine's own record.
    device_->ClearShaders();
    EXPECT_EQ(gpu()->BoundVertexShader(), nullptr);
    EXPECT_EQ(device_->GetPixelShader(), nullptr);
}

TEST_F(RenderShaderTest, OverrideHoldsThePushedPairUntilItsPop) {
    device_->PushShaderOverride(ShaderPair{&vertex_, &pixel_});
    EXPECT_TRUE(device_->IsShaderOverridden());
    // While the override is active, neither setting nor clearing a shader reaches the GPU, so the
    // pushed pair stays bound.
    device_->SetVertexShader(&other_);
    device_->ClearPixelShader();
    EXPECT_EQ(gpu()->BoundVertexShader(), vertex_.GetGpuShader());
    EXPECT_EQ(gpu()->BoundPixelShader(), pixel_.GetGpuShader());
    // Pushes nest by depth. The outermost pair stays in force and an inner pair is not used, so
    // two pushes need two pops before normal binding resumes.
    device_->PushShaderOverride(ShaderPair{&other_, &pixel_});
    EXPECT_EQ(gpu()->BoundVertexShader(), vertex_.GetGpuShader()) << "a nested push binds nothing new";
    device_->PopShaderOverride();
    EXPECT_EQ(gpu()->BoundVertexShader(), vertex_.GetGpuShader()) << "still overridden";
    device_->PopShaderOverride();
    EXPECT_FALSE(device_->IsShaderOverridden());
    // The last pop leaves both stages empty. The shader set during the override is not applied
    // afterwards, so a caller has to set its shaders again.
    EXPECT_EQ(gpu()->BoundVertexShader(), nullptr);
    EXPECT_EQ(gpu()->BoundPixelShader(), nullptr);
}

TEST_F(RenderShaderTest, NamedConstantsWriteTheirRegisters) {
    std::uintptr_t fog = 0;
    // The handle is both input and output: it starts at 0 and receives the result of the name
    // lookup, so a caller can keep it for later calls.
    device_->SetFloatByName(&pixel_, "fog", 2.5f, &fog);
    EXPECT_NE(fog, 0u) << "the handle is kept";
    EXPECT_EQ(gpu()->PixelFloats()[50 * 4], 2.5f);
    const float world[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::uintptr_t worldHandle = 0;
    device_->SetMatrixByName(&vertex_, "world", world, &worldHandle);
    // A register holds four floats, so the matrix at c4 starts at float 16, and index 21 is its
    // element 5, the value 6. In the same way fog at c50 starts at float 200.
    EXPECT_EQ(gpu()->VertexFloats()[4 * 4 + 5], 6.0f);
    std::uintptr_t count = 0, lit = 0, missing = 0;
    device_->SetIntByName(&pixel_, "count", 7, &count);
    device_->SetBoolByName(&pixel_, "lit", 1, &lit);
    EXPECT_EQ(gpu()->CallsOf(Call::SetPixelShaderConstantI).at(0).args[0], 2u);
    EXPECT_EQ(gpu()->CallsOf(Call::SetPixelShaderConstantB).at(0).data.at(0), 1u);
    const std::size_t before = gpu()->Calls().size();
    device_->SetFloatByName(&pixel_, "absent", 1.0f, &missing);
    EXPECT_EQ(missing, 0u);
    EXPECT_EQ(gpu()->Calls().size(), before) << "no constant, nothing set";
}

// A float write that repeats what the registers hold is not sent; one that
// reaches a register not yet sent, or follows a named constant (written past
// the cache), is.
TEST_F(RenderShaderTest, RepeatedFloatConstantsAreSentOnce) {
    const float a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const float b[4] = {1, 2, 3, 5};
    gpu()->ClearCalls();
    device_->SetVectorConstant(kShaderKindVertex, 4, a);
    device_->SetVectorConstant(kShaderKindVertex, 4, a);
    EXPECT_EQ(gpu()->Count(Call::SetVertexShaderConstantF), 1u);
    // Eight floats cover registers 4 and 5. Register 4 already holds these values, but one unknown
    // register is enough to send the whole write. After that both are known, so neither the repeat
    // nor the single write to register 5 is sent, and the total stays at 2.
    device_->SetFloatConstants(kShaderKindVertex, 4, a, 8); // register 5 not sent yet
    device_->SetFloatConstants(kShaderKindVertex, 4, a, 8);
    device_->SetVectorConstant(kShaderKindVertex, 5, a + 4);
    EXPECT_EQ(gpu()->Count(Call::SetVertexShaderConstantF), 2u);
    // Only the fourth float differs, 5 instead of 4, so the comparison has to cover the full
    // register and not just its start.
    device_->SetVectorConstant(kShaderKindVertex, 4, b); // last word differs
    EXPECT_EQ(gpu()->Count(Call::SetVertexShaderConstantF), 3u);
    device_->SetVectorConstant(kShaderKindPixel, 4, b); // the other kind keeps its own registers
    EXPECT_EQ(gpu()->Count(Call::SetPixelShaderConstantF), 1u);

    const float world[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    std::uintptr_t handle = 0;
    device_->SetMatrixByName(&vertex_, "world", world, &handle); // registers 4 to 7
    gpu()->ClearCalls();
    // The cache last saw b in register 4, but the named matrix has since put 9s there. Had the
    // named write not made registers 4 to 7 unknown, this call would be dropped as a repeat and
    // the 9s would stay. Float 19, the last of register 4, shows that b arrived.
    device_->SetVectorConstant(kShaderKindVertex, 4, b);
    EXPECT_EQ(gpu()->Count(Call::SetVertexShaderConstantF), 1u);
    EXPECT_EQ(gpu()->VertexFloats()[4 * 4 + 3], 5.0f);
    device_->SetVectorConstant(kShaderKindPixel, 4, b);
    EXPECT_EQ(gpu()->Count(Call::SetPixelShaderConstantF), 0u) << "a vertex name leaves pixel registers known";
}

TEST_F(RenderShaderTest, NamedSamplerFindsItsRegisterOnce) {
    Texture texture;
    ASSERT_TRUE(texture.Create(kTextureKind2D, 4, 4, 1, PixelFormat::A8R8G8B8, 1, ResourcePool::Managed, 0));
    SamplerParameter parameter("diffuse", SamplerSettings{}, &texture, false);
    std::uintptr_t handle = 0;
    std::int32_t index = -1;
    // The register s3 found by name is stored in index along with the handle, and both are passed
    // in again below. GPU sampler 260 is 257 + 3.
    device_->SetTextureByName(&vertex_, "diffuse", &parameter, &handle, &index);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(gpu()->BoundTexture(260), texture.GetGpuTexture()) << "vertex sampler 3";
    // A parameter without a texture unbinds the sampler it names; the call is not skipped.
    SamplerParameter empty("diffuse", SamplerSettings{}, nullptr, false);
    device_->SetTextureByName(&vertex_, "diffuse", &empty, &handle, &index);
    EXPECT_EQ(gpu()->BoundTexture(260), nullptr);
    std::int32_t notASampler = -1;
    std::uintptr_t worldHandle = 0;
    // The name world exists in this shader but is a float constant, so the lookup must not yield a
    // sampler and the index stays at -1.
    device_->SetTextureByName(&vertex_, "world", &parameter, &worldHandle, &notASampler);
    EXPECT_EQ(notASampler, -1);
}

TEST_F(RenderDeviceTest, ConstantRegistersByKind) {
    const float values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    gpu()->ClearCalls();
    device_->SetMatrixConstant(kShaderKindVertex, 8, values);
    device_->SetVectorConstant(kShaderKindPixel, 70, values);
    device_->SetFloatConstants(kShaderKindPixel, 3, values, 1);
    // Float counts are rounded up to whole registers of four: (5 + 3) / 4 is 2. The count recorded
    // in args[1] is in registers, not floats, and the same holds for the eight integers below,
    // which fill two.
    device_->SetFloatConstants(kShaderKindVertex, 20, values, 5);
    const std::int32_t ints[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    device_->SetIntConstants(kShaderKindVertex, 1, ints, 8);
    // Any non-zero byte means true: the 9 must reach the GPU as exactly 1.
    const std::uint8_t on = 9;
    device_->SetBoolConstant(kShaderKindPixel, 4, &on, 1);
    const auto vf = gpu()->CallsOf(Call::SetVertexShaderConstantF);
    ASSERT_EQ(vf.size(), 2u);
    EXPECT_EQ(vf[0].args[1], 4u) << "a matrix takes four registers";
    EXPECT_EQ(vf[1].args[1], 2u) << "five floats round up to two registers";
    const auto pf = gpu()->CallsOf(Call::SetPixelShaderConstantF);
    ASSERT_EQ(pf.size(), 2u);
    EXPECT_EQ(pf[1].args[1], 1u) << "one float fills one register";
    EXPECT_EQ(gpu()->CallsOf(Call::SetVertexShaderConstantI).at(0).args[1], 2u);
    EXPECT_EQ(gpu()->CallsOf(Call::SetPixelShaderConstantB).at(0).data, std::vector<std::uint32_t>{1});
    // A kind that is neither vertex nor pixel, and a count of 0, must both return without a GPU
    // call, so the vertex count checked below is still the 2 from before.
    device_->SetFloatConstants(2, 0, values, 4); // no such kind
    device_->SetFloatConstants(kShaderKindVertex, 0, values, 0);
    EXPECT_EQ(gpu()->Count(Call::SetVertexShaderConstantF), 2u);
}

// ---- Lost device ----

TEST_F(RenderDeviceTest, TestDeviceWaitsWhileLostAndResetsWhenItMay) {
    std::vector<std::string> log;
    // Both callbacks write to one log, so it shows their order as well as whether they ran. On a
    // healthy device TestDevice returns true and calls neither.
    rendertest::ShellLost lost(device_.get(), true, &log);
    rendertest::ShellReset reset(device_.get(), &log);
    EXPECT_TRUE(device_->TestDevice(&lost, &reset));
    EXPECT_TRUE(log.empty());

    // Passing true means lost and not yet ready for a reset; passing false later means that a
    // reset is now allowed. TestDevice answers false in the first state and resets in the second.
    gpu()->ForceDeviceLost(true);
    EXPECT_EQ(device_->Present(), RenderDevice::kDeviceLost);
    EXPECT_FALSE(device_->TestDevice(&lost, &reset));
    EXPECT_TRUE(log.empty()) << "no reset while the device is lost";

    gpu()->ForceDeviceLost(false);
    gpu()->ClearCalls();
    EXPECT_TRUE(device_->TestDevice(&lost, &reset));
    // The order matters: a Direct3D 9 device can be reset only after its default-pool resources
    // are released, so the lost callback runs before the reset and the reset callback after it.
    EXPECT_EQ(log, (std::vector<std::string>{"lost", "reset"}));
    EXPECT_EQ(gpu()->Count(Call::Reset), 1u);
    EXPECT_EQ(gpu()->Count(Call::SetRenderState), 23u) << "default states again after the reset";
    EXPECT_EQ(device_->Present(), 0);

    // The override makes the cooperative level check return a chosen error. An internal driver
    // error stops drawing, while an invalid call does not.
    gpu()->SetCooperativeLevelOverride(gpu::kErrDriverInternal);
    EXPECT_FALSE(device_->TestDevice(&lost, &reset));
    gpu()->SetCooperativeLevelOverride(gpu::kErrInvalidCall);
    EXPECT_TRUE(device_->TestDevice(&lost, &reset)) << "other failures let drawing go on";
}

TEST_F(RenderDeviceTest, DisplaySettingsAreKeptOnlyAfterASuccessfulReset) {
    DisplaySettings settings;
    device_->GetDisplaySettings(&settings);
    settings.windowed = 0;
    // The next reset is made to fail, so the full-screen request does not take effect. The stored
    // settings must go on describing the window that is really in use, or later readers would see
    // a mode the device never entered.
    gpu()->FailNext(Call::Reset, gpu::kErrDeviceLost);
    device_->SetDisplaySettings(&settings, nullptr, nullptr);
    DisplaySettings now;
    device_->GetDisplaySettings(&now);
    EXPECT_EQ(now.windowed, 1);
    // This puts the device into the state where a reset is allowed. The same request then
    // succeeds, and both the engine's settings and the GPU's present parameters must show full
    // screen.
    gpu()->ForceDeviceLost(false);
    device_->SetDisplaySettings(&settings, nullptr, nullptr);
    device_->GetDisplaySettings(&now);
    EXPECT_EQ(now.windowed, 0);
    EXPECT_FALSE(gpu()->GetPresentParameters().windowed);
}

} // namespace
