// Stage 17's module: its object list, the load and release steps in their
// order against recording services, the music of each play mode, the kill
// zones and their flags, the motion rows the data holds, the fall line of
// the per-frame hook and the press row of the streets.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_particle.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/stage_kit/city/city_motion_rows.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_hook_slots.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_kit/city/o_ce_hammer.h"
#include "src/stage_kit/city/o_ms_robj.h"
#include "src/stg17_Mission/stg17.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"
#include "tests/game/task_fixture.h"

namespace stg17_module_test {

// --- The object list ---

TEST(Stage17ObjectList, RowsAreThoseOfTheStage) {
    ASSERT_EQ(Stage17ObjectList.count, 85u);
    struct Row {
        int index;
        const char* name;
        int work;
        int flags;
        float range;
    };
    const Row rows[] = {
        {0, "RING", 2, 0x10, 0.0f},          {14, "GOALRING", 2, 1, 1210000.0f}, {17, "ORI", 2, 1, 1210000.0f},
        {37, "GWKDAI", 6, 1, 1000000.0f},    {55, "IRONBALL2", 2, 0, 0.0f},     {56, "E GOLD", 2, 0x4, 0.0f},
        {57, "E AI", 2, 0, 0.0f},            {58, "HAMMER", 14, 1, 1000000.0f},  {59, "HAMMER3", 15, 1, 1000000.0f},
        {60, "E SHOUKO", 2, 5, 4000000.0f},  {61, "E SW SHOUKO", 2, 0, 0.0f},    {62, "E PATH", 2, 0x4, 0.0f},
        {63, "E NAMIE", 2, 0x4, 0.0f},       {64, "CARKAZ", 2, 1, 1000000.0f},   {65, "SCOL", 2, 2, 0.0f},
        {66, "SLANE", 6, 1, 1000000.0f},     {67, "BUFFER", 2, 1, 640000.0f},    {68, "ROBJ", 2, 1, 640000.0f},
        {69, "RLIGHT", 2, 1, 640000.0f},     {70, "FUN", 2, 1, 640000.0f},       {71, "GLIGHT", 2, 1, 640000.0f},
        {72, "PANEL", 2, 1, 640000.0f},      {73, "SB_S", 2, 1, 640000.0f},      {74, "SB_L", 2, 1, 640000.0f},
        {75, "PLOK THE CAT", 2, 0x4, 0.0f},  {76, "POLEOBJ", 2, 1, 810000.0f},   {77, "LINKLINK", 2, 0, 0.0f},
        {78, "TREEST", 2, 1, 810000.0f},     {79, "LIGHT SW", 2, 0, 0.0f},       {80, "GLIGHT2", 2, 1, 810000.0f},
        {81, "STOPLOCKON", 2, 1, 640000.0f}, {82, "SLANE2", 6, 1, 1000000.0f},   {83, "SE_KAZE", 2, 0, 0.0f},
        {84, "SE_TOPPU", 2, 0, 0.0f},
    };
    for (const Row& r : rows) {
        const ObjectListEntry& e = Stage17ObjectList.rows[r.index];
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.workFlags, r.work) << r.name;
        EXPECT_EQ(e.flags, r.flags) << r.name;
        EXPECT_EQ(e.rangeSq, r.range) << r.name;
    }
    for (int i = 0; i < kStage17ObjectRows; ++i) {
        EXPECT_NE(Stage17ObjectList.rows[i].exec, nullptr) << i;
        EXPECT_EQ(Stage17ObjectList.rows[i].level, 2) << i;
    }
}

TEST(Stage17ObjectList, DescriptorAndPressRow) {
    EXPECT_EQ(std::memcmp(Stage17Descriptor.name, "STG17   ", 8), 0);
    EXPECT_EQ(Stage17Descriptor.kind, kModuleKindPlay);
    EXPECT_EQ(Stage17Descriptor.hook.exec, Stage17FallCheck);
    const CePressStage* press = CePressStageOf(17);
    ASSERT_NE(press, nullptr);
    EXPECT_STREQ(press->landTemplate, "ms_hammer_land");
    EXPECT_EQ(press->textures, &Stage17ObjTex);
    // The streets' step is rotation z's low 12 bits; the top four switch the
    // shade. The other stages take all 16 bits.
    struct Row {
        int stage;
        std::int32_t rotZ, step;
    };
    const Row rows[] = {{17, 0x1100, 0x100}, {17, 0x0FFF, 0xFFF}, {17, 0xF000, 0}, {14, 0x1100, 0x1100},
                        {13, 0xF000, 0xF000}, {39, 0x1100, 0x100}, {39, 0xF000, 0}};
    for (const Row& r : rows) EXPECT_EQ(CePressStep(r.rotZ, CePressStageOf(r.stage)), r.step) << r.stage << " " << r.rotZ;
    // The two-player streets place this very press; their neighbours have none.
    EXPECT_EQ(CePressStageOf(39), press);
    EXPECT_EQ(CePressStageOf(38), nullptr);
    EXPECT_EQ(CePressStageOf(40), nullptr);
}

