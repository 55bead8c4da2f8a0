// Text panels drawn: the box spans the screen's width (widened past 4:3), a
// panel without box colour draws no box, the shadow moves by its offset at
// each axis's scale, and in two-player play the shadow and text move right by
// the window's shape.
#include "graphics/texture/qz_texlist.h"
#include "port/app_shell.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/text/ef_message.h"
#include "tests/game/draw_fixture.h"

#include <cstring>
#include <vector>

namespace {

class PanelDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedW_ = ScreenWidth;
        savedH_ = ScreenHeight;
        TwoPlayerMode = 0;
        savedSplit_ = SplitScreen;
        savedView_ = CameraViewIndex;
    }
    void TearDown() override {
        ScreenWidth = savedW_;
        ScreenHeight = savedH_;
        TwoPlayerMode = 0;
        SplitScreen = savedSplit_;
        CameraViewIndex = savedView_;
        DrawTest::TearDown();
    }
    // A record at (70, 352), 64 x 32 texture, with a stand-in texture list.
    EfMsgText Panel(std::uint32_t box, bool texture) {
        EfMsgText r{};
        EfMsgTextInit(&r, 70, 352, 40, 28, 102, nullptr, 0, -1, -1, 0);
        r.boxColour = box;
        if (texture) {
            auto* list = Low<qzTexList>();
            list->textures = Low<qzTexName>();
            list->count = 1;
            r.texture = list;
        }
        return r;
    }
    // x (axis 0) or y (axis 1) of each corner of draw `i`, its vertices
    // divided back by depth.
    std::vector<float> Corners(std::size_t i, std::size_t stride, int axis) const {
        const auto draws = Draws();
        std::vector<float> out;
        if (i >= draws.size()) return out;
        const auto* bytes = static_cast<const unsigned char*>(draws[i].object);
        for (int v = 0; v < 4; ++v) {
            float p[3];
            std::memcpy(p, bytes + v * stride, sizeof p);
            out.push_back(p[axis] / p[2]);
        }
        return out;
    }
    std::vector<float> Xs(std::size_t i, std::size_t stride) const { return Corners(i, stride, 0); }
    std::vector<float> Ys(std::size_t i, std::size_t stride) const { return Corners(i, stride, 1); }
    float savedW_ = 0, savedH_ = 0;
    std::uint8_t savedSplit_ = 0;
    int savedView_ = 0;
};

} // namespace

TEST_F(PanelDrawTest, TheBoxSpansTheScreensWidth) {
    ScreenWidth = 640;
    ScreenHeight = 480;
    EfMsgText r = Panel(0x60003090u, false);
    EfMsgTextBoxDraw(&r);
    ASSERT_EQ(Draws().size(), 1u) << "the box alone: no texture, no shadow or text";
    const auto xs = Xs(0, 16);
    EXPECT_FLOAT_EQ(xs[0], 0.0f);
    EXPECT_FLOAT_EQ(xs[2], 640.0f);

    rec()->ClearCalls();
    ScreenWidth = 1280;
    ScreenHeight = 720; // f = 4/3: the left edge moves out by a third of 320
    EfMsgTextBoxDraw(&r);
    ASSERT_EQ(Draws().size(), 1u);
    const auto wide = Xs(0, 16);
    EXPECT_NEAR(wide[0], -320.0f / 3.0f, 1e-3);
    EXPECT_FLOAT_EQ(wide[2], 1280.0f);

    rec()->ClearCalls();
    EfMsgText none = Panel(0x00FFFFFFu, false);
    EfMsgTextBoxDraw(&none);
    EXPECT_TRUE(Draws().empty()) << "alpha 0: no box";
    none.hidden = 1;
    none.boxColour = 0x60003090u;
    EfMsgTextBoxDraw(&none);
    EXPECT_TRUE(Draws().empty()) << "hidden";
}

TEST_F(PanelDrawTest, InTwoPlayerPlayShadowAndTextMoveByTheWindowsShape) {
    struct Case {
        float w, h;
        int twoPlayer;
        float shift;
    } cases[] = {{1280, 720, 1, 54}, {800, 600, 1, 12}, {1280, 720, 0, 0}, {1024, 640, 1, 12}, {1030, 640, 1, 54}};
    for (const Case& c : cases) {
        ScreenWidth = c.w;
        ScreenHeight = c.h;
        TwoPlayerMode = static_cast<std::uint8_t>(c.twoPlayer);
        rec()->ClearCalls();
        EfMsgText r = Panel(0, true);
        EfMsgTextBoxDraw(&r);
        ASSERT_EQ(Draws().size(), 2u) << "shadow, then text; no box";
        const auto shadow = Xs(0, 24);
        const auto text = Xs(1, 24);
        EXPECT_NEAR(shadow[0], 70 + 2.5f + c.shift, 1e-3) << c.w << " x " << c.h;
        EXPECT_NEAR(shadow[2], 70 + 64 + 2.5f + c.shift, 1e-3) << c.w << " x " << c.h;
        EXPECT_NEAR(text[0], 70 + c.shift, 1e-3) << c.w << " x " << c.h;
        EXPECT_NEAR(text[2], 70 + 64 + c.shift, 1e-3) << c.w << " x " << c.h;
    }
}

