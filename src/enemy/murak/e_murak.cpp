// The creature enemy "E MURAK": creation by form, the per-frame exec with its
// state machine, the sight tests, the wander, the damage check and the eye
// lasers. The arms are in e_murak_arm.cpp, the small creatures in
// e_murak_child.cpp and the drawing in e_murak_draw.cpp.
#include "src/enemy/murak/e_murak.h"

#include "graphics/model/qz_object.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/core/vibration.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/enemy/Laser/e_laser.h"
#include "src/enemy/enemy_ball.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_data.h"
#include "src/enemy/enemy_debris.h"
#include "src/enemy/enemy_motion.h"
#include "src/enemy/enemy_move.h"
#include "src/hud/hud.h"
#include "src/player/pl_command.h"
#include "src/player/pl_interact.h"
#include "src/player/player.h"
#include "src/world/set.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

EnemyMotionEntry MurakMotionTable[kMurakMotions] = {
    {nullptr, kEnemyPlayLoop, 0, 1.0f, 0.1f},        {nullptr, kEnemyPlayOnceHold, 1, 1.0f, 0.08f},
    {nullptr, kEnemyPlayOnceHold, 2, 1.0f, 0.08f},   {nullptr, kEnemyPlayOnceHold, 3, 1.0f, 0.08f},
    {nullptr, kEnemyPlayOnceNext, 0, 1.0f, 0.08f},   {nullptr, kEnemyPlayLoop, 5, 1.0f, 0.1f},
    {nullptr, kEnemyPlayOnceHold, 6, 1.0f, 0.2f},    {nullptr, kEnemyPlayOnceHold, 7, 1.0f, 0.08f},
    {nullptr, kEnemyPlaySetByEnemy, 8, 1.0f, 0.5f},  {nullptr, kEnemyPlayOnceNext, 10, 1.0f, 0.15f},
    {nullptr, kEnemyPlayLoop, 10, 1.0f, 0.15f},      {nullptr, kEnemyPlayOnceNext, 12, 1.0f, 0.1f},
    {nullptr, kEnemyPlayLoop, 12, 1.0f, 0.07f},      {nullptr, kEnemyPlayOnceHold, 13, 1.0f, 0.5f},
    {nullptr, kEnemyPlayOnceNext, 15, 1.0f, 0.25f},  {nullptr, kEnemyPlayLoop, 15, 1.0f, 0.12f},
    {nullptr, kEnemyPlayBackHold, 16, 1.0f, 0.25f},
};

MurakModelSet MurakModels;
const char* const MurakModelSymbols[kMurakModelCount] = {
    "object_e_murak_stand", "object_e_murak_float", "object_e_murak_large", "object_e_murak_child",
    "object_e_murak_child_alt", "object_e_murak_child_blink", "object_e_murak_ball",
};
EnemyTexSlot MurakTexSlot;

namespace {

constexpr const char* kSource = "Enemy/murak/e_murak";
constexpr float kAngPerRad = 10430.38f;

// The kind's one sound owner: every creature of the kind plays its idle
// sound under this key.
const char g_soundKey = 0;

bool Stopped() { return TimeStopMask != 0; }
MurakWork* MurakOf(Task* task) { return static_cast<MurakWork*>(task->work4); }
EnemyWork* WorkOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }
int FormOf(const EntityData* e) { return e->command < kMurakForms ? e->command : 0; }
std::int16_t Counter(const EntityData* e) { return static_cast<std::int16_t>(e->counter); }
void SetCounter(EntityData* e, int v) { e->counter = static_cast<std::uint16_t>(v); }
void Count(EntityData* e) {
    if (!Stopped()) SetCounter(e, Counter(e) + 1);
}
void SetFlag(EntityData* e, std::uint16_t flag, bool on) {
    e->flags = static_cast<std::uint16_t>(on ? e->flags | flag : e->flags & ~flag);
}
bool Seen(const EntityData* e) { return (e->flags & kMurakSeen) != 0; }
void Request(EnemyWork* w, int entry) { w->motion.request = static_cast<std::int8_t>(entry); }

