// The enemy bomb: the set-up by kind and launch type, the throw speed and
// direction, the settling and the tick-down to the explosion (held bombs do
// not tick), what sets it off, the blasts and their end, the marks its blast
// leaves on itself and its thrower, the bomb its owner holds, the large
// bomb's sensor and mesh animation, the ring pot (with a seeded generator),
// no distance clip, the death of its parent and the blocks it leaves.
#include "src/enemy/Bomb/e_bomb.h"

#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/object/o_ring.h"
#include "src/world/enemy_work.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_uv_anim.h"
#include "tests/game/draw_fixture.h"
#include "tests/game/land_fixture.h"
#include "tools/demodata/chunk_model_writer.h"
#include "tools/testing/low_chunk_model.h"

#include <cmath>
#include <cstring>

namespace e_bomb_test {

int CountNamed(int level, const char* name) {
    int n = 0;
    Task* head = TaskLevelHeads[level];
    for (Task* t = head; t; t = t->next == head ? nullptr : t->next)
        if (t->exec != TaskDelete && t->name && std::strcmp(t->name, name) == 0) ++n;
    return n;
}

Task* FindNamed(int level, const char* name) {
    Task* head = TaskLevelHeads[level];
    for (Task* t = head; t; t = t->next == head ? nullptr : t->next)
        if (t->exec != TaskDelete && t->name && std::strcmp(t->name, name) == 0) return t;
    return nullptr;
}

bool Alive(const Task* task) {
    for (int level = 0; level < kTaskLevels; ++level) {
        Task* head = TaskLevelHeads[level];
        for (Task* t = head; t; t = t->next == head ? nullptr : t->next)
            if (t == task && t->exec != TaskDelete) return true;
    }
    return false;
}

// A seed whose first roll (rand / 32768) is at least 0.95, or below it.
unsigned SeedWithFirstRoll(bool high) {
    for (unsigned seed = 1;; ++seed) {
        platform::crt::Srand(seed);
        if ((platform::crt::Rand() >= 31130) == high) return seed;
    }
}

class EnemyBomb : public landtest::LandFixture {
  protected:
    void SetUp() override {
        LandFixture::SetUp();
        TimeStopMask = 0;
        TwoPlayerMode = 0;
    }
    void TearDown() override {
        TimeStopMask = 0;
        platform::crt::Srand(1);
        LandFixture::TearDown();
    }
    void FloorAtZero() {
        Table({{Object({landtest::Floor(0, -100, 100, -100, 100)}), 0x1}});
        Refresh();
    }
    static EnemyWork* Work(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    static Task* Make(qzVector at, int kind, int launch, Task* parent = nullptr) {
        return EnemyBombCreate(parent, &at, kind, launch);
    }
    // Runs until the state leaves `state`; the runs it took, -1 past `limit`.
    static int RunsWhile(Task* t, int state, int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            t->exec(t);
            if (!Alive(t) || t->entity->action != state) return i;
        }
        return -1;
    }
};

// --- Set-up ---

TEST_F(EnemyBomb, SetUpByKind) {
    struct Row {
        int kind;
        int shapes;
        float body;         // radius of shape 0
        bool bodyOn;
        int carry;          // entity mode byte
        float head, wall, foot, factor;
    };
    const Row rows[] = {{kBombPlain, 3, 7.2f, true, 10, 3.0f, 3.0f, -3.0f, 1.0f},
                        {kBombContact, 3, 7.2f, true, 0, 3.0f, 3.0f, -3.0f, 1.0f},
                        {kBombLarge, 3, 22.0f, false, 12, 12.0f, 10.0f, -10.0f, 0.5f},
                        {kBombColumn, 4, 7.2f, false, 0, 3.0f, 3.0f, -3.0f, 1.0f}};
    for (const Row& r : rows) {
        Task* t = Make({1.0f, 2.0f, 3.0f}, r.kind, kBombPlaced);
        ASSERT_NE(t, nullptr) << r.kind;
        EXPECT_STREQ(t->name, "EnemyBombExecutor");
        const EntityData* e = t->entity;
        EXPECT_EQ(e->command, r.kind);
        EXPECT_EQ(e->action, kBombFlying);
        EXPECT_EQ(e->mode, r.carry) << r.kind;
        EXPECT_EQ((e->flags & 0x240) == 0x240, r.carry != 0) << r.kind;
        EXPECT_EQ(e->flags & kBombHeldFlag, 0);
        EXPECT_EQ(e->scale.x, 1.0f);
        EXPECT_EQ(e->scale.y, 1.0f);
        EXPECT_EQ(e->scale.z, 1.0f);
        const CollisionInfo* info = e->colli;
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->type, 3);
        EXPECT_EQ(info->radius, 40.0f);
        ASSERT_EQ(info->shapeCount, r.shapes) << r.kind;
        EXPECT_EQ(info->shapes[0].a, r.body);
        EXPECT_EQ((info->shapes[0].flags & kShapeDisabled) == 0, r.bodyOn) << r.kind;
        EXPECT_NE(info->shapes[1].flags & kShapeDisabled, 0u) << "the blast waits";
        EXPECT_EQ(info->shapes[1].damage & 0x3, 2);
        const EnemyWork* w = Work(t);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->velocity.y, 0.0f) << "placed";
        EXPECT_EQ(w->headHeight, r.head);
        EXPECT_EQ(w->wallRadius, r.wall);
        EXPECT_EQ(w->footOffset, r.foot);
        EXPECT_EQ(w->auxV1.x, r.factor);
        EXPECT_EQ(w->turnStep, 224);
        EXPECT_EQ(w->floorBounce, 0.5f);
        EXPECT_EQ(w->floorFriction, 0.5f);
        EXPECT_EQ(w->wallBounce, 0.7f);
        EXPECT_EQ(w->home.z, 3.0f);
        EXPECT_EQ(t->destructor, EnemyDestructor);
        EXPECT_EQ(t->display, EnemyBombDisplay);
        TaskDelete(t);
    }
    Task* parent = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "Thrower");
    Task* child = Make({0.0f, 0.0f, 0.0f}, kBombPlain, kBombPlaced, parent);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent, parent);
}

