// What the three guard robots' tasks share around their state machines:
// engine sounds, the air pose, the jets, the model's drawing, its node
// capture and its projected shadow.
#include "src/BossGuardRobo/GroboLib/grobo_body.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/motion_ctrl.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qxv_texture_load.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/BossGuardRobo/GroboLib/grobo_steps.h"
#include "src/BossGuardRobo/grobo_module.h"
#include "src/BossGuardRobo/grobo_shared.h"
#include "src/BossGuardRobo/grobo_work.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/world/move.h"
#include "src/world/stage_light.h"

#include <cmath>

namespace {

// Gives the guard robots one frame of behaviour and one way of being drawn, with each robot's
// differences passed in as tables and function pointers. GroboWalkerFrame runs sounds, state
// handler, motion and movement in that order. GroboDisplay draws the model and, through a node
// callback, turns matrices on the stack into world points and points in the boss's own frame;
// GroboWalkerShapesUpdate later places the collision shapes by the latter. Sway phases in the boss
// work tilt the drawn model, the cockpit and the airborne shapes alike. GroboShadowPass draws the
// same model without capturing.
constexpr float kDegree = 182.044f;
// The flash material's blending: additive, as the family's glowing effects.
constexpr std::uint32_t kGroboFlashBlend = 0x84000000u;

qzMatrix Identity() {
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    return m;
}

// The pods' missile points in the body's frame (the +z pod; the -z pod mirrors it).
// The walkers' three jets on the body node.
const qzVector kJetLocal[3] = {{10.4f, -8.4f, 0.0f}, {3.8f, -11.5f, 0.0f}, {14.0f, -3.0f, 0.0f}};
const qzVector kPodLocal[4] = {{11.0f, 13.8f, 10.5f}, {11.0f, 13.8f, 15.5f}, {11.0f, 18.8f, 10.5f}, {11.0f, 18.8f, 15.5f}};

} // namespace

// The shadow binding keeps a plain pointer to the texture that renderTexture owns. GroboShadowPass
// tests renderTexture first, so a failed creation means no shadow instead of a draw with a null
// texture.
void GroboDrawWorkInit(GroboDrawWork* draw) {
    draw->renderTexture = GroboShadowTextureCreate();
    draw->shadow = {{draw->renderTexture, 0, 0, 1, 1, 0, -1}, 0};
}

// Nulling the pointer makes a second call do nothing and stops GroboShadowPass from using the
// stale binding.
void GroboDrawWorkRelease(GroboDrawWork* draw) {
    if (draw->renderTexture) QXVTextureRelease(draw->renderTexture);
    draw->renderTexture = nullptr;
}

void GroboTurretsFree(GroboBossWork* grobo) {
    for (GroboGun*& gun : grobo->turret) {
        if (gun) GroboGunFree(gun);
        gun = nullptr;
    }
}

// Texture and turrets are reached through the boss work, so they are released before BossWorkFree.
// bossTask is cleared only if it still names this task; a newer boss stored there keeps its
// pointer.
void GroboWalkerDestroy(Task* task, GroboDrawWork* draw, Task*& bossTask) {
    if (draw) {
        GroboDrawWorkRelease(draw);
        GroboTurretsFree(GroboBossWorkOf(task));
    }
    BossWorkFree(task);
    VoiceStopAll();
    if (bossTask == task) bossTask = nullptr;
}

