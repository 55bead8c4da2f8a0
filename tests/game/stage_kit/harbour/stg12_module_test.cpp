// Stage 12's module: its object list and the load and release steps in their
// order against recording services (the sea's moving colour bands are tested
// with their unit, effect/ef_colour_bands).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/sound/se_manager.h"
#include "src/core/texture.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/harbour/stg12_list.h"
#include "src/stage_kit/harbour/stg12_tables.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stg12_armsdepot/stg12.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"
#include "tests/game/task_fixture.h"

namespace stg12_module_test {

// --- The object list ---

TEST(Stage12ObjectList, RowsAreThoseOfTheStage) {
    // The assertion stops the test on a wrong count, since the loop below indexes the list as far
    // as row 85, the last of 86.
    ASSERT_EQ(Stage12ObjectList.count, 86u);
    struct Row {
        int index;
        const char* name;
        int work;
        int flags;
        float range;
    };
    // Rows 0 and 18 are samples and 55 to 85 are checked without a gap; the other rows are not
    // compared. The last column is compared with rangeSq, so 250000 is the square of 500. Each row
    // here with bit 0 of its flags set has a range above zero; row 81 has a range without that
    // bit.
    const Row rows[] = {
        {0, "RING", 2, 0x10, 0.0f},             {18, "DYNAMITE", 2, 0x4, 0.0f},
        {55, "IRONBALL2", 2, 0, 0.0f},
        {56, "E PATH", 2, 0x5, 1000000.0f},     {57, "E GOLD", 2, 0x4, 0.0f},
        {58, "E NAMIE", 2, 0x4, 0.0f},          {59, "E KYOKO", 2, 0x4, 0.0f},
        {60, "E SHOUKO", 2, 0x5, 4000000.0f},   {61, "E SW SHOUKO", 2, 0, 0.0f},
        {62, "LIGHT SW", 2, 0, 0.0f},           {63, "FIG_AI", 6, 1, 250000.0f},
        {64, "FIG_ENE", 6, 1, 2250000.0f},      {65, "SHUT", 2, 1, 1000000.0f},
        {66, "STOPPER", 6, 1, 640000.0f},       {67, "SIGNAL", 2, 1, 640000.0f},
        {68, "RADER", 2, 1, 4000000.0f},        {69, "SHUTS", 2, 1, 1000000.0f},
        {70, "CONTA", 6, 1, 640000.0f},         {71, "CONTB", 6, 1, 640000.0f},
        {72, "CONTC", 6, 1, 640000.0f},         {73, "TRUCK", 6, 1, 640000.0f},
        {74, "WALL", 2, 1, 2560000.0f},         {75, "LIGHT", 2, 0, 0.0f},
        {76, "DUMMY", 2, 1, 9000000.0f},        {77, "SIGN", 2, 0, 0.0f},
        {78, "RADERS", 2, 1, 1000000.0f},       {79, "SIGNL", 2, 1, 640000.0f},
        {80, "LIGHTW", 2, 0, 0.0f},             {81, "PLOK THE CAT", 2, 0x4, 1000000.0f},
        {82, "LINKLINK", 2, 0, 0.0f},           {83, "STOPLOCKON", 2, 1, 640000.0f},
        {84, "FIG_AI2", 6, 1, 250000.0f},       {85, "G LIGHT SW", 2, 1, 1000000.0f},
    };
    for (const Row& r : rows) {
        const ObjectListEntry& e = Stage12ObjectList.rows[r.index];
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.workFlags, r.work) << r.name;
        EXPECT_EQ(e.level, 2) << r.name;
        EXPECT_EQ(e.flags, r.flags) << r.name;
        // Exact comparison of floats holds because these figures are whole numbers below 2^24,
        // which a float represents without rounding.
        EXPECT_EQ(e.rangeSq, r.range) << r.name;
        EXPECT_NE(e.exec, nullptr) << r.name;
    }
    // The sign board is one object under two names; the figures differ by
    // the kind their entry sets.
    EXPECT_EQ(Stage12ObjectList.rows[76].exec, Stage12ObjectList.rows[77].exec);
    // Each pair is compared in both directions, so one shared entry function reports two failures,
    // each naming its two rows.
    const int figures[] = {63, 64, 84};
    for (int a : figures)
        for (int b : figures)
            if (a != b) {
                EXPECT_NE(Stage12ObjectList.rows[a].exec, Stage12ObjectList.rows[b].exec) << a << " " << b;
            }
}

// --- Load and release against recording services ---

std::vector<std::string> g_log;
// The log keeps just the bank's name, so the table's address is held here for the test to compare.
const SeBankTable* g_soundTable;

void Log(const std::string& line) { g_log.push_back(line); }

