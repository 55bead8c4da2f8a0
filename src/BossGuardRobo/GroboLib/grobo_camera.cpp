// The guard robots' two boss-point camera settings and their landing quake.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"

#include <cmath>

namespace {

void BossPointGoals(float first, float second, float rate) {
    CameraBossLevel* level = CameraBossRecordTable[0];
    if (!level) return;
    level->record.distanceGoal = first;
    level->record.heightGoal = second;
    level->record.weightGoal = rate;
}

} // namespace

void GroboCameraFar() {
    BossPointGoals(100.0f, 100.0f, 0.2f);
    if (CameraBossLevel* level = CameraBossRecordTable[0]) level->record.nearFlag = 0;
}

void GroboCameraNear() { BossPointGoals(30.0f, 15.0f, 0.5f); }

void GroboQuake(const qzVector* point) {
    const EntityData* p = PlayerEntities[0];
    if (!point || !p) return;
    const float dx = p->pos.x - point->x, dy = p->pos.y - point->y, dz = p->pos.z - point->z;
    // Stronger the farther player 1 stands from the landing: this is how the
    // fight has always shaken, and its feel is tuned to it.
    CameraShakeStart(0, 1, 5, std::sqrt(dx * dx + dy * dy + dz * dz) / 200.0f);
}
