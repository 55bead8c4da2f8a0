// Stage 27's module: its object list, the stage light level and the fog
// blend the hook makes of it, the light-flash hook and its light bombs, the
// players' light-zone slot and the release of the fog-free drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/math/qz_matrix.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/object/o_dynamite.h"
#include "src/object/object_hooks.h"
#include "src/stage_kit/final_base/lazer_barrier.h"
#include "src/stage_kit/final_base/lc_light.h"
#include "src/stage_kit/final_base/light_bomb.h"
#include "src/stage_kit/final_base/light_zone.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/stg27_RoreZoridi/stg27.h"
#include "src/stg27_RoreZoridi/stg27_bg.h"
#include "src/stage_kit/final_base/lc_objects.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/core/texture.h"
#include "graphics/texture/qz_texlist.h"
#include "src/stg55_RoreZoridi2P/stg55.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"
#include "tests/game/object/object_fixture.h"

namespace stg27_module_test {

// --- The object list ---

TEST(Stage27ObjectList, RowsAreThoseOfTheStage) {
    ASSERT_EQ(Stage27ObjectList.count, 80u);
    const char* const names[] = {"RING", "RING_LINEAR", "RING_CIRCLE", "SPRA", "SPRB", "3SPRING", "BIGJUMP",
        "KASOKU", "SAVEPOINT", "SWITCH", "ITEMBOX", "ITEMBOXAIR", "ITEMBOXBALLOON", "LEVUPDAI", "GOALRING",
        "EMERALD", "UDREEL", "ORI", "DYNAMITE", "CONTWOOD", "CONTIRON", "ROCKET", "ROCKETMISSSILE", "SCHBOX",
        "HINTBOX", "MSGER", "SSS", "SOLIDBOX", "DMYOBJ", "SUDS SW", "SKULL", "PSKULL", "VOBIPIPE", "MINIMAL",
        "WSMMLS", "CONTVOBI", "STOPLSD", "GWKDAI", "KDASIBA", "KDWARPHOLE", "KDDOOR", "KDITEMBOX", "KDDRNGL",
        "KDDRNGC", "KDSPRING", "KDSPRINGB", "SPHERE", "CCYL", "CCUBE", "CWALL", "CCIRCLE", "MODMOD", "EFFOBJ0",
        "EFLENSF0", "BUNCHIN", "IRONBALL2", "E KUMI", "E GOLD", "E EMI", "E PATH", "E NAMIE", "LINKLINK",
        "LIGHT SW", "STOPLOCKON", "PLOK THE CAT", "BRIDGE", "LAZER", "FOGCOL", "STEP", "BRIDGE_DYNA", "SHUTTER",
        "LASTSTEP", "CONT", "CAMV", "CAMH", "CAPSULEBOMB", "KAZOBJ", "SPARK", "REDLA", "REDLB"};
    // Ties the name table to the loop's bound, so that a dropped name stops the build instead of
    // causing a read past the array.
    static_assert(sizeof names / sizeof names[0] == 80);
    for (int i = 0; i < 80; ++i) {
        EXPECT_STREQ(Stage27ObjectList.rows[i].name, names[i]) << "row " << i;
        EXPECT_NE(Stage27ObjectList.rows[i].exec, nullptr) << "row " << i;
        EXPECT_EQ(Stage27ObjectList.rows[i].level, 2) << "row " << i;
    }
    struct Row {
        int index;
        int work;
        int flags;
        float range;
        void (*exec)(Task*);
    };
    // A null exec means that the entry function is not compared for that row. The range is stored
    // squared: 1210000 is 1100, 1000000 is 1000 and 1440000 is 1200. In these rows flag 0x1 goes
    // with a range, and rows without it have range 0.
    const Row rows[] = {
        {14, 0x2, 0x1, 1210000.0f, nullptr},           {17, 0x2, 0x1, 1210000.0f, nullptr},
        {18, 0x2, 0x1, 1210000.0f, nullptr},           {65, 0x6, 0x0, 0.0f, ObjectLcBridge},
        {66, 0x6, 0x0, 0.0f, ObjectLazer},             {67, 0x2, 0x0, 0.0f, ObjectLcFogCol},
        {68, 0x6, 0x1, 1000000.0f, ObjectLcStep},      {69, 0x2, 0x0, 0.0f, ObjectLcBridgeDyna},
        {70, 0x2, 0x1, 1000000.0f, ObjectLcShutter},   {71, 0x6, 0x1, 1000000.0f, ObjectLcLastStep},
        {72, 0x2, 0x0, 0.0f, ObjectLcCont},            {73, 0x2, 0x0, 0.0f, ObjectLcCamV},
        {74, 0x2, 0x0, 0.0f, ObjectLcCamH},            {75, 0x2, 0x1, 1440000.0f, ObjectLcCapsuleBomb},
        {76, 0x2, 0x1, 1000000.0f, ObjectLcKazObj},    {77, 0x2, 0x0, 0.0f, ObjectLcSpark},
        {78, 0x2, 0x1, 1000000.0f, ObjectLcRedLampA},  {79, 0x2, 0x1, 1000000.0f, ObjectLcRedLampB},
    };
    for (const Row& row : rows) {
        const ObjectListEntry& e = Stage27ObjectList.rows[row.index];
        EXPECT_EQ(e.workFlags, row.work) << e.name;
        EXPECT_EQ(e.flags, row.flags) << e.name;
        EXPECT_EQ(e.rangeSq, row.range) << e.name;
        if (row.exec) {
            EXPECT_EQ(e.exec, row.exec) << e.name;
        }
    }
}

// --- The light level ---

class Stage27LightTest : public objecttest::ObjectTest {
protected:
    // The hook and the load write to several globals, so the old values are kept here and the
    // inputs of the light level start from zero. Camera one stands away from the origin, so a
    // distance taken from the origin by mistake would show.
    void SetUp() override {
        ObjectTest::SetUp();
        savedFog_ = FogControl;
        savedCamera_ = CameraViews[0];
        savedBlasts_ = DynamiteBlastCount;
        savedHold_[0] = FogHoldFlags[0];
        savedHold_[1] = FogHoldFlags[1];
        savedGlow_ = StageGlowFlag;
        savedHook_ = ExplosionHook;
        camera_ = {};
        camera_.position = {1000.0f, 50.0f, -300.0f};
        CameraViews[0] = &camera_;
        FogHoldFlags[0] = FogHoldFlags[1] = 0;
        DynamiteBlastCount = 0;
        Stage27LightState = {};
        ClearBombs();
    }
    // Tasks are deleted while the camera is still in place; after that the bomb slots are emptied
    // so that no pointer to a deleted task is left.
    void TearDown() override {
        TaskDeleteAll();
        ClearBombs();
        Stage27LightState = {};
        FogControl = savedFog_;
        CameraViews[0] = savedCamera_;
        DynamiteBlastCount = savedBlasts_;
        FogHoldFlags[0] = savedHold_[0];
        FogHoldFlags[1] = savedHold_[1];
        StageGlowFlag = savedGlow_;
        ExplosionHook = savedHook_;
        StageServicesCurrent = &StageServicesDefault;
        ObjectTest::TearDown();
    }
    // Clears mask and slots together, because a test may set the mask by hand with no task behind
    // it, and a bit left up would slow the decay in the next one.
    static void ClearBombs() {
        LightBombMask = 0;
        for (Task*& t : LightBombTasks) t = nullptr;
    }
    // A point d from camera 1 along x.
    qzVector FromCamera(float d) const {
        return {camera_.position.x + d, camera_.position.y, camera_.position.z};
    }

