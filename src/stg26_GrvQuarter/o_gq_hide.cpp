// Stage 26's hide zones: "HIDELIGHT" (dark places) and "HIDECOLI" (cover)
// mark the players that touch them each frame; the two managers latch the
// marks at the start of the next frame. A player latched in a dark zone is
// lit by the dark light selection; player 1 latched in either kind is hidden
// from the robots.
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stg26_GrvQuarter/stg26_objects.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

std::int32_t HideCoverThisFrame[2];
std::int32_t HideCoverLatch[2];

namespace {

constexpr int kZoneListType = 4;

CollisionShape ZoneShape(int index, std::uint32_t coverBit) {
    CollisionShape s{};
    s.flags = 0x382000u | coverBit;
    s.contact = 0xF0;
    switch (index) {
    case 0: s.kind = kShapeRamp; break;
    case 1: s.kind = kShapeSphere; break;
    case 2: s.kind = kShapeOrientedCylinder; break;
    default:
        s.kind = kShapeOrientedCylinder;
        s.contact = 0x70;
        s.flags = 0x2400u;
        break;
    }
    return s;
}

// The shape index sits in the low two bits of rotation z; the entity keeps it
// in its counter halfword.
void ZoneEntry(Task* task, std::uint32_t coverBit, TaskFunc exec) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const int index = e->rot.z & 3;
    e->rot.x = 0;
    e->rot.z &= ~0xFF;
    e->counter = static_cast<std::uint16_t>(index);
    CollisionShape shape = ZoneShape(index, coverBit);
    shape.a = e->scale.x;
    shape.b = e->scale.y;
    shape.c = e->scale.z;
    if (index == 0) shape.angZ = e->rot.z;
    CollisionInit(task, &shape, 1, kZoneListType);
    CollisionCalcRadius(task);
    task->exec = exec;
    task->display = NullTaskFunc;
}

void ZoneExec(Task* task, std::int32_t* thisFrame) {
    if (ClipObjectByPlacementRange(task)) return;
    for (int n = 0; n < 2; ++n)
        if (PlayerTouched(task->entity->colli, n)) thisFrame[n] = 1;
    CollisionListAdd(task);
}

} // namespace

void HideLightEntry(Task* task) { ZoneEntry(task, 0, HideLightExec); }
void HideColiEntry(Task* task) { ZoneEntry(task, 0x4, HideColiExec); }
void HideLightExec(Task* task) { ZoneExec(task, HideDarkThisFrame); }
void HideColiExec(Task* task) { ZoneExec(task, HideCoverThisFrame); }

int PlayerTouched(const CollisionInfo* colli, int n) {
    if (!colli) return 0;
    for (const CollisionHitRecord& h : colli->hits) {
        if (h.otherShape == 0xFF) break;
        if (h.otherShape != 0 || !h.other || !h.other->entity) continue;
        const CollisionInfo* other = h.other->entity->colli;
        if (!other || other->type != 0) continue;
        if (TaskGetPlayerNumber(h.other) == n) return 1;
    }
    return 0;
}

int PlayerHidden() { return (HideDarkLatch[0] || HideCoverLatch[0]) ? 1 : 0; }

void HideLightManagerStart(Task* task) { task->exec = HideLightManagerExec; }

void HideLightManagerExec(Task*) {
    for (int i = 0; i < 2; ++i) {
        const std::int32_t t = HideDarkThisFrame[i];
        if (t && !HideDarkLatch[i]) LightSideSlot[i] = kHideDarkSelector;
        else if (!t && HideDarkLatch[i]) LightSideSlot[i] = LightMode;
        HideDarkLatch[i] = t;
        HideDarkThisFrame[i] = 0;
    }
}

void HideColiManagerStart(Task* task) { task->exec = HideColiManagerExec; }

void HideColiManagerExec(Task*) {
    for (int i = 0; i < 2; ++i) {
        HideCoverLatch[i] = HideCoverThisFrame[i];
        HideCoverThisFrame[i] = 0;
    }
}
