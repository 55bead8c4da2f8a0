// The blocks and containers that slide along their tracks under the stage's
// gravity: the solid block "SGOLID", the wooden container "CGWOOD" and the
// iron container "CGIRON" are one family that differs by a row (pull,
// break sound, breaking test, upgrade mask, debris, pictures); their shared
// impact effect; and the rising decoration "CAPSULE".
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stg22_DedarAduvez/stg22_track.h"

#include <cmath>
#include <initializer_list>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_pattern.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/minimal.h"
#include "src/object/o_container.h"
#include "src/player/pl_command.h"
#include "src/player/pl_interact.h"
#include "src/player/player.h"
#include "src/stg22_DedarAduvez/stg22.h"
#include "src/stg22_DedarAduvez/stg22_bg.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stg22_DedarAduvez/stg22_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

using platform::crt::Rand01;

// TrackStep multiplies speed by this before adding pull, so under unit gravity a box levels off at
// pull / (1 - 0.99). With the pull of 0.055 that is 5.5 units a frame.
constexpr float kDrag = 0.99f;
// Speed along one axis above which hitting a track end counts as an impact. A box starting at rest
// with pull 0.055 needs about 45 frames to get there, so short slides end silently.
constexpr float kHardImpact = 2.0f;
// Stays in force in Debris when no gravity axis passes 0.9, putting the floor far out of the
// pieces' way.
constexpr float kNoFloor = -1000000.0f;
constexpr int kPieceCounts[3] = {16, 4, 4};

// The box is centred 10 above the entity position. Break, Debris and BoxImpact add the same 10, so
// a change of size here has to be carried into them.
CollisionShape TrackBox(std::uint32_t flags) {
    CollisionShape s{};
    s.kind = kShapeGravityBox;
    s.contact = 0x77;
    s.damage = 0x04;
    s.flags = flags;
    s.centre = {0.0f, 10.0f, 0.0f};
    s.a = s.b = s.c = 10.0f;
    return s;
}

// The row number is the kind that TrackEntry keeps in spare2, and the three entry points at the
// end of the file pass it as a bare 0, 1 or 2, so the order of the rows matters.
const TrackKind kKinds[3] = {
    // pull, break sound, breakable, needs the iron upgrade, debris look, file, work line, free line, model
    {0.055f, 0, false, false, 0, "o_cg_solidbox", 185, 277, "draw_cg_sgolid"},
    {0.054f, 0x1010, true, false, 0, "o_cg_contwood", 187, 281, "draw_cg_wood"},
    {0.056f, 0x1011, true, true, 1, "o_cg_contiron", 190, 284, "draw_cg_iron"},
};

TrackWork* WorkOf(Task* task) { return static_cast<TrackWork*>(task->work4); }
// Valid from TrackEntry until TrackDestroy, which sets spare2 back to 0.
const TrackKind& KindOf(const Task* task) { return kKinds[task->spare2.i]; }
// Relies on x, y and z being adjacent floats; axis must be 0, 1 or 2.
float& Axis(qzVector& v, int axis) { return (&v.x)[axis]; }

void TrackExec(Task* task);
void TrackDisplay(Task* task);
void TrackDestroy(Task* task);

// Sets up one box. If the work cannot be allocated it returns before the routines are installed,
// so TrackExec does not start on a half-built task.
void TrackEntry(Task* task, int kind) {
    if (ClipObjectByPlacementRange(task)) return;
    const TrackKind& k = kKinds[kind];
    auto* work = static_cast<TrackWork*>(MemCallocTagged(1, sizeof(TrackWork), k.file, k.workLine));
    if (!work) return;
    if (task->work4) MemFreeTagged(task->work4, k.file, k.workLine);
    task->work4 = work;
    task->spare2.i = kind;
    task->exec = TrackExec;
    task->display = TrackDisplay;
    task->destructor = TrackDestroy;
    EntityData* e = task->entity;
    e->command = 0;
    // The low byte of the placed rot.z is the release setting: the high four bits are the chance,
    // the low four choose the item. For example 0x52 gives chance 5 and item 2.
    if (k.breakable) e->index = static_cast<std::uint8_t>(e->rot.z & 0xFF);
    const CollisionShape box = TrackBox(k.breakable ? 0x4400u : 0x400u);
    CollisionInit(task, &box, 1, 4);
    // TrackPlace reads the track lengths from the entity's scale and needs the placed position as
    // home, so it has to run before any step moves the box.
    TrackPlace(e, work, &GravityDirection);
    // The bounce factor, drawn once per box between 0.1 and 0.12, so that boxes landing together
    // do not rebound alike.
    task->spare1.f = Rand01() * 0.02f + 0.1f;
}

