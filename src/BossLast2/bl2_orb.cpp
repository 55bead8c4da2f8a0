// The final boss's second phase, its orb attack: a group that spreads a shell
// of glowing orbs about the boss and throws them one or two at a time at the
// active hero along curved paths; the orbs, their trails and launch flash.
#include "src/BossLast2/boss_l2.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/last_boss/attack_beats.h"
#include "src/stage_kit/last_boss/lb_effect_draw.h"
#include "src/stage_kit/last_boss/orb_burst.h"
#include "src/stage_module/stage_services.h"
#include "src/world/stage_light.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr const char* kFile = "bl2_orb";
constexpr int kSlots = 128;

// total starts as the number asked for and SpawnAll overwrites it with the number really made, so
// a refill asks for that number again. left counts down in Throw and is also handed to OrbBurst by
// address.
struct GroupWork {
    std::uint16_t total;
    std::int16_t left;
};

// OrbCreate starts the fields at zero apart from alpha, and the modes rely on that: Idle reads a
// zero breathing or step as "not started yet". last holds the previous frame's movement in flight,
// which sets the pace of the final straight leg.
struct OrbWork {
    std::uint8_t slot;
    std::int32_t wobble, spin, spinStep;
    float curveSpeed, acceleration, t, breathing, step;
    float cameraDistance;
    float alpha = 1.0f; // below 0 the orb draws additively
    qzVector last, drift, home, target, start, c1, c2;
};

// Orbs that can still be thrown. Throw and OrbDestroy clear an orb's entry, so a filled slot means
// a live orb that is drifting or idling. The table belongs to the file, not to a group.
Task* g_slots[kSlots];

