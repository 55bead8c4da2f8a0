// Stage 14's module: its object list, the load and release steps in their
// order against recording services, the music of each play mode and of the
// two-player starter, the kill zones and motion rows the data holds, the
// ambient sound and the sky's split-screen rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/model/qz_object.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "src/stage_kit/city/city_motion_rows.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_hook_slots.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_kit/city/o_ce_hammer.h"
#include "src/stage_kit/city/o_ce_ironbar.h"
#include "src/stg14_highway/stg14.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"
#include "tests/game/task_fixture.h"

namespace stg14_module_test {

// --- The object list ---

TEST(Stage14ObjectList, RowsAreThoseOfTheStage) {
    // An assert, not an expect: the rows below index the list up to 91, so a shorter list has to
    // end the test here.
    ASSERT_EQ(Stage14ObjectList.count, 92u);
    struct Row {
        int index;
        const char* name;
        int work;
        int flags;
        float range;
    };
    // The last column is a squared distance: 640000 is 800 units, 2250000 is 1500. In these rows a
    // range above 0 goes with flag bit 0, and the rows without that bit have range 0.
    const Row rows[] = {
        {0, "RING", 2, 0x10, 0.0f},           {14, "GOALRING", 2, 1, 640000.0f},
        {37, "GWKDAI", 6, 1, 1000000.0f},     {55, "IRONBALL2", 2, 0, 0.0f},
        {56, "E KUMI", 2, 0x4, 0.0f},         {57, "E AI", 2, 0, 0.0f},
        {58, "TJUMPDAI", 6, 1, 1000000.0f},   {59, "WIND", 2, 1, 250000.0f},
        {60, "HAMMER", 6, 1, 1000000.0f},     {61, "HAMMER2", 6, 1, 1000000.0f},
        {62, "E SHOUKO", 2, 5, 4000000.0f},   {63, "E SW SHOUKO", 2, 0, 0.0f},
        {64, "WIND2", 2, 1, 250000.0f},       {65, "IRONBAR", 2, 0, 0.0f},
        {66, "POLE", 2, 1, 1000000.0f},       {67, "TOLLGATE", 6, 1, 2250000.0f},
        {68, "FORKED", 2, 1, 1000000.0f},     {69, "RBLK", 2, 1, 640000.0f},
        {70, "ROBJ", 2, 1, 1440000.0f},       {71, "GLIGHT", 2, 1, 1000000.0f},
        {72, "AIRSHIP", 2, 1, 4000000.0f},    {73, "DUSKER", 2, 1, 6250000.0f},
        {74, "RLIGHT", 2, 1, 1000000.0f},     {75, "LIGHT SW", 2, 0, 0.0f},
        {76, "PANEL", 2, 1, 490000.0f},       {77, "FUN", 2, 1, 640000.0f},
        {78, "ARROW", 2, 1, 640000.0f},       {79, "POSTER", 2, 1, 640000.0f},
        {80, "LINKLINK", 2, 0, 0.0f},         {81, "PLOK THE CAT", 2, 5, 640000.0f},
        {82, "ARROWH3", 2, 1, 640000.0f},     {83, "ROBJ_S", 2, 0, 0.0f},
        {84, "ROBJ_M", 2, 1, 640000.0f},      {85, "SCOL", 2, 0, 0.0f},
        {86, "SLANE", 6, 1, 1000000.0f},      {87, "RBR", 2, 1, 640000.0f},
        {88, "E GOLD", 2, 0x4, 0.0f},         {89, "SE_TOPPU", 2, 1, 7840000.0f},
        {90, "PIC", 3, 1, 160000.0f},         {91, "NOINPCOL", 2, 1, 1000000.0f},
    };
    for (const Row& r : rows) {
        const ObjectListEntry& e = Stage14ObjectList.rows[r.index];
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.workFlags, r.work) << r.name;
        EXPECT_EQ(e.level, 2) << r.name;
        EXPECT_EQ(e.flags, r.flags) << r.name;
        EXPECT_EQ(e.rangeSq, r.range) << r.name;
    }
    for (int i = 0; i < kStage14ObjectRows; ++i) EXPECT_NE(Stage14ObjectList.rows[i].exec, nullptr) << i;
}

// --- Load and release against recording services ---

std::vector<std::string> g_log;
// The recording lambdas capture nothing, so what they answer with and what they keep lives in
// these globals. A test sets them before the load and reads them after it.
bool g_twoPlayer;
const SeBankTable* g_soundTable;
const void* g_installed;
int g_landTable; // stands for the data library's land table
int g_zoneMask;  // bit n: "rh_killzone<n>" present
qzObject g_zone;
// "header_stg14" in the library's 32-bit layout.
Stage13MotionRow32 g_header[9];

