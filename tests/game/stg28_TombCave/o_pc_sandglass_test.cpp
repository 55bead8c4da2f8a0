// Stage 28's sandglass and timed doors: who may knock the glass over by its
// body and who is stopped, a six-hundred-frame run opening, rattling and
// closing a door, the small door, the door kinds and their collision, the
// key doors' shake, the closing sound's least refresh, and a run too short
// for any closing step.
#include <gtest/gtest.h>

#include <cmath>

#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/sand/o_dc_sandglass.h"
#include "src/stage_kit/sand/trap_chamber_objects.h"
#include "src/stage_kit/sand/o_pc_key.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "tests/game/object/object_fixture.h"

namespace o_pc_sandglass_test {

// Runs the glass, its body and top, the timed doors and their child step by step by hand, and
// reads the results from their work records. A door finds its glass through a shared key and
// follows the elapsed count that Run writes there. A new state is first only a request in pending
// and counts once it is moved into the entity's action. StageNumber selects the glass's rules, so
// the fixture sets it to 28 and restores it afterwards, along with the two-player flag and the
// shake record.
class TombSandglassTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedStage_ = StageNumber;
        savedTwo_ = TwoPlayerMode;
        savedQuake_ = KeydoorQuakeRecord;
        StageNumber = 28;
    }
    void TearDown() override {
        // The tasks are deleted first and the base fixture is taken down last, the reverse of the
        // order in which they were set up.
        TaskDeleteAll();
        StageNumber = savedStage_;
        TwoPlayerMode = savedTwo_;
        KeydoorQuakeRecord = savedQuake_;
        ObjectTest::TearDown();
    }
    // The key travels in rotation z and the length of the run in the first scale value. The one
    // exec call builds the glass with its body and top, which the tests read straight afterwards.
    Task* Glass(std::uint8_t key, float frames) {
        Task* t = PlaceKept(Stage28SandglassInit, {0.0f, 0.0f, 0.0f}, {frames, 0.0f, 0.0f}, {0, 0, key});
        t->exec(t);
        return t;
    }
    // The low byte of the first argument is the key of the glass to follow, and 0x100 makes the
    // door small: 0x103 is a small door for key 3. The second argument goes into rotation x and
    // picks the way the door moves.
    Task* Door(std::int32_t kindAndSize, std::int32_t kind = 0) {
        Task* t = PlaceKept(Stage28DoorInit, {0.0f, 0.0f, 100.0f}, {}, {kind, 0, kindAndSize});
        t->exec(t);
        return t;
    }
    // Sets the running state and the count directly and leaves the glass unstepped. A test can so
    // jump to any frame, and DoorStep sees exactly that count.
    static void Run(Task* glass, std::int32_t elapsed) {
        glass->entity->action = kSandglassRunning;
        SandglassWorkOf(glass)->elapsed = elapsed;
    }
    int savedStage_ = 0;
    std::uint8_t savedTwo_ = 0;
    KeydoorQuakeRequest savedQuake_{};
};

TEST_F(TombSandglassTest, OnlyCharacterZeroKnocksTheBodyAndOnlyAttacksStopIt) {
    struct Row {
        int character, action;
        bool tips, stopped;
    };
    // For character 0 the actions 61 to 69 tip the glass, with 60 and 70 just outside. Action 69
    // is the odd one: it tips without stopping the player.
    const Row rows[] = {
        {0, 60, false, false}, {0, 61, true, true},   {0, 68, true, true},    {0, 69, true, false},
        {0, 70, false, false}, {1, 65, false, false}, {4, 59, false, false}, {5, 72, false, false},
    };
    for (const Row& r : rows) {
        bool stopped = false;
        EXPECT_EQ(SandglassStyleCurrent().bodyTips(r.character, r.action, &stopped), r.tips)
            << r.character << "/" << r.action;
        // The stopped flag is compared only for a knock that tips; for the other rows its value is
        // left open.
        if (r.tips) {
            EXPECT_EQ(stopped, r.stopped) << r.character << "/" << r.action;
        }
    }
    StageNumber = 25; // the trap chamber keeps its treasure hunters
    bool stopped = false;
    // The rules are looked up again on each call, so changing StageNumber is enough to swap them.
    // Character 4 with action 59 failed above and passes here, while character 0 loses its knock.
    EXPECT_TRUE(SandglassStyleCurrent().bodyTips(4, 59, &stopped));
    EXPECT_FALSE(SandglassStyleCurrent().bodyTips(0, 65, &stopped));
}

