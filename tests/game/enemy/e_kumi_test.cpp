// The hover robot: what each variant takes from its placement, its state
// machine per variant (state, input, next state), the discharge cycle, the
// gunner's bursts, the bumper's throw, the bomber's circle, the flying
// variant's ground distance, time stops, and one robot's whole life on a floor
// with a player: placed, finds the player, attacks, dies and gives back
// everything it made.
#include "src/enemy/kumi/e_kumi.h"

#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_motion.h"
#include "src/hud/hud.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace e_kumi_test {

// Motions of ten frames for every entry (only their frame count is read).
qzMotion g_motions[kKumiMotionEntries];
// Four separate blank objects, so that a test can tell from the address which body a variant
// picked.
qzObject g_bodies[4];

// Gives each test an empty land system, blank bodies and motions, and zeroed tag counters. A test
// then places a robot, whose first run creates its work, and steps it with Run or lets Frame run
// the whole loop. Floor adds ground for the tests that need it.
class KumiTest : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // The floor's arrays come from this arena, so a failure here stops the test before Low is
        // used.
        ASSERT_TRUE(platform::LowArenaInit());
        LandSystemInit();
        LandPolygonCacheInit();
        std::memset(EnemyTagCounters, 0, sizeof EnemyTagCounters);
        for (int i = 0; i < kKumiMotionEntries; ++i) {
            g_motions[i] = {};
            g_motions[i].frameCount = 10;
            KumiModels.motions[i] = &g_motions[i];
        }
        for (int i = 0; i < 4; ++i) {
            g_bodies[i] = {};
            KumiModels.bodies[i] = &g_bodies[i];
        }
    }
    void TearDown() override {
        // Robots point at the bodies and motions through their work, so they are deleted before
        // those globals are cleared.
        TaskDeleteAll();
        KumiModels = {};
        for (EnemyMotionEntry& e : KumiMotionTable)
            e.motion = nullptr;
        // The current land table lies in the blocks freed below. It is dropped, and the polygon
        // cache emptied, before the memory goes; otherwise both could still refer to freed tiles.
        LandCurrentTable = nullptr;
        LandSystemExit();
        LandPolygonCacheInit();
        for (void* p : low_)
            platform::LowFree(p);
        low_.clear();
        std::memset(EnemyTagCounters, 0, sizeof EnemyTagCounters);
        TwoPlayerMode = 0;
        ObjectTest::TearDown();
        // Needed when an ASSERT in the life test fails, as it then returns before putting the
        // usual allocator back.
        AllocatorInstall();
    }
    // The memory is zeroed and no constructor runs, so T has to be a plain type for which all
    // zeros is a valid start. Tear-down frees the block; callers must not.
    template <typename T> T* Low(std::size_t n = 1) {
        void* p = platform::LowCalloc(n, sizeof(T));
        low_.push_back(p);
        return static_cast<T*>(p);
    }
    // A floor at height y of 7 x 7 tiles of 100 over x and z in -330..370
    // (the land probe looks at polygons near their first corner, and no tile
    // diagonal passes the origin), as the current land.
    void Floor(float y) {
        constexpr int kTiles = 49;
        auto* v = Low<qzVector>(4 * kTiles);
        auto* idx = Low<std::int16_t>(4 * kTiles);
        // Column i % 7 and row i / 7. Tile 24 is column 3, row 3 and spans -30..70 both ways, so
        // it holds the origin; its diagonal runs along x + z = 40 and misses it.
        for (int i = 0; i < kTiles; ++i) {
            const float x0 = -330.0f + 100.0f * static_cast<float>(i % 7),
                        z0 = -330.0f + 100.0f * static_cast<float>(i / 7);
            // The corners go in strip order, with the two middle ones on a diagonal, not round the
            // edge of the tile.
            v[4 * i] = {x0, y, z0}, v[4 * i + 1] = {x0, y, z0 + 100.0f}, v[4 * i + 2] = {x0 + 100.0f, y, z0},
                  v[4 * i + 3] = {x0 + 100.0f, y, z0 + 100.0f};
            // Tiles share no vertices, so tile i simply uses 4i to 4i + 3. The highest index is
            // 195, well within 16 bits.
            for (int k = 0; k < 4; ++k)
                idx[4 * i + k] = static_cast<std::int16_t>(4 * i + k);
        }
        auto* set = Low<qzMeshSet>();
        set->typeMaterial = kQzMeshQuads;
        set->meshCount = kTiles;
        set->indices = idx;
        auto* model = Low<qzBasicModel>();
        model->vertices = v;
        model->meshSets = set;
        model->materials = Low<qzMaterial>();
        model->meshSetCount = 1;
        model->centre[0] = model->centre[2] = 20.0f;
        model->centre[1] = y;
        // The tiles span 700 units about the centre 20, and half the diagonal is 350 x 1.414,
        // about 495, so the sphere just reaches the corners.
        model->radius = 495.0f;
        auto* node = Low<qzObject>();
        node->model = model;
        // Zeroed memory would leave a scale of 0 and shrink the floor to a point.
        node->scl[0] = node->scl[1] = node->scl[2] = 1.0f;
        auto* entry = Low<LandEntry>();
        entry->centre[0] = entry->centre[2] = 20.0f;
        entry->centre[1] = y;
        entry->radius = 495.0f;
        entry->object = node;
        entry->flags = 0x1;
        auto* table = Low<LandTable>();
        table->count = 1;
        table->entries = entry;
        table->drawDistance = 1000.0f;
        // The table has to be current and collision switched on before the cache update, which
        // gathers its polygons from the current land.
        LandCurrentTable = table;
        LandCollisionEnabled = 1;
        LandPolygonCacheUpdate();
    }

    // A robot of the variant created by its first run, kept at any distance.
    Task* Robot(float variant, qzVector at = {0.0f, 30.0f, 0.0f}, float param2 = 0.0f, float range = 0.0f,
                qzAngle3 rot = {}) {
        // The scale carries the variant, a second value whose meaning depends on the variant
        // (bullet speed, bomb interval or discharge period), and the range.
        Task* t = PlaceKept(EnemyKumi, at, {variant, param2, range}, rot);
        if (t) EnemyKumi(t);
        return t;
    }
    static EnemyWork* W(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    static void Run(Task* t) {
        CollisionQueryReset();
        t->exec(t);
    }
    // A damaging hit by the player's attack, as the collision pass leaves it.
    static void Attack(Task* robot, Task* player) {
        Touch(robot, AttackOf(player));
        robot->entity->flags |= kEnemyEntityHit;
    }
    static int Count(int level, const char* name) {
        int n = 0;
        // The level list is a ring; reaching the head again ends the walk.
        Task* head = TaskLevelHeads[level];
        for (Task* t = head; t; t = t->next == head ? nullptr : t->next)
            if (t->exec != TaskDelete && t->name && std::strcmp(t->name, name) == 0) ++n;
        return n;
    }

    std::vector<void*> low_;
};

