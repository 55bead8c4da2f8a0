// The result tasks: which one a clear starts, the score result's reckoning,
// bonus count and record through to the end reason (held while the card
// writes), and the two-player continue question.
#include "src/stage/results.h"

#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "port/sound/sound_system.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/hud/score.h"
#include "src/hud/stagename.h"
#include "src/player/player.h"
#include "src/save/card.h"
#include "src/save/save_record.h"
#include "src/stage/stage_game.h"
#include "src/stage/stage_setup.h"
#include "src/stage/story.h"
#include "src/stage/two_player.h"
#include "tools/demodata/sound_writer.h"
#include "tools/testing/loopback.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class ResultTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        AllocatorInstall();
        TaskDeleteAll();
        StageNumber = 13;
        MissionNumber = 0;
        TwoPlayerMode = 0;
        SaveSlot = -1;
        CardStatus = 0;
        EndReason = kEndNone;
        FadeColour = 0;
        Score = 0;
        PlayerRings[0] = 0;
        StageRingTotal = 100;
        StageTime = {1, 0, 0};
        RewardPending = 1;  // keep the reward checks out of the way
        std::memset(SaveRecordData, 0, kSaveRecordSize);
        MatchWins[0] = MatchWins[1] = 0;
        std::memset(GamePads, 0, sizeof GamePads);
        StageState = kStagePlay;
        DemoMode = 0;
        TotalRings = 0;
    }
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        RewardPending = 0;
        EndReason = kEndNone;
        FadeColour = 0;
        TwoPlayerMode = 0;
        StageState = kStageEnter;
        DemoMode = 0;
    }
    static Task* Find(const char* name) {
        for (Task* head : TaskLevelHeads) {
            for (Task* t = head; t; t = t->next == head ? nullptr : t->next) {
                if (t->name && std::string(t->name) == name) return t;
            }
        }
        return nullptr;
    }
    static void Frame() {
        TaskRunLevel(0);
        TaskRunLevel(1);
    }
    static void RunUntilState(const ResultWork* w, int state, int limit = 2000) {
        for (int i = 0; i < limit && w->state != state; ++i) Frame();
    }
};

TEST_F(ResultTaskTest, EachKindOfClearStartsItsResult) {
    struct Case {
        int stage, mission;
        std::uint8_t twoPlayer;
        const char* task;
    };
    const Case cases[] = {
        {13, 0, 0, "CalcTotalScore"}, {13, 3, 0, "CalcTotalScore"}, {13, 4, 0, "CalcTotalScore"},
        {13, 1, 0, "CalcTotalTime"},  {13, 2, 0, "CalcTotalTime"},  {70, 0, 0, "CalcTotalTime"},
        {19, 0, 0, "NotCalcTotalScore"}, {42, 1, 0, "NotCalcTotalScore"}, {60, 0, 0, "NotCalcTotalScore"},
        {71, 0, 0, "NotCalcTotalScore"}, {13, 0, 1, "DispWinnerAndContinue"},
    };
    for (const Case& c : cases) {
        TaskDeleteAll();
        StageNumber = static_cast<std::int16_t>(c.stage);
        MissionNumber = static_cast<std::uint8_t>(c.mission);
        TwoPlayerMode = c.twoPlayer;
        DispWinnerAndContinue(0);
        EXPECT_NE(Find(c.task), nullptr) << c.stage << " m" << c.mission;
    }
}

TEST_F(ResultTaskTest, AScoreResultCountsTheBonusRecordsAndEndsOnceTheCardIsIdle) {
    Score = 5000;  // with the 10,000 bonus of a one-minute clear: 150 -> rank B
    DispWinnerAndContinue(0);
    Task* task = Find("CalcTotalScore");
    ASSERT_NE(task, nullptr);
    const auto* w = static_cast<const ResultWork*>(task->work2);
    RunUntilState(w, 12);
    ASSERT_EQ(w->state, 12);
    EXPECT_EQ(w->rank, 3);
    EXPECT_EQ(w->timeBonus, 10000);
    EXPECT_EQ(w->total, 5000);
    for (int i = 0; i < 21; ++i) Frame();  // 20 frames of wait, then 40 a frame
    EXPECT_EQ(w->timeBonus, 10000 - 40);
    EXPECT_EQ(w->total, 5040);
    GamePads[0].pressed = 0x04;  // confirm: the whole rest at once
    Frame();
    GamePads[0].pressed = 0;
    EXPECT_EQ(w->timeBonus, 0);
    EXPECT_EQ(w->total, 15000);
    Frame();
    EXPECT_EQ(w->state, 13);
    const std::uint8_t* row = SaveRecordData + kSaveRecordStageRows + kStageRowSize * 13;
    EXPECT_EQ(row[0], 4);  // grade B
    std::int32_t best;
    std::memcpy(&best, row + kStageRowRanking + 4, sizeof best);
    EXPECT_EQ(best, 15000);

    RunUntilState(w, 16);
    CardStatus = 1;  // a save still being written holds the end
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(EndReason, kEndNone);
    CardStatus = 0;
    Frame();
    EXPECT_EQ(EndReason, kEndCleared);
}

