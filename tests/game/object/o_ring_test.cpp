// Rings: pickup and its reward for either player, the SG ring, the thunder
// barrier's pull toward the body, the loose rings of a hurt player (count and
// spread by rings held, flight, bounce, pickup delay, resting), and the
// positions of ring rows and circles with their memory.
#include "src/object/o_ring.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/figure/brawlkin/brawlkin.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using objecttest::ObjectTest;

std::vector<Task*> Level(int level, const char* name) {
    std::vector<Task*> out;
    Task* head = TaskLevelHeads[level];
    if (!head) return out;
    Task* t = head;
    do {
        if (t->name && std::string(t->name) == name) out.push_back(t);
        t = t->next;
    } while (t != head);
    return out;
}

class RingTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        RingPhase = 0;
        GravityReset();
    }
};

TEST_F(RingTest, CollectedRingAddsToTheCountersAndRetires) {
    Task* player = AddPlayer(0, 0, {0, 0, 0});
    Task* ring = Place(ObjectRing, {0, 5, 0}, {0, 0, 0}, {1, 0, 0});  // floating
    Frame();
    ASSERT_EQ(ring->entity->action, 1);
    EXPECT_EQ(ring->entity->mode, kRingKind);
    ASSERT_NE(ring->entity->colli, nullptr);
    EXPECT_EQ(ring->entity->colli->type, 6);
    EXPECT_NE(ring->spare2.p, nullptr);
    Touch(ring, player);
    Frame();
    EXPECT_EQ(PlayerRings[0], 1);
    EXPECT_EQ(Score, 10u);
    Frame();
    PlacementEntry& entry = PlacementTable[0];
    EXPECT_FALSE(entry.flags & kPlacementPresent);
    EXPECT_FALSE(entry.flags & kPlacementLoaded);
    // The draw task sweeps the released record and, with none left, ends.
    Frame(3);
    EXPECT_EQ(RingModelTask, nullptr);
    EXPECT_EQ(RingDrawList, nullptr);
}

TEST_F(RingTest, AMissedPlayerOrAStrangerGetsNothing) {
    Task* player = AddPlayer(0, 0, {0, 0, 0});
    Task* stranger = TaskCreateWithWork(kTaskEntity, 2, nullptr, "stranger");
    CollisionShape s{};
    CollisionInit(stranger, &s, 1, 0);
    for (int who = 0; who < 2; ++who) {
        WorkOf(player)->powerUpFlags = who == 0 ? kPowerMissed : 0;
        Task* ring = Place(ObjectRing, {0, 5, 0}, {}, {1, 0, 0});
        Frame();
        Touch(ring, who == 0 ? player : stranger);
        Frame(2);
        EXPECT_EQ(PlayerRings[0], 0) << who;
        EXPECT_EQ(Score, 0u) << who;
        EXPECT_FALSE(PlacementTable[PlacementCount - 1].flags & kPlacementPresent) << who;
    }
}

TEST_F(RingTest, EachPlayerCollectsForItselfUnlessItHasMissed) {
    // Two walkers, so that the health a ring gives shows whose it is.
    Task* players[2] = {AddPlayer(0, 7, {0, 0, 0}), AddPlayer(1, 6, {10, 0, 0})};
    struct Row {
        int toucher, missed; // missed: the player with the missed bit, -1 none
        int rings0, rings1;
    };
    const Row rows[] = {
        {1, -1, 0, 1},
        {1, 0, 0, 1}, // player 1 out of play does not stop player 2
        {1, 1, 0, 0}, // player 2 out of play gets nothing, nor does player 1
        {0, 1, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.toucher) + " missed " + std::to_string(r.missed));
        StageCountersReset(); // rings, score and their HUD mirror to 0
        for (int n = 0; n < 2; ++n) {
            WorkOf(players[n])->powerUpFlags = r.missed == n ? kPowerMissed : 0;
            WorkOf(players[n])->walkerHealth = 1.0f;
        }
        Task* ring = Place(ObjectRing, {5, 5, 0}, {}, {1, 0, 0});
        Frame();
        Touch(ring, players[r.toucher]);
        Frame(2);
        EXPECT_EQ(PlayerRings[0], r.rings0);
        EXPECT_EQ(PlayerRings[1], r.rings1);
        EXPECT_EQ(HudCounters.rings[0], r.rings0);
        EXPECT_EQ(HudCounters.rings[1], r.rings1);
        EXPECT_EQ(Score, r.rings0 + r.rings1 ? 10u : 0u);
        EXPECT_FLOAT_EQ(WorkOf(players[0])->walkerHealth, r.rings0 ? 1.1f : 1.0f);
        EXPECT_FLOAT_EQ(WorkOf(players[1])->walkerHealth, r.rings1 ? 1.1f : 1.0f);
        EXPECT_FALSE(PlacementTable[PlacementCount - 1].flags & kPlacementPresent);
    }
}

