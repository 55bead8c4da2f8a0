// The invisible collision shapes, the solid box, skulls and the dummy, and
// the sample carriable blocks: their shapes and lists, the box's drop and
// dust, the skull's states, animal release and fading, and the samples' kinds.
#include "src/object/o_colli_shape.h"
#include "src/object/o_sample.h"
#include "src/object/o_skull.h"
#include "src/object/o_solidbox.h"

#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/comobj_physics.h"
#include "src/object/minimal.h"
#include "src/object/object_hooks.h"
#include "src/player/player.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

using objecttest::ObjectTest;

// Each test steps the objects with Frame and then reads their entity, work blocks and collision
// lists directly. Effects and spawned tasks are judged by counting them before and after a step.
class GadgetTest : public ObjectTest {
protected:
    // The old block pointer and stack state are saved before either is replaced, and the block is
    // set before qzMatrixStackInit so that the stack starts in stack_. ParticleCoreTask comes
    // before ParticleTask is used, and the seed comes last, so a test's own draws start from a
    // known point.
    void SetUp() override {
        ObjectTest::SetUp();
        // The dust patterns place their puffs through the matrix stack.
        savedBlock_ = qzMatrixStackBlock;
        savedStack_ = qzMatrixStack;
        qzMatrixStackBlock = stack_;
        qzMatrixStackInit();
        ParticleCoreTask();
        ParticleTask->exec(ParticleTask);
        platform::crt::Srand(1);
    }
    // Undoes SetUp in reverse: the particle core goes first, then the globals stop pointing into
    // stack_, which is a member and dies with the fixture.
    void TearDown() override {
        ParticleCoreDelete();
        qzMatrixStack = savedStack_;
        qzMatrixStackBlock = savedBlock_;
        ObjectTest::TearDown();
    }
    qzMatrix stack_[kQzMatrixStackSlots]{};
    qzMatrix* savedBlock_ = nullptr;
    qzMatrixStackState savedStack_{};
    // Walks the linked list of heavy dust records and counts them, giving 0 when the list is
    // empty. Tests compare counts or check for more than zero, so the number of puffs in one
    // landing is not fixed here.
    static int Dust() {
        int n = 0;
        for (ParticleRecord* p = EffKindDescs[kEffDustHeavy].first; p; p = p->next) ++n;
        return n;
    }
    // Each level's tasks form a ring, so the walk ends on coming back to the head, not on null.
    // The body must run once before that test, hence the do loop; a level with no tasks has a null
    // head and is skipped.
    static int CountTasks() {
        int n = 0;
        for (Task* head : TaskLevelHeads) {
            if (!head) continue;
            const Task* t = head;
            do {
                ++n;
                t = t->next;
            } while (t != head);
        }
        return n;
    }
    // Keeps the float's 32 bits unchanged in the pointer-sized work4 instead of converting its
    // value. Reading it back takes the low 32 bits and casts them to float.
    static void SetWord(Task* t, float f) {
        t->work4 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(std::bit_cast<std::uint32_t>(f)));
    }
};

// --- Collision shapes ---

