// The city chase's traffic: course lengths, the kind table, a manager's line
// of cars and the survivors it places again, the knocks that wreck a car
// (age, pushing, no-push, the truck at any age), the REV shuttle, a waiting
// line that drives only while a player is near, and the wreck's spin.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "graphics/math/qz_matrix.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/stage_kit/city/ce_courses.h"
#include "src/stage_kit/city/o_ce_car.h"
#include "src/stage_kit/city/o_ce_truck.h"
#include "src/stage_kit/city/stg13_objects.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace o_ce_car_test {

int Living(Task* parent) {
    int n = 0;
    if (Task* c = parent->firstChild) {
        Task* t = c;
        do {
            if (t->exec != TaskDelete) ++n;
            t = t->next;
        } while (t != c);
    }
    return n;
}

int Named(const char* name) {
    int n = 0;
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            if (t->name && std::string(t->name) == name && t->exec != TaskDelete) ++n;
            t = t->next;
        } while (t != head);
    }
    return n;
}

TEST(CeCarRules, PathLengthSkipsTinySegments) {
    const PathPoint0 points[] = {{{0.0f, 0.0f, 0.0f}}, {{3.0f, 4.0f, 0.0f}}, {{3.0f, 4.0f, 0.15f}},
                                 {{3.0f, 4.0f, 0.32f}}};
    const PathRecord path = {kPathPositions, 4, 0.0f, points, nullptr};
    // 5, then 0.15 (squared 0.0225: counts 0), then 0.17 (squared 0.0289: counts).
    EXPECT_NEAR(PathLength(&path), 5.17f, 1e-4f);
    EXPECT_EQ(CeCarKindTable[3].flags, 0x5u);
    EXPECT_STREQ(CeCarKindOf(33.0f).name, "CC(REV)") << "kinds wrap at 30";
    EXPECT_STREQ(CeCarKindOf(29.95f).name, "C RND") << "trunc(p + 0.1)";
    EXPECT_EQ(CeCarKindTable[2].shapeCount, 3);
    EXPECT_EQ(CeCarKindTable[2].shapes[3].damage, 0x55) << "the wreck's shapes follow the car's";
}

class CeCarPlay : public objecttest::ObjectTest {
protected:
    void TearDown() override {
        ObjectTest::TearDown();
        CeTruckTask = nullptr;
        CeCarCrashCount = 0;
    }
};

TEST_F(CeCarPlay, ManagerPlacesItsSurvivorsAgain) {
    AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    struct Case {
        int user; // survivors of the last visit
        int cars;
    };
    const Case cases[] = {{0, 3}, {2, 2}, {5, 5}};
    for (const Case& c : cases) {
        Task* manager = PlaceKept(CeCarManEntry, {0.0f, 0.0f, 0.0f}, {4.0f, 3.0f, 0.0f}, {6, 0, 0});
        manager->setEntry->user = static_cast<std::uint8_t>(c.user);
        Frame();
        EXPECT_EQ(Living(manager), c.cars) << c.user;
        TaskDelete(manager);
    }
    // One of three wrecked: the destructor keeps the two left.
    Task* manager = PlaceKept(CeCarManEntry, {0.0f, 0.0f, 0.0f}, {4.0f, 3.0f, 0.0f}, {6, 0, 0});
    PlacementEntry* entry = manager->setEntry;
    Frame();
    manager->firstChild->exec = TaskDelete;
    TaskDelete(manager);
    EXPECT_EQ(entry->user, 2);
}

