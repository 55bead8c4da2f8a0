// The base's moving-land pieces when the moving-land pool is exhausted: each
// stands without its land and takes a record on the first frame one is free
// again, instead of writing through a null record.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/model/qz_object.h"
#include "platform/fs/host_path.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/desert_base_objects.h"
#include "src/world/land.h"
#include "tests/game/object/object_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace o_hb_land_pool_test {

// Empties the moving-land pool, places pieces while no record can be had, then gives one record
// back and checks that the waiting piece picks it up. The fixture remembers each record it took,
// since they must all return to the pool. It also loads the data library from a temporary
// directory before a piece is placed.
class HbLandPool : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
    }
    void TearDown() override {
        // The records go back while the land fixture is still set up.
        Refill();
        ObjectLandTest::TearDown();
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
    }
    // Takes every free record of the pool.
    void Drain() {
        while (qzObject* record = LandDynamicAlloc()) taken_.push_back(record);
    }
    // Clearing the list after freeing keeps a second call, such as the one in tear-down, from
    // freeing a record twice.
    void Refill() {
        for (qzObject* record : taken_) LandDynamicFree(record);
        taken_.clear();
    }
    std::vector<qzObject*> taken_;

private:
    testsupport::TempDir dir_;
    std::string savedBase_;
};

TEST_F(HbLandPool, PiecesTakeTheirLandOnceARecordIsFree) {
    struct Row {
        const char* name;
        TaskFunc entry;
        qzAngle3 rotation;
        std::uint8_t work;
        bool landInFourth; // else in the second slot
    } const rows[] = {
        {"WALL", ObjectHbWall, {0, 0, 0}, kTaskEntity, true},
        {"UGOKIDAI", ObjectHbUgokiDai, {0x100, 0, 1}, kTaskEntity | kTaskWork3 | kTaskWork4, false},
        {"KAITEN", ObjectHbKaiten, {0x0101, 0, 0x100}, kTaskEntity | kTaskWork3 | kTaskWork4, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Drain();
        ASSERT_FALSE(taken_.empty());
        Task* piece = PlaceKept(r.entry, {0.0f, 0.0f, 0.0f}, {0.0f, 10.0f, 20.0f}, r.rotation, r.work);
        Frame(3);
        // A reference to the task's own pointer, so the check after the next frame sees the new
        // value without reading the slot again.
        void* const& slot = r.landInFourth ? piece->work4 : piece->work2;
        EXPECT_EQ(slot, nullptr);
        // Exactly one record is freed, and it leaves the list because the piece is about to own
        // it.
        LandDynamicFree(taken_.back());
        taken_.pop_back();
        Frame();
        ASSERT_NE(slot, nullptr);
        const auto* land = static_cast<const qzObject*>(slot);
        // The late land must stand at the piece's current height, not at a default position.
        EXPECT_EQ(land->pos[1], piece->entity->pos.y);
        // Refilling returns the other records, so the next row drains the pool afresh.
        Refill();
        TaskDelete(piece);
    }
}

TEST_F(HbLandPool, SolidSegmentTakesItsLandOnceARecordIsFree) {
    Drain();
    // Breakable, then solid.
    Task* pillar = PlaceKept(ObjectHbHashira, {0.0f, 0.0f, 0.0f}, {}, {0, 0, 0x0011});
    Frame(3);
    Task* solid = HbHashiraSegment(pillar, 1);
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->work4, nullptr);
    LandDynamicFree(taken_.back());
    taken_.pop_back();
    Frame();
    ASSERT_NE(solid->work4, nullptr);
    // The solid segment rests on the intact breakable one, which is 50 high.
    EXPECT_EQ(static_cast<const qzObject*>(solid->work4)->pos[1], 50.0f);
}

} // namespace o_hb_land_pool_test
