// ZovOzez's machine as (state, input, next state) rows with a row on each
// side of every compare, its attack choices (missiles by hit points, firing
// passes after an air hit), and the exec's hits: none while it rises from
// the intro, ground and air hits, and the defeat's height.
#include "src/BossGuardRobo/ZovOzez/zovozez.h"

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

namespace zovozez_states_test {

// The fixture builds a real boss task and puts its own zeroed player in slot 0, so a test can set
// the one value a compare reads. The accessors are public because the row lambdas sit outside the
// class and reach the boss through a ZovOzezTest reference.
class ZovOzezTest : public ::testing::Test {
protected:
    // The arena comes up before the allocator, and the old player pointer is saved before the slot
    // is overwritten. Make runs last, when the boss can already find a player in slot 0.
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
        TaskDeleteAll();
        savedPlayer_ = PlayerEntities[0];
        PlayerEntities[0] = &player_;
        Make();
    }
    // The tasks go while slot 0 still points at player_; only then is the slot put back, so no
    // pointer to this fixture's member outlives it.
    void TearDown() override {
        TaskDeleteAll();
        PlayerEntities[0] = savedPlayer_;
    }
    // Throws away the old boss and zeroes the player, who then stands at the origin. Check calls
    // this for every row, so no flag, timer or missile carries over from one row to the next.
    void Make() {
        TaskDeleteAll();
        player_ = {};
        const qzVector at = {90.0f, 0.0f, 0.0f};
        ASSERT_EQ(ZovOzezCreate(&at), 1);
        boss_ = ZovOzezTask;
        ASSERT_NE(boss_, nullptr);
    }

public:
    EntityData& E() { return *boss_->entity; }
    BossWork& B() { return *static_cast<BossWork*>(boss_->work4); }
    MoveWork& M() { return *static_cast<MoveWork*>(boss_->work2); }
    ZovOzezWork& W() { return *ZovOzezWorkOf(boss_); }
    GroboBossWork& G() { return W().grobo; }
    EntityData& P() { return player_; }
    // A state's place is held in three entity fields: action is the state, command the sub-step
    // and counter its timer. The casts match the fields' 8 and 16 bits.
    void Put(int state, int sub, int timer = 0) {
        E().action = static_cast<std::uint8_t>(state);
        E().command = static_cast<std::uint8_t>(sub);
        E().counter = static_cast<std::uint16_t>(timer);
    }
    // Calls the state's handler straight from the table, leaving out the exec, so the cockpit hit
    // is not part of the row tests. States 0, 7 and 11 have null entries and must not be stepped.
    void Step() { ZovOzezStateTable[E().action](boss_); }
    // Sets the damaged bit on the cockpit's own collision, not on the boss's; BossZovOzezExec then
    // sees a hit without a real collision being run.
    void HitCockpit() { G().cockpit->entity->colli->flags |= kColliDamaged; }
    bool ShapeOn(int i) { return !(E().colli->shapes[i].flags & kShapeDisabled); }
    // Counts the filled slots of the missile array, which shows that the tasks were really
    // created, where the shot counter alone would not.
    int Missiles() {
        int n = 0;
        for (Task* m : W().missiles) n += m != nullptr;
        return n;
    }

protected:
    // Belongs to the task system: each Make deletes the task and fetches a new pointer from
    // ZovOzezTask, so a copy kept from before a Make is stale.
    Task* boss_ = nullptr;
    EntityData player_{};
    EntityData* savedPlayer_ = nullptr;
};

TEST_F(ZovOzezTest, StartsOnTheGroundInTheIntroWithOneTurretAndItsHandlers) {
    EXPECT_EQ(E().action, kZovOzezIntro);
    EXPECT_EQ(B().power, 4.0f);
    EXPECT_TRUE(E().flags & kGroboOnGround);
    EXPECT_EQ(E().pos.x, 90.0f);
    // A quarter turn, with 0x10000 as the full circle.
    EXPECT_EQ(E().rot.y, -0x4000);
    EXPECT_EQ(M().gravity, -0.05f);
    EXPECT_EQ(E().colli->shapeCount, kZovOzezShapes);
    EXPECT_FALSE(ShapeOn(8));
    EXPECT_EQ(G().turret[1], nullptr) << "ZovOzez has one turret";
    EXPECT_NE(G().cockpit, nullptr);
    EXPECT_EQ(PlayerControlEnabled[0], 0);
    // The comparison works both ways: a missing handler fails, and so does one that turns up at 0,
    // 7 or 11.
    for (int s = 0; s < kZovOzezStateCount; ++s)
        EXPECT_EQ(ZovOzezStateTable[s] == nullptr, s == 0 || s == 7 || s == 11) << "state " << s;
}

