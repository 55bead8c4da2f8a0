// The doors of a sandglass key: a door that rises (or a hatch that slides
// aside) while a sandglass of its key runs, rattles open, then closes in
// sixteen steps with a clunk and a puff of dust at each, so that it is shut
// when the sand runs out; it drops shut at once when the sandglass stops
// early. A moving land piece with a collision child, drawn see-through while
// it stands between the camera and the player. The lamp "DOOR LIGHT" beside
// such doors pulses.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/effect/ef_pattern.h"
#include "src/object/comobj.h"
#include "src/object/model_scaled.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/sand/o_dc_sandglass.h"
#include "src/stage_kit/sand/trap_chamber_bg.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Drives a leaf whose opening follows its sandglass's elapsed frames instead of a timer of its
// own. DoorEntry builds the work area, the land copy and, where the style gives shapes, a
// collision child, then hands the task to DoorExec. On each run DoorStep finds the sandglass by
// key and turns its elapsed count into an opening, which DoorExec adds to the closed position and
// passes to the land piece. State changes wait in the pending field until the next step. The two
// draw functions share one view test, so a view gets either the solid leaf or the see-through one.
constexpr const char* kSource = "o_dc_door";
constexpr int kSeSlam = 0x0002;
constexpr int kSeClosing = 0x1016;
constexpr std::uint16_t kLandActive = 0x100;
constexpr float kSoundRange = 500.0f;

// The placement's rot.x is a plain number here, not an angle: with 5 kinds both 7 and -7 give kind
// 2.
int Kind(const EntityData* e) { return static_cast<int>(std::fabs(static_cast<float>(e->rot.x))) % SandglassStyleCurrent().doorKinds; }
int Variant(const EntityData* e) { return static_cast<int>(std::fabs(e->scale.z)) % 4; }
// Kinds 0 and 3 rise along y and the rest slide along their yaw; the view test, the child shapes
// and the frame's place follow the same split.
bool Upright(int kind) { return kind == 0 || kind == 3; }
std::uint8_t KeyOf(const EntityData* e) { return static_cast<std::uint8_t>(e->rot.z & 0xFF); }

// "<prefix>_door_<what><n>" of the stage's models and texture lists.
void* DataNumbered(const char* what, int n) {
    char name[64];
    std::snprintf(name, sizeof name, "%s_door_%s%d", SandglassStyleCurrent().models, what, n);
    return DataLibGetSymbol(name);
}

void* Data(const char* what, int kind, int variant) { return DataNumbered(what, kind * 4 + variant); }

void UseList(const char* what, int kind, int variant) {
    if (auto* l = static_cast<qzTexList*>(Data(what, kind, variant))) qzTexListSetCurrent(l);
}

void DoorChildExec(Task* task) {
    Task* door = task->parent;
    if (!door || !door->entity || !task->entity) return;
    task->entity->pos = door->entity->pos;
    task->entity->rot.y = door->entity->rot.y;
    CollisionListAdd(task);
}

void DoorRelease(Task* task) {
    DoorWork* w = DoorWorkOf(task);
    if (!w) return;
    if (w->land) {
        // The land piece must leave the land list before its memory goes back, or the list would
        // hold a freed node.
        LandDynamicRemove(task, w->land);
        LandDynamicFree(w->land);
    }
    MemFreeTagged(w, kSource, __LINE__);
    task->work4 = nullptr;
}

} // namespace

void DoorQuakeOnePlayer(Task* task) {
    if (!TwoPlayerMode) DoorQuake(task);
}

