// The ghost train "GSTRAIN".
#include "src/stg05_pumpkin/o_pp_gstrain.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/arena/ptr32.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_lnspark.h"
#include "src/effect/ef_particle.h"
#include "src/object/o_emerald.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/mine/mine_texlists.h"
#include "src/stage_kit/mine/o_cm_momocl.h"
#include "src/stage_kit/mine/suimen.h"
#include "src/stg05_pumpkin/stg05.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"

#include <cmath>
#include <cstdio>

// Moves ghost trains along tracks from the stage data, or along a straight line when a train names
// no track. A train stores one place on its track, the rear bogie; the exec advances it, finds the
// front point 50 units ahead, and derives from the two the car's middle and yaw, which the
// collision children, the land object, the sparks and the drawing build on. TrainTable lists the
// trains for lookups by id and for the graveyard gate. TrainTracksLoad must run before a train on
// a track can move, since the advance fails on a null track.
const PathRecord* TrainTracks[kTrainTracks];
Task* TrainTable[kTrainTableSlots];

namespace {

constexpr const char* kSource = "o_pp_gstrain";
constexpr float kDegree = 182.044f;
constexpr int kRunSound0 = 0, kRunSound1 = 1, kBrakeSound = 2;

// A track as the stage data lays it out (32-bit pointers).
struct TrackData {
    std::int16_t kind;
    std::int16_t count;
    float length;
    platform::Ptr32<const PathPoint0> points;
    std::uint32_t controller;
};
static_assert(sizeof(TrackData) == 16);
// Holds the loaded tracks with native pointers; an entry is in use when TrainTracks points to it.
PathRecord g_tracks[kTrainTracks];

CollisionShape Shape(std::uint8_t kind, qzVector centre, float a, float b, float c, std::uint8_t contact,
                     std::uint8_t damage) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = contact;
    s.damage = damage;
    s.centre = centre;
    s.a = a, s.b = b, s.c = c;
    return s;
}
const CollisionShape kBodyShapes[2] = {
    Shape(kShapeOrientedCylinder, {0.0f, 30.0f, 0.0f}, 17.0f, 35.0f, 0.0f, 0x77, 0),
    Shape(kShapeBox, {0.0f, 5.0f, 0.0f}, 12.0f, 5.0f, 34.0f, 0x70, 0xea),
};
const CollisionShape kRearShape = Shape(kShapeBox, {0.0f, 3.0f, 2.8f}, 8.0f, 5.0f, 12.0f, 0x70, 0xea);

using platform::crt::Rand01;
TrainWork* WorkOf(Task* task) { return static_cast<TrainWork*>(task->work2); }
// 10430.378 is 65536 / (2 * pi). Yaw 0 looks along +z and 16384, a quarter turn, along +x.
std::int32_t Yaw(float dx, float dz) { return static_cast<std::int32_t>(std::atan2(dx, dz) * 10430.378f); }
// Wraps a difference to the shorter way round: from 0xFF00 to 0x0100 the plain difference is
// -65024, which becomes 512.
std::int16_t Diff16(std::int32_t a) { return static_cast<std::int16_t>(a & 0xffff); }