TEST_F(TombSandglassTest, KnockByTheBodyTipsTheGlassAndStopsPlayerOne) {
    struct Row {
        int action;
        bool tips;
        int command; // taken off player 1, -1 none
    };
    const Row rows[] = {{65, true, 15}, {69, true, -1}, {70, false, -1}};
    for (const Row& r : rows) {
        Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 30.0f});
        Task* g = Glass(1, 600.0f);
        // The body is a task of its own, made by the glass. Its first exec call builds the
        // collision and the second one answers the touch, so Touch has to come between the two.
        Task* body = SandglassWorkOf(g)->body;
        ASSERT_NE(body, nullptr);
        body->exec(body); // its collision
        ASSERT_NE(body->entity->colli, nullptr);
        player->entity->action = static_cast<std::uint8_t>(r.action);
        // Taking the command also removes it. This call throws away anything left over, so the one
        // read after the knock can only come from the knock.
        TakeCommand(0);
        Touch(body, player);
        body->exec(body);
        EXPECT_EQ(SandglassWorkOf(g)->pending, r.tips ? kSandglassFalling : -1) << r.action;
        EXPECT_EQ(TakeCommand(0), r.command) << r.action;
        if (r.tips) {
            EXPECT_FLOAT_EQ(SandglassWorkOf(g)->velocity.y, 1.5f) << r.action;
        }
        TaskDeleteAll();
    }
}

// A stopped knocker loses its speed and its push in both stages: the tomb
// stops player 1 whoever knocks, the trap chamber the hunter who attacked.
TEST_F(TombSandglassTest, AStoppedKnockerLosesSpeedAndPush) {
    struct Row {
        int stage, character, action;
        int command; // taken off the knocker, -1 none
    };
    const Row rows[] = {{28, 0, 65, 15}, {28, 0, 69, -1}, {25, 4, 72, 15}, {25, 4, 76, 15}, {25, 4, 77, -1}, {25, 4, 59, -1}};
    for (const Row& r : rows) {
        StageNumber = r.stage;
        Task* player = AddPlayer(0, r.character, {0.0f, 0.0f, 30.0f});
        ASSERT_NE(PlayerMoveWorks[0], nullptr);
        // All three parts of the push are non-zero, so a stop that cleared only some of them would
        // show.
        PlayerMoveWorks[0]->force = {0.5f, 0.25f, -0.75f};
        Task* g = PlaceKept(r.stage == 28 ? Stage28SandglassInit : SandglassEntry, {0.0f, 0.0f, 0.0f},
                            {600.0f, 0.0f, 0.0f}, {0, 0, 1});
        g->exec(g);
        Task* body = SandglassWorkOf(g)->body;
        ASSERT_NE(body, nullptr);
        body->exec(body);
        player->entity->action = static_cast<std::uint8_t>(r.action);
        TakeCommand(0);
        Touch(body, player);
        body->exec(body);
        EXPECT_EQ(SandglassWorkOf(g)->pending, kSandglassFalling) << r.stage << "/" << r.action;
        EXPECT_EQ(TakeCommand(0), r.command) << r.stage << "/" << r.action;
        const qzVector f = PlayerMoveWorks[0]->force;
        const bool zeroed = f.x == 0.0f && f.y == 0.0f && f.z == 0.0f;
        // The push must be gone exactly when command 15 was given. A knock that only tips the
        // glass has to leave the push alone.
        EXPECT_EQ(zeroed, r.command == 15) << r.stage << "/" << r.action;
        TaskDeleteAll();
    }
}