void Log(const std::string& line) { g_log.push_back(line); }
// Counts the rows before the one with id -1. A null table gives "none" and an empty one "0", so
// the log tells the two apart.
std::string Rows(const StageMotionRow* rows) {
    if (!rows) return "none";
    int n = 0;
    while (rows[n].id != -1) ++n;
    return std::to_string(n);
}
// The separator also follows the last line, so the expected strings end in "; ". That lets a
// search for "kill zones 2; " match the whole number and not the start of a longer one.
std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "; ";
    return out;
}

StageServices Recorder() {
    StageServices s{};
    s.twoPlayer = [] { return g_twoPlayer; };
    // Stands in for the data library's lookup by name. The land table and the motion header are
    // always there, a kill zone only when its bit in g_zoneMask is set, and any other name gives
    // null.
    s.symbol = [](const char* name) -> void* {
        const std::string n = name;
        if (n == "objLandTable0014") return &g_landTable;
        if (n == "header_stg14") return g_header;
        for (int i = 0; i < 16; ++i)
            if (n == "rh_killzone" + std::to_string(i)) return (g_zoneMask >> i) & 1 ? &g_zone : nullptr;
        return nullptr;
    };
    // The pointer is kept beside the log line, because the line only tells a table from null; the
    // load test compares the pointer with g_landTable.
    s.landInstall = [](const void* t) {
        g_installed = t;
        Log(t ? "land" : "no land");
    };
    s.landMapLoad = [](const char* p, const StageLandMap* m) {
        Log(std::string("landmap ") + p + " " + std::to_string(m->colourCount));
    };
    s.landMapFree = [] { Log("landmap free"); };
    s.texturesLoad = [](const TexlistPair* t, qzTexList* const* const*) { Log(std::string("textures ") + t[0].name); };
    s.texturesFree = [](const TexlistPair* t, qzTexList* const* const*) {
        Log(std::string("textures free ") + t[0].name);
    };
    s.placementLoad = []() -> void* {
        Log("placement");
        // Any address that is not null will do as the loaded placement: the recording set and free
        // steps below ignore the pointer they are given.
        return &g_log;
    };
    s.placementSet = [](const ObjectList* l, void*) { Log("set objects " + std::to_string(l->count)); };
    s.placementFree = [](void*) { Log("placement free"); };
    s.setObjectDelete = [] { Log("set delete"); };
    s.camerasLoad = [] { Log("cameras"); };
    s.particlesStart = [] { Log("particles"); };
    s.particlesFree = [] { Log("particles free"); };
    // std::to_string writes a float with six decimals, which is why the expected log reads
    // 0.450000. The three values are the first slot's ambient, then the second slot's diffuse and
    // ambient.
    s.lightDefaults = [](const LightSlot* a, const LightSlot* b) {
        Log("lights " + std::to_string(a->ambient) + " " + std::to_string(b->diffuse) + " " +
            std::to_string(b->ambient));
    };
    s.lightFileLoad = [](const char* name) { Log(std::string("light ") + name); };
    s.musicFadeIn = [](int t) { Log("fade in " + std::to_string(t)); };
    s.musicSetStage = [](const char* track) { Log(std::string("music ") + track); };
    s.musicStop = [] { Log("music stop"); };
    // The list ends at a null pointer. It is read without a null check, so the load has to pass a
    // list even when it holds no path, as in the expected "paths 0".
    s.paths = [](const PathRecord* const* list) {
        int n = 0;
        while (list[n]) ++n;
        Log("paths " + std::to_string(n));
    };
    s.killZones = [](const KillZoneEntry* l) {
        int n = 0;
        while (l[n].model) {
            // A zone whose flags are not exactly the low 18 bits adds a line of its own, which
            // breaks the exact log of the load test and is searched for by the kill-zone test.
            if (l[n].flags != 0x0003FFFFu) Log("kill zone flags");
            ++n;
        }
        Log("kill zones " + std::to_string(n));
    };
    s.motionsInstall = [](const StageMotionRow* r) { Log("motions " + Rows(r)); };
    s.motionsRemove = [](const StageMotionRow* r) { Log("motions remove " + Rows(r)); };
    s.hookInstall = [](int slot) { Log(std::string("hook ") + kHookSlotNames[slot]); };
    s.hookClear = [](int slot) { Log(std::string("unhook ") + kHookSlotNames[slot]); };
    s.fogStart = [](const char* file, FogRecord*) { Log(std::string("fog ") + file); };
    s.fogOff = [] { Log("fog off"); };
    s.fogReset = [] { Log("fog reset"); };
    s.messagesLoad = [](const char* name) { Log(std::string("mh ") + name); };
    s.messagesFree = [] { Log("messages free"); };
    s.callbacksSet = [] { Log("callbacks"); };
    s.soundBank = [](const char* name, const SeBankTable* t) {
        // The table is kept so that the load test can go through its entries after the load; the
        // log holds only the bank's name.
        g_soundTable = t;
        Log(std::string("sound ") + name);
    };
    s.landManagerDelete = [] { Log("land manager delete"); };
    return s;
}

