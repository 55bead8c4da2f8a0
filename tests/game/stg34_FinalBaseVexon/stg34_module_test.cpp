// Stage 34's module: its object list and descriptor, the first hook frame
// and the second hint, the music change on the drop to the lower half, the
// opening drop without control, the machine hum, and the background's swing,
// hum, lights and electric barriers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/view/qz_view.h"
#include "src/core/texture.h"
#include "src/stage_kit/final_base/cc_hints.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_kit/final_base/cc_objects.h"
#include "src/world/stage_light.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stage_kit/final_base/o_cc_asiba.h"
#include "src/stage_kit/final_base/o_cc_block.h"
#include "src/stg34_FinalBaseVexon/o_cc_elepil.h"
#include "src/stage_kit/final_base/o_cc_lazer.h"
#include "src/stage_kit/final_base/o_cc_shutter.h"
#include "src/stage_kit/final_base/o_cc_switch.h"
#include "src/stg34_FinalBaseVexon/stg34.h"
#include "src/stg34_FinalBaseVexon/stg34_bg.h"
#include "src/stg34_FinalBaseVexon/stg34_bgclip.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg34_module_test {

// Pins the whole table by position, since a row's index is all that ties a placed object to its
// code here. Names alone would not do as keys: DMYOBJ stands at rows 28 and 71 to 73.
TEST(Stage34ObjectList, RowsAreThoseOfTheStage) {
    ASSERT_EQ(Stage34ObjectList.count, 83u);
    const char* const names[] = {"RING", "RING_LINEAR", "RING_CIRCLE", "SPRA", "SPRB", "3SPRING", "BIGJUMP",
        "KASOKU", "SAVEPOINT", "SWITCH", "ITEMBOX", "ITEMBOXAIR", "ITEMBOXBALLOON", "LEVUPDAI", "GOALRING",
        "EMERALD", "UDREEL", "ORI", "DYNAMITE", "CONTWOOD", "CONTIRON", "ROCKET", "ROCKETMISSSILE", "SCHBOX",
        "HINTBOX", "MSGER", "SSS", "SOLIDBOX", "DMYOBJ", "SUDS SW", "SKULL", "PSKULL", "VOBIPIPE", "MINIMAL",
        "WSMMLS", "CONTVOBI", "STOPLSD", "GWKDAI", "KDASIBA", "KDWARPHOLE", "KDDOOR", "KDITEMBOX", "KDDRNGL",
        "KDDRNGC", "KDSPRING", "KDSPRINGB", "SPHERE", "CCYL", "CCUBE", "CWALL", "CCIRCLE", "MODMOD", "EFFOBJ0",
        "EFLENSF0", "BUNCHIN", "IRONBALL2", "E GHOST", "E SARU", "E 1000", "E PATH", "E GOLD", "PLOK THE CAT",
        "G LIGHT SW", "SWDRNGL", "SWDRNGC", "ELEPIL", "ELEPIL2", "BLOCK", "BLOCK2", "SHUTTER", "STEP", "DMYOBJ",
        "DMYOBJ", "DMYOBJ", "LAZER", "STEPB", "CC SWITCH", "LIGHT SW", "E AI", "E NAMIE", "E MURAK",
        "E PATHMURAK", "NOINPCOL"};
    // Stops the build if a name is added or dropped, so the loop below cannot read past the array.
    static_assert(sizeof names / sizeof names[0] == 83);
    for (int i = 0; i < 83; ++i) {
        EXPECT_STREQ(Stage34ObjectList.rows[i].name, names[i]) << "row " << i;
        EXPECT_NE(Stage34ObjectList.rows[i].exec, nullptr) << "row " << i;
        EXPECT_EQ(Stage34ObjectList.rows[i].level, 2) << "row " << i;
    }
    // The stage's own objects, pinned by index into the list above, counting from 0: 65 is ELEPIL,
    // 76 is CC SWITCH.
    struct Row {
        int index;
        int work;
        int flags;
        float range;
        void (*exec)(Task*);
    };
    // Ranges are squared distances: 1000000 is 1000 units and 360000 is 600. The two rows without
    // flag 0x1, 74 and 76, carry a range of 0, because nothing tests it.
    const Row rows[] = {
        {65, 0x2, 0x1, 1000000.0f, ElepilInit}, {66, 0x2, 0x1, 1000000.0f, Elepil2Init},
        {67, 0xE, 0x1, 360000.0f, BlockInit},   {68, 0xE, 0x1, 360000.0f, Block2Init},
        {69, 0x2, 0x1, 1000000.0f, ShutterInit}, {70, 0x6, 0x1, 1000000.0f, StepInit},
        {74, 0x6, 0x0, 0.0f, LazerInit},         {75, 0x6, 0x1, 1000000.0f, StepBInit},
        {76, 0x2, 0x2, 0.0f, CcSwitchExec},
    };
    for (const Row& row : rows) {
        const ObjectListEntry& e = Stage34ObjectList.rows[row.index];
        EXPECT_EQ(e.workFlags, row.work) << "row " << row.index;
        EXPECT_EQ(e.flags, row.flags) << "row " << row.index;
        EXPECT_EQ(e.rangeSq, row.range) << "row " << row.index;
        EXPECT_EQ(e.exec, row.exec) << "row " << row.index;
    }
    // The common rows with their own flags and ranges.
    const struct {
        int index;
        int flags; // -1: not pinned
        float range;
    } common[] = {{62, 0x1, 1000000.0f}, {82, 0x1, 1000000.0f}, {80, 0x5, 562500.0f},
                  {81, 0x5, 562500.0f},  {37, -1, 1000000.0f},  {59, -1, 1000000.0f}};
    // 562500 is 750 squared. Rows 37 and 59 leave the full flag value open, but the range-test bit
    // is still required of them, as a range without that bit would have no effect.
    for (const auto& c : common) {
        const ObjectListEntry& e = Stage34ObjectList.rows[c.index];
        if (c.flags >= 0) {
            EXPECT_EQ(e.flags, c.flags) << "row " << c.index;
        }
        EXPECT_TRUE(e.flags & 0x1) << "row " << c.index << " has a range test";
        EXPECT_EQ(e.rangeSq, c.range) << "row " << c.index;
    }
}

