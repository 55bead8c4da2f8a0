// Stage 55: the object list, the load and release in their order with what
// they leave set, the glow level, the background's texture and light mode,
// the lamps per viewport and the light bombs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_particle.h"
#include "src/object/o_dynamite.h"
#include "src/object/object_hooks.h"
#include "src/stage_kit/final_base/lazer_barrier.h"
#include "src/stage_kit/final_base/light_bomb.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/stage_sound_table.h"
#include "graphics/texture/qz_texlist.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "src/stg22_DedarAduvez/stg22_objects.h"
#include "src/stage_kit/sand/o_pc_cont.h"
#include "src/stg55_RoreZoridi2P/stg55.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"
#include "tests/game/task_fixture.h"

namespace stg55_test {

// --- The object list ---

TEST(Stage55ObjectList, RowsAreThoseOfTheStage) {
    // The count is made up of the 65 names checked in order below (rows 0 to 64), the stage's 15
    // rows from 65 to 79, and row 80.
    ASSERT_EQ(Stage55ObjectList.count, 81u);
    struct Row {
        int index;
        const char* name;
        int work;
        int flags;
        float range;
    };
    // Rows 19, 20 and 27 lie among the first 65, whose loop compares names only; listing them here
    // has their work flags, flags and range checked too. Ranges are squared distances: 1000000 is
    // 1000 squared, 1440000 is 1200 squared.
    const Row own[] = {
        {65, "BRIDGE", 6, 0, 0.0f},          {66, "LAZER", 6, 0, 0.0f},
        {67, "FOGCOL", 2, 0, 0.0f},          {68, "STEP", 6, 1, 1000000.0f},
        {69, "BRIDGE_DYNA", 2, 0, 0.0f},     {70, "SHUTTER", 2, 1, 1000000.0f},
        {71, "LASTSTEP", 6, 1, 1000000.0f},  {72, "CONT", 2, 0, 0.0f},
        {73, "CAMV", 2, 0, 0.0f},            {74, "CAMH", 2, 0, 0.0f},
        {75, "CAPSULEBOMB", 2, 1, 1440000.0f}, {76, "KAZOBJ", 2, 1, 1000000.0f},
        {77, "SPARK", 2, 0, 0.0f},           {78, "REDLA", 2, 1, 1000000.0f},
        {79, "REDLB", 2, 1, 1000000.0f},     {19, "CONTWOOD", 2, 0, 0.0f},
        {20, "CONTIRON", 2, 0, 0.0f},        {27, "SOLIDBOX", 2, 0, 0.0f},
    };
    for (const Row& r : own) {
        const ObjectListEntry& e = Stage55ObjectList.rows[r.index];
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.workFlags, r.work) << r.name;
        EXPECT_EQ(e.level, 2) << r.name;
        EXPECT_EQ(e.flags, r.flags) << r.name;
        EXPECT_EQ(e.rangeSq, r.range) << r.name;
    }
    const char* const names[] = {
        "RING", "RING_LINEAR", "RING_CIRCLE", "SPRA", "SPRB", "3SPRING", "BIGJUMP", "KASOKU", "SAVEPOINT",
        "SWITCH", "ITEMBOX", "ITEMBOXAIR", "ITEMBOXBALLOON", "LEVUPDAI", "GOALRING", "EMERALD", "UDREEL", "ORI",
        "DYNAMITE", "CONTWOOD", "CONTIRON", "ROCKET", "ROCKETMISSSILE", "SCHBOX", "HINTBOX", "MSGER", "SSS",
        "SOLIDBOX", "DMYOBJ", "SUDS SW", "SKULL", "PSKULL", "VOBIPIPE", "MINIMAL", "WSMMLS", "CONTVOBI",
        "STOPLSD", "GWKDAI", "KDASIBA", "KDWARPHOLE", "KDDOOR", "KDITEMBOX", "KDDRNGL", "KDDRNGC", "KDSPRING",
        "KDSPRINGB", "SPHERE", "CCYL", "CCUBE", "CWALL", "CCIRCLE", "MODMOD", "EFFOBJ0", "EFLENSF0", "BUNCHIN",
        "IRONBALL2", "E KUMI", "E GOLD", "E EMI", "E PATH", "E NAMIE", "LINKLINK", "LIGHT SW", "STOPLOCKON",
        "PLOK THE CAT"};
    // The loop below counts to a literal 65. If a name is added to or dropped from the array, the
    // build stops here, before the loop can read past the end or leave a name unchecked.
    static_assert(sizeof names / sizeof names[0] == 65);
    for (int i = 0; i < 65; ++i) EXPECT_STREQ(Stage55ObjectList.rows[i].name, names[i]) << i;
    EXPECT_STREQ(Stage55ObjectList.rows[80].name, "ITEMBOXBAL GEN");
    for (std::uint32_t i = 0; i < Stage55ObjectList.count; ++i)
        EXPECT_NE(Stage55ObjectList.rows[i].exec, nullptr) << i;
    // The boxes are stage 28's, the barrier stage 22's.
    EXPECT_EQ(Stage55ObjectList.rows[19].exec, ContWoodInit);
    EXPECT_EQ(Stage55ObjectList.rows[20].exec, ContIronInit);
    EXPECT_EQ(Stage55ObjectList.rows[27].exec, SolidBoxInit);
    EXPECT_EQ(Stage55ObjectList.rows[66].exec, ObjectLazer);
}

