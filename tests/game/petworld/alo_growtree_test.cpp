// Growing trees: set-up from the saved record (damaged records included),
// the record written back, planting, the sprout's water steps, springing up,
// the adult's ageing by water, the hard shake's two events, dropping fruit
// (and the garden tree of another garden dropping none), the tree shape
// check, and withering down to an empty spot again.
#include "tests/game/petworld/creature_rig.h"

#include "graphics/model/qz_object.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/kit/al_shape_models.h"
#include "src/petworld/objects/al_item_frame.h"
#include "src/petworld/objects/al_item_models.h"
#include "src/petworld/objects/alo_fruit.h"
#include "src/petworld/objects/alo_growtree.h"
#include "src/petworld/pet_activities.h"
#include "tools/demodata/pet_garden_writer.h"

#include <algorithm>
#include <vector>

namespace growtree_test {

using demodata::MakeTreeRecord;

// Fixture that builds a tree from an eight-byte saved record, runs it frame by frame and reads its
// work data, its shapes and the record it writes back. Water, seeds and shakes are fed in by
// writing directly to the fields the tree reads, so no watering can, pet or player has to act. The
// random drop timers are either checked as a range or overwritten before use.
class GrowTreeTest : public creaturetest::CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        // Dropped fruit are kept in the save, so the list is emptied to keep those of an earlier
        // test out of the way.
        AL_ClearSavedList(kAlwFruit);
        waterer_ = PutEntity(-1, {});
        CollisionShape can{};
        can.attribute = 173;
        CollisionInit(waterer_, &can, 1, 0);
    }
    // All trees of a test share record_, and a running tree writes to it every frame. Creating
    // another tree replaces its contents, so only the newest tree should be run when the record is
    // checked.
    Task* Tree(const demodata::TreeRecord& r) {
        std::copy(r.begin(), r.end(), record_);
        const qzVector at{10.0f, 5.0f, -4.0f};
        Task* t = ALO_CreateGrowTree(&at, record_);
        EXPECT_NE(t, nullptr);
        return t;
    }
    static AL_TreeWork* W(Task* t) { return AL_GetTreeWork(t); }
    static bool On(Task* t, int n) { return AL_ItemShapeOn(t, n); }
    static void Frames(Task* t, int n) {
        for (int i = 0; i < n; ++i) ALO_GrowTreeExec(t);
    }
    // The watering can touching the tree's watering target, or not.
    void Water(Task* t, bool on) {
        CollisionInfo* c = t->entity->colli;
        c->hits[0] = on ? CollisionHitRecord{4, 0, 0, waterer_} : CollisionHitRecord{0xFF, 0xFF, 0, nullptr};
        if (on) c->flags |= kColliTouched;
    }
    // The tree takes up the notice and the seed value on its next step and resets both.
    static void Plant(Task* t, int seedKind) {
        ALW_EntryOf(t)->notice = kItemCommandPlant;
        ALW_EntryOf(t)->spareA = static_cast<std::int16_t>(seedKind);
    }
    // The factors 0.6 and 0.8 make the vector's length equal to speed, since 0.36 + 0.64 = 1. The
    // tree therefore has to judge the whole length, as neither component reaches it alone.
    static void Shake(Task* t, float speed) { AL_GetTreeShake(t)->shake = {speed * 0.6f, 0.0f, speed * 0.8f}; }
    std::uint8_t record_[8] = {};
    Task* waterer_ = nullptr;
};