// Looks at player 0's upgrades, with no work counting as no upgrades. Bit 0x10 alone is enough for
// wood, but iron needs it together with 0x8 or 0x40000, unless 0x1000 or 0x8000000 is set.
bool UpgradeKeepsSoft(const TrackKind& k) {
    const std::uint32_t bits = PlayerWorks[0] ? PlayerWorks[0]->upgradeBits : 0u;
    if (!k.iron) return (bits & 0x2000410u) != 0;
    return (bits & 0x8001000u) != 0 || ((bits & 0x10u) && (bits & 0x40008u));
}

// Changes the first shape, the only one TrackEntry gives a box. TrackExec calls it every frame
// while a container is whole or breaking, so a new upgrade takes effect at once.
void SetSoft(Task* task, bool soft) {
    CollisionInfo* c = task->entity->colli;
    if (!c || !c->shapeCount) return;
    if (soft) c->shapes[0].flags |= 0x4000u;
    else c->shapes[0].flags &= ~0x4000u;
}

// Starts the breaking: sound, 14 puffs of dust, then command 1, from which TrackExec carries on.
// The debris follows a few frames later.
void Break(Task* task, const TrackKind& k) {
    EntityData* e = task->entity;
    SePlayTimedAt(k.breakSound, task, &e->pos.x, 1, 127, 80);
    const qzVector at = {e->pos.x, e->pos.y + 10.0f, e->pos.z};
    for (int i = 0; i < 14; ++i) {
        const float size = Rand01() * 4.0f + 2.5f;
        const float speed = Rand01() + 0.5f;
        const float distance = Rand01() * 3.0f + 7.0f;
        EffSpawnDustRandomDir(&at, distance, speed, size);
    }
    // While the container was whole this counted its frames; now it times the delay before the
    // debris and must start from 0.
    e->counter = 0;
    e->command = 1;
    const CollisionInfo* c = e->colli;
    Task* other = c && c->lastOther ? c->lastOther->owner : nullptr;
    if (other && other->entity && other->entity->mode == 1) {
        const int n = TaskGetPlayerNumber(other);
        if (n >= 0 && n < 2) {
            // A player who touched the container last is stopped dead, except character 0 in
            // action 69, who keeps the speed and goes on through.
            const bool keeps = PlayerWorks[n] && PlayerWorks[n]->characterId == 0 && other->entity->action == 69;
            const qzVector still = {0.0f, 0.0f, 0.0f};
            if (!keeps) PlayerSetVelocity(n, &still);
        }
    }
}

// The floor is a coordinate on whichever axis gravity follows, 10 beyond the box's centre. With
// gravity (0, -1, 0) and pos.y 50 the centre is 60 and the floor 50, the underside of the box.
void Debris(Task* task, const TrackKind& k) {
    const EntityData* e = task->entity;
    const qzVector q = {e->pos.x, e->pos.y + 10.0f, e->pos.z};
    const qzVector& g = GravityDirection;
    float floor = kNoFloor;
    if (std::fabs(g.x) > 0.9f) floor = q.x + 10.0f * g.x;
    if (std::fabs(g.y) > 0.9f) floor = q.y + 10.0f * g.y;
    if (std::fabs(g.z) > 0.9f) floor = q.z + 10.0f * g.z;
    const qzVector spread = {10.0f, 10.0f, 10.0f};
    // Three piece models in amounts of 16, 4 and 4 make 24 pieces, with look choosing between the
    // wooden and iron sets.
    for (int kind = 0; kind < 3; ++kind)
        for (int i = 0; i < kPieceCounts[kind]; ++i)
            EfCrash3DAddPiece(&q, 1, &spread, e->rot.y, Rand01() * 1.2f + 0.7f, floor,
                              ContainerModels.pieces[k.look][kind], ContainerModels.pieceTexLists[k.look][kind],
                              0x4000);
}

// The breaking test of this frame: the wooden container takes any hit
// record's attacker, the iron one only the last other object of a touch,
// and only with the iron upgrade.
bool Attacked(Task* task, const TrackKind& k) {
    CollisionInfo* c = task->entity->colli;
    if (!c) return false;
    if (!k.iron) {
        for (int i = CollisionGetHitCount(task) - 1; i >= 0; --i)
            if (c->hits[i].other && PlayerIsAttackingObject(task, c->hits[i].other)) return true;
        return false;
    }
    if (!(c->flags & kColliTouched) || !c->lastOther) return false;
    Task* other = c->lastOther->owner;
    return other && PlayerIsAttackingObject(task, other) == 1 && PlayerCanBreakIron(other);
}

