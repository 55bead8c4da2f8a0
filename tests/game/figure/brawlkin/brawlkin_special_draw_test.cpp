// The power flash's tint on the recording device: drawn only in the blinded
// player's own view, in a one-player rival battle as in split screen.
#include "src/figure/brawlkin/brawlkin.h"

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

} // namespace