// --- Load and release ---

std::vector<std::string> g_log;
// The recorder's lambdas capture nothing, so they share their lines through the global log. The
// fixture clears it before each test, and a test clears it again where it wants one phase alone.
void Log(const std::string& line) { g_log.push_back(line); }

// The separator follows every line, the last one too, so an expected text ends in "; " and an
// empty log gives an empty string.
std::string Join() {
    std::string out;
    for (const std::string& l : g_log) out += l + "; ";
    return out;
}

// Builds a service table whose entries write a line in place of the real work, so that a whole
// load or release can be compared as one text. The symbol lookup finds nothing under any name, and
// the expected load text accordingly begins with "no land".
StageServices Recorder() {
    StageServices s{};
    s.symbol = [](const char*) -> void* { return nullptr; };
    s.landInstall = [](const void* t) { Log(t ? "land" : "no land"); };
    s.texturesLoad = [](const TexlistPair* t, qzTexList* const* const*) { Log(std::string("textures ") + t[0].name); };
    s.texturesFree = [](const TexlistPair* t, qzTexList* const* const*) {
        Log(std::string("textures free ") + t[0].name);
    };
    s.placementLoad = []() -> void* {
        Log("placement");
        // Any non-null address will do as the placement's handle: the recorder's set and free
        // entries ignore the pointer they get.
        return &g_log;
    };
    s.placementSet = [](const ObjectList* l, void*) { Log("set objects " + std::to_string(l->count)); };
    s.placementFree = [](void*) { Log("placement free"); };
    s.setObjectDelete = [] { Log("set delete"); };
    s.camerasLoad = [] { Log("cameras"); };
    s.particlesStart = [] { Log("particles"); };
    s.particlesFree = [] { Log("particles free"); };
    s.lightDefaults = [](const LightSlot* a, const LightSlot* b) {
        // std::to_string prints a floating-point value with six decimals, hence "1.000000
        // 0.500000" in the expected text.
        Log("lights " + std::to_string(a->diffuse) + " " + std::to_string(b->diffuse));
    };
    s.lightFileLoad = [](const char* name) { Log(std::string("light ") + name); };
    s.musicFadeIn = [](int t) { Log("fade in " + std::to_string(t)); };
    s.musicSetStage = [](const char* track) { Log(std::string("music ") + track); };
    s.paths = [](const PathRecord* const*) { Log("paths"); };
    s.killZones = [](const KillZoneEntry*) { Log("kill zones"); };
    // A null row list gets wording of its own, so the expected release text also proves that its
    // last step passes null.
    s.motionsRemove = [](const StageMotionRow* r) { Log(r ? "motions remove" : "players stand"); };
    s.hookInstall = [](int slot) { Log(std::string("hook ") + kHookSlotNames[slot]); };
    s.hookClear = [](int slot) { Log(std::string("unhook ") + kHookSlotNames[slot]); };
    s.messagesLoad = [](const char* name) { Log(std::string("mh ") + name); };
    s.messagesFree = [] { Log("messages free"); };
    s.hintBoxLoad = [](const char* name) { Log(std::string("bh ") + name); };
    s.hintBoxFree = [] { Log("bh free"); };
    s.callbacksSet = [] { Log("callbacks"); };
    s.soundBank = [](const char* name, const SeBankTable* t) {
        // The table is told apart by address, so the log shows whether the bank came with the
        // common table, another one or none.
        Log(std::string("sound ") + name +
            (t == &StageCommonSoundTable ? " common table" : t ? " own table" : " no table"));
    };
    s.landManagerDelete = [] { Log("land manager delete"); };
    s.taskDelete = [](Task* t) {
        // The name is read before the deletion, after which the task must not be touched. Unlike
        // the other entries this one also does the real work, because tests look at what the
        // deletion leaves behind, such as bombs that go with their parent.
        Log(std::string("delete ") + (t->name ? t->name : "?"));
        TaskDelete(t);
    };
    return s;
}

