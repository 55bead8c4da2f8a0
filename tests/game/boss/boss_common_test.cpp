// The boss common layer: the boss work's blocks, the power gauge's states and
// the layout it draws, the title card's letters, subtitle and closing, and the
// hint messenger after a retry.
#include "src/BossCommon/boss.h"
#include "src/BossCommon/boss_title.h"

#include "graphics/motion/motion_ctrl.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/object/o_messenger.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Starts each boss test with no tasks and with the clocks running, and afterwards puts the stage
// number, pause flags and title pointer back. Tests move a task by calling its Exec function
// directly, which leaves other tasks alone, or by TaskRunLevel(3), which they use where a deletion
// has to take effect. The helpers look at the task rings and the arena from outside, so a test can
// tell whether a task, its children or its blocks are still there.
class BossCommonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs without the
        // arena.
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
        TaskDeleteAll();
        ClockStopped = StageFrozen = ClockHeldByEvent = 0;
        HudVisible = 1;
        savedStage_ = StageNumber;
    }
    void TearDown() override {
        TaskDeleteAll();
        ClockStopped = StageFrozen = ClockHeldByEvent = 0;
        StageNumber = savedStage_;
        CurrentBossTitle = nullptr;
    }
    // Walks the ring of every task level and compares addresses only. The task itself is not read,
    // so a pointer to a task that has already been deleted may be passed.
    static bool Alive(const Task* task) {
        for (int level = 0; level < kTaskLevels; ++level) {
            const Task* head = TaskLevelHeads[level];
            if (!head) continue;
            const Task* t = head;
            do {
                if (t == task) return true;
                t = t->next;
            } while (t != head);
        }
        return false;
    }
    // Siblings form a ring with no null at its end, so the count stops on coming back to the first
    // child. A task without children gives 0.
    static int Children(const Task* task) {
        int n = 0;
        if (const Task* c = task->firstChild) {
            const Task* t = c;
            do {
                ++n;
                t = t->next;
            } while (t != c);
        }
        return n;
    }
    // Ticks the deferred releases before reading the arena's block count, so that counts taken
    // before and after a deletion can be compared.
    static std::size_t Blocks() {
        DeferredReleaseTick(1);
        return platform::LowArenaGetStats().blocks;
    }
    std::int16_t savedStage_ = 0;
};

// --- the boss work ---

TEST_F(BossCommonTest, BossWorkHoldsItsBlocksAndFreeGivesThemBack) {
    // Both passes are measured against this one count, so a block left behind without or with the
    // move work shows up in the pass that left it.
    const std::size_t before = Blocks();
    for (int withMove : {0, 1}) {
        SCOPED_TRACE(withMove);
        Task* task = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "boss");
        ASSERT_NE(task, nullptr);
        BossWork* w = BossWorkCreate(task, withMove);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(task->work4, w);
        EXPECT_NE(w->motion, nullptr);
        EXPECT_EQ(w->move != nullptr, withMove == 1);
        EXPECT_EQ(static_cast<void*>(w->move), task->work2);
        struct Extra {
            void* owner;
            float values[5];
        };
        auto* extra = BossWorkAllocExtra<Extra>(w);
        ASSERT_NE(extra, nullptr);
        // The extra block comes back cleared: its first member and its last float are both
        // checked.
        EXPECT_EQ(extra->owner, nullptr);
        EXPECT_EQ(extra->values[4], 0.0f);
        // BossWorkFree empties the work but leaves w itself readable for the checks below. They
        // have to come before TaskDelete, after which the block count is back at its start and w
        // must not be read.
        BossWorkFree(task);
        EXPECT_EQ(w->extra, nullptr);
        EXPECT_EQ(w->motion, nullptr);
        EXPECT_EQ(w->move, nullptr);
        EXPECT_EQ(task->work2, nullptr);
        TaskDelete(task);
        EXPECT_EQ(Blocks(), before);
    }
    EXPECT_EQ(BossWorkAllocExtra(nullptr, 16), nullptr);
}

