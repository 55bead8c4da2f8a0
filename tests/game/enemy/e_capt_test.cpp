// The capturing bullet on the enemy course: it holds a scripted player
// (command 22) and bursts into eight pieces when the player struggles free;
// the capture starts with its sixth frame; floor and wall contacts and other
// touches make it fade, a ceiling does not; a walker's bubble is three times
// as large; two bubbles can hold one player; its archive loads once.
#include "tests/game/enemy/enemy_course_fixture.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/enemy/Capt/e_capt.h"
#include "src/world/enemy_work.h"
#include "src/world/land.h"
#include "tools/demodata/textures/enemy_shot_lists_writer.h"

#include "platform/crt/crt_rand.h"

#include <cmath>
#include <ostream>

namespace e_capt_test {

constexpr const char* kPieceName = "EnemyCapturingBulletPiecesExecutor";
constexpr const char* kBubbleName = "EnemyCapturingBulletExecutor";

class CaptBulletTest : public enemycourse::EnemyCourseTest {
protected:
    // A still shooter the bubble can be a child of.
    Task* Shooter(qzVector at) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, nullptr, "TestShooter");
        if (t) t->entity->pos = at;
        return t;
    }
    static EnemyWork* Work(Task* bubble) { return static_cast<EnemyWork*>(bubble->work2); }
    // Frames until the bubble leaves `state` (at most `limit`); the frames run.
    int StepWhile(Task* bubble, std::uint8_t state, int limit) {
        int n = 0;
        while (n < limit && bubble->entity->action == state) {
            Step();
            ++n;
        }
        return n;
    }
};

TEST_F(CaptBulletTest, HoldsThePlayerAndBurstsIntoEightPieces) {
    ASSERT_NE(AddPlayer(0, {0, 0, 0}, 0, {{0, 0, 0}, 30}), nullptr);
    Task* shooter = Shooter({-40, 5, 0});
    ASSERT_NE(shooter, nullptr);
    const qzVector from = {-20, 5, 0}, shot = {0.5f, 0, 0};
    Task* bubble = EnemyCaptBulletCreate(shooter, &from, &shot);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->parent, shooter);
    // A quarter turn: 10430.38 is a hair above 0x8000 / pi, so pi / 2 x
    // 10430.38 = 16384.002, truncated to 0x4000.
    EXPECT_EQ(bubble->entity->rot.y, 0x4000);

    // Flying at 0.5 it reaches the player's body (radius 5 + 2) at x -7.
    const int flown = StepWhile(bubble, kCaptFlying, 100);
    ASSERT_EQ(bubble->entity->action, kCaptHolding);
    EXPECT_EQ(flown, 28); // touching from frame 27 (x -6.5), taken in frame 28
    EXPECT_EQ(Commands(0), std::vector<int>{});
    EXPECT_EQ(shooter->entity->flags & kCaptShooterCaught, kCaptShooterCaught);
    EXPECT_EQ(bubble->entity->command, 0);
    // At the centre of the player's first shape.
    EXPECT_FLOAT_EQ(bubble->entity->pos.x, 0.0f);
    EXPECT_FLOAT_EQ(bubble->entity->pos.y, enemycourse::kPlayerBodyHeight);

    Step();
    EXPECT_EQ(Commands(0), std::vector<int>{kCaptCommand});
    EXPECT_EQ(PlayerEntities[0]->action, kCaptPlayerAction);
    EXPECT_EQ(bubble->entity->action, kCaptHolding);
    // It pulses: the size grows by sin(phase) x 0.02 with the phase at 1024 a frame.
    const float size = bubble->entity->scale.x;
    Step();
    EXPECT_FLOAT_EQ(bubble->entity->scale.x, size + qzSinAng(1024) * 0.02f);

    // The player struggles free after 30 frames of its own: the bubble bursts.
    Step(27);
    EXPECT_EQ(CountTasks(kPieceName), 0);
    EXPECT_EQ(PlayerEntities[0]->action, kCaptPlayerAction);
    Step();
    EXPECT_EQ(PlayerEntities[0]->action, enemycourse::kPlayerFreeAction);
    EXPECT_EQ(CountTasks(kPieceName), 8);
    EXPECT_EQ(shooter->firstChild, nullptr); // the bubble went the same frame
    // Each piece fades from 0.8 to 1.2 down to -1.0 by 0.05 a frame: all
    // there after 35 of their frames (this one counted), none after 45.
    Step(34);
    EXPECT_EQ(CountTasks(kPieceName), 8);
    Step(10);
    EXPECT_EQ(CountTasks(kPieceName), 0);
    ExpectReleased();
}

