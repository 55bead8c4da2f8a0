// The weapons yard's background task "BgExec": the sky and the sea about the
// camera, started by stage 12 with its own models and by the yard's battle
// stages (15, 51) with theirs.
#pragma once
#include <cstddef>
#include <cstdint>

struct Task;
struct qzTexList;

// "BgExec" with a stage's sky object and sea model (by name).
Task* Stage12BgStartWith(const char* skyName, const char* seaName);
void Stage12BgExec(Task* task);
void Stage12SkyDisplay(Task* task);
// The sea pass of the two-player yard, which stage 12 uses as its
// depth-sorted background pass: fog off, the sea about the camera, fog back.
void Stage20SeaPass(Task* task);
void Stage12SeaDraw();
// Releases the sea's vertex buffer (the release of every stage that draws
// the sea).
void Stage12SeaFree();
// The sky's and the sea's texture lists: parts of the background list.
extern qzTexList Stage12SkyTex, Stage12SeaTex;

// One vertex of the sea's vertex chunk: position and packed ARGB colour.
struct Stage12SeaVertex {
    float x, y, z;
    std::uint32_t colour;
};
static_assert(sizeof(Stage12SeaVertex) == 16);

// Where the colour pattern stands at frame `frame` on a grid of side h > 0:
// the starting row and the blend toward the next row.
struct Stage12SeaScroll {
    int row;
    float blend;
};
Stage12SeaScroll Stage12SeaScrollAt(std::uint32_t frame, int side);
// The sea texture of frame `frame` (a new one every 2 frames, 20 textures).
int Stage12SeaTextureAt(std::uint32_t frame);
// The grid side of a vertex chunk whose second header word is `header1`
// (the vertex count in its high half): 0 unless the count is a square of a
// side above 0.
int Stage12SeaSide(std::uint32_t header1);
// Writes the scrolled copy of the n = side x side vertices `in` into `out`
// (room for `capacity` vertices); false, and nothing written, when the
// count does not fit or the chunk is no square grid.
bool Stage12SeaRewrite(std::uint32_t header1, const Stage12SeaVertex* in, Stage12SeaVertex* out,
                       std::size_t capacity, std::uint32_t frame);
