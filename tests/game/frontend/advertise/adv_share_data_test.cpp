// The shared menu routines: the list cursor's steps toward its target and the
// digits the number drawers queue.
#include "graphics/screen/qxv_screen.h"
#include "platform/arena/low_arena.h"
#include "src/frontend/advertise/adv_share_data.h"
#include "src/frontend/menu_sprite_queue.h"

#include <gtest/gtest.h>

namespace {

// The selected row is top + cursor. Below the target the cursor advances until it reaches window -
// 1, then top advances; above the target the cursor goes back to 0 before top follows. With a
// window of 5, top 0 and cursor 4 select row 4, so a target of 9 raises top to 1.
TEST(MenuListStepTest, TheSelectionMovesOneRowAFrameTowardItsTarget) {
    struct Row {
        int top, cursor, target, window;
        int topAfter, cursorAfter;
    } rows[] = {
        {0, 4, 9, 5, 1, 4},  // at the window's bottom: the list scrolls
        {0, 3, 9, 5, 0, 4},  // one row above it: the cursor moves
        {3, 0, 1, 5, 2, 0},  // at the top: the list scrolls up
        {3, 1, 1, 5, 3, 0},  // the cursor moves up
        {2, 2, 4, 5, 2, 2},  // on the target: nothing moves
        {4, 3, 0, 5, 0, 0},  // target 0: straight to the top
        {0, 0, 1, 1, 1, 0},  // a one-row window scrolls at once
    };
    for (const Row& r : rows) {
        std::int32_t top = r.top, cursor = r.cursor;
        MenuListView view{&top, &cursor, r.target, r.window};
        MenuListStep(&view);
        EXPECT_EQ(top, r.topAfter) << r.top << "," << r.cursor << " -> " << r.target;
        EXPECT_EQ(cursor, r.cursorAfter) << r.top << "," << r.cursor << " -> " << r.target;
    }
    // Far from its target, one row a frame.
    std::int32_t top = 0, cursor = 0;
    // In a window of 3 the cursor takes the first two steps and top the other five, so row 7 is
    // reached as top 5 and cursor 2.
    MenuListView view{&top, &cursor, 7, 3};
    for (int frame = 0; frame < 6; ++frame) MenuListStep(&view);
    EXPECT_EQ(top + cursor, 6);
    MenuListStep(&view);
    EXPECT_EQ(top + cursor, 7);
    EXPECT_EQ(cursor, 2);
}

class AdvShareNumberTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        list_ = static_cast<qzTexList*>(platform::LowAlloc(64));
        parts_ = static_cast<qzSpritePart*>(platform::LowAlloc(sizeof(qzSpritePart) * kAdvSharePartCount));
        // Kept before the globals are replaced, so that TearDown can put the old pointers back
        // before it frees the blocks.
        savedList_ = AdvShareTexList;
        savedParts_ = AdvShareParts;
        AdvShareTexList = list_;
        AdvShareParts = parts_;
        MenuSpriteQueueClear();
    }
    void TearDown() override {
        MenuSpriteQueueClear();
        AdvShareTexList = savedList_;
        AdvShareParts = savedParts_;
        platform::LowFree(list_);
        platform::LowFree(parts_);
    }
    // Empties the queue after reading it, so a count covers just the draws since the previous
    // call.
    int Queued() {
        const int n = MenuSpriteQueueCount();
        MenuSpriteQueueClear();
        return n;
    }
    qzTexList* list_ = nullptr;
    qzSpritePart* parts_ = nullptr;
    qzTexList* savedList_ = nullptr;
    qzSpritePart* savedParts_ = nullptr;
    const float at_[3] = {100.0f, 100.0f, -10.0f};
};

// A digits argument of 0 asks for as many digits as the value has, with one for the value 0. A
// negative argument fixes the width: -3 queues three digits for 7 and also three for 12345.
TEST_F(AdvShareNumberTest, NumbersDrawTheDigitsTheyNeedOrExactlyTheWidthAsked) {
    struct Row {
        int digits, value, queued;
    } rows[] = {{0, 0, 1}, {0, 9, 1}, {0, 10, 2}, {0, 105, 3}, {0, 99999, 5}, {-3, 7, 3}, {-3, 12345, 3}, {-1, 0, 1}};
    for (const Row& r : rows) {
        AdvShareNumberDraw(r.digits, at_, r.value, 1.0f);
        EXPECT_EQ(Queued(), r.queued) << r.digits << " " << r.value;
    }
}

// The width is an upper limit here: 7 in four places queues one digit, 123 in two places queues
// two.
TEST_F(AdvShareNumberTest, RightAlignedNumbersSkipTheirLeadingZeros) {
    struct Row {
        int width, value, queued;
    } rows[] = {{4, 7, 1}, {4, 0, 1}, {4, 10, 2}, {4, 1000, 4}, {2, 123, 2}};
    for (const Row& r : rows) {
        AdvShareNumberDrawRight(r.width, at_, r.value, 1.0f);
        EXPECT_EQ(Queued(), r.queued) << r.width << " " << r.value;
    }
}

TEST_F(AdvShareNumberTest, TimesAreSixDigitsAndTwoSeparators) {
    const std::uint8_t time[3] = {1, 2, 3};
    AdvShareTimeDraw(at_, time, 1.0f);
    EXPECT_EQ(Queued(), 8);
    // The first field may grow past two digits: 123 takes three, 4 and 5 take two each, and the
    // two separators make nine.
    const std::int32_t longTime[3] = {123, 4, 5};
    AdvShareTimeDrawLong(at_, longTime, 1.0f);
    EXPECT_EQ(Queued(), 9);
    AdvShareMinSecDraw(at_, time, 1.0f);
    EXPECT_EQ(Queued(), 5);
    // TearDown frees the block through list_, so clearing the global loses nothing.
    AdvShareTexList = nullptr;
    AdvShareTimeDraw(at_, time, 1.0f);
    EXPECT_EQ(Queued(), 0) << "nothing without the shared pictures";
}

} // namespace
