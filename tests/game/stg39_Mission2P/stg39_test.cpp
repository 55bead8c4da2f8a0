// Stage 39: its list of the common objects and stage 17's objects, the view
// bits chosen from the camera's place, the background's hide byte and view
// rule, and the street music held until phase 0, frame 74 of the start pose.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/Base/Log.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/core/texture.h"
#include "src/effect/ef_ground.h"
#include "src/effect/ef_particle.h"
#include "src/stage_kit/city/o_ms_robj.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/world/stage_light.h"
#include "tests/game/task_fixture.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/playersub.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/stage_kit/city/city_textures.h"
#include "graphics/texture/qz_texlist.h"
#include "src/stg39_Mission2P/stg39.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace stg39_test {

// The rows are checked in two passes. The first compares the name, level, work flags, flags and
// range of the 51 rows, using a default set of columns and a table of exceptions. The second
// compares the entry functions of rows 35 to 50. A row inserted in the middle of the list shifts
// those after it, so the index tables here must move with it.
TEST(Stage39ObjectList, RowsColumnsAndStreetEntries) {
    // This is an assertion that ends the test, because the loop below indexes rows 0 to 50 and
    // would read past the end of a shorter list.
    ASSERT_EQ(Stage39ObjectList.count, 51u);
    const char* const names[51] = {
        "RING",       "RING_LINEAR", "RING_CIRCLE", "SPRA",           "SPRB",     "3SPRING",        "BIGJUMP",
        "KASOKU",     "SWITCH",      "ITEMBOX",     "ITEMBOXAIR",     "ITEMBOXBALLOON", "ITEMBOXBAL GEN", "UDREEL",
        "DYNAMITE",   "ORI",         "CONTWOOD",    "CONTIRON",       "SOLIDBOX", "ROCKET",         "ROCKETMISSSILE",
        "BUNCHIN",    "IRONBALL2",   "SPHERE",      "CCYL",           "CCUBE",    "CWALL",          "CCIRCLE",
        "MODMOD",     "LIGHT SW",    "STOPLOCKON",  "EFLENSF0",       "EFFOBJ0",  "DMYOBJ",         "PLOK THE CAT",
        "HAMMER",     "HAMMER3",     "CARKAZ",      "SCOL",           "SLANE",    "SLANE2",         "BUFFER",
        "ROBJ",       "FUN",         "PANEL",       "SB_S",           "SB_L",     "POLEOBJ",        "RLIGHT",
        "GLIGHT",     "GLIGHT2"};
    // The rows that differ from work flags 2, flags 0, range 0.
    struct Column {
        // Position in the list, matched against the loop counter below. A wrong index would leave
        // its row to be compared with the defaults.
        int index;
        int work;
        int flags;
        // Compared with rangeSq, so it is a squared distance: 640000 stands for 800 units, 810000
        // for 900 and 1000000 for 1000.
        float range;
    };
    // In these rows a range goes with flags 1 or 4, while the two rows with flags 2 (31 and 38)
    // keep range 0. Rows 6, 19, 20 and 21 differ from the defaults in their work flags alone.
    const Column special[] = {
        {6, 6, 0, 0.0f},          {19, 6, 0, 0.0f},         {20, 6, 0, 0.0f},         {21, 6, 0, 0.0f},
        {30, 2, 1, 640000.0f},    {31, 2, 2, 0.0f},         {34, 2, 4, 640000.0f},    {35, 0xE, 1, 1000000.0f},
        {36, 0xF, 1, 1000000.0f}, {37, 2, 1, 1000000.0f},   {38, 2, 2, 0.0f},         {39, 6, 1, 1000000.0f},
        {40, 6, 1, 1000000.0f},   {41, 2, 1, 640000.0f},    {42, 2, 1, 640000.0f},    {43, 2, 1, 640000.0f},
        {44, 2, 1, 640000.0f},    {45, 2, 1, 640000.0f},    {46, 2, 1, 640000.0f},    {47, 2, 1, 810000.0f},
        {48, 2, 1, 640000.0f},    {49, 2, 1, 640000.0f},    {50, 2, 1, 810000.0f},
    };
    for (int i = 0; i < 51; ++i) {
        const ObjectListEntry& e = Stage39ObjectList.rows[i];
        EXPECT_STREQ(e.name, names[i]) << i;
        EXPECT_EQ(e.level, 2) << i;
        // For rows 0 to 34 this is the whole check on the entry function. Rows 35 to 50 are
        // compared with named functions further down.
        EXPECT_NE(e.exec, nullptr) << i;
        // The defaults stand unless an exception has the same index. Row 0 is thus expected to
        // hold 2, 0 and 0, and row 35 to hold 0xE, 1 and 1000000.
        Column want = {i, 2, 0, 0.0f};
        for (const Column& c : special)
            if (c.index == i) want = c;
        EXPECT_EQ(e.workFlags, want.work) << names[i];
        EXPECT_EQ(e.flags, want.flags) << names[i];
        EXPECT_EQ(e.rangeSq, want.range) << names[i];
    }
    // The street rows place stage 17's objects.
    struct Entry {
        int index;
        void (*exec)(Task*);
    };
    // Together with the names checked above, this ties a name to its function: row 42 must be
    // called ROBJ and also run RobjEntry.
    const Entry street[] = {
        {35, CeHammerEntry},   {36, Hammer3Entry}, {37, CarKazEntry},  {38, ShakeControllerEntry},
        {39, ShakeLaneEntry},  {40, ShakeLane2Entry}, {41, BufferEntry}, {42, RobjEntry},
        {43, FunEntry},        {44, PanelEntry},   {45, SbSEntry},     {46, SbLEntry},
        {47, PoleObjEntry},    {48, RLightEntry},  {49, GLightEntry},  {50, GLight2Entry},
    };
    for (const Entry& r : street) EXPECT_EQ(Stage39ObjectList.rows[r.index].exec, r.exec) << r.index;
}

