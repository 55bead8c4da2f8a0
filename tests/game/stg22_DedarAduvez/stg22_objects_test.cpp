// Stage 22's objects: the tube path routines (past the ends, short paths and
// repeated points), a tube ride's speed, start and end, the gravity lever's
// flip, re-arm and second player, and the gravity trigger's cooldown.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "src/collision/c_colli.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/player_slots.h"
#include "src/object/comobj.h"
#include "src/object/o_container.h"
#include "src/object/stage_object_services.h"
#include "src/player/pl_miss.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stage_kit/final_base/lazer_barrier.h"
#include "src/stage_kit/final_base/o_cg_ditch.h"
#include "src/stage_kit/final_base/tube_path.h"
#include "src/stg22_DedarAduvez/stg22.h"
#include "src/stg22_DedarAduvez/stg22_decor.h"
#include "src/stg22_DedarAduvez/stg22_objects.h"
#include "src/stg22_DedarAduvez/stg22_shutter.h"
#include "src/object/o_switch.h"
#include "src/stg22_DedarAduvez/stg22_track.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg22_objects_test {

// Components are compared one by one with a tolerance of 0.001. The checks are non-fatal, so a
// table loop goes on after a bad row, and the label in what tells which row or step it was.
void ExpectNear(const qzVector& got, const qzVector& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

// --- Path routines ---

TEST(Stage22TubePath, PointsPastTheEndsRunOnAlongTheEndChords) {
    const qzVector four[] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {20, 10, 0}};
    const qzVector two[] = {{0, 0, 0}, {0, 5, 0}};
    const qzVector one[] = {{3, 4, 5}};
    // The first and last points are the same, so the end chord, taken between points two apart, is
    // zero. Scaling it to 100 units would divide by zero unless the routine tests for that case
    // first.
    const qzVector folded[] = {{0, 0, 0}, {5, 0, 0}, {0, 0, 0}};
    struct Row {
        const char* what;
        const qzVector* points;
        int count;
        int index;
        qzVector want;
        int beyond;
    } const rows[] = {
        {"inside", four, 4, 3, {20, 10, 0}, 0},
        {"inside, first", four, 4, 0, {0, 0, 0}, 0},
        // One past the end: p3 + (p3 - p1) x 100 / |p3 - p1|.
        {"one past the end", four, 4, 4, {20 + 70.71068f, 10 + 70.71068f, 0}, 1},
        {"two past the end", four, 4, 5, {20 + 141.42136f, 10 + 141.42136f, 0}, 1},
        // Before the start: p0 + (p0 - p2) x 100 |index| / |p0 - p2|.
        {"one before", four, 4, -1, {-100, 0, 0}, 1},
        {"two before", four, 4, -2, {-200, 0, 0}, 1},
        // Two points: the only segment's chord.
        {"two points, past", two, 2, 2, {0, 105, 0}, 1},
        {"two points, before", two, 2, -1, {0, -100, 0}, 1},
        // One point: it stays there.
        {"one point, past", one, 1, 3, {3, 4, 5}, 1},
        {"one point, before", one, 1, -1, {3, 4, 5}, 1},
        // A chord of no length adds nothing.
        {"folded, past", folded, 3, 3, {0, 0, 0}, 1},
        {"folded, before", folded, 3, -1, {0, 0, 0}, 1},
    };
    for (const Row& row : rows) {
        // No row expects (-1, -1, -1), so a call that returns without writing its output shows up
        // as a wrong position.
        qzVector out{-1, -1, -1};
        EXPECT_EQ(TubePathPoint(row.index, row.count, row.points, &out), row.beyond) << row.what;
        ExpectNear(out, row.want, row.what);
    }
}

// The record only points at the caller's array, so that array must live as long as the record is
// used. The count is narrowed to 16 bits, and kind 0 paths hold bare positions as their points.
PathRecord KindZero(const qzVector* points, int count) { return {0, static_cast<std::int16_t>(count), 0.0f, points, nullptr}; }

TEST(Stage22TubePath, AdvanceWalksSegmentsAndSkipsRepeatedPoints) {
    // The three segments are 10, 0 and 20 long. A walk that divides by the segment length, or
    // stops at a segment it cannot move along, would get stuck at the repeated point.
    const qzVector points[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 20, 0}};
    const PathRecord path = KindZero(points, 4);
    struct Row {
        const char* what;
        int segment;
        float fraction;
        float distance;
        int wantSegment;
        float wantFraction;
        qzVector want;
        int beyond;
    } const rows[] = {
        {"no distance", 0, 0.0f, 0.0f, 0, 0.0f, {0, 0, 0}, 0},
        {"within the first", 0, 0.0f, 5.0f, 0, 0.5f, {5, 0, 0}, 0},
        {"to the first's end", 0, 0.0f, 10.0f, 0, 1.0f, {10, 0, 0}, 0},
        {"over the repeated point", 0, 0.5f, 15.0f, 2, 0.5f, {10, 10, 0}, 0},
        {"past the end", 2, 0.5f, 20.0f, 3, 0.1f, {10, 30, 0}, 1},
        {"back over the repeated point", 2, 0.5f, -15.0f, 0, 0.5f, {5, 0, 0}, 0},
    };
    // Going 15 from the middle of segment 0 uses 5 there, nothing in segment 1 and 10 of segment
    // 2's 20, hence fraction 0.5. Going 20 from the middle of segment 2 leaves 10 for the 100-unit
    // extension past the end, hence segment 3 at 0.1. Landing exactly on a segment's end keeps
    // that segment with fraction 1.
    for (const Row& row : rows) {
        // The segment and fraction are both read and written by the walk, so each row works on its
        // own copies and the table stays constant.
        int segment = row.segment;
        float fraction = row.fraction;
        qzVector position{}, direction{};
        EXPECT_EQ(TubePathAdvance(&path, &segment, &fraction, row.distance, &position, &direction), row.beyond)
            << row.what;
        EXPECT_EQ(segment, row.wantSegment) << row.what;
        EXPECT_NEAR(fraction, row.wantFraction, 1e-5f) << row.what;
        ExpectNear(position, row.want, row.what);
        // Only freedom from NaN is asked of the direction here, since normalising a segment of no
        // length is what could spoil it.
        EXPECT_FALSE(std::isnan(direction.x)) << row.what;
    }
}

TEST(Stage22TubePath, DegeneratePathsStayFiniteAndOtherKindsDoNotMove) {
    const qzVector same[] = {{7, 7, 7}, {7, 7, 7}, {7, 7, 7}};
    const PathRecord path = KindZero(same, 3);
    int segment = 0;
    float fraction = 0.0f;
    qzVector position{};
    // With no segment of any length the 50 units can never be used up inside the path, so this
    // shows that the walk still ends. The direction output is optional and is left null here.
    TubePathAdvance(&path, &segment, &fraction, 50.0f, &position, nullptr);
    ExpectNear(position, {7, 7, 7}, "all points the same");
    EXPECT_FALSE(std::isnan(fraction));

    const qzVector line[] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
    PathRecord other = KindZero(line, 3);
    // A kind other than 0 must return 0 and leave segment, fraction and position alone. The odd
    // starting values 1, 0.25 and (1, 2, 3) make a stray write visible.
    other.kind = 1;
    segment = 1;
    fraction = 0.25f;
    position = {1, 2, 3};
    EXPECT_EQ(TubePathAdvance(&other, &segment, &fraction, 5.0f, &position, nullptr), 0);
    EXPECT_EQ(segment, 1);
    EXPECT_EQ(fraction, 0.25f);
    ExpectNear(position, {1, 2, 3}, "kind 1");
}

// --- Tube ride ---

class Stage22TubeTest : public objecttest::ObjectTest {
protected:
    // The player is put on the first path point so that the tube's next step starts a ride by
    // itself. Tests that want no ride move him away first.
    void SetUp() override {
        ObjectTest::SetUp();
        // 200 points 100 apart make a ride of 19,900 units. Some 200 frames at a top speed of
        // fifteen cover about 3,000, so the speed test ends long before the path does.
        for (int i = 0; i < 200; ++i) long_[i] = {static_cast<float>(i) * 100.0f, 50.0f, 0.0f};
        player_ = AddPlayer(0, 0, {0.0f, 50.0f, 0.0f});
        ASSERT_NE(player_, nullptr);
        parent_ = TaskCreateWithWork(kTaskEntity, 2, nullptr, "ObjSetManExec");
        ASSERT_NE(parent_, nullptr);
    }
    // The tasks go first, while the base fixture's state still stands, and only then does the base
    // class tear down.
    void TearDown() override {
        TaskDeleteAll();
        ObjectTest::TearDown();
    }
    // A tube on the path, its first run done (it installs its exec).
    Task* Tube(const PathRecord* ride) {
        // One path serves as both ride and guide, with no ring spacing. The record is a fixture
        // member because the tube is handed its address and is stepped after this helper has
        // returned.
        record_ = {ride, ride, 0.0f, 0, 0, {0.0f, 0.0f, 0.0f}};
        Task* t = TubeCreate(parent_, &record_);
        if (t) t->exec(t);
        return t;
    }
    static void Step(Task* tube) { TubeExec(tube); }

    qzVector long_[200];
    Task* player_ = nullptr;
    Task* parent_ = nullptr;
    TubeRecord record_{};
};

