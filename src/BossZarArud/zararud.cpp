// The ghost boss task "BossBogyExec": creation, the per-frame frame of work
// (pauses, state dispatch, motion, movement, collision), BogySetState and the
// movement primitives the states share.
#include "src/BossZarArud/zararud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/motion_ctrl.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/BossCommon/boss_title.h"
#include "src/BossZarArud/bogy_arena.h"
#include "src/BossZarArud/bogy_attack.h"
#include "src/BossZarArud/bogy_reveal.h"
#include "src/BossZarArud/bogy_draw.h"
#include "src/BossZarArud/bogy_eye.h"
#include "src/BossZarArud/bogy_fire.h"
#include "src/BossZarArud/bogy_model.h"
#include "src/BossZarArud/bogy_scout.h"
#include "src/BossZarArud/bogy_tail.h"
#include "src/BossZarArud/zararud_module.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/player/player_control.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/stage_light.h"

// Runs the ghost boss from creation to destruction. Each frame the handler of the current state
// runs first and leaves its wishes in the shared motion state: velocity, accelerations, orbit
// angle, hover height. The animation is then advanced, BogyMove turns those wishes into a position
// according to the movement mode, and the collision shapes follow last. States change through
// BogySetState, which drops the running attack and clears what the old state left behind. The
// movement primitives in the middle are called by the handlers and expect the boss work to exist.
Task* BogyBossTask = nullptr;

// Indexed directly by the entity's action, so the order must match the state numbers.
const BogyHandler BogyHandlers[kBogyStateCount] = {
    BogyIntroState, BogyRiseState,   BogyDriftState,   BogySwoopState,  BogyVolleyState, BogySpinState,  BogyBreathState,
    BogyLungeState, BogyRevealState, BogyRecoverState, BogyShadowState, BogyExposedState, BogyDefeatState,
};

using platform::crt::Rand01;

namespace {

// Other code addresses shapes by index: 0 to 7 lose their attack when the sandglass is gone, and 5
// to 7 are moved with the body.
constexpr int kShapes = 11;

const BogyPowerRow kPowerRows[4] = {
    {10, 8, 10, 2, 0.97f, 1.2f}, // power 1
    {10, 6, 10, 2, 0.9f, 0.8f},  // power 2
    {0, 4, 10, 1, 0.0f, 0.8f},   // power 3
    {0, 4, 15, 0, 0.5f, 0.0f},   // power 4
};

// Constant form of a motion table entry, with a motion number where the real entry needs a
// pointer.
struct MotionRow {
    int motion, endMode, next, blend;
    float start, end, speed;
};
// Rows are chosen by index and next also names a row, so inserting one shifts both. Row 6, for
// example, plays motion 4 from frame 0 to 25 and names row 7, which carries on from 25 to 126 with
// no blend.
const MotionRow kMotionRows[kBogyMotionRows] = {
    {1, 1, -1, 15, 0, 7, 0.1f},   {2, 3, 2, 30, 0, 10, 0.4f},   {2, 3, 1, 0, 10, 23, 0.7f},
    {3, 4, 4, 40, 23, 23, 0.0f},  {3, 3, -1, 20, 0, 0, 0.0f},   {3, 3, -1, 5, 0, 23, 0.4f},
    {4, 4, 7, 60, 0, 25, 0.7f},   {4, 3, -1, 0, 25, 126, 0.4f}, {5, 3, -1, 90, 0, 0, 0.0f},
    {5, 3, -1, 3, 0, 23, 0.2f},   {6, 0, -1, 15, 0, 31, 0.4f},  {7, 3, -1, 60, 0, 7, 0.1f},
    {7, 3, -1, 15, 7, 12, 0.1f},  {8, 1, -1, 60, 0, 31, 0.8f},  {8, 1, -1, 60, 0, 31, 1.3f},
    {9, 1, -1, 60, 0, 7, 0.35f},  {2, 3, -1, 15, 0, 23, 0.75f}, {5, 4, 13, 90, 0, 0, 0.0f},
    {7, 4, 19, 60, 0, 12, 0.1f},  {10, 0, -1, 15, 0, 31, 0.38f}, {11, 0, -1, 15, 0, 7, 0.44f},
    {12, 0, -1, 10, 0, 7, 0.33f}, {13, 5, 0, 0, 0, 8, 0.1f},
};
MotionTableEntry g_motionTable[kBogyMotionRows];

// The motions are found by name at run time, so this must run before the table is given to the
// motion control. Motion 1 becomes "motion_bossbogy_01".
void MotionTableBuild() {
    for (int i = 0; i < kBogyMotionRows; ++i) {
        const MotionRow& r = kMotionRows[i];
        char name[32];
        std::snprintf(name, sizeof name, "motion_bossbogy_%02d", r.motion);
        g_motionTable[i] = {static_cast<const qzMotion*>(StageSymbol(name)), static_cast<std::int16_t>(r.endMode), 0, r.next,
                            r.blend, r.start, r.end, r.speed};
    }
}

BossTitleLetter g_titleLetters[13];
BossTitleLetter g_titleSub[16];
BossTitleDesc g_title = {g_titleLetters, 13, 0, 20, 0, g_titleSub, 16, 3, 360, nullptr, 320.0f, 275.0f, 1.75f, 0x22FF22u};

// Only the first letter of each line carries an explicit id, 0x100 and 0x110; the rest use
// kTitleNextId. The texture list is looked up here too, so this has to come before
// BossTitleCreate.
void TitleBuild() {
    for (int i = 0; i < 13; ++i) g_titleLetters[i] = {i ? kTitleNextId : 0x100u, 32, 32, 20, 32, 32};
    for (int i = 0; i < 16; ++i) g_titleSub[i] = {i ? kTitleNextId : 0x110u, 16, 16, 0, 16, 16};
    g_title.texlist = static_cast<qzTexList*>(StageSymbol("texlist_titletex_bossbogy"));
}

CollisionShape Shape(std::uint8_t kind, std::uint8_t damage, std::uint32_t flags, qzVector c, float a, float b = 0.0f,
                     float cc = 0.0f) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0x71;
    s.damage = damage;
    s.flags = flags;
    s.centre = c;
    s.a = a;
    s.b = b;
    s.c = cc;
    return s;
}

