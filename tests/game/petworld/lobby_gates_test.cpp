// The lobby's gates and exit: where each gate leads, the dark gate's late
// start, walking into a gate with the collision pass between frames, and the
// exit's question from entering to the answer.
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/petworld/lobby/lobby_gates.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/pet_activities.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The second argument is the gate's frame count. 12 is accepted for all four gates, while 1 is
// accepted for the neut gate and refused for the dark one. 11 and 12 are the two sides of the dark
// gate's limit.
TEST(LobbyGates, EachGateLeadsToItsKindAndFacesItsWay) {
    struct Row {
        LobbyGate gate;
        int kind;
        std::int32_t facing;
    };
    const Row rows[] = {{LobbyGate::Kinder, 6, 0x2000},
                        {LobbyGate::Neut, 1, -0x6000},
                        {LobbyGate::Hero, 2, 0x4000},
                        {LobbyGate::Dark, 3, -0x4000}};
    for (const Row& r : rows) {
        EXPECT_EQ(AL_LobbyGateKind(r.gate), r.kind);
        EXPECT_EQ(AL_LobbyGateFacing(r.gate), r.facing);
        EXPECT_TRUE(AL_LobbyGateCollides(r.gate, 12));
    }
    EXPECT_TRUE(AL_LobbyGateCollides(LobbyGate::Neut, 1));
    EXPECT_FALSE(AL_LobbyGateCollides(LobbyGate::Dark, 1));
    EXPECT_FALSE(AL_LobbyGateCollides(LobbyGate::Dark, 11));
}

// Drives a real gate task against a hand-placed player and watches the kind variables and
// EndReason, which are globals; TearDown therefore puts them back and empties the collision lists
// before the base class takes the tasks down.
class LobbyGateWalkTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        CollisionListsInit();
        // 7 is the kind of none of the four gates (6, 1, 2 and 3), so a next kind other than 7 can
        // only be a gate's request.
        AL_CurrentKind() = AL_NextKind() = 7;
        AL_PreviousKind() = 1;
        EndReason = kEndNone;
        player_ = TaskCreateWithWork(kTaskEntity, 1, nullptr, "player");
        CollisionShape body{};
        body.kind = kShapeSphere;
        body.contact = 0x07;
        body.a = 3.0f;
        ASSERT_EQ(CollisionInit(player_, &body, 1, 0), 1);
    }
    void TearDown() override {
        AL_CurrentKind() = AL_NextKind() = AL_PreviousKind() = -1;
        EndReason = kEndNone;
        CollisionListsReset();
        TaskTest::TearDown();
    }
    // One frame: the gate's exec, then the collision pass with the player.
    void Frame(Task* gate) {
        // The order matters: exec reads the contact left by the previous pass, and the pass then
        // records the one for the next frame. A request thus needs two execs with one pass between
        // them.
        gate->exec(gate);
        CollisionListAdd(player_);
        CollisionPass();
    }
    // The offsets run along the world's axes, not the gate's facing, and count from the gate's own
    // position, so the gate has to be created first.
    void PutPlayer(const Task* gate, float dx, float dz) {
        player_->entity->pos = {gate->entity->pos.x + dx, gate->entity->pos.y + 10.0f, gate->entity->pos.z + dz};
    }
    Task* player_ = nullptr;
};

TEST_F(LobbyGateWalkTest, WalkingThroughAGateChangesTheKindOnTheFrameOfContact) {
    const qzVector at = {99.0f, 0.0f, 99.0f};
    Task* gate = ALO_CreateLobbyGateKinder(&at);
    ASSERT_NE(gate, nullptr);
    PutPlayer(gate, 30.0f, 0.0f); // beside it
    // Two frames, because a contact made in the first would show only in the second.
    Frame(gate);
    Frame(gate);
    EXPECT_EQ(AL_NextKind(), 7);
    PutPlayer(gate, 0.0f, 0.0f); // in its doorway
    Frame(gate);
    EXPECT_EQ(AL_NextKind(), 7) << "the contact is read on the next frame";
    // Exec alone is enough here, as the pass inside the last Frame has already recorded the
    // contact.
    gate->exec(gate);
    EXPECT_EQ(AL_NextKind(), 6);
    EXPECT_EQ(EndReason, kEndRestartPoint);
}

TEST_F(LobbyGateWalkTest, AGateAsksForTheChangeOnceWhileThePlayerStaysInIt) {
    const qzVector at = {-40.0f, 0.0f, 12.0f};
    Task* gate = ALO_CreateLobbyGateNeut(&at);
    ASSERT_NE(gate, nullptr);
    PutPlayer(gate, 0.0f, 0.0f);
    Frame(gate);
    Frame(gate);
    ASSERT_EQ(AL_NextKind(), 1);
    ASSERT_EQ(EndReason, kEndRestartPoint);
    // Until the switch the player stands in the doorway: no further request.
    EndReason = kEndNone;
    // The next kind is already 1, so a repeated request would not show there. EndReason and this
    // marker value are checked instead, as a second request would set EndReason to
    // kEndRestartPoint again.
    AL_PreviousKind() = 2;
    for (int frame = 0; frame < 4; ++frame)
        Frame(gate);
    EXPECT_EQ(EndReason, kEndNone);
    EXPECT_EQ(AL_PreviousKind(), 2);
}

