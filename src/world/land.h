// Land: the stage's land table and its manager, moving land registered by
// objects, the lists of land near the players that every query re-gathers
// from, the polygon cache of the near land and the queries against it, and
// gravity and loose objects.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "platform/arena/ptr32.h"

#include <cstdint>

struct qzObject;
struct qzTexList;
struct qzMotion;
struct Task;
struct EntityData;

// --- Land tables (the data library's 32-bit layout) ---

// One land piece.
struct LandEntry {
    float centre[3]; // bounding sphere (world)
    float radius;
    Ptr32<qzObject> object;
    std::uint32_t word;
    std::uint32_t viewMask; // 0: drawn in every zone
    std::uint32_t flags;    // land flags (below)
};
static_assert(sizeof(LandEntry) == 32);

struct LandMotion {
    float frame;
    float step;
    float frameCount;
    Ptr32<qzObject> object;
    Ptr32<qzMotion> motion;
};
static_assert(sizeof(LandMotion) == 20);

// A stage's land ("objLandTable" + the four-digit stage number).
struct LandTable {
    std::int16_t count;
    std::int16_t drawnCount; // entries before it are drawn, the rest collide; -1: all do both
    std::uint16_t word;
    std::int16_t motionCount;
    std::uint8_t flags;
    std::uint8_t spare;
    std::int16_t texUseCount; // texture-list users among the land managers
    float drawDistance;
    Ptr32<LandEntry> entries;
    Ptr32<LandMotion> motions;
    Ptr32<const char> texListName; // null: no texture list of its own
    Ptr32<qzTexList> texList;      // filled when the list is first loaded
};
static_assert(sizeof(LandTable) == 32);

// Land flags.
inline constexpr std::uint32_t kLandDrawn = 0x80000000u;
inline constexpr std::uint32_t kLandCollides = 0x2003;
inline constexpr std::uint32_t kLandWater = 0x2002;      // also: range tests are horizontal
inline constexpr std::uint32_t kLandFarRadius = 0x800000;
inline constexpr std::uint32_t kLandNoFog = 0x400000;
inline constexpr std::uint32_t kLandNoPointLights = 0x8000;
inline constexpr std::uint32_t kLandOwnTransform = 0x10000000;
inline constexpr std::uint32_t kLandRebuilt = 0x8000000;  // polygons rebuilt every step
inline constexpr std::uint32_t kLandTwoSided = 0x800000;  // a polygon attribute

// A value map colour: the low 24 bits of `colour` (0xAARRGGBB) are matched.
struct LandMapColour {
    std::uint32_t colour;
    std::uint32_t value;
};

// Land state.
extern const LandTable* LandCurrentTable;
extern Task* LandManagerTask;
extern int LandDrawEnabled;
extern int LandCollisionEnabled;
extern int LandLitMode;
extern std::uint8_t LandHideScreens;
extern std::uint32_t LandViewMask[2];
extern std::uint32_t LandZoneMask[2];
extern float LandNearRange;

// The land buffers: allocated once at play start, freed at play end.
void LandSystemInit();
void LandSystemExit();
void LandStateReset();
// Creates the one land manager for the table (null: no land): 1, or 0 when
// its task cannot be made. The previous manager is deleted first.
int LandManager(const LandTable* table);
int LandManagerWithLights(const LandTable* table);
int LandManagerDelete();
void LandDrawListBuild();
void LandDrawListDraw();
void LandMotionsDraw();
inline constexpr int kLandDrawListMax = 1024;
extern const LandEntry** LandDrawList;
extern int LandDrawCount;

// The land value map: a 1, 4 or 8 bit BMP (a ".prs" of the same name tried
// first) whose palette colours take values from `colours` (`colourCount` rows).
int LandMapLoad(const char* fileName, const LandMapColour* colours, int colourCount, const float origin[3],
                const float cellSize[3]);
void LandMapFree();
// 1 while a value map is loaded (the land manager's reset switches it off).
extern int LandMapLoaded;
std::uint32_t LandMapLookup(std::uint32_t fallback, float x, float z);

