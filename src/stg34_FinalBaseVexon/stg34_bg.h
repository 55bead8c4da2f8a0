// Stage 34's background and electric barriers: the task "BgExec" (flicker,
// the swinging wall, the machine hum, the scenery drawn by view zone) and the
// "DenkiColi" tasks that make the barriers solid only in their zones.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct Task;
struct qzTexList;

// The stage's water lists (rows "stg34_water" and "stg34_water2" of its
// texture table); the second is also known to the data by this name.
extern qzTexList Stage34WaterTexList;
extern qzTexList texlist_stg34_water2;

// The background's play frame: advanced by "BgExec" only while time flows.
extern std::uint32_t Stage34BgFrame;
// Refilled every frame with r (0 to 1).
extern float Stage34Flicker[8];

// The swing of the wall "un2_kabe2": every 60 frames a turn of a multiple of
// an eighth, taken in 40 steps.
struct Stage34Swing {
    int state;    // 0 at rest, 1 swinging
    int counter;
    std::int32_t current;
    std::int32_t start;
    std::int32_t delta;
};
extern Stage34Swing Stage34SwingState;
// One frame of the swing (`r` is drawn only when a swing starts).
void Stage34SwingStep(Stage34Swing& s, float (*draw)());

// The hum's volumes from the camera at `camera`: the near owner's (the
// task's) and the far owner's; kStage34NoHum where the sound is not played.
inline constexpr int kStage34NoHum = -1000;
struct Stage34HumVolumes {
    int nearA; // the lift shaft under the first floor
    int nearB; // the column of the fourth hall
    int far;
};
Stage34HumVolumes Stage34Hum(const qzVector& camera);
inline constexpr int kStage34BgHum = 0x05;

// "BgExec": level 1, entity data, with its two display passes.
Task* Stage34BgExecCreate();
void Stage34BgExec(Task* task);
void Stage34BgDisplay(Task* task);
void Stage34BgDisplay2(Task* task);

// The first hook frame's collision tasks: the swing at rest, "InputColi",
// and the barriers.
void Stage34BgCollisionCreate();
// One "DenkiColi" per child node of the data's object `name`, or one per
// wheel, or the fixed one; each registers its shape only while the view bits
// meet its mask (the task's spare word).
void DenkiColiCreateChildren(const char* name, std::uint32_t mask);
void DenkiColiCreateWheels(const char* name);
void DenkiColiCreateFixed();
void DenkiColiExec(Task* task);

// How bright the first hall's lights are at phase `a` (T mod 420): 0 off, 1
// on, between them fading; -1 where they flicker.
float Stage34Lights1Alpha(int a);
