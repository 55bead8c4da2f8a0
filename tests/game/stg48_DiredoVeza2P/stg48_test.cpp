// Stage 48: its list of stage 23's objects and stage 28's boxes, the land
// header copy (none without a table), the battle music on phase 0 frame 12
// only, and the background-hide byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/playersub.h"
#include "src/stage_kit/sand/desert_base_objects.h"
#include "src/stage_kit/sand/o_pc_cont.h"
#include "src/stage_module/stage_services.h"
#include "src/stg48_DiredoVeza2P/stg48.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "graphics/view/qz_view.h"
#include "tests/game/task_fixture.h"

namespace stg48_test {

// Checks stage 48's list, land copy and background test by direct calls, and its music starter and
// load through recording service tables. The services append a line to a global log, and the tests
// join the lines with "|", so a missing, extra or misplaced call changes the text. The fixtures
// save the globals they touch and restore them afterwards. Stage48Free has to run before that
// restore, since it writes some of the same globals.
TEST(Stage48ObjectList, RowsByOwner) {
    ASSERT_EQ(Stage48ObjectList.count, 89u);
    struct Row {
        int index;
        const char* name;
        void (*exec)(Task*);
    };
    const Row rows[] = {
        {63, "TSUBO", ObjectHbTsubo},     {64, "HATA", ObjectHbHata},       {65, "HATA2", ObjectHbHata2},
        {66, "DAI", ObjectHbDai},         {67, "STAFF", ObjectHbStaff},     {68, "PILLAR", ObjectHbPillar},
        {69, "HASHIRA", ObjectHbHashira}, {70, "KOTEIDAI", ObjectHbKoteiDai}, {71, "UGOKIDAI", ObjectHbUgokiDai},
        {72, "KAITEN", ObjectHbKaiten},   {73, "WEED", ObjectHbWeed},       {74, "WALL", ObjectHbWall},
        {75, "BLOCK", ObjectHbBlock},     {76, "OIL", ObjectHbOil},         {80, "FENCE", ObjectHbFence},
        {81, "CORNER", ObjectHbCorner},   {83, "MAT", ObjectHbMat},         {86, "CONTWOOD", ContWoodInit},
        {87, "CONTIRON", ContIronInit},   {88, "SOLIDBOX", SolidBoxInit},
    };
    // These rows are matched by function as well as name. Flags and ranges are not compared here.
    for (const Row& r : rows) {
        EXPECT_STREQ(Stage48ObjectList.rows[r.index].name, r.name) << r.index;
        EXPECT_EQ(Stage48ObjectList.rows[r.index].exec, r.exec) << r.index;
    }
    struct Named {
        int index;
        const char* name;
    };
    const Named others[] = {
        {0, "RING"},      {32, "VOBIPIPE"}, {33, "RING"},       {34, "RING"},   {35, "CONTVOBI"},
        {55, "IRONBALL2"}, {56, "E KUMI"},  {57, "RING"},       {61, "RING"},   {62, "LIGHT SW"},
        {77, "RING"},     {78, "RING"},     {79, "STOPLOCKON"}, {82, "E GOLD"}, {84, "G LIGHT SW"},
        {85, "RING"},
    };
    for (const Named& r : others) EXPECT_STREQ(Stage48ObjectList.rows[r.index].name, r.name) << r.index;
    for (std::uint32_t i = 0; i < Stage48ObjectList.count; ++i) {
        EXPECT_EQ(Stage48ObjectList.rows[i].level, 2) << i;
        // The rows in the second table are matched by name alone, so this is what catches one of
        // them left without a function.
        EXPECT_NE(Stage48ObjectList.rows[i].exec, nullptr) << i;
    }
}

// The land is to be seen from far away, so the copy's draw distance becomes 10000 while the other
// header values carry over. The source has to keep its 1500, and a null source has to give null
// back.
TEST(Stage48Land, HeaderCopySeenFarAndNoneWithoutATable) {
    LandTable table{};
    table.count = 7;
    table.drawDistance = 1500.0f;
    LandTable copy{};
    // A count the source doesn't have, so the 7 found later can only have been copied.
    copy.count = -3;
    const LandTable* got = Stage48LandCopy(&table, &copy);
    EXPECT_EQ(got, &copy);
    EXPECT_EQ(copy.count, 7);
    EXPECT_EQ(copy.drawDistance, 10000.0f);
    EXPECT_EQ(table.drawDistance, 1500.0f) << "the library's table is not written";
    LandTable untouched{};
    untouched.count = -3;
    EXPECT_EQ(Stage48LandCopy(nullptr, &untouched), nullptr);
    // Still -3, so the null case returned before writing to the copy.
    EXPECT_EQ(untouched.count, -3);
}

// The recording lambdas capture nothing and so write to a global. SetUp doesn't clear it; the test
// does so before each case.
std::vector<std::string> g_log48;

class Stage48Music : public ::testing::Test {
protected:
    // Puts two zeroed players in the first two slots, so a case has only to set their actions. The
    // stage state and the pose globals are saved here and set by each case.
    void SetUp() override {
        services_ = {};
        services_.musicFadeIn = [](int t) { g_log48.push_back("fade in " + std::to_string(t)); };
        services_.musicSetStage = [](const char* track) { g_log48.push_back(std::string("music ") + track); };
        services_.musicStop = [] { g_log48.push_back("stop"); };
        StageServicesCurrent = &services_;
        savedState_ = StageState;
        savedPose_ = StartPoseState;
        savedCounter_ = StartPoseCounter;
        for (int n = 0; n < 2; ++n) savedPlayers_[n] = PlayerEntities[n];
        std::memset(players_, 0, sizeof players_);
        PlayerEntities[0] = &players_[0];
        PlayerEntities[1] = &players_[1];
    }
    // StageServicesCurrent and the player slots point into this fixture, so they must be put back
    // before it is destroyed.
    void TearDown() override {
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

// In phase 0 the starter stops the music up to frame 11, fades in and sets the track on frame 12,
// and is silent from frame 13 on. The cases show 54 as the action of a held player: with one
// player at 0, frame 12 gives neither a start nor a stop.
TEST_F(Stage48Music, StartsOnPhaseZeroFrameTwelveOnly) {
    struct Case {
        std::uint8_t action1, action2;
        int phase, frame;
        const char* log;
    };
    const Case cases[] = {
        {54, 54, -1, 0, "stop|"},  // the pose not started
        {54, 54, 0, 11, "stop|"},
        {54, 54, 0, 12, "fade in 0|music btl_hb.adx|"},
        {54, 54, 0, 13, ""},
        {54, 54, 1, 0, ""},
        {54, 0, 0, 12, ""},        // a player not held
    };
    for (const Case& c : cases) {
        g_log48.clear();
        StageState = kStagePlay;
        players_[0].action = c.action1;
        players_[1].action = c.action2;
        StartPoseState = c.phase;
        StartPoseCounter = c.frame;
        // No task is passed, so the outcome depends on the globals set above and on nothing left
        // over from an earlier case.
        Stage48BgmStart(nullptr);
        std::string log;
        for (const std::string& l : g_log48) log += l + "|";
        EXPECT_EQ(log, c.log) << c.phase << "/" << c.frame << " actions " << int(c.action1) << "," << int(c.action2);
    }
}

// The results fit one bit per screen: 1 hides screen 0, 2 hides screen 1, and 3 has both bits set.
TEST(Stage48Background, HideByteThreeHidesBothScreens) {
    EXPECT_TRUE(Stage48BackgroundHidden(3, 0));
    EXPECT_TRUE(Stage48BackgroundHidden(3, 1));
    EXPECT_TRUE(Stage48BackgroundHidden(1, 0));
    EXPECT_FALSE(Stage48BackgroundHidden(1, 1));
    EXPECT_FALSE(Stage48BackgroundHidden(2, 0));
    EXPECT_TRUE(Stage48BackgroundHidden(2, 1));
    EXPECT_FALSE(Stage48BackgroundHidden(0, 0));
}


// The load's land, fog and value-map steps, through a recording service table.
LandTable g_land48{};
std::vector<std::string> g_loadLog48;
// Draw distance of the table given to the lit installer, or -1 if that table was null.
float g_installedReach48 = 0.0f;

class Stage48Module : public tasktest::TaskTest {
protected:
    // The land starts with a reach of 800, so a load that hands on the library's own table instead
    // of the far-reaching copy shows up as 800 and not 10000.
    void SetUp() override {
        TaskTest::SetUp();
        g_loadLog48.clear();
        g_land48 = {};
        g_land48.drawDistance = 800.0f;
        // Knows one symbol and answers null for the rest, so the load has to get by without the
        // others.
        services_.symbol = [](const char* name) -> void* {
            return std::strcmp(name, "objLandTable0048") == 0 ? &g_land48 : nullptr;
        };
        services_.landInstall = [](const void*) { g_loadLog48.push_back("land split"); };
        // Sets LandLitMode as well as logging, which gives Stage48Free a changed mode to undo.
        services_.landInstallLit = [](const void* t) {
            g_installedReach48 = t ? static_cast<const LandTable*>(t)->drawDistance : -1.0f;
            LandLitMode = 1;
            g_loadLog48.push_back("land lit");
        };
        // Logs whether the hold was already set at the moment of the call, which turns the order
        // of the two fog steps into text that can be compared.
        services_.fogOff = [] { g_loadLog48.push_back(FogSuppressed ? "fog off held" : "fog off"); };
        StageServicesCurrent = &services_;
        savedLit_ = LandLitMode;
        savedMap_ = LandMapLoaded;
        savedHold_ = FogSuppressed;
    }
    // Stage48Free writes the lit mode and the fog hold itself, so the saved values go back after
    // it. In the other order the free would have the last word and could leak into later tests.
    void TearDown() override {
        Stage48Free();
        TaskDeleteAll();
        StageServicesCurrent = &StageServicesDefault;
        LandLitMode = savedLit_;
        LandMapLoaded = savedMap_;
        FogSuppressed = savedHold_;
        TaskTest::TearDown();
    }
    StageServices services_{};
    int savedLit_ = 0, savedMap_ = 0;
    decltype(FogSuppressed) savedHold_{};
};

// The three flags start at 0, so the ones found afterwards come from the load. The fog call must
// come before the hold; the other way round the log would read "fog off held".
TEST_F(Stage48Module, LandLitFogSwitchedOffThenHeldAndTheValueMapCountedLoaded) {
    LandLitMode = 0;
    LandMapLoaded = 0;
    FogSuppressed = 0;
    Stage48Load();
    std::string log;
    for (const std::string& l : g_loadLog48) log += l + "|";
    EXPECT_EQ(log, "land lit|fog off|") << "the whole copy to the lit land manager; the fog switched off before the hold";
    EXPECT_EQ(g_installedReach48, 10000.0f);
    EXPECT_EQ(FogSuppressed, 1);
    EXPECT_EQ(LandMapLoaded, 1);
    // Frees by hand to look at the restored flags. TearDown frees again, so a second call must do
    // no harm.
    Stage48Free();
    EXPECT_EQ(LandLitMode, 0) << "the free gives back the lit mode the load found";
    EXPECT_EQ(FogSuppressed, 0);
}

} // namespace stg48_test
