// The device core shared by both backends, seen through the recording
// device: argument checks, creation rules, target bindings, the lost/reset
// protocol and what a reset puts back.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "platform/gpu/recording_device.h"

namespace {

using namespace platform::gpu;

// The 64 by 32 back buffer is the base of the sizes used below: a 64 by 32 viewport just fits it,
// and a reset to another width shows up against it.
PresentParameters Params(Format depth = Format::D24S8) {
    PresentParameters p;
    p.backBufferWidth = 64;
    p.backBufferHeight = 32;
    p.backBufferFormat = Format::A8R8G8B8;
    p.windowed = true;
    // Passing Format::Unknown gives a device with no depth-stencil surface at all, which
    // ClearAndConstantChecks needs.
    p.enableAutoDepthStencil = depth != Format::Unknown;
    p.autoDepthStencilFormat = depth;
    return p;
}

// One three-float position at offset 0 of stream 0, so a vertex takes 12 bytes.
// CreateVertexDeclaration gets no count, so kDeclEnd has to close the array.
const VertexElement kPosition[] = {{0, 0, DeclType::Float3, DeclMethod::Default, DeclUsage::Position, 0}, kDeclEnd};

TEST(GpuDeviceCore, TextureCreationRules) {
    RecordingDevice device(Params());
    struct Case {
        // A level count of 0 asks for the whole mip chain. A 64 by 64 texture halves through 64,
        // 32, 16, 8, 4, 2 and 1, which is 7 levels, so the row asking for 8 is refused.
        std::uint32_t w, h, levels, usage;
        Format format;
        Pool pool;
        bool ok;
    } cases[] = {
        {64, 64, 0, 0, Format::A8R8G8B8, Pool::Managed, true},
        {64, 64, 8, 0, Format::A8R8G8B8, Pool::Managed, false},
        {0, 64, 1, 0, Format::A8R8G8B8, Pool::Managed, false},
        {64, 64, 1, 0, Format::Index16, Pool::Managed, false},
        {64, 64, 1, 0, Format::Unknown, Pool::Managed, false},
        {64, 64, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, true},
        {64, 64, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Managed, false},
        {64, 64, 1, kUsageRenderTarget, Format::DXT1, Pool::Default, false},
        {64, 64, 1, 0, Format::D24S8, Pool::Managed, false},
        {64, 64, 1, kUsageDepthStencil, Format::D24S8, Pool::Default, true},
        {1u << 20, 4, 1, 0, Format::L8, Pool::Managed, false},
    };
    for (const Case& c : cases) {
        // A fresh Ref for each row, so that a texture made by an earlier row cannot be taken for
        // the result of this one.
        Ref<Texture> texture;
        const Result r = device.CreateTexture(c.w, c.h, c.levels, c.usage, c.format, c.pool, texture.Out());
        EXPECT_EQ(Succeeded(r), c.ok) << c.w << "x" << c.h << " usage " << c.usage;
        EXPECT_EQ(static_cast<bool>(texture), c.ok);
    }
    Ref<Texture> full;
    ASSERT_EQ(device.CreateTexture(64, 16, 0, 0, Format::A8R8G8B8, Pool::Managed, full.Out()), kOk);
    // The longer side sets the length of the chain: 64 halves six times to reach 1, giving 7
    // levels, while the side of 16 gets to 1 sooner and stays there.
    EXPECT_EQ(full->GetLevelCount(), 7u);
    Ref<Texture> target;
    ASSERT_EQ(device.CreateTexture(8, 8, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, target.Out()), kOk);
    EXPECT_FALSE(target->HasContents()) << "render targets live on the GPU only";
}

// Two default-pool objects are alive, and one of them is also bound. They are let go one at a time
// with a Reset tried after each step, so each refusal has a known cause and only the last attempt
// may succeed.
TEST(GpuDeviceCore, ResetNeedsTheDefaultPoolReleasedAndRestoresDefaults) {
    RecordingDevice device(Params());
    Ref<Texture> target;
    ASSERT_EQ(device.CreateTexture(8, 8, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, target.Out()), kOk);
    Ref<Surface> depth;
    ASSERT_EQ(device.CreateDepthStencilSurface(8, 8, Format::D16, MultiSampleType::None, 0, true, depth.Out()), kOk);
    device.SetRenderState(RenderStateType::CullMode, static_cast<std::uint32_t>(CullMode::None));
    // The binding holds a reference of its own, so dropping the Ref further down does not yet free
    // the texture.
    device.SetTexture(3, target.Get());
    PresentParameters params = Params();
    // The width differs from the one the device was made with, so the 128 read back after the
    // reset can only come from the new parameters.
    params.backBufferWidth = 128;

    EXPECT_EQ(device.Reset(&params), kErrInvalidCall);
    EXPECT_EQ(device.TestCooperativeLevel(), kErrDeviceNotReset) << "a refused reset leaves the device lost";
    target.Reset();
    EXPECT_EQ(device.Reset(&params), kErrInvalidCall) << "the sampler binding still holds the texture";
    device.SetTexture(3, nullptr);
    EXPECT_EQ(device.Reset(&params), kErrInvalidCall) << "the depth surface is still alive";
    depth.Reset();
    ASSERT_EQ(device.Reset(&params), kOk);
    EXPECT_EQ(device.TestCooperativeLevel(), kOk);
    std::uint32_t cull = 0;
    device.GetRenderState(RenderStateType::CullMode, &cull);
    // CullMode was set to None before the reset, so reading CCW shows that the default was put
    // back and not that the old state was kept.
    EXPECT_EQ(cull, static_cast<std::uint32_t>(CullMode::CCW));
    Viewport viewport;
    device.GetViewport(&viewport);
    EXPECT_EQ(viewport.width, 128u);
    Ref<Surface> back;
    ASSERT_EQ(device.GetBackBuffer(0, back.Out()), kOk);
    EXPECT_EQ(back->GetDesc().width, 128u);
    // The reset also binds the new back buffer as target 0; comparing pointers shows that it is
    // the same surface and not merely one of equal size.
    EXPECT_EQ(device.BoundRenderTarget(0), back.Get());
}

TEST(GpuDeviceCore, LossHeldThenReleased) {
    RecordingDevice device(Params());
    EXPECT_EQ(device.Present(), kOk);
    // Passing true holds the device in the lost state: TestCooperativeLevel reports it lost and
    // Reset is refused, whatever the parameters.
    device.ForceDeviceLost(true);
    EXPECT_EQ(device.Present(), kErrDeviceLost);
    EXPECT_EQ(device.TestCooperativeLevel(), kErrDeviceLost);
    PresentParameters params = Params();
    EXPECT_EQ(device.Reset(&params), kErrDeviceLost);
    EXPECT_EQ(device.Clear(kClearTarget, 0, 1.0f, 0), kOk) << "calls go on quietly while lost";
    // Letting go of the loss does not bring the device back. It only moves to the state where a
    // reset is allowed, and Present goes on failing until that Reset succeeds.
    device.ForceDeviceLost(false);
    EXPECT_EQ(device.TestCooperativeLevel(), kErrDeviceNotReset);
    EXPECT_EQ(device.Present(), kErrDeviceLost);
    ASSERT_EQ(device.Reset(&params), kOk);
    EXPECT_EQ(device.Present(), kOk);
}

TEST(GpuDeviceCore, TargetsAndTheViewportTheyBring) {
    RecordingDevice device(Params());
    Ref<Texture> target;
    ASSERT_EQ(device.CreateTexture(16, 8, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, target.Out()), kOk);
    Ref<Texture> plain;
    ASSERT_EQ(device.CreateTexture(16, 8, 1, 0, Format::A8R8G8B8, Pool::Managed, plain.Out()), kOk);
    Ref<Surface> targetSurface, plainSurface;
    target->GetSurfaceLevel(0, targetSurface.Out());
    plain->GetSurfaceLevel(0, plainSurface.Out());
    // Slot 0 may not be emptied; a null surface there is refused.
    EXPECT_EQ(device.SetRenderTarget(0, nullptr), kErrInvalidCall);
    EXPECT_EQ(device.SetRenderTarget(1, plainSurface.Get()), kErrInvalidCall) << "not a render target";
    // This viewport fits the 64 by 32 back buffer. The same call is refused further down, once the
    // 16 by 8 target is bound, so the limit follows the current target 0.
    EXPECT_EQ(device.SetViewport({0, 0, 64, 32, 0, 1}), kOk);
    ASSERT_EQ(device.SetRenderTarget(0, targetSurface.Get()), kOk);
    Viewport viewport;
    device.GetViewport(&viewport);
    EXPECT_EQ(viewport.width, 16u);
    EXPECT_EQ(viewport.height, 8u);
    Rect scissor;
    // Binding target 0 sets the scissor rectangle to the target's size as well as the viewport.
    device.GetScissorRect(&scissor);
    EXPECT_EQ(scissor.right, 16);
    EXPECT_EQ(device.SetViewport({0, 0, 64, 32, 0, 1}), kErrInvalidCall) << "larger than the target";
    Surface* none = nullptr;
    // Nothing was ever bound to slot 2, and an empty slot is reported as not found.
    EXPECT_EQ(device.GetRenderTarget(2, &none), kErrNotFound);
    EXPECT_EQ(device.SetDepthStencilSurface(targetSurface.Get()), kErrInvalidCall);

    // Made with the same parameters, and the surface was good enough for the first device, so only
    // its owner can be the reason for the refusal.
    RecordingDevice other(Params());
    EXPECT_EQ(other.SetRenderTarget(0, targetSurface.Get()), kErrInvalidCall) << "another device's surface";
    EXPECT_EQ(other.SetTexture(0, plain.Get()), kErrInvalidCall);
}

TEST(GpuDeviceCore, DrawChecks) {
    RecordingDevice device(Params());
    const float triangle[9] = {};
    EXPECT_EQ(device.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, triangle, 12), kErrInvalidCall)
        << "no declaration";
    Ref<VertexDeclaration> declaration;
    ASSERT_EQ(device.CreateVertexDeclaration(kPosition, declaration.Out()), kOk);
    // The stride is worked out from the declaration's elements: three floats of 4 bytes.
    EXPECT_EQ(declaration->StreamStride(0), 12u);
    device.SetVertexDeclaration(declaration.Get());
    Ref<VertexBuffer> buffer;
    // Room for exactly 6 vertices of 12 bytes; the draws below stop at that edge or go just past
    // it.
    ASSERT_EQ(device.CreateVertexBuffer(6 * 12, 0, Pool::Managed, buffer.Out()), kOk);
    device.SetStreamSource(0, buffer.Get(), 0, 12);
    // Two listed triangles take 6 vertices, the whole buffer. Starting at vertex 1, as the next
    // draw does, would need a seventh.
    EXPECT_EQ(device.DrawPrimitive(PrimitiveType::TriangleList, 0, 2), kOk);
    EXPECT_EQ(device.DrawPrimitive(PrimitiveType::TriangleList, 1, 2), kErrInvalidCall) << "past the buffer";
    // A strip needs two vertices more than it has triangles: 2 triangles take 4, and starting at
    // vertex 2 they end at the sixth, the last one there is.
    EXPECT_EQ(device.DrawPrimitive(PrimitiveType::TriangleStrip, 2, 2), kOk);
    EXPECT_EQ(device.DrawPrimitive(PrimitiveType::TriangleList, 0, 0), kErrInvalidCall);
    EXPECT_EQ(device.DrawPrimitive(static_cast<PrimitiveType>(7), 0, 1), kErrInvalidCall);

