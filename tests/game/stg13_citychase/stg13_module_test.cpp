// Stage 13's module: its object list, the load and release steps in their
// order against recording services (one player, two players, demo play, a
// missing land table), the stage's own copy of the land header, the motion
// rows and hooks that another module owns, the two-player music starter,
// the start voice and the fall line, and the background's depth window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/texture.h"
#include "src/world/stage_light.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/figure/brawlkin/dig_hooks.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_hook_slots.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stg13_citychase/stg13.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/task_fixture.h"

namespace stg13_module_test {

// --- The object list ---

TEST(Stage13ObjectList, RowsAreThoseOfTheStage) {
    // ASSERT rather than EXPECT, because the loop below indexes up to row 101; a shorter list has
    // to stop the test here instead of letting it read past the end.
    ASSERT_EQ(Stage13ObjectList.count, 102u);
    // The range is compared with rangeSq, so these figures are squared distances: 14440000 is 3800
    // squared, 490000 is 700 squared and 90000 is 300 squared. To change a reach, square the new
    // distance before entering it here.
    struct Row {
        int index;
        const char* name;
        int work;
        int flags;
        float range;
    };
    // Index 0, index 37 and the run from 55 to 101 are checked. In these rows flag bit 0 goes
    // together with a range: a row with the bit set has a non-zero range and a row without it has
    // 0.
    const Row rows[] = {
        {0, "RING", 2, 0x10, 0.0f},           {37, "GWKDAI", 6, 0x1, 1000000.0f},
        {55, "IRONBALL2", 2, 0, 0.0f},         {56, "E KUMI", 2, 0x4, 0.0f},
        {57, "E AI", 2, 0, 0.0f},              {58, "LIGHT SW", 2, 0, 0.0f},
        {59, "BOARDCOL", 2, 0, 0.0f},          {60, "CARMAN", 2, 1, 14440000.0f},
        {61, "CARKAZ", 2, 1, 490000.0f},       {62, "TJUMPDAI", 6, 1, 1000000.0f},
        {63, "HAMMER", 6, 1, 640000.0f},       {64, "TRUCK", 2, 1, 16000000.0f},
        {65, "IRONBAR", 2, 0, 0.0f},           {66, "TREEST", 2, 1, 1440000.0f},
        {67, "SWDRNGL", 2, 0, 0.0f},           {68, "SWDRNGC", 2, 0, 0.0f},
        {69, "TREESHADOWS", 2, 0, 0.0f},       {70, "LAMP", 2, 1, 1000000.0f},
        {71, "CARMANC", 2, 1, 14440000.0f},    {72, "SIGNS", 2, 0, 0.0f},
        {73, "SIGNS_F", 2, 1, 1000000.0f},     {74, "SBLG", 2, 1, 4000000.0f},
        {75, "ROADOBJ", 2, 1, 1000000.0f},     {76, "PALM", 2, 1, 640000.0f},
        {77, "BOARD", 3, 1, 640000.0f},        {78, "CARKAZ_S", 2, 1, 490000.0f},
        {79, "SLIDER", 2, 0, 0.0f},            {80, "GREEN_B", 6, 0, 0.0f},
        {81, "ADXCHG", 2, 2, 0.0f},            {82, "BAR", 2, 1, 640000.0f},
        {83, "FENCES", 2, 1, 1000000.0f},      {84, "FENCEL", 2, 1, 1000000.0f},
        {85, "PLOK THE CAT", 2, 5, 1000000.0f}, {86, "SIGNBOARD", 2, 1, 1000000.0f},
        {87, "POSTER", 2, 1, 1000000.0f},      {88, "TREESTNB", 2, 1, 1000000.0f},
        {89, "POSTER3", 2, 1, 1000000.0f},     {90, "LINKLINK", 2, 0, 0.0f},
        {91, "E PATH", 2, 5, 1000000.0f},      {92, "GUIDANCE", 2, 0, 0.0f},
        {93, "E GOLD", 2, 0x4, 0.0f},          {94, "SARROW", 2, 1, 1000000.0f},
        {95, "TRBACK", 2, 1, 4000000.0f},      {96, "CARMAN_NEAR", 2, 1, 90000.0f},
        {97, "SE_PATCAR", 2, 0, 0.0f},         {98, "SE_KAZE", 2, 1, 4000000.0f},
        {99, "POSTERM", 2, 1, 1000000.0f},     {100, "NOINPCOL", 2, 1, 1000000.0f},
        {101, "PIC", 3, 0, 0.0f},
    };
    for (const Row& r : rows) {
        const ObjectListEntry& e = Stage13ObjectList.rows[r.index];
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.workFlags, r.work) << r.name;
        EXPECT_EQ(e.level, 2) << r.name;
        EXPECT_EQ(e.flags, r.flags) << r.name;
        // Exact float comparison is sound here, since the ranges are whole numbers no larger than
        // 16000000, below the 2^24 up to which a float holds every integer.
        EXPECT_EQ(e.rangeSq, r.range) << r.name;
        EXPECT_NE(e.exec, nullptr) << r.name;
    }
    // Rows that share one entry function.
    const int pairs[][2] = {{60, 96}, {61, 78}, {72, 73}};
    // Rows 60 and 96 differ in range alone, 3800 against 300 once the square is undone, while
    // running the same code.
    for (const auto& p : pairs) EXPECT_EQ(Stage13ObjectList.rows[p[0]].exec, Stage13ObjectList.rows[p[1]].exec) << p[0];
    // Row 71 has the same work, flags and range as row 60, so the entry function is the one
    // checked field besides the name that tells them apart. A copied row would slip through
    // without this line.
    EXPECT_NE(Stage13ObjectList.rows[60].exec, Stage13ObjectList.rows[71].exec);
}