// Water and life are stored in hundreds and growth in hundredths: 55 becomes life 5500, 80 becomes
// water 8000 and 40 becomes growth 0.4. Stage decides whether the third byte is growth or life.
// Kind 8 ignores the stage and water bytes and always gets stage 5 with 10000 water. A kind out of
// range is cleared to 0, while a stage out of range keeps the kind.
TEST_F(GrowTreeTest, SetUpFromTheRecordByStage) {
    struct Row {
        const char* what;
        demodata::TreeRecord record;
        int state, stage, kind, water, life;
        float growth;
        std::vector<int> shapes;
    };
    const Row rows[] = {
        {"empty spot", MakeTreeRecord(0, 0, 0, 0, {0, 0, 0}, 0), kTreeEmpty, 0, 0, 0, 0, 0.0f, {3}},
        {"no kind: empty whatever the stage", MakeTreeRecord(0, 3, 50, 40, {0, 0, 0}, 0), kTreeEmpty, 0, 0, 4000, 0,
         0.0f, {3}},
        {"stage 4 is read as empty", MakeTreeRecord(2, 4, 50, 40, {0, 0, 0}, 0), kTreeEmpty, 0, 2, 4000, 0, 0.0f, {3}},
        {"sprout", MakeTreeRecord(2, 1, 0, 30, {0, 0, 0}, 0), kTreeSprout, 1, 2, 3000, 0, 0.0f, {4}},
        {"young", MakeTreeRecord(2, 2, 40, 70, {0, 0, 0}, 0), kTreeYoungGrowing, 2, 2, 7000, 0, 0.4f, {6, 8}},
        {"adult planted", MakeTreeRecord(3, 3, 55, 80, {50, 20, -10}, 0), kTreeAdultGrown, 3, 3, 8000, 5500, 1.0f,
         {0, 1, 2, 7}},
        {"the garden's own, whatever its stage byte", MakeTreeRecord(8, 1, 0, 20, {0, 0, 0}, 0), kTreeAdultGrown, 5,
         8, 10000, 0, 0.0f, {0, 1, 2, 7}},
        {"a damaged kind is an empty spot", MakeTreeRecord(9, 3, 50, 40, {0, 0, 0}, 0), kTreeEmpty, 0, 0, 4000, 0,
         0.0f, {3}},
        {"a damaged stage is an empty spot", MakeTreeRecord(2, 7, 50, 40, {0, 0, 0}, 0), kTreeEmpty, 0, 2, 4000, 0,
         0.0f, {3}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Task* t = Tree(r.record);
        const AL_TreeWork* w = W(t);
        EXPECT_EQ(w->state, r.state);
        EXPECT_EQ(w->stage, r.stage);
        EXPECT_EQ(w->kind, r.kind);
        EXPECT_EQ(w->water, r.water);
        EXPECT_EQ(w->life, r.life);
        EXPECT_FLOAT_EQ(w->growth, r.growth);
        // All nine shapes are checked, so one wrongly left on fails as well as one that is
        // missing.
        for (int n = 0; n < 9; ++n) {
            const bool wanted = std::find(r.shapes.begin(), r.shapes.end(), n) != r.shapes.end();
            EXPECT_EQ(On(t, n), wanted) << "shape " << n;
        }
        EXPECT_EQ(ALW_EntryOf(t)->kind, kAlwTree);
        // The tree stands 1.1 below the place it was given.
        EXPECT_FLOAT_EQ(t->entity->pos.y, 5.0f - 1.1f);
    }
}

// Ripeness is stored in fiftieths, with a sign: 50 gives 1.0, 20 gives 0.4 and -10 gives -0.2.
TEST_F(GrowTreeTest, AnAdultRecordGivesRipenessFacingAndAGardensOwnTreeItsGarden) {
    Task* t = Tree(MakeTreeRecord(3, 3, 55, 80, {50, 20, -10}, 0xC000));
    EXPECT_FLOAT_EQ(W(t)->slots[0].ripeness, 1.0f);
    EXPECT_FLOAT_EQ(W(t)->slots[1].ripeness, 0.4f);
    EXPECT_FLOAT_EQ(W(t)->slots[2].ripeness, -0.2f);
    for (const AL_TreeSlot& s : W(t)->slots) {
        // The timers are drawn at random, so only their range of 11 to 24 can be tested.
        EXPECT_GE(s.dropTimer, 11);
        EXPECT_LE(s.dropTimer, 24);
    }
    EXPECT_EQ(t->entity->rot.y, 0xC000);
    ASSERT_NE(W(t)->copy, nullptr) << "a planted tree draws a copy of its own";
    EXPECT_STREQ(W(t)->texList, "AL_OBJECT");
    // Set before the tree is made, because a garden's own tree takes its garden kind and models
    // from it at creation.
    AL_CurrentKind() = 3;
    Task* own = Tree(MakeTreeRecord(8, 5, 0, 100, {0, 0, 0}, 0));
    EXPECT_EQ(W(own)->gardenKind, 3);
    EXPECT_STREQ(W(own)->texList, "AL_DARK_OBJ_TEX");
    EXPECT_NE(W(own)->gardenModel, nullptr);
    EXPECT_NE(W(own)->gardenSecond, nullptr);
    EXPECT_EQ(W(own)->copy, nullptr);
}

// Values are cut off, not rounded: growth 0.567 is saved as 56, life 5549 as 55 and water 9999 as
// 99. Ripeness is multiplied by 50, so 1.9 gives 95 and -0.3 gives -15, which is 0xF1 as a byte.
// Of the facing only the top four bits survive: 0x1234 becomes 0x10.
TEST_F(GrowTreeTest, TheRecordIsWrittenBackEveryFrame) {
    struct Row {
        const char* what;
        int stage;
        float growth;
        int life, water;
        float ripeness[3];
        std::int32_t facing;
        std::uint8_t bytes[8];
    };
    const Row rows[] = {
        {"young: growth", 2, 0.567f, 9999, 9999, {0.0f, 0.0f, 0.0f}, 0x1234, {4, 2, 56, 99, 0, 0, 0, 0x10}},
        {"adult: life", 3, 1.0f, 5549, 10000, {1.9f, -0.3f, 0.02f}, 0xFFFF, {4, 3, 55, 100, 95, 0xF1, 1, 0xF0}},
        {"empty: the third byte kept", 0, 1.0f, 0, 0, {0.0f, 0.0f, 0.0f}, 0x0FFF, {4, 0, 0xAA, 0, 0, 0, 0, 0x00}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        AL_TreeWork w{};
        w.kind = 4;
        w.stage = r.stage;
        w.growth = r.growth;
        w.life = r.life;
        w.water = r.water;
        for (int i = 0; i < 3; ++i) w.slots[i].ripeness = r.ripeness[i];
        // The 0xAA shows that an empty spot leaves the third byte as it found it, and the 0x0F
        // shows that the low half of the last byte is cleared, not kept.
        std::uint8_t out[8] = {0, 0, 0xAA, 0, 0, 0, 0, 0x0F};
        AL_TreeSave(&w, r.facing, out);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], r.bytes[i]) << "byte " << i;
    }
    // The tree keeps its record up to date as it runs.
    Task* t = Tree(MakeTreeRecord(0, 0, 0, 0, {0, 0, 0}, 0));
    Plant(t, 4);
    Frames(t, 1);
    // Seed kind 4 becomes tree kind 5, and one frame is enough for it to reach the record.
    EXPECT_EQ(record_[0], 5);
    EXPECT_EQ(record_[1], 1);
}

