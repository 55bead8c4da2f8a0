// The swinging vine arms of stage 04, "YOKOTUTA" (sideways about the upright
// axis through its base) and "TATETUTA" (upwards in the upright plane): an
// arm fixed at one end that catches a player at its tip, swings through 100
// degrees faster and faster and flings him at the end of the swing.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct CollisionShape;

// What differs between the two arms.
struct VineArmKind {
    const char* name;
    float reach;       // the arm model's reach L
    float startFactor; // of |parameter 3| while the swing is below 15 degrees
    bool upward;       // TATETUTA: thrown up along (0, 0.8, 1), hung by the arm's angles
    const char* texlist;
    const char* baseModel;
    const char* armModel;
    const char* tipModel;
    const char* shapeTables[2]; // the two collision tables in the data library
};

// A collision table of the data library: the shape count, then that many
// shapes. A table whose count is not 1 to kVineArmShapesMax is not used.
struct VineArmShapeTable {
    std::int32_t count;
};
inline constexpr int kVineArmShapesMax = 8;
// The table's shapes and their count (0 for no table or a bad count); the
// first looks the table up in the data library by name.
int VineArmShapes(const char* table, const CollisionShape** shapes);
int VineArmShapesOf(const VineArmShapeTable* table, const CollisionShape** shapes);
extern const VineArmKind kYokoTutaKind;
extern const VineArmKind kTateTutaKind;

struct VineArmWork {
    const VineArmKind* kind;
    qzVector tip;
    std::int32_t swing; // A
    std::int32_t armAngle1, armAngle2;
    std::int32_t grab; // counting up while free, -1 held
    float speed;       // W, degrees a frame
    float stretch;     // c
    std::int32_t direction;
};

inline constexpr float kVineArmActiveRadius = 3000.0f;
inline constexpr std::int32_t kVineArmArmed = 30;
inline constexpr std::int32_t kVineArmRelease = 0x471C;  // 100 degrees
inline constexpr std::int32_t kVineArmSlowStart = 0xAAA; // 15 degrees

// The entry of both arms.
void VineArmEntry(Task* task, const VineArmKind& kind);
