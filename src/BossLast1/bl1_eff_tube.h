// The running lights along the final boss's glide paths: a spawner on each
// path starts a light every 10 frames that runs the path's segments at 3.0 a
// frame and ends at its last segment.
#pragma once

#include <cstdint>

struct PathRecord;
struct Task;

Task* BL1TubeCreate(Task* path, const PathRecord* copy);
// Where a runner stands along a path after `distance` (for tests): the point
// and the segment; false past the last segment.
bool BL1TubeRunnerAt(const PathRecord* path, float distance, float out[3], int* segment);
// The runner's sprite size at spin angle `spinX`: 0.2 + 0.05 sin.
float BL1TubeRunnerSize(std::int32_t spinX);