// The z test comes before the x test: z below 100 gives 0x0E, otherwise x below 100 gives 0x1C,
// and the rest gives 0x38. Each result is a run of three set bits, moved up by one from the result
// before, so neighbouring places share two of their bits.
TEST(Stage39ViewBits, ByCameraPlaceWithHundredNotBelow) {
    struct Case {
        float x, z;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {500.0f, 99.99f, 0x0E},   // below 100 in z: x does not matter
        {-500.0f, -3000.0f, 0x0E},
        {99.99f, 100.0f, 0x1C},   // z 100.0 exactly is not below
        {-4000.0f, 250.0f, 0x1C},
        {100.0f, 100.0f, 0x38},   // x 100.0 exactly is not below either
        {800.0f, 100.01f, 0x38},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stage39ViewBits(c.x, c.z), c.bits) << "camera at x " << c.x << ", z " << c.z;
}

// Lends the background code two cameras of its own and keeps the globals it works with: view
// index, hide byte, fog flag, camera pointers and land masks. The pointers lead into this object,
// so they must be put back before it is destroyed, or CameraViews would point at dead memory.
class Stage39Background : public ::testing::Test {
protected:
    void SetUp() override {
        savedView_ = CameraViewIndex;
        savedPose_ = PoseDisplayMode;
        savedFog_ = FogOnFlag;
        for (int i = 0; i < 2; ++i) {
            savedCameras_[i] = CameraViews[i];
            savedMask_[i] = LandViewMask[i];
            CameraViews[i] = &cameras_[i];
            // 0x77 is none of the three values the view rule can give (0x0E, 0x1C, 0x38), so a
            // mask that still holds it was not written.
            LandViewMask[i] = 0x77u;
        }
        // The array is declared without an initializer, so it is cleared here. The tests then set
        // just the position of the camera they use.
        std::memset(cameras_, 0, sizeof cameras_);
    }
    void TearDown() override {
        CameraViewIndex = savedView_;
        PoseDisplayMode = savedPose_;
        FogOnFlag = savedFog_;
        for (int i = 0; i < 2; ++i) {
            CameraViews[i] = savedCameras_[i];
            LandViewMask[i] = savedMask_[i];
        }
    }
    CameraView cameras_[2];
    CameraView* savedCameras_[2]{};
    std::uint32_t savedMask_[2]{};
    int savedView_ = 0;
    std::uint8_t savedPose_ = 0, savedFog_ = 0;
};

