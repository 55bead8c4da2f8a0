// What the prisons' moving land shares: turning points by a heading, the
// land records' reach and flags, the riders' carry records and the elevator
// slots that walls and bridges read.
#include "src/stage_kit/prison/prison_movers.h"

#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_model.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_land_collision.h"

#include <cmath>

// Gathers the small helpers that moving land has in common: turning points, measuring a land
// record's model, choosing collision flags, passing a displacement to riders and drawing named
// trees. The slot array is the shared state. The parked search skips its null entries, so after a
// clear it finds nothing until slots are filled again.
Task* PrisonElevatorSlots[kPrisonElevatorSlots];

qzVector PrisonTurnY(const qzVector& local, std::int32_t yaw) {
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotY(&m, yaw);
    return qzMtxApply(m, local, false);
}

float PrisonModelRadius(const qzObject& land) {
    const auto* m = static_cast<const qzBasicModel*>(land.model.get());
    return m ? m->radius : 0.0f;
}

qzVector PrisonModelCentre(const qzObject& land) {
    const qzVector at{land.pos[0], land.pos[1], land.pos[2]};
    const auto* m = static_cast<const qzBasicModel*>(land.model.get());
    if (!m) return at;
    // The model's centre is an offset from the land's origin, so it is turned by ang[1] before the
    // position is added. The other two angles do not enter.
    const qzVector c = PrisonTurnY({m->centre[0], m->centre[1], m->centre[2]}, land.ang[1]);
    return {at.x + c.x, at.y + c.y, at.z + c.z};
}

// The tests run from the largest limit down, and each is strict: a reach of 100 fails the first
// two and gets 0x48000001.
std::uint32_t PrisonLandFlags(float reach) {
    if (reach > 200.0f) return 0x08000001u;
    if (reach > 100.0f) return 0x28000001u;
    if (reach > 30.0f) return 0x48000001u;
    return 0x68000001u;
}

void PrisonCarryWrite(Task* task, const qzVector& delta) {
    auto* w3 = static_cast<TaskWork3*>(task->work3);
    if (!w3) return;
    for (int p = 0; p < 2; ++p) {
        if (!PlayerTasks[p]) continue;
        // Player 1's record starts at word 0 and player 2's at kRideRecordWords. An absent
        // player's record keeps its old words.
        TaskWord* record = w3->w + (p == 0 ? 0 : kRideRecordWords);
        record[4].f = delta.x;
        record[5].f = delta.y;
        record[6].f = delta.z;
    }
}

void PrisonElevatorSlotsClear() {
    for (Task*& slot : PrisonElevatorSlots) slot = nullptr;
}

Task* PrisonElevatorParkedNear(const qzVector& point) {
    Task* best = nullptr;
    float nearest = 450.0f;
    for (Task* lift : PrisonElevatorSlots) {
        // Only mode 1 rules a lift out, so one stopped for good (mode 2) can still be returned.
        if (!lift || !lift->entity || lift->entity->mode == 1) continue;
        const float d = qzVecDistance(&lift->entity->pos, &point);
        // The strict comparison rejects a lift at exactly 450 and keeps the earlier slot on a tie.
        if (d < nearest) {
            nearest = d;
            best = lift;
        }
    }
    return best;
}

const qzModel* PrisonModel(const char* name) {
    const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol(name));
    return tree ? static_cast<const qzModel*>(tree->model.get()) : nullptr;
}

void PrisonDrawTree(const char* name) {
    const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol(name));
    if (!tree) return;
    qzModelDrawSetup();
    qzObjectTraverse(tree, [](void* model) { return qzModelDraw(static_cast<const qzModel*>(model)); });
}
