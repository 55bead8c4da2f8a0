// The race manager: times and their differences, the gate crossing, progress
// and laps (skips, the finish line, backing up), the ranking with its
// fraction and sort (no division by a zero gap, no block a frame), and the
// finish in the one- and two-player races.
#include "tests/game/Cart/cart_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cart_gate_test {

using carttest::CartTest;
using carttest::Layout;

TEST(CartTime, ClockAndDifferences) {
    struct Clock {
        int frames;
        int min, sec, hund;
    };
    const Clock clocks[] = {{0, 0, 0, 0}, {59, 0, 0, 98}, {60, 0, 1, 0}, {3599, 0, 59, 98}, {3600, 1, 0, 0}, {3630, 1, 0, 50}};
    for (const Clock& c : clocks) {
        const CartTime t = CartClockTime(c.frames);
        EXPECT_EQ(t.min, c.min) << c.frames;
        EXPECT_EQ(t.sec, c.sec) << c.frames;
        EXPECT_EQ(t.hund, c.hund) << c.frames;
    }
    struct Diff {
        CartTime a, b, out;
    };
    const Diff diffs[] = {
        {{1, 30, 50}, {0, 45, 75}, {0, 44, 75}}, {{2, 0, 0}, {0, 59, 99}, {1, 0, 1}},
        {{0, 10, 0}, {0, 10, 0}, {0, 0, 0}},     {{1, 0, 0}, {0, 0, 1}, {0, 59, 99}},
        {{0, 0, 0}, {0, 0, 50}, {0, 0, -50}},
    };
    for (const Diff& d : diffs) {
        CartTime out{};
        CartTimeDiff(d.a, d.b, &out);
        EXPECT_EQ(out.min, d.out.min);
        EXPECT_EQ(out.sec, d.out.sec);
        EXPECT_EQ(out.hund, d.out.hund);
    }
}