TEST_F(Stage22TubeTest, RideSpeedStartsAtZeroAndRisesByATenthUpToFifteen) {
    const PathRecord ride = KindZero(long_, 200);
    Task* tube = Tube(&ride);
    ASSERT_NE(tube, nullptr);
    Step(tube); // the player at the entrance: the ride starts
    EXPECT_EQ(TubeRideOf(tube).state, 1);
    EXPECT_EQ(TakeCommand(0), 10);
    EXPECT_EQ(TubeRideOf(tube).speed, 0.0f);
    // A ride frame moves by the present speed and raises the speed afterwards. The frames
    // therefore cover 0, 0.1, 0.2 and so on, and after n frames the rider is 0.05 x n x (n - 1)
    // along the path.
    Step(tube); // speed 0: the first frame does not move
    EXPECT_EQ(TubeRideOf(tube).segment, 0);
    EXPECT_EQ(TubeRideOf(tube).fraction, 0.0f);
    ExpectNear(player_->entity->pos, long_[0], "first ride frame");
    EXPECT_NEAR(TubeRideOf(tube).speed, 0.1f, 1e-6f);
    Step(tube);
    EXPECT_NEAR(player_->entity->pos.x, 0.1f, 1e-5f);
    EXPECT_NEAR(TubeRideOf(tube).speed, 0.2f, 1e-6f);
    float last = TubeRideOf(tube).speed;
    // At 0.1 a frame from 0.2, fifteen is reached after about 148 steps, so 200 steps cover both
    // the rise and the level stretch behind it.
    for (int i = 0; i < 200; ++i) {
        Step(tube);
        const float speed = TubeRideOf(tube).speed;
        EXPECT_LE(speed, kTubeSpeedMax);
        EXPECT_GE(speed, last);
        last = speed;
    }
    // The comparison is exact on purpose: repeated adding of 0.1 in float drifts, so equality
    // holds only when the speed is clamped to the constant itself.
    EXPECT_EQ(last, kTubeSpeedMax);
}

TEST_F(Stage22TubeTest, RideEndsPastThePathWithTheRiderThrownOutAndACooldown) {
    const qzVector shortPath[] = {{0, 50, 0}, {0, 60, 0}, {0, 70, 0}};
    const PathRecord ride = KindZero(shortPath, 3);
    Task* tube = Tube(&ride);
    ASSERT_NE(tube, nullptr);
    Step(tube);
    // The start command is taken off here so that the later read shows the command given when the
    // ride ends.
    TakeCommand(0);
    int frames = 0;
    // The path is 20 long and the rider is at 0.05 x n x (n - 1) after n frames, which is 19 at n
    // = 20 and 21 at n = 21. The bound of 100 only keeps a ride that never ends from hanging the
    // test.
    while (TubeRideOf(tube).state == 1 && frames < 100) {
        Step(tube);
        ++frames;
    }
    ASSERT_EQ(TubeRideOf(tube).state, 0);
    EXPECT_EQ(TubeRideOf(tube).cooldown, kTubeCooldown);
    EXPECT_EQ(TakeCommand(0), 15);
    ExpectNear(player_->entity->pos, {0, 80, 0}, "10 above the hatch at the path's end");
    ASSERT_NE(tube->firstChild, nullptr);
    // The tube's first child is its hatch. Throwing the rider out also sets it opening, so the
    // exit and the hatch movement belong to the same step.
    EXPECT_EQ(tube->firstChild->entity->action, kHatchOpening);
    EXPECT_EQ(TubeStartRide(tube), 0) << "cooling down";
    // Standing at the entrance holds the cooldown at its full length.
    player_->entity->pos = shortPath[0];
    Step(tube);
    EXPECT_EQ(TubeRideOf(tube).cooldown, kTubeCooldown - 1);
    EXPECT_EQ(TubeRideOf(tube).state, 0);
    // Away from it, it runs out and a ride can start.
    player_->entity->pos = {500, 0, 0};
    // The count stands at kTubeCooldown - 1, so this is one step more than it needs. It must
    // therefore stop at zero and not run below, and with the player away from the entrance no ride
    // may start meanwhile.
    for (int i = 0; i < kTubeCooldown; ++i) Step(tube);
    EXPECT_EQ(TubeRideOf(tube).cooldown, 0);
    EXPECT_EQ(TubeStartRide(tube), 1);
    // The call before this one started a ride, so the refusal now comes from the tube being in use
    // and not from the cooldown, which is zero.
    EXPECT_EQ(TubeStartRide(tube), 0) << "busy";
}

TEST_F(Stage22TubeTest, WithoutItsHatchTheRiderLeavesAlongTheLastSegment) {
    const qzVector shortPath[] = {{0, 50, 0}, {0, 60, 0}, {0, 70, 0}};
    const PathRecord ride = KindZero(shortPath, 3);
    Task* tube = Tube(&ride);
    ASSERT_NE(tube, nullptr);
    Step(tube);
    TakeCommand(0);
    for (int frames = 0; TubeRideOf(tube).state == 1 && frames < 100; ++frames) {
        // The children are removed before every step, so whichever frame ends the ride finds no
        // hatch. The exit then falls back on the path itself: its end at y 70 plus 15 along the
        // last segment gives 85, not the 80 of the hatch exit.
        TaskDeleteChildren(tube);
        Step(tube);
    }
    ASSERT_EQ(TubeRideOf(tube).state, 0);
    EXPECT_EQ(TakeCommand(0), 15);
    ExpectNear(player_->entity->pos, {0, 85, 0}, "end + 15 along the last segment");
    ASSERT_NE(PlayerWorks[0], nullptr);
    EXPECT_EQ(PlayerWorks[0]->noControlTimer, 10);
}

TEST_F(Stage22TubeTest, GuideRingsStandAlongTheGuidePathAtTheSpacing) {
    qzVector guidePoints[11];
    for (int i = 0; i < 11; ++i) guidePoints[i] = {100.0f * i, 0.0f, 500.0f};
    const PathRecord ride = KindZero(long_, 200);
    const PathRecord guide = KindZero(guidePoints, 11);
    // The guide path runs straight along x for 1,000 units and is kept apart from the ride path,
    // so rings placed along the wrong one would miss the expected positions. The third field is
    // the ring spacing.
    record_ = {&ride, &guide, 80.0f, 0, 0, {0.0f, 0.0f, 0.0f}};
    Task* tube = TubeCreate(parent_, &record_);
    ASSERT_NE(tube, nullptr);
    tube->exec(tube);
    // The player leaves the entrance before the step so that the tube only sets up its parts and
    // does not start a ride.
    player_->entity->pos = {0.0f, 500.0f, 0.0f};
    Step(tube);
    Task* hatch = tube->firstChild;
    ASSERT_NE(hatch, nullptr);
    Task* c = hatch->firstChild;
    // The capsule comes first; the rings from 101 + 80 on, short of the end.
    int rings = 0;
    // Siblings form a closed ring, so the walk starts after the capsule and ends when it comes
    // round to it again. A hatch with no child leaves t null and the count at 0.
    for (Task* t = c ? c->next : nullptr; t && t != c; t = t->next) {
        ++rings;
        EXPECT_NEAR(t->entity->pos.x, 101.0f + 80.0f * rings, 1e-2f) << "ring " << rings;
        EXPECT_EQ(t->entity->rot.y, 16384) << "along +x";
    }
    // Ring n stands at 101 + 80n. The eleventh is at 981 and a twelfth at 1,061 would lie beyond
    // the 1,000 units of guide path.
    EXPECT_EQ(rings, 11);
}

TEST(Stage22TubeParts, HatchOpensHoldsElevenFramesAndShutsWithAThud) {
    EntityData h{};
    h.action = kHatchOpening;
    std::vector<int> angles;
    int frame = 0;
    // Each angle is stored after its step, so the closing frame's 0 is the last entry. The bound
    // of 200 keeps a hatch that never shuts from looping for good.
    while (h.action != kHatchClosed && frame < 200) {
        TubeHatchStep(&h);
        angles.push_back(h.rot.z);
        ++frame;
    }
    EXPECT_EQ(frame, 54);
    // 21 frames of 768 make 16,128. The next would give 16,896, past 0x4000 (16,384), and the
    // frames counted below at exactly 0x4000 show that the opening is clamped there.
    EXPECT_EQ(angles[20], 768 * 21);
    int held = 0;
    for (const int a : angles) held += a == 0x4000;
    EXPECT_EQ(held, 11);
    EXPECT_EQ(angles.back(), 0);
    // One frame before it is shut the hatch still stands at an eighth of a turn or more, so the
    // last part of the closing is one sudden drop to 0 rather than an even swing.
    EXPECT_GE(angles[angles.size() - 2], 0x2000);
}

// The flaps: below a sine of 0.3 only the side flaps swing (110 x 3.33 degrees
// per unit of sine, reaching 0x4E38 at 0.3); past it the first flap tips
// (110 x 1.43 degrees per unit beyond 0.3) and the side flaps stay at 0x4E38.
TEST(Stage22TubeParts, HatchFlapsSwingFirstAndTipPastASineOfThreeTenths) {
    const struct {
        std::int32_t opening;
        std::int32_t tip, swing;
        int slack;
    } rows[] = {
        {0, 0, 0, 0},
        {0x4000, 20024, 0x4E38, 1},  // sine 1: 0.7 x 110 x 1.4285715 x 182.04445
        {0x1000, 2365, 0x4E38, 4},   // sine 0.38268
        {3160, 0, 19914, 8},         // sine 0.2983: just below the turn
        {0x800, 0, 13022, 8},        // sine 0.19509
    };
    for (const auto& r : rows) {
        // Angles count 65,536 to the turn, so 110 degrees come to 20,024, which is 0x4E38. For
        // 0x800 the sine 0.19509 x 110 x 3.33 degrees gives a swing of 13,022. The slack in each
        // row allows for the precision of the sine.
        const TubeHatchFlaps f = TubeHatchFlapAngles(r.opening);
        EXPECT_NEAR(f.tip, r.tip, r.slack) << r.opening;
        EXPECT_NEAR(f.swing, r.swing, r.slack) << r.opening;
    }
    // Just past the turn the side flaps are held and the tip has begun.
    const TubeHatchFlaps past = TubeHatchFlapAngles(3200);
    EXPECT_EQ(past.swing, 0x4E38);
    EXPECT_GT(past.tip, 0);
    // 3200 is 17.58 degrees with a sine of 0.3020. The 0.0020 beyond the turn gives a tip of about
    // 57, so the first flap starts smoothly from zero without a jump.
    EXPECT_LT(past.tip, 60);
    EXPECT_LT(TubeHatchFlapAngles(3160).swing, 0x4E38);
}