TEST(Stage34Descriptor, NamesTheStageAndItsParts) {
    // Compares exactly eight bytes, because the name is padded with spaces to that width. A
    // shorter name without its padding would fail.
    EXPECT_EQ(std::memcmp(Stage34Descriptor.name, "STG34   ", 8), 0);
    EXPECT_EQ(Stage34Descriptor.kind, kModuleKindPlay);
    EXPECT_EQ(Stage34Descriptor.load, Stage34Load);
    EXPECT_EQ(Stage34Descriptor.free, Stage34Free);
    EXPECT_EQ(Stage34Descriptor.hook.exec, Stage34Hook);
    // The prolog writes a global that other tests share, so the old module is kept and put back
    // afterwards.
    ModuleDescriptor* const before = CurrentModule;
    Stage34Prolog();
    EXPECT_EQ(CurrentModule, &Stage34Descriptor);
    CurrentModule = before;
}

// --- The hum ---

TEST(Stage34Hum, FarHumSwellsOnceEvery480Frames) {
    // The angle is c x 136.5333 truncated: just short of each eighth turn.
    const struct {
        std::uint32_t frame;
        int volume;
    } rows[] = {{0, 10}, {60, 24}, {180, 24}, {240, 10}, {300, -4}, {420, -4}};
    // The rows fit a centre of 10 with a sine of 20 on top. Frame 60 is an eighth of the 480-frame
    // turn: 20 x 0.707 is 14.1, so 24 after truncation. Frame 300 is the mirror case, -14.1 from
    // 10, and gives -4.
    for (const auto& row : rows) EXPECT_EQ(Stage34HumSwell(row.frame), row.volume) << "frame " << row.frame;
    // Frames around the peak, the trough and the wrap, plus the largest 32-bit count, where an
    // angle worked out in too narrow a type could leave the -10 to 30 band.
    for (std::uint32_t frame : {0u, 119u, 120u, 359u, 360u, 479u, 480u, 4294967295u}) {
        EXPECT_GE(Stage34HumSwell(frame), -10) << frame;
        EXPECT_LE(Stage34HumSwell(frame), 30) << frame;
    }
}

// Checks the three volumes that one camera position yields. They are independent: on the column's
// axis nearB is 132 while far is 20. A volume may be negative and still sound, as -24 does, so
// silence is told by kStage34NoHum and not by the sign. Most edges come as a pair, with one row
// just inside and one on or just past it. In the shaft x must be less than 100 from -510, so
// -609.9 sounds and -610 does not; the column still sounds at exactly 325 from its axis, with -25.
TEST(Stage34Hum, BackgroundHumByTheCameraPlace) {
    constexpr int kNo = kStage34NoHum;
    const struct Row {
        qzVector camera;
        int nearA, nearB, far;
    } rows[] = {
        // The shaft under the first floor: loudest at its floor.
        {{-510.0f, -530.0f, -2400.0f}, 60, kNo, kNo},
        {{-510.0f, -455.5f, -2400.0f}, -24, kNo, kNo},
        {{-510.0f, -455.0f, -2400.0f}, kNo, kNo, kNo},
        {{-510.0f, -530.5f, -2400.0f}, kNo, kNo, kNo},
        {{-609.9f, -530.0f, -2400.0f}, 60, kNo, kNo},
        {{-610.0f, -530.0f, -2400.0f}, kNo, kNo, kNo},
        {{-510.0f, -530.0f, -2650.0f}, kNo, kNo, kNo},
        {{-510.0f, -530.0f, -2150.0f}, kNo, kNo, kNo},
        // The upright column of the fourth hall: on its axis, at its end and
        // at the edge of its reach.
        {{-510.0f, -900.0f, -4450.0f}, kNo, 132, 20},
        {{-510.0f, -1200.0f, -4450.0f}, kNo, 107, 20},
        {{-185.0f, -900.0f, -4450.0f}, kNo, -25, 20},
        {{-185.5f, -900.0f, -4450.0f}, kNo, -24, 20},
        {{-184.5f, -900.0f, -4450.0f}, kNo, kNo, 20},
        // The far hum: deep in the base, below the upper floors, or nowhere.
        {{2000.0f, 0.0f, -5200.5f}, kNo, kNo, 40},
        {{2000.0f, 0.0f, -5200.0f}, kNo, kNo, 20},
        {{2000.0f, 0.0f, -3500.5f}, kNo, kNo, 20},
        {{2000.0f, 0.0f, -3500.0f}, kNo, kNo, kNo},
        {{2000.0f, -850.5f, -3000.0f}, kNo, kNo, 20},
        {{2000.0f, -850.0f, -3000.0f}, kNo, kNo, kNo},
    };
    for (const Row& row : rows) {
        const Stage34HumVolumes v = Stage34Hum(row.camera);
        // Builds the camera position for a failure message, since the row alone would not show
        // which place went wrong.
        const auto at = [&] {
            return testing::Message() << "(" << row.camera.x << ", " << row.camera.y << ", " << row.camera.z << ")";
        };
        EXPECT_EQ(v.nearA, row.nearA) << at();
        EXPECT_EQ(v.nearB, row.nearB) << at();
        EXPECT_EQ(v.far, row.far) << at();
    }
}

