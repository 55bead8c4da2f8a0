// The yard's battle stages 15 and 51 on their shared steps: each runs its
// load and release in its order with its own names; stage 15 binds its land
// list from its archives as the last list of the first model group, stage 51
// takes it as its nameless row; stage 15 starts player 2's damage smoke only
// while player 2 is in play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/texture/qz_texlist.h"
#include "src/core/player_slots.h"
#include "src/core/texture.h"
#include "src/effect/ef_ground.h"
#include "src/effect/ef_particle.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/harbour/yard_steps.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_services.h"
#include "src/stg15_YardBattle/stg15.h"
#include "src/stg51_armsdepot2P/stg51.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"
#include "tests/game/task_fixture.h"

namespace yard_steps_test {

std::vector<std::string> g_log;
// Its contents are not looked at; the tests compare its address to find where a stage put its land
// list.
qzTexList g_landList;
// These two keep the arguments of the latest texture load that passed model groups, so a test can
// walk the tables after the load.
const TexlistPair* g_loadedTable;
qzTexList* const* const* g_loadedModels;

void Log(const std::string& line) { g_log.push_back(line); }

StageServices Recorder() {
    StageServices s{};
    // rfind with position 0 can match only at the start, so this tests for a prefix: names
    // beginning with texlist_landtx give the land list and other names give null.
    s.symbol = [](const char* name) -> void* {
        return std::string(name).rfind("texlist_landtx", 0) == 0 ? &g_landList : nullptr;
    };
    s.landInstall = [](const void* t) { Log(t ? "land" : "no land"); };
    s.texturesLoad = [](const TexlistPair* t, qzTexList* const* const* models) {
        // A load without model groups is logged but not kept, so it cannot overwrite the table the
        // tests inspect.
        if (models) {
            g_loadedTable = t;
            g_loadedModels = models;
        }
        Log(std::string("textures ") + t[0].name);
    };
    s.texturesFree = [](const TexlistPair* t, qzTexList* const* const*) {
        Log(std::string("textures free ") + t[0].name);
    };
    s.placementLoad = []() -> void* {
        Log("placement");
        return &g_log;
    };
    s.placementSet = [](const ObjectList* l, void*) { Log("set objects " + std::to_string(l->count)); };
    s.placementFree = [](void*) { Log("placement free"); };
    s.setObjectDelete = [] { Log("set delete"); };
    s.camerasLoad = [] { Log("cameras"); };
    s.particlesStart = [] { Log("particles"); };
    s.particlesFree = [] { Log("particles free"); };
    // Just the two diffuse values are logged here, so a changed ambient value would not fail these
    // tests.
    s.lightDefaults = [](const LightSlot* a, const LightSlot* b) {
        Log("lights " + std::to_string(a->diffuse) + " " + std::to_string(b->diffuse));
    };
    s.lightFileLoad = [](const char* name) { Log(std::string("light ") + name); };
    s.musicFadeIn = [](int t) { Log("fade in " + std::to_string(t)); };
    s.musicSetStage = [](const char* track) { Log(std::string("music ") + track); };
    s.paths = [](const PathRecord* const*) { Log("paths"); };
    s.killZones = [](const KillZoneEntry*) { Log("kill zones"); };
    s.hookInstall = [](int slot) { Log(std::string("hook ") + kHookSlotNames[slot]); };
    s.hookClear = [](int slot) { Log(std::string("unhook ") + kHookSlotNames[slot]); };
    s.splashTexturesLoad = [] { Log("splash"); };
    s.splashTexturesFree = [] { Log("splash free"); };
    s.fogStart = [](const char* file, FogRecord*) { Log(std::string("fog ") + file); };
    s.fogOff = [] { Log("fog off"); };
    s.fogReset = [] { Log("fog reset"); };
    s.messagesLoad = [](const char* name) { Log(std::string("mh ") + name); };
    s.messagesFree = [] { Log("messages free"); };
    s.hintBoxLoad = [](const char* name) { Log(std::string("bh ") + name); };
    s.hintBoxFree = [] { Log("bh free"); };
    s.brokenSmokeStart = []() -> Task* {
        Log("broken smoke");
        return nullptr;
    };
    s.callbacksSet = [] { Log("callbacks"); };
    s.soundBank = [](const char* name, const SeBankTable*) { Log(std::string("sound ") + name); };
    s.landManagerDelete = [] { Log("land manager delete"); };
    return s;
}

// Joins the current log with a separator after every line, so a cleared log gives an empty string.
std::string Join() {
    std::string out;
    for (const std::string& l : g_log) out += l + "; ";
    return out;
}

// Runs the stages against the recorder and puts back the globals they touch: the service table,
// the pair loader and both players' task and smoke slots.
class YardStages : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        services_ = Recorder();
        StageServicesCurrent = &services_;
        savedPairLoader_ = YardPairLoader;
        // Stage 15 gets its placement through this global function pointer and not through
        // placementLoad, so it needs its own recorder. The count comes first in the call but last
        // in the log line.
        YardPairLoader = [](int count, const char* s, const char* u) -> void* {
            Log("placement pair " + std::string(s) + " " + u + " " + std::to_string(count));
            return &g_log;
        };
        g_log.clear();
        g_loadedTable = nullptr;
        g_loadedModels = nullptr;
        for (int n = 0; n < 2; ++n) {
            savedPlayers_[n] = PlayerTasks[n];
            savedSmoke_[n] = BrokenDownSmokeTasks[n];
        }
    }
    // Both stages are released whichever one the test loaded, as releasing a stage that is not
    // loaded does nothing. This happens before the default services return, so the release still
    // goes to the recorder.
    void TearDown() override {
        Stage15Free();
        Stage51Free();
        StageServicesCurrent = &StageServicesDefault;
        YardPairLoader = savedPairLoader_;
        for (int n = 0; n < 2; ++n) {
            // A smoke task is deleted only if it appeared during the test; one that was there
            // before SetUp belongs to someone else and just gets its slot back.
            if (BrokenDownSmokeTasks[n] && BrokenDownSmokeTasks[n] != savedSmoke_[n]) TaskDelete(BrokenDownSmokeTasks[n]);
            BrokenDownSmokeTasks[n] = savedSmoke_[n];
            PlayerTasks[n] = savedPlayers_[n];
        }
        TaskTest::TearDown();
    }
    StageServices services_{};
    Task* savedPlayers_[2]{};
    void* (*savedPairLoader_)(int, const char*, const char*) = nullptr;
    Task* savedSmoke_[2]{};
};

