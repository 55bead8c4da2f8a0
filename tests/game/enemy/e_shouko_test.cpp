// The jet fighter and its trigger: what the fighter takes from the placement,
// its state machine (state, input, next state), the trigger rows and their
// tag bit, the bombing runs of the three bombers and where their bombs land,
// the gunner's shots, a death with shots in flight, the bullet's tail kept in
// the rotation fields, and the path kept whole in the fourth work area.
#include "src/enemy/shouko/e_shouko.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/view/qz_view.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/stage_counters.h"
#include "src/effect/line3d.h"
#include "src/enemy/enemy_damage.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace e_shouko_test {

// The test path: ten points 50 apart along +x, 450 long; the fighter flies
// its first eight segments (to 400 units).
const PathPoint1 kPoints[10] = {
    {0, 0, 50.0f, {0.0f, 0.0f, 0.0f}},   {0, 0, 50.0f, {50.0f, 0.0f, 0.0f}},  {0, 0, 50.0f, {100.0f, 0.0f, 0.0f}},
    {0, 0, 50.0f, {150.0f, 0.0f, 0.0f}}, {0, 0, 50.0f, {200.0f, 0.0f, 0.0f}}, {0, 0, 50.0f, {250.0f, 0.0f, 0.0f}},
    {0, 0, 50.0f, {300.0f, 0.0f, 0.0f}}, {0, 0, 50.0f, {350.0f, 0.0f, 0.0f}}, {0, 0, 50.0f, {400.0f, 0.0f, 0.0f}},
    {0, 0, 0.0f, {450.0f, 0.0f, 0.0f}},
};
// Nine segments of 50 make the stored length of 450; the tenth point ends the path, so its own
// segment length is 0. The fighter covers 25 a frame, so two frames take it from one point to the
// next.
const PathRecord kPath = {kPathAngles, 10, 450.0f, kPoints, nullptr};

constexpr qzVector kHome = {100.0f, 30.0f, 200.0f};

// Counts direct children only. The child list is a ring, so meeting the head again ends the loop,
// and a task without children gives 0.
int CountChildren(const Task* t, TaskFunc exec) {
    int n = 0;
    const Task* head = t->firstChild;
    for (const Task* c = head; c; c = c->next == head ? nullptr : c->next)
        if (c->exec == exec) ++n;
    return n;
}

class EShoukoTest : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // Both path slots share the test path, so a row's path number changes which slot is chosen
        // but not the flight.
        for (const PathRecord*& p : ShoukoPaths) p = &kPath;
        savedBits_ = ShoukoTriggerBits;
        ShoukoTriggerBits = 0;
        TimeStopMask = 0;
        Score = 0;
    }
    void TearDown() override {
        TaskDeleteAll();
        for (const PathRecord*& p : ShoukoPaths) p = nullptr;
        ShoukoTriggerBits = savedBits_;
        TimeStopMask = 0;
        Score = 0;
        ObjectTest::TearDown();
    }
    // Places a fighter and runs it once, which creates its work area and leaves it waiting. rx
    // packs variant, path and bomb start, ry the trigger tag and heading, rz the bomb spread; the
    // target goes in through the placement's scale.
    Task* Fighter(int rx, int ry = 0, int rz = 0, qzVector target = {}) {
        Task* t = Place(EnemyShouko, kHome, target, {rx, ry, rz});
        if (t) EnemyShouko(t);
        return t;
    }
    static EnemyWork* W(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    // Runs the exec of this one task, not the whole task system, so a test decides frame by frame
    // who moves.
    static void Run(Task* t) {
        CollisionQueryReset();
        t->exec(t);
    }
    std::uint16_t savedBits_ = 0;
};

