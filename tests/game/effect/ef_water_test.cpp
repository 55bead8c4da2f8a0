// Water ripples and columns: the ripple's growth and fade by frames, the
// column's drops (none for a column too small for one) and its life, the
// three ripples a column starts, the stage splash colours and ripple shades.
#include "tests/game/effect/effect_fixture.h"

#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_water.h"
#include "src/player/playersub.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/textures/effect_lists_writer.h"

#include <cmath>

using namespace tasktest;

namespace {

class Water : public efftest::EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        StageRippleHook = nullptr;
    }
    void TearDown() override {
        StageRippleHook = nullptr;
        EffectTest::TearDown();
    }
    static int Drops() { return Count(kEffWaterDrop); }
    static int Level3Tasks() {
        int n = 0;
        if (Task* head = TaskLevelHeads[3])
            for (Task* t = head;; t = t->next) {
                ++n;
                if (t->next == head) break;
            }
        return n;
    }
};

TEST_F(Water, RipplesAreShadedDarkerInStages25And26) {
    const struct {
        int stage;
        float shade;
    } cases[] = {{24, 1.0f}, {25, 0.4f}, {26, 0.3f}, {27, 1.0f}, {3, 1.0f}};
    for (const auto& c : cases) EXPECT_EQ(RippleShade(c.stage), c.shade) << c.stage;
}

TEST_F(Water, SplashColoursFollowTheStage) {
    const struct {
        int stage;
        std::uint32_t colour;
    } cases[] = {{3, 0xFF182928u}, {7, 0xFF404458u}, {2, 0xFF8080A0u}, {4, 0xFF8080A0u}, {8, 0xFF8080A0u}};
    for (const auto& c : cases) {
        SplashColourSet(c.stage);
        EXPECT_EQ(SplashColour, c.colour) << c.stage;
    }
}

// Without parameters: 0.025 a frame from 0.5 until the next step would pass
// 1.0 (at 0.975 + 0.025 = 1.0 it does not), then 25 frames of fading.
TEST_F(Water, RippleGrowsToItsLargestSizeThenFades) {
    const qzVector at = {0, 0, 0};
    Task* t = ObjectWaterripple(&at, nullptr, 0.5f);
    auto* w = static_cast<RippleWork*>(t->work2);
    int growing = 0;
    while (w->state == 0) {
        t->exec(t);
        ++growing;
    }
    EXPECT_NEAR(w->size, 1.0f, 1e-4f);
    EXPECT_EQ(growing, 20);
    int fading = 0;
    while (w->state == 1) {
        t->exec(t);
        ++fading;
    }
    EXPECT_EQ(fading, 25);
    t->exec(t);
    EXPECT_EQ(t->exec, TaskDelete);
}

TEST_F(Water, ASmallColumnThrowsNoDropsButStillShows) {
    const qzVector at = {0, 0, 0};
    EXPECT_NE(WaterColumnStart(&at, nullptr, 0.05f, 4.0f), nullptr);
    EXPECT_EQ(Drops(), 0);
    EXPECT_EQ(Level3Tasks(), 1);
    struct Case {
        float size;
        int drops;
    };
    // trunc(size x 16) drops: 0 just below 1/16, 1 from it, 15 just below 1.
    const Case cases[] = {{0.0624f, 0}, {0.0625f, 1}, {0.124f, 1}, {0.125f, 2}, {0.5f, 8}, {0.99f, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const int before = Drops();
        WaterColumnStart(&at, nullptr, c.size, 4.0f);
        EXPECT_EQ(Drops() - before, c.drops);
    }
    // No strength: a column and no drops.
    const int before = Drops();
    WaterColumnStart(&at, nullptr, 1.0f, 0.0f);
    EXPECT_EQ(Drops(), before);
}

// Each drop is tipped from the vertical by 10240 to 13312 units (56.25 to
// 73.125 degrees), so its rise is cos of that share of its speed.
TEST_F(Water, DropsFlyOutAtTheStrengthsSpeed) {
    const qzVector at = {0, 0, 0};
    WaterColumnStart(&at, nullptr, 0.25f, 4.0f); // 4 drops at speed sqrt(4) x 1.7
    ASSERT_EQ(Drops(), 4);
    for (ParticleRecord* p = EffKindDescs[kEffWaterDrop].first; p; p = p->next) {
        const qzVector v = ParticleVelocityGet(p);
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 3.4f, 1e-4f);
        EXPECT_GT(v.y / 3.4f, 0.2903f);
        EXPECT_LE(v.y / 3.4f, 0.5556f);
        EXPECT_GE(p->size, 0.9f);
        EXPECT_LT(p->size, 1.2f);
    }
}

