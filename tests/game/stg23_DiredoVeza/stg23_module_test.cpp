// Stage 23's module: its object list, the view bits on both sides of each
// edge (and the override's cut corner), the ambience region, the land copy,
// the debris tint that a reload must not darken again, and the motion rows
// lent and taken back.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/core/texture.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_drawscaled.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/sand/desert_base_models.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stg23_DiredoVeza/stg23.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/task_fixture.h"

namespace stg23_module_test {

TEST(Stage23ObjectList, RowsAreThoseOfTheStage) {
    // Asserted rather than expected, because the checks below index rows up to 88 and would read
    // past the end of a shorter list.
    ASSERT_EQ(Stage23ObjectList.count, 89u);
    struct Row {
        int index;
        const char* name;
        int work;
        int flags;
        float range;
    };
    // Rows not listed here are not compared. The last column is a squared distance: 640000 stands
    // for 800 units, 9000000 for 3000. Row 85 is the one listed row that has a range without flag
    // 0x1.
    const Row rows[] = {
        {0, "RING", 2, 0x10, 0.0f},         {18, "DYNAMITE", 2, 0, 0.0f},
        {19, "CONTWOOD", 2, 0, 0.0f},       {27, "SOLIDBOX", 2, 0, 0.0f},
        {55, "IRONBALL2", 2, 0, 0.0f},      {56, "E KUMI", 2, 0x4, 0.0f},
        {57, "E UNI", 2, 0x4, 0.0f},        {58, "E SARU", 2, 0x4, 0.0f},
        {59, "E 1000", 2, 0x4, 0.0f},       {60, "E SHOUKO", 2, 0x5, 4000000.0f},
        {61, "E SW SHOUKO", 2, 0, 0.0f},    {62, "LIGHT SW", 2, 0, 0.0f},
        {63, "TSUBO", 2, 0, 0.0f},          {64, "HATA", 2, 1, 640000.0f},
        {65, "HATA2", 2, 1, 640000.0f},     {66, "DAI", 2, 1, 640000.0f},
        {67, "STAFF", 2, 1, 640000.0f},     {68, "PILLAR", 2, 1, 1000000.0f},
        {69, "HASHIRA", 2, 1, 1000000.0f},  {70, "KOTEIDAI", 2, 1, 1000000.0f},
        {71, "UGOKIDAI", 14, 1, 1000000.0f}, {72, "KAITEN", 14, 1, 1000000.0f},
        {73, "WEED", 2, 0, 0.0f},           {74, "WALL", 2, 1, 640000.0f},
        {75, "BLOCK", 2, 1, 640000.0f},     {76, "OIL", 2, 1, 9000000.0f},
        {77, "E KYOKO", 2, 0x4, 0.0f},      {78, "E PATH", 2, 0x5, 1000000.0f},
        {79, "STOPLOCKON", 2, 1, 640000.0f}, {80, "FENCE", 2, 1, 360000.0f},
        {81, "CORNER", 2, 1, 360000.0f},    {82, "E GOLD", 2, 0x4, 0.0f},
        {83, "MAT", 2, 1, 360000.0f},       {84, "G LIGHT SW", 2, 1, 1000000.0f},
        {85, "PLOK THE CAT", 2, 0x4, 1000000.0f}, {86, "CONTWOOD", 2, 0, 0.0f},
        {87, "CONTIRON", 2, 0, 0.0f},       {88, "SOLIDBOX", 2, 0, 0.0f},
    };
    for (const Row& r : rows) {
        const ObjectListEntry& e = Stage23ObjectList.rows[r.index];
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.workFlags, r.work) << r.name;
        EXPECT_EQ(e.level, 2) << r.name;
        EXPECT_EQ(e.flags, r.flags) << r.name;
        EXPECT_EQ(e.rangeSq, r.range) << r.name;
        EXPECT_NE(e.exec, nullptr) << r.name;
    }
    // Rows 86 to 88 place stage 28's containers, not the common ones of the same names.
    for (const auto& [own, common] : {std::pair{86, 19}, std::pair{87, 20}, std::pair{88, 27}})
        EXPECT_NE(Stage23ObjectList.rows[own].exec, Stage23ObjectList.rows[common].exec) << own;
    // Every own row is its own object.
    const int own[] = {63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 80, 81, 83};
    // The a < b condition visits each unordered pair once and skips a row against itself: 17 rows
    // give 136 comparisons. A new own row has to be added to the list by hand to be covered.
    for (const int a : own) {
        for (const int b : own) {
            if (a < b) {
                EXPECT_NE(Stage23ObjectList.rows[a].exec, Stage23ObjectList.rows[b].exec) << a << " " << b;
            }
        }
    }
}

