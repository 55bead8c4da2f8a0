// The wall slab's display on the recording device with the demo data
// library: its body, then its glow part pulsing from half to full white,
// queued depth-sorted; the control flags and the normal alpha blending come
// back after.
#include <gtest/gtest.h>

#include <string>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/stage_kit/city/o_ce_hammer.h"
#include "src/world/set.h"
#include "tests/game/draw_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace o_ms_hammer3_draw_test {

// Runs the slab's real entry and display against models from the demo data library and reads the
// result out of the sorted queue. SetUp loads the library from a temporary folder, Queued edits
// its models, and Slab builds the task that the test displays by hand. The task and the queue hold
// plain pointers into the fixture and the library, so both must go before either does.
class MsSlabDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        savedBase_ = platform::fs::BaseDirectory();
        savedFrame_ = FrameCounter;
        PlayerEntities[0] = &player_;
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        // The copy goes in after the base directory is switched and before the load, which looks
        // under that directory.
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
    }
    void TearDown() override {
        // Tasks and queue go first, while the placement, the player and the library's models they
        // point to still exist.
        TaskDeleteAll();
        SortedQueueFree();
        PlayerEntities[0] = nullptr;
        FrameCounter = savedFrame_;
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        DrawTest::TearDown();
    }
    // A standing slab 200 in front of the camera, placed through its entry.
    Task* Slab() {
        placement_ = {};
        placement_.entry = &row_;
        // Far beyond the slab's distance of about 206 from the player at the origin, so range
        // never unloads it.
        placement_.unloadRange = 1.0e9f;
        placement_.flags = kPlacementPresent | kPlacementLoaded;
        Task* t = TaskCreateWithWork(kTaskWork2 | kTaskEntity | kTaskWork3 | kTaskWork4, 2, Hammer3Entry, "HAMMER3");
        if (!t) return nullptr;
        t->setEntry = &placement_;
        t->entity->pos = {0.0f, -50.0f, -200.0f};
        t->exec(t);
        return t->display ? t : nullptr;
    }
    // The library's box made see-through, so its draws wait in the queue.
    static const qzModel* Queued(const char* name) {
        auto* model = static_cast<qzModel*>(DataLibGetSymbol(name));
        if (!model) return nullptr;
        // Edits the library's own model, so call it once per name: a second call would copy the
        // emptied opaque list over the meshes.
        model->translucentMeshes = model->opaqueMeshes;
        model->translucentCount = model->opaqueCount;
        model->opaqueMeshes = nullptr;
        model->opaqueCount = 0;
        return model;
    }

    SetEntry row_{};
    PlacementEntry placement_{};
    EntityData player_{};
    testsupport::TempDir dir_;
    std::string savedBase_;
    std::uint32_t savedFrame_ = 0;
};

TEST_F(MsSlabDrawTest, TheSlabQueuesItsBodyThenItsPulsingGlow) {
    const qzModel* body = Queued("ms_hammer3");
    const qzModel* glow = Queued("ms_hammer3_glow");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(glow, nullptr);
    Task* slab = Slab();
    ASSERT_NE(slab, nullptr);
    SortedQueueCreate(8);
    // sin(frame x 512): 0 at 0 and 64 (half white), 1 at 32 (full white).
    struct Row {
        std::uint32_t frame;
        std::uint32_t colour;
    };
    // Frame 16 gives 16 x 512 = 8192, an eighth of a turn, and takes its expected colour from
    // CePressGlowColour instead of a literal.
    for (const Row r : {Row{0u, 0x7F7F7F7Fu}, Row{32u, 0xFFFFFFFFu}, Row{64u, 0x7F7F7F7Fu}, Row{16u, CePressGlowColour(16)}}) {
        SCOPED_TRACE(r.frame);
        FrameCounter = r.frame;
        qzControlFlags = 0x1u;
        // Seeded so that both outcomes show: 0x123 must survive while the blend bits are replaced.
        material_.attr = 0x08000000u | 0x123u;
        slab->display(slab);

        ASSERT_EQ(SortedQueue.count, 2);
        EXPECT_EQ(SortedQueue.items[0].model, body);
        EXPECT_EQ(SortedQueue.items[0].kind, kSortedModel);
        EXPECT_EQ(SortedQueue.items[1].model, glow);
        // For the glow the kind field carries the packed colour, not kSortedModel.
        EXPECT_EQ(static_cast<std::uint32_t>(SortedQueue.items[1].kind), r.colour);
        EXPECT_EQ(qzControlFlags, 0x1u) << "control bits off again";
        EXPECT_EQ(material_.attr, kMaterialBlendAlpha | 0x123u) << "the blend bits only";
        // Nothing here flushes the queue; without this the next frame would count 4.
        SortedQueue.count = 0;
    }
}

} // namespace o_ms_hammer3_draw_test