const qzVector& PointOf(const PathRecord* path, int i) {
    return static_cast<const PathPoint0*>(path->points)[i].position;
}
// The modulo closes the loop, so n points make n segments and the last one runs back to point 0.
float SegmentLength(const PathRecord* path, int i) {
    const qzVector& a = PointOf(path, i);
    const qzVector& b = PointOf(path, (i + 1) % path->count);
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
// Both differences are negated, so a segment running toward -z has yaw 0.
std::int32_t SegmentYaw(const PathRecord* path, int i) {
    const qzVector& a = PointOf(path, i);
    const qzVector& b = PointOf(path, (i + 1) % path->count);
    return Yaw(-(b.x - a.x), -(b.z - a.z));
}

qzMatrix PlacementFrame(const EntityData* e) {
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    return m;
}

// Takes the first free slot. With the table full the train still runs, but TrainFind and the gate
// don't see it.
void TableEnter(Task* task) {
    for (Task*& slot : TrainTable)
        if (!slot) {
            slot = task;
            return;
        }
}
void TableLeave(Task* task) {
    for (Task*& slot : TrainTable)
        if (slot == task) slot = nullptr;
}

void SetNearFlag(EntityData* e, const qzVector& at, float radius) {
    if (PlayerWithinRadius(&at, radius))
        e->flags |= 0x100;
    else
        e->flags &= static_cast<std::uint16_t>(~0x100u);
}

// The low four bits of rot.x choose the track. The result is null for 0 and also for a track that
// failed to load.
const PathRecord* TrackOf(const EntityData* e) {
    const int kind = e->rot.x & 0xf;
    return kind ? TrainTracks[kind % kTrainTracks] : nullptr;
}

// The front and rear points at the stored bogie; the speed counts only while running.
bool Bogies(const EntityData* e, const TrainWork* w, TrainTrackPoint* front, TrainTrackPoint* rear) {
    const float speed = e->mode == kTrainRunning ? w->speed : 0.0f;
    // Both ends start from the same stored bogie, so their spacing along the track stays 50
    // whatever the speed.
    return TrainAdvance(e, w->bogie, speed + 50.0f, front) && TrainAdvance(e, w->bogie, speed, rear);
}

void PlaceMiddle(TrainWork* w, const TrainTrackPoint& front, const TrainTrackPoint& rear) {
    w->mid = {(front.point.x + rear.point.x) * 0.5f, (front.point.y + rear.point.y) * 0.5f,
              (front.point.z + rear.point.z) * 0.5f};
    // Half the wrapped difference is added: rear 0xFF00 and front 0x0100 give 0x10000, a full turn
    // and so yaw 0, where a plain average would give 0x8000 and point the car backwards.
    w->midYaw = rear.heading + Diff16(front.heading - rear.heading) / 2;
    qzMatrix car = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&car, w->mid.x, w->mid.y, w->mid.z);
    qzMtxRotY(&car, w->midYaw);
    // The display and TrainCarryShift use this same offset as the pivot of the pitch sway, so the
    // three must be changed together.
    const qzVector coupling = qzMtxApply(car, {0.0f, 4.5f, -41.0f}, true);
    w->yaw = Yaw(coupling.x - rear.point.x, coupling.z - rear.point.z);
}

// Whether `child` is still one of the train's children (the piece goes when
// it is collected, without telling the train).
bool StillChild(const Task* parent, const Task* child) {
    // Addresses are compared and child is never read through, so it may point at a task that is
    // already gone. The loop copes with a ring of siblings as well as a null end.
    const Task* first = parent->firstChild;
    if (!first || !child) return false;
    const Task* c = first;
    do {
        if (c == child) return true;
        c = c->next;
    } while (c && c != first);
    return false;
}

Task* CollisionChild(Task* parent, const CollisionShape* shapes, int count) {
    Task* child = TaskCreateChild(kTaskEntity, nullptr, parent);
    if (!child) return nullptr;
    CollisionInit(child, shapes, count, 4);
    return child;
}

void Spark(const TrainWork* w, const qzVector& travel, bool braking) {
    qzMatrix car = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&car, w->mid.x, w->mid.y + w->bob + 3.0f, w->mid.z);
    qzMtxRotY(&car, w->midYaw);
    qzMtxRotZ(&car, w->rollSway);
    qzMtxRotX(&car, w->sway2);
    const qzVector at = qzMtxApply(car, {0.0f, 0.0f, 0.0f}, true);
    qzVector up = qzMtxApply(car, {0.0f, braking ? 4.0f : 1.0f, 0.0f}, false);
    // Seven tenths of the car's movement is added, so the spark is carried along with the car.
    up.x += 0.7f * travel.x, up.y += 0.7f * travel.y, up.z += 0.7f * travel.z;
    if (ParticleRecord* p = EffSpawnSnowSmall(&at, &up, 2.0f + 3.0f * Rand01())) p->colour = 0xffc090ffu;
}

} // namespace

void TrainTracksLoad() {
    for (int i = 0; i < kTrainTracks; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "o_pp_gstrain_track_%d", i);
        const auto* data = static_cast<const TrackData*>(DataLibGetSymbol(name));
        // Cleared first, so a track that is missing or has fewer than 2 points ends up null and
        // doesn't keep an entry from an earlier load.
        TrainTracks[i] = nullptr;
        if (!data || !data->points || data->count < 2) continue;
        g_tracks[i] = {data->kind, data->count, data->length, data->points.get(), nullptr};
        TrainTracks[i] = &g_tracks[i];
    }
}

