// Stage 58: its object list (stage 11's objects, its own laser in row 92),
// the binding table the load hands on (the land's texture list kept out of
// it), the laser's sweep and hit cool-down, the light bombs' strength and the
// spotlight's direction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/texture/qz_texlist.h"
#include "src/core/task.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/texture.h"
#include "src/effect/ef_particle.h"
#include "src/stage_kit/final_base/light_bomb.h"
#include "src/stage_kit/prison/prison_objects.h"
#include "src/stage_kit/prison/stg11_objects.h"
#include "src/stage_module/stage_services.h"
#include "src/stg58_steelgate_2p/o_i2_lazer.h"
#include "src/stg58_steelgate_2p/stg58.h"
#include "src/world/set.h"
#include "tests/game/task_fixture.h"

namespace stg58_test {

TEST(Stage58ObjectList, CountAndRowsByOwner) {
    ASSERT_EQ(Stage58ObjectList.count, 93u);
    const struct {
        int index;
        const char* name;
        void (*exec)(Task*);
        std::int16_t flags;
        float rangeSq;
    } rows[] = {
        {57, "SHELTV", ObjectRnShelTV, 5, 640000.0f},  {70, "RMISSILE", ObjectRnRocketMissile, 0, 0.0f},
        {74, "LSHELTV", ObjectRnLShelTV, 1, 3240000.0f}, {90, "MISSILE", ObjectRnRocketMissile, 0, 0.0f},
        {92, "LAZER", I2LazerStart, 1, 1440000.0f},
    };
    for (const auto& r : rows) {
        const ObjectListEntry& e = Stage58ObjectList.rows[r.index];
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.exec, r.exec) << r.index;
        EXPECT_EQ(e.flags, r.flags) << r.index;
        EXPECT_EQ(e.rangeSq, r.rangeSq) << r.index;
    }
    // The order differs from the other versus lists: type 1 is a spring here.
    EXPECT_STREQ(Stage58ObjectList.rows[1].name, "SPRA");
    EXPECT_STREQ(Stage58ObjectList.rows[76].name, "E KUMI_F");
    EXPECT_EQ(Stage58ObjectList.rows[76].rangeSq, 360000.0f);
    EXPECT_STREQ(Stage58ObjectList.rows[83].name, "E KYOKO_N");
    EXPECT_EQ(Stage58ObjectList.rows[83].rangeSq, 40000.0f);
    EXPECT_STREQ(Stage58ObjectList.rows[91].name, "PANEL");
}

// --- The binding table ---

qzTexList g_landList;
// Keeps the bare pointers, not copies. The groups are read after the stage's release, so the table
// must outlive it.
std::vector<qzTexList* const* const*> g_models;
// Answers for the land's list alone and gives null for other names, so the load has to run through
// with those lookups empty.
void* Symbol(const char* name) { return std::strcmp(name, "texlist_landtx58") == 0 ? &g_landList : nullptr; }
void TexturesLoad(const TexlistPair*, qzTexList* const* const* models) { g_models.push_back(models); }

TEST(Stage58Textures, TheLandListStaysOutOfTheBindingTableAndEveryGroupEnds) {
    StageServices services{};
    services.symbol = Symbol;
    services.texturesLoad = TexturesLoad;
    StageServicesCurrent = &services;
    g_models.clear();
    Stage58Load();
    Stage58Free();
    TaskDeleteAll();
    // The services go back before the first assertion: a failed ASSERT leaves the function at once
    // and would leave the global pointing at a dead local.
    StageServicesCurrent = &StageServicesDefault;
    ASSERT_EQ(g_models.size(), 1u);
    qzTexList* const* const* groups = g_models[0];
    ASSERT_NE(groups, nullptr);
    int g = 0;
    // The bounds of 8 groups and 64 entries stop the walk when a closing null is absent, so that
    // case ends in a failed check.
    for (; g < 8 && groups[g]; ++g) {
        int n = 0;
        while (n < 64 && groups[g][n]) {
            EXPECT_NE(groups[g][n], &g_landList) << "group " << g << " entry " << n;
            ++n;
        }
        EXPECT_LT(n, 64) << "group " << g << " is not ended by null";
    }
    EXPECT_LT(g, 8) << "the groups are not ended by null";
}

// --- The laser ---

