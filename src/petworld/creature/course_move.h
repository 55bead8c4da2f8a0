// Course movement: on a race course a creature does not collide with land but
// stays on the course strip, a ribbon between a left and a right border
// polyline, and stands on the surface of the ribbon's triangle below it.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct MoveWork;
struct Task;

// A border point as the race's course data holds it.
struct AlCoursePoint {
    std::uint32_t word;
    float x, y, z;
};

// The current course: `segments` quads between points 0..segments of both
// borders.
struct AlCourseStrip {
    const AlCoursePoint* left;
    const AlCoursePoint* right;
    int segments;
};

// The race sets it for the course being run; null: no course.
extern const AlCourseStrip* AL_CurrentCourse;

struct VobiCourse {
    float progress;    // segments run, written by the race
    qzVector normal;   // the ground plane below the creature
    qzVector point;
};

// One course step of a position: clamps it onto the strip (with `clamp`),
// stores the ground plane of the triangle under it and, with `clamp`, takes
// ground contact through the move work (null: none). 0 when the strip has no
// segment, else 1.
int AL_CourseStep(const AlCourseStrip& strip, VobiCourse* course, qzVector* position, MoveWork* move,
                  bool clamp, float landingDamping);
// The course movement of a creature task on AL_CurrentCourse.
void AL_VobiCourseMove(Task* task);
// The movement step of other pet objects: the move work's collision against
// the land, then the stage's water level. Nothing without a move work or
// while it is at rest.
void AL_MoveWithCollision(Task* task);
// Sets the move work's water level for the gardens (kinds 1 to 3); other
// kinds leave it.
void AL_SetPetFloorHeight(MoveWork* move, int kind);