TEST_F(KumiTest, TheMotionTableHasItsSixEntries) {
    // Two entries play and then hand over: 3, the shot, goes back to 2, the gunner's idle motion,
    // and 5, the throw, goes back to 4, the bumper's. The others name themselves or, like entry 0,
    // loop in place.
    struct Row {
        int mode, next;
        float speed;
    } rows[] = {{3, 0, 0.08f}, {3, 1, 0.08f}, {3, 2, 0.08f}, {4, 2, 0.2f}, {10, 4, 0.08f}, {4, 4, 0.08f}};
    for (int i = 0; i < kKumiMotionEntries; ++i) {
        EXPECT_EQ(KumiMotionTable[i].playMode, rows[i].mode) << i;
        EXPECT_EQ(KumiMotionTable[i].following, rows[i].next) << i;
        EXPECT_FLOAT_EQ(KumiMotionTable[i].blendStep, 1.0f) << i;
        EXPECT_FLOAT_EQ(KumiMotionTable[i].speed, rows[i].speed) << i;
    }
    EXPECT_STREQ(KumiVariantNames[5], "< ENEMY KUMI WARP! >");
}

TEST_F(KumiTest, EachVariantStartsWithItsStateShapesModelAndMotion) {
    // The variant is the whole part of the first scale value, so 1.9 gives 1 and 7.5 gives 7.
    // Values outside 0..7, here 8 and -1, fall back to 0. Of the robots with two shapes, the
    // electric ones start with the second off and the bumper with both on.
    struct Row {
        float param1;
        int variant, state, shapes;
        float radius;
        int body, motion;
        bool bodyOff, secondOff;
    } rows[] = {
        {0.0f, 0, 1, 1, 9.0f, 0, 0, false, false},  {1.9f, 1, 1, 1, 9.0f, 0, 0, false, false},
        {2.0f, 2, 1, 2, 15.0f, 0, 0, false, true},  {3.0f, 3, 1, 2, 15.0f, 0, 0, false, true},
        {4.0f, 4, 7, 1, 9.0f, 1, 2, false, false},  {5.0f, 5, 2, 1, 9.0f, 0, 0, true, false},
        {6.0f, 6, 1, 2, 18.0f, 2, 4, false, false}, {7.5f, 7, 6, 1, 9.0f, 3, 1, false, false},
        {8.0f, 0, 1, 1, 9.0f, 0, 0, false, false},  {-1.0f, 0, 1, 1, 9.0f, 0, 0, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.param1);
        Task* t = Robot(row.param1);
        ASSERT_NE(t, nullptr);
        const EntityData* e = t->entity;
        const EnemyWork* w = W(t);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(e->command, row.variant);
        EXPECT_EQ(e->action, row.state);
        ASSERT_NE(e->colli, nullptr);
        EXPECT_EQ(e->colli->type, 3);
        EXPECT_EQ(e->colli->shapeCount, row.shapes);
        EXPECT_FLOAT_EQ(e->colli->radius, row.radius);
        // Only the warping variant starts with its body off, as it is still hidden.
        EXPECT_EQ((e->colli->shapes[0].flags & kShapeDisabled) != 0, row.bodyOff);
        // A one-shape robot has no shapes[1] to look at.
        if (row.shapes == 2) {
            EXPECT_EQ((e->colli->shapes[1].flags & kShapeDisabled) != 0, row.secondOff);
        }
        EXPECT_EQ(w->motion.object, &g_bodies[row.body]);
        EXPECT_EQ(w->motion.current, row.motion);
        // The animal flag is in the mask but not in the expected value, so it must be clear.
        EXPECT_EQ(w->flags & (kEnemyDeathBomb | kEnemyDeathDrive | kEnemyDeathAnimal),
                  kEnemyDeathBomb | kEnemyDeathDrive);
        EXPECT_EQ(w->turnStep, 384);
        EXPECT_FLOAT_EQ(w->nearRange2, 3600.0f);
        EXPECT_EQ(t->display, KumiDisplay);
        EXPECT_EQ(t->destructor, EnemyDestructor);
        TaskDeleteAll();
    }
}