// The tree kind is the seed value plus one, accepted for results 1 to 7. Value 7 would give 8, the
// kind of a garden's own tree, so it is refused just as -1 is. A refused seed still uses up the
// notice and the value.
TEST_F(GrowTreeTest, APlantedSeedMakesASproutOfItsTreeKind) {
    struct Row {
        std::int16_t value;
        int kind;
        int state;
    };
    const Row rows[] = {{0, 1, kTreeSprout}, {6, 7, kTreeSprout}, {7, 0, kTreeEmpty}, {-1, 0, kTreeEmpty}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        Task* t = Tree(MakeTreeRecord(0, 0, 0, 0, {0, 0, 0}, 0));
        Plant(t, r.value);
        ALO_GrowTreeStep(t);
        EXPECT_EQ(W(t)->state, r.state);
        EXPECT_EQ(W(t)->kind, r.kind);
        EXPECT_EQ(ALW_EntryOf(t)->notice, 0);
        EXPECT_EQ(ALW_EntryOf(t)->spareA, -1) << "the value is used up";
        EXPECT_EQ(On(t, 3), r.state == kTreeEmpty);
        EXPECT_EQ(On(t, 4), r.state == kTreeSprout);
        EXPECT_EQ(On(t, 5), r.state == kTreeSprout);
    }
}

