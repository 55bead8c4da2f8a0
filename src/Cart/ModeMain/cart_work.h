// The kart race's shared records: the course kind of the whole race, the
// start record and the per-kart work every kart Part reads, the racer table,
// the delayed pad ring and the race-wide flags. Native records (tasks and work
// areas), so their sizes are ours; allocate them by sizeof.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/effect/ef_shade.h"
#include "src/world/land_cast.h"

#include <cstdint>

struct qzObject;
struct qzTexList;

// The course of the race, one word for the whole race (chosen by CartLoad).
enum CartCourse : std::int32_t {
    kCartCourseKitso = 0, // story course of the fox mechanic (stage 70)
    kCartCourseSorla = 1, // story course of the bat (stage 70, player 1 is character 5)
    kCartCourseMini1 = 2, // open course 1 (stage 71)
    kCartCourseMini2 = 3,
    kCartCourseMini3 = 4,
    kCartCourseExtra = 5, // extra course, from the extra-course record
};
inline constexpr int kCartCourseKinds = 6;
extern CartCourse CartCourseKind;
// 1 in the story race (stage 70), 0 in the open race (stage 71).
extern std::int32_t CartStoryFlag;
inline bool CartIsStoryCourse(CartCourse kind) { return kind == kCartCourseKitso || kind == kCartCourseSorla; }

// Kart kinds: 0 and 1 the story karts, 2-7 the characters' karts of the open
// race, 8 the extra course's own kart.
inline constexpr int kCartKartKinds = 9;
inline constexpr int kCartRacers = 6;

// Copied into each kart's work when the kart is created.
struct CartRacerStart {
    std::int32_t isPlayer; // 1 for a human player's kart
    std::int32_t kartKind;
    std::int32_t racerIndex;
    qzVector pos;
    qzAngle3 rot;
};

// Kart states of the racer task.
enum CartCarState : std::int32_t {
    kCartDrive = 0,       // player driving
    kCartDriftEntry = 2,  // entering a drift
    kCartDrift = 3,       // drifting
    kCartSpin = 4,        // spinning after a crash
    kCartComputer = 7,    // computer driving
    kCartLifted = 8,      // lifted by the ending car
    kCartRollIn = 9,      // story roll-in
    kCartFinished = 10,   // finished or failed
};

// Per-frame flag bits of CartCarWork::frameFlags.
inline constexpr std::uint32_t kCartFlagFast = 1;
inline constexpr std::uint32_t kCartFlagSpinning = 2;
inline constexpr std::uint32_t kCartFlagDrifting = 4;

// One per racer. It begins with a copy of the task's entity data, refreshed at
// the start of every frame, so the copy's position is the position before this
// frame's move.
struct CartCarWork {
    EntityData prev;
    std::int32_t state; // CartCarState
    // The kart kind's models (from its model row, Part of the kart drawing).
    const qzObject* model;
    const qzObject* farModel;
    qzTexList* texList;
    const qzObject* driverModel;
    CartRacerStart start;
    std::int32_t yawOffset;    // body yaw against the direction of travel (drift, spin)
    std::int32_t playerNumber; // 0 or 1 for a player's kart, -1 for a computer kart
    std::int32_t onGround;
    std::int32_t racerIndex;
    qzVector velocity;  // per frame
    qzVector knockBack; // after a hit
    std::int32_t phaseCounter; // frames of the current drive phase
    std::int32_t driftStrength; // strength and side
    qzVector driftSlide;
    std::int32_t spinSpeed; // angle step per frame
    std::int32_t progress;  // index of the last gate passed
    std::int32_t place;     // 1-6
    std::int32_t laps;
    std::int32_t highestLap;
    std::int32_t lapLost;
    std::int32_t wheelAngle;
    std::int32_t boostCharge;
    std::int32_t boostFrames;
    Task* endingCar; // the story race's ending car
    qzAngle3 bodyAngle;  // follows the ground
    qzAngle3 leanAngle;  // x is the nose pitch in the air; cleared on a respawn
    std::int32_t invincible;
    std::uint32_t frameFlags; // kCartFlag...
    std::int32_t accelHeld;
    std::int32_t brakeHeld;
    LandProbeRecord probe; // from, to, a zero word, radius 6.0
    qzVector proposed;     // position proposed by this frame's movement
    qzVector groundNormal;
    // Computer driving.
    std::int32_t targetGate;
    std::int32_t targetLane; // 0-3
    std::int32_t lastGate;
    std::int32_t lastLane;
    float speed;
    qzVector lastGround; // last position on the ground
    std::int32_t heading;
    std::int32_t inTunnel; // engine sound: 1 inside a tunnel piece
    std::int32_t invincibleFrames;
    std::int32_t airFrames;
    std::int32_t hitVoiceCoolDown;
    std::int32_t respawnCounter; // a player's kart: 0-181
    // The race manager's counters: frames in place 1, in place 6, voice counter.
    std::int32_t framesFirst;
    std::int32_t framesLast;
    std::int32_t voiceCounter;
    ShadeTexture shade; // the top-down shade the kart projects on the course
};

// One task per racer index (null where no racer). A kart task keeps its work
// in work2.
extern Task* CartRacers[kCartRacers];
inline CartCarWork* CartWorkOf(Task* kart) { return kart ? static_cast<CartCarWork*>(kart->work2) : nullptr; }

// Player 1's and player 2's pad records, delayed through a ring of 100 frames.
inline constexpr int kCartPadRingSize = 100;
struct CartPadRing {
    GamePad pads[kCartPadRingSize][2];
    std::int32_t writeIndex;
    std::int32_t readIndex;
    std::int32_t delay; // 0: the race set-up clears it and nothing changes it
    std::int32_t stop;  // set to end the copying task
};
extern CartPadRing CartPads;
// The pad record player p's kart reads this frame.
inline const GamePad& CartPadOf(int p) { return CartPads.pads[CartPads.readIndex][p & 1]; }

// The open race's karts stand until it is cleared (the count-down's end).
extern std::int32_t CartHoldStart;
// Set when the race is over (the race manager or the story race's goal).
extern std::int32_t CartRaceOver;
// The story kart rolls in under state 9 while this is set.
extern std::int32_t CartRollInFlag;
// Human players of this race: 1, or 2 in the two-player open race.
extern std::int32_t CartPlayerCount;
