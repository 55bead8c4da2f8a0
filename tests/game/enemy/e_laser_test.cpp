// The enemy laser bolt: its set-up, the charge (about 49 frames, flagging the
// parent), the growth to full length, the flight and what bursts it (touches
// only after its first 20 frames, the land at once), the invisible burst and
// its end, time stop, aiming a charging bolt, allocation failure and drawing.
#include "src/enemy/Laser/e_laser.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/world/enemy_work.h"
#include "tests/game/draw_fixture.h"
#include "tests/game/land_fixture.h"
#include "tools/demodata/chunk_model_writer.h"
#include "tools/testing/low_chunk_model.h"

#include <cstring>

namespace e_laser_test {

// Fixture for driving a bolt by hand: the tests call the task's exec directly, so one call stands
// for one frame and no other task runs in between. TimeStopMask is a global, so it is cleared on
// both sides of a test; a test that stops time may leave it set.
class EnemyLaser : public landtest::LandFixture {
  protected:
    void SetUp() override {
        LandFixture::SetUp();
        TimeStopMask = 0;
    }
    void TearDown() override {
        TimeStopMask = 0;
        LandFixture::TearDown();
    }
    static EnemyWork* Work(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    // The bolt must outlive all n calls: the run after kLaserGone deletes the task, so n must not
    // reach past that state.
    static void Run(Task* t, int n) {
        for (int i = 0; i < n; ++i) t->exec(t);
    }
    // Runs until the state changes; the runs it took (at most 200).
    static int RunsToLeave(Task* t) {
        // The count includes the run that changes the state. A bolt that never leaves its state
        // gives -1 after 200 runs, so a caller's comparison fails instead of the test hanging.
        const int state = t->entity->action;
        for (int i = 1; i <= 200; ++i) {
            t->exec(t);
            if (t->entity->action != state) return i;
        }
        return -1;
    }
};

TEST_F(EnemyLaser, SetUpOfAChargingBolt) {
    const qzVector gun = {1.0f, 2.0f, 3.0f};
    // Angles are in units of 65536 to a full turn, which is where the factor 10430.38 (65536 / 2
    // pi) comes from, and the fraction is cut off, not rounded: 6711.96 becomes 6711. A downward
    // flight has a positive pitch: (0, -3, 4) has length 5, so the sine is 3 / 5.
    struct Row {
        qzVector flight;
        std::int32_t pitch, yaw;
    };
    // asin(0.6) x 10430.38 = 6711.96; atan2(3, -4) x 10430.38 = 26056.04.
    const Row rows[] = {{{0.0f, -3.0f, 4.0f}, 6711, 0}, {{3.0f, 0.0f, -4.0f}, 0, 26056}};
    for (const Row& r : rows) {
        Task* t = EnemyLaserCreate(nullptr, &gun, 40.0f, &r.flight);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->name, "EnemyLaserExecutor");
        EXPECT_EQ(TaskLevelHeads[3], t);
        const EntityData* e = t->entity;
        EXPECT_EQ(e->action, kLaserCharging);
        EXPECT_EQ(e->rot.x, r.pitch);
        EXPECT_EQ(e->rot.y, r.yaw);
        // While charging, scale.x holds the size of the glow and scale.z the length of the beam,
        // which is still zero.
        EXPECT_EQ(e->scale.x, 0.02f);
        EXPECT_EQ(e->scale.z, 0.0f);
        const EnemyWork* w = Work(t);
        ASSERT_NE(w, nullptr);
        // The requested length of 40 is halved here; this is the length at which the beam stops
        // growing. The collision radius below keeps the whole 40.
        EXPECT_EQ(w->auxV1.z, 20.0f);
        EXPECT_EQ(w->velocity.x, r.flight.x);
        EXPECT_EQ(w->probeOffset.y, 0.0f);
        EXPECT_EQ(w->headHeight, 3.0f);
        EXPECT_EQ(w->wallRadius, 3.0f);
        EXPECT_EQ(w->footOffset, -3.0f);
        EXPECT_EQ(w->home.z, 3.0f);
        EXPECT_EQ(t->destructor, EnemyDestructor);
        EXPECT_EQ(t->displayAfterSorted, EnemyLaserDisplay);
        const CollisionInfo* info = e->colli;
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->type, 3);
        EXPECT_EQ(info->radius, 40.0f);
        ASSERT_EQ(info->shapeCount, 1);
        EXPECT_EQ(info->shapes[0].kind, kShapeCapsule);
        EXPECT_EQ(info->shapes[0].a, 0.25f);
        // The low four bits hold both values: attack 2 in bits 0 and 1, defence 3 in bits 2 and 3,
        // so 2 + 3 x 4 = 0x0E. The mask leaves the higher bits unchecked.
        EXPECT_EQ(info->shapes[0].damage & 0x0F, 0x0E) << "attack 2, defence 3";
        // Deleted inside the loop so that the next row's bolt can again be expected at the head of
        // level 3.
        TaskDelete(t);
    }
    Task* parent = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "Parent");
    Task* child = EnemyLaserCreate(parent, &gun, 10.0f, &rows[0].flight);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent, parent);
}