// The nearer player's camera gets the quake: 8 / distance, or the most when
// closer than 1; a running stronger shake is kept. The camera shakes for two
// frames and then fades out.
void DoorQuake(Task* task) {
    const int players = TwoPlayerMode ? 2 : 1;
    int who = -1;
    float a = 0.0f;
    for (int i = 0; i < players; ++i) {
        const EntityData* p = PlayerEntities[i];
        if (!p) continue;
        const float dx = p->pos.x - task->entity->pos.x, dy = p->pos.y - task->entity->pos.y,
                    dz = p->pos.z - task->entity->pos.z;
        const float r = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (who < 0 || r < a) {
            who = i;
            a = r;
        }
    }
    if (who < 0) return;
    // At distance 80 the strength is 8 / 80 = 0.1. A running shake gives way only to one at least
    // as strong, so a far door doesn't weaken the shake of a near one.
    const float q = a > 1.0f ? 8.0f / a : kDoorQuakeMax;
    const CameraWork& c = CameraWorks[who];
    if (c.shakeCount <= 0 || q >= c.shakeAmplitude) CameraShakeStart(who, 1, 2, q);
}

namespace {

void DoorDust(Task* task, float w) {
    const EntityData* e = task->entity;
    const DoorWork* dw = DoorWorkOf(task);
    const float s = e->scale.x;
    const float hx = (50.0f * s + 4.0f) / 2.0f, hz = (10.0f * s + 4.0f) / 2.0f;
    const float sy = qzSinAng(e->rot.y), cy = qzCosAng(e->rot.y);
    auto puff = [&](qzVector at, qzAngle3 turn) {
        EffSpawnDustRect(&at, hx, hz, &turn, 0.5f + static_cast<float>(platform::crt::Rand()) / 65536.0f, 1.0f, 1.0f);
    };
    const qzAngle3 flat = {0, e->rot.y, 0};
    switch (Kind(e) == 4 ? 2 : Kind(e)) {
    case 0: puff({dw->framePos.x + sy * 5.0f * s, dw->framePos.y - 4.0f, dw->framePos.z + cy * 5.0f * s}, flat); break;
    case 1: puff({e->pos.x, e->pos.y + 2.0f, e->pos.z}, flat); break;
    case 2: puff({dw->framePos.x - sy * 4.0f, dw->framePos.y + 5.0f * s, dw->framePos.z - cy * 4.0f}, {0x4000, e->rot.y, 0}); break;
    default: {
        // DoorStep runs before DoorExec moves the leaf, so e->pos is still last frame's. Adding
        // the closed part w brings the puff back to about the full opening: at scale 1 with w 12
        // the leaf sits near 36 and the puff near 48. The side puffs at w / 2 come out near 42,
        // halfway between the two.
        puff({e->pos.x + sy * 5.0f * s, e->pos.y + w, e->pos.z + cy * 5.0f * s}, flat);
        for (const int side : {0x4000, -0x4000}) {
            qzVector off = {0.0f, 0.0f, 0.0f};
            RotateOffsetXZ(&off, static_cast<std::int16_t>(e->rot.y + side), 25.0f * s, 5.0f * s);
            puff({e->pos.x + off.x, e->pos.y + w / 2.0f, e->pos.z + off.z}, {0, e->rot.y + side, 0});
        }
        break;
    }
    }
}

// The slam: from the door at volume 100 in the stages that say so, else
// scaled by the players' distance.
void Slam(Task* task) {
    if (SandglassStyleCurrent().doorSoundsAt) SePlayAt(kSeSlam, &task->entity->pos.x, task, 0, 100);
    else DoorPlaySound(task, kSoundRange);
}

// Shuts the door in one go, both for a glass stopped early and for one that ran out. DoorExec uses
// the zero opening in the same frame; the state follows at the next step.
void Stop(Task* task, DoorWork* w) {
    w->opening = 0.0f;
    Slam(task);
    w->pending = kTimedDoorClosed;
}

qzVector PlayerOfScreen() {
    // A view other than 1 uses player 0, and an absent player counts as standing at the world
    // origin.
    const int n = CameraViewIndex == 1 ? 1 : 0;
    return PlayerEntities[n] ? PlayerEntities[n]->pos : qzVector{0.0f, 0.0f, 0.0f};
}

// The player and the camera in the door's frame; false without a camera.
bool InDoorFrame(Task* task, qzVector* player, qzVector* camera) {
    const CameraView* view = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    if (!view || !task->entity) return false;
    const EntityData* e = task->entity;
    auto local = [&](const qzVector& p) {
        const float dx = p.x - e->pos.x, dy = p.y - e->pos.y, dz = p.z - e->pos.z;
        const float s = qzSinAng(e->rot.y), c = qzCosAng(e->rot.y);
        // Undoes the door's yaw, so local z runs along the way a flat door slides: at yaw 0x4000 a
        // point 10 along world x comes out at z 10. The origin is the leaf's present place, so the
        // view tests follow the moving door.
        return qzVector{c * dx - s * dz, dy, s * dx + c * dz};
    };
    *player = local(PlayerOfScreen());
    *camera = local(view->position);
    return true;
}

bool Blocks(Task* task) {
    return Upright(Kind(task->entity)) ? DoorBlocksViewUpright(task) != 0 : DoorBlocksViewFlat(task) != 0;
}

} // namespace

