// The vault's cash boxes: their attributes, the open group, the shared face
// table (keys, reuse, a full table), the groups in one- and two-player play
// and the opening's timing.
#include <gtest/gtest.h>

#include <cmath>

#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/hud/score.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stg08_vaulthall/stg08_objects.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace cashbox_test {

TEST(CashBoxAttributes, GroupStyleAndKindFromTheFirstRotationWord) {
    struct Case {
        std::int32_t rx;
        int group, style, kind;
    };
    const Case cases[] = {
        {0x00, 0, 0, 0}, {0x01, 0, 1, 1}, {0x02, 0, 2, 2}, {0x03, 0, 0, 0}, {0x10, 1, 0, 1},
        {0x25, 2, 2, 1}, {0x30, 0, 0, 0}, {0xF0, 0, 0, 0}, {0xEF, 2, 0, 2}, {0x1F0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const CashBoxAttributes a = CashBoxAttributesOf(c.rx);
        EXPECT_EQ(a.group, c.group) << c.rx;
        EXPECT_EQ(a.style, c.style) << c.rx;
        EXPECT_EQ(a.kind, c.kind) << c.rx;
    }
}

TEST(CashBoxFlash, TheBeamGrowsToHalfThenToFullWhileFading) {
    struct Case {
        int frame;
        float length, opacity;
    };
    const Case cases[] = {
        {1, 1.0f / 15.0f * 0.5f, 1.0f}, {14, 14.0f / 15.0f * 0.5f, 1.0f}, {15, 0.5f, 1.0f},
        {16, 0.5f + 0.5f / 13.0f, 1.0f - 1.0f / 13.0f},   {28, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        float a = -1.0f, s = -1.0f;
        CashBoxFlash(c.frame, &a, &s);
        EXPECT_FLOAT_EQ(a, c.length) << c.frame;
        EXPECT_FLOAT_EQ(s, c.opacity) << c.frame;
    }
}

class CashBoxTest : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        savedChoice_ = Stage08SwitchChoice;
        savedTwo_ = TwoPlayerMode;
        savedCount_ = CashBoxFaceCount;
        Stage08SwitchChoice = 0;
        TwoPlayerMode = 0;
        CashBoxFaceCount = 0;
    }
    void TearDown() override {
        ObjectLandTest::TearDown();
        Stage08SwitchChoice = savedChoice_;
        TwoPlayerMode = savedTwo_;
        CashBoxFaceCount = savedCount_;
    }
    // A box of the placement entry `n` at x = 10 n without a task of its own.
    struct Stub {
        Task task{};
        EntityData entity{};
    };
    static void StubAt(Stub* s, int n, std::int32_t rx = 0) {
        s->entity.pos = {10.0f * static_cast<float>(n), 0.0f, 0.0f};
        s->entity.rot = {rx, 0, 0};
        s->task.entity = &s->entity;
        s->task.setEntry = &PlacementTable[n];
        if (PlacementCount <= n) PlacementCount = n + 1;
    }
    int savedChoice_ = 0;
    std::uint8_t savedTwo_ = 0;
    int savedCount_ = 0;
};

TEST_F(CashBoxTest, TheOpenGroupFollowsTheSwitchChoiceRoundTheThreeGroups) {
    const int expected[] = {0, 1, 2, 0};
    for (int choice = 0; choice < 4; ++choice) {
        Stage08SwitchChoice = choice;
        EXPECT_EQ(CashBoxGroupChoice(), expected[choice]) << choice;
    }
}

