// The rooms' props: the choices a draw makes, the hangyo repeating its one
// animation, prop 1's long sequence holding at 13 for 90 frames, prop 3's
// sequence, and prop 2's swing and wait.
#include "src/petworld/stg_kinder/kinder_props.h"

#include "platform/crt/crt_rand.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(KinderPropsTest, DrawsChooseAnimationsAtTheirEdges) {
    const struct {
        float r;
        int hangyo, prop;
    } cases[] = {{0.0f, 1, 1},   {0.2999f, 1, 1}, {0.3f, 1, 2},   {0.3999f, 1, 2}, {0.4f, 2, 2},
                 {0.5999f, 2, 2}, {0.6f, 2, 3},   {0.7999f, 2, 3}, {0.8f, 3, 3},   {0.8999f, 3, 3},
                 {0.9f, 3, 4},   {0.9999f, 3, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(AL_HangyoAnimFor(c.r), c.hangyo) << c.r;
        EXPECT_EQ(AL_KinderPropAnimFor(c.r), c.prop) << c.r;
    }
}

TEST(KinderPropsTest, HangyoChoosesOnceAndRepeatsItsAnimation) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        platform::crt::Srand(seed);
        AL_KinderPropAnim a = {};
        AL_HangyoStep(&a);
        const int anim = a.anim;
        ASSERT_GE(anim, 1);
        EXPECT_EQ(a.motion, anim - 1);
        int wraps = 0;
        for (int f = 0; f < 1000; ++f) {
            const float before = a.frame;
            AL_HangyoStep(&a);
            EXPECT_EQ(a.anim, anim);
            if (a.frame < before) ++wraps;
        }
        EXPECT_GE(wraps, 5) << seed;
    }
}

// Prop 1's sequence: up to 9, three dips to 8 and back, up to 13, held there
// 90 frames, then on to 20 and a new choice.
TEST(KinderPropsTest, PropOneSequenceHoldsAtThirteenForNinetyFrames) {
    AL_KinderPropAnim a = {4, 1, 0, 0, 0.0f};
    std::vector<int> steps;
    int held = 0, frames = 0;
    while (a.anim == 4 && frames < 5000) {
        if (steps.empty() || steps.back() != a.step) steps.push_back(a.step);
        AL_KinderProp1Step(&a);
        ++frames;
        if (a.anim == 4 && a.frame == 13.0f) ++held;
        EXPECT_GE(a.frame, 0.0f);
        if (a.anim == 4 && a.step >= 1 && a.step <= 6) {
            EXPECT_GE(a.frame, 8.0f);
            EXPECT_LE(a.frame, 9.0f);
        }
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(held, 91); // the frame that reaches 13, then the 90 of the wait
    EXPECT_NE(a.anim, 0);
    EXPECT_EQ(a.frame, 0.0f);
}

TEST(KinderPropsTest, PropThreeSequenceSwingsBetweenZeroAndSeven) {
    AL_KinderPropAnim a = {4, 1, 0, 0, 0.0f};
    std::vector<float> holds;
    int frames = 0;
    while (a.anim == 4 && frames < 5000) {
        const int step = a.step;
        AL_KinderProp3Step(&a);
        ++frames;
        if (a.anim == 4 && a.step != step) holds.push_back(a.frame);
    }
    EXPECT_EQ(holds, (std::vector<float>{7, 0, 7, 0, 7, 0, 7}));
    // Plain animations end past their limits: prop 3's first takes 27 frames
    // (0.3 a frame past 8), prop 1's 41 (0.2 past 8).
    const struct {
        void (*step)(AL_KinderPropAnim*);
        int frames;
    } plain[] = {{AL_KinderProp1Step, 41}, {AL_KinderProp3Step, 27}};
    for (const auto& c : plain) {
        AL_KinderPropAnim p = {1, 0, 0, 0, 0.0f};
        int n = 0;
        do {
            c.step(&p);
        } while (++n < 1000 && p.frame != 0.0f);
        EXPECT_EQ(n, c.frames);
    }
}

TEST(KinderPropsTest, PropTwoSwingsUpAndBackThenWaits) {
    platform::crt::Srand(9);
    AL_KinderSwing s = {};
    AL_KinderProp2Step(&s);
    EXPECT_EQ(s.state, 1);
    std::vector<int> angles;
    while (s.state != 3 && angles.size() < 100) {
        AL_KinderProp2Step(&s);
        angles.push_back(s.angle);
    }
    EXPECT_EQ(angles.size(), 16u);
    EXPECT_EQ(angles[7], 0x8000);
    EXPECT_EQ(angles.back(), 0);
    EXPECT_GE(s.wait, 240);
    EXPECT_LT(s.wait, 720);
    const int wait = s.wait;
    for (int i = 0; i < wait; ++i)
        AL_KinderProp2Step(&s);
    EXPECT_EQ(s.state, 1);
}

} // namespace