void GroboEngineSounds(Task* task, int fallState, const GroboEngineVoice* voice) {
    EntityData* e = task->entity;
    GroboBossWork* g = GroboBossWorkOf(task);
    if ((e->flags & kGroboOnGround) || e->action == fallState) {
        // A last distance of 0 means there is none to compare with, so the thrust pitch is left
        // alone until a new distance has been stored.
        if (e->action == fallState) g->lastDistance = 0.0f;
        return;
    }
    const auto* m = static_cast<const MoveWork*>(task->work2);
    const EntityData* p = PlayerEntities[0];
    const qzVector& v = m->velocity;
    // The hum follows speed in all three axes, the thrust only horizontal speed: a boss rising
    // straight up hums louder or higher without calling for more thrust.
    const float s = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Without a player the distance counts as 0, which also makes the next frame skip the thrust
    // pitch.
    const float d = p ? qzVecDistance(&e->pos, &p->pos) : 0.0f;
    SePlayTimedAt(4, task, &e->pos.x, 1, voice->humVolume(s), 5);
    SeSetPitchOwned(task, 4, voice->humPitch(s));
    const float h = std::sqrt(v.x * v.x + v.z * v.z);
    const int thrust = voice->thrustVolume(h);
    if (thrust > -100) SePlayTimedAt(6, task, &e->pos.x, 1, thrust, 5);
    if (g->lastDistance != 0.0f) SeSetPitchOwned(task, 6, voice->thrustPitch(g->lastDistance, d));
    SeSetAutoPanOwned(task, 6);
    g->lastDistance = d;
}

// Returns true only when a full frame was run, which tells the caller to go on with hits and
// shapes. A null entry in states is skipped, so a state without a handler still gets motion and
// movement.
bool GroboWalkerFrame(Task* task, int airDefeat, const GroboEngineVoice* engine, void (*const* states)(Task*),
                      int stateCount) {
    if (ClockStopped) return false;
    BossWork* b = grobo_step::Boss(task);
    if (ClockHeldByEvent) {
        // While an event holds the clock the animation goes on, but state, movement and sounds
        // wait.
        MotionCtrlUpdate(b->motion);
        return false;
    }
    EntityData* e = task->entity;
    MoveWork* m = grobo_step::Move(task);
    GroboEngineSounds(task, airDefeat, engine);
    if (e->action < stateCount && states[e->action]) states[e->action](task);
    MotionCtrlUpdate(b->motion);
    if (!StageClearGuard[1]) MoveIntegrate(task);
    // Stops the descent at height 0. The action is read again after the handler, so a boss that
    // has just entered the air defeat is exempt at once and may sink below. Upward speed is left
    // alone, so a take-off from below the floor is not cancelled.
    if (e->action != airDefeat && e->pos.y < 0.0f && m->velocity.y < 0.0f) {
        e->pos.y = 0.0f;
        m->velocity.y = 0.0f;
    }
    return true;
}

float GroboWobble(std::int32_t phase, float degrees) { return qzSinAng(phase) * degrees * kDegree; }

// Adds the sway to the entity's own rotation: phase 0 tilts x, phase 2 tilts z, and phase 1 lifts
// by up to 0.9. Drawing and airborne collision both call it, which keeps the shapes with the
// visible body.
void GroboAirPose(const EntityData& entity, const GroboSway& sway, qzAngle3* rotation, float* lift) {
    *rotation = entity.rot;
    rotation->x += static_cast<std::int32_t>(GroboWobble(sway.phase[0], 0.8f));
    rotation->z += static_cast<std::int32_t>(GroboWobble(sway.phase[2], 1.5f));
    *lift = qzSinAng(sway.phase[1]) * 0.9f;
}

// Repeats the tilt amplitudes of GroboAirPose, so a change there belongs here too or the cockpit
// would lean differently from the body. No lift is added, because a body point captured in the air
// already contains it.
void GroboPitPose(Task* task, const qzVector& body, float raise) {
    GroboBossWork* g = GroboBossWorkOf(task);
    const EntityData* e = task->entity;
    g->cockpitPosition = {body.x, body.y + raise, body.z};
    g->cockpitRotation = e->rot;
    g->cockpitRotation.x += static_cast<std::int32_t>(GroboWobble(g->sway.phase[0], 0.8f));
    g->cockpitRotation.z += static_cast<std::int32_t>(GroboWobble(g->sway.phase[2], 1.5f));
}

// Lends the entity its swaying pose only while it is listed for collision. Just rotation and
// position are put back, so other changes made by CollisionListAdd survive, and the sway never
// builds up in the real position.
void GroboCollisionAddInAir(Task* task, const GroboSway& sway) {
    EntityData* e = task->entity;
    const EntityData saved = *e;
    float lift = 0.0f;
    GroboAirPose(saved, sway, &e->rot, &lift);
    e->pos.y += lift;
    CollisionListAdd(task);
    e->rot = saved.rot;
    e->pos = saved.pos;
}

