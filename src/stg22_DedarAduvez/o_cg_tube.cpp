// The transport tubes: a player entering a tube rides its path at a speed
// rising 0.1 a frame up to 15 and is thrown out at the far end. Also the
// scrolling sign "ARROW" and the stage's gravity trigger "SWDRNGC".
#include <cmath>
#include <cstdio>

#include "platform/arena/ptr32.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "platform/crt/crt_rand.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "graphics/model/qz_basic_model.h"
#include "platform/memory/game_alloc.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/vibration.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_particle.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stage_kit/final_base/tube_path.h"
#include "src/world/enemy_work.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stg22_DedarAduvez/stg22.h"
#include "src/stg22_DedarAduvez/stg22_bg.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stg22_DedarAduvez/stg22_objects.h"
#include "src/stg22_DedarAduvez/stg22_texlists.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"

namespace {

// Distance from the first point of the ride path within which TubeExec takes a player in.
constexpr float kEntryReach = 15.0f;
// How far past the path's end the burst appears, and the rider too when the tube has no hatch.
constexpr float kExitPush = 15.0f;
constexpr float kExitSpeed = 4.1f;
constexpr int kExitNoControl = 10;

qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
using platform::crt::Rand01;

float Length(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

const qzVector* PointsOf(const PathRecord* path) { return static_cast<const qzVector*>(path->points); }

} // namespace

// --- The tubes ---

namespace {

struct TubeTask {
    const TubeRecord* record;
};

// The record is set by TubeCreate and borrowed, not owned. It is null again after TubeDestroy, and
// TubeExec checks for that.
const TubeRecord* RecordOf(const Task* tube) { return static_cast<const TubeRecord*>(tube->spare1.p); }

void TubeDestroy(Task* task) {
    task->spare1.p = nullptr;
    task->spare2.i = 0;
}

// The ride's state lives in general fields: the segment in spare2, the fraction in scale.x and the
// speed in scale.z. spare1 is left alone here because it carries the record from TubeCreate.
void TubeEntry(Task* task) {
    task->exec = TubeExec;
    task->display = NullTaskFunc;
    task->destructor = TubeDestroy;
    task->spare2.i = 0;         // segment
    task->entity->scale.x = 0;  // fraction
    task->entity->scale.z = 0;  // speed
}

// Segment, fraction and speed must all go back to zero, since they still hold the values from the
// end of the previous ride. Both ways in come through here: TubeExec by nearness and TubeStartRide
// from the capsule.
void StartRide(Task* tube, int player) {
    EntityData* e = tube->entity;
    e->index = static_cast<std::uint8_t>(player);
    e->action = 1;
    tube->spare2.i = 0;
    e->scale.x = 0.0f;
    PlayerSetCommand(player, 10, 11);
    e->scale.z = 0.0f;
}

// Unit direction of the last segment: points (0, 0, 0) and (0, 0, 50) give (0, 0, 1). A path of
// one point, or one whose last two points coincide, gives straight up instead of dividing by zero.
qzVector EndDirection(const PathRecord* path) {
    const qzVector* p = PointsOf(path);
    const int n = path->count;
    if (n < 2) return {0.0f, 1.0f, 0.0f};
    const qzVector d = Sub(p[n - 1], p[n - 2]);
    const float l = Length(d);
    return l > 0.0f ? qzVector{d.x / l, d.y / l, d.z / l} : qzVector{0.0f, 1.0f, 0.0f};
}

// The tube's hatch: its first child while it has one.
Task* HatchOf(Task* tube) { return tube->firstChild; }

// Turns a contact value of 0x77 into 0x70. TubeHatchExec puts the three bits back once the hatch
// has been closed long enough.
void ClearShapeBits(Task* task) {
    if (CollisionInfo* c = task->entity->colli)
        for (int i = 0; i < c->shapeCount; ++i) c->shapes[i].contact &= static_cast<std::uint8_t>(~0x7u);
}

// The end of a ride: the rider leaves at the path's end along its last
// segment, free of control for a few frames. With its hatch the tube throws
// the rider out through it, with a burst, a thud and a rumble, and the hatch
// opens.
void EndRide(Task* tube, const PathRecord* path) {
    EntityData* e = tube->entity;
    const int rider = e->index;
    const qzVector* p = PointsOf(path);
    const qzVector end = p[path->count - 1];
    const qzVector dE = EndDirection(path);
    Task* hatch = HatchOf(tube);
    if (hatch && hatch->entity) {
        EntityData* h = hatch->entity;
        // The hatch's frame, built in the same order as when it is drawn, so that the rider leaves
        // from the hatch as seen on screen.
        qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
        qzMtxTranslate(&m, h->pos.x, h->pos.y, h->pos.z);
        qzMtxRotX(&m, h->rot.x);
        qzMtxRotY(&m, h->rot.y);
        qzAngle3 a{};
        // MatrixGetAngles takes no matrix, so the frame is pushed as the current one just long
        // enough to read it. If the push fails the angles stay zero.
        if (qzMtxPushCopy(&m)) {
            MatrixGetAngles(&a);
            qzMtxPop();
        }
        // Ten units out along the hatch's own up axis; for a hatch turned over to face down this
        // lies below it.
        const qzVector up = {0.0f, 10.0f, 0.0f};
        qzVector exit;
        qzPointTransform(&m, &up, &exit, 0);
        PlayerSetPosition(rider, exit.x, exit.y, exit.z);
        if (PlayerWorks[rider]) PlayerWorks[rider]->noControlTimer = kExitNoControl;
        PlayerSetCommand(rider, 15, 0);
        // A velocity in the hatch's frame, mostly along its up axis. The last argument of its
        // transform differs from the one used for the exit point, since this is a direction and
        // not a place.
        const qzVector push = {-0.41f, 4.1f, 0.0f};
        qzVector v;
        qzPointTransform(&m, &push, &v, 1);
        // 0x4000 is a quarter turn, as a full turn is 0x10000.
        PlayerSetRotation(rider, a.x, a.y - 0x4000, a.z);
        PlayerSetVelocity(rider, &v);
        const qzVector burst = {end.x + dE.x * kExitPush, end.y + dE.y * kExitPush, end.z + dE.z * kExitPush};
        EffSpawnBomb(&burst, &v, 25.0f);
        e->action = 0;
        // The cooldown keeps TubeExec and TubeStartRide from taking the rider straight back in.
        e->counter = kTubeCooldown;
        SePlay(0x0005);
        VibrationStart(0, 10, 0, 5);
        // TubeHatchStep takes over from here: it opens the hatch, holds it and closes it again.
        h->action = kHatchOpening;
        return;
    }
    // Without a hatch the path alone decides: 15 units past the end, at speed 4.1 along the last
    // segment.
    PlayerSetPosition(rider, end.x + dE.x * kExitPush, end.y + dE.y * kExitPush, end.z + dE.z * kExitPush);
    if (PlayerWorks[rider]) PlayerWorks[rider]->noControlTimer = kExitNoControl;
    PlayerSetCommand(rider, 15, 0);
    const qzVector v = {dE.x * kExitSpeed, dE.y * kExitSpeed, dE.z * kExitSpeed};
    PlayerSetVelocity(rider, &v);
    e->action = 0;
    e->counter = kTubeCooldown;
}

// --- Hatch, capsule and guide rings ---

struct PartWork {
    // LandDynamicAdd is given the address of this record, so the work must not be freed while the
    // land is still registered.
    qzObject land;
    const qzObject* model; // the template; null without the data
    qzVector centre;       // the model's centre in the world
};

CollisionShape PartShape(std::uint8_t kind, qzVector centre, float a, float b, float c) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0x77;
    s.centre = centre;
    s.a = a;
    s.b = b;
    s.c = c;
    return s;
}

PartWork* PartOf(Task* task) { return static_cast<PartWork*>(task->work3); }

// Allocates the work, installs the routines and registers the land of the
// template; false when the work cannot be had (the entry runs again).
bool PartStart(Task* task, int line, const char* model, const CollisionShape* shapes, int count, TaskFunc exec,
               TaskFunc display, TaskFunc destroy) {
    auto* w = static_cast<PartWork*>(MemCallocTagged(1, sizeof(PartWork), "o_cg_tube", line));
    if (!w) return false;
    // Frees the work of an earlier start, so that running the entry twice does not leak it.
    if (task->work3) MemFreeTagged(task->work3, "o_cg_tube", line);
    task->work3 = w;
    task->exec = exec;
    task->display = display;
    task->destructor = destroy;
    CollisionInit(task, shapes, count, 4);
    EntityData* e = task->entity;
    w->model = CgTemplate(model);
    // Stands as the centre when there is no template or no model; otherwise the model's own centre
    // replaces it below.
    w->centre = e->pos;
    if (w->model) {
        CgLandRecordFrom(&w->land, w->model, e);
        const auto* m = static_cast<const qzBasicModel*>(w->model->model.get());
        if (m) {
            // Translate, then X, then Y, as both display routines do. The nearness tests use the
            // result, so another order would move them off the picture.
            qzMatrix frame{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
            qzMtxTranslate(&frame, e->pos.x, e->pos.y, e->pos.z);
            qzMtxRotX(&frame, e->rot.x);
            qzMtxRotY(&frame, e->rot.y);
            const qzVector c = {m->centre[0], m->centre[1], m->centre[2]};
            qzPointTransform(&frame, &c, &w->centre, 0);
        }
        // Registered only when there is a template; PartDestroy makes the same test before
        // removing it.
        LandDynamicAdd(CgLandFlags(CgModelRadius(w->model) + 15.0f), &w->land, task);
    }
    return true;
}

// The land has to come off the list before the work is freed, because its record is inside that
// work.
void PartDestroy(Task* task) {
    if (PartWork* w = PartOf(task)) {
        if (w->model) LandDynamicRemove(task, &w->land);
        MemFreeTagged(w, "o_cg_tube", 1087);
    }
    task->work3 = nullptr;
}

// With no work or no template the radius counts as 0 and only the extra remains.
float PartReach(const PartWork* w, float extra) { return (w && w->model ? CgModelRadius(w->model) : 0.0f) + extra; }

// Near enough to the camera to be drawn: view depth strictly within the range.
bool PartInView(const EntityData* e) {
    const float depth = CgViewDepth(&e->pos);
    return depth > -60.0f && depth < 600.0f;
}

void NodeTranslate(const qzObject* node, float raise) {
    qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1] + raise, node->pos[2]);
}