// The mask of view 0 may change only when view 0 is being drawn and bit 0 of the hide byte is
// clear. The mask of view 1 must keep its marker in each case, including the one where view 1
// itself is drawn.
TEST_F(Stage39Background, OnlyViewZeroChoosesTheBitsAndTheHideByteSkips) {
    struct Case {
        int view;
        std::uint8_t hide;
        float x, z;
        std::uint32_t mask0, mask1;
    };
    const Case cases[] = {
        {0, 0, 0.0f, 100.0f, 0x1C, 0x77}, // view 0 drawn: its bits by the camera
        {0, 2, 300.0f, 300.0f, 0x38, 0x77}, // hiding view 1 leaves view 0 drawn
        {1, 0, 0.0f, 0.0f, 0x77, 0x77},   // view 1 leaves the bits as they are
        {0, 1, 0.0f, 0.0f, 0x77, 0x77},   // view 0 hidden
        {0, 3, 0.0f, 0.0f, 0x77, 0x77},   // both hidden
    };
    for (const Case& c : cases) {
        // Both masks are reset for each case, since an earlier one may have left 0x1C or 0x38 in
        // view 0 and hidden a missing or unwanted write.
        LandViewMask[0] = LandViewMask[1] = 0x77u;
        CameraViewIndex = c.view;
        PoseDisplayMode = c.hide;
        // Only the camera of the case's own view is moved. For the second case, x 300 and z 300
        // are both not below 100, which gives 0x38.
        cameras_[c.view].position = {c.x, 40.0f, c.z};
        // The display function gets no task here, so it has to work from the globals alone. Code
        // that starts to read its task would break this call.
        Stage39BgDisplay(nullptr);
        EXPECT_EQ(LandViewMask[0], c.mask0) << "view " << c.view << " hide " << int(c.hide);
        EXPECT_EQ(LandViewMask[1], c.mask1) << "view " << c.view << " hide " << int(c.hide);
    }
}

// Bit n of the hide byte belongs to view n. With hide 2, which has bit 1 set, view 0 is shown and
// view 1 is hidden; with hide 3 both are hidden. The eight cases cover the four byte values for
// both views.
TEST(Stage39BackgroundHide, ByteAgainstView) {
    struct Case {
        int hide, view;
        bool hidden;
    };
    const Case cases[] = {{0, 0, false}, {0, 1, false}, {1, 0, true}, {1, 1, false},
                          {2, 0, false}, {2, 1, true},  {3, 0, true}, {3, 1, true}};
    for (const Case& c : cases) EXPECT_EQ(Stage39BackgroundHidden(c.hide, c.view), c.hidden) << c.hide << "/" << c.view;
}

// The log lives outside the fixture because the lambdas that write to it capture nothing and so
// cannot reach a member.
std::vector<std::string> g_log39;

