// Switches: kind and number from the parameters, the state table's mask, the
// tip pushed by players and pushers, and the four kinds' presses.
#include "src/object/o_switch.h"

#include "src/core/task.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using objecttest::ObjectTest;

class SwitchTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        SwitchStatesReset();
    }
    void TearDown() override {
        ObjectTest::TearDown();
        SwitchStatesReset();
    }
    // A switch at the origin set up by its first frame.
    Task* MakeSwitch(float kind, float number, float time = 0.0f) {
        Task* t = PlaceKept(ObjectSwitch, {0, 0, 0}, {kind, number, time});
        Frame();
        return t;
    }
    static SwitchWork* Work(Task* t) { return static_cast<SwitchWork*>(t->work4); }
    qzVector pusher{6, 0, 0};
};

TEST_F(SwitchTest, KindAndNumberFromTheParameters) {
    struct Case {
        float p1, p2;
        int kind, number;
    } cases[] = {
        {0, 0, 0, 0}, {3, 31, 3, 31}, {4, 32, 4, 31}, {5, 40, 4, 31}, {7, 5.9f, 4, 5}, {-1, -1, 4, 31},
    };
    for (const Case& c : cases) {
        Task* t = MakeSwitch(c.p1, c.p2);
        ASSERT_NE(Work(t), nullptr);
        EXPECT_EQ(Work(t)->kind, c.kind) << c.p1;
        EXPECT_EQ(Work(t)->number, c.number) << c.p2;
        EXPECT_EQ(t->entity->action, 1);
        TaskDelete(t);
    }
}

TEST_F(SwitchTest, TheStateTableIsMaskedToItsSize) {
    SwitchTurnOn(0x105);  // the 0xff mask would have written past the 32 bytes
    EXPECT_EQ(SwitchStates[5], kSwitchOn | kSwitchChanged);
    EXPECT_TRUE(SwitchIsOn(5));
    EXPECT_TRUE(SwitchIsOn(37));
    EXPECT_FALSE(SwitchIsOn(6));
    SwitchTurnOff(0xFF + 6);  // 261 & 31 = 5
    EXPECT_EQ(SwitchStates[5], kSwitchChanged);
    SwitchTurnOn(7);
    SwitchTurnOffQuiet(39);
    EXPECT_EQ(SwitchStates[7], kSwitchChanged);
}

