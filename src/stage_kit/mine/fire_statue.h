// The fire statue family: a stone statue that opens its jaw and breathes
// flame sprites ("JizooFireExec") in timed bursts; a hit on its mouth stops
// the fire for a while. Stages 05, 06 and 07 each place their own copy; the
// differences are the rows of FireStatueRows.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzTexList;

// One stage's copy of the family.
struct FireStatueRow {
    int stage;               // 5, 6 or 7
    const char* source;      // allocator tag
    const char* model;       // object tree: body, mouth node, jaw
    float pushBack;          // how far a hit pushes the mouth in
    float pushFall;          // how fast it comes back, per frame
    int burnSound;           // stage sound while flames may be thrown; -1 none
    bool honoursTimeStop;    // state and flames stand still while frozen
    bool sortedModels;       // through the depth-sorted model queue
    bool waterChecks;        // no flames under water, no re-ignition under water
    qzTexList* texList;      // the statue's pictures
    qzTexList* flameTexList; // the flames' pictures, one an age step
};
inline constexpr int kFireStatueStages = 3;
extern const FireStatueRow FireStatueRows[kFireStatueStages];
// The row of a stage (5, 6 or 7); null for any other.
const FireStatueRow* FireStatueRowOf(int stage);

// The statue's record (second work area).
struct FireStatueWork {
    std::int32_t mouth;   // 0 closed .. 6371 open
    float pushBack;       // the mouth part pushed into the statue
    std::int32_t hold;    // frames before the push-back falls
    const FireStatueRow* row;
};
inline constexpr std::int32_t kFireStatueMouthOpen = 6371;

// Entry of a stage's row: the statue with its collision.
void FireStatueCreate(Task* task, const FireStatueRow* row);
void FireStatueExec(Task* task);
void FireStatueDisplay(Task* task);
void FireStatueDestructor(Task* task);

// The flame's record (second work area).
struct FireFlameWork {
    float size;
    float age;
    std::uint32_t brightness; // 160..239
    const FireStatueRow* row;
};
// A flame sprite at `position` with `velocity`; null when it cannot be made.
Task* FireFlameStart(const FireStatueRow* row, const qzVector& position, const qzVector& velocity, float size);
void JizooFireExec(Task* task);
void FireFlameDisplay(Task* task);

void ObjectPpFirziz(Task* task); // stage 05 "FIRZIZ"
void ObjectPmFirziz(Task* task); // stage 06 "FIRZIZ"
