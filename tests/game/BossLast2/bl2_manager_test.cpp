// The final boss's second phase, its players manager with the voice channels:
// the idle check and the timed hints look at the two voice channels only, a
// busy line of class 3 is cut, any other busy line puts a hint off; and the
// hand-over's ring pool, and the HUD's pair byte following the active hero.
#include <gtest/gtest.h>

#include "port/sound/adx.h"
#include "src/BossLast2/boss_l2.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/hud/hud.h"
#include "src/player/pl_motion.h"
#include "src/player/player.h"
#include "src/player/player_control.h"
#include "tests/game/object/object_fixture.h"

namespace {

class PlayersManagerTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedWork_ = AdxWork;
        AdxWork = &work_;
        for (VoiceChannel& ch : work_.channels) ch.status = -1;
        savedFrame_ = StageFrameCounter;
        savedPauseBlock_ = PauseBlock;
        savedHud_ = HudVisible;
        savedControl_[0] = PlayerControlEnabled[0];
        savedControl_[1] = PlayerControlEnabled[1];
        savedSecond_ = SecondPlayer;
        savedPairHud_ = SuperPairHud;
        StageClearGuard[0] = StageClearGuard[1] = 0;
        manager_ = PlayersManagerCreate(nullptr);
        for (Task* t = TaskLevelHeads[0]; t; t = t->next == TaskLevelHeads[0] ? nullptr : t->next)
            if (t->work4 == manager_) task_ = t;
    }
    void TearDown() override {
        TaskDeleteAll();
        AdxWork = savedWork_;
        StageFrameCounter = savedFrame_;
        // A hand-over blocks the pause menu, hides the HUD and takes the pads.
        PauseBlock = savedPauseBlock_;
        HudVisible = savedHud_;
        PlayerControlEnabled[0] = savedControl_[0];
        PlayerControlEnabled[1] = savedControl_[1];
        // The manager's exec writes the second-player and pair bytes.
        SecondPlayer = savedSecond_;
        SuperPairHud = savedPairHud_;
        PlayerRings[0] = PlayerRings[1] = 0;
        ObjectTest::TearDown();
    }
    AdxWorkRecord work_{};
    AdxWorkRecord* savedWork_ = nullptr;
    std::uint32_t savedFrame_ = 0;
    std::uint8_t savedPauseBlock_ = 0;
    std::uint8_t savedHud_ = 0;
    std::uint8_t savedControl_[2] = {};
    std::uint8_t savedSecond_ = 0;
    std::uint8_t savedPairHud_ = 0;
    PlayersManagerRecord* manager_ = nullptr;
    Task* task_ = nullptr;
};

TEST_F(PlayersManagerTest, OneRecordForBothHeroesClearedWithItsTask) {
    ASSERT_NE(manager_, nullptr);
    ASSERT_NE(task_, nullptr);
    EXPECT_EQ(PlayersManagerCreate(nullptr), manager_) << "the second loader finds the first one's record";
    EXPECT_EQ(manager_->ringPool, 50);
    TaskDelete(task_);
    EXPECT_EQ(PlayersManager, nullptr);
}

TEST_F(PlayersManagerTest, VoicesIdleLooksAtTheTwoVoiceChannelsOnly) {
    // Whatever the record's third slot holds is no voice.
    work_.channels[2].status = 1;
    work_.channels[2].priority = 1;
    EXPECT_EQ(VoicesIdle(), 0);
    work_.channels[1].status = 1;
    work_.channels[1].priority = 2;
    EXPECT_EQ(VoicesIdle(), -1);
    work_.channels[1].priority = 3;
    EXPECT_EQ(VoicesIdle(), 0) << "a line of class 3 is cut, not waited for";
}