// The bonus count's confirm press: from frame 10 of the count's state it
// moves the whole rest at once (the count itself starts at frame 20); before
// it nothing moves. The count ends at frame 20 either way.
TEST_F(ResultTaskTest, AConfirmPressFromTheCountsTenthFrameMovesTheWholeBonus) {
    const struct {
        int pressAt;
        int bonusAfter;
    } rows[] = {{9, 10000}, {10, 0}, {19, 0}};
    for (const auto& row : rows) {
        TaskDeleteAll();
        Score = 5000;
        DispWinnerAndContinue(0);
        Task* task = Find("CalcTotalScore");
        ASSERT_NE(task, nullptr);
        const auto* w = static_cast<const ResultWork*>(task->work2);
        RunUntilState(w, 12);
        ASSERT_EQ(w->state, 12);
        for (int i = 0; i < row.pressAt; ++i) Frame();
        ASSERT_EQ(w->frames, row.pressAt);
        GamePads[0].pressed = 0x04;
        Frame();
        GamePads[0].pressed = 0;
        EXPECT_EQ(w->timeBonus, row.bonusAfter) << "pressed at " << row.pressAt;
        EXPECT_EQ(w->total, 15000 - row.bonusAfter) << "pressed at " << row.pressAt;
        EXPECT_EQ(w->state, 12) << "pressed at " << row.pressAt;
        while (w->frames < 20) Frame();
        Frame();
        EXPECT_EQ(w->state, row.bonusAfter ? 12 : 13) << "pressed at " << row.pressAt;
    }
}

// The bonus count sounds one counting voice, kept alive while it moves (not
// a new one every frame, each lasting 120 frames), stopped when the bonus is
// in and sounded once more on its own.
TEST_F(ResultTaskTest, TheBonusCountKeepsOneCountingSoundAndEndsItOnce) {
    SeStateRecord se{};
    SeStateRecord* saved = SeState;
    SeState = &se;
    SeVoicesReset();
    static SeBankEntry entries[0x20];  // tables hold 32-bit links: static storage
    for (int i = 0; i < 0x20; ++i) entries[i] = {0, static_cast<std::int8_t>(i), 0, kSeEntryStageOver, 0, 0};
    static const SeBankTable table = {0x20, {0, 0, 0}, entries};
    se.tables[0] = &table;
    constexpr int kCount = 0x8004;
    const auto live = [&](const void* owner) {
        int n = 0;
        for (const SeVoice& v : se.voices)
            if (v.id == kCount && v.owner == owner && v.timer > 0) ++n;
        return n;
    };

    Score = 5000;
    DispWinnerAndContinue(0);
    Task* task = Find("CalcTotalScore");
    ASSERT_NE(task, nullptr);
    const auto* w = static_cast<const ResultWork*>(task->work2);
    RunUntilState(w, 12);
    ASSERT_EQ(w->state, 12);
    for (int i = 0; i < 30; ++i) Frame();  // ten frames of counting
    ASSERT_EQ(w->timeBonus, 10000 - 10 * 40);
    EXPECT_EQ(live(task), 1);
    EXPECT_EQ(live(nullptr), 0);
    GamePads[0].pressed = 0x04;
    Frame();
    GamePads[0].pressed = 0;
    ASSERT_EQ(w->state, 13);
    EXPECT_EQ(live(task), 0) << "the counting sound stops";
    EXPECT_EQ(live(nullptr), 1) << "and sounds once more";
    for (const SeVoice& v : se.voices) {
        if (v.id == kCount && !v.owner) {
            EXPECT_EQ(v.timer, 120);
        }
    }
    SeState = saved;
}

