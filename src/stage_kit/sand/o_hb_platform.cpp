// The base's moving platforms: the rolling beam that swings and bobs on the
// frame counter while turning about its long axis (on its own when no one
// leans on it, easing to a quarter turn when player 1 does), and the
// pillar-top platform that rises and sinks. Both are moving land that
// carries its riders; a platform that finds the moving-land pool full asks
// again each frame.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_point_light.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/object/model_scaled.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/sand/desert_base_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

constexpr std::uint32_t kBeamLandFlags = 0x38000001u;
constexpr std::uint32_t kPlatformLandFlags = 0x28000001u;
constexpr std::uint16_t kCarried = 0x100;
constexpr std::uint32_t kNearestLights = 0x2400;
// ObjectHbKaiten writes this to the beam's mode, and LeaningOnBeam recognises the land under
// player 1 by it.
constexpr std::uint8_t kBeamKind = 26;
// Words for each player in the carry area: 1 to 3 take a turn, 4 to 6 a displacement. Word 0 is
// not written here.
constexpr int kRideWords = 7;
// One radius for each kind, used for gathering lights and, with a margin, for the carry test.
constexpr float kUgokidaiRadius[6] = {71.0f, 71.0f, 87.0f, 71.0f, 71.0f, 87.0f};

void UseList(const char* name) {
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
}

// The position the motion is measured from. Each frame adds a fresh offset to it, so rounding
// errors do not build up.
qzVector& Home(Task* task) { return *static_cast<qzVector*>(task->work4); }
qzObject* Land(const Task* task) { return static_cast<qzObject*>(task->work2); }
TaskWord* Ride(Task* task, int player) {
    auto* carry = static_cast<TaskWork3*>(task->work3);
    // Player 0 starts at word 0 and player 1 at word 7; null when the task has no carry area.
    return carry ? carry->w + player * kRideWords : nullptr;
}

void SetCarried(EntityData* e, bool on) {
    if (on) e->flags |= kCarried;
    else e->flags &= static_cast<std::uint16_t>(~kCarried);
}

// A pooled copy of the named record at the entity; null while there is no
// record or no free pool entry.
qzObject* TakeLand(Task* task, const char* name, std::uint32_t flags, std::int32_t rotY, float sx, float sz) {
    const auto* record = static_cast<const LandObjectRecord*>(DataLibGetSymbol(name));
    qzObject* land = record ? LandDynamicAlloc() : nullptr;
    if (!land) return nullptr;
    const EntityData* e = task->entity;
    // The whole node is copied before this platform's own angles, scale and position replace the
    // record's.
    std::memcpy(land, record->node, sizeof record->node);
    land->evalFlags &= ~0x7u;
    land->ang[0] = land->ang[2] = 0;
    land->ang[1] = rotY;
    land->scl[0] = sx;
    land->scl[1] = 1.0f;
    land->scl[2] = sz;
    land->pos[0] = e->pos.x;
    land->pos[1] = e->pos.y;
    land->pos[2] = e->pos.z;
    // Stored so that the exec stops asking for land and PlatformRelease can find it.
    task->work2 = land;
    LandDynamicAdd(flags, land, task);
    return land;
}

void PlatformRelease(Task* task) {
    qzObject* land = Land(task);
    if (!land) return;
    // The land leaves the active list before its entry goes back to the pool; otherwise the list
    // would still refer to a free entry. Clearing work2 makes a second release do nothing.
    LandDynamicRemove(task, land);
    LandDynamicFree(land);
    task->work2 = nullptr;
}

// --- KAITEN ---

std::int32_t Dir(const EntityData* e) { return e->rot.y & 0xFF00; }
std::uint32_t Phase(const EntityData* e) { return static_cast<std::uint32_t>(e->rot.y & 0xFF) * 0x100u; }
// The roll is kept as 16 bits in the entity's counter, so it wraps by itself after a full turn.
std::int16_t& Roll(Task* task) { return *reinterpret_cast<std::int16_t*>(&task->entity->counter); }

float Cycle(std::uint32_t speed, std::uint32_t phase) {
    // The product may overflow, which is harmless in unsigned arithmetic: 65536 divides the wrap,
    // so the masked angle does not jump.
    return qzCosAng(static_cast<std::int32_t>((speed * FrameCounter + phase) & 0xFFFFu));
}

