// The demo data of the enemy effects: the library's placeholder models under
// the names the explosion and the laser look up, and the archives and single
// pictures their "ManTex" owners load once per stage and give back; the
// placeholder models drawn.
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/enemy/Laser/e_laser.h"
#include "src/enemy/Light/e_light.h"
#include "src/enemy/enemy_tex.h"
#include "tests/graphics/dll_draw_fixture.h"
#include "tests/graphics/draw_trace.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/textures/enemy_effect_lists_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

namespace enemy_effects_demo_data_test {

// Starts each test with no tasks and with the texture lists written to the test's data folder. The
// task and texture counts below would be off if owners from an earlier test were still alive.
class EnemyEffectsDemoData : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        AllocatorInstall();
        TaskDeleteAll();
        DeferredReleaseTick(1);
        ASSERT_TRUE(demodata::WriteEnemyEffectLists(DataPath("")));
    }
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        // The archive test does not load the library, so this also runs when there is nothing to
        // unload.
        DataLibraryUnload();
        TextureTest::TearDown();
    }
};

TEST_F(EnemyEffectsDemoData, TheLibraryHasEveryPlaceholderModel) {
    // The built library has to be copied to this path under the test's folder before
    // DataLibraryLoad, which is expected to find it there and return 1.
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    for (const char* name : {kExplosionLayerSymbols[0], kExplosionLayerSymbols[1], kExplosionLayerSymbols[2],
                             kLaserChargeSymbol, kLaserBeamSymbol}) {
        const auto* node = static_cast<const qzObject*>(DataLibGetSymbol(name));
        ASSERT_NE(node, nullptr) << name;
        EXPECT_NE(node->model.get(), nullptr) << name;
    }
}

TEST_F(EnemyEffectsDemoData, ArchivesAndPicturesLoadOnceAndGoWithTheirOwners) {
    EnemyLaserTexLoad();
    // The repeat is the point of the test: with the slot already filled it must add neither an
    // owner task nor textures, which the two totals further down confirm.
    EnemyLaserTexLoad();
    ASSERT_NE(EnemyLaserTexSlot.list, nullptr);
    EXPECT_EQ(EnemyLaserTexSlot.list->count, static_cast<std::uint32_t>(demodata::kEnemyLaserPictures));
    const qzVector at = {0.0f, 0.0f, 0.0f}, v = {0.0f, 0.0f, 1.0f};
    // The two lights differ in their last argument but share the glow slot, so together they may
    // add one owner and one picture. The jet adds one more of each.
    EnemyLightCreate(nullptr, &at, 1);
    EnemyLightCreate(nullptr, &at, 2);
    EnemyJetCreate(nullptr, &at, 1, &v);
    for (const EnemyTexSlot* slot : {&EnemyGlowTexSlot, &EnemyJetTexSlot}) {
        ASSERT_NE(slot->list, nullptr);
        ASSERT_EQ(slot->list->count, 1u);
        const qzTextureMemRecord* p = slot->list->textures.get()[0].texture.get();
        ASSERT_TRUE(p && p->record);
        EXPECT_EQ(p->record->desc.width, 32u);
    }
    int owners = 0;
    Task* head = TaskLevelHeads[0];
    // The task list may be a ring, so the walk stops when next comes back to the head as well as
    // on null. The three tasks expected are the owners of the laser, glow and jet slots.
    for (Task* t = head; t; t = t->next == head ? nullptr : t->next) ++owners;
    EXPECT_EQ(owners, 3);
    // The laser archive's pictures, plus one single picture each for glow and jet.
    EXPECT_EQ(qzTexturesInUse, demodata::kEnemyLaserPictures + 2);
    // Deleting the owner tasks must empty the slots and release the textures at once: the checks
    // below run before TearDown ticks the deferred releases.
    TaskDeleteAll();
    for (const EnemyTexSlot* slot : {&EnemyLaserTexSlot, &EnemyGlowTexSlot, &EnemyJetTexSlot}) {
        EXPECT_EQ(slot->owner, nullptr);
        EXPECT_EQ(slot->list, nullptr);
    }
    EXPECT_EQ(qzTexturesInUse, 0);
}

} // namespace enemy_effects_demo_data_test

// --- The placeholder models drawn ---

namespace enemy_effects_demo_data_test {

class EnemyEffectModels : public dlltest::DllDrawTest {
  protected:
    void SetUp() override {
        DllDrawTest::SetUp();
        // Moves the models 120 units along -z, in front of the eye, before they are drawn.
        qzMtxTranslate(qzMatrixStack.top, 0, 0, -120);
    }
};

// Each model draws at least its faces (the device joins strips with
// degenerate triangles): the octahedra 16 triangles (both windings of 8
// faces), the ring two strips of 16; the beam is the demo cube.
TEST_F(EnemyEffectModels, EachPlaceholderDrawsItsFaces) {
    struct Row {
        const char* name;
        std::uint32_t primitives;
    };
    const Row rows[] = {{"object_e_explosion_fire", 16}, {"object_e_explosion_ring", 32},
                        {"object_e_explosion_smoke", 16}, {"object_e_laser_charge", 16}};
    for (const Row& r : rows) {
        const auto* node = Find<const qzObject>(r.name);
        ASSERT_NE(node, nullptr) << r.name;
        // Cleared for each model, because the sum below runs over all recorded draws and would
        // otherwise include the previous model's triangles.
        rec()->ClearCalls();
        qzObjectDraw(node);
        std::uint32_t primitives = 0;
        for (const drawtrace::Draw& d : drawtrace::Draws(*rec())) primitives += d.primitives;
        EXPECT_GE(primitives, r.primitives) << r.name;
    }
    // The beam is checked for drawing something at all, with no lower bound on its triangles.
    const auto* beam = Find<const qzObject>("object_e_laser_beam");
    ASSERT_NE(beam, nullptr);
    rec()->ClearCalls();
    qzObjectDraw(beam);
    EXPECT_FALSE(drawtrace::Draws(*rec()).empty());
}

} // namespace enemy_effects_demo_data_test
