// The base's spinning target post: a post whose top turns at a pulsing
// speed, with a lock-on target above it. Shot, it throws debris, plays its
// collapse and winds its turning down to a stop; the broken state is kept in
// the placement's user byte.
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/object/comobj.h"
#include "src/stage_kit/sand/desert_base_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// A post's setup picks one of two lives from the saved user byte: whole, with a target child and
// collision, or already collapsing. The exec step turns the post with HbStaffTurn and, once a hit
// arrives, throws the debris and queues the broken state, which takes effect at the start of the
// next exec. From then on the collapse frame drives both the fading turn and the motion that the
// display step draws.
constexpr int kCollapseFrames = 80;


CollisionShape PostShape() {
    CollisionShape s{};
    s.kind = kShapeCylinder;
    s.contact = 0x77;
    s.damage = 0x04;
    s.flags = 0xC400;
    s.centre = {0.0f, 25.0f, 0.0f};
    s.a = 10.0f;
    s.b = 25.0f;
    return s;
}

// Byte 0 the state, byte 1 the hit bits (set by the target child), the
// spare word the pending state, rotation x the pulse counter, the s16 at
// offset 6 the collapse frame.
std::uint8_t& State(Task* t) { return t->entity->action; }
// Holds -1 when no change is waiting. Any value from 0 up is copied into the state by the next
// StaffExec, so setup must write -1: a leftover 0 would turn a broken post whole again.
std::int32_t& Pending(Task* t) { return t->spare1.i; }
std::uint16_t& Collapse(Task* t) { return t->entity->counter; }
int Look(const Task* t) {
    return static_cast<int>(HbParamMagnitude(t->entity->scale.z) & 1u);
}

void StaffBreak(Task* task) {
    EntityData* e = task->entity;
    std::int32_t angles[3] = {};
    const float floor = GroundHeightAt(e->pos.x, e->pos.y + 1.0f, e->pos.z, angles);
    // A missing parts table skips only the debris; the sound, the frame reset and the saved broken
    // mark still follow.
    if (const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol(Look(task) ? "hb_staff_break1" : "hb_staff_break0"))) {
        const qzVector still = {};
        EfCrash3DBreakModel(e->rot.y, &e->pos, parts, 3, 0.8f, 0.4f, floor, &still, 0x50);
    }
    SePlayAt(0x0005, &e->pos.x, task, 0, 50);
    Collapse(task) = 0;
    if (task->setEntry) task->setEntry->user = 1;
}

void StaffExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (Pending(task) >= 0) {
        State(task) = static_cast<std::uint8_t>(Pending(task));
        Pending(task) = -1;
    }
    if (State(task) == 0) {
        e->rot.y += HbStaffTurn(e->rot.x, e->rot.z, 0);
        ++e->rot.x;
        // The hit frame returns before CollisionListAdd and leaves the state at 0, so the whole
        // model is still drawn once before the collapse begins.
        if (e->command) {
            StaffBreak(task);
            Pending(task) = 1;
            return;
        }
        CollisionListAdd(task);
        return;
    }
    const int f = Collapse(task);
    // The frame stops at 79, which the motion then holds. The last turn is made with f = 78, at
    // 2/80 of full speed.
    if (f < kCollapseFrames - 1) {
        e->rot.y += HbStaffTurn(e->rot.x, e->rot.z, f);
        ++e->rot.x;
        ++Collapse(task);
    }
}

void StaffDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    const int look = Look(task);
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(look ? "texlist_hb_staff1" : "texlist_hb_staff0")))
        qzTexListSetCurrent(list);
    if (State(task) == 0) {
        if (auto* m = static_cast<qzChunkModel*>(DataLibGetSymbol(look ? "hb_staff1" : "hb_staff0"))) qzChunkModelDrawCached(m);
    } else {
        // The collapse needs both the tree and the motion; if either is missing nothing is drawn,
        // but the matrix is still popped.
        const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol(look ? "hb_staff_tree1" : "hb_staff_tree0"));
        const auto* motion = static_cast<const qzMotion*>(DataLibGetSymbol("hb_staff_collapse"));
        if (tree && motion) qzObjectDrawMotion(tree, motion, static_cast<float>(Collapse(task)));
    }
    qzMtxPop();
}

} // namespace

// Scales the base speed rotZ by a cosine pulse between 0.8 and 1.2, then by the share of the
// collapse still to run. With counter 0 and rotZ 256, f = 0 gives 307 and f = 40 gives 153, as
// fractions are cut off.
std::int32_t HbStaffTurn(std::int32_t counter, std::int32_t rotZ, int f) {
    const float pulse = qzCosAng(counter * 0x100) * 0.2f + 1.0f;
    return static_cast<std::int32_t>(pulse * static_cast<float>(rotZ) * static_cast<float>(kCollapseFrames - f) /
                                     static_cast<float>(kCollapseFrames));
}

void ObjectHbStaff(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = StaffExec;
    task->display = StaffDisplay;
    task->destructor = NullTaskFunc;
    // A post broken earlier gets no target child and no collision, so it cannot be hit again.
    if (PlacementGetUserByte(task) != 0) {
        State(task) = 1;
        Collapse(task) = 0;
    } else {
        const qzVector top = {e->pos.x, e->pos.y + 45.0f, e->pos.z};
        ComObjCreateChildAt(task, &top);
        const CollisionShape shape = PostShape();
        CollisionInit(task, &shape, 1, 4);
        State(task) = 0;
    }
    Pending(task) = -1;
    // A random start for the pulse counter keeps posts created together from pulsing in step.
    e->rot.x = static_cast<std::int32_t>(static_cast<float>(platform::crt::Rand()) / 32768.0f * 65536.0f);
}