TEST_F(TombSandglassTest, SixHundredFrameRunOpensRattlesAndClosesInSixteenSteps) {
    AddPlayer(0, 0, {0.0f, 0.0f, 300.0f});
    Task* g = Glass(1, 600.0f);
    Task* door = Door(1);
    ASSERT_NE(DoorWorkOf(door), nullptr);
    struct Row {
        std::int32_t elapsed;
        std::uint8_t pendingAfter; // 0xFF none
        float opening;
    };
    // The door is fully open at 48 on count 12, shakes around that value until 53 and then closes.
    // Count 53 appears twice: the first step is still rattling and asks for closing, the second is
    // the first closing step and has not moved yet.
    const Row rows[] = {
        {1, kTimedDoorOpening, 0.0f}, {6, 0xFF, 14.06f},      {11, 0xFF, 41.72f}, {12, kTimedDoorRattling, 48.0f},
        {13, 0xFF, 47.8f},       {52, 0xFF, 48.18f},     {53, kTimedDoorClosing, 48.0f},
        {53, 0xFF, 48.0f},       {599, 0xFF, 0.138f},
    };
    int n = 0;
    for (const Row& r : rows) {
        Run(g, r.elapsed);
        DoorStep(door);
        EXPECT_EQ(DoorWorkOf(door)->pending, r.pendingAfter) << "row " << n;
        EXPECT_NEAR(DoorWorkOf(door)->opening, r.opening, 0.02f) << "row " << n;
        // DoorStep only asks for a new state, so the handover is done here. Without it the door
        // would stay in its first state and the later rows would test nothing of the rattling or
        // closing. 0xFF means that nothing is pending.
        if (DoorWorkOf(door)->pending != 0xFF) {
            door->entity->action = DoorWorkOf(door)->pending;
            DoorWorkOf(door)->pending = 0xFF;
        }
        ++n;
    }
    // b is the count at which closing starts: 600 x 0.0667 + 12 = 52.02. That leaves 547.98
    // frames, cut to 547, and sixteen steps of 547 / 16 = 34.1875 frames each. The sound and dust
    // intervals drop the fraction and become 34.
    const DoorClosing c = DoorClosingAt(600.0f, 100, 1.0f, 12, 10);
    EXPECT_NEAR(c.b, 52.02f, 0.001f);
    EXPECT_EQ(c.n, 547);
    EXPECT_FLOAT_EQ(c.c, 34.1875f);
    EXPECT_EQ(c.soundFrames, 34);
    EXPECT_EQ(c.dustEvery, 34);
}

TEST_F(TombSandglassTest, SmallDoorOpensFourFifths) {
    Task* g = Glass(3, 600.0f);
    Task* door = Door(0x103);
    ASSERT_NE(DoorWorkOf(door), nullptr);
    EXPECT_FLOAT_EQ(door->entity->scale.x, 0.8f);
    door->entity->action = kTimedDoorOpening;
    Run(g, 12);
    DoorStep(door);
    // Count 12 ends the opening, so this is the full height: 48 x 0.8 = 38.4.
    EXPECT_FLOAT_EQ(DoorWorkOf(door)->opening, 38.4f);
}

TEST_F(TombSandglassTest, OpeningShakesThroughTheKeyDoorsEvenInTwoPlayerPlay) {
    AddPlayer(0, 0, {0.0f, 0.0f, 140.0f}); // 40 from the door
    TwoPlayerMode = 1;
    // The record is emptied so that kind 0 after count 11 proves that no shake was asked for
    // before the door was fully open.
    KeydoorQuakeRecord = {};
    Task* g = Glass(4, 600.0f);
    Task* door = Door(4);
    door->entity->action = kTimedDoorOpening;
    Run(g, 11);
    DoorStep(door);
    EXPECT_EQ(KeydoorQuakeRecord.kind, 0);
    Run(g, 12);
    DoorStep(door);
    EXPECT_EQ(KeydoorQuakeRecord.kind, 1);
    EXPECT_FLOAT_EQ(KeydoorQuakeRecord.strength, 0.2f);
}

