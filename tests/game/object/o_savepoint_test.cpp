// The checkpoint: the restart point a player stores by running through, its
// number in one- and two-player play, the heads' spin direction and how they
// come to rest, the ring bonus by ring count, the blinking time of passing,
// the pass kept over a restart, and a miss after it that brings the player
// back there with the clock of passing.
#include "src/object/o_savepoint.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/player/restart.h"
#include "src/stage/stage_setup.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

namespace {

using objecttest::ObjectTest;

constexpr std::uint8_t kSavepointRow = kTaskEntity | kTaskWork3 | kTaskWork4;
constexpr std::uint16_t kPassed = 0x0040;

class SavepointTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        MissionNumber = 0;
        TwoPlayerMode = 0;
        StageNumber = 1;
        StageRingTotal = 0;
        RestartPointReset(0);
        RestartPointReset(1);
        StageTime = {};
    }
    void TearDown() override {
        TwoPlayerMode = 0;
        MissionNumber = 0;
        RestartPointReset(0);
        RestartPointReset(1);
        ObjectTest::TearDown();
    }
    Task* PlaceCheckpoint(qzVector at = {0, 0, 0}, qzAngle3 rot = {}) {
        Task* t = Place(SavepointExec, at, {}, rot, kSavepointRow);
        Frame();
        return t;
    }
    // Player 0 running at `speed` facing `yaw` (as stored in its entity).
    Task* Runner(qzVector at, float speed, std::int32_t yaw = 0x4000) {
        Task* p = AddPlayer(0, 0, at);
        WorkOf(p)->speed = {speed, 0.0f, 0.0f};
        p->entity->rot.y = yaw;
        return p;
    }
};

TEST_F(SavepointTest, PassingStoresTheRestartPointAndTheTime) {
    StageTime = {1, 5, 30};
    Task* p = Runner({3, 0, 40}, 5.0f);
    p->entity->rot.x = 0x100;
    Task* c = PlaceCheckpoint({0, 0, 40});
    EXPECT_EQ(c->entity->action, 1);
    EXPECT_TRUE(c->setEntry->flags & kPlacementKeepRestart);
    EXPECT_FALSE(c->setEntry->flags & kPassed);
    Touch(c, p);
    Frame();
    EXPECT_EQ(c->entity->action, 2);
    EXPECT_TRUE(c->setEntry->flags & kPassed);
    const RestartPoint& r = RestartPoints[0];
    EXPECT_EQ(r.number, 0);
    EXPECT_FLOAT_EQ(r.position.x, 3.0f);
    EXPECT_FLOAT_EQ(r.position.z, 40.0f);
    EXPECT_EQ(r.rotation.x, 0x100);
    EXPECT_EQ(r.minutes, 1);
    EXPECT_EQ(r.seconds, 5);
    const SavepointWork* w = SavepointWorkOf(c);
    EXPECT_EQ(w->minutes[0], 1);
    EXPECT_EQ(w->seconds[0], 5);
    EXPECT_EQ(w->timeCountdown[0], 300);
    EXPECT_EQ(w->spinSpeed, 9102);  // trunc(5 x 10 x 182.04445)
    Frame();
    EXPECT_EQ(w->timeCountdown[0], 299);
    EXPECT_EQ(w->spin, -0x4000 + 9102);
    EXPECT_EQ(w->spinSpeed, 9056);  // trunc(9102 x 0.995)

    // A miss now: the player comes back here with the clock of passing.
    StageTime = {2, 40, 0};
    p->entity->pos = {500.0f, -50.0f, 0.0f};
    PlayerPlaceAtStart(0);
    EXPECT_FLOAT_EQ(p->entity->pos.x, 3.0f);
    EXPECT_FLOAT_EQ(p->entity->pos.z, 40.0f);
    EXPECT_EQ(StageTime.minutes, 1);
    EXPECT_EQ(StageTime.seconds, 5);
}

