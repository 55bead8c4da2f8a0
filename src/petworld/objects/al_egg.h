// The egg's own timers and counters: its carry angle, its state by origin
// (size, spring, collision delay, hatch timer), the shake counter while it is
// carried, the growth and squash spring, the collision delay, and the resting
// egg's countdowns that lead to its wobbling. The egg task that moves, draws
// and opens the egg is built on these.
#pragma once
#include <cstdint>

// How an egg came to be.
enum : std::int32_t {
    kEggRestored = 0,  // a garden restored, or given
    kEggAppearing = 1, // laid: starts small
    kEggReborn = 2,    // a grown creature reborn: collisions wait out the cocoon
    kEggDelivered = 3, // delivered: collisions wait a second
};

inline constexpr int kEggShakes = 8;
inline constexpr int kEggRebornDelay = 1835;
inline constexpr int kEggDeliveredDelay = 60;

struct AL_EggState {
    std::int32_t origin;
    std::int32_t shakePhase; // 0 calm, 1 shaken
    std::int32_t shakesLeft;
    float motionFrame;
    std::int32_t hatchTimer;
    float scale;
    float squash;
    float squashSpeed;
    std::int32_t collisionDelay;
    std::int32_t reserved[2];
};
static_assert(sizeof(AL_EggState) == 44);

// The carry angle (16-bit angle units) of an object of `size` held by player
// 1's character; 0 without a player.
float AL_EggCarryAngle(float size);
float AL_EggCarryAngleOf(int character, float size);

// A new egg's state by its origin; the hatch timer draws one random number.
void AL_EggStateInit(AL_EggState* state, int origin);
// One frame of the shake counter while carried, from the length of the
// carried egg's force: each change between calm and shaken counts one.
void AL_EggShakeStep(AL_EggState* state, float force);
// One frame of growth and of the squash spring.
void AL_EggGrowStep(AL_EggState* state);
// One frame of the collision delay; true when the egg collides this frame.
bool AL_EggCollides(AL_EggState* state);

// What the resting egg does this frame.
enum : int {
    kEggRestStays = 0,
    kEggRestCarried = 2, // picked up: carried mode
    kEggRestWobbles = 3, // the countdown ran out: wobbling before it opens
    kEggRestMoves = 1,   // pushed: moving mode
};
// The resting egg's wobble countdown at entry: 60 to 179 frames.
int AL_EggWobbleCountdown();
// One frame of the resting egg, in order: carried, the shaken egg's wobble
// countdown (its end moves the character: the first two values up, the last
// two down, within 0 to 4), the hatch timer, a push.
int AL_EggRestStep(AL_EggState* state, std::uint16_t* countdown, std::uint8_t character[4], bool carried,
                   bool pushed);
