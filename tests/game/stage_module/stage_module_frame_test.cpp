// The stage-module template's runner: a stage's load and release steps run
// from its record in each table's own order, and its hook rows install only
// into empty slots and clear only what is still the stage's own.
#include "src/stage_module/stage_module_frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> g_ran;

template <int N>
void Step(const StageModule&) {
    g_ran.push_back(N);
}

// The steps see the record they were run with.
const StageModule* g_seen;
void Seen(const StageModule& stage) { g_seen = &stage; }

TEST(StageModuleRunner, LoadAndReleaseRunTheirOwnTablesInTableOrder) {
    // The release is deliberately not the load reversed: a stage frees in
    // its own order.
    const StageStep load[] = {Step<3>, Step<1>, Step<4>, Step<2>, Seen};
    const StageStep release[] = {Step<20>, Step<40>, Step<10>};
    StageModuleSlots slots{};
    StageModule stage{};
    stage.load = load;
    stage.release = release;
    stage.slots = &slots;

    g_ran.clear();
    g_seen = nullptr;
    StageModuleLoad(stage);
    EXPECT_EQ(g_ran, (std::vector<int>{3, 1, 4, 2}));
    EXPECT_EQ(g_seen, &stage);

    g_ran.clear();
    StageModuleRelease(stage);
    EXPECT_EQ(g_ran, (std::vector<int>{20, 40, 10}));

    // A stage without steps runs nothing.
    g_ran.clear();
    StageModuleLoad(StageModule{});
    StageModuleRelease(StageModule{});
    EXPECT_TRUE(g_ran.empty());
}

void (*g_slotA)(int);
void (*g_slotB)(int);
void Mine(int) {}
void Theirs(int) {}

TEST(StageModuleRunner, HookRowsFillEmptySlotsAndClearOnlyTheirOwn) {
    const StageHookRow hooks[] = {StageHookOf<g_slotA, Mine>(), StageHookOf<g_slotB, Mine>()};
    StageModule stage{};
    stage.hooks = hooks;
    struct Case {
        const char* what;
        void (*before)(int);    // in slot A before the load
        void (*meanwhile)(int); // put in slot A during play; null: left alone
        void (*loaded)(int);    // slot A after the load
        void (*released)(int);  // slot A after the release
    };
    const Case cases[] = {
        {"empty slot", nullptr, nullptr, Mine, nullptr},
        {"taken slot", Theirs, nullptr, Theirs, Theirs},
        {"replaced during play", nullptr, Theirs, Mine, Theirs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_slotA = c.before;
        g_slotB = nullptr;
        StageLoadHooks(stage);
        EXPECT_EQ(g_slotA, c.loaded);
        EXPECT_EQ(g_slotB, Mine); // every row is run, not just the first
        if (c.meanwhile) g_slotA = c.meanwhile;
        StageFreeHooks(stage);
        EXPECT_EQ(g_slotA, c.released);
        EXPECT_EQ(g_slotB, nullptr);
    }
    g_slotA = g_slotB = nullptr;
}

} // namespace
