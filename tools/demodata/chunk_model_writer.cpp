// Chunk-model word streams for the demo data and the drawing tests.
#include "tools/demodata/chunk_model_writer.h"

#include <cstring>

namespace demodata {

namespace {

std::uint32_t FloatWord(float f) {
    std::uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

} // namespace

void PutMaterialChunk(std::vector<std::uint16_t>& out, int type, int flags, std::uint32_t argb) {
    // The colour is split because the chunk stores it as two 16-bit words, green over red and then
    // alpha over blue. 0xFF804020 becomes 0x4080 and 0xFF20.
    const std::uint32_t a = argb >> 24, r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF;
    out.push_back(static_cast<std::uint16_t>(type | flags << 8));
    // The size counts the 16-bit words that follow it, here the two colour words.
    out.push_back(2);
    out.push_back(static_cast<std::uint16_t>(g << 8 | r));
    out.push_back(static_cast<std::uint16_t>(a << 8 | b));
}

void PutStripChunk(std::vector<std::uint16_t>& out, int type, int flags,
                   const std::vector<std::vector<std::uint16_t>>& strips) {
    out.push_back(static_cast<std::uint16_t>(type | flags << 8));
    // The size word is reserved now and filled in at the end, once the strips are in. Its position
    // is kept as an index because `out` may reallocate as it grows.
    const std::size_t sizeAt = out.size();
    out.push_back(0);
    out.push_back(static_cast<std::uint16_t>(strips.size()));
    for (const std::vector<std::uint16_t>& s : strips) {
        out.push_back(static_cast<std::uint16_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    // Counts the words after the size word itself. Four strips of four indices give 1 + 4 * (1 +
    // 4) = 21.
    out[sizeAt] = static_cast<std::uint16_t>(out.size() - sizeAt - 1);
}

void PutUVStripChunk(std::vector<std::uint16_t>& out, int type, int flags, int k,
                     const std::vector<std::vector<UVStripVertex>>& strips) {
    out.push_back(static_cast<std::uint16_t>(type | flags << 8));
    const std::size_t sizeAt = out.size();
    out.push_back(0);
    // `k` takes the top two bits of the strip word, so the strip count must stay below 0x4000. Two
    // strips with k = 1 give 0x4002.
    out.push_back(static_cast<std::uint16_t>(strips.size() | static_cast<std::size_t>(k) << 14));
    for (const std::vector<UVStripVertex>& s : strips) {
        out.push_back(static_cast<std::uint16_t>(s.size()));
        for (const UVStripVertex& v : s) {
            out.push_back(v.index);
            out.push_back(static_cast<std::uint16_t>(v.u));
            out.push_back(static_cast<std::uint16_t>(v.v));
            out.insert(out.end(), static_cast<std::size_t>(k), 0);
        }
    }
    out[sizeAt] = static_cast<std::uint16_t>(out.size() - sizeAt - 1);
}

ChunkModelWords ChunkCube(float half, int offset, std::uint32_t sides, std::uint32_t caps) {
    // Each face: its normal axis and sign; corners in strip order.
    struct Face {
        int axis;
        float sign;
    };
    // The order is +Z, -Z, +X, -X, +Y, -Y. The strips below rely on it: faces 0 to 3 take `sides`
    // and 4 and 5 take `caps`.
    const Face faces[6] = {{2, 1}, {2, -1}, {0, 1}, {0, -1}, {1, 1}, {1, -1}};
    ChunkModelWords m;
    // The high half is the chunk's size in words: one for the offset and count word below, plus
    // six for each of the 24 vertices, 145 in all.
    m.vertices.push_back(41u | (1u + 24u * 6u) << 16);
    m.vertices.push_back(static_cast<std::uint32_t>(offset) | 24u << 16);
    for (const Face& f : faces) {
        // The two in-plane axes follow the normal axis cyclically: for Z (2) they are X (0) and Y
        // (1).
        const int u = (f.axis + 1) % 3, v = (f.axis + 2) % 3;
        const float corner[4][2] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
        for (const auto& c : corner) {
            float p[3], n[3] = {0, 0, 0};
            p[f.axis] = f.sign * half;
            p[u] = c[0] * half;
            p[v] = c[1] * half;
            n[f.axis] = f.sign;
            // Position goes before normal. Corners are not shared between faces, since each face
            // needs its own normal; hence 24 vertices and not 8.
            for (float x : p) m.vertices.push_back(FloatWord(x));
            for (float x : n) m.vertices.push_back(FloatWord(x));
        }
    }
    m.vertices.push_back(255);

    // Indices are work-buffer entries, so they include `offset`: with offset 10, face 2 uses 18 to
    // 21.
    const auto faceStrip = [offset](int face) {
        std::vector<std::uint16_t> s;
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<std::uint16_t>(offset + face * 4 + i));
        return s;
    };
    // Each material comes before the strips it colours, so keep these four calls in this order.
    PutMaterialChunk(m.polygons, 17, 0, sides);
    PutStripChunk(m.polygons, 64, 0x01, {faceStrip(0), faceStrip(1), faceStrip(2), faceStrip(3)});
    PutMaterialChunk(m.polygons, 17, 0, caps);
    PutStripChunk(m.polygons, 64, 0x01, {faceStrip(4), faceStrip(5)});
    m.polygons.push_back(255);
    return m;
}

} // namespace demodata