// The glow grows by 0.02 a frame from 0.02 and reaches 1.0 on the 50th run
// (in single precision 0.02 + 49 x 0.02 falls just short); every charging
// frame flags the parent.
TEST_F(EnemyLaser, ChargingTakesAboutFortyNineFramesAndFlagsTheParent) {
    Task* parent = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "Parent");
    const qzVector gun = {0.0f, 50.0f, 0.0f}, v = {0.0f, 0.0f, 1.0f};
    Task* t = EnemyLaserCreate(parent, &gun, 10.0f, &v);
    for (int i = 1; i < 50; ++i) {
        // Cleared before every run, so that the bit seen afterwards was set by that run and is not
        // left from an earlier one.
        parent->entity->flags = 0;
        t->exec(t);
        ASSERT_EQ(t->entity->action, kLaserCharging) << i;
        EXPECT_EQ(parent->entity->flags & kLaserParentCharging, kLaserParentCharging) << i;
    }
    EXPECT_LT(t->entity->scale.x, 1.0f);
    t->exec(t);
    EXPECT_EQ(t->entity->action, kLaserGrowing);
    EXPECT_EQ(t->entity->scale.x, 1.0f);
    parent->entity->flags = 0;
    // The first growing run must leave the flag alone, which tells the parent that the charge is
    // over.
    t->exec(t);
    EXPECT_EQ(parent->entity->flags & kLaserParentCharging, 0u);
}

TEST_F(EnemyLaser, TimeStopHoldsTheChargeButStillFlagsTheParent) {
    Task* parent = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "Parent");
    const qzVector gun = {0.0f, 50.0f, 0.0f}, v = {0.0f, 0.0f, 1.0f};
    Task* t = EnemyLaserCreate(parent, &gun, 10.0f, &v);
    TimeStopMask = 1;
    // Twice the 50 runs a charge needs, so a charge that crept on at all would show in the scale
    // or the counter.
    Run(t, 100);
    EXPECT_EQ(t->entity->scale.x, 0.02f);
    EXPECT_EQ(t->entity->counter, 0);
    EXPECT_EQ(parent->entity->flags & kLaserParentCharging, kLaserParentCharging);
}

