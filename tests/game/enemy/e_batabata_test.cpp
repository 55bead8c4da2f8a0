// The swooping enemy: the swoop's shape (a table of points), the flyer that
// cannot swoop (no length: it stays perched, says so, and never goes NaN),
// its state machine one exec at a time (state, input, next state), and its
// life on the enemy course: hidden until a player comes into the watch area,
// a whole swoop, the rest after it, and a swoop that ends in its death with
// its points, puff and animal, and every block given back.
#include "tests/game/enemy/enemy_course_fixture.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/enemy/batabata/e_batabata.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_motion.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

namespace e_batabata_test {

const ObjectListEntry kBatabataRow = {kTaskEntity, 2, 0x4, 0.0f, EnemyBatabata, "E BATABATA"};

// The perch point (the bottom of the swoop) 20 up; swoops of half-length 40
// along +x rising 30; a watch area of radius 20 around a watch point 100
// ahead of the perch (scale z 20.1); untagged.
constexpr qzVector kPerch = {0.0f, 20.0f, 0.0f};
constexpr float kR = 40.0f, kH = 30.0f, kWatch = 20.1f;
constexpr qzAngle3 kUntagged = {0, 0x00FF, 0};

class BatabataTest : public enemycourse::EnemyCourseTest {
protected:
    void TearDown() override {
        Score = 0;
        EnemyCourseTest::TearDown();
        // The library's symbols went with it.
        BatabataModel = nullptr;
        for (const qzMotion*& m : BatabataMotions) m = nullptr;
        for (EnemyMotionEntry& row : BatabataMotionTable) row.motion = nullptr;
    }
    // Player 1 at `player`; a flyer placed and created.
    Task* Flyer(qzVector player = {0.0f, 0.0f, 300.0f}, float r = kR) {
        if (!PlayerEntities[0]) AddPlayer(0, player);
        Place(kBatabataRow, kPerch, kUntagged, {r, kH, kWatch});
        for (int i = 0; i < 3 && (!Placed() || Placed()->entity->action == kBatabataCreate); ++i) Step(1);
        return Placed();
    }
    static EnemyWork* Work(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    Task* Alive() const { return (PlacementTable[0].flags & kPlacementLoaded) ? Placed() : nullptr; }
};

TEST(BatabataSwoop, PointsAndPitchAlongTheSwoop) {
    // Home y 0, H 40, R 20, direction 0 (along +x).
    const struct {
        float t;
        float x, y, pitch;
    } rows[] = {
        {0.0f, 0.0f, 0.0f, 0},         {20.0f, 20.0f, 40.0f, 16384},  {-10.0f, -10.0f, 10.0f, -4096},
        {-20.0f, -20.0f, 40.0f, -16384}, {10.0f, 10.0f, 10.0f, 4096}, {5.0f, 5.0f, 2.5f, 1024},
    };
    const qzVector home = {7.0f, 0.0f, -3.0f};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "t " << r.t);
        qzVector p{};
        std::int32_t pitch = 99;
        BatabataSwoopPoint(home, 0, 20.0f, 40.0f, r.t, &p, &pitch);
        EXPECT_NEAR(p.x, home.x + r.x, 1e-4f);
        EXPECT_NEAR(p.y, r.y, 1e-4f);
        EXPECT_NEAR(p.z, home.z, 1e-4f);
        EXPECT_EQ(pitch, r.pitch);
    }
    // A quarter turn: the swoop runs along -z.
    qzVector p{};
    std::int32_t pitch = 0;
    BatabataSwoopPoint(home, 0x4000, 20.0f, 40.0f, 10.0f, &p, &pitch);
    EXPECT_NEAR(p.x, home.x, 1e-4f);
    EXPECT_NEAR(p.z, home.z - 10.0f, 1e-4f);
    EXPECT_NEAR(p.y, 10.0f, 1e-4f);
}