TEST_F(EShoukoTest, CreationReadsVariantPathBombStartTagAndSpread) {
    // rx is read digit by digit from the right. 0x0211 is variant 1, path 1 and bomb start at
    // point 2, which lies 100 along. Values out of range give 0: variant 4, path 2, and start
    // point 11 on a path of ten points. The tag is the low digit of ry, so 0x4005 gives 5 and
    // 0x8010 gives 0, while the high byte is kept apart in auxI1. The spread is signed, as -12
    // shows.
    struct Row {
        int rx, ry, rz;
        int variant, path;
        float start;
        std::uint8_t bit;
        float spread;
    } rows[] = {
        {0x0000, 0x0000, 0, 0, 0, 0.0f, 0, 0.0f},        {0x0003, 0x4005, 30, 3, 0, 0.0f, 5, 30.0f},
        {0x0004, 0x00FF, -12, 0, 0, 0.0f, 15, -12.0f},   {0x0211, 0x8010, 0, 1, 1, 100.0f, 0, 0.0f},
        {0x0720, 0x0000, 0, 0, 0, 350.0f, 0, 0.0f},      {0x0802, 0x0000, 0, 2, 0, 400.0f, 0, 0.0f},
        {0x0B00, 0x0000, 0, 0, 0, 0.0f, 0, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << "rotation 0x" << row.rx << " 0x" << row.ry);
        Task* t = Fighter(row.rx, row.ry, row.rz, {1.0f, 2.0f, 3.0f});
        ASSERT_NE(W(t), nullptr);
        const EntityData* e = t->entity;
        // One byte holds both numbers: the variant in the upper four bits, the path in the lower
        // four.
        EXPECT_EQ(W(t)->auxB0 >> 4, row.variant);
        EXPECT_EQ(W(t)->auxB0 & 0xF, row.path);
        EXPECT_FLOAT_EQ(W(t)->auxV1.z, row.start);
        EXPECT_FLOAT_EQ(W(t)->auxV1.y, row.spread);
        EXPECT_EQ(e->index, row.bit);
        EXPECT_EQ(W(t)->auxI1, row.ry & 0xFF00);
        EXPECT_EQ(e->colli->shapeCount, 6);
        EXPECT_EQ(e->colli->type, 3);
        // Both fields carried placement options and must not be left behind as angles.
        EXPECT_EQ(e->rot.x, 0);
        EXPECT_EQ(e->rot.z, 0);
        EXPECT_EQ(W(t)->flags & 0x14, 0x14);
        EXPECT_EQ(W(t)->turnStep, 0x400);
        EXPECT_FLOAT_EQ(W(t)->target.z, 3.0f);
        EXPECT_EQ(e->action, kShoukoWait);
        TaskDeleteAll();
    }
}

enum Input { kNoBit, kOtherBit, kOwnBit, kMidPath, kPathEnd, kFast, kSlow, kFar, kNear, kAttacked, kNothing };

