// The desert's pillars: the great pillar that bursts at the top when the
// dynamite of its group is gone, throws its stone pieces, topples over 160
// frames with shakes and crashes, hurts a player under its top at the
// moment of impact and then lies as land to walk on; and three scaled
// scenery pillars.
#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/object/comobj.h"
#include "src/player/pl_command.h"
#include "src/stage_module/boss_services.h"
#include "src/stage_kit/sand/stg21_objects.h"
#include "src/stage_kit/sand/stg21_pillar.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cstring>

namespace {

constexpr const char* kTag = "stg21_pillar";
// The bit in the entity's flags that SetActive switches with the player's distance.
constexpr std::uint16_t kLandActive = 0x100;
constexpr std::uint32_t kPillarLandFlags = 0x28000001u;
constexpr int kCrash = 0x0007;
constexpr int kRumble = 0x0000;

qzChunkModel* Model(const char* name) { return static_cast<qzChunkModel*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }
void UseList(const char* name) {
    if (qzTexList* list = List(name)) qzTexListSetCurrent(list);
}
using platform::crt::Rand01;

void SetActive(EntityData* e, bool on) {
    // The complement is computed as an int, hence the cast back to 16 bits; the other flag bits
    // are kept either way.
    if (on) e->flags |= kLandActive;
    else e->flags &= static_cast<std::uint16_t>(~kLandActive);
}

// A pooled land copy; null without a record or with the pool exhausted (the
// pillar then stands without land).
qzObject* LandCopy(const char* name, const EntityData* e, float s) {
    const auto* record = static_cast<const LandObjectRecord*>(DataLibGetSymbol(name));
    // The record is looked up first, so an unknown name does not use up a slot of the pool.
    qzObject* land = record ? LandDynamicAlloc() : nullptr;
    if (!land) return nullptr;
    std::memcpy(land, record->node, sizeof record->node);
    land->evalFlags &= ~0x3u;
    land->scl[0] = land->scl[1] = land->scl[2] = s;
    land->ang[0] = 0;
    land->ang[1] = e->rot.y;
    land->ang[2] = 0;
    land->pos[0] = e->pos.x;
    land->pos[1] = e->pos.y;
    land->pos[2] = e->pos.z;
    return land;
}

// The great pillar has a fixed size, hence scale 1. The copy is kept in work4 and registered with
// the task; if there is none, neither happens.
void LandPut(Task* task, const char* name) {
    if (qzObject* land = LandCopy(name, task->entity, 1.0f)) {
        task->work4 = land;
        LandDynamicAdd(kPillarLandFlags, land, task);
    }
}

// True when n lies in the step from f up to but not including f + 1. As f grows by 1 a frame, each
// event fires once: 54 is hit at f = 54 and not at 53, and a fractional mark would not be missed
// either.
bool Crosses(float f, float n) { return f <= n && n < f + 1.0f; }

void Sound(const Task* task, int id, int value, const qzVector& at) { SePlayAt(id, &at.x, task, 0, value); }

// --- The top ---

CollisionShape TopShape() {
    CollisionShape s{};
    s.kind = kShapeCapsule;
    s.contact = 0x77;
    s.damage = 0x22;
    s.flags = kShapeDamageable;
    s.centre = {0.0f, 182.5f, 0.0f};
    s.a = 24.0f;
    s.b = 156.0f;
    return s;
}

void PillarTopDisplay(Task* top) {
    const EntityData* e = top->entity;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    // Heading first, then tilt, so the top leans along the direction the pillar faces. Both angles
    // were set by PillarTopExec.
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    // The top keeps no state of its own and looks at its parent's, so the parent and its entity
    // must exist for as long as the top is drawn.
    const bool fallen = top->parent->entity->action == kPillarFallen;
    if (fallen) qzControlFlags |= 0x2400u;
    // The nearest lights, placed for the top in its own frame.
    LightsGatherNear(&e->pos, 440.0f);
    const qzAngle3 angles = {e->rot.x, e->rot.y, 0};
    LightsApply(&e->pos, &angles);
    UseList("texlist_so_pillar");
    if (qzChunkModel* m = Model("so_pillar_top")) qzChunkModelDrawCached(m);
    LightsEnd();
    if (fallen) qzControlFlags &= ~0x2400u;
    qzMtxPop();
}

void PillarTopInit(Task* top) {
    top->exec = PillarTopExec;
    top->display = PillarTopDisplay;
    top->destructor = NullTaskFunc;
    const CollisionShape shape = TopShape();
    CollisionInit(top, &shape, 1, 4);
    // One step is run at once so that the top has its place and angles before it is first drawn.
    PillarTopExec(top);
}

// --- States ---

void PillarStanding(Task* task) {
    EntityData* e = task->entity;
    // In this mode the dynamite is not consulted. Any of the low four bits of rot.x starts the
    // fall, so for the pillar that field is a signal and not an angle; PillarDisplay does not turn
    // by it.
    if (TwoPlayerKind != 0) {
        if (e->rot.x & 0xF) e->command = kPillarFalling;
        return;
    }
    // The low byte of rot.z names the dynamite group: 0x103 means group 3. While any of that group
    // is left the pillar stands.
    if (DynamiteCountByGroup(static_cast<std::uint32_t>(e->rot.z & 0xFF)) != 0) return;
    // The burst lies 20 ahead along the heading and 40 above the base. The fall goes the opposite
    // way, as the minus signs of the impact point in PillarFalling show.
    const float burst[3] = {e->pos.x + 20.0f * qzSinAng(e->rot.y), e->pos.y + 40.0f,
                            e->pos.z + 20.0f * qzCosAng(e->rot.y)};
    EffectOpaqueExplosion(burst, 7.5f, 15.0f, 45.0f);
    QuakeAt(burst, 60.0f);
    PillarDebrisSpawn(task, {burst[0], burst[1], burst[2]});
    // The bit is kept in the placement entry, which outlives this task's state: PillarInit reads
    // it and sets the pillar up as already fallen. A pillar without an entry cannot remember this.
    if (task->setEntry) task->setEntry->flags |= kPillarFallenBit;
    e->command = kPillarFalling;
}

// Events are tested against the frame as it stands, and only then is the frame advanced. Moving
// the increase up would shift each shake and crash by one frame.
void PillarFalling(Task* task) {
    EntityData* e = task->entity;
    float f = task->spare1.f;
    const float at[3] = {e->pos.x, e->pos.y, e->pos.z};
    if (Crosses(f, 30.0f)) {
        QuakeAt(at, 65.0f);
        Sound(task, kCrash, 120, e->pos);
    }
    if (Crosses(f, 54.0f)) Sound(task, kCrash, 60, e->pos);
    if (Crosses(f, 70.0f)) Sound(task, kRumble, 120, e->pos);
    if (Crosses(f, kPillarImpactFrame)) {
        // The place where the top comes down: one pillar height from the base, against the
        // heading. With heading 0 that is straight along -z, in line with PillarTopLocal.
        const float impact[3] = {e->pos.x - kPillarHeight * qzSinAng(e->rot.y), e->pos.y,
                                 e->pos.z - kPillarHeight * qzCosAng(e->rot.y)};
        QuakeAt(impact, 70.0f);
        Sound(task, kCrash, 120, e->pos);
        // The standing land has to be released before LandPut, which overwrites work4. The
        // walkable land thus changes at the impact and not at the end of the motion.
        LandObjectRelease(task);
        LandPut(task, "so_pillar_fallen_land");
    }
    if (Crosses(f, 134.0f)) {
        QuakeAt(at, 65.0f);
        Sound(task, kCrash, 120, e->pos);
    }
    if (Crosses(f, 146.0f)) Sound(task, kCrash, 60, e->pos);
    f += 1.0f;
    // The frame is held at the last one, so the top, which reads it every frame, stays down. The
    // fallen state is only requested here; PillarExec takes it up on its next step.
    if (f > kPillarLastFrame) {
        f = kPillarLastFrame;
        e->command = kPillarFallen;
    }
    task->spare1.f = f;
}

void PillarDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // Any state but standing uses the fallen model and texture list, so the base changes look as
    // soon as the fall begins. The extra control bits wait until the pillar lies.
    const bool standing = e->action == kPillarStanding;
    const bool fallen = e->action == kPillarFallen;
    if (fallen) qzControlFlags |= 0x2400u;
    LightsGatherNear(&e->pos, standing ? 47.434166f : 33.541019f);
    const qzAngle3 angles = {0, e->rot.y, 0};
    LightsApply(&e->pos, &angles);
    UseList(standing ? "texlist_so_pillar" : "texlist_so_pillar_fallen");
    if (qzChunkModel* m = Model(standing ? "so_pillar" : "so_pillar_fallen")) qzChunkModelDrawCached(m);
    LightsEnd();
    if (fallen) qzControlFlags &= ~0x2400u;
    qzMtxPop();
}

