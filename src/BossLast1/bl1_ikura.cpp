// The final boss's orb attack (phase 1): layout rules, the spawner task and
// the orbs, which rise, float, and are thrown at player 1 along a curve.
#include "src/BossLast1/bl1_ikura.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_geometry.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/BossLast1/bl1_camera.h"
#include "src/BossLast1/bl1_rules.h"
#include "src/BossLast1/boss_l1.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/last_boss/lb_effect_draw.h"
#include "src/stage_kit/last_boss/orb_burst.h"
#include "src/stage_module/stage_services.h"
#include "src/world/stage_light.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A spawner task under the boss lays out the orbs as its children and steers them by writing their
// entity mode. BL1IkuraCreate works out the places, SpawnerExec makes the orbs on its first run
// and then idles until BL1IkuraStartLaunch or BL1IkuraFinish changes its mode. g_slots lists the
// orbs still free to be given an order; an orb is taken out as it gets one, so it is not picked
// twice. OrbExec then runs the orb's rise, float, throw or ending by itself. When the orders are
// done, BL1IkuraIsDone reports it and deletes the spawner.
constexpr const char* kFile = "bl1_ikura";

struct Ring {
    float minR, maxR, height, share;
};
// First index the variant, second the ring from the lowest up; the upper two rings lie closer in
// than the lowest. BL1OrbLayout draws a random radius between the first two numbers for each orb.
constexpr Ring kRings[2][4] = {
    {{150, 220, 30, 0.2f}, {150, 220, 80, 0.3f}, {95, 180, 130, 0.3f}, {45, 130, 175, 0.1f}},
    {{215, 220, 30, 0.2f}, {165, 200, 80, 0.3f}, {115, 150, 130, 0.3f}, {85, 100, 170, 0.1f}},
};
// Exclusive upper ends of the sectors, counted from the front in units of 0x10000 a turn. The
// front itself is the border between sectors 7 and 0.
constexpr std::int32_t kSectorLimits[8] = {0x2C00, 0x4000, 0x5400, 0x7FFF, 0xAC00, 0xC000, 0xD400, 0xFFFF};
// The arc, centred on the front, over which a variant spreads its orbs: 0x2800 is about 56 degrees
// and 0x3C00 about 84.
constexpr std::int32_t kArc[2] = {0x2800, 0x3C00};

// Kept between layouts, so the next one goes on from the last seed and comes out different.
std::uint32_t g_seed = 0;
// Borrowed pointers: the tasks belong to the spawner's child list. OrbDestroy clears an orb's
// entry, so none outlives its orb.
Task* g_slots[kBL1OrbSlots];

struct SpawnerWork {
    std::int16_t total;
    // Starts equal to total; Launch gives up throwing once it has fallen to half of that.
    std::int16_t live;
    // Turn about Y for one frame that FloatOnUpdraft gives the floating orbs of variant 1.
    std::int32_t swirl;
    std::int32_t variant;
    std::int32_t nextSlot;
    // Owned by the spawner. The struct itself is raw memory, so SpawnerDestroy must delete the
    // vector before freeing it.
    std::vector<BL1OrbPlace>* layout;
};

struct OrbWork {
    // The orb's sector as laid out, which Launch compares with the player's.
    std::uint8_t sector;
    std::uint8_t slot;
    std::int32_t wobble;
    std::int32_t turn, turnStep;
    float cameraDistance;
    float riseSpeed;
    // Place on the curve from 0 to 1, its fixed step, and an extra step that grows during the
    // flight.
    float t, tStep, accel;
    float fade;
    float height;
    float outer, outerStep; // the breathing size and its step
    qzVector inner;
    float bobSpeed;
    int bobCounter;
    // The movement of the last flight frame, repeated once the curve has run out.
    qzVector last;
    qzVector target;
    qzBezier curve;
};

// The puff and ring kinds: {puff life, blink period, rings, ring start
// size, ring maximum, ring size step, ring alpha step, puff alpha step}.
struct PuffKind {
    std::int16_t life;
    std::uint16_t blink;
    std::int32_t rings;
    float ringStart, ringMax, ringStep, ringFade, puffFade;
};
// Kind 0 marks an orb about to be thrown or fading, and its life of 30 matches the aiming wait.
// Kind 1 marks an orb that has reached its height.
constexpr PuffKind kPuffKinds[2] = {{30, 10, 1, 0.25f, 0.625f, 0.05f, 0.06f, 0.0f},
                                    {60, 6, 2, 0.1f, 0.42f, 0.02f, 0.1f, 0.008f}};

// The orb's collision centre: its position raised by 10 sin(wobble).
qzVector CollisionCentre(const EntityData* e, const OrbWork* w) {
    return {e->pos.x, e->pos.y + 10.0f * qzSinAng(w->wobble), e->pos.z};
}

SpawnerWork* Spawner(const Task* t) { return t ? static_cast<SpawnerWork*>(t->work4) : nullptr; }
OrbWork* Orb(const Task* t) { return static_cast<OrbWork*>(t->work4); }