// Keeps every global the stage touches and puts it back.
class Stage55Test : public tasktest::TaskTest {
protected:
    // Two kinds of globals are handled here: those that may hold a value from outside are saved
    // and put back in TearDown, while the stage's own lamps, bombs and glow are simply zeroed
    // before and after each test. The fresh matrix stack with the identity on top keeps out a
    // matrix left by an earlier test.
    void SetUp() override {
        TaskTest::SetUp();
        services_ = Recorder();
        StageServicesCurrent = &services_;
        g_log.clear();
        savedHook_ = ExplosionHook;
        savedGlow_ = StageGlowFlag;
        savedFog_ = FogOnFlag;
        savedMode_ = qzLightMode;
        savedBits_ = qzLightEnableBits;
        savedBlasts_ = DynamiteBlastCount;
        savedView_ = CameraViewIndex;
        for (int n = 0; n < 2; ++n) savedPlayers_[n] = PlayerEntities[n];
        Clear();
        qzMatrixStackInit();
        qzMtxIdentityTop();
    }
    // The order matters. The release runs while the recorder is still installed, so its calls end
    // in the log and not in the default services. The saved globals follow only afterwards,
    // because the release itself clears ExplosionHook and FogOnFlag and would wipe values put back
    // earlier.
    void TearDown() override {
        Stage55Free();
        TaskDeleteAll();
        StageServicesCurrent = &StageServicesDefault;
        ExplosionHook = savedHook_;
        StageGlowFlag = savedGlow_;
        FogOnFlag = savedFog_;
        qzLightMode = savedMode_;
        qzLightEnableBits = savedBits_;
        DynamiteBlastCount = savedBlasts_;
        CameraViewIndex = savedView_;
        for (int n = 0; n < 2; ++n) PlayerEntities[n] = savedPlayers_[n];
        Clear();
        TaskTest::TearDown();
    }
    // Forgets the task pointers without deleting the tasks, which is why TearDown calls it only
    // after TaskDeleteAll. Called with a bomb alive, it would leave a running task that its light
    // no longer knows.
    static void Clear() {
        LightBombMask = 0;
        for (Task*& t : LightBombTasks) t = nullptr;
        for (Stage55Light& l : Stage55Lights) l = {};
        Stage55LightTask = nullptr;
        Stage55BgTask = nullptr;
        Stage55GlowState = {};
    }
    StageServices services_{};
    ExplosionHookFn savedHook_{};
    std::uint8_t savedGlow_{}, savedFog_{};
    int savedMode_{}, savedView_{};
    std::uint32_t savedBits_{};
    std::int32_t savedBlasts_{};
    EntityData* savedPlayers_[2]{};
};

TEST_F(Stage55Test, LoadAndReleaseRunTheirStepsInOrder) {
    // Both flags start at 0, so a 1 after the load can only have been set by the load.
    StageGlowFlag = 0;
    FogOnFlag = 0;
    Stage55Load();
    EXPECT_EQ(Join(), "no land; textures bgtex55; textures objtex_stg27; placement; set objects 81; cameras; "
                      "particles; lights 1.000000 0.500000; light stg55_light.bin; fade in 0; music l_colony.adx; "
                      "paths; kill zones; hook ring-loss; hook item panel; hook glow draw; mh mh0055; bh bh0055; "
                      "callbacks; sound se_ac_lc.mlt common table; ");
    EXPECT_EQ(StageGlowFlag, 1);
    EXPECT_EQ(FogOnFlag, 1) << "the stored fog switched on";
    EXPECT_EQ(ExplosionHook, stage55::LightBombAdd);
    ASSERT_NE(Stage55LightTask, nullptr);
    EXPECT_STREQ(Stage55LightTask->name, "LiExec");
    ASSERT_NE(Stage55BgTask, nullptr);
    EXPECT_STREQ(Stage55BgTask->name, "BgInit");

    g_log.clear();
    Stage55Free();
    // The lamp task goes first, and the texture lists are freed in the reverse of their loading
    // order. The hooks are no mirror image: they are installed as ring-loss, item panel, glow
    // draw, but glow draw is removed first and the other two keep their order.
    EXPECT_EQ(Join(), "delete LiExec; bh free; messages free; unhook glow draw; unhook ring-loss; unhook item panel; "
                      "particles free; textures free objtex_stg27; textures free bgtex55; set delete; "
                      "placement free; land manager delete; players stand; ");
    EXPECT_EQ(Stage55LightTask, nullptr);
    EXPECT_EQ(ExplosionHook, nullptr);
    EXPECT_EQ(FogOnFlag, 0);
    EXPECT_EQ(StageGlowFlag, 1) << "the release leaves the glow flag set";
    g_log.clear();
    // The fixture's TearDown releases once more after a test that has already done so, so a
    // repeated release must call no service at all.
    Stage55Free();
    EXPECT_TRUE(g_log.empty()) << Join();
}