void ShapesInit(Task* task) {
    // Shapes 5 to 7 have a zero centre here because BogyCollisionUpdate places them from the
    // model's node points in float mode.
    CollisionShape s[kShapes] = {
        Shape(0, 0x2F, 0x400, {0, 50, -12}, 48),        Shape(0, 0x2E, 0x400, {0, 70, -12}, 48),
        Shape(0, 0x2F, 0x400, {0, 30, -12}, 50),        Shape(3, 0x2E, 0x400, {0, 10, 0}, 110, 40, 5),
        Shape(6, 0x2C, 0x400, {0, 25, -75}, 30, 8),     Shape(0, 0x2F, 0x420, {0, 0, 0}, 20),
        Shape(0, 0x2F, 0x420, {0, 0, 0}, 20),           Shape(0, 0x2F, 0x420, {0, 0, 0}, 40),
        Shape(0, 0x20, 0x100400, {0, 10, 0}, 20),       Shape(0, 0x2C, 0x100400, {0, 10, 0}, 15),
        Shape(0, 0x2C, 0x100400, {0, 0, 0}, 20),
    };
    // Shape() gives every entry contact 0x71; these two are the exceptions.
    s[8].contact = s[10].contact = 0x70;
    // On failure the entity's collision data is left alone, as the next lines write to it.
    if (!CollisionInit(task, s, kShapes, 3)) return;
    task->entity->colli->flags &= static_cast<std::uint16_t>(~0x40u);
    CollisionSetRadius(task, 400.0f);
}

const qzObject* Node(const char* name) { return static_cast<const qzObject*>(StageSymbol(name)); }

} // namespace

// Truncates, then clamps, so odd powers still find a row: 2.9 gives the row of power 2, 0.5 that
// of power 1 and 7 that of power 4.
const BogyPowerRow& BogyPowerRowOf(float power) {
    const int level = std::clamp(static_cast<int>(power), 1, 4);
    return kPowerRows[level - 1];
}

void BogyPartsCreate(Task* task, BogyWork* w) {
    // The order is relied on below: the eyes must stay at 2 and 3, where the eye loop looks them
    // up.
    static const char* const kPoints[6] = {"object_bossbogy_bowl", "object_bossbogy_chest", "object_bossbogy_eye0",
                                           "object_bossbogy_eye1", "object_bossbogy_mouth", "object_bossbogy_head"};
    for (int i = 0; i < 6; ++i) BogyPointNodes[i] = Node(kPoints[i]);
    // The parts below change or follow this copy of the tree, so named library nodes are first
    // translated to their counterparts in it by BogyModelNode.
    w->model = BogyModelCopy(Node("object_bossbogy_body"));
    // The glow is made only when its node exists and the copy could be given its own polygons.
    if (const qzObject* glow = Node("object_bossbogy_glow"); glow && BogyModelOwnPolygons(w->model, glow)) {
        const BogyGlowDesc desc = {64, 100, 64, 180, BogyModelNode(w->model, glow)};
        w->glow = BogyGlowCreate(task, &desc);
    }
    for (int side = 0; side < 2; ++side) {
        // Eye 1 is kept first.
        const BogyEyeDesc desc = {static_cast<std::uint8_t>(side), BogyModelNode(w->model, BogyPointNodes[2 + side]),
                                  &task->entity->action, &task->entity->rot.y, &w->nodePoints[kBogyEyePoint0 + side]};
        w->eye[1 - side] = BogyEyeCreate(task, &desc);
    }
    static const char* const kTails[2] = {"object_bossbogy_tail0", "object_bossbogy_tail1"};
    for (int i = 0; i < 2; ++i)
        if (const qzObject* tail = Node(kTails[i]))
            if (qzChunkModel* model = BogyModelChunk(w->model, tail))
                w->tail[i] = BogyTailCreate(task, w->model->nodes, model);
}

