// The fire statue family and its flame sprites.
#include "src/stage_kit/mine/fire_statue.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/mine/flooded_mine_objects.h"
#include "src/stage_kit/mine/mine_texlists.h"
#include "src/stage_kit/mine/suimen.h"
#include "src/world/set.h"

#include <algorithm>

// Drives statues that open their mouth, spit flames for a while, close it and pause, with one
// table row per stage for the differences. FireStatueCreate sets up the record and FireStatueExec
// runs the cycle through the entity's mode, index and counter: mode 1 burns, mode 2 pauses. A hit
// pushes the mouth back and silences the statue until it has slid out again. Flames are tasks of
// their own, started by ThrowFlame, which fly, grow and end by age or touch without reporting back
// to the statue.
const FireStatueRow FireStatueRows[kFireStatueStages] = {
    {5, "o_pp_firejizoo", "o_pp_firejizoo", 3.0f, 0.3f, -1, false, false, false, &Stage05ObjTex, &Stage05FlameTex},
    {6, "o_pm_firejizoo", "o_pm_firejizoo", 3.5f, 7.0f / 60.0f, 3, true, true, false, &Stage06ObjTex, &Stage06FlameTex},
    {7, "o_cm_firejizoo", "o_cm_firejizoo", 3.0f, 0.3f, 4, false, true, true, &Stage07ObjTex, &Stage07FlameTex},
};

namespace {

constexpr std::int32_t kMouthOpenStep = 145;
constexpr std::int32_t kMouthCloseStep = 182;
constexpr int kWindUp = 30;
constexpr int kHoldFrames = 300;
constexpr std::int32_t kMouthTilt = -4551;
// This must equal the centre of the second statue shape, since FireStatueExec rebuilds that centre
// from it.
const qzVector kMouthNode = {0.0f, 8.0f, -4.25f};

// The order matters: FireStatueExec moves shape 1, the mouth, with the push-back, while the body
// capsule stays put. Of the two, the mouth alone is flagged damageable.
const CollisionShape kStatueShapes[2] = {
    {0, kShapeCapsule, 0x77, 0, 0, {0.0f, 9.8f, 0.0f}, 5.0f, 10.0f, 0.0f, 0, 0, 0, 0},
    {0, kShapeSphere, 0x77, 0x20, kShapeDamageable, {0.0f, 8.0f, -4.25f}, 3.0f, 0.0f, 0.0f, 0, 0, 0, 0},
};
const CollisionShape kFlameShape = {0, kShapeSphere, 0x77, 0xe2, kShapeDamageable, {0.0f, 0.0f, 0.0f}, 2.0f, 0.0f,
                                    0.0f, 0, 0, 0, 0};

using platform::crt::Rand01;
// The factor is 65536 / 360 and the result is cut toward zero, so 90 degrees give 16383, not
// 0x4000.
std::int32_t Degrees(float degrees) { return static_cast<std::int32_t>(degrees * 182.044f); }

FireStatueWork* WorkOf(Task* task) { return static_cast<FireStatueWork*>(task->work2); }

int Clip(Task* task) { return ClipObjectByPlacementRange(task); }

std::uint16_t PhaseLength(const EntityData* e) {
    return static_cast<std::uint16_t>(static_cast<int>(e->scale.y) + 120);
}

qzMatrix StatueFrame(const EntityData* e) {
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    return m;
}

bool AboveWater(const FireStatueRow* row, const qzVector& at, float height) {
    if (!row->waterChecks) return true;
    return height > WaterHeightAt(&at) + 1.0f;
}

void ThrowFlame(Task* task, const FireStatueRow* row) {
    const EntityData* e = task->entity;
    const qzMatrix m = StatueFrame(e);
    // The last argument separates points from directions: true adds the statue's position, false
    // only turns the vector, as the throw direction below needs.
    const qzVector at = qzMtxApply(m, {0.0f, 9.0f, 6.0f}, true);
    if (!AboveWater(row, at, at.y)) return;
    const qzVector forward = qzMtxApply(m, {0.0f, 0.0f, 1.5f}, false);
    // The placement's z scale sets the throwing speed: 0 throws at 1.5 units a frame, 1 at 3. The
    // random part adds at most 0.05 either way on each axis.
    const float factor = e->scale.z + 1.0f;
    qzVector velocity;
    velocity.x = (Rand01() - 0.5f) * 0.1f + factor * forward.x;
    velocity.y = (Rand01() - 0.5f) * 0.1f + factor * forward.y;
    velocity.z = (Rand01() - 0.5f) * 0.1f + factor * forward.z;
    const float size = 2.2f + Rand01() * 0.8f;
    FireFlameStart(row, at, velocity, size);
}

// Without windUp the index keeps its value. The change from burning to pause loads 30 into it, and
// nothing counts it down until the mouth is open again, so the later change back to burning can
// pass false and still get its wind-up.
void Ignite(EntityData* e, std::uint8_t mode, bool windUp) {
    e->mode = mode;
    if (windUp) e->index = kWindUp;
    e->counter = PhaseLength(e);
}

void FogBack(int mode) {
    if (!FogSuppressed) QXVFogSet(mode, qzFog.near, qzFog.far, qzFog.colour);
}

void FlameDestructor(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, "JizooFireExec", __LINE__);
    task->work2 = nullptr;
}

} // namespace

