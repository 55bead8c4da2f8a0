// The enemy bomb ("EnemyBombExecutor"): a ball thrown in an arc toward the
// nearest player, placed, held by its owner or set off at once. It bounces,
// settles, ticks down with a quickening blink and explodes; a hit sets it off
// at once and contact bombs go off on landing. The explosion is a growing
// damaging sphere with the enemy explosion, sparks, a sound and a rumble.
// Plain and large bombs can be carried and thrown by players.
//
// Every bomb keeps an enemy work, the ring pot too: a pot that its owner
// holds and lets go falls, settles and goes off like a plain bomb instead of
// running its land probe and destructor on a work it never had.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct EnemyTexSlot;
struct qzObject;
struct MeshFrameAnim;

// Kinds (the entity's command byte).
enum EnemyBombKind : unsigned char {
    kBombPlain = 0,   // carriable (carry kind 10)
    kBombContact = 1, // goes off on landing or any touch
    kBombLarge = 2,   // carriable (carry kind 12), larger shapes and blast
    kBombColumn = 3,  // contact bomb with a column blast
    kBombRingPot = 4, // no collision; drawn as a pot
};

// Launch types of EnemyBombCreate.
enum EnemyBombLaunch {
    kBombThrown = 0,  // in an arc at the nearest player
    kBombPlaced = 1,  // still, with sound 0x4004
    kBombHeld = 2,    // held by its owner, growing in until the owner lets go
    kBombExplode = 3, // explodes at once
};

// States (the entity's action byte). The entity's index byte is the tick
// countdown, its counter the frame timer; scale x is the size (the blast
// radius while exploding), scale y the fade, scale z the fuse glow.
enum EnemyBombState : unsigned char {
    kBombFlying = 0,
    kBombResting = 1,
    kBombBlast = 2,
    kBombColumnBlast = 3,
    kBombGrowingIn = 4,
    kBombDone = 5,
};

// Entity flag of a bomb held by a player (the carry actions) or by its
// owner (launch type kBombHeld); the holder clears it on letting go.
inline constexpr std::uint16_t kBombHeldFlag = 0x8000;

// The bomb's mark, in its task's spare1 word: set when its blast touched an
// object of collision list 9. A thrower that remembers the task of the bomb
// it threw reads it through EnemyBombBlastMarked.
inline constexpr std::uint32_t kBombBlastMark = 0x200;
// 1 when the bomb task carries the mark, else 0 (also for null).
int EnemyBombBlastMarked(const Task* bomb);
// The same blast marks the bomb's thrower, the task it is a child of, with
// this entity flag.
inline constexpr std::uint16_t kBombThrowerMark = 0x200;

// The sensor shape: damageable on the plain and contact bombs; on the large
// bomb an empty shape whose radius follows the size factor every frame.
inline constexpr int kBombSensorShape = 2;

extern EnemyTexSlot EnemyBombTexSlot;

// A bomb of `kind` at `position`: a child of `parent` (level 2) or a free
// level-3 task. Kind 4 becomes a plain bomb with probability 0.95; otherwise,
// unless held, a loose ring flies to the nearest player instead and null is
// returned. Null also when the bomb cannot be had.
Task* EnemyBombCreate(Task* parent, const qzVector* position, int kind, int launch);
// Throw speed for a player at distance d: 0.013 x d, at most 1.2.
float EnemyBombThrowSpeed(float distance);
// Loads "E_BOMTEX" and "E_EXPTEX" once per stage.
void EnemyBombTexLoad();
void EnemyBombExec(Task* task);
void EnemyBombDisplay(Task* task);

// Names of the program-data models: the plain bomb, the contact bomb, the
// large bomb, the column of the column blast and the ring pot.
inline constexpr int kBombModels = 5;
inline constexpr const char* kBombModelSymbols[kBombModels] = {"object_e_bomb", "object_e_bomb_contact",
                                                               "object_e_bomb_large", "object_e_bomb_column",
                                                               "object_e_bomb_pot"};
// The models in that order, looked up by those names when first drawn.
extern const qzObject* EnemyBombModels[kBombModels];
// The large bomb's mesh animation (its model's mesh stepped by the bomb's
// animation counter), looked up by this name when first drawn.
inline constexpr const char* kBombLargeMeshAnimSymbol = "anim_e_bomb_large";
extern const MeshFrameAnim* EnemyBombLargeMeshAnim;