TEST(Stage22TubeParts, CapsuleBreaksIntoSixColumnsOfSixPieces) {
    // Piece i belongs to column i / 6 and stands at step i % 6 in it. The columns are 1,365 units
    // (7.5 degrees) apart, starting at -2,048, and the steps are 3.1 high from 15 up, so piece 35
    // is at 15 + 5 x 3.1 = 30.5.
    for (int i = 0; i < kCapsulePieces; ++i) {
        const qzVector p = TubeCapsulePiecePoint(i);
        EXPECT_NEAR(std::hypot(p.x, p.z), 18.0f, 1e-2f) << i;
        EXPECT_NEAR(p.y, 15.0f + 3.1f * static_cast<float>(i % 6), 1e-4f) << i;
        // 10430.378 is 65,536 / 2 pi, turning radians into the game's angle units. With x as the
        // first argument the angle is measured from +z toward +x.
        const double angle = std::atan2(p.x, p.z) * 10430.378;
        EXPECT_NEAR(angle, -2048.0 + 1365.0 * (i / 6), 4.0) << i;
    }
    EXPECT_NEAR(TubeCapsulePiecePoint(35).y, 30.5f, 1e-4f);
}

TEST(Stage22TubeParts, RingGlowRisesNearAPlayerAndFadesToATenth) {
    const struct {
        float glow;
        bool near;
        float want;
    } rows[] = {{0.1f, false, 0.1f}, {1.0f, false, 0.983f}, {0.1f, true, 0.54065f}, {0.1017f, false, 0.1f},
                {0.102f, false, 0.100266f}};
    // Each frame multiplies the glow by 0.983 and holds it at 0.1 or more: 0.102 becomes 0.100266,
    // while 0.1017 would become 0.09997 and is held. Near a player 0.1 is first lifted to 0.55,
    // then the same factor gives 0.54065.
    for (const auto& row : rows) EXPECT_NEAR(TubeRingGlow(row.glow, row.near), row.want, 1e-5f) << row.glow;
}

TEST_F(Stage22TubeTest, BrokenCapsulePullsPlayerOneInAndStartsTheRide) {
    const PathRecord ride = KindZero(long_, 200);
    // The record's last vector places the capsule, far from the ride's entrance at (0, 50, 0). The
    // ride can thus only come from the capsule's pull and not from the entrance test.
    record_ = {&ride, &ride, 0.0f, 0, 0, {300.0f, 0.0f, 300.0f}};
    Task* tube = TubeCreate(parent_, &record_);
    ASSERT_NE(tube, nullptr);
    tube->exec(tube);
    player_->entity->pos = {0.0f, 500.0f, 0.0f};
    Step(tube);
    Task* hatch = tube->firstChild;
    ASSERT_NE(hatch, nullptr);
    Task* capsule = hatch->firstChild;
    ASSERT_NE(capsule, nullptr);
    capsule->exec(capsule); // its entry
    // The broken state and its counter are set by hand, so the pull is tested without playing the
    // break through first.
    capsule->entity->action = kCapsuleBroken;
    capsule->entity->counter = 40;
    // Far away: pulled toward the capsule.
    player_->entity->pos = {300.0f, 100.0f, 300.0f};
    capsule->exec(capsule);
    EXPECT_EQ(capsule->entity->action, kCapsuleBroken);
    EXPECT_EQ(TubeRideOf(tube).state, 0);
    // Within 5 of the point 15 above it: in, and the ride starts.
    player_->entity->pos = {300.0f, 13.0f, 302.0f};
    capsule->exec(capsule);
    EXPECT_EQ(capsule->entity->action, kCapsuleArmed);
    EXPECT_EQ(TubeRideOf(tube).state, 1);
    EXPECT_EQ(TakeCommand(0), 10);
}

TEST_F(Stage22TubeTest, PathOfAnotherKindNeverMovesItsRider) {
    PathRecord ride = KindZero(long_, 200);
    ride.kind = 1;
    Task* tube = Tube(&ride);
    ASSERT_NE(tube, nullptr);
    Step(tube);
    ASSERT_EQ(TubeRideOf(tube).state, 1);
    // The rider is moved after the ride has started. If the ride wrote any position at all, even
    // the path's first point, x would not stay at 3 over the 30 steps.
    player_->entity->pos = {3.0f, 50.0f, 0.0f};
    for (int i = 0; i < 30; ++i) Step(tube);
    ExpectNear(player_->entity->pos, {3.0f, 50.0f, 0.0f}, "kind 1");
    EXPECT_EQ(TubeRideOf(tube).segment, 0);
}

// --- Gravity lever and trigger ---

class Stage22GravityObjectTest : public objecttest::ObjectTest {
protected:
    // Gravity is global and outlives a test, so its direction, angles and axis mode are saved
    // before the reset and put back in TearDown. Every test here starts from gravity straight
    // down, whose axis code is 3, with the player 200 away from objects at the origin.
    void SetUp() override {
        ObjectTest::SetUp();
        saved_ = GravityDirection;
        savedX_ = GravityAngleX;
        savedZ_ = GravityAngleZ;
        savedMode_ = GravityAxisMode;
        GravityReset();
        GravityAxisMode = 3;
        player_ = AddPlayer(0, 0, {200.0f, 0.0f, 0.0f});
        ASSERT_NE(player_, nullptr);
    }
    void TearDown() override {
        TaskDeleteAll();
        GravityDirection = saved_;
        GravityAngleX = savedX_;
        GravityAngleZ = savedZ_;
        GravityAxisMode = savedMode_;
        ObjectTest::TearDown();
    }
    // The step goes through the task's own exec pointer, which the entry replaces with the working
    // routine. A retired object has TaskDelete there, so running it once more would delete it.
    static void Run(Task* t, int frames = 1) {
        for (int i = 0; i < frames; ++i) t->exec(t);
    }
    // Player 1 at the handle (4, 0, 0) of an unrotated lever at the origin.
    void AtHandle(int action) {
        player_->entity->pos = {4.0f, 0.0f, 0.0f};
        player_->entity->action = static_cast<std::uint8_t>(action);
    }
    void Away() {
        player_->entity->pos = {200.0f, 0.0f, 0.0f};
        player_->entity->action = 0;
    }

    qzVector saved_{};
    std::int32_t savedX_{}, savedZ_{}, savedMode_{};
    Task* player_ = nullptr;
};

TEST_F(Stage22GravityObjectTest, LeverTurnsGravityUpAfterFortyFramesAndBackOnTheNextPull) {
    Task* lever = PlaceKept(ObjectGSwitch2, {0, 0, 0}, {0, 0, 0}, {}, kTaskEntity | kTaskWork3);
    ASSERT_NE(lever, nullptr);
    Run(lever);       // entry
    // A new lever has to see more than 30 frames without the action before it answers, so 31 idle
    // frames come before the first pull.
    Run(lever, 31);   // re-armed
    AtHandle(kGSwitchAction);
    Run(lever); // the press frame counts as the flip's first
    // The counter runs down from the full flip length and the press frame already takes one off.
    // With forty frames the press leaves 39, the next 38 leave 1 with gravity unchanged, and the
    // fortieth step turns it.
    EXPECT_EQ(lever->entity->counter, kGSwitchFlipFrames - 1);
    Run(lever, kGSwitchFlipFrames - 2);
    EXPECT_EQ(GravityDirection.y, -1.0f) << "one frame before the end";
    ExpectNear(player_->entity->pos, {4.0f, 0.0f, 0.0f}, "held at the handle");
    Run(lever);
    // Direction, axis mode and angles must change together, because other code reads them
    // separately. Straight up is axis code 2 with a Z angle of 32,768, half a turn.
    EXPECT_EQ(GravityDirection.x, 0.0f);
    EXPECT_EQ(GravityDirection.y, 1.0f);
    EXPECT_EQ(GravityAxisMode, 2);
    EXPECT_EQ(GravityAngleZ, 32768);
    EXPECT_EQ(TakeCommand(0), 15);
    // Held in the action the lever does not fire again.
    Run(lever, 100);
    EXPECT_EQ(GravityDirection.y, 1.0f);
    EXPECT_EQ(lever->entity->counter, 0);
    // Out of the action for 31 frames, then the pull turns it back.
    Away();
    Run(lever, 31);
    AtHandle(kGSwitchAction);
    Run(lever, kGSwitchFlipFrames);
    EXPECT_EQ(GravityDirection.y, -1.0f);
    EXPECT_EQ(GravityAxisMode, 3);
    EXPECT_EQ(GravityAngleX, 0);
    EXPECT_EQ(GravityAngleZ, 0);
}

TEST_F(Stage22GravityObjectTest, LeverReArmsOnlyAfterMoreThanThirtyFrames) {
    const struct {
        int away;
        bool fires;
    } rows[] = {{29, false}, {30, false}, {31, true}, {60, true}};
    for (const auto& row : rows) {
        Task* lever = PlaceKept(ObjectGSwitch2, {0, 0, 0}, {0, 0, 0}, {}, kTaskEntity | kTaskWork3);
        ASSERT_NE(lever, nullptr);
        Run(lever);
        // spare1 counts the frames since the action was left, and the lever fires only when it is
        // above 30. It is set after the entry so that every row counts from exactly 0.
        lever->spare1.i = 0; // just left the action
        // The previous row leaves the player at the handle in the action, so he has to step away
        // before the idle frames are counted.
        Away();
        Run(lever, row.away);
        AtHandle(kGSwitchAction);
        Run(lever);
        EXPECT_EQ(lever->entity->counter != 0, row.fires) << row.away << " frames away";
        TaskDelete(lever);
    }
}

