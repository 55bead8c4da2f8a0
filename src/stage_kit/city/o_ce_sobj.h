// The city chase's jump ramps, street trees and board. The ramp itself is
// the city family's (ce_ramp.h), which the highway's ramps run too.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "src/stage_kit/city/ce_ramp.h"

#include <cstdint>

struct PlayerMotionRecord;
struct Task;
struct qzMotion;

// The tree's crown turn for the camera's y angle: it always faces the camera.
std::int32_t CeTreeCrownTurn(std::int32_t cameraY, std::int32_t rotationY);
void CeTreeStDisplay(Task* task);
void CeTreeStNbDisplay(Task* task);
void CeBoardDisplay(Task* task);
// The motion the rider plays now (the one the ridden board is drawn with):
// that of his current action table row; null without one.
const qzMotion* CeBoardRiderMotion(const PlayerMotionRecord& motion);
// The board's cast shadow (its shadow tree drawn into its shade texture)
// and its release; the record is the task's third work.
void CeBoardShadowRender(Task* task);
void CeBoardDestroy(Task* task);