TEST_F(GadgetTest, CollisionShapesTakeTheirSizesFromTheParametersPlusTen) {
    const struct {
        TaskFunc entry;
        std::uint8_t kind;
        int list;
        std::uint32_t flags;
    } rows[] = {{ObjectCollisionSphere, kShapeSphere, 4, 0},  {ObjectCollisionCylinder, kShapeCylinder, 4, 0},
                {ObjectCollisionBox, kShapeBox, 4, 0x2000},   {ObjectCollisionWall, kShapeWall, 8, 0},
                {ObjectCollisionCircle, kShapeCircle, 8, 0}};
    AddPlayer(0, 0, {0, 0, 0});
    for (const auto& r : rows) {
        // Zero parameters show the base size of 10 on all three axes; {5, 6, 7} must give 15, 16
        // and 17, and the unequal values would expose a swapped axis.
        for (const qzVector params : {qzVector{0, 0, 0}, qzVector{5, 6, 7}}) {
            Task* t = Place(r.entry, {0, 0, 0}, params);
            Frame();
            ASSERT_TRUE(Alive(t));
            EXPECT_EQ(t->entity->action, 1);
            const CollisionInfo* info = t->entity->colli;
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->type, r.list);
            ASSERT_EQ(info->shapeCount, 1);
            const CollisionShape& s = info->shapes[0];
            EXPECT_EQ(s.kind, r.kind);
            EXPECT_EQ(s.flags, r.flags);
            EXPECT_EQ(s.contact, 0x77);
            EXPECT_EQ(s.damage, 0xE0);
            EXPECT_EQ(s.a, params.x + 10.0f);
            EXPECT_EQ(s.b, params.y + 10.0f);
            EXPECT_EQ(s.c, params.z + 10.0f);
            EXPECT_GT(info->radius, s.a);
            // Registered in the set-up frame and every frame after.
            EXPECT_EQ(CollisionLists.counts[r.list], 1);
            Frame();
            EXPECT_EQ(CollisionLists.counts[r.list], 1);
            // Several rows share list 4 or list 8, so a shape left alive would make the next row's
            // count 2 instead of 1.
            TaskDelete(t);
        }
    }
}

TEST_F(GadgetTest, TheCircleStaysLoadedToThreeThousandUnitsWhateverItsPlacementSays) {
    Task* player = AddPlayer(0, 0, {0, 0, 0});
    // Each pair of rows brackets a limit by one unit: 3000 for the circle and 400 for the sphere.
    // The sphere is placed with the same arguments, so it shows the range the circle would
    // otherwise get.
    const struct {
        TaskFunc entry;
        float distance;
        bool kept;
    } rows[] = {{ObjectCollisionCircle, 2999.0f, true}, {ObjectCollisionCircle, 3001.0f, false},
                {ObjectCollisionSphere, 399.0f, true}, {ObjectCollisionSphere, 401.0f, false}};
    for (const auto& r : rows) {
        player->entity->pos = {r.distance, 0, 0};
        Task* t = Place(r.entry, {0, 0, 0});
        Frame(2);
        EXPECT_EQ(Alive(t), r.kept) << r.distance;
        if (Alive(t)) TaskDelete(t);
    }
}

// --- Solid box ---

TEST_F(GadgetTest, ASolidBoxStartsLowerByTwentyForEachDropCounted) {
    AddPlayer(0, 0, {0, 0, 0});
    for (int user : {0, 1, 2}) {
        Task* t = Place(ObjectSolidBox, {0, 100, 0}, {}, {0x100, 0x2000, 0x300});
        // The drop count has to be in the placement entry before the first Frame, because set-up
        // reads it there. Counts 0, 1 and 2 start the box at 100, 80 and 60. Of the placed angles
        // only the turn about y survives; 0x100 and 0x300 become 0.
        t->setEntry->user = static_cast<std::uint8_t>(user);
        Frame();
        EXPECT_EQ(t->entity->pos.y, 100.0f - 20.0f * static_cast<float>(user));
        EXPECT_EQ(t->entity->rot.x, 0);
        EXPECT_EQ(t->entity->rot.z, 0);
        EXPECT_EQ(t->entity->rot.y, 0x2000);
        EXPECT_EQ(t->entity->colli->shapes[0].kind, kShapeBox);
        // No land below: the ground stays unknown.
        Frame(40);
        EXPECT_EQ(std::bit_cast<float>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(t->work4))),
                  -1000000.0f);
        TaskDelete(t);
    }
    // With all three boxes deleted, no column slot may still point at one of them.
    for (Task* slot : ComObjColumnTable) EXPECT_EQ(slot, nullptr);
}

