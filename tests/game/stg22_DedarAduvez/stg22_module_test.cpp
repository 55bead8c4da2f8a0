// Stage 22's module: its object list, the gravity axis code and angles the
// hook derives, the gravity room, the object-set manager's voice hints and
// its slot, the background's down code, UV step and fog.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/stage_kit/final_base/land_uv_picture.h"
#include "src/stage_module/stage_services.h"
#include "src/stg22_DedarAduvez/stg22.h"
#include "src/stg22_DedarAduvez/stg22_bg.h"
#include "src/stg22_DedarAduvez/stg22_objects.h"
#include "graphics/model/qz_object.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg22_module_test {

// --- The object list ---

TEST(Stage22ObjectList, OwnRowsAndTheBorrowedRowAreThoseOfTheStage) {
    // The assertion is fatal, since the checks below index rows up to 78 and must not run past a
    // shorter table.
    ASSERT_EQ(Stage22ObjectList.count, 79u);
    struct Row {
        int index;
        const char* name;
        int work;
        int flags;
        float range;
    };
    const Row rows[] = {
        {17, "ORI", 0x2, 0x1, 1000000.0f},       {19, "CGWOOD", 0x2, 0x1, 4000000.0f},
        {20, "CGIRON", 0x2, 0x1, 4000000.0f},    {25, "SGOLID", 0x2, 0x1, 4000000.0f},
        {59, "SWDRNGC", 0x2, 0, 0.0f},           {65, "SHUTTER", 0x2, 0x1, 1000000.0f},
        {66, "GLIND", 0x2, 0, 0.0f},             {67, "KAZ3", 0x2, 0x1, 1000000.0f},
        {68, "GSWITCH2", 0x6, 0, 0.0f},          {69, "POISON", 0x2, 0x1, 1000000.0f},
        {70, "LIGHT_A", 0x2, 0, 0.0f},           {71, "LIGHT_BCDE", 0x2, 0, 0.0f},
        {72, "DITCH", 0x2, 0, 0.0f},             {73, "MECHA", 0x2, 0, 0.0f},
        {74, "CAPSULE", 0x2, 0, 0.0f},           {75, "LAZER", 0x6, 0, 0.0f},
        {76, "PIC", 0x3, 0, 0.0f},               {77, "ARROW", 0x2, 0, 0.0f},
        {78, "EECONT", 0x2, 0x1, 1000000.0f},
        // Common rows around the stage's own.
        {0, "RING", 0x2, 0x10, 0.0f},            {16, "UDREEL", 0x2, 0, 0.0f},
        {18, "DYNAMITE", 0x2, 0, 0.0f},          {58, "SWDRNGC", 0x2, 0, 0.0f},
        {64, "E MURAK", 0x2, 0x4, 0.0f},
    };
    // The five columns are checked against literal values, with level fixed at 2 for each listed
    // row. rangeSq is compared exactly, so the expected floats must be the same constants that the
    // table holds.
    for (const Row& row : rows) {
        const ObjectListEntry& e = Stage22ObjectList.rows[row.index];
        EXPECT_STREQ(e.name, row.name) << "row " << row.index;
        EXPECT_EQ(e.workFlags, row.work) << row.name;
        EXPECT_EQ(e.level, 2) << row.name;
        EXPECT_EQ(e.flags, row.flags) << row.name;
        EXPECT_EQ(e.rangeSq, row.range) << row.name;
    }
    // The two rows named "SWDRNGC": the common ring switch, then the stage's
    // own gravity trigger.
    EXPECT_NE(Stage22ObjectList.rows[58].exec, Stage22ObjectList.rows[59].exec);
    // The shared name cannot tell rows 58 and 59 apart, so swapping them would still pass the name
    // checks. The exec pointer pins which of the two is the stage's own.
    EXPECT_EQ(Stage22ObjectList.rows[59].exec, ObjectCgSwRingCircle);
    const char* const names[] = {"RING", "RING_LINEAR", "RING_CIRCLE", "SPRA", "SPRB", "3SPRING", "BIGJUMP",
        "KASOKU", "SAVEPOINT", "SWITCH", "ITEMBOX", "ITEMBOXAIR", "ITEMBOXBALLOON", "LEVUPDAI", "GOALRING",
        "EMERALD", "UDREEL", "ORI", "DYNAMITE", "CGWOOD", "CGIRON", "ROCKET", "ROCKETMISSSILE", "HINTBOX",
        "MSGER", "SGOLID", "DMYOBJ", "SUDS SW", "SKULL", "PSKULL", "VOBIPIPE", "MINIMAL", "WSMMLS", "CONTVOBI",
        "STOPLSD", "GWKDAI", "KDASIBA", "KDWARPHOLE", "KDDOOR", "KDITEMBOX", "KDDRNGL", "KDDRNGC", "KDSPRING",
        "KDSPRINGB", "SPHERE", "CCYL", "CCUBE", "CWALL", "CCIRCLE", "MODMOD", "EFFOBJ0", "EFLENSF0", "BUNCHIN",
        "IRONBALL2", "E KUMI", "E AI", "LIGHT SW", "SWDRNGL", "SWDRNGC", "SWDRNGC", "LINKLINK", "PLOK THE CAT",
        "E PATH", "E GOLD", "E MURAK", "SHUTTER", "GLIND", "KAZ3", "GSWITCH2", "POISON", "LIGHT_A",
        "LIGHT_BCDE", "DITCH", "MECHA", "CAPSULE", "LAZER", "PIC", "ARROW", "EECONT"};
    // Ties the list of names to the 79 that bounds the loop. A comma lost between two names would
    // join the literals into one and leave 78, which stops the build here instead of letting the
    // loop read past the array.
    static_assert(sizeof names / sizeof names[0] == 79);
    for (int i = 0; i < 79; ++i) {
        EXPECT_STREQ(Stage22ObjectList.rows[i].name, names[i]) << "row " << i;
        EXPECT_NE(Stage22ObjectList.rows[i].exec, nullptr) << "row " << i;
    }
}