// Replaces the three music services with ones that write to the log, and supplies two players
// whose actions the tests set. StageServicesCurrent and PlayerEntities point into this object
// while a test runs, so TearDown has to redirect them before it goes away.
class Stage39Music : public ::testing::Test {
protected:
    void SetUp() override {
        services_ = {};
        services_.musicFadeIn = [](int t) { g_log39.push_back("fade in " + std::to_string(t)); };
        services_.musicSetStage = [](const char* track) { g_log39.push_back(std::string("music ") + track); };
        services_.musicStop = [] { g_log39.push_back("stop"); };
        StageServicesCurrent = &services_;
        savedState_ = StageState;
        savedPose_ = StartPoseState;
        savedCounter_ = StartPoseCounter;
        // The pointers must be saved before they are replaced a few lines below, or TearDown would
        // put back the fixture's own players.
        for (int n = 0; n < 2; ++n) savedPlayers_[n] = PlayerEntities[n];
        std::memset(players_, 0, sizeof players_);
        PlayerEntities[0] = &players_[0];
        PlayerEntities[1] = &players_[1];
    }
    void TearDown() override {
        // Goes back to the default table and not to a saved pointer, so these tests count on the
        // default being current when they start.
        StageServicesCurrent = &StageServicesDefault;
        StageState = savedState_;
        StartPoseState = savedPose_;
        StartPoseCounter = savedCounter_;
        for (int n = 0; n < 2; ++n) PlayerEntities[n] = savedPlayers_[n];
    }
    StageServices services_{};
    EntityData players_[2];
    decltype(StageState) savedState_{};
    std::int32_t savedPose_{}, savedCounter_{};
    EntityData* savedPlayers_[2]{};
};

