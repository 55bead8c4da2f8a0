// The guard robots' aim cursor: a mark on the ground in front of the boss
// that follows player 1 within the turret's reach, hurts whoever stands on it
// or in the line of fire, and throws sparks where the bullets land.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "graphics/model/qz_object.h"
#include "graphics/math/qz_geometry.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/BossGuardRobo/GroboLib/grobo_models.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/enemy/Spark/e_spark.h"

#include <algorithm>
#include <cmath>

namespace {

// Steers a mark over the ground ahead of its parent boss, tracking player 1 or easing back to rest
// as the entity's action says. Creation copies the limits but keeps pointers to the positions of
// player, boss and muzzle, so those must outlive the cursor. Exec works in a fixed order: place
// the mark, flag what it hit, enter the collision list, test the line of fire, then throw sparks.
// The entity's rotation holds the aim (y the yaw offset, z the pitch), not a pose for the model.
constexpr const char* kFile = "b_grobo_cursor";

CollisionShape CursorShape() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x70;
    s.damage = kGroboHurtsObjects | kGroboHurtsPlayers | 3 | (3 << 2);
    s.a = 7.0f;
    s.b = 2.0f;
    s.c = 7.0f;
    return s;
}
const CollisionShape kCursorShape = CursorShape();

GroboCursorWork* Work(const Task* t) { return static_cast<GroboCursorWork*>(t->work2); }

// Wraps an angle (65536 to the turn) into -32768..32767, so a difference takes the short way
// round: 61440 becomes -4096.
int Signed(int a) { return static_cast<std::int16_t>(a); }

// The point `c` out from the boss in the direction of its heading h turned
// by the yaw offset. h is the atan2(x, z) angle of the boss's local -x axis,
// which is what makes a tracking offset of (-yaw - angle to player 1) point
// straight at player 1.
void PlacePoint(EntityData* e, const GroboCursorWork* w, float c) {
    const int yaw = w->bossRotation ? w->bossRotation->y : 0;
    const qzVector side = GroboTurnY({-1.0f, 0.0f, 0.0f}, yaw);
    const int h = static_cast<int>(std::atan2(side.x, side.z) * kQzAngPerRad);
    const qzVector ahead = GroboTurnY({c, 0.0f, 0.0f}, h + e->rot.y);
    // Without a boss position the point is laid out from the world's origin; the height is 1
    // however high the boss flies.
    const qzVector boss = w->boss ? *w->boss : qzVector{};
    e->pos = {boss.x + ahead.x, 1.0f, boss.z + ahead.z};
}

// Both angles go back towards 0 by the turn rate instead of snapping. The reach follows the cosine
// of the pitch, so the mark slides out to the full range as the pitch runs down. The angles are
// stored signed because Track clamps them against limits that may be negative: 61440 would be cut
// to the maximum where -4096 may stand.
void Rest(EntityData* e, const GroboCursorWork* w) {
    e->rot.y = Signed(AngleApproach(0, w->turnRate, e->rot.y));
    e->rot.z = Signed(AngleApproach(0, w->turnRate, e->rot.z));
    const float c = e->rot.z == 0 ? w->range : w->range * qzCosAng(e->rot.z);
    PlacePoint(e, w, c);
}

void Track(EntityData* e, const GroboCursorWork* w) {
    const qzVector boss = w->boss ? *w->boss : qzVector{};
    const qzVector player = w->player ? *w->player : boss;
    const int a = -static_cast<int>(std::atan2(player.x - boss.x, player.z - boss.z) * kQzAngPerRad);
    const int bossYaw = w->bossRotation ? w->bossRotation->y : 0;
    // The remaining turn is wrapped before it is limited, or a gap of 65000 would send the mark
    // the long way round instead of by -536. A turn rate of 0 means no limit; a negative one would
    // break std::clamp, as would a minimum above the maximum.
    int delta = Signed(-bossYaw - a - e->rot.y);
    if (w->turnRate != 0) delta = std::clamp(delta, -w->turnRate, w->turnRate);
    e->rot.y = std::clamp(e->rot.y + delta, w->minimum.y, w->maximum.y);
    const float b = std::hypot(player.x - boss.x, player.z - boss.z);
    float c = w->range;
    e->rot.z = 0;
    // Inside the range the boss's height over the horizontal distance gives the pitch: height 30
    // at distance 30 is about 8192 (45 degrees), and a range of 100 shrinks to about 71. A pitch
    // above maximum.z is capped and the reach stays at the full range.
    if (b < w->range) {
        const int p = static_cast<int>(std::atan2(boss.y, b) * kQzAngPerRad);
        if (p > w->maximum.z) {
            e->rot.z = w->maximum.z;
        } else {
            e->rot.z = p;
            c = w->range * qzCosAng(p);
        }
    }
    PlacePoint(e, w, c);
}

} // namespace

