// The golden bonus robot: what it takes from its placement, its state machine
// (state, input, next state), the warp in and out, its score, and a whole life
// with a player: hidden, seen, warped in, destroyed, and everything it made
// given back.
#include "src/enemy/gold/e_gold.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/enemy/enemy_damage.h"
#include "src/hud/hud.h"
#include "src/player/player.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace e_gold_test {

// Steps the golden robot's task by hand, or through whole frames, and compares its state, fade
// offsets, collision shape, score and allocations with expected values. The fixture points the
// shared model and motion globals at two blank objects, so no data library is needed. A robot gets
// its work from its first run. After that a test either forces a state and steps the task once, or
// lets the frame loop carry it from hidden to deleted. Contacts are written in by hand, because
// the hand-driven steps have no collision pass between them.
qzMotion g_motion;
qzObject g_body;

class GoldTest : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // The counters are global, so a count left by an earlier test would spoil the check for
        // zero after creation.
        std::memset(EnemyTagCounters, 0, sizeof EnemyTagCounters);
        g_motion = {};
        // Ten frames give the motion a length to play through; the other fields stay zero.
        g_motion.frameCount = 10;
        g_body = {};
        GoldMotion = &g_motion;
        GoldModel = &g_body;
    }
    void TearDown() override {
        // Tasks go first: a robot's work still points at g_body through its motion.
        TaskDeleteAll();
        GoldMotion = nullptr;
        GoldModel = nullptr;
        GoldMotionTable[0].motion = nullptr;
        std::memset(EnemyTagCounters, 0, sizeof EnemyTagCounters);
        ObjectTest::TearDown();
        // Repeated here because a failed ASSERT leaves the life test before its own reset, and the
        // counting table would then stay installed.
        AllocatorInstall();
    }
    // A robot created by its first run: time on show `show` x 10 frames,
    // range R (sight and near range R + 60), bob amplitude 2.
    Task* Robot(int show, float range = 0.0f, qzVector at = {0.0f, 30.0f, 0.0f}) {
        // The yaw and roll words are packed. With show = 3 the x word is 0x4003: the low byte
        // gives 3 x 10 = 30 frames and the high byte stays as the bob phase. Keep show within a
        // byte, or it runs into the phase bits.
        Task* t = Place(EnemyGold, at, {0.0f, 2.0f, range}, {0x4000 | show, 0, 0x0312});
        if (t) EnemyGold(t);
        return t;
    }
    static EnemyWork* W(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    static void Run(Task* t) {
        CollisionQueryReset();
        t->exec(t);
    }
    static void Attack(Task* robot, Task* player) {
        Touch(robot, AttackOf(player));
        // The contact alone is not the whole hit; the flag marks it as damaging.
        robot->entity->flags |= kEnemyEntityHit;
    }
    static int Count(int level, const char* name) {
        int n = 0;
        Task* head = TaskLevelHeads[level];
        // The level's tasks form a ring, so the walk ends on coming back to the head rather than
        // on a null next. Tasks already marked for deletion are not counted.
        for (Task* t = head; t; t = t->next == head ? nullptr : t->next)
            if (t->exec != TaskDelete && t->name && std::strcmp(t->name, name) == 0) ++n;
        return n;
    }
};