// The decision has layers. Pre-play stops the music whatever the pose says. In play, both players
// must be in action 54, or nothing happens. Then a phase of -1, or phase 0 before frame 74, stops
// the music, frame 74 starts it, and anything later leaves it alone. The first row has frame 80
// with phase -1 to show that the frame number does not count before the pose starts.
TEST_F(Stage39Music, SilentUntilPhaseZeroFrame74ThenFadesIn) {
    struct Case {
        int state;
        std::uint8_t action1, action2;
        int phase, frame;
        const char* log;
    };
    const Case cases[] = {
        {kStagePlay, 54, 54, -1, 80, "stop|"}, // the pose not started
        {kStagePlay, 54, 54, 0, 73, "stop|"},
        {kStagePlay, 54, 54, 0, 74, "fade in 0|music m_street.adx|"},
        {kStagePlay, 54, 54, 0, 75, ""},
        {kStagePlay, 54, 54, 1, 10, ""},       // player 2's pose: the music plays on
        {kStagePlay, 54, 0, 0, 74, ""},        // a player not held: nothing changes
        {kStagePlay, 0, 54, -1, 0, ""},
        {kStagePrePlay, 0, 0, -1, 0, "stop|"}, // pre-play always stops
        {kStagePrePlay, 54, 54, 0, 74, "stop|"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the log holds the calls of a single run of the task.
        g_log39.clear();
        StageState = static_cast<decltype(StageState)>(c.state);
        players_[0].action = c.action1;
        players_[1].action = c.action2;
        StartPoseState = c.phase;
        StartPoseCounter = c.frame;
        Stage39BgmStartExec(nullptr);
        std::string log;
        // Joining the lines with a separator checks order and number as well as content: at frame
        // 74 the fade must be set before the track is chosen, and each call must come once.
        for (const std::string& l : g_log39) log += l + "|";
        EXPECT_EQ(log, c.log) << "state " << c.state << " phase " << c.phase << " frame " << c.frame << " actions "
                              << int(c.action1) << "," << int(c.action2);
    }
}

// Only player 2's slot is empty. Phase 0, frame 74 and action 54 for player 1 would otherwise be
// the moment the music starts, so an empty log shows that one absent player is enough to prevent
// both the start and the stop.
TEST_F(Stage39Music, NoPlayersNoMusicChange) {
    PlayerEntities[1] = nullptr;
    StageState = kStagePlay;
    StartPoseState = 0;
    StartPoseCounter = 74;
    players_[0].action = 54;
    g_log39.clear();
    Stage39BgmStartExec(nullptr);
    EXPECT_TRUE(g_log39.empty());
}

// --- Load and release ---

std::vector<std::string> g_steps39;
// Lines are appended in the order the services are called, which lets the tests compare whole
// sequences of calls.
void Step(const std::string& line) { g_steps39.push_back(line); }

// Builds a service table in which each entry set here, apart from the symbol lookup, records its
// call without doing the work. The music entries are included so that an unexpected call from the
// load would show up in the compared text.
StageServices StepRecorder() {
    StageServices s{};
    // Each lookup comes back empty, which is how the load meets the missing land that the first
    // module test expects in the error log.
    s.symbol = [](const char*) -> void* { return nullptr; };
    // Only the first pair of the table is named in the log, so further pairs in the same table
    // would not be seen here.
    s.texturesLoad = [](const TexlistPair* t, qzTexList* const* const*) { Step(std::string("textures ") + t[0].name); };
    s.texturesFree = [](const TexlistPair* t, qzTexList* const* const*) { Step(std::string("textures free ") + t[0].name); };
    s.placementLoad = []() -> void* {
        Step("placement");
        // The address serves just as a token. The release must hand the same pointer back to
        // placementFree, which logs a different line for any other.
        return &g_steps39;
    };
    s.placementSet = [](const ObjectList* l, void*) { Step("set objects " + std::to_string(l->count)); };
    s.placementFree = [](void* p) { Step(p == &g_steps39 ? "placement free" : "placement free of another"); };
    s.setObjectDelete = [] { Step("set delete"); };
    s.camerasLoad = [] { Step("cameras"); };
    s.particlesStart = [] { Step("particles"); };
    s.particlesFree = [] { Step("particles free"); };
    s.lightDefaults = [](const LightSlot*, const LightSlot*) { Step("light presets"); };
    s.lightFileLoad = [](const char* name) { Step(std::string("light ") + name); };
    s.musicFadeIn = [](int) { Step("music fade"); };
    s.musicSetStage = [](const char*) { Step("music"); };
    s.musicStop = [] { Step("music stop"); };
    s.paths = [](const PathRecord* const*) { Step("paths"); };
    s.killZones = [](const KillZoneEntry*) { Step("kill zones"); };
    s.hookInstall = [](int slot) { Step(std::string("hook ") + kHookSlotNames[slot]); };
    s.hookClear = [](int slot) { Step(std::string("unhook ") + kHookSlotNames[slot]); };
    // A null record changes the logged text, so the plain fog line in the expected sequence also
    // proves that a record was passed.
    s.fogStart = [](const char* name, FogRecord* r) { Step(std::string("fog ") + name + (r ? "" : " without record")); };
    s.fogOff = [] { Step("fog off"); };
    s.fogReset = [] { Step("fog reset"); };
    s.messagesLoad = [](const char*) { Step("messages"); };
    s.messagesFree = [] { Step("messages free"); };
    s.hintBoxFree = [] { Step("bh free"); };
    s.callbacksSet = [] { Step("callbacks"); };
    s.soundBank = [](const char* name, const SeBankTable* t) {
        // A missing table is logged as -1, so the 17 expected after the bank's name shows that a
        // table came with it and what its count is.
        Step(std::string("sound ") + name + " " + std::to_string(t ? t->count : -1));
    };
    s.landManagerDelete = [] { Step("land delete"); };
    return s;
}

// Runs the stage's load and release against the recording services, on top of the task system set
// up by the base fixture. It keeps the fog, light and smoke globals, which a load changes, so that
// later tests do not inherit them.
class Stage39Module : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        services_ = StepRecorder();
        StageServicesCurrent = &services_;
        g_steps39.clear();
        savedFog_ = FogOnFlag;
        savedLit_ = LandLitMode;
        savedMode_ = LightMode;
        savedSide_[0] = LightSideSlot[0];
        savedSide_[1] = LightSideSlot[1];
        for (int n = 0; n < 2; ++n) savedSmoke_[n] = BrokenDownSmokeTasks[n];
    }
    void TearDown() override {
        // The release comes first, while the recording services are still current and the tasks
        // still exist. A test that has already released the stage is not disturbed, because a
        // second release does nothing.
        Stage39Free();
        TaskDeleteAll();
        StageServicesCurrent = &StageServicesDefault;
        FogOnFlag = savedFog_;
        LandLitMode = savedLit_;
        LightMode = savedMode_;
        LightSideSlot[0] = savedSide_[0];
        LightSideSlot[1] = savedSide_[1];
        for (int n = 0; n < 2; ++n) BrokenDownSmokeTasks[n] = savedSmoke_[n];
        TaskTest::TearDown();
    }
    static std::string Joined() {
        std::string out;
        for (const std::string& l : g_steps39) out += l + "; ";
        return out;
    }
    // Walks one level's tasks from its head until a name matches. The list may be a ring, so the
    // walk ends on coming back to the head as well as on null.
    static Task* Find(int level, const char* name) {
        Task* head = TaskLevelHeads[level];
        if (!head) return nullptr;
        Task* t = head;
        // The head is examined before the end condition is tested. A loop that tested first would
        // stop at once, since the walk begins at the head.
        do {
            if (t->name && std::strcmp(t->name, name) == 0) return t;
            t = t->next;
        } while (t && t != head);
        return nullptr;
    }
    StageServices services_{};
    std::uint8_t savedFog_{}, savedMode_{}, savedSide_[2]{};
    int savedLit_{};
    Task* savedSmoke_[2]{};
};

