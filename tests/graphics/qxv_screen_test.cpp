// The virtual screen against the recording device: viewport and scissor
// scaling for several window sizes, the 2D quads and sprites as they reach
// the device, the present with its loading overlay frames and a lost device,
// render-to-texture and world-to-screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/RenderCore/Texture.h"
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "graphics/view/qz_view.h"
#include "platform/gpu/recording_device.h"
#include "port/app_shell.h"
#include "port/loading_jobs.h"
#include "tests/graphics/qxv_screen_fixture.h"

namespace {

namespace gpu = platform::gpu;
using gpu::Call;
using screentest::Vertex2D;

// Drives the virtual-screen code on a recording device and checks what arrives there: calls in
// order, their arguments, the vertices and the state left behind. A test opens a window size,
// which also empties the call log, runs the glue, then reads the log or asks the device for its
// current state. Positions go in as 640 x 480 units, and 2D vertices arrive multiplied by their
// own z, so many checks divide by z to get the screen position back. Several settings used here
// are globals that outlive a test, so the tests that change them put them back.
struct Rect4 {
    std::uint32_t x, y, w, h;
};
// Found together with the printing operator by argument-dependent lookup, so EXPECT_EQ can compare
// two rectangles and print both when they differ.
bool operator==(const Rect4& a, const Rect4& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
std::ostream& operator<<(std::ostream& os, const Rect4& r) {
    return os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

class ScreenTest : public screentest::ScreenFixture {
  protected:
    // The calls made while the device comes up are dropped, so counts in a test start from zero. A
    // failed ASSERT in here leaves just this helper, not the test that called it.
    void OpenRecording(int width, int height) {
        ASSERT_TRUE(Open(width, height));
        recording()->ClearCalls();
    }
    // The cast holds because OpenRecording leaves the backend argument at its default, the
    // recording one. Opening this fixture on another backend would make it invalid.
    gpu::RecordingDevice* recording() const { return static_cast<gpu::RecordingDevice*>(gpu()); }

    std::vector<gpu::RecordedCall> Calls(Call call) const { return recording()->CallsOf(call); }
    std::vector<gpu::RecordedCall> Draws() const { return Calls(Call::DrawPrimitiveUP); }
    // Reads the recorded vertex data as Vertex2D without a check of its own; it fits draws whose
    // stride, args[2], is sizeof(Vertex2D).
    static const Vertex2D* VerticesOf(const gpu::RecordedCall& draw) {
        return static_cast<const Vertex2D*>(draw.object);
    }

    Rect4 DeviceViewport() const {
        gpu::Viewport v;
        gpu()->GetViewport(&v);
        return {v.x, v.y, v.width, v.height};
    }
    // The viewport the device had when the n-th recorded call of `call` came.
    Rect4 ViewportAt(Call call, std::size_t n = 0) const {
        // Replays the log and keeps the latest viewport that the device accepted. A viewport set
        // before the last ClearCalls is not in the log, so the result stays all zero if none was
        // set since.
        Rect4 last = {0, 0, 0, 0};
        std::size_t seen = 0;
        for (const gpu::RecordedCall& c : recording()->Calls()) {
            if (c.call == Call::SetViewport && c.result == gpu::kOk)
                last = {c.args[0], c.args[1], c.args[2], c.args[3]};
            // The count goes up just for matching calls, because && stops before seen++ on others.
            // With n = 0 the first match returns.
            if (c.call == call && seen++ == n) return last;
        }
        ADD_FAILURE() << "call not found";
        return last;
    }
    std::uint32_t RenderState(gpu::RenderStateType state) const {
        std::uint32_t value = 0;
        gpu()->GetRenderState(state, &value);
        return value;
    }

    // A small picture to draw with.
    QXVTexBinding* Picture() {
        // Made on first use and then shared by the whole test. Later calls return the same binding
        // as it stands, including whatever a draw has changed in it.
        if (!texture_) {
            texture_ = std::make_unique<Magic::RenderCore::Texture>();
            EXPECT_TRUE(texture_->Create(Magic::RenderCore::kTextureKind2D, 4, 4, 1,
                                         Magic::RenderCore::PixelFormat::A8R8G8B8, 1,
                                         Magic::RenderCore::ResourcePool::Managed, 0));
            binding_ = {texture_.get(), 1, 2, 0, 0, 0, 7};
        }
        return &binding_;
    }

    void TearDown() override {
        // The texture goes before the base class closes the device it was created on.
        texture_.reset();
        ScreenFixture::TearDown();
    }

    std::unique_ptr<Magic::RenderCore::Texture> texture_;
    QXVTexBinding binding_ = {};
};

// --- Viewports and scissors ---

struct WindowCase {
    int width, height;
    Rect4 full;       // QXVViewportSet(0, 0, 640, 480)
    Rect4 quarter;    // QXVViewportSet(320, 240, 320, 240)
    Rect4 odd;        // QXVViewportSet(10, 10, 100, 100)
    Rect4 oddScissor; // QXVScissorSet(10, 10, 100, 100) as x, y, w, h
};

TEST_F(ScreenTest, ViewportsAndScissorsScaleByTheWindowInEachDirection) {
    const WindowCase cases[] = {
        {640, 480, {0, 0, 640, 480}, {320, 240, 320, 240}, {10, 10, 100, 100}, {10, 10, 100, 100}},
        {1280, 720, {0, 0, 1280, 720}, {640, 360, 640, 360}, {20, 15, 200, 150}, {20, 15, 200, 150}},
        {800, 600, {0, 0, 800, 600}, {400, 300, 400, 300}, {12, 12, 125, 125}, {12, 12, 125, 125}},
        {1920, 1080, {0, 0, 1920, 1080}, {960, 540, 960, 540}, {30, 22, 300, 225}, {30, 22, 300, 225}},
        {1024, 768, {0, 0, 1024, 768}, {512, 384, 512, 384}, {16, 16, 160, 160}, {16, 16, 160, 160}},
    };
    // Horizontal values scale by width / 640 and vertical ones by height / 480, independently. At
    // 1920 x 1080 a start of 10 becomes 30 across and 10 * 2.25 = 22.5 down, expected as 22; at
    // 800 x 600 it becomes 12.5, expected as 12.
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        OpenRecording(c.width, c.height);
        QXVViewportSet(0, 0, 640, 480, 0, 1);
        EXPECT_EQ(DeviceViewport(), c.full);
        QXVViewportSet(320, 240, 320, 240, 0, 1);
        EXPECT_EQ(DeviceViewport(), c.quarter);
        QXVViewportSet(10, 10, 100, 100, 0.25f, 0.75f);
        EXPECT_EQ(DeviceViewport(), c.odd);
        const QXVPixelViewport kept = QXVPixelViewportGet();
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments. The glue's own record must agree with the device, depth range included.
        EXPECT_EQ((Rect4{kept.x, kept.y, kept.w, kept.h}), c.odd);
        EXPECT_EQ(kept.zmin, 0.25f);
        EXPECT_EQ(kept.zmax, 0.75f);

        QXVScissorSet(10, 10, 100, 100);
        gpu::Rect r;
        gpu()->GetScissorRect(&r);
        // The device keeps a scissor as edges, so width and height are taken as differences before
        // comparing with the x, y, w, h of the table.
        EXPECT_EQ((Rect4{std::uint32_t(r.left), std::uint32_t(r.top), std::uint32_t(r.right - r.left),
                         std::uint32_t(r.bottom - r.top)}),
                  c.oddScissor);
    }
}

TEST_F(ScreenTest, ViewportReadsBackInVirtualUnits) {
    OpenRecording(1280, 720);
    float v[6];
    QXVViewportSet(0, 0, 640, 480, 0.2f, 0.8f);
    QXVViewportGet(v);
    const float full[6] = {0, 0, 640, 480, 0, 1}; // the depth range reads back as 0 to 1
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(v[i], full[i]) << i;

    // Split-screen halves keep their centres where the 2D drawing has them
    // on a wide window: each moves outwards by (640/1.5 - 640/2) / 2.
    const float d = (640.0f / 1.5f - 640.0f / 2.0f) / 2.0f;
    // On 1280 x 720 the left half is 640 pixels wide with its centre at pixel 320. In 2D units of
    // 1.5 pixels about the middle that is 320 + (320 - 640) / 1.5 = 106.67; less half the
    // unchanged width of 320 it gives -53.33, which is -d.
    QXVViewportSet(0, 0, 320, 480, 0, 1);
    QXVViewportGet(v);
    EXPECT_FLOAT_EQ(v[0], -d);
    EXPECT_FLOAT_EQ(v[2], 320.0f);
    EXPECT_FLOAT_EQ(v[3], 480.0f);
    QXVViewportSet(320, 0, 320, 480, 0, 1);
    QXVViewportGet(v);
    EXPECT_FLOAT_EQ(v[0], 320.0f + d);

    // On a 4:3 window the halves read back as they were set.
    OpenRecording(800, 600);
    // Here both directions scale by 1.25, so the outward shift is zero and 320 comes back as 320.
    QXVViewportSet(320, 0, 320, 480, 0, 1);
    QXVViewportGet(v);
    EXPECT_FLOAT_EQ(v[0], 320.0f);
    EXPECT_FLOAT_EQ(v[2], 320.0f);
}

TEST_F(ScreenTest, BackBufferSizeIsReportedAtMost1280By720) {
    float size[4];
    OpenRecording(1920, 1080);
    // The values are x, y, width and height. A 1920 x 1080 window must be reported as 1280 x 720,
    // while 800 x 600 is below the limit and comes back unchanged.
    QXVBackBufferSizeGet(size);
    EXPECT_EQ(size[2], 1280.0f);
    EXPECT_EQ(size[3], 720.0f);
    OpenRecording(800, 600);
    QXVBackBufferSizeGet(size);
    EXPECT_EQ(size[0], 0.0f);
    EXPECT_EQ(size[1], 0.0f);
    EXPECT_EQ(size[2], 800.0f);
    EXPECT_EQ(size[3], 600.0f);
}

TEST_F(ScreenTest, FrameStartBeginsTheSceneOnTheWholeBackBuffer) {
    OpenRecording(800, 600);
    // A small viewport is set first, so the check below passes only if the reset really widens it
    // again.
    QXVViewportSet(10, 10, 100, 100, 0, 1);
    QXVViewportReset();
    EXPECT_EQ(recording()->Count(Call::BeginScene), 1u);
    EXPECT_EQ(DeviceViewport(), (Rect4{0, 0, 800, 600}));
}

// --- 2D quads ---

TEST_F(ScreenTest, Sprite2DIsABlendedFanInTheFullVirtualScreen) {
    OpenRecording(1280, 720);
    QXVTexBinding* picture = Picture();
    // Combine mode and viewport are set to something other than what the sprite draws with, so
    // that restoring them can be seen. The log is emptied afterwards to leave just the sprite's
    // own calls.
    QXVSetCombineMode(kCombineLit);
    QXVViewportSet(0, 0, 320, 240, 0, 1);
    recording()->ClearCalls();

    QXVDrawSprite2D(picture, 100, 50, 200, 100, 0.0f, 0.1f, 0.2f, 0.9f, 0.8f, 0x11223344u);

    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args[0], static_cast<std::uint32_t>(gpu::PrimitiveType::TriangleFan));
    EXPECT_EQ(draws[0].args[1], 2u);
    EXPECT_EQ(draws[0].args[2], sizeof(Vertex2D));
    // Depth 0 gives the factor -1; the colour arrives as ARGB.
    const Vertex2D expected[4] = {
        {-100, -50, -1, 0x44112233u, 0.1f, 0.2f},
        {-100, -150, -1, 0x44112233u, 0.1f, 0.8f},
        {-300, -150, -1, 0x44112233u, 0.9f, 0.8f},
        {-300, -50, -1, 0x44112233u, 0.9f, 0.2f},
    };
    // The fan runs top-left, bottom-left, bottom-right, top-right. The far corner is (100 + 200,
    // 50 + 100) = (300, 150), stored as (-300, -150) with the factor -1. The colour 0x11223344 has
    // its alpha in the low byte, which moves to the top: 0x44112233.
    const Vertex2D* v = VerticesOf(draws[0]);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(v[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(v[i].y, expected[i].y);
        EXPECT_FLOAT_EQ(v[i].z, expected[i].z);
        EXPECT_EQ(v[i].argb, expected[i].argb);
        EXPECT_FLOAT_EQ(v[i].s, expected[i].s);
        EXPECT_FLOAT_EQ(v[i].t, expected[i].t);
    }

    // Drawn in the whole window with ordinary alpha blending and pixel
    // register 0 cleared; the caller's viewport and combine mode come back.
    EXPECT_EQ(ViewportAt(Call::DrawPrimitiveUP), (Rect4{0, 0, 1280, 720}));
    // Half of the virtual screen each way, 320 x 240, is 640 x 360 pixels in this window.
    EXPECT_EQ(DeviceViewport(), (Rect4{0, 0, 640, 360}));
    EXPECT_EQ(QXVCombineModeGet(), kCombineLit);
    EXPECT_EQ(RenderState(gpu::RenderStateType::AlphaBlendEnable), 1u);
    EXPECT_EQ(RenderState(gpu::RenderStateType::SrcBlend), static_cast<std::uint32_t>(gpu::Blend::SrcAlpha));
    EXPECT_EQ(RenderState(gpu::RenderStateType::DestBlend),
              static_cast<std::uint32_t>(gpu::Blend::InvSrcAlpha));
    // Looks through the uploads that start at register 0 for one whose first word is zero. Other
    // uploads may surround it, so neither its position nor their number is fixed.
    bool selectorCleared = false;
    for (const auto& c : Calls(Call::SetPixelShaderConstantF))
        if (c.args[0] == 0 && !c.data.empty() && c.data[0] == 0u) selectorCleared = true;
    EXPECT_TRUE(selectorCleared);

    // The picture is bound clamped and linear, without its palette.
    EXPECT_EQ(picture->wrapS, 0);
    EXPECT_EQ(picture->wrapT, 0);
    EXPECT_EQ(picture->minFilter, 1);
    EXPECT_EQ(picture->magFilter, 1);
    EXPECT_EQ(picture->flag, 1u);
    EXPECT_EQ(picture->palette, -1);
    EXPECT_EQ(recording()->BoundTexture(0), picture->texture->GetGpuTexture());
}

TEST_F(ScreenTest, DepthOfA2DQuadBecomesItsDivisor) {
    OpenRecording(640, 480);
    // Apart from depth 0, which gives -1, the factor is -(1 + depth) / depth: 0.5 gives -1.5 / 0.5
    // = -3, and -2 gives -(-1) / -2 = -0.5.
    struct {
        float depth, factor;
    } const cases[] = {{0.0f, -1.0f}, {1.0f, -2.0f}, {0.5f, -3.0f}, {0.9f, -1.9f / 0.9f}, {-2.0f, -0.5f}};
    for (const auto& c : cases) {
        recording()->ClearCalls();
        QXVDrawSprite2D(Picture(), 10, 20, 1, 1, c.depth, 0, 0, 1, 1, 0xFFFFFFFFu);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), 1u);
        const Vertex2D& first = VerticesOf(draws[0])[0];
        EXPECT_FLOAT_EQ(first.z, c.factor) << "depth " << c.depth;
        // Dividing by z must give the requested position whatever the depth. At depth 0.5 the
        // corner (10, 20) is stored as (-30, -60, -3).
        EXPECT_FLOAT_EQ(first.x / first.z, 10.0f);
        EXPECT_FLOAT_EQ(first.y / first.z, 20.0f);
    }
}

