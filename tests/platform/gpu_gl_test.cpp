// The OpenGL backend end to end on a hidden window: clears, draws, the depth
// and alpha tests, texture uploads (locked, compressed, from another thread),
// render targets, the orientation conventions, a forced device loss, and
// draws held in a batch (what may and may not reach into a held draw),
// checked by reading pixels back.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/gpu/gl_device.h"
#include "platform/gpu/gpu_device.h"
#include "tools/testing/gl_test_window.h"

namespace {

using namespace platform::gpu;
using gputest::ColourRegister;
using gputest::kSolidProgram;
using gputest::kTexturedProgram;
using gputest::kVertexProgram;
using gputest::Vertex;

constexpr unsigned kSize = 16;

// Clip-space rectangle with texture coordinates (0, 0) at its top left.
std::array<Vertex, 4> Quad(float left, float top, float right, float bottom) {
    return {{{left, top, 0.5f, 0, 0}, {right, top, 0.5f, 1, 0}, {left, bottom, 0.5f, 0, 1}, {right, bottom, 0.5f, 1, 1}}};
}

class GpuGlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!window_.CreateDevice(kSize, kSize, &system_, &device_)) GTEST_SKIP() << window_.why();
        const VertexElement elements[] = {{0, 0, DeclType::Float3, DeclMethod::Default, DeclUsage::Position, 0},
                                          {0, 12, DeclType::Float2, DeclMethod::Default, DeclUsage::TexCoord, 0},
                                          kDeclEnd};
        ASSERT_EQ(device_->CreateVertexDeclaration(elements, decl_.Out()), kOk);
        ASSERT_EQ(device_->CreateVertexShader(kVertexProgram, std::strlen(kVertexProgram), vs_.Out()), kOk);
        ASSERT_EQ(device_->CreatePixelShader(kSolidProgram, std::strlen(kSolidProgram), solid_.Out()), kOk);
        ASSERT_EQ(device_->CreatePixelShader(kTexturedProgram, std::strlen(kTexturedProgram), textured_.Out()), kOk);
        Prepare();
    }

    // Depth testing stays off unless a test turns it on.
    void Prepare() {
        device_->SetVertexDeclaration(decl_.Get());
        device_->SetVertexShader(vs_.Get());
        device_->SetRenderState(RenderStateType::ZEnable, 0);
    }

    void TearDown() override {
        decl_.Reset();
        vs_.Reset();
        solid_.Reset();
        textured_.Reset();
        device_.reset();
    }

    // The back buffer as 0xAARRGGBB words, top row first.
    std::vector<std::uint32_t> ReadBack() {
        Ref<Surface> back;
        EXPECT_EQ(device_->GetBackBuffer(0, back.Out()), kOk);
        std::vector<std::uint32_t> pixels(kSize * kSize);
        EXPECT_EQ(device_->ReadSurface(back.Get(), pixels.data(), kSize * 4), kOk);
        return pixels;
    }

    void DrawSolid(const std::array<Vertex, 4>& quad, std::uint32_t argb) {
        float colour[4];
        ColourRegister(argb, colour);
        device_->SetPixelShaderConstantF(0, colour, 1);
        device_->SetPixelShader(solid_.Get());
        ASSERT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad.data(), sizeof(Vertex)), kOk);
    }

    void DrawTextured(Texture* texture) {
        device_->SetTexture(0, texture);
        device_->SetPixelShader(textured_.Get());
        const auto quad = Quad(-1, 1, 1, -1);
        ASSERT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad.data(), sizeof(Vertex)), kOk);
        device_->SetTexture(0, nullptr);
    }

    static std::uint32_t At(const std::vector<std::uint32_t>& pixels, unsigned x, unsigned y) {
        return pixels[y * kSize + x];
    }

    gputest::GlTestWindow window_;
    std::unique_ptr<System> system_;
    std::unique_ptr<Device> device_;
    Ref<VertexDeclaration> decl_;
    Ref<VertexShader> vs_;
    Ref<PixelShader> solid_;
    Ref<PixelShader> textured_;
};

