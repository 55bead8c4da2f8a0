// Objects and helpers of the later stages' sets that other stages borrow:
// the no-input collision object, the fixed land piece's proximity exec and a
// random point about the origin.
#pragma once

struct Task;
struct qzVector;

// "NOINPCOL": a collision object that stage 04's list holds as well.
void ObjectNoInpCol(Task* task);
// The stopper's exec that fixed land pieces share: the distance clip with the
// placement's range, then entity flag 0x100 while a player is near the land
// model kept in the fourth work area.
void FixedLandProximityExec(Task* task);
// (0, r, 0) turned by random angles about z and x; r = radius x rand01
// (flag 0) or radius - 5 x rand01 (flag 1).
void RandomOffsetPoint(qzVector* out, float radius, int flag);
