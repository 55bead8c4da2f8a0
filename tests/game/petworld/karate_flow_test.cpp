// The karate main task's states driven frame by frame on a fixture work: the
// entry and course menus, the creature selects' results, the ready step and
// the start of play, the fight's end by knock-out or time, the result's
// branches, the next bout, the champion's emblem given once, and the exit.
#include "src/petworld/stg_karate/al_karate.h"
#include "src/petworld/stg_karate/al_karate_flow.h"

#include "platform/memory/game_alloc.h"
#include "port/console_pad.h"
#include "src/collision/c_colli.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/frontend/emblem_get.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/stg_entrance/al_entrance_menu.h"
#include "src/petworld/stg_entrance/al_vobi_select.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/save/save_record.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace {

using namespace karate_record;

// Fixture with a main task and zeroed work of its own. A test writes the state and step, sets the
// inputs and calls the task's function itself, so one Frame is exactly one call and other tasks
// are not run by it. The globals the tests change are saved or reset around each test, because
// they outlive the fixture.
class KarateFlowTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        main_ = TaskCreateWithWork(kTaskEntity, 2, KarateMainExec, "KarateMainExec");
        // The task frees its work with itself.
        main_->work2 = MemCallocTagged(1, sizeof(KarateMainWork), __FILE__, __LINE__);
        // Both globals name the same task and work that W() reaches, so code that goes through
        // them sees the values a test sets. The creation test sets them back to null first.
        KarateMainTask = main_;
        KarateMain = &W();
        // Six bytes of the save record are set aside and cleared, so what a test finds or writes
        // there neither depends on earlier tests nor reaches later ones.
        std::memcpy(savedKarateBytes_, SaveRecordData + kSaveRecordRaceEmblems2, sizeof savedKarateBytes_);
        std::memset(SaveRecordData + kSaveRecordRaceEmblems2, 0, sizeof savedKarateBytes_);
        savedPad_ = PadSource[0];
        // The pad pointer now leads to a member of the fixture, so a test presses a button by
        // writing pad_.pressed. The menus also read MenuPress, which the tests write separately.
        PadSource[0] = &pad_;
        savedCurrent_ = AL_CurrentKind();
        savedNext_ = AL_NextKind();
        for (VobiRecord& r : records_)
            r = {};
        for (KarateFighterWork& b : bodies_)
            b = {};
    }
    void TearDown() override {
        // The work is freed with its task in TaskDeleteAll, so the globals are cleared first and
        // do not point at freed memory.
        KarateMain = nullptr;
        KarateMainTask = nullptr;
        TaskDeleteAll();
        std::memcpy(SaveRecordData + kSaveRecordRaceEmblems2, savedKarateBytes_, sizeof savedKarateBytes_);
        // pad_ dies with the fixture, so the saved pointer has to be back in place before then.
        PadSource[0] = savedPad_;
        MenuPress[0] = MenuPress[1] = 0;
        EmblemGetRunning = 0;
        PauseBlock = 0;
        FadeColour = 0;
        EndReason = kEndNone;
        StageState = 0;
        AL_EntranceDone = 0;
        AL_CurrentKind() = savedCurrent_;
        AL_NextKind() = savedNext_;
        VobiSelectMenuState = 0;
        // The select tests point these entries at records_, which ends with the fixture. Left in
        // place they would dangle in the next test.
        std::fill(std::begin(AL_RaceEntrants), std::end(AL_RaceEntrants), nullptr);
        TaskTest::TearDown();
    }

    KarateMainWork& W() const { return *static_cast<KarateMainWork*>(main_->work2); }
    int State() const { return KarateStateOf(main_); }
    int Step() const { return KarateStepOf(main_); }
    std::uint16_t& Flags() const { return main_->entity->flags; }
    // Sets only the state and its step. Cursor, flags, decision and event keep their last values,
    // so a test that enters several states sets again what it depends on. A step above 0 starts
    // the state partway through.
    void Enter(int state, int step = 0) const {
        KarateStateOf(main_) = static_cast<std::uint8_t>(state);
        KarateStepOf(main_) = static_cast<std::uint8_t>(step);
    }
    void Frame() const { KarateMainExec(main_); }
    // Frames until the state changes (at most `limit`); the frames run.
    int RunState(int limit) const {
        const int from = State();
        // The count includes the frame that changes the state. If the state never changes the
        // result equals the limit, so callers check State() as well as the number.
        int n = 0;
        while (State() == from && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }
    // Side `side`'s fighter: a task with entity data and its health beside
    // the maximum, as the fighter's work keeps them.
    Task* Fighter(int side, float health = 1000.0f, float maximum = 1000.0f) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "KarateFlowFighter");
        bodies_[side].health = health;
        bodies_[side].maxHealth = maximum;
        W().fighter[side] = t;
        // The pointers lead into bodies_, not into the fighter's task, so they stay valid when the
        // task goes. Calling Fighter again for a side makes a new task but reuses the same body;
        // spirit is left as it was.
        W().health[side] = &bodies_[side].health;
        W().spirit[side] = &bodies_[side].spirit;
        return t;
    }
    static int Bouts(const VobiRecord& r) { return KarateRecordU16(&r, kBouts); }

    Task* main_ = nullptr;
    VobiRecord records_[2]{};
    KarateFighterWork bodies_[2]{};
    ConsolePadRecord pad_{};
    const ConsolePadRecord* savedPad_ = nullptr;
    std::uint8_t savedKarateBytes_[6]{};
    int savedCurrent_ = -1, savedNext_ = -1;
};

