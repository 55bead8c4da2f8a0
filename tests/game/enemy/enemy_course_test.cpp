// The enemy course as enemies meet it: a test walker built on the common
// enemy work and its land responses falls onto the ground and stands, is held
// at the ledge by the ledge guard (or walks off it when the drop is within
// its reach), bounces off the wall, walks up the ramp and stands on the pool
// only when water counts as floor. Each run also returns every block.
#include "tests/game/enemy/enemy_course_fixture.h"

#include "src/core/task.h"
#include "src/world/enemy_work.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tools/demodata/dll/enemy_dll.h"

#include <cmath>
#include <ostream>

namespace enemy_course_test {

// What the walker saw on its last frame and on any frame.
struct WalkerTrace {
    qzVector position;
    qzVector velocity;
    std::uint16_t flags;
    bool guardSeen; // 0x280 set together (only the ledge guard sets both)
    bool wallSeen;
    int frames;
};
WalkerTrace g_trace;

// The placement's rotation x carries the walker's extra flags, rotation z
// its ledge drop; its parameters its walking velocity.
void CourseWalker(Task* task) {
    EntityData* e = task->entity;
    if (e->action == 0) {
        EnemyWork* w = EnemyInit(task);
        if (!w) return;
        w->flags = static_cast<std::uint16_t>(w->flags | (e->rot.x & 0xFFFF));
        if (e->rot.z) w->ledgeDrop = static_cast<float>(e->rot.z);
        e->rot = {0, 0, 0};
        w->velocity = {e->scale.x, 0.0f, e->scale.z};
        e->scale = {1.0f, 1.0f, 1.0f};
        w->footOffset = -5.0f; // the foot at the entity's position
        w->floorBounce = 0.0f;
        w->floorFriction = 1.0f;
        w->prevPos = e->pos;
        task->destructor = EnemyDestructor;
        e->action = 1;
        g_trace = {};
        return;
    }
    if (ClipObjectByPlacementRange(task)) return;
    EnemyWork* w = static_cast<EnemyWork*>(task->work2);
    w->velocity.y -= w->gravity;
    e->pos.x += w->velocity.x;
    e->pos.y += w->velocity.y;
    e->pos.z += w->velocity.z;
    EnemyGroundProbe(w, e);
    EnemyCeilingResponse(w, e);
    EnemyFloorResponse(w, e);
    EnemyWallResponse(e, w);
    w->prevPos = e->pos;
    g_trace.position = e->pos;
    g_trace.velocity = w->velocity;
    g_trace.flags = w->flags;
    if ((w->flags & 0x280) == 0x280) g_trace.guardSeen = true;
    if (w->flags & kEnemyWallTouch) g_trace.wallSeen = true;
    ++g_trace.frames;
}

const ObjectListEntry kWalkerRow = {kTaskEntity, 2, 0, 0.0f, CourseWalker, "E TEST WALKER"};

struct WalkRow {
    const char* name;
    qzVector start;
    qzVector walk;
    std::int16_t extraFlags;
    std::int16_t ledgeDrop; // 0: the default 50
    qzVector player;        // where the scripted player stands, near the route
    int frames;
    qzVector end;
    float tolerance;
    qzVector endVelocity; // x and z
    std::uint16_t endFlags; // these bits set on the last frame
    bool guard;             // the ledge guard held it on some frame
    bool wall;              // it touched the wall on some frame
};

std::ostream& operator<<(std::ostream& os, const WalkRow& r) { return os << r.name; }

// The walker settles a little into the floor: each frame gravity takes 0.1
// and the floor gives back 0.3 of the depth, so y -> (y - 0.1) x 0.7 with its
// rest at -0.1 x 0.7 / 0.3.
constexpr float kRest = -0.1f * 0.7f / 0.3f;
// On the ramp the floor also rises 0.5 x tan 20 a frame: the depth d goes to
// (d + rise + 0.1) x 0.7, at rest 0.7 x (rise + 0.1) / 0.3.
constexpr float kRampRise = 0.5f * ENEMY_COURSE_RAMP_TOP / 100.0f;
constexpr float kRampLag = 0.7f * (kRampRise + 0.1f) / 0.3f;

const WalkRow kWalkRows[] = {
    {"falls onto the ground and stands", {0, 20, 0}, {0, 0, 0}, 0, 0, {30, 0, 30}, 120,
     {0, kRest, 0}, 0.01f, {0, 0, 0}, kEnemyLanded, false, false},
    // The drop of 30 is deeper than a drop of 20: when its probe leaves the
    // ledge (x 59.5) it goes back to x 60 less 0.4 of its velocity, and stays.
    {"held at the ledge by the guard", {100, 35, -120}, {-0.5f, 0, 0}, kEnemyLedgeGuard, 20, {100, 0, -40}, 200,
     {60.2f, 30 + kRest, -120}, 0.01f, {0, 0, 0}, kEnemyLanded, true, false},
    // Within a drop of 50 it walks off and on along the ground (x 0 after 200
    // frames), pushed away by the block's face (radius 15) on its way down.
    {"walks off the ledge within its drop", {100, 35, -120}, {-0.5f, 0, 0}, kEnemyLedgeGuard, 0, {40, 0, -40}, 200,
     {-7.5f, kRest, -120}, 7.5f, {-0.5f, 0, 0}, kEnemyLanded, false, true},
    // Into the wall at x -120: at x -105.5 (frame 51) the probe is 0.5 inside
    // its radius of 15, pushed out by 0.35 x 0.5 and turned round at 0.5 - 2
    // x 0.5 x 0.7 = -0.2; one more push of 0.35 x 0.125, then 99 frames at 0.2.
    {"bounces off the wall", {-80, 1, 0}, {-0.5f, 0, 0}, 0, 0, {-60, 0, 30}, 150,
     {-105.5f + 0.175f + 0.04375f + 99 * 0.2f, kRest, 0}, 0.01f, {0.2f, 0, 0}, kEnemyLanded, false, true},
    // Up the 20 degree ramp to z 140, where the floor is 80 x tan 20 high.
    {"walks up the ramp", {0, 2, 20}, {0, 0, 0.5f}, 0, 0, {30, 0, 90}, 240,
     {0, 80 * ENEMY_COURSE_RAMP_TOP / 100.0f - kRampLag, 140}, 0.01f, {0, 0, 0.5f}, kEnemyLanded, false, false},
    {"stands on the pool when water counts as floor", {140, 20, 120}, {0, 0, 0}, kEnemyWaterFloor, 0, {120, 0, 100},
     120, {140, ENEMY_COURSE_WATER_Y + kRest, 120}, 0.01f, {0, 0, 0}, kEnemyLanded | kEnemyOnWater, false, false},
    {"sinks to the pool's floor otherwise", {140, 20, 120}, {0, 0, 0}, 0, 0, {120, 0, 100}, 120,
     {140, kRest, 120}, 0.01f, {0, 0, 0}, kEnemyLanded, false, false},
};

class EnemyCourseWalkTest : public enemycourse::EnemyCourseTest {};

TEST_F(EnemyCourseWalkTest, TheWalkerMeetsEachPartOfTheCourse) {
    for (const WalkRow& row : kWalkRows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        ASSERT_NE(AddPlayer(0, row.player), nullptr) << row;
        Place(kWalkerRow, row.start, {row.extraFlags, 0, row.ledgeDrop}, row.walk);
        Step(1 + row.frames);
        ASSERT_NE(Placed(), nullptr) << row;
        EXPECT_EQ(g_trace.frames, row.frames) << row;
        EXPECT_NEAR(g_trace.position.x, row.end.x, row.tolerance) << row;
        EXPECT_NEAR(g_trace.position.y, row.end.y, row.tolerance) << row;
        EXPECT_NEAR(g_trace.position.z, row.end.z, row.tolerance) << row;
        EXPECT_NEAR(g_trace.velocity.x, row.endVelocity.x, 1e-5f) << row;
        EXPECT_NEAR(g_trace.velocity.z, row.endVelocity.z, 1e-5f) << row;
        EXPECT_EQ(g_trace.flags & row.endFlags, row.endFlags) << row;
        EXPECT_EQ(g_trace.guardSeen, row.guard) << row;
        EXPECT_EQ(g_trace.wallSeen, row.wall) << row;
        ExpectReleased();
    }
}

TEST_F(EnemyCourseWalkTest, ThePlacedRowComesWhenAPlayerIsNearAndGoesWithTheRelease) {
    ASSERT_NE(AddPlayer(0, {0, 0, 0}), nullptr);
    Place(kWalkerRow, {20, 10, 0});
    EXPECT_EQ(Placed(), nullptr);
    Step();
    Task* walker = Placed();
    ASSERT_NE(walker, nullptr);
    EXPECT_STREQ(walker->name, "E TEST WALKER");
    EXPECT_EQ(CountTasks("E TEST WALKER"), 1);
    ExpectReleased();
    EXPECT_EQ(CountTasks("E TEST WALKER"), 0);
}

struct HeightRow {
    float x, z;
    float ground; // -1000000: no ground
};

TEST_F(EnemyCourseWalkTest, TheCoursesHeightsAtItsEdges) {
    const float tan20 = ENEMY_COURSE_RAMP_TOP / 100.0f;
    const HeightRow rows[] = {
        {0, 0, 0},
        {199, 199, 0},
        {-199, -199, 0},
        {201, 0, -1000000.0f},                      // beyond the course
        {60.5f, -120, ENEMY_COURSE_LEDGE_Y},        // on the ledge's edge
        {59.5f, -120, 0},                           // just off it
        {120, -60.5f, ENEMY_COURSE_LEDGE_Y},
        {120, -59.5f, 0},
        {0, 60.5f, 0.5f * tan20},                   // the ramp's foot
        {0, 110, 50 * tan20},
        {0, 159.5f, 99.5f * tan20},                 // its top
        {0, 160.5f, 0},                             // beyond it, the ground
        {140, 120, 0},                              // the pool is not ground
    };
    Task* player = AddPlayer(0, {0, 0, 0});
    ASSERT_NE(player, nullptr);
    for (const HeightRow& row : rows) {
        player->entity->pos = {row.x, 0, row.z};
        LandPolygonCacheUpdate();
        std::int32_t angles[3];
        // Asked from 10 above the ground (the land is gathered by distance).
        const float from = (row.ground > -1000.0f ? row.ground : 0.0f) + 10.0f;
        EXPECT_NEAR(GroundHeightAt(row.x, from, row.z, angles), row.ground, 1e-3f) << row.x << ", " << row.z;
    }
    // The wall faces +x at x -120; the pool's surface lies at 5 as water.
    player->entity->pos = {-110, 0, 0};
    LandPolygonCacheUpdate();
    LandSixAxisQuery q{};
    q.point = {-110, 10, 0};
    EXPECT_EQ(LandProbeSixWays(&q), 1);
    ASSERT_TRUE(q.hits[kLandAxisNegX].found);
    EXPECT_FLOAT_EQ(q.hits[kLandAxisNegX].coordinate, ENEMY_COURSE_WALL_X);
    EXPECT_FLOAT_EQ(q.hits[kLandAxisNegX].normal.x, 1.0f);
    player->entity->pos = {140, 0, 120};
    LandPolygonCacheUpdate();
    q = {};
    q.point = {140, 20, 120};
    EXPECT_EQ(LandProbeSixWaysWater(&q), 1);
    EXPECT_FLOAT_EQ(q.hits[kLandAxisFloor].coordinate, ENEMY_COURSE_WATER_Y);
    EXPECT_EQ(q.hits[kLandAxisFloor].flags, ENEMY_COURSE_WATER_FLAGS);
    ExpectReleased();
}

} // namespace enemy_course_test