TEST_F(CaptBulletTest, CapturesFromItsSixthFrameOfTouching) {
    ASSERT_NE(AddPlayer(0, {0, 0, 0}), nullptr);
    const qzVector at = {0, enemycourse::kPlayerBodyHeight, 0}, still = {0, 0, 0};
    Task* bubble = EnemyCaptBulletCreate(nullptr, &at, &still);
    ASSERT_NE(bubble, nullptr);
    EXPECT_STREQ(bubble->name, kBubbleName);
    // A still bubble has no direction: a level pitch, not 0 / 0.
    EXPECT_EQ(bubble->entity->rot.x, 0);
    // Inside the player from the first frame: the touches of frames 1 to 5
    // are let pass, the one of frame 6 is taken in frame 7.
    Step(6);
    EXPECT_EQ(bubble->entity->action, kCaptFlying);
    EXPECT_TRUE(Commands(0).empty());
    Step();
    EXPECT_EQ(bubble->entity->action, kCaptHolding);
    ExpectReleased();
}

struct SizeRow {
    int character;
    float size;
};
std::ostream& operator<<(std::ostream& os, const SizeRow& r) { return os << "character " << r.character; }

TEST_F(CaptBulletTest, AWalkersBubbleIsThreeTimesAsLarge) {
    // Characters 3 and above 7 are not meant to meet it: the common size.
    const SizeRow rows[] = {{0, 1.0f}, {2, 1.0f}, {3, 1.0f}, {4, 1.0f}, {5, 1.0f}, {6, 3.0f}, {7, 3.0f}, {8, 1.0f}};
    for (const SizeRow& row : rows) {
        TearDown();
        SetUp();
        ASSERT_NE(AddPlayer(0, {0, 0, 0}, row.character), nullptr) << row;
        const qzVector at = {0, enemycourse::kPlayerBodyHeight, 0}, still = {0, 0, 0};
        Task* bubble = EnemyCaptBulletCreate(nullptr, &at, &still);
        ASSERT_NE(bubble, nullptr) << row;
        Step(7);
        ASSERT_EQ(bubble->entity->action, kCaptHolding) << row;
        EXPECT_FLOAT_EQ(bubble->entity->scale.x, row.size) << row;
        ExpectReleased();
    }
}

struct FlightRow {
    const char* name;
    qzVector from;
    qzVector shot;
    std::uint16_t contact; // the land flag it meets
    bool fades;
};
std::ostream& operator<<(std::ostream& os, const FlightRow& r) { return os << r.name; }

TEST_F(CaptBulletTest, TheFloorAndWallsEndItsFlightTheCeilingDoesNot) {
    const FlightRow rows[] = {
        {"down onto the ground", {30, 10, 30}, {0, -0.5f, 0}, kEnemyLanded, true},
        {"into the wall", {-100, 10, 0}, {-0.5f, 0, 0}, kEnemyWallTouch, true},
        // Rising under the ledge's top (30) inside its block: the head (3
        // above) meets it, the bubble stops rising and flies on.
        {"up under the ledge's top", {120, 25, -120}, {0, 0.5f, 0}, kEnemyCeilingTouch, false},
    };
    for (const FlightRow& row : rows) {
        TearDown();
        SetUp();
        ASSERT_NE(AddPlayer(0, {row.from.x + 30, 0, row.from.z}), nullptr) << row;
        Task* bubble = EnemyCaptBulletCreate(nullptr, &row.from, &row.shot);
        ASSERT_NE(bubble, nullptr) << row;
        bool met = false;
        for (int i = 0; i < 60 && bubble->entity->action == kCaptFlying; ++i) {
            Step();
            met = met || (Work(bubble)->flags & row.contact);
        }
        EXPECT_TRUE(met) << row;
        EXPECT_EQ(bubble->entity->action, row.fades ? kCaptFading : kCaptFlying) << row;
        if (row.fades) {
            // Its shape is off and it fades by 0.02 a frame down to -1.0: 50
            // frames, and one more where the sum of the steps falls a hair short.
            EXPECT_TRUE(bubble->entity->colli->shapes[0].flags & kShapeDisabled) << row;
            EXPECT_FLOAT_EQ(bubble->entity->scale.y, 0.0f) << row;
            Step(49);
            EXPECT_EQ(CountTasks(kBubbleName), 1) << row;
            EXPECT_NEAR(bubble->entity->scale.y, -0.98f, 1e-5f) << row;
            Step(2);
            EXPECT_EQ(CountTasks(kBubbleName), 0) << row;
            EXPECT_EQ(CountTasks(kPieceName), 0) << row;
        } else {
            EXPECT_FLOAT_EQ(Work(bubble)->velocity.y, 0.0f) << row;
        }
        ExpectReleased();
    }
}

