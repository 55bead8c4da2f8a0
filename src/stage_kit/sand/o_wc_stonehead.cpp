// The stone head "STONEHEAD": the track of its groove, the head that slides
// on it when pushed (moving land, a scraping sound and dust while it moves),
// and the byte of the placement entry that keeps where it was left.
#include "src/stage_kit/sand/o_wc_stonehead.h"

#include "engine/Base/Log.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_pattern.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_module/boss_services.h"
#include "src/stage_kit/sand/canyon_level.h"
#include "src/stage_kit/sand/stg16_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>
#include <cstring>

namespace {

// The allocation tag names this file, and the lines are this file's own:
// the tag only tells where a block came from when the heap is examined.
constexpr const char* kSource = "o_wc_stonehead";
constexpr std::uint16_t kMovingLandActive = 0x100;
constexpr std::uint16_t kHoldable = 0x40;
constexpr std::uint8_t kHoldKind = 11;
constexpr std::uint32_t kLandFlags = 0x48000081u;
constexpr float kActiveRadius = 38.3f;
// Squared movement per step below which the head counts as resting, about 0.032 units.
constexpr float kRestSq = 0.001f;
constexpr int kScrapeSound = 0x0005;

float SizeOf(const EntityData* e) { return e->scale.x + 1.0f; }
// work4 holds the track on the placed task but the land on the head, so this must be given the
// parent and not the head itself.
StoneHeadTrack* TrackOf(Task* placed) { return placed ? static_cast<StoneHeadTrack*>(placed->work4) : nullptr; }
// The head's last step, kept in the work2 block that StoneHead asks for when it creates the child.
qzVector* VelocityOf(Task* head) { return static_cast<qzVector*>(head->work2); }


CollisionShape Shape(std::uint8_t attribute, std::uint8_t kind, std::uint8_t contact, std::uint32_t flags,
                     qzVector centre, float a, float b, float c) {
    CollisionShape s{};
    s.attribute = attribute;
    s.kind = kind;
    s.contact = contact;
    s.damage = 0xE0;
    s.flags = flags;
    s.centre = centre;
    s.a = a;
    s.b = b;
    s.c = c;
    return s;
}

} // namespace

// --- Track ---

StoneHeadTrack StoneHeadTrackOf(const qzVector& p, std::int32_t angle, float s, float p2) {
    const float ux = qzSinAng(angle), uz = qzCosAng(angle);
    const float a = 12.0f * s;
    // With s 1, p2 0, angle 0 and p at the origin, a is 12 and h is 10: end 0 lies at z 22, end 1
    // at z 2, and the span is -20. With p2 1, h is 30 and the ends are 42 and -18.
    const float h = 20.0f * s * (p2 + 1.0f) - 10.0f * s;
    StoneHeadTrack t{};
    t.end0 = {p.x + ux * (a + h), p.y, p.z + uz * (a + h)};
    t.end1 = {p.x + ux * (a - h), p.y, p.z + uz * (a - h)};
    t.span = {t.end1.x - t.end0.x, 0.0f, t.end1.z - t.end0.z};
    return t;
}

qzVector StoneHeadPlaceOnTrack(const StoneHeadTrack& track, int t) {
    const float tf = static_cast<float>(t);
    // Byte 51 is a fifth of the way: on a track from z 22 with span -20 it gives z 18.
    return {track.end0.x + track.span.x / 255.0f * tf, track.end0.y, track.end0.z + tf * track.span.z / 255.0f};
}

void StoneHeadClampToTrack(const StoneHeadTrack& track, qzVector* pos) {
    const float dx = track.span.x, dz = track.span.z;
    const float l = dx * dx + dz * dz;
    // t is the dot product with the span and l the span's squared length, so t / l is the share of
    // the way. The division is reached only for 0 < t < l, so a track without length takes the
    // first branch and does not divide by zero. For z 12 on a track from 22 to 2, t is 200 and l
    // 400: half way.
    const float t = (pos->x - track.end0.x) * dx + (pos->z - track.end0.z) * dz;
    if (t <= 0.0f) {
        *pos = track.end0;
    } else if (t >= l) {
        *pos = track.end1;
    } else {
        pos->x = track.end0.x + dx * t / l;
        pos->z = track.end0.z + dz * t / l;
    }
}

