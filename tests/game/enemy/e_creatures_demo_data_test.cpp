// The demo data of the path-following creature, the ghosts, the gun robot,
// the thrower and the rolling spiked enemy: the library's placeholder models,
// motions and the twelve flight paths of each path-following kind under the
// names the code looks up, ghost parts its vertex deformers can copy, and the
// robot's and thrower's nodes that their code finds by place.
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/model_deformer.h"
#include "src/enemy/e1000/e_1000.h"
#include "src/enemy/ghost/e_ghost.h"
#include "src/enemy/ghost/e_pathghost.h"
#include "src/enemy/pathmurak/e_pathmurak.h"
#include "src/enemy/saru/e_saru.h"
#include "src/enemy/uni/e_uni.h"
#include "src/world/path.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

namespace e_creatures_demo_data_test {

// Loads a copy of the data library from a temporary directory, runs each enemy's own load
// functions and checks the global tables they fill. Each test writes the library file first, then
// loads it, then calls the loaders, because the loaders depend on a loaded library. One test goes
// on to build and run ghost deformers; the other works out node matrices on a borrowed matrix
// stack. The tables are shared by the whole process, so teardown clears them before it unloads the
// library.
class CreaturesDemoData : public textest::TextureTest {
  protected:
    // Tasks that an earlier test left in the process are deleted before this one begins. The
    // release tick has to follow the deletion, so that it can deal with what the deletion put off.
    void SetUp() override {
        TextureTest::SetUp();
        AllocatorInstall();
        TaskDeleteAll();
        DeferredReleaseTick(1);
    }
    // The order matters: tasks go first, while the models they may use are still loaded, then the
    // global pointers are cleared, and the library is unloaded after that. Unloading earlier would
    // leave the tables pointing at data that is gone.
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        for (const PathRecord*& p : PathMurakPaths) p = nullptr;
        for (const PathRecord*& p : PathGhostPaths) p = nullptr;
        PathMurakModel = nullptr;
        PathMurakMotionTable[0].motion = nullptr;
        for (auto& set : GhostPartModels)
            for (const qzObject*& m : set) m = nullptr;
        for (const qzObject*& m : GhostPoseModels) m = nullptr;
        for (const qzMotion*& m : GhostPoseMotions) m = nullptr;
        GhostScareSecondMotion = nullptr;
        SaruModel = nullptr;
        for (EnemyMotionEntry& m : SaruMotionTable) m.motion = nullptr;
        E1000Model = nullptr;
        E1000JetModel = nullptr;
        for (EnemyMotionEntry& m : E1000MotionTable) m.motion = nullptr;
        for (const qzObject*& m : UniModels) m = nullptr;
        UniSpikeModel = UniGlowModel = nullptr;
        UniSpikeMotion = nullptr;
        DataLibraryUnload();
        TextureTest::TearDown();
    }
};

TEST_F(CreaturesDemoData, TheLibraryHasTheModelsMotionsAndPaths) {
    // The file has to be in place before the load call, at the relative path under which the
    // library is looked for.
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    PathMurakPathsLoad();
    PathGhostPathsLoad();
    // One bound serves both tables, which holds because each path-following kind has the same
    // number of paths, twelve.
    for (int i = 0; i < kPathMurakPaths; ++i) {
        // These two checks stop the test on a null entry, since the lines after them read through
        // the pointers.
        ASSERT_NE(PathMurakPaths[i], nullptr) << i;
        ASSERT_NE(PathGhostPaths[i], nullptr) << i;
        EXPECT_GE(PathMurakPaths[i]->count, 4) << "long enough to fly a stretch";
        EXPECT_GT(PathGhostPaths[i]->length, 0.0f);
    }
    EXPECT_NE(PathMurakFloatingModel(), nullptr);
    EXPECT_NE(PathMurakMotionTable[0].motion, nullptr);
    GhostModelsLoad();
    for (int s = 0; s < kGhostSets; ++s)
        for (int p = 0; p < 3; ++p) EXPECT_NE(GhostPartModels[s][p], nullptr) << s << " " << p;
    for (int i = 0; i < kGhostPoses; ++i) {
        EXPECT_NE(GhostPoseModels[i], nullptr) << i;
        EXPECT_NE(GhostPoseMotions[i], nullptr) << i;
    }
    EXPECT_NE(GhostScareSecondMotion, nullptr);
    SaruModelLoad();
    EXPECT_NE(SaruModel, nullptr);
    for (const EnemyMotionEntry& m : SaruMotionTable) EXPECT_NE(m.motion, nullptr);
    E1000ModelLoad();
    EXPECT_NE(E1000Model, nullptr);
    for (const EnemyMotionEntry& m : E1000MotionTable) EXPECT_NE(m.motion, nullptr);
    UniModelsLoad();
    EXPECT_NE(UniModels[0], nullptr);
    EXPECT_NE(UniModels[1], nullptr);
    EXPECT_NE(UniSpikeModel, nullptr);
    EXPECT_NE(UniSpikeMotion, nullptr);
    EXPECT_NE(UniGlowModel, nullptr);

    // The work starts zeroed, so a deformer found non-null below was made by GhostPartsMake and is
    // not a leftover value.
    GhostWork parts{};
    EXPECT_TRUE(GhostPartsMake(&parts, kGhostSetFloater, 3, {0, 0.9f, 0x3000, 0xBCC}));
    for (ModelDeformer* d : parts.deformers) {
        ASSERT_NE(d, nullptr);
        // Running each deformer once shows that the library's parts have vertex data it can copy;
        // a non-null pointer alone would not show that.
        ModelDeformerExec(d);
    }
    GhostPartsFree(&parts);
    // Freeing must also set the pointer back to null, so that nothing can use or free the deformer
    // a second time through this work.
    EXPECT_EQ(parts.deformers[0], nullptr);
}