TEST_F(SavepointTest, OnlyTheFirstPassCounts) {
    Task* p = Runner({0, 0, 0}, 5.0f);
    Task* c = PlaceCheckpoint();
    Touch(c, p);
    Frame();
    p->entity->pos.x = 77.0f;
    Touch(c, p);
    Frame();
    EXPECT_FLOAT_EQ(RestartPoints[0].position.x, 0.0f);
    // A child of a player (an attack shape) never counts.
    Task* c2 = PlaceCheckpoint({0, 0, 10});
    Touch(c2, AttackOf(p));
    Frame();
    EXPECT_EQ(c2->entity->action, 1);
}

TEST_F(SavepointTest, SpinDirectionFollowsTheRunningDirection) {
    // The checkpoint's own yaw 0x1234 is masked to 0x1200; d = 0x1200 + yaw - 0x4000.
    struct Case {
        std::int32_t yaw;
        float sign;
    } cases[] = {
        {0x2E00, 1.0f},           // d = 0: head on
        {0x6E00, 1.0f},           // d = 0x4000: still in front
        {0x6E01, -1.0f},          // just past: from behind
        {0xAE00, -1.0f},          // d = 0x8000
        {0x2E00 - 0x4000, 1.0f},  // d = -0x4000
        {0x2DFF - 0x4000, -1.0f},
    };
    for (const Case& c : cases) {
        Runner({0, 0, 0}, 3.0f, c.yaw);
        EXPECT_FLOAT_EQ(SavepointPassSpeed(0, 0x1234 & 0xFF00), 3.0f * c.sign) << std::hex << c.yaw;
        TaskDeleteAll();
    }
}

TEST_F(SavepointTest, HeadsSlowTipUprightAndRestLit) {
    Task* p = Runner({0, 0, 0}, 2.0f, 0xC000);  // from behind
    Task* c = PlaceCheckpoint();
    Touch(c, p);
    Frame();
    const SavepointWork* w = SavepointWorkOf(c);
    EXPECT_LT(w->spinSpeed, 0);
    EXPECT_FLOAT_EQ(w->lampFrame, 0.0f);  // lit from the first spinning frame
    Frame();
    EXPECT_FLOAT_EQ(w->lampFrame, 1.0f);
    int frames = 0;
    while (c->entity->action == 2 && frames < 5000) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(c->entity->action, 3);
    // Upright as far as the easing goes: a step truncates to 0 once
    // c x 0.1 x 3640 / 8192 < 1, within 22 units of 0.
    EXPECT_GE(w->tilt, 0);
    EXPECT_LE(w->tilt, 22);
    EXPECT_EQ(w->spinSpeed, 0);
    EXPECT_EQ(w->tiltSpeed, 0);
    // The markers carry the pose.
    Frame();
    EXPECT_EQ(w->marker[0]->entity->rot.x, w->tilt);
    EXPECT_FLOAT_EQ(w->marker[1]->entity->pos.x, 15.0f);
    EXPECT_FLOAT_EQ(w->marker[1]->entity->pos.y, 9.8f);
}

TEST_F(SavepointTest, RingBonusByRingCount) {
    struct Case {
        int rings;
        std::uint16_t powerBefore;
        int ringGain;
        int totalGain;
        std::uint16_t powerAfter;
        std::uint32_t score;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},       {19, 0, 0, 0, 0, 0},     {20, 0, 5, 5, 0, 50},
        {39, 0, 5, 5, 0, 50},     {40, 0, 10, 10, 0, 100}, {59, 0, 10, 10, 0, 100},
        {60, 0, 20, 20, 0, 200},  {79, 0, 20, 20, 0, 200}, {80, 0, 0, 0, 0, 200},
        {89, 0, 0, 0, 0, 200},    {90, 0, 0, 0, kPowerBarrier, 200},
        {95, kPowerBarrier, 0, 0, kPowerThunderBarrier, 200},
        {95, kPowerThunderBarrier, 0, 0, kPowerThunderBarrier, 200},
    };
    for (const Case& c : cases) {
        Task* p = Runner({0, 0, 0}, 1.0f);
        WorkOf(p)->powerUpFlags = c.powerBefore;
        PlayerRings[0] = static_cast<std::int16_t>(c.rings);
        StageRingTotal = 100;
        Score = 0;
        Task* cp = PlaceCheckpoint();
        Touch(cp, p);
        Frame();
        EXPECT_EQ(PlayerRings[0], c.rings + c.ringGain) << c.rings;
        EXPECT_EQ(StageRingTotal, 100 + c.totalGain) << c.rings;
        EXPECT_EQ(WorkOf(p)->powerUpFlags & (kPowerBarrier | kPowerThunderBarrier), c.powerAfter) << c.rings;
        EXPECT_EQ(Score, c.score) << c.rings;
        TaskDeleteAll();
    }
}