TEST_F(RingTest, AnSgRingGoesToAPlayerInSunglassesWithinReachOfItsBodyCentre) {
    // Player 1 stands on the ring without sunglasses; player 2's feet are 20
    // below it but its body centre only 10 (the sphere sits 10 up).
    AddPlayer(0, 0, {0, 20, 0});
    Task* p1 = AddPlayer(1, 0, {0, 0, 0});
    p1->entity->colli->shapes[0].centre = {0, 10, 0};
    Task* ring = Place(ObjectSgRing, {0, 20, 0});
    Frame();
    ASSERT_EQ(ring->entity->action, 1);
    Frame();
    EXPECT_EQ(ring->entity->action, 1) << "nobody wears sunglasses";
    HuntersViewMask = 2;
    Frame();
    EXPECT_EQ(ring->entity->action, 3);
    EXPECT_EQ(PlayerRings[1], 1);
    EXPECT_EQ(PlayerRings[0], 0);
    EXPECT_EQ(Score, 10u);
}

TEST_F(RingTest, PlayerTwoScattersItsOwnRingsAndCatchesLooseOnes) {
    AddPlayer(0, 0, {0, 0, 0});
    Task* p1 = AddPlayer(1, 0, {40, 0, 0});
    PlayerRings[0] = 7;
    PlayerRings[1] = 3;
    RingScatter(1);
    EXPECT_EQ(PlayerRings[1], 0);
    EXPECT_EQ(PlayerRings[0], 7);
    const std::vector<Task*> rings = Level(2, "Tobitiri");
    ASSERT_EQ(rings.size(), 3u);
    for (Task* t : rings) EXPECT_FLOAT_EQ(t->entity->pos.x, 40.0f);
    Frame(48); // start, then 47 moving frames: catchable
    Touch(rings[0], p1);
    Frame();
    EXPECT_EQ(rings[0]->entity->action, 4);
    EXPECT_EQ(PlayerRings[1], 1);
    EXPECT_EQ(PlayerRings[0], 7);
    EXPECT_EQ(Score, 0u);
}

TEST_F(RingTest, PlacedRingsStopSpinningDuringATimeStop) {
    AddPlayer(0, 0, {0, 0, 0});
    Task* ring = Place(ObjectRing, {0, 5, 0}, {}, {1, 0, 0});
    Frame(2);
    EXPECT_EQ(ring->entity->rot.y, 0x16C);
    TimeStopMask = 2;
    Frame();
    EXPECT_EQ(ring->entity->rot.y, 0x16C);
}

