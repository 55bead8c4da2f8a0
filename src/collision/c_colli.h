// Object collision: the collision info hung on an object's entity data, its
// shapes, the ten per-frame lists by type, the pass that tests the lists
// against each other, and the queries and setters objects use between passes.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct EntityData;

// One collision shape in its owner's frame (kinds and sizes: c_colli_pass.cpp).
struct CollisionShape {
    std::uint8_t attribute; // a free tag the hit queries match
    std::uint8_t kind;      // 0 to 9
    std::uint8_t contact;   // bits 0-3 accept list groups, bits 4-7 refuse them
    std::uint8_t damage;    // bits 0-1 attack, 2-3 defence, 4 damaged, 5-7 hurt groups
    std::uint32_t flags;
    qzVector centre;
    float a, b, c;
    std::uint32_t word;
    std::int32_t angX, angY, angZ;
};
static_assert(sizeof(CollisionShape) == 48);

// Shape kinds.
enum : std::uint8_t {
    kShapeSphere = 0,
    kShapeCylinder = 1,
    kShapeOrientedCylinder = 2,
    kShapeBox = 3,
    kShapeRamp = 4,
    kShapeGravityBox = 5,
    kShapeCapsule = 6,
    kShapePlayerBody = 7,
    kShapeSwept = 8,
    kShapeWall = 9,
};

// Shape flags.
inline constexpr std::uint32_t kShapeGivesNoHit = 0x4;
inline constexpr std::uint32_t kShapeTakesNoHit = 0x8;
inline constexpr std::uint32_t kShapeDisabled = 0x10;
inline constexpr std::uint32_t kShapeWorldCentre = 0x20;
inline constexpr std::uint32_t kShapeOrderYZX = 0x200;
inline constexpr std::uint32_t kShapeDamageable = 0x400;
inline constexpr std::uint32_t kShapeSoft = 0x4000;
inline constexpr std::uint32_t kShapeTranslateOnly = 0x8000;
inline constexpr std::uint32_t kShapeStopAtCrossing = 0x10000;
inline constexpr std::uint32_t kShapeNoLockOn = 0x800000; // never a lock-on target nor a blast kill
inline constexpr std::uint32_t kShapeStartStored = 0x40000000;

struct CollisionHitRecord {
    std::uint8_t ownShape;   // 0xFF in a free record
    std::uint8_t otherShape; // 0xFF: free, and the end of the used records
    std::uint16_t flags;     // bit 0 I landed on the other, bit 1 it landed on me
    Task* other;
};

inline constexpr int kCollisionHits = 16;

struct CollisionInfo {
    std::uint16_t type;      // list type 0 to 9
    std::uint16_t hitCount;
    std::uint16_t flags;     // kColli... below
    std::uint16_t shapeCount;
    float radius;            // bounding radius about the owner's position
    CollisionShape* shapes;
    CollisionHitRecord hits[kCollisionHits];
    qzVector push;           // direction of the last side push
    Task* owner;
    std::int16_t lastOwnShape;
    std::int16_t lastOtherShape;
    CollisionInfo* lastOther;
};

// Info flags.
inline constexpr std::uint16_t kColliTouched = 0x1;
inline constexpr std::uint16_t kColliStoodOn = 0x2;
inline constexpr std::uint16_t kColliSide = 0x4;
inline constexpr std::uint16_t kColliOnTop = 0x8;
inline constexpr std::uint16_t kColliAccepted = 0x10;
inline constexpr std::uint16_t kColliDamaged = 0x20;
inline constexpr std::uint16_t kColliProximity = 0x40;
inline constexpr std::uint16_t kColliOwnsShapes = 0x8000;

// --- Records and lists ---

inline constexpr int kCollisionListTypes = 10;
extern const int CollisionListCapacity[kCollisionListTypes];
// The ten per-frame lists of tasks by list type, refilled every frame.
struct CollisionListSet {
    Task** tasks[kCollisionListTypes];
    std::uint16_t counts[kCollisionListTypes];
};
extern CollisionListSet CollisionLists;
// Counts of lists 2 and 3 at the end of the last pass.
extern std::int16_t CollisionPrevEnemyCounts[2];

// Which world axis points up for player bodies, gravity boxes and the land
// query along gravity: 0 -x, 1 +x, 2 -y, 3 +y (normal), 4 -z, 5 +z are up.
extern std::int32_t GravityAxisMode;

// 1, or 0 when the task has no entity data. The info gets its own copy of the shapes.
int CollisionInit(Task* task, const CollisionShape* shapes, int count, int type);
// As CollisionInit, pointing at the caller's array, which must outlive the object.
int CollisionInitShared(Task* task, CollisionShape* shapes, int count, int type);
// Frees the entity's info (and its shape copy) and clears the entity's link.
void CollisionFree(EntityData* entity);
void CollisionFree(Task* task);
// Puts the task in this frame's list of its type: 1, or 0 without info, when it
// is being deleted, or when the list is full.
int CollisionListAdd(Task* task);
void CollisionFrameReset(Task* task);
// Empties the lists and the proximity lists; gravity axis mode 3.
void CollisionListsInit();
// Keeps the counts of lists 2 and 3 as the previous enemy counts; empties the lists.
void CollisionListsReset();
// World position of a shape's centre.
void CollisionShapeWorldCenter(const EntityData* entity, const CollisionShape* shape, qzVector* out);
// The shape's axis: (0, 1, 0) turned by the entity's and the shape's angles.
void CollisionShapeAxis(const EntityData* entity, const CollisionShape* shape, qzVector* out);