TEST_F(KumiTest, TheGunnerTakesItsBurstIntervalAndShotKindFromThePlacement) {
    // The low four bits of rotX are the shots per burst and the 0x10 bit lets bullets through
    // land: 0x13 is 3 shots through land. The low byte of rotZ is the interval, raised to at least
    // 60: 0x3B is 59 and becomes 60, while 0x3D stays 61. Its high byte is the bob speed, so
    // 0x123B leaves 0x1200.
    struct Row {
        std::int32_t rotX, rotZ;
        int shots, interval;
        bool throughLand;
        std::int32_t bobSpeed;
    } rows[] = {{0x0003, 0x123B, 3, 60, false, 0x1200},
                {0x0013, 0x003C, 3, 60, true, 0},
                {0x000F, 0x003D, 15, 61, false, 0},
                {0x0F00, 0x00FF, 0, 255, false, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rotX);
        // The range value 2.125 carries two things: the whole part 2 gives a near range of 2 + 60
        // = 62, and the fraction 0.125 x 1000 puts the sight circle 125 away.
        Task* t = Robot(4.0f, {0.0f, 30.0f, 0.0f}, 3.5f, 2.125f, {row.rotX, 0, row.rotZ});
        const EntityData* e = t->entity;
        EXPECT_EQ(W(t)->param, row.shots);
        EXPECT_EQ(W(t)->timer, row.interval);
        EXPECT_EQ((e->flags & kKumiBulletsThroughLand) != 0, row.throughLand);
        EXPECT_EQ(e->rot.z, row.bobSpeed);
        EXPECT_EQ(e->rot.x, row.rotX & 0xFF00) << "the variant byte is consumed";
        EXPECT_FLOAT_EQ(W(t)->auxV1.x, 3.5f) << "bullet speed";
        EXPECT_FLOAT_EQ(e->scale.y, 2.0f);
        EXPECT_FLOAT_EQ(e->scale.z, 2.0f) << "the range keeps its whole part";
        EXPECT_NEAR(W(t)->homeOffset.x, 125.0f, 0.01f) << "the fraction is the sight circle's distance";
        EXPECT_FLOAT_EQ(W(t)->nearRange2, 62.0f * 62.0f);
        TaskDeleteAll();
    }
}

TEST_F(KumiTest, TheBomberTakesItsBombKindAndCirclesItsHome) {
    // Kinds up to 4 are kept and anything larger becomes 0, so a low byte of 5 or 0xFF gives kind
    // 0.
    struct Row {
        std::int32_t rotX;
        int kind;
    } rows[] = {{0x0004, 4}, {0x0005, 0}, {0x00FF, 0}, {0x0001, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rotX);
        // For this variant the second value is the bomb interval and the range is the circle's
        // radius. The yaw becomes the base angle.
        Task* t = Robot(7.0f, {0.0f, 30.0f, 0.0f}, 90.0f, 50.0f, {row.rotX, 0x4000, 0});
        EXPECT_EQ(W(t)->param, row.kind);
        EXPECT_EQ(W(t)->timer, 90);
        EXPECT_EQ(W(t)->auxI1, 0x4000);
        TaskDeleteAll();
    }
    // At frame 0 on its circle of radius 50 about home at the base angle.
    Task* t = Robot(7.0f, {10.0f, 30.0f, 20.0f}, 90.0f, 50.0f, {0, 0x4000, 0x0100});
    const EntityData* e = t->entity;
    EXPECT_EQ(e->rot.y, 0x4000);
    // The robot sits a quarter turn ahead of its facing: 0x4000 + 0x4000 is half a turn, or pi.
    // That puts it at x = 10 - 50 = -40 and z = 20, and it faces along the circle.
    EXPECT_NEAR(e->pos.x, 10.0f + 50.0f * std::cos(M_PI), 0.01f);
    EXPECT_NEAR(e->pos.z, 20.0f - 50.0f * std::sin(M_PI), 0.01f);
    // Ten frames on: the facing is 0x100 per frame ahead of the base.
    StageFrameCounter = 10;
    // A single run covers the ten frames, because the angle is worked out from the stage's frame
    // counter and not added up run by run. Skipped runs therefore do not put the robot out of
    // place.
    Run(t);
    EXPECT_EQ(e->rot.y, 0x4000 + 10 * 0x100);
    EXPECT_EQ(e->action, kKumiBomber);
}

