// What the later stages' sets lend: the random offset point's distance and
// spread, the fixed land pieces' player-near margin, and the no-input zones
// with their shared task.
#include <gtest/gtest.h>
#include "src/world/set.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/Base/Log.h"
#include "graphics/model/qz_basic_model.h"
#include "platform/arena/low_arena.h"
#include "platform/crt/crt_rand.h"
#include "src/world/set.h"
#include "src/collision/c_colli.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/object/comobj_land.h"
#include "src/object/stage_object_services.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stage_object_services_test {

// The expected distance is rebuilt from the same seed: the first draw, scaled to a fraction u
// below 1, gives radius * u when the flag is clear, and radius - 5 * u, a shell five units thick,
// when it is set.
TEST(RandomOffsetPointTest, TheDistanceComesFromTheFirstDrawAndTheDirectionFromTheNext) {
    const struct {
        float radius;
        int flag;
        unsigned seed;
    } rows[] = {{100.0f, 0, 1}, {100.0f, 0, 77}, {100.0f, 1, 1}, {100.0f, 1, 77}, {30.0f, 0x100, 5}, {30.0f, 0x101, 5}};
    for (const auto& r : rows) {
        platform::crt::Srand(r.seed);
        const float u = static_cast<float>(platform::crt::Rand()) / 32768.0f;
        // Only the low byte of the flag counts, so 0x100 behaves as 0 and 0x101 as 1. With radius
        // 30 and u = 0.5 the first expects 15 and the second 27.5.
        const float expected = (r.flag & 0xFF) ? r.radius - 5.0f * u : r.radius * u;
        // Seeding again makes the function's first draw the same number that gave u.
        platform::crt::Srand(r.seed);
        qzVector p;
        RandomOffsetPoint(&p, r.radius, r.flag);
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), expected, 1e-3f) << r.seed << " " << r.flag;
    }
    // Turned about z then x, the points cover every side of the origin.
    platform::crt::Srand(9);
    int sides[6] = {};
    // With the flag set, the 400 points lie between 45 and 50 from the origin, far enough out for
    // each axis to pass 20 often in both directions.
    for (int i = 0; i < 400; ++i) {
        qzVector p;
        RandomOffsetPoint(&p, 50.0f, 1);
        sides[0] += p.x > 20.0f, sides[1] += p.x < -20.0f;
        sides[2] += p.y > 20.0f, sides[3] += p.y < -20.0f;
        sides[4] += p.z > 20.0f, sides[5] += p.z < -20.0f;
    }
    for (int k = 0; k < 6; ++k) EXPECT_GT(sides[k], 10) << k;
    platform::crt::Srand(1); // the generator's start-up seed
}

// Fixture for the tests that need tasks, players or a land model. Players are made on demand by
// PlayerAt, and TearDown puts back the globals the tests touch, because those outlive a single
// test.
class ServicesTest : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        // Must come before a test takes its model from the low arena.
        ASSERT_TRUE(platform::LowArenaInit());
    }
    void TearDown() override {
        // Tasks go first, while the player entities and the model they may refer to still exist;
        // the globals are cleared after that and the model is freed last.
        TaskDeleteAll();
        NoconTaskPointer = nullptr;
        for (int n = 0; n < 2; ++n) {
            PlayerEntities[n] = nullptr;
            ButtonAHeld[n] = ButtonAPressed[n] = ButtonBXPressed[n] = 0;
        }
        ObjectLandTest::TearDown();
        if (model_) platform::LowFree(model_);
    }
    // The first call for a number creates the player with a sphere of radius 5 and publishes its
    // entity in PlayerEntities; later calls only move it, so loops can call this for each row. n
    // must be 0 or 1.
    Task* PlayerAt(int n, qzVector at) {
        if (!players_[n]) {
            players_[n] = TaskCreateWithWork(kTaskEntity, 1, nullptr, "player");
            CollisionShape s{};
            s.kind = kShapeSphere;
            s.a = 5.0f;
            CollisionInit(players_[n], &s, 1, 0);
            PlayerEntities[n] = players_[n]->entity;
        }
        players_[n]->entity->pos = at;
        return players_[n];
    }
    // Not freed through these pointers: TaskDeleteAll in TearDown removes the tasks, and each test
    // gets a new fixture with both null.
    Task* players_[2] = {};
    // Stays null in tests that need no model; otherwise TearDown frees it.
    qzBasicModel* model_ = nullptr;
};