TEST_F(GpuGlDeviceTest, ClearFillsTheViewportAndPresentShowsIt) {
    ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer | kClearStencil, 0xFF3366CCu, 1.0f, 0), kOk);
    auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 0, 0), 0xFF3366CCu);
    EXPECT_EQ(At(pixels, kSize - 1, kSize - 1), 0xFF3366CCu);

    // A narrower viewport clears only itself, and a write mask does not stop a clear.
    ASSERT_EQ(device_->SetViewport({4, 4, 4, 4, 0.0f, 1.0f}), kOk);
    device_->SetRenderState(RenderStateType::ColorWriteEnable, 0);
    ASSERT_EQ(device_->Clear(kClearTarget, 0xFF00FF00u, 1.0f, 0), kOk);
    pixels = ReadBack();
    EXPECT_EQ(At(pixels, 5, 5), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 3, 3), 0xFF3366CCu);
    EXPECT_EQ(At(pixels, 8, 8), 0xFF3366CCu);
    EXPECT_EQ(device_->Present(), kOk);
}

// Discarded pixels: clears and draws take their states but leave the target
// as it was; once pixels are filled again, the next clear and draw land, with
// a constant set while discarding.
TEST_F(GpuGlDeviceTest, DiscardedClearsAndDrawsLeaveTheTargetAndLaterOnesLand) {
    device_->Clear(kClearTarget, 0xFF0000FFu, 1.0f, 0);
    SetPixelsDiscarded(true);
    ASSERT_EQ(device_->Clear(kClearTarget, 0xFF00FF00u, 1.0f, 0), kOk);
    DrawSolid(Quad(-1, 1, 1, 0), 0xFFFF0000u);
    auto pixels = ReadBack();
    SetPixelsDiscarded(false);
    EXPECT_EQ(At(pixels, 3, 2), 0xFF0000FFu) << "a discarded draw wrote";
    EXPECT_EQ(At(pixels, 3, 12), 0xFF0000FFu) << "a discarded clear wrote";
    device_->Clear(kClearTarget, 0xFF000000u, 1.0f, 0);
    ASSERT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, Quad(-1, 1, 1, 0).data(), sizeof(Vertex)), kOk);
    pixels = ReadBack();
    EXPECT_EQ(At(pixels, 3, 2), 0xFFFF0000u) << "the draw after the discard did not land";
    EXPECT_EQ(At(pixels, 3, 12), 0xFF000000u) << "the clear after the discard did not land";
}

TEST_F(GpuGlDeviceTest, TriangleLandsWhereClipSpaceSays) {
    device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
    // Top half of the screen: clip y from 1 (top) to 0.
    DrawSolid(Quad(-1, 1, 1, 0), 0xFFFF0000u);
    const auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 3, 2), 0xFFFF0000u) << "top rows are drawn";
    EXPECT_EQ(At(pixels, 3, 12), 0xFF000000u) << "bottom rows are left";
}

TEST_F(GpuGlDeviceTest, CullModesFollowTheEngineWinding) {
    // The quad's triangles run clockwise on screen: culling counter-clockwise
    // ones (the default) keeps them, culling clockwise ones drops them.
    struct Case {
        CullMode cull;
        std::uint32_t expected;
    } cases[] = {{CullMode::CCW, 0xFFFF0000u}, {CullMode::CW, 0xFF000000u}, {CullMode::None, 0xFFFF0000u}};
    for (const Case& c : cases) {
        device_->Clear(kClearTarget, 0xFF000000u, 1.0f, 0);
        device_->SetRenderState(RenderStateType::CullMode, static_cast<std::uint32_t>(c.cull));
        DrawSolid(Quad(-1, 1, 1, -1), 0xFFFF0000u);
        EXPECT_EQ(At(ReadBack(), 8, 8), c.expected) << "cull mode " << static_cast<int>(c.cull);
    }
}