TEST_F(KumiTest, TheBomberDropsABombOnceItsIntervalHasPassed) {
    // The counter is compared with the interval before it is advanced: 8 is short of 9 and becomes
    // 9, while 9 has reached it and drops a bomb. An interval of 9 thus means one bomb every ten
    // runs.
    struct Row {
        int counter, after;
    } rows[] = {{8, 9}, {9, 0}, {30, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.counter);
        Task* t = Robot(7.0f, {0.0f, 30.0f, 0.0f}, 9.0f, 50.0f);
        t->entity->counter = static_cast<std::uint16_t>(row.counter);
        Run(t);
        EXPECT_EQ(t->entity->counter, row.after);
        TaskDeleteAll();
    }
}

TEST_F(KumiTest, TheElectricRobotsStartTheirCycleFromThePhaseAndFrame) {
    // Phase plus frame is taken modulo the cycle of 10 + 302 = 312. Up to the period the robot
    // patrols with that value as its counter; beyond it the discharge has been running for value -
    // period - 1 frames, so 20 gives 9 and 13 gives 2.
    struct Row {
        float variant;
        std::int32_t phase;
        std::uint32_t frame;
        int state, counter;
    } rows[] = {
        {2.0f, 10, 0, kKumiPatrol, 10},   // at the period: still patrolling
        {2.0f, 11, 0, kKumiDischarge, 0}, // one past: discharging with what is left
        {2.0f, 20, 0, kKumiDischarge, 9}, {2.0f, 5, 320, kKumiDischarge, 2}, // (5 + 320) mod 312 = 13
        {3.0f, 20, 0, kKumiPatrol, 20}, // the mover always starts patrolling
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.phase);
        StageFrameCounter = row.frame;
        Task* t = Robot(row.variant, {0.0f, 30.0f, 0.0f}, 10.0f, 0.0f, {row.phase, 0, 0});
        EXPECT_EQ(W(t)->timer, 10);
        EXPECT_EQ(t->entity->action, row.state);
        EXPECT_EQ(t->entity->counter, row.counter);
        // The second shape carries the discharge, so it must be on from creation when the robot
        // starts in the middle of one.
        EXPECT_EQ((t->entity->colli->shapes[1].flags & kShapeDisabled) == 0, row.state == kKumiDischarge);
        TaskDeleteAll();
    }
}

TEST_F(KumiTest, ANegativeDischargePeriodCountsAsNoPeriod) {
    // The cycle is period + 302 frames long: a period of -302 would leave
    // nothing to take the phase modulo.
    for (float period : {-302.0f, -1000.0f, -0.5f}) {
        SCOPED_TRACE(period);
        Task* t = Robot(2.0f, {0.0f, 30.0f, 0.0f}, period, 0.0f, {7, 0, 0});
        EXPECT_EQ(W(t)->timer, 0);
        EXPECT_EQ(t->entity->action, kKumiDischarge);
        // With the period taken as 0, a phase of 7 is 7 - 0 - 1 = 6 frames into the discharge.
        EXPECT_EQ(t->entity->counter, 6);
        // Far beyond the 300 at which a robot with a real period goes back to patrolling.
        t->entity->counter = 1000;
        Run(t);
        EXPECT_EQ(t->entity->action, kKumiDischarge) << "a period of 0 discharges for ever";
        TaskDeleteAll();
    }
}

// --- The state machine, per variant ---

enum Input {
    kNothing,    // the player far off
    kNear,       // the player within the near range
    kAttacked,   // the player's attack hits the body
    kTouched,    // the player touches without attacking
    kTopTouched, // the player touches the bumper's top, attacking
    kCounterAt,  // the entity timer at the row's value
    kFadedIn,    // the warp colours at their end
    kHalfFaded,
};

