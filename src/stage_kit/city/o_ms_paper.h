// Flying paper sheets: a shared pool of sheets that flutter down, bounce,
// settle and fade; the breaking street props scatter them. The pool's
// manager "EfMsPaper3DExec" (level 3) is made with the first sheet.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct Task;
struct qzModel;
struct qzTexList;

// Sheet flags.
inline constexpr std::uint16_t kPaperDust = 0x001;    // dust while flying
inline constexpr std::uint16_t kPaperPuff = 0x002;    // one landing puff pending
inline constexpr std::uint16_t kPaperVanish = 0x004;  // gone on landing
inline constexpr std::uint16_t kPaperSmallPuff = 0x040;
inline constexpr std::uint16_t kPaperNoBounce = 0x080;
inline constexpr std::uint16_t kPaperDrift = 0x400;
inline constexpr std::uint16_t kPaperStartFlags = 0x0601;

struct MsPaperSheet {
    qzVector position;
    qzVector velocity;
    float angle[3];        // degrees
    float spin[3];         // degrees a frame
    float floor;
    std::int16_t countdown; // frames before the fade
    std::uint16_t flags;
    float alpha;
    const qzModel* model;
    qzTexList* texList; // the sheet model's own list, taken at the start
    MsPaperSheet* next;
};

// The sheet's place in its description, turned by the start angles.
struct MsPaperDesc {
    float offset[3];
};

// Adds one sheet; null when neither the sheet nor the manager can be had.
// spin null: random whole degrees a frame.
MsPaperSheet* EfMsPaper3DStart(const qzVector* position, const qzAngle3* angles, const float* spin,
                               const qzVector* velocity, const MsPaperDesc* desc, const qzModel* model, float floor);
// One frame of a sheet; false when it has faded and is to be freed.
bool MsPaperStep(MsPaperSheet& s);
// The sheets in the pool.
int MsPaperCount();

void EfMsPaper3DExec(Task* task);
void MsPaperDisplay(Task* task);
void MsPaperFree(Task* task);
