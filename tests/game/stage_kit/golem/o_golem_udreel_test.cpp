// The golem arena's reel lifts: the six arena reels and their rope, the stop
// swap, the rope modes of a grab at the bottom and at the top by either
// player (player 1's control byte switched whoever holds), the re-grab wait,
// the bounce off the reel, the release fling, the stage clear's drop and the
// hand offsets by physics kind.
#include "src/stage_kit/golem/golem_arena.h"
#include "src/stage_kit/golem/o_golem_udreel.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace golem_udreel_test {

class GolemReelTest : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        StageClearGuard[0] = StageClearGuard[1] = 0;
        PlayerControlEnabled[0] = PlayerControlEnabled[1] = 1;
    }
    void TearDown() override {
        StageClearGuard[0] = StageClearGuard[1] = 0;
        PlayerControlEnabled[0] = PlayerControlEnabled[1] = 1;
        ObjectLandTest::TearDown();
    }
    // A reel at (0, 300, 0); rotation x bit 0 = it rests at the bottom.
    Task* Reel(qzVector stops, int restsAtBottom) {
        Task* t = PlaceKept(ObjectGolemUdreel, {0, 300, 0}, stops, {restsAtBottom, 0, 0x2000});
        Frame();
        return t;
    }
    static GolemReelWork* Work(Task* t) { return static_cast<GolemReelWork*>(t->work2); }
    static int Mode(Task* t) { return t->entity->command; }
    // Frames with every player hanging on.
    void Hang(int frames) {
        for (int i = 0; i < frames; ++i) {
            for (int n = 0; n < 2; ++n)
                if (PlayerEntities[n]) PlayerEntities[n]->action = 51;
            Frame();
        }
    }
    void Grab(Task* reel, Task* player) {
        while (reel->entity->index <= 60) Frame();
        Touch(GolemReelHandle(reel), player);
        Frame();
    }
    static std::vector<Task*> Reels() {
        std::vector<Task*> out;
        for (Task* t = TaskLevelHeads[2]; t;) {
            if (t->exec == ObjectGolemUdreel || t->exec == GolemReelExec) out.push_back(t);
            t = t->next;
            if (t == TaskLevelHeads[2]) break;
        }
        return out;
    }
};

TEST_F(GolemReelTest, SixArenaReelsHangTheirRopeTwoHundredLong) {
    GolemReelsCreate();
    const std::vector<Task*> reels = Reels();
    ASSERT_EQ(reels.size(), 6u);
    const std::int32_t yaws[6] = {5461, 16384, 27306, 38229, 49152, 60074};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const EntityData* e = reels[i]->entity;
        EXPECT_EQ(e->rot.x, 1);
        EXPECT_EQ(e->rot.y, yaws[i] + 0xC000);
        EXPECT_EQ(e->rot.z, 0x2000);
        EXPECT_NEAR(e->pos.x, 250.0f * std::sin(yaws[i] * 6.283185307f / 65536.0f), 0.05f);
        EXPECT_NEAR(e->pos.z, 250.0f * std::cos(yaws[i] * 6.283185307f / 65536.0f), 0.05f);
        EXPECT_FLOAT_EQ(e->pos.y, 237.5f);
    }
    Frame(2);
    for (Task* t : reels) {
        EXPECT_EQ(Mode(t), kReelRestBottom);
        EXPECT_FLOAT_EQ(Work(t)->ropeLength, 200.0f);
        EXPECT_FLOAT_EQ(Work(t)->hookOffset, -211.5f);
        EXPECT_FLOAT_EQ(GolemReelTop(t), 0.0f);
        ASSERT_NE(GolemReelHandle(t), nullptr);
        EXPECT_FLOAT_EQ(GolemReelHandle(t)->entity->pos.y, 237.5f - 212.5f);
    }
}

TEST_F(GolemReelTest, TheWeakPointArenaReelsHangTheirRopeOneHundredEightyLong) {
    GolemReelsCreateAt(8.0f, 255.0f);
    const std::vector<Task*> reels = Reels();
    ASSERT_EQ(reels.size(), 6u);
    for (const Task* t : reels) EXPECT_FLOAT_EQ(t->entity->pos.y, 255.0f);
    Frame(2);
    for (Task* t : reels) {
        EXPECT_EQ(Mode(t), kReelRestBottom);
        EXPECT_FLOAT_EQ(Work(t)->ropeLength, 180.0f);
    }
}