// --- Gravity ---

TEST(Stage22Gravity, AxisCodeTakesTheLastComponentBeyondNineTenths) {
    // Code 0 has two meanings: gravity along +x, and no component beyond the limit, as with (0.5,
    // 0.5, 0.5). Callers cannot tell the two apart from the code alone.
    struct Row {
        qzVector v;
        int code;
    } const rows[] = {
        {{0.0f, -1.0f, 0.0f}, 3},       {{0.0f, 1.0f, 0.0f}, 2},        {{0.5f, 0.5f, 0.5f}, 0},
        {{-0.95f, 0.0f, 0.0f}, 1},      {{1.0f, 0.0f, 0.0f}, 0},        {{0.0f, 0.0f, 1.0f}, 4},
        {{0.0f, 0.0f, -1.0f}, 5},
        // Each edge is strict: 0.9 itself is not beyond it.
        {{-0.9f, 0.0f, 0.0f}, 0},       {{-0.901f, 0.0f, 0.0f}, 1},     {{0.0f, 0.9f, 0.0f}, 0},
        {{0.0f, 0.901f, 0.0f}, 2},      {{0.0f, -0.9f, 0.0f}, 0},       {{0.0f, -0.901f, 0.0f}, 3},
        {{0.0f, 0.0f, 0.9f}, 0},        {{0.0f, 0.0f, 0.901f}, 4},      {{0.0f, 0.0f, -0.901f}, 5},
        // A later test replaces an earlier one.
        {{-0.95f, 0.95f, 0.0f}, 2},     {{0.0f, -0.95f, 0.95f}, 4},     {{-0.95f, 0.0f, -0.95f}, 5},
    };
    for (const Row& row : rows)
        EXPECT_EQ(GravityAxisCodeOf(&row.v), row.code) << row.v.x << ", " << row.v.y << ", " << row.v.z;
}

TEST(Stage22Gravity, RoomIsTheOpenBox) {
    // Inside on every axis, then on and just inside each of the six walls.
    const qzVector centre = {-9500.0f, -1000.0f, -3000.0f};
    // The centre must be inside first, because each wall case below changes one of its coordinates
    // and leaves the other two alone. A failure there then points to a single wall.
    EXPECT_EQ(GravityRoomTest(&centre), 1);
    struct Wall {
        int axis;
        float plane;
        float inside;
    } const walls[] = {
        {0, -10410.0f, -10409.5f}, {0, -8546.0f, -8546.5f}, {1, -1442.0f, -1441.5f},
        {1, -475.0f, -475.5f},     {2, -3517.0f, -3516.5f}, {2, -2292.0f, -2292.5f},
    };
    for (const Wall& w : walls) {
        // The two lines below index from x as if the vector were a float array, so they need x, y
        // and z to be adjacent floats in that order. Reordering qzVector would make them test the
        // wrong walls.
        qzVector on = centre, in = centre;
        (&on.x)[w.axis] = w.plane;
        (&in.x)[w.axis] = w.inside;
        EXPECT_EQ(GravityRoomTest(&on), 0) << "axis " << w.axis << " at " << w.plane;
        EXPECT_EQ(GravityRoomTest(&in), 1) << "axis " << w.axis << " at " << w.inside;
    }
}

// Fixture for the tests that run the stage's load, hook and manager against global state. It saves
// the gravity, story and clock globals, points the current services at its own copy, and records
// played voice clips in a static list. Tests may rewrite services_ at any time, because the global
// pointer refers to the member itself.
class Stage22HookTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedGravity_ = GravityDirection;
        savedX_ = GravityAngleX;
        savedZ_ = GravityAngleZ;
        savedMode_ = GravityAxisMode;
        savedStory_ = StoryKind;
        savedClock_ = StageTime;
        savedOver_ = StageOver;
        // Starts from the default services so that voicePlay is the one entry replaced. The other
        // calls the stage makes behave as they do by default unless a test clears the structure.
        services_ = StageServicesDefault;
        // The lambda captures nothing, so it reaches the record through the static Voices() rather
        // than through the fixture object.
        services_.voicePlay = [](int clip) { Voices().push_back(clip); };
        StageServicesCurrent = &services_;
        Voices().clear();
        // Starts each test with no manager registered, so the first hook call has to make one.
        Stage22ObjSetMan = nullptr;
    }
    void TearDown() override {
        // Tasks go first, while the services and globals they ran with are still in place. The
        // services pointer must then leave services_ before the fixture object is destroyed, or it
        // would dangle into the next test.
        TaskDeleteAll();
        Stage22ObjSetMan = nullptr;
        StageServicesCurrent = &StageServicesDefault;
        GravityDirection = savedGravity_;
        GravityAngleX = savedX_;
        GravityAngleZ = savedZ_;
        GravityAxisMode = savedMode_;
        StoryKind = savedStory_;
        StageTime = savedClock_;
        StageOver = savedOver_;
        ObjectTest::TearDown();
    }
    // The list is a function-local static, so it outlives each test. SetUp and ClipsAt clear it to
    // keep clips from an earlier test or reading out of the result.
    static std::vector<int>& Voices() {
        static std::vector<int> voices;
        return voices;
    }
    // The manager's clips at one clock reading.
    std::vector<int> ClipsAt(Task* manager, int minutes, int seconds, int frames) {
        // Clearing first means the returned copy holds just the clips of this one manager call.
        // State kept by the manager itself carries over between calls, which the play-once checks
        // depend on.
        Voices().clear();
        // Each part is cut to a byte, so readings passed in must stay within 0 to 255.
        StageTime = {static_cast<std::uint8_t>(minutes), static_cast<std::uint8_t>(seconds),
                     static_cast<std::uint8_t>(frames)};
        ObjSetManExec(manager);
        return Voices();
    }

    qzVector savedGravity_{};
    std::int32_t savedX_{}, savedZ_{}, savedMode_{};
    std::uint8_t savedStory_{}, savedOver_{};
    StageClock savedClock_{};
    StageServices services_{};
};