// --- The swing and the lights ---

float g_swingDraw = 0.0f;
int g_swingDraws = 0;
// Stands in for the random source: returns what the row has set and counts the calls, so the test
// can tell when a new turn is drawn. The value and the count are globals because a plain function
// has nowhere else to keep them.
float SwingDraw() {
    ++g_swingDraws;
    return g_swingDraw;
}

// The draw r picks one of 16 turns: r x 16 is cut to a whole number, 8 is taken off, and the rest
// counts in eighths of 0x2000. So 0.93 gives 14.88, then 14, then 6 eighths, while 0.9375 is
// exactly 15 and gives 7.
TEST(Stage34Swing, TurnsAMultipleOfAnEighthIn40StepsEvery60Frames) {
    const struct {
        float r;
        std::int32_t delta;
        std::int32_t afterOne; // current after the first step from 0x1000
    } rows[] = {{0.0f, -8 * 0x2000, 0x1000 - 1639}, {0.5f, 0, 0x1000}, {0.99f, 7 * 0x2000, 0x1000 + 1433},
                {0.9375f, 7 * 0x2000, 0x1000 + 1433}, {0.93f, 6 * 0x2000, 0x1000 + 1228}};
    for (const auto& row : rows) {
        // Only the current angle is non-zero, at 0x1000, so the checks can tell that a turn starts
        // from where the swing stands and not from 0.
        Stage34Swing s = {0, 0, 0x1000, 0, 0};
        g_swingDraw = row.r;
        g_swingDraws = 0;
        // Counter 0: this call draws the turn and stores its start, but does not move yet.
        Stage34SwingStep(s, SwingDraw);
        EXPECT_EQ(s.state, 1) << row.r;
        EXPECT_EQ(s.delta, row.delta) << row.r;
        EXPECT_EQ(s.start, 0x1000) << row.r;
        EXPECT_EQ(s.current, 0x1000) << "the swing starts moving on the next frame";
        Stage34SwingStep(s, SwingDraw);
        // The position is start plus 1/40 of the turn, cut to a whole number. For r 0 that is 4096
        // - 1638.4 = 2457.6, so 2457, which is 1639 below the start and not 1638.
        EXPECT_EQ(s.current, row.afterOne) << row.r;
        // The loop index equals the counter value each call handles, so after this loop 39 of the
        // 40 steps are done and the swing must still be moving.
        for (int i = 2; i < 40; ++i) Stage34SwingStep(s, SwingDraw);
        EXPECT_EQ(s.state, 1) << row.r;
        Stage34SwingStep(s, SwingDraw); // counter 40: the end of the turn
        EXPECT_EQ(s.state, 0) << row.r;
        // Adding up cut steps would fall short: 40 x 1433 is 57320, but seven eighths are 57344.
        // The error would build up from turn to turn.
        EXPECT_EQ(s.current, 0x1000 + row.delta) << "lands on the whole turn, not the sum of its steps";
        for (int i = 41; i < 60; ++i) Stage34SwingStep(s, SwingDraw);
        EXPECT_EQ(g_swingDraws, 1) << "rests until the next minute mark";
        Stage34SwingStep(s, SwingDraw); // counter 60
        EXPECT_EQ(g_swingDraws, 2);
        EXPECT_EQ(s.state, 1);
        // The next turn starts from where the last one ended, so the swing has no jump between
        // turns.
        EXPECT_EQ(s.start, 0x1000 + row.delta);
    }
}

// The fades take 15 frames each. Phase 61 is one frame into the rise, so 1/15, and 75 reaches
// full. The fall mirrors it: 226 is (240 - 226) / 15 = 14/15, and 240 is dark. From 330 to 389 the
// function returns -1, which is a marker and not an alpha, so a caller must test for it before
// using the value.
TEST(Stage34Lights, FirstHallLightsFadeBurnAndFlicker) {
    const struct {
        int a;
        float alpha; // -1 flickering
    } rows[] = {{0, 0.0f},     {59, 0.0f},   {60, 0.0f},           {61, 1.0f / 15.0f}, {74, 14.0f / 15.0f},
                {75, 1.0f},    {224, 1.0f},  {225, 1.0f},          {226, 14.0f / 15.0f}, {239, 1.0f / 15.0f},
                {240, 0.0f},   {329, 0.0f},  {330, -1.0f},         {389, -1.0f},       {390, 0.0f},
                {419, 0.0f}};
    for (const auto& row : rows) EXPECT_FLOAT_EQ(Stage34Lights1Alpha(row.a), row.alpha) << "phase " << row.a;
}