TEST_F(GolemReelTest, StopsAreSwappedSoTheUpperIsTheShorterRope) {
    const struct {
        qzVector stops;
        int bottom;
        float top, low, rope;
        int mode;
    } rows[] = {
        {{0, 9, 1}, 1, 0, 200, 200, kReelRestBottom},
        {{9, 0, 1}, 1, 0, 200, 200, kReelRestBottom},
        {{3, 1, 0}, 0, 20, 80, 20, kReelRestTop},
        {{2, 2, 0}, 0, 40, 60, 40, kReelRestTop},
    };
    for (const auto& r : rows) {
        Task* t = Reel(r.stops, r.bottom);
        EXPECT_FLOAT_EQ(GolemReelTop(t), r.top);
        EXPECT_FLOAT_EQ(GolemReelBottom(t), r.low);
        EXPECT_FLOAT_EQ(Work(t)->ropeLength, r.rope);
        EXPECT_EQ(Mode(t), r.mode);
        EXPECT_FLOAT_EQ(Work(t)->groundY, kReelNoGround);
        TaskDelete(t);
    }
}

TEST_F(GolemReelTest, TheHandleCanBeGrabbedOnlyAfterSixtyOneFrames) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    Task* t = Reel({0, 9, 1}, 1);
    while (t->entity->index < 60) Frame();
    Task* h = GolemReelHandle(t);
    EXPECT_NE(h->entity->colli->shapes[0].flags & 0x10, 0u);
    Touch(h, p);
    Frame();
    EXPECT_EQ(t->entity->action & kReelHeld, 0);
    EXPECT_EQ(t->entity->index, 61);
    Touch(h, p);
    Frame();
    EXPECT_EQ(t->entity->action & kReelHeld, kReelHeld);
    EXPECT_FLOAT_EQ(Work(t)->ropeSpeed, 1.0f);
    EXPECT_EQ(p->entity->command, 20);
    EXPECT_EQ(PlayerWorks[0]->commandParam, 75u);
}

// The rope's modes through a ride from the bottom, held by player 1 or by
// player 2: whichever holds, it is player 1's control byte that goes off at
// the grab, and player 2's is never touched.
TEST_F(GolemReelTest, RideUpFromTheBottomByEitherPlayer) {
    for (int holder : {0, 1}) {
        SCOPED_TRACE(holder);
        Task* players[2] = {AddPlayer(0, 0, {100, 0, 0}), AddPlayer(1, 0, {-100, 0, 0})};
        Task* t = Reel({0, 9, 1}, 1);
        Grab(t, players[holder]);
        EXPECT_EQ(t->entity->counter, holder);
        EXPECT_EQ(PlayerControlEnabled[0], 1);
        Hang(1);
        EXPECT_EQ(Mode(t), kReelOvershoot);
        EXPECT_EQ(PlayerControlEnabled[0], 0);
        EXPECT_EQ(PlayerControlEnabled[1], 1);
        Hang(1);
        EXPECT_FLOAT_EQ(Work(t)->ropeLength, 201.0f);  // paid out a little first
        EXPECT_FLOAT_EQ(Work(t)->ropeSpeed, 0.98f);
        int frames = 0;
        while (Mode(t) == kReelOvershoot && frames < 100) Hang(1), ++frames;
        EXPECT_EQ(Mode(t), kReelWindUp);
        float fastest = 0.0f;
        while (!(t->entity->action & kReelAtTop) && frames < 300) {
            Hang(1), ++frames;
            fastest = std::fmin(fastest, Work(t)->ropeSpeed);
        }
        EXPECT_FLOAT_EQ(fastest, -2.5f);
        EXPECT_LT(Work(t)->ropeLength, 0.0f);
        // The holder hangs under the hook (where this frame's rope put it) by
        // its hand offset.
        const EntityData* h = players[holder]->entity;
        const float rope = Work(t)->ropeLength;
        const float hook = 300.0f - (rope > -7.0f ? rope + 8.0f : 1.0f) - 3.5f;
        EXPECT_FLOAT_EQ(h->pos.y, hook - GolemReelHandOffset(PlayerWorks[holder]->physicsKind));
        // Letting go asks for the release; the next frame flings.
        players[holder]->entity->action = 0;
        Frame();
        EXPECT_EQ(t->entity->action & kReelRelease, kReelRelease);
        Frame();
        EXPECT_EQ(t->entity->action & (kReelHeld | kReelRelease), 0);
        EXPECT_EQ(h->rot.y, 0x8000);  // turned away from the reel (yaw 0)
        EXPECT_EQ(Mode(t), kReelGoDown);  // rests at the bottom: the empty handle goes down
        EXPECT_FLOAT_EQ(Work(t)->ropeLength, 0.0f);
        Frame(300);
        EXPECT_EQ(Mode(t), kReelRestBottom);
        EXPECT_FLOAT_EQ(Work(t)->ropeLength, 200.0f);
        TaskDeleteAll();
        PlayerControlEnabled[0] = PlayerControlEnabled[1] = 1;
    }
}

