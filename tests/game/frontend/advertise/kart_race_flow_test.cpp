// The kart race menu's cursor rules: the drivers' cursors never meet and stay
// within the six drivers, a move clears the special kart, the special kart
// toggles only when unlocked; the course cursor stays within the three
// courses; and the flow's start of stage 71 with both players' karts.
#include "src/frontend/advertise/kart_race.h"

#include "src/core/game_state.h"
#include "src/core/pad.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kart_race_flow_test {

// Each test poses the menu by writing cursors and flags into the global KartRace, sends presses to
// a choose function and reads the outcome back from the same global. The fixture snapshots
// KartRace and the unlock byte StoryBlock[90] and puts both back afterwards. The last test drives
// the menu's handler instead, and restores by hand several further globals that the handler
// writes.
class KartMenu : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = KartRace;
        // Zero puts both cursors on driver 0, a meeting the cursor rules forbid, so a test that
        // moves a cursor sets both first.
        std::memset(&KartRace, 0, sizeof KartRace);
        savedUnlock_ = StoryBlock[90];
        StoryBlock[90] = 0;
    }
    void TearDown() override {
        KartRace = saved_;
        StoryBlock[90] = savedUnlock_;
    }
    KartRaceWork saved_{};
    std::uint8_t savedUnlock_ = 0;
};

TEST_F(KartMenu, DriverCursorsJumpOverEachOtherAndStayInRange) {
    struct Case {
        int mine, other;
        std::uint32_t press;
        int after;
    };
    // An other cursor of -1 leaves nobody to jump over. From 2 with 3 taken, right lands on 4;
    // from 4 with 5 taken, right stays, because the jump would leave the range 0 to 5.
    const Case cases[] = {
        {0, 3, kMenuLeft, 0},  {0, 3, kMenuRight, 1}, {2, 3, kMenuRight, 4}, {4, 3, kMenuLeft, 2},
        {5, 3, kMenuRight, 5}, {1, 0, kMenuLeft, 1},  {4, 5, kMenuRight, 4}, {0, -1, kMenuRight, 1},
        {5, -1, kMenuRight, 5},
    };
    for (const Case& c : cases) {
        KartRace.cursor[0] = static_cast<std::int8_t>(c.mine);
        KartRace.cursor[1] = static_cast<std::int8_t>(c.other);
        KartDriverChoose(c.press, 0);
        EXPECT_EQ(KartRace.cursor[0], c.after) << c.mine << " " << c.other << " " << c.press;
        EXPECT_NE(KartRace.cursor[0], KartRace.cursor[1]);
    }
    // Player 2 jumps over player 1 the same way.
    KartRace.cursor[0] = 2;
    KartRace.cursor[1] = 1;
    KartDriverChoose(kMenuRight, 1);
    EXPECT_EQ(KartRace.cursor[1], 3);
}

TEST_F(KartMenu, SpecialKartOnlyWhenUnlockedAndClearedByAMove) {
    KartRace.cursor[0] = 0;
    KartRace.cursor[1] = -1;
    KartRace.available[0] = 0;
    KartDriverChoose(kMenuUp, 0);
    EXPECT_EQ(KartRace.alternate[0], 0);
    StoryBlock[90] = 0x02; // driver 1's special kart
    // Landing on driver 1 is what refreshes available[0] from the unlock bits.
    KartDriverChoose(kMenuRight, 0);
    EXPECT_EQ(KartRace.available[0], 1);
    KartDriverChoose(kMenuUp, 0);
    EXPECT_EQ(KartRace.alternate[0], 1);
    KartDriverChoose(kMenuUp, 0);
    EXPECT_EQ(KartRace.alternate[0], 0);
    // Turns the special kart on again so the next move has a set flag to clear. That move reaches
    // driver 2, whose bit is not in 0x02, so available[0] drops to 0 as well.
    KartDriverChoose(kMenuUp, 0);
    KartDriverChoose(kMenuRight, 0);
    EXPECT_EQ(KartRace.alternate[0], 0);
    EXPECT_EQ(KartRace.available[0], 0);
    EXPECT_EQ(KartDriverChoose(kMenuConfirm, 0), 1);
    EXPECT_EQ(KartDriverChoose(kMenuBack, 0), -1);
}

TEST_F(KartMenu, CourseCursorStaysWithinThree) {
    struct Case {
        int from;
        std::uint32_t press;
        int to;
    };
    const Case cases[] = {{0, kMenuUp, 0}, {0, kMenuDown, 1}, {1, kMenuDown, 2}, {2, kMenuDown, 2}, {2, kMenuUp, 1}};
    for (const Case& c : cases) {
        KartRace.course = c.from;
        EXPECT_EQ(KartCourseChoose(c.press), 0);
        EXPECT_EQ(KartRace.course, c.to) << c.from;
    }
    EXPECT_EQ(KartCourseChoose(kMenuConfirm), 1);
    EXPECT_EQ(KartCourseChoose(kMenuBack), -1);
}

TEST_F(KartMenu, StartsTheOpenRaceWithBothPlayersKarts) {
    const std::int16_t stage = StageNumber;
    const std::int32_t p1 = Player1Character, p2 = Player2Character, next = NextGameMode;
    const std::uint8_t two = TwoPlayerMode;
    KartRace.twoPlayers = 1;
    KartRace.padChecked = 1;
    KartRace.cursor[0] = 4;
    KartRace.cursor[1] = 2;
    KartRace.alternate[1] = 1;
    KartRace.course = 2;
    // At step 11 a single handler call copies the cursors, course and player count into the
    // stage's globals.
    FrontEndStep = 11;
    EXPECT_EQ(KartMenuHandler(), 1);
    EXPECT_EQ(StageNumber, 71);
    EXPECT_EQ(Player1Character, 4);
    EXPECT_EQ(Player2Character, 2);
    EXPECT_EQ(KartChoice[0], 4);
    // 0x82 is driver 2 with 0x80 added for alternate[1]; player 1 has no special kart and keeps
    // the bare 4.
    EXPECT_EQ(KartChoice[1], 0x82);
    EXPECT_EQ(TwoPlayerMode, 1);
    EXPECT_EQ(KartCourse, 2);
    EXPECT_EQ(NextGameMode, kModeStageEntry);
    StageNumber = stage;
    Player1Character = p1;
    Player2Character = p2;
    NextGameMode = next;
    TwoPlayerMode = two;
    FrontEndStep = 0;
}

} // namespace kart_race_flow_test
