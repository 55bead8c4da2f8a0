// The breakable objects: the drum "DRMCN", which a player breaks by attacking
// it, and the shed "PPSHED", which breaks when damaged. Both also break when
// another object fills their link word through the key link table. Stages
// 05, 06 and 07 each place their own drum; the differences are the rows of
// BreakableRows.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzTexList;

struct BreakableRow {
    int stage;                // 5, 6 or 7
    const char* source;       // allocator tag
    const char* model;        // the drawn model
    const char* pieces;       // the piece list (EfCrash3DPart array)
    int pieceCount;
    float pieceLift;          // the pieces' start velocity upward
    bool breaksOnAttack;      // false: on the damaged flag
    int sound;                // common-object sound kind
    std::uint8_t soundWhen;   // kBreakSound... below
    int score;                // points, 0 none
    bool scoreEveryFrame;     // in every breaking frame, else once at the break
    bool recoil;              // player index 0 recoils at the break
    bool collideWhileBreaking;
    bool sortedModel;         // through the depth-sorted model queue
    qzTexList* texList;
};
// When the break sound plays.
inline constexpr std::uint8_t kBreakSoundEveryFrame = 0; // every breaking frame
inline constexpr std::uint8_t kBreakSoundAtBreak = 1;    // once, in the frame of the break
inline constexpr std::uint8_t kBreakSoundWithPieces = 2; // once, as the pieces fly
inline constexpr int kBreakableRows = 4;
// Stage 05's drum, stage 06's, stage 07's and stage 05's shed.
extern const BreakableRow BreakableRows[kBreakableRows];

// The object's record (second work area): the link word that the key link
// table fills with a pointer; any non-null value breaks the object.
struct BreakableWork {
    const qzVector* link;
    const BreakableRow* row;
};

void BreakableCreate(Task* task, const BreakableRow* row);
void BreakableExec(Task* task);
void BreakableDisplay(Task* task);
void BreakableDestructor(Task* task);

void ObjectPpDrmcn(Task* task);  // stage 05 "DRMCN"
void ObjectPpShed(Task* task);   // stage 05 "PPSHED"
void ObjectPmDrmcn(Task* task);  // stage 06 "DRMCN"
