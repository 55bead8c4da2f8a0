// Stage 00, the test stage: its list (test objects, common objects under
// short names, nineteen enemy kinds, the gravity cylinder) and a load and
// release that touch neither music nor fog, in their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Base/Log.h"
#include "src/core/texture.h"
#include "src/object/o_balloon.h"
#include "src/object/o_ring.h"
#include "src/object/o_rocket.h"
#include "src/object/o_rocketmissile.h"
#include "src/object/o_sample.h"
#include "src/object/o_spring.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_kit/gravity_cylinder/o_gcyl.h"
#include "src/stg00_Test/stg00.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace stg00_test {

TEST(Stage00ObjectList, RowsAndColumns) {
    // Must be an ASSERT: the loops below index rows up to 58, which would run past a shorter list.
    ASSERT_EQ(Stage00ObjectList.count, 59u);
    // The position in this array is the row index that the runs and entries below refer to, so a
    // row inserted in the list shifts the numbers in all three tables.
    const char* const names[59] = {
        "SAMPLE S",  "SAMPLE M",   "SAMPLE L",    "SAMPLESW",    "SAMPLE U",   "MODMOD",     "RING",
        "RINGLINE",  "RINGCIRC",   "SPRINGA",     "SPRINGB",     "3SPRING",    "KASOKU",     "SAVEPOINT",
        "SWITCH",    "ITEMBOX",    "ITEMBOXAIR",  "BALLOON",     "IRONBALL2",  "BIGJUMP",    "ROCKETK",
        "MISSSILE",  "BUNCHIN",    "VOBIPIPE",    "ORI",         "CONTWOOD",   "CONTIRON",   "SKULL",
        "UDREEL",    "GOALRING",   "EMERALD",     "DYNAMITE",    "LEVUPDAI",   "E KUMI",     "E EMI",
        "E AI",      "E KYOKO",    "E NAMIE",     "E SHOUKO",    "E SW SHOUKO", "E GHOST",   "E UNI",
        "E SARU",    "E 1000",     "E MURAK",     "E PATHMURAK", "E PATH",     "E GOLD",     "E PATHGHOST",
        "E BEETON",  "E BATABATA", "E AKAHIGE",   "SUDS SW",     "STOPLOCKON", "STOPLSD",    "LIGHT SW",
        "LINKLINK",  "G CYL",      "DMYOBJ"};
    // One run of neighbouring rows, first and last included, that share the same work flags, flags
    // and squared range.
    struct Column {
        int first, last;
        int work, flags;
        float range;
    };
    // Only rows 38, 53 and 57 have flags 1, and only they have a range. It is stored squared:
    // 4000000 is 2000, 640000 is 800 and 9000000 is 3000.
    const Column columns[] = {
        {0, 4, 3, 0, 0.0f},      {5, 5, 2, 0, 0.0f},      {6, 6, 2, 0x10, 0.0f},   {7, 8, 2, 0x20, 0.0f},
        {9, 12, 2, 0, 0.0f},     {13, 13, 0xA, 0, 0.0f},  {14, 14, 2, 0, 0.0f},    {15, 17, 2, 0x30, 0.0f},
        {18, 18, 2, 0, 0.0f},    {19, 22, 6, 0, 0.0f},    {23, 32, 2, 0, 0.0f},    {33, 37, 2, 4, 0.0f},
        {38, 38, 2, 1, 4000000.0f}, {39, 39, 2, 0, 0.0f}, {40, 51, 2, 4, 0.0f},    {52, 52, 2, 0, 0.0f},
        {53, 53, 2, 1, 640000.0f}, {54, 56, 2, 0, 0.0f},  {57, 57, 2, 1, 9000000.0f}, {58, 58, 2, 0, 0.0f},
    };
    // Counts the rows visited, since a row that no run covers would otherwise go unchecked without
    // a failure. Leaving out the run {5, 5}, for example, would end at 58 instead of 59.
    int covered = 0;
    for (const Column& c : columns) {
        for (int i = c.first; i <= c.last; ++i, ++covered) {
            const ObjectListEntry& e = Stage00ObjectList.rows[i];
            EXPECT_STREQ(e.name, names[i]) << i;
            EXPECT_EQ(e.level, 2) << i;
            EXPECT_NE(e.exec, nullptr) << i;
            EXPECT_EQ(e.workFlags, c.work) << names[i];
            EXPECT_EQ(e.flags, c.flags) << names[i];
            EXPECT_EQ(e.rangeSq, c.range) << names[i];
        }
    }
    EXPECT_EQ(covered, 59);
    // Short names for the common objects' own entries; the test objects and
    // the gravity cylinder by their entries.
    struct Entry {
        int index;
        void (*exec)(Task*);
    };
    // Only these rows have their exact function pinned; for the others the loop above just
    // requires one that is not null.
    const Entry entries[] = {
        {0, ObjectSampleS},        {1, ObjectSampleM},     {2, ObjectSampleL},    {3, ObjectSampleSw},
        {4, ObjectSampleU},        {7, ObjectRingLinear},  {8, ObjectRingCircle}, {9, ObjectSpringA},
        {10, ObjectSpringB},       {17, ObjectItemBalloon}, {20, ObjectRocket},   {21, ObjectRocketMissile},
        {57, GCylInit},
    };
    for (const Entry& r : entries) EXPECT_EQ(Stage00ObjectList.rows[r.index].exec, r.exec) << r.index;
}

