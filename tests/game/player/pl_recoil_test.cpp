// The bounce of a player off an enemy it attacked: only in the air with the
// attack flag up, speed characters always, treasure hunters only in actions 6
// and 76; the velocity becomes -2 x the gravity direction and the pad shakes.
#include "src/world/enemy_work.h"

#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/vibration.h"
#include "src/world/land.h"
#include "tests/game/player_fixture.h"

#include <gtest/gtest.h>

namespace pl_recoil_test {

// Puts player 0 into a chosen character, action and flag state, calls the recoil by player number
// and looks at two results: the velocity in the move work and the vibration task in VibTasks[0].
// The start velocity (3, -4, 5) differs from a bounce in every component, so an untouched one is
// easy to tell. The pad settings are globals, saved before each test and put back after it.
class RecoilTest : public playertest::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // The values go in by position, so their order must match the fields of Saved.
        saved_ = {VibrationEnabled, CardStatus, PadPlayerPort[0], PadPortTable[0]};
        // Vibration on, and player 0 tied to port 0 in both tables, so that a shake shows up in
        // VibTasks[0].
        VibrationEnabled = 1;
        CardStatus = 0;
        PadPlayerPort[0] = 0;
        PadPortTable[0] = 0;
    }
    void TearDown() override {
        // The tasks go first, while the settings they were made under still hold.
        TaskDeleteAll();
        VibrationEnabled = saved_.enabled;
        CardStatus = saved_.card;
        PadPlayerPort[0] = saved_.playerPort;
        PadPortTable[0] = saved_.portTable;
        PlayerTest::TearDown();
    }
    // Player 0 as `character` in `action` with the entity flags, moving at (3, -4, 5).
    Task* Player(int character, int action, std::uint16_t flags) {
        // The physics row is 0 for every character, so the rows below differ only in character,
        // action and flags.
        Task* t = MakeCharacter(0, character, 0);
        if (!t) return nullptr;
        t->entity->action = static_cast<std::uint8_t>(action);
        t->entity->flags = flags;
        MoveOf(t)->velocity = {3.0f, -4.0f, 5.0f};
        return t;
    }
    struct Saved {
        std::uint8_t enabled, card;
        std::int32_t playerPort, portTable;
    } saved_{};
};

// Each condition is tried from both sides: 0x400 with and without the ground bits 0x1 and 0x2, and
// the hunters' actions 6 and 76 next to 5, 7, 75 and 77. The walkers and character 2 are given a
// hunter's action to show that it does not help them.
TEST_F(RecoilTest, OnlyAnAirborneAttackerOfABouncingKindBounces) {
    struct Row {
        const char* what;
        int character;
        int action;
        std::uint16_t flags;
        bool bounces;
    } rows[] = {
        {"speed character 0 attacking in the air", 0, 1, 0x400, true},
        {"speed character 1", 1, 40, 0x400, true},
        {"other flag bits do not matter", 0, 1, 0x400 | 0x8 | 0x20, true},
        {"no attack flag", 0, 1, 0x0, false},
        {"on the ground (bit 0)", 0, 1, 0x400 | 0x1, false},
        {"on an object (bit 1)", 1, 1, 0x400 | 0x2, false},
        {"hunter 4 in action 6", 4, 6, 0x400, true},
        {"hunter 4 in action 76", 4, 76, 0x400, true},
        {"hunter 5 in action 76", 5, 76, 0x400, true},
        {"hunter in action 5", 4, 5, 0x400, false},
        {"hunter in action 7", 5, 7, 0x400, false},
        {"hunter in action 75", 4, 75, 0x400, false},
        {"hunter in action 77", 5, 77, 0x400, false},
        {"hunter in action 6 on the ground", 4, 6, 0x401, false},
        {"walker 6", 6, 6, 0x400, false},
        {"walker 7", 7, 76, 0x400, false},
        {"character 2", 2, 6, 0x400, false},
        {"character 3", 3, 1, 0x400, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Task* t = Player(row.character, row.action, row.flags);
        ASSERT_NE(t, nullptr);
        PlayerRecoilFromEnemy(0);
        const qzVector v = MoveOf(t)->velocity;
        // With gravity along (0, -1, 0) the bounce is (0, 2, 0). It replaces the old velocity;
        // added to it, the result would be (3, -2, 5).
        if (row.bounces) {
            EXPECT_FLOAT_EQ(v.x, 0.0f);
            EXPECT_FLOAT_EQ(v.y, 2.0f);
            EXPECT_FLOAT_EQ(v.z, 0.0f);
            ASSERT_NE(VibTasks[0], nullptr);
            const auto* s = static_cast<const VibrationSettings*>(VibTasks[0]->work3);
            EXPECT_EQ(s->power, 6);
            EXPECT_EQ(s->time, 15);
        } else {
            EXPECT_FLOAT_EQ(v.x, 3.0f);
            EXPECT_FLOAT_EQ(v.y, -4.0f);
            EXPECT_FLOAT_EQ(v.z, 5.0f);
            EXPECT_EQ(VibTasks[0], nullptr);
        }
        // Removes the character and any shake, or a row without a bounce would find the task of
        // the row before.
        TaskDeleteAll();
    }
}

TEST_F(RecoilTest, TheBounceGoesAgainstTheGravityOfTheMoment) {
    Task* t = Player(0, 1, 0x400);
    ASSERT_NE(t, nullptr);
    GravitySetByAngles(0x4000, 0); // gravity along -z
    PlayerRecoilFromEnemy(0);
    const qzVector v = MoveOf(t)->velocity;
    // The direction comes from angles, so x and y may be a rounding error away from zero.
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(v.z, 2.0f);
}

TEST_F(RecoilTest, NoPlayerInTheSlotIsNoBounce) {
    Task* t = Player(0, 1, 0x400);
    ASSERT_NE(t, nullptr);
    // Player 0 is fit to bounce all through, so a number that fell back to him would change his
    // velocity.
    for (int n : {-1, 1, 7, 8}) PlayerRecoilFromEnemy(n);
    EXPECT_FLOAT_EQ(MoveOf(t)->velocity.y, -4.0f);
    EXPECT_EQ(VibTasks[0], nullptr);
}

} // namespace pl_recoil_test
