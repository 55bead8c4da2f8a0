// The texture tables of the stages that run on the stage frame: the row that
// takes the stage's land list from the data library carries no name, so the
// table neither loads nor releases the list that the land manager owns.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/stage_module/stage_services.h"
#include "src/stg03_Jungle/stg03.h"
#include "src/stg04_FogJungle/stg04.h"
#include "src/stg05_pumpkin/stg05.h"
#include "src/stg06_mountain/stg06.h"
#include "src/stg07_coalmine/stg07.h"
#include "src/stg08_vaulthall/stg08.h"
#include "src/stg09_kitsoprison/stg09.h"
#include "src/stg10_steelharbor/stg10.h"
#include "src/stg11_prison/stg11.h"
#include "src/stg49_FloodedMine2P/stg49.h"
#include "tests/game/object/object_fixture.h"

namespace stage_land_list_test {

std::map<std::string, qzTexList> g_lists; // the data library's land lists by symbol
std::map<const qzTexList*, const char*> g_loaded; // every row of a loaded table: its name
std::map<const qzTexList*, const char*> g_freed;

void Record(std::map<const qzTexList*, const char*>& into, const TexlistPair* table) {
    for (const TexlistPair* pair = table; pair && pair->list; ++pair) into[pair->list] = pair->name;
}

const StageServices kServices = {
    .symbol = [](const char* name) -> void* {
        const std::string s = name;
        return s.rfind("texlist_landtx", 0) == 0 ? &g_lists[s] : nullptr;
    },
    .texturesLoad = [](const TexlistPair* table, qzTexList* const* const*) { Record(g_loaded, table); },
    .texturesFree = [](const TexlistPair* table, qzTexList* const* const*) { Record(g_freed, table); },
};

class StageLandListTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        saved_ = StageServicesCurrent;
        StageServicesCurrent = &kServices;
    }
    void TearDown() override {
        StageServicesCurrent = saved_;
        TaskDeleteAll();
        ObjectTest::TearDown();
    }
    const StageServices* saved_ = nullptr;
};

TEST_F(StageLandListTest, TheLandRowIsBoundWithoutAName) {
    struct Stage {
        const char* land; // the stage's own land list
        void (*load)();
        void (*free)();
    };
    const Stage stages[] = {
        {"texlist_landtx03", Stage03Load, Stage03Free}, {"texlist_landtx04", Stage04Load, Stage04Free},
        {"texlist_landtx05", Stage05Load, Stage05Free}, {"texlist_landtx06", Stage06Load, Stage06Free},
        {"texlist_landtx07", Stage07Load, Stage07Free}, {"texlist_landtx08", Stage08Load, Stage08Free},
        {"texlist_landtx09", Stage09Load, Stage09Free}, {"texlist_landtx10", Stage10Load, Stage10Free},
        {"texlist_landtx11", Stage11Load, Stage11Free}, {"texlist_landtx49", Stage49Load, Stage49Free},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.land);
        g_loaded.clear();
        g_freed.clear();
        s.load();
        const qzTexList* land = &g_lists[s.land];
        ASSERT_EQ(g_loaded.count(land), 1u) << "the land list is in the table";
        EXPECT_EQ(g_loaded[land], nullptr);
        s.free();
        ASSERT_EQ(g_freed.count(land), 1u);
        EXPECT_EQ(g_freed[land], nullptr);
        TaskDeleteAll();
    }
    // Stage 03's main and water lists are its own archives, loaded by name.
    g_loaded.clear();
    Stage03Load();
    EXPECT_STREQ(g_loaded[&g_lists["texlist_landtx03_main"]], "landtx03");
    EXPECT_STREQ(g_loaded[&g_lists["texlist_landtx03_suimen"]], "landtx03_suimen");
    Stage03Free();
}

} // namespace stage_land_list_test
