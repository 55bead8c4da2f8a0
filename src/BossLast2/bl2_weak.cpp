// The final boss's second phase, its weak point: the glowing spot that opens
// at one of eight slots on the side facing the active hero, grows, pulses and
// bursts under a ram stronger than its defence; and the sparks
// "BL2WeakPtclExec" of its burst and of the boss's defeat.
#include "src/BossLast2/boss_l2.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/stage_kit/last_boss/lb_effect_draw.h"
#include "src/stage_module/stage_services.h"
#include "src/world/stage_light.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Runs the weak point as a state machine on its entity's mode, stepped once a frame by
// WeakPointExec and switched by the public functions the boss calls. Its position comes from a
// slot table hung on the boss's node matrices, so those must be filled before a weak point is
// created. A ram that wins in HitCheck starts the burst and raises entity flag 0x4, which the boss
// task reads to lose power. Bursts are short-lived child tasks that emit sparks, and a spark
// moves, fades and deletes itself.
constexpr const char* kFile = "bl2_weak";

struct SlotRow {
    std::uint8_t node;
    std::int32_t rx, ry, rz;
    qzVector offset;
};
// Indexed by side, then slot. The offset is in the space of the node's matrix and a full turn is
// 0x10000. With the nodes at rest, side 0 slot 3 uses node 3 at (80, 70, 0), which puts the slot
// at (233, 118, 72).
constexpr SlotRow kSlots[2][8] = {
    {{0, -0x5C71, -0x2D8, 0x8000, {20, -15, 24}},
     {1, -0x2AAA, -0x5B0, 0x8000, {18, 27, 35}},
     {2, -0x65B0, -0xAAA, -0x7777, {68, -36, 43}},
     {3, -0x27D2, -0xE38, 0x7C71, {153, 48, 72}},
     {3, -0x6D82, -0x160B, 0x7E93, {117, -60, 85}},
     {3, -0x3DDD, -0xC16, 0x8000, {72, -12, 134}},
     {3, -0x638E, -0x444, -0x8AAA, {10, -39, 115}},
     {3, -0x20B6, -0xCCC, 0x8000, {29, 48, 109}}},
    {{0, 0x5111, 0x444, 0x8000, {25, -8, -20}},
     {1, 0x4B60, 0x888, 0x838E, {23, -12, -31}},
     {2, 0x1B05, 0x7D2, -0x8CCC, {64, 47, -32}},
     {3, 0x67D2, 0xB60, 0x893E, {125, -42, -76}},
     {3, 0x2AAA, 0x71C, -0x8CCC, {100, 49, -90}},
     {3, 0x4B60, 0, -0x8E38, {40, -4, -114}},
     {3, 0x238E, 0x2D8, 0x8000, {14, 63, -90}},
     {4, 0x5C71, -0x888, -0xB60, {38, 14, -33}}},
};

float Rand01() { return static_cast<float>(platform::crt::Rand()) / 32768.0f; }

WeakPointWork* W(Task* t) { return t ? static_cast<WeakPointWork*>(t->work4) : nullptr; }

// Attack sits in bits 0-1 of the byte and defence in bits 2-3; the high nibble is kept. Defence 3
// can't be exceeded by a 2-bit attack, so it makes the spot immune to HitCheck.
void SetDamage(Task* t, int attack, int defence) {
    CollisionInfo* c = t->entity->colli;
    if (!c || !c->shapes) return;
    c->shapes[0].damage = static_cast<std::uint8_t>((c->shapes[0].damage & 0xF0) | (attack & 3) | ((defence & 3) << 2));
}
void ShapeOff(Task* t, bool off) {
    CollisionInfo* c = t->entity->colli;
    if (!c || !c->shapes) return;
    if (off) c->shapes[0].flags |= 0x10u;
    else c->shapes[0].flags &= ~0x10u;
}

// The turns come after the translation, so they spin the slot about its own place and leave the
// offset in node space. The masks fold the numbers into the table, so slot 255 reads row 7.
qzMatrix SlotMatrix(int side, int slot) {
    const SlotRow& r = kSlots[side & 1][slot & 7];
    qzMatrix m = LastBoss2NodeMatrices[std::min<int>(r.node, 4)];
    qzMtxTranslate(&m, r.offset.x, r.offset.y, r.offset.z);
    qzMtxRotZ(&m, r.rz);
    qzMtxRotY(&m, r.ry);
    qzMtxRotX(&m, r.rx);
    return m;
}

