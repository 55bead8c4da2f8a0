// The walker robot's demo data: the library's placeholder model (the body
// with its gun, laser and capture nodes) and the nine motions under the
// names the robot looks up, and its archive, loaded once per stage and given
// back with its owner.
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/enemy/enemy_tex.h"
#include "src/enemy/kyoko/e_kyoko.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/textures/enemy_kyoko_lists_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace e_kyoko_demo_data_test {

class KyokoDemoData : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        AllocatorInstall();
        TaskDeleteAll();
        DeferredReleaseTick(1);
        ASSERT_TRUE(demodata::WriteEnemyKyokoLists(DataPath("")));
    }
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        DataLibraryUnload();
        TextureTest::TearDown();
    }
};

TEST_F(KyokoDemoData, TheLibraryHasTheModelWithItsWeaponNodesAndEveryMotion) {
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    const auto* body = static_cast<const qzObject*>(DataLibGetSymbol(kKyokoModelSymbol));
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->model.get(), nullptr);
    int weapons = 0;
    for (const qzObject* n = body->child.get(); n; n = n->sibling.get()) {
        EXPECT_NE(n->model.get(), nullptr);
        ++weapons;
    }
    EXPECT_EQ(weapons, 3) << "gun, laser and capture nodes";
    for (int i = 0; i < kKyokoMotions; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "motion_e_kyoko_%d", i);
        const auto* motion = static_cast<const qzMotion*>(DataLibGetSymbol(name));
        ASSERT_NE(motion, nullptr) << name;
        EXPECT_GT(motion->frameCount, 2) << name << ": long enough for the shot window about frame 1.0";
    }
}

TEST_F(KyokoDemoData, TheArchiveLoadsOnceAndGoesWithItsOwner) {
    ASSERT_EQ(EnemyTexLoad(&KyokoTexSlot, demodata::kEnemyKyokoList), 1);
    ASSERT_EQ(EnemyTexLoad(&KyokoTexSlot, demodata::kEnemyKyokoList), 1);
    ASSERT_NE(KyokoTexSlot.list, nullptr);
    EXPECT_EQ(KyokoTexSlot.list->count, static_cast<std::uint32_t>(demodata::kEnemyKyokoPictures));
    EXPECT_EQ(qzTexturesInUse, demodata::kEnemyKyokoPictures);
    TaskDeleteAll();
    EXPECT_EQ(KyokoTexSlot.owner, nullptr);
    EXPECT_EQ(KyokoTexSlot.list, nullptr);
    EXPECT_EQ(qzTexturesInUse, 0);
}

} // namespace e_kyoko_demo_data_test
