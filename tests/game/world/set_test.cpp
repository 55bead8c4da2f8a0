// Object placement: joining the two placement files (with counts held to the
// files), the placement pass by range, clipping, retiring, the resets, the
// ring total and rows whose id lies beyond the object list.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/Base/Log.h"
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "src/core/game_state.h"
#include "src/player/player.h"
#include "src/world/set.h"
#include "tests/game/task_fixture.h"
#include "tools/demodata/stage_data_writer.h"
#include "tools/testing/temp_dir.h"

namespace {

// Log of first runs, in order. Exec0 serves list entries 0 and 2 and Exec1 entries 1 and 3, so the
// number tells which function ran, not which placement row it came from.
std::vector<int> g_created;
void Exec0(Task* t) {
    // The counter belongs to the entity, so an object logs itself once however many steps it
    // lives, and logs again when it is placed anew.
    if (t->entity->counter++ == 0) g_created.push_back(0);
}
void Exec1(Task* t) {
    if (t->entity->counter++ == 0) g_created.push_back(1);
}

// A placement row's id is an index into this table. Ranges are squared distances: 2500 stands for
// 50 units.
const ObjectListEntry kRows[] = {
    {kTaskEntity, 3, 0x10, 0.0f, Exec0, "RING    "},
    {kTaskEntity, 3, kObjectListOwnRange | 0x20, 2500.0f, Exec1, "SPRING  "},  // range 50
    {kTaskEntity, 3, kObjectListNoRange, 0.0f, Exec0, "ALWAYS  "},
    {kTaskEntity, 3, kObjectListFirstPass, 0.0f, Exec1, "FIRST   "},
};
const ObjectList kList = {4, kRows};

class SetTest : public tasktest::TaskTest {
protected:
    // Stage 1 matches the set0001 names the tests write. One player stands at the origin and the
    // second slot is empty, so a row's x is its distance from the only player.
    void SetUp() override {
        TaskTest::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        StageNumber = 1;
        TwoPlayerMode = 0;
        StageRingBase = 0;
        g_created.clear();
        player_ = {};
        PlayerEntities[0] = &player_;
        PlayerEntities[1] = nullptr;
    }
    // The player slots are cleared because player_ dies with the fixture. The placement is deleted
    // before the buffers it was built from are freed.
    void TearDown() override {
        PlayerEntities[0] = nullptr;
        PlayerEntities[1] = nullptr;
        SetObjectDelete();
        for (void* b : buffers_) SetFilesFree(b);
        platform::fs::SetBaseDirectory(savedBase_);
        TaskTest::TearDown();
    }
    void Put(const std::string& name, const demodata::Bytes& bytes) { dir_.Write("resource/gd_PC/" + name, bytes); }
    // Each buffer that loads is remembered for TearDown, since a test may load several times. A
    // failed load returns null and is not recorded.
    void* Load(const char* stem = nullptr) {
        void* b = SetFilesLoad(stem, 0);
        if (b) buffers_.push_back(b);
        return b;
    }
    static demodata::SetRow Row(std::uint16_t id, float x, float p3 = 0.0f) {
        return {id, {0, 0x4000, 0}, {x, 0.0f, 0.0f}, {1.0f, 2.0f, p3}};
    }
    void Step() { TaskRunAll(); }

    testsupport::TempDir dir_;
    std::string savedBase_;
    std::vector<void*> buffers_;
    EntityData player_{};
};

// The rows of _s come first and those of _u follow, so the row at x = 30 lands at index 2. The
// first word of the joined buffer holds the total, 2 + 1 = 3.
TEST_F(SetTest, TheTwoFilesJoinAndConvert) {
    Put("set0001_s.bin", demodata::SetFile({Row(0, 10), Row(1, 20)}));
    Put("set0001_u.bin", demodata::SetFile({Row(1, 30)}));
    auto* b = static_cast<std::uint32_t*>(Load());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b[0], 3u);
    ASSERT_EQ(SetObject(&kList, b), 1);
    ASSERT_EQ(PlacementCount, 3);
    EXPECT_FLOAT_EQ(PlacementTable[2].entry->position[0], 30.0f);
    EXPECT_EQ(PlacementTable[1].entry->id, 1);
    EXPECT_EQ(PlacementTable[0].entry->rotation[1], 0x4000);
    EXPECT_EQ(PlacementTable[0].flags, kPlacementPresent);
}

TEST_F(SetTest, MissingFilesVariantsAndAnEmptyUPart) {
    Put("set0001_s.bin", demodata::SetFile({Row(0, 10)}));
    EXPECT_EQ(Load(), nullptr);  // no _u part
    Put("set0001_u.bin", demodata::SetFile({}));
    auto* b = static_cast<std::uint32_t*>(Load());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b[0], 1u);  // a 32-byte _u adds nothing
    // Two-player play takes the _2p files where they exist, else the plain ones.
    TwoPlayerMode = 1;
    Put("set0001_2p_s.bin", demodata::SetFile({Row(0, 10), Row(0, 11)}));
    // Only the _s part has a _2p file here, so the choice is made for each file by itself: two
    // rows from the _2p file and none from the plain _u.
    b = static_cast<std::uint32_t*>(Load());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b[0], 2u);
}

