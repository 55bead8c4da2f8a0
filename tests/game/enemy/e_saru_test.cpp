// The thrower: what it takes from the placement, its state machine (state,
// input, next state) for forms 0 to 2 and the throws, a kind-2 thrower that
// blows itself up at the end of its second wind-up, a held ring pot that
// becomes a loose ring, and how it forgets the bomb it threw: when the bomb's
// blast touched an object of collision list 9 (the bomb's own mark, with
// sound 0x400A at the thrower) or when the bomb is gone; where a held object
// sits (the hand of the posed model).
#include "src/enemy/saru/e_saru.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "platform/arena/low_arena.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/stage_counters.h"
#include "src/enemy/Bomb/e_bomb.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_debris.h"
#include "src/enemy/enemy_motion.h"
#include "src/enemy/enemy_tex.h"
#include "src/object/o_ring.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace e_saru_test {

// Away from the origin in x and z, so that a position left in model space (3, 9, 0) cannot pass
// for one moved to the thrower (53, 9, 50).
constexpr qzVector kHome = {50.0f, 0.0f, 50.0f};

SeBankEntry g_saruSounds[0x20];
const SeBankTable g_saruTable = {0x20, {0, 0, 0}, g_saruSounds};
qzMotion g_saruMotion;
qzObject g_saruModel;

// Counts the tasks with this exec in a sibling list and, by recursion, in everything below it. The
// list may be a ring or end in null; the loop tests after its body because in a ring the head is
// also the stop mark. A task whose exec has become TaskDelete is no longer counted, even while it
// is still linked.
int CountExec(Task* head, TaskFunc exec) {
    if (!head) return 0;
    int n = 0;
    Task* t = head;
    do {
        if (t->exec == exec) ++n;
        n += CountExec(t->firstChild, exec);
        t = t->next;
    } while (t && t != head);
    return n;
}
// Adds up all task levels, so a bomb is found whether it hangs under its thrower or stands on its
// own.
int CountAll(TaskFunc exec) {
    int n = 0;
    for (Task* head : TaskLevelHeads) n += CountExec(head, exec);
    return n;
}

class ESaruTest : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedSe_ = SeState;
        for (int i = 0; i < 0x20; ++i) g_saruSounds[i] = {0, static_cast<std::int8_t>(i), 0, 0, 0, 0};
        // The fixture's own record is put in place before the voices are reset and the table is
        // installed, so the tests work on this record and the earlier pointer only has to be put
        // back.
        se_ = new SeStateRecord{};
        SeState = se_;
        SeVoicesReset();
        SeState->tables[4] = &g_saruTable;
        g_saruMotion = {};
        g_saruMotion.frameCount = 10;
        SaruModel = &g_saruModel;
        // All entries share one ten-frame motion. The tests set entry and frame by hand, up to
        // frame 9, so only the length matters.
        for (EnemyMotionEntry& m : SaruMotionTable) m.motion = &g_saruMotion;
        TimeStopMask = 0;
        Score = 0;
        // The hand is found through the matrix stack, as in a running game.
        savedStack_ = qzMatrixStack;
        // Block, stack state and view are saved before the block is replaced and the stack set up
        // anew; the stack then lives in the fixture's stack_ array and must not be used after the
        // fixture is gone.
        savedBlock_ = qzMatrixStackBlock;
        savedView_ = qzViewMatrix;
        qzMatrixStackBlock = stack_;
        qzMatrixStackInit();
    }
    void TearDown() override {
        qzMatrixStack = savedStack_;
        qzMatrixStackBlock = savedBlock_;
        qzViewMatrix = savedView_;
        TaskDeleteAll();
        // The global goes back to the saved record before the fixture's record is deleted, so it
        // never points at freed memory. The tasks are deleted earlier, while the record still
        // exists.
        SeState = savedSe_;
        delete se_;
        SaruModel = nullptr;
        for (EnemyMotionEntry& m : SaruMotionTable) m.motion = nullptr;
        TimeStopMask = 0;
        Score = 0;
        ScatteredRingCounters[0] = ScatteredRingCounters[1] = 0;
        ObjectTest::TearDown();
    }
    // Places a thrower at kHome and runs it once to create its work area. The form travels in the
    // first component of the placement's scale, kind and options in rx, and the timer in rz, so
    // these rotations are not angles.
    Task* Thrower(float form, int rx = 0, int rz = 0) {
        Task* t = Place(EnemySaru, kHome, {form, 0.0f, 0.0f}, {rx, 0, rz});
        if (t) EnemySaru(t);
        return t;
    }
    static EnemyWork* W(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    // Runs one frame of this one task through its current exec, after clearing the collision
    // queries of the frame before. Tests call Touch ahead of Run, so a touch has to survive this
    // reset.
    static void Run(Task* t) {
        CollisionQueryReset();
        t->exec(t);
    }
    // SeFindVoice gives a negative index when the owner has no such voice, so the index is checked
    // before the array is read. A voice counts as playing only while its timer is above zero.
    static bool Playing(const void* owner, int id) {
        const int v = SeFindVoice(owner, id);
        return v >= 0 && SeState->voices[v].timer > 0;
    }
    // The controller playing `entry` at `frame`.
    static void Playing(EnemyWork* w, int entry, float frame, int previous) {
        // Current and requested entry are made equal, so no switch is pending when the next run
        // starts. Events are cleared as well, so a test that needs the end of the motion must set
        // that flag after this call.
        w->motion.current = w->motion.request = static_cast<std::int8_t>(entry);
        w->motion.previous = static_cast<std::int8_t>(previous);
        w->motion.mode = static_cast<std::uint8_t>(SaruMotionTable[entry].playMode);
        w->motion.frame = frame;
        w->motion.events = 0;
    }
    SeStateRecord* se_ = nullptr;
    SeStateRecord* savedSe_ = nullptr;
    qzMatrix stack_[kQzMatrixStackSlots]{};
    qzMatrixStackState savedStack_{};
    qzMatrix* savedBlock_ = nullptr;
    qzMatrix savedView_{};
};