// The shape's centre is a world-space point, so it has to be rewritten whenever the node under the
// slot moves.
void Place(Task* t) {
    WeakPointWork* w = W(t);
    t->entity->pos = WeakSlotPlace(w->side, w->slot, &w->tip);
    if (CollisionInfo* c = t->entity->colli; c && c->shapes) c->shapes[0].centre = t->entity->pos;
}

void Hum(Task* t, int volume) { SePlayTimedAt(5, t, &t->entity->pos.x, 0, volume, 5); }

void Wrap(std::int32_t& a) {
    if (a > 0x10000) a -= 0x10000;
}

// The flag is a message to LastBoss2Exec, which answers it with a camera adjustment and clears it.
// The squared distance is compared with the squared limit to avoid a root. Without an active hero
// the flag is cleared.
void Proximity(Task* t) {
    EntityData* e = t->entity;
    const EntityData* hero = PlayerEntities[BL2Active()];
    bool near = false;
    if (hero) {
        const float dx = hero->pos.x - e->pos.x, dy = hero->pos.y - e->pos.y, dz = hero->pos.z - e->pos.z;
        near = dx * dx + dy * dy + dz * dz < 300.0f * 300.0f;
    }
    if (near && !(e->flags & kBL2FlagCameraAdjust)) {
        SePlayTimedAt(17, t, &LastBoss2NodePoints[18].x, 0, 70, 120);
        SeSetPitchOwned(t, 17, static_cast<int>(qzSinAng(platform::crt::Rand() * 2) * 16383.0f));
    }
    if (near) e->flags |= kBL2FlagCameraAdjust;
    else e->flags &= static_cast<std::uint16_t>(~kBL2FlagCameraAdjust);
}

// After a shrink, size climbs from -1 to 0 in about fifty steps while the height opens from flat.
// At the end defence drops to 0, so from here an attack of 1 or more bursts the spot.
void Grow(Task* t, WeakPointWork& w) {
    EntityData* e = t->entity;
    w.size += 0.02f;
    e->scale.y = std::min(e->scale.y + 0.02f, 1.0f);
    Place(t);
    Hum(t, std::min(static_cast<int>(w.size * 120.0f + 70.0f), 70));
    if (w.size < 0.0f) return;
    w.size = 0.0f;
    e->scale = {1.0f, 1.0f, 1.0f};
    e->rot.x = 0;
    w.angles[0] = w.angles[1] = w.angles[3] = 0;
    // This phase drives a cosine, so a quarter turn starts it at zero like the sines of the other
    // two axes.
    w.angles[2] = 0x4000;
    w.amplitude = 0.0f;
    SetDamage(t, 1, 0);
    e->mode = kWeakPulse;
}

// The size wave advances 1024 of 0x10000 a frame, a cycle of 64 frames. The scale phases advance
// by random amounts, so the axes drift against each other. Height swings by 5 to 10 percent, as
// its amplitude is itself a wave, and the other axes by 1 percent.
void Pulse(Task* t, WeakPointWork& w) {
    EntityData* e = t->entity;
    w.size = qzSinAng(e->rot.x) * 0.1f;
    e->rot.x += 1024;
    Place(t);
    w.angles[3] += static_cast<std::int32_t>(288.0f + Rand01() * 288.0f);
    w.amplitude = qzSinAng(w.angles[3]) * 0.025f + 0.075f;
    w.angles[1] += static_cast<std::int32_t>(352.0f + Rand01() * 320.0f);
    w.angles[0] += static_cast<std::int32_t>(192.0f + Rand01() * 96.0f);
    w.angles[2] += static_cast<std::int32_t>(160.0f + Rand01() * 144.0f);
    for (std::int32_t& a : w.angles) Wrap(a);
    e->scale = {qzSinAng(w.angles[0]) * 0.01f + 1.0f, qzSinAng(w.angles[1]) * w.amplitude + 1.0f,
                qzCosAng(w.angles[2]) * 0.01f + 1.0f};
    Hum(t, 70);
    Proximity(t);
}

