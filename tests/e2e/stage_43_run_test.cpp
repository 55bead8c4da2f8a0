// Stage 43, the walker's space stage, played as a player plays it: entered through
// the game-mode machine with its story character (the villain's walker), run,
// jump and attack for 600 frames on the recording device, left again; the
// walker stepping onto the first path cart, boarded and carried to the end of
// its rail; then a few frames on the OpenGL device for a picture of the stage
// ("stage_43.png" in the build folder).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "port/frame_script.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/space/cw_objects.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"
#include "tools/testing/story_rig.h"

namespace {

std::unique_ptr<testsupport::StageRunRig> Stage43Rig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

TEST(Stage43Run, EveryPlacedTypeStartsNothingIsLeftAndTwoRunsAgree) {
    auto rig = Stage43Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    // The first play makes what the program keeps from then on; the second
    // must leave nothing behind.
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs)
        run = rig->Run(43, kCharGorvakWalker, testsupport::kStageRunScript, testsupport::kStageRunFrames);
    const testsupport::StageRunReport& run = runs[1];
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.frames, testsupport::kStageRunFrames);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(run.gameBlocksLeft, 0);
    EXPECT_EQ(run.lowBlocksLeft, 0);
    EXPECT_FALSE(run.placed.empty());
    for (const int type : run.placed) EXPECT_TRUE(run.started.count(type)) << "object type " << type << " never started";
    EXPECT_GT(run.state.steps, 0u);
    EXPECT_GE(testsupport::PlayerTravel(run), testsupport::kStageRunMinTravel);
    EXPECT_TRUE(runs[0].state == run.state) << "the same script played twice ended apart";
    EXPECT_EQ(runs[0].started, run.started);
    EXPECT_EQ(runs[0].errors, 0);
}

// The cart on the first rail (the manager's child of command 0), or null.
const Task* FirstCart() {
    const Task* first = Stage43ObjSetMan ? Stage43ObjSetMan->firstChild : nullptr;
    const Task* t = first;
    while (t) {
        if (t->entity && t->entity->command == 0) return t;
        t = t->next;
        if (t == first) break;
    }
    return nullptr;
}

TEST(Stage43Run, TheWalkerStepsOntoTheCartAndRidesItToTheEndOfItsRail) {
    auto rig = Stage43Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    // The demo set's first rail starts just beside the start point and runs
    // 300 along +z: walk onto the cart and stay on it.
    struct Ride {
        int boarded = -1;       // the first frame the cart carries the walker
        int letOff = -1;        // the first frame after that it no longer does
        float startZ = 0.0f;    // the walker where the carrying began
        float endZ = 0.0f;      // and where it ended
        float worstGap = 0.0f;  // the largest distance from the cart's seat while carried
    } ride;
    rig->Watch([&ride](int frame) {
        // From program frame 130 for 200 frames, the stick that walks +z as
        // the camera shows it, a frame at a time.
        const long next = FrameScriptFrame() + 1;
        if (next >= 130 && next < 330)
            testsupport::ScriptNextFrame("hold 1 " + testsupport::SteerToward(0.0f, 1.0f, CameraViews[0]));
        const Task* cart = FirstCart();
        const EntityData* p = PlayerEntities[0];
        if (!cart || !p) return;
        const EntityData* c = cart->entity;
        const bool carried = (c->index & 1) && c->action == 1;
        if (carried) {
            if (ride.boarded < 0) {
                ride.boarded = frame;
                ride.startZ = p->pos.z;
            }
            ride.endZ = p->pos.z;
            const float dx = p->pos.x - c->pos.x, dz = p->pos.z - c->pos.z;
            ride.worstGap = std::fmax(ride.worstGap, std::sqrt(dx * dx + dz * dz));
        } else if (ride.boarded >= 0 && ride.letOff < 0) {
            ride.letOff = frame;
        }
    });
    const testsupport::StageRunReport run =
        rig->Run(43, kCharGorvakWalker, "", testsupport::kStageRunFrames);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(run.frames, testsupport::kStageRunFrames);
    ASSERT_GT(ride.boarded, 0) << "the walker never rode the cart";
    EXPECT_GT(ride.letOff, ride.boarded) << "the ride never ended";
    // Carried on the seat from the rail's start to its end.
    EXPECT_LT(ride.worstGap, 1.0f);
    EXPECT_LT(ride.startZ, 80.0f);
    EXPECT_GT(ride.endZ - ride.startZ, 250.0f);
    EXPECT_GT(run.state.position[0].z, 300.0f) << "the walker was left where the rail ends";
}

TEST(Stage43Run, PictureOnTheOpenGlDevice) {
    auto rig = Stage43Rig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/stage_43.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run =
        rig->Run(43, kCharGorvakWalker, std::string(testsupport::kStageRunScript) + "120 shot " + picture + "\n", 125);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
    // The character is not looked for in this picture: the stage's placeholder cubes (the demo cube,
    // orange-red) fill the start camera's view.
}

} // namespace
