// The warp-hole effect: seeding and timers, the entrance cloud spiralling in
// and re-seeded, the exit cloud growing out, the result slot, and the glow
// drawn only while the hole is open.
#include "tests/game/draw_fixture.h"

#include "platform/crt/crt_rand.h"
#include "src/effect/ef_wphole.h"
#include "src/player/player.h"

#include <cmath>

namespace {

using drawtest::DrawTest;

float Length(const qzVector& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

class WarpHole : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        platform::crt::Srand(1);
        player_ = {};
        PlayerEntities[0] = &player_; // keeps the effect from being clipped
    }
    void TearDown() override {
        TaskDeleteAll();
        PlayerEntities[0] = nullptr;
        DrawTest::TearDown();
    }
    EntityData player_;
};

TEST_F(WarpHole, SeedsLieBetweenTheInnerRadiusAndTheRimWithTheirTimers) {
    for (int i = 0; i < 50; ++i) {
        std::uint16_t timer = 0;
        const qzVector p = WpHoleSeed(100.0f, 0, false, &timer);
        const float d = Length(p);
        EXPECT_GE(d, 7.0f + 80.0f - 1e-3f);
        EXPECT_LE(d, 107.0f + 1e-3f);
        EXPECT_EQ(timer, static_cast<std::uint16_t>(std::log(7.0f / d) / std::log(0.96f)));
        const qzVector q = WpHoleSeed(100.0f, 1, false, &timer);
        EXPECT_NEAR(Length(q), 7.0f, 1e-3f); // the exit starts at the inner radius
    }
}

TEST_F(WarpHole, CreateFillsTheCloudAndTheResultSlotWhichTheDestructorClears) {
    Task* slot = nullptr;
    const qzVector at = {0, 0, 0};
    Task* t = WpHoleCreate(0, &at, 50.0f, 2.0f, &slot);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(slot, t);
    auto* w = static_cast<WpHoleWork*>(t->work2);
    EXPECT_EQ(w->cloud->count, kWpHolePoints);
    for (int i = 0; i < kWpHolePoints; ++i) {
        EXPECT_GE(w->cloud->timers[i], 1);
        EXPECT_LE(Length(w->cloud->points[i]), 53.5f + 1e-3f);
    }
    TaskDelete(t);
    EXPECT_EQ(slot, nullptr);
}

// ln(0.07) / ln(0.96) = 65.1: an entrance point at the rim reaches the inner
// radius after 65 frames, is seeded again on the next, and meanwhile only shrinks.
TEST_F(WarpHole, EntrancePointsSpiralInAndAreSeededAgain) {
    const qzVector at = {0, 0, 0};
    Task* t = WpHoleCreate(0, &at, 100.0f, 2.0f, nullptr);
    auto* c = static_cast<WpHoleWork*>(t->work2)->cloud;
    c->points[0] = {0, 107.0f, 0};
    c->timers[0] = static_cast<std::uint16_t>(std::log(7.0f / 107.0f) / std::log(0.96f));
    EXPECT_EQ(c->timers[0], 66);
    for (int f = 0; f < 66; ++f) {
        const float before = Length(c->points[0]);
        t->exec(t);
        EXPECT_LT(Length(c->points[0]), before);
    }
    EXPECT_EQ(c->timers[0], 0);
    EXPECT_NEAR(Length(c->points[0]), 107.0f * std::pow(0.96f, 66.0f), 0.05f);
    t->exec(t);
    EXPECT_GT(Length(c->points[0]), 80.0f); // seeded again near the rim
}

TEST_F(WarpHole, ExitPointsGrowOutward) {
    const qzVector at = {0, 0, 0};
    Task* t = WpHoleCreate(1, &at, 100.0f, 2.0f, nullptr);
    auto* c = static_cast<WpHoleWork*>(t->work2)->cloud;
    const float before = Length(c->points[3]);
    t->exec(t);
    EXPECT_NEAR(Length(c->points[3]), before * 1.0416667f, 1e-3f);
}

TEST_F(WarpHole, TheGlowIsDrawnOnlyWhileTheHoleIsOpen) {
    const qzVector at = {0, 0, -200};
    Task* t = WpHoleCreate(0, &at, 10.0f, 1.0f, nullptr);
    auto* w = static_cast<WpHoleWork*>(t->work2);
    auto vertices = [&] {
        rec()->ClearCalls();
        WpHoleDisplay(t);
        std::size_t n = 0;
        for (const auto& d : Draws()) n += d.args[1];
        return n;
    };
    w->opening = 0.01f;
    const std::size_t closed = vertices();
    EXPECT_GT(closed, 0u);
    w->opening = 0.5f;
    EXPECT_GT(vertices(), closed);
}

} // namespace
