// The space sky of stages 43 and 53 (planets, globe, star field).
#pragma once

struct qzVector;

// The sky about `camera`; `globeFirst` draws the globe and stars before the
// planets (the two-player stage's order).
void Stage43SkyAt(const qzVector& camera, bool globeFirst);
