// The kindergarten's cameras: the rooms fill a request to put the camera at
// a place; the following camera keeps the corridor and the hall's camera 40
// behind player 1 along z.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct CameraWork;
struct CameraLevel;

struct KinderCameraRequest {
    bool pending = false;
    qzVector position{0.0f, 0.0f, 0.0f};
    std::int32_t angleX = 0, angleY = 0;
};
extern KinderCameraRequest AL_KinderCamera;
// Where the camera is now (what the callbacks last gave the camera).
extern qzVector AL_KinderCameraPosition;
extern std::int32_t AL_KinderCameraAngleY;

// The follow step: z moved a tenth of the way toward player z + 40, or
// toward 40 while player z is not positive.
float AL_KinderCameraFollowZ(float cameraZ, float playerZ);
// Takes a pending request (true) or leaves the position alone (false).
bool AL_KinderCameraTakeRequest();
void AL_KinderCameraRequestFunc(CameraWork* camera, CameraLevel* level);
void AL_KinderCameraFollow(CameraWork* camera, CameraLevel* level);
