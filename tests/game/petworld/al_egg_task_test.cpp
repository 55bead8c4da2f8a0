// The egg task: what creation sets, each mode's ways out (a frame on each
// side of its edge), the hatching (record, world entry, the creature made),
// the hard knock that breaks it, and the kindergarten where nothing moves.
#include "src/petworld/objects/al_egg_task.h"

#include "graphics/model/qz_object.h"
#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_genes.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/kit/al_shape_models.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/world/alw_entity.h"
#include "src/world/move.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

VobiRecord* g_hatched;
int g_hatchCopy;
int g_hatches;
Task* g_creature;

Task* FakeHatch(VobiRecord* record, int copyRecord, const qzVector*, int) {
    g_hatched = record;
    g_hatchCopy = copyRecord;
    ++g_hatches;
    return g_creature;
}

class EggTaskTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        ALW_InitWorld();
        platform::crt::Srand(7);
        AL_CurrentKind() = 1;
        AL_NextKind() = 1;
        std::memset(&record, 0, sizeof record);
        AL_InitGenes(AL_RecordGenes(&record));
        AL_ApplyGenes(AL_RecordGenes(&record), &record);
        savedHook = AL_EggHatchCreature;
        AL_EggHatchCreature = FakeHatch;
        // The fake newborns are plain tasks: no first behaviour for them.
        std::memcpy(savedBehaviors, AL_EggHatchBehaviors, sizeof savedBehaviors);
        std::memset(AL_EggHatchBehaviors, 0, sizeof AL_EggHatchBehaviors);
        g_hatched = nullptr;
        g_hatches = 0;
        g_creature = nullptr;
    }
    void TearDown() override {
        AL_EggHatchCreature = savedHook;
        std::memcpy(AL_EggHatchBehaviors, savedBehaviors, sizeof savedBehaviors);
        AL_CurrentKind() = -1;
        AL_NextKind() = -1;
        TaskTest::TearDown();
    }
    Task* Egg(int copy = 0) {
        const qzVector at{1.0f, 2.0f, 3.0f};
        Task* t = AL_CreateEgg(nullptr, &record, copy, &at, kEggRestored);
        EXPECT_NE(t, nullptr);
        return t;
    }
    // Puts the egg in a mode past its first frame.
    static void In(Task* t, std::uint8_t mode) {
        AL_EggWork* w = AL_GetEggWork(t);
        w->head.action = mode;
        w->head.command = 1;
    }
    static std::uint8_t Mode(Task* t) { return AL_GetEggWork(t)->head.action; }
    VobiRecord record;
    Task* (*savedHook)(VobiRecord*, int, const qzVector*, int) = nullptr;
    int (*savedBehaviors[3])(Task*) = {};
};

TEST_F(EggTaskTest, CreationMakesAFallingCarriableEggOfItsRecord) {
    record.bytes[vobi::kType] = 0;
    Task* t = Egg();
    AL_EggWork* w = AL_GetEggWork(t);
    EXPECT_STREQ(t->name, "EGG");
    EXPECT_EQ(Mode(t), kEggMoving);
    EXPECT_EQ(w->record, &record);
    EXPECT_EQ(w->recordOwned, 0u);
    EXPECT_EQ(record.bytes[vobi::kType], 1);
    EXPECT_EQ(record.bytes[vobi::kGarden], 1);
    EXPECT_EQ(w->head.mode, 10);
    EXPECT_EQ(w->head.flags & 0x240, 0x240);
    EXPECT_EQ(w->moveFlags & kEggMovesUnderGravity, kEggMovesUnderGravity);
    auto* m = static_cast<MoveWork*>(t->work2);
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->gravity, -0.07f);
    EXPECT_FLOAT_EQ(m->groundRestitution, 0.7f);
    EXPECT_FLOAT_EQ(m->friction, 0.85f);
    const WorldEntity* e = ALW_EntryOf(t);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, kAlwEgg);
    EXPECT_EQ(e->data, &record);
    EXPECT_EQ(w->state.shakesLeft, kEggShakes);
    ASSERT_NE(w->head.colli, nullptr);
    EXPECT_EQ(w->head.colli->shapeCount, 3);
}

TEST_F(EggTaskTest, ACopyingEggOwnsItsRecordAndTheEntryKeepsNone) {
    Task* t = Egg(1);
    AL_EggWork* w = AL_GetEggWork(t);
    EXPECT_NE(w->record, &record);
    EXPECT_EQ(w->recordOwned, 1u);
    EXPECT_EQ(std::memcmp(w->record->bytes + vobi::kGenes, record.bytes + vobi::kGenes, 164), 0);
    EXPECT_EQ(ALW_EntryOf(t)->data, nullptr);
}

