// The render device end to end on OpenGL (a hidden window, SDL's offscreen
// driver under CTest): clears, a drawn triangle, texture locks, a DXT1
// picture, off-screen targets and a device loss, checked by reading pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/RenderCore/D3DSystem.h"
#include "engine/RenderCore/RenderDeviceD3D9.h"
#include "engine/RenderCore/Shader.h"
#include "engine/RenderCore/Texture.h"
#include "platform/gpu/gpu_device.h"
#include "tests/engine/render_test_device.h"
#include "tools/demodata/dds_writer.h"
#include "tools/testing/gl_test_window.h"

namespace {

using namespace Magic::RenderCore;
namespace gpu = platform::gpu;
using gputest::kSolidProgram;
using gputest::kTexturedProgram;
using gputest::kVertexProgram;
using gputest::Vertex;

// Side of the window and the back buffer in pixels. The coordinates in the tests are worked out
// for 16, so changing it means changing them too.
constexpr int kSize = 16;

// Has to match Vertex: three position floats fill bytes 0 to 11, so the texture coordinates start
// at 12. The end marker counts as an element, which is why SetUp passes 3.
const VertexElement kElements[] = {
    {0, 0, DeclType::Float3, DeclMethod::Default, DeclUsage::Position, 0},
    {0, 12, DeclType::Float2, DeclMethod::Default, DeclUsage::TexCoord, 0},
    kVertexElementListEnd,
};

class RenderGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!window_.Open(kSize, kSize)) GTEST_SKIP() << window_.why();
        system_ = std::make_unique<D3DSystem>(gpu::Backend::OpenGL);
        RenderDeviceDesc desc;
        desc.width = desc.height = kSize;
        desc.window = window_.window();
        device_.reset(CreateRenderDevice(desc));
        // A device object comes back even when no graphics device could be made behind it, so this
        // is the test for a usable context, not the pointer from CreateRenderDevice.
        if (!device_->GetD3DDevice()) {
            device_->Release();
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        }
        // The shaders are given no device when they are made, so the device has to be current
        // first.
        ASSERT_TRUE(SetCurrentRenderDevice(device_.get()));
        vertex_ = std::make_unique<VertexShader>();
        solid_ = std::make_unique<PixelShader>();
        textured_ = std::make_unique<PixelShader>();
        // The minus one leaves the terminating zero out of the program's length.
        ASSERT_TRUE(vertex_->Create(kVertexProgram, sizeof kVertexProgram - 1));
        ASSERT_TRUE(solid_->Create(kSolidProgram, sizeof kSolidProgram - 1));
        ASSERT_TRUE(textured_->Create(kTexturedProgram, sizeof kTexturedProgram - 1));
        declaration_ = device_->GetVertexDeclaration(kElements, 3);
        ASSERT_NE(declaration_, nullptr);
        // Every quad lies at depth 0.5. With depth testing off, the last draw wins whatever the
        // depth buffer holds.
        device_->SetRenderState(RenderState::ZEnable, 0);
    }

    void TearDown() override {
        // TearDown also runs after a skipped SetUp, when device_ is still null or was never made
        // current.
        if (!device_ || !GetCurrentRenderDevice()) return;
        // Unbinds the shaders before they are deleted. They in turn go before the device they were
        // created on.
        device_->ClearShaders();
        vertex_.reset();
        solid_.reset();
        textured_.reset();
        DestroyCurrentRenderDevice();
        device_.reset();
    }

    // Draws a strip of four corners as two triangles over the full width. The edges are in clip
    // space, where 1 is the top and -1 the bottom: top 1 and bottom 0 cover rows 0 to 7 of 16.
    // Texture v is 0 at the top edge, so a picture's first row comes out on top.
    void Quad(PixelShader* shader, float top = 1.0f, float bottom = -1.0f) {
        const Vertex quad[4] = {{-1, top, 0.5f, 0, 0}, {1, top, 0.5f, 1, 0}, {-1, bottom, 0.5f, 0, 1},
                                {1, bottom, 0.5f, 1, 1}};
        device_->SetShaders(vertex_.get(), shader);
        device_->DrawUserPrimitives(declaration_, PrimitiveType::TriangleStrip, 2, quad, sizeof(Vertex));
    }

    // Fills the strip with one colour by splitting the packed value into four floats for pixel
    // constant 0, which has to be set before the draw.
    void Solid(std::uint32_t argb, float top = 1.0f, float bottom = -1.0f) {
        float colour[4];
        gputest::ColourRegister(argb, colour);
        device_->SetVectorConstant(kShaderKindPixel, 0, colour);
        Quad(solid_.get(), top, bottom);
    }

    void Textured(Texture* texture) {
        // Point filtering and clamping keep neighbouring texels from blending, so a pixel can be
        // compared with a texel exactly.
        SamplerSettings point;
        point.minFilter = point.magFilter = TextureFilter::Point;
        point.addressU = point.addressV = TextureAddress::Clamp;
        device_->SetTexture(kShaderKindPixel, 0, texture, &point);
        Quad(textured_.get());
        // Leaves stage 0 empty, so no binding to the test's texture outlasts the draw.
        device_->SetTexture(kShaderKindPixel, 0, nullptr, nullptr);
    }

    // Copies the whole back buffer on each call and picks one pixel, with row 0 at the top: (13,
    // 8) is element 8 * 16 + 13 = 141. The tests call it before they present the frame they check.
    std::uint32_t Pixel(int x, int y) {
        gpu::Device* d = device_->GetD3DDevice();
        gpu::Ref<gpu::Surface> back;
        EXPECT_EQ(d->GetBackBuffer(0, back.Out()), gpu::kOk);
        std::vector<std::uint32_t> pixels(kSize * kSize);
        EXPECT_EQ(d->ReadSurface(back.Get(), pixels.data(), kSize * 4), gpu::kOk);
        return pixels[y * kSize + x];
    }

    // Declared first so that it is destroyed last, after the device that draws into it.
    gputest::GlTestWindow window_;
    std::unique_ptr<D3DSystem> system_;
    std::unique_ptr<RenderDevice> device_;
    std::unique_ptr<VertexShader> vertex_;
    std::unique_ptr<PixelShader> solid_, textured_;
    // Not owned: it comes from the device's declaration cache, which hands the same object to
    // whoever asks for the same list.
    VertexDeclaration* declaration_ = nullptr;
};