// The piece stands at 200 and its model's centre is 10 further on, so distances count from 210.
// The radius 30 plus 15 gives 45, putting the edges at 255 and 165, and the rows try half a unit
// on either side of each.
TEST_F(ServicesTest, AFixedLandPieceMarksPlayersWithinItsRadiusPlusFifteen) {
    model_ = static_cast<qzBasicModel*>(platform::LowCalloc(1, sizeof(qzBasicModel)));
    model_->radius = 30.0f;
    // The offset centre tells the model's centre from the entity's position: measured from 200,
    // the player at 254.5 would be 54.5 away and outside.
    model_->centre[0] = 10.0f;
    qzObject node{};
    node.model = model_;
    PlayerAt(0, {});
    Task* t = Place(nullptr, {200.0f, 0.0f, 0.0f}, {}, {}, kTaskEntity | kTaskWork3);
    ASSERT_EQ(ComObjLandPieceInit(t, &node, 0), 1);
    t->exec = FixedLandProximityExec;
    const struct {
        float x;
        bool near;
    } rows[] = {{210.0f + 45.0f - 0.5f, true}, {210.0f + 45.0f + 0.5f, false}, {210.0f - 44.5f, true},
                {210.0f - 45.5f, false}};
    for (const auto& r : rows) {
        PlayerAt(0, {r.x, 0.0f, 0.0f});
        Frame();
        EXPECT_EQ((t->entity->flags & 0x100) != 0, r.near) << r.x;
    }
    // Beyond the placement's range it goes.
    PlayerAt(0, {200.0f + 401.0f, 0.0f, 0.0f});
    // A retired task can wait with TaskDelete as its exec until the next frame, hence two.
    Frame(2);
    EXPECT_FALSE(Alive(t));
}

// --- The table-driven decorations' shared exec ---

struct DecorationCall {
    Task* task;
    EntityData* entity;
    const DecorationRow* row;
};
// The row callback is a plain function pointer with no access to the fixture, so its calls are
// collected in a global that the test clears before each use.
std::vector<DecorationCall> g_decorationCalls;
void DecorationRecord(Task* t, EntityData* e, const DecorationRow* row) { g_decorationCalls.push_back({t, e, row}); }
const DecorationRow kDecorationRows[2] = {{0, nullptr, "a", nullptr, 0, nullptr, DecorationRecord},
                                          {0, nullptr, "b", nullptr, 0, nullptr, nullptr}};
const DecorationTable kDecorationTable = {kDecorationRows, 2};

