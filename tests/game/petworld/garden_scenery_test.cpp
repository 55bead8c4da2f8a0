// The gardens' placed objects: every list row's shapes and exec, the scenery's
// place and size as drawn, the invisible boxes' sizes and attributes, and the
// exits, which fire once on a player's body and on nothing else.
#include "graphics/math/qz_matrix.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/object/comobj.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/objects/garden_boxes.h"
#include "src/petworld/objects/garden_object_lists.h"
#include "src/petworld/objects/garden_scenery.h"
#include "src/world/set.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Objects are made from the real garden lists but run by hand, one exec at a time, so a test can
// look at the state between the steps. The player is a bare task with an entity, and gets a
// collision body only in the tests of the exits.
class GardenObjectTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        CollisionListsInit();
        // The next kind starts equal to the current one, so an exit that fires shows up as a
        // change of AL_NextKind.
        AL_CurrentKind() = AL_NextKind() = 1;
        AL_PreviousKind() = 7;
        EndReason = kEndNone;
        player_ = TaskCreateWithWork(kTaskEntity, 1, nullptr, "player");
        savedPlayer_ = PlayerEntities[0];
        // An exit has to recognise its visitor as a player, so the test's task takes the first
        // player slot. TearDown puts the former pointer back before the task is destroyed.
        PlayerEntities[0] = player_->entity;
    }
    void TearDown() override {
        PlayerEntities[0] = savedPlayer_;
        AL_CurrentKind() = AL_NextKind() = AL_PreviousKind() = -1;
        EndReason = kEndNone;
        CollisionListsReset();
        TaskTest::TearDown();
    }
    // The player's body: shape 0 `body0` from its position, shape 1 `body1`.
    void GivePlayerBody(qzVector body0, qzVector body1) {
        CollisionShape s[2] = {};
        for (CollisionShape& one : s) {
            // Both shapes are alike apart from their centres, so the order in which they are given
            // is the only thing that can make an exit treat them differently.
            one.kind = kShapeSphere;
            one.contact = 0x07;
            one.a = 2.0f;
        }
        s[0].centre = body0;
        s[1].centre = body1;
        ASSERT_EQ(CollisionInit(player_, s, 2, 0), 1);
    }
    // A placed object of a garden's list row, at `at` with `scale`.
    Task* Place(int garden, const char* name, qzVector at, qzVector scale = {}, qzAngle3 rot = {}) {
        const ObjectList* list = AL_GardenObjectList(garden);
        for (std::uint32_t i = 0; i < list->count; ++i) {
            // The first row with the name wins. The task gets the row's exec but has not run it
            // yet, so the caller can still change the placement before the first exec builds the
            // object.
            if (std::strcmp(list->rows[i].name, name) != 0) continue;
            Task* task = TaskCreateWithWork(kTaskEntity, 2, list->rows[i].exec, name);
            task->entity->pos = at;
            task->entity->scale = scale;
            task->entity->rot = rot;
            return task;
        }
        ADD_FAILURE() << name << " is no row of garden " << garden;
        return nullptr;
    }
    // The object runs first, then the player joins the collision lists, and the pass comes last. A
    // contact found by the pass is therefore seen by the object's next exec, not by the one in
    // this frame.
    void Frame(Task* object) {
        object->exec(object);
        CollisionListAdd(player_);
        CollisionPass();
    }
    // Looks a task up in one collision list by its type number, which tells whether the object
    // offered itself for collision.
    bool InList(const Task* task, int type) const {
        for (int i = 0; i < CollisionLists.counts[type]; ++i)
            if (CollisionLists.tasks[type][i] == task) return true;
        return false;
    }
    Task* player_ = nullptr;
    EntityData* savedPlayer_ = nullptr;
};

