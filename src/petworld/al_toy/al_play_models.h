// The placeholder models and motions of the garden's play toys (the
// jack-in-the-box, the rocking horse and the three gardens' balls): simple
// boxes and turned shapes of our own, made by the program on first use and
// kept for its life, with the motions the toys play.
#pragma once
#include "graphics/motion/motion_ctrl.h"

struct qzChunkModel;
struct qzMotion;
struct qzObject;

inline constexpr int kBoxLidFrames = 25;
inline constexpr int kHorseRowRocking = 3;
inline constexpr int kHorseRowStanding = 4;
inline constexpr int kHorseRows = 5;

struct AL_PlayModels {
    qzObject* box;           // the box, its lid hinged at the back
    qzMotion* boxLid;        // frames 0 to 24: the lid from shut to open
    qzChunkModel* surprise;  // the figure that springs out
    qzObject* horse;         // the rocking horse on its rockers
    MotionTableEntry horseTable[kHorseRows]; // row 3 rocking, row 4 standing
    qzObject* balls[3];      // the first, second and third garden's balls
};
// Built on first use; members are null when memory ran out.
const AL_PlayModels& AL_GetPlayModels();
