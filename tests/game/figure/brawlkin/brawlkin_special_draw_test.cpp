// The power flash's tint on the recording device: drawn only in the blinded
// player's own view, in a one-player rival battle as in split screen.
#include "src/figure/brawlkin/brawlkin.h"

#include "graphics/draw/qz_render_state.h"
#include "port/app_shell.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "tests/game/draw_fixture.h"

namespace {

class PowerFlashDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        task_.work4 = &flash_;
        flash_ = {0, 1, 4, 100, 600};
        SplitScreen = 0;
    }
    void TearDown() override {
        TwoPlayerMode = 0;
        CameraViewIndex = 0;
        DrawTest::TearDown();
    }
    Task task_{};
    BrawlkinSpecialWork flash_{};
};

TEST_F(PowerFlashDrawTest, OnlyTheBlindedPlayersViewIsTinted) {
    struct Case {
        int twoPlayers, view, target;
        bool drawn;
    } cases[] = {
        {0, 0, 1, false}, // the rival blinded in a one-player battle: the player's view stays clear
        {0, 0, 0, true},  // the player blinded by the rival
        {1, 0, 1, false},
        {1, 1, 1, true},
    };
    for (const Case& c : cases) {
        TwoPlayerMode = static_cast<std::uint8_t>(c.twoPlayers);
        CameraViewIndex = c.view;
        flash_.other = static_cast<std::uint8_t>(c.target);
        rec()->ClearCalls();
        BrawlkinPowerFlashOverlay(&task_);
        EXPECT_EQ(!Draws().empty(), c.drawn) << c.twoPlayers << " " << c.view << " " << c.target;
    }
}

// In its own view: first the untextured veil in the user's tint at depth
// 0.4999 from x 321 (player 2's half of a 640 x 480 window), then the seconds
// left as the specials' countdown number, which leaves alpha blending set.
TEST_F(PowerFlashDrawTest, TheVeilIsTheUsersTintThenTheCountdown) {
    const float savedW = ScreenWidth, savedH = ScreenHeight;
    ScreenWidth = 640.0f;
    ScreenHeight = 480.0f;
    TwoPlayerMode = 1;
    CameraViewIndex = 1;
    material_.attr = 0xB0000000u;
    struct Case {
        std::uint8_t kind;
        std::uint32_t tint;
    } cases[] = {{4, 0xFF987060u}, {5, 0xFF90506Cu}, {15, 0xFF609868u}, {16, 0xFF508080u}};
    for (const Case& c : cases) {
        flash_.kind = c.kind;
        rec()->ClearCalls();
        BrawlkinPowerFlashOverlay(&task_);
        const auto draws = Draws();
        ASSERT_GE(draws.size(), 2u) << int(c.kind);
        const float* v = Vertices<float>(draws[0]);
        const float g = -1.0f / 0.4999f;
        EXPECT_NEAR(v[0], 321.0f * g, 1e-2f);
        EXPECT_NEAR(v[2], g, 1e-4f);
        EXPECT_EQ(Vertices<std::uint32_t>(draws[0])[3], c.tint) << int(c.kind);
    }
    EXPECT_EQ(material_.attr & kMaterialBlendMask, kMaterialBlendAlpha);
    ScreenWidth = savedW;
    ScreenHeight = savedH;
}

} // namespace