// This and the next accessors accept null and pass it on, so callers can test the final result
// alone.
BossWork* BogyBoss(Task* task) { return task ? static_cast<BossWork*>(task->work4) : nullptr; }
BogyWork* BogyWorkOf(Task* task) {
    BossWork* b = BogyBoss(task);
    return b ? static_cast<BogyWork*>(b->extra) : nullptr;
}
MotionCtrl* BogyMotion(Task* task) {
    BossWork* b = BogyBoss(task);
    return b ? b->motion : nullptr;
}
// 0xFF stands for no boss and lies outside the handler table's range.
int BogyState() { return BogyBossTask && BogyBossTask->entity ? BogyBossTask->entity->action : 0xFF; }
// Truncated like BogyPowerRowOf but not clamped; 0 means there is no boss work.
int BogyPowerLevel(Task* task) {
    BossWork* b = BogyBoss(task);
    return b ? static_cast<int>(b->power) : 0;
}
bool BogyClockwiseOf(const Task* task) { return task && task->entity && (task->entity->flags & kBogyClockwise); }

void BossBogyCreate(const qzVector* position, std::int32_t yaw, const qzVector* centre) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, BossBogyExec, "BossBogyExec");
    if (!task) return;
    BossWork* boss = BossWorkCreate(task, 0);
    BogyWork* w = boss ? BossWorkAllocExtra<BogyWork>(boss) : nullptr;
    // The destructor is installed only at the end of this function, so a half-made boss has to
    // free its work by hand here.
    if (!w) {
        if (boss) BossWorkFree(task);
        TaskDelete(task);
        return;
    }
    MotionTableBuild();
    MotionCtrlInit(boss->motion, g_motionTable);
    BogyBossTask = task;
    EntityData* e = task->entity;
    BogyMotionState& m = w->m;
    m.centre = *centre;
    // Floor and hover centre start level. The floor stays as the reference, while BogyFollowHeight
    // and BogyLowerHover move the centre.
    m.floor = centre->y;
    e->pos = *position;
    e->rot.y = yaw;
    e->scale = {1.0f, 1.0f, 1.0f};
    // Measured from the entity's position, so that has to be set first.
    m.startRadius = BogyArenaDistance(e->pos);
    m.gravity = -0.02f;
    e->action = kBogyIntro;
    w->movementMode = kBogyMoveFloat;
    w->routeKind = 2;
    boss->power = kBogyStartPower;
    w->scout = BogyScoutCreate(task);
    if (w->scout) BogyScoutGhostSpawn(w->scout);
    // Comes after the scout because the sandglass is given the scout that carries it.
    w->sandglass = BogySandglassCreate(task, w->scout);
    qzVector start;
    // The negative angle puts player 1 behind the boss on the wall circle, 0x5000 or 112.5 degrees
    // back, while the scout's lead is counted forwards.
    BogyWallPointAhead(BogyClockwiseOf(task), e->pos, -0x5000, &start);
    PlayerSetPosition(0, start.x, start.y, start.z);
    ShapesInit(task);
    BogyColliCreate();
    TitleBuild();
    BossTitleCreate(task, &g_title);
    BogyPartsCreate(task, w);
    BogySetRoomLight(task, 0.6f);
    BogyLandVariant(task, 0);
    BogyCarryPoints({0.0f, 0.0f, 0.0f}, 8, w->stations);
    MotionCtrlSetNow(boss->motion, 0);
    PlayerControlDisable(0);
    task->display = BossBogyDisplay;
    task->destructor = BossBogyDestruct;
    // The shadow pass is installed only when its picture could be created.
    if (BogyShadowPictureCreate(task)) task->displayShadow = BossBogyShadowPass;
}

