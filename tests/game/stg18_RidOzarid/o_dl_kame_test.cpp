// The lagoon turtle: its swimming speed by player 1's distance and action,
// the bank bit that survives banking, the ferry trapped while enemies tagged
// 255 live, the boarding jump's frames and the closed path it follows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "src/core/task.h"
#include "src/stg18_RidOzarid/o_dl_kame.h"
#include "src/world/enemy_work.h"
#include "src/world/path.h"

namespace o_dl_kame_test {

TEST(LagoonTurtle, SwimSpeedByPlayerOnesDistanceAndRide) {
    struct Row {
        bool riding;
        float distance;
        float step;
    };
    const Row rows[] = {
        {false, 74.9f, -1.5f}, // closer than 75: half speed
        {false, 75.0f, -3.0f}, // at 75: full speed
        {false, 500.0f, -3.0f},
        {true, 74.9f, -6.0f},  // riding: double, however close
        {true, 500.0f, -6.0f},
    };
    for (const Row& r : rows) EXPECT_EQ(KameSwimDistance(3.0f, r.riding, r.distance), r.step) << r.riding << " " << r.distance;
}

TEST(LagoonTurtle, BankBitSurvivesEveryBankingStep) {
    for (const std::int32_t bit : {0, 1}) {
        std::int32_t rotZ = bit;
        std::int32_t velocity = 0;
        std::int32_t yaw = 0;
        // Turns left and right, then straight, with growing turns.
        for (int n = 0; n < 200; ++n) {
            const std::int32_t next = yaw + ((n / 20) % 2 ? -40 * (n % 7) : 37 * (n % 5));
            KameBankStep(&rotZ, &velocity, yaw, next);
            yaw = next;
            ASSERT_EQ(rotZ & 1, bit) << "step " << n;
        }
        EXPECT_NE(velocity, 0) << "the turns banked the turtle";
    }
}

TEST(LagoonTurtle, BankStepRoundsToTheNearest) {
    // A turn of 10 with bank 1: t = 159, velocity = round(0.477) = 0; then a
    // turn of 11: t = 175, velocity = round(0.525) = 1, and the rotation
    // (1 + 1) keeps its bit 0: 3.
    std::int32_t rotZ = 1, velocity = 0;
    KameBankStep(&rotZ, &velocity, 0, 10);
    EXPECT_EQ(velocity, 0);
    EXPECT_EQ(rotZ, 1);
    KameBankStep(&rotZ, &velocity, 0, 11);
    EXPECT_EQ(velocity, 1);
    EXPECT_EQ(rotZ, 3);
}

TEST(LagoonTurtle, FerryWaitsWhileEnemiesTagged255Live) {
    const std::uint8_t saved = EnemyTagCounters[kKameFerryTag];
    KameWork work{};
    work.motionFrames = 2;
    EntityData e{};
    e.action = kKameTrapped;
    e.command = 255;
    e.rot.z = 1;
    Task task{};
    task.entity = &e;
    task.work4 = &work;
    EnemyTagCounters[kKameFerryTag] = 1;
    for (int n = 0; n < 10; ++n) KameTrappedStep(&task);
    EXPECT_EQ(e.command, 255) << "still trapped";
    EnemyTagCounters[kKameFerryTag] = 0;
    KameTrappedStep(&task);
    EXPECT_EQ(e.command, kKameFreed);
    EXPECT_EQ(work.motionFrames, static_cast<std::uint32_t>(kKameFreedFrames));
    // The freed motion starts at 0 and the same frame steps it once.
    EXPECT_EQ(work.motionFrame, 1u);
    EnemyTagCounters[kKameFerryTag] = saved;
}

TEST(LagoonTurtle, BoardingJumpFrames) {
    // A player 30.0 below the shell rises 53.5 to its top, then falls 2.5 to
    // the seat.
    const float g = 0.08f;
    std::int32_t rise = 0, total = 0;
    KameJumpFrames(70.0f, 100.0f, g, &rise, &total);
    EXPECT_EQ(rise, static_cast<std::int32_t>(std::sqrt(2.0f * 53.5f / g)));
    EXPECT_EQ(rise, 36);
    EXPECT_EQ(total, static_cast<std::int32_t>(std::sqrt(2.0f * 53.5f / g) + std::sqrt(2.0f * 2.5f / g)));
    EXPECT_EQ(total, 44);
}

TEST(LagoonTurtle, PathFollowLoopWalksBothWaysAndWraps) {
    // A closed square of side 10 (the last point repeats the first).
    static const qzVector points[5] = {
        {0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}};
    const PathRecord path = {0, 5, 40.0f, points, nullptr};
    std::int32_t seg = 0;
    float frac = 0.0f;
    qzVector p{};
    std::int32_t angles[2] = {};
    EXPECT_EQ(PathFollowLoop(&path, &seg, &frac, 15.0f, &p, angles), 0);
    EXPECT_EQ(seg, 1);
    EXPECT_FLOAT_EQ(frac, 0.5f);
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    EXPECT_FLOAT_EQ(p.z, 5.0f);
    // Backwards past the start wraps to the last segment.
    EXPECT_EQ(PathFollowLoop(&path, &seg, &frac, -20.0f, &p, angles), 1);
    EXPECT_EQ(seg, 3);
    EXPECT_FLOAT_EQ(frac, 0.5f);
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.z, 5.0f);
    // A path of another kind does not move.
    const PathRecord other = {1, 5, 40.0f, points, nullptr};
    EXPECT_EQ(PathFollowLoop(&other, &seg, &frac, 5.0f, &p, angles), 0);
    EXPECT_EQ(seg, 3);
    // Only zero-length segments: it stops rather than looping for ever.
    static const qzVector still[3] = {{1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}};
    const PathRecord flat = {0, 3, 0.0f, still, nullptr};
    seg = 0;
    frac = 0.0f;
    PathFollowLoop(&flat, &seg, &frac, 5.0f, &p, angles);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
}

} // namespace o_dl_kame_test
