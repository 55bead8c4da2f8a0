// The creature carried into the kindergarten: made three units ahead of
// player 1 along the way the player faces (the angle 0x4000 less the
// player's), turned toward or away from the player by the facing flag, kept
// on reduced control in the kindergarten and asked into the player's arms;
// and handed back in the hall or the corridor at the player's own place.
#include "src/petworld/garden_save/garden_population.h"

#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/stg_kinder/kinder_master.h"
#include "src/petworld/world/pet_state.h"
#include "src/player/player.h"
#include "tests/game/petworld/creature_rig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class KinderCarriedTest : public creaturetest::CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        AL_CurrentKind() = AL_NextKind() = 6;
        AL_Kinder = {};
        record_ = VobiRecord{};
        record_.bytes[vobi::kType] = 2; // a child
    }
    void TearDown() override {
        TaskDeleteAll();
        AL_Kinder = {};
        AL_Carried = {};
        AL_Carried.objectKind = -1;
        CreatureRig::TearDown();
    }
    VobiRecord record_{};
};

TEST_F(KinderCarriedTest, TheCreatureIsMadeThreeUnitsAheadOfThePlayerTurnedByTheFacingFlag) {
    struct Row {
        int playerAngle;
        int facing;
        float x, z; // where it is made, from a player at (10, 2, 20)
        int angle;  // its Y rotation
    };
    // Player 1 faces (cos r, sin r): at 0 along +x, at 0x4000 along +z, at
    // 0xC000 along -z, at 0x2000 between +x and +z.
    const Row rows[] = {
        {0x0000, 1, 13.0f, 20.0f, 0x4000},
        {0x0000, 0, 13.0f, 20.0f, 0xC000},
        {0x4000, 0, 10.0f, 23.0f, 0x8000},
        {0xC000, 1, 10.0f, 17.0f, -0x8000},
        {0x2000, 1, 10.0f + 2.1213203f, 20.0f + 2.1213203f, 0x2000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.playerAngle * 10 + r.facing);
        TaskDeleteAll();
        PutPlayer({10.0f, 2.0f, 20.0f});
        PlayerEntities[0]->rot.y = r.playerAngle;
        AL_Carried.record = &record_;
        AL_Carried.facing = r.facing;
        Task* task = AL_CreateCarriedCreature();
        ASSERT_NE(task, nullptr);
        EXPECT_NEAR(task->entity->pos.x, r.x, 1e-4f);
        EXPECT_NEAR(task->entity->pos.y, 2.0f, 1e-6f);
        EXPECT_NEAR(task->entity->pos.z, r.z, 1e-4f);
        // Ahead of the player, not behind it: three units along its facing.
        const float a = static_cast<float>(r.playerAngle) * (6.2831855f / 65536.0f);
        EXPECT_NEAR((task->entity->pos.x - 10.0f) * std::cos(a) + (task->entity->pos.z - 20.0f) * std::sin(a), 3.0f,
                    1e-4f);
        EXPECT_EQ(task->entity->rot.y, r.angle);
        // Reduced control without the timer in the kindergarten; asked into
        // the player's arms; the record no longer pending.
        const VobiWork* w = AL_GetVobiWork(task);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->flags & kVobiFlagReduced);
        EXPECT_FALSE(w->flags & kVobiFlagTimer);
        EXPECT_TRUE(task->entity->flags & 0x1000);
        EXPECT_EQ(PlayerEntities[0]->action, 26);
        EXPECT_EQ(PlayerWorks[0]->heldRequestTask, task);
        EXPECT_EQ(AL_Carried.record, nullptr);
    }
}

TEST_F(KinderCarriedTest, HandedBackAtThePlayersPlaceOnlyAfterASuspension) {
    PutPlayer({-4.0f, 1.0f, 30.0f});
    AL_Carried.record = &record_;
    Task* task = AL_CreateCarriedCreature();
    ASSERT_NE(task, nullptr);
    AL_Kinder.vobi = task;
    PlayerWorks[0]->heldRequestTask = nullptr;
    const qzVector made = task->entity->pos;
    // Without the suspension nothing moves.
    AL_KinderHandBackVobi();
    EXPECT_EQ(task->entity->pos.x, made.x);
    EXPECT_EQ(task->entity->pos.z, made.z);
    // After it: at the player's own place, its flags set for the arms.
    AL_Kinder.flags |= kKinderPlayerSuspended;
    PlayerEntities[0]->pos = {6.0f, 1.5f, -12.0f};
    AL_KinderHandBackVobi();
    EXPECT_FALSE(AL_Kinder.flags & kKinderPlayerSuspended);
    EXPECT_EQ(task->entity->pos.x, 6.0f);
    EXPECT_EQ(task->entity->pos.y, 1.5f);
    EXPECT_EQ(task->entity->pos.z, -12.0f);
    const VobiWork* w = AL_GetVobiWork(task);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->flags & 0x2000u, 0x2000u);
    EXPECT_EQ(w->flags & 0x20000u, 0u);
    EXPECT_EQ(w->flags & 0x8u, 0u);
    EXPECT_EQ(w->flags & (0x2u | 0x10u | 0x20u | 0x1000u | 0x200u), 0x2u | 0x10u | 0x20u | 0x1000u | 0x200u);
}

} // namespace
