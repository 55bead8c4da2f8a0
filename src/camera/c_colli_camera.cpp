// Camera collision: pushing the working position out of the collision regions,
// sweeping it against the land so that it stops in front of walls, and the
// line test that tells whether the player is hidden from a camera position.
#include "src/camera/camera_work.h"

#include "src/core/task.h"
#include "src/player/pl_collision.h"
#include "src/player/player.h"
#include "src/world/land.h"

#include <cmath>

namespace {

// Corrects a camera's proposed position in two stages. CameraCollisionStep first lets the region
// lists move CameraWorking.position, then sweeps a small sphere from the last view position to the
// result and takes the resolved point on contact. CameraLineBlocked uses the thinner line sweep to
// ask whether land lies between a player and a position. Both sweeps refill the same file-wide
// polygon list through SweepGather, so one must finish before another begins, and both keep their
// query and result in the camera's own sweep record.
constexpr float kSweepLengthMaxSq = 90000.0f;

// A polygon met by a sweep, with its three world vertices.
struct SweepPolygon {
    // The vertex order must agree with the direction of the normal, because InsideTriangle judges
    // each edge by that sign.
    qzVector p[3];
    // Unit length, so a dot product with it is a distance from the plane in world units.
    qzVector normal;
    std::int32_t angleX, angleZ;
    std::uint32_t landFlags;
};
SweepPolygon SweepPolygons[kLandSphereHitMax];
// Only the entries below this count belong to the current sweep; older ones remain in the array
// behind it.
int SweepPolygonCount;

// Whether a point of the triangle's plane lies inside it (edges included).
bool InsideTriangle(const qzVector p[3], const qzVector& n, const qzVector& q) {
    // Each edge crossed with the line to the point must lean the same way as the normal. For
    // (0,0,0), (1,0,0), (0,1,0) with normal +z, the point (0.2,0.2,0) gives 0.2, 0.6 and 0.2 and
    // is inside, while (2,0.2,0) gives -1.2 on the second edge and is out. The small negative
    // limit keeps rounding from opening gaps along shared edges.
    for (int i = 0; i < 3; ++i) {
        const qzVector e = CamSub(p[(i + 1) % 3], p[i]);
        const qzVector d = CamSub(q, p[i]);
        const qzVector cr = {e.y * d.z - e.z * d.y, e.z * d.x - e.x * d.z, e.x * d.y - e.y * d.x};
        if (CamDot(cr, n) < -1e-4f) return false;
    }
    return true;
}

// The polygon's normal turned so that it faces `side`.
qzVector FacingNormal(const SweepPolygon& poly, const qzVector& side) {
    const qzVector n = poly.normal;
    // A `side` exactly on the plane keeps the stored normal.
    return CamDot(CamSub(side, poly.p[0]), n) < 0.0f ? CamScale(n, -1.0f) : n;
}

// Gathers the polygons the sweep's moving sphere meets in the land near it;
// hits behind a polygon's plane are left out unless `keepBehind`.
void SweepGather(const CameraSweepQuery& q, bool sphere, bool keepBehind) {
    SweepPolygonCount = 0;
    LandSphereQuery query{};
    // The gathering radius is fixed and does not follow q.radius; the sweeps do their own exact
    // tests afterwards. A sweep radius above 10 could miss polygons here.
    query.radius = 10.0f;
    query.centre = q.start;
    query.motion = CamSub(q.end, q.start);
    LandPolygonGather(&query);
    for (int i = 0; i < LandCollisionCount && LandCollisionList; ++i) {
        const LandCollisionEntry& e = LandCollisionList[i];
        // One shared bit is enough to leave the land entry out, so the mask lists what to ignore,
        // not what to hit.
        if (e.flags & q.mask) continue;
        if (!e.object || !LandObjectSphereHit(e.object, &query, sphere ? 1 : 0)) continue;
        // The hits are read from index 0 after each object's test, so they are copied out before
        // the next object is tested. Once the list is full, further hits are dropped silently.
        for (int h = 0; h < LandSphereHitCount && SweepPolygonCount < kLandSphereHitMax; ++h) {
            const LandSphereHit& hit = LandSphereHits[h];
            if (hit.startHeight < 0.0f && !keepBehind) continue;
            SweepPolygon& poly = SweepPolygons[SweepPolygonCount++];
            for (int k = 0; k < 3; ++k) poly.p[k] = LandSphereHitTriangles[h][k];
            TriangleNormal(&poly.p[0], &poly.p[1], &poly.p[2], &poly.normal);
            poly.normal = CamUnit(poly.normal);
            poly.angleX = hit.angleX;
            poly.angleZ = hit.angleZ;
            poly.landFlags = e.flags;
        }
    }
}

// Where the segment from a to b crosses the polygon's plane inside it.
bool SegmentCrossing(const SweepPolygon& poly, const qzVector& a, const qzVector& b, qzVector* at) {
    const qzVector& n = poly.normal;
    const float da = CamDot(CamSub(a, poly.p[0]), n), db = CamDot(CamSub(b, poly.p[0]), n);
    // Both ends strictly on one side means no crossing. Equal heights mean the segment runs
    // parallel to the plane, and would divide by zero below. An end lying on the plane still
    // counts.
    if ((da > 0.0f && db > 0.0f) || (da < 0.0f && db < 0.0f) || da == db) return false;
    // Heights of 4 and -1 give 4 / 5 = 0.8 of the way from a to b.
    const qzVector h = CamLerp(a, b, da / (da - db));
    if (!InsideTriangle(poly.p, n, h)) return false;
    *at = h;
    return true;
}

} // namespace