// Speed 0.013 x the distance to the nearest player, at most 1.2 (from about
// 92.3 on), and 1.2 with no player; the arc rises at 2.0 toward the player.
TEST_F(EnemyBomb, TheThrowSpeedFollowsTheDistanceUpToItsCap) {
    struct Row {
        float distance; // 0: no player
        float speed;
    };
    const Row rows[] = {{50.0f, 0.65f}, {92.0f, 1.196f}, {93.0f, 1.2f}, {100.0f, 1.2f}, {0.0f, 1.2f}};
    for (const Row& r : rows) {
        if (r.distance == 0.0f) PlayerEntities[0] = nullptr;
        // The player stands at the origin; the bomb starts on -x of it.
        Task* t = Make({-r.distance, 0.0f, 0.0f}, kBombPlain, kBombThrown);
        ASSERT_NE(t, nullptr);
        const qzVector& v = Work(t)->velocity;
        const float horizontal = std::sqrt(v.x * v.x + v.z * v.z);
        EXPECT_NEAR(horizontal, r.speed, 1e-5f) << r.distance;
        EXPECT_EQ(v.y, 2.0f);
        if (r.distance != 0.0f) {
            EXPECT_NEAR(v.x, r.speed, 1e-5f) << "toward the player";
            EXPECT_NEAR(Work(t)->aimAngle, 0x4000, 1);
        } else {
            EXPECT_NEAR(v.z, 1.2f, 1e-6f) << "no player: along the zero yaw";
        }
        TaskDelete(t);
    }
}

// --- Settling and ticking ---

// Dropped on the floor, a plain bomb settles, then its ticks come every 16,
// 15, ... 2 frames: 135 frames from settling to the explosion.
TEST_F(EnemyBomb, ARestingBombExplodesAbout135FramesAfterItSettles) {
    FloorAtZero();
    Task* t = Make({0.0f, 10.0f, 0.0f}, kBombPlain, kBombPlaced);
    ASSERT_GT(RunsWhile(t, kBombFlying), 0);
    ASSERT_EQ(t->entity->action, kBombResting);
    EXPECT_EQ(t->entity->index, 15);
    EXPECT_EQ(RunsWhile(t, kBombResting), 135);
    EXPECT_EQ(t->entity->action, kBombBlast);
}