// The numbers fit a rise of 100 water every 61 frames: 6099 frames hold 99 full steps, so 9900,
// and frame 6100 completes the hundredth. The water is then put at 6000 for the young tree. With
// 182 and 202 frames for the next two states, a planted sprout needs 6484 frames in all.
TEST_F(GrowTreeTest, AnUnwateredSproutBecomesAYoungTreeAfter6100Frames) {
    Task* t = Tree(MakeTreeRecord(2, 1, 0, 0, {0, 0, 0}, 0));
    Frames(t, 6099);
    EXPECT_EQ(W(t)->state, kTreeSprout);
    EXPECT_EQ(W(t)->water, 9900);
    Frames(t, 1);
    EXPECT_EQ(W(t)->state, kTreeSeedling);
    EXPECT_EQ(W(t)->stage, kTreeStageYoung);
    EXPECT_EQ(W(t)->water, 6000);
    EXPECT_FALSE(On(t, 4));
    // Then 182 frames before it springs up, and 202 more to full size.
    Frames(t, 181);
    EXPECT_EQ(W(t)->state, kTreeSeedling);
    Frames(t, 1);
    EXPECT_EQ(W(t)->state, kTreeSpringing);
    EXPECT_TRUE(On(t, 6));
    Frames(t, 201);
    EXPECT_EQ(W(t)->state, kTreeSpringing);
    Frames(t, 1);
    EXPECT_EQ(W(t)->state, kTreeYoungGrowing);
    EXPECT_FLOAT_EQ(W(t)->springScale, 1.0f);
    // Springing up ends with the water filled, whatever it was before.
    EXPECT_EQ(W(t)->water, kTreeFullWater);
}

// Contact with the can replaces the whole wait of 6100 frames and leaves the same 6000 water as
// the slow way.
TEST_F(GrowTreeTest, AWateredSproutTurnsAtOnce) {
    Task* t = Tree(MakeTreeRecord(2, 1, 0, 0, {0, 0, 0}, 0));
    Water(t, true);
    Frames(t, 1);
    EXPECT_EQ(W(t)->state, kTreeSeedling);
    EXPECT_EQ(W(t)->water, 6000);
}

// Ageing happens once every 112 frames and costs 1 life above 5000 water, 2 above 2000 and 3 from
// there down. The loss is judged before the 14 water are taken: 5001 costs only 1 although 4987 is
// left afterwards.
TEST_F(GrowTreeTest, TheAdultAgesByItsWater) {
    struct Row {
        int water;
        int loss;
    };
    const Row rows[] = {{5001, 1}, {5000, 2}, {2001, 2}, {2000, 3}, {0, 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.water);
        Task* t = Tree(MakeTreeRecord(3, 3, 50, 0, {0, 0, 0}, 0));
        // Written directly because the record holds water in hundreds and could not express 5001
        // or 2001.
        W(t)->water = r.water;
        Frames(t, 111);
        EXPECT_EQ(W(t)->life, 5000);
        Frames(t, 1);
        EXPECT_EQ(W(t)->life, 5000 - r.loss);
        // The water stops at zero, so the last row stays at 0 and does not turn negative.
        EXPECT_EQ(W(t)->water, std::max(0, r.water - 14));
        EXPECT_EQ(On(t, 5), r.water - 14 < 6000) << "thirsty";
    }
}