// The hatch: its frame, then its flaps (the template's children), the first
// tipping out, the others swinging open with the opening angle.
void TubeHatchDisplay(Task* task) {
    const EntityData* e = task->entity;
    const PartWork* w = PartOf(task);
    if (!w || !w->model || !PartInView(e) || !qzMtxPush()) return;
    // rot.z is the opening angle kept by TubeHatchStep, not a rotation of the hatch as a whole.
    const float b = qzSinAng(e->rot.z);
    const TubeHatchFlaps flaps = TubeHatchFlapAngles(e->rot.z);
    qzTexListSetCurrent(&Stage22HatchTexList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (qzMtxPush()) {
        qzControlFlags |= 0x2400;
        ModelDrawSorted(CgModelOf(w->model));
        bool first = true;
        for (const qzObject* flap = w->model->child.get(); flap; flap = flap->sibling.get()) {
            if (!qzMtxPush()) break;
            // The first flap also lifts by up to 3 units, reached at a quarter turn, where the
            // sine is 1.
            NodeTranslate(flap, first ? b * 3.0f : 0.0f);
            qzMtxRotYOrTop(nullptr, flap->ang[1]);
            if (first) qzMtxRotZOrTop(nullptr, flaps.tip);
            else qzMtxRotXOrTop(nullptr, flaps.swing);
            ModelDrawSorted(CgModelOf(flap));
            qzMtxPop();
            first = false;
        }
        qzControlFlags &= ~0x2400u;
        qzMtxPop();
    }
    qzMtxPop();
}

// One child of the capsule's template at its offset and angle.
void DrawCapsuleNode(const qzObject* node, int how, std::uint32_t colour) {
    // A null node is allowed, so a template with too few children simply draws less.
    if (!node || !qzMtxPush()) return;
    NodeTranslate(node, 0.0f);
    if (node->ang[2]) qzMtxRotZOrTop(nullptr, node->ang[2]);
    if (node->ang[1]) qzMtxRotYOrTop(nullptr, node->ang[1]);
    if (node->ang[0]) qzMtxRotXOrTop(nullptr, node->ang[0]);
    const qzModel* model = CgModelOf(node);
    // 1 draws with the given colour, 2 scrolls the picture, and any other value draws plainly. The
    // scroll moves 16 every 18 frames and wraps at 512, which makes a round of 576 frames.
    if (how == 1) ModelDrawSortedFlag(model, colour);
    else if (how == 2) ModelDrawSortedEx(model, 0, static_cast<std::int16_t>((16 * (FrameCounter / 18)) % 512));
    else ModelDrawSorted(model);
    qzMtxPop();
}

// The capsule: its base, the two lamps (one pulsing, one blinking), the shell
// until it has been broken for two frames, and four fittings, the last with
// its picture scrolling. The template's children in that order.
void TubeCapsuleDisplay(Task* task) {
    const EntityData* e = task->entity;
    const PartWork* w = PartOf(task);
    if (!w || !w->model || !PartInView(e) || !qzMtxPush()) return;
    qzTexListSetCurrent(&Stage22CapsuleTexList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (qzMtxPush()) {
        ModelDrawSorted(CgModelOf(w->model));
        const qzObject* node = w->model->child.get();
        // 384 angle units a frame is a full turn in about 171 frames, and taking the absolute
        // value halves that to a pulse of about 85.
        const float pulse = std::fabs(qzSinAng(static_cast<std::int32_t>(FrameCounter * 384u)));
        DrawCapsuleNode(node, 1, ColorLerp(0xFF101010u, 0xFFFFFFFFu, pulse));
        node = node ? node->sibling.get() : nullptr;
        DrawCapsuleNode(node, 1, ColorLerp(0xFF101010u, 0xFFFFFFFFu, BlinkFactor(20, 35, 3)));
        node = node ? node->sibling.get() : nullptr;
        if (!(e->action == kCapsuleBroken && e->counter >= 2)) DrawCapsuleNode(node, 0, 0);
        // The chain moves on even when the shell was not drawn, otherwise the first fitting would
        // be drawn in its place.
        node = node ? node->sibling.get() : nullptr;
        // Stops early if the children run out; i == 3 picks the scrolling one.
        for (int i = 0; i < 4 && node; ++i, node = node->sibling.get()) DrawCapsuleNode(node, i == 3 ? 2 : 0, 0);
        qzMtxPop();
    }
    qzMtxPop();
}

// The capsule flies apart: 36 pieces around it, the two piece models in turn.
void CapsuleBreak(const EntityData* e) {
    const qzModel* models[2] = {CgModelOf(CgTemplate("object_cg_capsule_piece_a")),
                                CgModelOf(CgTemplate("object_cg_capsule_piece_b"))};
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    for (int i = 0; i < kCapsulePieces; ++i) {
        const qzModel* model = models[i & 1];
        // If one piece model is missing, the pieces of the other still fly.
        if (!model) continue;
        qzVector local = TubeCapsulePiecePoint(i);
        // Shifts each coordinate by up to 1 either way, so the pieces do not start on a visible
        // grid.
        local.x += (Rand01() - 0.5f) * 2.0f;
        local.y += (Rand01() - 0.5f) * 2.0f;
        local.z += (Rand01() - 0.5f) * 2.0f;
        qzVector at;
        qzPointTransform(&m, &local, &at, 0);
        const qzVector out = {at.x - e->pos.x, 0.0f, at.z - e->pos.z};
        const float l = Length(out);
        // Scales the outward direction to a level speed of 1.5, whatever the piece's distance. A
        // piece exactly on the axis gets 0 and flies straight up at 1 to 2.
        const float k = l > 0.0f ? 1.5f / l : 0.0f;
        const qzVector v = {out.x * k, 1.0f + Rand01(), out.z * k};
        const qzAngle3 turn = {0, e->rot.y, 0};
        EfCrash3DBreakModelEx(&at, &turn, e->pos.y, &v, nullptr, const_cast<qzModel*>(model), Stage22ObjectTextures,
                              0x12000u | kCrashBasicModel);
    }
}

void TubeHatchExec(Task* task) {
    EntityData* e = task->entity;
    // Counts the frames since TubeExec last reset it during a ride. Stopping at 100 keeps the byte
    // from wrapping round to a low value, which would make the hatch look freshly used.
    if (e->index < 100) ++e->index;
    TubeHatchStep(e);
    const bool closed = e->action == kHatchClosed && e->index > 10;
    if (CollisionInfo* c = e->colli) {
        // Undoes ClearShapeBits, but only for a closed hatch more than 10 frames after a ride, so
        // that a departing rider is not caught by it.
        if (closed)
            for (int i = 0; i < c->shapeCount; ++i) c->shapes[i].contact |= 0x7u;
        CollisionListAdd(task);
    }
    const PartWork* w = PartOf(task);
    // The flag is set afresh each frame, and measured from the model's centre, not from the entity
    // position.
    if (closed && w && PlayerWithinRadius(&w->centre, PartReach(w, 15.0f))) e->flags |= 0x100;
    else e->flags &= static_cast<std::uint16_t>(~0x100u);
}

void TubeHatchEntry(Task* task) {
    const CollisionShape shapes[2] = {PartShape(kShapeGravityBox, {0, 0, 0}, 25.0f, 5.0f, 25.0f),
                                      PartShape(kShapeCylinder, {0, 21, 0}, 22.0f, 21.0f, 0.0f)};
    PartStart(task, 1095, "object_cg_tube_hatch", shapes, 2, TubeHatchExec, TubeHatchDisplay, PartDestroy);
}

// Follows the tree MakeTubeParts builds: the capsule is a child of the hatch, and the hatch of the
// tube.
Task* TubeOfCapsule(Task* capsule) {
    Task* hatch = capsule->parent;
    return hatch ? hatch->parent : nullptr;
}

// Changes the trigger's own flag and its first shape together. A null trigger is accepted, as the
// capsule has none until it is first armed.
void TriggerSwitch(Task* trigger, bool on) {
    if (!trigger || !trigger->entity || !trigger->entity->colli) return;
    CollisionInfo* c = trigger->entity->colli;
    if (on) {
        c->flags |= 0x40;
        if (c->shapeCount) c->shapes[0].flags &= ~kShapeDisabled;
    } else {
        c->flags &= static_cast<std::uint16_t>(~0x40u);
        if (c->shapeCount) c->shapes[0].flags |= kShapeDisabled;
    }
}

void CapsuleShapesSwitch(Task* task, bool on) {
    CollisionInfo* c = task->entity->colli;
    if (!c) return;
    // The third shape, the low box at the foot, stays solid, so a broken capsule still has a base
    // to stand on.
    for (int i = 0; i < 2 && i < c->shapeCount; ++i) {
        if (on) c->shapes[i].flags &= ~kShapeDisabled;
        else c->shapes[i].flags |= kShapeDisabled;
    }
}

// Runs between two states. Armed, it waits out a delay and then watches for a hit; broken, it
// draws player 0 in and starts the tube's ride, or arms again after a while. The counter serves
// both states and is cleared at every change.
void TubeCapsuleExec(Task* task) {
    EntityData* e = task->entity;
    Task* trigger = task->firstChild;
    if (e->action == kCapsuleArmed) {
        // After a ride or a timeout the shapes and the trigger stay off until this delay has
        // passed, which gives the player time to get clear.
        if (e->counter < kCapsuleArming) {
            ++e->counter;
        } else {
            // Created the first time the delay runs out and kept after that; later rounds only
            // switch it back on.
            if (!trigger) {
                const CollisionShape sphere = {0, kShapeSphere, 0x70, 0, 0, {-1.0f, 0.0f, 0.0f}, 10.0f, 0, 0, 0, 0, 0, 0};
                trigger = ComObjCreateCollisionChild(task, &sphere, 1, 0);
                if (trigger && trigger->entity) {
                    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
                    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
                    qzMtxRotY(&m, e->rot.y);
                    // A point in the capsule's own frame, so the trigger turns with the capsule's
                    // angle about Y.
                    const qzVector at = {20.0f, 23.0f, 0.0f};
                    qzPointTransform(&m, &at, &trigger->entity->pos, 0);
                }
            } else {
                TriggerSwitch(trigger, true);
            }
            CapsuleShapesSwitch(task, true);
            const EntityData* p1 = PlayerEntities[0];
            const PlayerMoveWork* move = PlayerMoveWorks[0];
            const float speed = move ? std::sqrt(move->velocity.x * move->velocity.x +
                                                 move->velocity.y * move->velocity.y +
                                                 move->velocity.z * move->velocity.z)
                                     : 0.0f;
            // It breaks only if player 0 touches the trigger while in action 13 and moving faster
            // than 0.5. A missing move work counts as speed 0, so it cannot pass.
            if (trigger && CollisionHitByPlayer(trigger) && p1 && speed > 0.5f && p1->action == 13) {
                ScoreAdd(20);
                SePlay(0x0003);
                e->action = kCapsuleBroken;
                e->counter = 0;
                CapsuleBreak(e);
                PlayerRecoilFromEnemy(0);
            }
        }
    } else if (e->action == kCapsuleBroken) {
        // Repeated on every frame of the broken state; with the shapes off the player can reach
        // the middle.
        TriggerSwitch(trigger, false);
        CapsuleShapesSwitch(task, false);
        // Arms again on the 181st frame if nobody has gone in. The counter is then 0, so the pull
        // below does not act in that frame.
        if (++e->counter > 180) {
            e->action = kCapsuleArmed;
            e->counter = 0;
        }
        if (const EntityData* p1 = PlayerEntities[0]) {
            // From the player to a point 15 above the capsule's position.
            const qzVector d = {e->pos.x - p1->pos.x, e->pos.y - p1->pos.y + 15.0f, e->pos.z - p1->pos.z};
            const float l = Length(d);
            // Within 5 units the ride begins. TubeStartRide refuses if the tube is busy or cooling
            // down, and the capsule arms itself again either way.
            if (l < 5.0f) {
                if (Task* tube = TubeOfCapsule(task)) TubeStartRide(tube);
                e->action = kCapsuleArmed;
                e->counter = 0;
                e->flags &= static_cast<std::uint16_t>(~0x100u);
                // The early return skips the end of the routine, so the collision has to be added
                // here as well.
                CollisionListAdd(task);
                return;
            }
            if (e->counter == 35) {
                SePlay(0x0004);
                VibrationStart(0, 10, 0, 5);
            } else if (e->counter > 35) {
                // A force of length 0.8 towards the capsule, whatever the distance. l cannot be
                // zero here, since anything under 5 returned above.
                const qzVector pull = {d.x * 0.8f / l, d.y * 0.8f / l, d.z * 0.8f / l};
                PlayerSetForce(0, &pull);
            }
        }
    }
    const PartWork* w = PartOf(task);
    if (e->action == kCapsuleBroken && w && PlayerWithinRadius(&w->centre, PartReach(w, 30.0f))) e->flags |= 0x100;
    else e->flags &= static_cast<std::uint16_t>(~0x100u);
    CollisionListAdd(task);
}

void TubeCapsuleEntry(Task* task) {
    // The order matters: CapsuleShapesSwitch turns off the first two while the capsule is broken.
    const CollisionShape shapes[3] = {PartShape(kShapeCylinder, {0, 21, 0}, 22.0f, 21.0f, 0.0f),
                                      PartShape(kShapeBox, {0, 100, 0}, 20.0f, 100.0f, 80.0f),
                                      PartShape(kShapeBox, {0, 5, 0}, 23.0f, 5.0f, 80.0f)};
    PartStart(task, 454, "object_cg_tube_capsule", shapes, 3, TubeCapsuleExec, TubeCapsuleDisplay, PartDestroy);
}

void TubeRingExec(Task* task) {
    EntityData* e = task->entity;
    // 512 a frame is one full spin in 128 frames.
    e->rot.z += 512;
    // scale.x is the ring's brightness and not a size; TubeRingDisplay turns it into a colour.
    e->scale.x = TubeRingGlow(e->scale.x, PlayerWithinRadius(&e->pos, 35.0f) != 0);
}

void TubeRingDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* ring = CgTemplate("draw_cg_ring");
    const float depth = CgViewDepth(&e->pos);
    if (!ring || !(depth > -50.0f && depth < 800.0f) || !qzMtxPush()) return;
    // Fog is off for the rings alone. It must be put back before returning, or whatever is drawn
    // next would go without it.
    FogOnFlag = 0;
    if (!FogSuppressed) qzFogApply();
    qzTexListSetCurrent(&Stage22RingTexList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    // Brightness becomes an opaque grey: 0.1 gives 25 and so 0xFF191919. The cap keeps a value
    // above 1 from spilling into the next colour byte.
    int d = static_cast<int>(e->scale.x * 255.0f);
    if (d > 255) d = 255;
    ModelDrawSortedFlag(CgModelOf(ring), 0xFF000000u + static_cast<std::uint32_t>(d) * 0x10101u);
    qzMtxPop();
    FogOnFlag = 1;
    if (!FogSuppressed) qzFogApply();
}

// Builds the hatch at the ride's end, the capsule and the guide rings. If the hatch cannot be
// created the tube still has no child, so TubeExec tries again on its next run.
void MakeTubeParts(Task* tube, const TubeRecord* record) {
    const PathRecord* ride = record->ride;
    const qzVector pn = PointsOf(ride)[ride->count - 1];
    const qzVector dE = EndDirection(ride);
    Task* hatch = TaskCreateChild(kTaskEntity | kTaskWork3, TubeHatchEntry, tube);
    if (!hatch) return;
    hatch->entity->pos = pn;
    // A path that ends going down turns the hatch over by half a turn about X.
    hatch->entity->rot = {dE.y < 0.0f ? 0x8000 : 0, record->hatchAngleY, 0};
    if (Task* capsule = TaskCreateChild(kTaskEntity, TubeCapsuleEntry, hatch)) {
        capsule->entity->pos = {record->capsule[0], record->capsule[1], record->capsule[2]};
        capsule->entity->rot = {0, record->capsuleAngleY, 0};
        capsule->entity->scale = PointsOf(ride)[0];
    }
    const PathRecord* guide = record->guide;
    // A spacing below 1 means no rings, as in the third row of the table. Two points are the least
    // that give a direction.
    if (record->spacing < 1.0f || !guide || guide->kind != 0 || guide->count < 2) return;
    int segment = 1;
    float fraction = 0.01f;
    for (int n = 0; n < kTubeRingsMax; ++n) {
        qzVector at, dir;
        // A non-zero result means the guide path has ended; kTubeRingsMax bounds the loop on a
        // long one.
        if (TubePathAdvance(guide, &segment, &fraction, record->spacing, &at, &dir)) break;
        Task* ring = TaskCreateChild(kTaskEntity, TubeRingExec, hatch);
        if (!ring) break;
        ring->display = TubeRingDisplay;
        ring->entity->pos = at;
        // Pitch and yaw from the path's direction; 10430.378 is 65536 / (2 pi), from radians to
        // angle units.
        ring->entity->rot.x = static_cast<std::int32_t>(
            std::atan2(-dir.y, std::sqrt(dir.x * dir.x + dir.z * dir.z)) * 10430.378f);
        ring->entity->rot.y = static_cast<std::int32_t>(std::atan2(dir.x, dir.z) * 10430.378f);
        // Each ring starts a sixteenth of a turn, 22.5 degrees, past the one before, so the spin
        // seems to run along the path.
        ring->entity->rot.z = 0x1000 * n;
        // The lowest brightness TubeRingGlow lets a ring fall to.
        ring->entity->scale.x = 0.1f;
    }
}

} // namespace

// The paths are null until Stage22TubePathsLoad fills them in. Until then TubeExec returns at
// once, with neither ride nor parts.
TubeRecord Stage22TubeTable[kStage22Tubes] = {
    {nullptr, nullptr, 80.0f, 0, 0, {-2081.0f, 479.0f, -400.0f}},
    {nullptr, nullptr, 120.0f, 0, 0, {-6035.0f, -1238.0f, -3205.0f}},
    {nullptr, nullptr, 0.0f, 0x4000, 0x4000, {-10950.0f, -1652.0f, -4374.0f}},
};

namespace {

// A path as the data library lays it out (32-bit pointers).
struct PathData {
    std::int16_t kind;
    std::int16_t count;
    float length;
    platform::Ptr32<const qzVector> points;
    std::uint32_t controller;
};
// The pointer is four bytes here whatever the platform, and the data is read in place, so any
// change in size would misread it.
static_assert(sizeof(PathData) == 16);

// The ride at [i][0] and the guide at [i][1]. The table points into this storage, which therefore
// has to last as long as the program.
PathRecord g_tubePaths[kStage22Tubes][2];

// Null for a missing symbol, a kind other than 0, no points or a null point list. Only the header
// is copied; the points stay in the data library and must remain loaded.
const PathRecord* PathLoad(const char* name, PathRecord* out) {
    const auto* data = static_cast<const PathData*>(DataLibGetSymbol(name));
    if (!data || data->kind != 0 || data->count < 1 || !data->points) return nullptr;
    *out = {data->kind, data->count, data->length, data->points.get(), nullptr};
    return out;
}

} // namespace

void Stage22TubePathsLoad() {
    for (int i = 0; i < kStage22Tubes; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "stg22_tube%d_ride", i);
        Stage22TubeTable[i].ride = PathLoad(name, &g_tubePaths[i][0]);
        std::snprintf(name, sizeof name, "stg22_tube%d_guide", i);
        const PathRecord* guide = PathLoad(name, &g_tubePaths[i][1]);
        // A tube without its own guide path hangs its rings along the ride path.
        Stage22TubeTable[i].guide = guide ? guide : Stage22TubeTable[i].ride;
    }
}

