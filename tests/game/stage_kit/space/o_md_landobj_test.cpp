// Stage 32's floating bomb and the moving land's activity distances.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/stage_kit/space/md_objects.h"
#include "tests/game/object/object_fixture.h"

namespace o_md_landobj_test {

TEST(Stage32HazBomb, RisesFortyTwoFramesAboutFiftyThreeUnits) {
    EntityData e{};
    e.pos.y = 10.0f;
    e.scale.z = 2.5f;
    int frames = 0;
    while (frames < 200) {
        ++frames;
        if (HazBombClimb(&e)) break;
    }
    EXPECT_EQ(frames, 42);
    EXPECT_NEAR(e.pos.y - 10.0f, 53.34f, 0.01f);
}

class Stage32LandObjectTest : public objecttest::ObjectTest {
protected:
    void TearDown() override {
        TaskDeleteAll();
        ObjectTest::TearDown();
    }
};

TEST_F(Stage32LandObjectTest, LandActiveOnlyWhileAPlayerIsStrictlyNearer) {
    Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(player, nullptr);
    Task* t = PlaceKept(NullTaskFunc, {0.0f, 0.0f, 0.0f});
    // Measured from the player's body centre: move the object off it.
    const qzVector body = player->entity->colli ? qzVector{player->entity->pos.x + player->entity->colli->shapes[0].centre.x,
                                                         player->entity->pos.y + player->entity->colli->shapes[0].centre.y,
                                                         player->entity->pos.z + player->entity->colli->shapes[0].centre.z}
                                                : player->entity->pos;
    struct Case {
        float distance;
        bool active;
    };
    const Case cases[] = {{79.9f, true}, {80.0f, false}, {120.0f, false}};
    for (const Case& c : cases) {
        t->entity->pos = {body.x + c.distance, body.y, body.z};
        LandActivity(t, kContBoxLandReach);
        EXPECT_EQ((t->entity->flags & 0x100) != 0, c.active) << c.distance;
    }
    t->entity->pos = {body.x + 119.9f, body.y, body.z};
    LandActivity(t, kAirLandReach);
    EXPECT_NE(t->entity->flags & 0x100, 0);
}

} // namespace o_md_landobj_test
