// The charging spiral: its start on a sphere about the midpoint of the
// character's shape centre and position, the hurting sphere it carries, two
// points a frame for 15 frames with their texture coordinates, the 31-frame
// fade, and its end when the character leaves.
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/figure/vexon/vex_eff.h"
#include "src/player/player.h"
#include "tests/game/figure/commoneffect/commoneffect_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace playertest {
namespace {

// Checks the spiral by stepping its task by hand through exec and measuring the laid points as
// distances from Q(), the centre worked out here from the player rather than read from the task.
class SpiralTest : public CommonEffectTest {
protected:
    void SetUp() override {
        CommonEffectTest::SetUp();
        // Ten units up puts Q() at (0, 5, 0), so a spiral centred on the position or on the shape
        // centre alone would miss the radii expected below.
        player_->entity->pos = {0.0f, 10.0f, 0.0f};
    }
    // The spiral's centre: with no collision shape the shape centre is 0.
    qzVector Q() const {
        qzVector c;
        PlayerShapeCentre(0, &c);
        const qzVector& p = player_->entity->pos;
        return {(c.x + p.x) * 0.5f, (c.y + p.y) * 0.5f, (c.z + p.z) * 0.5f};
    }
    float From(const SpiralPoint& p) const {
        const qzVector q = Q();
        return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
    }
    // The points live in the task's work2; the cast is unchecked, so pass only spiral tasks.
    static SpiralWork* W(Task* t) { return static_cast<SpiralWork*>(t->work2); }
};

TEST_F(SpiralTest, StartsOnItsSphereWithTwoPointsAndAHurtingSphere) {
    Task* s = SpiralCreate(0);
    ASSERT_NE(s, nullptr);
    const EntityData* e = s->entity;
    // The entity's fields are reused: scale.x is the current radius, rot.y the angle, rot.z the
    // turn added each update and index the number of points laid.
    const float r = e->scale.x;
    EXPECT_GE(r, 25.0f);
    EXPECT_LT(r, 40.0f);
    EXPECT_GE(e->rot.x, -2048);
    EXPECT_LT(e->rot.x, 0x3000 - 2048);
    EXPECT_GE(e->rot.z, 1024);
    EXPECT_LT(e->rot.z, 2560);
    EXPECT_EQ(e->index, 2);
    // The tolerance scales with the radius, 0.04 at r = 40. The second point of the pair lies 1.5
    // nearer the centre, which gives the ribbon its width.
    EXPECT_NEAR(From(W(s)->points[0]), r, 1e-3f * r);
    EXPECT_NEAR(From(W(s)->points[1]), r - 1.5f, 1e-3f * r);
    EXPECT_EQ(W(s)->points[0].colour, 0xFFFFFFFFu);
    ASSERT_NE(e->colli, nullptr);
    EXPECT_EQ(e->colli->type, 1);
    ASSERT_EQ(e->colli->shapeCount, 1);
    EXPECT_EQ(e->colli->shapes[0].kind, kShapeSphere);
    EXPECT_FLOAT_EQ(e->colli->shapes[0].a, 2.0f);
    EXPECT_EQ(e->colli->shapes[0].damage, 0x4D);
    EXPECT_EQ(e->colli->shapes[0].flags, 0x8400u);
    EXPECT_EQ(s->displayAfterSorted, SpiralDisplay);
}

TEST_F(SpiralTest, WindsInByAFifteenthEachFrame) {
    Task* s = SpiralCreate(0);
    ASSERT_NE(s, nullptr);
    const float r = s->entity->scale.x;
    const std::int32_t a = s->entity->rot.y;
    s->exec(s);
    // A start radius of 40 becomes 34, with the pair's inner point at 33.2: the ribbon narrows
    // from 1.5 to 0.8.
    EXPECT_FLOAT_EQ(s->entity->scale.x, r * 0.85f);
    EXPECT_EQ(s->entity->rot.y, a + s->entity->rot.z);
    EXPECT_EQ(s->entity->index, 4);
    EXPECT_NEAR(From(W(s)->points[2]), r * 0.85f, 1e-3f * r);
    EXPECT_NEAR(From(W(s)->points[3]), r * 0.85f - 0.8f, 1e-3f * r);
}

TEST_F(SpiralTest, GrowsFifteenFramesThenFadesThirtyOne) {
    Task* s = SpiralCreate(0);
    ASSERT_NE(s, nullptr);
    // Creation laid the first pair, so 14 updates make 30 points; the next lays the last pair and
    // hands over to the fade.
    for (int i = 0; i < 14; ++i) s->exec(s);
    EXPECT_EQ(s->exec, SpiralGatherExec);
    EXPECT_EQ(s->entity->index, 30);
    s->exec(s);
    EXPECT_EQ(s->exec, SpiralFadeExec);
    EXPECT_EQ(s->entity->index, kSpiralPoints);
    struct Row {
        int index;
        float u, v;
    };
    // v is 0 on a pair's outer point and 1 on its inner. u alternates from pair to pair about 0.5,
    // except in the last pair, where it is 1.
    const Row rows[] = {{0, 0.5625f, 0.0f}, {1, 0.5625f, 1.0f},  {2, 0.4375f, 0.0f}, {3, 0.4375f, 1.0f},
                        {4, 0.5625f, 0.0f}, {29, 0.5625f, 1.0f}, {30, 1.0f, 0.0f},   {31, 1.0f, 1.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_FLOAT_EQ(W(s)->points[r.index].u, r.u);
        EXPECT_FLOAT_EQ(W(s)->points[r.index].v, r.v);
    }
    s->exec(s);
    EXPECT_EQ(W(s)->points[0].colour, 0xF7FFFFFFu);
    EXPECT_EQ(W(s)->points[31].colour, 0xF7FFFFFFu);
    // Alpha 0xFF - 8n first reaches 8 or less at n = 31 (0xFF - 240 = 15 at 30).
    for (int i = 2; i < 31; ++i) s->exec(s);
    // Thirty fades so far, counting the one before the loop; the next would leave alpha 7, so the
    // task ends there.
    EXPECT_EQ(s->exec, SpiralFadeExec);
    EXPECT_EQ(W(s)->points[0].colour >> 24, 15u);
    s->exec(s);
    EXPECT_EQ(s->exec, TaskDelete);
    EXPECT_EQ(s->displayAfterSorted, nullptr);
}

TEST_F(SpiralTest, EndsAtOnceWhenItsCharacterLeaves) {
    VexonChargeSparks(0);
    Task* s = Find(SpiralGatherExec);
    ASSERT_NE(s, nullptr);
    EntityData* saved = PlayerEntities[0];
    PlayerEntities[0] = nullptr;
    s->exec(s);
    // Put back straight after the update, so that teardown finds the player in its slot again.
    PlayerEntities[0] = saved;
    EXPECT_EQ(s->exec, TaskDelete);
    EXPECT_EQ(s->displayAfterSorted, nullptr);
    EXPECT_EQ(SpiralCreate(9), nullptr);
}

} // namespace
} // namespace playertest
