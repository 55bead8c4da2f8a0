// Stage 26's alarm eyes "ObjectEyeExec": called by a robot's alarm onto free
// slots of a ring of twelve around player 1 (slots behind a wall or near the
// camera are not free). Each eye aims at the player and fires a hurting beam
// for 30 frames, then spins, stretches and fades out; the alarm ends with the
// last eye.
#include <cmath>
#include <cstring>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/effect/ef_drawservice.h"
#include "src/stg26_GrvQuarter/o_gq_robot.h"
#include "src/world/land.h"

// Runs the eyes from slot choice to removal. EyeCandidatesFind must run first: it tests the ring
// around player 1 and packs the free slots into a list, and ObjectEyeCreate then draws one slot at
// random and takes it off that list. ObjectEyeExec steps an eye through the state table, switching
// at the start of the call after nextState was set, while ObjectEyeDisplay draws from the same
// work. EyeLiveCount goes up in create and down in ObjectEyeDestroy; the robot's alarm waits for
// it to reach zero.
std::int32_t EyeCandidates[kEyeSlots];
std::int32_t EyeCandidateCount;
std::int32_t EyeSlotFree[kEyeSlots];
std::int32_t EyeLiveCount;

namespace {

constexpr const char* kSource = "o_gq_eye";
constexpr int kSeBeam = 0x0006;
// A twelfth of the 0x10000 turn, rounded down: twelve steps make 65532, so the ring closes 4 units
// short.
constexpr std::int32_t kSlotAngle = 0x1555;
constexpr float kRise = 20.0f;

ObjectEyeWork* WorkOf(Task* task) { return static_cast<ObjectEyeWork*>(task->work4); }

qzVector SlotOffset(int k) {
    const std::int32_t a = k * kSlotAngle;
    return {qzSinAng(a) * kEyeRadius, kRise, qzCosAng(a) * kEyeRadius};
}

bool PlayRuns() { return PadInputLive && StageOver != 1 && EventHoldMask == 0 && !EventPlaying; }

float DistanceToPlayer(const EntityData* e) {
    const EntityData* p = PlayerEntities[0];
    if (!p) return 0.0f;
    const float dx = e->pos.x - p->pos.x, dy = e->pos.y - p->pos.y, dz = e->pos.z - p->pos.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

CollisionShape EyeShape() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x77;
    s.damage = 0x0C;
    s.flags = 0x2000;
    s.a = 5.0f;
    return s;
}

CollisionShape BeamShape() {
    CollisionShape s{};
    s.kind = kShapeOrientedCylinder;
    s.contact = 0x70;
    s.damage = 0x22;
    s.flags = 0x600;
    s.centre = {0.0f, 1.7276f, -3.2056f};
    s.a = 2.5f;
    s.b = 1.0f;
    s.angX = 0x4000;
    return s;
}

void SetBeam(Task* task, float length) {
    CollisionInfo* c = task->entity->colli;
    if (c && c->shapeCount > 1) c->shapes[1].b = length;
}

void FireStart(Task* task, ObjectEyeWork*) {
    SePlay(kSeBeam, task, 0, 0);
    SeSetVolumeOwned(task, -1, 25);
}

// Grows the beam while aiming, then sends it off with the aim frozen. frames counts from 0: for a
// player 40 away the length is 10 a frame, so 40 on frame 4 and 200 on frame 20. Frames 21 to 30
// leave the length alone and shift the beam by 10 each, to -100.
void FireFrame(Task* task, ObjectEyeWork* w) {
    EntityData* e = task->entity;
    const float d = DistanceToPlayer(e);
    if (w->phase == 0) {
        // The direction runs from the player to the eye, so the eye's -z side, where the beam
        // lies, faces the player.
        if (const EntityData* p = PlayerEntities[0])
            DirToAngles(&e->rot.x, e->pos.x - p->pos.x, e->pos.y - p->pos.y, e->pos.z - p->pos.z, &e->rot.y);
        w->beamLength = d * 0.25f * static_cast<float>(w->frames);
        SetBeam(task, w->beamLength);
        if (w->frames == 20) {
            w->phase = 1;
            w->beamStep = d * 0.25f;
        }
    } else {
        w->beamShift -= w->beamStep;
    }
    if (w->frames == 30) w->nextState = kEyeVanish;
}

// The beam's collision length is zeroed too, because ObjectEyeExec keeps listing the eye for
// collision while it vanishes.
void VanishStart(Task* task, ObjectEyeWork* w) {
    w->beamLength = 0.0f;
    SetBeam(task, 0.0f);
    w->spinSpeed = 1024;
    w->widthSpeed = -0.015f;
    w->heightSpeed = 0.04f;
    w->brightnessSpeed = -0.01f;
}

// Speeds change before they are applied, so the fade accelerates. From 1.0, width passes zero on
// the 23rd call; brightness is about 0.01 on the 24th and below zero on the 25th, which ends the
// eye.
void VanishFrame(Task* task, ObjectEyeWork* w) {
    w->spinSpeed += 256;
    w->widthSpeed -= 0.0025f;
    w->heightSpeed += 0.01f;
    w->brightnessSpeed -= 0.0025f;
    w->spinAngle += w->spinSpeed;
    w->width += w->widthSpeed;
    // A negative width would mirror the model and make it grow again.
    if (w->width < 0.0f) w->width = 0.0f;
    w->height += w->heightSpeed;
    w->brightness += w->brightnessSpeed;
    if (w->brightness < 0.0f) {
        w->brightness = 0.0f;
        task->exec = TaskDelete;
    }
}

void NewFrame(Task*, ObjectEyeWork* w) { w->nextState = kEyeFire; }

struct StateRow {
    void (*start)(Task*, ObjectEyeWork*);
    void (*frame)(Task*, ObjectEyeWork*);
};
// Indexed by state, so the rows must keep the order new, fire, vanish. A start may be null, a
// frame may not.
constexpr StateRow kStates[3] = {{nullptr, NewFrame}, {FireStart, FireFrame}, {VanishStart, VanishFrame}};

} // namespace

