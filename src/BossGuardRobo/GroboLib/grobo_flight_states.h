// The state handlers of the two walkers' flying half, run alike: the intro,
// the take-off, the strafing passes, the turn back, the landing, the missile
// volleys, the ground turn and the hits (the air hit's first steps). Each
// walker hands over its tuned numbers (thrusts, sway gains, the x where a
// step ends, timers), its sway and its own ends (where the take-off goes on
// to, what the intro leaves set) as data.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/BossGuardRobo/grobo_work.h"

#include <cstdint>

struct Task;
struct GroboWalkerLook;

// The states both walkers number alike, so that the shared handlers can go
// on from one to the next.
enum GroboFlightState : int {
    kGroboFlightIntro = 1,
    kGroboFlightTakeOff = 2,
    kGroboFlightStrafe = 3,
    kGroboFlightTurnBack = 4,
    kGroboFlightLand = 5,
    kGroboFlightGroundTurn = 6,
    kGroboFlightMissileVolleys = 8,
};

// A thrust along the yaw with its friction, and the sway gain beside it.
struct GroboFlightPace {
    float thrust;
    float friction;
    float sway;
};

// What the flying handlers take from a walker.
struct GroboFlightLook {
    const GroboWalkerLook* walker; // body point, jets, missile slots, the landing's last steps
    GroboBossTexKind kind;         // the title card and the voice lines
    void (*sway)(Task*, float gain);
    void (*shapesNormal)(Task*); // the collision levels back to normal after a hit

    // The intro: the boss point this high above the position, the title card
    // at this height, the walker's own start (the player's place, a motion),
    // the flag it leaves set as it takes off (0: none, else cleared once the
    // take-off is above 5), the hum repeated while the card shows.
    const float* introHeight;
    float titleY;
    void (*introStart)(Task*);
    std::uint16_t risingFlag;
    bool introHum;

    // The take-off: the climb's first part ends once the fall has begun
    // (below 0) or already at rest (at 0 too); `airborne` sets the passes
    // and goes on to the next state.
    bool climbEndsAtRest;
    void (*airborne)(Task*);

    // The strafing pass: the turret's muzzle, player 1's z clamped to
    // +-passZ, the run straight on once within passNear of player 1's x or
    // (moving outward) past passEdge, then out to passTarget until past
    // passOut. A firing pass flies at `firing`, else at `plain`.
    const qzVector* muzzle;
    float passZ;
    float passNear;
    float passEdge;
    float passTarget;
    float passOut;
    GroboFlightPace firing;
    GroboFlightPace plain;

    // The turn back: near the edge (beyond turnEdge) with player 1 further
    // out, toward turnInward of its own z; else player 1's z clamped to
    // +-turnZ; with no passes left, z 0 where `turnCentreLast`. It goes on
    // within turnX of the middle.
    float turnEdge;
    float turnInward;
    float turnZ;
    bool turnCentreLast;
    float turnX;
    GroboFlightPace turn;

    // The landing: toward the middle at landThrust, the weak point open
    // within landOpenX, slowing within landSlowX, the pitch dip's step,
    // the hold's frames, its lift (and whether it levels its pitch and
    // sways meanwhile), the descent once the hold is below landLowerAt.
    float landThrust;
    float landSway;
    float landOpenX;
    float landSlowX;
    int dipStep;
    int landHold;
    float landHoldLift;
    bool landHoldLevels;
    int landLowerAt;

    // The volleys: the missiles' speed, the frames between two shots,
    // between two volleys of four and after the last; the unfired
    // missiles deleted at the end where `volleyDropsUnfired`.
    float missileSpeed;
    int shotGap;
    int volleyGap;
    int volleyEnd;
    bool volleyDropsUnfired;

    // The hit on the ground: the row by posture (the missile posture's,
    // else the standing one's), the rumble once at the hit or every 25
    // frames while it recoils, the turret that rests before the take-off
    // (-1: none).
    int groundHitPostureRow;
    int groundHitRow;
    bool hitRumbleRepeats;
    int hitRestTurret;
    // The hit in the air: the knock-back's row (where `airHitKeepsFlyingRow`,
    // not over the flying row 3, and set again as it climbs), the helpers
    // dropped at the hit, the turrets rested while it falls (null: none).
    // Once climbed it flies out to +-passTarget.
    int airHitRow;
    bool airHitKeepsFlyingRow;
    void (*airHitDrop)(Task*);
    void (*airHitTurrets)(Task*);
};

void GroboFlightIntro(Task* t, const GroboFlightLook& look);
void GroboFlightTakeOff(Task* t, const GroboFlightLook& look);
void GroboFlightStrafe(Task* t, const GroboFlightLook& look);
void GroboFlightTurnBack(Task* t, const GroboFlightLook& look);
// The z a turn aims at from the boss's z `bz` with player 1 at `pz`: near
// the edge and with player 1 further out, a little inside its own z; else
// player 1's, clamped.
float GroboFlightTurnZ(const GroboFlightLook& look, float bz, float pz);
void GroboFlightLand(Task* t, const GroboFlightLook& look);
void GroboFlightMissileVolleys(Task* t, const GroboFlightLook& look);
// The walkers' ground turn, then the take-off.
void GroboFlightGroundTurn(Task* t, const GroboFlightLook& look);
void GroboFlightGroundHit(Task* t, const GroboFlightLook& look);
// The air hit's first three sub-states: knocked back against its flight,
// it falls slowing for 120 frames, climbs back to height 10 and aims out
// to the side it was knocked toward (then sub-state 3, the walker's own).
void GroboFlightAirKnock(Task* t, const GroboFlightLook& look);