// The windows are drawn in the first display pass, level 2 after level 1:
// the score and time results write into them in a later pass, or the
// windows' fill covers the labels, numbers and rank letter.
TEST_F(ResultTaskTest, TheResultsDrawInThePassAfterTheirWindows) {
    const struct {
        int mission;
        const char* task;
        int windowState;
    } rows[] = {{0, "CalcTotalScore", 3}, {1, "CalcTotalTime", 3}};
    for (const auto& row : rows) {
        TaskDeleteAll();
        MissionNumber = static_cast<std::uint8_t>(row.mission);
        DispWinnerAndContinue(0);
        Task* task = Find(row.task);
        ASSERT_NE(task, nullptr) << row.task;
        const auto* w = static_cast<const ResultWork*>(task->work2);
        RunUntilState(w, row.windowState);
        ASSERT_EQ(w->state, row.windowState) << row.task;
        const Task* window = Find("ScoreWindow");
        ASSERT_NE(window, nullptr) << row.task;
        EXPECT_NE(window->display, nullptr) << row.task;
        EXPECT_EQ(task->display, nullptr) << row.task;
        EXPECT_NE(task->displayAfterSorted, nullptr) << row.task;
    }
    MissionNumber = 0;
}

// A score or time result deleted before its last state marks the result cut
// short; at its last state, or any other result, does not.
TEST_F(ResultTaskTest, AResultDeletedBeforeItsLastStateIsCutShort) {
    struct Case {
        int mission, stage;
        const char* task;
        int deleteAt;
        std::uint8_t cut;
    };
    const Case cases[] = {
        {0, 13, "CalcTotalScore", 0, 1}, {0, 13, "CalcTotalScore", 16, 1}, {0, 13, "CalcTotalScore", 17, 0},
        {1, 13, "CalcTotalTime", 8, 1},  {1, 13, "CalcTotalTime", 9, 0},   {0, 19, "NotCalcTotalScore", 0, 0},
    };
    for (const Case& c : cases) {
        TaskDeleteAll();
        StageNumber = static_cast<std::int16_t>(c.stage);
        MissionNumber = static_cast<std::uint8_t>(c.mission);
        ResultCutShort = 7;
        DispWinnerAndContinue(0);
        EXPECT_EQ(ResultCutShort, 0);
        Task* task = Find(c.task);
        ASSERT_NE(task, nullptr) << c.task;
        const auto* w = static_cast<const ResultWork*>(task->work2);
        RunUntilState(w, c.deleteAt, 20000);
        ASSERT_EQ(w->state, c.deleteAt) << c.task;
        TaskDelete(task);
        EXPECT_EQ(ResultCutShort, c.cut) << c.task << " at " << c.deleteAt;
    }
}

// A demo cut short while its result fades in: the stage machine fades out of
// play, running the stage's tasks, and must arrive, the result leaving the
// fade to it rather than stepping it back toward its own level. Each state
// that fades out while the stage runs, with each kind of result.
TEST_F(ResultTaskTest, WhileTheStageFadesOutOfPlayTheResultLeavesTheFadeToIt) {
    const struct {
        int stage, mission;
        std::uint8_t twoPlayer;
        const char* task;
    } results[] = {
        {13, 0, 0, "CalcTotalScore"},
        {13, 1, 0, "CalcTotalTime"},
        {19, 0, 0, "NotCalcTotalScore"},
        {13, 0, 1, "DispWinnerAndContinue"},
    };
    const std::int16_t fadingOut[] = {kStageClearOut, kStageRetryOut,    kStageOutToMenu,
                                      kStageNextOut,  kStageGameOverOut, kStageReloadOut};
    for (const auto& r : results) {
        for (const std::int16_t state : fadingOut) {
            SCOPED_TRACE(testing::Message() << r.task << " in state " << state);
            TaskDeleteAll();
            StageState = kStagePlay;
            FadeColour = 0;
            StageNumber = static_cast<std::int16_t>(r.stage);
            MissionNumber = static_cast<std::uint8_t>(r.mission);
            TwoPlayerMode = r.twoPlayer;
            DispWinnerAndContinue(0);
            Task* task = Find(r.task);
            ASSERT_NE(task, nullptr);
            const auto* w = static_cast<const ResultWork*>(task->work2);
            RunUntilState(w, 1);
            ASSERT_EQ(w->state, 1);
            for (int i = 0; i < 10; ++i) Frame();  // part way into the fade-in
            ASSERT_LT(FadeAlpha(), 255);
            ASSERT_GT(FadeAlpha(), 0);

            StageState = state;
            bool arrived = false;
            for (int i = 0; i < 120 && !arrived; ++i) {
                arrived = ScreenFadeToColor(255, 0, 0, 0) != 0;
                Frame();
            }
            EXPECT_TRUE(arrived);
        }
    }
    TwoPlayerMode = 0;
    MissionNumber = 0;
    StageNumber = 13;
}

