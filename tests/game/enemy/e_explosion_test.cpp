// The enemy explosion: its kind table worked by hand, the growth step that
// rises with age, the fades and the dust rings, the life of each kind, time
// stop, allocation failure, the archive owner and what the layers draw.
#include "src/enemy/Explosion/e_explosion.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texture.h"
#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/enemy_tex.h"
#include "src/world/enemy_work.h"
#include "tests/game/draw_fixture.h"
#include "tests/game/effect/effect_fixture.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/chunk_model_writer.h"
#include "tools/demodata/textures/enemy_effect_lists_writer.h"
#include "tools/testing/low_chunk_model.h"

#include <cstring>

namespace e_explosion_test {

// Explosion tasks are stepped by calling their exec directly, with no scheduler in between, so the
// number of calls is exactly the number of frames. TimeStopMask is a global that one test changes,
// so it is cleared both before and after each test.
class EnemyExplosionLogic : public efftest::EffectTest {
  protected:
    void SetUp() override {
        EffectTest::SetUp();
        TimeStopMask = 0;
    }
    void TearDown() override {
        TimeStopMask = 0;
        EffectTest::TearDown();
    }
    static EnemyExplosion* Of(Task* t) { return static_cast<EnemyExplosion*>(t->work4); }
    // The centre has three different coordinates so that a mixed-up axis would show; the ring test
    // measures its radius from this x of 10 and z of 30 and repeats them as literals.
    static Task* Make(int kind) {
        const qzVector at = {10.0f, 20.0f, 30.0f};
        return EnemyExplosionCreate(&at, kind);
    }
    // Step k of a fresh explosion runs at age k - 1, so n calls cover ages 0 to n - 1. A caller
    // must not run past the deletion, because t is read again on each pass.
    static void Run(Task* t, int n) {
        for (int i = 0; i < n; ++i) t->exec(t);
    }
    static int Dust() { return Count(kEffDustRise); }
};

// These are the values before any step. The scale of 0 keeps a new explosion invisible, and the
// speed of 0.34 is replaced by the kind's own start value at age 0: after two steps kind 3 has
// 0.588 in layer 0.
TEST_F(EnemyExplosionLogic, CreationSetsTheRecordAndTheTask) {
    Task* t = Make(3);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(TaskLevelHeads[3], t);
    EXPECT_STREQ(t->name, "exec");
    EXPECT_EQ(t->display, EnemyExplosionDisplay);
    EXPECT_EQ(t->destructor, nullptr);
    const EnemyExplosion* x = Of(t);
    EXPECT_EQ(x->kind, 3);
    EXPECT_EQ(x->age, 0);
    EXPECT_EQ(x->done, 0);
    EXPECT_EQ(x->position.y, 20.0f);
    EXPECT_EQ(x->alpha[0], 1.0f);
    EXPECT_EQ(x->scale[0], 0.0f);
    EXPECT_EQ(x->speed[0], 0.34f);
}

// The hook the objects below the enemy folder call (dynamite: kind 6).
TEST_F(EnemyExplosionLogic, TheEnemyWorkHookStartsAnExplosion) {
    ASSERT_NE(EnemyExplosionHook, nullptr);
    const qzVector at = {1.0f, 2.0f, 3.0f};
    Task* t = EnemyExplosionHook(&at, 6);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->exec, EnemyExplosionExec);
    EXPECT_EQ(Of(t)->kind, 6);
}