TEST_F(GadgetTest, ASolidBoxFallsItsDropWithAGrowingSpeedAndNeverOvershoots) {
    AddPlayer(0, 0, {0, 0, 0});
    Task* box = Place(ObjectSolidBox, {0, 40, 0});
    Frame();
    // For this box work4 holds the ground height, scale.y the drop still to fall and scale.z the
    // fall speed. They are set after the first Frame so that set-up is already done; a drop of 20
    // from 40 ends at 20.
    SetWord(box, 20.0f);  // the ground below it, found earlier
    box->entity->scale.y = 20.0f;
    // These fit v = v x 0.99 - 0.08: from 0 comes -0.08, then -0.0792 - 0.08 = -0.1592. The box
    // moves before the speed changes, which is why the first step leaves it at 40.
    const float speeds[] = {-0.08f, -0.1592f};
    Frame();
    EXPECT_EQ(box->entity->pos.y, 40.0f);  // the first step is the starting speed, 0
    ASSERT_NE(box->firstChild, nullptr);
    EXPECT_EQ(box->firstChild->entity->pos.y, 20.0f);  // the landing double
    for (float s : speeds) {
        EXPECT_NEAR(box->entity->scale.z, s, 1e-6f);
        Frame();
    }
    int frames = 0;
    // The cap of 100 stops a box that never lands from hanging the test. Without drag the fall is
    // about 0.04 x n x n, which reaches 20 near frame 22, so the bound of 30 below leaves some
    // room.
    while (box->entity->scale.y > 0.0f && frames < 100) {
        Frame();
        // Checked on every frame of the fall, so the last step must be cut to the drop that
        // remains; 1e-4 only allows for float rounding.
        EXPECT_GE(box->entity->pos.y, 20.0f - 1e-4f);
        ++frames;
    }
    EXPECT_LT(frames, 30);
    EXPECT_NEAR(box->entity->pos.y, 20.0f, 1e-4f);
    EXPECT_EQ(box->entity->scale.z, 0.0f);  // landed
    EXPECT_GT(Dust(), 0);  // landed on the ground
    Frame();
    // The landing double outlives the landing itself and is gone one frame later.
    EXPECT_EQ(box->firstChild, nullptr);
}

TEST_F(GadgetTest, ABoxLandingFiveOrMoreAboveTheGroundMakesNoDust) {
    AddPlayer(0, 0, {0, 0, 0});
    // Each box comes to rest at 40 - 20 = 20. Ground at 15.1 is 4.9 below and gives dust, ground
    // at 15.0 is exactly 5 below and gives none, and -1000000 is the value that stands for unknown
    // ground.
    const struct {
        float ground;
        bool dust;
    } rows[] = {{15.1f, true}, {15.0f, false}, {-1000000.0f, false}};
    for (const auto& r : rows) {
        Task* box = Place(ObjectSolidBox, {0, 40, 0});
        Frame();
        SetWord(box, r.ground);
        box->entity->scale.y = 20.0f;
        while (box->entity->scale.y > 0.0f) Frame();
        Frame(2);  // the double is gone
        // Taken after the first landing, which may have left puffs of its own, so only the landing
        // forced below can raise the count.
        const int before = Dust();
        // With scale.y already at 0, a downward speed is enough to run the landing step again in a
        // single frame, without another fall.
        box->entity->scale.z = -0.5f;  // a landing with no drop left
        Frame();
        EXPECT_EQ(Dust() > before, r.dust) << r.ground;
        TaskDelete(box);
        Frame(2);
    }
}

// --- Skulls and the dummy ---

TEST_F(GadgetTest, AStaticSkullIsSolidOnlyBelowParameterOne) {
    AddPlayer(0, 0, {0, 0, 0});
    // The rows sit on either side of the limit, and 1.0 itself belongs to the skulls without
    // collision. Those have no collision info at all, so list 4 stays empty, yet they are still
    // fully opaque.
    const struct {
        float parameter;
        bool solid;
    } rows[] = {{0.99f, true}, {1.0f, false}};
    for (const auto& r : rows) {
        Task* t = Place(ObjectSkull, {0, 0, 0}, {r.parameter, 0, 0});
        Frame(2);
        EXPECT_EQ(t->entity->colli != nullptr, r.solid);
        EXPECT_EQ(CollisionLists.counts[4], r.solid ? 1 : 0);
        EXPECT_EQ(SkullOpacity(t), 1.0f);
        TaskDelete(t);
    }
}

