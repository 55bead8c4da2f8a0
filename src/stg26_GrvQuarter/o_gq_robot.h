// Stage 26's patrol robots, the alarm eyes they call and the robot warning:
// the state the three share.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct CameraRegionRecord;
struct Task;

// --- The route ---

// The route's points (a closed loop of 300 points; the 301st is not used).
inline constexpr int kRobotRoutePoints = 301;
inline constexpr int kRobotLoopPoints = 300;
using RobotRoute = float[kRobotRoutePoints][3];
// The route the robots walk (the data library's "stg26_robot_route", read by
// Stage26RobotsStart; tests may set their own). Null: no robot is made.
extern const RobotRoute* RobotRouteCurrent;

// --- Robots ---

enum : std::int32_t { kRobotHalted = 0, kRobotPatrol = 1, kRobotChase = 2, kRobotAlarm = 3 };
inline constexpr int kRobotGlowMax = 8;    // thruster glows live 8 frames, one every other frame
inline constexpr int kRobotExhaustMax = 32; // exhaust puffs live 24 frames, two every other frame
inline constexpr float kRobotStepLength = 0.7f;
inline constexpr float kRobotNearDistance = 35.0f;
inline constexpr int kRobotChaseFrames = 150;
inline constexpr int kRobotCooldownFrames = 600;

struct RobotGlow {
    qzVector position;
    float size;
    std::int32_t age;
};

struct ObjectRobotWork {
    std::int32_t index;
    std::int32_t state;
    std::int32_t nextState; // -1: none
    std::int32_t frames;    // in the current state
    std::int32_t cooldown;  // detection is off while not 0
    std::int32_t point;     // route segment
    float fraction;         // along the segment
    std::int32_t targetPitch;
    std::int32_t targetYaw;
    std::int32_t rollSpeed;
    qzMatrix matrix;
    std::int32_t ready;
    CameraRegionRecord* region;
    std::int32_t registered; // the cone went into the collision list this frame
    std::int32_t visible;
    // Newest first.
    RobotGlow glows[kRobotGlowMax];
    std::int32_t glowCount;
    RobotGlow exhaust[kRobotExhaustMax];
    std::int32_t exhaustCount;
};

// The robots by index and their positions, written every frame.
extern ObjectRobotWork* RobotSlots[2];
extern qzVector RobotPositions[2];
// Non-zero while a robot's alarm runs.
extern std::int32_t RobotAlarmWord;

void ObjectRobotCreate(int index);
void ObjectRobotExec(Task* task);
void ObjectRobotBodyExec(Task* task);
void ObjectRobotDisplay(Task* task);
void ObjectRobotDisplayLight(Task* task);
void ObjectRobotDestroy(Task* task);
// The searchlight cone in the glow mode with its material colour red while
// the robot is ready, green during the cooldown; the render states and the
// constant colour (back to 0) put back after.
struct qzChunkModel;
void RobotConeDraw(qzChunkModel* cone, bool ready);
// The lamp kept level whatever the robot's pitch and roll: a copy of a
// position-only vertex chunk (type 34) in a scratch buffer, each vertex
// (x, y, z) made R (x, 0, z) + (0, y, 0), R turning by -pitch about x and
// then -roll about z. Null for another chunk type or one that does not fit
// (the lamp then draws as it stands).
inline constexpr int kRobotLampVerticesMax = 4096;
std::uint32_t* RobotLampLevel(const std::uint32_t* chunk, std::int32_t pitch, std::int32_t roll);
int ObjectRobotVisible(Task* task);
// Whether a camera in zone `camera` sees a robot in zone `robot`.
bool RobotZoneSeen(std::uint32_t camera, std::uint32_t robot);
// The spacing rule: this robot at point c comes too close behind the other
// at point o.
bool ObjectRobotTooClose(int c, int o);
// Walks the route by the signed distance s from (point, fraction): the new
// position and the segment's blended direction angles; 1 when it wrapped
// past the loop's end.
int RobotPathWalk(std::int32_t* point, float* fraction, float s, qzVector* position, std::int32_t* pitch,
                  std::int32_t* yaw);
// Whether (x, z) lies ahead of the robot on its current segment.
bool RobotPlayerAhead(const ObjectRobotWork* work, float x, float z);

// --- Eyes ---

inline constexpr int kEyeSlots = 12;
inline constexpr float kEyeRadius = 25.0f;
// The free slots around player 1 (EyeCandidateCount of them) and each slot's flag.
extern std::int32_t EyeCandidates[kEyeSlots];
extern std::int32_t EyeCandidateCount;
extern std::int32_t EyeSlotFree[kEyeSlots];
extern std::int32_t EyeLiveCount;

enum : std::int32_t { kEyeNew = 0, kEyeFire = 1, kEyeVanish = 2 };

struct ObjectEyeWork {
    std::int32_t state;
    std::int32_t nextState;
    std::int32_t phase; // 0 aiming, 1 firing
    std::int32_t frames;
    std::int32_t slot;
    float beamLength;
    std::int32_t spinAngle;
    std::int32_t spinSpeed;
    float width, widthSpeed;
    float height, heightSpeed;
    float brightness, brightnessSpeed;
    float beamShift, beamStep;
};

void EyeCandidatesFind();
void ObjectEyeCreate(int number);
void ObjectEyeExec(Task* task);
void ObjectEyeDisplay(Task* task);
// The vanishing eye's draw in the glow mode with the material colour
// (brightness, brightness, brightness, brightness); the render states and the
// colour (back to 0) restored.
void EyeGlowDraw(qzChunkModel* eye, float brightness);
void ObjectEyeDestroy(Task* task);
// The slot list's entry that a random value r in [0, 1) picks among `count`.
int EyePickIndex(float r, int count);

// --- The warning ---

void FogRaderExec(Task* task);
void FogRaderDisplay(Task* task);
extern std::int32_t RaderWarning;
extern std::uint32_t RaderColour;
extern float RaderSpeed;