TEST_F(EggTaskTest, TheRestingEggLeavesByCarryHatchTimerAndPush) {
    struct Row {
        const char* what;
        std::uint16_t flags;
        std::int32_t hatchTimer;
        std::uint16_t colliFlags;
        std::uint8_t mode;
    };
    const Row rows[] = {
        {"nothing happens", 0, 100, 0, kEggResting},
        {"picked up", 0x8000, 100, 0, kEggCarried},
        {"hatch timer at 0: one more frame", 0, 0, 0, kEggResting},
        {"hatch timer below 0: wobbles", 0, -1, 0, kEggWobbling},
        {"pushed", 0, 100, kColliAccepted, kEggMoving},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Task* t = Egg();
        AL_EggWork* w = AL_GetEggWork(t);
        In(t, kEggResting);
        w->head.counter = 50;
        w->head.flags |= r.flags;
        w->state.hatchTimer = r.hatchTimer;
        w->head.colli->flags = r.colliFlags;
        AL_EggModeStep(t);
        EXPECT_EQ(Mode(t), r.mode);
    }
}

TEST_F(EggTaskTest, ShakingWhileCarriedCountsTheCarriersVelocityChanges) {
    Task* t = Egg();
    AL_EggWork* w = AL_GetEggWork(t);
    auto* m = static_cast<MoveWork*>(t->work2);
    w->head.flags |= 0x8000;
    In(t, kEggCarried);
    w->head.command = 0;
    AL_EggModeStep(t); // first frame: the velocity so far is the reference
    EXPECT_EQ(w->state.shakesLeft, kEggShakes);
    // Back and forth: each change of 0.5 is shaken, each frame without one
    // calm, and every change between the two counts.
    const float runs[] = {0.5f, 0.5f, -0.0f, -0.0f, 0.5f, 0.5f};
    for (float v : runs) {
        m->velocity = {v, 0.0f, 0.0f};
        AL_EggModeStep(t);
    }
    EXPECT_EQ(w->state.shakesLeft, kEggShakes - 6);
    EXPECT_EQ(Mode(t), kEggCarried);
    // Let go: the egg keeps 0.7 of its horizontal speed and moves.
    w->head.flags &= static_cast<std::uint16_t>(~0x8000);
    m->velocity = {1.0f, 0.5f, -1.0f};
    AL_EggModeStep(t);
    EXPECT_EQ(Mode(t), kEggMoving);
    EXPECT_FLOAT_EQ(m->velocity.x, 0.7f);
    EXPECT_FLOAT_EQ(m->velocity.y, 0.5f);
    EXPECT_FLOAT_EQ(m->velocity.z, -0.7f);
}

TEST_F(EggTaskTest, WobblingOpensAfterItsWobblesAndTheCreatureStepsOut) {
    Task* t = Egg();
    AL_EggWork* w = AL_GetEggWork(t);
    In(t, kEggWobbling);
    w->head.command = 0;
    AL_EggModeStep(t);
    const int wobbles = w->wobbles + 1; // one frame of motion already done
    ASSERT_TRUE(wobbles == 3 || wobbles == 4);
    EXPECT_EQ(w->head.flags & 0x240, 0) << "it can no longer be picked up";
    EXPECT_EQ(w->head.colli->shapes[2].flags & kShapeDisabled, 0u);
    // Each wobble is 16 frames of motion at 0.16 a frame.
    int frames = 1;
    while (Mode(t) == kEggWobbling && frames < 1000) {
        AL_EggModeStep(t);
        ++frames;
    }
    EXPECT_TRUE(Mode(t) == kEggOpeningA || Mode(t) == kEggOpeningB);
    EXPECT_NEAR(frames, (wobbles - 1) * 100, 2);
    EXPECT_EQ(g_hatches, 0) << "the creature steps out on the opening's first frame";
    AL_EggModeStep(t);
    EXPECT_EQ(g_hatches, 1);
    EXPECT_EQ(g_hatched, &record);
    EXPECT_EQ(g_hatchCopy, 0);
    EXPECT_EQ(record.bytes[vobi::kType], 2);
    EXPECT_EQ(record.bytes[132], 255);
    EXPECT_EQ(ALW_EntryOf(t), nullptr);
    // The opening lasts until its motion passes frame 15: 94 frames, the
    // first among them.
    for (int f = 1; f < 93; ++f) AL_EggModeStep(t);
    EXPECT_NE(Mode(t), kEggEmpty);
    AL_EggModeStep(t);
    EXPECT_EQ(Mode(t), kEggEmpty);
    EXPECT_EQ(g_hatches, 1);
}

