// Stage 10's objects: the launch rocket's countdown, grab, ride, release and
// music, the shuttles' ends, speed and carry, the walkways' vanishing, the
// trigger, the gulls and the board, and that every object gives back what
// it allocated.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include <algorithm>

#include "graphics/model/qz_basic_model.h"
#include "platform/memory/game_alloc.h"
#include "src/camera/camera_work.h"
#include "src/core/pad.h"
#include "src/object/comobj_land.h"
#include "src/core/player_slots.h"
#include "src/player/player.h"
#include "src/stage_kit/harbour/o_mh_missile.h"
#include "src/stage_kit/harbour/o_mh_shuttle.h"
#include "src/stage_kit/harbour/stg10_birds.h"
#include "src/stage_kit/harbour/stg10_lamps.h"
#include "src/stage_kit/harbour/stg10_land.h"
#include "src/stage_kit/harbour/stg10_objects.h"
#include "src/stage_kit/harbour/stg10_scenery.h"
#include "src/stage_kit/harbour/stg10_sea.h"
#include "src/stage_kit/harbour/stg10_walkway.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"
#include "tests/game/voice_recorder.h"

namespace stg10_objects_test {

// Fixture for the harbour object tests. It adds player slot 0 at (100, 0, 0) and keeps one shared
// model for tests that need a land surface. The rocket slot and the ripple count are globals that
// outlive a test, so both are cleared on the way in and on the way out.
class Stage10ObjectTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedPad_ = GamePads[0];
        // A rocket takes this slot only when it is empty, so a pointer left by an earlier test
        // would keep this test's rocket from registering.
        Stage10MissileSlot = nullptr;
        SeaRippleCount = 0;
        player_ = AddPlayer(0, 0, {100.0f, 0.0f, 0.0f});
        ASSERT_NE(player_, nullptr);
        // The model comes zeroed from the game's tagged allocator, so only the radius has to be
        // set. The fixture owns it and frees it in TearDown.
        model_ = static_cast<qzBasicModel*>(MemCallocTagged(1, sizeof(qzBasicModel), "stg10_objects_test", __LINE__));
        model_->radius = 20.0f;
        tree_ = qzObject{};
        tree_.model = model_;
    }
    void TearDown() override {
        // Tasks go first, while the model, the player and the rocket slot are still there for
        // whatever their deletion touches.
        TaskDeleteAll();
        MemFreeTagged(model_, "stg10_objects_test", __LINE__);
        GamePads[0] = savedPad_;
        Stage10MissileSlot = nullptr;
        SeaRippleCount = 0;
        ObjectTest::TearDown();
    }
    // The rocket placed at the origin with approach radius 50, run into its exec.
    Task* Missile(float y = 0.0f) {
        // The approach radius travels in the x of the placement's third argument. The Frame below
        // runs the entry function once, which leaves the rocket waiting with its exec installed,
        // so callers can then step MhMissileExec by hand.
        Task* t = Place(ObjectMhMissile, {0.0f, y, 0.0f}, {50.0f, 0.0f, 0.0f});
        if (!t) return nullptr;
        Frame();
        return t;
    }
    // Fakes a collision between the rocket and player slot 0: it writes the touched shape and the
    // other collider, runs one exec, then resets both. Without the reset the next exec would see
    // the same touch again. That one exec counts as a frame of whatever state the grab leads to.
    static void Grab(Task* missile, int shape) {
        CollisionInfo* info = missile->entity->colli;
        info->lastOwnShape = static_cast<std::int16_t>(shape);
        info->lastOther = PlayerEntities[0]->colli;
        MhMissileExec(missile);
        info->lastOwnShape = -1;
        info->lastOther = nullptr;
    }
    Task* player_ = nullptr;
    // Owned by the fixture. Tests that lend it to an object set the object's pointers back to null
    // before they end, so that deleting the object cannot reach a block the fixture will free
    // itself.
    qzBasicModel* model_ = nullptr;
    // A single node that points at model_, for objects that want an object tree and not a bare
    // model.
    qzObject tree_{};
    GamePad savedPad_{};
};

// --- The launch rocket ---