TEST_F(ScreenTest, ASplitScreenViewportSurvivesA2DQuadOnAWideWindow) {
    // Read back in virtual units the right half would come back moved by
    // (640/1.5 - 640/2) / 2 units; the quad must leave it exactly as it was.
    OpenRecording(1280, 720);
    QXVViewportSet(320, 0, 320, 480, 0, 1);
    QXVDrawSprite2D(Picture(), 0, 0, 10, 10, 0, 0, 0, 1, 1, 0xFFFFFFFFu);
    EXPECT_EQ(DeviceViewport(), (Rect4{640, 0, 640, 720}));
}

TEST_F(ScreenTest, MovieFrameLeavesViewportAndBlendingAlone) {
    OpenRecording(800, 600);
    // Blending is switched off and the viewport made small beforehand. The sprite call would
    // change both while drawing; the movie frame must send no viewport at all and leave blending
    // off.
    QXVBlendFuncSet(0, 1, 0);
    QXVViewportSet(0, 0, 320, 240, 0, 1);
    recording()->ClearCalls();
    QXVMovieFrameDraw(Picture(), 0, 0, 640, 480, 0.5f, 0, 0, 1, 1, 0xFFFFFFFFu);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(recording()->Count(Call::SetViewport), 0u);
    EXPECT_EQ(RenderState(gpu::RenderStateType::AlphaBlendEnable), 0u);
    EXPECT_EQ(VerticesOf(Draws()[0])[0].z, -3.0f);
}

