// Hook rows: a stage's hook installs only into an empty slot and clears only
// what is still the stage's own.
#include "src/stage_module/stage_module_frame.h"

#include <gtest/gtest.h>

namespace {

void (*g_slotA)(int);
void (*g_slotB)(int);
void Mine(int) {}
void Theirs(int) {}

TEST(StageModuleRunner, HookRowsFillEmptySlotsAndClearOnlyTheirOwn) {
    const StageHookRow hooks[] = {StageHookOf<g_slotA, Mine>(), StageHookOf<g_slotB, Mine>()};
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
        for (const StageHookRow& hook : hooks) hook.install();
        EXPECT_EQ(g_slotA, c.loaded);
        EXPECT_EQ(g_slotB, Mine);
        if (c.meanwhile) g_slotA = c.meanwhile;
        for (const StageHookRow& hook : hooks) hook.clear();
        EXPECT_EQ(g_slotA, c.released);
        EXPECT_EQ(g_slotB, nullptr);
    }
    g_slotA = g_slotB = nullptr;
}

} // namespace