// The record is stored after creation, and the task keeps the pointer, so the record must outlive
// it.
Task* TubeCreate(Task* parent, const TubeRecord* record) {
    Task* task = TaskCreateChild(kTaskEntity, TubeEntry, parent);
    if (task) task->spare1.p = const_cast<TubeRecord*>(record);
    return task;
}

// Returns 1 if the ride began and 0 if the tube is occupied or cooling down. The rider is player
// 0, as the capsule watches no other.
int TubeStartRide(Task* tube) {
    EntityData* e = tube->entity;
    if (e->action != 0 || e->counter != 0) return 0;
    StartRide(tube, 0);
    return 1;
}

TubeRide TubeRideOf(const Task* tube) {
    const EntityData* e = tube->entity;
    return {e->action, e->index, e->counter, tube->spare2.i, e->scale.x, e->scale.z};
}

// Idle, it waits for a player near the path's start; riding, it carries the rider along and ends
// the ride at the far end. The hatch, capsule and rings are made on the first run with a usable
// path.
void TubeExec(Task* task) {
    EntityData* e = task->entity;
    const TubeRecord* record = RecordOf(task);
    const PathRecord* ride = record ? record->ride : nullptr;
    if (!ride || ride->count <= 0 || !ride->points) return;
    if (e->action == 0) {
        const qzVector p0 = PointsOf(ride)[0];
        if (const int near = PlayerWithinRadius(&p0, kEntryReach)) {
            // A player who stays near the entrance keeps restarting the cooldown, so the tube
            // takes nobody until they have moved away and it has run out.
            if (e->counter) e->counter = kTubeCooldown;
            else StartRide(task, near - 1);
        }
        if (e->counter) --e->counter;
    } else {
        int segment = task->spare2.i;
        float fraction = e->scale.x;
        // A path that does not move leaves the rider where it is.
        const EntityData* rider = PlayerEntities[e->index];
        qzVector position = rider ? rider->pos : qzVector{0.0f, 0.0f, 0.0f};
        qzVector direction;
        // The move uses the speed before this frame's increase, so the first frame of a ride goes
        // nowhere.
        const int beyond = TubePathAdvance(ride, &segment, &fraction, e->scale.z, &position, &direction);
        task->spare2.i = segment;
        e->scale.x = fraction;
        e->scale.z += kTubeSpeedStep;
        if (e->scale.z > kTubeSpeedMax) e->scale.z = kTubeSpeedMax;
        // In the last frame EndRide places the rider, and the path position is not used.
        if (beyond) EndRide(task, ride);
        else PlayerSetPosition(e->index, position.x, position.y, position.z);
        // No hatch collision during a ride and for 10 frames after.
        if (Task* hatch = HatchOf(task)) {
            // Restarts the count that TubeHatchExec needs above 10 before it restores the contact
            // bits.
            hatch->entity->index = 0;
            ClearShapeBits(hatch);
        }
    }
    if (!task->firstChild) MakeTubeParts(task, record);
}

