// Chunk-model word streams: a vertex chunk list and a polygon chunk list in
// the console's 32-bit layout, here for a cube with two materials.
#pragma once
#include <cstdint>
#include <vector>

namespace demodata {

struct ChunkModelWords {
    std::vector<std::uint32_t> vertices;  // vertex chunks, ending with type 255
    std::vector<std::uint16_t> polygons;  // polygon chunks, ending with type 255
};

// Header word of a polygon-list material chunk with a diffuse colour
// (ARGB) as its two data words.
void PutMaterialChunk(std::vector<std::uint16_t>& out, int type, int flags, std::uint32_t argb);
// A strip chunk of `type` with the given strips of work-buffer indices (one
// word a vertex: for type 64 only).
void PutStripChunk(std::vector<std::uint16_t>& out, int type, int flags,
                   const std::vector<std::vector<std::uint16_t>>& strips);
// One vertex of a strip with texture coordinates: work-buffer index, u, v.
struct UVStripVertex {
    std::uint16_t index;
    std::int16_t u, v;
};
// A strip chunk of type 65 or 66 whose strip word carries `k` (0-3) extra
// texture layers; each vertex record is followed by k zero words.
void PutUVStripChunk(std::vector<std::uint16_t>& out, int type, int flags, int k,
                     const std::vector<std::vector<UVStripVertex>>& strips);

// A cube of half-size `half` about the origin: 24 vertices (position and
// normal, type 41) at work-buffer entries `offset`..`offset` + 23; the faces
// facing ±X and ±Z in material colour `sides`, those facing ±Y in `caps`;
// strips without texture coordinates, unlit (strip flag 0x01).
ChunkModelWords ChunkCube(float half, int offset, std::uint32_t sides, std::uint32_t caps);

} // namespace demodata
