// Fruit eating on the behaviour rig: the refusals by type and trait, the
// fruit's kind from its saved entry, the fruit check, turning to and taking
// the fruit, the eating states (refusal and throw, looking, bites, the once-
// a-period hunger step, used up, taken away, the end), taking a partner's
// fruit and going to a fruit seen in another's hands.
#include "tests/game/petworld/behavior_rig.h"

#include "src/petworld/behavior/al_approach.h"
#include "src/petworld/behavior/al_fruit.h"
#include "src/petworld/behavior/al_rest.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/pet_activities.h"

namespace fruit_test {

using creaturetest::BehaviorRig;
using creaturetest::SeedDraws;

// The fixture has one saved entry, and each call of Fruit points its fruit at it. A second call
// therefore also changes the kind read from a fruit made earlier in the same test, so use one
// fruit at a time where the kind matters.
class FruitTest : public BehaviorRig {
  protected:
    // A fruit of `kind` touching the creature, registered with its saved entry.
    Task* Fruit(int kind, qzVector at = {0.0f, 0.0f, 5.0f}) {
        // The kind is stored without a range check, so a test can plant values such as -1 or 200
        // and leave the bounding to AL_FruitKind.
        entry_.kind = static_cast<std::int16_t>(kind);
        Task* fruit = PutEntity(kAlwFruit, at);
        ALW_EntryOf(fruit)->data = &entry_;
        const CollisionShape shape{kFruitKey, kShapeSphere, 0x77, 0, 0, {0, 0, 0}, 1.0f, 0.0f, 0.0f, 0, 0, 0, 0};
        CollisionInit(fruit, &shape, 1, 0);
        MoveWorkCreate(fruit);
        // The contact and the touched flag are planted by hand, since no collision pass runs here.
        // They come after CollisionInit, which has to give the fruit its collision data first.
        Hit(task_, fruit);
        task_->entity->colli->flags |= kColliTouched;
        return fruit;
    }
    // Eating a held fruit, entered at `step`.
    Task* Eating(int kind, int step, int timerB = 1000) {
        // The fruit is linked to the creature before the behaviour is entered, so a test can begin
        // at a middle step, such as 6 for the bites, and still find the fruit in its hands.
        Task* fruit = Fruit(kind);
        AL_HoldObject(task_, fruit);
        Enter(AL_BehaviorEat, step, 0, timerB);
        return fruit;
    }
    int Mood() { return vobi::Get<std::int16_t>(Record(task_), vobi::kMood); }
    ItemSaveEntry entry_{};
};

// In these rows kinds 5 and 6 are decided by the creature's type and kinds 7 to 9 by its trait.
// Kind 7 is refused at traits 2 and 4, kind 8 at 1 and 6, and kind 9 at 1 and 3. Kinds 4, 10 and
// -1 are accepted even with type 7 and trait 2.
TEST_F(FruitTest, RefusalsByTypeAndTrait) {
    const struct {
        int type, trait, kind;
        bool refused;
    } rows[] = {
        {7, 0, 5, true},   {8, 0, 5, false},  {10, 0, 5, true},  {22, 0, 5, true},  {25, 0, 5, false},
        {4, 0, 5, false},  {6, 0, 6, true},   {7, 0, 6, false},  {21, 0, 6, true},  {3, 0, 6, false},
        {2, 2, 7, true},   {2, 4, 7, true},   {2, 3, 7, false},  {2, 0, 8, false},  {2, 5, 8, false},
        {2, 1, 8, true},   {2, 6, 8, true},   {2, 1, 9, true},   {2, 3, 9, true},   {2, 2, 9, false},
        {7, 2, 4, false},  {7, 2, 10, false}, {7, 2, -1, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AL_RefusesFruit(row.type, row.trait, row.kind), row.refused)
            << row.type << " " << row.trait << " " << row.kind;
}

// A kind is valid from 0 to kFruitKinds - 1. Anything outside reads as -1, the same answer as for
// a fruit that has no saved entry, so callers have a single value to test for.
TEST_F(FruitTest, TheKindComesFromTheSavedEntryAndIsBounded) {
    const struct {
        int kind, read;
    } rows[] = {{0, 0}, {7, 7}, {kFruitKinds - 1, kFruitKinds - 1}, {kFruitKinds, -1}, {200, -1}, {-1, -1}};
    for (const auto& row : rows)
        EXPECT_EQ(AL_FruitKind(Fruit(row.kind)), row.read) << row.kind;
    Task* bare = PutEntity(kAlwFruit, {});
    EXPECT_EQ(AL_FruitKind(bare), -1);
    Task* toy = PutEntity(kAlwToy, {});
    ALW_EntryOf(toy)->data = &entry_;
    EXPECT_EQ(AL_FruitKind(toy), -1) << "not a fruit";
}

// Link bit 0x1 on the fruit does not stop the check, while 0x2 and 0x4 do. When the check fires it
// returns 1, switches the behaviour to AL_BehaviorGoPickUp and copies the fruit's position into
// targetPoint.
TEST_F(FruitTest, TheCheckSendsTheCreatureToAFreeFruitUnlessItEatsSleepsOrGoesAlready) {
    EXPECT_EQ(AL_Interrupts.ordinary[kCheckFruitRow], AL_CheckFruit);
    EXPECT_EQ(AL_CheckFruit(task_), 0) << "no fruit";
    Task* fruit = Fruit(1, {2.0f, 0.0f, 7.0f});
    const struct {
        VobiBehavior current;
        std::uint16_t bits;
        int fired;
    } rows[] = {{AL_BehaviorStandStill, 0, 1}, {AL_BehaviorStandStill, 0x1, 1}, {AL_BehaviorStandStill, 0x4, 0},
                {AL_BehaviorStandStill, 0x2, 0}, {AL_BehaviorEat, 0, 0},     {AL_BehaviorSleep, 0, 0},
                {AL_BehaviorGoPickUp, 0, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bits);
        // The behaviour is set again for each row because a firing check replaces it with
        // AL_BehaviorGoPickUp, which itself blocks the check.
        AL_SetBehavior(task_, row.current, -1);
        ALW_EntryOf(fruit)->linkBits = row.bits;
        // Clearing the point keeps the fruit's x of 2 from an earlier firing row from passing as a
        // fresh copy.
        M()->targetPoint = {};
        EXPECT_EQ(AL_CheckFruit(task_), row.fired);
        EXPECT_EQ(AL_CurrentBehavior(task_), row.fired ? AL_BehaviorGoPickUp : row.current);
        EXPECT_FLOAT_EQ(M()->targetPoint.x, row.fired ? 2.0f : 0.0f);
    }
}

TEST_F(FruitTest, GoingToPickUpTurnsTakesTheFruitOrGivesUpAfterSixtyFrames) {
    Task* fruit = Fruit(1, {5.0f, 0.0f, 0.0f}); // at +x: 0x4000
    W()->head.rot.y = 0;
    M()->targetPoint = fruit->entity->pos; // as the check leaves it
    Enter(AL_BehaviorGoPickUp);
    EXPECT_EQ(AL_BehaviorGoPickUp(task_), kBehaviorKeep);
    EXPECT_EQ(Row(), 202);
    EXPECT_EQ(W()->head.rot.y, 1536);
    // With the call above this makes ten turns of 1,536, or 15,360 in total. The remaining 1,024
    // is closed by the eleventh call, and that same call takes the fruit and starts the meal.
    for (int i = 0; i < 9; ++i)
        AL_BehaviorGoPickUp(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorGoPickUp) << "16,384 - 15,360 is still turning";
    AL_BehaviorGoPickUp(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorEat);
    EXPECT_EQ(ALW_GetMutualPartner(task_), ALW_EntryOf(fruit));

    // Facing it, but the fruit is gone: the timer runs out.
    TaskDeleteAll();
    // The collision lists and the world table are reset before the new creature is spawned, so
    // that neither still holds entries of the deleted tasks.
    CollisionListsReset();
    ALW_InitWorld();
    task_ = Spawn();
    W()->head.rot.y = 0;
    // The point lies straight ahead at yaw 0, so no turning is needed and the frames counted below
    // are spent waiting for a fruit to take.
    M()->targetPoint = {0.0f, 0.0f, 5.0f};
    Enter(AL_BehaviorGoPickUp);
    for (int i = 0; i < 59; ++i)
        ASSERT_EQ(AL_BehaviorGoPickUp(task_), kBehaviorKeep) << i;
    EXPECT_EQ(AL_BehaviorGoPickUp(task_), kBehaviorDone);
}

// The refusal runs through steps 1, 9, 10 and 13: the take motion ends, mood drops by one, the
// throw motion starts, and the fruit is let go partway through it. The fruit must be unlinked at
// the release, or it would stay in the creature's hands while flying off.
TEST_F(FruitTest, ARefusedFruitIsThrownBackAndToTheSide) {
    Record(task_)->bytes[343] = 2; // trait 0
    Task* fruit = Eating(7, 1);
    const int mood = Mood();
    MotionFlags(0);
    AL_BehaviorEat(task_);
    EXPECT_EQ(B().step, 1) << "waits for the take motion's end";
    MotionFlags(kMotionCtrlEnd);
    AL_BehaviorEat(task_);
    EXPECT_EQ(B().step, 9);
    EXPECT_EQ(Mood(), mood - 1);
    AL_BehaviorEat(task_);
    EXPECT_EQ(B().step, 10);
    EXPECT_EQ(Row(), 186);
    // Motion 186 is made the current one at once, so the frame written below lies in the throw's
    // own range and not in that of the motion before it.
    MotionCtrlSetNow(&W()->motion, 186);
    MotionCtrlPlay& p = W()->motion.current;
    // The release is tied to progress through the motion, not to a frame count. At 0.69 of the
    // range the fruit is still held and at 0.71 it is gone.
    p.frame = p.start + 0.69f * (p.end - p.start);
    AL_BehaviorEat(task_);
    EXPECT_EQ(B().step, 10);
    p.frame = p.start + 0.71f * (p.end - p.start);
    AL_BehaviorEat(task_);
    EXPECT_EQ(B().step, 13);
    EXPECT_EQ(ALW_GetMutualPartner(task_), nullptr) << "let go";
    const MoveWork* fm = static_cast<MoveWork*>(fruit->work2);
    EXPECT_FLOAT_EQ(fm->velocity.y, 0.7f);
    // facing 0 + 29,127: behind and to the side.
    EXPECT_LT(fm->velocity.z, -0.2f);
    // A full turn is 65,536, so 29,127 is about 160 degrees. Its sine is about 0.34 and its cosine
    // about -0.94, which is why x is positive and z clearly negative.
    EXPECT_GT(fm->velocity.x, 0.0f);
    MotionFlags(kMotionCtrlEnd);
    EXPECT_EQ(AL_BehaviorEat(task_), kBehaviorKeep);
    // The end flag alone keeps step 13 running. The behaviour is done when the held flag is set as
    // well.
    MotionFlags(kMotionCtrlEnd | kMotionCtrlHeld);
    EXPECT_EQ(AL_BehaviorEat(task_), kBehaviorDone);
}

// With both personality values at -1, condition 10 decides: at 5000 the creature bites at once
// (step 4), while at 5001 a draw of 0.1 makes it look first (step 2). With either value at 0 the
// draw settles it around one half, 0.49 giving a look and 0.51, in the row that tries it, a bite.
TEST_F(FruitTest, ALikedFruitIsLookedAtOrBittenAtOnce) {
    const struct {
        int p6, p0, cond10;
        float draw; // the chance draw, when one is made
        int next;
    } rows[] = {
        {-1, -1, 5000, 0.1f, 4}, {-1, -1, 5001, 0.1f, 2}, {-1, -1, 5001, 0.6f, 4},
        {0, -1, 0, 0.49f, 2},    {-1, 0, 0, 0.49f, 2},    {-1, 0, 0, 0.51f, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.p6 << " " << row.p0 << " " << row.cond10 << " " << row.draw);
        Eating(1, 1);
        SetPersonality(6, row.p6);
        SetPersonality(0, row.p0);
        SetCond(10, row.cond10);
        MotionFlags(kMotionCtrlEnd);
        // The draw is pinned to within 0.005 of the wanted value, so 0.49 gives 0.485 to 0.495 and
        // stays on its own side of one half.
        ASSERT_NE(SeedDraws({{row.draw - 0.005f, row.draw + 0.005f}}), 0u);
        AL_BehaviorEat(task_);
        EXPECT_EQ(B().step, row.next);
        if (row.next == 2) {
            EXPECT_EQ(Row(), 180);
            EXPECT_EQ(B().timerB, 120);
        }
    }
}

// One hunger step takes 2,400 from conditions 10 and 14, and neither goes below 0. From 2401
// condition 10 is left at 1 and the bites go on at step 6, while from 2400 it reaches 0 and the
// meal moves to step 9.
TEST_F(FruitTest, BitesLowerHungerOnceAPeriodAndStopWhenItIsGone) {
    const struct {
        int cond10, cond14;
        bool pending;
        int left10, left14, next;
    } rows[] = {{2400, 5000, true, 0, 2600, 9},
                {2401, 1000, true, 1, 0, 6},
                {2400, 5000, false, 2400, 5000, 6}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cond10);
        Eating(1, 6);
        SetCond(10, row.cond10);
        SetCond(14, row.cond14);
        // A kTickOnce of 1 means this period's step has already been spent, so the same bite
        // changes neither condition.
        if (row.pending) OncePending();
        else vobi::Set<std::uint16_t>(Record(task_), vobi::kTickOnce, 1);
        EXPECT_EQ(AL_BehaviorEat(task_), kBehaviorKeep);
        EXPECT_EQ(Cond(10), row.left10);
        EXPECT_EQ(Cond(14), row.left14);
        EXPECT_EQ(B().step, row.next);
    }
    // A bite is notice 2 to the fruit.
    Task* fruit = Eating(1, 6);
    AL_BehaviorEat(task_);
    EXPECT_EQ(ALW_EntryOf(fruit)->notice, kFruitBite);
}

TEST_F(FruitTest, AUsedUpFruitEndsTheMealAndATakenAwayOneSaddensOnce) {
    Eating(1, 6);
    // The notice is written as the fruit would leave it, and the eating step reads it on its next
    // run. The wait that follows is 180 plus a draw of 0 to 199.
    ALW_EntryOf(task_)->notice = kFruitUsedUp;
    EXPECT_EQ(AL_BehaviorEat(task_), kBehaviorKeep);
    EXPECT_EQ(B().step, 11);
    EXPECT_EQ(Row(), 165);
    EXPECT_GE(B().timerB, 180);
    EXPECT_LE(B().timerB, 379);
    EXPECT_EQ(ALW_GetMutualPartner(task_), nullptr);
    // After the meal the creature holds nothing and goes on.
    B().timerB = 5;
    // Step 11 runs on without a partner. The missing fruit must not end the behaviour here, as it
    // does during the bites below.
    EXPECT_EQ(AL_BehaviorEat(task_), kBehaviorKeep);

    const struct {
        int notice;
        int moodChange, conditions;
    } rows[] = {{kFruitTakenAway, -1, 200}, {0, 0, 50}, {kFruitUsedUp + 1, 0, 50}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.notice);
        Eating(1, 6);
        SetCond(1, 50);
        SetCond(2, 50);
        const int mood = Mood();
        // Cutting the link makes step 6 find its hands empty, and the notice then tells why. Being
        // robbed costs one mood and raises conditions 1 and 2 by 150, from 50 to 200; the other
        // two notices end the meal with no change.
        ALW_ClearLink(task_);
        ALW_EntryOf(task_)->notice = static_cast<std::uint16_t>(row.notice);
        vobi::Set<std::uint16_t>(Record(task_), vobi::kTickOnce, 1);
        EXPECT_EQ(AL_BehaviorEat(task_), kBehaviorDone);
        EXPECT_EQ(Mood(), mood + row.moodChange);
        EXPECT_EQ(Cond(1), row.conditions);
        EXPECT_EQ(Cond(2), row.conditions);
    }
}

