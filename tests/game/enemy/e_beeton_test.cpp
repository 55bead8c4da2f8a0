// The gunner flyer: what it takes from its placement, its shot vector (a
// table of targets), its state machine one exec at a time (state, input,
// next state), the bursts of its gun, and its life on the enemy course:
// hidden until a player comes into the watch area, the flight in, the
// hover and the bursts, leaving when nobody is near, and a death with its
// points, puff and animal, every block given back.
#include "tests/game/enemy/enemy_course_fixture.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/enemy/Bullet/e_bullet.h"
#include "src/enemy/beeton/e_beeton.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_motion.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

#include <functional>
#include <ostream>
#include <vector>

namespace e_beeton_test {

const ObjectListEntry kBeetonRow = {kTaskEntity, 2, 0x4, 0.0f, EnemyBeeton, "E BEETON"};

// The station 40 up; a flight in of 100 along +x; an attack radius of 50
// (the near range 110 once it flies); a watch area of radius 20 (the near
// range 80 while it waits) around a watch point 100 ahead (scale z 20.1).
constexpr qzVector kStation = {0.0f, 40.0f, 0.0f};
constexpr float kL = 100.0f, kAttack = 50.0f, kWatch = 20.1f;

int Bullets(const Task* t) {
    int n = 0;
    if (Task* c = t->firstChild) {
        Task* first = c;
        do {
            if (c->exec == EnemyBulletExec) ++n;
            c = c->next;
        } while (c && c != first);
    }
    return n;
}

class BeetonTest : public enemycourse::EnemyCourseTest {
protected:
    void TearDown() override {
        Score = 0;
        EnemyCourseTest::TearDown();
        // The library's symbols went with it.
        BeetonModel = nullptr;
        for (const qzMotion*& m : BeetonMotions) m = nullptr;
        for (EnemyMotionEntry& row : BeetonMotionTable) row.motion = nullptr;
    }
    // Player 1 at `player`; a flyer with `shots` a burst, `interval` frames
    // between bursts, placed and created.
    Task* Flyer(int shots = 3, int interval = 100, qzVector player = {0.0f, 0.0f, 300.0f},
                qzVector station = kStation) {
        if (!PlayerEntities[0]) AddPlayer(0, player);
        Place(kBeetonRow, station, {shots, 0x00FF, interval}, {kL, kAttack, kWatch});
        for (int i = 0; i < 3 && (!Placed() || Placed()->entity->action == kBeetonCreate); ++i) Step(1);
        return Placed();
    }
    static EnemyWork* Work(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    Task* Alive() const { return (PlacementTable[0].flags & kPlacementLoaded) ? Placed() : nullptr; }
};

TEST_F(BeetonTest, CreationReadsThePlacement) {
    const struct {
        int interval;
        int timer;
    } rows[] = {{0, 60}, {30, 60}, {59, 60}, {60, 60}, {61, 61}, {300, 300}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "rotation z " << r.interval);
        Task* t = Flyer(3, r.interval);
        ASSERT_NE(t, nullptr);
        const EntityData* e = t->entity;
        const EnemyWork* w = Work(t);
        EXPECT_EQ(w->timer, r.timer);
        EXPECT_EQ(e->action, kBeetonWait);
        EXPECT_EQ(w->param, 3);
        EXPECT_EQ(w->auxI1, 0);
        EXPECT_EQ(e->rot.x, 0);
        EXPECT_EQ(e->rot.z, 0);
        EXPECT_FLOAT_EQ(w->auxV1.x, 1.0f) << "bullet speed";
        EXPECT_FLOAT_EQ(w->auxV1.y, kAttack);
        EXPECT_FLOAT_EQ(e->scale.x, kL);
        EXPECT_FLOAT_EQ(e->scale.y, 1.0f) << "bob amplitude";
        EXPECT_FLOAT_EQ(e->scale.z, 20.0f);
        EXPECT_NEAR(w->homeOffset.x, 100.0f, 0.01f);
        EXPECT_FLOAT_EQ(w->nearRange2, 80.0f * 80.0f);
        EXPECT_FLOAT_EQ(w->sightRange2, 3600.0f);
        EXPECT_EQ(w->sightAngle, 0x71C7);
        EXPECT_EQ(w->turnStep, 2048);
        EXPECT_EQ(w->flags & (kEnemyDeathBomb | kEnemyDeathAnimal), kEnemyDeathBomb | kEnemyDeathAnimal);
        EXPECT_EQ(w->motion.current, kBeetonFly);
        // The set-up frame ends with the end of frame and a second motion
        // step: the fly entry (blend step 0.125) has begun blending in.
        EXPECT_EQ(w->motion.mode, kEnemyMotionBlending);
        EXPECT_FLOAT_EQ(w->motion.frame, 0.125f);
        EXPECT_EQ(w->prevPos.y, kStation.y) << "the end of frame ran";
        EXPECT_NE(w->motion.object, nullptr) << "its model from the data library";
        EXPECT_NE(t->work4, nullptr) << "its nozzle record";
        ASSERT_NE(e->colli, nullptr);
        EXPECT_EQ(e->colli->type, 3);
        EXPECT_FLOAT_EQ(e->colli->shapes[0].a, 7.0f);
        ExpectReleased();
        TearDown();
        SetUp();
    }
}

TEST(BeetonShot, TheShotVectorLevelsOrDropsThePitchAndKeepsTheYawNearTheFacing) {
    const qzVector muzzle = {5.0f, 30.0f, -2.0f};
    const struct {
        const char* what;
        qzVector to; // target - muzzle
        std::int32_t facing;
        float speed;
        qzVector shot;
    } rows[] = {
        {"straight below", {0.0f, -10.0f, 0.0f}, 0, 1.0f, {0.0f, -1.0f, 0.0f}},
        {"level ahead", {10.0f, 0.0f, 0.0f}, 0, 1.0f, {1.0f, 0.0f, 0.0f}},
        {"above ahead: level", {10.0f, 10.0f, 0.0f}, 0, 1.0f, {1.0f, 0.0f, 0.0f}},
        {"45 degrees down ahead", {10.0f, -10.0f, 0.0f}, 0, 1.0f, {0.70711f, -0.70711f, 0.0f}},
        {"twice as fast", {10.0f, -10.0f, 0.0f}, 0, 2.0f, {1.41421f, -1.41421f, 0.0f}},
        {"at the muzzle: 0xD000 along the facing", {0.0f, 0.0f, 0.0f}, 0x4000, 1.0f, {0.0f, -0.92388f, -0.38268f}},
        {"off to the side: the yaw held 2048 off", {0.0f, -10.0f, 10.0f}, 0, 1.0f, {0.69352f, -0.70711f, 0.13795f}},
        {"within 2048 of the facing: aimed", {10.0f, -10.0f, -1.0f}, 0, 1.0f, {0.70535f, -0.70535f, -0.07054f}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const qzVector target = {muzzle.x + r.to.x, muzzle.y + r.to.y, muzzle.z + r.to.z};
        const qzVector v = BeetonShotVector(muzzle, target, r.facing, r.speed);
        EXPECT_NEAR(v.x, r.shot.x, 2e-3f);
        EXPECT_NEAR(v.y, r.shot.y, 2e-3f);
        EXPECT_NEAR(v.z, r.shot.z, 2e-3f);
    }
}

TEST(BeetonNozzles, TheNozzlesSitBehindTheFlyerAndTheJetsGrowWithItsSpeed) {
    const struct {
        std::int32_t yaw;
        float speed;
        qzVector left, right, jet;
    } rows[] = {
        // Facing +x: the nozzles 3.9 behind, 4.9 to each side; a jet of -0.4 at rest.
        {0, 0.0f, {-3.9f, -3.3f, -4.9f}, {-3.9f, -3.3f, 4.9f}, {-0.4f, 0.0f, 0.0f}},
        {0, 2.0f, {-3.9f, -3.3f, -4.9f}, {-3.9f, -3.3f, 4.9f}, {0.6f, 0.0f, 0.0f}},
        {0, 0.8f, {-3.9f, -3.3f, -4.9f}, {-3.9f, -3.3f, 4.9f}, {0.0f, 0.0f, 0.0f}},
        // Facing -z (a quarter turn): behind is +z.
        {0x4000, 1.0f, {-4.9f, -3.3f, 3.9f}, {4.9f, -3.3f, 3.9f}, {0.0f, 0.0f, -0.1f}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "yaw " << r.yaw << " speed " << r.speed);
        EntityData e{};
        e.pos = {10.0f, 20.0f, 30.0f};
        e.rot.y = r.yaw;
        EnemyWork w{};
        BeetonSpeed(&w) = r.speed;
        BeetonRecord rec{};
        BeetonNozzlesUpdate(&e, &w, &rec);
        const qzVector want[2] = {r.left, r.right};
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(rec.nozzles[i].x, e.pos.x + want[i].x, 1e-4f) << i;
            EXPECT_NEAR(rec.nozzles[i].y, e.pos.y + want[i].y, 1e-4f) << i;
            EXPECT_NEAR(rec.nozzles[i].z, e.pos.z + want[i].z, 1e-4f) << i;
            EXPECT_NEAR(rec.jets[i].x, r.jet.x, 1e-4f) << i;
            EXPECT_NEAR(rec.jets[i].y, r.jet.y, 1e-4f) << i;
            EXPECT_NEAR(rec.jets[i].z, r.jet.z, 1e-4f) << i;
        }
    }
}

struct Case {
    const char* name;
    std::uint8_t state;
    std::function<void(Task*, EnemyWork*)> input;
    std::uint8_t next;
};
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

void PlayerAt(float x, float z) { PlayerEntities[0]->pos = {x, 0.0f, z}; }
void Hit(Task* t) { t->entity->flags |= kEnemyEntityHit; }
void Flying(Task* t, EnemyWork* w, float x, float speed) {
    t->entity->pos = {x, kStation.y, 0.0f};
    BeetonSpeed(w) = speed;
    w->accel.x = 0.1f;
}

TEST_F(BeetonTest, EachStateMovesOnByItsInput) {
    const Case cases[] = {
        {"wait, nobody near", kBeetonWait, [](Task*, EnemyWork*) {}, kBeetonWait},
        {"wait, a player in the watch area", kBeetonWait, [](Task*, EnemyWork*) { PlayerAt(115.0f, 0.0f); },
         kBeetonFlyIn},
        {"wait, a player under the station, outside the watch area", kBeetonWait,
         [](Task*, EnemyWork*) { PlayerAt(0.0f, 0.0f); }, kBeetonWait},
        {"wait, hit (it has no collision)", kBeetonWait, [](Task* t, EnemyWork*) { Hit(t); }, kBeetonWait},
        {"fly in, far off", kBeetonFlyIn, [](Task* t, EnemyWork* w) { Flying(t, w, -50.0f, 1.0f); }, kBeetonFlyIn},
        {"fly in, 2 left at the speed of 2", kBeetonFlyIn,
         [](Task* t, EnemyWork* w) { Flying(t, w, -4.0f, 1.9f); }, kBeetonFlyIn},
        {"fly in, 1.99 left at the speed of 2", kBeetonFlyIn,
         [](Task* t, EnemyWork* w) { Flying(t, w, -3.99f, 1.9f); }, kBeetonHover},
        {"fly in, hit", kBeetonFlyIn,
         [](Task* t, EnemyWork* w) {
             Flying(t, w, -50.0f, 1.0f);
             Hit(t);
         },
         kBeetonDestroyed},
        {"hover, a player near the station", kBeetonHover, [](Task*, EnemyWork*) { PlayerAt(50.0f, 0.0f); },
         kBeetonHover},
        {"hover, a player just within 110", kBeetonHover, [](Task*, EnemyWork*) { PlayerAt(109.5f, 0.0f); },
         kBeetonHover},
        {"hover, a player just beyond 110", kBeetonHover, [](Task*, EnemyWork*) { PlayerAt(110.5f, 0.0f); },
         kBeetonLeave},
        {"hover, nobody near", kBeetonHover, [](Task*, EnemyWork*) {}, kBeetonLeave},
        {"hover, hit", kBeetonHover,
         [](Task* t, EnemyWork*) {
             PlayerAt(50.0f, 0.0f);
             Hit(t);
         },
         kBeetonDestroyed},
        {"leave", kBeetonLeave, [](Task*, EnemyWork*) {}, kBeetonLeave},
        {"leave, hit", kBeetonLeave, [](Task* t, EnemyWork*) { Hit(t); }, kBeetonDestroyed},
        {"destroyed", kBeetonDestroyed, [](Task*, EnemyWork*) {}, kBeetonRetire},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Task* t = Flyer();
        ASSERT_NE(t, nullptr) << c;
        EnemyWork* w = Work(t);
        t->entity->action = c.state;
        t->entity->counter = 0;
        if (c.state != kBeetonWait) w->nearRange2 = 110.0f * 110.0f;
        c.input(t, w);
        EnemyBeeton(t);
        EXPECT_EQ(t->entity->action, c.next) << c;
        if (c.state == kBeetonWait && c.next == kBeetonFlyIn) {
            EXPECT_FLOAT_EQ(t->entity->pos.x, -kL) << "starts L behind the station";
            EXPECT_FLOAT_EQ(t->entity->pos.z, 0.0f);
            EXPECT_FLOAT_EQ(w->nearRange2, 110.0f * 110.0f);
            EXPECT_FLOAT_EQ(BeetonSpeed(w), 0.0f);
            EXPECT_FLOAT_EQ(w->accel.x, 0.1f);
        }
        if (c.state == kBeetonFlyIn && c.next == kBeetonHover) {
            EXPECT_FLOAT_EQ(t->entity->pos.x, kStation.x) << "put on the station";
            EXPECT_FLOAT_EQ(t->entity->pos.y, kStation.y);
            EXPECT_EQ(t->entity->counter, 100 - 60);
            EXPECT_EQ(w->motion.request, kBeetonReady);
            EXPECT_FLOAT_EQ(BeetonSpeed(w), 0.0f);
        }
        if (c.state == kBeetonHover && c.next == kBeetonLeave) {
            EXPECT_EQ(w->motion.request, kBeetonAway);
            EXPECT_EQ(t->entity->counter, 0);
            EXPECT_FLOAT_EQ(w->accel.x, 0.1f);
        }
    }
}

TEST_F(BeetonTest, LeavingItTurnsToItsDirectionFirstThenFlies) {
    const struct {
        std::int32_t yaw;
        std::int32_t after;
        bool moves;
    } rows[] = {
        {0x4000, 0x3800, false}, {0x1000, 0x0800, false}, {0x0801, 0x0001, false},
        {0x0800, 0x0000, true},  {0xF800, 0x0000, true},  {0x0000, 0x0000, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "yaw " << std::hex << r.yaw);
        Task* t = Flyer();
        ASSERT_NE(t, nullptr);
        EnemyWork* w = Work(t);
        PlayerAt(0.0f, 300.0f);
        t->entity->action = kBeetonLeave;
        t->entity->rot.y = r.yaw;
        Flying(t, w, 0.0f, 0.0f);
        EnemyBeeton(t);
        EXPECT_EQ(t->entity->rot.y & 0xFFFF, r.after);
        EXPECT_EQ(t->entity->pos.x > 0.0f, r.moves);
        TearDown();
        SetUp();
    }
}

TEST_F(BeetonTest, TheFlightInIsNeverClippedTheRestIs) {
    const struct {
        std::uint8_t state;
        bool kept;
    } rows[] = {{kBeetonFlyIn, true}, {kBeetonHover, false}, {kBeetonLeave, false}, {kBeetonWait, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.state));
        Task* t = Flyer();
        ASSERT_NE(t, nullptr);
        PlayerAt(0.0f, 5000.0f); // far beyond the placement's range
        t->entity->action = r.state;
        Flying(t, Work(t), -50.0f, 1.0f);
        EnemyBeeton(t);
        EXPECT_EQ(t->exec != TaskDelete, r.kept);
        if (r.kept) {
            EXPECT_NEAR(t->entity->pos.x, -48.9f, 1e-4f) << "flying on";
        }
        TearDown();
        SetUp();
    }
}