// --- Debris ---

void PillarDebrisDisplay(Task* debris) {
    const auto* pieces = static_cast<const PillarPiece*>(debris->work2);
    if (!pieces) return;
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t words[2] = {RenderStateWords[0], RenderStateWords[1]};
    qzControlFlags |= 0x800u;
    RenderStateWords[0] = 0x800u;
    RenderStateWords[1] = 0xFFu;
    for (int i = 0; i < kPillarPieces; ++i) {
        const PillarPiece& p = pieces[i];
        // The push is tested last, so a dead or modelless piece is skipped without touching the
        // stack, and a skipped piece needs no pop.
        if (!p.alive || !p.model || !qzMtxPush()) continue;
        qzMtxTranslateOrTop(nullptr, p.position.x, p.position.y, p.position.z);
        qzMtxRotZOrTop(nullptr, p.angles[2]);
        qzMtxRotYOrTop(nullptr, p.angles[1]);
        qzMtxRotXOrTop(nullptr, p.angles[0]);
        if (p.texList) qzTexListSetCurrent(p.texList);
        DrawModelScaledMax(&p.scale, p.model);
        qzMtxPop();
    }
    RenderStateWords[0] = words[0];
    RenderStateWords[1] = words[1];
    qzControlFlags = flags;
}

// Clearing work2 makes a second call harmless and also stops the display and the exec, which both
// test it.
void PillarDebrisDestroy(Task* debris) {
    if (!debris->work2) return;
    MemFreeTagged(debris->work2, kTag, __LINE__);
    debris->work2 = nullptr;
}

