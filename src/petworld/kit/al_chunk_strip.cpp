// The chunk strip emitters: strips read within their list and the model's
// arrays, culled by winding, written as triangle strips.
#include "src/petworld/kit/al_chunk_strip.h"

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_render_state.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Decodes the strip list of a model chunk into full vertices and passes them strip by strip to a
// sink. AL_ChunkStripEmit sets the vertex declaration and depth state, then runs AL_ChunkStripWalk
// with WriteStrip as the sink; the walk makes one Pass over the list, or two for a fading chunk of
// member 5. The member number picks a row of kMembers that steers both reading and writing, so its
// flags must agree with the layout of its declaration.
struct Member {
    int declaration;
    bool normal, colour, texReference, texOut;
};
// Members 1 to 7.
constexpr Member kMembers[8] = {
    {0, false, false, false, false}, {3, false, true, false, false}, {2, true, false, false, false},
    {4, true, true, false, false},   {5, false, true, true, true},   {8, true, false, true, true},
    {11, true, true, true, true},    {2, true, false, true, false},
};

// The sign of the length gives the winding: 5 gives code 1 and -5 gives 2, and swapped exchanges
// the two.
int CullOf(int length, bool doubleSided, bool swapped) {
    if (doubleSided) return 0;
    const bool positive = length > 0;
    return positive != swapped ? 1 : 2;
}

int Pass(const Member& m, const std::int16_t* list, std::size_t words, int strips, bool doubleSided, bool swapped,
         const AL_StripArrays& a, AL_StripSink sink, void* context) {
    std::vector<AL_StripVertex> vertices;
    std::size_t at = 0;
    // Words per vertex: an index alone, or an index with u and v. Member 7 has the long form
    // without output, so its u and v are stepped over.
    const std::size_t reference = m.texReference ? 3 : 1;
    int handed = 0;
    for (int s = 0; s < strips; ++s) {
        if (at >= words) break;
        const int length = list[at++];
        const int n = std::abs(length);
        // A strip that would run past the list is dropped whole; -4 with long references needs 12
        // more words.
        if (at + static_cast<std::size_t>(n) * reference > words) break;
        // Zero-fills the vertices, so an attribute whose array is null comes out as 0, not as the
        // last strip's data.
        vertices.assign(static_cast<std::size_t>(n), AL_StripVertex{});
        for (int i = 0; i < n; ++i, at += reference) {
            // Read as unsigned, so indices above 32767 do not turn negative.
            const int index = static_cast<std::uint16_t>(list[at]);
            if (index >= a.vertexCount || !a.positions) return handed;
            AL_StripVertex& v = vertices[static_cast<std::size_t>(i)];
            std::memcpy(v.p, a.positions + static_cast<std::ptrdiff_t>(index) * a.positionStride, sizeof v.p);
            if (m.normal && a.normals)
                std::memcpy(v.n, a.normals + static_cast<std::ptrdiff_t>(index) * a.normalStride, sizeof v.n);
            if (m.colour && a.colours) {
                std::uint32_t rgba = 0;
                std::memcpy(&rgba, a.colours + static_cast<std::ptrdiff_t>(index) * a.colourStride, sizeof rgba);
                // Moves alpha from the low byte to the top: 0x11223344 becomes 0x44112233.
                v.argb = rgba >> 8 | rgba << 24;
            }
            if (m.texOut) {
                v.u = list[at + 1] / 255.0f;
                v.v = list[at + 2] / 255.0f;
            }
        }
        // The vertices belong to this buffer, which the next strip reuses, so a sink must copy
        // what it wants to keep.
        sink(context, CullOf(length, doubleSided, swapped), vertices.data(), n);
        ++handed;
    }
    return handed;
}

struct StreamSink {
    Member member;
};

void WriteStrip(void* context, int cull, const AL_StripVertex* v, int n) {
    const Member& m = static_cast<StreamSink*>(context)->member;
    QXVCullModeSet(cull);
    QXVImmStreamRecord& s = QXVImmStream;
    if (!s.buffer) return;
    QXVPrimBegin(kPrimTriangleStrip, n);
    auto put = [&](const void* data, int bytes) {
        if (!QXVImmStreamRoom(bytes)) return;
        std::memcpy(s.buffer + s.write, data, static_cast<std::size_t>(bytes));
        s.write += bytes;
    };
    for (int i = 0; i < n; ++i) {
        // Position, normal, colour and texture coordinates must go out in this order; member 6
        // writes 12 + 12 + 4 + 8 = 36 bytes a vertex.
        put(v[i].p, 12);
        if (m.normal) put(v[i].n, 12);
        if (m.colour) put(&v[i].argb, 4);
        if (m.texOut) {
            const float uv[2] = {v[i].u, v[i].v};
            put(uv, 8);
        }
    }
    QXVPrimEnd();
}

} // namespace

int AL_ChunkStripWalk(int member, const std::int16_t* list, std::size_t words, std::uint16_t countWord,
                      bool doubleSided, bool fading, const AL_StripArrays& arrays, AL_StripSink sink,
                      void* context) {
    if (member < 1 || member > 7 || !list || !sink) return 0;
    const Member& m = kMembers[member];
    // The low 14 bits hold the strip count: 0x8005 means 5 strips.
    const int strips = countWord & 0x3FFF;
    if (member == 5 && fading) {
        // A fading chunk is drawn twice, back faces first, whatever its sides.
        const int first = Pass(m, list, words, strips, false, true, arrays, sink, context);
        return first + Pass(m, list, words, strips, false, false, arrays, sink, context);
    }
    return Pass(m, list, words, strips, doubleSided, false, arrays, sink, context);
}

void AL_ChunkStripEmit(int member, const std::int16_t* list, std::size_t words, std::uint16_t countWord,
                       bool doubleSided, bool fading, const AL_StripArrays& arrays) {
    if (member < 1 || member > 7) return;
    // Lives on the stack, which is enough because the walk calls the sink before it returns.
    StreamSink sink{kMembers[member]};
    QXVDeclSelect(sink.member.declaration);
    if (member == 5) {
        if (fading) qzDepthStateTranslucent();
        else qzDepthStateAlphaTest();
    }
    AL_ChunkStripWalk(member, list, words, countWord, doubleSided, fading, arrays, WriteStrip, &sink);
}