// A demo that reaches the goal shows its result, but ranks, records and
// saves nothing of it: the record and the rings of all plays stay as they
// were. A recording is a play like any other.
TEST_F(ResultTaskTest, ADemoResultShowsItsRankButRecordsNothing) {
    const struct {
        int mission;
        const char* task;
        int lastState;
        std::uint8_t demo;
        bool recorded;
    } cases[] = {
        {0, "CalcTotalScore", 17, 0, true}, {0, "CalcTotalScore", 17, 1, false},
        {0, "CalcTotalScore", 17, 2, true}, {1, "CalcTotalTime", 9, 0, true},
        {1, "CalcTotalTime", 9, 1, false},
    };
    static std::uint8_t before[kSaveRecordSize];
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.task << ", demo mode " << int(c.demo));
        TaskDeleteAll();
        EndReason = kEndNone;
        FadeColour = 0;
        MissionNumber = static_cast<std::uint8_t>(c.mission);
        Score = 5000;
        PlayerRings[0] = 20;
        TotalRings = 100;
        std::memset(SaveRecordData, 0, kSaveRecordSize);
        std::memcpy(before, SaveRecordData, kSaveRecordSize);
        DemoMode = c.demo;
        DispWinnerAndContinue(0);
        Task* task = Find(c.task);
        ASSERT_NE(task, nullptr);
        const auto* w = static_cast<const ResultWork*>(task->work2);
        RunUntilState(w, c.lastState, 20000);
        ASSERT_EQ(w->state, c.lastState);
        EXPECT_EQ(EndReason, kEndCleared);
        EXPECT_GT(w->rank, 0);  // the rank is reckoned and shown all the same
        EXPECT_EQ(std::memcmp(before, SaveRecordData, kSaveRecordSize) != 0, c.recorded);
        EXPECT_EQ(TotalRings, c.recorded ? 120u : 100u);
    }
    DemoMode = 0;
    MissionNumber = 0;
    PlayerRings[0] = 0;
}

// A won battle of a story ends on the short clear without a result board:
// the story is saved, but the stage's row keeps no grade and no ranking and
// the last result's stage and character stay. Stage 33 would record into
// row 34, which stage 34's board grades. The stages beside each battle end
// on a board, which grades their row.
TEST_F(ResultTaskTest, AWonBattleIsSavedWithoutAGradeWhereABoardGrades) {
    const struct {
        int stage, row;
        const char* task;
        bool graded;
    } cases[] = {
        {19, 19, "NotCalcTotalScore", false}, {20, 20, "NotCalcTotalScore", false},
        {29, 29, "NotCalcTotalScore", false}, {33, 34, "NotCalcTotalScore", false},
        {42, 42, "NotCalcTotalScore", false}, {18, 18, "CalcTotalScore", true},
        {21, 21, "CalcTotalScore", true},     {28, 28, "CalcTotalScore", true},
        {32, 32, "CalcTotalScore", true},     {34, 34, "CalcTotalScore", true},
        {43, 43, "CalcTotalScore", true},
    };
    static std::uint8_t fresh[kSaveRecordSize];
    StoryKind = 2;
    StoryStep = 7;
    Player1Character = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage);
        TaskDeleteAll();
        EndReason = kEndNone;
        FadeColour = 0;
        StageNumber = static_cast<std::int16_t>(c.stage);
        Score = 5000;
        PlayerRings[0] = 20;
        std::memset(SaveRecordData, 0, kSaveRecordSize);
        SaveRecordData[kSaveRecordLastStage] = 11;
        SaveRecordData[kSaveRecordLastCharacter] = 7;
        std::memcpy(fresh, SaveRecordData, kSaveRecordSize);
        DispWinnerAndContinue(0);
        ASSERT_NE(Find(c.task), nullptr);
        for (int i = 0; i < 20000 && EndReason == kEndNone; ++i) Frame();
        EXPECT_EQ(EndReason, kEndCleared);
        const std::size_t row = kSaveRecordStageRows + kStageRowSize * c.row;
        EXPECT_EQ(SaveRecordData[row] != 0, c.graded);
        EXPECT_EQ(std::memcmp(SaveRecordData + row + kStageRowRanking, fresh + row + kStageRowRanking,
                              kStageRowSize - kStageRowRanking) != 0,
                  c.graded)
            << "the ranking entries";
        EXPECT_EQ(SaveRecordData[kSaveRecordLastStage], c.graded ? c.stage : 11);
        EXPECT_EQ(SaveRecordData[kSaveRecordLastCharacter], c.graded ? 5 : 7);
        EXPECT_EQ(SaveRecordData[kSaveRecordStoryProgress + 1], 8) << "saved either way";
    }
    StoryKind = 0;
    StoryStep = 0;
    PlayerRings[0] = 0;
}

