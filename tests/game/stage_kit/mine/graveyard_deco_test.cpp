// Stage 05's pumpkin that may hide a small animal, the gravestone's sway and
// the decorations: who makes a pumpkin ring, its 30-frame cool-down, the
// wobble spring and the pulse scales.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/object/minimal.h"
#include "src/stage_kit/mine/deco.h"
#include "src/stage_kit/mine/flooded_mine_objects.h"
#include "src/stg05_pumpkin/o_pp_graveyard.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace graveyard_deco_test {

using objecttest::ObjectLandTest;

int AnimalCount() {
    int n = 0;
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        const Task* t = head;
        do {
            if (t->name && std::string(t->name) == "Minimal_Exec") ++n;
            t = t->next;
        } while (t != head);
    }
    return n;
}

class PumpkinTest : public ObjectLandTest {};

TEST_F(PumpkinTest, AnAnimalComesOutOnTheFirstPickUpOnlyAndOnlyAboveFifteen) {
    struct Case {
        std::int32_t rotZ;
        int animals;
    };
    // 0xf2: chance 1.55, always; 0x0f and 0x10..: the low byte's high nibble.
    const Case cases[] = {{0x0f, 0}, {0x00, 0}, {0xf2, 1}, {0x1f2, 1}};
    for (const Case& c : cases) {
        Task* t = PlaceKept(nullptr, {0.0f, 0.0f, 0.0f}, {}, {0, 0, c.rotZ}, kTaskEntity | kTaskWork2);
        ASSERT_NE(t, nullptr);
        ObjectPicPum1(t);
        ASSERT_EQ(t->exec, CmPicExec);
        EXPECT_EQ(t->entity->index, c.rotZ & 0xff);
        const int before = AnimalCount();
        t->entity->flags |= 0x8000; // held
        CmPicExec(t);
        EXPECT_EQ(t->setEntry->user, 1) << c.rotZ;
        EXPECT_EQ(AnimalCount() - before, c.animals) << c.rotZ;
        CmPicExec(t); // still held, and picked up again later: no more
        t->entity->flags &= static_cast<std::uint16_t>(~0x8000u);
        CmPicExec(t);
        t->entity->flags |= 0x8000;
        CmPicExec(t);
        EXPECT_EQ(AnimalCount() - before, c.animals) << c.rotZ;
        TaskDeleteAll();
    }
    EXPECT_NEAR(CmPicAnimalChance(0xf2), 1.55f, 1e-6f);
}

TEST(Gravestone, TheTopSwaysThreeDegreesAtTheStonesOwnPhase) {
    EXPECT_EQ(GravestoneSway(0, 0), 0);
    // One frame turns the phase by 2560 units (14.0625 degrees); three degrees of its sine.
    const std::int32_t one = GravestoneSway(0, 1);
    EXPECT_NEAR(one, 3.0f * std::sin(14.0625f * 3.14159265f / 180.0f) * 182.044f, 1.0f);
    EXPECT_EQ(GravestoneSway(1, 0), one);  // the phase shifts the frame
    EXPECT_EQ(GravestoneSway(20, 5), GravestoneSway(0, 25));
}

TEST(DecoHit, OnlyTreasureHuntersAttackingMakeAPumpkinRing) {
    struct Case {
        int character;
        int action;
        bool rings;
    };
    const Case cases[] = {{4, 71, true}, {5, 76, true}, {4, 70, false}, {5, 77, false},
                          {0, 72, false}, {2, 72, false}, {6, 72, false}, {7, 72, false}};
    for (const Case& c : cases)
        EXPECT_EQ(DecoStruckByHunter(c.character, c.action), c.rings) << c.character << " in " << c.action;
}

TEST(DecoWobble, TheSpringRingsOutFromItsKick) {
    DecoWork w{};
    w.wobbleSpeed = 0.07f;
    DecoWobbleStep(&w);
    EXPECT_FLOAT_EQ(w.wobbleOffset, 0.07f);
    EXPECT_FLOAT_EQ(w.wobbleSpeed, 0.07f * 0.96f - 0.07f * 0.22f);
    float peak = 0.0f;
    for (int i = 0; i < 400; ++i) {
        DecoWobbleStep(&w);
        peak = std::max(peak, std::fabs(w.wobbleOffset));
    }
    EXPECT_LT(peak, 0.2f);
    EXPECT_LT(std::fabs(w.wobbleOffset), 1e-3f);
}

