// The kindergarten master's room changes and leave: the fade's timing and
// the room created on the frame after black, a second request ignored, rooms
// without a task, the leave asked of the pet world once; the corridor's
// spots (the first door in reach, then the board).
#include "src/petworld/stg_kinder/kinder_corridor.h"
#include "src/petworld/stg_kinder/kinder_master.h"
#include "src/petworld/stg_kinder/kinder_rooms.h"

#include "src/core/game_state.h"
#include "src/petworld/module/pet_world.h"
#include "src/stage/pause_menu.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

namespace {

class KinderMasterTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        AL_Kinder = {};
        master_ = TaskCreateWithWork(kTaskEntity, 2, nullptr, "master");
        savedCurrent_ = AL_CurrentKind();
        savedNext_ = AL_NextKind();
    }
    void TearDown() override {
        AL_CurrentKind() = savedCurrent_;
        AL_NextKind() = savedNext_;
        AL_Kinder = {};
        TaskTest::TearDown();
    }
    Task* Room() const { return master_->firstChild; }
    Task* master_ = nullptr;
    int savedCurrent_ = -1, savedNext_ = -1;
};

TEST_F(KinderMasterTest, TheRoomChangesOnTheFrameAfterBlackAndTheFadeComesBack) {
    AL_KinderRequestRoom(2, 0);
    AL_KinderRequestRoom(8, 0); // while one is pending: ignored
    EXPECT_EQ(AL_Kinder.nextRoom, 2);
    std::vector<int> levels;
    while (AL_Kinder.fade < 255 && levels.size() < 100) {
        AL_KinderMasterStep(master_);
        levels.push_back(AL_Kinder.fade);
        EXPECT_EQ(PadInputLive, 0) << "no character input while the screen fades";
    }
    ASSERT_EQ(levels.size(), 29u);
    EXPECT_EQ(levels[27], 252);
    EXPECT_EQ(Room(), nullptr) << "the old room runs on through the fade";
    AL_KinderMasterStep(master_);
    ASSERT_NE(Room(), nullptr);
    EXPECT_EQ(Room()->exec, AL_KinderBlackMarketRoom);
    EXPECT_EQ(AL_Kinder.room, 2);
    EXPECT_EQ(AL_Kinder.fade, 246);
    int frames = 1;
    while (AL_Kinder.fade > 0 && frames < 100) {
        AL_KinderMasterStep(master_);
        ++frames;
    }
    EXPECT_EQ(frames, 29);
    EXPECT_EQ(AL_Kinder.flags & (kKinderChangePending | kKinderFadingOut), 0u);
}

TEST_F(KinderMasterTest, RoomNumbersWithoutARoom) {
    struct Row {
        int room;
        KinderRoomExec exec;
    };
    const Row rows[] = {{0, AL_KinderHallRoom},   {1, AL_KinderCorridorRoom},   {2, AL_KinderBlackMarketRoom},
                        {3, AL_KinderClassRoom},  {4, AL_KinderHealthRoom},     {5, nullptr},
                        {6, AL_KinderPrincipalRoom}, {7, nullptr},             {8, AL_KinderFortuneRoom},
                        {9, nullptr},             {-1, nullptr}};
    for (const Row& r : rows)
        EXPECT_EQ(AL_KinderRoomExec(r.room), r.exec) << r.room;
    AL_Kinder.nextRoom = 5;
    AL_KinderRoomDispatch(master_);
    EXPECT_EQ(Room(), nullptr);
    EXPECT_EQ(AL_Kinder.room, 5);
}

TEST_F(KinderMasterTest, TheLeaveIsAskedOfThePetWorldOnce) {
    AL_CurrentKind() = 6;
    AL_NextKind() = 6;
    AL_Kinder.flags = kKinderLeave;
    AL_KinderMasterStep(master_);
    EXPECT_EQ(AL_NextKind(), 7);
    // The pet world has not taken the change yet: the next frames ask
    // nothing again (no second packing of the garden, no second stop-all).
    AL_NextKind() = 6;
    for (int i = 0; i < 3; ++i)
        AL_KinderMasterStep(master_);
    EXPECT_EQ(AL_NextKind(), 6);
    EXPECT_EQ(AL_Kinder.room, 0) << "no room change while leaving";
}

// While the kindergarten runs its master keeps the stage's menu switch
// cleared; its end sets it again.
TEST_F(KinderMasterTest, TheMasterClearsTheMenuSwitchUntilItEnds) {
    StageMenuSwitch = 1;
    AL_KinderMasterProlog();
    ASSERT_NE(AL_Kinder.master, nullptr);
    EXPECT_EQ(StageMenuSwitch, 0);
    TaskDelete(AL_Kinder.master);
    EXPECT_EQ(StageMenuSwitch, 1);
}

TEST(KinderCorridorSpots, TheFirstDoorInReachThenTheBoard) {
    struct Row {
        const char* what;
        float x, z;
        int angle;
        int spot;
    };
    // Facing -z is 0xC000, +z 0x4000, +x 0.
    const Row rows[] = {
        {"before the way out, facing it", 0.0f, -10.0f, 0xC000, 5},
        {"before the way out, turned away", 0.0f, -10.0f, 0x4000, -1},
        {"just out of reach", 0.0f, -4.0f, 0xC000, -1},
        {"just in reach", 0.0f, -4.01f, 0xC000, 5},
        {"the principal's door", 0.0f, 75.0f, 0x4000, 0},
        {"the black market, facing +x", 65.0f, -24.5f, 0, 3},
        {"the board, facing +x", 70.0f, 14.6f, 0, 6},
        // The black market's door is in reach but not faced: the board is
        // tested next, the later doors never.
        {"a door not faced hands over to the board", 82.0f, -5.0f, 0x4000, 6},
        {"the same place facing the door", 82.0f, -5.0f, 0xC000, 3},
        {"the fortune teller, facing -x", -70.0f, 15.3f, 0x8000, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(AL_KinderCorridorSpot(r.x, r.z, r.angle), r.spot);
    }
}

} // namespace