// The globals start at values the load must change: fog 1 to 0, lit mode 1 to 0, light mode 0 to 2
// and both side slots 3 to 0. A load that forgot one of them would therefore be noticed.
TEST_F(Stage39Module, LoadAndReleaseInOrderWithoutMusicAndAMissingLandLogged) {
    FogOnFlag = 1;
    LandLitMode = 1;
    LightMode = 0;
    LightSideSlot[0] = LightSideSlot[1] = 3;
    // The counter may already hold errors from earlier tests, so the test compares the difference.
    const int errorsBefore = Magic::Base::LogCount(Magic::Base::kLogError);
    Stage39Load();
    // The text fixes the full sequence of services. It holds no music line, as the music is left
    // to the BgmStart task looked up below. The 51 is the count of the object list that was handed
    // over.
    EXPECT_EQ(Joined(), "textures objtex_stg39; textures bgtex17; placement; set objects 51; cameras; particles; "
                        "light stg39_light.bin; kill zones; hook ring-loss; hook item panel; hook flash; hook glow draw; "
                        "fog stg39_fog.bin; fog off; callbacks; sound se_ac_ms.mlt 17; ");
    EXPECT_EQ(Magic::Base::LogCount(Magic::Base::kLogError), errorsBefore + 1) << "the missing land is logged";
    EXPECT_EQ(FogOnFlag, 0);
    EXPECT_EQ(LandLitMode, 0);
    EXPECT_EQ(LightMode, 2);
    EXPECT_EQ(LightSideSlot[0], 0);
    EXPECT_EQ(LightSideSlot[1], 0);
    Task* music = Find(0, "BgmStart");
    ASSERT_NE(music, nullptr);
    EXPECT_NE(music->entity, nullptr);
    Task* bg = Find(1, "BgExec");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->display, Stage39BgDisplay);
    EXPECT_NE(BrokenDownSmokeTasks[0], nullptr);
    EXPECT_EQ(BrokenDownSmokeTasks[1], nullptr) << "no player 2";

    // The log is emptied to see the release by itself. The fog flag is raised again because the
    // load has already cleared it, and a release that left it alone would otherwise pass.
    g_steps39.clear();
    FogOnFlag = 1;
    Stage39Free();
    // The hooks are removed before the particles and textures are freed, and the placed objects
    // are deleted before their placement data. The plain "placement free" also confirms that the
    // pointer from the load came back.
    EXPECT_EQ(Joined(), "bh free; messages free; fog reset; fog off; unhook ring-loss; unhook item panel; "
                        "unhook flash; unhook glow draw; particles free; textures free objtex_stg39; textures free bgtex17; "
                        "set delete; placement free; land delete; ");
    EXPECT_EQ(FogOnFlag, 0);
    g_steps39.clear();
    // A second release must not call any service; the fixture's TearDown depends on this.
    Stage39Free();
    EXPECT_TRUE(g_steps39.empty()) << Joined();
}

