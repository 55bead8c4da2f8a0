// Seeds, planting, watering and hats on the behaviour rig: the checks and
// what skips them, reaching and taking, the planting without and with the
// knowledge, watering (condition 18 and the field it leaves), and a hat put
// on or thrown away.
#include "tests/game/petworld/behavior_rig.h"

#include "src/petworld/behavior/al_fruit.h"
#include "src/petworld/behavior/al_rest.h"
#include "src/petworld/behavior/al_seed_hat.h"
#include "src/petworld/creature/vobi_memory.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/world/pet_field.h"

namespace al_seed_hat_test {

using creaturetest::BehaviorRig;
using creaturetest::SeedDraws;

// Sets objects in the creature's reach and calls the seed, watering and hat behaviours step by
// step, checking the links, saved entries, motions and record bytes they leave. An object gets a
// world entry, a save entry kept in the fixture and a recorded contact, which is what the checks
// look for. From there a check starts the reaching, the reaching links the object to the hands,
// and the later behaviours work on that link. Tests that use several objects in a row clear the
// link and the contacts between rounds, or the last object would still count.
class SeedHatTest : public BehaviorRig {
  protected:
    // The base set-up comes first because the ability is written to the creature it prepares. With
    // 100 points in ability 2 the creature is well past the 50 it needs here to count as a walker.
    void SetUp() override {
        BehaviorRig::SetUp();
        SetAbility(2, 100);
    }
    // A registered object of `kind` with a saved entry, touching the creature
    // with a shape of `attribute`.
    Task* Object(int kind, int attribute, int entryKind, qzVector at = {0.0f, 0.0f, 5.0f}) {
        // The fixture has four of these entries, so a test that makes more objects has to set the
        // counter back to 0 between rounds.
        entries_[used_] = ItemSaveEntry{static_cast<std::int16_t>(entryKind), 1, 0, 0, at.x, at.y, at.z};
        Task* object = PutEntity(kind, at);
        // The world entry points into the fixture's own array. A test can therefore still read the
        // saved entry after the object that used it has been deleted.
        ALW_EntryOf(object)->data = &entries_[used_++];
        const CollisionShape shape{static_cast<std::uint8_t>(attribute), kShapeSphere, 0x77, 0, 0, {0, 0, 0}, 1.0f,
                                   0.0f, 0.0f, 0, 0, 0, 0};
        // The collision data must exist before the contact is recorded and the touched flag is set
        // on the creature. The contact is written by hand, so it holds however far away the object
        // stands.
        CollisionInit(object, &shape, 1, 0);
        MoveWorkCreate(object);
        Hit(task_, object);
        task_->entity->colli->flags |= kColliTouched;
        return object;
    }
    void Know(int bit, bool known) {
        std::uint32_t bits = vobi::Get<std::uint32_t>(Record(task_), kKnowledgeBits);
        // The shift binds before the bar, so for bit 3 this sets or clears the value 8 and leaves
        // the other knowledge bits as they were.
        bits = known ? bits | 1u << bit : bits & ~(1u << bit);
        vobi::Set<std::uint32_t>(Record(task_), kKnowledgeBits, bits);
    }
    // The free-standing field at level 2, null when none.
    static Task* WateredField() {
        // The tasks of a level form a ring. An empty level has no head, and otherwise the walk
        // ends when it comes round to the head again, which is why the test stands at the bottom
        // of the loop.
        Task* head = TaskLevelHeads[2];
        if (!head) return nullptr;
        Task* t = head;
        do {
            if (t->exec == AL_FieldExecutor) return t;
            t = t->next;
        } while (t != head);
        return nullptr;
    }
    ItemSaveEntry entries_[4]{};
    int used_ = 0;
};

TEST_F(SeedHatTest, TheSeedCheckSkipsCrawlersSleepersEatersAndPartners) {
    Task* seed = Object(kAlwSeed, kSeedAttribute, 3, {2.0f, 0.0f, 6.0f});
    Task* friendly = PutEntity(kAlwCreature, {});
    struct Case {
        const char* name;
        VobiBehavior current;
        int points; // ability 2, tripled in a garden
        std::uint16_t bits;
        bool partner;
        int fired;
    };
    // One condition at a time is changed against the first row. The walking limit lies between 49
    // and 50 points, or between 147 and 150 once tripled.
    const Case cases[] = {
        {"a walker", AL_BehaviorStandStill, 50, 0, false, 1},
        {"a crawler", AL_BehaviorStandStill, 49, 0, false, 0},
        {"asleep", AL_BehaviorSleep, 50, 0, false, 0},
        {"eating", AL_BehaviorEat, 50, 0, false, 0},
        {"reaching already", AL_BehaviorReachSeed, 50, 0, false, 0},
        {"a busy seed", AL_BehaviorStandStill, 50, kAlwHeldThisFrame, false, 0},
        {"with a partner", AL_BehaviorStandStill, 50, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AL_SetBehavior(task_, c.current, -1);
        SetAbility(2, c.points);
        // Written for every row, so the busy mark of one row does not carry over to the next.
        ALW_EntryOf(seed)->linkBits = c.bits;
        if (c.partner) ALW_LinkMutual(task_, friendly);
        // Cleared so that an x of 2 can only come from a check that fired and copied the seed's
        // place.
        M()->targetPoint = {};
        EXPECT_EQ(AL_CheckSeed(task_), c.fired);
        EXPECT_EQ(AL_CurrentBehavior(task_), c.fired ? AL_BehaviorReachSeed : c.current);
        EXPECT_FLOAT_EQ(M()->targetPoint.x, c.fired ? 2.0f : 0.0f);
        ALW_ClearLink(task_);
    }
}

// The creature turns while more than 181 remains, then takes the seed (a
// busy one makes it wait), rejoices and, its wait over, goes looking for a
// spot with the seed in its hands.
TEST_F(SeedHatTest, ReachingASeedTakesItAndTheJoyLeadsToTheSearch) {
    // The seed lies straight to the side, a quarter turn or 16,384 units from the creature's
    // facing.
    Task* seed = Object(kAlwSeed, kSeedAttribute, 3, {5.0f, 0.0f, 0.0f});
    M()->targetPoint = seed->entity->pos;
    Enter(AL_BehaviorReachSeed);
    // Ten calls at 1,536 each turn 15,360 units. The 1,024 left are more than 181, so the creature
    // is still turning, and the next call brings it round.
    for (int i = 0; i < 10; ++i)
        AL_BehaviorReachSeed(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorReachSeed) << "16,384 - 15,360 is still turning";
    ALW_EntryOf(seed)->linkBits = kAlwHeldThisFrame;
    AL_BehaviorReachSeed(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorReachSeed) << "a busy seed: it waits";
    ALW_EntryOf(seed)->linkBits = 0;
    AL_BehaviorReachSeed(task_);
    ASSERT_EQ(AL_CurrentBehavior(task_), AL_BehaviorSeedJoy);
    EXPECT_EQ(ALW_GetMutualPartner(task_), ALW_EntryOf(seed));

    ASSERT_NE(SeedDraws({{0.0f, 0.008f}}), 0u); // the wait: 300 frames
    EXPECT_EQ(AL_BehaviorSeedJoy(task_), kBehaviorKeep);
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(W()->flags & (kVobiFlagHand1 | kVobiFlagHand2), kVobiFlagHand1);
    // The call above was the first of the 300 frames, these make 299, and the one after them ends
    // the wait.
    for (int i = 0; i < 298; ++i)
        AL_BehaviorSeedJoy(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorSeedJoy);
    AL_BehaviorSeedJoy(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorSeekPlantingSpot);

    // The search needs the seed in the hands, so breaking the link is enough to end it on the next
    // call.
    ALW_ClearLink(task_);
    EXPECT_EQ(AL_BehaviorSeekPlantingSpot(task_), kBehaviorDone) << "empty hands end the search";
}

TEST_F(SeedHatTest, WithoutTheKnowledgeTheCreatureGivesUpWithTheSeedInHand) {
    for (bool knows : {false, true}) {
        SCOPED_TRACE(knows);
        Know(kKnowsPlanting, knows);
        Task* seed = Object(kAlwSeed, kSeedAttribute, 4);
        AL_HoldObject(task_, seed);
        Enter(AL_BehaviorPlantSeed);
        AL_BehaviorPlantSeed(task_);
        EXPECT_EQ(Row(), 0);
        EXPECT_EQ(B().step, 1);
        // Cuts the wait short: the next call counts the last frame and comes to the question
        // whether the creature knows how to plant.
        B().timerA = 1;
        const int result = AL_BehaviorPlantSeed(task_);
        EXPECT_EQ(result, knows ? kBehaviorKeep : kBehaviorDone);
        EXPECT_EQ(ALW_GetMutualPartner(task_), ALW_EntryOf(seed)) << "still holding it";
        if (knows) {
            EXPECT_EQ(Row(), 229);
            EXPECT_EQ(B().step, 2);
        }
        // Frees the hands for the seed of the second round, since the creature still holds this
        // one either way.
        ALW_ClearLink(task_);
    }
}

// The buried seed goes to the spot as link message 5 with the seed's kind;
// its saved entry is cleared and the seed deleted.
TEST_F(SeedHatTest, TheBuriedSeedIsHandedToTheSpot) {
    Know(kKnowsPlanting, true);
    Task* spot = PutEntity(kAlwToy, {0.0f, 0.0f, 2.0f});
    Task* seed = Object(kAlwSeed, kSeedAttribute, 6);
    W()->head.rot.y = 0x1234; // the held seed takes the creature's facing
    // Fetched before the planting, because the seed is gone afterwards and its entry could no
    // longer be reached through it.
    ItemSaveEntry* entry = static_cast<ItemSaveEntry*>(ALW_EntryOf(seed)->data);
    AL_HoldObject(task_, seed);
    ALW_SetTarget(task_, spot);
    // Step 3 with an ended motion is the moment the seed is handed over, so a single call does it
    // all and moves on to step 4.
    Enter(AL_BehaviorPlantSeed, 3);
    MotionFlags(kMotionCtrlEnd);
    AL_BehaviorPlantSeed(task_);
    EXPECT_EQ(B().step, 4);
    EXPECT_EQ(ALW_EntryOf(spot)->notice, kSpotGetsSeed);
    EXPECT_EQ(ALW_EntryOf(spot)->spareA, 6);
    EXPECT_EQ(spot->entity->rot.y, 0x1234);
    EXPECT_EQ(entry->kind, -1) << "the saved entry is cleared";
    EXPECT_EQ(ALW_EntryOf(task_)->partner, nullptr);
    EXPECT_EQ(ALW_EntryOf(task_)->target, ALW_EntryOf(spot));
    EXPECT_EQ(Row(), 232);
}

// Condition 18 rises by 2,000 at the end of a watering, and when a creature
// without the knowledge gives up; never above 10,000.
TEST_F(SeedHatTest, WateringRaisesCondition18ToItsCap) {
    struct Case {
        const char* name;
        bool knows;
        int before, after;
        int step; // where it is after the first watering motion
    };
    // Giving up pays the 2,000 at once: 3,000 becomes 5,000, and 9,000 stops at 10,000 instead of
    // 11,000. A creature that knows how gets nothing yet, since its rise comes with the end of
    // step 5.
    const Case cases[] = {
        {"no knowledge", false, 3000, 5000, 0},
        {"no knowledge, near the cap", false, 9000, 10000, 0},
        {"knows", true, 3000, 3000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Know(kKnowsWatering, c.knows);
        SetCond(18, c.before);
        Enter(AL_BehaviorWater);
        AL_BehaviorWater(task_);
        EXPECT_EQ(Row(), 1);
        B().timerA = 1;
        const int result = AL_BehaviorWater(task_);
        EXPECT_EQ(Row(), 13);
        EXPECT_EQ(result, c.knows ? kBehaviorKeep : kBehaviorDone);
        EXPECT_EQ(Cond(18), c.after);
        if (c.knows) {
            EXPECT_EQ(B().step, c.step);
        }
    }
    // 8,500 + 2,000 would be 10,500, so this end of a full watering shows the cap as well.
    SetCond(18, 8500);
    Enter(AL_BehaviorWater, 5);
    MotionFlags(kMotionCtrlEnd);
    AL_BehaviorWater(task_);
    EXPECT_EQ(Cond(18), 10000);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorWaterDone);
}

TEST_F(SeedHatTest, TheCanHangsOnTheHandAndTheEndLeavesAWateredField) {
    Know(kKnowsWatering, true);
    Enter(AL_BehaviorWater, 3, 1);
    AL_BehaviorWater(task_);
    EXPECT_EQ(Row(), 235);
    Enter(AL_BehaviorWaterDone);
    AL_BehaviorWaterDone(task_);
    EXPECT_EQ(Row(), 219);
    MotionFlags(kMotionCtrlHeld);
    EXPECT_EQ(AL_BehaviorWaterDone(task_), kBehaviorKeep) << "played twice";
    EXPECT_EQ(WateredField(), nullptr);
    // The closing motion plays twice and the field appears only after the second, so the held flag
    // is set once for each playing.
    MotionFlags(kMotionCtrlHeld);
    // Facing 0 looks along z, so the 4 units ahead show up in z alone.
    W()->head.rot.y = 0;
    EXPECT_EQ(AL_BehaviorWaterDone(task_), kBehaviorDone);
    Task* field = WateredField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->entity->colli->shapes[0].attribute, kWateredAttribute);
    EXPECT_FLOAT_EQ(field->entity->pos.z - task_->entity->pos.z, 4.0f) << "4 ahead";
    EXPECT_EQ(field->entity->counter, 10);
}

// Going to a plant: within 4 of it the watering starts; the budget ends it.
TEST_F(SeedHatTest, GoingToWaterStopsWithin4OfThePlant) {
    // The two distances lie just on either side of 4: at 3.9 the watering begins on the first
    // call, at 4.1 the creature is still on its way.
    const std::pair<float, VobiBehavior> cases[] = {{3.9f, AL_BehaviorWater}, {4.1f, AL_BehaviorGoWater}};
    for (const auto& [distance, then] : cases) {
        SCOPED_TRACE(distance);
        Task* plant = PutEntity(kAlwToy, {0.0f, 0.0f, distance});
        ALW_SetTarget(task_, plant);
        Enter(AL_BehaviorGoWater);
        AL_BehaviorGoWater(task_);
        EXPECT_EQ(AL_CurrentBehavior(task_), then);
    }
    Task* far = PutEntity(kAlwToy, {0.0f, 0.0f, 100.0f});
    ALW_SetTarget(task_, far);
    Enter(AL_BehaviorGoWater, 1);
    // The plant is 100 away, so distance cannot end the walk; a budget of 2 allows one more frame
    // and ends it on the second.
    B().budget = 2;
    EXPECT_EQ(AL_BehaviorGoWater(task_), kBehaviorKeep);
    EXPECT_EQ(AL_BehaviorGoWater(task_), kBehaviorDone);
}

// A hat is put on only with animal bit 16 and no hat worn; otherwise thrown.
TEST_F(SeedHatTest, AHatIsPutOnOnlyWithAnimal16AndNoHatWorn) {
    struct Case {
        const char* name;
        bool bit16;
        int worn;
        VobiBehavior then;
    };
    const Case cases[] = {
        {"bit 16, no hat", true, 0, AL_BehaviorPutOnHat},
        {"bit 16, a hat worn", true, 3, AL_BehaviorThrowHat},
        {"no bit 16", false, 0, AL_BehaviorThrowHat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without bit 16 the row sets the bit next to it, so a test for any bit at all, or for the
        // wrong one, would be noticed.
        vobi::Set<std::uint32_t>(Record(task_), 280, c.bit16 ? 1u << 16 : 1u << 15);
        Record(task_)->bytes[vobi::kHat] = static_cast<std::uint8_t>(c.worn);
        Task* hat = Object(kAlwHat, kHatAttribute, 7, {0.0f, 0.0f, 5.0f});
        EXPECT_EQ(AL_CheckHat(task_), 1);
        AL_BehaviorReachHat(task_);
        EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorLookAtHat);
        // Looking at the hat comes first in both cases. What happens to it is already decided and
        // waits in the next slot of the queue.
        EXPECT_EQ(B().slots[1], c.then);
        EXPECT_EQ(ALW_GetMutualPartner(task_), ALW_EntryOf(hat));
        ALW_ClearLink(task_);
        // Drops the recorded contact, so that the next check finds the new hat and not the one
        // from this round.
        CollisionFrameReset(task_);
        used_ = 0;
    }
}

TEST_F(SeedHatTest, PuttingOnTheHatStoresItsKindAndForgetsTheObject) {
    Task* hat = Object(kAlwHat, kHatAttribute, 9);
    ItemSaveEntry* entry = static_cast<ItemSaveEntry*>(ALW_EntryOf(hat)->data);
    AL_HoldObject(task_, hat);
    Enter(AL_BehaviorPutOnHat);
    // With no flag set the motion is still running: the first call starts row 199 and the hat byte
    // stays 0. Only a held motion stores the kind, 9, and clears the saved entry.
    MotionFlags(0);
    AL_BehaviorPutOnHat(task_);
    EXPECT_EQ(Row(), 199);
    EXPECT_EQ(Record(task_)->bytes[vobi::kHat], 0);
    MotionFlags(kMotionCtrlHeld);
    AL_BehaviorPutOnHat(task_);
    EXPECT_EQ(Record(task_)->bytes[vobi::kHat], 9);
    EXPECT_EQ(entry->kind, -1);
    EXPECT_EQ(Row(), 200);
    EXPECT_EQ(AL_BehaviorPutOnHat(task_), kBehaviorDone) << "its hands are empty";
}

TEST_F(SeedHatTest, AThrownHatFliesBackOverTheShoulder) {
    Task* hat = Object(kAlwHat, kHatAttribute, 2);
    AL_HoldObject(task_, hat);
    // With the head at 0 the throw angle is the bare offset of 29,127 units, about 160 degrees of
    // a 65,536 unit turn. Its cosine is negative, so the hat goes backward and a little to the
    // side.
    W()->head.rot.y = 0;
    Enter(AL_BehaviorThrowHat);
    MotionFlags(0);
    EXPECT_EQ(AL_BehaviorThrowHat(task_), kBehaviorKeep);
    EXPECT_EQ(Row(), 201);
    MotionFlags(kMotionCtrlEnd);
    EXPECT_EQ(AL_BehaviorThrowHat(task_), kBehaviorDone);
    const MoveWork* m = static_cast<MoveWork*>(hat->work2);
    EXPECT_NEAR(m->velocity.x, qzSinAng(29127) * 0.3f, 1e-6f);
    EXPECT_NEAR(m->velocity.z, qzCosAng(29127) * 0.3f, 1e-6f);
    EXPECT_LT(m->velocity.z, 0.0f) << "backward";
    EXPECT_EQ(m->velocity.y, 0.7f);
    EXPECT_EQ(ALW_EntryOf(task_)->partner, nullptr);
}

// A planting spot counts once it lies within 20 + A(6) x 0.001 of the
// creature: the creature heads for it.
TEST_F(SeedHatTest, APlantingSpotCountsWithinItsReach) {
    struct Case {
        float distance;
        int points6; // tripled in a garden
        bool found;
    };
    // Without points the reach is 20. With 100, tripled to 300, it is 20 + 0.3 = 20.3, which takes
    // in the spot at 20.1 and leaves out the one at 20.4.
    const Case cases[] = {{19.9f, 0, true}, {20.1f, 0, false}, {20.1f, 100, true}, {20.4f, 100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " " << c.points6);
        SetAbility(6, c.points6);
        Task* seed = Object(kAlwSeed, kSeedAttribute, 1, {0.0f, 0.0f, 1.0f});
        // The search ends at once with empty hands, so a seed has to be held for the spot to be
        // looked at.
        AL_HoldObject(task_, seed);
        Task* spot = Object(kAlwToy, kPlantingSpotAttribute, 0, {0.0f, 0.0f, c.distance});
        ALW_EntryOf(task_)->target = nullptr;
        Enter(AL_BehaviorSeekPlantingSpot, 1);
        // Large enough that the search cannot run out in this one call, which leaves the distance
        // to decide.
        B().budget = 100;
        M()->targetPoint = {100.0f, 0.0f, 100.0f}; // the search's goal far off
        AL_BehaviorSeekPlantingSpot(task_);
        EXPECT_EQ(B().step, c.found ? 2 : 1);
        EXPECT_EQ(ALW_EntryOf(task_)->target, c.found ? ALW_EntryOf(spot) : nullptr);
        ALW_ClearLink(task_);
        CollisionFrameReset(task_);
        // Each round uses two saved entries, so the four rows would need eight; starting over
        // keeps the counter within the four there are.
        used_ = 0;
    }
}

} // namespace al_seed_hat_test