// Two steps (ages 0 and 1) of every kind, worked by hand from the table:
// start values, one step of the speed toward its end by 1 x the rate, and
// the fade of layer 2 (fading after age 0).
TEST_F(EnemyExplosionLogic, TheFirstTwoStepsOfEachKind) {
    // Kinds come in pairs with equal growth and fade values: 0 with 1, 2 with 3, and so on up to 8
    // with 9. What tells the members of a pair apart has to be tested elsewhere, as the dust table
    // does.
    struct Row {
        int kind;
        float scale[3], speed[3], alpha[3];
    };
    // For kind 0, layer 0, age 0 sets scale 2.0 and speed 0.5. At age 1 the speed drops by 0.012 x
    // 1 to 0.488 and is then added, giving 2.488. The order matters: adding the old speed first
    // would give 2.5. Layer 2 loses 0.02 of its alpha at age 1, from 0.7 to 0.68.
    const Row rows[] = {
        {0, {2.488f, 0.99f, 1.797f}, {0.488f, 0.49f, 0.397f}, {0.7f, 0.7f, 0.68f}},
        {1, {2.488f, 0.99f, 1.797f}, {0.488f, 0.49f, 0.397f}, {0.7f, 0.7f, 0.68f}},
        {2, {2.688f, 1.1975f, 1.997f}, {0.588f, 0.5975f, 0.497f}, {0.7f, 0.7f, 0.686f}},
        {3, {2.688f, 1.1975f, 1.997f}, {0.588f, 0.5975f, 0.497f}, {0.7f, 0.7f, 0.686f}},
        {4, {1.085f, 0.388f, 0.89f}, {0.285f, 0.188f, 0.24f}, {0.7f, 0.6f, 0.665f}},
        {5, {1.085f, 0.388f, 0.89f}, {0.285f, 0.188f, 0.24f}, {0.7f, 0.6f, 0.665f}},
        {6, {1.79f, 1.206f, 0.99f}, {0.39f, 0.276f, 0.24f}, {0.7f, 0.6f, 0.665f}},
        {7, {1.79f, 1.206f, 0.99f}, {0.39f, 0.276f, 0.24f}, {0.7f, 0.6f, 0.665f}},
        {8, {1.085f, 0.195f, 0.89f}, {0.285f, 0.095f, 0.24f}, {0.7f, 0.5f, 0.665f}},
        {9, {1.085f, 0.195f, 0.89f}, {0.285f, 0.095f, 0.24f}, {0.7f, 0.5f, 0.665f}},
    };
    for (const Row& r : rows) {
        Task* t = Make(r.kind);
        ASSERT_NE(t, nullptr);
        Run(t, 2);
        const EnemyExplosion* x = Of(t);
        EXPECT_EQ(x->age, 2) << "kind " << r.kind;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(x->scale[i], r.scale[i], 1e-5f) << "kind " << r.kind << " layer " << i;
            EXPECT_NEAR(x->speed[i], r.speed[i], 1e-5f) << "kind " << r.kind << " layer " << i;
            EXPECT_NEAR(x->alpha[i], r.alpha[i], 1e-5f) << "kind " << r.kind << " layer " << i;
        }
        TaskDelete(t);
    }
}

// Kind 0, layer 0: the speed falls by 0.012 x age each step, 0.5 - 0.012 x
// (1 + ... + 8) = 0.068 after age 8; at age 9 the step (0.108) reaches past
// the end speed, which it takes. Its alpha stays through age 10 and fades
// from age 11.
TEST_F(EnemyExplosionLogic, TheSpeedStepGrowsWithAgeAndTheFadeStartsPastItsAge) {
    Task* t = Make(0);
    Run(t, 9); // ages 0 to 8
    EXPECT_NEAR(Of(t)->speed[0], 0.068f, 1e-5f);
    Run(t, 1);
    // The comparison is exact because the end speed is assigned, not reached by subtraction: 0.068
    // - 0.108 would be -0.04, well below 0.05.
    EXPECT_EQ(Of(t)->speed[0], 0.05f);
    Run(t, 1); // age 10
    // Eleven steps have run by now, ages 0 to 10, and the start alpha is untouched. The next step
    // takes off the first 0.05.
    EXPECT_NEAR(Of(t)->alpha[0], 0.7f, 1e-6f);
    Run(t, 1); // age 11
    EXPECT_NEAR(Of(t)->alpha[0], 0.65f, 1e-6f);
}

