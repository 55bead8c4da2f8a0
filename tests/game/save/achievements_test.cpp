// Achievement unlocks go to the store only for the save's owner, numbered
// from 1 by the game and from 0 by the store, with the controller manager's
// first word as the value; the overlay answers 0.
#include "src/save/achievements.h"

#include "engine/Base/Log.h"
#include "port/controller.h"
#include "port/store.h"
#include "src/core/swap_once.h"
#include "src/object/o_levupdai.h"
#include "src/save/save_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <utility>

namespace achievements_test {

// Runs the unlock calls against the live globals and reads the result from the Queue of the
// QXVWAchievement instance. What decides an unlock is the owner word inside SaveRecordData and
// StoreAccountNumber, so each test sets both before it calls. These outlive a test, so the fixture
// keeps their old values and puts them back. The instance is destroyed before and after each test,
// because the tests compare the queue's whole content or size and an entry left over would fail
// them.
class AchievementsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedOwner_ = LoadU32(SaveRecordData + kSaveRecordOwner);
        savedAccount_ = StoreAccountNumber;
        QXVWAchievement_Destroy();
    }
    void TearDown() override {
        StoreU32(SaveRecordData + kSaveRecordOwner, savedOwner_);
        StoreAccountNumber = savedAccount_;
        QXVWAchievement_Destroy();
    }
    std::uint32_t savedOwner_ = 0;
    std::uint32_t savedAccount_ = 0;
};

TEST_F(AchievementsTest, OnlyTheSavesOwnerQueuesAndNumberOneIsIndexZero) {
    struct Row {
        const char* what;
        std::uint32_t owner;
        std::uint32_t account;
        int number;
        int value;
        std::deque<std::pair<int, int>> queued; // {value, index}
    } rows[] = {
        {"the owner, number 1", 0x12345678u, 0x12345678u, 1, 7, {{7, 0}}},
        {"the owner, number 15", 0x12345678u, 0x12345678u, 15, 0, {{0, 14}}},
        {"another account's save", 0x12345678u, 0x12345679u, 1, 7, {}},
        {"an unowned save", 0u, 0x12345678u, 3, 1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Without this, the entry queued by the first row would still be there when the second row
        // compares the whole queue.
        QXVWAchievement_Destroy();
        StoreU32(SaveRecordData + kSaveRecordOwner, row.owner);
        StoreAccountNumber = row.account;
        GameAchievementUnlock(row.number, row.value);
        EXPECT_EQ(QXVWAchievement_GetInstance()->Queue, row.queued);
    }
}

TEST_F(AchievementsTest, AnUnlockCalledAgainIsQueuedAgain) {
    StoreU32(SaveRecordData + kSaveRecordOwner, 42u);
    StoreAccountNumber = 42u;
    // Owner and account are both 42, so each call passes the owner check. The second is identical
    // to the first, and a size of 2 shows that repeats are not filtered out.
    GameAchievementUnlock(4, 1);
    GameAchievementUnlock(4, 1);
    EXPECT_EQ(QXVWAchievement_GetInstance()->Queue.size(), 2u);
}

// A taken upgrade brings the 29 upgrade bytes into the record, and the record
// then earns what it holds: 90 emblems queue index 10 for the owner only.
TEST_F(AchievementsTest, TheUpgradeBytesReachTheRecordAndItsAchievementsQueue) {
    static std::uint8_t savedStory[kStoryBlockSize];
    static std::uint8_t savedRecord[kSaveRecordSize];
    // The fixture restores only the owner word, but this test rewrites the story block and the
    // whole record, so it keeps full copies of both.
    std::memcpy(savedStory, StoryBlock, sizeof savedStory);
    std::memcpy(savedRecord, SaveRecordData, sizeof savedRecord);
    struct Row {
        const char* what;
        std::uint32_t account;
        std::uint8_t emblems;
        std::deque<std::pair<int, int>> queued; // {value, index}
    } rows[] = {
        {"the owner, 90 emblems", 77u, 90, {{3, 10}}},
        {"the owner, 89 emblems", 77u, 89, {}},
        {"another account, 90 emblems", 78u, 90, {}},
    };
    // The queued value is the controller manager's first word (its active
    // controller), whatever it holds.
    QXVControllerManager* manager = QXVControllerManager_GetInstance();
    const int savedPrimary = manager->primaryIndex;
    manager->primaryIndex = 3;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QXVWAchievement_Destroy();
        SaveRecordNew();
        // Owner and emblem count are written after SaveRecordNew, so the check sees these values
        // whatever that call leaves in the record.
        StoreU32(SaveRecordData + kSaveRecordOwner, 77u);
        StoreAccountNumber = row.account;
        SaveRecordData[kSaveRecordEmblemCount] = row.emblems;
        for (int i = 0; i < 30; ++i) StoryBlock[i] = static_cast<std::uint8_t>(i % 2 ? 1 : 0);
        // The alternating pattern would give index 28 a 0. With 1 there, the last upgrade byte is
        // not zero.
        StoryBlock[28] = 1;
        StoryBlock[29] = 5; // past the upgrades: not copied
        // The record's byte 29 holds 9 while the story block's holds 5, so a copy one byte too
        // long would turn the 9 into 5.
        SaveRecordData[kSaveRecordStoryBlock + 29] = 9;
        UpgradeAchievementsCheck();
        for (int i = 0; i < 29; ++i)
            EXPECT_EQ(SaveRecordData[kSaveRecordStoryBlock + i], StoryBlock[i]) << "upgrade byte " << i;
        EXPECT_EQ(SaveRecordData[kSaveRecordStoryBlock + 29], 9);
        EXPECT_EQ(QXVWAchievement_GetInstance()->Queue, row.queued);
    }
    // The loop uses EXPECT only, so a failed row does not return early and the restores below
    // still run.
    manager->primaryIndex = savedPrimary;
    std::memcpy(StoryBlock, savedStory, sizeof savedStory);
    std::memcpy(SaveRecordData, savedRecord, sizeof savedRecord);
}

TEST_F(AchievementsTest, TheOverlayIsAskedForAndAnswersZero) {
    // The log count runs on through the program, so the test takes it before the call and compares
    // the difference.
    const int traces = Magic::Base::LogCount(Magic::Base::kLogTrace);
    testing::internal::CaptureStderr();
    EXPECT_EQ(AchievementsOverlayOpen(), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Magic::Base::LogCount(Magic::Base::kLogTrace) - traces, 1);
    EXPECT_NE(log.find("Achievements"), std::string::npos) << log;
}

} // namespace achievements_test