    Ref<IndexBuffer> indices;
    // The size is in bytes, so this holds three 16-bit indices. One triangle from index 0 uses
    // them all, and one from index 1 would need a fourth.
    ASSERT_EQ(device.CreateIndexBuffer(6, 0, Format::Index16, Pool::Managed, indices.Out()), kOk);
    device.SetIndices(indices.Get());
    EXPECT_EQ(device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 6, 0, 1), kOk);
    EXPECT_EQ(device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 6, 1, 1), kErrInvalidCall)
        << "indices past the index buffer";
    // The base vertex is added to the vertex range: 4 plus 6 vertices reaches 10, and the buffer
    // has 6.
    EXPECT_EQ(device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 4, 0, 6, 0, 1), kErrInvalidCall)
        << "vertices past the vertex buffer";

    // The same call was refused at the top of the test for want of a declaration. It also unbinds
    // stream 0, so a later DrawPrimitive needs SetStreamSource again.
    EXPECT_EQ(device.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, triangle, 12), kOk);
    EXPECT_EQ(device.BoundStream(0), nullptr) << "drawing from memory leaves stream 0 empty";
}

TEST(GpuDeviceCore, ClearAndConstantChecks) {
    RecordingDevice noDepth(Params(Format::Unknown));
    // The whole call is refused when one of the flags cannot be met, even though there is a colour
    // target to clear.
    EXPECT_EQ(noDepth.Clear(kClearTarget | kClearZBuffer, 0, 1.0f, 0), kErrInvalidCall);
    EXPECT_EQ(noDepth.Clear(0, 0, 1.0f, 0), kErrInvalidCall);
    // D24X8 has depth bits but no stencil bits, so clearing depth works and clearing stencil does
    // not.
    RecordingDevice noStencil(Params(Format::D24X8));
    EXPECT_EQ(noStencil.Clear(kClearStencil, 0, 1.0f, 0), kErrInvalidCall);
    EXPECT_EQ(noStencil.Clear(kClearZBuffer, 0, 1.0f, 0), kOk);

    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Start plus count must stay within the 256 vertex registers of four floats: 255 and 1 reach
    // the last one, 255 and 2 go past it.
    EXPECT_EQ(noStencil.SetVertexShaderConstantF(255, values, 1), kOk);
    EXPECT_EQ(noStencil.SetVertexShaderConstantF(255, values, 2), kErrInvalidCall);
    // Pixel shaders have fewer float registers, 224, so 223 is the last.
    EXPECT_EQ(noStencil.SetPixelShaderConstantF(223, values, 1), kOk);
    EXPECT_EQ(noStencil.SetPixelShaderConstantF(224, values, 1), kErrInvalidCall);
    const std::int32_t flags[2] = {1, 0};
    // Two flags from register 15 would reach 16, past the last boolean register.
    EXPECT_EQ(noStencil.SetPixelShaderConstantB(15, flags, 2), kErrInvalidCall);
    EXPECT_EQ(noStencil.SetRenderState(static_cast<RenderStateType>(300), 1), kErrInvalidCall);
    EXPECT_EQ(noStencil.SetSamplerState(16, SamplerStateType::MinFilter, 1), kErrInvalidCall);
    // Sampler numbers come in two separate ranges: 16 lies just past the first and 260 ends the
    // second, so a single upper bound would not be a correct check.
    EXPECT_EQ(noStencil.SetSamplerState(260, SamplerStateType::MinFilter, 2), kOk);
    EXPECT_EQ(noStencil.SetSamplerState(261, SamplerStateType::MinFilter, 2), kErrInvalidCall);
}

} // namespace

