// The final boss's contact effect, shared by its two phases: where player 1
// runs into the body, a controller puts up one shield ripple along the
// contact direction and sprays sparks for 40 frames. One effect at a time.
#pragma once
#include "graphics/math/qz_matrix.h"

struct Task;

// The controller, or null while an effect runs (from its shield until the
// controller ends) or on failure. A null direction is (0, 1, 0).
Task* BL1DefendCtlCreate(const qzVector& point, const qzVector* direction);
// The shield of the running effect, null when none.
Task* BL1DefendShield();
// Sparks the controller made so far (for tests).
int BL1DefendSparks(const Task* controller);

// A spark's size is its scale times this (a 32-pixel part).
inline constexpr float kBL1SparkScale = 0.109f;
// Where the sparks start: 2.0 from the contact point along the direction,
// whatever the direction's length (the point itself for a zero direction).
qzVector BL1DefendSparkBase(const qzVector& point, const qzVector& direction);
