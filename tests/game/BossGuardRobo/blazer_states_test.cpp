// Blazer's machine as (state, input, next state) rows with a row on each side
// of every compare, the hits the exec turns into states, the missile volleys'
// rhythm and the frame on which each defeat clears the stage.
#include "src/BossGuardRobo/BossBlazer/boss_blazer.h"

#include "graphics/motion/motion_ctrl.h"
#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "src/BossCommon/boss.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/stage_hooks.h"
#include "src/world/move.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace blazer_states_test {

// Drives the boss state machine by hand, without a running game loop. The fixture builds one boss
// on a fresh task list and lends it a test player and a counting stage-clear hook. Most tests
// write state, sub-state and timer into the boss entity, adjust power, position or flags, run a
// single state handler and read the result from the same records. The hit tests go through the
// boss's exec instead, because there a flag on the cockpit collider has to become a state change.
// The last tests repeat the handler and count frames.
int g_clears = 0;
// The hook's int argument is ignored, so the tests check how often and when the stage is cleared,
// not with what value.
void CountClear(int) { ++g_clears; }

class BlazerTest : public ::testing::Test {
protected:
    // The old player pointer and hook are saved before being replaced, and the replacements are in
    // place before the boss is created, so creation already sees the test player. The ASSERTs stop
    // the setup as soon as there is no usable boss, since the accessors below dereference boss_
    // unchecked.
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
        TaskDeleteAll();
        savedPlayer_ = PlayerEntities[0];
        savedClear_ = StageClearHook;
        player_ = {};
        PlayerEntities[0] = &player_;
        StageClearHook = CountClear;
        g_clears = 0;
        const qzVector at = {170.0f, 0.0f, 0.0f};
        ASSERT_EQ(BlazerCreate(&at), 1);
        boss_ = BlazerTask;
        ASSERT_NE(boss_, nullptr);
    }
    // Restoring the slot and the hook matters because player_ dies with the fixture; a pointer
    // left in PlayerEntities would dangle in the next test. It also lets SetUp run again on the
    // same object and save the real values rather than its own.
    void TearDown() override {
        TaskDeleteAll();
        PlayerEntities[0] = savedPlayer_;
        StageClearHook = savedClear_;
    }
    // This and the next three accessors look the record up through boss_ on every call, so they
    // follow a boss that has been rebuilt. A reference kept across a rebuild would still point
    // into the deleted task.
    EntityData& E() { return *boss_->entity; }
    BossWork& B() { return *static_cast<BossWork*>(boss_->work4); }
    MoveWork& M() { return *static_cast<MoveWork*>(boss_->work2); }
    GroboBossWork& G() { return BlazerWorkOf(boss_)->grobo; }
    // Writes just these three fields: flags, power, passes, shots and position carry over from
    // earlier steps, which the multi-step tests rely on. Values are narrowed to 8, 8 and 16 bits.
    void Put(int state, int sub, int timer = 0) {
        E().action = static_cast<std::uint8_t>(state);
        E().command = static_cast<std::uint8_t>(sub);
        E().counter = static_cast<std::uint16_t>(timer);
    }
    // Calls the current state's handler directly, bypassing the exec, so a test sees one handler's
    // effect. The action must be a state with a handler; slots 0, 7, 11 and 13 of the table are
    // null.
    void Step() { BlazerStateTable[E().action](boss_); }
    // Raises the end flag on the motion controller, so a state waiting for its animation can leave
    // on the next Step without playing any frames.
    void EndMotion() { B().motion->flags |= kMotionCtrlEnd; }

    Task* boss_ = nullptr;
    EntityData player_{};
    EntityData* savedPlayer_ = nullptr;
    void (*savedClear_)(int) = nullptr;
};

