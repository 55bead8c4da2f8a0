// The dark colony's small objects (stages 27 and 55): the turning container "CONT", the looping spark
// "SPARK", the fog zone "FOGCOL" that lights the stage while camera 1 is
// inside it, the red lamps "REDLA" and "REDLB" and the decorations "KAZOBJ"
// with their six-kind table.
#pragma once
#include <cstdint>

struct Task;
struct qzVector;

// CONT: the turn about x after one frame at parameter 1 degrees a frame.
std::uint16_t ContTurnStep(std::uint16_t turn, float degreesPerFrame);
void LcContExec(Task* task);
void LcContDisplay(Task* task);

// SPARK: the picture counter after one frame at speed p1; 12 or more, NaN or
// below 0, starts again at 0. The picture shown is min(trunc(f), 11).
float SparkStep(float f, float speed);
int SparkPicture(float f);
void LcSparkExec(Task* task);
void LcSparkDisplay(Task* task);

// FOGCOL: whether a point lies strictly inside the zone's box (half sizes
// parameters 1 to 3 in the zone's frame turned by rotation y).
bool FogColInside(const Task* task, const qzVector* point);
// The ramp length n = rotation x & 0xFFF, at least 1.
int FogColFrames(std::int16_t rotX);
void FogColExec(Task* task);

void RedLampADisplay(Task* task);
void RedLampBDisplay(Task* task);

// KAZOBJ: the kind a placement's parameter 1 picks (below 0 gives 0, an
// integer part beyond the last kind gives the last; -1 for NaN).
inline constexpr int kStage27KazObjKinds = 6;
int Stage27KazObjKind(float p1);
// Whether a kind collides (kind 1: one box) and draws without fog (3 to 5).
bool Stage27KazObjCollides(int kind);
bool Stage27KazObjFogFree(int kind);
void KazObjDisplayStage27(Task* task);
void KazObjDisplayFogFreeStage27(Task* task);
