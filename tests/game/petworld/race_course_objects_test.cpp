// The race's course objects and panels: tree picking (only registered free
// trees, none when all are picked, a ninth tree refused), the shake count
// (never below one frame), the fruit dropped and paired, eaten in bites, the
// box's jack, the answer panels' queue and verdicts, the figure kinds, the
// scenery models, the object list's rows and the trigger cube's attribute.
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_race/al_race_course_calls.h"
#include "src/petworld/stg_race/al_race_vobi.h"
#include "src/petworld/stg_race/alo_race_box.h"
#include "src/petworld/stg_race/alo_race_fruit.h"
#include "src/petworld/stg_race/alo_race_karimono.h"
#include "src/petworld/stg_race/alo_race_pitfall.h"
#include "src/petworld/stg_race/alo_race_scenery.h"
#include "src/petworld/stg_race/alo_race_tree.h"
#include "src/petworld/stg_race/alo_race_tutvobi.h"

#include "graphics/model/qz_object.h"
#include "platform/arena/low_arena.h"
#include "src/petworld/behavior/al_race_behavior.h"
#include "src/petworld/behavior/al_race_toy.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/pet_field.h"
#include "src/world/set.h"
#include "tests/game/petworld/behavior_rig.h"
#include "tools/demodata/race_course_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using creaturetest::SeedDraws;

// Drives the race's placed objects one task at a time: a test creates a task, enters a touch by
// hand, steps frames and reads the task's work back. The pairing table, panel queue, delivered
// marks and borrowed toys are globals shared by the objects, so the fixture resets them and a test
// starts with empty tables. Slot numbers are therefore predictable: the first tree placed gets
// pair 0, the first claim gets panel 0.
class RaceObjectsTest : public creaturetest::CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        AL_CurrentKind() = AL_NextKind() = 4;
        AL_RaceClearTreePairs();
        std::memset(AL_RacePanelQueue, 0, sizeof AL_RacePanelQueue);
        std::memset(AL_RaceDelivered, 0, sizeof AL_RaceDelivered);
        AL_RaceBorrow = {};
    }
    void TearDown() override {
        // The tasks go before the tables are cleared, so no object is left alive whose table entry
        // has already been wiped.
        TaskDeleteAll();
        AL_RaceClearTreePairs();
        std::memset(AL_RacePanelQueue, 0, sizeof AL_RacePanelQueue);
        AL_RaceBorrow = {};
        CreatureRig::TearDown();
    }
    // A placed object: its row's entry runs as its first exec.
    Task* Place(TaskFunc entry, qzVector at = {10.0f, 0.0f, 20.0f}, int angleX = 0) {
        // Position and angle X are written before the entry runs because an entry may read them
        // while setting itself up; the trigger cube takes its attribute from angle X. The entry is
        // run through task->exec, so it can put its own per-frame function there for later frames.
        Task* task = TaskCreateWithWork(kTaskEntity, 2, entry, "placed");
        task->entity->pos = at;
        task->entity->rot.x = angleX;
        task->exec(task);
        return task;
    }
    // Something with one sphere of `attribute` touching `task`'s shape 0.
    Task* TouchWith(Task* task, Task* other) {
        // Both halves are needed: the hit says what was touched, and the flag marks the collider
        // as touched at all. Returning the other task lets a call be nested around its creation.
        Hit(task, other);
        task->entity->colli->flags |= kColliTouched;
        return other;
    }
    // Writes the fourth 16-bit entry of the creature's points, at byte offset 2 * 3. The race
    // works with three times this value, so 1000 here is a power of 3000 in the shake count.
    void SetPower(Task* creature, int points) {
        vobi::Set<std::uint16_t>(Record(creature), vobi::kPoints + 2 * 3, static_cast<std::uint16_t>(points));
    }
};

TEST(RaceTreeShake, CountIsPowerBasedAndNeverBelowOneFrame) {
    struct Case {
        int power, frames;
    };
    // The expected counts fit (13000 - power) / 18 with the fraction dropped: 3000 gives 10000 /
    // 18 = 555, 12964 gives 36 / 18 = 2 and 12982 gives 18 / 18 = 1. From 12983 on the quotient is
    // 0 or negative, and the count is held at 1.
    for (const Case c : {Case{0, 722}, Case{3000, 555}, Case{12964, 2}, Case{12982, 1}, Case{12983, 1},
                         Case{13000, 1}, Case{20000, 1}}) {
        SCOPED_TRACE(c.power);
        EXPECT_EQ(AL_RaceTreeShakeFrames(c.power), c.frames);
    }
}

TEST_F(RaceObjectsTest, PickingChoosesOnlyRegisteredFreeTreesAndEnds) {
    for (const int trees : {0, 1, 3, 8}) {
        SCOPED_TRACE(trees);
        // Trees of earlier rounds still stand as tasks; clearing the table merely unregisters
        // them. The check against placed then shows that picks come from the table and not from
        // any tree that happens to exist.
        AL_RaceClearTreePairs();
        std::set<Task*> placed;
        for (int n = 0; n < trees; ++n) placed.insert(Place(AL_RaceTreeCreate));
        std::set<Task*> picked;
        for (int n = 0; n < trees; ++n) {
            Task* tree = AL_RacePickTree();
            ASSERT_NE(tree, nullptr);
            EXPECT_EQ(placed.count(tree), 1u);
            EXPECT_TRUE(picked.insert(tree).second) << "a tree is picked once";
        }
        EXPECT_EQ(AL_RacePickTree(), nullptr) << "every tree is taken";
    }
}