TEST_F(ESaruTest, CreationReadsFormKindOptionsAndTimer) {
    // The form is the whole part of p1: 1.5 gives 1, while 3 and -1 give 0. The kind comes from
    // the low bits of rx, with 5 giving 0, and applies to form 0 only: form 1 with rx 3 has kind
    // 0, and its timer is 0 although rz is 90. The dust option is set by 0x0100 in the form 0 row
    // and by 0x0800 in the form 2 row. Form 2 also has its own contact value, 0x71.
    const struct {
        float p1;
        int rx, rz;
        int form, kind, dust, state;
        std::uint8_t contact;
        std::int16_t timer;
    } rows[] = {
        {0.0f, 0x0003, 90, 0, 3, 0, kSaruHopWatching, 0x77, 90},
        {0.0f, 0x0004, 90, 0, 4, 0, kSaruHopWatching, 0x77, 90},
        {0.0f, 0x0005, 90, 0, 0, 0, kSaruHopWatching, 0x77, 90},
        {0.0f, 0x0102, 90, 0, 2, 1, kSaruHopWatching, 0x77, 90},
        {1.5f, 0x0003, 90, 1, 0, 0, kSaruHop, 0x77, 0},
        {2.0f, 0x0800, 0, 2, 0, 1, kSaruHop, 0x71, 0},
        {3.0f, 0x0001, 30, 0, 1, 0, kSaruHopWatching, 0x77, 30},
        {-1.0f, 0x0000, 30, 0, 0, 0, kSaruHopWatching, 0x77, 30},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "p1 " << row.p1 << " rx 0x" << std::hex << row.rx);
        Task* t = Thrower(row.p1, row.rx, row.rz);
        const EntityData* e = t->entity;
        const EnemyWork* w = W(t);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(e->mode, row.form);
        EXPECT_EQ(w->param, row.kind);
        EXPECT_EQ(w->auxB0, row.dust);
        EXPECT_EQ(e->action, row.state);
        EXPECT_EQ(w->timer, row.timer);
        ASSERT_NE(e->colli, nullptr);
        EXPECT_EQ(e->colli->shapes[0].contact, row.contact);
        EXPECT_FLOAT_EQ(e->colli->radius, 8.0f);
        EXPECT_FLOAT_EQ(w->nearRange2, 6400.0f) << "(0 + 80) squared";
        // Both rotations carried options, so they must be zero before the model is turned by them;
        // rz of 90 would otherwise tilt it.
        EXPECT_EQ(e->rot.x, 0);
        EXPECT_EQ(e->rot.z, 0);
        EXPECT_EQ(w->flags & 0xC, 0xC);
        TaskDeleteAll();
    }
}