// Once size reaches -1, nextSlot decides: with 255 the shape is turned off and the spot hides,
// otherwise it jumps to the queued side and slot and grows there. The queue goes back to 255 after
// use, so a later shrink hides unless WeakPointShow queues again.
void Shrink(Task* t, WeakPointWork& w) {
    EntityData* e = t->entity;
    w.size -= 0.02f;
    e->scale.y = std::max(e->scale.y - 0.02f, 0.0f);
    Hum(t, std::min(static_cast<int>(w.size * 120.0f + 60.0f), 60));
    Place(t);
    if (w.size > -1.0f) return;
    w.size = -1.0f;
    e->scale = {1.0f, 0.0f, 1.0f};
    w.angles[3] = 0;
    w.amplitude = 0.0f;
    if (w.nextSlot == 255) {
        ShapeOff(t, true);
        e->mode = kWeakHidden;
    } else {
        ShapeOff(t, false);
        w.side = w.nextSide;
        w.slot = w.nextSlot;
        w.nextSide = w.nextSlot = 255;
        CameraSetAdjust(0, CameraGetTopLevel(0), 9);
        e->mode = kWeakGrow;
    }
    e->command = 0;
    SetDamage(t, 1, 0);
    e->flags &= static_cast<std::uint16_t>(~0x4u);
}

// The height falls over the 90-frame count from 1 to about 0.30 (1 - 90 * 0.00777). The shrink
// then waits until the size wave, less 0.02, is under 0.05, so a wave near its 0.15 peak keeps the
// burst going a few frames longer.
void Burst(Task* t, WeakPointWork& w) {
    EntityData* e = t->entity;
    const float x = qzSinAng(e->rot.x) * 0.15f;
    w.size = x;
    Hum(t, std::min(static_cast<int>(70.0f - x * 120.0f), 70));
    e->rot.x += 1024;
    Place(t);
    w.angles[1] += static_cast<std::int32_t>(1600.0f + Rand01() * 2048.0f);
    w.angles[0] += static_cast<std::int32_t>(896.0f + Rand01() * 1536.0f);
    w.angles[2] += static_cast<std::int32_t>(512.0f + Rand01() * 832.0f);
    e->scale = {qzSinAng(w.angles[0]) * 0.1f + 1.0f, 1.0f - static_cast<float>(90 - e->counter) * 0.00777f,
                qzCosAng(w.angles[2]) * 0.1f + 1.0f};
    if (e->counter > 0) {
        --e->counter;
        return;
    }
    w.size -= 0.02f;
    if (w.size < 0.05f) e->mode = kWeakShrink;
}

void HitCheck(Task* t) {
    EntityData* e = t->entity;
    if (e->flags & 0x4) return;
    CollisionHitRecord* hit = CollisionHitByPlayer(t);
    if (!hit || !hit->other || !hit->other->entity || !hit->other->entity->colli) return;
    const CollisionInfo* own = e->colli;
    const CollisionInfo* other = hit->other->entity->colli;
    if (!own || !own->shapes || !other->shapes || hit->otherShape >= other->shapeCount) return;
    const int defence = (own->shapes[0].damage >> 2) & 3;
    const int attack = other->shapes[hit->otherShape].damage & 3;
    // Ties go to the weak point: attack 1 bursts it against defence 0 but not against defence 1.
    if (defence >= attack) return;
    if (const EntityData* hero = PlayerEntities[BL2Active()]) {
        const qzVector away = {(hero->pos.x - e->pos.x) * 5.0f, 0.0f, (hero->pos.z - e->pos.z) * 5.0f};
        LastBoss2HeroBounce(&away, 10.0f);
    }
    // Defence 3 and flag 0x4 close the spot to further hits while it bursts. LastBoss2Exec sees
    // the flag and answers with a knock-back or the defeat.
    SetDamage(t, 0, 3);
    WeakBurstCreate(t, &e->pos);
    e->flags |= 0x4;
    e->counter = 90;
    SePlay(0, nullptr, 0, 127);
    e->mode = kWeakBurst;
}

void WeakPointExec(Task* t) {
    if (ClockStopped) return;
    WeakPointWork* w = W(t);
    if (!w) return;
    switch (t->entity->mode) {
    case kWeakGrow: Grow(t, *w); break;
    case kWeakPulse: Pulse(t, *w); break;
    case kWeakShrink: Shrink(t, *w); break;
    case kWeakBurst: Burst(t, *w); break;
    default: break;
    }
    HitCheck(t);
    CollisionListAdd(t);
}

