// The shootable radar's display with the demo data library: whole, its base
// and dish with the stage's texture list; broken, the broken base with its
// own list and the dish (until it has flown off) with the stage's.
#include <gtest/gtest.h>

#include <string>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/view/qz_view.h"
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/harbour/o_wb_shutter.h"
#include "src/stage_kit/harbour/stg12_tables.h"
#include "tests/game/draw_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace o_wb_raders_draw_test {

class RadarSDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
        // The queue culls by the view: a projection and clip of the test's
        // own, not whatever the tests before it left.
        qzProjectionSetFov(0x2AAA, 640.0f / 480.0f, 1.0f, 10000.0f);
        qzClipRangeSet(-1.0f, -10000.0f);
    }
    void TearDown() override {
        SortedQueueFree();
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        view_.Restore();
        DrawTest::TearDown();
    }
    // The library's model made see-through, so its draw waits in the queue
    // with the material (and texture list) it was drawn with.
    static const qzModel* Queued(const char* node) {
        const auto* o = static_cast<const qzObject*>(DataLibGetSymbol(node));
        auto* model = o ? static_cast<qzModel*>(o->model.get()) : nullptr;
        if (!model) return nullptr;
        model->translucentMeshes = model->opaqueMeshes;
        model->translucentCount = model->opaqueCount;
        model->opaqueMeshes = nullptr;
        model->opaqueCount = 0;
        return model;
    }
    drawtest::SavedView view_;
    testsupport::TempDir dir_;
    std::string savedBase_;
};

TEST_F(RadarSDrawTest, BrokenBaseDrawsWithItsOwnList) {
    const qzModel* whole = Queued("object_wb_raders");
    const qzModel* broken = Queued("object_wb_raders_broken");
    const qzModel* dish = Queued("object_wb_raders_dish");
    auto* brokenList = static_cast<qzTexList*>(DataLibGetSymbol(kWbRadarSBrokenTexList));
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(broken, nullptr);
    ASSERT_NE(dish, nullptr);
    ASSERT_NE(brokenList, nullptr);
    Task* radar = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "RADERS");
    ASSERT_NE(radar, nullptr);
    radar->entity->pos = {0.0f, -30.0f, -200.0f};
    SortedQueueCreate(8);
    struct Row {
        std::int16_t index; // 0 whole, 1 and up broken
        const qzModel* base;
        qzTexList* baseList;
        bool withDish;
    };
    const Row rows[] = {
        {0, whole, &Stage12ObjTex, true},
        {1, broken, brokenList, true},
        {4, broken, brokenList, true},
        {5, broken, brokenList, false}, // the dish has flown off
    };
    for (const Row& r : rows) {
        radar->entity->index = r.index;
        SortedQueue.count = 0;
        RadarSDisplay(radar);
        ASSERT_EQ(SortedQueue.count, r.withDish ? 2 : 1) << r.index;
        EXPECT_EQ(SortedQueue.items[0].model, r.base) << r.index;
        EXPECT_EQ(SortedQueue.items[0].material.texList, r.baseList) << r.index;
        if (r.withDish) {
            EXPECT_EQ(SortedQueue.items[1].model, dish) << r.index;
            EXPECT_EQ(SortedQueue.items[1].material.texList, &Stage12ObjTex) << r.index;
        }
    }
    SortedQueue.count = 0;
}

} // namespace o_wb_raders_draw_test