// Returns 1 if anything was touched, with the corrected centre in `resolved`; the normal, angles
// and flags describe the last polygon corrected against.
int CameraSphereSweep(CameraSweepQuery* q, int keepBehind) {
    q->contacts = 0;
    q->resolved = q->end;
    const qzVector travel = CamSub(q->end, q->start);
    // Moves longer than 300 units (300 squared is 90,000) are not tested, so `resolved` stays at
    // the wanted end and a camera jump is not stopped by walls in between.
    if (CamDot(travel, travel) > kSweepLengthMaxSq) return 0;
    SweepGather(*q, true, keepBehind != 0);
    const float r = q->radius;
    const qzVector s = q->start;
    qzVector end = q->end;
    int previous = -1;
    bool first = true, firstContact = false;
    // Moving off one wall can press the sphere into another, so up to three corrections are made,
    // each sweeping from the original start to the newest end. The third result is accepted
    // without another check.
    for (int pass = 0; pass < 3; ++pass) {
        // Lengthened by the radius so that the sphere's leading surface, not its centre, meets the
        // wall.
        const qzVector e2 = CamAdd(end, CamScale(CamUnit(CamSub(end, s)), r));
        int best = -1;
        float bestDistance = 0.0f;
        for (int i = 0; i < SweepPolygonCount; ++i) {
            if (i == previous) continue;
            const SweepPolygon& poly = SweepPolygons[i];
            qzVector h;
            float distance;
            if (SegmentCrossing(poly, s, e2, &h)) {
                distance = CamLength(CamSub(s, h));
            } else {
                // Catches a sphere whose path crosses nothing but which ends closer to the face
                // than its radius, as when sliding along a wall.
                const float height = CamDot(CamSub(end, poly.p[0]), poly.normal);
                const qzVector projection = CamSub(end, CamScale(poly.normal, height));
                if (!(std::fabs(height) < r) || !InsideTriangle(poly.p, poly.normal, projection)) continue;
                distance = CamLength(CamSub(s, projection));
            }
            if (best < 0 || distance < bestDistance) best = i, bestDistance = distance;
        }
        if (best < 0) {
            q->resolved = end;
            break;
        }
        if (first) firstContact = true;
        const SweepPolygon& poly = SweepPolygons[best];
        const qzVector n = FacingNormal(poly, s);
        const float height = CamDot(CamSub(end, poly.p[0]), n);
        // Drops the end onto the plane, then lifts it by the radius on the start's side. With a
        // floor at y = 0, start y 10, end y -2 and radius 3, the end becomes y 3; movement along
        // the floor is kept.
        end = CamAdd(CamSub(end, CamScale(n, height)), CamScale(n, r));
        q->resolved = end;
        q->normal = n;
        q->angleX = poly.angleX;
        q->angleZ = poly.angleZ;
        q->landFlags = poly.landFlags;
        ++q->contacts;
        // Only the polygon just handled is skipped, so the first wall can be met again in the
        // third pass.
        previous = best;
        first = false;
    }
    return firstContact ? 1 : 0;
}