void WeakPointDraw(Task* t) {
    const WeakPointWork* w = W(t);
    const EntityData* e = t->entity;
    if (!w || e->mode == kWeakHidden || e->mode == kWeakIdle) return;
    auto* model = static_cast<const qzObject*>(StageSymbol("object_bosslast2_weak"));
    if (!model || !qzMtxPush()) return;
    qzMatrix m = SlotMatrix(w->side, w->slot);
    qzMtxScaleV(&m, e->scale.x, e->scale.y, e->scale.z);
    qzMtxMul(qzMatrixStack.top, qzMatrixStack.top, &m);
    if (auto* list = static_cast<qzTexList*>(StageSymbol("texlist_modeltex_bosslast2"))) qzTexListSetCurrent(list);
    // Lit by the additive light 9, its colour lifted by its size.
    ApplyLight(9);
    {
        LastBossColourAddScope add(e->scale.x, 1.0f, 1.0f, 1.0f);
        qzObjectDraw(model);
    }
    ApplyLight(CurrentLightSlot);
    qzMtxPop();
}

void WeakPointDestroy(Task* t) {
    if (WeakPointWork* w = W(t)) {
        w->~WeakPointWork();
        GAME_FREE(w, kFile);
    }
    t->work4 = nullptr;
}

// --- Bursts and sparks ---

struct SparkWork {
    qzVector velocity;
};

// The entity's scale is reused: x is the size, y its growth per frame, z the alpha. Velocity keeps
// 0.4 of itself each frame, so a start at speed 1 travels about 1.67 units in all. After three
// held frames the alpha takes 48 more to fall from 1 to below 0.05.
void SparkExec(Task* t) {
    if (ClockStopped || StageFrozen) return;
    EntityData* e = t->entity;
    auto* s = static_cast<SparkWork*>(t->work4);
    if (!s) return;
    e->pos = {e->pos.x + s->velocity.x, e->pos.y + s->velocity.y, e->pos.z + s->velocity.z};
    s->velocity = {s->velocity.x * 0.4f, s->velocity.y * 0.4f, s->velocity.z * 0.4f};
    if (e->scale.x < 2.5f) e->scale.x += e->scale.y;
    if (e->counter > 0) {
        --e->counter;
        return;
    }
    e->scale.z -= 0.02f;
    if (e->scale.z < 0.05f) t->exec = TaskDelete;
}

// A camera-facing sprite of the phase-2 effect list (picture variant + 6),
// its width and height size × 0.15625 of a 32-pixel part, drawn additively
// with its alpha.
void SparkDraw(Task* t) {
    const EntityData* e = t->entity;
    const float s = e->scale.x * 0.15625f;
    LastBossGlowScope glow;
    ConstantColor[0] = e->scale.z;
    ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 1.0f;
    LastBossSpriteDraw(static_cast<qzTexList*>(StageSymbol("texlist_efftex_bosslast2")), 32, 6 + (e->command & 1),
                       e->pos, s, s);
    std::fill(ConstantColor, ConstantColor + 4, 0.0f);
}

void SparkDestroy(Task* t) {
    if (t->work4) GAME_FREE(t->work4, kFile);
    t->work4 = nullptr;
}

// Emits one or two sparks a frame until the count runs out. On a hit, three values of r % 5 in
// five give two sparks of kind 1, the rest one of each kind. For defeat debris, k of 6 to 9 gives
// one, 2 to 5 gives two, and 0 or 1 the mixed pair.
void BurstExec(Task* t) {
    if (ClockStopped || StageFrozen) return;
    EntityData* e = t->entity;
    // A burst on a hit follows the weak point it sits on.
    if (e->command == 0 && t->parent && t->parent->entity) e->pos = t->parent->entity->pos;
    const int r = static_cast<int>(Rand01() * 20.0f);
    if (e->command == 0) {
        if (r % 5 > 1) {
            WeakSparkCreate(e->pos, 1);
            WeakSparkCreate(e->pos, 1);
        } else {
            WeakSparkCreate(e->pos, 0);
            WeakSparkCreate(e->pos, 1);
        }
    } else {
        const int k = r % 10;
        if (k > 5) {
            WeakSparkCreate(e->pos, 1);
        } else if (k >= 2) {
            WeakSparkCreate(e->pos, 1);
            WeakSparkCreate(e->pos, 1);
        } else {
            WeakSparkCreate(e->pos, 0);
            WeakSparkCreate(e->pos, 1);
        }
    }
    if (e->counter > 0 && --e->counter > 0) return;
    t->exec = TaskDelete;
}

} // namespace

