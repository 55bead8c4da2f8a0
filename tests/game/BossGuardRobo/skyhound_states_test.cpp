// SkyHound's machine as (state, input, next state) rows with a row on each
// side of every compare; the exec's hits, hover, floor and blink; and the
// glide camera at the top of the camera stack.
#include "src/BossGuardRobo/SkyHound/sky_hound.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/motion/motion_ctrl.h"
#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "src/BossCommon/boss.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/stage_hooks.h"
#include "src/world/move.h"

#include <gtest/gtest.h>

#include <functional>

namespace skyhound_states_test {

// Puts the boss into a chosen state, substate and timer, runs one frame, and compares where it
// ends up. The fixture builds a new boss through SkyHoundCreate and stands in for player 1 and for
// the stage clear hook, whose calls are counted here. Table rows go through SkyHoundRows::Check,
// which calls a single state handler; the tests of hits, height and blinking call BossSkyHoundExec
// instead. The glide camera and the display are called directly, and checked against the camera
// stack and the render state they leave.
int g_clears = 0;
void CountClear(int) { ++g_clears; }

class SkyHoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
        TaskDeleteAll();
        savedPlayer_ = PlayerEntities[0];
        savedClear_ = StageClearHook;
        // The player slot points at the fixture's own entity, so a test moves player 1 by writing
        // to player_, with no player task running.
        PlayerEntities[0] = &player_;
        StageClearHook = CountClear;
        Make();
    }
    void TearDown() override {
        TaskDeleteAll();
        // The slot and the hook are global, and player_ goes away with the fixture, so both get
        // their old values back for the tests that follow.
        PlayerEntities[0] = savedPlayer_;
        StageClearHook = savedClear_;
    }
    // Called by SetUp and again for each row or case, so that flags, missiles, positions or hit
    // points left by one do not reach the next. The boss starts at x 170 with the player at the
    // origin, which the rows rely on where they set no position.
    void Make() {
        TaskDeleteAll();
        player_ = {};
        g_clears = 0;
        const qzVector at = {170.0f, 0.0f, 0.0f};
        ASSERT_EQ(SkyHoundCreate(&at), 1);
        // SkyHoundCreate returns a number, not the task; the new boss is picked up from the
        // global.
        boss_ = SkyHoundTask;
        ASSERT_NE(boss_, nullptr);
    }

public:
    // These helpers are public because the rows' lambdas are not members of the fixture and reach
    // the boss through a reference to it.
    EntityData& E() { return *boss_->entity; }
    BossWork& B() { return *static_cast<BossWork*>(boss_->work4); }
    MoveWork& M() { return *static_cast<MoveWork*>(boss_->work2); }
    GroboBossWork& G() { return SkyHoundWorkOf(boss_)->grobo; }
    EntityData& P() { return player_; }
    // The state machine lives in the entity: action is the state, command the substate and counter
    // the timer. State and substate are cut to 8 bits, the timer to 16.
    void Put(int state, int sub, int timer = 0) {
        E().action = static_cast<std::uint8_t>(state);
        E().command = static_cast<std::uint8_t>(sub);
        E().counter = static_cast<std::uint16_t>(timer);
    }
    // Runs the handler of the current state alone, without the exec's hits, movement or floor. The
    // state must have a handler: entries 0 and 7 of the table are null.
    void Step() { SkyHoundStateTable[E().action](boss_); }
    // The hit is marked on the cockpit's own task, not on the boss's shapes; the next
    // BossSkyHoundExec picks it up.
    void HitCockpit() { G().cockpit->entity->colli->flags |= kColliDamaged; }
    // The flag marks a shape as off, so a clear bit means on.
    bool ShapeOn(int i) { return !(E().colli->shapes[i].flags & kShapeDisabled); }

protected:
    Task* boss_ = nullptr;
    EntityData player_{};
    EntityData* savedPlayer_ = nullptr;
    void (*savedClear_)(int) = nullptr;
};