void TrainTracksForget() {
    for (const PathRecord*& t : TrainTracks) t = nullptr;
}

// Setup cuts the ids to five bits, so an id above 31 finds nothing, and 0 gives the first train
// without an id.
Task* TrainFind(int id) {
    for (Task* t : TrainTable)
        if (t && t->entity && static_cast<int>(t->entity->rot.z) == id) return t;
    return nullptr;
}

// Walks a bogie along a looped track by a signed distance. With segments 10 long, fraction 0.8 and
// distance 5, 2 units finish the segment and the other 3 give fraction 0.3 in the next; fraction
// 0.2 and distance -5 end at 0.7 in the one before. A path it can't use returns false and leaves
// out untouched.
bool TrainPathAdvance(const PathRecord* path, TrainBogie bogie, float distance, TrainTrackPoint* out) {
    if (!path || (path->kind & 0x7fff) != kPathPositions || path->count < 2 || !path->points) return false;
    const int n = path->count;
    int i = bogie.index;
    if (i < 0 || i >= n) i = 0;
    float f = bogie.fraction;
    bool wrapped = false;
    float left = std::fabs(distance);
    // Each pass over the whole track without progress (all points equal) ends the walk.
    int steps = 0;
    if (distance > 0.0f) {
        float remaining = std::max(0.0f, SegmentLength(path, i) * (1.0f - f));
        // The limit of 4 * n crossings also caps how far one call can go. A distance that ends
        // exactly on a point stays in the old segment at fraction 1.
        while (left > remaining && steps++ < 4 * n) {
            left -= remaining;
            f = 0.0f;
            if (++i >= n) {
                i = 0;
                wrapped = true;
            }
            remaining = SegmentLength(path, i);
        }
        const float len = SegmentLength(path, i);
        f = len > 0.0f ? f + left / len : 1.0f;
    } else if (distance < 0.0f) {
        float remaining = std::max(0.0f, SegmentLength(path, i) * f);
        while (left > remaining && steps++ < 4 * n) {
            left -= remaining;
            f = 1.0f;
            if (--i < 0) {
                i = n - 1;
                wrapped = true;
            }
            remaining = SegmentLength(path, i);
        }
        const float len = SegmentLength(path, i);
        f = len > 0.0f ? f - left / len : 0.0f;
    }
    // Needed when the step limit cut the walk short: the distance still left would push the
    // fraction outside 0 to 1.
    f = std::min(1.0f, std::max(0.0f, f));
    const qzVector& a = PointOf(path, i);
    const qzVector& b = PointOf(path, (i + 1) % n);
    out->bogie = {i, f};
    out->point = {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
    // The heading blends from this segment's yaw at fraction 0 to the next one's at 1, so it
    // doesn't jump where two segments meet.
    const std::int32_t h0 = SegmentYaw(path, i);
    const std::int32_t h1 = SegmentYaw(path, (i + 1) % n);
    out->heading = h0 + static_cast<std::int32_t>(Diff16(h1 - h0) * f);
    out->wrapped = wrapped;
    return true;
}

// Here fraction is a distance from 0 up to length, not a share of a segment, and index counts
// laps. With length 400, 390 + 20 gives index 1 and fraction 10, and z goes from 190 to 10 - 200 +
// 400 = 210, so the train runs on without a jump when it wraps.
TrainTrackPoint TrainStraightAdvance(TrainBogie bogie, float distance, float length) {
    TrainTrackPoint out{};
    float s = bogie.fraction + distance;
    std::int32_t index = bogie.index;
    if (length > 0.0f) {
        while (s >= length) {
            s -= length;
            ++index;
            out.wrapped = true;
        }
        while (s < 0.0f) {
            s += length;
            --index;
            out.wrapped = true;
        }
    } else {
        // A length of 0 or less would keep the loops above from ending, so they are skipped.
        s = 0.0f;
    }
    out.bogie = {index, s};
    out.point = {0.0f, 0.0f, s - length * 0.5f + length * static_cast<float>(index)};
    out.heading = 0;
    return out;
}

bool TrainAdvance(const EntityData* e, TrainBogie bogie, float distance, TrainTrackPoint* out) {
    if ((e->rot.x & 0xf) == 0) {
        *out = TrainStraightAdvance(bogie, distance, (e->scale.z + 1.0f) * 100.0f);
    } else if (!TrainPathAdvance(TrackOf(e), bogie, distance, out)) {
        return false;
    }
    // Without bit 0x10 the point and heading are relative to the placement and are moved and
    // turned by it; with the bit they are used as they stand.
    if (!(e->rot.x & 0x10)) {
        out->point = qzMtxApply(PlacementFrame(e), out->point, true);
        out->heading += e->rot.y;
    }
    return true;
}

float TrainProgress(const PathRecord* path, TrainBogie bogie) {
    if (!path || path->count < 2) return 0.0f;
    const float p = (static_cast<float>(bogie.index) + bogie.fraction) / static_cast<float>(path->count - 1) * 100.0f;
    return std::min(p, 100.0f);
}

void ObjectGsTrain(Task* task) {
    auto* w = static_cast<TrainWork*>(MemCallocTagged(1, sizeof(TrainWork), kSource, __LINE__));
    if (!w) return;
    task->work2 = w;
    EntityData* e = task->entity;
    e->mode = kTrainRunning;
    e->counter = 2;
    w->opacity = 1.0f;
    task->exec = GsTrainExec;
    task->display = GsTrainDisplay;
    task->destructor = GsTrainDestructor;
    // The id keeps its low five bits before the hidden test: an id made of
    // higher bits only names no train a terminal can fetch, and such a train
    // hidden here would never be shown again; it runs as a placed train.
    e->rot.z &= 0x1f;
    // The command is tested first, so a train that has both a command and an id fades in, while
    // one with just an id waits hidden.
    if (e->command != 0) {
        e->mode = kTrainFadingIn;
        w->opacity = 0.0f;
    } else if (e->rot.z != 0) {
        e->mode = kTrainHidden;
        w->opacity = 0.0f;
    }
    TrainTrackPoint front{}, rear{};
    // When the track can't be used, the car stands at its placement.
    if (Bogies(e, w, &front, &rear)) PlaceMiddle(w, front, rear);
    else w->mid = e->pos;
    w->front = front.point;
    if (const auto* templ = static_cast<const qzObject*>(DataLibGetSymbol("o_pp_gstrain_land"))) {
        w->land = *templ;
        w->land.pos[0] = w->mid.x, w->land.pos[1] = w->mid.y, w->land.pos[2] = w->mid.z;
        w->land.ang[0] = 0, w->land.ang[1] = w->yaw, w->land.ang[2] = 0;
        w->land.scl[0] = w->land.scl[1] = w->land.scl[2] = 1.0f;
        if (w->land.model) {
            LandDynamicAdd(0x8000001u | MineLandSizeClass(MineModelRadius(w->land) + 5.0f), &w->land, task);
            w->landAdded = 1;
        }
    }
    e->flags &= static_cast<std::uint16_t>(~0x100u);
    TableEnter(task);
    w->children[0] = CollisionChild(task, kBodyShapes, 2);
    w->children[1] = CollisionChild(task, &kRearShape, 1);
    // scale.y holds the piece number plus 1, and 0 means none: 3 asks for piece 2. The fraction is
    // dropped, so 0.5 counts as none.
    const int piece = static_cast<int>(e->scale.y);
    if (piece != 0) {
        w->piece = EmeraldPieceCreateAt(task, &w->mid, piece - 1);
        if (w->piece && w->piece->entity) w->piece->entity->index = 2;
    }
}

// Steps the fade, then the movement, and from there the sway, sparks, land object, next speed and
// children. The old yaw, pitch, middle and bogie are saved before the move because later steps
// need the change across the frame.
void GsTrainExec(Task* task) {
    TrainWork* w = WorkOf(task);
    EntityData* e = task->entity;
    const float soundAt[3] = {w->mid.x, w->mid.y, w->mid.z};
    switch (e->mode) {
    case kTrainFadingOut:
        SePlayTimedAt(kRunSound0, task, soundAt, 1, 10, 10);
        // Fading out takes about 72 frames, fading in about 180.
        w->opacity -= 1.0f / 72.0f;
        if (w->opacity < 0.0f) {
            w->opacity = 0.0f;
            e->mode = kTrainHidden;
        }
        break;
    case kTrainFadingIn:
        SePlayTimedAt(kRunSound0, task, soundAt, 1, 10, 10);
        if (w->opacity < 1.0f) w->opacity = std::min(1.0f, w->opacity + 1.0f / 180.0f);
        if (w->opacity >= 1.0f) e->mode = kTrainRunning;
        break;
    // A hidden train stops here, so it neither moves nor puts its children on the collision list.
    case kTrainHidden: e->flags &= static_cast<std::uint16_t>(~0x100u); return;
    default:
        SePlayTimedAt(kRunSound0, task, soundAt, 1, 10, 10);
        SePlayTimedAt(kRunSound1, e, soundAt, 1, 10, 10);
        break;
    }
    const bool near = PlayerWithinRadius(&w->mid, 400.0f) != 0;
    const std::int32_t oldYaw = w->yaw;
    const std::int32_t oldPitch = w->pitchSway;
    const qzVector oldMid = w->mid;
    const TrainBogie oldBogie = w->bogie;
    TrainTrackPoint front{}, rear{};
    if (Bogies(e, w, &front, &rear)) {
        // The front isn't stored as a bogie; the next frame finds it again from this place.
        w->bogie = rear.bogie;
        PlaceMiddle(w, front, rear);
    }
    const float target = e->scale.x + 2.0f;
    // Reversal at the end of the run.
    if (e->counter != 0 && !front.wrapped && !rear.wrapped) --e->counter;
    if (((target > 0.0f && front.wrapped) || (!(target > 0.0f) && rear.wrapped)) && e->counter == 0) {
        w->speed = 0.0f;
        e->counter = 2;
        // scale.x holds the target speed less 2, so the sign is flipped on the sum: 1 stands for a
        // target of 3 and becomes -5, which stands for -3.
        e->scale.x = -(e->scale.x + 2.0f) - 2.0f;
        if (e->command == 2) e->mode = kTrainFadingOut;
    }
    // Lean into the turns, and the sways of the car.
    const std::uint32_t n = StageFrameCounter;
    const float yawChange = static_cast<float>(Diff16(w->yaw - oldYaw));
    // The lean loses 3 percent a frame and is pushed by speed times turn: from rest, speed 2 and a
    // yaw change of 100 give -100, and a following frame without a turn leaves -97. The cosine
    // weakens the push as the lean grows. The limit of 3640 units below is about 20 degrees.
    float lean = 0.97f * static_cast<float>(w->lean) +
                 std::fabs(qzCosAng(2 * w->lean)) * (-0.5f * w->speed) * yawChange;
    lean = std::min(3640.0f, std::max(-3640.0f, lean));
    w->lean = static_cast<std::int32_t>(lean);
    // The product wraps at 2^32, a whole number of turns, so the sways run on without a jump.
    auto ang = [n](std::uint32_t rate) { return static_cast<std::int32_t>(n * rate); };
    w->pitchSway = static_cast<std::int32_t>(qzSinAng(ang(0x1300)) * 0.6f * kDegree);
    // The display draws the car with sway1 and pitchSway, while Spark places its particles with
    // rollSway, sway2 and bob.
    w->sway1 = w->lean + static_cast<std::int32_t>((0.8f * qzSinAng(ang(0x800)) + 0.6f * qzCosAng(ang(0x2f10)) +
                                                    0.7f * qzSinAng(ang(0x1e00))) * kDegree);
    w->rollSway = static_cast<std::int32_t>(qzSinAng(ang(0xb00)) * 0.5f * kDegree);
    w->sway2 = w->lean + static_cast<std::int32_t>((0.5f * qzSinAng(ang(0x400)) + 0.2f * qzCosAng(ang(0x3410)) +
                                                    0.25f * qzSinAng(ang(0xf00))) * kDegree);
    w->bob = qzSinAng(ang(0x1110)) * 2.5f;
    // Braking where the track says, in the running direction.
    if (const PathRecord* path = TrackOf(e); path && e->index == 0) {
        // Straight trains don't get here, because their scale.z sets the length of the line and
        // not a braking point.
        const float before = TrainProgress(path, oldBogie);
        const float after = TrainProgress(path, w->bogie);
        const float at = e->scale.z;
        // With the mark at 60, a step from 59.5 to 60.5 sets off the braking, and a step that
        // starts on 60 doesn't. No new braking starts until index has counted down from 50.
        if ((target > 0.0f && before < at && after >= at) || (target < 0.0f && before > at && after <= at))
            e->index = 50;
    }
    const qzVector travel = {w->mid.x - oldMid.x, w->mid.y - oldMid.y, w->mid.z - oldMid.z};
    if (near && e->mode == kTrainRunning) {
        const bool braking = e->index != 0;
        if (braking) SePlayTimedAt(kBrakeSound, task, soundAt, 1, 5, 10);
        // Braking gives a spark each frame, otherwise about 3 frames in 10 do. The count goes down
        // just here, so it pauses while no player is near.
        if (Rand01() < 0.3f || braking) {
            Spark(w, travel, braking);
            if (braking) --e->index;
        }
        if (!TwoPlayerMode) {
            // The four line sparks start at the car's middle: the points of
            // its wheel pairs belong to the car's model, which names none.
            for (int k = 0; k < 4; ++k) {
                if (!(Rand01() < 0.3f)) continue;
                const qzVector v = {travel.x, travel.y + 1.0f, travel.z};
                LnSparkStart(&v, &w->mid, 1.0f, w->mid.y - 10.0f);
            }
        }
    }
    // What the car does to a player standing on it.
    if (auto* carry = static_cast<TaskWork3*>(task->work3)) {
        carry->w[2].i = -Diff16(w->yaw - oldYaw);
        // w->front still holds last frame's point here, so it must not be updated until after this
        // call.
        const qzVector d = TrainCarryShift(w->front, front.point, w->mid, w->midYaw, oldPitch, w->pitchSway);
        carry->w[4].f = d.x, carry->w[5].f = d.y, carry->w[6].f = d.z;
    }
    w->front = front.point;
    if (w->landAdded) {
        w->land.pos[0] = w->mid.x, w->land.pos[1] = w->mid.y, w->land.pos[2] = w->mid.z;
        // The sways are left out of the land object; the pitch part reaches the player through the
        // carry shift.
        w->land.ang[1] = w->yaw;
        const qzVector centre = MineModelCentre(w->land, e);
        SetNearFlag(e, centre, MineModelRadius(w->land) + 32.0f);
    }
    // The speed moves toward the target (after a reversal, the new one) by 0.1 a frame.
    const float wanted = e->scale.x + 2.0f;
    // Snapping to the target within 0.1 keeps the speed from hopping around it. From 0, a target
    // of 2 takes about 20 frames.
    if (std::fabs(wanted - w->speed) <= 0.1f)
        w->speed = wanted;
    else
        w->speed += wanted > w->speed ? 0.1f : -0.1f;
    // The children follow.
    const bool hidden = e->mode == kTrainHidden;
    for (Task*& c : w->children)
        if (!StillChild(task, c)) c = nullptr;
    if (!StillChild(task, w->piece)) w->piece = nullptr;
    if (Task* c = w->children[0]; c && c->entity) {
        c->entity->pos = w->mid;
        c->entity->rot = {0, w->yaw, 0};
        if (!hidden) CollisionListAdd(c);
    }
    if (Task* c = w->children[1]; c && c->entity) {
        c->entity->pos = {rear.point.x, w->mid.y, rear.point.z};
        c->entity->rot = {0, rear.heading, 0};
        if (!hidden) CollisionListAdd(c);
    }
    if (Task* p = w->piece; p && p->entity) {
        p->entity->pos = {rear.point.x, rear.point.y + 15.0f, rear.point.z};
        p->entity->scale.y = 10.0f;
        p->entity->mode = hidden ? 5 : 4;
        if (p->entity->command == 3) p->entity->command = 1;
    }
}

// One turn takes 65536 / 512 = 128 frames.
std::int32_t GsTrainSpinAngle(std::uint32_t frame) { return static_cast<std::int32_t>((frame * 512u) & 0xffffu); }

// Returns how far the front point moved plus what the change of pitch adds there: the point is
// tilted by the old and the new pitch and the difference is added. With equal pitches the result
// is just newFront - oldFront.
qzVector TrainCarryShift(const qzVector& oldFront, const qzVector& newFront, const qzVector& mid,
                         std::int32_t midYaw, std::int32_t oldPitch, std::int32_t newPitch) {
    // The front point as the swaying body holds it: in the car's frame,
    // measured from the pivot of the pitch sway.
    qzMatrix car = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&car, mid.x, mid.y, mid.z);
    qzMtxRotY(&car, midYaw);
    qzMtxTranslate(&car, 0.0f, 4.5f, -41.0f);
    qzMatrix unturned = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotY(&unturned, -midYaw);
    const qzVector rel = {newFront.x - mid.x, newFront.y - mid.y, newFront.z - mid.z};
    qzVector local = qzMtxApply(unturned, rel, false);
    // Makes the point relative to the pivot. A front point lying on the pivot becomes (0, 0, 0),
    // which no pitch can move.
    local.y -= 4.5f, local.z += 41.0f;
    qzMatrix before = car, after = car;
    qzMtxRotX(&before, oldPitch);
    qzMtxRotX(&after, newPitch);
    const qzVector a = qzMtxApply(before, local, true);
    const qzVector b = qzMtxApply(after, local, true);
    return {newFront.x - oldFront.x + b.x - a.x, newFront.y - oldFront.y + b.y - a.y,
            newFront.z - oldFront.z + b.z - a.z};
}