// --- Scenery pillars ---

float SizeOf(const Task* task) { return task->entity->scale.x + 1.0f; }

// Centre and sizes are both multiplied by s, so the shape grows from the base as the model does.
// For pillar 2 at size 2 the centre is at 160, with a = 30 and b = 160.
CollisionShape Solid(std::uint8_t kind, qzVector centre, float a, float b, float c, float s) {
    CollisionShape shape{};
    shape.kind = kind;
    shape.contact = 0x77;
    shape.damage = 0x0C;
    shape.flags = 0x2000;
    shape.centre = {centre.x * s, centre.y * s, centre.z * s};
    shape.a = a * s;
    shape.b = b * s;
    shape.c = c * s;
    return shape;
}

// Turned by rot.z and rot.x but not by the heading, so this pillar can lean; its collision shape
// is the oriented cylinder for the same reason.
void Pillar2Display(Task* task) {
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    UseList("texlist_so_pillar2");
    if (qzChunkModel* m = Model("so_pillar2")) DrawModelScaled(m, SizeOf(task));
    qzMtxPop();
}

void ScaledYDisplay(Task* task, const char* list, const char* model, bool lights) {
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    // The bits are set only after a successful push, so the early return cannot leave them on.
    if (lights) qzControlFlags |= 0x2400u;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    UseList(list);
    if (qzChunkModel* m = Model(model)) DrawModelScaled(m, SizeOf(task));
    if (lights) qzControlFlags &= ~0x2400u;
    qzMtxPop();
}

void Pillar3Display(Task* task) { ScaledYDisplay(task, "texlist_so_pillar3", "so_pillar3", false); }
void Pillar4Display(Task* task) { ScaledYDisplay(task, "texlist_so_pillar4", "so_pillar4", true); }

void Pillar4Exec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // The land is switched on only near a player. The reach grows with the pillar: 168 at size 1
    // and 321 at size 2.
    SetActive(task->entity, PlayerWithinRadius(&task->entity->pos, SizeOf(task) * 153.0f + 15.0f) != 0);
}

} // namespace

float PillarFallFrame(const Task* pillar) { return pillar->spare1.f; }

// Squaring the share of the fall makes it start slowly: at half the impact frame k is 0.25, so the
// turn is 4096, or 22.5 degrees. The distance to the base stays kPillarHeight throughout, and from
// the impact on the result is (0, 0, -height).
qzVector PillarTopLocal(float f) {
    // The top's place through the fall. The stage's fall motion (160 frames)
    // and its top node are stage data that the demo set does not hold, so the
    // top follows the pillar's own fall in their stead: a quarter turn toward
    // -z that quickens as it goes and ends on the impact frame, where the
    // fallen land lies.
    const float k = f >= kPillarImpactFrame ? 1.0f : (f <= 0.0f ? 0.0f : (f / kPillarImpactFrame) * (f / kPillarImpactFrame));
    const auto turn = static_cast<std::int32_t>(k * 16384.0f);
    return {0.0f, kPillarHeight * qzCosAng(turn), -kPillarHeight * qzSinAng(turn)};
}

void PillarInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // The top is made first. If that fails, no land has been taken yet, so the task can simply be
    // set to delete itself.
    if (!TaskCreateChild(kTaskEntity, PillarTopInit, task)) {
        task->exec = TaskDelete;
        return;
    }
    EntityData* e = task->entity;
    task->display = PillarDisplay;
    task->exec = PillarExec;
    task->destructor = LandObjectRelease;
    e->action = kPillarStanding;
    const bool fallen = task->setEntry && (task->setEntry->flags & kPillarFallenBit);
    // The starting state goes in as a request like any other, and the first PillarExec turns it
    // into the action. Until then the action reads as standing.
    e->command = fallen ? kPillarFallen : kPillarStanding;
    // A pillar that fell earlier starts on the last frame, which puts its top on the ground
    // without replaying the fall.
    task->spare1.f = fallen ? kPillarLastFrame : 0.0f;
    LandPut(task, fallen ? "so_pillar_fallen_land" : "so_pillar_land");
}

void PillarExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // The command is a single-slot request, taken at the start of a step and then emptied. The
    // state functions write the command and never the action, so a change shows one step later.
    if (e->command != kPillarNoRequest) {
        e->action = e->command;
        e->command = kPillarNoRequest;
    }
    if (e->action == kPillarStanding) PillarStanding(task);
    else if (e->action == kPillarFalling) PillarFalling(task);
    SetActive(e, PlayerWithinRadius(&e->pos, 455.0f) != 0);
}

void PillarTopExec(Task* top) {
    const Task* pillar = top->parent;
    const EntityData* p = pillar->entity;
    const float f = PillarFallFrame(pillar);
    const qzVector local = PillarTopLocal(f);
    // The local point turned by the pillar's heading.
    const float s = qzSinAng(p->rot.y), c = qzCosAng(p->rot.y);
    EntityData* e = top->entity;
    // With a heading of 90 degrees s is 1 and c is 0, so a fallen top at local (0, 0, -h) lands at
    // x - h. That is the impact point PillarFalling works out.
    e->pos = {p->pos.x + local.x * c + local.z * s, p->pos.y + local.y, p->pos.z - local.x * s + local.z * c};
    e->rot.y = p->rot.y;
    // Standing, the local z is 0 and so is the tilt. Lying, atan2 gives a quarter turn, 16384
    // units, and the minus sign makes it -16384.
    e->rot.x = -static_cast<std::int32_t>(std::atan2(-local.z, local.y) * 32768.0f / 3.14159265f);
    // The falling top hurts only on the frame it lands.
    if (p->action == kPillarFalling && f == kPillarImpactFrame) CollisionListAdd(top);
}

// Returns null if either the task or the piece array cannot be had; the pillar falls all the same,
// as its caller ignores the result. The array comes zeroed, which starts each piece's age at 0.
Task* PillarDebrisSpawn(Task* parent, const qzVector& point) {
    Task* debris = TaskCreateChild(kTaskEntity, PillarDebrisExec, parent);
    if (!debris) return nullptr;
    auto* pieces = static_cast<PillarPiece*>(MemCallocTagged(kPillarPieces, sizeof(PillarPiece), kTag, __LINE__));
    if (!pieces) {
        // The destructor is not set yet at this point, and there is no array to free.
        TaskDelete(debris);
        return nullptr;
    }
    debris->work2 = pieces;
    debris->display = PillarDebrisDisplay;
    debris->destructor = PillarDebrisDestroy;
    // Counts the pieces still alive; PillarDebrisExec takes one off for each that ends.
    debris->spare1.i = kPillarPieces;
    for (int i = 0; i < kPillarPieces; ++i) {
        PillarPiece& p = pieces[i];
        // The yaw covers half a turn, from 180 to 360 degrees, and the pitch runs from about 28 to
        // 67.5 degrees. Together they give a direction of length 1.
        const auto yaw = static_cast<std::int32_t>(Rand01() * 32768.0f) + 0x8000;
        const auto pitch = static_cast<std::int32_t>(5120.0f + Rand01() * 7168.0f);
        const qzVector dir = {qzCosAng(pitch) * qzSinAng(yaw), qzSinAng(pitch), qzCosAng(pitch) * qzCosAng(yaw)};
        const float reach = (0.9f + 0.2f * Rand01()) * 22.5f;
        // Place and velocity both use the reversed direction, so a piece starts 20 to 25 away from
        // the burst and flies further from it, at first downward because dir.y is positive.
        p.position = {point.x - dir.x * reach, point.y - dir.y * reach, point.z - dir.z * reach};
        const float speed = (0.9f + 0.2f * Rand01()) * 1.6f;
        p.velocity = {-dir.x * speed, -dir.y * speed, -dir.z * speed};
        for (std::int32_t& a : p.angles) a = static_cast<std::int32_t>(Rand01() * 65536.0f);
        for (std::int32_t& w : p.spin) {
            // Between about 717 and 1075 units a frame, roughly 4 to 6 degrees, with an even
            // chance of either sense for each axis.
            w = static_cast<std::int32_t>((0.8f + 0.4f * Rand01()) * 896.0f);
            if (Rand01() < 0.5f) w = -w;
        }
        const float k = (0.85f + 0.3f * Rand01()) * 0.55f;
        // One factor k sets the size of the whole stone, then each axis varies by a tenth on its
        // own, so no two need share a shape.
        p.scale = {(0.9f + 0.2f * Rand01()) * k, (0.9f + 0.2f * Rand01()) * k, (0.9f + 0.2f * Rand01()) * k};
        p.life = kPillarPieceLife;
        p.alive = 1;
        // About 57.5 percent become rock a, which is made faster and smaller; the rest keep the
        // values rolled above.
        if (Rand01() >= 0.425f) {
            p.model = Model("so_pillar_rock_a");
            p.texList = List("texlist_so_pillar_rock_a");
            p.velocity = {p.velocity.x * 1.275f, p.velocity.y * 1.275f, p.velocity.z * 1.275f};
            p.scale = {p.scale.x * 0.8f, p.scale.y * 0.8f, p.scale.z * 0.8f};
        } else {
            p.model = Model("so_pillar_rock_b");
            p.texList = List("texlist_so_pillar_rock_b");
        }
    }
    return debris;
}

