// The keys "KEY" and the key holes "KEYHOLE" of stage 28. A key is carried
// to the key hole of its pair and set down on it; it spirals in, settles and
// locks; the key hole then sinks 7.5 units with the key, which opens the key
// door of the pair. A lost key goes home when player 1 comes back to its
// home while the key is out of sight.
#include "src/stage_kit/sand/o_pc_key.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/Base/Log.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/object/comobj.h"
#include "src/object/comobj_physics.h"
#include "src/object/stage_draw_services.h"
#include "src/player/player.h"
#include "src/stage_kit/sand/o_dc_sandglass.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

// Two state machines, one for the key and one for its key hole, find each other through these slot
// tables, indexed by pair number. A state asks for a change by writing next, and the Step function
// takes it up on its following call. The key goes from loose through sinking and settling to
// locked; the key hole sees the locked state in the key's work, then lowers itself, its land and
// the key together. Each Exec writes its task into the slot again, and each Destroy clears it, so
// users of a slot must expect null.
Task* KeySlots[kKeyPairs];
Task* KeyholeSlots[kKeyPairs];

namespace {

constexpr const char* kSource = "o_pc_key";
// While this bit is set, LooseExec makes the key follow its holder, and KeyDisplay draws the body
// without the pulse.
constexpr std::uint16_t kEntityCarried = 0x8000;
// Height above the key hole at which a sinking key comes to rest; KeyInHoleCheck tests around the
// same height.
constexpr float kLockHeight = 10.0f;
// Final height above the key hole, 2.8719 below kLockHeight; settling covers that difference.
constexpr float kSettledHeight = 7.1281f;

float Distance(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool PlayerOneWithin(const qzVector& point, float r) {
    const EntityData* p = PlayerEntities[0];
    return p && Distance(p->pos, point) < r;
}

// Null while no key hole of the pair holds the slot, so callers must test the result.
Task* HoleOf(Task* key) { return KeyholeSlots[KeyPairIndex(key->entity)]; }

void* Symbol(const char* format, int pair) {
    char name[48];
    std::snprintf(name, sizeof name, format, pair);
    return DataLibGetSymbol(name);
}

void UseList(const char* format, int pair) {
    if (auto* list = static_cast<qzTexList*>(Symbol(format, pair))) qzTexListSetCurrent(list);
}

void DrawPlain(const char* format, int pair) {
    if (auto* model = static_cast<qzChunkModel*>(Symbol(format, pair))) qzChunkModelDrawCached(model);
}

// The loose key's body glows: the renderer's constant colour (alpha 1.0,
// red, green and blue the pulse) in place of its own colours.
void DrawPulsing(const char* format, int pair, float pulse) {
    if (auto* model = static_cast<qzChunkModel*>(Symbol(format, pair))) ModelDrawConstColour(model, 1.0f, pulse, pulse, pulse);
}

void DrawTinted(const char* format, int pair, std::uint32_t colour) {
    if (auto* model = static_cast<qzChunkModel*>(Symbol(format, pair))) DrawChunkModelLeadTinted(colour, model);
}

// --- Key collision ---

void LooseShapes(Task* key) {
    CollisionShape shapes[3] = {};
    shapes[0].kind = kShapeCylinder;
    shapes[0].contact = 0x70;
    shapes[0].flags = 0x2400;
    shapes[0].centre = {0.0f, 2.0f, 0.0f};
    shapes[0].a = 15.0f;
    shapes[0].b = 4.0f;
    shapes[1].kind = kShapeCylinder;
    shapes[1].contact = 0x27;
    shapes[1].flags = 0x2000;
    shapes[1].centre = {0.0f, 2.0f, 0.0f};
    shapes[1].a = 0.2f;
    shapes[1].b = 4.5f;
    shapes[2].kind = kShapeSphere;
    shapes[2].contact = 0x77;
    shapes[2].a = 3.8f;
    CollisionInit(key, shapes, 3, 9);
}

void FixedShape(Task* key) {
    CollisionShape shape = {};
    shape.kind = kShapeCylinder;
    shape.contact = 0x27;
    shape.flags = 0x2000;
    shape.centre = {0.0f, 2.0f, 0.0f};
    shape.a = 0.2f;
    shape.b = 4.5f;
    CollisionInit(key, &shape, 1, 4);
}

void PhysicsFree(Task* key) {
    if (key->work3) ComObjPhysicsFree(key);
    // Clearing the pointer lets LooseExec and KeyDestroy both call this, and lets LooseEnter tell
    // that new physics are needed.
    key->work3 = nullptr;
}

void Hum(Task* task, int id, int volume) {
    if (PlayerOneWithin(task->entity->pos, 100.0f)) SePlayTimedOnTask(task, id, volume, 15);
}

void OwnedLoud(Task* key, int id) {
    // An address one past the task serves as a separate owner token, so the volume set below is
    // addressed to this sound and not to the task's own hum. It is never read through.
    const void* owner = reinterpret_cast<const char*>(key) + 1;
    SePlay(id, owner, 0, 0);
    SeSetVolumeOwned(owner, -1, 125);
}

// --- Key states ---

void LooseEnter(Task* key) {
    // A key that returned home still has its shapes and physics, so entering the loose state again
    // must not create them twice.
    if (key->work3) return;
    LooseShapes(key);
    ObjectSetCarryKind(key->entity, 10);
    // If the physics cannot be created the key stays loose without them, which is why the users of
    // work3 test it.
    if (ComObjPhysics* ph = ComObjPhysicsCreate(&key->entity->pos)) {
        ph->wallRestitution = 0.5f;
        ph->floorRestitution = 0.25f;
        ph->floorFriction = 0.5f;
        ph->flags |= 0x18u;
        key->work3 = ph;
    }
}

void LooseExec(Task* key) {
    EntityData* e = key->entity;
    KeyWork* w = KeyWorkOf(key);
    // A carried key skips the tests for the key hole and the way home, so it cannot lock or return
    // while held.
    if (e->flags & kEntityCarried) {
        const int n = PlayerIndexByHeldObject(key);
        if (n >= 0 && PlayerEntities[n]) {
            const qzAngle3& r = PlayerEntities[n]->rot;
            // Turns the key against its holder's yaw: a player at 0x1000 gives the key 0x3000.
            e->rot = {r.x, 0x4000 - r.y, r.z};
        }
        if (key->work3) ComObjPhysicsStep(key);
        return;
    }
    // Levels the key again after it has been carried with the player's tilt.
    e->rot.x = 0;
    e->rot.z = 0;
    if (KeyInHoleCheck(key)) {
        w->next = kKeySinking;
        // The loose shapes go before SinkingEnter builds the fixed one, and the physics go because
        // SinkingExec moves the key itself. The return keeps this frame from going on with what
        // was just freed.
        CollisionFree(key);
        PhysicsFree(key);
        e->flags &= static_cast<std::uint16_t>(~0x240u);
        return;
    }
    // Both are needed: the key must be lost and out of sight, and player 1 must stand within 15
    // units of its home.
    if (KeyShouldReturnHome(key) && PlayerOneWithin(w->home, 15.0f)) {
        w->next = kKeyReturning;
        return;
    }
    Hum(key, 0x0006, -15);
    if (key->work3) ComObjPhysicsStep(key);
}

void SinkingEnter(Task* key) {
    FixedShape(key);
    OwnedLoud(key, 0x0008);
}

// Pulls the key towards the key hole's axis while damping its sideways speed, which bends its path
// into a spiral. With a steady pull the speed settles at 0.18, since 0.9 * (0.18 + 0.02) = 0.18.
// Without a key hole the key stays where it is.
void SinkingExec(Task* key) {
    EntityData* e = key->entity;
    KeyWork* w = KeyWorkOf(key);
    Task* hole = HoleOf(key);
    if (hole && hole->entity) {
        const qzVector& h = hole->entity->pos;
        e->rot.y += 0x180;
        float dx = h.x - e->pos.x, dz = h.z - e->pos.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        // A key exactly over the centre has length 0; the test avoids dividing by it and leaves
        // the pull at zero.
        if (length > 0.0f) {
            dx /= length;
            dz /= length;
        }
        w->velocity.x += 0.02f * dx;
        w->velocity.z += 0.02f * dz;
        w->velocity.y -= 0.08f;
        w->velocity.x *= 0.9f;
        w->velocity.z *= 0.9f;
        const float speedSq = w->velocity.x * w->velocity.x + w->velocity.z * w->velocity.z;
        const float restSq = (h.x - e->pos.x) * (h.x - e->pos.x) + (h.z - e->pos.z) * (h.z - e->pos.z);
        // Done when the key is down and its next step would be longer than the way left: speed 0.1
        // at distance 0.05 compares 0.01 with 0.0025. The exact height comparison works because
        // the clamp below stores the same sum. The frame limit ends a spiral that does not close.
        if ((e->pos.y == h.y + kLockHeight && speedSq > restSq) || w->frames > 900) {
            e->pos = {h.x, h.y + kLockHeight, h.z};
            w->next = kKeySettling;
        } else {
            e->pos.x += w->velocity.x;
            e->pos.y += w->velocity.y;
            e->pos.z += w->velocity.z;
            if (e->pos.y < h.y + kLockHeight) e->pos.y = h.y + kLockHeight;
        }
    }
    CollisionListAdd(key);
}

// Lines the key up with the key hole. The speed must be cleared because the fall speed kept
// growing while the key was held at the lock height.
void SettlingEnter(Task* key) {
    if (Task* hole = HoleOf(key); hole && hole->entity) key->entity->rot.y = hole->entity->rot.y;
    KeyWorkOf(key)->velocity = {0.0f, 0.0f, 0.0f};
}

// Drops the key the last 2.8719 units. The fall after n frames is 0.04 * n * (n + 1), so the
// eighth frame, at 2.88, reaches the floor.
void SettlingExec(Task* key) {
    EntityData* e = key->entity;
    KeyWork* w = KeyWorkOf(key);
    if (Task* hole = HoleOf(key); hole && hole->entity) {
        const float floor = hole->entity->pos.y + kSettledHeight;
        w->velocity.y -= 0.08f;
        e->pos.y += w->velocity.y;
        if (e->pos.y <= floor || w->frames > 180) {
            e->pos.y = floor;
            w->next = kKeyLocked;
        }
    }
    Hum(key, 0x0006, -15);
    CollisionListAdd(key);
}

void LockedEnter(Task* key) { OwnedLoud(key, 0x0009); }
// Does not move the key; from here on KeyholeStep lowers it.
void LockedExec(Task* key) { CollisionListAdd(key); }
void ReturningEnter(Task* key) { key->entity->pos = KeyWorkOf(key)->home; }
// Returning lasts one frame: the enter function puts the key at its home, and this asks for the
// loose state.
void ReturningExec(Task* key) { KeyWorkOf(key)->next = kKeyLoose; }

using KeyFn = void (*)(Task*);
// Both tables are indexed by the state number, so their entries must keep the order of the key
// states.
constexpr KeyFn kKeyEnter[5] = {LooseEnter, SinkingEnter, SettlingEnter, LockedEnter, ReturningEnter};
constexpr KeyFn kKeyExec[5] = {LooseExec, SinkingExec, SettlingExec, LockedExec, ReturningExec};

// Tests a single point against a 640 by 480 screen centred on 0, without regard to the model's
// size. A point that cannot be projected counts as off screen.
bool OnScreen(const qzVector& point) {
    qzVector v;
    qzPointTransform(&qzViewMatrix, &point, &v, 0);
    float x = 0.0f, y = 0.0f;
    if (!ViewToScreen(&v, &x, &y)) return false;
    return std::fabs(x) < 320.0f && std::fabs(y) < 240.0f;
}

const CameraView* CurrentCamera() {
    if (CameraViewIndex < 0 || CameraViewIndex >= kCameraMax) return nullptr;
    return CameraViews[CameraViewIndex];
}

void TakeKeySlot(Task* key) { KeySlots[KeyPairIndex(key->entity)] = key; }
void TakeHoleSlot(Task* hole) { KeyholeSlots[KeyPairIndex(hole->entity)] = hole; }

template <std::size_t N>
void ClearSlot(Task* (&slots)[N], Task* task) {
    for (Task*& slot : slots)
        if (slot == task) slot = nullptr;
}

} // namespace

// The sign and the fraction of the placement's third parameter are dropped: -2.5 and 2 both give 2
// before the remainder. The remainder keeps the index inside the slot tables.
int KeyPairIndex(const EntityData* entity) {
    return static_cast<int>(std::fabs(entity->scale.z)) % kKeyPairs;
}

KeyWork* KeyWorkOf(Task* key) { return static_cast<KeyWork*>(key->spare1.p); }
KeyholeWork* KeyholeWorkOf(Task* hole) { return static_cast<KeyholeWork*>(hole->spare1.p); }

// The distance is measured on the ground and the height separately. Over a key hole at height 0, a
// key at height 11 passes and one at 12 does not, as the difference must be below 2.
bool KeyInHoleCheck(Task* key) {
    Task* hole = HoleOf(key);
    if (!hole || !hole->entity || KeyWorkOf(key)->state != kKeyLoose) return false;
    const qzVector& k = key->entity->pos;
    const qzVector& h = hole->entity->pos;
    const float sq = (k.x - h.x) * (k.x - h.x) + (k.z - h.z) * (k.z - h.z);
    const float d = sq > 0.0f ? std::sqrt(sq) : 0.0f;
    return d < 23.3556f && std::fabs(k.y - (h.y + kLockHeight)) < 2.0f;
}

// A loose key at least 150 units from home counts as lost when the key or its home is off screen,
// or when either is 300 or more from the camera. With both in view and no camera to measure from,
// the answer is no. KeyDisplay asks the same question to show the key at its home.
bool KeyShouldReturnHome(Task* key) {
    const KeyWork* w = KeyWorkOf(key);
    const qzVector& at = key->entity->pos;
    if (w->state != kKeyLoose || Distance(at, w->home) < 150.0f) return false;
    if (!OnScreen(at) || !OnScreen(w->home)) return true;
    const CameraView* camera = CurrentCamera();
    if (!camera) return false;
    return Distance(at, camera->position) >= 300.0f || Distance(w->home, camera->position) >= 300.0f;
}

void KeyStep(Task* key) {
    KeyWork* w = KeyWorkOf(key);
    // A next of -1 means no change is waiting. The enter function runs before the new state's
    // first exec in the same call, and that exec sees frames at 0.
    if (w->next != -1) {
        w->state = w->next;
        w->next = -1;
        w->frames = 0;
        kKeyEnter[w->state](key);
    }
    kKeyExec[w->state](key);
    ++w->frames;
}

void KeyholeStep(Task* hole) {
    KeyholeWork* w = KeyholeWorkOf(hole);
    if (w->next != -1) {
        w->state = w->next;
        w->next = -1;
        w->frames = 0;
    }
    auto* motion = static_cast<TaskWork3*>(hole->work3);
    const int pair = KeyPairIndex(hole->entity);
    Task* key = KeySlots[pair];
    switch (w->state) {
    case kKeyholeWaiting:
        // This field carries the key hole's vertical movement for the frame, so it must be reset
        // whenever the key hole stands still.
        if (motion) motion->w[5].f = 0.0f;
        if (key && KeyWorkOf(key) && KeyWorkOf(key)->state == kKeyLocked) w->next = kKeyholeSinking;
        Hum(hole, 0x0007, 0);
        break;
    case kKeyholeSinking: {
        // 0.02 a frame, taken from the frame count so that the sum cannot
        // drift: the 375th frame reaches the bottom.
        const float before = w->depth;
        w->depth = -static_cast<float>(w->frames + 1) / 50.0f;
        if (w->depth <= kKeyholeDepth) {
            w->depth = kKeyholeDepth;
            w->next = kKeyholeSunk;
        }
        // Taken after the clamp, so the key goes down by exactly as much as the key hole, on the
        // last frame too.
        const float change = w->depth - before;
        if (motion) motion->w[5].f = change;
        // The land is placed from the entity's height plus the depth; the entity itself does not
        // move, which keeps KeyholeInit's height as the reference.
        if (w->land) w->land->pos[1] = hole->entity->pos.y + w->depth;
        if (key && key->entity) key->entity->pos.y += change;
        Hum(hole, 0x0007, 0);
        break;
    }
    default:
        if (motion) motion->w[5].f = 0.0f;
        break;
    }
    ++w->frames;
}

// --- Key ---

void KeyInit(Task* task) {
    EntityData* e = task->entity;
    Task* child = TaskCreateChild(kTaskEntity, KeyCarryChildExec, task);
    // Failing here leaves the task's callbacks unset, so the child is made first and everything
    // else waits for it.
    if (!child) return;
    child->entity->pos = e->pos;
    auto* w = static_cast<KeyWork*>(MemCallocTagged(1, sizeof(KeyWork), kSource, __LINE__));
    if (!w) {
        TaskDelete(child); // the entry runs again next frame
        return;
    }
    CollisionShape sphere = {};
    sphere.kind = kShapeSphere;
    sphere.contact = 0x70;
    sphere.damage = 0xD3;
    sphere.flags = 0x440400;
    sphere.centre = {0.0f, 4.5f, 0.0f};
    sphere.a = 5.0f;
    CollisionInit(child, &sphere, 1, 9);
    child->entity->mode = 6;
    // The starting position becomes the home, used for the return, the lost test and the floor
    // mark.
    w->home = e->pos;
    w->alpha = 1.0f;
    w->next = -1;
    task->spare1.p = w;
    // Entered directly with next at -1, so KeyStep does not enter the loose state a second time.
    kKeyEnter[kKeyLoose](task);
    TakeKeySlot(task);
    task->exec = KeyExec;
    task->display = KeyDisplay;
    task->destructor = KeyDestroy;
}

void KeyExec(Task* task) {
    TakeKeySlot(task);
    KeyStep(task);
    // Copied after the step, so it holds the flags as this frame's state left them.
    KeyWorkOf(task)->flagsCopy = task->entity->flags;
}

void KeyDestroy(Task* task) {
    PhysicsFree(task);
    if (KeyWork* w = KeyWorkOf(task)) {
        // Leaves the key's last state in its set entry; this must happen before the work is freed.
        if (task->setEntry) task->setEntry->user = static_cast<std::uint8_t>(w->state);
        MemFreeTagged(w, kSource, __LINE__);
    }
    task->spare1.p = nullptr;
    ClearSlot(KeySlots, task);
}

// Keeps the child's sphere on the key as it moves, and submits it for collision each time.
void KeyCarryChildExec(Task* task) {
    if (task->parent && task->parent->entity) task->entity->pos = task->parent->entity->pos;
    CollisionListAdd(task);
}

// Rises over 14 frames and falls over 44, between 0.4 and 1. Steps 14 and 15 both give 1, and
// steps 59 and 0 both give 0.4, so the cycle joins without a jump.
float KeyPulse(std::uint32_t t) {
    const std::uint32_t m = t % 60u;
    const float p = m < 15 ? static_cast<float>(m) / 14.0f : static_cast<float>(59 - m) / 44.0f;
    return 0.4f + 0.6f * p;
}

void KeyDisplay(Task* task) {
    const EntityData* e = task->entity;
    const KeyWork* w = KeyWorkOf(task);
    if (!w) return;
    const int pair = KeyPairIndex(e);
    const float h = KeyPulse(FrameCounter);
    UseList("pc_key_tex%d", pair);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotZOrTop(nullptr, e->rot.z);
        qzMtxRotXOrTop(nullptr, e->rot.x);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        if (w->state == kKeyLoose && !(e->flags & kEntityCarried)) DrawPulsing("pc_key_body%d", pair, h);
        else DrawPlain("pc_key_body%d", pair);
        DrawPlain("pc_key_detail%d", pair);
        qzMtxPop();
    }
    // While the key is lost, a second pulsing picture of it shows at its home, where player 1 has
    // to go to fetch it back.
    if (KeyShouldReturnHome(task) && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, w->home.x, w->home.y, w->home.z);
        DrawPulsing("pc_key_body%d", pair, h);
        DrawPlain("pc_key_detail%d", pair);
        qzMtxPop();
    }
    if (qzMtxPush()) {
        UseList("pc_key_home_tex%d", pair);
        // Drawn in every state at the home, raised by 0.2 to lie just above the floor.
        qzMtxTranslateOrTop(nullptr, w->home.x, w->home.y + 0.2f, w->home.z);
        DrawPlain("pc_key_home%d", pair);
        qzMtxPop();
    }
}

