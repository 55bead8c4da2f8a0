// The karate fighter over the demo data library: the creature's motion table
// holds every motion the fighter's rows play, the rows that must end hold
// there and the key frames lie inside their motions, and fighters from the
// ladder run their first frames of a bout on it.
#include "tests/game/petworld/pet_library_rig.h"

#include "graphics/motion/motion_ctrl.h"
#include "src/core/data_library.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/stg_karate/al_karate.h"
#include "src/petworld/stg_karate/al_karate_fighter.h"

namespace {

class KarateDemoFighter : public petlibtest::PetLibraryTest {
  protected:
    void SetUp() override {
        PetLibraryTest::SetUp();
        AL_CurrentKind() = AL_NextKind() = 10;
        main_.winner = kKarateWinnerNone;
        KarateMain = &main_;
    }
    void TearDown() override {
        TaskDeleteAll();
        KarateMain = nullptr;
        PetLibraryTest::TearDown();
    }
    Task* Opponent(int side, int ladderRow) {
        static const KarateOpponentRow rows[2] = {{3, 2, 0, 3, 0, -1, -1, 0}, {21, 20, 0, 21, 0, -1, -1, 0}};
        const qzVector at = {side ? 5.0f : -5.0f, 8.0f, 19.0f};
        Task* t = KarateVobiCreate(&rows[ladderRow], &at, side ? -0x4000 : 0x4000, side, 0);
        main_.fighter[side] = t;
        return t;
    }
    KarateMainWork main_{};
};

TEST_F(KarateDemoFighter, TheCreaturesMotionTableHoldsEveryKarateRow) {
    const auto* table = static_cast<const MotionTableEntry*>(DataLibGetSymbol("al_motion_table"));
    ASSERT_NE(table, nullptr);
    Task* t = Opponent(0, 0);
    ASSERT_NE(t, nullptr);
    Task* body = KarateFighterOf(t)->body;
    ASSERT_GT(AL_MotionRows(body), 621);
    for (int row = 0; row < kKarateMotionRows; ++row) {
        const KarateMotionRow& r = KarateMotionRows[row];
        EXPECT_EQ(AL_SetMotionBlend(body, r.motion, 5), 1) << "row " << row << " motion " << r.motion;
        // Every key lies within the motion, so a key is reached.
        for (float key : r.keys) {
            if (key < 0.0f) continue;
            EXPECT_LE(key, table[r.motion].end) << "row " << row;
        }
    }
    // The rows whose actions wait for the motion to be held at its end hold.
    const int held[] = {4, 5, 7, 8, 9, 10, 11, 18, 19, 29, 30, 31, 32, 33, 34, 35, 38, 39, 40};
    for (int row : held)
        EXPECT_EQ(table[KarateMotionRows[row].motion].endMode, kMotionEndHold) << "row " << row;
    // The shout loop and the walk come round again.
    for (int row : {1, 2, 3, 28, 36, 37})
        EXPECT_EQ(table[KarateMotionRows[row].motion].endMode, kMotionEndLoop) << "row " << row;
}

TEST_F(KarateDemoFighter, LadderFightersWaitForTheSignalThenCharge) {
    Task* f0 = Opponent(0, 0);
    Task* f1 = Opponent(1, 1);
    ASSERT_TRUE(f0 && f1);
    for (int i = 0; i < 30; ++i)
        TaskRunAll();
    EXPECT_EQ(f0->entity->mode, 1);
    EXPECT_EQ(f1->entity->mode, 1);
    // Skill set 21's heart of 1400: waiting in stance 2, whose row plays on the body.
    EXPECT_EQ(KarateFighterOf(f1)->action->action, 2);
    EXPECT_EQ(AL_GetVobiWork(KarateFighterOf(f1)->body)->motion.index, 576);
    main_.decision = kKarateDecideFightStart;
    TaskRunAll();
    main_.decision = 0;
    EXPECT_EQ(f0->entity->mode, 2);
    EXPECT_EQ(f1->entity->mode, 2);
    for (int i = 0; i < 10; ++i)
        TaskRunAll();
    EXPECT_GT(KarateFighterOf(f1)->charge, 0.0f);
    EXPECT_LT(KarateFighterOf(f1)->spirit, 1000.0f);
}

} // namespace
