// Stage 53, the two-player twin of stage 43: its object list's differences,
// the music starter on the start pose, the background per
// view and the motion row left empty after the release.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/object/comobj.h"
#include "src/object/o_balloon.h"
#include "src/player/pl_archive.h"
#include "src/player/playersub.h"
#include "src/stage_kit/space/cw_motion_row.h"
#include "src/stage_kit/space/cw_object_list.h"
#include "src/stage_kit/space/cw_objects.h"
#include "src/stage_kit/space/object_textures.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/texture.h"
#include "tests/game/task_fixture.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stg53_RazidaDeda2P/stg53.h"
#include "src/world/set.h"

namespace stg53_test {

// Compares stage 53's object list with stage 43's, then checks its background test, its music
// starter, the motion slot and the object texture list it takes over from stage 43. Two fixtures
// install services that log music calls, answer one motion symbol, or fill and empty texture
// lists. The last two tests follow a resource through its life: taken by the registration or the
// load, then given up by the release so that the next stage finds nothing stale.
TEST(Stage53ObjectList, StageFortyThreesRowsWithThreeInertAndTheBalloonGenerator) {
    ASSERT_EQ(Stage53ObjectList.count, 78u);
    for (int i = 0; i < kStage43ObjectRows; ++i) {
        const ObjectListEntry& a = Stage43ObjectList.rows[i];
        const ObjectListEntry& b = Stage53ObjectList.rows[i];
        EXPECT_STREQ(b.name, a.name) << "row " << i;
        EXPECT_EQ(b.workFlags, a.workFlags) << "row " << i;
        EXPECT_EQ(b.flags, a.flags) << "row " << i;
        EXPECT_EQ(b.rangeSq, a.rangeSq) << "row " << i;
        // These three rows keep stage 43's name, flags and range but run ObjectClipOnly, so
        // placements that use those row numbers stay valid and the rows after them don't shift.
        const bool inert = i == 31 || i == 56 || i == 57;
        EXPECT_EQ(b.exec, inert ? ObjectClipOnly : a.exec) << "row " << i;
    }
    // Index 77 is the last of the 78 rows and holds the balloon generator.
    const ObjectListEntry& last = Stage53ObjectList.rows[77];
    EXPECT_STREQ(last.name, "ITEMBOXBAL GEN");
    EXPECT_EQ(last.exec, ObjectItemBalloonGen);
    EXPECT_EQ(last.workFlags, 2);
    EXPECT_EQ(last.level, 2);
    EXPECT_EQ(last.flags, 0);
    // The twin keeps the rails' rows.
    EXPECT_EQ(Stage53ObjectList.rows[66].exec, DrillColEntry);
    EXPECT_EQ(Stage53ObjectList.rows[68].exec, GateInit);
}

// Covers every pairing of the values 0 to 3 with both views. The results fit one bit per view:
// value 2 hides view 1 and leaves view 0 visible.
TEST(Stage53BackgroundHide, ByteAgainstView) {
    struct Case {
        int hide, view;
        bool hidden;
    };
    const Case cases[] = {{0, 0, false}, {0, 1, false}, {1, 0, true}, {1, 1, false},
                          {2, 0, false}, {2, 1, true},  {3, 0, true}, {3, 1, true}};
    for (const Case& c : cases) EXPECT_EQ(Stage53BackgroundHidden(c.hide, c.view), c.hidden) << c.hide << "/" << c.view;
}

std::vector<std::string> g_log53;
// A made-up motion: just a non-null address to recognise. No motion data lies behind it, so the
// code under test may store and compare it but must not read through it.
qzMotion* g_motion53 = reinterpret_cast<qzMotion*>(&g_log53);

class Stage53Services : public ::testing::Test {
protected:
    // Starts from the default services and replaces four, so other calls behave as usual. All
    // eight player tasks are cleared, while only the first two entity slots get test players; the
    // other six keep what they held.
    void SetUp() override {
        services_ = StageServicesDefault;
        services_.symbol = [](const char* name) -> void* {
            return std::strcmp(name, "motion_stg43_086") == 0 ? static_cast<void*>(g_motion53) : nullptr;
        };
        services_.musicFadeIn = [](int t) { g_log53.push_back("fade in " + std::to_string(t)); };
        services_.musicSetStage = [](const char* track) { g_log53.push_back(std::string("music ") + track); };
        services_.musicStop = [] { g_log53.push_back("stop"); };
        StageServicesCurrent = &services_;
        savedState_ = StageState;
        savedPose_ = StartPoseState;
        savedCounter_ = StartPoseCounter;
        savedSlot_ = PlayerMotionTable[86];
        for (int n = 0; n < 8; ++n) {
            savedTasks_[n] = PlayerTasks[n];
            savedPlayers_[n] = PlayerEntities[n];
            PlayerTasks[n] = nullptr;
        }
        std::memset(players_, 0, sizeof players_);
        PlayerEntities[0] = &players_[0];
        PlayerEntities[1] = &players_[1];
    }
    // Restores all eight slots of both tables, since the first two entity slots point at players
    // owned by this fixture.
    void TearDown() override {
        StageServicesCurrent = &StageServicesDefault;
        StageState = savedState_;
        StartPoseState = savedPose_;
        StartPoseCounter = savedCounter_;
        PlayerMotionTable[86] = savedSlot_;
        for (int n = 0; n < 8; ++n) {
            PlayerTasks[n] = savedTasks_[n];
            PlayerEntities[n] = savedPlayers_[n];
        }
    }
    StageServices services_{};
    EntityData players_[2];
    decltype(StageState) savedState_{};
    std::int32_t savedPose_{}, savedCounter_{};
    PlayerMotionSlot savedSlot_{};
    Task* savedTasks_[8]{};
    EntityData* savedPlayers_[8]{};
};

// The phase counts before the frame: phase -1 still stops the music at frame 80, though 80 is past
// 14. In phase 0 frame 13 stops, 14 starts and 15 is silent. Before play begins the music is
// stopped even though neither player is held, while during play a player not held means no call at
// all.
TEST_F(Stage53Services, MusicStartsOnPoseFrameFourteenAndStaysStoppedBefore) {
    struct Case {
        int state;
        std::uint8_t action1, action2;
        int phase, frame;
        const char* log;
    };
    const Case cases[] = {
        {kStagePlay, 54, 54, -1, 80, "stop|"},
        {kStagePlay, 54, 54, 0, 13, "stop|"},
        {kStagePlay, 54, 54, 0, 14, "fade in 0|music c_wall.adx|"},
        {kStagePlay, 54, 54, 0, 15, ""},
        {kStagePlay, 54, 54, 1, 0, ""},
        {kStagePlay, 54, 0, 0, 14, ""},
        {kStagePrePlay, 0, 0, -1, 0, "stop|"},
    };
    for (const Case& c : cases) {
        g_log53.clear();
        StageState = static_cast<decltype(StageState)>(c.state);
        players_[0].action = c.action1;
        players_[1].action = c.action2;
        StartPoseState = c.phase;
        StartPoseCounter = c.frame;
        Stage53BgmStart(nullptr);
        std::string log;
        for (const std::string& l : g_log53) log += l + "|";
        EXPECT_EQ(log, c.log) << "state " << c.state << " phase " << c.phase << " frame " << c.frame << " actions "
                              << int(c.action1) << "," << int(c.action2);
    }
}

TEST_F(Stage53Services, ReleaseEmptiesMotionSlot86ForTheNextStage) {
    // The registration leaves a slot alone if another motion holds it, so the slot is emptied
    // first; otherwise a leftover would make the checks below fail.
    PlayerMotionTable[86].motion = nullptr;
    PlayerMotionTable[86].nodes = 0;
    Stage43RegisterMotions();
    EXPECT_EQ(PlayerMotionTable[86].motion, g_motion53);
    EXPECT_EQ(PlayerMotionTable[86].nodes, 33);
    Stage43Release();
    EXPECT_EQ(PlayerMotionTable[86].motion, nullptr);
    EXPECT_EQ(PlayerMotionTable[86].nodes, 0);
    // A slot another stage holds is left alone.
    qzMotion* other = reinterpret_cast<qzMotion*>(&players_[0]);
    // An address different from the made-up motion's stands for another stage's motion. The
    // registration must not replace it, and the release must see that the slot is not its own and
    // leave it.
    PlayerMotionTable[86] = {86, 12, other};
    Stage43RegisterMotions();
    Stage43Release();
    EXPECT_EQ(PlayerMotionTable[86].motion, other);
}

// Stage 43's objects draw with the stage's list when the data gives them none
// of their own: the load points it at the "objtex_stg43" list it loaded, and
// the release forgets it with the list.
class Stage53Textures : public tasktest::TaskTest {
protected:
    // The stage's texture pointer and the fog flag are saved because loading and freeing the stage
    // can change them.
    void SetUp() override {
        TaskTest::SetUp();
        services_ = {};
        // Walks the pairs up to the null list that ends them and gives each named list a count of
        // 5, as a mark that it was loaded. It also remembers which list was filled from
        // "objtex_stg43", so the test can compare addresses.
        services_.texturesLoad = [](const TexlistPair* t, qzTexList* const* const*) {
            for (; t->list; ++t) {
                if (t->name) t->list->count = 5;
                if (t->name && std::strcmp(t->name, "objtex_stg43") == 0) g_loadedInto = t->list;
            }
        };
        // Empties the named lists, so a count of 0 afterwards shows that the list went through the
        // free.
        services_.texturesFree = [](const TexlistPair* t, qzTexList* const* const*) {
            for (; t->list; ++t)
                if (t->name) *t->list = {};
        };
        StageServicesCurrent = &services_;
        saved_ = Stage43ObjectTextures;
        savedFog_ = FogOnFlag;
        g_loadedInto = nullptr;
    }
    // Stage53Free clears Stage43ObjectTextures, so the saved pointer goes back after it and not
    // before.
    void TearDown() override {
        Stage53Free();
        TaskDeleteAll();
        StageServicesCurrent = &StageServicesDefault;
        Stage43ObjectTextures = saved_;
        FogOnFlag = savedFog_;
        TaskTest::TearDown();
    }
    // Static so that the lambdas, which capture nothing, can reach it. It therefore outlives each
    // test, and SetUp has to reset it.
    static inline qzTexList* g_loadedInto = nullptr;
    StageServices services_{};
    qzTexList* saved_ = nullptr;
    std::uint8_t savedFog_ = 0;
};

TEST_F(Stage53Textures, StageFortyThreesObjectListIsSetByTheLoadAndClearedByTheRelease) {
    // Starts at null, so the pointer found later was set by this load.
    Stage43ObjectTextures = nullptr;
    Stage53Load();
    // Stops here if the load never asked for "objtex_stg43", since the checks below read through
    // this pointer.
    ASSERT_NE(g_loadedInto, nullptr);
    EXPECT_EQ(Stage43ObjectTextures, g_loadedInto) << "the list the load filled from \"objtex_stg43\"";
    EXPECT_EQ(Stage43ObjectTextures->count, 5u);
    Stage53Free();
    EXPECT_EQ(Stage43ObjectTextures, nullptr) << "forgotten with the stage";
    // The list's own storage is read after the free, so it has to outlast the stage; the free
    // empties its contents and the stage drops its pointer to it.
    EXPECT_EQ(g_loadedInto->count, 0u) << "and the list freed";
}

} // namespace stg53_test