void BossBogyDestruct(Task* task) {
    VoiceStopAll();
    BogyShadowPictureRelease(task);
    if (BogyWork* w = BogyWorkOf(task)) {
        // The parts that write into the tree copy go before it.
        for (Task*& t : w->tail)
            if (t) TaskDelete(t), t = nullptr;
        for (Task*& t : w->eye)
            if (t) TaskDelete(t), t = nullptr;
        if (w->glow) TaskDelete(w->glow), w->glow = nullptr;
        // The tail tasks' destructor writes the former vertex lists back into this copy, so
        // freeing it earlier would leave them writing to released memory.
        BogyModelFree(w->model);
        w->model = nullptr;
    }
    // Comes after the block above because w lives in the boss work.
    BossWorkFree(task);
    // Clears the global only if it still names this task, so another boss's entry is left alone.
    if (BogyBossTask == task) BogyBossTask = nullptr;
}

void BossBogyExec(Task* task) {
    if (ClockStopped) return;
    BogyWork* w = BogyWorkOf(task);
    if (!w) return;
    // During an event the boss keeps hovering and animating, but no state handler runs and its
    // collision is not updated.
    if (ClockHeldByEvent) {
        BogyBob(task, 0.02f, 0.1f);
        BogyWobble(task);
        if (MotionCtrl* m = BogyMotion(task)) MotionCtrlUpdate(m);
        BogyMove(task);
        return;
    }
    const int state = task->entity->action;
    // An action outside the table is skipped rather than called.
    if (state < kBogyStateCount) BogyHandlers[state](task);
    // A handler may have given the task another exec function; the rest of this frame then no
    // longer belongs to this one.
    if (task->exec != BossBogyExec) return;
    if (MotionCtrl* m = BogyMotion(task)) MotionCtrlUpdate(m);
    BogyMove(task);
    // Runs after the move, so the shapes are handed over with this frame's position.
    BogyCollisionUpdate(task);
}

void BogySetState(Task* task, int state) {
    BogyWork* w = BogyWorkOf(task);
    EntityData* e = task->entity;
    // The attack belongs to the state being left. A caller that wants it to end in its own way
    // must clear the pointer first, as BodyContact does.
    if (w && w->attack) {
        TaskDelete(w->attack);
        w->attack = nullptr;
    }
    // Pitch and roll are reset but yaw, velocity and hover height carry over, so the boss does not
    // jerk when the state changes.
    e->rot.x = e->rot.z = 0;
    e->flags &= static_cast<std::uint16_t>(~kBogyWaypointMode);
    if (w) w->m.tiltOffset = 0;
    e->action = static_cast<std::uint8_t>(state);
    e->command = 0;
}

// --- Helpers ---

bool BogyPlayerInfo(const Task* task, float* distance, std::int32_t* facingDiff) {
    const EntityData* p = PlayerEntities[0];
    // Without a player the outputs keep their values, so callers preset them with what should
    // count in that case.
    if (!p) return false;
    const EntityData* e = task->entity;
    if (distance) *distance = BogyHorizontalDistance(e->pos, p->pos);
    // The difference has no sign: 0 means the boss looks straight at the player, 0x4000 a quarter
    // turn to either side, 0x8000 directly away.
    if (facingDiff) *facingDiff = AngleDiffAbs(BogyYawTo(e->pos, p->pos), e->rot.y);
    return true;
}

float BogyPlayerSpeed() { return PlayerWorks[0] ? PlayerWorks[0]->physics.dragFreeSpeed : 3.0f; }

void BogyMotionSet(Task* t, int row) {
    if (MotionCtrl* m = BogyMotion(t)) MotionCtrlSet(m, row);
}
void BogyMotionSetNow(Task* t, int row) {
    if (MotionCtrl* m = BogyMotion(t)) MotionCtrlSetNow(m, row);
}
void BogyMotionSetBlend(Task* t, int row, int frames) {
    if (MotionCtrl* m = BogyMotion(t)) MotionCtrlSetBlend(m, row, static_cast<std::uint16_t>(frames));
}
// A missing motion control counts as held, and in BogyMotionEnded as ended, so a state waiting for
// its motion is not stuck.
bool BogyMotionHeld(Task* t) {
    const MotionCtrl* m = BogyMotion(t);
    return !m || MotionCtrlIsHeld(m);
}
bool BogyMotionEnded(Task* t) {
    const MotionCtrl* m = BogyMotion(t);
    return !m || MotionCtrlIsEnd(m) || MotionCtrlIsHeld(m);
}
// Returns -1 without a motion control, which matches no row.
int BogyMotionRow(Task* t) {
    const MotionCtrl* m = BogyMotion(t);
    return m ? m->index : -1;
}
float BogyMotionFrame(Task* t) {
    const MotionCtrl* m = BogyMotion(t);
    return m ? m->current.frame : 0.0f;
}
bool BogyMotionBlending(Task* t) {
    const MotionCtrl* m = BogyMotion(t);
    return m && (m->flags & kMotionCtrlBlending);
}