// Moves first and slows afterwards, so the starting velocity acts in full on the first step. The
// fall speed settles towards 3.92, where the pull of 0.08 and the 2 percent loss balance. Returns
// false exactly once, on the step that ends the piece.
bool PillarPieceStep(PillarPiece& p) {
    for (int k = 0; k < 3; ++k) p.angles[k] += p.spin[k];
    p.position.x += p.velocity.x;
    p.position.y += p.velocity.y;
    p.position.z += p.velocity.z;
    p.velocity.x *= 0.98f;
    p.velocity.y = (p.velocity.y - 0.08f) * 0.98f;
    p.velocity.z *= 0.98f;
    for (std::int32_t& w : p.spin) w = static_cast<std::int32_t>(static_cast<float>(w) * 0.99f);
    if (++p.age < p.life) return true;
    p.alive = 0;
    return false;
}

// Dead pieces are not stepped again, so each lowers the count once. At zero the exec becomes
// TaskDelete, which then takes the next step's place.
void PillarDebrisExec(Task* debris) {
    auto* pieces = static_cast<PillarPiece*>(debris->work2);
    if (!pieces) return;
    for (int i = 0; i < kPillarPieces; ++i)
        if (pieces[i].alive && !PillarPieceStep(pieces[i])) --debris->spare1.i;
    if (debris->spare1.i <= 0) debris->exec = TaskDelete;
}

void Pillar2Init(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ObjectClipAndCollide;
    task->display = Pillar2Display;
    task->destructor = NullTaskFunc;
    const CollisionShape shape = Solid(kShapeOrientedCylinder, {0.0f, 80.0f, 0.0f}, 15.0f, 80.0f, 0.0f, SizeOf(task));
    CollisionInit(task, &shape, 1, 4);
}

void Pillar3Init(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ObjectClipAndCollide;
    task->display = Pillar3Display;
    task->destructor = NullTaskFunc;
    const float s = SizeOf(task);
    // The numbers fit together: the two columns are centred at 60 with b = 60 and so end at 120,
    // and the box centred at 137.5 with 17.5 begins there. One column stands at the origin and one
    // 85 along z; all three scale alike.
    const CollisionShape shapes[3] = {Solid(kShapeBox, {0.0f, 137.5f, 0.0f}, 14.0f, 17.5f, 100.0f, s),
                                      Solid(kShapeCylinder, {0.0f, 60.0f, 0.0f}, 15.0f, 60.0f, 0.0f, s),
                                      Solid(kShapeCylinder, {0.0f, 60.0f, 85.0f}, 15.0f, 60.0f, 0.0f, s)};
    CollisionInit(task, shapes, 3, 4);
}

// This pillar has land in place of collision shapes, made at the pillar's own size. If no copy can
// be had it is still drawn and clipped, only without land.
void Pillar4Init(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = Pillar4Exec;
    task->display = Pillar4Display;
    task->destructor = LandObjectRelease;
    if (qzObject* land = LandCopy("so_pillar4_land", task->entity, SizeOf(task))) {
        task->work4 = land;
        LandDynamicAdd(kPillarLandFlags, land, task);
    }
}
