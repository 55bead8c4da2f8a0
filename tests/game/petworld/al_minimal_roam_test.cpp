// The small animals' roaming, driven frame by frame through a host of our own
// (flat ground at 0, a settable wall, area and water): each state's edges,
// the water's ways in and out, the bump, the cries and the carry.
#include "platform/crt/crt_rand.h"
#include "src/petworld/objects/al_minimal_roam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Stands in for the world around the animal. The public fields below the methods set what the
// world answers, and the vectors record what the roaming asked for, so a test can check both sides
// of a step.
class FakeHost : public RoamHost {
  public:
    void Integrate(MinimalRoam& r) override {
        // The old position is kept before the move, so that any later difference between the two
        // shows how far the animal has shifted.
        r.previous = r.position;
        r.velocity.x += r.force.x;
        r.velocity.y += r.force.y + r.gravity;
        r.velocity.z += r.force.z;
        // A force lasts one frame, while gravity is added anew on each call.
        r.force = {};
        r.position.x += r.velocity.x;
        r.position.y += r.velocity.y;
        r.position.z += r.velocity.z;
    }
    void PetMove(MinimalRoam& r) override {
        r.moveFlags = wall ? kRoamWall : 0;
        // Ground contact is worked out afresh on each call, so an animal that has left the ground
        // loses the flag at once.
        r.flags &= static_cast<std::uint16_t>(~kRoamOnGround);
        if (r.position.y <= ground) {
            // This has to read the falling speed before it is zeroed below. Gravity pulls a
            // resting animal down again on each Integrate, so it is reported as landed too, not
            // just one that fell from a height.
            if (r.velocity.y < 0.0f) r.moveFlags |= kRoamLanded;
            r.position.y = ground;
            r.velocity.y = 0.0f;
            r.flags |= kRoamOnGround;
        }
    }
    int AreaAt(const qzVector&) override { return area; }
    void Motion(int entry, int frames) override { motions.push_back({entry, frames}); }
    void Shapes(bool a, bool b, bool c) override { shapes = {a, b, c}; }
    void Sound(int id, int, int) override { sounds.push_back(id); }
    bool SwimTarget(int list, qzVector* out) override {
        // Notes which list was asked for; the target is the same point whatever the list, so the
        // swimmer's heading is known.
        lists.push_back(list);
        *out = {50.0f, 0.0f, 50.0f};
        return true;
    }
    int Garden() override { return garden; }

    bool wall = false;
    int area = 0;
    int garden = 1;
    float ground = 0.0f;
    std::vector<std::pair<int, int>> motions;
    std::vector<int> sounds;
    std::vector<int> lists;
    std::vector<bool> shapes;
};

// A dry animal at the origin: the water's surface lies far below it. The default kind, 3, has no
// cry, so the sounds a test records are those of the water and the jump alone.
MinimalRoam Animal(int kind = 3) {
    MinimalRoam r{};
    r.kind = static_cast<std::uint8_t>(kind);
    r.gravity = -0.05f;
    r.water = -1000.0f;
    r.frame = 1; // away from the cry's frames unless a test wants them
    return r;
}

class Roam : public ::testing::Test {
  protected:
    // A fixed seed makes the random timers and turns repeat from run to run; the tests still check
    // ranges, not exact draws.
    void SetUp() override { platform::crt::Srand(21); }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) AL_MinimalRoamStep(r, host);
    }
    MinimalRoam r = Animal();
    FakeHost host;
};

TEST_F(Roam, ItStartsSettlesAndIdlesThenTurnsAndWalks) {
    r.keepShape0Off = true;
    Step();
    EXPECT_EQ(host.shapes, (std::vector<bool>{false, true, false}));
    ASSERT_FALSE(host.motions.empty());
    EXPECT_EQ(host.motions.front(), std::make_pair(0, 0));
    EXPECT_EQ(r.state, kRoamIdle) << "on the ground and still it idles at once";
    EXPECT_GE(r.timer, 60);
    EXPECT_LE(r.timer, 360);
    EXPECT_EQ(host.motions.back(), std::make_pair(0, 15));
    // A timer of n lasts n + 1 steps: n count it down to 0, and the next one finds 0 and changes
    // state. The turn and the walk are checked for the same extra step.
    r.timer = 1;
    Step();
    EXPECT_EQ(r.state, kRoamIdle) << "the last idle frame";
    EXPECT_EQ(r.timer, 0);
    Step();
    ASSERT_TRUE(r.state == kRoamTurnLeft || r.state == kRoamTurnRight);
    EXPECT_GE(r.timer, 15);
    EXPECT_LE(r.timer, 25);
    EXPECT_EQ(host.motions.back(), std::make_pair(1, 15));
    const int sign = r.state == kRoamTurnLeft ? 1 : -1;
    const std::int32_t yaw = r.yaw;
    const int turns = r.timer;
    Step(turns);
    // Each step turns 546 units, so 20 steps make 10920, about 60 degrees of a 65536-unit circle.
    // The casts to 16 bits keep the comparison right if the yaw wraps on the way.
    EXPECT_EQ(static_cast<std::int16_t>(r.yaw - yaw), static_cast<std::int16_t>(sign * 546 * turns));
    EXPECT_NE(r.state, kRoamWalk) << "still turning with the timer just run out";
    Step();
    EXPECT_EQ(r.state, kRoamWalk);
    EXPECT_GE(r.timer, 120);
    EXPECT_LE(r.timer, 300);
}

