// The demo data of the ground charger and the trooper: the library's
// placeholder models (each with its second node, the trooper's eye) and the
// motions of both motion tables under the names the robots look up, and
// their archives, loaded once per stage and given back with their owners.
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/enemy_tex.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/textures/enemy_robot_lists_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace enemy_robots_demo_data_test {

class EnemyRobotsDemoData : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        AllocatorInstall();
        TaskDeleteAll();
        DeferredReleaseTick(1);
        ASSERT_TRUE(demodata::WriteEnemyRobotLists(DataPath("")));
    }
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        DataLibraryUnload();
        TextureTest::TearDown();
    }
};

TEST_F(EnemyRobotsDemoData, TheLibraryHasTheModelsAndEveryMotion) {
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    for (const char* name : {kEmiModelSymbols[0], kEmiModelSymbols[1], kEmiModelSymbols[2], kEmiModelSymbols[3],
                             kAiModelSymbols[0], kAiModelSymbols[1], kAiModelSymbols[2]}) {
        const auto* node = static_cast<const qzObject*>(DataLibGetSymbol(name));
        ASSERT_NE(node, nullptr) << name;
        EXPECT_NE(node->model.get(), nullptr) << name;
        EXPECT_NE(node->child.get(), nullptr) << name << ": its second node";
    }
    struct Table {
        const char* stem;
        int rows;
    } tables[] = {{"motion_e_emi_%d", kEmiMotions}, {"motion_e_ai_%d", kAiMotions}};
    for (const Table& t : tables)
        for (int i = 0; i < t.rows; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, t.stem, i);
            const auto* motion = static_cast<const qzMotion*>(DataLibGetSymbol(name));
            ASSERT_NE(motion, nullptr) << name;
            // Long enough for the shot windows (frame 1.0 to 1.15, and the
            // cannon's 3.0 to 3.14).
            EXPECT_GT(motion->frameCount, 4) << name;
        }
}

TEST_F(EnemyRobotsDemoData, TheArchivesLoadOnceAndGoWithTheirOwners) {
    EnemyTexSlot* slots[3] = {&EmiTexSlot, &EmiSpikedTexSlot, &AiTexSlot};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(EnemyTexLoad(slots[i], demodata::kEnemyRobotLists[i]), 1) << demodata::kEnemyRobotLists[i];
        ASSERT_EQ(EnemyTexLoad(slots[i], demodata::kEnemyRobotLists[i]), 1);
        ASSERT_NE(slots[i]->list, nullptr);
        EXPECT_EQ(slots[i]->list->count, static_cast<std::uint32_t>(demodata::kEnemyRobotPictures));
    }
    EXPECT_EQ(qzTexturesInUse, 3 * demodata::kEnemyRobotPictures);
    TaskDeleteAll();
    for (const EnemyTexSlot* slot : slots) {
        EXPECT_EQ(slot->owner, nullptr);
        EXPECT_EQ(slot->list, nullptr);
    }
    EXPECT_EQ(qzTexturesInUse, 0);
}

} // namespace enemy_robots_demo_data_test
