// Stage 10's module pieces: its object list, the reading of its data-library
// motion rows, the sea's ripples and surface, the background's sky switch,
// the cloud layer and the lamps' blinking.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/core/camera_view.h"
#include "src/core/player_slots.h"
#include "src/player/pl_archive.h"
#include "src/stage_kit/harbour/o_mh_shuttle.h"
#include "src/stage_kit/harbour/stg10_cloud.h"
#include "src/stage_kit/harbour/stg10_lamps.h"
#include "src/stage_kit/harbour/stg10_list.h"
#include "src/stage_kit/harbour/stg10_motion_rows.h"
#include "src/stage_kit/harbour/stg10_sea.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stg10_steelharbor/stg10_bg.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg10_module_test {

// --- The object list ---

TEST(Stage10ObjectList, RowsAreThoseOfTheStage) {
    // The count is asserted first because the checks below index the rows directly and would read
    // past the end of a shorter list.
    ASSERT_EQ(Stage10ObjectList.count, 93u);
    struct Row {
        int index;
        const char* name;
        int work;
        int flags;
        float range;
    };
    // The range is stored squared, so 1000000 stands for 1000 units and 2250000 for 1500. Among
    // these rows a non-zero range goes with flag bit 0x1, except in row 89, which has a range but
    // only bit 0x4.
    const Row rows[] = {
        {0, "RING", 2, 0x10, 0.0f},
        {2, "RING_CIRCLE", 2, 0x20, 0.0f},
        {6, "BIGJUMP", 6, 0, 0.0f},
        {8, "SAVEPOINT", 14, 0, 0.0f},
        {12, "ITEMBOXBALLOON", 2, 0x30, 0.0f},
        {15, "EMERALD", 2, 0x4, 0.0f},
        {22, "ROCKETMISSSILE", 6, 0, 0.0f},
        {25, "MSGER", 3, 0, 0.0f},
        {26, "SSS", 3, 0, 0.0f},
        {31, "PSKULL", 3, 0, 0.0f},
        {37, "GWKDAI", 6, 0x1, 1000000.0f},
        {39, "KDWARPHOLE", 2, 0x4, 0.0f},
        {41, "KDITEMBOX", 2, 0x30, 0.0f},
        {43, "KDDRNGC", 2, 0x20, 0.0f},
        {53, "EFLENSF0", 2, 0x2, 0.0f},
        {54, "BUNCHIN", 6, 0, 0.0f},
        {55, "IRONBALL2", 2, 0, 0.0f},
        {56, "E KUMI", 2, 0x4, 0.0f},
        {57, "E GOLD", 2, 0x4, 0.0f},
        {58, "E PATH", 2, 0x5, 1000000.0f},
        {59, "E KYOKO", 2, 0x4, 0.0f},
        {60, "E SHOUKO", 2, 0x5, 4000000.0f},
        {61, "E SW SHOUKO", 2, 0x0, 0.0f},
        {62, "MHMISSILE", 2, 0x1, 2250000.0f},
        {63, "MHCONT", 6, 0, 0.0f},
        {64, "MHCONTB", 6, 0, 0.0f},
        {65, "LIGHT SW", 2, 0, 0.0f},
        {66, "MSBRILONG", 6, 0x1, 4000000.0f},
        {67, "MSBRISHORT", 6, 0x1, 4000000.0f},
        {68, "MSBRIMINI", 6, 0x1, 3240000.0f},
        {69, "MSBRISLOPE", 6, 0x1, 3240000.0f},
        {70, "MHSLIDER", 6, 0, 0.0f},
        {71, "COVER", 6, 0x1, 2250000.0f},
        {72, "RADER", 2, 0x1, 4000000.0f},
        {73, "SIGNAL", 2, 0, 0.0f},
        {74, "CBRI", 2, 0x1, 2250000.0f},
        {75, "DAMMY", 2, 0x1, 6250000.0f},
        {76, "BCOL", 2, 0, 0.0f},
        {77, "MHCONT0", 6, 0, 0.0f},
        {78, "BOAB", 2, 0x1, 2250000.0f},
        {79, "STOPPER", 2, 0x1, 1000000.0f},
        {80, "PIC", 3, 0, 0.0f},
        {81, "TRUCK", 6, 0, 0.0f},
        {82, "NET", 2, 0, 0.0f},
        {83, "KAMOME", 2, 0x1, 2250000.0f},
        {84, "MHCONT_F", 6, 0x1, 1000000.0f},
        {85, "SIGNAL_F", 2, 0x1, 1000000.0f},
        {86, "MHCONT0_F", 6, 0x1, 1000000.0f},
        {87, "ISLAND", 2, 0x1, 9000000.0f},
        {88, "TANK", 6, 0x1, 4000000.0f},
        {89, "PLOK THE CAT", 2, 0x4, 4000000.0f},
        {90, "LINKLINK", 2, 0, 0.0f},
        {91, "BOARD", 3, 0x1, 640000.0f},
        {92, "G LIGHT SW", 2, 0x1, 1000000.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ObjectListEntry& e = Stage10ObjectList.rows[r.index];
        EXPECT_STREQ(e.name, r.name);
        EXPECT_EQ(e.workFlags, r.work);
        EXPECT_EQ(e.level, 2);
        EXPECT_EQ(e.flags, r.flags);
        EXPECT_FLOAT_EQ(e.rangeSq, r.range);
        EXPECT_NE(e.exec, nullptr);
    }
    // Every row is named, at level 2, and the twins share their plain row's entry.
    for (std::uint32_t i = 0; i < Stage10ObjectList.count; ++i) {
        ASSERT_NE(Stage10ObjectList.rows[i].name, nullptr) << i;
        EXPECT_EQ(Stage10ObjectList.rows[i].level, 2) << i;
    }
    // The twins differ from their plain rows in flags and range: row 63 has neither, while row 84
    // has flag 0x1 and a range of 1000 units. A change to one of these entry functions therefore
    // reaches both rows.
    EXPECT_EQ(Stage10ObjectList.rows[84].exec, Stage10ObjectList.rows[63].exec);
    EXPECT_EQ(Stage10ObjectList.rows[85].exec, Stage10ObjectList.rows[73].exec);
    EXPECT_EQ(Stage10ObjectList.rows[86].exec, Stage10ObjectList.rows[77].exec);
}

// --- The data library's motion rows ---

class Stage10MotionRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int id : {5, 7, 9}) saved_[id] = PlayerMotionTable[id];
        // Installing leaves an occupied slot alone, so slots 5 and 7 must be empty before the test
        // starts.
        PlayerArchiveTablesClear();
    }
    // Slot 9 still holds the occupant's address after the test has freed that block, so the tables
    // are cleared again here.
    void TearDown() override { PlayerArchiveTablesClear(); }
    PlayerMotionSlot saved_[10]{};
};

