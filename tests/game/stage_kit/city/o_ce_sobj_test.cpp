// The city chase's jump ramp: player 1 standing on it and leaving it again
// is recorded once, in its state and in the placement's user byte.
#include <gtest/gtest.h>

#include "platform/memory/game_alloc.h"
#include "src/core/player_slots.h"
#include "src/stage_kit/city/stg13_objects.h"
#include "tests/game/player_fixture.h"
#include "src/core/task.h"
#include "graphics/motion/qz_motion.h"
#include "src/player/pl_archive.h"
#include "src/player/player.h"
#include "src/stage_kit/city/o_ce_sobj.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace o_ce_sobj_test {

class CeRamp : public objecttest::ObjectTest {};

TEST_F(CeRamp, RecordsPlayerOneStandingOnItAndLeaving) {
    AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    Task* ramp = PlaceKept(NullTaskFunc, {0.0f, 0.0f, 0.0f});
    ASSERT_EQ(CeRampStart(ramp, nullptr), 1);
    EXPECT_EQ(ramp->entity->mode, kCeRampObjectKind);
    struct Step {
        bool standing;
        std::uint8_t state;
        int user;
    };
    const Step steps[] = {
        {false, kCeRampUnused, 0}, {true, kCeRampRidden, 0}, {true, kCeRampRidden, 0},
        {false, kCeRampLeft, 1},   {true, kCeRampLeft, 1},   {false, kCeRampLeft, 1},
    };
    int n = 0;
    for (const Step& s : steps) {
        PlayerWorks[0]->standingLand = s.standing ? ramp : nullptr;
        CeRampExec(ramp);
        EXPECT_EQ(ramp->entity->action, s.state) << "step " << n;
        EXPECT_EQ(ramp->setEntry->user, s.user) << "step " << n;
        ++n;
    }
    PlayerWorks[0]->standingLand = nullptr;
}

// The board keeps its cast shadow in a record of its own: without one it
// waits inert (its entry runs again), with one it casts and releases it.
TEST_F(CeRamp, BoardWaitsForItsShadowRecordAndItsDestructorFreesIt) {
    Task* board = PlaceKept(CeBoardEntry, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(board, nullptr);
    playertest::FailAllocationsAfter(0);
    CeBoardEntry(board);
    AllocatorInstall();
    EXPECT_EQ(board->work3, nullptr);
    EXPECT_EQ(board->exec, CeBoardEntry);
    CeBoardEntry(board);
    ASSERT_NE(board->work3, nullptr);
    EXPECT_NE(board->exec, CeBoardEntry);
    EXPECT_EQ(board->displayShadow, CeBoardShadowRender);
    EXPECT_EQ(board->destructor, CeBoardDestroy);
    // No rider: no shadow is cast (and nothing is drawn).
    CeBoardShadowRender(board);
    CeBoardDestroy(board);
    EXPECT_EQ(board->work3, nullptr);
    CeBoardDestroy(board); // a second release finds nothing
}

// The ridden board plays the motion of the rider's current action row (row
// 2 here names motion 7), not the motion numbered by the row's place.
TEST(CeBoard, RiderMotionIsThatOfHisCurrentActionRow) {
    qzMotion seven{}, two{};
    const PlayerMotionSlot saved7 = PlayerMotionTable[7], saved2 = PlayerMotionTable[2];
    PlayerMotionTable[7].motion = &seven;
    PlayerMotionTable[2].motion = &two;
    const PlayerMotionEntry rows[3] = {{0, 0, 3, 0, 1.0f, 1.0f}, {1, 0, 3, 0, 1.0f, 1.0f}, {7, 0, 3, 0, 1.0f, 1.0f}};
    PlayerMotionRecord m{};
    m.table = rows;
    m.currentEntry = 2;
    EXPECT_EQ(CeBoardRiderMotion(m), &seven);
    m.currentEntry = -1;
    EXPECT_EQ(CeBoardRiderMotion(m), nullptr);
    m.currentEntry = 2;
    m.table = nullptr;
    EXPECT_EQ(CeBoardRiderMotion(m), nullptr);
    PlayerMotionTable[7] = saved7;
    PlayerMotionTable[2] = saved2;
}

} // namespace o_ce_sobj_test
