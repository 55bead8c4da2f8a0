// The placeholder shapes and their chunk-model words.
#include "src/object/placeholder_shape.h"

#include "graphics/model/qz_chunk_model.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace placeholder {

// Collects vertices and colour-grouped strips of vertex numbers, then writes them out as the two
// word lists of a chunk model. Builders add vertices first and hand the returned numbers to Strip;
// the word functions read the finished shape and leave it unchanged. Positions, normals and uvs
// grow together, so one number indexes all three. Numbers are 16 bits wide, which bounds how many
// vertices a shape can address.
std::uint16_t Shape::Vertex(Vec p, Vec n, std::array<std::int16_t, 2> uv) {
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    return static_cast<std::uint16_t>(positions.size() - 1);
}

// The reference holds only until another colour is added, since growing the list may move the
// parts.
Shape::Part& Shape::PartOf(std::uint32_t argb) {
    for (Part& p : parts)
        if (p.argb == argb) return p;
    parts.push_back({argb, {}});
    return parts.back();
}

// Strip {0,1,2,3} also gives {1,0,3,2}; with an odd length the last number stays put, so {0,1,2}
// gives {1,0,2}.
void Shape::Strip(std::uint32_t argb, const std::vector<std::uint16_t>& s) {
    Part& part = PartOf(argb);
    part.strips.push_back(s);
    std::vector<std::uint16_t> back(s);
    for (std::size_t i = 0; i + 1 < back.size(); i += 2) std::swap(back[i], back[i + 1]);
    part.strips.push_back(back);
}

float Shape::Radius() const {
    float r = 0.0f;
    for (const Vec& p : positions) r = std::max(r, std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z));
    return r;
}

void AddBox(Shape& s, Vec lo, Vec hi, std::uint32_t sides, std::uint32_t caps) {
    const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            std::vector<std::uint16_t> strip;
            // Zigzag order, so four vertices make the face's two triangles. Both sides of an axis
            // use it unchanged, which works because Strip adds both windings. Corners aren't
            // shared between faces, as each needs its face's normal: 24 vertices a box.
            const float corner[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
            for (const auto& c : corner) {
                float p[3], n[3] = {0, 0, 0};
                p[axis] = side ? h[axis] : l[axis];
                p[u] = c[0] ? h[u] : l[u];
                p[v] = c[1] ? h[v] : l[v];
                n[axis] = side ? 1.0f : -1.0f;
                strip.push_back(s.Vertex({p[0], p[1], p[2]}, {n[0], n[1], n[2]}));
            }
            s.Strip(axis == 1 ? caps : sides, strip);
        }
    }
}

std::vector<std::uint32_t> ChunkVertexWords(const Shape& s) {
    const auto count = static_cast<std::uint32_t>(s.positions.size());
    std::vector<std::uint32_t> v;
    // The upper half holds the words that follow: the count word plus six per vertex, 145 for a
    // box's 24. It must fit 16 bits, so 10922 vertices is the limit.
    v.push_back(static_cast<std::uint32_t>(kQzVertexPosNormal) | (1u + count * 6u) << 16);
    v.push_back(count << 16);
    for (std::uint32_t i = 0; i < count; ++i) {
        const Vec& p = s.positions[i];
        const Vec& n = s.normals[i];
        for (float f : {p.x, p.y, p.z, n.x, n.y, n.z}) v.push_back(std::bit_cast<std::uint32_t>(f));
    }
    v.push_back(kQzVertexChunkEnd);
    return v;
}

std::vector<std::uint16_t> ChunkPolygonWords(const Shape& s) {
    std::vector<std::uint16_t> poly;
    for (const Shape::Part& part : s.parts) {
        const std::uint32_t a = part.argb >> 24, r = part.argb >> 16 & 0xFF, g = part.argb >> 8 & 0xFF,
                            b = part.argb & 0xFF;
        if (s.textured) {
            poly.push_back(kQzPolyTinyFirst);
            poly.push_back(0);
        }
        poly.push_back(kQzPolyMaterialFirst + 1);
        poly.push_back(2);
        // Colour 0xFF8040C0 becomes the words 0x4080 and 0xFFC0.
        poly.push_back(static_cast<std::uint16_t>(g << 8 | r));
        poly.push_back(static_cast<std::uint16_t>(a << 8 | b));
        const int type = s.textured ? kQzPolyStripUV : kQzPolyStrip;
        poly.push_back(static_cast<std::uint16_t>(type | 0x01 << 8)); // unlit
        // The size is filled in after the strips; an index is kept because the vector may move as
        // it grows. An untextured four-vertex strip and its reversed copy give 1 + 2 * (1 + 4) =
        // 11.
        const std::size_t sizeAt = poly.size();
        poly.push_back(0);
        poly.push_back(static_cast<std::uint16_t>(part.strips.size()));
        for (const auto& strip : part.strips) {
            poly.push_back(static_cast<std::uint16_t>(strip.size()));
            for (std::uint16_t i : strip) {
                poly.push_back(i);
                if (!s.textured) continue;
                for (std::int16_t t : s.uvs[i]) poly.push_back(static_cast<std::uint16_t>(t));
            }
        }
        poly[sizeAt] = static_cast<std::uint16_t>(poly.size() - sizeAt - 1);
    }
    poly.push_back(kQzPolyChunkEnd);
    return poly;
}

} // namespace placeholder