TEST_F(GadgetTest, ADormantSkullPopsUpWhenTouchedAndLandsLoose) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    // The third angle does not turn the skull: 0x35 ends up in entity->index as the animal byte.
    // The work2 block is asked for because the carry angle is kept there.
    Task* t = Place(ObjectSkullDormant, {0, 10, 0}, {}, {0, 0, 0x35}, kTaskEntity | kTaskWork2);
    Frame();
    EXPECT_EQ(t->entity->command, kSkullDormant);
    EXPECT_EQ(t->entity->index, 0x35);
    EXPECT_EQ(t->entity->mode, 10);  // carriable
    // Held, it sits tilted in the carrier's arms.
    EXPECT_EQ(static_cast<TaskWork2*>(t->work2)->w[kCarryAngleWord].i, 0x1300);
    const CollisionInfo* c = t->entity->colli;
    // The dormant skull has shape 0 off and shape 2 on. Once it is loose the two are swapped, as
    // the last checks of this test confirm.
    EXPECT_TRUE(c->shapes[0].flags & kShapeDisabled);
    EXPECT_FALSE(c->shapes[2].flags & kShapeDisabled);
    Frame(3);
    EXPECT_EQ(t->entity->pos.y, 10.0f);
    // The touch only changes the state on the next frame; the rise begins one frame after that.
    Touch(t, p);
    Frame();
    EXPECT_EQ(t->entity->command, kSkullFlying);
    // Flying: up by 2.0, then v = v x 0.99 - 0.1 each frame until it turns down.
    Frame();
    // The speed is updated before the move, so the first rise is 2.0 x 0.99 - 0.1 = 1.88, not 2.0.
    EXPECT_NEAR(t->entity->pos.y, 10.0f + 1.88f, 1e-5f);
    int frames = 0;
    // By the same formula the speed first drops below zero on the 19th flying frame, so 60 is only
    // a guard against an endless loop.
    while (t->entity->command == kSkullFlying && frames < 60) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(t->entity->command, kSkullLoose);
    EXPECT_FALSE(c->shapes[0].flags & kShapeDisabled);
    EXPECT_TRUE(c->shapes[2].flags & kShapeDisabled);
}

TEST_F(GadgetTest, TheFirstPickUpMayReleaseAnAnimalOnce) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    // Chance step 3: 0.35; step 0: never; rand's first draws decide.
    const struct {
        // The high hex digit is the chance step: 0x07 has step 0 and can't release, while 0xA5 has
        // step 10.
        int animalByte;
        bool releases;
    } rows[] = {{0x07, false}, {0xA5, true}};
    for (const auto& r : rows) {
        Task* t = Place(ObjectSkullLoose, {0, 0, 0}, {}, {0, 0, r.animalByte}, kTaskEntity | kTaskWork2);
        Frame();
        EXPECT_EQ(t->entity->command, kSkullLoose);
        const int before = CountTasks();
        // Being carried takes both sides: the player's carriedTask names the skull, and bit 0x8000
        // is set in the skull's flags.
        WorkOf(p)->carriedTask = t;
        t->entity->flags |= 0x8000;
        // A heading other than zero shows that the skull takes its turn from the player: 0x1000
        // here must give 0x3000.
        p->entity->rot.y = 0x1000;
        Frame();
        // The first pick-up is recorded in the placement entry, whether or not an animal came out.
        EXPECT_EQ(t->setEntry->user, 1);
        EXPECT_EQ(t->entity->rot.y, 0x3000);
        EXPECT_EQ(CountTasks() > before, r.releases) << r.animalByte;
        // Carried again: no second animal.
        const int after = CountTasks();
        // Clearing 0x8000 for a frame and setting it again acts out a drop and a second pick-up.
        t->entity->flags &= 0x7FFF;
        Frame();
        t->entity->flags |= 0x8000;
        Frame();
        EXPECT_EQ(CountTasks(), after);
        // The player must let go before the skull is deleted, or carriedTask would point at a dead
        // task.
        WorkOf(p)->carriedTask = nullptr;
        TaskDelete(t);
        Frame(2);
    }
}