// Row 0 runs its callback, row 1 (no callback) only joins the collision
// list; a number outside the table names no row and never reads past it.
TEST_F(ServicesTest, DecorationExecRunsTheRowOfParameterOneOrJoinsTheCollisionList) {
    g_decorationCalls.clear();
    PlayerAt(0, {});
    // The fraction is dropped, so 0.9 names row 0 and 1.99 row 1. Nothing is clamped here: 2.0 is
    // past the end, and -0.5 names no row although cutting it toward zero would give 0.
    const struct {
        float number;
        int row; // -1: none
        bool collides;
        int calls, listed;
    } rows[] = {
        {0.0f, 0, true, 1, 0}, {0.9f, 0, true, 1, 0}, {1.0f, 1, true, 0, 1},  {1.0f, 1, false, 0, 0},
        {1.99f, 1, true, 0, 1}, {2.0f, -1, true, 0, 1}, {-0.5f, -1, true, 0, 1}, {-1.0f, -1, false, 0, 0},
    };
    for (const auto& r : rows) {
        Task* t = Place(nullptr, {10.0f, 0.0f, 0.0f}, {r.number, 0, 0});
        ASSERT_NE(t, nullptr);
        t->work2 = const_cast<DecorationTable*>(&kDecorationTable);
        if (r.collides) {
            CollisionShape s{};
            s.kind = kShapeSphere;
            s.a = 5.0f;
            CollisionInit(t, &s, 1, 4);
        }
        const DecorationRow* row = DecorationRowOf(t);
        EXPECT_EQ(row, r.row < 0 ? nullptr : &kDecorationRows[r.row]) << r.number;
        g_decorationCalls.clear();
        // Compared as a difference, so entries already in list 4 do not matter. The 4 given to
        // CollisionInit above is what picks this list.
        const int before = CollisionLists.counts[4];
        DecorationExec(t);
        EXPECT_EQ(static_cast<int>(g_decorationCalls.size()), r.calls) << r.number;
        if (r.calls) {
            EXPECT_EQ(g_decorationCalls[0].task, t);
            EXPECT_EQ(g_decorationCalls[0].entity, t->entity);
            EXPECT_EQ(g_decorationCalls[0].row, &kDecorationRows[0]);
        }
        EXPECT_EQ(CollisionLists.counts[4] - before, r.listed) << r.number;
        // work2 names a static table, not an allocated block, so the slot is emptied before the
        // task is deleted.
        t->work2 = nullptr;
        TaskDelete(t);
    }
    // No table: no row, and the exec only joins the list.
    Task* bare = Place(nullptr, {10.0f, 0.0f, 0.0f}, {0.0f, 0, 0});
    EXPECT_EQ(DecorationRowOf(bare), nullptr);
    DecorationExec(bare);
    // Far beyond the placement's range it is clipped before its row runs.
    Task* far = Place(nullptr, {5000.0f, 0.0f, 0.0f}, {0.0f, 0, 0});
    far->work2 = const_cast<DecorationTable*>(&kDecorationTable);
    g_decorationCalls.clear();
    // Row 0 has a callback, so an empty record shows that the range check came first.
    DecorationExec(far);
    EXPECT_TRUE(g_decorationCalls.empty());
    // The clipped task still exists and is deleted in TearDown, so the static table has to leave
    // its slot here.
    far->work2 = nullptr;
    g_decorationCalls.clear();
}

// The result lies in 0 to count - 1, or is -1 for NaN or an empty table: 9.7 of 6 gives 5 and -3
// gives 0. The values 2.2e9 and 3.0e10 do not fit a 32-bit int, so they must be limited before any
// conversion to one.
TEST(DecorationRowNumberTest, ClampsToTheTableAndRefusesWhatNamesNoRow) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float p1;
        int count;
        int row;
    } rows[] = {
        {-3.0f, 6, 0},  {-0.5f, 6, 0},   {0.0f, 6, 0},    {2.9f, 6, 2},     {5.99f, 6, 5},
        {6.0f, 6, 5},   {9.7f, 6, 5},    {3.0e10f, 6, 5}, {2.2e9f, 6, 5},   {inf, 6, 5},
        {-inf, 6, 0},   {-3.0e10f, 6, 0}, {0.5f, 1, 0},   {7.0f, 1, 0},
        {std::numeric_limits<float>::quiet_NaN(), 6, -1}, {1.0f, 0, -1},
    };
    for (const auto& r : rows) EXPECT_EQ(DecorationRowNumber(r.p1, r.count), r.row) << r.p1 << " of " << r.count;
}

