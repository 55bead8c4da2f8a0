// The walker robot's demo data: the library's placeholder model (the body
// with its gun, laser and capture nodes) and the nine motions under the
// names the robot looks up, and its archive, loaded once per stage and given
// back with its owner.
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "graphics/texture/qz_uv_anim.h"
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
#include <vector>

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
    std::vector<const qzObject*> nodes;
    for (const qzObject* n = body->child.get(); n; n = n->sibling.get()) {
        EXPECT_NE(n->model.get(), nullptr);
        nodes.push_back(n);
    }
    ASSERT_EQ(nodes.size(), 5u) << "gun, laser and capture nodes, then the lamp and the column strip";
    EXPECT_EQ(nodes[3], DataLibGetSymbol(kKyokoLampSymbol));
    EXPECT_EQ(nodes[4], DataLibGetSymbol(kKyokoColumnSymbol));
    for (int i = 0; i < kKyokoMotions; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "motion_e_kyoko_%d", i);
        const auto* motion = static_cast<const qzMotion*>(DataLibGetSymbol(name));
        ASSERT_NE(motion, nullptr) << name;
        EXPECT_GT(motion->frameCount, 2) << name << ": long enough for the shot window about frame 1.0";
    }
}

// The lamp's red glows up from 0x40 through 0xBF and back as the robot's
// animation frame runs; the column strip's four elements keep their u and
// have their v moved by the scroll, wrapping at 16 bits.
TEST_F(KyokoDemoData, TheLampGlowsWithTheFrameAndTheColumnScrolls) {
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    const auto* lamp = static_cast<const qzObject*>(DataLibGetSymbol(kKyokoLampSymbol));
    const auto* column = static_cast<const qzObject*>(DataLibGetSymbol(kKyokoColumnSymbol));
    ASSERT_TRUE(lamp && column);
    KyokoLampMesh = static_cast<qzChunkModel*>(lamp->model.get());
    KyokoLampAnim = static_cast<const MeshFrameAnim*>(DataLibGetSymbol(kKyokoLampAnimSymbol));
    KyokoColumnMesh = static_cast<qzChunkModel*>(column->model.get());
    KyokoColumnAnim = static_cast<const MeshFrameAnim*>(DataLibGetSymbol(kKyokoColumnAnimSymbol));
    ASSERT_TRUE(KyokoLampMesh && KyokoLampAnim && KyokoColumnMesh && KyokoColumnAnim);
    const std::uint16_t* lampWords = KyokoLampMesh->plist.get();
    const std::uint16_t* strip = KyokoColumnMesh->plist.get();
    // The strip's elements j: u at word 7 + 3j, v at 8 + 3j; first key
    // (0, 0), (0, 255), (255, 0), (255, 255).
    const std::uint16_t keyU[4] = {0, 0, 255, 255};
    const std::uint16_t keyV[4] = {0, 255, 0, 255};
    const struct {
        int timer2, timer3, red;
    } rows[] = {{0, 0, 0x40}, {1, 4096, 0x41}, {127, -4096, 0xBF}, {129, 0x7FFF, 0xBE}, {256, -32768, 0x40}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "timer2 " << r.timer2 << " timer3 " << r.timer3);
        KyokoPiecesAnimate(r.timer2, r.timer3);
        EXPECT_EQ(lampWords[2] & 0xFF, r.red);
        EXPECT_EQ(lampWords[2] >> 8, 0x40) << "its green stays";
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(strip[7 + 3 * j], keyU[j]) << j;
            EXPECT_EQ(strip[8 + 3 * j], static_cast<std::uint16_t>(keyV[j] + r.timer3)) << j;
        }
    }
    KyokoLampMesh = KyokoColumnMesh = nullptr;
    KyokoLampAnim = KyokoColumnAnim = nullptr;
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
