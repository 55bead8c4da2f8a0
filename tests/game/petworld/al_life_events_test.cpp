// Evolution, the adult form, the cocoon, death and rebirth, mating and the
// newborn's first motion, on the behaviour rig.
#include "tests/game/petworld/behavior_rig.h"

#include "port/controller.h"
#include "port/store.h"
#include "src/core/swap_once.h"
#include "src/petworld/behavior/al_cocoon.h"
#include "src/petworld/behavior/al_garden_candidates.h"
#include "src/petworld/behavior/al_life_events.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_file_tasks.h"
#include "src/petworld/objects/al_egg.h"
#include "src/petworld/objects/al_egg_task.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/pet_field.h"
#include "src/save/save_record.h"

#include <cstring>
#include <deque>
#include <utility>

namespace al_life_events_test {

using creaturetest::BehaviorRig;

constexpr std::uint32_t kAllAnimals = (1u << 21) - 1;

class LifeEventTest : public BehaviorRig {
  protected:
    void SetUp() override {
        BehaviorRig::SetUp();
        savedOwner_ = LoadU32(SaveRecordData + kSaveRecordOwner);
        savedAccount_ = StoreAccountNumber;
        StoreU32(SaveRecordData + kSaveRecordOwner, 77u);
        StoreAccountNumber = 77u;
        QXVWAchievement_Destroy();
    }
    void TearDown() override {
        QXVWAchievement_Destroy();
        StoreU32(SaveRecordData + kSaveRecordOwner, savedOwner_);
        StoreAccountNumber = savedAccount_;
        BehaviorRig::TearDown();
    }
    // A creature living in slot `slot` of the garden block (the record is the
    // block's), as a garden brings its creatures to life.
    Task* SpawnInGarden(int slot, int type) {
        VobiRecord* r = &AL_GetGardenBlock()->records[slot];
        std::memset(r, 0, sizeof *r);
        r->bytes[vobi::kGarden] = 1;
        Task* task = Spawn({0.0f, 0.0f, 0.0f}, 0, r, 0);
        // The genes, applied at the creature's first life, make it a child.
        r->bytes[vobi::kType] = static_cast<std::uint8_t>(type);
        return task;
    }
    void SetForm(VobiRecord* r, float a, float b, float c) {
        vobi::Set<float>(r, vobi::kAxisA, a);
        vobi::Set<float>(r, vobi::kAxisB, b);
        vobi::Set<float>(r, vobi::kAlignment, c);
    }
    // One frame of the creature and of its children (the cocoon).
    void Step(Task* task, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Frame(task);
            TaskRunChildren(task);
        }
    }
    std::uint32_t savedOwner_ = 0;
    std::uint32_t savedAccount_ = 0;
};