// A rand draw from the layout's own word.
float SeededRand01() {
    // Each draw reseeds the shared generator, so a layout depends on g_seed alone. Other users of
    // Rand carry on from the last seed set here.
    g_seed = BL1OrbSeedNext(g_seed);
    platform::crt::Srand(g_seed);
    return platform::crt::Rand01();
}

void FreeSlot(Task* orb) {
    for (Task*& s : g_slots)
        if (s == orb) s = nullptr;
}

void OrbDestroy(Task* orb) {
    FreeSlot(orb);
    if (orb->work4) {
        GAME_FREE(orb->work4, kFile);
        orb->work4 = nullptr;
    }
}

// The callers return straight after this, so the rest of OrbExec does not run on a burst orb.
// Without a spawner there is no live count to pass on.
void Burst(Task* orb) {
    Task* spawner = orb->parent;
    SpawnerWork* s = Spawner(spawner);
    OrbBurst(orb, s ? &s->live : nullptr);
    FreeSlot(orb);
}

// --- Trail segments, ring chains and puffs ---

// The trail's colours by age: opaque, six at 0xE0, then the alpha falling
// 0x10 a step to 0x10, and transparent last.
std::uint32_t TrailColour(int age) {
    return BL1IkuraTrailColour(age);
}

void TrailExec(Task* task) {
    if (ClockStopped) return;
    // Twenty frames, the age at which the colour has become fully transparent.
    if (++task->entity->counter >= 20) task->exec = TaskDelete;
}

void TrailDisplay(Task* task) {
    static const float kTube[8][3] = {{0.0f, 0.5f, 1.0f},    {0.0f, 0.5f, 0.0f},    {1.0f, -0.25f, 1.0f},
                                      {1.0f, -0.25f, 0.0f},  {-1.0f, -0.25f, 1.0f}, {-1.0f, -0.25f, 0.0f},
                                      {0.0f, 0.5f, 1.0f},    {0.0f, 0.5f, 0.0f}};
    const EntityData* e = task->entity;
    const int age = e->counter;
    qzScreenVertex strip[8];
    // The far end takes the colour of this age and the near end that of the next. The segment made
    // a frame earlier has the same colour where the two meet, so the trail fades without steps.
    for (int k = 0; k < 8; ++k)
        strip[k] = {kTube[k][0], kTube[k][1], kTube[k][2], kTube[k][2] > 0.5f ? TrailColour(age) : TrailColour(age + 1)};
    LastBossGlowScope glow;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxScale(1.2f, 1.2f, e->scale.x);
    qzPolyStateUnlit(1);
    qzPointListDraw(strip, 8);
    qzMtxRotXOrTop(nullptr, 0x4000);
    qzPointListDraw(strip, 8);
    qzMtxPop();
}

// A segment from `from` to `to`, a free task so it outlives a bursting orb.
void TrailCreate(const qzVector& from, const qzVector& to) {
    const qzVector d = {to.x - from.x, to.y - from.y, to.z - from.z};
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Without a length there is no direction to turn the tube to; written this way, the test also
    // turns away a length that is not a number.
    if (!(len > 0.0f)) return;
    Task* t = TaskCreateWithWork(kTaskEntity, 2, TrailExec, "BL1IkuraSmokeExec");
    if (!t) return;
    t->display = TrailDisplay;
    t->entity->pos = from;
    BL1DirToAngles(d, &t->entity->rot);
    // TrailDisplay uses this as the z scale, stretching the tube of length 1 to reach `to`.
    t->entity->scale.x = len;
}

// Ring: scale.x size, scale.z alpha, index kind, counter rings still to come;
// it follows its parent (the puff).
void RingExec(Task* task);
void RingDisplay(Task* task) {
    const EntityData* e = task->entity;
    LastBossGlowScope glow;
    std::fill(ConstantColor, ConstantColor + 4, e->scale.z);
    LastBossSpriteDraw(static_cast<qzTexList*>(StageSymbol("texlist_efftex_bosslast1")), 64, 0, e->pos,
                       e->scale.x, e->scale.x);
    // ConstantColor is shared drawing state, so it goes back to 0 before anything else is drawn.
    std::fill(ConstantColor, ConstantColor + 4, 0.0f);
}

Task* RingCreate(Task* parent, int count, int kind) {
    Task* r = TaskCreateChild(kTaskEntity, RingExec, parent);
    if (!r) return nullptr;
    r->display = RingDisplay;
    r->entity->index = static_cast<std::uint8_t>(kind);
    r->entity->counter = static_cast<std::uint16_t>(count);
    r->entity->scale = {kPuffKinds[kind].ringStart, 0.0f, 1.0f};
    if (parent && parent->entity) r->entity->pos = parent->entity->pos;
    return r;
}

