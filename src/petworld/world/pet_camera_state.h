// The pet camera's state, which the shadows read and the menus and machines
// set below the camera's own tasks (`stage/pet_camera.cpp`): the follow
// camera's values, the focus, the camera tasks and the outing machine's hold.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

struct PetFollowCamera {
    qzAngle3 angles;
    std::int32_t firstFrameDone;
    qzVector position;
    qzVector target;
    qzVector lookAt;
    float lookAtOffset;
    float height;
    float speed;
    float speedCap; // 0.13
    std::int32_t settled;
    // The move work's words the camera reads (set by the pet movement).
    std::uint32_t moveFlags;
    float groundHeight;
};

// The focus the activities' menus and machines set.
struct PetCameraFocus {
    std::int32_t mode;
    Task* task;
    std::int32_t snap;
};
extern PetCameraFocus AL_CameraFocus;
extern PetFollowCamera AL_FollowCamera;
extern Task* AL_NormalCameraTask;
extern Task* AL_CameraManagerTask;

// Set while the outing machine holds player 1 and the camera.
extern std::int32_t ALO_OdekakeCameraHold;
// The one outing machine (null when none).
extern Task* ALO_OdekakeMachineTask;