// --- The pass ---

// One proximity entry: a null entity ends the list.
struct CollisionProximityEntry {
    EntityData* entity;
    float distanceSq;
};
inline constexpr int kProximityKind17 = 256;
inline constexpr int kProximityOthers = 912;
// Per player 1 and 2: objects of entity kind 17, and all others, near the player.
extern CollisionProximityEntry CollisionProximityKind17[2][kProximityKind17 + 1];
extern CollisionProximityEntry CollisionProximityOther[2][kProximityOthers + 1];

void CollisionPass();
void CollisionObjectPair(Task* a, Task* b);
void CollisionShapePair(CollisionShape* sa, CollisionShape* sb, Task* a, Task* b);

// Shared operations of the pair routines.
void CollisionAddHits(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb);
void CollisionApplyDamage(CollisionShape* sa, Task* a, CollisionShape* sb, Task* b);
int CollisionContactAccepted(Task* x, const CollisionShape* sx, Task* y, const CollisionShape* sy);
void CollisionMarkTop(Task* r, const CollisionShape* sr, Task* l, const CollisionShape* sl);
// Top contact bits: `upper` rests on `lower`.
void CollisionRestBits(Task* upper, Task* lower);
// Resting flags: 0x20 on the resting entity, 0x10 on the one below; the pair's
// first object `first` only under the list-0 rule.
void CollisionRestFlags(Task* resting, Task* below, Task* first);
// Horizontal unit direction from `from` to `to`; (0, 0, 0.1) when they share x and z.
qzVector CollisionHorizontalDir(const qzVector& from, const qzVector& to);
// Nearest face of a rectangle for a local point: 0 -x, 1 +x, 2 -z, 3 +z.
int CollisionNearestFace(float hx, float hz, float x, float z);
// What the collision pass needs of the player layer, which registers it
// (collision may not include the player layer): a task's player number (-1
// for none), and of player n with a filled work slot the push vector in its
// work that its own collision step applies and its forward speed. While it is
// unset no task is a player.
struct CollisionPlayerLink {
    int (*number)(Task* task);
    qzVector* (*push)(int n);
    float (*forwardSpeed)(int n);
};
extern const CollisionPlayerLink* CollisionPlayers;
// The player number of a task (player layer), and whether it is a player that
// moves through its push vector rather than its position.
int CollisionPlayerOf(Task* task);
// Player n's push vector; null when n is no player index or its slot is empty.
qzVector* CollisionPlayerPush(int n);

// --- Player-body routines (A is the player) ---
void CollisionBodyBox(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb);
void CollisionBodyGravityBox(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb);
void CollisionBodyRamp(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb);
void CollisionBodyWall(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb);
void CollisionBodyOrientedCylinder(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb);

// --- Hit queries and shape settings ---

void CollisionQueryReset();
CollisionHitRecord* CollisionHitByPlayer(Task* task);
Task* CollisionHitByPlayerTask(Task* task);
CollisionHitRecord* CollisionHitByType1(Task* task);
Task* CollisionHitByType1Task(Task* task);
CollisionHitRecord* CollisionHitByEnemy(Task* task);
Task* CollisionHitByEnemyTask(Task* task);
CollisionHitRecord* CollisionHitByObject(Task* task);
Task* CollisionHitByObjectTask(Task* task);
CollisionHitRecord* CollisionHitByPlayerShape(Task* task, int shape);
CollisionHitRecord* CollisionHitByShapeAttribute(Task* task, int shape, int key);
// The other object's shape array is written to *otherShapes when asked.
CollisionHitRecord* CollisionHitByAttribute(Task* task, int key, CollisionShape** otherShapes = nullptr);
CollisionHitRecord* CollisionStandingOn(Task* task);
CollisionHitRecord* CollisionStoodOnBy(Task* task);

int CollisionGetHitCount(Task* task);
int CollisionWasTouched(Task* task);
int CollisionWasDamaged(Task* task);
int CollisionGetPushVector(Task* task, qzVector* out);
CollisionHitRecord* CollisionGetHitRecord(Task* task, int n);
int CollisionGetListType(Task* task);
int CollisionPrevEnemyCount(int which);
Task* CollisionNearestShotInFront(Task* task, int angle);
Task* CollisionNearestTagged0x92InFront(Task* task, int angle);

void CollisionCalcRadius(Task* task);
void CollisionSetRadius(Task* task, float radius);
// The setters refuse a shape index beyond the shape count (0 returned).
int CollisionShapeSetAttack(Task* task, int shape, int level);
int CollisionShapeSetDefence(Task* task, int shape, int level);
int CollisionShapeEnable(Task* task, int shape);
int CollisionShapeDisable(Task* task, int shape);
int CollisionShapeSetCenter(Task* task, int shape, const qzVector* point);

// The collision info's flag word (0 without info); flag 0x10 wakes a resting
// moved object.
unsigned CollisionInfoFlags(const CollisionInfo* info);