TEST_F(BlazerTest, StartsInTheIntroWithFullPowerAndTheMachineHasItsHandlers) {
    EXPECT_EQ(E().action, kBlazerIntro);
    EXPECT_EQ(B().power, 4.0f);
    EXPECT_EQ(E().mode, 6);
    EXPECT_EQ(E().rot.y, -0x4000);
    EXPECT_EQ(PlayerControlEnabled[0], 0);
    for (int s = 0; s < kBlazerStateCount; ++s) {
        // The comparison works both ways: a handler appearing in one of these four slots fails
        // just as a missing one elsewhere does.
        const bool none = s == 0 || s == 7 || s == 11 || s == 13;
        EXPECT_EQ(BlazerStateTable[s] == nullptr, none) << "state " << s;
    }
}

// One row: a state and sub-state with their input, the state after one step.
struct Row {
    const char* what;
    int state, sub, timer;
    // Runs after the state, sub-state and timer are set and before the step, so it can add to or
    // override them. A null entry means the freshly created boss needs no further input.
    std::function<void(BlazerTest&)> input;
    int next;
    int nextSub; // -1: not checked
};

class BlazerRows : public BlazerTest {
public:
    // Each row gets a new boss, so no velocity, flag or pass count leaks in from the row before.
    // The player is zeroed after creation, which puts it at the origin unless the row moves it. A
    // failed ASSERT leaves just this call, and the remaining rows still run.
    void Check(const Row& r) {
        TaskDeleteAll();
        const qzVector at = {170.0f, 0.0f, 0.0f};
        ASSERT_EQ(BlazerCreate(&at), 1);
        boss_ = BlazerTask;
        player_ = {};
        Put(r.state, r.sub, r.timer);
        if (r.input) r.input(*this);
        Step();
        EXPECT_EQ(E().action, r.next) << r.what;
        if (r.nextSub >= 0) {
            EXPECT_EQ(E().command, r.nextSub) << r.what;
        }
    }
    using BlazerTest::B;
    using BlazerTest::E;
    using BlazerTest::EndMotion;
    using BlazerTest::G;
    using BlazerTest::M;
    EntityData& P() { return player_; }
};

