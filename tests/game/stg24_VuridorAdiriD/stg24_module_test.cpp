// Stage 24's module: its object list, the updrafts the hook applies to the
// players, and the object-set manager's engine core and story voices.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/texture/qz_texlist.h"
#include "src/camera/camera.h"
#include "src/core/texture.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/world/stage_light.h"

#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_wind.h"
#include "src/effect/particlecore.h"
#include "src/object/stage_object_services.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/stage_kit/final_base/lazer_barrier.h"
#include "src/stage_kit/final_base/o_cg_ditch.h"
#include "src/stage_kit/final_base/o_ee_asiba.h"
#include "src/stage_kit/final_base/o_ee_bridge.h"
#include "src/stage_kit/final_base/o_ee_cam.h"
#include "src/stage_kit/final_base/o_ee_capsulebomb.h"
#include "src/stage_kit/final_base/o_ee_drr.h"
#include "src/stage_kit/final_base/o_ee_laststep.h"
#include "src/stage_kit/final_base/o_ee_shutter.h"
#include "src/stage_module/stage_services.h"
#include "src/stg24_VuridorAdiriD/stg24.h"
#include "src/stg24_VuridorAdiriD/o_ee_small.h"
#include "src/stg24_VuridorAdiriD/stg24_bg.h"
#include "src/stg24_VuridorAdiriD/stg24_objects.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg24_module_test {

// --- The object list ---

TEST(Stage24ObjectList, RowsAreThoseOfTheStage) {
    ASSERT_EQ(Stage24ObjectList.count, 93u);
    const char* const names[] = {"RING", "RING_LINEAR", "RING_CIRCLE", "SPRA", "SPRB", "3SPRING", "BIGJUMP",
        "KASOKU", "SAVEPOINT", "SWITCH", "ITEMBOX", "ITEMBOXAIR", "ITEMBOXBALLOON", "LEVUPDAI", "GOALRING",
        "EMERALD", "UDREEL", "ORI", "DYNAMITE", "CONTWOOD", "CONTIRON", "ROCKET", "ROCKETMISSSILE", "SCHBOX",
        "HINTBOX", "MSGER", "SSS", "SOLIDBOX", "DMYOBJ", "SUDS SW", "SKULL", "PSKULL", "VOBIPIPE", "MINIMAL",
        "WSMMLS", "CONTVOBI", "STOPLSD", "GWKDAI", "KDASIBA", "KDWARPHOLE", "KDDOOR", "KDITEMBOX", "KDDRNGL",
        "KDDRNGC", "KDSPRING", "KDSPRINGB", "SPHERE", "CCYL", "CCUBE", "CWALL", "CCIRCLE", "MODMOD", "EFFOBJ0",
        "EFLENSF0", "BUNCHIN", "IRONBALL2", "E KUMI", "E GOLD", "E MURAK", "E PATH", "E NAMIE", "LINKLINK",
        "LIGHT SW", "STOPLOCKON", "PLOK THE CAT", "BRIDGE", "HATCH_A", "HATCH_B", "STEP", "WIND", "WIND2",
        "BRIDGE_DYNA", "DORYOKURO", "SHUTTER", "MUJINGUN", "KAZOBJ", "LASTSTEP", "CAMV", "CAMH",
        "CAPSULEBOMB_FAR", "L_ORANGE", "L_BLUE", "EECONT", "DITCH", "MACHINE", "LAZER", "E PATHMURAK", "STEPB",
        "TANK", "CAPSULEBOMB", "SHUTTER_FAR", "STEP_FAR", "STEPB_FAR"};
    // Ties the hand-written list to the literal that the loop below uses: a name too many or too
    // few stops the build.
    static_assert(sizeof names / sizeof names[0] == 93);
    for (int i = 0; i < 93; ++i) {
        EXPECT_STREQ(Stage24ObjectList.rows[i].name, names[i]) << "row " << i;
        EXPECT_NE(Stage24ObjectList.rows[i].exec, nullptr) << "row " << i;
        EXPECT_EQ(Stage24ObjectList.rows[i].level, 2) << "row " << i;
    }
    struct Row {
        int index;
        int work;
        int flags;
        float range;
        void (*exec)(Task*);
    };
    // The _FAR rows run the same function as their plain namesakes with another range:
    // CAPSULEBOMB, row 89, has 360000, which is 600 units squared, and CAPSULEBOMB_FAR, row 79,
    // has 1440000, which is 1200 squared. Rows with flags 0 have range 0. Row 86 is the one row
    // from 65 on that is not compared here.
    const Row rows[] = {
        {65, 0x6, 0x1, 640000.0f, ObjectEeBridge},       {66, 0x6, 0x1, 640000.0f, ObjectEeHatchA},
        {67, 0x6, 0x1, 640000.0f, ObjectEeHatchB},       {68, 0x6, 0x1, 360000.0f, ObjectEeStep},
        {69, 0x2, 0x1, 1000000.0f, ObjectEeWind},        {70, 0x2, 0x1, 1000000.0f, ObjectEeWind2},
        {71, 0x6, 0x1, 640000.0f, ObjectEeBridgeDyna},   {72, 0x6, 0x1, 1000000.0f, ObjectDoryokuro},
        {73, 0x2, 0x0, 0.0f, ObjectEeShutter},           {74, 0x2, 0x1, 360000.0f, ObjectMujinGun},
        {75, 0x2, 0x1, 1000000.0f, ObjectKazObj},        {76, 0x6, 0x1, 1000000.0f, ObjectLastStep},
        {77, 0x2, 0x1, 360000.0f, ObjectCamV},           {78, 0x2, 0x1, 360000.0f, ObjectCamH},
        {79, 0x2, 0x1, 1440000.0f, ObjectCapsuleBomb},   {80, 0x2, 0x1, 360000.0f, ObjectLampOrange},
        {81, 0x2, 0x1, 360000.0f, ObjectLampBlue},       {82, 0x2, 0x1, 1000000.0f, ObjectEeCont},
        {83, 0x2, 0x0, 0.0f, ObjectDitch},               {84, 0x2, 0x1, 640000.0f, ObjectMachine},
        {85, 0x6, 0x0, 0.0f, ObjectLazer},               {87, 0x6, 0x1, 360000.0f, ObjectEeStepB},
        {88, 0x2, 0x1, 360000.0f, ObjectEeTank},         {89, 0x2, 0x1, 360000.0f, ObjectCapsuleBomb},
        {90, 0x2, 0x1, 1000000.0f, ObjectEeShutter},     {91, 0x6, 0x1, 1000000.0f, ObjectEeStep},
        {92, 0x6, 0x1, 1000000.0f, ObjectEeStepB},
    };
    for (const Row& row : rows) {
        const ObjectListEntry& e = Stage24ObjectList.rows[row.index];
        EXPECT_EQ(e.workFlags, row.work) << e.name;
        EXPECT_EQ(e.flags, row.flags) << e.name;
        EXPECT_EQ(e.rangeSq, row.range) << e.name;
        EXPECT_EQ(e.exec, row.exec) << e.name;
    }
}