TEST_F(Stage10MotionRowsTest, RowsAreConvertedFromTheirThirtyTwoBitLayout) {
    // The motions themselves live in the low arena, as the data library's do.
    auto* motions = static_cast<qzMotion*>(MemCallocTagged(3, 16, "stg10_module_test", __LINE__));
    ASSERT_NE(motions, nullptr);
    auto* raw = static_cast<StageMotionRow32*>(MemCallocTagged(6, sizeof(StageMotionRow32), "stg10_module_test", __LINE__));
    ASSERT_NE(raw, nullptr);
    // Cutting a pointer to 32 bits loses nothing only while the block lies below 4 GB. The
    // comparisons of rows[].motion with a and b would fail for a block placed higher.
    const auto address = [](const void* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); };
    qzMotion* a = motions;
    // The step goes through char* so that it is 16 bytes whatever the size of qzMotion. The three
    // addresses only need to differ, as the test compares them and does not read the motions.
    qzMotion* b = reinterpret_cast<qzMotion*>(reinterpret_cast<char*>(motions) + 16);
    qzMotion* occupant = reinterpret_cast<qzMotion*>(reinterpret_cast<char*>(motions) + 32);
    raw[0] = {5, 62, address(a)};
    raw[1] = {300, 62, address(a)};
    // Only -1 ends the list. An id of -2 is an ordinary row to the reader, which is why five rows
    // are counted below, and it is dropped later, at installation.
    raw[2] = {-2, 62, address(a)};
    raw[3] = {7, 33, address(b)};
    raw[4] = {9, 33, address(b)};
    raw[5] = {-1, 0, 0};

    StageMotionRow rows[8];
    // The capacity leaves out the end row, so the array needs one place more than the number
    // passed. The returned count leaves it out too: five rows are counted, and the -1 stands at
    // rows[5].
    ASSERT_EQ(Stage10MotionRowsRead(raw, rows, 7), 5);
    EXPECT_EQ(rows[0].id, 5);
    EXPECT_EQ(rows[0].nodes, 62);
    EXPECT_EQ(rows[0].motion, a);
    EXPECT_EQ(rows[3].id, 7);
    EXPECT_EQ(rows[3].nodes, 33);
    EXPECT_EQ(rows[3].motion, b);
    EXPECT_EQ(rows[5].id, -1);
    // A short capacity ends the rows early, still with the end row.
    ASSERT_EQ(Stage10MotionRowsRead(raw, rows, 1), 1);
    EXPECT_EQ(rows[1].id, -1);
    // No data: no rows.
    EXPECT_EQ(Stage10MotionRowsRead(nullptr, rows, 7), 0);
    // Even with no data the reader writes the end row, so a caller can walk the array without
    // looking at the count.
    EXPECT_EQ(rows[0].id, -1);
    // The lending function differs from the reader here: without data it gives a null pointer, not
    // an empty list.
    EXPECT_EQ(Stage10MotionRows(nullptr), nullptr);

    // Installed: ids 300 and -2 are skipped, an occupied slot keeps its motion.
    PlayerMotionTable[9].motion = occupant;
    PlayerMotionTable[9].nodes = 11;
    const StageMotionRow* lent = Stage10MotionRows(raw);
    ASSERT_NE(lent, nullptr);
    StageMotionsInstall(lent);
    EXPECT_EQ(PlayerMotionTable[5].motion, a);
    EXPECT_EQ(PlayerMotionTable[5].nodes, 62);
    EXPECT_EQ(PlayerMotionTable[7].motion, b);
    EXPECT_EQ(PlayerMotionTable[9].motion, occupant);
    EXPECT_EQ(PlayerMotionTable[9].nodes, 11);
    // Removal has to compare the motion as well as the id. Row 9 is in the list, but its slot
    // holds another motion, so clearing by id alone would throw out the occupant.
    StageMotionsRemove(lent);
    EXPECT_EQ(PlayerMotionTable[5].motion, nullptr);
    EXPECT_EQ(PlayerMotionTable[7].motion, nullptr);
    EXPECT_EQ(PlayerMotionTable[9].motion, occupant);
    MemFreeTagged(raw, "stg10_module_test", __LINE__);
    MemFreeTagged(motions, "stg10_module_test", __LINE__);
}