TEST_F(RaceObjectsTest, NinthTreeIsRefusedAPlaceInThePairing) {
    // Slots are handed out in placing order, so tree n has pair n. Once all the slots are gone a
    // further tree keeps its work but gets pair -1, and the table's count stays at its limit.
    for (int n = 0; n < kRaceTreeSlots; ++n) EXPECT_EQ(AL_RaceTreeWork(Place(AL_RaceTreeCreate))->pair, n);
    Task* ninth = Place(AL_RaceTreeCreate);
    ASSERT_NE(AL_RaceTreeWork(ninth), nullptr) << "it still stands";
    EXPECT_EQ(AL_RaceTreeWork(ninth)->pair, -1);
    EXPECT_EQ(AL_RaceTreePairs.count, kRaceTreeSlots);
}

TEST_F(RaceObjectsTest, ShakenTreeDropsItsPairedFruitAfterTheCount) {
    struct Case {
        int points; // x3 in the race
        int frames;
    };
    // The two cases reach both ends of the count: 1000 points is 3000 in the race and 555 frames,
    // 5000 points is 15000 and falls to the minimum of one frame.
    for (const Case c : {Case{1000, 555}, Case{5000, 1}}) {
        SCOPED_TRACE(c.points);
        Task* tree = Place(AL_RaceTreeCreate, {10.0f, 2.0f, 20.0f});
        tree->entity->rot.y = 0x4000;
        Task* creature = Spawn();
        SetPower(creature, c.points);
        // The touching field belongs to the creature, and the tree's count follows that creature's
        // power, so the points have to be set before the tree's first frame.
        Task* shake = AL_CreateOwnField(5, &creature->entity->pos, creature, 175, 2.0f, nullptr);
        TouchWith(tree, shake);
        RaceTreeWork* w = AL_RaceTreeWork(tree);
        // The frame that sees the touch loads the count without using any of it up. After c.frames
        // - 1 more the tree is still shaking, and the next one drops the fruit, so the drop comes
        // c.frames frames after the start. With a count of 1 the middle step is zero frames long.
        Frame(tree);
        EXPECT_EQ(w->state, 1);
        EXPECT_EQ(w->shake, c.frames);
        EXPECT_NE(tree->entity->colli->shapes[1].flags & kShapeDisabled, 0u) << "shape 1 off while shaken";
        Frame(tree, c.frames - 1);
        EXPECT_EQ(w->state, 1);
        EXPECT_EQ(AL_RaceTreePairs.entry[w->pair].fruit, nullptr);
        Frame(tree);
        EXPECT_EQ(w->state, 2);
        Task* fruit = AL_RaceTreePairs.entry[w->pair].fruit;
        ASSERT_NE(fruit, nullptr);
        EXPECT_EQ(AL_RacePairedObject(w->field), fruit) << "the dropped field names the fruit";
        EXPECT_EQ(AL_RacePairedObject(shake), nullptr);
        // The tree stands at height 2, so the fruit starts 30 above its foot. The tree's yaw of
        // 0x4000 turns the sideways speed of 0.2 onto x.
        EXPECT_EQ(fruit->entity->pos.y, 32.0f);
        EXPECT_NEAR(static_cast<MoveWork*>(fruit->work2)->velocity.x, 0.2f, 1e-6f);
        ASSERT_NE(w->field, nullptr);
        EXPECT_EQ(w->field->entity->colli->shapes[0].attribute, 170);
        EXPECT_EQ(w->field->entity->colli->shapes[0].a, 4.5f);
        AL_RaceClearTreePairs();
    }
}