// Counts the tasks of one name over all levels. Each level is a ring that leads back to its head,
// so the loop tests after the step: a test before it would stop at the head and count nothing.
int CountTasks(const char* name) {
    int n = 0;
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            // A task may have no name, and strcmp on a null pointer is undefined, so the pointer
            // is checked first.
            if (t->name && std::strcmp(t->name, name) == 0) ++n;
            t = t->next;
        } while (t != head);
    }
    return n;
}

// Runs each test with the recorder in place of the stage services. The service table is a member,
// since StageServicesCurrent holds only its address and the table has to outlive every load and
// release of the test.
class Stage14Module : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        services_ = Recorder();
        StageServicesCurrent = &services_;
        g_log.clear();
        g_zoneMask = 0;
        // Eight motion ids, each with 62 nodes, and then the row of id -1 that ends the table.
        // "motions 8" in the logs is the count of these rows.
        const std::int16_t ids[] = {192, 193, 194, 195, 196, 197, 198, 86};
        for (int i = 0; i < 8; ++i) g_header[i] = {ids[i], 62, 0};
        g_header[8] = {-1, 0, 0};
    }
    void TearDown() override {
        // The stage is released while the recorder is still current, so that its release steps do
        // not reach the default services. A test that has already released it loses nothing, as a
        // second release does no work.
        Stage14Free();
        StageServicesCurrent = &StageServicesDefault;
        g_twoPlayer = false;
        // The play-mode globals go back to 0, or a demo or two-player case would choose the music
        // of the next test's load.
        DemoMode = 0;
        TwoPlayerMode = 0;
        TaskTest::TearDown();
    }
    StageServices services_{};
};

TEST_F(Stage14Module, LoadAndReleaseRunTheirStepsInOrder) {
    LightMode2 = 2; // the objects' light selector goes to 0 with the players' two
    Stage14Load();
    EXPECT_EQ(LightMode2, 0);
    LightMode2 = 2;
    // The whole log is compared as one string, so a step that is missing, doubled or out of order
    // fails. No paths and no kill zones are counted here: the zone mask is 0 after SetUp.
    EXPECT_EQ(Join(g_log),
              "land; landmap HIGHWAY.BMP 9; textures objtex_stg14; textures bgtex14; placement; set objects 92; "
              "cameras; particles; lights 0.450000 0.500000 0.430000; light stg14_light.bin; fade in 0; music r_hwy.adx; "
              "paths 0; kill zones 0; motions 8; hook ring-loss; hook item panel; fog stg14_fog.bin; mh mh0014; "
              "callbacks; sound se_ac_rh.mlt; ");
    EXPECT_EQ(g_installed, &g_landTable);
    EXPECT_EQ(CountTasks("BgExec"), 1);
    EXPECT_NE(Stage14BgTask, nullptr);
    // The entries are read through this pointer below, so the test has to stop here if no bank was
    // loaded or the count is wrong.
    ASSERT_NE(g_soundTable, nullptr);
    ASSERT_EQ(g_soundTable->count, 9);
    const SeBankEntry* e = g_soundTable->entries.get();
    for (int i = 0; i < 9; ++i) {
        // Nine cues over two banks, numbered from 0 in each: entries 0 to 4 are bank 5, cues 0 to
        // 4, and entries 5 to 8 are bank 6, cues 0 to 3.
        EXPECT_EQ(e[i].bank, i < 5 ? 5 : 6) << i;
        EXPECT_EQ(e[i].cue, i < 5 ? i : i - 5) << i;
        EXPECT_EQ(e[i].priority, 0) << i;
        EXPECT_EQ(e[i].flags, 0) << i;
    }
    const StageMotionRow* rows = Stage14MotionRows();
    ASSERT_NE(rows, nullptr);
    // The last of the eight rows is read back with the id and node count that SetUp wrote in the
    // 32-bit layout, so both fields have to survive the change of layout.
    EXPECT_EQ(rows[7].id, 86);
    EXPECT_EQ(rows[7].nodes, 62);

    g_log.clear();
    Stage14Free();
    // The release asks for two motion removals: the first passes a null table, the second the
    // eight rows of the header. The rows are forgotten only after that, as the next check shows.
    EXPECT_EQ(Join(g_log), "messages free; fog reset; fog off; unhook ring-loss; unhook item panel; particles free; "
                           "textures free objtex_stg14; textures free bgtex14; set delete; placement free; "
                           "land manager delete; landmap free; motions remove none; motions remove 8; ");
    EXPECT_EQ(Stage14MotionRows(), nullptr);
    // The background task goes with the stage's tasks and forgets itself.
    TaskTest::TearDown();
    // The base class's steps are called by name, so the task lists are made anew while the
    // recorder and the header rows stay as they are.
    TaskTest::SetUp();
    EXPECT_EQ(Stage14BgTask, nullptr);
    // A second release before the next load releases nothing again.
    g_log.clear();
    Stage14Free();
    EXPECT_TRUE(g_log.empty());
}

