// The weak-point golem: counted hit points and the opening of its weak points
// as a table with rows on each side of each edge, the hit lock, the breaking
// of the weak points up to the defeat, its state table, its particles on a
// seeded rand, and the head's collision block renewed in place.
#include "src/BossGolemE/golem_e.h"
#include "src/BossGolemE/golem_e_effects.h"
#include "src/BossGolemE/golem_e_states.h"
#include "src/BossGolemE/golem_e_weak.h"

#include "graphics/motion/motion_ctrl.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/BossCommon/boss.h"
#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/golem/golem_states.h"
#include "src/stage_kit/golem/golem_work.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace golem_e_test {

// A motion table of 64 one-shot rows of 60 frames that hold at their end.
MotionTableEntry g_table[64];

class GolemETest : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        for (MotionTableEntry& e : g_table) e = {nullptr, kMotionEndHold, 0, -1, 8, 0.0f, 60.0f, 1.0f};
        const qzVector origin = {0.0f, 0.0f, 0.0f};
        golem_ = BossGolemECreate(&origin);
        ASSERT_NE(golem_, nullptr);
        ASSERT_NE(CurrentGolemWork, nullptr);
        MotionCtrlInit(GolemMotionOf(golem_), g_table);
        shot_ = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "shot");
        CollisionShape s{};
        s.a = 2.0f;
        CollisionInit(shot_, &s, 1, 1);
        shot_->entity->mode = kGolemEShotKind;
    }
    void TearDown() override {
        TaskDeleteAll();
        CurrentGolemWork = nullptr;
        ObjectLandTest::TearDown();
    }
    static GolemWork& W() { return *CurrentGolemWork; }
    // The shot at height y touches the task's collision this frame.
    void ShotTouches(Task* target, float y) {
        shot_->entity->pos = {0.0f, y, 0.0f};
        shot_->entity->flags = 0;
        CollisionInfo* c = target->entity->colli;
        ASSERT_NE(c, nullptr);
        c->flags |= kColliTouched;
        c->lastOther = shot_->entity->colli;
    }
    static void Untouch(Task* target) {
        target->entity->colli->flags &= ~kColliTouched;
        target->entity->colli->lastOther = nullptr;
    }
    static bool InList4(const Task* t) {
        for (int i = 0; i < CollisionLists.counts[4]; ++i)
            if (CollisionLists.tasks[4][i] == t) return true;
        return false;
    }
    // The children of a task (its child list is circular).
    static std::vector<Task*> Children(const Task* t) {
        std::vector<Task*> out;
        Task* c = t->firstChild;
        if (!c) return out;
        do {
            out.push_back(c);
            c = c->next;
        } while (c && c != t->firstChild);
        return out;
    }
    static void RunWeakPoints() {
        for (Task* t : GolemWeakTasks)
            if (t) GolemWeakExec(t);
    }

    Task* golem_ = nullptr;
    Task* shot_ = nullptr;
};

TEST_F(GolemETest, CreatedWithSixPowerThreeArmouredWeakPointsAndNineParts) {
    EXPECT_EQ(W().variant, 1);
    EXPECT_FLOAT_EQ(W().power, 6.0f);
    EXPECT_FLOAT_EQ(W().powerMax, 6.0f);
    EXPECT_FLOAT_EQ(W().powerLow, 2.0f);
    EXPECT_EQ(W().hitCount, 0);
    for (int i = 0; i < kGolemWeakCount; ++i) {
        const GolemWeakWork* w = GolemWeakWorkAt(i);
        ASSERT_NE(w, nullptr) << i;
        EXPECT_EQ(w->state, kWeakArmoured);
        EXPECT_EQ(w->threshold, 20 * (i + 1));
    }
    for (Task* part : GolemPartTasks) EXPECT_NE(part, nullptr);
}