TEST_F(BossCommonTest, SetPointAddsTheOffset) {
    BossWork w{};
    const qzVector offset = {1.5f, -2.0f, 3.0f}, at = {10.0f, 20.0f, -30.0f};
    BossWorkSetPoint(&offset, &at, &w);
    EXPECT_EQ(w.point.x, 11.5f);
    EXPECT_EQ(w.point.y, 18.0f);
    EXPECT_EQ(w.point.z, -27.0f);
}

// --- the power gauge ---

struct Gauge {
    Task* task;
    BossPowerGuageWork* w;
};

// The gauge keeps the pointer and reads the power again as it runs, so the float has to outlive
// the task. The work is null when no task could be made.
Gauge MakeGauge(float* power) {
    Task* t = BossPowerGuageCreate(nullptr, power);
    return {t, t ? static_cast<BossPowerGuageWork*>(t->work4) : nullptr};
}

TEST_F(BossCommonTest, GaugeWaitsFortyOneFramesThenFillsTheFullBarInTwoHundred) {
    float power = 5.0f;
    Gauge g = MakeGauge(&power);
    ASSERT_NE(g.task, nullptr);
    EXPECT_EQ(g.w->maximum, 5.0f);
    EXPECT_EQ(g.task->displayAfterSorted, BossPowerGuageDisplay);
    for (int frame = 1; frame <= 40; ++frame)
        BossPowerGuageExec(g.task);
    EXPECT_EQ(g.w->mode, kGuageWait) << "still waiting after 40 frames";
    BossPowerGuageExec(g.task);
    EXPECT_EQ(g.w->mode, kGuageFill) << "filling from the 41st";
    int frames = 0;
    // The limit of 1000 frames keeps a gauge that never leaves the fill state from hanging the
    // test.
    while (g.w->mode == kGuageFill && frames < 1000) {
        BossPowerGuageExec(g.task);
        ++frames;
    }
    // 0.8 a frame over 160 units; the float sum may need one frame more.
    EXPECT_GE(frames, 200);
    EXPECT_LE(frames, 201);
    EXPECT_EQ(g.w->mode, kGuageFollow);
    EXPECT_EQ(g.w->shown, 160.0f);
}

TEST_F(BossCommonTest, GaugeFollowsFallingPowerOnlyAndClosesAfterTheLastUnit) {
    float power = 2.0f;
    Gauge g = MakeGauge(&power);
    // Mode and length are set by hand to skip the wait and the fill. One power unit is 32 long, so
    // 2.0 units make a bar of 64.
    g.w->mode = kGuageFollow;
    g.w->shown = 64.0f;
    power = 3.0f; // rising never lengthens the bar
    BossPowerGuageExec(g.task);
    EXPECT_EQ(g.w->shown, 64.0f);
    power = 1.95f; // target 62.4: two steps of 0.4, the second clamped
    BossPowerGuageExec(g.task);
    EXPECT_FLOAT_EQ(g.w->shown, 63.6f);
    // The call above took 0.4 off, so 63.2, 62.8 and 62.4 follow. The two frames left over must
    // not carry the bar below its target.
    for (int i = 0; i < 5; ++i)
        BossPowerGuageExec(g.task);
    EXPECT_FLOAT_EQ(g.w->shown, 62.4f);
    // Pauses hold it.
    power = 0.0f;
    // With the power at zero a running gauge would shorten its bar, so an unchanged length shows
    // that either flag alone holds it.
    for (std::uint8_t* flag : {&ClockStopped, &ClockHeldByEvent}) {
        *flag = 1;
        BossPowerGuageExec(g.task);
        EXPECT_FLOAT_EQ(g.w->shown, 62.4f);
        *flag = 0;
    }
    // One step of 0.4 empties the bar, and that same frame starts the close. The field then holds
    // the closing length instead, beginning at the maximum of 2 units times 32.
    g.w->shown = 0.4f;
    BossPowerGuageExec(g.task);
    EXPECT_EQ(g.w->mode, kGuageClose);
    EXPECT_EQ(g.w->shown, 64.0f) << "the close starts from the full frame";
    // 64 falls 1.6 a frame: 11.2 after 33 frames, 9.6 (below 10: gone) on the 34th.
    for (int i = 0; i < 33; ++i)
        TaskRunLevel(3);
    EXPECT_NEAR(g.w->shown, 11.2f, 1e-3f);
    EXPECT_TRUE(Alive(g.task));
    // The first of these runs is the 34th closing frame, which asks for the deletion; after the
    // second the task has left its level's ring.
    TaskRunLevel(3);
    TaskRunLevel(3);
    EXPECT_FALSE(Alive(g.task));
}