// --- Load and release against recording services ---

std::vector<std::string> g_log;
// The recorder's lambdas capture nothing, so the answers they give and the pointers they note down
// live in these globals. The fixture's TearDown puts the two switches back to false for the next
// test.
bool g_twoPlayer;
bool g_noLand;
LandTable g_libraryLand; // the data library's land header
const void* g_installed;
const SeBankTable* g_soundTable;

void Log(const std::string& line) { g_log.push_back(line); }
// Counts rows up to the one with id -1, which is not counted. A null list gives "none", so it can
// be told from a list that is present but empty, which gives "0".
std::string Rows(const StageMotionRow* rows) {
    if (!rows) return "none";
    int n = 0;
    while (rows[n].id != -1) ++n;
    return std::to_string(n);
}

// Builds a service table in which the calls that act write one line each to g_log, so the joined
// log shows both which services ran and in which order. The query services, twoPlayer and symbol,
// leave no line.
StageServices Recorder() {
    StageServices s{};
    s.twoPlayer = [] { return g_twoPlayer; };
    // Only the land table resolves by default. Other names come back null, which is why the plain
    // load logs "kill zones 0" and the release "motions remove none"; tests that need more data
    // replace this entry.
    s.symbol = [](const char* name) -> void* {
        if (std::string(name) == "objLandTable0013") return g_noLand ? nullptr : &g_libraryLand;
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
    s.texturesLoad = [](const TexlistPair* t, qzTexList* const* const*) { Log(std::string("textures ") + t[0].name); };
    s.texturesFree = [](const TexlistPair* t, qzTexList* const* const*) {
        Log(std::string("textures free ") + t[0].name);
    };
    // The result only has to be non-null, so the log's own address will do; the recorder's
    // placementSet and placementFree ignore the pointer they are handed.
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
    // std::to_string prints six decimals, so 0.45 appears as "0.450000" in the expected text, and
    // a difference smaller than that would not show.
    s.lightDefaults = [](const LightSlot* a, const LightSlot* b) {
        Log("lights " + std::to_string(a->ambient) + " " + std::to_string(b->diffuse) + " " +
            std::to_string(b->ambient));
    };
    s.lightFileLoad = [](const char* name) { Log(std::string("light ") + name); };
    s.musicFadeIn = [](int t) { Log("fade in " + std::to_string(t)); };
    s.musicSetStage = [](const char* track) { Log(std::string("music ") + track); };
    s.musicStop = [] { Log("music stop"); };
    // The list ends at its first null pointer; the number logged is the count of paths before it.
    s.paths = [](const PathRecord* const* list) {
        int n = 0;
        while (list[n]) ++n;
        Log("paths " + std::to_string(n));
    };
    // The list ends at the first entry with a null model. A flag line is logged only when an
    // entry's flags differ from kKillZoneCharacters, so a test checks the flags by the absence of
    // that line.
    s.killZones = [](const KillZoneEntry* l) {
        int n = 0;
        while (l[n].model) {
            if (l[n].flags != kKillZoneCharacters) Log("kill zone flags");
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
    s.objectLightsStart = [] { Log("object lights"); };
    s.objectLightsFree = [] { Log("object lights free"); };
    s.messagesLoad = [](const char* name) { Log(std::string("mh ") + name); };
    s.messagesFree = [] { Log("messages free"); };
    s.callbacksSet = [] { Log("callbacks"); };
    s.soundBank = [](const char* name, const SeBankTable* t) {
        // The pointer is kept beyond the call so that a test can look into the table after the
        // load. It is read before the stage is released.
        g_soundTable = t;
        Log(std::string("sound ") + name);
    };
    s.landManagerDelete = [] { Log("land manager delete"); };
    s.voicePlay = [](int voice) { Log("voice " + std::to_string(voice)); };
    s.missedByZone = [](int n) { Log("missed " + std::to_string(n)); };
    return s;
}

// Each line gets a closing "; ", the last one too, so expected strings must end with it. It also
// makes searches exact: "kill zones 2; " cannot match a count of 20.
std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "; ";
    return out;
}

// Each level's tasks form a ring, so the walk ends on coming back to the head, not at null. The
// do-while is needed to count the head itself; a plain while with the same condition would stop
// before the first task.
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

class Stage13Module : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        services_ = Recorder();
        // The global points at the fixture's own member, so a test may replace single entries of
        // services_ after SetUp and the stage sees the change at once. TearDown has to point it
        // elsewhere before the fixture is destroyed.
        StageServicesCurrent = &services_;
        g_log.clear();
        g_libraryLand = {};
        g_libraryLand.count = 3;
        // Deliberately not the 3000 that the stage gives its own copy, so the land test can tell a
        // changed copy from a library table that was written to.
        g_libraryLand.drawDistance = 1234.0f;
    }
    // The stage is released first, while the recorder is still installed and the task system still
    // stands. Tests that already called Stage13Free are unaffected, because a second release
    // without a load between does nothing.
    void TearDown() override {
        Stage13Free();
        StageServicesCurrent = &StageServicesDefault;
        g_twoPlayer = g_noLand = false;
        DemoMode = 0;
        TwoPlayerMode = 0;
        TaskTest::TearDown();
    }
    StageServices services_{};
};

