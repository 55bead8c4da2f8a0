// Stage 16's level tasks: the land culling by level ("BgClip"), the player
// light near the wind column ("CalcLightForPlayer"), the wind-column sounds
// ("BgExec") and the level test the stage's objects share.
#include "src/stage_kit/sand/canyon_level.h"

#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/world/land.h"
#include "src/world/stage_light.h"

#include <cmath>

// Three tasks watch the players' height against the split at 600.0 and the distance from the wind
// column. BgClip turns each player's height, last height and x into a land mask,
// CalcLightForPlayer blends a light record by player 1's distance from the axis, and BgExec asks
// for the sounds of player 1's level. The culling and the light compare this frame's height with a
// stored one, so both store the new height only after using the old.
Stage16CullState Stage16Cull[2];
// Starts at 0.0, which counts as below the split: a first frame spent high up already gives player
// 1 light slot 0.
float Stage16LightLastHeight;
LightSlot Stage16PlayerLight = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.437f, {139.0f, 97.0f, 98.0f}};

namespace {

constexpr float kUpperPlayerX = 580.0f;
constexpr float kNearCameraHeight = 550.0f;
// Compared with squared distances, which spares the root; 65.0 * 65.0 = 4225.0.
constexpr float kNearPlayerSq = 4225.0f; // 65.0 from the axis
constexpr float kFarCameraSq = 1600.0f;  // 40.0 from the axis

float AxisDistanceSq(const qzVector& p) {
    const float dx = p.x - kStage16ColumnX, dz = p.z - kStage16ColumnZ;
    return dx * dx + dz * dz;
}

bool Upper(float y) { return y >= kStage16LevelSplit; }

// An index out of range falls back to view 0. The view itself may still be null, so callers test
// the result.
const CameraView* CameraOf(int index) {
    if (index < 0 || index >= kCameraMax) index = 0;
    return CameraViews[index];
}

} // namespace

// --- Level test ---

int IsOnOtherLevel(const qzVector& position) {
    const EntityData* p1 = PlayerEntities[0];
    if (!p1) return 0;
    if (Upper(position.y) == Upper(p1->pos.y)) return 0;
    if (!TwoPlayerMode) return 1;
    // With player 2 absent the answer rests on player 1 alone, who is already known to be on the
    // other level here.
    const EntityData* p2 = PlayerEntities[1];
    if (p2 && Upper(position.y) == Upper(p2->pos.y)) return 0;
    return 1;
}

// --- Land culling ---

int Stage16LevelFlag(int flag, float y, float lastY) {
    if (y <= kStage16BandFloor) return 1;
    if (y >= kStage16LevelSplit) return 0;
    // Inside the band the side of entry decides at once: 560.0 to 580.0 gives 0 (upper set), 610.0
    // to 580.0 gives 1 (lower set), and 575.0 to 580.0 keeps the flag, so hovering there causes no
    // flicker. A last height of exactly 570.0 or 600.0 also keeps it.
    if (lastY < kStage16BandFloor) return 0;
    if (lastY > kStage16LevelSplit) return 1;
    return flag;
}

bool Stage16NearColumn(const qzVector& camera, const qzVector& player) {
    return camera.y < kNearCameraHeight && AxisDistanceSq(player) < kNearPlayerSq && AxisDistanceSq(camera) > kFarCameraSq;
}

std::uint32_t Stage16LandViewCode(bool lower, float x) {
    // The border value belongs to the eastern side: x = 579.0 gives the west code, 580.0 the east
    // one. The upper bands below split at -275.0 and 900.0 in the same way.
    if (lower) return x < kUpperPlayerX ? kStage16LowerWest : kStage16LowerEast;
    if (x < -275.0f) return 0x00000C00u;
    if (x < 900.0f) return 0x00001400u;
    return 0x00001C00u;
}

void BgClip(Task*) {
    // Cleared first, so that an absent player's screen ends with mask 0 and not last frame's.
    LandViewMask[0] = LandViewMask[1] = 0;
    for (int i = 0; i < 2; ++i) {
        const EntityData* player = PlayerEntities[i];
        if (!player) continue;
        Stage16CullState& cull = Stage16Cull[i];
        const qzVector& p = player->pos;
        // Needs the height of the previous frame, so it must run before cull.last is overwritten
        // below.
        cull.levelFlag = Stage16LevelFlag(cull.levelFlag, p.y, cull.last[1]);
        const CameraView* camera = CameraOf(i);
        const bool near = camera && Stage16NearColumn(camera->position, p);
        // The near-column case only overrides this frame's code; the stored level flag is
        // untouched and rules again once the camera moves off.
        LandViewMask[i] = Stage16LandViewCode(cull.levelFlag != 0 || near, p.x);
        cull.last[0] = p.x;
        cull.last[1] = p.y;
        cull.last[2] = p.z;
    }
    if (!TwoPlayerMode) LandViewMask[1] = 0;
}