DoorWork* DoorWorkOf(Task* task) { return static_cast<DoorWork*>(task->work4); }

// A quarter of a cosine, slow at first and fastest at the end. The style rows' frames and steps
// reach just under 0x4000 (20 * 819 = 12 * 1365 = 16380), where the cosine is about 0 and the
// opening about 48 * s.
float DoorOpeningAt(std::int32_t e, float s, std::int32_t step) {
    return (1.0f - qzCosAng(e * step)) * 48.0f * s;
}

// Works out the closing from the elapsed frames alone, so nothing adds up from call to call and
// drifts. For T 600, 20 opening frames and s 1, b is 60.02, n is 539 and one of the sixteen steps
// lasts c = 33.69 frames. At e 300, k is 239, which makes m 7 whole steps with 3.19 frames over; w
// is then 21 plus 0.03 and d about 26.97.
DoorClosing DoorClosingAt(float T, std::int32_t e, float s, int openFrames, int minSoundFrames) {
    DoorClosing r{};
    r.b = T * 0.0667f + static_cast<float>(openFrames);
    r.n = static_cast<std::int32_t>(T - r.b);
    r.c = static_cast<float>(r.n) * 0.0625f;
    r.k = static_cast<std::int32_t>(static_cast<float>(e) - r.b);
    r.i = static_cast<std::int32_t>(r.c);
    r.soundFrames = r.i >= minSoundFrames ? r.i : minSoundFrames;
    // A running time too short to leave a closing phase gives n 0 or less; returning here avoids
    // dividing by c and leaves the opening at 0.
    if (!(r.c > 0.0f)) {
        r.shut = true;
        return r;
    }
    const auto m = static_cast<std::int32_t>(static_cast<float>(r.k) / r.c);
    const float rem = std::fmod(static_cast<float>(r.k), r.c);
    // A step drops 3 * s along a quarter cosine, gently at first and fastest at its end, and
    // sixteen of them make up the 48 * s of a full opening.
    r.w = (1.0f - qzCosAng(static_cast<std::int32_t>(rem / r.c * 16384.0f))) * 3.0f * s + static_cast<float>(m) * 3.0f * s;
    r.d = 48.0f * s - r.w;
    if (!(r.d > 0.0f)) r.d = 0.0f;
    // Steps of 15 frames or more get a puff each. Shorter ones get one about every two steps, at
    // least 15 frames apart: c 10.4 gives 20, c 4.6 gives 15. B is therefore never 0 in the
    // remainder below.
    int B = r.i;
    if (r.i < 15) {
        B = static_cast<int>(2.0f * r.c);
        if (B < 15) B = 15;
    }
    r.dustEvery = B;
    r.dust = r.k % B == 0;
    return r;
}

