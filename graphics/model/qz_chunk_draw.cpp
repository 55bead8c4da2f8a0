// Chunk models' polygon side: the interpreters of polygon chunk lists (state
// chunks and triangle strips indexing the vertex work buffer) and the strip
// material, blend and colour set-up they drive.
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/model/qz_chunk_cache.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "graphics/view/qz_view.h"

#include <cstring>

namespace {

constexpr int kChunkEnd = kQzPolyChunkEnd;
constexpr int kChunkBlend = kQzPolyBlend;
constexpr int kChunkCacheList = kQzPolyCacheList;
constexpr int kChunkDrawList = kQzPolyDrawList;
constexpr int kChunkTinyFirst = kQzPolyTinyFirst, kChunkTinyLast = kQzPolyTinyLast;
constexpr int kChunkMaterialLast = kQzPolyMaterialLast;
constexpr int kChunkStrip = kQzPolyStrip, kChunkStripUVHigh = kQzPolyStripUVHigh;
constexpr int kFlagEnvMap = 0x40;
constexpr std::uint32_t kDirtyBlend = 0x8;
// Draw lists may name cached lists that draw lists again; a chain this deep
// can only be a loop.
constexpr int kMaxListDepth = 8;
constexpr int kAlphaTestedFormat = 14;
// A group is its first strip chunk and k <= 3 further layers.
constexpr int kMaxGroupChunks = 4;

const float kIdentity44[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A strip chunk: its words and the numbers its header gives.
struct StripChunk {
    const std::uint16_t* header;
    int type;
    int flags;       // header flags byte
    int size;        // words after the size word
    int strips;
    int k;
    const std::uint16_t* data;
};

StripChunk ReadStrip(const std::uint16_t* p) {
    StripChunk c;
    c.header = p;
    c.type = p[0] & 0xFF;
    c.flags = p[0] >> 8;
    c.size = p[1];
    c.strips = p[2] & 0x3FFF;
    c.k = p[2] >> 14;
    c.data = p + 3;
    return c;
}

int VertexWords(const StripChunk& c) { return (c.type == kChunkStrip ? 1 : 3) + c.k; }

// Every strip of the chunk lies inside the chunk's own words and names only
// entries of the work buffer.
bool StripFits(const StripChunk& c, int vertexWords, int* vertexTotal) {
    const std::uint16_t* p = c.data;
    const std::uint16_t* end = c.header + 2 + c.size;
    int total = 0;
    for (int s = 0; s < c.strips; ++s) {
        if (p >= end) return false;
        int n = static_cast<std::int16_t>(*p++);
        if (n < 0) n = -n;
        if (end - p < static_cast<std::ptrdiff_t>(n) * vertexWords) return false;
        for (int v = 0; v < n; ++v, p += vertexWords)
            if (p[0] >= kQzVertexWorkEntries) return false;
        total += n + 3;  // with the joins' repeated vertices
    }
    *vertexTotal = total;
    return true;
}

enum class Layout { PosNormal, PosColour, PosColourUV, PosNormalUV, Pos };

int LayoutBytes(Layout l) {
    switch (l) {
    case Layout::Pos: return 12;
    case Layout::PosColour: return 16;
    case Layout::PosNormal: return 24;
    case Layout::PosColourUV: return 24;
    case Layout::PosNormalUV: return 32;
    }
    return 0;
}

int DeclOf(Layout l, int type) {
    switch (l) {
    case Layout::Pos: return 1;
    case Layout::PosNormal: return 2;
    case Layout::PosColour: return 3;
    case Layout::PosColourUV: return type == kChunkStripUVHigh ? 6 : 7;
    case Layout::PosNormalUV: return type == kChunkStripUVHigh ? 9 : 10;
    }
    return 1;
}

void PutFloats(std::uint8_t*& out, const float* f, int n) {
    std::memcpy(out, f, sizeof(float) * n);
    out += sizeof(float) * n;
}

// The texture coordinates of a type 65/66 vertex record as two floats.
void PutUV(std::uint8_t*& out, const std::uint16_t* rec, int type) {
    int u = static_cast<std::int16_t>(rec[1]);
    int v = static_cast<std::int16_t>(rec[2]);
    if (type == kChunkStripUVHigh) {
        u >>= 4;
        v >>= 4;
    }
    const float uv[2] = {static_cast<float>(u) / 255.0f, static_cast<float>(v) / 255.0f};
    PutFloats(out, uv, 2);
}

void WriteVertex(std::uint8_t* out, const qzVertexWork& e, Layout l, const std::uint16_t* rec, int type) {
    PutFloats(out, e.pos, 3);
    if (l == Layout::PosNormal || l == Layout::PosNormalUV) PutFloats(out, e.nrm, 3);
    if (l == Layout::PosColour || l == Layout::PosColourUV) {
        std::memcpy(out, &e.colour, 4);
        out += 4;
    }
    if (l == Layout::PosColourUV || l == Layout::PosNormalUV) PutUV(out, rec, type);
}

// Writes the strips of chunks[0] as one joined device strip, `bytes` a
// vertex; the other chunks (further layers of a multi-texture group) are read
// in step with it, vertex for vertex. `write` puts one vertex at `out` from
// each chunk's current vertex record. Called only with chunks that StripFits
// accepted.
// `kind` names the declaration (a model drawn from its cached strips keeps
// one strip per chunk and declaration); `normals`: a normal follows each
// position.
template <class Write>
void EmitJoined(const StripChunk* chunks, const int* vertexWords, int count, int total, int bytes, int kind,
                bool normals, Write write) {
    QXVImmStreamRecord& s = QXVImmStream;
    if (!QXVImmStreamRoom(static_cast<std::int64_t>(total) * bytes)) return;
    const std::uint16_t* p[kMaxGroupChunks];
    for (int j = 0; j < count; ++j) p[j] = chunks[j].data;
    for (int strip = 0; strip < chunks[0].strips; ++strip) {
        const int signedLength = static_cast<std::int16_t>(*p[0]);
        for (int j = 0; j < count; ++j) ++p[j];
        const int n = signedLength < 0 ? -signedLength : signedLength;
        QXVStripJoin(signedLength);
        for (int v = 0; v < n; ++v) {
            write(s.buffer + s.write, p);
            if (v == 0 && s.joinSlot != 0) {
                std::memcpy(s.buffer + s.joinSlot, s.buffer + s.write, bytes);
                s.joinSlot = 0;
            }
            s.write += bytes;
            for (int j = 0; j < count; ++j) p[j] += vertexWords[j];
        }
    }
    if (qzChunkCacheActive()) {
        qzChunkCacheSegmentStore(chunks[0].header, kind, normals);
    } else {
        QXVPrimEndCached();
    }
}

// Writes the chunk's strips as one joined device strip. False (nothing
// written) when a strip would reach outside the chunk or the work buffer.
bool EmitStrips(const StripChunk& c, const qzVertexWork* work, Layout layout, int vertexWords) {
    const int decl = DeclOf(layout, c.type);
    // A model drawn from its cached strips was checked when they were made.
    if (qzChunkCacheActive()) {
        QXVDeclSelect(decl);
        if (qzChunkCacheSegmentDraw(c.header, decl)) return true;
    }
    int total = 0;
    if (!StripFits(c, vertexWords, &total)) return false;
    QXVDeclSelect(decl);
    const bool normals = layout == Layout::PosNormal || layout == Layout::PosNormalUV;
    EmitJoined(&c, &vertexWords, 1, total, LayoutBytes(layout), decl, normals,
               [&](std::uint8_t* out, const std::uint16_t* const* rec) {
                   WriteVertex(out, work[rec[0][0]], layout, rec[0], c.type);
               });
    return true;
}

// The group's strips carry the same vertices layer after layer: the same
// strip count and lengths, each layer giving its own texture coordinates.
bool LayersMatch(const StripChunk* chunks, int count) {
    for (int j = 1; j < count; ++j) {
        if (chunks[j].type == kChunkStrip || chunks[j].strips != chunks[0].strips) return false;
        const std::uint16_t* a = chunks[0].data;
        const std::uint16_t* b = chunks[j].data;
        for (int s = 0; s < chunks[0].strips; ++s) {
            const int n = static_cast<std::int16_t>(*a);
            if (static_cast<std::int16_t>(*b) != n) return false;
            const int len = n < 0 ? -n : n;
            a += 1 + len * VertexWords(chunks[0]);
            b += 1 + len * VertexWords(chunks[j]);
        }
    }
    return true;
}

// Position, colour and one float pair of texture coordinates per layer,
// described through the attribute table so the device builds (and keeps)
// the declaration. The table belongs to the display-list replay, so it is
// put back afterwards and marked changed for that replay's next commit.
struct LayeredDecl {
    QXVVtxAttrDesc attr[kQXVAttrKinds];
    std::int32_t mode[kQXVAttrKinds];
    QXVVtxAttrDesc list[kQXVAttrKinds];
    int listLength;

    explicit LayeredDecl(int layers) {
        std::memcpy(attr, QXVVtxAttr, sizeof attr);
        std::memcpy(mode, QXVVtxAttrMode, sizeof mode);
        std::memcpy(list, QXVVtxAttrList, sizeof list);
        listLength = QXVVtxAttrListLength;
        for (std::int32_t& m : QXVVtxAttrMode) m = kAttrAbsent;
        Use(kAttrPosition, 1, kCompFloat);
        Use(kAttrColor0, 1, 5);
        for (int i = 0; i < layers; ++i) Use(kAttrTexCoord0 + i, 1, kCompFloat);
        QXVVtxAttrChanged = 1;
        QXVVtxFormatCommit();
    }
    ~LayeredDecl() {
        std::memcpy(QXVVtxAttr, attr, sizeof attr);
        std::memcpy(QXVVtxAttrMode, mode, sizeof mode);
        std::memcpy(QXVVtxAttrList, list, sizeof list);
        QXVVtxAttrListLength = listLength;
        QXVVtxAttrChanged = 1;
    }
    LayeredDecl(const LayeredDecl&) = delete;
    LayeredDecl& operator=(const LayeredDecl&) = delete;

    static void Use(int kind, std::uint32_t countCode, std::uint32_t compType) {
        QXVVtxAttr[kind - kAttrPosition] = {static_cast<std::uint32_t>(kind), countCode, compType, 0};
        QXVVtxAttrMode[kind - kAttrPosition] = kAttrDirect;
    }
};

// Writes a complete group as position + colour + one coordinate pair per
// layer (the layer's own chunk gives its pair, at its own precision).
bool EmitLayered(const StripChunk* chunks, int count, const qzVertexWork* work) {
    int words[kMaxGroupChunks];
    int total = 0;
    for (int j = 0; j < count; ++j) {
        words[j] = VertexWords(chunks[j]);
        int layerTotal = 0;
        if (!StripFits(chunks[j], words[j], &layerTotal)) return false;
        if (j == 0) total = layerTotal;
    }
    // Layers that disagree on the strips cannot be paired up: the first
    // chunk is drawn alone with its own coordinates.
    if (!LayersMatch(chunks, count)) return EmitStrips(chunks[0], work, Layout::PosColourUV, words[0]);
    const LayeredDecl decl(count);
    // Declaration kinds past the predefined ones: colour and `count` pairs.
    const int kind = kQXVDeclPredefined + count;
    if (qzChunkCacheSegmentDraw(chunks[0].header, kind)) return true;
    const int bytes = 16 + 8 * count;
    EmitJoined(chunks, words, count, total, bytes, kind, false, [&](std::uint8_t* out, const std::uint16_t* const* rec) {
        const qzVertexWork& e = work[rec[0][0]];
        PutFloats(out, e.pos, 3);
        std::memcpy(out, &e.colour, 4);
        out += 4;
        for (int j = 0; j < count; ++j) PutUV(out, rec[j], chunks[j].type);
    });
    return true;
}

void LitConstants() {
    QXVVtxConstSet(155, 1.0f);
    QXVPixelConstSet(0, 0);
    QXVTexMatrixReload(0);
}

void EnvMatrixLoad() {
    float env[16];
    qzEnvMatrixGet(env);
    QXVTexMatrixLoad(0, env, 1);
}

// Draws one strip chunk as steps 4-7 choose its constants and layout.
bool DrawStripChunk(const StripChunk& c, const qzVertexWork* work) {
    const bool env = (c.flags & kFlagEnvMap) != 0;
    const bool colours = qzChunkDrawState.vertexColours != 0;
    const int words = VertexWords(c);
    if (c.type == kChunkStrip) {
        if (env) {
            LitConstants();
            EnvMatrixLoad();
            if (qzEventTextureSwitch) QXVPixelConstSet(0, 3);
            return EmitStrips(c, work, Layout::PosNormal, words);
        }
        QXVVtxConstSet(155, 0.0f);
        QXVPixelConstSet(0, 4);
        return EmitStrips(c, work, colours ? Layout::PosColour : Layout::PosNormal, words);
    }
    LitConstants();
    if (env) {
        EnvMatrixLoad();
        return EmitStrips(c, work, Layout::PosNormal, words);
    }
    QXVTexMatrixLoad(0, kIdentity44, 2);
    return EmitStrips(c, work, colours ? Layout::PosColourUV : Layout::PosNormalUV, words);
}

// A completed multi-texture group (the first chunk and its k layers).
bool DrawGroup(const StripChunk* chunks, int count, const qzVertexWork* work) {
    const StripChunk& first = chunks[0];
    if (first.type == kChunkStrip || (first.flags & kFlagEnvMap)) return DrawStripChunk(first, work);
    QXVVtxConstSet(155, static_cast<float>(count));
    for (int i = 0; i < count; ++i) {
        QXVPixelConstSet(i, i == 0 ? 0 : 1);
        QXVTexMatrixReload(i);
        QXVMatrixSlotLoad(4, kQXVIdentityMatrixId, i);
    }
    // Stage 0 was bound by the tiny chunk before the first; the others were
    // filled while the group was gathered.
    for (int i = 1; i < count; ++i) QXVTextureBind(qzStageBinding(i), i);
    if (qzChunkDrawState.vertexColours) return EmitLayered(chunks, count, work);
    return EmitStrips(first, work, Layout::PosNormalUV, VertexWords(first));
}

int StripFlags(std::uint16_t header) {
    if (qzControlFlags & kQzFlagMaterialMasks)
        return static_cast<int>(((header & qzMaterialAndMask) | qzMaterialOrMask) >> 8 & 0xFF);
    return header >> 8;
}

struct Interpreter {
    const qzVertexWork* work;
    bool positionsOnly;
    // A multi-texture group being gathered: the chunks so far and how many
    // are still to come.
    int groupLeft = 0;
    int groupCount = 0;
    StripChunk group[kMaxGroupChunks]{};

    // 0 at the end, -1 at a chunk that reaches outside its buffers.
    int Run(const std::uint16_t* p, int depth) {
        if (!p) return 0;
        for (;;) {
            const std::uint16_t header = p[0];
            const int type = header & 0xFF;
            const int flags = header >> 8;
            if (type == kChunkEnd) return 0;
            if (type == kChunkCacheList) {
                qzPolyListSlot[flags] = p + 1;
                ++qzPolyListCount;
                return 0;
            }
            if (type == kChunkDrawList) {
                if (depth >= kMaxListDepth) return -1;
                if (qzPolyListSlot[flags] && Run(qzPolyListSlot[flags], depth + 1) != 0) return -1;
                --qzPolyListCount;
                ++p;
            } else if (type == kChunkBlend) {
                if (!(qzControlFlags & kQzFlagBlendLocked)) {
                    qzChunkDrawState.blend = header & 0x3F00;
                    qzChunkDrawState.dirty |= kDirtyBlend;
                }
                ++p;
            } else if (type < kChunkTinyFirst) {
                ++p;
            } else if (type <= kChunkTinyLast) {
                if (!positionsOnly) {
                    if (groupLeft > 0) {
                        qzTextureBindTinyStage(p[1], flags << 8, groupCount);
                    } else {
                        qzTextureBindTiny(p[1], flags << 8);
                    }
                }
                p += 2;
            } else if (type <= kChunkMaterialLast) {
                if (!positionsOnly) {
                    if (!(qzControlFlags & kQzFlagBlendLocked)) {
                        qzChunkDrawState.blend = header & 0x3F00;
                        qzChunkDrawState.dirty |= kDirtyBlend;
                    }
                    if (type & 1) qzMaterialColorSet(header, p + 2);
                }
                p += p[1] + 2;
            } else if (type <= kChunkStripUVHigh) {
                if (Strip(ReadStrip(p)) != 0) return -1;
                p += p[1] + 2;
            } else {
                p += p[1] + 2;
            }
        }
    }

    int Strip(const StripChunk& c) {
        if (positionsOnly) return StripPos(c);
        if (groupLeft > 0) {
            group[groupCount++] = c;
            if (--groupLeft == 0) return DrawGroup(group, groupCount, work) ? 0 : -1;
            return 0;
        }
        const int flags = StripFlags(c.header[0]);
        qzChunkState& st = qzChunkDrawState;
        if ((((static_cast<std::uint32_t>(flags) ^ st.lastFlags) | st.dirty) & 1) != 0) qzStripMaterialSet(flags);
        st.lastFlags = static_cast<std::uint32_t>(flags);
        st.dirty = 0;
        qzStripBlendSet(flags);
        if (c.k != 0) {
            group[0] = c;
            groupCount = 1;
            groupLeft = c.k;
            return 0;
        }
        return DrawStripChunk(c, work) ? 0 : -1;
    }

    int StripPos(const StripChunk& c) {
        if (groupLeft > 0) {
            --groupLeft;
            return 0;
        }
        groupLeft = c.k;
        int words = 1 + c.k;
        if (c.type != kChunkStrip)
            words = (qzChunkDrawState.vertexColours || (c.flags & kFlagEnvMap)) ? 3 + c.k : 3;
        return EmitStrips(c, work, Layout::Pos, words) ? 0 : -1;
    }
};

} // namespace

int qzPolyChunksDraw(const std::uint16_t* list, const qzVertexWork* work) {
    Interpreter in{work, false};
    return in.Run(list, 0);
}

int qzPolyChunksDrawPos(const std::uint16_t* list, const qzVertexWork* work) {
    Interpreter in{work, true};
    const int status = in.Run(list, 0);
    QXVPrimEndCached();
    return status;
}

void qzStripMaterialSet(int flags) {
    if ((qzControlFlags & kQzFlagLightsOn) && qzStripLightHook) {
        qzStripLightHook(flags);
        return;
    }
    const qzChunkState& st = qzChunkDrawState;
    const int lit = !(st.colourNoNormal || (flags & 0x01));
    // The channels are written here directly: the next display-list mesh
    // must send its own lighting word again.
    qzMeshParamsForgetLightWords();
    QXVLightChannelSet(0, lit, 0, st.vertexColours ? 1 : 0, static_cast<int>(qzLightEnableBits & 0x1F), qzLightMode,
                       2);
    const float colour = st.vertexColours ? 0.0f : 1.0f;
    const float factor = qzLightMode == 0 ? 0.0f : (qzLightMode == 1 ? 0.5f : 1.0f);
    float e[kQzLights];
    for (int i = 0; i < kQzLights; ++i) e[i] = (qzLightEnableBits >> i & 1) ? 1.0f : 0.0f;
    // The alpha channel is lit only without vertex colours: a vertex-coloured
    // strip keeps its vertices' alpha as it is, so a blended one fades by
    // that alpha once (lighting it would take the alpha as both material and
    // ambient and square it).
    QXVLightAttnSet(2, colour, colour, factor, e[0], e[1], e[2], e[3], 0.0f, 0.0f, e[4]);
    if (flags & 0x02) {
        QXVLightAttnSet(1, 1.0f, 1.0f, 1.0f, e[0], e[1], e[2], e[3], 0.0f, 1.0f, e[4]);
    } else {
        QXVLightAttnSet(1, 1.0f, colour, 1.0f, e[0], e[1], e[2], e[3], 0.0f, 0.0f, e[4]);
        QXVLightAttnSet(3, 1.0f, colour, 1.0f, e[0], e[1], e[2], e[3], 0.0f, 0.0f, e[4]);
    }
}

void qzStripBlendSet(int flags) {
    const bool enable = qzForceBlend || (flags & 0x88);
    const int src = static_cast<int>(qzChunkDrawState.blend >> 11 & 7);
    const int dst = qzForceBlendDst == 1 ? 3 : static_cast<int>(qzChunkDrawState.blend >> 8 & 7);
    QXVBlendFuncSet(enable ? 1 : 0, src, dst);
    if (!enable) {
        qzDepthStateOpaque();
    } else if (flags & 0x80) {
        qzDepthStateTranslucent();
    } else {
        const qzTextureDesc* tex = qzTinyTextureDesc();
        if (src != 1 && dst != 1 && tex && tex->format == kAlphaTestedFormat) {
            qzDepthStateAlphaTest();
        } else {
            qzDepthStateTranslucent();
        }
    }
}

void qzMaterialColorSet(std::uint16_t, const std::uint16_t* data) {
    const std::uint32_t d0 = data[0], d1 = data[1];
    const std::uint32_t colour =
        qzMaterialColorOverride((d1 >> 8) << 24 | (d0 & 0xFF) << 16 | (d0 >> 8) << 8 | (d1 & 0xFF));
    // The shader takes red in the top byte.
    const std::uint32_t rgba = ((colour >> 16 & 0xFF) << 24) | ((colour >> 8 & 0xFF) << 16) |
                               ((colour & 0xFF) << 8) | (colour >> 24);
    // A model drawn from its cached strips carries the colour in its
    // vertices, so its strips need not be drawn one by one.
    if (qzChunkCacheActive()) {
        QXVMaterialCarry(rgba);
    } else {
        QXVLightSet(4, rgba);
    }
}