TEST(ZovOzezChoices, MissilesByHitPointsAndAThrustThatNeverFallsSilent) {
    // Fewer hit points bring more missiles, and 3 and 2 points share the middle count, so a change
    // to either edge shows up here.
    const struct {
        float power;
        int missiles;
    } missiles[] = {{4.0f, 8}, {3.0f, 12}, {2.0f, 12}, {1.0f, 16}};
    for (const auto& r : missiles) EXPECT_EQ(ZovOzezMissileCount(r.power), r.missiles) << r.power;
    // The values follow 60 × speed - 20 with a cap of 120: 2.3 gives 138 - 20 = 118, while 2.4
    // would give 124 and is held at 120.
    const struct {
        float speed;
        int volume;
    } thrust[] = {{0.0f, -20}, {1.0f, 40}, {2.3f, 118}, {2.4f, 120}, {5.0f, 120}};
    for (const auto& r : thrust) EXPECT_EQ(ZovOzezThrustVolume(r.speed), r.volume) << r.speed;
}

// One transition: the state, sub-step and timer are set, input adjusts what the handler reads, and
// one step must lead to next. States are plain numbers on the way in, so the same rows also pin
// the numbering.
struct Row {
    const char* what;
    int state, sub, timer;
    // Null where the state, sub-step and timer already decide the outcome.
    std::function<void(ZovOzezTest&)> input;
    int next;
    int nextSub; // -1: not checked
    // Runs after the step for what the state and sub-step don't show; the default lets a row leave
    // it out.
    std::function<void(ZovOzezTest&)> check = nullptr;
};