    CameraView camera_{};
    FogControlRecord savedFog_{};
    CameraView* savedCamera_{};
    std::int32_t savedBlasts_{};
    std::uint8_t savedHold_[2]{};
    std::uint8_t savedGlow_{};
    ExplosionHookFn savedHook_{};
};

TEST_F(Stage27LightTest, LevelDecaysByNineTenthsAndSlowerWhileALightBombLives) {
    struct Case {
        std::uint32_t bombs;
        float factor;
    };
    // Bits 3 and 4 slow the decay and bit 2 does not, so the hook looks at certain slots and not
    // at the whole mask. Two calls take 1.5 to 1.35 and 1.215, or with a bomb to 1.44 and 1.3824.
    const Case cases[] = {{0u, 0.9f}, {1u << 3, 0.96f}, {1u << 4, 0.96f}, {1u << 2, 0.9f}};
    for (const Case& c : cases) {
        Stage27LightState = {1.5f, 0.0f, 0.0f};
        LightBombMask = c.bombs;
        Stage27Hook(nullptr);
        EXPECT_FLOAT_EQ(Stage27LightState.level, 1.5f * c.factor) << "bombs " << c.bombs;
        Stage27Hook(nullptr);
        EXPECT_FLOAT_EQ(Stage27LightState.level, 1.5f * c.factor * c.factor) << "bombs " << c.bombs;
    }
}

TEST_F(Stage27LightTest, BlastsAndFlashesAddAndTheLevelStopsAtTwo) {
    struct Case {
        int blasts;
        float flash;
        float before;
        float after;
    };
    // The order is decay, then add, then limit. A blast is worth 0.8: 0.5 x 0.9 + 0.8 gives 1.25,
    // and two with a flash of 0.3 give 1.9. From 2.0 the level first falls to 1.8, so a flash of
    // 0.15 ends at 1.95 and one of 0.25 is cut back to 2.0.
    const Case cases[] = {
        {1, 0.0f, 0.5f, 0.45f + 0.8f}, {2, 0.3f, 0.0f, 1.9f},      {5, 0.0f, 0.0f, 2.0f},
        {0, 3.0f, 0.0f, 2.0f},         {0, 0.15f, 2.0f, 1.95f},    {0, 0.25f, 2.0f, 2.0f},
    };
    for (const Case& c : cases) {
        Stage27LightState = {c.before, 0.0f, c.flash};
        DynamiteBlastCount = c.blasts;
        Stage27Hook(nullptr);
        EXPECT_NEAR(Stage27LightState.level, c.after, 1e-5f) << c.blasts << " blasts, flash " << c.flash;
        // Both inputs are used up by the call; a blast left in the count would be added again on
        // the next frame.
        EXPECT_EQ(DynamiteBlastCount, 0);
        EXPECT_EQ(Stage27LightState.flash, 0.0f);
    }
}

TEST_F(Stage27LightTest, TheFogLiftsWithTheSmoothedLevelUnlessHeld) {
    // The smoothed level eases 0.38 of the way each frame before the blend.
    Stage27LightState = {2.0f, 0.0f, 0.0f};
    Stage27Hook(nullptr);
    // This is 0.38 x 2.0, so the easing takes the level as it was before this frame's decay. With
    // the decayed 1.8 it would be 0.684.
    EXPECT_FLOAT_EQ(Stage27LightState.smooth, 0.76f);
    EXPECT_EQ(FogControl.current, Stage27Fog(1));
    EXPECT_EQ(FogControl.target, Stage27Fog(0));
    EXPECT_FLOAT_EQ(FogControl.blend, Stage27FogFactor(0.76f));
    EXPECT_EQ(FogControl.busy, 0);
    // One raised hold flag is enough. Both ends of the blend become record 1, so the fog stays
    // there whatever the light level is.
    FogHoldFlags[1] = 1;
    Stage27Hook(nullptr);
    EXPECT_EQ(FogControl.current, Stage27Fog(1));
    EXPECT_EQ(FogControl.target, Stage27Fog(1));
    EXPECT_EQ(FogControl.blend, 1.0f);
}

TEST_F(Stage27LightTest, FogFactorIsTheSineOfQuarterTurnsRisingOnToOne) {
    // 0.5 is 45 degrees or 8192 units, and 0.9 is 81 degrees, 14745.6 cut to 14745. At 2.0 the
    // plain sine would be back at 0 after half a turn, so the factor has to be held at 1 there; a
    // negative level gives 0.
    struct Case {
        float s;
        float factor;
    };
    // trunc(s x 90 x 182.04445) angle units.
    const Case cases[] = {{-0.5f, 0.0f},
                          {0.0f, 0.0f},
                          {0.5f, qzSinAng(8192)},
                          {0.9f, qzSinAng(14745)},
                          {2.0f, 1.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Stage27FogFactor(c.s), c.factor) << "s " << c.s;
    // Above 0.9 the blend keeps rising, never past the stage lit up.
    float last = Stage27FogFactor(0.9f);
    for (float s = 0.95f; s <= 2.0f; s += 0.05f) {
        const float f = Stage27FogFactor(s);
        // Equal is allowed, because a factor that has reached 1 stays flat.
        EXPECT_GE(f, last) << "s " << s;
        EXPECT_LE(f, 1.0f) << "s " << s;
        last = f;
    }
}

TEST_F(Stage27LightTest, AFlashBrightensOnlyWithinFourHundredOfCameraOne) {
    struct Case {
        float distance;
        float size;
        float added;
    };
    // The light added is 0.1 x size x (1 - distance / 400): at distance 100 and size 0.5 that is
    // 0.1 x 0.5 x 0.75 = 0.0375. At 600 and size 4 the formula alone would give -0.2 and darken
    // the stage, so it must be cut off from 400 on.
    const Case cases[] = {{0.0f, 1.0f, 0.1f},   {200.0f, 1.0f, 0.05f}, {399.0f, 4.0f, 0.001f},
                          {400.0f, 4.0f, 0.0f}, {600.0f, 4.0f, 0.0f},  {100.0f, 0.5f, 0.0375f}};
    for (const Case& c : cases) {
        Stage27LightState = {};
        const qzVector at = FromCamera(c.distance);
        Stage27LightFlash(&at, nullptr, c.size, 0.0f);
        EXPECT_NEAR(Stage27LightState.flash, c.added, 1e-6f) << "at " << c.distance << " size " << c.size;
        // Sizes above 1 also light a bomb, which would still hold its slot in the next row.
        TaskDeleteAll();
        ClearBombs();
    }
}

TEST_F(Stage27LightTest, FlashesAboveSizeOneLightABombEvenFarFromTheCamera) {
    struct Case {
        float size;
        bool lit;
    };
    // The limit is strict: 1.0 lights no bomb and 1.01 does. The flash stays 0 at this distance,
    // so the bomb does not depend on the range check that governs the flash.
    const Case cases[] = {{1.0f, false}, {1.01f, true}, {5.0f, true}};
    for (const Case& c : cases) {
        const qzVector far = FromCamera(1000.0f);
        Stage27LightFlash(&far, nullptr, c.size, 0.0f);
        EXPECT_EQ(LightBombTasks[3] != nullptr, c.lit) << "size " << c.size;
        EXPECT_EQ(Stage27LightState.flash, 0.0f);
        if (LightBombTasks[3]) {
            EXPECT_EQ(LightBombTasks[3]->exec, Stage27LightBombExec);
        }
        // Without this the bomb of the 1.01 row would still fill slot 3, and the 5.0 row would
        // prove nothing.
        TaskDeleteAll();
        ClearBombs();
    }
}

TEST_F(Stage27LightTest, ASpentLightBombIsLeftToTheTaskSystem) {
    const qzVector at = FromCamera(1000.0f);
    Stage27LightFlash(&at, nullptr, 1.1f, 0.0f); // target 0.11
    Task* bomb = LightBombTasks[3];
    ASSERT_NE(bomb, nullptr);
    // 0.11 decays 3% a frame: below 0.1 on the fourth.
    for (int frame = 1; frame <= 3; ++frame) {
        bomb->exec(bomb);
        EXPECT_EQ(bomb->exec, Stage27LightBombExec) << "frame " << frame;
    }
    // The bomb makes TaskDelete its exec instead of deleting itself, so the task pointer stays
    // good for whoever called exec. The mask bit left up keeps the slower decay going until the
    // removal.
    bomb->exec(bomb);
    // Still alive after its own exec, its light kept until it goes.
    EXPECT_EQ(bomb->exec, TaskDelete);
    EXPECT_EQ(LightBombTasks[3], bomb);
    EXPECT_NE(LightBombMask & (1u << 3), 0u);
    // One pass of the task system runs that TaskDelete, and the removal empties both the slot and
    // its mask bit.
    Frame();
    EXPECT_EQ(LightBombTasks[3], nullptr);
    EXPECT_EQ(LightBombMask, 0u);
}

TEST_F(Stage27LightTest, FogFreeDrawingEndsWithTheStage) {
    StageServices none{};
    StageServicesCurrent = &none;
    // Starts at 0 so that the 1 found below must come from the load.
    StageGlowFlag = 0;
    Stage27Load();
    EXPECT_EQ(StageGlowFlag, 1);
    EXPECT_EQ(ExplosionHook, Stage27LightFlash);
    EXPECT_NE(Stage27BgTask, nullptr);
    Stage27Free();
    EXPECT_EQ(StageGlowFlag, 0) << "rings of later stages would draw without fog";
    // The hook is a global function pointer; left set, explosions after the stage would still go
    // into this stage's light state.
    EXPECT_EQ(ExplosionHook, nullptr);
}

// What the load hands to the texture, light, hook and sound steps: the
// background's textures bound into the three animated land lists, the land
// and background lists bound into the objects' stubs without being loaded by
// name, the start position's light selector, only the three common hooks
// (the screen-flash slot stays empty), and the bank with its sound table.
TEST_F(Stage27LightTest, LoadBindsTheLandListsAndLoadsTheBankWithItsTable) {
    struct Load {
        std::vector<TexlistPair> rows;
        std::vector<qzTexList*> stubs;
    };
    // Static because the callbacks below capture nothing and so cannot reach ordinary locals.
    // Statics outlive the test, hence the clearing that follows.
    static std::vector<Load> loads;
    static std::vector<int> installed, cleared;
    static const SeBankTable* bankTable;
    static std::string bankName;
    static qzTexList land, uv, poison, light;
    loads.clear();
    installed.clear();
    cleared.clear();
    bankTable = nullptr;
    bankName.clear();
    const std::uint8_t savedMode2 = LightMode2;
    StageServices services{};
    // Gives out the four land lists by name and null for other names. The checks below compare
    // these addresses, not the contents.
    services.symbol = [](const char* name) -> void* {
        if (!std::strcmp(name, "texlist_landtx27")) return &land;
        if (!std::strcmp(name, "texlist_landtx27_uv")) return &uv;
        if (!std::strcmp(name, "texlist_landtx27_poison")) return &poison;
        if (!std::strcmp(name, "texlist_landtx27_light")) return &light;
        return nullptr;
    };
    services.texturesLoad = [](const TexlistPair* table, qzTexList* const* const* models) {
        Load load;
        // The table ends at a row without a list, not at one without a name: the land and
        // background rows have no name, and stopping at them would lose both.
        for (const TexlistPair* p = table; p->list; ++p) load.rows.push_back(*p);
        for (auto group = models; group && *group; ++group)
            for (auto list = *group; *list; ++list) load.stubs.push_back(*list);
        loads.push_back(load);
    };
    services.hookInstall = [](int slot) { installed.push_back(slot); };
    services.hookClear = [](int slot) { cleared.push_back(slot); };
    services.soundBank = [](const char* name, const SeBankTable* table) {
        bankName = name;
        bankTable = table;
    };
    StageServicesCurrent = &services;
    // Set to something other than 0, so that the 0 expected later is the load's doing. It is read
    // before Stage27Free, which keeps the release out of the check.
    LightMode2 = 2;
    Stage27Load();
    const std::uint8_t mode2 = LightMode2;
    Stage27Free();
    LightMode2 = savedMode2;

    EXPECT_EQ(bankName, "se_ac_lc.mlt");
    EXPECT_EQ(bankTable, &StageCommonSoundTable);
    EXPECT_EQ(mode2, 0);
    // Order counts in both checks: the hooks go in as ring loss, item panel, glow draw, and glow
    // draw is cleared first, then the other two in the order they went in.
    const std::vector<int> hooks = {kHookRingLoss, kHookItemPanel, kHookGlowDraw};
    EXPECT_EQ(installed, hooks);
    EXPECT_EQ(cleared, (std::vector<int>{kHookGlowDraw, kHookRingLoss, kHookItemPanel}));
    ASSERT_EQ(loads.size(), 2u);
    // The background first: its own archive, bound into poison, uv and light.
    ASSERT_EQ(loads[0].rows.size(), 1u);
    EXPECT_STREQ(loads[0].rows[0].name, "bgtex27");
    qzTexList* const bg = loads[0].rows[0].list;
    // Comparing whole vectors fixes the order as well: poison, uv, light, with nothing else bound.
    EXPECT_EQ(loads[0].stubs, (std::vector<qzTexList*>{&poison, &uv, &light}));
    // Then the objects: three archives by name, the land and background
    // lists as nameless rows that only bind.
    const std::vector<std::string> names = {"objtex_stg27", "efftex_common", "objtex_common", "", ""};
    ASSERT_EQ(loads[1].rows.size(), names.size());
    // A null name is read as empty, because a std::string cannot be built from a null pointer.
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(loads[1].rows[i].name ? loads[1].rows[i].name : "", names[i]) << "row " << i;
    EXPECT_EQ(loads[1].rows[3].list, &land);
    // This is the very list that the first load received, so the background has to be loaded
    // before the objects can bind to it.
    EXPECT_EQ(loads[1].rows[4].list, bg);
}

// The stage's objects that draw from a few textures of its lists, each list
// by its textures' names, bound at the load with the others.
TEST_F(Stage27LightTest, ObjectsOwnListsHoldTheirTexturesAndAreBoundAtLoad) {
    struct Row {
        const char* what;
        qzTexList* list;
        std::vector<std::string> names;
    };
    // Names are compared by position, so the order inside a list is part of the check. Decorations
    // 3 to 5 share one list, which makes four lists for six kinds.
    const std::vector<Row> rows = {
        {"riding platform", &Stage27LastStepTexList,
         {"miu128_cg009", "miu128_cg016", "miu128_cg017", "miu256_cg001", "miu64_cg005", "miu64_cg006", "miu64_cg020",
          "miu64_cg021", "miu64_ee001"}},
        {"riding platform lamp", &Stage27LastStepLampTexList,
         {"miu128_cg005", "miu64_cg003", "miu64_cg007", "miu64_cg009"}},
        {"floating platform", &Stage27StepTexList,
         {"et64_3", "miu128_cg005", "miu128_cg016", "miu256_cg001", "miu64_cg005", "miu64_cg006", "miu64_cg010",
          "miu64_cg020"}},
        {"floating platform lamp", &Stage27StepLampTexList,
         {"miu128_cg005", "miu64_cg005", "miu64_cg007", "miu64_cg010"}},
        {"container", &Stage27ContTexList,
         {"miu128_cg009", "miu128_cg010", "miu128_cg017", "miu256_cg001", "miu256_cg004", "miu256_cg006", "miu64_cg004",
          "miu64_cg009", "miu64_cg020"}},
        {"decoration 0", &Stage27KazObjTexLists[0], {"miu256_cg001"}},
        {"decoration 1", &Stage27KazObjTexLists[1], {"miu128_cg016", "miu256_cg004", "miu512_cg003"}},
        {"decoration 2", &Stage27KazObjTexLists[2], {"miu128_cg007", "miu256_cg001", "miu64_cg009", "miu64_cg012"}},
        {"decorations 3 to 5", &Stage27KazObjTexLists[3], {"et64_4", "miu512_cg003", "miu64_cg007", "miu64_cg010"}},
        {"shutter", &Stage27ShutterTexList,
         {"miu128_cg004", "miu128_cg008", "miu128_cg016", "miu128_cg022", "miu256_cg004", "miu256_cg005", "miu256_cg006",
          "miu64_cg009", "miu64_cg019", "miu64_cg021"}},
        {"shutter lamps", &Stage27ShutterLampTexList, {"miu32_cg001"}},
    };
    static std::vector<qzTexList*> stubs;
    stubs.clear();
    StageServices services{};
    services.texturesLoad = [](const TexlistPair* table, qzTexList* const* const* models) {
        // The load calls this once for the background and once for the objects; the background's
        // call is passed over, so a list bound there does not count. The null checks come first
        // because strcmp cannot take null.
        if (!table || !table->name || std::strcmp(table->name, "objtex_stg27")) return;
        for (auto group = models; group && *group; ++group)
            for (auto list = *group; *list; ++list) stubs.push_back(*list);
    };
    StageServicesCurrent = &services;
    Stage27Load();
    Stage27Free();
    for (const Row& row : rows) {
        // Fatal, so that a shorter list is not read past its end. The names are read after
        // Stage27Free, so the lists must still hold them once the stage is released.
        ASSERT_EQ(row.list->count, row.names.size()) << row.what;
        for (std::size_t i = 0; i < row.names.size(); ++i)
            EXPECT_STREQ(row.list->textures.get()[i].name.get(), row.names[i].c_str()) << row.what << " " << i;
        EXPECT_NE(std::find(stubs.begin(), stubs.end(), row.list), stubs.end()) << row.what << " bound at load";
    }
}

// --- Light zones ---

TEST_F(Stage27LightTest, AZoneHoldsSlotThreeForOneFrameAtATime) {
    struct Case {
        bool request;
        int slotBefore;
        int slotAfter;
    };
    // From slot 1: in the zone twice, out, then out again.
    const Case steps[] = {{true, 1, 3}, {true, 3, 3}, {false, 3, 1}, {false, 1, 1}};
    Stage27Zones[0] = {};
    // Starts from 1, so that going back to the earlier slot cannot be mistaken for a plain reset
    // to 0.
    LightSlotForPlayer(0, 1);
    for (const Case& c : steps) {
        ASSERT_EQ(LightSideSlot[0], c.slotBefore);
        Stage27Zones[0].request = c.request;
        Stage27ZoneStep(0);
        EXPECT_EQ(LightSideSlot[0], c.slotAfter) << "request " << c.request;
        // The step uses up the request, so a zone has to ask again each frame to keep the slot.
        EXPECT_EQ(Stage27Zones[0].request, 0);
    }
    // Something else changed the slot meanwhile: it stays.
    Stage27Zones[0].request = 1;
    Stage27ZoneStep(0);
    // Slot 2 is set while the zone holds 3. The next step has no request, finds something other
    // than 3 and drops its claim instead of putting back 1.
    LightSlotForPlayer(0, 2);
    Stage27ZoneStep(0);
    EXPECT_EQ(LightSideSlot[0], 2);
    // TearDown does not touch the zones or the player's slot, so they are reset here.
    Stage27Zones[0] = {};
    LightSlotForPlayer(0, 0);
}

TEST_F(Stage27LightTest, APlayerWithin35OfAZoneAsksForIt) {
    Task* platform = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "platform");
    ASSERT_NE(platform, nullptr);
    platform->entity->pos = {0.0f, 0.0f, 0.0f};
    Task* zone = LightZoneCreate(platform);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->parent, platform);
    EXPECT_EQ(zone->entity->command, 1);
    Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(player, nullptr);
    qzVector centre;
    // The reach is taken from the centre of the player's first shape, not from the entity's
    // position, so the zone is placed relative to that centre.
    CollisionShapeWorldCenter(player->entity, &player->entity->colli->shapes[0], &centre);
    struct Case {
        float dx;
        bool asks;
    };
    const Case cases[] = {{34.9f, true}, {35.1f, false}, {-20.0f, true}};
    for (const Case& c : cases) {
        // Emptied for each row, otherwise the request raised at 34.9 would still be there at 35.1.
        Stage27Zones[0] = {};
        zone->entity->pos = {centre.x + c.dx, centre.y, centre.z};
        Stage27LightZoneExec(zone);
        EXPECT_EQ(Stage27Zones[0].request, c.asks ? 1 : 0) << "dx " << c.dx;
    }
    Stage27Zones[0] = {};
}

} // namespace stg27_module_test