TEST_F(ScreenTest, NothingIsDrawnWithoutAPicture) {
    OpenRecording(640, 480);
    QXVDrawSprite2D(nullptr, 0, 0, 10, 10, 0, 0, 0, 1, 1, 0xFFFFFFFFu);
    QXVMovieFrameDraw(nullptr, 0, 0, 10, 10, 0, 0, 0, 1, 1, 0xFFFFFFFFu);
    QXVScreenCaptureDraw(255); // no capture texture made yet
    EXPECT_TRUE(Draws().empty());
}

TEST_F(ScreenTest, ScreenCaptureSpansTheWholeWindowOnAWideScreen) {
    OpenRecording(1280, 720);
    QXVScreenCaptureCreate();
    ASSERT_NE(QXVScreenCaptureBinding(), nullptr);
    const Magic::RenderCore::Texture* capture = QXVScreenCaptureBinding()->texture;
    // The capture has the window's real size in pixels, not 640 x 480, and a single level.
    EXPECT_EQ(capture->GetWidth(), 1280);
    EXPECT_EQ(capture->GetHeight(), 720);
    EXPECT_EQ(capture->GetFormat(), Magic::RenderCore::PixelFormat::X8R8G8B8);
    EXPECT_EQ(capture->GetLevels(), 1);

    QXVScreenCapture();
    EXPECT_EQ(recording()->Count(Call::CopySurface), 1u);

    QXVScreenCaptureDraw(128);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const Vertex2D* v = VerticesOf(draws[0]);
    // Ratio of the two window scales, 1280 / 640 = 2 over 720 / 480 = 1.5, so 1.333. The 2D
    // drawing keeps its proportions, so covering the wide window takes 320 * 1.333 = 426.67 units
    // on each side of the centre, from -106.67 to 746.67.
    const float c = 2.0f / 1.5f;
    EXPECT_NEAR(v[0].x / v[0].z, 320.0f - 320.0f * c, 1e-3); // about -107
    EXPECT_NEAR(v[2].x / v[2].z, 320.0f + 320.0f * c, 1e-3); // about 747
    EXPECT_FLOAT_EQ(v[0].y / v[0].z, 0.0f);
    EXPECT_FLOAT_EQ(v[2].y / v[2].z, 480.0f);
    EXPECT_FLOAT_EQ(v[0].z, -1.9f / 0.9f); // depth 0.9
    // The argument 128 becomes the alpha 0x80 over white, which leaves the captured colours
    // untinted.
    EXPECT_EQ(v[0].argb, 0x80FFFFFFu);
    EXPECT_FLOAT_EQ(v[2].s, 1.0f);
    EXPECT_FLOAT_EQ(v[2].t, 1.0f);
}