// --- ARROW ---

namespace {

void ArrowDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* sign = CgTemplate("draw_cg_arrow");
    if (!sign || !qzMtxPush()) return;
    qzTexListSetCurrent(&Stage22ArrowTexList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    ModelDrawSorted(CgModelOf(sign));
    // The arrow is drawn in the sign's own frame, with its node offset not applied. The picture
    // moves 16 every 18 frames and starts over at 512.
    if (const qzObject* arrow = sign->child.get()) {
        const auto v = static_cast<std::int16_t>((16 * (FrameCounter / 18)) % 512);
        ModelDrawSortedEx(CgModelOf(arrow), 0, v);
    }
    qzMtxPop();
}

// --- SWDRNGC ---

CollisionShape TriggerSphere() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x70;
    s.centre = {0.0f, 15.0f, 0.0f};
    s.a = 23.0f;
    return s;
}

void GravityTriggerExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // The index is the cooldown. A player who stays inside sets gravity again each time it reaches
    // 0.
    if (CollisionHitByPlayer(task) && e->index == 0) {
        // The placed rot.x and rot.z are the new gravity's angles and not a turn of the object.
        GravitySetByAngles(e->rot.x, e->rot.z);
        e->index = kGravityTriggerCooldown;
        // Derived from the direction the call above has just set, so it has to come second.
        GravityAxisMode = GravityAxisCodeOf(&GravityDirection);
    } else if (e->index) {
        --e->index;
    }
    CollisionListAdd(task);
}

} // namespace

