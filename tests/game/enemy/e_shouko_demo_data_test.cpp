// The demo data of the jet fighter: the library's placeholder model and its
// two flight paths under the names the code looks up (read into native path
// records), and its archive, loaded once per stage and given back with its
// owner.
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/enemy/enemy_tex.h"
#include "src/enemy/enemy_debris.h"
#include "src/enemy/shouko/e_shouko.h"
#include "src/world/path.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/textures/enemy_shouko_lists_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

namespace e_shouko_demo_data_test {

// Works with real files: SetUp writes the fighter's texture lists into a temporary data folder,
// and the first test adds the data library there. Models and paths are globals filled from that
// library, so TearDown has to clear them before it unloads it.
class EShoukoDemoData : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        AllocatorInstall();
        TaskDeleteAll();
        // Works off releases still queued by earlier tests, so that the later check for zero
        // textures in use counts this test alone.
        DeferredReleaseTick(1);
        ASSERT_TRUE(demodata::WriteEnemyShoukoLists(DataPath("")));
    }
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        // Pointers are dropped before DataLibraryUnload. ShoukoModel points straight at the
        // library's own object and would dangle once the library is gone.
        for (const PathRecord*& p : ShoukoPaths) p = nullptr;
        ShoukoModel = ShoukoDebrisModel = ShoukoBombModel = nullptr;
        DataLibraryUnload();
        TextureTest::TearDown();
    }
};

TEST_F(EShoukoDemoData, TheLibraryHasTheModelAndBothFlightPaths) {
    // The library has to lie at this relative path inside the data folder before DataLibraryLoad
    // is called.
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    const auto* model = static_cast<const qzObject*>(DataLibGetSymbol("object_e_shouko"));
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->model.get(), nullptr);
    ShoukoModelsLoad();
    EXPECT_EQ(ShoukoModel, model);
    ASSERT_NE(ShoukoBombModel, nullptr);
    const qzObject* pieces[9];
    EXPECT_EQ(EnemyDebrisNodes(ShoukoDebrisModel, pieces, 8), 3) << "nose, body and wing fly apart";
    ShoukoPathsLoad();
    const int counts[kShoukoPaths] = {6, 5};
    for (int i = 0; i < kShoukoPaths; ++i) {
        SCOPED_TRACE(i);
        const PathRecord* path = ShoukoPaths[i];
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->kind, kPathAngles);
        EXPECT_EQ(path->count, counts[i]);
        float sum = 0.0f;
        // Asks for the length up to the last point, so the sum takes in all segments and can be
        // held against the stored total.
        ASSERT_EQ(PathGetLengthTo(path, path->count, &sum), 1);
        EXPECT_NEAR(path->length, sum, 1e-3f) << "the stored length is the sum of the segments";
        PathSample s{};
        // The sample takes a distance along the path as input and returns the position; 25 along a
        // path that starts towards +x must give x 25.
        s.distance = 25.0f;
        ASSERT_EQ(PathGetPosition(path, &s), 1);
        EXPECT_FLOAT_EQ(s.position.x, 25.0f) << "the placeholders start along +x";
    }
}

TEST_F(EShoukoDemoData, TheArchiveLoadsOnceAndGoesWithItsOwner) {
    ASSERT_EQ(EnemyTexLoad(&ShoukoTexSlot, demodata::kEnemyShoukoList), 1);
    const qzTexList* first = ShoukoTexSlot.list;
    // The second load must report success like the first but keep the same list, or the first one
    // would lose its only reference.
    ASSERT_EQ(EnemyTexLoad(&ShoukoTexSlot, demodata::kEnemyShoukoList), 1);
    EXPECT_EQ(ShoukoTexSlot.list, first) << "loaded once";
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->count, 2u);
    // The archive belongs to a task, so deleting all tasks is what releases it. The slot has to be
    // emptied too, otherwise a later load would take the freed list for a loaded one.
    TaskDeleteAll();
    EXPECT_EQ(ShoukoTexSlot.owner, nullptr);
    EXPECT_EQ(ShoukoTexSlot.list, nullptr);
    EXPECT_EQ(qzTexturesInUse, 0);
}

} // namespace e_shouko_demo_data_test
