// Chunk models drawn from their cached strips (see qz_chunk_cache.h). A model
// qualifies when its strips read only the work-buffer entries its own vertex
// chunks write and none of them is weighted (weighted entries add up over
// several nodes' matrices), and it keeps no polygon lists for other models.
#include "graphics/model/qz_chunk_cache.h"

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/shader/qxv_shader.h"

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

int qzChunkCacheEnabled = 1;

namespace {

// Lists longer than this are taken for damaged data and drawn the CPU way.
constexpr std::size_t kMaxListWords = 1u << 20;
constexpr std::size_t kMaxModels = 4096;
// Buffers unused for this many frames are given back.
constexpr std::uint32_t kUnusedFrames = 600;
// A model whose words changed on two frames in a row is drawn the CPU way
// until they have stayed the same for this many frames.
constexpr std::uint32_t kSettleFrames = 8;
// Past this write offset the cached strips are written from the stream's
// front again (well inside a core's own cache).
constexpr std::int32_t kStripWrapBytes = 256 * 1024;

// Bytes kept after a segment's vertices, so that the last vertex's position
// or normal can be read as a whole register.
constexpr std::size_t kSegmentPad = 16;

// One strip chunk's joined strip in one declaration, untransformed.
struct Segment {
    const std::uint16_t* chunk;
    int kind;
    int stride;
    int vertices;
    bool normals;  // a normal follows the position
    std::vector<std::uint8_t> bytes;  // the vertices, then kSegmentPad zero bytes
};

struct Entry {
    const std::uint32_t* vlist = nullptr;
    const std::uint16_t* plist = nullptr;
    std::vector<std::uint32_t> vwords;
    std::vector<std::uint16_t> pwords;
    bool eligible = false;
    bool unpacked = false;
    int vertexColours = 0;
    int colourNoNormal = 0;
    std::vector<qzVertexWork> work;
    std::vector<Segment> segments;
    std::uint32_t stamp = 0;
    std::uint32_t changedFrame = 0;
    int changes = 0;
};

std::unordered_map<const qzChunkModel*, Entry> g_entries;
Entry* g_active;
const qzMatrix* g_matrix;
std::uint32_t g_lastSweep;

// Models drawn from buffers this frame whose entries the CPU way would have
// written, in drawing order, with their matrices.
struct Deferred {
    const std::uint32_t* vlist;
    qzMatrix matrix;
};
std::vector<Deferred> g_deferred;
std::uint32_t g_deferredFrame;

// Entries written by the model being looked at: stamp == g_writtenMark.
std::uint32_t g_written[kQzVertexWorkEntries];
std::uint32_t g_writtenMark;

void ReleaseSegments(Entry& e) {
    e.segments.clear();
}

// Words of the vertex list up to and with its end chunk; 0 when no end is
// found within the limit.
std::size_t VertexListWords(const std::uint32_t* list) {
    std::size_t at = 0;
    while (at < kMaxListWords) {
        const std::uint32_t head = list[at];
        if ((head & 0xFF) == kQzVertexChunkEnd) return at + 1;
        at += (head >> 16) + 1;
    }
    return 0;
}

// Words of the polygon list as the interpreter walks it; 0 when no end is
// found within the limit.
std::size_t PolyListWords(const std::uint16_t* list) {
    std::size_t at = 0;
    while (at < kMaxListWords) {
        const int type = list[at] & 0xFF;
        if (type == kQzPolyChunkEnd || type == kQzPolyCacheList) return at + 1;
        if (type < kQzPolyTinyFirst) {
            at += 1;
        } else if (type <= kQzPolyTinyLast) {
            at += 2;
        } else {
            at += static_cast<std::size_t>(list[at + 1]) + 2;
        }
    }
    return 0;
}

// Marks the entries the vertex list writes. False for weighted chunks (and,
// when `strict`, a chunk reaching outside its buffers); `reads` is set when
// the list adds onto entries it did not write.
bool MarkWritten(const std::uint32_t* list, int* maxEntry, bool* reads) {
    ++g_writtenMark;
    *maxEntry = -1;
    for (std::size_t at = 0; at < kMaxListWords;) {
        const std::uint32_t* chunk = list + at;
        const int type = static_cast<int>(chunk[0] & 0xFF);
        if (type == kQzVertexChunkEnd) return true;
        const int size = static_cast<int>(chunk[0] >> 16);
        const int words = qzVertexRecordWords(type);
        if (words != 0) {
            if (size < 1) return false;
            const int offset = static_cast<int>(chunk[1] & 0xFFFF);
            const int count = static_cast<int>(chunk[1] >> 16);
            if (offset + count > kQzVertexWorkEntries || 1 + count * words > size) return false;
            if (type == kQzVertexWeighted) {
                // Pass 0 starts the sums; later passes add onto them.
                if ((chunk[0] >> 8 & 0x7F) != 0) *reads = true;
                return false;
            }
            for (int i = offset; i < offset + count; ++i) g_written[i] = g_writtenMark;
            if (count > 0 && offset + count - 1 > *maxEntry) *maxEntry = offset + count - 1;
        }
        at += static_cast<std::size_t>(size) + 1;
    }
    return false;
}

int StripVertexWords(const std::uint16_t* c) {
    const int type = c[0] & 0xFF;
    const int k = c[2] >> 14;
    return (type == kQzPolyStrip ? 1 : 3) + k;
}

// Every strip index of the chunk names an entry the model wrote.
bool StripReadsOwn(const std::uint16_t* c) {
    const std::uint16_t* end = c + 2 + c[1];
    const std::uint16_t* p = c + 3;
    const int strips = c[2] & 0x3FFF;
    const int words = StripVertexWords(c);
    for (int s = 0; s < strips; ++s) {
        if (p >= end) return false;
        int n = static_cast<std::int16_t>(*p++);
        if (n < 0) n = -n;
        if (end - p < static_cast<std::ptrdiff_t>(n) * words) return false;
        for (int v = 0; v < n; ++v, p += words)
            if (p[0] >= kQzVertexWorkEntries || g_written[p[0]] != g_writtenMark) return false;
    }
    return true;
}

// After MarkWritten: the polygon list draws only what the model wrote and
// keeps nothing for others. `reads` is set when it reads other entries.
bool PolyListOwn(const std::uint16_t* list, bool* reads) {
    for (std::size_t at = 0; at < kMaxListWords;) {
        const std::uint16_t* p = list + at;
        const int type = p[0] & 0xFF;
        if (type == kQzPolyChunkEnd) return true;
        if (type == kQzPolyCacheList) return false;
        if (type == kQzPolyDrawList) {
            *reads = true;
            return false;
        }
        if (type < kQzPolyTinyFirst) {
            at += 1;
            continue;
        }
        if (type <= kQzPolyTinyLast) {
            at += 2;
            continue;
        }
        if (type >= kQzPolyStrip && type <= kQzPolyStripUVHigh) {
            if (!StripReadsOwn(p)) {
                *reads = true;
                return false;
            }
        }
        at += static_cast<std::size_t>(p[1]) + 2;
    }
    return false;
}

bool Matches(const Entry& e, const qzChunkModel* model) {
    return e.vlist == model->vlist.get() && e.plist == model->plist.get() &&
           std::memcmp(e.vwords.data(), e.vlist, e.vwords.size() * sizeof(std::uint32_t)) == 0 &&
           std::memcmp(e.pwords.data(), e.plist, e.pwords.size() * sizeof(std::uint16_t)) == 0;
}

// Copies the model's words and decides whether it qualifies; the vertices
// are unpacked when it is next drawn from buffers.
void Refresh(Entry& e, const qzChunkModel* model) {
    ReleaseSegments(e);
    e.vlist = model->vlist.get();
    e.plist = model->plist.get();
    e.unpacked = false;
    e.work.clear();
    e.eligible = false;
    const std::size_t vlen = e.vlist ? VertexListWords(e.vlist) : 0;
    const std::size_t plen = e.plist ? PolyListWords(e.plist) : 0;
    e.vwords.assign(e.vlist, e.vlist + vlen);
    e.pwords.assign(e.plist, e.plist + plen);
    if (vlen == 0 || plen == 0) return;
    int maxEntry = -1;
    bool reads = false;
    e.eligible = MarkWritten(e.vlist, &maxEntry, &reads) && maxEntry >= 0 && PolyListOwn(e.plist, &reads);
}

// The untransformed vertices and the drawing-state marks the unpack leaves.
bool Unpack(Entry& e) {
    static std::unique_ptr<qzVertexWork[]> scratch;
    if (!scratch) scratch.reset(new qzVertexWork[kQzVertexWorkEntries]());
    qzChunkState& st = qzChunkDrawState;
    const int colours = st.vertexColours, noNormal = st.colourNoNormal;
    st.vertexColours = st.colourNoNormal = 0;
    const int status = qzVertexChunksUnpack(e.vlist, scratch.get(), 0);
    e.vertexColours = st.vertexColours;
    e.colourNoNormal = st.colourNoNormal;
    st.vertexColours = colours;
    st.colourNoNormal = noNormal;
    if (status != 0) return false;
    int maxEntry = -1;
    bool reads = false;
    MarkWritten(e.vlist, &maxEntry, &reads);
    e.work.assign(scratch.get(), scratch.get() + maxEntry + 1);
    e.unpacked = true;
    return true;
}

void Sweep() {
    g_lastSweep = QXVFrameStamp;
    for (auto it = g_entries.begin(); it != g_entries.end();) {
        if (QXVFrameStamp - it->second.stamp > kUnusedFrames) {
            ReleaseSegments(it->second);
            it = g_entries.erase(it);
        } else {
            ++it;
        }
    }
}

// The entries the CPU way would have written for the deferred models.
void WriteDeferred() {
    if (qzVertexWorkBuffer && qzMatrixStack.top) {
        const qzMatrix saved = *qzMatrixStack.top;
        for (const Deferred& d : g_deferred) {
            *qzMatrixStack.top = d.matrix;
            qzVertexChunksUnpack(d.vlist, qzVertexWorkBuffer, 1);
        }
        *qzMatrixStack.top = saved;
    }
    g_deferred.clear();
}

void Defer(const std::uint32_t* vlist, const qzMatrix& matrix) {
    if (g_deferredFrame != QXVFrameStamp) {
        g_deferredFrame = QXVFrameStamp;
        g_deferred.clear();
    }
    g_deferred.push_back({vlist, matrix});
}

} // namespace

