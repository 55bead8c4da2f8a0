// Camera adjust modes: after the top mode has written the working view, its
// adjust level eases the view from the stored view of the frame before toward
// what the mode asked for (halfway, or blended over the row's ease-in frames,
// either in world space or relative to the moving player).
#include "src/camera/camera_work.h"

#include "src/core/task.h"

#include <cmath>
#include <cstdlib>

namespace {

qzVector CameraPlayerPosition(const EntityData* p) { return p->pos; }

qzVector Blend(qzVector from, qzVector to, float t) { return CamAdd(from, CamScale(CamSub(to, from), t)); }

float BlendF(float from, float to, float t) { return from + (to - from) * t; }

// Along the shorter arc, in whole steps toward `to`.
std::int32_t BlendAngle(std::int32_t from, std::int32_t to, float t) {
    const int d = static_cast<std::int16_t>(to - from);
    const int step = static_cast<int>(t * static_cast<float>(std::abs(d)));
    if (step >= std::abs(d)) return to;
    return from + (d > 0 ? step : -step);
}

void AdjustHalf(CameraWork* camera, CameraLevel*) {
    CameraWorking.position = CamScale(CamAdd(camera->view.position, CameraWorking.position), 0.5f);
    CameraWorking.form = 1;
}

void AdjustBlend(CameraWork* camera, CameraLevel* level) {
    float t = static_cast<float>(level->counter) / CameraAdjustFrames[level->mode];
    if (t > 1.0f || t < 0.0f) t = 1.0f;
    const bool relative = level->mode >= kAdjRelative1;
    const CameraView& from = camera->view;
    qzVector fromPosition = from.position, fromTarget = from.target;
    qzVector current{};
    if (relative) {
        // From relative to where the player was, to relative to where it is.
        const qzVector previous = CameraPlayerPrevPos(CameraIndexOf(camera));
        fromPosition = CamSub(fromPosition, previous);
        fromTarget = CamSub(fromTarget, previous);
        if (const EntityData* p = CameraPlayer(camera)) current = CameraPlayerPosition(p);
    }
    CameraWorkingView& to = CameraWorking;
    if (relative) {
        to.position = CamSub(to.position, current);
        to.target = CamSub(to.target, current);
    }
    switch (to.form) {
    case 0:
        to.position = Blend(fromPosition, to.position, t);
        to.target = Blend(fromTarget, to.target, t);
        break;
    case 1:
    case 3:
        if (to.form == 1) to.position = Blend(fromPosition, to.position, t);
        else to.target = Blend(fromTarget, to.target, t);
        to.angles.x = BlendAngle(from.angles.x, to.angles.x, t);
        to.angles.y = BlendAngle(from.angles.y, to.angles.y, t);
        to.angles.z = BlendAngle(from.angles.z, to.angles.z, t);
        to.distance = BlendF(from.distance, to.distance, t);
        break;
    case 2:
        to.position = Blend(fromPosition, to.position, t);
        to.direction = Blend(from.direction, to.direction, t);
        break;
    case 4:
        to.target = Blend(fromTarget, to.target, t);
        to.direction = Blend(from.direction, to.direction, t);
        break;
    default:
        break;
    }
    if (relative) {
        to.position = CamAdd(to.position, current);
        to.target = CamAdd(to.target, current);
    }
}

} // namespace

const float CameraAdjustFrames[kCameraAdjustCount] = {0.0f,   0.0f,    0.0f,    60.0f,  180.0f, 600.0f,  1800.0f,
                                                      3600.0f, 60.0f, 180.0f, 600.0f, 1800.0f, 3600.0f, 30000.0f};

const CameraModeRow CameraAdjustTable[kCameraAdjustCount] = {
    {"NONE", nullptr},          {"USER", nullptr},          {"HALF", AdjustHalf},       {"THREE1", AdjustBlend},
    {"THREE2", AdjustBlend},    {"THREE3", AdjustBlend},    {"THREE4", AdjustBlend},    {"THREE5", AdjustBlend},
    {"RELATIVE1", AdjustBlend}, {"RELATIVE2", AdjustBlend}, {"RELATIVE3", AdjustBlend}, {"RELATIVE4", AdjustBlend},
    {"RELATIVE5", AdjustBlend}, {"RELATIVE6", AdjustBlend},
};
