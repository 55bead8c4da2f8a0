// Stage 52: its object list (stage 13's, the slider clipped at its own
// distance), the binding table the load hands on (the land's texture list
// kept out of it), the value map's colours, the music by demo play and the
// background slot.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/texture/qz_texlist.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/stage_kit/city/stg13_objects.h"
#include "src/stage_module/stage_services.h"
#include "src/stg52/stg52.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/task_fixture.h"

namespace stg52_test {

// Checks stage 52's object list and value map against known entries, then runs its load against
// services that record what they are given. The texture service keeps the binding tables, the
// music service the track names and the map service the picture name. The tests read these records
// and the task lists after Stage52Load. Each load is undone by freeing the stage, deleting its
// tasks or both, so that nothing is counted twice.
TEST(Stage52ObjectList, CountAndRowsByOwner) {
    ASSERT_EQ(Stage52ObjectList.count, 102u);
    const struct {
        int index;
        const char* name;
        void (*exec)(Task*);
        std::int16_t flags;
        float rangeSq;
    } rows[] = {
        {59, "BOARDCOL", CeBoardColEntry, 0, 0.0f},       {60, "CARMAN", CeCarManEntry, 1, 14440000.0f},
        {63, "HAMMER", CeHammerEntry, 1, 640000.0f},      {78, "CARKAZ_S", CeCarKazEntry, 1, 490000.0f},
        {79, "SLIDER", CeSliderEntry, 1, 640000.0f},      {96, "CARMAN_NEAR", CeCarManEntry, 1, 90000.0f},
        {101, "PIC", CePicEntry, 0, 0.0f},
    };
    // CARMAN and CARMAN_NEAR run the same entry and differ in range: 14440000 is 3800 squared,
    // 90000 is 300 squared.
    for (const auto& r : rows) {
        const ObjectListEntry& e = Stage52ObjectList.rows[r.index];
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.exec, r.exec) << r.index;
        EXPECT_EQ(e.flags, r.flags) << r.index;
        EXPECT_EQ(e.rangeSq, r.rangeSq) << r.index;
    }
    // Rows that share an entry, and the names around the city rows.
    EXPECT_EQ(Stage52ObjectList.rows[72].exec, Stage52ObjectList.rows[73].exec) << "SIGNS and SIGNS_F";
    const struct {
        int index;
        const char* name;
    } names[] = {{1, "RING_LINEAR"}, {33, "MINIMAL"}, {34, "WSMMLS"}, {57, "E AI"}, {58, "LIGHT SW"},
                 {85, "PLOK THE CAT"}, {90, "LINKLINK"}, {93, "E GOLD"}};
    for (const auto& n : names) EXPECT_STREQ(Stage52ObjectList.rows[n.index].name, n.name) << n.index;
    for (std::uint32_t i = 0; i < Stage52ObjectList.count; ++i) EXPECT_EQ(Stage52ObjectList.rows[i].level, 2) << i;
}

// Looks at the first and last colour rows and two between, so a shortened or shifted table shows.
// Of the origin and the cell, index 1 is not checked.
TEST(Stage52LandMap, TenColoursWithTheirValuesAndTheGrid) {
    ASSERT_EQ(Stage52LandMap.colourCount, 10);
    const struct {
        int row;
        std::uint32_t colour, value;
    } rows[] = {{0, 0xFF000000u, 0xFFFFFFFFu}, {1, 0xFFFFFF00u, 2u}, {4, 0xFF00FFFFu, 12u}, {9, 0xFF7D0000u, 32u}};
    for (const auto& r : rows) {
        EXPECT_EQ(Stage52LandMap.colours[r.row].colour, r.colour) << r.row;
        EXPECT_EQ(Stage52LandMap.colours[r.row].value, r.value) << r.row;
    }
    EXPECT_FLOAT_EQ(Stage52LandMap.origin[0], -3274.0f);
    EXPECT_FLOAT_EQ(Stage52LandMap.origin[2], 9984.69f);
    EXPECT_FLOAT_EQ(Stage52LandMap.cell[0], 21.0938f);
    EXPECT_FLOAT_EQ(Stage52LandMap.cell[2], 30.099f);
}

// --- The load against recording services ---