// Maps r from 0 to 1 onto an index: 0.5 of 7 gives 3, and r = 1 is pulled back to the last entry.
// count must be at least 1, since 0 would give -1.
int EyePickIndex(float r, int count) {
    const int i = static_cast<int>(r * static_cast<float>(count));
    return i < count ? i : count - 1;
}

void EyeCandidatesFind() {
    EyeCandidateCount = 0;
    const EntityData* p = PlayerEntities[0];
    const CameraView* camera = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    for (int k = 0; k < kEyeSlots; ++k) {
        EyeSlotFree[k] = 0;
        if (!p) continue;
        const qzVector o = SlotOffset(k);
        const qzVector point = {p->pos.x + o.x, p->pos.y + o.y, p->pos.z + o.z};
        const float length = std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z);
        LandRayQuery q{};
        q.range = length;
        q.start = p->pos;
        q.direction = {o.x / length, o.y / length, o.z / length};
        // The ray spans exactly from the player to the slot, so a hit means land stands between
        // them.
        if (LandRayHit(&q)) continue;
        if (camera) {
            const float dx = point.x - camera->position.x, dy = point.y - camera->position.y,
                        dz = point.z - camera->position.z;
            if (dx * dx + dy * dy + dz * dz < kEyeRadius * kEyeRadius) continue;
        }
        EyeCandidates[EyeCandidateCount++] = k;
        EyeSlotFree[k] = 1;
    }
}

void ObjectEyeCreate(int number) {
    const EntityData* p = PlayerEntities[0];
    if (!p || EyeCandidateCount <= 0) return;
    Task* task = TaskCreateWithWork(kTaskEntity | kTaskWork3, 2, ObjectEyeExec, "ObjectEyeExec");
    if (!task) return;
    auto* w = static_cast<ObjectEyeWork*>(MemCallocTagged(1, sizeof(ObjectEyeWork), kSource, __LINE__));
    if (!w) {
        // The destructor is not set yet, so this failed eye does not lower EyeLiveCount, which it
        // never raised.
        TaskDelete(task);
        return;
    }
    *w = {};
    w->nextState = -1;
    w->width = w->height = w->brightness = 1.0f;
    task->work4 = w;
    task->display = ObjectEyeDisplay;
    task->destructor = ObjectEyeDestroy;
    const int i = EyePickIndex(static_cast<float>(platform::crt::Rand()) / 32768.0f, EyeCandidateCount);
    const int slot = EyeCandidates[i];
    // Closes the gap so that no two eyes of one alarm share a slot: taking index 0 from {2, 5, 9}
    // leaves {5, 9}.
    for (int k = i; k + 1 < EyeCandidateCount; ++k) EyeCandidates[k] = EyeCandidates[k + 1];
    --EyeCandidateCount;
    w->slot = slot;
    EntityData* e = task->entity;
    const qzVector o = SlotOffset(slot);
    e->pos = {p->pos.x + o.x, p->pos.y + o.y, p->pos.z + o.z};
    DirToAngles(&e->rot.x, o.x, o.y, o.z, &e->rot.y);
    e->rot.z = 0;
    const CollisionShape shapes[2] = {EyeShape(), BeamShape()};
    CollisionInit(task, shapes, 2, 4);
    ++EyeLiveCount;
    task->spare1.i = number;
}