enum Input { kNobody, kNear, kAttacked };

TEST_F(ESaruTest, TheStateMachine) {
    // Only form 0 answers to a near player: it goes from watching to throwing, and back once
    // nobody is near. Forms 1 and 2 keep hopping. An attack ends in kSaruDead in every row that
    // has one, and only then are there 100 points.
    const struct {
        float form;
        int state;
        Input input;
        int next;
    } rows[] = {
        {0, kSaruHopWatching, kNobody, kSaruHopWatching}, {0, kSaruHopWatching, kNear, kSaruThrow},
        {0, kSaruHopWatching, kAttacked, kSaruDead},      {0, kSaruThrow, kNobody, kSaruHopWatching},
        {0, kSaruThrow, kNear, kSaruThrow},               {0, kSaruThrow, kAttacked, kSaruDead},
        {1, kSaruHop, kNobody, kSaruHop},                 {1, kSaruHop, kNear, kSaruHop},
        {2, kSaruHop, kNear, kSaruHop},                   {2, kSaruHop, kAttacked, kSaruDead},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "form " << row.form << " state " << row.state << " input " << row.input);
        // At 400 the player is outside the range of 80, so creation sees nobody near. The near
        // input then moves the player to 45, where 45 squared is 2025, below the 6400 of
        // nearRange2.
        Task* p = AddPlayer(0, 0, {kHome.x + 400.0f, kHome.y, kHome.z});
        // A timer of 100 is far from running out in the single frame tested, so a throw cannot mix
        // into the state change.
        Task* t = Thrower(row.form, 0, 100);
        EntityData* e = t->entity;
        e->action = static_cast<std::uint8_t>(row.state);
        switch (row.input) {
        case kNear: p->entity->pos = {kHome.x + 45.0f, kHome.y, kHome.z}; break;
        case kAttacked:
            // A hit is staged in two parts: the touch names the player's attack, and the flag
            // marks the entity as hit.
            Touch(t, AttackOf(p));
            e->flags |= kEnemyEntityHit;
            break;
        default: break;
        }
        Run(t);
        EXPECT_EQ(e->action, row.next);
        EXPECT_EQ(Score, row.next == kSaruDead ? 100u : 0u);
        Score = 0;
        TaskDeleteAll();
    }
    Task* t = Thrower(0);
    // The dead state lasts one run: the next frame hands the task to TaskDelete.
    t->entity->action = kSaruDead;
    Run(t);
    EXPECT_EQ(t->exec, TaskDelete);
}

// The hop counts its frame and the exec counts it again: a thrower that sees
// a player leaves its hop with the counter at 2, so with a timer of 3 it
// gets ready to throw in its third throwing frame (the counter 4 is the
// first past the timer); while time stands still only the exec counts.
TEST_F(ESaruTest, AHopCountsItsFrameTwice) {
    const struct {
        bool stopped;
        int after; // the counter after the frame that sees the player
    } rows[] = {{false, 2}, {true, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stopped);
        AddPlayer(0, 0, {kHome.x + 45.0f, kHome.y, kHome.z});
        Task* t = Thrower(0, 0x0001, 3);
        EntityData* e = t->entity;
        // An odd starting value shows that the change of state restarts the counter: without the
        // restart it would be 9 or 8 afterwards, not 2 or 1.
        e->counter = 7;
        // Stopped time does not keep the thrower from noticing the player; the state still
        // changes, and only the hop's own count is left out.
        TimeStopMask = row.stopped ? 1 : 0;
        Run(t);
        TimeStopMask = 0;
        ASSERT_EQ(e->action, kSaruThrow);
        EXPECT_EQ(e->counter, row.after);
        if (!row.stopped) {
            for (int frame = 1; frame <= 2; ++frame) {
                Run(t);
                EXPECT_EQ(e->counter, 2 + frame);
                EXPECT_NE(W(t)->motion.request, kSaruReady) << "throwing frame " << frame;
            }
            Run(t);
            EXPECT_EQ(W(t)->motion.request, kSaruReady) << "past the timer in the third throwing frame";
        }
        TaskDeleteAll();
    }
}

