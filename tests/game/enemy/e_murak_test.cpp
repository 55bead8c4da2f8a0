// The creature enemy: what it takes from the placement per form, its state
// machine (state, input, next state) for each family of forms, the reach
// with its growing and retracting arms written into the creature's own model
// copy, the turret's charge, the large creature's release of small creatures,
// and the small creatures' fall, fuse and blast.
#include "src/enemy/murak/e_murak.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "platform/arena/low_arena.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/stage_counters.h"
#include "src/enemy/Laser/e_laser.h"
#include "src/enemy/enemy_debris.h"
#include "src/enemy/enemy_motion.h"
#include "port/sound/se_manager.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace e_murak_test {

// Drives the creature one call at a time, with the tests supplying what the rest of a frame would:
// hits, captured joints, motion entry and events. Creature() makes the placement and runs the
// first call, which builds the work blocks, shapes and starting state; Run() then steps one frame.
// Several checks go straight to one routine, such as the damage check, the arms or the eye lasers,
// after setting the fields it reads. Players are placed before the creature where creation already
// measures their distance, and table tests delete the tasks after each row so that nothing carries
// over.
constexpr qzVector kHome = {100.0f, 0.0f, 200.0f};

// A model laid out like the creature's: a root with arm A (nine nodes down
// the child links), arm B as its sibling, and a head last.
struct TestModel {
    qzObject* nodes = nullptr; // 20 nodes in the low arena
    qzObject* root() const { return nodes; }
    qzObject* armA(int k) const { return &nodes[1 + k]; }
    qzObject* armB(int k) const { return &nodes[10 + k]; }
    qzObject* head() const { return &nodes[19]; }
    // Index layout: 0 is the root, 1 to 9 arm A from the shoulder out, 10 to 18 arm B, 19 the
    // head. The memory comes zeroed, so the scales have to be set to 1 here or the model would
    // have no size.
    void Make() {
        nodes = static_cast<qzObject*>(platform::LowCalloc(20, sizeof(qzObject)));
        for (int i = 0; i < 20; ++i) nodes[i].scl[0] = nodes[i].scl[1] = nodes[i].scl[2] = 1.0f;
        nodes[0].child = armA(0);
        for (int k = 0; k < 8; ++k) {
            armA(k)->child = armA(k + 1);
            armB(k)->child = armB(k + 1);
            // Five units is a segment's reach at length 1, so a segment grown to 1.2 must lie 6
            // out; the arm tests count on this.
            armA(k + 1)->pos[0] = armB(k + 1)->pos[0] = 5.0f;
        }
        // The shoulder alone gets an angle and the two evaluation flags, so the tests can see that
        // a creature's copy takes over the angle but drops the flags.
        armA(0)->ang[1] = 0x1234;
        armA(0)->evalFlags = kQzEvalNoRotate | kQzEvalNoScale;
        armA(0)->sibling = armB(0);
        armB(0)->sibling = head();
    }
    void Free() {
        platform::LowFree(nodes);
        nodes = nullptr;
    }
};

// Shared by the motion table entries other than the spin entry. SetUp refills it for each test.
qzMotion g_motion;

// Counts the direct children running the given function, or the children of whatever kind when
// exec is null. Siblings form a ring, so the walk stops when next comes back to the first child;
// with no children the count is 0.
int CountChildren(const Task* t, TaskFunc exec) {
    int n = 0;
    const Task* head = t->firstChild;
    for (const Task* c = head; c; c = c->next == head ? nullptr : c->next)
        if (!exec || c->exec == exec) ++n;
    return n;
}
Task* FirstChild(const Task* t) { return t->firstChild; }