qzMatrix GroboJetFrame(const EntityData& entity) {
    qzMatrix m = Identity();
    qzMtxRotY(&m, entity.rot.y);
    qzMtxRotZ(&m, entity.rot.z);
    qzMtxRotX(&m, entity.rot.x);
    return m;
}

// Expects three points in the order of kJetLocal. The outer jets are pitched by about -124
// degrees, the middle one by 180, so under a level boss the middle jet points straight down. A
// scale stretches the direction along the world axes, not the boss's.
void GroboBurnWalkerJets(Task* task, const qzVector* points, const qzVector* scale) {
    const qzMatrix m = GroboJetFrame(*task->entity);
    constexpr std::int32_t kExtraPitch[3] = {-0x582D, 0x8000, -0x582D};
    for (int i = 0; i < 3; ++i) {
        qzMatrix j = m;
        qzMtxRotX(&j, kExtraPitch[i]);
        // The second column of the matrix is the turned y axis, a vector of length 1.
        qzVector d = {j.m[1], j.m[5], j.m[9]};
        if (scale) d = {d.x * scale->x, d.y * scale->y, d.z * scale->z};
        GroboBurnCreate(task, &points[i], 2, &d);
    }
}

// Tilts the model about a point 35 above its origin: up 35, rotate, down 35. In the air the lift
// goes into the upward move only, so it remains as a net rise.
void GroboPlaceWalker(Task* task, qzMatrix* bodyFrame) {
    const EntityData* e = task->entity;
    const GroboSway& sway = GroboBossWorkOf(task)->sway;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->flags & kGroboOnGround) {
        qzMtxTranslateOrTop(nullptr, 0.0f, 35.0f, 0.0f);
        qzMtxRotZOrTop(nullptr, e->rot.z);
        qzMtxRotXOrTop(nullptr, e->rot.x);
    } else {
        qzAngle3 r;
        float lift = 0.0f;
        GroboAirPose(*e, sway, &r, &lift);
        qzMtxTranslateOrTop(nullptr, 0.0f, 35.0f + lift, 0.0f);
        qzMtxRotZOrTop(nullptr, r.z);
        qzMtxRotXOrTop(nullptr, r.x);
    }
    qzMtxTranslateOrTop(nullptr, 0.0f, -35.0f, 0.0f);
    // Taken from the entity, not from the matrix stack, so neither the tilt above nor the quarter
    // turn below enters it.
    if (bodyFrame) GroboBodyFrame(*e, bodyFrame);
    qzMtxRotYOrTop(nullptr, 0x4000);
}

// Inverts position and heading only. Pitch, roll and lift therefore stay visible in the points
// mapped back with it.
void GroboBodyFrame(const EntityData& entity, qzMatrix* bodyFrame) {
    // The captures map world points back into the boss's own frame.
    qzMatrix boss = Identity();
    qzMtxTranslate(&boss, entity.pos.x, entity.pos.y, entity.pos.z);
    qzMtxRotY(&boss, entity.rot.y);
    qzMtxInvert(bodyFrame, &boss);
}

void GroboDrawModel(Task* task, const GroboModel* model, bool capture) {
    const BossWork* b = static_cast<const BossWork*>(task->work4);
    const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol(model->tree));
    const auto* shape = static_cast<const qzMotion*>(model->shape ? DataLibGetSymbol(model->shape) : nullptr);
    // These exits come before the push, so the matrix stack stays balanced.
    if (!b->motion || !b->motion->table || !tree) return;
    if (!qzMtxPush()) return;
    // With capture set, model->draw must not return null, since its result is used unchecked;
    // GroboDisplay makes sure of that first.
    model->place(task, capture ? &model->draw(task)->inverseBody : nullptr);
    // The display draws the body apart in a second pass; the shadow draws the
    // model once.
    auto* body = capture && model->bodyNode ? static_cast<qzObject*>(DataLibGetSymbol(model->bodyNode)) : nullptr;
    if (body) {
        struct Pass {
            const MotionCtrl* motion;
            const qzObject* tree;
            const qzMotion* shape;
        } ctx = {b->motion, tree, shape};
        GroboDrawBodyPasses(body, model->capture, [](void* c, void (*callback)(const qzObject*)) {
            const Pass* p = static_cast<const Pass*>(c);
            // The callback is global, so it is removed right after the draw; otherwise nodes of
            // the next model drawn would reach this capture.
            qzNodeCallbackSet(callback);
            MotionCtrlDrawShape(p->motion, p->tree, p->shape);
            qzNodeCallbackSet(nullptr);
        }, &ctx);
    } else {
        if (capture) qzNodeCallbackSet(model->capture);
        MotionCtrlDrawShape(b->motion, tree, shape);
        if (capture) qzNodeCallbackSet(nullptr);
    }
    qzMtxPop();
}

