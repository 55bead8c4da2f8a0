// The item stock's HUD strip on the recording device: when the stage extras
// task's display draws it, in play and in the pause menu.
#include <gtest/gtest.h>

#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/world/stage_light.h"
#include "tests/game/draw_fixture.h"

namespace {

class ItemStripDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        saved_ = {StageNumber, StageState, TwoPlayerMode, HudVisible, PauseMenuHidden};
        for (ItemStock& s : ItemStocks) s = {};
    }
    void TearDown() override {
        StageNumber = saved_.stage;
        StageState = saved_.state;
        TwoPlayerMode = saved_.twoPlayers;
        HudVisible = saved_.hud;
        PauseMenuHidden = saved_.hidden;
        for (ItemStock& s : ItemStocks) s = {};
        DrawTest::TearDown();
    }
    struct {
        std::int16_t stage, state;
        std::uint8_t twoPlayers, hud;
        std::int8_t hidden;
    } saved_{};
};

// Player 1's stock (each of the three here, whichever the slot picks) holds
// one settled pickup with the strip fully in; the display either draws it or
// nothing.
TEST_F(ItemStripDrawTest, TheStripShowsUnlessTheHudThePauseMenuOrTheStageHidesIt) {
    const struct {
        const char* what;
        std::int16_t state, stage;
        std::uint8_t twoPlayers, hud;
        std::int8_t hidden;
        bool drawn;
    } cases[] = {
        {"play", kStagePlay, 1, 0, 1, 0, true},
        {"play, stage 90", kStagePlay, 90, 0, 1, 0, false},
        {"pause, stage 90", kStagePause, 90, 0, 1, 0, true},
        {"pause", kStagePause, 1, 0, 1, 0, true},
        {"pause menu hidden", kStagePause, 1, 0, 1, 1, false},
        {"play, hide word left from a pause", kStagePlay, 1, 0, 1, 1, true},
        {"pause, two players", kStagePause, 1, 1, 1, 0, false},
        {"pause, HUD off", kStagePause, 1, 0, 0, 0, false},
        {"pause, rival stage 19", kStagePause, 19, 0, 1, 0, false},
        {"pause, stage 60", kStagePause, 60, 0, 1, 0, false},
        {"pause, stage 68", kStagePause, 68, 0, 1, 0, true},
        {"play, stage 67", kStagePlay, 67, 0, 1, 0, false},
        {"play, stage 59", kStagePlay, 59, 0, 1, 0, true},
    };
    Task task{};
    Extra_Exec(&task);
    ASSERT_NE(task.display, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (ItemStock& s : ItemStocks) {
            s = {};
            s.entries[10] = {4, 0};
            s.count = 1;
            s.fade = 1.0f;
        }
        StageState = c.state;
        StageNumber = c.stage;
        TwoPlayerMode = c.twoPlayers;
        HudVisible = c.hud;
        PauseMenuHidden = c.hidden;
        rec()->ClearCalls();
        task.display(&task);
        EXPECT_EQ(!Draws().empty(), c.drawn);
    }
    Extra_Destructor(&task);
}

} // namespace