// A tree trigger sends the creature to a free tree; touching it the creature
// shakes it with a call-out field, the dropped fruit's field sends it on to
// that fruit, and touching the fruit it takes it in its hands and eats it up,
// a bite every 61 frames, then runs on.
TEST_F(RaceObjectsTest, ACreatureShakesItsTreeThenTakesAndEatsItsFruit) {
    Task* tree = Place(AL_RaceTreeCreate, {10.0f, 2.0f, 20.0f});
    Task* creature = Spawn();
    SetPower(creature, 4000); // 12000 in the race: 55 frames of shaking
    // Gives the creature exactly one touch, or none for a null task, and then runs the race's
    // course events on it. The reset comes first so that the touch just added is hits[0], whose
    // otherShape is then overwritten to say which part of the object was met.
    auto events = [&](Task* other, int otherShape = 0) {
        CollisionFrameReset(creature);
        if (other) TouchWith(creature, other), creature->entity->colli->hits[0].otherShape = otherShape;
        AL_RaceCourseEvents(creature);
    };
    AL_SetBehavior(creature, AL_RaceBehaviorRun, -1);
    // One tree is registered at this point, so the target the trigger picks is certain. The second
    // tree is placed afterwards for the same reason.
    events(AL_CreateField(178, &creature->entity->pos, 2.0f, 2));
    ASSERT_EQ(AL_CurrentBehavior(creature), AL_RaceRunToObject);
    ASSERT_EQ(Work(creature)->race.target, tree);
    // Another tree's side is not the target's.
    Task* other = Place(AL_RaceTreeCreate, {40.0f, 2.0f, 20.0f});
    events(other, 1);
    EXPECT_EQ(AL_CurrentBehavior(creature), AL_RaceRunToObject);
    events(tree, 1);
    ASSERT_EQ(AL_CurrentBehavior(creature), AL_RaceAtPanel) << "shaking";

    // The behavior is run by hand so that the creature puts out its call-out field. That field,
    // not the creature's body, is what the tree must be touched with to start shaking.
    AL_RaceAtPanel(creature);
    Task* callOut = Work(creature)->ownField;
    ASSERT_NE(callOut, nullptr);
    TouchWith(tree, callOut);
    RaceTreeWork* t = AL_RaceTreeWork(tree);
    // One frame starts the shake and 55 count it down, since (13000 - 12000) / 18 is 55 with the
    // fraction dropped.
    Frame(tree, 1 + AL_RaceTreeShakeFrames(12000));
    ASSERT_EQ(t->state, 2) << "the fruit fell";
    Task* fruit = AL_RaceTreePairs.entry[t->pair].fruit;
    ASSERT_NE(fruit, nullptr);
    Frame(fruit); // armed: it has its world entry
    // The old touch with the tree is wiped first, leaving the dropped field as what the creature
    // meets. That field is paired with the fruit, which is how the creature's target passes from
    // tree to fruit.
    CollisionFrameReset(creature);
    TouchWith(creature, t->field);
    AL_RaceAtPanel(creature);
    ASSERT_EQ(AL_CurrentBehavior(creature), AL_RaceRunToObject) << "on to the fruit";

    Frame(fruit, 11); // dropped, lying
    events(tree, 1);
    EXPECT_EQ(AL_CurrentBehavior(creature), AL_RaceRunToObject) << "the tree is no longer the target";
    events(fruit, 1);
    ASSERT_EQ(AL_CurrentBehavior(creature), AL_RaceHoldObject) << "taking the fruit";
    EXPECT_EQ(Work(creature)->race.target, nullptr);
    ASSERT_NE(ALW_GetMutualPartner(creature), nullptr);
    EXPECT_EQ(ALW_GetMutualPartner(creature)->owner, fruit) << "held";

    RaceFruitWork* f = AL_RaceFruitWork(fruit);
    int frames = 0;
    // Creature and fruit are stepped in turn, because the creature's behavior drives the eating
    // and the fruit counts the bites. The bound of 254 frames ends a meal that never finishes. A
    // fruit already set to TaskDelete is not stepped again, which keeps its work in place for the
    // checks on f after the loop.
    for (; frames < 4 * 61 + 10 && AL_CurrentBehavior(creature) == AL_RaceHoldObject; ++frames) {
        AL_RaceHoldObject(creature);
        if (fruit->exec != TaskDelete) Frame(fruit);
    }
    EXPECT_EQ(AL_CurrentBehavior(creature), AL_RaceBehaviorRun) << "eaten up, running on";
    EXPECT_EQ(fruit->exec, TaskDelete);
    EXPECT_EQ(f->bites, 0);
    // Four bites of 61 frames make 244; the few frames around that are for taking the fruit in
    // hand and letting go, so 244 to 248 are accepted.
    EXPECT_NEAR(frames, 4 * 61 + 2, 2);
}

TEST_F(RaceObjectsTest, FruitOfTheCreaturesTargetTree) {
    Task* tree = Place(AL_RaceTreeCreate);
    Task* creature = Spawn();
    // Each link in the chain is tested missing in turn: no target tree, then a tree without a
    // fruit, then both. Entry 0 belongs to this tree because it is the first one placed since the
    // table was cleared.
    EXPECT_EQ(AL_RaceFruitOfTree(creature), nullptr);
    Work(creature)->race.target = tree;
    EXPECT_EQ(AL_RaceFruitOfTree(creature), nullptr) << "no fruit dropped yet";
    const qzVector at = {0.0f, 0.0f, 0.0f};
    Task* fruit = AL_RaceFruitCreate(&at, nullptr);
    AL_RaceTreePairs.entry[0].fruit = fruit;
    EXPECT_EQ(AL_RaceFruitOfTree(creature), fruit);
}

