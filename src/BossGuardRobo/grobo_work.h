// The records the guard robots share between their boss tasks and their attack
// library: the robot's number, the entity flag bits both sides test, and the head
// of every guard robot's own work (the boss work's extra block).
//
// All native records: allocated by sizeof, typed fields; the task links that
// the game kept in 32-bit words are Task pointers here.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include <cstdint>

struct Task;

// The number of a guard robot for its texture lists, title card and voice lines.
enum GroboBossTexKind : int {
    kGroboZovOzez = 0,
    kGroboBlazer = 1,
    kGroboSkyHound = 2,
    kGroboKindCount = 3,
};

// EntityData::flags of a guard-robot boss task.
inline constexpr std::uint16_t kGroboOnGround = 0x1;       // landed: hits count differently, the model sits lower
inline constexpr std::uint16_t kGroboInvulnerable = 0x4;   // after a hit; the blink counter runs
inline constexpr std::uint16_t kGroboMissilePosture = 0x100;
inline constexpr std::uint16_t kGroboFiringPass = 0x200;   // this strafing pass fires the turret
inline constexpr std::uint16_t kGroboSecondHalf = 0x400;   // second half of a two-step pitch movement
inline constexpr std::uint16_t kGroboKnockPlusX = 0x800;   // knock-back direction: moving toward +x

inline constexpr int kGroboMissileSlots = 12;

// The head of every guard robot's work (BlazerWork and the others begin with
// it), so the shared operations can reach it from the boss task alone.
struct GroboBossWork {
    GroboSway sway; // the body sway's springs
    // Beside the sway's springs, what the landings and jets steer with
    // (the game kept these in the move work's spare words).
    std::int32_t pitchTarget; // 16-bit angle: the temporary pitch target of a landing
    std::int32_t targetAngle; // 16-bit angle: the yaw a landing or turn aims at
    float jetScale;
    float counter; // the spare counter: dust rings, the collapse's motion speed
    std::uint8_t shots;  // missiles or energy shots left
    std::uint8_t passes; // strafing passes left
    Task* gauge;         // the power gauge task
    Task* title;         // the title card holder task
    GroboGun* turret[2];
    Task* missiles[kGroboMissileSlots];
    Task* lockCursor; // the 3D lock-on cursor
    Task* aimCursor;  // the 2D aim cursor of a firing pass
    Task* cockpit;    // the weak point
    Task* egun;       // the energy gun
    float lastDistance; // to player 1, the frame before
    qzAngle3 cockpitRotation;
    qzVector cockpitPosition;
};

// The guard-robot work of a boss task (its boss work's extra block), or null.
GroboBossWork* GroboBossWorkOf(Task* boss);
