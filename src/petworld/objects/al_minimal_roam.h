// The small animals' free roaming: walk, stop, idle, turn, swim toward swim
// targets, jump out of the water at the shore, turn away from water and
// blocked ground ahead, and now and then cry. One routine serves all 21 kinds;
// the small animal's exec runs a frame of it while nobody holds the animal,
// through a host that gives it the animal's move, motion, shapes, sounds and
// the garden's map.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

// The animal as the roaming sees it.
struct MinimalRoam {
    std::uint8_t state;     // below
    std::uint8_t outerMode; // 1 once the player has picked the animal up
    std::uint8_t kind;      // 0 to 20
    std::uint16_t flags;    // entity flags: kRoamOnGround, kRoamCarried
    std::uint16_t timer;
    std::int32_t yaw;
    std::int32_t frame;     // the cry's frame counter
    float speed;            // walking speed
    bool keepShape0Off;
    qzVector position;
    qzVector previous;      // position of the last frame (the move work's)
    qzVector velocity;
    qzVector force;
    std::uint16_t moveFlags; // kRoamLanded, kRoamWall
    float gravity;           // negative: downward
    float water;             // the water surface's height (far below when none)
    qzVector swimTarget;
};

enum RoamState : std::uint8_t {
    kRoamStart = 0,
    kRoamSettle = 1,
    kRoamWalk = 2,
    kRoamStop = 3,
    kRoamIdle = 4,
    kRoamSwim = 5,
    kRoamJump = 6,
    kRoamJumpFall = 7,
    kRoamTurnLeft = 8,
    kRoamTurnRight = 9,
};
inline constexpr std::uint16_t kRoamOnGround = 0x1;
inline constexpr std::uint16_t kRoamCarried = 0x8000;
inline constexpr std::uint16_t kRoamLanded = 0x400;
inline constexpr std::uint16_t kRoamWall = 0x4000;
inline constexpr int kAreaWater = 8;   // area map code of water
inline constexpr int kAreaBlocked = 9; // area map code of ground an animal keeps off

// What the roaming asks of the animal's owner.
class RoamHost {
  public:
    virtual ~RoamHost() = default;
    // Move integration: velocity from force and gravity, position from velocity.
    virtual void Integrate(MinimalRoam& r) = 0;
    // The pet move with collision: sets the move flags and the on-ground flag.
    virtual void PetMove(MinimalRoam& r) = 0;
    // The area map's code under a point of the current garden.
    virtual int AreaAt(const qzVector& point) = 0;
    // Motion table entry 0 (stand) or 1 (walk), blended over `frames` (0: at once).
    virtual void Motion(int entry, int frames) = 0;
    virtual void Shapes(bool shape0, bool shape1, bool shape2) = 0;
    // A sound at the animal (frames 0: once); the host plays nothing while a
    // pet stage change is pending.
    virtual void Sound(int id, int volume, int frames) = 0;
    // A point of a swim-target list (0 the first garden's, 1 the shared one):
    // false when the list is empty.
    virtual bool SwimTarget(int list, qzVector* out) = 0;
    // The current garden (1 to 3).
    virtual int Garden() = 0;
};

// One frame of roaming: the state's step, then the cry, the water, the push
// and the carry checks.
void AL_MinimalRoamStep(MinimalRoam& r, RoamHost& host);
// The kind's cry; 0 for the kinds that do not cry.
int AL_MinimalCry(int kind);