// The frame lends the data library's rows only through the stage's reading.
const void* g_frameData;
// The callbacks below capture nothing, so they report what they were given through these globals.
const StageMotionRow* g_frameInstalled;
const StageMotionRow* g_frameRemoved;
int g_frameCalls;

TEST_F(Stage10MotionRowsTest, TheFrameLendsTheLibraryRowsOnlyAsTheStageReadsThem) {
    auto* raw = static_cast<StageMotionRow32*>(MemCallocTagged(2, sizeof(StageMotionRow32), "stg10_module_test", __LINE__));
    ASSERT_NE(raw, nullptr);
    raw[0] = {12, 62, 0};
    raw[1] = {-1, 0, 0};
    g_frameData = raw;
    StageServices services{};
    // Only the name header_stg10 finds data, so the test also pins the symbol name that the frame
    // builds for stage 10.
    services.symbol = [](const char* name) -> void* {
        return std::string(name) == "header_stg10" ? const_cast<void*>(g_frameData) : nullptr;
    };
    services.motionsInstall = [](const StageMotionRow* rows) {
        g_frameInstalled = rows;
        // Both callbacks raise the same counter, so a total of 2 together with the recorded
        // pointers means one installation and one removal.
        ++g_frameCalls;
    };
    services.motionsRemove = [](const StageMotionRow* rows) {
        g_frameRemoved = rows;
        ++g_frameCalls;
    };
    const StageServices* saved = StageServicesCurrent;
    StageServicesCurrent = &services;
    StageModuleSlots slots{};
    for (const bool reads : {true, false}) {
        SCOPED_TRACE(reads);
        StageModule stage{};
        stage.stage = 10;
        stage.slots = &slots;
        // Without a reader the library does have data, yet both services must receive null:
        // handing over the raw block would have 32-bit rows read as native ones.
        if (reads) stage.motionRows = Stage10MotionRows;
        g_frameInstalled = g_frameRemoved = nullptr;
        g_frameCalls = 0;
        StageLoadStep(stage, kLoadMotions, 0);
        StageReleaseStep(stage, kFreeMotions, 0);
        EXPECT_EQ(g_frameCalls, 2);
        if (reads) {
            ASSERT_NE(g_frameInstalled, nullptr);
            EXPECT_NE(static_cast<const void*>(g_frameInstalled), g_frameData);
            EXPECT_EQ(g_frameInstalled[0].id, 12);
            EXPECT_EQ(g_frameInstalled[0].nodes, 62);
            EXPECT_EQ(g_frameInstalled[1].id, -1);
            // Removal must be given the very rows that were installed.
            EXPECT_EQ(g_frameRemoved, g_frameInstalled);
        } else {
            EXPECT_EQ(g_frameInstalled, nullptr);
            EXPECT_EQ(g_frameRemoved, nullptr);
        }
    }
    StageServicesCurrent = saved;
    MemFreeTagged(raw, "stg10_module_test", __LINE__);
}