// Does nothing; the test only compares its address with the task's display.
void DecorationSetUpDisplay(Task*) {}
// Each centre.x is the index plus one, which shows which shape was copied to which place. Every
// second shape carries 0x2, to show that flags already set survive when 0x10 is added.
const CollisionShape kDecorationSetUpShapes[4] = {
    {0, kShapeBox, 0x77, 0, 0, {1.0f, 0.0f, 0.0f}, 5.0f, 5.0f, 5.0f, 0, 0, 0, 0},
    {0, kShapeBox, 0x77, 0, 0x2, {2.0f, 0.0f, 0.0f}, 5.0f, 5.0f, 5.0f, 0, 0, 0, 0},
    {0, kShapeBox, 0x77, 0, 0, {3.0f, 0.0f, 0.0f}, 5.0f, 5.0f, 5.0f, 0, 0, 0, 0},
    {0, kShapeBox, 0x77, 0, 0x2, {4.0f, 0.0f, 0.0f}, 5.0f, 5.0f, 5.0f, 0, 0, 0, 0},
};
// The shape count of the doubled row is for one half: its 2 takes all four shapes of the array,
// while the same 2 in the row before takes the first two.
const DecorationRow kDecorationSetUpRows[3] = {
    {0x1, nullptr, "plain", nullptr, 0, DecorationSetUpDisplay, nullptr},
    {0x1, nullptr, "one pair", kDecorationSetUpShapes, 2, nullptr, nullptr},
    {0x1 | kDecorationShapesDoubled | kDecorationNoBody, nullptr, "doubled", kDecorationSetUpShapes, 2,
     DecorationSetUpDisplay, nullptr},
};
const DecorationTable kDecorationSetUpTable = {kDecorationSetUpRows, 3};

// The set-up keeps parameter 1 to the table in place, takes the row's shapes
// (a doubled row's second half switched off), its display and the placement's
// remembered state, and refuses a parameter that names no row.
TEST_F(ServicesTest, DecorationSetUpTakesTheRowOfItsParameter) {
    PlayerAt(0, {});
    const struct {
        float p1;
        // What entity->scale.x holds after the set-up. A value inside the table keeps its
        // fraction, as 0.5 does, while -3 becomes 0 and 9.7 becomes 2, the last row.
        float stored;
        int shapes;
        bool shown;
    } rows[] = {
        {-3.0f, 0.0f, 0, true}, {0.5f, 0.5f, 0, true}, {1.5f, 1.5f, 2, false},
        {2.0f, 2.0f, 4, true},  {9.7f, 2.0f, 4, true}, {3.0e10f, 2.0f, 4, true},
    };
    for (const auto& r : rows) {
        Task* t = Place(nullptr, {10.0f, 0.0f, 0.0f}, {r.p1, 0, 0});
        ASSERT_NE(t, nullptr);
        // Stands for state remembered from an earlier life of the placement; the set-up must bring
        // it into the entity's command.
        t->setEntry->user = 9;
        t->work2 = const_cast<DecorationTable*>(&kDecorationSetUpTable);
        ASSERT_TRUE(KazObjSetup(t)) << r.p1;
        EXPECT_EQ(t->entity->scale.x, r.stored) << r.p1;
        EXPECT_EQ(t->exec, DecorationExec);
        EXPECT_EQ(t->destructor, KazObjDestroy);
        EXPECT_EQ(t->display == DecorationSetUpDisplay, r.shown) << r.p1;
        EXPECT_EQ(t->entity->command, 9) << r.p1;
        const CollisionInfo* c = t->entity->colli;
        EXPECT_EQ(c ? c->shapeCount : 0, r.shapes) << r.p1;
        for (int i = 0; c && i < c->shapeCount; ++i) {
            EXPECT_EQ(c->shapes[i].centre.x, static_cast<float>(i + 1)) << r.p1 << " shape " << i;
            // Shapes 2 and 3 exist only in the doubled row and expect 0x10 on top of their own
            // flags, so shape 3 has 0x12 and shape 1 just 0x2.
            EXPECT_EQ(c->shapes[i].flags, (i >= 2 ? 0x10u : 0u) | (i % 2 ? 0x2u : 0u)) << r.p1 << " shape " << i;
        }
        t->entity->command = 4;
        // Fetched before the deletion, since t may not be read afterwards.
        PlacementEntry* entry = t->setEntry;
        TaskDelete(t);
        EXPECT_EQ(entry->user, 4) << r.p1 << ": the state written back";
    }
    // NaN names no row: refused, the placement retired, an error logged.
    const int errors = Magic::Base::LogCount(Magic::Base::kLogError);
    Task* t = Place(nullptr, {10.0f, 0.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0, 0});
    ASSERT_NE(t, nullptr);
    t->setEntry->user = 9;
    t->work2 = const_cast<DecorationTable*>(&kDecorationSetUpTable);
    EXPECT_FALSE(KazObjSetup(t));
    EXPECT_EQ(t->exec, TaskDelete);
    EXPECT_EQ(t->display, nullptr);
    EXPECT_EQ(t->entity->colli, nullptr);
    EXPECT_EQ(t->setEntry->flags & kPlacementPresent, 0);
    EXPECT_EQ(Magic::Base::LogCount(Magic::Base::kLogError) - errors, 1);
    // The set-up was refused, so the test takes the static table out of the slot itself before
    // deleting the task.
    t->work2 = nullptr;
    PlacementEntry* entry = t->setEntry;
    TaskDelete(t);
    EXPECT_EQ(entry->user, 9) << "a refused decoration leaves the remembered state alone";
}