void BogyHoverSound(Task* t) { SePlayTimedAt(16, t, &t->entity->pos.x, 1, 0, 5); }

void BogyCameraPoint(Task* t) {
    if (BossWork* b = BogyBoss(t)) {
        const qzVector off = {0.0f, 40.0f, 0.0f};
        BossWorkSetPoint(&off, &t->entity->pos, b);
    }
}

// The value is also kept in the boss work, while the light itself is set even when there is no
// work.
void BogySetRoomLight(Task* t, float value) {
    if (BogyWork* w = BogyWorkOf(t)) w->roomLight = value;
    LightSetIntensity(2, value);
}

void BogyLandVariant(Task* t, int variant) {
    std::uint32_t& mask = LandViewMask[0];
    // Bits 0x2 and 0x4 exclude each other and the other bits are kept: mask 0x5 becomes 0x3 for
    // variant 0.
    if (variant == 0) mask = (mask | 0x2u) & ~0x4u;
    else mask = (mask | 0x4u) & ~0x2u;
    if (BogyWork* w = BogyWorkOf(t)) w->landVariant = static_cast<std::uint8_t>(variant);
}

// --- Movement primitives ---

void BogyBob(Task* t, float a, float b) {
    BogyMotionState& m = BogyWorkOf(t)->m;
    EntityData* e = t->entity;
    // Below the hover centre the boss gets an upward push between b and a + b; above it only
    // gravity acts, and the alternation makes the bobbing.
    if (e->pos.y < m.centre.y) m.vAccel += Rand01() * a + b;
    // The fall is stopped at the floor when the centre is not above it, otherwise 4 units below
    // the raised centre.
    if (m.floor >= m.centre.y) {
        if (e->pos.y <= m.floor) m.velocity.y = 0.0f;
    } else if (e->pos.y < m.centre.y - 4.0f) {
        m.velocity.y = 0.0f;
    }
    // The damping keeps gravity from building up without end: with -0.02 a frame and no push,
    // vAccel settles at -0.5.
    m.vAccel *= 0.96f;
}

void BogyWobble(Task* t) {
    std::int32_t* p = BogyWorkOf(t)->m.wobble;
    // The three phases advance at different rates, about 256 to 512, exactly 512 and 512 to 848 a
    // frame, so they drift apart and the wobble does not repeat evenly.
    p[0] += static_cast<std::int32_t>(Rand01() * 256.0f + 256.0f);
    p[1] += 512;
    p[2] += static_cast<std::int32_t>(Rand01() * 336.0f + 512.0f);
    for (int i = 0; i < 3; ++i) p[i] &= 0xFFFF;
}

// Brings each phase back to zero by at most step a call, for an ending without a jump;
// BogyWobbleReset does it at once.
void BogyWobbleDecay(Task* t, std::int32_t step) {
    for (std::int32_t& p : BogyWorkOf(t)->m.wobble) p = AngleApproach(0, step, p);
}

void BogyWobbleReset(Task* t) {
    for (std::int32_t& p : BogyWorkOf(t)->m.wobble) p = 0;
}

// BogyMove uses up hAccel in its float and exposed modes, so a state must call this every frame to
// keep going. With the 0.96 damping the speed tends to 25 times a: 0.1 leads to 2.5, unless the
// speed limit is lower.
void BogySetAccel(Task* t, float a) {
    BogyMotionState& m = BogyWorkOf(t)->m;
    m.hAccel = a;
    m.velocity.x *= 0.96f;
    m.velocity.z *= 0.96f;
}

void BogyMoveTurnToPlayer(Task* t, std::int32_t rate) {
    if (!PlayerEntities[0]) return;
    t->entity->rot.y = AngleApproach(BogyYawTo(t->entity->pos, PlayerEntities[0]->pos), rate, t->entity->rot.y);
}

void BogyTurnTowardPlayer(Task* t, std::int32_t rate, std::int32_t limit) {
    // A limit of 0 means unlimited, not a lock to the orbit direction.
    if (limit == 0) {
        BogyMoveTurnToPlayer(t, rate);
        return;
    }
    if (!PlayerEntities[0]) return;
    const std::int32_t orbit = BogyWorkOf(t)->m.orbit;
    // First finds the direction nearest the player within limit of the orbit, then turns towards
    // that. With orbit 0, the player at 0x3000 and limit 0x1000, the boss aims at 0x1000.
    const std::int32_t target = AngleApproach(BogyYawTo(t->entity->pos, PlayerEntities[0]->pos), limit, orbit);
    t->entity->rot.y = AngleApproach(target, rate, t->entity->rot.y);
}