TEST_F(LifeEventTest, TheAdultFormFollowsTheAxesEachSideOfItsEdges) {
    struct Case {
        const char* name;
        float a, b, c;
        std::uint32_t animals;
        int mood, rebirths;
        int type;
    };
    const Case cases[] = {
        {"neutral", 0.4f, -0.4f, 0.0f, 0, 0, 0, 5},
        {"A at 0.5 is not neutral", 0.5f, -0.4f, 0.0f, 0, 0, 0, 17},
        {"A just inside -0.5", -0.49f, 0.2f, 0.0f, 0, 0, 0, 5},
        {"B at -0.5 is not neutral", 0.2f, -0.5f, 0.0f, 0, 0, 0, 8},
        {"all animals, mood 81, two rebirths", 0.4f, -0.4f, 0.0f, kAllAnimals, 81, 2, 20},
        {"mood 80", 0.4f, -0.4f, 0.0f, kAllAnimals, 80, 2, 5},
        {"one rebirth", 0.4f, -0.4f, 0.0f, kAllAnimals, 90, 1, 5},
        {"one animal missing", 0.4f, -0.4f, 0.0f, kAllAnimals & ~(1u << 20), 90, 2, 5},
        {"A < B, B > -A", 0.2f, 0.6f, 0.0f, 0, 0, 0, 11},
        {"A < B, B = -A", -0.6f, 0.6f, 0.0f, 0, 0, 0, 14},
        {"A < B, B < -A", -0.8f, 0.6f, 0.0f, 0, 0, 0, 14},
        {"A >= B, B > -A", 0.6f, 0.2f, 0.0f, 0, 0, 0, 17},
        {"A = B, B > -A", 0.6f, 0.6f, 0.0f, 0, 0, 0, 17},
        {"A >= B, B = -A", 0.6f, -0.6f, 0.0f, 0, 0, 0, 8},
        {"hero at 0.5", 0.6f, 0.2f, 0.5f, 0, 0, 0, 18},
        {"not hero at 0.49", 0.6f, 0.2f, 0.49f, 0, 0, 0, 17},
        {"dark at -0.5", 0.6f, 0.2f, -0.5f, 0, 0, 0, 19},
        {"not dark at -0.49", 0.6f, 0.2f, -0.49f, 0, 0, 0, 17},
        {"a special hero", 0.0f, 0.0f, 0.7f, kAllAnimals, 100, 3, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VobiRecord* r = Record(task_);
        r->bytes[vobi::kType] = 2;
        SetForm(r, c.a, c.b, c.c);
        vobi::Set<float>(r, vobi::kGrowth, 1.0f);
        vobi::Set<std::uint32_t>(r, kAnimalBitsOffset, c.animals);
        vobi::Set<std::int16_t>(r, vobi::kMood, static_cast<std::int16_t>(c.mood));
        vobi::Set<std::uint16_t>(r, kRebirthCountOffset, static_cast<std::uint16_t>(c.rebirths));
        EXPECT_EQ(AL_ChooseAdultType(task_), c.type);
        EXPECT_EQ(r->bytes[vobi::kType], c.type);
        EXPECT_EQ(vobi::Get<float>(r, vobi::kGrowth), 0.0f);
        EXPECT_EQ(vobi::Get<float>(r, vobi::kAxisA), 0.0f);
        EXPECT_EQ(vobi::Get<float>(r, vobi::kAxisB), 0.0f);
        EXPECT_EQ(vobi::Get<float>(r, vobi::kAlignment), c.c) << "the alignment stays";
    }
}

// The garden remembers a hero and a dark adult; the second alignment to come
// out of a cocoon in a garden unlocks achievement 7, the first does not.
TEST_F(LifeEventTest, TheSecondAlignmentInAGardenUnlocksTheAchievement) {
    struct Case {
        const char* name;
        std::uint32_t before;
        float c;
        std::uint32_t after;
        bool unlocks;
    };
    const Case cases[] = {
        {"first hero", 0x0, 0.6f, 0x10, false},
        {"first dark", 0x0, -0.6f, 0x40, false},
        {"hero after dark", 0x40, 0.6f, 0x50, true},
        {"dark after hero", 0x10, -0.6f, 0x50, true},
        {"hero again", 0x10, 0.6f, 0x10, false},
        {"neutral after both", 0x50, 0.2f, 0x50, false},
        {"other bits kept", 0x101, 0.6f, 0x111, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QXVWAchievement_Destroy();
        AL_GetGardenBlock()->flags = c.before;
        SetForm(Record(task_), 0.6f, 0.2f, c.c);
        AL_ChooseAdultType(task_);
        EXPECT_EQ(AL_GetGardenBlock()->flags, c.after);
        using Queue = std::deque<std::pair<int, int>>;
        // Queued with the controller manager's first word, its active controller.
        const int word = QXVControllerManager_GetInstance()->primaryIndex;
        const Queue expected = c.unlocks ? Queue{{word, 6}} : Queue{};
        EXPECT_EQ(QXVWAchievement_GetInstance()->Queue, expected);
    }
}

// A child evolves through its cocoon: it grows in while the creature holds
// still, its type changes under the closed cocoon, it opens and fades, and
// the behaviour ends when the finish has run; the record in the garden block
// holds the new form at once, and the garden file is not written by it.
TEST_F(LifeEventTest, AChildEvolvesThroughItsCocoon) {
    Task* child = SpawnInGarden(5, 2);
    ASSERT_NE(child, nullptr);
    VobiRecord* r = Record(child);
    SetForm(r, 0.6f, 0.2f, 0.7f);
    vobi::Set<float>(r, vobi::kGrowth, 1.0f);
    const std::uint8_t grade = r->bytes[vobi::kGrades];
    AL_SetBehavior(child, AL_BehaviorEvolve, -1);
    Work(child)->motion.kind = 0;

    Step(child); // step 0: the pose's motion, the collision flags reset
    EXPECT_EQ(Behavior(child).step, 1);
    Step(child, kLifeHold);
    EXPECT_EQ(Work(child)->cocoon, nullptr) << "the hold lasts its 200 frames";
    Step(child);
    Task* cocoon = Work(child)->cocoon;
    ASSERT_NE(cocoon, nullptr);
    EXPECT_EQ(AL_GetCocoonWork(cocoon)->kind, kCocoonEvolve);
    EXPECT_EQ(AL_CocoonCreate(child, kCocoonDeath), cocoon) << "one cocoon at most";

    Step(child, kLifeWrap);
    EXPECT_EQ(r->bytes[vobi::kType], 2) << "still a child under the cocoon";
    EXPECT_EQ(AL_GetCocoonWork(cocoon)->state, 2) << "the cocoon darkens while closed";
    Step(child);
    EXPECT_EQ(r->bytes[vobi::kType], 18);
    EXPECT_EQ(&AL_GetGardenBlock()->records[5], r);
    EXPECT_EQ(AL_GetGardenBlock()->flags & 0x10, 0x10u);
    EXPECT_EQ(vobi::Get<float>(r, vobi::kGrowth), 0.0f);
    EXPECT_GE(r->bytes[vobi::kGrades], grade);
    EXPECT_EQ(GardenSaving, 0) << "no save is started by the evolution";

    Step(child, kLifeOpen);
    EXPECT_EQ(AL_GetCocoonWork(cocoon)->state, 3);
    Step(child);
    EXPECT_EQ(AL_GetCocoonWork(cocoon)->state, 4) << "opened";
    Step(child, kLifeFade + 1 + kLifeFinish);
    EXPECT_EQ(AL_CurrentBehavior(child), AL_BehaviorEvolve);
    Step(child);
    EXPECT_NE(AL_CurrentBehavior(child), AL_BehaviorEvolve) << "done after the finish";
    EXPECT_EQ(Work(child)->cocoon, nullptr) << "the cocoon has shrunk away";
    EXPECT_EQ(GardenSaving, 0);
}

// Each frame of the cocoon's states, as its exec steps them.
TEST_F(LifeEventTest, TheCocoonGrowsDarkensHoldsFadesAndShrinks) {
    Task* cocoon = AL_CocoonCreate(task_, kCocoonRebirth);
    ASSERT_NE(cocoon, nullptr);
    AL_CocoonWork* w = AL_GetCocoonWork(cocoon);
    task_->entity->pos = {3.0f, 1.0f, -2.0f};
    AL_CocoonExec(cocoon);
    EXPECT_EQ(w->state, 1);
    EXPECT_FLOAT_EQ(w->alpha, 0.1f);
    EXPECT_EQ(w->position.x, 3.0f) << "it follows the creature";
    int frames = 0;
    while (w->state == 1 && frames < 100) {
        AL_CocoonExec(cocoon);
        ++frames;
    }
    // 1 - 0.8^n passes 0.99 at n = 21.
    EXPECT_EQ(frames, 21);
    EXPECT_EQ(w->scale, 1.0f);
    EXPECT_FLOAT_EQ(w->alphaStep, 0.9f / 1800.0f);
    while (w->state == 2 && frames < 5000) {
        AL_CocoonExec(cocoon);
        ++frames;
    }
    EXPECT_NEAR(frames - 21, 1800, 2) << "dark after the wrap's 1,800 frames";
    EXPECT_EQ(w->alpha, 1.0f);
    AL_CocoonExec(cocoon);
    EXPECT_EQ(w->state, 3) << "held until opened";
    AL_CocoonOpen(task_);
    frames = 0;
    while (w->state == 4 && frames < 5000) {
        AL_CocoonExec(cocoon);
        ++frames;
    }
    EXPECT_NEAR(frames, 900, 2);
    EXPECT_FLOAT_EQ(w->alpha, 0.1f);
    // 0.8^n falls below 0.1 at n = 11.
    for (int i = 0; i < 10; ++i)
        AL_CocoonExec(cocoon);
    EXPECT_EQ(Work(task_)->cocoon, cocoon);
    AL_CocoonExec(cocoon);
    EXPECT_EQ(Work(task_)->cocoon, nullptr) << "deleted, and the creature forgets it";
}

TEST_F(LifeEventTest, RebirthIsDueAboveMood50AndBelowCondition15At700) {
    struct Case {
        int mood, c15;
        int due;
    };
    const Case cases[] = {{51, 699, 1}, {50, 699, 0}, {51, 700, 0}, {-20, 0, 0}, {100, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mood << " " << c.c15);
        vobi::Set<std::int16_t>(Record(task_), vobi::kMood, static_cast<std::int16_t>(c.mood));
        SetCond(15, c.c15);
        EXPECT_EQ(AL_IsRebirthDue(task_), c.due);
    }
}

// The dying creature: reborn as an egg of its record at the end of the wrap,
// or gone for good with its record cleared.
TEST_F(LifeEventTest, ADyingCreatureIsRebornOrGoneForGood) {
    struct Case {
        const char* name;
        int mood, c15;
        bool reborn;
    };
    const Case cases[] = {{"mood 51, condition 699", 51, 699, true}, {"condition 700", 51, 700, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Task* old = SpawnInGarden(7, 8);
        ASSERT_NE(old, nullptr);
        VobiRecord* r = Record(old);
        vobi::Set<std::int16_t>(r, vobi::kMood, static_cast<std::int16_t>(c.mood));
        vobi::Set<std::uint16_t>(r, vobi::kConditionsB + 2 * (15 - 8), static_cast<std::uint16_t>(c.c15));
        vobi::Set<std::uint16_t>(r, kRebirthCountOffset, 1);
        AL_SetBehavior(old, AL_BehaviorDie, -1);
        Step(old, 1 + kLifeHold + 1);
        ASSERT_NE(Work(old)->cocoon, nullptr);
        EXPECT_EQ(AL_GetCocoonWork(Work(old)->cocoon)->kind, c.reborn ? kCocoonRebirth : kCocoonDeath);
        const int eggs = WorldEntities.count[kAlwEgg];
        Step(old, kLifeWrap + 1);
        EXPECT_EQ(Work(old)->flags & (kVobiFlagDraw | kVobiFlagShadow | kVobiFlagIcon), 0u);
        if (c.reborn) {
            EXPECT_EQ(WorldEntities.count[kAlwEgg], eggs + 1) << "the egg is there at once";
            EXPECT_EQ(r->bytes[vobi::kType], 1) << "the record is the egg's";
            EXPECT_EQ(vobi::Get<std::uint16_t>(r, kRebirthCountOffset), 2);
            EXPECT_EQ(ALW_EntryOf(old), nullptr) << "the creature left the entity table";
        } else {
            EXPECT_EQ(WorldEntities.count[kAlwEgg], eggs);
            EXPECT_EQ(r->bytes[vobi::kType], 8);
        }
        Step(old, kLifeOpen + 1 + kLifeGone);
        EXPECT_EQ(r->bytes[vobi::kType], c.reborn ? 1 : 8) << "not yet gone";
        Step(old);
        EXPECT_EQ(r->bytes[vobi::kType], c.reborn ? 1 : 0) << "gone: the record cleared unless the egg has it";
        TaskDeleteAll();
        ALW_InitWorld();
    }
}

// A creature that lives in a copy of its record (away from its garden slot)
// frees that copy when its task ends: its egg must hold a copy of its own.
TEST_F(LifeEventTest, ARebornCreatureLivingInACopyLeavesAnEggWithItsOwnRecord) {
    VobiRecord source{};
    source.bytes[vobi::kType] = 8;
    source.bytes[vobi::kGarden] = 1;
    Task* old = Spawn({0.0f, 0.0f, 0.0f}, 0, &source, 1);
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(Work(old)->recordOwned, 1u);
    vobi::Set<std::int16_t>(Record(old), vobi::kMood, 60);
    AL_Rebirth(old);
    Task* egg = ALW_GetEntityTask(kAlwEgg, WorldEntities.count[kAlwEgg] - 1);
    ASSERT_NE(egg, nullptr);
    AL_EggWork* e = AL_GetEggWork(egg);
    EXPECT_NE(e->record, Record(old));
    EXPECT_EQ(e->recordOwned, 1u);
    EXPECT_EQ(e->record->bytes[vobi::kType], 1);
}

// The mating call on its own: the field, the urge spent at 4,500 frames, the
// end after 9,000; the courting flag every frame.
TEST_F(LifeEventTest, AMatingCallWithoutAnswerEndsAfter9000Frames) {
    SetCond(11, 10000);
    Enter(AL_BehaviorMatingCall);
    AL_BehaviorMatingCall(task_);
    EXPECT_NE(W()->ownField, nullptr);
    EXPECT_EQ(W()->courting, 1u);
    AL_BehaviorMatingCall(task_);
    EXPECT_EQ(Row(), 62);
    int result = 0;
    for (int f = 1; f <= 4499; ++f)
        result |= AL_BehaviorMatingCall(task_);
    EXPECT_EQ(Cond(11), 10000);
    AL_BehaviorMatingCall(task_);
    EXPECT_EQ(Cond(11), 0) << "spent at 4,500";
    for (int f = 4501; f <= 9000; ++f)
        result |= AL_BehaviorMatingCall(task_);
    EXPECT_EQ(result, kBehaviorKeep);
    EXPECT_EQ(AL_BehaviorMatingCall(task_), kBehaviorDone);
}

// The call's show: a child task of the caller that stands while the call's
// field does, and goes in the frame after the field has gone.
TEST_F(LifeEventTest, TheMatingEffectLastsWhileTheCallsFieldStands) {
    Enter(AL_BehaviorMatingCall);
    AL_BehaviorMatingCall(task_);
    Task* field = W()->ownField;
    ASSERT_NE(field, nullptr);
    Task* effect = nullptr;
    int children = 0;
    if (Task* first = task_->firstChild) {
        Task* t = first;
        do {
            ++children;
            if (t != field && t->exec != AL_FieldExecutor) effect = t;
            t = t->next;
        } while (t && t != first);
    }
    ASSERT_NE(effect, nullptr) << children << " children";
    const TaskFunc exec = effect->exec;
    for (int f = 0; f < 300; ++f) {
        exec(effect);
        ASSERT_EQ(effect->exec, exec) << f;
    }
    TaskDelete(field);
    ASSERT_EQ(W()->ownField, nullptr);
    exec(effect);
    EXPECT_EQ(effect->exec, TaskDelete) << "the field gone, the show ends";
    TaskDelete(effect);
}

// With the field standing, the show ends by itself after the field's life.
TEST_F(LifeEventTest, TheMatingEffectEndsByItselfAfterTheFieldsLife) {
    AL_CreateMatingEffect(task_);
    Task* effect = task_->firstChild;
    ASSERT_NE(effect, nullptr);
    Task* field = AL_CreateOwnField(100, &task_->entity->pos, task_, 171, 30.0f, &W()->ownField);
    ASSERT_NE(field, nullptr);
    const TaskFunc exec = effect->exec;
    for (int f = 0; f < kMatingEffectFrames; ++f) {
        exec(effect);
        ASSERT_EQ(effect->exec, exec) << f;
    }
    exec(effect);
    EXPECT_EQ(effect->exec, TaskDelete);
    TaskDelete(effect);
    TaskDelete(field);
}

// Call and answer between two creatures: the answer walks to the caller,
// links both ways and tells it; both dance; the answer leaves an egg (when
// a record is free) and both count their last motions.
TEST_F(LifeEventTest, CallAndAnswerDanceAndLeaveAnEggWhenARecordIsFree) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "all records in use" : "a free record");
        std::memset(AL_GetGardenBlock()->records, 0, sizeof AL_GetGardenBlock()->records);
        if (full)
            for (VobiRecord& r : AL_GetGardenBlock()->records)
                r.bytes[vobi::kType] = 5;
        Task* caller = Spawn({0.0f, 0.0f, 10.0f});
        ASSERT_NE(caller, nullptr);
        AL_SetBehavior(caller, AL_BehaviorMatingCall, -1);
        AL_BehaviorMatingCall(caller);
        AL_BehaviorMatingCall(caller);
        Task* field = Work(caller)->ownField;
        ASSERT_NE(field, nullptr);

        Enter(AL_BehaviorMatingAnswer);
        SetPose(0);
        CollisionFrameReset(task_);
        Hit(task_, field);
        task_->entity->colli->flags |= kColliTouched;
        AL_BehaviorMatingAnswer(task_);
        EXPECT_EQ(Row(), 238);
        MotionFlags(kMotionCtrlEnd);
        AL_BehaviorMatingAnswer(task_);
        EXPECT_EQ(B().step, 2);
        EXPECT_EQ(ALW_EntryOf(task_)->partner, ALW_EntryOf(caller)) << "linked one way";
        EXPECT_EQ(M()->targetPoint.z, 10.0f);

        Hit(task_, caller);
        AL_BehaviorMatingAnswer(task_);
        ASSERT_EQ(B().step, 3);
        EXPECT_EQ(ALW_GetMutualPartner(task_), ALW_EntryOf(caller));
        AL_BehaviorMatingCall(caller);
        EXPECT_EQ(Behavior(caller).step, 3) << "the caller heard the answer";
        EXPECT_EQ(Work(caller)->ownField, nullptr) << "the mating field is gone";

        for (int f = 0; f < 300; ++f)
            AL_BehaviorMatingAnswer(task_);
        EXPECT_EQ(B().step, 3);
        AL_BehaviorMatingAnswer(task_);
        EXPECT_EQ(B().step, 4);
        EXPECT_EQ(Cond(11), 0);
        MotionFlags(0);
        const int eggs = WorldEntities.count[kAlwEgg];
        for (int f = 0; f < 20; ++f)
            AL_BehaviorMatingAnswer(task_);
        EXPECT_EQ(WorldEntities.count[kAlwEgg], eggs);
        AL_BehaviorMatingAnswer(task_);
        EXPECT_EQ(WorldEntities.count[kAlwEgg], eggs + (full ? 0 : 1)) << "the egg at the 21st frame";
        MotionFlags(kMotionCtrlEnd);
        AL_BehaviorMatingAnswer(task_);
        EXPECT_EQ(B().step, 5);
        EXPECT_EQ(Row(), 492);
        EXPECT_EQ(ALW_EntryOf(task_)->partner, nullptr);
        MotionFlags(kMotionCtrlEnd);
        int ends = 0;
        while (AL_BehaviorMatingAnswer(task_) == kBehaviorKeep && ends < 20)
            ++ends;
        EXPECT_GE(ends + 1, 4);
        EXPECT_LE(ends + 1, 7);
        TaskDeleteAll();
        ALW_InitWorld();
        task_ = Spawn();
    }
}

