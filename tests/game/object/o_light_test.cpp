// Light zones: the shape tests against a player's body at their bounds, the
// three modes on entering and leaving (nested zones), and the "G LIGHT SW"
// manager lighting a marked player by selection 5.
#include "src/object/o_light.h"

#include "src/collision/c_colli.h"
#include "src/object/comobj.h"
#include "src/object/light_zone.h"
#include "src/player/player.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

namespace {

using objecttest::ObjectTest;

// Places zone tasks at the origin, moves one player around them and reads the result from the
// zone's entity fields or from LightSideSlot, where slot 0 belongs to player 0. A move only
// changes the entity's position; the slot is compared after the next Frame has run the tasks. The
// bounds test instead calls LightZoneContains directly. The slots and LightMode are globals, so
// the outcome depends on what was set before the zones first ran.
class LightZoneTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        LightSlotsReset();
        // At x 500 the player is outside the widest zone used here, which reaches about 105, so a
        // first frame finds nobody inside.
        player = AddPlayer(0, 0, {500, 0, 0});
    }
    void TearDown() override {
        ObjectTest::TearDown();
        LightSlotsReset();
    }
    // A zone kept whatever the distance: mode, selection and shape as placed.
    Task* Zone(int mode, int selection, int shape, qzVector sizes, int rotY = 0) {
        // The placement rotations carry the settings: selection in the low byte of x, mode in the
        // low byte of y below the angle, shape in z. Angle 0x4000 with mode 2 is passed as 0x4002.
        return PlaceKept(ObjectLightZone, {0, 0, 0}, sizes, {selection & 0xFF, (rotY & ~0xFF) | (mode & 0xFF), shape});
    }
    void MoveTo(qzVector p) { player->entity->pos = p; }
    Task* player = nullptr;
};