TEST_F(CeCarPlay, KnocksThatWreckACar) {
    struct Case {
        const char* what;
        float noPush; // parameter 1 of the parked car
        int age;      // before the frame
        bool inside;  // the player's body inside the car's push box
        bool truck;   // the truck stands over it
        bool wrecked;
    };
    const Case cases[] = {
        {"pushing car, player inside", 0.0f, 40, true, false, false},
        {"no-push car, at age 21", 1.0f, 20, true, false, true},
        {"no-push car, at age 20", 1.0f, 19, true, false, false},
        {"no-push car, player touching from outside", 1.0f, 40, false, false, false},
        {"the truck, at any age", 0.0f, 0, false, true, true},
    };
    for (const Case& c : cases) {
        Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 500.0f});
        Task* truck = nullptr;
        if (c.truck) {
            truck = PlaceKept(NullTaskFunc, {0.0f, 0.0f, 0.0f}, {8.0f, 1.0f, 0.0f});
            ASSERT_EQ(CeTruckStart(truck, &CeCarCourses[2]), 1);
        }
        Task* car = PlaceKept(CeCarKazEntry, {0.0f, 0.0f, 0.0f}, {c.noPush, 6.0f, 0.0f});
        Frame(2);
        ASSERT_EQ(car->exec, CeCarExec) << c.what;
        if (truck) {
            // Put the car inside the truck's box: at the truck's own origin.
            const qzMatrix& m = CeTruckWorkOf(truck)->matrix;
            car->entity->pos = {m.m[3], m.m[7], m.m[11]};
        }
        car->entity->index = static_cast<std::uint8_t>(c.age);
        player->entity->colli->shapes[0].centre = c.inside ? car->entity->pos : qzVector{0.0f, 0.0f, 500.0f};
        Touch(car, player);
        CeCarExec(car);
        EXPECT_EQ(car->exec == TaskDelete, c.wrecked) << c.what;
        EXPECT_EQ(Named("ObjectCarCrashExec"), c.wrecked ? 1 : 0) << c.what;
        TaskDelete(car);
        if (truck) TaskDelete(truck);
        TearDown();
        SetUp();
    }
}

TEST_F(CeCarPlay, RevCarShuttlesAlongItsCourse) {
    AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    // Kind 3 (REV) on course 2 (a straight 400 long), cruising at 20.
    Task* car = PlaceKept(CeCarInit, {0.0f, 0.0f, 0.0f}, {20.0f, 3.0f, 2.0f});
    Frame();
    ASSERT_EQ(car->exec, CeCarExec);
    bool reversed = false, forwardAgain = false;
    for (int f = 0; f < 4000 && !forwardAgain; ++f) {
        CeCarExec(car);
        if (car->entity->action == 1) reversed = true;
        if (reversed && car->entity->action == 0) forwardAgain = true;
    }
    EXPECT_TRUE(reversed) << "it reverses at the far end";
    EXPECT_TRUE(forwardAgain) << "and drives forward again back on the first segment";
    EXPECT_LT(static_cast<CeCarWork*>(car->work2)->segment, 1);
}

TEST_F(CeCarPlay, WaitingLineDrivesOnlyWhileAPlayerIsNear) {
    Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 1000.0f});
    Task* manager = PlaceKept(CeCarManCEntry, {0.0f, 0.0f, 0.0f}, {5.0f, 2.0f, 0.0f}, {6, 0, 300});
    Frame(2);
    ASSERT_EQ(Living(manager), 2);
    Task* car = manager->firstChild;
    const qzVector start = car->entity->pos;
    Frame(5);
    EXPECT_EQ(manager->entity->action, 1);
    EXPECT_FLOAT_EQ(car->entity->pos.x, start.x) << "no player near: the line stands";
    EXPECT_FLOAT_EQ(car->entity->pos.z, start.z);
    player->entity->pos = {0.0f, 0.0f, 299.0f};
    Frame(5);
    EXPECT_EQ(manager->entity->action, 0);
    const qzVector moved = car->entity->pos;
    EXPECT_TRUE(moved.x != start.x || moved.z != start.z) << "a player within the radius: it drives";
    player->entity->pos = {0.0f, 0.0f, 301.0f};
    Frame();
    const qzVector stopped = car->entity->pos;
    Frame(3);
    EXPECT_FLOAT_EQ(car->entity->pos.x, stopped.x) << "all left: it stops again";
}

