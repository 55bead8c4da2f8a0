// Stage 24's background task "BgExec": the UV steps of the animated meshes;
// its display draws the two turning background trees (away from the core's
// shaft) and the animated land pieces, its depth-sorted display the poison
// pieces, each with its texture window stepping with the frame counter.
#pragma once
#include <cstdint>

struct Task;
struct qzTexList;

// The data-library lists the load binds for the background.
struct Stage24BgListSet {
    qzTexList* bg;
    qzTexList* uv;
    qzTexList* poison;
};
extern Stage24BgListSet Stage24BgLists;
// The task while it runs.
extern Task* Stage24BgTask;

// The background trees are drawn while the camera is at least 180 from
// (x -11, z -9150) (horizontally).
inline constexpr float kStage24BgClearX = -11.0f;
inline constexpr float kStage24BgClearZ = -9150.0f;
inline constexpr float kStage24BgClearSq = 32400.0f;
bool Stage24BgTreesShown(float cameraX, float cameraZ);
// The texture entry of the poison pieces: (frame / 2) mod 13.
int Stage24PoisonPicture(std::uint32_t frame);

// Creates "BgExec" (level 1, entity data); null when it cannot be made.
Task* Stage24BgStart();
void Stage24BgExec(Task* task);
void Stage24BgDisplay(Task* task);
void Stage24BgPoisonDisplay(Task* task);
void Stage24BgDestroy(Task* task);
