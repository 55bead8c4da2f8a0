// The ground charger robot: its state machine one exec at a time (state,
// input, next state) and its life on the enemy course: placed, it sees the
// player, charges, is hit, dies with its puff, points and drive, and gives
// back every block it made.
#include "tests/game/enemy/enemy_course_fixture.h"

#include "graphics/model/qz_chunk_model.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/enemy/Light/e_light.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/enemy_damage.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

#include <functional>
#include <ostream>

namespace e_emi_test {

// Checks the robot in two ways: by forcing a state and calling its exec once, or by stepping the
// whole course and watching what it does. Robot() gives most tests a settled robot with the player
// out of sight, and each test then moves the player or changes the robot's work to cause what it
// checks. Tests with a table of rows rebuild the course for each row by calling TearDown and SetUp
// themselves. The placement table entry, not the task pointer, tells whether the robot still
// lives.
const ObjectListEntry kEmiRow = {kTaskEntity, 2, 0, 0.0f, EnemyEmiExec, "E EMI"};
// Parameter 3 of 20 gives a sight and near range of 100.
constexpr float kRangeParam = 20.0f;

class EmiTest : public enemycourse::EnemyCourseTest {
protected:
    // The score is a global that the base fixture is not relied on to reset. The table tests call
    // this by hand too, so each of their rows also starts from 0.
    void TearDown() override {
        Score = 0;
        EnemyCourseTest::TearDown();
    }
    // A robot of the variant at the origin facing +x, created; player 1
    // far off on the ground, so that nothing is seen.
    Task* Robot(int variant, int bombKind = 0, float interval = 0.0f) {
        // A player the test has already added is kept. Otherwise one is put 300 away, three times
        // the sight range of 100.
        if (!PlayerEntities[0]) AddPlayer(0, {0.0f, 0.0f, 300.0f});
        Place(kEmiRow, {0.0f, 0.0f, 0.0f}, {bombKind, 0x00FF, 0}, {static_cast<float>(variant), interval, kRangeParam});
        // Gives the robot up to three frames to be placed and to leave its create state. If it was
        // never placed the result is null, so callers check it before use.
        for (int i = 0; i < 3 && (!Placed() || Placed()->entity->action == kEmiCreate); ++i) Step(1);
        Task* t = Placed();
        if (t) {
            // Position and angle are set again because the frames just run may have changed them,
            // and the cases rely on exact distances from the origin.
            t->entity->pos = {0.0f, 0.0f, 0.0f};
            t->entity->rot.y = 0;
        }
        return t;
    }
    static EnemyWork* Work(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    // The placed task while it lives (the placement entry keeps its last
    // task after the task went).
    Task* Alive() const { return (PlacementTable[0].flags & kPlacementLoaded) ? Placed() : nullptr; }
};

// One step of the state machine: the robot is forced into `state`, `input` arranges the situation,
// and a single exec must lead to `next`.
struct Case {
    const char* name;
    int variant;
    std::uint8_t state;
    std::function<void(Task*, EnemyWork*)> input;
    std::uint8_t next;
};
// Lets a failed check show the case by its name, as the function member has no readable form.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

// Needs player 1 to exist already, which Robot() makes sure of.
void PlayerAt(float x, float y, float z) { PlayerEntities[0]->pos = {x, y, z}; }

TEST_F(EmiTest, EachStateMovesOnByItsInput) {
    // Many rows come in pairs on either side of a limit: heights 99.9 and 100.1, distances 99.5
    // and 100.5, frames 99 and 100, speeds 0.5 and 0.49. In the turn rows the robot is at angle 0,
    // and an aim of 0x8F0 still ends the turn while 0x8F1 does not. Rows that leave the player
    // alone keep it 300 away, out of sight.
    const Case cases[] = {
        {"watch, nobody near", kEmiNormal, kEmiWatch, [](Task*, EnemyWork*) {}, kEmiWatch},
        {"watch, a player near home", kEmiNormal, kEmiWatch, [](Task*, EnemyWork*) { PlayerAt(50, 0, 0); }, kEmiCharge},
        {"watch, a player just within the height", kEmiNormal, kEmiWatch,
         [](Task*, EnemyWork*) { PlayerAt(50, 99.9f, 0); }, kEmiCharge},
        {"watch, a player just above the height", kEmiNormal, kEmiWatch,
         [](Task*, EnemyWork*) { PlayerAt(50, 100.1f, 0); }, kEmiWatch},
        {"watch, just out of the near range facing away", kEmiNormal, kEmiWatch,
         [](Task* t, EnemyWork*) { t->entity->pos.x = 100.5f; }, kEmiTurn},
        {"watch, just within the near range facing away", kEmiNormal, kEmiWatch,
         [](Task* t, EnemyWork*) { t->entity->pos.x = 99.5f; }, kEmiWatch},
        {"watch, held at a ledge facing home", kEmiNormal, kEmiWatch,
         [](Task* t, EnemyWork* w) {
             // At x = 50 and turned by 0x8000, half a turn, the robot looks along -x at its home
             // at the origin, so there is nothing to turn towards and it stays.
             t->entity->pos.x = 50.0f;
             t->entity->rot.y = 0x8000;
             w->flags |= kEnemyLedgeSuspended;
         },
         kEmiWatch},
        {"watch, held at a ledge facing away", kEmiNormal, kEmiWatch,
         [](Task* t, EnemyWork* w) {
             // Here the angle stays 0, so the robot looks along +x with its home behind it, and it
             // has to turn.
             t->entity->pos.x = 50.0f;
             w->flags |= kEnemyLedgeSuspended;
         },
         kEmiTurn},
        {"watch, off the floor", kEmiNormal, kEmiWatch,
         [](Task* t, EnemyWork* w) {
             t->entity->pos.y = 50.0f;
             // The landed flag is cleared together with the lift to y = 50, because the robot was
             // settled on the floor when Robot() returned it.
             w->flags = static_cast<std::uint16_t>(w->flags & ~kEnemyLanded);
         },
         kEmiSlide},
        {"turn, one step short", kEmiNormal, kEmiTurn, [](Task*, EnemyWork* w) { w->aimAngle = 0x800 + 0xF1; },
         kEmiTurn},
        {"turn, the last step", kEmiNormal, kEmiTurn, [](Task*, EnemyWork* w) { w->aimAngle = 0x800 + 0xF0; },
         kEmiWatch},
        {"charge, frame 99", kEmiNormal, kEmiCharge,
         [](Task* t, EnemyWork*) {
             PlayerAt(50, 0, 0);
             t->entity->counter = 99;
         },
         kEmiCharge},
        {"charge, frame 100", kEmiNormal, kEmiCharge,
         [](Task* t, EnemyWork*) {
             // The limit is inclusive: an exec that starts with the counter at 100 goes on to run,
             // while 99 still charges.
             PlayerAt(50, 0, 0);
             t->entity->counter = 100;
         },
         kEmiRun},
        {"run, frame 179 with the player ahead", kEmiNormal, kEmiRun,
         [](Task* t, EnemyWork*) {
             // With the player at x = 50 it is ahead of the robot, so only the frame count can end
             // the run. The later row with the player at x = -0.5 tests the other way out.
             PlayerAt(50, 0, 0);
             t->entity->counter = 179;
         },
         kEmiRun},
        {"run, frame 180", kEmiNormal, kEmiRun,
         [](Task* t, EnemyWork*) {
             PlayerAt(50, 0, 0);
             t->entity->counter = 180;
         },
         kEmiBrake},
        {"run, the player just behind", kEmiNormal, kEmiRun, [](Task*, EnemyWork*) { PlayerAt(-0.5f, 0, 30); },
         kEmiBrake},
        {"brake at speed 0.5", kEmiNormal, kEmiBrake, [](Task*, EnemyWork* w) { EmiSpeed(w) = 0.5f; }, kEmiBrake},
        {"brake at speed 0.49", kEmiNormal, kEmiBrake, [](Task*, EnemyWork* w) { EmiSpeed(w) = 0.49f; }, kEmiTurn},
        {"brake at speed -0.49", kEmiNormal, kEmiBrake, [](Task*, EnemyWork* w) { EmiSpeed(w) = -0.49f; }, kEmiTurn},
        {"cannon keeps aiming", kEmiCannonBot, kEmiCannon, [](Task*, EnemyWork*) { PlayerAt(50, 0, 0); }, kEmiCannon},
        {"doll stands", kEmiStill, kEmiDoll, [](Task*, EnemyWork*) { PlayerAt(50, 0, 0); }, kEmiDoll},
        {"stagger, still fast", kEmiArmored, kEmiStagger, [](Task*, EnemyWork* w) { EmiSpeed(w) = -8.0f; },
         kEmiStagger},
        {"stagger, slowed", kEmiArmored, kEmiStagger, [](Task*, EnemyWork* w) { EmiSpeed(w) = 0.2f; }, kEmiWatch},
        {"stagger, slowed at a ledge", kEmiArmored, kEmiStagger,
         [](Task*, EnemyWork* w) {
             // A speed of 0.2 alone would end the stagger, as the row before shows; the ledge flag
             // holds the robot in it.
             EmiSpeed(w) = 0.2f;
             w->flags |= kEnemyLedgeSuspended;
         },
         kEmiStagger},
        {"slide, in the air", kEmiNormal, kEmiSlide, [](Task* t, EnemyWork*) { t->entity->pos.y = 50.0f; }, kEmiSlide},
        {"slide, onto the flat ground", kEmiNormal, kEmiSlide, [](Task*, EnemyWork*) {}, kEmiWatch},
        {"watch, hit", kEmiNormal, kEmiWatch, [](Task* t, EnemyWork*) { t->entity->flags |= kEnemyEntityHit; },
         kEmiDying},
        {"run, hit", kEmiNormal, kEmiRun, [](Task* t, EnemyWork*) { t->entity->flags |= kEnemyEntityHit; },
         kEmiDying},
        {"doll, hit", kEmiStill, kEmiDoll, [](Task* t, EnemyWork*) { t->entity->flags |= kEnemyEntityHit; },
         kEmiDying},
        {"cannon, hit", kEmiCannonBot, kEmiCannon, [](Task* t, EnemyWork*) { t->entity->flags |= kEnemyEntityHit; },
         kEmiDying},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The calls pair up with the test framework's own: this first TearDown closes the
        // framework's SetUp, and its final TearDown closes the last SetUp made here. Each case
        // thus gets a fresh course.
        TearDown();
        SetUp();
        Task* t = Robot(c.variant);
        ASSERT_NE(t, nullptr) << c;
        EnemyWork* w = Work(t);
        t->entity->action = c.state;
        // The counter is cleared before the input runs, so that a case can set its own frame
        // number.
        t->entity->counter = 0;
        c.input(t, w);
        // Calling the exec directly runs the robot alone for one step. A whole course frame would
        // also run the player and the collision, which could add inputs of their own.
        EnemyEmiExec(t);
        EXPECT_EQ(t->entity->action, c.next) << c;
    }
}

TEST_F(EmiTest, TheVariantsSetUpByTheirRows) {
    // The expected setup for one variant. Variant 7 has no constant here and must come out just
    // like the normal robot, with the same first state, motion and number of shapes.
    struct Row {
        int variant;
        std::uint8_t first;
        int motion;
        int shapes;
        std::uint8_t bombKind; // placed 3
        std::uint8_t tag;
    } rows[] = {
        {kEmiNormal, kEmiWatch, 0, 2, 0, 0xFF},   {kEmiSpiked, kEmiWatch, 7, 3, 0, 0xFF},
        {kEmiStill, kEmiDoll, 0, 2, 0, 0xFF},     {kEmiCannonBot, kEmiCannon, 2, 2, 3, 0xFF},
        {kEmiArmored, kEmiWatch, 5, 1, 0, 0xFF},  {7, kEmiWatch, 0, 2, 0, 0xFF},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.variant);
        TearDown();
        SetUp();
        AddPlayer(0, {0.0f, 0.0f, 300.0f});
        // Every row is placed with bomb kind 3, but only the cannon variant is expected to keep
        // it; the others must hold 0. The robot is placed at y = 25 so that the ground search has
        // a height to correct.
        Place(kEmiRow, {10.0f, 25.0f, 0.0f}, {3, 0x1200, 0}, {static_cast<float>(r.variant), 90.0f, kRangeParam});
        Step(3);
        Task* t = Placed();
        ASSERT_NE(t, nullptr);
        EnemyWork* w = Work(t);
        EXPECT_EQ(t->entity->action, r.first);
        EXPECT_EQ(w->motion.current, r.motion);
        EXPECT_EQ(t->entity->colli->shapeCount, r.shapes);
        EXPECT_EQ(w->param, r.bombKind);
        EXPECT_EQ(w->timer, 90);
        // The ranges are kept squared: the parameter of 20 gives 100, and 100 x 100 is 10000.
        EXPECT_FLOAT_EQ(w->nearRange2, 10000.0f);
        EXPECT_FLOAT_EQ(w->sightRange2, 10000.0f);
        EXPECT_EQ(t->entity->rot.x, 0);
        EXPECT_FLOAT_EQ(w->home.y, 0.0f) << "put on the ground below it";
        // 0x17 is four separate bits, 0x10 + 0x4 + 0x2 + 0x1. The mask lets other flags be set or
        // clear without failing the row.
        EXPECT_EQ(w->flags & 0x17, 0x17) << "ledge guard, tilt, puff and drive";
        EXPECT_EQ(t->display, EnemyEmiDisplay);
    }
}

// The wheels turn with the distance driven (timer3): each draw sets the
// wheel mesh's coordinates to the first key moved by (0, timer3) (16-bit
// wrap), each variant on its model's wheel.
TEST_F(EmiTest, TheWheelsTurnWithTheDistanceDriven) {
    // The robot is needed only because making it gives the four wheel meshes and animations their
    // entries; the turning itself is called by hand below.
    Task* t = Robot(kEmiNormal);
    ASSERT_NE(t, nullptr);
    for (int model = 0; model < 4; ++model) {
        ASSERT_NE(EmiWheelMeshes[model], nullptr) << model;
        ASSERT_NE(EmiWheelAnims[model], nullptr) << model;
    }
    // The demo wheel's strip: element j's u and v at words 7 + 3j and 8 + 3j,
    // first key (0, 0), (0, 255), (255, 0), (255, 255).
    const std::uint16_t keyU[4] = {0, 0, 255, 255};
    const std::uint16_t keyV[4] = {0, 255, 0, 255};
    const auto words = [](int model) { return static_cast<const std::uint16_t*>(EmiWheelMeshes[model]->plist.get()); };
    const struct {
        // The normal and the still variant share model 0. The still row follows with timer3 0 and
        // must find the plain key values again, which shows that each draw starts from the key and
        // does not add to the last result.
        int variant, model, timer3;
    } rows[] = {{kEmiNormal, 0, -3}, {kEmiSpiked, 1, 100}, {kEmiStill, 0, 0}, {kEmiCannonBot, 2, 0x7FFF},
                {kEmiArmored, 3, -32768}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "variant " << r.variant << " timer3 " << r.timer3);
        EmiWheelsTurn(r.variant, r.timer3);
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(words(r.model)[7 + 3 * j], keyU[j]) << j;
            // The sum is cut to 16 bits, as in the mesh: 0 - 3 becomes 65533, 255 + 32767 is
            // 33022, and 255 - 32768 becomes 33023.
            EXPECT_EQ(words(r.model)[8 + 3 * j], static_cast<std::uint16_t>(keyV[j] + r.timer3)) << j;
        }
    }
}