// The props' own lists are among those the binding table binds, so each
// look draws with a list whose pictures the stage's load bound.
TEST(Stage17ObjectList, ThePropsListsAreAmongTheBoundGroups) {
    std::set<std::string> bound;
    for (int g = 1; g <= kStage17OwnModelGroups; ++g)
        for (int l = 0; l < kStage17GroupListsMax; ++l)
            if (const char* name = Stage17ModelGroupName(g, l)) bound.insert(name);
    int looks = 0;
    for (const PropTable* table : {&MsRobjTable, &MsPoleTable, &MsPoleTopTable})
        for (int i = 0; i < table->count; ++i)
            for (const char* list : {table->rows[i].texList, table->rows[i].brokenTexList})
                if (list) {
                    ++looks;
                    EXPECT_EQ(bound.count(list), 1u) << list;
                }
    EXPECT_EQ(looks, 25 + 4); // 25 intact looks; broken ones of props 7, 8, 9 and the top part
}

// --- Load and release against recording services ---

std::vector<std::string> g_log;
bool g_twoPlayer;
const SeBankTable* g_soundTable;
const void* g_installed;
int g_landTable; // stands for the data library's land table
int g_zoneMask;  // bit n: "ms_killzone<n>" present
qzObject g_zone;
Stage13MotionRow32 g_header[2];
std::vector<std::uint32_t> g_zoneFlags;

void Log(const std::string& line) { g_log.push_back(line); }
std::string Rows(const StageMotionRow* rows) {
    if (!rows) return "none";
    int n = 0;
    while (rows[n].id != -1) ++n;
    return std::to_string(n);
}
std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "; ";
    return out;
}

StageServices Recorder() {
    StageServices s{};
    s.twoPlayer = [] { return g_twoPlayer; };
    s.symbol = [](const char* name) -> void* {
        const std::string n = name;
        if (n == "objLandTable0017") return &g_landTable;
        if (n == "header_stg17") return g_header;
        for (int i = 0; i < 10; ++i)
            if (n == "ms_killzone" + std::to_string(i)) return (g_zoneMask >> i) & 1 ? &g_zone : nullptr;
        return nullptr;
    };
    s.landInstall = [](const void* t) {
        g_installed = t;
        Log(t ? "land" : "no land");
    };
    s.landMapLoad = [](const char* p, const StageLandMap* m) {
        Log(std::string("landmap ") + p + " " + std::to_string(m->colourCount));
    };
    s.landMapFree = [] { Log("landmap free"); };
    // The sky table binds the sky's texture-name list: its names are logged.
    s.texturesLoad = [](const TexlistPair* t, qzTexList* const* const* models) {
        std::string line = std::string("textures ") + t[0].name;
        if (std::string(t[0].name) == "bgtex17") {
            for (qzTexList* const* const* group = models; group && *group; ++group)
                for (qzTexList* const* list = *group; *list; ++list)
                    for (std::uint32_t i = 0; i < (*list)->count; ++i)
                        line += std::string(" ") + (*list)->textures.get()[i].name.get();
        }
        Log(line);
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
    s.lightDefaults = [](const LightSlot* a, const LightSlot* b) {
        Log("lights " + std::to_string(a->ambient) + " " + std::to_string(b->diffuse) + " " +
            std::to_string(b->ambient));
    };
    s.lightFileLoad = [](const char* name) { Log(std::string("light ") + name); };
    s.musicFadeIn = [](int t) { Log("fade in " + std::to_string(t)); };
    s.musicSetStage = [](const char* track) { Log(std::string("music ") + track); };
    s.musicStop = [] { Log("music stop"); };
    s.paths = [](const PathRecord* const* list) {
        int n = 0;
        while (list[n]) ++n;
        Log("paths " + std::to_string(n));
    };
    s.killZones = [](const KillZoneEntry* l) {
        int n = 0;
        g_zoneFlags.clear();
        while (l[n].model) g_zoneFlags.push_back(l[n++].flags);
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
    s.missedByZone = [](int n) { Log("missed " + std::to_string(n)); };
    return s;
}

int CountTasks(const char* name) {
    int n = 0;
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            if (t->name && std::strcmp(t->name, name) == 0) ++n;
            t = t->next;
        } while (t != head);
    }
    return n;
}

