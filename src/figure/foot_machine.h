// The action rows and the per-action physics the characters on foot (the
// villain and the fox) have in common. Each family's own table holds these
// rows beside its own; the rows reach the family's command, context, jump
// and object steps through the family's step table, found by character id.
#pragma once
#include "src/player/player.h"

struct FootSteps {
    int (*command)(EntityData*, PlayerWork*);
    int (*carryCommand)(EntityData*, PlayerWork*);
    int (*context)(EntityData*, PlayerWork*);
    int (*jump)(EntityData*, PlayerWork*);
    void (*lift)(EntityData*, PlayerMoveWork*, PlayerWork*);
    void (*pickUp)(EntityData*, PlayerMoveWork*, PlayerWork*);
    int (*release)(EntityData*, PlayerWork*);  // the throw and put-down
    int (*handOver)(EntityData*, PlayerWork*); // action 44
};
extern const FootSteps GorvakFootSteps;
extern const FootSteps KitsoFootSteps;

using FootRow = void (*)(EntityData*, PlayerMoveWork*, PlayerWork*);

// The machines' small steps: an action with its requested motion row; the
// body set upright (X and Z from the move work); the stick free (control
// allowed, pushed, and on a path or no no-control time); the world velocity
// along gravity; a vector's length.
void FootAct(EntityData* e, PlayerWork* work, int action, int row);
void FootUpright(EntityData* e, const PlayerMoveWork* move);
bool FootStickFree(const EntityData* e, const PlayerWork* work);
bool FootFalling(const PlayerMoveWork* move);
float FootLength(const qzVector& v);