// Each row makes a new robot, forces its state, applies one input and runs it once. Pairs of rows
// pin the limits, such as counter 9 against 10 for the period and 299 against 300 for the
// discharge. State 10 has no handler that changes it and must be left as it is. Of the rows with a
// plain touch, only the one for the flying variant ends in dying.
TEST_F(KumiTest, EachVariantsStateMachine) {
    struct Row {
        int variant, state;
        Input input;
        int counter;
        int next;
    } rows[] = {
        {0, kKumiPatrol, kNothing, 0, kKumiPatrol},
        {0, kKumiPatrol, kNear, 0, kKumiPatrol},
        {0, kKumiPatrol, kAttacked, 0, kKumiDying},
        {0, kKumiPatrol, kTouched, 0, kKumiPatrol},
        {1, kKumiPatrol, kTouched, 0, kKumiDying},
        {1, kKumiPatrol, kNothing, 0, kKumiPatrol},
        {2, kKumiPatrol, kCounterAt, 9, kKumiPatrol},
        {2, kKumiPatrol, kCounterAt, 10, kKumiDischarge},
        {2, kKumiPatrol, kTouched, 0, kKumiPatrol},
        {2, kKumiDischarge, kCounterAt, 299, kKumiDischarge},
        {2, kKumiDischarge, kCounterAt, 300, kKumiPatrol},
        {2, kKumiDischarge, kAttacked, 0, kKumiDying},
        {3, kKumiPatrol, kCounterAt, 10, kKumiDischarge},
        {3, kKumiDischarge, kCounterAt, 300, kKumiPatrol},
        {4, kKumiGunner, kNothing, 0, kKumiGunner},
        {4, kKumiGunner, kAttacked, 0, kKumiDying},
        {5, kKumiWarpWait, kNothing, 0, kKumiWarpWait},
        {5, kKumiWarpWait, kAttacked, 0, kKumiWarpWait},
        {5, kKumiWarpWait, kNear, 0, kKumiWarpIn},
        {5, kKumiWarpIn, kHalfFaded, 0, kKumiWarpIn},
        {5, kKumiWarpIn, kFadedIn, 0, kKumiPatrol},
        {5, kKumiPatrol, kAttacked, 0, kKumiDying},
        {5, kKumiWarpOut, kHalfFaded, 0, kKumiWarpOut},
        {5, kKumiWarpOut, kFadedIn, 0, kKumiDying},
        {6, kKumiPatrol, kTopTouched, 0, kKumiPatrol},
        {6, kKumiPatrol, kAttacked, 0, kKumiDying},
        {7, kKumiBomber, kNothing, 0, kKumiBomber},
        {7, kKumiBomber, kAttacked, 0, kKumiDying},
        {0, kKumiDying, kNothing, 0, kKumiRetire},
        {0, 10, kNothing, 0, 10},
    };
    Task* p = AddPlayer(0, 0, {300.0f, 30.0f, 0.0f});
    ASSERT_NE(p, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "variant " << row.variant << " state " << row.state << " input "
                                        << row.input << " counter " << row.counter);
        p->entity->pos = {300.0f, 30.0f, 0.0f};
        p->entity->flags = 0;
        // The 10 is the discharge period for variants 2 and 3, which is what their counter rows
        // are measured against.
        Task* t = Robot(static_cast<float>(row.variant), {0.0f, 30.0f, 0.0f}, 10.0f);
        EntityData* e = t->entity;
        EnemyWork* w = W(t);
        e->action = static_cast<std::uint8_t>(row.state);
        // Entering the discharge normally turns the second shape on. The forced state skips that
        // step, so it is done here.
        if (row.state == kKumiDischarge) CollisionShapeEnable(t, 1);
        switch (row.input) {
        case kNothing:
            break;
        case kNear:
            p->entity->pos = {30.0f, 30.0f, 0.0f};
            break;
        case kAttacked:
            Attack(t, p);
            break;
        case kTouched:
            Touch(t, p);
            break;
        case kTopTouched:
            Touch(t, p);
            // Names the robot's shape that was touched; 1 is the bumper's top. The hit flag is set
            // as well, to show that a contact on the top wins over the damage.
            t->entity->colli->hits[0].ownShape = 1;
            e->flags |= kEnemyEntityHit;
            break;
        case kCounterAt:
            e->counter = static_cast<std::uint16_t>(row.counter);
            break;
        case kFadedIn:
            // A warp-in ends with the offsets at zero, a warp-out with alpha at -1 and the colours
            // at 1, so the finished values depend on the state.
            w->auxF1 = row.state == kKumiWarpIn ? 0.0f : -1.0f;
            w->auxF2 = w->auxF3 = w->auxF4 = row.state == kKumiWarpIn ? 0.0f : 1.0f;
            break;
        case kHalfFaded:
            w->auxF1 = -0.5f, w->auxF2 = w->auxF3 = w->auxF4 = 0.5f;
            break;
        }
        Run(t);
        EXPECT_EQ(e->action, row.next);
        if (row.next == kKumiRetire) {
            EXPECT_EQ(t->exec, TaskDelete);
        }
        // The player is deleted along with the robot and has to be added again for the next row.
        TaskDeleteAll();
        p = AddPlayer(0, 0, {300.0f, 30.0f, 0.0f});
    }
}