// Killed, the thrower flies apart as one piece of its own model with its
// texture list, and the sparks follow.
TEST_F(ESaruTest, ItsDeathThrowsItsModelAndTheSparks) {
    Task* p = AddPlayer(0, 0, {kHome.x + 400.0f, kHome.y, kHome.z});
    Task* t = Thrower(1);
    Touch(t, AttackOf(p));
    t->entity->flags |= kEnemyEntityHit;
    Run(t);
    ASSERT_EQ(t->entity->action, kSaruDead);
    ASSERT_EQ(CountAll(EnemyDebrisPieceExec), 1);
    const EnemyDebrisPiece* piece = nullptr;
    // The level list is a ring, so reaching the head again is turned into null to end the loop.
    // The count above has shown that there is just one piece to find.
    for (Task* c = TaskLevelHeads[3]; c && !piece; c = c->next == TaskLevelHeads[3] ? nullptr : c->next)
        if (c->exec == EnemyDebrisPieceExec) piece = static_cast<const EnemyDebrisPiece*>(c->work4);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->model, SaruModel);
    EXPECT_EQ(piece->texList, SaruTexSlot.list);
    EXPECT_EQ(CountAll(EnemySparkExec), 64);
}

TEST_F(ESaruTest, ThrowsAtTheMomentOfTheMotion) {
    // Kind 1 (contact bomb), a player near, the counter past the timer.
    const struct {
        // From the ready motion the throw falls in a short window: 3.86 is too early, 3.87 and
        // 3.99 throw, 4.0 is too late. In the throwing motion the previous entry decides as well:
        // at 3.9 the thrower lets go only if the previous entry was kSaruThrowing too. Coming from
        // kSaruReady, it has the bomb in hand and keeps it.
        int entry, previous;
        float frame;
        bool held, thrown;
    } rows[] = {
        {kSaruReady, kSaruHopA, 3.86f, false, false},    {kSaruReady, kSaruHopA, 3.87f, false, true},
        {kSaruReady, kSaruHopA, 3.99f, false, true},     {kSaruReady, kSaruHopA, 4.0f, false, false},
        {kSaruThrowing, kSaruReady, 0.5f, true, false},  {kSaruThrowing, kSaruThrowing, 3.9f, false, true},
        {kSaruThrowing, kSaruReady, 3.9f, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "entry " << row.entry << " from " << row.previous << " frame " << row.frame);
        AddPlayer(0, 0, {kHome.x + 45.0f, kHome.y, kHome.z});
        Task* t = Thrower(0, 0x0001, 10);
        EntityData* e = t->entity;
        e->action = kSaruThrow;
        // One past the timer of 10, so the wait is over and only the motion decides whether the
        // bomb is thrown.
        e->counter = 11;
        Playing(W(t), row.entry, row.frame, row.previous);
        Run(t);
        EXPECT_EQ((e->flags & kSaruHolds) != 0, row.held);
        EXPECT_EQ(SaruThrown(t) != nullptr, row.thrown);
        if (row.thrown) {
            EXPECT_EQ(SaruThrown(t)->entity->command, kBombContact);
            EXPECT_EQ(e->counter, 1) << "the counter restarts";
        }
        TaskDeleteAll();
    }
}