// Half the velocity a frame, half its length added to the beam, until the
// beam has its full length (half the requested length); the capsule follows.
TEST_F(EnemyLaser, TheBeamGrowsToItsFullLength) {
    const qzVector gun = {0.0f, 50.0f, 0.0f}, v = {0.0f, 0.0f, 2.0f};
    // A fired bolt skips the charge: it starts in the growing state with its glow already at 1.0.
    Task* t = EnemyLaserFire(nullptr, &gun, 10.0f, &v);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->entity->action, kLaserGrowing);
    EXPECT_EQ(t->entity->scale.x, 1.0f);
    t->exec(t);
    EXPECT_EQ(t->entity->scale.z, 1.0f);
    EXPECT_EQ(t->entity->pos.z, 1.0f);
    EXPECT_EQ(t->entity->colli->shapes[0].b, 1.0f);
    // Lengths 2, 3, 4 and 5 on runs 2 to 5; run 6 finds the full length.
    EXPECT_EQ(RunsToLeave(t) + 1, 6);
    EXPECT_EQ(t->entity->action, kLaserFlying);
    EXPECT_EQ(t->entity->scale.z, 5.0f);
    EXPECT_EQ(t->entity->pos.z, 5.0f);
    EXPECT_EQ(t->entity->colli->shapes[0].b, 5.0f);
}

// Touches burst a flying bolt only once it is more than 20 frames old.
TEST_F(EnemyLaser, TouchesInTheFirstTwentyFramesAreIgnored) {
    struct Row {
        std::uint16_t entityFlags;
        std::uint16_t infoFlags;
    };
    // One source of touch per row: three separate bits of the entity's flags, then the touched
    // flag of the collision info. Any one of them alone must be enough to burst the bolt.
    const Row rows[] = {{0x1, 0}, {0x4, 0}, {0x8, 0}, {0, kColliTouched}};
    for (const Row& r : rows) {
        const qzVector gun = {0.0f, 50.0f, 0.0f}, v = {0.0f, 0.0f, 0.5f};
        Task* t = EnemyLaserFire(nullptr, &gun, 1.0f, &v);
        // Half of 0.5 is added per run: 0.25, then 0.5, and the third run finds the full length
        // and changes the state.
        Run(t, 3); // grown (length 0.5) and flying
        ASSERT_EQ(t->entity->action, kLaserFlying);
        while (t->entity->counter < 20) {
            t->entity->flags = r.entityFlags;
            t->entity->colli->flags = r.infoFlags;
            t->exec(t);
            ASSERT_EQ(t->entity->action, kLaserFlying) << "age " << t->entity->counter << " flags " << r.entityFlags;
        }
        // The counter is 20 here. The run that starts at 20 must still ignore the touch, and the
        // one after it must burst the bolt, which pins the limit from both sides.
        t->entity->flags = r.entityFlags;
        t->entity->colli->flags = r.infoFlags;
        t->exec(t);
        ASSERT_EQ(t->entity->action, kLaserFlying) << "age 20 is not past 20";
        t->entity->flags = r.entityFlags;
        t->entity->colli->flags = r.infoFlags;
        t->exec(t);
        EXPECT_EQ(t->entity->action, kLaserBurst) << "flags " << r.entityFlags << " info " << r.infoFlags;
        EXPECT_EQ(t->displayAfterSorted, nullptr);
        // A burst loses its display function and its shape is disabled, so it is neither drawn nor
        // able to touch anything while its last frames run out.
        EXPECT_NE(t->entity->colli->shapes[0].flags & kShapeDisabled, 0u);
        TaskDelete(t);
    }
}

TEST_F(EnemyLaser, TheLandBurstsItAtOnceAndTheBurstEnds) {
    Table({{Object({landtest::Floor(0, -100, 100, -100, 100)}), 0x1}});
    Refresh();
    const qzVector gun = {0.0f, 20.0f, 0.0f}, v = {0.0f, -2.0f, 0.0f};
    // Full length is 1 and half the speed of 2 is added per run, so the bolt is grown after one
    // run and flying after the second.
    Task* t = EnemyLaserFire(nullptr, &gun, 2.0f, &v);
    Run(t, 2);
    ASSERT_EQ(t->entity->action, kLaserFlying);
    // At 2 units a frame the floor 20 below is reached within about ten flights. The counter is
    // therefore still under 20 at the burst, which shows that the land does not wait for the age
    // limit that touches have.
    const int flights = RunsToLeave(t);
    EXPECT_GT(flights, 1);
    EXPECT_LT(t->entity->counter, 20);
    EXPECT_EQ(t->entity->action, kLaserBurst);
    EXPECT_EQ(t->entity->scale.x, 5.0f);
    // In the burst, scale.x is the glow and scale.y serves as the countdown, starting from zero.
    EXPECT_EQ(t->entity->scale.y, 0.0f);
    const std::int32_t yaw = t->entity->rot.y;
    // Glow 5 to 25 in 20 frames, turning; then the countdown, which 20 steps
    // of 0.05 take just below -1 in single precision.
    Run(t, 20);
    EXPECT_EQ(t->entity->scale.x, 25.0f);
    EXPECT_EQ(t->entity->rot.y, yaw + 20 * 256);
    EXPECT_EQ(RunsToLeave(t), 20);
    EXPECT_EQ(t->entity->action, kLaserGone);
    ASSERT_EQ(TaskLevelHeads[3], t);
    // This run deletes the task, so t must not be read afterwards; the empty level list is what
    // can still be checked.
    t->exec(t);
    EXPECT_EQ(TaskLevelHeads[3], nullptr);
}

