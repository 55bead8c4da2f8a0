// The golem's shared records: GolemWork (the golem's own work, also the boss
// work's extra block), the pointer CurrentGolemWork every golem routine reads,
// and the ring of twelve platform tasks GolemPlatforms. The stage's golem and
// its weak-point variant both use them.
//
// GolemWork is a native record: it is allocated by sizeof(GolemWork), never by
// a byte count, and its words are typed. The words that this golem leaves
// alone are kept, named, because the weak-point variant uses some of them.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzObject;

inline constexpr int kGolemPartCount = 9;
inline constexpr int kGolemPlatformCount = 12;
// Twelve sectors split the turn; a sector is this many angle units wide.
inline constexpr int kGolemSectorAngle = 5461;

// Fight states (GolemStateTable) and camera states (GolemCameraRunTable).
enum GolemState : int {
    kGolemIntro = 0,
    kGolemIdle = 1,
    kGolemTrack = 2,
    kGolemAimRight = 3,
    kGolemAimLeft = 4,
    kGolemSlamRight = 5,
    kGolemSlamLeft = 6,
    kGolemRingSweepA = 7,
    kGolemRingSweepB = 8,
    kGolemDoubleSweep = 9,
    kGolemDefeated = 10,
    kGolemStateCount = 11,
};
inline constexpr int kGolemCameraStateCount = 9;

// What a golem's fight calls on its arena: the stage's golem its platform
// hit, break and shock wave, the weak-point golem its own copies. A work
// without one uses the stage's golem's.
struct GolemArenaCalls {
    void (*platformHit)(int sector);
    void (*platformBreak)(int sector);
    Task* (*shockWave)(Task* golem, int level);
};

struct GolemWork {
    std::int32_t variant; // 0 the stage's golem, 1 the weak-point variant
    std::int32_t state;
    std::int32_t nextState; // -1 none
    std::int32_t subState;
    std::int32_t stateFrames;
    float power;    // hits left; the power gauge watches it
    float powerMax; // the starting power
    float powerLow; // below or at it the golem fights its last phase
    std::int32_t hitCount; // the variant's counted hit points
    std::int32_t camState;
    std::int32_t camNextState; // -1 none
    std::int32_t camPrevState;
    qzVector camPoint;
    std::int32_t camAngle; // a 16-bit angle
    std::int32_t turnMode;
    std::int32_t unused0;
    std::int32_t camFrames;
    std::int32_t count;      // frames of the attack steps
    std::int32_t holdMotion; // 1: the motion is not advanced this frame
    std::int32_t launching;  // the weak point's throw of player 1 is under way
    std::int32_t hitWord;    // cleared at a hit
    std::int32_t hitLock;    // the variant's: no hit counts while set
    std::int32_t hitFlash;   // the variant's: frames of red flash
    std::int32_t launchFrame;
    std::int32_t launchFrames;
    std::int32_t launchUpFrames;
    qzVector launchVelocity; // horizontal x and z, upward start speed y
    std::int32_t yaw;        // 16-bit angles in ints
    std::int32_t targetYaw;
    std::int32_t sector;     // the target platform, 0 to 11
    std::int32_t rightLevel; // level of the platform under the right hand's strike
    std::int32_t leftLevel;
    std::int32_t chipCount; // live stone chips of all chips tasks
    float bob;              // up-and-down offset of the drawn body
    float bobSpeed;
    float camHeightTarget;
    float camHeight;
    std::int32_t unused1[4];
    qzObject* partLand[kGolemPartCount]; // the body parts' moving-land records
    std::int32_t camFirst;               // 1 once the camera's wide view has run
    qzVector headTop;                    // world position of the weak point
    std::int32_t sweepKind;
    std::int32_t sweepIndex;
    std::int32_t idleFrames;
    std::int32_t attackInterval;
    std::int32_t highFrames;
    const GolemArenaCalls* arena; // null: the stage's golem's
};

// The golem of the running fight (null when none exists). Cleared by the
// golem's destructor.
extern GolemWork* CurrentGolemWork;
// The golem task (kept even when its creation failed, then null).
extern Task* GolemTask;
// World points that a golem's drawing writes for its child tasks and states:
// the head's strike point and the two hands'.
extern qzVector GolemHeadPoint;
extern qzVector GolemRightHandPoint;
extern qzVector GolemLeftHandPoint;
// The world points of the body nodes the stone chips follow (this frame's and
// last frame's), written by a golem's drawing.
inline constexpr int kGolemSparkNodes = 8;
extern qzVector GolemNodePoints[kGolemSparkNodes];
extern qzVector GolemNodePrevPoints[kGolemSparkNodes];
// The twelve platform tasks; a platform's destructor clears its slot, so a
// slot never holds a deleted task.
extern Task* GolemPlatforms[kGolemPlatformCount];
