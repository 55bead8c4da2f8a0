// The walkers' effect tasks (shots, smoke, jets, trails, sparks and the
// two-player special shots) as the walker family creates them; their flight,
// damage and drawing belong to the effects' own source.
#pragma once

struct Task;
struct qzVector;
struct SurfaceProbeRecord;
using TaskFunc = void (*)(Task*);

// Shots: a bullet (with its muzzle flash) and a bazooka shell, children of the
// walker's task.
void WalkerBulletCreate(Task* parent, const qzVector* velocity, const qzVector* position);
void WalkerBazookaCreate(Task* parent, const qzVector* position, const qzVector* velocity);
// The smoke of a shell: with the villain's bazooka (A), with the fox's (B).
void WalkerMuzzleSmokeA(int player, const qzVector* velocity, const qzVector* muzzle);
void WalkerMuzzleSmokeB(int player, const qzVector* velocity, const qzVector* muzzle);
// One rising puff; two puffs along a direction.
void WalkerPuffRise(int player, const qzVector* position, const qzVector* velocity);
void WalkerPuffPair(int player, const qzVector* position, const qzVector* direction);
// Dust under a low-hovering walker.
void WalkerGroundDust(int player, const SurfaceProbeRecord* ground, const qzVector* position);
// A jet flame of kind 0-3.
void WalkerJetCreate(int player, int kind, const qzVector* velocity, const qzVector* position, float size);
// The laser sight drawn this frame, the homing laser's trail, a spark piece.
void WalkerSightLineCreate(Task* walker, const qzVector* from, const qzVector* to);
void WalkerTrailCreate(const qzVector* newPoint, const qzVector* oldPoint, int player);
void WalkerSparkPieceCreate(int player, const qzVector* position, const qzVector* direction);
// The special shots: a special task (a child of the parent), the swarm of 16
// homing shots and the missile volley hung on it, the laser beam.
Task* WalkerSpecialTaskCreate(Task* parent, TaskFunc exec);
void WalkerHomingSwarmCreate(const qzVector* start, Task* special, int targetPlayer, const qzVector* aim);
void WalkerMissileVolleyCreate(Task* special, int targetPlayer);
void WalkerLaserExec(Task* task);
void WalkerLaserInit(Task* task, int shooter);

// --- Inside the effects (zwa_shot.cpp, zwa_smoke.cpp, zwa_special_shot.cpp) ---

#include <cstdint>
struct EntityData;
struct WalkerWork;

// The work of the walkers' sprite effects (explosion, puffs).
struct WalkerEffectWork {
    std::uint8_t firstPicture;
    std::int8_t player;  // whose walker effect texture list is drawn from
    std::int16_t age;
    float velocity[3];
    float position[3];
    float size;          // or the alpha of the effects that fade
    std::int32_t roll;   // the explosion's random roll
};

// The work of a trail segment.
struct WalkerTrailSegment {
    std::uint8_t variant;  // 1 with the laser upgrade
    std::int8_t player;
    std::int16_t age;
    std::int32_t pitch;
    std::int32_t yaw;
    float start[3];
    float length;
};

// The work of a sight line.
struct WalkerSightLine {
    std::int32_t framesLeft;
    float from[3];
    float to[3];
    std::uint32_t colour[2];
};

// The work of the special shots (swarm, volley, laser, spark piece).
struct WalkerSpecialWork {
    std::uint8_t state;
    std::int8_t target;   // the target player
    std::int16_t wander;  // wander timer
    float direction[3];   // flight direction
    float targetPoint[3];
    float spare[3];       // the laser's beam origin
    float speed;
    std::int8_t shooter;  // the player who fired (the laser and the volley's models, the swarm's look)
    std::int32_t pitch;   // the laser's beam angles
    std::int32_t yaw;
};

// A level-5 task "exec" with a zeroed WalkerEffectWork; null when it cannot be had.
Task* WalkerEffectTaskCreate(TaskFunc exec);
void WalkerExplosionCreate(const qzVector* position, int player);

// The walker work of the player holding slot n when it is a walker, else null.
WalkerWork* WalkerEffectOwner(int player);
// A camera-facing quad of picture n of the player's walker effect texture
// list, 32 units square at scale 1, rolled by `roll`; nothing without the list.
void WalkerEffectSprite(int player, int picture, const qzVector* position, float scale, std::int32_t roll,
                        std::uint32_t colour);
// Additive (source alpha, one) or ordinary (source alpha, inverse source alpha) blending.
void WalkerBlendAdditive();
void WalkerBlendOrdinary();
// Neighbouring effects of one display in a task list (of `level` when they
// have no parent) share one blend and fog set-up: the first sets it up, the
// last restores ordinary blending and the fog.
bool WalkerBatchJoinsPrevious(const Task* task, int level);
bool WalkerBatchJoinsNext(const Task* task, int level);
void WalkerBatchBegin(const Task* task, int level, bool additive);
void WalkerBatchEnd(const Task* task, int level);

void WalkerShotInit(Task* task);
void WalkerShellInit(Task* task);
void WalkerBulletExec(Task* task);
void WalkerBazookaExec(Task* task);
void WalkerBulletDisplay(Task* task);
void WalkerShellDisplay(Task* task);
void WalkerTrailExec(Task* task);
void WalkerTrailDisplay(Task* task);
void WalkerSightLineExec(Task* task);
void WalkerSightLineDisplay(Task* task);
void WalkerExplosionExec(Task* task);
void WalkerExplosionDisplay(Task* task);
// The sight line's colour by the walker's shot timer.
std::uint32_t WalkerSightColour(int shotTimer);
// The trail colours, 16 each (normal, upgraded).
extern const std::uint32_t WalkerTrailColours[2][16];

void WalkerPuffExec(Task* task);
void WalkerPuffDisplay(Task* task);
void WalkerJetExec(Task* task);
void WalkerJetDisplay(Task* task);
// What the walkers' and the robot double's jet flames share. The flame's task:
// a child with entity data of the player's task when there is one, else a
// level-3 task named `name`; kind in the action byte, player in the command
// byte, alpha 1 in scale x (fade in scale y, size in scale z). Null when it
// cannot be made.
Task* JetFlameTaskCreate(int player, int kind, TaskFunc exec, const char* name);
// A flame's common frame: a flame without parent out of range waits, one that
// has faded (or whose stage is over) ends, a frozen player's flame holds;
// otherwise alpha loses the fade. True when the flame goes on to move.
bool JetFlameFade(Task* task);

void WalkerSwarmInit(Task* task, int slot);
void WalkerSwarmExec(Task* task);
void WalkerSwarmDisplay(Task* task);
void WalkerVolleyLaunch(Task* task);
void WalkerVolleyExec(Task* task);
void WalkerVolleyArenaExec(Task* task);
void WalkerVolleyDisplay(Task* task);
void WalkerLaserDisplay(Task* task);
void WalkerSparkExec(Task* task);
void WalkerSparkDisplay(Task* task);
// WALKTEX's glow of a homing shot or spark: 3, or with the laser upgrade 51
// for the villain's walker and 4 for the others.
int WalkerSparkPicture(const WalkerWork* w);
// The blast's alpha by its radius against its maximum: 255 to 0.5, falling to
// 48 at 0.82, 48 beyond.
int WalkerBlastAlpha(float ratio);
// The shooter's volley missile and its three laser layers (player model ids).
int WalkerMissileModel(int physicsKind, int character);
int WalkerLaserModel(int physicsKind, int character, int layer);
