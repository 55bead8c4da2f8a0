// The lobby walked through on foot by the pad: from the neutral garden along
// its way back into the lobby, across the lobby's floor and up the ramp onto
// the hero gate's terrace and through that gate; then, back in the lobby from
// the hero garden, down again, round the exit and down the pit ramp through
// the dark gate. Each stage is entered where a player from the one before
// arrives. Pictures of the two gardens, the terrace, the pit and the dark
// garden ("pet_lobby_garden.png", "pet_lobby_terrace.png",
// "pet_lobby_hero.png", "pet_lobby_pit.png", "pet_lobby_dark.png" in the build
// folder). And the edges of the floors a player walks in: each garden's and
// the kindergarten corridor's, walked up to by the pad, hold the player on
// the floor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/petworld/garden_save/garden_file.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/stage/pet_stage_table.h"
#include "src/petworld/stg_kinder/kinder_master.h"
#include "tools/demodata/demo_files.h"
#include "tools/demodata/pet_garden_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/png_picture.h"
#include "tools/testing/stage_run_rig.h"

namespace {

constexpr int kLobbyPetWorld = 90;
constexpr int kLobbyFrames = 1800;

// The pad's eight directions and the stick angle each pushes (before the
// camera's turn is taken off it).
struct PadWay {
    const char* buttons;
    std::int32_t stick;
};
constexpr PadWay kPadWays[8] = {{"RIGHT", 0x0000},     {"DOWN RIGHT", 0x2000}, {"DOWN", 0x4000},
                                {"DOWN LEFT", 0x6000}, {"LEFT", 0x8000},       {"UP LEFT", 0xA000},
                                {"UP", 0xC000},        {"UP RIGHT", 0xE000}};

// Walks player 1 through points of the ground plane by the pad, a frame at a
// time: the way toward the next point as a world yaw, turned into a stick
// angle by the camera's turn that the last frame's stick showed (what the
// pad pushed less what the stick read), pushed as the two pad directions
// nearest to it, each for its share of the frames.
class PadWalker {
  public:
    explicit PadWalker(std::vector<qzVector> points) : points_(std::move(points)) {}
    // One frame; false once the last point is reached.
    bool Step() {
        const EntityData* p = PlayerEntities[0];
        if (!p || next_ >= points_.size()) return false;
        if (pressed_ >= 0 && StickMagnitudeRaw[0] > 0.0f)
            turn_ = (kPadWays[pressed_].stick - static_cast<std::int32_t>(StickAngleRaw[0])) & 0xFFFF;
        const qzVector& to = points_[next_];
        const float dx = to.x - p->pos.x, dz = to.z - p->pos.z;
        if (dx * dx + dz * dz < 16.0f) {
            ++next_;
            if (next_ >= points_.size()) {
                pressed_ = -1;
                return false;
            }
            return Step();
        }
        const auto yaw =
            static_cast<std::int32_t>(std::lround(std::atan2(dz, dx) * 32768.0 / 3.14159265358979));
        // Between the two nearest directions, each in its share of the frames.
        const std::int32_t stick = (yaw + turn_) & 0xFFFF;
        const int lower = stick / 0x2000;
        share_ += static_cast<float>(stick % 0x2000) / 0x2000;
        pressed_ = lower;
        if (share_ >= 1.0f) {
            share_ -= 1.0f;
            pressed_ = (lower + 1) & 7;
        }
        testsupport::ScriptNextFrame(std::string("hold 2 ") + kPadWays[pressed_].buttons);
        return true;
    }
    std::size_t reached() const { return next_; }