TEST_F(CaptBulletTest, AnyOtherTouchMakesItFade) {
    ASSERT_NE(AddPlayer(0, {60, 0, 0}), nullptr);
    const qzVector at = {0, 10, 0}, still = {0, 0, 0};
    Task* bubble = EnemyCaptBulletCreate(nullptr, &at, &still);
    ASSERT_NE(bubble, nullptr);
    Step(6);
    bubble->entity->flags |= 0x4; // hit by something that is no player
    Step();
    EXPECT_EQ(bubble->entity->action, kCaptFading);
    // A still bubble has no direction to move on along as it starts fading.
    EXPECT_FLOAT_EQ(bubble->entity->pos.x, 0.0f);
    EXPECT_FLOAT_EQ(bubble->entity->pos.y, 10.0f);
    EXPECT_FLOAT_EQ(bubble->entity->pos.z, 0.0f);
    ExpectReleased();
}

TEST_F(CaptBulletTest, APlayerWhoLeavesItsSlotIsLetGo) {
    ASSERT_NE(AddPlayer(0, {40, 0, 0}), nullptr);
    ASSERT_NE(AddPlayer(1, {0, 0, 0}, 0, {{0, 0, 0}, 100}), nullptr);
    const qzVector at = {0, enemycourse::kPlayerBodyHeight, 0}, still = {0, 0, 0};
    Task* bubble = EnemyCaptBulletCreate(nullptr, &at, &still);
    ASSERT_NE(bubble, nullptr);
    Step(8);
    ASSERT_EQ(bubble->entity->action, kCaptHolding);
    EXPECT_EQ(bubble->entity->command, 1);
    // Player 2's character goes (a two-player drop-out): its slot is empty.
    TaskDelete(PlayerTasks[1]);
    Step();
    EXPECT_EQ(CountTasks(kBubbleName), 0);
    EXPECT_EQ(CountTasks(kPieceName), 8);
    ExpectReleased();
}

TEST_F(CaptBulletTest, StoppedTimeFreezesItButKeepsItInTheCollisionList) {
    ASSERT_NE(AddPlayer(0, {60, 0, 0}), nullptr);
    const qzVector at = {0, 10, 0}, shot = {0.5f, 0, 0};
    Task* bubble = EnemyCaptBulletCreate(nullptr, &at, &shot);
    ASSERT_NE(bubble, nullptr);
    Step(2);
    const qzVector before = bubble->entity->pos;
    const std::int32_t roll = bubble->entity->rot.z;
    const std::uint16_t timer = bubble->entity->counter;
    TimeStopMask = 1;
    LandPolygonCacheUpdate();
    TaskRunAll();
    EXPECT_EQ(CollisionLists.counts[3], 1);
    CollisionPass();
    EXPECT_FLOAT_EQ(bubble->entity->pos.x, before.x);
    EXPECT_EQ(bubble->entity->rot.z, roll);
    EXPECT_EQ(bubble->entity->counter, timer);
    TimeStopMask = 0;
    Step();
    EXPECT_FLOAT_EQ(bubble->entity->pos.x, before.x + 0.5f);
    EXPECT_EQ(bubble->entity->rot.z, roll + 5120);
    EXPECT_EQ(bubble->entity->counter, timer + 1);
    ExpectReleased();
}