TEST_F(CashBoxTest, FacesAreKeyedByThePlacementEntryNumber) {
    static Stub boxes[3];
    StubAt(&boxes[0], 0, 0x00);
    StubAt(&boxes[1], 1, 0x11);
    StubAt(&boxes[2], 700, 0x22);
    for (Stub& b : boxes) CashBoxFaceAdd(&b.task);
    EXPECT_EQ(CashBoxFaceCount, 3);
    const int keys[] = {0, 1, 700};
    const int kinds[] = {1, 3, 2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(boxes[i].task.setEntry->user, i + 1) << i;
        EXPECT_EQ(CashBoxFace[i].key, keys[i]) << i;
        EXPECT_EQ(CashBoxFace[i].kind, kinds[i]) << i;
    }
    // The face is the template at the box: its lower right corner at x + 20.
    EXPECT_FLOAT_EQ(CashBoxFace[1].vertices[3].x, 30.0f);
    EXPECT_FLOAT_EQ(CashBoxFace[1].vertices[0].y, 40.0f);
    // A box whose entry forgot its face number finds its face again by key.
    boxes[1].task.setEntry->user = 0;
    CashBoxFaceAdd(&boxes[1].task);
    EXPECT_EQ(boxes[1].task.setEntry->user, 2);
    EXPECT_EQ(CashBoxFaceCount, 3);
    // Its real box takes the face away; a second removal does nothing.
    CashBoxFaceRemove(&boxes[1].task);
    EXPECT_EQ(CashBoxFace[1].kind, 0);
    EXPECT_EQ(boxes[1].task.setEntry->user, 0);
    EXPECT_EQ(CashBoxFaceCount, 2);
    CashBoxFaceRemove(&boxes[1].task);
    EXPECT_EQ(CashBoxFaceCount, 2);
    // The freed entry is the first free one for the next face.
    static Stub late;
    StubAt(&late, 5);
    CashBoxFaceAdd(&late.task);
    EXPECT_EQ(late.task.setEntry->user, 2);
    EXPECT_EQ(CashBoxFace[1].key, 5);
}

TEST_F(CashBoxTest, AFullFaceTableDropsFurtherFaces) {
    static Stub boxes[kCashBoxFaceMax + 1];
    for (int n = 0; n < kCashBoxFaceMax; ++n) {
        StubAt(&boxes[n], n);
        CashBoxFaceAdd(&boxes[n].task);
    }
    EXPECT_EQ(CashBoxFaceCount, kCashBoxFaceMax);
    EXPECT_EQ(boxes[kCashBoxFaceMax - 1].task.setEntry->user, kCashBoxFaceMax);
    StubAt(&boxes[kCashBoxFaceMax], kCashBoxFaceMax);
    CashBoxFaceAdd(&boxes[kCashBoxFaceMax].task);
    EXPECT_EQ(CashBoxFaceCount, kCashBoxFaceMax);
    EXPECT_EQ(boxes[kCashBoxFaceMax].task.setEntry->user, 0);
    // Without a placement entry a box leaves no face.
    Stub loose;
    loose.task.entity = &loose.entity;
    CashBoxFaceRemove(&boxes[0].task);
    CashBoxFaceAdd(&loose.task);
    EXPECT_EQ(CashBoxFaceCount, kCashBoxFaceMax - 1);
}

TEST_F(CashBoxTest, ABoxCreatedInRangeTakesItsFaceAway) {
    AddPlayer(0, 5, {0.0f, 0.0f, 30.0f});
    Task* box = Place(ObjectShCashBox, {0.0f, 0.0f, 0.0f}, {}, {}, kTaskEntity | kTaskWork3);
    ASSERT_NE(box, nullptr);
    CashBoxFaceAdd(box); // as when it was clipped before
    ASSERT_EQ(CashBoxFaceCount, 1);
    Frame();
    EXPECT_EQ(CashBoxFaceCount, 0);
    EXPECT_EQ(box->setEntry->user, 0);
    EXPECT_EQ(box->exec, CashBoxExec);
}