// --- Sprites of texture lists ---

const qzSpritePart kParts[2] = {
    {32, 16, 16, 8, 0, 0, 256, 128, 0, 0},
    {10, 10, 0, 0, 64, 64, 128, 128, 1, 0},
};

TEST_F(ScreenTest, SpritePartIsAStripAroundItsAnchor) {
    OpenRecording(640, 480);
    QXVSetCombineMode(kCombineSimple);
    // With the scale 2 across and 1 down, the first part's anchor (16, 8) puts the left edge at
    // 100 - 16 * 2 = 68 and the top at 200 - 8 = 192. Its size of 32 x 16 then ends at 132 and
    // 208. Texture extents count 256 as 1, so 128 gives 0.5.
    qzSprite sprite = {100, 200, 0, 2.0f, 1.0f, 0, nullptr, kParts};

    struct Case {
        float depth;
        int flags;
        float L;
        float s0, t0, s1, t1;
    } const cases[] = {
        {-5.0f, 0, -5.0f, 0, 0, 1, 0.5f},
        {-0.5f, 0, -1.0f, 0, 0, 1, 0.5f},            // never nearer than -1
        {-2.0f, kSpriteFlipS, -2.0f, 1, 0, 0, 0.5f}, // mirrored left to right
        {-2.0f, kSpriteFlipT, -2.0f, 0, 0.5f, 1, 0}, // and top to bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " flags " << c.flags);
        recording()->ClearCalls();
        qzSpriteDraw(0, &sprite, c.depth, c.flags);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].args[0], static_cast<std::uint32_t>(gpu::PrimitiveType::TriangleStrip));
        EXPECT_EQ(draws[0].args[1], 2u);
        // Top-left, bottom-left, top-right, bottom-right; offsets scaled by the sprite's scale.
        const float x[4] = {68, 68, 132, 132}, y[4] = {192, 208, 192, 208};
        // The strip goes down the left side and then down the right, so s changes between pairs
        // and t within each pair. A flip swaps the two ends of s or t and leaves the positions
        // alone.
        const float s[4] = {c.s0, c.s0, c.s1, c.s1}, t[4] = {c.t0, c.t1, c.t0, c.t1};
        const Vertex2D* v = VerticesOf(draws[0]);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(v[i].z, c.L) << i;
            // Positions carry the limited depth as their factor: at depth -5 the left edge is
            // stored as 68 * -5 = -340, while depth -0.5 is held at -1 and gives -68.
            EXPECT_FLOAT_EQ(v[i].x, x[i] * c.L) << i;
            EXPECT_FLOAT_EQ(v[i].y, y[i] * c.L) << i;
            EXPECT_FLOAT_EQ(v[i].s, s[i]) << i;
            EXPECT_FLOAT_EQ(v[i].t, t[i]) << i;
            EXPECT_EQ(v[i].argb, 0xFFFFFFFFu) << i;
        }
        EXPECT_EQ(QXVCombineModeGet(), kCombineSimple);
    }
}

