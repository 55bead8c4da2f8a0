// The city chase's arrow signs "SARROW" (shown only while player 1 is near),
// the stretched backdrops "TRBACK" and the carriable "PIC".
#pragma once
#include <cstdint>

struct Task;

// The brightness of arrow segment k (0 to 2) at a frame count: one segment
// lights up every 30 frames, fading in over 8 frames while the one before
// fades out; 0 for a segment not drawn.
float CeArrowSegmentFade(std::uint32_t frame, int k);
// Whether a point in the sign's frame is near enough to show the sign.
bool CeSignNear(float x, float y, float z);

void CeSignObjExec(Task* task);
void CeSignObjDestroy(Task* task);