TEST_F(GolemETest, HitCountingAndOpeningByTable) {
    enum Target { kBody, kArmour0, kArmour2 };
    const struct Row {
        int before;
        Target target;
        float shotY;
        int after;
        float cost;
        bool spent;
        int open; // weak points open after the weak points' next frame
        const char* why;
    } rows[] = {
        {0, kBody, 180.5f, 1, 0.025f, true, 0, "a high body shot counts one"},
        {0, kBody, 180.0f, 0, 0.0f, false, 0, "at 180 the body counts nothing"},
        {18, kBody, 200.0f, 19, 0.025f, true, 0, "19: still armoured"},
        {19, kBody, 200.0f, 20, 0.025f, true, 1, "20 opens weak point 0"},
        {17, kArmour0, 0.0f, 20, 0.075f, true, 1, "an armour hit counts three at any height"},
        {16, kArmour0, 0.0f, 19, 0.075f, true, 0, "three short of 20 at 19"},
        {39, kBody, 200.0f, 40, 0.025f, true, 2, "40 opens weak point 1"},
        {38, kBody, 200.0f, 39, 0.025f, true, 1, "39: only weak point 0 open"},
        {59, kBody, 200.0f, 60, 0.025f, true, 3, "60 opens the last"},
        {57, kArmour2, 0.0f, 60, 0.075f, true, 3, "armour to 60"},
        {58, kArmour2, 0.0f, 61, 0.075f, true, 3, "armour below 60 may pass it"},
        {60, kArmour2, 0.0f, 60, 0.0f, false, 3, "at 60 the armour counts nothing"},
        {60, kBody, 200.0f, 60, 0.0f, false, 3, "at 60 the body counts nothing"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        GolemWork& w = W();
        w.hitCount = r.before;
        w.hitLock = w.hitFlash = 0;
        w.power = 6.0f;
        for (int i = 0; i < kGolemWeakCount; ++i) {
            GolemWeakWork* weak = GolemWeakWorkAt(i);
            weak->state = kWeakArmoured;
            weak->nextState = -1;
            weak->flash = 0;
        }
        CollisionListsReset();
        RunWeakPoints(); // armoured this frame (the count may already open one next frame)
        Task* part = GolemPartTasks[2];
        Task* target = r.target == kBody ? part : GolemWeakTasks[r.target == kArmour0 ? 0 : 2];
        for (Task* t : GolemPartTasks) Untouch(t);
        for (Task* t : GolemWeakTasks) Untouch(t);
        ShotTouches(target, r.shotY);
        GolemEPartHitCheck(part);
        EXPECT_EQ(w.hitCount, r.after);
        EXPECT_NEAR(w.power, 6.0f - r.cost, 1e-6f);
        EXPECT_EQ((shot_->entity->flags & kGolemEShotSpent) != 0, r.spent);
        EXPECT_EQ(w.hitLock, r.spent ? 1 : 0);
        // The frame that sees the count reaches the threshold; the next opens.
        RunWeakPoints();
        RunWeakPoints();
        int open = 0;
        for (int i = 0; i < kGolemWeakCount; ++i) open += GolemWeakWorkAt(i)->state == kWeakOpen ? 1 : 0;
        EXPECT_EQ(open, r.open);
        TaskDeleteAll();
        TearDown();
        SetUp();
    }
}

TEST_F(GolemETest, TwoShotsInAFrameCountOnceAndTheLockHoldsSixFrames) {
    RunWeakPoints();
    ShotTouches(GolemPartTasks[3], 200.0f);
    GolemEPartHitCheck(GolemPartTasks[3]);
    ShotTouches(GolemPartTasks[4], 200.0f);
    GolemEPartHitCheck(GolemPartTasks[4]);
    EXPECT_EQ(W().hitCount, 1);
    EXPECT_EQ(W().hitFlash, kGolemFlashFrames);
    // A locked part stays in its list (it still stops shots) but counts nothing.
    CollisionListsReset();
    GolemEPartHitCheck(GolemPartTasks[4]);
    EXPECT_TRUE(InList4(GolemPartTasks[4]));
    for (int f = 1; f <= 6; ++f) {
        GolemEFlashCountdown();
        EXPECT_EQ(W().hitLock, 1) << "countdown " << f;
    }
    GolemEFlashCountdown();
    EXPECT_EQ(W().hitLock, 0);
    // An armour flash holds the lock too, once the body's has run out.
    GolemWeakWorkAt(1)->flash = 1;
    W().hitLock = 1;
    GolemEFlashCountdown();
    EXPECT_EQ(W().hitLock, 1);
    EXPECT_EQ(GolemWeakWorkAt(1)->flash, 0);
    GolemEFlashCountdown();
    EXPECT_EQ(W().hitLock, 0);
}

TEST_F(GolemETest, PartsLeaveTheirListAtSixty) {
    const struct {
        int count;
        bool listed;
    } rows[] = {{59, true}, {60, false}, {61, false}};
    for (const auto& r : rows) {
        W().hitCount = r.count;
        W().hitLock = 0;
        CollisionListsReset();
        Untouch(GolemPartTasks[0]);
        GolemEPartHitCheck(GolemPartTasks[0]);
        EXPECT_EQ(InList4(GolemPartTasks[0]), r.listed) << r.count;
    }
}

TEST_F(GolemETest, ThreeBrokenWeakPointsAndSixtyPointsUseUpThePower) {
    W().hitCount = 60;
    W().power = 6.0f - 1.5f; // what sixty counted points cost at most
    RunWeakPoints();         // all three reach their threshold
    RunWeakPoints();         // and open, each with three targets
    for (int i = 0; i < kGolemWeakCount; ++i) {
        SCOPED_TRACE(i);
        Task* weak = GolemWeakTasks[i];
        ASSERT_EQ(GolemWeakWorkAt(i)->state, kWeakOpen);
        int targets = 0;
        for (Task* c : Children(weak))
            if (c->exec == GolemWeakTargetStart || c->exec == GolemWeakTargetExec) ++targets;
        EXPECT_EQ(targets, kGolemWeakTargets);
        for (Task* c : Children(weak)) {
            if (c->exec == GolemWeakTargetStart) GolemWeakTargetStart(c);
            if (c->exec != GolemWeakTargetExec) continue;
            c->entity->flags |= 0x4; // destroyed by the player's attack
            GolemWeakTargetExec(c);
        }
        const float before = W().power;
        GolemWeakExec(weak); // sees the three targets done
        GolemWeakExec(weak); // breaks
        EXPECT_EQ(GolemWeakWorkAt(i)->state, kWeakBroken);
        EXPECT_NEAR(W().power, before - kGolemWeakBreakCost, 1e-5f);
    }
    EXPECT_LT(W().power, 0.0f);
    GolemCheckDefeat(golem_);
    EXPECT_EQ(W().nextState, kGolemDefeated);
    EXPECT_FLOAT_EQ(W().power, 0.0f);
}

// The lock-on can take an open weak point's targets while the player is
// within 11264 units of the way the weak point faces, both angles taken from
// the golem's facing, wherever the golem has turned. Weak point 0 faces -4733
// on the golem, so its edges lie at 6531 and -15997 from the golem's facing.
// The body part's world matrix turns with the golem, as the draw leaves it.
TEST_F(GolemETest, AWeakPointsTargetsAreTakenWithinItsFacingWhereverTheGolemFaces) {
    W().hitCount = 20;
    RunWeakPoints(); // weak point 0 reaches its threshold
    RunWeakPoints(); // and opens with its three targets
    Task* weak = GolemWeakTasks[0];
    ASSERT_EQ(GolemWeakWorkAt(0)->state, kWeakOpen);
    Task* target = nullptr;
    for (Task* c : Children(weak))
        if (c->exec == GolemWeakTargetStart && !target) target = c;
    ASSERT_NE(target, nullptr);
    GolemWeakTargetStart(target);
    AddPlayer(0, 0, {0.0f, 200.0f, 210.0f});
    const struct {
        int yaw;      // the golem's
        int relative; // the player's direction from the golem's facing
        bool listed;
        const char* why;
    } rows[] = {
        {0, 0, true, "in front, the golem facing +z"},
        {0x8000, 0, true, "in front, the golem turned half round"},
        {0x4000, 0, true, "in front, the golem turned a quarter"},
        {0x8000, 0x7000, false, "behind the golem"},
        {0, -0x7000, false, "behind, the golem facing +z"},
        {0x4000, 6467, true, "just inside the edge on the left"},
        {0x4000, 6597, false, "just outside the edge on the left"},
        {0xC000, -15933, true, "just inside the edge on the right"},
        {0xC000, -16063, false, "just outside the edge on the right"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        W().yaw = r.yaw;
        qzMatrix body = {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 150.0f, 0.0f, 0.0f, 1.0f, 0.0f}};
        qzMtxRotY(&body, r.yaw);
        GolemPartMatrices[0] = body;
        const float d = static_cast<float>(r.yaw + r.relative) / kQzAngPerRad;
        PlayerEntities[0]->pos = {210.0f * std::sin(d), 200.0f, 210.0f * std::cos(d)};
        ASSERT_NEAR(GolemAngleToPlayer(), static_cast<std::int16_t>(r.relative), 2) << "the player is not where the row puts it";
        CollisionListsReset();
        GolemWeakExec(weak);
        GolemWeakTargetExec(target);
        bool listed = false;
        for (int i = 0; i < CollisionLists.counts[2]; ++i) listed = listed || CollisionLists.tasks[2][i] == target;
        EXPECT_EQ(listed, r.listed);
    }
}

TEST_F(GolemETest, StateTableSharesAllButItsSweepsAndDefeat) {
    const GolemStateFunc expected[kGolemStateCount] = {
        GolemIntro,    GolemIdle,    GolemTrack,   GolemAimRight,    GolemAimLeft,   GolemSlamRight,
        GolemSlamLeft, GolemESweepA, GolemESweepB, GolemDoubleSweep, GolemEDefeated,
    };
    for (int i = 0; i < kGolemStateCount; ++i) EXPECT_EQ(GolemEStateTable[i], expected[i]) << i;
}

TEST_F(GolemETest, APlayerBehindStartsASweepAndItsMotionInTheSameFrame) {
    const struct {
        int side; // 1: the player behind on the golem's left
        int state, entry;
    } rows[] = {{1, kGolemRingSweepB, 53}, {-1, kGolemRingSweepA, 44}};
    AddPlayer(0, 0, {0.0f, 250.0f, 200.0f});
    for (const auto& r : rows) {
        GolemWork& w = W();
        w.state = kGolemIdle;
        w.nextState = -1;
        w.idleFrames = 100000;
        w.highFrames = 100000;
        w.yaw = 0;
        MotionCtrlSetNow(GolemMotionOf(golem_), 1);
        GolemMotionOf(golem_)->flags |= kMotionCtrlEnd;
        // Behind: a direction 0x5000 off the golem's facing, outside the near circle.
        const int theta = 0x4000 - r.side * 0x5000;
        const float rad = static_cast<float>(theta) / kQzAngPerRad;
        PlayerEntities[0]->pos = {200.0f * std::cos(rad), 250.0f, 200.0f * std::sin(rad)};
        GolemEStateTable[kGolemIdle](golem_);
        EXPECT_EQ(w.nextState, r.state) << r.side;
        EXPECT_EQ(GolemMotionOf(golem_)->nextIndex, r.entry) << r.side; // blending into it
    }
}

// A sweep runs its start, loop and end entries and goes idle, whether the
// motion table holds each entry at its end (the handler starts the next) or
// chains them itself; with either table the golem is idle again in time.
TEST_F(GolemETest, ASweepGoesIdleWithHoldingAndChainingMotionTables) {
    const struct {
        const char* name;
        int endMode; // of the start and loop entries
        int state, start, loop, end;
    } rows[] = {
        {"holding, sweep A", kMotionEndHold, kGolemRingSweepA, 44, 45, 46},
        {"chaining, sweep A", kMotionEndNext, kGolemRingSweepA, 44, 45, 46},
        {"holding, sweep B", kMotionEndHold, kGolemRingSweepB, 53, 54, 55},
        {"chaining, sweep B", kMotionEndNext, kGolemRingSweepB, 53, 54, 55},
    };
    AddPlayer(0, 0, {0.0f, 250.0f, 200.0f});
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        for (const int e : {r.start, r.loop}) {
            g_table[e].endMode = static_cast<std::int16_t>(r.endMode);
            g_table[e].next = r.endMode == kMotionEndNext ? e + 1 : -1;
        }
        GolemWork& w = W();
        w.state = r.state;
        w.nextState = -1;
        w.subState = 0;
        w.power = 3.0f;
        MotionCtrlSetNow(GolemMotionOf(golem_), r.start);
        std::set<int> entries;
        int frames = 0;
        // Three 60-frame entries and their blends: well inside 400 frames.
        while (w.nextState != kGolemIdle && frames < 400) {
            GolemEStateTable[r.state](golem_);
            MotionCtrlUpdate(GolemMotionOf(golem_));
            entries.insert(GolemMotionEntry(golem_));
            ++frames;
        }
        EXPECT_EQ(w.nextState, kGolemIdle) << "stuck in step " << w.subState << " at entry " << GolemMotionEntry(golem_);
        EXPECT_GE(frames, 180) << "an entry was cut short";
        EXPECT_TRUE(entries.count(r.loop) && entries.count(r.end));
        for (const int e : {r.start, r.loop}) {
            g_table[e].endMode = kMotionEndHold;
            g_table[e].next = -1;
        }
    }
}

