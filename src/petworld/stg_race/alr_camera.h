// The race camera "ALR_CameraManager": the stage cameras in user mode, each
// showing one of eight camera slots, and each slot's driver computing an eye
// and a look-at every frame: the intro (zoom, hold and pan along the start
// line to the music), the follow through the course's camera cells, the
// podium after the goal. In the multiplayer race camera 0 switches between
// the players' entrants, following their cheers.
#pragma once
#include "src/camera/camera_work.h"

struct Task;

inline constexpr int kRaceCamSlots = 8;

using RaceCamDriver = void (*)(int slot);

struct RaceCamSlot {
    CameraWorkingView head; // handed to the camera of the slot
    RaceCamDriver driver;   // null: none
    int number;
    int cell; // the last cell taken, -1 before the first
    float progress;
    int phase;
    int phase2;
    int targetMode;
    int targetFrames;
    qzVector target;
    qzVector targetVelocity;
    int eyeMode;
    int eyeFrames;
    qzVector eye;
    qzVector eyeVelocity;
    qzVector eyeOffset;
};

struct RaceCamManager {
    Task* task; // null: no manager
    RaceCamSlot slot[kRaceCamSlots];
    int shows[kCameraMax]; // the slot each camera shows
    int level[kCameraMax]; // the user level each camera got
    int cameraCount;
    int cheerTimer;
    int randomTimer;
};
extern RaceCamManager AL_RaceCam;

// The manager is created (unless one exists) by AL_RaceCreateCameraManager
// and slot 0 turned to the podium by AL_RaceSetResultCamera
// (al_race_course_calls.h).
void AL_RaceCameraExec(Task* task);
void AL_RaceCameraRelease(Task* task);
// Every slot on the follow driver (the intro's end).
void AL_RaceCameraFollowAll();
// The slot defaults: eye (10 i, 7.5, 21), look-at (0, 20, 0) or (0, 0, 50)
// for slot 2, distance 5.
CameraWorkingView AL_RaceCameraDefaultHead(int slot);

// The drivers.
void AL_RaceCamIntro(int slot);
void AL_RaceCamFollow(int slot);
void AL_RaceCamFollowReplay(int slot);
void AL_RaceCamResults(int slot);
// The intro's beat by race category (the race music's).
int AL_RaceCamBeat(int category);
// One frame of a slot on the course cells: takes the next cell once the
// creature's progress reaches it, then moves look-at and eye. `full` takes a
// cell's velocity, frame count and offset with its modes and points.
void AL_RaceCamFollowStep(RaceCamSlot& s, float progress, const qzVector& creature, bool full);
