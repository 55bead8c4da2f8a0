// The rocket missile: what each kind waits for, a whole shot from the switch
// to the hit written into a linked word for one frame, aiming yaw first, the
// spent pod staying spent, and the pod's deletion with its hit body.
#include "src/world/enemy_work.h"
#include "src/object/o_rocketmissile.h"

#include "graphics/model/qz_object.h"
#include "src/effect/particlecore.h"
#include "src/collision/c_colli.h"
#include "src/object/o_container.h"
#include "src/object/o_switch.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

namespace {

using objecttest::ObjectLandTest;

constexpr std::uint8_t kMissileRow = kTaskEntity | kTaskWork3;

class MissileTest : public ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        EnemyTagCountsClear();
        node = {};
        MissileModels = {};
        MissileModels.podNode = &node;
        MissileModels.podRadius = 10.0f;
        player = AddPlayer(0, 0, {0, 0, 300});
    }
    void TearDown() override {
        ObjLinkUnregister(&link);  // found by its address, filled or not
        ObjectLandTest::TearDown();
        EnemyTagCountsClear();
        MissileModels = {};
    }
    // A pod at the origin aiming at `target`; rotation x and z as placed.
    Task* Pod(qzVector target, int rotX, int rotZ) {
        Task* t = PlaceKept(ObjectRocketMissile, {0, 0, 0}, target, {rotX, 0, rotZ}, kMissileRow);
        pod = t;
        Frame();
        return t;
    }
    static MissileWork* Work(Task* t) { return static_cast<MissileWork*>(t->work2); }
    static int Mode(Task* t) { return t->entity->action; }
    // Frames with the player kept where it stands, until the pod's mode is
    // `mode` (at most `limit` frames): the frames run.
    int RunUntil(int mode, int limit) {
        int n = 0;
        while (Mode(pod) != mode && n < limit) {
            player->entity->pos = stand;
            player->entity->flags |= kEntityOnGround;
            Frame();
            ++n;
        }
        return n;
    }
    void StepOnPad() { stand = MissilePadPoint(pod); }
    qzObject node;
    Task* player = nullptr;
    Task* pod = nullptr;
    qzVector stand{0, 0, 300};
    const qzVector* link = nullptr;
};