TEST_F(Stage22GravityObjectTest, SecondPlayerShowsTheActionButCannotPull) {
    // 7.9 from the handle lies just inside the reach of 8. Player one stays 200 away, so whatever
    // the lever does here is due to the second player.
    Task* second = AddPlayer(1, 0, {4.0f, 0.0f, 7.9f});
    ASSERT_NE(second, nullptr);
    Task* lever = PlaceKept(ObjectGSwitch2, {0, 0, 0}, {0, 0, 0}, {}, kTaskEntity | kTaskWork3);
    ASSERT_NE(lever, nullptr);
    Run(lever, 40);
    ASSERT_NE(PlayerWorks[0], nullptr);
    // The offer appears in player one's work although only the second player stands near, so the
    // lever writes it to that slot whoever is in reach.
    EXPECT_EQ(PlayerWorks[0]->currentAction, kGSwitchAction);
    second->entity->action = kGSwitchAction;
    // 60 frames exceed the length of a whole flip, so a pull by the second player would have
    // turned gravity by now.
    Run(lever, 60);
    EXPECT_EQ(lever->entity->counter, 0);
    EXPECT_EQ(GravityDirection.y, -1.0f);
    // Within 11 but beyond 8: the offer is taken back.
    second->entity->pos = {4.0f, 0.0f, 8.1f};
    Run(lever);
    EXPECT_EQ(PlayerWorks[0]->currentAction, 0);
}

TEST(Stage22Lever, LeverSwingsLateInTheFlipAndBackAfterTheAction) {
    const struct {
        int countdown, rearm;
        int angle;
    } rows[] = {
        {40, 0, 0}, {23, 0, 0}, {22, 0, -82}, {1, 0, -7823}, {0, 0, -8192}, {0, 10, -4096}, {0, 19, -409},
        {0, 20, 0}, {0, 200, 0},
    };
    // The lever rests until the countdown falls below 23, then swings to -8,192, an eighth of a
    // turn. After the action it comes back evenly over 20 frames, as -8192 x (20 - rearm) / 20: 10
    // gives -4,096 and 19 gives -409. Later frames must stay at 0 and not swing past it.
    for (const auto& row : rows)
        EXPECT_NEAR(GSwitchLeverAngle(row.countdown, row.rearm), row.angle, 1)
            << "countdown " << row.countdown << ", re-arm " << row.rearm;
}

TEST_F(Stage22GravityObjectTest, LeverNewGravityIsAPureAxis) {
    struct Row {
        int code;
        bool back;
        qzVector want;
    } const rows[] = {
        {0, false, {1, 0, 0}},  {1, false, {-1, 0, 0}}, {2, false, {0, 1, 0}},  {3, false, {0, -1, 0}},
        {4, false, {0, 0, 1}},  {5, false, {0, 0, -1}}, {0, true, {-1, 0, 0}},  {2, true, {0, -1, 0}},
        {3, true, {0, 1, 0}},   {5, true, {0, 0, 1}},
    };
    // The codes go in pairs, 0 and 1 for +x and -x, 2 and 3 for y, 4 and 5 for z, and the back
    // flag negates the result. Code 3 turned back is therefore the same as code 2.
    for (const Row& row : rows) ExpectNear(GSwitchNewGravity(row.code, row.back), row.want, "gravity table");
}

TEST_F(Stage22GravityObjectTest, TriggerSetsItsGravityAgainEveryThirtyOneFrames) {
    player_->entity->pos = {0.0f, 15.0f, 0.0f};
    Task* trigger = PlaceKept(ObjectCgSwRingCircle, {0, 0, 0}, {0, 0, 0}, {0, 0, 0x8000});
    ASSERT_NE(trigger, nullptr);
    Run(trigger); // entry
    std::vector<int> fired;
    for (int frame = 1; frame <= 70; ++frame) {
        // Gravity is put back to +x before every step, so a firing shows as x becoming 0. Without
        // this only the first firing could be seen, as later ones would set the same direction
        // again.
        GravityDirection = {1.0f, 0.0f, 0.0f};
        // The touch is reported anew for each frame, so the player counts as standing in the ring
        // throughout and only the cooldown spaces the firings.
        Touch(trigger, player_);
        Run(trigger);
        if (GravityDirection.x == 0.0f) fired.push_back(frame);
    }
    EXPECT_EQ(fired, (std::vector<int>{1, 32, 63}));
    // Turned by (0, 0x8000): straight up, axis code 2.
    GravityDirection = {1.0f, 0.0f, 0.0f};
    // index holds the cooldown. The last firing was at frame 63 and the loop ended at 70, so
    // without clearing it the trigger would still ignore this touch.
    trigger->entity->index = 0;
    Touch(trigger, player_);
    Run(trigger);
    EXPECT_NEAR(GravityDirection.y, 1.0f, 1e-6f);
    EXPECT_EQ(GravityAxisMode, 2);
}

TEST_F(Stage22GravityObjectTest, TriggerWithNoTurnRestoresNormalGravity) {
    player_->entity->pos = {0.0f, 15.0f, 0.0f};
    // Gravity starts upward so that the change can be seen. The ring turns straight down by its
    // own rotation, so with no rotation it gives normal gravity and with the half turn of the test
    // above it gives up.
    GravityDirection = {0.0f, 1.0f, 0.0f};
    GravityAxisMode = 2;
    Task* trigger = PlaceKept(ObjectCgSwRingCircle, {0, 0, 0});
    ASSERT_NE(trigger, nullptr);
    Run(trigger);
    Touch(trigger, player_);
    Run(trigger);
    EXPECT_NEAR(GravityDirection.y, -1.0f, 1e-6f);
    EXPECT_EQ(GravityAxisMode, 3);
}

// --- Blocks and containers on their tracks ---

TEST_F(Stage22GravityObjectTest, BlockStartsAtTheGravityWardEndOfItsTrack) {
    struct Row {
        const char* what;
        qzVector g;
        qzVector extent;
        qzVector want;
    } const rows[] = {
        {"down, track up", {0, -1, 0}, {0, 100, 0}, {10, 20, 30}},
        {"up, track up", {0, 1, 0}, {0, 100, 0}, {10, 120, 30}},
        {"down, track down", {0, -1, 0}, {0, -100, 0}, {10, -80, 30}},
        {"up, track down", {0, 1, 0}, {0, -100, 0}, {10, 20, 30}},
        {"along x, short track", {1, 0, 0}, {50, 0, 0}, {60, 20, 30}},
        {"along x, no x track", {1, 0, 0}, {0, 100, 0}, {10, 20, 30}},
        {"along -z", {0, 0, -1}, {0, 0, -40}, {10, 20, -10}},
    };
    for (const Row& row : rows) {
        EntityData e{};
        e.pos = {10, 20, 30};
        e.scale = row.extent;
        TrackWork work{};
        // On each axis the block starts at home plus extent when gravity points the way the extent
        // runs, and at home otherwise. A downward extent of -100 from y 20 under normal gravity
        // starts at -80, and an axis with no extent leaves the position alone.
        TrackPlace(&e, &work, &row.g);
        ExpectNear(e.pos, row.want, row.what);
        // The home position must be kept even when the block starts at the far end, for the
        // track's limits are measured from it and not from where the block stands.
        EXPECT_EQ(work.home[1], 20.0f) << row.what;
    }
}

TEST_F(Stage22GravityObjectTest, BounceAboveSpeedTwoMakesAnImpactAndKeepsAFraction) {
    struct Row {
        float speed; // toward the track's low end
        int impacts;
    } const rows[] = {{1.0f, 0}, {2.0f, 0}, {2.01f, 1}, {8.0f, 1}};
    for (const Row& row : rows) {
        Task* block = PlaceKept(ObjectSGolid, {0, 50, 0}, {0, 100, 0});
        ASSERT_NE(block, nullptr);
        Run(block);
        ASSERT_EQ(block->entity->pos.y, 50.0f) << "at home under normal gravity";
        // The bounce factor is set for each block within 0.1 to 0.12, so the expected speed is
        // worked out from the block's own value and not from a constant.
        const float e = block->spare1.f;
        EXPECT_GE(e, 0.1f);
        EXPECT_LE(e, 0.12f);
        auto* work = static_cast<TrackWork*>(block->work4);
        ASSERT_NE(work, nullptr);
        work->velocity[1] = -row.speed;
        // Only speeds above 2 count as an impact, judged before this step's gravity is added,
        // since 2.0 itself must not count. The rebound is the speed times the factor, less one
        // percent and the step's 0.055: 8 at a factor of 0.1 gives 0.737.
        EXPECT_EQ(TrackStep(block, work, 0.055f), row.impacts) << row.speed;
        EXPECT_EQ(block->entity->pos.y, 50.0f) << row.speed;
        EXPECT_NEAR(work->velocity[1], row.speed * e * 0.99f - 0.055f, 1e-5f) << row.speed;
        TaskDelete(block);
    }
}

TEST_F(Stage22GravityObjectTest, TurnedGravitySendsTheBlockToTheOtherEndAndItSettles) {
    Task* block = PlaceKept(ObjectSGolid, {0, 50, 0}, {0, 100, 0});
    ASSERT_NE(block, nullptr);
    Run(block);
    GravityDirection = {0.0f, 1.0f, 0.0f};
    auto* work = static_cast<TrackWork*>(block->work4);
    int impacts = 0;
    for (int i = 0; i < 300; ++i) impacts += TrackStep(block, work, 0.055f);
    EXPECT_EQ(block->entity->pos.y, 150.0f);
    // With 0.055 gained and one percent lost each frame the speed cannot pass 5.5. The first
    // rebound is therefore at most 5.5 x 0.12 = 0.66, well under the 2 that a further impact would
    // need.
    EXPECT_EQ(impacts, 1) << "one hard landing, then the bounces are soft";
    EXPECT_EQ(block->entity->command, 0) << "the block never breaks";
}