std::int32_t BogyTurnToOrbit(Task* t, std::int32_t rate) {
    const std::int32_t orbit = BogyWorkOf(t)->m.orbit;
    t->entity->rot.y = AngleApproach(orbit, rate, t->entity->rot.y);
    // Returns the turn still left, so the caller can see when the boss is aligned.
    return AngleDiff(orbit, t->entity->rot.y);
}

void BogyLowerHover(Task* t, float step) {
    BogyMotionState& m = BogyWorkOf(t)->m;
    // The centre stops at the floor and is not raised if it is already there or below.
    if (m.floor < m.centre.y) m.centre.y = std::max(m.centre.y - step, m.floor);
}

void BogyFollowHeight(Task* t) {
    BogyMotionState& m = BogyWorkOf(t)->m;
    EntityData* e = t->entity;
    const EntityData* p = PlayerEntities[0];
    if (!p || p->pos.y <= m.floor + 100.0f) {
        m.centre.y = m.floor;
    } else {
        // The centre follows a player more than 100 above the floor. With floor 0 and the player
        // at 150 it is 50, and the boss climbs 2 a frame until the cap below stops it at 40, or at
        // 20 while spinning.
        m.centre.y = p->pos.y - 100.0f;
        if (e->pos.y < m.centre.y) e->pos.y += 2.0f;
    }
    const float cap = m.floor + (e->action == kBogySpin ? 20.0f : 40.0f);
    if (e->pos.y > cap) e->pos.y = cap;
}

void BogySteerOrbit(Task* t, float limit) {
    BogyMotionState& m = BogyWorkOf(t)->m;
    EntityData* e = t->entity;
    // The new speed is the current horizontal speed plus this frame's acceleration, held to the
    // limit.
    const float s = std::min(std::sqrt(m.velocity.x * m.velocity.x + m.velocity.z * m.velocity.z) + m.hAccel, limit);
    qzVector aim;
    // Aims from the wall point along the orbit direction instead of steering by the tangent alone.
    // A boss off the wall is thus drawn back to it while it travels.
    BogyWallPoint(e->pos, &aim);
    aim.x += qzSinAng(m.orbit) * s;
    aim.z += qzCosAng(m.orbit) * s;
    const std::int32_t heading = BogyYawTo(e->pos, aim);
    m.velocity.x = qzSinAng(heading) * s;
    m.velocity.z = qzCosAng(heading) * s;
}

void BogyCircle(Task* t) {
    // The orbit angle depends on the position, so it is refreshed before BogySteerOrbit reads it.
    BogyWorkOf(t)->m.orbit = BogyTangentAngle(t);
    BogySteerOrbit(t, BogyWorkOf(t)->m.speedLimit);
}

bool BogyPlayerNear(Task* t, float* distance) {
    float d = 0.0f;
    std::int32_t diff = 0;
    if (!BogyPlayerInfo(t, &d, &diff)) return false;
    // The distance is reported even when the answer is false because the player is too far or
    // behind.
    if (distance) *distance = d;
    return d < 200.0f && diff < 0x4000;
}

std::int32_t BogyTangentAngle(const Task* t) { return BogyArenaAngle(BogyClockwiseOf(t), t->entity->pos); }

// Swings the yaw from side to side around a base direction while the roll builds up by 0x100 a
// call. The base is the orbit, or with stored set a direction that follows the player by at most
// 512 a call. With a fixed base, a half angle of 0x1000 and rate 0x200, one full swing takes 16
// calls.
void BogySway(Task* t, std::int32_t rollLimit, std::int32_t halfAngle, std::int32_t rate, bool stored) {
    BogyMotionState& m = BogyWorkOf(t)->m;
    EntityData* e = t->entity;
    if (e->rot.z < rollLimit) e->rot.z += 0x100;
    std::int32_t base = m.orbit;
    if (stored) {
        if (PlayerEntities[0]) m.facing = AngleApproach(BogyYawTo(e->pos, PlayerEntities[0]->pos), 512, m.facing);
        base = m.facing;
    }
    const std::int32_t target = base + ((e->flags & kBogySwayRight) ? halfAngle : -halfAngle);
    e->rot.y = AngleApproach(target, rate, e->rot.y);
    // Reaching the side flips the flag, so the next call heads for the other one.
    if (AngleDiff(target, e->rot.y) == 0) e->flags ^= kBogySwayRight;
}

std::int32_t BogyOutwardAngle(const Task* t, std::int32_t current, std::int32_t rate) {
    // The radial angle turned by half a circle; a rate of 0 returns it directly instead of
    // approaching it from current.
    const std::int32_t outward = BogyRadialAngle(t->entity->pos) + 0x8000;
    return rate ? AngleApproach(outward, rate, current) : outward;
}

