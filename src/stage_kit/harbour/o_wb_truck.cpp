// Stage 12's cargo truck: the travel and bounce laws, the blast, the rider's
// carry and the drawing. Models are the stage's data, looked up by name.
#include "src/stage_kit/harbour/o_wb_truck.h"

#include <cmath>
#include <initializer_list>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/harbour/stg10_land.h"
#include "src/stage_kit/harbour/stg12_objects.h"
#include "src/stage_kit/harbour/stg12_tables.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Drives a truck back and forth along its own z axis, bounces its body and turns it into a wreck
// when hit. TruckExec steps WbTrackStep first and WbTruckBounce second, then moves the child
// tasks, the blast and the land object to the result; TruckDisplay draws from the same work block.
// That block hangs on work4 from entry to TruckDestroy and holds the offset from the placed
// position, the speeds and the land record. The entity's index is 0 while the truck is intact and
// counts frames once it is wrecked.
constexpr const char* kSource = "o_wb_truck";
constexpr int kSoundEngine = 0x0000;
constexpr int kSoundExplosion = 0x0001;
constexpr int kSoundThump = 0x0002;
constexpr float kAngPerDegree = 182.04445f;
// Eight degrees backward in angle units (8 * 182.04 = 1456), the same tilt that TruckExec's
// formula reaches when the rise runs out.
constexpr std::int32_t kWreckTilt = -1456;
constexpr std::uint32_t kLandBase = 0x08000001u;
constexpr int kParts = 4;

WbTruckWork* WorkOf(const Task* task) { return static_cast<WbTruckWork*>(task->work4); }

using platform::crt::Rand01;

const qzModel* Model(const char* name) { return MhModelOf(MhTemplate(name)); }

CollisionShape BodyBox() {
    CollisionShape s{};
    s.kind = kShapeBox;
    s.contact = 0x77;
    s.centre = {0.0f, 4.0f, 0.0f};
    s.a = 13.0f, s.b = 5.0f, s.c = 18.0f;
    return s;
}

bool Destroyed(const EntityData* e) { return e->index != 0; }

void Blast(Task* task, WbTruckWork* w) {
    const EntityData* e = task->entity;
    const float backward = e->action == 2 ? -1.0f : 1.0f;
    // The blast is centred 2 units above the body's current height, so it follows the bounce.
    const qzVector body = MhLocalToWorld(e, {w->offset[0], w->offset[1] + 2.0f, w->offset[2]});
    const qzVector local{0.0f, 0.7f, w->speed * backward};
    qzVector velocity = MhLocalToWorld(e, local);
    // MhLocalToWorld gives a point, so the position is taken off again to leave just the turned
    // direction.
    velocity.x -= e->pos.x, velocity.y -= e->pos.y, velocity.z -= e->pos.z;
    EffSpawnBombSmall(&body, &velocity, 14.0f, 30.0f);
    if (const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol("wb_truck_parts"))) {
        qzVector up = velocity;
        up.y = 2.5f;
        EfCrash3DBreakObject(e->rot.y, &body, parts, kParts, 0.4f, 0.8f, e->pos.y - 1.0f, &up, 112, 50.0f);
    }
    SePlayAt(kSoundExplosion, &e->pos.x, task, 0, 0);
}

} // namespace

