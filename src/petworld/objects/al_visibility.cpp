// The camera test: behind the camera, then the projected box against the
// screen widened to the window's shape.
#include "src/petworld/objects/al_visibility.h"

#include "graphics/math/qz_geometry.h"
#include "graphics/math/qz_matrix.h"
#include "port/app_shell.h"
#include "src/core/camera_view.h"
#include "src/core/task.h"
#include "src/petworld/world/alw_entity.h"

#include <cmath>

// Decides whether an object could appear in the current camera's picture, by rejecting what lies
// behind the camera and then comparing a box around its screen point with the screen edges. On the
// way it stores the camera distance in the object's world entry, whatever the two tests then
// decide.
bool AL_IsVisible(Task* task, float r, float h, float yoff) {
    if (!task || !task->entity) return false;
    const CameraView* c =
        CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    if (!c) return true;
    const qzVector& at = task->entity->pos;
    const qzVector p = {at.x, at.y + yoff, at.z};
    const float dist = qzVecDistance(&p, &c->position);
    if (WorldEntity* entry = ALW_EntryOf(task)) entry->cameraDistance = dist;
    qzVector dir = c->direction;
    qzVecNormalize(&dir);
    const qzVector d = {p.x - c->position.x, p.y - c->position.y, p.z - c->position.z};
    const float yaw = static_cast<float>(c->angles.y) * kQzRadPerAng;
    if (-qzVecDot(&d, &dir) > r &&
        std::sin(yaw) * (at.x - c->position.x) + std::cos(yaw) * (at.z - c->position.z) > 0.0f)
        return false;
    if (dist > 0.0f) {
        // The size on screen shrinks with distance: a radius of 2.5 at distance 100 becomes 12.5
        // screen units.
        const float s = 500.0f / dist;
        const float rx = s * r, ry = s * h;
        float screen[2];
        qzPointToScreen(screen, &p);
        // A 1920 by 1080 window gives 3 / 2.25 = 1.33, which widens the range 0 to 640 to about
        // -107 to 747.
        const float wide = ScreenHeight > 0.0f ? (ScreenWidth / 640.0f) / (ScreenHeight / 480.0f) : 1.0f;
        const bool off = screen[0] + rx < (1.0f - wide) * 320.0f || (1.0f + wide) * 320.0f < screen[0] - rx ||
                         screen[1] + ry < 0.0f || screen[1] - ry > 480.0f;
        if (!off) return true;
    }
    // A camera within the radius still counts as seeing the object, even if its centre projects
    // off screen or the distance is 0.
    return r >= dist;
}
