// The placeholder shapes the program makes itself where no data set holds a
// model (the common objects', the garden toys'): coloured strips of vertex
// numbers, boxes, and the words of the chunk model they become. The builders
// that use them allocate the words and keep the models.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace placeholder {

struct Vec {
    float x, y, z;
};

// A shape as strips of vertex numbers in one colour each; a textured shape's
// parts show picture 0 of the current texture list through their colour.
struct Shape {
    struct Part {
        std::uint32_t argb;
        std::vector<std::vector<std::uint16_t>> strips;
    };
    std::vector<Vec> positions;
    std::vector<Vec> normals;
    std::vector<std::array<std::int16_t, 2>> uvs; // 0 to 255 across the picture
    std::vector<Part> parts;
    bool textured = false;

    std::uint16_t Vertex(Vec p, Vec n, std::array<std::int16_t, 2> uv = {0, 0});
    // The part of a colour, added when the shape has none yet.
    Part& PartOf(std::uint32_t argb);
    // The strip and the same strip wound the other way (pairs swapped), so
    // the shape shows from any side whatever the cull mode.
    void Strip(std::uint32_t argb, const std::vector<std::uint16_t>& s);
    // The farthest vertex from the origin.
    float Radius() const;
};

// An axis-aligned box from `lo` to `hi`: the upright faces in `sides`, the
// top and bottom in `caps`.
void AddBox(Shape& s, Vec lo, Vec hi, std::uint32_t sides, std::uint32_t caps);

// The shape as a chunk model: one position-and-normal vertex chunk from work
// entry 0 (the vertex list's words), then per colour (after a texture chunk
// naming picture 0, when the shape is textured) a material chunk and an unlit
// strip chunk, whose vertices carry their texture coordinates when textured
// (the polygon list's words).
std::vector<std::uint32_t> ChunkVertexWords(const Shape& s);
std::vector<std::uint16_t> ChunkPolygonWords(const Shape& s);

} // namespace placeholder