TEST_F(EShoukoTest, TheStateMachine) {
    // A waiting fighter cannot be hit; in the other attacked rows the hit leads to kShoukoRetire.
    // The end of the path splits the variants: variant 0 slows down, approaches its target and
    // hovers, while the bomber in the table stays in kShoukoPathEnd.
    struct Row {
        int state;
        Input input;
        int variant;
        int next;
    } rows[] = {
        {kShoukoWait, kNoBit, 0, kShoukoWait},          {kShoukoWait, kOtherBit, 0, kShoukoWait},
        {kShoukoWait, kAttacked, 0, kShoukoWait},       {kShoukoWait, kOwnBit, 0, kShoukoPath},
        {kShoukoPath, kMidPath, 0, kShoukoPath},        {kShoukoPath, kPathEnd, 0, kShoukoSlow},
        {kShoukoPath, kPathEnd, 1, kShoukoPathEnd},     {kShoukoPathEnd, kNothing, 2, kShoukoPathEnd},
        {kShoukoSlow, kFast, 0, kShoukoSlow},           {kShoukoSlow, kSlow, 0, kShoukoApproach},
        {kShoukoApproach, kFar, 0, kShoukoApproach},    {kShoukoApproach, kNear, 0, kShoukoHover},
        {kShoukoHover, kNothing, 0, kShoukoHover},      {kShoukoPath, kAttacked, 3, kShoukoRetire},
        {kShoukoHover, kAttacked, 0, kShoukoRetire},    {kShoukoRetire, kNothing, 0, kShoukoRetire},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "state " << row.state << " input " << row.input << " variant " << row.variant);
        Task* p = AddPlayer(0, 0, {kHome.x + 20.0f, kHome.y, kHome.z + 100.0f});
        ASSERT_NE(p, nullptr);
        // Tag 3 makes bit 0x0008 the fighter's own and 0x0004 another's. The target lies 50 ahead
        // of kHome, which the far and near inputs measure from.
        Task* t = Fighter(row.variant, 0x0003, 0, {kHome.x + 50.0f, kHome.y, kHome.z});
        EntityData* e = t->entity;
        EnemyWork* w = W(t);
        e->action = static_cast<std::uint8_t>(row.state);
        switch (row.input) {
        case kOtherBit: ShoukoTriggerBits = 0x0004; break;
        case kOwnBit: ShoukoTriggerBits = 0x0008; break;
        case kMidPath: w->auxV1.x = 100.0f; break;
        // auxV1.x is the distance flown. One step of 25 takes 390 to 415, past the 400 where the
        // flight ends.
        case kPathEnd: w->auxV1.x = 390.0f; break;
        // The two speeds lie on either side of the limit: 0.3 is still slowed down by 0.2, while
        // 0.29 already moves on to the approach. The slow row uses z, so the test is on the speed
        // and not on x alone.
        case kFast: w->velocity = {0.3f, 0.0f, 0.0f}; break;
        case kSlow: w->velocity = {0.0f, 0.0f, 0.29f}; break;
        // With the target at 50, these positions are 1.1 and 0.9 away, so the switch to hovering
        // comes at about one unit.
        case kFar: e->pos = {kHome.x + 48.9f, kHome.y, kHome.z}; break;
        case kNear: e->pos = {kHome.x + 49.1f, kHome.y, kHome.z}; break;
        case kAttacked:
            Touch(t, AttackOf(p));
            e->flags |= kEnemyEntityHit;
            break;
        default: break;
        }
        Run(t);
        EXPECT_EQ(e->action, row.next);
        if (row.state == kShoukoWait && row.next == kShoukoPath) {
            EXPECT_EQ(t->setEntry->flags & (kPlacementPresent | kPlacementLoaded), 0) << "not placed again";
            EXPECT_FLOAT_EQ(w->auxV1.x, 25.0f) << "the first flight step ran";
        }
        if (row.input == kFast) {
            EXPECT_NEAR(w->velocity.x, 0.1f, 1e-6f) << "0.2 slower";
        }
        if (row.input == kAttacked && row.state != kShoukoWait) {
            EXPECT_EQ(Score, static_cast<std::uint32_t>(kShoukoScore));
            EXPECT_EQ(t->exec, TaskDelete) << "no shots in flight: retired in the same frame";
        }
        if (row.state == kShoukoRetire) {
            EXPECT_EQ(t->exec, TaskDelete);
        }
        Score = 0;
        // A bit left set would start the next row's fighter as soon as it runs, even in a row that
        // expects it to wait.
        ShoukoTriggerBits = 0;
        TaskDeleteAll();
    }
}

