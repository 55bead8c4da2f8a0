// Uniformly scaled drawing shared by stage objects: the model's bounding
// radius grows with the scale for the draw (so the clip test sees the drawn
// size) and is restored afterwards; the scale stays on the matrix-stack top.
#pragma once

struct qzModel;

// Radius times s, top times diag(s, s, s), the display-list model drawn,
// radius restored. Null draws nothing (the matrix is still scaled).
void DrawMeshModelScaled(qzModel* model, float s);
// Radius times the largest of sx, sy and sz, top times diag(sx, sy, sz), the
// display-list model drawn, radius restored; returns what the draw returns
// (0 for null, which draws nothing but still scales the matrix).
int DrawMeshModelScaledMax(qzModel* model, float sx, float sy, float sz);
// A record whose fourth float is a bounding radius: that float times s, the
// top times diag(s, s, s), the float restored; nothing is drawn.
void ApplyUniformScale(float* record, float s);