TEST_F(CeCarPlay, TouchedWreckTurnsExactlyHalfATurnAboutZ) {
    // Launched straight up at 2.3: the flight lasts trunc(2.3 / 0.05) = 46 frames.
    Task* wreck = CeCarCrashStart(CeCarKindTable[6], {0.0f, 100.0f, 0.0f}, {0, 0, 0}, {0.0f, 2.3f, 0.0f}, 0, 0);
    ASSERT_NE(wreck, nullptr);
    const auto* w = static_cast<CeCarCrashWork*>(wreck->work2);
    EXPECT_EQ(w->spin.x, 0);
    EXPECT_EQ(w->spin.y, 0);
    EXPECT_EQ(std::abs(w->spin.z), 0x8000 / 46);
    EXPECT_EQ(wreck->spare1.i, 500);
    EXPECT_EQ(wreck->entity->command, 55);
    // A truck's wreck lives 100 frames and fades in 15.
    Task* thrown = CeCarCrashStart(CeCarKindTable[6], {0.0f, 100.0f, 0.0f}, {0, 0, 0}, {0.0f, 2.3f, 0.0f}, 2, 100);
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->spare1.i, 100);
    EXPECT_EQ(thrown->entity->command, 15);
    // Unseen for 20 frames in a row: gone at once.
    static_cast<CeCarCrashWork*>(thrown->work2)->unseen = 20;
    ObjectCarCrashExec(thrown);
    EXPECT_EQ(thrown->exec, TaskDelete);
}

// Each of the thirteen courses is a course of its own, its stored length
// that of its points.
TEST(CeCarCourseTable, ThirteenDistinctCoursesWithTheirLengths) {
    for (int i = 0; i < kCeCarCourses; ++i) {
        const PathRecord& c = CeCarCourses[i];
        EXPECT_EQ(CeCarCourseList[i], &c) << i;
        ASSERT_GE(c.count, 2) << i;
        EXPECT_NEAR(c.length, PathLength(&c), 0.01f) << i;
        for (int k = 0; k < i; ++k) EXPECT_NE(c.points, CeCarCourses[k].points) << i << " reuses " << k;
    }
    EXPECT_EQ(CeCarCourseList[kCeCarCourses], nullptr);
}

// Radius 30, near depth 200: the camera inside the body (depth below 30)
// sees it see-through unless the car is parked and far.
TEST(CeCarLooks, NearFarAndSeeThroughByDepthAndRadius) {
    const struct {
        float depth;
        bool parked;
        CeCarLook look;
    } rows[] = {
        {100.0f, false, CeCarLook::kNear},       {30.0f, false, CeCarLook::kNear},
        {29.9f, false, CeCarLook::kSeeThrough},  {-5.0f, false, CeCarLook::kSeeThrough},
        {199.9f, false, CeCarLook::kNear},       {200.0f, false, CeCarLook::kFar},
        {100.0f, true, CeCarLook::kFar},         {29.9f, true, CeCarLook::kFar},
    };
    for (const auto& r : rows) EXPECT_EQ(CeCarLookAt(r.depth, 30.0f, 200.0f, r.parked), r.look) << r.depth << r.parked;
    // A radius beyond the near depth: far-drawn cars that hold the camera are see-through too.
    EXPECT_EQ(CeCarLookAt(250.0f, 300.0f, 200.0f, false), CeCarLook::kSeeThrough);
    EXPECT_EQ(CeCarLookAt(300.0f, 300.0f, 200.0f, false), CeCarLook::kFar);
}

TEST(CeCarLooks, FadingWreckColourFollowsItsFadeLength) {
    const struct {
        int counter, length;
        std::uint32_t colour;
    } rows[] = {
        {1, 55, 0xFAFDFAFAu},  // f 0.9833: alpha 250, red 125 + 128
        {55, 55, 0x148A1414u}, // f 0.08: alpha 20, red 138
        {56, 55, 0x10881010u}, // f 0.0633: alpha 16, red 136
        {58, 55, 0u},          // f 0.0298
        {1, 15, 0xEFF7EFEFu},  // f 0.94: alpha 239, red 247
        {14, 15, 0x28942828u}, // f 0.16: alpha 40, red 148
        {15, 15, 0u},          // the counter reached the length
    };
    for (const auto& r : rows)
        EXPECT_EQ(CeCarCrashFadeColour(r.counter, r.length), r.colour) << r.counter << " of " << r.length;
}

