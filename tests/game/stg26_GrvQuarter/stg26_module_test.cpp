// Stage 26's module: its object list, the zone of a point on both sides of
// each edge, the water levels of its two basins, the hum bands, the bobbing
// clamp, the beacon pulse, the fog switch that shows the debris under water
// and hides it above, and the standing hook the load lends the player layer.
#include <gtest/gtest.h>

#include <string>

#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_asioto.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/player/pl_action.h"
#include "src/stg26_GrvQuarter/stg26.h"
#include "src/world/set.h"
#include "tests/game/stage_light_fixture.h"

namespace stg26_module_test {

TEST(Stage26ObjectList, RowsAreThoseOfTheStage) {
    ASSERT_EQ(Stage26ObjectList.count, 94u);
    struct Row {
        int index;
        const char* name;
        int work;
    };
    const Row own[] = {
        {60, "FIREPOT", 2},   {61, "MOUTH", 2},     {62, "TORCH", 2},     {63, "TORCH2", 2},
        {64, "TREASURE", 2},  {65, "STORE", 2},     {66, "PAINTING", 2},  {67, "COFFIN", 2},
        {68, "SNAKEPOT", 2},  {70, "TAIMATSU", 2},  {71, "FAN", 2},       {72, "MECHA", 2},
        {73, "SHAFT", 2},     {74, "SPINNER", 2},   {75, "HIDELIGHT", 2}, {76, "HIDECOLI", 2},
        {77, "PROPELLER", 2}, {78, "NOREN", 2},     {82, "ARROW", 2},     {88, "PROPELLER2", 2},
        {89, "VASE", 3},      {90, "WARPCOLI", 2},  {93, "NOCOLSKULL", 2},
    };
    for (const Row& r : own) {
        const ObjectListEntry& e = Stage26ObjectList.rows[r.index];
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.workFlags, r.work) << r.name;
        EXPECT_EQ(e.level, 2) << r.name;
        EXPECT_EQ(e.flags, 0) << r.name;
        EXPECT_EQ(e.rangeSq, 0.0f) << r.name;
        EXPECT_NE(e.exec, nullptr) << r.name;
    }
    const Row common[] = {
        {0, "RING", 2},      {19, "CONTWOOD", 2}, {20, "CONTIRON", 2}, {27, "SOLIDBOX", 2}, {53, "BUNCHIN", 6},
        {55, "E KYOKO", 2},  {58, "LIGHT SW", 2}, {59, "E GOLD", 2},   {69, "DMYOBJ", 2},   {79, "E SARU", 2},
        {80, "E 1000", 2},   {81, "E GHOST", 2},  {87, "SG_SEARCHBOX", 2}, {91, "G LIGHT SW", 2},
        {92, "PLOK THE CAT", 2},
    };
    for (const Row& r : common) {
        EXPECT_STREQ(Stage26ObjectList.rows[r.index].name, r.name) << r.index;
        EXPECT_EQ(Stage26ObjectList.rows[r.index].workFlags, r.work) << r.name;
    }
    for (unsigned i = 0; i < Stage26ObjectList.count; ++i) EXPECT_NE(Stage26ObjectList.rows[i].exec, nullptr) << i;
}

TEST(Stage26Zones, FirstMatchingRowOnBothSidesOfEachEdge) {
    struct Row {
        float x, z;
        std::uint32_t zone;
    };
    const Row rows[] = {
        {30.0f, 1500.0f, 0x800000u},    {29.9f, 1500.0f, 0x400000u},    {0.0f, 1499.9f, 0x200000u},
        {-200.0f, 1120.0f, 0x200000u},  {-200.1f, 1120.0f, 0x1000000u}, {199.9f, 1120.0f, 0x200000u},
        {200.0f, 1120.0f, 0x2000000u},  {0.0f, 1119.9f, 0x40000000u},   {600.0f, 0.0f, 0x4u},
        {599.9f, 0.0f, 0x20000000u},    {-600.0f, 900.0f, 0x4000000u},  {-600.1f, 900.0f, 0x2u},
        {-260.1f, 799.9f, 0x8000000u},  {-260.0f, 799.9f, 0x40000000u}, {-260.1f, 800.0f, 0x4000000u},
        {260.0f, 799.9f, 0x20000000u},  {259.9f, 324.9f, 0x8u},         {260.0f, 800.0f, 0x10000000u},
        {0.0f, 325.0f, 0x40000000u},    {0.0f, 324.9f, 0x8u},           {-700.0f, 1200.0f, 0x1000000u},
    };
    for (const Row& r : rows) EXPECT_EQ(Stage26ZoneOfPoint(r.x, 77.0f, r.z), r.zone) << r.x << ", " << r.z;
}