void DoorStep(Task* task) {
    EntityData* e = task->entity;
    DoorWork* w = DoorWorkOf(task);
    const float s = e->scale.x;
    const SandglassStyle& style = SandglassStyleCurrent();
    // 0xFF means that no change is waiting. Since it is applied before the switch, a new state
    // starts on the step after the one that asked for it.
    if (w->pending != 0xFF) {
        e->action = w->pending;
        w->pending = 0xFF;
    }
    // The search also returns a glass that is not running when it finds no running one with the
    // key, hence the separate test. With no glass at all, the three open states below hold the
    // leaf where it is.
    Task* glass = SandglassFindActive(KeyOf(e));
    const bool running = glass && glass->entity && glass->entity->action == kSandglassRunning;
    const std::int32_t el = glass && glass->work4 ? SandglassWorkOf(glass)->elapsed : 0;
    const float T = glass && glass->entity ? glass->entity->scale.x : 0.0f;
    switch (e->action) {
    case kTimedDoorClosed:
        if (running) w->pending = kTimedDoorOpening;
        break;
    case kTimedDoorOpening:
        if (!glass) break;
        if (!running) {
            Stop(task, w);
            break;
        }
        w->opening = DoorOpeningAt(el, s, style.doorOpenStep);
        if (el >= style.doorOpenFrames) {
            style.doorQuake(task);
            w->opening = 48.0f * s;
            w->rattle = 0.2f;
            Slam(task);
            w->pending = kTimedDoorRattling;
        }
        break;
    case kTimedDoorRattling:
        if (!glass) break;
        if (!running) {
            Stop(task, w);
            break;
        }
        // The angle grows by half a turn a frame, so the cosine flips between -1 and 1 and the
        // leaf jumps about the full opening: by -0.2, then +0.18, then -0.162.
        w->opening = qzCosAng((el - style.doorOpenFrames) * 0x8000) * w->rattle + 48.0f * s;
        w->rattle *= 0.9f;
        // The same limit as b in DoorClosingAt, so closing begins with k near 0 and the leaf
        // doesn't jump.
        if (static_cast<float>(el) >= T * 0.0667f + static_cast<float>(style.doorOpenFrames)) {
            w->opening = 48.0f * s;
            w->pending = kTimedDoorClosing;
        }
        break;
    case kTimedDoorClosing: {
        if (!glass) break;
        // A glass that simply ran out arrives here as well, since the closing below never asks for
        // the closed state itself: this branch is the final slam.
        if (!running) {
            if (Kind(e) == 3) {
                const qzVector top = {e->pos.x, e->pos.y + 50.0f * s, e->pos.z};
                const qzAngle3 turn = {0, e->rot.y, 0};
                EffSpawnDustRect(&top, (50.0f * s + 4.0f) / 2.0f, (10.0f * s + 4.0f) / 2.0f, &turn,
                                 1.0f + static_cast<float>(platform::crt::Rand()) / 32768.0f, 1.0f, 1.0f);
            }
            style.doorQuake(task);
            Stop(task, w);
            break;
        }
        const DoorClosing c = DoorClosingAt(T, el, s, style.doorOpenFrames, style.doorSoundMinFrames);
        // An address one byte into the task serves as a second sound owner, which keeps the
        // closing sound apart from the slam, whose owner is the task itself.
        const void* owner = reinterpret_cast<const char*>(task) + 1;
        if (style.doorSoundsAt) SePlayTimedAt(kSeClosing, owner, &e->pos.x, 1, 125, c.soundFrames);
        else DoorPlayTimedSound(owner, task, c.soundFrames, kSoundRange);
        w->opening = c.d;
        if (!c.shut && c.dust) DoorDust(task, c.w);
        break;
    }
    default:
        break;
    }
}

void DoorExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    DoorWork* w = DoorWorkOf(task);
    if (!e || !w) return;
    DoorStep(task);
    const qzVector before = e->pos;
    if (Upright(Kind(e))) {
        e->pos.y = w->closedPos.y + w->opening;
    } else {
        e->pos.x = w->closedPos.x + qzSinAng(e->rot.y) * w->opening;
        e->pos.z = w->closedPos.z + qzCosAng(e->rot.y) * w->opening;
    }
    w->moved = {e->pos.x - before.x, e->pos.y - before.y, e->pos.z - before.z};
    if (qzObject* land = w->land) {
        land->pos[0] = e->pos.x;
        land->pos[1] = e->pos.y;
        land->pos[2] = e->pos.z;
    }
    if (PlayerWithinRadius(&e->pos, e->scale.x * 71.0f + 10.0f)) e->flags |= kLandActive;
    else e->flags &= static_cast<std::uint16_t>(~kLandActive);
}

void DoorEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Bit 0x100 of rot.z picks the small door, while the key uses only the low byte. The result
    // overwrites scale.x below, and the other functions read the door's size from there.
    const float s = (e->rot.z & 0x100) ? 0.8f : 1.0f;
    const int kind = Kind(e);
    CollisionShape shapes[2];
    const int count = DoorChildShapes(kind, s, shapes);
    Task* child = count > 0 ? TaskCreateChild(kTaskEntity, DoorChildExec, task) : nullptr;
    if (count > 0 && !child) return;
    auto* w = static_cast<DoorWork*>(MemCallocTagged(1, sizeof(DoorWork), kSource, __LINE__));
    if (!w) {
        if (child) TaskDelete(child);
        return;
    }
    task->work4 = w;
    e->scale.x = s;
    task->exec = DoorExec;
    task->display = DoorDraw;
    task->displaySorted = DoorSeeThroughDraw;
    task->destructor = DoorRelease;
    if (const auto* record = static_cast<const LandObjectRecord*>(
            DataNumbered("land", SandglassStyleCurrent().doorLand[kind]))) {
        if (qzObject* land = LandDynamicAlloc()) {
            // The node is copied because this door's own place, yaw and scale are written into it.
            // Without a land piece w->land stays null from the zeroed allocation, and DoorExec and
            // DoorRelease test for that.
            std::memcpy(land, record->node, sizeof record->node);
            land->evalFlags &= ~0x7u;
            land->pos[0] = e->pos.x;
            land->pos[1] = e->pos.y;
            land->pos[2] = e->pos.z;
            land->ang[0] = 0;
            land->ang[1] = e->rot.y;
            land->ang[2] = 0;
            land->scl[0] = land->scl[1] = land->scl[2] = s;
            w->land = land;
            LandDynamicAdd(0x48000001u, land, task);
        }
    }
    if (child) {
        CollisionInit(child, shapes, count, 4);
        child->entity->pos = e->pos;
        child->entity->rot.y = e->rot.y;
    }
    w->child = child;
    w->opening = 0.0f;
    e->action = kTimedDoorClosed;
    w->pending = 0xFF;
    w->closedPos = e->pos;
    // The fixed frame's place, taken once while the door is shut: 50 * s up for rising doors, 25 *
    // s along the slide for the others. It can't be read from e->pos later, because that moves
    // with the leaf.
    w->framePos = Upright(kind) ? qzVector{e->pos.x, e->pos.y + 50.0f * s, e->pos.z}
                                : qzVector{e->pos.x + qzSinAng(e->rot.y) * 25.0f * s, e->pos.y,
                                           e->pos.z + qzCosAng(e->rot.y) * 25.0f * s};
}