// --- Load and release ---

std::vector<std::string>& LoadSteps() {
    // Built on first use and shared by all the recording services. Their lambdas capture nothing,
    // so this list is how they report. It outlives a single test, which is why SetUp clears it.
    static std::vector<std::string> steps;
    return steps;
}
void Step(const std::string& s) { LoadSteps().push_back(s); }
// Identifies a texture table by the name in its first entry. A null table or name becomes "?", as
// a std::string must not be built from null.
std::string TableName(const TexlistPair* t) { return t && t->name ? t->name : "?"; }

// Runs the stage's load and release against a service table that only writes down each call. The
// code under test reaches the services through StageServicesCurrent, so no file, sound or texture
// is needed, and the order of steps can be compared as a list of strings.
class Stage34LoadTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedSuppressed_ = FogSuppressed;
        savedMap_ = LandMapLoaded;
        savedTextures_ = CcObjectTextures;
        LoadSteps().clear();
        // Starts from an empty table, so a service not filled in below stays empty and is not
        // inherited from the default table.
        services_ = {};
        services_.symbol = [](const char*) -> void* { return nullptr; };
        services_.landInstall = [](const void*) { Step("land"); };
        services_.texturesLoad = [](const TexlistPair* t, qzTexList* const* const*) { Step("textures " + TableName(t)); };
        services_.texturesFree = [](const TexlistPair* t, qzTexList* const* const*) { Step("free " + TableName(t)); };
        services_.placementLoad = []() -> void* {
            Step("placement");
            return nullptr;
        };
        // Checks by address that the stage hands over its own object list. The placement data is
        // ignored, as the recorder above returns null for it.
        services_.placementSet = [](const ObjectList* list, void*) {
            Step(list == &Stage34ObjectList ? "set 34" : "set ?");
        };
        services_.setObjectDelete = [] { Step("set delete"); };
        services_.camerasLoad = [] { Step("cameras"); };
        services_.particlesStart = [] { Step("particles"); };
        services_.particlesFree = [] { Step("particles free"); };
        // std::to_string writes floats with six decimals, which is why the expected step reads
        // "1.000000 0.450000".
        services_.lightDefaults = [](const LightSlot* a, const LightSlot* b) {
            Step("lights " + std::to_string(a->diffuse) + " " + std::to_string(a->ambient) + " " +
                 std::to_string(b->diffuse) + " " + std::to_string(b->ambient));
        };
        services_.lightFileLoad = [](const char* name) { Step(std::string("light ") + name); };
        services_.musicFadeIn = [](int target) { Step("fade " + std::to_string(target)); };
        // "none" means a valid list whose first entry is already the null end mark. A null list
        // pointer is a different case and gives "?".
        services_.paths = [](const PathRecord* const* list) { Step(list && !*list ? "paths none" : "paths ?"); };
        services_.killZones = [](const KillZoneEntry*) { Step("kill zones"); };
        // A first row with id -1 is the end mark, so the stage passes an empty motion table, not a
        // null one.
        services_.motionsInstall = [](const StageMotionRow* rows) {
            Step(rows && rows->id == -1 ? "motions none" : "motions ?");
        };
        services_.motionsRemove = [](const StageMotionRow*) { Step("motions remove"); };
        services_.hookInstall = [](int slot) { Step("hook " + std::to_string(slot)); };
        services_.hookClear = [](int slot) { Step("unhook " + std::to_string(slot)); };
        services_.objectLightsStart = [] { Step("object lights"); };
        services_.objectLightsFree = [] { Step("object lights free"); };
        services_.messagesLoad = [](const char* name) { Step(std::string("mh ") + name); };
        services_.messagesFree = [] { Step("mh free"); };
        services_.callbacksSet = [] { Step("callbacks"); };
        services_.fogReset = [] { Step("fog reset"); };
        services_.soundBank = [](const char* name, const SeBankTable*) { Step(std::string("se ") + name); };
        services_.landManagerDelete = [] { Step("land delete"); };
        // The pointer is switched only after the table is complete. The table is a member of the
        // fixture, so TearDown must point back to the default before the fixture goes away.
        StageServicesCurrent = &services_;
    }
    void TearDown() override {
        // Tasks go first, while the recording table is still installed, so whatever their
        // destructors call does not reach the real services.
        TaskDeleteAll();
        StageServicesCurrent = &StageServicesDefault;
        FogSuppressed = savedSuppressed_;
        LandMapLoaded = savedMap_;
        CcObjectTextures = savedTextures_;
        ObjectTest::TearDown();
    }
    // Counts the live tasks that run a given function, over all levels.
    static int Tasks(TaskFunc exec) {
        int n = 0;
        for (Task* head : TaskLevelHeads) {
            // Each level is a ring, so the walk stops when the next task is the head again. An
            // empty level has a null head and is skipped.
            for (Task* t = head; t; t = t->next == head ? nullptr : t->next) n += t->exec == exec;
        }
        return n;
    }

    StageServices services_{};
    int savedSuppressed_ = 0;
    int savedMap_ = 0;
    qzTexList* savedTextures_ = nullptr;
};