class Stage17Module : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        services_ = Recorder();
        StageServicesCurrent = &services_;
        g_log.clear();
        g_zoneMask = 0;
        g_header[0] = {86, 33, 0};
        g_header[1] = {-1, 0, 0};
    }
    void TearDown() override {
        Stage17Free();
        StageServicesCurrent = &StageServicesDefault;
        g_twoPlayer = false;
        TaskTest::TearDown();
    }
    StageServices services_{};
};

TEST_F(Stage17Module, LoadAndReleaseRunTheirStepsInOrder) {
    LightMode2Set(2); // the third light selector byte as a reset leaves it
    Stage17Load();
    EXPECT_EQ(LightMode2, 0);
    LightMode2Set(2);
    EXPECT_EQ(Join(g_log),
              "land; landmap MISSION.BMP 9; textures objtex_stg17; "
              "textures bgtex17 mission_nbg shcitynbg2 st1_nbg2; placement; set objects 85; "
              "cameras; particles; lights 0.450000 0.500000 0.430000; light stg17_light.bin; fade in 0; "
              "music m_street.adx; paths 0; kill zones 0; motions 1; hook ring-loss; hook item panel; "
              "fog stg17_fog.bin; mh mh0017; bh bh0017; broken smoke; callbacks; sound se_ac_ms.mlt; ");
    EXPECT_EQ(g_installed, &g_landTable);
    EXPECT_EQ(CountTasks("BgExec"), 1);
    EXPECT_NE(Stage17BgTask, nullptr);
    ASSERT_NE(g_soundTable, nullptr);
    EXPECT_EQ(g_soundTable->count, 17);
    const StageMotionRow* rows = Stage17MotionRows();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows[0].id, 86);
    EXPECT_EQ(rows[0].nodes, 33);

    g_log.clear();
    Stage17Free();
    EXPECT_EQ(Join(g_log), "bh free; messages free; fog reset; fog off; unhook dig dust; unhook ring-loss; "
                           "unhook item panel; particles free; textures free objtex_stg17; textures free bgtex17; set delete; "
                           "placement free; land manager delete; landmap free; motions remove none; "
                           "motions remove 1; ");
    EXPECT_EQ(Stage17MotionRows(), nullptr);
    TaskTest::TearDown();
    TaskTest::SetUp();
    EXPECT_EQ(Stage17BgTask, nullptr);
    // A second release before the next load releases nothing again.
    g_log.clear();
    Stage17Free();
    EXPECT_TRUE(g_log.empty());
}

// The sky draws with its own texture-name list current, whatever list the
// draws before it left current.
TEST_F(Stage17Module, TheSkyDrawsWithItsNameList) {
    CameraView view{};
    CameraView* saved = CameraViews[0];
    CameraViews[0] = &view;
    CameraViewIndex = 0;
    qzTexList other{};
    qzTexListSetCurrent(&other);
    Stage17SkyDisplay(nullptr);
    EXPECT_EQ(qzCurrentMaterial->texList, &Stage17SkyTexList);
    ASSERT_EQ(Stage17SkyTexList.count, 3u);
    EXPECT_STREQ(Stage17SkyTexList.textures.get()[0].name.get(), "mission_nbg");
    EXPECT_STREQ(Stage17SkyTexList.textures.get()[1].name.get(), "shcitynbg2");
    EXPECT_STREQ(Stage17SkyTexList.textures.get()[2].name.get(), "st1_nbg2");
    CameraViews[0] = saved;
}

// The model-binding table: the common effects' group, then one group a
// model kind of the stage's own objects, filled from the stage's data by
// name. A list the data lacks is left out of its group, the rest of the
// group and the other groups still bind; the release empties every group.
std::map<std::string, qzTexList> g_dataLists;
qzTexList* const* const* g_boundModels = nullptr;