// A train that shows at all is drawn with more than 0.3: 0.5 gives 0.65. At 0 the result is 0, and
// the display skips the car.
float GsTrainDrawOpacity(float opacity) {
    if (!(opacity > 0.0f)) return 0.0f;
    return opacity >= 1.0f ? 1.0f : 0.7f * opacity + 0.3f;
}

void GsTrainDisplay(Task* task) {
    const TrainWork* w = WorkOf(task);
    const float alpha = GsTrainDrawOpacity(w->opacity);
    if (alpha <= 0.0f) return;
    const float far = TwoPlayerMode ? 800.0f : 2000.0f;
    if (!ViewDepthInRange(&w->mid, 100.0f, far)) return;
    const auto* root = static_cast<const qzObject*>(DataLibGetSymbol("o_pp_gstrain"));
    if (!root || !qzMtxPush()) return;
    qzTexListSetCurrent(&Stage05ObjTex);
    qzMtxTranslateOrTop(nullptr, w->mid.x, w->mid.y, w->mid.z);
    qzMtxRotYOrTop(nullptr, w->midYaw);
    // The move to the pivot comes before the sway turns, so the car rocks about that point and not
    // about its middle.
    qzMtxTranslateOrTop(nullptr, 0.0f, 4.5f, -41.0f);
    qzMtxRotXOrTop(nullptr, w->pitchSway);
    qzMtxRotZOrTop(nullptr, w->sway1);
    // A fading car: its materials' alpha lowered for this draw.
    if (alpha < 1.0f) EffectColourOffsetBegin(alpha - 1.0f, 0.0f, 0.0f, 0.0f);
    // The car's tree holds its parts in order: the body (the root), then as
    // the root's children the second body part, the spinning part and the
    // top part, each drawn at its own place in the swaying body's frame.
    qzModelDrawSetup();
    qzChunkModelCallback(root->model.get());
    // Each part is reached through the one before, so a missing part also leaves out those after
    // it.
    const qzObject* second = root->child.get();
    if (second) qzChunkModelCallback(second->model.get());
    const qzObject* spinner = second ? second->sibling.get() : nullptr;
    // The push and pop keep the spin away from the top part, which starts again from the body's
    // frame.
    if (spinner && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, 0.0f, 20.0f, -2.25f);
        qzMtxRotZOrTop(nullptr, GsTrainSpinAngle(StageFrameCounter));
        qzChunkModelCallback(spinner->model.get());
        qzMtxPop();
    }
    const qzObject* top = spinner ? spinner->sibling.get() : nullptr;
    if (top && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, 0.0f, 37.0f, 17.0f);
        qzChunkModelCallback(top->model.get());
        qzMtxPop();
    }
    // Uses the same test as the begin call above, so the two stay paired.
    if (alpha < 1.0f) EffectColourOffsetEnd();
    qzMtxPop();
}

void GsTrainDestructor(Task* task) {
    TrainWork* w = WorkOf(task);
    TableLeave(task);
    if (!w) return;
    // A child may have gone since the last exec, so each pointer is looked up among the train's
    // children before it is deleted.
    for (Task* c : w->children)
        if (StillChild(task, c)) TaskDelete(c);
    if (StillChild(task, w->piece)) TaskDelete(w->piece);
    // The land object is part of the work record, so it must be unregistered before the record is
    // freed.
    if (w->landAdded) LandDynamicRemove(task, &w->land);
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}
