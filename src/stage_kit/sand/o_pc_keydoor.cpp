// The key doors "KEYDOOR" of stage 28: a leaf in a fixed frame that rises
// 50 units over 375 frames once the key hole of its pair starts sinking. A
// player crossing the trigger box behind it slams a rising door shut at
// once, or closes an open one over 30 frames; either way it then stays shut.
// While the leaf stands between the camera and the player it is drawn
// see-through.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/sand/o_pc_key.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

// Runs each key door as a task that steps a state machine over its own work block and turns the
// resulting lift into the height of the leaf, its land object and two child tasks. KeydoorInit
// builds these, then hands over to KeydoorExec. Each frame the trigger child's touched bit goes
// through Crossed to KeydoorStep, which also reads the paired hole through KeyholeSlots. The
// display methods read rest and lift back. With no hole in the slot the door neither starts, rises
// nor reacts to a crossing, though one already closing finishes.
Task* KeydoorSlots[kKeyPairs];

namespace {

constexpr const char* kSource = "o_pc_keydoor";
constexpr int kRiseFrames = 375;
constexpr int kCloseFrames = 30;

void* Symbol(const char* format, int pair) {
    char name[48];
    std::snprintf(name, sizeof name, format, pair);
    return DataLibGetSymbol(name);
}

const KeyholeWork* HoleOf(Task* door) {
    Task* hole = KeyholeSlots[KeyPairIndex(door->entity)];
    return hole ? KeyholeWorkOf(hole) : nullptr;
}

void Slam(Task* door) { SePlayAt(0x0002, &door->entity->pos.x, nullptr, 0, 100); }

// The trigger's touched bit, cleared when a player's record is found.
bool Crossed(Task* door) {
    // The bit is cleared only when a player's record is found, so a touch by something else leaves
    // it as it is.
    const KeydoorWork* w = KeydoorWorkOf(door);
    Task* trigger = w ? w->trigger : nullptr;
    if (!trigger || !trigger->entity->colli || !(trigger->entity->colli->flags & kColliTouched)) return false;
    const CollisionHitRecord* hit = CollisionHitByPlayer(trigger);
    if (!hit || !hit->other) return false;
    trigger->entity->colli->flags &= static_cast<std::uint16_t>(~kColliTouched);
    return true;
}

// Copies the door's raised position, so the box moves up with the leaf.
void TriggerExec(Task* task) {
    if (task->parent && task->parent->entity) {
        task->entity->pos = task->parent->entity->pos;
        task->entity->rot = {0, task->parent->entity->rot.y, 0};
    }
    CollisionListAdd(task);
}

void TakeSlot(Task* door) { KeydoorSlots[KeyPairIndex(door->entity)] = door; }

const CameraView* CurrentCamera() {
    if (CameraViewIndex < 0 || CameraViewIndex >= kCameraMax) return nullptr;
    return CameraViews[CameraViewIndex];
}

// Worked out anew for the current camera. View 1 is matched with player 1 and other views with
// player 0; a missing camera or player counts as not blocked.
bool ViewBlocked(Task* door) {
    const CameraView* camera = CurrentCamera();
    const int n = CameraViewIndex == 1 ? 1 : 0;
    const EntityData* player = PlayerEntities[n];
    return camera && player && KeydoorBlocksView(door, camera->position, player->pos);
}

void DrawModel(const char* model, const char* list, int pair) {
    if (auto* tex = static_cast<qzTexList*>(Symbol(list, pair))) qzTexListSetCurrent(tex);
    if (auto* m = static_cast<qzChunkModel*>(Symbol(model, pair))) qzChunkModelDrawCached(m);
}

} // namespace

KeydoorWork* KeydoorWorkOf(Task* door) { return static_cast<KeydoorWork*>(door->spare1.p); }

void KeydoorStep(Task* door, bool crossed) {
    KeydoorWork* w = KeydoorWorkOf(door);
    // A state chosen in one step takes effect at the start of the next.
    if (w->next != -1) {
        w->state = w->next;
        w->next = -1;
    }
    const KeyholeWork* hole = HoleOf(door);
    switch (w->state) {
    case kDoorClosed:
        // Only the sinking state starts the rise. The counter restarts because both moving states
        // measure their progress with it.
        if (hole && hole->state == kKeyholeSinking) {
            w->counter = 0;
            w->next = kDoorRising;
        }
        break;
    case kDoorRising:
        if (!hole) break;
        ++w->counter;
        // Linear in the counter: frame 75 gives 50 * 75 / 375 = 10.
        w->lift = kDoorLift * static_cast<float>(w->counter) / static_cast<float>(kRiseFrames);
        if (w->counter >= kRiseFrames) {
            KeydoorQuake(door);
            w->lift = kDoorLift;
            door->entity->scale.y = 0.2f;
            w->next = kDoorOpen;
        }
        // Tested after the end of the rise, so a crossing on frame 375 itself still replaces
        // kDoorOpen with kDoorShut.
        if (crossed) {
            w->lift = 0.0f;
            Slam(door);
            w->next = kDoorShut;
        }
        SePlayTimedAt(0x0001, door, &door->entity->pos.x, 1, 100, 15);
        break;
    case kDoorOpen:
        if (hole && crossed) {
            w->lift = kDoorLift;
            w->next = kDoorClosing;
            w->counter = 0;
        }
        break;
    case kDoorClosing:
        ++w->counter;
        // A quarter cosine, slow at first and fastest at the end: 16384 is 90 degrees, so frame 15
        // gives cos(45 degrees) * 50, about 35.4, and frame 30 gives 0.
        w->lift = qzCosAng(static_cast<std::int32_t>(static_cast<float>(w->counter) / kCloseFrames * 16384.0f)) *
                  kDoorLift;
        if (w->counter >= kCloseFrames) {
            KeydoorQuake(door);
            w->lift = 0.0f;
            Slam(door);
            w->next = kDoorShut;
        }
        break;
    default:
        break;
    }
}