// The load's music, message, callback and sound steps in their order: the
// music faded in to 0 before the track, the stage callbacks set after the
// messages and before the sound bank.
TEST_F(Stage22HookTest, LoadSetsTheCallbacksBetweenTheMessagesAndTheSoundBank) {
    // Static so that the lambdas below can append without a capture. It must be cleared by hand,
    // since it would keep its contents if the test were repeated in one run.
    static std::vector<std::string> steps;
    steps.clear();
    // FogOnFlag is not among the globals this fixture restores, so the test carries its value
    // across the load and the free itself.
    const std::uint8_t savedFog = FogOnFlag;
    // Discards the defaults and the voice recorder set up by the fixture. StageServicesCurrent
    // still points at services_, so the load sees the entries assigned below without being told.
    services_ = {};
    services_.musicFadeIn = [](int target) { steps.push_back("fade " + std::to_string(target)); };
    services_.musicSetStage = [](const char* track) { steps.push_back(std::string("music ") + track); };
    services_.messagesLoad = [](const char* name) { steps.push_back(std::string("mh ") + name); };
    services_.hintBoxLoad = [](const char* name) { steps.push_back(std::string("bh ") + name); };
    services_.callbacksSet = [] { steps.push_back("callbacks"); };
    services_.soundBank = [](const char* name, const SeBankTable*) { steps.push_back(std::string("se ") + name); };
    Stage22Load();
    Stage22Free();
    FogOnFlag = savedFog;
    const std::vector<std::string> want = {"fade 0", "music c_gadget.adx", "mh mh0022", "bh bh0022", "callbacks",
                                           "se se_ac_cg.mlt"};
    // The comparison is made after Stage22Free and covers the whole sequence, so an extra, missing
    // or swapped call fails, including one of these services being called by the free.
    EXPECT_EQ(steps, want);
}

// The bank comes with a stage sound table that reaches every stage sound the
// stage's objects play (0x00 idle lever .. 0x1B lever flip), each as the cue
// of its number in the stage bank; the land's effect queue is 256; the value
// map is marked present even when its picture could not be read.
TEST_F(Stage22HookTest, LoadGivesTheBankItsSoundTableTheQueue256AndMarksTheMap) {
    static const SeBankTable* table;
    static std::vector<int> capacities;
    table = nullptr;
    capacities.clear();
    const std::uint8_t savedFog = FogOnFlag;
    const int savedMap = LandMapLoaded;
    // Cleared so that the 1 checked after the load can only have been set by the load. The check
    // comes before Stage22Free, so it says nothing about the flag's value afterwards.
    LandMapLoaded = 0;
    services_ = {};
    // Both ways of installing the land are recorded. A load that used the unsized call would leave
    // 128 in the list, and one that used both would leave two entries; either fails against the
    // single 256.
    services_.landInstall = [](const void*) { capacities.push_back(128); };
    services_.landInstallSized = [](int capacity, const void*) { capacities.push_back(capacity); };
    services_.soundBank = [](const char*, const SeBankTable* t) { table = t; };
    Stage22Load();
    EXPECT_EQ(LandMapLoaded, 1);
    Stage22Free();
    FogOnFlag = savedFog;
    LandMapLoaded = savedMap;
    EXPECT_EQ(capacities, std::vector<int>{256});
    // The pointer is read after Stage22Free, so the table has to outlive the loaded stage and
    // cannot be storage that the free releases.
    ASSERT_NE(table, nullptr);
    // Guards the highest index read below: entry 0x1B exists only when the count is at least 0x1C.
    ASSERT_GT(table->count, 0x1B);
    for (const int id : {0x00, 0x01, 0x0F, 0x15, 0x1B}) {
        EXPECT_EQ(table->entries.get()[id].bank, 5) << id;
        EXPECT_EQ(table->entries.get()[id].cue, id) << id;
    }
}

// Angles are in units of 65536 to a turn, so pi is 32768 and a quarter turn 16384. The z angle
// follows -atan2(-x, -y): gravity (1, 0, 0) gives -atan2(-1, -0) = pi / 2 = 16384.
TEST_F(Stage22HookTest, HookDerivesAnglesAndAxisCodeFromTheGravityVector) {
    struct Row {
        qzVector g;
        std::int32_t x, z;
        std::int32_t code;
    } const rows[] = {
        {{0.0f, -1.0f, 0.0f}, 0, 0, 3},
        {{0.0f, 1.0f, 0.0f}, 0, 32768, 2},   // -atan2(-0, -1) = pi
        {{1.0f, 0.0f, 0.0f}, 0, 16384, 0},   // -atan2(-1, -0) = pi / 2
        {{0.0f, 0.0f, -1.0f}, 16384, 0, 5},  // x and y both 0: z angle 0
        {{0.0f, 0.0f, 1.0f}, -16384, 0, 4},
    };
    for (const Row& row : rows) {
        GravityDirection = row.g;
        // The value 99 matches no expected angle, so an angle the hook failed to write would show,
        // even where 0 is wanted. The axis code is not preset, but each row wants a different code
        // from the row before it, so a stale one shows too.
        GravityAngleX = GravityAngleZ = 99;
        Stage22Hook(nullptr);
        EXPECT_EQ(GravityAngleX, row.x) << row.g.x << ", " << row.g.y << ", " << row.g.z;
        EXPECT_EQ(GravityAngleZ, row.z) << row.g.x << ", " << row.g.y << ", " << row.g.z;
        EXPECT_EQ(GravityAxisMode, row.code) << row.g.x << ", " << row.g.y << ", " << row.g.z;
    }
}

