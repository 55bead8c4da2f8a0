// The small decorations of stages 05 and 06: one model at the placement with
// a few collision shapes. Stage 05's pumpkins and dead tree pulse, and its
// pumpkins wobble when a treasure hunter strikes them; stage 06's set stands
// still, and its two swinging arms swing.
#pragma once
#include "src/collision/c_colli.h"

#include <cstdint>

struct Task;
struct qzTexList;

// Pulses (the entity's mode byte).
inline constexpr std::uint8_t kDecoPulseNone = 0;
inline constexpr std::uint8_t kDecoPulseSquash = 1;
inline constexpr std::uint8_t kDecoPulseSway = 2;

struct DecoRow {
    int stage;                 // 5 or 6
    const char* model;
    std::uint8_t rotationMode; // 0: only rotation y; else all three
    std::uint8_t pulse;
    std::uint8_t shapeCount;
    CollisionShape* shapes;    // stage 05: shared with the row; stage 06: copied
    bool arm;                  // stage 06's swinging arms
    const char* texName;       // its own list in the data library
};
inline constexpr int kDecoRows = 16;
// Stage 05: TIM, KUSA, KAKASI, FENCES, FENCE, WOODEAD, PPK_SM, PPK_BG;
// stage 06: TIM, KUSA, KAKASI, FENCE, WOODEAD, RCROSS, RAILOBJCL, RAILOBJCR
// (DecoRowIndex).
extern const DecoRow DecoRows[kDecoRows];
enum DecoRowIndex : int {
    kDeco05Tim, kDeco05Kusa, kDeco05Kakasi, kDeco05Fences, kDeco05Fence, kDeco05Woodead, kDeco05PpkSm,
    kDeco05PpkBg, kDeco06Tim, kDeco06Kusa, kDeco06Kakasi, kDeco06Fence, kDeco06Woodead, kDeco06Rcross,
    kDeco06ArmL, kDeco06ArmR,
};

// The decoration's record (second work area).
struct DecoWork {
    const DecoRow* row;
    float wobbleSpeed;
    float wobbleOffset;
    std::int32_t swing; // the arms' swing phase, 16-bit angle
    qzTexList* texList; // the row's own list, else the stage's object list
};

// The list a row draws with: its own list of the data library, else the
// object list of its stage.
qzTexList* DecoTexListOf(const DecoRow* row);
// The library list names of a stage's rows (5 or 6), in row order, into
// `names` (room for kDecoRows); their count.
int DecoTexNames(int stage, const char** names);

void DecoCreate(Task* task, const DecoRow* row);
void Deco05Exec(Task* task);
void Deco06Exec(Task* task);
void DecoArmExec(Task* task);
// Whether a hit by this character in this action makes a pumpkin ring.
bool DecoStruckByHunter(int character, int action);
// The wobble spring's step.
void DecoWobbleStep(DecoWork* w);
// The pulse's scale at phase + frame with wobble offset w.
qzVector DecoPulseScale(std::uint8_t pulse, int phase, std::uint32_t frame, float wobble);

// Stage 05's entries.
void ObjectPpTim(Task* task);
void ObjectPpKusa(Task* task);
void ObjectPpKakasi(Task* task);
void ObjectPpFences(Task* task);
void ObjectPpFence(Task* task);
void ObjectPpWoodead(Task* task);
void ObjectPpPpkSm(Task* task);
void ObjectPpPpkBg(Task* task);
// Stage 06's entries.
void ObjectPmTim(Task* task);
void ObjectPmKusa(Task* task);
void ObjectPmKakasi(Task* task);
void ObjectPmFence(Task* task);
void ObjectPmWoodead(Task* task);
void ObjectPmRcross(Task* task);
void ObjectPmRailObjCL(Task* task);
void ObjectPmRailObjCR(Task* task);
