// The messenger ("MSGER", "MSGER_F"): a small flying creature that flies up to
// the player who touches it, shows its stage message while following that
// player, and flies back to its spot; it comments from the system message
// file while carried. Also the message-only variants made by MsgerCreate.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/effect/ef_shade.h"

#include <cstdint>

struct Task;
struct Trail;

// Work area 4 of a messenger.
struct MsgerWork {
    qzVector target;
    float accel;
    qzVector anchor;
    std::int32_t parts[4]; // wing and body part angles
    float glow;
    std::int32_t timer;
    std::int32_t talkTimer;
    Task* window;          // owner slot of its message window
    qzVector home;
    std::int32_t player;   // -1: none yet
    float flash, flashTarget;
    std::int32_t idleLines;
    std::int32_t strayCounter;
    float flap;
    std::int32_t activeFrames;
    std::int32_t carriedFrames;
    std::int32_t burst;    // frames of the current acceleration burst
    float lastDistance;    // to the target, the frame before
    qzAngle3 drawn;        // the drawn rotation, easing toward the entity's
    Task* child;           // the collision child
    Trail* trails[4];      // wing-tip trails, two per viewport
    ShadeTexture shade;    // its soft shadow, 32 x 32
};
// Work area 2: the velocity.
struct MsgerMotion {
    qzVector velocity;
};
// Work area 2 of the message-only task: the window's owner slot, a pointer.
struct MsgerDmyWork {
    Task* window;
};

// States of the mode byte.
enum : std::uint8_t {
    kMsgerIdle = 0,
    kMsgerFly = 1,
    kMsgerHitFlying = 2,
    kMsgerHitResting = 3,
    kMsgerStunned = 4,
    kMsgerGreeting = 5,
    kMsgerRising = 6,
    kMsgerTalking = 7,
};
// Bits of the second entity byte.
inline constexpr std::uint8_t kMsgerFollow = 0x1;
inline constexpr std::uint8_t kMsgerFlying = 0x2;
inline constexpr std::uint8_t kMsgerDrawn = 0x4;
// Bits of the entity's flags word shared with the player layer.
inline constexpr std::uint16_t kMsgerCarried = 0x8000;
inline constexpr std::uint16_t kMsgerGrabbed = 0x4;
// The task's spare word of a messenger made by code.
inline constexpr std::int32_t kMsgerMadeByCode = 2;

extern const char MsgerMissingText[];
extern const char MsgerOutOfRangeText[];

Task* MsgerCreate(int kind, Task* parent, const qzVector* position, int player, int message);
void MsgerDmyTaskExec(Task* task);
void MsgerSysMessageRandom(Task** owner, int n);
void MsgerSysMessage(int n, Task** owner);
// The system line for reaching the goal in a stage; -1 for none.
int MsgerGoalLine(int stage);
void ObjectMessenger(Task* task);
void ObjectMessengerExec(Task* task);
void ObjectMessengerDestructor(Task* task);

// Drawing (o_messenger_draw.cpp): the creature in the normal pass, its
// wing-tip trails in the depth-sorted pass (which also marks it as seen), its
// shadow in the first pass; none while it is more than 100 behind the camera.
void MsgerDisplay(Task* task);
void MsgerDisplaySorted(Task* task);
void MsgerDisplayShadow(Task* task);
// How high the body is raised by its bob (the third part angle).
float MsgerBobHeight(std::int32_t thirdPartAngle);
// The halo node is shown in states 1 and 4, and in states 5 and 6 during 10
// of every 20 frames.
bool MsgerHaloShown(std::uint8_t state, std::uint32_t frame);