TEST(Stage58Lazer, SweepWithUnsignedAngleProducts) {
    // A full turn is 65536 units. Rate 5 gives 910 units a frame, so frame 18 is at 16380, just
    // short of the quarter turn at 16384, and the sweep is nearly the whole amplitude of 30. In
    // the last case the low 16 bits of the product are all zero, so the expected sweep is 0.
    const struct {
        std::uint32_t frame;
        float amplitude, rate;
        float sweep;
    } cases[] = {
        {100, 0.0f, 5.0f, 0.0f},   // no amplitude: no sweep
        {100, 30.0f, 0.0f, 0.0f},  // no rate: no sweep
        {0, 30.0f, 5.0f, 0.0f},
        {18, 30.0f, 5.0f, 30.0f * std::sin(910.0f * 18.0f * 6.2831853f / 65536.0f)},
        // The angle product passes 2^31 and keeps its low bits.
        {0x00200000u, 20.0f, 90.0f, 20.0f * std::sin(static_cast<float>((16383u * 0x00200000u) & 0xFFFFu) * 6.2831853f / 65536.0f)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(I2LazerSweep(c.frame, c.amplitude, c.rate), c.sweep, 0.05f) << c.frame << " " << c.rate;
}

// The caller carries the state by passing the returned cool-down into the next call. A touch at 0
// flashes and gives 38, a touch at 38 holds it there, and without a touch it takes 38 steps to
// reach 0.
TEST(Stage58Lazer, CooldownHoldsWhileTouchedThenGlowsFor33Frames) {
    I2LazerHitFrame f = I2LazerHitStep(0, true);
    EXPECT_TRUE(f.flash);
    EXPECT_EQ(f.cooldown, 38);
    f = I2LazerHitStep(f.cooldown, true);
    EXPECT_FALSE(f.flash) << "no new flash while the beam stays touched";
    EXPECT_EQ(f.cooldown, 38);
    int glows = 0, frames = 0;
    std::uint8_t c = f.cooldown;
    while (c > 0) {
        f = I2LazerHitStep(c, false);
        glows += f.glow;
        EXPECT_FALSE(f.flash);
        c = f.cooldown;
        ++frames;
    }
    EXPECT_EQ(glows, 33) << "38 down to 6";
    EXPECT_EQ(frames, 38);
    f = I2LazerHitStep(0, false);
    EXPECT_EQ(f.cooldown, 0);
    EXPECT_FALSE(f.glow);
    EXPECT_TRUE(I2LazerHitStep(1, true).flash == false) << "a touch before the cool-down is spent";
    EXPECT_TRUE(I2LazerHitStep(0, true).flash);
}

// --- The light bombs ---

class Stage58Bombs : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        // The mask and the task table are globals that outlast a test, so they are emptied on both
        // sides of it.
        LightBombMask = 0;
        for (Task*& t : LightBombTasks) t = nullptr;
        Stage55LightTask = nullptr;
    }
    void TearDown() override {
        // Tasks go first, while the mask and table still describe them; deleting a bomb also
        // clears its mask bit, as the test below checks.
        TaskDeleteAll();
        LightBombMask = 0;
        for (Task*& t : LightBombTasks) t = nullptr;
        TaskTest::TearDown();
    }
};

TEST_F(Stage58Bombs, StrengthAboveOneLightsABombAndLaterOnesFeedTheNearest) {
    const qzVector at = {0.0f, 0.0f, 0.0f};
    const qzVector far = {5000.0f, 0.0f, 0.0f};
    const struct {
        float strength;
        bool lit;
        float target;
    } cases[] = {{0.5f, false, 0.0f}, {1.0f, false, 0.0f}, {1.01f, true, 0.101f}, {30.0f, true, 2.0f}};
    // A bomb needs a strength above 1, and its target is a tenth of that, capped at 2.0: 1.01
    // gives 0.101, while 30 would give 3.0 and is cut. The first bomb takes slot 3.
    for (const auto& c : cases) {
        Stage58LightBombStart(&at, nullptr, c.strength, 0.0f);
        ASSERT_EQ(LightBombTasks[3] != nullptr, c.lit) << c.strength;
        if (!c.lit) continue;
        EXPECT_FLOAT_EQ(LightBombTasks[3]->spare1.f, c.target) << c.strength;
        // Removed before the next case, which would otherwise feed this bomb instead of lighting
        // its own.
        TaskDelete(LightBombTasks[3]);
        EXPECT_EQ(LightBombMask, 0u);
    }
    // A second flash, however far, brightens the bomb up to 2.0 instead of lighting another.
    Stage58LightBombStart(&at, nullptr, 5.0f, 0.0f);
    // Strength 5 lit the bomb at 0.5 and this 10 adds 1.0, making 1.5. The next 10 would make 2.5
    // and stops at the cap.
    Stage58LightBombStart(&far, nullptr, 10.0f, 0.0f);
    EXPECT_EQ(LightBombTasks[4], nullptr);
    EXPECT_FLOAT_EQ(LightBombTasks[3]->spare1.f, 1.5f);
    Stage58LightBombStart(&far, nullptr, 10.0f, 0.0f);
    EXPECT_FLOAT_EQ(LightBombTasks[3]->spare1.f, 2.0f);
    // The cap limits what feeding adds: 1.9 plus 0.5 ends at 2.0, but a target already at 3.0 is
    // not pulled down.
    const struct {
        float target, s, fed;
    } feeds[] = {{0.0f, 0.5f, 0.5f}, {1.9f, 0.5f, 2.0f}, {2.0f, 0.5f, 2.0f}, {3.0f, 0.5f, 3.0f}};
    for (const auto& f : feeds) EXPECT_FLOAT_EQ(LightBombFeed(f.target, f.s), f.fed) << f.target;
}

TEST(Stage58Spotlight, DirectionTurnsByTheHeading) {
    // Scales the vector (1, -0.05, 0) to unit length, 0.0025 being 0.05 squared. Heading 0 points
    // along positive x and the half turn 0x8000 along negative x, with the same downward tilt.
    const float k = 1.0f / std::sqrt(1.0f + 0.0025f);
    const qzVector straight = Stage58SpotDirection(0x8000);
    EXPECT_NEAR(straight.x, -k, 1e-5f);
    EXPECT_NEAR(straight.y, -0.05f * k, 1e-5f);
    EXPECT_NEAR(straight.z, 0.0f, 1e-5f);
    const qzVector back = Stage58SpotDirection(0);
    EXPECT_NEAR(back.x, k, 1e-4f);
    EXPECT_NEAR(back.y, -0.05f * k, 1e-5f);
}

} // namespace stg58_test
