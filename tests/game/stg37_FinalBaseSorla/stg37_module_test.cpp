// Stage 37's module: its object list, its load and release in their order,
// the tasks of the first hook frame and the machine hum's volume.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/model/qz_object.h"
#include "platform/arena/low_arena.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/player/kill_zone_table.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/final_base/cc_hints.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_kit/final_base/cc_objects.h"
#include "src/stage_kit/final_base/o_cc_asiba.h"
#include "src/stage_kit/final_base/o_cc_block.h"
#include "src/stage_kit/final_base/o_cc_clearswitch.h"
#include "src/stage_kit/final_base/o_cc_goaldoor.h"
#include "src/stage_kit/final_base/o_cc_lazer.h"
#include "src/stage_kit/final_base/o_cc_switch.h"
#include "src/world/land.h"
#include "src/stg37_FinalBaseSorla/stg37.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"
#include "tests/game/task_fixture.h"

namespace stg37_module_test {

// Runs the stage's load, release and hook against services that write their calls into g_log, so
// that the order of the steps becomes one string to compare. Recorder builds that table,
// Stage37Module installs it, Join flattens the log, and CountNamed walks the task lists to see
// what was started. The object list, the descriptor and the hum volume need no services and are
// checked directly. The fixture releases the stage after a test even if the test has done so,
// which relies on a second release doing nothing.
TEST(Stage37ObjectList, RowsAreThoseOfTheStage) {
    ASSERT_EQ(Stage37ObjectList.count, 80u);
    const char* const names[] = {"RING", "RING_LINEAR", "RING_CIRCLE", "SPRA", "SPRB", "3SPRING", "BIGJUMP",
        "KASOKU", "SAVEPOINT", "SWITCH", "ITEMBOX", "ITEMBOXAIR", "ITEMBOXBALLOON", "LEVUPDAI", "GOALRING", "RING",
        "UDREEL", "ORI", "DYNAMITE", "CONTWOOD", "CONTIRON", "ROCKET", "ROCKETMISSSILE", "SCHBOX", "HINTBOX",
        "MSGER", "SSS", "SOLIDBOX", "DMYOBJ", "SUDS SW", "SKULL", "PSKULL", "VOBIPIPE", "MINIMAL", "WSMMLS",
        "CONTVOBI", "STOPLSD", "GWKDAI", "KDASIBA", "KDWARPHOLE", "KDDOOR", "KDITEMBOX", "KDDRNGL", "KDDRNGC",
        "KDSPRING", "KDSPRINGB", "SPHERE", "CCYL", "CCUBE", "CWALL", "CCIRCLE", "MODMOD", "EFFOBJ0", "EFLENSF0",
        "BUNCHIN", "IRONBALL2", "E MURAK", "E PATHMURAK", "DMYOBJ", "STEP", "DMYOBJ", "DMYOBJ", "DMYOBJ", "LAZER",
        "STEPB", "CC SWITCH", "BLOCK", "BLOCK2", "G LIGHT SW", "LIGHT SW", "CLEAR SW", "E GOLD", "PLOK THE CAT",
        "E NAMIE", "E AI", "DMYOBJ", "GOAL DOOR", "SG_ITEMBOX", "SG_RING", "NOINPCOL"};
    // Keeps the array at the length the loop uses; the asserted count does the same for the
    // stage's own table.
    static_assert(sizeof names / sizeof names[0] == 80);
    for (int i = 0; i < 80; ++i) {
        EXPECT_STREQ(Stage37ObjectList.rows[i].name, names[i]) << "row " << i;
        EXPECT_NE(Stage37ObjectList.rows[i].exec, nullptr) << "row " << i;
        EXPECT_EQ(Stage37ObjectList.rows[i].level, 2) << "row " << i;
    }
    struct Row {
        int index;
        int work;
        int flags;
        float range;
        void (*exec)(Task*);
    };
    // In these rows a zero range goes with a zero flag and a squared distance goes with flag 1.
    // 1000000 stands for a reach of 1000 and 360000 for 600.
    const Row rows[] = {
        {59, 0x6, 0x1, 1000000.0f, StepInit},      {63, 0x6, 0x0, 0.0f, LazerInit},
        {64, 0x6, 0x1, 1000000.0f, StepBInit},     {65, 0x2, 0x0, 0.0f, CcSwitchExec},
        {66, 0xE, 0x1, 360000.0f, BlockInit},      {67, 0xE, 0x1, 360000.0f, Block2Init},
        {70, 0x6, 0x0, 0.0f, ObjectClearSwitch},   {76, 0x2, 0x1, 360000.0f, ObjectGoalDoor},
    };
    for (const Row& row : rows) {
        const ObjectListEntry& e = Stage37ObjectList.rows[row.index];
        EXPECT_EQ(e.workFlags, row.work) << "row " << row.index;
        EXPECT_EQ(e.flags, row.flags) << "row " << row.index;
        EXPECT_EQ(e.rangeSq, row.range) << "row " << row.index;
        EXPECT_EQ(e.exec, row.exec) << "row " << row.index;
    }
    // Rows with other reaches: 800, 2500 and twice 300, stored as squares. The flag is checked
    // along with the number so that a reach is not left without the bit that marks it as the row's
    // own.
    const struct {
        int index;
        float range;
    } ranges[] = {{37, 640000.0f}, {74, 6250000.0f}, {77, 90000.0f}, {78, 90000.0f}};
    for (const auto& row : ranges) {
        EXPECT_EQ(Stage37ObjectList.rows[row.index].rangeSq, row.range) << "row " << row.index;
        EXPECT_TRUE(Stage37ObjectList.rows[row.index].flags & kObjectListOwnRange) << "row " << row.index;
    }
}

TEST(Stage37Descriptor, NamesTheStage) {
    EXPECT_EQ(std::memcmp(Stage37Descriptor.name, "STG37   ", 8), 0);
    EXPECT_EQ(Stage37Descriptor.kind, 0);
    EXPECT_EQ(Stage37Descriptor.load, Stage37Load);
    EXPECT_EQ(Stage37Descriptor.free, Stage37Free);
    EXPECT_EQ(Stage37Descriptor.hook.exec, Stage37Hook);
}

// The rows fit a swing of 20 around 10. At t = 80 that is 10 + 20 * sin 60 degrees = 27.3, cut to
// 27; at 400 it is -7.3, which becomes -7 where rounding down would give -8. 520 is 480 after 40
// and repeats its 19.
TEST(Stage37Hum, VolumeSwingsOnceEvery480FramesTruncatedTowardZero) {
    const struct {
        std::uint32_t t;
        int volume;
    } rows[] = {{0u, 10}, {40u, 19}, {80u, 27}, {400u, -7}, {520u, 19}};
    for (const auto& row : rows) EXPECT_EQ(Stage37HumVolume(row.t), row.volume) << "t " << row.t;
}

// --- Load and release against recording services ---

std::vector<std::string> g_log;

void Log(const std::string& line) { g_log.push_back(line); }

// Builds a table whose entries log a line when called. The text holds the arguments that matter,
// so a wrong track or light file breaks the comparison as surely as a wrong order.
StageServices Recorder() {
    StageServices s{};
    // Only the land is in the data: the other look-ups find nothing.
    s.symbol = [](const char* name) -> void* {
        // Only a pointer that is not null is needed here. Both land installers ignore what they
        // are given, so the log's own address serves.
        return std::strcmp(name, "objLandTable0037") == 0 ? &g_log : nullptr;
    };
    s.landInstall = [](const void*) { Log("land"); };
    s.landInstallLit = [](const void*) { Log("land lit"); };
    s.callbacksSet = [] { Log("callbacks"); };
    // The first row's name stands for the whole table. It must not be null, because it is appended
    // to a std::string.
    s.texturesLoad = [](const TexlistPair* t, qzTexList* const* const*) { Log(std::string("textures ") + t[0].name); };
    s.texturesFree = [](const TexlistPair* t, qzTexList* const* const*) {
        Log(std::string("textures free ") + t[0].name);
    };
    // Returns a pointer that is not null so the load has placement data to pass on. The set and
    // free entries do not read it.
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
        Log("lights " + std::to_string(a->diffuse) + " " + std::to_string(a->ambient) + " " +
            std::to_string(b->diffuse) + " " + std::to_string(b->ambient));
    };
    s.lightFileLoad = [](const char* name) { Log(std::string("light ") + name); };
    s.musicFadeIn = [](int t) { Log("fade in " + std::to_string(t)); };
    s.musicSetStage = [](const char* track) { Log(std::string("music ") + track); };
    s.paths = [](const PathRecord* const*) { Log("paths"); };
    s.killZones = [](const KillZoneEntry*) { Log("kill zones"); };
    s.motionsInstall = [](const StageMotionRow*) { Log("motions"); };
    s.motionsRemove = [](const StageMotionRow*) { Log("motions remove"); };
    s.hookInstall = [](int slot) { Log(std::string("hook ") + kHookSlotNames[slot]); };
    s.hookClear = [](int slot) { Log(std::string("unhook ") + kHookSlotNames[slot]); };
    s.splashTexturesLoad = [] { Log("splash"); };
    s.splashTexturesFree = [] { Log("splash free"); };
    s.fogReset = [] { Log("fog reset"); };
    s.messagesLoad = [](const char* name) { Log(std::string("mh ") + name); };
    s.messagesFree = [] { Log("messages free"); };
    // The bank's table is judged here and the verdict becomes part of the log line, which lets the
    // order test check both at once. The count is tested before the entries are indexed, so a
    // short or null table yields "without the hums" instead of a read past its end.
    s.soundBank = [](const char* name, const SeBankTable* table) {
        // The hum's sounds 0x13 and 0x15 must find rows of the stage bank.
        const bool hums = table && table->count > 0x15 && table->entries.get()[0x13].bank == 5 &&
                          table->entries.get()[0x13].cue == 0x13 && table->entries.get()[0x15].cue == 0x15;
        Log(std::string("sound ") + name + (hums ? " with the hums" : " without the hums"));
    };
    s.landManagerDelete = [] { Log("land manager delete"); };
    return s;
}

