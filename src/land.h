// Land: the stage's land pieces and the sphere queries that players, objects
// and the game's helpers make against them.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "platform/arena/ptr32.h"

#include <cstdint>

struct qzObject;

// One land piece of a land table (the data library's 32-bit layout).
struct LandEntry {
    float centre[3];
    float radius;
    Ptr32<qzObject> object;
    std::uint32_t word;
    std::uint32_t viewMask;
    std::uint32_t flags;  // bit 31 drawn, 0x800000 far radius, 0x400000 no fog, 0x8000 no point lights
};
static_assert(sizeof(LandEntry) == 32);

struct qzTexList;

// A land table's header as the data library exports it ("objLandTable" + stage).
struct LandTable {
    std::int16_t count;
    std::int16_t effectCount; // leading entries that are decoration models
    std::uint32_t words[2];
    float drawDistance;
    Ptr32<LandEntry> entries;
    std::uint32_t words2[2];
    Ptr32<qzTexList> texList;
};
static_assert(sizeof(LandTable) == 32);

// Creates the stage's land task for the header.
void LandManager(const LandTable* header);

// Per-frame rebuild of the polygon cache of the land objects near the players.
void LandPolygonCacheUpdate();

// This step's change of a moving land object: what it carries a contact by.
struct LandMover {
    qzVector displacement;
    qzAngle3 rotationChange;
};

// A sphere moved from `position` along `motion`, and the result of the last
// contact found for it.
struct LandQuery {
    float radius;
    qzVector position;
    qzVector motion;
    qzVector up;
    qzVector contact;       // the sphere's centre at the contact: where it ends up
    qzVector normal;        // the contact normal
    qzVector motionLeft;    // the motion left after the contact
    const LandMover* mover; // the moving object the piece belongs to; null for still land
};

// Land pieces gathered for a query or a point.
struct LandCandidate {
    std::uint32_t flags;  // kLandCandidateSkip: not tested
    const LandEntry* entry;
    std::uint32_t mode;
};
inline constexpr std::uint32_t kLandCandidateSkip = 0x2;
inline constexpr int kLandCandidateMax = 128;
extern std::int16_t LandCandidateCount;
extern LandCandidate LandCandidates[kLandCandidateMax];

// Gathers the land pieces within the query's sphere (radius plus the motion's
// length) into the candidate list.
void LandPolygonGather(LandQuery* query);
// Tests the query's sphere against one gathered piece: non-zero on a contact,
// whose results are then in the query.
int LandObjectSphereHit(const LandCandidate* candidate, LandQuery* query, std::uint32_t flags);

// Until the land is built the candidate list is only what a test puts there,
// and the sphere test asks this probe (no contact while it is null).
using LandSphereProbe = int (*)(const LandCandidate* candidate, LandQuery* query);
extern LandSphereProbe LandProbe;

// The land buffers: allocated once at stage entry, freed at stage exit.
void LandStart();
void LandRelease();
// Empties the polygon cache and rebuilds its free list.
void LandPolygonCacheReset();
// 1 once play has started: the land is drawn.
extern int LandDrawEnabled;

// --- Point probes along the six axes (object move work) ---

// One axis's probe result: found non-zero on a hit; `coordinate` is the hit
// along the probe axis (for the ground: the ground height).
struct LandAxisHit {
    float found;
    std::uint32_t words[3];
    float coordinate;
    qzVector normal;
};
// Probe directions, in the order of the six results.
enum LandAxis { kLandAxisNegX, kLandAxisPosX, kLandAxisGround, kLandAxisCeiling, kLandAxisNegZ, kLandAxisPosZ };
// Land flags that make a piece water.
inline constexpr std::uint32_t kLandWaterFlags = 0x2000 | 0x0002;

// Gathers the land pieces near a point into the candidate list.
void LandGatherNearPoint(const qzVector* point, float radius);
// Probes one gathered piece along the six axes from `origin`; each direction
// hit gets its result filled (found set). Returns the bits (1 << LandAxis) hit.
int LandObjectSixAxisHit(const LandCandidate* candidate, const qzVector* origin, LandAxisHit results[6]);
// Until the land is built the six-axis probe asks this hook (no hit while null).
using LandAxisProbe = int (*)(const LandCandidate* candidate, const qzVector* origin, LandAxisHit results[6]);
extern LandAxisProbe LandSixAxisProbe;

struct PlayerWork;
struct EntityData;
// The per-frame probes at a character's feet and in front of it (the work's
// foot and front probe records) and the water entry effects.
void CharacterGroundUpdate(EntityData* entity, PlayerWork* work);
