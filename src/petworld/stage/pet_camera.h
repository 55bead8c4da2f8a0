// The pet camera's tasks: in the pet world the stage camera follows no mode of its
// own; the follow camera computes a position and a look-at point from player
// 1 (or from a focus the menus and machines set), and the camera manager's
// user function hands them to the stage camera.
#pragma once
#include "src/petworld/world/pet_camera_state.h"

#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

// What the camera follows this frame.
struct PetCameraInput {
    qzVector player;
    std::int32_t playerAngle;
    std::int32_t playerAction;
    const qzVector* held;  // the held task's position (actions 23 and 34), null none
    std::uint32_t padHeld; // 0x20000 turns the offset by -512, 0x10000 by +512
    std::int32_t focusMode;
    const qzVector* focus; // the focus task's position, null none
    std::int32_t focusAngle;
    std::int32_t snap;
};

// Fresh camera values for a character (3: higher and faster).
void AL_FollowCameraInit(PetFollowCamera* camera, int character);
// One frame of the follow camera; answers true while the camera runs the
// pet movement with collision (not settled).
bool AL_FollowCameraStep(PetFollowCamera* camera, const PetCameraInput& in);

// What the normal camera follows this frame: player 1 (none: false), what it
// holds, its pad, and the focus; while the outing machine holds player 1 and
// the camera, the machine is the focus.
bool AL_NormalCameraInput(PetCameraInput* in);
// The normal camera task's frame: the follow step, then, while the camera is
// not settled, its place moved through the land's collision as a pet object
// (AL_MoveWithCollision) and the move work's wall and ground bits and floor
// height kept for the next step; last, the camera joins the collision lists.
void AL_NormalCameraFrame(Task* task, const PetCameraInput& in);

Task* AL_CreateNormalCamera();
// The camera manager also sets the stage camera's view: the pet stages that
// make it (the gardens, the lobby, the stadium, the outing) see through a
// field of view of 9466 (some 52 degrees), reached at once (step 0x4000).
Task* AL_CreateCameraManager();
inline constexpr std::int32_t kPetCameraFov = 9466;
inline constexpr std::int32_t kPetCameraFovStep = 0x4000;
// The stage camera's two view parameters: its field of view and the step by
// which it moves there each frame.
void AL_SetStageCameraView(std::int32_t fov, std::int32_t step);
