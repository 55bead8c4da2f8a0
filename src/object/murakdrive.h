// The drive item "MurakDrive": a crystal a defeated enemy drops that pops up,
// settles above the ground and goes into the toucher's item stock.
#pragma once
#include "graphics/math/qz_matrix.h"

struct Task;
struct qzTexList;

// The drive's picture list "MURAKDRIVE_TEX" (its glow), filled on stage entry.
inline constexpr int kMurakDrivePictures = 1;
extern qzTexList MurakDriveTexList;
// The crystal of each colour (chunk models made with the common objects'
// models at a stage's load; null: not drawn).
extern void* MurakDriveCrystals[4];

// Null when no task or entity data can be had.
Task* MurakDriveCreate(const qzVector* position);
void MurakDriveInit(Task* task);
void MurakDriveExec(Task* task);
void MurakDriveDisplay(Task* task);
// The coordinate along the gravity axis of the ground under the point.
float GroundAlongGravity(const qzVector* point);