// The object table binds by name into the own lists of the stage 27 objects
// the stage places (and the laser barrier's), and the release unbinds them;
// the capsule bombs draw from the "objtex_stg27" list while the stage runs.
TEST_F(Stage55Test, LoadBindsTheColonyObjectsOwnListsAndTheReleaseUnbindsThem) {
    // Blocks of bytes stand for three texture records. The checks below compare only their
    // addresses, which is enough to tell which picture an entry was bound to.
    alignas(16) static unsigned char pictures[3][64];
    static qzTexName names[3] = {{"miu32_cg001", 0, nullptr}, {"tx_spark007", 0, nullptr}, {"miu64_ee001", 0, nullptr}};
    static qzTexList archive = {names, 3};
    for (int i = 0; i < 3; ++i) names[i].texture = reinterpret_cast<qzTextureMemRecord*>(pictures[i]);
    // The lambda below captures nothing and can therefore write only to a static local. Being
    // static, it would keep its value if the test ran twice in one process, hence the explicit
    // reset on the next line.
    static qzTexList* objtex27;
    objtex27 = nullptr;
    // The tables' archives stand in for one small archive, bound for real.
    services_.texturesLoad = [](const TexlistPair* t, qzTexList* const* const* models) {
        // Remembers the stage's real list before the small archive takes its place, since the test
        // later compares that address with Stage27ObjectTextures.
        if (std::string(t[0].name) == "objtex_stg27") objtex27 = t[0].list;
        const TexlistPair only[] = {{nullptr, &archive}, {nullptr, nullptr}};
        TexlistTableLoad(only, models);
    };
    services_.texturesFree = [](const TexlistPair*, qzTexList* const* const* models) {
        // Hands the models on, so that their entries are unbound for real; the static archive is
        // not passed.
        TexlistTableFree(nullptr, models);
    };
    // "entry" is an index into the object's own list and "picture" one into the pictures above. A
    // picture of -1 marks an entry that must stay null after the load. Two rows expect picture 2,
    // which shows that one archive picture can serve several lists.
    struct Bound {
        const char* what;
        const qzTexList* list;
        int entry;
        int picture;
    };
    const Bound rows[] = {
        {"shutter lamps", &Stage27ShutterLampTexList, 0, 0},
        {"spark picture 7", &Stage27SparkTexList, 6, 1},
        {"riding platform", &Stage27LastStepTexList, 8, 2},
        {"security camera lamp", &Stage27CamVTexList, 2, -1},
        {"laser barrier", &LazerTexList, 2, 2},
    };
    Stage55Load();
    ASSERT_NE(objtex27, nullptr);
    EXPECT_EQ(Stage27ObjectTextures, objtex27);
    for (const Bound& b : rows) {
        const void* want = b.picture < 0 ? nullptr : pictures[b.picture];
        EXPECT_EQ(b.list->textures.get()[b.entry].texture.get(), want) << b.what;
    }
    Stage55Free();
    EXPECT_EQ(Stage27ObjectTextures, nullptr);
    for (const Bound& b : rows) EXPECT_EQ(b.list->textures.get()[b.entry].texture.get(), nullptr) << b.what;
}

// Stage55LightTask doubles as the guard against a second lamp task: when it is already set, the
// load leaves it alone. A plain task is put there, so a task the load made by mistake would stand
// out by its name, "LiExec".
TEST_F(Stage55Test, ALoadWhileTheLampTaskRunsMakesNoSecond) {
    Task* running = tasktest::MakeTask(0, 7);
    Stage55LightTask = running;
    Stage55Load();
    EXPECT_EQ(Stage55LightTask, running);
    int lamps = 0;
    const Task* t = TaskLevelHeads[0];
    // The tasks of a level form a ring, so the walk ends on meeting the head again, and the test
    // at the bottom lets the head itself be visited first. The null checks cover a level without
    // tasks.
    do {
        if (t && t->name && std::string(t->name) == "LiExec") ++lamps;
        t = t ? t->next : nullptr;
    } while (t && t != TaskLevelHeads[0]);
    EXPECT_EQ(lamps, 0);
}

// --- The glow level ---

TEST_F(Stage55Test, GlowLevelFollowsThePowerThatBlastsRaise) {
    struct Case {
        float level, power;
        int blasts;
        float nextLevel, nextPower;
    };
    // The level moves 38% of the way to the power as it was before this frame: from 0 with power 4
    // it reaches 1.52. The power then becomes 0.968 of itself plus 0.8 per blast, at most 5: 4
    // with one blast gives 3.872 + 0.8 = 4.672.
    const Case cases[] = {
        {0.0f, 1.0f, 0, 0.38f, 0.968f},
        {0.0f, 1.0f, 2, 0.38f, 2.568f},
        {1.0f, 0.0f, 1, 0.62f, 0.8f},
        {0.0f, 4.0f, 1, 1.52f, 4.672f},   // below the cap
        {0.0f, 5.0f, 1, 1.9f, 5.0f},      // 5.64 capped at 5
        {2.0f, 2.0f, 0, 2.0f, 1.936f},
    };
    for (const Case& c : cases) {
        Stage55GlowState = {c.level, c.power};
        DynamiteBlastCount = c.blasts;
        Stage55FrameHook(nullptr);
        EXPECT_FLOAT_EQ(Stage55GlowState.level, c.nextLevel) << c.level << " " << c.power << " " << c.blasts;
        EXPECT_FLOAT_EQ(Stage55GlowState.power, c.nextPower) << c.level << " " << c.power << " " << c.blasts;
        // The hook uses up the count; left standing, the same blast would raise the power again on
        // the next frame.
        EXPECT_EQ(DynamiteBlastCount, 0);
    }
}