// Finds the crossing nearest the start. Unlike the sphere sweep it ignores q.radius, stops right
// on the surface and leaves the normal unturned.
int CameraLineSweep(CameraSweepQuery* q) {
    q->contacts = 0;
    q->resolved = q->end;
    const qzVector travel = CamSub(q->end, q->start);
    if (CamDot(travel, travel) > kSweepLengthMaxSq) return 0;
    SweepGather(*q, false, false);
    int best = -1;
    float bestDistance = 0.0f;
    qzVector bestPoint{};
    for (int i = 0; i < SweepPolygonCount; ++i) {
        qzVector h;
        if (!SegmentCrossing(SweepPolygons[i], q->start, q->end, &h)) continue;
        const float d = CamLength(CamSub(h, q->start));
        if (best < 0 || d < bestDistance) best = i, bestDistance = d, bestPoint = h;
    }
    if (best < 0) return 0;
    const SweepPolygon& poly = SweepPolygons[best];
    q->resolved = bestPoint;
    q->normal = poly.normal;
    q->angleX = poly.angleX;
    q->angleZ = poly.angleZ;
    q->landFlags = poly.landFlags;
    q->contacts = 1;
    return 1;
}

// Without a player or a position the answer is 0, not blocked, as it is beyond the 300-unit sweep
// limit. The test overwrites the camera's sweep record.
int CameraLineBlocked(const qzVector* position, int c) {
    const EntityData* player = c >= 0 && c < 8 ? PlayerEntities[c] : nullptr;
    if (!player || !position) return 0;
    CameraWork& camera = CameraWorks[c];
    qzVector facing = {1.0f, 0.0f, 0.0f};
    PlayerVecToWorld(&facing, player);
    CameraSweepQuery& q = camera.sweep;
    // Starts one unit behind the head point, against the player's facing.
    q.start = CamSub(CameraHeadPoint(&camera), facing);
    q.end = *position;
    // Lacks the 0x800000 bit that CameraCollisionStep also masks, so land carrying only that bit
    // can hide the player yet does not stop the camera.
    q.mask = 0x2002;
    q.radius = 0.0f;
    return CameraLineSweep(&q);
}