TEST_F(PlayersManagerTest, HintsStartOnTheirFrameWhenTheVoicesAreFree) {
    ASSERT_NE(manager_, nullptr);
    ASSERT_NE(task_, nullptr);
    work_.channels[2].status = 1; // not a voice channel
    work_.channels[2].priority = 1;
    struct Case {
        std::uint32_t frame;
        int busyClass; // of channel 0; 0 none
        std::uint16_t voiceHold;
        int stageAfter;
        bool shown;
    };
    const Case cases[] = {
        {1796, 0, 0, 0, false}, // before the first hint's frame
        {1798, 0, 0, 0, false}, // not a fourth frame
        {1800, 0, 0, 1, true},
        {1800, 2, 0, 0, false}, // a busy voice puts it off
        {1800, 3, 0, 0, false}, // a line of class 3 is cut; the hint waits for the next try
        {1800, 0, 5, 0, false}, // the voice hold
        {3600, 0, 0, 1, true},  // a late first hint still comes first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        manager_->hintStage = 0;
        manager_->voiceHold = c.voiceHold;
        work_.channels[0].status = c.busyClass ? 1 : -1;
        work_.channels[0].priority = static_cast<std::int8_t>(c.busyClass);
        StageFrameCounter = c.frame;
        HintsTick(manager_, task_);
        EXPECT_EQ(manager_->hintStage, c.stageAfter);
        EXPECT_EQ(task_->firstChild != nullptr, c.shown);
        TaskDeleteChildren(task_);
    }
    // An open hint is closed and the next one waits.
    manager_->hintStage = 1;
    manager_->voiceHold = 0;
    work_.channels[0].status = -1;
    StageFrameCounter = 3600;
    HintsTick(manager_, task_);
    ASSERT_NE(task_->firstChild, nullptr);
    StageFrameCounter = 5400;
    HintsTick(manager_, task_);
    EXPECT_EQ(manager_->hintStage, 2);
}

TEST_F(PlayersManagerTest, HandOverByAHitGivesTheIncomingHeroThePool) {
    ASSERT_NE(manager_, nullptr);
    struct Case {
        int swapsBefore, active, pool;
    };
    const Case cases[] = {{0, 0, 50}, {2, 1, 50}, {3, 0, 40}, {6, 1, 40}};
    for (const Case& c : cases) {
        manager_->hitSwaps = static_cast<std::uint8_t>(c.swapsBefore);
        manager_->active = static_cast<std::uint8_t>(c.active);
        manager_->hitFlag = 1;
        manager_->swapState = kBL2SwapPlay;
        PlayerRings[0] = PlayerRings[1] = 17;
        PlayersManagerOnHit();
        EXPECT_EQ(manager_->swapState, kBL2SwapFadeOut);
        EXPECT_EQ(manager_->hitFlag, 0);
        EXPECT_EQ(manager_->hitSwaps, c.swapsBefore + 1);
        EXPECT_EQ(PlayerRings[c.active], 0) << "the outgoing hero";
        EXPECT_EQ(PlayerRings[1 - c.active], c.pool) << "the incoming hero";
    }
    // A hand-over by crossing sides leaves the rings alone.
    manager_->hitFlag = 0;
    PlayerRings[0] = PlayerRings[1] = 17;
    PlayersManagerOnHit();
    EXPECT_EQ(PlayerRings[0], 17);
    EXPECT_EQ(PlayerRings[1], 17);
}

TEST_F(PlayersManagerTest, TheHudShowsTheSecondPlayersRingsWhileTheRivalPlays) {
    ASSERT_NE(task_, nullptr);
    const std::uint8_t saved = SuperPairHud;
    for (const int active : {1, 0, 1}) {
        manager_->active = static_cast<std::uint8_t>(active);
        manager_->swapState = kBL2SwapSettle; // nothing hands over on this frame
        task_->exec(task_);
        EXPECT_EQ(SuperPairHud, active) << "active hero " << active;
    }
    SuperPairHud = saved;
}