void ObjectArrow(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ObjectClipOnly;
    task->display = ArrowDisplay;
    task->destructor = NullTaskFunc;
}

// Draws nothing itself: it is a sphere that turns gravity when a player touches it.
void ObjectCgSwRingCircle(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = GravityTriggerExec;
    task->display = NullTaskFunc;
    task->destructor = NullTaskFunc;
    const CollisionShape shape = TriggerSphere();
    CollisionInit(task, &shape, 1, 4);
}

// Moves the opening angle in rot.z one frame. EndRide starts an opening, and closing follows by
// itself.
void TubeHatchStep(EntityData* h) {
    switch (h->action) {
    case kHatchOpening:
        h->rot.z += 768;
        // At 768 a frame the angle passes 0x4000 on the 22nd frame and is held there. The counter
        // then runs from 1 to 11, so closing begins after 32 frames in all.
        if (h->rot.z > 0x4000) {
            h->rot.z = 0x4000;
            if (++h->counter > 10) h->action = kHatchClosing;
        }
        break;
    case kHatchClosing:
        h->rot.z -= 384;
        // Closing runs at half the speed down to 0x2000, which takes 22 frames, and then snaps
        // shut with a sound.
        if (h->rot.z < 0x2000) {
            SePlay(0x0016);
            h->rot.z = 0;
            h->action = kHatchClosed;
        }
        break;
    default:
        // Clears the count left by the last opening; otherwise the next one would not be held for
        // its full time.
        h->counter = 0;
        h->rot.z = 0;
        break;
    }
}

