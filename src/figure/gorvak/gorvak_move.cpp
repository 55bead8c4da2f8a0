// The villain on foot's movement per action, his free move for objects that
// take over the player, and the placing of his five collision shapes.
#include "src/figure/foot_machine.h"
#include "src/figure/gorvak/gorvak.h"

#include "graphics/math/qz_matrix.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_action.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "src/player/pl_interact.h"
#include "src/player/pl_motion.h"
#include "src/player/pl_path.h"
#include "src/world/land.h"

#include <algorithm>
#include <cmath>

namespace {

void WallCry(const EntityData* e) {
    const float at[3] = {e->pos.x, e->pos.y, e->pos.z};
    SePlayAt(0x300F, at, nullptr, 0, 127);
}

// The thud of the object set down from the carry walk.
void PutDownSound(const EntityData* e) {
    const float at[3] = {e->pos.x, e->pos.y, e->pos.z};
    SePlayAt(0x300A, at, nullptr, 0, 127);
}

} // namespace

void GorvakFreeMove(EntityData* entity, PlayerWork* work) { FootFreeMove(entity, work, 1); }

// An action without a case here goes to the shared FootActionMove, so a new case replaces the
// shared step rather than adding to it.
void GorvakActionMove(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    switch (e->action) {
    case 1: FootRunStep(e, move, work, 27, WallCry); break;
    case 14: FootCarryWalk(e, move, work, PutDownSound); break;
    case 25: FootRunStep(e, move, work, 34, nullptr); break;
    case 35: FootSqueeze(e, move, work, 0.02f); break;
    case 58: GorvakFreeMove(e, work); break;
    case 60:
        PlayerCalcBrakeAccel2(e, move, work);
        FootMove(e, move, work);
        break;
    default: FootActionMove(e, move, work); break;
    }
}

void GorvakSetShapeCentres(EntityData* entity, PlayerWork* work) {
    const CollisionInfo* info = entity->colli;
    if (!info || !info->shapes || info->shapeCount < 3) return;
    const float heights[3] = {4.0f, work->physics.centreHeight, work->physics.headHeight};
    for (int i = 0; i < 3; ++i) {
        // The height runs along the body's own up axis: PlayerVecToWorld turns it before the
        // position is added. On an upright body height 4 lies 4 above pos; on a tilted one the
        // column of shapes leans with him.
        qzVector v = {0.0f, heights[i], 0.0f};
        PlayerVecToWorld(&v, entity);
        info->shapes[i].centre = {entity->pos.x + v.x, entity->pos.y + v.y, entity->pos.z + v.z};
    }
}

void GorvakSetAttackShapes(EntityData* entity, PlayerWork* work) {
    const CollisionInfo* info = entity->colli;
    if (!info || !info->shapes || info->shapeCount < 5) return;
    CollisionShape* shapes = info->shapes;
    shapes[0].a = 2.7f;
    // Both attack shapes go off on every call that passes the guard, and only action 60 below
    // switches one back on, so neither outlasts the action.
    shapes[3].flags |= kShapeDisabled;
    shapes[4].flags |= kShapeDisabled;
    // The level fills both low two-bit fields and the high nibble is kept: 3 makes the low nibble
    // 0x0F, 1 makes it 0x05, 0 clears it. Invincibility wins over flag 0x100.
    const std::uint8_t level = (work->powerUpFlags & kPowerInvincible) ? 3 : (entity->flags & 0x100) ? 1 : 0;
    for (int i = 0; i < 3; ++i)
        shapes[i].damage = static_cast<std::uint8_t>((shapes[i].damage & 0xF0) | level | (level << 2));
    if (entity->action != 60) return;
    // The node points are those GorvakNodeCallback recorded while the body was last drawn, so the
    // shape sits on the drawn limb, not on this frame's pose.
    const int shot = work->motion.currentEntry == 162 ? 3 : 4;
    shapes[shot].flags &= ~kShapeDisabled;
    shapes[shot].centre = work->nodePoints[shot == 3 ? 0 : 2];
}