TEST_F(EShoukoTest, BothTriggerRowsClearTheirBitAndSetItWhenAPlayerTouches) {
    // As for the fighter, the low digit of ry is the tag: 0x1203 clears bit 3, 0x001F bit 15 and
    // 0x0010 bit 0. rx chooses the shape kind, 4 for 0 and 0 for 1.
    struct Row {
        int rx, ry;
        int bit;
    } rows[] = {{0, 0x1203, 3}, {1, 0x001F, 15}, {0, 0x0010, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "rx " << row.rx << " ry " << row.ry);
        Task* p = AddPlayer(0, 0, {kHome.x + 5.0f, kHome.y, kHome.z});
        ASSERT_NE(p, nullptr);
        // With all bits set beforehand, the check after creation shows that the trigger clears its
        // own bit and leaves the other fifteen alone.
        ShoukoTriggerBits = 0xFFFF;
        Task* t = Place(EnemySwShouko, kHome, {20.0f, 10.0f, 20.0f}, {row.rx, row.ry, 0x1234});
        EnemySwShouko(t);
        ASSERT_NE(t->entity->colli, nullptr);
        EXPECT_EQ(t->entity->colli->type, 4);
        EXPECT_EQ(t->entity->colli->shapes[0].kind, row.rx ? 0 : 4);
        EXPECT_EQ(t->entity->rot.z, 0x1200);
        EXPECT_EQ(ShoukoTriggerBits, static_cast<std::uint16_t>(0xFFFF & ~(1 << row.bit)));
        Run(t);
        EXPECT_EQ(ShoukoTriggerBits, static_cast<std::uint16_t>(0xFFFF & ~(1 << row.bit))) << "untouched";
        // The player has stood 5 units away from the start without effect; only a recorded touch
        // sets the bit, after which the trigger is deleted.
        Touch(t, p);
        Run(t);
        EXPECT_EQ(ShoukoTriggerBits, 0xFFFF);
        EXPECT_EQ(t->exec, TaskDelete);
        TaskDeleteAll();
    }
}

TEST_F(EShoukoTest, BombsLandInALineThroughTheTarget) {
    // Seen from above, the way from start to target is (30, 40), 50 long, so its direction is
    // (0.6, 0.8). With a spread of 20 the outer bombs land 15 before and 15 behind the target: 15
    // times the direction is (9, 12), which gives (21, 28) and (39, 52). Pattern 1 hits the target
    // itself.
    const qzVector start = {0.0f, 100.0f, 0.0f}, target = {30.0f, 0.0f, 40.0f};
    struct Row {
        int pattern;
        qzVector landing;
    } rows[] = {{0, {30.0f - 9.0f, 0.0f, 40.0f - 12.0f}}, {1, target}, {2, {39.0f, 0.0f, 52.0f}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pattern);
        const qzVector l = ShoukoBombLanding(start, target, 20.0f, row.pattern);
        EXPECT_NEAR(l.x, row.landing.x, 1e-4f);
        EXPECT_NEAR(l.y, row.landing.y, 1e-4f);
        EXPECT_NEAR(l.z, row.landing.z, 1e-4f);
    }
    // Start and target coincide, so the direction has length 0 and dividing by it would give NaN.
    // The landing point must then be the target.
    const qzVector below = ShoukoBombLanding(target, target, 20.0f, 0);
    EXPECT_FALSE(std::isnan(below.x)) << "a bay straight above the target";
    EXPECT_FLOAT_EQ(below.x, target.x);
}

TEST_F(EShoukoTest, ABombIsDrawnFallingThenLitUpOnLandingAndNotInItsBlast) {
    ASSERT_NE(AddPlayer(0, 0, {0.0f, 0.0f, 50.0f}), nullptr); // keeps the parentless bomb in range
    const qzVector start = {0.0f, 70.0f, 0.0f}, target = {0.0f, 0.0f, 0.0f};
    Task* b = EnemyShoukoBombCreate(nullptr, &start, &target, 0.0f, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->display, EnemyShoukoBombDisplay);
    // Ten frames are enough for 70 at 7 a frame; the limit of 20 only keeps the loop from running
    // on if the bomb never lands.
    for (int i = 0; i < 20 && b->entity->action == 0; ++i) Run(b);
    ASSERT_EQ(b->entity->action, 1) << "landed after falling 70 at 7 a frame";
    EXPECT_EQ(b->display, EnemyShoukoBombLandedDisplay);
    // The flash leaves the colour state as it found it, on every frame.
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // Four different values, none of them the plain white or black a draw might leave behind, so a
    // channel not restored shows up.
    for (int i = 0; i < 4; ++i) ConstantColor[i] = colour[i];
    const std::uint32_t flags = qzControlFlags;
    for (const int timer : {0, 2, 3}) {
        static_cast<EnemyWork*>(b->work2)->timer = timer;
        b->display(b);
        EXPECT_EQ(qzControlFlags, flags) << timer;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(ConstantColor[i], colour[i]) << timer;
    }
    // The timer is still 3 from the last draw, and from there one run takes the bomb out of its
    // landed state into the blast.
    Run(b);
    EXPECT_EQ(b->entity->action, 2);
    EXPECT_EQ(b->display, nullptr) << "the blast draws nothing of the bomb";
}