// Rows give the starting state as its index in the state table and the expected one by name.
// Neighbouring rows sit on either side of a limit: a timer of 1 runs out in the step while 2 does
// not, and x = 200 keeps strafing while 200.5 turns back.
TEST_F(BlazerRows, EachStateLeavesOnItsEdgeAndNotBefore) {
    const Row rows[] = {
        {"intro: timer runs out", 1, 1, 1, nullptr, kBlazerTakeOff, 0},
        {"intro: a frame left", 1, 1, 2, nullptr, kBlazerIntro, 1},
        {"take-off: motion ends at full power", 2, 4, 0, [](BlazerTest& t) {
             // The fixture's helpers are protected, and BlazerRows republishes them for these
             // lambdas. The downcast is valid because Check passes itself as the argument.
             static_cast<BlazerRows&>(t).EndMotion();
             static_cast<BlazerRows&>(t).B().power = 4.0f;
         }, kBlazerStrafe, 0},
        {"take-off: motion ends once hurt", 2, 4, 0, [](BlazerTest& t) {
             static_cast<BlazerRows&>(t).EndMotion();
             static_cast<BlazerRows&>(t).B().power = 3.0f;
         }, kBlazerLockOnAttack, 0},
        {"take-off: motion still playing", 2, 4, 0, nullptr, kBlazerTakeOff, 4},
        {"strafe +x: at 200", 3, 2, 0, [](BlazerTest& t) {
             auto& r = static_cast<BlazerRows&>(t);
             r.M().velocity.x = 1.0f;
             r.E().pos.x = 200.0f;
         }, kBlazerStrafe, 2},
        {"strafe +x: past 200", 3, 2, 0, [](BlazerTest& t) {
             auto& r = static_cast<BlazerRows&>(t);
             r.M().velocity.x = 1.0f;
             r.E().pos.x = 200.5f;
         }, kBlazerTurnBack, 0},
        {"strafe -x: at -200", 3, 2, 0, [](BlazerTest& t) {
             // The sign of the velocity selects which edge counts: moving toward -x, the boss is
             // held to -200 rather than 200.
             auto& r = static_cast<BlazerRows&>(t);
             r.M().velocity.x = -1.0f;
             r.E().pos.x = -200.0f;
         }, kBlazerStrafe, 2},
        {"strafe -x: past -200", 3, 2, 0, [](BlazerTest& t) {
             auto& r = static_cast<BlazerRows&>(t);
             r.M().velocity.x = -1.0f;
             r.E().pos.x = -200.5f;
         }, kBlazerTurnBack, 0},
        {"strafe: player 39.9 ahead", 3, 1, 0, [](BlazerTest& t) {
             auto& r = static_cast<BlazerRows&>(t);
             r.E().pos.x = 0.0f;
             r.P().pos.x = 39.9f;
         }, kBlazerStrafe, 2},
        {"strafe: player 40 ahead", 3, 1, 0, [](BlazerTest& t) {
             auto& r = static_cast<BlazerRows&>(t);
             r.E().pos.x = 0.0f;
             r.P().pos.x = 40.0f;
         }, kBlazerStrafe, 1},
        {"turn back: inside 270 with a pass left", 4, 2, 0, [](BlazerTest& t) {
             // Position and passes are both needed here: below 270 the remaining passes choose
             // between another strafe and landing, while at 270 the state stays put even with a
             // pass left.
             auto& r = static_cast<BlazerRows&>(t);
             r.E().pos.x = 269.9f;
             r.G().passes = 1;
         }, kBlazerStrafe, 0},
        {"turn back: inside 270 with no pass left", 4, 2, 0, [](BlazerTest& t) {
             auto& r = static_cast<BlazerRows&>(t);
             r.E().pos.x = -269.9f;
             r.G().passes = 0;
         }, kBlazerLand, 0},
        {"turn back: at 270", 4, 2, 0, [](BlazerTest& t) {
             auto& r = static_cast<BlazerRows&>(t);
             r.E().pos.x = 270.0f;
             r.G().passes = 1;
         }, kBlazerTurnBack, 2},
        {"land: motion ends", 5, 8, 0, [](BlazerTest& t) { static_cast<BlazerRows&>(t).EndMotion(); },
         kBlazerMissileVolleys, 0},
        {"land: motion playing", 5, 8, 0, nullptr, kBlazerLand, 8},
        {"land: over 250 out", 5, 1, 0, [](BlazerTest& t) { static_cast<BlazerRows&>(t).E().pos.x = 250.0f; },
         kBlazerLand, 1},
        {"land: inside 250", 5, 1, 0, [](BlazerTest& t) { static_cast<BlazerRows&>(t).E().pos.x = 249.9f; },
         kBlazerLand, 2},
        {"land: at 170", 5, 2, 0, [](BlazerTest& t) { static_cast<BlazerRows&>(t).E().pos.x = 170.0f; },
         kBlazerLand, 2},
        {"land: inside 170", 5, 2, 0, [](BlazerTest& t) { static_cast<BlazerRows&>(t).E().pos.x = -169.9f; },
         kBlazerLand, 3},
        {"volleys: last wait ends", 8, 4, 1, nullptr, kBlazerGroundTurn, 0},
        {"volleys: wait with a frame left", 8, 4, 2, nullptr, kBlazerMissileVolleys, 4},
        {"volleys: pause ends with shots left", 8, 3, 1, [](BlazerTest& t) { static_cast<BlazerRows&>(t).G().shots = 4; },
         kBlazerMissileVolleys, 1},
        {"volleys: pause ends with none left", 8, 3, 1, [](BlazerTest& t) { static_cast<BlazerRows&>(t).G().shots = 0; },
         kBlazerMissileVolleys, 4},
        {"ground turn: wait ends", 6, 4, 1, nullptr, kBlazerTakeOff, 0},
        {"ground turn: player straight along -x", 6, 1, 0, [](BlazerTest& t) {
             auto& r = static_cast<BlazerRows&>(t);
             r.E().pos = {0.0f, 0.0f, 0.0f};
             r.P().pos = {-100.0f, 0.0f, 0.0f};
         }, kBlazerGroundTurn, 1},
        {"ground turn: player 256 units off -x", 6, 1, 0, [](BlazerTest& t) {
             auto& r = static_cast<BlazerRows&>(t);
             r.E().pos = {0.0f, 0.0f, 0.0f};
             // atan2 in 16-bit units 256 past -0x4000 stays inside.
             r.P().pos = {-100.0f, 0.0f, 2.3f};
         }, kBlazerGroundTurn, 1},
        {"ground turn: player well off -x", 6, 1, 0, [](BlazerTest& t) {
             // An offset of 3.0 across a distance of 100 is about 313 angle units, against about
             // 240 for the 2.3 of the row above, so the two rows bracket the turn threshold.
             auto& r = static_cast<BlazerRows&>(t);
             r.E().pos = {0.0f, 0.0f, 0.0f};
             r.P().pos = {-100.0f, 0.0f, 3.0f};
         }, kBlazerGroundTurn, 2},
        {"lock-on: the wait ends", 9, 4, 1, [](BlazerTest& t) { static_cast<BlazerRows&>(t).B().power = 2.0f; },
         kBlazerStrafe, 0},
        {"lock-on: a frame left", 9, 4, 2, nullptr, kBlazerLockOnAttack, 4},
        {"lock-on: the last shot", 9, 3, 0, [](BlazerTest& t) { static_cast<BlazerRows&>(t).G().shots = 1; },
         kBlazerLockOnAttack, 4},
        {"lock-on: shots left", 9, 3, 0, [](BlazerTest& t) { static_cast<BlazerRows&>(t).G().shots = 2; },
         kBlazerLockOnAttack, 1},
        {"ground hit: the wait ends", 10, 2, 1, nullptr, kBlazerTakeOff, 0},
        {"ground hit: a frame left", 10, 2, 2, nullptr, kBlazerGroundHit, 2},
        {"air hit: past 200 going out", 14, 3, 0, [](BlazerTest& t) { static_cast<BlazerRows&>(t).E().pos.x = 200.5f; },
         kBlazerAirHit, 4},
        {"air hit: at 200", 14, 3, 0, [](BlazerTest& t) { static_cast<BlazerRows&>(t).E().pos.x = 200.0f; },
         kBlazerAirHit, 3},
        {"air hit: inside 280", 14, 5, 0, [](BlazerTest& t) { static_cast<BlazerRows&>(t).E().pos.x = 279.9f; },
         kBlazerAirHit, 6},
        {"air hit: at 280", 14, 5, 0, [](BlazerTest& t) { static_cast<BlazerRows&>(t).E().pos.x = 280.0f; },
         kBlazerAirHit, 5},
    };
    for (const Row& r : rows) Check(r);
}

