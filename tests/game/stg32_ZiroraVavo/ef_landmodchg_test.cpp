// The land model flip-book: its groups and frames.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/arena/low_arena.h"
#include "src/core/task.h"
#include "src/stg32_ZiroraVavo/ef_landmodchg.h"
#include "src/world/land.h"
#include "tests/game/task_fixture.h"

namespace ef_landmodchg_test {

// The frame is the remainder of the counter by the frame count: 7 of 3 gives 1, 6 of 3 gives 0.
// The counter is unsigned, so its largest value, which is odd, gives 1 of 2 and not a negative
// frame.
TEST(Stage32LandFlipBook, FrameOfTheCounter) {
    EXPECT_EQ(LandModFrameAt(7, 3), 1u);
    EXPECT_EQ(LandModFrameAt(6, 3), 0u);
    EXPECT_EQ(LandModFrameAt(0xFFFFFFFFu, 2), 1u);
    EXPECT_EQ(LandModFrameAt(5, 1), 0u);
}

class Stage32FlipBookTest : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        ASSERT_TRUE(platform::LowArenaInit());
    }
    void TearDown() override {
        // Tasks go first, because their work holds pointers to models in the blocks freed on the
        // next line.
        TaskDeleteAll();
        for (void* p : low_) platform::LowFree(p);
        TaskTest::TearDown();
    }
    template <class T>
    T* Low(int n = 1) {
        void* p = platform::LowAlloc(sizeof(T) * n);
        // The block is zeroed so that a field the test does not set reads as zero or null. It is
        // also listed for release in TearDown.
        std::memset(p, 0, sizeof(T) * n);
        low_.push_back(p);
        return static_cast<T*>(p);
    }
    // A table of entries {group, frame} with a model each.
    LandTable* Table(const std::vector<std::pair<int, int>>& words) {
        auto* land = Low<LandTable>();
        auto* entries = Low<LandEntry>(static_cast<int>(words.size()));
        for (std::size_t i = 0; i < words.size(); ++i) {
            auto* node = Low<qzObject>();
            node->model = Low<qzChunkModel>();
            entries[i].object = node;
            // The group goes in the bits above the low byte and the frame in the low byte, so
            // group 2 frame 3 becomes 515. A frame must stay below 256 or it would spill into the
            // group.
            entries[i].viewMask = static_cast<std::uint32_t>(words[i].first * 256 + words[i].second);
        }
        land->count = static_cast<std::int16_t>(words.size());
        land->entries = entries;
        return land;
    }
    std::vector<void*> low_;
};

TEST_F(Stage32FlipBookTest, FramesStopAtTheFirstGapAndPlacesAreFrameZeroEntries) {
    // Group 2: frames 0, 1 and 3 (two frames), frame 0 at two places;
    // group 4: frame 1 only (no frame 0: no record); group 5: one frame.
    LandTable* land = Table({{2, 0}, {2, 1}, {2, 3}, {4, 1}, {2, 0}, {5, 0}});
    int maxGroup = 0, minGroup = 0;
    LandModGroupRange(land, &maxGroup, &minGroup);
    EXPECT_EQ(maxGroup, 5);
    EXPECT_EQ(minGroup, 2);
    Task* task = LandModChg(land);
    ASSERT_NE(task, nullptr);
    // Records are packed: group 2 takes record 0 and group 5 takes record 1, with no empty record
    // for group 4 between them.
    EXPECT_EQ(task->entity->counter, 2);
    const auto* work = static_cast<const LandModWork*>(task->spare1.p);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->groups[0].frameCount, 2u);
    EXPECT_EQ(work->groups[0].frames[1], land->entries[1].object->model.get());
    // The two places are entries 0 and 4, both group 2 frame 0.
    EXPECT_EQ(work->groups[0].placeCount, 2u);
    EXPECT_EQ(work->groups[1].frameCount, 1u);
    EXPECT_EQ(work->groups[1].placeCount, 1u);
    TaskDelete(task);
}

// A null table reports -1 for both ends of the range, and a table without entries still yields a
// task, with a record count of 0.
TEST_F(Stage32FlipBookTest, AnEmptyTableHasNoGroups) {
    int maxGroup = 0, minGroup = 0;
    LandModGroupRange(nullptr, &maxGroup, &minGroup);
    EXPECT_EQ(maxGroup, -1);
    EXPECT_EQ(minGroup, -1);
    LandTable* land = Table({});
    Task* task = LandModChg(land);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->entity->counter, 0);
    TaskDelete(task);
}

} // namespace ef_landmodchg_test
