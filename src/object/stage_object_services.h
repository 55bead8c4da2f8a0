// Objects and helpers of the later stages' sets that other stages borrow:
// the no-input collision object, the fixed land piece's proximity exec and a
// random point about the origin or in an upright column.
#pragma once
#include <cstdint>

struct Task;
struct qzVector;

// "NOINPCOL": a no-input zone (parameter 1 its radius) that stage 04's list
// holds as well. A player inside a zone in one frame has its jump and action
// buttons ignored in the next: the zones set the player's bit in the shared
// level-0 task "NoconTask", which clears those button flags and its bits.
void ObjectNoInpCol(Task* task);
void NoInpColExec(Task* task);
void NoconTask(Task* task);
void NoconTaskDestroy(Task* task);
// The one "NoconTask" while it exists; its spare word holds the players' bits.
extern Task* NoconTaskPointer;
// The stopper's exec that fixed land pieces share: the distance clip with the
// placement's range, then entity flag 0x100 while a player is within the
// model's radius + 15 of the world centre of the land piece (ComObjLandPiece)
// kept in the fourth work area.
void FixedLandProximityExec(Task* task);
// The exec of objects that only block: the distance clip with the placement's
// range, then the collision list unless clipped.
void ClipCollideExec(Task* task);
// (0, r, 0) turned by random angles about z and x; r = radius x rand01
// (flag 0) or radius - 5 x rand01 (flag 1).
void RandomOffsetPoint(qzVector* out, float radius, int flag);
// A random point of an upright column of height h and radius r about the
// origin: a random angle a, the distance u r 0.8 and the height u' h (u, u'
// in [0, 1)): (cos a d, u' h, sin a d).
void ColumnRandomPoint(qzVector* out, float h, float r);
// "EECONT": the sliding spinning container of stage 24's set, which stage 22
// places as well.
void ObjectEeCont(Task* task);
// The table-driven decorations: a table of rows in the task's second work
// slot, the row number in parameter 1 (scale x).
struct CollisionShape;
struct EntityData;
struct qzTexList;
inline constexpr std::uint32_t kDecorationShapesDoubled = 0x8; // the shapes twice, the second half off
inline constexpr std::uint32_t kDecorationNoBody = 0x8000;      // the row draws no body
struct DecorationRow {
    std::uint32_t flags;
    qzTexList* texList;
    const char* object; // the row's object tree in the data library
    const CollisionShape* shapes;
    int shapeCount;
    void (*display)(Task*);
    void (*exec)(Task*, EntityData*, const DecorationRow*); // null: the collision list only
};
struct DecorationTable {
    const DecorationRow* rows;
    int count;
};
// The task's row, or null without a table or with a row number outside it.
const DecorationRow* DecorationRowOf(const Task* task);
// The shared exec: the distance clip (the placement's unload range, 168100
// without one), then the row's exec callback, or the collision list when the
// object collides.
void DecorationExec(Task* task);
// The row a parameter picks in a table of `count` rows: below 0 gives 0, an
// integer part beyond the last row gives the last (a value beyond int's range
// too); -1 (no row) for NaN or an empty table.
int DecorationRowNumber(float p1, int count);
// The shared set-up of a decoration whose table is in the second work slot:
// the shared exec and destructor, parameter 1 kept to the table in place (at
// least 0, at most the last row; a fraction within the table stays), the
// row's shapes in list 4 (a doubled row's second half switched off), the
// row's display, and the remembered state from the placement's user byte.
// False, the object retired and an error logged, when the parameter names no
// row.
bool KazObjSetup(Task* task);
// The decorations' destructor: the work slots cleared (the table is static),
// the remembered state written back to the placement's user byte.
void KazObjDestroy(Task* task);