TEST_F(RaceObjectsTest, FruitIsEatenInFourBitesOf61Frames) {
    const qzVector at = {0.0f, 50.0f, 0.0f};
    Task* fruit = AL_RaceFruitCreate(&at, nullptr);
    RaceFruitWork* w = AL_RaceFruitWork(fruit);
    Frame(fruit);
    EXPECT_EQ(w->state, kRaceFruitDropping);
    EXPECT_EQ(w->bites, kRaceFruitBites);
    Frame(fruit, 10);
    EXPECT_EQ(w->state, kRaceFruitLying);
    Task* eater = Spawn();
    ALW_LinkMutual(eater, fruit);
    Frame(fruit);
    EXPECT_EQ(w->state, kRaceFruitHeld);
    // Being linked makes the fruit held, but it moves on to being eaten when the held-this-frame
    // bit is seen. The test sets that bit itself, as no holder behavior is running here.
    ALW_EntryOf(fruit)->linkBits |= kAlwHeldThisFrame;
    Frame(fruit);
    ASSERT_EQ(w->state, kRaceFruitEaten);
    // A notice of 2 from the eater counts for one frame of eating, so it is sent anew before each
    // step. It travels over the mutual link to the fruit and leaves the eater's own notice at 0,
    // which is checked further down.
    auto bite = [&] {
        ALW_SendNotice(eater, 2);
        Frame(fruit);
    };
    // Sixty eating frames leave all four bites, and the 30 idle frames neither add to the count
    // nor reset it, so the next eating frame is the 61st and takes the first bite.
    for (int n = 0; n < kRaceFruitBiteFrames - 1; ++n) bite();
    Frame(fruit, 30); // frames without a bite do not count
    EXPECT_EQ(w->bites, 4);
    bite();
    EXPECT_EQ(w->bites, 3);
    EXPECT_EQ(fruit->entity->colli->shapes[1].a, 1.5f);
    // 3 * 61 - 1 = 182 more eating frames take two further bites and stop one frame short of the
    // last. The frame after that ends the fruit and sends the eater notice 4.
    for (int n = 0; n < 3 * kRaceFruitBiteFrames - 1; ++n) bite();
    EXPECT_EQ(w->bites, 1);
    EXPECT_EQ(ALW_EntryOf(eater)->notice, 0);
    bite();
    EXPECT_EQ(fruit->exec, TaskDelete) << "eaten up";
    EXPECT_EQ(ALW_EntryOf(eater)->notice, 4) << "the eater is told";
}

TEST_F(RaceObjectsTest, LetGoFruitLiesAgain) {
    const qzVector at = {0.0f, 50.0f, 0.0f};
    Task* fruit = AL_RaceFruitCreate(&at, nullptr);
    RaceFruitWork* w = AL_RaceFruitWork(fruit);
    Frame(fruit, 12);
    Task* holder = Spawn();
    ALW_LinkMutual(holder, fruit);
    Frame(fruit);
    ASSERT_EQ(w->state, kRaceFruitHeld);
    // The link is cleared from the holder's side alone; the fruit has to notice this on its own
    // next frame, and it goes back to lying without dropping again.
    ALW_ClearLink(holder);
    Frame(fruit);
    EXPECT_EQ(w->state, kRaceFruitLying);
}

TEST_F(RaceObjectsTest, BoxOpensOnceAndKeepsItsSideShapeOff) {
    for (const bool pops : {true, false}) {
        SCOPED_TRACE(pops);
        Task* box = Place(AL_RaceBoxCreate);
        RaceBoxWork* w = AL_RaceBoxWork(box);
        Task* creature = Spawn();
        TouchWith(box, AL_CreateOwnField(5, &creature->entity->pos, creature, 175, 2.0f, nullptr));
        // The box draws its chance on the frame it sees the touch, so the seed must be set before
        // that frame. A first draw below 0.35 lets the jack pop, and one from 0.35 up opens the
        // box empty.
        ASSERT_NE(pops ? SeedDraws({{0.0f, 0.35f}}) : SeedDraws({{0.35f, 1.0f}}), 0u);
        // Counted after the creature's own field has been made, so the difference below shows just
        // what the box adds.
        const int fieldsBefore = tasktest::CountTasksNamed("AL_FieldExecutor");
        Frame(box);
        EXPECT_EQ(w->state, 2);
        EXPECT_EQ(w->pops, pops ? 1 : 0);
        // The lid rises 0.3 a frame after the opening frame: three frames give 0.9 and the fourth
        // 1.2, where the jack fires. At frame 80 it stands at 24.0 and is still opening; frame 81
        // would give 24.3, is held at 24.0 and ends the state.
        Frame(box, 3); // lid 0.9
        EXPECT_EQ(w->fired, 0);
        Frame(box); // lid 1.2
        EXPECT_EQ(w->fired, pops ? 1 : 0);
        EXPECT_EQ(tasktest::CountTasksNamed("AL_FieldExecutor") - fieldsBefore, pops ? 1 : 0);
        Frame(box, 76); // lid 24.0 at 80 frames, 24.3 at 81
        EXPECT_EQ(w->state, 2);
        Frame(box);
        EXPECT_EQ(w->state, 3);
        EXPECT_EQ(w->lid, 24.0f);
        if (pops) {
            EXPECT_GT(w->popHeight, 2.0f);
        }
        Frame(box, 61);
        EXPECT_EQ(w->state, 4);
        Frame(box, 300);
        EXPECT_EQ(w->state, 0);
        EXPECT_EQ(w->popHeight, 0.0f);
        EXPECT_NE(box->entity->colli->shapes[1].flags & kShapeDisabled, 0u);
    }
}