// The position depends on the window's shape and not on its size: both 4:3 windows give 582, while
// at 16:9 the gauge moves about 97 units further right.
TEST_F(BossCommonTest, GaugeSitsAtTheRightEdgeOfAnyWindow) {
    EXPECT_FLOAT_EQ(BossPowerGuageBaseX(640, 480), 582.0f);
    EXPECT_FLOAT_EQ(BossPowerGuageBaseX(1024, 768), 582.0f);
    EXPECT_NEAR(BossPowerGuageBaseX(1280, 720), 679.33f, 0.01f);
}

// Runs the layout on a work filled by hand, without a task. The base x is fixed at 582, which is
// why the expected positions below are written as distances from 582.
std::vector<BossGuagePiece> Layout(std::uint8_t mode, float maximum, float shown) {
    BossPowerGuageWork w{};
    w.mode = mode;
    w.maximum = maximum;
    w.shown = shown;
    std::vector<BossGuagePiece> out;
    BossPowerGuageLayout(w, 582.0f, out);
    return out;
}

// Picks the frame pieces out of a layout by their row, y 45, leaving out texture 0, which marks
// the bar. The label is on row 61. Layout order is kept, because the tests compare by index.
std::vector<BossGuagePiece> Frame(const std::vector<BossGuagePiece>& all) {
    std::vector<BossGuagePiece> out;
    for (const BossGuagePiece& p : all)
        if (p.y == 45.0f && p.texture != 0) out.push_back(p);
    return out;
}

std::vector<BossGuagePiece> Fill(const std::vector<BossGuagePiece>& all) {
    std::vector<BossGuagePiece> out;
    for (const BossGuagePiece& p : all)
        if (p.texture == 0) out.push_back(p);
    return out;
}

// A power unit of 32 takes two pieces of 16, and two more are added for the ends: 5 units give 2 *
// 5 + 2 = 12 pieces, 1 unit gives 4.
TEST_F(BossCommonTest, GaugeFrameHasTwoPiecesAPowerUnitEndedByCaps) {
    const auto frame = Frame(Layout(kGuageFollow, 5.0f, 160.0f));
    ASSERT_EQ(frame.size(), 12u);
    // The order runs from right to left, each piece 16 further left than the one before, so the
    // last one is at 582 - 176 = 406.
    const int textures[12] = {5, 4, 3, 3, 3, 3, 3, 3, 3, 3, 2, 1};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(frame[i].texture, textures[i]) << i;
        EXPECT_EQ(frame[i].x, 582.0f - 16.0f * i) << i;
        EXPECT_EQ(frame[i].attr, 0x20);
        EXPECT_EQ(frame[i].priority, -1.5f);
    }
    EXPECT_EQ(Frame(Layout(kGuageWait, 1.0f, 0.0f)).size(), 4u);
    // The label under it in every mode: textures 10 down to 6.
    for (std::uint8_t mode : {kGuageWait, kGuageFill, kGuageFollow, kGuageClose}) {
        std::vector<int> label;
        for (const BossGuagePiece& p : Layout(mode, 2.0f, 40.0f))
            if (p.y == 61.0f) label.push_back(p.texture);
        EXPECT_EQ(label, (std::vector<int>{10, 9, 8, 7, 6})) << int(mode);
    }
}