// --- Key hole ---

// A pooled copy of the key hole's land template; a missing template gives
// a key hole without a solid part.
void KeyholeInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const int pair = KeyPairIndex(e);
    qzObject* land = nullptr;
    if (const auto* record = static_cast<const LandObjectRecord*>(Symbol("pc_keyhole_land%d", pair))) {
        land = LandDynamicAlloc();
        // An exhausted pool retires the task, unlike a missing template, which lets the key hole
        // go on without land.
        if (!land) {
            Magic::Base::Log(Magic::Base::kLogError, "stg28", "no moving-land record for a key hole");
            ObjectRetire(task);
            return;
        }
        std::memcpy(land, record->node, sizeof record->node);
        land->evalFlags &= ~0x7u;
        land->ang[0] = 0;
        land->ang[1] = e->rot.y;
        land->ang[2] = 0;
        land->scl[0] = land->scl[1] = land->scl[2] = 1.0f;
        land->pos[0] = e->pos.x;
        land->pos[1] = e->pos.y;
        land->pos[2] = e->pos.z;
    }
    auto* w = static_cast<KeyholeWork*>(MemCallocTagged(1, sizeof(KeyholeWork), kSource, __LINE__));
    if (!w) {
        // The land is not registered yet, so it is handed back to the pool directly; otherwise its
        // record would be lost on this return.
        if (land) LandDynamicFree(land);
        return;
    }
    w->next = -1;
    w->land = land;
    task->spare1.p = w;
    TakeHoleSlot(task);
    task->exec = KeyholeExec;
    task->display = KeyholeDisplay;
    task->destructor = KeyholeDestroy;
    // Registered last, once nothing after it can fail, so the early returns have no registration
    // to undo.
    if (land) LandDynamicAdd(0x48000001u, land, task);
}

void KeyholeExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    TakeHoleSlot(task);
    KeyholeStep(task);
    task->entity->flags |= 0x100;
}

void KeyholeDestroy(Task* task) {
    if (KeyholeWork* w = KeyholeWorkOf(task)) {
        if (w->land) {
            // The land is taken off the list before its record goes back to the pool, and the work
            // goes last because it holds the pointer.
            LandDynamicRemove(task, w->land);
            LandDynamicFree(w->land);
        }
        MemFreeTagged(w, kSource, __LINE__);
    }
    task->spare1.p = nullptr;
    ClearSlot(KeyholeSlots, task);
}

// While waiting, each lamp runs 30 frames behind the one before, so the light travels: at t = 60
// lamp 0 is at 255 and lamp 1 at 127. In the later states the lamp number is not used, and all
// three flash together every 60 frames, brightest at steps 4 and 5.
std::uint32_t KeyholeLampColour(std::int32_t state, int lamp, std::uint32_t t) {
    int alpha;
    if (state == kKeyholeWaiting) {
        const std::uint32_t c = (t - static_cast<std::uint32_t>(30 * lamp)) % 180u;
        alpha = c < 60 ? static_cast<int>(255.0f * static_cast<float>(c) / 60.0f)
                       : static_cast<int>(255.0f * static_cast<float>(179 - c) / 119.0f);
    } else {
        const std::uint32_t m = t % 60u;
        alpha = m < 5 ? static_cast<int>(255.0f * static_cast<float>(m) * 0.25f)
                      : static_cast<int>(255.0f * static_cast<float>(59 - m) / 54.0f);
    }
    return static_cast<std::uint32_t>(alpha) << 24 | 0xFFFFFFu;
}