// A separator follows the last line too, which is why the expected strings end with "; ".
std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "; ";
    return out;
}

// Counts the tasks of one level that carry a given name; an empty level gives 0.
int CountNamed(int level, const char* name) {
    int n = 0;
    // The list is a ring, so the walk ends when the next task is the head again. Waiting for a
    // null link alone would go round for ever.
    for (Task* t = TaskLevelHeads[level]; t; t = t->next == TaskLevelHeads[level] ? nullptr : t->next)
        if (t->name && std::strcmp(t->name, name) == 0) ++n;
    return n;
}

// Fixture that puts the recorder in place and starts with an empty log.
class Stage37Module : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        services_ = Recorder();
        StageServicesCurrent = &services_;
        g_log.clear();
    }
    void TearDown() override {
        // The release runs while the recorder is still installed, so its calls end in the log and
        // not in the default services. If the test has already released the stage, this adds
        // nothing.
        Stage37Free();
        TaskDeleteAll();
        StageServicesCurrent = &StageServicesDefault;
        TaskTest::TearDown();
    }
    StageServices services_{};
};

// The load's twenty steps and the free's nine, as the stage's rules list
// them: the land through the lit land manager, the water surface's hook
// with the others (and first out at the free), the message and trail hooks
// after the messages, the bank with the common table that holds the hums,
// the camera's up vector and the land-map flag.
TEST_F(Stage37Module, LoadAndReleaseRunTheirStepsInOrder) {
    // The vector, the map flag and the light mode start at values other than those expected after
    // the load, so the checks below cannot pass on leftovers.
    StageVector = {0.0f, 0.0f, 0.0f};
    LandMapLoaded = 0;
    LightMode2Set(2); // the third light selector byte as a reset leaves it
    Stage37Load();
    EXPECT_EQ(Join(g_log),
              "land lit; textures objtex_cc_common; textures bgtex37; placement; set objects 80; cameras; "
              "particles; lights 1.000000 0.450000 0.500000 0.430000; light stg37_light.bin; fade in 0; "
              "music c_core_2.adx; paths; kill zones; motions; hook ring-loss; hook dig dust; hook item panel; "
              "hook water ripple; hook water splash; splash; mh mh0037; callbacks; "
              "sound se_ac_cc_sl.mlt with the hums; ");
    EXPECT_EQ(StageVector.x, 0.0f);
    EXPECT_EQ(StageVector.y, 1.0f);
    EXPECT_EQ(StageVector.z, 0.0f);
    EXPECT_EQ(LandMapLoaded, 1);
    EXPECT_EQ(LightMode2, 0);
    // The flag and the light mode have been checked, so they go back to what they were before the
    // load; the release is not relied on for that.
    LandMapLoaded = 0;
    LightMode2Set(2);
    EXPECT_EQ(CountNamed(0, "BgClip"), 1);
    EXPECT_EQ(CountNamed(1, "BgExec"), 1);
    EXPECT_NE(CcObjectTextures, nullptr) << "the final base's objects draw with the stage's list";

    // Emptied so that the string below holds the release's steps alone.
    g_log.clear();
    Stage37Free();
    EXPECT_EQ(Join(g_log), "messages free; fog reset; unhook water splash; splash free; unhook water ripple; unhook "
                           "ring-loss; unhook dig dust; unhook item panel; particles free; textures free objtex_cc_common; textures free "
                           "bgtex37; set delete; placement free; land manager delete; motions remove; ");
    EXPECT_EQ(CcObjectTextures, nullptr);
    // A second release before the next load releases nothing again.
    g_log.clear();
    Stage37Free();
    EXPECT_TRUE(g_log.empty()) << Join(g_log);
}