TEST_F(EShoukoTest, BombersDropTheirRowOfBombs) {
    // Each bomber passes the same three drop points, and the variant decides how many of them
    // release a bomb: three, two or one. That is why param reaches 3 for all bombers while the
    // number of bombs differs; variant 0 does not bomb and keeps 0.
    struct Row {
        int variant;
        int bombs;
    } rows[] = {{1, 3}, {2, 2}, {3, 1}, {0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.variant);
        Task* p = AddPlayer(0, 0, {kHome.x, kHome.y, kHome.z + 100.0f});
        ASSERT_NE(p, nullptr);
        // Bombing starts at point 1 (50 along): drops at 50, 190 and 330.
        Task* t = Fighter(0x0100 | row.variant, 0, 40, {kHome.x + 200.0f, kHome.y - 30.0f, kHome.z});
        ShoukoTriggerBits = 1;
        int bombs = 0;
        // Tag 0 answers to bit 0. The first run both starts the flight and covers 25, so six runs
        // make 150.
        for (int i = 0; i < 6; ++i) Run(t);
        EXPECT_EQ(W(t)->param, row.variant ? 1 : 0) << "at 150 only the drop at 50 was due";
        Run(t);
        EXPECT_EQ(W(t)->param, row.variant ? 1 : 0) << "175 is short of 190";
        Run(t);
        EXPECT_EQ(W(t)->param, row.variant ? 2 : 0) << "200 is past 190";
        // Seven more runs bring the distance to 375: past the third drop at 330, but short of the
        // end of the path at 400.
        for (int i = 0; i < 7; ++i) Run(t);
        bombs = CountChildren(t, EnemyShoukoBombExec);
        EXPECT_EQ(bombs, row.bombs);
        EXPECT_EQ(W(t)->param, row.variant ? 3 : 0);
        TaskDeleteAll();
    }
}

TEST_F(EShoukoTest, ADeathWithShotsInFlightRetiresOnTheNextFrame) {
    Task* p = AddPlayer(0, 0, {kHome.x, kHome.y, kHome.z + 100.0f});
    ASSERT_NE(p, nullptr);
    Task* t = Fighter(3, 0, 0, {kHome.x + 200.0f, kHome.y - 30.0f, kHome.z});
    ShoukoTriggerBits = 1;
    // With bombing from the start of the path, the drop points are 0, 140 and 280, and variant 3
    // uses the middle one. The sixth run reaches 150 and releases the bomb, well within the limit
    // of eight.
    for (int i = 0; i < 8 && CountChildren(t, EnemyShoukoBombExec) == 0; ++i) Run(t);
    ASSERT_EQ(CountChildren(t, EnemyShoukoBombExec), 1);
    Touch(t, AttackOf(p));
    t->entity->flags |= kEnemyEntityHit;
    Run(t);
    EXPECT_EQ(t->entity->action, kShoukoRetire);
    // The bomb is still a child of the fighter, so the task outlives the hit by a frame. A fighter
    // without shots is retired in the frame of the hit itself.
    EXPECT_NE(t->exec, TaskDelete);
    Run(t);
    EXPECT_EQ(t->exec, TaskDelete);
}

TEST_F(EShoukoTest, TheGunnerFiresPairsEveryTenthFrameWhileTimerBitSixIsSet) {
    Task* p = AddPlayer(0, 0, {kHome.x + 200.0f, kHome.y, kHome.z});
    ASSERT_NE(p, nullptr);
    Task* t = Fighter(0, 0, 0, {kHome.x, kHome.y, kHome.z});
    t->entity->action = kShoukoHover;
    W(t)->auxI0 = 0;
    // One count below 0x40, so the frames that follow have bit six set. Two volleys of two bullets
    // in twenty frames make four.
    t->entity->counter = 0x3F;
    for (int i = 0; i < 20; ++i) Run(t);
    EXPECT_EQ(CountChildren(t, EnemyShoukoBulletExec), 4) << "frames 10 and 20 of the on-phase";
    // One count below 0x80, where bit six is clear again. The number of children must stay at four
    // through the next twenty frames.
    t->entity->counter = 0x7F;
    for (int i = 0; i < 20; ++i) Run(t);
    EXPECT_EQ(CountChildren(t, EnemyShoukoBulletExec), 4) << "the off-phase";
}

