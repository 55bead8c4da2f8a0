// The spinning hammer on the demo library's land templates: its head and base
// taken from the moving-land pool and placed and scaled by its size, the
// riders' carry records given the spin speed as rotation, the head turning
// with the frame counter, the ride flag within its reach, and both land
// objects given back by its destructor.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/model/qz_object.h"
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stg14_highway/o_rh_hammer2.h"
#include "src/stg14_highway/stg14_objects.h"
#include "src/world/land.h"
#include "tests/game/object/object_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace o_rh_hammer2_run_test {

class RhHammer2Test : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        savedFrame_ = FrameCounter;
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
    }
    void TearDown() override {
        TaskDeleteAll();
        FrameCounter = savedFrame_;
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        ObjectLandTest::TearDown();
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
    std::uint32_t savedFrame_ = 0;
};

TEST_F(RhHammer2Test, HeadSpinsOverItsBaseAndCarriesItsRiders) {
    FrameCounter = 3;
    // Speed 0x300, heading 0x4000, size (1, 3): scale (2, 4, 4); head at
    // y + 25 x 4 + 5, base at y + 5 x 4 + 2.5 scaled (2, 4, 8).
    Task* hammer = PlaceKept(RhHammer2Entry, {10.0f, 100.0f, 20.0f}, {1.0f, 3.0f, 0.0f}, {0x10300, 0x4000, 0},
                             kTaskEntity | kTaskWork3);
    ASSERT_NE(hammer, nullptr);
    hammer->exec(hammer);
    ASSERT_EQ(hammer->exec, RhHammer2Exec);
    auto* w = static_cast<RhHammer2Work*>(hammer->work2);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->head, nullptr);
    ASSERT_NE(w->base, nullptr);
    EXPECT_EQ(hammer->entity->counter, 0);
    auto* carry = static_cast<TaskWork3*>(hammer->work3);
    EXPECT_EQ(carry->w[1].i, 0x300) << "player 1's angle delta x: the low 16 bits of the speed";
    EXPECT_EQ(carry->w[8].i, 0x300) << "player 2's";
    EXPECT_FLOAT_EQ(w->radius, std::sqrt(100.0f * 100.0f + 100.0f * 100.0f));

    struct Land {
        const char* what;
        const qzObject* land;
        qzVector pos, scale;
    };
    const Land lands[] = {
        {"head", w->head, {10.0f, 205.0f, 20.0f}, {2.0f, 4.0f, 4.0f}},
        {"base", w->base, {10.0f, 122.5f, 20.0f}, {2.0f, 4.0f, 8.0f}},
    };
    for (const Land& l : lands) {
        EXPECT_EQ(l.land->evalFlags, 0x10u) << l.what << ": evaluation bits 0-2 cleared";
        EXPECT_FLOAT_EQ(l.land->pos[0], l.pos.x) << l.what;
        EXPECT_FLOAT_EQ(l.land->pos[1], l.pos.y) << l.what;
        EXPECT_FLOAT_EQ(l.land->pos[2], l.pos.z) << l.what;
        EXPECT_FLOAT_EQ(l.land->scl[0], l.scale.x) << l.what;
        EXPECT_FLOAT_EQ(l.land->scl[1], l.scale.y) << l.what;
        EXPECT_FLOAT_EQ(l.land->scl[2], l.scale.z) << l.what;
        EXPECT_EQ(l.land->ang[1], 0x4000) << l.what;
    }

    // The head turns by speed x frame counter in 16 bits; the base never.
    Task* player = AddPlayer(0, 0, {10.0f + w->radius + 9.9f, 205.0f, 20.0f});
    ASSERT_NE(player, nullptr);
    FrameCounter = 0x55;
    hammer->exec(hammer);
    EXPECT_EQ(hammer->entity->counter, 0xFF00);
    EXPECT_EQ(w->head->ang[0], static_cast<std::int32_t>(0xFF00));
    EXPECT_EQ(w->base->ang[0], 0);
    EXPECT_EQ(hammer->entity->flags & 0x100, 0x100) << "a player within r + 10";
    player->entity->pos.x = 10.0f + w->radius + 10.1f;
    hammer->exec(hammer);
    EXPECT_EQ(hammer->entity->flags & 0x100, 0) << "beyond r + 10";

    // The destructor gives both back to the pool.
    std::vector<qzObject*> taken;
    while (qzObject* o = LandDynamicAlloc()) taken.push_back(o);
    hammer->destructor(hammer);
    EXPECT_EQ(hammer->work2, nullptr);
    qzObject* a = LandDynamicAlloc();
    qzObject* b = LandDynamicAlloc();
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(LandDynamicAlloc(), nullptr);
    for (qzObject* o : taken) LandDynamicFree(o);
    LandDynamicFree(a);
    LandDynamicFree(b);
    hammer->destructor = nullptr;
}

} // namespace o_rh_hammer2_run_test
