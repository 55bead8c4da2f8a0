// The shape tree's soft motion maths, its fades, holding an object in the
// hands, and the round shadows' per-frame list.
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/petworld/creature/al_shadow.h"
#include "src/petworld/creature/vobi_shape.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/stage/pet_camera.h"
#include "src/petworld/world/alw_entity.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Softness and kept positions are separate properties of a walk index. 18 and 21 have both, while
// 19 and 22 keep their positions without being soft, so neither set can be derived from the other.
TEST(SoftNodeTest, SoftAndKeptWalkIndices) {
    for (int walk = 0; walk < kShapeNodes; ++walk) {
        const bool soft = walk == 3 || walk == 6 || walk == 8 || walk == 10 || walk == 13 || walk == 18 || walk == 21 ||
                          (walk >= 23 && walk <= 27) || walk == 37 || walk == 39;
        EXPECT_EQ(AL_ShapeIsSoftNode(walk), soft) << walk;
        EXPECT_EQ(AL_ShapeKeepsPositions(walk), walk == 18 || walk == 19 || walk == 21 || walk == 22) << walk;
    }
}

TEST(SoftnessTest, CurveAndConstants) {
    const AlSoftness s = {0.1f, 0.2f, 0.5f, 0.4f, 2.0f, 0.3f, 0.25f, {0, 0, 0}};
    // The base value below the start distance, a slope from it on.
    EXPECT_FLOAT_EQ(AL_SoftnessAt(s, 1.999f), 0.3f);
    // At exactly the start distance the slope term is zero, so the curve has no jump there.
    EXPECT_FLOAT_EQ(AL_SoftnessAt(s, 2.0f), 0.3f);
    // 0.3 + 0.25 x (4 - 2) = 0.8: the slope counts from the start distance, not from zero.
    EXPECT_FLOAT_EQ(AL_SoftnessAt(s, 4.0f), 0.8f);
    const AlSoftVertex v = AL_SoftConstants(s, 0.5f);
    EXPECT_FLOAT_EQ(v.inertia, 0.5f);
    // 0.75 x (0.5 x 0.2 + 0.1) = 0.15.
    EXPECT_FLOAT_EQ(v.stiffness, 0.75f * (0.5f * 0.2f + 0.1f));
    // The raw damping is 0.5 + 0.5 x 0.4 = 0.7, eased to 1 - 0.3 x 0.6 = 0.82.
    EXPECT_FLOAT_EQ(v.damping, 1.0f - (1.0f - 0.7f) * 0.6f);
    // Damping is capped at 0.999 before it is eased.
    const AlSoftVertex stiff = AL_SoftConstants(s, 10.0f);
    // Raw damping would be 0.5 + 10 x 0.4 = 4.5. Uncapped, it would ease to 3.1, and a velocity
    // multiplied by that grows with each step; capped, it gives 0.9994.
    EXPECT_FLOAT_EQ(stiff.damping, 1.0f - (1.0f - 0.999f) * 0.6f);
}

TEST(SoftMotionTest, ADisplacementBeyondPointSixPushesAtMostPointSixTimesInertia) {
    struct Case {
        float velocity, moved, push; // push: the clamped difference
    };
    // The clamp applies to velocity minus displacement, not to either alone. In the fourth row a
    // velocity of 1 still carries the vertex in full and only the push is cut: 1 + 0.5 x 0.6 =
    // 1.3.
    const Case cases[] = {{0.0f, 2.0f, -0.6f}, {0.0f, -2.0f, 0.6f}, {0.0f, 0.59f, -0.59f}, {1.0f, 0.0f, 0.6f},
                          {0.3f, 0.0f, 0.3f}};
    for (const Case& c : cases) {
        AlSoftVertex v = {{c.velocity, 0, 0}, 0.5f, 0.0f, 1.0f};
        const float moved[3] = {c.moved, 0, 0};
        const float base[3] = {0, 0, 0}, baseNrm[3] = {0, 1, 0};
        float pos[3] = {0, 0, 0}, nrm[3] = {0, 0, 0};
        AL_SoftVertexStep(&v, moved, base, baseNrm, pos, nrm, false);
        EXPECT_FLOAT_EQ(pos[0], c.velocity + 0.5f * c.push) << c.velocity << " " << c.moved;
    }
}