std::uint8_t StoneHeadSaveByte(const StoneHeadTrack& track, const qzVector& pos) {
    float t;
    if (track.end1.x != track.end0.x) t = (pos.x - track.end0.x) / track.span.x;
    else if (track.span.z != 0.0f) t = (pos.z - track.end0.z) / track.span.z;
    else return 1; // a track without length
    // Truncation can put the head back up to one step, 1/255 of the track, nearer end 0 than it
    // stood.
    const float b = std::trunc(t * 255.0f);
    // 0 is kept out because StoneHeadInit reads it as nothing saved and would use the placement's
    // starting byte. The negated test also catches a value that is not a number.
    if (!(b >= 1.0f)) return 1;
    if (b > 255.0f) return 255;
    return static_cast<std::uint8_t>(b);
}

// The track's ends are shifted forward by the same 12 s, so the centre itself moves evenly about
// the placed point: positions from z 22 to 2 put it at z 10 to -10.
qzVector StoneHeadCentre(const qzVector& pos, std::int32_t angle, float s) {
    return {pos.x + qzSinAng(angle) * (-12.0f * s), pos.y, pos.z + qzCosAng(angle) * (-12.0f * s)};
}

// --- Shared by the stage's objects ---

int LevelClip(Task* task) {
    if (task->entity && IsOnOtherLevel(task->entity->pos)) {
        // The task is not removed here but when its exec next runs. A caller that gets 1 must
        // return without storing its own exec.
        task->exec = TaskDelete;
        return 1;
    }
    return ClipObjectByPlacementRange(task);
}

void LevelClipExec(Task* task) { LevelClip(task); }

void ModelDrawScaled(void* model, float k) {
    auto* chunk = static_cast<qzChunkModel*>(model);
    if (!chunk) return;
    // The model record is shared by its users, so its radius is changed for this one draw and put
    // back. The matrix is not restored: the caller has to hold a push around the call.
    const float radius = chunk->radius;
    chunk->radius = radius * k;
    qzMtxScale(k, k, k);
    qzChunkModelDrawCached(chunk);
    chunk->radius = radius;
}

// --- The placed object ---

void StoneHead(Task* task) {
    EntityData* e = task->entity;
    if (IsOnOtherLevel(e->pos)) {
        task->exec = TaskDelete;
        return;
    }
    if (ClipObjectByPlacementRange(task)) return;
    auto* track = static_cast<StoneHeadTrack*>(MemCallocTagged(1, sizeof(StoneHeadTrack), kSource, __LINE__));
    if (!track) {
        TaskDelete(task);
        return;
    }
    // The track hangs on the placed task before the destructor is set, so StoneHeadDestroy finds
    // it to save from and to free.
    task->work4 = track;
    task->display = StoneHeadTrackDisplay;
    task->exec = LevelClipExec;
    task->destructor = StoneHeadDestroy;
    *track = StoneHeadTrackOf(e->pos, e->rot.y, SizeOf(e), e->scale.y);
    // The track has to be filled by this point, since StoneHeadInit reads it through the parent to
    // place the head. If the child cannot be created the groove goes too.
    if (!TaskCreateChild(kTaskEntity | kTaskWork2 | kTaskWork3, StoneHeadInit, task)) TaskDelete(task);
}

void StoneHeadTrackDisplay(Task* task) {
    const EntityData* e = task->entity;
    void* groove = DataLibGetSymbol("wc_stonehead_groove");
    if (!groove || !qzMtxPush()) return;
    const float s = SizeOf(e);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // Height stays 1 while the length follows s * (scale.y + 1), the same parameters that set the
    // track's ends, so the drawn groove and the head's travel grow together.
    qzMtxScale(s, 1.0f, s * (e->scale.y + 1.0f));
    if (auto* tex = static_cast<qzTexList*>(DataLibGetSymbol("texlist_wc_stonehead_groove"))) qzTexListSetCurrent(tex);
    qzChunkModelDrawCached(groove);
    qzMtxPop();
}

