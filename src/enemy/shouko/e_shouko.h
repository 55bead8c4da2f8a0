// The jet fighter "E SHOUKO": it waits unseen until a player touches a trigger
// volume "E SW SHOUKO" of its tag, then flies one of two built-in flight paths
// placed at its own position and turned by its facing. Bombers drop up to
// three bombs in a line across a target point; the gunner leaves its path,
// slows down, flies to a hover point and fires pairs of bullets at the
// nearest player. Its bullets and bombs are tasks of their own.
#pragma once
#include "src/world/enemy_work.h"

#include <cstdint>

struct Task;
struct EntityData;
struct PathRecord;
struct EnemyTexSlot;
struct qzObject;

enum EShoukoState : std::uint8_t {
    kShoukoCreate = 0,
    kShoukoWait = 1,
    kShoukoPath = 2,
    kShoukoPathEnd = 3,
    kShoukoSlow = 4,
    kShoukoApproach = 5,
    kShoukoHover = 6,
    kShoukoDying = 7,
    kShoukoRetire = 8,
};

enum EShoukoVariant : std::uint8_t {
    kShoukoGunner = 0,
    kShoukoBomber3 = 1,
    kShoukoBomber2 = 2,
    kShoukoBomber1 = 3,
};
inline constexpr int kShoukoVariants = 4;
extern const char* const ShoukoVariantNames[kShoukoVariants];
// Whether a bomber drops bomb n (0, 1, 2) of its run.
extern const bool ShoukoBombDrops[kShoukoVariants][3];
inline constexpr float kShoukoBombStep = 140.0f;
inline constexpr float kShoukoSpeed = 25.0f;
inline constexpr int kShoukoScore = 500;

// One bit per tag 0-15, set when a player touches that tag's trigger. Stage
// start clears it.
extern std::uint16_t& ShoukoTriggerBits;

// The two built-in flight paths (kind 1 points), from the data library under
// "e_shouko_route_<n>"; null where it has none. Tests may set them directly.
inline constexpr int kShoukoPaths = 2;
extern const PathRecord* ShoukoPaths[kShoukoPaths];
void ShoukoPathsLoad();

// The fighter's fourth work area: a record that ends with the flown path,
// a native pointer, so the record is sized by sizeof.
struct ShoukoRecord {
    std::int32_t reserved[3];
    const PathRecord* path;
};

extern const qzObject* ShoukoModel;       // "object_e_shouko"
extern const qzObject* ShoukoDebrisModel; // "object_e_shouko_debris": its nodes fly apart
extern const qzObject* ShoukoBombModel;   // "object_e_shouko_bomb"
inline constexpr float kShoukoBallScale = 0.026f;
// Loads the three models from the data library where they are not yet.
void ShoukoModelsLoad();
extern EnemyTexSlot ShoukoTexSlot;  // "E_SHOTEX"

// The entry of the row "E SHOUKO", also the fighter's exec, and its drawing.
void EnemyShouko(Task* task);
void EnemyShoukoDisplay(Task* task);
// The entry of the rows "E SW SHOUKO" and "E SW SHOUKOC" and the trigger's exec.
void EnemySwShouko(Task* task);
void EnemySwShoukoExec(Task* task);

// The fighter's bullet: head at the start point, moving by `velocity`.
inline constexpr int kShoukoBulletQuietFrames = 5;
Task* EnemyShoukoBulletCreate(Task* parent, const qzVector* start, const qzVector* velocity);
void EnemyShoukoBulletExec(Task* task);
// The bullet as a 3D line from its tail to its head.
void EnemyShoukoBulletDisplay(Task* task);
inline constexpr std::uint32_t kShoukoBulletColour = 0xFFFFFF00;
// The bullet keeps its tail point as three floats in the entity's rotation
// fields; these copy the bits in and out.
void ShoukoBulletSetTail(EntityData* entity, const qzVector& tail);
qzVector ShoukoBulletTail(const EntityData* entity);

// The fighter's bomb: from `start` toward its landing point, which is
// `target` moved along the horizontal direction from start to target by
// -0.75 spread, 0 or +0.75 spread for pattern 0, 1, 2.
Task* EnemyShoukoBombCreate(Task* parent, const qzVector* start, const qzVector* target, float spread, int pattern);
qzVector ShoukoBombLanding(const qzVector& start, const qzVector& target, float spread, int pattern);
void EnemyShoukoBombExec(Task* task);
// The bomb falling (turned along its flight) and landed: the same model,
// lit up by an added bright colour on the landed bomb's first three frames.
void EnemyShoukoBombDisplay(Task* task);
void EnemyShoukoBombLandedDisplay(Task* task);
