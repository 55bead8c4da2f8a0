// The guard robots' voice lines: the table's rows, the opening line with its
// follow-up, a later hit's line taking over before the opening one ends, and
// the task's end after the defeat line (reading no row past the kind's three).
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "port/sound/adx.h"
#include "src/core/task.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace grobo_adx_test {

TEST(GroboAdxTable, ThreeRowsPerKindAtOnceThenOneHitPointThenDefeat) {
    struct Case {
        int kind;
        int voices[3];
        int followUp;
    };
    const Case cases[] = {{0, {2091, 2093, 2094}, 2092}, {1, {2103, 2104, 2105}, 2092}, {2, {2098, 2099, 2100}, 2092}};
    const int triggers[3] = {kGroboAdxAtOnce, 1, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(GroboAdxTable[c.kind][r].voice, c.voices[r]);
            EXPECT_EQ(GroboAdxTable[c.kind][r].trigger, triggers[r]);
            EXPECT_EQ(GroboAdxTable[c.kind][r].followUp, r == 0 ? c.followUp : -1);
        }
    }
}

class GroboAdxTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedWork_ = AdxWork;
        savedEnabled_ = VoicesEnabled;
        AdxWork = &work_;
        VoicesEnabled = 1;
        for (VoiceChannel& ch : work_.channels) ch.requestedClip = -1;
    }
    void TearDown() override {
        TaskDeleteAll();
        AdxWork = savedWork_;
        VoicesEnabled = savedEnabled_;
        ObjectTest::TearDown();
    }
    // Runs a frame and notes every clip newly asked for on a channel.
    void Frame(Task* t) {
        t->exec(t);
        for (VoiceChannel& ch : work_.channels)
            if (ch.requestedClip >= 0) {
                asked_.push_back(ch.requestedClip);
                ch.requestedClip = -1;
                ch.status = 1; // playing
            }
    }
    void LineEnds() {
        for (VoiceChannel& ch : work_.channels) ch.status = 0;
    }
    AdxWorkRecord work_{};
    AdxWorkRecord* savedWork_ = nullptr;
    std::uint8_t savedEnabled_ = 0;
    std::vector<int> asked_;
};

TEST_F(GroboAdxTest, TheOpeningLineThenItsFollowUp) {
    float power = 4.0f;
    Task* t = GroboAdxCreate(1, &power);
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 6; ++i) Frame(t);
    EXPECT_EQ(asked_, (std::vector<int>{2103}));
    for (int i = 0; i < 30; ++i) Frame(t);
    EXPECT_EQ(asked_.size(), 1u) << "the follow-up waits for the line's end";
    LineEnds();
    for (int i = 0; i < 15; ++i) Frame(t);
    EXPECT_EQ(asked_.size(), 1u) << "15 frames of quiet first";
    Frame(t);
    EXPECT_EQ(asked_, (std::vector<int>{2103, 2092}));
}

TEST_F(GroboAdxTest, TwoQuickHitsSkipTheFollowUpAndTheTaskEndsAfterTheDefeatLine) {
    // Kind 2 is the table's last: its task must not read a row past its three.
    float power = 4.0f;
    Task* t = GroboAdxCreate(2, &power);
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 6; ++i) Frame(t);
    power = 1.0f;
    Frame(t);
    Frame(t);
    power = 0.0f;
    Frame(t);
    Frame(t);
    EXPECT_EQ(asked_, (std::vector<int>{2098, 2099, 2100}));
    LineEnds();
    int frames = 0;
    while (t->exec != TaskDelete && frames < 400) {
        Frame(t);
        ++frames;
    }
    EXPECT_EQ(frames, 1 + 15 + 90);
    EXPECT_EQ(asked_.size(), 3u);
}

TEST_F(GroboAdxTest, RefusesAnUnknownKindOrNoHitPoints) {
    float power = 4.0f;
    EXPECT_EQ(GroboAdxCreate(3, &power), nullptr);
    EXPECT_EQ(GroboAdxCreate(-1, &power), nullptr);
    EXPECT_EQ(GroboAdxCreate(0, nullptr), nullptr);
}

} // namespace grobo_adx_test
