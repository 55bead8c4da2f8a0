// Achievement unlocks go to the store only for the save's owner, numbered
// from 1 by the game and from 0 by the store; the overlay answers 0.
#include "src/save/achievements.h"

#include "engine/Base/Log.h"
#include "port/store.h"
#include "src/core/swap_once.h"
#include "src/save/save_record.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>

namespace achievements_test {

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
    GameAchievementUnlock(4, 1);
    GameAchievementUnlock(4, 1);
    EXPECT_EQ(QXVWAchievement_GetInstance()->Queue.size(), 2u);
}

TEST_F(AchievementsTest, TheOverlayIsAskedForAndAnswersZero) {
    const int traces = Magic::Base::LogCount(Magic::Base::kLogTrace);
    testing::internal::CaptureStderr();
    EXPECT_EQ(AchievementsOverlayOpen(), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Magic::Base::LogCount(Magic::Base::kLogTrace) - traces, 1);
    EXPECT_NE(log.find("Achievements"), std::string::npos) << log;
}

} // namespace achievements_test