// --- Ripples and the sea surface ---

class Stage10SeaTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // The ripple count and the wave cap are globals, so they are reset both before and after
        // each test.
        SeaRippleCount = 0;
        SeaWaveCap = 0.0f;
    }
    void TearDown() override {
        SeaSurfaceFree();
        if (model_) {
            MemFreeTagged(model_->vlist.get(), "stg10_module_test", __LINE__);
            MemFreeTagged(model_->plist.get(), "stg10_module_test", __LINE__);
            MemFreeTagged(model_, "stg10_module_test", __LINE__);
        }
        SeaRippleCount = 0;
        SeaWaveCap = 0.0f;
        ObjectTest::TearDown();
    }
    // A 3 x 3 sea 100 units apart about the origin, each vertex at height
    // 7 + index, colour 0xFF000000 + index; a polygon list with one texture
    // chunk (top bits set) and its end.
    void MakeSea() {
        // Two head words, nine vertices of four words each and the end mark make 39 words, the
        // size of vertices_.
        const int words = 2 + 9 * 4 + 1;
        auto* v = static_cast<std::uint32_t*>(MemCallocTagged(words, 4, "stg10_module_test", __LINE__));
        // The upper half of the head word holds the chunk's size in words after the head: the
        // count word and 36 vertex words, 37 in all. The next word has the vertex count in its
        // upper half.
        v[0] = kQzVertexPosColour | (static_cast<std::uint32_t>(1 + 9 * 4) << 16);
        v[1] = 9u << 16;
        for (int i = 0; i < 9; ++i) {
            // Vertex 5, for example, gets x = (2 - 1) x 100 = 100, y = 12 and z = (1 - 1) x 100 =
            // 0, and vertex 4 is the centre.
            const float x = static_cast<float>(i % 3 - 1) * 100.0f, y = 7.0f + i, z = static_cast<float>(i / 3 - 1) * 100.0f;
            std::memcpy(&v[2 + 4 * i], &x, 4);
            std::memcpy(&v[3 + 4 * i], &y, 4);
            std::memcpy(&v[4 + 4 * i], &z, 4);
            v[5 + 4 * i] = 0xFF000000u + static_cast<std::uint32_t>(i);
        }
        v[words - 1] = kQzVertexChunkEnd;
        auto* p = static_cast<std::uint16_t*>(MemCallocTagged(3, 2, "stg10_module_test", __LINE__));
        p[0] = 8;
        p[1] = 0xC005;
        p[2] = kQzPolyChunkEnd;
        model_ = static_cast<qzChunkModel*>(MemCallocTagged(1, sizeof(qzChunkModel), "stg10_module_test", __LINE__));
        model_->vlist = v;
        model_->plist = p;
        // These copies are compared with the model after a build to show that the source was left
        // as it was.
        std::memcpy(vertices_, v, sizeof vertices_);
        std::memcpy(polygons_, p, sizeof polygons_);
    }
    static float Height(const qzChunkModel* m, int i) {
        float y;
        // The height is the second word of a vertex, after the two head words; memcpy reads the
        // float bits without breaking the aliasing rules.
        std::memcpy(&y, &m->vlist.get()[3 + 4 * i], 4);
        return y;
    }
    qzChunkModel* model_ = nullptr;
    std::uint32_t vertices_[39]{};
    std::uint16_t polygons_[3]{};
};

TEST_F(Stage10SeaTest, FiveRipplesAtMostAndEachGoesWhenItsFadeIsOver) {
    for (int i = 0; i < kSeaRippleMax; ++i) {
        SeaRipple* r = RippleAdd();
        ASSERT_NE(r, nullptr) << i;
        r->life = 10 * (i + 1);
        r->x = static_cast<float>(i);
    }
    EXPECT_EQ(RippleAdd(), nullptr);
    EXPECT_EQ(SeaRippleCount, kSeaRippleMax);
    // The first (life 10) goes on the frame its age first passes 10 + 455.
    for (int frame = 1; frame <= 465; ++frame) RippleUpdate(0.0f, 0.0f);
    // After 465 updates the age equals 10 + 455, and the limit has to be passed, not met, so the
    // ripple is still there. The next update removes it.
    EXPECT_EQ(SeaRippleCount, 5);
    RippleUpdate(1.5f, -2.0f);
    ASSERT_EQ(SeaRippleCount, 4);
    // The rest moved down one place, aged and moved by the step.
    EXPECT_EQ(SeaRipples[0].life, 20);
    EXPECT_EQ(SeaRipples[0].age, 466);
    // The ripple now in place 0 was made with x = 1. Only the last update had a step other than
    // zero, so it stands at 1 + 1.5 = 2.5.
    EXPECT_FLOAT_EQ(SeaRipples[0].x, 2.5f);
    EXPECT_FLOAT_EQ(SeaRipples[0].z, -2.0f);
    EXPECT_NE(RippleAdd(), nullptr);
}

