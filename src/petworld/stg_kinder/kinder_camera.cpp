// The kindergarten's camera callbacks: a requested place, or a place that
// follows player 1 along z.
#include "src/petworld/stg_kinder/kinder_camera.h"

#include "src/camera/camera_work.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"

KinderCameraRequest AL_KinderCamera;
qzVector AL_KinderCameraPosition;
std::int32_t AL_KinderCameraAngleY;

namespace {

void Look() {
    // Angle 0 looks down -z; the y angle turns the view about the vertical.
    const qzVector& p = AL_KinderCameraPosition;
    const qzVector target = {p.x - 100.0f * qzSinAng(AL_KinderCameraAngleY), p.y,
                             p.z - 100.0f * qzCosAng(AL_KinderCameraAngleY)};
    CameraWorkingLook(p, target, 0, 0);
}

} // namespace

float AL_KinderCameraFollowZ(float cameraZ, float playerZ) {
    const float goal = playerZ > 0.0f ? playerZ + 40.0f : 40.0f;
    return cameraZ + (goal - cameraZ) * 0.1f;
}

bool AL_KinderCameraTakeRequest() {
    if (!AL_KinderCamera.pending) return false;
    AL_KinderCameraPosition = AL_KinderCamera.position;
    AL_KinderCameraAngleY = AL_KinderCamera.angleY;
    AL_KinderCamera.pending = false;
    return true;
}

void AL_KinderCameraRequestFunc(CameraWork*, CameraLevel*) {
    AL_KinderCameraTakeRequest();
    Look();
}

void AL_KinderCameraFollow(CameraWork*, CameraLevel*) {
    if (!AL_KinderCameraTakeRequest()) {
        const EntityData* p = PlayerEntities[0];
        if (p) AL_KinderCameraPosition.z = AL_KinderCameraFollowZ(AL_KinderCameraPosition.z, p->pos.z);
    }
    Look();
}
