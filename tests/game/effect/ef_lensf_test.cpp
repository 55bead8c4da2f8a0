// The lens flare against the recording device: which pieces a sun draws as
// the camera turns from it, where they land along the line through the
// screen centre and how large and bright they are, the state it leaves, and
// the registry that lets only the nearest of several suns flare; and the
// flare's pictures in the demo set.
#include "tests/game/draw_fixture.h"

#include "graphics/math/qz_geometry.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "src/effect/ef_lensf.h"
#include "src/stage/stage_setup.h"

#include <cmath>
#include <vector>

namespace {

struct Vertex2D {
    float x, y, z;
    std::uint32_t argb;
    float s, t;
};

// A drawn sprite: its centre and width on the virtual screen and its alpha byte.
struct Piece {
    float x, y, width;
    std::uint32_t alpha;
};

class LensFlareTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        view_ = {};
        CameraViews[0] = &view_;
        CameraViewIndex = 0;
        SplitScreen = 0;
        qzProjectionSetFov(0x2AAA, 640.0f / 480.0f, 1.0f, 10000.0f); // 60 degrees
        QXVViewportSet(0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f);
        qzMtxIdentityTop();
        for (Task*& slot : LensFlareRegistry) slot = nullptr;
    }
    void TearDown() override {
        RestoreView();
        CameraViews[0] = nullptr;
        SplitScreen = 0;
        CameraViewIndex = 0;
        DrawTest::TearDown();
    }

    // A sun 1000 away, `degrees` to the right of where the camera looks.
    static qzVector SunAt(float degrees) {
        const float r = degrees * 3.14159265f / 180.0f;
        return {1000.0f * std::sin(r), 0.0f, -1000.0f * std::cos(r)};
    }

    std::vector<Piece> Pieces() const {
        std::vector<Piece> out;
        for (const auto& d : Draws()) {
            const Vertex2D* v = Vertices<Vertex2D>(d);
            // Strip order: top left, bottom left, top right, bottom right, each times the depth.
            const float left = v[0].x / v[0].z, right = v[3].x / v[3].z;
            const float top = v[0].y / v[0].z, bottom = v[3].y / v[3].z;
            out.push_back({(left + right) / 2, (top + bottom) / 2, right - left, v[0].argb >> 24});
        }
        return out;
    }

    drawtest::SavedView savedView_;
    void RestoreView() { savedView_.Restore(); }
    CameraView view_{};
};

std::uint32_t AlphaByte(float a) {
    const float v = a * 255.0f;
    return v <= 0.0f ? 0u : v >= 255.0f ? 255u : static_cast<std::uint32_t>(v);
}