TEST_F(Stage10SeaTest, WithoutRipplesTheHeightsStayAndTheLibraryModelIsNeverWritten) {
    MakeSea();
    // These frames give texture numbers 0, 1 and 18: 77 / 2 is 38, and 38 % 20 is 18. Each number
    // changes after two frames, and the series repeats after 40.
    for (std::uint32_t frame : {0u, 3u, 77u}) {
        SCOPED_TRACE(frame);
        const qzChunkModel* sea = SeaSurfaceBuild(model_, frame);
        ASSERT_NE(sea, nullptr);
        EXPECT_NE(sea, model_);
        for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(Height(sea, i), 7.0f + i) << i;
        // The texture of the frame, the top bits kept.
        EXPECT_EQ(sea->plist.get()[1], 0xC000 | (frame / 2) % 20);
        EXPECT_EQ(std::memcmp(model_->vlist.get(), vertices_, sizeof vertices_), 0);
        EXPECT_EQ(std::memcmp(model_->plist.get(), polygons_, sizeof polygons_), 0);
    }
}

TEST_F(Stage10SeaTest, ARippleRaisesTheVerticesItReachesUpToTheWaveCap) {
    MakeSea();
    SeaRipple* r = RippleAdd();
    ASSERT_NE(r, nullptr);
    *r = {0.0f, 0.0f, 800.0f, 0x1000, 4, 100};
    // The cap is below the centre's resting height of 11, so the 10 expected below shows that a
    // wave replaces the height of a vertex it reaches and is not added to it.
    SeaWaveCap = 10.0f;
    const qzChunkModel* sea = SeaSurfaceBuild(model_, 0);
    ASSERT_NE(sea, nullptr);
    // The centre (d 0, t 4): sin(0x4000) x (1 - 4/100) x 800, capped at 10.
    EXPECT_FLOAT_EQ(Height(sea, 4), 10.0f);
    // A corner 141 units out: ring 9, so t < 0 and it keeps its height.
    EXPECT_FLOAT_EQ(Height(sea, 0), 7.0f);
    // An edge 100 units out: ring 7, t < 0 as well.
    EXPECT_FLOAT_EQ(Height(sea, 1), 8.0f);
    // With the cap out of the way the full wave shows: 0x1000 x 4 is a quarter turn, its sine is
    // 1, and 0.96 x 800 = 768.
    SeaWaveCap = 2000.0f;
    sea = SeaSurfaceBuild(model_, 0);
    EXPECT_NEAR(Height(sea, 4), 0.96f * 800.0f, 0.01f);
    EXPECT_EQ(std::memcmp(model_->vlist.get(), vertices_, sizeof vertices_), 0);
}

TEST_F(Stage10SeaTest, AModelWithoutAUsableVertexChunkIsNotDrawn) {
    MakeSea();
    // A count the chunk's size cannot hold.
    model_->vlist.get()[1] = 200u << 16;
    // 200 vertices of four words would need 800 words, while the head allows 37, so the build must
    // refuse before it reads beyond the chunk.
    EXPECT_EQ(SeaSurfaceBuild(model_, 0), nullptr);
    // The count is repaired first so that the chunk type is the only thing wrong in the next
    // check.
    model_->vlist.get()[1] = 9u << 16;
    model_->vlist.get()[0] = kQzVertexPosNormal | (37u << 16);
    EXPECT_EQ(SeaSurfaceBuild(model_, 0), nullptr);
    EXPECT_EQ(SeaSurfaceBuild(nullptr, 0), nullptr);
}

TEST_F(Stage10SeaTest, TheSkyIsLeftOutFromHeight1300AndInFarMode) {
    Task* bg = Stage10BgStart();
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(Stage10SkyDrawn(bg, 1299.9f));
    EXPECT_FALSE(Stage10SkyDrawn(bg, 1300.0f));
    // The background keeps the sea's mode in its entity's command field, and far mode hides the
    // sky even at height 0.
    bg->entity->command = kSeaFarMode;
    EXPECT_FALSE(Stage10SkyDrawn(bg, 0.0f));
    TaskDelete(bg);
}