TEST(Stage23ViewBits, EachEdgeFromBothSides) {
    struct Row {
        float x, y, z;
        std::uint32_t bits;
    };
    // Neighbouring rows often straddle an edge by one unit and so fix which side owns the edge
    // value. Below 500, x -3939 gives 0x10 and -3940 gives 0x20, so the edge goes with the lower
    // x. In the band from 850 it goes with the higher x: -3951 gives 0x200 and -3950 already
    // 0x400.
    const Row rows[] = {
        // Below 500: the near courts by x and z, else the x rule.
        {-1049.0f, 0.0f, -2049.0f, 0x2},    {-1049.0f, 0.0f, -2050.0f, 0x4},
        {-1049.0f, 0.0f, -3399.0f, 0x4},    {-1049.0f, 0.0f, -3400.0f, 0x8},
        {-1050.0f, 0.0f, 0.0f, 0x8},        {-1639.0f, 499.0f, 0.0f, 0x8},
        {-1640.0f, 0.0f, 0.0f, 0x10},       {-3939.0f, 0.0f, 0.0f, 0x10},
        {-3940.0f, 0.0f, 0.0f, 0x20},
        // 500 up to 850 by z.
        {0.0f, 500.0f, -3819.0f, 0x40},     {0.0f, 500.0f, -3820.0f, 0x80},
        {0.0f, 849.0f, -4619.0f, 0x80},     {0.0f, 849.0f, -4620.0f, 0x100},
        // 850 up to 1230 by x.
        {-3951.0f, 850.0f, 0.0f, 0x200},    {-3950.0f, 850.0f, 0.0f, 0x400},
        {-3181.0f, 1229.0f, 0.0f, 0x400},   {-3180.0f, 1229.0f, 0.0f, 0x800},
        {0.0f, 1230.0f, 0.0f, 0x1000},
        // The override and its edges.
        {-3500.0f, 600.0f, -4800.0f, 0x2000}, {-3720.0f, 600.0f, -5150.0f, 0x80},
        {-3500.0f, 549.0f, -4800.0f, 0x100},  {-3500.0f, 550.0f, -4800.0f, 0x2000},
        {-3770.0f, 600.0f, -4800.0f, 0x2000}, {-3771.0f, 600.0f, -4800.0f, 0x100},
        {-3181.0f, 600.0f, -4800.0f, 0x2000}, {-3180.0f, 600.0f, -4800.0f, 0x100},
        // The box's cut corner shows the middle court; outside the box the
        // same place by the band rule would be 0x100.
        {-3711.0f, 600.0f, -5121.0f, 0x80},   {-3720.0f, 549.0f, -5150.0f, 0x100},
        {-3500.0f, 600.0f, -5220.0f, 0x2000}, {-3500.0f, 600.0f, -5221.0f, 0x100},
        {-3500.0f, 600.0f, -4451.0f, 0x2000}, {-3500.0f, 600.0f, -4450.0f, 0x80},
        {-3710.0f, 600.0f, -5150.0f, 0x2000}, {-3720.0f, 600.0f, -5120.0f, 0x2000},
        {-3500.0f, 1300.0f, -4800.0f, 0x2000},
    };
    // The override rows outline a box: x from -3770 to below -3180, z from -5220 to below -4450,
    // height 550 or more. It wins over the height bands, as y 1300 still gives 0x2000. The cut
    // corner needs both x below -3710 and z below -5120; with only one of them, as at -3710,
    // -5150, the box's own bit stays.
    for (const Row& r : rows)
        EXPECT_EQ(Stage23ViewBitsAt(r.x, r.y, r.z), r.bits) << r.x << ", " << r.y << ", " << r.z;
}