TEST_F(EnemyBomb, AHeldBombStopsTickingAndResumesWhereItStopped) {
    FloorAtZero();
    Task* t = Make({0.0f, 10.0f, 0.0f}, kBombPlain, kBombPlaced);
    ASSERT_GT(RunsWhile(t, kBombFlying), 0);
    for (int i = 0; i < 40; ++i) t->exec(t);
    const std::uint16_t timer = t->entity->counter;
    const std::uint8_t countdown = t->entity->index;
    EXPECT_LT(countdown, 15);
    t->entity->flags |= kBombHeldFlag;
    CollisionListsReset();
    for (int i = 0; i < 300; ++i) t->exec(t);
    EXPECT_EQ(t->entity->action, kBombResting);
    EXPECT_EQ(t->entity->counter, timer);
    EXPECT_EQ(t->entity->index, countdown);
    EXPECT_EQ(CollisionLists.counts[3], 0) << "takes no hits in a player's hands";
    t->entity->flags = static_cast<std::uint16_t>(t->entity->flags & ~kBombHeldFlag);
    EXPECT_EQ(RunsWhile(t, kBombResting), 135 - 40);
}

TEST_F(EnemyBomb, ContactBombsExplodeOnLandingPlainOnesSettle) {
    FloorAtZero();
    struct Row {
        int kind;
        int after; // state after leaving flight
    };
    for (const Row r : {Row{kBombContact, kBombBlast}, Row{kBombColumn, kBombColumnBlast}, Row{kBombPlain, kBombResting},
                        Row{kBombLarge, kBombResting}}) {
        Task* t = Make({0.0f, 30.0f, 0.0f}, r.kind, kBombPlaced);
        EXPECT_GT(RunsWhile(t, kBombFlying), 0);
        EXPECT_EQ(t->entity->action, r.after) << "kind " << r.kind;
        EXPECT_TRUE(Work(t)->flags & kEnemyLanded) << "kind " << r.kind;
        TaskDelete(t);
    }
}

// In flight touches count only after 20 frames; contact bombs go off at any
// touch, carriable ones only when hit by an attack (0x4).
TEST_F(EnemyBomb, WhatSetsItOff) {
    struct Row {
        int kind;
        std::uint16_t flags;
        bool explodes;
    };
    const Row rows[] = {{kBombContact, 0x1, true}, {kBombContact, 0x8, true}, {kBombContact, 0x4, true},
                        {kBombPlain, 0x1, false},  {kBombPlain, 0x8, false},  {kBombPlain, 0x4, true},
                        {kBombLarge, 0x1, false},  {kBombLarge, 0x4, true},   {kBombColumn, 0x1, true}};
    for (const Row& r : rows) {
        // Well above everything but within reach of the player: no land, only the touch.
        Task* t = Make({0.0f, 300.0f, 0.0f}, r.kind, kBombPlaced);
        while (t->entity->counter < 21) {
            t->entity->flags |= r.flags;
            t->exec(t);
            ASSERT_EQ(t->entity->action, kBombFlying) << "kind " << r.kind << " age " << t->entity->counter;
        }
        t->exec(t);
        EXPECT_EQ(t->entity->action != kBombFlying, r.explodes) << "kind " << r.kind << " flags " << r.flags;
        TaskDelete(t);
    }
}

TEST_F(EnemyBomb, ARestingPlainBombGoesOffOnlyWhenHit) {
    FloorAtZero();
    for (const std::uint16_t flags : {std::uint16_t{0x1}, std::uint16_t{0x8}, std::uint16_t{0x4}}) {
        Task* t = Make({0.0f, 5.0f, 0.0f}, kBombPlain, kBombPlaced);
        ASSERT_GT(RunsWhile(t, kBombFlying), 0);
        ASSERT_EQ(t->entity->action, kBombResting);
        t->entity->flags |= flags;
        t->exec(t);
        EXPECT_EQ(t->entity->action == kBombBlast, flags == 0x4) << flags;
        TaskDelete(t);
    }
}

// A bomb in somebody's hands that an enemy (list 2 or 3) touched last goes off.
TEST_F(EnemyBomb, AHeldBombTouchedByAnEnemyGoesOff) {
    for (const int list : {0, 2, 3, 4}) {
        Task* t = Make({0.0f, 300.0f, 0.0f}, kBombPlain, kBombPlaced);
        Task* other = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "Other");
        CollisionShape s{};
        ASSERT_TRUE(CollisionInit(other, &s, 1, list));
        t->entity->flags |= kBombHeldFlag | 0x8;
        t->entity->counter = 30;
        t->entity->colli->lastOther = other->entity->colli;
        t->exec(t);
        EXPECT_EQ(t->entity->action == kBombBlast, list == 2 || list == 3) << "list " << list;
        TaskDelete(t);
        TaskDelete(other);
    }
}