// Global because the services are lambdas without captures, the only kind that converts to a plain
// function pointer, so they cannot reach the fixture's members.
std::vector<std::string> g_log00;
void Log(const std::string& line) { g_log00.push_back(line); }

// Replaces the stage services with ones that write a line each to the log, so the order of a load
// or release can be compared as one string. Services that the stage should not call, such as music
// and fog, write lines too, so an unwanted call changes the string and fails the test.
class Stage00Module : public ::testing::Test {
protected:
    void SetUp() override {
        g_log00.clear();
        StageServices& s = services_;
        s = {};
        // Finds no symbol, so the load has no land to install. That is why the test expects one
        // logged error and no "land service" line.
        s.symbol = [](const char*) -> void* { return nullptr; };
        s.landInstall = [](const void*) { Log("land service"); };
        // Only the first pair's name is logged, which is enough to tell which texture list was
        // passed.
        s.texturesLoad = [](const TexlistPair* t, qzTexList* const* const*) { Log(std::string("textures ") + t[0].name); };
        s.texturesFree = [](const TexlistPair* t, qzTexList* const* const*) {
            Log(std::string("textures free ") + t[0].name);
        };
        // The log's address serves as a placement pointer that is not null and is easy to
        // recognise. Nothing here reads through it; placementFree compares it to show that the
        // release hands back the very pointer the load received.
        s.placementLoad = []() -> void* {
            Log("placement");
            return &g_log00;
        };
        // The count in the line ties the call to the list checked above, which has 59 rows.
        s.placementSet = [](const ObjectList* l, void*) { Log("set objects " + std::to_string(l->count)); };
        s.placementFree = [](void* p) { Log(p == &g_log00 ? "placement free" : "placement free of another"); };
        s.setObjectDelete = [] { Log("set delete"); };
        s.camerasLoad = [] { Log("cameras"); };
        s.particlesStart = [] { Log("particles"); };
        s.particlesFree = [] { Log("particles free"); };
        s.lightDefaults = [](const LightSlot*, const LightSlot*) { Log("light presets"); };
        s.lightFileLoad = [](const char* name) { Log(std::string("light ") + name); };
        s.musicFadeIn = [](int) { Log("music fade"); };
        s.musicSetStage = [](const char*) { Log("music"); };
        s.musicStop = [] { Log("music stop"); };
        // "paths none" needs a list that exists but whose first element is null; a null list logs
        // "paths" and would fail the comparison.
        s.paths = [](const PathRecord* const* list) { Log(list && !list[0] ? "paths none" : "paths"); };
        s.killZones = [](const KillZoneEntry*) { Log("kill zones"); };
        s.hookInstall = [](int slot) { Log(std::string("hook ") + kHookSlotNames[slot]); };
        s.hookClear = [](int slot) { Log(std::string("unhook ") + kHookSlotNames[slot]); };
        s.fogStart = [](const char*, FogRecord*) { Log("fog"); };
        s.fogOff = [] { Log("fog off"); };
        s.fogReset = [] { Log("fog reset"); };
        s.messagesLoad = [](const char*) { Log("messages"); };
        s.soundBank = [](const char* name, const SeBankTable*) { Log(std::string("sound bank ") + name); };
        s.callbacksSet = [] { Log("callbacks"); };
        s.landManagerDelete = [] { Log("land delete"); };
        StageServicesCurrent = &services_;
        // The load changes LandLitMode, which is global, so the value found here is put back in
        // TearDown to keep it from leaking into other tests.
        savedLit_ = LandLitMode;
    }
    // services_ dies with the fixture, so the current pointer has to return to the defaults first.
    void TearDown() override {
        StageServicesCurrent = &StageServicesDefault;
        LandLitMode = savedLit_;
    }
    // Every entry is followed by "; ", the last one included, which is why the expected strings
    // end with it.
    static std::string Joined() {
        std::string out;
        for (const std::string& l : g_log00) out += l + "; ";
        return out;
    }
    StageServices services_{};
    int savedLit_ = 0;
};

TEST_F(Stage00Module, LoadAndReleaseInOrderWithoutMusicOrFog) {
    // Starts from 1 so that the 0 expected below can only have been written by the load.
    LandLitMode = 1;
    // The log's count runs on across tests, so the check uses the difference, not an absolute
    // number.
    const int errorsBefore = Magic::Base::LogCount(Magic::Base::kLogError);
    Stage00Load();
    EXPECT_EQ(Magic::Base::LogCount(Magic::Base::kLogError), errorsBefore + 1) << "the missing land is logged";
    EXPECT_EQ(LandLitMode, 0) << "the land's point lights are off";
    EXPECT_EQ(Joined(),
              "textures efftex_common; placement; set objects 59; cameras; particles; paths none; "
              "light stg00_light.bin; hook ring-loss; hook dig dust; hook item panel; hook emerald piece; "
              "hook emerald sign; sound bank b04_test.mlt; callbacks; ");
    // Emptied so that the next comparison sees only the lines of the release.
    g_log00.clear();
    Stage00Free();
    // The hooks go first, in the order they were installed. The set objects are deleted before the
    // placement data is freed, and the land manager goes last.
    EXPECT_EQ(Joined(),
              "unhook ring-loss; unhook dig dust; unhook item panel; unhook emerald piece; unhook emerald sign; "
              "particles free; textures free efftex_common; set delete; placement free; land delete; ");
    // A second release before any load releases nothing.
    g_log00.clear();
    Stage00Free();
    EXPECT_TRUE(g_log00.empty()) << Joined();
}

} // namespace stg00_test