TEST_F(EnemyLaser, FlyingBoltsMoveAndRoll) {
    const qzVector gun = {0.0f, 50.0f, 0.0f}, v = {1.0f, 0.0f, 0.0f};
    Task* t = EnemyLaserFire(nullptr, &gun, 1.0f, &v);
    Run(t, 2);
    ASSERT_EQ(t->entity->action, kLaserFlying);
    const float x = t->entity->pos.x;
    const std::int32_t roll = t->entity->rot.z;
    t->exec(t);
    // Flying covers the full velocity per frame, where growing covers half of it.
    EXPECT_EQ(t->entity->pos.x, x + 1.0f);
    EXPECT_EQ(t->entity->rot.z, roll + 5120);
    // The capsule is pitched a quarter turn (0x4000 of 65536) from the bolt, while its yaw is the
    // same. Both must be kept in step with the bolt's rotation.
    EXPECT_EQ(t->entity->colli->shapes[0].angX, t->entity->rot.x + 0x4000);
    EXPECT_EQ(t->entity->colli->shapes[0].angY, t->entity->rot.y);
}

TEST_F(EnemyLaser, AimingTurnsOnlyAChargingBolt) {
    Task* parent = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "Parent");
    const qzVector gun = {0.0f, 50.0f, 0.0f}, v = {0.0f, 0.0f, 1.0f};
    Task* fired = EnemyLaserFire(parent, &gun, 10.0f, &v);
    const qzVector to = {5.0f, 6.0f, 7.0f}, turn = {3.0f, 0.0f, -4.0f};
    // Aiming goes through the parent to the bolts it owns. This one is already growing, so neither
    // its place nor its angle may change.
    EnemyLaserAim(parent, &to, &turn);
    EXPECT_EQ(fired->entity->pos.x, 0.0f);
    EXPECT_EQ(fired->entity->rot.y, 0);
    Task* charging = EnemyLaserCreate(parent, &gun, 10.0f, &v);
    // Either pointer may be null, and that part of the aim is then left as it was: here the bolt
    // moves but keeps its yaw, and in the next call the reverse.
    EnemyLaserAim(parent, &to, nullptr);
    EXPECT_EQ(charging->entity->pos.y, 6.0f);
    EXPECT_EQ(charging->entity->rot.y, 0);
    EnemyLaserAim(parent, nullptr, &turn);
    EXPECT_EQ(charging->entity->pos.y, 6.0f);
    EXPECT_EQ(charging->entity->rot.y, 26056);
    // The new direction also replaces the velocity, so the bolt will fly the way it now points.
    EXPECT_EQ(Work(charging)->velocity.z, -4.0f);
    EXPECT_EQ(fired->entity->pos.x, 0.0f);
    EnemyLaserAim(nullptr, &to, &turn); // no parent: nothing
}