TEST_F(GpuGlDeviceTest, DepthAndAlphaTestsDecide) {
    device_->SetRenderState(RenderStateType::ZEnable, 1);
    device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 0.25f, 0);
    DrawSolid(Quad(-1, 1, 1, -1), 0xFFFF0000u); // z 0.5 behind the cleared 0.25
    EXPECT_EQ(At(ReadBack(), 8, 8), 0xFF000000u);

    device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
    device_->SetRenderState(RenderStateType::AlphaTestEnable, 1);
    device_->SetRenderState(RenderStateType::AlphaFunc, static_cast<std::uint32_t>(CompareFunc::Greater));
    device_->SetRenderState(RenderStateType::AlphaRef, 0x80);
    DrawSolid(Quad(-1, 1, 1, -1), 0x40FF0000u); // alpha 0x40 fails
    EXPECT_EQ(At(ReadBack(), 8, 8), 0xFF000000u);
    DrawSolid(Quad(-1, 1, 1, -1), 0xC0FF0000u);
    EXPECT_EQ(At(ReadBack(), 8, 8), 0xC0FF0000u);
}

TEST_F(GpuGlDeviceTest, AlphaTestFollowsItsStatesFromDrawToDraw) {
    // One pixel program, its fragment's alpha 0x80, drawn with the test on
    // and off in turn: a draw that cannot discard takes the program without
    // the test, and each draw keeps or drops the fragment as its own states
    // say, whichever form the draw before it took. A reference on each side
    // of 0x80 for each function that compares.
    struct Case {
        std::uint32_t enable;
        CompareFunc func;
        std::uint32_t ref;
        bool drawn;
    } cases[] = {
        {1, CompareFunc::GreaterEqual, 0x80, true}, {1, CompareFunc::GreaterEqual, 0x81, false},
        {0, CompareFunc::GreaterEqual, 0x81, true}, {1, CompareFunc::Greater, 0x80, false},
        {1, CompareFunc::Greater, 0x7F, true},      {1, CompareFunc::Always, 0xFF, true},
        {1, CompareFunc::Never, 0x00, false},       {0, CompareFunc::Never, 0x00, true},
        {1, CompareFunc::Less, 0x81, true},         {1, CompareFunc::Less, 0x80, false},
        {1, CompareFunc::LessEqual, 0x80, true},    {1, CompareFunc::LessEqual, 0x7F, false},
        {1, CompareFunc::Equal, 0x80, true},        {1, CompareFunc::Equal, 0x7F, false},
        {1, CompareFunc::NotEqual, 0x7F, true},     {1, CompareFunc::NotEqual, 0x80, false},
        {0, CompareFunc::Less, 0x00, true},         {1, CompareFunc::GreaterEqual, 0x81, false},
    };
    for (const Case& c : cases) {
        device_->Clear(kClearTarget, 0xFF000000u, 1.0f, 0);
        device_->SetRenderState(RenderStateType::AlphaTestEnable, c.enable);
        device_->SetRenderState(RenderStateType::AlphaFunc, static_cast<std::uint32_t>(c.func));
        device_->SetRenderState(RenderStateType::AlphaRef, c.ref);
        DrawSolid(Quad(-1, 1, 1, -1), 0x80FF0000u);
        EXPECT_EQ(At(ReadBack(), 8, 8), c.drawn ? 0x80FF0000u : 0xFF000000u)
            << "test " << c.enable << ", function " << static_cast<int>(c.func) << ", reference " << c.ref;
    }
}

TEST_F(GpuGlDeviceTest, LockedTexelsReachTheScreenTopRowFirst) {
    Ref<Texture> texture;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, texture.Out()), kOk);
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, 0, nullptr, 0, &locked), kOk);
    for (unsigned y = 0; y < 4; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.bits) + y * locked.pitch);
        for (unsigned x = 0; x < 4; ++x) row[x] = 0xFF000000u | (y * 0x40u) << 16 | (x * 0x40u);
    }
    ASSERT_EQ(texture->UnlockRect(0, 0), kOk);
    device_->Clear(kClearTarget, 0, 1.0f, 0);
    DrawTextured(texture.Get());
    const auto pixels = ReadBack();
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 4; ++x)
            EXPECT_EQ(At(pixels, x * 4 + 2, y * 4 + 2), 0xFF000000u | (y * 0x40u) << 16 | (x * 0x40u)) << x << "," << y;

    // A second fill after the first upload reaches the screen too.
    ASSERT_EQ(texture->LockRect(0, 0, nullptr, kLockDiscard, &locked), kOk);
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 4; ++x)
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.bits) + y * locked.pitch)[x] = 0xFF00FF00u;
    texture->UnlockRect(0, 0);
    DrawTextured(texture.Get());
    EXPECT_EQ(At(ReadBack(), 1, 1), 0xFF00FF00u);
}