// Two draws are used when the wait runs out. A first draw under about 0.6 rests at step 12;
// otherwise the second draw ends the behaviour under about 0.8 and looks again at step 13 above
// it.
TEST_F(FruitTest, TheEndOfTheMealRestsLooksAgainOrEnds) {
    const struct {
        float first, second;
        int result, step, row;
    } rows[] = {{0.59f, 0.5f, kBehaviorKeep, 12, 166},
                {0.61f, 0.79f, kBehaviorDone, 11, -1},
                {0.61f, 0.81f, kBehaviorKeep, 13, 82}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        // The timer starts at 1, so a single call runs it out and reaches the draws.
        Enter(AL_BehaviorEat, 11, 0, 1);
        ASSERT_NE(SeedDraws({{row.first - 0.005f, row.first + 0.005f}, {row.second - 0.005f, row.second + 0.005f}}),
                  0u);
        EXPECT_EQ(AL_BehaviorEat(task_), row.result);
        if (row.result == kBehaviorKeep) {
            EXPECT_EQ(B().step, row.step);
            EXPECT_EQ(Row(), row.row);
        }
    }
    // After the rest the creature returns to step 11 with a shorter wait, 60 plus a draw of 0 to
    // 99.
    Enter(AL_BehaviorEat, 12, 0, 0);
    MotionFlags(kMotionCtrlEnd);
    AL_BehaviorEat(task_);
    EXPECT_EQ(B().step, 11);
    EXPECT_EQ(Row(), 165);
    EXPECT_GE(B().timerB, 60);
    EXPECT_LE(B().timerB, 159);
}