int Heading(float dx, float dz) { return static_cast<std::int32_t>(std::atan2(dx, dz) * kAngPerRad) - 0x4000; }
int Arcsine(float ratio) { return static_cast<std::int32_t>(std::asin(ratio) * kAngPerRad); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The collision sets.
CollisionShape Shape(std::uint8_t kind, std::uint8_t contact, std::uint8_t damage, std::uint32_t flags, qzVector centre,
                     float a, float b) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = contact;
    s.damage = damage;
    s.flags = flags;
    s.centre = centre;
    s.a = a;
    s.b = b;
    return s;
}
enum ShapeSet { kSetStanding, kSetCeiling, kSetHanging, kSetFloating };
struct SetRow {
    qzVector body0, body1;
    std::uint8_t kind1, damage1;
    float a0, a1, b1;
};
constexpr SetRow kSets[4] = {
    {{-5.0f, 30.0f, 0.0f}, {-10.0f, 14.0f, 0.0f}, kShapeCylinder, 0x29, 7.0f, 6.0f, 14.0f},
    {{5.0f, -30.0f, 0.0f}, {10.0f, -14.0f, 0.0f}, kShapeCylinder, 0x29, 7.0f, 6.0f, 14.0f},
    {{-5.0f, -30.0f, 0.0f}, {-10.0f, -14.0f, 0.0f}, kShapeCylinder, 0x29, 7.0f, 6.0f, 14.0f},
    {{-2.0f, 25.0f, 0.0f}, {-5.0f, 13.0f, 0.0f}, kShapeSphere, 0x2D, 5.0f, 13.0f, 0.0f},
};

// Per form: its set, whether it has the arm capsules, start state and
// motion, and its model.
struct FormRow {
    ShapeSet set;
    bool arms;
    std::uint8_t state;
    std::int8_t motion;
    MurakModel model;
    MurakModel ball;
};
constexpr FormRow kForms[kMurakForms] = {
    {kSetStanding, true, kMurakIdle, 0, kMurakModelStanding, kMurakModelStanding},
    {kSetStanding, false, kMurakIdle, 0, kMurakModelStanding, kMurakModelStanding},
    {kSetCeiling, false, kMurakIdle, 0, kMurakModelStanding, kMurakModelStanding},
    {kSetStanding, false, kMurakIdle, 0, kMurakModelStanding, kMurakModelStanding},
    {kSetCeiling, false, kMurakIdle, 0, kMurakModelStanding, kMurakModelStanding},
    {kSetFloating, true, kMurakHidden, 5, kMurakModelFloating, kMurakModelFloating},
    {kSetFloating, false, kMurakHidden, 5, kMurakModelFloating, kMurakModelFloating},
    {kSetHanging, true, kMurakIdle, 0, kMurakModelStanding, kMurakModelStanding},
    {kSetStanding, true, kMurakBall, 15, kMurakModelStanding, kMurakModelCurled},
    {kSetFloating, false, kMurakHidden, 5, kMurakModelFloating, kMurakModelFloating},
};

bool IsLarge(int form) { return form == kMurakLarge || form == kMurakLargeAlt; }
bool HasWatchPoint(int form) { return (form >= 1 && form <= 4) || IsLarge(form); }
bool IsCeiling(int form) { return form == kMurakCeilingTurretAim || form == kMurakCeilingTurretLevel; }

int InitCollision(Task* task, int form) {
    const FormRow& f = kForms[form];
    const SetRow& s = kSets[f.set];
    CollisionShape shapes[kMurakFullShapes];
    shapes[0] = Shape(kShapeSphere, 0x77, 0x21, 0x80400, s.body0, s.a0, 0.0f);
    shapes[1] = Shape(s.kind1, 0x77, s.damage1, 0x580400, s.body1, s.a1, s.b1);
    for (int i = 2; i < kMurakFullShapes; ++i)
        shapes[i] = Shape(kShapeCapsule, 0x70, 0x2A, 0x580630, {0.0f, 0.0f, 0.0f}, 3.0f, 0.0f);
    const int count = f.arms ? kMurakFullShapes : 2;
    if (!CollisionInit(task, shapes, count, 3)) return 0;
    if (f.arms) task->entity->colli->radius = kMurakFullRadius;
    return 1;
}

float WholePart(float v) { return std::trunc(v); }

