// Chunk models' vertex side: the shared vertex work buffer, the unpacking of
// vertex chunks into it, the state kept between chunks and the colour packing.
#include "graphics/model/qz_chunk_model.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/low_arena.h"

#include <cstring>

// Expands a model's vertex chunks into one shared array of position, normal and colour entries,
// and converts packed colours to and from floats. The work buffer has to be allocated before an
// unpack can fill it; with a null list or buffer the unpack does nothing and returns 0. Both
// public unpackers run the same chunk walk, differing in whether normals are written. The walk
// also raises colour marks in the shared drawing state, which stay up across lists until the state
// reset lowers them.
qzVertexWork* qzVertexWorkBuffer;
qzChunkState qzChunkDrawState = {0, 0xFFFFFFFFu, 0, 0, 0};
const std::uint16_t* qzPolyListSlot[kQzPolyListSlots];
int qzPolyListCount;
qzStripLightHookFn qzStripLightHook;
int qzLightMode;
int qzForceBlend;
int qzForceBlendDst;
int qzEventTextureSwitch;

bool qzVertexWorkInit() {
    // A failed allocation leaves the pointer null, so a later call tries again.
    if (!qzVertexWorkBuffer)
        qzVertexWorkBuffer = static_cast<qzVertexWork*>(platform::LowCalloc(kQzVertexWorkEntries, sizeof(qzVertexWork)));
    return qzVertexWorkBuffer != nullptr;
}

// The blend word is kept; with every dirty bit set, its old value still counts as changed.
void qzChunkStateReset() {
    qzChunkDrawState.lastFlags = 0;
    qzChunkDrawState.colourNoNormal = 0;
    qzChunkDrawState.vertexColours = 0;
    qzChunkDrawState.dirty = 0xFFFFFFFFu;
}