TEST_F(SkyHoundTest, StartsHoveringFiftyUpInTheIntroWithFivePointsAndItsHandlers) {
    EXPECT_EQ(E().action, kSkyHoundIntro);
    EXPECT_EQ(B().power, 5.0f);
    // The start point passed in has y 0, so the 50 is the boss's own height.
    EXPECT_EQ(E().pos.y, 50.0f);
    EXPECT_EQ(E().rot.y, -0x4000);
    EXPECT_EQ(M().gravity, -0.03f);
    EXPECT_EQ(E().colli->shapeCount, kSkyHoundShapes);
    EXPECT_FALSE(ShapeOn(3)) << "the long shape under the body starts off";
    EXPECT_NE(G().cockpit, nullptr);
    // Control is off from the creation on; the row for the intro's last frame expects it back on.
    EXPECT_EQ(PlayerControlEnabled[0], 0);
    // The comparison works both ways: 0 and 7 must be empty, and each other state must have a
    // handler.
    for (int s = 0; s < kSkyHoundStateCount; ++s)
        EXPECT_EQ(SkyHoundStateTable[s] == nullptr, s == 0 || s == 7) << "state " << s;
    // The typed record stands in for the original's fixed 196 bytes: its
    // twelve missile slots and both turrets are there.
    EXPECT_GE(sizeof(SkyHoundWork), sizeof(GroboBossWork));
    EXPECT_EQ(sizeof(G().missiles) / sizeof(Task*), 12u);
}

struct Row {
    const char* what;
    int state, sub, timer;
    // Runs after the state has been put in place and before the step, so it can change anything
    // the handler reads.
    std::function<void(SkyHoundTest&)> input;
    int next;
    int nextSub; // -1: not checked
    std::function<void(SkyHoundTest&)> check = nullptr;
};

class SkyHoundRows : public SkyHoundTest {
public:
    // The order matters: Make would wipe whatever was set before it, and the input may override
    // what Put wrote. One row is exactly one handler call.
    void Check(const Row& r) {
        SCOPED_TRACE(r.what);
        Make();
        Put(r.state, r.sub, r.timer);
        if (r.input) r.input(*this);
        Step();
        EXPECT_EQ(E().action, r.next);
        if (r.nextSub >= 0) {
            EXPECT_EQ(E().command, r.nextSub);
        }
        if (r.check) r.check(*this);
    }
};

using T = SkyHoundTest;
// The value is captured by copy, so the returned function stays valid after this call has ended.
auto Power(float p) { return [p](T& t) { t.B().power = p; }; }

TEST_F(SkyHoundRows, ChoosingTheAttackGoesByTheHitPointsAndTheFirstHit) {
    // The hit points are a float but the choice goes by whole points: 3.99 takes the branch of 3
    // and 1.99 that of 1. From 4 points up the boss makes passes; below that it starts with
    // lock-on shots.
    const Row rows[] = {
        {"5: four passes, the first not firing", 2, 0, 0, [](T& t) {
             t.B().power = 5.0f;
             // Set beforehand so that the check can tell a cleared flag from one that was never
             // set.
             t.E().flags |= kGroboFiringPass;
         }, kSkyHoundStrafe, 0, [](T& t) {
             EXPECT_EQ(t.G().passes, 4);
             EXPECT_EQ(t.G().shots, 0);
             EXPECT_FALSE(t.E().flags & kGroboFiringPass);
         }},
        {"4 after the first hit: three passes, the firing flag kept", 2, 0, 0, [](T& t) {
             t.B().power = 4.0f;
             // Both flags go in: the first-hit flag is used up by the choice, so a later choice at
             // 4 points gives four passes again, while the firing flag survives.
             t.E().flags |= kSkyHoundFirstHit | kGroboFiringPass;
         }, kSkyHoundStrafe, 0, [](T& t) {
             EXPECT_EQ(t.G().passes, 3);
             EXPECT_FALSE(t.E().flags & kSkyHoundFirstHit);
             EXPECT_TRUE(t.E().flags & kGroboFiringPass);
         }},
        {"4 later: four passes", 2, 0, 0, Power(4.0f), kSkyHoundStrafe, 0,
         [](T& t) { EXPECT_EQ(t.G().passes, 4); }},
        {"3.99 counts as 3: one lock-on shot, four passes", 2, 0, 0, Power(3.99f), kSkyHoundLockOnAttack, 0,
         [](T& t) {
             EXPECT_EQ(t.G().shots, 1);
             EXPECT_EQ(t.G().passes, 4);
         }},
        {"2: one shot", 2, 0, 0, Power(2.0f), kSkyHoundLockOnAttack, 0, [](T& t) { EXPECT_EQ(t.G().shots, 1); }},
        {"1.99 counts as 1: three shots, five passes", 2, 0, 0, Power(1.99f), kSkyHoundLockOnAttack, 0,
         [](T& t) {
             EXPECT_EQ(t.G().shots, 3);
             EXPECT_EQ(t.G().passes, 5);
         }},
    };
    for (const Row& r : rows) Check(r);
}

