// The entrance's gate lamps on the demo library's lamp: one manager for the
// four lamps, which draw its copy of the lamp tree; the manager writes its
// frame into the copy's bulb every second frame and never into the
// library's, and its copy goes with it.
#include "src/petworld/stg_entrance/al_entrance.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/stage_module/stage_services.h"
#include "tests/game/task_fixture.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/testing/data_dll.h"

#include <gtest/gtest.h>

namespace {

class EntranceLampLibrary : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        AllocatorInstall();
        TaskDeleteAll();
        ALO_EntranceLampManagerTask = nullptr;
        dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
    }
    void TearDown() override {
        TaskDeleteAll();
        ALO_EntranceLampManagerTask = nullptr;
        DataLibraryUnload();
        DeferredReleaseTick(1);
        TextureTest::TearDown();
    }
    // The id of the model's first texture chunk; -1 when it has none first.
    static int FirstTexId(const qzObject* node) {
        const auto* model = node ? static_cast<const qzChunkModel*>(node->model.get()) : nullptr;
        const std::uint16_t* list = model ? model->plist.get() : nullptr;
        if (!list || (list[0] & 0xFF) != 8) return -1;
        return list[1] & 0x1FFF;
    }
};

TEST_F(EntranceLampLibrary, TheManagerCyclesTheSharedCopysBulbAndLeavesTheLibrarysAlone) {
    const auto* library = static_cast<const qzObject*>(StageSymbol("object_al_ent_lamp"));
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(FirstTexId(library->child.get()), 16);

    for (const float x : {-41.0f, -23.0f, 23.0f, 41.0f}) ALO_CreateEntranceLamp(x, 24.0f, -101.5f);
    EXPECT_EQ(tasktest::CountTasksNamed("ALO_EntranceLampExecutor"), 4);
    EXPECT_EQ(tasktest::CountTasksNamed("ALO_EntranceLampManager"), 1);
    Task* manager = ALO_EntranceLampManagerTask;
    ASSERT_NE(manager, nullptr);
    qzObject* bulb = ALO_EntranceLampBulb(ALO_EntranceLampTree);
    ASSERT_NE(bulb, nullptr);
    EXPECT_NE(bulb->model.get(), library->child.get()->model.get());

    struct Row {
        int frame;
        int id;
    };
    // The model's own id for the first two frames, then 17, 18, ... 31, 16,
    // each for two frames.
    const Row rows[] = {{1, 16}, {2, 17}, {3, 17}, {4, 18}, {30, 31}, {31, 31}, {32, 16}, {33, 16}, {34, 17}};
    int frame = 0;
    for (const Row& r : rows) {
        while (frame < r.frame) {
            manager->exec(manager);
            ++frame;
        }
        EXPECT_EQ(FirstTexId(bulb), r.id) << r.frame;
        if (r.frame >= 2) {
            EXPECT_EQ(ALO_EntranceBulbTexId, r.id) << r.frame;
        }
        EXPECT_EQ(FirstTexId(library->child.get()), 16) << r.frame;
    }

    TaskDelete(manager);
    EXPECT_EQ(ALO_EntranceLampManagerTask, nullptr);
    EXPECT_EQ(ALO_EntranceLampTree, nullptr);
}

} // namespace
