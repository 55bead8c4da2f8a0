// The path-flying robots "E PATH": a robot that waits unseen until a player
// comes near its trigger sphere, then flies one of twelve flight paths placed
// at its own position and turned by its facing, shooting or bombing inside a
// stretch of the path; at the end it flies straight on out of range or stops
// and hovers facing the nearest player. Variants 0 and 1 are small hover
// robots (gunner, bomber), 2 and 3 large walkers on jets (forward, backward).
#pragma once
#include "src/world/enemy_work.h"

#include <cstdint>

struct Task;
struct EntityData;
struct PathRecord;
struct EnemyTexSlot;
struct qzObject;

// States on the entity's action byte.
enum EPathState : std::uint8_t {
    kEPathCreate = 0,
    kEPathWait = 1,
    kEPathFly = 2,
    kEPathFlyOn = 3,
    kEPathHover = 4,
    kEPathDying = 5,
    kEPathRetire = 6,
};

enum EPathVariant : std::uint8_t {
    kEPathGunner = 0,
    kEPathBomber = 1,
    kEPathWalker = 2,
    kEPathWalkerBack = 3,
};
inline constexpr int kEPathVariants = 4;

// The entity's index byte keeps the placement's rotation x bits 4-11.
inline constexpr std::uint8_t kEPathHoverAtEnd = 0x01;
inline constexpr std::uint8_t kEPathBulletsThroughLand = 0x04;
inline constexpr std::uint8_t kEPathMirror = 0x10;

inline constexpr int kEPathScore = 500;

// The twelve flight paths (kind 1 points). The path that is flown level.
inline constexpr int kEPathPaths = 12;
inline constexpr int kEPathLevelPath = 4;
// Native records of the paths the data library holds under
// "e_path_route_<n>"; null where it has none (or a malformed one). Tests may
// set entries directly.
extern const PathRecord* EPathPaths[kEPathPaths];
void EPathPathsLoad();

// The task's fourth work area: a record that ends with the flown path. Its
// last word holds a native pointer, so the record is sized by sizeof.
struct EPathRecord {
    std::int32_t reserved[3];
    const PathRecord* path;
};

// The motion table (five rows) and the models and motions of the data library.
inline constexpr int kEPathMotions = 5;
extern EnemyMotionEntry EPathMotionTable[kEPathMotions];
extern const qzObject* EPathModels[kEPathVariants];
inline constexpr const char* kEPathModelSymbols[kEPathVariants] = {"object_e_path_0", "object_e_path_1",
                                                                   "object_e_path_2", "object_e_path_3"};
// Motion n is "motion_e_path_<n>".
void EPathModelsLoad();

extern EnemyTexSlot EPathKumiTexSlot;  // "E_PATHKUMITEX", variants 0 and 1
extern EnemyTexSlot EPathKyokoTexSlot; // "E_PATHKYOKOTEX", variants 2 and 3

// The entry of the row "E PATH", also the robot's exec, and its drawing.
void EnemyPath(Task* task);
void EnemyPathDisplay(Task* task);
