// The demo data of the hover robot and the golden robot: the library's
// placeholder models and motions under the names the robots look up, the
// archives their "ManTex" owners load once per stage, and a robot made from
// that data posed and drawn by its motion.
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/enemy/enemy_tex.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "tests/graphics/dll_draw_fixture.h"
#include "tests/graphics/draw_trace.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/textures/enemy_kumi_lists_writer.h"
#include "tools/testing/data_dll.h"

#include <gtest/gtest.h>

#include <string>

namespace e_kumi_demo_data_test {

// Checks that the demo data gives the hover robots and the golden robot what they look up, and
// that a robot made from it can be drawn. The first fixture writes the texture lists into a
// scratch data directory; the library test also copies the DLL there and loads it before the model
// loaders fill the shared globals. Tear-down deletes the tasks, clears the globals and then
// unloads the library they point into. The second fixture looks objects up in the DLL by name and
// draws them without creating a task.
class KumiDemoData : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        AllocatorInstall();
        TaskDeleteAll();
        // Clears out tasks and delayed releases from earlier tests, since a texture they still
        // held would upset the final check that none is in use.
        DeferredReleaseTick(1);
        ASSERT_TRUE(demodata::WriteEnemyKumiLists(DataPath("")));
    }
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        KumiModels = {};
        for (EnemyMotionEntry& e : KumiMotionTable)
            e.motion = nullptr;
        GoldModel = nullptr;
        GoldMotion = nullptr;
        GoldMotionTable[0].motion = nullptr;
        DataLibraryUnload();
        TextureTest::TearDown();
    }
};

TEST_F(KumiDemoData, TheLibraryHoldsEveryModelAndMotionTheRobotsLookUp) {
    // The loader looks under the game's own resource path, so the built DLL has to be put there
    // before the load.
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    KumiModelsLoad();
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(KumiModels.bodies[i], nullptr) << KumiBodySymbols[i];
        EXPECT_NE(KumiModels.bodies[i]->model.get(), nullptr) << KumiBodySymbols[i];
        EXPECT_NE(KumiModels.bodies[i]->child.get(), nullptr) << "a second piece to break into";
    }
    ASSERT_NE(KumiModels.discharge, nullptr);
    for (int i = 0; i < kKumiMotionEntries; ++i) {
        ASSERT_NE(KumiMotionTable[i].motion, nullptr) << KumiMotionSymbols[i];
        // The firing window ends at frame 1.2, so a shorter motion could end before the gunner
        // gets its shot off.
        EXPECT_GE(KumiMotionTable[i].motion->frameCount, 3) << "the gunner fires between frames 1.0 and 1.2";
    }
    GoldModelsLoad();
    ASSERT_NE(GoldModel, nullptr);
    ASSERT_NE(GoldMotionTable[0].motion, nullptr);
}

TEST_F(KumiDemoData, EachArchiveLoadsOnceWithItsPicturesAndGoesWithItsOwner) {
    struct Row {
        EnemyTexSlot* slot;
        const char* archive;
        std::uint32_t pictures;
    } rows[] = {{&KumiTexSlot, kKumiTexArchive, 3},
                {&KumiGunTexSlot, kKumiGunTexArchive, 4},
                {&KumiBombTexSlot, kKumiBombTexArchive, 4},
                {&KumiBumperTexSlot, kKumiBumperTexArchive, 2},
                {&KumiElecTexSlot, kKumiElecTexArchive, kKumiElecPictures},
                {&GoldTexSlot, kGoldTexArchive, 1}};
    for (const Row& row : rows) {
        ASSERT_EQ(EnemyTexLoad(row.slot, row.archive), 1) << row.archive;
        const qzTexList* list = row.slot->list;
        // The second load must succeed as well, but by keeping the list it already has: the
        // pointer is compared, not just the contents.
        ASSERT_EQ(EnemyTexLoad(row.slot, row.archive), 1);
        EXPECT_EQ(row.slot->list, list) << "loaded once";
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count, row.pictures) << row.archive;
    }
    // The slots' owners are tasks, so deleting the tasks is what releases the lists and empties
    // the slots.
    TaskDeleteAll();
    for (const Row& row : rows) {
        EXPECT_EQ(row.slot->owner, nullptr) << row.archive;
        EXPECT_EQ(row.slot->list, nullptr) << row.archive;
    }
    EXPECT_EQ(qzTexturesInUse, 0);
}

} // namespace e_kumi_demo_data_test

// --- The placeholder robots drawn ---

namespace e_kumi_demo_data_test {

class KumiModelsDrawn : public dlltest::DllDrawTest {
  protected:
    void SetUp() override {
        DllDrawTest::SetUp();
        // Moves the origin 120 units down -z, in front of the viewer; a robot drawn at the origin
        // itself could be dropped as out of view.
        qzMtxTranslate(qzMatrixStack.top, 0, 0, -120);
    }
};

// Each robot draws both its nodes posed by its idle motion: two octahedra of
// sixteen triangles each.
TEST_F(KumiModelsDrawn, EachRobotDrawsItsBodyAndItsPart) {
    for (const char* name : {"object_e_kumi", "object_e_kumi_gunner", "object_e_kumi_bumper",
                             "object_e_kumi_bomber", "object_e_gold"}) {
        const auto* node = Find<const qzObject>(name);
        // The four hover robots share one motion; the golden one has its own.
        const auto* motion =
            Find<const qzMotion>(name == std::string("object_e_gold") ? "motion_e_gold" : "motion_e_kumi");
        ASSERT_NE(node, nullptr) << name;
        ASSERT_NE(motion, nullptr);
        EntityData e{};
        e.pos = {0.0f, 0.0f, 0.0f};
        EnemyWork w{};
        w.motion.object = const_cast<qzObject*>(node);
        // The same mode, following entry, blend step and speed as the hover robot's first motion
        // entry. It lives on the stack, which is enough because w is used only within this pass of
        // the loop.
        const EnemyMotionEntry entry{motion, 3, 0, 1.0f, 0.08f};
        w.motion.table = &entry;
        w.motion.mode = 3;
        // Drops the calls recorded for the previous robot, so the sum below belongs to this one.
        rec()->ClearCalls();
        KumiDrawModel(&e, &w, 1.0f, false);
        std::uint32_t primitives = 0;
        for (const drawtrace::Draw& d : drawtrace::Draws(*rec()))
            primitives += d.primitives;
        // Two nodes of sixteen triangles make 32; a robot that drew just one node would stop at
        // 16.
        EXPECT_GE(primitives, 32u) << name;
    }
}

} // namespace e_kumi_demo_data_test