bool qzChunkCacheDraw(const qzChunkModel* model, const qzMatrix& modelMatrix) {
    if (!qzChunkCacheEnabled || !model || !model->vlist || !model->plist) return false;
    const std::uint32_t now = QXVFrameStamp;
    if (now - g_lastSweep > kUnusedFrames) Sweep();
    auto it = g_entries.find(model);
    if (it == g_entries.end()) {
        if (g_entries.size() >= kMaxModels) return false;
        it = g_entries.emplace(model, Entry{}).first;
        Refresh(it->second, model);
        it->second.changedFrame = now;
    } else if (!Matches(it->second, model)) {
        Entry& e = it->second;
        e.changes = e.changedFrame + 1 >= now ? e.changes + 1 : 1;
        e.changedFrame = now;
        Refresh(e, model);
    }
    Entry& e = it->second;
    e.stamp = now;
    if (!e.eligible) return false;
    if (e.changes >= 2) {
        if (now - e.changedFrame <= kSettleFrames) return false;
        e.changes = 0;
    }
    if (!e.unpacked && !Unpack(e)) {
        e.eligible = false;
        return false;
    }
    if (e.vertexColours) qzChunkDrawState.vertexColours = 1;
    if (e.colourNoNormal) qzChunkDrawState.colourNoNormal = 1;
    Defer(e.vlist, modelMatrix);

    g_active = &e;
    g_matrix = &modelMatrix;
    qzPolyChunksDraw(e.plist, e.work.data());
    g_active = nullptr;
    g_matrix = nullptr;
    return true;
}