TEST_F(GolemETest, ParticleBlocksAreSizedByTheirRecordsAndRepeatOnASeed) {
    // The block holds seven native records (pointers of this machine's width).
    EXPECT_EQ(sizeof(GolemEParticleBlock), kGolemEParticleCount * sizeof(GolemEParticle));
    const qzVector at = {10.0f, 200.0f, -5.0f};
    platform::crt::Srand(1234);
    Task* a = GolemEHitSparks(GolemPartTasks[0], &at);
    ASSERT_NE(a, nullptr);
    ASSERT_GE(MemBlockSize(a->work4), sizeof(GolemEParticleBlock));
    platform::crt::Srand(1234);
    Task* b = GolemEHitSparks(GolemPartTasks[0], &at);
    ASSERT_NE(b, nullptr);
    const auto* pa = static_cast<const GolemEParticleBlock*>(a->work4);
    const auto* pb = static_cast<const GolemEParticleBlock*>(b->work4);
    EXPECT_EQ(std::memcmp(pa, pb, sizeof(GolemEParticleBlock)), 0);
    for (const GolemEParticle& p : pa->p) {
        EXPECT_EQ(p.live, 1);
        EXPECT_EQ(p.life, 90);
        EXPECT_GE(p.scale.x, 0.75f * 1.75f - 1e-4f);
        EXPECT_LE(p.scale.x, 1.25f * 1.75f + 1e-4f);
        const float speed = std::sqrt(p.velocity.x * p.velocity.x + p.velocity.y * p.velocity.y + p.velocity.z * p.velocity.z);
        EXPECT_GE(speed, 0.75f * 0.8f - 1e-4f);
        EXPECT_LE(speed, 0.75f * 1.2f + 1e-4f);
        for (const int s : p.angSpeed) {
            EXPECT_GE(std::abs(s), 921);
            EXPECT_LE(std::abs(s), 1126);
        }
        // Starts just off the struck point, at most 0.275 away.
        const float d = std::hypot(p.pos.x - at.x, p.pos.y - at.y, p.pos.z - at.z);
        EXPECT_LE(d, 0.2751f);
    }
    // The records live 90 frames (unless they fall below the ground first).
    for (int f = 0; f < 89; ++f) GolemEParticlesExec(a);
    EXPECT_NE(a->exec, TaskDelete);
    GolemEParticlesExec(a);
    EXPECT_EQ(a->exec, TaskDelete);
    for (const GolemEParticle& p : pa->p) EXPECT_EQ(p.live, 0);
}

