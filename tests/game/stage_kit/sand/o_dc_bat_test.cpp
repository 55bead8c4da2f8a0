// The trap chamber's bats and bug statues: the flock's size, the flight
// speed, the flap cycle, take-off only near a player, return only after 420
// frames of flitting with a player 100 away, and the bug's shape.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/o_dc_bat.h"
#include "src/stage_kit/sand/trap_chamber_objects.h"
#include "tests/game/object/object_fixture.h"

namespace o_dc_bat_test {

class BatTest : public objecttest::ObjectTest {
protected:
    // A flock of n bats, dome half-angle byte h, radius 200, resting at the
    // origin along a line of half-length 20.
    Task* Flock(int n, int h) {
        // The second value of the last triple packs two bytes, the dome angle high and the number
        // of bats low: 32 and 5 give 0x2005. The first is the half-length of the resting line and
        // the third the radius.
        Task* t = PlaceKept(BatEntry, {0.0f, 100.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {20, (h << 8) | n, 200});
        // The first exec call is the creation, which makes the bats; later calls update them.
        t->exec(t);
        return t;
    }
};

TEST_F(BatTest, FlockHasTheBatsItsRotationYAsksFor) {
    // An empty flock is still a valid task and has to stand a further update.
    for (const int n : {0, 1, 5}) {
        Task* t = Flock(n, 32);
        EXPECT_EQ(BatCount(t), n) << n;
        t->exec(t); // no bats: nothing to update
        TaskDeleteAll();
    }
}

TEST(BatFlight, SpeedAndFlapCycle) {
    // The speed grows with angle times radius: 32 * 300 = 9600 gives 9.99 and 64 * 100 = 6400
    // gives 6.66, the same ratio. A zero angle therefore means no speed.
    EXPECT_FLOAT_EQ(BatSpeed(0, 200), 0.0f);
    EXPECT_FLOAT_EQ(BatSpeed(32, 300), 9.99f);
    EXPECT_FLOAT_EQ(BatSpeed(64, 100), 6.66f);
    // The pictures climb to 4 and come back to 1, so starting again at 0 makes no jump.
    const int pictures[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    for (int f = 0; f < 8; ++f) EXPECT_EQ(BatFlapPicture(f), pictures[f]) << f;
}

TEST_F(BatTest, RestingBatTakesOffOnlyWithAPlayerNearItsSpot) {
    Task* t = Flock(1, 32);
    BatRecord* bat = BatFirst(t);
    ASSERT_NE(bat, nullptr);
    // Distance here is the sum of the x and z offsets, 30 + 21 = 51; a straight line would be
    // under 37 and already near.
    AddPlayer(0, 4, {bat->rest.x + 30.0f, 0.0f, bat->rest.z + 21.0f}); // 51 away
    for (int i = 0; i < 600; ++i) BatUpdate(t, bat);
    EXPECT_EQ(bat->state, kBatResting);
    PlayerEntities[0]->pos = {bat->rest.x + 30.0f, 0.0f, bat->rest.z + 20.0f}; // 50 away
    int frames = 0;
    // The take-off need not come on the first update, so the loop waits for it, with a cap that
    // turns a bat that never leaves into a failure and not a hang.
    while (bat->state == kBatResting && frames < 2000) {
        BatUpdate(t, bat);
        ++frames;
    }
    EXPECT_EQ(bat->state, kBatTakingOff);
}

TEST_F(BatTest, FlittingBatReturnsOnlyAfter420FramesWithAPlayerAway) {
    Task* t = Flock(1, 32);
    BatRecord* bat = BatFirst(t);
    ASSERT_NE(bat, nullptr);
    AddPlayer(0, 4, {bat->rest.x + 99.0f, 0.0f, bat->rest.z});
    bat->state = kBatFlitting;
    // 3000 updates are far more than 420, so the player at 99 is the only thing left that can hold
    // the bat out.
    for (int i = 0; i < 3000; ++i) BatUpdate(t, bat);
    EXPECT_EQ(bat->state, kBatFlitting) << "a player 99 away keeps the bats out";
    // The count starts over, so that the wait measured below belongs to the time with the player
    // away.
    bat->flightCount = 0;
    PlayerEntities[0]->pos = {bat->rest.x + 60.0f, 0.0f, bat->rest.z + 40.0f}; // 100 away
    int frames = 0;
    // The return shows first as a request in pending, ahead of the state itself.
    while (bat->pending != kBatReturning && frames < 5000) {
        BatUpdate(t, bat);
        ++frames;
    }
    ASSERT_EQ(bat->pending, kBatReturning);
    EXPECT_GT(bat->flightCount, 420);
    EXPECT_GT(frames, 420);
}

// With a dome angle of 0 the speed is 0 whatever the radius, so a bat that is taking off stays in
// that state and keeps its x and z.
TEST_F(BatTest, StillBatsWithoutADomeAngle) {
    Task* t = Flock(1, 0);
    BatRecord* bat = BatFirst(t);
    ASSERT_NE(bat, nullptr);
    bat->state = kBatTakingOff;
    const qzVector at = bat->pos;
    for (int i = 0; i < 50; ++i) BatUpdate(t, bat);
    EXPECT_EQ(bat->state, kBatTakingOff);
    EXPECT_EQ(bat->pos.x, at.x);
    EXPECT_EQ(bat->pos.z, at.z);
}

TEST_F(BatTest, BugShapeBySizeAndCollisionBySwitch) {
    struct Row {
        float size;
        float a, b;
    };
    // Size 1 doubles both measures of size 0, while the collision radius checked below stays 12.5
    // for either.
    const Row rows[] = {{0.0f, 10.0f, 3.0f}, {1.0f, 20.0f, 6.0f}};
    for (const Row& r : rows) {
        Task* t = PlaceKept(BugEntry, {0.0f, 0.0f, 0.0f}, {r.size, 1.0f, 0.0f});
        t->exec(t);
        ASSERT_NE(t->entity->colli, nullptr);
        EXPECT_FLOAT_EQ(t->entity->colli->shapes[0].a, r.a) << r.size;
        EXPECT_FLOAT_EQ(t->entity->colli->shapes[0].b, r.b) << r.size;
        EXPECT_FLOAT_EQ(t->entity->colli->radius, 12.5f) << r.size;
        TaskDeleteAll();
    }
}

} // namespace o_dc_bat_test