void StoneHeadDestroy(Task* task) {
    StoneHeadTrack* track = TrackOf(task);
    if (!track) return;
    // When the head was left out there is no child to read, and the byte keeps what was saved
    // before. Freeing comes after, because StoneHeadSaveByte needs the track.
    if (task->firstChild && task->firstChild->entity && task->setEntry)
        task->setEntry->user = StoneHeadSaveByte(*track, task->firstChild->entity->pos);
    MemFreeTagged(track, kSource, __LINE__);
    task->work4 = nullptr;
}

// --- The head ---

void StoneHeadInit(Task* task) {
    Task* placed = task->parent;
    StoneHeadTrack* track = TrackOf(placed);
    if (!track || !placed->entity) return;
    const EntityData* pe = placed->entity;
    EntityData* e = task->entity;
    const float s = SizeOf(pe);
    // Without a land record there is no head: the groove still draws.
    const auto* templ = static_cast<const LandObjectRecord*>(DataLibGetSymbol("wc_stonehead_land"));
    qzObject* land = templ ? LandDynamicAlloc() : nullptr;
    if (!land) {
        Magic::Base::Log(Magic::Base::kLogError, kSource,
                         templ ? "the moving-land pool is full: the stone head is left out"
                               : "the land template \"wc_stonehead_land\" is missing: the stone head is left out");
        task->exec = TaskDelete;
        return;
    }
    task->display = StoneHeadDisplay;
    task->exec = StoneHeadExec;
    task->destructor = LandObjectRelease;
    e->rot = pe->rot;
    // A saved byte wins over the placement's own starting place, which is the low byte of its z
    // angle. That angle is therefore not used as a tilt: the land's x and z angles are set to 0
    // below.
    const int t = placed->setEntry && placed->setEntry->user ? placed->setEntry->user : (pe->rot.z & 0xFF);
    e->pos = StoneHeadPlaceOnTrack(*track, t);
    std::memcpy(land, templ->node, sizeof templ->node);
    land->evalFlags &= ~0x7u;
    land->ang[0] = land->ang[2] = 0;
    land->ang[1] = e->rot.y;
    land->scl[0] = land->scl[1] = land->scl[2] = s;
    land->pos[0] = e->pos.x;
    land->pos[1] = e->pos.y;
    land->pos[2] = e->pos.z;
    task->work4 = land;
    LandDynamicAdd(kLandFlags, land, task);
    // The dimensions follow the head's size, apart from the 0.1 trims and the fixed 2 in the box's
    // offset. At s 1 the box sits 12 behind the position, where StoneHeadCentre puts the centre.
    const CollisionShape shapes[2] = {
        Shape(15, kShapeCylinder, 0x70, 0, {0.0f, 10.0f * s, 0.0f}, 6.6666665f * s, 10.0f * s, 0.0f),
        Shape(14, kShapeBox, 0x77, 0x2000, {0.0f, 10.0f * s - 0.1f, -10.0f * s - 2.0f}, 10.0f * s - 0.1f,
              10.0f * s - 0.1f, 10.0f * s - 0.1f),
    };
    CollisionInit(task, shapes, 2, 4);
    e->flags |= kHoldable;
    e->mode = kHoldKind;
}