// --- The explosion ---

TEST_F(EnemyBomb, TheBlastGrowsFadesAndEnds) {
    struct Row {
        int kind;
        float limit;
        int sparks;
        int grows; // runs to the full size
    };
    for (const Row r : {Row{kBombPlain, 25.0f, 48, 20}, Row{kBombLarge, 37.5f, 80, 33}}) {
        const int before = CountNamed(3, "SparkExecute");
        Task* t = Make({0.0f, 50.0f, 0.0f}, r.kind, kBombExplode);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(CountNamed(3, "SparkExecute") - before, r.sparks) << r.kind;
        EntityData* e = t->entity;
        EXPECT_EQ(e->action, kBombBlast);
        EXPECT_EQ(e->scale.x, 5.0f);
        EXPECT_EQ(e->scale.y, 0.0f);
        const CollisionInfo* info = e->colli;
        EXPECT_NE(info->shapes[0].flags & kShapeDisabled, 0u);
        EXPECT_EQ(info->shapes[1].flags & kShapeDisabled, 0u);
        for (int i = 0; i < r.grows; ++i) t->exec(t);
        EXPECT_EQ(e->scale.x, r.limit) << r.kind;
        EXPECT_EQ(info->shapes[1].a, r.limit);
        EXPECT_EQ(e->scale.y, 0.0f) << "no fade while it grows";
        EXPECT_EQ(e->rot.y, r.grows * 256) << "turning";
        // 20 steps of 0.05 take the fade just below -1 in single precision.
        for (int i = 0; i < 19; ++i) t->exec(t);
        EXPECT_TRUE(Alive(t));
        t->exec(t);
        EXPECT_FALSE(Alive(t)) << r.kind;
    }
}

TEST_F(EnemyBomb, TheColumnBlastGrowsBothItsSpheres) {
    Task* t = Make({0.0f, 50.0f, 0.0f}, kBombColumn, kBombExplode);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->entity->action, kBombColumnBlast);
    const CollisionInfo* info = t->entity->colli;
    EXPECT_EQ(info->shapes[3].flags & kShapeDisabled, 0u);
    for (int i = 0; i < 20; ++i) t->exec(t);
    EXPECT_EQ(info->shapes[1].a, 25.0f);
    EXPECT_EQ(info->shapes[3].a, 25.0f);
    EXPECT_EQ(t->entity->rot.y, 0) << "the column does not turn";
}

// The blast marks the bomb task (spare1 bit 0x200) and its thrower (entity
// flag 0x200) when it touches an object of list 9; a bomb without a thrower
// marks only itself.
TEST_F(EnemyBomb, ABlastTouchingListNineMarksTheBombAndItsThrower) {
    Task* thrower = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "Thrower");
    EXPECT_EQ(EnemyBombBlastMarked(nullptr), 0);
    for (const bool thrown : {true, false}) {
        for (const int list : {0, 4, 8, 9}) {
            SCOPED_TRACE(testing::Message() << (thrown ? "thrower" : "no thrower") << " list " << list);
            thrower->entity->flags = 0x1;
            Task* t = Make({0.0f, 50.0f, 0.0f}, kBombPlain, kBombExplode, thrown ? thrower : nullptr);
            Task* other = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "Other");
            CollisionShape s{};
            ASSERT_TRUE(CollisionInit(other, &s, 1, list));
            t->exec(t);
            EXPECT_EQ(EnemyBombBlastMarked(t), 0);
            EXPECT_EQ(thrower->entity->flags, 0x1);
            t->entity->colli->hits[0] = {1, 0, 0, other};
            t->exec(t);
            const bool marked = list == 9;
            EXPECT_EQ(EnemyBombBlastMarked(t), marked ? 1 : 0);
            EXPECT_EQ(t->spare1.u & kBombBlastMark, marked ? kBombBlastMark : 0u);
            EXPECT_EQ(thrower->entity->flags, marked && thrown ? 0x1 | kBombThrowerMark : 0x1)
                << "the thrower's other flags stay";
            t->entity->colli->hits[0] = {0xFF, 0xFF, 0, nullptr};
            t->exec(t); // the marks stay once made
            EXPECT_EQ(EnemyBombBlastMarked(t), marked ? 1 : 0);
            EXPECT_EQ((thrower->entity->flags & kBombThrowerMark) != 0, marked && thrown);
            TaskDelete(t);
            TaskDelete(other);
        }
    }
}