// Zones of radius 50; a player strictly inside has jump and action dropped
// by the shared task on the next frame, and only that player.
TEST_F(ServicesTest, NoInputZonesDropTheButtonsOfPlayersInsideThemForOneFrame) {
    PlayerAt(0, {});
    Task* zone = Place(ObjectNoInpCol, {0.0f, 0.0f, 0.0f}, {50.0f, 0, 0});
    Task* other = Place(ObjectNoInpCol, {300.0f, 0.0f, 0.0f}, {50.0f, 0, 0});
    // The first frame lets the zones create the task they share, which the checks below rely on.
    Frame();
    ASSERT_TRUE(Alive(zone));
    ASSERT_TRUE(Alive(other));
    ASSERT_NE(NoconTaskPointer, nullptr);
    Task* nocon = NoconTaskPointer;
    // The edge itself is outside: 49.9 of 50 drops the buttons and 50.0 does not. The last row
    // goes back in, to show that dropping resumes.
    const struct {
        float distance;
        bool dropped;
    } rows[] = {{49.9f, true}, {50.0f, false}, {50.1f, false}, {0.0f, true}};
    for (const auto& r : rows) {
        const qzVector at{r.distance, 0.0f, 0.0f};
        PlayerAt(0, at);
        // The history gets the same point as the entity, so both agree on where the player is.
        ASSERT_EQ(PlayerSetHistory(0, &at, 0), 1);
        Frame(); // the zones mark the player
        // Set between the two frames, because the first only marks the player and the second acts
        // on the mark. Player 1 is never marked, so the button set for it has to survive.
        ButtonAHeld[0] = ButtonAPressed[0] = ButtonBXPressed[0] = 1;
        ButtonAPressed[1] = 1;
        Frame(); // the shared task runs first
        EXPECT_EQ(ButtonAPressed[0] == 0, r.dropped) << r.distance;
        EXPECT_EQ(ButtonAHeld[0] == 0, r.dropped) << r.distance;
        EXPECT_EQ(ButtonBXPressed[0] == 0, r.dropped) << r.distance;
        EXPECT_EQ(ButtonAPressed[1], 1) << r.distance;
        // While the player is inside, the second frame's zones mark it again after the shared task
        // has run. The next row's first frame uses that mark up with the buttons already at 0, so
        // it cannot spoil the row's result.
        ButtonAHeld[0] = ButtonAPressed[0] = ButtonBXPressed[0] = 0;
    }
    // One shared task; deleting it clears the pointer, and a later zone makes another.
    EXPECT_EQ(NoconTaskPointer, nocon);
    TaskDelete(nocon);
    EXPECT_EQ(NoconTaskPointer, nullptr);
    Place(ObjectNoInpCol, {}, {50.0f, 0, 0});
    Frame();
    EXPECT_NE(NoconTaskPointer, nullptr);
}

} // namespace stage_object_services_test
