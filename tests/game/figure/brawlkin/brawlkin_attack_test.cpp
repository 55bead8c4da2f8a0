// The treasure hunters' attacks: the stick's full turn, the offers, the
// punch combo with its queue, the dash's last hit and the uppercut, the
// collision shapes per action and the bounding radius, and throwing.
#include "src/figure/brawlkin/brawlkin.h"

#include "src/collision/c_colli.h"
#include "src/core/pad.h"
#include "src/player/pl_motion.h"
#include "tests/game/figure/brawlkin/hunter_fixture.h"

#include <cmath>
#include <cstring>

namespace playertest {
namespace {

class BrawlkinAttackTest : public HunterTest {
protected:
    void SetUp() override {
        HunterTest::SetUp();
        Buttons(false, false);
        StickMagnitude[0] = 0.0f;
    }
    void TearDown() override {
        Buttons(false, false);
        StickMagnitude[0] = 0.0f;
        HunterTest::TearDown();
    }
    static void Buttons(bool pressed, bool held) {
        ButtonBXPressed[0] = pressed;
        ButtonBXHeld[0] = held;
    }
    // One frame of the offers with the stick at `angle` (none when negative).
    void Offer(std::int32_t angle) {
        StickMagnitude[0] = angle < 0 ? 0.0f : 1.0f;
        StickAngle[0] = angle < 0 ? 0 : angle;
        work_->contextActionCount = 0;
        BrawlkinAddPunchContext(e_, work_);
    }
    int Offered() const { return work_->contextActionCount ? work_->contextActions[0] : -1; }
    CollisionShape* Shapes() const { return e_->colli->shapes; }
};

TEST_F(BrawlkinAttackTest, AFullTurnOfTheStickOffersTheSpinRise) {
    // Steps of 0x700 from 0x700 over a ring of zeros: the 37th record passes
    // the starting angle again (0x10300 wraps to 0x300, the entry before it
    // lies 0x400 ahead); 36 records do not.
    for (int records : {36, 37}) {
        std::memset(w_->stickRing, 0, sizeof w_->stickRing);
        w_->stickRingIndex = 0;
        w_->spinWindow = 0;
        for (int k = 1; k <= records; ++k) Offer(0x700 * k);
        EXPECT_EQ(w_->spinWindow, records == 37 ? 60 : 0) << records;
        EXPECT_EQ(Offered(), records == 37 ? 77 : 71) << records;
    }
    // The window counts down and stops detecting while open.
    Offer(-1);
    EXPECT_EQ(w_->spinWindow, 59);
    EXPECT_EQ(Offered(), 77);

    // Half a turn one way and back the other is no circle.
    std::memset(w_->stickRing, 0, sizeof w_->stickRing);
    w_->spinWindow = 0;
    for (int k = 1; k <= 40; ++k) Offer(0x800 * (k <= 20 ? k : 40 - k) + 0x100);
    EXPECT_EQ(w_->spinWindow, 0);
}

TEST_F(BrawlkinAttackTest, StandingAndRunningOfferThePunchAndTheDash) {
    const float jog = work_->physics.jogSpeed;
    struct Case {
        int action;
        float speed;
        int offered;
    };
    const Case cases[] = {{0, jog, 71},  {1, jog + 0.01f, 74}, {12, 0.0f, 71}, {17, jog + 1.0f, 74},
                          {64, 0.0f, 71}, {10, 0.0f, -1},      {2, 0.0f, -1}};
    for (const Case& c : cases) {
        e_->action = static_cast<std::uint8_t>(c.action);
        work_->speed.x = c.speed;
        Offer(-1);
        EXPECT_EQ(Offered(), c.offered) << c.action << "/" << c.speed;
    }
}

TEST_F(BrawlkinAttackTest, APressDuringAHitQueuesTheNext) {
    e_->flags = kEntityOnGround;
    BrawlkinStartPunch(e_, work_);
    EXPECT_EQ(e_->action, 71);
    EXPECT_EQ(work_->motion.requestedEntry, 109);
    EXPECT_TRUE(e_->flags & 0x400);

    // Pressed once, then held: the hit ends into the second punch.
    Buttons(true, true);
    EXPECT_EQ(BrawlkinComboStep(e_, work_), 0);
    Buttons(false, true);
    EXPECT_EQ(BrawlkinComboStep(e_, work_), 0);
    work_->motion.flags = kMotionFlagEnd;
    EXPECT_EQ(BrawlkinComboStep(e_, work_), 1);
    EXPECT_EQ(e_->action, 72);
    EXPECT_EQ(w_->queuedPunch, 1);
    EXPECT_EQ(w_->actionCounter, 0);

    // Released without a press in this hit: the attack ends near its end.
    work_->motion.flags = 0;
    Buttons(false, false);
    EXPECT_EQ(BrawlkinComboStep(e_, work_), 0);
    work_->motion.flags = kMotionFlagNearEnd;
    EXPECT_EQ(BrawlkinComboStep(e_, work_), 1);
    EXPECT_EQ(e_->action, 1);
    EXPECT_FALSE(e_->flags & 0x400);

    // The third punch rises and ends on its first frame without upward speed.
    BrawlkinStartPunch(e_, work_);
    e_->action = 72;
    work_->motion.flags = kMotionFlagNearEnd;
    Buttons(true, true);
    EXPECT_EQ(BrawlkinComboStep(e_, work_), 1);
    EXPECT_EQ(e_->action, 73);
    EXPECT_FLOAT_EQ(work_->speed.y, 2.4f);
    e_->flags = 0; // in the air
    work_->speed.y = 0.01f;
    EXPECT_EQ(BrawlkinComboStep(e_, work_), 0);
    work_->speed.y = 0.0f;
    EXPECT_EQ(BrawlkinComboStep(e_, work_), 1);
    EXPECT_EQ(e_->action, 10);
    EXPECT_EQ(work_->motion.requestedEntry, 15);

    // In the air the first hits wait.
    e_->action = 71;
    EXPECT_EQ(BrawlkinComboStep(e_, work_), 0);
    EXPECT_EQ(e_->action, 71);
}

TEST_F(BrawlkinAttackTest, TheLastDashHitLastsElevenToFortyFrames) {
    struct Case {
        bool held;
        int endsAt;
    };
    for (const Case& c : {Case{false, 11}, Case{true, 41}}) {
        e_->flags = kEntityOnGround;
        e_->action = 76;
        w_->actionCounter = 0;
        Buttons(false, c.held);
        int frame = 0;
        while (BrawlkinComboStep(e_, work_) == 0 && frame < 100) ++frame;
        EXPECT_EQ(frame + 1, c.endsAt) << c.held; // the run that ended it
        EXPECT_EQ(w_->actionCounter, 0);
        EXPECT_EQ(e_->action, 1);
    }
}

TEST_F(BrawlkinAttackTest, ShapesFollowTheAction) {
    struct Case {
        int action;
        std::uint16_t entityFlags;
        std::uint16_t power;
        int row;
        int attack, defence;
        bool soft;
        int on; // the attack shape switched on, 0 none
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, false, 0},          {71, 0x400, 0, 109, 1, 1, false, 1},
        {72, 0x400, 0, 110, 1, 1, false, 1},   {0, 0x100, 0, 0, 1, 1, false, 0},
        {77, 0, 0, 127, 1, 3, false, 4},       {76, 0, 0, 114, 1, 1, false, 1},
        {78, 0, 0, 115, 2, 1, true, 0},        {78, 0, kPowerInvincible, 115, 3, 3, true, 0},
        {0, 0, kPowerInvincible, 0, 3, 3, false, 0}, {59, 0, 0, 105, 0, 3, false, 2},
    };
    for (const Case& c : cases) {
        e_->action = static_cast<std::uint8_t>(c.action);
        e_->flags = c.entityFlags;
        work_->powerUpFlags = c.power;
        work_->motion.requestedEntry = static_cast<std::int16_t>(c.row);
        Shapes()[0].damage = 0xA0;
        BrawlkinUpdateShapes(work_, e_);
        const CollisionShape* s = Shapes();
        EXPECT_EQ(s[0].damage, 0xA0 | c.attack | (c.defence << 2)) << c.action << "/" << c.row;
        EXPECT_EQ((s[0].flags & kShapeSoft) != 0, c.soft) << c.action;
        for (int i = 1; i <= 4; ++i) {
            const bool on = i == c.on || (c.on == 2 && i == 3);
            EXPECT_EQ((s[i].flags & kShapeDisabled) == 0, on) << c.action << " shape " << i;
        }
    }
}

TEST_F(BrawlkinAttackTest, ShapesArePlacedAndTheRadiusCoversThem) {
    e_->pos = {100.0f, 0.0f, 0.0f};
    e_->rot = {0, 0, 0};
    Shapes()[0].centre = {100.0f, 4.0f, 0.0f};
    Shapes()[1].centre = e_->pos; // every shape counts in the radius, on or off
    // Gliding: the hand sphere 2 ahead, the small one 4.75 behind and 0.75 down.
    work_->motion.requestedEntry = 105;
    BrawlkinUpdateShapes(work_, e_);
    const CollisionShape* s = Shapes();
    EXPECT_FLOAT_EQ(s[2].centre.x, 102.0f);
    EXPECT_FLOAT_EQ(s[2].a, 4.5f);
    EXPECT_FLOAT_EQ(s[3].centre.x, 95.25f);
    EXPECT_FLOAT_EQ(s[3].centre.y, 3.25f);
    // The spin rise: the wide sphere 15 up; the largest reach is 15 + 15.
    work_->motion.requestedEntry = 127;
    BrawlkinUpdateShapes(work_, e_);
    EXPECT_FLOAT_EQ(s[4].centre.y, 15.0f);
    EXPECT_FLOAT_EQ(e_->colli->radius, 1.01f * 30.0f);
    // A punch of the ancient-tribe girl: the sphere at the hand, 8 x 0.65.
    work_->physicsKind = 15;
    work_->nodePoints[1] = {100.0f, 5.0f, 3.0f};
    work_->motion.requestedEntry = 109;
    BrawlkinUpdateShapes(work_, e_);
    EXPECT_FLOAT_EQ(s[1].a, 5.2f);
    EXPECT_FLOAT_EQ(s[1].centre.z, 3.0f);
    // The bat's second hit: foot point 3 and half its height along the foot's axis.
    work_->physicsKind = 5;
    work_->characterId = 5;
    work_->nodePoints[3] = {1.0f, 2.0f, 3.0f};
    work_->nodeAxes[3] = {0.0f, -1.0f, 0.0f};
    work_->motion.requestedEntry = 113;
    BrawlkinUpdateShapes(work_, e_);
    EXPECT_FLOAT_EQ(s[1].a, 8.0f);
    EXPECT_FLOAT_EQ(s[1].centre.y, 2.0f - work_->physics.height * 0.5f);
}

TEST_F(BrawlkinAttackTest, ThrowingNeedsATargetOnTheAimedRows) {
    Task* object = TaskCreateWithWork(kTaskEntity | kTaskWork2, 2, nullptr, "Pot");
    ASSERT_NE(object, nullptr);
    struct Case {
        int row;
        float frame;
        bool thrown;
    };
    const Case cases[] = {{49, 3.0f, false}, {51, 2.0f, false}, {50, 2.9f, false},
                          {50, 3.0f, true},  {52, 2.0f, true},  {52, 1.9f, false}};
    for (const Case& c : cases) {
        e_->flags = kEntityCarrying;
        e_->rot = {0, 0, 0};
        work_->carriedTask = object;
        object->entity->flags = 0x8000;
        auto* move = static_cast<PlayerMoveWork*>(object->work2);
        move->velocity = {0.0f, 0.0f, 0.0f};
        work_->motion.currentEntry = static_cast<std::int16_t>(c.row);
        work_->motion.frame = c.frame;
        EXPECT_EQ(BrawlkinThrowStep(e_, work_), c.thrown ? 1 : 0) << c.row << "/" << c.frame;
        EXPECT_EQ(work_->carriedTask == nullptr, c.thrown) << c.row;
        if (!c.thrown) continue;
        EXPECT_FALSE(e_->flags & kEntityCarrying);
        EXPECT_EQ(object->entity->flags & 0x8000, 0);
        EXPECT_FLOAT_EQ(move->velocity.x, 2.0f);
        EXPECT_FLOAT_EQ(move->velocity.y, 0.8f);
    }
    // Empty hands: the carrying flag goes.
    work_->carriedTask = nullptr;
    e_->flags = kEntityCarrying;
    EXPECT_EQ(BrawlkinThrowStep(e_, work_), 1);
    EXPECT_EQ(BrawlkinThrowStep(e_, work_), 0);
    TaskDelete(object);
}

} // namespace
} // namespace playertest