TEST(Stage23Ambience, HeardInTheUpperWorksOutsideFourCorners) {
    struct Row {
        float x, y, z;
        bool heard;
    };
    // The first three rows fix the limits: height 500 or more and z -3230 or less. The other eight
    // are four pairs one unit apart in x, silent side first. At -3940 the silent side is the lower
    // x, at the other three corners the higher one, so a comparison turned round at one corner
    // fails its pair.
    const Row rows[] = {
        {-3800.0f, 500.0f, -3230.0f, true},  {-3800.0f, 499.0f, -3230.0f, false},
        {-3800.0f, 500.0f, -3229.0f, false}, {-3940.0f, 600.0f, -4600.0f, false},
        {-3939.0f, 600.0f, -4600.0f, true},  {-3770.0f, 600.0f, -5105.0f, false},
        {-3771.0f, 600.0f, -5105.0f, true},  {-3170.0f, 600.0f, -5750.0f, false},
        {-3171.0f, 600.0f, -5750.0f, true},  {-3725.0f, 600.0f, -5195.0f, false},
        {-3726.0f, 600.0f, -5195.0f, true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Stage23AmbienceAt(r.x, r.y, r.z), r.heard) << r.x << ", " << r.y << ", " << r.z;
}

// --- Load and release against recording services ---

std::vector<std::string> g_log;
LandTable g_landData;
qzChunkModel g_debris;
std::uint32_t g_debrisChunk[12];
// A non-null address and nothing more: it points at the land table, so it may be compared and
// passed on but must not be read as a motion.
qzMotion* const g_motion = reinterpret_cast<qzMotion*>(&g_landData);
bool g_withLand;
qzTexList g_staffStub, g_backdropStub, g_debrisStub;
EfCrash3DPart g_crateDebris[7];
const TexlistPair* g_firstTable;
qzTexList* const* const* g_objectModels;
qzTexList* const* const* g_backdropModels;
const SeBankTable* g_soundTable;

void Log(const std::string& line) { g_log.push_back(line); }

// The lambdas capture nothing, so what they record goes to the globals above, and SetUp has to
// reset those before each test.
StageServices Recorder() {
    StageServices s{};
    s.symbol = [](const char* name) -> void* {
        // The land table is given only when a test asks for it through g_withLand. Names that
        // match nothing below give null, which is how the load meets data that is absent.
        if (g_withLand && std::strcmp(name, "objLandTable0023") == 0) return &g_landData;
        if (std::strcmp(name, kStage23DebrisSymbols[2]) == 0) return &g_debris;
        if (std::strcmp(name, "stg23_motion_189") == 0) return g_motion;
        if (std::strcmp(name, "texlist_hb_staff1") == 0) return &g_staffStub;
        if (std::strcmp(name, "stg23_bg_texlist") == 0) return &g_backdropStub;
        if (std::strcmp(name, "hb_dai_break") == 0) return g_crateDebris;
        return nullptr;
    };
    s.texturesLoad = [](const TexlistPair* table, qzTexList* const* const* models) {
        // The first table seen after SetUp is taken as the object table and a later, different one
        // as the backdrop's. If the load swapped its order, the two model pointers would trade
        // places and the binding checks would fail.
        if (!g_firstTable) g_firstTable = table;
        (table == g_firstTable ? g_objectModels : g_backdropModels) = models;
    };
    s.landInstall = [](const void* t) {
        if (!t) return Log("no land");
        Log("land " + std::to_string(static_cast<const LandTable*>(t)->drawDistance));
    };
    s.musicSetStage = [](const char* track) { Log(std::string("music ") + track); };
    s.soundBank = [](const char* name, const SeBankTable* table) {
        Log(std::string("sound ") + name);
        g_soundTable = table;
    };
    s.hookInstall = [](int slot) { Log(std::string("hook ") + kHookSlotNames[slot]); };
    s.hookClear = [](int slot) { Log(std::string("unhook ") + kHookSlotNames[slot]); };
    s.messagesLoad = [](const char* name) { Log(std::string("mh ") + name); };
    s.motionsInstall = [](const StageMotionRow* rows) {
        for (const StageMotionRow* r = rows; r && r->id != -1; ++r) Log("lend " + std::to_string(r->id));
    };
    s.motionsRemove = [](const StageMotionRow* rows) {
        Log("players stand");
        for (const StageMotionRow* r = rows; r && r->id != -1; ++r) Log("take " + std::to_string(r->id));
    };
    return s;
}

// The whole line has to match, so "hook flash" is not found inside "unhook flash".
bool Has(const std::string& line) {
    for (const std::string& l : g_log)
        if (l == line) return true;
    return false;
}

class Stage23Module : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        services_ = Recorder();
        StageServicesCurrent = &services_;
        g_log.clear();
        g_withLand = false;
        g_soundTable = nullptr;
        g_firstTable = nullptr;
        g_objectModels = g_backdropModels = nullptr;
        for (EfCrash3DPart& part : g_crateDebris) part = {};
        // Only piece 3 carries a texture list and the others are blank, so a load that looked at
        // the first piece alone would miss this stub.
        g_crateDebris[3].texList = &g_debrisStub;
        g_landData = {};
        g_landData.drawDistance = 1234.0f;
        // Two position-and-colour vertices, then the end.
        const std::uint32_t chunk[] = {35u | 9u << 16, 2u << 16, 0, 0, 0, 0xFFFFFFFFu, 0, 0, 0, 0x80A0C0E0u, 0xFFu};
        // The head word announces 9 more words: one for the count and 2 vertices of 4 words each.
        // That puts the colours at words 5 and 9 and the end marker at word 10. Copying anew also
        // undoes the tint an earlier test left in this static array.
        std::memcpy(g_debrisChunk, chunk, sizeof chunk);
        g_debris = {};
        g_debris.vlist = g_debrisChunk;
        // The words have just been overwritten at the same address, so a tint remembered from an
        // earlier test would make the load take the fresh colours for tinted ones.
        ChunkModelTintForget();
        savedMap_ = LandMapLoaded;
    }
    void TearDown() override {
        // The release runs while the recorder is still current, because it calls the services.
        // Tests that have already released go through it a second time here.
        Stage23Free();
        ChunkModelTintForget();
        LandMapLoaded = savedMap_;
        StageServicesCurrent = &StageServicesDefault;
        TaskTest::TearDown();
    }
    StageServices services_{};
    int savedMap_ = 0;
};

