// The short-lived effects an event's cues start: particles from the common
// spawners, flickering glows at locators, the lens-flare point, flying debris
// models and 2D sprites on the screen.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct EventEffectCue;
struct EventModelEffectCue;
struct EventScreenCue;
struct Task;
struct qzChunkModel;

// The lens-flare point the display pass draws the flare at while it is on.
extern qzVector EventFlarePoint;

// Runs one effect cue (kinds 1 to 18) at the current scene's locator.
void EventEffectCueRun(const EventEffectCue& cue);

// The size of the event texture list's texture `index` from the scene file's
// size table: false (nothing drawn) for an index outside the list.
bool EventTextureSize(int index, int* width, int* height);

// Glows: 64 slots, id 0 a free slot.
constexpr int kEventGlowSlots = 64;
constexpr int kEventGlowPatterns = 12;
struct EventGlow {
    std::int32_t id;
    std::int32_t pattern;  // 1 to 12
    std::int32_t texture;  // 16-bit index in a 32-bit field
    std::int32_t scene;
    std::int32_t locator;
    float size;
    float start;           // the cue's frame
};
static_assert(sizeof(EventGlow) == 28);
extern EventGlow EventGlows[kEventGlowSlots];
void EventGlowsClear();
void EventGlowAdd(const EventEffectCue& cue);
void EventGlowRemove(float id);
// 0 to 1 at the current frame; 0 for a pattern outside 1 to 12.
float EventGlowIntensity(const EventGlow& glow);
// The intensity of `pattern` `t` frames after its start.
float EventGlowPatternAt(int pattern, float t);
void EventGlowsDraw();

// Debris models: copies of one of three chunk models thrown from a point.
constexpr int kEventDebrisModels = 3;
constexpr int kEventDebrisLife = 180;
// The most copies one cue starts, as many as a block has cues: a whole block
// throws at most 64 x 64 models, whatever a file's count words say.
constexpr int kEventDebrisCopiesMax = 64;
struct EventDebrisWork {
    std::int32_t baseAngle[3]; // 16-bit units: x, y, z
    qzVector pos;
    qzVector accel;
    std::int32_t spread;
    float speed;
    float scale;
    std::int32_t copies;
    std::int32_t model;
    std::int32_t trailKind;
    std::int32_t trailPeriod;
    qzVector velocity;
    std::int32_t rotation[3];
    std::int32_t spin[3];
    std::int32_t age;
};
// What a model-effect cue hands the debris start: the cue with its angles in
// 16-bit units.
struct EventDebrisSpawn {
    std::int32_t angleX, angleY, angleZ;
    qzVector pos;
    qzVector accel;
    std::int32_t spread;
    float speed;
    float scale;
    std::int32_t copies;
    std::int32_t model;
    std::int32_t trailKind;
    std::int32_t trailPeriod;
};
EventDebrisSpawn EventDebrisSpawnOf(const EventModelEffectCue& cue);
// The debris models, built on first use; null for an index outside 0 to 2.
qzChunkModel* EventDebrisModel(int index);
// Starts the cue's copies (none below 1; a count above the cap starts the cap
// and is logged).
void EventDebrisStart(const EventDebrisSpawn& spawn);
void singleModelEffectExec(Task* task);
void EventDebrisDisplay(Task* task);
void EventDebrisDestructor(Task* task);

// Sprites on the screen, placed from its centre (320, 240).
struct EventSpriteWork {
    std::int32_t start;
    std::uint8_t fadeIn;
    std::uint8_t fadeOut;
    std::int16_t texture;
    std::int32_t duration;
    std::int16_t x, y;
    float scaleX, scaleY;
    float alpha;
    float red, green, blue;
};
static_assert(sizeof(EventSpriteWork) == 40);
// The sprite record of a screen cue of type 3 (fade in) or 4.
EventSpriteWork EventSpriteOf(const EventScreenCue& cue);
void EventSpriteStart(const EventSpriteWork& sprite);
// The alpha a sprite has `t` frames after its start; false once it ended.
bool EventSpriteAlpha(const EventSpriteWork& sprite, float t, float* alpha);
void spriteExec(Task* task);
void EventSpriteDisplay(Task* task);