// The bomb has no distance clip: however far from the players and the
// camera, it flies on (a bomb thrown past the clip range still ticks down
// and explodes).
TEST_F(EnemyBomb, AFarBombIsNotClipped) {
    FloorAtZero();
    for (const float x : {100.0f, 405.0f, 411.0f, 5000.0f}) {
        SCOPED_TRACE(testing::Message() << "at x " << x);
        Task* t = Make({x, 30.0f, 0.0f}, kBombPlain, kBombPlaced);
        ASSERT_NE(t, nullptr);
        t->exec(t);
        EXPECT_TRUE(Alive(t));
        EXPECT_EQ(t->entity->action, kBombFlying);
        TaskDelete(t);
    }
    Task* far = Make({5000.0f, 0.0f, 0.0f}, kBombContact, kBombExplode);
    EXPECT_EQ(RunsWhile(far, kBombBlast, 100), 40) << "the blast runs its course";
}

// --- Held by its owner ---

TEST_F(EnemyBomb, AnOwnersBombGrowsInAndWaitsForRelease) {
    Task* t = Make({0.0f, 300.0f, 0.0f}, kBombLarge, kBombHeld);
    ASSERT_NE(t, nullptr);
    EntityData* e = t->entity;
    EXPECT_EQ(e->action, kBombGrowingIn);
    EXPECT_NE(e->flags & kBombHeldFlag, 0);
    EXPECT_EQ(e->scale.x, 0.0f);
    EXPECT_EQ(e->scale.y, 0.0f);
    CollisionListsReset();
    for (int i = 0; i < 5; ++i) t->exec(t);
    EXPECT_NEAR(e->scale.x, 0.5f, 1e-6f);
    EXPECT_NEAR(Work(t)->auxV1.x, 1.0f, 1e-6f) << "the large bomb's factor from 0.5 toward 2.0";
    for (int i = 0; i < 30; ++i) t->exec(t);
    EXPECT_EQ(e->scale.x, 1.0f);
    EXPECT_EQ(e->scale.y, 1.0f);
    EXPECT_EQ(Work(t)->auxV1.x, 2.0f);
    EXPECT_EQ(e->counter, 0);
    EXPECT_EQ(e->action, kBombGrowingIn);
    EXPECT_EQ(CollisionLists.counts[3], 0);
    e->flags = static_cast<std::uint16_t>(e->flags & ~kBombHeldFlag);
    t->exec(t);
    EXPECT_EQ(e->action, kBombFlying);
}

// --- The large bomb's sensor ---

// Every frame but while its owner holds it, the large bomb's sensor (an empty
// shape) takes the size factor as its radius: it swells from 0.5 to 2.0 with
// the model. The other bombs' sensors keep their size.
TEST_F(EnemyBomb, TheLargeBombsSensorSwellsWithItsSizeFactor) {
    struct Row {
        int runs;
        float factor;
    };
    Task* t = Make({0.0f, 300.0f, 0.0f}, kBombLarge, kBombPlaced);
    ASSERT_NE(t, nullptr);
    const CollisionShape& sensor = t->entity->colli->shapes[kBombSensorShape];
    EXPECT_EQ(sensor.a, 0.0f) << "empty until its first frame";
    int ran = 0;
    for (const Row r : {Row{1, 0.6f}, Row{5, 1.0f}, Row{15, 2.0f}, Row{16, 2.0f}, Row{40, 2.0f}}) {
        for (; ran < r.runs; ++ran) t->exec(t);
        EXPECT_NEAR(Work(t)->auxV1.x, r.factor, 1e-5f) << r.runs;
        EXPECT_EQ(sensor.a, Work(t)->auxV1.x) << r.runs;
    }
    EXPECT_EQ(Work(t)->timer2, 40);
    TaskDelete(t);

    Task* held = Make({0.0f, 300.0f, 0.0f}, kBombLarge, kBombHeld);
    const CollisionShape& heldSensor = held->entity->colli->shapes[kBombSensorShape];
    for (int i = 0; i < 5; ++i) held->exec(held);
    EXPECT_NEAR(Work(held)->auxV1.x, 1.0f, 1e-6f);
    EXPECT_EQ(heldSensor.a, 0.0f) << "not while its owner holds it";
    EXPECT_EQ(Work(held)->timer2, 0);
    held->entity->flags = static_cast<std::uint16_t>(held->entity->flags & ~kBombHeldFlag);
    held->exec(held); // let go: back in flight
    held->exec(held);
    EXPECT_NEAR(heldSensor.a, 1.1f, 1e-6f);
    EXPECT_EQ(heldSensor.a, Work(held)->auxV1.x);
    TaskDelete(held);

    Task* plain = Make({0.0f, 300.0f, 0.0f}, kBombPlain, kBombPlaced);
    for (int i = 0; i < 5; ++i) plain->exec(plain);
    EXPECT_EQ(plain->entity->colli->shapes[kBombSensorShape].a, 2.0f);
    EXPECT_EQ(Work(plain)->timer2, 0);
    TaskDelete(plain);
}