TEST(Stage22Containers, ReleaseChanceIsNHundredthsAndCertainFromTen) {
    const struct {
        int n;
        float r;
        bool releases;
    } rows[] = {
        {0, 0.0f, false},   {1, 0.0f, true},     {1, 0.0099f, true},  {1, 0.0101f, false},
        {5, 0.049f, true},  {5, 0.051f, false},  {9, 0.089f, true},   {9, 0.091f, false},
        {10, 0.99f, true},  {15, 0.999f, true},
    };
    // The number releases when it lies below n / 100, and from n = 10 on whatever it is. The rows
    // test just beside each limit rather than on it, as hundredths are not exact in float.
    for (const auto& row : rows) EXPECT_EQ(CgReleases(row.n, row.r), row.releases) << row.n << " at " << row.r;
}

// A broken container rolls for its small animal only when it has a release
// chance: with chance 0 it draws no random number, so the sequence the other
// objects see that frame is untouched; with a chance it draws exactly one.
TEST_F(Stage22GravityObjectTest, BrokenContainerDrawsItsReleaseNumberOnlyWithAChance) {
    constexpr unsigned kSeed = 4321;
    // Taking the first two numbers of the seed in advance lets the later check tell how many were
    // drawn: if the next number is the first, none was; if it is the second, exactly one was.
    platform::crt::Srand(kSeed);
    const int first = platform::crt::Rand();
    const int second = platform::crt::Rand();
    // Chance 1 releases below 0.01: the seed's first number must lie above.
    ASSERT_GE(static_cast<float>(first) / 32768.0f, 0.01f);
    const struct {
        const char* what;
        std::uint8_t itemCode;
        int nextNumber;
    } rows[] = {
        {"wood, no chance", 0x02, first},
        {"wood, chance 1", 0x12, second},
    };
    for (const auto& row : rows) {
        Task* box = PlaceKept(ObjectCgWood, {0, 50, 0}, {0, 100, 0});
        ASSERT_NE(box, nullptr);
        Run(box);
        box->entity->command = 2;
        box->entity->index = row.itemCode;
        // The seed is set again after the entry run and right before the breaking step, so numbers
        // used while the container was set up do not enter the count.
        platform::crt::Srand(kSeed);
        Run(box);
        EXPECT_EQ(box->exec, TaskDelete) << row.what << ": retired";
        EXPECT_EQ(platform::crt::Rand(), row.nextNumber) << row.what;
        TaskDelete(box);
    }
}

TEST(Stage22Containers, CapsuleCopiesRiseHalfAPeriodApart) {
    const struct {
        float p1;
        std::uint32_t frame;
        int copy;
        float height;
    } rows[] = {
        {0.0f, 7, 0, 0.0f},   {0.0f, 7, 1, 0.0f},   {1.0f, 7, 1, 0.0f},    {60.0f, 0, 0, 0.0f},
        {60.0f, 1, 0, 3.0f},  {60.0f, 0, 1, 90.0f}, {60.0f, 59, 0, 177.0f}, {60.0f, 60, 0, 0.0f},
        {60.9f, 1, 0, 3.0f},
    };
    // The height is 3 x ((frame + copy x period / 2) mod period), with the period cut to a whole
    // number, so 60.9 acts as 60. Copy 1 at frame 0 stands at 3 x 30 = 90. A period of 0 must give
    // 0 and never reach the division.
    for (const auto& row : rows)
        EXPECT_NEAR(CapsuleRise(row.p1, row.frame, row.copy), row.height, 1e-4f)
            << row.p1 << " frame " << row.frame << " copy " << row.copy;
}

// --- Cage and poison tank, broken through their links ---

class Stage22LinkTest : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        player_ = AddPlayer(0, 0, {0.0f, 0.0f, 300.0f});
        ASSERT_NE(player_, nullptr);
    }
    void TearDown() override {
        TaskDeleteAll();
        ObjectLandTest::TearDown();
    }
    // Writes the key's position into every link word registered under the key.
    static void Link(int key, const qzVector* position) {
        // The table holds the address of each object's own link word, so this writes straight into
        // the object. Only the pointer is stored: the position must outlive every later step of
        // that object, or be taken back with a null.
        for (ObjLinkSlot& s : ObjLinkTable)
            if (s.link && s.key == key) *s.link = position;
    }
    static void Run(Task* t) { t->exec(t); }
    Task* player_ = nullptr;
};

TEST_F(Stage22LinkTest, LinkWordKeepsAWholePointer) {
    for (TaskFunc entry : {ObjectCgOri, ObjectPoison}) {
        // The cage takes its key from the third value and the tank from the first, so giving 3 in
        // both lets one placement serve the two objects.
        Task* t = PlaceKept(entry, {0, 0, 0}, {}, {3, 0, 3});
        ASSERT_NE(t, nullptr);
        Run(t);
        ASSERT_NE(t->work2, nullptr);
        EXPECT_EQ(MemBlockSize(t->work2), sizeof(void*));
        // A heap address of the full width comes back whole.
        auto* far = static_cast<qzVector*>(MemCallocTagged(1, sizeof(qzVector), "stg22_objects_test", __LINE__));
        Link(3, far);
        EXPECT_EQ(static_cast<OriLink*>(t->work2)->key, far);
        Link(3, nullptr);
        TaskDelete(t);
        MemFreeTagged(far, "stg22_objects_test", __LINE__);
        // Deleting the object must also take its word out of the table. A slot left behind would
        // make the next Link write into freed memory.
        for (const ObjLinkSlot& slot : ObjLinkTable) EXPECT_EQ(slot.link, nullptr);
    }
}

TEST_F(Stage22LinkTest, CageAHundredAwayDropsTheCagesAboveOnFrame62AndBreaksOn64) {
    Task* cage = PlaceKept(ObjectCgOri, {0, 0, 0}, {}, {0, 0, 7});
    Task* above = PlaceKept(ObjectCgOri, {0, 20, 0}, {}, {0, 0, 8});
    ASSERT_NE(cage, nullptr);
    ASSERT_NE(above, nullptr);
    Run(cage);
    Run(above);
    const qzVector missile = {100.0f, 0.0f, 0.0f};
    Link(7, &missile);
    Run(cage); // frame 0: the break
    EXPECT_EQ(cage->entity->command, 1);
    // With the missile 100 away the break waits 60 frames. The steps after the wait then give the
    // drop at frame 62 and the break into pieces at 64.
    EXPECT_EQ(cage->spare1.i, 60);
    int dropFrame = -1, debrisFrame = -1;
    for (int frame = 1; frame <= 70 && debrisFrame < 0; ++frame) {
        // Only the lower cage is stepped here, so the fall distance it writes into the upper
        // cage's scale.y stays unused and can still be read after the loop.
        Run(cage);
        if (dropFrame < 0 && above->entity->scale.y > 0.0f) dropFrame = frame;
        if (cage->entity->command == 2) debrisFrame = frame;
    }
    EXPECT_EQ(dropFrame, 62);
    EXPECT_EQ(debrisFrame, 64);
    EXPECT_EQ(above->entity->scale.y, 20.0f);
    // The cage above falls its 20 units and no further.
    for (int i = 0; i < 60; ++i) Run(above);
    EXPECT_FLOAT_EQ(above->entity->pos.y, 0.0f);
    EXPECT_EQ(above->entity->scale.y, 0.0f);
    EXPECT_EQ(above->entity->scale.z, 0.0f);
    EXPECT_EQ(above->firstChild, nullptr);
}

TEST_F(Stage22LinkTest, TouchedTankCostsALifeAndStays) {
    player_->entity->pos = {0.0f, 30.0f, 0.0f};
    Task* tank = PlaceKept(ObjectPoison, {0, 0, 0});
    ASSERT_NE(tank, nullptr);
    Run(tank);
    Touch(tank, player_);
    Run(tank);
    EXPECT_EQ(tank->entity->action, 1);
    // index tells how the tank was broken, 1 by a player's touch and 0 through its link. Only the
    // linked kind goes on to be retired.
    EXPECT_EQ(tank->entity->index, 1);
    ASSERT_NE(PlayerWorks[0], nullptr);
    EXPECT_TRUE(PlayerWorks[0]->powerUpFlags & kPowerMissed);
    for (int i = 0; i < 200; ++i) Run(tank);
    EXPECT_NE(tank->exec, TaskDelete);
    // The counter stops at 121 although 200 frames were run, so a tank that stays in place does
    // not count on without end.
    EXPECT_EQ(tank->entity->counter, 121);
}

TEST_F(Stage22LinkTest, LinkedTankFadesAndIsRetiredAfter121Frames) {
    // This test places the tank through the placement table, unlike those using PlaceKept, because
    // it also checks that the entry's present flag is cleared when the tank retires.
    Task* tank = Place(ObjectPoison, {0, 0, 0}, {}, {4, 0, 0});
    ASSERT_NE(tank, nullptr);
    Run(tank);
    const qzVector missile = {50.0f, 0.0f, 0.0f};
    Link(4, &missile);
    Run(tank);
    EXPECT_EQ(tank->entity->action, 1);
    EXPECT_EQ(tank->entity->index, 0);
    for (int i = 0; i < 121; ++i) Run(tank);
    EXPECT_EQ(tank->entity->counter, 121);
    EXPECT_TRUE(Alive(tank));
    Run(tank);
    EXPECT_EQ(tank->exec, TaskDelete);
    EXPECT_FALSE(PlacementTable[PlacementCount - 1].flags & kPlacementPresent) << "never placed again";
    const struct {
        int counter, alpha;
    } fades[] = {{0, 255}, {1, 252}, {60, 127}, {119, 2}, {120, 0}, {121, 0}};
    // The fade is 255 x (120 - counter) / 120 rounded down: 1 gives 252 and 60 gives 127. Counter
    // 121 still occurs before the tank is retired, so the result must stop at 0 there and not go
    // negative.
    for (const auto& f : fades) EXPECT_EQ(PoisonFadeAlpha(f.counter), f.alpha) << f.counter;
}