// --- Hook and manager ---

class Stage24HookTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedStory_ = StoryKind;
        savedZone_ = KillZoneTask;
        savedFog_ = FogControl;
        services_ = StageServicesDefault;
        services_.voicePlay = [](int clip) { Heard().push_back(clip); };
        // Player n is stored as -1 - n, so player 0 becomes -1 and misses stay apart from the
        // voice clips in the one list.
        services_.missedByZone = [](int n) { Heard().push_back(-1 - n); };
        StageServicesCurrent = &services_;
        Heard().clear();
        Stage24ObjSetMan = nullptr;
    }
    void TearDown() override {
        // Tasks are deleted before the services and globals go back, so whatever runs on deletion
        // still meets the state the test used.
        TaskDeleteAll();
        Stage24ObjSetMan = nullptr;
        StageServicesCurrent = &StageServicesDefault;
        StoryKind = savedStory_;
        KillZoneTask = savedZone_;
        FogControl = savedFog_;
        ObjectTest::TearDown();
    }
    // Voices played (their clip) and misses (-1 - player) in order.
    static std::vector<int>& Heard() {
        static std::vector<int> heard;
        return heard;
    }
    // Makes the manager without going through the hook. The tests then call its exec by hand, one
    // call for one frame.
    Task* Manager() { return TaskCreateWithWork(kTaskEntity, 2, Stage24ObjSetManExec, "ObjSetManExec"); }

    std::uint8_t savedStory_{};
    Task* savedZone_{};
    FogControlRecord savedFog_{};
    StageServices services_{};
};