TEST_F(CeCarPlay, WreckThrownIntoAWallComesBackOffIt) {
    Task* wreck = CeCarCrashStart(CeCarKindTable[6], {0.0f, 300.0f, -28.0f}, {0, 0, 0}, {0.0f, 0.0f, -4.0f}, 0, 0);
    ASSERT_NE(wreck, nullptr);
    auto* w = static_cast<CeCarCrashWork*>(wreck->work2);
    w->walls = {};
    w->walls.hits[4] = {1, 0, 0, 0, -30.0f, {0.0f, 0.0f, 1.0f}};
    ObjectCarCrashExec(wreck);
    EXPECT_FLOAT_EQ(wreck->entity->pos.z, -30.0f);
    EXPECT_GT(w->velocity.z, 0.0f) << "turned away from the wall";
    TaskDelete(wreck);
}

TEST_F(CeCarPlay, WreckLandingAfterItsFifthFrameCutsItsLife) {
    struct Case {
        int age;
        int life; // after one frame on the ground
    };
    // Upright on the ground where it crashed: the corner's height is 0, which
    // counts as a tilted landing (25 frames left) once past the fifth frame.
    const Case cases[] = {{6, 25}, {5, 499}};
    for (const Case& c : cases) {
        Task* wreck = CeCarCrashStart(CeCarKindTable[6], {0.0f, 50.0f, 0.0f}, {0, 0, 0}, {0.0f, 0.0f, 0.0f}, 1, 0);
        ASSERT_NE(wreck, nullptr);
        auto* w = static_cast<CeCarCrashWork*>(wreck->work2);
        w->age = c.age;
        w->spin = {0, 0, 0};
        ObjectCarCrashExec(wreck);
        EXPECT_EQ(wreck->spare1.i, c.life) << c.age;
        EXPECT_GE(wreck->entity->pos.y, 50.0f) << "kept above the ground";
        TaskDelete(wreck);
    }
}

// The last settling: a wreck lying with its corner below its centre, once its
// fade has started (kind 0) or when it rests near the ground (kinds 1 and 2),
// has its heading steered toward the ground's and its roll spin turned toward
// lying square. Worked by hand for rotation (0, 0x200, -0x100), no spin, flat
// ground: rotation y 512 - trunc(512 x 0.05) = 487; spin z -trunc(-256 x
// 0.0125) = 3. Ground far below, so the fall itself changes nothing else.
TEST_F(CeCarPlay, WreckSettlesSquareToTheGround) {
    struct Case {
        const char* what;
        int kind;
        int fade;
        std::int32_t rotZ;
        std::int32_t rotY, spinZ; // after one frame
    };
    const Case cases[] = {
        {"touched, fading, corner below", 0, 1, -0x100, 487, 3},
        {"touched, not fading, far above", 0, 0, -0x100, 0x200, 0},
        {"knocked, far above the ground", 1, 1, -0x100, 0x200, 0},
        {"touched, fading, corner above", 0, 1, 0x100, 0x200, 0},
    };
    for (const Case& c : cases) {
        Task* wreck = CeCarCrashStart(CeCarKindTable[6], {0.0f, 500.0f, 0.0f}, {0, 0, 0}, {0.0f, 0.0f, 0.0f}, c.kind, 0);
        ASSERT_NE(wreck, nullptr);
        auto* w = static_cast<CeCarCrashWork*>(wreck->work2);
        w->ground = {0.0f, -500.0f, 0.0f};
        w->spin = {0, 0, 0};
        wreck->entity->rot = {0, 0x200, c.rotZ};
        wreck->entity->counter = static_cast<std::uint16_t>(c.fade);
        wreck->spare1.i = 300;
        ObjectCarCrashExec(wreck);
        EXPECT_EQ(wreck->entity->rot.y, c.rotY) << c.what;
        EXPECT_EQ(w->spin.z, c.spinZ) << c.what;
        TaskDelete(wreck);
    }
}