// The first exec builds the object and replaces itself with the routine for later frames:
// ObjectClipOnly for rows without shapes, ObjectClipAndCollide for the rest. Only the first shape
// is compared, so the four further shapes of HASIRAKAKE have their own test below.
TEST_F(GardenObjectTest, SceneryRowsTakeTheirShapesAndExecs) {
    struct Row {
        int garden;
        const char* name;
        int shapes; // 0: no collision, only the clip
        std::uint8_t kind = 0;
        std::uint8_t attribute = 0;
        float cy = 0, a = 0, b = 0, c = 0;
        std::uint32_t flags = 0;
    };
    const Row rows[] = {
        {3, "FENCE L", 1, kShapeBox, 204, 10.0f, 14.25f, 10.0f, 0.8f, 0},
        {3, "FENCE M", 1, kShapeBox, 204, 5.0f, 5.26f, 15.0f, 0.8f, 0},
        {3, "FENCE S", 1, kShapeBox, 204, 7.0f, 8.0f, 7.0f, 0.3f, 0},
        {3, "HAKA A", 1, kShapeBox, 204, 5.8f, 4.5f, 5.8f, 1.5f, 0},
        {3, "HAKA B", 1, kShapeBox, 204, 7.0f, 4.0f, 7.0f, 1.5f, 0},
        {3, "SKULL", 1, kShapeSphere, 0, 1.4f, 3.4f, 0.0f, 0.0f, 0},
        {2, "HASIRA", 1, kShapeCapsule, 204, 20.0f, 5.0f, 20.0f, 0.0f, 0},
        {2, "HASIRAKAKE", 5, kShapeCapsule, 204, 14.0f, 5.0f, 10.0f, 0.0f, 0x200},
        {3, "KIRIKABU", 0}, {3, "KUWA A", 0}, {3, "KUSA B", 0}, {3, "KUSA C", 0}, {3, "KUSA D", 0},
        {1, "PLANT A", 0},  {1, "PLANT B", 0}, {1, "PLANT C00", 0}, {1, "PLANT C01", 0}, {1, "PLANT C02", 0},
        {2, "HANAAKA", 0},  {2, "HANAMURA", 0}, {2, "KUSA A", 0}, {2, "KUSA B", 0}, {2, "KUSA C", 0},
        {2, "TOWER", 0},
    };
    for (const Row& r : rows) {
        Task* task = Place(r.garden, r.name, {1.0f, 2.0f, 3.0f});
        ASSERT_NE(task, nullptr);
        task->exec(task);
        const CollisionInfo* info = task->entity->colli;
        if (r.shapes == 0) {
            // Plants and similar rows must not get collision info at all, since a player walks
            // through them.
            EXPECT_EQ(info, nullptr) << r.name;
            EXPECT_EQ(task->exec, &ObjectClipOnly) << r.name;
        } else {
            ASSERT_NE(info, nullptr) << r.name;
            EXPECT_EQ(task->exec, &ObjectClipAndCollide) << r.name;
            EXPECT_EQ(info->type, 4) << r.name;
            EXPECT_EQ(info->shapeCount, r.shapes) << r.name;
            const CollisionShape& s = info->shapes[0];
            EXPECT_EQ(s.kind, r.kind) << r.name;
            EXPECT_EQ(s.attribute, r.attribute) << r.name;
            EXPECT_EQ(s.contact, 0x77) << r.name;
            EXPECT_EQ(s.damage, 0x0C) << r.name;
            EXPECT_FLOAT_EQ(s.centre.y, r.cy) << r.name;
            EXPECT_FLOAT_EQ(s.a, r.a) << r.name;
            EXPECT_FLOAT_EQ(s.b, r.b) << r.name;
            EXPECT_FLOAT_EQ(s.c, r.c) << r.name;
            EXPECT_EQ(s.flags, r.flags) << r.name;
            // Boxes are turned by 0x4000, a quarter of the 0x10000 full turn; spheres and capsules
            // keep angle 0.
            EXPECT_EQ(s.angY, r.kind == kShapeBox ? 0x4000 : 0) << r.name;
        }
        EXPECT_NE(task->display, nullptr) << r.name;
        TaskDelete(task);
    }
}

// Shape 0 is the capsule centred at 14, and the four spheres after it rise from 3 to 20. The third
// shape differs from the others in its b of 9.
TEST_F(GardenObjectTest, TheFittedPillarsSpheresClimbItsHeight) {
    Task* task = Place(2, "HASIRAKAKE", {});
    task->exec(task);
    const CollisionShape* s = task->entity->colli->shapes;
    const float heights[5] = {14.0f, 3.0f, 10.0f, 15.0f, 20.0f};
    const float b[5] = {10.0f, 10.0f, 9.0f, 10.0f, 10.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s[i].kind, i == 0 ? kShapeCapsule : kShapeSphere) << i;
        EXPECT_FLOAT_EQ(s[i].centre.y, heights[i]) << i;
        EXPECT_FLOAT_EQ(s[i].b, b[i]) << i;
    }
}

// The range is stored squared, so 250000 stands for a distance of 500. A row's own range goes with
// the flag kObjectListOwnRange, which no other row of garden 2 may carry.
TEST_F(GardenObjectTest, OnlyTheHerosTallGrassCarriesItsOwnRange) {
    const ObjectList* hero = AL_GardenObjectList(2);
    for (std::uint32_t i = 0; i < hero->count; ++i) {
        const bool own = std::strcmp(hero->rows[i].name, "KUSA C") == 0;
        EXPECT_EQ((hero->rows[i].flags & kObjectListOwnRange) != 0, own) << hero->rows[i].name;
        if (own) {
            EXPECT_FLOAT_EQ(hero->rows[i].rangeSq, 250000.0f);
        }
    }
}