TEST_F(KumiTest, ADischargeLastsThreeHundredAndOneFramesAfterThePeriod) {
    // The moving electric variant is used because it starts in patrol whatever the phase.
    Task* t = Robot(3.0f, {0.0f, 30.0f, 0.0f}, 20.0f);
    EntityData* e = t->entity;
    int patrol = 0, discharge = 0;
    // The limits of 1000 make a robot that gets stuck in a state fail the checks below instead of
    // hanging the test.
    while (e->action == kKumiPatrol && patrol < 1000) {
        Run(t);
        ++patrol;
    }
    while (e->action == kKumiDischarge && discharge < 1000) {
        Run(t);
        ++discharge;
    }
    // The counter takes the values 0 to 20 in patrol and 0 to 300 in the discharge, so 21 + 301
    // runs make up the full cycle of period + 302.
    EXPECT_EQ(patrol, 21) << "period + 1 frames of patrol";
    EXPECT_EQ(discharge, 301);
    EXPECT_EQ(e->action, kKumiPatrol);
    EXPECT_TRUE(e->colli->shapes[1].flags & kShapeDisabled);
    // One picture a run: 301 = 33 x 9 + 4, so the index stands at 4 when the discharge ends.
    EXPECT_EQ(W(t)->auxB0, 301 % 9) << "the discharge picture cycles through nine";
}

TEST_F(KumiTest, AGunnerFiresOneShotAPlayOfItsShotMotionAndRestsAfterTheBurst) {
    Task* p = AddPlayer(0, 0, {30.0f, 30.0f, 0.0f});
    ASSERT_NE(p, nullptr);
    // Two shots per burst, an interval of 60 and bullet speed 3. The player at 30 is inside the
    // near range of 60.
    Task* t = Robot(4.0f, {0.0f, 30.0f, 0.0f}, 3.0f, 0.0f, {0x0002, 0, 60});
    EntityData* e = t->entity;
    std::vector<int> shots; // the runs on which the burst counter moved
    int last = e->index;
    for (int run = 1; run <= 200; ++run) {
        Run(t);
        // A change in either direction counts. The first shot moves the index from 0 to 1, and the
        // second ends the burst and moves it back to 0, so both are recorded.
        if (e->index != last) shots.push_back(run);
        last = e->index;
    }
    // Run 61 is the first past the interval: it asks for the shot motion,
    // which starts at once and reaches frame 1.0 five runs later (0.2 a run).
    // The motion plays out (ten frames), the second shot ends the burst, and
    // the next burst starts after another 61 runs.
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0], 67);
    EXPECT_EQ(shots[1], 67 + 47);
    EXPECT_EQ(shots[2], 67 + 47 + 67);
    // Leaving sight resets the burst.
    e->counter = 50;
    e->index = 1;
    p->entity->pos = {300.0f, 30.0f, 0.0f};
    Run(t);
    EXPECT_EQ(e->counter, 0);
    EXPECT_EQ(e->index, 0);
}

TEST_F(KumiTest, TheBurstCounterResetsWhenItReachesTheShotsPerBurst) {
    Task* p = AddPlayer(0, 0, {30.0f, 30.0f, 0.0f});
    ASSERT_NE(p, nullptr);
    struct Row {
        // With 2 shots per burst, the first leaves the index at 1 and the interval timer running
        // on from 60 to 61. The second reaches 2, and both go back to 0. Fifteen is the most that
        // the four bits can hold.
        std::int32_t shots;
        int before, after, counterAfter;
    } rows[] = {{2, 0, 1, 61}, {2, 1, 0, 0}, {15, 13, 14, 61}, {15, 14, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.shots << " shots, " << row.before << " fired");
        Task* t = Robot(4.0f, {0.0f, 30.0f, 0.0f}, 3.0f, 0.0f, {row.shots, 0, 60});
        EntityData* e = t->entity;
        EnemyWork* w = W(t);
        e->counter = 60;
        e->index = static_cast<std::uint8_t>(row.before);
        // Puts the robot in the middle of its shot motion. Frame 1.1 lies in the firing window
        // from 1.0 to 1.2, which is as wide as one run's advance of 0.2, so a single run is enough
        // to fire.
        w->motion.current = w->motion.request = 3;
        w->motion.mode = kEnemyPlayOnceNext;
        w->motion.frame = 1.1f;
        Run(t);
        EXPECT_EQ(e->index, row.after);
        EXPECT_EQ(e->counter, row.counterAfter);
        TaskDeleteAll();
        p = AddPlayer(0, 0, {30.0f, 30.0f, 0.0f});
    }
    // No shots per burst: it never even asks for the shot motion.
    Task* t = Robot(4.0f, {0.0f, 30.0f, 0.0f}, 3.0f, 0.0f, {0, 0, 60});
    // The timer is well past 60, so the missing shots are the one thing that keeps the robot in
    // idle motion 2.
    t->entity->counter = 100;
    Run(t);
    EXPECT_EQ(W(t)->motion.request, 2);
}