TEST_F(FruitTest, GoingToASeenFruitQueuesTheApproachAndTheMealWithABoundedIndex) {
    EXPECT_EQ(AL_BehaviorGoToSeenFruit(task_), kBehaviorDone) << "nothing seen";
    Task* holder = Spawn({10.0f, 0.0f, 0.0f});
    Task* fruit = Fruit(1, {10.0f, 1.0f, 0.0f});
    AL_HoldObject(holder, fruit);
    VobiMemoryList& list = W()->memory[2];
    list.seen = 1;
    list.entries[3].task = holder;
    const struct {
        // The remembered index selects an entry of the list, so -1, kVobiMemoryEntries and 300
        // must be turned away before it is used. Entry 3 is the one that has been filled in.
        int nearest, result;
    } rows[] = {{-1, kBehaviorDone}, {kVobiMemoryEntries, kBehaviorDone}, {300, kBehaviorDone}, {3, kBehaviorKeep}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.nearest);
        AL_SetBehavior(task_, AL_BehaviorGoToSeenFruit, -1);
        list.nearest = static_cast<std::int16_t>(row.nearest);
        EXPECT_EQ(AL_BehaviorGoToSeenFruit(task_), row.result);
    }
    // The order matters: the creature has to stand up, notice and walk to the holder before it can
    // take the fruit, and it must have the fruit before the eating starts.
    const VobiBehavior queued[] = {AL_BehaviorStandUp, AL_BehaviorNotice, AL_BehaviorWalkToPartner,
                                   AL_BehaviorTakeFromPartner, AL_BehaviorEat};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(B().slots[i], queued[i]) << i;
    // The target is the fruit itself and not its holder, because AL_BehaviorTakeFromPartner takes
    // what the creature has as its target.
    EXPECT_EQ(ALW_EntryOf(task_)->target, ALW_EntryOf(fruit));
}