TEST_F(MissileTest, WhatEachKindWaitsFor) {
    struct Case {
        int rotX, rotZ;
        bool switchOn, linked, enemiesLeft, playerNear;
        bool rises;
    } cases[] = {
        {0, 0x80 | 4, false, false, false, true, true},   // free, repeat: at once
        {0, 4, false, false, false, true, false},         // keyed: waits for a link under its key
        {0, 4, false, true, false, true, true},
        {2, 0x80 | 4, false, false, false, true, false},  // switch kind: waits for switch 4
        {2, 0x80 | 4, true, false, false, true, true},
        {3, 0x80 | 4, false, false, true, true, false},   // enemies of tag 4 left
        {3, 0x80 | 4, false, false, false, false, false}, // nobody within 100
        {3, 0x80 | 4, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        if (c.switchOn) SwitchTurnOn(4);
        if (c.linked) ObjLinkRegister(4, &link);
        EnemyTagCounters[4] = c.enemiesLeft ? 1 : 0;
        stand = c.playerNear ? qzVector{0, 0, 50} : qzVector{0, 0, 300};
        Task* t = Pod({40, 9, 0}, c.rotX, c.rotZ);
        RunUntil(kMissileRising, 1);
        EXPECT_EQ(Mode(t) == kMissileRising, c.rises) << c.rotX << " " << c.rotZ << " " << c.switchOn;
        TaskDelete(t);
        ObjLinkUnregister(&link);
        link = nullptr;
        SwitchStatesReset();
    }
}

TEST_F(MissileTest, ASwitchPodFiresOncePerPressAndTellsItsLinks) {
    SwitchTurnOn(3);
    ObjLinkRegister(3, &link);
    Task* t = Pod({40, 9, 0}, 2, 0x80 | 3);
    StepOnPad();
    EXPECT_EQ(RunUntil(kMissileRising, 2), 1);
    EXPECT_LT(RunUntil(kMissileAiming, 300), 300);
    EXPECT_FLOAT_EQ(Work(t)->pos.y, 9.0f);
    EXPECT_FLOAT_EQ(Work(t)->fin, 7.0f);
    EXPECT_LT(RunUntil(kMissileFlying, 100), 100);
    EXPECT_FLOAT_EQ(Work(t)->flame, 1.0f);
    EXPECT_LT(RunUntil(kMissileHit, 20), 20);
    EXPECT_EQ(link, &Work(t)->pos);  // the linked word sees the hit for one frame
    Frame();
    EXPECT_EQ(link, nullptr);
    EXPECT_EQ(Mode(t), kMissileLoading);
    EXPECT_EQ(SwitchStates[3], kSwitchChanged);  // turned off, so it fires once per press
    EXPECT_FLOAT_EQ(Work(t)->pos.y, 0.0f);  // back on the pod
    Frame(5);
    EXPECT_EQ(Mode(t), kMissileLoading);
}

TEST_F(MissileTest, LeavingThePadStopsTheMissileAtTheTop) {
    Task* t = Pod({40, 9, 0}, 0, 0x80);
    EXPECT_EQ(RunUntil(kMissileAiming, 400), 400);
    EXPECT_EQ(Mode(t), kMissileRising);
    EXPECT_FLOAT_EQ(Work(t)->fin, 7.0f);
    StepOnPad();
    EXPECT_EQ(RunUntil(kMissileAiming, 2), 1);
}

TEST_F(MissileTest, AimsYawFirstAtMost320AFrame) {
    Task* t = Pod({0, 30, 40}, 0, 0x80);
    StepOnPad();
    RunUntil(kMissileAiming, 300);
    ASSERT_EQ(Mode(t), kMissileAiming);
    RunUntil(-1, 1);
    EXPECT_EQ(Work(t)->yaw, -320);
    EXPECT_EQ(Work(t)->pitch, 0);
    RunUntil(-1, 50);
    EXPECT_EQ(Work(t)->yaw, -320 * 51);
    EXPECT_EQ(Work(t)->pitch, 0);
    RunUntil(-1, 1);
    EXPECT_EQ(Work(t)->yaw, -16384);  // 51.2 steps: the last one short
    EXPECT_EQ(Work(t)->pitch, 320);   // the pitch turns once the yaw matches
}

// A pod away from the world's origin: the exhaust of the aiming missile
// leaves its nozzle beside the missile.
TEST_F(MissileTest, ExhaustLeavesTheNozzleAwayFromTheOrigin) {
    ParticleCoreTask();
    ParticleTask->exec(ParticleTask);
    pod = PlaceKept(ObjectRocketMissile, {300, 20, -50}, {400, 29, -50}, {0, 0, 0x80}, kMissileRow);
    Frame();
    StepOnPad();
    EXPECT_FLOAT_EQ(stand.x, 284.9f);
    EXPECT_FLOAT_EQ(stand.y, 22.6f);
    ASSERT_LT(RunUntil(kMissileAiming, 300), 300);
    RunUntil(-1, 3);
    ASSERT_EQ(Mode(pod), kMissileAiming);
    const qzVector at = Work(pod)->pos;
    EXPECT_FLOAT_EQ(at.x, 300.0f);
    int puffs = 0;
    for (ParticleDesc* d = ParticleActiveList; d; d = d->nextActive)
        for (ParticleRecord* r = d->first; r; r = r->next) {
            ++puffs;  // only the missile makes particles here
            // The nozzle lies within a unit of the missile; a puff moves at
            // most 3.1 a frame and none has moved more than four times.
            EXPECT_NEAR(r->pos.x, at.x, 15.0f);
            EXPECT_NEAR(r->pos.y, at.y, 15.0f);
            EXPECT_NEAR(r->pos.z, at.z, 15.0f);
        }
    EXPECT_GT(puffs, 0);
    TaskDelete(pod);
    ParticleCoreDestroy(ParticleTask);
}

// The flame's colour: grey level = strength x 255, x 0.6 on odd frames.
TEST(MissileFlame, ColourByStrengthAndFlicker) {
    struct Row {
        float strength;
        std::uint32_t frame;
        std::uint32_t argb;
    } rows[] = {
        {1.0f, 2, 0xFFFFFFFFu}, {1.0f, 3, 0xFF999999u},  // 153 on the odd frame
        {0.5f, 4, 0xFF7F7F7Fu}, {0.5f, 5, 0xFF4C4C4Cu},  // 127.5 and 76.5, truncated
        {0.0f, 6, 0xFF000000u}, {1.5f, 8, 0xFFFFFFFFu},  // held to 0..1
    };
    for (const Row& r : rows) EXPECT_EQ(MissileFlameColour(r.strength, r.frame), r.argb) << r.strength << " " << r.frame;
}

TEST_F(MissileTest, TouchedAfter15FramesOfFlightItExplodesWhereItIs) {
    ObjLinkRegister(0, &link);
    Task* t = Pod({400, 9, 0}, 0, 0x80);
    StepOnPad();
    RunUntil(kMissileFlying, 300);
    ASSERT_EQ(Mode(t), kMissileFlying);
    Task* body = t->firstChild;
    ASSERT_NE(body, nullptr);
    Touch(body, player);
    RunUntil(-1, 1);
    EXPECT_EQ(Mode(t), kMissileFlying);  // too early: it flies on
    RunUntil(-1, 15);
    EXPECT_EQ(body->spare1.i, 16);
    EXPECT_EQ(body->entity->colli->shapes[0].damage & 3, 2);  // hurts from now on
    Touch(body, player);
    RunUntil(-1, 1);
    EXPECT_EQ(Mode(t), kMissileHit);
    EXPECT_LT(Work(t)->pos.x, 200.0f);  // where it was, not on the target
    EXPECT_EQ(link, &Work(t)->pos);
}

TEST_F(MissileTest, ASpentPodStaysSpentWhenPlacedAgain) {
    Task* t = Pod({40, 9, 0}, 1, 0x80);
    StepOnPad();
    EXPECT_LT(RunUntil(kMissileSpent, 600), 600);
    PlacementEntry* entry = t->setEntry;
    TaskDelete(t);  // under ASan: the hit body, the land record and the work go once each
    EXPECT_EQ(entry->user, 1);
    Task* again = TaskCreateWithWork(kMissileRow, 2, ObjectRocketMissile, "again");
    again->setEntry = entry;
    entry->flags |= kPlacementNoClip;
    pod = again;
    Frame();
    EXPECT_EQ(Mode(again), kMissileSpent);
}

} // namespace