TEST_F(RingTest, MagnetPullsFromTheNearerPlayerOnly) {
    Task* p0 = AddPlayer(0, 0, {30, 5, 0});
    Task* p1 = AddPlayer(1, 0, {-30, 5, 0});
    WorkOf(p0)->powerUpFlags = kPowerThunderBarrier;
    WorkOf(p1)->powerUpFlags = kPowerThunderBarrier;
    Task* ring = Place(ObjectRing, {0, 5, 0}, {}, {1, 0, 0});
    Frame();
    // Equal distances: nobody takes the ring; it spins and registers itself.
    Frame();
    EXPECT_FLOAT_EQ(ring->entity->pos.x, 0.0f);
    EXPECT_EQ(ring->entity->rot.y, 0x16C);
    // Player 1 nearer (29 away): factor 29 x 1.3 / 50 = 0.754, held to 0.85.
    p1->entity->pos.x = -29.0f;
    Frame();
    EXPECT_NEAR(ring->entity->pos.x, -0.85f, 1e-4f);
    EXPECT_EQ(ring->entity->counter, 1);
    EXPECT_EQ(ring->entity->rot.y, 0x16C);  // pulled rings do not spin
    // Once pulled it keeps homing from afar (factor held to 50 x 1.3 / 50).
    WorkOf(p0)->powerUpFlags = 0;
    p1->entity->pos.x = -300.0f;
    const float before = ring->entity->pos.x;
    Frame();
    EXPECT_NEAR(ring->entity->pos.x, before - 1.3f, 1e-3f);
    // 45 away: factor 45 x 1.3 / 50 = 1.17.
    p1->entity->pos.x = ring->entity->pos.x - 45.0f;
    const float start = ring->entity->pos.x;
    Frame();
    EXPECT_NEAR(ring->entity->pos.x, start - 1.17f, 1e-3f);
}

TEST_F(RingTest, TheMagnetPullsTowardThePlayersBodyCentre) {
    // Player 2 alone in the barrier, 29 away, its body sphere 10 up: the ring
    // moves 0.85 (the held factor) toward (-29, 15, 0), not toward the feet.
    Task* p1 = AddPlayer(1, 0, {-29, 5, 0});
    p1->entity->colli->shapes[0].centre = {0, 10, 0};
    WorkOf(p1)->powerUpFlags = kPowerThunderBarrier;
    Task* ring = Place(ObjectRing, {0, 5, 0}, {}, {1, 0, 0});
    Frame(2);
    const float length = std::sqrt(29.0f * 29.0f + 10.0f * 10.0f);
    EXPECT_NEAR(ring->entity->pos.x, -29.0f / length * 0.85f, 1e-4f);
    EXPECT_NEAR(ring->entity->pos.y, 5.0f + 10.0f / length * 0.85f, 1e-4f);
    EXPECT_EQ(ring->entity->counter, 1);
}

struct ScatterRow {
    int held;
    int loose;
};
class ScatterTest : public RingTest, public ::testing::WithParamInterface<ScatterRow> {};