// --- Moving land and the near lists ---

// A registered moving-land entry, and an entry of the collision list (owner
// null for land-table pieces).
struct LandCollisionEntry {
    std::uint32_t flags;
    qzObject* object;
    Task* owner;
};
using DynamicLandEntry = LandCollisionEntry;

inline constexpr int kDynamicLandMax = 256;
inline constexpr int kLandCollisionMax = 1024;
inline constexpr int kLandNearMax = 128;
inline constexpr int kLandObjectPoolSize = 256;

// One object record of the pool: a node and a spare word.
struct LandObjectRecord {
    std::uint8_t node[52]; // a qzObject
    std::uint32_t spare;
};
static_assert(sizeof(LandObjectRecord) == 56);

extern LandCollisionEntry* LandCollisionList;
extern std::int16_t LandCollisionCount;
extern DynamicLandEntry* DynamicLandTable;
extern int DynamicLandCount;
extern DynamicLandEntry* LandNearDynamicList;
extern int LandNearDynamicCount;
extern LandEntry* LandNearTableList;
extern int LandNearTableCount;
extern LandObjectRecord* LandObjectPool;
extern std::uint8_t* LandObjectPoolUsed;

qzObject* LandDynamicAlloc();
void LandDynamicFree(qzObject* record);
void LandDynamicAdd(std::uint32_t flags, qzObject* object, Task* owner);
void LandDynamicRemove(Task* owner, qzObject* object);
// The size-class bits of LandDynamicAdd's flags for a reach r: 0 above 200,
// 0x20000000 above 100, 0x40000000 above 30, else 0x60000000.
std::uint32_t LandDynamicSizeClass(float r);
void LandGatherNearPlayers();
void LandGatherNearPoint(float x, float y, float z, float radius);
// The world centre of a moving-land object's model.
qzVector LandDynamicCentre(const LandCollisionEntry* entry, bool horizontalOnly);

// --- Gravity and loose objects ---

extern qzVector GravityBaseDirection;
extern std::int32_t GravityBaseAngleX;
extern std::int32_t GravityBaseAngleZ;
// The current gravity direction (a unit vector, straight down by default).
extern qzVector GravityDirection;
// The gravity angles and the land query mode (3 = plain ground).
extern std::int32_t GravityAngleX;
extern std::int32_t GravityAngleZ;
// The gravity axis mode (src/collision/c_colli.h) under the name the restart points use.
extern std::int32_t& LandQueryMode;
// Gravity straight down, angles 0, land query mode 3.
void GravityReset();
void GravitySetByAngles(int angleX, int angleZ);
// The axis a gravity direction runs along: 0/1 -x/+x, 2/3 -y/+y, 4/5 -z/+z
// (0 when it runs along none).
int GravityAxisOf(const qzVector* direction);
int ObjectSetCarryKind(EntityData* entity, int kind);
void ObjectGravityMove(Task* task);
void ObjectGravityMoveDamped(Task* task);
void ObjectGravityMoveLarge(Task* task);
void ObjectOffsetRotate(qzVector* v, const EntityData* entity);
// Clears the shared words of common and stage objects at stage set-up and restart.
void StageObjectStateReset();
extern std::int32_t StageObjectWords[8];
extern std::int32_t StageObjectStageWords[9];
extern std::uint8_t FinalBaseChainFlag;

// --- The polygon cache and the land queries ---

// A cached world-space triangle.
struct LandPolygon {
    LandPolygon* next;
    LandPolygon* prev;
    qzVector centroid;
    float radiusSq;
    qzVector p[3];
    std::uint32_t attribute;
};

struct LandPolygonCacheEntry {
    LandPolygonCacheEntry* next;
    LandPolygonCacheEntry** prevNext;
    qzObject* object;
    std::uint32_t flags;
    LandPolygon* first;
    LandPolygon* last;
    int gatherStart;
    int gatherCount;
    float zExtent;
    qzVector centre;
};