// Solid blocks just collide and slide. Containers go through command 0 (whole), 1 (breaking) and 2
// (release and removal), and keep sliding through the first two.
void TrackExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const TrackKind& k = KindOf(task);
    if (!k.breakable) {
        CollisionListAdd(task);
    } else if (e->command == 0) {
        if (Attacked(task, k)) {
            // The box is not added to the collision list in the frame it breaks.
            Break(task, k);
        } else {
            ++e->counter;
            SetSoft(task, UpgradeKeepsSoft(k));
            CollisionListAdd(task);
        }
    } else if (e->command == 1) {
        // Break left the counter at 0, so the tests see 0, 1, 2 and 3, and the debris comes on the
        // fourth frame of this state. Removal waits one frame more.
        if (e->counter++ > 2) {
            Debris(task, k);
            e->command = 2;
        }
        const bool soft = UpgradeKeepsSoft(k);
        SetSoft(task, soft);
        // Without the upgrade the breaking container still blocks until it is gone.
        if (!soft) CollisionListAdd(task);
    } else {
        // A container with no release chance draws no random number, so the
        // numbers the other objects draw this frame stay as they were.
        const int chance = e->index >> 4;
        if (chance != 0 && CgReleases(chance, Rand01()))
            MinimalSpawn((e->index & 0xF) % 3, e->pos.x, e->pos.y + 10.0f, e->pos.z);
        // A container that came from a set entry is retired through it; one without an entry
        // deletes itself on its next run. Either way this returns before TrackStep.
        if (task->setEntry) ObjectRetire(task);
        else task->exec = TaskDelete;
        return;
    }
    if (TrackWork* w = WorkOf(task)) TrackStep(task, w, k.pull);
}

void TrackDisplay(Task* task) {
    const EntityData* e = task->entity;
    const CameraView* view = CameraViews[CameraViewIndex < 0 ? 0 : CameraViewIndex];
    // A box is skipped when GravityRoomTest answers differently for it and for the camera.
    if (view && GravityRoomTest(&view->position) != GravityRoomTest(&e->pos)) return;
    const qzObject* o = CgTemplate(KindOf(task).model);
    const qzModel* model = CgModelOf(o);
    if (!model || !qzMtxPush()) return;
    qzTexListSetCurrent(Stage22ObjectTextures);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzControlFlags |= 0x2400;
    const qzAngle3 angles = {0, e->rot.y, 0};
    // The radius is 10 times the square root of 2, the half diagonal of a 20 by 20 face.
    LightsGatherNear(&e->pos, 14.1421f);
    LightsApply(&e->pos, &angles);
    qzModelDraw(model);
    LightsEnd();
    qzControlFlags &= ~0x2400u;
    qzMtxPop();
}

// The row has to be looked up before spare2 is cleared, because the free call takes its file and
// line from it.
void TrackDestroy(Task* task) {
    const TrackKind& k = KindOf(task);
    if (task->work4) MemFreeTagged(task->work4, k.file, k.freeLine);
    task->work4 = nullptr;
    task->spare2.i = 0;
}

// --- CAPSULE ---

void CapsuleDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzModel* model = CgModelOf(CgTemplate("draw_cg_capsule"));
    if (!model || !qzMtxPush()) return;
    qzTexListSetCurrent(Stage22ObjectTextures);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // The two copies run half a cycle apart, so one is halfway up when the other starts again from
    // the bottom.
    for (int copy = 0; copy < 2; ++copy) {
        qzMtxPush();
        qzMtxTranslateOrTop(nullptr, 0.0f, CapsuleRise(e->scale.x, FrameCounter, copy), 0.0f);
        ModelDrawSorted(model);
        qzMtxPop();
    }
    qzMtxPop();
}

} // namespace

// Puts the box at the end of its track that gravity points to, so it does not fall when it
// appears. The scale holds signed track lengths from home. With home y 0, scale y 80 and gravity
// +1, y goes to 1000 and is clamped to 80; with gravity -1 it is clamped to 0. An axis of length 0
// returns to home.
void TrackPlace(EntityData* e, TrackWork* work, const qzVector* g) {
    work->home[0] = e->pos.x;
    work->home[1] = e->pos.y;
    work->home[2] = e->pos.z;
    e->pos.x += 1000.0f * g->x;
    e->pos.y += 1000.0f * g->y;
    e->pos.z += 1000.0f * g->z;
    for (const int axis : {1, 0, 2}) {
        const float h = work->home[axis];
        const float d = Axis(e->scale, axis);
        float& p = Axis(e->pos, axis);
        const float lo = d > 0.0f ? h : h + d;
        const float hi = d > 0.0f ? h + d : h;
        if (p < lo) p = lo;
        if (p > hi) p = hi;
    }
}

