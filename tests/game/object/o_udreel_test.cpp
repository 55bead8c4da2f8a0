// The pulley: the rope lengths from the parameters, the 61 frames before the
// handle can be grabbed, a ride up and the handle's return, the bounce off the
// reel, the holder's drop by physics kind, and the drop at the stage's end.
#include "src/object/o_udreel.h"

#include "graphics/model/qz_object.h"
#include "src/collision/c_colli.h"
#include "src/player/player.h"
#include "src/stage/stage_game.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using objecttest::ObjectLandTest;

class PulleyTest : public ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        node = {};
        PulleyModels = {};
        PulleyModels.reelNode = &node;
        PulleyModels.reelRadius = 10.0f;
    }
    void TearDown() override {
        ObjectLandTest::TearDown();
        PulleyModels = {};
        StageOver = 0;
    }
    // A pulley at (0, 100, 0); rotation x bit 0 = home at the bottom.
    Task* Pulley(qzVector parameters, int homeBottom) {
        Task* t = PlaceKept(ObjectPulley, {0, 100, 0}, parameters, {homeBottom, 0, 0});
        Frame();
        return t;
    }
    static PulleyWork* Work(Task* t) { return static_cast<PulleyWork*>(t->work2); }
    // Frames with the holder hanging on (its action kept at the hanging one).
    void Hang(Task* player, int frames) {
        for (int i = 0; i < frames; ++i) {
            player->entity->action = 51;
            Frame();
        }
    }
    void Grab(Task* pulley, Task* player) {
        Frame(61);
        Touch(pulley, player);
        Frame();
    }
    qzObject node;
};

TEST_F(PulleyTest, RopeLengthsAndHome) {
    struct Case {
        qzVector parameters;
        int homeBottom;
        float top, bottom, rope;
        int state;
    } cases[] = {
        {{3, 1, 0}, 1, 20, 80, 80, 0},
        {{1, 3, 0}, 0, 20, 80, 20, 3},
        {{0, 0, 0}, 1, 0, 20, 20, 0},
    };
    for (const Case& c : cases) {
        Task* t = Pulley(c.parameters, c.homeBottom);
        EXPECT_FLOAT_EQ(PulleyTop(t), c.top);
        EXPECT_FLOAT_EQ(PulleyBottom(t), c.bottom);
        EXPECT_FLOAT_EQ(Work(t)->rope, c.rope);
        EXPECT_EQ(t->entity->command, c.state);
        EXPECT_NE(Work(t)->land, nullptr);
        TaskDelete(t);  // under ASan: the land record back to its pool, the work freed once
    }
}

TEST_F(PulleyTest, HandleCanBeGrabbedOnlyAfter61Frames) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    Task* t = Pulley({3, 1, 0}, 1);
    Frame(60);
    EXPECT_EQ(t->entity->index, 60);
    EXPECT_NE(t->entity->colli->shapes[0].flags & 0x10, 0u);
    Touch(t, p);
    Frame();
    EXPECT_EQ(t->entity->action & kPulleyHeld, 0);
    EXPECT_EQ(t->entity->index, 61);
    Touch(t, p);
    Frame();
    EXPECT_EQ(t->entity->action & kPulleyHeld, kPulleyHeld);
    EXPECT_EQ(t->entity->counter, 0);
    EXPECT_FLOAT_EQ(Work(t)->speed, 1.0f);
    EXPECT_EQ(p->entity->command, 20);
    EXPECT_EQ(PlayerWorks[0]->commandParam, 75u);
    // The handle sphere hangs 4.5 below the handle's rope end: -(80 + 8) - 4.5.
    EXPECT_FLOAT_EQ(t->entity->colli->shapes[0].centre.y, -92.5f);
}

TEST_F(PulleyTest, RideUpThenTheHandleGoesBackDown) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    Task* t = Pulley({3, 1, 0}, 1);
    Grab(t, p);
    Hang(p, 1);
    EXPECT_EQ(t->entity->command, 1);
    EXPECT_FLOAT_EQ(Work(t)->rope, 80.0f);  // the grab frame's state change; the bounce starts next
    Hang(p, 1);
    EXPECT_FLOAT_EQ(Work(t)->rope, 81.0f);  // lowered a little first
    EXPECT_FLOAT_EQ(Work(t)->speed, 0.98f);
    int frames = 0;
    while (t->entity->command == 1 && frames < 100) Hang(p, 1), ++frames;
    EXPECT_EQ(t->entity->command, 2);
    float fastest = 0.0f;
    while (!(t->entity->action & kPulleyAtTop) && frames < 200) {
        Hang(p, 1), ++frames;
        fastest = std::fmin(fastest, Work(t)->speed);
    }
    EXPECT_FLOAT_EQ(fastest, -2.5f);
    EXPECT_LT(Work(t)->rope, 20.0f);
    // The holder is kept under the handle: handle y minus its drop.
    EXPECT_FLOAT_EQ(p->entity->pos.y, 100.0f + Work(t)->handleOffset - PulleyHolderDrop(0));
    p->entity->action = 0;  // lets go
    Frame();
    EXPECT_EQ(t->entity->action & kPulleyLetGo, kPulleyLetGo);
    Frame();
    EXPECT_EQ(t->entity->action & (kPulleyHeld | kPulleyLetGo), 0);
    EXPECT_EQ(t->entity->command, 4);  // home at the bottom: the empty handle goes down
    EXPECT_FLOAT_EQ(Work(t)->rope, 20.0f);
    Frame(200);
    EXPECT_EQ(t->entity->command, 0);
    EXPECT_FLOAT_EQ(Work(t)->rope, 80.0f);
}

TEST_F(PulleyTest, TheHandleBouncesOffTheReel) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    Task* t = Pulley({1, 3, 0}, 0);
    t->entity->action = kPulleyHeld | kPulleyAtTop;
    t->entity->command = 2;
    t->entity->counter = 0;
    Work(t)->rope = -4.0f;
    Work(t)->speed = -2.5f;
    Hang(p, 1);
    EXPECT_FLOAT_EQ(Work(t)->rope, -5.0f);
    EXPECT_FLOAT_EQ(Work(t)->speed, 2.5f * 0.92f + 2.5f);  // - (-5 - 20) x 0.1
}

TEST_F(PulleyTest, TheStageEndDropsTheHolderWithoutAThrow) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    Task* t = Pulley({3, 1, 0}, 1);
    Grab(t, p);
    Hang(p, 3);
    t->entity->action |= kPulleyLetGo;
    StageOver = 1;
    const qzAngle3 before = p->entity->rot;
    Frame();
    EXPECT_EQ(t->entity->action & (kPulleyHeld | kPulleyLetGo), 0);
    EXPECT_EQ(p->entity->rot.y, before.y);  // a throw would have turned the holder
}

TEST_F(PulleyTest, HolderDropByPhysicsKind) {
    struct Case {
        int kind;
        float drop;
    } cases[] = {{0, 16.3f}, {1, 16.3f}, {2, 16.5f}, {3, 16.5f}, {4, 17.7f}, {5, 15.4f}, {6, 35.0f},
                 {7, 34.8f}, {8, 16.2f}, {9, 16.5f}, {11, 16.5f}, {12, 16.8f}, {13, 34.5f}, {14, 34.9f},
                 {15, 15.8f}, {16, 17.5f}, {17, 16.5f}, {-1, 16.5f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(PulleyHolderDrop(c.kind), c.drop) << c.kind;
}

} // namespace