// A clear stops the stage's music and holds the music machine: a track still
// waiting to start when the stage ends (one asked for a few frames before)
// does not start over the result, whichever result it is.
class ResultMusicTest : public ResultTaskTest {
protected:
    testsupport::TempDir dir;
    testsupport::LoopbackOutput output;
    void SetUp() override {
        ResultTaskTest::SetUp();
        ASSERT_TRUE(output.ok());
        platform::fs::SetBaseDirectory(dir.path());
        QXVDataFolderSet("..");
        dir.Write("resource/gd_PC/ADX/g_fores.adx",
                  demodata::AdxEncode(demodata::SoundTone(440.0, 48000, 2, 48000), 2, 48000));
        QXVSound_GetInstance()->Start(nullptr);
        MusicEnabled = 1;
        ASSERT_TRUE(AdxWorkCreate());
    }
    void TearDown() override {
        AdxTaskDestroy();
        QXVSound_GetInstance()->Stop();
        platform::fs::SetBaseDirectory("");
        ResultTaskTest::TearDown();
    }
};

TEST_F(ResultMusicTest, MusicWaitingToStartStaysHeldThroughTheResult) {
    const struct {
        int stage;
        std::uint8_t twoPlayer;
    } rows[] = {{13, 0}, {19, 0}, {13, 1}};
    for (const auto& row : rows) {
        TaskDeleteAll();
        StageNumber = static_cast<std::int16_t>(row.stage);
        TwoPlayerMode = row.twoPlayer;
        BgmSetName("g_fores.adx");
        BgmPlay();
        ASSERT_EQ(AdxWork->state, kBgmStartPending);
        DispWinnerAndContinue(0);
        for (int i = 0; i < 10; ++i) {
            QXVSoundUpdate();
            AdxTaskLoopStep();
        }
        EXPECT_EQ(AdxWork->state, kBgmPaused) << "stage " << row.stage;
        BgmPlay();  // the next stage's music
        EXPECT_EQ(AdxWork->state, kBgmStartPending) << "stage " << row.stage;
    }
}

TEST_F(ResultTaskTest, TheTwoPlayerWinnerAsksWhetherToContinue) {
    TwoPlayerMode = 1;
    MatchWins[0] = 2;
    DispWinnerAndContinue(0);
    Task* task = Find("DispWinnerAndContinue");
    ASSERT_NE(task, nullptr);
    const auto* w = static_cast<const ResultWork*>(task->work2);
    RunUntilState(w, 2);
    ASSERT_EQ(w->state, 2);
    GamePads[1].pressed = kPadLeft;  // either pad flips the choice
    Frame();
    GamePads[1].pressed = 0;
    GamePads[0].pressed = kPadA;
    Frame();
    GamePads[0].pressed = 0;
    EXPECT_EQ(w->state, 4);
    for (int i = 0; i < 61; ++i) Frame();
    EXPECT_EQ(EndReason, kEndNone);
    Frame();
    EXPECT_EQ(EndReason, kEndRestartStage);
    EXPECT_EQ(MatchWins[0], 0);
    EXPECT_EQ(LastWinnerKind, 255);
}

