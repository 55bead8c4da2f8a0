// The stages of the common module frame, the harbour's two-player twin, the
// space stages, the retro hillside and the guard robots load their sound bank
// with a stage sound table: their objects play stage sounds (ids from
// 0x00 up), which are looked up in that table and stay silent without it.
#include <gtest/gtest.h>

#include "graphics/view/qz_view.h"
#include "platform/arena/low_arena.h"
#include "port/sound/se_manager.h"
#include "src/BossGuardRobo/grobo_module.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/stage_sound_table.h"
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
#include "src/stg57_steelharbor2P/stg57.h"
#include "src/stg30_RizadUrov/stg30.h"
#include "src/stg31_Mossridge/stg31.h"
#include "src/stg32_ZiroraVavo/stg32.h"
#include "src/stg40_VezozIrezo/stg40.h"
#include "src/stg43_RazidaDeda/stg43.h"
#include "src/stg44_Zozeviro/stg44.h"
#include "src/stg50_RozErara2D/stg50.h"
#include "src/stg53_RazidaDeda2P/stg53.h"
#include "tests/game/object/object_fixture.h"

namespace stage_bank_tables_test {

// Swaps in a sound bank service that records its arguments, runs a stage's load and release, and
// then checks what was recorded. The fixture points StageServicesCurrent at its own services_ and
// PlayerEntities[0] at its own player_, so both must be put back before the fixture object goes
// away. The fake service writes into the static record behind Bank(), which outlives a single test
// and is therefore cleared in SetUp and again before each row of the table.
class StageBankTables : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        ASSERT_TRUE(platform::LowArenaInit());
        savedFog_ = FogOnFlag;
        savedPlayer_ = PlayerEntities[0];
        PlayerEntities[0] = &player_;
        Bank() = {};
        services_ = {};
        // The lambda captures nothing, so it reaches the record through the static Bank(). The old
        // count is read before the assignment replaces the record, so a second call leaves calls
        // at 2 and not 1.
        services_.soundBank = [](const char* name, const SeBankTable* table) { Bank() = {name, table, Bank().calls + 1}; };
        StageServicesCurrent = &services_;
    }
    void TearDown() override {
        // Tasks are deleted first, while the services and the player they may refer to are still
        // in place.
        TaskDeleteAll();
        StageServicesCurrent = &StageServicesDefault;
        PlayerEntities[0] = savedPlayer_;
        FogOnFlag = savedFog_;
        ObjectTest::TearDown();
    }
    // Name and table are kept as the pointers received, not as copies, so what they point at has
    // to outlive the call.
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
    EntityData player_{};
    EntityData* savedPlayer_{};
    std::uint8_t savedFog_{};
};

TEST_F(StageBankTables, EachLoadHandsItsBankATableThatHoldsItsObjectsSounds) {
    const struct {
        const char* what;
        void (*load)();
        void (*free)();
        const char* bank;
        int rows;    // the table's rows: stage sound n is cue n of the stage bank
        // A 0 asks only that the table has at least one row.
        int highest; // the highest stage sound the stage's objects play
    } rows[] = {
        {"stage 03", Stage03Load, Stage03Free, "se_ac_gf.mlt", kStageCommonSoundRows, 9},
        {"stage 04", Stage04Load, Stage04Free, "se_ac_wj.mlt", kStageCommonSoundRows, 0},
        {"stage 05", Stage05Load, Stage05Free, "se_ac_ph.mlt", kStageCommonSoundRows, 0},
        {"stage 06", Stage06Load, Stage06Free, "se_ac_sr.mlt", kStageCommonSoundRows, 0},
        {"stage 07", Stage07Load, Stage07Free, "se_ac_am.mlt", kStageCommonSoundRows, 0},
        {"stage 08", Stage08Load, Stage08Free, "se_ac_sh.mlt", kStageCommonSoundRows, 0},
        {"stage 09", Stage09Load, Stage09Free, "se_ac_pl.mlt", kStageCommonSoundRows, 0},
        {"stage 10", Stage10Load, Stage10Free, "se_ac_mh.mlt", kStageCommonSoundRows, 12},
        {"stage 11", Stage11Load, Stage11Free, "se_ac_ig.mlt", kStageCommonSoundRows, 0},
        {"stage 49", Stage49Load, Stage49Free, "se_ac_am.mlt", kStageCommonSoundRows, 0},
        {"stage 57", Stage57Load, Stage57Free, "se_ac_mh.mlt", kStageCommonSoundRows, 12},
        {"stage 30", Stage30Load, Stage30Free, "se_ac_fr.mlt", 11, 9},
        {"stage 40", Stage40Load, Stage40Free, "se_ac_fc.mlt", 13, 1},
        {"stage 31", Stage31Load, Stage31Free, "se_ac_mr.mlt", kStageCommonSoundRows, 1},
        {"stage 32", Stage32Load, Stage32Free, "se_ac_meh.mlt", kStageCommonSoundRows, 9},
        {"stage 43", Stage43Load, Stage43Free, "se_ac_cw.mlt", kStageCommonSoundRows, 18},
        {"stage 53", Stage53Load, Stage53Free, "se_ac_cw.mlt", kStageCommonSoundRows, 18},
        {"stage 44", Stage44Load, Stage44Free, "se_ac_mp.mlt", kStageCommonSoundRows, 12},
        {"stage 50", Stage50Load, Stage50Free, "se_ac_mp.mlt", kStageCommonSoundRows, 12},
        {"Blazer", BlazerLoad, BlazerFree, "se_ac_bf.mlt", kStageCommonSoundRows, 19},
        {"ZovOzez", ZovOzezLoad, ZovOzezFree, "se_ac_bf.mlt", kStageCommonSoundRows, 19},
        {"SkyHound", SkyHoundLoad, SkyHoundFree, "se_ac_bf.mlt", kStageCommonSoundRows, 19},
    };
    for (const auto& row : rows) {
        // Clearing per row makes the count belong to one load, and keeps a stage that never asks
        // for a bank from passing on the previous stage's table.
        Bank() = {};
        row.load();
        row.free();
        // The checks below run after the release and the task deletion, so the name and table must
        // still be readable by then.
        TaskDeleteAll();
        EXPECT_EQ(Bank().calls, 1) << row.what;
        EXPECT_STREQ(Bank().name, row.bank) << row.what;
        const SeBankTable* table = Bank().table;
        // A missing table fails this row only; skipping on avoids reading through null and still
        // lets the remaining stages be tested.
        if (!table) {
            ADD_FAILURE() << row.what << ": no table";
            continue;
        }
        EXPECT_EQ(table->count, row.rows) << row.what;
        // Ids start at 0, so the count must be strictly greater: a highest sound of 12 needs at
        // least 13 rows. Stage 30 passes with 11 rows against 9.
        EXPECT_GT(table->count, row.highest) << row.what;
        for (int i = 0; i < table->count; ++i) {
            const SeBankEntry& e = table->entries.get()[i];
            // Every row names the same bank, and its cue equals its index, so sound 9 resolves to
            // bank 5, cue 9. A swapped or shifted row would fail here even with the right count.
            EXPECT_EQ(e.bank, 5) << row.what << " row " << i;
            EXPECT_EQ(e.cue, i) << row.what << " row " << i;
        }
    }
}

} // namespace stage_bank_tables_test