void RingExec(Task* task) {
    if (ClockStopped) return;
    EntityData* e = task->entity;
    const PuffKind& k = kPuffKinds[e->index & 1];
    if (task->parent && task->parent->entity) e->pos = task->parent->entity->pos;
    // The ring grows first and fades only at full size. Kind 0 takes 8 frames from 0.25 to 0.625,
    // then 16 more to bring the alpha from 1.0 down to 0.04.
    if (e->scale.x < k.ringMax) {
        e->scale.x = std::min(e->scale.x + k.ringStep, k.ringMax);
        return;
    }
    e->scale.z -= k.ringFade;
    if (e->scale.z >= 0.05f) return;
    // The next ring hangs on the puff, not on this ring, which is about to go. A counter of 1
    // means this was the last.
    if (e->counter > 1) RingCreate(task->parent, e->counter - 1, e->index);
    task->exec = TaskDelete;
}

// Puff: scale.z alpha, counter life left, index kind; follows its orb's
// collision centre.
void PuffExec(Task* task) {
    if (ClockStopped) return;
    EntityData* e = task->entity;
    const PuffKind& k = kPuffKinds[e->index & 1];
    const Task* orb = task->parent;
    if (orb && orb->entity && orb->work4) e->pos = CollisionCentre(orb->entity, Orb(orb));
    e->scale.z -= k.puffFade;
    // The counter is tested for 0 before it is lowered, as an unsigned 0 would wrap round.
    if (e->scale.z <= -1.0f || e->counter == 0 || --e->counter == 0) task->exec = TaskDelete;
}

void PuffDisplay(Task* task) {
    const EntityData* e = task->entity;
    const PuffKind& k = kPuffKinds[e->index & 1];
    if (!BL1IkuraPuffShown(e->counter, k.blink)) return;
    const auto* glow = static_cast<const qzObject*>(StageSymbol("object_bosslast1_glow"));
    if (!glow || !qzMtxPush()) return;
    const float a = e->scale.z;
    LastBossColourAddScope add(a, a, a, a);
    ApplyLight(8);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzObjectDraw(glow);
    ApplyLight(CurrentLightSlot);
    qzMtxPop();
}

Task* PuffCreate(Task* orb, const qzVector& at, int kind) {
    Task* p = TaskCreateChild(kTaskEntity, PuffExec, orb);
    if (!p) return nullptr;
    p->display = PuffDisplay;
    p->entity->pos = at;
    p->entity->index = static_cast<std::uint8_t>(kind);
    p->entity->counter = static_cast<std::uint16_t>(kPuffKinds[kind].life);
    p->entity->scale.z = 0.0f;
    RingCreate(p, kPuffKinds[kind].rings, kind);
    return p;
}

// Variant 1's floating: on the updraft and turned with the swirl; with the
// updraft gone an orb rising away keeps climbing 1.5 a frame so it still
// leaves the arena.
bool FloatOnUpdraft(Task* task, EntityData* e, OrbWork* w, bool risingAway) {
    const SpawnerWork* s = Spawner(task->parent);
    // False tells the caller to move the orb itself, which covers variant 0 and an orb without a
    // spawner.
    if (!s || s->variant != 1) return false;
    if (!BL1UpdraftBob(e->pos, w->bobSpeed, w->bobCounter) && risingAway) e->pos.y += 1.5f;
    if (s->swirl) e->pos = BL1VecTurnY(e->pos, s->swirl);
    return true;
}

