// The lagoon's container: a raised one falls faster each frame and lands
// exactly on its spot; a standing one never moves; its animal by the nibble;
// the stand-in that holds the landing spot while it hangs.
#include <gtest/gtest.h>

#include "src/core/task.h"
#include "src/stage_kit/lagoon/lagoon_objects.h"
#include "src/stage_kit/lagoon/o_dl_cont.h"
#include "tests/game/object/object_fixture.h"

namespace o_dl_cont_test {

TEST(LagoonContainer, RaisedContainerFallsAndLandsOnItsSpot) {
    float h = 0.0f, v = 0.0f;
    EXPECT_EQ(DlContFall(&h, &v), 0.0f) << "a standing container never moves";
    EXPECT_EQ(v, 0.0f);
    h = 50.0f;
    v = 0.0f;
    EXPECT_EQ(DlContFall(&h, &v), 0.0f);
    EXPECT_FLOAT_EQ(v, -0.08f);
    EXPECT_FLOAT_EQ(DlContFall(&h, &v), -0.08f);
    EXPECT_FLOAT_EQ(v, -0.08f * 0.99f - 0.08f); // -0.1592
    float fallen = 0.08f;
    int frames = 2;
    while (h > 0.0f && frames < 1000) {
        fallen -= DlContFall(&h, &v);
        ++frames;
    }
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(v, 0.0f);
    EXPECT_NEAR(fallen, 50.0f, 1e-3f) << "it lands exactly on its spot";
}

TEST(LagoonContainer, AnimalByTheHighNibble) {
    struct Row {
        int b;
        float u;
        bool frees;
    };
    const Row rows[] = {
        {0x00, 0.0f, false}, {0x50, 0.049f, true}, {0x50, 0.05f, false},
        {0xA0, 0.999f, true}, {0xF2, 0.999f, true}, {0x90, 0.089f, true}, {0x90, 0.09f, false},
    };
    for (const Row& r : rows) EXPECT_EQ(DlContReleases(r.b, r.u), r.frees) << std::hex << r.b << " " << r.u;
}

class LagoonContainerTest : public objecttest::ObjectTest {
protected:
    void TearDown() override {
        TaskDeleteAll();
        ObjectTest::TearDown();
    }
};

// Raised 0.2 above its spot at 40: the stand-in sits at 40 while it hangs
// (falls of 0, 0.08, then the rest 0.12) and is gone once it has landed. A
// standing container has none.
TEST_F(LagoonContainerTest, StandInHoldsTheLandingSpotWhileItHangs) {
    Task* hung = PlaceKept(DlCont, {5.0f, 40.2f, -7.0f}, {0.0f, 0.2f, 0.0f});
    ASSERT_NE(hung, nullptr);
    hung->exec(hung); // the entry
    ASSERT_EQ(hung->exec, DlContExec);
    const float spotY[] = {40.0f, 40.0f};
    for (const float y : spotY) {
        hung->exec(hung);
        ASSERT_NE(hung->firstChild, nullptr) << "hanging at " << hung->entity->pos.y;
        ASSERT_NE(hung->firstChild->entity, nullptr);
        EXPECT_NEAR(hung->firstChild->entity->pos.y, y, 1e-4f);
        EXPECT_EQ(hung->firstChild->entity->pos.x, 5.0f);
        EXPECT_EQ(hung->firstChild->entity->pos.z, -7.0f);
    }
    hung->exec(hung);
    EXPECT_NEAR(hung->entity->pos.y, 40.0f, 1e-4f);
    EXPECT_TRUE(hung->firstChild == nullptr || hung->firstChild->exec == TaskDelete) << "landed: no stand-in";
    Task* standing = PlaceKept(DlCont, {0.0f, 10.0f, 0.0f});
    ASSERT_NE(standing, nullptr);
    standing->exec(standing);
    standing->exec(standing);
    EXPECT_EQ(standing->firstChild, nullptr);
}

} // namespace o_dl_cont_test