TEST_F(LensFlareTest, PiecesFollowHowDirectlyTheCameraLooksAtTheSun) {
    struct Case {
        const char* name;
        float degrees; // t = cos(degrees)
        int pieces;    // glare + light + 10 chain links, or nothing
        bool glare;
    };
    const Case cases[] = {
        {"straight ahead", 0.0f, 12, true},
        {"t 0.991", 7.6928f, 12, true},     // just inside the glare
        {"t 0.989", 8.5061f, 11, false},    // just outside it
        {"t 0.61", 52.4105f, 11, false},
        {"t 0.59", 53.843f, 11, false},
        {"t 0.01, far off the screen", 89.427f, 11, false},
        {"at right angles", 90.0f, 0, false},
        {"behind", 180.0f, 0, false},
    };
    const float scaleX = qzCurrentScreen.aspectX;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec()->ClearCalls();
        const qzVector sun = SunAt(c.degrees);
        LensFlareDraw(&sun);
        const std::vector<Piece> p = Pieces();
        ASSERT_EQ(static_cast<int>(p.size()), c.pieces);
        if (c.pieces == 0) continue;
        const float t = std::cos(c.degrees * 3.14159265f / 180.0f);
        int i = 0;
        if (c.glare) {
            const float e = (t - 0.98f) * 50.0f * (t - 0.98f) * 50.0f;
            EXPECT_NEAR(p[0].width, 32.0f * e * 20.0f * scaleX, 0.05f);
            EXPECT_EQ(p[0].alpha, AlphaByte(e * 0.9f));
            ++i;
        }
        EXPECT_NEAR(p[i].width, 32.0f * scaleX, 1e-3f) << "the light at its own size";
        EXPECT_EQ(p[i].alpha, 255u);
        const float x = p[i].x, y = p[i].y;
        float k = t > 0.6f ? (t - 0.6f) * 3.0f : 0.0f;
        k = k * k * k * k;
        for (int n = 0; n < kLensFlareChain; ++n) {
            SCOPED_TRACE(n);
            const LensFlareEntry& e = LensFlareChain[n];
            const Piece& q = p[i + 1 + n];
            EXPECT_NEAR(q.x, x + e.position * (320.0f - x), 0.01f);
            EXPECT_NEAR(q.y, y + e.position * (240.0f - y), 0.01f);
            const float s = std::max(0.0f, (1.0f - e.attenuation * (1.0f - k)) * e.size);
            EXPECT_NEAR(q.width, 32.0f * s * scaleX, 0.01f);
            EXPECT_EQ(q.alpha, AlphaByte(e.alpha * k));
        }
    }
}

TEST_F(LensFlareTest, ChainSizesAndAlphasAwayFromTheSunAreTheHandWorkedOnes) {
    // t = 0.5: k = 0, so every link is dark, links without attenuation keep
    // their size and the last link (attenuation 2) shrinks to nothing.
    const qzVector sun = SunAt(60.0f);
    LensFlareDraw(&sun);
    const std::vector<Piece> p = Pieces();
    ASSERT_EQ(p.size(), 11u);
    const float S = qzCurrentScreen.aspectX;
    const float sizes[kLensFlareChain] = {0.8f, 0.3f, 0.32f, 0.48f, 1.56f, 0.0f, 1.7f, 0.0f, 1.5f, 0.0f};
    for (int n = 0; n < kLensFlareChain; ++n) {
        EXPECT_NEAR(p[1 + n].width, 32.0f * sizes[n] * S, 1e-3f) << n;
        EXPECT_EQ(p[1 + n].alpha, 0u) << n;
    }
    // Straight ahead every piece sits on the centre of the screen.
    rec()->ClearCalls();
    const qzVector ahead = SunAt(0.0f);
    LensFlareDraw(&ahead);
    for (const Piece& q : Pieces()) {
        EXPECT_NEAR(q.x, 320.0f, 0.01f);
        EXPECT_NEAR(q.y, 240.0f, 0.01f);
    }
}

TEST_F(LensFlareTest, DrawingLeavesFogBlendAndColourAsOrdinaryDrawingWantsThem) {
    FogOnFlag = 1;
    material_.attr = kMaterialBlendAlpha | 0x123;
    ConstantColor[0] = ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 0.5f;
    const qzVector behind = SunAt(180.0f);
    rec()->ClearCalls();
    LensFlareDraw(&behind);
    EXPECT_TRUE(rec()->Calls().empty()) << "a sun behind the camera touches nothing";
    EXPECT_EQ(material_.attr, kMaterialBlendAlpha | 0x123);
    EXPECT_EQ(FogOnFlag, 1);
    EXPECT_EQ(ConstantColor[0], 0.5f);

    material_.attr = 0x123;
    const qzVector ahead = SunAt(0.0f);
    LensFlareDraw(&ahead);
    EXPECT_EQ(material_.attr, kMaterialBlendAlpha | 0x123);
    EXPECT_EQ(FogOnFlag, 1);
    for (float c : ConstantColor) EXPECT_EQ(c, 0.0f);
}