// Three of the load steps leave no trace here: the music starter makes a task only for two
// players, the background makes a task and calls no recorded service, and the motions step finds
// no rows. Textures, placement, lights, music and hooks log two lines each.
constexpr const char* kLoadOnePlayer =
    "land; landmap CITY_CHASE.BMP 17; textures objtex_stg13; textures bgtex13; placement; set objects 102; "
    "cameras; particles; lights 0.450000 0.500000 0.430000; light stg13_light.bin; fade in 0; music c_escap1.adx; "
    "paths 13; kill zones 0; hook ring-loss; hook item panel; fog stg13_fog.bin; object lights; mh mh0013; "
    "callbacks; sound se_ac_ce.mlt; ";

TEST_F(Stage13Module, LoadAndReleaseRunTheirStepsInOrder) {
    // The log spells hooks by their name in kHookSlotNames. Pinning the two names to their slot
    // numbers first makes "hook ring-loss" and "hook item panel" below prove that the right slots
    // were used.
    ASSERT_EQ(std::string(kHookSlotNames[kHookRingLoss]), "ring-loss");
    ASSERT_EQ(std::string(kHookSlotNames[kHookItemPanel]), "item panel");
    // The array is sized by the step count, so an extra name fails to compile, and a step added
    // without a name leaves a null here that EXPECT_STREQ reports.
    const char* const loadNames[kStage13LoadSteps] = {
        "music starter", "land",       "land map",   "textures", "placement",     "cameras",  "particles",
        "lights",        "music",      "paths",      "background", "kill zones", "motions",  "hooks",
        "fog",           "object lights", "messages", "callbacks", "sound bank",
    };
    for (int i = 0; i < kStage13LoadSteps; ++i) EXPECT_STREQ(Stage13LoadOrder[i].name, loadNames[i]) << i;
    const char* const freeNames[kStage13FreeSteps] = {"messages", "object lights", "fog",  "hooks",   "particles",
                                                      "textures", "placement",     "land", "players", "motions"};
    for (int i = 0; i < kStage13FreeSteps; ++i) EXPECT_STREQ(Stage13FreeOrder[i].name, freeNames[i]) << i;

    LightMode2 = 2; // the objects' light selector goes to 0 with the players' two
    Stage13Load();
    EXPECT_EQ(Join(g_log), kLoadOnePlayer);
    EXPECT_EQ(LightMode2, 0);
    LightMode2 = 2;
    // These two tasks stand for the steps that log nothing: one background task is expected, and
    // no music starter in one-player play.
    EXPECT_EQ(CountTasks("BgExec"), 1);
    EXPECT_EQ(CountTasks("BgmStart"), 0);
    ASSERT_NE(g_soundTable, nullptr);
    // Eighteen entries make 0x11, the highest index read below, the last one.
    EXPECT_EQ(g_soundTable->count, 18);
    const SeBankEntry* e = g_soundTable->entries.get();
    EXPECT_EQ(e[0x0A].priority, 2);
    EXPECT_EQ(e[0x0D].bank, 5);
    EXPECT_EQ(e[0x0D].cue, 13);
    EXPECT_EQ(e[0x0F].bank, 6);
    EXPECT_EQ(e[0x0F].priority, 2);
    EXPECT_EQ(e[0x0F].flags, 2);
    EXPECT_EQ(e[0x11].cue, 4);
    EXPECT_EQ(e[0x11].flags, 2);

    g_log.clear();
    Stage13Free();
    // Set objects are deleted before the placement data is freed, and the land manager before the
    // land map. The "players" step is in the free order but logs nothing, and the motions step
    // runs even without rows, passing null.
    EXPECT_EQ(Join(g_log), "messages free; object lights free; fog reset; fog off; unhook ring-loss; unhook item "
                           "panel; particles free; textures free objtex_stg13; textures free bgtex13; set delete; "
                           "placement free; land manager delete; landmap free; motions remove none; ");
    // A second release before the next load releases nothing again.
    g_log.clear();
    Stage13Free();
    EXPECT_TRUE(g_log.empty());
}

