// Achievements: each unlocks once, persists across runs, is confirmed by the
// store one frame at a time, and a damaged file is read as empty and kept
// until a full new content replaces it.
#include "tests/port/store_rig.h"

#include <string>
#include <vector>

namespace {

using Magic::Store::AchievementStoredEvent;
using Magic::Store::UserStatsEvent;

class Achievements : public storerig::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        Subscribe();
    }
    // Counts the store's unlock confirmations (each follows one set-and-store).
    void Subscribe() {
        confirmations = 0;
        store().Subscribe(Magic::Store::kAchievementStored, [this](const void*, bool) { ++confirmations; });
    }
    QXVWAchievement& a() { return *QXVWAchievement_GetInstance(); }
    AchievementStoredEvent Progress(const char* name, std::uint64_t game) {
        AchievementStoredEvent e{};
        e.gameId = game;
        std::snprintf(e.name, sizeof e.name, "%s", name);
        e.curProgress = 1;
        e.maxProgress = 5;
        return e;
    }
    int confirmations = 0;
};

// Frame 1 requests the stats and receives them in the pump; frame 2 makes
// the machine ready; frame 3 sets the first queued achievement.
TEST_F(Achievements, QueuedTwiceUnlocksOnceAndDropsTheSecondWithoutACall) {
    a().QueueUnlock(0, 3);
    a().QueueUnlock(0, 3);
    Frame();
    EXPECT_EQ(a().StatsState, 2);
    Frame();
    EXPECT_EQ(a().StatsState, 3);
    EXPECT_EQ(confirmations, 0);
    Frame(); // set, stored, confirmed in the pump
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(a().StatsState, 3);
    EXPECT_EQ(a().Queue.size(), 1u);
    Frame(); // the second is already achieved
    EXPECT_EQ(a().Queue.size(), 0u);
    Frames(3);
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(QXVWAchievementTable[3].achieved, 1);
}

// The store is kept on this machine: the log names no online service.
TEST_F(Achievements, ReceivingTheStatsIsLoggedAsFromTheLocalStore) {
    testing::internal::CaptureStderr();
    Frame();
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(a().StatsState, 2);
    EXPECT_NE(log.find("Received stats and achievements from the local store"), std::string::npos) << log;
    EXPECT_EQ(log.find("Steam"), std::string::npos) << log;
}

TEST_F(Achievements, StoreFailuresAreRetriedEachFrameWhileWaiting) {
    a().QueueUnlock(0, 0);
    Frames(2);
    store().FailStoreStats(3);
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        EXPECT_EQ(a().StatsState, 4) << frame;
        EXPECT_EQ(a().StorePending, 1) << frame;
    }
    EXPECT_EQ(confirmations, 0);
    Frame(); // the fourth call succeeds; the confirmation arrives in this pump
    EXPECT_EQ(a().StorePending, 0);
    EXPECT_EQ(a().StatsState, 3);
    EXPECT_EQ(confirmations, 1);
    EXPECT_TRUE(a().Queue.empty());
}

// A progress report moves the queue on one frame later than a real unlock.
TEST_F(Achievements, ProgressReportDropsTheHeadOnTheNextFrame) {
    a().QueueUnlock(0, 1);
    a().QueueUnlock(0, 2);
    Frames(2);
    store().FailStoreStats(1000); // no confirmation of its own
    Frame();
    ASSERT_EQ(a().StatsState, 4);
    store().PostEvent(Magic::Store::kAchievementStored, Progress("achievement02", a().GameId));
    Frame();
    EXPECT_EQ(a().StatsState, 5);
    EXPECT_EQ(a().Queue.size(), 2u);
    Frame();
    EXPECT_EQ(a().StatsState, 3);
    EXPECT_EQ(a().Queue.size(), 1u);
}

// A failed stats request is not retried: the frame after it drops the head of
// the queue, and the unlocks queued behind it are still sent.
TEST_F(Achievements, AFailedStatsRequestDropsTheHeadAndGoesOn) {
    a().QueueUnlock(0, 7);
    a().QueueUnlock(0, 8);
    a().StatsState = 1; // requested; the answer below is a failure
    store().PostEvent(Magic::Store::kUserStatsReceived, UserStatsEvent{a().GameId, 2});
    Frame();
    EXPECT_EQ(a().StatsState, 5);
    EXPECT_EQ(a().Queue.size(), 2u);
    Frame();
    EXPECT_EQ(a().StatsState, 3);
    ASSERT_EQ(a().Queue.size(), 1u);
    EXPECT_EQ(a().Queue.front().second, 8);
    Frame(); // set, stored, confirmed
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(a().StatsState, 3);
    EXPECT_TRUE(a().Queue.empty());
    EXPECT_EQ(QXVWAchievementTable[7].achieved, 0);
    EXPECT_EQ(QXVWAchievementTable[8].achieved, 1);
}