TEST_F(CashBoxTest, GroupsStayOrGoWithTheChoiceAndAllAreActiveForTwoPlayers) {
    struct Case {
        std::uint8_t twoPlayers;
        std::int32_t rx;
        int choiceAfter;
        int active;
        bool staysAfter;
    };
    const Case cases[] = {
        {0, 0x00, 0, 1, true},  // chosen and active
        {0, 0x10, 0, 0, true},  // another group stays, shut
        {0, 0x10, 1, 0, false}, // chosen since its creation: goes to come back active
        {0, 0x00, 1, 1, false}, // no longer chosen
        {1, 0x10, 0, 1, true},  // two players: every box is active
        {1, 0x20, 2, 1, true},
    };
    for (const Case& c : cases) {
        TwoPlayerMode = c.twoPlayers;
        Stage08SwitchChoice = 0;
        if (!PlayerTasks[0]) AddPlayer(0, 5, {0.0f, 0.0f, 30.0f});
        Task* box = Place(ObjectShCashBox, {0.0f, 0.0f, 0.0f}, {}, {c.rx, 0, 0}, kTaskEntity | kTaskWork3);
        ASSERT_NE(box, nullptr);
        Frame();
        EXPECT_EQ(box->entity->command, c.active) << int(c.twoPlayers) << " " << c.rx;
        Stage08SwitchChoice = c.choiceAfter;
        CashBoxExec(box);
        EXPECT_EQ(box->exec != TaskDelete, c.staysAfter) << int(c.twoPlayers) << " " << c.rx << " " << c.choiceAfter;
        TaskDelete(box);
    }
}

TEST_F(CashBoxTest, ARightAttackOpensTheBoxOverItsStatesAndPaysWhenThePlayersLeave) {
    // Without a model the box's reach is its margin alone: 20 when open.
    Task* player = AddPlayer(0, 5, {0.0f, 0.0f, 12.0f});
    Task* box = Place(ObjectShCashBox, {0.0f, 0.0f, 0.0f}, {}, {}, kTaskEntity | kTaskWork3);
    ASSERT_NE(box, nullptr);
    Frame();
    EntityData* e = box->entity;
    // Actions beside the two opening ones leave it shut.
    for (const int action : {61, 63, 65, 67}) {
        player->entity->action = static_cast<std::uint8_t>(action);
        Touch(box, player);
        CashBoxExec(box);
        EXPECT_EQ(e->action, 0) << action;
    }
    player->entity->action = 66;
    Touch(box, player);
    CashBoxExec(box);
    ASSERT_EQ(e->action, 1);
    EXPECT_EQ(e->counter, 40);
    int frames = 0;
    while (e->action == 1 && frames < 100) CashBoxExec(box), ++frames;
    EXPECT_EQ(frames, 41) << "unlocking";
    EXPECT_EQ(e->rot.z, 41 * 0xCCC);
    EXPECT_EQ(e->index, 1) << "the flash starts";
    EXPECT_EQ(e->counter, 25);
    const float z0 = e->pos.z;
    frames = 0;
    while (e->action == 2 && frames < 100) CashBoxExec(box), ++frames;
    EXPECT_EQ(frames, 26) << "sliding out";
    EXPECT_NEAR(e->pos.z - z0, 26 * 0.2f, 1e-4f);
    frames = 0;
    while (e->action == 3 && frames < 100) CashBoxExec(box), ++frames;
    EXPECT_EQ(frames, 51) << "opening";
    EXPECT_FLOAT_EQ(static_cast<CashBoxWork*>(box->work2)->offset, 51.0f);
    EXPECT_EQ(e->index, 0);
    // Open, it waits for the players to leave.
    CashBoxExec(box);
    EXPECT_EQ(box->exec, CashBoxExec);
    EXPECT_EQ(Score, 0u);
    player->entity->pos = {0.0f, 0.0f, 500.0f};
    box->setEntry->flags |= kPlacementNoClip;
    CashBoxExec(box);
    EXPECT_EQ(box->exec, TaskDelete);
    EXPECT_EQ(Score, 20u);
    EXPECT_EQ(box->setEntry->flags & kPlacementPresent, 0) << "gone for good";
}

} // namespace cashbox_test