// Draws the tree twice by changing flags on the body node: first with the body hidden, then with
// it shown and the break flag set. Only the first pass gets the capture, so the points are written
// once. The flags belong to shared model data, which the shadow pass draws too, and have to be
// restored.
void GroboDrawBodyPasses(qzObject* body, void (*capture)(const qzObject* node),
                         void (*pass)(void* context, void (*callback)(const qzObject* node)), void* context) {
    const std::uint32_t saved = body->evalFlags;
    body->evalFlags = saved | kQzEvalHide;
    pass(context, capture);
    body->evalFlags = (saved & ~kQzEvalHide) | kQzEvalBreak;
    pass(context, nullptr);
    body->evalFlags = saved;
}

// The returned attributes have to go back through GroboFlashMaterialEnd. Without a current
// material it returns 0 and changes nothing.
std::uint32_t GroboFlashMaterialBegin() {
    if (!qzCurrentMaterial) return 0;
    std::uint32_t& attr = qzCurrentMaterial->attr;
    const std::uint32_t saved = attr;
    attr = (attr & ~kMaterialBlendMask) | kGroboFlashBlend;
    return saved;
}

void GroboFlashMaterialEnd(std::uint32_t saved) {
    if (qzCurrentMaterial) qzCurrentMaterial->attr = saved;
}

// A negative normalLight leaves the lights alone except during a flash. In the unlit half of a
// blink no light is applied here, so the one already current stays in use.
void GroboDisplay(Task* task, const GroboModel* model, int normalLight) {
    const EntityData* e = task->entity;
    GroboDrawWork* draw = model->draw(task);
    if (!draw) return;
    if (GroboTexLists[kGroboTex]) qzTexListSetCurrent(GroboTexLists[kGroboTex]);
    // Must precede the drawing: GroboCapturedWorld needs this inverse to take the camera out of
    // the stack matrices.
    qzMtxInvert(&draw->inverseView, &qzViewMatrix);
    const bool blinking = (e->flags & kGroboInvulnerable) != 0;
    const bool flash = blinking && e->index < 5;
    const std::uint32_t material = flash ? GroboFlashMaterialBegin() : 0;
    if (!blinking && normalLight >= 0) ApplyLight(normalLight);
    else if (flash) ApplyLight(4);
    GroboDrawModel(task, model, true);
    if (flash) GroboFlashMaterialEnd(material);
    if (normalLight >= 0 || flash) ApplyLight(CurrentLightSlot);
}

void GroboShadowPass(Task* task, const GroboModel* model, const qzVector* viewAt, float radius) {
    GroboDrawWork* draw = model->draw(task);
    if (!draw || !draw->renderTexture) return;
    if (viewAt) GroboShadowViewBegin(draw->renderTexture, viewAt, &draw->shadowMatrix);
    // Drawn without capture, so the points stay those of the normal view and are not overwritten
    // with ones seen from the shadow's.
    GroboDrawModel(task, model, false);
    GroboShadowViewEnd();
    LightAdd(4, &task->entity->pos, radius, &draw->shadow.binding, 0, &draw->shadowMatrix);
}