class EMurakTest : public objecttest::ObjectTest {
  protected:
    // Fills the global model and motion tables with small data of its own. The tables are first
    // filled uniformly and then the exceptions are put in, the child model and the spin motion, so
    // the order of these steps must stay.
    void SetUp() override {
        ObjectTest::SetUp();
        model_.Make();
        small_ = static_cast<qzObject*>(platform::LowCalloc(1, sizeof(qzObject)));
        g_motion = {};
        g_motion.frameCount = 10;
        for (const qzObject*& m : MurakModels.models) m = model_.root();
        MurakModels.models[kMurakModelChild] = small_;
        for (EnemyMotionEntry& e : MurakMotionTable) e.motion = &g_motion;
        // The spin entry's frames go round 0..16.
        static qzMotion spin;
        // The object is static and outlives a test, so it is reset here before its length is set.
        spin = {};
        // Seventeen frames give sixteen steps to a full turn: a spin step of 0.5 moves 8 frames,
        // and the second such step reaches 16, which is frame 0 again.
        spin.frameCount = 17;
        MurakMotionTable[8].motion = &spin;
    }
    // The tasks are deleted while the tables and nodes still exist. After that the tables are
    // cleared, and the memory they pointed to is freed last.
    void TearDown() override {
        TaskDeleteAll();
        MurakModels = {};
        for (EnemyMotionEntry& e : MurakMotionTable) e.motion = nullptr;
        model_.Free();
        platform::LowFree(small_);
        ObjectTest::TearDown();
    }
    // A creature made by its first run.
    Task* Creature(qzVector params, qzAngle3 rot = {0, 0xFF, 0}, bool kept = true) {
        // The default rotation has yaw 0: the yaw is the high byte of rotation y, and 0xFF is its
        // low byte. Rotations x and z carry parameters rather than angles.
        Task* t = kept ? PlaceKept(EnemyMurak, kHome, params, rot) : Place(EnemyMurak, kHome, params, rot);
        // This first call does the setup. A test that must change the placement before it, such as
        // its user byte, places the creature itself and makes the call by hand.
        if (t) EnemyMurak(t);
        return t;
    }
    static EnemyWork* W(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    static MurakWork* M(Task* t) { return static_cast<MurakWork*>(t->work4); }
    // One frame of the task. The collision query is reset before the call so that an earlier
    // step's query does not carry into this one.
    static void Run(Task* t) {
        CollisionQueryReset();
        t->exec(t);
    }
    // Player 1 standing (or in the air) at kHome + offset.
    Task* Player(qzVector offset, bool ground = true) {
        // The offset is measured from kHome, not from the creature, which may hover above it. Bit
        // 0 of the entity flags marks the player as standing; the reach chooses its motion entry
        // by it.
        Task* p = AddPlayer(0, 2, {kHome.x + offset.x, kHome.y + offset.y, kHome.z + offset.z});
        if (p && ground) p->entity->flags |= 1;
        return p;
    }
    TestModel model_;
    qzObject* small_ = nullptr;
};

TEST_F(EMurakTest, FormFromParameterOne) {
    const struct {
        float parameter;
        int form;
    } rows[] = {{10.0f, 0}, {-1.0f, 0}, {9.9f, 9}, {0.5f, 0}, {-0.5f, 0}, {5.0f, 5}, {8.99f, 8}, {9.0f, 9}, {NAN, 0}};
    // The value is cut toward zero, so 8.99 gives 8 and -0.5 gives 0; results outside 0 to 9 fall
    // back to form 0. NaN needs catching before the conversion, since turning it into an integer
    // is undefined in C++.
    for (const auto& r : rows) EXPECT_EQ(MurakFormOf(r.parameter), r.form) << r.parameter;
}

// One placement is read in different ways by the forms. Forms 0, 5, 7 and 8 have arms, which shows
// in three columns at once: 18 shapes instead of 2, and a model copy of their own.
TEST_F(EMurakTest, CreationPerForm) {
    const struct {
        int form;
        std::uint8_t state;
        int motion;
        int shapes;
        bool ownModel;
        float bodyY;
    } rows[] = {
        {0, kMurakIdle, 0, 18, true, 30.0f},       {1, kMurakIdle, 0, 2, false, 30.0f},
        {2, kMurakIdle, 0, 2, false, -30.0f},      {3, kMurakIdle, 0, 2, false, 30.0f},
        {4, kMurakIdle, 0, 2, false, -30.0f},      {5, kMurakHidden, 5, 18, true, 25.0f},
        {6, kMurakHidden, 5, 2, false, 25.0f},     {7, kMurakIdle, 0, 18, true, -30.0f},
        {8, kMurakBall, 15, 18, true, 30.0f},      {9, kMurakHidden, 5, 2, false, 25.0f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "form " << r.form);
        // Rotation x 0x1203 splits into high byte 0x12 and low byte 0x03, yaw is 0x40, and
        // rotation z is 40. The values differ so that a mixed-up field would show.
        Task* t = Creature({static_cast<float>(r.form), 3.0f, 0.0f}, {0x1203, 0x40FF, 40});
        ASSERT_NE(M(t), nullptr);
        const EntityData* e = t->entity;
        EXPECT_EQ(e->command, r.form);
        EXPECT_EQ(e->action, r.state);
        EXPECT_EQ(W(t)->motion.current, r.motion);
        ASSERT_NE(e->colli, nullptr);
        EXPECT_EQ(e->colli->shapeCount, r.shapes);
        EXPECT_EQ(e->colli->type, 3);
        EXPECT_FLOAT_EQ(e->colli->shapes[0].centre.y, r.bodyY);
        if (r.shapes == 18) {
            EXPECT_FLOAT_EQ(e->colli->radius, 400.0f);
            // Shapes 0 and 1 belong to the body and 2 to 17 to the arms, eight for each. The arm
            // shapes stay off until the arms grow.
            EXPECT_NE(e->colli->shapes[2].flags & kShapeDisabled, 0u) << "arms in";
        }
        EXPECT_EQ(M(t)->model != nullptr, r.ownModel);
        if (r.ownModel) {
            EXPECT_NE(M(t)->model, model_.root()) << "a copy, not the library's";
        }
        // Rotations x and z were parameters, so they have to be cleared once read or the creature
        // would stand tilted.
        EXPECT_EQ(e->rot.x, 0);
        EXPECT_EQ(e->rot.z, 0);
        EXPECT_EQ(W(t)->param, 0x03);
        EXPECT_EQ(W(t)->flags & 0x14, 0x14);
        EXPECT_EQ(W(t)->sightAngle, 0x71C7);
        // Parameter 3 is 0 here, which leaves the base range of 60, and 60 x 60 = 3600.
        EXPECT_FLOAT_EQ(W(t)->sightRange2, 3600.0f);
        EXPECT_EQ(W(t)->turnStep, 0x200);
        EXPECT_FLOAT_EQ(M(t)->muzzleA.y, e->pos.y + 30.0f);
        EXPECT_FLOAT_EQ(M(t)->muzzleB.y, e->pos.y + 30.0f);
        const bool large = r.form == 6 || r.form == 9;
        // The large forms take their count from the fraction of parameter 2 instead. It is 3.0
        // here, so there is nothing to release, and the whole part 3 becomes the hover height.
        EXPECT_EQ(W(t)->timer, large ? 0 : 40) << "rotation z, or the release count";
        EXPECT_FLOAT_EQ(e->scale.y, large ? 3.0f : 0.0f);
        EXPECT_FLOAT_EQ(e->pos.y, large ? kHome.y + 3.0f : kHome.y);
        EXPECT_FLOAT_EQ(W(t)->auxV1.x, 3.0f) << "laser speed";
        EXPECT_FLOAT_EQ(W(t)->auxV1.y, 0x12 / 256.0f) << "spin step";
        // The floating form uses the high byte of rotation x as its bob phase: 0x1203 leaves
        // 0x1200.
        EXPECT_EQ(W(t)->auxI0, r.form == 5 ? 0x1200 : 0);
        TaskDeleteAll();
    }
}

// For the turrets and the large form, parameter 3 holds two values: the whole part widens the near
// range and the fraction times 1000 is the distance of the watch point. So 2.5 gives 500 away and
// a range of 2 + 60 = 62. The sign of the fraction is dropped: -2.25 still gives 250 in the same
// direction, with a range of 58.
TEST_F(EMurakTest, TheWatchPointAndTheNearRangeFromParameterThree) {
    const struct {
        int form;
        float param3;
        qzVector offset;
        float keptParam3;
    } rows[] = {
        {0, 2.5f, {0.0f, 0.0f, 0.0f}, 2.5f},     // no watch point: the whole value counts
        {1, 2.5f, {0.0f, 0.0f, -500.0f}, 2.0f},  // facing +z after a quarter turn
        {2, 2.5f, {0.0f, 0.0f, 500.0f}, 2.0f},   // the ceiling form looks the other way
        {3, -2.25f, {0.0f, 0.0f, -250.0f}, -2.0f}, {4, 0.125f, {0.0f, 0.0f, 125.0f}, 0.0f},
        {6, 1.5f, {0.0f, 0.0f, -500.0f}, 1.0f},  {5, 1.5f, {0.0f, 0.0f, 0.0f}, 1.5f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "form " << r.form << " parameter 3 " << r.param3);
        Task* t = Creature({static_cast<float>(r.form), 0.0f, r.param3}, {0, 0x40FF, 0});
        const EnemyWork* w = W(t);
        // The tolerance is tight enough to show that the low byte of the yaw is ignored: with 0xFF
        // left in, the point would lie about 12 to the side at distance 500.
        EXPECT_NEAR(w->homeOffset.x, r.offset.x, 0.05f);
        EXPECT_NEAR(w->homeOffset.z, r.offset.z, 0.05f);
        EXPECT_FLOAT_EQ(t->entity->scale.z, r.keptParam3);
        EXPECT_FLOAT_EQ(w->nearRange2, (r.keptParam3 + 60.0f) * (r.keptParam3 + 60.0f));
        TaskDeleteAll();
    }
}

// Rotations x and z describe the release box, x for its x side and z for its z side. The signed
// high byte times 2 moves the centre from home and the low byte times 2 is the half-width: -127
// gives -254 and 5 gives 10; 0x0310 gives +6 and 32.
TEST_F(EMurakTest, TheLargeFormHoversReadsItsBroodAndItsReleaseBox) {
    // Rotation x 0x8105 arrives as -32507: H = -127, L = 5.
    Task* t = Creature({6.0f, 40.25f, 0.0f}, {-32507, 0xFF, 0x0310});
    const MurakWork* m = M(t);
    // Parameter 2 is 40.25: the whole part is the hover height 40 and the fraction times 100 is
    // the brood of 25.
    EXPECT_EQ(W(t)->timer, 25);
    EXPECT_FLOAT_EQ(t->entity->pos.y, kHome.y + 40.0f);
    EXPECT_FLOAT_EQ(W(t)->home.y, kHome.y);
    EXPECT_FLOAT_EQ(m->boxXMax, kHome.x - 254.0f + 10.0f);
    EXPECT_FLOAT_EQ(m->boxXMin, kHome.x - 254.0f - 10.0f);
    EXPECT_FLOAT_EQ(m->boxZMax, kHome.z + 6.0f + 32.0f);
    EXPECT_FLOAT_EQ(m->boxZMin, kHome.z + 6.0f - 32.0f);
    EXPECT_EQ(t->entity->action, kMurakHidden);

    // Placed again after it woke: awake at once, nothing more to release.
    TaskDeleteAll();
    // Static because the global model table keeps pointing at it until TearDown. A separate object
    // is needed, as the other slots share one root and the switch of model would not show.
    static qzObject large{};
    MurakModels.models[kMurakModelLarge] = &large;
    Task* again = PlaceKept(EnemyMurak, kHome, {6.0f, 40.25f, 0.0f}, {-32507, 0xFF, 0x0310});
    // The user byte is what waking leaves in the placement. It is read during the first call, so
    // it has to be set before that call.
    again->setEntry->user = 1;
    EnemyMurak(again);
    EXPECT_EQ(again->entity->action, kMurakAwake);
    EXPECT_EQ(W(again)->motion.current, 12);
    EXPECT_EQ(W(again)->timer, 0);
    EXPECT_EQ(W(again)->motion.object, &large);
}

// One frame of the state machine from a set state: the player (none, on the
// ground or in the air) at a distance along x, the counter, the timer, the
// motion playing with its events, a lock-on marker.
struct StateRow {
    const char* what;
    int form;
    std::uint8_t state;
    int counter, timer;
    // The value -2 is a case of its own, not a missing player: the loop below puts a player 105
    // away for it.
    float player; // < 0: no player
    bool air;
    // Table entry set as both playing and requested, so a changed request afterwards comes from
    // the frame under test.
    int current;
    std::uint8_t events;
    bool locked;
    std::uint8_t next;
    int request; // -1: any
    int nextCounter; // -1: any
};

TEST_F(EMurakTest, TheStateMachine) {
    // With parameter 3 at 50 the near range is 50 + 60 = 110, so 30 lies inside it and 500
    // outside.
    constexpr float kFar = 500.0f, kNear = 30.0f;
    // States step the counter first and compare afterwards, which fixes the edges below. Waiting
    // with timer 40: 39 becomes 40 and waits, 40 becomes 41 and reaches. A reach ends as 70
    // becomes 71, and the switch to the laser entry for a jumping player still happens at 39 but
    // not at 40. Noticing a player from idle sets the counter to the timer, so the first reach
    // starts on the next frame and not after a full wait.
    const StateRow rows[] = {
        // Standing creature (forms 0, 7, 8 alike).
        {"idle, nobody near", 0, kMurakIdle, 5, 40, kFar, false, 0, 0, false, kMurakIdle, 0, 6},
        {"idle, a player near home", 0, kMurakIdle, 5, 40, kNear, false, 0, 0, false, kMurakWaitReach, 0, 40},
        {"hanging form alike", 7, kMurakIdle, 5, 40, kNear, false, 0, 0, false, kMurakWaitReach, 0, 40},
        {"waiting, counter reaches the timer", 0, kMurakWaitReach, 39, 40, kNear, false, 0, 0, false,
         kMurakWaitReach, 0, 40},
        {"waiting, counter passes the timer: reach, player on the ground", 0, kMurakWaitReach, 40, 40, kNear, false,
         0, 0, false, kMurakReach, 3, 0},
        {"reach with a player in the air", 0, kMurakWaitReach, 40, 40, kNear, true, 0, 0, false, kMurakReach, 2, 0},
        {"reach at a player 100 or more away", 0, kMurakWaitReach, 40, 40, -2.0f, false, 0, 0, false, kMurakReach,
         1, 0},
        {"reaching, arms still growing", 0, kMurakReach, 69, 40, kNear, false, 1, 0, false, kMurakReach, 1, 70},
        {"reaching, arms back in, seen", 0, kMurakReach, 70, 40, kNear, false, 1, 0, false, kMurakWaitReach, 0, 0},
        {"reaching, arms back in, unseen", 0, kMurakReach, 70, 40, kFar, false, 1, 0, false, kMurakIdle, 0, 0},
        {"reaching: a player jumps", 0, kMurakReach, 38, 40, kNear, true, 1, 0, false, kMurakReach, 2, 39},
        {"reaching: too late to switch", 0, kMurakReach, 39, 40, kNear, true, 1, 0, false, kMurakReach, 1, 40},
        // The curling form.
        {"curling form unseen curls", 8, kMurakIdle, 5, 40, kFar, false, 0, 0, false, kMurakBall, 13, -1},
        {"locked on for 21 frames: curls", 8, kMurakWaitReach, 20, 400, kNear, false, 0, 0, true, kMurakBall, 13,
         -1},
        {"locked on for 20 frames: waits", 8, kMurakWaitReach, 19, 400, kNear, false, 0, 0, true, kMurakWaitReach,
         0, 20},
        {"locked on, counter past the timer too: the reach comes first", 8, kMurakWaitReach, 30, 30, kNear, false, 0,
         0, true, kMurakReach, 3, 0},
        {"locked on, the timer not passed: curls", 8, kMurakWaitReach, 29, 30, kNear, false, 0, 0, true, kMurakBall,
         13, -1},
        {"ball seen: uncurls", 8, kMurakBall, 5, 40, kNear, false, 15, 0, false, kMurakBall, 16, 6},
        {"ball uncurled: back to waiting", 8, kMurakBall, 5, 40, kNear, false, 16, kEnemyMotionEnded, false,
         kMurakWaitReach, 0, 40},
        {"ball locked on, seen 180 frames", 8, kMurakBall, 179, 40, kNear, false, 15, 0, true, kMurakBall, 15, 180},
        {"ball locked on, seen 181 frames", 8, kMurakBall, 180, 40, kNear, false, 15, 0, true, kMurakBall, 16, 181},
        {"ball unseen: stays curled", 8, kMurakBall, 50, 40, kFar, false, 15, 0, false, kMurakBall, 15, 0},
        {"ball curl started: curling", 8, kMurakBall, 1, 40, kFar, false, 13, kEnemyMotionEnded, false, kMurakBall,
         14, 0},
        // Turrets.
        {"turret idle, seen: spins", 1, kMurakIdle, 5, 40, kNear, false, 0, 0, false, kMurakTurret, 8, 40},
        {"ceiling turret alike", 4, kMurakIdle, 5, 40, kNear, false, 0, 0, false, kMurakTurret, 8, 40},
        {"turret idle, unseen", 3, kMurakIdle, 5, 40, kFar, false, 0, 0, false, kMurakIdle, 0, 6},
        // Floating creature.
        {"floating hidden, seen", 5, kMurakHidden, 5, 40, kNear, false, 5, 0, false, kMurakFloatWait, 5, 40},
        {"floating hidden, unseen", 5, kMurakHidden, 5, 40, kFar, false, 5, 0, false, kMurakHidden, 5, 6},
        {"floating wait, counter passes the timer", 5, kMurakFloatWait, 40, 40, kNear, false, 5, 0, false,
         kMurakFloatReach, 7, 0},
        {"floating wait, counter reaches the timer", 5, kMurakFloatWait, 39, 40, kNear, false, 5, 0, false,
         kMurakFloatWait, 5, 40},
        {"floating reach far: plain entry", 5, kMurakFloatWait, 40, 40, -2.0f, false, 5, 0, false, kMurakFloatReach,
         6, 0},
        {"floating reach done, seen", 5, kMurakFloatReach, 70, 40, kNear, false, 6, 0, false, kMurakFloatWait, 5, 0},
        {"floating reach done, unseen", 5, kMurakFloatReach, 70, 40, kFar, false, 6, 0, false, kMurakHidden, 5, 0},
        // Large creature.
        {"large hidden, seen: wakes", 6, kMurakHidden, 5, 25, kNear, false, 5, 0, false, kMurakAwake, 9, 0},
        {"large hidden, unseen", 6, kMurakHidden, 5, 25, kFar, false, 5, 0, false, kMurakHidden, 5, 6},
        {"second large form alike", 9, kMurakHidden, 5, 25, kNear, false, 5, 0, false, kMurakAwake, 9, 0},
        // Death and retirement.
        {"dead", 0, kMurakDead, 0, 40, kNear, false, 0, 0, false, kMurakRetire, -1, -1},
    };
    for (const StateRow& r : rows) {
        SCOPED_TRACE(r.what);
        // The creature is built normally and then moved into the row's state, so its work blocks
        // and shapes are those of its form.
        Task* t = Creature({static_cast<float>(r.form), 0.0f, 50.0f});
        EntityData* e = t->entity;
        EnemyWork* w = W(t);
        // A player "-2" stands 105 away along x: within the near range of
        // 110 but 100 or more from the creature.
        if (r.player >= 0.0f)
            Player({r.player, 0.0f, 0.0f}, !r.air);
        else if (r.player < -1.0f)
            Player({105.0f, 0.0f, 0.0f}, !r.air);
        e->action = r.state;
        e->counter = static_cast<std::uint16_t>(r.counter);
        w->timer = static_cast<std::int16_t>(r.timer);
        w->motion.current = w->motion.request = static_cast<std::int8_t>(r.current);
        // The play mode normally comes with a requested entry. Setting the entry directly skips
        // that, so the mode is copied from the table.
        w->motion.mode = static_cast<std::uint8_t>(MurakMotionTable[r.current].playMode);
        w->motion.events = r.events;
        Task* marker = nullptr;
        if (r.locked) {
            // The creature looks at a real task as its marker, not at an arbitrary pointer.
            marker = TaskCreate(3, nullptr, "marker");
            w->lockOnMarker = marker;
        }
        Run(t);
        EXPECT_EQ(e->action, r.next);
        if (r.request >= 0) {
            EXPECT_EQ(w->motion.request, r.request);
        }
        if (r.nextCounter >= 0) {
            // The counter is stored unsigned but counts as a signed 16-bit value, so it is
            // compared as one.
            EXPECT_EQ(static_cast<std::int16_t>(e->counter), r.nextCounter);
        }
        // The marker is deleted along with the rest below, so the pointer is dropped first and
        // nothing can follow it while tasks are going away.
        w->lockOnMarker = nullptr;
        TaskDeleteAll();
    }
}

TEST_F(EMurakTest, RetiringClearsThePlacementAndDeletes) {
    Task* t = Creature({0.0f, 0.0f, 0.0f});
    t->entity->action = kMurakRetire;
    Run(t);
    EXPECT_EQ(t->setEntry->flags & (kPlacementPresent | kPlacementLoaded), 0);
    // Deletion is asked for by putting TaskDelete in exec. The task itself is still there after
    // this call, which is why its fields can be read.
    EXPECT_EQ(t->exec, TaskDelete);
}

TEST_F(EMurakTest, WakingMarksThePlacementSwitchesTheBodyOffAndTakesTheLargeModel) {
    static qzObject large{};
    MurakModels.models[kMurakModelLarge] = &large;
    // Placed near home in advance, so that the one Run below is enough to wake the creature.
    Player({10.0f, 0.0f, 0.0f});
    Task* t = Creature({6.0f, 40.25f, 0.0f});
    Run(t);
    ASSERT_EQ(t->entity->action, kMurakAwake);
    EXPECT_EQ(t->setEntry->user, 1);
    EXPECT_NE(t->entity->colli->shapes[1].flags & kShapeDisabled, 0u);
    EXPECT_EQ(W(t)->motion.object, &large);
}

TEST_F(EMurakTest, TheHeightGateOfTheLargeForm) {
    // Hovering 40 up: a player more than 80 below or above is not seen.
    const struct {
        // Player height above home. The limit is 80 either way from the hover height 40, so the
        // band runs from -40 to 120: -39.9 is 79.9 below and wakes it, 121 is 81 above and does
        // not.
        float y;
        bool wakes;
    } rows[] = {{0.0f, true}, {-39.9f, true}, {-40.5f, false}, {120.0f, true}, {121.0f, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.y);
        Player({10.0f, r.y, 0.0f});
        Task* t = Creature({6.0f, 40.25f, 0.0f});
        // The bob moves it up to 3 about 40: frame 0 puts it at 40.
        StageFrameCounter = 0;
        Run(t);
        EXPECT_EQ(t->entity->action == kMurakAwake, r.wakes);
        TaskDeleteAll();
    }
}

TEST_F(EMurakTest, ArmSpeedFromTheNearestPlayersDistance) {
    const struct {
        float distance; // < 0: no player
        // Distance times 0.06, held between 1 and 6: 20 gives 1.2 and 50 gives 3, while 5 would
        // give 0.3 and is raised to 1, and 150 would give 9 and is cut to 6. Without a player the
        // speed is the upper limit.
        float speed;
    } rows[] = {{20.0f, 1.2f}, {5.0f, 1.0f}, {50.0f, 3.0f}, {100.0f, 6.0f}, {150.0f, 6.0f}, {-1.0f, 6.0f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.distance);
        // The player has to exist before the creature, since the speed is read right after the
        // creating call.
        if (r.distance >= 0.0f) Player({r.distance, 0.0f, 0.0f});
        Task* t = Creature({0.0f, 0.0f, 0.0f});
        EXPECT_NEAR(M(t)->armSpeedA, r.speed, 1e-4f);
        EXPECT_NEAR(M(t)->armSpeedB, r.speed, 1e-4f);
        TaskDeleteAll();
    }
}

// The speed doubles as the target length of a segment. The shoulder grows 0.1 a frame to 1.0; each
// of segments 1 to 7 grows by a fifth of the speed, here 0.24, and takes five frames. As the next
// one starts in the frame its neighbour finishes, segment k is out at frame 10 + 4k: segment 1 at
// 14, segment 7 at 38.
TEST_F(EMurakTest, ArmsGrowOneSegmentAtATimeAndRetractFromTheTip) {
    Player({20.0f, 0.0f, 0.0f});
    Task* t = Creature({0.0f, 0.0f, 0.0f});
    MurakWork* m = M(t);
    ASSERT_NEAR(m->armSpeedA, 1.2f, 1e-5f);
    // After so many frames: the shoulder and segments 1, 2 and 7. A segment
    // that reaches its target lets the next one start in the same frame.
    const struct {
        int frames;
        float s0, s1, s2, s7;
    } grow[] = {
        {9, 0.9f, 0.0f, 0.0f, 0.0f},  {10, 1.0f, 0.24f, 0.0f, 0.0f}, {13, 1.0f, 0.96f, 0.0f, 0.0f},
        {14, 1.0f, 1.2f, 0.24f, 0.0f}, {37, 1.0f, 1.2f, 1.2f, 0.96f}, {38, 1.0f, 1.2f, 1.2f, 1.2f},
        {60, 1.0f, 1.2f, 1.2f, 1.2f},
    };
    int done = 0;
    // The frame numbers are running totals, so done is kept between rows and the arms are not
    // started over.
    for (const auto& g : grow) {
        for (; done < g.frames; ++done) MurakArmsGrow(m);
        SCOPED_TRACE(g.frames);
        EXPECT_NEAR(m->armLengthA[0], g.s0, 1e-4f);
        EXPECT_NEAR(m->armLengthA[1], g.s1, 1e-4f);
        EXPECT_NEAR(m->armLengthA[2], g.s2, 1e-4f);
        EXPECT_NEAR(m->armLengthA[7], g.s7, 1e-4f);
        EXPECT_FLOAT_EQ(m->armLengthB[1], m->armLengthA[1]);
    }
    // Applied to the creature's own copy: segment 1 at 1.2 lies 6 out.
    MurakArmsApply(m);
    const qzObject* own1 = m->armRootA->child.get();
    // The length goes into the node's offset, 5 x 1.2 = 6, while its scale stays at 1.
    EXPECT_FLOAT_EQ(own1->pos[0], 6.0f);
    EXPECT_FLOAT_EQ(own1->scl[0], 1.0f);
    EXPECT_FLOAT_EQ(m->armRootA->scl[0], 1.0f);
    // Retract by 0.48 a frame from the tip: segment 7 takes 3 frames.
    MurakArmsRetract(m);
    EXPECT_NEAR(m->armLengthA[7], 0.72f, 1e-4f);
    EXPECT_NEAR(m->armLengthA[6], 1.2f, 1e-4f);
    MurakArmsRetract(m);
    MurakArmsRetract(m);
    EXPECT_FLOAT_EQ(m->armLengthA[7], 0.0f);
    EXPECT_NEAR(m->armLengthA[6], 0.72f, 1e-4f) << "segment 6 starts in the frame 7 got in";
    EXPECT_NEAR(m->armLengthA[5], 1.2f, 1e-4f);
    // Segment 7 is in after 3 frames and each one before it two frames later, so segment 1 is in
    // after 15. The 33 calls made in total leave the rest for the shoulder.
    for (int i = 0; i < 30; ++i) MurakArmsRetract(m);
    for (float f : m->armLengthA) EXPECT_FLOAT_EQ(f, 0.0f);
}

// Two creatures made from one library model must not show each other's arms. One is grown and
// bent, the other left as created, and then both are applied, so a write to the shared nodes would
// show in the second creature or in the model.
TEST_F(EMurakTest, ArmsAreWrittenIntoEachCreaturesOwnCopyNeverIntoTheSharedModel) {
    Player({20.0f, 0.0f, 0.0f});
    Task* a = Creature({0.0f, 0.0f, 0.0f});
    Task* b = Creature({0.0f, 0.0f, 0.0f});
    ASSERT_NE(M(a)->model, nullptr);
    ASSERT_NE(M(b)->model, nullptr);
    EXPECT_NE(M(a)->model, M(b)->model);
    // At speed 1.2 segment 1 is fully out after 14 frames, so 20 are enough for its offset of 6.
    for (int i = 0; i < 20; ++i) MurakArmsGrow(M(a));
    M(a)->armAngleA[1][2] = 0x700;
    MurakArmsApply(M(a));
    MurakArmsApply(M(b));
    const qzObject* a1 = M(a)->armRootA->child.get();
    const qzObject* b1 = M(b)->armRootA->child.get();
    EXPECT_FLOAT_EQ(a1->pos[0], 6.0f);
    EXPECT_EQ(a1->ang[2], 0x700);
    // A length of 0 is written as scale 0, which hides the segment instead of leaving it at its
    // full size.
    EXPECT_FLOAT_EQ(b1->scl[0], 0.0f) << "the other creature's arm is still in";
    EXPECT_EQ(b1->ang[2], 0);
    // The shared model keeps its own values.
    EXPECT_FLOAT_EQ(model_.armA(1)->pos[0], 5.0f);
    EXPECT_FLOAT_EQ(model_.armA(1)->scl[0], 1.0f);
    EXPECT_EQ(model_.armA(1)->ang[2], 0);
    EXPECT_FLOAT_EQ(model_.armA(0)->scl[0], 1.0f);
    EXPECT_EQ(model_.armA(0)->evalFlags, kQzEvalNoRotate | kQzEvalNoScale);
    // The shoulder starts from the model's own angles.
    EXPECT_EQ(M(a)->armAngleA[0][1], 0x1234);
    // The copy drops both flags so that the angles and scale written to the shoulder can take
    // effect.
    EXPECT_EQ(M(a)->armRootA->evalFlags & (kQzEvalNoRotate | kQzEvalNoScale), 0u);
}

// Nine joints give eight capsules an arm: shapes 2 to 9 lie between neighbouring joints of arm A,
// 10 to 17 of arm B. Shape 4 therefore spans joints 2 and 3, at x 20 and 30, and is centred at 25.
TEST_F(EMurakTest, ArmCapsulesSitOnTheCapturedJoints) {
    Task* t = Creature({0.0f, 0.0f, 0.0f});
    MurakWork* m = M(t);
    for (int k = 0; k <= 8; ++k) {
        m->jointPosA[k] = {10.0f * static_cast<float>(k), 5.0f, 0.0f};
        m->jointPosB[k] = {0.0f, 5.0f + 10.0f * static_cast<float>(k), 0.0f};
    }
    // The capsule's length value follows the segment's length, twice 1.5 = 3, and not the distance
    // of 10 between the joints.
    m->armLengthA[2] = 1.5f;
    MurakArmsUpdateShapes(t, m);
    const CollisionShape* s = t->entity->colli->shapes;
    EXPECT_FLOAT_EQ(s[4].centre.x, 25.0f);
    EXPECT_FLOAT_EQ(s[4].b, 3.0f);
    EXPECT_NEAR(s[4].angY, 0x4000, 1) << "along +x";
    EXPECT_NEAR(s[4].angX, 0x4000, 1) << "level";
    EXPECT_EQ(s[4].flags & kShapeDisabled, 0u);
    // The angle about x is measured from straight up: 0 is upright and 0x4000, a quarter turn, is
    // level.
    EXPECT_NEAR(s[10].angX, 0, 1) << "arm B points straight up";
    MurakArmsShapesOff(t);
    for (int i = 2; i < 18; ++i) EXPECT_NE(s[i].flags & kShapeDisabled, 0u) << i;
    EXPECT_EQ(s[0].flags & kShapeDisabled, 0u) << "the body stays";
}

// Rotation z is 0, so the turret has no wait between shots and the count covers the charge alone.
// The charge grows by 0.5 a frame to 9.0 over eighteen frames; the call after that fires and sets
// both charge and counter back to 0.
TEST_F(EMurakTest, ATurretWithTimerZeroChargesFromItsSecondFrameAndFiresOnTheNineteenth) {
    Player({20.0f, 0.0f, 0.0f});
    Task* t = Creature({3.0f, 2.0f, 0.0f}, {0, 0xFF, 0});
    // This call only changes from idle to the turret state; nothing is counted or charged yet.
    Run(t);
    ASSERT_EQ(t->entity->action, kMurakTurret);
    Run(t); // first frame in the turret state: counts
    EXPECT_FLOAT_EQ(W(t)->auxV1.z, 0.0f);
    for (int i = 1; i <= 18; ++i) {
        Run(t);
        EXPECT_FLOAT_EQ(W(t)->auxV1.z, 0.5f * static_cast<float>(i)) << i;
    }
    EXPECT_EQ(CountChildren(t, EnemyLaserExec), 0);
    Run(t);
    EXPECT_EQ(CountChildren(t, EnemyLaserExec), 2) << "a pair from the eyes";
    EXPECT_FLOAT_EQ(W(t)->auxV1.z, 0.0f);
    EXPECT_EQ(t->entity->counter, 0);
    // A time stop freezes the turret.
    TimeStopMask = 1;
    // Five more calls under the time stop must leave both the counter and the spin where they
    // were.
    const float frame = W(t)->motion.frame;
    for (int i = 0; i < 5; ++i) Run(t);
    EXPECT_EQ(t->entity->counter, 0);
    EXPECT_FLOAT_EQ(W(t)->motion.frame, frame);
    TimeStopMask = 0;
}

TEST_F(EMurakTest, TheTurretSpinWrapsAndAnUnseenTurretStopsAtAWrap) {
    Player({20.0f, 0.0f, 0.0f});
    // Spin step 0x80 / 256 = 0.5: 8 frames of the spin motion a frame.
    Task* t = Creature({3.0f, 2.0f, 0.0f}, {0x8000, 0xFF, 100});
    // Entering the state sets the counter to the timer, 100, which would start a charge on the
    // next frame. The counter is therefore put back to 0 before going on.
    Run(t);
    ASSERT_EQ(t->entity->action, kMurakTurret);
    // Just after a shot: the counter is below the timer again.
    t->entity->counter = 0;
    // Moves the player out of the near range of 60. The turret still finishes its turn: frame 8 is
    // halfway, and it goes idle only in the call where 16 wraps to 0.
    PlayerEntities[0]->pos.x += 500.0f;
    Run(t);
    EXPECT_FLOAT_EQ(W(t)->motion.frame, 8.0f);
    EXPECT_EQ(t->entity->action, kMurakTurret) << "no wrap yet";
    Run(t);
    EXPECT_FLOAT_EQ(W(t)->motion.frame, 0.0f);
    EXPECT_EQ(t->entity->action, kMurakIdle);
}

// Parameter 2 gives 25 to release. Once the creature is awake its counter holds the number
// released; while hidden the same counter counts frames, which is why the checks below also look
// at the state.
TEST_F(EMurakTest, TheLargeFormReleasesItsBroodWhileReleasingPlays) {
    Player({10.0f, 0.0f, 0.0f});
    // Hovers 40 up, 25 small creatures.
    Task* t = Creature({6.0f, 40.25f, 0.0f});
    int frame15 = -1, request11 = -1;
    int maxChildren = 0;
    int previous = 0;
    for (int f = 0; f < 250; ++f) {
        // Both entries are read before the call, because the frame may change them and the release
        // depends on what was playing as it began.
        const int before = W(t)->motion.request;
        const int playing = W(t)->motion.current;
        Run(t);
        const int released = static_cast<std::int16_t>(t->entity->counter);
        if (t->entity->action == kMurakAwake && released != previous) {
            EXPECT_EQ(released, previous + 1) << "one a frame";
            // Small creatures come out during entries 10 and 11, not during the waking entry 9.
            EXPECT_TRUE(playing == 10 || playing == 11) << "while releasing plays: " << playing;
            previous = released;
        }
        if (t->entity->action == kMurakAwake && released == 15 && frame15 < 0) frame15 = f;
        if (before != 11 && W(t)->motion.request == 11 && request11 < 0) request11 = f;
        // The highest number of children seen together. It equals 25, so none is gone before the
        // last is out.
        maxChildren = std::max(maxChildren, CountChildren(t, nullptr));
    }
    EXPECT_EQ(static_cast<std::int16_t>(t->entity->counter), 25);
    EXPECT_EQ(maxChildren, 25);
    ASSERT_GE(frame15, 0);
    // The first frame with 15 released and the first frame requesting entry 11 have to be the same
    // one.
    EXPECT_EQ(request11, frame15) << "entry 11 requested as the 15th comes out";
}

TEST_F(EMurakTest, ASmallCreatureIsHeldInsideTheReleaseBoxFromItsFirstFrame) {
    // Both low bytes are 5 and both high bytes 0, giving a box centred on home with a half-width
    // of 2 x 5 = 10.
    Task* parent = Creature({6.0f, 10.0f, 0.0f}, {0x0005, 0xFF, 0x0005});
    // Box x within home +- 10 and z within home +- 10.
    parent->entity->pos = {kHome.x + 10.0f, kHome.y + 10.0f, kHome.z - 10.0f};
    // The parent stands on a corner of the box, so a small creature that moves outward in x or z
    // would leave it on its first step if it were not held.
    for (int i = 0; i < 20; ++i) MurakSpawnChild(parent);
    ASSERT_EQ(CountChildren(parent, MurakChildFall), 20);
    for (Task* c = parent->firstChild; c; c = c->next == parent->firstChild ? nullptr : c->next) {
        c->exec(c);
        EXPECT_LE(c->entity->pos.x, kHome.x + 10.0f);
        EXPECT_GE(c->entity->pos.x, kHome.x - 10.0f);
        EXPECT_LE(c->entity->pos.z, kHome.z + 10.0f);
        EXPECT_GE(c->entity->pos.z, kHome.z - 10.0f);
        // The drawn node sits 6 below the entity's position, which is the height at which a landed
        // small creature's entity rests above the floor.
        EXPECT_FLOAT_EQ(static_cast<MurakChildWork*>(c->work4)->node.pos[1], c->entity->pos.y - 6.0f);
    }
}

// The floor is the height of the parent's placement, not its hovering height: the small creature
// comes to rest at home + 6 although it was released from 10 up.
TEST_F(EMurakTest, ASmallCreatureLandsOnItsParentsFloorAndHops) {
    Task* parent = Creature({6.0f, 10.0f, 0.0f}, {0x0040, 0xFF, 0x0040});
    MurakSpawnChild(parent);
    Task* c = FirstChild(parent);
    ASSERT_NE(c, nullptr);
    int frames = 0;
    // The limit turns a fall that does not end into a failed check below instead of an endless
    // loop.
    while (c->exec == MurakChildFall && frames < 200) {
        c->exec(c);
        ++frames;
    }
    ASSERT_EQ(c->exec, MurakChildHop);
    EXPECT_FLOAT_EQ(c->entity->pos.y, kHome.y + 6.0f);
    const MurakChildWork* w = static_cast<MurakChildWork*>(c->work4);
    // Hopping starts with a flat speed of 0.35 in whatever direction was chosen, so the length of
    // the horizontal velocity is checked and not its parts.
    EXPECT_NEAR(std::hypot(w->velocity.x, w->velocity.z), 0.35f, 1e-5f);
    EXPECT_FLOAT_EQ(w->velocity.y, 0.0f);
}

// The fuse state is set directly, with its counter at 120. The counter goes down once a call and
// the entity's index is nonzero on the frames that blink.
TEST_F(EMurakTest, TheFuseBlinksFasterAndBurstsIntoABlastThatHurtsEnemiesForTenFrames) {
    Task* parent = Creature({6.0f, 10.0f, 0.0f}, {0x0040, 0xFF, 0x0040});
    MurakSpawnChild(parent);
    Task* c = FirstChild(parent);
    c->exec = MurakChildFuse;
    c->entity->command = 63;
    c->entity->counter = 120;
    std::vector<int> blinks;
    for (int i = 0; i < 120; ++i) {
        c->exec(c);
        if (c->entity->index) blinks.push_back(c->entity->counter);
    }
    // The gaps between blinks halve: 32, 16, 8, 4, 2. After 120 calls the counter is 0 and the
    // fuse still runs; the next call turns it into the blast.
    EXPECT_EQ(blinks, (std::vector<int>{62, 30, 14, 6, 2, 0}));
    ASSERT_EQ(c->exec, MurakChildFuse);
    c->exec(c);
    ASSERT_EQ(c->exec, MurakChildBlast);
    const CollisionShape& s = c->entity->colli->shapes[0];
    EXPECT_NE(s.damage & 0x40, 0) << "hurts enemies too";
    EXPECT_FLOAT_EQ(s.a, 15.0f);
    EXPECT_FLOAT_EQ(c->entity->colli->radius, 15.0f);
    EXPECT_EQ(c->display, nullptr);
    int listed = 0;
    for (int i = 0; i < 20 && c->exec == MurakChildBlast; ++i) {
        // The lists are emptied before each call, so a nonzero count means the blast entered
        // itself on this very frame. Ten of the calls must do so, and then the task asks for its
        // deletion.
        CollisionListsReset();
        c->exec(c);
        listed += CollisionLists.counts[3] > 0 ? 1 : 0;
    }
    EXPECT_EQ(listed, 10);
    EXPECT_EQ(c->exec, TaskDelete);
}

TEST_F(EMurakTest, AHitSmallCreatureDiesAtOnceForItsScore) {
    const struct {
        TaskFunc exec;
    } rows[] = {{MurakChildFall}, {MurakChildHop}, {MurakChildFuse}};
    for (const auto& r : rows) {
        // The score adds up over kills, so it is cleared for each row.
        Score = 0;
        Task* player = Player({300.0f, 0.0f, 0.0f});
        Task* parent = Creature({6.0f, 10.0f, 0.0f}, {0x0040, 0xFF, 0x0040});
        MurakSpawnChild(parent);
        Task* c = FirstChild(parent);
        c->exec = r.exec;
        // Keeps the fuse from running out in the one call made here, so the death can come from
        // the hit alone.
        c->entity->counter = 100;
        Touch(c, player);
        // Touch supplies the contact with the player, and this flag marks the entity as damaged.
        // The score goes to the hit only with a player in it.
        c->entity->flags |= 0x4;
        c->exec(c);
        EXPECT_EQ(c->exec, TaskDelete);
        EXPECT_EQ(Score, 10u);
        TaskDeleteAll();
    }
}

TEST_F(EMurakTest, KillingTheLargeCreatureDestroysItsBroodWithinAFrame) {
    Task* parent = Creature({6.0f, 10.0f, 0.0f}, {0x0040, 0xFF, 0x0040});
    for (int i = 0; i < 5; ++i) MurakSpawnChild(parent);
    // The parent is not run again; the small creatures notice its state by themselves in their own
    // next call.
    parent->entity->action = kMurakDead;
    for (Task* c = parent->firstChild; c; c = c->next == parent->firstChild ? nullptr : c->next) {
        c->exec(c);
        EXPECT_EQ(c->exec, TaskDelete);
    }
    EXPECT_EQ(Score, 0u) << "no player hit them";
}

// Counts tasks by name over the whole set of levels. Each level is a ring that starts at its head,
// so the do loop includes the head and ends on returning to it; empty levels and tasks without a
// name are skipped.
int CountNamed(const char* name) {
    int n = 0;
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        const Task* t = head;
        do {
            if (t->name && std::string(t->name) == name) ++n;
            t = t->next;
        } while (t != head);
    }
    return n;
}