// The texture names each table's archives are bound to: the sky's three to
// "bgtex13", the scenery pieces' three with the stage's models; the release
// unbinds the same lists.
std::vector<std::string> g_bound;
// Used for both load and release, which take the same arguments. The models are a null-ended list
// of null-ended lists, and the whole may be null. Lists are recognised by address, so a copy of a
// texture list would not be counted.
void Bind(const TexlistPair* t, qzTexList* const* const* models) {
    std::string line = t[0].name;
    for (qzTexList* const* const* group = models; group && *group; ++group)
        for (qzTexList* const* list = *group; *list; ++list) {
            if (*list != &Stage13SkyTexList && *list != &Stage13PieceTexList) continue; // the effects' own
            for (std::uint32_t i = 0; i < 3; ++i) line += std::string(" ") + (*list)->textures.get()[i].name.get();
        }
    // One line is kept per call, so a load followed by a release gives four: two tables bound,
    // then the same two unbound in the same order.
    g_bound.push_back(line);
}

TEST_F(Stage13Module, SkyAndSceneryNamesAreBoundToTheirArchives) {
    services_.texturesLoad = Bind;
    services_.texturesFree = Bind;
    g_bound.clear();
    Stage13Load();
    Stage13Free();
    const std::vector<std::string> expected = {
        "objtex_stg13 miu256_ce001 miu32_ce003 miu64_ce001", "bgtex13 scitynbg scitynbg2 scitynbg3",
        "objtex_stg13 miu256_ce001 miu32_ce003 miu64_ce001", "bgtex13 scitynbg scitynbg2 scitynbg3"};
    EXPECT_EQ(g_bound, expected);
    // Bind reads exactly three names from each list; these counts show that it neither skipped a
    // texture nor read past the end.
    EXPECT_EQ(Stage13SkyTexList.count, 3u);
    EXPECT_EQ(Stage13PieceTexList.count, 3u);
}

