// Stage 32's module: its object list, the level switch of the upper and
// lower land, the meteor falls and fire balls the hook starts, and the fire
// ball's flight and impact.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Base/Log.h"
#include "platform/crt/crt_rand.h"
#include "platform/fs/host_path.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/stage_kit/jungle/wind_box.h"
#include "src/stage_kit/space/md_objects.h"
#include "src/stg03_Jungle/stg03.h"
#include "src/stg32_ZiroraVavo/stg32.h"
#include "src/stg32_ZiroraVavo/stg32_objects.h"
#include "src/world/land.h"
#include "src/stage_module/stage_services.h"
#include "src/world/set.h"
#include "tests/game/land_fixture.h"
#include "tests/game/object/object_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace stg32_module_test {

// Rows are compared by position, so a row added or moved in the middle shifts those behind it and
// fails here. The first loop checks what all rows share, the second the work, flags, range and
// function of 22 chosen rows.
TEST(Stage32ObjectList, RowsAreThoseOfTheStage) {
    // The count is asserted first because the loops index the rows up to 92 without a check of
    // their own.
    ASSERT_EQ(Stage32ObjectList.count, 93u);
    const char* const names[] = {"RING", "RING_LINEAR", "RING_CIRCLE", "SPRA", "SPRB", "3SPRING", "BIGJUMP",
        "KASOKU", "SAVEPOINT", "SWITCH", "ITEMBOX", "ITEMBOXAIR", "ITEMBOXBALLOON", "LEVUPDAI", "GOALRING",
        "EMERALD", "UDREEL", "ORI", "DYNAMITE", "CONTWOOD", "CONTIRON", "ROCKET", "ROCKETMISSSILE", "SCHBOX",
        "HINTBOX", "MSGER", "SSS", "SOLIDBOX", "DMYOBJ", "SUDS SW", "SKULL", "PSKULL", "VOBIPIPE", "MINIMAL",
        "WSMMLS", "CONTVOBI", "STOPLSD", "GWKDAI", "KDASIBA", "KDWARPHOLE", "KDDOOR", "KDITEMBOX", "KDDRNGL",
        "KDDRNGC", "KDSPRING", "KDSPRINGB", "SPHERE", "CCYL", "CCUBE", "CWALL", "CCIRCLE", "MODMOD", "EFFOBJ0",
        "EFLENSF0", "BUNCHIN", "IRONBALL2", "E KUMI", "E GOLD", "E MURAK", "E PATH", "E NAMIE", "LINKLINK",
        "LIGHT SW", "STOPLOCKON", "PLOK THE CAT", "TANK", "AIRCONT", "METEO", "MDCONTBOX", "METEOBIG", "BAR",
        "STAGE", "BORING", "BLINE", "BIGSHUTTER", "FENCE", "METEOSHUT", "DMARK", "POLE", "IRON3", "SOLID3", "PIC",
        "O HAZ BOMB", "SG_ITEMBOX", "SG_RING", "SG_SPRA", "SG_SPRB", "SG_SEARCHBOX", "MDCONTWOOD", "LIGHTEFF",
        "WIND", "WIND2", "E AKAHIGE"};
    // This ties the name table to the loop bound below: a name added or dropped stops the build
    // before the loop could read past the table.
    static_assert(sizeof names / sizeof names[0] == 93);
    for (int i = 0; i < 93; ++i) {
        EXPECT_STREQ(Stage32ObjectList.rows[i].name, names[i]) << "row " << i;
        EXPECT_NE(Stage32ObjectList.rows[i].exec, nullptr) << "row " << i;
        EXPECT_EQ(Stage32ObjectList.rows[i].level, 2) << "row " << i;
    }
    struct Row {
        int index;
        int work;
        int flags;
        float range;
        void (*exec)(Task*);
    };
    const Row rows[] = {
        {65, 0x2, 0x1, 250000.0f, ObjectMdTank},       {66, 0x6, 0x1, 2250000.0f, ObjectMdAirCont},
        {67, 0x2, 0x1, 640000.0f, ObjectMeteo}   ,            {68, 0x2, 0x1, 2250000.0f, ObjectMdContBox},
        {69, 0x3, 0x1, 490000.0f, ObjectMeteoLarge},   {70, 0x2, 0x1, 360000.0f, ObjectMdBar},
        {71, 0x6, 0x1, 2250000.0f, ObjectMdStage},     {72, 0x2, 0x1, 360000.0f, ObjectMdBoring},
        {73, 0x2, 0x1, 4000000.0f, ObjectMdBline},     {74, 0x2, 0x1, 9000000.0f, ObjectBigShutter},
        {75, 0x2, 0x1, 250000.0f, ObjectMdFence},      {76, 0x6, 0x1, 2250000.0f, ObjectMeteoShut},
        {77, 0x6, 0x1, 360000.0f, ObjectMdDmark},      {78, 0x2, 0x1, 360000.0f, ObjectMdPole},
        {79, 0x2, 0x1, 250000.0f, ObjectMdIron3},      {80, 0x2, 0x1, 250000.0f, ObjectMdSolid3},
        {81, 0x3, 0x0, 0.0f, ObjectCarryPic},          {82, 0x2, 0x0, 0.0f, ObjectHazBomb},
        {88, 0x2, 0x0, 0.0f, ObjectMdContWood},        {89, 0x2, 0x0, 0.0f, ObjectLightEff},
        {90, 0x2, 0x1, 1000000.0f, ObjectWind},        {91, 0x2, 0x1, 1000000.0f, ObjectWind2},
    };
    for (const Row& row : rows) {
        const ObjectListEntry& e = Stage32ObjectList.rows[row.index];
        EXPECT_EQ(e.workFlags, row.work) << "row " << row.index;
        EXPECT_EQ(e.flags, row.flags) << "row " << row.index;
        // Ranges are squared distances: 250000 stands for 500, 2250000 for 1500 and 9000000 for
        // 3000. The chosen rows with flags 0 have a range of 0.
        EXPECT_EQ(e.rangeSq, row.range) << "row " << row.index;
        EXPECT_EQ(e.exec, row.exec) << "row " << row.index;
    }
}