TEST_F(Stage24HookTest, HookHandsTheStageFogToTheFogManagerEveryFrame) {
    // A record other than the stage's, so the fields the hook must change start with wrong values.
    // FogControl may point at this local when the test ends, and TearDown restores the saved
    // control.
    FogRecord other{};
    FogControl.current = &other;
    FogControl.target = &other;
    FogControl.busy = 1;
    Stage24Hook(nullptr);
    FogRecord* const stage = FogControl.current;
    EXPECT_NE(stage, &other);
    EXPECT_NE(stage, nullptr);
    EXPECT_EQ(FogControl.target, nullptr);
    EXPECT_EQ(FogControl.busy, 0);
    // Puts the wrong record back, so a hook that installed its fog only on the first call would
    // fail here.
    FogControl.current = &other;
    Stage24Hook(nullptr);
    EXPECT_EQ(FogControl.current, stage) << "the same record each frame";
}

// What the load hands to the texture, light, fog and sound steps: the background's
// textures bound into the two animated land lists, the land and background
// lists bound into the objects' stubs without being loaded by name, the
// stage light vector and all three light selectors, and the sound bank with
// the stage's sound table.
TEST_F(Stage24HookTest, LoadBindsTheLandListsLightsUpAndLoadsTheBankWithItsTable) {
    // One entry for each texturesLoad call. The stubs of all groups go into one flat list, so the
    // borders between groups are not kept.
    struct Load {
        std::vector<TexlistPair> rows;
        std::vector<qzTexList*> stubs;
    };
    static std::vector<Load> loads;
    static const SeBankTable* bankTable;
    static qzTexList land, uv, poison;
    loads.clear();
    bankTable = nullptr;
    const std::uint8_t savedFog = FogOnFlag;
    const qzVector savedVector = StageVector;
    const std::uint8_t savedMode2 = LightMode2;
    services_ = {};
    services_.symbol = [](const char* name) -> void* {
        if (!std::strcmp(name, "texlist_landtx24")) return &land;
        if (!std::strcmp(name, "texlist_landtx24_uv")) return &uv;
        if (!std::strcmp(name, "texlist_landtx24_Poison")) return &poison;
        return nullptr;
    };
    services_.texturesLoad = [](const TexlistPair* table, qzTexList* const* const* models) {
        Load load;
        // The table ends at a null list, not at a null name: rows that only bind have a list but
        // no name and must be kept.
        for (const TexlistPair* p = table; p->list; ++p) load.rows.push_back(*p);
        for (auto group = models; group && *group; ++group)
            for (auto list = *group; *list; ++list) load.stubs.push_back(*list);
        loads.push_back(load);
    };
    services_.soundBank = [](const char*, const SeBankTable* table) { bankTable = table; };
    static std::vector<std::string> fogSteps;
    static FogRecord* fogRecord;
    fogSteps.clear();
    fogRecord = nullptr;
    // The fog steps and the callbacks write into one list, so their order relative to each other
    // can be checked.
    services_.fogStartDefault = [] { fogSteps.push_back("start"); };
    services_.fogLoad = [](const char* name, FogRecord* record) {
        fogSteps.push_back(name);
        fogRecord = record;
    };
    services_.callbacksSet = [] { fogSteps.push_back("callbacks"); };
    // Both start at values the load must replace: the 2 has to become 0, and the slanted vector
    // has to become 0, 1, 0.
    LightMode2 = 2;
    StageVector = {0.5f, -1.0f, 0.25f};
    const std::uint8_t savedLandFlag = EffectLandSetUp;
    EffectLandSetUp = 0;
    Stage24Load();
    const std::uint8_t landFlag = EffectLandSetUp;
    EffectLandSetUp = savedLandFlag;
    // Copied before the hook and the release run, so the checks below see what the load alone left
    // behind. The land flag above is read at once for the same reason.
    const std::uint8_t mode2 = LightMode2;
    const qzVector vector = StageVector;
    Stage24Hook(nullptr);
    FogRecord* const current = FogControl.current;
    Stage24Free();
    // The globals go back before the first check, since a failing ASSERT leaves the function at
    // once and would skip the restoring.
    FogOnFlag = savedFog;
    StageVector = savedVector;
    LightMode2 = savedMode2;

    EXPECT_EQ(bankTable, &StageCommonSoundTable);
    EXPECT_EQ(landFlag, 1) << "the land display's flag, set by the load itself";
    // The fog started after the callbacks, its file read into the record the
    // hook hands to the fog manager.
    EXPECT_EQ(fogSteps, (std::vector<std::string>{"callbacks", "start", "stg24_fogA.bin"}));
    EXPECT_NE(fogRecord, nullptr);
    EXPECT_EQ(current, fogRecord);
    EXPECT_EQ(mode2, 0);
    EXPECT_EQ(vector.x, 0.0f);
    EXPECT_EQ(vector.y, 1.0f);
    EXPECT_EQ(vector.z, 0.0f);
    ASSERT_EQ(loads.size(), 2u);
    // The background first: its own archive, bound into poison and uv.
    ASSERT_EQ(loads[0].rows.size(), 1u);
    EXPECT_STREQ(loads[0].rows[0].name, "bgtex24");
    // Kept to compare with the objects' table: the list loaded by name here is the same object
    // that the last nameless row binds there.
    qzTexList* const bg = loads[0].rows[0].list;
    EXPECT_EQ(loads[0].stubs, (std::vector<qzTexList*>{&poison, &uv}));
    // Then the objects: three archives by name, the land and background
    // lists as nameless rows that only bind.
    const std::vector<std::string> names = {"objtex_stg24", "efftex_common", "objtex_common", "", ""};
    ASSERT_EQ(loads[1].rows.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(loads[1].rows[i].name ? loads[1].rows[i].name : "", names[i]) << "row " << i;
    EXPECT_EQ(loads[1].rows[3].list, &land);
    EXPECT_EQ(loads[1].rows[4].list, bg);
    // The stage's own stubs (the decorations' lists) lead the common ones.
    std::size_t own = 0;
    for (qzTexList* const* list = Stage24KazObjTexLists; *list; ++list, ++own) {
        ASSERT_LT(own, loads[1].stubs.size());
        EXPECT_EQ(loads[1].stubs[own], *list) << "stub " << own;
    }
    // Pins how many stubs were walked; an empty list would otherwise pass the loop without a
    // single check.
    EXPECT_EQ(own, 7u);
    EXPECT_GT(loads[1].stubs.size(), own) << "the common stubs follow";
}

TEST(Stage24Background, TreesAwayFromTheShaftAndPoisonPictures) {
    // The trees show from 180 units away, measured in x and z from -11, -9150, and the edge itself
    // counts as away. Offsets of 108 and 144 give 11664 + 20736 = 32400, which is 180 squared, so
    // they show; with 143.9 in place of 144 the distance falls just short and they do not.
    struct TreeRow {
        float x, z;
        bool shown;
    } const trees[] = {
        {-11.0f, -9150.0f, false}, {-11.0f + 179.9f, -9150.0f, false}, {-11.0f + 180.0f, -9150.0f, true},
        {-11.0f, -9150.0f - 180.0f, true}, {-11.0f - 108.0f, -9150.0f + 144.0f, true}, // 108-144-180
        {-11.0f - 108.0f, -9150.0f + 143.9f, false},
    };
    for (const TreeRow& row : trees)
        EXPECT_EQ(Stage24BgTreesShown(row.x, row.z), row.shown) << "camera " << row.x << ", " << row.z;
    // Each picture lasts two frames and thirteen follow one another, so the picture is frame / 2 %
    // 13. Frame 25 gives 12, and frame 26 gives 13 % 13 = 0. The largest frame halves to
    // 2147483647 and gives 10, which holds only while the arithmetic stays unsigned.
    struct PictureRow {
        std::uint32_t frame;
        int picture;
    } const pictures[] = {{0, 0}, {1, 0}, {2, 1}, {25, 12}, {26, 0}, {27, 0}, {4294967295u, 2147483647u % 13}};
    for (const PictureRow& row : pictures) EXPECT_EQ(Stage24PoisonPicture(row.frame), row.picture) << row.frame;
}

TEST_F(Stage24HookTest, HookKeepsOneManagerAndMakesAnotherOnceItIsGone) {
    Stage24Hook(nullptr);
    Task* first = Stage24ObjSetMan;
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name, "ObjSetManExec");
    Stage24Hook(nullptr);
    EXPECT_EQ(Stage24ObjSetMan, first);
    // Deleting the task clears the handle by itself, before the hook runs again. Without that the
    // hook would go on holding a pointer to a deleted task.
    TaskDelete(first);
    EXPECT_EQ(Stage24ObjSetMan, nullptr);
    Stage24Hook(nullptr);
    EXPECT_NE(Stage24ObjSetMan, nullptr);
}

