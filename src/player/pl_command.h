// The player command interface: the one-slot mailbox through which objects,
// enemies, events and stage code move players (posters that write a command
// with the motion state it needs), the setters without a command, and the
// queries over the player slots.
//
// Every operation tests the player slot it writes (an empty slot changes
// nothing), so a caller that races a character's death cannot write into a
// released work.
#pragma once
#include <cstdint>

struct Task;
struct EntityData;
struct PlayerWork;
struct PathRecord;
struct qzVector;

// Command codes the player layer itself posts.
inline constexpr int kCommandPathRide = 1;
inline constexpr int kCommandLaunchLocal = 3;
inline constexpr int kCommandLaunch = 4;
inline constexpr int kCommandLaunchUp = 6;
inline constexpr int kCommandLaunchToward = 7;
inline constexpr int kCommandForce = 8;
inline constexpr int kCommandPlayMotion = 9;
inline constexpr int kCommandStop = 15;
inline constexpr int kCommandLaunchTimed = 16;
inline constexpr int kCommandPathRide2 = 17;
inline constexpr int kCommandKnockBack = 24;
inline constexpr int kCommandHold = 26;
inline constexpr int kCommandDrown = 27;
inline constexpr int kCommandFallDeath = 28;
inline constexpr int kCommandRailGrind = 31;
inline constexpr int kCommandRailHang = 32;
inline constexpr int kCommandRestart = 36;
inline constexpr int kCommandMiss = 37;

// Look kinds of the work's look-at block.
inline constexpr std::uint8_t kLookAtTask = 1;

// --- Posters (n = player index) ---
// PlayerSetCommand is declared in src/player.h.
void PlayerLaunch(int n, const qzVector* velocity);
void PlayerLaunchWithSpeed(int n, const qzVector* speed, int angleX, int angleY, int angleZ, int frames);
void PlayerLaunchAlongUp(int n, int angleX, int angleY, int angleZ, float speed, int frames);
void PlayerLaunchToward(int n, const qzVector* direction, float scale);
void PlayerLaunchTimed(int n, const qzVector* speed, int angleX, int angleY, int angleZ);
void PlayerSetForce(int n, const qzVector* force);
void PlayerStartPathRide(int n, const PathRecord* path);
void PlayerStartPathRide2(int n, const PathRecord* path);
void PlayerStartRailGrind(int n, const PathRecord* path, float distance);
void PlayerStartRailHang(int n, const PathRecord* path, float distance);
void PlayerHoldObject(int n, Task* object);
void PlayerSetKnockBack(int n, const qzVector* velocity);

// True while player n has a restart (command 36) waiting.
bool PlayerRestartPending(int n);

// --- Setters without a command ---
void PlayerSetVelocity(int n, const qzVector* velocity);
void PlayerSetLocalSpeed(int n, const qzVector* speed);
// The caller's heading a is stored as 0x4000 - a; X and Z as they are.
void PlayerSetRotation(int n, int angleX, int angleY, int angleZ);
// The rotation that faces along (x, y, z), as knock-backs use it.
void PlayerSetRotationFromVector(int n, float x, float y, float z);
void PlayerSetForceRaw(int n, const qzVector* force);
void PlayerSetForceByWeight(int n, const qzVector* force);
void PlayerSetPosition(int n, float x, float y, float z);
void PlayerDropHeldObject(int n, EntityData* entity);
void PlayerSetLookAt(PlayerWork* work, Task* target, const qzVector* offset, int frames);
// Player 1 stops moving and drawing until PlayerResume; a second suspend
// before the resume is ignored, so the saved slots are never lost.
void PlayerSuspend();
void PlayerResume();

// --- Queries ---
// PlayerGetCharacter, TaskGetPlayerNumber, PlayerGetHistory and
// PlayerSetHistory are declared in src/player.h.
int TaskGetPlayerCharacter(Task* task);
int CountPlayers();
int NearestPlayer(const qzVector* point);
int FindOtherPlayer(int n);
// 1 or 2 (one-based) for the first of players 1 and 2 whose body shape's
// centre lies closer than r to the point; 0 when neither does.
int PlayerWithinRadius(const qzVector* point, float r);
int PlayerIsStandingOn(int n, Task* object);
int PlayersOnPath(const PathRecord* path);