TEST_F(Stage14Module, MusicByPlayMode) {
    // Each case is a full load and release. The demo flag decides first: with it set the track is
    // the same for one and two players, and only a two-player game outside a demo leaves the track
    // to a starter task.
    struct Case {
        bool twoPlayer;
        int demo;
        const char* music; // what the load starts
        int starters;      // "BgmStart" tasks made
    };
    const Case cases[] = {
        {false, 0, "fade in 0; music r_hwy.adx; ", 0},
        {false, 1, "fade in 0; music t9_umbri.adx; ", 0},
        {true, 0, "fade in 0; ", 1}, // the volume is reset even when the starter plays later
        {true, 1, "fade in 0; music t9_umbri.adx; ", 0}, // a two-player demo has no starter
    };
    for (const Case& c : cases) {
        g_twoPlayer = c.twoPlayer;
        DemoMode = static_cast<std::uint8_t>(c.demo);
        g_log.clear();
        Stage14Load();
        // Only the fade and music lines are picked out of the load's log. "music stop" would pass
        // this filter too, so a stop during the load would also fail the case.
        std::string music;
        for (const std::string& l : g_log)
            if (l.rfind("fade in", 0) == 0 || l.rfind("music ", 0) == 0) music += l + "; ";
        EXPECT_EQ(music, c.music) << c.twoPlayer << c.demo;
        EXPECT_EQ(CountTasks("BgmStart"), c.starters) << c.twoPlayer << c.demo;
        Stage14Free();
        // The tasks are cleared between cases, or the starter made by the third case would still
        // be counted in the fourth, which expects none.
        TaskTest::TearDown();
        TaskTest::SetUp();
    }
}

TEST_F(Stage14Module, KillZonesAreTheOnesTheDataHoldsEachKillingEveryCharacter) {
    // Bits 0 and 15 name rh_killzone0 and rh_killzone15. With fourteen absent names between them,
    // a list that ended at the first missing zone would count 1, not 2.
    g_zoneMask = 0x8001; // the first and the sixteenth
    Stage14Load();
    EXPECT_NE(Join(g_log).find("kill zones 2; "), std::string::npos) << Join(g_log);
    EXPECT_EQ(Join(g_log).find("kill zone flags"), std::string::npos);
    // The first load is released and the log emptied before the second, so the count of 16 can
    // come only from the load with all the bits set.
    Stage14Free();
    g_zoneMask = 0xFFFF;
    g_log.clear();
    Stage14Load();
    EXPECT_NE(Join(g_log).find("kill zones 16; "), std::string::npos) << Join(g_log);
}