TEST_F(ScreenTest, SpriteTurnsColoursAndScalesAsFlaggedAndScreenSays) {
    OpenRecording(640, 480);
    qzSprite sprite = {100, 200, 0, 2.0f, 1.0f, 0x4000, nullptr, kParts}; // a quarter turn

    // Flag 1 turns each corner offset (dx, dy) into (-dy, dx).
    qzSpriteDraw(0, &sprite, -1.0f, kSpriteRotate);
    const Vertex2D* v = VerticesOf(Draws()[0]);
    // Depth -1 makes the stored factor -1, so negating a vertex coordinate gives its screen
    // position.
    EXPECT_NEAR(-v[0].x, 100.0f + 8.0f, 1e-3); // top-left offset (-32, -8)
    EXPECT_NEAR(-v[0].y, 200.0f - 32.0f, 1e-3);
    EXPECT_NEAR(-v[3].x, 100.0f - 8.0f, 1e-3); // bottom-right offset (32, 8)
    EXPECT_NEAR(-v[3].y, 200.0f + 32.0f, 1e-3);

    // Flag 2 colours by the constant material colour (alpha first).
    const float saved[4] = {ConstantColor[0], ConstantColor[1], ConstantColor[2], ConstantColor[3]};
    const float colour[4] = {0.5f, 1.0f, 0.0f, 0.25f};
    std::memcpy(ConstantColor, colour, sizeof colour);
    recording()->ClearCalls();
    qzSpriteDraw(1, &sprite, -1.0f, kSpriteColored);
    // Components scale by 255 and drop the fraction: 0.5 gives 127.5, so 0x7F, and 0.25 gives
    // 63.75, so 0x3F.
    EXPECT_EQ(VerticesOf(Draws()[0])[0].argb, 0x7FFF003Fu);
    std::memcpy(ConstantColor, saved, sizeof saved);

    // The screen's aspect factors scale the offsets.
    const qzScreen screen = qzCurrentScreen;
    qzCurrentScreen.aspectX = 0.5f;
    sprite.angle = 0;
    recording()->ClearCalls();
    qzSpriteDraw(0, &sprite, -1.0f, 0);
    // The anchor offset is 16 * 2 * 0.5 = 16 units, half of what it is without the factor. The
    // sprite's own position at 100 is not scaled.
    EXPECT_FLOAT_EQ(-VerticesOf(Draws()[0])[0].x, 100.0f - 16.0f);
    qzCurrentScreen = screen;
}

