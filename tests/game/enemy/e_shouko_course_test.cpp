// A one-bomb bomber of the jet fighters on the enemy course: placed, it waits
// unseen for its trigger bit, flies the library's flight path, drops its bomb
// on the target point, where the bomb lands and blasts, stays at the end of
// its path and is destroyed by a player's attack for its score; it is not
// placed again, and every block it and its bomb made goes back.
#include "tests/game/enemy/enemy_course_fixture.h"

#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/enemy/shouko/e_shouko.h"
#include "src/world/path.h"
#include "src/world/set.h"

#include <cmath>

namespace e_shouko_course_test {

const ObjectListEntry kShoukoRow = {kTaskEntity, 2, 5, 4000000.0f, EnemyShouko, "E SHOUKO"};

const Task* BombOf(const Task* t) {
    const Task* head = t->firstChild;
    for (const Task* c = head; c; c = c->next == head ? nullptr : c->next)
        if (c->exec == EnemyShoukoBombExec) return c;
    return nullptr;
}

class EShoukoCourseTest : public enemycourse::EnemyCourseTest {
  protected:
    void SetUp() override {
        EnemyCourseTest::SetUp();
        savedScore_ = Score;
        savedBits_ = ShoukoTriggerBits;
        Score = 0;
        ShoukoTriggerBits = 0;
    }
    void TearDown() override {
        Score = savedScore_;
        ShoukoTriggerBits = savedBits_;
        EnemyCourseTest::TearDown();
        for (const PathRecord*& p : ShoukoPaths) p = nullptr;
        ShoukoModel = ShoukoDebrisModel = ShoukoBombModel = nullptr;
    }
    std::uint32_t savedScore_ = 0;
    std::uint16_t savedBits_ = 0;
};

TEST_F(EShoukoCourseTest, ABomberWaitsFliesBombsTheTargetAndIsDestroyed) {
    Task* player = AddPlayer(0, {0.0f, 0.0f, 0.0f}, 2);
    ASSERT_NE(player, nullptr);
    player->entity->colli->shapes[0].damage = 0xE0 | 3;
    // BOMBER 1 on path 0, tag 2; its one bomb at 140 along, aimed at (50, 0, 0).
    Place(kShoukoRow, {-200.0f, 40.0f, 0.0f}, {0x0003, 0x0002, 0}, {50.0f, 0.0f, 0.0f});
    Step();
    Task* fighter = Placed();
    ASSERT_NE(fighter, nullptr);
    EntityData* e = fighter->entity;
    ASSERT_EQ(e->action, kShoukoWait);
    ASSERT_NE(static_cast<const ShoukoRecord*>(fighter->work4)->path, nullptr) << "the library's path";
    ShoukoTriggerBits = 0x0001 | 0x0008;
    Step(10);
    EXPECT_EQ(e->action, kShoukoWait) << "other tags' bits";

    ShoukoTriggerBits |= 0x0004;
    Step();
    ASSERT_EQ(e->action, kShoukoPath);
    EXPECT_EQ(PlacementTable[0].flags & kPlacementPresent, 0) << "not placed again";
    EXPECT_NEAR(e->pos.x, -175.0f, 1e-3f);

    int frames = 0;
    while (!BombOf(fighter) && frames < 10) {
        Step();
        ++frames;
    }
    ASSERT_NE(BombOf(fighter), nullptr);
    EXPECT_EQ(frames, 5) << "dropped when 150 along, the first step past 140";
    const Task* bomb = BombOf(fighter);
    const EntityData* b = bomb->entity;
    while (b->action == 0 && frames < 60) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(b->pos.x, 50.0f, 1e-3f) << "landed on the target";
    EXPECT_NEAR(b->pos.y, 0.0f, 1e-3f);
    while (e->action == kShoukoPath && frames < 60) {
        Step();
        ++frames;
    }
    ASSERT_EQ(e->action, kShoukoPathEnd);
    Step(45);
    EXPECT_EQ(BombOf(fighter), nullptr) << "the blast faded";

    // Into its cockpit sphere, 45 ahead and 10 up of its position.
    player->entity->pos = {e->pos.x + 45.0f, e->pos.y + 5.0f, e->pos.z};
    Step(2);
    EXPECT_EQ(Score, 500u);
    EXPECT_EQ(PlacementTable[0].flags & (kPlacementPresent | kPlacementLoaded), 0) << "retired";
    ExpectReleased();
}

} // namespace e_shouko_course_test