const FireStatueRow* FireStatueRowOf(int stage) {
    for (const FireStatueRow& row : FireStatueRows)
        if (row.stage == stage) return &row;
    return nullptr;
}

void FireStatueCreate(Task* task, const FireStatueRow* row) {
    if (Clip(task)) return;
    auto* w = static_cast<FireStatueWork*>(MemCallocTagged(1, sizeof(FireStatueWork), row->source, __LINE__));
    if (!w) {
        // Without a record the statue cannot run, so the task deletes itself on its next turn.
        task->exec = TaskDelete;
        return;
    }
    w->row = row;
    task->work2 = w;
    task->exec = FireStatueExec;
    task->display = FireStatueDisplay;
    task->destructor = FireStatueDestructor;
    EntityData* e = task->entity;
    e->mode = 0;
    e->index = 0;
    CollisionInit(task, kStatueShapes, 2, 4);
}

void FireStatueExec(Task* task) {
    if (Clip(task)) return;
    FireStatueWork* w = WorkOf(task);
    const FireStatueRow* row = w->row;
    EntityData* e = task->entity;
    const bool frozen = row->honoursTimeStop && TimeStopMask != 0;
    if (!frozen) {
        // The placement's x angle is not used for drawing; its lowest bit switches the statue off.
        // While that bit or the hit flag is set, the 300 frames of hold start afresh every frame.
        if ((e->rot.x & 1) || (e->flags & 0x4)) {
            w->pushBack = row->pushBack;
            e->mode = 2;
            e->counter = PhaseLength(e);
            w->hold = kHoldFrames;
        } else if (w->hold != 0) {
            --w->hold;
        } else if (w->pushBack > 0.0f) {
            // After the hold the mouth slides out by a fixed step a frame; from 3.0 at 0.3 that
            // takes about ten frames.
            w->pushBack -= row->pushFall;
            if (w->pushBack <= 0.0f && AboveWater(row, e->pos, e->pos.y + 10.0f)) {
                // The subtraction rarely lands on zero exactly, and the pause code below compares
                // with exactly 0, so the value is set here.
                w->pushBack = 0.0f;
                Ignite(e, 1, true);
            }
        }
    }
    if (e->colli && e->colli->shapeCount > 1) {
        CollisionShape& mouth = e->colli->shapes[1];
        // The centre is computed from the rest position each time, so nothing adds up over the
        // frames. A push-back of 3 moves z from -4.25 to -1.25.
        mouth.centre = {kMouthNode.x, kMouthNode.y, kMouthNode.z + w->pushBack};
    }
    CollisionListAdd(task);
    // This return stands after the collision entry, so a statue held by a time stop can still be
    // touched while its cycle waits.
    if (frozen) return;
    if (e->mode == 1) {
        // Burning goes in steps, one per frame: open the mouth, wait out the wind-up, then spit.
        // The early returns keep the phase counter from running until the flames start.
        if (w->mouth < kFireStatueMouthOpen) {
            w->mouth = std::min(w->mouth + kMouthOpenStep, kFireStatueMouthOpen);
            return;
        }
        if (e->index != 0) {
            --e->index;
            return;
        }
        if (row->burnSound >= 0) SePlayTimedAt(row->burnSound, task, &e->pos.x, 1, 10, 30);
        // The low byte of the placement's z angle is the gap between flames: 0 throws one every
        // frame, 9 one in ten. The added 1 also rules out a division by zero.
        const std::uint32_t interval = (e->rot.z & 0xff) + 1u;
        if (StageFrameCounter % interval == 0) ThrowFlame(task, row);
        if (e->counter != 0) --e->counter;
        if (e->counter == 0) Ignite(e, 2, true);
        return;
    }
    // The pause mirrors this: the mouth has to close and the push-back has to be gone before the
    // counter runs.
    if (w->mouth > 0) {
        w->mouth = std::max(w->mouth - kMouthCloseStep, 0);
        return;
    }
    if (w->pushBack != 0.0f) return;
    if (e->counter != 0) --e->counter;
    if (e->counter == 0) Ignite(e, 1, false);
}