TEST(DecoPulse, TheWobbleBulgesSidewaysAndSquashesDown) {
    struct Case {
        std::uint8_t pulse;
        int phase;
        std::uint32_t frame;
        float wobble;
        qzVector scale;
    };
    const float s90 = 1.0f; // sin of a quarter turn
    const Case cases[] = {
        {kDecoPulseNone, 3, 7, 0.5f, {1.0f, 1.0f, 1.0f}},
        {kDecoPulseSquash, 0, 0, 0.0f, {1.0f, 1.0f, 1.0f}},
        {kDecoPulseSquash, 0, 0, 0.1f, {1.1f, 0.95f, 1.1f}},
        // (10 + 6) x 1024 = 0x4000: the sway's sine at its top
        {kDecoPulseSway, 10, 6, 0.0f, {1.0f - 0.05f * s90, 1.0f + 0.05f * s90, 1.0f}},
        {kDecoPulseSway, 0, 0, 0.2f, {1.2f, 0.9f, 1.2f}},
    };
    for (const Case& c : cases) {
        const qzVector s = DecoPulseScale(c.pulse, c.phase, c.frame, c.wobble);
        EXPECT_NEAR(s.x, c.scale.x, 1e-4f) << int(c.pulse) << " " << c.phase + c.frame;
        EXPECT_NEAR(s.y, c.scale.y, 1e-4f) << int(c.pulse) << " " << c.phase + c.frame;
        EXPECT_NEAR(s.z, c.scale.z, 1e-4f) << int(c.pulse) << " " << c.phase + c.frame;
    }
}

class DecoTest : public ObjectLandTest {};

TEST_F(DecoTest, APumpkinRingsOncePerThirtyFramesOfContinuedStrikes) {
    Task* hunter = AddPlayer(0, 4, {0.0f, 0.0f, 10.0f});
    Task* speedy = AddPlayer(1, 0, {0.0f, 0.0f, -10.0f});
    ASSERT_NE(hunter, nullptr);
    ASSERT_NE(speedy, nullptr);
    Task* t = PlaceKept(nullptr, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(t, nullptr);
    DecoCreate(t, &DecoRows[kDeco05PpkSm]);
    ASSERT_EQ(t->exec, Deco05Exec);
    auto* w = static_cast<DecoWork*>(t->work2);
    auto strike = [&](Task* by, int action) {
        by->entity->action = static_cast<std::uint8_t>(action);
        Touch(t, by);
        t->entity->flags |= 0x4;
        Deco05Exec(t);
    };
    // A speed character's attack and a hunter's plain touch: nothing.
    strike(speedy, 72);
    strike(hunter, 10);
    EXPECT_EQ(w->wobbleSpeed, 0.0f);
    EXPECT_EQ(t->entity->flags & 0x4, 0); // cleared once the hits are read
    strike(hunter, 72);
    EXPECT_NE(w->wobbleSpeed, 0.0f);
    EXPECT_EQ(t->entity->index, 30);
    // Continued strikes keep the cool-down up and never kick again.
    for (int i = 0; i < 40; ++i) {
        w->wobbleSpeed = 0.0f;
        w->wobbleOffset = 0.0f;
        strike(hunter, 72);
        EXPECT_EQ(w->wobbleSpeed, 0.0f) << i;
    }
    // 29 quiet frames leave the cool-down at 1; the 30th ends it.
    for (int i = 0; i < 29; ++i) Deco05Exec(t);
    EXPECT_EQ(t->entity->index, 1);
    strike(hunter, 72);
    EXPECT_EQ(w->wobbleSpeed, 0.0f);
    for (int i = 0; i < 30; ++i) Deco05Exec(t);
    EXPECT_EQ(t->entity->index, 0);
    strike(hunter, 72);
    EXPECT_NE(w->wobbleSpeed, 0.0f);
}

TEST_F(DecoTest, TheGrassNeverCollidesInEitherStage) {
    for (const int row : {kDeco05Kusa, kDeco06Kusa}) {
        Task* t = PlaceKept(nullptr, {0.0f, 0.0f, 0.0f});
        ASSERT_NE(t, nullptr);
        DecoCreate(t, &DecoRows[row]);
        EXPECT_EQ(t->entity->colli, nullptr) << row;
        EXPECT_NE(t->entity->command, 0) << row; // turned about all three axes
    }
}

TEST_F(DecoTest, TheArmsSwingByAFrameStepOf768UnlessFrozen) {
    Task* t = PlaceKept(nullptr, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(t, nullptr);
    DecoCreate(t, &DecoRows[kDeco06ArmL]);
    ASSERT_EQ(t->exec, DecoArmExec);
    auto* w = static_cast<DecoWork*>(t->work2);
    w->swing = 0;
    DecoArmExec(t);
    EXPECT_EQ(w->swing, 768);
    TimeStopMask = 1;
    DecoArmExec(t);
    TimeStopMask = 0;
    EXPECT_EQ(w->swing, 768);
    // A full swing takes 65536 / 768 frames: 86 steps pass it.
    for (int i = 0; i < 85; ++i) DecoArmExec(t);
    EXPECT_EQ(w->swing, 86 * 768 - 65536);
}

} // namespace graveyard_deco_test