// Dust rings by kind: how many puffs there are once each listed age has run
// and just before.
TEST_F(EnemyExplosionLogic, DustRingsComeAtTheirAges) {
    struct Row {
        int kind;
        int steps; // ages 0 .. steps - 1 run
        int puffs;
    };
    // Counts add up, since nothing here steps the puffs and earlier rings remain. Kind 0 throws 3
    // at age 10, 4 at age 30 and 5 at age 50, so 3, 7, 12. Kind 3 adds 7 more at age 70 for 19.
    // Kinds 8 and 9 are run through all 46 of their steps and throw none.
    const Row rows[] = {
        {0, 10, 0},  {0, 11, 3},  {0, 30, 3},  {0, 31, 7},  {0, 51, 12}, {0, 181, 12},
        {3, 11, 3},  {3, 31, 7},  {3, 51, 12}, {3, 70, 12}, {3, 71, 19}, {4, 6, 0},
        {4, 7, 3},   {5, 31, 7},  {5, 61, 7},  {6, 30, 0},  {7, 31, 9},  {8, 46, 0},
        {9, 46, 0},
    };
    for (const Row& r : rows) {
        // Puffs are counted over the whole particle list, so those of the row before must go or
        // they would be added to this row's total.
        ParticleFreeAll();
        Task* t = Make(r.kind);
        ASSERT_NE(t, nullptr);
        Run(t, r.steps);
        EXPECT_EQ(Dust(), r.puffs) << "kind " << r.kind << " after " << r.steps << " steps";
        TaskDelete(t);
    }
}

TEST_F(EnemyExplosionLogic, TheRingsRiseAroundTheCentreAtTheirRadius) {
    Task* t = Make(6);
    Run(t, 31); // kind 6 throws 9 puffs of size 5.5 at radius 14 at age 30
    ASSERT_EQ(Dust(), 9);
    for (ParticleRecord* p = EffKindDescs[kEffDustRise].first; p; p = p->next) {
        // The distance is compared squared, 14 x 14 = 196, which avoids a root. Only x and z enter
        // it: the ring is flat, and the unstepped puffs still have the exact height of the centre.
        const float dx = p->pos.x - 10.0f, dz = p->pos.z - 30.0f;
        EXPECT_NEAR(dx * dx + dz * dz, 14.0f * 14.0f, 1e-2f);
        EXPECT_EQ(p->pos.y, 20.0f);
        EXPECT_EQ(p->size, 5.5f);
    }
}

// Each kind runs its last step at age = life, is done on the next run and
// deleted on the one after.
TEST_F(EnemyExplosionLogic, EachKindLivesItsLifeAndEnds) {
    struct Row {
        int kind;
        int steps; // runs with a step
    };
    // The step count is the life plus one, because age 0 is a step too: 181 runs mean a life of
    // 180, 61 mean 60 and 46 mean 45.
    const Row rows[] = {{0, 181}, {3, 181}, {4, 61}, {7, 61}, {8, 46}, {9, 46}};
    for (const Row& r : rows) {
        Task* t = Make(r.kind);
        Run(t, r.steps);
        EXPECT_EQ(Of(t)->done, 0) << "kind " << r.kind;
        EXPECT_EQ(Of(t)->age, r.steps) << "kind " << r.kind;
        // The run that finds the age past the life only sets done. The task stays linked for one
        // more run, so its record can still be read here.
        Run(t, 1);
        EXPECT_EQ(Of(t)->done, 1) << "kind " << r.kind;
        ASSERT_EQ(TaskLevelHeads[3], t) << "kind " << r.kind;
        Run(t, 1);
        // After the deleting run t may no longer be read, so the end is seen from the empty list
        // head instead.
        EXPECT_EQ(TaskLevelHeads[3], nullptr) << "kind " << r.kind;
    }
}

TEST_F(EnemyExplosionLogic, KindsOutsideTheTableOnlyAge) {
    // The values lie on both sides of the table's range of 0 to 9. Scale 0 and alpha 1 are still
    // the creation values, and 300 steps is well past the longest life of 181 runs, so such a task
    // has to be deleted by hand.
    for (int kind : {10, 255, -1}) {
        Task* t = Make(kind);
        Run(t, 300);
        const EnemyExplosion* x = Of(t);
        EXPECT_EQ(x->done, 0) << kind;
        EXPECT_EQ(x->age, 300) << kind;
        EXPECT_EQ(x->scale[0], 0.0f) << kind;
        EXPECT_EQ(x->alpha[0], 1.0f) << kind;
        EXPECT_EQ(Dust(), 0) << kind;
        TaskDelete(t);
    }
}

