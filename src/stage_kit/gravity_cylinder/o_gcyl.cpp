// The gravity cylinder and its executor.
#include "src/stage_kit/gravity_cylinder/o_gcyl.h"

#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"

// Pulls player 1 toward a column's axis and lets the column's spin carry him. Each column's exec
// takes his collision centre into the column's own frame, claims him in the executor's word when
// he is inside the field, and acts only if that word names it as the last cycle's winner. The
// executor's run closes a cycle, so a claim usually pays off one cycle later. Init has to unpack
// the spin and the id from the placement's rotation before any matrix is built from it.
Task* GCylExecutor = nullptr;

namespace {

constexpr float kAngleUnits = 10430.378f;

std::uint32_t& WordOf(Task* task) { return task->spare1.u; }
// The spin is kept in the entity's counter and read as signed 16 bits: 0xFF00 is -256, a turn of
// 256 units a frame the other way.
std::int16_t& SpinOf(EntityData* e) { return *reinterpret_cast<std::int16_t*>(&e->counter); }

// The column's frame: translated to its position, turned about y and z.
qzMatrix Frame(const EntityData* e) {
    qzMatrix m;
    qzMtxTranslationMake(&m, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotY(&m, e->rot.y);
    if (e->rot.z) qzMtxRotZ(&m, e->rot.z);
    return m;
}

} // namespace

bool GCylInside(const qzVector& local, float halfHeight, float fieldRadius) {
    if (std::fabs(local.y) > std::fabs(halfHeight)) return false;
    return std::sqrt(local.x * local.x + local.z * local.z) < std::fabs(fieldRadius);
}

// With the word at 0x00030100, a claim by id 5 makes it 0x00030005 and returns 3; a later claim by
// id 7 leaves the word alone and also gets 3.
int GCylClaim(std::uint32_t* word, int id) {
    if ((*word & 0xFFFFu) > static_cast<std::uint32_t>(id)) *word = (*word & 0xFFFF0000u) | static_cast<std::uint32_t>(id);
    return static_cast<int>((*word >> 16) & 0xFFu);
}

int GCylCycle(std::uint32_t* word) {
    // Tested before the shift, which moves the low half up and drops the older winner: 0x00030005
    // returns 0 and becomes 0x00050100.
    const int none = (*word & 0xFFFFu) >= kGCylNoClaim ? 1 : 0;
    *word = (*word << 16) + kGCylNoClaim;
    return none;
}

void GCylGravityAngles(const qzVector& g, std::int32_t* angleX, std::int32_t* angleZ) {
    // A component a rounding step beyond 1 must not give NaN.
    *angleX = static_cast<std::int32_t>(std::asin(std::fmax(-1.0f, std::fmin(1.0f, -g.z))) * kAngleUnits);
    // Along z the turn about z moves nothing: 0, whatever the zeros' signs.
    *angleZ = (g.x == 0.0f && g.y == 0.0f) ? 0 : static_cast<std::int32_t>(std::atan2(-g.x, -g.y) * -kAngleUnits);
}

void GCylExecutorStart() {
    if (GCylExecutor) return;
    Task* task = TaskCreate(0, GCylExecutorExec, "ManGCylExecutor");
    if (!task) return;
    task->destructor = GCylExecutorDestroy;
    WordOf(task) = kGCylWordStart;
    GCylExecutor = task;
}

void GCylExecutorExec(Task* task) {
    if (GCylCycle(&WordOf(task))) GravityReset();
}

void GCylExecutorDestroy(Task* task) {
    // Clearing the pointer lets the next column that starts create a new executor; the comparison
    // keeps another executor's pointer intact.
    if (GCylExecutor == task) GCylExecutor = nullptr;
}

void GCylInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    GCylExecutorStart();
    EntityData* e = task->entity;
    // The placement's rotation carries more than angles. A rot.y of 0x4003 is id 3 with a yaw of
    // 0x4000, so the low bytes are cleared once they are read, or the id would tilt the column
    // slightly.
    SpinOf(e) = static_cast<std::int16_t>(e->rot.x & 0xFFFF);
    e->rot.x = 0;
    e->command = static_cast<std::uint8_t>(e->rot.y & 0xFF);
    e->rot.y &= ~0xFF;
    e->rot.z &= ~0xFF;
    CollisionShape shape{};
    shape.kind = kShapeOrientedCylinder;
    shape.attribute = 0x11;
    shape.contact = 0x77;
    shape.damage = 0xE0;
    shape.flags = 0x00302200u;
    shape.a = e->scale.x;
    shape.b = e->scale.y;
    shape.c = 0.0f;
    CollisionInit(task, &shape, 1, 4);
    CollisionCalcRadius(task);
    task->exec = GCylExec;
    task->display = GCylDisplay;
    task->destructor = NullTaskFunc;
}

void GCylExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const EntityData* p1 = PlayerEntities[0];
    if (p1 && p1->colli && p1->colli->shapes && p1->colli->shapeCount > 0) {
        const qzMatrix frame = Frame(e);
        qzMatrix inverse;
        // The inverse brings the player's centre into the column's frame, where the axis is y and
        // the field test needs only x, y and z, however the column leans.
        qzMtxInvert(&inverse, &frame);
        qzVector centre;
        CollisionShapeWorldCenter(p1, &p1->colli->shapes[0], &centre);
        const qzVector l = qzMtxApply(inverse, centre, true);
        if (GCylInside(l, e->scale.y, e->scale.z)) {
            const int id = e->command;
            // Every column that holds the player claims him, even one that does not act now,
            // because the claim decides the next cycle. Without an executor the winner reads as
            // 255, which only a column of id 255 matches.
            const int previous = GCylExecutor ? GCylClaim(&WordOf(GCylExecutor), id) : 255;
            if (previous == id) {
                // The local vector to the axis has no y part, so the pull is square to the axis.
                // The last argument is false because this is a direction and must not pick up the
                // column's position.
                qzVector v = qzMtxApply(frame, {-l.x, 0.0f, -l.z}, false);
                qzVecNormalize(&v);
                GravityDirection = v;
                GCylGravityAngles(v, &GravityAngleX, &GravityAngleZ);
                PlayerWork* w = PlayerWorks[0];
                if (PlayerTasks[0] && w && CollisionHitByPlayerTask(task) == PlayerTasks[0]) {
                    const std::int32_t a = SpinOf(e);
                    const float s = qzSinAng(a), c = qzCosAng(a);
                    // The turned point minus the point itself, so only the movement is added. At l
                    // = (10, 0, 0) and a quarter turn, d is (-10, 0, 10), which takes him to (0,
                    // 0, 10). The extra 0.1 along v draws him toward the axis as he is carried.
                    const qzVector d = {l.x * (c - 1.0f) - l.z * s, 0.0f, l.x * s + l.z * (c - 1.0f)};
                    const qzVector dw = qzMtxApply(frame, d, false);
                    w->displacement.x += dw.x + 0.1f * v.x;
                    w->displacement.y += dw.y + 0.1f * v.y;
                    w->displacement.z += dw.z + 0.1f * v.z;
                }
            }
        }
    }
    // Outside the player tests, so the column is listed for collision even when player 1 is absent
    // or out of the field.
    CollisionListAdd(task);
}

void GCylDisplay(Task* task) {
    const EntityData* e = task->entity;
    const auto* model = static_cast<const qzObject*>(DataLibGetSymbol("ef_gcyl_cylinder"));
    if (!model) return;
    // The control flags, the material control word (the first render-state
    // word) and the state word (the second) are given back after the draw.
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t material = RenderStateWords[0];
    const std::uint32_t state = RenderStateWords[1];
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    const std::int32_t yaw = e->rot.y & 0xFF00;
    if (yaw) qzMtxRotYOrTop(nullptr, yaw);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (qzMtxPush()) {
        // scale.y is a half-height, as in the field test, so the drawn height doubles it. scale.z,
        // the field's radius, plays no part in the drawing.
        qzMtxScale(e->scale.x, 2.0f * e->scale.y, e->scale.x);
        qzControlFlags |= 0x800;
        RenderStateWords[0] = (material & ~0x320u) | 0x810u;
        // The constant colour {alpha, red, green, blue}: a pale sand tint.
        ConstantColor[0] = kGCylColour[0];
        ConstantColor[1] = kGCylColour[1];
        ConstantColor[2] = kGCylColour[2];
        ConstantColor[3] = kGCylColour[3];
        qzModelDrawSetup();
        qzObjectDraw(model);
        qzMtxPop();
    }
    qzMtxPop();
    qzControlFlags = flags;
    RenderStateWords[0] = material;
    RenderStateWords[1] = state;
    for (float& c : ConstantColor) c = 0.0f;
}
