// The toppling wall slab: its trigger, the fall that stops exactly at the
// rest angle and bounces back, the settle, the hitting shape of a flat and
// a leaning slab, and a slab placed again after its fall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "port/app_shell.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/stage_kit/city/o_ms_hammer3.h"
#include "src/world/set.h"
#include "tests/game/task_fixture.h"

namespace o_ms_hammer3_test {

TEST(MsSlab, TriggerByDynamiteKindOrExplosion) {
    struct Row {
        int kind, left;
        bool boom, fires;
    };
    const Row rows[] = {{5, 1, false, false}, {5, 1, true, false}, {5, 0, false, true}, {5, 2, false, false},
                        {0, 0, false, false}, {0, 3, true, true}};
    for (const Row& r : rows) EXPECT_EQ(MsSlabTriggered(r.kind, r.left, r.boom), r.fires) << r.kind << " " << r.left;
}

TEST(MsSlab, LeanAndRestAngle) {
    struct Row {
        std::int32_t rotX;
        std::int32_t rest;
        bool flat;
    };
    const Row rows[] = {{0, 0x4000, true},      {0x000F, 0x4000, true}, {0x0010, 0x3FF0, true},
                        {0x0020, 0x3FE0, false}, {0x4800, 0x3800, false}, {0xFFFF, 0x0010, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(MsSlabRestAngle(r.rotX), r.rest) << r.rotX;
        EXPECT_EQ(MsSlabFallsFlat(r.rotX), r.flat) << r.rotX;
    }
}

TEST(MsSlab, FallStopsAtTheRestAngleAndSettles) {
    for (const std::int32_t rest : {0x4000, 0x3000, 0x0400}) {
        MsSlabWork w{};
        w.fallFactor = 1.0f;
        int frames = 0;
        std::int32_t last = 0;
        while (!MsSlabFallStep(w, rest) && frames < 1000) {
            EXPECT_GT(w.fallAngle, last) << "the angle only grows while falling";
            last = w.fallAngle;
            ++frames;
        }
        ASSERT_LT(frames, 1000) << rest;
        EXPECT_EQ(w.fallAngle, rest);
        EXPECT_LT(w.angularSpeed, 0.0f) << "bounced back";
        int settle = 0;
        while (!MsSlabSettleStep(w, rest) && settle < 1000) {
            EXPECT_LE(w.fallAngle, rest) << rest;
            ++settle;
        }
        ASSERT_LT(settle, 1000) << rest;
        EXPECT_EQ(w.fallAngle, rest);
        EXPECT_EQ(w.angularSpeed, 0.0f);
    }
}

TEST(MsSlab, RadiusOfTheScaledSlab) {
    EXPECT_FLOAT_EQ(MsSlabRadius(0.0f, 0.0f), std::sqrt(25.0f * 25.0f + 50.0f * 50.0f));
    EXPECT_FLOAT_EQ(MsSlabRadius(1.0f, 2.0f), std::sqrt(50.0f * 50.0f + 150.0f * 150.0f));
}

class MsSlabRun : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        PlayerEntities[0] = &player_;
    }
    void TearDown() override {
        PlayerEntities[0] = nullptr;
        TaskTest::TearDown();
    }
    Task* Slab(std::int32_t rotX, std::uint8_t fellBefore) {
        row_ = {};
        placement_ = {};
        placement_.entry = &row_;
        placement_.unloadRange = 1.0e9f;
        placement_.user = fellBefore;
        Task* t = TaskCreateWithWork(kTaskWork2 | kTaskEntity | kTaskWork3 | kTaskWork4, 2, Hammer3Entry, "HAMMER3");
        t->setEntry = &placement_;
        t->entity->rot.x = rotX;
        t->entity->rot.z = 9; // dynamite kind 9: none placed, so it fires at once
        t->exec(t);
        return t;
    }
    SetEntry row_{};
    PlacementEntry placement_{};
    EntityData player_{};
};

TEST_F(MsSlabRun, HittingShapeOfAFlatAndALeaningSlab) {
    struct Row {
        std::int32_t rotX;
        std::uint8_t damage;
        std::uint32_t flags;
    };
    const Row rows[] = {{0, 0x22, 0x400}, {0x0400, 0x0C, 0}};
    for (const Row& r : rows) {
        Task* slab = Slab(r.rotX, 0);
        ASSERT_NE(slab->firstChild, nullptr);
        const CollisionInfo* c = slab->firstChild->entity->colli;
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->shapes[0].damage, r.damage) << r.rotX;
        EXPECT_EQ(c->shapes[0].flags & 0x400u, r.flags) << r.rotX;
        TaskDelete(slab);
    }
}

TEST_F(MsSlabRun, FallsWhenTriggeredAndIsRemembered) {
    Task* slab = Slab(0x0400, 0);
    const auto* w = static_cast<const MsSlabWork*>(slab->work2);
    int fell = -1;
    for (int f = 0; f < 400; ++f) {
        TaskRunLevel(2);
        if (fell < 0 && slab->entity->action == kMsSlabFall) fell = f;
    }
    EXPECT_EQ(fell, 1) << "fired on the first frame, falling from the next";
    EXPECT_EQ(slab->entity->action, kMsSlabRest);
    EXPECT_EQ(w->fallAngle, 0x3C00);
    EXPECT_EQ(placement_.user, 1);
}

// The landing quake on player 1's pad weakens with the player's distance to
// the slab's top edge where it came down. A slab 100 high falls flat over
// its foot 12.5 off its centre, so its top edge comes down some 100 from the
// foot on the side it falls to: a player 150 out on that side stands near it
// (power 7), one 150 out the other way 200 or more from it (power 4).
TEST_F(MsSlabRun, LandingQuakeWeakensAwayFromTheTopEdge) {
    const auto saved = std::make_tuple(VibrationEnabled, CardStatus, DemoMode, PadPlayerPort[0], PadPortTable[0]);
    VibrationEnabled = 1;
    CardStatus = 0;
    DemoMode = 0;
    PadPlayerPort[0] = 0;
    PadPortTable[0] = 0;
    int powers[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        player_.pos = {0.0f, 0.0f, side ? -150.0f : 150.0f};
        Task* slab = Slab(0, 0);
        for (int f = 0; f < 400 && slab->entity->action != kMsSlabSettle; ++f) TaskRunLevel(2);
        ASSERT_NE(VibTasks[0], nullptr) << side;
        powers[side] = static_cast<const VibrationSettings*>(VibTasks[0]->work3)->power;
        TaskDeleteAll();
    }
    EXPECT_EQ(std::max(powers[0], powers[1]), 7);
    EXPECT_EQ(std::min(powers[0], powers[1]), 4);
    std::tie(VibrationEnabled, CardStatus, DemoMode, PadPlayerPort[0], PadPortTable[0]) = saved;
}

TEST_F(MsSlabRun, ASlabThatFellBeforeLiesAtOnceAndNeverHits) {
    Task* slab = Slab(0, 1);
    const auto* w = static_cast<const MsSlabWork*>(slab->work2);
    EXPECT_EQ(w->fallAngle, 0x4000);
    for (int f = 0; f < 50; ++f) {
        TaskRunLevel(2);
        EXPECT_NE(slab->entity->action, kMsSlabFall) << f;
    }
    EXPECT_EQ(slab->entity->action, kMsSlabRest);
    EXPECT_EQ(w->fallAngle, 0x4000);
}

} // namespace o_ms_hammer3_test