TEST_F(EMurakTest, TheDamageCheck) {
    // A hit on the body (the entity's damaged flag) by player 1, with the
    // creature caught, curled, locked on or in a time stop.
    const struct {
        // The hit is ignored when four things hold together: the creature is curled, has a lock-on
        // marker, the attack is not a stronger one, and time is running. The rows drop one of the
        // four at a time, and each time the creature dies.
        const char* what;
        int form;
        std::uint8_t state;
        bool caught, curled, locked, stronger, stopped;
        bool dies;
        int balls;
    } rows[] = {
        {"a plain hit", 0, kMurakWaitReach, false, false, false, false, false, true, 0},
        {"a caught creature leaves a ball and dies", 0, kMurakWaitReach, true, false, false, false, false, true, 1},
        {"caught, in a time stop: no ball", 0, kMurakWaitReach, true, false, false, false, true, true, 0},
        {"the locked-on ball ignores a plain hit", 8, kMurakBall, false, true, true, false, false, false, 0},
        {"the locked-on ball falls to a stronger attack", 8, kMurakBall, false, true, true, true, false, true, 0},
        {"the ball without a marker falls", 8, kMurakBall, false, true, false, false, false, true, 0},
        {"the uncurled creature with a marker falls", 8, kMurakWaitReach, false, false, true, false, false, true, 0},
        {"the locked-on ball in a time stop falls", 8, kMurakBall, false, true, true, false, true, true, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Score = 0;
        Task* player = Player({300.0f, 0.0f, 0.0f});
        Task* t = Creature({static_cast<float>(r.form), 0.0f, 0.0f});
        EntityData* e = t->entity;
        EnemyWork* w = W(t);
        e->action = r.state;
        w->motion.current = w->motion.request = r.curled ? 15 : 0;
        if (r.caught) {
            w->flags |= kEnemyCaptured;
            // Catcher 0 is the first player's index; together with the captured flag it makes the
            // death leave a ball, unless time is stopped.
            w->catcher = 0;
        }
        Task* marker = r.locked ? TaskCreate(3, nullptr, "marker") : nullptr;
        w->lockOnMarker = marker;
        Touch(t, player);
        e->flags |= 0x4;
        // A stronger attack is marked in the collision block's own flags, apart from the damaged
        // flag on the entity.
        if (r.stronger) e->colli->flags |= kColliDamaged;
        TimeStopMask = r.stopped ? 1 : 0;
        // The curled byte as the ball's last frame left it.
        e->mode = r.curled ? kMurakCurled : 0;
        // Called directly, without the state's frame before it, so the curled byte has to be
        // supplied by hand.
        const int died = MurakCheckDamage(t, e, w, M(t));
        TimeStopMask = 0;
        EXPECT_EQ(died, r.dies ? 1 : 0);
        EXPECT_EQ(e->action == kMurakDead, r.dies);
        EXPECT_EQ(Score, r.dies ? 200u : 0u);
        EXPECT_EQ(CountNamed("EnemyBallExec"), r.balls);
        if (r.dies) {
            EXPECT_NE(e->colli->shapes[0].flags & kShapeDisabled, 0u) << "body off";
            EXPECT_FLOAT_EQ(W(t)->home.x, e->pos.x);
        } else {
            // An ignored hit must be cleared from both the entity and the enemy work; if it
            // stayed, the creature would die of it on a later frame, once the marker was gone.
            EXPECT_EQ(e->flags & 0x4, 0) << "the hit is forgotten";
            EXPECT_EQ(w->flags & kEnemyDamaged, 0);
        }
        w->lockOnMarker = nullptr;
        TaskDeleteAll();
    }
}

// A reaching creature draws its own node copy, which goes with the creature;
// its death piece is the library's model, which outlives the piece's flight.
TEST_F(EMurakTest, TheDeathPieceIsTheLibrarysModelNotTheCreaturesCopy) {
    // Form 0 owns a node copy and form 3 draws the library's nodes, so the two cover both cases.
    for (int form : {0, 3}) {
        SCOPED_TRACE(form);
        Task* player = Player({300.0f, 0.0f, 0.0f});
        Task* t = Creature({static_cast<float>(form), 0.0f, 0.0f});
        const qzObject* copy = M(t)->model;
        EXPECT_EQ(copy != nullptr, form == 0) << "only the reaching forms copy";
        Touch(t, player);
        t->entity->flags |= 0x4;
        ASSERT_EQ(MurakCheckDamage(t, t->entity, W(t), M(t)), 1);
        const EnemyDebrisPiece* piece = nullptr;
        // Pieces are searched for on task level 3, a ring again; the walk stops at the first one
        // found.
        for (Task* c = TaskLevelHeads[3]; c && !piece; c = c->next == TaskLevelHeads[3] ? nullptr : c->next)
            if (c->exec == EnemyDebrisPieceExec) piece = static_cast<const EnemyDebrisPiece*>(c->work4);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->model, MurakModels.models[kMurakModelStanding]);
        EXPECT_NE(piece->model, copy);
        TaskDeleteAll();
    }
}