TEST_F(GoldTest, CreationHidesTheRobotAndReadsItsPlacement) {
    // Range 40 gives a sight range of 40 + 60 = 100, which the work keeps squared.
    Task* t = Robot(3, 40.0f);
    const EntityData* e = t->entity;
    const EnemyWork* w = W(t);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(e->action, kGoldWait);
    EXPECT_EQ(w->timer, 30);
    EXPECT_EQ(e->rot.x, 0x4000) << "the bob phase stays";
    EXPECT_EQ(e->rot.z, 0x0300) << "the bob speed keeps its high byte";
    EXPECT_FLOAT_EQ(w->sightRange2, 100.0f * 100.0f);
    EXPECT_FLOAT_EQ(w->nearRange2, 100.0f * 100.0f);
    EXPECT_EQ(w->sightAngle, 0x4000);
    EXPECT_EQ(w->turnStep, 0x180);
    EXPECT_FLOAT_EQ(w->velocity.x, 0.4f);
    EXPECT_FLOAT_EQ(w->auxV1.y, 0.0f) << "no width while hidden";
    EXPECT_EQ(w->tag, 0xFF) << "not tagged";
    // The hover robot differs here: without a tag it is counted under 0xFF.
    EXPECT_EQ(EnemyTagCounters[0xFF], 0) << "and not counted";
    ASSERT_NE(e->colli, nullptr);
    EXPECT_EQ(e->colli->type, 3);
    EXPECT_TRUE(e->colli->shapes[0].flags & kShapeDisabled);
    EXPECT_EQ(w->motion.object, &g_body);
    EXPECT_EQ(w->motion.table, GoldMotionTable);
    EXPECT_EQ(GoldMotionTable[0].playMode, 3);
    EXPECT_FLOAT_EQ(GoldMotionTable[0].speed, 0.08f);
    // Masking with both bits and comparing with both demands that the two are set, whatever the
    // other flags hold.
    EXPECT_EQ(w->flags & (kEnemyDeathBomb | kEnemyDeathDrive), kEnemyDeathBomb | kEnemyDeathDrive);
}

enum Input { kNothing, kSeen, kAttacked, kCounterAt, kFaded, kHalfFaded };

TEST_F(GoldTest, TheStateMachine) {
    struct Row {
        int state;
        Input input;
        int counter;
        int next;
    } rows[] = {
        {kGoldWait, kNothing, 0, kGoldWait},     {kGoldWait, kAttacked, 0, kGoldWait},
        {kGoldWait, kSeen, 0, kGoldWarpIn},      {kGoldWarpIn, kHalfFaded, 0, kGoldWarpIn},
        {kGoldWarpIn, kFaded, 0, kGoldShow},     {kGoldShow, kSeen, 0, kGoldShow},
        {kGoldShow, kCounterAt, 29, kGoldShow},  {kGoldShow, kCounterAt, 30, kGoldWarpOut},
        {kGoldShow, kAttacked, 0, kGoldGone},    {kGoldWarpOut, kHalfFaded, 0, kGoldWarpOut},
        {kGoldWarpOut, kFaded, 0, kGoldGone},    {kGoldGone, kNothing, 0, kGoldRetire},
        {kGoldRetire, kNothing, 0, kGoldRetire},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "state " << row.state << " input " << row.input << " counter " << row.counter);
        // The robot's range is 0, so it sees 60 units far: 300 is out of sight and the 30 used by
        // kSeen is inside.
        Task* p = AddPlayer(0, 0, {300.0f, 30.0f, 0.0f});
        ASSERT_NE(p, nullptr);
        Task* t = Robot(3);
        EntityData* e = t->entity;
        EnemyWork* w = W(t);
        // Forcing the state skips the steps that lead to it, so the shape is still disabled from
        // creation. The attack rows work all the same because Attack writes the contact directly.
        e->action = static_cast<std::uint8_t>(row.state);
        switch (row.input) {
        case kNothing:
            break;
        case kSeen:
            p->entity->pos = {30.0f, 30.0f, 0.0f};
            break;
        case kAttacked:
            Attack(t, p);
            break;
        case kCounterAt:
            e->counter = static_cast<std::uint16_t>(row.counter);
            break;
        case kFaded:
            // The two fades end at opposite values: warping in ends with no offset at all, warping
            // out with alpha down by 1 and the colours up by 1.
            w->auxF1 = row.state == kGoldWarpIn ? 0.0f : -1.0f;
            w->auxF2 = w->auxF3 = w->auxF4 = row.state == kGoldWarpIn ? 0.0f : 1.0f;
            break;
        case kHalfFaded:
            w->auxF1 = -0.5f, w->auxF2 = w->auxF3 = w->auxF4 = 0.5f;
            break;
        }
        Run(t);
        EXPECT_EQ(e->action, row.next);
        if (row.next == kGoldShow && row.state == kGoldWarpIn) {
            EXPECT_FALSE(e->colli->shapes[0].flags & kShapeDisabled) << "it can be hit once it shows";
        }
        if (row.next == kGoldRetire) {
            EXPECT_EQ(t->exec, TaskDelete);
        }
        // This deletes the player too, which is why each row adds a new one.
        TaskDeleteAll();
    }
}