TEST(Stage22Poison, LiquidStepsThroughThirteenPicturesEveryTwoFramesKeepingTheFlagBits) {
    const struct {
        std::uint16_t word;
        std::uint32_t frame;
        std::uint16_t want;
    } rows[] = {
        {0x0000, 0, 4},           {0x0000, 1, 4},  {0x0000, 2, 5},  {0x0000, 24, 16}, {0x0000, 25, 16},
        {0x0000, 26, 4},          {0x0000, 27, 4}, {0xC00F, 2, 0xC005}, {0x3FFF, 3, 5},
        {0x4000, 0xFFFFFFFFu, 0x400E}, // 0x7FFFFFFF mod 13 = 10
    };
    // The picture is 4 + (frame / 2) mod 13, written into the low 14 bits while the top two stay
    // as they were: 0xC00F at frame 2 becomes 0xC005. The frame must be unsigned, or the highest
    // count would give a negative remainder.
    for (const auto& r : rows)
        EXPECT_EQ(PoisonLiquidTexture(r.word, r.frame), r.want) << std::hex << r.word << " frame " << std::dec
                                                                << r.frame;
}

// --- Decorations ---

TEST(Stage22Decorations, PistonsStayWithinTheirStrokeAndTurnAtTheEnds) {
    struct Row {
        float extension, speed;
        bool out;
        float want;
        bool wantOut;
    } const rows[] = {
        {10.0f, 1.0f, true, 11.0f, true},  {19.5f, 1.0f, true, 20.0f, false}, {20.0f, 0.5f, true, 20.0f, false},
        {19.0f, 1.0f, true, 20.0f, true},  {10.0f, 1.5f, false, 8.5f, false}, {0.5f, 1.0f, false, 0.0f, true},
        {0.0f, 0.7f, false, 0.0f, true},   {1.0f, 1.0f, false, 0.0f, false},
    };
    // A piston turns only when a step would carry it past a stop, not when it lands on one. 19 + 1
    // arrives at 20 still going out, and the next step holds it at 20 and turns it.
    for (const Row& row : rows) {
        MechaWork w{};
        std::uint8_t bits = 0;
        for (int i = 0; i < kMechaPistons; ++i) {
            w.extension[i] = row.extension;
            w.speed[i] = row.speed;
        }
        // Each piston has one direction bit, set while it moves out, so 0x3F sends all six the
        // same way and every piston must then give the same result.
        if (row.out) bits = 0x3F;
        MechaStep(&w, &bits);
        for (int i = 0; i < kMechaPistons; ++i) {
            EXPECT_FLOAT_EQ(w.extension[i], row.want) << row.extension << " + " << row.speed << " piston " << i;
            EXPECT_EQ((bits >> i & 1) != 0, row.wantOut) << row.extension << " piston " << i;
        }
    }
}

TEST_F(Stage22GravityObjectTest, NewMachineStartsItsPistonsAtAStopWithinTheSpeedRange) {
    for (int n = 0; n < 8; ++n) {
        Task* machine = PlaceKept(ObjectMecha, {0, 0, 0});
        ASSERT_NE(machine, nullptr);
        Run(machine);
        const auto* w = static_cast<const MechaWork*>(machine->work2);
        ASSERT_NE(w, nullptr);
        for (int i = 0; i < kMechaPistons; ++i) {
            const float x = w->extension[i];
            // The starting extension may be either stop or the middle of the stroke. The values
            // differ between machines, so eight are made and only the permitted set and range are
            // checked.
            EXPECT_TRUE(x == 0.0f || x == 10.0f || x == 20.0f) << x;
            EXPECT_GE(w->speed[i], 0.5f);
            EXPECT_LT(w->speed[i], 1.5f);
        }
        TaskDelete(machine);
    }
}

TEST_F(Stage22GravityObjectTest, RingRowIsClampedToTheTable) {
    for (const float p1 : {-1.0f, 0.0f, 0.9f, 3.0f}) {
        Task* ring = PlaceKept(ObjectKaz3, {0, 0, 0}, {p1, 0, 0});
        ASSERT_NE(ring, nullptr);
        Run(ring);
        // All four parameters must end as row 0: -1 from below the table, 0.9 by truncation and 3
        // from above it. The corrected row is written back to scale.x, so later reads of it stay
        // inside the table.
        EXPECT_EQ(static_cast<int>(ring->entity->scale.x), 0) << p1;
        EXPECT_NE(ring->display, nullptr);
        // The still ring draws with the tube rings' two pictures.
        const DecorationRow* row = DecorationRowOf(ring);
        ASSERT_NE(row, nullptr) << p1;
        ASSERT_NE(row->texList, nullptr) << p1;
        ASSERT_EQ(row->texList->count, 2u) << p1;
        EXPECT_STREQ(row->texList->textures.get()[0].name.get(), "miu128_cg004");
        EXPECT_STREQ(row->texList->textures.get()[1].name.get(), "miu128_cg007");
        TaskDelete(ring);
    }
}

TEST(Stage22Decorations, DitchBarsStepThroughSixOffsetsOneStepApart) {
    float a = 0.0f, b = -9.4f;
    bool outA = false, outB = false;
    const float offsets[] = {0.0f, -9.4f, -18.8f, -28.2f, -37.6f, -47.0f};
    const auto known = [&](float v) {
        for (const float o : offsets)
            if (std::fabs(v - o) < 1e-3f) return true;
        return false;
    };
    bool sawBottom = false;
    for (int step = 0; step < 40; ++step) {
        DitchBarStep(&a, &outA);
        DitchBarStep(&b, &outB);
        EXPECT_TRUE(known(a)) << "step " << step << ": " << a;
        EXPECT_TRUE(known(b)) << "step " << step << ": " << b;
        // The bars must stay one step apart through the turns as well. When one is at -47 and the
        // other at -37.6 they swap places, which works only if neither waits at an end. Forty
        // steps cover several such turns.
        EXPECT_NEAR(std::fabs(a - b), 9.4f, 1e-3f) << "step " << step;
        sawBottom = sawBottom || std::fabs(a + 47.0f) < 1e-3f;
    }
    EXPECT_TRUE(sawBottom);
}

TEST_F(Stage22GravityObjectTest, DitchEntryOverwritesItsParameters) {
    Task* ditch = PlaceKept(ObjectDitch, {0, 0, 0}, {5.0f, 7.0f, 1.0f});
    ASSERT_NE(ditch, nullptr);
    Run(ditch);
    // The entry uses scale.x and scale.y as the two bars' offsets, so the 5 and 7 given at
    // placement are lost and the bars start one step apart.
    EXPECT_EQ(ditch->entity->scale.x, 0.0f);
    EXPECT_FLOAT_EQ(ditch->entity->scale.y, -9.4f);
    // One step every twelve frames.
    Run(ditch, 11);
    EXPECT_EQ(ditch->entity->scale.x, 0.0f);
    Run(ditch);
    EXPECT_FLOAT_EQ(ditch->entity->scale.x, -9.4f);
}

TEST(Stage22Decorations, LightBoxKindAndLampChase) {
    const struct {
        float p1;
        int kind;
    } kinds[] = {{-2.0f, 0}, {-0.5f, 0}, {0.0f, 0}, {1.9f, 1}, {2.9f, 2}, {3.0f, 3}, {7.5f, 3}};
    // The parameter is cut toward zero and then held within 0 to 3, so -0.5 and -2 both give kind
    // 0 and 7.5 gives kind 3.
    for (const auto& k : kinds) EXPECT_EQ(LightBoxKind(k.p1), k.kind) << k.p1;
    const struct {
        int n;
        std::uint32_t frame;
        int lamp;
        float brightness;
    } lamps[] = {
        {4, 0, 3, 0.0f},    {4, 0, 0, 1.0f},    {4, 7, 3, 0.875f},  {4, 7, 0, 0.125f}, {4, 8, 3, 1.0f},
        {4, 8, 0, 0.0f},    {4, 30, 2, 0.0f},   {4, 30, 3, 1.0f},   {4, 37, 3, 0.125f}, {4, 38, 3, 0.0f},
        {4, 119, 0, 1.0f},  {4, 120, 3, 0.0f},  {4, 120, 0, 1.0f},  {2, 60, 1, 0.0f},  {2, 65, 0, 0.375f},
        {4, 15, 1, 0.0f},
    };
    // Every 30 frames the chase moves to the next lower lamp, which brightens by an eighth a frame
    // while the one before it dims. With four lamps, frame 7 gives lamp 3 7/8 and lamp 0 1/8. The
    // pattern repeats after 30 x the number of lamps, so frame 120 equals frame 0.
    for (const auto& l : lamps)
        EXPECT_FLOAT_EQ(LightBoxLamp(l.n, l.frame, l.lamp), l.brightness)
            << l.n << " lamps, frame " << l.frame << ", lamp " << l.lamp;
}

// --- Sliding door ---

class Stage22ShutterTest : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        player_ = AddPlayer(0, 0, {0.0f, 0.0f, 400.0f});
        ASSERT_NE(player_, nullptr);
    }
    void TearDown() override {
        TaskDeleteAll();
        ObjectLandTest::TearDown();
    }
    // A door of the kind (id 5) at the origin, its entry run.
    Task* Door(int kind, float p1 = 0.0f) {
        // The first rotation value is the door's id, which is also its index in SwitchStates, and
        // the third is the kind. They are plain numbers here and do not turn the door.
        Task* t = PlaceKept(ObjectCgShutter, {0, 0, 0}, {p1, 0, 0}, {5, 0, kind});
        if (t) t->exec(t);
        return t;
    }
    static ShutterWork* Work(Task* t) { return static_cast<ShutterWork*>(t->work2); }
    Task* player_ = nullptr;
};