void FireStatueDisplay(Task* task) {
    const FireStatueWork* w = WorkOf(task);
    const auto* root = static_cast<const qzObject*>(DataLibGetSymbol(w->row->model));
    if (!root || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    // A missing node or a node without a model is skipped, but its transform still counts for the
    // nodes below it.
    auto draw = [w](const qzObject* node) {
        const auto* model = node ? static_cast<const qzModel*>(node->model.get()) : nullptr;
        if (!model) return;
        if (w->row->sortedModels)
            ModelDrawSorted(model);
        else
            qzModelDraw(model);
    };
    qzTexListSetCurrent(w->row->texList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    draw(root);
    if (const qzObject* node = root->child.get()) {
        qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
        qzMtxRotXOrTop(nullptr, kMouthTilt);
        // The push-back comes after the tilt, so the head slides along its tilted axis, and the
        // jaw, drawn on the same matrix, goes with it.
        qzMtxTranslateOrTop(nullptr, 0.0f, 0.0f, w->pushBack);
        draw(node);
        if (const qzObject* jaw = node->child.get()) {
            qzMtxTranslateOrTop(nullptr, jaw->pos[0], jaw->pos[1], jaw->pos[2]);
            if (w->mouth) qzMtxRotXOrTop(nullptr, w->mouth);
            draw(jaw);
        }
    }
    qzMtxPop();
}

void FireStatueDestructor(Task* task) {
    FireStatueWork* w = WorkOf(task);
    if (!w) return;
    MemFreeTagged(w, w->row->source, __LINE__);
    task->work2 = nullptr;
}

Task* FireFlameStart(const FireStatueRow* row, const qzVector& position, const qzVector& velocity, float size) {
    Task* t = TaskCreateWithWork(kTaskEntity, 3, JizooFireExec, "JizooFireExec");
    if (!t) return nullptr;
    auto* w = static_cast<FireFlameWork*>(MemCallocTagged(1, sizeof(FireFlameWork), "JizooFireExec", __LINE__));
    if (!w) {
        TaskDelete(t);
        return nullptr;
    }
    t->work2 = w;
    t->destructor = FlameDestructor;
    t->displayAfterSorted = FireFlameDisplay;
    EntityData* e = t->entity;
    e->pos = position;
    // Flames use the entity's fields in their own way: scale holds the velocity, rot.z the
    // picture's angle and rot.x the spin added to it each frame.
    e->scale = velocity;
    e->rot.z = Degrees((Rand01() - 0.5f) * 120.0f);
    e->rot.x = Degrees((Rand01() - 0.5f) * 3.0f);
    e->rot.y = 0x4000 + Degrees((Rand01() - 0.5f) * 10.0f);
    w->size = size;
    // The age picks the picture and ends the flame at 10. At 0.5 a frame that is about 20 steps,
    // and the random start keeps flames thrown together from changing pictures in the same frame.
    w->age = Rand01() * 0.5f;
    w->brightness = 160u + static_cast<std::uint32_t>(Rand01() * 80.0f);
    w->row = row;
    CollisionInit(t, &kFlameShape, 1, 4);
    return t;
}

void JizooFireExec(Task* task) {
    auto* w = static_cast<FireFlameWork*>(task->work2);
    EntityData* e = task->entity;
    if (!w->row->honoursTimeStop || TimeStopMask == 0) {
        e->rot.z += e->rot.x;
        e->pos.x += e->scale.x;
        e->pos.y += e->scale.y;
        e->pos.z += e->scale.z;
        w->size += 0.22f;
        e->scale.x *= 0.96f;
        e->scale.z *= 0.96f;
        // Sideways speed dies away, while the constant 0.05 makes the flame rise: the vertical
        // speed tends to 1.25, where 4 percent loss and gain are equal.
        e->scale.y = e->scale.y * 0.96f + 0.05f;
        w->age += 0.5f;
    }
    // This test also runs during a time stop, so a touched flame still ends. It returns before the
    // collision entry, so the flame is not listed again while it waits for deletion.
    if (w->age >= 10.0f || (e->colli && (e->colli->flags & kColliTouched))) {
        task->exec = TaskDelete;
        return;
    }
    CollisionListAdd(task);
}

void FireFlameDisplay(Task* task) {
    const auto* w = static_cast<const FireFlameWork*>(task->work2);
    const EntityData* e = task->entity;
    const int picture = static_cast<int>(w->age);
    qzTexList* list = w->row->flameTexList;
    // This test stands before any render state changes, so nothing needs restoring. The unsigned
    // compare also catches a negative picture number.
    if (!list || static_cast<std::uint32_t>(picture) >= list->count) return;
    qzTexListSetCurrent(list);
    FogOnFlag = 0;
    FogBack(0);
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | 0x84000000u;
    // The same byte goes into red, green and blue: a brightness of 200 gives the opaque grey
    // 0xffc8c8c8.
    const std::uint32_t b = w->brightness & 0xff;
    BillboardDrawTex(picture, &e->pos, e->rot.z, w->size, w->size, 0xff000000u | b << 16 | b << 8 | b, 0, 0.0f);
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | 0x94000000u;
    FogOnFlag = 1;
    FogBack(qzFog.mode);
}

void ObjectPpFirziz(Task* task) { FireStatueCreate(task, &FireStatueRows[0]); }
void ObjectPmFirziz(Task* task) { FireStatueCreate(task, &FireStatueRows[1]); }
void ObjectCmFirziz(Task* task) { FireStatueCreate(task, &FireStatueRows[2]); }
