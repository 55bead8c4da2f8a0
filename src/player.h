// The player layer as the runtime core sees it.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

// The character id of player n, -1 when there is none.
int PlayerGetCharacter(int n);

struct Task;
// The player tasks by slot (players 1 and 2 are slots 0 and 1); null when empty.
extern Task* PlayerTasks[8];

struct EntityData;
// The player entities by slot; null = absent. Flag 0x4000 of an entity's flag
// word takes the player's control away (it also ends demo play).
extern EntityData* PlayerEntities[8];
inline constexpr std::uint16_t kPlayerNoControl = 0x4000;
// Set while a second player joins one-player play.
extern std::uint8_t SecondPlayer;
// The current gravity direction (a unit vector, straight down by default).
extern qzVector GravityDirection;
// Clears both players' item stocks.
void ItemStockReset();

// The head of a character's work, one per player slot (null = no player).
struct PlayerWork {
    std::uint8_t playerIndex;
    std::uint8_t characterId;
    std::uint8_t costume;
    std::uint8_t physicsKind;  // the character kind of the start and result tables
    std::uint8_t contextActions[8];
    std::uint8_t actionCount;
    std::uint8_t currentAction;
    std::uint32_t powerUpFlags;
    std::uint32_t status;      // bits 0, 1 and 15 are cleared for a result pose
    std::int32_t motionWord;   // the parameter of the last command
    std::int32_t angleY;       // the facing the physics turns from
    float floorHeight;
    qzVector displacement;     // world push added to this frame's movement (the collision pass's push vector)
    qzVector speed;            // local speed: x forward, y up, z side
};
extern PlayerWork* PlayerWorks[8];

// Clears the player slots and loads the common player motions; ExitPlayerSystem
// frees them.
void InitPlayerSystem();
void ExitPlayerSystem();
// Command 36 to player n: back to a standing start (after a miss in one-player
// play it also takes a life).
void PlayerResetForRestart(int n);
// A command byte and parameter consumed by the character on its next frame.
void PlayerSetCommand(int n, int command, int parameter);
// Takes the entity's position and rotation as the player's new place: facing,
// floor 10 below, physics, collision bits and motion words, position history.
void PlayerPhysicsPlace(int n);
// The gravity angles and the land query mode (3 = plain ground).
extern std::int32_t GravityAngleX;
extern std::int32_t GravityAngleZ;
// The gravity axis mode (src/c_colli.h) under the name the restart points use.
extern std::int32_t& LandQueryMode;
// Gravity straight down, angles 0, land query mode 3.
void GravityReset();
void GravitySetByAngles(int angleX, int angleZ);
// The two-player start pose task "PoseEffect2PStartMan".
void CreatePoseEffect2PStartMan();
// Re-initialises the player layer's per-stage list.
void StageListReset();
// The stage extras task "Extra_Exec" that the stage set-up creates at level 1.
void Extra_Exec(Task* task);
void Extra_Destructor(Task* task);

// The player index of a player task or of a task whose parent is one; -1 otherwise.
int TaskGetPlayerNumber(Task* task);
// Player n's position (and rotation) k frames back in its history: 0 for an
// empty slot, else 1. Null outputs are skipped.
int PlayerGetHistory(int n, int k, qzVector* position, qzAngle3* rotation);
// Overwrites the position-history entry k frames back: 0 for an empty slot, else 1.
int PlayerSetHistory(int n, const qzVector* position, int k);