TEST_F(CartTest, GatePassedTable) {
    Layout({CART_PIECE_STRAIGHT}); // gates at z 0 and -200, lanes x -60 to 60
    struct Row {
        int gate;
        qzVector prev, pos;
        bool passed;
    };
    const Row rows[] = {
        {1, {0, 0, -190}, {0, 0, -210}, true},    {1, {0, 0, -210}, {0, 0, -190}, true},
        {1, {0, 0, -190}, {0, 0, -199}, false},   {1, {0, 0, -190}, {0, 0, -200}, true},
        {1, {0, 0, -200}, {0, 0, -210}, false},   {1, {0, 0, -190}, {0, 9, -190}, false},
        {1, {419, 0, -190}, {419, 0, -210}, true}, {1, {421, 0, -190}, {421, 0, -210}, false},
        {1, {-419, 0, -190}, {-419, 0, -210}, true}, {1, {-421, 0, -190}, {-421, 0, -210}, false},
        {0, {0, 0, -190}, {0, 0, -210}, false},   {2, {0, 0, -190}, {0, 0, -210}, false},
        {-1, {0, 0, -190}, {0, 0, -210}, false},  {0, {0, 0, 10}, {0, 0, -10}, true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CartGatePassed(r.gate, r.pos, r.prev), r.passed)
            << r.gate << " from " << r.prev.x << "," << r.prev.z << " to " << r.pos.x << "," << r.pos.z;
}

TEST_F(CartTest, ProgressAndLapsTable) {
    Layout(std::vector<std::uint8_t>(8, CART_PIECE_STRAIGHT)); // 16 gates, gate g at z = -200 g
    ASSERT_EQ(CartGateCount(), 16);
    struct Row {
        const char* what;
        bool player, story;
        int progress, laps;
        float fromZ, toZ;
        int wantProgress, wantLaps;
    };
    const Row rows[] = {
        {"next gate", false, false, 0, 0, -190, -210, 1, 0},
        {"computer skips two", false, false, 0, 0, -590, -610, 3, 0},
        {"computer never skips three", false, false, 0, 0, -790, -810, 0, 0},
        {"player skips four", true, false, 0, 0, -990, -1010, 5, 0},
        {"player skips eight", true, false, 0, 0, -1790, -1810, 9, 0},
        {"player never skips nine", true, false, 0, 0, -1990, -2010, 0, 0},
        {"over the line", false, false, 15, 0, 10, -10, 0, 1},
        {"over the line by a skip", true, false, 14, 1, -190, -210, 1, 2},
        {"backing over the gate before", true, false, 5, 0, -810, -790, 3, 0},
        {"backing over the second before", true, false, 5, 0, -610, -590, 2, 0},
        {"backing a computer kart", false, false, 5, 0, -810, -790, 5, 0},
        {"backing over the line", true, false, 1, 1, -10, 10, 15, 0},
        {"backing over the line in the story", true, true, 1, 0, -10, 10, 0, 0},
        {"standing still", true, false, 3, 0, -650, -650, 3, 0},
    };
    for (const Row& r : rows) {
        Task* t = Racer(0, r.player);
        CartCarWork* w = CartWorkOf(t);
        w->progress = r.progress;
        w->laps = r.laps;
        w->highestLap = r.laps;
        w->prev.pos = {0.0f, 0.0f, r.fromZ};
        CartProgressStep(w, {0.0f, 0.0f, r.toZ}, r.player, r.story);
        EXPECT_EQ(w->progress, r.wantProgress) << r.what;
        EXPECT_EQ(w->laps, r.wantLaps) << r.what;
        EXPECT_EQ(w->highestLap, std::max(r.laps, r.wantLaps)) << r.what;
    }
}

TEST_F(CartTest, RankingByLapsGatesAndTheWayToTheNextGate) {
    Layout({CART_PIECE_STRAIGHT, CART_PIECE_STRAIGHT}); // gates at z 0, -200, -400, -600
    Task* a = Racer(0, true, {-20.0f, 0.0f, -300.0f});
    Task* b = Racer(1, false, {-20.0f, 0.0f, -100.0f});
    Task* c = Racer(2, false, {-20.0f, 0.0f, -390.0f});
    CartWorkOf(a)->progress = 1;
    CartWorkOf(b)->progress = 0;
    CartWorkOf(b)->laps = 1;
    CartWorkOf(c)->progress = 1;
    CartRankRacers();
    EXPECT_EQ(CartWorkOf(b)->place, 1);
    EXPECT_EQ(CartWorkOf(c)->place, 2);
    EXPECT_EQ(CartWorkOf(a)->place, 3);
    struct Row {
        int gate;
        qzVector at;
        float fraction;
    };
    const Row rows[] = {
        {1, {-20, 0, -400}, 100.0f}, {1, {-20, 0, -300}, 50.0f}, {1, {-20, 0, -200}, 0.0f},
        {1, {-20, 0, -100}, 0.0f},   {3, {-20, 0, 0}, 100.0f},    {3, {-20, 0, -300}, 50.0f},
        {3, {-20, 0, -700}, 0.0f},
    };
    for (const Row& r : rows) EXPECT_NEAR(CartGateFraction(r.gate, r.at), r.fraction, 0.001f) << r.gate << " " << r.at.z;
    EXPECT_EQ(CartRaceScore(2, 3, {-20, 0, 0}), 12.0f * 1000000.0f + 3000.0f + 100.0f);
}

TEST_F(CartTest, TwoGatesOnOnePointGiveAFractionNotADivisionByZero) {
    CartCourseData.gateCount = 2;
    for (CartGate& g : CartCourseData.gates)
        for (CartGateLane& l : g.lane) l = {5.0f, 5.0f};
    EXPECT_EQ(CartGateFraction(0, {5.0f, 0.0f, 5.0f}), 100.0f);
    EXPECT_EQ(CartGateFraction(1, {5.5f, 0.0f, 5.0f}), 50.0f);
    EXPECT_EQ(CartGateFraction(0, {9.0f, 0.0f, 5.0f}), 0.0f);
    Task* a = Racer(0, true, {5.0f, 0.0f, 5.0f});
    Task* b = Racer(1, false, {5.5f, 0.0f, 5.0f});
    CartRankRacers();
    EXPECT_EQ(CartWorkOf(a)->place, 1);
    EXPECT_EQ(CartWorkOf(b)->place, 2);
}

TEST(CartScore, ShellSortCarriesTheRacerIndices) {
    struct Row {
        std::vector<float> scores;
        std::vector<int> order;
    };
    const Row rows[] = {
        {{3, 1, 2}, {1, 2, 0}},
        {{6, 5, 4, 3, 2, 1}, {5, 4, 3, 2, 1, 0}},
        {{1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5}},
        {{10, 30, 20, 60, 50, 40}, {0, 2, 1, 5, 4, 3}},
        {{7}, {0}},
        {{}, {}},
    };
    for (const Row& r : rows) {
        std::vector<int> order(r.scores.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        CartScoreSort(r.scores.data(), static_cast<int>(r.scores.size()), order.data());
        EXPECT_EQ(order, r.order);
    }
}

namespace {
int Allocations;
void* CountingAlloc(std::size_t size, const char* file, int line) {
    ++Allocations;
    return GameAllocatorTable.alloc(size, file, line);
}
void* CountingCalloc(std::size_t count, std::size_t size) {
    ++Allocations;
    return GameAllocatorTable.calloc(count, size);
}
const AllocatorTable CountingTable = {CountingAlloc, GameAllocatorTable.free, CountingCalloc, GameAllocatorTable.realloc};
} // namespace

TEST_F(CartTest, TheRankingTakesNoBlockAFrame) {
    Layout({CART_PIECE_STRAIGHT, CART_PIECE_STRAIGHT});
    for (int i = 0; i < kCartRacers; ++i) Racer(i, i == 0, {0.0f, 0.0f, -30.0f * static_cast<float>(i)});
    AllocatorInstall(&CountingTable);
    Allocations = 0;
    for (int frame = 0; frame < 10; ++frame) CartRankRacers();
    AllocatorInstall();
    EXPECT_EQ(Allocations, 0);
    // All before gate 1: the nearest to it leads.
    for (int i = 0; i < kCartRacers; ++i) EXPECT_EQ(CartWorkOf(CartRacers[i])->place, kCartRacers - i) << i;
}

TEST_F(CartTest, FinishTable) {
    struct Row {
        const char* what;
        int players;
        bool finisherIsPlayer;
        bool over, result;
    };
    const Row rows[] = {
        {"two players, a computer kart first", 2, false, false, false},
        {"two players, a player first", 2, true, true, true},
        {"one player, a computer kart first", 1, false, true, false},
        {"one player, the player first", 1, true, true, false},
    };
    for (const Row& r : rows) {
        TearDown();
        SetUp();
        Layout({CART_PIECE_STRAIGHT, CART_PIECE_STRAIGHT});
        CartPlayerCount = r.players;
        for (int i = 0; i < 4; ++i) Racer(i, i < r.players);
        CartWorkOf(CartRacers[r.finisherIsPlayer ? 0 : 3])->laps = 3;
        Task* manager = CartStartGoalCreate();
        ASSERT_NE(manager, nullptr);
        CartRaceManagerExec(manager);
        EXPECT_EQ(CartRaceOver != 0, r.over) << r.what;
        EXPECT_EQ(CartResultShown != 0, r.result) << r.what;
    }
}

TEST_F(CartTest, TheEndSequenceLeavesAfterThreeHundredFramesAndWaitsForTheResult) {
    Layout({CART_PIECE_STRAIGHT, CART_PIECE_STRAIGHT});
    CartCourseKind = kCartCourseKitso; // no course time to save
    Racer(0, true);
    Task* manager = CartStartGoalCreate();
    CartRaceOver = 1;
    for (int i = 0; i < 299; ++i) CartRaceManagerExec(manager);
    EXPECT_EQ(EndReason, 0);
    EXPECT_EQ(ClockStopped, 1);
    EXPECT_EQ(PauseBlock, 1);
    CartRaceManagerExec(manager);
    EXPECT_EQ(EndReason, kEndGameOver);
    EXPECT_EQ(CartHudOff, 1);

    // The ring mission is cleared by the stage flow, not left here.
    EndReason = 0;
    MissionNumber = 1;
    CartEndCounter = 299;
    CartRaceManagerExec(manager);
    EXPECT_EQ(EndReason, 0);

    // The result screen holds the count at 199 while it is shown.
    CartEndCounter = 190;
    CartResultShown = 1;
    for (int i = 0; i < 50; ++i) CartRaceManagerExec(manager);
    EXPECT_EQ(CartEndCounter, 199);
    CartResultShown = 0;
    CartRaceManagerExec(manager);
    EXPECT_EQ(CartEndCounter, 200);
    ClockStopped = 0;
    PauseBlock = 0;
}

TEST_F(CartTest, TheClockAndThePlayersLapTimes) {
    Layout({CART_PIECE_STRAIGHT, CART_PIECE_STRAIGHT});
    Task* kart = Racer(0, true);
    Task* manager = CartStartGoalCreate();
    for (const CartTime& t : CartSplits) EXPECT_LT(t.min, 0) << "empty";
    CartHoldStart = 1;
    for (int i = 0; i < 10; ++i) CartRaceManagerExec(manager);
    EXPECT_EQ(CartRaceFrames, 0) << "held at the start";
    EXPECT_EQ(CartTimeLeft, 3590);
    CartHoldStart = 0;
    for (int i = 0; i < 90; ++i) CartRaceManagerExec(manager); // 1.5 s on lap 1
    EXPECT_EQ(CartSplits[0].sec, 1);
    EXPECT_EQ(CartSplits[0].hund, 50);
    CartWorkOf(kart)->highestLap = 1;
    for (int i = 0; i < 60; ++i) CartRaceManagerExec(manager); // 1 s on lap 2
    EXPECT_EQ(CartSplits[1].sec, 1);
    EXPECT_EQ(CartSplits[1].hund, 0);
    CartWorkOf(kart)->highestLap = 2;
    for (int i = 0; i < 30; ++i) CartRaceManagerExec(manager);
    EXPECT_EQ(CartSplits[2].sec, 0);
    EXPECT_EQ(CartSplits[2].hund, 50);
    EXPECT_EQ(CartRaceTime.sec, 3);
}

} // namespace cart_gate_test