// A reel resting at the top carries its holder down; in mode 4 player 1's
// control byte is switched back on whoever holds.
TEST_F(GolemReelTest, RideDownFromTheTopByEitherPlayer) {
    for (int holder : {0, 1}) {
        SCOPED_TRACE(holder);
        Task* players[2] = {AddPlayer(0, 0, {100, 0, 0}), AddPlayer(1, 0, {-100, 0, 0})};
        Task* t = Reel({1, 3, 0}, 0);
        ASSERT_EQ(Mode(t), kReelRestTop);
        Grab(t, players[holder]);
        PlayerControlEnabled[0] = 0;
        Hang(1);
        EXPECT_EQ(Mode(t), kReelGoDown);
        Hang(1);
        EXPECT_EQ(PlayerControlEnabled[0], 1);
        EXPECT_EQ(PlayerControlEnabled[1], 1);
        int frames = 0;
        while (!(t->entity->action & kReelAtBottom) && frames < 200) Hang(1), ++frames;
        EXPECT_GE(Work(t)->ropeLength, 80.0f);
        players[holder]->entity->action = 0;
        Frame(2);
        EXPECT_EQ(t->entity->action & kReelHeld, 0);
        EXPECT_EQ(Mode(t), kReelRestBottom);
        EXPECT_FLOAT_EQ(Work(t)->ropeLength, 80.0f);
        TaskDeleteAll();
        PlayerControlEnabled[0] = PlayerControlEnabled[1] = 1;
    }
}

// The fling: up at scale z + 1.1, turned about Z by rotation z + 0x3400 and
// about Y by the yaw.
TEST_F(GolemReelTest, ReleaseFlingsTheHolder) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    Task* t = Reel({0, 9, 1}, 1);
    t->entity->action = kReelHeld | kReelRelease;
    t->entity->counter = 0;
    Frame();
    const qzVector v = PlayerMoveWorks[0]->velocity;
    const float speed = 2.1f;
    const float a = (0x2000 + 0x3400) * 6.283185307f / 65536.0f;
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), speed, 1e-3f);
    EXPECT_NEAR(v.y, speed * std::cos(a), 1e-3f);
    EXPECT_NEAR(std::fabs(v.x), speed * std::sin(a), 1e-3f);
    EXPECT_EQ(p->entity->rot.y, 0x8000);
}

TEST_F(GolemReelTest, TheHookBouncesOffTheReel) {
    AddPlayer(0, 0, {0, 0, 0});
    Task* t = Reel({1, 3, 0}, 1);
    t->entity->action = kReelHeld | kReelAtTop;
    t->entity->command = kReelWindUp;
    t->entity->counter = 0;
    Work(t)->ropeLength = -4.0f;
    Work(t)->ropeSpeed = -2.5f;
    Hang(1);
    EXPECT_FLOAT_EQ(Work(t)->ropeLength, -5.0f);
    // d is taken before the clamp: -6.5 - 20.
    EXPECT_FLOAT_EQ(Work(t)->ropeSpeed, 2.5f * 0.92f + 2.65f);
}

TEST_F(GolemReelTest, StageClearDropsTheHolderAndRefusesGrabs) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    Task* t = Reel({0, 9, 1}, 1);
    Grab(t, p);
    Hang(3);
    t->entity->action |= kReelRelease;
    StageClearGuard[0] = 1;
    const qzAngle3 before = p->entity->rot;
    Frame();
    EXPECT_EQ(t->entity->action & (kReelHeld | kReelRelease), 0);
    EXPECT_EQ(p->entity->rot.y, before.y);  // no fling turned it
    Touch(GolemReelHandle(t), p);
    Frame();
    EXPECT_EQ(t->entity->action & kReelHeld, 0);
}

TEST_F(GolemReelTest, HandOffsetByPhysicsKind) {
    const struct {
        int kind;
        float offset;
    } rows[] = {{0, 16.3f}, {1, 16.3f}, {2, 16.5f}, {3, 16.5f}, {4, 17.7f}, {5, 15.4f}, {6, 35.0f},
                {7, 34.8f}, {8, 16.2f}, {9, 16.5f}, {10, 16.5f}, {11, 16.5f}, {12, 16.8f}, {13, 34.5f},
                {14, 34.9f}, {15, 15.8f}, {16, 17.5f}, {17, 16.5f}};
    for (const auto& r : rows) EXPECT_FLOAT_EQ(GolemReelHandOffset(r.kind), r.offset) << r.kind;
}

} // namespace golem_udreel_test
