// Stage 28's stone eyes "EYE": set at any angle, land that players stand on
// while near, with a glow that faces the camera.
#pragma once
#include <cstdint>

struct EntityData;
struct Task;

inline constexpr float kPcEyeReach = 210.0f;

// The land record's angles for the eye's rotation: turned about y, then x,
// then z.
void PcEyeLandAngles(const EntityData* e, std::int32_t* x, std::int32_t* y, std::int32_t* z);
// The eye's moving land: a pooled copy of the template with the eye's angles
// and position; none (null) when the template is missing or the pool is
// exhausted, and the eye then stands without land.
struct qzObject* PcEyeLandAdd(Task* task, const void* templateRecord);
void PcEyeExec(Task* task);
void PcEyeDisplay(Task* task);