// The reaching forms draw their own node copy of the model.
void CopyModel(MurakWork* m, const qzObject* model) {
    if (!model) return;
    m->model = MurakModelCopy(model, &m->modelNodes, kSource, __LINE__);
    if (!m->model) return;
    m->armRootA = m->model->child.get();
    m->armRootB = m->armRootA ? m->armRootA->sibling.get() : nullptr;
    for (int i = 0; i < 3; ++i) {
        m->shoulderA[i] = m->armRootA ? m->armRootA->ang[i] : 0;
        m->shoulderB[i] = m->armRootB ? m->armRootB->ang[i] : 0;
    }
}

void MurakDestructor(Task* task) {
    if (MurakWork* m = MurakOf(task)) {
        MurakModelFree(m->model);
        m->model = nullptr;
        m->armRootA = m->armRootB = nullptr;
    }
    EnemyDestructor(task);
}

void Create(Task* task) {
    EntityData* e = task->entity;
    auto* m = static_cast<MurakWork*>(MemCallocTagged(1, sizeof(MurakWork), kSource, __LINE__));
    if (!m) {
        task->exec = TaskDelete;
        return;
    }
    task->work4 = m;
    EnemyWork* w = EnemyInitTagged(task);
    if (!w) return;

    const int form = MurakFormOf(e->scale.x);
    const FormRow& row = kForms[form];
    e->command = static_cast<std::uint8_t>(form);
    if (!InitCollision(task, form)) {
        task->exec = TaskDelete;
        return;
    }
    const std::int32_t rx = e->rot.x, rz = e->rot.z;
    const float param2 = e->scale.y;
    if (IsLarge(form)) {
        w->timer = static_cast<std::int16_t>(std::trunc(std::fmod(param2, 1.0f) * 100.0f));
        const int hx = rx >> 8, lx = rx & 0xFF, hz = rz >> 8, lz = rz & 0xFF;
        m->boxXMax = e->pos.x + static_cast<float>(2 * hx + 2 * lx);
        m->boxXMin = e->pos.x + static_cast<float>(2 * hx - 2 * lx);
        m->boxZMax = e->pos.z + static_cast<float>(2 * hz + 2 * lz);
        m->boxZMin = e->pos.z + static_cast<float>(2 * hz - 2 * lz);
    } else {
        w->timer = static_cast<std::int16_t>(rz);
    }
    w->auxV1 = {param2, static_cast<float>((rx >> 8) & 0xFF) / 256.0f, 0.0f};
    if (form == kMurakFloating) w->auxI0 = rx & 0xFF00;
    w->param = static_cast<std::uint8_t>(rx & 0xFF);

    MurakModelsLoad();
    MurakModel model = row.model;
    e->action = row.state;
    std::int8_t motion = row.motion;
    if (IsLarge(form) && PlacementGetUserByte(task)) {
        e->action = kMurakAwake;
        motion = 12;
        w->timer = 0;
        model = kMurakModelLarge;
    }
    if (row.arms)
        CopyModel(m, MurakModels.models[model]);
    w->motion.object = m->model ? m->model : const_cast<qzObject*>(MurakModels.models[model]);

    e->rot.x = e->rot.z = 0;
    if (HasWatchPoint(form)) {
        const float d = std::fabs(std::fmod(e->scale.z, 1.0f)) * 1000.0f;
        const float x = IsCeiling(form) ? -d : d; // half a turn about Z first
        const float c = qzCosAng(e->rot.y), s = qzSinAng(e->rot.y);
        w->homeOffset = {x * c, 0.0f, -x * s};
        e->scale.z = std::trunc(e->scale.z);
    }
    const float reach = e->scale.z + 60.0f;
    w->nearRange2 = reach * reach;
    w->sightAngle = 0x71C7;
    w->sightRange2 = 3600.0f;
    w->turnStep = 0x200;
    w->home = e->pos;
    if (IsLarge(form))
        e->pos.y += WholePart(param2);
    else
        e->scale.y = 0.0f;

    w->motion.table = MurakMotionTable;
    w->motion.request = w->motion.current = motion;
    EnemyMotionUpdate(&w->motion);
    m->muzzleA = m->muzzleB = {e->pos.x, e->pos.y + 30.0f, e->pos.z};
    w->flags |= kEnemyDeathBomb | kEnemyDeathDrive;

    EnemyLaserTexLoad();
    if (row.arms) MurakArmsReset(e, m);
    if (IsLarge(form)) ExplosionTexLoad();

    task->display = MurakDisplay;
    task->destructor = MurakDestructor;
    MurakTexLoad();
}

