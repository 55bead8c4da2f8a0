// Small shared helpers of the game code: stepping angles and values, angles
// from vectors, the single-level save slots of the graphics library's draw-state
// words, object-tree listing, a small text formatter, player control, the
// full-screen viewport and a sphere cast against the land.
#pragma once
#include <cstdint>

struct qzVector;
struct qzAngle3;
struct qzObject;

// Angles are 16-bit (0x10000 a turn) in int fields; arithmetic wraps.
inline constexpr float kRadiansToAngle = 10430.38043493439f;

// The target when the signed 16-bit difference target - current lies within
// ±step; otherwise current moved by step toward it (down when the difference
// is negative, so a half turn away steps down).
std::uint16_t AngleApproach(int target, int step, int current);
// (a - b) as a signed 16-bit value.
int AngleDiff(int a, int b);
// The magnitude of AngleDiff (0x8000 stays 0x8000).
std::uint16_t AngleDiffAbs(int a, int b);
// The angle between unit vectors p and q (0 to 0x8000); with an axis, when
// axis · (q × p) < 0, 0x10000 minus that angle.
int AngleBetween(const qzVector* axis, const qzVector* p, const qzVector* q);
// a - b × floor(a / b); 0 when b is 0.
float FloatMod(float a, float b);
// The target when it lies within step of current, else current moved by step.
float FloatApproach(float current, float target, float step);
// out->y = atan2(v.x, -v.z), out->z = atan2(-v.y, horizontal length), in angle
// units, minus the same angles of `reference` when one is given. out->x is
// not touched.
void AnglesFromDirection(const qzVector* v, const qzVector* reference, qzAngle3* out);
// The x and z angles (angle units, truncated) that tilt the up axis (0, 1, 0)
// onto the direction v when turned about X and then about Z:
// x = atan2(v.z, |(v.x, v.y)|), z = atan2(-v.x, v.y).
void VectorToAngles(const qzVector* v, std::int32_t* angleX, std::int32_t* angleZ);
// Lists the nodes of the tree whose root the caller put at array[*index]
// (normally index 0) in depth-first pre-order; returns the index after the
// last node, so from 0 the node count. The array must hold every node.
int ObjectTreeListNodes(qzObject** array, int* index);

// The graphics library's control flags and material masks, one saved copy each.
void MaterialMasksSave();
void MaterialMasksRestore();
void MaterialMasksOr(std::uint32_t andBits, std::uint32_t orBits);
void DrawFlagsSave();
void DrawFlagsRestore();
void DrawFlagsSet(std::uint32_t bits);
void DrawFlagsClear(std::uint32_t bits);

// A small printf: flags '-', '+', '0', a width and one of d u x X c s; any
// other conversion gives an empty field. Each argument is one word (an int,
// or a pointer for 's'). Returns the characters written; a zero follows. The
// buffer must hold the result.
int FormatText(char* buffer, const char* format, ...);

// 1 unless TwoPlayerMode or SecondPlayer is set.
int IsSinglePlayer();
// Player n's (0 or 1) pad input on or off; any other n switches both.
void PlayerControlEnable(int n);
void PlayerControlDisable(int n);
// The default full-screen viewport, applied.
void ViewportReset();

// Contact kinds of LandRayCast.
inline constexpr int kLandHitGround = 1;
inline constexpr int kLandHitWall = 2;
// Moves a sphere of `radius` from *position along *motion against the land and
// keeps the nearest contact: position and motion become its resolved values
// and, with a rotation, the rotation follows a moving land object. Returns the
// contact kinds met (0: nothing touched, nothing changed).
int LandRayCast(qzVector* position, qzVector* motion, qzAngle3* rotation, float radius);
