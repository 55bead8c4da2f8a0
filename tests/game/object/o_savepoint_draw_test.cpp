// The checkpoint's time of passing on the recording device: drawn while its
// countdown shows it, blinked off in the odd ten-frame steps, never in
// two-player play or with a second player, nor before the checkpoint is
// passed; the number offset is put back after.
#include "src/object/o_savepoint.h"

#include "src/core/game_state.h"
#include "src/hud/hud.h"
#include "src/player/player.h"
#include "src/stage/stage_setup.h"
#include "src/world/set.h"
#include "tests/game/draw_fixture.h"

namespace {

// Builds one checkpoint task by hand and counts the draw calls its time display leaves on the
// recorder. SetUp runs the task once to get its work, then writes a time of 1:05 and forces the
// passed state, so no player has to touch it. Each test then varies one condition and compares
// counts from DrawsAt.
class SavepointDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        TwoPlayerMode = 0;
        MissionNumber = 0;
        StageViewCount = 1;
        PlayerEntities[1] = nullptr;
        entry_ = {};
        entry_.flags = kPlacementPresent | kPlacementLoaded | kPlacementNoClip;
        task_ = TaskCreateWithWork(kTaskEntity | kTaskWork3 | kTaskWork4, 2, SavepointExec, "SAVEPOINT");
        ASSERT_NE(task_, nullptr);
        // Attached before the first run, because that run sets flags on the entry.
        task_->setEntry = &entry_;
        SavepointExec(task_);
        ASSERT_NE(SavepointWorkOf(task_), nullptr);
        SavepointWork* w = SavepointWorkOf(task_);
        w->minutes[0] = 1;
        w->seconds[0] = 5;
        task_->entity->action = 2;
    }
    void TearDown() override {
        StageViewCount = 1;
        TwoPlayerMode = 0;
        PlayerEntities[1] = nullptr;
        DrawTest::TearDown();
    }
    // Clears the recorder first, so the count covers this single display call and calls can be
    // compared with each other.
    std::size_t DrawsAt(std::int32_t countdown) {
        SavepointWorkOf(task_)->timeCountdown[0] = countdown;
        rec()->ClearCalls();
        SavepointTimeDisplay(task_);
        return Draws().size();
    }
    PlacementEntry entry_{};
    Task* task_ = nullptr;
};

TEST_F(SavepointDrawTest, TimeShowsAndBlinksByItsCountdown) {
    const std::size_t shown = DrawsAt(300);
    EXPECT_GT(shown, 0u);
    struct Case {
        std::int32_t countdown;
        // Steps count from 300: 290 gives 10 / 10 = 1, odd and hidden; 280 gives 2, shown. From
        // 180 down the time stays on until 0.
        bool drawn;
    } cases[] = {{299, true}, {290, false}, {280, true}, {190, false}, {181, false}, {180, true}, {1, true}, {0, false}};
    for (const Case& c : cases) EXPECT_EQ(DrawsAt(c.countdown), c.drawn ? shown : 0u) << c.countdown;
    const float origin = HudOriginX;
    DrawsAt(300);
    EXPECT_FLOAT_EQ(HudOriginX, origin);
}

TEST_F(SavepointDrawTest, NothingWithTwoPlayersOrBeforeThePass) {
    // Without draws here, the zero counts below would prove nothing.
    ASSERT_GT(DrawsAt(300), 0u);
    TwoPlayerMode = 1;
    EXPECT_EQ(DrawsAt(300), 0u);
    TwoPlayerMode = 0;
    EntityData second{};
    PlayerEntities[1] = &second;
    EXPECT_EQ(DrawsAt(300), 0u);
    PlayerEntities[1] = nullptr;
    task_->entity->action = 1;
    EXPECT_EQ(DrawsAt(300), 0u);
    // Once the heads have come to rest, the time still shows.
    task_->entity->action = 3;
    EXPECT_GT(DrawsAt(300), 0u);
    StageViewCount = 0;
    EXPECT_EQ(DrawsAt(300), 0u);
}

} // namespace