// Starts idle and flat, so nothing is drawn until WeakPointShow. If the work block can't be had,
// the task is left to delete itself through its exec and the caller gets null.
Task* WeakPointCreate(Task* boss, int side) {
    if (!boss) return nullptr;
    Task* t = TaskCreateChild(kTaskEntity, WeakPointExec, boss);
    if (!t) return nullptr;
    void* block = GAME_ALLOC(sizeof(WeakPointWork), kFile);
    if (!block) {
        t->exec = TaskDelete;
        return nullptr;
    }
    WeakPointWork* w = new (block) WeakPointWork{};
    w->side = static_cast<std::uint8_t>(side & 1);
    t->work4 = w;
    t->display = WeakPointDraw;
    t->destructor = WeakPointDestroy;
    t->entity->scale = {1.0f, 0.0f, 1.0f};
    t->entity->mode = kWeakIdle;
    CollisionShape shape{};
    shape.kind = 0;
    shape.contact = 0x71;
    shape.damage = 0x0C; // defence 3
    // Not marked damageable: the weak point's own hit check weighs the ram,
    // and its flag bit 2 means a burst it has started, not a touch the
    // collision pass saw.
    shape.flags = 0x20;
    shape.a = 20.0f;
    CollisionInit(t, &shape, 1, 3);
    CollisionSetRadius(t, 200.0f);
    Place(t);
    return t;
}

// The old slot is passed as previous only when the side is unchanged, otherwise 255. A pulsing
// spot first shrinks with its target queued, a shrinking one just gets a new target, and one in
// another mode moves at once and grows.
void WeakPointShow(Task* weak, int side) {
    WeakPointWork* w = W(weak);
    if (!w) return;
    EntityData* e = weak->entity;
    const int previous = (side & 1) == w->side ? w->slot : 255;
    const int slot = BL2WeakSlotPick(previous, platform::crt::Rand());
    if (e->mode == kWeakPulse) {
        w->nextSide = static_cast<std::uint8_t>(side & 1);
        w->nextSlot = static_cast<std::uint8_t>(slot);
        e->mode = kWeakShrink;
    } else if (e->mode == kWeakShrink) {
        w->nextSide = static_cast<std::uint8_t>(side & 1);
        w->nextSlot = static_cast<std::uint8_t>(slot);
    } else {
        w->side = static_cast<std::uint8_t>(side & 1);
        w->slot = static_cast<std::uint8_t>(slot);
        e->scale.x = e->scale.z = 1.0f;
        ShapeOff(weak, false);
        CameraSetAdjust(0, CameraGetTopLevel(0), 9);
        e->mode = kWeakGrow;
    }
    // Immune until the grow or shrink now running ends and sets defence 0.
    SetDamage(weak, 0, 3);
    e->flags &= static_cast<std::uint16_t>(~0x4u);
}

// With no slot queued the shrink ends hidden. On a spot already hidden, size is at -1, so the next
// step finishes at once.
void WeakPointHide(Task* weak) {
    WeakPointWork* w = W(weak);
    if (!w) return;
    w->nextSide = w->nextSlot = 255;
    SetDamage(weak, 1, 0);
    weak->entity->flags &= static_cast<std::uint16_t>(~0x4u);
    weak->entity->mode = kWeakShrink;
}

// The boss calls this as the knock-back ends, so a flag 0x4 raised meanwhile can't trigger a
// second one.
void WeakPointReset(Task* weak) {
    if (!weak) return;
    SetDamage(weak, 1, 0);
    weak->entity->flags &= static_cast<std::uint16_t>(~0x4u);
}

WeakPointWork* WeakPointWorkOf(Task* weak) { return W(weak); }

