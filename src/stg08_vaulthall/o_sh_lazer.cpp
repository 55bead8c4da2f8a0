// The security laser "LAZER": two turning emitters with a blinking beam
// between them that can sweep back and forth. A player near the beam line
// gets a collision child that hurts on the beam; touching it flashes, sounds
// and throws sparks, and a buzz follows the nearest point of the beam.
#include "graphics/math/qz_geometry.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_spspark.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/stg08_vaulthall/stg08.h"
#include "src/stg08_vaulthall/stg08_objects.h"
#include "src/world/set.h"

#include <cmath>
#include <initializer_list>

// Goes up by one for each laser created and is not lowered when one is removed. Only its lowest
// bit matters, to give successive lasers opposite blink phases.
int LazerCount;

namespace {

constexpr const char* kSource = "o_sh_lazer";
// Length of the after-effect of a touch. LazerExec holds index at this value during contact and
// counts it down afterwards.
constexpr std::uint8_t kSparkFrames = 38;
constexpr float kHearDistance = 200.0f;
constexpr float kHurtDistance = 50.0f;
constexpr int kBuzzSound = 0, kHitSound = 1;

// The order matters: shapes 0 and 1 are the emitters and shape 2 is the beam. BeamToucher
// recognises the beam by that index, and LazerExec fills in the centres and the beam's half
// length, which starts at 0.
const CollisionShape kShapes[3] = {
    {0, kShapeSphere, 0x77, 0, 0x800200, {0.0f, 0.0f, 0.0f}, 4.0f, 0, 0, 0, 0, 0, 0},
    {0, kShapeSphere, 0x77, 0, 0x800200, {0.0f, 0.0f, 0.0f}, 4.0f, 0, 0, 0, 0, 0, 0},
    {0, kShapeCapsule, 0x77, 0xE6, 0x800600, {0.0f, 0.0f, 0.0f}, 1.5f, 0.0f, 0, 0, 0, 0, 0},
};

LaserWork* WorkOf(Task* task) { return static_cast<LaserWork*>(task->work2); }
Task*& Child(Task* task) { return reinterpret_cast<Task*&>(task->spare1.p); }

using platform::crt::Rand01;

qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Length(const qzVector& v) { return qzVecLength(&v); }

// The toucher of the child's last hit this frame when that hit was on the
// beam (the child's shape 2), or null: a last hit on an emitter does not burn.
Task* BeamToucher(Task* child) {
    const CollisionInfo* c = child && child->entity ? child->entity->colli : nullptr;
    if (!c || !(c->flags & kColliTouched) || c->hitCount == 0) return nullptr;
    // hitCount can run past the number of records kept, so it is capped before the last record is
    // indexed.
    const int last = (c->hitCount < kCollisionHits ? c->hitCount : kCollisionHits) - 1;
    const CollisionHitRecord& h = c->hits[last];
    return h.ownShape == 2 ? h.other : nullptr;
}

// Must apply the same turns in the same order as LazerGeometry, or the drawn beam and the one that
// hurts would part. The sweep comes last, so it moves along the Z axis left after all three turns.
void Transform(const EntityData* e, float sweep) {
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxTranslateOrTop(nullptr, 0.0f, 0.0f, sweep);
}

} // namespace

float& LazerSweep(Task* task) { return task->spare2.f; }

void LazerGeometry(Task* task) {
    const EntityData* e = task->entity;
    LaserWork* w = WorkOf(task);
    const float p1 = e->scale.x, p2 = e->scale.y, p3 = e->scale.z;
    // 182.04445 is 65536 / 360, so scale.z is in degrees per frame. A value of 2 completes one
    // sweep in 180 frames, reaching scale.y to either side.
    const float step = p3 * 182.04445f;
    LazerSweep(task) = qzSinAng(static_cast<std::int32_t>(static_cast<float>(StageFrameCounter) * step)) * p2;
    // Half the beam is 10 * (1 + scale.x) long: a scale.x of 4 puts the ends at 50 and -50, for a
    // span of 100.
    w->localA = {10.0f * (1.0f + p1), 0.0f, 0.0f};
    w->localB = {-10.0f * (1.0f + p1), 0.0f, 0.0f};
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotZ(&m, e->rot.z);
    // The ends are taken before the X turn, which would not move points lying on the X axis. They
    // leave out the sweep, while centre includes it.
    w->worldA = qzMtxApply(m, w->localA, true);
    w->worldB = qzMtxApply(m, w->localB, true);
    qzMtxRotX(&m, e->rot.x);
    w->matrix = m;
    w->centre = qzMtxApply(m, {0.0f, 0.0f, LazerSweep(task)}, true);
}