// --- The background ---

TEST(Stage55Background, TextureCyclesOneToThirteenAtHalfTheFrameRate) {
    struct Case {
        std::uint32_t frame;
        std::uint16_t word, texture;
    };
    // The texture is frame / 2 in whole numbers, modulo 13, plus 1: frame 24 gives 12 + 1 = 13 and
    // frame 26 starts again at 1. The low 14 bits that come in are replaced, not added to, so
    // 0x3FFF at frame 27 still yields 1.
    const Case cases[] = {
        {0, 0x0000, 1}, {1, 0x0000, 1}, {2, 0x0000, 2}, {24, 0x0000, 13}, {25, 0x0000, 13},
        {26, 0x0000, 1}, {27, 0x3FFF, 1}, {51, 0x0007, 13}, {52, 0x0000, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stage55BgTextureWord(c.frame, c.word), c.texture) << "frame " << c.frame;
    // The two high bits stay.
    EXPECT_EQ(Stage55BgTextureWord(24, 0xC005), 0xC00D);
    EXPECT_EQ(Stage55BgTextureWord(2, 0x4000), 0x4002);
}

TEST_F(Stage55Test, BackgroundTaskHoldsTheMultiLightModeWhileItLives) {
    // 2 is merely a mode other than the 1 that the task sets, so that both the change and its
    // undoing can be seen.
    qzLightMode = 2;
    Stage55Load();
    Task* bg = Stage55BgTask;
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(qzLightMode, 2) << "until its first run";
    // The load only creates the task, so the test runs it by hand. The first run switches the mode
    // and replaces the task's own function with NullTaskFunc, so the switch is made once; deleting
    // the task brings the old mode back.
    bg->exec(bg);
    EXPECT_EQ(qzLightMode, 1);
    EXPECT_EQ(bg->exec, static_cast<TaskFunc>(NullTaskFunc));
    TaskDelete(bg);
    EXPECT_EQ(qzLightMode, 2);
    EXPECT_EQ(Stage55BgTask, nullptr);
}

// --- The lamps ---

TEST_F(Stage55Test, PlayerLampFollowsThePlayerOfTheViewportBeingDrawn) {
    EntityData one{}, two{};
    one.pos = {100.0f, 0.0f, 0.0f};
    one.rot.y = 0x8000; // no turn: the lamp points along -x
    two.pos = {-300.0f, 50.0f, 20.0f};
    two.rot.y = 0x8000;
    PlayerEntities[0] = &one;
    PlayerEntities[1] = &two;
    // The lamp's direction is (-1, -0.2, 0) brought to length 1, about (-0.981, -0.196, 0). It
    // sits 8 back along that line from a point 10 above the player: for the first player at x 100,
    // near x 107.84 and y 11.57.
    const float dx = -1.0f / std::sqrt(1.04f), dy = -0.2f / std::sqrt(1.04f);
    struct Case {
        int view;
        const EntityData* player;
    };
    // Both viewports share a single player lamp, which is worked out afresh at each display call.
    // Going back to view 0 at the end shows that nothing of the second player sticks.
    const Case cases[] = {{0, &one}, {1, &two}, {0, &one}};
    for (const Case& c : cases) {
        CameraViewIndex = c.view;
        Stage55LightDisplay(nullptr);
        const Stage55Light& l = Stage55Lights[kStage55PlayerLamp];
        EXPECT_NEAR(l.direction.x, dx, 1e-5f) << "view " << c.view;
        EXPECT_NEAR(l.direction.y, dy, 1e-5f) << "view " << c.view;
        EXPECT_NEAR(l.position.x, c.player->pos.x - 8.0f * dx, 1e-3f) << "view " << c.view;
        EXPECT_NEAR(l.position.y, c.player->pos.y + 10.0f - 8.0f * dy, 1e-3f) << "view " << c.view;
        EXPECT_NEAR(l.position.z, c.player->pos.z, 1e-3f) << "view " << c.view;
        EXPECT_TRUE(Stage55LightEnabled(kStage55PlayerLamp));
        EXPECT_FLOAT_EQ(l.colour[2], 0.8f);
        // 0.6108652 radians are 35 degrees.
        EXPECT_FLOAT_EQ(l.cone[3], std::cos(0.6108652f));
        EXPECT_FLOAT_EQ(l.distance[2], 0.0000720165f);
    }
    // A quarter turn of the player turns the lamp with him.
    one.rot.y = 0x4000;
    CameraViewIndex = 0;
    Stage55LightDisplay(nullptr);
    // A full turn is 0x10000, so going from 0x8000 to 0x4000 is a quarter turn and the whole
    // horizontal part moves from x to z. The absolute value leaves open to which side the lamp
    // turns.
    EXPECT_NEAR(std::fabs(Stage55Lights[kStage55PlayerLamp].direction.z), -dx, 1e-4f);
    EXPECT_NEAR(Stage55Lights[kStage55PlayerLamp].direction.x, 0.0f, 1e-4f);

    // The overhead lamp hangs at 280 whatever the viewport.
    const Stage55Light& top = Stage55Lights[kStage55OverheadLamp];
    EXPECT_FLOAT_EQ(top.position.y, 280.0f);
    EXPECT_FLOAT_EQ(top.direction.y, -1.0f);
    EXPECT_FLOAT_EQ(top.colour[0], 0.5f);
    EXPECT_FLOAT_EQ(top.colour[2], 0.6f);
    EXPECT_FLOAT_EQ(top.distance[1], 0.00145833f);
    EXPECT_TRUE(Stage55LightEnabled(kStage55OverheadLamp));

    // Without the viewport's player the player lamp stays as it was.
    PlayerEntities[1] = nullptr;
    // The enable bit is cleared by hand because the earlier calls left it on. Still clear after
    // the call, it proves that the display skipped the lamp.
    qzLightEnableBits &= ~(1u << kStage55PlayerLamp);
    CameraViewIndex = 1;
    Stage55LightDisplay(nullptr);
    EXPECT_FALSE(Stage55LightEnabled(kStage55PlayerLamp));
}

// --- The light bombs ---

Task* Bomb(int light) { return LightBombTasks[light]; }

// A flash needs a size above 1 to light a bomb. Its power is a tenth of the size, at most 2: size
// 1.1 gives 0.11, while size 30 would give 3 and is held at 2. With no light in use the bomb takes
// light 3.
TEST_F(Stage55Test, AFlashAboveSizeOneLightsABombThatFadesAway) {
    struct Case {
        float size;
        bool lit;
        float power;
    };
    const Case cases[] = {{1.0f, false, 0.0f}, {0.5f, false, 0.0f}, {1.01f, true, 0.101f},
                          {1.1f, true, 0.11f},  {30.0f, true, 2.0f}};
    const qzVector at = {10.0f, 0.0f, 10.0f};
    for (const Case& c : cases) {
        stage55::LightBombAdd(&at, nullptr, c.size, 0.0f);
        ASSERT_EQ(Bomb(3) != nullptr, c.lit) << "size " << c.size;
        // The mask bit and the task pointer describe the same light and must agree: the bit says
        // the light is in use, the pointer which bomb uses it.
        EXPECT_EQ((LightBombMask >> 3 & 1u) != 0, c.lit) << "size " << c.size;
        if (!c.lit) continue;
        Task* bomb = Bomb(3);
        EXPECT_FLOAT_EQ(stage55::LightBombPower(bomb), c.power) << "size " << c.size;
        EXPECT_EQ(bomb->entity->command, 3);
        EXPECT_STREQ(bomb->name, "LightBombExec") << "a task of its own without the lamp task";
        // Deleting the bomb also gives back its mask bit, without which the next case would not
        // find light 3 free.
        TaskDelete(bomb);
        EXPECT_EQ(LightBombMask, 0u);
    }
    // Power 0.11 decays 3% a frame: 0.1067, 0.1035, 0.1004, then below 0.1.
    stage55::LightBombAdd(&at, nullptr, 1.1f, 0.0f);
    Task* bomb = Bomb(3);
    ASSERT_NE(bomb, nullptr);
    for (int frame = 1; frame <= 3; ++frame) {
        stage55::LightBombExec(bomb);
        ASSERT_EQ(Bomb(3), bomb) << "frame " << frame;
    }
    EXPECT_GT(stage55::LightBombLevel(bomb), 0.0f);
    // The fourth step takes the power from 0.1004 to 0.0974, and below 0.1 the bomb deletes
    // itself. The local pointer is stale from here on, so the checks go through the light's table
    // entry.
    stage55::LightBombExec(bomb);
    EXPECT_EQ(Bomb(3), nullptr);
    EXPECT_EQ(LightBombMask, 0u);
}

TEST_F(Stage55Test, FlashesJoinTheNearestBombOrTakeTheOtherLight) {
    const qzVector origin = {0.0f, 0.0f, 0.0f};
    const qzVector far = {500.0f, 0.0f, 0.0f};
    // One bomb and no other user: a far flash joins it.
    stage55::LightBombAdd(&origin, nullptr, 2.0f, 0.0f);
    ASSERT_NE(Bomb(3), nullptr);
    stage55::LightBombAdd(&far, nullptr, 3.0f, 0.0f);
    EXPECT_EQ(Bomb(4), nullptr);
    // Joining adds the powers: 0.2 from size 2 and 0.3 from size 3 make 0.5.
    EXPECT_FLOAT_EQ(stage55::LightBombPower(Bomb(3)), 0.5f);
    TaskDelete(Bomb(3));

    // Light 3 held by another user, a bomb on light 4 at the origin.
    struct Case {
        float distance;
        bool joins;
    };
    // A flash joins at a distance below 130; at exactly 130 it does not. With light 3 taken and
    // the bomb on light 4 there is no third choice, so a flash that fails to join is dropped: the
    // power stays at 0.2 and the mask does not change.
    const Case cases[] = {{200.0f, false}, {130.0f, false}, {129.0f, true}, {100.0f, true}};
    for (const Case& c : cases) {
        // A set bit without a task in LightBombTasks is how another user's hold on a light looks
        // to the bombs, so the next bomb has to take light 4.
        LightBombMask = 1u << 3;
        stage55::LightBombAdd(&origin, nullptr, 2.0f, 0.0f);
        Task* bomb = Bomb(4);
        ASSERT_NE(bomb, nullptr);
        const qzVector at = {c.distance, 0.0f, 0.0f};
        stage55::LightBombAdd(&at, nullptr, 3.0f, 0.0f);
        EXPECT_FLOAT_EQ(stage55::LightBombPower(bomb), c.joins ? 0.5f : 0.2f) << c.distance;
        EXPECT_EQ(LightBombMask, (1u << 3) | (1u << 4)) << c.distance;
        TaskDelete(bomb);
        EXPECT_EQ(LightBombMask, 1u << 3) << "light 3 stays with its user";
    }
}

TEST_F(Stage55Test, ABombAtFullPowerIgnoresFlashesAndTheOtherBombStaysWhenOneGoes) {
    const qzVector a = {0.0f, 0.0f, 0.0f};
    struct Case {
        float before, size, after;
    };
    // A tenth of the size is added and the sum is held at 2: 1.5 + 0.2 = 1.7, but 1.95 + 0.2 and
    // 1.99 + 0.105 both end at 2.
    const Case cases[] = {{2.0f, 5.0f, 2.0f}, {1.95f, 2.0f, 2.0f}, {1.5f, 2.0f, 1.7f}, {1.99f, 1.05f, 2.0f}};
    for (const Case& c : cases) {
        stage55::LightBombAdd(&a, nullptr, 2.0f, 0.0f);
        Task* bomb = Bomb(3);
        ASSERT_NE(bomb, nullptr);
        // The bomb's power is kept in spare1.f, so the test can start from values that no single
        // flash would need to produce.
        bomb->spare1.f = c.before;
        stage55::LightBombAdd(&a, nullptr, c.size, 0.0f);
        EXPECT_FLOAT_EQ(stage55::LightBombPower(bomb), c.after) << c.before << " + " << c.size;
        TaskDelete(bomb);
    }
    // Two bombs: light 3 held by another user while the second is lit.
    stage55::LightBombAdd(&a, nullptr, 2.0f, 0.0f);
    Task* first = Bomb(3);
    // Only the pointer is taken away; the mask bit stays set. Light 3 then counts as used but
    // offers no bomb to join, which forces the second flash onto light 4. The pointer has to be
    // put back afterwards, as the later checks find the first bomb through it.
    LightBombTasks[3] = nullptr; // another user's mark for a moment
    const qzVector b = {1000.0f, 0.0f, 0.0f};
    stage55::LightBombAdd(&b, nullptr, 2.0f, 0.0f);
    LightBombTasks[3] = first;
    Task* second = Bomb(4);
    ASSERT_NE(second, nullptr);
    TaskDelete(second);
    EXPECT_EQ(LightBombMask, 1u << 3) << "freeing light 4 leaves light 3 in use";
    EXPECT_EQ(Bomb(3), first);
    // No free light: a flash far from both drops.
    LightBombMask |= 1u << 4;
    LightBombTasks[4] = nullptr;
    // The flash is 1000 away from the remaining bomb and both bits are set, so it can neither join
    // nor take a light. The bit for light 4 was set by hand with no task behind it, so it is also
    // cleared by hand below.
    stage55::LightBombAdd(&b, nullptr, 2.0f, 0.0f);
    EXPECT_FLOAT_EQ(stage55::LightBombPower(first), 0.2f);
    LightBombMask &= ~(1u << 4);
    TaskDelete(first);
}

// The release deletes the lamp task and has no step of its own for bombs, so they depend on being
// its children. A bomb that is lit while no lamp task exists stands alone instead, as the fading
// test shows.
TEST_F(Stage55Test, BombsAreChildrenOfTheLampTaskAndGoWithIt) {
    Stage55Load();
    ASSERT_NE(Stage55LightTask, nullptr);
    const qzVector a = {0.0f, 0.0f, 0.0f};
    stage55::LightBombAdd(&a, nullptr, 2.0f, 0.0f);
    ASSERT_NE(Bomb(3), nullptr);
    EXPECT_EQ(Bomb(3)->parent, Stage55LightTask);
    Stage55Free();
    EXPECT_EQ(Bomb(3), nullptr);
    EXPECT_EQ(LightBombMask, 0u);
}

// Both bombs reach the renderer: the one on light 4 as much as the one on
// light 3, each in its own device slot with its colour and place.
TEST_F(Stage55Test, EachBombLightsItsOwnDeviceSlot) {
    struct Case {
        int light;
        qzVector at;
        float level;
    };
    const Case cases[] = {{3, {10.0f, 0.0f, 0.0f}, 0.5f}, {4, {-40.0f, 5.0f, 7.0f}, 0.25f}};
    // The first bomb takes light 3; while it passes for another user's, the
    // second takes light 4.
    stage55::LightBombAdd(&cases[0].at, nullptr, 2.0f, 0.0f);
    Task* first = Bomb(3);
    ASSERT_NE(first, nullptr);
    LightBombTasks[3] = nullptr;
    stage55::LightBombAdd(&cases[1].at, nullptr, 2.0f, 0.0f);
    LightBombTasks[3] = first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.light);
        Task* bomb = Bomb(c.light);
        ASSERT_NE(bomb, nullptr);
        // The display takes its brightness from the entity's scale.x. Writing it directly sets an
        // exact level without stepping the bomb through its frames.
        bomb->entity->scale.x = c.level;
        stage55::LightBombDisplay(bomb);
        EXPECT_TRUE(Stage55LightEnabled(c.light));
        const QXVLightRecord* slot = QXVLightSlotGet(c.light);
        ASSERT_NE(slot, nullptr);
        // The colour may be off by one step of an 8-bit channel; place and direction are compared
        // as floats. Blue is 0.9 of the level, and the light hangs 180 above the flash.
        EXPECT_NEAR(slot->colour[0], c.level, 1.0f / 255.0f);
        EXPECT_NEAR(slot->colour[2], 0.9f * c.level, 1.0f / 255.0f);
        EXPECT_FLOAT_EQ(slot->position[0], c.at.x);
        EXPECT_FLOAT_EQ(slot->position[1], c.at.y + 180.0f);
        EXPECT_FLOAT_EQ(slot->position[2], c.at.z);
        EXPECT_FLOAT_EQ(slot->direction[1], -1.0f);
    }
    for (const Case& c : cases) TaskDelete(Bomb(c.light));
}