TEST_F(PlayersManagerTest, TheSwapStopsBothHeroesAndResetsTheirMotion) {
    // Hero 0 blending into row 1 (mode 6 plays from frame 0), hero 1 playing
    // row 0 at frame 12: both moving.
    static const PlayerMotionEntry table[2] = {{-1, -1, 6, 0, 0.25f, 1.0f}, {-1, -1, 6, 1, 0.25f, 1.0f}};
    static PlayerWork works[2];
    static PlayerMoveWork moves[2];
    PlayerWork* savedWorks[2] = {PlayerWorks[0], PlayerWorks[1]};
    PlayerMoveWork* savedMoves[2] = {PlayerMoveWorks[0], PlayerMoveWorks[1]};
    for (int n = 0; n < 2; ++n) {
        works[n] = PlayerWork{};
        moves[n] = PlayerMoveWork{};
        works[n].motion.table = table;
        works[n].speed = {3.0f, -1.5f, 0.5f};
        moves[n].velocity = {2.0f, 1.0f, -4.0f};
        PlayerWorks[n] = &works[n];
        PlayerMoveWorks[n] = &moves[n];
    }
    works[0].motion.mode = kMotionModeBlend;
    works[0].motion.currentEntry = 1;
    works[0].motion.frame = 0.6f; // the blend's progress
    works[1].motion.mode = 6;
    works[1].motion.frame = 12.0f;
    works[1].motion.frameCounter = 12;
    for (int n = 0; n < 2; ++n) BL2HeroStopAndReset(n);
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(works[n].speed.x, 0.0f) << "hero " << n;
        EXPECT_EQ(works[n].speed.y, 0.0f) << "hero " << n;
        EXPECT_EQ(moves[n].velocity.z, 0.0f) << "hero " << n;
        EXPECT_EQ(works[n].motion.frame, 0.0f) << "hero " << n;
        EXPECT_EQ(works[n].motion.frameCounter, 0) << "hero " << n;
    }
    EXPECT_EQ(works[0].motion.mode, 6) << "the blend ended in the row's own mode";
    EXPECT_EQ(works[1].motion.mode, 6);
    BL2HeroStopAndReset(2); // no third hero: nothing happens
    for (int n = 0; n < 2; ++n) {
        PlayerWorks[n] = savedWorks[n];
        PlayerMoveWorks[n] = savedMoves[n];
    }
}

} // namespace

namespace {

// The second-player byte follows the active hero each frame: set while the
// rival has the pad, clear while the lead hero has it.
TEST_F(PlayersManagerTest, TheSecondPlayerByteIsSetWhileTheRivalIsActive) {
    ASSERT_NE(task_, nullptr);
    const std::uint8_t saved = SecondPlayer;
    for (int active : {1, 0, 1}) {
        manager_->active = static_cast<std::uint8_t>(active);
        SecondPlayer = static_cast<std::uint8_t>(1 - active);
        task_->exec(task_);
        EXPECT_EQ(SecondPlayer, active) << active;
        EXPECT_EQ(IsSinglePlayer(), active ? 0 : 1) << active;
    }
    SecondPlayer = saved;
}

} // namespace

namespace {

// Whichever hero is active answers to player 1's pad: the manager reads
// player 1's port record into player 2's slot whenever player 2's control is
// on, though player 1's own game pad is empty then (its control is off while
// the rival plays). Player 1's port holds the stick up with A; the rows give
// the controls, whether input is live, and what player 2's slot then reads.
TEST_F(PlayersManagerTest, PlayerTwoReadsPlayerOnesPortWhateverPlayerOnesControl) {
    ASSERT_NE(task_, nullptr);
    const ConsolePadRecord* savedSource = PadSource[0];
    const std::uint8_t savedLive = PadInputLive;
    ConsolePadRecord port{};
    port.held = port.pressed = kPadA;
    port.stickY = -120;
    PadSource[0] = &port;
    struct Row {
        std::uint8_t control0, control1, live;
        bool driven; // player 2's slot holds the stick and A
    } const rows[] = {
        {0, 1, 1, true},  // the rival active: player 1's own pad is off
        {1, 1, 1, true},  // both on (the manager then keeps only the active one's)
        {0, 1, 0, false}, // input not live: nothing reaches either slot
        {1, 0, 1, false}, // the lead hero active: player 2's slot is left alone
    };
    for (const Row& row : rows) {
        manager_->active = row.control1 && !row.control0 ? 1 : 0;
        PlayerControlEnabled[0] = row.control0;
        PlayerControlEnabled[1] = row.control1;
        PadInputLive = row.live;
        // As the pad step leaves them with player 1's control off.
        GamePads[0] = GamePads[1] = GamePad{};
        StickMagnitude[0] = StickMagnitudeRaw[0] = StickMagnitude[1] = 0.0f;
        ButtonAHeld[0] = ButtonAHeld[1] = 0;
        task_->exec(task_);
        const int n = static_cast<int>(&row - rows);
        EXPECT_EQ(StickMagnitude[1] > 0.9f, row.driven) << "row " << n;
        EXPECT_EQ(ButtonAHeld[1], row.driven ? 1 : 0) << "row " << n;
        EXPECT_EQ(GamePads[1].stickY, row.driven ? -120 : 0) << "row " << n;
    }
    PadSource[0] = savedSource;
    PadInputLive = savedLive;
}

} // namespace