TEST_F(TombSandglassTest, FiveDoorKindsSlideUpOrAsideAndOnlyUprightOnesHaveAChild) {
    struct Row {
        std::int32_t rotX;
        bool upright;
        int shapes;
    };
    // The rows outside 0 to 4 agree with the remainder by five of the absolute value: 5 acts like
    // 0, 9 like 4 and -3 like 3. The upright kinds are then 0 and 3.
    const Row rows[] = {{0, true, 2}, {1, false, 0}, {2, false, 0}, {-3, true, 2}, {4, false, 0}, {5, true, 2}, {9, false, 0}};
    for (const Row& r : rows) {
        Task* door = Door(1, r.rotX);
        const DoorWork* w = DoorWorkOf(door);
        ASSERT_NE(w, nullptr) << r.rotX;
        if (r.upright) {
            EXPECT_FLOAT_EQ(w->framePos.y, 50.0f) << r.rotX;
            EXPECT_FLOAT_EQ(w->framePos.z, 100.0f) << r.rotX;
        } else {
            EXPECT_FLOAT_EQ(w->framePos.y, 0.0f) << r.rotX;
            EXPECT_FLOAT_EQ(w->framePos.z, 125.0f) << r.rotX;
        }
        EXPECT_EQ(w->child != nullptr, r.shapes > 0) << r.rotX;
        if (w->child) {
            // The child gets its collision on its own first run, so it has to be run before its
            // shapes can be counted.
            w->child->exec(w->child);
            ASSERT_NE(w->child->entity->colli, nullptr) << r.rotX;
            EXPECT_EQ(w->child->entity->colli->shapeCount, r.shapes) << r.rotX;
        }
        TaskDeleteAll();
    }
}

TEST_F(TombSandglassTest, UprightDoorCollisionScalesWithTheSmallDoor) {
    CollisionShape s[2];
    // Each measure is the full-size one times 0.8. The cylinder's 5 and 30 become 4 and 24, and
    // the box's 25, 20 and 5 become 20, 16 and 4. The centres shrink as well, which keeps the
    // shapes on the smaller door.
    ASSERT_EQ(DoorChildShapes(3, 0.8f, s), 2);
    EXPECT_EQ(s[0].kind, kShapeOrientedCylinder);
    EXPECT_FLOAT_EQ(s[0].centre.y, 4.0f);
    EXPECT_FLOAT_EQ(s[0].centre.z, 4.0f);
    EXPECT_FLOAT_EQ(s[0].a, 4.0f);
    EXPECT_FLOAT_EQ(s[0].b, 24.0f);
    EXPECT_EQ(s[1].kind, kShapeBox);
    EXPECT_FLOAT_EQ(s[1].centre.y, 20.0f);
    EXPECT_FLOAT_EQ(s[1].a, 20.0f);
    EXPECT_FLOAT_EQ(s[1].b, 16.0f);
    EXPECT_FLOAT_EQ(s[1].c, 4.0f);
    for (const CollisionShape& k : s) {
        EXPECT_EQ(k.contact, 0xFF);
        EXPECT_EQ(k.damage, 0x0C);
        EXPECT_EQ(k.flags, 0x2000u);
    }
}

TEST_F(TombSandglassTest, TopDiscLaunchesOnlyPlayerOne) {
    struct Row {
        int player;
        int launched; // the command taken off that player, -1 none
    };
    const Row rows[] = {{0, kCommandLaunch}, {1, -1}};
    for (const Row& r : rows) {
        Task* one = AddPlayer(0, 0, {0.0f, 30.0f, 0.0f});
        Task* two = AddPlayer(1, 0, {0.0f, 30.0f, 5.0f});
        Task* g = Glass(1, 600.0f);
        Task* top = SandglassWorkOf(g)->top;
        ASSERT_NE(top, nullptr);
        top->exec(top);
        // Both players' commands are emptied, so a launch read below belongs to this touch.
        TakeCommand(0);
        TakeCommand(1);
        Task* by = r.player == 0 ? one : two;
        Touch(top, by);
        ASSERT_NE(by->entity->colli, nullptr);
        // No collision pass runs in this test, so the link that tells the disc which player
        // touched it is set by hand.
        top->entity->colli->lastOther = by->entity->colli; // the collision pass's last toucher
        top->exec(top);
        EXPECT_EQ(SandglassWorkOf(g)->pending, kSandglassFalling) << r.player; // either tips it
        EXPECT_EQ(TakeCommand(r.player), r.launched) << r.player;
        TaskDeleteAll();
    }
}