TEST_F(Stage22HookTest, HookKeepsOneManagerAndMakesAnotherOnceItIsGone) {
    Stage22Hook(nullptr);
    Task* first = Stage22ObjSetMan;
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name, "ObjSetManExec");
    Stage22Hook(nullptr);
    // A second hook call with a live manager must leave the same task in place; otherwise each
    // frame would add another one.
    EXPECT_EQ(Stage22ObjSetMan, first);
    TaskDelete(first);
    // Deleting the task has to clear the global. The hook decides by that pointer, so a stale one
    // would keep it from making a replacement.
    EXPECT_EQ(Stage22ObjSetMan, nullptr);
    Stage22Hook(nullptr);
    EXPECT_NE(Stage22ObjSetMan, nullptr);
}

TEST_F(Stage22HookTest, ManagerMakesTheThreeTubesWheneverItHasNone) {
    Task* manager = TaskCreateWithWork(kTaskEntity, 2, ObjSetManExec, "ObjSetManExec");
    ASSERT_NE(manager, nullptr);
    // Outside the story no clock clips play, so the calls below concern the tubes alone.
    StoryKind = 0;
    ObjSetManExec(manager);
    int tubes = 0;
    // The children form a ring whose last entry links back to the first. The loop therefore turns
    // a return to firstChild into null; a plain walk along next would never end.
    for (Task* c = manager->firstChild; c; c = c->next == manager->firstChild ? nullptr : c->next) ++tubes;
    EXPECT_EQ(tubes, 3);
    // The second call finds the tubes already there and must not add three more.
    ObjSetManExec(manager);
    tubes = 0;
    for (Task* c = manager->firstChild; c; c = c->next == manager->firstChild ? nullptr : c->next) ++tubes;
    EXPECT_EQ(tubes, 3);
}

TEST_F(Stage22HookTest, StoryVoicesFollowTheClock) {
    Task* manager = TaskCreateWithWork(kTaskEntity, 2, ObjSetManExec, "ObjSetManExec");
    ASSERT_NE(manager, nullptr);
    StoryKind = 1;
    // One manager goes through the rows in order. 1735 plays at frame 5 exactly, stage over or
    // not. 1736 plays at two minutes and 1737 at four and six, only on the exact second and frame,
    // and not at the odd minutes. With the stage over, the readings at two and eight minutes are
    // silent.
    struct Row {
        int minutes, seconds, frames;
        bool over;
        std::vector<int> clips;
    } const rows[] = {
        {0, 0, 5, false, {1735}}, {0, 0, 4, false, {}},     {0, 0, 6, false, {}},
        {0, 0, 5, true, {1735}},  {2, 0, 0, false, {1736}}, {2, 0, 1, false, {}},
        {2, 1, 0, false, {}},     {2, 0, 0, true, {}},      {3, 0, 0, false, {}},
        {4, 0, 0, false, {1737}}, {5, 0, 0, false, {}},     {6, 0, 0, false, {1737}},
        {8, 0, 0, true, {}},      {4, 0, 1, false, {}},
    };
    for (const Row& row : rows) {
        StageOver = row.over ? 1 : 0;
        EXPECT_EQ(ClipsAt(manager, row.minutes, row.seconds, row.frames), row.clips)
            << row.minutes << ":" << row.seconds << "." << row.frames << (row.over ? " over" : "");
    }
    // The same reading gave 1735 in the first row, so silence here comes from the story flag and
    // not from the clock.
    StoryKind = 0;
    EXPECT_TRUE(ClipsAt(manager, 0, 0, 5).empty());
}

TEST_F(Stage22HookTest, PointHintsPlayOnceAndPointBEndsTheReminder) {
    Task* manager = TaskCreateWithWork(kTaskEntity, 2, ObjSetManExec, "ObjSetManExec");
    ASSERT_NE(manager, nullptr);
    StoryKind = 1;
    // Places the player 89 along x from point A, with y and z equal, so the distance is exactly
    // the offset. The readings at one second fall on none of the clock clips, so a clip there
    // comes from the position.
    Task* player = AddPlayer(0, 0, {-10645.0f + 89.0f, -1007.0f, -2908.0f});
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(ClipsAt(manager, 0, 1, 0), std::vector<int>{1738});
    EXPECT_TRUE(ClipsAt(manager, 0, 1, 1).empty());
    // Beyond the radius of point B nothing; within it its clip, once.
    player->entity->pos = {-9835.0f + 91.0f, -1027.0f, -2905.0f};
    EXPECT_TRUE(ClipsAt(manager, 0, 1, 2).empty());
    // Point B has not been reached yet, so the four-minute reminder still plays. This shows that
    // its silence at six minutes, further down, comes from reaching the point.
    EXPECT_EQ(ClipsAt(manager, 4, 0, 0), std::vector<int>{1737});
    player->entity->pos = {-9835.0f + 89.0f, -1027.0f, -2905.0f};
    // With the miss at 91 above, this hit at 89 puts the radius of point B between the two. The
    // next call leaves the player in place and expects silence, so being near is not enough to
    // play the clip again.
    EXPECT_EQ(ClipsAt(manager, 0, 1, 3), std::vector<int>{1739});
    EXPECT_TRUE(ClipsAt(manager, 0, 1, 4).empty());
    // Once near point B the two-minute reminder stops.
    EXPECT_TRUE(ClipsAt(manager, 6, 0, 0).empty());
}