// Above 200 a piece is solid when its centre is above 200 too, and the column plays no part. At
// 200 or below, a piece centred at 200 or below is solid, except while the player's x and z are
// both less than 100 from the axis. The comparison is strict, so a player at exactly 100 is
// outside the column.
TEST(Stage32Level, SolidByPlayerHeightAndTheCentralColumn) {
    struct Case {
        qzVector player;
        float centreY;
        bool solid;
    };
    const Case cases[] = {
        // Above the level height only the upper land is solid.
        {{500.0f, 200.5f, 0.0f}, 250.0f, true},
        {{500.0f, 200.5f, 0.0f}, 200.0f, false},
        {{0.0f, 300.0f, 0.0f}, 200.5f, true},
        // At 200.0 exactly the lower branch applies.
        {{500.0f, 200.0f, 0.0f}, 200.0f, true},
        {{500.0f, 200.0f, 0.0f}, 200.5f, false},
        // Below, inside the central column nothing switched is solid.
        {{99.0f, 0.0f, 0.0f}, 150.0f, false},
        {{99.0f, 0.0f, 0.0f}, 250.0f, false},
        {{-99.0f, 0.0f, 99.0f}, -300.0f, false},
        // On the column's edge the lower land holds again.
        {{100.0f, 0.0f, 0.0f}, 150.0f, true},
        {{0.0f, 0.0f, -100.0f}, 150.0f, true},
        {{100.0f, 0.0f, 0.0f}, 250.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stage32LevelSolid(c.player, c.centreY), c.solid)
            << "player (" << c.player.x << ", " << c.player.y << ", " << c.player.z << ") centre " << c.centreY;
}

// A start lies 1000 above its target. A target more than 1 from the axis gets a start 1300 out in
// its own direction: (3000, 4000) has length 5000, so the start is 1300 times (0.6, 0.8), or (780,
// 1040). At 1 or less the direction is of no use and chance picks the spot.
TEST(Stage32Throw, StartOnTheRingOrInTheSquareAboveTheTarget) {
    struct Case {
        qzVector target;
        bool random;
        qzVector start; // when not random
    };
    const Case cases[] = {
        {{2.0f, 0.0f, 0.0f}, false, {1300.0f, 1000.0f, 0.0f}},
        {{3000.0f, 50.0f, 4000.0f}, false, {780.0f, 1050.0f, 1040.0f}},
        {{-1.01f, -30.0f, 0.0f}, false, {-1300.0f, 970.0f, 0.0f}},
        {{1.0f, 10.0f, 0.0f}, true, {}},
        {{0.5f, -20.0f, 0.5f}, true, {}},
        {{0.0f, 0.0f, 0.0f}, true, {}},
    };
    for (const Case& c : cases) {
        // The seed is set before the call so that the same draws can be repeated below and
        // compared.
        platform::crt::Srand(7);
        const qzVector s = Stage32ThrowStart(c.target);
        EXPECT_FLOAT_EQ(s.y, c.target.y + 1000.0f) << c.target.x;
        if (!c.random) {
            EXPECT_NEAR(s.x, c.start.x, 0.01f) << c.target.x;
            EXPECT_NEAR(s.z, c.start.z, 0.01f) << c.target.x;
            continue;
        }
        // Two draws: x, then z, each 1300 x (2r - 1).
        platform::crt::Srand(7);
        // The two draws stand in separate statements to fix their order, x before z. A draw of
        // 0.75, for example, gives 1300 x 0.5 = 650.
        const float rx = static_cast<float>(platform::crt::Rand()) / 32768.0f;
        const float rz = static_cast<float>(platform::crt::Rand()) / 32768.0f;
        EXPECT_FLOAT_EQ(s.x, 1300.0f * (2.0f * rx - 1.0f)) << c.target.x;
        EXPECT_FLOAT_EQ(s.z, 1300.0f * (2.0f * rz - 1.0f)) << c.target.x;
        EXPECT_LE(std::fabs(s.x), 1300.0f);
        EXPECT_LE(std::fabs(s.z), 1300.0f);
    }
}

// The first colour holds up to and including half the life. From there it changes on the way to
// the second, so age 51 of 100 already differs from the start and 99 has not yet reached the end.
TEST(Stage32MeteorFall, FlameTurnsRedInTheSecondHalfOfItsLife) {
    struct Case {
        int age;
        std::uint32_t colour;
    };
    const Case cases[] = {{0, 0xFFFF7000u}, {50, 0xFFFF7000u}, {100, 0xFFFF2030u}};
    for (const Case& c : cases) EXPECT_EQ(Stage32MeteoFallColour(c.age, 100), c.colour) << c.age;
    EXPECT_NE(Stage32MeteoFallColour(51, 100), 0xFFFF7000u);
    EXPECT_NE(Stage32MeteoFallColour(99, 100), 0xFFFF2030u);
}

// The texture is half the frame number, rounded down, modulo 13. Frames 24 and 25 give 12, and
// frame 26 gives 13, which wraps to 0.
TEST(Stage32Background, EachFlipTextureStaysTwoFrames) {
    const struct {
        std::uint32_t frame;
        int texture;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {24, 12}, {25, 12}, {26, 0}, {27, 0}, {28, 1}};
    for (const auto& c : cases) EXPECT_EQ(Stage32TaniFrame(c.frame), c.texture) << c.frame;
}

// The hook's starts: the live counts hold the meteor falls and the probe fire
// balls back; the land fire ball takes no count.
class Stage32StartTest : public landtest::LandFixture {
protected:
    void SetUp() override {
        LandFixture::SetUp();
        // Both live counts are global and the tests write them directly, so the old values are
        // kept for TearDown.
        savedFalls_ = Stage32LiveMeteorFalls;
        savedBalls_ = Stage32LiveFireBalls;
        // Meteor falls are placed about the camera, so view 0 must point at a view the tests can
        // move.
        CameraViews[0] = &view_;
    }
    void TearDown() override {
        Stage32LiveMeteorFalls = savedFalls_;
        Stage32LiveFireBalls = savedBalls_;
        TaskDeleteAll();
        LandFixture::TearDown();
    }
    // How many of `tries` calls started something, from a set seed.
    template <class F>
    int Starts(F start, int tries) {
        // Starting is a matter of chance, so a fixed seed makes the number of starts the same on
        // every run.
        platform::crt::Srand(11);
        int n = 0;
        for (int i = 0; i < tries; ++i) {
            Task* t = start();
            if (t) {
                ++n;
                // A started task is deleted at once, so tasks do not pile up over hundreds of
                // tries.
                TaskDelete(t);
            }
        }
        return n;
    }
    CameraView view_{};
    std::int32_t savedFalls_{};
    std::int32_t savedBalls_{};
};

// Bit 0 is the solid bit, and either 0x20000000 or 0x40000000 marks a piece as switched. At height
// 0 the lower piece is already solid and nothing changes. At 250 the upper piece gains bit 0 and
// the lower one loses it, going from 0x40000021 to 0x40000020 with its 0x20 kept.
TEST_F(Stage32StartTest, OnlySwitchedEntriesChangeAndOtherBitsStay) {
    auto* entries = Low<LandEntry>(3);
    entries[0].centre[1] = 300.0f;
    entries[0].flags = 0x20000000u;
    entries[1].centre[1] = 100.0f;
    entries[1].flags = 0x40000021u;
    entries[2].centre[1] = 300.0f;
    entries[2].flags = 0x00000002u; // not switched
    auto* table = Low<LandTable>();
    table->count = 3;
    table->entries = entries;
    Stage32LevelSwitch(table, {500.0f, 0.0f, 0.0f});
    EXPECT_EQ(entries[0].flags, 0x20000000u);
    EXPECT_EQ(entries[1].flags, 0x40000021u);
    EXPECT_EQ(entries[2].flags, 0x00000002u);
    Stage32LevelSwitch(table, {500.0f, 250.0f, 0.0f});
    EXPECT_EQ(entries[0].flags, 0x20000001u);
    EXPECT_EQ(entries[1].flags, 0x40000020u);
    EXPECT_EQ(entries[2].flags, 0x00000002u);
    // A null table must be accepted and do nothing.
    Stage32LevelSwitch(nullptr, {0.0f, 0.0f, 0.0f});
}

// The stage loaded from the demo data library: the land the load installs is
// the stage's copy, which the hook switches; the library is only read.
const LandTable* g_installed = nullptr;

class Stage32LoadedTest : public Stage32StartTest {
protected:
    void SetUp() override {
        Stage32StartTest::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        // The library is looked up under the base directory, so this points to a temporary one
        // before the file is written there and loaded. The old directory is kept to be put back.
        platform::fs::SetBaseDirectory(dir_.path());
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
        services_ = {};
        services_.symbol = DataLibGetSymbol;
        // The lambda captures nothing, so the table it receives goes into a variable outside the
        // class, where the tests can compare it with the stage's own pointer.
        services_.landInstall = [](const void* t) { g_installed = static_cast<const LandTable*>(t); };
        StageServicesCurrent = &services_;
        g_installed = nullptr;
        // These crash-effect settings are global. They are saved before a test loads the stage and
        // restored after it has been freed.
        saved_ = {EfCrash3DDamping, EfCrash3DGravity, EfCrash3DFramesBase, EfCrash3DFramesRange};
        // Nothing thrown or started by chance while the hook runs.
        Stage32LiveMeteorFalls = kStage32MeteorFallLimit;
        Stage32LiveFireBalls = kStage32FireBallLimit;
    }
    void TearDown() override {
        // The stage is freed first, while the test's services and the library are still in place:
        // its land copy shares the library's texture list. Only then is the library unloaded and
        // the base directory put back.
        Stage32Free();
        StageServicesCurrent = &StageServicesDefault;
        std::tie(EfCrash3DDamping, EfCrash3DGravity, EfCrash3DFramesBase, EfCrash3DFramesRange) = saved_;
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        Stage32StartTest::TearDown();
    }
    // The library's table and entries as bytes.
    static std::vector<unsigned char> Bytes(const LandTable* t) {
        // The header and the entries lie in separate blocks, so both are joined into one buffer.
        // Comparing two such buffers shows a change in any byte of either.
        std::vector<unsigned char> b(sizeof(LandTable) + sizeof(LandEntry) * t->count);
        std::memcpy(b.data(), t, sizeof(LandTable));
        std::memcpy(b.data() + sizeof(LandTable), t->entries.get(), sizeof(LandEntry) * t->count);
        return b;
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
    StageServices services_{};
    std::tuple<float, float, std::int32_t, float> saved_;
};

TEST_F(Stage32LoadedTest, TheSwitchWritesTheStageCopyAndLeavesTheLibraryAsLoaded) {
    const auto* library = static_cast<const LandTable*>(DataLibGetSymbol("objLandTable0032"));
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(library->count, 3);
    // The demo's upper slab: switched, solid as loaded, centred at 250.
    const int upper = 2;
    // The slab has both switched bits and the solid bit set. The test relies on this start, since
    // letting go is seen only as bit 0 going from 1 to 0.
    ASSERT_EQ(library->entries.get()[upper].flags, 0x60000001u);
    const std::vector<unsigned char> before = Bytes(library);
    Stage32Load();
    ASSERT_NE(g_installed, nullptr);
    EXPECT_EQ(g_installed, Stage32Land);
    EXPECT_NE(g_installed, library);
    ASSERT_EQ(g_installed->count, 3);
    // The entries must be a copy of their own, because the hook writes their flags. Copying the
    // header alone would leave it pointing at the library's entries. The texture list is not
    // copied but shared.
    EXPECT_NE(g_installed->entries.get(), library->entries.get());
    EXPECT_EQ(g_installed->drawnCount, library->drawnCount);
    EXPECT_EQ(g_installed->texList.get(), library->texList.get());
    // Player 1 below the level, off the central column: the slab lets go.
    reference_.pos = {500.0f, 0.0f, 0.0f};
    // The hook takes the height from the reference player. At 0 the slab centred at 250 is not
    // solid, so 0x60000001 becomes 0x60000000.
    Stage32Hook(nullptr);
    EXPECT_EQ(g_installed->entries.get()[upper].flags, 0x60000000u);
    EXPECT_EQ(g_installed->entries.get()[1].flags, 0x1u) << "an entry that is not switched";
    EXPECT_EQ(Bytes(library), before) << "the library's table was written";
    // Above the level it holds again.
    reference_.pos = {500.0f, 260.0f, 0.0f};
    // The player's 260 and the slab's 250 are both above 200, so bit 0 comes back.
    Stage32Hook(nullptr);
    EXPECT_EQ(g_installed->entries.get()[upper].flags, 0x60000001u);
    reference_.pos = {500.0f, 0.0f, 0.0f};
    Stage32Hook(nullptr);
    EXPECT_EQ(Bytes(library), before);
    // The release lets the copy go; the hook then switches nothing.
    Stage32Free();
    // The pointer must be null after the release, as it is what tells the hook that there is no
    // land to switch.
    EXPECT_EQ(Stage32Land, nullptr);
    Stage32Hook(nullptr);
    EXPECT_EQ(Bytes(library), before);
}

// The first hook clears the slab's solid bit in the copy. After a release and a second load the
// bit is set again, which shows that no switched state is carried from one load to the next.
TEST_F(Stage32LoadedTest, ANewLoadCopiesTheLibraryAfresh) {
    reference_.pos = {500.0f, 0.0f, 0.0f};
    Stage32Load();
    Stage32Hook(nullptr);
    ASSERT_NE(Stage32Land, nullptr);
    EXPECT_EQ(Stage32Land->entries.get()[2].flags, 0x60000000u);
    Stage32Free();
    Stage32Load();
    ASSERT_NE(Stage32Land, nullptr);
    EXPECT_EQ(Stage32Land->entries.get()[2].flags, 0x60000001u) << "the copy starts as the library holds it";
}

TEST_F(Stage32StartTest, HookWithoutTheStageLandLogsAndSkipsTheSwitch) {
    // No data library here: the stage land is missing.
    const int before = Magic::Base::LogCount(Magic::Base::kLogError);
    // With both counts at their limits the hook starts nothing by chance, which leaves the missing
    // land as the only matter under test.
    Stage32LiveMeteorFalls = kStage32MeteorFallLimit;
    Stage32LiveFireBalls = kStage32FireBallLimit;
    Stage32Hook(nullptr);
    Stage32Hook(nullptr);
    // At most one message is allowed, not exactly one, because an earlier test in the same process
    // may already have caused it.
    EXPECT_LE(Magic::Base::LogCount(Magic::Base::kLogError) - before, 1) << "told once, not every frame";
}

// Four live falls block every try. With three, a start still depends on chance, hence 300 tries
// and a check for at least one.
TEST_F(Stage32StartTest, NoFifthMeteorFallWhileFourLive) {
    Stage32LiveMeteorFalls = 4;
    EXPECT_EQ(Starts(Stage32MeteorFall, 300), 0);
    Stage32LiveMeteorFalls = 3;
    EXPECT_GT(Starts(Stage32MeteorFall, 300), 0);
}

TEST_F(Stage32StartTest, MeteorFallStartsAboutTheCameraWithItsLife) {
    view_.position = {1000.0f, 50.0f, -2000.0f};
    Stage32LiveMeteorFalls = 0;
    platform::crt::Srand(3);
    Task* fall = nullptr;
    // A call may start nothing, so it is repeated until one does, at most 500 times.
    for (int i = 0; i < 500 && !fall; ++i) fall = Stage32MeteorFall();
    ASSERT_NE(fall, nullptr);
    const EntityData* e = fall->entity;
    // The fall begins 2500 above the camera: 50 + 2500 = 2550.
    EXPECT_FLOAT_EQ(e->pos.y, 2550.0f);
    const float dx = e->pos.x - 1000.0f, dz = e->pos.z + 2000.0f;
    const float r = std::sqrt(dx * dx + dz * dz);
    // The start lies 3000 to 3500 from the camera, measured level. The bounds are 1 wider on each
    // side to allow for rounding.
    EXPECT_GE(r, 2999.0f);
    EXPECT_LT(r, 3501.0f);
    EXPECT_FLOAT_EQ(e->scale.y, -50.0f);
    EXPECT_LE(std::fabs(e->scale.x), 40.0f);
    EXPECT_LE(std::fabs(e->scale.z), 40.0f);
    // The life of 100 frames is kept in the entity's z rotation.
    EXPECT_EQ(e->rot.z, 100);
}

TEST_F(Stage32StartTest, ProbeFireBallsStopAtThreeAndDrawNothing) {
    // Land polygons are probed within 220 of their first corner: a small floor.
    Table({{Object({landtest::Floor(0.0f, -100.0f, 100.0f, -100.0f, 100.0f)}), 0x1u}});
    Refresh({0.0f, 20.0f, 0.0f});
    // Three live balls are the limit, and the count is tested before any random draw. A probe held
    // back must therefore not shift the random sequence for the code that draws after it.
    Stage32LiveFireBalls = 3;
    platform::crt::Srand(5);
    EXPECT_EQ(Stage32ProbeFireBall(), nullptr);
    // This is the first draw after the probe. It equals the first draw from a fresh seed of 5 only
    // if the probe drew nothing.
    const int next = platform::crt::Rand();
    platform::crt::Srand(5);
    EXPECT_EQ(next, platform::crt::Rand()) << "a held-back probe drew a random number";
    Stage32LiveFireBalls = 2;
    EXPECT_GT(Starts(Stage32ProbeFireBall, 400), 0);
}

TEST_F(Stage32StartTest, LandFireBallIgnoresTheLiveCount) {
    // The slab is a floor at height 10, with x and z both running from 300 to 400.
    qzObject* slab = Object({landtest::Floor(10.0f, 300.0f, 400.0f, 300.0f, 400.0f)});
    auto* model = const_cast<qzBasicModel*>(static_cast<const qzBasicModel*>(slab->model.get()));
    // The vertex count is written by hand because the land fire ball needs it to pick a point on
    // the piece. The cast is there because the object gives its model as const.
    model->words[1] = 4; // its vertex count
    LandTable* land = Table({{slab, 0x1u}});
    // A count of 3 would hold a probe ball back, so a start here shows that the land ball does not
    // look at it.
    Stage32LiveFireBalls = 3;
    EXPECT_GT(Starts([land] { return Stage32LandFireBall(land); }, 3000), 0);
    // A piece that is not solid throws nothing.
    land->entries[0].flags = 0;
    // With the flags cleared the piece has no solid bit, and none of the 3000 tries may start a
    // ball.
    EXPECT_EQ(Starts([land] { return Stage32LandFireBall(land); }, 3000), 0);
}

// The target is 500 from the axis in the direction (0.8, -0.6), so the ball starts at (1040, 1030,
// -780), which is 1300 out and 1000 up. Its scale holds the end of the flight, and passing true
// sets the command to 1, the mark for an impact that ends at once.
TEST_F(Stage32StartTest, ThrownBallEndsTwentyShortOfItsTarget) {
    const qzVector target = {400.0f, 30.0f, -300.0f};
    Task* ball = Stage32ThrowFireBall(target, true);
    ASSERT_NE(ball, nullptr);
    const qzVector& end = ball->entity->scale;
    const float d = std::sqrt((end.x - target.x) * (end.x - target.x) + (end.y - target.y) * (end.y - target.y) +
                              (end.z - target.z) * (end.z - target.z));
    EXPECT_NEAR(d, 20.0f, 0.01f);
    EXPECT_EQ(ball->entity->command, 1);
    EXPECT_NEAR(ball->entity->pos.x, 1040.0f, 0.01f);
    EXPECT_NEAR(ball->entity->pos.y, 1030.0f, 0.01f);
    EXPECT_NEAR(ball->entity->pos.z, -780.0f, 0.01f);
}

// The fire ball in flight and at its impact.
class Stage32FireBallTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        saved_ = Stage32LiveFireBalls;
        // Counting starts from zero so that the tests can expect exactly 1 after a ball's set-up
        // and 0 after its deletion.
        Stage32LiveFireBalls = 0;
    }
    void TearDown() override {
        // The tasks go before the count is restored, since deleting a ball lowers the count and
        // would spoil the restored value.
        TaskDeleteAll();
        Stage32LiveFireBalls = saved_;
        ObjectTest::TearDown();
    }
    Task* Ball(qzVector from, qzVector to, bool now) {
        // Only the entity is filled in: position for the start, scale for the end and command for
        // the kind of impact. The tests then call the ball's function themselves, the first call
        // being its set-up.
        Task* t = TaskCreateWithWork(kTaskEntity, 2, ObjectFireBall, "ObjectFireBall");
        t->entity->pos = from;
        t->entity->scale = to;
        t->entity->command = now ? 1 : 0;
        return t;
    }
    std::int32_t saved_{};
};

