// The circular shutter: how far its slides move frame by frame, what a switch
// going off does, and where its panels end.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "src/core/task.h"
#include "src/object/o_switch.h"
#include "src/stg32_ZiroraVavo/stg32_objects.h"
#include "tests/game/object/object_fixture.h"

namespace o_md_bigshutter_test {

// Slide A gains 0.5 a frame, so 65 takes 130 frames. B's first step is 1, and 66 such steps would
// make 66, so the last is cut to 65.5. As the two slides share frame 130, the whole opening takes
// 130 + 66 - 1 = 195 frames.
TEST(BigShutterSlides, InnerFullAfter130FramesOuterAfter66More) {
    ShutterSlides s{};
    int frame = 0;
    // The frame limit ends the loop should A never fill, so a broken step fails the test and does
    // not hang it.
    while (s.a < 65.0f && frame < 1000) {
        EXPECT_FALSE(IrisShutterStep(&s, true));
        ++frame;
    }
    EXPECT_EQ(frame, 130);
    EXPECT_FLOAT_EQ(s.a, 65.0f);
    EXPECT_FLOAT_EQ(s.b, 1.0f) << "the frame that fills A starts B";
    // The frame that filled A gave B its first step: 66 steps in all.
    int more = 1;
    while (!IrisShutterStep(&s, true) && more < 1000) ++more;
    EXPECT_EQ(more, 65) << "B reaches 65.5 on its 66th step";
    EXPECT_EQ(frame + more, 195);
    EXPECT_FLOAT_EQ(s.b, 65.5f);
    EXPECT_FLOAT_EQ(s.a, 65.0f);
}

// A hundred frames bring A to 50. A single call with the switch off then zeroes both slides, with
// no gradual closing.
TEST(BigShutterSlides, SwitchOffSnapsShut) {
    ShutterSlides s{};
    for (int i = 0; i < 100; ++i) IrisShutterStep(&s, true);
    EXPECT_FLOAT_EQ(s.a, 50.0f);
    EXPECT_FALSE(IrisShutterStep(&s, false));
    EXPECT_FLOAT_EQ(s.a, 0.0f);
    EXPECT_FLOAT_EQ(s.b, 0.0f);
}

// An outer panel moves outward by B alone, an inner one by A + B from the sum of both offsets. For
// the inner panel, 97.5 - 65 = 32.5 when shut, 97.5 once A is full and 163 once B is too.
TEST(BigShutterPanels, OpenInnerPanelsEnd130AndAHalfOutOuterOnes65AndAHalf) {
    const float outer[3] = {0.0f, -7.5f, 97.5f};
    const float inner[3] = {0.0f, 0.0f, -65.0f};
    struct Case {
        bool isInner;
        float a, b;
        qzVector at;
    };
    const Case cases[] = {
        {false, 0.0f, 0.0f, {0.0f, -7.5f, 97.5f}},
        {true, 0.0f, 0.0f, {0.0f, -7.5f, 32.5f}},
        {false, 65.0f, 65.5f, {0.0f, -7.5f, 163.0f}},
        {true, 65.0f, 65.5f, {0.0f, -7.5f, 163.0f}},
        {true, 65.0f, 0.0f, {0.0f, -7.5f, 97.5f}},
    };
    for (const Case& c : cases) {
        const qzVector p = IrisShutterPanelOffset(outer, inner, c.isInner, c.a, c.b);
        EXPECT_FLOAT_EQ(p.x, c.at.x) << c.isInner << " " << c.a << " " << c.b;
        EXPECT_FLOAT_EQ(p.y, c.at.y) << c.isInner << " " << c.a << " " << c.b;
        EXPECT_FLOAT_EQ(p.z, c.at.z) << c.isInner << " " << c.a << " " << c.b;
    }
    // Along x the same.
    const float side[3] = {-97.5f, -7.5f, 0.0f};
    const float sideInner[3] = {65.0f, 0.0f, 0.0f};
    // Outward is negative here: -97.5 + 65 = -32.5 shut, then -32.5 - 65 - 65.5 = -163 open.
    EXPECT_FLOAT_EQ(IrisShutterPanelOffset(side, sideInner, true, 65.0f, 65.5f).x, -163.0f);
}

class BigShutterTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        std::copy(std::begin(SwitchStates), std::end(SwitchStates), std::begin(saved_));
        // The switch states are global, so each test starts with all of them off and TearDown puts
        // the saved ones back.
        std::fill(std::begin(SwitchStates), std::end(SwitchStates), 0);
    }
    void TearDown() override {
        TaskDeleteAll();
        std::copy(std::begin(saved_), std::end(saved_), std::begin(SwitchStates));
        ObjectTest::TearDown();
    }
    std::uint8_t saved_[kSwitchCount]{};
};

TEST_F(BigShutterTest, OpensOnItsSwitchClosesWhenItGoesOffAndRetiresOpen) {
    // The 5 is the number of the switch the shutter watches.
    Task* t = PlaceKept(ObjectBigShutter, {0.0f, 0.0f, 0.0f}, {}, {5, 0, 0});
    Frame();
    ASSERT_EQ(t->exec, IrisShutterExec);
    Frame(10);
    EXPECT_EQ(t->entity->action, 0) << "closed while the switch is off";
    SwitchStates[5] = 1;
    Frame();
    EXPECT_EQ(t->entity->action, 1);
    // With the frame above this makes 100 switched-on frames, so A stands at 50.
    Frame(99);
    const auto* s = static_cast<const ShutterSlides*>(t->work2);
    EXPECT_FLOAT_EQ(s->a, 50.0f);
    SwitchStates[5] = 0;
    Frame();
    EXPECT_EQ(t->entity->action, 0);
    EXPECT_FLOAT_EQ(s->a, 0.0f);
    SwitchStates[5] = 1;
    Frame();
    EXPECT_EQ(t->entity->action, 1) << "the opening starts again";
    // Together with the frame before, 194 frames have passed since the switch came on again, one
    // short of fully open. The count starts over because closing cleared both slides.
    Frame(193);
    EXPECT_EQ(t->entity->action, 1);
    Frame();
    EXPECT_EQ(t->entity->action, 2) << "open on the 195th switched-on frame";
    EXPECT_EQ(t->exec, TaskDelete);
}

} // namespace o_md_bigshutter_test
