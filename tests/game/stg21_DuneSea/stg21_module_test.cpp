// Stage 21's module: its object list, the area classifier on both sides of
// each of its edges, the land copy (and a missing land table), the backdrop
// tint that a reload must not apply twice, and the smoke tasks by player
// count.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/model/qz_chunk_model.h"
#include "src/effect/particlecore.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_services.h"
#include "src/stg21_DuneSea/stg21.h"
#include "src/world/land.h"
#include "src/world/stage_light.h"
#include "src/world/set.h"
#include "tests/game/task_fixture.h"

namespace stg21_module_test {

TEST(Stage21ObjectList, RowsAreThoseOfTheStage) {
    // The exact count is checked before the rows are read, since the table below goes up to index
    // 88, the last of the 89.
    ASSERT_EQ(Stage21ObjectList.count, 89u);
    struct Row {
        int index;
        const char* name;
        int work;
        int flags;
        float range;
    };
    // The ranges are squared distances: 4410000 is 2100 squared and 360000 is 600 squared. Each
    // row here with flag bit 1 has a range. The reverse does not hold, as the last row has flags
    // 0x4 and still a range of 1000000.
    const Row rows[] = {
        {0, "RING", 2, 0x10, 0.0f},
        {17, "ORI", 2, 0, 0.0f},
        {18, "DYNAMITE", 2, 1, 4410000.0f},
        {19, "CONTWOOD", 2, 0, 0.0f},
        {55, "IRONBALL2", 2, 0, 0.0f},
        {56, "E KUMI", 2, 0x4, 0.0f},
        {57, "E EMI", 2, 0, 0.0f},
        {58, "E GOLD", 2, 0x4, 0.0f},
        {59, "E KYOKO", 2, 0x4, 0.0f},
        {60, "E SHOUKO", 2, 0x5, 4000000.0f},
        {61, "E SW SHOUKO", 2, 0, 0.0f},
        {62, "LIGHT SW", 2, 0, 0.0f},
        {63, "PILLAR", 6, 1, 4000000.0f},
        {64, "FENCE", 2, 1, 360000.0f},
        {65, "CORNER", 2, 1, 360000.0f},
        {66, "ASHIBA", 14, 1, 360000.0f},
        {67, "KAITEN", 6, 1, 1000000.0f},
        {68, "WALL FIRE", 2, 0, 0.0f},
        {69, "FIRE2", 2, 1, 1000000.0f},
        {70, "FIRE3", 2, 1, 1000000.0f},
        {71, "FIRE4", 2, 1, 1000000.0f},
        {72, "CHIMNEY", 2, 1, 25000000.0f},
        {73, "GRAVE", 2, 1, 640000.0f},
        {74, "TSUBO", 2, 0, 0.0f},
        {75, "HAKO", 2, 1, 640000.0f},
        {76, "DAI", 2, 1, 640000.0f},
        {77, "HATA", 2, 1, 640000.0f},
        {78, "HATA2", 2, 1, 640000.0f},
        {79, "HATADAI", 2, 1, 1000000.0f},
        {80, "PILLAR2", 2, 1, 9000000.0f},
        {81, "PILLAR3", 2, 1, 9000000.0f},
        {82, "PILLAR4", 2, 1, 9000000.0f},
        {83, "LIGHT", 2, 1, 1000000.0f},
        {84, "TAIMATSU", 2, 0, 0.0f},
        {85, "E PATH", 2, 0x5, 1000000.0f},
        {86, "STOPLOCKON", 2, 1, 640000.0f},
        {87, "G LIGHT SW", 2, 1, 1000000.0f},
        {88, "PLOK THE CAT", 2, 0x4, 1000000.0f},
    };
    for (const Row& r : rows) {
        const ObjectListEntry& e = Stage21ObjectList.rows[r.index];
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.workFlags, r.work) << r.name;
        EXPECT_EQ(e.level, 2) << r.name;
        EXPECT_EQ(e.flags, r.flags) << r.name;
        EXPECT_EQ(e.rangeSq, r.range) << r.name;
        EXPECT_NE(e.exec, nullptr) << r.name;
    }
    // The three pillar kinds of scenery and the four fires are each their own object.
    for (int a = 63; a <= 84; ++a)
        for (int b = a + 1; b <= 84; ++b)
            EXPECT_NE(Stage21ObjectList.rows[a].exec, Stage21ObjectList.rows[b].exec) << a << " " << b;
}