TEST_F(ScreenTest, SpriteBlendingFollowsItsFlags) {
    OpenRecording(640, 480);
    qzSprite sprite = {100, 200, 0, 1.0f, 1.0f, 0, nullptr, kParts};
    const std::uint32_t attr = qzCurrentMaterial->attr;
    // Just the blend bits of the shared material are replaced; the full attribute word is restored
    // at the end.
    qzCurrentMaterial->attr = (attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    for (int flags : {0x20, 0x40, 0x22}) {
        // Blending is turned off before each draw, so finding it on shows that this draw enabled
        // it and not the one before.
        QXVBlendFuncSet(0, 1, 0);
        qzSpriteDraw(0, &sprite, -1.0f, flags);
        EXPECT_EQ(RenderState(gpu::RenderStateType::AlphaBlendEnable), 1u) << flags;
        EXPECT_EQ(RenderState(gpu::RenderStateType::SrcBlend),
                  static_cast<std::uint32_t>(gpu::Blend::SrcAlpha));
    }
    // The loop leaves blending on, so this draw without flags has to switch it off, even though
    // the material still asks for alpha blending.
    qzSpriteDraw(0, &sprite, -1.0f, 0);
    EXPECT_EQ(RenderState(gpu::RenderStateType::AlphaBlendEnable), 0u);
    qzCurrentMaterial->attr = attr;
}

TEST_F(ScreenTest, SpritePlacedInThreeDimensionsFacesTheScreen) {
    OpenRecording(640, 480);
    // The matrix stack top takes part in placing the sprite, so it is set to a known value first.
    qzMtxIdentityTop();
    qzMtxTranslateOrTop(nullptr, 0, 0, -50);
    // 100 in front of the eye after the stack top: projection distance 500
    // makes everything 5 times larger around (320 + 5x, 240 - 5y).
    qzSprite sprite = {10, 20, -50, 1.0f, 1.0f, 0, nullptr, kParts};
    qzSpriteDrawEx(0, &sprite, 0);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const Vertex2D* v = VerticesOf(draws[0]);
    // The eye-space depth, -50 - 50 = -100, serves as the factor. The centre lands at 320 + 5 * 10
    // = 370 and 240 - 5 * 20 = 140, and the half size of 16 x 8 grows to 80 x 40 around it.
    EXPECT_FLOAT_EQ(v[0].z, -100.0f);
    EXPECT_FLOAT_EQ(v[0].x / v[0].z, 370.0f - 16.0f * 5.0f);
    EXPECT_FLOAT_EQ(v[0].y / v[0].z, 140.0f - 8.0f * 5.0f);
    EXPECT_FLOAT_EQ(v[3].x / v[3].z, 370.0f + 16.0f * 5.0f);
    EXPECT_FLOAT_EQ(v[3].y / v[3].z, 140.0f + 8.0f * 5.0f);

    // At or behind the eye nothing is drawn.
    recording()->ClearCalls();
    // With the stack's -50 this comes to +10, behind the eye; the next value, 50, comes to exactly
    // 0, the boundary case, where the projection would divide by zero.
    sprite.z = 60;
    qzSpriteDrawEx(0, &sprite, 0);
    sprite.z = 50;
    qzSpriteDrawEx(0, &sprite, 0);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(ScreenTest, SpriteWithoutPartsDrawsNothing) {
    OpenRecording(640, 480);
    qzSprite sprite = {0, 0, 0, 1.0f, 1.0f, 0, nullptr, nullptr};
    // A sprite without a part list and a null sprite are both accepted and draw nothing. The null
    // case is checked for the placed version too.
    qzSpriteDraw(0, &sprite, -1.0f, 0);
    qzSpriteDraw(0, nullptr, -1.0f, 0);
    qzSpriteDrawEx(0, nullptr, 0);
    EXPECT_TRUE(Draws().empty());
}

// --- The present ---

TEST_F(ScreenTest, PresentShowsTheFrameAndStartsTheNext) {
    OpenRecording(800, 600);
    // A primitive left open is forgotten with the rest of the frame's vertices.
    QXVPrimBegin(kPrimTriangleStrip, 4);
    // Moves the write position as if vertices had been stored, with no matching end of the
    // primitive, so the present meets a half-filled stream.
    QXVImmStream.write += 48;
    QXVFramePresent();
    EXPECT_EQ(QXVImmStream.write, 0);
    EXPECT_EQ(QXVImmStream.prim, 0u);
    EXPECT_EQ(QXVImmStream.count, 0);
    EXPECT_EQ(QXVImmStream.start, 0);

    const auto& calls = recording()->Calls();
    ASSERT_GE(calls.size(), 2u);
    // Order matters here: the present comes first and the clear follows as the last call, so the
    // clear prepares the next frame and does not wipe the one being shown.
    EXPECT_EQ(calls[calls.size() - 2].call, Call::Present);
    const gpu::RecordedCall& clear = calls.back();
    EXPECT_EQ(clear.call, Call::Clear);
    EXPECT_EQ(clear.args[0], gpu::kClearTarget | gpu::kClearZBuffer | gpu::kClearStencil);
    EXPECT_EQ(clear.args[1], 0xFF000000u);
    EXPECT_EQ(clear.value, 1.0f);
    EXPECT_EQ(clear.args[2], 0u);
    // The unfinished primitive must not be sent to the device on its way out.
    EXPECT_TRUE(Draws().empty());
}

TEST_F(ScreenTest, OneShotClearRequestClearsBeforeThePresentOnce) {
    OpenRecording(640, 480);
    QXVClearRequest = 1;
    QXVFramePresent();
    EXPECT_EQ(QXVClearRequest, 0);
    const auto clears = Calls(Call::Clear);
    // One clear is the requested one ahead of the present, without stencil, and the other is the
    // usual clear after it. The request resets itself, so the second present has just the usual
    // one.
    ASSERT_EQ(clears.size(), 2u);
    EXPECT_EQ(clears[0].args[0], gpu::kClearTarget | gpu::kClearZBuffer);
    EXPECT_EQ(clears[0].args[1], 0xFF000000u);
    recording()->ClearCalls();
    QXVFramePresent();
    EXPECT_EQ(Calls(Call::Clear).size(), 1u);
}

// The loading screen's glue with the real 2D drawing and a picture of ours.
QXVTexBinding* g_overlayPicture = nullptr;
// The drawing entries are the real functions, so the overlay reaches the recording device. The
// picture entry ignores its argument and reads a global, because a lambda that captures nothing is
// what converts to a plain function pointer.
const QXVLoadingGlue kOverlayGlue = {
    QXVViewportGet,
    QXVViewportSet,
    QXVImmStreamReset,
    QXVScreenCapture,
    QXVScreenCaptureDraw,
    QXVDrawSprite2D,
    [](int) { return g_overlayPicture; },
    nullptr,
    nullptr,
    nullptr,
};

// Installs the table for one scope and restores the loading globals in the destructor, so they are
// reset even when the test returns early.
struct OverlayGuard {
    OverlayGuard() { QXVLoadingGlueSet(&kOverlayGlue); }
    ~OverlayGuard() {
        QXVLoadingGlueSet(nullptr);
        LoadingMode = 1;
        LoadingOverlayActive = 0;
        LoadingPresentCount = 0;
        LoadingIconVisible = 1;
    }
};

TEST_F(ScreenTest, LoadingOverlayStaysForFivePresentedFrames) {
    OpenRecording(1280, 720);
    g_overlayPicture = Picture();
    OverlayGuard guard;
    LoadingIconVisible = 1;
    LoadingTipsVisible = 0;

    for (int mode : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "LoadingMode " << mode);
        LoadingMode = mode;
        LoadingOverlayActive = 1;
        LoadingPresentCount = 0;
        for (int frame = 1; frame <= 6; ++frame) {
            SCOPED_TRACE(frame);
            recording()->ClearCalls();
            QXVFramePresent();
            // Mode 1 shows the overlay for frames 1 to 5 and drops it at frame 6; mode 0 goes on
            // showing it.
            const bool overlay = mode == 0 || frame <= 5;
            // The icon and the caption; in Now Loading mode on a black screen first.
            EXPECT_EQ(Draws().size(), overlay ? 2u : 0u);
            const auto& calls = recording()->Calls();
            // Looks at the very first call, because the present's own clear has the same arguments
            // but comes last. The check for an empty log comes first so that calls[0] exists.
            const bool blackFirst =
                !calls.empty() && calls[0].call == Call::Clear &&
                calls[0].args[0] == (gpu::kClearTarget | gpu::kClearZBuffer | gpu::kClearStencil) &&
                calls[0].args[1] == 0xFF000000u;
            EXPECT_EQ(blackFirst, overlay && mode == 1);
            // The counter runs 1, 2, 3, 4 and returns to 0 on the fifth present. On frame 6 it is
            // 1 again in mode 0, but stays 0 in mode 1, where the overlay has ended.
            EXPECT_EQ(LoadingPresentCount, frame % 5 == 0 ? 0 : (overlay ? frame % 5 : 0));
            // In mode 1 the flag already falls during the fifth present, although that frame still
            // draws the overlay.
            EXPECT_EQ(LoadingOverlayActive, mode == 0 || frame < 5 ? 1 : 0);
        }
    }
    // The global points at the fixture's own binding, which ends with this test, so it must not be
    // left set.
    g_overlayPicture = nullptr;
}

TEST_F(ScreenTest, ALostDeviceIsReportedByThePresent) {
    OpenRecording(640, 480);
    DeviceLost = 0;
    QXVFramePresent();
    EXPECT_EQ(DeviceLost, 0);

    recording()->ForceDeviceLost(true);
    // A non-zero write position shows that the stream is reset even when the present fails.
    QXVImmStream.write = 240;
    QXVFramePresent();
    EXPECT_EQ(DeviceLost, 1);
    EXPECT_EQ(QXVImmStream.write, 0);
    // Clearing it is the shell's business, once the device is back.
    recording()->ForceDeviceLost(false);
    // A present that works again must not take the flag back; it stays at 1 until someone clears
    // it, here the test itself, since the flag is global.
    QXVFramePresent();
    EXPECT_EQ(DeviceLost, 1);
    DeviceLost = 0;
}

// --- Render to texture ---

TEST_F(ScreenTest, RenderTargetBracketRedirectsDrawingAndClearsTheTexture) {
    OpenRecording(640, 480);
    // Kept for comparison: the bracket must leave this surface while it is open and return to the
    // same one afterwards.
    gpu::Surface* back = recording()->BoundRenderTarget(0);
    // A null target is ignored entirely: the flag stays 0 and the device gets no call.
    QXVRenderTargetBegin(nullptr);
    EXPECT_EQ(QXVRenderToTexture, 0);
    EXPECT_TRUE(recording()->Calls().empty());

    Magic::RenderCore::Texture target;
    ASSERT_TRUE(target.CreateRenderTarget(64, 64, Magic::RenderCore::PixelFormat::A8R8G8B8,
                                          Magic::RenderCore::ResourcePool::Default, false));
    QXVRenderTargetBegin(&target);
    EXPECT_EQ(QXVRenderToTexture, 1);
    EXPECT_NE(recording()->BoundRenderTarget(0), back);
    const auto clears = Calls(Call::Clear);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].args[0], gpu::kClearTarget | gpu::kClearZBuffer);
    // The texture is cleared to zero in all four channels, so it starts transparent, unlike the
    // frame's opaque black.
    EXPECT_EQ(clears[0].args[1], 0u);
    EXPECT_EQ(clears[0].value, 1.0f);

    QXVRenderTargetEnd();
    EXPECT_EQ(QXVRenderToTexture, 0);
    EXPECT_EQ(recording()->BoundRenderTarget(0), back);
    // Released after the bracket has ended, when the back buffer is bound again.
    target.Release();
}