TEST_F(LobbyGateWalkTest, TheDarkGateCannotBeEnteredInItsFirstElevenFrames) {
    const qzVector at = {1.1f, 0.0f, 122.0f};
    Task* gate = ALO_CreateLobbyGateDark(&at);
    ASSERT_NE(gate, nullptr);
    PutPlayer(gate, 0.0f, 0.0f);
    // The loop runs to 12, not 11: the gate first collides on frame 12, but that frame's exec came
    // before the pass, so the kind is still 7.
    for (int frame = 1; frame <= 12; ++frame) {
        Frame(gate);
        EXPECT_EQ(AL_NextKind(), 7) << frame;
    }
    gate->exec(gate); // frame 13 reads the contact of frame 12
    EXPECT_EQ(AL_NextKind(), 3);
}

// The exit's state machine, frame by frame.
struct ExitFrame {
    LobbyExitSense sense;
    unsigned act;         // besides kLobbyExitCollide
    std::uint8_t state;
    bool held;
};

// Steps one record through the whole table, so each row starts from the state the row before left.
// The collide bit is masked out because the tables list only the other acts.
void Play(LobbyExitRecord& r, const std::vector<ExitFrame>& frames, const char* what) {
    int n = 0;
    for (const ExitFrame& f : frames) {
        const unsigned act = AL_LobbyExitStep(r, f.sense) & ~kLobbyExitCollide;
        EXPECT_EQ(act, f.act) << what << " frame " << n;
        EXPECT_EQ(r.state, f.state) << what << " frame " << n;
        EXPECT_EQ((r.flags & kLobbyExitHeld) != 0, f.held) << what << " frame " << n;
        ++n;
    }
}

// Six empty steps bring the exit from state 0 to 1. The inside bit outlasts them even though the
// sense says the player is away, so a test that wants the question at once has to clear the flags.
LobbyExitRecord Settled() {
    LobbyExitRecord r{};
    r.flags = kLobbyExitInside;
    for (int i = 0; i < 6; ++i)
        AL_LobbyExitStep(r, {});
    return r;
}

TEST(LobbyExit, ItSettlesSixFramesAndTakesPartInCollisionAfter) {
    LobbyExitRecord r{};
    r.flags = kLobbyExitInside;
    for (int frame = 1; frame <= 6; ++frame) {
        const unsigned act = AL_LobbyExitStep(r, {});
        // The sixth step both moves to state 1 and returns the collide bit; the first five do
        // neither.
        EXPECT_EQ(r.state, frame < 6 ? 0 : 1) << frame;
        EXPECT_EQ((act & kLobbyExitCollide) != 0, frame == 6) << frame;
    }
    // A fresh record still in its first step, so the bit can come only from the returning sense,
    // which skips the wait of six frames.
    LobbyExitRecord back{};
    LobbyExitSense returning{};
    returning.returning = true;
    EXPECT_NE(AL_LobbyExitStep(back, returning) & kLobbyExitCollide, 0u) << "back from an activity";
    // Each step turns the spin by -192, during settling too: six steps give -1152.
    EXPECT_EQ(r.spin, -6 * 192);
}

TEST(LobbyExit, APlayerWhoArrivesInsideIsAskedOnlyAfterLeavingTheRing) {
    LobbyExitRecord r = Settled();
    // The first field is the inner area, the second the ring around it, and the fifth the answer,
    // where 1 is the second choice. Standing in the ring alone neither asks nor clears the inside
    // bit.
    const LobbyExitSense inner = {true, true, false, false, 1, false};
    const LobbyExitSense ringOnly = {false, true, false, false, 1, false};
    const LobbyExitSense away = {};
    Play(r,
         {{inner, 0, 1, false},
          {ringOnly, 0, 1, false},
          {away, 0, 1, false}, // out of the ring: the inside bit goes
          {inner, kLobbyExitAsk, 4, true}},
         "arrival");
}

// State 4 waits while warnings are queued, then opens the yes/no and goes to 5. State 5 waits
// while that is open and reads the answer once it has closed.
TEST(LobbyExit, TheSecondChoiceGivesControlBackAndAsksAgainAfterALeave) {
    LobbyExitRecord r = Settled();
    r.flags = 0;
    const LobbyExitSense inner = {true, true, false, false, 1, false};
    LobbyExitSense queued = inner;
    queued.warningsQueued = true;
    LobbyExitSense choosing = inner;
    choosing.yesNoOpen = true;
    const LobbyExitSense away = {};
    Play(r,
         {{inner, kLobbyExitAsk, 4, true},
          {queued, 0, 4, true},
          {inner, kLobbyExitYesNo, 5, true},
          {choosing, 0, 5, true},
          {inner, kLobbyExitClose | kLobbyExitResume, 1, false},
          {inner, 0, 1, false}, // still inside: not asked again
          {away, 0, 1, false},
          {inner, kLobbyExitAsk, 4, true}},
         "second choice");
}

TEST(LobbyExit, TheFirstChoiceLeavesThePetWorldOnce) {
    LobbyExitRecord r = Settled();
    r.flags = 0;
    // The answer is 0 from the first frame but counts only in state 5. With nothing queued or
    // open, each step moves on: 4, 5, 6. State 6 then keeps the player held and returns no second
    // leave.
    LobbyExitSense yes = {true, true, false, false, 0, false};
    Play(r,
         {{yes, kLobbyExitAsk, 4, true},
          {yes, kLobbyExitYesNo, 5, true},
          {yes, kLobbyExitClose | kLobbyExitLeave, 6, true},
          {yes, 0, 6, true}},
         "first choice");
}

} // namespace
