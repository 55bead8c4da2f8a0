// Moving colour bands on a square vertex grid. The copy is sized from the
// chunk's own vertex count and checked against the chunk's own size, so a
// model of any grid (or a damaged one) never reads or writes past a block.
#include "src/effect/ef_colour_bands.h"

#include "graphics/model/qz_chunk_model.h"
#include "platform/memory/game_alloc.h"
#include "src/effect/particlecore.h"

#include <cstring>

namespace {

// Each frame a source model is copied into blocks that ColourBandCopy owns, and only the copy is
// recoloured and given another picture. ColourBandCopyMake validates the vertex chunk, sizes the
// blocks through Reserve, lets ColourBandRewrite blend the rows, then points the copied model
// record at the new lists. ColourBandCopyFree ends the cycle.
constexpr const char* kSource = "ef_colour_bands";
constexpr int kPictures = 20;
constexpr int kScrollFrames = 50;

template <class T>
bool Reserve(T*& block, std::size_t& count, std::size_t wanted) {
    // A block of the right size is reused with its old contents. Otherwise it is replaced without
    // copying, and a failed allocation leaves null and a count of 0.
    if (block && count == wanted) return true;
    if (block) MemFreeTagged(block, kSource, __LINE__);
    block = static_cast<T*>(MemAllocTagged(wanted * sizeof(T), kSource, __LINE__));
    count = block ? wanted : 0;
    return block != nullptr;
}

} // namespace

ColourBandScroll ColourBandScrollAt(std::uint32_t frame, int side) {
    // The cycle is 50 * side frames, which keeps the row below side. With side 4, frame 230
    // becomes 30: row 0, blend 0.6.
    const int s = static_cast<int>(frame % static_cast<std::uint32_t>(kScrollFrames * side));
    return {s / kScrollFrames, static_cast<float>(s % kScrollFrames) / 50.0f};
}

int ColourBandTextureAt(std::uint32_t frame) { return static_cast<int>((frame / 2) % kPictures); }

int ColourBandSide(std::uint32_t header1) {
    const int n = static_cast<int>(header1 >> 16);
    // An integer search avoids a rounded root. The count is at most 65535, so h ends at 255 or
    // less and the squares cannot overflow.
    int h = 0;
    while ((h + 1) * (h + 1) <= n) ++h;
    return h > 0 && h * h == n ? h : 0;
}

bool ColourBandRewrite(std::uint32_t header1, const ColourBandVertex* in, ColourBandVertex* out,
                       std::size_t capacity, std::uint32_t frame) {
    const int h = ColourBandSide(header1);
    if (h == 0 || static_cast<std::size_t>(h) * static_cast<std::size_t>(h) > capacity) return false;
    const ColourBandScroll at = ColourBandScrollAt(frame, h);
    for (int i = 0; i < h; ++i) {
        // Both rows wrap: with h = 4, at.row = 3 and i = 0, row 3 blends toward row 0.
        const int a = (at.row + i) % h, b = (at.row + i + 1) % h;
        for (int c = 0; c < h; ++c) {
            ColourBandVertex v = in[i * h + c];
            // Colours come from other rows of the input, so in and out must not overlap; positions
            // stay with their own vertex.
            v.colour = ColorLerp(in[a * h + c].colour, in[b * h + c].colour, at.blend);
            out[i * h + c] = v;
        }
    }
    return true;
}

qzChunkModel* ColourBandCopyMake(ColourBandCopy* copy, const qzChunkModel* source, std::uint32_t frame) {
    if (!copy || !source || !source->vlist) return nullptr;
    const std::uint32_t* list = source->vlist.get();
    const std::size_t size = list[0] >> 16;
    const int h = ColourBandSide(list[1]);
    const std::size_t n = static_cast<std::size_t>(h) * static_cast<std::size_t>(h);
    // The chunk's size must cover the second header word and four words per vertex: a side of 4
    // needs 1 + 64 = 65.
    if (h == 0 || (list[0] & 0xFF) != kQzVertexPosColour || 1 + 4 * n > size) return nullptr;
    // Both header words, the vertices and the end chunk.
    const std::size_t words = 2 + 4 * n + 1;
    if (!copy->model) copy->model = static_cast<qzChunkModel*>(MemAllocTagged(sizeof(qzChunkModel), kSource, __LINE__));
    if (!copy->model || !Reserve(copy->vertices, copy->vertexWords, words)) return nullptr;
    std::memcpy(copy->vertices, list, 2 * sizeof(std::uint32_t));
    // Only the first chunk is copied, so the list has to be closed here.
    copy->vertices[words - 1] = kQzVertexChunkEnd;
    ColourBandRewrite(list[1], reinterpret_cast<const ColourBandVertex*>(list + 2),
                      reinterpret_cast<ColourBandVertex*>(copy->vertices + 2), n, frame);
    *copy->model = *source;
    // Must follow the record copy above, which has just put the source's own list pointer here.
    copy->model->vlist = copy->vertices;
    if (source->plist) {
        const std::size_t polygonWords = qzPolyListWords(source->plist.get());
        if (polygonWords == 0 || !Reserve(copy->polygons, copy->polygonWords, polygonWords)) return nullptr;
        std::memcpy(copy->polygons, source->plist.get(), polygonWords * sizeof(std::uint16_t));
        // The texture words take the picture, keeping their two top bits.
        qzPolyListSetTextures(copy->polygons, 0xC000, static_cast<std::uint16_t>(ColourBandTextureAt(frame)));
        copy->model->plist = copy->polygons;
    }
    return copy->model;
}

void ColourBandCopyFree(ColourBandCopy* copy) {
    if (!copy) return;
    if (copy->model) MemFreeTagged(copy->model, kSource, __LINE__);
    if (copy->vertices) MemFreeTagged(copy->vertices, kSource, __LINE__);
    if (copy->polygons) MemFreeTagged(copy->polygons, kSource, __LINE__);
    *copy = {};
}
