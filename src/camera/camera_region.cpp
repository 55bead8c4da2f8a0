// Camera regions of the stage's camera files: the three region lists, the
// shape tests (sphere, box, gate), entering and leaving regions that set and
// release mode levels, and the collision regions that objects add at run time.
#include "src/camera/camera_work.h"

#include "src/camera/camera_file.h"
#include "src/core/task.h"
#include "src/player/player.h"

namespace {

CameraRegionRecord* CameraRegionLastAdded;

qzVector RotX(qzVector v, std::int32_t a) {
    const float s = qzSinAng(a), c = qzCosAng(a);
    return {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
}
qzVector RotY(qzVector v, std::int32_t a) {
    const float s = qzSinAng(a), c = qzCosAng(a);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}
qzVector RotZ(qzVector v, std::int32_t a) {
    const float s = qzSinAng(a), c = qzCosAng(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

} // namespace

// A region's frame turns a local point about Z, then X, then Y.
qzVector CameraRegionToLocal(const CameraRegionRecord* r, const qzVector& p) {
    // Undoes CameraRegionToWorld step by step: the centre comes off first, then Y, X and Z with
    // negated angles, the reverse of the order they went on. Another order gives a different point
    // once two angles are nonzero.
    qzVector v = CamSub(p, r->centre);
    if (r->rotation[1]) v = RotY(v, -r->rotation[1]);
    if (r->rotation[0]) v = RotX(v, -r->rotation[0]);
    if (r->rotation[2]) v = RotZ(v, -r->rotation[2]);
    return v;
}

qzVector CameraRegionToWorld(const CameraRegionRecord* r, const qzVector& local) {
    qzVector v = local;
    if (r->rotation[2]) v = RotZ(v, r->rotation[2]);
    if (r->rotation[0]) v = RotX(v, r->rotation[0]);
    if (r->rotation[1]) v = RotY(v, r->rotation[1]);
    return CamAdd(v, r->centre);
}

CameraRegionRecord* CameraRegionListBegin(int list) {
    return list >= 0 && list <= 2 ? reinterpret_cast<CameraRegionRecord*>(CameraRecordSet(list)) : nullptr;
}

CameraRegionRecord* CameraRegionListEnd(int list) {
    if (list < 0 || list > 2) return nullptr;
    unsigned char* begin = CameraRecordSet(list);
    // A list ends where the next record set starts, so list 2 needs set 3 as its end mark.
    unsigned char* end = CameraRecordSet(list + 1);
    if (!begin || !end) return nullptr;
    // The division drops a tail shorter than one record: 400 bytes give 2 records of 152, and the
    // last 96 bytes are not read.
    const std::size_t whole = static_cast<std::size_t>(end - begin) / sizeof(CameraRegionRecord);
    return reinterpret_cast<CameraRegionRecord*>(begin) + whole;
}

int CameraRegionInside(const CameraRegionRecord* r, const qzVector* p, const qzVector* previous) {
    const qzVector d = CamSub(*p, r->centre);
    const float d2 = CamDot(d, d);
    switch (r->shape) {
    case kRegionSphere:
        // The squared radius is compared directly: radius 5 is stored as 25 in size.z, and a point
        // exactly 5 away is outside.
        return d2 < r->size.z ? 1 : 0;
    case kRegionBox: {
        // Cheap rejection before the turns: no point of the box is farther out than its half
        // diagonal. Half sizes 3, 4, 12 give 169, so a point more than 13 away is out at any
        // angle.
        if (d2 > CamDot(r->size, r->size)) return 0;
        const qzVector l = CameraRegionToLocal(r, *p);
        return l.x >= -r->size.x && l.x <= r->size.x && l.y >= -r->size.y && l.y <= r->size.y &&
                       l.z >= -r->size.z && l.z <= r->size.z
                   ? 1
                   : 0;
    }
    case kRegionGate: {
        if (!previous || d2 > r->size.x * r->size.x + r->size.y * r->size.y) return 0;
        const qzVector a = CameraRegionToLocal(r, *previous), b = CameraRegionToLocal(r, *p);
        // The gate lies in the local plane z = 0, and a change of side in either direction counts.
        // Zero belongs to the positive side, so past this line a.z and b.z differ and the division
        // cannot be by zero.
        if ((a.z < 0.0f) == (b.z < 0.0f)) return 0;
        // Fraction of the move at which the plane is met: from z = 2 to z = -6 it is 2 / 8 = 0.25,
        // so x and y are taken a quarter of the way along.
        const float t = a.z / (a.z - b.z);
        const float x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t;
        return x >= -r->size.x && x <= r->size.x && y >= -r->size.y && y <= r->size.y ? 1 : 0;
    }
    default:
        return 0;
    }
}

void CameraRegionExit(int c) {
    const EntityData* player = c >= 0 && c < 2 ? PlayerEntities[c] : nullptr;
    if (!player) return;
    CameraWork& w = CameraWorks[c];
    for (int guard = 0; guard < kCameraLevels && w.top > 0; ++guard) {
        const CameraLevel& top = w.levels[w.top];
        // Releasing goes from the top down and stops at the first level that stays. A level set by
        // a gate stays, since a gate has no inside to leave.
        if (!top.region || (top.param != kRegionSphere && top.param != kRegionBox)) return;
        if (CameraRegionInside(top.region, &player->pos, nullptr)) return;
        CameraReleaseLevel(c, w.top);
    }
}

void CameraRegionEnter(int list, int c) {
    const EntityData* player = c >= 0 && c < 2 ? PlayerEntities[c] : nullptr;
    CameraRegionRecord* r = CameraRegionListBegin(list);
    CameraRegionRecord* end = CameraRegionListEnd(list);
    if (!player || !r) return;
    const qzVector previous = CameraPlayerHistory(c, 1);
    CameraWork& w = CameraWorks[c];
    for (; r < end; ++r) {
        if (r->mode == kCamNone || r->mode == kCamCollision || r->mode == kCamColliLr) continue;
        // Setting the top level's own region again would restart that level while the player stays
        // inside.
        if (r == w.levels[w.top].region) continue;
        // Levels and modes come from the file: a record naming neither is passed over.
        if (r->level < 0 || r->level >= kCameraLevels || r->mode < 0 || r->mode >= kCameraModeCount) continue;
        if (!CameraRegionInside(r, &player->pos, &previous)) continue;
        CameraLevel* level = CameraSetModeParam(c, r->level, r->mode, r->shape);
        if (!level) continue;
        // CameraRegionExit tests the player against this link; it does not release a level without
        // one.
        level->region = r;
        CameraSetAdjust(c, r->level, r->adjust);
    }
}

CameraRegionRecord* CameraCollisionAdd(const std::int32_t record[10]) {
    CameraRegionRecord* r = CameraRegionListBegin(0);
    CameraRegionRecord* end = CameraRegionListEnd(0);
    if (!r || !record) return nullptr;
    for (; r < end; ++r) {
        if (r->mode != kCamNone) continue;
        std::memset(r, 0, sizeof *r);
        r->mode = kCamCollision;
        r->adjust = 0;
        // Level 1 together with kCamCollision is the mark by which CameraRegionsClearAdded finds
        // these records.
        r->level = 1;
        r->shape = record[0];
        // Centre and size are floats carried in integer words, so their bits are copied; a numeric
        // conversion would change the values.
        std::memcpy(&r->centre, &record[1], sizeof r->centre);
        std::memcpy(r->rotation, &record[4], sizeof r->rotation);
        std::memcpy(&r->size, &record[7], sizeof r->size);
        CameraRegionLastAdded = r;
        return r;
    }
    return nullptr;
}

void CameraRegionsClearAdded() {
    for (int list = 0; list < 3; ++list) {
        CameraRegionRecord* end = CameraRegionListEnd(list);
        // Freeing changes the mode alone; the other fields stay until CameraCollisionAdd zeroes
        // the record for reuse.
        for (CameraRegionRecord* r = CameraRegionListBegin(list); r && r < end; ++r)
            if (r->mode == kCamCollision && r->level == 1) r->mode = kCamNone;
    }
}