TEST_F(GoldTest, TheWarpInTurnsWidensAndFadesInThenItShows) {
    Task* p = AddPlayer(0, 0, {30.0f, 30.0f, 0.0f});
    ASSERT_NE(p, nullptr);
    Task* t = Robot(3);
    EntityData* e = t->entity;
    EnemyWork* w = W(t);
    Run(t);
    ASSERT_EQ(e->action, kGoldWarpIn);
    EXPECT_FLOAT_EQ(w->auxF1, -1.0f);
    EXPECT_FLOAT_EQ(w->auxF2, 1.0f);
    Run(t);
    EXPECT_EQ(e->rot.y, 8192) << "a turn of -A x 8192 while A is -1";
    EXPECT_FLOAT_EQ(w->auxV1.y, 0.1f);
    EXPECT_FLOAT_EQ(w->auxF1, -0.95f);
    // Starts at 1 for the run just made, the first one spent inside the warp-in.
    int frames = 1;
    while (e->action == kGoldWarpIn && frames < 100) {
        Run(t);
        ++frames;
    }
    // 20 frames to bring A from -1 to 0, 10 more for R, G and B, and one that
    // finds both done.
    EXPECT_EQ(frames, 31);
    EXPECT_EQ(e->action, kGoldShow);
    // One run added 0.1 to the width, yet 31 runs leave it at 1, so the growth stops at full
    // width.
    EXPECT_FLOAT_EQ(w->auxV1.y, 1.0f);
    EXPECT_FLOAT_EQ(w->auxF2, 0.0f);
    EXPECT_EQ(e->counter, 0);
}

TEST_F(GoldTest, ANoTimeOnShowWarpsOutOnTheFirstFrameItShowsAndIsGoneForGood) {
    Task* p = AddPlayer(0, 0, {30.0f, 30.0f, 0.0f});
    ASSERT_NE(p, nullptr);
    Task* t = Robot(0);
    EntityData* e = t->entity;
    EnemyWork* w = W(t);
    e->action = kGoldWarpIn;
    // With the offsets already at their end, the next run finds the fade done and moves on to the
    // show state.
    w->auxF1 = w->auxF2 = w->auxF3 = w->auxF4 = 0.0f;
    Run(t);
    ASSERT_EQ(e->action, kGoldShow);
    // The time on show is 0 x 10 = 0, so a counter of 0 has already reached it.
    Run(t);
    EXPECT_EQ(e->action, kGoldWarpOut);
    EXPECT_FALSE(e->flags & kGoldPlayerInSight);
    int frames = 0;
    while (e->action == kGoldWarpOut && frames < 100) {
        EXPECT_EQ(t->display, GoldDisplay);
        Run(t);
        ++frames;
    }
    // As many fade steps as the warp-in takes, and one run more that finds them done.
    EXPECT_EQ(frames, 10 + 20 + 1);
    EXPECT_EQ(e->action, kGoldGone);
    EXPECT_EQ(t->display, nullptr) << "not drawn after leaving the warp-out";
    EXPECT_TRUE(e->colli->shapes[0].flags & kShapeDisabled);
    EXPECT_EQ(Score, 0u);
    Run(t);
    EXPECT_EQ(t->exec, TaskDelete);
    // With the present flag cleared the placement does not bring the robot back.
    EXPECT_EQ(PlacementTable[0].flags & kPlacementPresent, 0);
}

