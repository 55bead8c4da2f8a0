// The shaking lanes of the highway and of the city streets: "SCOL", an
// invisible column that notices a player, shakes camera 0 and drives a
// shared timeline, and "SLANE" (the streets also "SLANE2"), a lane section of
// moving land that collapses, tilts or swings once the column it names
// shakes. Columns and lanes meet through the column table and the column's
// entity bytes, count and trigger word. One engine; what differs between the
// stages and the lane types stands in a row of ShakeLaneStage.
#pragma once
#include <cstdint>

#include "src/world/land.h"

struct EntityData;
struct Task;
struct qzTexList;

// value(t) = the sum over the four rows of sin(step x t) x amplitude, with t
// a 16-bit count and the sine of a 16-bit angle.
struct SineTerm4 {
    std::int32_t step;
    float amplitude;
};
float SumSineTerms4(std::int32_t t, const SineTerm4* table);

inline constexpr int kRhColumnSlots = 16;
// The shared column table: allocated when the first column registers, freed
// when the last one leaves. A column registers only into an empty slot. The
// table holds 18 slots; the highway's columns use the first 16 of them
// (RhColumnRegister), the streets' columns 17 (ShakeRegistryAdd).
inline constexpr int kShakeRegistrySlots = 18;
int RhColumnRegister(Task* column, int slot);
int ShakeRegistryAdd(int slot, Task* column);
void ShakeRegistryRemove(Task* column);
void RhColumnRelease(Task* column);
Task* RhColumnAt(int slot); // null without a table or in an empty slot
bool RhColumnTableExists();

// A lane's work.
struct RhLaneWork {
    LandObjectRecord node;  // the lane's moving land
    float fallVelocity;     // 0 at the start, negative while falling
    std::int32_t tilt;      // 16-bit angle units
    float alpha;            // 1.0 opaque
    float shake;            // offset on y
    float swingVelocity;    // degrees a frame
    float swingAngle;       // degrees
};
static_assert(sizeof(RhLaneWork) == 80);

// Lane modes (entity byte 0).
enum : std::uint8_t {
    kRhLaneWaiting = 0,
    kRhLaneAboutToFall = 1,
    kRhLaneFalling = 2,
    kRhLaneTilted = 3,
    kRhLaneFading = 4,
    kRhLaneDown = 5,
    kRhLaneTilting = 6,
    kRhLaneSeesaw = 7,
};
// The mode a waiting lane of this kind (rotation z mod 6) takes when its
// column notices a player.
std::uint8_t RhLaneTriggeredMode(int kind);

// One frame of a falling lane. depth is the remaining depth (its sign picks
// the end state); the last step lands on start y - |total| exactly, the
// height at which a fallen lane is placed again after a restart.
struct RhLaneFall {
    float velocity;
    float depth;
    float y;
    float startY;
    float totalDepth;
};
struct RhLaneFallStep {
    float dy;      // the lane's move on y this frame (the riders' carry)
    bool landed;
    bool stays;    // landed with a positive depth: stays down, else fades
};
RhLaneFallStep RhLaneFallFrame(RhLaneFall& fall);

// The debris point a shaking lane puffs from at column count c: odd counts
// from 57 to 77 name point (c - 55) / 2, of which only points 1 to 5 exist;
// -1 for none.
int ShakeLaneDebrisPoint(int count);
inline constexpr int kShakeLaneDebrisPoints = 6;
extern const float kShakeLaneDebris[kShakeLaneDebrisPoints][3];

inline constexpr int kRhColumnShakeFrames = 60;
inline constexpr int kRhLaneShakeFrames = 30;
inline constexpr int kRhLaneLitAt = 70;
inline constexpr int kRhLaneFallAt = 120;
inline constexpr int kRhLaneTiltEnd = 150;
inline constexpr float kRhLaneFadeStep = 1.0f / 70.0f;

// What differs between the stages' columns and lanes.
struct ShakeLaneStage {
    int registrySlots;                   // slots a column may take
    int (*slotOf)(const EntityData* e);  // the column slot a placement names
    int (*kindOf)(const EntityData* e);  // the lane kind, 0 to 5
    bool pitched;        // the lane is turned about x by rotation z first
    bool landingEffects; // sound and pad shake when a lane lands; the tilt sound
    bool firstPadOnly;   // a column shakes player 1's pad once anybody has been inside
    bool alwaysActive;   // the lane's moving land is active at all times
    bool debrisPuffs;    // a shaking lane puffs smoke from its debris points
    int rumbleSound;
    int rumbleOwners;    // the rumble's owner keys taken in turn (0: no owner)
    int landFadeSound, landStaySound;
    int tiltSound;       // -1: none
    const char* landTemplate;  // the lane's land object in the data library
    const char* swingTemplate; // kind 3's (null: the same)
    const char* intactModel;
    const char* damagedModel;
    qzTexList* textures;
    // Each look's own texture list, made current while the streets' load
    // has it bound (null, or not bound: the look draws with textures).
    const char* intactTexList = nullptr;
    const char* damagedTexList = nullptr;
    // Drawing control bits set for the lane's draw (the fading pass adds
    // 0x800, the material masks, and sets render-state words 1 and 2 to
    // 0xFF and 0xA00), restored after it.
    std::uint32_t drawControl = 0;
};

// The column's and the lane's slot functions, for a row of differences.
void ShakeColumnStart(Task* task, const ShakeLaneStage& s);
void ShakeColumnFrame(Task* task, const ShakeLaneStage& s);
// false while the lane's record cannot be had (the entry runs again).
bool ShakeLaneStart(Task* task, const ShakeLaneStage& s);
void ShakeLaneFrame(Task* task, const ShakeLaneStage& s);
void ShakeLaneDraw(Task* task, const ShakeLaneStage& s, bool sorted);
// The lane's destructor: its land entry and record.
void ShakeLaneDestroy(Task* task);

// The column's and the lane's destructors, which the starts give them.
void RhScolDestroy(Task* task);
void RhSlaneDestroy(Task* task);