TEST_F(YardStages, LoadAndReleaseRunTheirStepsInOrderWithTheStagesNames) {
    struct Case {
        const char* stage;
        void (*load)();
        void (*free)();
        const char* loadLog;
        const char* freeLog;
    };
    // The load logs show where the stages part: 15 loads a placement pair and has no default
    // lights and no paths, while 51 uses the single placement, sets lights and installs paths.
    // Their release logs differ only in the names of the texture tables.
    const Case cases[] = {
        {"15", Stage15Load, Stage15Free,
         "no land; textures efftex_common; textures bgtex15; placement pair set0015_s.bin set0015_u.bin 2048; "
         "set objects 83; cameras; particles; "
         "light stg15_light.bin; kill zones; hook ring-loss; hook item panel; hook water ripple; splash; "
         "hook flash; hook glow draw; fog stg15_fog.bin; fog off; mh mh0015; bh bh0015; callbacks; broken smoke; "
         "sound se_ac_wb.mlt; ",
         "bh free; messages free; fog reset; fog off; unhook glow draw; unhook flash; unhook water ripple; splash free; "
         "unhook ring-loss; unhook item panel; particles free; textures free efftex_common; textures free "
         "bgtex15; set delete; placement free; land manager delete; "},
        {"51", Stage51Load, Stage51Free,
         "no land; textures objtex_stg12; textures bgtex12; placement; set objects 86; cameras; particles; "
         "lights 1.000000 0.500000; light stg51_light.bin; paths; kill zones; hook ring-loss; hook item panel; "
         "hook water ripple; splash; hook flash; hook glow draw; fog stg51_fog.bin; fog off; mh mh0051; bh bh0051; callbacks; "
         "broken smoke; sound se_ac_wb.mlt; ",
         "bh free; messages free; fog reset; fog off; unhook glow draw; unhook flash; unhook water ripple; splash free; "
         "unhook ring-loss; unhook item panel; particles free; textures free objtex_stg12; textures free "
         "bgtex12; set delete; placement free; land manager delete; "},
    };
    // Each stage is fully released before the next one loads, and the log is cleared before each
    // call, so a log holds the steps of one call.
    for (const Case& c : cases) {
        g_log.clear();
        c.load();
        EXPECT_EQ(Join(), c.loadLog) << "stage " << c.stage;
        g_log.clear();
        c.free();
        EXPECT_EQ(Join(), c.freeLog) << "stage " << c.stage;
        // A second release before the next load releases nothing.
        g_log.clear();
        c.free();
        EXPECT_TRUE(g_log.empty()) << "stage " << c.stage << ": " << Join();
    }
}