TEST_F(Stage23Module, MissingLandTableLoadsWithoutLand) {
    Stage23Load();
    EXPECT_TRUE(Has("no land"));
    EXPECT_EQ(Stage23LandInstalled, nullptr);
}

TEST_F(Stage23Module, LandIsTheStageCopyWithItsDrawDistance) {
    g_withLand = true;
    Stage23Load();
    EXPECT_TRUE(Has("land 5000.000000"));
    ASSERT_NE(Stage23LandInstalled, nullptr);
    EXPECT_NE(Stage23LandInstalled, &g_landData);
    EXPECT_EQ(g_landData.drawDistance, 1234.0f);
}

TEST_F(Stage23Module, LoadStepsOfTheStage) {
    LandMapLoaded = 0;
    Stage23Load();
    EXPECT_TRUE(Has("music h_base.adx"));
    EXPECT_TRUE(Has("mh mh0023"));
    EXPECT_TRUE(Has("sound se_ac_hb.mlt"));
    // The bank comes with the stage's own table, which reaches every stage
    // sound its objects play (up to the ambience, 0x0008).
    ASSERT_EQ(g_soundTable, &Stage23SoundTable);
    EXPECT_GT(g_soundTable->count, kStage23Ambience);
    // No map picture: lookups give the caller's value, not all bits.
    EXPECT_EQ(LandMapLoaded, 1);
    EXPECT_EQ(LandMapLookup(0x40u, 0.0f, 0.0f), 0x40u);
}

// The group ends at a null entry, and a null group counts as empty.
bool InGroup(qzTexList* const* group, const qzTexList* list) {
    for (; group && *group; ++group)
        if (*group == list) return true;
    return false;
}

TEST_F(Stage23Module, TablesBindTheStagesOwnStubsAndTheBackdrops) {
    Stage23Load();
    // The object table: the stage's own stubs (an object's list and a debris
    // piece's), then the common objects'.
    ASSERT_NE(g_objectModels, nullptr);
    EXPECT_TRUE(InGroup(g_objectModels[0], &g_staffStub));
    EXPECT_TRUE(InGroup(g_objectModels[0], &g_debrisStub));
    EXPECT_FALSE(InGroup(g_objectModels[0], &g_backdropStub));
    EXPECT_EQ(g_objectModels[1], EffCommonTexLists);
    EXPECT_EQ(g_objectModels[2], nullptr);
    // The background table: the backdrop's stub alone.
    ASSERT_NE(g_backdropModels, nullptr);
    EXPECT_EQ(g_backdropModels[0][0], &g_backdropStub);
    EXPECT_EQ(g_backdropModels[0][1], nullptr);
    EXPECT_EQ(g_backdropModels[1], nullptr);
}

TEST_F(Stage23Module, HooksAreTheRingScatterTheItemPanelAndTheGlowDrawOnly) {
    Stage23Load();
    for (const char* hook : {"hook ring-loss", "hook item panel", "hook glow draw"}) EXPECT_TRUE(Has(hook)) << hook;
    EXPECT_FALSE(Has("hook flash"));
    g_log.clear();
    Stage23Free();
    for (const char* hook : {"unhook ring-loss", "unhook item panel", "unhook glow draw"}) EXPECT_TRUE(Has(hook)) << hook;
    EXPECT_FALSE(Has("unhook flash"));
}