TEST_F(GpuGlDeviceTest, Dxt1BlocksDecodeOnTheGpu) {
    Ref<Texture> texture;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, Format::DXT1, Pool::Managed, texture.Out()), kOk);
    // Colour 0 red, colour 1 blue (565); rows 0 and 2 take colour 0, rows 1 and 3 colour 1.
    const std::uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0x00, 0x55};
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, 0, nullptr, 0, &locked), kOk);
    EXPECT_EQ(locked.pitch, 8);
    std::memcpy(locked.bits, block, sizeof block);
    texture->UnlockRect(0, 0);
    device_->Clear(kClearTarget, 0, 1.0f, 0);
    DrawTextured(texture.Get());
    const auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 2, 2), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 2, 6), 0xFF0000FFu);
    EXPECT_EQ(At(pixels, 14, 10), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 14, 14), 0xFF0000FFu);
}

TEST_F(GpuGlDeviceTest, TextureMadeOnAnotherThreadIsReadyWhenItsCallsReturn) {
    Ref<Texture> texture;
    std::thread worker([&] {
        ASSERT_FALSE(device_->IsRenderThread());
        ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, Format::X8R8G8B8, Pool::Managed, texture.Out()), kOk);
        LockedRect locked;
        ASSERT_EQ(texture->LockRect(0, 0, nullptr, 0, &locked), kOk);
        for (unsigned y = 0; y < 4; ++y)
            for (unsigned x = 0; x < 4; ++x)
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.bits) + y * locked.pitch)[x] =
                    0x00123456u;
        ASSERT_EQ(texture->UnlockRect(0, 0), kOk);
    });
    worker.join();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->nativeName.load(), 0u) << "no OpenGL object is made off the render thread";
    device_->BeginScene();
    EXPECT_NE(texture->nativeName.load(), 0u) << "the queued creation is done on the render thread";
    device_->Clear(kClearTarget, 0, 1.0f, 0);
    DrawTextured(texture.Get());
    device_->EndScene();
    EXPECT_EQ(At(ReadBack(), 8, 8), 0xFF123456u) << "X8 textures read with full alpha";
}

TEST_F(GpuGlDeviceTest, RenderTargetKeepsTheOrientationOfTheBackBuffer) {
    Ref<Texture> target;
    ASSERT_EQ(device_->CreateTexture(kSize, kSize, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default,
                                     target.Out()),
              kOk);
    Ref<Surface> targetSurface;
    Ref<Surface> back;
    ASSERT_EQ(target->GetSurfaceLevel(0, targetSurface.Out()), kOk);
    ASSERT_EQ(device_->GetRenderTarget(0, back.Out()), kOk);
    ASSERT_EQ(device_->SetRenderTarget(0, targetSurface.Get()), kOk);
    device_->Clear(kClearTarget, 0xFF000000u, 1.0f, 0);
    DrawSolid(Quad(-1, 1, 1, 0), 0xFF00FF00u); // top half

    ASSERT_EQ(device_->SetRenderTarget(0, back.Get()), kOk);
    device_->Clear(kClearTarget, 0xFFFFFFFFu, 1.0f, 0);
    DrawTextured(target.Get());
    auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 8, 3), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 8, 12), 0xFF000000u);

    // A copy of the back buffer into a texture that keeps its texels in memory.
    Ref<Texture> capture;
    ASSERT_EQ(device_->CreateTexture(kSize, kSize, 1, 0, Format::X8R8G8B8, Pool::Managed, capture.Out()), kOk);
    Ref<Surface> captureSurface;
    capture->GetSurfaceLevel(0, captureSurface.Out());
    ASSERT_EQ(device_->CopySurface(back.Get(), captureSurface.Get()), kOk);
    LockedRect locked;
    ASSERT_EQ(capture->LockRect(0, 0, nullptr, kLockReadOnly, &locked), kOk);
    EXPECT_EQ(static_cast<std::uint32_t*>(locked.bits)[3 * kSize + 8], 0xFF00FF00u);
    capture->UnlockRect(0, 0);
}