// Comparing the gauge's pointer with the address of the boss's power proves that it reads the live
// value, so later damage needs no separate update of the gauge.
TEST_F(BlazerTest, TheIntroKeepsItsGaugeAsATaskLinkOnThePower) {
    Put(kBlazerIntro, 0);
    player_.pos = {50.0f, 0.0f, 50.0f};
    Step();
    EXPECT_EQ(E().command, 1);
    EXPECT_EQ(E().counter, 450);
    EXPECT_NE(E().flags & kGroboOnGround, 0);
    EXPECT_EQ(player_.pos.x, 0.0f) << "player 1 is set at the centre";
    Task* gauge = G().gauge;
    ASSERT_NE(gauge, nullptr);
    const auto* w = static_cast<const BossPowerGuageWork*>(gauge->work4);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->power, &B().power) << "the gauge watches the boss's hit points";
}

// Less power means fewer strafing passes but more lock-on shots: at 2.0 the boss gets two passes
// and one shot, at 1.0 one pass and three shots. The 1.5 row shows that the passes do not drop
// before power gets below that.
TEST_F(BlazerTest, PassesAndShotsFollowThePower) {
    struct {
        float power;
        int passes;
    } rows[] = {{2.0f, 2}, {1.5f, 2}, {1.0f, 1}};
    for (const auto& r : rows) {
        // A timer of 1 makes the wait end within this step, which is where the passes are set. The
        // step also changes the state, so every round has to put it back.
        Put(kBlazerLockOnAttack, 4, 1);
        B().power = r.power;
        Step();
        EXPECT_EQ(G().passes, r.passes) << r.power;
        EXPECT_EQ(E().flags & kGroboFiringPass, 0);
    }
    for (const auto& r : {std::pair{2.0f, 1}, std::pair{1.0f, 3}}) {
        Put(kBlazerLockOnAttack, 0, 0);
        B().power = r.first;
        Step();
        EXPECT_EQ(G().shots, r.second) << r.first;
        EXPECT_EQ(E().command, 1);
    }
}