// --- Sight ---

void NearHome(EntityData* e, EnemyWork* w) { SetFlag(e, kMurakSeen, EnemyPlayerNearHome(w) != 0); }

bool PlayerInAir(int n) { return n >= 0 && PlayerEntities[n] && (PlayerEntities[n]->flags & 0x3) == 0; }

float PlayerDistance(int n, const EntityData* e) {
    if (n < 0 || !PlayerEntities[n]) return 1.0e7f;
    const qzVector& p = PlayerEntities[n]->pos;
    const float dx = p.x - e->pos.x, dy = p.y - e->pos.y, dz = p.z - e->pos.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void IdleSound(EntityData* e) {
    const bool awake = e->action == kMurakAwake;
    SePlayTimedAt(awake ? kMurakAwakeSound : kMurakIdleSound, MurakSoundOwner(), &e->pos.x, 1, awake ? 127 : 60, 4);
}

void Bob(EntityData* e, const EnemyWork* w) {
    const std::uint32_t angle = 384u * StageFrameCounter + static_cast<std::uint32_t>(w->auxI0);
    e->pos.y = w->home.y + WholePart(e->scale.y) + 3.0f * qzSinAng(static_cast<std::int32_t>(angle & 0xFFFF));
}

// --- States ---

void ReachEnd(Task* task, EntityData* e, EnemyWork* w, std::uint8_t seenState, std::uint8_t unseenState, int idle) {
    e->action = Seen(e) ? seenState : unseenState;
    SetCounter(e, 0);
    MurakArmsShapesOff(task);
    Request(w, idle);
}

// States 3 and 6: the arms out and back, the lasers at the end of a laser entry.
void Reach(Task* task, EntityData* e, EnemyWork* w, MurakWork* m, bool floating) {
    NearHome(e, w);
    if (floating) Bob(e, w);
    if (Stopped()) return;
    Count(e);
    const int counter = Counter(e);
    bool back = false;
    if (counter < 71) {
        MurakArmsGrow(m);
        if (counter < 45) MurakArmsAim(e, m);
    } else {
        MurakArmsRetract(m);
        back = true;
    }
    MurakArmsUpdateShapes(task, m);
    const int plain = floating ? 6 : 1, up = floating ? 7 : 2, down = floating ? 7 : 3;
    const EnemyMotionCtrl& mo = w->motion;
    if (counter < 40 && mo.current == plain) {
        const int n = MurakNearestPlayer(e);
        const bool hunterClimbing = n >= 0 && PlayerWorks[n] &&
                                    (PlayerWorks[n]->characterId == 4 || PlayerWorks[n]->characterId == 5) &&
                                    PlayerEntities[n]->action == 59;
        if (PlayerInAir(n) && !hunterClimbing) Request(w, up);
    }
    if ((mo.current == up || mo.current == down) && (mo.events & kEnemyMotionEnding))
        MurakFireEyeLasers(task, e, w, m);
    if (back && m->armLengthA[0] <= 0.0f) {
        if (floating)
            ReachEnd(task, e, w, kMurakFloatWait, kMurakHidden, 5);
        else
            ReachEnd(task, e, w, kMurakWaitReach, kMurakIdle, 0);
    }
}

void StartReach(EntityData* e, EnemyWork* w, MurakWork* m, std::uint8_t state, int plain, int up, int down) {
    e->action = state;
    SetCounter(e, 0);
    MurakArmsReset(e, m);
    const int n = MurakNearestPlayer(e);
    if (PlayerDistance(n, e) < 100.0f)
        Request(w, PlayerInAir(n) ? up : down);
    else
        Request(w, plain);
}

void Idle(EntityData* e, EnemyWork* w) {
    const int form = FormOf(e);
    const bool arms = form == kMurakStanding || form == kMurakHanging || form == kMurakCurling;
    if (arms)
        NearHome(e, w);
    else
        MurakSightTest(e, w);
    Count(e);
    if (Seen(e)) {
        e->action = arms ? kMurakWaitReach : kMurakTurret;
        if (!arms) Request(w, 8);
        SetCounter(e, w->timer);
    } else if (form == kMurakCurling) {
        e->action = kMurakBall;
        Request(w, 13);
    }
}

void WaitReach(EntityData* e, EnemyWork* w, MurakWork* m) {
    NearHome(e, w);
    MurakWander(e, w, m);
    Count(e);
    // The reach is tested first: a reach that starts now restarts the
    // counter, and the curl waits for a counter above 20 again.
    if (Counter(e) > w->timer) StartReach(e, w, m, kMurakReach, 1, 2, 3);
    if (FormOf(e) == kMurakCurling && w->lockOnMarker && Counter(e) > 20) {
        e->action = kMurakBall;
        Request(w, 13);
    }
}

void Hidden(Task* task, EntityData* e, EnemyWork* w) {
    const int form = FormOf(e);
    if (form == kMurakFloating)
        NearHome(e, w);
    else
        MurakSightTest(e, w);
    Bob(e, w);
    Count(e);
    if (!Seen(e)) return;
    if (form == kMurakFloating) {
        e->action = kMurakFloatWait;
        SetCounter(e, w->timer);
        return;
    }
    w->motion.object = const_cast<qzObject*>(MurakModels.models[kMurakModelLarge]);
    Request(w, 9);
    e->action = kMurakAwake;
    if (task->setEntry) task->setEntry->user = 1;
    SetCounter(e, 0);
    CollisionShapeDisable(task, 1);
    SePlayAt(kMurakWakeSound, &e->pos.x, nullptr, 0, 127);
    if (!TwoPlayerMode) VibrationStartPulse(0, 3, 20, 128);
}

void FloatWait(EntityData* e, EnemyWork* w, MurakWork* m) {
    NearHome(e, w);
    MurakWander(e, w, m);
    Bob(e, w);
    Count(e);
    if (Counter(e) > w->timer) StartReach(e, w, m, kMurakFloatReach, 6, 7, 7);
}

void Turret(Task* task, EntityData* e, EnemyWork* w, MurakWork* m) {
    if (Stopped()) return;
    MurakSightTest(e, w);
    float frame = w->motion.frame + 16.0f * w->auxV1.y;
    bool wrapped = false;
    if (frame >= 16.0f) {
        frame -= 16.0f;
        wrapped = true;
    } else if (frame < 0.0f) {
        frame += 16.0f;
        wrapped = true;
    }
    w->motion.frame = frame;
    if (Counter(e) > w->timer) {
        w->auxV1.z = w->auxV1.z == 0.0f ? 0.5f : w->auxV1.z + 0.5f;
        if (w->auxV1.z > 9.0f) {
            MurakFireEyeLasers(task, e, w, m);
            SetCounter(e, 0);
            w->auxV1.z = 0.0f;
        }
    } else {
        SetCounter(e, Counter(e) + 1);
    }
    if (!Seen(e) && Counter(e) <= w->timer && wrapped) {
        e->action = kMurakIdle;
        SetCounter(e, 0);
        Request(w, 0);
    }
}

void Awake(Task* task, EntityData* e, EnemyWork* w) {
    Bob(e, w);
    if (Stopped()) return;
    const int current = w->motion.current;
    if (current != 10 && current != 11) return;
    if (Counter(e) < w->timer) {
        MurakSpawnChild(task);
        SetCounter(e, Counter(e) + 1);
    }
    if (Counter(e) + 10 >= w->timer) Request(w, 11);
}

void SetDefence(CollisionShape* s, bool on) {
    s->damage = static_cast<std::uint8_t>(on ? (s->damage & 0xFB) | 0x08 : s->damage & ~0x0C);
}

void Ball(EntityData* e, EnemyWork* w) {
    NearHome(e, w);
    Count(e);
    const EnemyMotionCtrl& mo = w->motion;
    const bool moved = (mo.events & kEnemyMotionEnded) != 0;
    if (Seen(e) && (!w->lockOnMarker || Counter(e) > 180)) {
        if (mo.current == 16 && moved) {
            e->action = kMurakWaitReach;
            SetCounter(e, w->timer);
            Request(w, 0);
        } else {
            Request(w, 16);
        }
    } else {
        if ((mo.current == 13 && moved) || (mo.current != 13 && mo.current != 14 && mo.current != 15)) Request(w, 14);
        if (!Seen(e)) SetCounter(e, 0);
    }
    if (!e->colli || e->colli->shapeCount == 0) return;
    CollisionShape* body = &e->colli->shapes[0];
    switch (mo.request) {
    case 14:
    case 16:
        body->centre.y = 30.0f - 1.3f * mo.frame;
        SetDefence(body, mo.frame >= 1.0f);
        e->mode = kMurakCurled;
        break;
    case 15:
        body->centre.y = 14.4f;
        SetDefence(body, true);
        e->mode = kMurakCurled;
        break;
    default:
        body->centre.y = 30.0f;
        SetDefence(body, false);
        e->mode = 0;
        break;
    }
}

// Runs the state; false when the frame ends there (dead or retiring).
bool RunState(Task* task, EntityData* e, EnemyWork* w, MurakWork* m) {
    const std::uint8_t state = e->action;
    if (state == kMurakDead) {
        e->action = kMurakRetire;
        return false;
    }
    if (state == kMurakRetire) {
        ObjectRetire(task);
        return false;
    }
    if (state < kMurakIdle || state > kMurakBall) return true;
    if (MurakCheckDamage(task, e, w, m)) {
        if (state == kMurakReach || state == kMurakFloatReach || state == kMurakWaitReach) MurakArmsShapesOff(task);
        return true;
    }
    if (!Stopped()) IdleSound(e);
    switch (state) {
    case kMurakIdle: Idle(e, w); break;
    case kMurakWaitReach: WaitReach(e, w, m); break;
    case kMurakReach: Reach(task, e, w, m, false); break;
    case kMurakHidden: Hidden(task, e, w); break;
    case kMurakFloatWait: FloatWait(e, w, m); break;
    case kMurakFloatReach: Reach(task, e, w, m, true); break;
    case kMurakTurret: Turret(task, e, w, m); break;
    case kMurakAwake: Awake(task, e, w); break;
    case kMurakBall: Ball(e, w); break;
    default: break;
    }
    return true;
}

} // namespace