TEST_F(SavepointTest, AMissedPlayerGetsNoBonus) {
    Task* p = Runner({0, 0, 0}, 1.0f);
    WorkOf(p)->powerUpFlags = kPowerMissed;
    PlayerRings[0] = 50;
    Task* c = PlaceCheckpoint();
    Touch(c, p);
    Frame();
    EXPECT_EQ(PlayerRings[0], 50);
    EXPECT_EQ(c->entity->action, 2);
}

TEST_F(SavepointTest, TimeBlinksInTenFrameStepsForItsFirst120Frames) {
    struct Case {
        int countdown;
        bool shown;
    } cases[] = {
        {300, true}, {291, true}, {290, false}, {281, false}, {280, true}, {271, true}, {270, false},
        {191, true}, {190, false}, {181, false}, {180, true}, {171, true}, {170, true}, {1, true}, {0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(SavepointTimeVisible(c.countdown), c.shown) << c.countdown;
}

TEST_F(SavepointTest, RestartPointNumberInTwoPlayerPlay) {
    struct Case {
        int twoPlayer;
        int character;
        int number;
    } cases[] = {{0, 0, 0}, {1, 0, 0x34}, {1, 1, 0x34}, {1, 2, 0}};
    for (const Case& c : cases) {
        TwoPlayerMode = static_cast<std::uint8_t>(c.twoPlayer);
        Player1Character = c.character;
        Runner({0, 0, 0}, 1.0f);
        Task* cp = PlaceCheckpoint({0, 0, 0}, {0, 0x4034, 0});
        EXPECT_EQ(cp->entity->index, c.number) << c.twoPlayer << " " << c.character;
        // The facing ignores the number byte: the right marker lies 15 along -z.
        EXPECT_NEAR(SavepointWorkOf(cp)->marker[1]->entity->pos.z, -15.0f, 1e-3f);
        TaskDeleteAll();
    }
    Player1Character = 0;
}

TEST_F(SavepointTest, PassedCheckpointComesBackLitAndNoneInMission3) {
    Task* p = Runner({0, 0, 0}, 1.0f);
    Task* c = PlaceCheckpoint();
    Touch(c, p);
    Frame();
    PlacementEntry* entry = c->setEntry;
    TaskDelete(c);
    // Recreated from its entry after a restart.
    Task* again = Place(SavepointExec, {0, 0, 0}, {}, {}, kSavepointRow);
    again->setEntry->flags |= entry->flags & kPassed;
    Frame();
    EXPECT_EQ(again->entity->action, 3);
    EXPECT_EQ(SavepointWorkOf(again)->tilt, 0);
    Frame();
    EXPECT_FLOAT_EQ(SavepointWorkOf(again)->lampFrame, 1.0f);

    MissionNumber = 3;
    Task* none = Place(SavepointExec, {0, 0, 0}, {}, {}, kSavepointRow);
    PlacementEntry* noneEntry = none->setEntry;
    Frame(2);
    EXPECT_FALSE(Alive(none));
    EXPECT_FALSE(noneEntry->flags & kPlacementPresent);
}

} // namespace