class ZovOzezRows : public ZovOzezTest {
public:
    // The order matters: Make resets everything, Put comes before input so that input may override
    // it, and the step runs once. A row therefore describes exactly one frame.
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

using T = ZovOzezTest;
auto Power(float p) { return [p](T& t) { t.B().power = p; }; }
// Ready to touch down: level, turned, not falling.
void Settled(T& t) {
    // With the target equal to the current angle there is no turn left to make.
    t.G().targetAngle = t.E().rot.y;
    t.E().rot.x = t.E().rot.z = 0;
    t.M().velocity.y = 0.0f;
}

// Rows come in pairs about a limit, one on it and one just past it, so both the number and the
// kind of compare are held. In the volleys, 9 shots left end a volley and set a wait of 45 frames,
// while 10 left stay in sub-step 2 with 15 frames to the next shot.
TEST_F(ZovOzezRows, EachStateLeavesOnItsEdgeAndNotBefore) {
    const Row rows[] = {
        {"intro: timer runs out", 1, 1, 1, nullptr, kZovOzezTakeOff, 0,
         [](T& t) { EXPECT_TRUE(t.E().flags & kZovOzezRising); }},
        {"intro: a frame left", 1, 1, 2, nullptr, kZovOzezIntro, 1},
        {"take-off: rising at 5", 2, 2, 0, [](T& t) {
             // At exactly 5 the rising bit stays; 5.01 in the next row clears it. The sub-step is
             // left unchecked, as these two rows are about the bit alone.
             t.E().flags = kZovOzezRising;
             t.E().pos.y = 5.0f;
         }, kZovOzezTakeOff, -1, [](T& t) { EXPECT_TRUE(t.E().flags & kZovOzezRising); }},
        {"take-off: above 5", 2, 2, 0, [](T& t) {
             t.E().flags = kZovOzezRising;
             t.E().pos.y = 5.01f;
         }, kZovOzezTakeOff, -1, [](T& t) { EXPECT_FALSE(t.E().flags & kZovOzezRising); }},
        {"take-off: the climb stops at a speed of 0", 2, 2, 0, [](T& t) {
             t.E().flags = 0;
             t.M().velocity.y = 0.0f;
         }, kZovOzezTakeOff, 3},
        {"take-off: still climbing", 2, 2, 0, [](T& t) {
             t.E().flags = 0;
             t.M().velocity.y = 1.0f;
         }, kZovOzezTakeOff, 2},
        {"take-off: motion ends: three passes, the first not firing", 2, 4, 0, [](T& t) {
             t.B().motion->flags |= kMotionCtrlEnd;
             // Set beforehand so that the check proves the step clears it, not merely that nobody
             // had set it.
             t.E().flags |= kGroboFiringPass;
             t.B().power = 2.0f;
         }, kZovOzezStrafe, 0, [](T& t) {
             EXPECT_EQ(t.G().passes, 3);
             EXPECT_FALSE(t.E().flags & kGroboFiringPass);
         }},
        {"pass: player 10 across", 3, 1, 0, [](T& t) { t.P().pos.x = t.E().pos.x - 10.0f; }, kZovOzezStrafe, 1},
        {"pass: player just inside 10", 3, 1, 0, [](T& t) { t.P().pos.x = t.E().pos.x - 9.99f; }, kZovOzezStrafe, 2},
        {"pass: player z kept within 90", 3, 1, 0, [](T& t) { t.P().pos.z = -100.0f; }, kZovOzezStrafe, 1,
         [](T& t) { EXPECT_EQ(t.M().targetPoint.z, -90.0f); }},
        {"pass +x: at 120", 3, 2, 0, [](T& t) {
             // The sign of the speed picks the end of the pass: +1 is tested against 120, -1
             // against -120. At 120 exactly the pass goes on.
             t.M().velocity.x = 1.0f;
             t.E().pos.x = 120.0f;
         }, kZovOzezStrafe, 2, [](T& t) { EXPECT_EQ(t.M().targetPoint.x, 120.0f); }},
        {"pass +x: past 120", 3, 2, 0, [](T& t) {
             t.M().velocity.x = 1.0f;
             t.E().pos.x = 120.1f;
             // Leaving the pass uses one up, 3 to 2; the turn later reads what is left.
             t.G().passes = 3;
         }, kZovOzezTurnBack, 0, [](T& t) { EXPECT_EQ(t.G().passes, 2); }},
        {"pass -x: past -120", 3, 2, 0, [](T& t) {
             t.M().velocity.x = -1.0f;
             t.E().pos.x = -120.1f;
         }, kZovOzezTurnBack, 0},
        {"turn: out at 48, player further: player's z", 4, 0, 0, [](T& t) {
             // At 48 the target is still the player's z of 80. Past it, at 50, the target becomes
             // 50 - 5 = 45, back towards the middle, and -50 gives -45 in the same way.
             t.E().pos.z = 48.0f;
             t.P().pos.z = 80.0f;
         }, kZovOzezTurnBack, -1, [](T& t) { EXPECT_EQ(t.M().targetPoint.z, 80.0f); }},
        {"turn: out past 48, player further: inside the boss", 4, 0, 0, [](T& t) {
             t.E().pos.z = 50.0f;
             t.P().pos.z = 80.0f;
         }, kZovOzezTurnBack, -1, [](T& t) { EXPECT_EQ(t.M().targetPoint.z, 45.0f); }},
        {"turn: out past -48, player further", 4, 0, 0, [](T& t) {
             t.E().pos.z = -50.0f;
             t.P().pos.z = -130.0f;
         }, kZovOzezTurnBack, -1, [](T& t) { EXPECT_EQ(t.M().targetPoint.z, -45.0f); }},
        {"turn: at 150", 4, 2, 0, [](T& t) {
             t.E().pos.x = 150.0f;
             t.G().passes = 1;
         }, kZovOzezTurnBack, 2},
        {"turn: inside 150 with a pass left", 4, 2, 0, [](T& t) {
             // Inside 150 the passes left decide: 1 goes back to a firing pass, 0 to the landing.
             // The row at -149.9 shows that the limit holds on both sides.
             t.E().pos.x = 149.9f;
             t.G().passes = 1;
         }, kZovOzezStrafe, 0, [](T& t) { EXPECT_TRUE(t.E().flags & kGroboFiringPass); }},
        {"turn: inside 150 with none", 4, 2, 0, [](T& t) {
             t.E().pos.x = -149.9f;
             t.G().passes = 0;
         }, kZovOzezLand, 0},
        {"land: at 170", 5, 1, 0, [](T& t) { t.E().pos.x = 170.0f; }, kZovOzezLand, 1,
         [](T& t) { EXPECT_FALSE(t.ShapeOn(7)); }},
        {"land: inside 170", 5, 1, 0, [](T& t) { t.E().pos.x = 169.9f; }, kZovOzezLand, 2,
         [](T& t) { EXPECT_TRUE(t.ShapeOn(7)); }},
        {"land: at 90", 5, 2, 0, [](T& t) { t.E().pos.x = 90.0f; }, kZovOzezLand, 2},
        {"land: inside 90", 5, 2, 0, [](T& t) { t.E().pos.x = 89.9f; }, kZovOzezLand, 3},
        {"land: the dip arrives: 90 frames", 5, 3, 0, [](T& t) { t.E().flags |= kGroboSecondHalf; }, kZovOzezLand, 4,
         [](T& t) { EXPECT_EQ(t.E().counter, 90); }},
        {"land: hovering to 45", 5, 4, 46, nullptr, kZovOzezLand, 4},
        {"land: below 45", 5, 4, 45, nullptr, kZovOzezLand, 5},
        {"land: 4 points ready 8 missiles", 5, 6, 0, [](T& t) {
             Settled(t);
             t.B().power = 4.0f;
         }, kZovOzezLand, 7, [](T& t) {
             // The shot counter and the created tasks must agree, because the landing readies the
             // missiles before the volley state starts.
             EXPECT_EQ(t.G().shots, 8);
             EXPECT_EQ(t.Missiles(), 8);
         }},
        {"land: 1 point readies 16", 5, 6, 0, [](T& t) {
             Settled(t);
             t.B().power = 1.0f;
         }, kZovOzezLand, 7, [](T& t) {
             EXPECT_EQ(t.G().shots, 16);
             EXPECT_EQ(t.Missiles(), 16);
         }},
        {"volleys: the last of a volley", 8, 2, 1, [](T& t) { t.G().shots = 9; }, kZovOzezMissileVolleys, 3,
         [](T& t) { EXPECT_EQ(t.E().counter, 45); }},
        {"volleys: within a volley", 8, 2, 1, [](T& t) { t.G().shots = 10; }, kZovOzezMissileVolleys, 2,
         [](T& t) { EXPECT_EQ(t.E().counter, 15); }},
        {"volleys: none left", 8, 3, 1, [](T& t) { t.G().shots = 0; }, kZovOzezMissileVolleys, 4,
         [](T& t) { EXPECT_EQ(t.E().counter, 60); }},
        {"volleys: the end", 8, 4, 1, nullptr, kZovOzezGroundTurn, 0},
        {"ground hit: the end", 9, 2, 1, nullptr, kZovOzezTakeOff, 0},
        {"air hit: out at 120", 12, 3, 0, [](T& t) { t.E().pos.x = 120.0f; }, kZovOzezAirHit, 3},
        {"air hit: out past 120", 12, 3, 0, [](T& t) { t.E().pos.x = -120.1f; }, kZovOzezAirHit, 4},
        {"air hit: back at 200", 12, 5, 0, [](T& t) { t.E().pos.x = 200.0f; }, kZovOzezAirHit, 5},
    };
    for (const Row& r : rows) Check(r);
}

TEST_F(ZovOzezRows, AnAirHitBringsMoreFiringPassesTheMoreItIsHurt) {
    // The passes step at the same hit points as the missile count: 2, 3, 3, 4 beside 8, 12, 12,
    // 16.
    const struct {
        float power;
        int passes;
    } cases[] = {{4.0f, 2}, {3.0f, 3}, {2.0f, 3}, {1.0f, 4}};
    for (const auto& c : cases) {
        // The lambdas hold c by reference, which is sound because Check finishes with the row
        // before the loop moves on.
        Check({"back inside 200", 12, 5, 0, [&](T& t) {
                   t.E().pos.x = 199.9f;
                   t.B().power = c.power;
               }, kZovOzezStrafe, 0, [&](T& t) {
                   EXPECT_EQ(t.G().passes, c.passes) << c.power;
                   EXPECT_TRUE(t.E().flags & kGroboFiringPass);
               }});
    }
}

// --- The exec ---

TEST_F(ZovOzezTest, CockpitHitsCountOnlyOnceTheBossHasRisenAndEndWhereItIs) {
    // These cases run the whole exec, since it is the exec that turns the cockpit's damaged bit
    // into lost power and a new state. A hit costs one point; while rising or flinching it costs
    // none and the state stays.
    struct Case {
        const char* what;
        int state;
        std::uint16_t flags;
        float power, y;
        int next;
        float after;
    };
    const Case cases[] = {
        {"rising from the intro", kZovOzezTakeOff, kZovOzezRising, 4.0f, 3.0f, kZovOzezTakeOff, 4.0f},
        {"in the air", kZovOzezStrafe, 0, 4.0f, 10.0f, kZovOzezAirHit, 3.0f},
        {"on the ground", kZovOzezMissileVolleys, kGroboOnGround, 4.0f, 0.0f, kZovOzezGroundHit, 3.0f},
        {"the flinch on the ground", kZovOzezGroundHit, kGroboOnGround, 3.0f, 0.0f, kZovOzezGroundHit, 3.0f},
        // The volleys do not move the boss: the height is the one compared.
        {"the last point just under 5", kZovOzezMissileVolleys, 0, 1.0f, 4.99f, kZovOzezGroundDefeat, 0.0f},
        {"the last point at 5", kZovOzezMissileVolleys, 0, 1.0f, 5.0f, kZovOzezAirDefeat, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make();
        // The sub-step is one the state really waits in, and 50 frames are left so that no timer
        // runs out during the exec. With a timer of 1, the ground hit would leave for the take-off
        // by itself.
        Put(c.state, c.state == kZovOzezTakeOff ? 2 : (c.state == kZovOzezGroundHit ? 2 : 1), 50);
        E().flags = c.flags;
        E().pos.y = c.y;
        // The boss's own gravity of -0.05 could carry a height of 5.0 under the limit before the
        // defeat is chosen.
        M().gravity = 0.0f;
        B().power = c.power;
        HitCockpit();
        BossZovOzezExec(boss_);
        EXPECT_EQ(E().action, c.next);
        EXPECT_EQ(B().power, c.after);
    }
}

} // namespace zovozez_states_test