TEST_F(RenderGlTest, ClearReadsBack) {
    device_->BeginScene();
    device_->Clear(kClearTarget | kClearDepth, 0xFF4080C0u, 1.0f, 0);
    device_->EndScene();
    EXPECT_EQ(Pixel(0, 0), 0xFF4080C0u);
    EXPECT_EQ(Pixel(15, 15), 0xFF4080C0u);
    EXPECT_EQ(device_->Present(), 0);
}

TEST_F(RenderGlTest, TriangleWithATrivialProgram) {
    device_->Clear(kClearTarget, 0xFF000000u, 1.0f, 0);
    // The corners are top left, top right and bottom left, so the long edge runs from top right to
    // bottom left. (2, 2) and (13, 13) are well clear of it on either side.
    const Vertex triangle[3] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 0, 0}, {-1, -1, 0.5f, 0, 0}};
    const float red[4] = {1, 0, 0, 1};
    device_->SetVectorConstant(kShaderKindPixel, 0, red);
    device_->SetShaders(vertex_.get(), solid_.get());
    device_->DrawUserPrimitives(declaration_, PrimitiveType::TriangleList, 1, triangle, sizeof(Vertex));
    EXPECT_EQ(Pixel(2, 2), 0xFFFF0000u) << "top left is inside";
    EXPECT_EQ(Pixel(13, 13), 0xFF000000u) << "bottom right is outside";
}

TEST_F(RenderGlTest, LockedTextureRoundTrip) {
    Texture texture;
    ASSERT_TRUE(texture.Create(kTextureKind2D, 2, 2, 1, PixelFormat::A8R8G8B8, 1, ResourcePool::Managed, 0));
    TextureLock lock;
    ASSERT_TRUE(texture.Lock(0, LockMode::None, &lock));
    const std::uint32_t texels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    for (int i = 0; i < 4; ++i)
        *reinterpret_cast<std::uint32_t*>(texture.TexelAddress(lock, i % 2, i / 2)) = texels[i];
    texture.Unlock();
    // Reads the texel back through a second lock, so a wrong write shows up apart from a wrong
    // upload or draw.
    ASSERT_TRUE(texture.Lock(0, LockMode::ReadOnly, &lock));
    EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(texture.TexelAddress(lock, 1, 1)), 0xFFFFFFFFu);
    texture.Unlock();
    device_->Clear(kClearTarget, 0, 1.0f, 0);
    Textured(&texture);
    // Two texels across 16 pixels give each an 8 by 8 square. (12, 4) falls in column 1, row 0,
    // which is texels[1].
    EXPECT_EQ(Pixel(4, 4), texels[0]);
    EXPECT_EQ(Pixel(12, 4), texels[1]);
    EXPECT_EQ(Pixel(4, 12), texels[2]);
    EXPECT_EQ(Pixel(12, 12), texels[3]);
}