TEST(BatabataSwoop, NoLengthIsNoSwoopAndNoNaN) {
    const qzVector home = {7.0f, 5.0f, -3.0f};
    for (const float r : {0.0f, 0.0009f, -0.0009f}) {
        SCOPED_TRACE(r);
        qzVector p{};
        std::int32_t pitch = 99;
        BatabataSwoopPoint(home, 0x1234, r, 40.0f, 2.0f, &p, &pitch);
        EXPECT_EQ(p.x, home.x);
        EXPECT_EQ(p.y, home.y);
        EXPECT_EQ(p.z, home.z);
        EXPECT_EQ(pitch, 0);
    }
    // Just long enough: a swoop.
    qzVector p{};
    std::int32_t pitch = 0;
    BatabataSwoopPoint(home, 0, 0.001f, 40.0f, 0.001f, &p, &pitch);
    EXPECT_NEAR(p.y, 45.0f, 1e-3f);
    EXPECT_EQ(pitch, 16384);
}

TEST_F(BatabataTest, CreationReadsThePlacement) {
    Task* t = Flyer();
    ASSERT_NE(t, nullptr);
    const EntityData* e = t->entity;
    EnemyWork* w = Work(t);
    EXPECT_EQ(e->action, kBatabataWait);
    EXPECT_FLOAT_EQ(BatabataT(w), -kR);
    EXPECT_EQ(w->auxI1, 0);
    EXPECT_NEAR(w->homeOffset.x, 100.0f, 0.01f);
    EXPECT_FLOAT_EQ(e->scale.z, 20.0f);
    EXPECT_FLOAT_EQ(w->nearRange2, 80.0f * 80.0f);
    EXPECT_FLOAT_EQ(w->sightRange2, 3600.0f);
    EXPECT_EQ(w->sightAngle, 0x71C7);
    EXPECT_EQ(w->timer, 0);
    EXPECT_EQ(w->flags & (kEnemyDeathBomb | kEnemyDeathAnimal), kEnemyDeathBomb | kEnemyDeathAnimal);
    EXPECT_EQ(w->motion.table, BatabataMotionTable);
    EXPECT_EQ(w->motion.current, 0) << "folded";
    // The set-up frame ends with the end of frame and a second motion step:
    // the fold (blend step 1.0) already plays, held once done.
    EXPECT_EQ(w->motion.mode, kEnemyPlayOnceHold);
    EXPECT_EQ(w->prevPos.y, kPerch.y) << "the end of frame ran";
    EXPECT_NE(w->motion.object, nullptr) << "its model from the data library";
    EXPECT_EQ(EnemyTagCounters[0xFF], 1);
    ASSERT_NE(e->colli, nullptr);
    EXPECT_EQ(e->colli->type, 3);
    EXPECT_FLOAT_EQ(e->colli->shapes[0].a, 12.0f);
    ExpectReleased();
}

