// The enemy bullet: its set-up and muzzle sparks, what pops it (touches only
// after its first 20 frames, the land at once unless it is of kind 0), the
// pop's countdown and end, what its shape hurts, the after-images and their
// fading, the distance clip, the death of its shooter, time stop, drawing,
// and the blocks it leaves behind.
#include "src/enemy/Bullet/e_bullet.h"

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

namespace e_bullet_test {

// The level's tasks form a ring, so the walk stops when next comes back to the head. A task whose
// exec is already TaskDelete is left out although it is still linked, so the count is of live
// tasks.
int CountByName(int level, const char* name) {
    int n = 0;
    Task* head = TaskLevelHeads[level];
    for (Task* t = head; t; t = t->next == head ? nullptr : t->next)
        if (t->exec != TaskDelete && t->name && std::strcmp(t->name, name) == 0) ++n;
    return n;
}

// Unlike CountByName this finds a task already marked for deletion too. The task is compared by
// address and not read through, so the question may be asked about one that has been freed.
bool InLevel(int level, const Task* task) {
    Task* head = TaskLevelHeads[level];
    for (Task* t = head; t; t = t->next == head ? nullptr : t->next)
        if (t == task) return true;
    return false;
}

// The children form a ring of their own, closed at firstChild. Those marked with TaskDelete are
// skipped, so 0 means that no live child is left, not that the ring is empty.
int Children(const Task* t) {
    int n = 0;
    for (Task* c = t->firstChild; c; c = c->next == t->firstChild ? nullptr : c->next)
        if (c->exec != TaskDelete) ++n;
    return n;
}

class EnemyBullet : public landtest::LandFixture {
  protected:
    void SetUp() override {
        LandFixture::SetUp();
        TimeStopMask = 0;
        savedFrame_ = StageFrameCounter;
        StageFrameCounter = 1; // odd: no after-images unless a test asks
    }
    // Both globals outlive a test, so they are put back here; otherwise a stopped clock or a
    // changed frame number would carry over into the next test.
    void TearDown() override {
        TimeStopMask = 0;
        StageFrameCounter = savedFrame_;
        LandFixture::TearDown();
    }
    static EnemyWork* Work(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    // Calls exec directly, without the scheduler, so children and sparks do not advance along with
    // the task. exec is read afresh on every pass, so a task may end on the last of the n calls
    // but not before it.
    static void Run(Task* t, int n) {
        for (int i = 0; i < n; ++i) t->exec(t);
    }
    // The muzzle comes first here but last in EnemyBulletCreate. The default kind 1 pops on land;
    // tests that need an undisturbed flight pass kBulletThroughLand.
    static Task* Fire(qzVector muzzle, qzVector shot, int kind = 1, Task* parent = nullptr) {
        return EnemyBulletCreate(parent, &shot, kind, &muzzle);
    }
    std::uint32_t savedFrame_ = 0;
};

TEST_F(EnemyBullet, SetUpAndMuzzleSparks) {
    struct Row {
        qzVector shot;
        std::int32_t pitch, yaw;
        float radius;
    };
    // asin(0.6) x 10430.38 = 6711.96; atan2(3, -4) x 10430.38 = 26056.04;
    // the bounds radius is |shot| + 2.
    const Row rows[] = {{{0.0f, -3.0f, 4.0f}, 6711, 0, 7.0f}, {{3.0f, 0.0f, -4.0f}, 0, 26056, 7.0f},
                        {{0.0f, 0.0f, 0.0f}, 0, 0, 2.0f}};
    // Fractions of an angle are cut off, not rounded: 6711.96 gives 6711. A shot going down has a
    // positive pitch, here from 3 / 5 = 0.6. The zero shot has no direction, and both its angles
    // must still come out as 0.
    for (const Row& r : rows) {
        Task* t = Fire({1.0f, 2.0f, 3.0f}, r.shot, 7);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->name, "EnemyBulletExecutor");
        EXPECT_TRUE(InLevel(3, t));
        const EntityData* e = t->entity;
        EXPECT_EQ(e->command, 7) << "the kind";
        EXPECT_EQ(e->action, kBulletFlying);
        EXPECT_EQ(e->rot.x, r.pitch);
        EXPECT_EQ(e->rot.y, r.yaw);
        const EnemyWork* w = Work(t);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->velocity.x, r.shot.x);
        EXPECT_EQ(w->velocity.z, r.shot.z);
        EXPECT_EQ(w->probeOffset.y, 0.0f);
        // The land probes reach 3 from the centre while the hurting sphere below has radius 2. The
        // foot at -3 is what the floor tests count on: over a floor at 0, contact starts once y is
        // under 3.
        EXPECT_EQ(w->headHeight, 3.0f);
        EXPECT_EQ(w->wallRadius, 3.0f);
        EXPECT_EQ(w->footOffset, -3.0f);
        EXPECT_EQ(w->auxF0, 2.0f);
        EXPECT_EQ(w->home.y, 2.0f);
        EXPECT_EQ(t->destructor, EnemyDestructor);
        EXPECT_EQ(t->displayAfterSorted, EnemyBulletDisplay) << "drawn in the pass after the depth-sorted one";
        EXPECT_EQ(t->display, nullptr);
        const CollisionInfo* info = e->colli;
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->type, 3);
        // The velocity is the shot itself, so the bounds cover the sphere of 2 plus one frame's
        // travel: 5 + 2 = 7 for the first two rows.
        EXPECT_EQ(info->radius, r.radius);
        ASSERT_EQ(info->shapeCount, 1);
        EXPECT_EQ(info->shapes[0].kind, kShapeSphere);
        EXPECT_EQ(info->shapes[0].a, 2.0f);
        TaskDelete(t);
    }
    // The bullets of all three rows are deleted by now, so this also shows that the sparks outlive
    // the bullet they came with.
    EXPECT_EQ(CountByName(3, "SparkExecute"), 3 * 8) << "eight sparks at each muzzle";
    Task* parent = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "Shooter");
    Task* child = Fire({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 1, parent);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent, parent);
}

