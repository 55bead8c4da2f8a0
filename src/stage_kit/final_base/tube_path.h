// The tube paths that stage 22's transport tubes ride and other stages'
// tubes and carts reuse (stages 31 and 43).
#pragma once

struct PathRecord;
struct qzVector;

// A point of a path of `count` points of three floats; past either end the
// path runs straight on, 100 units an index, along the chord of the last
// (first) two segments. 1 when the index lies beyond the ends, else 0. A
// path of fewer than three points continues along its only segment (one
// point: stays there); a chord of zero length adds nothing.
int TubePathPoint(int index, int count, const qzVector* points, qzVector* out);
// Walks `distance` along a path of kind 0 from (segment, fraction), skipping
// segments of zero length; the position and direction reached (direction may
// be null). 1 when the segment used runs beyond the path's ends, else 0.
// Paths of any other kind do not move and return 0.
int TubePathAdvance(const PathRecord* path, int* segment, float* fraction, float distance, qzVector* position,
                    qzVector* direction);