namespace {

constexpr int kTypeEnd = kQzVertexChunkEnd;
// Positions alone (three words a vertex): lamps and glows drawn unlit.
constexpr int kTypePos = 34;
constexpr int kTypePosColour = kQzVertexPosColour;
constexpr int kTypePosNormal = kQzVertexPosNormal;
constexpr int kTypeWeighted = kQzVertexWeighted;
// Close to 1/255: a stored weight of 255 gives about 1.0, and 128 gives about 0.502.
constexpr float kWeightScale = 0.003921569f;

float WordFloat(std::uint32_t w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

// Reads the matrix on top of the stack at the time of the call, so one list unpacks under whatever
// matrix its caller has set. Transformed normals are not rescaled to unit length here.
void ReadVec(const std::uint32_t* words, float out[3], bool transform, bool isPoint) {
    qzVector v = {WordFloat(words[0]), WordFloat(words[1]), WordFloat(words[2])};
    if (transform) {
        qzVector t;
        if (isPoint) {
            qzPointTransform(qzMatrixStack.top, &v, &t, 0);
        } else {
            qzVecTransform(qzMatrixStack.top, &v, &t);
        }
        v = t;
    }
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// A vertex chunk fits when its records lie inside its own size and the
// entries it fills inside the work buffer.
bool ChunkFits(int offset, int count, int size, int recordWords) {
    // The 1 is the offset/count word, which size includes. Ten records of 6 words need a size of
    // at least 61.
    return offset + count <= kQzVertexWorkEntries && 1 + count * recordWords <= size;
}

// Blends one influence into an entry. Pass 0 overwrites and other passes add, so pass 0 must reach
// an entry first or the sum starts from old contents. Weights 128 and 127 over two passes add up
// to about 1. White is written on pass 2 alone; without that pass the entry keeps its earlier
// colour.
void Weighted(const std::uint32_t* rec, qzVertexWork& e, int pass, bool transform, bool positionsOnly) {
    const float w = static_cast<float>(rec[6] >> 16) * kWeightScale;
    float p[3], n[3];
    ReadVec(rec, p, transform, true);
    if (!positionsOnly) ReadVec(rec + 3, n, transform, false);
    for (int c = 0; c < 3; ++c) {
        if (pass == 0) {
            e.pos[c] = p[c] * w;
            if (!positionsOnly) e.nrm[c] = n[c] * w;
        } else {
            e.pos[c] += p[c] * w;
            if (!positionsOnly) e.nrm[c] += n[c] * w;
        }
    }
    if (pass == 2 && !positionsOnly) e.colour = 0xFFFFFFFFu;
}

int Unpack(const std::uint32_t* list, qzVertexWork* work, bool transform, bool positionsOnly) {
    if (!list || !work) return 0;
    for (const std::uint32_t* chunk = list;; ) {
        const std::uint32_t head = chunk[0];
        const int type = static_cast<int>(head & 0xFF);
        // The normal way out of the loop, so a list must carry an end chunk.
        if (type == kTypeEnd) return 0;
        const int flags = static_cast<int>(head >> 8 & 0xFF);
        const int size = static_cast<int>(head >> 16);
        const int recordWords = qzVertexRecordWords(type);
        if (recordWords != 0) {
            if (size < 1) return -1;
            const int offset = static_cast<int>(chunk[1] & 0xFFFF);
            const int count = static_cast<int>(chunk[1] >> 16);
            if (!ChunkFits(offset, count, size, recordWords)) return -1;
            const std::uint32_t* rec = chunk + 2;
            for (int i = 0; i < count; ++i, rec += recordWords) {
                if (type == kTypeWeighted) {
                    const int entry = offset + static_cast<int>(rec[6] & 0xFFFF);
                    // Weighted records name their own entry, which the chunk's range test does not
                    // cover: offset 8000 with index 200 gives 8200 and stops the list. Entries
                    // already written stay written.
                    if (entry >= kQzVertexWorkEntries) return -1;
                    Weighted(rec, work[entry], flags & 0x7F, transform, positionsOnly);
                    continue;
                }
                qzVertexWork& e = work[offset + i];
                ReadVec(rec, e.pos, transform, true);
                if (type == kTypePos) {
                    // No normal and no colour in the record: white, with a
                    // zero normal rather than the last model's.
                    if (positionsOnly) continue;
                    e.nrm[0] = e.nrm[1] = e.nrm[2] = 0.0f;
                    e.colour = 0xFFFFFFFFu;
                    continue;
                }
                // Tested before the positions-only exit, so colour and both marks are set in that
                // mode too. The entry's normal is left as it was.
                if (type == kTypePosColour) {
                    e.colour = rec[3];
                    qzChunkDrawState.colourNoNormal = 1;
                    qzChunkDrawState.vertexColours = 1;
                    continue;
                }
                if (positionsOnly) continue;
                ReadVec(rec + 3, e.nrm, transform, false);
                if (type == kTypePosNormal) {
                    e.colour = 0xFFFFFFFFu;
                } else {
                    e.colour = rec[6];
                    qzChunkDrawState.vertexColours = 1;
                }
            }
        }
        // Size leaves out the header word, hence the extra one; chunks of unknown type are stepped
        // over the same way.
        chunk += size + 1;
    }
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

} // namespace

// The result is both the record stride and the bounds measure, so a type added here also needs its
// layout handled in Unpack.
int qzVertexRecordWords(int type) {
    switch (type) {
    case kTypePos: return 3;
    case kQzVertexPosColour: return 4;
    case kQzVertexPosNormal: return 6;
    case kQzVertexPosNormalColour:
    case kQzVertexWeighted: return 7;
    default: return 0;
    }
}

int qzVertexChunksUnpack(const std::uint32_t* list, qzVertexWork* work, int transform) {
    return Unpack(list, work, transform != 0, false);
}

int qzVertexChunksUnpackPos(int transform, const std::uint32_t* list, qzVertexWork* work) {
    return Unpack(list, work, transform != 0, true);
}

// Fractions are cut off, not rounded: floats {1, 0, 0.5, 1} give 0xFFFF7F00, as 127.5 becomes 127.
std::uint32_t qzColorFromFloats(const float abgr[4]) {
    std::uint32_t out = 0;
    // Floats A, B, G, R; bytes B, G, R, A from the lowest.
    const int shift[4] = {24, 0, 8, 16};
    for (int i = 0; i < 4; ++i)
        out |= static_cast<std::uint32_t>(Clamp01(abgr[i]) * 255.0f) << shift[i];
    return out;
}

void qzColorToFloats(std::uint32_t colour, float abgr[4]) {
    const int shift[4] = {24, 0, 8, 16};
    for (int i = 0; i < 4; ++i) abgr[i] = static_cast<float>(colour >> shift[i] & 0xFF) / 255.0f;
}

std::uint32_t qzMaterialColorOverride(std::uint32_t argb) {
    // The record holds alpha, red, green, blue; the floats go A, B, G, R.
    const float override[4] = {ConstantColor[0], ConstantColor[3], ConstantColor[2], ConstantColor[1]};
    // Replacement is tested first, so it wins when both control bits are set, and it takes alpha
    // from the record as well.
    if (qzControlFlags & kQzFlagColorReplace) return qzColorFromFloats(override);
    if (qzControlFlags & kQzFlagColorAdd) {
        float m[4];
        qzColorToFloats(argb, m);
        // Sums may leave 0-1 until packing clamps them: 0.8 + 0.5 = 1.3 packs as 255.
        for (int i = 0; i < 4; ++i) m[i] += override[i];
        return qzColorFromFloats(m);
    }
    return argb;
}