// Runs the orb's mode, then the part common to them: camera distance, contact with player 1, and
// entry in the collision list. A mode that ends the orb returns before that part, so a finished
// orb can no longer hit.
void OrbExec(Task* task) {
    if (ClockStopped) return;
    EntityData* e = task->entity;
    OrbWork* w = Orb(task);
    if (!e || !w) return;
    switch (e->mode) {
    case 0: // rise
        // An index of 0 marks the first frame of a mode, so whoever sets mode 2 or 5 must clear
        // the index too or the setup is skipped.
        if (e->index == 0) {
            // Higher orbs start much faster, as the height is squared: 130 gives about 17.7 to
            // 25.4 a frame, while 30 gives at most 1.35. The speed then falls by a fifth a frame
            // but not below 1.5.
            w->riseSpeed = w->height * w->height * (7.0f + 3.0f * platform::crt::Rand01()) * 0.00015f;
            e->index = 1;
        }
        e->pos.y += w->riseSpeed;
        w->riseSpeed = std::max(w->riseSpeed * 0.8f, 1.5f);
        if (e->pos.y >= w->height) {
            e->pos.y = w->height;
            PuffCreate(task, CollisionCentre(e, w), 1);
            e->mode = 1;
            e->index = 0;
        }
        break;
    case 1: { // float
        // Taken before the size changes, because the wobble is driven by last frame's size.
        const float before = w->outer;
        w->outer = BL1IkuraOrbSize(w->outer, w->outerStep, platform::crt::Rand01);
        w->wobble = BL1IkuraWobbleStep(w->wobble, before);
        // The y scale runs half a turn behind x and z, so the inner part flattens as it widens, by
        // 2% at most.
        w->inner = {1.0f + 0.02f * qzSinAng(w->wobble), 1.0f + 0.02f * qzSinAng(w->wobble + 0x8000),
                    1.0f + 0.02f * qzSinAng(w->wobble)};
        if (!FloatOnUpdraft(task, e, w, false)) {
            w->turn += w->turnStep;
            if (w->turn > 0x10000) w->turn -= 0x10000;
        }
        break;
    }
    case 2: // aim
        if (e->index == 0) {
            e->counter = 30;
            e->index = 1;
            if (e->colli) e->colli->flags &= ~0x40u;
            PuffCreate(task, e->pos, 0);
            SePlay(12, task, 0, 0);
        }
        // The orb waits 30 frames, counting this one. The target is read only when the wait is
        // over, so the player's moves until then still count.
        if (e->counter && --e->counter) break;
        {
            if (e->colli && e->colli->shapes)
                e->colli->shapes[0].damage = BL1IkuraLaunchDamage(e->colli->shapes[0].damage);
            const EntityData* p = PlayerEntities[0];
            // Fixed here for the whole flight: the orb does not follow the player afterwards.
            const qzVector target = p ? p->pos : kBL1Centre;
            const qzVector start = e->pos;
            const float lt = std::sqrt(target.x * target.x + target.y * target.y + target.z * target.z);
            const float ls = std::sqrt(start.x * start.x + start.y * start.y + start.z * start.z);
            // Both control points are pushed out to the larger distance from the origin, so the
            // course bows outward instead of cutting across. From (100, 0, 0) to (0, 0, 100) the
            // middle point (50, 0, 50) becomes about (70.7, 0, 70.7).
            const float len = std::max(lt, ls);
            auto control = [&](float f) {
                qzVector c = {start.x + (target.x - start.x) * f, start.y + (target.y - start.y) * f,
                              start.z + (target.z - start.z) * f};
                const float l = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
                if (l > 0.0f) c = {c.x * len / l, c.y * len / l, c.z * len / l};
                return c;
            };
            w->curve = {{start, control(0.5f), control(0.75f), target}};
            w->target = target;
            const qzVector d = {target.x - start.x, target.y - start.y, target.z - start.z};
            w->tStep = BL1OrbCurveStep(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
            w->t = 0.0f;
            w->accel = 0.0005f;
            e->mode = 3;
            e->index = 0;
        }
        break;
    case 3: { // fly
        const qzVector d = {w->target.x - e->pos.x, w->target.y - e->pos.y, w->target.z - e->pos.z};
        const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (StageFrameCounter % 5 == 0) SePlay(11, task, 0, 0);
        // Measured before this frame's step, so an orb that arrives bursts one frame later.
        if (dist < 10.0f) {
            SePlay(10, nullptr, 0, 10);
            SePlayAt(0x8015, &e->pos.x, nullptr, 0, 0);
            Burst(task);
            return;
        }
        // An orb that has flown on past its target without bursting ends here.
        if (dist > 500.0f) {
            SePlay(10, nullptr, 0, -10);
            Burst(task);
            return;
        }
        const qzVector old = e->pos;
        // Past the end of the curve the orb keeps its last movement and flies on in a straight
        // line.
        if (w->t <= 1.0f) {
            qzBezierPoint(&w->curve, &e->pos, w->t);
        } else {
            e->pos = {e->pos.x + w->last.x, e->pos.y + w->last.y, e->pos.z + w->last.z};
        }
        // The extra step climbs from 0.0005 by 0.001 a frame and stops at 0.0105. On a long throw,
        // where tStep is tiny, the curve therefore takes about 100 frames, slow at first.
        w->t += w->tStep + w->accel;
        if (w->accel < 0.01f) w->accel += 0.001f;
        w->last = {e->pos.x - old.x, e->pos.y - old.y, e->pos.z - old.z};
        // Comes after the move, so the segment spans exactly this frame's path.
        TrailCreate(old, e->pos);
        break;
    }
    case 4:
        SePlayAt(0x8015, &e->pos.x, nullptr, 0, -10);
        Burst(task);
        return;
    case 5: // fade
        if (e->index == 0) {
            PuffCreate(task, e->pos, 0);
            e->counter = 60;
            e->index = 1;
        } else if (e->counter == 30) {
            PuffCreate(task, e->pos, 0);
        }
        // The fade lasts 60 frames, with a second puff half way through.
        if (e->counter && --e->counter == 0) {
            task->exec = TaskDelete;
            return;
        }
        w->fade -= 0.016f;
        if (w->fade < -1.0f) {
            task->exec = TaskDelete;
            return;
        }
        break;
    case 6: // rise away
        // Both variants climb by 1.5 a frame when no updraft carries them, so the height limit
        // below is always reached.
        if (!FloatOnUpdraft(task, e, w, true)) e->pos.y += 1.5f;
        if (e->pos.y > 400.0f) {
            task->exec = TaskDelete;
            return;
        }
        break;
    default:
        break;
    }
    if (const CameraView* cam = CameraViews[0]) {
        const float dx = cam->position.x - e->pos.x, dy = cam->position.y - e->pos.y, dz = cam->position.z - e->pos.z;
        w->cameraDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    // Contact with player 1 always bursts the orb; only orbs within 100 of
    // it are tested.
    const EntityData* p = PlayerEntities[0];
    if (!e->colli || !p) return;
    const float px = p->pos.x - e->pos.x, py = p->pos.y - e->pos.y, pz = p->pos.z - e->pos.z;
    if (px * px + py * py + pz * pz >= 100.0f * 100.0f) return;
    if (CollisionHitRecord* hit = CollisionHitByPlayer(task)) {
        const PlayerWork* pw = PlayerWorks[0];
        if (BL1AttackBeatsDefence(hit, task)) {
            qzVector v = pw ? pw->speed : qzVector{0.0f, 0.0f, 0.0f};
            const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            // The player is thrown at 5.0 along their own movement and 1.0 up; a player standing
            // still goes straight up.
            v = l > 0.0f ? qzVector{v.x / l * 5.0f, 1.0f, v.z / l * 5.0f} : qzVector{0.0f, 1.0f, 0.0f};
            PlayerSetVelocity(0, &v);
            SePlay(10, nullptr, 0, 30);
            LastBoss1PauseRequest();
        } else {
            // An orb that does not beat the player's defence just bounces them upward, and no
            // pause is asked for.
            const qzVector up = {0.0f, 3.5f, 0.0f};
            PlayerSetVelocity(0, &up);
            SePlay(10, nullptr, 0, -10);
        }
        VibrationStart(0, 1, 10, 1);
        Burst(task);
        return;
    }
    if (e->colli->shapes) {
        // The drawn orb bobs while its position does not, so the shape's centre is moved to match
        // before the orb enters the collision list.
        const qzVector c = CollisionCentre(e, w);
        e->colli->shapes[0].centre = {0.0f, c.y - e->pos.y, 0.0f};
    }
    CollisionListAdd(task);
}

// The outer chunk at its breathing size and the inner one at its own
// scale, raised with the wobble; a fading orb darkens.
void OrbDisplay(Task* task) {
    const EntityData* e = task->entity;
    const OrbWork* w = Orb(task);
    if (!e || !w) return;
    auto* outer = static_cast<qzChunkModel*>(StageSymbol("model_bosslast1_orb_outer"));
    auto* inner = static_cast<qzChunkModel*>(StageSymbol("model_bosslast1_orb_inner"));
    if (!qzMtxPush()) return;
    // Fade values from 0 up add nothing to the colour.
    const float f = w->fade < 0.0f ? w->fade : 0.0f;
    LastBossColourAddScope add(f, f, f, f, 0x2400u);
    if (auto* list = static_cast<qzTexList*>(StageSymbol("texlist_efftex_bosslast1"))) qzTexListSetCurrent(list);
    ApplyLight(8);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + 10.0f * qzSinAng(w->wobble), e->pos.z);
    qzMtxRotYOrTop(nullptr, 0x4000);
    // The inner push keeps the outer chunk's scale from reaching the inner one.
    if (outer && qzMtxPush()) {
        qzMtxScale(w->outer, w->outer, w->outer);
        qzChunkModelDrawCached(outer);
        qzMtxPop();
    }
    if (inner && qzMtxPush()) {
        qzMtxScale(w->inner.x, w->inner.y, w->inner.z);
        qzChunkModelDrawCached(inner);
        qzMtxPop();
    }
    ApplyLight(CurrentLightSlot);
    qzMtxPop();
}

Task* OrbCreate(Task* spawner, const BL1OrbPlace& place, int slot) {
    Task* orb = TaskCreateChild(kTaskEntity, OrbExec, spawner);
    if (!orb) return nullptr;
    auto* w = static_cast<OrbWork*>(GAME_ALLOC(sizeof(OrbWork), kFile));
    if (!w) {
        orb->exec = TaskDelete;
        return nullptr;
    }
    // The zeroes matter: an outerStep of 0 makes BL1IkuraOrbSize draw the first breathing step.
    std::memset(w, 0, sizeof *w);
    orb->work4 = w;
    orb->display = OrbDisplay;
    orb->destructor = OrbDestroy;
    w->sector = static_cast<std::uint8_t>(place.sector);
    w->slot = static_cast<std::uint8_t>(slot);
    w->height = place.position.y;
    w->fade = 1.0f;
    // The breathing keeps the orb near 0.9-1.1: it starts at the middle.
    w->outer = 1.0f;
    w->inner = {1.0f, 1.0f, 1.0f};
    // The turn step has no range of its own: a slow random turn either way.
    w->turnStep = static_cast<std::int32_t>(platform::crt::Rand01() * 0x200) - 0x100;
    // Starts below the floor level of 0 and rises to the place's own height in mode 0.
    orb->entity->pos = {place.position.x, -10.0f, place.position.z};
    CollisionShape shape{};
    shape.kind = 0;
    shape.a = 5.0f;
    shape.damage = 0x21;
    shape.flags = 0x388020;
    CollisionInit(orb, &shape, 1, 3);
    g_slots[slot] = orb;
    return orb;
}

void SpawnerDestroy(Task* task) {
    SeStopByOwner(task);
    LastBoss1ForgetAttack(task);
    if (SpawnerWork* s = Spawner(task)) {
        delete s->layout;
        GAME_FREE(s, kFile);
        task->work4 = nullptr;
    }
}

// Up to two random orbs still in their slots take `state`; false when none is left.
bool PickTwo(std::uint8_t state) {
    bool any = false;
    for (int n = 0; n < 2; ++n) {
        // A random start and a walk round the slots finds an orb whenever one is left, however few
        // there are. Emptying the slot keeps the second round from taking the same orb.
        const int start = platform::crt::Rand() % kBL1OrbSlots;
        for (int i = 0; i < kBL1OrbSlots; ++i) {
            Task*& slot = g_slots[(start + i) % kBL1OrbSlots];
            if (!slot) continue;
            slot->entity->mode = state;
            slot->entity->index = 0;
            slot = nullptr;
            any = true;
            break;
        }
    }
    return any;
}

void Launch(Task* task, SpawnerWork& s) {
    EntityData* e = task->entity;
    // With 20 orbs laid out, throwing stops when 10 are left. The rest are blown away on the
    // updraft in variant 1 and fade out in variant 0.
    if (s.live * 2 <= s.total) {
        if (s.variant == 1) {
            BL1UpdraftFinish(20);
            VibrationStart(0, 2, 10, 1);
            e->mode = kBL1OrbsFlyAway;
        } else {
            e->mode = kBL1OrbsFadeAll;
        }
        return;
    }
    const EntityData* p = PlayerEntities[0];
    if (s.variant == 1 && p) {
        const qzVector& weak = LastBoss1Nodes[2];
        const float dx = p->pos.x - weak.x, dz = p->pos.z - weak.z;
        // While the player is within 80 of node 2 nothing is thrown. The return comes before the
        // swirl and the countdown, so both stand still as well.
        if (dx * dx + dz * dz < 80.0f * 80.0f) return;
    }
    // Reaches its top speed of 64 after 16 frames.
    if (s.variant == 1) s.swirl = std::min(s.swirl + 4, 64);
    if (e->counter && --e->counter) return;
    const int sector = p ? BL1OrbSector(BL1AngleOf(p->pos) - LastBoss1FrontAngle()) : 0;
    const int throws = s.variant == 1 ? 2 : 1;
    for (int n = 0; n < throws; ++n) {
        const int start = platform::crt::Rand() % kBL1OrbSlots;
        for (int i = 0; i < kBL1OrbSlots; ++i) {
            Task*& slot = g_slots[(start + i) % kBL1OrbSlots];
            if (!slot) continue;
            // Adding 8 keeps the difference positive, and 7 stands for one sector back. An orb in
            // sector 0 and a player in sector 7 give 1, so they count as neighbours. Variant 0
            // throws only from the player's sector and the two beside it.
            const int d = (Orb(slot)->sector - sector + 8) % 8;
            if (s.variant == 0 && d != 0 && d != 1 && d != 7) continue;
            // Only a floating orb is taken: one still rising has not reached
            // the height its course starts from. The first launch comes 180
            // frames after the lay-out, when every orb floats, so in play no
            // orb is held back by it.
            if (slot->entity->mode != 1) continue;
            slot->entity->mode = 2;
            slot->entity->index = 0;
            // Emptied at once, so the second throw of variant 1 takes another orb.
            slot = nullptr;
            if (s.live > 0) --s.live;
            break;
        }
    }
    // Set even when no orb was fit to be thrown, so the next try comes 60 frames later either way.
    e->counter = 60;
}

void SpawnerExec(Task* task) {
    if (ClockStopped || StageFrozen) return;
    SpawnerWork* s = Spawner(task);
    EntityData* e = task->entity;
    if (!s || !e) return;
    switch (e->mode) {
    case kBL1OrbsLayOut:
        for (const BL1OrbPlace& place : *s->layout) {
            // Places beyond the slot table are left out, since OrbCreate writes to g_slots by this
            // index.
            if (s->nextSlot >= kBL1OrbSlots) break;
            OrbCreate(task, place, s->nextSlot++);
        }
        e->mode = kBL1OrbsIdle;
        break;
    case kBL1OrbsLaunch:
        if (!LastBoss1PauseRequested()) Launch(task, *s);
        break;
    case kBL1OrbsBurstAll:
        // Two orbs a frame are told to burst until the slots are empty.
        if (!PickTwo(4)) e->mode = kBL1OrbsDone;
        break;
    case kBL1OrbsFadeAll:
        if (StageFrameCounter % 5 == 0 && !PickTwo(5)) e->mode = kBL1OrbsDone;
        break;
    case kBL1OrbsFlyAway:
        for (Task*& slot : g_slots)
            if (slot) {
                slot->entity->mode = 6;
                slot = nullptr;
            }
        // Orbs thrown earlier are children too, so the spawner waits for them as well as for those
        // climbing away.
        if (!task->firstChild) e->mode = kBL1OrbsDone;
        break;
    default:
        break;
    }
}

// Pushes a point out of the sphere along its direction from the origin.
qzVector PushOut(qzVector p, const BL1BodySphere& b) {
    const float dx = p.x - b.centre.x, dy = p.y - b.centre.y, dz = p.z - b.centre.z;
    if (dx * dx + dy * dy + dz * dz >= b.size * b.size) return p;
    const float r = std::sqrt(p.x * p.x + p.z * p.z);
    if (r <= 0.0f) return p;
    const float ux = p.x / r, uz = p.z / r;
    // |(r' u - c)|² = s² along the ray: r'² - 2 r' (u·c) + |c|² + dy² - s² = 0.
    const float uc = ux * b.centre.x + uz * b.centre.z;
    const float k = b.centre.x * b.centre.x + b.centre.z * b.centre.z + dy * dy - b.size * b.size;
    const float disc = uc * uc - k;
    if (disc < 0.0f) return p;
    // The larger root is the far side of the sphere. With a size of 50 round the origin, a point
    // at x = 30 gives uc = 0 and disc = 2500 and moves out to 50.
    const float r2 = uc + std::sqrt(disc);
    return {ux * r2, p.y, uz * r2};
}

} // namespace