// A ball moves 5 a frame. With its end 4.9 away it lands there at once, at 95.1, and its counter
// starts. At exactly 5.0 it flies to 95 with the counter still 0, so the impact waits for a later
// frame.
TEST_F(Stage32FireBallTest, EndUnderFiveAwayImpactsOnTheFirstFrame) {
    struct Case {
        float distance;
        bool flies;
    };
    const Case cases[] = {{4.9f, false}, {5.0f, true}, {30.0f, true}};
    for (const Case& c : cases) {
        Task* t = Ball({0.0f, 100.0f, 0.0f}, {0.0f, 100.0f - c.distance, 0.0f}, false);
        t->exec(t); // set-up
        EXPECT_EQ(Stage32LiveFireBalls, 1);
        t->exec(t);
        EXPECT_EQ(t->entity->counter == 0, c.flies) << c.distance;
        const float y = c.flies ? 95.0f : 100.0f - c.distance;
        EXPECT_FLOAT_EQ(t->entity->pos.y, y) << c.distance;
        // Deleting the ball runs its destructor, which must lower the live count, or the limit
        // would in time hold back all probe balls.
        TaskDelete(t);
        EXPECT_EQ(Stage32LiveFireBalls, 0) << "the destructor counts the ball as gone";
    }
}

// The end equals the start, so both balls hit on the first frame after set-up. One with command 1
// has its counter put straight to the full life and retires. The other gains one a frame and
// retires when the counter reaches that life.
TEST_F(Stage32FireBallTest, ImpactNowEndsAtOnceElseSixtyFramesAfterImpact) {
    Task* now = Ball({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, true);
    now->exec(now);
    now->exec(now);
    EXPECT_EQ(now->entity->counter, kFireBallLife);
    EXPECT_EQ(now->exec, TaskDelete);
    Task* slow = Ball({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, false);
    slow->exec(slow);
    // These calls stop one frame short of the full life, so the ball must still be running after
    // them.
    for (int i = 0; i < kFireBallLife - 1; ++i) slow->exec(slow);
    EXPECT_EQ(slow->entity->counter, kFireBallLife - 1);
    EXPECT_NE(slow->exec, TaskDelete);
    slow->exec(slow);
    EXPECT_EQ(slow->exec, TaskDelete);
}

// The limit is exclusive: 149.9 rumbles and 150 does not. A distance of zero counts as within
// reach.
TEST(Stage32FireBallRumble, ReachesJustUnder150) {
    EXPECT_TRUE(FireBallRumbles(149.9f));
    EXPECT_FALSE(FireBallRumbles(150.0f));
    EXPECT_TRUE(FireBallRumbles(0.0f));
}

} // namespace stg32_module_test