TEST_P(ScatterTest, LooseRingsByRingsHeld) {
    const ScatterRow row = GetParam();
    AddPlayer(0, 0, {0, 0, 0});
    PlayerRings[0] = static_cast<std::int16_t>(row.held);
    RingScatter(0);
    EXPECT_EQ(PlayerRings[0], 0);
    const std::vector<Task*> rings = Level(2, "Tobitiri");
    ASSERT_EQ(static_cast<int>(rings.size()), row.loose);
    // Headings i x 360 / k degrees apart after one random start.
    for (int i = 1; i < row.loose; ++i) {
        const int step = static_cast<int>((rings[i]->entity->rot.y - rings[0]->entity->rot.y) & 0xFFFF);
        const float degrees = static_cast<float>(i * 360 / row.loose);
        EXPECT_NEAR(step, degrees * 182.04445f, 2.0f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(RingsHeld, ScatterTest,
                         ::testing::Values(ScatterRow{1, 1}, ScatterRow{3, 3}, ScatterRow{19, 19}, ScatterRow{20, 20},
                                           ScatterRow{21, 20}, ScatterRow{35, 20}));

TEST_F(RingTest, NoRingsKillsAllButTheWalkers) {
    for (int character : {0, 6, 7}) {
        Task* p = AddPlayer(0, character, {0, 0, 0});
        RingScatter(0);
        const bool missed = WorkOf(p)->powerUpFlags & kPowerMissed;
        EXPECT_EQ(missed, character != 6 && character != 7) << character;
        EXPECT_TRUE(Level(2, "Tobitiri").empty());
        TaskDeleteAll();
    }
}

TEST_F(RingTest, LooseRingFlightDelayBounceAndRest) {
    Task* player = AddPlayer(0, 0, {0, 0, 0});
    const qzVector at{0, 50, 0};
    Task* ring = TobitiriCreate(&at, 0);
    ASSERT_NE(ring, nullptr);
    Frame();
    EXPECT_EQ(ring->entity->action, 1);
    EXPECT_FLOAT_EQ(ring->entity->pos.y, 60.0f);  // raised 10 against gravity
    EXPECT_NEAR(ring->entity->scale.y, 1.8f, 1e-5f);
    EXPECT_NEAR(ring->entity->scale.z, 0.4f, 1e-5f);
    // No land: the floor is 100 below and the ring falls; speed never above 4.
    float maxSpeed = 0.0f;
    for (int i = 0; i < 46; ++i) {
        Frame();
        maxSpeed = std::fmax(maxSpeed, std::fabs(ring->entity->scale.y));
    }
    EXPECT_LE(maxSpeed, 4.0f);
    EXPECT_EQ(ring->entity->command, 46);
    EXPECT_EQ(CollisionLists.counts[7], 0);  // not yet catchable
    Frame();
    EXPECT_EQ(ring->entity->command, 47);
    EXPECT_EQ(CollisionLists.counts[7], 1);
    // Caught from then on, without score.
    player->entity->pos = ring->entity->pos;
    Touch(ring, player);
    Frame();
    EXPECT_EQ(ring->entity->action, 4);
    EXPECT_EQ(PlayerRings[0], 1);
    EXPECT_EQ(Score, 0u);
    Frame(2);
    EXPECT_TRUE(Level(2, "Tobitiri").empty());
}

TEST_F(RingTest, LooseRingRestsAfter241FramesAndGoesAfter180More) {
    Task* player = AddPlayer(0, 0, {0, 0, 0});
    const qzVector at{0, 0, 0};
    Task* ring = TobitiriCreate(&at, 0x4000);
    // With no land below it falls all the way: the player keeps it in range.
    auto follow = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            player->entity->pos = ring->entity->pos;
            Frame();
        }
    };
    follow(1);    // start
    follow(240);  // 240 flight frames
    EXPECT_EQ(ring->entity->action, 1);
    follow(1);
    EXPECT_EQ(ring->entity->action, 2);
    EXPECT_FLOAT_EQ(ring->entity->scale.x, 0.0f);
    follow(179);
    EXPECT_EQ(ring->entity->action, 2);
    follow(1);
    EXPECT_EQ(ring->entity->action, 3);
    follow(2);
    EXPECT_TRUE(Level(2, "Tobitiri").empty());
}

TEST_F(RingTest, LooseRingsMadeBeforeATimeStopHang) {
    AddPlayer(0, 0, {0, 0, 0});
    const qzVector at{0, 0, 0};
    Task* before = TobitiriCreate(&at, 0);
    Frame(3);
    TimeStopMask = 1;
    Task* during = TobitiriCreate(&at, 0);
    const qzVector frozen = before->entity->pos;
    Frame(3);
    EXPECT_FLOAT_EQ(before->entity->pos.y, frozen.y);
    EXPECT_EQ(before->entity->counter, 2);
    // Hidden while its pickup delay is not over.
    ASSERT_NE(before->spare2.p, nullptr);
    EXPECT_EQ(static_cast<RingDrawRecord*>(before->spare2.p)->hidden, 1);
    EXPECT_EQ(during->entity->counter, 2);  // start frame, then two moving frames
    EXPECT_NE(during->entity->pos.y, 10.0f);
}

TEST_F(RingTest, RowPositionsRiseAlongAQuarterSine) {
    AddPlayer(0, 0, {0, 0, 0});
    // Spacing 10 + 5, rise 40, 8 rings, turned a quarter about y.
    Task* group = Place(ObjectRingLinear, {100, 0, 0}, {5, 40, 8}, {0, 0x4000, 0});
    Frame();
    const auto* w = static_cast<RingGroupWork*>(group->work2);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->count, 8);
    for (int i = 0; i < 8; ++i) {
        const float rise = std::sin(i * (0x4000 / 8) * 3.14159265f / 32768.0f) * 40.0f;
        EXPECT_NEAR(w->positions[i].y, rise, 0.05f) << i;
        // Local -z turned a quarter about y points along -x.
        EXPECT_NEAR(w->positions[i].x, 100.0f - 15.0f * i, 0.01f) << i;
        EXPECT_NEAR(w->positions[i].z, 0.0f, 0.01f) << i;
    }
    EXPECT_NEAR(w->positions[7].y - w->positions[0].y, 39.2f, 0.1f);
}

