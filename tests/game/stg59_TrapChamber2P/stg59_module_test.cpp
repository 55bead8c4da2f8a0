// Stage 59's module: its object list against stage 25's, and the screens the
// decoration-skip byte hides.
#include <gtest/gtest.h>

#include <cstring>

#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/trap_chamber_list.h"
#include "src/stage_module/stage_services.h"
#include "src/stg59_TrapChamber2P/stg59.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"
#include "tests/game/stage_light_fixture.h"
#include "tests/game/task_fixture.h"

namespace stg59_module_test {

TEST(Stage59ObjectList, StageTwentyFivesRowsButTheMouthTheLampAndARing) {
    ASSERT_EQ(Stage59ObjectList.count, 96u);
    for (unsigned i = 0; i < Stage59ObjectList.count; ++i) {
        const ObjectListEntry& a = Stage59ObjectList.rows[i];
        const ObjectListEntry& b = Stage25ObjectList.rows[i];
        if (i == 63 || i == 81 || i == 94) continue;
        EXPECT_STREQ(a.name, b.name) << i;
        EXPECT_EQ(a.exec, b.exec) << i;
        EXPECT_EQ(a.workFlags, b.workFlags) << i;
        EXPECT_EQ(a.flags, b.flags) << i;
        EXPECT_EQ(a.rangeSq, b.rangeSq) << i;
    }
    struct Row {
        int index;
        const char* name;
        int flags;
    };
    const Row changed[] = {{63, "MOUTH", 0}, {81, "DOOR LIGHT", 0}, {94, "RING", 16}};
    for (const Row& r : changed) {
        const ObjectListEntry& e = Stage59ObjectList.rows[r.index];
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.flags, r.flags) << r.index;
        EXPECT_EQ(e.rangeSq, 0.0f) << r.index;
        EXPECT_EQ(e.workFlags, 2) << r.index;
    }
    EXPECT_EQ(Stage59ObjectList.rows[94].exec, Stage25ObjectList.rows[0].exec);
    EXPECT_EQ(Stage59ObjectList.rows[63].exec, Stage25ObjectList.rows[63].exec);
}

TEST(Stage59Background, DecorationSkipHidesItsScreensOnly) {
    struct Row {
        std::uint8_t skip;
        int screen;
        bool hidden;
    };
    const Row rows[] = {{0, 0, false}, {0, 1, false}, {1, 0, true},  {1, 1, false},
                        {2, 0, false}, {2, 1, true},  {3, 0, true},  {3, 1, true}};
    for (const Row& r : rows) EXPECT_EQ(Stage59ScreenHidden(r.skip, r.screen), r.hidden) << int(r.skip) << " " << r.screen;
}

// Unlike stage 25, the twin reads its light file without keeping the saved
// copy.
class Stage59Lights : public stagelighttest::StageLightFileTest {
protected:
    void FreeStage() override { Stage59Free(); }
};

TEST_F(Stage59Lights, LoadLeavesTheSavedCopyAlone) {
    TwoPlayerMode = 1;
    Stage59Load();
    float first = 0.0f;
    std::memcpy(&first, StageLightExtended[0], 4);
    ASSERT_EQ(first, 1.5f) << "the light file was read";
    for (const std::uint8_t b : StageLightSaved) EXPECT_EQ(b, 0xAB);
}

} // namespace stg59_module_test