TEST_F(ESaruTest, AHeldRingPotThrownBecomesALooseRing) {
    AddPlayer(0, 0, {kHome.x + 45.0f, kHome.y, kHome.z});
    Task* t = Thrower(0, 0x0004, 10);
    EntityData* e = t->entity;
    e->action = kSaruThrow;
    e->counter = 11;
    // Made as a plain bomb and turned into a pot on the line after the check, so the outcome does
    // not depend on chance. The flag set below must go with it, as the thrower would not otherwise
    // count as holding something.
    Task* pot = EnemyBombCreate(t, &e->pos, kBombPlain, kBombHeld);
    ASSERT_NE(pot, nullptr);
    pot->entity->command = kBombRingPot; // the one pot in twenty that stays a pot
    e->flags |= kSaruHolds;
    Playing(W(t), kSaruReady, 3.9f, kSaruHopA);
    // Two different values, so that a swapped counter or one raised twice would show.
    ScatteredRingCounters[0] = 7;
    ScatteredRingCounters[1] = 3;
    Run(t);
    EXPECT_EQ(CountAll(EnemyBombExec), 0) << "the pot is gone";
    EXPECT_EQ(CountAll(Tobitiri), 1) << "a ring the player can pick up";
    // The loose ring is not remembered as a thrown bomb, so the thrower has nothing left to
    // follow.
    EXPECT_EQ(SaruThrown(t), nullptr);
    EXPECT_EQ(ScatteredRingCounters[0], 8) << "both scattered-ring counters rise by one";
    EXPECT_EQ(ScatteredRingCounters[1], 4);
    // A contact bomb thrown the same way counts nothing.
    TaskDeleteAll();
    AddPlayer(0, 0, {kHome.x + 45.0f, kHome.y, kHome.z});
    t = Thrower(0, 0x0001, 10);
    t->entity->action = kSaruThrow;
    t->entity->counter = 11;
    Playing(W(t), kSaruReady, 3.9f, kSaruHopA);
    Run(t);
    EXPECT_NE(SaruThrown(t), nullptr);
    // The counters were not reset between the two throws; 8 and 4 are what the pot left, so the
    // contact bomb added nothing.
    EXPECT_EQ(ScatteredRingCounters[0], 8);
    EXPECT_EQ(ScatteredRingCounters[1], 4);
}