TEST_F(Stage34LoadTest, LoadAndReleaseRunTheirStepsInOrderOnce) {
    // Both flags are cleared first, so the non-zero values checked after the load must come from
    // the load itself.
    FogSuppressed = 0;
    LandMapLoaded = 0;
    Stage34Load();
    const std::string ring = std::to_string(kHookRingLoss), panel = std::to_string(kHookItemPanel);
    const std::vector<std::string> load = {
        "land", "textures objtex_stg34", "textures bgtex34", "placement", "set 34", "cameras", "particles",
        "lights 1.000000 0.450000 0.500000 0.430000", "light stg34_light.bin", "paths none", "kill zones",
        "motions none", "hook " + ring, "hook " + panel, "object lights", "mh mh0034", "callbacks", "fade 0",
        "se se_ac_cc_vx.mlt"};
    // Comparing whole lists catches a missing, repeated or swapped step at once. A new load step
    // has to be added here at its exact place.
    EXPECT_EQ(LoadSteps(), load);
    EXPECT_EQ(Tasks(Stage34BgClip), 1);
    EXPECT_EQ(Tasks(Stage34BgExec), 1);
    EXPECT_NE(FogSuppressed, 0) << "the objects' fog requests are held off";
    EXPECT_EQ(LandMapLoaded, 1);
    EXPECT_EQ(CcObjectTextures, &CcCommonTexList);

    // Drops the load steps, so the list below holds only what the release does.
    LoadSteps().clear();
    Stage34Free();
    // The expected list holds each step once, so the second call has to find nothing left to
    // release. Without that guard every entry would appear twice.
    Stage34Free(); // the module stays current after its release
    const std::vector<std::string> release = {
        "mh free", "object lights free", "fog reset", "unhook " + ring, "unhook " + panel, "particles free",
        "free objtex_stg34", "free bgtex34", "set delete", "land delete", "motions remove"};
    EXPECT_EQ(LoadSteps(), release);
    EXPECT_EQ(FogSuppressed, 0);
    // The shared texture pointer is cleared on release, so nothing can draw from a list that has
    // been freed.
    EXPECT_EQ(CcObjectTextures, nullptr);
}

// --- Tasks with players ---

class Stage34Test : public objecttest::ObjectTest {
protected:
    // Saves the globals the tasks write, then brings the stage's own state to a known start, since
    // that state is global too and would carry over from an earlier test.
    void SetUp() override {
        ObjectTest::SetUp();
        savedControl_[0] = PlayerControlEnabled[0];
        savedControl_[1] = PlayerControlEnabled[1];
        savedView_ = LandViewMask[0];
        savedTimeStop_ = TimeStopMask;
        Reset();
    }
    void TearDown() override {
        TaskDeleteAll();
        // Reset comes after the tasks are gone, because a task's end can still write to the state:
        // deleting the music switch changes Stage34MusicSwitchState.
        Reset();
        PlayerControlEnabled[0] = savedControl_[0];
        PlayerControlEnabled[1] = savedControl_[1];
        LandViewMask[0] = savedView_;
        TimeStopMask = savedTimeStop_;
        ObjectTest::TearDown();
    }
    // Puts back the stage's globals that outlive its tasks: the switch marker, the shown hints,
    // the last view bits, the frame count and the swing.
    static void Reset() {
        Stage34MusicSwitchState = {nullptr, false};
        CcMessageShown[0] = CcMessageShown[1] = 0;
        Stage34PreviousViewBits = 0;
        Stage34BgFrame = 0;
        Stage34SwingState = {};
    }
    // Player 1, the lead hero, at (0, y, z) over a floor at `floor`.
    Task* Lead(float y, float z, float floor) {
        Task* p = AddPlayer(0, 0, {0.0f, y, z});
        // The floor height is written by hand, so a test decides how far the player is above
        // ground without any land loaded.
        if (p) WorkOf(p)->footProbe.floorHeight = floor;
        return p;
    }
    static void Place(Task* p, float y, float z) {
        p->entity->pos.y = y;
        p->entity->pos.z = z;
    }

    std::uint8_t savedControl_[2] = {};
    std::uint32_t savedView_ = 0;
    std::uint8_t savedTimeStop_ = 0;
};