int MurakFormOf(float parameter) {
    if (!(parameter > -1.0f && parameter < static_cast<float>(kMurakForms))) return 0;
    return static_cast<int>(parameter);
}

const void* MurakSoundOwner() { return &g_soundKey; }

void MurakModelsLoad() {
    for (int i = 0; i < kMurakModelCount; ++i)
        if (!MurakModels.models[i])
            MurakModels.models[i] = static_cast<const qzObject*>(DataLibGetSymbol(MurakModelSymbols[i]));
    EnemyMotionsLoad(MurakMotionTable, kMurakMotions, "motion_e_murak_");
    for (int i = 0; i < kMurakMotions; ++i) {
        if (MurakModels.shapes[i]) continue;
        char name[32];
        std::snprintf(name, sizeof name, "shape_e_murak_%d", i);
        MurakModels.shapes[i] = static_cast<const qzMotion*>(DataLibGetSymbol(name));
    }
    if (!MurakModels.eyeGlow) MurakModels.eyeGlow = static_cast<const qzObject*>(DataLibGetSymbol("object_e_murak_eye"));
    if (!MurakModels.eyeGlowMotion)
        MurakModels.eyeGlowMotion = static_cast<const qzMotion*>(DataLibGetSymbol("motion_e_murak_eye"));
    if (!MurakModels.eyeGlowShape)
        MurakModels.eyeGlowShape = static_cast<const qzMotion*>(DataLibGetSymbol("shape_e_murak_eye"));
}

