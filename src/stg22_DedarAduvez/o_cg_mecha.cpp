// Two decorations: the machine "MECHA", whose six pistons slide in and out
// each at its own random speed, and the still ring "KAZ3", a table-driven
// decoration of one row (the tubes' guide ring).
#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/camera_view.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/stage_object_services.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stg22_DedarAduvez/stg22.h"
#include "src/stg22_DedarAduvez/stg22_bg.h"
#include "src/stg22_DedarAduvez/stg22_decor.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stg22_DedarAduvez/stg22_objects.h"
#include "src/world/set.h"

namespace {

// Runs two separate decorations. ObjectMecha allocates a zeroed work block, gives each piston a
// random start, direction and speed, and installs the exec, display and destroy callbacks. Each
// frame MechaExec moves the pistons through MechaStep, and MechaDisplay reads the same block to
// place them; the direction bits live in the entity's command byte. ObjectKaz3 passes a constant
// one-row table to KazObjSetup, and Kaz3Display looks its row up again when it draws.
constexpr const char* kFile = "o_cg_mecha";

using platform::crt::Rand01;

MechaWork* WorkOf(Task* task) { return static_cast<MechaWork*>(task->work2); }

// Compares the GravityRoomTest result of the camera with that of the object. A negative view index
// falls back to view 0, and a view that is null counts as the same side, so the object is still
// drawn.
bool SameSideOfTheRoom(const qzVector& position) {
    const CameraView* view = CameraViews[CameraViewIndex < 0 ? 0 : CameraViewIndex];
    return !view || GravityRoomTest(&view->position) == GravityRoomTest(&position);
}

void MechaExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (MechaWork* w = WorkOf(task)) MechaStep(w, &task->entity->command);
}

void MechaDisplay(Task* task) {
    const EntityData* e = task->entity;
    const MechaWork* w = WorkOf(task);
    if (!w || !SameSideOfTheRoom(e->pos)) return;
    const qzObject* machine = CgTemplate("draw_cg_mecha");
    if (!machine || !qzMtxPush()) return;
    qzTexListSetCurrent(Stage22ObjectTextures);
    CgObjectFrame(e);
    ModelDrawSorted(CgModelOf(machine));
    int i = 0;
    for (const qzObject* piston = machine->child.get(); piston && i < kMechaPistons; piston = piston->sibling.get(), ++i) {
        qzMtxPush();
        // Pistons 0 to 2 slide towards +z and the rest towards -z, from a rest offset of 25: an
        // extension of 10 gives 35 for piston 0 and -35 for piston 3. The template's own z is not
        // used.
        const float z = i < 3 ? w->extension[i] + 25.0f : -w->extension[i] - 25.0f;
        qzMtxTranslateOrTop(nullptr, piston->pos[0], piston->pos[1], z);
        ModelDrawSorted(CgModelOf(piston));
        qzMtxPop();
    }
    qzMtxPop();
}

void MechaDestroy(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, kFile, 112);
    task->work2 = nullptr;
}

// --- KAZ3 ---

void Kaz3Display(Task* task);

// The ring is the tubes' guide ring: the same object and the same two
// pictures as the rings along the tubes.
const DecorationRow kKaz3Rows[1] = {{5, &Stage22RingTexList, "draw_cg_ring", nullptr, 0, Kaz3Display, nullptr}};
// The count must match the length of the row array.
const DecorationTable kKaz3Table = {kKaz3Rows, 1};

void Kaz3Display(Task* task) {
    const EntityData* e = task->entity;
    const DecorationRow* row = DecorationRowOf(task);
    if (!row) return;
    const qzObject* ring = CgTemplate(row->object);
    if (!ring || !qzMtxPush()) return;
    qzTexListSetCurrent(row->texList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    // An angle of zero would turn nothing, so its call is skipped. The order Z, X, Y matters for a
    // ring turned about more than one axis.
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (!(row->flags & kDecorationNoBody)) ModelDrawSorted(CgModelOf(ring));
    qzMtxPop();
}

} // namespace

// A set bit means the piston is moving out, a clear bit that it is moving in. Each end clamps the
// extension and flips the bit: 19.6 at speed 0.9 becomes 20, the bit clears, and the next call
// gives 19.1.
void MechaStep(MechaWork* w, std::uint8_t* bits) {
    for (int i = 0; i < kMechaPistons; ++i) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << i);
        if (*bits & bit) {
            w->extension[i] += w->speed[i];
            if (w->extension[i] > 20.0f) {
                w->extension[i] = 20.0f;
                *bits &= static_cast<std::uint8_t>(~bit);
            }
        } else {
            w->extension[i] -= w->speed[i];
            if (w->extension[i] < 0.0f) {
                w->extension[i] = 0.0f;
                *bits |= bit;
            }
        }
    }
}

void ObjectMecha(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<MechaWork*>(MemCallocTagged(1, sizeof(MechaWork), kFile, 83));
    if (!w) return;
    // The old block is released only once the new one exists, so a failed allocation leaves the
    // task as it was.
    if (task->work2) MemFreeTagged(task->work2, kFile, 83);
    task->work2 = w;
    task->exec = MechaExec;
    task->display = MechaDisplay;
    task->destructor = MechaDestroy;
    std::uint8_t& bits = task->entity->command;
    bits = 0;
    for (int i = 0; i < kMechaPistons; ++i) {
        if (Rand01() > 0.5f) bits |= static_cast<std::uint8_t>(1u << i);
        // The remainder picks a start of 0, 10 or 20: a draw of 0.25 gives 25, remainder 1, so 10.
        // A piston that starts at an end and heads outwards is turned round by its first step.
        w->extension[i] = static_cast<float>((static_cast<int>(Rand01() * 103.0f) % 3) * 10);
        // With draws from 0 to 1 the speed lies between 0.5 and 1.5, so a full stroke of 20 takes
        // roughly 14 to 40 frames.
        w->speed[i] = Rand01() + 0.5f;
    }
}

void ObjectKaz3(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->work2 = const_cast<DecorationTable*>(&kKaz3Table);
    KazObjSetup(task);
}