TEST_F(Stage22ShutterTest, StateTableOfTheFourKinds) {
    struct Row {
        int kind;
        int state;
        bool open;
        bool near; // a player within p1 + 100
        int next;
    } const rows[] = {
        {0, kShutterClosed, true, false, kShutterAlarm},
        {0, kShutterClosed, false, false, kShutterClosed},
        {0, kShutterOpen, false, false, kShutterClosed},
        {0, kShutterUnlocking, false, false, kShutterClosed},
        {1, kShutterClosed, true, false, kShutterClosed},
        {1, kShutterClosed, true, true, kShutterAlarm},
        {1, kShutterOpen, false, true, kShutterClosed},
        {2, kShutterClosed, true, false, kShutterAlarm},
        {2, kShutterSliding, false, false, kShutterClosed},
        {3, kShutterClosed, true, false, kShutterAlarm},
        {3, kShutterOpen, false, false, kShutterClosing},
        {3, kShutterUnlocking, false, false, kShutterUnlocking},
        {3, kShutterClosing, true, false, kShutterClosing},
        {3, kShutterClosingBounce, true, false, kShutterClosingBounce},
        {3, kShutterOpen, true, false, kShutterOpen},
    };
    // Kinds 0 to 2 drop straight to closed when the open test fails, and kind 1 also needs a
    // player near before it starts. Kind 3 slides shut through its own states and finishes
    // unlocking or closing even if the test changes midway.
    for (const Row& row : rows) {
        player_->entity->pos = row.near ? qzVector{0.0f, 0.0f, 99.0f} : qzVector{0.0f, 0.0f, 400.0f};
        // Every row gets a fresh door, since slide and counter values left from another state
        // could change which transition is taken.
        Task* door = Door(row.kind);
        ASSERT_NE(door, nullptr);
        door->entity->action = static_cast<std::uint8_t>(row.state);
        // An open or closing door has its leaves apart.
        if (row.state == kShutterOpen || row.state == kShutterClosing) Work(door)->s1 = Work(door)->s2 = 1.0f;
        ShutterStep(door, row.open);
        EXPECT_EQ(door->entity->action, row.next)
            << "kind " << row.kind << ", state " << row.state << (row.open ? ", open" : ", shut")
            << (row.near ? ", near" : "");
        TaskDelete(door);
    }
}

TEST_F(Stage22ShutterTest, OpenTestOfEachKind) {
    Task* byswitch = Door(0);
    SwitchStates[5] = 0;
    EXPECT_EQ(Shutter22OpenTest(byswitch), 0);
    SwitchStates[5] = 1;
    EXPECT_EQ(Shutter22OpenTest(byswitch), 1);
    SwitchStates[5] = 2;
    EXPECT_EQ(Shutter22OpenTest(byswitch), 0) << "bit 0 only";
    // In front: -10 < y < 80, |x| < 100, -80 < z < 150 in the door's frame.
    Task* front = Door(3);
    const struct {
        qzVector p;
        int open;
    } rows[] = {
        {{0, 0, 0}, 1},     {{99.9f, 0, 0}, 1},   {{100, 0, 0}, 0},   {{0, -9.9f, 0}, 1}, {{0, -10, 0}, 0},
        {{0, 79.9f, 0}, 1}, {{0, 80, 0}, 0},      {{0, 0, 149.9f}, 1}, {{0, 0, 150, }, 0}, {{0, 0, -79.9f}, 1},
        {{0, 0, -80}, 0},
    };
    for (const auto& row : rows) {
        player_->entity->pos = row.p;
        EXPECT_EQ(Shutter22OpenTest(front), row.open) << row.p.x << ", " << row.p.y << ", " << row.p.z;
    }
    // Turned a quarter, the door's z runs along world x.
    front->entity->rot.y = 0x4000;
    // 140 lies inside the z limit of 150 but outside the x limit of 100 and the rear limit of -80.
    // It passes only if the position is first turned into the door's frame, with the right sign,
    // and world z 140 must then fail.
    player_->entity->pos = {140.0f, 0.0f, 0.0f};
    EXPECT_EQ(Shutter22OpenTest(front), 1);
    player_->entity->pos = {0.0f, 0.0f, 140.0f};
    EXPECT_EQ(Shutter22OpenTest(front), 0);
}

TEST_F(Stage22ShutterTest, ProximityDoorOpensBouncesClosesAndItsNextAlarmIsShort) {
    Task* door = Door(3);
    ASSERT_NE(door, nullptr);
    int alarm = 0;
    ShutterStep(door, true);
    while (door->entity->action == kShutterAlarm && alarm < 100) {
        ++alarm;
        ShutterStep(door, true);
    }
    EXPECT_EQ(alarm, 15) << "16 frames of alarm with the opening frame";
    for (int i = 0; i < 300 && door->entity->action != kShutterOpen; ++i) ShutterStep(door, true);
    ASSERT_EQ(door->entity->action, kShutterOpen);
    // The open state is entered with the slide at exactly 1, so it is clamped at the end of the
    // movement and not left slightly over.
    EXPECT_EQ(Work(door)->s2, 1.0f);
    for (int i = 0; i < 50; ++i) {
        ShutterStep(door, true);
        // The bounce offsets may never go below 0, or the leaves would move past their stops while
        // they settle.
        EXPECT_GE(Work(door)->b1, 0.0f);
        EXPECT_GE(Work(door)->b3, 0.0f);
    }
    // Gone: slides shut, bounces, closed after the counter passes 20.
    for (int i = 0; i < 400 && door->entity->action != kShutterClosed; ++i) ShutterStep(door, false);
    ASSERT_EQ(door->entity->action, kShutterClosed);
    EXPECT_EQ(door->entity->counter, 21);
    // The first of these steps enters the alarm and the second already leaves it, against sixteen
    // steps when the door was new. The door remembers that it has opened before.
    ShutterStep(door, true);
    ShutterStep(door, true);
    EXPECT_EQ(door->entity->action, kShutterUnlocking) << "the alarm ends on its first frame";
}

TEST_F(Stage22ShutterTest, BoxesFollowTheSlideTurnedByTheHeading) {
    Task* door = Door(0);
    ASSERT_NE(door, nullptr);
    CollisionInfo* c = door->entity->colli;
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->shapes[0].centre.x, 20.0f, 1e-4f);
    EXPECT_NEAR(c->shapes[1].centre.x, -55.0f, 1e-4f);
    Work(door)->s2 = 1.0f;
    door->entity->action = kShutterOpen;
    // The switch is turned on before the step because a kind 0 door that finds its open test
    // failing goes back to closed at once, which would undo the slide set above.
    SwitchStates[5] = 1;
    door->exec(door);
    // From shut to fully open the first box moves by 95 and the second by -30.5. The boxes are
    // updated in place, so the pointer taken before the slide still reads the current values.
    EXPECT_NEAR(c->shapes[0].centre.x, 115.0f, 1e-3f);
    EXPECT_NEAR(c->shapes[1].centre.x, -85.5f, 1e-3f);
    door->entity->rot.y = 0x4000;
    door->exec(door);
    // A quarter turn: x half sizes become z half sizes.
    EXPECT_NEAR(c->shapes[0].a, 18.0f, 1e-3f);
    EXPECT_NEAR(c->shapes[0].c, 60.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(c->shapes[0].centre.z), 115.0f, 1e-3f);
}

// --- Grab bar ---

TEST_F(Stage22GravityObjectTest, GrabBarPathFollowsLengthAndGravity) {
    EntityData e{};
    e.pos = {100.0f, 0.0f, 50.0f};
    // A scale of 1 gives s = 2 and a bar 40 long, reaching 20 to either side of x 100. The path is
    // moved 2 units against gravity, to y 2 under normal gravity and to x 78 when gravity points
    // along +x.
    e.scale = {1.0f, 0.0f, 0.0f}; // s = 2
    const qzVector down = {0.0f, -1.0f, 0.0f};
    PathRecord* path = GlindPathBuild(&e, &down);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->kind, kPathAngles);
    EXPECT_EQ(path->count, 2);
    EXPECT_FLOAT_EQ(path->length, 40.0f);
    const auto* p = static_cast<const PathPoint1*>(path->points);
    ExpectNear(p[0].position, {80.0f, 2.0f, 50.0f}, "normal gravity, first point");
    ExpectNear(p[1].position, {120.0f, 2.0f, 50.0f}, "normal gravity, second point");
    EXPECT_FLOAT_EQ(p[0].length, 40.0f);
    EXPECT_EQ(p[0].a, 0);
    EXPECT_EQ(p[0].b, 0);
    // The builder returns two separate blocks, the points and the record, and the caller owns
    // both. The points must be freed first, since the record holds the only pointer to them.
    MemFreeTagged(const_cast<void*>(path->points), "stg22_objects_test", __LINE__);
    MemFreeTagged(path, "stg22_objects_test", __LINE__);

    const qzVector side = {1.0f, 0.0f, 0.0f};
    // The global gravity has to be set as well as passed in: the shift follows the argument, while
    // the angles stored in the points come from GravityAngleX and GravityAngleZ.
    GravitySetDirection(&side);
    path = GlindPathBuild(&e, &side);
    ASSERT_NE(path, nullptr);
    p = static_cast<const PathPoint1*>(path->points);
    ExpectNear(p[0].position, {78.0f, 0.0f, 50.0f}, "shifted by -2 (g + up)");
    EXPECT_EQ(p[0].b, static_cast<std::int16_t>(GravityAngleZ));
    EXPECT_EQ(p[0].a, static_cast<std::int16_t>(GravityAngleX));
    MemFreeTagged(const_cast<void*>(path->points), "stg22_objects_test", __LINE__);
    MemFreeTagged(path, "stg22_objects_test", __LINE__);
}