TEST_F(Stage13Module, MusicByPlayMode) {
    struct Case {
        bool twoPlayer;
        int demo;
        const char* music; // what the load starts
        int starters;      // "BgmStart" tasks made
    };
    // Demo play decides before the player count does: with demo set, both rows start the same
    // track at once. Two players without demo start nothing during the load and get one task that
    // does it later.
    const Case cases[] = {
        {false, 0, "fade in 0; music c_escap1.adx; ", 0},
        {false, 1, "fade in 0; music t9_vexon.adx; ", 0},
        {true, 0, "", 1},
        {true, 1, "fade in 0; music t9_vexon.adx; ", 0}, // a two-player demo has no starter
    };
    for (const Case& c : cases) {
        g_twoPlayer = c.twoPlayer;
        DemoMode = static_cast<std::uint8_t>(c.demo);
        g_log.clear();
        Stage13Load();
        std::string music;
        // rfind with position 0 matches only at the start of the line, so it serves as a prefix
        // test. A "music stop" line would also be kept and would fail the comparison.
        for (const std::string& l : g_log)
            if (l.rfind("fade in", 0) == 0 || l.rfind("music", 0) == 0) music += l + "; ";
        EXPECT_EQ(music, c.music) << c.twoPlayer << c.demo;
        EXPECT_EQ(CountTasks("BgmStart"), c.starters) << c.twoPlayer << c.demo;
        Stage13Free();
        // The base class versions are called by name, so only the task system is rebuilt. The
        // recorder stays installed, and the next case counts its starters without tasks left from
        // this one.
        TaskTest::TearDown();
        TaskTest::SetUp();
    }
}

TEST_F(Stage13Module, LandIsACopyOfTheLibraryHeaderAndItsLackIsLogged) {
    Stage13Load();
    ASSERT_NE(g_installed, nullptr);
    // The address must differ while count still reads 3: the header was copied, and only then was
    // drawDistance set to 3000 in the copy.
    EXPECT_NE(g_installed, &g_libraryLand);
    const auto* copy = static_cast<const LandTable*>(g_installed);
    EXPECT_EQ(copy->drawDistance, 3000.0f);
    EXPECT_EQ(copy->count, 3);
    EXPECT_EQ(g_libraryLand.drawDistance, 1234.0f) << "the library's table is never written";
    Stage13Free();

    g_noLand = true;
    g_log.clear();
    Stage13Load();
    // The land line comes first because the music starter ahead of it logs nothing. With no table
    // the step still calls landInstall, passing null, so a table from an earlier stage does not
    // stay installed.
    EXPECT_EQ(g_log.front(), "no land");
    EXPECT_EQ(g_installed, nullptr);
    EXPECT_EQ(Stage13LandInstalled, nullptr);
    EXPECT_NE(Join(g_log).find("sound se_ac_ce.mlt"), std::string::npos) << "the rest of the load goes on";
}

TEST_F(Stage13Module, KillZonesAreTheOnesTheDataHolds) {
    // Static so that the lambda below can use it without a capture.
    static qzObject zone{};
    services_.symbol = [](const char* name) -> void* {
        const std::string n = name;
        if (n == "objLandTable0013") return &g_libraryLand;
        return n == "ce_killzone0" || n == "ce_killzone2" ? &zone : nullptr;
    };
    Stage13Load();
    // Only numbers 0 and 2 resolve. The recorder stops at the first null model, so an empty entry
    // left between them would end the count at 1; a count of 2 shows that the found zones sit next
    // to each other.
    EXPECT_NE(Join(g_log).find("kill zones 2; "), std::string::npos) << Join(g_log);
    EXPECT_EQ(Join(g_log).find("kill zone flags"), std::string::npos);
}

// --- Motion rows and hooks that belong to someone else ---

class Stage13Lending : public Stage13Module {
protected:
    // The motion table and both hooks are global state that these tests really write to, so the
    // table starts empty and the hooks are saved to be put back.
    void SetUp() override {
        Stage13Module::SetUp();
        PlayerArchiveTablesClear();
        savedRing_ = PlayerHitHook;
        savedPanel_ = ItemPanelHook;
    }
    // The release runs while the hooks still hold what the load left, and only then do the saved
    // ones return. Clearing the table also drops pointers a test placed there, whose memory it has
    // already freed.
    void TearDown() override {
        Stage13Free();
        PlayerArchiveTablesClear();
        PlayerHitHook = savedRing_;
        ItemPanelHook = savedPanel_;
        Stage13Module::TearDown();
    }
    void (*savedRing_)(int){};
    void (*savedPanel_)(int, int){};
};