TEST_F(PanelDrawTest, TheShadowMovesByItsOffsetAtEachAxissScale) {
    // Unequal scales and an offset other than the default, so that an offset
    // left unscaled, or scaled by the other axis, shows: x 2, y 0.5, offset 4.
    ScreenWidth = 640;
    ScreenHeight = 480;
    EfMsgText r = Panel(0, true);
    r.scaleX = 2.0f;
    r.scaleY = 0.5f;
    r.shadowOffset = 4.0f;
    EfMsgTextBoxDraw(&r);
    ASSERT_EQ(Draws().size(), 2u) << "shadow, then text";
    const auto shadowX = Xs(0, 24), shadowY = Ys(0, 24);
    const auto textX = Xs(1, 24), textY = Ys(1, 24);
    // The 64 x 32 texture spans 128 x 16; the shadow sits 8 right and 2 down.
    EXPECT_NEAR(shadowX[0], 70 + 8, 1e-3);
    EXPECT_NEAR(shadowX[2], 70 + 128 + 8, 1e-3);
    EXPECT_NEAR(shadowY[0], 352 + 2, 1e-3);
    EXPECT_NEAR(shadowY[1], 352 + 16 + 2, 1e-3);
    EXPECT_NEAR(textX[0], 70, 1e-3);
    EXPECT_NEAR(textX[2], 70 + 128, 1e-3);
    EXPECT_NEAR(textY[0], 352, 1e-3);
    EXPECT_NEAR(textY[1], 352 + 16, 1e-3);
}

// A quad cut from the panel's texture: the texture runs as far as the quad
// reaches at the panel's scale, and never past its own edge.
TEST_F(PanelDrawTest, ACutQuadShowsThePanelFromItsLeftAtItsScale) {
    ScreenWidth = 640;
    ScreenHeight = 480;
    struct Case {
        float scale, w, h;
        float right, s, t; // right edge (from x 100), texture reach
    } cases[] = {
        {1.0f, 32, 32, 132, 0.5f, 1.0f},   {1.0f, 64, 16, 164, 1.0f, 0.5f}, {1.0f, 100, 32, 164, 1.0f, 1.0f},
        {0.5f, 16, 16, 116, 0.5f, 1.0f},   {0.5f, 33, 16, 132, 1.0f, 1.0f}, {0.7f, 8, 22.4f, 108, 8 / 44.8f, 1.0f},
    };
    for (const Case& c : cases) {
        rec()->ClearCalls();
        EfMsgText r = Panel(0, true); // 64 x 32 texture
        r.scaleX = r.scaleY = c.scale;
        EfMsgTextQuadDraw(&r, 100, 50, c.w, c.h, 0.9f, 0xFF000000u);
        ASSERT_EQ(Draws().size(), 1u) << c.scale << " / " << c.w;
        const auto xs = Xs(0, 24);
        EXPECT_NEAR(xs[0], 100, 1e-3);
        EXPECT_NEAR(xs[2], c.right, 1e-3) << c.scale << " / " << c.w;
        const auto* bytes = static_cast<const unsigned char*>(Draws()[0].object);
        float st[2];
        std::memcpy(st, bytes + 3 * 24 + 16, sizeof st); // the last corner: (right, bottom)
        EXPECT_NEAR(st[0], c.s, 1e-4) << c.scale << " / " << c.w;
        EXPECT_NEAR(st[1], c.t, 1e-4) << c.scale << " / " << c.h;
    }
    rec()->ClearCalls();
    EfMsgText r = Panel(0, true);
    EfMsgTextQuadDraw(&r, 100, 50, 0, 16, 0.9f, 0xFF000000u);
    EfMsgText bare = Panel(0, false);
    EfMsgTextQuadDraw(&bare, 100, 50, 16, 16, 0.9f, 0xFF000000u);
    EXPECT_TRUE(Draws().empty()) << "nothing revealed yet, or no texture";
}

// In split-screen play the panel drawn at a depth moves its shadow and text
// to its viewport's half as the flat panel does; only its box stays put.
TEST_F(PanelDrawTest, AtADepthShadowAndTextFollowTheSplitScreenButTheBoxDoesNot) {
    ScreenWidth = 640;
    ScreenHeight = 480;
    SplitScreen = 1;
    struct Case {
        int view;
        float textLeft; // x 70 doubled, less 640 in the second viewport
    } cases[] = {{0, 140}, {1, 140 - 640}};
    for (const Case& c : cases) {
        CameraViewIndex = c.view;
        for (bool depth : {false, true}) {
            rec()->ClearCalls();
            EfMsgText r = Panel(0x60003090u, true);
            if (depth)
                EfMsgTextDrawDepth(&r, -2.0f);
            else
                EfMsgTextBoxDraw(&r);
            ASSERT_EQ(Draws().size(), 3u) << "box, shadow, text";
            const auto box = Xs(0, 16);
            const auto shadow = Xs(1, 24);
            const auto text = Xs(2, 24);
            const float boxLeft = depth ? 0.0f : (c.view == 1 ? -640.0f : 0.0f);
            EXPECT_NEAR(box[0], boxLeft, 1e-3) << "view " << c.view << (depth ? " at a depth" : "");
            EXPECT_NEAR(shadow[0], c.textLeft + 5, 1e-3) << "view " << c.view << (depth ? " at a depth" : "");
            EXPECT_NEAR(text[0], c.textLeft, 1e-3) << "view " << c.view << (depth ? " at a depth" : "");
            EXPECT_NEAR(text[2], c.textLeft + 128, 1e-3) << "view " << c.view << (depth ? " at a depth" : "");
        }
    }
}