void qzChunkCacheBeforeUnpack(const qzChunkModel* model) {
    if (g_deferred.empty() || !model || !model->vlist) return;
    if (g_deferredFrame != QXVFrameStamp) {
        g_deferred.clear();
        return;
    }
    int maxEntry = -1;
    bool reads = false;
    MarkWritten(model->vlist.get(), &maxEntry, &reads);
    if (!reads && model->plist) PolyListOwn(model->plist.get(), &reads);
    if (reads) WriteDeferred();
}

void qzChunkCacheDrop() {
    for (auto& [model, e] : g_entries) ReleaseSegments(e);
    g_entries.clear();
    g_deferred.clear();
}

int qzChunkCacheSize() {
    return static_cast<int>(g_entries.size());
}

bool qzChunkCacheActive() {
    return g_active != nullptr;
}

namespace {

// Four floats in one register; the matrix's columns held so, a vertex is
// turned for all three rows at once. Each lane adds its products in the same
// order as qzMtxApply (x, then y, then z, then the translation or 0), so the
// results are the same to the bit.
using Lanes = float __attribute__((vector_size(16)));

struct Columns {
    Lanes x, y, z, move;
};

Columns ColumnsOf(const qzMatrix& matrix) {
    const float* m = matrix.m;
    return {Lanes{m[0], m[4], m[8], 0.0f}, Lanes{m[1], m[5], m[9], 0.0f}, Lanes{m[2], m[6], m[10], 0.0f},
            Lanes{m[3], m[7], m[11], 0.0f}};
}

Lanes Load(const std::uint8_t* from) {
    Lanes v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

// The triple in the first three lanes of `v` turned; `add` is the
// translation for a position, zeros for a normal. The fourth lane is 0.
Lanes Turned(const Columns& c, const Lanes& add, const Lanes& v) {
    const Lanes x = __builtin_shufflevector(v, v, 0, 0, 0, 0);
    const Lanes y = __builtin_shufflevector(v, v, 1, 1, 1, 1);
    const Lanes z = __builtin_shufflevector(v, v, 2, 2, 2, 2);
    return c.x * x + c.y * y + c.z * z + add;
}

// Writes `count` vertices of `stride` bytes from `from` to `out`, `outStride`
// apart, in one pass: the position (and with `Normals` the normal after it)
// turned by the node's matrix exactly as the unpack turns work-buffer
// entries, the rest of each vertex as it is, and with `Carry` the carried
// material colour and its mark after it. `from` may be read up to
// kSegmentPad bytes past its last vertex.
template <bool Normals, bool Carry>
void TurnVertices(const qzMatrix& matrix, const std::uint8_t* from, int stride, int count, std::uint8_t* out,
                  int outStride, const float* material) {
    constexpr int kHead = Normals ? 2 * sizeof(qzVector) : sizeof(qzVector);
    const int tail = stride > kHead ? stride - kHead : 0;
    const int tailWords = tail / 4;
    // A turned triple is stored as a whole register when something written
    // after it (the rest of the vertex, the carried colour) covers its
    // fourth lane.
    const bool wide = Carry || tail >= 4;
    const float mark = 1.0f;
    const Columns c = ColumnsOf(matrix);
    const Lanes zero = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int v = 0; v < count; ++v, from += stride, out += outStride) {
        const Lanes position = Turned(c, c.move, Load(from));
        std::uint8_t* last = out;
        Lanes lastValue = position;
        if constexpr (Normals) {
            std::memcpy(out, &position, sizeof position);
            last = out + sizeof(qzVector);
            lastValue = Turned(c, zero, Load(from + sizeof(qzVector)));
        }
        if (wide)
            std::memcpy(last, &lastValue, sizeof lastValue);
        else
            std::memcpy(last, &lastValue, sizeof(qzVector));
        // The rest is a few words (colour, texture coordinates): copied word
        // by word, not through a library call per vertex.
        const std::uint8_t* src = from + kHead;
        std::uint8_t* dst = out + kHead;
        for (int w = 0; w < tailWords; ++w, src += 4, dst += 4) {
            std::uint32_t word;
            std::memcpy(&word, src, 4);
            std::memcpy(dst, &word, 4);
        }
        for (int i = tailWords * 4; i < tail; ++i) *dst++ = *src++;
        if constexpr (Carry) {
            std::memcpy(out + stride, material, 16);
            std::memcpy(out + stride + 16, &mark, sizeof mark);
        }
    }
}

// Writes the segment into the stream turned by the node's matrix, exactly as
// the unpack turns work-buffer entries, and draws it. While material colour 0
// is carried in the vertices, each vertex takes it after its own bytes, so
// the strips of a model's materials (and of the next models) stay one draw.
void DrawSegment(const Segment& seg) {
    const float* material = QXVMaterialCarried();
    Magic::RenderCore::VertexDeclaration* base = QXVDeclCurrent;
    Magic::RenderCore::VertexDeclaration* carrying = material ? QXVDeclWithMaterial(base) : nullptr;
    const int stride = carrying ? seg.stride + kQXVMaterialBytes : seg.stride;
    QXVImmStreamRecord& s = QXVImmStream;
    // The device copies what it is given, so once the stream is well into
    // the frame the strips start over at its front: a frame of many models
    // then writes into bytes still in the cache instead of walking the
    // whole stream.
    if (s.write > kStripWrapBytes && s.prim == 0 && s.count == 0) s.write = 0;
    if (!QXVImmStreamRoom(static_cast<std::int64_t>(seg.vertices) * stride)) return;
    if (carrying) QXVDeclCurrent = carrying;
    QXVPrimBegin(kPrimTriangleStrip, seg.vertices);
    std::uint8_t* out = s.buffer + s.write;
    const std::uint8_t* from = seg.bytes.data();
    const qzMatrix& m = *g_matrix;
    if (carrying) {
        if (seg.normals)
            TurnVertices<true, true>(m, from, seg.stride, seg.vertices, out, stride, material);
        else
            TurnVertices<false, true>(m, from, seg.stride, seg.vertices, out, stride, material);
    } else {
        if (seg.normals)
            TurnVertices<true, false>(m, from, seg.stride, seg.vertices, out, stride, nullptr);
        else
            TurnVertices<false, false>(m, from, seg.stride, seg.vertices, out, stride, nullptr);
    }
    s.write += seg.vertices * stride;
    QXVPrimEndCached();
    QXVDeclCurrent = base;
}

} // namespace