std::uint32_t BL1OrbSeedNext(std::uint32_t seed) { return seed * 1103515245u + 12345u; }

void BL1OrbRingCounts(int total, int out[4]) {
    // Fractions are cut off. A total of 21 gives 4 and 2, and the remaining 15 split into 7 and 7,
    // which makes 20: an odd remainder loses one orb.
    out[0] = static_cast<int>(static_cast<float>(total) * 0.2f);
    out[3] = static_cast<int>(static_cast<float>(total) * 0.1f);
    const int rest = total - out[0] - out[3];
    out[1] = rest / 2;
    out[2] = rest / 2;
}

float BL1OrbCurveStep(float distance) {
    const float d = std::max(distance, 1.0f);
    // Falls with the square of the distance: 0.00045 at 100. The floor of 1 avoids a division by
    // zero.
    return 4.5f / (d * d);
}

int BL1OrbSector(std::int32_t angleFromFront) {
    const std::int32_t a = angleFromFront & 0xFFFF;
    for (int i = 0; i < 8; ++i)
        if (a < kSectorLimits[i]) return i;
    // Only the angle 0xFFFF gets here, as the last limit is exclusive.
    return 7;
}

std::vector<BL1OrbPlace> BL1OrbLayout(int variant, std::int32_t frontAngle, bool reverse, const BL1BodySphere* body,
                                      int bodyRows) {
    variant = variant ? 1 : 0;
    const int total = variant ? kBL1OrbsKind7 : kBL1OrbsKind6;
    int counts[4];
    BL1OrbRingCounts(total, counts);
    std::vector<BL1OrbPlace> out;
    for (int ring = 0; ring < 4; ++ring) {
        const Ring& r = kRings[variant][ring];
        const int n = counts[ring];
        for (int pass = 0; pass < 4; ++pass) {
            // A ring is dealt out in up to four passes over the same arc, with 7 orbs going 2, 2,
            // 2, 1. The random radius keeps the passes apart.
            const int inPass = n / 4 + (pass < n % 4 ? 1 : 0);
            if (inPass == 0) continue;
            std::int32_t step = kArc[variant] / inPass;
            if (reverse) step = -step;
            // Starts half a step inside the arc, so the orbs sit evenly about the front. Two orbs
            // on 0x2800 have a step of 0x1400 and stand at -0xA00 and +0xA00; reversed, they come
            // in the opposite order.
            std::int32_t a = frontAngle - (reverse ? -kArc[variant] : kArc[variant]) / 2 + step / 2;
            for (int i = 0; i < inPass && static_cast<int>(out.size()) < total; ++i, a += step) {
                const float radius = r.minR + SeededRand01() * (r.maxR - r.minR);
                // An angle about the front as the orbs' sectors count it.
                const float rad = static_cast<float>(a) / kQzAngPerRad;
                qzVector p = {radius * std::cos(rad), r.height, -radius * std::sin(rad)};
                for (int b = 0; body && b < bodyRows; ++b) p = PushOut(p, body[b]);
                // PushOut moves a point along its own direction from the origin, so the sector
                // taken from the angle still holds.
                out.push_back({p, ring, BL1OrbSector(a - frontAngle)});
            }
        }
    }
    return out;
}