// The tip after one frame with one pusher or player at a point relative to
// the switch: pushed off the target (0, 5, 0) within the pusher's radius.
TEST_F(SwitchTest, TipPushedWithinTheRadius) {
    struct Case {
        bool player;
        qzVector at;
        qzVector tip;
    } cases[] = {
        {false, {6, 0, 0}, {-6, 0, 0}},       {false, {11.9f, 0, 0}, {-0.1f, 0, 0}},
        {false, {12, 0, 0}, {0, 0, 0}},       {false, {0, 10, 0}, {0, -7, 0}},  // from above: the sphere
        {false, {0, 0, 0}, {0, 0, 0}},        {false, {5, -25, 0}, {5 - 60 / std::sqrt(125.0f), 0, 0}},
        {false, {5, -27, 0}, {0, 0, 0}},      {true, {7.9f, 0, 0}, {-0.1f, 0, 0}},
        {true, {8, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Task* t = MakeSwitch(0, 1);
        Task* p = nullptr;
        qzVector at = c.at;
        if (c.player) p = AddPlayer(0, 0, at);
        else SwitchPushers[3] = &at;
        SwitchTipStep(t);
        EXPECT_NEAR(Work(t)->tip.x, c.tip.x, 1e-4f) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(Work(t)->tip.y, c.tip.y, 1e-4f) << c.at.x << "," << c.at.y;
        EXPECT_FALSE(std::isnan(Work(t)->velocity.x));
        SwitchPushers[3] = nullptr;
        if (p) TaskDelete(p);
        TaskDelete(t);
    }
}

TEST_F(SwitchTest, PushersAreAveragedWithTheUntouchedOnes) {
    Task* t = MakeSwitch(0, 1);
    qzVector far{100, 0, 0};
    SwitchPushers[0] = &pusher;
    SwitchPushers[15] = &far;
    SwitchTipStep(t);
    EXPECT_NEAR(Work(t)->tip.x, -3.0f, 1e-5f);
    EXPECT_NEAR(Work(t)->velocity.x, -0.6f, 1e-5f);
    EXPECT_LT(Work(t)->tiltZ, 0x7fff);
    EXPECT_GT(Work(t)->tiltZ, 0);  // pushed toward -x: turned positively about z
}

TEST_F(SwitchTest, ToggleTurnsOncePerPressAfterTheTipRests) {
    Task* t = MakeSwitch(0, 9);
    SwitchPushers[0] = &pusher;
    Frame();
    EXPECT_FALSE(SwitchIsOn(9));  // the tip moves first, the press counts next frame
    Frame();
    EXPECT_TRUE(SwitchIsOn(9));
    EXPECT_EQ(t->entity->command, 1);
    Frame(30);
    EXPECT_TRUE(SwitchIsOn(9));  // standing on it turns it once
    SwitchPushers[0] = nullptr;
    Frame(2);
    SwitchPushers[0] = &pusher;
    Frame(3);
    EXPECT_TRUE(SwitchIsOn(9));  // not at rest yet: the same press
    SwitchPushers[0] = nullptr;
    Frame(400);
    EXPECT_EQ(t->entity->index, 0);
    EXPECT_TRUE(SwitchIsOn(9));
    EXPECT_NEAR(Work(t)->tip.x, 0.0f, 0.01f);  // swung back to rest
    SwitchPushers[0] = &pusher;
    Frame(2);
    EXPECT_FALSE(SwitchIsOn(9));
    EXPECT_EQ(t->entity->command, 0);
}

TEST_F(SwitchTest, HoldTurnsOffOnceTheCountdownRunsOut) {
    Task* t = MakeSwitch(1, 2);
    SwitchPushers[0] = &pusher;
    Frame(2);
    EXPECT_TRUE(SwitchIsOn(2));
    SwitchPushers[0] = nullptr;
    Frame(3);
    EXPECT_TRUE(SwitchIsOn(2));
    Frame(400);
    EXPECT_FALSE(SwitchIsOn(2));
    EXPECT_EQ(t->entity->command, 0);
    EXPECT_EQ(Work(t)->glow, 20);  // faded from 255 by 30 a frame, then resting
}

TEST_F(SwitchTest, LatchStaysOn) {
    MakeSwitch(3, 4);
    SwitchPushers[0] = &pusher;
    Frame(2);
    SwitchPushers[0] = nullptr;
    Frame(400);
    EXPECT_TRUE(SwitchIsOn(4));
}

TEST_F(SwitchTest, TimedLengthFromParameter3) {
    struct Case {
        float p3;
        int frames;
    } cases[] = {{5.0f, 5}, {5.5f, 5}, {6.0f, 6}, {29999.0f, 29999}, {30000.0f, 5}, {-3.0f, 5}};
    for (const Case& c : cases) {
        Task* t = MakeSwitch(2, 6, c.p3);
        SwitchPushers[0] = &pusher;
        Frame(2);
        EXPECT_EQ(t->entity->counter, c.frames) << c.p3;
        SwitchPushers[0] = nullptr;
        TaskDelete(t);
    }
}

TEST_F(SwitchTest, TimedRestartsWhenAnotherTurnsItsNumberOn) {
    Task* t = MakeSwitch(2, 12, 100);
    SwitchTurnOn(12);
    Frame();
    EXPECT_EQ(SwitchStates[12], kSwitchOn);  // the changed bit was taken
    EXPECT_EQ(t->entity->counter, 99);
    EXPECT_EQ(Work(t)->blink, 3);  // 1 + trunc(0.06 x 60), counted once
    Frame(98);
    EXPECT_TRUE(SwitchIsOn(12));
    Frame();
    EXPECT_FALSE(SwitchIsOn(12));
    EXPECT_EQ(t->entity->command, 0);
}

TEST_F(SwitchTest, DeletedSwitchLeavesItsStateAndFreesItsWorkOnce) {
    Task* t = MakeSwitch(3, 8);
    SwitchPushers[0] = &pusher;
    Frame(2);
    SwitchPushers[0] = nullptr;
    TaskDelete(t);  // under ASan: freed once, by the deletion
    EXPECT_TRUE(SwitchIsOn(8));
}

} // namespace
