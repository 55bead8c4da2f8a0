// Drawing object trees posed by motions: one motion, or a blend of two
// weighted by a factor (the weight of the second).
#pragma once
#include "graphics/qz_object.h"

struct qzMotion;

struct qzMotionBlend {
    const qzMotion* motionA;
    const qzMotion* motionB;
    float frameA;
    float frameB;
};

// The tree posed by the motion at the frame, each model drawn clipped.
void qzObjectDrawMotion(const qzObject* tree, const qzMotion* motion, float frame);
// The tree posed by A and B blended with `factor` (0 = A only, 1 = B only).
void qzObjectDrawMotionBlend(const qzMotionBlend* blend, const qzObject* tree, float factor,
                             qzModelCallback callback);
// The same through the collected display-list path; the flush result (0 when
// nothing was collected).
int qzObjectDrawMotionVtx(const qzMotion* motion, const qzObject* tree, float frame);
int qzObjectDrawMotionBlendVtx(const qzMotionBlend* blend, const qzObject* tree, float factor);