// Each area is a single bit. A point exactly on an edge belongs to one side only: z = -1250 is
// already in the next area and x = 2510 already in 0x20. The edge at z = -5930 goes the other way,
// as that value still gives 0x80 and only -5931 gives 0x100, and then only for x below 3060.
TEST(Stage21Areas, EachEdgeFromBothSides) {
    struct Row {
        float x, z;
        std::uint32_t area;
    };
    const Row rows[] = {
        {0.0f, -1249.0f, 0x2},    {0.0f, -1250.0f, 0x4},    {0.0f, -1924.0f, 0x4},
        {0.0f, -1925.0f, 0x8},    {0.0f, -2274.0f, 0x8},    {0.0f, -2275.0f, 0x10},
        {3000.0f, -6000.0f, 0x100}, {3100.0f, -6000.0f, 0x80}, {3059.0f, -5931.0f, 0x100},
        {3060.0f, -5931.0f, 0x80}, {3000.0f, -5930.0f, 0x80}, {2509.0f, -3000.0f, 0x10},
        {2510.0f, -3000.0f, 0x20}, {2859.0f, -4599.0f, 0x20}, {2860.0f, -4599.0f, 0x40},
        {2860.0f, -4600.0f, 0x80}, {2000.0f, -7000.0f, 0x100},
    };
    for (const Row& r : rows) EXPECT_EQ(Stage21AreaAt(r.x, r.z), r.area) << r.x << ", " << r.z;
}

// --- Load and release against recording services ---

std::vector<std::string> g_log;
// The recording services below capture nothing, so whatever they read or write has to live at
// namespace scope. SetUp gives these values a fresh start for each test.
LandTable g_landData;
qzChunkModel g_backdrop;
std::uint32_t g_backdropChunk[8];
bool g_twoPlayers;
bool g_withLand;

void Log(const std::string& line) { g_log.push_back(line); }

// Builds a set of services that write one line of text per call to the log and do no real work.
// The tests then look for those lines to see which steps the module took and with which values.
StageServices Recorder() {
    StageServices s{};
    s.twoPlayer = [] { return g_twoPlayers; };
    // Only two names resolve: the land table, and that only when a test asks for it, and the first
    // backdrop model. The module gets null for any other name.
    s.symbol = [](const char* name) -> void* {
        if (g_withLand && std::strcmp(name, "objLandTable0021") == 0) return &g_landData;
        if (std::strcmp(name, kStage21BackdropSymbols[0]) == 0) return &g_backdrop;
        return nullptr;
    };
    // The stage's land goes to the lit land manager; the split install would
    // show here as "unlit land".
    s.landInstallLit = [](const void* t) {
        if (!t) return Log("no land");
        // The draw distance is read at the moment of installing, so the line shows the value the
        // module had set by then.
        Log("land " + std::to_string(static_cast<const LandTable*>(t)->drawDistance));
    };
    s.landInstall = [](const void*) { Log("unlit land"); };
    s.lightDefaults = [](const LightSlot* a, const LightSlot* b) {
        Log("lights " + std::to_string(a->diffuse) + " " + std::to_string(b->diffuse));
    };
    s.musicSetStage = [](const char* track) { Log(std::string("music ") + track); };
    s.smokeStart = [](int player) -> Task* {
        Log("smoke " + std::to_string(player));
        // No smoke task is created, so the module must accept null as the answer.
        return nullptr;
    };
    s.soundBank = [](const char* name, const SeBankTable*) { Log(std::string("sound ") + name); };
    s.clipRange = [](float n, float f) { Log("clip " + std::to_string(n) + " " + std::to_string(f)); };
    s.messagesLoad = [](const char* name) { Log(std::string("mh ") + name); };
    s.objectLightsStart = [] { Log("object lights"); };
    s.objectLightsFree = [] { Log("object lights deleted"); };
    s.hookInstall = [](int slot) { Log(std::string("hook ") + kHookSlotNames[slot]); };
    s.hookClear = [](int slot) { Log(std::string("unhook ") + kHookSlotNames[slot]); };
    return s;
}

// Compares whole lines, so numbers have to be written the way std::to_string prints them, with six
// decimals.
bool Has(const std::string& line) {
    for (const std::string& l : g_log)
        if (l == line) return true;
    return false;
}

// Puts the recording services in place of the real ones and builds a small land table and backdrop
// for the module to find. A test loads and releases the stage as it needs to, and TearDown
// releases it once more.
class Stage21Module : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        services_ = Recorder();
        // The global points into this fixture object, so TearDown has to point it back at the
        // default services before the object is destroyed.
        StageServicesCurrent = &services_;
        g_log.clear();
        g_twoPlayers = false;
        g_withLand = false;
        g_landData = {};
        // 1234 differs from the distance the stage sets, so a changed source table can be told
        // from a changed copy.
        g_landData.drawDistance = 1234.0f;
        // One position-and-colour vertex of colour 0xFFFFFFFF, then the end.
        const std::uint32_t chunk[] = {35u | 5u << 16, 1u << 16, 0, 0, 0, 0xFFFFFFFFu, 0xFFu};
        std::memcpy(g_backdropChunk, chunk, sizeof chunk);
        g_backdrop = {};
        // The model points straight at the test's array, so a tint applied in place can be read
        // from word 5, the colour of the only vertex.
        g_backdrop.vlist = g_backdropChunk;
        // The module remembers that the backdrop is tinted. The chunk has just been rewritten in
        // white, so that memory has to be cleared or the next load would leave it white.
        Stage21TintForget();
    }
    void TearDown() override {
        // The release runs while the recording services are still current. In tests that already
        // released the stage this is a second release in a row, which the module has to tolerate.
        Stage21Free();
        Stage21TintForget();
        StageServicesCurrent = &StageServicesDefault;
        TaskTest::TearDown();
    }
    StageServices services_{};
};