TEST_F(Stage10SeaTest, TheBackgroundFreezesTheSeaForAMissileAndGoesFarAfterItsClimb) {
    Task* bg = Stage10BgStart();
    ASSERT_NE(bg, nullptr);
    Task* missile = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "m");
    struct Row {
        bool present;
        int state;
        int counter;
        std::uint8_t before;
        std::uint8_t after;
        float cap;
    };
    // Without a missile, or in state 0, mode and cap both go back to zero. State 1 asks for the
    // freeze. Far mode needs a counter above 240 in state 3 or 5, so 240 is one short, and state 4
    // stays frozen even at 241.
    const Row rows[] = {
        {false, 0, 0, kSeaFrozen, 0, 0.0f},
        {true, 0, 0, kSeaFrozen, 0, 0.0f},
        {true, 1, 0, 0, kSeaFreezeRequest, 800.0f},
        {true, 2, 0, kSeaFrozen, kSeaFrozen, 800.0f},
        {true, 3, 240, kSeaFrozen, kSeaFrozen, 800.0f},
        {true, 3, 241, kSeaFrozen, kSeaFarMode, 2000.0f},
        {true, 5, 241, kSeaFreezeRequest, kSeaFarMode, 2000.0f},
        {true, 4, 241, kSeaFrozen, kSeaFrozen, 800.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "state " << r.state << " counter " << r.counter);
        Stage10MissileSlot = r.present ? missile : nullptr;
        missile->entity->action = static_cast<std::uint8_t>(r.state);
        missile->entity->counter = static_cast<std::uint16_t>(r.counter);
        bg->entity->command = r.before;
        Stage10BgExec(bg);
        EXPECT_EQ(bg->entity->command, r.after);
        EXPECT_FLOAT_EQ(SeaWaveCap, r.cap);
    }
    // The global slot is emptied before the missile is deleted, so it does not keep a dead task.
    Stage10MissileSlot = nullptr;
    TaskDelete(missile);
    TaskDelete(bg);
}

// --- The cloud layer ---

class Stage10CloudTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // The camera starts below 2180, so the layer begins at its lowest height in these tests.
        camera_.position = {0.0f, 1000.0f, 0.0f};
        saved_ = CameraViews[0];
        CameraViews[0] = &camera_;
    }
    void TearDown() override {
        CameraViews[0] = saved_;
        ObjectTest::TearDown();
    }
    CameraView camera_{};
    CameraView* saved_ = nullptr;
};

TEST_F(Stage10CloudTest, WithoutPlayerOneNothingIsMade) {
    // The marker is just a recognisable address that is not null. It is never used as a task;
    // finding it unchanged shows that a failed start does not write to the slot.
    Task* marker = reinterpret_cast<Task*>(&camera_);
    Task* slot = marker;
    const qzVector at = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(CloudStart(&at, &slot), nullptr);
    EXPECT_EQ(slot, marker);
}

TEST_F(Stage10CloudTest, TheLayerFollowsTheCameraAbove2180AndFadesInOver85Frames) {
    struct Row {
        float camera, layer;
    };
    for (const Row& r : {Row{1000.0f, 2180.0f}, Row{2179.0f, 2180.0f}, Row{2180.0f, 2180.0f}, Row{2181.0f, 2181.0f},
                         Row{3000.0f, 3000.0f}})
        EXPECT_FLOAT_EQ(CloudLayerHeight(r.camera), r.layer) << r.camera;

    ASSERT_NE(AddPlayer(0, 0, {0.0f, 0.0f, 0.0f}), nullptr);
    Task* slot = nullptr;
    const qzVector at = {5.0f, 0.0f, -7.0f};
    Task* cloud = CloudStart(&at, &slot);
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(slot, cloud);
    EXPECT_FLOAT_EQ(cloud->entity->pos.x, 5.0f);
    // The given point supplies only x and z; its y of 0 gives way to the layer height.
    EXPECT_FLOAT_EQ(cloud->entity->pos.y, 2180.0f);
    EXPECT_FLOAT_EQ(cloud->entity->pos.z, -7.0f);
    for (int i = 0; i < 84; ++i) CloudExec(cloud);
    // The fade grows by 3 a frame: 84 x 3 = 252, the 85th frame reaches 255 and the next one must
    // not go past it, since 255 is the largest alpha.
    EXPECT_EQ(cloud->entity->counter, 252);
    CloudExec(cloud);
    EXPECT_EQ(cloud->entity->counter, 255);
    CloudExec(cloud);
    EXPECT_EQ(cloud->entity->counter, 255);
    camera_.position.y = 3000.0f;
    // The height is worked out anew in each exec, not just at the start.
    CloudExec(cloud);
    EXPECT_FLOAT_EQ(cloud->entity->pos.y, 3000.0f);
    // Its slot is cleared when it goes.
    TaskDelete(cloud);
    EXPECT_EQ(slot, nullptr);
}