TEST_F(BeetonTest, WhileTimeStandsStillItHangsButCanStillBeDestroyed) {
    Task* t = Flyer();
    ASSERT_NE(t, nullptr);
    EnemyWork* w = Work(t);
    t->entity->action = kBeetonFlyIn;
    Flying(t, w, -50.0f, 1.0f);
    TimeStopMask = 1;
    for (int i = 0; i < 5; ++i) EnemyBeeton(t);
    EXPECT_FLOAT_EQ(t->entity->pos.x, -50.0f);
    EXPECT_FLOAT_EQ(BeetonSpeed(w), 1.0f);
    EXPECT_EQ(t->firstChild, nullptr) << "no jet puffs";
    Hit(t);
    EnemyBeeton(t);
    EXPECT_EQ(t->entity->action, kBeetonDestroyed);
    TimeStopMask = 0;
}

TEST_F(BeetonTest, ItFiresOnlyOnceItAimsAndOnlyWithShotsToFire) {
    const struct {
        const char* what;
        int shots;
        std::uint16_t counter;
        std::int8_t motion;
        int bullets;
    } rows[] = {
        {"aiming, past the interval", 3, 101, kBeetonAim, 1},
        {"aiming, at the interval", 3, 100, kBeetonAim, 0},
        {"getting ready, past the interval", 3, 101, kBeetonReady, 0},
        {"no shots to fire", 0, 101, kBeetonAim, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Task* t = Flyer(r.shots, 100);
        ASSERT_NE(t, nullptr);
        EnemyWork* w = Work(t);
        PlayerAt(50.0f, 0.0f);
        t->entity->action = kBeetonHover;
        w->nearRange2 = 110.0f * 110.0f;
        t->entity->counter = static_cast<std::uint16_t>(r.counter - 1); // the hover counts it up first
        w->motion.current = w->motion.request = r.motion;
        w->motion.mode = static_cast<std::uint8_t>(BeetonMotionTable[r.motion].playMode);
        EnemyBeeton(t);
        EXPECT_EQ(Bullets(t), r.bullets);
        EXPECT_EQ(t->entity->index, r.bullets) << "shots fired in the burst";
        EXPECT_EQ(t->entity->command, r.bullets ? 40 : 0) << "the delay before the next";
        TearDown();
        SetUp();
    }
}

TEST_F(BeetonTest, OnTheCourseItFliesInFiresBurstsLeavesAndIsDestroyed) {
    Task* player = AddPlayer(0, {60.0f, 0.0f, 0.0f});
    ASSERT_NE(player, nullptr);
    Task* t = Flyer(3, 100);
    ASSERT_NE(t, nullptr);
    EntityData* e = t->entity;
    std::vector<int> shots;
    int arrived = -1;
    for (int frame = 1; frame <= 600; ++frame) {
        const std::uint8_t delay = e->command;
        Step();
        if (arrived < 0 && e->action == kBeetonHover) arrived = frame;
        // A shot sets the delay to 40; waiting between bursts it stays there.
        if (e->command == 40 && delay != 40) shots.push_back(frame);
    }
    ASSERT_GT(arrived, 0);
    EXPECT_FLOAT_EQ(e->pos.x, kStation.x);
    ASSERT_GE(shots.size(), 4u);
    // The counter starts at 100 - 60 and must pass 100; the aim pose plays by then.
    EXPECT_EQ(shots[0] - arrived, 61);
    EXPECT_EQ(shots[1] - shots[0], 41);
    EXPECT_EQ(shots[2] - shots[1], 41);
    // After a burst of three the counter starts again from 0 and must pass
    // 100; the delay of 40 then runs out.
    EXPECT_EQ(shots[3] - shots[2], 101 + 40);

    // Nobody near the station: it turns away and flies off until it is
    // clipped, and, not retired, is placed again, waiting, while the player
    // is still in range of its station.
    PlayerEntities[0]->pos = {-120.0f, 0.0f, 0.0f};
    Step();
    EXPECT_EQ(e->action, kBeetonLeave);
    int frames = 0;
    while (frames < 1000 && Alive() && Alive()->entity->action == kBeetonLeave) {
        Step();
        ++frames;
    }
    EXPECT_GT(frames, 100) << "it flew off first";
    EXPECT_NE(PlacementTable[0].flags & kPlacementPresent, 0) << "not retired";
    Step(2);
    ASSERT_NE(Alive(), nullptr);
    EXPECT_EQ(Alive()->entity->action, kBeetonWait);
    EXPECT_FLOAT_EQ(Alive()->entity->pos.x, kStation.x);
    ExpectReleased();
}

TEST_F(BeetonTest, APlayerDestroysItAtItsStation) {
    // A low station: the flyer hovers at the height of the player's body.
    Task* player = AddPlayer(0, {60.0f, 0.0f, 0.0f});
    ASSERT_NE(player, nullptr);
    Task* t = Flyer(0, 100, {60.0f, 0.0f, 0.0f}, {0.0f, 8.0f, 0.0f});
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 200 && t->entity->action != kBeetonHover; ++i) Step();
    ASSERT_EQ(t->entity->action, kBeetonHover);
    Score = 0;
    player->entity->colli->shapes[0].damage = 0xE1;
    PlayerEntities[0]->pos = {8.0f, 0.0f, 0.0f};
    for (int i = 0; i < 10 && Alive(); ++i) Step();
    EXPECT_EQ(Alive(), nullptr);
    EXPECT_EQ(Score, static_cast<std::uint32_t>(kBeetonScore));
    EXPECT_EQ(CountTasks("dmyEnemy"), 1);
    EXPECT_EQ(CountTasks("Minimal_Exec"), 1) << "its small animal";
    EXPECT_EQ(PlacementTable[0].flags & kPlacementPresent, 0) << "retired";
    ExpectReleased();
}

} // namespace e_beeton_test