  private:
    std::vector<qzVector> points_;
    std::size_t next_ = 0;
    int pressed_ = -1;
    std::int32_t turn_ = 0;
    float share_ = 0.0f;
};

TEST(PetLobbyWalkRun, FromTheGardenOnFootThroughTheLobbyUpToTheHeroGateAndDownToTheDarkGate) {
    auto rig = std::make_unique<testsupport::StageRunRig>(
        testsupport::BuildFolderOf(testsupport::DataDllPath()), platform::gpu::Backend::OpenGL);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    const std::string folder = testsupport::BuildFolderOf(testsupport::DataDllPath());
    enum { kShotGarden, kShotTerrace, kShotHero, kShotPit, kShotDark, kShots };
    const std::string shots[kShots] = {folder + "/pet_lobby_garden.png", folder + "/pet_lobby_terrace.png",
                                       folder + "/pet_lobby_hero.png", folder + "/pet_lobby_pit.png",
                                       folder + "/pet_lobby_dark.png"};
    for (const std::string& shot : shots)
        std::filesystem::remove(shot);
    const std::filesystem::path saveFolder = rig->saveFolder();
    // The demo garden: the hero and dark gardens open, so the lobby sets
    // their gates.
    ASSERT_TRUE(demodata::WriteFile((saveFolder / demodata::kGardenFileName).string(),
                                    demodata::GardenFileImage(demodata::GardenBlockDemo())));
    const std::int32_t savedSlot = GardenCopyFlag;
    GardenCopyFlag = 0;
    // The save's notices stay up by the engine timer, which the rig does not
    // run: 60 frames a second.
    QXVTimer* timer = QXVTimer_GetInstance();
    const double savedMs[2] = {timer->currentMs, timer->previousMs};

    // The neutral garden: from where a player from the lobby starts
    // (59, -143), around the way to the entrance (x 84..104, z -153..-133)
    // and its plant at (59, -117), into the way back (x 107..131 about -143).
    PadWalker garden({{75.0f, 0.0f, -126.0f}, {119.0f, 0.0f, -120.0f}, {119.0f, 0.0f, -150.0f}});
    // The lobby from where a player from the neutral garden arrives (80, 80):
    // round to the terrace ramp's foot (x 140) and west up it, over the
    // terrace and through the hero gate at (0.9, 51, -121).
    PadWalker up(
        {{170.0f, 0.0f, 40.0f}, {170.0f, 0.0f, -121.0f}, {150.0f, 0.0f, -121.0f}, {-20.0f, 0.0f, -121.0f}});
    // The lobby from where a player from the hero garden arrives (22, 51,
    // -120): down the ramp, round the exit and the neutral gate to the pit
    // ramp's head (x -150) and east down it through the dark gate at
    // (1.1, -51, 122).
    PadWalker down({{150.0f, 0.0f, -121.0f},
                    {170.0f, 0.0f, -80.0f},
                    {100.0f, 0.0f, 50.0f},
                    {-175.0f, 0.0f, 60.0f},
                    {-175.0f, 0.0f, 122.0f},
                    {20.0f, 0.0f, 122.0f}});
    // Each pet stage as it came into play, where the player stood 10 frames
    // into it and where it stood on its last frame.
    struct Visit {
        int kind;
        qzVector arrived, left;
        bool leaving;
    };
    std::vector<Visit> visits;
    int stepAt = -1;
    bool changed = false, terraceShot = false, pitShot = false;
    float upRamp[2] = {0.0f, -100.0f}, downRamp[2] = {0.0f, 100.0f}; // x and y where each ramp was first met
    rig->Watch([&](int frame) {
        timer->previousMs = timer->currentMs;
        timer->currentMs += 1000.0 / 60.0;
        if (!changed && frame >= 30 && AL_GetStageKind() == 7 && AL_ExecTask) {
            AL_ChangeStage(1);
            changed = true;
        }
        const int kind = AL_GetStageKind();
        if (kind >= 0 && AL_ExecTask && (visits.empty() || visits.back().kind != kind)) {
            visits.push_back({kind, {}, {}, false});
            stepAt = frame;
        }
        if (!changed || stepAt < 0 || !PlayerEntities[0] || kind != visits.back().kind) return;
        const int in = frame - stepAt;
        const qzVector at = PlayerEntities[0]->pos;
        Visit& visit = visits.back();
        if (in == 10) visit.arrived = at;
        // Where the player stood when something asked for the next stage.
        if (!visit.leaving && AL_NextKind() != kind) {
            visit.left = at;
            visit.leaving = true;
        }
        auto shot = [](const std::string& file) { testsupport::ScriptNextFrame("shot " + file); };
        switch (visits.size()) {
        case 2: // the neutral garden
            if (in == 60) shot(shots[kShotGarden]);
            if (in > 90) garden.Step();
            break;
        case 3: // the lobby, up to the hero gate
            if (in > 30) up.Step();
            if (up.reached() == 3 && at.x <= 90.0f && upRamp[1] < -99.0f) {
                upRamp[0] = at.x;
                upRamp[1] = at.y;
            }
            if (up.reached() == 3 && at.x <= 60.0f && !terraceShot) {
                shot(shots[kShotTerrace]);
                terraceShot = true;
            }
            break;
        case 4: // the hero garden, and back to the lobby
            if (in == 60) shot(shots[kShotHero]);
            if (in == 90) AL_ChangeStage(7);
            break;
        case 5: // the lobby, down to the dark gate
            if (in > 30) down.Step();
            if (down.reached() == 5 && at.x >= -100.0f && downRamp[1] > 99.0f) {
                downRamp[0] = at.x;
                downRamp[1] = at.y;
            }
            if (down.reached() == 5 && at.x >= -40.0f && !pitShot) {
                shot(shots[kShotPit]);
                pitShot = true;
            }
            break;
        case 6: // the dark garden
            if (in == 60) shot(shots[kShotDark]);
            break;
        default:
            break;
        }
    });
    const testsupport::StageRunReport report = rig->Run(kLobbyPetWorld, kCharVexon, "", kLobbyFrames);
    rig->Watch({});
    timer->currentMs = savedMs[0];
    timer->previousMs = savedMs[1];
    GardenCopyFlag = savedSlot;

    ASSERT_TRUE(report.entered);
    EXPECT_EQ(report.errors, 0);
    // The lobby, the neutral garden (asked for), the lobby (walked into from
    // the garden), the hero garden (through its gate), the lobby (asked for)
    // and the dark garden (through its gate).
    std::vector<int> kinds;
    for (const Visit& v : visits)
        kinds.push_back(v.kind);
    ASSERT_EQ(kinds, (std::vector<int>{7, 1, 7, 2, 7, 3}));
    EXPECT_EQ(garden.reached(), 2u) << "the garden's way back was walked into before its last point";
    // Each stage entered where a player from the one before arrives.
    struct Arrival {
        int visit, kind, from;
    };
    for (const Arrival& a : {Arrival{2, 7, 1}, Arrival{3, 2, 7}, Arrival{4, 7, 2}, Arrival{5, 3, 7}}) {
        qzVector start{};
        int angle = 0;
        ASSERT_TRUE(AL_StartPosition(a.kind, a.from, &start, &angle));
        EXPECT_NEAR(visits[a.visit].arrived.x, start.x, 1.0f) << "visit " << a.visit;
        EXPECT_NEAR(visits[a.visit].arrived.y, start.y, 1.0f) << "visit " << a.visit;
        EXPECT_NEAR(visits[a.visit].arrived.z, start.z, 1.0f) << "visit " << a.visit;
    }
    // On the ramps' ground: 51 over 100 from the terrace's edge at x 40 down
    // to the floor at x 140, from the floor at x -150 down to the pit at -50.
    EXPECT_NEAR(upRamp[1], 51.0f * (140.0f - upRamp[0]) / 100.0f, 1.0f) << "up the ramp at x " << upRamp[0];
    EXPECT_NEAR(downRamp[1], -51.0f * (downRamp[0] + 150.0f) / 100.0f, 1.0f)
        << "down the ramp at x " << downRamp[0];
    // Each gate left from its doorway: on the terrace, in the pit.
    ASSERT_TRUE(visits[2].leaving && visits[4].leaving);
    const qzVector& heroGate = visits[2].left;
    EXPECT_LT(std::hypot(heroGate.x - 0.9f, heroGate.z + 121.0f), 12.0f);
    EXPECT_GE(heroGate.y, 50.5f);
    const qzVector& darkGate = visits[4].left;
    EXPECT_LT(std::hypot(darkGate.x - 1.1f, darkGate.z - 122.0f), 12.0f);
    EXPECT_NEAR(darkGate.y, -51.0f, 1.0f);

    // The pictures: each garden's ground in its own colour over much of the
    // picture (drawn as its land asks, not black), the terrace and its ramp
    // in their colour, the pit and its ramp in theirs.
    testsupport::PngPicture pictures[kShots];
    for (int i = 0; i < kShots; ++i) {
        pictures[i] = testsupport::PngRead(shots[i]);
        ASSERT_TRUE(pictures[i].ok) << shots[i];
    }
    auto share = [](const testsupport::PngPicture& p, std::uint32_t colour) {
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                n += p.At(x, y) == colour;
        return static_cast<float>(n) / static_cast<float>(p.width * p.height);
    };
    struct Look {
        int shot;
        std::uint32_t colour;
        const char* what;
    };
    const Look looks[] = {{kShotGarden, 0x3C8C3Cu, "the neutral garden's ground"},
                          {kShotTerrace, 0xD2BE8Cu, "the terrace and its ramp"},
                          {kShotHero, 0x7CB4D8u, "the hero garden's ground"},
                          {kShotPit, 0x7C6450u, "the pit and its ramp"},
                          {kShotDark, 0x5A3C6Eu, "the dark garden's ground"}};
    for (const Look& look : looks) {
        EXPECT_GT(share(pictures[look.shot], look.colour), 0.33f) << look.what;
    }
}

// A player who walks on toward a point past a floor's edge: the edge's wall
// stops him on the floor; he neither steps off into the void (and falls, to
// be put back on his feet again and again where there is no ground) nor
// through it.
TEST(PetLobbyWalkRun, AWalkPastTheEdgeOfEachGardenAndOfTheKindergartenCorridorStopsAtItsWall) {
    auto rig = std::make_unique<testsupport::StageRunRig>(
        testsupport::BuildFolderOf(testsupport::DataDllPath()), platform::gpu::Backend::Recording);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    constexpr int kCorridorRoom = 1;
    struct Edge {
        int kind;
        const char* what;
        qzVector beyond; // a point past the edge, straight on from where the player comes in
        bool alongX;     // the edge stands across x (else across z)
        float at;        // where it stands
    };
    // The gardens' ground runs over x -200..200, z -220..180; the corridor's
    // over x -100..100, z -40..100. Each way runs clear of the stage's exits.
    const Edge edges[] = {
        {1, "the neutral garden's south edge", {59.0f, 0.0f, -400.0f}, false, -220.0f},
        {2, "the hero garden's west edge", {-400.0f, 0.0f, 100.0f}, true, -200.0f},
        {3, "the dark garden's north edge", {-90.0f, 0.0f, -400.0f}, false, -220.0f},
        {6, "the kindergarten corridor's west edge", {-300.0f, 0.0f, 40.0f}, true, -100.0f},
    };
    for (const Edge& edge : edges) {
        SCOPED_TRACE(edge.what);
        PadWalker walker({edge.beyond});
        bool changed = false;
        int walked = 0;
        float lowest = 1e9f, nearest = 1e9f, past = -1e9f;
        rig->Watch([&](int frame) {
            if (!changed && frame >= 30 && AL_GetStageKind() == 7 && AL_ExecTask) {
                AL_ChangeStage(edge.kind);
                changed = true;
            }
            if (!changed || AL_GetStageKind() != edge.kind || !PlayerEntities[0]) return;
            if (edge.kind == 6 && (AL_Kinder.room != kCorridorRoom || (AL_Kinder.flags & kKinderChangePending))) return;
            // A moment to stand, then on toward the point.
            if (++walked < 30) return;
            walker.Step();
            const qzVector& at = PlayerEntities[0]->pos;
            lowest = std::fmin(lowest, at.y);
            const float across = edge.alongX ? at.x : at.z;
            nearest = std::fmin(nearest, std::fabs(across - edge.at));
            // How far past the edge, toward the point, the player got.
            const float toward = edge.alongX ? edge.beyond.x : edge.beyond.z;
            past = std::fmax(past, toward < edge.at ? edge.at - across : across - edge.at);
        });
        const testsupport::StageRunReport report = rig->Run(kLobbyPetWorld, kCharVexon, "", 1000);
        rig->Watch({});
        ASSERT_TRUE(report.entered);
        EXPECT_EQ(report.errors, 0);
        ASSERT_GT(walked, 300) << "the walk never began";
        EXPECT_LT(nearest, 12.0f) << "the player never came up to the edge";
        EXPECT_LT(past, 0.0f) << "the player got past the edge";
        EXPECT_GT(lowest, -1.0f) << "the player fell";
    }
}

} // namespace