// Growth is added every frame, at 0.00005 above 5000 water and 0.00002 otherwise, while 14 water
// are taken only on every 17th frame. The 1, 15 and 1 frames run below stop just before and just
// on that frame.
TEST_F(GrowTreeTest, AYoungTreeGrowsFasterWithWaterAndDrinksEvery17Frames) {
    struct Row {
        int water;
        float step;
    };
    const Row rows[] = {{5001, 0.00005f}, {5000, 0.00002f}, {100, 0.00002f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.water);
        Task* t = Tree(MakeTreeRecord(6, 2, 50, 0, {0, 0, 0}, 0));
        W(t)->water = r.water;
        W(t)->thirsty = 1;
        Frames(t, 1);
        EXPECT_FLOAT_EQ(W(t)->growth, 0.5f + r.step);
        EXPECT_EQ(W(t)->water, r.water);
        Frames(t, 15);
        EXPECT_EQ(W(t)->water, r.water);
        Frames(t, 1);
        EXPECT_EQ(W(t)->water, r.water - 14);
    }
    // Watered, it springs up: the growth spurt reaches the adult 182 + 202
    // frames later.
    Task* t = Tree(MakeTreeRecord(6, 2, 10, 60, {0, 0, 0}, 0));
    Water(t, true);
    Frames(t, 1);
    Water(t, false);
    EXPECT_EQ(W(t)->state, kTreeWatered);
    EXPECT_EQ(W(t)->water, kTreeFullWater);
    EXPECT_FALSE(On(t, 5));
    Frames(t, 182 + 201);
    EXPECT_EQ(W(t)->state, kTreeSpurt);
    Frames(t, 1);
    EXPECT_EQ(W(t)->state, kTreeAdultGrown);
}

TEST_F(GrowTreeTest, AGrownUpTreeLivesByItsKind) {
    for (const auto& [kind, life] : {std::pair{1, 15000}, std::pair{2, 6000}, std::pair{7, 6000}}) {
        Task* t = Tree(MakeTreeRecord(kind, 2, 99, 100, {0, 0, 0}, 0));
        // The record can say no more than 0.99, which would still need about 200 frames; from
        // 0.99999 a single step passes 1.0.
        W(t)->growth = 0.99999f;
        Frames(t, 1);
        EXPECT_EQ(W(t)->state, kTreeAdultGrown) << kind;
        EXPECT_EQ(W(t)->stage, kTreeStagePlanted);
        EXPECT_EQ(W(t)->life, life) << kind;
        for (const AL_TreeSlot& s : W(t)->slots) {
            EXPECT_LE(s.ripeness, 0.0f);
            // New fruit start at a random ripeness between -0.3 and 0, and the small margin allows
            // for float rounding at the lower end.
            EXPECT_GT(s.ripeness, -0.3f - 1e-6f);
        }
    }
}

// The first event comes on the hard frame and the second on the first calm frame after it. A
// middling shake in between gives none and does not cancel the second, so the timers go 20, 19,
// 19, 18.
TEST_F(GrowTreeTest, AHardShakeIsTwoShakeEvents) {
    Task* t = Tree(MakeTreeRecord(3, 3, 50, 100, {50, 50, 0}, 0));
    // Replaces the random timers so that the exact counts can be checked.
    for (AL_TreeSlot& s : W(t)->slots) s.dropTimer = 20;
    Shake(t, 1.0f);
    Frames(t, 1);
    EXPECT_EQ(W(t)->slots[0].dropTimer, 19);
    EXPECT_FLOAT_EQ(AL_GetTreeShake(t)->shake.z, 0.0f) << "the shake is used up";
    Shake(t, 0.5f); // neither hard nor calm: no event
    Frames(t, 1);
    EXPECT_EQ(W(t)->slots[0].dropTimer, 19);
    Frames(t, 1); // calm again
    EXPECT_EQ(W(t)->slots[0].dropTimer, 18);
    EXPECT_EQ(W(t)->slots[1].dropTimer, 18);
    // Its ripeness is 0, and only ripe slots count down.
    EXPECT_EQ(W(t)->slots[2].dropTimer, 20) << "an unripe fruit does not count";
}

