// Stage 57: its list is stage 10's with its own clip distances and two rows
// that only clip; the battle music starts on the one frame the start pose's
// countdown reads 185; the backdrop and the wave cap follow the rocket; the
// background-hide byte 3 hides both screens.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/object/comobj.h"
#include "src/player/playersub.h"
#include "src/stage_kit/harbour/stg10_cloud.h"
#include "src/stage_kit/harbour/stg10_land.h"
#include "src/stage_kit/harbour/stg10_list.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/fs/host_path.h"
#include "src/core/data_library.h"
#include "src/core/texture.h"
#include "tests/game/task_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"
#include "src/stage_module/stage_services.h"
#include "src/stg57_steelharbor2P/stg57.h"
#include "src/effect/particlecore.h"
#include "src/world/set.h"

namespace stg57_test {

// Two passes: the first checks the rows in the change table and marks them, the second walks both
// lists and compares handler and range of the unmarked rows. A row that gains its own range or
// handler therefore needs a line in the table, or the second pass fails on it.
TEST(Stage57ObjectList, IsStage10sWithItsOwnRanges) {
    // Both counts are asserted before any row is read, because the loops below index 93 rows in
    // each list without a further check.
    ASSERT_EQ(Stage57ObjectList.count, 93u);
    ASSERT_EQ(Stage10ObjectList.count, 93u);
    struct Change {
        int index;
        const char* name;
        float range; // 0: stage 10's
        bool clipOnly;
    };
    // Ranges are written squared, as the list stores them: 640000 is 800 squared. The two
    // clip-only rows give 0 and so must keep stage 10's range while their handler changes; the
    // others change the range and keep the handler.
    const Change changes[] = {
        {33, "MINIMAL", 0.0f, true},      {58, "E PATH", 0.0f, true},       {60, "E SHOUKO", 2250000.0f, false},
        {62, "MHMISSILE", 1000000.0f, false}, {66, "MSBRILONG", 490000.0f, false}, {67, "MSBRISHORT", 250000.0f, false},
        {68, "MSBRIMINI", 360000.0f, false}, {69, "MSBRISLOPE", 360000.0f, false}, {71, "COVER", 640000.0f, false},
        {72, "RADER", 2250000.0f, false},   {74, "CBRI", 1000000.0f, false},   {75, "DAMMY", 2250000.0f, false},
        {78, "BOAB", 1000000.0f, false},    {79, "STOPPER", 360000.0f, false}, {83, "KAMOME", 810000.0f, false},
        {84, "MHCONT_F", 490000.0f, false}, {85, "SIGNAL_F", 490000.0f, false}, {86, "MHCONT0_F", 490000.0f, false},
        {87, "ISLAND", 4000000.0f, false},  {88, "TANK", 490000.0f, false},    {89, "PLOK THE CAT", 490000.0f, false},
    };
    bool changed[93] = {};
    for (const Change& c : changes) {
        const ObjectListEntry& row = Stage57ObjectList.rows[c.index];
        const ObjectListEntry& ten = Stage10ObjectList.rows[c.index];
        changed[c.index] = true;
        EXPECT_STREQ(row.name, c.name) << c.index;
        EXPECT_EQ(row.rangeSq, c.range > 0.0f ? c.range : ten.rangeSq) << c.name;
        EXPECT_EQ(row.exec, c.clipOnly ? &ObjectClipOnly : ten.exec) << c.name;
        EXPECT_EQ(row.flags, ten.flags) << c.name;
    }
    // Every other row is stage 10's row as it stands.
    for (int i = 0; i < 93; ++i) {
        const ObjectListEntry& row = Stage57ObjectList.rows[i];
        const ObjectListEntry& ten = Stage10ObjectList.rows[i];
        EXPECT_STREQ(row.name, ten.name) << i;
        EXPECT_EQ(row.workFlags, ten.workFlags) << i;
        EXPECT_EQ(row.level, ten.level) << i;
        if (!changed[i]) {
            EXPECT_EQ(row.exec, ten.exec) << i;
            EXPECT_EQ(row.rangeSq, ten.rangeSq) << i;
        }
    }
}

// The service stubs are lambdas without captures and cannot reach the fixture object, so they
// append here, in the order of the calls.
std::vector<std::string> g_log57;

// Swaps in recording sound services and two zeroed players, then puts the globals back, since the
// stage state, the countdown and the player pointers outlast a single test.
class Stage57Music : public ::testing::Test {
protected:
    void SetUp() override {
        services_ = {};
        services_.musicFadeIn = [](int t) { g_log57.push_back("fade in " + std::to_string(t)); };
        services_.musicSetStage = [](const char* track) { g_log57.push_back(std::string("music ") + track); };
        services_.musicStop = [] { g_log57.push_back("stop"); };
        // The current services now point into this fixture object, so TearDown has to point them
        // elsewhere before the object dies.
        StageServicesCurrent = &services_;
        savedState_ = StageState;
        savedCountdown_ = StartPoseCountdown;
        for (int n = 0; n < 2; ++n) savedPlayers_[n] = PlayerEntities[n];
        std::memset(players_, 0, sizeof players_);
        PlayerEntities[0] = &players_[0];
        PlayerEntities[1] = &players_[1];
        g_log57.clear();
    }
    void TearDown() override {
        StageServicesCurrent = &StageServicesDefault;
        StageState = savedState_;
        StartPoseCountdown = savedCountdown_;
        for (int n = 0; n < 2; ++n) PlayerEntities[n] = savedPlayers_[n];
    }
    StageServices services_{};
    EntityData players_[2];
    decltype(StageState) savedState_{};
    std::int32_t savedCountdown_{};
    EntityData* savedPlayers_[2]{};
};

// The log is compared as one joined string, so a missing, extra or reordered call fails. With both
// players in action 54, the count 186 stops the music, 185 fades in before setting the track, and
// 184 calls nothing.
TEST_F(Stage57Music, StartsTheBattleMusicWhenTheCountdownReads185) {
    struct Case {
        std::uint8_t action1, action2;
        int countdown;
        const char* log;
    };
    const Case cases[] = {
        {54, 54, 186, "stop|"},
        {54, 54, 185, "fade in 0|music btl_mh.adx|"},
        {54, 54, 184, ""},
        {54, 53, 185, ""}, // a player not held: nothing
        {0, 54, 186, ""},
    };
    for (const Case& c : cases) {
        g_log57.clear();
        StageState = kStagePlay;
        players_[0].action = c.action1;
        players_[1].action = c.action2;
        StartPoseCountdown = c.countdown;
        Stage57BgmStart(nullptr);
        std::string log;
        for (const std::string& l : g_log57) log += l + "|";
        EXPECT_EQ(log, c.log) << int(c.action1) << "/" << int(c.action2) << " at " << c.countdown;
    }
    // Outside the play state the countdown starts nothing.
    g_log57.clear();
    // The players and the countdown repeat the case that starts the music, which leaves the state
    // as the sole reason for the silence.
    StageState = kStagePrePlay;
    players_[0].action = players_[1].action = 54;
    StartPoseCountdown = 185;
    Stage57BgmStart(nullptr);
    EXPECT_TRUE(g_log57.empty());
}

TEST(Stage57Backdrop, RocketFlightSetsTheCapAndHidesTheBackdrop) {
    struct Case {
        bool rocket;
        std::uint8_t mode;
        std::uint16_t counter;
        std::uint8_t flagsBefore, flags;
        float cap;
    };
    // Far flight needs mode 3 or 5 and a counter above 240, so 240 still gives a cap of 800 and
    // 241 gives 2000. The old flags matter too: 0x05 drops to 0 at rest and 0x04 gives way to 0x01
    // in far flight, while 0x02 stays set.
    const Case cases[] = {
        {false, 0, 0, 0x05, 0x00, 0.0f},    // no rocket: flags cleared, cap 0
        {true, 0, 500, 0x05, 0x00, 0.0f},   // a rocket at rest
        {true, 1, 500, 0x00, 0x04, 800.0f}, // about: flag 0x04
        {true, 3, 240, 0x00, 0x04, 800.0f}, // at 240 the backdrop stays
        {true, 3, 241, 0x00, 0x01, 2000.0f},
        {true, 5, 241, 0x04, 0x01, 2000.0f},
        {true, 4, 241, 0x00, 0x04, 800.0f}, // only modes 3 and 5 go far
        {true, 1, 0, 0x02, 0x02, 800.0f},   // 0x02 set: 0x04 is not added
    };
    for (const Case& c : cases) {
        std::uint8_t flags = c.flagsBefore;
        // Starts at a value no case expects, so a call that leaves the cap unwritten fails even
        // where the cap should be 0.
        float cap = -1.0f;
        Stage57MissileFlags(c.rocket ? &c.mode : nullptr, c.counter, &flags, &cap);
        EXPECT_EQ(flags, c.flags) << int(c.mode) << " " << c.counter;
        EXPECT_EQ(cap, c.cap) << int(c.mode) << " " << c.counter;
    }
}

TEST(Stage57Backdrop, HideByteChoosesTheScreens) {
    struct Case {
        int hide, viewport;
        bool hidden;
    };
    // The hide value acts as a mask with one bit for each viewport: 1 covers viewport 0, 2 covers
    // viewport 1, and 3 is both bits.
    const Case cases[] = {{0, 0, false}, {1, 0, true}, {1, 1, false}, {2, 0, false},
                          {2, 1, true},  {3, 0, true}, {3, 1, true}};
    for (const Case& c : cases)
        EXPECT_EQ(Stage57BackgroundHidden(c.hide, c.viewport), c.hidden) << c.hide << " " << c.viewport;
}

// Stage 10's objects and the rocket's cloud layer draw with the stage's
// object list: the load points them at the "objtex_stg10" list it loaded and
// takes the cloud sheet from the data library; the release forgets them all.
class Stage57Textures : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        // The data library is copied under the temporary base directory, so the directory has to
        // be switched before a test calls DataLibraryLoad.
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        services_ = {};
        services_.symbol = DataLibGetSymbol;
        // Loads no images. It walks the pairs up to the one with a null list, skips those without
        // a name, and sets the count to 5 as a mark the tests can look for.
        services_.texturesLoad = [](const TexlistPair* t, qzTexList* const* const*) {
            for (; t->list; ++t) {
                if (t->name) t->list->count = 5;
                if (t->name && std::strcmp(t->name, "objtex_stg10") == 0) g_loadedInto = t->list;
            }
        };
        services_.texturesFree = [](const TexlistPair* t, qzTexList* const* const*) {
            for (; t->list; ++t)
                if (t->name) *t->list = {};
        };
        StageServicesCurrent = &services_;
        savedTextures_ = Stage10ObjectTextures;
        savedClouds_ = Stage10Clouds;
        savedFog_ = FogOnFlag;
        g_loadedInto = nullptr;
    }
    void TearDown() override {
        // The release runs while the stubs are still installed, because it empties the lists
        // through them. After a test that has already released the stage this is a second call, so
        // Stage57Free must bear being repeated.
        Stage57Free();
        TaskDeleteAll();
        DataLibraryUnload();
        StageServicesCurrent = &StageServicesDefault;
        Stage10ObjectTextures = savedTextures_;
        Stage10Clouds = savedClouds_;
        FogOnFlag = savedFog_;
        platform::fs::SetBaseDirectory(savedBase_);
        TaskTest::TearDown();
    }
    static inline qzTexList* g_loadedInto = nullptr;
    testsupport::TempDir dir_;
    std::string savedBase_;
    StageServices services_{};
    qzTexList* savedTextures_ = nullptr;
    CloudModels savedClouds_{};
    std::uint8_t savedFog_ = 0;
};

