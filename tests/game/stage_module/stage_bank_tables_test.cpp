// The factory and the engine room load their sound bank with the stage
// sound table: their doors, lifts, platforms and impacts play stage sounds
// (ids 0x00 to 0x1F), which are looked up in that table and stay silent
// without it.
#include <gtest/gtest.h>

#include "graphics/view/qz_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/stg22_DedarAduvez/stg22.h"
#include "src/stg24_VuridorAdiriD/stg24.h"
#include "tests/game/object/object_fixture.h"

namespace stage_bank_tables_test {

class StageBankTables : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedFog_ = FogOnFlag;
        Bank() = {};
        services_ = {};
        services_.soundBank = [](const char* name, const SeBankTable* table) { Bank() = {name, table, Bank().calls + 1}; };
        StageServicesCurrent = &services_;
    }
    void TearDown() override {
        TaskDeleteAll();
        StageServicesCurrent = &StageServicesDefault;
        FogOnFlag = savedFog_;
        ObjectTest::TearDown();
    }
    struct Load {
        const char* name;
        const SeBankTable* table;
        int calls;
    };
    static Load& Bank() {
        static Load bank;
        return bank;
    }

    StageServices services_{};
    std::uint8_t savedFog_{};
};

TEST_F(StageBankTables, FactoryAndEngineRoomLoadTheirBankWithTheStageTable) {
    const struct {
        const char* what;
        void (*load)();
        void (*free)();
        const char* bank;
    } rows[] = {
        {"stage 22", Stage22Load, Stage22Free, "se_ac_cg.mlt"},
        {"stage 24", Stage24Load, Stage24Free, "se_ac_ee.mlt"},
    };
    for (const auto& row : rows) {
        Bank() = {};
        row.load();
        row.free();
        TaskDeleteAll();
        EXPECT_EQ(Bank().calls, 1) << row.what;
        ASSERT_NE(Bank().name, nullptr) << row.what;
        EXPECT_STREQ(Bank().name, row.bank) << row.what;
        EXPECT_EQ(Bank().table, &StageCommonSoundTable) << row.what;
    }
    // The stage sounds these stages' objects play (0x06, 0x07, 0x10, 0x17 the
    // highest) all lie within the table.
    EXPECT_GT(kStageCommonSoundRows, 0x17);
}

} // namespace stage_bank_tables_test
