// Moving land on a golem's body: a body part takes the pose of the node now
// drawn and carries the players standing within its reach through the node's
// motion of this frame.
#include "src/stage_kit/golem/golem_part_pose.h"

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_uv_anim.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/player/pl_land_collision.h"

qzMatrix GolemInverseView;

namespace {

void AnglesOf(const qzMatrix& m, qzAngle3* out) { MatrixToAnglesA(&m, &out->x, &out->y, &out->z); }

// A matrix never written is all zero: the first frame has nothing to carry from.
bool MatrixSet(const qzMatrix& m) {
    for (const float f : m.m)
        if (f != 0.0f) return true;
    return false;
}

// The player n's ride through a piece: its motion between the piece's last
// and this frame's matrix. Each part keeps the record in its own work 3, not
// in one record on the golem: nine parts move a player differently, and the
// land layer reads the record of the piece the player stands on.
void CarryWrite(Task* piece, int n, const qzMatrix& before, const qzMatrix& now, bool carry) {
    auto* record = piece->work3 ? static_cast<TaskWork3*>(piece->work3)->w + (n == 0 ? 0 : kRideRecordWords) : nullptr;
    if (!record) return;
    for (int i = 1; i < kRideRecordWords; ++i) record[i].i = 0;
    const EntityData* p = PlayerEntities[n];
    if (!carry || !p || !MatrixSet(before)) return;
    qzMatrix inverse;
    qzMtxInvert(&inverse, &before);
    const qzVector local = qzMtxApply(inverse, p->pos, true);
    const qzVector moved = qzMtxApply(now, local, true);
    qzAngle3 a0, a1;
    AnglesOf(before, &a0);
    AnglesOf(now, &a1);
    record[2].i = static_cast<std::int16_t>(a1.y - a0.y);
    record[4].f = moved.x - p->pos.x;
    record[5].f = moved.y - p->pos.y;
    record[6].f = moved.z - p->pos.z;
}

} // namespace

void GolemPartPose(Task* piece, qzObject* land, qzMatrix* world, float range) {
    const qzMatrix before = *world;
    qzMtxMul(world, &GolemInverseView, qzMatrixStack.top);
    if (land) {
        land->pos[0] = world->m[3];
        land->pos[1] = world->m[7];
        land->pos[2] = world->m[11];
        MatrixToAnglesA(world, &land->ang[0], &land->ang[1], &land->ang[2]);
    }
    if (!piece || !piece->entity) return;
    const qzVector at = {world->m[3], world->m[7], world->m[11]};
    const int player = range >= 0.0f ? PlayerWithinRadius(&at, range + 15.0f) : 0;
    if (player) piece->entity->flags |= 0x100;
    else piece->entity->flags &= ~0x100;
    for (int n = 0; n < 2; ++n) CarryWrite(piece, n, before, *world, player != 0);
}