void MurakTexLoad() {
    if (!MurakTexSlot.owner && EnemyTexLoad(&MurakTexSlot, kMurakTexArchive) && MurakTexSlot.owner)
        MurakTexSlot.owner->destructor = MurakTexRelease;
}

void MurakTexRelease(Task* task) {
    if (MurakTexSlot.owner != task) return;
    TexlistRelease(MurakTexSlot.list);
    MurakTexSlot.list = nullptr;
    MurakTexSlot.owner = nullptr;
}

int MurakNearestPlayer(const EntityData* e) {
    const int n = NearestPlayer(&e->pos);
    return (n == 0 || n == 1) && PlayerEntities[n] ? n : -1;
}

qzVector MurakPlayerCentre(int n) {
    const EntityData* p = PlayerEntities[n];
    qzVector at = p->pos;
    if (p->colli && p->colli->shapes && p->colli->shapeCount > 0)
        CollisionShapeWorldCenter(p, &p->colli->shapes[0], &at);
    return at;
}

void MurakSightTest(EntityData* e, EnemyWork* w) {
    if (Stopped()) return;
    if (IsLarge(FormOf(e))) {
        float nearest = 10000000.0f;
        for (int n = 0; n < 2; ++n)
            if (PlayerEntities[n]) nearest = std::fmin(nearest, std::fabs(e->pos.y - PlayerEntities[n]->pos.y));
        if (nearest > 2.0f * (e->pos.y - w->home.y)) {
            SetFlag(e, kMurakSeen, false);
            return;
        }
    }
    SetFlag(e, kMurakSeen, EnemyPlayerNearHomeOffset(w) != 0);
}

