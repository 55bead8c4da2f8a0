// The city chase's truck: when a hit rams player 1, the throw toward the
// course ahead and the back-off, the speed rules at their edges, the angle
// following limits, and played frames: the truck waits for a player, a ram
// moves player 1 and backs off, a re-push within the cooldown, and the one
// crash at the end of the course.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "platform/fs/host_path.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/effect/ef_trail.h"
#include "src/stage_kit/city/o_ce_truck.h"
#include "src/stage_kit/city/stg13_objects.h"
#include "src/world/path.h"
#include "tests/game/object/object_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace o_ce_truck_test {

// A ram needs a speed of at least 0.1 and at least one hit. The hit must come from player 1, in
// whichever record it stands, unless the cooldown is still running, when a hit from another task
// will do.
TEST(CeTruckRules, RamNeedsSpeedAndPlayerOneOrTheCooldown) {
    Task player1{}, other{};
    struct Case {
        const char* what;
        // Says how many leading records are filled, so the "no hits" row never writes its `first`
        // task into the info.
        int hits;
        Task* first;
        Task* second;
        float speed;
        int cooldown;
        bool rams;
    };
    const Case cases[] = {
        {"player 1 at speed", 1, &player1, nullptr, 5.0f, 0, true},
        {"just fast enough", 1, &player1, nullptr, 0.1f, 0, true},
        {"too slow", 1, &player1, nullptr, 0.099f, 0, false},
        {"backing off", 1, &player1, nullptr, -2.5f, 0, false},
        {"another task", 1, &other, nullptr, 5.0f, 0, false},
        {"another task in the cooldown", 1, &other, nullptr, 5.0f, 3, true},
        {"player 1 second", 2, &other, &player1, 5.0f, 0, true},
        {"no hits", 0, &player1, nullptr, 5.0f, 3, false},
    };
    for (const Case& c : cases) {
        CollisionInfo info{};
        // Records past hitCount hold a null task, so a scan that ran beyond the count could not
        // find player 1 there by chance.
        for (CollisionHitRecord& h : info.hits) h = {0xFF, 0xFF, 0, nullptr};
        info.hitCount = static_cast<std::uint16_t>(c.hits);
        if (c.hits > 0) info.hits[0] = {0, 0, 0, c.first};
        if (c.hits > 1) info.hits[1] = {0, 0, 0, c.second};
        EXPECT_EQ(CeTruckRams(&info, c.speed, c.cooldown, &player1), c.rams) << c.what;
    }
    // A null info means no ram, even with a speed and a cooldown that would let a hit through.
    EXPECT_FALSE(CeTruckRams(nullptr, 5.0f, 3, &player1));
}