// The robot stands where it is put: the first frames keep it on the floor
// with its ledge guard, rather than sliding as if it had been placed in the air.
TEST_F(EmiTest, APlacedRobotStartsOnTheFloorWithItsLedgeGuard) {
    Task* t = Robot(kEmiNormal);
    ASSERT_NE(t, nullptr);
    Step(5);
    EXPECT_EQ(t->entity->action, kEmiWatch);
    EXPECT_TRUE(Work(t)->flags & kEnemyLedgeGuard);
}

TEST_F(EmiTest, ItChargesThePlayerIsDestroyedAndGivesEverythingBack) {
    // The player stands 60 away, inside the sight range of 100, so the robot notices it without
    // any further move.
    AddPlayer(0, {60.0f, 0.0f, 0.0f});
    Place(kEmiRow, {0.0f, 0.0f, 0.0f}, {0, 0x00FF, 0}, {0.0f, 0.0f, kRangeParam});
    bool charged = false, ran = false, jets = false;
    for (int i = 0; i < 200 && !ran; ++i) {
        Step(1);
        // There may be no task yet in the first frames, so its state is read only when one is
        // placed.
        if (Task* t = Placed()) {
            charged = charged || t->entity->action == kEmiCharge;
            ran = t->entity->action == kEmiRun;
            // The children form a ring, so the walk ends on coming back to the first. It also ends
            // at the first jet found, and a jet counts only once the charge has been seen.
            for (Task* c = t->firstChild; c && !jets; c = c->next == t->firstChild ? nullptr : c->next)
                jets = charged && c->exec == EnemyJetExec;
        }
    }
    EXPECT_TRUE(charged);
    EXPECT_TRUE(jets) << "its jets fire while it charges";
    EXPECT_TRUE(ran) << "after its 100 frames of charging";
    Task* t = Placed();
    ASSERT_NE(t, nullptr);
    // The player attacks it where it stands.
    PlayerEntities[0]->colli->shapes[0].damage |= 0x2;
    // The scripted walk is stopped so that the player stays on the robot after being put there.
    Script(0).walk = {0.0f, 0.0f, 0.0f};
    PlayerEntities[0]->pos = t->entity->pos;
    // The score is taken just before the hit, so the 100 points checked below can only come from
    // destroying the robot.
    const std::uint32_t before = Score;
    // The loop asks Alive() and does not read `t`, because the task goes away within these frames.
    for (int i = 0; i < 4 && Alive(); ++i) Step(1);
    EXPECT_EQ(Alive(), nullptr) << "destroyed and retired";
    EXPECT_EQ(Score - before, 100u);
    EXPECT_EQ(CountTasks("dmyEnemy"), 1) << "the puff's stand-in";
    EXPECT_EQ(CountTasks("MurakDrive"), 1) << "the drive it drops";
    EXPECT_FALSE(PlacementTable[0].flags & kPlacementPresent) << "not placed again";
    ExpectReleased();
}