// --- The ring pot ---

// Kind 4 stays a pot only on a roll of 0.95 or more; held by its owner it is
// made all the same, now with a work of its own, so once let go it falls,
// settles and goes off like a plain bomb. Thrown or placed, that roll gives
// a loose ring toward the nearest player instead of a bomb.
TEST_F(EnemyBomb, TheRingPotKeptOnAHighRoll) {
    FloorAtZero();
    platform::crt::Srand(SeedWithFirstRoll(true));
    Task* t = Make({0.0f, 20.0f, 0.0f}, kBombRingPot, kBombHeld);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->entity->command, kBombRingPot);
    EXPECT_EQ(t->entity->action, kBombGrowingIn);
    EXPECT_EQ(t->entity->colli, nullptr) << "no collision";
    ASSERT_NE(Work(t), nullptr) << "but a work";
    for (int i = 0; i < 12; ++i) t->exec(t);
    t->entity->flags = static_cast<std::uint16_t>(t->entity->flags & ~kBombHeldFlag);
    t->exec(t);
    ASSERT_EQ(t->entity->action, kBombFlying);
    ASSERT_GT(RunsWhile(t, kBombFlying), 0);
    EXPECT_EQ(t->entity->action, kBombResting);
    EXPECT_NEAR(t->entity->pos.y, 3.0f, 1.0f) << "it fell onto the floor";
    EXPECT_EQ(RunsWhile(t, kBombResting), 135);
    EXPECT_EQ(RunsWhile(t, kBombBlast, 100), 40);
    EXPECT_FALSE(Alive(t));

    platform::crt::Srand(SeedWithFirstRoll(true));
    reference_.pos = {30.0f, 0.0f, 0.0f};
    const std::int32_t counters[2] = {ScatteredRingCounters[0], ScatteredRingCounters[1]};
    EXPECT_EQ(Make({0.0f, 20.0f, 0.0f}, kBombRingPot, kBombThrown), nullptr);
    Task* ring = FindNamed(2, "Tobitiri");
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ScatteredRingCounters[0], counters[0] + 1);
    EXPECT_EQ(ScatteredRingCounters[1], counters[1] + 1);
    ScatteredRingCounters[0] = counters[0];
    ScatteredRingCounters[1] = counters[1];
    EXPECT_EQ(ring->entity->pos.y, 10.0f);
    EXPECT_NEAR(ring->entity->rot.y, 0x4000, 1) << "toward the player on +x";
    EXPECT_EQ(CountNamed(3, "EnemyBombExecutor"), 0);
}

TEST_F(EnemyBomb, TheRingPotBecomesAPlainBombOnALowRoll) {
    const std::int32_t counters[2] = {ScatteredRingCounters[0], ScatteredRingCounters[1]};
    for (const int launch : {kBombThrown, kBombHeld}) {
        platform::crt::Srand(SeedWithFirstRoll(false));
        Task* t = Make({0.0f, 20.0f, 0.0f}, kBombRingPot, launch);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->entity->command, kBombPlain) << launch;
        EXPECT_EQ(t->entity->mode, 10) << "carriable";
        EXPECT_NE(t->entity->colli, nullptr);
        TaskDelete(t);
    }
    EXPECT_EQ(CountNamed(2, "Tobitiri"), 0);
    EXPECT_EQ(ScatteredRingCounters[0], counters[0]) << "no loose ring, no count";
    EXPECT_EQ(ScatteredRingCounters[1], counters[1]);
}

