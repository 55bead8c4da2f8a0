// The lagoon's fish school: how many fish show by the camera's distance, the
// wall bounce that keeps a fish in its box, the kinds' odds and a school
// placed without fish.
#include <gtest/gtest.h>

#include "src/core/task.h"
#include "src/stage_kit/lagoon/o_dl_fish.h"
#include "src/stage_kit/lagoon/lagoon_objects.h"

namespace o_dl_fish_test {

TEST(LagoonFish, ActiveCountFallsFromRPlus105ToRPlus400) {
    struct Row {
        float d;
        int active;
    };
    const float r = 50.0f;
    const Row rows[] = {
        {0.0f, 20},    {155.0f, 20},  // at R + 105 all are shown
        {155.1f, 19},  // just past: 20 x 294.9 / 295 truncated
        {302.5f, 10},  // half way
        {449.9f, 0},   {450.0f, 0}, {900.0f, 0}, // at and past R + 400 none
    };
    for (const Row& row : rows) EXPECT_EQ(FishActiveCount(20, r, row.d), row.active) << row.d;
}

TEST(LagoonFish, WallBounceKeepsTheFishInItsBox) {
    const qzVector extent = {10.0f, 5.0f, 8.0f};
    FishRecord f{};
    // x reaches the wall exactly: reversed, not moved; z moves on.
    f.position = {9.0f, 0.0f, 0.0f};
    f.velocity = {1.0f, 0.0f, 1.0f};
    FishWallStep(&f, extent);
    EXPECT_EQ(f.position.x, 9.0f);
    EXPECT_FLOAT_EQ(f.velocity.x, -0.98f);
    EXPECT_EQ(f.position.z, 1.0f);
    EXPECT_FLOAT_EQ(f.velocity.z, 0.98f);
    // Short of the wall it moves.
    f = {};
    f.position = {8.9f, 0.0f, 0.0f};
    f.velocity = {1.0f, 0.0f, 0.0f};
    FishWallStep(&f, extent);
    EXPECT_FLOAT_EQ(f.position.x, 9.9f);
    // y is damped harder, with its small lift; at the floor it bounces.
    f = {};
    f.position = {0.0f, -4.5f, 0.0f};
    f.velocity = {0.0f, -0.5f, 0.0f};
    FishWallStep(&f, extent);
    EXPECT_EQ(f.position.y, -4.5f);
    EXPECT_FLOAT_EQ(f.velocity.y, (0.5f + 0.00001f) * 0.85f);
}

TEST(LagoonFish, KindsFromTwoDraws) {
    struct Row {
        int first, second, kind;
    };
    const Row rows[] = {{0, 0, 1}, {1, 0, 2}, {2, 0, 1}, {2, 1, 2}, {2, 2, 3}, {0, 2, 1}};
    for (const Row& r : rows) EXPECT_EQ(FishKind(r.first, r.second), r.kind) << r.first << " " << r.second;
}

TEST(LagoonFish, SchoolWithoutFishDoesNothing) {
    Task task{};
    EntityData e{};
    e.rot.z = 0x300; // low byte 0
    e.scale = {10.0f, 10.0f, 10.0f};
    task.entity = &e;
    task.exec = Fish;
    Fish(&task);
    EXPECT_EQ(task.exec, &Fish) << "the entry stays the exec";
    EXPECT_EQ(task.work4, nullptr);
    EXPECT_EQ(task.display, nullptr);
}

} // namespace o_dl_fish_test