// Builds a service table whose functions append one line per call to g_log, which turns the order
// of the module's steps into text. The lambdas capture nothing, so whatever they record goes to
// globals.
StageServices Recorder() {
    StageServices s{};
    // Each lookup answers null, so the load has to reach its end without finding a symbol.
    s.symbol = [](const char*) -> void* { return nullptr; };
    s.landInstall = [](const void* t) { Log(t ? "land" : "no land"); };
    // A texture table is identified by its first row's name, so that row must exist and have one.
    s.texturesLoad = [](const TexlistPair* t, qzTexList* const* const*) { Log(std::string("textures ") + t[0].name); };
    s.texturesFree = [](const TexlistPair* t, qzTexList* const* const*) {
        Log(std::string("textures free ") + t[0].name);
    };
    // The address serves as a non-null result; placementSet and placementFree ignore it, and
    // nothing may read it as placement data or free it.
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
    // std::to_string prints six decimals, so an ambient of 0.45 appears as 0.450000. Each slot
    // gives diffuse before ambient.
    s.lightDefaults = [](const LightSlot* a, const LightSlot* b) {
        Log("lights " + std::to_string(a->diffuse) + " " + std::to_string(a->ambient) + " " +
            std::to_string(b->diffuse) + " " + std::to_string(b->ambient));
    };
    s.lightFileLoad = [](const char* name) { Log(std::string("light ") + name); };
    s.musicFadeIn = [](int t) { Log("fade in " + std::to_string(t)); };
    s.musicSetStage = [](const char* track) { Log(std::string("music ") + track); };
    // The list ends at a null pointer, so "paths 0" means that its first entry is already the end.
    s.paths = [](const PathRecord* const* list) {
        int n = 0;
        while (list[n]) ++n;
        Log("paths " + std::to_string(n));
    };
    // The end of this list is a row with a null model, which is not counted.
    s.killZones = [](const KillZoneEntry* l) {
        int n = 0;
        while (l[n].model) ++n;
        Log("kill zones " + std::to_string(n));
    };
    s.motionsInstall = [](const StageMotionRow*) { Log("motions"); };
    // A null row pointer gets a line of its own, so the release of a stage without a motion table
    // can be told from one that removes motions.
    s.motionsRemove = [](const StageMotionRow* r) { Log(r ? "motions remove" : "players stand"); };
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
    s.soundBank = [](const char* name, const SeBankTable* t) {
        g_soundTable = t;
        Log(std::string("sound ") + name);
    };
    s.landManagerDelete = [] { Log("land manager delete"); };
    return s;
}

// Every line is followed by a separator, the last one too, so the expected texts end in "; " and
// an empty log gives an empty string.
std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "; ";
    return out;
}

class Stage12Module : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        services_ = Recorder();
        StageServicesCurrent = &services_;
        g_log.clear();
        g_soundTable = nullptr;
    }
    // The release runs while the recorder is still installed, so a test that ended early with the
    // stage loaded does not release through the default services. After a test that released
    // already it does nothing.
    void TearDown() override {
        Stage12Free();
        StageServicesCurrent = &StageServicesDefault;
        TaskTest::TearDown();
    }
    // StageServicesCurrent points at this member, so it has to live until TearDown restores the
    // default table.
    StageServices services_{};
};

TEST_F(Stage12Module, LoadAndReleaseRunTheirStepsInOrder) {
    Stage12Load();
    EXPECT_EQ(Join(g_log),
              "no land; textures objtex_stg12; textures bgtex12; placement; set objects 86; cameras; particles; "
              "lights 1.000000 0.450000 0.500000 0.430000; light stg12_light.bin; fade in 0; music W_BED.ADX; "
              "paths 0; kill zones 0; hook ring-loss; hook item panel; hook water ripple; splash; hook flash; hook glow draw; "
              "fog stg12_fog.bin; fog off; mh mh0012; bh bh0012; callbacks; broken smoke; sound se_ac_wb.mlt; ");
    // The address is asserted first because the next line reads through the pointer, which is null
    // if no sound bank was loaded.
    ASSERT_EQ(g_soundTable, &Stage12SoundTable);
    EXPECT_EQ(g_soundTable->count, kStage12SoundRows);

    g_log.clear();
    Stage12Free();
    // The release is not a plain mirror of the load: glow draw and flash go first, but ring-loss,
    // item panel and water ripple go in load order, as do the two texture tables. Placed objects
    // are deleted before the placement is freed.
    EXPECT_EQ(Join(g_log), "bh free; messages free; fog reset; fog off; unhook glow draw; unhook flash; unhook ring-loss; unhook item "
                           "panel; unhook water ripple; splash free; particles free; textures free objtex_stg12; "
                           "textures free bgtex12; set delete; placement free; land manager delete; players stand; ");
    // A second release before the next load releases nothing again.
    g_log.clear();
    Stage12Free();
    EXPECT_TRUE(g_log.empty()) << Join(g_log);
}

} // namespace stg12_module_test