// No damaged flag is set here, so the check returns 0 and the knock-back is seen as a command
// waiting for player 0. The state matters as well as the form: form 8 pushes as a ball but not
// while it waits.
TEST_F(EMurakTest, TheFloatingCreatureAndTheBallKnockBackAPlayerThatTouchesTheirSecondBody) {
    const struct {
        int form;
        std::uint8_t state;
        bool knocked;
    } rows[] = {
        {5, kMurakFloatWait, true}, {5, kMurakHidden, true}, {8, kMurakBall, true}, {8, kMurakWaitReach, false},
        {0, kMurakWaitReach, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "form " << r.form << " state " << int(r.state));
        Task* player = Player({300.0f, 0.0f, 0.0f});
        Task* t = Creature({static_cast<float>(r.form), 0.0f, 0.0f});
        t->entity->action = r.state;
        Touch(t, player);
        // Moves the contact from the first body shape to the second, which is the one that pushes.
        t->entity->colli->hits[0].ownShape = 1;
        EXPECT_EQ(MurakCheckDamage(t, t->entity, W(t), M(t)), 0);
        EXPECT_EQ(TakeCommand(0) != -1, r.knocked);
        TaskDeleteAll();
    }
}

TEST_F(EMurakTest, TheBallsBodyFollowsTheCurl) {
    const struct {
        const char* what;
        float player;
        int current;
        float frame;
        int request;
        float centreY;
        int defence;
        std::uint8_t curled;
    } rows[] = {
        {"uncurling, early", 30.0f, 15, 0.5f, 16, 29.35f, 0, kMurakCurled},
        {"uncurling, from frame 1", 30.0f, 15, 1.0f, 16, 28.7f, 8, kMurakCurled},
        {"curled", 500.0f, 15, 3.0f, 15, 14.4f, 8, kMurakCurled},
        {"curling", 500.0f, 13, 2.0f, 14, 27.4f, 8, kMurakCurled},
        {"back on its feet", 30.0f, 16, 0.0f, 0, 30.0f, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Player({r.player, 0.0f, 0.0f});
        Task* t = Creature({8.0f, 0.0f, 0.0f});
        EnemyWork* w = W(t);
        w->motion.current = w->motion.request = static_cast<std::int8_t>(r.current);
        w->motion.mode = static_cast<std::uint8_t>(MurakMotionTable[r.current].playMode);
        w->motion.frame = r.frame;
        // The ended event lets the state go on to its next entry within this one call.
        w->motion.events = kEnemyMotionEnded;
        // Starts with defence bits that neither result uses, 4 where 0 or 8 is expected, so both
        // outcomes show that the bits were rewritten. The low two bits are the attack and must
        // survive.
        t->entity->colli->shapes[0].damage = 0x21 | 0x04;
        Run(t);
        EXPECT_EQ(w->motion.request, r.request);
        const CollisionShape& body = t->entity->colli->shapes[0];
        EXPECT_NEAR(body.centre.y, r.centreY, 1e-4f);
        EXPECT_EQ(body.damage & 0x0C, r.defence);
        EXPECT_EQ(body.damage & 0x03, 0x01) << "its attack stays";
        EXPECT_EQ(t->entity->mode, r.curled);
        TaskDeleteAll();
    }
}

TEST_F(EMurakTest, EyeLaserDirections) {
    // Given as parameter 2, so the expected velocities are unit directions times 2.
    const float kS = 2.0f; // laser speed
    const float c45 = 0.70710678f;
    const struct {
        const char* what;
        int form;
        std::uint8_t state;
        int entry;
        // Sixteen frames make a turn, so a frame is 0x1000 and frame 2 is 45 degrees. It sets the
        // direction of the level turrets, and the ceiling one has x mirrored.
        float spin; // the spin motion's frame
        qzVector player; // from the eyes
        // The pitch is held to a range by entry: upward no lower than level, downward no higher
        // than -0x1000, which is 22.5 degrees and gives 0.924 and 0.383. The yaw turns at most
        // 0x800, 11.25 degrees, giving 0.981 and 0.195.
        qzVector flight;
    } rows[] = {
        {"reach up at a player 45 degrees up", 0, kMurakReach, 2, 0.0f, {100.0f, 100.0f, 0.0f}, {kS * c45, kS * c45, 0.0f}},
        {"reach up, a player below: level", 0, kMurakReach, 2, 0.0f, {100.0f, -100.0f, 0.0f}, {kS, 0.0f, 0.0f}},
        {"reach down, a player above: -0x1000", 0, kMurakReach, 3, 0.0f, {100.0f, 100.0f, 0.0f},
         {kS * 0.92387953f, -kS * 0.38268343f, 0.0f}},
        {"reach down, straight below", 0, kMurakReach, 3, 0.0f, {0.0f, -100.0f, 0.0f}, {0.0f, -kS, 0.0f}},
        {"hanging: entry 2 aims down", 7, kMurakReach, 2, 0.0f, {100.0f, 100.0f, 0.0f},
         {kS * 0.92387953f, -kS * 0.38268343f, 0.0f}},
        {"the yaw follows at most 0x800", 0, kMurakReach, 2, 0.0f, {0.0f, 0.0f, 100.0f},
         {kS * 0.98078528f, 0.0f, kS * 0.19509032f}},
        {"level turret, spin frame 2", 3, kMurakTurret, 8, 2.0f, {100.0f, 100.0f, 0.0f}, {kS * c45, 0.0f, -kS * c45}},
        {"level ceiling turret, spin frame 2", 4, kMurakTurret, 8, 2.0f, {100.0f, 100.0f, 0.0f},
         {-kS * c45, 0.0f, -kS * c45}},
        {"aiming turret, 45 degrees up", 1, kMurakTurret, 8, 0.0f, {100.0f, 100.0f, 0.0f},
         {kS * c45, kS * c45, 0.0f}},
        {"aiming turret, steeper: 0x2000 at most", 1, kMurakTurret, 8, 0.0f, {10.0f, 100.0f, 0.0f},
         {kS * c45, kS * c45, 0.0f}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Task* t = Creature({static_cast<float>(r.form), kS, 0.0f});
        MurakWork* m = M(t);
        // Placed from the eye position and not from kHome, since the eyes are 30 above the ground
        // and the angles are measured from there.
        AddPlayer(0, 2, {m->muzzleA.x + r.player.x, m->muzzleA.y + r.player.y, m->muzzleA.z + r.player.z});
        t->entity->action = r.state;
        W(t)->motion.current = static_cast<std::int8_t>(r.entry);
        W(t)->motion.frame = r.spin;
        // Called directly, so neither the charge nor the end of a motion entry is needed for the
        // shot.
        MurakFireEyeLasers(t, t->entity, W(t), m);
        ASSERT_EQ(CountChildren(t, EnemyLaserExec), 2);
        const qzVector& v = static_cast<const EnemyWork*>(t->firstChild->work2)->velocity;
        EXPECT_NEAR(v.x, r.flight.x, 2e-3f);
        EXPECT_NEAR(v.y, r.flight.y, 2e-3f);
        EXPECT_NEAR(v.z, r.flight.z, 2e-3f);
        TaskDeleteAll();
    }
}

// The height is home plus 3 times a sine, whose angle is the phase plus 384 for each stage frame.
// It is computed from the stage's counter and not added up, so setting the counter is enough to
// pick a point of the wave.
TEST_F(EMurakTest, TheFloatingFormsBob) {
    Player({500.0f, 0.0f, 0.0f});
    // Phase 0x4000 from rotation x: at frame 0 the sine is 1.
    Task* t = Creature({5.0f, 0.0f, 0.0f}, {0x4000, 0xFF, 0});
    StageFrameCounter = 0;
    Run(t);
    EXPECT_NEAR(t->entity->pos.y, kHome.y + 3.0f, 1e-4f);
    // 384 x 128 = 0xC000 further on: the sine is 0 again (0x10000).
    StageFrameCounter = 128;
    Run(t);
    EXPECT_NEAR(t->entity->pos.y, kHome.y, 1e-4f);
    TaskDeleteAll();
    Task* large = Creature({6.0f, 40.25f, 0.0f});
    StageFrameCounter = 0;
    Run(large);
    EXPECT_NEAR(large->entity->pos.y, kHome.y + 40.0f, 1e-4f) << "the whole part of parameter 2 on top";
}

// The heading has an order of preference: home when the turn-home flag is set, then a seen player,
// then the random look point. A turn is at most 0x200 a frame, so facing 0 with home at -0x4000
// gives 0xFE00.
TEST_F(EMurakTest, TheWander) {
    const struct {
        const char* what;
        std::uint16_t flags;
        int timer;
        bool touched, stopped;
        int yaw;          // after the frame
        bool newHeading;  // a new look point was drawn
    } rows[] = {
        {"turning home", kMurakTurnHome, 50, false, false, 0xFE00, false},
        {"turning to a player in sight", kMurakSeen, 50, false, false, 0x200, false},
        {"wandering toward its heading", 0, 50, false, false, 0x200, false},
        {"the wander timer runs out", 0, 0, false, false, 0x200, true},
        {"a run-out timer does not turn", 0, -1, false, false, 0, true},
        {"touched: no turn, a new heading", 0, 50, true, false, 0, true},
        {"a time stop freezes it", 0, 0, false, true, 0, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Player 1 straight behind (-z is a quarter turn the other way).
        Player({0.0f, 0.0f, -100.0f});
        Task* t = Creature({0.0f, 0.0f, 0.0f});
        EntityData* e = t->entity;
        EnemyWork* w = W(t);
        MurakWork* m = M(t);
        // Home lies a quarter turn to the left of the facing.
        w->home = {e->pos.x, e->pos.y, e->pos.z + 100.0f};
        e->rot.y = 0;
        // Replaces the whole flag word, so nothing set during creation decides the row.
        e->flags = r.flags;
        w->aimAngle = 0x1000;
        m->wanderTimer = static_cast<std::int16_t>(r.timer);
        // One hit in the collision block counts as being touched. That drops the current heading,
        // and the creature does not turn on that frame.
        if (r.touched) e->colli->hitCount = 1;
        TimeStopMask = r.stopped ? 1 : 0;
        MurakWander(e, w, m);
        TimeStopMask = 0;
        EXPECT_EQ(e->rot.y & 0xFFFF, r.yaw);
        if (r.newHeading) {
            // A new heading comes with a new timer from 60 to 239 frames.
            EXPECT_GE(m->wanderTimer, 60);
            EXPECT_LE(m->wanderTimer, 239);
        } else if (!(r.flags & (kMurakTurnHome | kMurakSeen))) {
            // The timer runs only while wandering, which is why rows with one of the two turning
            // flags are left out.
            EXPECT_EQ(m->wanderTimer, r.stopped ? r.timer : r.timer - 1);
        }
        TaskDeleteAll();
    }
}

// The bend is the sideways angle toward the player and the lift the vertical one. A node moves
// while the segment after it is out but the one beyond is not, so the arm curves as it grows and a
// finished part keeps its shape.
TEST_F(EMurakTest, ArmsBendAndLiftTowardThePlayerWhileTheNewestSegmentsGrow) {
    // Joint 1 at the creature, joint 2 ten along +x; player 1's centre ten
    // along +z and ten up from joint 1.
    Player({0.0f, 10.0f, 10.0f});
    Task* t = Creature({0.0f, 0.0f, 0.0f});
    MurakWork* m = M(t);
    for (qzVector* joints : {m->jointPosA, m->jointPosB}) {
        joints[1] = kHome;
        joints[2] = {kHome.x + 10.0f, kHome.y, kHome.z};
    }
    for (float* len : {m->armLengthA, m->armLengthB}) {
        len[0] = len[1] = len[2] = 1.0f; // segment 2 out, 3 not: node 1 bends and lifts
    }
    // Both angles head for a target beyond their limit in steps of 0x800. The bend stops at 0x1800
    // after three frames; the lift goes on to 0x2000 in the fourth.
    const int expected[] = {0x800, 0x1000, 0x1800, 0x1800};
    const int lift[] = {0x800, 0x1000, 0x1800, 0x2000};
    for (int frame = 0; frame < 4; ++frame) {
        MurakArmsAim(t->entity, m);
        SCOPED_TRACE(frame);
        EXPECT_EQ(m->armAngleA[1][2], expected[frame]) << "bend, at most 0x800 a frame, within 0x1800";
        EXPECT_EQ(m->armAngleB[1][2], -expected[frame]) << "arm B bends the other way";
        EXPECT_EQ(m->armAngleA[1][1], lift[frame]) << "lift toward 90 degrees, within 0x2000";
        EXPECT_EQ(m->armAngleB[1][1], -lift[frame]);
        EXPECT_EQ(m->armAngleA[2][2], 0) << "node 2 waits for segment 3";
    }
    // Straight above joint 1: no horizontal distance, no lift.
    TaskDeleteAll();
    Player({0.0f, 10.0f, 0.0f});
    t = Creature({0.0f, 0.0f, 0.0f});
    m = M(t);
    m->jointPosA[1] = m->jointPosA[2] = kHome;
    m->armLengthA[0] = m->armLengthA[1] = m->armLengthA[2] = 1.0f;
    // A nonzero start shows that the lift is brought back to 0 and not merely left alone.
    m->armAngleA[1][1] = 0x400;
    MurakArmsAim(t->entity, m);
    EXPECT_EQ(m->armAngleA[1][1], 0);
}

// The counter is stepped before it is compared: 43 becomes 44 and still aims, 44 becomes 45 and
// does not.
TEST_F(EMurakTest, TheReachAimsOnlyInItsFirstFortyFiveFrames) {
    const struct {
        int counter;
        bool aims;
    } rows[] = {{42, true}, {43, true}, {44, false}, {60, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.counter);
        Player({0.0f, 10.0f, 10.0f});
        Task* t = Creature({0.0f, 0.0f, 0.0f});
        MurakWork* m = M(t);
        t->entity->action = kMurakReach;
        t->entity->counter = static_cast<std::uint16_t>(r.counter);
        W(t)->motion.current = W(t)->motion.request = 1;
        m->jointPosA[1] = kHome;
        m->jointPosA[2] = {kHome.x + 10.0f, kHome.y, kHome.z};
        // Out to segment 2, segment 3 just starting this frame would stop the bend: keep it in.
        m->armLengthA[0] = 1.0f;
        // Segment 1 is half out and the speed set below adds 0.2 a frame, so it does not finish in
        // this call and segment 3 stays in. Node 1 is then the one that may bend.
        m->armLengthA[1] = m->armLengthA[2] = 0.5f;
        m->armSpeedA = m->armSpeedB = 1.0f;
        Run(t);
        EXPECT_EQ(m->armAngleA[1][2] != 0, r.aims);
        TaskDeleteAll();
    }
}

TEST_F(EMurakTest, AReachFiresTheEyeLasersAsALaserEntryEnds) {
    const struct {
        int entry;
        std::uint8_t events;
        int lasers;
    } rows[] = {{2, kEnemyMotionEnding, 2}, {3, kEnemyMotionEnding, 2}, {2, 0, 0}, {1, kEnemyMotionEnding, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "entry " << r.entry << " events " << int(r.events));
        Player({30.0f, 0.0f, 0.0f});
        Task* t = Creature({0.0f, 2.0f, 0.0f});
        t->entity->action = kMurakReach;
        // Past frame 40 a reach no longer changes its entry, so the entry under test is still
        // playing when its end is handled.
        t->entity->counter = 50;
        EnemyWork* w = W(t);
        w->motion.current = w->motion.request = static_cast<std::int8_t>(r.entry);
        w->motion.mode = kEnemyPlayOnceHold;
        w->motion.events = r.events;
        Run(t);
        // The lasers come from entries 2 and 3 and only with the ending event; entry 1 is the
        // plain reach without a shot.
        EXPECT_EQ(CountChildren(t, EnemyLaserExec), r.lasers);
        TaskDeleteAll();
    }
}

SeBankEntry g_soundEntries[0x30];
const SeBankTable g_soundTable = {0x30, {0, 0, 0}, g_soundEntries};

// Both creatures play the idle sound under the same owner key, so the second finds the voice
// already running and does not take another.
TEST_F(EMurakTest, CreaturesOfTheKindShareOneIdleVoice) {
    SeStateRecord* saved = SeState;
    auto* se = new SeStateRecord{};
    // The test works on a sound state of its own, so that voices left by others cannot be counted.
    SeState = se;
    SeVoicesReset();
    for (int i = 0; i < 0x30; ++i) g_soundEntries[i] = {0, static_cast<std::int8_t>(i), 0, 0, 0, 0};
    SeState->tables[4] = &g_soundTable;
    Player({500.0f, 0.0f, 0.0f});
    Task* a = Creature({0.0f, 0.0f, 0.0f});
    Task* b = Creature({0.0f, 0.0f, 0.0f});
    TimeStopMask = 1;
    Run(a);
    TimeStopMask = 0;
    EXPECT_LT(SeFindVoice(MurakSoundOwner(), kMurakIdleSound), 0) << "silent in a time stop";
    Run(a);
    Run(b);
    int voices = 0;
    for (const SeVoice& v : SeState->voices)
        if (v.id == kMurakIdleSound && v.timer > 0) ++voices;
    EXPECT_EQ(voices, 1);
    const int v = SeFindVoice(MurakSoundOwner(), kMurakIdleSound);
    ASSERT_GE(v, 0);
    EXPECT_EQ(SeState->voices[v].owner, MurakSoundOwner()) << "the full key";
    TaskDeleteAll();
    // The tasks are gone by now, and the global goes back to the saved record before this one is
    // freed, so it does not point at freed memory.
    SeState = saved;
    delete se;
}

} // namespace e_murak_test