Task* BL1IkuraCreate(Task* boss, int variant, const BL1BodySphere* body, int bodyRows) {
    if (!boss) return nullptr;
    Task* task = TaskCreateChild(kTaskEntity, SpawnerExec, boss);
    if (!task) return nullptr;
    auto* s = static_cast<SpawnerWork*>(GAME_ALLOC(sizeof(SpawnerWork), kFile));
    if (!s) {
        task->exec = TaskDelete;
        return nullptr;
    }
    std::memset(s, 0, sizeof *s);
    task->work4 = s;
    task->destructor = SpawnerDestroy;
    // The slots are shared by the whole file, so one spawner at a time can use them.
    std::fill(std::begin(g_slots), std::end(g_slots), nullptr);
    s->variant = variant ? 1 : 0;
    // The layout's angles run from +x toward -z: a quarter turn behind the
    // front angle's (measured from +z toward +x).
    const std::int32_t front = LastBoss1FrontAngle() + (LastBoss1Turned() ? 0x8000 : 0) - 0x4000;
    s->layout = new std::vector<BL1OrbPlace>(BL1OrbLayout(s->variant, front, LastBoss1WalksBack(), body, bodyRows));
    // Taken from the layout, which may hold one orb fewer than the variant's nominal number.
    s->total = static_cast<std::int16_t>(s->layout->size());
    s->live = s->total;
    task->entity->mode = kBL1OrbsLayOut;
    return task;
}