namespace {

void PushOutOfSphere(const CameraRegionRecord* r, qzVector* position) {
    const qzVector d = CamSub(*position, r->centre);
    // size.z is compared with a squared distance while size.x is the distance moved out to: with 5
    // in x and 25 in z, a point 3 from the centre (9 < 25) goes to 5.
    if (!(CamDot(d, d) < r->size.z)) return;
    qzVector u = CamUnit(d);
    // A point at the centre has no outward direction, so it leaves straight up.
    if (u.x == 0.0f && u.y == 0.0f && u.z == 0.0f) u = {0.0f, 1.0f, 0.0f};
    *position = CamAdd(r->centre, CamScale(u, r->size.x));
}

void PushOutOfBox(const CameraRegionRecord* r, qzVector* position) {
    if (!CameraRegionInside(r, position, nullptr)) return;
    qzVector l = CameraRegionToLocal(r, *position);
    // Depth below each pair of faces; the shallowest axis gives the shortest way out. Half sizes
    // (10,4,6) with local (2,1,-5) give depths 8, 3 and 1, so z becomes -6.
    const float px = r->size.x - std::fabs(l.x), py = r->size.y - std::fabs(l.y), pz = r->size.z - std::fabs(l.z);
    if (pz < px && pz < py) l.z = l.z < 0.0f ? -r->size.z : r->size.z;
    else if (px > py) l.y = l.y < 0.0f ? -r->size.y : r->size.y;
    else l.x = l.x < 0.0f ? -r->size.x : r->size.x;
    *position = CameraRegionToWorld(r, l);
}

// Moves a position inside a region out to the region's surface along the
// line from `from` through it.
void PushOutAlongLine(const CameraRegionRecord* r, const qzVector& from, qzVector* position) {
    if (!CameraRegionInside(r, position, nullptr)) return;
    if (r->shape == kRegionSphere) {
        const qzVector d = CamSub(*position, from), f = CamSub(from, r->centre);
        const float a = CamDot(d, d), b = 2.0f * CamDot(f, d), cc = CamDot(f, f) - r->size.x * r->size.x;
        const float disc = b * b - 4.0f * a * cc;
        if (a <= 0.0f || disc < 0.0f) return;
        // The larger root is where the line leaves the sphere. Radius 5, `from` at the centre and
        // a position 2 away give a = 4, b = 0, t = 20 / 8 = 2.5, which lands 5 from the centre.
        const float t = (-b + std::sqrt(disc)) / (2.0f * a);
        *position = CamAdd(from, CamScale(d, t));
        return;
    }
    const qzVector lf = CameraRegionToLocal(r, from), lp = CameraRegionToLocal(r, *position);
    const qzVector d = CamSub(lp, lf);
    const float half[3] = {r->size.x, r->size.y, r->size.z};
    const float o[3] = {lf.x, lf.y, lf.z}, dv[3] = {d.x, d.y, d.z};
    float best = -1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        if (dv[axis] == 0.0f) continue;
        // Only the face the line is heading for can be its exit on this axis.
        const float face = dv[axis] > 0.0f ? half[axis] : -half[axis];
        const float t = (face - o[axis]) / dv[axis];
        if (t <= 0.0f) continue;
        bool within = true;
        for (int k = 0; k < 3; ++k)
            if (k != axis && std::fabs(o[k] + dv[k] * t) > half[k]) within = false;
        // Half sizes (10,4,6) and a local line from the origin through (5,1,0) give t = 2 on x,
        // valid since y is 2 there; t = 4 on y fails because x would be 20. The point moves to
        // (10,2,0).
        if (within && (best < 0.0f || t < best)) best = t;
    }
    if (best > 0.0f) *position = CameraRegionToWorld(r, CamAdd(lf, CamScale(d, best)));
}

// Regions act in list order on the already moved position, so a later push can undo an earlier
// one.
void RegionListCollide(int list, int c) {
    CameraRegionRecord* end = CameraRegionListEnd(list);
    const CameraWork& camera = CameraWorks[c];
    for (CameraRegionRecord* r = CameraRegionListBegin(list); r && r < end; ++r) {
        if (r->mode == kCamCollision) {
            if (r->shape == kRegionSphere) PushOutOfSphere(r, &CameraWorking.position);
            else if (r->shape == kRegionBox) PushOutOfBox(r, &CameraWorking.position);
        } else if (r->mode == kCamColliLr) {
            // This mode tests the target, not the camera. Being inside locks the orbit at once,
            // but the position moves only while the camera is still, not in autoHunter, and one of
            // the two pad bits is held.
            if (!CameraRegionInside(r, &CameraWorking.target, nullptr)) continue;
            CameraOrbitLock[c] = 1;
            if (!camera.autoHunter && camera.still && (CameraPadHeld(c) & 0x30000u))
                PushOutAlongLine(r, CameraWorking.target, &CameraWorking.position);
        }
    }
}

} // namespace

void CameraCollisionStep(int c) {
    if (c < 0 || c >= kCameraMax) return;
    CameraWork& camera = CameraWorks[c];
    // Cleared before the lists run, since they are what sets it again for this step.
    CameraOrbitLock[c] = 0;
    RegionListCollide(0, c);
    // List 0 applies to every camera; cameras 0 and 1 also have lists 1 and 2 of their own.
    if (c < 2) RegionListCollide(c + 1, c);
    CameraSweepQuery& q = camera.sweep;
    // Sweeping after the region pushes, from where the view last stood, stops a push from carrying
    // the camera through a wall.
    q.start = camera.view.position;
    q.end = CameraWorking.position;
    q.mask = 0x802002;
    q.radius = 3.0f;
    if (CameraSphereSweep(&q)) CameraWorking.position = q.resolved;
    CameraWorking.form = 0;
}
