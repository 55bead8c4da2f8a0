// The walker stages draw their land with the nearest point lights: the land
// is handed over with the lit mode on, and the release puts back the mode
// the stage found; stage 36's background list is named "bgtex36" alone.
// Stages 21, 25, 26, 28, 37 and 57 hand their land to the lit land manager
// and give the mode back the same way.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/view/qz_view.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_kit/final_base/cc_objects.h"
#include "src/stg35_FinalBaseGorvak/stg35.h"
#include "src/stg21_DuneSea/stg21.h"
#include "src/stg25_TrapChamber/stg25.h"
#include "src/stg26_GrvQuarter/stg26.h"
#include "src/stg28_TombCave/stg28.h"
#include "src/stg36_FinalBaseKitso/stg36.h"
#include "src/stg37_FinalBaseSorla/stg37.h"
#include "src/stg57_steelharbor2P/stg57.h"
#include "src/world/land.h"
#include "tests/game/object/object_fixture.h"

namespace walker_land_light_test {

// Runs stage loads and releases against a StageServices table of stubs, then compares what the
// stubs saw with what the stage left in the globals. The symbol stub decides which data a stage
// finds, the install stubs note the lit mode or which installer was called, and the texture stub
// turns a table into a string. The stubs capture nothing, so they report through namespace
// variables that have to be cleared before a load. The fixture saves the globals it touches and
// puts them back, so one test's mode does not reach the next.
int g_litAtInstall = -1;
std::vector<std::string> g_tables;

class WalkerLandLight : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedLit_ = LandLitMode;
        savedSuppressed_ = FogSuppressed;
        savedMap_ = LandMapLoaded;
        savedTextures_ = CcObjectTextures;
        g_litAtInstall = -1;
        g_tables.clear();
        services_ = {};
        // Names are compared by prefix, 12 and 14 characters long, so the land data of both stages
        // is found whatever follows the prefix. The address of an int will do for a land table
        // here because the install stub ignores its argument.
        services_.symbol = [](const char* name) -> void* {
            static int land = 0;
            return std::strncmp(name, "objLandTable", 12) == 0 || std::strncmp(name, "texlist_landtx", 14) == 0 ? &land
                                                                                                    : nullptr;
        };
        // The mode is read during the call, not after the load. A load that switched the mode on
        // only after installing would leave 0 here when it started unlit.
        services_.landInstall = [](const void*) { g_litAtInstall = LandLitMode; };
        // Writes one word per row, with "-" for a row that has a list but no name, and stops at
        // the row where both are null. A named row followed by a list-only row therefore reads
        // "bgtex35 - ".
        services_.texturesLoad = [](const TexlistPair* t, qzTexList* const* const*) {
            std::string names;
            for (; t && (t->name || t->list); ++t) names += std::string(t->name ? t->name : "-") + " ";
            g_tables.push_back(names);
        };
        StageServicesCurrent = &services_;
        FogSuppressed = 1;
    }
    void TearDown() override {
        TaskDeleteAll();
        // services_ dies with the fixture, so the global pointer must leave it here. The tasks are
        // deleted before that, while the stubs are still in place.
        StageServicesCurrent = &StageServicesDefault;
        LandLitMode = savedLit_;
        FogSuppressed = savedSuppressed_;
        LandMapLoaded = savedMap_;
        CcObjectTextures = savedTextures_;
        ObjectTest::TearDown();
    }
    StageServices services_{};
    int savedLit_ = 0;
    int savedSuppressed_ = 0;
    int savedMap_ = 0;
    qzTexList* savedTextures_ = nullptr;
};

// Both stages are loaded from both modes. A release that just wrote 0 would pass the unlit rows
// and fail the lit ones.
TEST_F(WalkerLandLight, LandIsLitWhileTheStageIsLoadedThenTheModeComesBack) {
    struct Case {
        const char* what;
        void (*load)();
        void (*free)();
        int before;
    } const cases[] = {
        {"stage 35 from unlit", Stage35Load, Stage35Free, 0},
        {"stage 35 from lit", Stage35Load, Stage35Free, 1},
        {"stage 36 from unlit", Stage36Load, Stage36Free, 0},
        {"stage 36 from lit", Stage36Load, Stage36Free, 1},
    };
    for (const Case& c : cases) {
        LandLitMode = c.before;
        // Neither mode is -1, so a load that installs no land fails instead of passing on the 1
        // left by the case before.
        g_litAtInstall = -1;
        c.load();
        EXPECT_EQ(g_litAtInstall, 1) << c.what;
        EXPECT_EQ(LandLitMode, 1) << c.what;
        c.free();
        EXPECT_EQ(LandLitMode, c.before) << c.what;
        TaskDeleteAll();
    }
}

std::vector<std::string> g_installs;

TEST_F(WalkerLandLight, TheLitStagesHandTheirLandToTheLitManager) {
    // Replaces the fixture's stub with one that returns a zero-filled LandTable, so a stage that
    // reads fields of its land finds an empty table of the right type.
    services_.symbol = [](const char* name) -> void* {
        static LandTable land{};
        return std::strncmp(name, "objLandTable", 12) == 0 ? &land : nullptr;
    };
    services_.landInstall = [](const void*) { g_installs.push_back("split"); };
    // Both installers are recorded, so a stage on the wrong path shows as "split". This one must
    // also change LandLitMode, or the runs from mode 0 would give the release nothing to undo.
    services_.landInstallLit = [](const void*) {
        g_installs.push_back("lit");
        LandLitMode = 1; // as the lit manager leaves it
    };
    const struct {
        const char* what;
        void (*load)();
        void (*free)();
    } stages[] = {
        {"stage 21", Stage21Load, Stage21Free}, {"stage 25", Stage25Load, Stage25Free},
        {"stage 26", Stage26Load, Stage26Free}, {"stage 28", Stage28Load, Stage28Free},
        {"stage 37", Stage37Load, Stage37Free}, {"stage 57", Stage57Load, Stage57Free},
    };
    for (const auto& st : stages) {
        for (const int before : {0, 1}) {
            SCOPED_TRACE(testing::Message() << st.what << " from lit mode " << before);
            LandLitMode = before;
            g_installs.clear();
            st.load();
            // Comparing the whole list also catches a second install by the same load, which a
            // check of the last entry would miss.
            EXPECT_EQ(g_installs, std::vector<std::string>{"lit"});
            st.free();
            EXPECT_EQ(LandLitMode, before) << "the mode the stage found";
            TaskDeleteAll();
        }
    }
}

// A load hands over two tables, and the second is the background one. The count is read after the
// release, so it also shows that the release loads no textures.
TEST_F(WalkerLandLight, BackgroundTablesOfBothStages) {
    Stage35Load();
    Stage35Free();
    ASSERT_EQ(g_tables.size(), 2u);
    EXPECT_EQ(g_tables[1], "bgtex35 - ");
    TaskDeleteAll();
    g_tables.clear();
    Stage36Load();
    Stage36Free();
    ASSERT_EQ(g_tables.size(), 2u);
    EXPECT_EQ(g_tables[1], "bgtex36 ");
}

} // namespace walker_land_light_test