TEST_F(ResultTaskTest, WithoutAnAnswerTheQuestionEndsBackAtTheMenu) {
    TwoPlayerMode = 1;
    MatchWins[1] = 3;
    DispWinnerAndContinue(1);
    const auto* w = static_cast<const ResultWork*>(Find("DispWinnerAndContinue")->work2);
    RunUntilState(w, 2);
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_EQ(w->state, 2);
    Frame();
    Frame();
    EXPECT_EQ(EndReason, kEndCleared);
}

// The winner gives its end reason once and goes: the next battle of a match
// (the stage reloaded in place, its end reason cleared) is not ended again.
TEST_F(ResultTaskTest, TheTwoPlayerWinnerEndsItsBattleOnceAndGoes) {
    struct Case {
        const char* what;
        int player;
        std::uint8_t wins0;
        bool answerYes;
        int reason;
    };
    const Case cases[] = {
        {"a battle of a match", 0, 1, false, kEndCleared},
        {"the match, no more", 0, 2, false, kEndCleared},
        {"the match, once more", 0, 2, true, kEndRestartStage},
        {"a draw", 2, 0, false, kEndRestartStage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TaskDeleteAll();
        EndReason = kEndNone;
        FadeColour = 0;
        TwoPlayerMode = 1;
        MatchWins[0] = c.wins0;
        MatchWins[1] = 0;
        DispWinnerAndContinue(c.player);
        Task* task = Find("DispWinnerAndContinue");
        ASSERT_NE(task, nullptr);
        const auto* w = static_cast<const ResultWork*>(task->work2);
        // The pictures are drawn over the scene, in the pass after the sorted models.
        RunUntilState(w, 1);
        EXPECT_EQ(task->display, nullptr);
        EXPECT_NE(task->displayAfterSorted, nullptr);
        if (c.wins0 == 2) {
            RunUntilState(w, 2);
            ASSERT_EQ(w->state, 2);
            if (c.answerYes) GamePads[0].pressed = kPadLeft;
            Frame();
            GamePads[0].pressed = kPadA;
            Frame();
            GamePads[0].pressed = 0;
        }
        for (int i = 0; i < 1000 && EndReason == kEndNone; ++i)
            Frame();
        EXPECT_EQ(EndReason, c.reason);
        Frame();
        EXPECT_EQ(Find("DispWinnerAndContinue"), nullptr);
        // The stage reloaded in place clears the reason; nothing gives it again.
        EndReason = kEndNone;
        for (int i = 0; i < 10; ++i)
            Frame();
        EXPECT_EQ(EndReason, kEndNone);
    }
    MatchWins[0] = 0;
}

TEST_F(ResultTaskTest, TheMissionCountDownEndsPlayAtItsLimit) {
    struct Case {
        int stage, mission;
        std::uint8_t twoPlayer;
        bool counts;
    };
    const Case starts[] = {{13, 3, 0, true}, {3, 0, 0, true}, {13, 0, 0, false}, {13, 3, 1, false}, {70, 3, 0, false}};
    for (const Case& c : starts) {
        TaskDeleteAll();
        StageNumber = static_cast<std::int16_t>(c.stage);
        MissionNumber = static_cast<std::uint8_t>(c.mission);
        TwoPlayerMode = c.twoPlayer;
        TimeLimitStart();
        EXPECT_EQ(Find("CountDownTimerForGameOver") != nullptr, c.counts) << c.stage << " m" << c.mission;
    }
    TwoPlayerMode = 0;

    // Stage 13, mission 4: 3:00. With lives left play restarts; without, a miss.
    EntityData entity{};
    PlayerEntities[0] = &entity;
    struct Limit {
        StageClock time;
        int lives;
        int reason;
    };
    const Limit limits[] = {{{2, 59, 59}, 3, kEndNone}, {{3, 0, 0}, 3, kEndRestartStage}, {{3, 0, 0}, 0, kEndMissed}};
    for (const Limit& l : limits) {
        TaskDeleteAll();
        StageNumber = 13;
        MissionNumber = 3;
        EndReason = kEndNone;
        StageHold = 0;
        entity.flags = 0;
        TreasureHuntState.endMark = 0;
        TimeLimitStart();
        StageTime = l.time;
        PlayerLives[0] = static_cast<std::int16_t>(l.lives);
        TaskRunLevel(3);
        EXPECT_EQ(EndReason, l.reason) << int(l.time.minutes) << ":" << int(l.time.seconds) << " lives " << l.lives;
        EXPECT_EQ(StageHold, l.reason == kEndNone ? 0 : 1);
        EXPECT_EQ((entity.flags & kPlayerNoControl) != 0, l.reason == kEndRestartStage);
        EXPECT_EQ(TreasureHuntState.endMark, l.reason == kEndRestartStage ? 1 : 0);
    }
    PlayerEntities[0] = nullptr;
    StageHold = 0;
}

} // namespace