TEST_F(RenderGlTest, Dxt1PictureUploadsAsCompressedTexture) {
    demodata::DdsLayout layout;
    layout.pixels = demodata::DdsPixels::DXT1;
    layout.width = layout.height = 4;
    // Colour 0 green, colour 1 red (565): the left two columns green, the right two red.
    const demodata::Bytes block = {0xE0, 0x07, 0x00, 0xF8, 0x50, 0x50, 0x50, 0x50};
    const demodata::Bytes file = demodata::DdsFile(layout, block);
    Texture texture;
    ASSERT_TRUE(texture.CreateFromMemory(file.data(), static_cast<std::int32_t>(file.size()), 1, 0));
    EXPECT_EQ(texture.GetFormat(), PixelFormat::DXT1);
    // A 4 by 4 picture is a single DXT1 block of eight bytes. Had it been unpacked to 32 bits, the
    // size would be 64.
    EXPECT_EQ(texture.GetMemorySize(), 8);
    device_->Clear(kClearTarget, 0, 1.0f, 0);
    Textured(&texture);
    // Each texel is four pixels wide, so x = 2 samples column 0 and x = 13 samples column 3.
    EXPECT_EQ(Pixel(2, 8), 0xFF00FF00u);
    EXPECT_EQ(Pixel(13, 8), 0xFFFF0000u);
}

TEST_F(RenderGlTest, OffScreenTargetSurvivesADeviceLoss) {
    Texture target, depth;
    ASSERT_TRUE(target.CreateRenderTarget(kSize, kSize, PixelFormat::A8R8G8B8, ResourcePool::Default, false));
    ASSERT_TRUE(depth.CreateDepthStencil(kSize, kSize, PixelFormat::D24S8));

    device_->GetD3DDevice()->ForceDeviceLost(false);
    EXPECT_EQ(device_->Present(), RenderDevice::kDeviceLost);
    rendertest::ShellLost lost(device_.get());
    rendertest::ShellReset reset(device_.get());
    ASSERT_TRUE(device_->TestDevice(&lost, &reset));
    ASSERT_TRUE(target.IsValid());
    // Set again after the reset, since a Direct3D style reset puts render states back to their
    // defaults.
    device_->SetRenderState(RenderState::ZEnable, 0);

    // Slots 0 to 3 are colour targets and slot 4 is the depth buffer.
    Texture* targets[5] = {&target, nullptr, nullptr, nullptr, &depth};
    device_->PushRenderTargets(targets);
    device_->Clear(kClearTarget | kClearDepth, 0xFF000000u, 1.0f, 0);
    Solid(0xFF00FFFFu, 1.0f, 0.0f); // top half of the target
    // Brings the back buffer back as the target. Without it the next clear would wipe the picture
    // just drawn.
    device_->PopRenderTargets(false);

    // White appears nowhere in the target, so the cyan and black read below can only come from the
    // texture.
    device_->Clear(kClearTarget, 0xFFFFFFFFu, 1.0f, 0);
    Textured(&target);
    EXPECT_EQ(Pixel(8, 3), 0xFF00FFFFu);
    EXPECT_EQ(Pixel(8, 12), 0xFF000000u);
    EXPECT_EQ(device_->Present(), 0);
    target.Release();
    depth.Release();
}

TEST_F(RenderGlTest, BackBufferCaptureHoldsTheFrame) {
    // A shared texture that the test does not own. It is created here and released at the end, so
    // it is empty again for its next user.
    Texture* capture = GetScreenCaptureTexture();
    ASSERT_TRUE(capture->Create(kTextureKind2D, kSize, kSize, 1, PixelFormat::X8R8G8B8, 1, ResourcePool::Managed, 0));
    device_->Clear(kClearTarget, 0xFF000000u, 1.0f, 0);
    Solid(0xFFFF8000u, 1.0f, 0.0f);
    ASSERT_TRUE(Texture::CaptureBackBuffer());
    // Blue is in neither half of the captured frame, so a capture that missed the frame cannot
    // pass.
    device_->Clear(kClearTarget, 0xFF0000FFu, 1.0f, 0);
    Textured(capture);
    EXPECT_EQ(Pixel(8, 3), 0xFFFF8000u);
    EXPECT_EQ(Pixel(8, 12), 0xFF000000u);
    capture->Release();
}

} // namespace