TEST_F(EShoukoTest, TheBulletTailKeepsItsFloatBitsInTheRotationFields) {
    EntityData e{};
    const float big = std::numeric_limits<float>::max();
    // Values that a conversion to whole numbers would spoil: 1.5 would become 1, 1e-30 would
    // become 0, and the largest float does not fit an int. Only a copy of the bits brings them
    // back.
    const qzVector tails[] = {{1.5f, -2.25f, 1e-30f}, {-0.0f, big, -big}};
    for (const qzVector& tail : tails) {
        ShoukoBulletSetTail(&e, tail);
        const qzVector back = ShoukoBulletTail(&e);
        EXPECT_EQ(back.x, tail.x);
        EXPECT_EQ(back.y, tail.y);
        EXPECT_EQ(back.z, tail.z);
        // Minus zero compares equal to zero, so a lost sign needs this check of its own.
        EXPECT_EQ(std::signbit(back.x), std::signbit(tail.x));
    }
    // Keeps the parentless bullet in range, as the player does for the bomb above.
    Task* p = AddPlayer(0, 0, {kHome.x, kHome.y, kHome.z});
    ASSERT_NE(p, nullptr);
    const qzVector v = {5.0f, 0.0f, 0.0f};
    Task* b = EnemyShoukoBulletCreate(nullptr, &kHome, &v);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->entity->colli, nullptr);
    EXPECT_FLOAT_EQ(b->entity->colli->radius, 7.0f);
    const qzVector head0 = b->entity->pos, tail0 = ShoukoBulletTail(b->entity);
    // The tail starts 4 behind the head along the flight. The step below moves both by the full
    // velocity of 5, so the streak keeps its length.
    EXPECT_NEAR(head0.x - tail0.x, 4.0f, 1e-4f);
    b->exec(b);
    EXPECT_NEAR(b->entity->pos.x, head0.x + 5.0f, 1e-4f);
    EXPECT_NEAR(ShoukoBulletTail(b->entity).x, tail0.x + 5.0f, 1e-4f);

    ASSERT_EQ(b->display, EnemyShoukoBulletDisplay);
    b->display(b);
    const LineBatch* batch = nullptr;
    // Finds the bullet's batch by colour and by its two points, as the array can hold other lines
    // too.
    for (const LineBatch& l : LineBatches)
        if (l.points && l.colour == kShoukoBulletColour && l.count == 2) batch = &l;
    ASSERT_NE(batch, nullptr) << "one segment in the bullet colour";
    EXPECT_FLOAT_EQ(batch->points[0].x, tail0.x + 5.0f) << "from the tail";
    EXPECT_FLOAT_EQ(batch->points[1].x, head0.x + 5.0f) << "to the head";
}

TEST_F(EShoukoTest, TheFourthWorkAreaKeepsTheWholePathPointer) {
    static_assert(sizeof(ShoukoRecord::path) == sizeof(void*));
    // On the heap the record's address can need more than 32 bits, so a path pointer cut to a
    // narrower field would not compare equal below.
    auto far = std::make_unique<PathRecord>(kPath);
    ShoukoPaths[1] = far.get();
    // Path digit 1, which picks the slot that was just pointed at the heap record.
    Task* t = Fighter(0x0010);
    ASSERT_NE(t->work4, nullptr);
    EXPECT_EQ(static_cast<const ShoukoRecord*>(t->work4)->path, far.get());
    // The fighter goes while the record it points to still exists, as the record is freed at the
    // end of this function. TearDown then clears the slot in ShoukoPaths.
    TaskDeleteAll();
}

} // namespace e_shouko_test