TEST_F(KumiTest, TheBumperThrowsAPlayerUpAndTakesNoDamageThatFrame) {
    // Above the robot, which is at 30, as a player landing on its top would be.
    Task* p = AddPlayer(0, 0, {0.0f, 45.0f, 0.0f});
    ASSERT_NE(p, nullptr);
    // The low byte of the x word is the throw speed: 9 goes into the work and from there into the
    // player's upward velocity.
    Task* t = Robot(6.0f, {0.0f, 30.0f, 0.0f}, 0.0f, 0.0f, {0x0009, 0, 0});
    EXPECT_FLOAT_EQ(W(t)->auxV1.y, 9.0f);
    Touch(t, p);
    t->entity->colli->hits[0].ownShape = 1;
    // The hit is marked as damaging, yet the robot stays in patrol and nothing is scored, because
    // the throw takes the place of the damage in that run.
    t->entity->flags |= kEnemyEntityHit;
    Run(t);
    EXPECT_EQ(t->entity->action, kKumiPatrol);
    EXPECT_EQ(TakeCommand(0), kCommandLaunch);
    EXPECT_FLOAT_EQ(MoveOf(p)->velocity.y, 9.0f);
    EXPECT_EQ(W(t)->motion.current, 5) << "the throw";
    EXPECT_EQ(Score, 0u);
}

TEST_F(KumiTest, AFlyingRobotKeepsItsHeightAboveTheGround) {
    // With a floor at 0 under a robot at 30 the foot offset is the measured -30. With no ground
    // found it is a fixed -20.
    struct Row {
        bool floor;
        float foot;
    } rows[] = {{true, -30.0f}, {false, -20.0f}};
    ASSERT_NE(AddPlayer(0, 0, {0.0f, 0.0f, 0.0f}), nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.floor);
        if (row.floor) Floor(0.0f);
        Task* t = Robot(1.0f, {0.0f, 30.0f, 0.0f});
        EXPECT_FLOAT_EQ(W(t)->footOffset, row.foot);
        TaskDeleteAll();
        // Leaves the second row without ground; the floor's blocks stay allocated until tear-down.
        LandCurrentTable = nullptr;
        ASSERT_NE(AddPlayer(0, 0, {0.0f, 0.0f, 0.0f}), nullptr);
    }
    Floor(0.0f);
    // Range 100 makes the leash 100 + 60 = 160, measured from home at the origin.
    Task* t = Robot(1.0f, {0.0f, 30.0f, 0.0f}, 0.0f, 100.0f);
    // A long run, so that a small error in height or a slow drift away from home has time to build
    // up.
    for (int i = 0; i < 600; ++i)
        Run(t);
    // The forward speed is held within 0.1..0.4 before each step (a floor
    // contact may take it lower for the rest of that frame).
    const qzVector before = t->entity->pos;
    Run(t);
    // Horizontal movement of one run only; the height has its own check.
    const float step = std::hypot(t->entity->pos.x - before.x, t->entity->pos.z - before.z);
    EXPECT_GE(step, 0.1f - 1e-4f);
    EXPECT_LE(step, 0.4f + 1e-4f);
    EXPECT_NEAR(t->entity->pos.y, 30.0f, 6.0f) << "it neither sinks to the floor nor climbs away";
    const float dx = t->entity->pos.x, dz = t->entity->pos.z;
    EXPECT_LE(std::sqrt(dx * dx + dz * dz), 160.0f + 0.01f) << "leashed to home";
}

TEST_F(KumiTest, LightsFlashAtTheEyeWhileAPlayerIsInSightAndUnderTheBumperByItsTimer) {
    // The bumper's two lights burn while bit 0x10 of its counter is set, tested after the counter
    // has advanced: 0x0E becomes 0x0F and stays dark, 0x0F becomes 0x10 and lights, 0x1F becomes
    // 0x20 and goes dark. The eye light adds one when a player is near, which makes 3. Stopped
    // time suppresses them.
    struct Row {
        int variant;
        int counter;
        bool near, stopped;
        int lights;
    } rows[] = {
        {0, 0, false, false, 0},    {0, 0, true, false, 1},     {0, 0x10, false, false, 0},
        {6, 0x0E, false, false, 0}, {6, 0x0F, false, false, 2}, {6, 0x1F, false, false, 0},
        {6, 0x10, true, false, 3},  {6, 0x10, true, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "variant " << row.variant << " counter " << row.counter << " near "
                                        << row.near << " stopped " << row.stopped);
        Task* p = AddPlayer(0, 0, {row.near ? 30.0f : 300.0f, 30.0f, 0.0f});
        ASSERT_NE(p, nullptr);
        Task* t = Robot(static_cast<float>(row.variant));
        t->entity->counter = static_cast<std::uint16_t>(row.counter);
        // Set after the robot's creation, so that only the run being checked falls in the stopped
        // time.
        TimeStopMask = row.stopped ? 1 : 0;
        Run(t);
        TimeStopMask = 0;
        int lights = 0;
        // Lights are children of the robot, and the children form a ring that ends at the first
        // one again.
        for (Task* c = t->firstChild; c; c = c->next == t->firstChild ? nullptr : c->next)
            ++lights;
        EXPECT_EQ(lights, row.lights);
        TaskDeleteAll();
    }
}