TEST_F(GolemETest, ArmourBurstOfAnOpeningWeakPointOnASeed) {
    platform::crt::Srand(77);
    Task* burst = GolemWeakArmourBurst(GolemWeakTasks[1]);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->parent, GolemWeakTasks[1]);
    const auto* block = static_cast<const GolemEParticleBlock*>(burst->work4);
    for (const GolemEParticle& p : block->p) {
        EXPECT_EQ(p.live, 1);
        EXPECT_EQ(p.life, 150);
        EXPECT_GE(p.scale.x, 0.75f * 1.5f - 1e-4f);
        EXPECT_LE(p.scale.x, 1.25f * 1.5f + 1e-4f);
    }
}

TEST_F(GolemETest, HeadStrikeRenewsItsCollisionInPlaceAndStrikesInItsEntries) {
    Task* head = nullptr;
    for (Task* c : Children(golem_))
        if (c->exec == GolemEHeadStrikeExec) head = c;
    ASSERT_NE(head, nullptr);
    CollisionInfo* info = head->entity->colli;
    ASSERT_NE(info, nullptr);
    const struct {
        int entry;
        bool listed;
    } rows[] = {{33, false}, {34, true}, {35, false}, {38, true}, {42, true}, {43, false}};
    for (const auto& r : rows) {
        MotionCtrlSetNow(GolemMotionOf(golem_), r.entry);
        info->hits[0] = {0, 0, 0, shot_};
        info->hitCount = 1;
        info->flags |= kColliTouched;
        info->shapes[0].a = 99.0f;
        CollisionListsReset();
        GolemEHeadStrikeExec(head);
        // The same block, as fresh as a new one: no hit kept, the sphere reset.
        EXPECT_EQ(head->entity->colli, info) << r.entry;
        EXPECT_EQ(info->hitCount, 0);
        EXPECT_EQ(info->flags & kColliTouched, 0);
        EXPECT_FLOAT_EQ(info->shapes[0].a, 45.0f);
        EXPECT_EQ(InList4(head), r.listed) << r.entry;
    }
}

