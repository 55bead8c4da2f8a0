// The drive item: its rise, settling 7.5 above the ground, no collection
// while it rises, collection into the stock as 21 + colour, and its shrink.
#include "src/object/murakdrive.h"

#include "src/collision/c_colli.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/world/stage_light.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

namespace {

using objecttest::ObjectTest;

class DriveTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        ItemStockReset();
    }
};

bool Listed(const Task* t) {
    for (int i = 0; i < CollisionLists.counts[4]; ++i)
        if (CollisionLists.tasks[4][i] == t) return true;
    return false;
}

TEST_F(DriveTest, RisesSettlesAndIsCollectedOnceAtRest) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    const qzVector at{0, 0, 0};
    Task* drive = MurakDriveCreate(&at);
    ASSERT_NE(drive, nullptr);
    EXPECT_LE(drive->entity->index, 3);
    Frame();  // set-up: v = 6
    EXPECT_FLOAT_EQ(drive->entity->scale.y, 6.0f);
    Frame();
    EXPECT_FLOAT_EQ(drive->entity->pos.y, 6.0f);
    EXPECT_NEAR(drive->entity->scale.y, (6.0f - 0.05f) * 0.85f, 1e-5f);
    EXPECT_FALSE(Listed(drive));  // rising: not collectable
    float top = 0.0f;
    for (int i = 0; i < 300; ++i) {
        Frame();
        top = std::max(top, drive->entity->pos.y);
    }
    EXPECT_GT(top, 20.0f);
    EXPECT_TRUE(Listed(drive));
    Touch(drive, p);
    Frame();
    EXPECT_EQ(drive->entity->action, 1);
    EXPECT_EQ(Score, 10u);
    const ItemStock* s = ItemStockGet(0);
    ASSERT_EQ(s->count, 1);
    EXPECT_EQ(s->entries[10].kind, 21 + drive->entity->index);
    Frame(17);
    EXPECT_LE(drive->entity->scale.z, 0.0f);
}

} // namespace
