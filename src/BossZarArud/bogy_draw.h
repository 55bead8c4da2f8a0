// The ghost boss's drawing: the body with its wobble, tilt and fade, the six
// node points recorded while it is drawn, and in the shadow state the flat
// shadow picture laid onto the room by a projecting light.
#pragma once
#include "graphics/math/qz_matrix.h"

struct Task;
struct qzObject;

void BossBogyDisplay(Task* task);
void BossBogyShadowPass(Task* task);
// n points about the centre at steps of 0x10000 / n, starting at the given
// point's offset from the centre, each at height 140.
void BogyCarryPoints(const qzVector& point, int n, qzVector* out);
// The first of the points nearest the position.
int BogyNearestPoint(int n, const qzVector* points, const qzVector& position, qzVector* out);
// The boss tree's nodes that carry the six points (data-library nodes).
extern const qzObject* BogyPointNodes[6];
// The reddish light of a struck boss blinks every 10 frames.
bool BogyBlinkRed(int state, int step, unsigned frame);
// Creates and releases the shadow picture (256 x 256); false when none can be had.
bool BogyShadowPictureCreate(Task* task);
void BogyShadowPictureRelease(Task* task);
