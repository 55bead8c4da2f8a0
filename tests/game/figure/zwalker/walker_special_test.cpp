// The walkers' two-player specials: what is offered when, the starts, the
// manager countdowns and their fires, cancellation by the stage's end and the
// owner's miss, fires whose player is gone, and the two gauges.
#include "tests/game/figure/zwalker/walker_fixture.h"

#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/figure/zwalker/zwa_special.h"
#include "src/stage/stage_game.h"

#include <cstring>

namespace playertest {
namespace {

// A level's tasks form a ring, so the walk ends on coming back to the head; a null link ends it
// too. Tasks without a name are passed over. Null means that no such task is on level 3, which the
// tests read as the manager being gone.
Task* Manager(const char* name) {
    Task* head = TaskLevelHeads[3];
    if (!head) return nullptr;
    Task* t = head;
    do {
        if (t->name && std::strcmp(t->name, name) == 0) return t;
        t = t->next;
    } while (t && t != head);
    return nullptr;
}

class WalkerSpecialTest : public WalkerTest {
protected:
    void SetUp() override {
        WalkerTest::SetUp();
        // Set after the base set-up so that it holds for each test here; on stage 10 nothing is
        // offered without it.
        TwoPlayerMode = 1;
    }
    // Runs the manager's exec until it fires (the walker's row becomes
    // `row`) or 200 runs; the run on which it fired, 0 when it never did.
    int RunUntilFire(Task* manager, TaskFunc exec, int row) {
        for (int run = 1; run <= 200; ++run) {
            // Cleared before each run so that a match can only come from this run, not from the
            // row the start asked for or from an earlier fire. The count starts at 1 again on each
            // call.
            w_->head.motion.requestedEntry = 0;
            exec(manager);
            if (w_->head.motion.requestedEntry == row) return run;
        }
        return 0;
    }
};

TEST_F(WalkerSpecialTest, TheOfferByPlayStageActionAndLagFlags) {
    struct Case {
        std::uint8_t twoPlayer;
        std::int16_t stage;
        int action;
        // Only a positive hold refuses the offer: 1 does, while -1 still gives code 63.
        std::int16_t hold;
        std::uint8_t stageOver;
        // The highest set flag decides, and the code is 63 plus its index: {1, 1, 0} gives 64 and
        // {1, 1, 1} gives 65.
        std::uint8_t flags[3];
        int code;  // 0: nothing offered
    };
    const Case cases[] = {
        {1, 10, 0, 0, 0, {1, 0, 0}, 63}, {1, 10, 1, 0, 0, {0, 1, 0}, 64}, {1, 10, 0, 0, 0, {1, 1, 1}, 65},
        {1, 10, 0, 0, 0, {1, 1, 0}, 64}, {0, 29, 0, 0, 0, {0, 0, 1}, 65}, {0, 10, 0, 0, 0, {1, 1, 1}, 0},
        {1, 10, 6, 0, 0, {1, 0, 0}, 0},  {1, 10, 0, 1, 0, {1, 0, 0}, 0},  {1, 10, 0, 0, 1, {1, 0, 0}, 0},
        {1, 10, 0, 0, 0, {0, 0, 0}, 0},  {1, 10, 0, -1, 0, {1, 0, 0}, 63},
    };
    ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
    for (const Case& c : cases) {
        TwoPlayerMode = c.twoPlayer;
        StageNumber = c.stage;
        e_->action = static_cast<std::uint8_t>(c.action);
        LagHoldCounter[0] = c.hold;
        StageOver = c.stageOver;
        std::memcpy(LagFlags[0], c.flags, 3);
        w_->head.contextActionCount = 9;  // the ring wraps at 8
        EXPECT_EQ(WalkerOfferSpecial(w_, e_), c.code != 0) << c.code;
        if (c.code) {
            // The count itself runs on and only the slot wraps: 9 modulo 8 is slot 1, and the
            // count becomes 10.
            EXPECT_EQ(w_->head.contextActions[1], c.code);
            EXPECT_EQ(w_->head.contextActionCount, 10);
        } else {
            EXPECT_EQ(w_->head.contextActionCount, 9);
        }
        // Emptied so that a code left by this case cannot satisfy the next one.
        w_->head.contextActions[1] = 0;
    }
    StageOver = 0;
}

TEST_F(WalkerSpecialTest, TheActionButtonStartsTheOfferedSpecial) {
    ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
    LagFlags[0][0] = 1;
    // The 0x2500 bits and the speed are set beforehand so that the checks below show the start
    // clearing them.
    e_->flags = kEntityOnGround | 0x2500;
    w_->head.speed.x = 2.0f;
    ButtonBXPressed[0] = 1;
    WalkerActionControl(e_, move_, w_);
    EXPECT_EQ(LagFlags[0][0], 0);
    ASSERT_NE(Manager("ZWalker2PSpecialMan"), nullptr);
    EXPECT_EQ(e_->action, 0);  // special 1 keeps the walker's action
    // The start asks for row 132; row 131 comes only with the fire, when the countdown ends.
    EXPECT_EQ(w_->head.motion.requestedEntry, 132);
    EXPECT_EQ(w_->head.speed.x, 0.0f);
    EXPECT_EQ(e_->flags & 0x2500, 0);
}

TEST_F(WalkerSpecialTest, CountdownsFireOnTheirRun) {
    struct Case {
        void (*loader)(int);
        std::uint8_t alternate;
        void (*start)(EntityData*, PlayerMoveWork*, WalkerWork*);
        const char* name;
        TaskFunc exec;
        // `row` is what the fire requests and `run` the manager run that requests it, counted from
        // 1. The alternate walker's count is shorter: 32 instead of 62, and 42 instead of 82 for
        // the laser.
        int row, run;
    };
    const Case cases[] = {
        {GorvakWalkerLoad, 0, WalkerSpecial1Start, "ZWalker2PSpecialMan", WalkerSpecialManExec, 131, 62},
        {KitsoWalkerLoad, 1, WalkerSpecial1Start, "ZWalker2PSpecialMan", WalkerSpecialManExec, 131, 32},
        {GorvakWalkerLoad, 0, WalkerSpecial2Start, "ZWalker2PSpecialMan", WalkerSpecialManExec, 132, 62},
        {KitsoWalkerLoad, 1, WalkerSpecial2Start, "ZWalker2PSpecialMan", WalkerSpecialManExec, 132, 32},
        {GorvakWalkerLoad, 0, WalkerSpecial3Start, "ZWalker2PLaserMan", WalkerLaserManExec, 133, 82},
        {KitsoWalkerLoad, 1, WalkerSpecial3Start, "ZWalker2PLaserMan", WalkerLaserManExec, 133, 42},
    };
    for (const Case& c : cases) {
        // Set before the load so that the loader and the start both run with the same value.
        PlayerAlternate[0] = c.alternate;
        ASSERT_NE(Load(c.loader), nullptr);
        c.start(e_, move_, w_);
        Task* manager = Manager(c.name);
        ASSERT_NE(manager, nullptr) << c.name;
        EXPECT_EQ(RunUntilFire(manager, c.exec, c.row), c.run) << c.name << " " << int(c.alternate);
        // The manager is gone after its fire, so it is looked up again by name and the old pointer
        // is not used any more.
        EXPECT_EQ(Manager(c.name), nullptr);
        // Both the level's tasks and the player go, so that the next case loads into an empty slot
        // and finds its own manager.
        TaskDeleteStageLevels();
        TaskDelete(task_);
    }
}

TEST_F(WalkerSpecialTest, TheFiresSetTheirActions) {
    ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
    WalkerSpecial2Start(e_, move_, w_);
    EXPECT_FLOAT_EQ(w_->special2Blend, 7.0f);
    // The fire is the manager's destructor, so deleting the task fires at once, without running
    // the countdown.
    TaskDelete(Manager("ZWalker2PSpecialMan"));
    EXPECT_EQ(e_->action, 64);
    EXPECT_EQ(w_->head.motion.requestedEntry, 132);
    // Reset so that action 65 and bit 0x200 can only come from special 3. The bit is set by the
    // start and cleared again by the fire.
    e_->action = 0;
    e_->flags = 0;
    WalkerSpecial3Start(e_, move_, w_);
    EXPECT_EQ(w_->specialCount, 0);
    EXPECT_NE(e_->flags & 0x200, 0);
    Task* laser = Manager("ZWalker2PLaserMan");
    WalkerLaserManExec(laser);
    EXPECT_FLOAT_EQ(w_->special3Frame, 0.2f);  // the villain's cannon opens toward 200
    TaskDelete(laser);
    EXPECT_EQ(e_->action, 65);
    EXPECT_EQ(w_->head.motion.requestedEntry, 133);
    EXPECT_EQ(e_->flags & 0x200, 0);
}

TEST_F(WalkerSpecialTest, TheDarkWalkersBarrageFiresTwice) {
    PlayerAlternate[0] = 1;
    ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
    WalkerSpecial1Start(e_, move_, w_);
    Task* manager = Manager("ZWalker2PSpecialMan");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(RunUntilFire(manager, WalkerSpecialManExec, 131), 60);
    EXPECT_EQ(Manager("ZWalker2PSpecialMan"), manager);  // goes on
    // The second call counts from 1 again, so 62 more runs after the first 60 make 122.
    EXPECT_EQ(RunUntilFire(manager, WalkerSpecialManExec, 131), 62);  // the 122nd run
}

TEST_F(WalkerSpecialTest, TheStageEndAndTheOwnersMissCancelWithoutFiring) {
    ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
    WalkerSpecial2Start(e_, move_, w_);
    StageOver = 1;
    // A single run is enough: the manager sees the stage's end and removes itself without its
    // fire, which would have set action 64.
    WalkerSpecialManExec(Manager("ZWalker2PSpecialMan"));
    EXPECT_EQ(Manager("ZWalker2PSpecialMan"), nullptr);
    EXPECT_NE(e_->action, 64);
    StageOver = 0;
    WalkerSpecial3Start(e_, move_, w_);
    // StageOver is back at 0 here, so the laser's cancellation can only come from the owner's
    // miss.
    w_->head.powerUpFlags = kPowerMissed;
    WalkerLaserManExec(Manager("ZWalker2PLaserMan"));
    EXPECT_EQ(Manager("ZWalker2PLaserMan"), nullptr);
    EXPECT_NE(e_->action, 65);
}

// Tearing the stage down deletes the players before the managers: the fires
// find the player's slot empty and do nothing, and the stage's end clears the
// pending fires first.
TEST_F(WalkerSpecialTest, AFireWhosePlayerIsGoneDoesNothingAndTheStageEndClearsThem) {
    ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
    WalkerSpecial1Start(e_, move_, w_);
    // Specials 1 and 2 have managers of the same name, so the lookup finding none at the end
    // covers both.
    WalkerSpecial2Start(e_, move_, w_);
    WalkerSpecial3Start(e_, move_, w_);
    TaskDelete(task_);
    EXPECT_EQ(PlayerTasks[0], nullptr);
    TaskDeleteStageLevels();  // the three fires run with no player
    EXPECT_EQ(Manager("ZWalker2PSpecialMan"), nullptr);

    ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
    WalkerSpecial2Start(e_, move_, w_);
    WalkerSpecial3Start(e_, move_, w_);
    e_->action = 0;
    // The cancel leaves the managers in place and only takes their destructors away. Deleting the
    // level afterwards then fires nothing, and the action stays 0 instead of becoming 64 or 65.
    WalkerSpecialsCancel();
    EXPECT_EQ(Manager("ZWalker2PSpecialMan")->destructor, nullptr);
    EXPECT_EQ(Manager("ZWalker2PLaserMan")->destructor, nullptr);
    TaskDeleteStageLevels();
    EXPECT_EQ(e_->action, 0);
}

TEST_F(WalkerSpecialTest, TheAuraFadesInWhileReadyAndOutAfterThePose) {
    ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
    LagFlags[0][1] = 1;
    WalkerWeaponUpdate(task_, e_, move_, w_);
    EXPECT_FLOAT_EQ(w_->special2Blend, 0.025f);
    // One step of 0.025 would give 1.015, so this checks the cap at 1.
    w_->special2Blend = 0.99f;
    WalkerWeaponUpdate(task_, e_, move_, w_);
    EXPECT_FLOAT_EQ(w_->special2Blend, 1.0f);
    LagFlags[0][1] = 0;
    // 7 is the value special 2's start sets, well above the cap of the ready aura.
    w_->special2Blend = 7.0f;
    EventHoldMask = 1;  // the pose holds the game
    WalkerWeaponUpdate(task_, e_, move_, w_);
    EXPECT_FLOAT_EQ(w_->special2Blend, 7.0f);
    EventHoldMask = 0;
    int frames = 0;
    // The limit of 1000 keeps a blend that never falls from hanging the test. At 0.05 per update,
    // 7 takes 140 updates to reach 0.
    while (w_->special2Blend > 0.0f && frames < 1000) {
        WalkerWeaponUpdate(task_, e_, move_, w_);
        ++frames;
    }
    EXPECT_EQ(frames, 140);
    // Action 54 has its weapons off: the aura falls even while it is ready.
    w_->special2Blend = 0.5f;
    LagFlags[0][1] = 1;
    e_->action = 54;
    WalkerWeaponUpdate(task_, e_, move_, w_);
    EXPECT_FLOAT_EQ(w_->special2Blend, 0.45f);  // weapons are off in 54: it falls
}

} // namespace
} // namespace playertest