TEST_F(GadgetTest, ChanceStepThreeReleasesBelowThirtyFiveHundredths) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    // Seeds whose first draw is 11468 / 32768 (just below 0.35) and 11469.
    const struct {
        // 0.35 x 32768 is 11468.8, so draws of 11468 and 11469 are the closest ones on either side
        // of the limit.
        unsigned seed;
        bool releases;
    } rows[] = {{3500, true}, {23569, false}};
    for (const auto& r : rows) {
        Task* t = Place(ObjectSkullLoose, {0, 0, 0}, {}, {0, 0, 0x35}, kTaskEntity | kTaskWork2);
        Frame();
        const int before = CountTasks();
        WorkOf(p)->carriedTask = t;
        t->entity->flags |= 0x8000;
        // Seeded just before the pick-up frame, so that draws made while placing or setting up the
        // skull can't use up the chosen one.
        platform::crt::Srand(r.seed);
        Frame();
        EXPECT_EQ(CountTasks() > before, r.releases) << r.seed;
        WorkOf(p)->carriedTask = nullptr;
        TaskDelete(t);
        Frame(2);
    }
}

TEST_F(GadgetTest, ALooseSkullFadesAfterFortyEightSecondsUnlessAPlayerIsNear) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    // The distance within which a player keeps the skull from fading lies between these two, 40
    // and 60.
    const struct {
        float distance;
        bool fades;
    } rows[] = {{40.0f, false}, {60.0f, true}};
    for (const auto& r : rows) {
        p->entity->pos = {r.distance, 0, 0};
        Task* t = Place(ObjectSkullLoose, {0, 0, 0}, {}, {}, kTaskEntity | kTaskWork2);
        Frame();
        // Jumps to one frame before the limit instead of running the whole wait. The next frame
        // reaches the limit with opacity still 1, and the one after it is the first that can fade.
        t->entity->counter = kSkullIdleFrames - 1;
        Frame();
        EXPECT_EQ(SkullOpacity(t), 1.0f);
        Frame();
        EXPECT_EQ(SkullOpacity(t) < 1.0f, r.fades);
        // Fetched while the skull still exists, since its task may be gone by the time the entry's
        // flags are read.
        PlacementEntry* entry = t->setEntry;
        Frame(60);
        // A task whose exec is already TaskDelete counts as gone, even if it has not been removed
        // yet.
        EXPECT_EQ(Alive(t) && t->exec != TaskDelete, !r.fades) << r.distance;
        if (r.fades) {
            EXPECT_FALSE(entry->flags & kPlacementPresent);
        } else {
            TaskDelete(t);
        }
        Frame(2);
    }
}

TEST_F(GadgetTest, SpawnedSkullsFlyFromThePointAndTheHookMakesThem) {
    platform::crt::Srand(1);
    const qzVector at{5, 6, 7};
    Task* t = ObjectSkullObjCreate(&at, 3.0f);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->entity->command, kSkullFlying);
    EXPECT_EQ(t->entity->pos.y, 6.0f);
    // The start of work2 is read as the speed vector, so the second argument is the upward speed.
    // The same block also holds the carry angle.
    EXPECT_EQ(static_cast<qzVector*>(t->work2)->y, 3.0f);
    EXPECT_EQ(static_cast<TaskWork2*>(t->work2)->w[kCarryAngleWord].i, 0x1300);
    // The previous position starts at the spawn point too, not at zero.
    EXPECT_EQ(static_cast<ComObjPhysics*>(t->work3)->previous.z, 7.0f);
    EXPECT_EQ(SkullObjectHook, nullptr);
    SkullObjectHook = ObjectSkullObjHook;
    const int before = CountTasks();
    SkullObjectHook(&at, 3.0f);
    EXPECT_EQ(CountTasks(), before + 1);
    // The hook is a global, so it goes back to null for the tests that follow.
    SkullObjectHook = nullptr;
}