// The headers claim 1000 and 0x7FFFFFFF rows while the files carry 1 and 2, so the total is 3.
// Finding x = 20 at index 1 shows that the _u rows follow the one real _s row, not the claimed
// thousand.
TEST_F(SetTest, CountsBeyondTheFilesAreHeldToTheirRows) {
    Put("set0001_s.bin", demodata::SetFile({Row(0, 10)}, 1000));
    Put("set0001_u.bin", demodata::SetFile({Row(0, 20), Row(0, 30)}, 0x7FFFFFFF));
    auto* b = static_cast<std::uint32_t*>(Load());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b[0], 3u);
    ASSERT_EQ(SetObject(&kList, b), 1);
    EXPECT_FLOAT_EQ(PlacementTable[1].entry->position[0], 20.0f);
}

// The list has entries 0 to 3, so 4 is the first id beyond it and 0x7FFF the largest. In 0x8000
// only bit 15 is set, and the id without that bit is 0, a valid entry.
TEST_F(SetTest, IdsBeyondTheObjectListAreSkipped) {
    Put("set0001_s.bin", demodata::SetFile({Row(4, 0), Row(0x7FFF, 0), Row(0x8000, 0)}));
    Put("set0001_u.bin", demodata::SetFile({}));
    // The log count runs on across tests, so only the difference from here is compared.
    const int errors = Magic::Base::LogCount(Magic::Base::kLogError);
    testing::internal::CaptureStderr();
    ASSERT_EQ(SetObject(&kList, Load()), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    // One line for each row naming nothing, at load.
    EXPECT_EQ(Magic::Base::LogCount(Magic::Base::kLogError) - errors, 2);
    EXPECT_NE(log.find("placement row 1 names object type 32767 of a list of 4: skipped"), std::string::npos) << log;
    Step();
    EXPECT_EQ(g_created, (std::vector<int>{0}));  // only bit 15 set over id 0
    EXPECT_FALSE(PlacementTable[0].flags & kPlacementLoaded);
    EXPECT_TRUE(PlacementTable[2].flags & kPlacementLoaded);
}

// Distances are compared squared: 399 gives 159201, inside 160000, while 51 gives 2601, outside
// 2500. The unload range of 160100 lies a little above the load range, so an object at the edge is
// not removed and placed again by a tiny movement.
TEST_F(SetTest, ObjectsComeAndGoWithThePlayer) {
    // Row 0 uses the default range 400, row 1 its own 50.
    Put("set0001_s.bin", demodata::SetFile({Row(0, 399), Row(1, 51)}));
    Put("set0001_u.bin", demodata::SetFile({}));
    ASSERT_EQ(SetObject(&kList, Load()), 1);
    Step();
    EXPECT_EQ(g_created, (std::vector<int>{0}));
    Task* ring = PlacementTable[0].task;
    ASSERT_NE(ring, nullptr);
    EXPECT_FLOAT_EQ(ring->entity->pos.x, 399.0f);
    EXPECT_FLOAT_EQ(ring->entity->scale.y, 2.0f);
    EXPECT_FLOAT_EQ(PlacementTable[0].unloadRange, 160100.0f);
    EXPECT_EQ(PlacementTable[0].timesPlaced, 1);

    // The squared distance is now exactly 2500, so this step shows that the edge itself counts as
    // in range.
    player_.pos.x = 1.0f;  // row 1 now 50 away
    Step();
    EXPECT_EQ(g_created, (std::vector<int>{0, 1}));
    // Far away: clipped by its range and placed again on return.
    player_.pos.x = -2000.0f;
    // The Exec functions do no clipping, so the test calls it by hand. Row 1 is never clipped and
    // stays loaded, which is why only 0 is logged on the player's return.
    EXPECT_EQ(ClipObjectByPlacementRange(ring), 1);
    Step();
    EXPECT_FALSE(PlacementTable[0].flags & kPlacementLoaded);
    player_.pos.x = 0.0f;
    g_created.clear();
    Step();
    EXPECT_EQ(g_created, (std::vector<int>{0}));
    EXPECT_EQ(PlacementTable[0].timesPlaced, 2);
    // Retired for good until a reset.
    ObjectRetire(PlacementTable[0].task);
    // The player stands within range of the row during both steps, so only the retirement keeps it
    // from being placed again.
    Step();
    Step();
    EXPECT_FALSE(PlacementTable[0].flags & kPlacementLoaded);
    PlacementResetRestart();
    Step();
    EXPECT_TRUE(PlacementTable[0].flags & kPlacementLoaded);
}

// Both rows lie 5000 away, far outside the default range, so only their list flags can get them
// placed. An unload range of 0 means no limit, not a limit of zero distance.
TEST_F(SetTest, NoRangeAndFirstPassRows) {
    Put("set0001_s.bin", demodata::SetFile({Row(2, 5000), Row(3, 5000)}));
    Put("set0001_u.bin", demodata::SetFile({}));
    ASSERT_EQ(SetObject(&kList, Load()), 1);
    Step();
    ASSERT_TRUE(PlacementTable[0].flags & kPlacementLoaded);
    ASSERT_TRUE(PlacementTable[1].flags & kPlacementLoaded);
    EXPECT_FLOAT_EQ(PlacementTable[0].unloadRange, 0.0f);
    EXPECT_EQ(ClipObjectByPlacementRange(PlacementTable[0].task), 0);  // never clipped
    EXPECT_EQ(ClipObjectByPlacementRange(PlacementTable[1].task), 1);
    Step();
    Step();
    EXPECT_FALSE(PlacementTable[1].flags & kPlacementLoaded);  // after the first pass the range holds
}

// The object is 1000 from the first player and right at the second, so the second alone gets it
// placed and keeps it. Without that player the squared distance is 1000000, far over the 168100
// given.
TEST_F(SetTest, OnlyPresentPlayersKeepObjectsAlive) {
    Put("set0001_s.bin", demodata::SetFile({Row(0, 1000)}));
    Put("set0001_u.bin", demodata::SetFile({}));
    ASSERT_EQ(SetObject(&kList, Load()), 1);
    EntityData second{};
    second.pos.x = 1000.0f;
    PlayerEntities[1] = &second;
    Step();
    Task* t = PlacementTable[0].task;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(ClipObjectByDistance(t, 168100.0f), 0);
    PlayerEntities[1] = nullptr;  // its old position keeps nothing
    EXPECT_EQ(ClipObjectByDistance(t, 168100.0f), 1);
}

// A row of id 0 counts as one ring. For id 1 the third parameter is cut to a whole number and held
// between 1 and 8: 3.9 gives 3, 12 gives 8 and 0 gives 1. The value 2147483520 is the largest
// float below 2 to the 31st, and 2147483648 is the first an int cannot hold.
TEST_F(SetTest, RingTotalByClass) {
    const struct {
        std::uint16_t id;
        float p1, p3;
        int rings;
    } cases[] = {{0, 0, 0, 1}, {1, 0, 12, 8}, {1, 0, 0, 1}, {1, 0, 3.9f, 3},
                 // A row's count beyond the int's range is many rings, not
                 // whatever the conversion gives; below it or NaN, one.
                 {1, 0, 2147483520.0f, 8}, {1, 0, 2147483648.0f, 8}, {1, 0, 1e30f, 8},
                 {1, 0, -2147483648.0f, 1}, {1, 0, -1e30f, 1},
                 {1, 0, std::numeric_limits<float>::quiet_NaN(), 1}};
    for (const auto& c : cases) {
        StageRingBase = 100;
        Put("set0001_s.bin", demodata::SetFile({{c.id, {0, 0, 0}, {0, 0, 0}, {c.p1, 0, c.p3}}}));
        Put("set0001_u.bin", demodata::SetFile({}));
        // A stale 7 shows that SetObject itself overwrites the HUD's copy. The total is also built
        // afresh from the base each time, so no rings carry over from the case before.
        HudCounters.ringTotal = 7;
        ASSERT_EQ(SetObject(&kList, Load()), 1);
        EXPECT_EQ(StageRingTotal, 100 + c.rings) << c.p3;
        // The HUD's copy of the total follows at once, before any ring is taken.
        EXPECT_EQ(HudCounters.ringTotal, 100 + c.rings) << c.p3;
    }
}

// The flags are written by hand and no step runs, so only the resets change them. The restart
// reset spares a marked entry's flags but still clears its user value. The stage reset drops 0x4
// and leaves 0x20 on the marked entry, and the full reset removes that as well.
TEST_F(SetTest, ResetsKeepTheirMarkedEntries) {
    Put("set0001_s.bin", demodata::SetFile({Row(0, 0), Row(0, 0)}));
    Put("set0001_u.bin", demodata::SetFile({}));
    ASSERT_EQ(SetObject(&kList, Load()), 1);
    PlacementTable[0].flags = kPlacementKeepRestart | kPlacementKeepStage | 0x4;
    PlacementTable[1].flags = 0x4;
    PlacementTable[0].user = PlacementTable[1].user = 9;
    PlacementResetRestart();
    EXPECT_EQ(PlacementTable[0].flags, kPlacementKeepRestart | kPlacementKeepStage | 0x4);
    EXPECT_EQ(PlacementTable[1].flags, kPlacementPresent);
    EXPECT_EQ(PlacementTable[0].user, 0);
    PlacementResetStage();
    EXPECT_EQ(PlacementTable[0].flags, 0x8020);
    EXPECT_EQ(PlacementTable[1].flags, 0x8000);
    PlacementResetAll();
    EXPECT_EQ(PlacementTable[0].flags, 0x8000);
}

} // namespace
