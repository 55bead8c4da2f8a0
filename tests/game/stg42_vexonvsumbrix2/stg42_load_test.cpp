// Stage 42's placement steps: the placement pair is loaded and installed once
// while the stage holds it (installing converts its rows, and the track moves
// them afterwards), and again only after the release.
#include "src/stg42_vexonvsumbrix2/stg42.h"

#include "platform/fs/host_path.h"
#include "src/stage_module/stage_services.h"
#include "src/world/set.h"
#include "tools/demodata/rival_stages_set.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace stg42_load_test {

// Placement buffers handed to the stubbed placementSet, in call order. The tests drive Stage 42's
// load and free steps by name against two small placement files in a temp directory, and judge
// from the length of this list whether a load step installed anything. It sits at namespace scope
// so that the stub, a lambda without captures, can reach it; SetUp clears it for each test.
std::vector<void*> g_installed;

class Stage42PlacementSteps : public ::testing::Test {
protected:
    void SetUp() override {
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        const std::vector<demodata::SetRow> rows = demodata::RivalStageRows(42);
        dir_.Write("resource/gd_PC/set0042_s.bin", demodata::SetFile(rows));
        // The second file repeats row 1 of the first, so the joined table has one row more than
        // RivalStageRows(42) returns.
        dir_.Write("resource/gd_PC/set0042_u.bin", demodata::SetFile({rows[1]}));
        services_ = StageServicesDefault;
        services_.placementSet = [](const ObjectList*, void* placement) { g_installed.push_back(placement); };
        services_.setObjectDelete = [] {};
        services_.landManagerDelete = [] {};
        StageServicesCurrent = &services_;
        g_installed.clear();
    }
    void TearDown() override {
        // The held pair is released while the stub services and the temp directory are still in
        // place; otherwise the next test's first load step would find rows already held and
        // install nothing.
        Run(Stage42FreeOrder, "placement");
        StageServicesCurrent = &StageServicesDefault;
        platform::fs::SetBaseDirectory(savedBase_);
    }
    template <std::size_t N>
    static void Run(const Stage42Step (&steps)[N], const char* name) {
        // A name that matches no step runs nothing and reports nothing, so the spelling has to
        // match the step tables exactly.
        for (const Stage42Step& s : steps)
            if (std::strcmp(s.name, name) == 0) s.run();
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
    StageServices services_{};
};

TEST_F(Stage42PlacementSteps, ThePairIsInstalledOnceWhileTheStageHoldsIt) {
    Run(Stage42LoadOrder, "placement");
    ASSERT_EQ(g_installed.size(), 1u);
    ASSERT_NE(g_installed[0], nullptr);
    // The installed buffer begins with its row count as a 32-bit word.
    EXPECT_EQ(*static_cast<const std::uint32_t*>(g_installed[0]), demodata::RivalStageRows(42).size() + 1)
        << "the two files' rows joined";
    Run(Stage42LoadOrder, "placement");
    EXPECT_EQ(g_installed.size(), 1u) << "a second load step leaves the held rows alone";
    Run(Stage42FreeOrder, "placement");
    Run(Stage42LoadOrder, "placement");
    EXPECT_EQ(g_installed.size(), 2u) << "after the release the pair is loaded afresh";
}

} // namespace stg42_load_test
