// The gravity cylinder "G CYL": a solid column that bends player 1's gravity
// toward its axis while he is inside its field, and carries him about its
// axis at its spin while he stands on it. One executor "ManGCylExecutor"
// arbitrates between overlapping columns (the lowest id claiming player 1
// wins the next cycle) and restores normal gravity after a cycle without
// claims.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

// The executor's word: low 16 bits the lowest id that claimed since its last
// run (256: none), bits 16-23 the winner of the previous cycle.
inline constexpr std::uint32_t kGCylWordStart = 0x01000100u;
inline constexpr std::uint32_t kGCylNoClaim = 256;
// The column's constant colour while it is drawn: alpha, red, green, blue.
inline constexpr float kGCylColour[4] = {1.0f, 0.9f, 0.8f, 0.7f};

extern Task* GCylExecutor;

// Entry of the object-list row.
void GCylInit(Task* task);
void GCylExec(Task* task);
void GCylDisplay(Task* task);
void GCylExecutorStart();
void GCylExecutorExec(Task* task);
void GCylExecutorDestroy(Task* task);

// Whether the point `local` (in the column's frame) is in the field: within
// the half-height (at it too) and strictly inside the field radius.
bool GCylInside(const qzVector& local, float halfHeight, float fieldRadius);
// A column's claim: the word keeps the lowest id. Returns the previous
// cycle's winner (bits 16-23).
int GCylClaim(std::uint32_t* word, int id);
// One executor run: 1 when the cycle had no claim (gravity is reset), and the
// word moves on to the next cycle.
int GCylCycle(std::uint32_t* word);
// The gravity angles (x, z) that turn straight down into the unit vector g.
void GCylGravityAngles(const qzVector& g, std::int32_t* angleX, std::int32_t* angleZ);