void* g_rows;
void ForeignRing(int) {}

TEST_F(Stage13Lending, ForeignMotionSlotsAndHooksSurvive) {
    // The raw rows store addresses in 32 bits, so the round trip checked below works only if this
    // block lies within the first 4 GB. That is why it comes from the game's allocator and not
    // from the stack.
    auto* motions = static_cast<qzMotion*>(MemCallocTagged(3, 16, "stg13_module_test", __LINE__));
    auto* raw = static_cast<Stage13MotionRow32*>(MemCallocTagged(4, sizeof(Stage13MotionRow32), "stg13_module_test",
                                                                 __LINE__));
    ASSERT_NE(motions, nullptr);
    ASSERT_NE(raw, nullptr);
    const auto address = [](const void* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); };
    qzMotion* own = motions;
    // Sixteen bytes into the same block, which gives a second address distinct from own. The test
    // compares these pointers and does not read motions through them.
    qzMotion* foreign = reinterpret_cast<qzMotion*>(reinterpret_cast<char*>(motions) + 16);
    raw[0] = {12, 40, address(own)};
    // Names the same motion as slot 12, but slot 13 will already be occupied when the load runs,
    // so this row must be passed over.
    raw[1] = {13, 40, address(own)};
    raw[2] = {300, 40, address(own)}; // beyond the table: skipped
    raw[3] = {-1, 0, 0};
    g_rows = raw;
    services_.symbol = [](const char* name) -> void* {
        if (std::string(name) == "header_stg13") return g_rows;
        if (std::string(name) == "objLandTable0013") return &g_libraryLand;
        return nullptr;
    };
    // The real functions replace the recorders here, because this test looks at the table and the
    // hooks themselves and not at the log.
    services_.motionsInstall = StageMotionsInstall;
    services_.motionsRemove = StageMotionsRemove;
    services_.hookInstall = StageHookSlotInstall;
    services_.hookClear = StageHookSlotClear;
    PlayerMotionTable[13].motion = foreign;
    PlayerMotionTable[13].nodes = 7;
    // One hook is taken and the other free, so a single load shows both outcomes: the occupied one
    // is left alone and the empty one is filled.
    PlayerHitHook = ForeignRing;
    ItemPanelHook = nullptr;

    Stage13Load();
    EXPECT_EQ(PlayerMotionTable[12].motion, own);
    EXPECT_EQ(PlayerMotionTable[12].nodes, 40);
    EXPECT_EQ(PlayerMotionTable[13].motion, foreign);
    EXPECT_EQ(PlayerMotionTable[13].nodes, 7);
    EXPECT_EQ(PlayerHitHook, ForeignRing);
    EXPECT_NE(ItemPanelHook, nullptr);

    Stage13Free();
    // The release compares before it clears. Slot 12 still holds the stage's motion and is
    // emptied; slot 13 is listed in the stage's rows too but holds another pointer, so it stays.
    EXPECT_EQ(PlayerMotionTable[12].motion, nullptr);
    EXPECT_EQ(PlayerMotionTable[13].motion, foreign);
    EXPECT_EQ(PlayerHitHook, ForeignRing);
    EXPECT_EQ(ItemPanelHook, nullptr);
    MemFreeTagged(raw, "stg13_module_test", __LINE__);
    MemFreeTagged(motions, "stg13_module_test", __LINE__);
}

TEST(Stage13MotionRows, ReadFromTheirThirtyTwoBitLayout) {
    Stage13MotionRow32 raw[3] = {{4, 9, 0x1000u}, {5, 8, 0u}, {-1, 0, 0}};
    StageMotionRow rows[4];
    // The result counts the rows without their terminator: ids 4 and 5 give 2, and -1 is written
    // to rows[2]. The row with address 0 counts as well and becomes a null pointer.
    ASSERT_EQ(Stage13MotionRowsRead(raw, rows, 3), 2);
    EXPECT_EQ(rows[0].id, 4);
    EXPECT_EQ(rows[0].nodes, 9);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(rows[0].motion), 0x1000u);
    EXPECT_EQ(rows[1].motion, nullptr);
    EXPECT_EQ(rows[2].id, -1);
    // With capacity 1 the first row is copied and the terminator goes to rows[1], over the id 5
    // left by the call before. The output therefore needs one entry more than the capacity passed,
    // hence four entries for 3.
    ASSERT_EQ(Stage13MotionRowsRead(raw, rows, 1), 1) << "the capacity ends the rows";
    EXPECT_EQ(rows[1].id, -1);
    // A null source still writes the terminator, so the caller gets a valid empty list instead of
    // stale rows.
    EXPECT_EQ(Stage13MotionRowsRead(nullptr, rows, 3), 0);
    EXPECT_EQ(rows[0].id, -1);
}

