// The demo data of the path-flying robots and the cameo: the library's
// placeholder models, motions and the twelve flight paths under the names
// the code looks up (read into native path records), and their archives,
// loaded once per stage and given back with their owners.
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/enemy_tex.h"
#include "src/enemy/path/e_path.h"
#include "src/world/path.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/textures/enemy_path_lists_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace e_path_demo_data_test {

// Runs the loaders of the path robots and the cameo against a data library and texture lists
// written to a temporary directory, then checks what they leave in the global tables and texture
// slots. SetUp writes the lists for both tests, while the library is written and loaded only by
// the test that reads models, motions and paths. The tables outlive a test, so TearDown deletes
// the tasks, empties the tables and unloads the library last.
class EPathDemoData : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        AllocatorInstall();
        TaskDeleteAll();
        DeferredReleaseTick(1);
        ASSERT_TRUE(demodata::WriteEnemyPathLists(DataPath("")));
    }
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        // These tables were filled from the data library, so they are emptied before
        // DataLibraryUnload; in the other order they would still point at data of an unloaded
        // library.
        for (const PathRecord*& p : EPathPaths) p = nullptr;
        for (const qzObject*& m : EPathModels) m = nullptr;
        for (EnemyMotionEntry& e : EPathMotionTable) e.motion = nullptr;
        for (EnemyMotionEntry& e : PlokMotionTable) e.motion = nullptr;
        PlokModel = nullptr;
        DataLibraryUnload();
        TextureTest::TearDown();
    }
};

TEST_F(EPathDemoData, TheLibraryHasTheModelsMotionsAndFlightPaths) {
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    EPathModelsLoad();
    for (int i = 0; i < kEPathVariants; ++i) {
        ASSERT_NE(EPathModels[i], nullptr) << i;
        EXPECT_NE(EPathModels[i]->model.get(), nullptr) << i;
    }
    for (int i = 0; i < kEPathMotions; ++i) {
        ASSERT_NE(EPathMotionTable[i].motion, nullptr) << i;
        // The comparison is strict, so a motion of two frames fails and three is the shortest that
        // passes.
        EXPECT_GT(EPathMotionTable[i].motion->frameCount, 2) << i << ": long enough for the shot window";
    }
    PlokModelsLoad();
    ASSERT_NE(PlokModel, nullptr);
    for (int i = 0; i < kPlokPoses; ++i) EXPECT_NE(PlokMotionTable[i].motion, nullptr) << i;

    EPathPathsLoad();
    for (int i = 0; i < kEPathPaths; ++i) {
        SCOPED_TRACE(i);
        const PathRecord* path = EPathPaths[i];
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->kind, kPathAngles);
        EXPECT_EQ(path->count, 5);
        float sum = 0.0f;
        // Passing the point count as the index asks for the length of the entire path, which must
        // agree with the stored one.
        ASSERT_EQ(PathGetLengthTo(path, path->count, &sum), 1);
        EXPECT_NEAR(path->length, sum, 1e-3f) << "the stored length is the sum of the segments";
        PathSample s{};
        s.distance = 25.0f;
        ASSERT_EQ(PathGetPosition(path, &s), 1);
        EXPECT_FLOAT_EQ(s.position.x, 25.0f) << "the placeholders start along +x";
    }
}

TEST_F(EPathDemoData, TheArchivesLoadOnceAndGoWithTheirOwners) {
    EnemyTexSlot* slots[3] = {&EPathKumiTexSlot, &EPathKyokoTexSlot, &PlokTexSlot};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(EnemyTexLoad(slots[i], demodata::kEnemyPathLists[i]), 1) << demodata::kEnemyPathLists[i];
        const qzTexList* first = slots[i]->list;
        // A second load into a filled slot must still report 1 and keep the same list pointer.
        ASSERT_EQ(EnemyTexLoad(slots[i], demodata::kEnemyPathLists[i]), 1);
        EXPECT_EQ(slots[i]->list, first) << "loaded once";
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->count, 2u);
    }
    // Three lists of two textures each make 6, so the repeated loads above added none.
    EXPECT_EQ(qzTexturesInUse, 6);
    // Nothing but the deletion of the tasks releases the archives here: it must reset each slot's
    // owner and list as well as give the textures back.
    TaskDeleteAll();
    for (const EnemyTexSlot* slot : slots) {
        EXPECT_EQ(slot->owner, nullptr);
        EXPECT_EQ(slot->list, nullptr);
    }
    EXPECT_EQ(qzTexturesInUse, 0);
}

} // namespace e_path_demo_data_test