namespace {
void* FailingLaserWork(std::size_t size, const char* file, int line) {
    // The allocation is picked out by the tag passed in place of a file name, and all others go
    // through to the real table. The null test comes first because strcmp needs a valid string.
    if (file && std::strcmp(file, "enemy_work") == 0) return nullptr;
    return GameAllocatorTable.alloc(size, file, line);
}
// Blocks handed out by the wrapper come from the real allocator, so free, calloc and realloc are
// taken from the same table.
const AllocatorTable kFailingLaserWork = {FailingLaserWork, GameAllocatorTable.free, GameAllocatorTable.calloc,
                                          GameAllocatorTable.realloc};
} // namespace

TEST_F(EnemyLaser, WithoutItsWorkThereIsNoBolt) {
    const qzVector gun = {0.0f, 50.0f, 0.0f}, v = {0.0f, 0.0f, 1.0f};
    AllocatorInstall(&kFailingLaserWork);
    Task* a = EnemyLaserCreate(nullptr, &gun, 10.0f, &v);
    Task* b = EnemyLaserFire(nullptr, &gun, 10.0f, &v);
    // The normal table goes back before the checks, so the failing one is in force for just the
    // two creations.
    AllocatorInstall();
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(TaskLevelHeads[3], nullptr);
}

// --- Drawing ---

class EnemyLaserDraw : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        qzMtxIdentityTop();
        qzMtxTranslate(qzMatrixStack.top, 0.0f, 0.0f, -200.0f);
        for (int i = 0; i < 2; ++i) {
            node_[i] = Low<qzObject>();
            node_[i]->model = i ? beam_.get() : charge_.get();
            node_[i]->scl[0] = node_[i]->scl[1] = node_[i]->scl[2] = 1.0f;
            EnemyLaserModels[i] = node_[i];
        }
    }
    void TearDown() override {
        // The table is global and its entries point at this fixture's nodes, so they are cleared
        // before the next test can draw through them.
        for (auto& m : EnemyLaserModels) m = nullptr;
        DrawTest::TearDown();
    }
    int DrawsOf(Task* t) {
        // Earlier calls are dropped first, so the count belongs to this one display call.
        rec()->ClearCalls();
        EnemyLaserDisplay(t);
        return static_cast<int>(Draws().size());
    }
    // The two models are cubes with different materials, so their draws differ in count.
    chunktest::LowChunkModel charge_{demodata::ChunkCube(1.0f, 0, 0xFFFFFFFFu, 0xFFFFFFFFu)};
    chunktest::LowChunkModel beam_{demodata::ChunkCube(1.0f, 0, 0xFFFF0000u, 0xFF00FF00u)};
    qzObject* node_[2] = {};
};

TEST_F(EnemyLaserDraw, ChargeAndBeamModelsByStateAndNothingAfter) {
    const qzVector gun = {0.0f, 0.0f, 0.0f}, v = {0.0f, 0.0f, 1.0f};
    Task* t = EnemyLaserCreate(nullptr, &gun, 10.0f, &v);
    ASSERT_NE(t, nullptr);
    EXPECT_GT(DrawsOf(t), 0);
    EnemyLaserModels[1] = nullptr;
    for (int s = kLaserGrowing; s <= kLaserGone; ++s) {
        // The state is set by hand and exec is not run, so what is tested is the display
        // function's own choice of model. The loop relies on the states being numbered in the
        // order growing, flying, burst, gone.
        t->entity->action = static_cast<unsigned char>(s);
        EnemyLaserModels[1] = nullptr;
        // With the beam model missing, a draw could come only from the charge model, so zero shows
        // that it is not used after charging.
        const int withoutBeam = DrawsOf(t);
        EnemyLaserModels[1] = node_[1];
        const int withBeam = DrawsOf(t);
        EXPECT_EQ(withoutBeam, 0) << "state " << s;
        EXPECT_EQ(withBeam > 0, s <= kLaserFlying) << "state " << s;
    }
    // Every matrix pushed while drawing must have been popped, including in the states that draw
    // nothing.
    EXPECT_EQ(qzMatrixStack.top, qzMatrixStack.base);
}

} // namespace e_laser_test