TEST_F(CaptBulletTest, TwoBubblesHoldOnePlayerAndBothBurst) {
    ASSERT_NE(AddPlayer(0, {0, 0, 0}, 0, {{0, 0, 0}, 20}), nullptr);
    const qzVector a = {0, enemycourse::kPlayerBodyHeight, 1}, b = {0, enemycourse::kPlayerBodyHeight, -1};
    const qzVector still = {0, 0, 0};
    Task* first = EnemyCaptBulletCreate(nullptr, &a, &still);
    Task* second = EnemyCaptBulletCreate(nullptr, &b, &still);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Step(8);
    EXPECT_EQ(first->entity->action, kCaptHolding);
    EXPECT_EQ(second->entity->action, kCaptHolding);
    EXPECT_EQ(Commands(0), (std::vector<int>{kCaptCommand}));
    Step(25);
    EXPECT_EQ(CountTasks(kBubbleName), 0);
    EXPECT_EQ(CountTasks(kPieceName), 16);
    ExpectReleased();
}

TEST_F(CaptBulletTest, ItsArchiveLoadsOncePerStageAndGoesWithTheStagesTasks) {
    ASSERT_TRUE(demodata::WriteEnemyShotLists(DataFolder()));
    ASSERT_NE(AddPlayer(0, {60, 0, 0}), nullptr);
    const qzVector at = {0, 10, 0}, shot = {0.1f, 0, 0};
    ASSERT_NE(EnemyCaptBulletCreate(nullptr, &at, &shot), nullptr);
    ASSERT_NE(EnemyCaptTex.owner, nullptr);
    EXPECT_NE(EnemyCaptTex.list, nullptr);
    ASSERT_NE(EnemyCaptBulletCreate(nullptr, &at, &shot), nullptr);
    EXPECT_EQ(CountTasks("ManTex"), 1);
    ExpectReleased();
    EXPECT_EQ(EnemyCaptTex.owner, nullptr);
    EXPECT_EQ(EnemyCaptTex.list, nullptr);
}

TEST_F(CaptBulletTest, TheBurstSendsEightPiecesAnEighthOfATurnApart) {
    platform::crt::Srand(77);
    float r[3 * 8];
    for (float& v : r) v = static_cast<float>(platform::crt::Rand()) / 32768.0f;
    platform::crt::Srand(77);
    const qzVector at = {10, 20, 30};
    const qzAngle3 level = {0, 0, 0};
    EnemyCaptPiecesBurst(&at, &level);
    ASSERT_EQ(CountTasks(kPieceName), 8);
    Task* t = TaskLevelHeads[3];
    float firstAngle = 0.0f;
    for (int i = 0; i < 8; ++i, t = t->next) {
        SCOPED_TRACE(i);
        const auto* p = static_cast<const CaptPiece*>(t->work4);
        ASSERT_NE(p, nullptr);
        // Out by 0.4 + 0.6 r and down by 0.6 - 0.4 r, turned about y only.
        EXPECT_NEAR(std::hypot(p->velocity.x, p->velocity.z), 0.4f + 0.6f * r[3 * i], 1e-5f);
        EXPECT_NEAR(p->velocity.y, -0.6f + 0.4f * r[3 * i + 1], 1e-6f);
        EXPECT_NEAR(p->fade, 0.8f + 0.4f * r[3 * i + 2], 1e-6f);
        EXPECT_FLOAT_EQ(p->size, 1.0f);
        // Set off by its x and y velocity; z is left.
        EXPECT_FLOAT_EQ(p->position.x, at.x + p->velocity.x);
        EXPECT_FLOAT_EQ(p->position.y, at.y + p->velocity.y);
        EXPECT_FLOAT_EQ(p->position.z, at.z);
        // The first already an eighth of a turn round, each next one more.
        const float angle = std::atan2(p->velocity.z, p->velocity.x);
        if (i == 0) {
            firstAngle = angle;
            EXPECT_NEAR(std::fabs(p->velocity.x), std::fabs(p->velocity.z), 1e-5f);
        } else {
            const float turn = std::remainder(angle - firstAngle, 2.0f * static_cast<float>(M_PI));
            EXPECT_NEAR(std::fabs(turn), std::fabs(std::remainder(i * static_cast<float>(M_PI) / 4.0f, 2.0f * static_cast<float>(M_PI))), 1e-4f);
        }
    }
    ExpectReleased();
}

} // namespace e_capt_test