TEST_F(LensFlareTest, ASplitScreenWidensEveryPieceIntoItsHalf) {
    const qzVector sun = SunAt(20.0f);
    LensFlareDraw(&sun);
    const std::vector<Piece> whole = Pieces();
    SplitScreen = 1;
    for (int camera : {0, 1}) {
        SCOPED_TRACE(camera);
        CameraViews[camera] = &view_;
        CameraViewIndex = camera;
        rec()->ClearCalls();
        LensFlareDraw(&sun);
        const std::vector<Piece> half = Pieces();
        ASSERT_EQ(half.size(), whole.size());
        for (std::size_t i = 0; i < half.size(); ++i) {
            EXPECT_NEAR(half[i].x, 2.0f * whole[i].x + (camera == 1 ? 640.0f : 0.0f), 0.02f);
            EXPECT_NEAR(half[i].y, whole[i].y, 0.01f);
            EXPECT_NEAR(half[i].width, 2.0f * whole[i].width, 0.02f);
        }
    }
    CameraViews[1] = nullptr;
}

class LensFlareObjectTest : public LensFlareTest {
  protected:
    Task* Sun(qzVector position, bool registered) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, EFLENSF0, "EFLENSF0");
        EXPECT_NE(t, nullptr);
        t->entity->pos = position;
        t->entity->rot.x = registered ? 0x101 : 0x100;
        t->exec(t);
        return t;
    }
    int DrawnBy(Task* t) {
        rec()->ClearCalls();
        // The flare is drawn in the pass over the screen fade, not under it.
        EXPECT_EQ(t->displayAfterSorted, nullptr);
        EXPECT_NE(t->displayOverFade, nullptr);
        if (!t->displayOverFade) return -1;
        t->displayOverFade(t);
        return static_cast<int>(Draws().size());
    }
};

TEST_F(LensFlareObjectTest, OfRegisteredSunsOnlyTheNearestFlares) {
    Task* far = Sun({0, 0, -2000}, true);
    Task* near = Sun({0, 0, -1000}, true);
    Task* loose = Sun({0, 0, -3000}, false);
    EXPECT_EQ(far->exec, NullTaskFunc);
    EXPECT_EQ(DrawnBy(near), 12);
    EXPECT_EQ(DrawnBy(far), 0);
    EXPECT_EQ(DrawnBy(loose), 12) << "an unregistered sun always flares";

    // As far as the nearest: not strictly nearer, so both flare.
    near->entity->pos = {0, 0, -2000};
    EXPECT_EQ(DrawnBy(far), 12);

    // The nearer sun deleted leaves its slot free: the far one flares alone.
    near->entity->pos = {0, 0, -1000};
    TaskDelete(near);
    DeferredReleaseTick(1);
    EXPECT_EQ(DrawnBy(far), 12);
}

TEST_F(LensFlareObjectTest, SixSunsRegisterAndASeventhStaysOut) {
    std::vector<Task*> suns;
    for (int i = 0; i < kLensFlareRegistry; ++i) suns.push_back(Sun({0, 0, -1000.0f - 100.0f * i}, true));
    Task* seventh = Sun({0, 0, -500}, true);
    for (int i = 0; i < kLensFlareRegistry; ++i) EXPECT_EQ(LensFlareRegistry[i], suns[i]) << i;
    // The seventh is nearest, but left out of the registry it hides no one.
    EXPECT_EQ(DrawnBy(seventh), 12);
    EXPECT_EQ(DrawnBy(suns[0]), 12);
    EXPECT_EQ(DrawnBy(suns[1]), 0);

    // Deleting every sun empties the registry; nothing points at freed tasks.
    TaskDeleteAll();
    DeferredReleaseTick(1);
    for (Task* slot : LensFlareRegistry) EXPECT_EQ(slot, nullptr);
    Task* again = Sun({0, 0, -500}, true);
    EXPECT_EQ(LensFlareRegistry[0], again);
}

} // namespace