int BL1IkuraIsDone(Task* spawner) {
    if (!spawner) return 1;
    if (!spawner->entity || spawner->entity->mode != kBL1OrbsDone) return 0;
    // After a result of 1 the caller must drop its pointer, because the task is now marked for
    // deletion. A null spawner counts as done.
    spawner->exec = TaskDelete;
    if (Spawner(spawner) && Spawner(spawner)->variant == 1) BL1UpdraftFinish(-1);
    return 1;
}

void BL1IkuraStartLaunch(Task* spawner) {
    if (!spawner || !spawner->entity) return;
    // The wait before the first throw; Launch uses 60 between the later ones.
    spawner->entity->counter = 180;
    spawner->entity->mode = kBL1OrbsLaunch;
    spawner->entity->index = 0;
}

void BL1IkuraFinish(Task* spawner) {
    if (!spawner || !spawner->entity) return;
    spawner->entity->mode = kBL1OrbsBurstAll;
    spawner->entity->index = 0;
}

int BL1IkuraLiveOrbs(const Task* spawner) {
    const SpawnerWork* s = Spawner(spawner);
    return s ? s->live : -1;
}

float BL1IkuraOrbSize(float size, float& step, float (*rand01)()) {
    if (step == 0.0f) step = 0.04f - 0.01f * rand01();
    // At 1.1 the orb turns to a slow shrink of 0.002 to 0.005 a frame. From 0.9 down each frame
    // has one chance in five of turning to a growth of 0.03 to 0.04, and below 0.5 it is certain.
    // The orb thus swells fast and shrinks slowly.
    if (size >= 1.1f) {
        step = 0.003f * rand01() - 0.005f;
    } else if (size <= 0.9f && (size < 0.5f || rand01() < 0.2f)) {
        step = 0.04f - 0.01f * rand01();
    }
    return size + step;
}