TEST(CeTruckRules, ThrowTowardTheCourseAndBackOff) {
    // Straight ahead along z, the aim below the player: no downward push.
    CeTruckThrow t = CeTruckThrowToward({0.0f, 0.0f, 100.0f}, {0.0f, 5.0f, 0.0f}, 10.0f);
    // A quarter turn is 0x4000, and angle 0 points along +x, so a throw along +z has this heading.
    // The throw's length is 10 x 0.05 + 3 = 3.5, used for both the shift in position and the
    // velocity.
    EXPECT_EQ(t.angleY, 0x4000);
    EXPECT_FLOAT_EQ(t.position.y, 15.0f);
    EXPECT_FLOAT_EQ(t.position.z, 3.5f);
    EXPECT_FLOAT_EQ(t.velocity.x, 0.0f);
    // The aim lies 5 below the player, but the negative rise counts as 0, which leaves just the
    // fixed upward 1.
    EXPECT_FLOAT_EQ(t.velocity.y, 1.0f);
    EXPECT_FLOAT_EQ(t.velocity.z, 3.5f);
    // Aim along x and 50 up: the rise counts as 1 at most; length 20 x 0.05 + 3.
    t = CeTruckThrowToward({100.0f, 50.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 20.0f);
    EXPECT_EQ(t.angleY, 0);
    // With the rise cut from 50 to 1, the direction is (100, 1, 0) over its length sqrt(10001),
    // then scaled by the throw length of 4.
    EXPECT_NEAR(t.velocity.x, 4.0f * 100.0f / std::sqrt(10001.0f), 1e-5f);
    EXPECT_NEAR(t.velocity.y, 1.0f + 4.0f / std::sqrt(10001.0f), 1e-5f);
    // The position is lifted by exactly 10: the small rise of the direction, about 0.04 here, goes
    // into the velocity alone.
    EXPECT_FLOAT_EQ(t.position.y, 10.0f);
    EXPECT_FLOAT_EQ(t.position.z, 0.0f);

    // The back-off is -|S| x 0.1 - 2, so it is negative whichever way the truck was moving: 10
    // gives -1 - 2 = -3, and -5 gives -0.5 - 2 = -2.5.
    const float backs[][2] = {{10.0f, -3.0f}, {0.1f, -2.01f}, {-5.0f, -2.5f}};
    for (const auto& b : backs) EXPECT_FLOAT_EQ(CeTruckBackOff(b[0]), b[1]) << b[0];
}

TEST(CeTruckRules, SpeedOnTheGroundAndInTheAir) {
    struct Case {
        const char* what;
        bool air;
        // The values stand in this order: speed, Vc, distance to the player, countdown running,
        // mode 4, player free to move. The rows below depend on it.
        CeTruckSpeedInput in;
        float speed;
    };
    // With Vc at 8, easing from 10 at distance 150 gives 10 - 2 x 0.01 = 9.98, and a stopped truck
    // restarts at 8 x 0.02 = 0.16.
    const float vc = 8.0f;
    // The far rule is (speed + 0.01) x 1.015, then the cap: 11.9 would become about 12.09 and is
    // held at 12. A negative speed is raised to 0 first. The distances sit just on either side of
    // 138, 150 and 300 to pin which side each limit belongs to. During the countdown the speed is
    // set to Vc before the distance rule applies, so the near row gives 8 x 0.95 = 7.6 whatever
    // speed came in.
    const Case cases[] = {
        {"far: speeds up", false, {10.0f, vc, 150.01f, false, false, true}, 10.01f * 1.015f},
        {"far, backing off: from 0", false, {-3.0f, vc, 400.0f, false, false, true}, 0.01f * 1.015f},
        {"far: at most 12", false, {11.9f, vc, 400.0f, false, false, true}, 12.0f},
        {"far in mode 4: at most 14", false, {13.9f, vc, 400.0f, false, true, true}, 14.0f},
        {"at 150: the near rule eases off", false, {10.0f, vc, 150.0f, false, false, true}, 10.0f + (vc - 10.0f) * 0.01f},
        {"near and fast: slows", false, {10.0f, vc, 137.9f, false, false, true}, 9.5f},
        {"near, at 0.38 Vc: follows Vc", false, {0.38f * vc, vc, 100.0f, false, false, true},
         0.38f * vc + (vc - 0.38f * vc) * 0.01f},
        {"stopped, player free beyond 138", false, {0.0f, vc, 138.1f, false, false, true}, vc * 0.02f},
        {"stopped, player held", false, {0.0f, vc, 138.1f, false, false, false}, 0.0f},
        {"stopped at 138", false, {0.0f, vc, 138.0f, false, false, true}, 0.0f},
        {"mode 4 near, under 5", false, {4.0f, vc, 121.0f, false, true, true}, 4.0f + (vc - 4.0f) * 0.025f},
        {"mode 4 near, fast", false, {10.0f, vc, 119.0f, false, true, true}, 9.7f},
        {"countdown: cruise first", false, {2.0f, vc, 100.0f, true, false, true}, vc * 0.95f},
        {"air far: speeds up", true, {5.0f, vc, 300.1f, false, false, true}, 5.01f * 1.015f},
        {"air far: at most 12 in mode 4 too", true, {11.9f, vc, 400.0f, false, true, true}, 12.0f},
        {"air middle: eases", true, {5.0f, vc, 300.0f, false, false, true}, 4.95f},
        {"air near and fast", true, {5.0f, vc, 137.9f, false, false, true}, 4.75f},
        {"air countdown: the ground rule", true, {2.0f, vc, 400.0f, true, false, true}, (vc + 0.01f) * 1.015f},
    };
    for (const Case& c : cases) {
        const float s = c.air ? CeTruckSpeedAir(c.in) : CeTruckSpeedGround(c.in);
        EXPECT_NEAR(s, c.speed, 1e-5f) << c.what;
    }
}

TEST(CeTruckRules, AngleFollowingSteps) {
    const qzAngle3 from{0, 0, 0};
    // Large differences are clamped; small ones are divided.
    qzAngle3 g = CeAngleFollowGround(from, {9000, -9000, 9000});
    // A full turn is 65536, so the largest ground step is about 8 degrees for x and y and about 2
    // degrees for z.
    EXPECT_EQ(g.x, 1456);
    EXPECT_EQ(g.y, -1456);
    EXPECT_EQ(g.z, 364);
    g = CeAngleFollowGround(from, {300, 300, 80});
    // Below the limits x and y close a third of the difference, 300 / 3 = 100, and z an eighth, 80
    // / 8 = 10.
    EXPECT_EQ(g.x, 100);
    EXPECT_EQ(g.y, 100);
    EXPECT_EQ(g.z, 10);
    qzAngle3 a = CeAngleFollowAir(from, {9000, 9000, -9000});
    EXPECT_EQ(a.x, 91);
    EXPECT_EQ(a.y, 236);
    EXPECT_EQ(a.z, -91);
    // The difference is taken the short way round the turn.
    a = CeAngleFollowAir({0x7F00, 0, 0}, {-0x7F00, 0, 0});
    // From 0x7F00 up across the half turn to -0x7F00 is only 0x200 = 512, and 512 / 20 is 25 in
    // whole numbers. A plain subtraction would give -65024 and turn the truck the wrong way.
    EXPECT_EQ(a.x, 0x7F00 + 0x200 / 20);
}

// --- Played frames ---

// A straight course along z: 11 points 100 apart.
PathPoint0 g_points[11];
// The record only points at g_points, so the course has its shape once SetUp has filled the points
// in.
const PathRecord g_course = {kPathPositions, 11, 1000.0f, g_points, nullptr};

// Lays out the course before each played test and clears the global truck pointer after it, so
// that no test begins with the truck of an earlier one.
class CeTruckPlay : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        for (int k = 0; k < 11; ++k) g_points[k].position = {0.0f, 0.0f, 100.0f * static_cast<float>(k)};
    }
    void TearDown() override {
        ObjectTest::TearDown();
        CeTruckTask = nullptr;
    }
    // Siblings form a ring, so the walk ends when it comes back to the first child. A child whose
    // exec is TaskDelete is still linked but on its way out, and is not counted.
    int Children(Task* task) {
        int n = 0;
        if (Task* c = task->firstChild) {
            Task* t = c;
            do {
                if (t->exec != TaskDelete) ++n;
                t = t->next;
            } while (t != c);
        }
        return n;
    }
};