TEST_F(EmiTest, TheArmourThrowsBackAPlayerWhoTouchesItWithoutAttacking) {
    Task* t = Robot(kEmiArmored);
    ASSERT_NE(t, nullptr);
    PlayerEntities[0]->flags = 0; // in the air
    // A height of 8 over the robot's origin makes the two touch. The attack bit is not set on the
    // player's shape, unlike in the test before.
    PlayerEntities[0]->pos = {0.0f, 8.0f, 0.0f};
    Step(2);
    ASSERT_EQ(Alive(), t) << "the touch does not destroy it";
    EXPECT_NE(t->entity->action, kEmiDying);
    EXPECT_GT(t->entity->index, 0) << "the armour flashes";
    // The launch command is looked for one frame after the touch has been checked.
    Step(1);
    EXPECT_FALSE(Commands(0).empty()) << "the player was launched";
}

// A robot far from its home stays while a player is within the placement
// range of its home; otherwise the ordinary clip, measured from the robot.
TEST_F(EmiTest, PlayersNearItsHomeKeepARobotThatChasedAway) {
    // The range in this row is a squared distance: 10000 stands for 100. A player at 100 is
    // therefore just inside, and one at 101, with 10201, is outside.
    const ObjectListEntry ownRange = {kTaskEntity, 2, kObjectListOwnRange, 10000.0f, EnemyEmiExec, "E EMI"};
    struct Row {
        const char* what;
        qzVector player;
        bool kept;
    } rows[] = {
        {"a player 100 from home", {0.0f, 0.0f, 100.0f}, true},
        {"a player 101 from home", {0.0f, 0.0f, 101.0f}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        AddPlayer(0, {0.0f, 0.0f, 30.0f});
        Place(ownRange, {0.0f, 0.0f, 0.0f}, {0, 0x00FF, 0}, {0.0f, 0.0f, kRangeParam});
        Step(3);
        Task* t = Alive();
        ASSERT_NE(t, nullptr);
        // The robot is now 150 from its home and about 180 from either player position, beyond the
        // range of 100. The ordinary clip would remove it in both rows, so only the rule about its
        // home can keep it.
        t->entity->pos = {150.0f, 0.0f, 0.0f};
        PlayerEntities[0]->pos = r.player;
        EnemyEmiExec(t);
        // A clipped robot shows by its exec having been replaced with TaskDelete. Only the robot's
        // exec was called, not a whole frame, so the task can still be read here.
        EXPECT_EQ(t->exec != TaskDelete, r.kept);
    }
}

} // namespace e_emi_test