struct LandSphereQuery {
    float radius;
    qzVector centre;
    qzVector motion;
    std::uint32_t callerWords[3];
    std::int16_t hitCount;
    std::int16_t chosen;
    std::uint32_t callerWords2[2];
    std::int32_t angleX, angleZ;
    qzVector polygonNormal;
    qzVector contactNormal;
    qzVector planePoint;
    qzVector restingCentre;
    qzVector motionAlongPlane;
    qzVector motionAlongNormal;
};

struct LandSphereHit {
    std::int32_t angleX, angleZ;
    qzVector polygonNormal;
    qzVector contactNormal;
    qzVector planePoint;
    qzVector restingCentre;
    qzVector motionAlongPlane;
    qzVector motionAlongNormal;
    float startHeight;
    float endHeight;
};
static_assert(sizeof(LandSphereHit) == 88);

struct LandSurfaceHit {
    std::uint32_t found;
    std::uint32_t flags;
    std::int32_t angleX, angleZ;
    float coordinate;
    qzVector normal;
};
static_assert(sizeof(LandSurfaceHit) == 32);

struct LandFloorCeilingQuery {
    qzVector point;
    LandSurfaceHit floor;
    LandSurfaceHit ceiling;
};

// The six directions, in the order of the records.
enum LandAxis { kLandAxisNegX, kLandAxisPosX, kLandAxisFloor, kLandAxisCeiling, kLandAxisNegZ, kLandAxisPosZ };
struct LandSixAxisQuery {
    qzVector point;
    LandSurfaceHit hits[6];
};

struct LandRayQuery {
    float range;
    qzVector start;
    qzVector direction;
    float distance;
    qzVector hitPoint;
    std::uint32_t found;
    std::uint32_t flags;
    std::int32_t angleX, angleZ;
    std::uint32_t word;
    qzVector normal;
};

inline constexpr int kLandCacheEntries = 192;
inline constexpr int kLandPolygons = 8192;
inline constexpr int kLandGatherMax = 192;
inline constexpr int kLandSphereHitMax = 128;

extern LandPolygon* LandGatherList[kLandGatherMax];
extern int LandGatherCount;
extern LandSphereHit LandSphereHits[kLandSphereHitMax];
extern qzVector LandSphereHitTriangles[kLandSphereHitMax][3];
extern int LandSphereHitCount;
extern LandPolygonCacheEntry* LandCacheUsed;

void LandPolygonCacheInit();
int LandPolygonCacheUpdate();
int LandPolygonGather(LandSphereQuery* query);
int LandObjectSphereHit(const qzObject* object, LandSphereQuery* query, int coarse);
int LandObjectFloorCeilingHit(LandFloorCeilingQuery* query, const qzObject* object);
int LandObjectSixAxisHit(LandSixAxisQuery* query, const qzObject* object);
int LandRayHit(LandRayQuery* query);
int LandObjectPolygonScan(LandFloorCeilingQuery* query, const qzObject* object);
float LandHeightAlongGravity(const qzVector* point);
float SegmentPointDistance(const qzVector* a, const qzVector* b, const qzVector* p, qzVector* closest);
void TriangleNormal(const qzVector* p0, const qzVector* p1, const qzVector* p2, qzVector* out);
// The tilt angles of a unit normal.
void LandTiltAngles(const qzVector& n, std::int32_t* angleX, std::int32_t* angleZ);

// --- Ground height and six-way probes ---

// Kept in a character's work: one at the feet and one in front.
struct SurfaceProbeRecord {
    std::int32_t floorAngleX, floorAngleZ;
    std::uint32_t aboveFlags;
    std::uint32_t floorFlags;
    float aboveHeight;
    float floorHeight;
    std::uint32_t prevAboveFlags;
    std::uint32_t prevFloorFlags;
};

// The floor height under a point (-1000000 when none); its angles X and Z
// into angles[0] and angles[2] when angles is not null.
float GroundHeightAt(float x, float y, float z, std::int32_t angles[3]);
int LandProbeSixWays(LandSixAxisQuery* query);
int LandProbeSixWaysWater(LandSixAxisQuery* query);
void CharacterSurfaceProbe(const qzVector* point, SurfaceProbeRecord* record);
