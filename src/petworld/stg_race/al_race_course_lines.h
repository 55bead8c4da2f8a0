// The course lines: the two edge polylines of each course kind, read from the
// course's line file "VobiRaceLine" + kind name + ".bin" when the race is set
// up, made the current course strip for the racers to run along, and dropped
// when the race ends.
#pragma once
#include "src/petworld/creature/course_move.h"

#include <cstddef>

// Points each edge line holds at most.
inline constexpr int kRaceLinePointsMax = 256;
// The file: a 32-bit point count n (1..kRaceLinePointsMax), then n left
// points and n right points, each a 32-bit word and the x, y, z floats; every
// value stored high byte first.
inline constexpr std::size_t kRaceLinePointBytes = 16;
inline constexpr std::size_t RaceLineFileBytes(int points) {
    return 4 + 2 * static_cast<std::size_t>(points) * kRaceLinePointBytes;
}

// Decodes a line file's bytes into `out` (its points kept in the unit's own
// arrays): false, leaving nothing set, for a count of 0 or over the maximum or
// for fewer bytes than the count needs.
bool AL_RaceCourseLinesDecode(const unsigned char* bytes, std::size_t size, AlCourseStrip* out);
// Reads the line file of course kind `kind` and makes it AL_CurrentCourse;
// a missing or bad file leaves no course (racers then keep their own
// heading). 1 when a course was set.
int AL_RaceCourseLinesLoad(int kind);
// No current course any more.
void AL_RaceCourseLinesRelease();