// --- Per-frame: the two-player music starter, the start voice, the fall line ---

class Stage13Frame : public ::testing::Test {
protected:
    // The per-frame code reads players through global pointers. They are aimed at zeroed members
    // here, so a test sets a position or action directly, without running the task system.
    void SetUp() override {
        services_ = Recorder();
        StageServicesCurrent = &services_;
        g_log.clear();
        savedTime_ = StageTime;
        savedState_ = StageState;
        for (int n = 0; n < 2; ++n) {
            PlayerTasks[n] = &tasks_[n];
            PlayerEntities[n] = &entities_[n];
            PlayerWorks[n] = &works_[n];
        }
    }
    // The globals must let go of the fixture's members and of any kill-zone task local to a test,
    // since both are about to be destroyed.
    void TearDown() override {
        StageServicesCurrent = &StageServicesDefault;
        StageTime = savedTime_;
        StageState = savedState_;
        TwoPlayerMode = 0;
        DemoMode = 0;
        MissionNumber = 0;
        KillZoneTask = nullptr;
        Stage13BgmCounter = 0;
        for (int n = 0; n < 2; ++n) {
            PlayerTasks[n] = nullptr;
            PlayerEntities[n] = nullptr;
            PlayerWorks[n] = nullptr;
        }
    }
    StageServices services_{};
    StageClock savedTime_{};
    std::int16_t savedState_{};
    Task tasks_[2]{};
    EntityData entities_[2]{};
    PlayerWork works_[2]{};
};

TEST_F(Stage13Frame, TwoPlayerMusicStartsOnTheTenthPlayFrame) {
    StageState = kStagePrePlay;
    Stage13BgmCounter = 40;
    Stage13BgmStartExec(nullptr);
    EXPECT_EQ(Stage13BgmCounter, 0) << "the pre-play state resets the count";
    StageState = kStagePlay;
    std::vector<std::string> frames;
    for (int f = 0; f < 12; ++f) {
        g_log.clear();
        Stage13BgmStartExec(nullptr);
        frames.push_back(Join(g_log));
    }
    // Counting from 0, the first eight calls stop the music, the ninth is silent and the tenth, at
    // index 9, starts it. Later calls are silent, so the track is not restarted every frame.
    for (int f = 0; f < 8; ++f) EXPECT_EQ(frames[f], "music stop; ") << f;
    EXPECT_EQ(frames[8], "");
    EXPECT_EQ(frames[9], "fade in 0; music c_escap1.adx; ");
    EXPECT_EQ(frames[10], "");
    EXPECT_EQ(frames[11], "");
    // Both players held by an event: stopped and counted again from 0; one
    // held player is not enough.
    entities_[0].action = 54;
    entities_[1].action = 54;
    g_log.clear();
    Stage13BgmStartExec(nullptr);
    EXPECT_EQ(Join(g_log), "music stop; ");
    EXPECT_EQ(Stage13BgmCounter, 0);
    // Player 0 still has action 54, so the count that follows runs with one player held. Nine
    // calls pass, the log is emptied, and the tenth must start the music again.
    entities_[1].action = 0;
    for (int f = 0; f < 9; ++f) Stage13BgmStartExec(nullptr);
    g_log.clear();
    Stage13BgmStartExec(nullptr);
    EXPECT_EQ(Join(g_log), "fade in 0; music c_escap1.adx; ");
    // Other states leave it alone.
    StageState = 9;
    g_log.clear();
    Stage13BgmStartExec(nullptr);
    EXPECT_TRUE(g_log.empty());
    // Still the value left by the tenth call above: this state neither resets the count nor
    // advances it.
    EXPECT_EQ(Stage13BgmCounter, 10);
}

