// The city chase's street objects: static scenery, the walkable green, the
// lamps and sign boards, and the catalogue of road objects and road signs.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/collision/c_colli.h"

#include <cstdint>

struct Task;

// A catalogue row of road objects and road signs.
inline constexpr std::uint32_t kCeRoadOwnMatrix = 0x2; // keeps a placed matrix
inline constexpr std::uint32_t kCeRoadRenderBits = 0x20; // drawn with render-state bits 0x2400
inline constexpr std::uint32_t kCeRoadHidden = 0x8000;
enum class CeRoadDisplay : std::uint8_t { kPlain, kShifted, kStretched, kNone };
struct CeRoadRow {
    std::uint32_t flags;
    const char* object; // object tree in the data library
    const CollisionShape* shapes;
    int shapeCount;
    CeRoadDisplay display;
};
struct CeRoadGroup {
    const CeRoadRow* rows;
    int count;
};
inline constexpr int kCeRoadGroups = 3;
// Group 0 road objects (17), 1 road signs (8), 2 the truck crash's debris (9).
extern const CeRoadGroup CeRoadObjTable[kCeRoadGroups];

// The work of a road object: its group and, when the row asks, its matrix.
struct CeRoadObjWork {
    const CeRoadGroup* group;
    bool ownMatrix;
    qzMatrix matrix;
};

void CeRoadObjSetup(Task* task, int group);
void CeRoadObjExec(Task* task);
void CeRoadObjDestroy(Task* task);

// The fence shapes (FENCES short, FENCEL long).
extern const CollisionShape CeFenceShortShapes[2];
extern const CollisionShape CeFenceLongShapes[2];

// A sign board's face: texture number 5 + (row mod 5), the two high bits of
// the 16-bit texture word kept.
std::uint16_t CeSignboardFace(std::uint16_t word, std::int32_t rotationX);
