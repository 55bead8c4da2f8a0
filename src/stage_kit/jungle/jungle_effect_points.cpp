// The player-camera midpoint and the random point in a ball that the jungle
// stages' effects are placed with.
#include "src/stage_kit/jungle/jungle_effect_points.h"

#include "graphics/math/qz_matrix.h"
#include "platform/crt/crt_rand.h"
#include "src/core/camera_view.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"

// Finds positions for placing effects: the point halfway between a player and the camera of the
// same number, and a random point in a ball, got by drawing from the enclosing cube until a draw
// lands inside.
void CameraPlayerMidpointN(int n, qzVector* out) {
    const qzVector p = PlayerEntities[n] ? PlayerEntities[n]->pos : qzVector{0.0f, 0.0f, 0.0f};
    const CameraView* view = (n >= 0 && n < kCameraMax) ? CameraViews[n] : nullptr;
    if (!view) {
        *out = p;
        return;
    }
    *out = {(p.x + view->position.x) * 0.5f, (p.y + view->position.y) * 0.5f, (p.z + view->position.z) * 0.5f};
}

void RandomPointInBall(qzVector* out, float r) {
    for (;;) {
        const auto axis = [r] { return r * 2.0f * (platform::crt::Rand() / 32768.0f - 0.5f); };
        const float x = axis();
        const float y = axis();
        const float z = axis();
        // Rejecting the cube's corners keeps the spread even; about 52 draws in 100 pass, so two
        // tries are usual.
        if (x * x + y * y + z * z <= r * r) {
            *out = {x, y, z};
            return;
        }
    }
}