qzVector BeamOffset(const EntityData* e, bool settled) {
    // The low byte of rot.x is the speed of the swing, the next byte that of the bob. 0x0210
    // advances the swing by 256 units a frame, a cycle of 256 frames, and the bob by 32, a cycle
    // of 2048.
    const std::uint32_t a1 = static_cast<std::uint32_t>(e->rot.x & 0xFF) * 16u;
    const std::uint32_t a2 = static_cast<std::uint32_t>(e->rot.x >> 8 & 0xFF) * 16u;
    const float s = Cycle(a1, Phase(e)) * e->scale.z;
    // Settled shifts the bob from plus or minus scale.y to between 0 and -2 * scale.y, so that
    // with a positive scale.y the beam never rises above its home.
    const float b = (Cycle(a2, Phase(e)) - (settled ? 1.0f : 0.0f)) * e->scale.y;
    return {qzSinAng(Dir(e)) * s, b, qzCosAng(Dir(e)) * s};
}

bool LeaningOnBeam() {
    const EntityData* p = PlayerEntities[0];
    const PlayerWork* w = PlayerWorks[0];
    if (!p || !w || !(p->flags & kEntityOnGround)) return false;
    // Narrowing to 16 signed bits turns 0xFF00 into -256, so tilts to either side are measured
    // from upright. A tilt of 22.5 degrees or more no longer counts as standing on the beam.
    const std::int16_t rx = static_cast<std::int16_t>(p->rot.x), rz = static_cast<std::int16_t>(p->rot.z);
    if (std::abs(rx) >= 4096 || std::abs(rz) >= 4096) return false;
    const Task* under = w->standingLand;
    return under && under->entity && under->entity->mode == kBeamKind;
}

bool Leaning() {
    // Player 1 is not checked for null here; call it only after LeaningOnBeam has returned true.
    const EntityData* p = PlayerEntities[0];
    const std::int16_t rx = static_cast<std::int16_t>(p->rot.x), rz = static_cast<std::int16_t>(p->rot.z);
    return std::abs(rx) > 64 || std::abs(rz) > 64;
}

// The beam's frame: at the position, turned by dir about y, then by the roll about x.
qzMatrix Frame(const qzVector& at, std::int32_t dir, std::int32_t roll) {
    qzMatrix m;
    qzMtxTranslationMake(&m, at.x, at.y, at.z);
    qzMtxRotY(&m, dir);
    qzMtxRotX(&m, roll);
    return m;
}

void KaitenExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Asks again in each frame until the pool has an entry.
    if (!Land(task)) TakeLand(task, "hb_kaiten_land", kBeamLandFlags, Dir(e), 1.0f, 1.0f);
    // The old pose must be saved before the roll changes, because the riders' movement is the
    // difference between the two poses.
    const qzVector old = e->pos;
    const std::int32_t oldRoll = Roll(task);
    if (LeaningOnBeam()) {
        // With player 1 on the beam but tilted by 64 units or less, the roll simply holds. A
        // larger tilt eases it to the nearest quarter, and with nobody on it it turns by itself.
        if (Leaning()) Roll(task) = static_cast<std::int16_t>(HbKaitenSettle(Roll(task)));
    } else {
        Roll(task) = static_cast<std::int16_t>(HbKaitenRoll(Roll(task), e->rot.z));
    }
    const qzVector& home = Home(task);
    const qzVector o = BeamOffset(e, true);
    const qzVector now = {home.x + o.x, home.y + o.y, home.z + o.z};

    const qzMatrix before = Frame(old, Dir(e), oldRoll);
    const qzMatrix after = Frame(now, Dir(e), Roll(task));
    qzMatrix inverse, turn;
    qzMtxInvert(&inverse, &before);
    // Undoing the old frame and applying the new one gives the matrix that takes a point riding on
    // the beam to where it is now.
    qzMtxMul(&turn, &after, &inverse);
    if (TaskWord* r = Ride(task, 0)) {
        const EntityData* p = PlayerEntities[0];
        if (!p || p->action == 51) {
            // Cleared so that the last frame's movement is not left in the words for a player it
            // no longer applies to.
            for (int k = 1; k < kRideWords; ++k) r[k].i = 0;
        } else {
            // The player's own position is sent through the turn and its change stored, so someone
            // far from the axis is moved further than someone on it.
            const qzVector carried = qzMtxApply(turn, p->pos, true);
            std::int32_t ax = 0, ay = 0, az = 0;
            MatrixToAnglesB(&turn, &ax, &ay, &az);
            r[1].i = ax;
            r[2].i = -ay;
            r[3].i = az;
            r[4].f = carried.x - p->pos.x;
            r[5].f = carried.y - p->pos.y;
            r[6].f = carried.z - p->pos.z;
        }
    }
    e->pos = now;
    if (qzObject* land = Land(task)) {
        land->pos[0] = now.x;
        land->pos[1] = now.y;
        land->pos[2] = now.z;
        qzMatrix rot = after;
        // Only the rotation is wanted for the angles; the position has just been written
        // separately.
        qzMtxClearTranslation(&rot);
        std::int32_t ax = 0, ay = 0, az = 0;
        MatrixToAnglesA(&rot, &ax, &ay, &az);
        land->ang[0] = ax;
        land->ang[1] = ay;
        land->ang[2] = az;
        const qzVector at = {land->pos[0], land->pos[1], land->pos[2]};
        SetCarried(e, PlayerWithinRadius(&at, 86.0f) != 0);
    } else {
        SetCarried(e, false);
    }
}