int DoorChildShapes(int kind, float s, CollisionShape* out) {
    if (!SandglassStyleCurrent().doorChildBoxed) {
        CollisionShape& shape = out[0];
        shape = {};
        shape.kind = kShapeOrientedCylinder;
        shape.flags = 0x2000;
        shape.damage = 0x0C;
        shape.centre = Upright(kind) ? qzVector{0.0f, 5.0f * s, 5.0f * s} : qzVector{0.0f, 0.0f, -15.0f * s};
        shape.a = (Upright(kind) ? 5.0f : 10.0f) * s;
        shape.b = 25.0f * s;
        return 1;
    }
    if (!Upright(kind)) return 0;
    for (int k = 0; k < 2; ++k) {
        out[k] = {};
        out[k].contact = 0xFF;
        out[k].damage = 0x0C;
        out[k].flags = 0x2000;
    }
    out[0].kind = kShapeOrientedCylinder;
    out[0].centre = {0.0f, 5.0f * s, 5.0f * s};
    out[0].a = 5.0f * s;
    out[0].b = 30.0f * s;
    out[1].kind = kShapeBox;
    out[1].centre = {0.0f, 25.0f * s, 5.0f * s};
    out[1].a = 25.0f * s;
    out[1].b = 20.0f * s;
    out[1].c = 5.0f * s;
    return 2;
}

int DoorBlocksViewUpright(Task* task) {
    qzVector p, c;
    if (!InDoorFrame(task, &p, &c)) return 0;
    // Only a line that crosses the leaf's plane can be blocked, and differing signs keep the
    // divisor below from being 0. With the player at z -20 and the camera at 60, t is 0.25, so x
    // and y are taken a quarter of the way along.
    if ((p.z < 0.0f) == (c.z < 0.0f) || p.z == c.z) return 0;
    const float g = 50.0f * task->entity->scale.x;
    const float t = p.z / (p.z - c.z);
    const float x = p.x + (c.x - p.x) * t, y = p.y + (c.y - p.y) * t;
    return x > -g / 2.0f - 5.0f && x < g / 2.0f + 5.0f && y > -10.0f && y < g ? 1 : 0;
}

int DoorBlocksViewFlat(Task* task) {
    qzVector p, c;
    if (!InDoorFrame(task, &p, &c)) return 0;
    if ((p.y < 0.0f) == (c.y < 0.0f) || p.y == c.y) return 0;
    const float g = 50.0f * task->entity->scale.x;
    const float t = p.y / (p.y - c.y);
    const float x = p.x + (c.x - p.x) * t, z = p.z + (c.z - p.z) * t;
    const float h = g / 2.0f + 5.0f;
    return x > -h && x < h && z > -h && z < h ? 1 : 0;
}

int DoorSoundVolume(Task* task, float range, int* volume) {
    const int players = TwoPlayerMode ? 2 : 1;
    bool any = false;
    int best = 0;
    for (int i = 0; i < players; ++i) {
        const EntityData* p = PlayerEntities[i];
        if (!p || !task->entity || !(range > 0.0f)) continue;
        const float dx = p->pos.x - task->entity->pos.x, dy = p->pos.y - task->entity->pos.y,
                    dz = p->pos.z - task->entity->pos.z;
        const float r = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (r > range) continue;
        // This gives 60 at the door and -90 at the edge of the range; for range 500 and distance
        // 200 it is 300 * 0.3 - 90 = 0. As the best value may be negative, the separate flag tells
        // a result from none.
        const int v = static_cast<int>((range - r) * (150.0f / range) - 90.0f);
        if (!any || v > best) best = v;
        any = true;
    }
    if (any && volume) *volume = best;
    return any ? 1 : 0;
}

void DoorPlayTimedSound(const void* owner, Task* task, int frames, float range) {
    int v = 0;
    if (!DoorSoundVolume(task, range, &v)) return;
    SePlayTimed(kSeClosing, owner, 1, 0, frames);
    SeSetVolumeOwned(owner, -1, v);
}

void DoorPlaySound(Task* task, float range) {
    int v = 0;
    if (!DoorSoundVolume(task, range, &v)) return;
    SePlay(kSeSlam, task, 0, 0);
    SeSetVolumeOwned(task, -1, v);
}