void ObjectShLazer(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<LaserWork*>(MemCallocTagged(1, sizeof(LaserWork), kSource, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    // The first laser gets 1, the second 0 and so on. LazerBeamDisplay adds the frame counter, so
    // neighbours in creation order light on alternate frames.
    task->entity->action = static_cast<std::uint8_t>(~LazerCount & 1);
    ++LazerCount;
    task->display = LazerDisplay;
    task->displaySorted = LazerBeamDisplay;
    task->exec = LazerExec;
    task->destructor = LazerDestructor;
    // Run once now so that the ends and the sweep are valid even if the laser is drawn before its
    // first LazerExec.
    LazerGeometry(task);
}

void LazerExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    LaserWork* w = WorkOf(task);
    ++e->counter;
    LazerGeometry(task);
    if (Task* toucher = BeamToucher(Child(task))) {
        // index is 0 only when no earlier touch is still fading, so flash and sound start once per
        // contact. The hit point is kept from that moment, and later sparks rise from it.
        if (e->index == 0) {
            w->hit = toucher->entity ? toucher->entity->pos : w->centre;
            FlashStart(w->hit.x, w->hit.y, w->hit.z, 8.0f, 2, 12.0f);
            SePlay(kHitSound);
        }
        e->index = kSparkFrames;
    } else {
        // After contact ends, sparks fly while index falls from 38 to 6, which is 33 frames. The
        // last five frames pass without sparks before a new flash is possible.
        if (e->index > 5) {
            const float r1 = Rand01(), r2 = Rand01(), r3 = Rand01(), r4 = Rand01();
            const qzVector v = {(r1 - 0.5f) * 0.1f, (r2 - 0.5f) * 0.1f + 0.3f, (r3 - 0.5f) * 0.1f};
            EffSpawnDustGlow(&w->hit, &v, 1.2f + 0.5f * r4, 10.0f);
        }
        if (e->index > 0) --e->index;
    }
    // The sweep shifts the whole beam sideways, so the unswept ends still give the right direction
    // for a line through the swept centre.
    const qzLine line = {w->centre, Sub(w->worldA, w->worldB)};
    // With no player present this stays huge, so the buzz is skipped and an existing child is
    // dropped.
    float d = 1.0e30f;
    qzVector foot = w->centre;
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        if (!p) continue;
        qzVector f;
        const float dn = qzPointLineDistance(&line, &f, &p->pos);
        if (dn < d) d = dn, foot = f;
    }
    if (d < kHearDistance) {
        qzVector at = foot;
        const float span = Length(Sub(w->worldA, w->worldB));
        const float toA = Length(Sub(foot, w->worldA)), toB = Length(Sub(foot, w->worldB));
        // The line has no ends, so its nearest point can lie past an emitter. With no sweep, a
        // span of 100 and a foot 20 beyond A, the distances add up to 20 + 120 = 140, and the
        // sound moves to A.
        if (toA + toB > span) at = toA < toB ? w->worldA : w->worldB;
        const float point[3] = {at.x, at.y, at.z};
        SePlayTimedAt(kBuzzSound, task, point, 0, 0, 10);
    }
    Task*& child = Child(task);
    if (d < kHurtDistance) {
        // The child exists only while a player is within 50 units of the line. If creation fails,
        // the next frame tries again.
        if (!child) child = ComObjCreateCollisionChild(task, kShapes, 3, 0);
        if (child && child->entity && child->entity->colli) {
            EntityData* c = child->entity;
            c->pos = w->centre;
            // The X turn is left out because the shapes all lie on the X axis, where it changes
            // nothing.
            c->rot = {0, e->rot.y, e->rot.z};
            CollisionShape* s = c->colli->shapes;
            s[0].centre = w->localA;
            s[1].centre = w->localB;
            s[2].b = Length(Sub(w->localA, w->localB)) / 2.0f;
            // Needed after the shapes are moved and stretched, since the radius from creation was
            // based on the bare table.
            CollisionCalcRadius(child);
        }
    } else if (child) {
        // The child is told to delete itself, and the pointer is cleared so the next approach
        // builds a new one.
        child->exec = TaskDelete;
        child = nullptr;
    }
}

void LazerDisplay(Task* task) {
    const EntityData* e = task->entity;
    const LaserWork* w = WorkOf(task);
    const auto* emitter = static_cast<const qzModel*>(DataLibGetSymbol("o_sh_lazer_emitter"));
    if (!emitter || !qzMtxPush()) return;
    qzTexListSetCurrent(&Stage08ObjTex);
    Transform(e, LazerSweep(task));
    for (const qzVector* end : {&w->localA, &w->localB}) {
        float z;
        // A nonzero result skips this end before anything is pushed, so the matrix stack stays
        // balanced.
        if (SphereInView(end, &z, 5.0f) || !qzMtxPush()) continue;
        qzMtxTranslateOrTop(nullptr, end->x, end->y, end->z);
        // 128 units per frame is one turn in 512 frames. The beam turns the other way, seven times
        // as fast.
        qzMtxRotXOrTop(nullptr, -static_cast<std::int32_t>(e->counter) * 128);
        ModelDrawSorted(emitter);
        qzMtxPop();
    }
    qzMtxPop();
}

void LazerBeamDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (((e->action + StageFrameCounter) & 1) == 0) return;
    const auto* beam = static_cast<const qzModel*>(DataLibGetSymbol("o_sh_lazer_beam"));
    if (!beam || !qzMtxPush()) return;
    qzTexListSetCurrent(&Stage08ObjTex);
    Transform(e, LazerSweep(task));
    // Stretches the beam by the same factor LazerGeometry uses for the ends, leaving its thickness
    // alone.
    qzMtxScale(1.0f + e->scale.x, 1.0f, 1.0f);
    qzMtxRotXOrTop(nullptr, static_cast<std::int32_t>(e->counter) * 896);
    // Fog is off for the beam alone and is switched back on before returning.
    qzFogSwitch(0);
    qzModelDraw(beam);
    qzFogSwitch(1);
    qzMtxPop();
}

void LazerDestructor(Task* task) {
    Child(task) = nullptr;
    if (task->work2) MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = nullptr;
}