void KaitenDisplay(Task* task) {
    const EntityData* e = task->entity;
    qzControlFlags |= kNearestLights;
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        // The same order as in Frame, y then x, so that the drawn beam lies on its land.
        qzMtxRotYOrTop(nullptr, Dir(e));
        qzMtxRotXOrTop(nullptr, Roll(task));
        UseList("texlist_hb_kaiten");
        LightsGatherNear(&e->pos, 71.0f);
        // Until there is land to take the angles from, the lights use the direction alone.
        qzAngle3 angles = {0, Dir(e), 0};
        if (const qzObject* land = Land(task)) angles = {land->ang[0], land->ang[1], land->ang[2]};
        LightsApply(&e->pos, &angles);
        if (auto* m = static_cast<qzChunkModel*>(DataLibGetSymbol("hb_kaiten"))) qzChunkModelDrawCached(m);
        LightsEnd();
        qzMtxPop();
    }
    qzControlFlags &= ~kNearestLights;
}

// --- UGOKIDAI ---

int Kind(const EntityData* e) { return (e->rot.z & 0xFF) % 6; }
float Width(const EntityData* e) { return e->scale.x + 1.0f; }

void UgokidaiLand(Task* task) {
    char name[24];
    // Six kinds share three land shapes: kinds 1 and 4 both use land 1.
    std::snprintf(name, sizeof name, "hb_ugokidai_land%d", Kind(task->entity) % 3);
    TakeLand(task, name, kPlatformLandFlags, task->entity->rot.y, Width(task->entity), Width(task->entity));
}

void UgokidaiExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (!Land(task)) UgokidaiLand(task);
    const qzVector& home = Home(task);
    const float y = home.y + HbUgokidaiRise(e->rot.x, e->rot.y, e->scale.y, FrameCounter);
    // Taken before the position is updated, so it is this frame's travel alone; both players' ride
    // words receive it.
    const float dy = y - e->pos.y;
    for (int player = 1; player >= 0; --player)
        if (TaskWord* r = Ride(task, player)) {
            r[4].f = 0.0f;
            r[5].f = dy;
            r[6].f = 0.0f;
        }
    e->pos = {home.x, y, home.z};
    if (qzObject* land = Land(task)) {
        land->pos[0] = e->pos.x;
        land->pos[1] = e->pos.y;
        land->pos[2] = e->pos.z;
        const qzVector at = e->pos;
        // Adds a margin of 15 to the platform's radius, so kind 2 carries within 102.
        SetCarried(e, PlayerWithinRadius(&at, kUgokidaiRadius[Kind(e)] + 15.0f) != 0);
    } else {
        SetCarried(e, false);
    }
}

void UgokidaiDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int kind = Kind(e);
    const float w = Width(e);
    const qzVector scale = {w, 1.0f, w};
    qzControlFlags |= kNearestLights;
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        // Only the high byte is an angle; the low byte is the phase of the rise.
        qzMtxRotYOrTop(nullptr, e->rot.y & 0xFF00);
        if (qzMtxPush()) {
            UseList("texlist_hb_ugokidai");
            LightsGatherNear(&e->pos, kUgokidaiRadius[kind]);
            const qzAngle3 angles = {0, e->rot.y & 0xFF00, 0};
            LightsApply(&e->pos, &angles);
            char name[24];
            std::snprintf(name, sizeof name, "hb_ugokidai%d", kind);
            DrawMeshModelScaledMax(static_cast<qzModel*>(DataLibGetSymbol(name)), w, 1.0f, w);
            LightsEnd();
            qzMtxPop();
        }
        // Takes the platform's own travel back out, so the mark stays at home height: with home
        // 100 and the platform at 60 it is moved up by 40.
        qzMtxTranslateOrTop(nullptr, 0.0f, Home(task).y - e->pos.y, 0.0f);
        UseList("texlist_hb_kage1");
        if (auto* mark = static_cast<qzChunkModel*>(DataLibGetSymbol("hb_ugokidai_mark"))) DrawModelScaledByMaxAxis(&scale, mark);
        qzMtxPop();
    }
    qzControlFlags &= ~kNearestLights;
}

} // namespace

std::int32_t HbKaitenRoll(std::int32_t roll, std::int32_t rotZ) {
    // The step follows the change of the sine, so the beam turns fastest near level and slowest
    // near the quarter turns. From roll 0 with rotZ 256 the sine changes by about 0.0245 and the
    // roll by 100.
    float d = std::fabs(qzSinAng(roll + rotZ) - qzSinAng(roll));
    // Near a quarter turn the difference can vanish and the beam would stop there. The floor keeps
    // it moving by about 4 units a frame; a rotZ of 0 still means no turning.
    if (rotZ != 0 && d < 0.001f) d = 0.001f;
    return static_cast<std::int32_t>(static_cast<float>(roll) + 4096.0f * d);
}

std::int32_t HbKaitenSettle(std::int32_t roll) {
    // Adding half a quarter before masking rounds to the nearest one: 0x3000 goes to 0x4000,
    // 0x1000 to 0.
    const std::int32_t quarter = (roll + 0x2000) & 0xC000;
    return AngleLerp(roll, quarter, 32.0f, 1.0f);
}

float HbUgokidaiRise(std::int32_t rotX, std::int32_t rotY, float halfTravel, std::uint32_t t) {
    const std::uint32_t phase = static_cast<std::uint32_t>(rotY & 0xFF) * 0x100u;
    const std::int32_t a = static_cast<std::int32_t>((static_cast<std::uint32_t>(rotX) * t + phase) & 0xFFFFu);
    // The cosine less one runs from 0 to -2, so home is the top for a positive half travel: 40
    // moves the platform between 0 and -80.
    return (qzCosAng(a) - 1.0f) * halfTravel;
}

void ObjectHbKaiten(Task* task) {
    if (!task->work4 || !task->work3) return; // its row gives it the carry and home areas
    EntityData* e = task->entity;
    // Saved before the offset is added; taken afterwards, the home would itself include a swing.
    Home(task) = e->pos;
    const qzVector o = BeamOffset(e, false);
    e->pos = {e->pos.x + o.x, e->pos.y + o.y, e->pos.z + o.z};
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = KaitenExec;
    task->display = KaitenDisplay;
    task->destructor = PlatformRelease;
    // A failure here is not checked, as KaitenExec tries again.
    TakeLand(task, "hb_kaiten_land", kBeamLandFlags, Dir(e), 1.0f, 1.0f);
    Roll(task) = 0;
    e->mode = kBeamKind;
}

void ObjectHbUgokiDai(Task* task) {
    // Home writes through work4 without a check, so the entry gives up when either area is absent.
    if (!task->work4 || !task->work3) return;
    EntityData* e = task->entity;
    Home(task) = e->pos;
    // Starting at the current height keeps the first frame's travel to a single step; from home
    // itself, riders would be given the whole offset at once.
    e->pos.y += HbUgokidaiRise(e->rot.x, e->rot.y, e->scale.y, FrameCounter);
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = UgokidaiExec;
    task->display = UgokidaiDisplay;
    task->destructor = PlatformRelease;
    UgokidaiLand(task);
}