TEST_F(BatabataTest, TheDirectionIsTheYawsHighByteAndRotationZ) {
    AddPlayer(0, {0.0f, 0.0f, 300.0f});
    Place(kBatabataRow, kPerch, {0, 0x12FF, 0x0034}, {kR, kH, kWatch});
    Step(2);
    ASSERT_NE(Placed(), nullptr);
    EXPECT_EQ(Work(Placed())->auxI1, 0x1234);
    EXPECT_EQ(Work(Placed())->tag, 0xFF);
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
void AtT(Task* t, EnemyWork* w, float tt) {
    BatabataT(w) = tt;
    t->entity->pos = {tt, kPerch.y + 50.0f, 0.0f};
}

TEST_F(BatabataTest, EachStateMovesOnByItsInput) {
    const Case cases[] = {
        {"wait, nobody near", kBatabataWait, [](Task*, EnemyWork*) {}, kBatabataWait},
        {"wait, a player in the watch area", kBatabataWait, [](Task*, EnemyWork*) { PlayerAt(115.0f, 0.0f); },
         kBatabataSwoopIn},
        {"wait, a player right under the perch, outside the watch area", kBatabataWait,
         [](Task*, EnemyWork*) { PlayerAt(0.0f, 0.0f); }, kBatabataWait},
        {"wait, a player at the edge of the watch area (80 less a little)", kBatabataWait,
         [](Task*, EnemyWork*) { PlayerAt(179.5f, 0.0f); }, kBatabataSwoopIn},
        {"wait, a player just outside it", kBatabataWait, [](Task*, EnemyWork*) { PlayerAt(180.5f, 0.0f); },
         kBatabataWait},
        {"wait, resting: one frame short", kBatabataWait,
         [](Task* t, EnemyWork* w) {
             PlayerAt(100.0f, 0.0f);
             w->timer = 180;
             t->entity->counter = 178;
         },
         kBatabataWait},
        {"wait, resting: the last frame", kBatabataWait,
         [](Task* t, EnemyWork* w) {
             PlayerAt(100.0f, 0.0f);
             w->timer = 180;
             t->entity->counter = 179;
         },
         kBatabataSwoopIn},
        {"wait, hit (it has no collision)", kBatabataWait, [](Task* t, EnemyWork*) { Hit(t); }, kBatabataWait},
        {"swoop in, far from the perch", kBatabataSwoopIn, [](Task* t, EnemyWork* w) { AtT(t, w, -30.0f); },
         kBatabataSwoopIn},
        // After the step t = -26.9: 30 x (26.9 / 40)^2 = 13.57 up, 30.13 from the perch.
        {"swoop in, the next step just over 30 from the perch", kBatabataSwoopIn,
         [](Task* t, EnemyWork* w) { AtT(t, w, -28.9f); }, kBatabataSwoopIn},
        // t = -26.8: 13.47 up, 29.99 from the perch.
        {"swoop in, the next step just within 30 of the perch", kBatabataSwoopIn,
         [](Task* t, EnemyWork* w) { AtT(t, w, -28.8f); }, kBatabataSwoopOut},
        {"swoop in, hit", kBatabataSwoopIn,
         [](Task* t, EnemyWork* w) {
             AtT(t, w, -30.0f);
             Hit(t);
         },
         kBatabataDestroyed},
        {"swoop out, t reaches R", kBatabataSwoopOut, [](Task* t, EnemyWork* w) { AtT(t, w, kR - 2.0f); },
         kBatabataSwoopOut},
        {"swoop out, t passes R", kBatabataSwoopOut, [](Task* t, EnemyWork* w) { AtT(t, w, kR - 1.9f); },
         kBatabataWait},
        {"swoop out, hit", kBatabataSwoopOut,
         [](Task* t, EnemyWork* w) {
             AtT(t, w, 10.0f);
             Hit(t);
         },
         kBatabataDestroyed},
        {"destroyed", kBatabataDestroyed, [](Task*, EnemyWork*) {}, kBatabataRetire},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Task* t = Flyer();
        ASSERT_NE(t, nullptr) << c;
        t->entity->action = c.state;
        t->entity->counter = 0;
        c.input(t, Work(t));
        EnemyBatabata(t);
        EXPECT_EQ(t->entity->action, c.next) << c;
        if (c.next == kBatabataSwoopIn && c.state == kBatabataWait) {
            EXPECT_NEAR(t->entity->pos.x, -kR, 1e-4f) << "starts at the far end";
            EXPECT_NEAR(t->entity->pos.y, kPerch.y + kH, 1e-4f) << c;
            EXPECT_FLOAT_EQ(BatabataT(Work(t)), -kR) << c;
            EXPECT_EQ(t->entity->counter, 0) << c;
        }
        if (c.state == kBatabataSwoopIn && c.next == kBatabataSwoopOut) {
            EXPECT_EQ(Work(t)->motion.request, 1) << "flaps on the way out";
        }
        if (c.next == kBatabataWait && c.state == kBatabataSwoopOut) {
            EXPECT_EQ(Work(t)->timer, kBatabataRest) << c;
            EXPECT_EQ(Work(t)->motion.request, 0) << "folds";
        }
    }
    // Retired: the placement entry goes and the task is deleted.
    TearDown();
    SetUp();
    Task* t = Flyer();
    ASSERT_NE(t, nullptr);
    t->entity->action = kBatabataRetire;
    EnemyBatabata(t);
    EXPECT_EQ(t->exec, TaskDelete);
    EXPECT_EQ(PlacementTable[0].flags & kPlacementPresent, 0);
}

TEST_F(BatabataTest, TheDiveIsNeverClippedTheClimbIs) {
    const struct {
        std::uint8_t state;
        bool kept;
    } rows[] = {{kBatabataSwoopIn, true}, {kBatabataSwoopOut, false}, {kBatabataWait, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.state));
        Task* t = Flyer();
        ASSERT_NE(t, nullptr);
        PlayerAt(0.0f, 5000.0f); // far beyond the placement's range
        t->entity->action = r.state;
        AtT(t, Work(t), -10.0f);
        EnemyBatabata(t);
        EXPECT_EQ(t->exec != TaskDelete, r.kept);
        if (r.kept) {
            EXPECT_FLOAT_EQ(BatabataT(Work(t)), -8.0f) << "swooping on";
        }
        TearDown();
        SetUp();
    }
}

