// The articulated truck of the city chase: it comes down the sloping street
// behind the player along its course, speeds up while he is far ahead, rams
// and throws him forward, bounces on its springs and crashes where its
// course ends. The city cars read its matrix through CeTruckTask.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/effect/ef_shade.h"
#include "src/stage_kit/city/ce_path.h"

#include <cstdint>

struct CollisionInfo;
struct PathRecord;
struct Task;
struct Trail;

inline constexpr int kCeTruckLamps = 6;
// The first four lamps blink (from dark grey to white with the blink),
// the last two shine white; each a billboard of size 18.
inline constexpr int kCeTruckBlinkingLamps = 4;
inline constexpr float kCeTruckLampHalfSize = 9.0f;
std::uint32_t CeTruckLampColour(int lamp, float blink);
// The lamp texture list the body draws with: the bright list in the lit half
// of the blink, the dark one otherwise and always once crashed.
inline constexpr const char* kCeTruckLampBrightList = "texlist_ce_truck_bright";
inline constexpr const char* kCeTruckLampDarkList = "texlist_ce_truck_dark";
const char* CeTruckLampTexList(bool crashed);

// Modes (entity byte 0).
enum : std::uint8_t { kCeTruckRunning = 0, kCeTruckHit = 1, kCeTruckRecovering = 2, kCeTruckCrashed = 3 };

struct CeTruckWork {
    qzVector motion; // y: the body's upward speed; x and z stay 0
    std::int32_t segment;
    float fraction;
    qzMatrix matrix;  // position, turn y then x, then 100 back
    qzMatrix inverse;
    // The course's placement: position, y angle and pivot (course points are
    // taken about the pivot).
    qzVector placePosition;
    std::int32_t placeAngle;
    qzVector pivot;
    const PathRecord* course;
    qzAngle3 wobble[4]; // W1 to W4
    float height;       // of the body above the course; positive in the air
    qzVector previous;
    std::uint16_t texU, texV;
    float glow; // 1 just after a hit, fading to 0
    qzAngle3 rear; // the rear section's angles relative to the front
    float spin;
    float lateral1, lateral2;
    float springP[6], springW[6];
    float bounceW, bounceP; // the bounce spring's velocity and position
    float tiltExcess;
    float speed;          // S, along the course a frame; negative while backing off
    std::int32_t cooldown; // frames a hit pushes player 1 again
    Trail* trails[kCeTruckLamps];
    ShadeTexture shade; // the shadow the truck casts on the ground
};

// The truck's task while one exists.
extern Task* CeTruckTask;
CeTruckWork* CeTruckWorkOf(Task* task);

void CeTruckExec(Task* task);
void CeTruckDisplay(Task* task);
void CeTruckDisplayLamps(Task* task);
void CeTruckShadowRender(Task* task);
void CeTruckDestroy(Task* task);

// Puts the truck on `course` (the entry uses the stage's truck course):
// allocates its work, poses it and makes its collision child. 0 when the
// work cannot be had.
int CeTruckStart(Task* task, const PathRecord* course);

// Whether the collision child's hits this frame ram player 1: only at a
// speed of 0.1 or more, by a hit of player 1 or, within the cooldown, any hit.
bool CeTruckRams(const CollisionInfo* info, float speed, std::int32_t cooldown, const Task* player1);
// The speed the truck backs off with after ramming.
float CeTruckBackOff(float speed);
// The throw of player 1 toward the aim point on the course: his new y angle,
// position and velocity.
struct CeTruckThrow {
    std::int32_t angleY;
    qzVector position;
    qzVector velocity;
};
CeTruckThrow CeTruckThrowToward(const qzVector& aim, const qzVector& player, float speed);

// The speed rules: one frame of the speed control on the ground and in the
// air, given the distance to where player 1 was 8 frames ago.
struct CeTruckSpeedInput {
    float speed, cruise, distance;
    bool countdown;     // the start countdown runs
    bool missionFour;   // play mode 4
    bool playerFree;    // player 1's no-control timer is 0
};
float CeTruckSpeedGround(const CeTruckSpeedInput& in);
float CeTruckSpeedAir(const CeTruckSpeedInput& in);

// 16-bit angle following (new angle = current + the clamped step).
qzAngle3 CeAngleFollowGround(const qzAngle3& current, const qzAngle3& target);
qzAngle3 CeAngleFollowAir(const qzAngle3& current, const qzAngle3& target);