// Strength 1: growths r x 0.02 + 0.06, r x 0.03 + 0.065 and r x 0.02 + 0.07,
// started at 1.1, 1.2 and 1.3 times the column's size, all up to 3.0.
TEST_F(Water, ColumnStartsThreeRipplesWhenTheHookIsInstalled) {
    StageRippleHook = [](const qzVector* p, const qzVector* s, float size) { ObjectWaterripple(p, s, size); };
    const qzVector at = {0, 0, 0};
    WaterColumnStart(&at, nullptr, 0.0f, 1.0f); // no column, no drops
    EXPECT_EQ(Level3Tasks(), 3);
    for (Task* t = TaskLevelHeads[3];; t = t->next) {
        auto* w = static_cast<RippleWork*>(t->work2);
        EXPECT_EQ(w->largest, 3.0f);
        EXPECT_GE(w->growth, 0.06f);
        EXPECT_LT(w->growth, 0.1f);
        if (t->next == TaskLevelHeads[3]) break;
    }
    WaterColumnStart(&at, nullptr, 2.0f, 1.0f); // beside the first three, of size 0
    const struct {
        float size, low, high;
    } rows[] = {{2.2f, 0.06f, 0.08f}, {2.4f, 0.065f, 0.095f}, {2.6f, 0.07f, 0.09f}};
    int found = 0;
    for (Task* t = TaskLevelHeads[3];; t = t->next) {
        if (t->exec == ObjectWaterrippleExec) {
            const auto* w = static_cast<const RippleWork*>(t->work2);
            for (const auto& r : rows) {
                if (w->size != r.size) continue;
                ++found;
                EXPECT_GE(w->growth, r.low) << r.size;
                EXPECT_LT(w->growth, r.high) << r.size;
            }
        }
        if (t->next == TaskLevelHeads[3]) break;
    }
    EXPECT_EQ(found, 3);
}

// Frame 0.14 a step: the 72nd step passes 10 (10.08) and ends the column,
// unless its alpha has run out first: from frame 6.02 on it squares and
// shrinks, falling to 0.01 or less well before.
TEST_F(Water, ColumnCyclesItsPicturesAndFadesOut) {
    const qzVector at = {0, 0, 0};
    Task* t = WaterColumnStart(&at, nullptr, 1.0f, 0.0f);
    auto* w = static_cast<WaterColumnWork*>(t->work2);
    for (int i = 0; i < 7; ++i) t->exec(t); // 0.98: not yet counting
    EXPECT_EQ(w->cycle, 0);
    t->exec(t); // 1.12
    EXPECT_EQ(w->cycle, 1);
    for (int i = 0; i < 7; ++i) t->exec(t);
    EXPECT_EQ(w->cycle, 4); // 8 goes back to 4
    int steps = 15;
    while (t->exec != TaskDelete && steps < 100) {
        t->exec(t);
        ++steps;
    }
    EXPECT_LT(steps, 72);
    EXPECT_LE(w->alpha, 0.01f);
}

TEST_F(Water, SplashArchivesFollowTheStage) {
    const struct {
        int stage;
        const char* archive;
    } cases[] = {{18, "BSPLASHDL"}, {17, "BSPLASH"}, {34, "BSPLASHLB1"}, {37, "BSPLASHLB1"}, {38, "BSPLASHLB1"},
                 {39, "BSPLASH"}, {65, "BSPLASHLB1"}, {1, "BSPLASH"}};
    for (const auto& c : cases) EXPECT_STREQ(SplashArchiveForStage(c.stage), c.archive) << c.stage;
}

// Installed, the player layer's splash hook throws a column and its ripples.
TEST_F(Water, InstalledHooksTurnThePlayersSplashIntoAColumn) {
    WaterHooksInstall();
    const qzVector at = {0, 0, 0};
    StageSplashHook(&at, 0, 0.5f, 2.0f);
    EXPECT_EQ(Drops(), 8);
    EXPECT_EQ(Level3Tasks(), 4); // the column and three ripples
    WaterHooksClear();
    EXPECT_EQ(StageSplashHook, nullptr);
    EXPECT_EQ(StageRippleHook, nullptr);
}

// The demo set's splash archive gives every picture of the splash list, and
// the release gives them back.
class SplashPictures : public textest::TextureTest {};

TEST_F(SplashPictures, TheDemoSetGivesTheSplashListItsTenPictures) {
    ASSERT_TRUE(demodata::WriteEffectLists(DataPath("")));
    const std::int16_t saved = StageNumber;
    StageNumber = 3;
    ASSERT_EQ(SplashLoadTextures(), 1);
    ASSERT_EQ(SplashTexList.count, 10u);
    for (std::uint32_t i = 0; i < SplashTexList.count; ++i)
        EXPECT_NE(SplashTexList.textures.get()[i].texture.get(), nullptr)
            << SplashTexList.textures.get()[i].name.get();
    // The ripple's picture comes by its own name, with its own id.
    ASSERT_EQ(WaterRippleTexList.count, 1u);
    EXPECT_STREQ(WaterRippleTexList.textures.get()[0].name.get(), "watercolumn01");
    const auto* ripple = WaterRippleTexList.textures.get()[0].texture.get();
    ASSERT_NE(ripple, nullptr);
    ASSERT_NE(ripple->record, nullptr);
    EXPECT_EQ(ripple->record->id, 9920);
    EXPECT_NE(ripple->record->desc.texture, nullptr);
    EXPECT_EQ(qzTexturesInUse, 11);
    SplashReleaseTextures();
    EXPECT_EQ(qzTexturesInUse, 0);
    EXPECT_EQ(WaterRippleTexList.textures.get()[0].texture.get(), nullptr);
    StageNumber = saved;
}

} // namespace
