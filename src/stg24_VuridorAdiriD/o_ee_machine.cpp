// The piston machine.
#include "src/stg24_VuridorAdiriD/o_ee_machine.h"

#include <algorithm>

#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stg24_VuridorAdiriD/stg24.h"
#include "src/stg24_VuridorAdiriD/stg24_objects.h"
#include "src/world/set.h"

// Animates a piston machine with a rotor and two pistons, and registers no collision.
// ObjectMachine installs the callbacks; MachineExec counts frames and, when the count runs out,
// moves both offsets through MachinePistonStep, which keeps each piston's direction as a bit of
// command; MachineDisplay reads the same fields to place the pistons and fade the flash. An
// overshoot at either end is folded back inside the range, so from 0 with its bit clear an offset
// runs -12, -24, -36, -24, -12, 0.
void MachinePistonStep(float* offset, std::uint8_t* bits, std::uint8_t bit) {
    if (*bits & bit) {
        *offset += kMachineStep;
        if (*offset > 0.1f) {
            *offset = -kMachineStep;
            *bits = static_cast<std::uint8_t>(*bits & ~bit);
        }
    } else {
        *offset -= kMachineStep;
        if (*offset < -45.0f) {
            *offset = -2.0f * kMachineStep;
            *bits = static_cast<std::uint8_t>(*bits | bit);
        }
    }
}

void MachineExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // The counter climbs from 0 to 11 before it fails this test, so eleven frames just count and
    // the twelfth steps.
    if (e->counter <= kMachineStepFrames) {
        ++e->counter;
        return;
    }
    e->counter = 0;
    MachinePistonStep(&e->scale.x, &e->command, 0x1);
    MachinePistonStep(&e->scale.y, &e->command, 0x2);
}

void MachineDisplay(Task* task) {
    const EntityData* e = task->entity;
    // Full brightness on the step frame, when the counter is back at 0, then 0.4 at 3 and black
    // from 5 on.
    const float f = std::clamp(1.0f - static_cast<float>(e->counter) / 5.0f, 0.0f, 1.0f);
    const qzModel* rotor = CgModelOf(CgTemplate("draw_ee_machine_rotor"));
    const qzObject* piston = CgTemplate("draw_ee_machine_piston");
    if (!qzMtxPush()) return;
    qzTexListSetCurrent(Stage24ObjectTextures);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (qzMtxPush()) {
        // Cutting the product to 16 bits does not disturb the remainder below, as 65536 is a
        // multiple of 512.
        const auto turn = static_cast<std::int16_t>(static_cast<std::int32_t>(e->scale.z) * static_cast<std::int32_t>(FrameCounter));
        if (rotor) ModelDrawSortedEx(rotor, static_cast<std::int16_t>(turn % 512), 0);
        if (piston) {
            qzMtxTranslateOrTop(nullptr, piston->pos[0] - e->scale.y, piston->pos[1], piston->pos[2]);
            if (const qzModel* m = CgModelOf(piston)) ModelDrawSorted(m);
        }
        qzMtxPop();
    }
    if (piston && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, piston->pos[0] - e->scale.x, piston->pos[1], piston->pos[2]);
        if (const qzModel* m = CgModelOf(piston)) ModelDrawSortedFlag(m, ColorLerp(0xFF000000u, 0xFFFFFFFFu, f));
        qzMtxPop();
    }
    qzMtxPop();
}

void ObjectMachine(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = MachineExec;
    task->display = MachineDisplay;
    task->destructor = NullTaskFunc;
    task->entity->scale.x = 0.0f;
    // One step ahead of the other piston; both step on the same frames, so this offset keeps them
    // out of phase.
    task->entity->scale.y = -kMachineStep;
}
