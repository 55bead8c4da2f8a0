// The entrance's intro camera: a flight from the far end of the hall up and
// toward the gate, slowing into place, after which the entrance menus start;
// a press of confirm (or arriving from a race or straight from the front
// end) cuts it short.
#include "src/petworld/stg_entrance/al_entrance.h"

#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/core/angles.h"
#include "src/core/pad.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/stg_entrance/al_entrance_menu.h"
#include "src/petworld/world/pet_state.h"
#include "src/stage/pause_menu.h"

// Flies the entrance camera through numbered states, advanced one frame per call. The step
// function changes the flight record and the view, and reports the single frame on which the view
// reaches the gate. The camera callback gathers the skip conditions, runs the step, creates the
// menu manager on that arrival and copies the view into CameraWorking. After arrival the state
// stays at 5, so the view holds still and no second manager is made.
EntranceIntroCamera AL_EntranceCamera;

namespace {

EntranceCameraView g_view;

std::int32_t Approach(std::int32_t current, int step, int target) {
    // The cast keeps the angle in the signed 16-bit range, so small negative pitches such as -14
    // stay negative.
    return static_cast<std::int16_t>(AngleApproach(target, step, current));
}

constexpr float kGateZ = -33.0f;
constexpr float kGateY = 11.5f;

} // namespace

bool AL_EntranceIntroCameraStep(EntranceIntroCamera& c, EntranceCameraView& v, const EntranceCameraSense& s) {
    bool arrived = false;
    switch (c.state) {
    case 0:
        v.pos = {0.0f, 8.0f, 124.0f};
        v.ax = 728;
        v.ay = v.az = 0;
        c.vy = c.vz = 0.0f;
        c.state = 1;
        StageMenuSwitch = 0;
        c.counter = 0;
        break;
    case 1:
        v.pos.y += 0.1f;
        if (v.pos.y > 24.0f) c.state = 2;
        v.ax = Approach(v.ax, 4, 0);
        break;
    case 2:
        c.vz -= 0.033f;
        if (c.vz < -1.0f) c.vz = -1.0f;
        if (v.pos.z < -15.0f) {
            c.state = 3;
            // Picks the factor that keeps the speed unbroken when easing starts: at z -15.5 and
            // speed -1 it is 1 / 17.5, and state 3 then computes -17.5 / 17.5 = -1 again.
            c.kz = -c.vz / (v.pos.z - kGateZ);
        } else {
            v.pos.z += c.vz;
        }
        v.ax = Approach(v.ax, 2, 0);
        break;
    case 3:
        c.vz = (kGateZ - v.pos.z) * c.kz;
        // The speed shrinks with the distance left, so without the extra 0.01 the camera would
        // only creep toward the gate. The snap below removes the remainder.
        v.pos.z += c.vz - 0.01f;
        if (v.pos.z < -32.9f) v.pos.z = kGateZ;
        c.vy -= 0.01f;
        if (c.vy < -0.4f) {
            c.vy = -0.4f;
            c.state = 4;
            // Same handover as for z: the factor makes state 4 begin its descent at about 0.4 a
            // frame.
            c.ky = 0.4f / (v.pos.y - kGateY);
        }
        v.pos.y += c.vy - 0.02f;
        if (v.pos.y < kGateY) v.pos.y = kGateY;
        v.ax = Approach(v.ax, 10, 546);
        break;
    case 4: {
        c.vz = (kGateZ - v.pos.z) * c.kz;
        v.pos.z += c.vz - 0.01f;
        const bool zThere = v.pos.z < -32.99f;
        if (zThere) v.pos.z = kGateZ;
        c.vy = (kGateY - v.pos.y) * c.ky;
        v.pos.y += c.vy - 0.02f;
        const bool yThere = v.pos.y < 11.51f;
        if (yThere) v.pos.y = kGateY;
        if (zThere && yThere) {
            arrived = true;
            c.state = 5;
        }
        // A negative step: the pitch falls away from 546, which lies above it.
        v.ax = Approach(v.ax, -14, 546);
        break;
    }
    default:
        return false;
    }
    if (c.state <= 3) {
        // Confirm counts from the 62nd frame, once the counter has passed 60; the other two
        // conditions cut the flight on its first frame.
        const bool late = c.counter++ > 60;
        if ((late && s.confirm) || s.entryMode || s.fromRace) {
            v.pos.y = kGateY;
            v.pos.z = kGateZ;
            v.ax = -14;
            c.vy = c.vz = 0.0f;
            // With both distances now zero, the small constant steps of state 4 carry y and z past
            // their limits on the next call, so a skipped flight reports its arrival through the
            // same path as a full one.
            c.state = 4;
        }
    }
    return arrived;
}

void AL_EntranceIntroCamera(CameraWork*, CameraLevel*) {
    EntranceCameraSense s{};
    s.confirm = (GamePads[0].pressed & 0x4u) != 0;
    s.entryMode = PetEntry != 0;
    s.fromRace = AL_PreviousKind() == 4;
    if (AL_EntranceIntroCameraStep(AL_EntranceCamera, g_view, s)) AL_EntranceMenuManagerCreate();
    CameraWorking.form = 1;
    CameraWorking.collision = 0;
    CameraWorking.autoFlag = 0;
    CameraWorking.position = g_view.pos;
    CameraWorking.angles = {g_view.ax, g_view.ay, g_view.az};
    CameraWorking.distance = 5.0f;
}