// The bar's right end is 8 left of the base and its left end is at 582 - 8 - shown. A single piece
// is narrowed to whole units, so 12.7 gives a width of 12. With more pieces the last keeps its 16
// and is moved right over its neighbour: at 32.5 it goes from 526 to 541.5, which is 574 - 32.5.
// Red needs the follow state and a length of at most 32.
TEST_F(BossCommonTest, GaugeBarEndsExactlyAtItsLengthAndTurnsRedAtOneUnit) {
    struct Case {
        const char* what;
        std::uint8_t mode;
        float shown;
        std::vector<float> xs;
        std::vector<float> widths;
        bool red;
    } cases[] = {
        {"nothing while waiting", kGuageWait, 40.0f, {}, {}, false},
        {"nothing while closing", kGuageClose, 40.0f, {}, {}, false},
        {"below zero", kGuageFollow, -0.5f, {}, {}, false},
        {"one narrow piece", kGuageFill, 12.7f, {582 - 8 - 12.7f}, {12}, false},
        {"one full piece at 16", kGuageFill, 16.0f, {582 - 24}, {16}, false},
        {"two pieces at 32, red while following", kGuageFollow, 32.0f, {582 - 24, 582 - 40}, {16, 16}, true},
        {"blue just above one unit", kGuageFollow, 32.5f, {582 - 24, 582 - 40, 582 - 56 + 15.5f}, {16, 16, 16},
         false},
        {"blue while filling", kGuageFill, 30.0f, {582 - 24, 582 - 40 + 2}, {16, 16}, false},
        {"last piece moved to end the bar", kGuageFollow, 40.0f, {582 - 24, 582 - 40, 582 - 48}, {16, 16, 16},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fill = Fill(Layout(c.mode, 5.0f, c.shown));
        // The count has to match before the loop, since it indexes the expected lists by the
        // layout's size.
        ASSERT_EQ(fill.size(), c.xs.size());
        for (std::size_t i = 0; i < fill.size(); ++i) {
            EXPECT_FLOAT_EQ(fill[i].x, c.xs[i]) << i;
            EXPECT_EQ(fill[i].width, c.widths[i]) << i;
            EXPECT_EQ(fill[i].red, c.red);
            EXPECT_EQ(fill[i].attr, 0x22);
            EXPECT_EQ(fill[i].priority, -1.49f);
            EXPECT_EQ(fill[i].centreX, 0.0f);
            EXPECT_EQ(fill[i].height, 10.0f);
        }
    }
}

// R in the cases is the shown length plus 32, so 40, 32 and 12 give 72, 64 and 44. A row begins
// with texture 5 at the base and ends with the cap, texture 1. In the first row the cap stays on
// the grid of 16, at 582 - 64 = 518, although the piece before it was moved.
TEST_F(BossCommonTest, ClosingFrameShrinksToTheBarAndEndsWithTheLeftCap) {
    struct Piece {
        float x, width;
        int texture;
    };
    struct Case {
        float shown;
        std::vector<Piece> pieces;
    } cases[] = {
        // R = 72: three full pieces, one moved right by 8, then the cap.
        {40.0f, {{582, 16, 5}, {566, 16, 3}, {550, 16, 3}, {542, 16, 3}, {518, 16, 1}}},
        // R = 64: the fourth piece is not moved (32 - R = 0).
        {32.0f, {{582, 16, 5}, {566, 16, 3}, {550, 16, 3}, {534, 16, 1}}},
        // R = 44: the second piece narrowed to 12 at x0 - 12; the cap follows 12 further left.
        {12.0f, {{582, 16, 5}, {570, 12, 3}, {554, 16, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const auto frame = Frame(Layout(kGuageClose, 5.0f, c.shown));
        ASSERT_EQ(frame.size(), c.pieces.size());
        for (std::size_t i = 0; i < frame.size(); ++i) {
            EXPECT_FLOAT_EQ(frame[i].x, c.pieces[i].x) << i;
            EXPECT_EQ(frame[i].width, c.pieces[i].width) << i;
            EXPECT_EQ(frame[i].texture, c.pieces[i].texture) << i;
        }
    }
    // The narrowed piece is the second of the row. Its centre is half of its new width, 12 / 2 =
    // 6, unlike the bar pieces, whose centre stays 0.
    const auto narrow = Frame(Layout(kGuageClose, 5.0f, 12.0f))[1];
    EXPECT_EQ(narrow.centreX, 6.0f);
}

// --- the title card ---

class BossTitleTest : public BossCommonTest {
protected:
    // The base SetUp has to run first: it saves StageNumber, and this one then sets it to 64. The
    // other way round, TearDown would put back 64.
    void SetUp() override {
        BossCommonTest::SetUp();
        // Ids: 100, next (101), same (101 again), gap, 200.
        letters_[0] = {100, 20, 32, 5, 32, 32};
        // The second number is the letter's width. The five widths 20, 24, 24, 10 and 16 add up to
        // 94, and five spacings of 4 add 20, which gives the 94 + 20 used by the tests below. This
        // letter alone has a texture 64 high.
        letters_[1] = {kTitleNextId, 24, 32, 7, 32, 64};
        letters_[2] = {kTitleSameId, 24, 32, 9, 32, 32};
        letters_[3] = {kTitleGap, 10, 32, 11, 32, 32};
        letters_[4] = {200, 16, 32, 13, 32, 32};
        sub_[0] = {300, 16, 16, 0, 16, 16};
        sub_[1] = {kTitleNextId, 16, 16, 0, 16, 16};
        desc_ = {};
        desc_.letters = letters_;
        desc_.letterCount = 5;
        desc_.spacing = 4;
        desc_.delay = 20;
        desc_.texlist = &list_;
        desc_.x = 320.0f;
        desc_.y = 200.0f;
        desc_.scale = 2.0f;
        desc_.colour = 0x123456;
        StageNumber = 64;
    }
    BossTitleLetter letters_[5]{};
    BossTitleLetter sub_[2]{};
    BossTitleDesc desc_{};
    qzTexList list_{};
};

// A "next" id becomes the one before it plus 1, a "same" id repeats it, and a gap becomes 0. A
// last argument of 0 keeps each letter's own delay; 3 replaces all of them.
TEST_F(BossTitleTest, CopyResolvesIdsAndOverridesDelays) {
    BossTitleLetter out[5];
    BossTitleLettersCopy(out, letters_, 5, 0);
    const std::uint32_t ids[5] = {100, 101, 101, 0, 200};
    const std::int16_t delays[5] = {5, 7, 9, 11, 13};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out[i].id, ids[i]) << i;
        EXPECT_EQ(out[i].delay, delays[i]) << i;
    }
    BossTitleLettersCopy(out, letters_, 5, 3);
    for (const BossTitleLetter& l : out)
        EXPECT_EQ(l.delay, 3);
    // The spacing is counted after the last letter too, hence five times 4 and not four, and the
    // scale applies to the widths and spacings together.
    EXPECT_FLOAT_EQ(BossTitleRowWidth(5, letters_, 4, 2.0f), (94 + 20) * 2.0f);
    EXPECT_EQ(BossTitleRowWidth(0, letters_, 4, 2.0f), 0.0f);
}

// A refused card leaves CurrentBossTitle null. While a card is up a second one is refused, and
// deleting the first clears both globals, so a new card can be made again.
TEST_F(BossTitleTest, OnlyOneCardAndNoneWithoutPictures) {
    desc_.texlist = nullptr;
    EXPECT_EQ(BossTitleCreate(nullptr, &desc_), nullptr);
    EXPECT_EQ(CurrentBossTitle, nullptr);
    desc_.texlist = &list_;
    Task* first = BossTitleCreate(nullptr, &desc_);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CurrentBossTitle, first);
    EXPECT_EQ(CurrentBossTitleTexlist, &list_);
    EXPECT_EQ(BossTitleCreate(nullptr, &desc_), nullptr);
    TaskDelete(first);
    EXPECT_EQ(CurrentBossTitle, nullptr);
    EXPECT_EQ(CurrentBossTitleTexlist, nullptr);
    EXPECT_NE(BossTitleCreate(nullptr, &desc_), nullptr);
}

TEST_F(BossTitleTest, LettersAppearOnTheirDelaysWithGapsAndTheRowStopsAtItsEnd) {
    Task* title = BossTitleCreate(nullptr, &desc_);
    ASSERT_NE(title, nullptr);
    const BossTitleDesc* copy = BossTitleDescOf(title);
    EXPECT_EQ(copy->scale, 1.0f) << "the record's scale only with flag bit 1";
    // The card has a letter array of its own, holding the resolved ids and delays, so the record's
    // letters keep their markers.
    EXPECT_NE(copy->letters, letters_);
    const float rowWidth = (94 + 20) * 1.0f;
    const BossTitleWork* w = BossTitleWorkOf(title);
    // The row is centred on the record's x: 114 wide at scale 1, it starts at 320 - 57 = 263.
    EXPECT_FLOAT_EQ(w->nextX, 320.0f - rowWidth / 2);
    EXPECT_FLOAT_EQ(w->nextY, 200.0f - 32.0f);
    // Delay 20 for every letter (the override): shown at frames 40, 60, 80, 100, 120.
    std::vector<int> childAt;
    for (int frame = 1; frame <= 200; ++frame) {
        const int before = Children(title);
        BossTitleExec(title);
        // Notes the frames on which the number of children changed, which is when a letter task
        // was made.
        if (Children(title) != before) childAt.push_back(frame);
    }
    // The gap (fourth entry, frame 100) makes no letter.
    EXPECT_EQ(childAt, (std::vector<int>{40, 60, 80, 120}));
    // The gap counts as shown although it has no task: five entries, four children.
    EXPECT_EQ(w->shown, 5);
    EXPECT_EQ(w->countdown, 0);
    // The last letter sits after the gap's width.
    const Task* last = title->firstChild->prev;
    const auto* lw = static_cast<const BossTitleLetterWork*>(last->work4);
    EXPECT_EQ(lw->index, 4);
    // The gap moves the place for the next letter by its own width and spacing: 263 + 28 + 28 + 28
    // + 14 = 361.
    EXPECT_FLOAT_EQ(lw->x, 320.0f - rowWidth / 2 + (20 + 4) + (24 + 4) + (24 + 4) + (10 + 4));
    EXPECT_EQ(lw->letter->id, 200u);
    EXPECT_EQ(static_cast<const BossTitleLetterWork*>(last->prev->work4)->letter->id, 101u);
    // The record's colour has no alpha; the letter gets full alpha on top of it.
    EXPECT_EQ(lw->colour, 0xFF123456u);
    const auto* second = static_cast<const BossTitleLetterWork*>(title->firstChild->next->work4);
    // Right and bottom are the part of the texture that the letter covers: 24 of 32 across and 32
    // of 64 down.
    EXPECT_FLOAT_EQ(second->right, 24.0f / 32.0f);
    EXPECT_FLOAT_EQ(second->bottom, 32.0f / 64.0f);
}

TEST_F(BossTitleTest, OwnDelaysScaleAndPausesHoldTheCard) {
    desc_.flags = kTitleOwnDelays | kTitleScaled;
    Task* title = BossTitleCreate(nullptr, &desc_);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(BossTitleDescOf(title)->scale, 2.0f);
    EXPECT_EQ(BossTitleWorkOf(title)->countdown, 25) << "the first letter's own delay plus 20";
    // The flags are set one at a time, so each has to stop the countdown by itself.
    for (std::uint8_t* flag : {&ClockStopped, &StageFrozen, &ClockHeldByEvent}) {
        *flag = 1;
        BossTitleExec(title);
        EXPECT_EQ(BossTitleWorkOf(title)->countdown, 25);
        *flag = 0;
    }
    // The hold bit is set in the running card's work, not in the record's flags, and has to be
    // taken out again for the countdown to go on.
    BossTitleWorkOf(title)->flags |= kTitleHold;
    BossTitleExec(title);
    EXPECT_EQ(BossTitleWorkOf(title)->countdown, 25);
    BossTitleWorkOf(title)->flags &= ~kTitleHold;
    std::vector<int> childAt;
    for (int frame = 1; frame <= 80; ++frame) {
        const int before = Children(title);
        BossTitleExec(title);
        if (Children(title) != before) childAt.push_back(frame);
    }
    // 25, then each next entry's own delay: 7, 9, 11 (the gap) and 13.
    EXPECT_EQ(childAt, (std::vector<int>{25, 32, 41, 65}));
}

// The sound is chosen when the card is made, so the stage is set before the create call. Each card
// is deleted before the next pass because a second one would be refused.
TEST_F(BossTitleTest, LetterSoundDependsOnTheStage) {
    for (auto [stage, sound] : {std::pair{59, 0x801e}, std::pair{60, 2}, std::pair{19, 0x801e}}) {
        StageNumber = static_cast<std::int16_t>(stage);
        Task* title = BossTitleCreate(nullptr, &desc_);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(BossTitleWorkOf(title)->sound, sound) << stage;
        TaskDelete(title);
    }
}

TEST_F(BossTitleTest, DisplayTimeEndsTheCardWithItsChildren) {
    desc_.flags = kTitleTimed;
    desc_.time = 50;
    desc_.subLetters = sub_;
    desc_.subCount = 2;
    Task* title = BossTitleCreate(nullptr, &desc_);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(Children(title), 1) << "the subtitle row first";
    for (int i = 0; i < 49; ++i)
        TaskRunLevel(3);
    EXPECT_TRUE(Alive(title));
    // After 49 frames there are the subtitle row and the first letter, made at frame 40. The
    // second letter would come at frame 60, past the card's time.
    EXPECT_EQ(Children(title), 2);
    TaskRunLevel(3); // the 50th frame asks for deletion
    TaskRunLevel(3);
    EXPECT_FALSE(Alive(title));
    EXPECT_EQ(CurrentBossTitle, nullptr);
}

TEST_F(BossTitleTest, SubtitleWaitsSixtyFramesThenFadesIn) {
    desc_.subLetters = sub_;
    desc_.subCount = 2;
    Task* title = BossTitleCreate(nullptr, &desc_);
    ASSERT_NE(title, nullptr);
    const auto* sub = static_cast<const BossTitleSubWork*>(title->firstChild->work4);
    EXPECT_EQ(sub->glyphs[1].id, 301u);
    // Two glyphs of 16 without spacing are 32 wide, so the centred row starts 16 left of the
    // card's x.
    EXPECT_FLOAT_EQ(sub->x, 320.0f - 16.0f);
    // Only the subtitle's own function is called, so the card stands still and makes no letters
    // meanwhile.
    for (int i = 0; i < 60; ++i)
        BossTitleSubExec(title->firstChild);
    EXPECT_EQ(sub->alpha, 0.0f);
    BossTitleSubExec(title->firstChild);
    EXPECT_FLOAT_EQ(sub->alpha, 0.003f);
    // At 0.003 a frame full alpha takes 334 frames. The rest of the 400 show that it stops at 1.
    for (int i = 0; i < 400; ++i)
        BossTitleSubExec(title->firstChild);
    EXPECT_EQ(sub->alpha, 1.0f);
}

TEST_F(BossTitleTest, ClosingGrowsTheCardAndEndsItInAboutTwentyFrames) {
    desc_.subLetters = sub_;
    desc_.subCount = 2;
    desc_.flags = kTitleTimed;
    // The long display time keeps the timed end out of the way, so that it is the close that
    // removes the card.
    desc_.time = 1000;
    Task* title = BossTitleCreate(nullptr, &desc_);
    ASSERT_NE(title, nullptr);
    // Frame 45 lies between the first letter at 40 and the second at 60, so exactly one letter
    // stands beside the subtitle.
    for (int i = 0; i < 45; ++i)
        TaskRunLevel(3); // the first letter is up
    ASSERT_EQ(Children(title), 2);
    // The argument is the alpha lost per frame: 0.05 leaves 0.95 after one frame and nothing after
    // 20.
    BossTitleClose(0.05f);
    EXPECT_EQ(BossTitleIsClosing(), 1);
    TaskRunLevel(3);
    EXPECT_FLOAT_EQ(BossTitleDescOf(title)->scale, 1.08f);
    const auto* letter = static_cast<const BossTitleLetterWork*>(title->firstChild->next->work4);
    EXPECT_FLOAT_EQ(letter->scale, 1.08f) << "the letters follow the card";
    EXPECT_EQ(letter->colour >> 24, static_cast<std::uint32_t>(0.95f * 255.0f));
    // The row is centred again at the new scale: 114 * 1.08 = 123.12, so the first letter moves
    // from 263 to 258.44.
    EXPECT_FLOAT_EQ(letter->x, 320.0f - (94 + 20) * 1.08f / 2);
    const auto* sub = static_cast<const BossTitleSubWork*>(title->firstChild->work4);
    // The subtitle was still in its wait of 60 frames with alpha 0. While closing it takes the
    // card's alpha instead of its own.
    EXPECT_FLOAT_EQ(sub->alpha, 0.95f);
    // Starts at 1 because one closing frame has already run above. The range up to 22 leaves room
    // for float rounding and for the run that removes the task.
    int frames = 1;
    while (Alive(title) && frames < 100) {
        TaskRunLevel(3);
        ++frames;
    }
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 22);
    EXPECT_EQ(CurrentBossTitle, nullptr);
}