TEST_F(GardenObjectTest, SceneryIsDrawnOneUnitBelowItsPlaceAtItsScaleXPlusOne) {
    ASSERT_TRUE(qzMtxPush());
    struct Row {
        float scaleX, scaleY;
        bool second;
        // The drop does not grow with the size: at 1.5 it is still 1. The second flag lowers the
        // object by a further 0.1.
        float size, drop;
    };
    const Row rows[] = {{0.0f, 0.0f, false, 1.0f, 1.0f},
                        {0.5f, 3.0f, false, 1.5f, 1.0f},
                        {-0.5f, 0.0f, false, 0.5f, 1.0f},
                        {0.0f, 0.0f, true, 1.0f, 1.1f}};
    for (const Row& r : rows) {
        EntityData e{};
        e.pos = {10.0f, 20.0f, 30.0f};
        e.scale = {r.scaleX, r.scaleY, 7.0f};
        // Starting each row from the identity means the matrix read back holds this call's
        // placement and nothing of the row before.
        qzMtxIdentityTop();
        AL_SceneryObjectMatrix(&e, r.second);
        qzMatrix m;
        qzMtxGet(&m);
        EXPECT_FLOAT_EQ(m.m[0], r.size) << r.scaleX;
        EXPECT_FLOAT_EQ(m.m[5], r.size) << r.scaleX << ": scale y is not used";
        EXPECT_FLOAT_EQ(m.m[10], r.size) << r.scaleX << ": scale z is not used";
        // Elements 3, 7 and 11 hold the translation, and 0, 5 and 10 the size on the diagonal. The
        // height goes through a subtraction, so it is compared with a small tolerance.
        EXPECT_FLOAT_EQ(m.m[3], 10.0f);
        EXPECT_NEAR(m.m[7], 20.0f - r.drop, 1e-5f);
        EXPECT_FLOAT_EQ(m.m[11], 30.0f);
    }
    qzMtxPop();
}

// Each side is its scale plus 10, so scale 0 still gives a box of 10. With 2.5 the three sides
// become 12.5, 15 and 17.5, different enough to reveal a mixed up axis.
TEST_F(GardenObjectTest, BoxesAreSizedFromTheScalePlusTen) {
    struct Row {
        int garden;
        const char* name;
        std::uint8_t kind, attribute;
        int list;
    };
    const Row rows[] = {{1, "LOBBY", kShapeBox, 205, 4},    {1, "ENTRANCE", kShapeBox, 205, 4},
                        {1, "C CLIMB", kShapeBox, 203, 4},  {3, "C_CLIMB", kShapeBox, 203, 4},
                        {3, "C_CUBE2", kShapeRamp, 0, 4}};
    for (const Row& r : rows) {
        for (float scale : {0.0f, 2.5f}) {
            // Every object is placed with a rotation, but only the ramp copies it into its shape.
            // The plain boxes must keep their angles at 0.
            Task* task = Place(r.garden, r.name, {}, {scale, 2 * scale, 3 * scale}, {0x100, 0x2000, 0x300});
            task->exec(task);
            ASSERT_NE(task->entity->colli, nullptr) << r.name;
            const CollisionShape& s = task->entity->colli->shapes[0];
            EXPECT_EQ(task->entity->colli->type, r.list) << r.name;
            EXPECT_EQ(s.kind, r.kind) << r.name;
            EXPECT_EQ(s.attribute, r.attribute) << r.name;
            EXPECT_FLOAT_EQ(s.a, scale + 10.0f) << r.name;
            EXPECT_FLOAT_EQ(s.b, 2 * scale + 10.0f) << r.name;
            EXPECT_FLOAT_EQ(s.c, 3 * scale + 10.0f) << r.name;
            EXPECT_GT(task->entity->colli->radius, 10.0f) << r.name;
            // The ramp also differs in its contact bits, 0x71 instead of 0x70, and in carrying the
            // flag 0x200.
            const bool turned = r.kind == kShapeRamp;
            EXPECT_EQ(s.contact, turned ? 0x71 : 0x70) << r.name;
            EXPECT_EQ(s.flags, turned ? 0x200u : 0u) << r.name;
            EXPECT_EQ(s.angY, turned ? 0x2000 : 0) << r.name;
            EXPECT_EQ(s.angX, turned ? 0x100 : 0) << r.name;
            // One exec is enough both to build the box and to enter it in its collision list.
            EXPECT_TRUE(InList(task, r.list)) << r.name;
            TaskDelete(task);
        }
    }
}