TEST_F(SkyHoundRows, EachStateLeavesOnItsEdgeAndNotBefore) {
    // The rows come in pairs around a limit. A value exactly on the limit stays in its substate
    // and one just beyond it moves on; timers are set to 1 for the frame that runs out and to 2
    // for the one before.
    const Row rows[] = {
        {"intro: timer runs out", 1, 1, 1, nullptr, kSkyHoundChooseAttack, 0,
         [](T&) { EXPECT_EQ(PlayerControlEnabled[0], 1); }},
        {"intro: a frame left", 1, 1, 2, nullptr, kSkyHoundIntro, 1},
        {"pass: player 40 across", 3, 1, 0, [](T& t) {
             // 100 - 60 is exactly 40, which is not yet close enough; the next row's 60.01 leaves
             // 39.99 and starts the following substate.
             t.E().pos.x = 100.0f;
             t.P().pos.x = 60.0f;
         }, kSkyHoundStrafe, 1},
        {"pass: player just inside 40", 3, 1, 0, [](T& t) {
             t.E().pos.x = 100.0f;
             t.P().pos.x = 60.01f;
         }, kSkyHoundStrafe, 2, [](T& t) { EXPECT_EQ(t.M().targetPoint.z, 0.0f); }},
        {"pass: player z kept within 145", 3, 1, 0, [](T& t) { t.P().pos.z = 200.0f; }, kSkyHoundStrafe, 1,
         [](T& t) { EXPECT_EQ(t.M().targetPoint.z, 145.0f); }},
        {"pass +x: at 200", 3, 2, 0, [](T& t) {
             // The direction of flight picks the edge: going +x the pass ends beyond 200, going -x
             // beyond -200.
             t.M().velocity.x = 1.0f;
             t.E().pos.x = 200.0f;
         }, kSkyHoundStrafe, 2},
        {"pass +x: past 200", 3, 2, 0, [](T& t) {
             t.M().velocity.x = 1.0f;
             t.E().pos.x = 200.1f;
             // Two passes show the countdown: leaving the pass takes one off.
             t.G().passes = 2;
         }, kSkyHoundTurnBack, 0, [](T& t) { EXPECT_EQ(t.G().passes, 1); }},
        {"pass -x: at -200", 3, 2, 0, [](T& t) {
             t.M().velocity.x = -1.0f;
             t.E().pos.x = -200.0f;
         }, kSkyHoundStrafe, 2},
        {"pass -x: past -200", 3, 2, 0, [](T& t) {
             t.M().velocity.x = -1.0f;
             t.E().pos.x = -200.1f;
         }, kSkyHoundTurnBack, 0},
        {"turn: already toward the middle", 4, 0, 0, [](T& t) {
             t.E().pos.x = 300.0f;
             // At x 300 a speed of -1 already leads back to the middle, so substate 1 is skipped;
             // with +1 the boss has to go through it.
             t.M().velocity.x = -1.0f;
         }, kSkyHoundTurnBack, 2},
        {"turn: still going out", 4, 0, 0, [](T& t) {
             t.E().pos.x = 300.0f;
             t.M().velocity.x = 1.0f;
         }, kSkyHoundTurnBack, 1},
        {"turn: with passes the target z crosses the middle", 4, 0, 0, [](T& t) {
             // From z 10 the target is -50, on the other side of the middle, so the next pass
             // comes in along another line.
             t.E().pos.z = 10.0f;
             t.G().passes = 1;
         }, kSkyHoundTurnBack, -1, [](T& t) { EXPECT_EQ(t.M().targetPoint.z, -50.0f); }},
        {"turn: none left, toward player 1's side", 4, 0, 0, [](T& t) {
             // With no pass left the player's side decides: z -1 is barely off the middle, yet the
             // target is the full -105.
             t.P().pos.z = -1.0f;
             t.G().passes = 0;
         }, kSkyHoundTurnBack, -1, [](T& t) { EXPECT_EQ(t.M().targetPoint.z, -105.0f); }},
        {"turn: at 260", 4, 2, 0, [](T& t) {
             t.E().pos.x = 260.0f;
             t.G().passes = 1;
         }, kSkyHoundTurnBack, 2},
        {"turn: inside 260 with a pass left", 4, 2, 0, [](T& t) {
             // The negative side is used on purpose: the limit of 260 holds for the distance from
             // the middle, not for x itself.
             t.E().pos.x = -259.9f;
             t.G().passes = 1;
         }, kSkyHoundStrafe, 0, [](T& t) { EXPECT_TRUE(t.E().flags & kGroboFiringPass); }},
        {"turn: inside 260 with none", 4, 2, 0, [](T& t) {
             t.E().pos.x = 259.9f;
             t.G().passes = 0;
         }, kSkyHoundMissileRun, 0},
        {"run: player 1 at z 200 gives 105", 5, 0, 0, [](T& t) {
             t.E().pos.x = 300.0f;
             t.P().pos.z = 200.0f;
         }, kSkyHoundMissileRun, 1, [](T& t) {
             // The player's 200 does not carry through: the target stays at 105.
             EXPECT_EQ(t.M().targetPoint.z, 105.0f);
             EXPECT_EQ(t.M().targetPoint.x, 170.0f);
         }},
        {"run: at 250", 5, 1, 0, [](T& t) { t.E().pos.x = 250.0f; }, kSkyHoundMissileRun, 1,
         [](T& t) { EXPECT_FALSE(t.ShapeOn(3)); }},
        {"run: inside 250", 5, 1, 0, [](T& t) { t.E().pos.x = 249.9f; }, kSkyHoundMissileRun, 2,
         [](T& t) { EXPECT_TRUE(t.ShapeOn(3)); }},
        {"run: at 170", 5, 2, 0, [](T& t) { t.E().pos.x = -170.0f; }, kSkyHoundMissileRun, 2},
        {"run: inside 170 the nose dips 768", 5, 2, 0, [](T& t) {
             t.E().pos.x = -169.9f;
             // A starting pitch other than 0 shows that the dip is relative: 100 - 768 gives a
             // target of -668.
             t.E().rot.x = 100;
         }, kSkyHoundMissileRun, 3, [](T& t) { EXPECT_EQ(t.G().pitchTarget, 100 - 768); }},
        {"run: the nose back up with points left readies twelve", 5, 3, 0, [](T& t) {
             // The second-half flag is set by hand to stand for the nose having come back up, so
             // the row needs no frames of turning.
             t.E().flags |= kGroboSecondHalf;
             t.B().power = 2.0f;
         }, kSkyHoundMissileRun, 4, [](T& t) {
             // Twelve shots go with the twelve missile slots, which are filled here and fired
             // later by the volleys.
             EXPECT_EQ(t.G().shots, 12);
             EXPECT_EQ(t.E().counter, 60);
             EXPECT_TRUE(t.E().flags & kGroboMissilePosture);
             for (Task* m : t.G().missiles) EXPECT_NE(m, nullptr);
         }},
        {"run: the nose back up with one point readies none", 5, 3, 0, [](T& t) {
             t.E().flags |= kGroboSecondHalf;
             t.B().power = 1.0f;
         }, kSkyHoundMissileRun, 4, [](T& t) {
             // With one point there is nothing to launch, so the wait is a single frame and the
             // slots stay empty.
             EXPECT_EQ(t.E().counter, 1);
             EXPECT_FALSE(t.E().flags & kGroboMissilePosture);
             for (Task* m : t.G().missiles) EXPECT_EQ(m, nullptr);
         }},
        {"run: the end with points left", 5, 4, 1, Power(2.0f), kSkyHoundMissileVolleys, 0},
        {"run: the end with one point", 5, 4, 1, Power(1.0f), kSkyHoundChooseAttack, 0,
         [](T& t) { EXPECT_EQ(t.G().shots, 3); }},
        {"run: a frame left", 5, 4, 2, nullptr, kSkyHoundMissileRun, 4},
        {"volleys: the last of a volley", 8, 2, 1, [](T& t) { t.G().shots = 5; }, kSkyHoundMissileVolleys, 3,
         [](T& t) {
             // Firing with 5 left leaves 4, which ends a volley and brings the longer wait of 35;
             // with 6 left the next missile follows after 12.
             EXPECT_EQ(t.G().shots, 4);
             EXPECT_EQ(t.E().counter, 35);
         }},
        {"volleys: within a volley", 8, 2, 1, [](T& t) { t.G().shots = 6; }, kSkyHoundMissileVolleys, 2,
         [](T& t) { EXPECT_EQ(t.E().counter, 12); }},
        {"volleys: none left", 8, 3, 1, [](T& t) { t.G().shots = 0; }, kSkyHoundMissileVolleys, 4,
         [](T& t) { EXPECT_EQ(t.E().counter, 60); }},
        {"volleys: the next volley", 8, 3, 1, [](T& t) { t.G().shots = 4; }, kSkyHoundMissileVolleys, 1},
        {"volleys: the turn ends", 8, 4, 1, nullptr, kSkyHoundHoverTurn, 0},
        {"hover: long at 4 points", 6, 0, 0, Power(4.0f), kSkyHoundHoverTurn, 1,
         [](T& t) { EXPECT_EQ(t.E().counter, 300); }},
        {"hover: short at 3", 6, 0, 0, Power(3.0f), kSkyHoundHoverTurn, 1, [](T& t) { EXPECT_EQ(t.E().counter, 60); }},
        {"hover: the end", 6, 4, 1, nullptr, kSkyHoundChooseAttack, 0, [](T& t) { EXPECT_FALSE(t.ShapeOn(3)); }},
        {"lock-on: the last shot", 9, 3, 0, [](T& t) { t.G().shots = 1; }, kSkyHoundLockOnAttack, 4,
         [](T& t) { EXPECT_EQ(t.E().counter, 30); }},
        {"lock-on: another shot", 9, 3, 0, [](T& t) { t.G().shots = 2; }, kSkyHoundLockOnAttack, 1,
         [](T& t) { EXPECT_EQ(t.E().counter, 300); }},
        {"lock-on: the end", 9, 4, 1, nullptr, kSkyHoundStrafe, 0},
        {"hit: out past 200", 10, 3, 0, [](T& t) { t.E().pos.x = -200.1f; }, kSkyHoundHit, 4},
        {"hit: at 200", 10, 3, 0, [](T& t) { t.E().pos.x = 200.0f; }, kSkyHoundHit, 3},
        {"hit: back inside 260 after the first hit", 10, 5, 0, [](T& t) {
             t.E().pos.x = 259.9f;
             // At 4 points this was the first hit, so the flag is set for the attack choice, which
             // turns it into three passes.
             t.B().power = 4.0f;
         }, kSkyHoundChooseAttack, 0, [](T& t) { EXPECT_TRUE(t.E().flags & kSkyHoundFirstHit); }},
        {"hit: back inside 260 after a later hit", 10, 5, 0, [](T& t) {
             t.E().pos.x = 259.9f;
             // With 3 points left the boss goes on to substate 6 and a new target instead of
             // straight to the next attack.
             t.B().power = 3.0f;
         }, kSkyHoundHit, 6, [](T& t) {
             EXPECT_FALSE(t.E().flags & kSkyHoundFirstHit);
             EXPECT_NEAR(t.M().targetPoint.x, 120.73f, 0.01f);
         }},
        {"hit: at 260", 10, 5, 0, [](T& t) {
             t.E().pos.x = 260.0f;
             t.B().power = 4.0f;
         }, kSkyHoundHit, 5},
        {"hit: the nose back up", 10, 8, 0, [](T& t) { t.E().flags |= kGroboSecondHalf; }, kSkyHoundChooseAttack, 0},
    };
    for (const Row& r : rows) Check(r);
}