TEST_F(Stage10CloudTest, SheetsWrapAtTheColumnEndsAndNeverPassAlpha64) {
    ASSERT_NE(AddPlayer(0, 0, {0.0f, 0.0f, 0.0f}), nullptr);
    const qzVector at = {0.0f, 0.0f, 0.0f};
    Task* cloud = CloudStart(&at, nullptr);
    ASSERT_NE(cloud, nullptr);
    auto* w = static_cast<CloudWork*>(cloud->work2);
    ASSERT_EQ(w->sheetCount, kCloudSheets);
    ASSERT_EQ(w->puffCount, kCloudPuffs);
    // The sheets start evenly spaced, 5000 / 17 = 294.11765 apart, with a gap left at both ends of
    // the column from -2500 to 2500.
    EXPECT_NEAR(w->sheets[0].y, 294.11765f - 2500.0f, 0.001f);
    EXPECT_NEAR(w->sheets[15].y, 16 * 294.11765f - 2500.0f, 0.01f);
    CloudSheet& s = w->sheets[0];
    // The sheet sinks 10 a frame, so this start gives -2489, then -2499, and the third step would
    // pass -2500 and wraps to the top. At -2499 the alpha is (1 - 199 / 200) x 64 = 0.32, cut to
    // 0, so the jump cannot be seen.
    s.y = -2479.0f;
    CloudExec(cloud);
    EXPECT_FLOAT_EQ(s.y, -2489.0f);
    EXPECT_EQ(s.colour >> 24, 3u); // (1 - (2489 - 2300) / 200) x 64 = 3.52
    CloudExec(cloud);
    EXPECT_FLOAT_EQ(s.y, -2499.0f);
    EXPECT_EQ(s.colour >> 24, 0u);
    CloudExec(cloud);
    EXPECT_FLOAT_EQ(s.y, 2500.0f);
    EXPECT_EQ(s.colour, 0x00FFFFFFu);
    // At 10 units a frame, 600 frames cover 6000 units, more than the whole column, so the alpha
    // is checked at both ends and in between.
    for (int frame = 0; frame < 600; ++frame) {
        CloudExec(cloud);
        for (int i = 0; i < w->sheetCount; ++i) ASSERT_LE(w->sheets[i].colour >> 24, 64u);
    }
    TaskDelete(cloud);
}