void MurakWander(EntityData* e, EnemyWork* w, MurakWork* m) {
    if (Stopped()) return;
    if (e->flags & kMurakTurnHome) {
        EnemyTurnToHome(w, e);
        return;
    }
    if (e->flags & kMurakSeen) {
        const int n = MurakNearestPlayer(e);
        if (n >= 0) {
            EnemyTurnToPlayer(e, n, w);
            return;
        }
    }
    const int old = m->wanderTimer;
    m->wanderTimer = static_cast<std::int16_t>(old - 1);
    const bool touched = e->colli && e->colli->hitCount != 0;
    if (old >= 0 && !touched) {
        const int diff = static_cast<std::int16_t>(w->aimAngle - e->rot.y);
        if (std::abs(diff) <= w->turnStep)
            e->rot.y = w->aimAngle & 0xFFFF;
        else
            e->rot.y = (e->rot.y + (diff < 0 ? -w->turnStep : w->turnStep)) & 0xFFFF;
    }
    if (m->wanderTimer < 0 || touched) {
        const float span = 0.2f * std::sqrt(w->nearRange2);
        const float x = w->home.x + (static_cast<float>(platform::crt::Rand()) / 32768.0f - 0.5f) * span;
        const float z = w->home.z + (static_cast<float>(platform::crt::Rand()) / 32768.0f - 0.5f) * span;
        w->aimAngle = Heading(x - e->pos.x, z - e->pos.z);
        m->wanderTimer = static_cast<std::int16_t>(60.0f + static_cast<float>(platform::crt::Rand()) / 32768.0f * 180.0f);
    }
}

int MurakCheckDamage(Task* task, EntityData* e, EnemyWork* w, MurakWork* m) {
    const int form = FormOf(e);
    if (EnemyCheckDamage(e, w)) {
        const bool stopped = Stopped();
        if (!stopped && (w->flags & kEnemyCaptured)) {
            const qzVector scale{0.09f, 0.09f, 0.09f};
            const qzVector offset{0.0f, -18.0f, 0.0f};
            EnemyBallCreate(w->catcher, MurakModels.models[kForms[form].ball], MurakTexSlot.list, &scale, &offset);
        } else if (!stopped && e->mode == kMurakCurled && w->lockOnMarker && !CollisionWasDamaged(task)) {
            e->flags = static_cast<std::uint16_t>(e->flags & ~kEnemyEntityHit);
            w->flags = static_cast<std::uint16_t>(w->flags & ~kEnemyDamaged);
            return 0;
        }
        e->action = kMurakDead;
        CollisionShapeDisable(task, 0);
        SetCounter(e, 0);
        w->home = e->pos;
        // The body flies apart as the library's model: the creature's own
        // node copy goes with the creature two frames later, long before the
        // piece has flown.
        const qzObject* body = m && m->model ? MurakModels.models[kForms[form].model] : w->motion.object;
        const qzObject* pieces[2] = {body, nullptr};
        EnemyDebrisBurst(e, pieces, MurakTexSlot.list);
        const Task* toucher = nullptr;
        if (e->colli)
            for (const CollisionHitRecord& hit : e->colli->hits) {
                if (hit.otherShape == 0xFF) break;
                if (hit.other && hit.other->entity && hit.other->entity->colli &&
                    hit.other->entity->colli->type == 0) {
                    toucher = hit.other;
                    break;
                }
            }
        CounterOfDestructedEnemy(toucher && PlayerTouchIsSpinAttack(const_cast<Task*>(toucher)) ? kMurakSpinScore
                                                                                                : kMurakScore);
        EnemyDie(e, w);
        return 1;
    }
    if (form == kMurakFloating || e->action == kMurakBall) {
        if (CollisionHitRecord* hit = CollisionHitByPlayerShape(task, 1)) {
            const int n = TaskGetPlayerNumber(hit->other);
            if (n >= 0 && PlayerEntities[n]) {
                const qzVector& p = PlayerEntities[n]->pos;
                const int h = Heading(e->pos.x - p.x, e->pos.z - p.z);
                const qzVector speed{-2.5f, 1.0f, 0.0f};
                PlayerLaunchWithSpeed(n, &speed, 0, h, 0, 0);
                SePlayAt(kMurakKnockSound, &e->pos.x, nullptr, 0, 127);
                VibrationStart(n, 3, 7, 0);
            }
        }
    }
    return 0;
}

