// The great pillar of stage 21 and its debris: the pieces' record, the fall
// path of the top and the steps the tests reach.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct Task;
struct qzChunkModel;
struct qzTexList;

enum PillarState : std::uint8_t { kPillarStanding, kPillarFalling, kPillarFallen };
inline constexpr std::uint8_t kPillarNoRequest = 0xFF;
inline constexpr float kPillarLastFrame = 159.0f;
inline constexpr float kPillarImpactFrame = 121.0f;
inline constexpr float kPillarHeight = 360.0f;
inline constexpr std::uint16_t kPillarFallenBit = 0x4;

// One debris piece.
struct PillarPiece {
    qzChunkModel* model;
    qzTexList* texList;
    std::uint32_t alive;
    qzVector position;
    std::int32_t angles[3];
    qzVector scale;
    qzVector velocity;
    std::int32_t spin[3];
    std::int32_t age;
    std::int32_t life;
};
inline constexpr int kPillarPieces = 40;
inline constexpr std::int32_t kPillarPieceLife = 45;

void PillarExec(Task* task);
void PillarTopExec(Task* top);
// The fall frame (the pillar task's spare word).
float PillarFallFrame(const Task* pillar);
// The top's place in the pillar's frame at fall frame f (standing upright at
// 0, lying along the pillar's -z at the impact and after).
qzVector PillarTopLocal(float f);
// The debris task of a burst at `point` (a child of `parent`); null when it
// cannot be had.
Task* PillarDebrisSpawn(Task* parent, const qzVector& point);
void PillarDebrisExec(Task* debris);
// One piece's step; false when it died on this step.
bool PillarPieceStep(PillarPiece& piece);