TEST_F(KumiTest, WhileTimeStandsStillTheRobotHangsButCanBeDestroyed) {
    Task* p = AddPlayer(0, 0, {300.0f, 30.0f, 0.0f});
    Task* t = Robot(2.0f, {0.0f, 30.0f, 0.0f}, 50.0f, 0.0f, {0, 0, 0x0200});
    EntityData* e = t->entity;
    TimeStopMask = 1;
    const qzVector at = e->pos;
    const std::uint16_t counter = e->counter;
    // The stage frame moves on while time is stopped, and the robot has a bob speed of 0x0200, so
    // a bob that followed the frame would show up in its height.
    StageFrameCounter = 33;
    const float frame = W(t)->motion.frame;
    Run(t);
    EXPECT_FLOAT_EQ(e->pos.y, at.y);
    EXPECT_EQ(e->counter, counter);
    EXPECT_FLOAT_EQ(W(t)->motion.frame, frame);
    // Damage is still handled in stopped time: the same mask is set, and the hit takes the robot
    // to dying.
    Attack(t, p);
    Run(t);
    EXPECT_EQ(e->action, kKumiDying);
    TimeStopMask = 0;
}

// --- A whole life on a floor with a player ---

std::int64_t g_liveBlocks;
void* CountingAlloc(std::size_t size, const char* file, int line) {
    void* p = GameAllocatorTable.alloc(size, file, line);
    if (p) ++g_liveBlocks;
    return p;
}
void CountingFree(void* block, const char* file, int line) {
    // Freeing null gives nothing back, so it must not lower the count.
    if (block) --g_liveBlocks;
    GameAllocatorTable.free(block, file, line);
}
const AllocatorTable kCountingTable = {CountingAlloc, CountingFree, GameAllocatorTable.calloc,
                                       GameAllocatorTable.realloc};

TEST_F(KumiTest, ARobotFindsThePlayerDischargesDiesAndGivesEverythingBack) {
    g_liveBlocks = 0;
    // Goes in before the player and the robot are made, so that their allocations are counted from
    // the start.
    AllocatorInstall(&kCountingTable);
    Task* p = AddPlayer(0, 0, {250.0f, 10.0f, 0.0f});
    ASSERT_NE(p, nullptr);
    Floor(0.0f);
    // An electric robot with a discharge period of 40 and a sight range of 40 + 60 = 100; the
    // player starts at 250, out of reach.
    Task* t = Place(EnemyKumi, {0.0f, 30.0f, 0.0f}, {2.0f, 40.0f, 40.0f}, {0, 0x00FF, 0x0100});
    ASSERT_NE(t, nullptr);
    Frame();
    EntityData* e = t->entity;
    ASSERT_EQ(e->action, kKumiPatrol);
    EXPECT_EQ(EnemyTagCounters[0xFF], 1) << "no tag in the yaw's low byte: counted untagged";
    Frame(5);
    EXPECT_FALSE(e->flags & kKumiPlayerInSight);
    EXPECT_EQ(e->rot.y, 0);

    // The player comes near (within 100): the robot sees it and turns toward it.
    p->entity->pos = {0.0f, 10.0f, 80.0f};
    Frame();
    EXPECT_TRUE(e->flags & kKumiPlayerInSight);
    // Read as a signed 16-bit angle, so a small turn below zero compares as -384 even if it is
    // stored wrapped round as 0xFE80.
    EXPECT_EQ(static_cast<std::int16_t>(e->rot.y), -384) << "one turn step toward +z";
    // Forty-seven frames have now passed since the placement, more than the 41 that a period of 40
    // allows for patrol.
    Frame(40);
    EXPECT_EQ(e->action, kKumiDischarge) << "the charge is on";
    EXPECT_FALSE(e->colli->shapes[1].flags & kShapeDisabled);

    Attack(t, p);
    Frame();
    EXPECT_EQ(e->action, kKumiDying);
    EXPECT_EQ(Score, 100u);
    EXPECT_EQ(Count(3, "dmyEnemy"), 1) << "the bomb effect's stand-in";
    EXPECT_EQ(Count(2, "MurakDrive"), 1);
    EXPECT_GT(Count(3, "exec"), 0) << "pieces and sparks";
    // The robot leaves its tag group when it dies, one frame before its task is deleted.
    EXPECT_EQ(EnemyTagCounters[0xFF], 0);
    Frame();
    EXPECT_EQ(e->action, kKumiRetire);
    EXPECT_EQ(t->exec, TaskDelete);
    EXPECT_EQ(PlacementTable[0].flags & kPlacementPresent, 0) << "never placed again";
    // The task was only marked for deletion in the last frame; it takes one more for it to go.
    Frame();
    EXPECT_FALSE(Alive(t));

    // Gives the pieces and sparks time to run out by themselves, before TaskDeleteAll would hide
    // any that stayed behind.
    Frame(200);
    EXPECT_EQ(Count(3, "exec"), 0);
    TaskDeleteAll();
    // Delayed releases still hold blocks at this point, so they are flushed before the count is
    // checked.
    DeferredReleaseTick(1);
    EXPECT_EQ(g_liveBlocks, 0);
    AllocatorInstall();
}

} // namespace e_kumi_test