// Follows the switch through its states. The hook makes it once z is below -3400; mode 0 waits for
// z below -3500, mode 1 waits for the landing, and then it ends and sets done. The task functions
// are called directly, so each call is one frame of that task alone.
TEST_F(Stage34Test, MusicSwitchWaitsForTheDropAndTheLanding) {
    Task* p = Lead(0.0f, -3400.0f, -2000.0f);
    ASSERT_NE(p, nullptr);
    Task* hook = TaskCreateWithWork(kTaskEntity, 1, Stage34HookExec, "hook");
    ASSERT_NE(hook, nullptr);
    // Marks the second hint as already shown, so the hook's hint logic stays out of this test.
    CcMessageShown[1] = 1;

    Stage34HookExec(hook);
    EXPECT_EQ(Stage34MusicSwitchState.task, nullptr) << "z -3400 is not below the line";
    Place(p, 0.0f, -3400.5f);
    Stage34HookExec(hook);
    Task* sw = Stage34MusicSwitchState.task;
    ASSERT_NE(sw, nullptr);
    // The switch is a child of the hook, which ties its life to the hook's.
    EXPECT_EQ(sw->parent, hook);
    EXPECT_EQ(sw->spare1.i, 0) << "not diving";

    // Struct rows: the place, then the state and control after the frame.
    const struct Row {
        float y, z, floor;
        int mode;       // -1: the task has ended
        bool done;
        std::uint8_t control;
    } rows[] = {
        {0.0f, -3450.0f, -2000.0f, 0, false, 1},
        {0.0f, -3500.0f, -2000.0f, 0, false, 1},
        {0.0f, -3500.5f, -2000.0f, 1, false, 1},   // the music stops
        {-785.0f, -3600.0f, -790.0f, 1, false, 1}, // not yet below the lower floor's line
        {-786.0f, -3600.0f, -796.0f, 1, false, 1}, // 10 above its floor is still falling
        {-786.0f, -3600.0f, -795.5f, -1, true, 1}, // landed: the new track
    };
    // Control starts on and has to stay on in every row, because this player was not diving when
    // the switch was made.
    PlayerControlEnabled[0] = 1;
    // Landing takes two conditions: y below -785, and less than 10 above the floor. At y -785 over
    // -790 the gap is only 5, but the height is not yet passed. At -786 over -796 the gap is
    // exactly 10 and still counts as falling; over -795.5 it is 9.5 and ends the task.
    for (const Row& row : rows) {
        Place(p, row.y, row.z);
        WorkOf(p)->footProbe.floorHeight = row.floor;
        Stage34MusicSwitchExec(sw);
        if (row.mode >= 0) {
            ASSERT_EQ(Stage34MusicSwitchState.task, sw) << row.z;
            EXPECT_EQ(sw->entity->mode, row.mode) << "y " << row.y << " z " << row.z;
        } else {
            // The marker is cleared in the same call that ends the task, but the task itself is
            // gone only after the next frame, checked below.
            EXPECT_EQ(Stage34MusicSwitchState.task, nullptr);
        }
        EXPECT_EQ(Stage34MusicSwitchState.done, row.done) << "y " << row.y << " z " << row.z;
        EXPECT_EQ(PlayerControlEnabled[0], row.control) << "y " << row.y << " z " << row.z;
    }
    Frame();
    EXPECT_FALSE(Alive(sw));
    // Once switched, never again.
    Place(p, -786.0f, -3700.0f);
    // The place would make a new switch, being below -3400, so only the done flag holds the hook
    // back.
    Stage34HookExec(hook);
    EXPECT_EQ(Stage34MusicSwitchState.task, nullptr);
}

// Going back above -3400 in mode 1 also ends the switch, but leaves done false. That difference
// lets the hook make a fresh one on the next drop, which starts again in mode 0.
TEST_F(Stage34Test, ClimbingBackEndsTheSwitchUntilTheNextDrop) {
    Task* p = Lead(0.0f, -3600.0f, -2000.0f);
    ASSERT_NE(p, nullptr);
    Task* hook = TaskCreateWithWork(kTaskEntity, 1, Stage34HookExec, "hook");
    ASSERT_NE(hook, nullptr);
    CcMessageShown[1] = 1;
    Stage34HookExec(hook);
    Task* sw = Stage34MusicSwitchState.task;
    ASSERT_NE(sw, nullptr);
    // One call is enough for mode 1 here, as z starts at -3600, already past -3500.
    Stage34MusicSwitchExec(sw);
    EXPECT_EQ(sw->entity->mode, 1);
    Place(p, 0.0f, -3399.5f);
    Stage34MusicSwitchExec(sw);
    EXPECT_EQ(Stage34MusicSwitchState.task, nullptr);
    EXPECT_FALSE(Stage34MusicSwitchState.done);
    Frame();
    EXPECT_FALSE(Alive(sw));
    Place(p, 0.0f, -3401.0f);
    Stage34HookExec(hook);
    ASSERT_NE(Stage34MusicSwitchState.task, nullptr) << "made again on the way down";
    EXPECT_EQ(Stage34MusicSwitchState.task->entity->mode, 0);
}

TEST_F(Stage34Test, SwitchEndingWithTheHookTaskLeavesNoStaleMarker) {
    Task* p = Lead(0.0f, -3450.0f, -2000.0f);
    ASSERT_NE(p, nullptr);
    Task* hook = TaskCreateWithWork(kTaskEntity, 1, Stage34HookExec, "hook");
    ASSERT_NE(hook, nullptr);
    CcMessageShown[1] = 1;
    Stage34HookExec(hook);
    ASSERT_NE(Stage34MusicSwitchState.task, nullptr);
    // Deleting the hook takes its child with it, without the switch running its own ending. The
    // marker must still be cleared on that path, or it would point at a deleted task.
    TaskDelete(hook); // the stage's teardown
    EXPECT_EQ(Stage34MusicSwitchState.task, nullptr);
    EXPECT_FALSE(Stage34MusicSwitchState.done);
}

