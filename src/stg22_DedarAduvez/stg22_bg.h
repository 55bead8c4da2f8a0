// Stage 22's background task "BgExec": its frame counter, the down code of
// the gravity vector and the glow level of the spot under player 1; its
// display draws the stage's special land without fog and always leaves the
// fog switched on again.
#pragma once
#include <cstdint>

struct Task;
struct qzTexList;
struct qzVector;

// The data-library lists the load binds for the background.
struct Stage22BgListSet {
    qzTexList* uv;
    qzTexList* x;
};
extern Stage22BgListSet Stage22BgLists;
// The stage's object texture list while the stage is loaded.
extern qzTexList* Stage22ObjectTextures;

// The work the first exec allocates.
struct Stage22BgWork {
    float spot[3];
    std::int32_t downCode;
    std::int32_t angleX;
    std::int32_t angleZ;
    float floor;
};

// The direction index of the six-way land probe along gravity: 0 -x, 1 +x,
// 2 -y, 3 +y, 4 -z, 5 +z, later tests replacing earlier ones; normal gravity 2.
int Stage22DownCode(const qzVector* g);
// The UV offset step of the animated meshes: (c / 53) mod 4.
int Stage22UvStep(int counter);

// Creates "BgExec" (level 1, entity data); null when it cannot be made.
Task* Stage22BgStart();
void Stage22BgExec(Task* task);
void Stage22BgDisplay(Task* task);
void Stage22BgDisplay2(Task* task);
void Stage22BgDestroy(Task* task);