TEST_F(GolemETest, LampsChangeEveryThirtyFramesTenApart) {
    const struct {
        int index;
        std::uint32_t frame;
        int yellow;
    } rows[] = {{1, 19, 0}, {1, 20, 1}, {1, 49, 1}, {1, 50, 0}, {0, 29, 0}, {0, 30, 1}, {2, 9, 0}, {2, 10, 1}};
    for (const auto& r : rows) EXPECT_EQ(GolemWeakLampYellow(r.index, r.frame), r.yellow) << r.index << " " << r.frame;
}

TEST_F(GolemETest, HandsStrikeOnlyInStrikesAndSweepWindows) {
    const struct {
        int entry;
        float frame;
        int sweep;
    } rows[] = {{44, 35.0f, 0}, {44, 36.0f, 1}, {45, 25.0f, 0}, {45, 25.5f, 1}, {45, 124.5f, 1}, {45, 125.0f, 0},
                {53, 36.0f, 1}, {1, 50.0f, 0}};
    for (const auto& r : rows) {
        MotionCtrl* m = GolemMotionOf(golem_);
        MotionCtrlSetNow(m, r.entry);
        m->current.frame = r.frame;
        EXPECT_EQ(GolemEHandSweepActive(golem_), r.sweep) << r.entry << " " << r.frame;
    }
}

} // namespace golem_e_test