TEST_F(Stage24HookTest, ManagerKeepsTheCoreWhileAPlayerIsWithinItsRadius) {
    StoryKind = 0;
    Task* manager = Manager();
    ASSERT_NE(manager, nullptr);
    // No player 1: no core.
    Stage24ObjSetManExec(manager);
    EXPECT_EQ(manager->firstChild, nullptr);
    // The player is moved along z alone, so the number added is the distance: 1501 is outside and
    // 1499 inside.
    Task* player = AddPlayer(0, kCharKitsoWalker, {kStage24CoreX, kStage24CoreY, kStage24CoreZ + 1501.0f});
    ASSERT_NE(player, nullptr);
    Stage24ObjSetManExec(manager);
    EXPECT_EQ(manager->firstChild, nullptr) << "1501 away";
    player->entity->pos.z = kStage24CoreZ + 1499.0f;
    Stage24ObjSetManExec(manager);
    Task* core = manager->firstChild;
    ASSERT_NE(core, nullptr) << "1499 away";
    EXPECT_EQ(core->exec, ObjectDoryokuro);
    ASSERT_NE(core->entity, nullptr);
    EXPECT_EQ(core->entity->pos.x, kStage24CoreX);
    EXPECT_EQ(core->entity->pos.y, kStage24CoreY);
    EXPECT_EQ(core->entity->pos.z, kStage24CoreZ);
    EXPECT_EQ(core->entity->rot.x, 0);
    EXPECT_EQ(core->entity->rot.y, 0);
    // A second frame keeps the one core.
    Stage24ObjSetManExec(manager);
    EXPECT_EQ(manager->firstChild, core);
    // A task alone among its siblings links to itself, so this shows that the second call added no
    // other core.
    EXPECT_EQ(core->next, core);
    // Out of the radius again: the core is told to go.
    player->entity->pos.z = kStage24CoreZ + 1501.0f;
    Stage24ObjSetManExec(manager);
    // The core is not deleted on the spot: its exec is swapped for TaskDelete, so it goes when it
    // is next run and the pointer can still be read here.
    EXPECT_EQ(core->exec, TaskDelete);
}