// --- Parent, failures, blocks ---

TEST_F(EnemyBomb, ABombGoesWithItsParent) {
    Task* thrower = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "Thrower");
    Task* t = Make({0.0f, 300.0f, 0.0f}, kBombPlain, kBombHeld, thrower);
    ASSERT_NE(t, nullptr);
    t->exec(t);
    EXPECT_EQ(thrower->firstChild, t);
    TaskSetDeleted(thrower);
    t->exec(t);
    EXPECT_EQ(thrower->firstChild, nullptr);
}

namespace {
void* FailingBombWork(std::size_t size, const char* file, int line) {
    if (file && std::strcmp(file, "enemy_work") == 0) return nullptr;
    return GameAllocatorTable.alloc(size, file, line);
}
const AllocatorTable kFailingBombWork = {FailingBombWork, GameAllocatorTable.free, GameAllocatorTable.calloc,
                                         GameAllocatorTable.realloc};

std::int64_t g_bombBlocks;
void* CountingBombAlloc(std::size_t size, const char* file, int line) {
    void* p = GameAllocatorTable.alloc(size, file, line);
    if (p) ++g_bombBlocks;
    return p;
}
void CountingBombFree(void* block, const char* file, int line) {
    if (block) --g_bombBlocks;
    GameAllocatorTable.free(block, file, line);
}
const AllocatorTable kCountingBomb = {CountingBombAlloc, CountingBombFree, GameAllocatorTable.calloc,
                                      GameAllocatorTable.realloc};
} // namespace

TEST_F(EnemyBomb, WithoutItsWorkThereIsNoBomb) {
    AllocatorInstall(&kFailingBombWork);
    Task* t = Make({0.0f, 50.0f, 0.0f}, kBombPlain, kBombThrown);
    AllocatorInstall();
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(CountNamed(3, "EnemyBombExecutor"), 0);
}

TEST_F(EnemyBomb, EveryBlockGoesBackOnceItIsOver) {
    FloorAtZero();
    g_bombBlocks = 0;
    AllocatorInstall(&kCountingBomb);
    reference_.pos = {40.0f, 0.0f, 0.0f};
    Task* t = Make({0.0f, 10.0f, 0.0f}, kBombContact, kBombThrown);
    ASSERT_NE(t, nullptr);
    ASSERT_GT(RunsWhile(t, kBombFlying), 0);
    ASSERT_EQ(t->entity->action, kBombBlast);
    EXPECT_GT(RunsWhile(t, kBombBlast), 0);
    EXPECT_FALSE(Alive(t));
    TaskDeleteAll();
    EXPECT_EQ(g_bombBlocks, 0);
    AllocatorInstall();
}

// --- Drawing ---

class EnemyBombDraw : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        qzMtxIdentityTop();
        qzMtxTranslate(qzMatrixStack.top, 0.0f, 0.0f, -200.0f);
        for (int i = 0; i < kBombModels; ++i) {
            node_[i] = Low<qzObject>();
            node_[i]->model = cube_.get();
            node_[i]->scl[0] = node_[i]->scl[1] = node_[i]->scl[2] = 0.1f;
        }
    }
    void TearDown() override {
        for (auto& m : EnemyBombModels) m = nullptr;
        EnemyBombLargeMeshAnim = nullptr;
        DrawTest::TearDown();
    }
    // Draws with only model `which` present.
    int DrawsWith(Task* t, int which) {
        for (int i = 0; i < kBombModels; ++i) EnemyBombModels[i] = i == which ? node_[i] : nullptr;
        rec()->ClearCalls();
        t->display(t);
        return static_cast<int>(Draws().size());
    }
    chunktest::LowChunkModel cube_{demodata::ChunkCube(1.0f, 0, 0xFFFFFFFFu, 0xFFFFFFFFu)};
    qzObject* node_[kBombModels] = {};
};