TEST_F(ESaruTest, AHeldObjectSitsAtTheHandOfThePosedModel) {
    // Body at (0, 3, 0) with the hand under it at (3, 6, 0): the hand's origin
    // is (3, 9, 0) in the model, turned by the yaw and moved to (50, 0, 50).
    auto* nodes = static_cast<qzObject*>(platform::LowAlloc(2 * sizeof(qzObject)));
    // Clears the links and all other fields not set below, since the block comes raw from
    // LowAlloc. A stray child or sibling link would send the walk over the nodes to a wild
    // address.
    std::memset(static_cast<void*>(nodes), 0, 2 * sizeof(qzObject));
    nodes[0].pos[1] = 3.0f;
    nodes[1].pos[0] = 3.0f;
    nodes[1].pos[1] = 6.0f;
    // The cleared scale of 0 would shrink each node's matrix to a point and lose the hand's
    // offset.
    for (qzObject* n : {&nodes[0], &nodes[1]}) n->scl[0] = n->scl[1] = n->scl[2] = 1.0f;
    nodes[0].child = &nodes[1];
    // The hand (3, 9, 0) plus the home (50, 0, 50) gives (53, 9, 50) at yaw 0. A kind 2 bomb is
    // raised by its scale times 5, here 2.5, to 11.5; a kind 1 bomb by its scale alone, to 9.5. A
    // quarter turn, 0x4000, swings the hand's 3 from +x to -z, so z becomes 47. Without the hand
    // node only the raise is left above the body, 2.5.
    const struct {
        const char* what;
        int kind, entry;
        std::int32_t yaw;
        bool handNode;
        qzVector at;
    } rows[] = {
        {"kind 2 held, facing 0: raised by 0.5 x 5", kBombLarge, kSaruHolding, 0, true, {53.0f, 11.5f, 50.0f}},
        {"kind 2 held, a quarter turn", kBombLarge, kSaruHolding, 0x4000, true, {50.0f, 11.5f, 47.0f}},
        {"kind 2 in the wind-up", kBombLarge, kSaruWindUp, 0x4000, true, {50.0f, 11.5f, 47.0f}},
        {"kind 1 while throwing, half a turn: raised by 0.5", kBombContact, kSaruThrowing, 0x8000, true,
         {47.0f, 9.5f, 50.0f}},
        {"kind 1 while getting ready: left where it is", kBombContact, kSaruReady, 0, true, {-1.0f, -1.0f, -1.0f}},
        {"a model without the hand: at the body", kBombLarge, kSaruHolding, 0x4000, false, {50.0f, 2.5f, 50.0f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        nodes[0].child = row.handNode ? &nodes[1] : nullptr;
        SaruModel = &nodes[0];
        // The player straight ahead, so that the thrower keeps its yaw.
        const float c = qzCosAng(row.yaw), sn = qzSinAng(row.yaw);
        // Yaw turns +x towards -z, hence the minus: at 0x4000 the player stands at z 5, right in
        // front of the thrower.
        AddPlayer(0, 0, {kHome.x + 45.0f * c, kHome.y, kHome.z - 45.0f * sn});
        Task* t = Thrower(0, row.kind, 100);
        EntityData* e = t->entity;
        e->action = kSaruThrow;
        e->rot.y = row.yaw;
        Task* held = EnemyBombCreate(t, &e->pos, row.kind, kBombHeld);
        ASSERT_NE(held, nullptr);
        held->entity->scale.y = 0.5f;
        // A position no row would compute. If it is still there after the run, the thrower did not
        // move the object.
        held->entity->pos = {-1.0f, -1.0f, -1.0f};
        e->flags |= kSaruHolds;
        Playing(W(t), row.entry, 0.5f, kSaruHopA);
        Run(t);
        EXPECT_EQ(e->rot.y & 0xFFFF, row.yaw);
        const qzVector& p = held->entity->pos;
        EXPECT_NEAR(p.x, row.at.x, 1e-3f);
        EXPECT_NEAR(p.y, row.at.y, 1e-3f);
        EXPECT_NEAR(p.z, row.at.z, 1e-3f);
        TaskDeleteAll();
    }
    // The model pointer leaves the nodes before they are freed, as TearDown and later code must
    // not find it pointing into a released block.
    SaruModel = &g_saruModel;
    platform::LowFree(nodes);
}

TEST_F(ESaruTest, AKindTwoThrowerBlowsItselfUpAfterItsSecondWindUp) {
    AddPlayer(0, 0, {kHome.x + 45.0f, kHome.y, kHome.z});
    Task* t = Thrower(0, 0x0002, 10);
    EntityData* e = t->entity;
    e->action = kSaruThrow;
    // Before the timer runs out it takes a large bomb in hand.
    Run(t);
    EXPECT_TRUE(e->flags & kSaruHolds);
    EXPECT_EQ(W(t)->motion.request, kSaruHolding);
    e->counter = 11;
    Playing(W(t), kSaruWindUpAgain, 9.0f, kSaruWindUp);
    // Set after Playing, which clears the events. The end of the second wind-up is what sets the
    // bomb off.
    W(t)->motion.events = kEnemyMotionEnded;
    Run(t);
    EXPECT_EQ(e->action, kSaruDead) << "destroyed by its own bomb";
    EXPECT_EQ(Score, 100u);
    EXPECT_EQ(CountAll(EnemyBombExec), 1) << "the large bomb going off where it was held";
}

// Form 1 with a player 400 away throws nothing by itself, so the bomb linked here is the only one
// the thrower can forget.
TEST_F(ESaruTest, ItForgetsAThrownBombByTheBombsOwnBlastMark) {
    const struct {
        const char* what;
        bool marked, gone, throwerFlag;
        bool forgotten, sound;
    } rows[] = {
        {"a flying bomb", false, false, false, false, false},
        {"its blast touched list 9", true, false, false, true, true},
        {"the bomb is gone", false, true, false, true, false},
        {"the thrower's own flag 0x200 is no mark", false, false, true, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        AddPlayer(0, 0, {kHome.x + 400.0f, kHome.y, kHome.z});
        Task* t = Thrower(1);
        Task* bomb = EnemyBombCreate(nullptr, &t->entity->pos, kBombPlain, kBombPlaced);
        ASSERT_NE(bomb, nullptr);
        // The thrower's spare1 holds the link to the bomb, while the bomb's own spare1 holds its
        // mark bits. The same field has a different use on each task.
        t->spare1.p = bomb;
        if (row.marked) bomb->spare1.u |= kBombBlastMark;
        // The bomb counts as gone as soon as its exec is TaskDelete, while the task itself can
        // still be read.
        if (row.gone) bomb->exec = TaskDelete;
        if (row.throwerFlag) t->entity->flags |= 0x200;
        Run(t);
        EXPECT_EQ(SaruThrown(t) == nullptr, row.forgotten);
        EXPECT_EQ(Playing(t, 0x400A), row.sound);
        TaskDeleteAll();
        // The sound of the marked row would otherwise still be playing when the next row checks
        // for silence.
        SeVoicesReset();
    }
}

} // namespace e_saru_test
