// The walker rival control of stages 20 and 29: each version's machine as one
// table (the players' places, health, threat and timers; the next state, the
// press and the stick written for player 2), the opening and its hint, the
// resets, and the arena limits.
#include "src/stage_kit/walker_rival/walker_rival.h"

#include "platform/crt/crt_rand.h"
#include "src/BossCommon/boss_title.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/player/walker_work.h"
#include "src/stage_kit/rival/rival_battle.h"
#include "tests/game/object/object_fixture.h"

#include <array>
#include <cmath>

namespace {

// Seeds whose first draws steer the random branches: kLow draws 0.0019 then
// 0.53; kHigh 0.9999 then 0.61; kFoxPause 0.2001 then 0.954; kVillainPause
// 0.2002 then 0.28.
constexpr unsigned kLow = 7, kHigh = 10022, kFoxPause = 1996, kVillainPause = 1997;
// The two walker kinds that the control tells apart. In these tests player 1 is given the one that
// the rival is not.
constexpr std::int8_t kFox = kCharKitsoWalker, kVillain = kCharGorvakWalker;

// Fixture with two walkers and the control task of either version. A test writes the control's
// work and the walkers' data, runs one frame through Step, and reads back the state and player 2's
// pad globals, which are the control's only way to steer its walker here.
class KWalkerTest : public objecttest::ObjectTest {
protected:
    // Builds both walkers and then the control. The players come first because the control's
    // creation already reads the rival: version 2 sets its gauge to half the rival's health there.
    void Make(int version, std::int8_t rival, qzVector p1, qzVector p2) {
        p1_ = AddPlayer(0, rival == kFox ? kVillain : kFox, p1);
        p2_ = AddPlayer(1, rival, p2);
        ASSERT_NE(p1_, nullptr);
        ASSERT_NE(p2_, nullptr);
        WorkOf(p1_)->physicsKind = WorkOf(p1_)->characterId;
        WorkOf(p2_)->physicsKind = rival;
        // The full health of each version, 10 and 12, which is also what a reset puts back.
        WorkOf(p2_)->walkerHealth = version == 1 ? 10.0f : 12.0f;
        control_ = version == 1 ? ControlKWalkerCreate() : ControlKWalker2Create();
        ASSERT_NE(control_, nullptr);
        // Both versions have the same signature, so Step and the direct calls work for either one.
        exec_ = version == 1 ? ControlKWalker : ControlKWalker2;
    }
    // Puts the globals that the control reads into plain play: no pause block, no held clock, no
    // stopped time, no special lock and no button down.
    void SetUp() override {
        ObjectTest::SetUp();
        // StageState goes in index 0 and RetryCount in index 1; TearDown relies on this order.
        saved_ = {StageState, RetryCount};
        // Any frame but 0 would do. Version 2 resets itself on frame 0, and a test that wants that
        // sets the counter itself.
        StageFrameCounter = 100;
        StageState = kStagePlay;
        RetryCount = 0;
        PauseBlock = 0;
        ClockHeldByEvent = 0;
        TimeStopMask = 0;
        StageClearGuard[0] = 0;
        RivalSpecialLock = 0;
        ButtonBXHeld[0] = 0;
    }
    void TearDown() override {
        StageState = saved_[0];
        RetryCount = saved_[1];
        PauseBlock = 0;
        RivalSpecialLock = 0;
        ButtonBXHeld[0] = 0;
        // The intro turns both pads off and gives back only player 1's, so they are switched on
        // again here for the tests that follow.
        PlayerControlEnabled[0] = PlayerControlEnabled[1] = 1;
        // The special levels are global too, and the version 2 table writes them for player 2.
        for (auto& row : SpecialLevel) row[0] = row[1] = row[2] = 0;
        ObjectTest::TearDown();
    }
    // The control's own state: state, count, duration and gauge. It belongs to the control task
    // and is valid only after Make.
    KWalkerWork* W() const { return static_cast<KWalkerWork*>(control_->work4); }
    // The same work seen as a walker's, which holds the lock slot. This is right only while player
    // 2 is a walker, as Make ensures.
    WalkerWork* Rival() const { return reinterpret_cast<WalkerWork*>(WorkOf(p2_)); }
    // One exec with player 2's inputs released first, as the pad update does.
    void Step() {
        // Without this a press or a stick from the row before would still be there, and a frame in
        // which the control writes nothing could not be told from one in which it does.
        StickAngle[1] = 0;
        StickMagnitude[1] = 0.0f;
        ButtonBXHeld[1] = ButtonBXPressed[1] = 0;
        exec_(control_);
    }
    Task* p1_ = nullptr;
    Task* p2_ = nullptr;
    Task* control_ = nullptr;
    void (*exec_)(Task*) = nullptr;
    std::array<std::int16_t, 2> saved_{};
};

// One frame of version 1: the situation before it, then what the frame must leave behind.
struct Row {
    const char* what;
    std::int8_t rival;
    std::int8_t state;
    // Frames spent in the state so far and the state's limit. A state is over when the count is
    // above the duration, not when it is equal.
    std::int16_t count, duration;
    float distance;           // player 2 this far along +x from player 1
    std::int32_t yaw;         // player 2's yaw (0x8000 faces player 1)
    float health;             // the rival's
    std::uint16_t invulnerable;
    // Whether something has the rival in its lock slot.
    bool threatened;
    // Fixes the random draws of the frame; the draws of each seed are listed above.
    unsigned seed;
    // Expected:
    std::int8_t next;
    // Whether the attack button of player 2 is newly pressed in this frame.
    bool pressed;
    float magnitude;          // of player 2's stick; -1: any above 0
};

// Each row starts a state by hand, runs one frame and checks the next state, the press and the
// stick. Neighbouring rows often differ in one value, to pin down which side of a limit it falls
// on.
TEST_F(KWalkerTest, Version1StateTable) {
    // Player 1 at (0, -150, 0); the rival on +x, its yaw 0x8000 facing it.
    const qzVector p1 = {0.0f, -150.0f, 0.0f};
    // Made once as the fox; the loop changes the character ids row by row, so both kinds run on
    // the same two tasks.
    Make(1, kFox, p1, {150.0f, -150.0f, 0.0f});
    // The stick tells the order of the steps. In the chase it is written before the next state is
    // chosen, so a row that leaves still shows 0.2, 0.7 or 1.0; circle, evade and pause choose
    // first, so a row that leaves shows 0. When the chase is over the first draw comes first:
    // 0.0019 is under 0.2 and circles. Otherwise the second draw decides: the fox pauses above 0.9
    // (0.954) and the villain below 0.5 (0.28), and 0.61 makes either one taunt.
    const Row rows[] = {
        // chase
        {"chase: the fox far from the villain turns toward it", kFox, kKWalkerChase, 5, 100, 150, 0x8000, 10, 0, false, kLow, kKWalkerChase, false, 0.2f},
        {"chase: the fox within 100 of the villain taunts", kFox, kKWalkerChase, 5, 100, 80, 0x8000, 10, 0, false, kLow, kKWalkerTaunt, false, 1.0f},
        {"chase: the villain at 80 facing aims at 0.7", kVillain, kKWalkerChase, 5, 100, 80, 0x8000, 10, 0, false, kLow, kKWalkerChase, false, 0.7f},
        {"chase: the villain at 70 taunts", kVillain, kKWalkerChase, 5, 100, 70, 0x8000, 10, 0, false, kLow, kKWalkerTaunt, false, 0.7f},
        {"chase: the villain turned away turns toward", kVillain, kKWalkerChase, 5, 100, 150, 0, 10, 0, false, kLow, kKWalkerChase, false, 0.2f},
        {"chase: the fox hurt below 5 charges", kFox, kKWalkerChase, 5, 100, 150, 0x8000, 4.9f, 10, false, kLow, kKWalkerCharge, false, 0.2f},
        {"chase: the fox hurt at 5 does not", kFox, kKWalkerChase, 5, 100, 150, 0x8000, 5, 10, false, kLow, kKWalkerChase, false, 0.2f},
        {"chase: the fox fires every 32 frames", kFox, kKWalkerChase, 32, 100, 150, 0x8000, 10, 0, false, kLow, kKWalkerChase, true, 0.2f},
        {"chase: the villain fires at 64 only by chance", kVillain, kKWalkerChase, 64, 100, 150, 0x8000, 10, 0, false, kHigh, kKWalkerChase, false, 0.7f},
        {"chase: the villain fires at 64", kVillain, kKWalkerChase, 64, 100, 150, 0x8000, 10, 0, false, kLow, kKWalkerChase, true, 0.7f},
        {"chase: the limit reached is not over", kFox, kKWalkerChase, 100, 100, 150, 0x8000, 10, 0, true, kLow, kKWalkerChase, false, 0.2f},
        {"chase: over and threatened: evade", kFox, kKWalkerChase, 101, 100, 150, 0x8000, 10, 0, true, kLow, kKWalkerEvade, false, 0.2f},
        {"chase: over, r < 0.2: circle", kFox, kKWalkerChase, 101, 100, 150, 0x8000, 10, 0, false, kLow, kKWalkerCircle, false, 0.2f},
        {"chase: over, the fox at r > 0.9: pause", kFox, kKWalkerChase, 101, 100, 150, 0x8000, 10, 0, false, kFoxPause, kKWalkerPause, false, 0.2f},
        {"chase: over, the fox otherwise taunts", kFox, kKWalkerChase, 101, 100, 150, 0x8000, 10, 0, false, kHigh, kKWalkerTaunt, false, 0.2f},
        {"chase: over, the villain at r < 0.5: pause", kVillain, kKWalkerChase, 101, 100, 150, 0x8000, 10, 0, false, kVillainPause, kKWalkerPause, false, 0.7f},
        {"chase: over, the villain otherwise taunts", kVillain, kKWalkerChase, 101, 100, 150, 0x8000, 10, 0, false, kHigh, kKWalkerTaunt, false, 0.7f},
        // circle
        {"circle: in range: taunt", kVillain, kKWalkerCircle, 5, 100, 60, 0x8000, 10, 0, false, kLow, kKWalkerTaunt, false, 0.0f},
        {"circle: the fox low: charge", kFox, kKWalkerCircle, 5, 100, 150, 0x8000, 4, 0, false, kLow, kKWalkerCharge, false, 0.0f},
        {"circle: over: chase", kFox, kKWalkerCircle, 101, 100, 150, 0x8000, 10, 0, false, kLow, kKWalkerChase, false, 0.0f},
        {"circle: the fox circles at 1.0", kFox, kKWalkerCircle, 100, 100, 150, 0x8000, 10, 0, false, kLow, kKWalkerCircle, false, 1.0f},
        {"circle: the villain circles at 0.7", kVillain, kKWalkerCircle, 100, 100, 150, 0x8000, 10, 0, false, kLow, kKWalkerCircle, false, 0.7f},
        // close in (taunt)
        {"taunt: out of range and threatened: evade", kVillain, kKWalkerTaunt, 5, 0, 150, 0x8000, 10, 0, true, kLow, kKWalkerEvade, false, 0.0f},
        {"taunt: in range and threatened stays", kVillain, kKWalkerTaunt, 5, 0, 60, 0x8000, 10, 0, true, kLow, kKWalkerTaunt, false, 0.0f},
        {"taunt: the villain fires at 64 below 0.4", kVillain, kKWalkerTaunt, 64, 0, 60, 0x8000, 10, 0, false, kLow, kKWalkerTaunt, true, 0.0f},
        {"taunt: 64 frames are not over", kVillain, kKWalkerTaunt, 64, 0, 60, 0x8000, 10, 0, false, kHigh, kKWalkerTaunt, false, 0.0f},
        {"taunt: 65 frames: circle", kVillain, kKWalkerTaunt, 65, 0, 60, 0x8000, 10, 0, false, kHigh, kKWalkerCircle, false, 0.0f},
        // evade
        {"evade: over: chase", kVillain, kKWalkerEvade, 101, 100, 150, 0x8000, 10, 0, false, kLow, kKWalkerChase, false, 0.0f},
        {"evade: the fox low: charge", kFox, kKWalkerEvade, 5, 100, 150, 0x8000, 4, 0, false, kLow, kKWalkerCharge, false, 0.0f},
        {"evade: the fox in range: chase", kFox, kKWalkerEvade, 5, 100, 80, 0x8000, 10, 0, false, kLow, kKWalkerChase, false, 0.0f},
        {"evade: the fox side-steps at 1.0", kFox, kKWalkerEvade, 5, 100, 150, 0x8000, 10, 0, false, kLow, kKWalkerEvade, false, 1.0f},
        {"evade: the villain side-steps in range too", kVillain, kKWalkerEvade, 5, 100, 60, 0x8000, 10, 0, false, kLow, kKWalkerEvade, false, -1.0f},
        // pause
        {"pause: the fox threatened: evade", kFox, kKWalkerPause, 5, 0, 150, 0x8000, 10, 0, true, kLow, kKWalkerEvade, false, 0.0f},
        {"pause: the villain threatened waits", kVillain, kKWalkerPause, 120, 0, 150, 0x8000, 10, 0, true, kLow, kKWalkerPause, false, 0.0f},
        {"pause: 121 frames: chase", kVillain, kKWalkerPause, 121, 0, 150, 0x8000, 10, 0, true, kLow, kKWalkerChase, false, 0.0f},
        // charge
        {"charge: hurt, every 8 frames a shot", kFox, kKWalkerCharge, 8, 0, 150, 0x8000, 4, 10, false, kLow, kKWalkerCharge, true, 1.0f},
        {"charge: hurt, between shots", kFox, kKWalkerCharge, 9, 0, 150, 0x8000, 4, 10, false, kLow, kKWalkerCharge, false, 1.0f},
        {"charge: no longer hurt: circle", kFox, kKWalkerCharge, 9, 0, 150, 0x8000, 4, 0, false, kLow, kKWalkerCircle, false, 1.0f},
        // after a miss
        {"idle: nothing", kFox, kKWalkerIdle, 9, 0, 150, 0x8000, 4, 0, true, kLow, kKWalkerIdle, false, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Player 1 takes the other kind, since the ranges depend on both: the fox counts the
        // villain as near from farther away than the villain counts the fox.
        WorkOf(p1_)->characterId = r.rival == kFox ? kVillain : kFox;
        WorkOf(p2_)->characterId = r.rival;
        *W() = {};
        // The work was just zeroed, so nothing but the values set here is left over from the row
        // before.
        W()->state = r.state;
        W()->count = r.count;
        W()->duration = r.duration;
        W()->voiceWait = 100;
        p1_->entity->pos = p1;
        // The two differ along x alone, so the distance in the row is the distance that the
        // control measures.
        p2_->entity->pos = {p1.x + r.distance, p1.y, p1.z};
        p2_->entity->rot.y = r.yaw;
        // The entity's counter is the time that the rival stays invulnerable after a hit; the
        // table's hurt rows are those where it is above 0.
        p2_->entity->counter = r.invulnerable;
        WorkOf(p2_)->walkerHealth = r.health;
        // A threat is a lock slot that is not null. The control task is used because it is a live
        // task at hand.
        Rival()->lockSlot = r.threatened ? control_ : nullptr;
        WorkOf(p1_)->prevEntityFlags = 0;
        // Seeded right before the frame, so the control's first draw is the seed's first.
        platform::crt::Srand(r.seed);
        Step();
        EXPECT_EQ(W()->state, r.next);
        EXPECT_EQ(ButtonBXPressed[1] == 1, r.pressed);
        // A magnitude of -1 stands for a stick whose size depends on the situation; it only has to
        // be pushed.
        if (r.magnitude >= 0.0f) {
            EXPECT_FLOAT_EQ(StickMagnitude[1], r.magnitude);
        } else {
            EXPECT_GT(StickMagnitude[1], 0.0f);
        }
        // On a change the count goes to 0 and the same frame still adds its one, hence 1.
        if (r.next != r.state && r.next != kKWalkerIdle) {
            EXPECT_EQ(W()->count, 1) << "a new state counts from 0";
        }
    }
    // The last row leaves the lock slot pointing at the control, which must not be reached through
    // it once the task is gone.
    Rival()->lockSlot = nullptr;
}

// The two misses act differently: the rival's own stops it in idle, while player 1's sends the
// whole battle back to the wait with full health and a new gauge.
TEST_F(KWalkerTest, Version1MissesHoldTheRivalAndPlayerOnesMissResetsIt) {
    Make(1, kFox, {0.0f, -150.0f, 0.0f}, {150.0f, -150.0f, 0.0f});
    W()->state = kKWalkerChase;
    // At count 32 the fox would fire in the chase, so the missing press below shows that the miss
    // is looked at before the state's steps.
    W()->count = 32;
    WorkOf(p2_)->powerUpFlags = kPowerMissed;
    platform::crt::Srand(kLow);
    Step();
    EXPECT_EQ(W()->state, kKWalkerIdle);
    EXPECT_EQ(ButtonBXPressed[1], 0);
    WorkOf(p2_)->powerUpFlags = 0;
    WorkOf(p1_)->powerUpFlags = kPowerMissed;
    // Lowered so that the refill to 10 can be seen.
    WorkOf(p2_)->walkerHealth = 3.0f;
    Step();
    EXPECT_EQ(W()->state, kKWalkerWait);
    // A reset leaves the count at 0, not 1: the frame ends there and does not go on to count.
    EXPECT_EQ(W()->count, 0);
    EXPECT_EQ(WorkOf(p2_)->walkerHealth, 10.0f);
    // Half of the refilled health of 10.
    EXPECT_EQ(W()->gauge, 5.0f);
    EXPECT_NE(control_->firstChild, nullptr) << "the gauge made again";
    // Player 1's miss is cleared first, so that in the loop below the stage state alone can cause
    // a reset.
    WorkOf(p1_)->powerUpFlags = 0;
    // The stage flow's retry and restart states reset too; play does not.
    for (std::int16_t state : {kStageRetryOut, kStageRestartPointOut, kStageRestart, kStagePlay}) {
        StageState = state;
        // The reset of the round before left the wait state, so the chase has to be set again each
        // time.
        W()->state = kKWalkerChase;
        W()->count = 5;
        Step();
        // Compares two conditions: the wait must be reached for the three retry and restart states
        // and must not be for play.
        EXPECT_EQ(W()->state == kKWalkerWait, state != kStagePlay) << state;
    }
}

// The limits are x from -175 to 205, y from -340 to -70 and z from -320 to 280. Each axis is held
// on its own.
TEST_F(KWalkerTest, Version1KeepsTheRivalInTheYardsBox) {
    Make(1, kVillain, {0.0f, -150.0f, 0.0f}, {150.0f, -150.0f, 0.0f});
    // The first row lies exactly on three limits and must not move; the others are past them on
    // all three axes.
    struct Case {
        qzVector at, expected;
    } cases[] = {
        {{205.0f, -70.0f, 280.0f}, {205.0f, -70.0f, 280.0f}},
        {{205.5f, -69.0f, 281.0f}, {205.0f, -70.0f, 280.0f}},
        {{-176.0f, -341.0f, -321.0f}, {-175.0f, -340.0f, -320.0f}},
    };
    for (const Case& c : cases) {
        // Idle gives no input and has no steps of its own, so the row shows that the limits are
        // applied whatever the state. It also keeps any change of state out of the result.
        W()->state = kKWalkerIdle;
        p2_->entity->pos = c.at;
        Step();
        EXPECT_EQ(p2_->entity->pos.x, c.expected.x);
        EXPECT_EQ(p2_->entity->pos.y, c.expected.y);
        EXPECT_EQ(p2_->entity->pos.z, c.expected.z);
    }
}

// Follows the opening from the wait through the intro to the pause that begins the battle, with
// what it blocks on the way.
TEST_F(KWalkerTest, OpeningTitleCameraAndHint) {
    Make(1, kVillain, {0.0f, -150.0f, 0.0f}, {150.0f, -150.0f, 0.0f});
    // A stage state that is not yet play: the control must stay in the wait.
    StageState = kStagePrePlay + 1;
    Step();
    EXPECT_EQ(W()->state, kKWalkerWait) << "waits for play";
    StageState = kStagePlay;
    // The first frame of play starts the intro and applies its blocks in the same frame.
    Step();
    EXPECT_EQ(W()->state, kKWalkerIntro);
    EXPECT_EQ(W()->duration, 360);
    EXPECT_EQ(PauseBlock, 1);
    // Both pads are off during the intro, so player 1 cannot move either.
    EXPECT_EQ(PlayerControlEnabled[0], 0);
    EXPECT_EQ(PlayerControlEnabled[1], 0);
    // The walkers stand at y -150, so the point is 6 below them.
    EXPECT_EQ(W()->point.y, -156.0f);
    // Jumps to the limit instead of running 359 frames. The first Step tests 360 against 360,
    // stays and counts on to 361; the second finds the count above the limit and leaves.
    W()->count = 360;
    Step();
    EXPECT_EQ(W()->state, kKWalkerIntro) << "frame 360 is still the intro";
    Step();
    EXPECT_EQ(W()->state, kKWalkerPause);
    // Marks that the intro has run.
    EXPECT_EQ(W()->once, 1);
    EXPECT_EQ(PlayerControlEnabled[0], 1);
    EXPECT_EQ(PlayerControlEnabled[1], 0) << "the rival's pad stays off";
    EXPECT_EQ(PauseBlock, 0);
}

TEST(RivalHint, MessageByRetriesAndPlayerOnesSide) {
    // This test has no fixture to restore the global, so it does it by itself.
    const std::int16_t saved = RetryCount;
    // The message goes up with the retries and stops at the third: 1, 2 and 3 or more give 0, 1
    // and 2. The shifted side adds 3, so 5 retries give 2 or 5.
    struct Case {
        std::int16_t retries;
        bool shifted;
        int message;
    } cases[] = {{1, false, 0}, {2, false, 1}, {3, false, 2}, {5, false, 2}, {1, true, 3}, {2, true, 4}, {5, true, 5}};
    for (const Case& c : cases) {
        RetryCount = c.retries;
        EXPECT_EQ(RivalHintMessage(c.shifted), c.message) << c.retries << " " << c.shifted;
    }
    RetryCount = saved;
}

// The kind sets the letters and the texture list, and the version sets the time: 360 frames for
// version 1, the same as the length of its intro, and 480 for version 2.
TEST_F(KWalkerTest, TitleCardsByKindAndVersion) {
    struct Case {
        int kind, version, letters, time;
        const char* list;
    } cases[] = {{kFox, 1, 5, 360, "TITLETEX_KITSO"},
                 {kFox, 2, 5, 480, "TITLETEX_KITSO"},
                 {kVillain, 1, 9, 360, "TITLETEX_GORVAK"},
                 {kVillain, 2, 9, 480, "TITLETEX_GORVAK"}};
    for (const Case& c : cases) {
        // The result is a pointer that can be null, so it is asserted before its fields are read.
        const BossTitleDesc* d = KWalkerTitleDesc(c.kind, c.version, nullptr);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->letterCount, c.letters);
        EXPECT_EQ(d->time, c.time);
        EXPECT_EQ(d->spacing, 12);
        EXPECT_EQ(d->delay, 20);
        EXPECT_EQ(d->flags, kTitleTimed | kTitleScaled);
        EXPECT_STREQ(KWalkerTitleTexName(c.kind), c.list);
    }
    // A kind that is neither of the two walkers gives null from both functions, which a caller has
    // to expect.
    EXPECT_EQ(KWalkerTitleDesc(5, 1, nullptr), nullptr);
    EXPECT_EQ(KWalkerTitleTexName(5), nullptr);
}

// One frame of version 2. It adds to version 1's row the things that its special attacks depend
// on: the rival's action, the lock, player 1's health, the special bytes and the entity flags.
struct Row2 {
    const char* what;
    std::int8_t rival;
    std::int8_t state;
    std::int16_t count, duration;
    float distance;   // player 2 this far along +x from player 1 at (-45, -50, -20)
    std::int32_t yaw; // 0x8000 faces player 1
    float health;
    std::uint16_t invulnerable;
    bool threatened;
    unsigned seed;
    // The table uses 64 for the second special running and 65 for the third.
    std::uint8_t action;  // the rival's
    std::uint8_t lock;    // RivalSpecialLock before the frame
    // Player 1's health matters only to the fight back, which goes for the third special or the
    // far edge when it is low.
    float p1Health;
    // One value is written to both bytes, so a state that arms one special must also clear the
    // other to pass.
    std::uint8_t special; // the rival's second and third special bytes
    std::uint16_t flags;  // the rival's entity flags
    // Expected:
    std::int8_t next;
    bool pressed;
    float magnitude; // -1: any above 0; -2: not checked
};

// The same scheme as the version 1 table, with more states. The lock counts down during the frame,
// so a row with a lock of 1 already finds it run out.
TEST_F(KWalkerTest, Version2StateTable) {
    // Set before Make, so that the control is created on the same stage that it then runs on.
    StageNumber = 29;
    const qzVector p1 = {-45.0f, -50.0f, -20.0f};
    // The rival starts 100 away on +x. The arena's centre is at x 15, z -20, so distance 100 puts
    // it at x 55, 40 from the centre, and distance 185 at x 140, 125 from it: these are the
    // table's near the centre and by the edge.
    Make(2, kVillain, p1, {55.0f, -50.0f, -20.0f});
    // Short names keep the rows to one line each.
    constexpr std::int8_t V = kVillain, F = kFox;
    // Chase gives way to the fight back below 6 health and gets it back at 6, so no value makes
    // the two swap every frame. A change between them sets the count to 0, and 0 is a multiple of
    // 32, hence the shot in the same frame. The chase chooses when the count is above 120 or the
    // rival is hurt. Above 8.5 health the draw has two results, so kLow gives 0 and kHigh 1; at
    // 8.5 it has four, and kHigh gives 3, which arms the second special. As in version 1, a stick
    // of 0 in a row that leaves means that the choice came first.
    const Row2 rows[] = {
        // chase
        {"chase: aims at player 1", V, kKWalker2Chase, 5, 0, 100, 0x8000, 12, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2Chase, false, 1.0f},
        {"chase: turned away turns toward", V, kKWalker2Chase, 5, 0, 100, 0, 12, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2Chase, false, 0.2f},
        {"chase: within 60: close in", V, kKWalker2Chase, 5, 0, 60, 0x8000, 12, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2CloseIn, false, 1.0f},
        {"chase: the fox within 110 of the villain: close in", F, kKWalker2Chase, 5, 0, 100, 0, 12, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2CloseIn, false, 1.0f},
        {"chase: below 6 fights back, firing this frame", V, kKWalker2Chase, 5, 0, 100, 0x8000, 5.9f, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2FightBack, true, 1.0f},
        {"chase: fires every 32 frames", V, kKWalker2Chase, 32, 0, 100, 0x8000, 12, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2Chase, true, 1.0f},
        {"chase: 120 frames unhurt: waits", V, kKWalker2Chase, 120, 0, 100, 0x8000, 12, 0, true, kLow, 0, 0, 10, 0, 0, kKWalker2Chase, false, 1.0f},
        {"chase: threatened after 120: side-step", V, kKWalker2Chase, 121, 0, 100, 0x8000, 12, 0, true, kLow, 0, 0, 10, 0, 0, kKWalker2SideStep, false, 1.0f},
        {"chase: hurt, it chooses at once", V, kKWalker2Chase, 5, 0, 100, 0x8000, 12, 10, true, kLow, 0, 0, 10, 0, 0, kKWalker2Circle, false, 1.0f},
        {"chase: c 0: circle", V, kKWalker2Chase, 121, 0, 100, 0x8000, 12, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2Circle, false, 1.0f},
        {"chase: c 1: close in", V, kKWalker2Chase, 121, 0, 100, 0x8000, 12, 0, false, kHigh, 0, 0, 10, 0, 0, kKWalker2CloseIn, false, 1.0f},
        {"chase: c 1, the fox hurt: charge", F, kKWalker2Chase, 121, 0, 150, 0x8000, 12, 10, false, kHigh, 0, 0, 10, 0, 0, kKWalker2Charge, false, 0.2f},
        {"chase: its second special running: c 0", V, kKWalker2Chase, 121, 0, 100, 0x8000, 12, 0, false, kHigh, 64, 0, 10, 0, 0, kKWalker2Circle, false, 1.0f},
        {"chase: the lock running: c 1", V, kKWalker2Chase, 121, 0, 100, 0x8000, 12, 0, false, kLow, 0, 5, 10, 0, 0, kKWalker2CloseIn, false, 1.0f},
        {"chase: its third special running: c 1", V, kKWalker2Chase, 121, 0, 100, 0x8000, 12, 0, false, kLow, 65, 0, 10, 0, 0, kKWalker2CloseIn, false, 1.0f},
        {"chase: at 8 the second special", V, kKWalker2Chase, 121, 0, 100, 0x8000, 8, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2Special2, false, 1.0f},
        {"chase: at 8.5 a draw of 3 arms it", V, kKWalker2Chase, 121, 0, 100, 0x8000, 8.5f, 0, false, kHigh, 0, 0, 10, 0, 0, kKWalker2Special2, false, 1.0f},
        {"chase: at 8.5 a draw of 0 circles", V, kKWalker2Chase, 121, 0, 100, 0x8000, 8.5f, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2Circle, false, 1.0f},
        {"chase: at 9 draws from two only", V, kKWalker2Chase, 121, 0, 100, 0x8000, 9, 0, false, kHigh, 0, 0, 10, 0, 0, kKWalker2CloseIn, false, 1.0f},
        // fight back
        // Back in the chase its count starts at 0, and the fight-back steps still
        // run: the shot of frame 0.
        {"fight back: at 6 back to chase, firing", V, kKWalker2FightBack, 5, 0, 100, 0x8000, 6, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2Chase, true, 1.0f},
        {"fight back: fires every 32 frames", V, kKWalker2FightBack, 32, 0, 100, 0x8000, 5, 0, false, kHigh, 0, 0, 10, 0, 0, kKWalker2FightBack, true, 1.0f},
        {"fight back: 60 frames unhurt: waits", V, kKWalker2FightBack, 60, 0, 100, 0x8000, 5, 0, true, kLow, 0, 0, 10, 0, 0, kKWalker2FightBack, false, 1.0f},
        {"fight back: threatened: side-step", V, kKWalker2FightBack, 61, 0, 100, 0x8000, 5, 0, true, kLow, 0, 0, 10, 0, 0, kKWalker2SideStep, false, 1.0f},
        {"fight back: the lock: close in", V, kKWalker2FightBack, 61, 0, 100, 0x8000, 5, 0, false, kLow, 0, 5, 10, 0, 0, kKWalker2CloseIn, false, 1.0f},
        {"fight back: player 1 low, near the centre: the far edge", V, kKWalker2FightBack, 61, 0, 100, 0x8000, 5, 0, false, kLow, 0, 0, 4, 0, 0, kKWalker2FarEdge, false, 1.0f},
        {"fight back: player 1 low, by the edge: third special", V, kKWalker2FightBack, 61, 0, 185, 0x8000, 5, 0, false, kLow, 0, 0, 4, 0, 0, kKWalker2Special3, false, 1.0f},
        {"fight back: at 3 the second special", V, kKWalker2FightBack, 61, 0, 100, 0x8000, 3, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2Special2, false, 1.0f},
        {"fight back: hurt over 65: the far edge", V, kKWalker2FightBack, 5, 0, 100, 0x8000, 3, 66, false, kLow, 0, 0, 10, 0, 0, kKWalker2FarEdge, false, 1.0f},
        {"fight back: hurt 65: the second special", V, kKWalker2FightBack, 5, 0, 100, 0x8000, 3, 65, false, kLow, 0, 0, 10, 0, 0, kKWalker2Special2, false, 1.0f},
        // circle
        {"circle: within 60: close in", V, kKWalker2Circle, 5, 100, 60, 0x8000, 12, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2CloseIn, false, 0.0f},
        {"circle: over: chase", V, kKWalker2Circle, 101, 100, 100, 0x8000, 12, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2Chase, false, 0.0f},
        {"circle: circles at 1.0", V, kKWalker2Circle, 100, 100, 100, 0x8000, 12, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2Circle, false, 1.0f},
        // close in
        {"close in: facing tight: side-step", V, kKWalker2CloseIn, 5, 100, 100, 0x8000, 12, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2SideStep, false, 0.2f},
        {"close in: threatened: side-step", V, kKWalker2CloseIn, 5, 100, 100, 0, 12, 0, true, kLow, 0, 0, 10, 0, 0, kKWalker2SideStep, false, 0.2f},
        {"close in: every 16 frames a shot", V, kKWalker2CloseIn, 16, 100, 100, 0, 12, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2CloseIn, true, 0.2f},
        {"close in: over: chase", V, kKWalker2CloseIn, 17, 10, 100, 0, 12, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2Chase, false, 0.2f},
        {"close in: hurt it keeps on", V, kKWalker2CloseIn, 16, 100, 100, 0x8000, 12, 5, false, kLow, 0, 0, 10, 0, 0, kKWalker2CloseIn, true, 0.2f},
        {"close in: with flag 0x200 it keeps on", V, kKWalker2CloseIn, 16, 100, 100, 0x8000, 12, 0, false, kLow, 0, 0, 10, 0, 0x200, kKWalker2CloseIn, true, 0.2f},
        {"close in: in its third special it turns at 1.0", V, kKWalker2CloseIn, 5, 100, 100, 0x8000, 12, 0, false, kLow, 65, 0, 10, 0, 0, kKWalker2CloseIn, false, 1.0f},
        // side-step
        {"side-step: runs across", V, kKWalker2SideStep, 5, 100, 100, 0x8000, 12, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2SideStep, false, 1.0f},
        {"side-step: over: chase", V, kKWalker2SideStep, 101, 100, 100, 0x8000, 12, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2Chase, false, 0.0f},
        {"side-step: hurt 60 at 6: third special", V, kKWalker2SideStep, 5, 100, 100, 0x8000, 6, 60, false, kLow, 0, 0, 10, 0, 0, kKWalker2Special3, false, 0.0f},
        {"side-step: hurt 59: chase", V, kKWalker2SideStep, 5, 100, 100, 0x8000, 6, 59, false, kLow, 0, 0, 10, 0, 0, kKWalker2Chase, false, 0.0f},
        {"side-step: hurt 60 at 6.5: chase", V, kKWalker2SideStep, 5, 100, 100, 0x8000, 6.5f, 60, false, kLow, 0, 0, 10, 0, 0, kKWalker2Chase, false, 0.0f},
        // ready
        {"ready: threatened: side-step", V, kKWalker2Ready, 5, 0, 100, 0x8000, 12, 0, true, kLow, 0, 0, 10, 0, 0, kKWalker2SideStep, false, 0.0f},
        {"ready: 120 frames: waits", V, kKWalker2Ready, 120, 0, 100, 0x8000, 12, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2Ready, false, 0.0f},
        {"ready: 121 frames: chase", V, kKWalker2Ready, 121, 0, 100, 0x8000, 12, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2Chase, false, 0.0f},
        // charge
        {"charge: unhurt: fight back", V, kKWalker2Charge, 5, 0, 100, 0x8000, 5, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2FightBack, false, 0.4f},
        {"charge: hurt, every 8 frames a shot", V, kKWalker2Charge, 8, 0, 100, 0x8000, 5, 5, false, kLow, 0, 0, 10, 0, 0, kKWalker2Charge, true, 0.4f},
        // the specials
        {"second special: used after a hit: chase", V, kKWalker2Special2, 5, 0, 100, 0x8000, 5, 5, false, kLow, 0, 10, 10, 0, 0, kKWalker2Chase, false, 1.0f},
        {"second special: waits for the lock", V, kKWalker2Special2, 5, 0, 100, 0x8000, 5, 5, false, kLow, 0, 10, 10, 1, 0, kKWalker2Special2, false, 1.0f},
        {"second special: the lock runs out: fire", V, kKWalker2Special2, 5, 0, 100, 0x8000, 5, 0, false, kLow, 0, 1, 10, 1, 0, kKWalker2SideStep, true, 1.0f},
        {"third special: used after a hit: chase", V, kKWalker2Special3, 5, 0, 100, 0x8000, 5, 5, false, kLow, 0, 10, 10, 0, 0, kKWalker2Chase, false, 1.0f},
        {"third special: waits for the lock", V, kKWalker2Special3, 5, 0, 100, 0x8000, 5, 0, false, kLow, 0, 10, 10, 1, 0, kKWalker2Special3, false, 1.0f},
        {"third special: fire", V, kKWalker2Special3, 5, 0, 100, 0x8000, 5, 0, false, kLow, 0, 0, 10, 1, 0, kKWalker2CloseIn, true, 1.0f},
        // the far edge
        {"far edge: runs out", V, kKWalker2FarEdge, 5, 240, 100, 0x8000, 5, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2FarEdge, false, 1.0f},
        {"far edge: over near the centre: fight back", V, kKWalker2FarEdge, 241, 240, 100, 0x8000, 5, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2FightBack, false, 0.0f},
        {"far edge: over by the edge: third special", V, kKWalker2FarEdge, 241, 240, 185, 0x8000, 5, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2Special3, false, 0.0f},
        // down
        {"no health: down, no input", V, kKWalker2Chase, 32, 0, 100, 0x8000, 0, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2Down, false, 0.0f},
        {"health again: ready", V, kKWalker2Down, 5, 0, 100, 0x8000, 5, 0, false, kLow, 0, 0, 10, 0, 0, kKWalker2Ready, false, 0.0f},
    };
    for (const Row2& r : rows) {
        SCOPED_TRACE(r.what);
        // Player 1 again takes the other kind. The fox closes in on the villain at 100, where the
        // villain facing the fox still chases.
        WorkOf(p1_)->characterId = r.rival == kFox ? kVillain : kFox;
        WorkOf(p2_)->characterId = r.rival;
        *W() = {};
        W()->state = r.state;
        W()->count = r.count;
        W()->duration = r.duration;
        p1_->entity->pos = p1;
        p2_->entity->pos = {p1.x + r.distance, p1.y, p1.z};
        p2_->entity->rot.y = r.yaw;
        p2_->entity->counter = r.invulnerable;
        // Action and flags are written in each row, also when 0, so that a running special or flag
        // 0x200 does not reach the next row.
        p2_->entity->action = r.action;
        p2_->entity->flags = r.flags;
        WorkOf(p2_)->walkerHealth = r.health;
        WorkOf(p1_)->walkerHealth = r.p1Health;
        Rival()->lockSlot = r.threatened ? control_ : nullptr;
        // Set for each row because arming a special leaves it at 60.
        RivalSpecialLock = r.lock;
        SpecialLevel[1][0] = 0;
        // The second and third special bytes. A value of 1 means not used yet: the rows waiting
        // for the lock have it, and the ones with 0 go back to the chase after a hit.
        SpecialLevel[1][1] = SpecialLevel[1][2] = r.special;
        platform::crt::Srand(r.seed);
        Step();
        EXPECT_EQ(W()->state, r.next);
        EXPECT_EQ(ButtonBXPressed[1] == 1, r.pressed);
        if (r.magnitude >= 0.0f) {
            EXPECT_FLOAT_EQ(StickMagnitude[1], r.magnitude);
        } else if (r.magnitude == -1.0f) {
            EXPECT_GT(StickMagnitude[1], 0.0f);
        }
        // True only for a row that enters one of these states. A row that stays in one keeps the
        // bytes and the lock it was given.
        const bool armed = r.next != r.state &&
                           (r.next == kKWalker2Special2 || r.next == kKWalker2Special3 || r.next == kKWalker2FarEdge);
        if (armed) {
            // The full 60 is still there at the end of the frame, so the countdown does not touch
            // a lock armed in the same frame.
            EXPECT_EQ(RivalSpecialLock, 60);
            // The far edge arms the second special as well, though the run can end in the third:
            // exactly one of the two bytes is 1 after arming.
            EXPECT_EQ(SpecialLevel[1][1], r.next == kKWalker2Special3 ? 0 : 1);
            EXPECT_EQ(SpecialLevel[1][2], r.next == kKWalker2Special3 ? 1 : 0);
        }
        // The run to the edge is limited to 240 frames; the rows above with counts 240 and 241
        // around that limit set it by hand.
        if (r.next == kKWalker2FarEdge && r.state != r.next) {
            EXPECT_EQ(W()->duration, 240);
        }
    }
    Rival()->lockSlot = nullptr;
}

// Version 2's arena is a circle of radius 130 about x 15, z -20, over a floor at y -50. The rival
// is held inside and above the floor, and its stick is turned when it reaches the edge.
TEST_F(KWalkerTest, Version2KeepsPlayerOneOnTheFloorAndTheRivalInTheCircle) {
    StageNumber = 29;
    Make(2, kVillain, {15.0f, -50.0f, -20.0f}, {15.0f, -50.0f, 100.0f});
    // The rival's place and stick angle before the frame and after it.
    struct Case {
        qzVector p2;
        std::int32_t stick;
        qzVector expected;
        std::int32_t expectedStick;
    } cases[] = {
        {{15.0f, -50.0f, 109.9f}, 0x1000, {15.0f, -50.0f, 109.9f}, 0x1000},    // 129.9 out: inside
        {{15.0f, -50.0f, 110.0f}, 0x1000, {15.0f, -50.0f, 110.0f}, 0x5000},    // 130 out: on the edge
        {{15.0f, -80.0f, 140.0f}, 0xE000, {15.0f, -50.0f, 110.0f}, 0x12000 & 0xFFFF}, // below and out
        {{-185.0f, 20.0f, -20.0f}, 0, {-115.0f, 20.0f, -20.0f}, 0x4000},
    };
    for (const Case& c : cases) {
        // With no health the control stays down and writes no input of its own, so a changed angle
        // can come only from the edge. It also shows that the limits still hold for a rival that
        // is down.
        W()->state = kKWalker2Down;
        WorkOf(p2_)->walkerHealth = 0.0f;
        p2_->entity->pos = c.p2;
        // Player 1 is put 10 below the floor at the centre of the circle, so only its height is
        // wrong.
        p1_->entity->pos = {15.0f, -60.0f, -20.0f};
        // From exactly 130 outward a quarter turn, 0x4000, is added and wrapped to 16 bits: 0x1000
        // becomes 0x5000, and 0xE000 becomes 0x2000. At 129.9 it is left alone.
        StickAngle[1] = c.stick;
        // Called directly because Step would clear the stick angle that was just set.
        exec_(control_);
        // A rival outside is pulled back along its line from the centre: x -185 is 200 out and
        // ends at 15 - 130 = -115. The scaling is in floats, so the result is compared with some
        // slack.
        EXPECT_NEAR(p2_->entity->pos.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(p2_->entity->pos.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(p2_->entity->pos.z, c.expected.z, 1e-3f);
        EXPECT_EQ(StickAngle[1], c.expectedStick);
        EXPECT_EQ(p1_->entity->pos.y, -50.0f) << "player 1 on the floor";
    }
}

// The battle starts over on stage frame 0, and when the stage is back before play while the
// control is already past its wait. A control still waiting is left alone, as there is nothing to
// undo.
TEST_F(KWalkerTest, Version2ResetsOnTheFirstFrameAndTheRestartAfterTheBattleBegan) {
    StageNumber = 29;
    Make(2, kFox, {-45.0f, -50.0f, -20.0f}, {55.0f, -50.0f, -20.0f});
    EXPECT_EQ(W()->gauge, 6.0f) << "half the rival's 12 at creation";
    // Version 2's control draws nothing through its own display function.
    EXPECT_EQ(control_->display, NullTaskFunc);
    // The stage's frame and state, the control's state, and whether that mix must reset.
    struct Case {
        std::uint32_t frame;
        std::int16_t stage;
        std::int8_t state;
        bool reset;
    } cases[] = {{0, kStagePlay, kKWalker2Chase, true},
                 {5, kStagePrePlay, kKWalker2Chase, true},
                 {5, kStagePrePlay, kKWalker2Intro, true},
                 {5, kStagePrePlay, kKWalker2Wait, false},
                 {5, kStagePlay, kKWalker2Ready, false}};
    for (const Case& c : cases) {
        StageFrameCounter = c.frame;
        StageState = c.stage;
        *W() = {};
        W()->state = c.state;
        W()->count = 50;
        // High enough that no state can run out, so a frame without a reset does no more than
        // count from 50 to 51.
        W()->duration = 1000;
        // Far below full, so a reset shows as 12 and its absence as an unchanged 2.
        WorkOf(p2_)->walkerHealth = 2.0f;
        Step();
        EXPECT_EQ(W()->count, c.reset ? 0 : 51) << c.frame << " " << c.stage << " " << int(c.state);
        EXPECT_EQ(WorkOf(p2_)->walkerHealth, c.reset ? 12.0f : 2.0f);
        // The work was zeroed, gauge included, so this value was written in the frame itself: 6
        // after a reset and 1 without one.
        EXPECT_EQ(W()->gauge, WorkOf(p2_)->walkerHealth * 0.5f);
    }
}

} // namespace