// Follows one pass count through three states: take-off sets 2, leaving the strafe at x = 201
// lowers it to 1, and the turn back at x = 100 starts the next strafe with the firing flag on. Put
// leaves the count and flags alone, so the order of the steps matters.
TEST_F(BlazerTest, TurnBackFiresTheSecondPassOnly) {
    Put(kBlazerTakeOff, 4);
    EndMotion();
    Step();
    EXPECT_EQ(G().passes, 2);
    EXPECT_EQ(E().flags & kGroboFiringPass, 0) << "the first pass after take-off does not fire";
    Put(kBlazerStrafe, 2);
    M().velocity.x = 1.0f;
    E().pos.x = 201.0f;
    Step();
    EXPECT_EQ(G().passes, 1);
    Put(kBlazerTurnBack, 2);
    E().pos.x = 100.0f;
    Step();
    EXPECT_EQ(E().action, kBlazerStrafe);
    EXPECT_NE(E().flags & kGroboFiringPass, 0) << "the second does";
}

// Starting exactly at the target height with no vertical speed, the handler must move on to
// another sub-state. The integration afterwards would turn any leftover vertical motion into a
// height other than 10.
TEST_F(BlazerTest, TheClimbSettlesAtTenAndTheHoverHoldsIt) {
    const struct {
        int state, sub;
    } rows[] = {{kBlazerTakeOff, 3}, {kBlazerAirHit, 2}};
    for (const auto& r : rows) {
        Put(r.state, r.sub);
        E().flags = 0;
        E().pos.y = 10.0f;
        M().velocity.y = 0.0f;
        Step();
        ASSERT_NE(E().command, r.sub) << "state " << r.state << " did not settle";
        MoveIntegrate(boss_);
        EXPECT_EQ(M().velocity.y, 0.0f) << "state " << r.state;
        EXPECT_EQ(E().pos.y, 10.0f) << "state " << r.state;
    }
}

TEST_F(BlazerTest, GroundHitKeepsTheBlinkCounterIntoTheTakeOff) {
    Put(kBlazerGroundHit, 2, 1);
    // The value has to be nonzero, or a counter that was kept could not be told from one that was
    // cleared.
    E().index = 7;
    Step();
    EXPECT_EQ(E().action, kBlazerTakeOff);
    EXPECT_EQ(E().index, 7);
    Put(kBlazerLockOnAttack, 4, 1);
    E().index = 7;
    Step();
    EXPECT_EQ(E().index, 0) << "other changes clear it";
}

// --- Hits through the exec ---

class BlazerHits : public BlazerTest {
protected:
    // Marks the collider of the cockpit, which is a task of its own, and leaves the reaction to
    // the next exec. The cockpit is looked up anew each time because rebuilding the boss replaces
    // it.
    void HitCockpit() {
        Task* pit = G().cockpit;
        ASSERT_NE(pit, nullptr);
        ASSERT_NE(pit->entity->colli, nullptr);
        pit->entity->colli->flags |= kColliDamaged;
    }
};

