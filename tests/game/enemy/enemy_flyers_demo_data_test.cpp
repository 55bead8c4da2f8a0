// The demo data of the swooping enemy and the gunner flyer: the library's
// placeholder models (each with a second node, their debris) and the motions
// of both motion tables under the names the flyers look up, and their
// archives, loaded once per stage and given back with their owners.
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/enemy/batabata/e_batabata.h"
#include "src/enemy/beeton/e_beeton.h"
#include "src/enemy/enemy_tex.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/textures/enemy_flyer_lists_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

namespace enemy_flyers_demo_data_test {

// Writes the flyers' texture lists to the test's data folder and clears the tasks on both sides of
// a test, so the texture totals count just what that test loaded.
class EnemyFlyersDemoData : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        AllocatorInstall();
        TaskDeleteAll();
        DeferredReleaseTick(1);
        ASSERT_TRUE(demodata::WriteEnemyFlyerLists(DataPath("")));
    }
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        // Also runs after the archive test, which works from the written lists and does not load
        // the library.
        DataLibraryUnload();
        TextureTest::TearDown();
    }
};

TEST_F(EnemyFlyersDemoData, TheLibraryHasTheModelsAndEveryMotion) {
    // The library is copied to the path the loader looks in; without this step DataLibraryLoad
    // would have nothing to open in the test's folder.
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    for (const char* name : {kBatabataModelSymbol, kBeetonModelSymbol}) {
        const auto* node = static_cast<const qzObject*>(DataLibGetSymbol(name));
        ASSERT_NE(node, nullptr) << name;
        EXPECT_NE(node->model.get(), nullptr) << name;
        EXPECT_NE(node->child.get(), nullptr) << name << ": its second node";
    }
    for (const char* name : kBatabataMotionSymbols) {
        const auto* motion = static_cast<const qzMotion*>(DataLibGetSymbol(name));
        ASSERT_NE(motion, nullptr) << name;
        // One frame would be a still pose, so a motion needs at least two to have anything to
        // play.
        EXPECT_GT(motion->frameCount, 1) << name;
    }
    for (const char* name : kBeetonMotionSymbols) {
        const auto* motion = static_cast<const qzMotion*>(DataLibGetSymbol(name));
        ASSERT_NE(motion, nullptr) << name;
        EXPECT_GT(motion->frameCount, 1) << name;
    }
}

TEST_F(EnemyFlyersDemoData, TheArchivesLoadOnceAndGoWithTheirOwners) {
    // The two arrays go together by index: slot i is loaded from archive name i.
    EnemyTexSlot* slots[2] = {&BatabataTexSlot, &BeetonTexSlot};
    const char* names[2] = {kBatabataTexArchive, kBeetonTexArchive};
    for (int i = 0; i < 2; ++i) {
        // Ties the name the game asks for to the one the writer used. If they drifted apart, the
        // load below would look for an archive that was not written.
        EXPECT_STREQ(names[i], demodata::kEnemyFlyerLists[i]);
        ASSERT_EQ(EnemyTexLoad(slots[i], names[i]), 1) << names[i];
        // A second load of a filled slot also reports 1, so callers need not ask first whether it
        // is loaded.
        ASSERT_EQ(EnemyTexLoad(slots[i], names[i]), 1);
        ASSERT_NE(slots[i]->list, nullptr);
        EXPECT_EQ(slots[i]->list->count, static_cast<std::uint32_t>(demodata::kEnemyFlyerPictures));
    }
    // Four successful loads, but the pictures of two archives: the repeats must not have taken
    // textures of their own.
    EXPECT_EQ(qzTexturesInUse, 2 * demodata::kEnemyFlyerPictures);
    // The slots do not clear themselves; they are emptied when their owner tasks are deleted,
    // which is why list and owner are both checked for null.
    TaskDeleteAll();
    for (const EnemyTexSlot* slot : slots) {
        EXPECT_EQ(slot->owner, nullptr);
        EXPECT_EQ(slot->list, nullptr);
    }
    EXPECT_EQ(qzTexturesInUse, 0);
}

} // namespace enemy_flyers_demo_data_test
