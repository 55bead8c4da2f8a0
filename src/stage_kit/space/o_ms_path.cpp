// What stage 44's moving machines share: the walk along a looping path, the
// machine's placement from its path cursor, its moving land and the carrying
// of the players standing on it.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_uv_anim.h"
#include "platform/memory/game_alloc.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/space/ms_objects.h"
#include "src/world/land.h"
#include "src/world/path.h"

namespace {

// A machine is described by a path cursor, made of a segment and a fraction, kept in its work
// block. MachinePlace moves that cursor with PathAdvance and turns it into position and rotation.
// MachineLandStart then makes a private land object at that pose, and after each later move
// MachineCarry writes the players' shifts and brings the land up to the new pose. That order
// matters, because the land holds the previous angles until MachineCarry has compared them with
// the new ones.
constexpr float kAngleUnits = 10430.378f;
constexpr std::uint32_t kEvalLowBits = 0x3;
// Each player's record is seven words long; MachineCarry fills words 1 to 6 and leaves word 0
// alone.
constexpr int kCarryWords = 7;

const PathPoint1* Points(const PathRecord* path) { return static_cast<const PathPoint1*>(path->points); }
// The shortest signed turn between two 16-bit angles, across the wrap too: from 0xFF00 to 0x0100
// it is 512, not -65024.
std::int32_t Diff16(std::int32_t to, std::int32_t from) { return static_cast<std::int16_t>(to - from); }

// The modulo joins the last point to the first, which closes the loop.
float SegmentLength(const PathRecord* path, int i) {
    const qzVector& a = Points(path)[i].position;
    const qzVector& b = Points(path)[(i + 1) % path->count].position;
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Covers 30 per cent of the shortest turn: from 0 towards 1000 it gives 300, then 510. The cast
// drops fractions, so a difference of three units or less no longer moves the angle.
std::int32_t Ease(std::int32_t from, std::int32_t to) {
    return from + static_cast<std::int32_t>(0.3f * static_cast<float>(Diff16(to, from)));
}

} // namespace

// Moves the cursor by a signed distance and reports the pose there through whichever outputs are
// not null. The result is 0 even for a rejected path, whose cursor and outputs stay untouched, so
// callers must preset their outputs.
int PathAdvance(const PathRecord* path, std::int32_t* segment, float* fraction, float distance, qzVector* position,
                qzVector* direction, std::int32_t* angleX, std::int32_t* angleY) {
    if (!path || path->kind != 1 || path->count < 2 || !path->points) return 0;
    const int n = path->count;
    // The double modulo brings negative indices into range as well: -1 on an eight-point path
    // becomes 7.
    int i = ((*segment % n) + n) % n;
    float f = std::fmin(1.0f, std::fmax(0.0f, *fraction));
    // A path whose points all coincide has nowhere to go.
    bool moves = false;
    // Without this check the loops below would never end on such a path, since no segment would
    // use up any distance.
    for (int k = 0; k < n && !moves; ++k) moves = SegmentLength(path, k) > 0.0f;
    if (moves && distance > 0.0f) {
        float left = distance;
        // What is left of the current segment. With segments of 10, a fraction of 0.5 and a
        // distance of 12, the 5 left here are used up and the other 7 end at fraction 0.7 of the
        // next.
        float rest = SegmentLength(path, i) * (1.0f - f);
        while (left > rest) {
            left -= rest;
            i = (i + 1) % n;
            f = 0.0f;
            rest = SegmentLength(path, i);
        }
        const float l = SegmentLength(path, i);
        if (l > 0.0f) f = 1.0f - (rest - left) / l;
    } else if (moves && distance < 0.0f) {
        float left = -distance;
        // Going back, the part already covered is used up first. At fraction 0.2 of a 10-unit
        // segment, a distance of -5 uses 2 and then ends at fraction 0.7 of the previous one.
        float part = SegmentLength(path, i) * f;
        while (left > part) {
            left -= part;
            i = (i + n - 1) % n;
            f = 1.0f;
            part = SegmentLength(path, i);
        }
        const float l = SegmentLength(path, i);
        if (l > 0.0f) f = (part - left) / l;
    }
    *segment = i;
    *fraction = f;
    const PathPoint1& a = Points(path)[i];
    const PathPoint1& b = Points(path)[(i + 1) % n];
    const qzVector d = {b.position.x - a.position.x, b.position.y - a.position.y, b.position.z - a.position.z};
    if (position) *position = {a.position.x + f * d.x, a.position.y + f * d.y, a.position.z + f * d.z};
    // The whole segment vector, not scaled to length one.
    if (direction) *direction = d;
    // Blended along the shortest turn, so a pair of angles on either side of the wrap does not
    // spin the long way round.
    if (angleX) *angleX = a.a + static_cast<std::int32_t>(f * static_cast<float>(Diff16(b.a, a.a)));
    if (angleY) *angleY = a.b + static_cast<std::int32_t>(f * static_cast<float>(Diff16(b.b, a.b)));
    return 0;
}

std::uint32_t MsLandClass(float radiusPlus15, std::uint32_t base) { return base | LandDynamicSizeClass(radiusPlus15); }

MachineWork* MachineWorkOf(Task* task) { return static_cast<MachineWork*>(task->work2); }

// Turns by Z, X and then Y. The land, the riders' shift and the carried piece all rely on this one
// order, so they agree with each other.
qzMatrix MachineMatrix(const qzVector& pos, const qzAngle3& rot) {
    qzMatrix m;
    qzMtxTranslationMake(&m, pos.x, pos.y, pos.z);
    if (rot.z) qzMtxRotZ(&m, rot.z);
    if (rot.x) qzMtxRotX(&m, rot.x);
    if (rot.y) qzMtxRotY(&m, rot.y);
    return m;
}

void MachineLandStart(Task* task, const qzObject* record) {
    MachineWork* w = MachineWorkOf(task);
    const auto* model = record ? static_cast<const qzBasicModel*>(record->model.get()) : nullptr;
    // Leaves land.model null in the cleared block, which is the sign MachineCarry and
    // MachineDestroy use for a machine without land.
    if (!w || !model) return;
    const EntityData* e = task->entity;
    // The machine gets its own copy, so moving the land does not alter the shared record in the
    // data library.
    std::memcpy(&w->land, record, sizeof(qzObject));
    w->land.evalFlags &= ~kEvalLowBits;
    w->land.pos[0] = e->pos.x;
    w->land.pos[1] = e->pos.y;
    w->land.pos[2] = e->pos.z;
    const qzMatrix m = MachineMatrix(e->pos, e->rot);
    MatrixToAnglesB(&m, &w->land.ang[0], &w->land.ang[1], &w->land.ang[2]);
    LandDynamicAdd(MsLandClass(model->radius + 15.0f, 0x08000001u), &w->land, task);
}

void MachineCarry(Task* task, const qzVector& beforePos, const qzAngle3& beforeRot) {
    MachineWork* w = MachineWorkOf(task);
    if (!w || !w->land.model) return;
    const EntityData* e = task->entity;
    const qzMatrix now = MachineMatrix(e->pos, e->rot);
    qzMatrix before = MachineMatrix(beforePos, beforeRot);
    qzMatrix back;
    qzMtxInvert(&back, &before);
    std::int32_t ax, ay, az;
    MatrixToAnglesB(&now, &ax, &ay, &az);
    auto* w3 = static_cast<TaskWork3*>(task->work3);
    for (int p = 0; p < 2; ++p) {
        const EntityData* pe = PlayerEntities[p];
        if (!pe || !w3) continue;
        qzVector local, moved;
        // Takes the player into the machine's old frame and back out through the new one, which
        // gives the place a rider would be carried to. If the machine only slid 5 units along x,
        // the shift is 5 in x, wherever the player is.
        qzPointTransform(&back, &pe->pos, &local, 0);
        qzPointTransform(&now, &local, &moved, 0);
        TaskWord* record = w3->w + p * kCarryWords;
        // The land still holds the angles from the previous call here, so the difference is this
        // call's turn; they are overwritten only after both players are done.
        record[1].i = Diff16(ax, w->land.ang[0]);
        record[2].i = Diff16(ay, w->land.ang[1]);
        record[3].i = Diff16(az, w->land.ang[2]);
        record[4].f = moved.x - pe->pos.x;
        record[5].f = moved.y - pe->pos.y;
        record[6].f = moved.z - pe->pos.z;
    }
    w->land.pos[0] = e->pos.x;
    w->land.pos[1] = e->pos.y;
    w->land.pos[2] = e->pos.z;
    w->land.ang[0] = ax;
    w->land.ang[1] = ay;
    w->land.ang[2] = az;
}

void MachinePlace(qzVector* direction, Task* task, float distance, float ahead, bool averageTilt) {
    MachineWork* w = MachineWorkOf(task);
    EntityData* e = task->entity;
    const auto* path = static_cast<const PathRecord*>(task->spare1.p);
    if (!w || !e || !path) return;
    qzVector p1 = e->pos, p2 = e->pos;
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    PathAdvance(path, &w->segment, &w->fraction, distance, &p1, nullptr, &x1, &y1);
    // Copies of the cursor, so looking ahead does not move the machine itself.
    std::int32_t segment = w->segment;
    float fraction = w->fraction;
    PathAdvance(path, &segment, &fraction, ahead, &p2, nullptr, &x2, &y2);
    // The machine sits halfway between the cursor and the point ahead, like a body resting on two
    // axles.
    e->pos = {(p1.x + p2.x) * 0.5f, (p1.y + p2.y) * 0.5f, (p1.z + p2.z) * 0.5f};
    qzVector d = {p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (direction) *direction = length > 0.0f ? qzVector{d.x / length, d.y / length, d.z / length} : qzVector{};
    std::int32_t tx = x1, tz = y1;
    if (averageTilt) {
        // Half of the shortest difference is added to the first angle, since a plain mean would go
        // wrong across the wrap.
        tx = x1 + Diff16(x2, x1) / 2;
        tz = y1 + Diff16(y2, y1) / 2;
        qzMatrix m;
        qzMtxRotZMake(&m, 0);
        // Takes the tilt back out of the travel vector, so the heading is measured as if the
        // machine stood level.
        qzMtxRotX(&m, -tx);
        qzMtxRotZ(&m, -tz);
        qzVector flat;
        qzVecTransform(&m, &d, &flat);
        d = flat;
    }
    // Converts radians to 65536 units a turn. Travel along +z gives heading 0, and along +x about
    // a quarter turn, 16384.
    const auto heading = static_cast<std::int32_t>(std::atan2(d.x, d.z) * kAngleUnits);
    // A zero distance means placing rather than travelling, so the rotation is set at once;
    // otherwise it eases over several calls.
    if (distance == 0.0f) {
        e->rot = {tx, heading, tz};
    } else {
        e->rot.x = Ease(e->rot.x, tx);
        e->rot.y = Ease(e->rot.y, heading);
        e->rot.z = Ease(e->rot.z, tz);
    }
}

void MachineDestroy(Task* task, const char* source, int line) {
    if (MachineWork* w = MachineWorkOf(task)) {
        // The land and the shadow lie inside the work block, so both are let go before it is
        // freed.
        if (w->land.model) LandDynamicRemove(task, &w->land);
        if (w->shadow.texture) ShadowTexRelease(&w->shadow);
        MemFreeTagged(w, source, line);
    }
    task->work2 = nullptr;
}