TEST_F(Roam, WalkingGathersSpeedToItsTopThenStopsAndIdles) {
    Step();
    r.state = kRoamWalk;
    r.yaw = 0;
    r.timer = 40;
    r.previous = r.position;
    const float expected[] = {0.01f, 0.02f, 0.03f};
    for (float v : expected) {
        Step();
        EXPECT_NEAR(r.speed, v, 1e-6f);
    }
    // Speed grows 0.01 a step: three steps so far and these eleven make 0.14, the fifteenth
    // reaches the top of 0.15 and the sixteenth stays there.
    Step(11);
    EXPECT_NEAR(r.speed, 0.14f, 1e-5f);
    Step();
    EXPECT_NEAR(r.speed, 0.15f, 1e-5f);
    Step();
    EXPECT_NEAR(r.speed, 0.15f, 1e-5f) << "capped";
    EXPECT_GT(r.position.z, 1.0f) << "it walks along its yaw";
    // Sixteen of the 40 frames are used up, so 24 more bring the timer to 0 with the animal still
    // walking.
    Step(40 - 16);
    EXPECT_EQ(r.state, kRoamWalk);
    EXPECT_EQ(r.timer, 0);
    Step();
    EXPECT_EQ(r.state, kRoamStop);
    int frames = 0;
    // The limit of 20 ends the loop if the state never changes, so the checks below fail instead
    // of the run hanging.
    while (r.state == kRoamStop && frames < 20) {
        Step();
        ++frames;
    }
    EXPECT_EQ(r.state, kRoamIdle);
    EXPECT_EQ(frames, 11) << "0.15 less 0.015 a frame goes below 0 on the 11th";
    EXPECT_EQ(r.speed, 0.0f);
}

TEST_F(Roam, AWalkerTurnsAwayFromWaterAndBlockedGroundAhead) {
    struct Row {
        int area;
        float water; // the surface against the animal at 0
        bool wall;
        bool turns;
    };
    // Water ahead turns a walker back only when the surface is below it: at 0.5 above, the animal
    // is already in the water and may go on. Blocked ground and a wall turn it whatever the
    // water's height.
    const Row rows[] = {
        {0, -1000.0f, false, false}, {kAreaWater, -1000.0f, false, true}, {kAreaWater, -0.5f, false, true},
        {kAreaWater, 0.5f, false, false}, {kAreaBlocked, -1000.0f, false, true}, {kAreaBlocked, 0.5f, false, true},
        {0, -1000.0f, true, true},
    };
    for (const Row& row : rows) {
        r = Animal();
        host = FakeHost{};
        // The host gives this area for every point, so it does not matter how far ahead the walker
        // looks.
        host.area = row.area;
        host.wall = row.wall;
        r.water = row.water;
        r.state = kRoamWalk;
        r.timer = 100;
        r.flags = kRoamOnGround;
        Step();
        EXPECT_EQ(r.state == kRoamTurnLeft || r.state == kRoamTurnRight, row.turns)
            << "area " << row.area << " water " << row.water << " wall " << row.wall;
        if (row.turns) {
            // Turning away from an obstacle takes 30 to 60 frames, longer than the 15 to 25 of an
            // idler's turn.
            EXPECT_GE(r.timer, 30);
            EXPECT_LE(r.timer, 60);
        }
    }
}