TEST_F(EggTaskTest, AKnockedEggBreaksOpenWithTheCharacterMovedTheOtherWay) {
    Task* t = Egg();
    AL_EggWork* w = AL_GetEggWork(t);
    std::uint8_t* c = record.bytes + 1198;
    c[0] = 0;
    c[1] = 3;
    c[2] = 4;
    c[3] = 1;
    g_creature = tasktest::MakeTask(2, 9, NullTaskFunc, kTaskEntity);
    MoveWorkCreate(g_creature);
    auto* m = static_cast<MoveWork*>(t->work2);
    m->velocity = {0.5f, 0.0f, 0.0f};
    In(t, kEggBroken);
    w->head.command = 0;
    AL_EggModeStep(t);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[1], 2);
    EXPECT_EQ(c[2], 4);
    EXPECT_EQ(c[3], 2);
    EXPECT_EQ(g_hatches, 1);
    auto* cm = static_cast<MoveWork*>(g_creature->work2);
    EXPECT_FLOAT_EQ(cm->velocity.x, 0.5f);
    EXPECT_FLOAT_EQ(cm->velocity.y, 1.0f);
}

TEST_F(EggTaskTest, InTheKindergartenAnEggNeitherMovesNorHatches) {
    AL_CurrentKind() = 6;
    AL_NextKind() = 6;
    Task* t = Egg();
    AL_EggWork* w = AL_GetEggWork(t);
    EXPECT_EQ(w->moveFlags & kEggMovesUnderGravity, 0u);
    In(t, kEggResting);
    w->state.hatchTimer = -5;
    AL_EggExec(t);
    EXPECT_EQ(Mode(t), kEggResting);
}

// The moving egg floats: under the water's surface by less than twice the
// float depth 2.5 it is lifted by gravity x depth / 2.5, deeper by twice
// gravity; out of water it falls by gravity alone.
TEST_F(EggTaskTest, AMovingEggFloatsInWater) {
    struct Row {
        const char* what;
        float surfaceAbove; // the water's surface above the egg (none: no water)
        float velocityY;
    };
    const Row rows[] = {
        {"no water", -1.0f, -0.07f},
        {"at the surface", 0.0f, -0.07f},
        {"1 under", 1.0f, -0.07f + 0.07f * 1.0f / 2.5f},
        {"just above twice the depth", 5.5f, 0.07f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Task* t = Egg();
        In(t, kEggMoving);
        auto* m = static_cast<MoveWork*>(t->work2);
        const float y = AL_GetEggWork(t)->head.pos.y;
        m->waterHeight = r.surfaceAbove < 0.0f ? kMoveNoWater : y + r.surfaceAbove;
        m->velocity = {0.0f, 0.0f, 0.0f};
        AL_EggModeStep(t);
        EXPECT_NEAR(m->velocity.y, r.velocityY, 1e-6f);
        TaskDelete(t);
    }
}

// Out of view (behind the camera by more than its radius 3.5, measured 3.0
// above it) the egg is not drawn: the opening egg's shell is not posed; in
// view it is, and its distance goes to its world entry.
TEST_F(EggTaskTest, AnEggOutOfViewIsNotDrawn) {
    CameraView view{};
    view.direction = {0.0f, 0.0f, -4.0f};
    CameraView* const saved = CameraViews[0];
    const int savedIndex = CameraViewIndex;
    CameraViews[0] = &view;
    CameraViewIndex = 0;
    const AL_EggModels& models = AL_GetEggModels();
    ASSERT_NE(models.openingUpper, nullptr);
    struct Row {
        float behind; // the egg's distance behind the camera
        bool drawn;
    };
    const Row rows[] = {{3.4f, true}, {3.6f, false}, {20.0f, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.behind);
        Task* t = Egg();
        AL_EggWork* w = AL_GetEggWork(t);
        In(t, kEggOpeningA);
        w->motionFrame = 7.5f;
        w->head.pos = {0.0f, -3.0f, r.behind};
        models.openingUpper->pos[1] = -99.0f;
        AL_EggDisplay(t);
        if (r.drawn) EXPECT_FLOAT_EQ(models.openingUpper->pos[1], 4.2f * 0.55f + 0.75f);
        else EXPECT_FLOAT_EQ(models.openingUpper->pos[1], -99.0f);
        TaskDelete(t);
    }
    // The distance measured goes to the egg's entry.
    Task* t = Egg();
    AL_GetEggWork(t)->head.pos = {0.0f, -3.0f, -10.0f};
    AL_EggDisplay(t);
    ASSERT_NE(ALW_EntryOf(t), nullptr);
    EXPECT_FLOAT_EQ(ALW_EntryOf(t)->cameraDistance, 10.0f);
    TaskDelete(t);
    CameraViews[0] = saved;
    CameraViewIndex = savedIndex;
}

} // namespace