// A dive needs both action 72 and a z speed below -2: exactly -2 does not count, nor does -10 with
// action 73. The hook stores the answer in the switch's spare1 when it makes it, and the switch
// takes control away on that basis.
TEST_F(Stage34Test, DivingPlayerHasNoControlWhileTheMusicIsOff) {
    const struct {
        float speed;
        int action;
        int flag;
    } rows[] = {{-2.5f, 72, 1}, {-2.0f, 72, 0}, {-2.5f, 71, 0}, {-10.0f, 73, 0}};
    for (const auto& row : rows) {
        Task* p = Lead(0.0f, -3600.0f, -2000.0f);
        ASSERT_NE(p, nullptr);
        MoveOf(p)->velocity.z = row.speed;
        p->entity->action = static_cast<std::uint8_t>(row.action);
        Task* hook = TaskCreateWithWork(kTaskEntity, 1, Stage34HookExec, "hook");
        CcMessageShown[1] = 1;
        // Each row needs a new switch, as the dive is judged at creation. An old marker or a set
        // done flag would stop the hook from making one.
        Stage34MusicSwitchState = {nullptr, false};
        Stage34HookExec(hook);
        Task* sw = Stage34MusicSwitchState.task;
        ASSERT_NE(sw, nullptr);
        EXPECT_EQ(sw->spare1.i, row.flag) << row.speed << " " << row.action;
        // Set to 1 beforehand, so that a 0 after the call is the switch's doing.
        PlayerControlEnabled[0] = 1;
        Stage34MusicSwitchExec(sw);
        EXPECT_EQ(PlayerControlEnabled[0], row.flag ? 0 : 1) << row.speed << " " << row.action;
        TaskDeleteAll();
    }
}

// The hint needs bit 0x80 in the previous view and 0x100 in the current one. The bits are tested,
// not the whole mask: 0x300 still counts as zone eight. Staying in zone eight, or coming from
// 0x40, shows nothing.
TEST_F(Stage34Test, SecondHintOnlyOnTheCrossingFromZoneSevenToEight) {
    const struct {
        std::uint32_t previous, current;
        bool shown;
    } rows[] = {{0x80, 0x100, true}, {0x100, 0x100, false}, {0x40, 0x100, false},
                {0x80, 0x80, false}, {0x180, 0x200, false}, {0x80, 0x300, true}};
    for (const auto& row : rows) {
        Task* hook = TaskCreateWithWork(kTaskEntity, 1, Stage34HookExec, "hook");
        ASSERT_NE(hook, nullptr);
        CcMessageShown[1] = 0;
        // The previous view is set by hand, so a single hook call sees a crossing that would
        // otherwise take two frames.
        Stage34PreviousViewBits = row.previous;
        LandViewMask[0] = row.current;
        Stage34HookExec(hook);
        EXPECT_EQ(CcMessageShown[1] != 0, row.shown) << std::hex << row.previous << " to " << row.current;
        TaskDeleteAll();
    }
}

TEST_F(Stage34Test, FirstHookFrameStartsTheStageAndHandsOver) {
    Task* hook = TaskCreateWithWork(kTaskEntity, 1, Stage34Hook, "hook");
    ASSERT_NE(hook, nullptr);
    // Everything the first frame has to reset is given a leftover value, as if the stage had been
    // played before.
    CcMessageShown[0] = CcMessageShown[1] = 1;
    Stage34MusicSwitchState = {nullptr, true};
    Stage34SwingState = {1, 33, 100, 0, 0x2000};
    PlayerControlEnabled[0] = 1;
    Stage34Hook(hook);
    // The hook replaces its own function, so the resets run on one frame only and later frames
    // cannot wipe the state again.
    EXPECT_EQ(hook->exec, Stage34HookExec);
    EXPECT_EQ(CcMessageShown[0], 0);
    EXPECT_EQ(CcMessageShown[1], 0);
    EXPECT_FALSE(Stage34MusicSwitchState.done);
    EXPECT_EQ(Stage34SwingState.state, 0);
    EXPECT_EQ(Stage34SwingState.counter, 0);
    EXPECT_EQ(PlayerControlEnabled[0], 0) << "the opening drop starts without control";
}

// What counts is the character, not the player number: character 0 gives control back as player 0
// or 1, while characters 1 and 5 do not. The flag checked is player 0's in each row.
TEST_F(Stage34Test, OnlyTheLeadHeroTouchingTheFirstFloorGivesControlBack) {
    const struct {
        int player, character;
        bool released;
    } rows[] = {{0, 0, true}, {1, 0, true}, {0, 1, false}, {1, 5, false}};
    for (const auto& row : rows) {
        // On before the box is made, so the 0 below shows that creating the box takes control
        // away.
        PlayerControlEnabled[0] = 1;
        Task* box = Stage34InputColiCreate();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(PlayerControlEnabled[0], 0);
        ASSERT_NE(box->entity->colli, nullptr);
        EXPECT_EQ(box->entity->colli->type, 4);
        EXPECT_EQ(box->entity->colli->shapes[0].kind, kShapeBox);
        EXPECT_FLOAT_EQ(box->entity->pos.z, -1125.0f);
        Task* p = AddPlayer(row.player, row.character, {0.0f, -480.0f, -1125.0f});
        ASSERT_NE(p, nullptr);
        // Untouched: registered, control kept off.
        CollisionListsReset();
        // The box has to register itself again on each call, since the lists are emptied between
        // frames. List 4 matches the collision type checked above.
        const int before = CollisionLists.counts[4];
        Stage34InputColiExec(box);
        EXPECT_EQ(CollisionLists.counts[4], before + 1);
        EXPECT_EQ(PlayerControlEnabled[0], 0);
        Touch(box, p);
        Stage34InputColiExec(box);
        EXPECT_EQ(PlayerControlEnabled[0], row.released ? 1 : 0) << "player " << row.player << " character "
                                                                 << row.character;
        // Once released the box makes TaskDelete its function, so it ends on its next run. A touch
        // by another character leaves it waiting.
        EXPECT_EQ(box->exec == TaskDelete, row.released);
        TaskDeleteAll();
    }
}