TEST_F(Roam, AnAnimalInDeepWaterSwimsAndJumpsOutAtTheShore) {
    struct Row {
        float water;
        bool swims;
    };
    // The depth must be more than 1, not equal to it. With 50 frames left on the timer, a timer
    // running out cannot be what ends the idling.
    for (const Row& row : {Row{1.0f, false}, Row{1.01f, true}}) {
        r = Animal();
        host = FakeHost{};
        r.state = kRoamIdle;
        r.timer = 50;
        r.water = row.water;
        Step();
        EXPECT_EQ(r.state == kRoamSwim, row.swims) << row.water;
    }
    // Each garden's list: the first its own, the others the shared one.
    for (int garden : {1, 2, 3}) {
        r = Animal();
        host = FakeHost{};
        host.garden = garden;
        r.state = kRoamIdle;
        r.timer = 50;
        r.water = 5.0f;
        Step();
        // The target is asked for once, on entering the water, not again for the rest of that
        // step.
        ASSERT_EQ(host.lists.size(), 1u);
        EXPECT_EQ(host.lists[0], garden == 1 ? 0 : 1) << garden;
        EXPECT_EQ(host.sounds, std::vector<int>{4128});
        EXPECT_GE(r.timer, 1200);
        EXPECT_LE(r.timer, 1700);
    }
    // Swimming it heads for its target; at the shore's wall it jumps out,
    // rises, falls and walks on.
    host.ground = -3.0f;
    // This goes on with the swimmer left by the last garden of the loop. The ground is dropped to
    // -3 and the animal put above it, so that it floats free of the bottom.
    r.position = {0.0f, -2.0f, 0.0f};
    Step(5);
    EXPECT_EQ(r.state, kRoamSwim);
    EXPECT_GT(r.position.x, 0.0f);
    EXPECT_GT(r.position.z, 0.0f);
    host.wall = true;
    Step();
    EXPECT_EQ(r.state, kRoamJump);
    // Exactly 1, with no gravity taken off yet: the jump sets the speed after this step's
    // movement.
    EXPECT_EQ(r.velocity.y, 1.0f);
    EXPECT_EQ(host.sounds.back(), 4112);
    host.wall = false;
    // The ground comes back up to 0 and the water drops away, so the jumper has a dry place to
    // land.
    host.ground = 0.0f;
    r.water = -1000.0f;
    int frames = 0;
    while (r.state == kRoamJump && frames < 100) {
        Step();
        ++frames;
    }
    EXPECT_EQ(r.state, kRoamJumpFall);
    // The frame count runs on from the rise, so 200 is the limit for both parts together.
    while (r.state == kRoamJumpFall && frames < 200) {
        Step();
        ++frames;
    }
    EXPECT_EQ(r.state, kRoamWalk) << "landed, it walks";
}

TEST_F(Roam, ABumpedIdlerSettlesAndIdlesAgain) {
    for (RoamState s : {kRoamIdle, kRoamTurnLeft, kRoamTurnRight}) {
        r = Animal();
        r.state = s;
        r.timer = 10;
        r.flags = kRoamOnGround;
        // The previous position is still zero, so this offset counts as a push: 0.021 is over the
        // limit and the 0.019 tried below is under it. The step copies the position into the
        // previous one, so the push is spent and the next step can idle again.
        r.position = {0.021f, 0.0f, 0.0f}; // pushed since the last frame
        Step();
        EXPECT_EQ(r.state, kRoamSettle) << int(s);
        Step();
        EXPECT_EQ(r.state, kRoamIdle) << int(s);
    }
    r = Animal();
    r.state = kRoamIdle;
    r.timer = 10;
    r.position = {0.019f, 0.0f, 0.0f};
    Step();
    EXPECT_EQ(r.state, kRoamIdle) << "a push of 0.019 is no bump";
}

TEST_F(Roam, ACarriedAnimalLeavesTheRoamingForItsOwner) {
    r.state = kRoamWalk;
    r.timer = 10;
    // Being carried overrides the walk although its timer has not run out. The state goes back to
    // the start, so roaming begins afresh once the animal is put down.
    r.flags = kRoamCarried;
    Step();
    EXPECT_EQ(r.outerMode, 1);
    EXPECT_EQ(r.state, kRoamStart);
}

TEST(RoamCry, EachKindHasItsCryAndFiveKindsAreSilent) {
    // Indexed by kind; 0 means the kind makes no sound.
    const int cries[21] = {4142, 4142, 4142, 0,    4140, 4140, 4140, 4140, 4141, 4143, 4143,
                           4143, 0,    4144, 0,    4142, 0,    4145, 4140, 0,    4143};
    for (int kind = 0; kind < 21; ++kind) EXPECT_EQ(AL_MinimalCry(kind), cries[kind]) << kind;
}

TEST(RoamCry, ACryComesOnlyOnEvery120thFrame) {
    platform::crt::Srand(4);
    for (int kind : {0, 3}) {
        MinimalRoam r = Animal(kind);
        // Starting at 0 keeps the animal's own frame count in step with the loop's, so the
        // remainder checked below is that of the frame being run.
        r.frame = 0;
        r.state = kRoamIdle;
        r.timer = 60000;
        FakeHost host;
        int cries = 0;
        for (int frame = 0; frame < 120 * 400; ++frame) {
            const std::size_t before = host.sounds.size();
            AL_MinimalRoamStep(r, host);
            // Refilled after each step so that the idling never ends: a turn or a walk would
            // disturb the count of chances.
            r.timer = 60000;
            if (host.sounds.size() != before) {
                EXPECT_EQ(frame % 120, 0) << frame;
                ++cries;
            }
        }
        if (kind == 3) EXPECT_EQ(cries, 0);
        else EXPECT_GT(cries, 5) << "about one in twenty of 400 chances";
    }
}

} // namespace
