// The city streets' props driven by a model table: "ROBJ" (21 props),
// "POLEOBJ" (3 poles, one carrying a breakable top part) and the boss
// arena's own table of 10 props. A row names the prop's object and texture
// lists, collision, display and behaviour: plain, animated, wobbling when
// hit, or breaking apart when hit.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct CollisionShape;
struct qzTexList;
struct Task;

// Row flags.
inline constexpr std::uint32_t kPropMatrix = 0x02; // keeps a world matrix
inline constexpr std::uint32_t kPropTree = 0x04;   // drawn as an object tree
inline constexpr std::uint32_t kPropPaper = 0x08;  // scatters paper sheets when broken
inline constexpr std::uint32_t kPropLoud = 0x10;   // an extra sound when broken
inline constexpr std::uint32_t kPropHidden = 0x8000;

enum class PropDisplay : std::uint8_t { Plain, Stretched, Glowing, BrokenAware, ThreeLamps, TopPart };
enum class PropBehaviour : std::uint8_t { None, FrameCounter, Wobble, Break, BreakPlayerAware, TopPart, SpawnPole };

struct PropChild {
    float point[3];
    float parameters[3];
    void (*entry)(Task*);
};

struct PropRow {
    std::uint32_t flags;
    const char* object;       // the intact prop in the data library
    const CollisionShape* shapes;
    int shapeCount;
    PropDisplay display;
    PropBehaviour behaviour;
    const char* broken;       // the broken look (null: nothing remains)
    const PropChild* children; // the spawning pole's
    int childCount;
    // The texture lists the looks draw with, by their names in the stage's
    // data (null: the stage's object list).
    const char* texList;
    const char* brokenTexList;
};

struct PropTable {
    const PropRow* rows;
    int count;
    bool boss; // the arena's: no sounds, chunk models, a flag-2 contact counts as a hit
};
extern const PropTable MsRobjTable;   // 21 rows
extern const PropTable MsPoleTable;   // 3 rows
extern const PropTable MsPoleTopTable; // 1 row
extern const PropTable BfRobjTable;   // 10 rows

// The row a placement's parameter 1 picks: truncated, raised to 0 and
// lowered to the last row.
int PropRowIndex(float parameter, int count);

// Entity byte 1 (state flags).
inline constexpr std::uint8_t kPropHit = 0x01;
inline constexpr std::uint8_t kPropByPlayer2 = 0x02;
inline constexpr std::uint8_t kPropBroken = 0x40;
inline constexpr std::uint8_t kPropKeptBroken = 0x80;

// The prop's work (work area 2).
struct PropWork {
    const PropTable* table;
    int row;
    qzMatrix matrix; // with kPropMatrix
    float wobble;
    float wobbleSpeed;
};
// One frame of a wobble after the hit: speed x 0.99 + 0.008, bounded to 0..1
// with rebounds of 0.7.
void PropWobbleStep(float& wobble, float& speed);
inline constexpr int kPropScore = 20;

void RobjExec(Task* task);
void RobjFree(Task* task);
void BfRobjFree(Task* task);
void PoleTopEntry(Task* task);
// The boss arena's small sign: one model, its texture list picked by
// rotation x bit 0 (set: the second).
const char* BfSbSTexListName(std::int32_t rotationX);
void BfSbSEntry(Task* task);
void BfSignboardsEntry(Task* task);
void BfRobjEntry(Task* task);
void PropDisplayFn(Task* task);
// The texture list a row's look draws with: the list of the look's name when
// the streets' load bound it, else the streets' object list (Stage17ObjTex).
// A broken prop draws its broken look's list when the row has a broken look.
qzTexList* PropTexList(const PropRow& row, bool broken);