// Stage 17's objects that the list places draw with the city streets' object
// list: the load fills it from the stage's own "objtex_stg39" and the release
// frees it again.
TEST_F(Stage39Module, TheStreetObjectsListIsFilledByTheLoadAndFreedByTheRelease) {
    // StageServicesCurrent already points at services_, so the replacement takes effect at once.
    // The table ends at a null list. The count of 98 goes only to the pair with the stage's own
    // name, so finding it in Stage17ObjTex shows that this pair leads to the streets' list.
    services_.texturesLoad = [](const TexlistPair* t, qzTexList* const* const*) {
        for (; t->list; ++t)
            if (t->name && std::strcmp(t->name, "objtex_stg39") == 0) t->list->count = 98;
    };
    // Empties the list behind each named pair, so the count falls to 0 only if the release passes
    // a pair that leads to the same list.
    services_.texturesFree = [](const TexlistPair* t, qzTexList* const* const*) {
        for (; t->list; ++t)
            if (t->name) *t->list = {};
    };
    const qzTexList saved = Stage17ObjTex;
    // Starts from an empty list, so a count left by something else cannot be taken for the load's
    // work.
    Stage17ObjTex = {};
    Stage39Load();
    EXPECT_EQ(Stage17ObjTex.count, 98u) << "filled by the load";
    Stage39Free();
    EXPECT_EQ(Stage17ObjTex.count, 0u) << "freed by the release";
    Stage17ObjTex = saved;
}

// The load binds the 25 groups: the common effects' lists, then the streets'
// models the stage places by their rows' order; a list the data lacks is
// left out, and the release empties the groups again.
qzTexList g_named[64];
// Runs parallel to g_named: the name at index i belongs to the list at g_named[i], which lets a
// pointer be turned back into its name.
std::vector<std::string> g_names;
// The group table received by the texture load. It is an array of groups closed by a null, and
// each group is an array of list pointers closed by a null.
qzTexList* const* const* g_bound39;
constexpr const char* kLacking = "texlist_ms_robj16";