// --- Background ---

TEST(Stage22Background, DownCodeAlongGravity) {
    // These codes are not interchangeable with the gravity axis code. The two number each axis
    // pair the other way round: gravity along -y is 2 here but 3 there, and +z is 5 here but 4
    // there. The 0.9 limit is strict in both, and a later axis replaces an earlier one.
    struct Row {
        qzVector g;
        int code;
    } const rows[] = {
        {{0.0f, -1.0f, 0.0f}, 2}, {{0.0f, 1.0f, 0.0f}, 3},  {{1.0f, 0.0f, 0.0f}, 1},  {{-1.0f, 0.0f, 0.0f}, 0},
        {{0.0f, 0.0f, 1.0f}, 5},  {{0.0f, 0.0f, -1.0f}, 4}, {{0.5f, 0.5f, 0.5f}, 0},  {{0.9f, 0.0f, 0.0f}, 0},
        {{0.901f, 0.0f, 0.0f}, 1}, {{0.0f, -0.9f, 0.0f}, 0}, {{0.95f, -0.95f, 0.0f}, 2},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Stage22DownCode(&row.g), row.code) << row.g.x << ", " << row.g.y << ", " << row.g.z;
}

TEST(Stage22Background, UvStepChangesEveryFiftyThreeFrames) {
    // The step is the counter divided by 53, modulo 4: 211 / 53 gives 3, and 212 is four full
    // steps and wraps to 0.
    const struct {
        int counter, step;
    } rows[] = {{0, 0}, {52, 0}, {53, 1}, {105, 1}, {106, 2}, {159, 3}, {211, 3}, {212, 0}};
    for (const auto& row : rows) EXPECT_EQ(Stage22UvStep(row.counter), row.step) << row.counter;
}

TEST(Stage22Background, UvPictureSwingsThroughFiveEntriesEveryTwoFrames) {
    // With step = frame / 2 mod 9, steps 0 to 4 show their own number and steps 5 to 8 show 9
    // minus the step. Entry 4 is therefore held for four frames, while each other entry gets two
    // on the way past.
    const int want[18] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4, 4, 3, 3, 2, 2, 1, 1};
    for (std::uint32_t frame = 0; frame < 18; ++frame)
        EXPECT_EQ(Stage22UvPicture(frame), want[frame]) << frame;
    EXPECT_EQ(Stage22UvPicture(18), 0);
    // The largest counter value checks that the frame is halved as an unsigned number; taken as
    // signed it would be -1 and leave the cycle.
    EXPECT_EQ(Stage22UvPicture(0xFFFFFFFFu), 1) << "2147483647 mod 9 = 1";
}

TEST(Stage22Background, PoisonSurfacesKeepTheirZoneMasksAndStepEveryTwoFrames) {
    const std::uint32_t want[kStage22PoisonSurfaces] = {0x4,     0x200,   0x20,    0x800,   0x40,    0x40,
                                                       0x2000,  0x2000,  0x60000, 0x60000, 0x60000, 0x60000,
                                                       0x60000, 0x60000, 0x60000, 0x60000, 0x60000, 0x60000,
                                                       0x60000, 0x60000, 0x100,   0x18000};
    for (int i = 0; i < kStage22PoisonSurfaces; ++i) EXPECT_EQ(Stage22PoisonMasks[i], want[i]) << i;
    // Thirteen pictures last two frames each: frame 25 gives 25 / 2 = 12, frame 26 gives 13 and
    // wraps to 0. For the largest frame, 2147483647 mod 13 = 10.
    const struct {
        std::uint32_t frame;
        int picture;
    } rows[] = {{0, 0}, {1, 0}, {2, 1}, {24, 12}, {25, 12}, {26, 0}, {0xFFFFFFFFu, 10}};
    for (const auto& r : rows) EXPECT_EQ(Stage22PoisonPicture(r.frame), r.picture) << r.frame;
}

// The wave: angle 800 c + trunc(15 S); a quarter turn is white, three
// quarters the dark end, whatever the signs of the centre's coordinates.
TEST(Stage22Background, PulsingPiecesRunTheirWaveByTheSizeOfTheirCentre) {
    // S is the sum of the absolute coordinates, not the vector's length. For (-10, 10, -5.6) it is
    // 25.6, so 15 S = 384 and the angle reaches 0x4000; the length, about 15.2, would fall short
    // of the quarter turn.
    const struct {
        std::uint16_t counter;
        qzVector centre;
        std::uint32_t colour;
    } rows[] = {
        {20, {25.6f, 0.0f, 0.0f}, 0xFFFFFFFFu},    // 16000 + 384 = 0x4000
        {20, {-10.0f, 10.0f, -5.6f}, 0xFFFFFFFFu}, // the same size
        {60, {76.8f, 0.0f, 0.0f}, 0xFF202020u},    // 48000 + 1152 = 0xC000
        {60, {0.0f, -76.8f, 0.0f}, 0xFF202020u},
    };
    for (const auto& r : rows)
        EXPECT_EQ(Stage22PulseColour(r.counter, &r.centre), r.colour) << r.counter << " " << r.centre.x;
    // Between the ends: neither end's colour.
    const qzVector none = {0.0f, 0.0f, 0.0f};
    // Counter 0 and a centre at the origin give angle 0, where the sine is 0 and the colour lies
    // between the two ends. Only the low byte is looked at.
    const std::uint32_t mid = Stage22PulseColour(0, &none);
    EXPECT_GT(mid & 0xFF, 0x20u);
    EXPECT_LT(mid & 0xFF, 0xFFu);
}