// The place lies one unit along the slot's own y axis and the tip 15 further. The tip's direction
// is transformed without translation, then added to the place.
qzVector WeakSlotPlace(int side, int slot, qzVector* tip) {
    const qzMatrix m = SlotMatrix(side, slot);
    const qzVector p = qzMtxApply(m, {0.0f, 1.0f, 0.0f}, true);
    if (tip) {
        const qzVector d = qzMtxApply(m, {0.0f, 15.0f, 0.0f}, false);
        *tip = {p.x + d.x, p.y + d.y, p.z + d.z};
    }
    return p;
}

Task* WeakBurstCreate(Task* weak, const qzVector* follow) {
    if (!weak) return nullptr;
    Task* t = TaskCreateChild(kTaskEntity, BurstExec, weak);
    if (!t) return nullptr;
    t->entity->pos = follow ? *follow : weak->entity->pos;
    t->entity->counter = 60;
    t->entity->command = 0;
    return t;
}

// Command 1 keeps BurstExec from following the parent, so the debris stays where the slot was at
// creation.
Task* WeakDebrisCreate(Task* boss) {
    if (!boss) return nullptr;
    Task* t = TaskCreateChild(kTaskEntity, BurstExec, boss);
    if (!t) return nullptr;
    const int side = static_cast<int>(Rand01() * 10.0f) % 2;
    const int slot = static_cast<int>(Rand01() * 64.0f) % 8;
    t->entity->pos = WeakSlotPlace(side, slot, nullptr);
    t->entity->counter = 30;
    t->entity->command = 1;
    return t;
}

// Uses only slots 0 to 4, with up to 10 units of jitter along the slot's own x and z. The
// direction handed on runs from the world origin, where the boss stands, through the point; a
// point at the origin falls back to straight up.
void WeakBlastSpawn() {
    const int side = static_cast<int>(Rand01() * 10.0f) % 2;
    const int slot = static_cast<int>(Rand01() * 64.0f) % 5;
    const qzMatrix m = SlotMatrix(side, slot);
    const qzVector p = qzMtxApply(m, {10.0f - Rand01() * 20.0f, 15.0f, 10.0f - Rand01() * 20.0f}, true);
    const float l = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    const qzVector v = l > 0.0f ? qzVector{p.x / l, p.y / l, p.z / l} : qzVector{0.0f, 1.0f, 0.0f};
    EffSpawnBomb(&p, &v, 15.0f);
}

// Kind 0 starts within 15 units per axis and flies outward at 0.04 to 1.54. Kind 1 starts within
// 25 and heads for camera 0 at 0.2 to 0.5; with no camera view its direction is zero, so it stays
// where it appears.
Task* WeakSparkCreate(const qzVector& at, int kind) {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, SparkExec, "BL2WeakPtclExec");
    if (!t) return nullptr;
    auto* s = static_cast<SparkWork*>(GAME_ALLOC(sizeof(SparkWork), kFile));
    if (!s) {
        t->exec = TaskDelete;
        return nullptr;
    }
    t->work4 = s;
    t->destructor = SparkDestroy;
    t->display = SparkDraw;
    EntityData* e = t->entity;
    const float spread = kind == 1 ? 25.0f : 15.0f;
    const qzVector off = {(Rand01() * 2.0f - 1.0f) * spread, (Rand01() * 2.0f - 1.0f) * spread,
                          (Rand01() * 2.0f - 1.0f) * spread};
    e->pos = {at.x + off.x, at.y + off.y, at.z + off.z};
    qzVector v = off;
    float speed = Rand01() * 1.5f + 0.04f;
    if (kind == 1) {
        const qzVector c = CameraViews[0] ? CameraViews[0]->position : e->pos;
        v = {c.x - e->pos.x, c.y - e->pos.y, c.z - e->pos.z};
        speed = Rand01() * 0.3f + 0.2f;
    }
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    s->velocity = l > 0.0f ? qzVector{v.x / l * speed, v.y / l * speed, v.z / l * speed} : qzVector{};
    e->scale = {0.02f + Rand01() * 0.02f, Rand01() * 0.1f + 0.2f, 1.0f};
    e->counter = 3;
    e->command = static_cast<std::uint8_t>(static_cast<int>(Rand01() * 10.0f) % 2);
    return t;
}