// The dummy has neither collision nor a draw function, so staying loaded near a player and leaving
// at 1000 units is all there is to check.
TEST_F(GadgetTest, TheDummyOnlyStaysWhilePlayersAreNear) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    Task* t = Place(ObjectDummy, {0, 0, 0});
    Frame(3);
    EXPECT_TRUE(Alive(t));
    EXPECT_EQ(t->entity->colli, nullptr);
    EXPECT_EQ(t->display, nullptr);
    p->entity->pos = {1000, 0, 0};
    Frame(2);
    EXPECT_FALSE(Alive(t));
}

// --- Sample blocks ---

TEST_F(GadgetTest, SampleBlocksTakeTheirCarryKindAndShapes) {
    AddPlayer(0, 0, {0, 0, 0});
    // a0 and centre0 describe the first shape, attribute1 and flags1 the second, where only the U
    // sample differs from zero in both. carryBits is tested as a mask, so other flag bits may be
    // set as well.
    const struct {
        TaskFunc entry;
        int kind;
        std::uint16_t carryBits;
        float a0, centre0;
        std::uint8_t attribute1;
        std::uint32_t flags1;
    } rows[] = {{ObjectSampleS, 10, 0x240, 15.0f, 2.0f, 0, 0x2000},   {ObjectSampleM, 11, 0x440, 10.2f, 5.0f, 0, 0},
                {ObjectSampleL, 12, 0x240, 22.0f, 15.0f, 0, 0},      {ObjectSampleSw, 13, 0x840, 1.2f, 20.0f, 0, 0},
                {ObjectSampleU, 14, 0x1040, 15.0f, 2.0f, 3, 0x2400}};
    for (const auto& r : rows) {
        Task* t = Place(r.entry, {0, 0, 0}, {}, {}, kTaskEntity | kTaskWork2);
        Frame();
        EXPECT_EQ(t->entity->mode, r.kind);
        EXPECT_EQ(t->entity->flags & r.carryBits, r.carryBits);
        const CollisionInfo* c = t->entity->colli;
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->type, 4);
        ASSERT_EQ(c->shapeCount, 2);
        EXPECT_EQ(c->shapes[0].a, r.a0);
        EXPECT_EQ(c->shapes[0].centre.y, r.centre0);
        EXPECT_EQ(c->shapes[1].attribute, r.attribute1);
        EXPECT_EQ(c->shapes[1].flags, r.flags1);
        EXPECT_EQ(t->display, SampleDraw);
        TaskDelete(t);
    }
}

TEST_F(GadgetTest, TheSwitchSampleStaysWhereItWasLetGo) {
    AddPlayer(0, 0, {0, 0, 0});
    Task* sw = Place(ObjectSampleSw, {0, 30, 0}, {}, {}, kTaskEntity | kTaskWork2);
    // Set 20 units to the side as a comparison: it shows that the same frames do make an ordinary
    // sample fall.
    Task* s = Place(ObjectSampleS, {20, 30, 0}, {}, {}, kTaskEntity | kTaskWork2);
    Frame();
    *static_cast<qzVector*>(sw->work2) = {1, -1, 1};
    // With the speed just written, these bits put the switch in motion. Ten frames later it must
    // not have moved, its vertical speed must be 0 and the bits must be clear.
    sw->entity->flags |= 0x38;
    Frame(10);
    EXPECT_EQ(sw->entity->pos.y, 30.0f);
    EXPECT_EQ(sw->entity->pos.x, 0.0f);
    EXPECT_EQ(sw->entity->flags & 0x38, 0);
    EXPECT_EQ(static_cast<qzVector*>(sw->work2)->y, 0.0f);
    // A plain sample in the air falls.
    EXPECT_LT(s->entity->pos.y, 30.0f);
}

} // namespace