// Which model each kind draws in each state: nothing in the blast but the
// column of the column blast; the blink leaves the colour override as it
// found it.
TEST_F(EnemyBombDraw, EachKindDrawsItsModelAndNothingInItsBlast) {
    struct Row {
        int kind;
        int state;
        int model; // -1: nothing
    };
    const Row rows[] = {{kBombPlain, kBombFlying, 0},       {kBombPlain, kBombResting, 0},
                        {kBombPlain, kBombGrowingIn, 0},    {kBombPlain, kBombBlast, -1},
                        {kBombContact, kBombFlying, 1},     {kBombContact, kBombBlast, -1},
                        {kBombLarge, kBombResting, 2},      {kBombLarge, kBombBlast, -1},
                        {kBombColumn, kBombFlying, 1},      {kBombColumn, kBombColumnBlast, 3},
                        {kBombRingPot, kBombFlying, 4},     {kBombRingPot, kBombBlast, -1}};
    const qzVector at = {0.0f, 0.0f, 0.0f};
    for (const Row& r : rows) {
        Task* t = EnemyBombCreate(nullptr, &at, r.kind, kBombHeld);
        ASSERT_NE(t, nullptr);
        t->entity->command = static_cast<std::uint8_t>(r.kind); // the pot may have rolled a plain bomb
        t->entity->action = static_cast<std::uint8_t>(r.state);
        t->entity->scale = {5.0f, 1.0f, 1.0f};
        DrawsWith(t, 0); // model drawing leaves its own state bits behind
        const float colour[4] = {ConstantColor[0], ConstantColor[1], ConstantColor[2], ConstantColor[3]};
        const std::uint32_t flags = qzControlFlags;
        for (int m = 0; m < kBombModels; ++m)
            EXPECT_EQ(DrawsWith(t, m) > 0, m == r.model) << "kind " << r.kind << " state " << r.state << " model " << m;
        EXPECT_EQ(qzControlFlags, flags);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(ConstantColor[i], colour[i]);
        EXPECT_EQ(qzMatrixStack.top, qzMatrixStack.base);
        TaskDelete(t);
    }
}

// The large bomb steps its mesh animation by its own counter right before it
// draws (here: polygon word 2, the material's colour, stepped from 0x100 over
// a period of 8), so two large bombs sharing the model each draw their own
// frame; the other kinds leave the mesh alone.
TEST_F(EnemyBombDraw, TheLargeBombStepsItsMeshByItsOwnCounter) {
    auto* words = Low<std::int16_t>(4);
    words[0] = 1;
    words[1] = 2;
    words[2] = 0x100;
    words[3] = 8;
    auto* anim = Low<MeshFrameAnim>();
    anim->divisor = 1;
    anim->words = words;
    EnemyBombLargeMeshAnim = anim;
    std::uint16_t* colour = cube_.get()->plist.get() + 2;
    const std::uint16_t before = *colour;
    const qzVector at = {0.0f, 0.0f, 0.0f};
    Task* a = EnemyBombCreate(nullptr, &at, kBombLarge, kBombPlaced);
    Task* b = EnemyBombCreate(nullptr, &at, kBombLarge, kBombPlaced);
    Task* plain = EnemyBombCreate(nullptr, &at, kBombPlain, kBombPlaced);
    ASSERT_TRUE(a && b && plain);
    for (int i = 0; i < kBombModels; ++i) EnemyBombModels[i] = node_[i];
    plain->display(plain);
    EXPECT_EQ(*colour, before) << "only the large bomb animates";
    struct Row {
        Task* bomb;
        std::int16_t timer2;
        std::uint16_t word;
    };
    const Row rows[] = {{a, 0, 0x100}, {b, 3, 0x103}, {a, 7, 0x107}, {a, 8, 0x100}, {b, 21, 0x105}};
    for (const Row& r : rows) {
        static_cast<EnemyWork*>(r.bomb->work2)->timer2 = r.timer2;
        rec()->ClearCalls();
        r.bomb->display(r.bomb);
        EXPECT_EQ(*colour, r.word) << "timer2 " << r.timer2;
        EXPECT_FALSE(Draws().empty());
    }
    // Without an animation the large bomb draws as it is.
    *colour = before;
    EnemyBombLargeMeshAnim = nullptr;
    rec()->ClearCalls();
    a->display(a);
    EXPECT_EQ(*colour, before);
    EXPECT_FALSE(Draws().empty());
    TaskDeleteAll();
}

} // namespace e_bomb_test
