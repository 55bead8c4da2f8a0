// The pet camera's state (the camera's tasks are `stage/pet_camera.cpp`).
#include "src/petworld/world/pet_camera_state.h"

PetCameraFocus AL_CameraFocus;
PetFollowCamera AL_FollowCamera;
Task* AL_NormalCameraTask;
Task* AL_CameraManagerTask;
std::int32_t ALO_OdekakeCameraHold;
Task* ALO_OdekakeMachineTask;