TEST_F(Stage10CloudTest, APuffOnTheAxisIsRespawnedAndOneInsideTheClearRadiusIsPushedOut) {
    ASSERT_NE(AddPlayer(0, 0, {0.0f, 0.0f, 0.0f}), nullptr);
    const qzVector at = {0.0f, 0.0f, 0.0f};
    Task* cloud = CloudStart(&at, nullptr);
    ASSERT_NE(cloud, nullptr);
    auto* w = static_cast<CloudWork*>(cloud->work2);
    CloudPuff& p = w->puffs[0];
    // With x and z both 0 the puff has no direction in which it could be pushed out, so it starts
    // again at the top with its fade at 0.
    p = {0.0f, 40.0f, 0.0f, 0u, 100.0f, 60.0f, 0.5f};
    CloudExec(cloud);
    EXPECT_GT(p.y, 2400.0f); // near the top
    EXPECT_FLOAT_EQ(p.fade, 0.0f);
    // Clear radius (100 + 60) / 2 + 100 = 180; 170 out along x.
    p = {170.0f, 40.0f, 0.0f, 0u, 100.0f, 60.0f, 0.5f};
    CloudExec(cloud);
    // The push changes the distance from the axis only: the puff still falls its 40 units and
    // keeps its fade.
    EXPECT_FLOAT_EQ(p.x, 180.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(p.fade, 0.5f);
    TaskDelete(cloud);
}

TEST_F(Stage10CloudTest, SheetsTakeTheirTextureOffsetsAndTheLayerPutsBackBlendAndFog) {
    // A textured strip of four elements (index, u, v) from word 5 and its
    // offset list: one list, one key, elements at u = 10 j and v = 100 + j.
    // The records hold 32-bit addresses: they live in the game's low memory.
    const std::uint16_t strip[] = {8, 0, kQzPolyStripUV | 0x01u << 8, 14, 1, 4, 0, 9, 9, 1, 9, 9, 2, 9, 9, 3, 9, 9, kQzPolyChunkEnd};
    // The key names word 5 and four elements, followed by their u and v pairs.
    const std::int16_t key[] = {1, 1, 5, 4, 0, 100, 10, 101, 20, 102, 30, 103};
    auto* vlist = static_cast<std::uint32_t*>(MemCallocTagged(1, 4, "stg10_module_test", __LINE__));
    auto* plist = static_cast<std::uint16_t*>(MemCallocTagged(1, sizeof strip, "stg10_module_test", __LINE__));
    auto* keys = static_cast<std::int16_t*>(MemCallocTagged(1, sizeof key, "stg10_module_test", __LINE__));
    auto* offsets = static_cast<MeshFrameAnim*>(MemCallocTagged(1, sizeof(MeshFrameAnim), "stg10_module_test", __LINE__));
    auto* sheet = static_cast<qzChunkModel*>(MemCallocTagged(1, sizeof(qzChunkModel), "stg10_module_test", __LINE__));
    ASSERT_TRUE(vlist && plist && keys && offsets && sheet);
    *vlist = kQzVertexChunkEnd;
    std::memcpy(plist, strip, sizeof strip);
    std::memcpy(keys, key, sizeof key);
    offsets->divisor = 1;
    offsets->keys = keys;
    sheet->vlist = vlist;
    sheet->plist = plist;
    const CloudModels saved = Stage10Clouds;
    Stage10Clouds = {sheet, offsets, nullptr, nullptr};
    // The draw needs a matrix stack, so the test supplies its own and keeps the block pointer and
    // the stack position to put back afterwards.
    qzMatrix* const savedBlock = qzMatrixStackBlock;
    const auto savedStack = qzMatrixStack;
    std::vector<qzMatrix> stack(kQzMatrixStackSlots);
    qzMatrixStackBlock = stack.data();
    qzMatrixStackInit();
    ASSERT_NE(AddPlayer(0, 0, {0.0f, 0.0f, 0.0f}), nullptr);
    const qzVector at = {0.0f, 0.0f, 0.0f};
    Task* cloud = CloudStart(&at, nullptr);
    ASSERT_NE(cloud, nullptr);
    auto* w = static_cast<CloudWork*>(cloud->work2);
    // Sheets are drawn in order: the last one's offsets stand after the draw,
    // wrapping at 16 bits.
    w->sheets[kCloudSheets - 1].u = -15;
    w->sheets[kCloudSheets - 1].v = 256;
    const std::uint32_t attr = qzCurrentMaterial->attr;
    FogOnFlag = 1;
    CloudDisplay(cloud);
    for (int j = 0; j < 4; ++j) {
        // Each element is an index, u and v, starting at word 6, so u stands at 7 + 3j and v at 8
        // + 3j. For j = 0 the u is 0 - 15, stored as 65521; for j = 2 it is 5. The v is 100 + j +
        // 256.
        EXPECT_EQ(plist[7 + 3 * j], static_cast<std::uint16_t>(10 * j - 15)) << j;
        EXPECT_EQ(plist[8 + 3 * j], 356 + j) << j;
    }
    EXPECT_EQ(qzCurrentMaterial->attr & kMaterialBlendMask, kMaterialBlendAlpha);
    // Outside the blend bits the material must be exactly as it was before the draw.
    EXPECT_EQ(qzCurrentMaterial->attr & ~kMaterialBlendMask, attr & ~kMaterialBlendMask);
    EXPECT_EQ(FogOnFlag, 1);
    TaskDelete(cloud);
    qzCurrentMaterial->attr = attr;
    // The models are put back before the blocks are freed, so the global does not keep their
    // addresses.
    Stage10Clouds = saved;
    qzMatrixStack = savedStack;
    qzMatrixStackBlock = savedBlock;
    for (void* block : {static_cast<void*>(sheet), static_cast<void*>(offsets), static_cast<void*>(keys),
                        static_cast<void*>(plist), static_cast<void*>(vlist)})
        MemFreeTagged(block, "stg10_module_test", __LINE__);
}

// --- Lamps ---

TEST(Stage10Lamps, LampsAndSignalsBlinkOnTheirOwnBeats) {
    struct Row {
        std::uint32_t frame;
        std::uint32_t lamp;
        std::uint32_t signal;
    };
    // The lamp repeats every 48 frames and is grey for the first 21; the signal repeats every 40
    // and is grey for the last 20. At frame 68 the lamp is at 20 of its beat and the signal at 28,
    // so both are grey.
    const Row rows[] = {
        {0, 0xFF808080u, 0xFFFFFFFFu},  {19, 0xFF808080u, 0xFFFFFFFFu}, {20, 0xFF808080u, 0xFF808080u},
        {21, 0xFFFFFFFFu, 0xFF808080u}, {39, 0xFFFFFFFFu, 0xFF808080u}, {40, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {47, 0xFFFFFFFFu, 0xFFFFFFFFu}, {48, 0xFF808080u, 0xFFFFFFFFu}, {68, 0xFF808080u, 0xFF808080u},
        {69, 0xFFFFFFFFu, 0xFF808080u},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(LampBlinkColour(r.frame), r.lamp) << r.frame;
        EXPECT_EQ(SignalBlinkColour(r.frame), r.signal) << r.frame;
    }
}

} // namespace stg10_module_test