std::int32_t BL1IkuraWobbleStep(std::int32_t wobble, float outerBefore) {
    // A size of 1.0 advances the wobble by 4096, 1.1 by about 6144 and 0.9 by about 2048, so a
    // swollen orb bobs faster. The mask also wraps a step that goes backward.
    return (wobble + 4096 + static_cast<std::int32_t>(20480.0f * (outerBefore - 1.0f))) & 0xFFFF;
}

// Keeps the upper four bits and fills the lower four: 0x21 becomes 0x2F.
std::uint8_t BL1IkuraLaunchDamage(std::uint8_t damage) { return static_cast<std::uint8_t>((damage & ~0xFu) | 0xF); }

std::uint32_t BL1IkuraTrailColour(int age) {
    if (age <= 0) return 0xFF330011u;
    if (age <= 6) return 0xE0330011u;
    if (age >= 20) return 0u;
    return static_cast<std::uint32_t>(0xD0 - 0x10 * (age - 7)) << 24 | 0x330011u;
}

// Shown in the lower half of each period: with a blink of 10, a life left of 24 to 20 is shown and
// 29 to 25 is not.
bool BL1IkuraPuffShown(int lifeLeft, int blink) { return blink > 0 && lifeLeft % blink < blink / 2; }

void BL1DirToAngles(const qzVector& direction, qzAngle3* out) {
    const float l = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // A zero direction leaves `out` as it was, so the caller should have set it beforehand.
    if (!(l > 0.0f) || !out) return;
    // Pointing down gives a positive angle: straight down is +0x4000.
    out->x = static_cast<std::int32_t>(std::asin(-direction.y / l) * kQzAngPerRad);
    out->y = static_cast<std::int32_t>(std::atan2(direction.x, direction.z) * kQzAngPerRad);
    out->z = 0;
}

qzVector BL1VecTurnY(const qzVector& v, std::int32_t angle) {
    const float c = qzCosAng(angle), sn = qzSinAng(angle);
    return {v.x * c + v.z * sn, v.y, -v.x * sn + v.z * c};
}

std::int32_t BL1IkuraSwirl(const Task* spawner) {
    const SpawnerWork* s = Spawner(spawner);
    return s ? s->swirl : -1;
}
