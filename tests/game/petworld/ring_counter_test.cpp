// The pet world's ring counter: the total split into its seven digit rows
// (ones first, blank above the highest digit, 0 shown alone for nothing) at
// each edge of a digit count and of the counter's range, and the roll that
// brings the shown total to the one set, a step every three frames, never
// past it, up and down.
#include "src/petworld/menu/ring_counter.h"

#include "src/core/task.h"
#include "src/save/save_record.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::int8_t B = kRingBlank;

TEST(RingCounterDigits, TotalsSplitIntoOnesFirstWithBlanksAboveAndJoinBack) {
    struct Row {
        std::int32_t value;
        std::int8_t digits[kRingDigits];
        std::int32_t joined;
    };
    const Row rows[] = {
        {0, {0, B, B, B, B, B, B}, 0},
        {9, {9, B, B, B, B, B, B}, 9},
        {10, {0, 1, B, B, B, B, B}, 10},
        {3000, {0, 0, 0, 3, B, B, B}, 3000},
        {99999, {9, 9, 9, 9, 9, B, B}, 99999},
        {100000, {0, 0, 0, 0, 0, 1, B}, 100000},
        {9999999, {9, 9, 9, 9, 9, 9, 9}, 9999999},
        {10000000, {9, 9, 9, 9, 9, 9, 9}, 9999999},
        {-1, {0, B, B, B, B, B, B}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        std::int8_t digits[kRingDigits];
        AL_RingSplit(r.value, digits);
        for (int p = 0; p < kRingDigits; ++p) EXPECT_EQ(digits[p], r.digits[p]) << p;
        EXPECT_EQ(AL_RingJoin(digits), r.joined);
    }
}

class RingCounterRoll : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = TotalRings;
        AL_RingCounter = {};
        task_ = Task{};
    }
    void TearDown() override {
        TotalRings = saved_;
        AL_RingCounter = {};
    }
    // The shown totals, each once, as the counter rolls from `from` to `to`,
    // and the frames it took.
    std::vector<std::int32_t> Roll(std::int32_t from, std::int32_t to, int* frames) {
        AL_RingCounter = {};
        TotalRings = static_cast<std::uint32_t>(from);
        AL_RingCounterExec(&task_);
        EXPECT_EQ(AL_RingCounter.shown, from);
        AL_SetRingTotal(to);
        EXPECT_EQ(TotalRings, static_cast<std::uint32_t>(to));
        std::vector<std::int32_t> shown;
        *frames = 0;
        while (*frames < 200 && (AL_RingCounter.shown != to || AL_RingCounter.phase % 3 != 0)) {
            AL_RingCounterExec(&task_);
            ++*frames;
            if (shown.empty() || shown.back() != AL_RingCounter.shown) shown.push_back(AL_RingCounter.shown);
        }
        return shown;
    }
    Task task_{};
    std::uint32_t saved_ = 0;
};

TEST_F(RingCounterRoll, UpAndDownByTheHighestDigitOfNineTenthsOfTheGapNeverPastIt) {
    int frames = 0;
    // Up from 0 to 150: nine tenths of 150 is 135, so the hundreds and all
    // below turn (111); then the tens (122, 133, 144), then the ones.
    const std::vector<std::int32_t> up = {111, 122, 133, 144, 145, 146, 147, 148, 149, 150};
    EXPECT_EQ(Roll(0, 150, &frames), up);
    // Ten steps of three frames; on the next the rolled digits settle.
    EXPECT_EQ(frames, 30);
    AL_RingCounterExec(&task_);
    std::int8_t digits[kRingDigits];
    AL_RingSplit(150, digits);
    for (int p = 0; p < kRingDigits; ++p) EXPECT_EQ(AL_RingCounter.shownDigits[p], digits[p]) << p;

    // Down from 150 to 0: the hundreds' 1 goes blank as the lower digits
    // turn down (49), then the tens (38 ... 5), then the ones to a lone 0.
    const std::vector<std::int32_t> down = {49, 38, 27, 16, 5, 4, 3, 2, 1, 0};
    EXPECT_EQ(Roll(150, 0, &frames), down);
    EXPECT_EQ(frames, 30);
    AL_RingCounterExec(&task_);
    EXPECT_EQ(AL_RingCounter.shownDigits[0], 0);
    for (int p = 1; p < kRingDigits; ++p) EXPECT_EQ(AL_RingCounter.shownDigits[p], kRingBlank) << p;

    // A shop's purchase: 3000 less 120 never shows less than 2880 on the way.
    const std::vector<std::int32_t> paid = Roll(3000, 2880, &frames);
    ASSERT_FALSE(paid.empty());
    EXPECT_EQ(paid.back(), 2880);
    for (const std::int32_t s : paid) EXPECT_GE(s, 2880);
}

} // namespace
