// The common particle kinds every object, enemy and event emits (dust, smoke,
// explosion sprites, sparkles, snow, flames, splashes, drops, notes, leaves):
// one kind record and one spawner each, the event effect table through which
// events start them by number, and the explosion hook stages may install.
#pragma once
#include "src/particlecore.h"

#include <cstdint>

// The spawner shape the event table holds.
using ParticleSpawnFn = ParticleRecord* (*)(const qzVector* position, const qzVector* velocity, float scale);
// An optional stage response to every explosion: (position, velocity, scale, extra).
using ExplosionHookFn = void (*)(const qzVector* position, const qzVector* velocity, float scale, float extra);
extern ExplosionHookFn ExplosionHook;

// The colour of the stage-tinted splash kind (the water effects set it).
extern std::uint32_t SplashColour;

// Slot id - 1 for effect ids 1 to 16; empty slots are null.
inline constexpr int kEventEffectSlots = 16;
extern const ParticleSpawnFn EventEffectTable[kEventEffectSlots];
// Starts effect `id` (1 to 16) as an event cue does; null for id 0, ids
// outside the table, empty slots and a refused particle.
ParticleRecord* EventEffectStart(int id, const qzVector* position, const qzVector* velocity, float scale);

// The kinds, in the order of their records in EffKindDescs.
enum EffKind : int {
    kEffDust,
    kEffSparkle,
    kEffRingSparkle,
    kEffDirt,
    kEffBomb,
    kEffRocketThrust,
    kEffSnow,
    kEffSplash,
    kEffDustSmall,
    kEffDustHeavy,
    kEffSnowSmall,
    kEffFlame,
    kEffSikake,
    kEffBombSmall,
    kEffBombLarge,
    kEffRingSparkleFast,
    kEffDustRise,
    kEffDustBrown,
    kEffDustFine,
    kEffDustGlow,
    kEffDustGravityDir,
    kEffDustPale,
    kEffMusicNote,
    kEffMusicNoteB,
    kEffMusicNoteSlow0,
    kEffMusicNoteSlow1,
    kEffExplosionSprite,
    kEffRocketThrustB,
    kEffRocketThrustC,
    kEffSnowGlow,
    kEffSnowGrey,
    kEffSplashTinted,
    kEffSplashStage,
    kEffWaterDrop,
    kEffKindCount
};
// Kind records: anim[0] end frame, anim[1] frame step, anim[2] damping,
// anim[3] y acceleration, anim[4] scale step; drawValue the squared clip
// distance. A particle's velocity is work[0..2], its spin work[3] and its
// extra word (depth offset or floor height) the depthOffset field.
extern ParticleDesc EffKindDescs[kEffKindCount];

// The texture lists of the kinds, null-terminated, for binding from the
// common effect archive; and that binding done by the stage set-up.
extern qzTexList* const EffCommonTexLists[];
// The sparks' single texture "p_exp" (one of the common lists).
extern qzTexList EffSparkTexList;
void EffCommonTexlistsLoad();
void EffCommonTexlistsFree();

// A particle's velocity (work words 0 to 2).
qzVector ParticleVelocityGet(const ParticleRecord* p);
void ParticleVelocitySet(ParticleRecord* p, const qzVector& v);

// Three-argument spawners.
ParticleRecord* EffSpawnDust(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnSparkle(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnRingSparkle(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnDirt(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnBomb(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnRocketThrust(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnSnow(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnSplash(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnDustSmall(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnDustHeavy(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnSnowSmall(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnFlame(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnSikake(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnRingSparkleFast(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnDustRise(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnDustBrown(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnDustFine(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnDustPale(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnMusicNote(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnMusicNoteB(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnSnowGrey(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnSplashTinted(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnSplashStage(const qzVector* position, const qzVector* velocity, float scale);
ParticleRecord* EffSpawnWaterDrop(const qzVector* position, const qzVector* velocity, float scale);
// With a depth offset toward the camera.
ParticleRecord* EffSpawnBombSmall(const qzVector* position, const qzVector* velocity, float scale, float depth);
ParticleRecord* EffSpawnBombLarge(const qzVector* position, const qzVector* velocity, float scale, float depth);
ParticleRecord* EffSpawnDustGlow(const qzVector* position, const qzVector* velocity, float scale, float depth);
ParticleRecord* EffSpawnDustGravityDir(const qzVector* position, const qzVector* velocity, float scale, float depth);
ParticleRecord* EffSpawnExplosionSprite(const qzVector* position, const qzVector* velocity, float scale, float depth);
ParticleRecord* EffSpawnSnowGlow(const qzVector* position, const qzVector* velocity, float scale, float depth);
// With a floor height (world y).
ParticleRecord* EffSpawnRocketThrustB(const qzVector* position, const qzVector* velocity, float scale, float floor);
ParticleRecord* EffSpawnRocketThrustC(const qzVector* position, const qzVector* velocity, float scale, float floor);
// Kind 0 or 1 of the slow notes.
ParticleRecord* EffSpawnMusicNoteSlow(int kind, const qzVector* position, const qzVector* velocity, float scale);