TEST_F(BatabataTest, WhileTimeStandsStillItHangsButCanStillBeDestroyed) {
    Task* t = Flyer();
    ASSERT_NE(t, nullptr);
    EnemyWork* w = Work(t);
    t->entity->action = kBatabataSwoopIn;
    AtT(t, w, -20.0f);
    const qzVector at = t->entity->pos;
    TimeStopMask = 1;
    for (int i = 0; i < 5; ++i) EnemyBatabata(t);
    EXPECT_FLOAT_EQ(BatabataT(w), -20.0f);
    EXPECT_FLOAT_EQ(t->entity->pos.x, at.x);
    EXPECT_EQ(t->entity->counter, 0);
    Hit(t);
    EnemyBatabata(t);
    EXPECT_EQ(t->entity->action, kBatabataDestroyed);
    TimeStopMask = 0;
}

TEST_F(BatabataTest, WithoutSwoopLengthItStaysPerchedAndSaysWhere) {
    testing::internal::CaptureStderr();
    Task* t = Flyer({100.0f, 0.0f, 0.0f}, 0.0f);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(t, nullptr);
    EXPECT_NE(log.find("E BATABATA"), std::string::npos) << log;
    EXPECT_NE(log.find("(0.0, 20.0, 0.0)"), std::string::npos) << log;
    EXPECT_NE(log.find("perched"), std::string::npos) << log;
    Step(300);
    ASSERT_EQ(Alive(), t);
    EXPECT_EQ(t->entity->action, kBatabataWait) << "a player in the watch area all along";
    EXPECT_TRUE(std::isfinite(t->entity->pos.x) && std::isfinite(t->entity->pos.y) && std::isfinite(t->entity->pos.z));
    EXPECT_FLOAT_EQ(t->entity->pos.y, kPerch.y);
    ExpectReleased();
}

TEST_F(BatabataTest, ASwoopOnTheCourseThenTheRestThenADeath) {
    // The player waits in the watch area, under the far end of the swoop.
    Task* player = AddPlayer(0, {100.0f, 0.0f, 0.0f});
    ASSERT_NE(player, nullptr);
    Task* t = Flyer();
    ASSERT_NE(t, nullptr);
    EntityData* e = t->entity;
    Step();
    ASSERT_EQ(e->action, kBatabataSwoopIn);
    int frames = 1;
    float lowest = 1000.0f;
    while (e->action != kBatabataWait && frames < 200) {
        Step();
        lowest = std::fmin(lowest, e->pos.y);
        ++frames;
    }
    // The frame it set out, then 41 steps of 2 from t = -40 to past 40.
    EXPECT_EQ(frames, 42);
    EXPECT_NEAR(lowest, kPerch.y, 0.1f) << "through the perch point";
    EXPECT_EQ(Work(t)->timer, kBatabataRest);
    Step(kBatabataRest - 1);
    EXPECT_EQ(e->action, kBatabataWait) << "rests 180 frames with the player in the watch area";
    Step();
    EXPECT_EQ(e->action, kBatabataSwoopIn);

    // The player stands under the perch with an attack: the swoop ends there.
    player->entity->colli->shapes[0].damage = 0xE1;
    PlayerEntities[0]->pos = {0.0f, 0.0f, 0.0f};
    Score = 0;
    for (int i = 0; i < 60 && Alive(); ++i) Step();
    EXPECT_EQ(Alive(), nullptr);
    EXPECT_EQ(Score, static_cast<std::uint32_t>(kBatabataScore));
    EXPECT_EQ(CountTasks("dmyEnemy"), 1);
    EXPECT_EQ(CountTasks("Minimal_Exec"), 1) << "its small animal";
    EXPECT_EQ(PlacementTable[0].flags & kPlacementPresent, 0) << "retired";
    ExpectReleased();
}

} // namespace e_batabata_test