void FootRow0Stand(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow2PathRide(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow7Launched(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow11Wall(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow12Skid(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow15KnockBack(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow16Bump(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow17Slide(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRowCommandsOnly(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow19Lift(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow20Throw(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow22Take(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow27CarrySkid(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow30CarryLaunched(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow34WorkObject(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow35Squeeze(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow39LedgeGrab(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow40LedgeHang(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow41Rest(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRowPose(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow43Pet(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow44HandOver(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow49PickUp(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow50(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow54Held(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
void FootRow58FreeMove(EntityData* e, PlayerMoveWork* move, PlayerWork* work);

// The physics of every action whose routines both families run alike
// (all but 1, 14, 25, 35, 58 and the families' own moves); nothing for the
// others.
void FootActionMove(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
// "Move": the acceleration applied, the collision, the move by velocity.
void FootMove(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
// The collision and the move by velocity, without the acceleration.
void FootCollideMove(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
// The free move of objects that take the player over: B places him at the
// start; past 14 on either stick axis, with X held he rises or sinks 5 a
// frame against the up-down axis, else he moves 5 a frame at the angle
// stickSign x stick angle - camera yaw. No collision.
void FootFreeMove(EntityData* entity, PlayerWork* work, int stickSign);
// The action button's context action: the preferred code when listed, else
// the first (in stage 90 never a first-listed 60), recorded as the last
// performed and started; code 60 starts the family's own move `start60`.
// 1 when one started.
int FootDoContextAction(EntityData* e, PlayerWork* work, void (*start60)(EntityData*, PlayerWork*));
// The jump button (not while control is off): with a carried object that goes
// along, the carry jump (action 29, row 35); otherwise the carried object is
// dropped and a plain jump (action 6, row 65) takes the velocity of the object
// stood on, three floats of its third work area from word `forceWord`. Both
// play `sound` and `voice`. 1 when he jumped.
int FootCheckJump(EntityData* e, PlayerWork* work, int forceWord, int sound, int voice);
// The object taken into the hands: carried, marked held by a player (its
// flag 0x8000), the player's flag 0x8 cleared and carrying set.
void FootTakeObject(EntityData* e, PlayerWork* work, Task* object);
// The lift attempt (action 19) from motion frame `fromFrame` on: a faced
// object that can be carried is taken (action 21, sound 0x2004, `voice`),
// else he stands again unless an event holds him.
void FootLiftStep(EntityData* e, PlayerMoveWork* move, PlayerWork* work, float fromFrame, int voice);
// The pick-up (action 49): row 70's first frame goes on to row 79 when the
// stick is free or by a chance of 1 in 10; on row 79 a faced object of
// interaction 0x1000 is taken (`voice`, then `sound` unless 0) and becomes
// kind 10; row 35 with a carriable object carries it (action 21).
void FootPickUpStep(EntityData* e, PlayerMoveWork* move, PlayerWork* work, int voice, int sound);
// Running (and walking while carrying): the speed a start row ends with
// (`startRow` just left) given back, the run acceleration and the move. With
// `wallCry`, a hard wall hit (collision result 2) instead cries out, bumps
// (action 16, row 24) with hit stars and throws him back at -0.3 of his
// speed.
void FootRunStep(EntityData* e, PlayerMoveWork* move, PlayerWork* work, int startRow,
                 void (*wallCry)(const EntityData*));
// The squeezed object grows with the motion: its scale (the first three
// floats of its move work) := frame x perFrame.
void FootGrowHeldObject(PlayerWork* work, float perFrame);
// Action 14, walking with the object: braking while the put-down row 19 is
// asked for, else the carry walk (the family's `putDown` when the put-down
// row has just ended); then the carried object follows and the body moves.
void FootCarryWalk(EntityData* e, PlayerMoveWork* move, PlayerWork* work, void (*putDown)(const EntityData*));
// Action 35: the held object grows by `growth` a frame while the body brakes.
void FootSqueeze(EntityData* e, PlayerMoveWork* move, PlayerWork* work, float growth);
// Sets the carried object down (an object: no longer held, pushed clear of
// the player) and leaves the hands empty.
void FootPutDown(EntityData* e, PlayerWork* work);
// The carry angle of the object in his hands (word kCarryAngleWord of its
// work area 2) while he carries (entity flag 0x800); 0 otherwise.
std::int32_t FootHeldAngle(const EntityData* e, const PlayerWork* work);
// The centre of a task's first shape (its position when it has none); false
// without entity data.
bool FootTargetCentre(const Task* target, qzVector* out);

// --- Checks and release steps both families run alike ---

// Before the action checks: invincible, he is marked (flag 0x8000) and the
// hurt counter cleared; while the counter runs, the hurt flag is cleared and
// the counter counts down; else a hit marks him, drops what he carries,
// clears flags 0x3900 and ends the barriers, and no hit clears the mark.
void FootDamageCheck(EntityData* e, PlayerWork* work);
// A ledge in reach is grabbed: he faces the wall, the ball flags cleared.
void FootLedgeCheck(EntityData* e, PlayerMoveWork* move, PlayerWork* work);
// The stick turned back at walking speed or more: a skid (action, row) with
// `sound`, off any path. True when he skidded.
bool FootSkidOnTurn(EntityData* e, PlayerWork* work, int action, int row, int sound);
// The run's last checks: pushing a solid object with the stick into the slope
// starts the push (action 14); else FootSkidOnTurn into action 12, row 18.
// True when he skidded.
bool FootRunEnd(EntityData* e, PlayerMoveWork* move, PlayerWork* work, int skidSound);
// An aimed release from `from` toward `at`: level distance and height, scaled
// to 3 and turned to the player's frame.
void FootAimedVelocity(const EntityData* e, const qzVector& from, const qzVector& at, qzVector* out);
// (forward, up) in the player's frame, turned to the world.
void FootLocalVelocity(const EntityData* e, float forward, float up, qzVector* out);
// The velocity of an object's move work (nothing without one).
void FootSetObjectVelocity(Task* object, const qzVector& v);
// The thrown object has left the hands: not carrying, sound 0x8007, `voice`.
void FootReleaseThrown(EntityData* e, PlayerWork* work, int voice);
// No carried object: a carrying flag left over is cleared (1), else 0.
int FootNothingCarried(EntityData* e);