void StoneHeadPushPlayer(Task* head) {
    EntityData* e = head->entity;
    if (!e->colli || !(e->colli->flags & kColliTouched)) return;
    const CollisionHitRecord* hit = CollisionHitByPlayer(head);
    if (!hit || !hit->other) return;
    // The player is found by who carries the head, not by who touched it. If both works name it,
    // player 1 is taken.
    int i = -1;
    if (PlayerWorks[0] && PlayerWorks[0]->carriedTask == head) i = 0;
    else if (PlayerWorks[1] && PlayerWorks[1]->carriedTask == head) i = 1;
    if (i < 0 || !PlayerEntities[i]) return;
    const std::int32_t a = e->rot.y;
    // The exclusive-or turns the groove's angle by half a turn, and the subtraction converts it to
    // the player's angle, which runs the other way a quarter turn off. For a 0x2000 that is 0x4000
    // - 0xA000 = -0x6000.
    PlayerEntities[i]->rot = {0, 0x4000 - (a ^ 0x8000), 0};
    // The turning aims where the player now faces, so he does not turn away.
    if (PlayerMoveWork* move = PlayerMoveWorks[i]) move->wantedRotation.y = PlayerEntities[i]->rot.y;
    // One unit ahead of the head's position along the groove, while the stone's centre lies 12 s
    // behind it, so the player stands on the pushing side.
    PlayerSetPosition(i, e->pos.x + qzSinAng(a), e->pos.y, e->pos.z + qzCosAng(a));
}

void StoneHeadExec(Task* task) {
    Task* placed = task->parent;
    StoneHeadTrack* track = TrackOf(placed);
    qzVector* velocity = VelocityOf(task);
    if (!track || !velocity) return;
    EntityData* e = task->entity;
    const float s = SizeOf(placed->entity);
    // Taken before the clamp and the move, so the velocity below is the centre's whole
    // displacement in this step, any pull back from an end included.
    const qzVector c0 = StoneHeadCentre(e->pos, e->rot.y, s);
    // Clamping comes before the player is placed, so he is set against a position on the track. A
    // step past an end made by the move below is taken back on the next call.
    StoneHeadClampToTrack(*track, &e->pos);
    StoneHeadPushPlayer(task);
    ObjectGravityMoveDamped(task);
    const qzVector c1 = StoneHeadCentre(e->pos, e->rot.y, s);
    *velocity = {c1.x - c0.x, c1.y - c0.y, c1.z - c0.z};
    // The land follows the centre, not the entity's position, which lies 12 s ahead of it.
    if (auto* land = static_cast<qzObject*>(task->work4)) {
        land->pos[0] = c1.x;
        land->pos[1] = c1.y;
        land->pos[2] = c1.z;
    }
    if (PlayerWithinRadius(&c1, kActiveRadius)) e->flags |= kMovingLandActive;
    else e->flags &= static_cast<std::uint16_t>(~kMovingLandActive);
    const float v2 = velocity->x * velocity->x + velocity->y * velocity->y + velocity->z * velocity->z;
    // At rest the scrape is stopped and the step ends, so neither sound nor dust comes from a head
    // that stands still.
    if (v2 <= kRestSq) {
        SeStopByOwner(task);
        return;
    }
    SePlay(kScrapeSound, task, 0, 0);
    SeSetVolumeOwned(task, -1, 127);
    // About one moving step in twenty throws dust, over an area that grows with the head.
    if (static_cast<float>(platform::crt::Rand()) / 32768.0f < 0.05f) {
        const qzVector at = {c1.x, c1.y + s, c1.z};
        const qzAngle3 turn = {0, e->rot.y, 0};
        EffSpawnDustRect(&at, 11.0f * s, 11.0f * s, &turn, 0.1f, 2.0f * s,
                         1.0f + static_cast<float>(platform::crt::Rand()) / 32768.0f);
    }
}

void StoneHeadDisplay(Task* task) {
    const EntityData* e = task->entity;
    void* model = DataLibGetSymbol("wc_stonehead_head");
    if (!model || !task->parent || !qzMtxPush()) return;
    const float s = SizeOf(task->parent->entity);
    const qzVector c = StoneHeadCentre(e->pos, e->rot.y, s);
    qzMtxTranslateOrTop(nullptr, c.x, e->pos.y, c.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (auto* tex = static_cast<qzTexList*>(DataLibGetSymbol("texlist_wc_stonehead_head"))) qzTexListSetCurrent(tex);
    // The scale goes on last, after the translation and turn, so it enlarges the head without
    // shifting it. The pop below also removes the scaling left on the matrix.
    ModelDrawScaled(model, s);
    qzMtxPop();
}
