// Stage 38's view zones and its per-frame hook.
#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/object/o_messenger.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_kit/final_base/block_tube.h"
#include "src/stg38_FinalBaseBrawlkin/stg38.h"
#include "src/text/message_file.h"
#include "src/world/land.h"

// Holds what LandViewMask[0] was before the last Stage38BgClip, so the hook loop can tell which
// zone the camera just left.
std::uint32_t Stage38PreviousZone = 0;
std::uint8_t Stage38MessageShown = 0;

namespace {

constexpr int kHumSound = 0x13;
constexpr int kSwellSound = 0x15;

// The poison pools: a thin box that hurts players who touch it.
const CollisionShape kPoisonBox = {0, kShapeBox, 0x77, 0x22, 0x2000, {0.0f, 0.0f, 0.0f}, 135.0f, 5.0f, 135.0f,
                                   0, 0, 0, 0};

// The address one byte into the task serves as a second sound owner, so one task can hold the hum
// and the swell apart. It is only a key and is not read through here; playing and setting the
// volume must use the same one.
const void* SwellKey(const Task* task) { return reinterpret_cast<const char*>(task) + 1; }

} // namespace

// The first match wins, so the order matters. At z -500 a camera at y 100 gets 0x4, but at y 300
// it passes both low tests and gets 0x800. At z -400 and y 300 it falls through to 0x2.
std::uint32_t Stage38ViewZone(float y, float z) {
    if (z < -1100.0f) return 0x1000;
    if (y < 200.0f && z < -700.0f) return 0x8;
    if (y < 200.0f && z < -350.0f) return 0x4;
    if (z < -450.0f) return 0x800;
    if (y < 400.0f) return 0x2;
    if (y < 560.0f) return 0x200000;
    return 0x400000;
}

void Stage38BgClip(Task*) {
    // Saved before the camera checks: with no camera the mask stays as it was and both values are
    // equal, so no zone change is seen.
    Stage38PreviousZone = LandViewMask[0];
    int index = CameraViewIndex;
    if (index < 0 || index >= kCameraMax) index = 0;
    const CameraView* camera = CameraViews[index];
    if (!camera) return;
    LandViewMask[0] = Stage38ViewZone(camera->position.y, camera->position.z);
}

// Needs a direct step from 0x2 to 0x800, such as z -440 to -460 at y 300. Passing through 0x4 on
// the way does not count.
bool Stage38SecondMessageDue(std::uint32_t previous, std::uint32_t current, bool shown) {
    return !shown && (previous & 0x2) && (current & 0x800);
}

bool Stage38HumZone(std::uint32_t bits) { return bits == 0x2 || bits == 0x200000 || bits == 0x400000; }

int Stage38SwellVolume(std::uint32_t frame) {
    // With a sine from -1 to 1 the volume swings between -10 and 30, starting at 10 on frame 0.
    const auto angle = static_cast<std::int32_t>(static_cast<float>(frame) * 136.5333f);
    return static_cast<int>(qzSinAng(angle) * 20.0f + 10.0f);
}

Task* Stage38PoisonCreate(float x, float y, float z) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, BlockTubeExec, "PoisonColi");
    if (!task) return nullptr;
    task->entity->pos = {x, y, z};
    if (!CollisionInit(task, &kPoisonBox, 1, 4)) {
        // Without its collision the task would be useless, so it is removed and the caller gets
        // null.
        TaskDelete(task);
        return nullptr;
    }
    return task;
}

void Stage38Hook(Task* task) {
    Stage38PoisonCreate(0.0f, 133.0f, -550.0f);
    Stage38PoisonCreate(0.0f, 455.0f, -1400.0f);
    Stage38BeamFencesCreate();
    Stage38FogZone = 0;
    Stage38MessageShown = 0;
    MsgerCreate(1, nullptr, nullptr, 0, 21);
    // The set-up above runs once; from the next run on the task goes straight to the loop.
    task->exec = Stage38HookLoop;
}

void Stage38HookLoop(Task* task) {
    if (StageServicesCurrent->fogStartDefault) StageServicesCurrent->fogStartDefault();
    // A time stop holds back only the sounds; the fog call and the message check still run.
    if (!TimeStopMask) {
        if (Stage38HumZone(LandViewMask[0])) {
            SePlayTimed(kHumSound, task, 1, 0, 10);
            SeSetVolumeOwned(task, kHumSound, -20);
        } else {
            SePlayTimed(kSwellSound, SwellKey(task), 1, 0, 10);
            SeSetVolumeOwned(SwellKey(task), kSwellSound, Stage38SwellVolume(FrameCounter));
        }
    }
    if (Stage38SecondMessageDue(Stage38PreviousZone, LandViewMask[0], Stage38MessageShown != 0)) {
        Stage38MessageShown = 1;
        MsgerCreate(1, nullptr, nullptr, 0, 22);
    }
}