TEST_F(ScreenTest, A2DQuadInsideARenderTargetLeavesTheTargetsViewport) {
    // Binding a target gives it a viewport of its own size behind the
    // glue's back; that one is put back after the quad.
    OpenRecording(640, 480);
    // Gives the glue a remembered viewport of 320 x 240 that differs from the target's 512 x 512.
    // If the quad restored the remembered one, the last check would see the wrong size.
    QXVViewportSet(0, 0, 320, 240, 0, 1);
    Magic::RenderCore::Texture target;
    ASSERT_TRUE(target.CreateRenderTarget(512, 512, Magic::RenderCore::PixelFormat::A8R8G8B8,
                                          Magic::RenderCore::ResourcePool::Default, false));
    QXVRenderTargetBegin(&target);
    // An ASSERT, because the test proves nothing unless binding the target has really changed the
    // device's viewport.
    ASSERT_EQ(DeviceViewport(), (Rect4{0, 0, 512, 512}));
    QXVDrawSprite2D(Picture(), 0, 0, 10, 10, 0, 0, 0, 1, 1, 0xFFFFFFFFu);
    EXPECT_EQ(DeviceViewport(), (Rect4{0, 0, 512, 512}));
    QXVRenderTargetEnd();
    target.Release();
}

// --- World to screen ---