TEST_F(Stage17Module, TheModelBindingTableHoldsFortyOneGroupsFromTheStagesData) {
    const char* const kMissing = "texlist_ms_robj8_broken";
    g_dataLists.clear();
    for (const char* name :
         {"texlist_ms_robj0", "texlist_ms_robj7", "texlist_ms_robj7_broken", "texlist_ms_robj8", kMissing,
          "texlist_ms_robj20", "texlist_ms_pole0", "texlist_ms_pole2", "texlist_ms_poletop",
          "texlist_ms_poletop_broken", "texlist_ms_car_taxi", "texlist_ms_car_taxi_crash", "texlist_ms_car_dpt_crash",
          "texlist_ms_sb_s", "texlist_ms_sb_l", "texlist_ms_panel", "texlist_ms_paper"})
        g_dataLists[name] = qzTexList{};
    services_.symbol = [](const char* name) -> void* {
        if (std::string(name) == "texlist_ms_robj8_broken") return nullptr; // the data lacks it
        auto it = g_dataLists.find(name);
        return it == g_dataLists.end() ? nullptr : &it->second;
    };
    services_.texturesLoad = [](const TexlistPair* t, qzTexList* const* const* models) {
        if (std::string(t[0].name) == "objtex_stg17") g_boundModels = models;
    };
    g_boundModels = nullptr;
    Stage17Load();
    ASSERT_NE(g_boundModels, nullptr);
    int groups = 0;
    while (g_boundModels[groups]) ++groups;
    EXPECT_EQ(groups, 41);
    EXPECT_EQ(g_boundModels[0], EffCommonTexLists);

    auto L = [](const char* name) { return &g_dataLists[name]; };
    struct Row {
        int group;
        std::vector<qzTexList*> lists;
    };
    const Row rows[] = {
        {1, {L("texlist_ms_robj0")}},                                    // the first street prop
        {2, {}},                                                         // a prop the data lacks
        {8, {L("texlist_ms_robj7"), L("texlist_ms_robj7_broken")}},     // intact and broken looks
        {9, {L("texlist_ms_robj8")}},                                    // its broken look missing
        {21, {L("texlist_ms_robj20")}},                                  // the last street prop
        {22, {L("texlist_ms_pole0")}},                                   // the first pole
        {24, {L("texlist_ms_pole2")}},                                   // the spawning pole
        {25, {L("texlist_ms_poletop"), L("texlist_ms_poletop_broken")}}, // the pole's top part
        {26, {L("texlist_ms_car_taxi"), L("texlist_ms_car_taxi_crash")}},
        {32, {L("texlist_ms_car_dpt_crash")}}, // the truck's body missing, its crash body kept
        {33, {}},
        {38, {L("texlist_ms_sb_s"), L("texlist_ms_sb_l"), L("texlist_ms_panel")}},
        {40, {L("texlist_ms_paper")}}, // the last group
    };
    for (const Row& r : rows) {
        std::vector<qzTexList*> got;
        for (qzTexList* const* list = g_boundModels[r.group]; *list; ++list) got.push_back(*list);
        EXPECT_EQ(got, r.lists) << "group " << r.group;
    }
    // Every list the data holds is bound in exactly one group, the missing one in none.
    std::map<const qzTexList*, int> seen;
    for (int g = 1; g < groups; ++g)
        for (qzTexList* const* list = g_boundModels[g]; *list; ++list) ++seen[*list];
    EXPECT_EQ(seen.size(), g_dataLists.size() - 1);
    for (const auto& [list, n] : seen) EXPECT_EQ(n, 1);
    EXPECT_EQ(seen.count(L(kMissing)), 0u);
    EXPECT_EQ(Stage17ModelGroupName(1, 0), std::string("texlist_ms_robj0"));
    EXPECT_EQ(Stage17ModelGroupName(40, 1), nullptr);
    EXPECT_EQ(Stage17ModelGroupName(0, 0), nullptr);
    EXPECT_EQ(Stage17ModelGroupName(41, 0), nullptr);

    Stage17Free();
    for (int g = 1; g < groups; ++g) EXPECT_EQ(g_boundModels[g][0], nullptr) << "group " << g;
    EXPECT_EQ(g_boundModels[0], EffCommonTexLists);
}

TEST_F(Stage17Module, MusicByPlayModeAfterTheVolumeReset) {
    for (const bool two : {false, true}) {
        g_twoPlayer = two;
        g_log.clear();
        Stage17Load();
        std::string music;
        for (const std::string& l : g_log)
            if (l.rfind("fade in", 0) == 0 || l.rfind("music ", 0) == 0) music += l + "; ";
        EXPECT_EQ(music, two ? "fade in 0; music btl_rh.adx; " : "fade in 0; music m_street.adx; ") << two;
        Stage17Free();
        TaskTest::TearDown();
        TaskTest::SetUp();
    }
}