// --- The main step ---

TEST_F(KarateFlowTest, EachFrameClearsTheDecisionAndTheEventButNotInPauseOrIdle) {
    Enter(kKarateLeaving);
    W().decision = kKarateDecideFightOver;
    W().event = kKarateEventKnockOut;
    // In pause the frame must return before the clearing, so a decision set just before the pause
    // is still there afterwards.
    StageState = kStagePause;
    Frame();
    EXPECT_EQ(W().decision, kKarateDecideFightOver) << "nothing while paused";
    EXPECT_EQ(W().event, kKarateEventKnockOut);
    StageState = 0;
    Frame();
    EXPECT_EQ(W().decision, kKarateDecideNone);
    EXPECT_EQ(W().event, kKarateEventNone);
    Enter(kKarateIdle);
    W().decision = kKarateDecideReady;
    W().event = kKarateEventBusy;
    Frame();
    EXPECT_EQ(W().decision, kKarateDecideReady) << "the idle state only registers its shape";
    EXPECT_EQ(W().event, kKarateEventBusy);
    Enter(kKarateStart);
    Frame();
    EXPECT_EQ(State(), kKarateSetUp);
}

// --- The menus ---

TEST_F(KarateFlowTest, TheEntryMenuEntersOrLeaves) {
    // Row 0 enters and row -1 leaves. The busy event blocks the key for one frame and is cleared
    // in that same frame, so the unchanged MenuPress moves the cursor from 0 to -1 on the second
    // call.
    Enter(kKarateEntryMenu, 1);
    W().cursor = 0;
    MenuPress[0] = kKarateKeyDown;
    W().event = kKarateEventBusy;
    Frame();
    EXPECT_EQ(W().cursor, 0) << "no input while a child moves";
    Frame();
    EXPECT_EQ(W().cursor, -1);
    EXPECT_EQ(State(), kKarateEntryMenu);
    MenuPress[0] = kKarateKeyConfirm;
    Frame();
    EXPECT_EQ(State(), kKarateExit) << "confirm on the leave row";

    Enter(kKarateEntryMenu, 1);
    W().cursor = -1;
    MenuPress[0] = kKarateKeyUp;
    Frame();
    MenuPress[0] = kKarateKeyConfirm;
    // Set to 1 beforehand so that the 0 expected below proves the entry row itself chooses one
    // player.
    W().twoPlayer = 1;
    Frame();
    EXPECT_EQ(State(), kKarateSelectOne);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(W().twoPlayer, 0);
    EXPECT_EQ(W().decision, kKarateDecideConfirm);

    Enter(kKarateEntryMenu, 1);
    W().cursor = 0;
    // Cancel takes two frames from row 0: the first moves the cursor to -1, the second, already on
    // the leave row, exits. The key stays set between them.
    MenuPress[0] = kKarateKeyCancel;
    Frame();
    EXPECT_EQ(State(), kKarateEntryMenu) << "cancel first moves to the leave row";
    EXPECT_EQ(W().cursor, -1);
    Frame();
    EXPECT_EQ(State(), kKarateExit);
}