TEST_F(ScreenTest, WorldPointsProjectThroughViewProjectionAndViewport) {
    qzMatrix view = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    // Perspective with w = -z and depth (z * 0.5 + 1) / w.
    const QXVProjectionRecord projection = {1.0f, 0.0f, 1.0f, 0.0f, 0.5f, -1.0f, 1.0f};
    const float screen[6] = {0, 0, 640, 480, 0, 1};
    float x, y, z;
    QXVWorldToScreen(&view, &projection, screen, 0, 0, -10, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, 320.0f);
    EXPECT_FLOAT_EQ(y, 240.0f);
    // For z = -10, w is 10 and the depth is (-5 + 1) / 10 = -0.4. The viewport's depth range of 0
    // to 1 leaves it as it is.
    EXPECT_FLOAT_EQ(z, (-10 * 0.5f + 1) / 10);
    QXVWorldToScreen(&view, &projection, screen, 2, 1, -2, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, 640.0f); // x / w = 1: the right edge
    EXPECT_FLOAT_EQ(y, 120.0f); // y / w = 0.5: up is smaller screen y

    // The view matrix moves the point first; the viewport places and sizes it.
    view.m[3] = -2;
    const float box[6] = {100, 50, 200, 100, 0.5f, 1.0f};
    QXVWorldToScreen(&view, &projection, box, 2, 1, -2, &x, &y, &z);
    // In the 200 x 100 box at (100, 50), x / w = 0 gives the centre, 100 + 100 = 200, and y / w =
    // 0.5 gives 100 - 0.5 * 50 = 75.
    EXPECT_FLOAT_EQ(x, 200.0f);
    EXPECT_FLOAT_EQ(y, 75.0f);
    // The projected depth is (-1 + 1) / 2 = 0, and it is measured against the depth range: (0 -
    // 0.5) / (1.0 - 0.5) = -1. Depths outside the range are not clamped.
    EXPECT_FLOAT_EQ(z, 0.0f / 0.5f - 1.0f);
}

} // namespace
