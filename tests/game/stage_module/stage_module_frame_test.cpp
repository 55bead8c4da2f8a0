// Hook rows: a stage's hook installs only into an empty slot and clears only
// what is still the stage's own. The kill zones each frame stage reads.
#include "src/stage_module/stage_module_frame.h"

#include "graphics/model/qz_object.h"
#include "platform/arena/low_arena.h"
#include "src/player/kill_zone_table.h"
#include "src/player/pl_miss.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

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

// The data's rows of each stage: two zones with their own flags and objects,
// different per stage, then the end row.
KillZoneDataRow* g_zoneRows;
char g_zoneName[32];
const KillZoneEntry* g_handed;
int g_handedCount;

TEST(StageModuleRunner, TheKillZonesOfEachStageComeFromItsDataRows) {
    // The data's rows hold 32-bit pointers: rows and objects in the low arena.
    ASSERT_TRUE(platform::LowArenaInit());
    auto* objects = static_cast<qzObject*>(platform::LowCalloc(2, sizeof(qzObject)));
    g_zoneRows = static_cast<KillZoneDataRow*>(platform::LowCalloc(3, sizeof(KillZoneDataRow)));
    ASSERT_NE(objects, nullptr);
    ASSERT_NE(g_zoneRows, nullptr);
    const KillZoneEntry own[] = {{0x0003FFFFu, &objects[0]}, {0, nullptr}};
    const struct {
        int stage;
        bool step;     // the stage's load has a kill-zone step
        bool fromData; // its rows are the data's (else its own list)
    } rows[] = {{3, true, true},  {4, true, true},   {5, true, false}, {6, true, false}, {7, false, false},
                {8, true, true},  {9, true, true},   {10, true, true}, {11, true, true}, {49, false, false}};
    StageServices services{};
    services.symbol = [](const char* name) -> void* {
        return std::strcmp(name, g_zoneName) == 0 ? g_zoneRows : nullptr;
    };
    services.killZones = [](const KillZoneEntry* list) {
        g_handed = list;
        g_handedCount = 0;
        while (list && list[g_handedCount].model) ++g_handedCount;
    };
    const StageServices* saved = StageServicesCurrent;
    StageServicesCurrent = &services;
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "stage " << r.stage);
        const int i = StageFrameIndex(r.stage);
        ASSERT_GE(i, 0);
        const auto& order = kStageLoadOrder[i];
        const bool step = std::any_of(order.begin(), order.end(), [](const StageLoadRow& row) {
            return row.step == kLoadKillZones;
        });
        EXPECT_EQ(step, r.step);
        if (!step) continue;
        std::snprintf(g_zoneName, sizeof g_zoneName, "killzone_stg%02d", r.stage);
        const std::uint32_t flags = 0x0003FF00u | static_cast<std::uint32_t>(r.stage);
        g_zoneRows[0] = {flags, &objects[0]};
        g_zoneRows[1] = {flags | 0x04000000u, &objects[1]};
        g_zoneRows[2] = {0, nullptr};
        StageModuleSlots slots{};
        StageModule stage{};
        stage.stage = r.stage;
        stage.killZones = own;
        stage.slots = &slots;
        g_handed = nullptr;
        StageLoadStep(stage, kLoadKillZones, 0);
        ASSERT_NE(g_handed, nullptr);
        if (!r.fromData) {
            EXPECT_EQ(g_handed, own);
            continue;
        }
        ASSERT_EQ(g_handedCount, 2);
        EXPECT_EQ(g_handed[0].flags, flags);
        EXPECT_EQ(g_handed[0].model, &objects[0]);
        EXPECT_EQ(g_handed[1].flags, flags | 0x04000000u);
        EXPECT_EQ(g_handed[1].model, &objects[1]);
        // Without the rows in the data, the stage hands an empty list.
        g_zoneName[0] = '\0';
        StageLoadStep(stage, kLoadKillZones, 0);
        ASSERT_NE(g_handed, nullptr);
        EXPECT_EQ(g_handedCount, 0);
    }
    StageServicesCurrent = saved;
    platform::LowFree(g_zoneRows);
    platform::LowFree(objects);
}

} // namespace