TEST_F(Stage13Frame, StartVoiceOnlyAtFrameTenOfOnePlayerPlay) {
    struct Case {
        int minutes, seconds, frames;
        int twoPlayer, demo, mission;
        bool heard;
    };
    // Each silent row differs from the first in a single field, so a failure points straight at
    // the condition that broke.
    const Case cases[] = {
        {0, 0, 10, 0, 0, 0, true},  {0, 0, 9, 0, 0, 0, false},  {0, 0, 11, 0, 0, 0, false},
        {0, 1, 10, 0, 0, 0, false}, {1, 0, 10, 0, 0, 0, false}, {0, 0, 10, 1, 0, 0, false},
        {0, 0, 10, 0, 1, 0, false}, {0, 0, 10, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        StageTime.minutes = static_cast<std::uint8_t>(c.minutes);
        StageTime.seconds = static_cast<std::uint8_t>(c.seconds);
        StageTime.frames = static_cast<std::uint8_t>(c.frames);
        TwoPlayerMode = static_cast<std::uint8_t>(c.twoPlayer);
        DemoMode = static_cast<std::uint8_t>(c.demo);
        MissionNumber = static_cast<std::uint8_t>(c.mission);
        g_log.clear();
        // Both players stand at height 0, well above the fall line, so the voice is the only thing
        // this call can log.
        Stage13FrameHook(nullptr);
        EXPECT_EQ(Join(g_log), c.heard ? "voice 1806; " : "") << c.minutes << ":" << c.seconds << ":" << c.frames
                                                              << " " << c.twoPlayer << c.demo << c.mission;
    }
}

TEST_F(Stage13Frame, FallLineMissesAPlayerBelowItOnce) {
    // Away from frame 10, so the start voice cannot mix into the log.
    StageTime.frames = 30;
    Task killZone{}, child{};
    struct Case {
        float y0, y1;
        bool missed1, zone, busy;
        const char* heard;
    };
    // The comparison is strict: exactly -22195 is not a miss. Floats of this size lie about 0.002
    // apart, so -22195.01f is a distinct value just below the line. In the fourth row both players
    // are below it, but player 1 already carries kPowerMissed and only player 0 is reported.
    const Case cases[] = {
        {-22195.0f, -22194.9f, false, true, false, ""},           // on the line: not missed
        {-22195.01f, 0.0f, false, true, false, "missed 0; "},     // just below it
        {0.0f, -30000.0f, false, true, false, "missed 1; "},
        {-30000.0f, -30000.0f, true, true, false, "missed 0; "},  // already missed
        {-30000.0f, -30000.0f, false, false, false, ""},          // no kill-zone task
        {-30000.0f, -30000.0f, false, true, true, ""},            // a miss in progress
    };
    for (const Case& c : cases) {
        entities_[0].pos.y = c.y0;
        entities_[1].pos.y = c.y1;
        works_[1].powerUpFlags = c.missed1 ? kPowerMissed : 0;
        KillZoneTask = c.zone ? &killZone : nullptr;
        // A child under the kill-zone task marks a miss already being handled; while it is there,
        // no further one is reported even with both players far below the line.
        killZone.firstChild = c.busy ? &child : nullptr;
        g_log.clear();
        Stage13FrameHook(nullptr);
        EXPECT_EQ(Join(g_log), c.heard) << c.y0 << " " << c.y1;
    }
}

// --- Background ---

TEST(Stage13Background, DepthWindowAndHiddenScreens) {
    struct Depth {
        float depth;
        bool shown;
    };
    // Both ends are open: -80 and 1500 themselves are hidden, and values just inside them are
    // shown.
    const Depth depths[] = {{-80.0f, false}, {-79.99f, true}, {0.0f, true}, {1499.9f, true}, {1500.0f, false}};
    for (const Depth& d : depths) EXPECT_EQ(Stage13PieceShown(d.depth), d.shown) << d.depth;
    struct Hide {
        int hide, screen;
        bool hidden;
    };
    // The hide value is a bit mask with one bit per screen. For 2, bit 1 is set, so screen 1 is
    // hidden and screen 0 stays; 3 hides both.
    const Hide hides[] = {{0, 0, false}, {0, 1, false}, {1, 0, true}, {1, 1, false},
                          {2, 0, false}, {2, 1, true},  {3, 0, true}, {3, 1, true}};
    for (const Hide& h : hides) EXPECT_EQ(Stage13BackgroundHidden(h.hide, h.screen), h.hidden) << h.hide << h.screen;
}

} // namespace stg13_module_test
