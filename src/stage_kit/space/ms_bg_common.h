// What the background tasks of stages 44 and 50 share: the fog blend by the
// camera's pitch, the UV scroll and colour pulse rows, the miss flames.
#pragma once
#include <cstdint>

struct FogRecord;

// The fog blend of a camera pitch: s = sin(pitch); positive blends towards
// record A by s, negative towards record B by -s.
float Stage44FogFactor(std::int32_t pitch);
// One frame of the fog blend between record 0 and A or B.
void Stage44FogBlend(FogRecord* none, FogRecord* a, FogRecord* b);
// The UV scroll and colour pulse rows of `rows` (a "uvcinfo" table).
void Stage44UvRows(const char* rows, const char* count);
// Flames on a player whose miss runs, every frame of it.
void Stage44MissFlames();