TEST_F(Stage55Test, BombLightWidensWithItsLevel) {
    const qzVector a = {5.0f, 20.0f, -5.0f};
    stage55::LightBombAdd(&a, nullptr, 2.0f, 0.0f);
    Task* bomb = Bomb(3);
    ASSERT_NE(bomb, nullptr);
    struct Case {
        float level;
        bool cone;
        float grey;
    };
    // The cone angle 25 b + 3 degrees: a cone up to 90 degrees, none beyond.
    const Case cases[] = {{0.0f, true, 0.0f}, {0.5f, true, 0.5f}, {3.48f, true, 1.0f}, {3.5f, false, 1.0f}};
    // Level 0.5 gives 15.5 degrees. Level 3.48 gives exactly 90 and still has a cone, while 3.5
    // gives 90.5 and has none. The colour stops at 1 although the level goes on growing, so beyond
    // level 1 only the angle changes.
    for (const Case& c : cases) {
        bomb->entity->scale.x = c.level;
        stage55::LightBombDisplay(bomb);
        const Stage55Light& l = Stage55Lights[3];
        const float cosine = std::cos((25.0f * c.level + 3.0f) * 3.14159265f / 180.0f);
        EXPECT_FLOAT_EQ(l.cone[3], cosine) << c.level;
        if (c.cone) {
            EXPECT_FLOAT_EQ(l.cone[0], 0.0f) << c.level;
            EXPECT_FLOAT_EQ(l.cone[2], 1.0f / (1.0f - cosine)) << c.level;
        } else {
            EXPECT_FLOAT_EQ(l.cone[0], 1.0f) << c.level;
            EXPECT_FLOAT_EQ(l.cone[2], 0.0f) << c.level;
        }
        EXPECT_FLOAT_EQ(l.colour[0], c.grey) << c.level;
        EXPECT_FLOAT_EQ(l.colour[2], 0.9f * c.grey) << c.level;
        EXPECT_FLOAT_EQ(l.position.y, 200.0f) << "180 above the flash";
        EXPECT_TRUE(Stage55LightEnabled(3));
    }
    TaskDelete(bomb);
    // The light goes out with the deletion itself; no further display call is needed to clear its
    // enable bit.
    EXPECT_FALSE(Stage55LightEnabled(3));
}

} // namespace stg55_test
