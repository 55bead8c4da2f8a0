// The race camera's data: the fixed area that each race reads its course's
// camera file "VobiRaceCam<course>.bin" into, 160 path cells (how the camera
// follows an entrant along the course) then 160 position cells (kept for the
// editor), and the cells' walk. Converted to the PC's byte order after every
// read: the area is the same for every race, so a conversion guarded by
// address alone would leave the second race's cells as stored.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstddef>
#include <cstdint>

inline constexpr int kRaceCamCells = 160;
// A list holds at most 159 cells: the last record of its 160 is its end.
inline constexpr int kRaceCamListMax = kRaceCamCells - 1;

// Look-at modes and eye modes of a path cell.
enum : std::uint8_t { kRaceCamFixed = 0, kRaceCamMoving = 1, kRaceCamChase = 2, kRaceCamParallel = 2 };

struct RaceCamPathCell {
    std::uint8_t valid;      // 1; 0 ends the list
    std::uint8_t targetMode; // 0 fixed, 1 moving, 2 chase
    std::uint8_t eyeMode;    // 0 fixed, 1 moving, 2 parallel
    std::uint8_t spare[5];
    qzVector target;
    std::uint32_t words[5];
    qzVector eye;
    qzVector eyeMove; // per frame (moving) or from the look-at (parallel)
    std::uint32_t moveFrames;
    std::uint32_t moreWords[6];
    float progress; // course progress at which the cell takes over
};
static_assert(sizeof(RaceCamPathCell) == 96);

struct RaceCamPosCell {
    std::uint8_t valid;
    std::uint8_t spare[7];
    std::uint32_t words[27];
};
static_assert(sizeof(RaceCamPosCell) == 116);

struct RaceCamArea {
    RaceCamPathCell path[kRaceCamCells];
    RaceCamPosCell pos[kRaceCamCells];
};
static_assert(sizeof(RaceCamArea) == 33920);

// The cell area (all zero until a file is read).
extern RaceCamArea AL_RaceCamArea;

// Reads camera set `set`'s file into the area and converts it: 1 when read.
// A missing file or one larger than the area leaves the area as it was; a
// shorter one is read and the rest of the area cleared.
int AL_RaceCameraReadFile(int set);
// Path cell n while it belongs to the list (n below the list's end), else null.
RaceCamPathCell* AL_RaceCamPathCellAt(int n);
// Position cell n likewise.
RaceCamPosCell* AL_RaceCamPosCellAt(int n);