// A wreck caught in the truck's box is put on the nearer of its front and top
// faces; one outside the box, or the truck gone, is left where it flies.
TEST_F(CeCarPlay, WreckInsideTheTruckIsPutOnItsNearerFace) {
    static PathPoint0 points[11];
    for (int k = 0; k < 11; ++k) points[k].position = {0.0f, 0.0f, 100.0f * static_cast<float>(k)};
    static const PathRecord course = {kPathPositions, 11, 1000.0f, points, nullptr};
    AddPlayer(0, 0, {0.0f, 0.0f, 5000.0f});
    Task* truck = PlaceKept(NullTaskFunc, {0.0f, 0.0f, 0.0f}, {8.0f, 300.0f, 0.0f});
    ASSERT_EQ(CeTruckStart(truck, &course), 1);
    const CeTruckWork* tw = CeTruckWorkOf(truck);
    struct Case {
        const char* what;
        qzVector local; // in the truck's frame, before the frame's fall of 0.1
        qzVector after;
    };
    const Case cases[] = {
        {"near the top", {0.0f, 40.1f, 0.0f}, {0.0f, 45.0f, 0.0f}},
        {"near the front", {0.0f, 0.1f, 200.0f}, {0.0f, 0.0f, 210.0f}},
        {"beside the box", {251.0f, 40.1f, 0.0f}, {251.0f, 40.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        qzVector at;
        qzPointTransform(&tw->matrix, &c.local, &at, 0);
        Task* wreck = CeCarCrashStart(CeCarKindTable[6], at, {0, 0, 0}, {0.0f, 0.0f, 0.0f}, 1, 0);
        ASSERT_NE(wreck, nullptr);
        auto* w = static_cast<CeCarCrashWork*>(wreck->work2);
        w->ground = {at.x, at.y - 500.0f, at.z};
        w->spin = {0, 0, 0};
        ObjectCarCrashExec(wreck);
        qzVector local;
        qzPointTransform(&tw->inverse, &wreck->entity->pos, &local, 0);
        EXPECT_NEAR(local.x, c.after.x, 1e-3f) << c.what;
        EXPECT_NEAR(local.y, c.after.y, 1e-3f) << c.what;
        EXPECT_NEAR(local.z, c.after.z, 1e-3f) << c.what;
        TaskDelete(wreck);
    }
}

// The wreck is seen while its near body's sphere plus 30 reaches in front of
// the camera: with no body in the data, 30.0 behind is the edge.
TEST_F(CeCarPlay, WreckOutOfViewBehindTheCameraByItsBodyRadius) {
    // The matrix stack on a block of the test's own, put back at the end.
    qzMatrix block[kQzMatrixStackSlots]{};
    qzMatrix* const savedBlock = qzMatrixStackBlock;
    const qzMatrixStackState savedStack = qzMatrixStack;
    const qzMatrix savedView = qzViewMatrix;
    qzMatrixStackBlock = block;
    qzMatrixStackInit();
    const struct {
        float z;
        int unseen;
    } rows[] = {
        {29.0f, 0}, {31.0f, 1}, {45.0f, 1},         // +z is behind the camera
        {-20.0f, 0}, {-1000.0f, 0}, {-1001.0f, 1}, // ahead; the long fade reaches 1000
    };
    for (const auto& r : rows) {
        Task* wreck = CeCarCrashStart(CeCarKindTable[6], {0.0f, 0.0f, r.z}, {0, 0, 0}, {0.0f, 0.0f, 0.0f}, 0, 0);
        if (!wreck) {
            ADD_FAILURE() << "no task";
            continue;
        }
        qzMtxIdentityTop(); // the camera at the origin, looking along -z
        CeCarCrashDisplay(wreck);
        EXPECT_EQ(static_cast<CeCarCrashWork*>(wreck->work2)->unseen, r.unseen) << r.z;
        TaskDelete(wreck);
    }
    qzMatrixStack = savedStack;
    qzMatrixStackBlock = savedBlock;
    qzViewMatrix = savedView;
}

} // namespace o_ce_car_test