// The stack top holds view times model; multiplying by the inverse view from the left leaves the
// model's world matrix. It is meaningful only during the draw that GroboDisplay began.
qzMatrix GroboCapturedWorld(const GroboDrawWork* draw) {
    qzMatrix world;
    qzMtxMul(&world, &draw->inverseView, qzMatrixStack.top);
    return world;
}

// The second pod reuses the first one's points with z negated: (11, 13.8, 10.5) becomes (11, 13.8,
// -10.5) before the world transform.
void GroboCapturePods(const qzMatrix& world, qzVector pods[2][4]) {
    for (int pod = 0; pod < 2; ++pod)
        for (int k = 0; k < 4; ++k) {
            qzVector p = kPodLocal[k];
            if (pod == 1) p.z = -p.z;
            pods[pod][k] = qzMtxApply(world, p, true);
        }
}

// Returns true when the node was the body or an arm. Origin is filled in either case, so a robot
// can store further nodes of its own after a false. The body node alone marks the points as
// captured.
bool GroboWalkerCapture(const qzObject* node, const GroboDrawWork* draw, const GroboWalkerPoints& points,
                        const char* bodyNode, const char* const armNodes[2], qzVector* origin) {
    const qzMatrix world = GroboCapturedWorld(draw);
    *origin = {world.m[3], world.m[7], world.m[11]};
    auto local = [&](const qzVector& p) {
        // The boss's own frame: the model's frame before its quarter turn.
        return qzMtxApply(draw->inverseBody, p, true);
    };
    if (node == DataLibGetSymbol(bodyNode)) {
        GroboCapturePods(world, points.pods);
        for (int i = 0; i < 3; ++i) points.jets[i] = qzMtxApply(world, kJetLocal[i], true);
        *points.body = *origin;
        *points.bodyLocal = local(*origin);
        *points.captured = true;
        return true;
    }
    for (int i = 0; i < 2; ++i) {
        if (node == DataLibGetSymbol(armNodes[i])) {
            points.arms[i] = *origin;
            points.armLocal[i] = local(*origin);
            return true;
        }
    }
    return false;
}

CollisionShape GroboWalkerShape(std::uint8_t kind, float a, float b, float c, std::uint8_t attack,
                                std::uint8_t defence, bool hurtsPlayers, std::uint32_t flags, bool turned) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0x71;
    // Attack takes bits 0 and 1, defence bits 2 and 3, so both must lie between 0 and 3. Attack 1
    // with defence 3 gives 1 + 12 = 13, to which the target bits are added.
    s.damage = static_cast<std::uint8_t>(attack | defence << 2 | kGroboHurtsObjects |
                                         (hurtsPlayers ? kGroboHurtsPlayers : 0));
    s.flags = flags;
    s.a = a;
    s.b = b;
    s.c = c;
    if (turned) {
        s.angY = 0x4000;
        s.angZ = -0x4000;
    }
    return s;
}

// Rewrites the shape centres in the boss's own frame, then lists them. Attach 0 means the body, 1
// and 2 the arms at index 0 and 1, so place {2, ...} follows armLocal[1]. Before the first capture
// the offsets are taken from the boss's origin.
void GroboWalkerShapesUpdate(Task* task, const GroboShapePlace* places, int count, const GroboWalkerPoints& points,
                             void (*adjust)(Task* task, int shape, qzVector* centre)) {
    EntityData* e = task->entity;
    CollisionInfo* info = e->colli;
    if (!info || !info->shapes) return;
    const bool ground = (e->flags & kGroboOnGround) != 0;
    for (int i = 0; i < count && i < info->shapeCount; ++i) {
        const GroboShapePlace& place = places[i];
        qzVector c = place.offset;
        if (*points.captured) {
            const qzVector& at = place.attach == 0 ? *points.bodyLocal : points.armLocal[place.attach - 1];
            c = {at.x + c.x, at.y + c.y, at.z + c.z};
        }
        // Called after the attach point is added, so the caller's correction moves the finished
        // centre.
        if (adjust) adjust(task, i, &c);
        info->shapes[i].centre = c;
    }
    if (ground) CollisionListAdd(task);
    else GroboCollisionAddInAir(task, GroboBossWorkOf(task)->sway);
}
