// Stage 59's module: its object list against stage 25's, and the screens the
// decoration-skip byte hides.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/core/game_state.h"
#include "port/sound/se_manager.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/trap_chamber_list.h"
#include "src/stage_module/stage_services.h"
#include "src/stg59_TrapChamber2P/stg59.h"
#include "src/world/land.h"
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

// The twin's land goes to the lit land manager as stage 25's does (not split
// into effect models), and the release gives the land's lit mode back.
class Stage59Land : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        installs_.clear();
        services_ = StageServices{};
        services_.symbol = [](const char* name) -> void* {
            static int land;
            return std::strcmp(name, "objLandTable0059") == 0 ? &land : nullptr;
        };
        services_.landInstall = [](const void*) { installs_.push_back("split"); };
        services_.soundBank = [](const char* name, const SeBankTable* table) {
            bank_ = name ? name : "";
            table_ = table;
        };
        services_.landInstallLit = [](const void* t) {
            installs_.push_back(t ? "lit" : "lit, none");
            LandLitMode = 1;
        };
        StageServicesCurrent = &services_;
        savedLit_ = LandLitMode;
    }
    void TearDown() override {
        Stage59Free();
        StageServicesCurrent = &StageServicesDefault;
        LandLitMode = savedLit_;
        TaskTest::TearDown();
    }
    static inline std::vector<std::string> installs_;
    static inline std::string bank_;
    static inline const SeBankTable* table_ = nullptr;
    StageServices services_{};
    int savedLit_ = 0;
};

TEST_F(Stage59Land, LandIsLitAndItsModeIsGivenBack) {
    LandLitMode = 0;
    Stage59Load();
    EXPECT_EQ(installs_, std::vector<std::string>{"lit"});
    EXPECT_EQ(LandLitMode, 1);
    Stage59Free();
    EXPECT_EQ(LandLitMode, 0);
}

// The stage bank comes with a stage table that has a row for every stage sound
// the background plays: the hall's beat (0x006) and hum (0x007) and the sand
// pits' hiss (0x00A), each to the stage bank's cue of its number.
TEST_F(Stage59Land, SoundBankComesWithARowForEveryBackgroundSound) {
    table_ = nullptr;
    Stage59Load();
    EXPECT_EQ(bank_, "se_ac_dc.mlt");
    ASSERT_NE(table_, nullptr);
    for (const int id : {0x006, 0x007, 0x00A}) {
        ASSERT_GT(static_cast<int>(table_->count), id) << id;
        EXPECT_EQ(table_->entries.get()[id].bank, 5) << id;
        EXPECT_EQ(table_->entries.get()[id].cue, id) << id;
    }
}

} // namespace stg59_module_test
