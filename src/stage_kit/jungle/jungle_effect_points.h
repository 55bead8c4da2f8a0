// Where the jungle's effects about a player are centred and scattered (stage
// 03's floating lights and decorations, stage 04's rain).
#pragma once

struct qzVector;

// The midpoint of player n and camera n (the player alone without a camera).
void CameraPlayerMidpointN(int n, qzVector* out);
// A point drawn evenly from the ball of radius r about the origin.
void RandomPointInBall(qzVector* out, float r);
