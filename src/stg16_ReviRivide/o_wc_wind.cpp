// The canyon's updraft "WIND": the shape a player meets and the lift it gives.
#include "src/stg16_ReviRivide/o_wc_wind.h"

#include "graphics/math/qz_matrix.h"
#include "src/stg16_ReviRivide/stg16.h"

// Gives an updraft's lift and tests whether a point lies inside it. WindInside asks WindShapeFor
// first, and only a cone, whose radius and top differ, goes on to WindApex, so the division there
// does not meet zero on that path.
float WindLiftForce(std::uint32_t frame, float y, float y0, float h) {
    // The pulse swings between 0.5 and 1.0; at its peak the lift falls from 0.2625 at y0 to 0.0875
    // at y0 + h.
    const float pulse = 0.5f + 0.25f * (qzCosAng(static_cast<std::int32_t>(frame * 1024u)) + 1.0f);
    return pulse * (1.5f - (y - y0) / h) * 0.175f;
}

WindShape WindShapeFor(const WindColumn& w, float y) {
    const float e = w.radius - w.top;
    return e != 0.0f && (w.kind == 1 || y < kStage16LevelSplit) ? WindShape::Cone : WindShape::Cylinder;
}

// Similar triangles give the height above the base where the radius reaches zero: radius 100, top
// 50 and height 200 give 400. A column passing the level split uses the height up to the split
// instead.
float WindApex(const WindColumn& w) {
    const float e = w.radius - w.top;
    if (w.baseY + w.height > kStage16LevelSplit) return w.radius * (kStage16LevelSplit - w.baseY) / e;
    return w.radius * w.height / e;
}

bool WindInside(const WindColumn& w, float d, float y) {
    if (y < w.baseY - 2.0f || y > w.baseY + w.height + 2.0f) return false;
    if (WindShapeFor(w, y) == WindShape::Cylinder) return d < (w.kind == 1 ? w.radius : w.radius - 20.0f);
    const float apex = w.baseY + WindApex(w);
    if (!(apex > 0.0f)) return false;
    return d < w.radius / apex * (apex - y);
}