// Moves the box one frame and returns the number of hard impacts. Position is advanced with the
// old speed and clamped to the track, and gravity is added last, so a turn of gravity shows in the
// position one frame later.
int TrackStep(Task* task, TrackWork* work, float pull) {
    EntityData* e = task->entity;
    const float bounce = task->spare1.f;
    int impacts = 0;
    e->pos.x += work->velocity[0];
    e->pos.y += work->velocity[1];
    e->pos.z += work->velocity[2];
    for (const int axis : {1, 0, 2}) {
        const float h = work->home[axis];
        const float d = Axis(e->scale, axis);
        float& p = Axis(e->pos, axis);
        float& v = work->velocity[axis];
        const auto hit = [&](bool hard) {
            // Callers work out the test from v before they overwrite it with the rebound. The
            // position on this axis is already clamped by then, so the dust appears at the track's
            // end.
            if (hard) {
                BoxImpact(task);
                ++impacts;
            }
        };
        if (d > 0.0f) {
            if (p < h) {
                p = h;
                hit(v < -kHardImpact);
                // The new speed always points back into the track: hitting this end at -3 with a
                // bounce of 0.11 gives an impact and +0.33.
                v = std::fabs(v) * bounce;
            }
            if (p > h + d) {
                p = h + d;
                hit(v > kHardImpact);
                v = -std::fabs(v) * bounce;
            }
        } else {
            // Negative lengths run from h + d up to h. A length of 0 comes here too, and both
            // tests then hold the box at h.
            if (p > h) {
                p = h;
                hit(v > kHardImpact);
                v = -std::fabs(v) * bounce;
            }
            if (p < h + d) {
                p = h + d;
                hit(v < -kHardImpact);
                v = std::fabs(v) * bounce;
            }
        }
    }
    const qzVector& g = GravityDirection;
    work->velocity[0] = work->velocity[0] * kDrag + g.x * pull;
    work->velocity[1] = work->velocity[1] * kDrag + g.y * pull;
    work->velocity[2] = work->velocity[2] * kDrag + g.z * pull;
    return impacts;
}

// The effect sits on the face gravity presses against: the box's centre plus 10 along gravity.
// With gravity (0, -1, 0) this is the entity position itself.
void BoxImpact(Task* task) {
    const EntityData* e = task->entity;
    const qzVector& g = GravityDirection;
    const qzVector p = {e->pos.x + 10.0f * g.x, e->pos.y + 10.0f + 10.0f * g.y, e->pos.z + 10.0f * g.z};
    SePlayTimedAt(0x0010, task, &p.x, 1, 50, 80);
    const qzAngle3 angles = {GravityAngleX, e->rot.y, GravityAngleZ};
    EffSpawnDustRectB(&p, 10.0f, 10.0f, &angles, 8.0f, 1.2f, 0.5f);
    // The result is 0 for nobody near, otherwise the player number plus one.
    if (const int n = PlayerWithinRadius(&e->pos, 150.0f)) VibrationStart(n - 1, 0, 25, 3);
}

// Each step of n is worth one percent, so n = 5 releases when r is below 0.05. From 10 up it is
// certain, and 0 never releases.
bool CgReleases(int n, float r) { return n != 0 && (r < n * 0.1f * 0.1f || n >= 10); }

// A sawtooth from 0 to just under 180 over n frames. With n = 120 at frame 30 the first copy is at
// 45 and the second, 60 frames ahead, at 135. A period below 1 becomes 1, which keeps the
// remainder from dividing by zero.
float CapsuleRise(float p1, std::uint32_t frame, int copy) {
    int n = static_cast<int>(p1);
    if (n < 1) n = 1;
    const std::uint32_t f = frame + (copy ? static_cast<std::uint32_t>(n / 2) : 0u);
    return 180.0f * static_cast<float>(f % static_cast<std::uint32_t>(n)) / static_cast<float>(n);
}

void ObjectSGolid(Task* task) { TrackEntry(task, 0); }
void ObjectCgWood(Task* task) { TrackEntry(task, 1); }
void ObjectCgIron(Task* task) { TrackEntry(task, 2); }

// Pure decoration: it gets no collision and keeps no state, as its height is worked out from the
// frame counter when drawn.
void ObjectCapsule(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ObjectClipOnly;
    task->display = CapsuleDisplay;
    task->destructor = NullTaskFunc;
}