// The caller's dance: it waits for its partner's word (link message 1),
// hops back at the 21st frame of motion 468, lets go and ends after its
// last motions (3..6 of them).
TEST_F(LifeEventTest, TheCallerDancesOnItsPartnersWordAndHopsBack) {
    Task* partner = Spawn({0.0f, 0.0f, 4.0f});
    ALW_LinkMutual(task_, partner);
    SetCond(11, 9000);
    Enter(AL_BehaviorMatingCall, 3);
    W()->head.rot.y = 0;
    MotionFlags(kMotionCtrlEnd);
    AL_BehaviorMatingCall(task_);
    EXPECT_EQ(B().step, 4);
    EXPECT_EQ(Row(), 252);
    AL_BehaviorMatingCall(task_);
    EXPECT_EQ(B().step, 4) << "waits for the word";
    EXPECT_EQ(W()->motion.speedScale, 1.5f);
    ALW_SendNotice(partner, 1);
    AL_BehaviorMatingCall(task_);
    EXPECT_EQ(B().step, 5);
    EXPECT_EQ(Row(), 468);
    EXPECT_EQ(Cond(11), 0);
    MotionFlags(0);
    M()->velocity = {};
    for (int f = 1; f < 21; ++f)
        AL_BehaviorMatingCall(task_);
    EXPECT_EQ(M()->velocity.y, 0.0f);
    AL_BehaviorMatingCall(task_);
    EXPECT_NEAR(M()->velocity.z, -0.25f, 1e-6f) << "backward";
    EXPECT_NEAR(M()->velocity.y, 0.8f, 1e-6f);
    MotionFlags(kMotionCtrlEnd);
    AL_BehaviorMatingCall(task_);
    EXPECT_EQ(B().step, 6);
    EXPECT_EQ(ALW_EntryOf(task_)->partner, nullptr);
    MotionFlags(kMotionCtrlEnd);
    int calls = 1;
    while (AL_BehaviorMatingCall(task_) == kBehaviorKeep && calls < 20)
        ++calls;
    EXPECT_GE(calls, 3);
    EXPECT_LE(calls, 6);
    EXPECT_EQ(W()->courting, 1u);
}