TEST_F(Stage24HookTest, StoryVoicesStartOnTheLedgeAndPlayOnFramesOneAnd240) {
    Task* manager = Manager();
    ASSERT_NE(manager, nullptr);
    // Far from the core (no child is made) and on or off the ledge.
    Task* player = AddPlayer(0, kCharKitsoWalker, {100000.0f, 0.0f, 0.0f});
    ASSERT_NE(player, nullptr);
    // The spots step away from the ledge's centre at -9, -1480, -9150: 149 across starts the voice
    // and 151 does not, 29 up or down starts it and 31 does not. The last one stands on the centre
    // but outside story play.
    struct Spot {
        float x, y, z;
        bool story;
        bool starts;
    } const spots[] = {
        {-9.0f + 149.0f, -1480.0f, -9150.0f, true, true},
        {-9.0f + 151.0f, -1480.0f, -9150.0f, true, false}, // beyond 150 across
        {-9.0f, -1480.0f, -9150.0f - 149.0f, true, true},
        {-9.0f, -1480.0f + 29.0f, -9150.0f, true, true},
        {-9.0f, -1480.0f - 29.0f, -9150.0f, true, true},
        {-9.0f, -1480.0f + 31.0f, -9150.0f, true, false},  // 30 or more above
        {-9.0f, -1480.0f - 31.0f, -9150.0f, true, false},  // 30 or more below
        {-9.0f, -1480.0f, -9150.0f, false, false},         // not story play
    };
    for (const Spot& s : spots) {
        // Set back for each spot, since a counter that has started runs on wherever the player
        // stands.
        manager->entity->counter = 0;
        StoryKind = s.story ? 1 : 0;
        player->entity->pos = {s.x, s.y, s.z};
        Heard().clear();
        Stage24ObjSetManExec(manager);
        // A spot near enough to the core can give the manager a child; deleting it keeps one round
        // from affecting the next.
        TaskDeleteChildren(manager);
        EXPECT_EQ(Heard(), s.starts ? std::vector<int>{205} : std::vector<int>{})
            << s.x << ", " << s.y << ", " << s.z << (s.story ? " story" : "");
        // One call takes the counter from 0 to 2: the ledge starts it at 1, frame 1 plays clip
        // 205, and the same call counts on to 2.
        EXPECT_EQ(manager->entity->counter, s.starts ? 2 : 0) << s.x << ", " << s.y << ", " << s.z;
    }
    // Once started the counter runs on off the ledge: 206 on frame 240 only.
    StoryKind = 1;
    player->entity->pos = {100000.0f, 0.0f, 0.0f};
    manager->entity->counter = 239;
    // The counter is not set again inside the loop. Each call raises it by one, so the calls meet
    // 239, 240 and 241 in step with the loop variable.
    for (int frame = 239; frame <= 241; ++frame) {
        Heard().clear();
        Stage24ObjSetManExec(manager);
        EXPECT_EQ(Heard(), frame == 240 ? std::vector<int>{206} : std::vector<int>{}) << "frame " << frame;
    }
    // It stops at 10000.
    manager->entity->counter = 9999;
    Stage24ObjSetManExec(manager);
    EXPECT_EQ(manager->entity->counter, 10000);
    Stage24ObjSetManExec(manager);
    EXPECT_EQ(manager->entity->counter, 10000);
}