void BogyFlee(Task* t, float a) {
    BogyMotionState& m = BogyWorkOf(t)->m;
    EntityData* e = t->entity;
    qzVector d = {0.0f, 0.0f, 0.0f};
    if (PlayerEntities[0]) BogyArenaDistance(PlayerEntities[0]->pos, &d);
    qzVecNormalize(&d);
    m.velocity.x -= d.x * a;
    m.velocity.z -= d.z * a;
    // Moves the position itself, unlike BogySetAccel. In float or exposed mode BogyMove would add
    // the velocity a second time.
    e->pos.x += m.velocity.x;
    e->pos.z += m.velocity.z;
}

std::int32_t BogyRideCircle(Task* t, float speed, float radius) {
    BogyMotionState& m = BogyWorkOf(t)->m;
    EntityData* e = t->entity;
    qzVector target;
    BogyArenaProject(e->pos, radius, &target);
    const std::int32_t heading = BogyYawTo(e->pos, target);
    // The pull adds to the velocity instead of replacing it, so the boss can swing past the circle
    // and be drawn back. It also moves the position here, as BogyFlee does.
    m.velocity.x += qzSinAng(heading) * speed;
    m.velocity.z += qzCosAng(heading) * speed;
    e->pos.x += m.velocity.x;
    e->pos.z += m.velocity.z;
    // The direction opposite to the pull, not wrapped to 16 bits here.
    return heading + 0x8000;
}

// The caller keeps step between calls. Above 0.45 it turns negative, below 0.2 positive, each with
// a random size from 0.0125 to 0.025; in between it stays, so the value travels the whole way. A
// step of 0 starts the pulse upwards.
float BogyScalePulse(float value, float* step) {
    if (value > 0.45f) *step = -0.025f + Rand01() * 0.0125f;
    else if (value < 0.2f || *step == 0.0f) *step = 0.025f - Rand01() * 0.0125f;
    return value + *step;
}

// --- The frame's movement ---

namespace {

// Gravity feeds the acceleration, that the velocity, and that the height, so a push in vAccel
// works on over later frames until it is damped.
void Vertical(BogyMotionState& m, EntityData* e) {
    m.vAccel += m.gravity;
    m.velocity.y += m.vAccel;
    e->pos.y += m.velocity.y;
}

void FloorLimit(BogyMotionState& m, EntityData* e, float floor) {
    // A boss already rising is let through from below, so the limit does not cancel its climb.
    if (e->pos.y < floor && m.velocity.y <= 0.0f) {
        e->pos.y = floor;
        m.velocity.y = 0.0f;
    }
}

void Toward(BogyMotionState& m, const EntityData* e, float s) {
    const std::int32_t heading = BogyYawTo(e->pos, m.waypoint);
    m.velocity.x = qzSinAng(heading) * s;
    m.velocity.z = qzCosAng(heading) * s;
}

void BodyContact(Task* t, BogyWork* w) {
    EntityData* e = t->entity;
    EntityData* p = PlayerEntities[0];
    if (!p) return;
    if (CollisionHitByPlayerTask(t)) {
        // Near the arena's centre the touch has no effect, but it still ends the function, so the
        // spin check below is skipped.
        if (BogyArenaDistance(p->pos) >= 130.0f) {
            std::int32_t diff = 0;
            BogyPlayerInfo(t, nullptr, &diff);
            const qzVector speed = {3.0f, p->pos.y < -25.0f ? 2.0f : 0.0f, 0.0f};
            // Throws the player along the boss's direction of travel, or the opposite way when the
            // player is behind the boss.
            const std::int32_t a = w->m.orbit + (diff >= 0x4000 ? 0x8000 : 0);
            PlayerLaunchWithSpeed(0, &speed, 0, a, 0, 60);
        }
        return;
    }
    const int state = e->action;
    if (state == kBogyIntro || state == kBogySpin || state == kBogyBreath || p->action != 15) return;
    if (w->attack) {
        BogyFireBowlFizzle(w->attack);
        // The fizzled attack is left to finish by itself; with the pointer still set, BogySetState
        // below would delete it at once.
        w->attack = nullptr;
    }
    if (state == kBogyLunge) {
        SePlayTimed(10, t, 1, 0, 60);
        SeSetVolumeOwned(t, 10, 100);
    }
    BogySetState(t, kBogySpin);
}

} // namespace

