// The highway's updraft zones "WIND" (a column without a bottom) and "WIND2"
// (a closed box) that push players upwards, and the gust point "SE_TOPPU"
// that keeps one shared gust sound playing.
#pragma once
#include <cstdint>

struct EntityData;
struct Task;

// Whether a point lies inside the object's box turned by its rotation y:
// half sizes are scale x, y and z; with byte 1 clear the box reaches any
// depth below the origin and nothing above it. Strict on every face.
int PointInObjectBox(const EntityData* entity, const float point[3]);

inline constexpr std::uint8_t kRhUpdraftPushFrames = 9;
inline constexpr float kRhUpdraftForce = 0.4f;
inline constexpr float kRhUpdraftRiseLimit = 1.0f;
inline constexpr int kRhGustSound = 8;
inline constexpr int kRhGustFrames = 120;

void RhUpdraftExec(Task* task);
void RhSeToppuExec(Task* task);
// The one owner key all gust points share.
extern const int RhGustOwner;