TEST_F(GpuGlDeviceTest, ForcedLossNeedsDefaultPoolObjectsGoneBeforeReset) {
    Ref<Texture> target;
    ASSERT_EQ(device_->CreateTexture(8, 8, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, target.Out()),
              kOk);
    device_->ForceDeviceLost(true);
    EXPECT_EQ(device_->Present(), kErrDeviceLost);
    EXPECT_EQ(device_->TestCooperativeLevel(), kErrDeviceLost);
    device_->ForceDeviceLost(false);
    EXPECT_EQ(device_->TestCooperativeLevel(), kErrDeviceNotReset);
    PresentParameters params = gputest::GlTestWindow::Params(kSize, kSize);
    EXPECT_EQ(device_->Reset(&params), kErrInvalidCall);
    target.Reset();
    ASSERT_EQ(device_->Reset(&params), kOk);
    EXPECT_EQ(device_->TestCooperativeLevel(), kOk);
    Prepare();
    device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
    DrawSolid(Quad(-1, 1, 1, -1), 0xFF0000FFu);
    EXPECT_EQ(At(ReadBack(), 8, 8), 0xFF0000FFu);
    EXPECT_EQ(device_->Present(), kOk);
}

TEST_F(GpuGlDeviceTest, ProgramThatDoesNotCompileIsRefused) {
    const char* broken = "void main() { oC0 = undefined_thing; }";
    Ref<PixelShader> shader;
    EXPECT_NE(device_->CreatePixelShader(broken, std::strlen(broken), shader.Out()), kOk);
    EXPECT_FALSE(shader);
}

// Held draws are sent as they were made: a texture filled again, a constant
// changed while another program is bound, or a read-back in between, never
// reach back into draws made before them.
TEST_F(GpuGlDeviceTest, HeldDrawsSeeTheStateOfTheirOwnCall) {
    Ref<Texture> texture;
    ASSERT_EQ(device_->CreateTexture(1, 1, 1, 0, Format::A8R8G8B8, Pool::Managed, texture.Out()), kOk);
    const auto fill = [&](std::uint32_t argb) {
        LockedRect locked;
        ASSERT_EQ(texture->LockRect(0, 0, nullptr, 0, &locked), kOk);
        *static_cast<std::uint32_t*>(locked.bits) = argb;
        ASSERT_EQ(texture->UnlockRect(0, 0), kOk);
    };
    device_->Clear(kClearTarget, 0xFF000000u, 1.0f, 0);
    // Left half from the texture while it is red, right half once it is green.
    fill(0xFFFF0000u);
    device_->SetTexture(0, texture.Get());
    device_->SetPixelShader(textured_.Get());
    auto left = Quad(-1, 1, 0, -1);
    ASSERT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, left.data(), sizeof(Vertex)), kOk);
    fill(0xFF00FF00u);
    auto right = Quad(0, 1, 1, -1);
    ASSERT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, right.data(), sizeof(Vertex)), kOk);
    auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 3, 8), 0xFFFF0000u) << "the draw made before the refill";
    EXPECT_EQ(At(pixels, 12, 8), 0xFF00FF00u);

    // A register changed while the other program is bound reaches the first
    // program when it is bound again (its upload is behind by two changes).
    DrawSolid(Quad(-1, 1, 1, 0), 0xFF0000FFu);
    device_->SetPixelShader(textured_.Get());
    ASSERT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, left.data(), sizeof(Vertex)), kOk);
    float yellow[4];
    ColourRegister(0xFFFFFF00u, yellow);
    device_->SetPixelShaderConstantF(0, yellow, 1);
    device_->SetPixelShader(solid_.Get());
    auto bottom = Quad(-1, 0, 1, -1);
    ASSERT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, bottom.data(), sizeof(Vertex)), kOk);
    pixels = ReadBack();
    EXPECT_EQ(At(pixels, 8, 3), 0xFF0000FFu);
    EXPECT_EQ(At(pixels, 8, 12), 0xFFFFFF00u);
    // The same value written again changes nothing and the draw still lands.
    device_->SetPixelShaderConstantF(0, yellow, 1);
    device_->Clear(kClearTarget, 0xFF000000u, 1.0f, 0);
    ASSERT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, bottom.data(), sizeof(Vertex)), kOk);
    EXPECT_EQ(At(ReadBack(), 8, 12), 0xFFFFFF00u);
}

