// The golem stage's bobbing platform "UGOKIDAI": a placed platform that sinks
// and rises on a cosine of the frame counter, carries whoever stands on it
// and shows a marker at its rest height. Six kinds differ in model and size.
#pragma once
#include <cstdint>

struct Task;
struct EntityData;

// The platform's height at a frame: rest y + (cos(speed x frame + phase) - 1)
// x amplitude, the angle taken in unsigned 32-bit arithmetic and wrapped to a
// turn.
float UgokidaiHeight(const EntityData* entity, float restY, std::uint32_t frame);
// The reach within which a player counts as near a kind of platform.
float UgokidaiRadius(int kind);

void UgokidaiExec(Task* task);
void UgokidaiDisplay(Task* task);
// The destructor: the moving-land record in the work 2 slot leaves the land
// and goes back to the pool.
void DynamicLandWork2Free(Task* task);