// A barrier registers its collision only if its mask shares a bit with the current view. The masks
// are 0x300 for the children, 0x70 for the wheel and 0x60 for the fixed one, so view 0x10 makes
// only the wheel solid, and 0x80 none.
TEST_F(Stage34Test, BarriersAreSolidOnlyInTheirZones) {
    const struct {
        std::uint32_t view;
        bool children, wheel, fixed;
    } rows[] = {{0x0, false, false, false},  {0x2, false, false, false}, {0x20, false, true, true},
                {0x40, false, true, true},   {0x10, false, true, false}, {0x80, false, false, false},
                {0x100, true, false, false}, {0x200, true, false, false}, {0x400, false, false, false}};
    DenkiColiCreateFixed();
    Task* fixed = nullptr;
    // The create call returns nothing, so the task is looked up by its function in the ring of
    // level 2. This must come before the other two are made, as they share that function.
    for (Task* t = TaskLevelHeads[2]; t; t = t->next == TaskLevelHeads[2] ? nullptr : t->next)
        if (t->exec == DenkiColiExec) fixed = t;
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->spare1.i, 0x60);
    EXPECT_FLOAT_EQ(fixed->entity->pos.x, -510.0f);
    EXPECT_FLOAT_EQ(fixed->entity->pos.z, -2502.5f);
    // Tasks standing for the other two kinds, with their masks.
    Task* child = TaskCreateWithWork(kTaskEntity, 2, DenkiColiExec, "DenkiColi");
    Task* wheel = TaskCreateWithWork(kTaskEntity, 2, DenkiColiExec, "DenkiColi");
    ASSERT_NE(child, nullptr);
    ASSERT_NE(wheel, nullptr);
    // The zone mask lives in spare1, where DenkiColiExec reads it.
    child->spare1.i = 0x300;
    wheel->spare1.i = 0x70;
    const CollisionShape shape = {0, kShapeCylinder, 0x77, 0x0C, 0x2000, {0.0f, 0.0f, 0.0f}, 27.5f, 700.0f, 0.0f,
                                  0, 0, 0, 0};
    CollisionInit(child, &shape, 1, 4);
    // These two tasks were made bare, so they need a collision of their own before they have
    // anything to register.
    CollisionInit(wheel, &shape, 1, 4);
    for (const auto& row : rows) {
        LandViewMask[0] = row.view;
        const struct {
            Task* task;
            bool expected;
        } each[] = {{child, row.children}, {wheel, row.wheel}, {fixed, row.fixed}};
        for (const auto& e : each) {
            // Emptied before each task, so the count is 0 or 1 for that task alone.
            CollisionListsReset();
            DenkiColiExec(e.task);
            EXPECT_EQ(CollisionLists.counts[4], e.expected ? 1 : 0) << std::hex << "view " << row.view << " mask "
                                                                    << e.task->spare1.i;
        }
    }
}

// With time stopped, the frame count, the swing and the flicker values must all hold. Afterwards
// the count goes on from 2 to 3, so the stopped frame is not made up for.
TEST_F(Stage34Test, BackgroundStandsStillWhileTimeIsStopped) {
    Task* bg = Stage34BgExecCreate();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->display, Stage34BgDisplay);
    EXPECT_EQ(bg->displaySorted, Stage34BgDisplay2);
    Stage34BgExec(bg);
    Stage34BgExec(bg);
    EXPECT_EQ(Stage34BgFrame, 2u);
    EXPECT_EQ(Stage34SwingState.counter, 2);
    float flicker[8];
    // A copy is needed, as the background rewrites the array in place.
    std::memcpy(flicker, Stage34Flicker, sizeof flicker);
    TimeStopMask = 2;
    Stage34BgExec(bg);
    EXPECT_EQ(Stage34BgFrame, 2u);
    EXPECT_EQ(Stage34SwingState.counter, 2);
    EXPECT_EQ(std::memcmp(flicker, Stage34Flicker, sizeof flicker), 0);
    TimeStopMask = 0;
    Stage34BgExec(bg);
    EXPECT_EQ(Stage34BgFrame, 3u);
    // The upper limit is open: 0 may occur, 1 may not.
    for (float f : Stage34Flicker) {
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
    }
}

} // namespace stg34_module_test