TEST_F(Stage23Module, OnlyTheMotionsTheDataHasAreLentAndTakenBackAfterThePlayersStand) {
    Stage23Load();
    // The recorder answers stg23_motion_189 and no other motion name, so 189 is a row with data
    // and 86 is one without.
    EXPECT_TRUE(Has("lend 189"));
    EXPECT_FALSE(Has("lend 86"));
    g_log.clear();
    Stage23Free();
    // The release logs its hooks too, so those lines are dropped first. What remains must be
    // exactly two lines, so another logged step in the release breaks the size check.
    std::erase_if(g_log, [](const std::string& l) { return l.rfind("unhook ", 0) == 0; });
    ASSERT_EQ(g_log.size(), 2u);
    EXPECT_EQ(g_log[0], "players stand");
    EXPECT_EQ(g_log[1], "take 189");
    // A second release takes nothing back.
    g_log.clear();
    ReleaseDiredoVezaShared();
    EXPECT_FALSE(Has("take 189"));
}

TEST_F(Stage23Module, DebrisIsTintedFromItsOwnColoursAtEveryLoad) {
    const std::uint32_t white = ColorModulate(kStage23DebrisTint, 0xFFFFFFFFu);
    const std::uint32_t other = ColorModulate(kStage23DebrisTint, 0x80A0C0E0u);
    // Pins the tint by number. The other checks compute their expected colours from the same
    // constant, so a changed tint would pass them unnoticed.
    EXPECT_EQ(white, 0xFF802838u);
    // The chunk is not rebuilt between rounds, so a tint laid over the previous one would show
    // from load 1 on.
    for (int load = 0; load < 3; ++load) {
        Stage23Load();
        EXPECT_EQ(g_debrisChunk[5], white) << "load " << load;
        EXPECT_EQ(g_debrisChunk[9], other) << "load " << load;
        Stage23Free();
    }
    // The versus stages tint the same models between two loads of this one.
    TintDiredoVezaModels();
    // Called again with no release in between: the second call must leave the colours as the first
    // made them.
    TintDiredoVezaModels();
    EXPECT_EQ(g_debrisChunk[5], white);
    // The positions and the end marker are untouched.
    EXPECT_EQ(g_debrisChunk[2], 0u);
    EXPECT_EQ(g_debrisChunk[10], 0xFFu);
    // The stages tint through the common service, so another user of it
    // finds the debris tinted already and does not darken it twice.
    EXPECT_EQ(ChunkModelTintVertices(&g_debris), 0);
    EXPECT_EQ(g_debrisChunk[5], white);
    EXPECT_EQ(g_debrisChunk[9], other);
}

// Chunk models point at their words through 32-bit fields: the words are
// kept in static storage.
std::uint32_t g_otherWords[6];
std::uint32_t g_shortWords[7];

TEST(Stage23Tint, ModelsWithoutAColourChunkAreLeftAlone) {
    // The size 4 is one count word and one vertex of three words, with no colour. Word 5, where
    // the debris chunk has its first colour, is the end marker here, so tinting by position alone
    // would damage it.
    const std::uint32_t other[] = {34u | 4u << 16, 1u << 16, 0, 0, 0, 0xFFu};
    std::memcpy(g_otherWords, other, sizeof other);
    std::uint32_t* words = g_otherWords;
    qzChunkModel model{};
    model.vlist = words;
    EXPECT_EQ(ChunkModelTintVertices(&model), 0);
    EXPECT_EQ(words[5], 0xFFu);
    EXPECT_EQ(ChunkModelTintVertices(nullptr), 0);
    qzChunkModel empty{};
    EXPECT_EQ(ChunkModelTintVertices(&empty), 0);
    // A vertex count beyond the chunk's size: not a single chunk that its
    // records fill, so it is left as it is.
    const std::uint32_t shortChunk[] = {35u | 5u << 16, 7u << 16, 0, 0, 0, 0xFFFFFFFFu, 0xFFu};
    // A size of 5 holds the count word and one vertex of 4 words, while the count claims 7
    // vertices, which would need 1 + 7 * 4 = 29. Trusting the count would run far past the 7-word
    // array.
    std::memcpy(g_shortWords, shortChunk, sizeof shortChunk);
    std::uint32_t* short_ = g_shortWords;
    model.vlist = short_;
    EXPECT_EQ(ChunkModelTintVertices(&model), 0);
    EXPECT_EQ(short_[5], 0xFFFFFFFFu);
    EXPECT_EQ(short_[6], 0xFFu);
    // Drops whatever the tint service remembers about these static words before other tests run.
    ChunkModelTintForget();
}

} // namespace stg23_module_test
