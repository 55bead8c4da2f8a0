// Nothing of one play reaches the next: in one process, the demo stage is
// played first, then stages of different kinds each twice; both plays of a
// stage end in the same state, the first one included.
#include <gtest/gtest.h>

#include <memory>

#include "src/core/game_state.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_demo_rig.h"
#include "tools/testing/stage_run_rig.h"

namespace {

TEST(StageAfterDemo, EachStagePlaysTheSameTwiceAfterTheDemo) {
    const std::string folder = testsupport::BuildFolderOf(testsupport::DataDllPath());
    {
        testsupport::StageDemoRig demo(folder, 160, 120);
        if (!demo.started()) GTEST_SKIP() << "the program cannot start here";
        demo.Play();
    }
    testsupport::StageRunRig rig(folder, platform::gpu::Backend::Recording);
    ASSERT_TRUE(rig.started());
    struct Row {
        int stage;
        int character;
    };
    // A walker stage, the yard's battle stage by one player, a hero stage.
    for (const Row row : {Row{12, kCharKitsoWalker}, Row{15, kCharGorvakWalker}, Row{13, kCharVexon}}) {
        testsupport::StageRunReport runs[2];
        for (testsupport::StageRunReport& run : runs)
            run = rig.Run(row.stage, row.character, testsupport::kStageRunScript, 240);
        ASSERT_TRUE(runs[0].entered && runs[1].entered) << row.stage;
        EXPECT_GT(runs[1].state.steps, 0u) << row.stage;
        EXPECT_TRUE(runs[0].state == runs[1].state)
            << "stage " << row.stage << ": the first play after the demo ended apart from the second ("
            << runs[0].state.position[0].x << ", " << runs[0].state.position[0].z << " against "
            << runs[1].state.position[0].x << ", " << runs[1].state.position[0].z << "; score "
            << runs[0].state.score << " against " << runs[1].state.score << ")";
    }
}

} // namespace