TEST(Stage22Background, GlowSpotColourPictureAndFan) {
    // The level becomes alpha over white, clamped to 0 and 1 and then cut down to a whole number.
    // 0.5 x 255 = 127.5 gives 0x7F, 0.003 x 255 = 0.765 gives 0, and 0.004 x 255 = 1.02 gives 1.
    const struct {
        float level;
        std::uint32_t colour;
    } levels[] = {{0.0f, 0x00FFFFFFu}, {-0.2f, 0x00FFFFFFu}, {0.5f, 0x7FFFFFFFu},
                  {1.0f, 0xFFFFFFFFu}, {1.3f, 0xFFFFFFFFu},  {0.003f, 0x00FFFFFFu}, {0.004f, 0x01FFFFFFu}};
    for (const auto& l : levels) EXPECT_EQ(Stage22GlowColour(l.level), l.colour) << l.level;

    // The second picture's box, strict on each face.
    const struct {
        // Each spot moves one coordinate of the inside point (-3800, 100, -1300) onto a face or
        // just within it. The box runs from -3960 to -3700 in x, -17 to 587 in y and -1485 to
        // -1225 in z.
        qzVector p;
        bool second;
    } spots[] = {
        {{-3800, 100, -1300}, true},   {{-3960, 100, -1300}, false}, {{-3959.9f, 100, -1300}, true},
        {{-3700, 100, -1300}, false},  {{-3700.1f, 100, -1300}, true}, {{-3800, -17, -1300}, false},
        {{-3800, -16.9f, -1300}, true}, {{-3800, 587, -1300}, false}, {{-3800, 586.9f, -1300}, true},
        {{-3800, 100, -1485}, false},  {{-3800, 100, -1484.9f}, true}, {{-3800, 100, -1225}, false},
        {{-3800, 100, -1225.1f}, true},
    };
    for (const auto& s : spots)
        EXPECT_EQ(Stage22GlowSecondPicture(&s.p), s.second) << s.p.x << " " << s.p.y << " " << s.p.z;

    // Index 0 is the fan's centre and keeps the full colour. Its texture coordinates are 0.2 times
    // the spot's floor coordinates: 0.2 x 10 = 2 and 0.2 x -20 = -4.
    const Stage22FanVertex centre = Stage22GlowFanVertex(0, 10.0f, -20.0f, 0x80FFFFFFu);
    EXPECT_EQ(centre.pos.x, 0.0f);
    EXPECT_EQ(centre.pos.z, 0.0f);
    EXPECT_EQ(centre.colour, 0x80FFFFFFu);
    EXPECT_FLOAT_EQ(centre.s, 2.0f);
    EXPECT_FLOAT_EQ(centre.t, -4.0f);
    // Eight indices make a quarter turn, so 1, 9, 17 and 25 lie on the axes, at 9 along z and 8.1
    // along x. Index 33 repeats index 1 to close the fan; without it the last of the 32 segments
    // would be missing.
    const struct {
        int index;
        float x, z;
    } rim[] = {{1, 0.0f, 9.0f}, {9, 8.1f, 0.0f}, {17, 0.0f, -9.0f}, {25, -8.1f, 0.0f}, {33, 0.0f, 9.0f}};
    for (const auto& r : rim) {
        const Stage22FanVertex f = Stage22GlowFanVertex(r.index, 10.0f, -20.0f, 0x80FFFFFFu);
        EXPECT_NEAR(f.pos.x, r.x, 1e-3f) << r.index;
        EXPECT_EQ(f.pos.y, 0.0f) << r.index;
        EXPECT_NEAR(f.pos.z, r.z, 1e-3f) << r.index;
        EXPECT_NEAR(f.s, 0.2f * (r.x + 10.0f), 1e-4f) << r.index;
        EXPECT_NEAR(f.t, 0.2f * (r.z - 20.0f), 1e-4f) << r.index;
        EXPECT_EQ(f.colour & 0xFFFFFFu, 0xFFFFFFu) << r.index;
        // The rim alpha is 16 / 255 of the centre's, cut to a whole number: 128 x 16 / 255 = 8.03
        // gives 8. The drawing test shows the cut more clearly, where 127 gives 7.97 and is stored
        // as 7.
        EXPECT_EQ(f.colour >> 24, 8u) << "128 x 16 / 255" << r.index;
    }
}

TEST(Stage22Background, StripLightsCrawlTwoHundredEveryThreeHundredFrames) {
    const qzVector p0 = {0, 0, 0}, p1 = {1000, 0, 0}, same = {0.1f, 0.1f, 0.0f};
    // The strip is 400 longer than the distance between its ends, so 1000 gives 1400. At angle 0
    // the start runs from -(1000 / 2 + 300) = -800 up towards -600; at 0x8000 it runs down from
    // -600. Frame 299 at 0x8000 gives -600 - 200 x 299 / 300 = -799.33, and frame 300 starts
    // again.
    const struct {
        const qzVector* end;
        std::int32_t angle;
        std::uint32_t frame;
        float start, length;
    } rows[] = {
        {&p1, 0x8000, 0, -600.0f, 1400.0f},  {&p1, 0x8000, 150, -700.0f, 1400.0f}, {&p1, 0x8000, 299, -799.33f, 1400.0f},
        {&p1, 0x8000, 300, -600.0f, 1400.0f}, {&p1, 0, 0, -800.0f, 1400.0f},       {&p1, 0, 150, -700.0f, 1400.0f},
        {&same, 0, 0, -300.0f, 400.0f},       // a square of 0.02: no length of its own
    };
    for (const auto& row : rows) {
        float length = 0.0f;
        EXPECT_NEAR(Stage22StripStart(&p0, row.end, row.angle, row.frame, &length), row.start, 1e-2f)
            << row.angle << " at " << row.frame;
        EXPECT_FLOAT_EQ(length, row.length);
    }
}