TEST_F(EnemyExplosionLogic, TimeStopFreezesItAtAgeZero) {
    TimeStopMask = 2;
    Task* t = Make(0);
    Run(t, 20);
    EXPECT_EQ(Of(t)->age, 0);
    EXPECT_EQ(Of(t)->scale[0], 0.0f);
    EXPECT_EQ(Dust(), 0);
    // The stopped frames are not made up for. The first free step is the one of age 0, which sets
    // the start scale of 2.0, so no part of the explosion is skipped.
    TimeStopMask = 0;
    Run(t, 1);
    EXPECT_EQ(Of(t)->age, 1);
    EXPECT_NEAR(Of(t)->scale[0], 2.0f, 1e-6f);
}

// The record fails: no task is left and the archive is not asked for.
namespace {
// Fails just the allocations labelled "e_explosion" and passes the rest on, including those with a
// null label, so that the task itself can still be created and its removal be tested.
void* FailingExplosionAlloc(std::size_t size, const char* file, int line) {
    if (file && std::strcmp(file, "e_explosion") == 0) return nullptr;
    return GameAllocatorTable.alloc(size, file, line);
}
// The other three entries are the ordinary functions, so a block obtained under this table can be
// released after the ordinary one is installed again.
const AllocatorTable kFailingExplosionTable = {FailingExplosionAlloc, GameAllocatorTable.free,
                                               GameAllocatorTable.calloc, GameAllocatorTable.realloc};
} // namespace

TEST_F(EnemyExplosionLogic, WithoutItsRecordNothingIsMade) {
    AllocatorInstall(&kFailingExplosionTable);
    const qzVector at = {0.0f, 0.0f, 0.0f};
    Task* t = EnemyExplosionCreate(&at, 0);
    // The ordinary allocator goes back before the checks, so that neither they nor the teardown
    // run with the failing one.
    AllocatorInstall();
    EXPECT_EQ(t, nullptr);
    // Level 3 would hold the explosion, level 0 the owner of the archive.
    EXPECT_EQ(TaskLevelHeads[3], nullptr);
    EXPECT_EQ(TaskLevelHeads[0], nullptr);
}

// --- The archive ---

class EnemyExplosionArchive : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        AllocatorInstall();
        // Tasks and releases left pending from before are finished first, since the test compares
        // the global texture count and expects an empty slot.
        TaskDeleteAll();
        DeferredReleaseTick(1);
        ASSERT_TRUE(demodata::WriteEnemyEffectLists(DataPath("")));
    }
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        TextureTest::TearDown();
    }
};

TEST_F(EnemyExplosionArchive, LoadsOncePerStageAndItsOwnerClearsTheSlot) {
    ASSERT_EQ(ExplosionTexSlot.owner, nullptr);
    ExplosionTexLoad();
    ASSERT_NE(ExplosionTexSlot.owner, nullptr);
    const qzTexList* list = ExplosionTexSlot.list;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, static_cast<std::uint32_t>(demodata::kEnemyExplosionPictures));
    // Taken after the first load. A second load, or an explosion asking for the archive on
    // creation, must leave both this count and the list pointer as they are.
    const int textures = qzTexturesInUse;
    ExplosionTexLoad();
    const qzVector at = {0.0f, 0.0f, 0.0f};
    EnemyExplosionCreate(&at, 1);
    EXPECT_EQ(ExplosionTexSlot.list, list);
    EXPECT_EQ(qzTexturesInUse, textures);
    int owners = 0;
    // The task list is a ring: the last task's next is the head again, so the step turns that into
    // null to end the loop after one round.
    for (Task* t = TaskLevelHeads[0]; t; t = t->next == TaskLevelHeads[0] ? nullptr : t->next)
        owners += std::strcmp(t->name, "ManTex") == 0;
    EXPECT_EQ(owners, 1);
    TaskDeleteAll();
    EXPECT_EQ(ExplosionTexSlot.owner, nullptr);
    EXPECT_EQ(ExplosionTexSlot.list, nullptr);
    EXPECT_EQ(qzTexturesInUse, 0);
}