TEST_F(RingTest, CirclePositionsAndArc) {
    AddPlayer(0, 0, {0, 0, 0});
    struct Case {
        float arc;
        int count;
        float lastDegrees;
    } cases[] = {{0.0f, 4, 270.0f}, {-0.5f, 4, 135.0f}, {0.0f, 8, 315.0f}};
    for (const Case& c : cases) {
        Task* group = Place(ObjectRingCircle, {0, 0, 0}, {10, c.arc, static_cast<float>(c.count)});
        Frame();
        const auto* w = static_cast<RingGroupWork*>(group->work2);
        const qzVector& last = w->positions[c.count - 1];
        const float r = 20.0f, a = c.lastDegrees * 3.14159265f / 180.0f;
        EXPECT_NEAR(last.y, r * std::sin(a), 0.05f) << c.arc << " " << c.count;
        EXPECT_NEAR(last.z, r * std::cos(a), 0.05f) << c.arc << " " << c.count;
        TaskDelete(group);
    }
}

TEST_F(RingTest, RingCountIsHeldToOneToEight) {
    AddPlayer(0, 0, {0, 0, 0});
    for (auto [param, count] : {std::pair{0.0f, 1}, {1.0f, 1}, {8.0f, 8}, {9.0f, 8}, {12.0f, 8}}) {
        Task* group = Place(ObjectRingLinear, {0, 0, 0}, {0, 0, param});
        Frame();
        EXPECT_EQ(static_cast<RingGroupWork*>(group->work2)->count, count) << param;
        TaskDelete(group);
    }
}

TEST_F(RingTest, GroupRemembersItsCollectedRings) {
    Task* player = AddPlayer(0, 0, {0, 0, 0});
    Task* group = Place(ObjectRingLinear, {0, 0, 0}, {0, 0, 4});
    Frame(2);  // set up; rings made
    auto* w = static_cast<RingGroupWork*>(group->work2);
    for (int i = 0; i < 4; ++i) ASSERT_NE(w->slots[i].ring, nullptr);
    Frame();  // rings start
    for (int i : {0, 2}) Touch(w->slots[i].ring, player);
    Frame(2);
    EXPECT_EQ(PlayerRings[0], 2);
    EXPECT_TRUE(w->slots[0].flags & kRingSlotCollected);
    // Unloaded: the collected slots go into the user byte (slot 0 in bit 7).
    PlacementEntry* entry = group->setEntry;
    TaskDelete(group);
    EXPECT_EQ(entry->user, 0xA0);
    Frame();  // the two collected rings were already on their way out
    EXPECT_TRUE(Level(1, "Ring").empty());
    // Placed again: only rings 1 and 3 come back.
    Task* again = Place(ObjectRingLinear, {0, 0, 0}, {0, 0, 4});
    again->setEntry->user = 0xA0;
    Frame(2);
    w = static_cast<RingGroupWork*>(again->work2);
    EXPECT_EQ(w->slots[0].ring, nullptr);
    EXPECT_NE(w->slots[1].ring, nullptr);
    EXPECT_EQ(w->slots[2].ring, nullptr);
    EXPECT_NE(w->slots[3].ring, nullptr);
    EXPECT_EQ(Level(1, "Ring").size(), 2u);
    // All collected: the group retires.
    Frame();
    Touch(w->slots[1].ring, player);
    Frame();
    Touch(w->slots[3].ring, player);
    Frame(3);
    EXPECT_FALSE(PlacementTable[1].flags & kPlacementPresent);
    EXPECT_TRUE(Level(2, "Placed").empty());
}

} // namespace