TEST(Stage22Background, LightGroupsLightInTurnFromTheLast) {
    // A group's turn lasts 38 frames, so the cycle of four is 152. The group whose turn begins
    // rises by 0.2 a frame and is full after 5, while the one before it fades by 0.1 a frame and
    // is out after 10. At frame 39, node 2 is at 0.2 and node 3 at 0.9.
    const struct {
        std::uint32_t frame;
        int node;
        float level;
    } rows[] = {
        {0, 3, 0.0f},   {0, 0, 1.0f},   {1, 3, 0.2f},   {4, 3, 0.8f},  {5, 3, 1.0f},   {9, 0, 0.1f},
        {10, 0, 0.0f},  {10, 3, 1.0f},  {37, 3, 1.0f},  {38, 3, 1.0f}, {38, 2, 0.0f},  {39, 2, 0.2f},
        {39, 3, 0.9f},  {114, 0, 0.0f}, {114, 1, 1.0f}, {151, 0, 1.0f}, {152, 3, 0.0f}, {152, 1, 0.0f},
    };
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(Stage22LightGroupLevel(row.frame, row.node), row.level) << row.frame << " node " << row.node;
}

TEST(Stage22Background, KillBoxesHoldTheSpaceBelowTheirTopStrictly) {
    qzObject boxes[6] = {};
    // Moves all six boxes far from the points tested near x = 100, so only a box set up on purpose
    // can be hit.
    for (qzObject& o : boxes) {
        o.pos[0] = -5000.0f;
        o.scl[0] = o.scl[1] = o.scl[2] = 1.0f;
    }
    // Half of each scale lies on either side of the centre, so x runs from 84 to 116 and z from
    // -16 to 16. The position's y is the top, and with the y scale left at 1 the box reaches 30
    // below it, from 50 down to 20, edges excluded.
    boxes[0].pos[0] = 100.0f;
    boxes[0].pos[1] = 50.0f;
    boxes[0].scl[0] = 32.0f; // a power of two keeps the edges exact
    boxes[0].scl[2] = 32.0f;
    const qzVector down = {0.0f, -1.0f, 0.0f};
    const struct {
        qzVector p;
        int box;
    } rows[] = {
        {{100, 40, 0}, 0},    {{116, 40, 0}, -1},   {{115.9f, 40, 0}, 0}, {{84, 40, 0}, -1},  {{84.1f, 40, 0}, 0},
        {{100, 50, 0}, -1},   {{100, 49.9f, 0}, 0}, {{100, 20, 0}, -1},   {{100, 20.1f, 0}, 0}, {{100, 40, 16}, -1},
        {{100, 40, 15.9f}, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Stage22KillBoxHit(boxes, 6, &row.p, &down), row.box) << row.p.x << ", " << row.p.y << ", " << row.p.z;
    // Box 5 counts only under turned gravity.
    boxes[5] = boxes[0];
    // Box 5 has just taken a copy of box 0, so box 0 must leave the spot. Otherwise it would be
    // hit first under normal gravity and hide whether box 5 was skipped.
    boxes[0].pos[0] = -5000.0f;
    const qzVector p = {100, 40, 0};
    // Box 5 is left out while the y of gravity is -0.9 or lower and counts from above that, so
    // -0.89 already finds it.
    const struct {
        float gy;
        int box;
    } gravities[] = {{-1.0f, -1}, {-0.9f, -1}, {-0.89f, 5}, {1.0f, 5}};
    for (const auto& g : gravities) {
        const qzVector v = {0.0f, g.gy, 0.0f};
        EXPECT_EQ(Stage22KillBoxHit(boxes, 6, &p, &v), g.box) << g.gy;
    }
    // Turned a quarter about y, the long side runs along z.
    boxes[5] = {};
    // Unturned, this box would reach 20 to each side along x and 2 along z. After the quarter turn
    // the point 15 along z is inside and the point 15 along x is outside, so ignoring the angle
    // would swap the two results.
    boxes[5].pos[1] = 50.0f;
    boxes[5].ang[1] = 0x4000;
    boxes[5].scl[0] = 40.0f;
    boxes[5].scl[1] = 1.0f;
    boxes[5].scl[2] = 4.0f;
    const qzVector up = {0.0f, 1.0f, 0.0f};
    const qzVector alongZ = {0.0f, 40.0f, 15.0f}, alongX = {15.0f, 40.0f, 0.0f};
    EXPECT_EQ(Stage22KillBoxHit(boxes, 6, &alongZ, &up), 5);
    EXPECT_EQ(Stage22KillBoxHit(boxes, 6, &alongX, &up), -1);
    // A missing list of boxes must give -1 even though the count says 6, so the pointer is tested
    // before the count is used.
    EXPECT_EQ(Stage22KillBoxHit(nullptr, 6, &alongZ, &up), -1);
}

// Four probes about p = (0, 10, 0) under normal gravity (down code 2): +x,
// -x, +z, -z, each with a floor at the given height (NaN: none).
struct FloorProbes {
    // The hits are indexed by down code, so slot 2 is the floor under normal gravity. The other
    // directions stay zeroed, and so not found, until a test fills them in.
    LandSixAxisQuery q[4] = {};
    explicit FloorProbes(float f0, float f1, float f2, float f3) {
        const float f[4] = {f0, f1, f2, f3};
        for (int k = 0; k < 4; ++k) {
            // NaN is not equal to itself, so this comparison is false for exactly the probes given
            // no floor.
            q[k].hits[2].found = f[k] == f[k];
            q[k].hits[2].coordinate = f[k];
        }
    }
};

TEST(Stage22Background, GlowSpotNeedsAFloorUnderMostProbesAndNoStep) {
    const qzVector p = {0.0f, 10.0f, 0.0f};
    const float none = std::nanf("");
    float floor = 0.0f;
    // Both angles start at 1 so that the flat floor's zeros have to be written by the sample and
    // are not left over.
    std::int32_t ax = 1, az = 1;
    {
        FloorProbes flat(0, 0, 0, 0);
        ASSERT_EQ(Stage22FloorSample(&p, 2, flat.q, &floor, &ax, &az), 1);
        EXPECT_EQ(floor, 0.0f);
        EXPECT_EQ(ax, 0);
        EXPECT_EQ(az, 0);
        // A single probe with this attribute rejects the whole spot, although all four floors are
        // still found at the same height.
        flat.q[2].hits[2].flags = 0x800;
        EXPECT_EQ(Stage22FloorSample(&p, 2, flat.q, &floor, &ax, &az), 0) << "a floor of attribute 0x800";
    }
    // The temporary lives until the end of the full expression, so its probe array stays valid for
    // the whole call. Keeping the pointer for a later statement would not work.
    EXPECT_EQ(Stage22FloorSample(&p, 2, FloorProbes(none, none, 0, 0).q, &floor, &ax, &az), 0) << "two missing";
    // One missing: made up for when its probe sees a surface within 30 toward p.
    const struct {
        bool side;
        float sideX;
        int spot;
    } sides[] = {{false, 0.0f, 0}, {true, -29.9f, 1}, {true, -30.0f, 0}, {true, 29.9f, 1}};
    for (const auto& row : sides) {
        FloorProbes one(none, 4, 0, 2);
        one.q[0].hits[0].found = row.side; // probe 0's inward direction is -x
        one.q[0].hits[0].coordinate = row.sideX;
        // Reset so that a floor of 1 left by an earlier passing row cannot satisfy the check
        // below.
        floor = -1.0f;
        EXPECT_EQ(Stage22FloorSample(&p, 2, one.q, &floor, &ax, &az), row.spot) << row.sideX;
        if (row.spot) {
            // The missing probe is filled with (4 + 2) / 2 = 3, so the first pair differs by 1 and
            // the second, 0 and 2, by 2. In each case checked in this test the floor is the mean
            // of the pair that differs more, here (0 + 2) / 2 = 1.
            EXPECT_FLOAT_EQ(floor, 1.0f) << "probe 0 from probes 1 and 3: (4 + 2) / 2, then pair B";
        }
    }
    // A step across the player.
    const struct {
        float f1;
        int spot;
    } steps[] = {{18.8f, 1}, {18.9f, 1}, {19.0f, 0}};
    for (const auto& row : steps)
        EXPECT_EQ(Stage22FloorSample(&p, 2, FloorProbes(0, row.f1, 0, 0).q, &floor, &ax, &az), row.spot) << row.f1;
    // The first pair tilts the spot about z and the second, further down, about x. Both angles fit
    // probes 18 apart: atan(18.8 / 18) is about 8418 and atan(5 / 18) about 2826 in units of 65536
    // to a turn, each with a minus sign.
    ASSERT_EQ(Stage22FloorSample(&p, 2, FloorProbes(0, 18.8f, 0, 0).q, &floor, &ax, &az), 1);
    EXPECT_FLOAT_EQ(floor, 9.4f);
    EXPECT_EQ(ax, 0);
    EXPECT_NEAR(az, -8418, 1);
    ASSERT_EQ(Stage22FloorSample(&p, 2, FloorProbes(0, 0, 5, 0).q, &floor, &ax, &az), 1);
    EXPECT_FLOAT_EQ(floor, 2.5f);
    EXPECT_NEAR(ax, -2826, 1);
    EXPECT_EQ(az, 0);
}

// Fixture for running the background task itself. It restores FogOnFlag, which the display test
// sets, and deletes the tasks before the base fixture takes down what they were running on.
class Stage22BackgroundTask : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedFog_ = FogOnFlag;
    }
    void TearDown() override {
        TaskDeleteAll();
        FogOnFlag = savedFog_;
        ObjectTest::TearDown();
    }
    std::uint8_t savedFog_{};
};