TEST_F(CeTruckPlay, WaitsForAPlayerWithinItsTriggerRadius) {
    Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 500.0f});
    // In the last vector 8 is the truck's base speed Vc and 300 its trigger radius. The player
    // starts 500 away, outside it, and is later moved to 299.
    Task* truck = PlaceKept(CeTruckEntry, {0.0f, 0.0f, 0.0f}, {8.0f, 300.0f, 0.0f});
    Frame();
    // The work is made when the truck is triggered, so a null work shows that it is still waiting.
    EXPECT_EQ(CeTruckWorkOf(truck), nullptr);
    EXPECT_EQ(CeTruckTask, nullptr);
    player->entity->pos = {0.0f, 0.0f, 299.0f};
    Frame();
    ASSERT_NE(CeTruckWorkOf(truck), nullptr);
    EXPECT_EQ(CeTruckTask, truck);
    EXPECT_FLOAT_EQ(CeTruckWorkOf(truck)->speed, 1.2f * 8.0f);
    EXPECT_EQ(truck->entity->index, 10) << "the start countdown";
}

TEST_F(CeTruckPlay, RamsPlayerOneAndBacksOffThenPushesAgainWithinTheCooldown) {
    // Player 1 close in front: the near rule leaves a backing-off speed as it is.
    Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 60.0f});
    // The task is placed with an empty function instead of the entry, which lets the test call
    // CeTruckStart and CeTruckExec itself at chosen moments.
    Task* truck = PlaceKept(NullTaskFunc, {0.0f, 0.0f, 0.0f}, {8.0f, 300.0f, 0.0f});
    ASSERT_EQ(CeTruckStart(truck, &g_course), 1);
    CeTruckWork* w = CeTruckWorkOf(truck);
    Task* child = truck->firstChild;
    ASSERT_NE(child, nullptr);
    // While the countdown runs the speed is replaced by Vc, which would wipe out the speed set
    // next.
    truck->entity->index = 0; // past the start countdown
    w->speed = 2.0f; // the aim (8 + 2) x 60 ahead stays on the course
    // The hit is given to the truck's child, since that is the task whose collisions count as
    // rams.
    Touch(child, player);
    CeTruckExec(truck);
    EXPECT_EQ(w->cooldown, 10);
    EXPECT_EQ(truck->entity->action, kCeTruckHit);
    EXPECT_FLOAT_EQ(w->glow, 1.0f);
    EXPECT_FLOAT_EQ(w->speed, -2.2f) << "backed off at -|S| x 0.1 - 2";
    EXPECT_FLOAT_EQ(player->entity->pos.y, 10.0f) << "lifted by 10";
    EXPECT_GT(player->entity->pos.z, 60.0f) << "thrown toward the course ahead";
    // Slow: no ram even from player 1.
    w->speed = 0.05f;
    // With the cooldown cleared, a ram would show up as a fresh 10.
    w->cooldown = 0;
    Touch(child, player);
    CeTruckExec(truck);
    EXPECT_EQ(w->cooldown, 0);
    // Within the cooldown, another task's hit pushes player 1 again.
    Task* other = PlaceKept(NullTaskFunc, {0.0f, 0.0f, 900.0f});
    w->speed = 6.0f;
    // Starting from 5, a value of 10 afterwards can only come from a new ram.
    w->cooldown = 5;
    Touch(child, other);
    CeTruckExec(truck);
    EXPECT_EQ(w->cooldown, 10);
}