TEST_F(Achievements, EventsOfAnotherGameChangeNothing) {
    a().QueueUnlock(0, 5);
    Frames(2);
    store().FailStoreStats(1000);
    Frame();
    ASSERT_EQ(a().StatsState, 4);
    const std::uint64_t other = a().GameId + 1;
    store().PostEvent(Magic::Store::kAchievementStored, Progress("achievement06", other));
    AchievementStoredEvent unlock = Progress("achievement06", other);
    unlock.maxProgress = 0;
    store().PostEvent(Magic::Store::kAchievementStored, unlock);
    store().PostEvent(Magic::Store::kUserStatsReceived, UserStatsEvent{other, 2});
    Frames(2);
    EXPECT_EQ(a().StatsState, 4);
    EXPECT_EQ(a().Queue.size(), 1u);
}

TEST_F(Achievements, UnlocksPersistAcrossRuns) {
    a().QueueUnlock(0, 4);
    a().QueueUnlock(0, 14);
    Frames(5);
    ASSERT_EQ(confirmations, 2);
    Restart();
    Subscribe();
    a().QueueUnlock(0, 4);
    Frames(5);
    for (int i = 0; i < QXVWAchievement::kCount; ++i)
        EXPECT_EQ(QXVWAchievementTable[i].achieved, i == 4 || i == 14 ? 1 : 0) << i;
    EXPECT_STREQ(QXVWAchievementTable[14].displayName, "achievement15");
    EXPECT_EQ(confirmations, 0);
    EXPECT_TRUE(a().Queue.empty());
}

// Out-of-range indices are dropped like achieved ones, never sent.
TEST_F(Achievements, IndexOutsideTheTableIsDropped) {
    a().QueueUnlock(0, -1);
    a().QueueUnlock(0, QXVWAchievement::kCount);
    a().QueueUnlock(0, QXVWAchievement::kCount - 1);
    Frames(5);
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(QXVWAchievementTable[QXVWAchievement::kCount - 1].achieved, 1);
}

struct Damage {
    const char* name;
    std::vector<unsigned char> bytes;
};

class DamagedAchievements : public Achievements, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedAchievements, ReadAsEmptyAndKeptUntilReplacedWhole) {
    a().QueueUnlock(0, 7);
    Frames(5);
    Restart();
    const std::string path = dir.Write("resource/gd_PC/SAVEDATA/store_achievements", GetParam().bytes);
    Restart();
    Subscribe();
    Frames(5);
    EXPECT_EQ(QXVWAchievementTable[7].achieved, 0);
    EXPECT_EQ(testsupport::ReadFile(path), GetParam().bytes); // not rewritten by reading

    a().QueueUnlock(0, 9);
    Frames(3);
    EXPECT_EQ(confirmations, 1);
    Restart();
    Frames(3);
    EXPECT_EQ(QXVWAchievementTable[9].achieved, 1);
    EXPECT_EQ(QXVWAchievementTable[7].achieved, 0);
}

std::vector<unsigned char> Valid(std::uint32_t count, std::size_t records) {
    std::vector<unsigned char> b = {'Z', 'S', 'A', '1'};
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(count >> (8 * i)));
    for (std::size_t r = 0; r < records; ++r) {
        std::vector<unsigned char> name(64, 0);
        std::snprintf(reinterpret_cast<char*>(name.data()), 64, "achievement%02zu", r + 1);
        b.insert(b.end(), name.begin(), name.end());
        b.push_back(1);
    }
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedAchievements,
    ::testing::Values(Damage{"Garbage", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'e'}},
                      Damage{"CountPastTheEnd", Valid(8, 7)}, Damage{"HugeCount", Valid(0xFFFFFFFFu, 1)},
                      Damage{"TrailingBytes", [] {
                                 auto b = Valid(8, 8);
                                 b.push_back(0);
                                 return b;
                             }()},
                      Damage{"HeaderCut", {'Z', 'S', 'A'}}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

} // namespace