// --- Drawing ---

class EnemyExplosionDraw : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        TimeStopMask = 0;
        ASSERT_TRUE(qzVertexWorkInit());
        qzMtxIdentityTop();
        qzMtxTranslate(qzMatrixStack.top, 0.0f, 0.0f, -200.0f);
        // The three layers get separate nodes on one shared cube, so each visible layer costs the
        // same number of draws.
        for (int i = 0; i < 3; ++i) {
            node_[i] = Low<qzObject>();
            node_[i]->model = cube_.get();
            node_[i]->scl[0] = node_[i]->scl[1] = node_[i]->scl[2] = 1.0f;
            ExplosionLayerModels[i] = node_[i];
        }
    }
    void TearDown() override {
        // The global table must not keep pointers to this fixture's nodes once the test is over.
        for (auto& m : ExplosionLayerModels) m = nullptr;
        DrawTest::TearDown();
    }
    int DrawsOf(Task* t) {
        rec()->ClearCalls();
        EnemyExplosionDisplay(t);
        return static_cast<int>(Draws().size());
    }
    chunktest::LowChunkModel cube_{demodata::ChunkCube(1.0f, 0, 0xFFFFFFFFu, 0xFFFFFFFFu)};
    qzObject* node_[3] = {};
};

TEST_F(EnemyExplosionDraw, OnlyLayersWithScaleAndAlphaAreDrawnAndTheStatesComeBack) {
    const qzVector at = {0.0f, 0.0f, 0.0f};
    Task* t = EnemyExplosionCreate(&at, 0);
    ASSERT_NE(t, nullptr);
    // Created: only layer 0 has alpha, but its scale is 0.
    EXPECT_EQ(DrawsOf(t), 0);
    auto* x = static_cast<EnemyExplosion*>(t->work4);
    x->scale[0] = x->scale[1] = x->scale[2] = 1.0f;
    x->alpha[0] = x->alpha[1] = x->alpha[2] = 0.5f;
    // The draws per layer are measured rather than written down, so a different cube model would
    // not break the rows below, which expect either all layers or two thirds of them.
    const int all = DrawsOf(t);
    ASSERT_GT(all, 0);
    ASSERT_EQ(all % 3, 0);
    const int one = all / 3;
    struct Row {
        const char* what;
        int layer;
        float scale, alpha;
        int draws;
    };
    // Zero is the limit and is itself excluded: 0.001 is still drawn, 0 and -0.01 are not. A layer
    // of scale 0 is skipped even with alpha 0.5.
    const Row rows[] = {
        {"alpha 0", 1, 1.0f, 0.0f, 2 * one},     {"alpha below 0", 2, 1.0f, -0.01f, 2 * one},
        {"small alpha", 2, 1.0f, 0.001f, all}, {"scale 0", 0, 0.0f, 0.5f, 2 * one},
    };
    // Recognisable values that the display has to put back; with zeros, a display that merely
    // cleared the states would pass.
    qzControlFlags = 0x204;
    ConstantColor[0] = 0.25f;
    for (const Row& r : rows) {
        x->scale[r.layer] = r.scale;
        x->alpha[r.layer] = r.alpha;
        EXPECT_EQ(DrawsOf(t), r.draws) << r.what;
        // Each row changes one layer, so that layer is made visible again before the next row.
        x->scale[r.layer] = 1.0f;
        x->alpha[r.layer] = 0.5f;
        EXPECT_EQ(qzControlFlags, 0x204u) << r.what;
        EXPECT_EQ(ConstantColor[0], 0.25f) << r.what;
    }
    EXPECT_EQ(qzMatrixStack.top, qzMatrixStack.base);
    qzControlFlags = 0;
}

} // namespace e_explosion_test