TEST_F(RaceObjectsTest, PanelClaimsFillActiveThenWaitingPlaces) {
    Task* creatures[9];
    for (Task*& c : creatures) c = Spawn();
    // A claim answers 1 for an active place, 0 for a waiting place and 4 when all eight are taken.
    // Panels fill in order, first the active places and then the waiting ones, so creature 6 waits
    // at panel 2 behind creature 2.
    const int expected[9] = {1, 1, 1, 1, 0, 0, 0, 0, 4};
    for (int n = 0; n < 9; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(AL_RaceClaimPanel(creatures[n]), expected[n]);
    }
    for (int p = 0; p < kRacePanels; ++p) {
        EXPECT_EQ(AL_RacePanelQueue[p].active, creatures[p]);
        EXPECT_EQ(AL_RacePanelQueue[p].waiting, creatures[p + 4]);
    }
    EXPECT_EQ(AL_RacePanelOf(creatures[8]), -1) << "a ninth claim changes nothing";
    const qzVector target = Move(creatures[6])->targetPoint;
    EXPECT_EQ(target.z, -175.5f);
    EXPECT_EQ(target.x, 278.0f);
    // A creature's panel point counts as another's while it waits behind the active one. An active
    // creature and one with no panel both give 0.
    EXPECT_EQ(AL_RacePointIsOthers(creatures[2]), 0);
    EXPECT_EQ(AL_RacePointIsOthers(creatures[6]), 1);
    EXPECT_EQ(AL_RacePointIsOthers(creatures[8]), 0);
}

// Adds the four answer panels and the borrowed toys to the race objects. Tests claim places in a
// fixed order, mark a delivery, then step one panel through its states, reading its texture and
// the tasks it made as the verdict.
class RacePanelsTest : public RaceObjectsTest {
  protected:
    void SetUp() override {
        RaceObjectsTest::SetUp();
        AL_RaceCreatePanels();
        for (int i = 0; i < kRacePanels; ++i) panel_[i] = FindPanel(i);
        // The toys register in the world on their first frame.
        for (Task* toy : AL_RaceBorrow.toys)
            if (toy) toy->exec(toy);
    }
    // Searches the task lists for the panel with this index, since creating the panels hands back
    // no tasks. A level's list is a ring, so the walk tests after each step and ends on reaching
    // the head again; an empty level has a null head and is skipped. Work alone is not enough for
    // a match: the task must also be running the panel's own exec.
    Task* FindPanel(int index) {
        for (Task* head : TaskLevelHeads) {
            if (!head) continue;
            Task* t = head;
            do {
                const RacePanelWork* w = AL_RacePanelWork(t);
                if (w && t->exec == AL_RaceAnswerPanelExec && w->index == index) return t;
                t = t->next;
            } while (t != head);
        }
        return nullptr;
    }
    // A creature holding toy `n`, claimed at the panels.
    Task* Carrier(int toy) {
        // The creature gets whichever place is next free, so a test that wants a certain panel
        // must make the earlier claims first. The toy can be linked because SetUp has already run
        // its first frame.
        Task* c = Spawn();
        ALW_LinkMutual(c, AL_RaceBorrow.toys[toy]);
        AL_RaceClaimPanel(c);
        return c;
    }
    Task* panel_[kRacePanels] = {};
};

TEST_F(RacePanelsTest, BoardTablesAndToysAreLaid) {
    for (int i = 0; i < kRacePanels; ++i) ASSERT_NE(panel_[i], nullptr);
    EXPECT_LT(AL_RaceBorrow.itemKind, 4);
    for (int t = 0; t < kRaceToys; ++t) {
        ASSERT_NE(AL_RaceBorrow.toys[t], nullptr);
        EXPECT_EQ(AL_RaceToyIndex(AL_RaceBorrow.toys[t]), t);
        const qzVector at = AL_RaceBorrow.toys[t]->entity->pos;
        // The toys lie in two rows of four, each in line with a panel: toy 5 is at x = 338 and on
        // the z of panel 1.
        EXPECT_EQ(at.x, t < 4 ? 318.0f : 338.0f);
        EXPECT_EQ(at.z, AL_RacePanelPosition(t % 4).z);
    }
    EXPECT_EQ(panel_[3]->entity->pos.z, -187.0f);
    EXPECT_EQ(panel_[3]->entity->colli->shapes[0].attribute, 198);
}