// The data holds the kill zones as rows of two 32-bit words; the kill-zone
// task takes the game's own rows, read from them (handed the data's table as
// it is, it would take the next row's flags for an object).
const KillZoneDataRow* g_zoneRows;
// The list as the load passed it to the service. It is kept as a pointer, so the test reads it
// before the stage is released.
const KillZoneEntry* g_zonesHanded;

// Builds a data table of two zones and an end row, lets the load find it by name and compares the
// list that reaches the kill-zone service. Each row must keep its own flags and object, and the
// end row must still have a null model.
TEST_F(Stage37Module, TheKillZonesAreTheDatasRowsReadIntoTheGamesOwn) {
    ASSERT_TRUE(platform::LowArenaInit());
    // The data rows hold an object in a 32-bit word, so the objects must lie where an address fits
    // into one. That is why they come from the low arena, which has to be started first.
    auto* objects = static_cast<qzObject*>(platform::LowCalloc(2, sizeof(qzObject)));
    auto* rows = static_cast<KillZoneDataRow*>(platform::LowCalloc(3, sizeof(KillZoneDataRow)));
    ASSERT_NE(objects, nullptr);
    ASSERT_NE(rows, nullptr);
    // The two flag words differ in a single bit, and the objects are separate, so swapped or
    // shifted rows show up.
    rows[0] = {0x0003FFFFu, &objects[0]};
    rows[1] = {0x0103FFFFu, &objects[1]};
    rows[2] = {0u, nullptr};
    g_zoneRows = rows;
    g_zonesHanded = nullptr;
    // This look-up knows the kill zones only, so the load here runs without land data.
    services_.symbol = [](const char* name) -> void* {
        return std::strcmp(name, "stg37_killzones") == 0 ? const_cast<KillZoneDataRow*>(g_zoneRows) : nullptr;
    };
    services_.killZones = [](const KillZoneEntry* list) { g_zonesHanded = list; };
    Stage37Load();
    ASSERT_NE(g_zonesHanded, nullptr);
    EXPECT_EQ(g_zonesHanded[0].flags, 0x0003FFFFu);
    EXPECT_EQ(g_zonesHanded[0].model, &objects[0]);
    EXPECT_EQ(g_zonesHanded[1].flags, 0x0103FFFFu);
    EXPECT_EQ(g_zonesHanded[1].model, &objects[1]);
    EXPECT_EQ(g_zonesHanded[2].model, nullptr);
    Stage37Free();
    // Freed only after the release, so the rows and objects are there for as long as the stage is
    // loaded.
    platform::LowFree(rows);
    platform::LowFree(objects);
}

// The hook's first run is its setup: it clears the message flags, starts the stage's tasks and
// changes its own exec to Stage37HookExec. The load is not called, so what is counted below comes
// from the hook alone.
TEST_F(Stage37Module, FirstHookFrameStartsTheStageTasksThenHums) {
    Task* hook = TaskCreate(1, Stage37Hook, "hook");
    ASSERT_NE(hook, nullptr);
    CcMessageShown[0] = 1; // left set by an earlier play of stage 34
    CcMessageShown[1] = 1;
    hook->exec(hook);
    EXPECT_EQ(hook->exec, Stage37HookExec);
    EXPECT_EQ(CcMessageShown[0], 0);
    EXPECT_EQ(CcMessageShown[1], 0);
    // The hook task sits on level 1 and the tasks it starts on level 2. A count of exactly one
    // also catches a task that was started twice.
    for (const char* name : {"PoisonColi", "FallColi", "BgAnimeExec", "BgCoverOpenExec"})
        EXPECT_EQ(CountNamed(2, name), 1) << name;
    EXPECT_EQ(CountNamed(2, "BgColiExec"), 2);
}

} // namespace stg37_module_test