TEST_F(Stage22BackgroundTask, DisplaysLeaveFogOnAndTheWorkGoesWithTheTask) {
    // Player 1 is put high above everything so that no floor is found; a floor below would stop
    // the glow from simply fading in the last check.
    ASSERT_NE(AddPlayer(0, 0, {0.0f, 5000.0f, 0.0f}), nullptr); // over no floor
    Task* bg = Stage22BgStart();
    ASSERT_NE(bg, nullptr);
    EXPECT_STREQ(bg->name, "BgExec");
    Stage22BgExec(bg);
    ASSERT_NE(bg->spare1.p, nullptr);
    EXPECT_EQ(bg->entity->counter, 1);
    // Code 2 means gravity along -y. The test relies on the gravity global already pointing that
    // way, since this class does not set it.
    EXPECT_EQ(static_cast<Stage22BgWork*>(bg->spare1.p)->downCode, 2);
    // Fog is switched on before the two displays and checked after each, so a display that turns
    // it off for its own drawing must turn it back on before it returns.
    FogOnFlag = 1;
    Stage22BgDisplay(bg);
    EXPECT_EQ(FogOnFlag, 1);
    Stage22BgDisplay2(bg);
    EXPECT_EQ(FogOnFlag, 1);
    // The glow fades by 2% a frame without a floor under player 1.
    bg->entity->scale.x = 1.0f;
    Stage22BgExec(bg);
    // The entity's x scale holds the glow level, the same field the glow drawing reads. One step
    // from 1.0 without a floor multiplies it by 0.98.
    EXPECT_FLOAT_EQ(bg->entity->scale.x, 0.98f);
    TaskDelete(bg);
}

} // namespace stg22_module_test