// Moves the truck one frame between +r and -r; direction 2 heads for -r and any other value for
// +r. It returns true only in the plain running phase, which is what TruckExec uses to play the
// engine and turn the wheels. A wreck just coasts: it ignores the ends and loses speed only
// through WbTruckBounce.
bool WbTrackStep(WbTrack& t, float r, float s, bool intact) {
    const bool plus = t.direction != 2;
    const float dir = plus ? 1.0f : -1.0f;
    const float end = dir * r;
    const float cap = s + 0.1f;
    if (!intact) {
        t.z += t.speed;
        return false;
    }
    if (t.endCounter == 0) {
        // Each call adds a tenth of the cap in the direction of travel. With s at 0.9 the cap is
        // 1.0, so the step is 0.1, or -0.1 when heading for -r.
        t.speed += dir * cap * 0.1f;
        if (dir * t.speed > cap) t.speed = dir * cap;
        t.z += t.speed;
        // The speed is kept on reaching the end, as it feeds the spring phase that follows.
        if (plus ? t.z > end : t.z < end) {
            t.z = end;
            t.endCounter = 1;
        }
        return true;
    }
    // From here the truck rebounds against the end on a damped spring. With the end at 100 and
    // speed 1, z is held at 100 and speed becomes -0.6; the next frame gives z 99.4 and speed
    // -0.552 + 0.36 = -0.192.
    t.z += t.speed;
    if (plus ? t.z > end : t.z < end) {
        t.z = end;
        t.speed = -0.6f * t.speed;
    } else {
        t.speed = 0.92f * t.speed + 0.6f * (end - t.z);
    }
    const int before = t.endCounter;
    t.endCounter = static_cast<std::uint16_t>(before + 1);
    // The count before the increment is compared, and passing the limit reverses the direction and
    // starts the next run from rest.
    if (before > kWbTrackEndFrames) {
        t.direction = plus ? 2 : 1;
        t.endCounter = 0;
        t.speed = 0.0f;
    }
    return false;
}

// Advances the body's height by one frame and reports a hard landing. From y 0.5 and rise -2, y is
// held at 0, the thump is reported, and rise becomes 0.46, then about 0.357 after drag and
// gravity.
bool WbTruckBounce(float& y, float& rise, float& speed) {
    bool thump = false;
    y += rise;
    if (y < 0.0f) {
        // This must be read before rise is replaced by the rebound, which is positive.
        thump = rise < -1.5f;
        y = 0.0f;
        rise = std::fabs(rise) * 0.23f;
        // Gravity leaves a resting body with a small negative rise, so it lands again on each
        // frame and loses 7 percent of its speed each time. This is what brings a sliding wreck to
        // a stop.
        speed *= 0.93f;
    }
    rise *= 0.993f;
    rise -= 0.1f;
    return thump;
}

void WbTruckEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // The handlers are installed only after this succeeds, since TruckDestroy has to match the
    // allocation with its free.
    auto* w = static_cast<WbTruckWork*>(MemCallocTagged(1, sizeof(WbTruckWork), kSource, __LINE__));
    if (!w) return;
    task->work4 = w;
    task->exec = TruckExec;
    task->display = TruckDisplay;
    task->destructor = TruckDestroy;
    EntityData* e = task->entity;
    e->action = 0;
    e->counter = 0;
    if (const qzObject* o = MhTemplate("object_wb_truck")) {
        MhLandRecordFrom(&w->land, o, e);
        LandDynamicAdd(MhLandClass(MhModelRadius(o) + 5.0f, kLandBase), &w->land, task);
        w->registered = true;
    }
    // A remembered wreck starts fully tilted with index at its limit, so TruckExec neither scores
    // nor blasts again. It returns before the target and its collision child are made.
    if (task->setEntry && task->setEntry->user) {
        w->tilt = kWreckTilt;
        w->rise = -0.1f;
        e->command |= 1;
        e->index = kWbTruckWreckFrames;
        return;
    }
    if (Task* target = ComObjCreateChildAt(task, &e->pos)) {
        target->entity->rot = e->rot;
        const CollisionShape box = BodyBox();
        if (Task* child = ComObjCreateCollisionChild(target, &box, 1, 0)) {
            child->entity->pos = e->pos;
            child->entity->rot = e->rot;
        }
    }
}

void TruckExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    WbTruckWork* w = WorkOf(task);
    if (!w) return;
    EntityData* e = task->entity;
    // Kept from before the move, because the carry further down is the difference between this
    // point and the new one.
    const qzVector old = {w->offset[0], w->offset[1], w->offset[2]};
    const float r = e->scale.x, s = e->scale.y;
    WbTrack track{w->offset[2], w->speed, e->counter, e->action};
    if (WbTrackStep(track, r, s, !Destroyed(e))) {
        SePlayTimedAt(kSoundEngine, task, &e->pos.x, 1, 0, 10);
        // Seven degrees of wheel turn per unit travelled: a speed of 1 adds 1274 units, and a
        // negative speed rolls the wheels back.
        w->wheel += static_cast<std::int32_t>(track.speed * 7.0f * kAngPerDegree);
    }
    w->offset[2] = track.z;
    w->speed = track.speed;
    e->counter = track.endCounter;
    e->action = track.direction;

    // Comes after the track's speed has been stored, otherwise the loss on landing would be
    // overwritten.
    if (WbTruckBounce(w->offset[1], w->rise, w->speed)) SePlayAt(kSoundThump, &e->pos.x, task, 0, 0);
    // Tilts the wreck only while it rises: a rise of 2 gives 0, 1 gives about -5.7 degrees and
    // near 0 almost -8. While it falls the last tilt is held.
    if (Destroyed(e) && w->rise > 0.0f)
        w->tilt = static_cast<std::int32_t>(
            std::sin((w->rise * 0.5f * 90.0f + 90.0f) * 3.14159265f / 180.0f) * -8.0f * kAngPerDegree);

    const qzVector body = MhLocalToWorld(e, {w->offset[0], w->offset[1], w->offset[2]});
    // The collision box is a child of the target, not of the truck, so both positions are set by
    // hand each frame.
    if (Task* target = task->firstChild; target && target->entity) {
        target->entity->pos = body;
        if (Task* child = target->firstChild; child && child->entity) child->entity->pos = body;
    }
    // Setting index to 1 here lets the block below set off the blast in the same call, after which
    // index moves on to 2. The blast and the score therefore come once.
    if (!Destroyed(e) && e->command) {
        w->rise = 2.0f;
        e->index = 1;
        ScoreAdd(kWbTruckScore);
    }
    if (Destroyed(e)) {
        if (e->index == 1) {
            Blast(task, w);
        } else if (Rand01() < 0.5f && w->offset[1] > 0.1f) {
            const qzVector p = MhLocalToWorld(
                e, {w->offset[0] + (Rand01() * 20.0f - 10.0f), w->offset[1] + 1.0f + Rand01() * 2.0f,
                    w->offset[2] + (Rand01() * 20.0f - 10.0f)});
            const qzVector still{0.0f, 0.0f, 0.0f};
            EffSpawnDustGlow(&p, &still, 10.0f, 30.0f);
        }
        if (e->index < kWbTruckWreckFrames) ++e->index;
    }
    if (w->land.model) {
        // The land object stays at track height; the bounce goes only into the carry below.
        const qzVector at = MhLocalToWorld(e, {w->offset[0], 0.0f, w->offset[2]});
        w->land.pos[0] = at.x, w->land.pos[1] = at.y, w->land.pos[2] = at.z;
        const qzVector before = MhLocalToWorld(e, old);
        if (auto* carry = static_cast<TaskWork3*>(task->work3)) {
            carry->w[4].f = carry->w[11].f = body.x - before.x;
            carry->w[5].f = carry->w[12].f = body.y - before.y;
            carry->w[6].f = carry->w[13].f = body.z - before.z;
        }
        // These match the z and x rotations TruckDisplay gives the wreck, so the surface and the
        // model lean alike. Change them together.
        w->land.ang[2] = w->tilt / 2;
        w->land.ang[0] = -w->tilt;
        const qzObject* o = MhTemplate("object_wb_truck");
        const qzVector c = MhModelCentre(o);
        // The centre is taken from the land object's point on the track, not
        // from the bouncing body above it.
        const qzVector centre = MhLocalToWorld(e, {w->offset[0] + c.x, c.y, w->offset[2] + c.z});
        if (PlayerWithinRadius(&centre, MhModelRadius(o) + 5.0f)) e->flags |= 0x100;
        else e->flags &= static_cast<std::uint16_t>(~0x100u);
    }
}

