// Course movement on the race strip and the land movement step of pet
// objects. The strip search starts one segment behind the race's progress so
// a creature pushed back a little is still found.
#include "src/petworld/creature/course_move.h"

#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/world/pet_state.h"
#include "src/world/move.h"

#include <cmath>

const AlCourseStrip* AL_CurrentCourse = nullptr;

namespace {

struct P2 {
    float x, z;
};

P2 Flat(const AlCoursePoint& p) { return {p.x, p.z}; }
P2 Flat(const qzVector& p) { return {p.x, p.z}; }

// Cross product of (b - a) and (p - a) in the x/z plane.
float Side(P2 a, P2 b, P2 p) { return (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x); }

bool SameSide(float a, float b) { return (a >= 0.0f && b >= 0.0f) || (a <= 0.0f && b <= 0.0f); }

bool InTriangle(P2 a, P2 b, P2 c, P2 p) {
    const float s1 = Side(a, b, p), s2 = Side(b, c, p), s3 = Side(c, a, p);
    return SameSide(s1, s2) && SameSide(s2, s3) && SameSide(s1, s3);
}

// Moves p onto the line a-b (x/z only).
void Project(P2 a, P2 b, qzVector* p) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len2 = dx * dx + dz * dz;
    if (len2 <= 0.0f) return;
    const float t = ((p->x - a.x) * dx + (p->z - a.z) * dz) / len2;
    p->x = a.x + t * dx;
    p->z = a.z + t * dz;
}

// Plane through three points, its normal turned upward.
void Plane(const AlCoursePoint& a, const AlCoursePoint& b, const AlCoursePoint& c, VobiCourse* out) {
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (len > 0.0f) {
        nx /= len;
        ny /= len;
        nz /= len;
    }
    if (ny < 0.0f) {
        nx = -nx;
        ny = -ny;
        nz = -nz;
    }
    out->normal = {nx, ny, nz};
    out->point = {a.x, a.y, a.z};
}

} // namespace

int AL_CourseStep(const AlCourseStrip& strip, VobiCourse* course, qzVector* position, MoveWork* move, bool clamp,
                  float landingDamping) {
    if (!strip.left || !strip.right || strip.segments < 1) return 0;
    int i = static_cast<int>(course->progress);
    if (i != 0) --i;
    if (i < 0) i = 0;
    if (i > strip.segments - 1) i = strip.segments - 1;
    // The first segment whose far edge the creature has not passed: it lies
    // on the same side of that edge as the segment's near corner.
    for (; i < strip.segments - 1; ++i) {
        const P2 l0 = Flat(strip.left[i]), l1 = Flat(strip.left[i + 1]), r1 = Flat(strip.right[i + 1]);
        if (SameSide(Side(l1, r1, Flat(*position)), Side(l1, r1, l0))) break;
    }
    const AlCoursePoint& L0 = strip.left[i];
    const AlCoursePoint& R0 = strip.right[i];
    const AlCoursePoint& L1 = strip.left[i + 1];
    const AlCoursePoint& R1 = strip.right[i + 1];
    const P2 l0 = Flat(L0), r0 = Flat(R0), l1 = Flat(L1), r1 = Flat(R1);
    if (clamp) {
        if (!SameSide(Side(l0, l1, Flat(*position)), Side(l0, l1, r0)))
            Project(l0, l1, position);
        else if (!SameSide(Side(r0, r1, Flat(*position)), Side(r0, r1, l0)))
            Project(r0, r1, position);
    }
    const P2 p = Flat(*position);
    // Triangles (L0, R0, R1) and (L0, R1, L1); off both (beyond the ends),
    // the one on its side of the diagonal.
    bool first = InTriangle(l0, r0, r1, p);
    if (!first && !InTriangle(l0, r1, l1, p)) first = SameSide(Side(l0, r1, p), Side(l0, r1, r0));
    if (first)
        Plane(L0, R0, R1, course);
    else
        Plane(L0, R1, L1, course);
    if (!clamp || !move || course->normal.y == 0.0f) return 1;
    const qzVector& n = course->normal;
    const qzVector& q = course->point;
    const float ground = q.y - (n.x * (position->x - q.x) + n.z * (position->z - q.z)) / n.y;
    if (position->y < ground) {
        if (!(move->flags & 0x4)) {
            move->velocity.x *= landingDamping;
            move->velocity.y *= landingDamping;
            move->velocity.z *= landingDamping;
        }
        if (move->velocity.y < 0.0f) move->velocity.y *= -0.5f;
        position->y = ground;
        move->flags |= n.y < 0.6f ? kMoveTouchedWall : kMoveTouchedGround;
    }
    return 1;
}

void AL_VobiCourseMove(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work || !AL_CurrentCourse) return;
    auto* move = static_cast<MoveWork*>(task->work2);
    AL_CourseStep(*AL_CurrentCourse, &work->course, &work->head.pos, move, (work->flags & kVobiFlagCourseClamp) != 0,
                  move ? move->groundRestitution : 1.0f);
}

void AL_SetPetFloorHeight(MoveWork* move, int kind) {
    if (!move) return;
    if (kind == 1) move->waterHeight = -2.0f;
    if (kind == 2) move->waterHeight = -1.5f;
    if (kind == 3) move->waterHeight = -1.0f;
}

void AL_MoveWithCollision(Task* task) {
    if (!task || !task->entity) return;
    auto* move = static_cast<MoveWork*>(task->work2);
    if (!move || (move->flags & kMoveAtRest)) return;
    move->flags &= 0xA0FF;
    MoveCollideStep(task);
    AL_SetPetFloorHeight(move, AL_CurrentKind());
}