// Gives 0 up to but not including 1 as long as Rand stays below 32768.
float Rand01() { return static_cast<float>(platform::crt::Rand()) / 32768.0f; }
float Length(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

GroupWork* G(Task* t) { return t ? static_cast<GroupWork*>(t->work4) : nullptr; }
OrbWork* O(Task* t) { return t ? static_cast<OrbWork*>(t->work4) : nullptr; }

// While this is true the group's timers stand still and nothing new is thrown. Orbs in flight keep
// moving but stop following the hero, and burst once they pass 1450 along z.
bool Holding() { return LastBoss2PauseQuery() == 1; }

const EntityData* Hero() { return PlayerEntities[BL2Active()]; }

// The parent group may have no work block, in which case OrbBurst gets a null counter.
void Burst(Task* orb) {
    GroupWork* g = G(orb->parent);
    OrbBurst(orb, g ? &g->left : nullptr);
}

// Clearing the slot first keeps FindSlot from returning an orb that is gone. An orb that was
// already thrown has no slot, and the loop simply finds nothing.
void OrbDestroy(Task* orb) {
    for (Task*& s : g_slots)
        if (s == orb) s = nullptr;
    if (OrbWork* w = O(orb)) GAME_FREE(w, kFile);
    orb->work4 = nullptr;
}

// --- Trails, the launch flash and its ring ---

// Trail: entity pos = segment start, rot = (pitch, yaw), scale.z = length,
// counter = age.
void TrailExec(Task* t) {
    if (ClockStopped || StageFrozen) return;
    if (++t->entity->counter > 11) t->exec = TaskDelete;
}

void TrailDraw(Task* t) {
    // A three-sided tube of unit length along z. The last pair of points repeats the first to
    // close the strip.
    static const float kTube[8][3] = {{0.0f, 0.5f, 1.0f},   {0.0f, 0.5f, 0.0f},   {1.0f, -0.25f, 1.0f},
                                      {1.0f, -0.25f, 0.0f}, {-1.0f, -0.25f, 1.0f}, {-1.0f, -0.25f, 0.0f},
                                      {0.0f, 0.5f, 1.0f},   {0.0f, 0.5f, 0.0f}};
    const EntityData* e = t->entity;
    const CameraView* cam = CameraViews[0];
    if (!cam || Length(Sub(cam->position, e->pos)) > 500.0f) return;
    const int age = e->counter;
    qzScreenVertex strip[8];
    // The newer end (z = 1) takes the colour of this age and the older end that of the next. The
    // following segment is one frame younger, so its older end has the same colour and the joint
    // shows no step.
    for (int k = 0; k < 8; ++k)
        strip[k] = {kTube[k][0], kTube[k][1], kTube[k][2],
                    kTube[k][2] > 0.5f ? BL2OrbTrailColour(age) : BL2OrbTrailColour(age + 1)};
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxScale(1.2f, 1.2f, e->scale.z);
    qzPolyStateUnlit(1);
    qzPointListDraw(strip, 8);
    qzMtxPop();
}

void TrailCreate(const qzVector& from, const qzVector& to) {
    const qzVector d = Sub(to, from);
    const float l = Length(d);
    // Two equal points would divide by zero in the pitch below. This happens on the first frame of
    // flight, when the curve still gives its start point.
    if (!(l > 0.0f)) return;
    Task* t = TaskCreateWithWork(kTaskEntity, 2, TrailExec, "BL2IkuraSmokeExec");
    if (!t) return;
    t->display = TrailDraw;
    t->entity->pos = from;
    t->entity->rot.y = static_cast<std::int32_t>(std::atan2(d.x, d.z) * kQzAngPerRad);
    t->entity->rot.x = static_cast<std::int32_t>(std::asin(-d.y / l) * kQzAngPerRad);
    t->entity->scale.z = l;
}

// Flash: follows its orb 30 frames, shown in the first half of each 10.
void FlashExec(Task* t) {
    if (ClockStopped) return;
    if (t->parent && t->parent->entity) t->entity->pos = t->parent->entity->pos;
    if (++t->entity->counter >= 30) t->exec = TaskDelete;
}

// With the counter modulo 10 it shows at 0 to 4, 10 to 14 and 20 to 24.
void FlashDraw(Task* t) {
    const EntityData* e = t->entity;
    if (e->counter % 10 >= 5) return;
    const auto* flash = static_cast<const qzObject*>(StageSymbol("object_bosslast2_flash"));
    if (!flash || !qzMtxPush()) return;
    ApplyLight(9);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzObjectDraw(flash);
    ApplyLight(CurrentLightSlot);
    qzMtxPop();
}

// Ring: scale.x size, scale.z alpha.
void RingExec(Task* t) {
    if (ClockStopped) return;
    EntityData* e = t->entity;
    if (t->parent && t->parent->entity) e->pos = t->parent->entity->pos;
    if (e->scale.x < 0.625f) {
        e->scale.x = std::min(e->scale.x + 0.05f, 0.625f);
        return;
    }
    e->scale.z -= 0.06f;
    if (e->scale.z < 0.05f) t->exec = TaskDelete;
}

// No picture of its own is named for the ring: the effect list's first, 64 wide.
void RingDraw(Task* t) {
    const EntityData* e = t->entity;
    LastBossGlowScope glow;
    std::fill(ConstantColor, ConstantColor + 4, e->scale.z);
    LastBossSpriteDraw(static_cast<qzTexList*>(StageSymbol("texlist_efftex_bosslast2")), 64, 0, e->pos, e->scale.x,
                       e->scale.x);
    std::fill(ConstantColor, ConstantColor + 4, 0.0f);
}

// Both effects are children of the orb, which is how their exec functions find the position to
// follow. The position is also set here so that they start at the orb before their first run.
void LaunchFlash(Task* orb) {
    if (Task* f = TaskCreateChild(kTaskEntity, FlashExec, orb)) {
        f->display = FlashDraw;
        f->entity->pos = orb->entity->pos;
    }
    if (Task* r = TaskCreateChild(kTaskEntity, RingExec, orb)) {
        r->display = RingDraw;
        r->entity->pos = orb->entity->pos;
        r->entity->scale = {0.25f, 0.0f, 1.0f};
    }
}

void HitCheck(Task* orb) {
    EntityData* e = orb->entity;
    const EntityData* hero = Hero();
    // Beyond 100 units of the hero the orb neither reads hits nor enters the collision list.
    if (!hero || Length(Sub(hero->pos, e->pos)) > 100.0f) return;
    if (CollisionHitRecord* hit = CollisionHitByPlayer(orb)) {
        // A hit that beats the hero's defence also throws the hero back and holds the boss; any
        // other hit just bursts the orb.
        if (BL1AttackBeatsDefence(hit, orb)) {
            SePlay(10, orb, 0, 30);
            LastBoss2HeroBounce(nullptr, 5.0f);
            Burst(orb);
            LastBoss2Hold();
        } else {
            Burst(orb);
        }
    }
    // The shape does not follow the entity by itself here, so its centre is moved before the orb
    // is listed.
    if (CollisionInfo* c = e->colli; c && c->shapes) c->shapes[0].centre = e->pos;
    CollisionListAdd(orb);
}

// Flies out from the origin to the home position. command 0 marks the first frame, which picks the
// direction and a speed of 0.2 to 0.5. The speed grows by a fifth each frame until it reaches 10,
// so it stays below 12.
void Drift(EntityData* e, OrbWork& w) {
    if (e->command == 0) {
        const qzVector d = Sub(w.home, e->pos);
        const float l = Length(d);
        const float speed = 0.2f + Rand01() * 0.3f;
        w.drift = l > 0.0f ? qzVector{d.x / l * speed, d.y / l * speed, d.z / l * speed} : qzVector{};
        e->command = 1;
    }
    e->pos = {e->pos.x + w.drift.x, e->pos.y + w.drift.y, e->pos.z + w.drift.z};
    if (Length(w.drift) < 10.0f) w.drift = {w.drift.x * 1.2f, w.drift.y * 1.2f, w.drift.z * 1.2f};
    // Distance from the origin stands for progress, which works because OrbCreate places the orb
    // there. A home at the origin gets no drift and passes this test at once. Snapping removes the
    // overshoot of the last step.
    if (Length(e->pos) >= Length(w.home)) {
        e->pos = w.home;
        w.drift = {};
        e->mode = 1;
        e->command = 0;
    }
}

// The size s wanders between roughly 0.9 and 1.1. Above 1.1 it gets a shrinking step of -0.005 to
// -0.002; at 0.9 or less it gets a growing one below 0.004, with a chance of 0.8 each frame and
// for certain below 0.5.
void Idle(EntityData* e, OrbWork& w) {
    float& s = w.breathing;
    if (s == 0.0f) s = 1.0f;
    if (w.step == 0.0f || s > 1.1f) w.step = Rand01() * 0.003f - 0.005f;
    else if (s <= 0.9f && (s < 0.5f || Rand01() < 0.8f)) w.step = Rand01() * 0.004f;
    s += w.step;
    // A larger orb wobbles faster: s = 1.1 advances the angle by 6144, s = 0.9 by 2048.
    w.wobble += static_cast<std::int32_t>((s - 1.0f) * 20480.0f) + 4096;
    // y runs half a turn behind x and z, so the orb flattens as it widens, by up to 2 percent.
    e->scale = {s * (qzSinAng(w.wobble) * 0.02f + 1.0f), s * (qzSinAng(w.wobble + 0x8000) * 0.02f + 1.0f),
                s * (qzSinAng(w.wobble) * 0.02f + 1.0f)};
    w.spin = (w.spin + w.spinStep) & 0xFFFF;
}

// The first call gives the warning flash and sound and starts a 30-frame wait. The path is planned
// when the wait ends, so it uses the hero's position at that moment.
void Aim(Task* orb, EntityData* e, OrbWork& w) {
    if (e->command == 0) {
        e->counter = 30;
        if (e->colli) e->colli->flags &= static_cast<std::uint16_t>(~0x40u);
        LaunchFlash(orb);
        SePlay(12, nullptr, 0, 0);
        e->command = 1;
        return;
    }
    // Testing the counter before lowering it keeps it from going below zero. The group's timers
    // use the same form.
    if (e->counter > 0 && --e->counter > 0) return;
    const EntityData* hero = Hero();
    w.target = hero ? hero->pos : qzVector{0.0f, 0.0f, 0.0f};
    w.start = e->pos;
    qzVector v = Sub(w.target, w.start);
    // A turn of about 5.6 to 11.2 degrees to either side about z, applied to the line to the hero.
    // The control points lie on the turned line while the curve still ends on the true target. For
    // v = (100, 0, 400) turned by 10 degrees, c1 is about (24.6, 4.3, 100) from the start and c2
    // three times that. An orb straight ahead along z flies without a bend.
    std::int32_t turn = static_cast<std::int32_t>(1024.0f + Rand01() * 1024.0f);
    if (platform::crt::Rand() & 1) turn = -turn;
    const float c = qzCosAng(turn), s = qzSinAng(turn);
    v = {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
    w.c1 = {w.start.x + v.x / 4.0f, w.start.y + v.y / 4.0f, w.start.z + v.z / 4.0f};
    w.c2 = {w.start.x + v.x * 0.75f, w.start.y + v.y * 0.75f, w.start.z + v.z * 0.75f};
    w.curveSpeed = BL2OrbCurveSpeed(w.start, w.target);
    w.t = 0.0f;
    w.acceleration = 0.0005f;
    // Fly counts this down as the number of curve frames in which the target still follows the
    // hero.
    e->counter = 10;
    e->mode = 3;
    e->command = 0;
    (void)orb;
}

// Cubic curve with weights that add up to 1: t = 0 gives start and t = 1 gives target. Moving
// target during flight therefore shifts the path little at first and more towards its end.
qzVector Bezier(const OrbWork& w, float t) {
    const float u = 1.0f - t;
    const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
    return {a * w.start.x + b * w.c1.x + c * w.c2.x + d * w.target.x,
            a * w.start.y + b * w.c1.y + c * w.c2.y + d * w.target.y,
            a * w.start.z + b * w.c1.z + c * w.c2.z + d * w.target.z};
}

void Fly(Task* orb, EntityData* e, OrbWork& w) {
    if (StageFrameCounter % 5 == 0) SePlayAt(11, &e->pos.x, orb, 0, 0);
    const float d = Length(Sub(w.target, e->pos));
    if (d < 10.0f) {
        SePlay(10, orb, 0, 30);
        // Copied before the burst so that the second sound does not depend on the orb afterwards.
        const qzVector at = e->pos;
        Burst(orb);
        SePlayAt(0x8015, &at.x, nullptr, 0, 0);
        return;
    }
    if (Length(e->pos) > 2000.0f || (Holding() && std::fabs(e->pos.z) > 1450.0f)) {
        Burst(orb);
        return;
    }
    // Kept from before the move, as both the next step length and the trail segment are measured
    // from it.
    const qzVector old = e->pos;
    // The curve is followed while the target is over 50 away and t has not passed 1; after that
    // the orb heads straight for it.
    if (d > 50.0f && w.t <= 1.0f) {
        if (e->counter > 0) {
            if (!Holding())
                if (const EntityData* hero = Hero()) w.target = hero->pos;
            --e->counter;
        }
        e->pos = Bezier(w, std::min(w.t, 1.0f));
    } else {
        const qzVector to = Sub(w.target, e->pos);
        // Keeps the pace of the last frame without overshooting: with a last step of 40 and 30 to
        // go it moves 30, and the next frame bursts it.
        const float step = std::min(Length(w.last), d);
        const float l = Length(to);
        if (l > 0.0f) e->pos = {e->pos.x + to.x / l * step, e->pos.y + to.y / l * step, e->pos.z + to.z / l * step};
    }
    w.t += w.curveSpeed + w.acceleration;
    // The acceleration starts at 0.0005 and stops growing after ten frames, at 0.0105.
    if (w.acceleration < 0.01f) w.acceleration += 0.001f;
    w.last = Sub(e->pos, old);
    TrailCreate(old, e->pos);
}

// Drift moves an orb from mode 0 to 1, Throw to 2 and Aim to 3. ClockStopped halts orbs, but
// StageFrozen, which halts the group and the trails, does not.
void OrbExec(Task* orb) {
    if (ClockStopped) return;
    EntityData* e = orb->entity;
    OrbWork* w = O(orb);
    if (!w) return;
    switch (e->mode) {
    case 0: Drift(e, *w); break;
    case 1: Idle(e, *w); break;
    case 2: Aim(orb, e, *w); break;
    case 3: Fly(orb, e, *w); break;
    default: Burst(orb); return;
    }
    // An orb already marked for deletion takes no further hit check.
    if (orb->exec == TaskDelete) return;
    if (const CameraView* cam = CameraViews[0]) w->cameraDistance = Length(Sub(cam->position, e->pos));
    HitCheck(orb);
}

// Near the camera (below 400) the near model turned a quarter about Y; farther
// the far model facing the camera. A fading orb (alpha below 0) draws
// additively, its colour lowered by the alpha.
void OrbDraw(Task* orb) {
    const EntityData* e = orb->entity;
    const OrbWork* w = O(orb);
    const CameraView* cam = CameraViews[0];
    if (!w) return;
    // A missing camera counts as near, so the far branch can use cam without testing it.
    const bool near = !cam || w->cameraDistance < 400.0f;
    auto* model =
        static_cast<const qzObject*>(StageSymbol(near ? "object_bosslast2_orb" : "object_bosslast2_orb_far"));
    if (!model || !qzMtxPush()) return;
    if (auto* list = static_cast<qzTexList*>(StageSymbol("texlist_efftex_bosslast2"))) qzTexListSetCurrent(list);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (near) {
        qzMtxRotYOrTop(nullptr, 0x4000);
    } else {
        const qzVector to = Sub(cam->position, e->pos);
        qzMtxRotYOrTop(nullptr, static_cast<std::int32_t>(std::atan2(to.x, to.z) * kQzAngPerRad));
        qzMtxRotXOrTop(nullptr, BL2AngleToCamera(e->pos, cam->position));
    }
    qzMtxScale(e->scale.x, e->scale.y, e->scale.z);
    if (w->alpha < 0.0f) {
        LastBossGlowScope glow;
        LastBossColourAddScope add(w->alpha, w->alpha, w->alpha, w->alpha);
        qzObjectDraw(model);
    } else {
        qzObjectDraw(model);
    }
    ApplyLight(CurrentLightSlot);
    qzMtxPop();
}

Task* OrbCreate(Task* group, const qzVector& home, int slot) {
    Task* t = TaskCreateChild(kTaskEntity, OrbExec, group);
    if (!t) return nullptr;
    void* block = GAME_ALLOC(sizeof(OrbWork), kFile);
    if (!block) {
        t->exec = TaskDelete;
        return nullptr;
    }
    // The block is raw memory; constructing it supplies the zeros and the alpha of 1.
    OrbWork* w = new (block) OrbWork{};
    w->home = home;
    w->slot = static_cast<std::uint8_t>(slot);
    w->spinStep = 256 + static_cast<std::int32_t>(Rand01() * 256.0f);
    t->work4 = w;
    t->display = OrbDraw;
    t->destructor = OrbDestroy;
    t->entity->pos = {0.0f, 0.0f, 0.0f};
    t->entity->scale = {1.0f, 1.0f, 1.0f};
    CollisionShape shape{};
    shape.contact = 0x71;
    shape.damage = 0x2D;
    shape.flags = 0x400 | 0x20;
    shape.a = 12.0f;
    CollisionInit(t, &shape, 1, 3);
    return t;
}

void SpawnAll(Task* group, GroupWork& g) {
    qzVector homes[kSlots];
    const int n = BL2OrbShell(g.total, BL2Active() == 1, homes, kSlots);
    int made = 0;
    // Stopping at the first failure keeps the filled slots in one run from 0.
    for (int i = 0; i < n; ++i) {
        Task* orb = OrbCreate(group, homes[i], i);
        if (!orb) break;
        g_slots[i] = orb;
        ++made;
    }
    g.total = static_cast<std::uint16_t>(made);
    g.left = static_cast<std::int16_t>(made);
}

// The next filled slot from a random start, walking on with wrap-around.
int FindSlot() {
    const int start = static_cast<int>(Rand01() * kSlots) % kSlots;
    // With slots 5 and 100 filled and a start of 120, the walk passes 127, wraps and returns 5. A
    // full round without a find gives -1.
    for (int k = 0; k < kSlots; ++k) {
        const int i = (start + k) % kSlots;
        if (g_slots[i]) return i;
    }
    return -1;
}

void Throw(int slot, GroupWork& g) {
    Task* orb = g_slots[slot];
    if (!orb) return;
    orb->entity->mode = 2;
    // An orb thrown while still drifting has command 1, and Aim would then skip its flash and
    // wait.
    orb->entity->command = 0;
    g_slots[slot] = nullptr;
    if (g.left > 0) --g.left;
}

// A continuous group cycles through spawn, wait, throw and refill; any other waits for
// OrbGroupLaunch and ends in the done mode. A hero swap deletes the group in whatever mode it is.
void GroupExec(Task* group) {
    if (ClockStopped || StageFrozen) return;
    if (BL2Swapping()) {
        group->exec = TaskDelete;
        return;
    }
    if (Holding()) return;
    EntityData* e = group->entity;
    GroupWork* g = G(group);
    if (!g) return;
    switch (e->mode) {
    case kOrbGroupSpawn:
        SpawnAll(group, *g);
        if (e->flags & kOrbGroupContinuous) e->counter = 60;
        e->mode = kOrbGroupWait;
        break;
    case kOrbGroupWait:
        if (!(e->flags & kOrbGroupContinuous)) break;
        if (e->counter > 0 && --e->counter > 0) break;
        e->mode = kOrbGroupThrow;
        e->counter = 30;
        break;
    case kOrbGroupThrow: {
        // Children are tested rather than slots because a thrown orb leaves its slot at once but
        // stays a child while it flies. The group thus goes on only after the last orb is gone.
        if (!group->firstChild) {
            if (e->flags & kOrbGroupContinuous) {
                e->mode = kOrbGroupRefill;
                e->counter = 120;
            } else {
                e->mode = kOrbGroupDone;
            }
            break;
        }
        if (e->counter > 0 && --e->counter > 0) break;
        const int first = FindSlot();
        if (first >= 0) {
            Throw(first, *g);
            // Decided by the size of the shell, not by what is left: 12 orbs go in six pairs, 30
            // frames apart.
            if (g->total > 9) {
                const int second = FindSlot();
                if (second >= 0) Throw(second, *g);
                else if (g_slots[(first + 1) % kSlots]) Throw((first + 1) % kSlots, *g);
            }
        }
        e->counter = 30;
        break;
    }
    case kOrbGroupRefill:
        if (e->counter > 0 && --e->counter > 0) break;
        e->mode = kOrbGroupSpawn;
        break;
    default:
        break;
    }
}

void GroupDestroy(Task* group) {
    // The boss's pointer is cleared only if it still names this group, so a newer group is kept.
    if (LastBoss2Extra* x = LastBoss2ExtraOf(LastBoss2Task); x && x->orbGroup == group) x->orbGroup = nullptr;
    if (group->work4) GAME_FREE(group->work4, kFile);
    group->work4 = nullptr;
}

} // namespace

Task* OrbGroupCreate(Task* boss, int kind) {
    if (!boss) return nullptr;
    Task* t = TaskCreateChild(kTaskEntity, GroupExec, boss);
    if (!t) return nullptr;
    auto* g = static_cast<GroupWork*>(GAME_ALLOC(sizeof(GroupWork), kFile));
    if (!g) {
        t->exec = TaskDelete;
        return nullptr;
    }
    // A kind outside 0 to 2 takes the nearest valid entry.
    g->total = static_cast<std::uint16_t>(kBL2OrbTotals[std::clamp(kind, 0, 2)]);
    g->left = 0;
    t->work4 = g;
    t->destructor = GroupDestroy;
    t->entity->mode = kOrbGroupSpawn;
    // Emptying the shared table puts unthrown orbs of an earlier group out of FindSlot's reach, so
    // one group should be live at a time.
    for (Task*& s : g_slots) s = nullptr;
    return t;
}

// Not a plain query: on a finished group it also requests deletion, so the pointer should not be
// used after a 1. A null group counts as done.
int OrbGroupDone(Task* group) {
    if (!group) return 1;
    if (group->entity->mode != kOrbGroupDone) return 0;
    group->exec = TaskDelete;
    return 1;
}

// Call it after the group has spawned. Set earlier, the throw mode skips the spawn, finds no
// children and ends the attack. A timer of 0 or 1 throws on the group's next active run.
void OrbGroupLaunch(Task* group, int timer) {
    if (!group) return;
    group->entity->mode = kOrbGroupThrow;
    group->entity->counter = static_cast<std::uint16_t>(timer);
}

int OrbGroupLeft(Task* group) {
    const GroupWork* g = G(group);
    return g ? g->left : 0;
}

int OrbGroupTotal(Task* group) {
    const GroupWork* g = G(group);
    return g ? g->total : 0;
}