namespace {

void RunLevels(int frames) {
    for (int i = 0; i < frames; ++i) {
        TaskRunLevel(0);
        TaskRunLevel(1);
        TaskRunLevel(2);
    }
}

} // namespace

TEST_F(ResultTaskTest, TheBossAttackTotalRecordsTheCourseThenListsItsBosses) {
    BossAttack = {};
    BossAttack.entries[0] = {11, 1, 30, 50};
    BossAttack.entries[1] = {2, 2, 40, 60};
    BossAttack.count = 2;
    StoryKind = 11; // not a boss-attack course: nothing
    TotalBossScoreStart();
    EXPECT_EQ(Find("execTotalBossScore"), nullptr);

    StoryKind = 13;
    TotalBossScoreStart();
    EXPECT_EQ(SaveRecordData[kSaveRecordUnlocks + 10], 1) << "course 1's unlock byte";
    EXPECT_EQ(SaveRecordData[kSaveRecordUnlocks + 9], 0);
    const BossAttackEntry& t = BossAttack.courseTotals[1];
    EXPECT_EQ(t.minutes, 4); // 1:30:50 + 2:40:60 = 4:11:10
    EXPECT_EQ(t.seconds, 11);
    EXPECT_EQ(t.hundredths, 10);
    Task* task = Find("execTotalBossScore");
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(BossTotalTask, task);

    // 120 frames and the windows (121 frames), two bosses 30 frames apart
    // (31 each) and the move on (1), 60 more (61): the total on frame 245.
    GamePads[0].pressed = 0x0C;
    RunLevels(244);
    EXPECT_EQ(BossTotalTask, task) << "a confirm press before the total is shown is ignored";
    ASSERT_NE(Find("ScoreWindow"), nullptr);
    EXPECT_NE(Find("ScoreWindow")->display, nullptr);
    EXPECT_EQ(task->display, nullptr) << "drawn after its windows, not under them";
    EXPECT_NE(task->displayAfterSorted, nullptr);
    GamePads[0].pressed = 0;
    RunLevels(1);
    EXPECT_EQ(BossTotalTask, task);
    GamePads[0].pressed = 0x08;
    RunLevels(1);
    GamePads[0].pressed = 0;
    RunLevels(1);
    DeferredReleaseTick(1);
    EXPECT_EQ(BossTotalTask, nullptr) << "the total shown: a confirm press ends the screen";
    StoryKind = 0;
}

TEST_F(ResultTaskTest, TheShortClearHoldsItsFadeInWhileTheBossTotalShows) {
    StageNumber = 42;
    BossAttack = {};
    BossAttack.count = 0;
    StoryKind = 12;
    DispWinnerAndContinue(0);
    TotalBossScoreStart();
    ASSERT_NE(BossTotalTask, nullptr);
    Task* result = Find("NotCalcTotalScore");
    ASSERT_NE(result, nullptr);
    auto* w = static_cast<ResultWork*>(result->work2);
    w->state = 1;
    w->frames = 0;
    RunLevels(400);
    EXPECT_EQ(w->state, 1) << "held while the total shows";
    EXPECT_EQ(w->frames, 0);
    StoryKind = 0;
}