TEST_F(CeTruckPlay, RamWithTheAimBeyondTheCourseEndDoesNotBackOff) {
    Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 960.0f});
    Task* truck = PlaceKept(NullTaskFunc, {0.0f, 0.0f, 0.0f}, {8.0f, 300.0f, 0.0f});
    ASSERT_EQ(CeTruckStart(truck, &g_course), 1);
    CeTruckWork* w = CeTruckWorkOf(truck);
    truck->entity->index = 0;
    // Segment 8 and a fraction of 0.5 put the truck 850 along the course; 1080 more is 1930, well
    // past the end at 1000.
    w->segment = 8; // the aim (8 + 10) x 60 ahead lies past the end
    w->fraction = 0.5f;
    w->speed = 10.0f;
    Touch(truck->firstChild, player);
    CeTruckExec(truck);
    // The ram itself still counts and starts the cooldown; what is dropped is the throw and the
    // back-off.
    EXPECT_EQ(w->cooldown, 10);
    EXPECT_GT(w->speed, 0.0f) << "no back-off";
    EXPECT_FLOAT_EQ(player->entity->pos.y, 0.0f) << "not lifted";
}

TEST_F(CeTruckPlay, CrashesOnceAtTheEndOfTheCourse) {
    // A player this far off keeps the far rule in force, which holds the truck at its top speed of
    // 12.
    AddPlayer(0, 0, {0.0f, 0.0f, 5000.0f});
    Task* truck = PlaceKept(NullTaskFunc, {0.0f, 0.0f, 0.0f}, {8.0f, 300.0f, 0.0f});
    ASSERT_EQ(CeTruckStart(truck, &g_course), 1);
    CeTruckWork* w = CeTruckWorkOf(truck);
    w->segment = 9;
    // Segment 9 and 0.9 are 990 along, so a step of 12 passes the last point at 1000.
    w->fraction = 0.9f;
    w->speed = 12.0f;
    truck->entity->index = 0;
    CeTruckExec(truck);
    EXPECT_EQ(truck->entity->action, kCeTruckCrashed);
    EXPECT_LE(w->speed, 0.0f) << "the crash turns the speed back";
    // Further frames must neither restart the truck nor crash it again, which would leave more
    // than one wreck child.
    Frame(30);
    EXPECT_EQ(truck->entity->action, kCeTruckCrashed);
    EXPECT_EQ(Children(truck), 1) << "one wreck child, the ramming child gone";
    ASSERT_NE(truck->firstChild->entity->colli, nullptr);
    EXPECT_EQ(truck->firstChild->entity->colli->shapes[0].flags, 0x8u);
}

TEST(CeTruckLamps, TheFirstFourBlinkFromDarkGreyAndTheLastTwoShineWhite) {
    const struct {
        int lamp;
        // The blink runs from 0, dark grey 0x20, to 1, white. Half way is 32 + 111.5 = 143.5, cut
        // down to 143 = 0x8F. Lamps 4 and 5 ignore it.
        float blink;
        std::uint32_t colour;
    } rows[] = {
        {0, 0.0f, 0xFF202020u}, {3, 0.0f, 0xFF202020u}, {3, 1.0f, 0xFFFFFFFFu},
        {4, 0.0f, 0xFFFFFFFFu}, {5, 0.0f, 0xFFFFFFFFu}, {0, 0.5f, 0xFF8F8F8Fu}, // 32 + 223 x 0.5
    };
    for (const auto& r : rows) EXPECT_EQ(CeTruckLampColour(r.lamp, r.blink), r.colour) << r.lamp << " " << r.blink;
}