TEST_F(Stage39Module, TheLoadBindsItsTwentyFiveGroupsAndTheReleaseEmptiesThem) {
    g_names.clear();
    // Hands out one list per distinct name and the same list for a repeated name. Names without
    // the prefix, the one lacking list and anything beyond 64 names get null.
    services_.symbol = [](const char* name) -> void* {
        const std::string n = name;
        if (n.rfind("texlist_ms_", 0) != 0 || n == kLacking) return nullptr;
        for (std::size_t i = 0; i < g_names.size(); ++i)
            if (g_names[i] == n) return &g_named[i];
        if (g_names.size() >= std::size(g_named)) return nullptr;
        g_names.push_back(n);
        // The name has just been added, so its index is the size less one: the first name gets
        // g_named[0].
        return &g_named[g_names.size() - 1];
    };
    services_.texturesLoad = [](const TexlistPair* t, qzTexList* const* const* models) {
        // The load also brings in the background textures through this service, so the table is
        // taken only from the call for the object textures.
        if (std::strcmp(t[0].name, "objtex_stg39") == 0) g_bound39 = models;
    };
    g_bound39 = nullptr;
    Stage39Load();
    ASSERT_EQ(g_bound39, Stage39ModelGroups.data());
    EXPECT_EQ(g_bound39[0], EffCommonTexLists);
    EXPECT_EQ(g_bound39[kStage39ModelGroups], nullptr);
    // The name comes from the pointer's distance to the start of g_named, which holds only for
    // pointers into that array. The loops below therefore begin at group 1 and leave out the
    // common effects' group 0.
    auto group = [](int g) {
        std::vector<std::string> got;
        for (qzTexList* const* l = g_bound39[g]; *l; ++l) got.push_back(g_names[static_cast<std::size_t>(*l - g_named)]);
        return got;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(group(1), V{"texlist_ms_hammer_body"});
    EXPECT_EQ(group(2), V{"texlist_ms_hammer3"});
    EXPECT_EQ(group(3), (V{"texlist_ms_car_taxi", "texlist_ms_car_taxi_crash"}));
    EXPECT_EQ(group(9), (V{"texlist_ms_car_dpt", "texlist_ms_car_dpt_crash"}));
    EXPECT_EQ(group(10), (V{"texlist_ms_slane", "texlist_ms_slane_damaged"}));
    // The glowing props, less the one the data lacks.
    EXPECT_EQ(group(12), (V{"texlist_ms_robj0", "texlist_ms_robj1", "texlist_ms_robj2", "texlist_ms_robj3",
                            "texlist_ms_robj5", "texlist_ms_robj6", "texlist_ms_robj15", "texlist_ms_robj17"}));
    EXPECT_EQ(group(16), V{"texlist_ms_robj19"});
    EXPECT_EQ(group(17), V{"texlist_ms_paper"});
    EXPECT_EQ(group(23), (V{"texlist_ms_poletop", "texlist_ms_poletop_broken"}));
    EXPECT_EQ(group(24), V{"texlist_ms_rlight"});
    // Each list in one group only; the tree, which the stage does not place,
    // in none.
    std::set<std::string> seen;
    int lists = 0;
    for (int g = 1; g < kStage39ModelGroups; ++g)
        for (const std::string& n : group(g)) {
            ++lists;
            // The insertion reports false for a name already seen, so a list that is bound in two
            // groups fails here.
            EXPECT_TRUE(seen.insert(n).second) << n;
        }
    EXPECT_EQ(lists, 55 - 1); // the streets' 56 less the tree, and the one the data lacks
    EXPECT_EQ(seen.count("texlist_ms_treest"), 0u);
    // Names are counted with the lacking list included. The bound group 12 has robj17 at index 7,
    // because robj16 was dropped, but by name it is still at index 8. Index 9, group 0 and group
    // 25 lie outside the named lists and give null.
    EXPECT_EQ(Stage39ModelGroupName(12, 8), std::string("texlist_ms_robj17"));
    EXPECT_EQ(Stage39ModelGroupName(12, 9), nullptr);
    EXPECT_EQ(Stage39ModelGroupName(0, 0), nullptr);
    EXPECT_EQ(Stage39ModelGroupName(25, 0), nullptr);

    Stage39Free();
    // The table itself stays after the release, so the saved pointer can still be read. The groups
    // from 1 on are emptied at their first entry, while group 0 keeps the common effects' lists.
    for (int g = 1; g < kStage39ModelGroups; ++g) EXPECT_EQ(g_bound39[g][0], nullptr) << "group " << g;
    EXPECT_EQ(g_bound39[0], EffCommonTexLists);
}

// Every look of the props, poles and the pole's top part that the stage's
// list places is among its groups.
TEST(Stage39ObjectList, ThePropsListsAreAmongTheBoundGroups) {
    std::set<std::string> bound;
    // Group 0 has no names of its own, so the count starts at 1. Unused places in a group give
    // null and are skipped.
    for (int g = 1; g <= kStage39OwnModelGroups; ++g)
        for (int l = 0; l < kStage39GroupListsMax; ++l)
            if (const char* name = Stage39ModelGroupName(g, l)) bound.insert(name);
    // The intact and the broken list of a row count as separate looks, and a row without one of
    // them adds less.
    int looks = 0;
    for (const PropTable* table : {&MsRobjTable, &MsPoleTable, &MsPoleTopTable})
        for (int i = 0; i < table->count; ++i)
            for (const char* list : {table->rows[i].texList, table->rows[i].brokenTexList})
                if (list) {
                    ++looks;
                    EXPECT_EQ(bound.count(list), 1u) << list;
                }
    // The total guards the loops above, which would pass without checking anything if the tables
    // were empty.
    EXPECT_EQ(looks, 25 + 4);
}

} // namespace stg39_test