// An answer whose caller changed behaviour (link message 3) ends at once;
// one without a mating field does not start.
TEST_F(LifeEventTest, AnAnswerEndsWhenTheCallerTurnsAway) {
    Enter(AL_BehaviorMatingAnswer);
    EXPECT_EQ(AL_BehaviorMatingAnswer(task_), kBehaviorDone) << "no field";
    Task* caller = Spawn({0.0f, 0.0f, 10.0f});
    Enter(AL_BehaviorMatingAnswer, 2);
    Touch(kMatingCallAttribute);
    ALW_LinkTo(task_, caller);
    EXPECT_EQ(AL_BehaviorMatingAnswer(task_), kBehaviorKeep);
    ALW_EntryOf(task_)->linkBits = 3;
    EXPECT_EQ(AL_BehaviorMatingAnswer(task_), kBehaviorDone);
}

TEST_F(LifeEventTest, ANewbornPlaysItsFirstMotionToItsEnd) {
    const std::pair<VobiBehavior, int> cases[] = {{AL_BehaviorHatch0, 206}, {AL_BehaviorHatch1, 205}};
    for (const auto& [behavior, row] : cases) {
        Enter(behavior);
        EXPECT_EQ(behavior(task_), kBehaviorKeep);
        EXPECT_EQ(Row(), row);
        MotionFlags(0);
        EXPECT_EQ(behavior(task_), kBehaviorKeep);
        MotionFlags(kMotionCtrlEnd);
        EXPECT_EQ(behavior(task_), kBehaviorDone);
    }
}

