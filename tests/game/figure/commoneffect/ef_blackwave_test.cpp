// The earthquake's black waves: the generator sends its first wave on its
// second update and one every 14 frames after, each wave widening by 0.3 a
// frame for 31 frames; the generator ends once its waves are sent and gone,
// or at once when its player leaves.
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "src/player/player.h"
#include "tests/game/figure/commoneffect/commoneffect_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace playertest {
namespace {

class BlackWaveTest : public CommonEffectTest {
protected:
    Task* Generator(int waves) {
        Task* g = CreateBlackWaveGenerator();
        EXPECT_NE(g, nullptr);
        auto* w = static_cast<BlackWaveWork*>(g->work4);
        w->user = 0;
        w->target = 0;
        w->kind = static_cast<std::int16_t>(waves);
        w->position[0] = 1.0f;
        w->position[1] = 2.0f;
        w->position[2] = 3.0f;
        return g;
    }
};

TEST_F(BlackWaveTest, WavesComeOnTheSecondUpdateAndEveryFourteenFrames) {
    Task* g = Generator(3);
    std::vector<int> sentAt;
    int sent = 0;
    for (int update = 1; update <= 40; ++update) {
        Run(1);
        const int left = static_cast<BlackWaveWork*>(g->work4)->kind;
        if (3 - left > sent) {
            sent = 3 - left;
            sentAt.push_back(update);
        }
    }
    EXPECT_EQ(sentAt, (std::vector<int>{2, 16, 30}));
    const BlackWave* first = static_cast<const BlackWave*>(g->firstChild->work2);
    EXPECT_FLOAT_EQ(first->centre.y, 2.0f);
    EXPECT_FLOAT_EQ(first->size, 1.0f + 0.3f * 25); // made on update 16, run 25 times
}

TEST_F(BlackWaveTest, AWaveLivesThirtyOneFramesAndTheGeneratorEndsAfterTheLast) {
    Task* g = Generator(1);
    Run(2);
    ASSERT_EQ(Children(g), 1);
    Run(29);
    EXPECT_EQ(Children(g), 1); // age 30
    Run(1);
    EXPECT_EQ(Children(g), 0);
    ASSERT_EQ(Find(BlackWaveGeneratorExec), g);
    Run(1);
    EXPECT_EQ(Find(BlackWaveGeneratorExec), nullptr);
}

TEST_F(BlackWaveTest, TheGeneratorEndsWithItsPlayer) {
    Generator(5);
    Run(3);
    TaskDelete(player_);
    Run(1);
    EXPECT_EQ(Find(BlackWaveGeneratorExec), nullptr);
}

} // namespace
} // namespace playertest
