// The fire bowls of stage 21 as one family: each kind is a row of sizes,
// offsets and model names.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct Task;
struct qzChunkModel;

struct FireKind {
    qzVector flame;      // the flame sphere's centre before scaling
    float flameRadius;
    bool bowl;           // the solid bowl cylinder below the flame
    qzVector flameOffset; // where the flame picture is drawn
    float soundHeight;   // the crackle point's height per unit of size; 0: no crackle in the exec
    bool crackleAtSetUp; // one crackle at set-up when player 1 is near
    float flameScale;    // the flame's scale per unit of size
    const char* flameModel;
    const char* baseModel;
    const char* baseList;
};
// "FIRE2" draws its flame above its bowl by this much more than the others.
inline constexpr float kFire2Raise = 33.0f;
extern const FireKind kFire2, kFire3, kFire4, kWallFire;

// The fire's kind lives in work slot 4 (static data): the destructor clears it.
void FireRelease(Task* task);
// The flame's picture (low 14 bits of its texture word, the top two kept).
void FireFlamePictureSet(qzChunkModel* flame, int picture);
void FireFlameDraw(Task* task);
void FireExecOnce(Task* task);
void SandTorchExec(Task* task);
void SandChimneyExec(Task* task);
