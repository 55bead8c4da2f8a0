// Stage 12's signal posts: the head's turn by the shorter way, the swing of
// a struck arm, and the lamp that stops blinking once struck.
#include <gtest/gtest.h>

#include "src/stage_kit/harbour/o_wb_signal.h"

namespace o_wb_signal_test {

TEST(WbSignalHead, TurnsTheShorterWayAtMost0xA0AFrame) {
    struct Case {
        std::uint16_t head, target, next;
    };
    const Case cases[] = {
        {0x1000, 0x1000, 0x1000},              // on target
        {0x1000, 0x109F, 0x109F},              // 0x9F: reached in one step
        {0x1000, 0x10A0, 0x10A0},              // 0xA0: still one step
        {0x1000, 0x10A1, 0x10A0},              // 0xA1: clamped
        {0x1000, 0x0F5F, 0x0F60},              // -0xA1: clamped
        {0x0100, 0x0000, 0x0060},              // across zero, backwards
        {0xFFC0, 0x0040, 0x0040},              // across zero, forwards
        {0x0000, 0x7FFF, 0x00A0},              // just under half a turn: forwards
        {0x0000, 0x8001, 0xFF60},              // just over: backwards
    };
    for (const Case& c : cases)
        EXPECT_EQ(WbSignalHeadTurn(c.head, c.target), c.next) << std::hex << c.head << " -> " << c.target;
    // A target 0xFF00 ahead is a turn of -0x100: -160, then -96.
    std::uint16_t head = 0x2000;
    const std::uint16_t target = static_cast<std::uint16_t>(head + 0xFF00);
    head = WbSignalHeadTurn(head, target);
    EXPECT_EQ(head, 0x2000 - 160);
    head = WbSignalHeadTurn(head, target);
    EXPECT_EQ(head, 0x2000 - 256);
    EXPECT_EQ(head, target);
}

TEST(WbSignalSwing, StruckArmFallsFromRestAndBouncesAtTheTop) {
    // Reloaded struck: s = 0, speed 0; the pull alone brings it down.
    WbSwing s{0.0f, 0.0f};
    WbSwingStep(s);
    EXPECT_FLOAT_EQ(s.speed, 0.008f);
    EXPECT_FLOAT_EQ(s.value, 0.008f);
    WbSwingStep(s);
    EXPECT_FLOAT_EQ(s.speed, 0.008f * 0.99f + 0.008f);
    int frames = 2;
    while (s.speed > 0.0f && frames < 200) {
        WbSwingStep(s);
        ++frames;
    }
    ASSERT_LT(frames, 200);
    EXPECT_EQ(s.value, 1.0f);
    EXPECT_LT(s.speed, 0.0f);
    // The bounce at the bottom turns a falling swing upward at 0.7.
    WbSwing low{0.01f, -0.1f};
    WbSwingStep(low);
    EXPECT_EQ(low.value, 0.0f);
    EXPECT_FLOAT_EQ(low.speed, (0.1f * 0.99f - 0.008f) * 0.7f);
    // A swing that stays inside keeps its speed's sign.
    WbSwing mid{0.5f, 0.1f};
    WbSwingStep(mid);
    EXPECT_FLOAT_EQ(mid.value, 0.5f + 0.107f);
    EXPECT_FLOAT_EQ(mid.speed, 0.107f);
}

TEST(WbSignalLamp, BlinksWhileStandingAndStaysGreyOnceStruck) {
    struct Case {
        std::uint32_t frame;
        bool struck;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {0, false, 0xFFFFFFFFu},  {19, false, 0xFFFFFFFFu}, {20, false, 0xFF808080u},
        {39, false, 0xFF808080u}, {40, false, 0xFFFFFFFFu}, {0, true, 0xFF808080u},
        {19, true, 0xFF808080u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WbSignalLampColour(c.frame, c.struck), c.colour) << c.frame << (c.struck ? " struck" : "");
}

} // namespace o_wb_signal_test
