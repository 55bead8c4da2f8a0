// The Tutvobi figures on the demo library's figure: the hand items on the
// hidden hand nodes of the figure's own copy by kind, the library's trees
// left as they were, and the items given back before the copy is freed (the
// library's models are never freed with it).
#include "src/petworld/stg_race/alo_race_tutvobi.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/motion_ctrl.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/petworld/stg_stadium/al_cave_menu.h"
#include "src/stage_module/stage_services.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/testing/data_dll.h"

#include <gtest/gtest.h>

namespace {

class RaceFigureLibrary : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        AllocatorInstall();
        TaskDeleteAll();
        dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
    }
    void TearDown() override {
        TaskDeleteAll();
        DataLibraryUnload();
        DeferredReleaseTick(1);
        TextureTest::TearDown();
    }
    static const qzObject* Library(const char* name) { return static_cast<const qzObject*>(StageSymbol(name)); }
    Task* Figure(int angleX) {
        Task* task = TaskCreateWithWork(kTaskEntity, 2, AL_RaceFigureCreate, "OBJ TUT");
        task->entity->rot.x = angleX;
        task->exec(task);
        return task;
    }
};

TEST_F(RaceFigureLibrary, HandItemsGoOnTheCopysHandNodesByKind) {
    const qzObject* figure = Library("object_race_tut_original_original");
    ASSERT_NE(figure, nullptr);
    struct Case {
        int angle;
        const char* item;
        bool node6, node8;
    };
    const Case cases[] = {{0, "object_race_obj_hata_hata", true, true},
                          {1, "object_race_obj_yajirushi_yajirushi", false, true},
                          {-1, "object_race_obj_batsu_batsu", false, true},
                          {4, "object_race_obj_batsu_batsu", true, false},
                          {5, "object_race_obj_pistol_pistol", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const qzObject* item = Library(c.item);
        ASSERT_NE(item, nullptr);
        Task* task = Figure(c.angle);
        const RaceFigureWork* w = AL_RaceFigureWork(task);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->tree, nullptr);
        EXPECT_NE(w->tree, figure) << "a copy of its own";
        const bool on[2] = {c.node6, c.node8};
        for (int h = 0; h < 2; ++h) {
            const qzObject* node = AL_RaceTreeNode(w->tree, h == 0 ? 6 : 8);
            ASSERT_EQ(node, w->hands[h]);
            EXPECT_EQ(node->model.get() == item->model.get(), on[h]);
            EXPECT_EQ((node->evalFlags & kQzEvalHide) == 0, on[h]);
        }
        // The library's own hand nodes stay hidden and empty.
        const qzObject* libraryHand = AL_RaceTreeNode(const_cast<qzObject*>(figure), 6);
        EXPECT_NE(libraryHand->evalFlags & kQzEvalHide, 0u);
        EXPECT_EQ(libraryHand->model.get(), nullptr);
        const void* itemModel = item->model.get();
        TaskDelete(task);
        DeferredReleaseTick(1);
        EXPECT_EQ(item->model.get(), itemModel);
        // The item is still whole: a second figure takes it again.
        Task* again = Figure(c.angle);
        const qzObject* hand = AL_RaceTreeNode(AL_RaceFigureWork(again)->tree, c.node6 ? 6 : 8);
        EXPECT_EQ(hand->model.get(), itemModel);
        TaskDelete(again);
        DeferredReleaseTick(1);
    }
}

int CountNodes(const qzObject* o) {
    return o ? 1 + CountNodes(o->child) + CountNodes(o->sibling) : 0;
}

// The stadium's Tutvobi figure finds its tree and its motion table in the
// library: its controller plays the table's first row, half a frame a
// frame, round and round, and the figure draws posed by it.
TEST_F(RaceFigureLibrary, TheStadiumFigurePlaysItsMotionOnItsTree) {
    const qzObject* tree = Library("object_cave_tutvobi");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(CountNodes(tree), 10);
    Task* task = AL_CaveTutvobiCreate(0.0f, 0.0f, 3.0f);
    ASSERT_NE(task, nullptr);
    const auto* ctrl = static_cast<const MotionCtrl*>(task->work4);
    ASSERT_NE(ctrl, nullptr);
    ASSERT_NE(ctrl->table, nullptr) << "the figure's motion table";
    ASSERT_NE(ctrl->current.motion, nullptr);
    EXPECT_FLOAT_EQ(ctrl->current.end, 60.0f);
    for (int i = 0; i < 10; ++i) task->exec(task);
    const float frame = ctrl->current.frame;
    EXPECT_GT(frame, 0.0f);
    for (int i = 0; i < 10; ++i) task->exec(task);
    EXPECT_FLOAT_EQ(ctrl->current.frame, frame + 5.0f);
    for (int i = 0; i < 120; ++i) task->exec(task);
    EXPECT_LT(ctrl->current.frame, 60.0f) << "it loops";
    task->display(task);
    TaskDelete(task);
}

} // namespace