qzTexList g_landList;
// Keeps the pointers and copies nothing. The test follows them after the load has returned, so the
// tables must not be locals of the load.
std::vector<qzTexList* const* const*> g_models;
std::vector<std::string> g_tracks;
std::string g_mapPicture;
// Gives the land's list an address the test can recognise when it searches the binding table.
// Other names get null.
void* Symbol(const char* name) { return std::strcmp(name, "texlist_landtx52") == 0 ? &g_landList : nullptr; }
void TexturesLoad(const TexlistPair*, qzTexList* const* const* models) { g_models.push_back(models); }
void MusicSetStage(const char* track) { g_tracks.emplace_back(track); }
void LandMapLoad(const char* picture, const StageLandMap*) { g_mapPicture = picture; }

// Counts tasks by the text of their name over every level. Each level is a ring, so the walk has
// to visit the head before testing for it; a plain while loop would stop at once. Levels without
// tasks and tasks without a name are skipped.
int CountTasks(const char* name) {
    int n = 0;
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            if (t->name && std::strcmp(t->name, name) == 0) ++n;
            t = t->next;
        } while (t != head);
    }
    return n;
}

class Stage52Module : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        services_.symbol = Symbol;
        services_.texturesLoad = TexturesLoad;
        services_.musicSetStage = MusicSetStage;
        services_.landMapLoad = LandMapLoad;
        StageServicesCurrent = &services_;
        g_models.clear();
        g_tracks.clear();
        g_mapPicture.clear();
        demo_ = DemoMode;
    }
    // Stage52Free and the deletion of the tasks run with the recording services still installed.
    // Only then does the default table return, before services_ is destroyed.
    void TearDown() override {
        Stage52Free();
        TaskDeleteAll();
        DemoMode = demo_;
        StageServicesCurrent = &StageServicesDefault;
        TaskTest::TearDown();
    }
    StageServices services_{};
    std::uint8_t demo_ = 0;
};

// The binding table is a null-ended array of groups, each itself a null-ended array of lists. The
// land's list must appear in none of them.
TEST_F(Stage52Module, TheLandListStaysOutOfTheBindingTableAndEveryGroupEnds) {
    Stage52Load();
    EXPECT_EQ(g_mapPicture, "short2p_city.BMP");
    // Also guards the two indexes used below. The order matters: the object table comes first, and
    // the background load passes no groups at all.
    ASSERT_EQ(g_models.size(), 2u) << "the object table, then the background table";
    EXPECT_EQ(g_models[1], nullptr);
    qzTexList* const* const* groups = g_models[0];
    ASSERT_NE(groups, nullptr);
    int g = 0;
    // The limits of 8 groups and 64 entries stop the walk if a closing null is missing. Reaching a
    // limit then fails the checks that follow.
    for (; g < 8 && groups[g]; ++g) {
        int n = 0;
        while (n < 64 && groups[g][n]) {
            EXPECT_NE(groups[g][n], &g_landList) << "group " << g << " entry " << n;
            ++n;
        }
        EXPECT_LT(n, 64) << "group " << g << " is not ended by null";
    }
    EXPECT_LT(g, 8) << "the groups are not ended by null";
}

// Normal play sets no track in the load and leaves one BgmStart task to do it later. Demo play
// sets the track at once and makes no such task.
TEST_F(Stage52Module, MusicFromTheLoadOnlyInDemoPlayElseTheStarter) {
    const struct {
        std::uint8_t demo;
        std::size_t tracks;
        int starters;
    } cases[] = {{0, 0, 1}, {1, 1, 0}};
    for (const auto& c : cases) {
        DemoMode = c.demo;
        g_tracks.clear();
        Stage52Load();
        ASSERT_EQ(g_tracks.size(), c.tracks) << int(c.demo);
        if (c.tracks) {
            EXPECT_EQ(g_tracks[0], "t9_vexon.adx");
        }
        EXPECT_EQ(CountTasks("BgmStart"), c.starters) << int(c.demo);
        Stage52Free();
        // Removes the first case's starter; left alive, it would be counted in the demo case,
        // which expects none.
        TaskDeleteAll();
    }
}

TEST_F(Stage52Module, TheBackgroundSlotForgetsItsTaskWhenItEnds) {
    Stage52Load();
    Task* bg = Stage52BgTask();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->display, Stage52BgDisplay);
    TaskDeleteAll();
    // Checked before the second load, because a slot that kept the old address would also pass the
    // last check, while pointing at a deleted task.
    EXPECT_EQ(Stage52BgTask(), nullptr);
    Stage52Load();
    EXPECT_NE(Stage52BgTask(), nullptr) << "a later load makes it again";
}

} // namespace stg52_test