namespace {

// Puts back the process's choice of keeping calls across frames.
class KeepCallsScope {
public:
    // The old choice is read in the initializer, which runs before the body changes it.
    explicit KeepCallsScope(bool keep) : saved_(KeepCallsAcrossFrames()) { SetKeepCallsAcrossFrames(keep); }
    ~KeepCallsScope() { SetKeepCallsAcrossFrames(saved_); }
    // A copy would put the saved choice back a second time, perhaps after someone else had changed
    // it.
    KeepCallsScope(const KeepCallsScope&) = delete;
    KeepCallsScope& operator=(const KeepCallsScope&) = delete;

private:
    bool saved_;
};

// One frame of four calls and its present.
void RecordedFrame(RecordingDevice& device, std::uint32_t frame) {
    device.BeginScene();
    // The frame number goes into the low bits of the clear colour, so a logged Clear tells which
    // frame it came from.
    device.Clear(kClearTarget, 0xFF000000u | frame, 1.0f, 0);
    device.SetRenderState(RenderStateType::CullMode, static_cast<std::uint32_t>(CullMode::None));
    device.EndScene();
    device.Present();
}

} // namespace

TEST(GpuRecordingLog, HoldsOneFrameUnlessKeptAcrossFrames) {
    {
        const KeepCallsScope scope(false);
        RecordingDevice device(Params());
        std::size_t most = 0;
        for (std::uint32_t frame = 0; frame < 2000; ++frame) {
            RecordedFrame(device, frame);
            // Measured after each present, when only the Present entry itself should be left.
            most = std::max(most, device.Calls().size());
        }
        EXPECT_EQ(most, 1u) << "each present starts the log anew";
        ASSERT_EQ(device.Calls().size(), 1u);
        EXPECT_EQ(device.Calls()[0].call, Call::Present);
        // The frame being drawn is all there until its present.
        device.BeginScene();
        device.Clear(kClearTarget, 0xFF123456u, 1.0f, 0);
        // The last Present is still in the log, followed by BeginScene and Clear, which puts the
        // Clear at index 2.
        ASSERT_EQ(device.Calls().size(), 3u);
        EXPECT_EQ(device.Calls()[2].call, Call::Clear);
        EXPECT_EQ(device.Calls()[2].args[1], 0xFF123456u);
    }
    {
        const KeepCallsScope scope(true);
        RecordingDevice device(Params());
        for (std::uint32_t frame = 0; frame < 3; ++frame) RecordedFrame(device, frame);
        // Three frames of five calls each, counting the present.
        EXPECT_EQ(device.Calls().size(), 15u);
        EXPECT_EQ(device.Count(Call::Present), 3u);
        const std::vector<RecordedCall> clears = device.CallsOf(Call::Clear);
        ASSERT_EQ(clears.size(), 3u);
        EXPECT_EQ(clears[0].args[1], 0xFF000000u) << "the first frame is still there";
    }
}

