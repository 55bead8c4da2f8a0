// The garden's items run together as the garden runs them: a saved seed is
// planted in an empty tree spot restored from the garden save, the sprout is
// watered up into a young tree and an adult, its fruit ripens with water and
// falls when the tree is shaken; the garden is packed, left and restored,
// and the tree and the fallen fruit come back as they were.
#include "tests/game/petworld/creature_rig.h"

#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/objects/al_item_frame.h"
#include "src/petworld/objects/alo_fruit.h"
#include "src/petworld/objects/alo_growtree.h"
#include "src/petworld/objects/alo_seed.h"
#include "src/petworld/pet_activities.h"
#include "tools/demodata/pet_garden_writer.h"

#include <cstring>

namespace garden_items_run_test {

class GardenItemsRunTest : public creaturetest::CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        for (int kind : {2, 3, 7, 9}) AL_ClearSavedList(kind);
        for (int t = 0; t < kGardenTrees; ++t) {
            const demodata::TreeRecord empty = demodata::MakeTreeRecord(0, 0, 0, 0, {0, 0, 0}, 0);
            std::memcpy(AL_GetGardenBlock()->trees[0][t], empty.data(), 8);
        }
        waterer_ = PutEntity(-1, {});
        CollisionShape can{};
        can.attribute = 173;
        CollisionInit(waterer_, &can, 1, 0);
    }
    // The tree of the garden's first spot: its save record is the first.
    static Task* SpotTree() {
        for (int n = 0; n < WorldEntities.count[kAlwTree]; ++n) {
            Task* t = ALW_GetEntityTask(kAlwTree, n);
            if (AL_GetTreeWork(t)->record == AL_GetGardenBlock()->trees[0][0]) return t;
        }
        return nullptr;
    }
    void Water(Task* t, bool on) {
        CollisionInfo* c = t->entity->colli;
        c->hits[0] = on ? CollisionHitRecord{4, 0, 0, waterer_} : CollisionHitRecord{0xFF, 0xFF, 0, nullptr};
        if (on) c->flags |= kColliTouched;
    }
    // Frames of the garden until `done` holds (at most `limit`); the frames run.
    template <typename Done> int RunUntil(Done done, int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            TaskRunAll();
            if (done()) return frame;
        }
        return -1;
    }
    Task* waterer_ = nullptr;
};

TEST_F(GardenItemsRunTest, APlantedSeedGrowsIntoATreeWhoseFruitFallsAndIsKept) {
    // A seed of kind 2 kept in the garden save; the garden restored.
    ItemSaveEntry* seedEntry = &AL_GetSavedList(kAlwSeed)[0];
    *seedEntry = ItemSaveEntry{2, 1, 0, 0, 0.0f, 30.0f, 0.0f};
    AL_RestoreGarden();
    ASSERT_EQ(WorldEntities.count[kAlwTree], kGardenTrees);
    ASSERT_EQ(WorldEntities.count[kAlwSeed], 1);
    Task* seed = ALW_GetEntityTask(kAlwSeed, 0);
    Task* tree = SpotTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(AL_GetTreeWork(tree)->state, kTreeEmpty);

    // A creature plants it: it tells the spot the seed's kind and the seed goes.
    ALW_EntryOf(tree)->notice = kItemCommandPlant;
    ALW_EntryOf(tree)->spareA = static_cast<std::int16_t>(seed->entity->rot.x);
    AL_ClearSaveEntry(seedEntry);
    TaskSetDeleted(seed);
    TaskRunAll();
    AL_TreeWork* w = AL_GetTreeWork(tree);
    ASSERT_EQ(w->state, kTreeSprout);
    EXPECT_EQ(w->kind, 3);

    // Watered as a sprout and as a young tree: 182 + 202 frames to spring up,
    // 182 + 202 more to the adult.
    Water(tree, true);
    TaskRunAll();
    Water(tree, false);
    EXPECT_EQ(RunUntil([&] { return w->state == kTreeYoungGrowing; }, 1000), 182 + 202);
    Water(tree, true);
    TaskRunAll();
    Water(tree, false);
    ASSERT_EQ(w->state, kTreeWatered);
    EXPECT_EQ(RunUntil([&] { return w->state == kTreeAdultGrown; }, 1000), 182 + 202);
    EXPECT_EQ(w->life, 6000);

    // The fruit grows back after its delay; water ripens it.
    ASSERT_GT(RunUntil([&] { return w->slots[0].ripeness >= 0.0f; }, 7000), 0);
    for (int i = 0; i < 2; ++i) {
        Water(tree, true);
        TaskRunAll();
        Water(tree, false);
    }
    ASSERT_GT(RunUntil([&] { return w->slots[0].ripeness > 0.9f; }, 100), 0);

    // Shaken hard, again and again, until a fruit falls.
    int shakes = 0;
    while (WorldEntities.count[kAlwFruit] == 0 && shakes < 40) {
        AL_GetTreeShake(tree)->shake = {1.0f, 0.0f, 0.0f};
        TaskRunAll();
        TaskRunAll();
        ++shakes;
    }
    ASSERT_EQ(WorldEntities.count[kAlwFruit], 1);
    Task* fruit = ALW_GetEntityTask(kAlwFruit, 0);
    EXPECT_EQ(fruit->entity->rot.x, 2 + 3) << "seed kind s, tree kind s + 1, fruit kind s + 3";
    // It falls a while.
    for (int i = 0; i < 30; ++i) TaskRunAll();

    // Packed, left and restored: the tree as an adult of its kind, the fruit whole.
    AL_PackTrees();
    AL_PackSavedObjects(kAlwFruit);
    const std::uint8_t* record = AL_GetGardenBlock()->trees[0][0];
    EXPECT_EQ(record[0], 3);
    EXPECT_EQ(record[1], kTreeStagePlanted);
    const int life = w->life;
    EXPECT_LT(life, 6000) << "it has aged";
    EXPECT_EQ(record[2], life / 100);
    const float fallenX = fruit->entity->pos.x;
    TaskDeleteAll();
    ALW_InitWorld();
    AL_RestoreGarden();
    Task* again = SpotTree();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(AL_GetTreeWork(again)->state, kTreeAdultGrown);
    EXPECT_EQ(AL_GetTreeWork(again)->kind, 3);
    EXPECT_EQ(AL_GetTreeWork(again)->life, life / 100 * 100);
    ASSERT_EQ(WorldEntities.count[kAlwFruit], 1);
    Task* restored = ALW_GetEntityTask(kAlwFruit, 0);
    EXPECT_EQ(restored->entity->rot.x, 5);
    EXPECT_EQ(restored->entity->rot.z, kFruitWhole);
    EXPECT_FLOAT_EQ(restored->entity->pos.x, fallenX);
    EXPECT_EQ(WorldEntities.count[kAlwSeed], 0) << "the planted seed is gone from the save";
}

} // namespace garden_items_run_test
