// The city streets' small objects: the signs "SB_S" and "SB_L", the panel
// "PANEL", the tree "TREEST", the sand barrel "BUFFER" with its sand cloud
// "ObjectSand", and the sound zones "SE_KAZE" and "SE_TOPPU".
#pragma once
#include <cstdint>

struct Task;

// The small sign's face: texture 5, 6 or 7 by (rotation x & 0xFF) mod 3,
// written into a texture word whose top two bits are kept.
int MsSignFace(std::int32_t rotationX);
std::uint16_t MsSignFaceWord(std::uint16_t word, std::int32_t rotationX);

// The sand cloud: its scale grows by 0.3 a frame after its first 2 frames;
// at 7.0 it is done and lives 30 frames more, fading.
inline constexpr float kMsSandGrowth = 0.3f;
inline constexpr float kMsSandFull = 7.0f;
inline constexpr int kMsSandGrowDelay = 2;
inline constexpr int kMsSandFadeFrames = 30;
struct MsSandWork {
    std::int32_t count; // frames of the phase
    std::int32_t done;  // set once the scale reached its full size
    float scale;
};
// One frame of the cloud's clock; true when the cloud ends this frame.
bool MsSandStep(MsSandWork& w);
Task* MsSandStart(const Task* barrel);

inline constexpr int kMsGustSound = 0x0F;
inline constexpr int kMsToppuSound = 0x10;
inline constexpr int kMsToppuFrames = 120;
inline constexpr int kMsBufferSound = 0x0C;

void MsSbSDisplay(Task* task);
void MsTreeStExec(Task* task);
void MsTreeStDisplay(Task* task);
void MsBufferExec(Task* task);
void MsBufferDisplay(Task* task);
void MsSandExec(Task* task);
void MsSandDisplay(Task* task);
void MsSandDestroy(Task* task);
void MsSeKazeExec(Task* task);
void MsSeToppuExec(Task* task);