// The newborn of a broken egg tumbles until it lands, then lies for a random
// 180 to 300 frames (the draw at each end of its range).
TEST_F(LifeEventTest, ATumblingNewbornLandsAndLiesItsRandomWait) {
    const struct {
        float lo, hi;
        int wait;
    } rows[] = {{0.0f, 1.0f / 121.0f, 180}, {120.0f / 121.0f, 1.0f, 300}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.wait);
        Enter(AL_BehaviorHatchTumble);
        Ground(false);
        EXPECT_EQ(AL_BehaviorHatchTumble(task_), kBehaviorKeep);
        EXPECT_EQ(Row(), 271);
        for (int f = 0; f < 50; ++f) ASSERT_EQ(AL_BehaviorHatchTumble(task_), kBehaviorKeep) << "in the air";
        EXPECT_EQ(Row(), 271);
        Ground(true);
        ASSERT_NE(creaturetest::SeedDraws({{r.lo, r.hi}}), 0u);
        EXPECT_EQ(AL_BehaviorHatchTumble(task_), kBehaviorKeep);
        EXPECT_EQ(Row(), 159);
        int frames = 1;
        while (AL_BehaviorHatchTumble(task_) == kBehaviorKeep && frames < 1000) ++frames;
        EXPECT_EQ(frames, r.wait);
    }
}