TEST_F(RacePanelsTest, RightToyCheersAndTheWaitingCreatureMovesUp) {
    for (int n = 0; n < 2; ++n) AL_RaceClaimPanel(Spawn()); // panels 0 and 1 busy
    // The board is made to ask for the kind of toy 5, whatever kind was drawn, so the delivery is
    // right by construction.
    AL_RaceBorrow.itemKind = static_cast<std::uint8_t>(AL_RaceToyKind(AL_RaceBorrow.toys[5]));
    Task* bringer = Carrier(5);
    ASSERT_EQ(AL_RacePanelOf(bringer), 2);
    AL_RaceClaimPanel(Spawn());      // panel 3
    AL_RaceClaimPanel(Spawn());      // waits at 0
    AL_RaceClaimPanel(Spawn());      // waits at 1
    Task* next = Spawn();
    ASSERT_EQ(AL_RaceClaimPanel(next), 0);
    ASSERT_EQ(AL_RacePanelOf(next), 2);
    Task* p = panel_[2];
    RacePanelWork* w = AL_RacePanelWork(p);
    // The panel spends its first 1801 frames reaching state 1, and the delivery is marked after
    // that.
    Frame(p, 1801);
    ASSERT_EQ(w->state, 1);
    AL_RaceMarkDelivered(next); // a waiting creature delivers nothing
    EXPECT_EQ(AL_RaceDelivered[2], 0);
    AL_RaceMarkDelivered(bringer);
    Frame(p);
    EXPECT_EQ(w->state, 2);
    const int fields = tasktest::CountTasksNamed("AL_FieldExecutor");
    // The delivery frame enters state 2, 60 more frames stay there and the 61st gives the verdict.
    // A right toy shows texture 1 and makes one new field, but no falling doll.
    Frame(p, 60);
    EXPECT_EQ(w->state, 2);
    Frame(p);
    EXPECT_EQ(w->state, 3);
    EXPECT_EQ(w->texture, 1);
    EXPECT_EQ(tasktest::CountTasksNamed("AL_FieldExecutor") - fields, 1);
    EXPECT_EQ(tasktest::CountTasksNamed("FallObjectExecutor"), 0);
    // The bringer keeps the panel for 149 frames after the verdict, and on the 150th the waiting
    // creature takes its place. The panel itself needs 151 frames more before it is back in state
    // 1, ready for that creature.
    Frame(p, 149);
    EXPECT_EQ(AL_RacePanelQueue[2].active, bringer);
    Frame(p);
    EXPECT_EQ(AL_RacePanelQueue[2].active, next);
    EXPECT_EQ(AL_RacePanelQueue[2].waiting, nullptr);
    EXPECT_EQ(AL_RacePointIsOthers(next), 0);
    Frame(p, 150);
    EXPECT_EQ(w->state, 3);
    Frame(p);
    EXPECT_EQ(w->state, 1);
}

TEST_F(RacePanelsTest, WrongToyDropsADoll) {
    // Adding 1 and wrapping at 4 gives a kind that is valid but differs from toy 0's, whatever
    // that kind is.
    AL_RaceBorrow.itemKind = static_cast<std::uint8_t>((AL_RaceToyKind(AL_RaceBorrow.toys[0]) + 1) % 4);
    Task* bringer = Carrier(0);
    ASSERT_EQ(AL_RacePanelOf(bringer), 0);
    Task* p = panel_[0];
    RacePanelWork* w = AL_RacePanelWork(p);
    Frame(p, 1801);
    AL_RaceMarkDelivered(bringer);
    // 62 frames are the one that takes the delivery plus the 61 up to the verdict.
    Frame(p, 62);
    EXPECT_EQ(w->state, 3);
    EXPECT_EQ(w->texture, 2);
    EXPECT_EQ(tasktest::CountTasksNamed("FallObjectExecutor"), 1);
}

TEST_F(RacePanelsTest, VerdictWithoutAToyOnlyMovesOn) {
    Task* empty = Spawn();
    AL_RaceClaimPanel(empty);
    Task* p = panel_[0];
    RacePanelWork* w = AL_RacePanelWork(p);
    Frame(p, 1801);
    AL_RaceMarkDelivered(empty);
    Frame(p, 62);
    EXPECT_EQ(w->state, 3);
    // With nothing in hand the panel still reaches its verdict state, but the texture stays 0:
    // neither right nor wrong, and no doll falls.
    EXPECT_EQ(w->texture, 0);
    EXPECT_EQ(tasktest::CountTasksNamed("FallObjectExecutor"), 0);
}

