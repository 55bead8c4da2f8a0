// Soap bubbles: small glowing sprites that creatures blow; they drift, slow
// down, rise with a wobble and vanish after half a minute.
#pragma once

struct Task;
struct qzVector;

inline constexpr int kBubbleFrames = 1800;

// A bubble at `position` drifting with `velocity` (or none).
void ALO_CreateBubble(const qzVector* position, const qzVector* velocity);
void AL_BubbleExec(Task* task);
void AL_BubbleDisplay(Task* task);
