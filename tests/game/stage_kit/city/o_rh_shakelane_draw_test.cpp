// The shaking lane's display on the recording device with the demo data
// library: both passes queue the lane lit by the nearest lights, the fading
// pass in its fade's alpha, and put the control bits back after.
#include <gtest/gtest.h>

#include <string>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/city/o_rh_shakelane.h"
#include "src/stg14_highway/rh_city_rows.h"
#include "tests/game/draw_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace o_rh_shakelane_draw_test {

class RhLaneDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        savedBase_ = platform::fs::BaseDirectory();
        // The base directory has to point into the temporary folder before the library is loaded,
        // because the copy written below is the one the load should find.
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
    }
    void TearDown() override {
        // Queued items hold pointers to models inside the data library, so the queue is freed
        // before the library is unloaded.
        SortedQueueFree();
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        DrawTest::TearDown();
    }
    // The library's box made see-through, so its draws wait in the queue.
    static const qzModel* Queued(const char* name) {
        auto* model = static_cast<qzModel*>(DataLibGetSymbol(name));
        if (!model) return nullptr;
        // This edits the library's own model in place. Call it once per model: a second call would
        // copy the emptied opaque list over the translucent one and lose the meshes.
        model->translucentMeshes = model->opaqueMeshes;
        model->translucentCount = model->opaqueCount;
        model->opaqueMeshes = nullptr;
        model->opaqueCount = 0;
        return model;
    }

    testsupport::TempDir dir_;
    std::string savedBase_;
};

TEST_F(RhLaneDrawTest, BothPassesDrawTheLaneLitByTheNearestLights) {
    const qzModel* plain = Queued("rh_slane");
    ASSERT_NE(plain, nullptr);
    Task* lane = TaskCreateWithWork(kTaskEntity | kTaskWork3, 2, NullTaskFunc, "SLANE");
    ASSERT_NE(lane, nullptr);
    lane->entity->pos = {0.0f, 0.0f, -60.0f};
    // The lane is started by hand and its task function does nothing, so no frame logic changes
    // the alpha that the rows set. The start also fills work2, which is read next.
    ASSERT_TRUE(ShakeLaneStart(lane, kRhShakeLanes));
    auto* w = static_cast<RhLaneWork*>(lane->work2);
    SortedQueueCreate(8);
    struct Row {
        const char* pass;
        float alpha;
        bool sorted;
        std::uint32_t kind;
    };
    // In the queue a fading entry's kind holds its colour: alpha 0.5 becomes 127 = 0x7F in the top
    // byte over white. The opaque entry holds the plain model kind instead.
    const Row rows[] = {
        {"opaque", 1.0f, false, static_cast<std::uint32_t>(kSortedModel)},
        {"fading", 0.5f, true, 0x7FFFFFFFu}, // 0.5 x 255 = 127.5, truncated
    };
    for (const Row& r : rows) {
        w->alpha = r.alpha;
        // A nonzero start value matters here: a pass that simply cleared the control bits, and
        // didn't restore them, would fail the check below.
        qzControlFlags = 0x1u;
        if (r.sorted) RhSlaneDisplaySorted(lane);
        else RhSlaneDisplay(lane);
        ASSERT_EQ(SortedQueue.count, 1) << r.pass;
        EXPECT_EQ(SortedQueue.items[0].model, plain) << r.pass;
        EXPECT_EQ(static_cast<std::uint32_t>(SortedQueue.items[0].kind), r.kind) << r.pass;
        EXPECT_NE(SortedQueue.items[0].flags & kSortedLights, 0u) << r.pass << ": lit by the nearest lights";
        EXPECT_EQ(qzControlFlags, 0x1u) << r.pass << ": control bits put back";
        // Emptying the queue by hand lets the other pass start from 0, so even one entry it adds
        // would show.
        SortedQueue.count = 0;
        // The other pass draws nothing at this alpha.
        if (r.sorted) RhSlaneDisplay(lane);
        else RhSlaneDisplaySorted(lane);
        EXPECT_EQ(SortedQueue.count, 0) << r.pass;
    }
    RhSlaneDestroy(lane);
}

} // namespace o_rh_shakelane_draw_test