// The body's lamp list follows the lamps' blink (period 50, fading over 8
// frames): lit in the brighter half of the fade, dark at and past its middle,
// and always dark once the truck has crashed.
TEST_F(CeTruckPlay, TheBodyDrawsWithTheLampListOfTheBlink) {
    const std::string savedBase = platform::fs::BaseDirectory();
    testsupport::TempDir dir;
    // The library is looked up under the base directory, so this has to point at the temporary
    // copy before the load.
    platform::fs::SetBaseDirectory(dir.path());
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    auto* bright = static_cast<qzTexList*>(DataLibGetSymbol(kCeTruckLampBrightList));
    auto* dark = static_cast<qzTexList*>(DataLibGetSymbol(kCeTruckLampDarkList));
    ASSERT_NE(bright, nullptr);
    ASSERT_NE(dark, nullptr);
    AddPlayer(0, 0, {0.0f, 0.0f, 600.0f});
    Task* truck = PlaceKept(NullTaskFunc, {0.0f, 0.0f, 0.0f}, {8.0f, 300.0f, 0.0f});
    ASSERT_EQ(CeTruckStart(truck, &g_course), 1);
    qzMaterialState* savedMaterial = qzCurrentMaterial;
    qzMaterialState material{};
    // Drawing writes its texture list into the current material, so a local one lets the test read
    // the choice back. It must be put back before the local goes out of scope.
    qzCurrentMaterial = &material;
    const std::uint32_t savedCounter = StageFrameCounter;
    struct Case {
        std::uint32_t frame;
        bool crashed;
        bool lit;
    };
    // Frames count modulo 50, so 53 behaves like 3 and 54 like 4. Frame 4 is the exact middle of
    // the fade and already dark; by frame 8 the fade is over and the lamps are lit again.
    const Case cases[] = {{0, false, true},  {3, false, true},  {4, false, false}, {7, false, false},
                          {8, false, true},  {49, false, true}, {53, false, true}, {54, false, false},
                          {0, true, false},  {8, true, false}};
    for (const Case& c : cases) {
        StageFrameCounter = c.frame;
        truck->entity->action = c.crashed ? kCeTruckCrashed : kCeTruckRunning;
        // Cleared for each row, so that a list left by the row before cannot pass for this one's.
        material.texList = nullptr;
        CeTruckDisplay(truck);
        EXPECT_EQ(material.texList, c.lit ? bright : dark) << c.frame << " crashed " << c.crashed;
    }
    StageFrameCounter = savedCounter;
    qzCurrentMaterial = savedMaterial;
    truck->entity->action = kCeTruckRunning;
    DataLibraryUnload();
    platform::fs::SetBaseDirectory(savedBase);
}

// The lamps' trails grow on the first screen only and not once the truck has
// crashed: each row is one later frame drawn on the screen given (a frame the
// trail missed is filled in when it next grows).
TEST_F(CeTruckPlay, LampTrailsGrowOnTheFirstScreenOnly) {
    AddPlayer(0, 0, {0.0f, 0.0f, 600.0f});
    Task* truck = PlaceKept(NullTaskFunc, {0.0f, 0.0f, 0.0f}, {8.0f, 300.0f, 0.0f});
    ASSERT_EQ(CeTruckStart(truck, &g_course), 1);
    CeTruckWork* w = CeTruckWorkOf(truck);
    ASSERT_NE(w->trails[0], nullptr);
    const std::uint32_t savedCounter = StageFrameCounter;
    const int savedView = CameraViewIndex;
    struct Step {
        int screen;
        bool crashed;
        int points; // of the first lamp's trail afterwards
    };
    // The second screen adds nothing on frame 2, so the third step adds two points, for frames 2
    // and 3, and the count goes from 1 to 3.
    const Step steps[] = {{0, false, 1}, {1, false, 1}, {0, false, 3}, {0, true, 3}};
    for (const Step& s : steps) {
        // The counter moves on at every step, including those that must not grow the trail, so an
        // unchanged count is due to the screen or the crash and not to a repeated frame.
        ++StageFrameCounter;
        CameraViewIndex = s.screen;
        truck->entity->action = s.crashed ? kCeTruckCrashed : kCeTruckRunning;
        CeTruckDisplayLamps(truck);
        EXPECT_EQ(w->trails[0]->count, s.points) << "screen " << s.screen << " crashed " << s.crashed;
    }
    truck->entity->action = kCeTruckRunning;
    CameraViewIndex = savedView;
    StageFrameCounter = savedCounter;
}

} // namespace o_ce_truck_test