// --- Player light ---

void CalcLightForPlayer(Task*) {
    const EntityData* p1 = PlayerEntities[0];
    if (!p1) return;
    const qzVector& p = p1->pos;
    if (p.y < kStage16LevelSplit) {
        // Handed over before the record is recomputed, so the slot shows the values of the frame
        // before.
        LightSlotSet(kStage16PlayerLightSlot, &Stage16PlayerLight);
        const float d = std::sqrt(AxisDistanceSq(p));
        // The weight f is 1 on the axis and 0 from 300.0 on. At d = 150.0 it is 0.5, which gives
        // ambient 0.275, red and green 0.625 and blue 0.75.
        float f = (300.0f - d) / 300.0f;
        if (f < 0.0f) f = 0.0f;
        float v[3] = {p.x - kStage16ColumnX, p.y - kStage16LevelSplit, p.z - kStage16ColumnZ};
        const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (len > 0.0f)
            for (float& c : v) c /= len;
        LightSlotForPlayer(0, kStage16PlayerLightSlot);
        LightSlot& l = Stage16PlayerLight;
        l.direction[0] = v[0];
        l.direction[1] = v[1];
        l.direction[2] = v[2];
        l.diffuse = 1.0f;
        l.ambient = 0.1f * f + 0.45f * (1.0f - f);
        l.colour[0] = l.colour[1] = 0.85f * f + 0.4f * (1.0f - f);
        l.colour[2] = f + 0.5f * (1.0f - f);
    } else if (Stage16LightLastHeight < kStage16LevelSplit) {
        // Runs only on the frame player 1 rises to the split or above; later high frames leave his
        // light slot alone.
        LightSlotForPlayer(0, 0);
    }
    Stage16LightLastHeight = p.y;
}

// --- Wind-column sounds ---

int Stage16WindVolume(float d) {
    if (d <= 75.0f) return 125;
    if (d >= 400.0f) return 0;
    // At d = 237.5 this is 0.5 * 125 = 62.5, cut to 62.
    return static_cast<int>((400.0f - d) / 325.0f * 125.0f);
}

namespace {

constexpr int kTimedFrames = 10;

int VolumeFor(float qy) {
    const CameraView* camera = CameraOf(CameraViewIndex);
    if (!camera) return 0;
    const float dx = camera->position.x - kStage16ColumnX, dy = camera->position.y - qy,
                dz = camera->position.z - kStage16ColumnZ;
    return Stage16WindVolume(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// Makes a distinct owner key from an address inside the task, so one task can hold several sounds
// at once. Within one frame of BgExec each sound has its own offset.
const void* Owner(const Task* task, int offset) { return reinterpret_cast<const char*>(task) + offset; }

void PlayAt(int id, const Task* task, int offset, float h, int volume) {
    const float at[3] = {kStage16ColumnX, h, kStage16ColumnZ};
    SePlayTimedAt(id, Owner(task, offset), at, 1, volume, kTimedFrames);
}

void PlayOwned(int id, const Task* task, int offset, int volume) {
    SePlayTimed(id, Owner(task, offset), 1, 0, kTimedFrames);
    // The volume is set through the owner key, so this follows the play call and must use the same
    // offset.
    SeSetVolumeOwned(Owner(task, offset), -1, volume);
}

} // namespace

void BgExec(Task* task) {
    const EntityData* p1 = PlayerEntities[0];
    if (!p1) return;
    PlayAt(0x0000, task, 5, p1->pos.y, 70);
    // No call stops the other level's sounds: the task just ceases to ask for them, and each
    // request covers only kTimedFrames. At exactly 600.0 the lower set plays.
    if (p1->pos.y > kStage16LevelSplit) {
        PlayOwned(0x0004, task, 0, VolumeFor(675.0f));
        PlayAt(0x0001, task, 1, 650.0f, 75);
        PlayOwned(0x0009, task, 6, 70);
    } else {
        PlayOwned(0x0004, task, 2, VolumeFor(75.0f));
        PlayAt(0x0002, task, 3, 50.0f, 75);
        PlayAt(0x0003, task, 4, 0.0f, 75);
        PlayOwned(0x000A, task, 6, 70);
    }
}
