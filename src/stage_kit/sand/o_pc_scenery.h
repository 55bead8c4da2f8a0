// Stage 28's moving scenery: the windmill "WINDMILL" (a wheel on an arm,
// ridden as moving land), the hoop "HANGRING" turning between two supports,
// the animated ship "SHIP" with its distance sound and the weed "WEED" that
// sways once when player 1 runs through it.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct EntityData;
struct LandObjectRecord;
struct Task;

// --- Windmill ---

// The wheel's hub: the base moved p1 along the local x axis.
qzVector WindmillHub(const EntityData* e);
// The moving land of the wheel from its template (the task's fourth work
// slot); none when the pool is exhausted.
void WindmillLandStart(Task* task, const LandObjectRecord* record);
void PcWindmillExec(Task* task);
void PcWindmillDisplay(Task* task);

// --- Hoop ---

inline constexpr int kHangRingPieces = 5;
// The angles of a hoop piece `offset` round the hoop of the given rotation.
qzAngle3 HangRingPieceAngles(const qzAngle3& hoop, std::int32_t offset);
// The hoop's next turning angle for speed parameter p3 (x 256 a frame).
std::int32_t HangRingTurn(std::int32_t angle, float p3);
void PcHangRingExec(Task* task);
void HangringPieceExec(Task* task);
void PcHangRingDisplay(Task* task);

// --- Ship ---

// Whether player 1 at distance d hears the ship, and at what volume.
bool ShipHeard(float d);
int ShipVolume(float d);
// The next animation frame of a motion of `frames` frames at speed p2.
float ShipFrameStep(float frame, float p2, int frames);
void PcShipExec(Task* task);
void PcShipDisplay(Task* task);

// --- Weed ---

// Whether the point (player 1) stands in the weed.
bool WeedTouchTest(const EntityData* weed, const qzVector& point);
// The next frame of a running sway (at speed p2 through a motion of `frames`
// frames); 0 once it has ended.
std::int32_t WeedStep(std::int32_t frame, float p2, int frames);
void PcWeedExec(Task* task);
void PcWeedDisplay(Task* task);
