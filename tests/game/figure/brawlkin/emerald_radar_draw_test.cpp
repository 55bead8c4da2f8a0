// The emerald hunt's pictures on the recording device: the radar and the
// found-piece icon are blended by their alpha whatever blend the draws before
// them left, and the found icon's widening ring lies over the icon.
#include "src/figure/brawlkin/emerald_hunt.h"

#include "graphics/draw/qz_render_state.h"
#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/hud/score.h"
#include "tests/game/draw_fixture.h"

#include <cstring>

namespace {

class EmeraldRadarDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        std::memset(&hunt_, 0, sizeof hunt_);
        for (EmeraldCandidate& slot : hunt_.pieces) slot.kind = kEmeraldSlotFree;
        EmeraldHunt = &hunt_;
        savedHud_ = HudVisible;
        HudVisible = 1;
        StageOver = 0;
        StageEnded = 0;
        EventHoldMask = 0;
        MiniEventStarted = 0;
        TwoPlayerMode = 0;
        SplitScreen = 0;
        StageNumber = 5;
        // What an earlier draw may have left: plain alpha codes of preset 0.
        material_.attr = 0xB0000000u;
    }
    void TearDown() override {
        EmeraldHunt = nullptr;
        HudVisible = savedHud_;
        DrawTest::TearDown();
    }
    static float Priority(const platform::gpu::RecordedCall& draw) { return Vertices<float>(draw)[2]; }

    EmeraldHuntWork hunt_{};
    decltype(HudVisible) savedHud_{};
};

TEST_F(EmeraldRadarDrawTest, TheRadarDrawsBlendedByAlpha) {
    hunt_.pieces[0] = {1, 3, {5000.0f, 0.0f, 0.0f}};
    hunt_.pieces[1] = {4, 2, {6000.0f, 0.0f, 0.0f}};
    EmeraldRadarDisplay(nullptr);
    EXPECT_EQ(Draws().size(), 2u); // the piece sought and the one after it
    EXPECT_EQ(material_.attr & kMaterialBlendMask, 0x94000000u);
}

TEST_F(EmeraldRadarDrawTest, TheFoundIconsRingLiesOverTheIcon) {
    hunt_.pieces[1] = {kEmeraldSlotTaken, 0, {0.0f, 0.0f, 0.0f}};
    EmeraldGottenIconCreate(1, 0);
    Task* icon = TaskLevelHeads[1];
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->displayOverFade, EmeraldGottenIconDisplay);
    // Grown back to its size, half faded: the icon and its ring.
    icon->entity->scale = {1.0f, 1.0f, 0.5f};
    EmeraldGottenIconDisplay(icon);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(Priority(draws[0]), -2.0f);
    EXPECT_NEAR(Priority(draws[1]), -1.99f, 1e-4f);
    EXPECT_EQ(material_.attr & kMaterialBlendMask, 0x94000000u);
}

// Hand-worked: the two-player icons move out by (aspect - 1) x 160 and take
// 30 more only while the window's own ratio is at most 1.6.
TEST_F(EmeraldRadarDrawTest, TwoPlayerIconsSitByTheWindowsShape) {
    const float savedW = ScreenWidth, savedH = ScreenHeight;
    struct Case {
        float w, h;
        int position, player;
        float x;
    } cases[] = {
        {640, 480, 0, 0, 142.0f},                       // 4:3, aspect 1
        {640, 480, 1, 1, 494.0f},                       // 432 + 32 + 30
        {1280, 800, 0, 0, 112.0f - 32.0f + 30.0f},      // 16:10 exactly: aspect 1.2, still + 30
        {1920, 1080, 0, 0, 112.0f - 160.0f / 3.0f},     // 16:9: aspect 4/3, no + 30
        {1920, 1080, 2, 1, 432.0f + 64.0f + 160.0f / 3.0f},
    };
    TwoPlayerMode = 1;
    for (const Case& c : cases) {
        ScreenWidth = c.w;
        ScreenHeight = c.h;
        EXPECT_NEAR(EmeraldRadarIconX(c.position, c.player), c.x, 1e-3f) << c.w << "x" << c.h;
    }
    TwoPlayerMode = 0;
    EXPECT_FLOAT_EQ(EmeraldRadarIconX(2, 1), 344.0f); // one player: 264 + 40 x 2
    ScreenWidth = savedW;
    ScreenHeight = savedH;
}

} // namespace