TEST_F(KarateFlowTest, TheCourseMenuChoosesACourseOrGoesBack) {
    Enter(kKarateCourseMenu, 1);
    // Up from the back row, -1, wraps to the highest open course: 3 with this flag, 2 without it.
    Flags() |= kKarateFlagCourse3;
    W().cursor = -1;
    MenuPress[0] = kKarateKeyUp;
    Frame();
    EXPECT_EQ(W().cursor, 3) << "course 3 with its flag";
    MenuPress[0] = 0;
    // Confirm reaches this menu through the pad record, while the cursor keys and cancel come
    // through MenuPress. Each is zeroed when the other is tested, so one frame carries one input.
    pad_.pressed = kKarateKeyConfirm;
    Frame();
    EXPECT_EQ(State(), kKarateReady);
    EXPECT_EQ(W().course, 3);
    EXPECT_EQ(W().decision, kKarateDecideConfirm);
    EXPECT_EQ(AL_EntranceDone, 1) << "the button help hides";

    Enter(kKarateCourseMenu, 1);
    Flags() &= ~kKarateFlagCourse3;
    W().cursor = -1;
    pad_.pressed = 0;
    MenuPress[0] = kKarateKeyUp;
    Frame();
    EXPECT_EQ(W().cursor, 2) << "course 3 closed";
    MenuPress[0] = kKarateKeyCancel;
    Frame();
    EXPECT_EQ(State(), kKarateSelectOne);
    EXPECT_EQ(W().decision, kKarateDecideCancel);

    Enter(kKarateCourseMenu, 1);
    // The back row and the cancel key lead to different places: confirm on row -1 returns to the
    // entry menu, cancel returns to the creature select. Both report the cancel decision.
    W().cursor = -1;
    MenuPress[0] = 0;
    pad_.pressed = kKarateKeyConfirm;
    Frame();
    EXPECT_EQ(State(), kKarateEntryMenu) << "confirm on the back row";
    EXPECT_EQ(W().decision, kKarateDecideCancel);
}

TEST_F(KarateFlowTest, TheOnePlayerSelectTakesTheCreatureAndItsCourseThree) {
    struct Row {
        int progress, level;
        bool course3;
    };
    // Progress opens course 3 from 15 up, whatever the level: 15 at level 2 opens it, 14 at level
    // 3 does not.
    const Row rows[] = {{15, 2, true}, {14, 3, false}, {20, 4, true}};
    for (const Row& r : rows) {
        records_[0].bytes[kProgress] = static_cast<std::uint8_t>(r.progress);
        records_[0].bytes[kLevel] = static_cast<std::uint8_t>(r.level);
        AL_RaceEntrants[0] = &records_[0];
        Enter(kKarateSelectOne, 3);
        // The flag starts as the opposite of the expected result, so the select has to both set
        // and clear it. With progress 14 it begins set and must be gone afterwards.
        Flags() = r.course3 ? 0 : kKarateFlagCourse3;
        // The select waits while the menu's state is 2, takes the creature at 4 and treats 3 as a
        // cancel.
        VobiSelectMenuState = 2;
        Frame();
        EXPECT_EQ(State(), kKarateSelectOne) << "the menu still closes";
        VobiSelectMenuState = 4;
        Frame();
        EXPECT_EQ(State(), kKarateCourseMenu) << r.progress;
        EXPECT_EQ(W().record[0], &records_[0]);
        EXPECT_EQ(W().levelAtSelection, r.level);
        EXPECT_EQ((Flags() & kKarateFlagCourse3) != 0, r.course3) << "progress " << r.progress;
        EXPECT_EQ(W().decision, kKarateDecideConfirm);
    }
    Enter(kKarateSelectOne, 3);
    VobiSelectMenuState = 3;
    Frame();
    EXPECT_EQ(State(), kKarateEntryMenu);
    EXPECT_EQ(W().decision, kKarateDecideCancel);
}

TEST_F(KarateFlowTest, TheTwoPlayerSelectTakesBothOrEndsFromTheFrontEnd) {
    AL_RaceEntrants[0] = &records_[0];
    AL_RaceEntrants[1] = &records_[1];
    Enter(kKarateSelectTwo, 3);
    VobiSelectMenuState = 4;
    Frame();
    EXPECT_EQ(State(), kKarateReady);
    EXPECT_EQ(W().record[0], &records_[0]);
    EXPECT_EQ(W().record[1], &records_[1]);

    Enter(kKarateSelectTwo, 3);
    VobiSelectMenuState = 3;
    Frame();
    EXPECT_EQ(State(), kKarateEntryMenu);
    EXPECT_EQ(W().decision, kKarateDecideCancel);

    // The menu state is still 3, the same cancel as before; only the front end flag differs, and
    // it turns the way back into an exit.
    Enter(kKarateSelectTwo, 3);
    Flags() = kKarateFlagFrontEnd;
    Frame();
    EXPECT_EQ(State(), kKarateExit) << "a cancel from the front end leaves";
}