TEST_F(Stage57Textures, StageTensObjectsAndCloudsUseTheLoadedListUntilTheRelease) {
    ASSERT_EQ(DataLibraryLoad(), 1);
    // Cleared first so that a pointer found afterwards was put there by the load.
    Stage10ObjectTextures = nullptr;
    Stage10Clouds = {};
    Stage57Load();
    ASSERT_NE(g_loadedInto, nullptr);
    EXPECT_EQ(Stage10ObjectTextures, g_loadedInto);
    EXPECT_EQ(g_loadedInto->count, 5u);
    EXPECT_EQ(Stage10Clouds.sheetTextures, g_loadedInto);
    EXPECT_EQ(Stage10Clouds.puffTextures, g_loadedInto);
    // Checked apart from the lookup below: with the symbol absent, both sides there could be null
    // and still compare equal.
    EXPECT_NE(Stage10Clouds.sheet, nullptr);
    EXPECT_EQ(static_cast<void*>(Stage10Clouds.sheet), DataLibGetSymbol("mh_cloud_sheet"));
    EXPECT_EQ(static_cast<const void*>(Stage10Clouds.sheetOffsets), DataLibGetSymbol("mh_cloud_sheet_uv"));
    Stage57Free();
    EXPECT_EQ(Stage10ObjectTextures, nullptr);
    // The list object outlives the release and can still be read through the kept pointer; the
    // stub has reset its contents, which turns 5 into 0.
    EXPECT_EQ(g_loadedInto->count, 0u) << "the list is freed";
    EXPECT_EQ(Stage10Clouds.sheet, nullptr);
    EXPECT_EQ(Stage10Clouds.sheetOffsets, nullptr);
    EXPECT_EQ(Stage10Clouds.sheetTextures, nullptr);
    EXPECT_EQ(Stage10Clouds.puffTextures, nullptr);
}


TEST_F(Stage57Textures, TheLoadStartsTheEffectParticlesPool) {
    ASSERT_EQ(DataLibraryLoad(), 1);
    // No pool may exist beforehand, or the check after the load would pass on an old task.
    ASSERT_EQ(EffectTask, nullptr);
    Stage57Load();
    ASSERT_NE(EffectTask, nullptr) << "the load starts \"epTaskExec\"";
    EXPECT_STREQ(EffectTask->name, "epTaskExec");
    EXPECT_EQ(EffectTask->spare1.p, nullptr) << "no effect pieces of the land";
}

} // namespace stg57_test
