// The common particle kinds every object, enemy and event emits (dust, smoke,
// explosion sprites, sparkles, snow, flames, splashes, drops, notes, leaves):
// one kind record and one spawner each, the event effect table through which
// events start them by number, and the explosion hook stages may install.
#pragma once
#include "src/effect/particlecore.h"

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

// The pictures of the common effect archive "efftex_common" by name, in the
// archive's order (the demo-data builder writes the archive from them).
inline constexpr const char* kEffCommonTexNames[] = {
    "dust01",        "dust02",        "dust03",        "dust04",        "dust05",       "dust06",
    "dust07",        "dust08",        "kiran01",       "kiran02",       "kiran03",      "kiran04",
    "ring01",        "ring02",        "ring03",        "ring04",        "ring05",       "ring06",
    "ring07",        "ring08",        "tsuchi_yama",   "bomb03",        "bomb04",       "bomb05",
    "bomb06",        "bomb07",        "bomb08",        "bomb09",        "bomb10",       "bomb11",
    "bomb12",        "bomb13",        "bomb14",        "roketthrust01", "roketthrust02", "roketthrust03",
    "roketthrust04", "roketthrust05", "roketthrust06", "roketthrust07", "roketthrust08", "snowp01",
    "snowp02",       "snowp03",       "snowp04",       "snowp05",       "snowp06",      "snowp07",
    "snowp08",       "splash_a01",    "splash_a02",    "splash_a03",    "splash_a04",   "splash_a05",
    "splash_a06",    "splash_a07",    "splash_a08",    "flame01",       "flame02",      "flame03",
    "flame04",       "flame05",       "flame06",       "flame07",       "flame08",      "flame09",
    "flame10",       "sikake_37_32",  "eff_melody00",  "eff_melody01",  "eff_melody02", "eff_melody03",
    "eff_melody04",  "eff_melody05",  "eff_onpu0",     "eff_onpu1",     "exp01",        "exp02",
    "exp03",         "exp04",         "exp05",         "exp06",         "exp07",        "exp08",
    "water01",       "water02",       "water03",       "water04",       "water05",      "water06",
    "water07",       "water08",       "p_exp",         "sikake_33_128", "lens01",       "lens02",
    "lens03",        "lens04",        "lens05",        "lens06",        "lens07",       "panlight",
};
inline constexpr int kEffCommonPictures = sizeof kEffCommonTexNames / sizeof kEffCommonTexNames[0];
// The list the stage set-up loads "efftex_common" into (by position, so it
// carries the names above), and the texture lists of the kinds,
// null-terminated: the model group the set-up binds to it by name.
extern qzTexList EffCommonTexList;
extern qzTexList* const EffCommonTexLists[];
// The sparks' single texture "p_exp" (one of the common lists).
extern qzTexList EffSparkTexList;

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