void MurakFireEyeLasers(Task* task, EntityData* e, EnemyWork* w, MurakWork* m) {
    const int form = FormOf(e);
    const int n = MurakNearestPlayer(e);
    const float speed = w->auxV1.x;
    const float length = static_cast<float>(static_cast<std::int8_t>(w->param));
    for (const qzVector* eye : {&m->muzzleA, &m->muzzleB}) {
        int yaw = e->rot.y, pitch = 0;
        float dx = 0.0f, dy = 0.0f, dz = 0.0f, dist = 0.0f;
        if (n >= 0) {
            const qzVector at = MurakPlayerCentre(n);
            dx = at.x - eye->x;
            dy = at.y - eye->y;
            dz = at.z - eye->z;
            dist = std::sqrt(dx * dx + dy * dy + dz * dz);
        }
        if (e->action == kMurakTurret) {
            const int spin = static_cast<std::int32_t>(w->motion.frame * 4096.0f);
            yaw = IsCeiling(form) ? e->rot.y + 0x8000 - spin : e->rot.y + spin;
            if ((form == kMurakTurretAim || form == kMurakCeilingTurretAim) && dist > 0.0f)
                pitch = Clamp(Arcsine(dy / dist), -0x2000, 0x2000);
        } else if (dist > 0.0f) {
            const int turn = Clamp(static_cast<std::int16_t>(Heading(dx, dz) - e->rot.y), -0x800, 0x800);
            yaw = e->rot.y + turn;
            const int entry = w->motion.current;
            // Entry 7, the floating creature's one laser reach, is asked for
            // when a player is near or in the air: it aims up as entry 2 does.
            bool up = entry == 2 || entry == 7;
            if (form == kMurakHanging) up = !up;
            pitch = Arcsine(dy / dist);
            pitch = up ? Clamp(pitch, 0, 0x3000) : Clamp(pitch, -0x4000, -0x1000);
        }
        const float level = qzCosAng(pitch) * speed;
        const qzVector flight = {level * qzCosAng(yaw), qzSinAng(pitch) * speed, -level * qzSinAng(yaw)};
        EnemyLaserFire(task, eye, length, &flight);
    }
}

void EnemyMurak(Task* task) {
    EntityData* e = task->entity;
    if (e->action != kMurakCreate && ClipObjectByPlacementRange(task)) return;
    if (e->action == kMurakCreate) {
        Create(task);
        return;
    }
    EnemyWork* w = WorkOf(task);
    MurakWork* m = MurakOf(task);
    if (!w || !m) return;
    if (!RunState(task, e, w, m)) return;
    if (!Stopped()) {
        EnemyEndFrame(w, e);
        EnemyMotionUpdate(&w->motion);
        m->animCounter = static_cast<std::uint8_t>(m->animCounter >= 12 ? 0 : m->animCounter + 1);
    }
    CollisionListAdd(task);
}

namespace {

// The addresses taken from the data library go with the library.
const bool g_libraryForgetRegistered = [] {
    DataLibraryForgetRegister([] {
        MurakModels = {};
        for (auto& e : MurakMotionTable) e.motion = nullptr;
    });
    return true;
}();

} // namespace