// More vertices than the upload ring holds, in one held draw and across
// several frames, still land whole: the ring grows for a draw larger than
// itself and starts on fresh storage when it wraps.
TEST_F(GpuGlDeviceTest, DrawsLargerThanTheUploadRingLandWhole) {
    // 8 MiB of triangles in one draw: the first half of them cover the left
    // half of the screen, the second half the right half, so a draw cut
    // short or read from the wrong place leaves grey showing.
    constexpr std::size_t kQuads = 8u * 1024 * 1024 / (6 * sizeof(Vertex));
    std::vector<Vertex> big;
    big.reserve(kQuads * 6);
    const auto addQuad = [&](const std::array<Vertex, 4>& q) {
        for (int i : {0, 1, 2, 2, 1, 3}) big.push_back(q[static_cast<std::size_t>(i)]);
    };
    for (std::size_t i = 0; i < kQuads; ++i) addQuad(i < kQuads / 2 ? Quad(-1, 1, 0, -1) : Quad(0, 1, 1, -1));
    for (std::uint32_t frame : {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u}) {
        device_->Clear(kClearTarget, 0xFF000000u, 1.0f, 0);
        DrawSolid(Quad(-1, 1, 1, -1), 0xFF808080u);
        float colour[4];
        ColourRegister(frame, colour);
        device_->SetPixelShaderConstantF(0, colour, 1);
        ASSERT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleList, static_cast<std::uint32_t>(big.size() / 3),
                                           big.data(), sizeof(Vertex)),
                  kOk);
        const auto pixels = ReadBack();
        EXPECT_EQ(At(pixels, 3, 8), frame);
        EXPECT_EQ(At(pixels, 12, 8), frame);
        EXPECT_EQ(device_->Present(), kOk);
    }
}

// A device released with draws still held, and a new one made on the same
// window: the new one draws from its own upload rings and set-ups, nothing of
// the old one's is left to reach.
TEST_F(GpuGlDeviceTest, ADeviceMadeAgainDrawsFromItsOwnState) {
    device_->Clear(kClearTarget, 0xFF000000u, 1.0f, 0);
    DrawSolid(Quad(-1, 1, 1, -1), 0xFFFF0000u); // held when the device goes
    decl_.Reset();
    vs_.Reset();
    solid_.Reset();
    textured_.Reset();
    device_.reset();
    system_.reset();
    SetUp();
    device_->Clear(kClearTarget, 0xFF000000u, 1.0f, 0);
    DrawSolid(Quad(-1, 1, 0, -1), 0xFF00FF00u);
    const auto pixels = ReadBack();
    EXPECT_EQ(At(pixels, 3, 8), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 12, 8), 0xFF000000u);
}