TEST_F(RaceObjectsTest, PitfallsFireOnceAndOnlyOnTheBorrowingCourses) {
    const RaceGlobals saved = AL_RaceGlobals;
    for (const int kind : {0, 7, 8, 9}) {
        SCOPED_TRACE(kind);
        // The sensors of the course kind before would otherwise be found and counted too.
        TaskDeleteAll();
        AL_RaceGlobals.courseKind = kind;
        AL_RaceCreatePitfalls();
        std::vector<Task*> sensors;
        // The list is a ring, so coming back to the head is turned into null to end the loop.
        // Sensors are matched by name because on the courses without pitfalls they exist with a
        // different exec.
        for (Task* t = TaskLevelHeads[2]; t;) {
            if (t->name && std::string(t->name) == "ALO_RacePitfallExecutor") sensors.push_back(t);
            t = t->next == TaskLevelHeads[2] ? nullptr : t->next;
        }
        ASSERT_EQ(sensors.size(), static_cast<std::size_t>(kRacePitfalls));
        EXPECT_EQ(sensors[7]->entity->pos.z, -596.0f);
        EXPECT_EQ(sensors[7]->entity->index, 7);
        const bool armed = kind == 8 || kind == 9;
        EXPECT_EQ(sensors[0]->exec == AL_RacePitfallExec, armed);
        if (!armed) continue;
        for (const bool trips : {true, false}) {
            // Each outcome gets a sensor of its own, as one that has fired would not answer the
            // second case.
            Task* sensor = sensors[trips ? 1 : 2];
            Task* creature = Spawn();
            creature->entity->colli->shapes[0].attribute = 129;
            // The clamp flag starts on and the collide flag off, the opposite of what a trip
            // leaves, so both changes can be seen. A draw below 0.75 trips the creature.
            Work(creature)->flags |= kVobiFlagCourseClamp;
            Work(creature)->flags &= ~kVobiFlagCourseCollide;
            TouchWith(sensor, creature);
            ASSERT_NE(trips ? SeedDraws({{0.0f, 0.75f}}) : SeedDraws({{0.75f, 1.0f}}), 0u);
            Frame(sensor);
            EXPECT_EQ(sensor->entity->action, trips ? 2 : 1);
            EXPECT_EQ((Work(creature)->flags & kVobiFlagCourseClamp) == 0, trips);
            EXPECT_EQ((Work(creature)->flags & kVobiFlagCourseCollide) != 0, trips);
            EXPECT_EQ(AL_CurrentBehavior(creature) == AL_RaceStartled, trips);
            // Never again this race.
            AL_SetBehavior(creature, AL_RaceWait, -1);
            // The touch is still entered and this seed would trip the creature, so staying in
            // AL_RaceWait proves the sensor is spent. That holds for the sensor whose first draw
            // failed as well.
            SeedDraws({{0.0f, 0.75f}});
            Frame(sensor);
            EXPECT_EQ(AL_CurrentBehavior(creature), AL_RaceWait);
        }
    }
    AL_RaceGlobals = saved;
}

TEST(RaceFigure, KindByPlacementAngle) {
    struct Case {
        int angle, kind;
    };
    // The kind is the angle's remainder by 6, taken unsigned: 20 gives 2, while -1 as a 16-bit
    // value is 65535 = 6 * 10922 + 3 and gives 3, not 5.
    for (const Case c : {Case{0, 0}, Case{5, 5}, Case{6, 0}, Case{20, 2}, Case{-1, 3}, Case{-5, 5}, Case{-6, 4},
                         Case{-7, 3}}) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(AL_RaceFigureKind(c.angle), c.kind);
    }
}

TEST(RaceFigure, TreeNodesCountDepthFirst) {
    // Trees live below 4 GiB, as the data library's do.
    auto* nodes = static_cast<qzObject*>(platform::LowCalloc(5, sizeof(qzObject)));
    ASSERT_NE(nodes, nullptr);
    // 0 -> child 1 -> child 2; 1's sibling 3; 0's sibling 4.
    nodes[0].child = &nodes[1];
    nodes[1].child = &nodes[2];
    nodes[1].sibling = &nodes[3];
    nodes[0].sibling = &nodes[4];
    // The array is laid out in visiting order: a node, then its children, then its siblings. Node
    // 2 thus comes before 3, and 0's sibling 4 comes last. An index past the end or below zero
    // gives null.
    for (int n = 0; n < 5; ++n) EXPECT_EQ(AL_RaceTreeNode(nodes, n), &nodes[n]);
    EXPECT_EQ(AL_RaceTreeNode(nodes, 5), nullptr);
    EXPECT_EQ(AL_RaceTreeNode(nodes, -1), nullptr);
    platform::LowFree(nodes);
}

TEST(RaceScenery, ModelByLandAndAngle) {
    struct Case {
        int land, angle, model;
    };
    // The angle wraps by the land's number of models, 14, 11 and 7 for lands 0, 1 and 2: on land 1
    // angle 20 gives 20 - 11 = 9. Unlike the figure kinds, negative angles wrap upward, so on land
    // 0 -15 gives -15 + 28 = 13.
    for (const Case c : {Case{1, 20, 9}, Case{0, 13, 13}, Case{0, 14, 0}, Case{1, 11, 0}, Case{2, 6, 6},
                         Case{2, 7, 0}, Case{2, -1, 6}, Case{0, -15, 13}}) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(AL_RaceSceneryModel(c.land, c.angle), c.model);
    }
    EXPECT_TRUE(AL_RaceScenerySparkles(0, 0));
    EXPECT_FALSE(AL_RaceScenerySparkles(0, 11));
    EXPECT_TRUE(AL_RaceScenerySparkles(1, 0));
    EXPECT_FALSE(AL_RaceScenerySparkles(2, 0));
}