TEST_F(Stage24HookTest, WindPushesLiftsAndBlowsOutOnlyAPlayerNotAlreadyMissed) {
    Task* player = AddPlayer(0, kCharKitsoWalker, {10.0f, 20.0f, 30.0f});
    ASSERT_NE(player, nullptr);
    PlayerWork* work = WorkOf(player);
    // Lift raises the player by this weight, not by the wind vector: 20 + 0.75 = 20.75. Together
    // with push it is 20 - 2 + 0.75 = 18.75. These values are exact in binary, so the checks can
    // compare for equality.
    work->physics.weight = 0.75f;
    // The kill-zone task only has to exist. Giving it a child marks a miss in progress, during
    // which no further miss may be reported.
    Task killZone{}, child{};
    // The wind vector is the same in each case, so the flags decide the outcome. The first case
    // sets none of the three effects, and the player stays put.
    struct Case {
        std::uint32_t flags;
        bool zone, busy, missed;
        qzVector pos;
        std::vector<int> heard;
    } const cases[] = {
        {0x1, true, false, false, {10.0f, 20.0f, 30.0f}, {}},
        {kStage24WindPush, true, false, false, {11.0f, 18.0f, 33.0f}, {}},
        {kStage24WindLift, true, false, false, {10.0f, 20.75f, 30.0f}, {}},
        {kStage24WindPush | kStage24WindLift, true, false, false, {11.0f, 18.75f, 33.0f}, {}},
        {kStage24WindLost, true, false, false, {10.0f, 20.0f, 30.0f}, {-1}},
        {kStage24WindLost, true, false, true, {10.0f, 20.0f, 30.0f}, {}},  // already missed
        {kStage24WindLost, false, false, false, {10.0f, 20.0f, 30.0f}, {}}, // no kill-zone task
        {kStage24WindLost, true, true, false, {10.0f, 20.0f, 30.0f}, {}},   // a miss in progress
    };
    for (const Case& c : cases) {
        player->entity->pos = {10.0f, 20.0f, 30.0f};
        work->powerUpFlags = c.missed ? kPowerMissed : 0;
        KillZoneTask = c.zone ? &killZone : nullptr;
        killZone.firstChild = c.busy ? &child : nullptr;
        Heard().clear();
        const WindResult wind = {c.flags, {1.0f, -2.0f, 3.0f}, {}};
        Stage24ApplyWind(0, &wind);
        EXPECT_EQ(player->entity->pos.x, c.pos.x) << "flags " << c.flags;
        EXPECT_EQ(player->entity->pos.y, c.pos.y) << "flags " << c.flags;
        EXPECT_EQ(player->entity->pos.z, c.pos.z) << "flags " << c.flags;
        EXPECT_EQ(Heard(), c.heard) << "flags " << c.flags << " zone " << c.zone << " busy " << c.busy
                                    << " missed " << c.missed;
    }
    work->powerUpFlags = 0;
    // The pointer may still hold the address of the local killZone, so it is cleared before that
    // goes out of scope and TearDown deletes the tasks.
    KillZoneTask = nullptr;
}

} // namespace stg24_module_test