TEST(SoftMotionTest, TheSpringPullsBackAndKeptNodesMoveOnlyTheirNormals) {
    AlSoftVertex v = {{0, 0, 0}, 1.0f, 0.5f, 0.8f};
    const float moved[3] = {0.4f, 0, 0};
    const float base[3] = {1, 1, 1}, baseNrm[3] = {0, 1, 0};
    float pos[3] = {1, 1, 1}, nrm[3] = {0, 1, 0};
    AL_SoftVertexStep(&v, moved, base, baseNrm, pos, nrm, false);
    // new = 1 + 0 + 1 x (0 - 0.4); e = -0.4; velocity = (0 + 0.5 x 0.4) x 0.8.
    EXPECT_FLOAT_EQ(pos[0], 0.6f);
    EXPECT_FLOAT_EQ(v.velocity[0], 0.16f);
    // The offset is added to the normal without normalising it: x becomes -0.4 while y stays 1.
    EXPECT_FLOAT_EQ(nrm[0], -0.4f);
    EXPECT_FLOAT_EQ(nrm[1], 1.0f);
    AlSoftVertex kept = {{0, 0, 0}, 1.0f, 0.5f, 0.8f};
    float keptPos[3] = {1, 1, 1}, keptNrm[3] = {0, 1, 0};
    AL_SoftVertexStep(&kept, moved, base, baseNrm, keptPos, keptNrm, true);
    // The position stays put, yet the normal and velocity come out as for a free vertex, so the
    // spring works from the offset that was not written.
    EXPECT_FLOAT_EQ(keptPos[0], 1.0f);
    EXPECT_FLOAT_EQ(keptNrm[0], -0.4f);
    EXPECT_FLOAT_EQ(kept.velocity[0], 0.16f);
}

TEST(ShapeFadeTest, TenFramesToOneAndOffOnReachingZero) {
    AlFade up = {1, 0.0f, 1.0f};
    for (int f = 0; f < 9; ++f)
        AL_FadeStep(&up);
    // Each step is 0.1, so nine steps reach only about 0.9.
    EXPECT_LT(up.value, 1.0f);
    AL_FadeStep(&up);
    EXPECT_FLOAT_EQ(up.value, 1.0f);
    // A further step neither overshoots the target nor ends the fade; a fade that has reached one
    // stays active.
    AL_FadeStep(&up);
    EXPECT_EQ(up.active, 1u);
    EXPECT_FLOAT_EQ(up.value, 1.0f);
    // 0.15 is not a whole number of steps: 0.05 is left after the first, and the second must stop
    // at zero instead of going to -0.05.
    AlFade down = {1, 0.15f, 0.0f};
    AL_FadeStep(&down);
    EXPECT_EQ(down.active, 1u);
    AL_FadeStep(&down);
    EXPECT_EQ(down.active, 0u);
    EXPECT_FLOAT_EQ(down.value, 0.0f);
    // An inactive fade keeps its value even though its target differs.
    AlFade off = {0, 0.5f, 1.0f};
    AL_FadeStep(&off);
    EXPECT_FLOAT_EQ(off.value, 0.5f);
}

class HoldTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        ALW_InitWorld();
        std::memset(&work, 0, sizeof work);
        creature = TaskCreateWithWork(0, 2, nullptr, "creature");
        creature->entity = &work.head;
        held = TaskCreateWithWork(kTaskEntity, 2, nullptr, "fruit");
        // The item's notice field (its first shape) reaches far wider than
        // the item: the item's size is its world entity's.
        CollisionShape shape{};
        shape.a = 15.0f;
        shape.centre = {0.0f, 0.5f, 0.0f};
        ASSERT_EQ(CollisionInit(held, &shape, 1, 4), 1);
        ASSERT_GE(ALW_RegisterEntity(kAlwCreature, creature, 0, nullptr), 0);
        ASSERT_GE(ALW_RegisterEntity(kAlwFruit, held, 0, nullptr), 0);
        // With the hands' half span of 4 this makes a 3-4-5 triangle. Using the collision radius
        // of 15 instead would give a distance of about 15.5.
        ALW_EntryOf(held)->size = 3.0f;
        // Hands 8 apart across the creature, which faces +z.
        work.shape.hand[0] = {-4.0f, 2.0f, 1.0f};
        work.shape.hand[1] = {4.0f, 2.0f, 1.0f};
    }
    void TearDown() override {
        ALW_UnregisterEntity(creature);
        ALW_UnregisterEntity(held);
        // The entity pointer leads into the fixture's own work member, so it is cleared before the
        // base teardown deals with the tasks.
        creature->entity = nullptr;
        TaskTest::TearDown();
    }
    VobiWork work;
    Task* creature = nullptr;
    Task* held = nullptr;
};