TEST_F(KarateFlowTest, ReadyOnConfirmThenThePlayStartsAtBoutZero) {
    // The first frame only moves from step 0 to 1, so the button is pressed after it. The busy
    // event then costs one more frame before the press counts.
    Enter(kKarateReady);
    Frame();
    EXPECT_EQ(Step(), 1);
    pad_.pressed = kKarateKeyConfirm;
    W().event = kKarateEventBusy;
    Frame();
    EXPECT_EQ(State(), kKarateReady) << "not while a child moves";
    Frame();
    EXPECT_EQ(State(), kKarateStartOfPlay);
    EXPECT_EQ(W().decision, kKarateDecideReady);

    // Values left from an earlier run, so that the zeros checked below must come from the start of
    // play.
    W().bout = 3;
    AL_EntranceDone = 1;
    const int frames = RunState(20);
    EXPECT_EQ(State(), kKarateFightSetUp);
    EXPECT_EQ(frames, 3) << "the shade is told to leave, then two frames";
    EXPECT_EQ(W().bout, 0);
    EXPECT_EQ(AL_EntranceDone, 0);
}

// --- The fight ---

TEST_F(KarateFlowTest, TheFightEndsOnAKnockOutOrTimeUp) {
    struct Row {
        const char* what;
        int twoPlayer, event;
        bool down0;
        float health0, health1;
        int bout;
        int phase, winner, boutAfter;
    };
    // Only a one-player win by side 0 advances the bout, and it stops at 5. A knock-out is judged
    // by side 0's flag: down means side 1 won, otherwise side 0. Time up compares whole
    // percentages of health: 499 of 1000 and 492 of 1000 both give 49, so the winner is 2, a draw,
    // and the bout stays.
    const Row rows[] = {
        {"side 1 knocked out", 0, kKarateEventKnockOut, false, 1000, 1000, 2, 3, 0, 3},
        {"side 0 knocked out", 0, kKarateEventKnockOut, true, 1000, 1000, 2, 3, 1, 2},
        {"a win at bout 5 stays 5", 0, kKarateEventKnockOut, false, 1000, 1000, 5, 3, 0, 5},
        {"two players count no bouts", 1, kKarateEventKnockOut, false, 1000, 1000, 0, 3, 0, 0},
        {"time up, side 0 ahead", 0, kKarateEventTimeUp, false, 600, 400, 4, 4, 0, 5},
        {"time up, side 1 ahead", 0, kKarateEventTimeUp, false, 400, 600, 4, 4, 1, 4},
        {"time up, 49.9 and 49.2 percent", 0, kKarateEventTimeUp, false, 499, 492, 1, 4, 2, 1},
    };
    for (const Row& r : rows) {
        Enter(kKarateFight);
        W().twoPlayer = static_cast<std::uint8_t>(r.twoPlayer);
        W().bout = static_cast<std::int8_t>(r.bout);
        W().winner = kKarateWinnerNone;
        Fighter(0, r.health0)->entity->flags = r.down0 ? kFighterKnockedOut : 0;
        Fighter(1, r.health1);
        // The first frame only sets the fighting phase. The second runs the fight without an event
        // and must leave the winner unset.
        Frame();
        EXPECT_EQ(W().fightPhase, kKaratePhaseFighting) << r.what;
        Frame();
        EXPECT_EQ(W().winner, kKarateWinnerNone) << r.what << ": no event, no end";
        // The event is set just before the frame because the main step clears it at the frame's
        // end.
        W().event = static_cast<std::uint8_t>(r.event);
        Frame();
        EXPECT_EQ(W().fightPhase, r.phase) << r.what;
        EXPECT_EQ(W().winner, r.winner) << r.what;
        EXPECT_EQ(W().bout, r.boutAfter) << r.what;
        // The frame that took the event counts as the first of the eight, so seven more still
        // belong to the fight and the one after them changes the state.
        for (int n = 0; n < 7; ++n)
            Frame();
        EXPECT_EQ(State(), kKarateFight) << r.what << ": eight frames of the end sign";
        Frame();
        EXPECT_EQ(State(), kKarateResult) << r.what;
        EXPECT_EQ(W().decision, kKarateDecideFightOver) << r.what;
    }
}

// --- The result ---