void DoorDraw(Task* task) {
    const EntityData* e = task->entity;
    const DoorWork* w = DoorWorkOf(task);
    if (!e || !w) return;
    const int kind = Kind(e), variant = Variant(e);
    const float s = e->scale.x;
    const std::uint32_t flags = qzControlFlags;
    qzControlFlags |= 0x2400u;
    if ((kind == 0 || kind == 2 || kind == 4) && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, w->framePos.x, w->framePos.y, w->framePos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        UseList("frame_tex", kind, variant);
        if (kind == 2) qzMtxRotYOrTop(nullptr, 0x8000);
        if (void* frame = Data("frame", kind, variant)) {
            if (SandglassStyleCurrent().doorFrameMesh) DrawMeshModelScaled(static_cast<qzModel*>(frame), s);
            else DrawModelScaled(static_cast<qzChunkModel*>(frame), s);
        }
        qzMtxPop();
    }
    // Left out while it blocks the view: DoorSeeThroughDraw makes the same test and draws the
    // clear model instead. The test uses the current view, so with two views the leaf can be solid
    // in one and clear in the other.
    if (!Blocks(task) && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        UseList("leaf_tex", kind, variant);
        if (auto* leaf = static_cast<qzChunkModel*>(Data("leaf", kind, variant))) DrawModelScaled(leaf, s);
        qzMtxPop();
    }
    qzControlFlags = flags;
}

void DoorSeeThroughDraw(Task* task) {
    const EntityData* e = task->entity;
    // The push comes last so that none of these returns leaves a matrix on the stack.
    if (!e || !Blocks(task) || !qzMtxPush()) return;
    const int kind = Kind(e), variant = Variant(e);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    UseList("clear_tex", kind, variant);
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t words[2] = {RenderStateWords[1], RenderStateWords[2]};
    qzControlFlags |= 0x800u;
    RenderStateWords[1] = 0xFFu;
    RenderStateWords[2] = 0x8800u;
    DrawModelScaledSeeThrough(static_cast<qzChunkModel*>(Data("clear", kind, variant)), e->scale.x);
    ConstantColor[0] = ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 0.0f;
    qzControlFlags = flags;
    RenderStateWords[1] = words[0];
    RenderStateWords[2] = words[1];
    qzMtxPop();
}

// --- The lamp ---

void DoorLightEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // The lamp allocates no work area, so its destructor has nothing to free.
    task->exec = ObjectClipOnly;
    task->display = DoorLightDraw;
    task->destructor = NullTaskFunc;
}

void DoorLightDraw(Task* task) {
    const EntityData* e = task->entity;
    if (!e || !qzMtxPush()) return;
    // A cycle of 60 frames: up in four (0, 63, 127, 191, 255), then evenly down from 255 at 5 to 0
    // at 59, passing 127 at 32.
    const std::uint32_t p = FrameCounter % 60u;
    const auto b = static_cast<std::uint32_t>(p <= 4 ? static_cast<int>(static_cast<float>(p) * 0.25f * 255.0f)
                                                     : static_cast<int>(static_cast<float>(59 - p) / 54.0f * 255.0f));
    const int v = static_cast<int>(std::fabs(e->scale.z)) % 6;
    char name[48];
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    std::snprintf(name, sizeof name, "stg25_doorlight_tex%d", v);
    if (auto* l = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(l);
    const std::uint32_t flags = qzControlFlags;
    qzControlFlags |= 0x2400u;
    std::snprintf(name, sizeof name, "stg25_doorlight%d", v);
    if (auto* lamp = static_cast<qzChunkModel*>(DataLibGetSymbol(name))) qzChunkModelDrawCached(lamp);
    qzControlFlags = flags;
    std::snprintf(name, sizeof name, "stg25_doorlight_glow%d", v);
    // The multiplication repeats the brightness in all four bytes: 63 becomes 0x3F3F3F3F.
    ModelDrawGlow(b * 0x01010101u, static_cast<qzChunkModel*>(DataLibGetSymbol(name)));
    qzMtxPop();
}
