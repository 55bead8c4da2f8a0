// The land polygon cache and the land queries: once per step the models of
// the land objects near the players become world-space triangles, bucketed
// by height and kept while their object stays near; the moving-sphere,
// floor-and-ceiling, six-axis, ray and direct probes test against them.
#include <cmath>
#include <cstring>

#include "graphics/math/qz_geometry.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "src/collision/c_colli.h"
#include "src/world/land.h"

namespace {
// About 65536 / (2 pi): turns radians into the 16-bit angles used here. A quarter turn, pi / 2,
// gives just over 16384 and truncates to 0x4000.
constexpr double kK = 10430.38043493439;

// Fixed storage for both pools. Entries and polygons move between the free lists and the used
// chains by pointer and are not allocated after start.
LandPolygonCacheEntry g_entries[kLandCacheEntries];
LandPolygon g_polygons[kLandPolygons];
LandPolygonCacheEntry* g_freeEntries;
int g_freeEntryCount;
LandPolygon* g_freePolygons;
int g_freePolygonCount;
// One slice of the object being built, as a doubly linked chain. Build clears all the buckets and
// BucketsJoin strings them together, so nothing in them carries over to the next object.
struct Bucket {
    LandPolygon* first;
    LandPolygon* last;
};
Bucket g_buckets[128];

qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
qzVector Add(const qzVector& a, const qzVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
float Dot(const qzVector& a, const qzVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
qzVector Cross(const qzVector& a, const qzVector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
void Identity(qzMatrix* m) {
    std::memset(m, 0, sizeof *m);
    m->m[0] = m->m[5] = m->m[10] = 1.0f;
}
// Pass translate as false for directions and offsets, which must turn with the matrix but not move
// with it.
qzVector Apply(const qzMatrix& m, const qzVector& v, bool translate) {
    qzVector out;
    qzPointTransform(&m, &v, &out, translate ? 0 : 1);
    return out;
}
// A zero vector has no direction, so a triangle without area gets the caller's fallback instead of
// a division by zero.
qzVector Unit(const qzVector& v, const qzVector& fallback) {
    const float l = std::sqrt(Dot(v, v));
    if (l == 0.0f) return fallback;
    return {v.x / l, v.y / l, v.z / l};
}

const qzBasicModel* ModelOf(const qzObject* o) { return static_cast<const qzBasicModel*>(o->model.get()); }

// The node's own transform, whatever its evaluation flags: translate, then
// about Z, Y and X, then scale.
void NodeTransform(qzMatrix* m, const qzObject* o) {
    qzMtxTranslate(m, o->pos[0], o->pos[1], o->pos[2]);
    qzMtxRotZ(m, o->ang[2]);
    qzMtxRotY(m, o->ang[1]);
    qzMtxRotX(m, o->ang[0]);
    qzMtxScaleV(m, o->scl[0], o->scl[1], o->scl[2]);
}

// Refuses the last free polygon, so the free list keeps at least one node. The polygon comes back
// with its old contents, and ModelToPolygons fills every field itself.
LandPolygon* PolygonAlloc() {
    if (g_freePolygonCount <= 1) return nullptr;
    LandPolygon* p = g_freePolygons;
    g_freePolygons = p->next;
    --g_freePolygonCount;
    return p;
}

// Splices the whole chain onto the free list through e->last. The walk is there for the count, and
// it needs the null that ends the chain, so BucketsJoin must have run on the entry first.
void PolygonsRelease(LandPolygonCacheEntry* e) {
    if (!e->first) return;
    int n = 0;
    for (LandPolygon* p = e->first; p; p = p->next) ++n;
    e->last->next = g_freePolygons;
    g_freePolygons = e->first;
    g_freePolygonCount += n;
    e->first = e->last = nullptr;
}

// Calls `tri` with each triangle (P0, P1, P2 in the cache's winding) of a
// model's mesh sets, its vertices fetched through `fetch`; stops when `tri`
// returns false (and returns false).
template <typename Fetch, typename Tri>
bool ForEachTriangle(const qzBasicModel* model, Fetch fetch, Tri tri) {
    const qzMeshSet* sets = model->meshSets.get();
    const qzMaterial* materials = model->materials.get();
    if (!sets) return true;
    // Holds the corners of one primitive or strip, already fetched, so a vertex shared by
    // neighbouring strip triangles is transformed once per strip.
    qzVector u[1024];
    for (int s = 0; s < model->meshSetCount; ++s) {
        const qzMeshSet& set = sets[s];
        // The top two bits give the primitive type and the low 14 the material index. Without a
        // material table the attribute is 0, which makes the triangles one-sided.
        const std::uint16_t type = set.typeMaterial & 0xC000;
        const std::uint32_t attribute = materials ? materials[set.typeMaterial & 0x3FFF].attribute : 0u;
        const std::int16_t* idx = set.indices.get();
        if (!idx) continue;
        for (int m = 0; m < set.meshCount; ++m) {
            int n, flip = 0, advance;
            if (type == kQzMeshTriangles) {
                n = advance = 3;
            } else if (type == kQzMeshQuads) {
                n = advance = 4;
            } else {
                // Each strip starts with its own header word: 15 bits of length, and a top bit
                // that swaps the winding of the first triangle. 0x8004 means four corners, with
                // the first triangle reversed.
                const auto header = static_cast<std::uint16_t>(*idx++);
                advance = header & 0x7FFF;
                // Corners past 1024 are dropped to fit the buffer, but advance keeps the full
                // length so that idx still lands on the next strip's header.
                n = advance > 1024 ? 1024 : advance;
                flip = header >> 15;
            }
            for (int i = 0; i < n; ++i) u[i] = fetch(static_cast<std::uint16_t>(idx[i]));
            idx += advance;
            // Triangles and quads go through the strip loop too: three corners give one triangle,
            // and four give (0, 1, 2) and (1, 3, 2). Swapping the last two corners on every second
            // step keeps all the normals of a strip on one side.
            for (int i = 0; i + 2 < n; ++i) {
                const bool even = ((i + flip) & 1) == 0;
                if (!tri(u[i], even ? u[i + 1] : u[i + 2], even ? u[i + 2] : u[i + 1], attribute)) return false;
            }
        }
    }
    return true;
}

// Adds the model's triangles to the buckets, not to the entry's chain, and grows the entry's
// zExtent. A missing model or vertex list counts as success, so a node that is just a joint does
// not stop the tree.
bool ModelToPolygons(LandPolygonCacheEntry* e, const qzBasicModel* model, const qzMatrix& m) {
    if (!model) return true;
    const qzVector* vertices = model->vertices.get();
    if (!vertices) return true;
    return ForEachTriangle(
        model, [&](int i) { return Apply(m, vertices[i], true); },
        [&](const qzVector& p0, const qzVector& p1, const qzVector& p2, std::uint32_t attribute) {
            const double third = 0.3333;
            const qzVector c = {static_cast<float>((p0.x + p1.x + p2.x) * third),
                                static_cast<float>((p0.y + p1.y + p2.y) * third),
                                static_cast<float>((p0.z + p1.z + p2.z) * third)};
            LandPolygon* poly = PolygonAlloc();
            if (!poly) return false;
            // Slices are 16 units deep along world z, with number 64 at the object's centre. A
            // centroid 40 beyond the centre goes to 64 + 2 = 66, one 40 before it to 64 - 3 = 61.
            // Anything further out is clamped into the end slices.
            int bucket = (static_cast<int>(c.z - e->centre.z) >> 4) + 64;
            bucket = bucket < 0 ? 0 : bucket > 127 ? 127 : bucket;
            Bucket& b = g_buckets[bucket];
            // New polygons go in at the front, so the first one to enter a bucket stays its last,
            // with a null next.
            poly->prev = nullptr;
            poly->next = b.first;
            if (b.first) b.first->prev = poly;
            else b.last = poly;
            b.first = poly;
            poly->centroid = c;
            poly->p[0] = p0, poly->p[1] = p1, poly->p[2] = p2;
            // The squared distance from the centroid to the farthest corner, used by
            // LandPolygonGather as the triangle's size.
            float r = 0.0f;
            for (const qzVector& v : poly->p) r = std::fmax(r, Dot(Sub(v, c), Sub(v, c)));
            poly->radiusSq = r;
            poly->attribute = attribute;
            // The longest z span of any triangle in the object. The gather searches by centroid
            // and widens its window by this much, because a triangle can reach into the window
            // while its centroid lies outside.
            e->zExtent = std::fmax(e->zExtent, std::fmax(std::fabs(p0.z - p1.z), std::fmax(std::fabs(p1.z - p2.z), std::fabs(p0.z - p2.z))));
            return true;
        });
}

// Children first, then the node's own model; null when the pool ran out.
const qzObject* TreeToPolygons(LandPolygonCacheEntry* e, const qzObject* node, const qzMatrix& parent, bool& failed) {
    qzMatrix m = parent;
    NodeTransform(&m, node);
    for (const qzObject* c = node->child.get(); c;) {
        c = TreeToPolygons(e, c, m, failed);
        if (failed) return nullptr;
    }
    if (!ModelToPolygons(e, ModelOf(node), m)) {
        failed = true;
        return nullptr;
    }
    return node->sibling.get();
}

// Joins the filled buckets in rising z into the entry's chain, which LandPolygonGather walks from
// either end. Within one bucket the order is latest first. With no polygons at all, first and last
// stay null.
void BucketsJoin(LandPolygonCacheEntry* e) {
    LandPolygon* tail = nullptr;
    for (Bucket& b : g_buckets) {
        if (!b.first) continue;
        if (tail) {
            tail->next = b.first;
            b.first->prev = tail;
        } else {
            e->first = b.first;
        }
        tail = b.last;
    }
    e->last = tail;
    if (tail) tail->next = nullptr;
}

// Takes an entry from the free list and fills it from the object's model tree. Like PolygonAlloc
// it leaves one entry free, which LandPolygonCacheUpdate relies on to tell a running cache from
// one not yet set up.
void Build(const LandCollisionEntry& near) {
    if (g_freeEntryCount <= 1 || !near.object) return;
    LandPolygonCacheEntry* e = g_freeEntries;
    g_freeEntries = e->next;
    --g_freeEntryCount;
    // prevNext holds the address of whichever pointer leads to this entry, either the list head or
    // the previous entry's next, so Evict can unlink it without a special case for the head.
    e->next = LandCacheUsed;
    if (LandCacheUsed) LandCacheUsed->prevNext = &e->next;
    e->prevNext = &LandCacheUsed;
    LandCacheUsed = e;
    std::memset(g_buckets, 0, sizeof g_buckets);
    qzMatrix m;
    Identity(&m);
    NodeTransform(&m, near.object);
    const qzBasicModel* root = ModelOf(near.object);
    const qzVector centre = root ? qzVector{root->centre[0], root->centre[1], root->centre[2]} : qzVector{};
    // Must be set before the tree is walked, since the buckets are measured from it. It is the
    // root model's centre in world space, or the object's position when the root has no model.
    e->centre = Apply(m, centre, true);
    e->object = near.object;
    e->flags = near.flags;
    e->first = e->last = nullptr;
    e->gatherStart = -1;
    e->gatherCount = 0;
    e->zExtent = 0.0f;
    // Back to identity, because TreeToPolygons applies the root's own transform again.
    Identity(&m);
    bool failed = false;
    TreeToPolygons(e, near.object, m, failed);
    // Runs even after a failure. Polygons made before the pool ran out are then still in the
    // chain, where they can be tested against and later released.
    BucketsJoin(e);
}

// Gives back the polygons, unlinks the entry and puts it on the free list. This overwrites
// e->next, so a caller walking the used list must read the next entry beforehand.
void Evict(LandPolygonCacheEntry* e) {
    PolygonsRelease(e);
    *e->prevNext = e->next;
    if (e->next) e->next->prevNext = e->prevNext;
    e->object = nullptr;
    e->next = g_freeEntries;
    g_freeEntries = e;
    ++g_freeEntryCount;
}

// With requirePlain, an object flagged kLandRebuilt counts as absent. That is how the update
// evicts such objects every step even while they stay near.
bool InCollisionList(const qzObject* object, bool requirePlain) {
    if (!LandCollisionList || !object) return false;
    for (int i = 0; i < LandCollisionCount; ++i) {
        const LandCollisionEntry& c = LandCollisionList[i];
        if (c.object == object && (!requirePlain || !(c.flags & kLandRebuilt))) return true;
    }
    return false;
}

// Finds the cached entry by object address. An object whose model gave no polygons still has an
// entry, so it is not built again every step.
LandPolygonCacheEntry* EntryOf(const qzObject* object) {
    if (!object) return nullptr;
    for (LandPolygonCacheEntry* e = LandCacheUsed; e; e = e->next)
        if (e->object == object) return e;
    return nullptr;
}

// 2D cross of (b - a) and (q - a) on the axes (i, j).
float Cross2(const qzVector& a, const qzVector& b, float qi, float qj, int i, int j) {
    const float* pa = &a.x;
    const float* pb = &b.x;
    return (pb[i] - pa[i]) * (qj - pa[j]) - (pb[j] - pa[j]) * (qi - pa[i]);
}
// The point (qi, qj) in the triangle projected on the axes (i, j), edges included.
bool InTriangle(const qzVector p[3], float qi, float qj, int i, int j) {
    const float c0 = Cross2(p[0], p[1], qi, qj, i, j);
    const float c1 = Cross2(p[1], p[2], qi, qj, i, j);
    const float c2 = Cross2(p[2], p[0], qi, qj, i, j);
    return c0 * c1 >= 0.0f && c1 * c2 >= 0.0f && c0 * c2 >= 0.0f;
}

// Distance test against 220 squared, leaving early on x and then z. The callers pass the
// triangle's first corner, so that corner sets the reach of the point probes, not the nearest part
// of the triangle.
bool Within220(const qzVector& p0, const qzVector& q) {
    const float dx = p0.x - q.x, dy = p0.y - q.y, dz = p0.z - q.z;
    float s = dx * dx;
    if (s > 48400.0f) return false;
    s += dz * dz;
    if (s > 48400.0f) return false;
    return s + dy * dy <= 48400.0f;
}

void Store(LandSurfaceHit& hit, std::uint32_t flags, float h, const qzVector& n) {
    hit.found = 1;
    hit.flags = flags;
    hit.coordinate = h;
    hit.normal = Unit(n, {0.0f, 1.0f, 0.0f});
    LandTiltAngles(hit.normal, &hit.angleX, &hit.angleZ);
}

// One axis of the point probes: the plane's coordinate along axis `a` at the
// point, tested in the triangle projected on the other two axes; a plane below
// the point goes to `low`, else to `high`. Ties keep the first found.
void ProbeAxis(const qzVector p[3], const qzVector& q, int a, int i, int j, std::uint32_t flags, LandSurfaceHit& low,
               LandSurfaceHit& high) {
    const float* pq = &q.x;
    if (!InTriangle(p, pq[i], pq[j], i, j)) return;
    qzVector n;
    TriangleNormal(&p[0], &p[1], &p[2], &n);
    const float* pn = &n.x;
    // The normal is not unit length here: its component along the axis is twice the projected
    // area. Below 0.01 the plane runs almost along the axis and the division further down would
    // blow up.
    if (pn[a] * pn[a] < 0.0001f) return;
    const float d = -Dot(n, p[0]);
    // Solves the plane equation for the probe axis. For a flat triangle at y = 5 probed from y = 8
    // this gives h = 5, below the point, so it competes for `low`, where the highest plane wins.
    // In `high` the lowest wins.
    const float h = -(pn[i] * pq[i] + pn[j] * pq[j] + d) / pn[a];
    if (pq[a] > h) {
        if (!low.found || low.coordinate < h) Store(low, flags, h, n);
    } else if (!high.found || high.coordinate > h) {
        Store(high, flags, h, n);
    }
}

// Works in a frame with the first corner at the origin and the normal along +y, so a local y is
// the height over the plane and the triangle test needs just x and z. A hit is turned back to
// world space and appended to LandSphereHits.
void SphereTest(const LandPolygon& poly, LandSphereQuery* query, int coarse) {
    const qzVector e1 = Sub(poly.p[1], poly.p[0]), e2 = Sub(poly.p[2], poly.p[0]);
    const qzVector d = Sub(query->centre, poly.p[0]);
    const qzVector n = Unit(Cross(e1, e2), {0.0f, 1.0f, 0.0f});
    qzMatrix m;
    Identity(&m);
    // Normals close to vertical skip the general rotation, since their heading would come from
    // tiny x and z values. Upward ones keep the identity, downward ones get a half turn about two
    // axes.
    if (n.y > 0.99996f) {
    } else if (n.y < -0.99996f) {
        qzMtxRotX(&m, 0x8000);
        qzMtxRotY(&m, 0x8000);
    } else if (std::fabs(n.z) < 0.002f && std::fabs(n.x) < 0.002f) {
        if (n.y < 0.0f) {
            qzMtxRotX(&m, 0x8000);
            qzMtxRotY(&m, 0x8000);
        }
    } else {
        qzMtxRotX(&m, static_cast<std::int32_t>(std::acos(n.y) * -kK));
        qzMtxRotY(&m, static_cast<std::int32_t>(std::atan2(n.x, n.z) * -kK));
    }
    const qzVector l1 = Apply(m, e1, false), l2 = Apply(m, e2, false);
    const qzVector ld = Apply(m, d, false), lv = Apply(m, query->motion, false);
    const float r = query->radius;
    const qzVector tri[3] = {{0, 0, 0}, l1, l2};
    const qzVector mid = {(l1.x + l2.x) * 0.33333f, (l1.y + l2.y) * 0.33333f, (l1.z + l2.z) * 0.33333f};
    float bound = 0.0f;
    for (const qzVector& v : tri) bound = std::fmax(bound, Dot(Sub(v, mid), Sub(v, mid)));
    // One sphere position qualifies if the plane is within the radius and its centre projects into
    // the triangle. The coarse form instead accepts a centre closer to any corner than the
    // triangle's own size, so it also catches spheres beside an edge.
    auto qualifies = [&](const qzVector& q) {
        if (std::fabs(q.y) > r) return false;
        if (!coarse) return InTriangle(tri, q.x, q.z, 0, 2);
        for (const qzVector& v : tri) {
            const float dx = v.x - q.x, dz = v.z - q.z, dy = v.y - q.y;
            float s = dx * dx;
            if (s >= bound) continue;
            s += dz * dz;
            if (s >= bound) continue;
            if (s + dy * dy < bound) return true;
        }
        return false;
    };
    const float len = std::sqrt(Dot(lv, lv));
    bool hit = false;
    if (len == 0.0f) {
        hit = qualifies(ld);
    } else {
        const float half = r * 0.5f;
        const qzVector step = {lv.x / len * half, lv.y / len * half, lv.z / len * half};
        // Walks the motion in steps of half a radius so a fast sphere cannot jump over the plane,
        // then tests the exact end point. Radius 4 and motion 10 test 0, 2, 4, 6 and 8, then 10.
        for (int k = 0; !hit && static_cast<float>(k) * half < len; ++k)
            hit = qualifies({ld.x + step.x * k, ld.y + step.y * k, ld.z + step.z * k});
        if (!hit) hit = qualifies(Add(ld, lv));
    }
    if (!hit) return;
    qzMatrix inv;
    qzMtxTransposeRot(&inv, &m);
    // A two-sided polygon approached from behind pushes the sphere out on that side: the contact
    // normal is reversed and the resting centre goes to -r instead of r. polygonNormal keeps the
    // original direction.
    const bool back = (poly.attribute & kLandTwoSided) && ld.y < 0.0f;
    const float sr = back ? -r : r;
    // There is no bounds test here. LandObjectSphereHit stops calling once LandSphereHitCount
    // reaches kLandSphereHitMax, and LandSphereHitTriangles shares the index.
    LandSphereHit& h = LandSphereHits[LandSphereHitCount];
    h.polygonNormal = n;
    h.contactNormal = back ? qzVector{-n.x, -n.y, -n.z} : n;
    // Both points come from the start of the motion, not from the step that hit. A local start of
    // (1, 3, 2) with radius 4 gives plane point (1, 0, 2) and resting centre (1, 4, 2), before the
    // turn back to world axes.
    h.planePoint = Add(poly.p[0], Apply(inv, {ld.x, 0.0f, ld.z}, false));
    h.restingCentre = Add(poly.p[0], Apply(inv, {ld.x, sr, ld.z}, false));
    h.motionAlongPlane = Apply(inv, {lv.x, 0.0f, lv.z}, false);
    h.motionAlongNormal = Apply(inv, {0.0f, lv.y, 0.0f}, false);
    h.startHeight = ld.y;
    h.endHeight = ld.y + lv.y;
    const qzVector& c = h.contactNormal;
    // For a wall facing along z, x and y are close to zero and the Z angle taken from them would
    // be noise, so it is fixed at 0. 0xC000 is the same 16-bit turn as -0x4000.
    const bool small = std::fabs(c.x) < 0.002f && std::fabs(c.y) < 0.002f;
    if (c.z > 0.99996f || (small && c.z > 0.0f)) {
        h.angleX = 0x4000, h.angleZ = 0;
    } else if (c.z < -0.99996f || (small && c.z < 0.0f)) {
        h.angleX = 0xC000, h.angleZ = 0;
    } else {
        LandTiltAngles(c, &h.angleX, &h.angleZ);
    }
    for (int i = 0; i < 3; ++i) LandSphereHitTriangles[LandSphereHitCount][i] = poly.p[i];
    ++LandSphereHitCount;
}
} // namespace

LandPolygon* LandGatherList[kLandGatherMax];
int LandGatherCount;
LandSphereHit LandSphereHits[kLandSphereHitMax];
qzVector LandSphereHitTriangles[kLandSphereHitMax][3];
int LandSphereHitCount;
LandPolygonCacheEntry* LandCacheUsed;

void LandTiltAngles(const qzVector& n, std::int32_t* angleX, std::int32_t* angleZ) {
    // Rounding can push a unit normal's z just past 1, where asin has no result, so it is clamped.
    // A flat floor (0, 1, 0) gives 0 and 0; a wall (1, 0, 0) gives X 0 and Z -0x4000.
    const double s = n.z > 1.0f ? 1.0 : n.z < -1.0f ? -1.0 : n.z;
    *angleX = static_cast<std::int32_t>(std::asin(s) * kK);
    *angleZ = static_cast<std::int32_t>(std::atan2(static_cast<double>(n.x), static_cast<double>(n.y)) * -kK);
}

// Equal to (p1 - p0) x (p2 - p0). The result is not normalised; its length is twice the triangle's
// area, and callers that need a unit vector must scale it.
void TriangleNormal(const qzVector* p0, const qzVector* p1, const qzVector* p2, qzVector* out) {
    *out = Cross(Sub(*p0, *p2), Sub(*p1, *p0));
}

// Relinks both pools whole, dropping everything cached without releasing it entry by entry. The
// loops run backwards so that the lists hand out the arrays from index 0 upwards.
void LandPolygonCacheInit() {
    LandCacheUsed = nullptr;
    g_freeEntries = nullptr;
    for (int i = kLandCacheEntries - 1; i >= 0; --i) {
        g_entries[i] = {};
        g_entries[i].next = g_freeEntries;
        g_freeEntries = &g_entries[i];
    }
    g_freeEntryCount = kLandCacheEntries;
    g_freePolygons = nullptr;
    for (int i = kLandPolygons - 1; i >= 0; --i) {
        g_polygons[i].next = g_freePolygons;
        g_freePolygons = &g_polygons[i];
    }
    g_freePolygonCount = kLandPolygons;
    LandGatherCount = 0;
    LandSphereHitCount = 0;
}

// Once per step: picks the objects to build, evicts what is no longer wanted, then builds.
// Evicting first makes its entries and polygons available to the new objects.
int LandPolygonCacheUpdate() {
    // Both lists are null just before the first set-up, because Build leaves one entry free from
    // then on.
    if (!g_freeEntries && !LandCacheUsed) LandPolygonCacheInit();
    LandGatherNearPlayers();
    const LandCollisionEntry* chosen[kLandCacheEntries];
    int chosenCount = 0;
    const int n = LandCollisionList ? (LandCollisionCount < kLandCacheEntries ? LandCollisionCount : kLandCacheEntries) : 0;
    for (int i = 0; i < n && chosenCount < kLandCacheEntries; ++i) {
        const LandCollisionEntry& c = LandCollisionList[i];
        // Rebuilt objects are chosen although they are still cached; the eviction below removes
        // the old copy. Other objects are built when they have no entry yet, so their triangles
        // stay where they were at that time.
        if ((c.flags & kLandRebuilt) || !EntryOf(c.object)) chosen[chosenCount++] = &c;
    }
    if (chosenCount < kLandCacheEntries) {
        for (LandPolygonCacheEntry* e = LandCacheUsed; e;) {
            LandPolygonCacheEntry* next = e->next;
            if (!InCollisionList(e->object, true)) Evict(e);
            e = next;
        }
    }
    for (int i = 0; i < chosenCount; ++i) Build(*chosen[i]);
    return 1;
}

// Collects the cached polygons near the moving sphere into LandGatherList and notes each entry's
// part of it. LandObjectSphereHit reads those ranges, so call this first. The list points into the
// pool and goes stale with the next cache update.
int LandPolygonGather(LandSphereQuery* query) {
    const float reach = query->radius + std::sqrt(Dot(query->motion, query->motion));
    LandGatherNearPoint(query->centre.x, query->centre.y, query->centre.z, query->radius);
    LandGatherCount = 0;
    const float z = query->centre.z;
    // Every entry's range is cleared before the scan: a full gather list ends
    // the scan early, and an entry not reached must not keep the range of an
    // earlier gather, which would point at other polygons now.
    for (LandPolygonCacheEntry* e = LandCacheUsed; e; e = e->next) {
        e->gatherCount = 0;
        e->gatherStart = -1;
    }
    for (LandPolygonCacheEntry* e = LandCacheUsed; e; e = e->next) {
        if (!InCollisionList(e->object, false) || !e->first) continue;
        // The window of centroid z values. With z = 100, reach 10 and zExtent 20 it runs from 70
        // to 130.
        const float lo = z - e->zExtent - reach, hi = z + e->zExtent + reach;
        LandPolygon* p;
        bool forward;
        // Chooses the end to walk from: the front when the window starts before the chain, the
        // back when it covers the chain's end, and otherwise the first polygon past lo.
        if (lo < e->first->centroid.z) {
            p = e->first, forward = true;
        } else if (e->last->centroid.z <= hi) {
            p = e->last, forward = false;
        } else {
            p = e->first;
            while (p && p->centroid.z <= lo) p = p->next;
            forward = p != nullptr;
            if (!p) p = e->last;
        }
        for (; p && (forward ? p->centroid.z < hi : p->centroid.z > lo); p = forward ? p->next : p->prev) {
            const qzVector d = Sub(p->centroid, query->centre);
            if (!(Dot(d, d) <= p->radiusSq + reach * reach)) continue;
            if (LandGatherCount >= kLandGatherMax) return kLandGatherMax;
            // An entry's polygons are appended together, so a start and a count describe them. -1
            // marks an entry that gave none.
            if (e->gatherStart < 0) e->gatherStart = LandGatherCount;
            LandGatherList[LandGatherCount++] = p;
            ++e->gatherCount;
        }
    }
    return LandGatherCount;
}

// Tests one object against the polygons of the latest gather. It returns 0 with hitCount 0 when
// nothing is touched, leaving the query's other results as they were.
int LandObjectSphereHit(const qzObject* object, LandSphereQuery* query, int coarse) {
    LandSphereHitCount = 0;
    query->hitCount = 0;
    const LandPolygonCacheEntry* e = EntryOf(object);
    if (!e || e->gatherStart < 0) return 0;
    for (int i = 0; i < e->gatherCount && LandSphereHitCount < kLandSphereHitMax; ++i)
        SphereTest(*LandGatherList[e->gatherStart + i], query, coarse);
    if (LandSphereHitCount == 0) return 0;
    int chosen = 0;
    qzVector plane{}, rest{};
    for (int i = 0; i < LandSphereHitCount; ++i) {
        // The chosen hit is the one whose motion ends lowest over its plane; on a tie the first
        // stays. Angles, normals and motion parts come from it alone.
        if (LandSphereHits[i].endHeight < LandSphereHits[chosen].endHeight) chosen = i;
        plane = Add(plane, LandSphereHits[i].planePoint);
        rest = Add(rest, LandSphereHits[i].restingCentre);
    }
    const LandSphereHit& h = LandSphereHits[chosen];
    query->hitCount = static_cast<std::int16_t>(LandSphereHitCount);
    query->chosen = static_cast<std::int16_t>(chosen);
    query->angleX = h.angleX;
    query->angleZ = h.angleZ;
    query->polygonNormal = h.polygonNormal;
    query->contactNormal = h.contactNormal;
    if (LandSphereHitCount == 1) {
        query->planePoint = h.planePoint;
        query->restingCentre = h.restingCentre;
    } else {
        // With several hits the plane point and resting centre are averaged over all of them:
        // resting heights 4 and 6 give 5.
        const float inv = 1.0f / static_cast<float>(LandSphereHitCount);
        query->planePoint = {plane.x * inv, plane.y * inv, plane.z * inv};
        query->restingCentre = {rest.x * inv, rest.y * inv, rest.z * inv};
    }
    query->motionAlongPlane = h.motionAlongPlane;
    query->motionAlongNormal = h.motionAlongNormal;
    return 1;
}

int LandObjectFloorCeilingHit(LandFloorCeilingQuery* query, const qzObject* object) {
    const qzVector& q = query->point;
    query->floor.found = query->ceiling.found = 0;
    // What a miss leaves behind: a floor above the point and a ceiling below it. From y = 50 these
    // are 270 and -170, so check found before using them.
    query->floor.coordinate = q.y + 220.0f;
    query->ceiling.coordinate = q.y - 220.0f;
    const LandPolygonCacheEntry* e = EntryOf(object);
    if (!e) return 0;
    for (const LandPolygon* p = e->first; p; p = p->next) {
        if (!Within220(p->p[0], q)) continue;
        ProbeAxis(p->p, q, 1, 0, 2, e->flags, query->floor, query->ceiling);
    }
    return query->floor.found || query->ceiling.found ? 1 : 0;
}

int LandObjectSixAxisHit(LandSixAxisQuery* query, const qzObject* object) {
    const qzVector& q = query->point;
    const float coords[3] = {q.x, q.y, q.z};
    for (int a = 0; a < 6; ++a) {
        query->hits[a].found = 0;
        // Two records per axis, the negative direction first: a / 2 picks the coordinate and the
        // parity the side. Record 3, the ceiling, starts at y - 220.
        query->hits[a].coordinate = coords[a / 2] + (a % 2 == 0 ? 220.0f : -220.0f);
    }
    const LandPolygonCacheEntry* e = EntryOf(object);
    if (!e) return 0;
    LandSurfaceHit* h = query->hits;
    for (const LandPolygon* p = e->first; p; p = p->next) {
        if (!Within220(p->p[0], q)) continue;
        ProbeAxis(p->p, q, 2, 0, 1, e->flags, h[kLandAxisNegZ], h[kLandAxisPosZ]);
        ProbeAxis(p->p, q, 0, 1, 2, e->flags, h[kLandAxisNegX], h[kLandAxisPosX]);
        ProbeAxis(p->p, q, 1, 0, 2, e->flags, h[kLandAxisFloor], h[kLandAxisCeiling]);
    }
    for (const LandSurfaceHit& hit : query->hits)
        if (hit.found) return 1;
    return 0;
}

// Finds the nearest triangle along the ray among the objects gathered around its start. On a miss
// distance, hitPoint and normal are not written.
int LandRayHit(LandRayQuery* query) {
    // A range below 0.01 or above 400 becomes 400, and the query keeps the changed value.
    if (query->range < 0.01f || query->range > 400.0f) query->range = 400.0f;
    const qzVector s = query->start, dir = query->direction;
    LandGatherNearPoint(s.x, s.y, s.z, query->range);
    const float limit = (query->range + 220.0f) * (query->range + 220.0f);
    query->found = 0;
    bool any = false;
    for (int i = 0; LandCollisionList && i < LandCollisionCount; ++i) {
        const LandCollisionEntry& near = LandCollisionList[i];
        const LandPolygonCacheEntry* e = EntryOf(near.object);
        if (!e) continue;
        for (const LandPolygon* p = e->first; p; p = p->next) {
            // Skips triangles whose three corners all lie behind the start.
            if (Dot(dir, Sub(p->p[0], s)) < 0.0f && Dot(dir, Sub(p->p[1], s)) < 0.0f && Dot(dir, Sub(p->p[2], s)) < 0.0f)
                continue;
            qzVector n = Cross(Sub(p->p[1], p->p[0]), Sub(p->p[2], p->p[0]));
            // One-sided triangles are hit from the front only, so the ray must run against their
            // normal.
            if (!(p->attribute & kLandTwoSided) && Dot(n, dir) > -0.01f) continue;
            n = Unit(n, {0.0f, 1.0f, 0.0f});
            const float planeDist = Dot(n, Sub(s, p->p[0]));
            if (planeDist * planeDist > limit) continue;
            qzMatrix m;
            Identity(&m);
            // The clamp keeps acos defined when rounding makes n.y slightly larger than 1.
            qzMtxRotX(&m, static_cast<std::int32_t>(std::acos(std::fmax(-1.0f, std::fmin(1.0f, n.y))) * -kK));
            qzMtxRotY(&m, static_cast<std::int32_t>(std::atan2(n.x, n.z) * -kK));
            const qzVector ls = Apply(m, Sub(s, p->p[0]), false), ld = Apply(m, dir, false);
            // The ray must head for the plane from the side it starts on. This keeps t from being
            // negative and ld.y far enough from zero to divide by.
            if (ls.y < 0.0f ? !(ld.y >= 0.01f) : !(ld.y <= -0.01f)) continue;
            const float t = -ls.y / ld.y;
            const qzVector hit = {ls.x + t * ld.x, 0.0f, ls.z + t * ld.z};
            const qzVector tri[3] = {{0, 0, 0}, Apply(m, Sub(p->p[1], p->p[0]), false), Apply(m, Sub(p->p[2], p->p[0]), false)};
            if (!InTriangle(tri, hit.x, hit.z, 0, 2)) continue;
            // Distance is measured between the points instead of taken from t, so it does not
            // depend on the direction's length. Starts closer than about 0.16 count as touching,
            // with distance 0.
            const qzVector dv = Sub(hit, ls);
            float dist = Dot(dv, dv);
            dist = dist < 0.025f ? 0.0f : std::sqrt(dist);
            if (dist > query->range) continue;
            if (any && !(dist < query->distance)) continue;
            any = true;
            qzMatrix inv;
            qzMtxTransposeRot(&inv, &m);
            query->distance = dist;
            query->hitPoint = Add(p->p[0], Apply(inv, hit, false));
            query->found = 1;
            query->flags = near.flags;
            query->normal = n;
            LandTiltAngles(n, &query->angleX, &query->angleZ);
        }
    }
    return static_cast<int>(query->found);
}

// Reads the model directly, so it works for an object that is not in the cache. It covers the
// object's own node without children, has no 220 limit and reports flags 0.
int LandObjectPolygonScan(LandFloorCeilingQuery* query, const qzObject* object) {
    query->floor.found = query->ceiling.found = 0;
    const qzBasicModel* model = object ? ModelOf(object) : nullptr;
    if (!model || !model->vertices.get()) return 0;
    const std::uint32_t f = object->evalFlags;
    qzMatrix m;
    Identity(&m);
    // Evaluation flag bits 1, 2 and 4 leave out the translation, rotation and scale, unlike
    // NodeTransform, which applies all three.
    if (!(f & 1)) qzMtxTranslate(&m, object->pos[0], object->pos[1], object->pos[2]);
    if (!(f & 2)) {
        qzMtxRotZ(&m, object->ang[2]);
        qzMtxRotY(&m, object->ang[1]);
        qzMtxRotX(&m, object->ang[0]);
    }
    if (!(f & 4)) qzMtxScaleV(&m, object->scl[0], object->scl[1], object->scl[2]);
    const qzVector* vertices = model->vertices.get();
    const qzVector offset = {object->pos[0], object->pos[1], object->pos[2]};
    const qzVector& q = query->point;
    ForEachTriangle(
        model,
        [&](int i) {
            // Shortcuts that avoid the matrix: all parts left out, then translation alone. The
            // order matters, because 7 also passes the second test and would be moved.
            if ((f & 7) == 7) return vertices[i];
            if ((f & 6) == 6) return Add(vertices[i], offset);
            return Apply(m, vertices[i], true);
        },
        [&](const qzVector& p0, const qzVector& p1, const qzVector& p2, std::uint32_t) {
            const qzVector p[3] = {p0, p1, p2};
            ProbeAxis(p, q, 1, 0, 2, 0, query->floor, query->ceiling);
            return true;
        });
    query->floor.flags = query->ceiling.flags = 0;
    return query->floor.found || query->ceiling.found ? 1 : 0;
}

float LandHeightAlongGravity(const qzVector* point) {
    switch (GravityAxisMode) {
    case 3: {
        LandGatherNearPoint(point->x, point->y, point->z, 10.0f);
        // The highest floor over all near objects wins. With no floor under the point this very
        // low value is returned.
        float best = -100000000.0f;
        for (int i = 0; LandCollisionList && i < LandCollisionCount; ++i) {
            LandFloorCeilingQuery q{};
            q.point = *point;
            if (LandObjectFloorCeilingHit(&q, LandCollisionList[i].object) && q.floor.found && q.floor.coordinate > best)
                best = q.floor.coordinate;
        }
        return best;
    }
    case 0:
    case 1:
    case 2:
    case 4:
    case 5: {
        // Picks the record on the other side of the mode's axis, for example the ceiling for mode
        // 2. Slot 3 is a filler, since mode 3 is handled above.
        static constexpr int kRecord[6] = {kLandAxisPosX, kLandAxisNegX, kLandAxisCeiling, 0, kLandAxisPosZ, kLandAxisNegZ};
        LandSixAxisQuery q{};
        q.point = *point;
        LandProbeSixWays(&q);
        return q.hits[kRecord[GravityAxisMode]].coordinate;
    }
    default: return 1.0f;
    }
}

float SegmentPointDistance(const qzVector* a, const qzVector* b, const qzVector* p, qzVector* closest) {
    // A negative dot product puts the point before that end, so the end itself is nearest. With a
    // = (0,0,0), b = (10,0,0) and p = (-3,4,0) it is -30, giving a and distance 5.
    if (Dot(Sub(*b, *a), Sub(*p, *a)) < 0.0f) {
        if (closest) *closest = *a;
        return qzVecDistance(a, p);
    }
    if (Dot(Sub(*a, *b), Sub(*p, *b)) < 0.0f) {
        if (closest) *closest = *b;
        return qzVecDistance(b, p);
    }
    // Between the ends the nearest point of the endless line lies on the segment, so the line
    // distance is the answer.
    const qzLine line = {*a, Sub(*b, *a)};
    return qzPointLineDistance(&line, closest, p);
}