// The two-player starter: the track begins at frame 30 of the start pose's
// first phase, with a fade-in; before that the music is held stopped.
TEST_F(Stage14Module, TwoPlayerStarterBeginsTheMusicAtPoseFrame30) {
    EntityData players[2]{};
    struct Case {
        int state, counter;
        bool bothPosing;
        const char* log;
    };
    // Before frame 30 each call stops the music again, at frame 30 the track starts once, and from
    // 31 on the starter logs nothing. State -1 still counts as before, even with its counter at
    // 40.
    const Case cases[] = {
        {-1, 40, true, "music stop; "},
        {0, 29, true, "music stop; "},
        {0, 30, true, "fade in 0; music btl_rh.adx; "},
        {0, 31, true, ""},
        {1, 0, true, ""},
        {1, 30, true, ""}, // player 2's turn: the music already runs
        {0, 30, false, ""},
    };
    const std::int32_t savedState = StartPoseState, savedCounter = StartPoseCounter;
    const auto savedStage = StageState;
    for (const Case& c : cases) {
        for (int n = 0; n < 2; ++n) {
            // Action 54 is the start pose. With player 2 on action 1 the starter does nothing even
            // at state 0, frame 30, the frame that otherwise begins the track.
            players[n].action = (n == 0 || c.bothPosing) ? 54 : 1;
            PlayerEntities[n] = &players[n];
        }
        StageState = kStagePlay;
        StartPoseState = c.state;
        StartPoseCounter = c.counter;
        g_log.clear();
        // The starter is called directly, without a stage load or a task of its own, so in these
        // cases it works from the globals set above and must not need its task pointer.
        Stage14BgmStartExec(nullptr);
        EXPECT_EQ(Join(g_log), c.log) << c.state << " " << c.counter << " " << c.bothPosing;
    }
    // The entities are locals of this test, so the global pointers to them have to be cleared
    // before it returns.
    PlayerEntities[0] = PlayerEntities[1] = nullptr;
    StartPoseState = savedState;
    StartPoseCounter = savedCounter;
    StageState = savedStage;
}

TEST(Stage14Background, AmbientSoundNeedsPlayerOneAndSkyFollowsTheLayout) {
    PlayerEntities[0] = nullptr;
    // Repeated for 200 frames, so that a sound due only on some of them would still show up
    // without a player one.
    for (int i = 0; i < 200; ++i) EXPECT_FALSE(Stage14AmbientFrame());
    struct Case {
        int layout, screen;
        bool hidden;
    };
    // In these rows the sky is hidden when bit number "screen" of the layout is set: layout 1
    // hides it on screen 0, layout 2 on screen 1, layout 3 on both and layout 0 on neither.
    const Case cases[] = {{0, 0, false}, {1, 0, true}, {1, 1, false}, {2, 0, false},
                          {2, 1, true},  {3, 0, true}, {3, 1, true}};
    for (const Case& c : cases) EXPECT_EQ(Stage14SkyHidden(c.layout, c.screen), c.hidden) << c.layout << c.screen;
}

// --- The highway's rows of the press and iron-bar families ---

TEST(Stage14Families, PressAndBarRowsOfTheHighway) {
    const CePressStage* press = CePressStageOf(14);
    // The row is read through this pointer below. A stage without a row gives null, as stage 15
    // does at the end of the test.
    ASSERT_NE(press, nullptr);
    EXPECT_STREQ(press->landTemplate, "rh_hammer_land");
    EXPECT_STREQ(press->body, "rh_hammer_body");
    // Compared by address: the press has to use the stage's own texture list object, not one with
    // equal contents.
    EXPECT_EQ(press->textures, &Stage14ObjTex);
    EXPECT_EQ(press->frozen, nullptr);
    const CeIronBarStage* bar = CeIronBarStageOf(14);
    ASSERT_NE(bar, nullptr);
    EXPECT_STREQ(bar->marker, "rh_ironbar_marker");
    EXPECT_EQ(CePressStageOf(15), nullptr);
    EXPECT_EQ(CeIronBarStageOf(15), nullptr);
}

// A step above half a turn leaves no stroke (half 0); with no wait either
// the cycle is 0 and the press never leaves one end.
TEST(Stage14Families, PressStepAboveHalfATurn) {
    struct Row {
        std::int32_t step, wait;
        std::uint32_t frame;
        std::int32_t count;
        int direction;
    };
    // The step 0x8000 is the last that leaves a stroke: its direction goes 0, 1, 0 over frames 0
    // to 2. One more, 0x8001, gives the cycle of 0, where a remainder by the cycle would be
    // undefined and has to be avoided.
    const Row rows[] = {
        {0x8000, 0, 0, 0, 0}, {0x8000, 0, 1, 0, 1}, {0x8000, 0, 2, 0, 0}, // half 1: a two-frame cycle
        // Cycle 0: p stays 0, which is not below the leg of 0: the second
        // leg's start, at every frame.
        {0x8001, 0, 0, 0, 1}, {0x8001, 0, 1, 0, 1}, {0x8001, 0, 12345, 0, 1},
        {0xFFFF, 0, 7, 0, 1},
    };
    for (const Row& r : rows) {
        const CePressPhase at = CePressCycle(r.step, r.wait, 0, r.frame);
        EXPECT_EQ(at.count, r.count) << "step " << r.step << " frame " << r.frame;
        EXPECT_EQ(at.direction, r.direction) << "step " << r.step << " frame " << r.frame;
    }
}

} // namespace stg14_module_test
