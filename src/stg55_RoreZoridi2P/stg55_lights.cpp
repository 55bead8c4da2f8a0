// Stage 55's lamp task "LiExec": a spot on the player of the screen being
// drawn and one hanging over the stage, sent as the light bombs' lights are.
#include "src/stg55_RoreZoridi2P/stg55.h"

#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/final_base/light_bomb.h"

namespace {

using stage55::Apply;
using stage55::Bit;
using stage55::CameraMatrix;
using stage55::Down;

// Cone terms (-c / (1 - c), 1 / (1 - c), 0) and c for a half angle in radians.
void SpotCone(Stage55Light& l, float radians) {
    // The first two terms form a ramp, cone[0] + cone[1] * x, that is 0 at x = c and 1 at x = 1.
    // For 0.6108652 (35 degrees) c is about 0.819, giving about -4.53 and 5.53. The angle must not
    // be 0, or 1 - c would be a division by zero.
    const float c = std::cos(radians);
    l.cone[0] = -c / (1.0f - c);
    l.cone[1] = 1.0f / (1.0f - c);
    l.cone[2] = 0.0f;
    l.cone[3] = c;
}

// Runs once for the screen being drawn. With a view index other than 0 or 1, or an empty player
// slot, it returns before touching the light, which then keeps its last values.
void PlayerLamp(const qzMatrix& camera) {
    const int view = CameraViewIndex;
    if (view < 0 || view > 1) return;
    const EntityData* p = PlayerEntities[view];
    if (!p) return;
    qzVector d = {-1.0f, -0.2f, 0.0f};
    qzVecNormalize(&d);
    qzMatrix turn{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotY(&turn, 0x8000 - p->rot.y);
    d = qzMtxApply(camera, qzMtxApply(turn, d, false), false);
    Stage55Light& l = Stage55Lights[kStage55PlayerLamp];
    const qzVector at = qzMtxApply(camera, {p->pos.x, p->pos.y + 10.0f, p->pos.z}, true);
    // The lamp sits 8 units back along its own direction from a point 10 above the player's
    // position, so that point lies on the cone's axis.
    l.position = {at.x - 8.0f * d.x, at.y - 8.0f * d.y, at.z - 8.0f * d.z};
    l.direction = d;
    SpotCone(l, 0.6108652f);
    l.distance[0] = 1.0f;
    l.distance[1] = 0.0f;
    l.distance[2] = 0.0000720165f;
    l.colour[0] = 1.0f;
    l.colour[1] = 1.0f;
    l.colour[2] = 0.8f;
    Apply(kStage55PlayerLamp);
}

void OverheadLamp(const qzMatrix& camera) {
    Stage55Light& l = Stage55Lights[kStage55OverheadLamp];
    l.direction = Down(camera);
    // The lamp is fixed in the world, 280 above the origin, but lights are kept in camera space,
    // so it is converted again on each display.
    l.position = qzMtxApply(camera, {0.0f, 280.0f, 0.0f}, true);
    SpotCone(l, 0.7155850f);
    l.distance[0] = 1.0f;
    l.distance[1] = 0.00145833f;
    l.distance[2] = 0.00000182292f;
    l.colour[0] = 0.5f;
    l.colour[1] = 1.0f;
    l.colour[2] = 0.6f;
    Apply(kStage55OverheadLamp);
}

} // namespace

// The range test comes first, so Bit is not asked for a light outside the table.
bool Stage55LightEnabled(int light) { return light >= 0 && light < kStage55Lights && (qzLightEnableBits & Bit(light)); }

void Stage55LightDisplay(Task*) {
    const qzMatrix camera = CameraMatrix();
    PlayerLamp(camera);
    OverheadLamp(camera);
}

// Switches off lights 1 to 4, not only the two lamps set here. The slot is cleared only if it
// still holds this task, so a newer lamp task stays registered.
void Stage55LightRelease(Task* task) {
    for (int n = 1; n <= 4; ++n) qzLightEnableBits &= ~Bit(n);
    if (Stage55LightTask == task) Stage55LightTask = nullptr;
}