TEST_F(CreaturesDemoData, TheRobotAndTheThrowerHaveTheNodesTheirCodeLooksUp) {
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    qzMatrix stack[kQzMatrixStackSlots];
    // The stack state, its block and the view matrix are globals shared with other tests, so all
    // three are saved here and put back at the end.
    const qzMatrixStackState savedStack = qzMatrixStack;
    qzMatrix* const savedBlock = qzMatrixStackBlock;
    const qzMatrix savedView = qzViewMatrix;
    // The block is switched to the local array before the init call, so that the stack starts out
    // in the test's own memory.
    qzMatrixStackBlock = stack;
    qzMatrixStackInit();

    // The guns' muzzle points in the robot's frame (drawn a quarter turn on)
    // are where its exec puts the muzzles before anything is drawn.
    E1000ModelLoad();
    ASSERT_NE(E1000Model, nullptr);
    EXPECT_NE(E1000JetModel, nullptr) << "the jet flame";
    // Angles count 0x10000 to a full turn, so 0x4000 is 90 degrees. The turn goes onto the stack
    // top, and the node matrices worked out below include it.
    qzMtxRotYOrTop(nullptr, 0x4000);
    const struct {
        int node;
        qzVector muzzle;
    } guns[] = {{kE1000GunNode1, kE1000Muzzle1}, {kE1000GunNode0, kE1000Muzzle0}};
    for (const auto& gun : guns) {
        SCOPED_TRACE(gun.node);
        qzMatrix m;
        // The lookup returns 1 when the model has the node and fills `m`. No motion is given, so
        // the node stands as the model itself places it.
        ASSERT_EQ(qzObjectNodeMatrixMotion(E1000Model, nullptr, 0.0f, gun.node, &m), 1);
        // The muzzle point is given in the gun node's frame; the matrix carries it into the
        // robot's frame, where it can be compared with the constant.
        const qzVector at = qzMtxApply(m, kE1000MuzzlePoint, true);
        EXPECT_NEAR(at.x, gun.muzzle.x, 1e-3f);
        EXPECT_NEAR(at.y, gun.muzzle.y, 1e-3f);
        EXPECT_NEAR(at.z, gun.muzzle.z, 1e-3f);
    }
    qzMatrix jet;
    EXPECT_EQ(qzObjectNodeMatrixMotion(E1000Model, nullptr, 0.0f, kE1000JetNode, &jet), 1);
    // Nodes are numbered from 0, so seven nodes end at index 6. Asking for index 7 must fail with
    // 0 and not run past the model.
    EXPECT_EQ(qzObjectNodeMatrixMotion(E1000Model, nullptr, 0.0f, kE1000ModelNodes, &jet), 0) << "seven nodes";

    // The thrower's hand is a node of its own, beside the body.
    qzMtxIdentityTop();
    SaruModelLoad();
    ASSERT_NE(SaruModel, nullptr);
    qzMatrix hand;
    ASSERT_EQ(qzObjectNodeMatrixMotion(SaruModel, nullptr, 0.0f, kSaruHandNode, &hand), 1);
    // Elements 3 and 7 end the first two rows of four and hold the x and y offset. The stack top
    // was set back to identity, so 3 and 6 are the hand's own offsets, free of the robot's quarter
    // turn.
    EXPECT_FLOAT_EQ(hand.m[3], 3.0f);
    EXPECT_FLOAT_EQ(hand.m[7], 6.0f);

    qzMatrixStack = savedStack;
    // The block must stop pointing at `stack` before the function returns and the array goes away.
    qzMatrixStackBlock = savedBlock;
    qzViewMatrix = savedView;
}

} // namespace e_creatures_demo_data_test