// Unrecorded, a device logs nothing, but each call still does its work and a
// queued failure still happens: a created texture is made, a state is kept,
// and a failed call does nothing.
TEST(GpuRecordingLog, UnrecordedCallsStillWorkAndFail) {
    struct RecordScope {
        // Saved before the constructor's body turns recording off. The destructor puts it back
        // even when an ASSERT leaves the test early, so later tests still record.
        bool saved = RecordCalls();
        RecordScope() { SetRecordCalls(false); }
        ~RecordScope() { SetRecordCalls(saved); }
    } scope;
    RecordingDevice device(Params());
    RecordedFrame(device, 1);
    Texture* texture = nullptr;
    ASSERT_EQ(device.CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture), kOk);
    ASSERT_NE(texture, nullptr);
    texture->Release();
    // With no result given, the queued failure for CreateTexture is kErrOutOfVideoMemory.
    device.FailNext(Call::CreateTexture);
    // A non-null address that is never followed; finding null afterwards proves that the failed
    // call cleared the pointer.
    texture = reinterpret_cast<Texture*>(&device);
    EXPECT_EQ(device.CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture), kErrOutOfVideoMemory);
    EXPECT_EQ(texture, nullptr) << "a failed creation leaves nothing";
    device.FailNext(Call::SetRenderState, kErrInvalidCall);
    EXPECT_EQ(device.SetRenderState(RenderStateType::CullMode, static_cast<std::uint32_t>(CullMode::CW)),
              kErrInvalidCall);
    // The queued failure is used up by one call, so the next one goes through.
    EXPECT_EQ(device.SetRenderState(RenderStateType::CullMode, static_cast<std::uint32_t>(CullMode::CCW)),
              kOk);
    std::uint32_t value = 0;
    ASSERT_EQ(device.GetRenderState(RenderStateType::CullMode, &value), kOk);
    // RecordedFrame left CullMode at None, so CCW here shows that the state was kept although
    // nothing was logged.
    EXPECT_EQ(value, static_cast<std::uint32_t>(CullMode::CCW));
    EXPECT_TRUE(device.Calls().empty()) << "nothing was logged";
}