// Strips and fans held together become one list of their triangles; with
// back faces culled, a triangle given the wrong winding or the wrong
// vertices would show. Held and sent one by one, the pixels are the same.
TEST_F(GpuGlDeviceTest, HeldStripsAndFansKeepTheirTriangles) {
    // A six-vertex strip (its odd triangles turn the other way) and a
    // five-vertex fan per band of rows, two bands.
    const auto scene = [&] {
        device_->Clear(kClearTarget, 0xFF000000u, 1.0f, 0);
        float colour[4];
        ColourRegister(0xFF30C060u, colour);
        device_->SetPixelShaderConstantF(0, colour, 1);
        device_->SetPixelShader(solid_.Get());
        for (int band = 0; band < 2; ++band) {
            const float top = band == 0 ? 1.0f : 0.0f;
            const float bottom = top - 0.9f;
            const Vertex strip[6] = {{-1.0f, bottom, 0.5f, 0, 0}, {-1.0f, top, 0.5f, 0, 0},
                                     {-0.6f, bottom, 0.5f, 0, 0}, {-0.6f, top, 0.5f, 0, 0},
                                     {-0.1f, bottom, 0.5f, 0, 0}, {-0.2f, top, 0.5f, 0, 0}};
            EXPECT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 4, strip, sizeof(Vertex)), kOk);
            const Vertex fan[5] = {{0.5f, (top + bottom) / 2, 0.5f, 0, 0},
                                   {0.1f, top, 0.5f, 0, 0},
                                   {0.9f, top, 0.5f, 0, 0},
                                   {0.9f, bottom, 0.5f, 0, 0},
                                   {0.1f, bottom, 0.5f, 0, 0}};
            EXPECT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleFan, 3, fan, sizeof(Vertex)), kOk);
        }
        return ReadBack();
    };
    const std::vector<std::uint32_t> held = scene();
    device_->SetDrawBatching(false);
    const std::vector<std::uint32_t> oneByOne = scene();
    device_->SetDrawBatching(true);
    EXPECT_EQ(held, oneByOne);
    int lit = 0;
    for (std::uint32_t p : held) lit += p == 0xFF30C060u;
    EXPECT_GT(lit, static_cast<int>(kSize * kSize) / 3) << "the front faces are drawn";
}

// Two strips joined as the glue joins them: the first strip's last vertex
// twice more (so the second keeps its winding) and the second's first
// vertex once more, five triangles without area between them. Back faces
// culled. Held filled solid, the repeats are kept once and those triangles
// left out, the second strip's winding still counted from its place in the
// whole; in wireframe they are kept. Either way the pixels are those of the
// strip sent on its own, and both strips show.
TEST_F(GpuGlDeviceTest, HeldJoinedStripsDrawWhatTheStripDraws) {
    const Vertex joined[12] = {{-1.0f, -0.5f, 0.5f, 0, 0}, {-1.0f, 0.5f, 0.5f, 0, 0}, {-0.6f, -0.5f, 0.5f, 0, 0},
                               {-0.6f, 0.5f, 0.5f, 0, 0},  {-0.2f, -0.5f, 0.5f, 0, 0}, {-0.2f, -0.5f, 0.5f, 0, 0},
                               {-0.2f, -0.5f, 0.5f, 0, 0}, {0.2f, -0.5f, 0.5f, 0, 0},  {0.2f, -0.5f, 0.5f, 0, 0},
                               {0.2f, 0.5f, 0.5f, 0, 0},   {0.9f, -0.5f, 0.5f, 0, 0},  {0.9f, 0.5f, 0.5f, 0, 0}};
    const auto scene = [&](FillMode fill) {
        device_->Clear(kClearTarget, 0xFF000000u, 1.0f, 0);
        device_->SetRenderState(RenderStateType::FillMode, static_cast<std::uint32_t>(fill));
        float colour[4];
        ColourRegister(0xFF30C060u, colour);
        device_->SetPixelShaderConstantF(0, colour, 1);
        device_->SetPixelShader(solid_.Get());
        // Twice, so the second strip is held after the first.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 10, joined, sizeof(Vertex)), kOk);
        const std::vector<std::uint32_t> pixels = ReadBack();
        device_->SetRenderState(RenderStateType::FillMode, static_cast<std::uint32_t>(FillMode::Solid));
        return pixels;
    };
    for (const FillMode fill : {FillMode::Solid, FillMode::Wireframe}) {
        SCOPED_TRACE(static_cast<int>(fill));
        const std::vector<std::uint32_t> held = scene(fill);
        device_->SetDrawBatching(false);
        const std::vector<std::uint32_t> oneByOne = scene(fill);
        device_->SetDrawBatching(true);
        EXPECT_EQ(held, oneByOne);
        if (fill == FillMode::Solid) {
            // Columns 2 and 12 of row 8: inside the first and the second strip.
            EXPECT_EQ(At(held, 2, 8), 0xFF30C060u);
            EXPECT_EQ(At(held, 12, 8), 0xFF30C060u);
        }
    }
}

} // namespace