Task* GroboCursorCreate(const GroboCursorParams* params, Task* parent) {
    if (!parent || !params) return nullptr;
    Task* task = TaskCreateChild(kTaskEntity, GroboCursorExec, parent);
    if (!task) return nullptr;
    task->display = GroboCursorDisplay;
    task->destructor = NullTaskFunc;
    auto* w = static_cast<GroboCursorWork*>(MemCallocTagged(1, sizeof(GroboCursorWork), kFile, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return nullptr;
    }
    task->work2 = w;
    w->maximum = params->maximum;
    w->minimum = params->minimum;
    w->turnRate = params->turnRate;
    w->range = params->range;
    // Looked up once, at creation: with no player 1 at that moment, tracking uses the boss's own
    // position from then on.
    w->player = PlayerEntities[0] ? &PlayerEntities[0]->pos : nullptr;
    w->boss = parent->entity ? &parent->entity->pos : nullptr;
    w->muzzle = params->muzzle;
    w->bossRotation = parent->entity ? &parent->entity->rot : nullptr;
    task->entity->mode = 6;
    CollisionInit(task, &kCursorShape, 1, 3);
    if (task->entity->colli) task->entity->colli->flags &= ~kColliProximity;
    return task;
}

// Tells whether player 1 is within 10 units of the line from the mark, taken at height 0, to the
// muzzle. The line is a point and a direction with no end of its own, so the height test is what
// rules out a player above the muzzle. A missing cursor, player or muzzle gives 0.
int GroboCursorOnLine(const Task* cursor) {
    if (!cursor || !cursor->entity || !cursor->work2) return 0;
    const GroboCursorWork* w = Work(cursor);
    const EntityData* player = PlayerEntities[0];
    if (!player || !w->muzzle) return 0;
    if (player->pos.y > w->muzzle->y) return 0;
    qzLine line{};
    line.point = {cursor->entity->pos.x, 0.0f, cursor->entity->pos.z};
    line.dir = {w->muzzle->x - line.point.x, w->muzzle->y - line.point.y, w->muzzle->z - line.point.z};
    return qzPointLineDistance(&line, nullptr, &player->pos) < 10.0f;
}

void GroboCursorExec(Task* task) {
    if (ClockStopped) return;
    EntityData* e = task->entity;
    const GroboCursorWork* w = Work(task);
    if (e->action == kGroboCursorTrack)
        Track(e, w);
    else
        Rest(e, w);

    if (e->colli)
        for (int i = 0; i < kCollisionHits; ++i) {
            const CollisionHitRecord& h = e->colli->hits[i];
            // The first record with otherShape 0xFF ends the list; later ones are not looked at.
            if (h.otherShape == 0xFF) break;
            if (h.other && h.other->entity && h.other->entity->colli) {
                CollisionInfo* o = h.other->entity->colli;
                if (o->type == 4 || o->type == 5) o->flags |= kColliDamaged;
            }
        }
    // Entered on each running frame, after the move, so the shape goes in at the mark's new place.
    CollisionListAdd(task);

    if (GroboCursorOnLine(task) && PlayerEntities[0]) PlayerEntities[0]->flags |= 0x4;

    const qzVector dir = GroboTurnY({1.0f, 0.5f, 0.0f}, static_cast<int>(platform::crt::Rand01() * 65536.0f));
    CreateSparks(5, &e->pos, &dir);

    // Counting 0 to 5 before the reset makes one hit spark every sixth frame.
    if (e->counter >= 5) {
        GroboHitSparkCreate(task, &e->pos);
        e->counter = 0;
    } else {
        e->counter += 1;
    }
}

void GroboCursorDisplay(Task* task) {
    const EntityData* e = task->entity;
    GroboDrawModelAt(GroboModel(kGroboCursorModel), &e->pos, nullptr, nullptr);
}
