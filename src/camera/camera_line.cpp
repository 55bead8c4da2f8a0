// The SPACE camera: the camera rides the stage's camera lines. The player is
// measured against the segments between path points; the camera stands on a
// smooth curve through the chain's camera points (or between two of them),
// eased in from where it was. Indices and chains come from the file: every
// index is range-checked and every walk is bounded by the buffer's records.
#include "src/camera/camera_work.h"

#include "src/camera/camera_file.h"
#include "src/core/keyed_curve.h"
#include "src/core/task.h"

#include <cmath>

namespace {

// Kept behind the tracking work that the BRAWLKN fallback lays over the level.
struct SpaceWork {
    std::int32_t state;
    std::int32_t n;
    std::int32_t m;
    qzVector foot;
};
constexpr std::size_t kSpaceWorkOffset = kTrackWorkSize;

SpaceWork* SpaceWorkOf(CameraLevel* level) {
    static_assert(kSpaceWorkOffset + sizeof(SpaceWork) <= sizeof(CameraLevel::work));
    return reinterpret_cast<SpaceWork*>(level->work + kSpaceWorkOffset);
}

bool ValidIndex(int i) { return i >= 0 && i < kCameraLinePoints; }

float Dist(const qzVector& a, const qzVector& b) { return CamLength(CamSub(a, b)); }

float Component(const qzVector& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Chain list keys (the camera points in list order) of the last list made.
qzVector ChainKeys[kCameraLinePoints + 4];

} // namespace

// The segment from b's path point to a's: the player's distance from it (and
// the foot F), or -1 when the foot lies outside it or too far.
float CameraLineSegmentTest(const CameraLinePoint* points, int a, int b, const qzVector& p, qzVector* foot) {
    if (!ValidIndex(a) || !ValidIndex(b)) return -1.0f;
    const CameraLinePoint& pa = points[a];
    const CameraLinePoint& pb = points[b];
    const qzVector ab = CamSub(pa.pathPoint, pb.pathPoint);
    const float len2 = CamDot(ab, ab);
    if (len2 <= 0.0f) return -1.0f;
    const float t = CamDot(CamSub(p, pb.pathPoint), ab) / len2;
    const qzVector f = CamAdd(pb.pathPoint, CamScale(ab, t));
    const qzVector mid = CamScale(CamAdd(pa.pathPoint, pb.pathPoint), 0.5f);
    const qzVector fm = CamSub(f, mid);
    if (CamDot(fm, fm) > len2 * 0.25f) return -1.0f;
    const qzVector pf = CamSub(p, f);
    const float d2 = CamDot(pf, pf);
    const float distance = d2 < 0.025f ? 0.0f : std::sqrt(d2);
    float allowed = 50.0f;
    if (pa.width >= 50.0f && pb.width >= 50.0f) {
        for (int axis = 0; axis < 3; ++axis) {
            const float span = Component(ab, axis);
            if (span == 0.0f) continue;
            const float s = (Component(f, axis) - Component(pb.pathPoint, axis)) / span;
            allowed = pb.width + (pa.width - pb.width) * s;
            break;
        }
    }
    if (distance > allowed) return -1.0f;
    *foot = f;
    return distance;
}

// The predecessor of x: the first of its links whose next is x; -1 when none.
int CameraLinePredecessor(const CameraLinePoint* points, int x) {
    if (!ValidIndex(x)) return -1;
    for (const std::int16_t k : points[x].links)
        if (ValidIndex(k) && points[k].next == x) return k;
    return -1;
}

// The chain list from a: the head twice, the chain along `next`, the last
// point twice. Writes the camera points into ChainKeys; returns the list
// length and a's place, or 0 when a has no next, the chain has fewer than three
// points, or the chain leads back to itself.
int CameraLineChainList(const CameraLinePoint* points, int a, int* place) {
    if (!ValidIndex(a) || !ValidIndex(points[a].next)) return 0;
    int head = a, steps = 0;
    for (int p = CameraLinePredecessor(points, head); p >= 0; p = CameraLinePredecessor(points, head)) {
        head = p;
        if (++steps >= kCameraLinePoints) return 0; // a cycle
    }
    int count = 0;
    ChainKeys[count++] = points[head].cameraPoint;
    int found = -1, last = head;
    for (int i = head; ValidIndex(i); i = points[i].next) {
        if (count >= kCameraLinePoints + 1) return 0; // a cycle
        if (i == a && found < 0) found = count;
        ChainKeys[count++] = points[i].cameraPoint;
        last = i;
    }
    ChainKeys[count++] = points[last].cameraPoint;
    if (count < 5 || found < 0) return 0;
    *place = found;
    return count;
}

void CameraModeSpace(CameraWork* camera, CameraLevel* level) {
    const int c = CameraIndexOf(camera);
    CameraRegionRecord* r = level->region;
    if (!r) {
        if (camera->top < kCameraLevels) CameraSetMode(c, camera->top, kCamBrawlkn);
        return;
    }
    const EntityData* player = CameraPlayer(camera);
    if (!player) return;
    SpaceWork* w = SpaceWorkOf(level);
    const qzVector p = player->pos;
    const float head = CameraHead(camera);
    const qzVector headPoint = {p.x, p.y + head, p.z};
    const CameraLinePoint* points = reinterpret_cast<const CameraLinePoint*>(CameraLineTable(c));
    if (level->counter == 0) {
        CameraSetAdjust(c, camera->top, kAdjRelative3);
        w->state = 0;
        w->n = w->m = -1;
        r->cameraPosition = p;
    }

    bool place = false;
    if (!points) {
        // Cameras 2 and 3 have no line buffer: no point is ever found, so they
        // take the fallback of step 9 and keep their distance from the player.
        w->state = 1;
    } else if (w->state == 2) {
        qzVector f;
        if (CameraLineSegmentTest(points, w->m, w->n, p, &f) >= 0.0f) {
            w->foot = f;
            place = true;
        } else {
            w->state = 1;
        }
    } else if (w->state == 0) {
        w->state = 1;
    }

    if (!place && w->state == 1 && points) {
        // 5. The nearest active point and its best segment.
        int n = -1;
        float nearest = 10000.0f;
        for (int i = 0; i < kCameraLinePoints; ++i) {
            if (!points[i].active) continue;
            const float d = Dist(points[i].pathPoint, p);
            if (d < nearest) nearest = d, n = i;
        }
        if (n >= 0) {
            int m = -1, links = 0, lastLink = -1;
            float best = 30000.0f;
            for (const std::int16_t k : points[n].links) {
                if (k == -1) continue;
                ++links;
                if (!ValidIndex(k)) continue;
                lastLink = k;
                qzVector f;
                const float d = CameraLineSegmentTest(points, k, n, p, &f);
                if (d >= 0.0f && d < best) best = d, m = k, w->foot = f;
            }
            // 6.
            if (m >= 0) {
                for (int i = 0; i < kCameraLinePoints && !place; ++i)
                    if (points[i].active && Dist(points[i].cameraPoint, camera->view.position) < 10000.0f) place = true;
                if (place) {
                    w->n = n, w->m = m;
                    w->state = 2;
                }
            } else if (links >= 2 && lastLink >= 0 && Dist(p, points[n].pathPoint) < 50.0f) {
                w->n = n, w->m = lastLink;
                w->foot = points[n].pathPoint;
                w->state = 2;
                place = true;
            } else {
                w->n = -1;
            }
        } else {
            w->n = -1;
        }
    }

    if (place) {
        // 7. Placement on the chain's curve or between the two points.
        const int n = w->n, m = w->m;
        const CameraLinePoint& pn = points[n];
        const CameraLinePoint& pm = points[m];
        const qzVector f = w->foot;
        const bool nAfterM = pm.next == n, mAfterN = pn.next == m;
        qzVector position, target;
        bool listed = false;
        if (nAfterM || mAfterN) {
            int at = 0;
            const int from = nAfterM ? m : n;
            const int count = CameraLineChainList(points, from, &at);
            if (count) {
                const float segment = nAfterM ? Dist(pn.pathPoint, pm.pathPoint) : Dist(pm.pathPoint, pn.pathPoint);
                const float along = nAfterM ? Dist(f, pm.pathPoint) : Dist(f, pn.pathPoint);
                const float key = static_cast<float>(at) + along / segment;
                KeyedCurve curve = {ChainKeys, count, "FFF", &position, 1};
                KeyedCurveEvaluate(&curve, key);
                if (key < static_cast<float>(count - 3)) {
                    curve.output = &target;
                    KeyedCurveEvaluate(&curve, key + 1.0f);
                } else {
                    target = headPoint;
                }
                listed = true;
            }
        }
        if (!listed) {
            const float segment = Dist(pm.pathPoint, pn.pathPoint);
            const float s = segment > 0.0f ? Dist(f, pn.pathPoint) / segment : 0.0f;
            position = CamAdd(pn.cameraPoint, CamScale(CamSub(pm.cameraPoint, pn.cameraPoint), s));
            target = headPoint;
        }
        if ((nAfterM || mAfterN) && pn.pull) {
            qzVector o = CamSub(p, f);
            if (nAfterM) {
                o.y *= 0.5f;
            } else {
                o.x *= 0.8f, o.z *= 0.8f, o.y *= 0.5f;
            }
            position = CamAdd(position, o);
            target = CamAdd(target, o);
        }
        // 8.
        position = CamLerp(camera->view.position, position, 0.3f);
        target = CamLerp(camera->view.target, target, 0.3f);
        r->cameraPosition = position;
        r->point = target;
        r->roll = 0;
        CameraModeFix(camera, level);
        CameraWorking.autoFlag = r->word88 == 0 ? 1 : 0;
    } else if (r->word88 == 0) {
        // 9. No usable point: the tracking camera, or a look at the player.
        CameraModeBrawlkn(camera, level);
    } else {
        CameraWorking.target = headPoint;
        CameraWorking.form = 0;
        CameraWorking.autoFlag = 0;
    }

    // 10, 11.
    if (w->state != 2) {
        float dx = CameraWorking.position.x - p.x, dz = CameraWorking.position.z - p.z;
        if (std::sqrt(dx * dx + dz * dz) < 30.0f) {
            if (dx == 0.0f && dz == 0.0f) dx = 0.01f;
            const float l = std::sqrt(dx * dx + dz * dz);
            CameraWorking.position.x = p.x + dx / l * 30.0f;
            CameraWorking.position.z = p.z + dz / l * 30.0f;
        }
    }
    CameraWorking.collision = r->word92 == 0 ? 1 : 0;
}
