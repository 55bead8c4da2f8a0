// Player sub-effects: small tasks the families and the player layer start
// around a player (a sound after a delay or for as long as an action lasts,
// the petting hand, the idle voice, the flute with its floating notes). Each
// reads the player's slot every frame and ends itself when the player has
// moved on. (The head-look creator is declared in src/player.h.)
#pragma once
#include <cstdint>

struct Task;
struct EntityData;
struct PlayerWork;
struct qzVector;
struct qzObject;
struct qzMotion;
struct qzTexList;
struct ParticleRecord;

// The stage's water effects, set by stages that have them (null: none).
extern void (*StageRippleHook)(const qzVector* point, const qzVector* shape, float size);
extern void (*StageSplashHook)(const qzVector* point, int kind, float size, float strength);
// The stage's ground-effect spawner (a piece of dirt at a point, thrown with
// a velocity at a scale), set by stages whose ground the hunters dig; null:
// digging throws nothing.
extern ParticleRecord* (*DirtHook)(const qzVector* position, const qzVector* velocity, float scale);
// The stage's flash at a point (FlashStart's shape), set by stages that show
// one; null: none.
extern void (*FlashHook)(float x, float y, float z, float scale, int sparks, float depth);

// A level-1 task "ExecutePlayerDrawMotionWithAlphaReducing": the tree drawn
// under the current top matrix, fading out over 20 frames.
void CreatePlayerAfterImage(const qzObject* tree, const qzMotion* motion, qzTexList* texList, float frame, int n);
// May start the stage's ripple at the water surface point.
void PlayerWaterRipple(int n, const qzVector* point);
// The stage's splash and its sound at the point.
void PlayerWaterSplash(int n, const qzVector* point);
// A level-0 task "PoseEffectMan": player n's victory pose with motion entry m
// and its camera.
void CreatePoseEffectMan(int n, int m);
// The start pose of two-player games (the task "PoseEffect2PStartMan" is
// created by CreatePoseEffect2PStartMan, declared in src/player/player.h): one
// player's camera, voice and pose motion; phase 1 only holds the camera on
// its first frame.
void PoseStartPlayerTurn(EntityData* entity, PlayerWork* work, int phase);
// Published while the start pose runs in two-player games (-1 otherwise):
// its state and counter, and the frames left of the whole pose.
extern std::int32_t StartPoseState;
extern std::int32_t StartPoseCounter;
extern std::int32_t StartPoseCountdown;
// Clears the enemy layer's per-tag counters (src/world/enemy_work.h) and its
// tag mask.
void EnemyTagCountsClear();
extern std::uint16_t EnemyTagMask;

// A level-3 task "PSubCallSEWithWait" that plays the sound after `delay` frames.
void CreatePSubCallSEWithWait(int id, int delay);
// A level-3 task "LoopSECallForTheMode": the sound lasts while player n keeps the action.
void CreateLoopSECallForTheMode(int id, int n, int action);
// A level-2 task "VobinadeExec": the petting hand's collision shape while
// player n pets (action 43).
void CreateVobinadeExec(int n);
// May play an idle voice of player 1 (r: the idle choice, bit 0 used).
void PlayerIdleVoice(PlayerWork* work, int r);
// A level-4 task "psExecuteNote": a note floating from `start` along `direction`.
void CreatePsExecuteNote(const qzVector* start, const qzVector* direction);
// A level-4 task "psExecuteFlute": the flute in player n's hands while it plays.
void CreatePsExecuteFlute(int n);
// The note models and the flute models and motions held in the data library;
// null entries draw nothing.
void PlayerSubAssetsLoad();
// Rewrites, in place, the alpha of every vertex colour of the flute's root
// chunk model that had one as loaded: with A = the presence as a byte, odd
// alphas become A | 1 and even ones A / 2 with the low bit cleared (colours
// unchanged). The drawing fades the flute in and out this way each frame.
void FluteVertexAlphaSet(const qzObject* flute, float presence);

// The work of the flute task (the note creator reads its tip).
struct FluteWork {
    std::uint8_t playing;
    std::uint8_t playerIndex;
    std::uint16_t countdown;
    float tip[3];
    float axis[3];
    const void* object; // qzObject
    const void* motion; // qzMotion
    float presence;
};