TEST_F(GoldTest, ItScoresAThousandDoubledForASpinAttack) {
    struct Row {
        int action;
        unsigned score;
    } rows[] = {{1, 1000u}, {60, 1000u}, {61, 2000u}, {68, 2000u}, {69, 1000u}};
    // The rows sit on both sides of each limit: player actions 61 and 68 double the score, 60 and
    // 69 do not.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        Score = 0;
        Task* p = AddPlayer(0, 0, {10.0f, 30.0f, 0.0f});
        ASSERT_NE(p, nullptr);
        p->entity->action = static_cast<std::uint8_t>(row.action);
        Task* t = Robot(3);
        t->entity->action = kGoldShow;
        Touch(t, p);
        t->entity->flags |= kEnemyEntityHit;
        Run(t);
        EXPECT_EQ(t->entity->action, kGoldGone);
        EXPECT_EQ(Score, row.score);
        TaskDeleteAll();
    }
}

// Signed, so that freeing more blocks than were counted shows up as a negative number.
std::int64_t g_liveBlocks;
void* CountingAlloc(std::size_t size, const char* file, int line) {
    void* p = GameAllocatorTable.alloc(size, file, line);
    if (p) ++g_liveBlocks;
    return p;
}
void CountingFree(void* block, const char* file, int line) {
    if (block) --g_liveBlocks;
    GameAllocatorTable.free(block, file, line);
}
const AllocatorTable kCountingTable = {CountingAlloc, CountingFree, GameAllocatorTable.calloc,
                                       GameAllocatorTable.realloc};

TEST_F(GoldTest, ARobotIsSeenWarpsInIsDestroyedAndGivesEverythingBack) {
    g_liveBlocks = 0;
    AllocatorInstall(&kCountingTable);
    Task* p = AddPlayer(0, 0, {200.0f, 10.0f, 0.0f});
    ASSERT_NE(p, nullptr);
    // The low byte 0x10 gives 160 frames on show, long enough for the attack below to find it
    // still showing.
    Task* t = Place(EnemyGold, {0.0f, 30.0f, 0.0f}, {0.0f, 2.0f, 40.0f}, {0x0010, 0, 0x0400});
    ASSERT_NE(t, nullptr);
    Frame();
    EntityData* e = t->entity;
    ASSERT_EQ(e->action, kGoldWait);
    Frame(10);
    EXPECT_EQ(e->action, kGoldWait) << "nobody in sight";

    // Ahead of it and within range: it warps in and then faces the player.
    p->entity->pos = {0.0f, 10.0f, -90.0f};
    Frame();
    EXPECT_EQ(e->action, kGoldWarpIn);
    Frame(31);
    ASSERT_EQ(e->action, kGoldShow);
    Frame();
    EXPECT_TRUE(e->flags & kGoldPlayerInSight);
    // A child hangs on its parent and not in the level lists, so the count by name must find none
    // there.
    EXPECT_EQ(Count(2, "EnemyLightExecutor") + Count(3, "EnemyLightExecutor"), 0) << "its light is its child";
    ASSERT_NE(t->firstChild, nullptr) << "an eye light while the player is in sight";

    Attack(t, p);
    Frame();
    EXPECT_EQ(e->action, kGoldGone);
    EXPECT_EQ(Score, 1000u);
    EXPECT_EQ(Count(3, "dmyEnemy"), 1);
    EXPECT_EQ(Count(2, "MurakDrive"), 1);
    Frame();
    EXPECT_EQ(t->exec, TaskDelete);
    Frame(200);
    EXPECT_FALSE(Alive(t));
    TaskDeleteAll();
    // Some blocks are released with a delay; they have to be flushed before the count can come
    // down to zero.
    DeferredReleaseTick(1);
    EXPECT_EQ(g_liveBlocks, 0);
    AllocatorInstall();
}

} // namespace e_gold_test
