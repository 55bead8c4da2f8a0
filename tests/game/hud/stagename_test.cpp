// The stage title card: which stages show one, the lists it names, and its
// timeline: bands in, the mission message on frame 64 of the hold, the start
// 27 frames later, bands out, the end; the hold flag while it runs.
#include "src/hud/stagename.h"

#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/hud/mission_message.h"
#include "src/stage/stage_game.h"
#include "src/text/ef_message.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TitleCardTest, StagesListsAndMissionCodes) {
    for (int stage : {15, 19, 20, 29, 33, 0, 1, 2, 35, 60, 71}) EXPECT_EQ(StageHasTitleCard(stage), 0) << stage;
    for (int stage : {3, 14, 16, 18, 21, 28, 30, 32, 36, 40, 43, 44, 47, 49, 52, 54, 70, 90})
        EXPECT_EQ(StageHasTitleCard(stage), 1) << stage;
    char name[32];
    StageTitleListName(name, sizeof name, 7, 0);
    EXPECT_EQ(std::string(name), "stg_title07");
    StageTitleListName(name, sizeof name, 70, 5);
    EXPECT_EQ(std::string(name), "stg_title71");
    StageTitleListName(name, sizeof name, 70, 4);
    EXPECT_EQ(std::string(name), "stg_title70");
    struct Case {
        int twoPlayer, id, stage;
        const char* code;
    };
    const Case cases[] = {{1, 0, 13, "VX"}, {1, 9, 13, "VX"}, {1, 5, 13, "BK"}, {1, 6, 13, "KT"}, {0, 1, 13, "UB"},
                          {0, 2, 13, "KT"}, {0, 6, 36, "VX"}, {0, 7, 13, "GV"}, {0, 4, 13, "BK"}, {0, 5, 13, "SL"},
                          {0, 0, 13, "VX"}, {0, 9, 13, "VX"}};
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(MissionTexCode(c.twoPlayer, c.id, c.stage)), c.code) << c.twoPlayer << "/" << c.id;
    }
}

class TitleCardTimelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        AllocatorInstall();
        TaskDeleteAll();
        StageNumber = 13;
        EndReason = kEndNone;
        StageHold = 0;
    }
    void TearDown() override {
        TaskDeleteAll();
        MissionMessageFree();
        DeferredReleaseTick(1);
        EndReason = kEndNone;
    }
};

TEST_F(TitleCardTimelineTest, TheCardStartsTheStage27FramesAfterTheMessageOpens) {
    MissionMessageText = EfMsgPanelCreate("Go!", 1, -1, -1);
    ASSERT_NE(MissionMessageText, nullptr);
    Task* card = StageNameCardCreate(nullptr);
    ASSERT_NE(card, nullptr);
    const auto* w = static_cast<const StageNameWork*>(card->work2);
    const auto displayerExists = [] {
        for (Task* t = TaskLevelHeads[0]; t; t = t->next == TaskLevelHeads[0] ? nullptr : t->next) {
            if (t->name && std::string(t->name) == "MissionMessageDisplayerExecutor") return true;
        }
        return false;
    };
    TaskRunLevel(0);  // state 0: bands placed off the right
    EXPECT_EQ(StageHold, 1);
    EXPECT_FLOAT_EQ(w->bandB[0], 705.0f);
    // Band B's left edge needs 514 / 32 -> 17 frames to reach 191.
    int frames = 0;
    while (w->state == 1 && frames < 100) TaskRunLevel(0), ++frames;
    EXPECT_EQ(frames, 17);
    EXPECT_FLOAT_EQ(w->bandA[0], 191.0f);
    // The hold: frames 0 to 63 without the message.
    for (int f = 0; f < 64; ++f) TaskRunLevel(0);
    EXPECT_FALSE(displayerExists());
    TaskRunLevel(0);  // frame 64
    EXPECT_TRUE(displayerExists());
    for (int f = 65; f < 91; ++f) TaskRunLevel(0);
    EXPECT_EQ(EndReason, kEndNone);
    TaskRunLevel(0);  // frame 91
    EXPECT_EQ(EndReason, kEndTitleCardDone);
    EXPECT_EQ(w->state, 3);
    // 61 frames, 6 frames of band A, band B out, 68 frames, then the end.
    for (int f = 0; f < 61 + 6 + 200 && TaskLevelHeads[0]; ++f) {
        TaskRunLevel(0);
        if (w->state == 6) break;
    }
    ASSERT_EQ(w->state, 6);
    for (int f = 0; f < 68; ++f) TaskRunLevel(0);
    EXPECT_EQ(StageHold, 1);
    TaskRunLevel(0);  // frame 68 marks it deleted
    TaskRunLevel(0);
    EXPECT_EQ(StageHold, 0);
}

TEST_F(TitleCardTimelineTest, AStageWithoutACardStartsAtOnce) {
    for (int stage : {15, 19, 33}) {
        StageNumber = static_cast<std::int16_t>(stage);
        EXPECT_EQ(StageNameDisplayExecutor(), 0) << stage;
        EXPECT_EQ(TaskLevelHeads[0], nullptr);
    }
}

// The decorations: six children in one-player play, the title strip alone in
// two; each strip's timeline runs to its end and it leaves.
TEST_F(TitleCardTimelineTest, TheStripsComeHoldAndLeaveOnTheirFrames) {
    const auto children = [](Task* card) {
        int n = 0;
        for (Task* c = card->firstChild; c; c = c->next == card->firstChild ? nullptr : c->next) ++n;
        return n;
    };
    Task* card = StageNameCardCreate(nullptr);
    ASSERT_NE(card, nullptr);
    StageNameDecorationsCreate(card, 1);
    EXPECT_EQ(children(card), 6);
    // None draws before its exec has run once; the first run installs it.
    for (Task* c = card->firstChild; c; c = c->next == card->firstChild ? nullptr : c->next) {
        EXPECT_EQ(c->display, nullptr);
        c->exec(c);
        EXPECT_NE(c->display, nullptr);
    }
    TaskDeleteAll();
    card = StageNameCardCreate(nullptr);
    StageNameDecorationsCreate(card, 0);
    ASSERT_EQ(children(card), 1);

    // The title strip: in by 24 until its right edge passes 349 (15 frames),
    // 113 frames of hold and the change (114), out by 32 to -180 (12).
    Task* strip = card->firstChild;
    const auto* w = static_cast<const std::uint8_t*>(strip->work2);
    int frames = 0;
    while (frames < 1000 && strip->exec != TaskDelete) {
        strip->exec(strip);
        ++frames;
        if (frames == 14) {
            EXPECT_EQ(*w, 0) << "right edge at 336";
        } else if (frames == 15) {
            EXPECT_EQ(*w, 1) << "right edge at 360";
        } else if (frames == 128) {
            EXPECT_EQ(*w, 1);
        } else if (frames == 129) {
            EXPECT_EQ(*w, 2);
        }
    }
    EXPECT_EQ(frames, 15 + 114 + 12);
    TaskDeleteAll();
}

} // namespace