TEST_F(Stage10ObjectTest, AGrabScoresByHoldAndCountdown) {
    struct Row {
        int hold, counter, score;
    };
    // The rows sit on both sides of each limit. For hold 0 the score drops from 800 to 400 between
    // 539 and 540, to 200 between 659 and 660, and to nothing between 779 and 780. Hold 1 is
    // sampled at 0 and 899 and gives 1500 at both ends of the countdown.
    const Row rows[] = {
        {1, 0, 1500}, {1, 899, 1500}, {0, 0, 800},   {0, 539, 800}, {0, 540, 400}, {0, 659, 400},
        {0, 660, 200}, {0, 700, 200}, {0, 779, 200}, {0, 780, 0},   {0, 800, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(MhMissileGrabScore(r.hold, r.counter), r.score) << "hold " << r.hold << " counter " << r.counter;
}

// Walks one rocket through waiting, countdown, held and riding, using real frames for the approach
// and direct exec calls for the counting.
TEST_F(Stage10ObjectTest, ANearPlayerStartsTheCountdownAndAGrabHoldsThePlayer) {
    Task* m = Missile();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Stage10MissileSlot, m);
    EXPECT_EQ(m->entity->action, kMissileWait);
    // A second rocket leaves the stage's slot to the first.
    Task* second = Place(ObjectMhMissile, {0.0f, 0.0f, 5000.0f}, {50.0f, 0.0f, 0.0f});
    ObjectTest::Frame();
    EXPECT_EQ(Stage10MissileSlot, m);
    TaskDelete(second);
    Frame();
    EXPECT_EQ(m->entity->action, kMissileCountdown);
    // The index is the player slot the rocket is dealing with, here slot 0.
    EXPECT_EQ(m->entity->index, 0);
    // The frame run for the second rocket already started this one's countdown at 0, and the frame
    // after its deletion made it 1, so 699 more calls give 700.
    for (int i = 0; i < 699; ++i) MhMissileExec(m);
    ASSERT_EQ(m->entity->counter, 700);
    // Reading a command also removes it. Emptying the queue here means the 9 read below can only
    // come from the grab.
    TakeCommand(0);
    Grab(m, 1); // the lower hold
    EXPECT_EQ(m->entity->action, kMissileHeld);
    // The entity's command field records which hold was taken: shape 1 gives 0, the lower one. The
    // release test below sets 1 for the upper one.
    EXPECT_EQ(m->entity->command, 0);
    // The countdown value at the moment of the grab is kept, because the score depends on it: hold
    // 0 at 700 falls in the 200 band of the table above.
    EXPECT_EQ(MhMissileWorkOf(m)->grabCount, 700);
    EXPECT_EQ(TakeCommand(0), 9);
    // Held 31 frames (the grab's own among them), then the ride begins.
    for (int i = 0; i < 30; ++i) MhMissileExec(m);
    EXPECT_EQ(m->entity->action, kMissileHeld);
    MhMissileExec(m);
    EXPECT_EQ(m->entity->action, kMissileRiding);
}

TEST_F(Stage10ObjectTest, WithoutARiderTheRocketLeavesAndTheNearestPlayerMisses) {
    playertest::VoiceRecorder voices;
    Task* m = Missile();
    ASSERT_NE(m, nullptr);
    Frame();
    ASSERT_EQ(m->entity->action, kMissileCountdown);
    // The countdown state was entered with the counter at 0, so 900 calls bring it to exactly 900
    // and the state still holds. The next call is the one that launches.
    for (int i = 0; i < 900; ++i) MhMissileExec(m);
    EXPECT_EQ(m->entity->action, kMissileCountdown);
    EXPECT_EQ(m->entity->counter, 900);
    // Clips from the countdown are dropped so that the search below sees only what the launching
    // call played.
    voices.Clear();
    MhMissileExec(m);
    EXPECT_EQ(m->entity->action, kMissileAlone);
    EXPECT_EQ(m->entity->counter, 0);
    const auto clips = voices.Clips();
    EXPECT_NE(std::find(clips.begin(), clips.end(), 1922), clips.end());
    // The launch reset the counter to 0. After 120 calls the player is not yet marked as having
    // missed; the 121st call sets the flag.
    for (int i = 0; i < 120; ++i) MhMissileExec(m);
    EXPECT_FALSE(PlayerWorks[0]->powerUpFlags & kPowerMissed);
    MhMissileExec(m);
    EXPECT_TRUE(PlayerWorks[0]->powerUpFlags & kPowerMissed);
    // The screen turns white over 240 frames.
    struct Row {
        int counter, alpha;
    };
    // Alpha is counter * 255 / 240 cut to a whole number and held at 255. Frame 120 gives 127.5,
    // so 127; frame 239 gives 253.9, so 253; frame 600 stays at 255.
    for (const Row& r : {Row{0, 0}, Row{1, 1}, Row{120, 127}, Row{239, 253}, Row{240, 255}, Row{600, 255}})
        EXPECT_EQ(MhMissileWhiteAlpha(r.counter), r.alpha) << r.counter;
}

TEST_F(Stage10ObjectTest, TheCountdownShowsSecondsAndHundredths) {
    struct Row {
        int remaining, seconds, hundredths;
    };
    // Sixty frames make a second, and the leftover frames become hundredths, rounded down: 899 is
    // 14 seconds and 59 frames, and 59 * 100 / 60 is 98. Input is held to 0 through 900, so -5
    // shows 0 and 950 shows 15 seconds flat.
    const Row rows[] = {{900, 15, 0}, {899, 14, 98}, {61, 1, 1}, {60, 1, 0}, {59, 0, 98}, {0, 0, 0}, {-5, 0, 0}, {950, 15, 0}};
    for (const Row& r : rows) {
        // Both start at -1, a value the function does not give for these rows, so an output left
        // unwritten fails the check.
        int s = -1, h = -1;
        MhMissileCountdownDigits(r.remaining, &s, &h);
        EXPECT_EQ(s, r.seconds) << r.remaining;
        EXPECT_EQ(h, r.hundredths) << r.remaining;
    }
}

TEST_F(Stage10ObjectTest, ARiderIsReleasedHigherWithoutTheJumpButton) {
    // The upper hold sits 616.75 above the rocket's base, lowered by 10.
    struct Row {
        float hold;
        bool jump;
        bool released;
    };
    // Each pair lies half a unit either side of a limit: 2800 with the jump button held, 3330
    // without it. Height 2800.5 separates the two cases, since only the button releases the rider
    // there.
    const Row rows[] = {
        {2799.5f, true, false}, {2800.5f, true, true},   {2800.5f, false, false},
        {3329.5f, false, false}, {3330.5f, false, true}, {3330.5f, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "hold " << r.hold << " jump " << r.jump);
        // The upper hold is at base + 616.75 - 10, which is base + 606.75, so subtracting 606.75
        // gives the base that puts the hold at the row's height. The player goes to the same
        // height, which keeps the gap between the two equal in all rows.
        player_->entity->pos.y = r.hold - 606.75f;
        Task* m = Missile(r.hold - 606.75f);
        ASSERT_NE(m, nullptr);
        m->entity->action = kMissileRiding;
        m->entity->command = 1;
        m->entity->index = 0;
        // Starting from no speed keeps the climb within the single call small beside the half unit
        // between a row and its limit.
        MhMissileWorkOf(m)->riseSpeed = 0.0f;
        GamePads[0].held = r.jump ? 0x4u : 0u;
        MhMissileExec(m);
        EXPECT_EQ(m->entity->action, r.released ? kMissileThrown : kMissileRiding);
        TaskDelete(m);
        Stage10MissileSlot = nullptr;
    }
}

TEST_F(Stage10ObjectTest, ARestartWhileRidingRestartsTheStageMusicAtOnce) {
    playertest::VoiceRecorder voices;
    struct Row {
        int state;
        bool fadeIn;
        int command;
    };
    // What deleting the rocket must leave behind, by state. A fade-in is requested when riding or
    // thrown; command 15 is sent when held or riding; -1 means no command was waiting.
    const Row rows[] = {
        {kMissileCountdown, false, -1}, {kMissileHeld, false, 15}, {kMissileRiding, true, 15},
        {kMissileAlone, false, -1},     {kMissileThrown, true, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.state);
        voices.Clear();
        TakeCommand(0);
        Task* m = Missile();
        ASSERT_NE(m, nullptr);
        // The state is written directly instead of being played through, so the deletion alone
        // decides the outcome. Index 0 names the first player as the rider.
        m->entity->action = static_cast<std::uint8_t>(r.state);
        m->entity->index = 0;
        TaskDelete(m);
        EXPECT_EQ(AdxWork->request == kBgmFadingIn, r.fadeIn);
        EXPECT_EQ(TakeCommand(0), r.command);
        EXPECT_EQ(Stage10MissileSlot, nullptr);
    }
}

TEST_F(Stage10ObjectTest, TheRocketsEndStopsItsRidersShakeOnlyFromCountdownToThrow) {
    // A shake running on the rider's camera when the rocket goes: stopped in
    // states 1 to 5 (offset and shake mode), left alone while it waits or
    // once it has finished.
    const CameraWork saved = CameraWorks[0];
    for (int state = kMissileWait; state <= kMissileFinished; ++state) {
        SCOPED_TRACE(state);
        Task* m = Missile();
        ASSERT_NE(m, nullptr);
        m->entity->action = static_cast<std::uint8_t>(state);
        m->entity->counter = 5; // past the finished state's first frame
        m->entity->index = 0;
        CameraWorks[0].shakeOffset = {1.5f, -2.0f, 0.75f};
        CameraWorks[0].shakeMode = 1;
        CameraWorks[0].shakeCount = 40;
        TaskDelete(m);
        const bool stopped = state >= kMissileCountdown && state <= kMissileThrown;
        EXPECT_EQ(CameraWorks[0].shakeMode, stopped ? 0 : 1);
        EXPECT_EQ(CameraWorks[0].shakeOffset.x, stopped ? 0.0f : 1.5f);
        EXPECT_EQ(CameraWorks[0].shakeOffset.y, stopped ? 0.0f : -2.0f);
        // Deletion while held or riding also sends a command, as the music test shows. It is taken
        // here so it does not wait into the next state.
        TakeCommand(0);
    }
    CameraWorks[0] = saved;
}

TEST_F(Stage10ObjectTest, TheWalkwaysGoOnceTheRocketHasClimbedPast44) {
    Task* m = Missile();
    ASSERT_NE(m, nullptr);
    Task* walk = Place(ObjectMsBriLong, {100.0f, 0.0f, 0.0f});
    Frame();
    auto* w = static_cast<WalkwayWork*>(walk->work2);
    ASSERT_NE(w, nullptr);
    // The walkway is given the fixture's model by hand, with a centre at the player's position, so
    // that nearness is satisfied and only the rocket's state can change the result.
    w->model = &tree_;
    w->land.model = model_;
    w->centre = {100.0f, 0.0f, 0.0f};
    struct Row {
        int state, counter;
        bool gone;
    };
    // Only riding and flying alone count as climbing, and only from counter 45; a large counter in
    // the held or thrown state does not. Because a true row is followed by a false one, the rows
    // also show that the walkway comes back, so its state is worked out afresh on each call.
    const Row rows[] = {
        {kMissileRiding, 44, false}, {kMissileRiding, 45, true},  {kMissileAlone, 44, false},
        {kMissileAlone, 45, true},   {kMissileThrown, 300, false}, {kMissileHeld, 300, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "state " << r.state << " counter " << r.counter);
        m->entity->action = static_cast<std::uint8_t>(r.state);
        m->entity->counter = static_cast<std::uint16_t>(r.counter);
        EXPECT_EQ(MhMissileGantryGone(), r.gone);
        WalkwayExec(walk);
        // Bit 0x100 in the entity flags is set while the object is acting as land.
        EXPECT_EQ((walk->entity->flags & 0x100) != 0, !r.gone);
    }
    // With no rocket registered the gantry counts as present, whatever state the last rocket had.
    Stage10MissileSlot = nullptr;
    EXPECT_FALSE(MhMissileGantryGone());
    w->model = nullptr;
    w->land.model = nullptr;
}

// --- The trigger ---

TEST_F(Stage10ObjectTest, TheTriggerFiresOnceAndTheEndingOneRetiresAndEndsTheLaunch) {
    Task* m = Missile();
    ASSERT_NE(m, nullptr);
    // The rocket is put in the thrown state first, so that the plain trigger can be shown to leave
    // it alone and the ending one to finish it.
    m->entity->action = kMissileThrown;
    Task* plain = Place(ObjectMhBcol, {100.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f});
    Frame();
    // Clears anything sent during the placement frame. The two calls that follow must give one
    // command and then none, while the exec stays installed.
    TakeCommand(0);
    BcolExec(plain);
    EXPECT_EQ(TakeCommand(0), 15);
    BcolExec(plain);
    EXPECT_EQ(TakeCommand(0), -1);
    EXPECT_EQ(plain->exec, BcolExec);
    EXPECT_EQ(m->entity->action, kMissileThrown);

    // Rotation x of 1 makes this the ending trigger. It sends a different command, clears its
    // placement's present flag so that it is not set out again, and moves the rocket to finished
    // with its counter at 0.
    Task* ending = Place(ObjectMhBcol, {100.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}, {1, 0, 0});
    ObjectTest::Frame();
    BcolExec(ending);
    EXPECT_EQ(TakeCommand(0), 34);
    EXPECT_FALSE(ending->setEntry->flags & kPlacementPresent);
    EXPECT_EQ(m->entity->action, kMissileFinished);
    EXPECT_EQ(m->entity->counter, 0);
}

// --- The shuttles ---

TEST_F(Stage10ObjectTest, ContainersAreSilentUpToRange10) {
    struct Row {
        ShuttleKind kind;
        float range;
        bool sounds;
    };
    // The limit of 10 is inclusive: Cont is silent at 10 and sounds at 10.5. Truck is silent even
    // at 500, so for that kind the range does not matter.
    const Row rows[] = {
        {ShuttleKind::Cont, 0.0f, false},   {ShuttleKind::Cont, 10.0f, false}, {ShuttleKind::Cont, 10.5f, true},
        {ShuttleKind::Cont0, 10.5f, true},  {ShuttleKind::ContB, 10.5f, true}, {ShuttleKind::Truck, 500.0f, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ShuttleMakesSounds(r.kind, r.range), r.sounds) << static_cast<int>(r.kind) << " " << r.range;
}

TEST_F(Stage10ObjectTest, WithRange0AShuttleWaits32FramesAtEachEndAndTurns) {
    // With a range of 0 the shuttle is at its end from the first call, so the loops measure the
    // wait alone. The states go from 0 to 2 to 1, with 32 calls in each of the first two. The
    // bound of 100 keeps a shuttle that never turns from hanging the test.
    for (TaskFunc entry : {ObjectMhContB, ObjectMhCont}) {
        Task* t = Place(entry, {100.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        ObjectTest::Frame();
        ShuttleWork* w = ShuttleWorkOf(t);
        ASSERT_NE(w, nullptr);
        // ContB must stay exactly at offset 0 through both waits. Nothing is asked of the offset
        // of Cont.
        const bool hard = entry == ObjectMhContB;
        int frames = 0;
        while (t->entity->action == 0 && frames < 100) {
            ShuttleExec(t);
            ++frames;
            if (hard) {
                EXPECT_EQ(w->offset[2], 0.0f);
            }
        }
        EXPECT_EQ(frames, 32);
        EXPECT_EQ(t->entity->action, 2);
        frames = 0;
        while (t->entity->action == 2 && frames < 100) {
            ShuttleExec(t);
            ++frames;
            if (hard) {
                EXPECT_EQ(w->offset[2], 0.0f);
            }
        }
        EXPECT_EQ(frames, 32);
        EXPECT_EQ(t->entity->action, 1);
        TaskDelete(t);
    }
}

TEST_F(Stage10ObjectTest, TravelSpeedNeverExceedsMaxPlusATenthAndTheSpringSettlesOnTheEnd) {
    Task* t = Place(ObjectMhCont0, {100.0f, 0.0f, 0.0f}, {60.0f, 3.0f, 0.0f});
    ObjectTest::Frame();
    ShuttleWork* w = ShuttleWorkOf(t);
    ASSERT_NE(w, nullptr);
    int turns = 0;
    int last = t->entity->action;
    float peak = 0.0f;
    for (int frame = 0; frame < 400; ++frame) {
        const float before = w->offset[0];
        ShuttleExec(t);
        // Speed is sampled only on calls that end with the counter at 0 and the state unchanged,
        // which leaves out the spring's movement at the ends.
        if (t->entity->counter == 0 && t->entity->action == last) peak = std::fmax(peak, std::fabs(w->offset[0] - before));
        if (t->entity->action != last) {
            ++turns;
            EXPECT_NEAR(std::fabs(w->offset[0]), 60.0f, 0.5f) << frame;
            last = t->entity->action;
        }
    }
    EXPECT_GE(turns, 2);
    // The two checks together pin the peak to 3 + 0.1, so the shuttle must reach that speed as
    // well as not pass it. The slack is for float rounding.
    EXPECT_LE(peak, 3.1f + 1e-5f);
    EXPECT_GE(peak, 3.1f - 1e-5f);
    EXPECT_EQ(w->offset[1], 0.0f);
    EXPECT_EQ(w->offset[2], 0.0f);
}

TEST_F(Stage10ObjectTest, ARiderIsCarriedByTheFramesMoveTurnedByTheYaw) {
    // The extra task flag asks for the work3 block, which is where the truck writes the movement
    // its riders are to follow.
    Task* t = Place(ObjectMhTruck, {100.0f, 0.0f, 0.0f}, {40.0f, 2.0f, 0.0f}, {0, 0x4000, 0},
                    kTaskEntity | kTaskWork3);
    ObjectTest::Frame();
    ShuttleWork* w = ShuttleWorkOf(t);
    ASSERT_NE(w, nullptr);
    w->model = &tree_;
    w->land.model = model_;
    auto* carry = static_cast<TaskWork3*>(t->work3);
    for (int frame = 0; frame < 60; ++frame) {
        const float before = w->offset[2];
        ShuttleExec(t);
        const float moved = w->offset[2] - before;
        // A quarter turn puts the path's z along world x.
        EXPECT_NEAR(std::fabs(carry->w[4].f), std::fabs(moved), 1e-4f) << frame;
        EXPECT_NEAR(carry->w[6].f, 0.0f, 1e-4f) << frame;
        EXPECT_EQ(carry->w[5].f, 0.0f);
        EXPECT_EQ(carry->w[11].f, carry->w[4].f);
        EXPECT_EQ(carry->w[13].f, carry->w[6].f);
        // The land piece must sit where the turned offset puts it, otherwise a rider would stand
        // on a surface that is not under the drawn truck.
        const qzVector at = MhLocalToWorld(t->entity, {0.0f, 0.0f, w->offset[2]});
        EXPECT_FLOAT_EQ(w->land.pos[0], at.x);
        EXPECT_FLOAT_EQ(w->land.pos[2], at.z);
    }
    w->model = nullptr;
    w->land.model = nullptr;
}

// --- Gulls and the board ---

TEST_F(Stage10ObjectTest, TheFlockSizeIsTheLowByteOfRotationXPlusOne) {
    struct Row {
        std::int32_t rotX;
        int gulls;
    };
    // Higher bits of rotation x are ignored: 0x107 keeps 7 and gives 8 gulls, the same as plain 7.
    // 0xFF gives the largest flock, 256.
    for (const Row& r : {Row{0, 1}, Row{7, 8}, Row{0x107, 8}, Row{0xFF, 256}}) {
        Task* t = Place(ObjectMhKamome, {100.0f, 0.0f, 0.0f}, {200.0f, 50.0f, 200.0f}, {r.rotX, 0, 0});
        ObjectTest::Frame();
        ASSERT_NE(KamomeWorkOf(t), nullptr);
        EXPECT_EQ(KamomeWorkOf(t)->count, r.gulls) << r.rotX;
        // The flock flies within reach of its box.
        for (int i = 0; i < 200; ++i) KamomeExec(t);
        for (int i = 0; i < KamomeWorkOf(t)->count; ++i) {
            // After 200 calls the offsets must still be finite and the length of the velocity at
            // most 2.5, with a little room for rounding.
            const Gull& g = KamomeWorkOf(t)->gulls[i];
            ASSERT_TRUE(std::isfinite(g.offset[0]) && std::isfinite(g.offset[1]) && std::isfinite(g.offset[2]));
            ASSERT_LE(std::sqrt(g.velocity[0] * g.velocity[0] + g.velocity[1] * g.velocity[1] +
                                g.velocity[2] * g.velocity[2]),
                      2.5f + 1e-4f);
        }
        TaskDelete(t);
    }
}

TEST_F(Stage10ObjectTest, ABrokenBoardStaysBrokenWhenPlacedAgain) {
    Task* t = Place(ObjectMhBoab, {100.0f, 0.0f, 0.0f});
    ObjectTest::Frame();
    // The placement entry is fetched now because the task is gone by the time its user value is
    // read. Deletion writes the broken state there.
    PlacementEntry* entry = t->setEntry;
    ASSERT_EQ(t->entity->action, kBoabIntact);
    t->entity->colli->flags |= kColliTouched;
    BoabExec(t);
    EXPECT_EQ(t->entity->action, kBoabBroken);
    TaskDelete(t);
    EXPECT_EQ(entry->user, kBoabBroken);

    Task* again = Place(ObjectMhBoab, {100.0f, 0.0f, 0.0f});
    // This has to be set before the first frame, since that is when the board reads its saved
    // state.
    again->setEntry->user = entry->user;
    ObjectTest::Frame();
    EXPECT_EQ(again->entity->action, kBoabBroken);
    // A broken board only stands in the way of a player below it.
    again->entity->colli->flags |= kColliTouched;
    BoabExec(again);
    EXPECT_EQ(again->entity->action, kBoabBroken);
    EXPECT_NE(again->exec, TaskDelete);
}

TEST_F(Stage10ObjectTest, TheBoardFollowsItsPlayerThroughTheBoardMotionsOnly) {
    struct Row {
        int entry;
        bool follows;
    };
    // The rows bracket the board motions, 121 to 144 inclusive, with one entry outside at either
    // end.
    const Row rows[] = {{120, false}, {121, true}, {144, true}, {145, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry);
        Task* b = Place(ObjectMhBoard, {100.0f, 0.0f, 0.0f}, {}, {2, 0, 0});
        ObjectTest::Frame();
        EXPECT_EQ(b->entity->command, 0); // even rotation x: player 1
        // The player is moved 5 units from the board's place, so a following board shows 105 and a
        // waiting one stays at 100.
        player_->entity->pos = {105.0f, 3.0f, -2.0f};
        player_->entity->rot.y = 0x1000;
        PlayerWorks[0]->motion.currentEntry = static_cast<std::int16_t>(r.entry);
        BoardExec(b);
        EXPECT_EQ(b->entity->action, r.follows ? kBoardFollowing : kBoardWaiting);
        EXPECT_FLOAT_EQ(b->entity->pos.x, r.follows ? 105.0f : 100.0f);
        if (r.follows) {
            // The board faces the opposite way with its turn mirrored: 0x8000 - 0x1000 is 0x7000.
            EXPECT_EQ(b->entity->rot.y, 0x8000 - 0x1000);
            // Out of the board motions it falls.
            PlayerWorks[0]->motion.currentEntry = 0;
            BoardExec(b);
            EXPECT_EQ(b->entity->action, kBoardFalling);
        }
        TaskDelete(b);
    }
    // Odd rotation x: player 2, who is not there; the board does nothing.
    Task* b = Place(ObjectMhBoard, {100.0f, 0.0f, 0.0f}, {}, {3, 0, 0});
    ObjectTest::Frame();
    EXPECT_EQ(b->entity->command, 1);
    PlayerWorks[0]->motion.currentEntry = 121;
    BoardExec(b);
    EXPECT_EQ(b->entity->action, kBoardWaiting);
    EXPECT_FLOAT_EQ(b->entity->pos.x, 100.0f);
}

TEST_F(Stage10ObjectTest, TheRadarTurnsByItsYawAFrame) {
    struct Row {
        std::int32_t yaw;
        int frames;
        std::int32_t angle;
    };
    // The angle grows by the yaw on each call and is kept to 16 bits. Two steps of 0x10100 make
    // 0x20200, which leaves 0x200, and two steps of 0x8000 come back to 0. Three steps of 300
    // giving exactly 900 shows that the placement frame adds no turn.
    const Row rows[] = {{0, 10, 0}, {300, 3, 900}, {0x10100, 2, 0x200}, {0x8000, 2, 0}};
    for (const Row& r : rows) {
        Task* t = Place(ObjectMhRader, {100.0f, 0.0f, 0.0f}, {}, {0, r.yaw, 0});
        ObjectTest::Frame();
        for (int i = 0; i < r.frames; ++i) RaderExec(t);
        EXPECT_EQ(t->spare1.i, r.angle) << r.yaw;
        TaskDelete(t);
    }
}

TEST_F(Stage10ObjectTest, AFixedPropIsLandWhileAPlayerIsWithinItsRadiusPlus15) {
    Task* t = Place(ObjectMhStopper, {100.0f, 0.0f, 0.0f});
    ObjectTest::Frame();
    auto* piece = static_cast<ComObjLandPiece*>(t->work4);
    ASSERT_NE(piece, nullptr);
    piece->object.model = model_; // radius 20
    piece->centre = {100.0f, 0.0f, 50.0f};
    struct Row {
        float z;
        bool near;
    };
    // The player's body sphere is the test's; its centre is the player's position.
    for (const Row& r : {Row{50.0f, true}, Row{15.5f, true}, Row{14.0f, false}, Row{86.0f, false}}) {
        player_->entity->pos = {100.0f, 0.0f, r.z};
        t->exec(t);
        EXPECT_EQ((t->entity->flags & 0x100) != 0, r.near) << r.z;
    }
    piece->object.model = nullptr;
}

// --- Allocations ---

int g_live;
// Picks out allocations by the start of their file tag, so that blocks of the player, the fixture
// base and other systems stay out of the count. A null tag does not count.
bool Ours(const char* file) {
    return file && (std::strncmp(file, "o_mh", 4) == 0 || std::strncmp(file, "stg10", 5) == 0 ||
                    std::strncmp(file, "ef_mh", 5) == 0);
}
// Forwards to the game's own allocator and counts only a block that was really obtained, so a
// failed allocation leaves the tally alone.
void* CountAlloc(std::size_t size, const char* file, int line) {
    void* p = GameAllocatorTable.alloc(size, file, line);
    if (p && Ours(file)) ++g_live;
    return p;
}
// The tag passed here is the one given at the free, not at the allocation. The tally therefore
// balances only if both ends are made from the matching files.
void CountFree(void* block, const char* file, int line) {
    if (block && Ours(file)) --g_live;
    GameAllocatorTable.free(block, file, line);
}
// The last two entries are the game's own functions, so the count changes only in the two wrappers
// above.
const AllocatorTable kCountTable = {CountAlloc, CountFree, GameAllocatorTable.calloc, GameAllocatorTable.realloc};

TEST_F(Stage10ObjectTest, EveryObjectGivesBackWhatItAllocated) {
    const TaskFunc entries[] = {
        ObjectMhMissile, ObjectMhCont,   ObjectMhContB,  ObjectMhCont0,   ObjectMhTruck,   ObjectMsBriLong,
        ObjectMsBriShort, ObjectMsBriMini, ObjectMsBriSlope, ObjectMhRader, ObjectMhCover,  ObjectMhDammy,
        ObjectMhCbri,    ObjectMhNet,    ObjectMhIsland, ObjectMhBcol,    ObjectMhBoab,    ObjectMhKamome,
        ObjectMhSlider,  ObjectMhStopper, ObjectMhTank,  ObjectMhSignal,  ObjectMhBoard,
    };
    const AllocatorTable* saved = GameAllocator;
    AllocatorInstall(&kCountTable);
    g_live = 0;
    std::vector<Task*> placed;
    for (TaskFunc entry : entries) {
        // One set of parameters serves all entries, and the work3 block is asked for throughout
        // because the shuttles need it to carry riders.
        placed.push_back(Place(entry, {100.0f, 0.0f, 0.0f}, {20.0f, 2.0f, 20.0f}, {3, 0, 0}, kTaskEntity | kTaskWork3));
        ASSERT_NE(placed.back(), nullptr) << placed.size();
    }
    Frame(5);
    // Shows that the counting is really in effect; without this, the zero at the end would also
    // pass if nothing had been counted.
    EXPECT_GT(g_live, 0);
    // An object may have retired by itself during the five frames, so each task is checked to be
    // alive before it is deleted.
    for (Task* t : placed)
        if (Alive(t)) TaskDelete(t);
    EXPECT_EQ(g_live, 0);
    AllocatorInstall(saved);
}

} // namespace stg10_objects_test
