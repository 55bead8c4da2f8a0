// The pieces the treasure hunters' drawing adds: the sunglasses view coming
// down and going off, the glide bank, the dive's after-images and where a
// carried object sits in the hands.
#include "src/figure/brawlkin/brawlkin.h"

#include "graphics/model/qz_object.h"
#include "src/app/main_gc.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/player/pl_archive.h"
#include "src/stage/stage_game.h"
#include "tests/game/figure/brawlkin/hunter_fixture.h"

#include <cmath>
#include <cstring>

namespace playertest {
namespace {

// Adds to the hunter fixture the two globals the sunglasses use and two searches through the task
// lists. TearDown runs even after a failed ASSERT, so a view bit or a button press left by a
// stopped test does not reach the next one.
class BrawlkinDrawTest : public HunterTest {
protected:
    void SetUp() override {
        HunterTest::SetUp();
        HuntersViewMask = 0;
        ButtonAPressed[0] = 0;
    }
    void TearDown() override {
        ButtonAPressed[0] = 0;
        HunterTest::TearDown();
        HuntersViewMask = 0;
    }
    // The level's list is a ring: the walk stops when the next task is the head again, which the
    // loop turns into null. A level with no head gives null at once.
    static Task* Find(TaskFunc exec, int level) {
        Task* head = TaskLevelHeads[level];
        for (Task* t = head; t; t = t->next == head ? nullptr : t->next)
            if (t->exec == exec) return t;
        return nullptr;
    }
    // Counts by name at level 1, passing over tasks without a name before strcmp sees them.
    // Callers compare two counts, since images made earlier may still be in the list.
    static int AfterImages() {
        int n = 0;
        Task* head = TaskLevelHeads[1];
        for (Task* t = head; t; t = t->next == head ? nullptr : t->next)
            n += t->name && std::strcmp(t->name, "ExecutePlayerDrawMotionWithAlphaReducing") == 0;
        return n;
    }
};

TEST_F(BrawlkinDrawTest, TheGlassesComeDownAndAJumpTakesThemOff) {
    // Three more bits are set beside the ground flag, so the exact comparison below shows that the
    // creation clears them and keeps the ground flag.
    e_->flags = 0x2000 | 0x400 | 0x100 | kEntityOnGround;
    CreateBrawlkinSunglassesMan(work_, e_);
    EXPECT_EQ(e_->action, 53);
    EXPECT_EQ(work_->motion.requestedEntry, 135);
    EXPECT_EQ(e_->flags, kEntityOnGround);
    Task* glasses = Find(BrawlkinSunglassesExec, 2);
    ASSERT_NE(glasses, nullptr);
    EXPECT_STREQ(glasses->name, "BrawlkinSunglassesMan");
    // From frame 31 the angle steps 0x400 a frame: 0x2000 on the 39th run.
    for (int run = 1; run <= 38; ++run) BrawlkinSunglassesExec(glasses);
    // Seven steps of 0x400 make 0x1C00, taken on runs 32 to 38. The view bit must still be clear
    // here: it comes with the eighth step, not with the start of the movement.
    EXPECT_EQ(w_->glassesAngle, 0x1C00);
    EXPECT_EQ(HuntersViewMask, 0);
    BrawlkinSunglassesExec(glasses);
    EXPECT_EQ(w_->glassesAngle, 0x2000);
    EXPECT_EQ(HuntersViewMask, 1);
    // Without a press a further run keeps the task going; the press then swaps its exec for
    // TaskDelete. The test calls that delete by hand before it checks the mask and the angle.
    BrawlkinSunglassesExec(glasses);
    EXPECT_EQ(glasses->exec, BrawlkinSunglassesExec);
    ButtonAPressed[0] = 1;
    BrawlkinSunglassesExec(glasses);
    EXPECT_EQ(glasses->exec, TaskDelete);
    TaskDelete(glasses);
    EXPECT_EQ(HuntersViewMask, 0);
    EXPECT_EQ(w_->glassesAngle, 0);

    // The end of play takes them off too.
    ButtonAPressed[0] = 0;
    CreateBrawlkinSunglassesMan(work_, e_);
    glasses = Find(BrawlkinSunglassesExec, 2);
    ASSERT_NE(glasses, nullptr);
    // With the button released above, StageOver alone can end this second pair, and it does so on
    // the first run, long before the angle is down.
    StageOver = 1;
    BrawlkinSunglassesExec(glasses);
    EXPECT_EQ(glasses->exec, TaskDelete);
    StageOver = 0;
}

TEST_F(BrawlkinDrawTest, TheGlideBanksIntoTheTurnByUpTo0x800) {
    PlayerMoveWork* move = PlayerMoveWorks[0];
    struct Case {
        std::int32_t yaw, wanted;
        std::int16_t bank, expected;
    };
    // The bank heads for the turn with its sign reversed, at most 0x800 a call: a turn of 0x1000
    // takes it from 0 to -0x800, then -0x1000, where it stays, while a turn of -0x400 is within
    // one step. From 0x7000 to -0x7000 the short way is +0x2000 across the half turn, so the bank
    // goes negative; a plain difference of -0xE000 would bank to the wrong side. With no turn,
    // 0x900 falls back to 0x100.
    const Case cases[] = {{0, 0x1000, 0, -0x800},     {0, 0x1000, -0x800, -0x1000}, {0, 0x1000, -0x1000, -0x1000},
                          {0, -0x0400, 0, 0x400},     {0x7000, -0x7000, 0, -0x800}, {0, 0, 0x900, 0x100}};
    for (const Case& c : cases) {
        e_->rot.y = c.yaw;
        move->wantedRotation.y = c.wanted;
        w_->glideBank = c.bank;
        EXPECT_EQ(BrawlkinGlideBankStep(e_, move, w_), c.expected) << c.yaw << "/" << c.wanted << "/" << c.bank;
    }
}

TEST_F(BrawlkinDrawTest, TheDiveLeavesAnAfterImageEverySecondFrameInOnePlayerGames) {
    static qzObject spin{};
    PlayerModelTable[170].object = &spin;
    static qzMatrix stack[kQzMatrixStackSlots];
    // Both the block pointer and the stack state are saved, because the init makes the state point
    // into the test's own array. Both go back at the end, or later code would go on using this
    // array.
    qzMatrix* savedBlock = qzMatrixStackBlock;
    const qzMatrixStackState saved = qzMatrixStack;
    qzMatrixStackBlock = stack;
    qzMatrixStackInit();
    struct Case {
        std::uint8_t twoPlayer;
        std::uint32_t frame;
        int images;
    };
    // Frame 10 is even and gives one image, 11 is odd and gives none. The last row repeats the
    // even frame with two players, so only the mode can stop it.
    const Case cases[] = {{0, 10, 1}, {0, 11, 0}, {1, 10, 0}};
    for (const Case& c : cases) {
        TwoPlayerMode = c.twoPlayer;
        FrameCounter = c.frame;
        const int before = AfterImages();
        BrawlkinDiveAfterImage(e_, work_);
        EXPECT_EQ(AfterImages() - before, c.images) << c.frame;
    }
    // Mode and frame go back to those of the first row, which made an image, so the empty model
    // slot is the only difference.
    PlayerModelTable[170].object = nullptr;
    TwoPlayerMode = 0;
    FrameCounter = 10;
    const int before = AfterImages();
    BrawlkinDiveAfterImage(e_, work_);
    EXPECT_EQ(AfterImages(), before) << "no model, no image";
    EXPECT_EQ(qzMatrixStack.top, stack) << "the stack is left as it was";
    qzMatrixStack = saved;
    qzMatrixStackBlock = savedBlock;
}

TEST_F(BrawlkinDrawTest, ACarriedObjectSitsItsHoldDistanceOutFromTheHands) {
    Task* pot = TaskCreateWithWork(kTaskEntity | kTaskWork2, 2, nullptr, "Pot");
    ASSERT_NE(pot, nullptr);
    const CollisionShape shape = {};
    ASSERT_EQ(CollisionInit(pot, &shape, 1, 5), 1);
    pot->entity->mode = 10; // a thing to throw
    work_->carriedTask = pot;
    e_->flags = kEntityCarrying;
    // The hands lie one unit either side of z 0, so their midpoint is (0, 10, 0). Their directions
    // add up to (1, 1, 0), which is longer than 1 and has to be normalised before k is applied.
    work_->nodePoints[1] = {0.0f, 10.0f, 1.0f};
    work_->nodePoints[2] = {0.0f, 10.0f, -1.0f};
    work_->nodeAxes[1] = {1.0f, 0.0f, 0.0f};
    work_->nodeAxes[2] = {0.0f, 1.0f, 0.0f};
    struct Case {
        int kind;
        float k;
    };
    // The distance k goes by physicsKind. For 1.2 the object lands at 1.2 / 1.41421 = 0.8485 in x
    // and 10.8485 in y.
    for (const Case& c : {Case{4, 1.2f}, Case{15, 1.2f}, Case{5, 1.5f}, Case{16, 2.0f}}) {
        work_->physicsKind = static_cast<std::int8_t>(c.kind);
        work_->motion.requestedEntry = 0;
        // Far from every expected place, so a call that moves nothing fails the row.
        pot->entity->pos = {99.0f, 99.0f, 99.0f};
        BrawlkinPlaceCarriedObject(work_, e_);
        // Midpoint (0, 10, 0) plus k along the normalised (1, 1, 0).
        const float along = c.k / std::sqrt(2.0f);
        EXPECT_NEAR(pot->entity->pos.x, along, 1e-5f) << c.kind;
        EXPECT_NEAR(pot->entity->pos.y, 10.0f + along, 1e-5f) << c.kind;
        EXPECT_NEAR(pot->entity->pos.z, 0.0f, 1e-5f) << c.kind;
    }
    // Throwing rows: 2.5 along the first hand's second direction, k along its first.
    work_->physicsKind = 4;
    // handAxes2 has the first hand at 0, while nodePoints and nodeAxes have it at 1. From that
    // hand's (0, 10, 1), 1.2 along x and 2.5 along z give (1.2, 10, 3.5); the midpoint plays no
    // part.
    w_->handAxes2[0] = {0.0f, 0.0f, 1.0f};
    work_->motion.requestedEntry = 50;
    BrawlkinPlaceCarriedObject(work_, e_);
    EXPECT_NEAR(pot->entity->pos.x, 1.2f, 1e-5f);
    EXPECT_NEAR(pot->entity->pos.z, 3.5f, 1e-5f);
    // Something that is not thrown stays where it is.
    pot->entity->mode = 0;
    pot->entity->pos = {99.0f, 99.0f, 99.0f};
    BrawlkinPlaceCarriedObject(work_, e_);
    EXPECT_FLOAT_EQ(pot->entity->pos.x, 99.0f);
}

TEST_F(BrawlkinDrawTest, TheNodeCallbackRecordsHandsAndFeetInTheWorld) {
    static qzMatrix stack[kQzMatrixStackSlots];
    qzMatrix* savedBlock = qzMatrixStackBlock;
    const qzMatrixStackState saved = qzMatrixStack;
    qzMatrixStackBlock = stack;
    qzMatrixStackInit();
    static qzObject hand{}, foot{}, body{};
    struct Case {
        int kind;
        int handSlot, footSlot, bodySlot;
    };
    // Each kind has its own slots in the model table. The callback is given only the object, so
    // the slots are what tell it which node it has, and the same three objects can serve every
    // row.
    for (const Case& c : {Case{4, 152, 151, 144}, Case{5, 182, 181, 173}, Case{15, 492, 491, 485}}) {
        work_->physicsKind = static_cast<std::int8_t>(c.kind);
        PlayerModelTable[c.handSlot].object = &hand;
        PlayerModelTable[c.footSlot].object = &foot;
        PlayerModelTable[c.bodySlot].object = &body;
        // The view moves the world by (10, 0, 0); a node 1, 2, 3 from the origin.
        qzMtxIdentityTop();
        qzMtxTranslateOrTop(nullptr, 10.0f, 0.0f, 0.0f);
        // Has to come after the view is on the stack and before the node's own translation: the
        // view is taken back out of what the callback records, so a node at x 11 on the stack is
        // recorded at x 1.
        BrawlkinDisplayBegin(w_, e_);
        qzMtxPush();
        qzMtxTranslateOrTop(nullptr, 1.0f, 2.0f, 3.0f);
        BrawlkinNodeCallback(&hand);
        BrawlkinNodeCallback(&foot);
        EXPECT_NEAR(work_->nodePoints[1].x, 1.0f, 1e-5f) << c.kind;
        EXPECT_NEAR(work_->nodePoints[1].y, 2.0f, 1e-5f) << c.kind;
        EXPECT_NEAR(work_->nodePoints[1].z, 3.0f, 1e-5f) << c.kind;
        // The node is not rotated, so these are the hand's directions in its own frame: the first
        // points down y, the second along positive z.
        EXPECT_NEAR(work_->nodeAxes[1].y, -1.0f, 1e-5f) << c.kind;
        EXPECT_NEAR(w_->handAxes2[0].z, 1.0f, 1e-5f) << c.kind;
        EXPECT_NEAR(work_->nodePoints[4].z, 3.0f, 1e-5f) << c.kind;
        // The body node leans while running (action 1) only.
        e_->action = 1;
        work_->leanAngle = 0x4000;
        // The lean changes the top matrix in place, so the test compares it byte for byte with a
        // copy. The copy is put back before the second call, which keeps the same leanAngle and
        // differs only in the action.
        const qzMatrix before = *qzMatrixStack.top;
        BrawlkinNodeCallback(&body);
        EXPECT_NE(std::memcmp(&before, qzMatrixStack.top, sizeof before), 0) << c.kind;
        *qzMatrixStack.top = before;
        e_->action = 0;
        BrawlkinNodeCallback(&body);
        EXPECT_EQ(std::memcmp(&before, qzMatrixStack.top, sizeof before), 0) << c.kind;
        qzMtxPop();
        // The next kind uses the same objects, so this kind's slots are emptied; a match through
        // them could otherwise hide a wrong slot there.
        PlayerModelTable[c.handSlot].object = nullptr;
        PlayerModelTable[c.footSlot].object = nullptr;
        PlayerModelTable[c.bodySlot].object = nullptr;
    }
    qzMatrixStack = saved;
    qzMatrixStackBlock = savedBlock;
}

TEST_F(BrawlkinDrawTest, TheShadowLeansWithTheBody) {
    struct Case {
        std::int32_t rotX, rotZ;
        std::int32_t tilt;
        std::int32_t heading; // magnitude
    };
    // Upright: straight down. On its side (up axis level): tilt
    // acos(0.45 / 0.55) = 0.61255 rad = 6389, heading a quarter turn.
    // The tilt starts once the up axis's y is 0.1 or less: y 0.1037 at 15300,
    // 0.0990 at 15350 (acos(0.5490 / 0.55) x K = 638).
    const Case cases[] = {{0, 0, 0, 0},          {0, 0x4000, 6389, 16384}, {0, -0x4000, 6389, 16384},
                          {0, 15300, 0, 16384}, {0, 15350, 638, 16384}};
    for (const Case& c : cases) {
        e_->rot = {c.rotX, 0, c.rotZ};
        std::int32_t tilt = -1, heading = -1;
        BrawlkinShadowAngles(e_, work_, &tilt, &heading);
        EXPECT_NEAR(tilt, c.tilt, 1) << c.rotZ;
        // Only the size of the heading is checked: leaning to either side gives the same tilt, and
        // the sign is left open.
        EXPECT_NEAR(std::abs(heading), c.heading, 1) << c.rotZ;
    }
}

TEST_F(BrawlkinDrawTest, ABlinkingHunterStillHoldsItsObject) {
    static qzMatrix stack[kQzMatrixStackSlots];
    qzMatrix* savedBlock = qzMatrixStackBlock;
    const qzMatrixStackState saved = qzMatrixStack;
    qzMatrixStackBlock = stack;
    qzMatrixStackInit();
    Task* pot = TaskCreateWithWork(kTaskEntity | kTaskWork2, 2, nullptr, "Pot");
    ASSERT_NE(pot, nullptr);
    const CollisionShape shape = {};
    ASSERT_EQ(CollisionInit(pot, &shape, 1, 5), 1);
    pot->entity->mode = 10;
    work_->carriedTask = pot;
    e_->flags = kEntityCarrying;
    e_->counter = 2; // the damage blink hides the body this frame
    // Both hands share one point and one direction, so the object should land exactly 1.2 along z
    // from them.
    work_->nodePoints[1] = {0.0f, 5.0f, 0.0f};
    work_->nodePoints[2] = {0.0f, 5.0f, 0.0f};
    work_->nodeAxes[1] = {0.0f, 0.0f, 1.0f};
    work_->nodeAxes[2] = {0.0f, 0.0f, 1.0f};
    BrawlkinDisplay(task_);
    EXPECT_NEAR(pot->entity->pos.z, 1.2f, 1e-5f);
    EXPECT_EQ(qzMatrixStack.top, stack);
    // Hidden while another player's pose holds the game: nothing moves.
    pot->entity->pos = {};
    EventHoldMask = 2;
    BrawlkinDisplay(task_);
    EXPECT_FLOAT_EQ(pot->entity->pos.z, 0.0f);
    EventHoldMask = 0;
    qzMatrixStack = saved;
    qzMatrixStackBlock = savedBlock;
}

} // namespace
} // namespace playertest