// Attack 2 and defence 0, hurting players and objects, not enemies.
TEST_F(EnemyBullet, ItsShapeHurtsPlayersAndObjectsOnly) {
    Task* t = Fire({0.0f, 50.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    ASSERT_NE(t, nullptr);
    CollisionShape& shot = t->entity->colli->shapes[0];
    struct Row {
        int list;
        int defence;
        bool hurt;
    };
    // The attack of 2 must exceed the defence: 0 and 1 are hurt, 2 is not. Lists 1, 2 and 3 go
    // unhurt even with defence 0, so there it is the list that decides.
    const Row rows[] = {{0, 0, true},  {0, 1, true},  {0, 2, false}, {4, 0, true},
                        {5, 1, true},  {2, 0, false}, {3, 0, false}, {1, 0, false}};
    for (const Row& r : rows) {
        // A new victim for every row, so that the hurt flag 0x4 starts clear and cannot be left
        // over from the row before.
        Task* victim = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "Victim");
        CollisionShape s{};
        s.kind = kShapeSphere;
        s.a = 3.0f;
        s.flags = kShapeDamageable;
        // The defence sits above the two lowest bits of the damage byte, so defence 2 is stored as
        // 8; the low bits stay 0.
        s.damage = static_cast<std::uint8_t>(r.defence << 2);
        ASSERT_TRUE(CollisionInit(victim, &s, 1, r.list));
        // Called directly instead of through a collision pass, so where the two tasks stand does
        // not matter.
        CollisionApplyDamage(&shot, t, &victim->entity->colli->shapes[0], victim);
        EXPECT_EQ((victim->entity->flags & 0x4) != 0, r.hurt) << "list " << r.list << " defence " << r.defence;
        EXPECT_EQ(t->entity->flags & 0x4, 0) << "nothing hurts the bullet";
        TaskDelete(victim);
    }
}

// Touches pop a flying bullet only once it is more than 20 frames old.
TEST_F(EnemyBullet, TouchesInTheFirstTwentyFramesAreIgnored) {
    // Each touch flag is tried alone, so all three must respect the delay and all three must pop
    // the bullet after it.
    for (const std::uint16_t flags : {std::uint16_t{0x1}, std::uint16_t{0x4}, std::uint16_t{0x8}}) {
        Task* t = Fire({0.0f, 50.0f, 0.0f}, {0.0f, 0.0f, 0.5f}, kBulletThroughLand);
        // The flag is set again before every run, so the runs that start with the counter at 0 to
        // 20, 21 in all, each see a touch. The last of them leaves the counter at 21, the first
        // value at which a touch is taken.
        while (t->entity->counter <= kBulletTouchDelay) {
            t->entity->flags = flags;
            t->exec(t);
            ASSERT_EQ(t->entity->action, kBulletFlying) << "age " << t->entity->counter << " flags " << flags;
        }
        EXPECT_EQ(t->entity->counter, 21);
        t->entity->flags = flags;
        t->exec(t);
        EXPECT_EQ(t->entity->action, kBulletPopping) << "flags " << flags;
        // The bullet task lives on through its pop, so drawing and hurting have to be switched off
        // separately: the display pointer is cleared and the shape is disabled but kept.
        EXPECT_EQ(t->displayAfterSorted, nullptr);
        EXPECT_NE(t->entity->colli->shapes[0].flags & kShapeDisabled, 0u);
        TaskDelete(t);
    }
}

// Kind 0 flies through the floor; any other kind pops on it with 16 sparks.
TEST_F(EnemyBullet, TheLandPopsItUnlessItIsOfKindZero) {
    Table({{Object({landtest::Floor(0, -100, 100, -100, 100)}), 0x1}});
    Refresh();
    struct Row {
        int kind;
        bool pops;
    };
    for (const Row r : {Row{0, false}, Row{1, true}, Row{2, true}}) {
        Task* t = Fire({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, r.kind);
        // Counted after the shot, so the muzzle sparks are not taken for sparks from the land.
        const int before = CountByName(3, "SparkExecute");
        // From y 10 at 1 a frame the foot is level with the floor after 7 frames and below it in
        // the 8th. That is well inside the touch delay, so a pop here shows that land contact does
        // not wait for it.
        Run(t, 15);
        EXPECT_EQ(t->entity->action == kBulletPopping, r.pops) << "kind " << r.kind;
        EXPECT_LT(t->entity->counter, kBulletTouchDelay);
        EXPECT_EQ(CountByName(3, "SparkExecute") - before, r.pops ? 16 : 0) << "kind " << r.kind;
        if (!r.pops) {
            EXPECT_EQ(t->entity->pos.y, -5.0f) << "it flew on below the floor";
        }
        TaskDelete(t);
    }
}

// A touch that pops the bullet does not cut its frame short: it still moves
// that frame, and when it meets the land in the same frame it still throws
// its 16 sparks.
TEST_F(EnemyBullet, ATouchPopStillMovesAndMeetsTheLandThatFrame) {
    Table({{Object({landtest::Floor(0, -100, 100, -100, 100)}), 0x1}});
    Refresh();
    // From y 30 at 1 a frame: after 27 frames the foot (y - 3) is exactly on
    // the floor, which is no contact; the 28th frame takes it below.
    Task* t = Fire({0.0f, 30.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1);
    Run(t, 27);
    ASSERT_EQ(t->entity->action, kBulletFlying);
    ASSERT_EQ(t->entity->pos.y, 3.0f);
    const int before = CountByName(3, "SparkExecute");
    // The age is 27 here, past the delay of 20, so the next run takes the touch as well as the
    // floor contact.
    t->entity->flags = 0x4;
    t->exec(t);
    EXPECT_EQ(t->entity->action, kBulletPopping);
    // Moved to 2, then pushed up by 0.3 of the foot's depth below the floor.
    EXPECT_NEAR(t->entity->pos.y, 2.3f, 1e-5f);
    // 28 x 5120 = 143360 is more than a full turn of 65536: the roll is left to grow and is not
    // wrapped.
    EXPECT_EQ(t->entity->rot.z, 28 * 5120) << "it rolled that frame too";
    EXPECT_EQ(CountByName(3, "SparkExecute") - before, 16);
    TaskDelete(t);
}

TEST_F(EnemyBullet, ThePopGrowsCountsDownAndEnds) {
    Task* t = Fire({0.0f, 50.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, kBulletThroughLand);
    // Brings the counter to 21, so that the touch set next is no longer ignored.
    Run(t, 21);
    t->entity->flags = 0x4;
    t->exec(t);
    ASSERT_EQ(t->entity->action, kBulletPopping);
    EXPECT_EQ(t->entity->scale.x, 5.0f);
    EXPECT_EQ(t->entity->scale.y, 0.0f);
    EXPECT_EQ(t->entity->counter, 1) << "restarted at 0, then counted";
    // Read after the popping frame, because that frame still moves the bullet; the pop stands
    // still only from the next one on.
    const float z = t->entity->pos.z;
    const std::int32_t yaw = t->entity->rot.y;
    Run(t, 20);
    // The size grows by 1 a frame: 5 + 20 x 1 = 25.
    EXPECT_EQ(t->entity->scale.x, 25.0f);
    EXPECT_EQ(t->entity->rot.y, yaw + 20 * 256);
    EXPECT_EQ(t->entity->pos.z, z) << "the pop does not move";
    // 20 steps of 0.05 take the countdown just below -1 in single precision.
    Run(t, 19);
    // This is 39 runs after the popping frame, and the pop is still there. The 40th ends it, which
    // is why that run is made on its own and t is only compared afterwards.
    ASSERT_TRUE(InLevel(3, t));
    EXPECT_EQ(t->entity->action, kBulletPopping);
    t->exec(t);
    EXPECT_FALSE(InLevel(3, t));
}

TEST_F(EnemyBullet, FlightMovesRollsAndHoldsStillInATimeStop) {
    Task* t = Fire({0.0f, 50.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, kBulletThroughLand);
    Work(t)->accel = {1.0f, 2.0f, 3.0f};
    t->exec(t);
    // Moved by the shot alone: the acceleration of 1 set above would have made it 2. The flight
    // also clears the acceleration, as the check on y shows.
    EXPECT_EQ(t->entity->pos.x, 1.0f);
    EXPECT_EQ(t->entity->rot.z, 5120);
    EXPECT_EQ(Work(t)->accel.y, 0.0f);
    EXPECT_EQ(t->entity->counter, 1);
    TimeStopMask = 1;
    // Emptied once and not between the runs, so the count below is the sum of the entries added by
    // 30 stopped frames, one a frame.
    CollisionListsReset();
    Run(t, 30);
    EXPECT_EQ(t->entity->pos.x, 1.0f);
    EXPECT_EQ(t->entity->rot.z, 5120);
    EXPECT_EQ(t->entity->counter, 1);
    EXPECT_EQ(CollisionLists.counts[3], 30) << "still in the collision list";
    t->entity->flags = 0x4;
    t->exec(t);
    EXPECT_EQ(t->entity->action, kBulletFlying) << "the frames did not count toward the touch delay";
}

// The clip keeps a bullet within 410 of a player (168100 squared).
TEST_F(EnemyBullet, TheDistanceClip) {
    // 409 squared is 167281, under the limit of 168100; 411 squared is 168921, over it.
    for (const float x : {409.0f, 411.0f}) {
        Task* t = Fire({x, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, kBulletThroughLand);
        t->exec(t);
        // The clip only marks the bullet by setting exec to TaskDelete. The task can still be read
        // here, and the test frees it itself.
        EXPECT_EQ(t->exec == TaskDelete, x > 410.0f) << x;
        TaskDelete(t);
    }
}

TEST_F(EnemyBullet, DeletingTheShooterTakesItsBulletsTheNextFrame) {
    Task* shooter = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "Shooter");
    Task* t = Fire({0.0f, 50.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, kBulletThroughLand, shooter);
    t->exec(t);
    ASSERT_EQ(Children(shooter), 1);
    // The shooter is only marked, not freed, so the bullet can still look at its parent on its
    // next run and the test can still count the shooter's children.
    TaskSetDeleted(shooter);
    t->exec(t);
    EXPECT_EQ(Children(shooter), 0);
}

// An after-image is left on even frames only. Its alpha term starts at
// |v| x 0.3 - 1, at most -0.5, drops by 0.04 a frame, and it lives 11 frames.
TEST_F(EnemyBullet, AfterImagesOnEvenFramesFadeAndGo) {
    struct Row {
        float speed;
        float start;
    };
    // 0.3 x 1 - 1 = -0.7; 0.3 x 5 - 1 = 0.5, capped; 0.3 x 1.5 - 1 = -0.55.
    for (const Row r : {Row{1.0f, -0.7f}, Row{5.0f, -0.5f}, Row{1.5f, -0.55f}}) {
        Task* t = Fire({0.0f, 50.0f, 0.0f}, {r.speed, 0.0f, 0.0f}, kBulletThroughLand);
        StageFrameCounter = 3;
        t->exec(t);
        EXPECT_EQ(Children(t), 0) << "odd frame";
        StageFrameCounter = 4;
        t->exec(t);
        ASSERT_EQ(Children(t), 1) << "even frame";
        Task* image = t->firstChild;
        // The image is taken after the bullet's move and roll, so it matches the bullet as it
        // stands at the end of that frame.
        EXPECT_EQ(image->entity->pos.x, t->entity->pos.x);
        EXPECT_EQ(image->entity->rot.z, t->entity->rot.z);
        // An after-image keeps its alpha term in scale.x; it is not a size.
        EXPECT_NEAR(image->entity->scale.x, r.start, 1e-6f) << r.speed;
        EXPECT_EQ(image->displayAfterSorted, EnemyBulletImageDisplay);
        EXPECT_EQ(image->display, nullptr);
        // Running the bullet does not run its images, so the image is stepped by hand. Ten runs
        // take off 10 x 0.04 = 0.4.
        Run(image, 10);
        EXPECT_NEAR(image->entity->scale.x, r.start - 0.4f, 1e-5f) << r.speed;
        EXPECT_EQ(Children(t), 1) << "alive through its tenth run";
        image->exec(image);
        EXPECT_EQ(Children(t), 0) << "gone on its eleventh";
        TaskDelete(t);
    }
}

TEST_F(EnemyBullet, AfterImagesHoldStillInATimeStop) {
    Task* t = Fire({0.0f, 50.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, kBulletThroughLand);
    StageFrameCounter = 2;
    t->exec(t);
    ASSERT_EQ(Children(t), 1);
    Task* image = t->firstChild;
    TimeStopMask = 1;
    // The frame number is still 2, an even one, so it is the time stop alone that keeps a second
    // image from being made.
    t->exec(t);
    EXPECT_EQ(Children(t), 1) << "no new after-image while time stands";
    Run(image, 30);
    EXPECT_EQ(image->entity->counter, 0);
    EXPECT_NEAR(image->entity->scale.x, -0.7f, 1e-6f);
}

namespace {
// Refuses just the blocks tagged "enemy_work" and passes all others on, so the creation gets as
// far as asking for its work and fails there.
void* FailingBulletWork(std::size_t size, const char* file, int line) {
    if (file && std::strcmp(file, "enemy_work") == 0) return nullptr;
    return GameAllocatorTable.alloc(size, file, line);
}
const AllocatorTable kFailingBulletWork = {FailingBulletWork, GameAllocatorTable.free, GameAllocatorTable.calloc,
                                           GameAllocatorTable.realloc};

// Blocks handed out minus blocks given back. It is signed, so one free too many shows as a
// negative number instead of wrapping round.
std::int64_t g_bulletBlocks;
// A failed allocation is not counted, just as the free below does not count a null block. calloc
// and realloc go straight through uncounted, so the balance holds for blocks got through alloc.
void* CountingBulletAlloc(std::size_t size, const char* file, int line) {
    void* p = GameAllocatorTable.alloc(size, file, line);
    if (p) ++g_bulletBlocks;
    return p;
}
void CountingBulletFree(void* block, const char* file, int line) {
    if (block) --g_bulletBlocks;
    GameAllocatorTable.free(block, file, line);
}
const AllocatorTable kCountingBullet = {CountingBulletAlloc, CountingBulletFree, GameAllocatorTable.calloc,
                                        GameAllocatorTable.realloc};
} // namespace

TEST_F(EnemyBullet, WithoutItsWorkThereIsNoBullet) {
    // Installed for the creation alone, so nothing else in the test meets the failure.
    AllocatorInstall(&kFailingBulletWork);
    Task* t = Fire({0.0f, 50.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    AllocatorInstall();
    EXPECT_EQ(t, nullptr);
    // A null result is not enough: the task must not stay behind alive in its level without its
    // work.
    EXPECT_EQ(CountByName(3, "EnemyBulletExecutor"), 0);
}

TEST_F(EnemyBullet, EveryBlockGoesBackOnceItIsOver) {
    // Counting has to begin before the bullet is made, so that every later free has its allocation
    // on the books.
    g_bulletBlocks = 0;
    AllocatorInstall(&kCountingBullet);
    Task* t = Fire({0.0f, 50.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, kBulletThroughLand);
    ASSERT_NE(t, nullptr);
    // 21 runs take the bullet past the touch delay, and the running frame number makes the even
    // ones leave after-images, so their blocks are counted too.
    for (int i = 0; i < 21; ++i) {
        StageFrameCounter = static_cast<std::uint32_t>(i);
        t->exec(t);
    }
    EXPECT_GT(Children(t), 0);
    t->entity->flags = 0x1;
    t->exec(t);
    ASSERT_EQ(t->entity->action, kBulletPopping);
    // The 40th run after the popping frame is the one that ends the bullet, so t must not be used
    // after this.
    Run(t, 40);
    // Clears what the bullet does not take with it, such as the muzzle sparks. The counting table
    // stays installed until the balance is read, since these frees must pass through it.
    TaskDeleteAll();
    EXPECT_EQ(g_bulletBlocks, 0);
    AllocatorInstall();
}

// --- Drawing ---

class EnemyBulletDraw : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        CollisionListsInit();
        qzMtxIdentityTop();
        qzMtxTranslate(qzMatrixStack.top, 0.0f, 0.0f, -200.0f);
        // Slot 0 is the bullet's model and slot 1 the after-image's. The scale is set to 1 on
        // every axis so that the cubes keep their size.
        for (int i = 0; i < 2; ++i) {
            node_[i] = Low<qzObject>();
            node_[i]->model = i ? image_.get() : bullet_.get();
            node_[i]->scl[0] = node_[i]->scl[1] = node_[i]->scl[2] = 1.0f;
            EnemyBulletModels[i] = node_[i];
        }
        savedPlayer_ = PlayerEntities[0];
        // A zeroed entity stands in as the player at the origin, where the bullet starts too, so
        // the distance clip leaves the bullet alone.
        PlayerEntities[0] = &player_;
    }
    // The slots point at members of this fixture, so they are put back before those members go.
    void TearDown() override {
        PlayerEntities[0] = savedPlayer_;
        for (auto& m : EnemyBulletModels) m = nullptr;
        DrawTest::TearDown();
    }
    // Calls through displayAfterSorted, so the task must still have one. A popping bullet has
    // none, which is why the test below checks the pointer there instead of counting draws.
    int DrawsOf(Task* t) {
        rec()->ClearCalls();
        t->displayAfterSorted(t);
        return static_cast<int>(Draws().size());
    }
    chunktest::LowChunkModel bullet_{demodata::ChunkCube(1.0f, 0, 0xFFFFFFFFu, 0xFFFFFFFFu)};
    chunktest::LowChunkModel image_{demodata::ChunkCube(1.0f, 0, 0xFFFF0000u, 0xFF00FF00u)};
    qzObject* node_[2] = {};
    EntityData player_{};
    EntityData* savedPlayer_ = nullptr;
};

// A slow bullet's after-image (alpha term from -0.7) is drawn for seven runs
// and no longer after its eighth (-1.02); the drawing leaves the colour
// override and the matrix stack as it found them.
TEST_F(EnemyBulletDraw, AfterImagesAreDrawnWhileTheirAlphaTermIsAboveMinusOne) {
    const qzVector muzzle = {0.0f, 0.0f, 0.0f}, shot = {1.0f, 0.0f, 0.0f};
    Task* t = EnemyBulletCreate(nullptr, &shot, 0, &muzzle);
    ASSERT_NE(t, nullptr);
    EXPECT_GT(DrawsOf(t), 0);
    const std::uint32_t savedFrame = StageFrameCounter;
    // An even frame number for this single run, so the bullet leaves an after-image to draw.
    StageFrameCounter = 0;
    t->exec(t);
    StageFrameCounter = savedFrame;
    ASSERT_NE(t->firstChild, nullptr);
    Task* image = t->firstChild;
    const std::uint32_t flags = qzControlFlags;
    EXPECT_GT(DrawsOf(image), 0);
    for (int i = 0; i < 7; ++i) image->exec(image);
    EXPECT_GT(DrawsOf(image), 0) << "alpha term -0.98";
    // -0.7 - 8 x 0.04 = -1.02. The image lives for 11 runs, so after 8 it is still a valid task
    // that merely draws nothing.
    image->exec(image);
    EXPECT_EQ(DrawsOf(image), 0) << "alpha term -1.02";
    EXPECT_EQ(qzControlFlags, flags);
    // Every matrix pushed while drawing has been popped again, also on the run that drew nothing.
    EXPECT_EQ(qzMatrixStack.top, qzMatrixStack.base);
    t->entity->flags = 0x1;
    // Sets the age past the delay of 20 by hand, so the touch is taken on the very next run.
    t->entity->counter = 30;
    t->exec(t);
    EXPECT_EQ(t->displayAfterSorted, nullptr) << "the pop is not drawn";
}

} // namespace e_bullet_test