TEST_F(HoldTest, BothHandsHoldInFrontOfTheirMidpoint) {
    AL_HoldObject(creature, held);
    EXPECT_EQ(work.flags & 0xC00u, 0xC00u);
    // d = sqrt(3^2 + 4^2) = 5 along the facing; lowered by its height offset.
    const WorldEntity* e = ALW_EntryOf(held);
    EXPECT_NEAR(e->hold[0], 0.0f, 1e-5f);
    // Hand height 2 less the shape centre's 0.5.
    EXPECT_NEAR(e->hold[1], 1.5f, 1e-5f);
    EXPECT_NEAR(e->hold[2], 6.0f, 1e-5f);
    EXPECT_TRUE(e->linkBits & kAlwHeldThisFrame);
    // The object is not moved by the creature: it follows in its own frame.
    EXPECT_FLOAT_EQ(held->entity->pos.z, 0.0f);
    // An object of no size (an egg registers none) sits half the hands'
    // span ahead: d = sqrt(0 + 4^2).
    ALW_EntryOf(held)->size = 0.0f;
    EXPECT_EQ(AL_PlaceHeldObject(creature), 1);
    EXPECT_NEAR(e->hold[2], 5.0f, 1e-5f);
}

TEST_F(HoldTest, OneHandHoldsInFrontOfThatHandAlongTheFacing) {
    // Linked directly because AL_HoldObject would set both hand bits, and this test needs one at a
    // time.
    ASSERT_EQ(ALW_LinkMutual(creature, held), 1);
    work.head.rot.y = 0x4000; // facing +x
    work.flags = 0x400;
    EXPECT_EQ(AL_PlaceHeldObject(creature), 1);
    const WorldEntity* e = ALW_EntryOf(held);
    // Hand 0 at x = -4 plus d = 5 along +x. The distance still uses half the span of both hands,
    // and the hand points are not turned by the creature's rotation.
    EXPECT_NEAR(e->hold[0], 1.0f, 1e-4f);
    EXPECT_NEAR(e->hold[2], 1.0f, 1e-4f);
    // The held object takes the creature's heading at once, although its position is left alone.
    EXPECT_EQ(held->entity->rot.y, 0x4000);
    work.flags = 0x800;
    EXPECT_EQ(AL_PlaceHeldObject(creature), 1);
    // Bit 0x800 selects hand 1: 4 + 5 = 9.
    EXPECT_NEAR(e->hold[0], 9.0f, 1e-4f);
}

TEST_F(HoldTest, NothingIsPlacedWithoutAMutualLink) {
    EXPECT_EQ(AL_PlaceHeldObject(creature), 0);
    EXPECT_EQ(ALW_EntryOf(held)->linkBits & kAlwHeldThisFrame, 0);
}

class ShadowTest : public tasktest::TaskTest {
  protected:
    void TearDown() override {
        // The camera task is a local of the test that sets it, so the global must not outlive that
        // test.
        AL_NormalCameraTask = nullptr;
        AL_FollowCamera = {};
        TaskTest::TearDown();
        EXPECT_EQ(AL_ShadowTask, nullptr);
    }
};

TEST_F(ShadowTest, TheSixtyFifthShadowOfAFrameIsDroppedAndEachFrameStartsEmpty) {
    const qzVector at = {1.0f, 2.0f, 3.0f};
    AL_AddShadow(&at, 1.0f); // no task yet: nothing
    EXPECT_EQ(AL_ShadowCount(), 0);
    Task* t = AL_CreateShadowTex();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(AL_ShadowTask, t);
    for (int i = 0; i < 64; ++i)
        AL_AddShadow(&at, 0.5f);
    EXPECT_EQ(AL_ShadowCount(), 64);
    AL_AddShadow(&at, 0.5f);
    EXPECT_EQ(AL_ShadowCount(), 64);
    // Running the task empties the list, so shadows have to be added again for each frame.
    t->exec(t);
    EXPECT_EQ(AL_ShadowCount(), 0);
}

TEST_F(ShadowTest, TheTaskSitsAheadOfThePetCamera) {
    Task* t = AL_CreateShadowTex();
    ASSERT_NE(t, nullptr);
    Task camera{};
    AL_NormalCameraTask = &camera;
    AL_FollowCamera.position = {10.0f, 5.0f, 20.0f};
    AL_FollowCamera.angles.y = 0x4000;
    t->exec(t);
    // The task lies 30 units from the camera: 10 - 30 = -20. For the camera 0x4000 points along
    // -x, whereas the same angle turns a creature to +x.
    EXPECT_NEAR(t->entity->pos.x, -20.0f, 1e-3f);
    EXPECT_NEAR(t->entity->pos.z, 20.0f, 1e-3f);
    // The camera's height of 5 is not carried over.
    EXPECT_FLOAT_EQ(t->entity->pos.y, 0.0f);
}

} // namespace