TEST(Stage26Water, BasinsExclusiveBelowInclusiveAbove) {
    struct Row {
        float x, z, level;
    };
    const Row rows[] = {
        {60.0f, 390.0f, 60.0f},        {60.5f, 300.0f, -20000.0f}, {-60.0f, 300.0f, -20000.0f},
        {-59.9f, 300.0f, 60.0f},       {0.0f, 390.1f, -20000.0f},  {0.0f, 230.0f, 10.0f},
        {0.0f, 230.1f, 60.0f},         {145.0f, 100.0f, 10.0f},    {145.1f, 100.0f, -20000.0f},
        {-145.0f, 100.0f, -20000.0f},  {0.0f, 20.0f, -20000.0f},   {0.0f, 20.1f, 10.0f},
    };
    for (const Row& r : rows) EXPECT_EQ(Stage26WaterLevelAt(r.x, r.z), r.level) << r.x << ", " << r.z;
}

TEST(Stage26Hum, BandsAndVolumes) {
    struct Row {
        float x, y, z;
        bool lower, upper;
        int volume; // of the last band that plays
    };
    const Row rows[] = {
        {-400.0f, -30.1f, 1000.0f, true, false, -15},
        {-400.0f, -30.2f, 1000.0f, false, false, 0},
        {400.0f, 44.8f, 1000.0f, true, false, -99},
        {400.0f, 44.9f, 1000.0f, false, false, 0},
        {-300.0f, 0.0f, 1000.0f, false, false, 0},
        {250.0f, 44.9f, 250.0f, false, true, -43},
        {250.0f, 19.9f, 250.0f, false, true, -15},
        {250.0f, 19.8f, 250.0f, false, false, 0},
        {-250.0f, 94.9f, 250.0f, false, false, 0},
        {-250.0f, 94.8f, 250.0f, false, true, -99},
        {340.0f, 50.0f, 250.0f, false, false, 0},
    };
    for (const Row& r : rows) {
        int lowVolume = 0, highVolume = 0;
        EXPECT_EQ(Stage26HumBand(0, r.x, r.y, r.z, &lowVolume), r.lower) << r.x << ", " << r.y << ", " << r.z;
        EXPECT_EQ(Stage26HumBand(1, r.x, r.y, r.z, &highVolume), r.upper) << r.x << ", " << r.y << ", " << r.z;
        if (r.upper) {
            EXPECT_EQ(highVolume, r.volume) << r.y;
        } else if (r.lower) {
            EXPECT_EQ(lowVolume, r.volume) << r.y;
        }
    }
}

class Stage26Bobbing : public ::testing::Test {
protected:
    void TearDown() override {
        for (int i = 0; i < 4; ++i) {
            Stage26Bob[i] = 0.0f;
            Stage26BobFalling[i] = 0;
        }
    }
};

// At frame 0 every pace is 1.2: the first offset moves 1.2, the fourth 0.96.
TEST_F(Stage26Bobbing, OvershootClampsAndTurnsNextFrame) {
    Stage26Bob[0] = 29.0f;
    Stage26Bob[3] = 0.5f;
    Stage26BobFalling[3] = 1;
    Stage26BobStep(0);
    EXPECT_FLOAT_EQ(Stage26Bob[0], 30.0f);
    EXPECT_EQ(Stage26BobFalling[0], 1);
    EXPECT_FLOAT_EQ(Stage26Bob[3], 0.0f);
    EXPECT_EQ(Stage26BobFalling[3], 0);
    EXPECT_FLOAT_EQ(Stage26Bob[1], 1.2f * 1.1f);
    Stage26BobStep(0);
    EXPECT_FLOAT_EQ(Stage26Bob[0], 28.8f);
    EXPECT_FLOAT_EQ(Stage26Bob[3], 0.96f);
}

TEST(Stage26Pulse, BrightOnFrameFourDarkOnFiftyNine) {
    struct Row {
        std::uint32_t t, colour;
    };
    const Row rows[] = {
        {0, 0x00FFFFFFu}, {1, 0x3FFFFFFFu}, {4, 0xFFFFFFFFu}, {5, 0xFFFFFFFFu},
        {6, 0xFAFFFFFFu}, {59, 0x00FFFFFFu}, {64, 0xFFFFFFFFu}, {119, 0x00FFFFFFu},
    };
    for (const Row& r : rows) EXPECT_EQ(Stage26PulseColour(r.t), r.colour) << r.t;
}

// The fog switch under a camera over the first basin (water at 60): the
// debris shows while the camera is under the surface, hides above it, and
// shows again under it.
class Stage26FogSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        savedView = CameraViews[0];
        savedIndex = CameraViewIndex;
        savedFog = qzFog;
        savedSuppressed = FogSuppressed;
        CameraViews[0] = &view;
        CameraViewIndex = 0;
        debris.entity = &entity;
        Stage26DebrisTask = &debris;
    }
    void TearDown() override {
        CameraViews[0] = savedView;
        CameraViewIndex = savedIndex;
        qzFog = savedFog;
        FogSuppressed = savedSuppressed;
        qzFogApply();
        Stage26DebrisTask = nullptr;
    }
    CameraView view{};
    CameraView* savedView = nullptr;
    int savedIndex = 0;
    decltype(qzFog) savedFog{};
    int savedSuppressed = 0;
    Task debris{};
    EntityData entity{};
};

