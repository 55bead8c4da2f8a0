// The demo data of the creature enemy: the library's placeholder models and
// motions under the names the code looks up, laid out as the arms and the
// eye capture expect them, and its archive, loaded once per stage by the
// first creature and given back with its "ManTex" owner.
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/enemy/enemy_tex.h"
#include "src/enemy/murak/e_murak.h"
#include "src/enemy/pathmurak/e_pathmurak.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/textures/enemy_murak_lists_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

namespace e_murak_demo_data_test {

// Checks the data the creature code looks up by name or by position, from two sources: the data
// library, copied into the test's resource directory and loaded from there, and the texture
// archive that SetUp writes. The library tests load the DLL first and then walk the node links the
// arm code follows. The archive test needs no library: it runs the creatures' first call directly
// and watches the shared texture slot fill, stay put and empty again.
int ChainLength(const qzObject* n) {
    int k = 0;
    for (; n; n = n->child.get()) ++k;
    return k;
}

class EMurakDemoData : public textest::TextureTest {
  protected:
    // Tasks and deferred releases left from before are cleared ahead of writing the archive, so
    // the texture count checked later starts from this test's own work.
    void SetUp() override {
        TextureTest::SetUp();
        AllocatorInstall();
        TaskDeleteAll();
        DeferredReleaseTick(1);
        ASSERT_TRUE(demodata::WriteEnemyMurakLists(DataPath("")));
    }
    // The order matters: tasks go first, then the global model and motion pointers are cleared,
    // and the library is unloaded last. Those pointers lead into the loaded DLL and would dangle
    // after DataLibraryUnload.
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        MurakModels = {};
        for (EnemyMotionEntry& e : MurakMotionTable) e.motion = nullptr;
        PathMurakModel = nullptr;
        PathMurakMotionTable[0].motion = nullptr;
        DataLibraryUnload();
        TextureTest::TearDown();
    }
};

TEST_F(EMurakDemoData, TheLibraryHasTheModelsAndMotionsLaidOutForTheArms) {
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    MurakModelsLoad();
    for (int i = 0; i < kMurakModelCount; ++i) {
        SCOPED_TRACE(MurakModelSymbols[i]);
        ASSERT_NE(MurakModels.models[i], nullptr);
        EXPECT_NE(MurakModels.models[i]->model.get(), nullptr);
        // MurakTextureWord finds the word that drawing rewrites for the body animation, so a null
        // here would mean a model without a texture to animate.
        EXPECT_NE(MurakTextureWord(MurakModels.models[i]), nullptr) << "a body texture to animate";
    }
    for (int form : {kMurakModelStanding, kMurakModelFloating}) {
        const qzObject* root = MurakModels.models[form];
        const qzObject* armA = root->child.get();
        ASSERT_NE(armA, nullptr);
        const qzObject* armB = armA->sibling.get();
        ASSERT_NE(armB, nullptr);
        // ChainLength counts the node it starts from, so the shoulder is included in
        // kMurakArmNodes.
        EXPECT_EQ(ChainLength(armA), kMurakArmNodes);
        EXPECT_EQ(ChainLength(armB), kMurakArmNodes);
        ASSERT_NE(armB->sibling.get(), nullptr) << "the head comes last";
        EXPECT_EQ(armB->sibling->sibling.get(), nullptr);
    }
    for (int i = 0; i < kMurakMotions; ++i) {
        ASSERT_NE(MurakMotionTable[i].motion, nullptr) << i;
        EXPECT_GT(MurakMotionTable[i].motion->frameCount, 1) << i;
    }
    ASSERT_NE(MurakModels.eyeGlow, nullptr) << "the eye glow";
    EXPECT_NE(MurakModels.eyeGlow->model.get(), nullptr);
    EXPECT_NE(MurakModels.eyeGlowMotion, nullptr);
}

TEST_F(EMurakDemoData, TheFirstCreatureLoadsTheArchiveOnceAndItGoesWithItsOwner) {
    // The path-following creature shares the archive and its owner, whichever
    // kind comes first.
    const struct {
        TaskFunc first, second;
        const char* row;
    } orders[] = {{EnemyMurak, EnemyMurak, "two creatures"},
                  {EnemyMurak, EnemyPathMurak, "creature, then path creature"},
                  {EnemyPathMurak, EnemyMurak, "path creature, then creature"}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order.row);
        Task* a = TaskCreateWithWork(kTaskEntity, 2, order.first, "first");
        Task* b = TaskCreateWithWork(kTaskEntity, 2, order.second, "second");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // The task's function is called by hand, since creating the task does not run it. The slot
        // is therefore filled by this call and not by the creation above.
        order.first(a);
        const qzTexList* first = MurakTexSlot.list;
        ASSERT_NE(first, nullptr);
        // Texture numbers start at 0, so drawing frame 10 needs a list of 11.
        EXPECT_EQ(first->count, 11u) << "frames 4 to 10 of the body are drawn";
        ASSERT_NE(MurakTexSlot.owner, nullptr);
        EXPECT_STREQ(MurakTexSlot.owner->name, "ManTex");
        EXPECT_EQ(MurakTexSlot.owner->destructor, MurakTexRelease);
        const Task* owner = MurakTexSlot.owner;
        order.second(b);
        EXPECT_EQ(MurakTexSlot.list, first) << "loaded once";
        EXPECT_EQ(MurakTexSlot.owner, owner);
        // The owner is a task too, so this also runs its destructor, which must empty the slot;
        // otherwise the next order would find a stale list.
        TaskDeleteAll();
        EXPECT_EQ(MurakTexSlot.owner, nullptr);
        EXPECT_EQ(MurakTexSlot.list, nullptr);
        EXPECT_EQ(qzTexturesInUse, 0);
    }
}

TEST_F(EMurakDemoData, ThePathCreatureFliesOnTheFloatingCreaturesModel) {
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    // MurakModelsLoad is not called here, so the accessor itself has to leave the model table
    // filled. The second check rules out two equal nulls.
    EXPECT_EQ(PathMurakFloatingModel(), MurakModels.models[kMurakModelFloating]);
    EXPECT_NE(PathMurakFloatingModel(), nullptr);
}

} // namespace e_murak_demo_data_test