TEST_F(RaceObjectsTest, ObjectListRowsAndTheTriggerCube) {
    PutPlayer({0.0f, 0.0f, 0.0f}); // placed objects near a player stay
    const ObjectList* list = AL_RaceObjectList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 12u);
    // The order matters as much as the names, because a course's placement rows pick their object
    // by its index in this list.
    const char* names[12] = {"OBJ ETC", "K_CUBE", "TUTVOBI", "OBJ BOX",  "OBJ TREE", "OBJ LOG",
                             "OBJ KANI", "OBJ TUT", "C_SPHERE", "C_CYL", "C_CUBE", "WALL_PLANE"};
    for (int n = 0; n < 12; ++n) {
        SCOPED_TRACE(n);
        EXPECT_STREQ(list->rows[n].name, names[n]);
        EXPECT_EQ(list->rows[n].level, 2);
    }
    EXPECT_EQ(list->rows[4].exec, AL_RaceTreeCreate);
    // The trigger cube's attribute: 178 + angle X mod 16.
    struct Case {
        int angle, attribute;
    };
    for (const Case c : {Case{0, 178}, Case{9, 187}, Case{15, 193}, Case{16, 178}, Case{17, 179}}) {
        SCOPED_TRACE(c.angle);
        Task* cube = Place(list->rows[1].exec, {0.0f, 0.0f, 0.0f}, c.angle);
        cube->entity->scale = {2.0f, 2.0f, 2.0f};
        // The collider may not be there straight after the first exec, so the cube gets up to two
        // more frames to make it.
        for (int f = 0; f < 2 && !(cube->entity->colli); ++f) Frame(cube);
        ASSERT_NE(cube->entity->colli, nullptr);
        EXPECT_EQ(cube->entity->colli->shapes[0].attribute, c.attribute);
    }
}

TEST_F(RaceObjectsTest, DemoCoursesPlaceFiguresAndPiecesBesideTheStart) {
    PutPlayer({0.0f, 0.0f, 0.0f});
    const ObjectList* list = AL_RaceObjectList();
    for (int kind = 0; kind < kRaceCourseKinds; ++kind) {
        SCOPED_TRACE(kind);
        const std::vector<demodata::SetRow> rows = demodata::RaceCourseDemoRows(kind);
        ASSERT_EQ(rows.size(), 6u);
        const RaceCourseKind& course = AL_RaceCourseKinds[kind];
        for (const demodata::SetRow& row : rows) {
            ASSERT_LT(row.id, list->count);
            const float dx = row.position[0] - course.origin.x, dz = row.position[2] - course.origin.z;
            EXPECT_GT(dx * dx + dz * dz, 30.0f * 30.0f) << "off the start line";
            // The row's object makes itself on its first frame.
            Task* task = Place(list->rows[row.id].exec, {0.0f, 0.0f, 0.0f}, row.rotation[0]);
            EXPECT_NE(task->exec, TaskDelete);
        }
        // The starter with its pistol: kind 5.
        EXPECT_EQ(AL_RaceFigureKind(rows[0].rotation[0]), 5);
        // The goal, then the after-goal line, ahead along the course's yaw.
        const float goal = kind == 4 || kind == 8 ? 60.0f : 250.0f;
        // The after-goal line lies 40 beyond the goal. Kind 2 starts at z = -690 facing +z, so its
        // goal is at -440 and the second line at -400.
        const float ahead[2] = {goal, goal + 40.0f};
        const int keys[2] = {demodata::kRaceGoalKey, demodata::kRaceAfterGoalKey};
        for (int n = 0; n < 2; ++n) {
            const demodata::SetRow& row = rows[4 + n];
            EXPECT_EQ(178 + (row.rotation[0] & 15), keys[n]);
            EXPECT_NEAR(row.position[0], course.origin.x + ahead[n] * qzSinAng(course.yaw), 0.01f);
            EXPECT_NEAR(row.position[2], course.origin.z + ahead[n] * qzCosAng(course.yaw), 0.01f);
            EXPECT_GE(row.parameters[0], 60.0f) << "across the runners' lanes";
        }
    }
    EXPECT_TRUE(demodata::RaceCourseDemoRows(10).empty());
}

TEST_F(RaceObjectsTest, CrabWalksWithinItsLimits) {
    PutPlayer({5.0f, 0.0f, 5.0f}); // near enough to stay
    Task* crab = Place(AL_RaceCrabCreate, {0.0f, 0.0f, 0.0f});
    RaceCrabWork* w = AL_RaceCrabWork(crab);
    ASSERT_NE(w, nullptr);
    // The limits come from different scale fields, 0.6 to the right from Y and 1.0 to the left
    // from X. Unequal values would expose a mix-up of the two.
    crab->entity->scale = {1.0f, 0.6f, 0.5f};
    w->offset = 0.5f;
    w->state = kRaceCrabRight;
    w->counter = 1;
    w->motion = 1;
    platform::crt::Srand(3);
    // Starting at 0.5, a single step reaches the right limit. The crab then stops, goes idle and
    // has its collision shape moved along to the same offset.
    Frame(crab);
    EXPECT_EQ(w->offset, 0.6f) << "clamped at +scale Y";
    EXPECT_EQ(w->state, kRaceCrabIdle);
    EXPECT_EQ(w->motion, 0);
    EXPECT_EQ(crab->entity->colli->shapes[0].centre.x, 0.6f);
    w->state = kRaceCrabLeft;
    w->counter = 1;
    for (int f = 0; f < 20 && w->state == kRaceCrabLeft; ++f) {
        // The condition is also true at 0, so a counter that has run down is set back to 1 along
        // with one at a multiple of 45. The loop's 20 frames must be enough to cross from 0.6 to
        // -1.0.
        if (w->counter % 45 == 0) w->counter = 1; // no chance stop
        Frame(crab);
    }
    EXPECT_EQ(w->offset, -1.0f) << "clamped at -scale X";
}

} // namespace
