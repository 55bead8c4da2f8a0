// The shutters' open condition.
#include "src/stage_kit/final_base/ee_shutter_open.h"

#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/object/o_dynamite.h"
#include "src/object/o_switch.h"
#include "src/world/enemy_work.h"

namespace {

bool InDoorway(const qzVector& p, float zNear, float zFar) {
    return p.y > -10.0f && p.y < 80.0f && std::fabs(p.x) < 100.0f && p.z > zNear && p.z < zFar;
}

int PlayerAtDoorway(const EntityData* e, float zNear, float zFar) {
    // The world-to-shutter matrix, built aside so the stack stays as it is.
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    if (e->rot.y) qzMtxRotY(&m, -e->rot.y);
    qzMtxTranslate(&m, -e->pos.x, -e->pos.y, -e->pos.z);
    int found = 0;
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        if (!p) continue;
        qzVector local;
        qzPointTransform(&m, &p->pos, &local, 0);
        if (InDoorway(local, zNear, zFar)) found = 1;
    }
    return found;
}

} // namespace

int ShutterOpenTest(Task* task) { return ShutterOpenTest(task, -80.0f, 150.0f); }

int ShutterOpenTest(Task* task, float zNear, float zFar) {
    const EntityData* e = task->entity;
    const int key = e->rot.x & 0xFF;
    switch (e->rot.z & 3) {
    // A key past the switch table names no switch: the shutter stays shut.
    case kShutterBySwitch: return key < kSwitchCount && (SwitchStates[key] & 1) ? 1 : 0;
    case kShutterByEnemies: return EnemyTagCounters[key] == 0 ? 1 : 0;
    case kShutterByDynamite: return DynamiteCountByKind(key) == 0 ? 1 : 0;
    default: return PlayerAtDoorway(e, zNear, zFar);
    }
}