// The fruit changes hands when the first motion ends, not when it starts, and the behaviour then
// waits for a second motion to end before it is done.
TEST_F(FruitTest, TakingFromAPartnerHoldsItsFruitOrGivesUpAfter1800Frames) {
    Task* fruit = Fruit(1);
    ASSERT_TRUE(ALW_SetTarget(task_, fruit));
    Enter(AL_BehaviorTakeFromPartner);
    EXPECT_EQ(AL_BehaviorTakeFromPartner(task_), kBehaviorKeep);
    EXPECT_EQ(Row(), 188);
    MotionFlags(0);
    AL_BehaviorTakeFromPartner(task_);
    EXPECT_EQ(ALW_GetMutualPartner(task_), nullptr);
    MotionFlags(kMotionCtrlEnd);
    AL_BehaviorTakeFromPartner(task_);
    EXPECT_EQ(ALW_GetMutualPartner(task_), ALW_EntryOf(fruit));
    MotionFlags(0);
    EXPECT_EQ(AL_BehaviorTakeFromPartner(task_), kBehaviorKeep);
    MotionFlags(kMotionCtrlEnd);
    EXPECT_EQ(AL_BehaviorTakeFromPartner(task_), kBehaviorDone);

    ALW_ClearLink(task_);
    // Bit 0x2 is the same bit that keeps AL_CheckFruit from firing. While it is set the fruit
    // cannot be taken, even with the motion at its end.
    ALW_EntryOf(fruit)->linkBits = 0x2; // another's
    Enter(AL_BehaviorTakeFromPartner);
    AL_BehaviorTakeFromPartner(task_);
    MotionFlags(kMotionCtrlEnd);
    // The budget counts from the first frame after the start.
    for (int i = 0; i < 1799; ++i)
        ASSERT_EQ(AL_BehaviorTakeFromPartner(task_), kBehaviorKeep) << i;
    // This is the 1,800th frame after the starting call. Running out of time returns
    // kBehaviorGiveUp, so it can be told from a successful take.
    EXPECT_EQ(AL_BehaviorTakeFromPartner(task_), kBehaviorGiveUp);
}

} // namespace fruit_test