// Which fruit falls depends on the tree's kind, or on the garden for a garden's own tree: planted
// kind 3 gives fruit 5 and garden 2 gives fruit 1. The slot starts again even where no fruit is
// made, as in garden 4.
TEST_F(GrowTreeTest, ARipeFruitDropsAsItsTimerRunsOut) {
    struct Row {
        const char* what;
        demodata::TreeRecord record;
        int gardenKind;
        int fruitKind; // -1: none drops
    };
    const Row rows[] = {
        {"a planted tree of kind 3", MakeTreeRecord(3, 3, 50, 100, {50, 0, 0}, 0), 1, 5},
        {"the hero garden's own", MakeTreeRecord(8, 5, 0, 100, {50, 0, 0}, 0), 2, 1},
        {"a garden's own tree in another garden", MakeTreeRecord(8, 5, 0, 100, {50, 0, 0}, 0), 4, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        AL_CurrentKind() = AL_NextKind() = r.gardenKind;
        Task* t = Tree(r.record);
        // One event away from dropping, so the first half of the hard shake is enough.
        W(t)->slots[0].dropTimer = 1;
        // Fruit from earlier rows are still in the list, so the rows compare against this count
        // and not against zero.
        const int before = WorldEntities.count[kAlwFruit];
        Shake(t, 1.0f);
        Frames(t, 1);
        EXPECT_LT(W(t)->slots[0].ripeness, 0.0f) << "the slot starts again";
        EXPECT_GE(W(t)->slots[0].dropTimer, 11);
        if (r.fruitKind < 0) {
            EXPECT_EQ(WorldEntities.count[kAlwFruit], before);
            continue;
        }
        ASSERT_EQ(WorldEntities.count[kAlwFruit], before + 1);
        // The newest fruit is expected at the end of the list.
        Task* fruit = ALW_GetEntityTask(kAlwFruit, WorldEntities.count[kAlwFruit] - 1);
        EXPECT_EQ(fruit->entity->rot.x, r.fruitKind);
        const auto* entry = static_cast<const ItemSaveEntry*>(ALW_EntryOf(fruit)->data);
        ASSERT_NE(entry, nullptr) << "kept in the garden save";
        EXPECT_EQ(entry->kind, r.fruitKind);
        // Below the crown, above the ground.
        EXPECT_GT(fruit->entity->pos.y, t->entity->pos.y + 5.0f);
    }
    AL_CurrentKind() = AL_NextKind() = 1;
}

// A tree passes with exactly three nodes without a model, which are the fruit places, and at most
// 11 nodes with one, the root included. Ten model children therefore pass and eleven fail.
TEST_F(GrowTreeTest, ATreeOfAnotherShapeIsRefused) {
    const AL_TurnedShape s{0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 2, 4, 0xFFFFFFFFu};
    qzChunkModel* model = AL_MakeTurnedColourModel(s);
    // A root with a model and n children: `slots` without a model, then
    // `models` more with one, as siblings.
    auto make = [&](int slots, int models) {
        qzObject* root = AL_MakeNode(model, 0.0f, 0.0f, 0.0f);
        qzObject* last = nullptr;
        for (int i = 0; i < slots + models; ++i) {
            // The index is used as x, so the positions read back also prove that the slots keep
            // their order.
            qzObject* n = AL_MakeNode(i < slots ? nullptr : model, static_cast<float>(i), 2.0f, 0.0f);
            if (last) last->sibling = n;
            else root->child = n;
            last = n;
        }
        return root;
    };
    struct Row {
        int slots, models;
        bool ok;
    };
    const Row rows[] = {{3, 0, true}, {2, 0, false}, {4, 0, false}, {3, 10, true}, {3, 11, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.slots << " slots, " << r.models + 1 << " models");
        const qzObject* tree = make(r.slots, r.models);
        EXPECT_EQ(AL_TreeShapeOk(tree), r.ok);
        // -7 lies outside every expected result, so it shows whether a refused tree wrote
        // anything.
        qzVector out[kTreeSlots] = {{-7.0f, -7.0f, -7.0f}, {-7.0f, -7.0f, -7.0f}, {-7.0f, -7.0f, -7.0f}};
        EXPECT_EQ(AL_TreeSlotPositions(tree, {1.0f, 2.0f, 3.0f}, 0, 0, 0, out), r.ok);
        if (r.ok) {
            // Slots 0..2 at x 0, 1, 2 and 2 up, moved by the tree's place.
            for (int i = 0; i < 3; ++i) {
                EXPECT_FLOAT_EQ(out[i].x, 1.0f + static_cast<float>(i));
                EXPECT_FLOAT_EQ(out[i].y, 4.0f);
            }
        } else {
            EXPECT_FLOAT_EQ(out[0].x, -7.0f) << "nothing written";
        }
    }
    // The program's own trees all have the expected shape.
    for (int kind = 1; kind <= kPlantedTreeKinds; ++kind)
        for (int form : {kTreeYoung, kTreeAdult, kTreeWithered})
            EXPECT_TRUE(AL_TreeShapeOk(AL_PlantedTreeModel(kind, form))) << kind << " " << form;
    for (int garden = 1; garden <= 3; ++garden) EXPECT_TRUE(AL_TreeShapeOk(AL_GardenTreeModel(garden, false)));
}

// At full water the loss is 1, so life 1 runs out at the first ageing, on frame 112. Withering
// takes one frame, the dead tree stands for 18002 and shrinking takes 102.
TEST_F(GrowTreeTest, APlantedTreeWithersStandsDeadAndShrinksAway) {
    Task* t = Tree(MakeTreeRecord(4, 3, 0, 100, {50, 50, 50}, 0));
    W(t)->life = 1;
    Frames(t, 112);
    EXPECT_EQ(W(t)->state, kTreeWithering);
    EXPECT_EQ(W(t)->stage, kTreeStageEmpty);
    // The stage is already empty when withering begins, so a garden loaded from this save has a
    // free spot there, not a dead tree.
    EXPECT_EQ(record_[1], 0) << "saved as an empty spot";
    Frames(t, 1);
    EXPECT_EQ(W(t)->state, kTreeDead);
    Frames(t, 18001);
    EXPECT_EQ(W(t)->state, kTreeDead);
    Frames(t, 1);
    EXPECT_EQ(W(t)->state, kTreeShrinking);
    Frames(t, 100);
    EXPECT_EQ(W(t)->state, kTreeShrinking);
    Frames(t, 2);
    EXPECT_EQ(W(t)->state, kTreeEmpty);
    // The tree's own copy of the model is given up by the time the spot is empty.
    EXPECT_EQ(W(t)->copy, nullptr);
    for (int n = 0; n < 9; ++n) EXPECT_EQ(On(t, n), n == 3) << n;
}

// The first three trees are the garden's own, at stage 5; the rest run down from adult to an empty
// spot.
TEST_F(GrowTreeTest, TheDemoGardensTreesComeUpAtEveryStage) {
    const demodata::Bytes block = demodata::GardenBlockDemo();
    const int states[kGardenTrees] = {kTreeAdultGrown, kTreeAdultGrown, kTreeAdultGrown, kTreeAdultGrown,
                                      kTreeYoungGrowing, kTreeSprout, kTreeEmpty};
    const int stages[kGardenTrees] = {5, 5, 5, 3, 2, 1, 0};
    for (int t = 0; t < kGardenTrees; ++t) {
        SCOPED_TRACE(t);
        demodata::TreeRecord r;
        // The tree records start 32 bytes into the block and take 8 bytes each.
        std::copy_n(block.begin() + 32 + 8 * t, 8, r.begin());
        Task* tree = Tree(r);
        EXPECT_EQ(W(tree)->state, states[t]);
        EXPECT_EQ(W(tree)->stage, stages[t]);
        // Written back unchanged but for what the tree keeps only roughly.
        ALO_TreePack(tree);
        for (int i : {0, 1, 3, 7}) EXPECT_EQ(record_[i], r[static_cast<std::size_t>(i)]) << "byte " << i;
    }
}

// 30 ageing periods pass without water. A planted tree would lose 3 life in each, and this one
// starts with life 0, so it would wither at the first if ageing applied to it.
TEST_F(GrowTreeTest, TheGardensOwnTreeNeverAges) {
    Task* t = Tree(MakeTreeRecord(8, 5, 0, 100, {0, 0, 0}, 0));
    W(t)->water = 0;
    Frames(t, 112 * 30);
    EXPECT_EQ(W(t)->state, kTreeAdultGrown);
    EXPECT_EQ(W(t)->stage, kTreeStageGarden);
}

} // namespace growtree_test