TEST_F(KarateFlowTest, TheResultCountsTheBoutAndChoosesTheWayOn) {
    struct Row {
        const char* what;
        int twoPlayer, winner, bout, course;
        bool frontEnd;
        int state;
        bool toSetUp;
        int decision, champion;
    };
    // The bout is the value after the fight has advanced it, so a win at 5 makes the champion and
    // a win at 3 goes on to the next fight. Losses, draws and ordinary two-player fights ask for
    // the set-up through the flag. From the front end that flag stays clear, since the next step
    // goes to the set-up on the front end flag alone.
    const Row rows[] = {
        {"a loss", 0, 1, 2, 1, false, kKarateNext, true, 0, 0},
        {"a draw", 0, 2, 2, 1, false, kKarateNext, true, 0, 0},
        {"a win before the last bout", 0, 0, 3, 1, false, kKarateNext, false, 0, 0},
        {"the fifth win", 0, 0, 5, 1, false, kKarateChampion, false, kKarateDecideResultsDone, 0},
        {"the fifth win of course 3", 0, 0, 5, 3, false, kKarateChampion, false, kKarateDecideResultsDone, 1},
        {"two players", 1, 0, 0, 0, false, kKarateNext, true, 0, 0},
        {"two players from the front end", 1, 1, 0, 0, true, kKarateNext, false, 0, 0},
    };
    for (const Row& r : rows) {
        records_[0] = records_[1] = {};
        KarateChampionByte() = 0;
        Enter(kKarateResult);
        Flags() = r.frontEnd ? kKarateFlagFrontEnd : 0;
        W().twoPlayer = static_cast<std::uint8_t>(r.twoPlayer);
        W().winner = static_cast<std::int8_t>(r.winner);
        W().bout = static_cast<std::int8_t>(r.bout);
        W().course = static_cast<std::int8_t>(r.course);
        W().record[0] = &records_[0];
        // With one player there is no second record, so the result must cope with null here and
        // count side 0 alone.
        W().record[1] = r.twoPlayer ? &records_[1] : nullptr;
        const int frames = RunState(700);
        EXPECT_GE(frames, 11) << r.what << ": ten frames before the jingle's wait";
        EXPECT_EQ(State(), r.state) << r.what;
        EXPECT_EQ((Flags() & kKarateFlagToSetUp) != 0, r.toSetUp) << r.what;
        EXPECT_EQ(W().decision, r.decision) << r.what;
        EXPECT_EQ(KarateChampionByte(), r.champion) << r.what;
        EXPECT_EQ(Bouts(records_[0]), 1) << r.what << ": the record counted once";
        EXPECT_EQ(Bouts(records_[1]), r.twoPlayer ? 1 : 0) << r.what;
    }
}

TEST_F(KarateFlowTest, TheNextStepFadesRemovesTheFightersAndGoesOn) {
    struct Row {
        std::uint16_t flags;
        int state;
    };
    // Either flag by itself leads back to the set-up; with neither, the next fight starts.
    const Row rows[] = {{0, kKarateFightSetUp}, {kKarateFlagToSetUp, kKarateSetUp}, {kKarateFlagFrontEnd, kKarateSetUp}};
    for (const Row& r : rows) {
        Enter(kKarateNext);
        Flags() = r.flags;
        FadeColour = 0;
        Task* f0 = Fighter(0);
        Task* f1 = Fighter(1);
        W().record[0] = &records_[0];
        W().record[1] = &records_[1];
        bool fadedOut = false;
        int n = 0;
        while (State() == kKarateNext && n < 200) {
            Frame();
            ++n;
            // The decision lasts a single frame, because the next one clears it, so it has to be
            // looked for inside the loop.
            if (W().decision == kKarateDecideFadedOut) {
                fadedOut = true;
                EXPECT_EQ(FadeColour, 0xFFFFFFFFu) << "opaque white";
            }
        }
        EXPECT_TRUE(fadedOut);
        EXPECT_EQ(State(), r.state) << r.flags;
        // The fighters are not freed on the spot: their function is replaced by TaskDelete, which
        // would run at their next turn. That is why f0 and f1 can still be read here.
        EXPECT_EQ(f0->exec, TaskDelete);
        EXPECT_EQ(f1->exec, TaskDelete);
        EXPECT_EQ(W().fighter[0], nullptr);
        EXPECT_EQ(W().fighter[1], nullptr);
        EXPECT_EQ(W().health[0], nullptr);
        EXPECT_EQ(W().spirit[1], nullptr);
        EXPECT_EQ(W().record[1], nullptr);
        EXPECT_EQ(W().record[0], &records_[0]) << "player 1's creature stays";
        EXPECT_EQ(FadeColour, 0u) << "the fade is cleared at once";
    }
}