TEST_F(Stage21Module, MissingLandTableLoadsWithoutLand) {
    Stage21Load();
    // The installer is still called when the symbol is not found, but with null, and the module
    // keeps no installed land.
    EXPECT_TRUE(Has("no land"));
    EXPECT_EQ(Stage21LandInstalled, nullptr);
}

TEST_F(Stage21Module, LandIsTheStageCopyWithItsDrawDistance) {
    g_withLand = true;
    Stage21Load();
    // The installed table has the stage's distance of 5000 while the source keeps its 1234. The
    // module must change its own copy, or the loaded data would stay altered after the stage.
    EXPECT_TRUE(Has("land 5000.000000"));
    ASSERT_NE(Stage21LandInstalled, nullptr);
    EXPECT_NE(Stage21LandInstalled, &g_landData);
    EXPECT_EQ(g_landData.drawDistance, 1234.0f);
}

TEST_F(Stage21Module, LoadStepsOfTheStage) {
    Stage21Load();
    // The two numbers are the diffuse values of the two default lights, in the order in which they
    // are passed.
    EXPECT_TRUE(Has("lights 1.000000 0.500000"));
    EXPECT_TRUE(Has("music S_OCEAN.ADX"));
    EXPECT_TRUE(Has("mh mh0021"));
    EXPECT_TRUE(Has("clip -3.000000 -50000.000000"));
    EXPECT_TRUE(Has("sound se_ac_so.mlt"));
}

// The stage fills the ring-scatter, item-panel and glow-draw slots and gives
// back the same three; the screen-flash slot is not the stage's.
TEST_F(Stage21Module, HooksAreRingScatterItemPanelAndGlowDraw) {
    Stage21Load();
    // Both lists are taken from one log that is not cleared between load and release. The prefixes
    // keep them apart, because a line starting with "unhook " does not start with "hook ".
    // Comparing whole vectors also checks the order and rules out an extra slot.
    std::vector<std::string> installed, cleared;
    for (const std::string& l : g_log)
        if (l.rfind("hook ", 0) == 0) installed.push_back(l.substr(5));
    Stage21Free();
    for (const std::string& l : g_log)
        if (l.rfind("unhook ", 0) == 0) cleared.push_back(l.substr(7));
    const std::vector<std::string> expected = {kHookSlotNames[kHookRingLoss], kHookSlotNames[kHookItemPanel],
                                               kHookSlotNames[kHookGlowDraw]};
    EXPECT_EQ(installed, expected);
    EXPECT_EQ(cleared, expected);
}

// The load starts the object-light task for the torches and fires; the
// release leaves it to end with the stage's tasks.
TEST_F(Stage21Module, ObjectLightsStartAtLoadAndAreNotDeletedAtRelease) {
    Stage21Load();
    EXPECT_TRUE(Has("object lights"));
    Stage21Free();
    EXPECT_FALSE(Has("object lights deleted"));
}

TEST_F(Stage21Module, SmokePerPresentPlayer) {
    Stage21Load();
    EXPECT_TRUE(Has("smoke 0"));
    EXPECT_FALSE(Has("smoke 1"));
    Stage21Free();
    // The log is emptied so that the smoke lines checked next can come only from the second load.
    // The number of players is asked for again at that load.
    g_log.clear();
    g_twoPlayers = true;
    Stage21Load();
    EXPECT_TRUE(Has("smoke 0"));
    EXPECT_TRUE(Has("smoke 1"));
}

TEST_F(Stage21Module, BackdropIsTintedOnceAcrossReloads) {
    Stage21Load();
    // The expected colour is computed from the module's own tint constant, so the test follows a
    // change of tint. The check that it is not white guards against a tint that does nothing,
    // which would let the reload check pass for no reason.
    const std::uint32_t once = ColorModulate(0xFFFFFFFFu, kStage21BackdropTint);
    EXPECT_EQ(g_backdropChunk[5], once);
    EXPECT_NE(once, 0xFFFFFFFFu);
    Stage21Free();
    // Nothing clears the tint memory between the two loads, unlike between tests. A second tint
    // would multiply the colour again and give a different value in word 5.
    Stage21Load();
    EXPECT_EQ(g_backdropChunk[5], once) << "a retry darkened the backdrop again";
    // The end marker and the position words are untouched.
    EXPECT_EQ(g_backdropChunk[6], 0xFFu);
    // Word 2 is the first position word of the vertex and word 6 the end marker, so together they
    // show that the tint touched only the colour.
    EXPECT_EQ(g_backdropChunk[2], 0u);
}

} // namespace stg21_module_test