bool qzChunkCacheSegmentDraw(const std::uint16_t* chunk, int kind) {
    if (!g_active) return false;
    for (const Segment& seg : g_active->segments) {
        if (seg.chunk == chunk && seg.kind == kind) {
            DrawSegment(seg);
            return true;
        }
    }
    return false;
}

void qzChunkCacheSegmentStore(const std::uint16_t* chunk, int kind, bool normals) {
    QXVImmStreamRecord& s = QXVImmStream;
    const int stride = QXVDeclStride();
    if (!g_active || s.count <= 0 || stride <= 0 || !s.buffer) {
        QXVPrimEndCached();
        return;
    }
    Segment seg{chunk, kind, stride, s.count, normals, {}};
    seg.bytes.assign(s.buffer + s.start, s.buffer + s.start + static_cast<std::size_t>(s.count) * stride);
    seg.bytes.resize(seg.bytes.size() + kSegmentPad);
    // The untransformed vertices are taken back out of the stream.
    s.write = s.start;
    s.prim = 0;
    s.count = 0;
    s.joinSlot = 0;
    s.reversed = 0;
    g_active->segments.push_back(std::move(seg));
    DrawSegment(g_active->segments.back());
}

std::size_t qzPolyListWords(const std::uint16_t* list) { return list ? PolyListWords(list) : 0; }

void qzPolyListSetTextures(std::uint16_t* list, std::uint16_t keep, std::uint16_t value) {
    const std::size_t words = qzPolyListWords(list);
    for (std::size_t at = 0; at + 1 < words;) {
        const int type = list[at] & 0xFF;
        if (type < kQzPolyTinyFirst) {
            at += 1;
        } else if (type <= kQzPolyTinyLast) {
            list[at + 1] = static_cast<std::uint16_t>((list[at + 1] & keep) | value);
            at += 2;
        } else {
            at += static_cast<std::size_t>(list[at + 1]) + 2;
        }
    }
}