// Counting stops at the first row without a list, not without a name, so a nameless row that has a
// list still counts.
int Rows(const TexlistPair* table) {
    int n = 0;
    while (table[n].list) ++n;
    return n;
}

// The lists of the first model group up to its end.
std::vector<qzTexList*> FirstGroup(qzTexList* const* const* models) {
    std::vector<qzTexList*> lists;
    // A group is an array of list pointers closed by a null, which is left out of the result.
    for (qzTexList* const* l = models[0]; *l; ++l) lists.push_back(*l);
    return lists;
}

TEST_F(YardStages, StageFifteenBindsItsLandListFromItsArchivesAsTheFirstGroupsLastList) {
    Stage15Load();
    ASSERT_NE(g_loadedTable, nullptr);
    ASSERT_NE(g_loadedModels, nullptr);
    EXPECT_EQ(Rows(g_loadedTable), 3) << "three archives and no nameless row";
    const std::vector<qzTexList*> group = FirstGroup(g_loadedModels);
    // With at least two lists, the front and back checks below look at different entries.
    ASSERT_GE(group.size(), 2u);
    EXPECT_EQ(group.back(), &g_landList);
    EXPECT_EQ(group.front(), EffCommonTexLists[0]);
    EXPECT_EQ(g_loadedModels[1], nullptr) << "one model group";
    Stage15Free();

    // Stage 51 takes it as the nameless row after its four archives; its
    // model group holds the effect lists only.
    Stage51Load();
    // The load has replaced the recorded table with stage 51's. Four archives and the nameless row
    // make 5, and the assertion guards the reads of row 4 below.
    ASSERT_EQ(Rows(g_loadedTable), 5);
    EXPECT_EQ(g_loadedTable[4].name, nullptr);
    EXPECT_EQ(g_loadedTable[4].list, &g_landList);
    for (qzTexList* l : FirstGroup(g_loadedModels)) EXPECT_NE(l, &g_landList);
    // Stage 15's group is the longer by exactly one list, its land list; if that had three lists,
    // this one would have two.
    EXPECT_EQ(FirstGroup(g_loadedModels).size(), group.size() - 1);
}

TEST_F(YardStages, StageFifteenStartsPlayerTwosSmokeOnlyWhilePlayerTwoIsInPlay) {
    // One player task serves both the second case and the stage 51 check at the end.
    Task* second = tasktest::MakeTask(1, 2);
    struct Case {
        Task* player2;
        bool smoke;
    };
    const Case cases[] = {{nullptr, false}, {second, true}};
    for (const Case& c : cases) {
        PlayerTasks[1] = c.player2;
        // With the slot emptied first, a task found after the load must have been started by that
        // load.
        BrokenDownSmokeTasks[1] = nullptr;
        g_log.clear();
        Stage15Load();
        // Player 1's smoke shows only as a log line, because the recorded service returns null.
        // Player 2's does not go through that service and is seen in slot 1 of
        // BrokenDownSmokeTasks.
        EXPECT_NE(Join().find("broken smoke"), std::string::npos) << "player 1's smoke through the service";
        ASSERT_EQ(BrokenDownSmokeTasks[1] != nullptr, c.smoke) << "player 2 " << (c.player2 ? "in play" : "absent");
        if (c.smoke) {
            ASSERT_NE(BrokenDownSmokeTasks[1]->entity, nullptr);
            // The index counts from zero, so 1 means player 2.
            EXPECT_EQ(BrokenDownSmokeTasks[1]->entity->index, 1) << "the smoke watches player 2";
            // A second load keeps the one that runs.
            Task* running = BrokenDownSmokeTasks[1];
            // The release must leave the smoke task running in its slot, and the next load must
            // find it there and not start another; the same pointer afterwards shows both.
            Stage15Free();
            Stage15Load();
            EXPECT_EQ(BrokenDownSmokeTasks[1], running);
            // Since the stage's release does not end this task, the test deletes it and clears the
            // slot, so that TearDown does not delete it a second time.
            TaskDelete(running);
            BrokenDownSmokeTasks[1] = nullptr;
        }
        Stage15Free();
    }
    // Stage 51 starts player 1's only.
    PlayerTasks[1] = second;
    // Player 2 is in play here, so an empty slot after the load comes from the stage and not from
    // a missing player. TearDown releases the stage.
    BrokenDownSmokeTasks[1] = nullptr;
    Stage51Load();
    EXPECT_EQ(BrokenDownSmokeTasks[1], nullptr);
}

} // namespace yard_steps_test