TEST_F(Stage22GravityObjectTest, GrabBarNeedsALengthAndGoesWhenGravityTurns) {
    const struct {
        float p1;
        bool catches;
    } rows[] = {{0.0f, false}, {0.00009f, false}, {0.0001f, true}, {3.0f, true}};
    for (const auto& row : rows) {
        Task* bar = PlaceKept(ObjectGlind, {0, 0, 0}, {row.p1, 0, 0});
        ASSERT_NE(bar, nullptr);
        Run(bar);
        // The limit of 0.0001 is itself long enough. Below it the bar makes neither a path nor a
        // grab child, so code using the bar must allow for work4 being null.
        EXPECT_EQ(bar->work4 != nullptr, row.catches) << row.p1;
        EXPECT_EQ(bar->firstChild != nullptr, row.catches) << row.p1;
        if (Task* grab = bar->firstChild) {
            ASSERT_NE(grab->work4, nullptr);
            EXPECT_EQ(MemBlockSize(grab->work4), sizeof(PathGrabWork));
            // The grab child shares the bar's own path record instead of having a copy, so it must
            // never outlive the bar.
            EXPECT_EQ(static_cast<PathGrabWork*>(grab->work4)->path, bar->work4);
        }
        Run(bar);
        EXPECT_NE(bar->exec, TaskDelete) << "same gravity";
        TaskDelete(bar);
    }
    Task* bar = PlaceKept(ObjectGlind, {0, 0, 0}, {1.0f, 0, 0});
    Run(bar);
    const qzVector up = {0.0f, 1.0f, 0.0f};
    GravitySetDirection(&up);
    Run(bar);
    EXPECT_EQ(bar->exec, TaskDelete);
}

// Gravity turning while a player rides the bar deletes the bar with its path:
// the rider on that path is taken off it (it must not keep the freed path),
// a rider on another path keeps his.
TEST_F(Stage22GravityObjectTest, GrabBarLetsItsRiderGoWhenGravityTurns) {
    static const PathPoint1 kOtherPoints[2] = {{0, 0, 10.0f, {0.0f, 0.0f, 0.0f}}, {0, 0, 0.0f, {10.0f, 0.0f, 0.0f}}};
    static const PathRecord kOther = {kPathAngles, 2, 10.0f, kOtherPoints, nullptr};
    for (const bool onThisBar : {true, false}) {
        // The previous pass left gravity pointing up. Without the reset the new bar would be built
        // for that direction and the later turn would change nothing.
        GravityReset();
        Task* bar = PlaceKept(ObjectGlind, {0, 0, 0}, {1.0f, 0, 0});
        ASSERT_NE(bar, nullptr);
        Run(bar);
        const auto* path = static_cast<const PathRecord*>(bar->work4);
        ASSERT_NE(path, nullptr);
        PlayerWork* rider = PlayerWorks[0];
        ASSERT_NE(rider, nullptr);
        // The path pointer and the entity flag together mean riding, so both are set by hand. The
        // second pass uses a static path that no bar owns, to show that only riders of the bar's
        // own path are let go.
        rider->ridePath = onThisBar ? path : &kOther;
        player_->entity->flags |= kEntityOnPath;
        const qzVector up = {0.0f, 1.0f, 0.0f};
        GravitySetDirection(&up);
        Run(bar);
        ASSERT_EQ(bar->exec, TaskDelete) << onThisBar;
        TaskDelete(bar);
        // By now the bar's path has been freed, so the pointer may be compared but must not be
        // followed.
        EXPECT_EQ(rider->ridePath, onThisBar ? nullptr : &kOther) << onThisBar;
        EXPECT_EQ((player_->entity->flags & kEntityOnPath) != 0, !onThisBar) << onThisBar;
        rider->ridePath = nullptr;
        player_->entity->flags &= static_cast<std::uint16_t>(~kEntityOnPath);
    }
}

// --- Laser barrier ---

TEST(Stage22Lazer, RowCountIsTruncatedAndClamped) {
    const struct {
        float p3;
        int rows;
    } rows[] = {
        {0.0f, 1},   {-3.0f, 1},  {0.99f, 1},  {1.0f, 1},   {2.7f, 2},   {64.0f, 64},
        {64.9f, 64}, {65.0f, 64}, {1e10f, 1},  {-1e10f, 1}, {std::numeric_limits<float>::quiet_NaN(), 1},
        {std::numeric_limits<float>::infinity(), 1},
    };
    // The count is cut to a whole number and held within 1 to 64. Numbers too large for an int,
    // NaN and infinity first become the lowest int and so end at 1, which is why 1e10 gives 1 and
    // not 64.
    for (const auto& row : rows) EXPECT_EQ(LazerRowCount(row.p3), row.rows) << row.p3;
    EXPECT_EQ(TruncX86(-2.9f), -2);
    EXPECT_EQ(TruncX86(3e9f), std::numeric_limits<std::int32_t>::min());
}

TEST(Stage22Lazer, LitSegmentSweepsAndCollapsesWhileTimeStops) {
    const struct {
        float g;
        int k;
        bool stopped;
        float top, bottom;
    } rows[] = {
        {11.0f, 0, true, 11.0f, 11.0f},  {50.0f, 7, true, 50.0f, 50.0f},  {10.0f, 0, true, 8.0f, 10.0f},
        {20.0f, 1, false, -20.0f, -20.0f}, {20.0f, 9, false, 15.0f, -5.0f}, {20.0f, 10, false, -20.0f, -20.0f},
        {20.0f, 12, false, -12.0f, -20.0f}, {20.0f, 25, false, 15.0f, -5.0f}, {20.0f, 17, false, -20.0f, -20.0f},
    };
    for (const auto& row : rows) {
        float top = 0.0f, bottom = 0.0f;
        // Running, the pattern repeats every 16 frames, so 25 gives the same as 9 and 17 the same
        // as 1. Equal top and bottom mean that nothing is lit. While time stops, g = 10 still
        // leaves 2 units lit and 11 leaves none.
        LazerSegment(row.g, row.k, row.stopped, &top, &bottom);
        EXPECT_FLOAT_EQ(top, row.top) << row.g << " at " << row.k << (row.stopped ? " stopped" : "");
        EXPECT_FLOAT_EQ(bottom, row.bottom) << row.g << " at " << row.k << (row.stopped ? " stopped" : "");
    }
}

TEST(Stage22Lazer, TrackerPointStaysOnTheBarrier) {
    const struct {
        float p1, p2, p3;
        qzVector local, want;
    } rows[] = {
        {50.0f, 20.0f, 1.0f, {70.0f, 10.0f, 30.0f}, {54.0f, 2.5f, 0.0f}},
        {50.0f, 20.0f, 1.0f, {-10.0f, -1.0f, -5.0f}, {-10.0f, -1.0f, 0.0f}},
        {50.0f, 20.0f, 0.0f, {0.0f, -9.0f, 0.0f}, {0.0f, -2.5f, 0.0f}},
        {50.0f, 20.0f, 3.0f, {-80.0f, 40.0f, 1.0f}, {-54.0f, 37.5f, 0.0f}},
        {50.0f, 20.0f, 3.0f, {0.0f, -37.0f, 1.0f}, {0.0f, -37.0f, 0.0f}},
    };
    // With p1 = 50 x is held within 54 either way, and y within 2.5 for one row or 37.5 for three
    // rows of p2 = 20. A p3 of 0 counts as one row. Values inside the limits pass unchanged, and z
    // becomes 0.
    for (const auto& row : rows) ExpectNear(LazerClampLocal(row.p1, row.p2, row.p3, row.local), row.want, "clamp");
}

TEST_F(Stage22GravityObjectTest, TrackersFollowThePlayerAndGoWhileTimeStops) {
    player_->entity->pos = {100.0f, 10.0f, 30.0f};
    Task* barrier = PlaceKept(ObjectLazer, {0, 0, 0}, {50.0f, 20.0f, 1.0f}, {}, kTaskEntity | kTaskWork3);
    ASSERT_NE(barrier, nullptr);
    Run(barrier);
    ASSERT_NE(barrier->firstChild, nullptr);
    // Siblings form a closed ring, so a child whose next is itself is an only child.
    EXPECT_EQ(barrier->firstChild->next, barrier->firstChild) << "one tracker for the one player";
    Run(barrier);
    ExpectNear(barrier->firstChild->entity->pos, {54.0f, 2.5f, 0.0f}, "pinned at the post");
    // The mask is global, so the old value is kept and put back. Only non-fatal checks stand in
    // between, so a failure there cannot skip the restore.
    const std::uint8_t saved = TimeStopMask;
    TimeStopMask = 1;
    Run(barrier);
    EXPECT_EQ(barrier->firstChild, nullptr);
    TimeStopMask = saved;
    Run(barrier);
    EXPECT_NE(barrier->firstChild, nullptr) << "made again when time runs";
    // The box variant has no trackers and one box of the rows' size.
    Task* box = PlaceKept(ObjectLazer, {0, 0, 0}, {50.0f, 20.0f, 3.0f}, {1, 0, 0}, kTaskEntity | kTaskWork3);
    Run(box);
    EXPECT_EQ(box->firstChild, nullptr);
    ASSERT_NE(box->entity->colli, nullptr);
    EXPECT_FLOAT_EQ(box->entity->colli->shapes[0].a, 50.0f);
    EXPECT_FLOAT_EQ(box->entity->colli->shapes[0].b, 45.0f);
    EXPECT_FLOAT_EQ(box->entity->colli->shapes[0].c, 2.5f);
}

} // namespace stg22_objects_test