// --- The champion and the exit ---

TEST_F(KarateFlowTest, TheEmblemOfACourseIsGivenOnce) {
    W().course = 2;
    Enter(kKarateChampion);
    bool emblemDecision = false;
    // Runs until step 3, the wait for the emblem screen. The emblem decision is gathered on the
    // way because it is cleared again a frame later.
    for (int n = 0; n < 1000 && Step() != 3; ++n) {
        Frame();
        emblemDecision |= W().decision == kKarateDecideEmblem;
    }
    ASSERT_EQ(Step(), 3);
    EXPECT_TRUE(emblemDecision);
    EXPECT_EQ(KarateEmblemByte(2), 1);
    EXPECT_EQ(KarateEmblemByte(1), 0);
    EXPECT_EQ(tasktest::CountTasksNamed("getEmblemExec"), 1);
    EXPECT_EQ(PauseBlock, 1);
    // Set by hand, since Frame does not run the emblem task. The champion state stays while this
    // is 1 and goes to the exit once it is 0, releasing the pause block.
    EmblemGetRunning = 1;
    Frame();
    EXPECT_EQ(State(), kKarateChampion) << "while the emblem screen runs";
    EmblemGetRunning = 0;
    Frame();
    EXPECT_EQ(State(), kKarateExit);
    EXPECT_EQ(PauseBlock, 0);

    // The same course won again: the jingle, then the exit.
    Enter(kKarateChampion);
    const int frames = RunState(1000);
    EXPECT_EQ(State(), kKarateExit);
    EXPECT_GE(frames, 205) << "after the 204-frame wait and the banner";
    // The first emblem task was never run or deleted, so it is still counted; a second one would
    // make this 2.
    EXPECT_EQ(tasktest::CountTasksNamed("getEmblemExec"), 1) << "no second emblem";
}

TEST_F(KarateFlowTest, TheExitEndsThePetWorldFromTheFrontEndElseGoesToTheGarden) {
    Enter(kKarateExit);
    Flags() = kKarateFlagFrontEnd;
    PauseBlock = 1;
    AL_CurrentKind() = 11;
    AL_NextKind() = 11;
    Frame();
    EXPECT_EQ(State(), kKarateLeaving);
    EXPECT_EQ(EndReason, kEndCleared);
    EXPECT_EQ(AL_NextKind(), 11);
    EXPECT_EQ(PauseBlock, 0);

    // Reset so that the reason checked below comes from the second exit, which also changes the
    // next kind from 10 to 1. The front end exit leaves the next kind alone.
    EndReason = kEndNone;
    Enter(kKarateExit);
    Flags() = 0;
    AL_CurrentKind() = 10;
    AL_NextKind() = 10;
    Frame();
    EXPECT_EQ(State(), kKarateLeaving);
    EXPECT_EQ(AL_NextKind(), 1) << "back to the first garden";
    EXPECT_EQ(EndReason, kEndRestartPoint);
}

// --- Creation and release ---

TEST_F(KarateFlowTest, TheMainTaskKnowsTheFrontEndAndClearsItsGlobalsWhenItGoes) {
    // The fixture's own task is taken out of the globals, so what is checked below was set by
    // KarateMainCreate.
    KarateMain = nullptr;
    KarateMainTask = nullptr;
    for (int kind : {11, 10}) {
        AL_CurrentKind() = kind;
        Task* t = KarateMainCreate();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(KarateMainTask, t);
        ASSERT_NE(KarateMain, nullptr);
        EXPECT_EQ(KarateMain, t->work2);
        EXPECT_EQ(KarateMainState(), kKarateStart);
        EXPECT_EQ((t->entity->flags & kKarateFlagFrontEnd) != 0, kind == 11) << kind;
        ASSERT_NE(t->entity->colli, nullptr);
        EXPECT_FLOAT_EQ(t->entity->colli->radius, 800.0f);
        EXPECT_EQ(t->entity->colli->type, 4);
        // After this t and its work are gone, so the checks read only the globals. With them null
        // the state reads -1, and the second pass shows that a new task can be made afterwards.
        TaskDelete(t);
        EXPECT_EQ(KarateMain, nullptr) << "the release clears the globals";
        EXPECT_EQ(KarateMainTask, nullptr);
        EXPECT_EQ(KarateMainState(), -1);
    }
}

} // namespace