void TruckDisplay(Task* task) {
    const WbTruckWork* w = WorkOf(task);
    if (!w) return;
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxTranslateOrTop(nullptr, w->offset[0], 0.0f, w->offset[2]);
    qzVector zero{0.0f, 0.0f, 0.0f}, v;
    // Transforms the truck's current origin, not its placed position, so the test follows it along
    // the track. The early exit has to pop the matrix pushed above.
    qzPointTransform(qzMatrixStack.top, &zero, &v, 0);
    if (v.z > 38.0f) {
        qzMtxPop();
        return;
    }
    // The extra flags cover the chassis and the body or wreck; the saved value is put back before
    // the lamp and wheels.
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400;
    qzTexListSetCurrent(&Stage12ObjTex);
    if (const qzModel* chassis = Model("object_wb_truck_chassis")) ModelDrawSorted(chassis);
    // The chassis is already drawn and stays level; what follows, lamp and wheels included, rides
    // on the bouncing height.
    qzMtxTranslateOrTop(nullptr, 0.0f, w->offset[1], 0.0f);
    const bool destroyed = Destroyed(e);
    if (!destroyed) {
        if (const qzModel* body = Model("object_wb_truck_body")) {
            ModelDrawSorted(body);
            // Draws the body a second time, turned a quarter and flattened, with y mirrored by the
            // negative scale. The extra push keeps that scale away from the lamp and wheels.
            if (qzMtxPush()) {
                qzMtxTranslateOrTop(nullptr, 0.0f, 10.0f, 0.0f);
                qzMtxRotYOrTop(nullptr, 0x4000);
                qzMtxScale(1.2f, -0.8f, 0.3f);
                ModelDrawSorted(body);
                qzMtxPop();
            }
        }
    } else if (const qzModel* wreck = Model("object_wb_truck_wreck")) {
        // Moving to this point, rotating and moving back makes the wreck tilt about it instead of
        // about the truck's origin.
        qzMtxTranslateOrTop(nullptr, 0.075f, 10.2222f, -1.5086f);
        qzMtxRotZOrTop(nullptr, w->tilt / 2);
        qzMtxRotXOrTop(nullptr, -w->tilt);
        qzMtxTranslateOrTop(nullptr, -0.075f, -10.2222f, 1.5086f);
        qzMtxTranslateOrTop(nullptr, 0.0f, w->offset[1], 0.0f);
        // The wreck has its own texture list in the stage's data; without
        // it the truck's list stays current.
        if (auto* wreckTextures = static_cast<qzTexList*>(DataLibGetSymbol(kWbTruckWreckTexList)))
            qzTexListSetCurrent(wreckTextures);
        ModelDrawSorted(wreck);
        // The lamp is drawn next and uses the stage's list, so the wreck's own list must not stay
        // current.
        qzTexListSetCurrent(&Stage12ObjTex);
    }
    qzControlFlags = saved;
    // An intact truck's lamp is grey for frames 0..20 of 48 and white for the other 27; a wreck's
    // stays grey.
    if (const qzModel* lamp = Model("object_wb_truck_lamp"))
        ModelDrawSortedFlag(lamp, (FrameCounter % 48 <= 20 || destroyed) ? 0xFF808080u : 0xFFFFFFFFu);
    if (!destroyed) {
        struct Wheel {
            const char* name;
            float y, z;
        };
        for (const Wheel& wheel : {Wheel{"object_wb_truck_front", 4.3f, 8.9f}, Wheel{"object_wb_truck_rear", 5.7f, -13.0f}}) {
            const qzModel* m = Model(wheel.name);
            // The model is tested before the push, so skipping a wheel leaves no matrix behind on
            // the stack.
            if (!m || !qzMtxPush()) continue;
            qzMtxTranslateOrTop(nullptr, 0.0f, wheel.y, wheel.z);
            qzMtxRotXOrTop(nullptr, w->wheel);
            ModelDrawSorted(m);
            qzMtxPop();
        }
    }
    qzMtxPop();
}

void TruckDestroy(Task* task) {
    WbTruckWork* w = WorkOf(task);
    if (task->setEntry && Destroyed(task->entity)) task->setEntry->user = 1;
    if (!w) return;
    // The land record lives inside the work block, so it has to be taken off the land list before
    // the block is freed. The registered flag limits this to a record that was added.
    if (w->registered) LandDynamicRemove(task, &w->land);
    MemFreeTagged(w, kSource, __LINE__);
    task->work4 = nullptr;
}