// Nearness takes the glow halfway to 1 before it fades, so 0.1 becomes 0.55 and then about 0.541.
// It settles near 0.967 while a player stays, and needs some 130 frames to sink back to 0.1.
float TubeRingGlow(float glow, bool near) {
    if (near) glow += (1.0f - glow) * 0.5f;
    glow *= 0.983f;
    return glow < 0.1f ? 0.1f : glow;
}

// The flaps move in two stages by the sine of the opening. Up to 0.3 the second value grows from 0
// to 110 degrees, and at 0.15 it is 55. Beyond that it is held at 0x4E38, which is 110 degrees,
// while the first value goes from 0 to 110. 182.04445 is the number of angle units in a degree.
TubeHatchFlaps TubeHatchFlapAngles(std::int32_t opening) {
    const float b = qzSinAng(opening);
    if (b > 0.3f) return {static_cast<std::int32_t>((b - 0.3f) * 110.0f * 1.4285715f * 182.04445f), 0x4E38};
    return {0, static_cast<std::int32_t>(b * 110.0f * 3.3333333f * 182.04445f)};
}

// A curved grid of six columns by six levels for i from 0 to 35. Columns are about 7.5 degrees
// apart at radius 18, and levels rise from 15 to 30.5. Piece 8 is column 1, level 2: angle -683
// and height 21.2.
qzVector TubeCapsulePiecePoint(int i) {
    constexpr float kColumnRadius = 18.0f;
    const int column = i / 6;
    const int level = i % 6;
    const std::int32_t a = -2048 + 1365 * column;
    return {qzSinAng(a) * kColumnRadius, 15.0f + 3.1f * static_cast<float>(level), qzCosAng(a) * kColumnRadius};
}
