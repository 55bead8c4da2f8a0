// The course lines: the line file read and checked, its points decoded into
// the unit's arrays, the strip made the current course.
#include "src/petworld/stg_race/al_race_course_lines.h"

#include "src/core/file_ctl.h"
#include "src/petworld/stg_race/al_race.h"
#include "port/qxv_file.h"

#include <bit>
#include <cstdint>
#include <cstdio>

namespace {

// Turns a course kind into the current course: its name gives the file name, the file is read into
// a static buffer, and the decoder fills the two edge arrays that the strip points into. There is
// one set of arrays, so each successful decode replaces the points of the strip before it.
AlCoursePoint g_left[kRaceLinePointsMax];
AlCoursePoint g_right[kRaceLinePointsMax];
AlCourseStrip g_strip;
unsigned char g_file[RaceLineFileBytes(kRaceLinePointsMax)];

// Reads big-endian whatever the host: bytes 0, 0, 1, 2 give 258. The casts keep a high top byte
// from shifting into a signed int's sign bit.
std::uint32_t Word(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The first word stays an integer; the next three are float bit patterns.
AlCoursePoint Point(const unsigned char* p) {
    return {Word(p), std::bit_cast<float>(Word(p + 4)), std::bit_cast<float>(Word(p + 8)),
            std::bit_cast<float>(Word(p + 12))};
}

} // namespace

bool AL_RaceCourseLinesDecode(const unsigned char* bytes, std::size_t size, AlCourseStrip* out) {
    if (!bytes || size < 4) return false;
    const std::uint32_t count = Word(bytes);
    // Bounds the count before it sizes anything, so the loop cannot run past the arrays.
    if (count < 1 || count > static_cast<std::uint32_t>(kRaceLinePointsMax)) return false;
    const int n = static_cast<int>(count);
    // Extra bytes after the last point are accepted.
    if (size < RaceLineFileBytes(n)) return false;
    const unsigned char* left = bytes + 4;
    const unsigned char* right = left + static_cast<std::size_t>(n) * kRaceLinePointBytes;
    for (int i = 0; i < n; ++i) {
        g_left[i] = Point(left + static_cast<std::size_t>(i) * kRaceLinePointBytes);
        g_right[i] = Point(right + static_cast<std::size_t>(i) * kRaceLinePointBytes);
    }
    // n points on each edge: n - 1 segments (a single point, none).
    *out = {g_left, g_right, n - 1};
    return true;
}

int AL_RaceCourseLinesLoad(int kind) {
    // Cleared first, so every failure below leaves no current course.
    AL_CurrentCourse = nullptr;
    const char* name = AL_RaceCourseName(kind);
    if (!*name) return 0;
    char file[48];
    std::snprintf(file, sizeof file, "VobiRaceLine%s.bin", name);
    int read = 0;
    // A negative length must stop here: cast to size_t it would be huge and pass the decoder's
    // size check.
    if (FileReadToBuffer(file, g_file, sizeof g_file, &read) != 0 || read < 0) {
        QXVLog("race: no course lines \"%s\"\n", file);
        return 0;
    }
    if (!AL_RaceCourseLinesDecode(g_file, static_cast<std::size_t>(read), &g_strip)) {
        QXVLog("race: the course lines \"%s\" are damaged\n", file);
        return 0;
    }
    AL_CurrentCourse = &g_strip;
    return 1;
}

// The storage is static, so only the pointer is dropped.
void AL_RaceCourseLinesRelease() { AL_CurrentCourse = nullptr; }