void BogyMove(Task* t) {
    BogyWork* w = BogyWorkOf(t);
    EntityData* e = t->entity;
    BogyMotionState& m = w->m;
    // The mode decides how much is done here: float and exposed steer and move the boss, shadow
    // and defeat only place the boss point and leave the position to the states, and the rest only
    // fall.
    switch (w->movementMode) {
    case kBogyMoveFloat: {
        m.orbit = BogyTangentAngle(t);
        Vertical(m, e);
        float s = std::sqrt(m.velocity.x * m.velocity.x + m.velocity.z * m.velocity.z) + m.hAccel;
        // Preset to directly away, so without a player the lower speed limit applies.
        std::int32_t diff = 0x8000;
        BogyPlayerInfo(t, nullptr, &diff);
        // Full speed is allowed only with the player within 0x2AAA, about 60 degrees, of the
        // boss's view; otherwise half.
        const float limit = diff < 0x2AAA ? m.speedLimit : m.speedLimit * 0.5f;
        s = std::min(s, limit);
        if (!(e->flags & kBogyWaypointMode)) BogySteerOrbit(t, limit);
        else Toward(m, e, s);
        e->pos.x += m.velocity.x;
        e->pos.z += m.velocity.z;
        // The acceleration counts for one frame; left in place it would be added again on the
        // next.
        m.hAccel = 0.0f;
        // The intro keeps the boss 20 above the floor; later it may dip 4 below, which leaves room
        // for the bobbing.
        FloorLimit(m, e, m.floor + (e->action == kBogyIntro ? 20.0f : -4.0f));
        // The ghost is gone and the sandglass has dropped: the body's shapes stop attacking and
        // the reveal begins.
        if (!BogySandglassCarry(w->sandglass, w->scout)) {
            for (int i = 0; i <= 7; ++i) CollisionShapeSetAttack(t, i, 0);
            BogySetState(t, kBogyReveal);
        }
        BodyContact(t, w);
        const Task* ghost = BogyScoutGhost(w->scout);
        if (e->action == kBogyBreath && ghost && PlayerEntities[0] &&
            BogyHorizontalDistance(PlayerEntities[0]->pos, ghost->entity->pos) < 300.0f) {
            BogyCameraPoint(t);
            // With the player near the ghost during the breath, the point drops to just above the
            // floor instead of 40 above the boss. This overrides the height BogyCameraPoint has
            // just set.
            BogyBoss(t)->point.y = m.floor + 7.0f;
        } else {
            BogyCameraPoint(t);
        }
        break;
    }
    case kBogyMoveShadow:
        BogyBoss(t)->point = e->pos;
        if (w->routeKind == 6) BogyBoss(t)->point.y = m.floor - 10.0f;
        break;
    // Like float, but the speed limit does not depend on the view, the floor is exact, and neither
    // the sandglass nor body contact is checked.
    case kBogyMoveExposed:
        m.orbit = BogyTangentAngle(t);
        Vertical(m, e);
        if (!(e->flags & kBogyWaypointMode)) BogySteerOrbit(t, m.speedLimit);
        else Toward(m, e, std::sqrt(m.velocity.x * m.velocity.x + m.velocity.z * m.velocity.z) + m.hAccel);
        e->pos.x += m.velocity.x;
        e->pos.z += m.velocity.z;
        m.hAccel = 0.0f;
        FloorLimit(m, e, m.floor);
        BogyBoss(t)->point = {e->pos.x, e->pos.y + 7.0f, e->pos.z};
        break;
    case kBogyMoveDefeat:
        BogyBoss(t)->point = {e->pos.x, e->pos.y + 12.0f, e->pos.z};
        break;
    default:
        Vertical(m, e);
        // Cleared each frame, so the boss falls evenly, gaining only gravity's 0.02 a frame: after
        // 10 frames from rest the speed is 0.2.
        m.vAccel = 0.0f;
        FloorLimit(m, e, m.floor - 4.0f);
        BogyCameraPoint(t);
        break;
    }
}

void BogyCollisionUpdate(Task* t) {
    BogyWork* w = BogyWorkOf(t);
    if (w->movementMode == kBogyMoveFloat) {
        CollisionShapeSetCenter(t, 5, &w->nodePoints[kBogyBodyPoint]);
        CollisionShapeSetCenter(t, 6, &w->nodePoints[kBogyBowlPoint]);
        // The breath shape sits 10 below its node point.
        const qzVector breath = {w->nodePoints[kBogyBreathPoint].x, w->nodePoints[kBogyBreathPoint].y - 10.0f,
                                 w->nodePoints[kBogyBreathPoint].z};
        CollisionShapeSetCenter(t, 7, &breath);
    }
    // During the intro the shapes are not entered in the collision list, so the boss neither hits
    // nor is hit.
    if (t->entity->action != kBogyIntro) CollisionListAdd(t);
}
