// Colour bands that move over a square grid of vertices: a model whose vertex
// chunk is n rows of n positions and colours is drawn from a copy in which
// row i takes the colours of rows k + i and k + i + 1 (mod n) blended, k
// moving on one row every 50 frames, and whose texture chunks cycle through
// 20 pictures, a new one every second frame. The harbour's sea and the kart
// race's sky are drawn so.
#pragma once
#include <cstddef>
#include <cstdint>

struct qzChunkModel;

// One vertex of the grid's chunk: position and packed ARGB colour.
struct ColourBandVertex {
    float x, y, z;
    std::uint32_t colour;
};
static_assert(sizeof(ColourBandVertex) == 16);

// Where the bands stand at frame `frame` on a grid of side `side` > 0: the
// starting row and the blend toward the next row.
struct ColourBandScroll {
    int row;
    float blend;
};
ColourBandScroll ColourBandScrollAt(std::uint32_t frame, int side);
// The picture of frame `frame` (a new one every 2 frames, 20 pictures).
int ColourBandTextureAt(std::uint32_t frame);
// The grid side of a vertex chunk whose second header word is `header1`
// (the vertex count in its high half): 0 unless the count is a square of a
// side above 0.
int ColourBandSide(std::uint32_t header1);
// Writes the banded copy of the side x side vertices `in` into `out` (room
// for `capacity` vertices); false, and nothing written, when the count does
// not fit or the chunk is no square grid.
bool ColourBandRewrite(std::uint32_t header1, const ColourBandVertex* in, ColourBandVertex* out,
                       std::size_t capacity, std::uint32_t frame);

// The drawn copy of a model: the model record, its vertex chunk and its
// polygon list, each a block of the game allocator (so that a node of a
// 32-bit tree can point at the model), kept from frame to frame while their
// sizes stay. Zero-initialised is empty.
struct ColourBandCopy {
    qzChunkModel* model;
    std::uint32_t* vertices;
    std::size_t vertexWords;
    std::uint16_t* polygons;
    std::size_t polygonWords;
};
// Makes frame `frame`'s copy of `source` into `copy` and returns the copied
// model; null (nothing to draw) when the model has no first vertex chunk of
// positions and colours holding a square grid inside the chunk's own size,
// or a block cannot be had. The source is never written.
qzChunkModel* ColourBandCopyMake(ColourBandCopy* copy, const qzChunkModel* source, std::uint32_t frame);
// Releases the copy's blocks; the copy is empty afterwards.
void ColourBandCopyFree(ColourBandCopy* copy);