TEST_F(Stage26FogSwitch, DebrisFollowsTheView) {
    struct Row {
        float y;
        std::uint8_t hidden;
    };
    const Row rows[] = {{50.0f, 0}, {200.0f, 1}, {59.0f, 0}, {200.0f, 1}};
    view.position = {0.0f, 0.0f, 300.0f};
    for (const Row& r : rows) {
        view.position.y = r.y;
        Stage26FogDisplay(nullptr);
        EXPECT_EQ(entity.action, r.hidden) << r.y;
    }
}

// The light file's first record is kept in the saved copy right after the
// file is read, in one- and two-player play.
class Stage26Lights : public stagelighttest::StageLightFileTest {
protected:
    void FreeStage() override { Stage26Free(); }
};

TEST_F(Stage26Lights, LoadKeepsTheLoadedLightInTheSavedCopy) {
    for (const int two : {0, 1}) {
        TwoPlayerMode = two;
        std::memset(StageLightSaved, 0xAB, sizeof StageLightSaved);
        Stage26Load();
        ExpectKept(two);
        Stage26Free();
        TaskDeleteAll();
    }
}

// The load opens the player layer's water stand to the dark latch and the
// release closes it again; a hook some other code holds is neither replaced
// nor taken away.
int OtherStandHook(EntityData*, PlayerWork*) { return 1; }

TEST_F(Stage26Lights, LoadLendsTheStandingHookAndReleaseTakesItBack) {
    const struct {
        const char* what;
        int (*before)(EntityData*, PlayerWork*);
        int (*loaded)(EntityData*, PlayerWork*);
        int (*released)(EntityData*, PlayerWork*);
    } rows[] = {
        {"empty slot", nullptr, Stage26StandingMotionHook, nullptr},
        {"slot held", OtherStandHook, OtherStandHook, OtherStandHook},
    };
    for (const auto& r : rows) {
        WaterStandHook = r.before;
        StageWaterFlag = 0;
        Stage26Load();
        EXPECT_EQ(WaterStandHook, r.loaded) << r.what;
        EXPECT_EQ(StageWaterFlag, 1) << r.what;
        Stage26Free();
        EXPECT_EQ(WaterStandHook, r.released) << r.what;
        EXPECT_EQ(StageWaterFlag, 0) << r.what;
        TaskDeleteAll();
    }
    WaterStandHook = nullptr;
}

// The load marks a value map loaded though it reads none, so that the land's
// value lookups give their callers' defaults rather than all bits.
TEST_F(Stage26Lights, LoadMarksTheValueMapSoLookupsGiveTheirDefaults) {
    LandMapFree();
    LandMapLoaded = 0;
    ASSERT_EQ(LandMapLookup(0x21u, 10.0f, 10.0f), 0xFFFFFFFFu);
    Stage26Load();
    EXPECT_EQ(LandMapLoaded, 1);
    EXPECT_EQ(LandMapLookup(0x21u, 10.0f, 10.0f), 0x21u);
    Stage26Free();
    TaskDeleteAll();
    LandMapLoaded = 0;
}

// Player 1's footsteps hang under the background task and play this stage's
// sound 1 with both feet, not the robots' chase and beep sounds (4 and 3).
TEST_F(Stage26Lights, FootstepsUnderTheBackgroundPlayTheStageStepSound) {
    EntityData entity{};
    PlayerWork work{};
    EntityData* const savedEntity = PlayerEntities[0];
    PlayerWork* const savedWork = PlayerWorks[0];
    PlayerEntities[0] = &entity;
    PlayerWorks[0] = &work;
    // The common footstep start, which stages without their own pair use.
    services_.footstepsStart = StageServicesDefault.footstepsStart;
    Stage26Load();
    const Task* bg = nullptr;
    if (Task* head = TaskLevelHeads[1]) {
        const Task* t = head;
        do {
            if (t->name && std::string(t->name) == "BgExec") bg = t;
            t = t->next;
        } while (t != head);
    }
    ASSERT_NE(bg, nullptr);
    const Task* steps = bg->firstChild;
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->exec, ObjectAsiotoExec);
    const auto* w = static_cast<const FootstepWork*>(steps->work2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->player, 0);
    EXPECT_EQ(w->sounds[0], 1);
    EXPECT_EQ(w->sounds[1], 1);
    Stage26Free();
    TaskDeleteAll();
    PlayerEntities[0] = savedEntity;
    PlayerWorks[0] = savedWork;
}

} // namespace stg26_module_test