TEST_F(SkyHoundRows, TheHoverTurnWaitsWhileTheBossAlreadyFacesPlayerOne) {
    // Player 1 toward -x of the boss, moved across until the angle to it is
    // 256 and 257 off -0x4000 on either side.
    for (const int off : {256, -256, 257, -257}) {
        SCOPED_TRACE(off);
        bool found = false;
        // The angle comes in whole units, so z is moved in steps small enough to skip none. With
        // 0x10000 units to a turn and the player 170 across, 256 units are about 4.17 in z, and
        // one step of 0.0005 is about 0.03 of a unit.
        for (float z = -20.0f; z <= 20.0f && !found; z += 0.0005f) {
            player_.pos = {0.0f, 0.0f, z};
            found = MoveAngleToPlayer(boss_, 0) == -0x4000 + off;
        }
        ASSERT_TRUE(found);
        Put(kSkyHoundHoverTurn, 1);
        Step();
        // The limit of 256 belongs to facing the player, on both sides: at 256 the boss keeps
        // waiting, at 257 it begins to turn.
        EXPECT_EQ(E().command, (off == 256 || off == -256) ? 1 : 2);
    }
}

TEST_F(SkyHoundRows, TheDefeatClearsTheStage241FramesAfterItBegins) {
    Put(kSkyHoundDefeat, 0);
    int frames = 0;
    // The frame in which the hook is called is counted too; 400 is a stop in case it never is.
    while (g_clears == 0 && frames < 400) {
        Step();
        ++frames;
    }
    EXPECT_EQ(frames, 241);
    EXPECT_EQ(E().command, 2);
    EXPECT_EQ(PlayerControlEnabled[0], 0);
    // One more step after the clear, because the boss stays in this state and must not call the
    // hook again.
    Step();
    EXPECT_EQ(g_clears, 1) << "the stage is cleared once";
}