// The table keeps a pointer to these entries, so they must outlive it and cannot be locals of the
// test, which fills them in before use.
SeBankEntry g_tombSeEntries[8];
const SeBankTable g_tombSeTable = {8, {0, 0, 0}, g_tombSeEntries};

TEST_F(TombSandglassTest, EveryRunningGlassTicksNotOnlyTheKeysActiveOne) {
    SeStateRecord* saved = SeState;
    auto* se = new SeStateRecord{};
    for (int i = 0; i < 8; ++i) g_tombSeEntries[i] = {0, static_cast<std::int8_t>(i), 0, 0, 0, 0};
    SeState = se;
    SeVoicesReset();
    SeState->tables[5] = &g_tombSeTable;
    Task* a = Glass(1, 600.0f);
    Task* b = Glass(1, 600.0f);
    Run(a, 100);
    Run(b, 10);
    // Both glasses share key 1 and the lookup returns the second. Only then does a tick from the
    // first show that ticking does not depend on being the active one.
    ASSERT_EQ(SandglassFindActive(1), b);
    SandglassStep(a);
    SandglassStep(b);
    for (Task* g : {a, b}) {
        const int v = SeFindVoice(g, 4);
        // A negative index means that no voice was found, so it is ruled out before the array is
        // read.
        EXPECT_TRUE(v >= 0 && SeState->voices[v].timer != 0) << (g == a ? "first" : "second");
    }
    // The order matters: the glasses go while the test's sound record is still in place, then the
    // old pointer returns, and only then is the record deleted. SeState so never points at freed
    // memory.
    TaskDeleteAll();
    SeState = saved;
    delete se;
}

TEST(TombDoorClosing, ClosingSoundRefreshesAtLeastTenFrames) {
    struct Row {
        float T;
        std::int32_t i;
        int frames;
    };
    // T = 180: c = 9.6875; 190: 10.3125; 205: 11.1875.
    const Row rows[] = {{180.0f, 9, 10}, {190.0f, 10, 10}, {205.0f, 11, 11}};
    for (const Row& r : rows) {
        const DoorClosing c = DoorClosingAt(r.T, 100, 1.0f, 12, 10);
        // i is c without its fraction. The sound interval is i but at least 10, so only the first
        // row is raised, from 9 to 10.
        EXPECT_EQ(c.i, r.i) << r.T;
        EXPECT_EQ(c.soundFrames, r.frames) << r.T;
    }
}

TEST(TombDoorClosing, RunTooShortForAStepShutsAtOnceWithoutNaN) {
    // b = T x 0.0667 + 12: T = 13 leaves 0.13 frames (n = 0), T = 12 less than
    // none; T = 14 leaves one frame for the sixteen steps.
    struct Row {
        float T;
        bool shut;
    };
    const Row rows[] = {{12.0f, true}, {13.0f, true}, {14.0f, false}};
    for (const Row& r : rows) {
        const DoorClosing c = DoorClosingAt(r.T, 13, 1.0f, 12, 10);
        EXPECT_EQ(c.shut, r.shut) << r.T;
        EXPECT_FALSE(std::isnan(c.d)) << r.T;
        // No other check here looks at w, so a NaN from dividing by a zero step length would pass
        // unseen without this line.
        EXPECT_FALSE(std::isnan(c.w)) << r.T;
        if (r.shut) {
            EXPECT_EQ(c.d, 0.0f) << r.T;
        } else {
            EXPECT_GT(c.d, 0.0f) << r.T;
        }
    }
}

TEST_F(TombSandglassTest, DoorOfAThirteenFrameRunShutsOnItsFirstClosingFrame) {
    Task* g = Glass(2, 13.0f);
    Task* door = Door(2);
    door->entity->action = kTimedDoorClosing;
    // The door starts fully open, so reaching 0 after a single step shows that it did not go
    // through the sixteen steps.
    DoorWorkOf(door)->opening = 48.0f;
    Run(g, 13);
    DoorStep(door);
    EXPECT_EQ(DoorWorkOf(door)->opening, 0.0f);
    EXPECT_FALSE(std::isnan(DoorWorkOf(door)->opening));
}

} // namespace o_pc_sandglass_test