// The attribute is 178 plus the low four bits of rotation x. 0x000F gives 178 + 15 = 193, 0x0010
// wraps back to 178 and 0x0011 gives 179, so higher bits have no effect.
TEST_F(GardenObjectTest, TheRaceBoxTakesItsAttributeFromTheLowBitsOfRotationX) {
    const std::int32_t rotations[] = {0x0000, 0x000F, 0x0010, 0x0011, 0x001F};
    const int attributes[] = {178, 193, 178, 179, 193};
    for (int i = 0; i < 5; ++i) {
        Task* task = TaskCreateWithWork(kTaskEntity, 2, ALO_RaceAttributeBox, "K_CUBE");
        task->entity->rot.x = rotations[i];
        task->exec(task);
        ASSERT_NE(task->entity->colli, nullptr);
        EXPECT_EQ(task->entity->colli->shapes[0].attribute, attributes[i]) << rotations[i];
        EXPECT_EQ(task->entity->colli->type, 3);
        TaskDelete(task);
    }
}

// LOBBY leads to kind 7 and ENTRANCE to kind 9. The entity's action tracks the exit: 0 builds the
// box, 1 waits for a player and 2 means it has fired.
TEST_F(GardenObjectTest, AnExitFiresOnAPlayersBodyOnceAndStopsColliding) {
    struct Row {
        const char* name;
        int kind;
    };
    for (const Row& r : {Row{"LOBBY", 7}, Row{"ENTRANCE", 9}}) {
        AL_NextKind() = 1;
        GivePlayerBody({0.0f, 0.0f, 0.0f}, {0.0f, 200.0f, 0.0f});
        Task* exitBox = Place(1, r.name, {0.0f, 0.0f, 0.0f});
        // The box reaches 10 from its centre at scale 0, so a body at height 5 is inside it, while
        // the second shape at 205 is far outside.
        player_->entity->pos = {0.0f, 5.0f, 0.0f};
        Frame(exitBox); // state 0 builds the box
        EXPECT_EQ(AL_NextKind(), 1) << r.name;
        // The pass at the end of the last frame recorded the contact, and this exec reads it and
        // fires.
        exitBox->exec(exitBox);
        EXPECT_EQ(AL_NextKind(), r.kind) << r.name;
        EXPECT_EQ(exitBox->entity->action, 2) << r.name;
        EXPECT_FALSE(InList(exitBox, 4)) << r.name << ": fired, it no longer collides";
        // The next kind is set back while the player still stands in the box, so a second firing
        // would show as a change in the following three frames.
        AL_NextKind() = 1;
        for (int f = 0; f < 3; ++f) Frame(exitBox);
        EXPECT_EQ(AL_NextKind(), 1) << r.name << ": fires only once";
        EXPECT_EQ(exitBox->entity->action, 2) << r.name;
        TaskDelete(exitBox);
        // The next row gives the player a new body, so the old one is released first.
        CollisionFree(player_);
    }
}

// An exit answers to the player's shape 0 only. Here the two shapes are swapped, so the one
// touching the box has index 1 and the exit keeps waiting in action 1.
TEST_F(GardenObjectTest, AnExitIgnoresAnyShapeButAPlayersFirst) {
    // Shape 0 far above the box, shape 1 inside it.
    GivePlayerBody({0.0f, 200.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    player_->entity->pos = {0.0f, 5.0f, 0.0f};
    Task* exitBox = Place(1, "LOBBY", {0.0f, 0.0f, 0.0f});
    Frame(exitBox);
    Frame(exitBox);
    // Without a recorded hit the next checks would pass for the wrong reason, so the contact
    // itself is established first.
    ASSERT_NE(exitBox->entity->colli->hitCount, 0) << "shape 1 touches the box";
    exitBox->exec(exitBox);
    EXPECT_EQ(AL_NextKind(), 1);
    EXPECT_EQ(exitBox->entity->action, 1);
    EXPECT_TRUE(InList(exitBox, 4));
    // The same body the other way round fires it.
    CollisionFree(player_);
    // The same exit is used again, which shows that the ignored contact did not use it up.
    GivePlayerBody({0.0f, 0.0f, 0.0f}, {0.0f, 200.0f, 0.0f});
    Frame(exitBox);
    exitBox->exec(exitBox);
    EXPECT_EQ(AL_NextKind(), 7);
}

} // namespace