// --- The exec ---

TEST_F(SkyHoundTest, ACockpitHitCostsAPointUnlessTheBossFlinchesAndTheLastEndsTheFight) {
    struct Case {
        const char* what;
        int state;
        float power;
        int next;
        float after;
    };
    // A hit takes 5 points to 4; during the flinch 4 stays 4; and the last point goes straight to
    // the defeat, not to the flinch.
    const Case cases[] = {
        {"a pass", kSkyHoundStrafe, 5.0f, kSkyHoundHit, 4.0f},
        {"the flinch", kSkyHoundHit, 4.0f, kSkyHoundHit, 4.0f},
        {"the last point", kSkyHoundStrafe, 1.0f, kSkyHoundDefeat, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make();
        // Substate 3 keeps the boss in its flinch here, since it leaves only beyond 200 and the
        // boss stands at 170.
        Put(c.state, c.state == kSkyHoundHit ? 3 : 1);
        B().power = c.power;
        HitCockpit();
        // The whole exec is needed: the cockpit's damage flag is handled there, not in the state
        // handlers that Step calls.
        BossSkyHoundExec(boss_);
        EXPECT_EQ(E().action, c.next);
        EXPECT_EQ(B().power, c.after);
    }
}

TEST_F(SkyHoundTest, HoversAtItsHeightAndComesDownOnTheFloorOnlyOnce) {
    Put(kSkyHoundStrafe, 1);
    for (int i = 0; i < 30; ++i) BossSkyHoundExec(boss_);
    // With the speed growing by 0.03 a frame, gravity alone would pull the boss down by about 14
    // in 30 frames, so the height holds only if the hover makes up for it.
    EXPECT_NEAR(E().pos.y, 50.0f, 0.001f) << "the hover cancels the gravity";

    Put(kSkyHoundDefeat, 1, 200);
    // Just 0.1 above the resting height of 8.5 and falling at 0.5, so this one frame would carry
    // the boss through the floor; it is set on it and its fall stopped.
    E().pos.y = 8.6f;
    M().velocity.y = -0.5f;
    BossSkyHoundExec(boss_);
    EXPECT_EQ(E().pos.y, 8.5f);
    EXPECT_EQ(M().velocity.y, 0.0f);
    EXPECT_TRUE(E().flags & kGroboOnGround);
}

TEST_F(SkyHoundTest, TheBlinkCounterWrapsAtEight) {
    Put(kSkyHoundHit, 2, 100);
    // The blink is tested with the invulnerable flag set; index is its counter and runs from 0 to
    // 7.
    E().flags |= kGroboInvulnerable;
    E().index = 6;
    BossSkyHoundExec(boss_);
    EXPECT_EQ(E().index, 7);
    BossSkyHoundExec(boss_);
    EXPECT_EQ(E().index, 0);
}

// --- The glide camera ---

class SkyHoundGlide : public SkyHoundTest {
protected:
    // Camera 0's stack filled with point levels up to `top`.
    void Stack(int top) {
        // A boss stage's camera: no start swing on level 14.
        const int saved = StageNumber;
        // Needed only while CameraReset runs; the stage number is global and is put back at once.
        StageNumber = 62;
        CameraReset(0);
        StageNumber = saved;
        // Starts at 1, as level 0 is left to the reset.
        for (int level = 1; level <= top; ++level) CameraSetMode(0, level, kCamPoint);
        ASSERT_EQ(CameraGetTopLevel(0), top);
    }
    void Glide(bool on) {
        // The player's action is what starts and ends the glide camera; any value other than the
        // glide's would end it.
        player_.action = on ? kSkyHoundGlideAction : 0;
        SkyHoundGlideCamera(boss_);
    }
};

TEST_F(SkyHoundGlide, SkyHoundPushesItsLevelWhereThereIsRoomAndReleasesOnlyWhatItPushed) {
    CameraCreate(1);
    struct Case {
        int top;    // before the glide
        bool room;  // a level above it exists
    };
    // Level 15 is the last: from 14 there is still one to take, from 15 there is none, and then
    // nothing may be pushed or flagged.
    for (const Case c : {Case{13, true}, Case{14, true}, Case{15, false}}) {
        SCOPED_TRACE(c.top);
        Make();
        Stack(c.top);
        Glide(true);
        if (c.room) {
            EXPECT_EQ(CameraGetTopLevel(0), c.top + 1);
            EXPECT_EQ(CameraGetLevelMode(0, c.top + 1), kCamBrawlkn);
            EXPECT_EQ(CameraWorks[0].adjusts[c.top + 1].mode, kAdjRelative1);
            EXPECT_TRUE(E().flags & kSkyHoundGlideCamera);
        } else {
            EXPECT_EQ(CameraGetTopLevel(0), c.top);
            EXPECT_FALSE(E().flags & kSkyHoundGlideCamera);
        }
        EXPECT_EQ(CameraGetLevelMode(0, c.top), kCamPoint) << "the level below was taken over";
        // A second frame of the same glide must not push another level: the one release after it
        // has to bring the stack back to where it began.
        Glide(true);
        Glide(false);
        EXPECT_EQ(CameraGetTopLevel(0), c.top);
        EXPECT_EQ(CameraGetLevelMode(0, c.top), kCamPoint) << "the end of the glide released a level not its own";
        EXPECT_FALSE(E().flags & kSkyHoundGlideCamera);
    }
    CameraDestroy();
}

// The display sets the depth states on the device whatever they were, and
// leaves the control bits 0x2400 set on top of the caller's (the end of the
// display sets them again); the body's matrix is dropped, the stack is as it
// was.
TEST_F(SkyHoundTest, TheDisplayForcesOpaqueDepthAndLeavesTheControlBitsSet) {
    struct Case {
        const char* why;
        std::uint32_t control;
    };
    const Case cases[] = {
        {"no bits before", 0x0},
        {"the caller's bits kept", 0x11},
        {"one of the two already set", 0x400},
    };
    const std::uint32_t savedControl = qzControlFlags;
    // The code for the comparison is looked up rather than written as a number, so the test does
    // not depend on the device's own values.
    const std::uint32_t lessEqual = static_cast<std::uint32_t>(QXVCompareFuncCode(3)); // never, less, equal, less or equal
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QXVRenderStateSet(kRenderStateZEnable, 0);
        QXVRenderStateSet(kRenderStateZWrite, 0);
        // The three states start out different from what the display has to set, so a display that
        // left them alone would fail.
        QXVRenderStateSet(kRenderStateZFunc, lessEqual + 1);
        qzControlFlags = c.control;
        const qzMatrix* top = qzMatrixStack.top;
        SkyHoundDisplay(boss_);
        EXPECT_EQ(QXVRenderStateGet(kRenderStateZEnable), 1u);
        EXPECT_EQ(QXVRenderStateGet(kRenderStateZWrite), 1u);
        EXPECT_EQ(QXVRenderStateGet(kRenderStateZFunc), lessEqual);
        // The bits are added, not assigned: 0x11 becomes 0x2411, and 0x400, already part of the
        // pair, becomes 0x2400.
        EXPECT_EQ(qzControlFlags, c.control | 0x2400u);
        EXPECT_EQ(qzMatrixStack.top, top);
        // Put back first, or the bits left by the display would hide a SkyHoundBodyMatrix that set
        // none.
        qzControlFlags = c.control;
        SkyHoundBodyMatrix(boss_);
        EXPECT_EQ(qzControlFlags, c.control | 0x2400u);
        // The same stack top as before means that each matrix pushed on the way was popped again.
        EXPECT_EQ(qzMatrixStack.top, top);
    }
    // The flags are global and the cases have overwritten the depth states, so the old flags go
    // back before the refresh is called.
    qzControlFlags = savedControl;
    qzDepthStateRefresh();
}

} // namespace skyhound_states_test