// Fades in and out over 180 frames while waiting, with a peak alpha of 192 at step 89, and is
// fully opaque from the sinking state on.
std::uint32_t KeyholeGlowColour(std::int32_t state, std::uint32_t t) {
    if (state != kKeyholeWaiting) return 0xFFFFFFFFu;
    const std::uint32_t b = t % 180u;
    const int alpha = b < 90 ? static_cast<int>(192.0f * static_cast<float>(b) / 89.0f)
                             : static_cast<int>(192.0f * static_cast<float>(179 - b) / 90.0f);
    return static_cast<std::uint32_t>(alpha) << 24 | 0xFFFFFFu;
}

void KeyholeDisplay(Task* task) {
    const EntityData* e = task->entity;
    const KeyholeWork* w = KeyholeWorkOf(task);
    if (!w || !qzMtxPush()) return;
    const int pair = KeyPairIndex(e);
    const std::uint32_t glow = KeyholeGlowColour(w->state, FrameCounter);
    UseList("pc_keyhole_tex%d", pair);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + 0.2f, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    DrawPlain("pc_keyhole_body%d", pair);
    DrawTinted("pc_keyhole_glow%d", pair, glow);
    // Adds to the matrix already set, so the moving part, its glow and the lamps sink with the
    // depth while the body drawn before stays put.
    qzMtxTranslateOrTop(nullptr, 0.0f, w->depth, 0.0f);
    DrawPlain("pc_keyhole_move%d", pair);
    DrawTinted("pc_keyhole_moveglow%d", pair, glow);
    for (int lamp = 0; lamp < 3; ++lamp) {
        char name[32];
        // Named by lamp number and not by pair, so every key hole draws the same three lamp
        // models.
        std::snprintf(name, sizeof name, "pc_keyhole_lamp%d", lamp);
        if (auto* model = static_cast<qzChunkModel*>(DataLibGetSymbol(name)))
            DrawChunkModelLeadTinted(KeyholeLampColour(w->state, lamp, FrameCounter), model);
    }
    qzMtxPop();
}
