// The demo data of the enemy shots: the library's placeholder models under
// the names the bullet and the bomb look up, the large bomb's animation, the
// archives their "ManTex" owners load once per stage and give back, and the
// placeholder models drawn.
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "graphics/texture/qz_uv_anim.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/enemy/Bomb/e_bomb.h"
#include "src/enemy/Bullet/e_bullet.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/enemy/enemy_tex.h"
#include "tests/graphics/dll_draw_fixture.h"
#include "tests/graphics/draw_trace.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/textures/enemy_effect_lists_writer.h"
#include "tools/demodata/textures/enemy_shot_lists_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

namespace enemy_shots_demo_data_test {

class EnemyShotsDemoData : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        AllocatorInstall();
        TaskDeleteAll();
        DeferredReleaseTick(1);
        ASSERT_TRUE(demodata::WriteEnemyEffectLists(DataPath("")));
        ASSERT_TRUE(demodata::WriteEnemyShotLists(DataPath("")));
    }
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        DataLibraryUnload();
        TextureTest::TearDown();
    }
};

TEST_F(EnemyShotsDemoData, TheLibraryHasEveryPlaceholderModel) {
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    for (const char* name : {kBulletSymbol, kBulletImageSymbol, kBombModelSymbols[0], kBombModelSymbols[1],
                             kBombModelSymbols[2], kBombModelSymbols[3], kBombModelSymbols[4]}) {
        const auto* node = static_cast<const qzObject*>(DataLibGetSymbol(name));
        ASSERT_NE(node, nullptr) << name;
        EXPECT_NE(node->model.get(), nullptr) << name;
    }
}

// The large bomb's animation glows its red (the low byte of polygon word 2)
// up from 0x40 through 0xBF and back, one step a frame; its green stays.
TEST_F(EnemyShotsDemoData, TheLargeBombsRedGlowsUpAndBackAsItsCounterRuns) {
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    const auto* node = static_cast<const qzObject*>(DataLibGetSymbol(kBombModelSymbols[kBombLarge]));
    const auto* anim = static_cast<const MeshFrameAnim*>(DataLibGetSymbol(kBombLargeMeshAnimSymbol));
    ASSERT_TRUE(node && anim);
    auto* mesh = static_cast<qzChunkModel*>(node->model.get());
    ASSERT_NE(mesh, nullptr);
    const std::uint16_t* word = mesh->plist.get() + 2;
    const struct {
        int frame;
        int red;
    } rows[] = {{0, 0x40}, {1, 0x41}, {127, 0xBF}, {128, 0xBF}, {129, 0xBE}, {255, 0x40}, {256, 0x40}, {257, 0x41}};
    for (const auto& row : rows) {
        MeshFrameAnimApply(mesh, row.frame, anim);
        EXPECT_EQ(*word & 0xFF, row.red) << row.frame;
        EXPECT_EQ(*word >> 8, 0x40) << row.frame;
    }
}

// The bomb's load brings the explosion's archive along; each archive once,
// each with its owner, all given back with the stage's tasks.
TEST_F(EnemyShotsDemoData, ArchivesLoadOnceAndGoWithTheirOwners) {
    EnemyBulletTexLoad();
    EnemyBulletTexLoad();
    EnemyBombTexLoad();
    EnemyBombTexLoad();
    ASSERT_NE(EnemyBulletTexSlot.list, nullptr);
    ASSERT_NE(EnemyBombTexSlot.list, nullptr);
    ASSERT_NE(ExplosionTexSlot.list, nullptr);
    EXPECT_EQ(EnemyBulletTexSlot.list->count, static_cast<std::uint32_t>(demodata::kEnemyBulletPictures));
    EXPECT_EQ(EnemyBombTexSlot.list->count, static_cast<std::uint32_t>(demodata::kEnemyBombPictures));
    int owners = 0;
    Task* head = TaskLevelHeads[0];
    for (Task* t = head; t; t = t->next == head ? nullptr : t->next) ++owners;
    EXPECT_EQ(owners, 3);
    EXPECT_EQ(qzTexturesInUse,
              demodata::kEnemyBulletPictures + demodata::kEnemyBombPictures + demodata::kEnemyExplosionPictures);
    TaskDeleteAll();
    for (const EnemyTexSlot* slot : {&EnemyBulletTexSlot, &EnemyBombTexSlot, &ExplosionTexSlot}) {
        EXPECT_EQ(slot->owner, nullptr);
        EXPECT_EQ(slot->list, nullptr);
    }
    EXPECT_EQ(qzTexturesInUse, 0);
}

} // namespace enemy_shots_demo_data_test

// --- The placeholder models drawn ---

namespace enemy_shots_demo_data_test {

class EnemyShotModels : public dlltest::DllDrawTest {
  protected:
    void SetUp() override {
        DllDrawTest::SetUp();
        qzMtxTranslate(qzMatrixStack.top, 0, 0, -120);
    }
};

// Each octahedron draws at least its 16 triangles (both windings of 8 faces);
// the column is the demo cube.
TEST_F(EnemyShotModels, EachPlaceholderDrawsItsFaces) {
    const char* const octahedra[] = {kBulletSymbol,        kBulletImageSymbol,   kBombModelSymbols[0],
                                     kBombModelSymbols[1], kBombModelSymbols[2], kBombModelSymbols[4]};
    for (const char* name : octahedra) {
        const auto* node = Find<const qzObject>(name);
        ASSERT_NE(node, nullptr) << name;
        rec()->ClearCalls();
        qzObjectDraw(node);
        std::uint32_t primitives = 0;
        for (const drawtrace::Draw& d : drawtrace::Draws(*rec())) primitives += d.primitives;
        EXPECT_GE(primitives, 16u) << name;
    }
    const auto* column = Find<const qzObject>(kBombModelSymbols[3]);
    ASSERT_NE(column, nullptr);
    rec()->ClearCalls();
    qzObjectDraw(column);
    EXPECT_FALSE(drawtrace::Draws(*rec()).empty());
}

} // namespace enemy_shots_demo_data_test