// With the last point gone, height picks the defeat: both of those rows have the ground flag off,
// yet 4.9 gives the ground defeat and 5.0 the air one. A hit during the ground hit state costs no
// power, so 3.0 stays 3.0.
TEST_F(BlazerHits, ACockpitHitLeadsToTheStateOfWhereAndHowMuchPowerIsLeft) {
    const struct {
        const char* what;
        int state;
        bool ground;
        float y;
        float power;
        int next;
        float after;
    } rows[] = {
        {"in the air", kBlazerStrafe, false, 10.0f, 3.0f, kBlazerAirHit, 2.0f},
        {"on the ground", kBlazerMissileVolleys, true, 0.0f, 3.0f, kBlazerGroundHit, 2.0f},
        {"last point below 5", kBlazerStrafe, false, 4.9f, 1.0f, kBlazerGroundDefeat, 0.0f},
        {"last point at 5", kBlazerStrafe, false, 5.0f, 1.0f, kBlazerAirDefeat, 0.0f},
        {"while hit on the ground", kBlazerGroundHit, true, 0.0f, 3.0f, kBlazerGroundHit, 3.0f},
    };
    for (const auto& r : rows) {
        // Rebuilds everything between rows, since a hit alters power and state. TearDown must come
        // first so that SetUp saves the original player and hook, not the fixture's own.
        TearDown();
        SetUp();
        Put(r.state, 5, 9);
        E().flags = r.ground ? kGroboOnGround : 0;
        E().pos = {0.0f, r.y, 0.0f};
        B().power = r.power;
        HitCockpit();
        BossBlazerExec(boss_);
        EXPECT_EQ(E().action, r.next) << r.what;
        EXPECT_EQ(B().power, r.after) << r.what;
    }
}

// The collider is marked exactly as for a normal hit, so the flag alone accounts for the unchanged
// state and the full 4.0 power.
TEST_F(BlazerHits, AHitWhileInvulnerableChangesNothing) {
    Put(kBlazerStrafe, 1);
    E().flags = kGroboInvulnerable;
    E().pos.y = 10.0f;
    HitCockpit();
    BossBlazerExec(boss_);
    EXPECT_EQ(E().action, kBlazerStrafe);
    EXPECT_EQ(B().power, 4.0f);
}

// --- Rhythms ---

TEST_F(BlazerTest, TwelveMissilesLeaveInThreeVolleysOfFour) {
    Put(kBlazerMissileVolleys, 0);
    G().shots = 12;
    std::vector<int> fired;
    for (int frame = 0; frame < 200 && E().action == kBlazerMissileVolleys; ++frame) {
        // A shot is recognised by the count changing during the step, so the recorded number is
        // the zero-based frame on which it left.
        const int before = G().shots;
        Step();
        if (G().shots != before) fired.push_back(frame);
    }
    // Shots within a volley are 12 frames apart and the next volley starts 36 frames after the
    // last shot: 36 + 36 = 72 and 108 + 36 = 144. The loop's limit of 200 leaves room beyond the
    // final shot at 180.
    const std::vector<int> expected = {0, 12, 24, 36, 72, 84, 96, 108, 144, 156, 168, 180};
    EXPECT_EQ(fired, expected);
}

TEST_F(BlazerTest, DefeatOnTheGroundClearsTheStage330FramesAfterItsFirst) {
    Put(kBlazerGroundDefeat, 0);
    E().flags |= kGroboOnGround;
    int frame = 0;
    for (; frame < 400 && g_clears == 0; ++frame) Step();
    EXPECT_EQ(g_clears, 1);
    // The loop increments frame once more after the clearing step, so frame - 1 is that step's
    // index counted from 0. The limit of 400 ends the loop if the stage is never cleared.
    EXPECT_EQ(frame - 1, 90 + 240);
    Step();
    EXPECT_EQ(g_clears, 1) << "cleared once";
}

TEST_F(BlazerTest, DefeatInTheAirClearsTheStage241FramesAfterItsFirst) {
    Put(kBlazerAirDefeat, 0);
    // Starts well above the height of 5 that separates the two defeats, as a boss beaten in flight
    // would be.
    E().pos.y = 30.0f;
    int frame = 0;
    for (; frame < 400 && g_clears == 0; ++frame) Step();
    EXPECT_EQ(g_clears, 1);
    EXPECT_EQ(frame - 1, 241);
}

} // namespace blazer_states_test