// Moves both points into the leaf's own space by undoing the yaw, so that the leaf lies in the
// plane z = 0, then tests where the line between them meets that plane. The tested window rises
// with the lift.
bool KeydoorBlocksView(Task* door, const qzVector& camera, const qzVector& player) {
    const KeydoorWork* w = KeydoorWorkOf(door);
    const qzVector leaf = {w->rest.x, w->rest.y + w->lift, w->rest.z};
    const std::int32_t a = -door->entity->rot.y;
    const float c = qzCosAng(a), s = qzSinAng(a);
    const auto local = [&](const qzVector& p) {
        const float x = p.x - leaf.x, y = p.y - leaf.y, z = p.z - leaf.z;
        return qzVector{x * c + z * s, y, z * c - x * s};
    };
    const qzVector p1 = local(camera), p2 = local(player);
    if ((p1.z >= 0.0f) == (p2.z >= 0.0f) || p1.z == p2.z) return false;
    // With the camera at z = 60, y = 40 and the player at z = -20, y = 0, t is -60 / -80 = 0.75
    // and the line meets the plane at y = 40 - 40 * 0.75 = 10. The side test above keeps the
    // divisor from being zero.
    const float t = -p1.z / (p2.z - p1.z);
    const float x = p1.x + (p2.x - p1.x) * t, y = p1.y + (p2.y - p1.y) * t;
    return x > -30.0f && x < 30.0f && y > -10.0f && y < 50.0f;
}

// Sets up the essentials or leaves the task for another try: the handlers are replaced only once
// both children and the work block exist. The land object is optional, so its users check for
// null.
void KeydoorInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    Task* trigger = TaskCreateChild(kTaskEntity, TriggerExec, task);
    if (!trigger) return;
    Task* wall = TaskCreateChild(kTaskEntity, KeydoorWallExec, task);
    auto* w = wall ? static_cast<KeydoorWork*>(MemCallocTagged(1, sizeof(KeydoorWork), kSource, __LINE__)) : nullptr;
    // A failed wall leaves w null as well, so this one test covers both failures.
    if (!w) {
        TaskDeleteChildren(task); // the entry runs again next frame
        return;
    }
    for (Task* child : {trigger, wall}) {
        child->entity->pos = e->pos;
        child->entity->rot = {0, e->rot.y, 0};
    }
    // The zeroed block already means closed with no lift, but a next of 0 would be a request for
    // kDoorClosed.
    w->next = -1;
    w->trigger = trigger;
    w->rest = e->pos;
    task->spare1.p = w;
    TakeSlot(task);
    task->exec = KeydoorExec;
    task->display = KeydoorDisplay;
    task->displaySorted = KeydoorDisplayTranslucent;
    task->destructor = KeydoorDestroy;
    const int pair = KeyPairIndex(e);
    if (const auto* record = static_cast<const LandObjectRecord*>(Symbol("pc_keydoor_land%d", pair))) {
        if (qzObject* land = LandDynamicAlloc()) {
            std::memcpy(land, record->node, sizeof record->node);
            land->evalFlags &= ~0x3u;
            land->ang[0] = 0;
            land->ang[1] = e->rot.y;
            land->ang[2] = 0;
            land->scl[0] = land->scl[1] = land->scl[2] = 1.0f;
            land->pos[0] = e->pos.x;
            land->pos[1] = e->pos.y;
            land->pos[2] = e->pos.z;
            w->land = land;
            LandDynamicAdd(0x48000001u, land, task);
        }
    }
    CollisionShape box = {};
    box.kind = kShapeBox;
    box.contact = 0x70;
    box.damage = 0x0C;
    box.flags = 0x2000;
    box.centre = {0.0f, 50.0f, -50.0f};
    box.a = 100.0f;
    box.b = 100.0f;
    box.c = 10.0f;
    CollisionInit(trigger, &box, 1, 4);
    CollisionShape shapes[2] = {};
    shapes[0].kind = kShapeOrientedCylinder;
    shapes[0].contact = 0xFF;
    shapes[0].damage = 0x0C;
    shapes[0].flags = 0x2000;
    shapes[0].centre = {0.0f, 2.5f, 2.5f};
    shapes[0].a = 2.5f;
    shapes[0].b = 30.0f;
    shapes[1].kind = kShapeBox;
    shapes[1].contact = 0xFF;
    shapes[1].damage = 0x0C;
    shapes[1].flags = 0x2000;
    shapes[1].centre = {0.0f, 25.0f, 2.5f};
    shapes[1].a = 30.0f;
    // Only a starting value: KeydoorWallExec sets it to 30 while the door is closed or shut.
    shapes[1].b = 22.5f;
    shapes[1].c = 2.5f;
    CollisionInit(wall, shapes, 2, 4);
}

void KeydoorExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    KeydoorWork* w = KeydoorWorkOf(task);
    TakeSlot(task);
    KeydoorStep(task, Crossed(task));
    // Kept to pass on this frame's vertical movement: about 0.133 while rising, and minus the
    // whole lift reached when the door slams.
    const float before = e->pos.y;
    e->pos.y = w->rest.y + w->lift;
    if (auto* motion = static_cast<TaskWork3*>(task->work3)) {
        motion->w[5].f = e->pos.y - before;
        motion->w[1].f = e->pos.y - before;
    }
    if (w->land) w->land->pos[1] = e->pos.y;
    if (PlayerWithinRadius(&e->pos, 81.0f)) e->flags |= 0x100;
    else e->flags &= static_cast<std::uint16_t>(~0x100u);
}

// The land object leaves the dynamic list before it is freed. Slots are compared by task, so one
// since taken by another door is left alone.
void KeydoorDestroy(Task* task) {
    if (KeydoorWork* w = KeydoorWorkOf(task)) {
        if (w->land) {
            LandDynamicRemove(task, w->land);
            LandDynamicFree(w->land);
        }
        MemFreeTagged(w, kSource, __LINE__);
    }
    task->spare1.p = nullptr;
    for (Task*& slot : KeydoorSlots)
        if (slot == task) slot = nullptr;
}

void KeydoorWallExec(Task* task) {
    Task* door = task->parent;
    if (door && door->entity) {
        task->entity->pos = door->entity->pos;
        task->entity->rot = {0, door->entity->rot.y, 0};
    }
    const KeydoorWork* w = door ? KeydoorWorkOf(door) : nullptr;
    if (w && task->entity->colli && task->entity->colli->shapeCount > 1) {
        // Open counts as moving too, so the shorter box holds from the rise until the door is
        // shut. The radius is recalculated because the shape's size may have changed.
        const bool moving = w->state >= kDoorRising && w->state <= kDoorClosing;
        task->entity->colli->shapes[1].b = moving ? 22.5f : 30.0f;
        CollisionCalcRadius(task);
    }
    CollisionListAdd(task);
}

// The frame stays at rest and only the leaf gets the lift. A leaf that blocks the view is left to
// KeydoorDisplayTranslucent, which makes the same test, so the two passes do not both draw it.
void KeydoorDisplay(Task* task) {
    const EntityData* e = task->entity;
    const KeydoorWork* w = KeydoorWorkOf(task);
    if (!w || !qzMtxPush()) return;
    const int pair = KeyPairIndex(e);
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400u;
    qzMtxTranslateOrTop(nullptr, w->rest.x, w->rest.y, w->rest.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    DrawModel("pc_keydoor_frame%d", "pc_keydoor_frame_tex%d", pair);
    if (!ViewBlocked(task)) {
        qzMtxTranslateOrTop(nullptr, 0.0f, w->lift, 0.0f);
        DrawModel("pc_keydoor_leaf%d", "pc_keydoor_leaf_tex%d", pair);
    }
    qzControlFlags = saved;
    qzMtxPop();
}

void KeydoorDisplayTranslucent(Task* task) {
    const EntityData* e = task->entity;
    const KeydoorWork* w = KeydoorWorkOf(task);
    if (!w || !ViewBlocked(task) || !qzMtxPush()) return;
    const int pair = KeyPairIndex(e);
    const std::uint32_t saved = qzControlFlags;
    const std::uint32_t words[2] = {RenderStateWords[1], RenderStateWords[2]};
    qzControlFlags |= 0x800u;
    RenderStateWords[1] = 0xFFu;  // material alpha
    RenderStateWords[2] = 0x800u; // blend
    qzMtxTranslateOrTop(nullptr, w->rest.x, w->rest.y + w->lift, w->rest.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (auto* tex = static_cast<qzTexList*>(Symbol("pc_keydoor_leaf_tex%d", pair))) qzTexListSetCurrent(tex);
    // The tint's top byte is its alpha: 0x65 is 101 of 255, about 40 percent.
    if (auto* m = static_cast<qzChunkModel*>(Symbol("pc_keydoor_leaf%d", pair))) DrawChunkModelLeadTinted(0x65FFFFFFu, m);
    qzControlFlags = saved;
    RenderStateWords[1] = words[0];
    RenderStateWords[2] = words[1];
    qzMtxPop();
}