// An egg that opens starts the creature stepping out on the first motion of
// its opening: the first behaviour in the first opening mode, the second in
// the other.
Task* g_newborn;
Task* HatchIntoNewborn(VobiRecord*, int, const qzVector*, int) { return g_newborn; }

TEST_F(LifeEventTest, AnOpeningEggStartsItsNewbornOnTheOpeningsMotion) {
    auto* const savedHatch = AL_EggHatchCreature;
    AL_EggHatchCreature = HatchIntoNewborn;
    g_newborn = task_;
    const std::pair<int, VobiBehavior> cases[] = {
        {kEggOpeningA, AL_BehaviorHatch0}, {kEggOpeningB, AL_BehaviorHatch1}, {kEggBroken, AL_BehaviorHatchTumble}};
    for (const auto& [mode, behavior] : cases) {
        Enter(AL_BehaviorIdle);
        VobiRecord egg{};
        const qzVector at{1.0f, 0.0f, 1.0f};
        Task* t = AL_CreateEgg(nullptr, &egg, 0, &at, kEggRestored);
        ASSERT_NE(t, nullptr);
        AL_GetEggWork(t)->head.action = static_cast<std::uint8_t>(mode);
        AL_GetEggWork(t)->head.command = 0;
        AL_EggModeStep(t);
        EXPECT_EQ(B().slots[B().index], behavior) << "mode " << mode;
        TaskDelete(t);
    }
    AL_EggHatchCreature = savedHatch;
}

} // namespace al_life_events_test