// --- the hint ---

class BossHintTest : public objecttest::ObjectTest {
protected:
    // RetryCount is a global and has to go back to 0, or later tests would run as if after a
    // retry.
    void TearDown() override {
        RetryCount = 0;
        ObjectTest::TearDown();
    }
};

// The message is the smaller of the retry count and the number of hints, less 1: with 3 hints, 2
// retries give message 1, while 3 and 5 retries both give 2. Without a retry there is no hint.
TEST_F(BossHintTest, HintAfterRetriesOnlyUpToTheLastOne) {
    AddPlayer(0, 0, {10.0f, 5.0f, -20.0f});
    Task* owner = PlaceKept(NullTaskFunc, {0, 0, 0});
    RetryCount = 0;
    EXPECT_EQ(BossHintCreate(3, 0, owner), nullptr);
    struct Case {
        int n, retries;
        float message;
    } cases[] = {{3, 1, 0}, {3, 2, 1}, {3, 3, 2}, {3, 5, 2}, {5, 4, 3}};
    for (const Case& c : cases) {
        RetryCount = static_cast<std::int16_t>(c.retries);
        Task* hint = BossHintCreate(c.n, 0, owner);
        ASSERT_NE(hint, nullptr) << c.retries;
        EXPECT_EQ(hint->parent, owner);
        // The hint's entity carries the message number in its scale.x. It stands at the player's x
        // and 20 above the player, 5 + 20 = 25, not at the owner's origin.
        EXPECT_EQ(hint->entity->scale.x, c.message) << c.n << " " << c.retries;
        EXPECT_EQ(hint->entity->pos.y, 25.0f);
        EXPECT_EQ(hint->entity->pos.x, 10.0f);
        TaskDelete(hint);
    }
}

} // namespace