// The first three zones kill every character; the other seven carry the
// land layer's 0x04000000 too. Missing zones are left out, the flags follow
// the zone's place in the stage's list.
TEST_F(Stage17Module, KillZoneFlagsByPlace) {
    g_zoneMask = 0x3FF;
    Stage17Load();
    ASSERT_EQ(g_zoneFlags.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(g_zoneFlags[i], i < 3 ? 0x0003FFFFu : 0x0403FFFFu) << i;
    Stage17Free();
    g_zoneMask = 0x208; // zones 3 and 9
    Stage17Load();
    ASSERT_EQ(g_zoneFlags.size(), 2u);
    EXPECT_EQ(g_zoneFlags[0], 0x0403FFFFu);
    EXPECT_EQ(g_zoneFlags[1], 0x0403FFFFu);
}

// --- The fall line ---

class Stage17Fall : public ::testing::Test {
protected:
    void SetUp() override {
        services_ = Recorder();
        StageServicesCurrent = &services_;
        g_log.clear();
        for (int n = 0; n < 2; ++n) {
            PlayerTasks[n] = &tasks_[n];
            PlayerEntities[n] = &entities_[n];
            PlayerWorks[n] = &works_[n];
        }
    }
    void TearDown() override {
        StageServicesCurrent = &StageServicesDefault;
        KillZoneTask = nullptr;
        for (int n = 0; n < 2; ++n) {
            PlayerTasks[n] = nullptr;
            PlayerEntities[n] = nullptr;
            PlayerWorks[n] = nullptr;
        }
    }
    StageServices services_{};
    Task tasks_[2]{};
    EntityData entities_[2]{};
    PlayerWork works_[2]{};
};

TEST_F(Stage17Fall, APlayerBelowTheLineIsMissedOnce) {
    Task killZone{}, child{};
    struct Case {
        float y0, y1;
        bool missed1, zone, busy, second;
        const char* heard;
    };
    const Case cases[] = {
        {-260.0f, -259.99f, false, true, false, true, ""},              // on the line: not missed
        {-260.01f, 0.0f, false, true, false, true, "missed 0; "},       // just below it
        {0.0f, -260.01f, false, true, false, true, "missed 1; "},
        {-300.0f, -300.0f, true, true, false, true, "missed 0; "},      // player 2 already missed
        {-300.0f, -300.0f, false, false, false, true, ""},              // no kill-zone task
        {-300.0f, -300.0f, false, true, true, true, ""},                // a miss in progress
        {-300.0f, -300.0f, false, true, false, false, "missed 0; "},    // no second player
    };
    for (const Case& c : cases) {
        entities_[0].pos.y = c.y0;
        entities_[1].pos.y = c.y1;
        PlayerEntities[1] = c.second ? &entities_[1] : nullptr;
        works_[1].powerUpFlags = c.missed1 ? kPowerMissed : 0;
        KillZoneTask = c.zone ? &killZone : nullptr;
        killZone.firstChild = c.busy ? &child : nullptr;
        g_log.clear();
        Stage17FallCheck(nullptr);
        EXPECT_EQ(Join(g_log), c.heard) << c.y0 << " " << c.y1;
    }
}

} // namespace stg17_module_test

namespace stg17_module_test {

// The streets' press row asks for work area 4: the press keeps its work in
// that block (it used to put a block of its own over it and lose the task's).
// Without the area it makes and releases its own.
TEST_F(Stage17Module, PressKeepsItsWorkInTheTasksWorkArea) {
    struct Row {
        std::uint8_t flags;
        bool ownBlock;
    };
    const Row rows[] = {{kTaskEntity | kTaskWork3 | kTaskWork4, false}, {kTaskEntity | kTaskWork3, true}};
    for (const Row& r : rows) {
        Task* press = TaskCreateWithWork(r.flags, 2, NullTaskFunc, "HAMMER");
        ASSERT_NE(press, nullptr);
        void* stock = press->work4;
        ASSERT_EQ(CeHammerStart(press, nullptr), 1);
        const auto* w = static_cast<const CeHammerWork*>(press->work4);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->ownBlock, r.ownBlock) << int(r.flags);
        if (stock) {
            EXPECT_EQ(press->work4, stock);
        }
        TaskDelete(press); // each block released once (the sanitizer checks)
    }
}

} // namespace stg17_module_test
