// The kindergarten's props with an open and close animation (the hall's
// door): a frame that runs from 0 (closed) to 7 (open) and back.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

inline constexpr int kKinderPropClosed = 0;
inline constexpr int kKinderPropOpening = 1;
inline constexpr int kKinderPropOpen = 2;
inline constexpr int kKinderPropClosing = 3;

struct KinderProp {
    qzVector position{0.0f, 0.0f, 0.0f};
    std::int32_t yaw = 0;
    int number = 0; // 0 to 4
    float frame = 0.0f;
    int state = kKinderPropClosed;
};

// A prop as a child of `parent`; none without a parent or memory.
Task* AL_KinderPropCreate(Task* parent, int number, const qzVector& position, int yaw);
KinderProp* AL_KinderPropOf(Task* task);
void AL_KinderPropStep(KinderProp* prop);
void AL_KinderPropExec(Task* task);