TEST(TwoPlayerCountDownTest, LimitsShownSecondsAndWinners) {
    struct Limit {
        int rule, stage, minutes;
    } limits[] = {{1, 13, 2}, {1, 54, 4}, {2, 54, 4}, {3, 13, 5}, {4, 13, 7}, {0, 13, 10}, {5, 13, 10}};
    for (const Limit& l : limits) EXPECT_EQ(TwoPlayerTimeLimitMinutes(l.rule, l.stage), l.minutes) << l.rule;

    struct Shown {
        int framesLeft;
        int shown, seconds;
        float scale;
    } rows[] = {{1801, 0, 0, 0}, {1800, 1, 30, 4.0f}, {1741, 1, 30, 1.05f}, {1740, 1, 29, 2.2f},
                {1, 1, 1, 1.02f}, {0, 0, 0, 0}, {-5, 0, 0, 0}};
    for (const Shown& r : rows) {
        int seconds = 0;
        float scale = 0;
        EXPECT_EQ(CountDown2PShown(r.framesLeft, &seconds, &scale), r.shown) << r.framesLeft;
        if (!r.shown) continue;
        EXPECT_EQ(seconds, r.seconds) << r.framesLeft;
        EXPECT_NEAR(scale, r.scale, 1e-5) << r.framesLeft;
    }

    // The race: closer to the goal by more than 200 wins; a stage without a
    // goal row measures from the origin.
    EntityData one{}, two{};
    PlayerEntities[0] = &one;
    PlayerEntities[1] = &two;
    struct Race {
        float d0, d1;
        int winner;
    } races[] = {{100, 301, 0}, {100, 300, 3}, {300, 100, 3}, {501, 300, 1}, {0, 0, 3}};
    Player1Character = 0;
    const std::int16_t savedStage = StageNumber;
    StageNumber = 5;
    for (const Race& r : races) {
        one.pos = {r.d0, 0, 0};
        two.pos = {0, 0, r.d1};
        EXPECT_EQ(TimeLimitWinner(), r.winner) << r.d0 << " / " << r.d1;
    }
    // Stage 14's goal row: player 2 at the goal, player 1 at the origin.
    StageNumber = 14;
    one.pos = {0, 0, 0};
    two.pos = {-9970.0f, -6973.0f, -18440.0f + 150.0f};
    EXPECT_EQ(TimeLimitWinner(), 1) << "measured to stage 14's goal";
    StageNumber = savedStage;
    PlayerEntities[0] = PlayerEntities[1] = nullptr;

    // The treasure hunt: pieces found and carried.
    Player1Character = 4;
    TreasureHuntState = {};
    TreasureHuntState.found[0] = 1;
    TreasureHuntState.pieces[0] = {kTreasureCarried, 1};
    EXPECT_EQ(TimeLimitWinner(), 3) << "one each";
    TreasureHuntState.pieces[1] = {kTreasureCarried, 1};
    EXPECT_EQ(TimeLimitWinner(), 1);
    TreasureHuntState.pieces[2] = {0x01, 0}; // lying about, not carried
    EXPECT_EQ(TimeLimitWinner(), 1);
    TreasureHuntState = {};

    // The walkers: the higher health.
    PlayerWork a{}, b{};
    PlayerWorks[0] = &a;
    PlayerWorks[1] = &b;
    Player1Character = 7;
    a.walkerHealth = 5;
    b.walkerHealth = 3;
    EXPECT_EQ(TimeLimitWinner(), 0);
    b.walkerHealth = 5;
    EXPECT_EQ(TimeLimitWinner(), 3);
    PlayerWorks[0] = PlayerWorks[1] = nullptr;
    Player1Character = 0;
}

TEST_F(ResultTaskTest, TheTwoPlayerCountDownStartsOnlyWithItsSwitch) {
    TwoPlayerMode = 1;
    struct Case {
        int stage, sw;
        bool counts;
    } cases[] = {{13, 1, true}, {13, 0, false}, {70, 1, false}, {71, 1, false}, {54, 1, true}};
    for (const Case& c : cases) {
        TaskDeleteAll();
        StageNumber = static_cast<std::int16_t>(c.stage);
        TwoPlayerTimeLimitSwitch = static_cast<std::uint8_t>(c.sw);
        TimeLimitStart();
        EXPECT_EQ(Find("CountDownTimerForTimeLimit2P") != nullptr, c.counts) << c.stage << " switch " << c.sw;
        EXPECT_EQ(Find("CountDownTimerForGameOver"), nullptr);
    }
    TwoPlayerTimeLimitSwitch = 0;
    TwoPlayerMode = 0;
}