void ObjectEyeExec(Task* task) {
    ObjectEyeWork* w = WorkOf(task);
    if (w->nextState != -1) {
        w->state = w->nextState;
        w->nextState = -1;
        w->frames = 0;
        if (kStates[w->state].start) kStates[w->state].start(task, w);
    }
    kStates[w->state].frame(task, w);
    ++w->frames;
    if (task->exec == TaskDelete) return;
    const bool runs = PlayRuns();
    if (w->state == kEyeVanish || runs) CollisionListAdd(task);
    // When play stops, an eye that is new or firing is sent to vanish on the next call, whatever
    // state it had asked for. Vanishing eyes carry on regardless and still reach their deletion.
    if (!runs && w->state != kEyeVanish) w->nextState = kEyeVanish;
}

// Draws with brightness in all four constant colour components. The control flags and three state
// words are put back afterwards, but the constant colour is left at zero, not at its earlier
// value.
void EyeGlowDraw(qzChunkModel* eye, float brightness) {
    if (!eye) return;
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t words[3] = {RenderStateWords[0], RenderStateWords[1], RenderStateWords[2]};
    qzControlFlags = (flags & ~0x220u) | 0x8810u;
    RenderStateWords[0] = 0x900u;
    RenderStateWords[1] = 0xFFu;
    RenderStateWords[2] = 0xB00u;
    // The glow mode takes the constant colour for the materials' own.
    for (float& c : ConstantColor) c = brightness;
    qzChunkModelDrawCached(eye);
    for (float& c : ConstantColor) c = 0.0f;
    for (int k = 0; k < 3; ++k) RenderStateWords[k] = words[k];
    qzControlFlags = flags;
}

void ObjectEyeDisplay(Task* task) {
    ObjectEyeWork* w = WorkOf(task);
    if (!w) return;
    auto* eye = static_cast<qzChunkModel*>(DataLibGetSymbol("stg26_eye"));
    const EntityData* e = task->entity;
    if (!eye || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("stg26_eye_tex"))) qzTexListSetCurrent(list);
    if (w->state == kEyeVanish) {
        // The last transform acts on the model first: the eye is aimed, then stretched along the
        // upright axis, then spun about it. With the scale called after the aim, it would stretch
        // along its own tilted axis.
        if (w->spinAngle) qzMtxRotYOrTop(nullptr, w->spinAngle);
        qzMtxScale(w->width, w->height, w->width);
        if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
        if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
        EyeGlowDraw(eye, w->brightness);
        qzMtxPop();
        return;
    }
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    qzChunkModelDrawCached(eye);
    if (w->state == kEyeFire) {
        if (auto* beam = static_cast<qzChunkModel*>(DataLibGetSymbol("stg26_eye_beam"))) {
            qzMtxTranslateOrTop(nullptr, 0.0f, 1.7276f, w->beamShift - 3.2056f);
            const std::uint32_t flags = qzControlFlags;
            const std::uint32_t word = RenderStateWords[2];
            qzControlFlags |= 0x8000u;
            RenderStateWords[2] = 0x900u;
            const qzVector scale = {1.0f, 1.0f, w->beamLength};
            DrawModelScaledMax(&scale, beam);
            if (qzCurrentMaterial)
                qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
            qzControlFlags = flags;
            RenderStateWords[2] = word;
        }
    }
    qzMtxPop();
}

// A missing work means nothing was counted or it has already been released, so the count drops
// once per eye.
void ObjectEyeDestroy(Task* task) {
    if (!task->work4) return;
    MemFreeTagged(task->work4, kSource, __LINE__);
    task->work4 = nullptr;
    --EyeLiveCount;
}