// Shape 1 of size 10 reaches 15, and so does a side of the box, shape 0. The box of 20 by 2 by 2
// misses z 20 until a quarter turn, 0x4000, lays its long side along z. Shape 2 ends at 5
// sideways, but upward it adds the body's half height: 10 + 8 = 18. Shape 3 contains nothing, not
// even its centre.
TEST_F(LightZoneTest, ContainsAtTheBounds) {
    struct Case {
        int shape;
        qzVector sizes;
        int rotY;
        float bodyB;  // the player's shape b (half height of its body)
        qzVector at;
        bool inside;
    } cases[] = {
        {1, {10, 0, 0}, 0, 0, {14.9f, 0, 0}, true},   {1, {10, 0, 0}, 0, 0, {15.1f, 0, 0}, false},
        {0, {10, 10, 10}, 0, 0, {15, 0, 0}, true},    {0, {10, 10, 10}, 0, 0, {15.1f, 0, 0}, false},
        {0, {10, 10, 10}, 0, 0, {0, -15.1f, 0}, false},
        {0, {20, 2, 2}, 0, 0, {0, 0, 20}, false},      {0, {20, 2, 2}, 0x4000, 0, {0, 0, 20}, true},
        {2, {10, 10, 0}, 0, 0, {5, 0, 0}, true},       {2, {10, 10, 0}, 0, 0, {5.1f, 0, 0}, false},
        {2, {10, 10, 0}, 0, 8, {0, 18, 0}, true},      {2, {10, 10, 0}, 0, 8, {0, 18.2f, 0}, false},
        {3, {100, 100, 100}, 0, 0, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        Task* z = Zone(0, 1, c.shape, c.sizes, c.rotY);
        Frame();
        player->entity->colli->shapes[0].b = c.bodyB;
        MoveTo(c.at);
        EXPECT_EQ(LightZoneContains(player->entity, z) != 0, c.inside)
            << c.shape << " at " << c.at.x << "," << c.at.y << "," << c.at.z;
        TaskDelete(z);
    }
}

// The low bytes are taken out and the rest stays as the angle: y 0x4002 gives mode 2 and leaves
// 0x4000. Shape 6 wraps to 2, and x is cleared whole, so 0x1203 leaves no tilt.
TEST_F(LightZoneTest, FieldsFromTheRotations) {
    struct Case {
        int rotX, rotY, rotZ;
        int selection, mode, shape;
    } cases[] = {
        {0x1203, 0x4002, 0x0106, 3, 2, 2},
        {0x0009, 0x00FF, 0x0003, 9, 0, 3},  // mode -1 counts as 0
        {0x0001, 0x0003, 0x0001, 1, 0, 1},  // mode 3 counts as 0
        {0x0004, 0x0001, 0x0000, 4, 1, 0},
    };
    for (const Case& c : cases) {
        Task* t = PlaceKept(ObjectLightZone, {0, 0, 0}, {1, 1, 1}, {c.rotX, c.rotY, c.rotZ});
        Frame();
        EXPECT_EQ(t->entity->index, c.selection);
        EXPECT_EQ(t->entity->command, c.mode);
        EXPECT_EQ(t->entity->counter, c.shape);
        EXPECT_EQ(t->entity->rot.x, 0);
        EXPECT_EQ(t->entity->rot.y, c.rotY & ~0xFF);
        EXPECT_EQ(t->entity->rot.z, c.rotZ & ~0xFF);
        TaskDelete(t);
    }
}

TEST_F(LightZoneTest, NestedZonesRestoreTheOuterSelection) {
    Zone(0, 3, 1, {100, 0, 0});
    Task* inner = Zone(0, 4, 1, {20, 0, 0});
    // The player crosses one border per frame, so the inner zone finds the outer one's 3 in the
    // slot when it is entered.
    Frame();
    MoveTo({80, 0, 0});
    Frame();
    EXPECT_EQ(LightSideSlot[0], 3);
    MoveTo({0, 0, 0});
    Frame();
    EXPECT_EQ(LightSideSlot[0], 4);
    MoveTo({80, 0, 0});
    Frame();
    EXPECT_EQ(LightSideSlot[0], 3);
    MoveTo({500, 0, 0});
    Frame();
    EXPECT_EQ(LightSideSlot[0], 0);
    (void)inner;
}

TEST_F(LightZoneTest, Mode2RestoresTheStageDefault) {
    LightMode = 7;
    Zone(0, 3, 1, {100, 0, 0});
    Zone(2, 4, 1, {20, 0, 0});
    Frame();
    MoveTo({80, 0, 0});
    Frame();
    MoveTo({0, 0, 0});
    Frame();
    EXPECT_EQ(LightSideSlot[0], 4);
    // Still inside the outer zone, yet the slot gets LightMode's 7 and not the outer 3 that mode 0
    // would bring back.
    MoveTo({80, 0, 0});
    Frame();
    EXPECT_EQ(LightSideSlot[0], 7);
}

TEST_F(LightZoneTest, Mode1SwitchesForGood) {
    Zone(1, 6, 1, {20, 0, 0});
    Frame();
    MoveTo({0, 0, 0});
    Frame();
    EXPECT_EQ(LightSideSlot[0], 6);
    MoveTo({500, 0, 0});
    Frame();
    EXPECT_EQ(LightSideSlot[0], 6);
}

TEST_F(LightZoneTest, ClippedWhileInsideLeavesTheSelection) {
    // Place, unlike PlaceKept, lets distance remove the zone. It goes before it can act on the
    // player leaving, so mode 0 does not put the earlier selection back.
    Task* z = Place(ObjectLightZone, {0, 0, 0}, {20, 0, 0}, {2, 0, 1});
    MoveTo({0, 0, 0});
    Frame(2);
    EXPECT_EQ(LightSideSlot[0], 2);
    MoveTo({5000, 0, 0});
    Frame(2);
    EXPECT_FALSE(Alive(z));
    EXPECT_EQ(LightSideSlot[0], 2);
}

TEST_F(LightZoneTest, GlobalManagerLightsMarkedPlayersBy5) {
    LightMode = 1;
    Task* v = PlaceKept(ObjectGLightSw, {0, 0, 0}, {30, 30, 30}, {0, 0, 1});
    Frame(2);
    ASSERT_NE(GLightSwManager, nullptr);
    Touch(v, player);
    Frame();  // the volume marks player 0
    Frame();  // the manager reads the mark
    EXPECT_EQ(LightSideSlot[0], 5);
    EXPECT_EQ(LightSideSlot[1], 0);
    // The touch is not repeated, so the mark lasts one frame and the slot falls back to LightMode,
    // 1.
    Frame();
    EXPECT_EQ(LightSideSlot[0], 1);
    Task* manager = GLightSwManager;
    TaskDelete(manager);
    EXPECT_EQ(GLightSwManager, nullptr);
}

} // namespace
