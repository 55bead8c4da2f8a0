// Stage 35's per-frame pieces: the zone word, the first hook frame with the
// wall frames and the start message, the hum, and the background task's
// message 22.
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/object/o_messenger.h"
#include "src/stg35_FinalBaseGorvak/stg35.h"
#include "src/stage_kit/final_base/light_spot.h"
#include "src/world/land.h"

// Runs the stage's logic around one shared word, LandViewMask[0], which holds the zone of player
// 1. Stage35ZoneExec saves the old word and writes the new one, and Stage35BgExec compares the two
// to notice the step into the last zone. Stage35Hook runs for one frame, makes the wall frames and
// clears the message flags, then hands its task over to Stage35Ambience for the hum. The zone exec
// has to run between two background execs for the step to be seen.
std::uint32_t Stage35PreviousViewBits = 0;
std::uint8_t Stage35MessageShown[2];
Task* Stage35WallFrameTasks[kStage35WallFrames];

namespace {

constexpr int kHumId = 0x15;
constexpr int kHumFrames = 10;
constexpr int kHumPriority = 1;
constexpr std::uint32_t kBeforeEnd = 0x40000;
constexpr std::uint32_t kEnd = 0x80000;

// Four walls: two front pieces either side of a 41-wide gap, two sides; open
// at the back.
CollisionShape WallShape(float x, float z, float hx, float hz) {
    // Centre and half height are both 8.5, so a wall reaches from 0 to 17 above the frame's own
    // origin.
    return {0, kShapeBox, 0x77, 0x0C, 0x2000, {x, 8.5f, z}, hx, 8.5f, hz, 0, 0, 0, 0};
}
const CollisionShape kWallShapes[4] = {
    WallShape(48.0f, -23.0f, 27.5f, 2.0f),
    WallShape(-48.0f, -23.0f, 27.5f, 2.0f),
    WallShape(73.5f, 0.0f, 2.0f, 25.0f),
    WallShape(-73.5f, 0.0f, 2.0f, 25.0f),
};

struct WallPlace {
    qzVector pos;
    std::int32_t yaw;
};
constexpr WallPlace kWallPlaces[kStage35WallFrames] = {
    {{-179.0f, -29.0f, -700.0f}, 0x4000},  {{570.0f, -2709.0f, -3120.0f}, 0},
    {{570.0f, -2709.0f, -2770.0f}, 0x8000}, {{570.0f, 121.0f, -2284.0f}, 0},
    {{-500.0f, -29.0f, -1021.0f}, 0x8000},  {{-500.0f, 579.0f, -879.0f}, 0},
    {{-321.0f, 579.0f, -700.0f}, 0xC000},
};

// A wall frame with its entity data and collision, or null: a frame that
// cannot be made whole is left out.
Task* WallFrameCreate(const WallPlace& place) {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, Stage35WallFrameExec, "BgColi");
    if (!t) return nullptr;
    // The entity is tested first because the later test and the placing read through it. On any
    // failure the half-made task is deleted, and the caller stores null.
    if (!t->entity || !CollisionInit(t, kWallShapes, 4, 4) || !t->entity->colli) {
        TaskDelete(t);
        return nullptr;
    }
    t->entity->pos = place.pos;
    t->entity->rot.y = place.yaw;
    return t;
}

} // namespace

// The tests run from the near end inward, and each relies on the earlier ones having failed.
// Bounds are strict: z = -600 already falls to the next band. For (570, 121, -2284) every z test
// down to -2260 fails, then y > 40 gives 0x10000.
std::uint32_t Stage35ZoneBits(float x, float y, float z) {
    if (z > -600.0f) return 0x2;
    if (z > -800.0f) {
        if (x > -150.0f) return 0x4;
        if (x > -350.0f) return y < 120.0f ? 0x8 : 0x10;
        return 0x20;
    }
    if (z > -1100.0f) return y > 120.0f ? 0x40 : 0x80;
    if (x < -230.0f) return z > -1300.0f ? 0x100 : 0x200;
    if (z > -1840.0f) {
        if (x < 20.0f) return 0x400;
        if (x < 400.0f) return 0x800;
        if (x < 670.0f) return 0x1000;
        return 0x2000;
    }
    if (z > -2260.0f) return x > 670.0f ? 0x4000 : 0x8000;
    if (y > 40.0f) return 0x10000;
    if (z > -2650.0f) return 0x20000;
    if (z > -3045.0f) return 0x40000;
    return 0x80000;
}

void Stage35ZoneExec(Task*) {
    // Saved before the new zone is written, and even without a player; the two words are then
    // equal, and no step is seen.
    Stage35PreviousViewBits = LandViewMask[0];
    if (const EntityData* p = PlayerEntities[0]) LandViewMask[0] = Stage35ZoneBits(p->pos.x, p->pos.y, p->pos.z);
}

void Stage35WallFrameExec(Task* task) { CollisionListAdd(task); }

void Stage35Hook(Task* task) {
    for (int i = 0; i < kStage35WallFrames; ++i) Stage35WallFrameTasks[i] = WallFrameCreate(kWallPlaces[i]);
    Stage35MessageShown[0] = 0;
    Stage35MessageShown[1] = 0;
    if (const EntityData* p = PlayerEntities[0];
        p && Stage35ZoneBits(p->pos.x, p->pos.y, p->pos.z) == kStage35StartZone) {
        MsgerCreate(1, nullptr, nullptr, 0, kStage35StartMessage);
    }
    // Swapping the exec is what makes this function run once; otherwise the walls would be made
    // again each frame.
    if (task) task->exec = Stage35Ambience;
}

int Stage35HumVolume(std::uint32_t frame) {
    // The product goes through 64 bits because a large frame count passes the 32-bit range;
    // cutting it down drops whole turns only. Frame 120 gives 16384, a quarter turn, and volume
    // 30; frame 360 gives -10.
    const auto angle = static_cast<std::int32_t>(static_cast<std::int64_t>(static_cast<double>(frame) * 65536.0 / 480.0));
    return static_cast<int>(10.0f + 20.0f * qzSinAng(angle));
}

void Stage35Ambience(Task* task) {
    if (TimeStopMask) return;
    SePlayTimed(kHumId, task, kHumPriority, 0, kHumFrames);
    // Uses the same owner and sound id as the play call above, so that the volume reaches this
    // hum.
    SeSetVolumeOwned(task, kHumId, Stage35HumVolume(FrameCounter));
}

// --- The background task ---

void Stage35BgExec(Task* task) {
    if (task && (LandViewMask[0] & kStage35SpotProbeZones)) LightSpotUpdate(task);
    // Needs both words, so walking back from 0x80000 to 0x40000 does not count. The flag keeps a
    // second crossing silent until the hook clears it.
    if (!Stage35MessageShown[1] && (Stage35PreviousViewBits & kBeforeEnd) && (LandViewMask[0] & kEnd)) {
        MsgerCreate(1, nullptr, nullptr, 0, kStage35EndMessage);
        Stage35MessageShown[1] = 1;
    }
}

void Stage35BgDestroy(Task* task) { LightSpotRelease(task); }
