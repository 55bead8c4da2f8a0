// Console display lists replayed into the immediate stream, the geometry cache
// that converts each list once into at most two device vertex buffers, and
// the set of models that are always transformed on the CPU.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/RenderCore/RenderDevice.h"
#include "engine/RenderCore/VertexBuffer.h"
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/model/qz_chunk_cache.h"
#include "graphics/shader/qxv_shader.h"

using Magic::RenderCore::PrimitiveType;
using Magic::RenderCore::VertexBuffer;

// Turns console draw commands, which hold indices into attribute arrays, into plain vertices and
// draws them. QXVDisplayListDraw looks the list up in the cache first; on a miss it reads the
// commands, writes their vertices to the immediate stream and, with the cache on, captures each
// command in a record through QXVPrimFlush. Merge then joins those records into at most one
// triangle list and one strip, which are drawn and kept for later calls. The arrays, attribute
// modes and current declaration are shared globals that must be set before a list is drawn for the
// first time.
QXVVtxArrayRecord QXVVtxArray[kQXVAttrKinds];
// At 0, lists are neither looked up nor stored, and each command is drawn by QXVPrimEnd as soon as
// it is read.
int QXVGeometryCacheEnabled = 1;

namespace {

struct CacheEntry {
    std::vector<QXVPrimRecord> records;
    std::uint32_t stamp = 0;
};

// The key is the list's address, not its contents: changes to the list, its arrays or the vertex
// format show up only after the entry is dropped.
std::unordered_map<const std::uint8_t*, CacheEntry> g_cache;
std::set<const void*> g_cpuTransform;

constexpr int kPositionBytes = 12;
constexpr int kNormalBytes = 12;
constexpr int kColourBytes = 4;
constexpr int kTexCoordBytes = 8;

// Pairs std::free with the std::malloc in FinishMerged and QXVPrimFlush. The nulls make a second
// call harmless.
void FreeRecord(QXVPrimRecord& r) {
    std::free(r.data);
    r.data = nullptr;
    delete r.buffer;
    r.buffer = nullptr;
}

// Element `index` of the array of attribute kind `kind`; the stride falls
// back to the element's own size. The indices come from the model file: one
// past the array's element count gives null (written as a zero element).
const std::uint8_t* Element(int kind, int index, int size) {
    const QXVVtxArrayRecord& a = QXVVtxArray[kind - kAttrPosition];
    // A negative count means the length is unknown and turns off the upper check. With count 10,
    // index 9 is the last one accepted.
    if (!a.base || index < 0 || (a.count >= 0 && index >= a.count)) return nullptr;
    const int stride = a.stride > 0 ? a.stride : size;
    return static_cast<const std::uint8_t*>(a.base) +
           static_cast<std::size_t>(index) * static_cast<std::size_t>(stride);
}

void CopyElement(int kind, int index, int size) {
    // Nothing here checks for space; QXVDisplayListDraw reserves the whole command with
    // QXVImmStreamRoom before the first element is copied.
    std::uint8_t* out = QXVImmStream.buffer + QXVImmStream.write;
    if (const std::uint8_t* in = Element(kind, index, size))
        std::memcpy(out, in, static_cast<std::size_t>(size));
    else
        std::memset(out, 0, static_cast<std::size_t>(size));
    QXVImmStream.write += size;
}

// Reads the list the display list gives for one attribute: one byte for
// 8-bit index mode, else a high-byte-first u16.
int ReadIndex(const std::uint8_t*& p, int mode) {
    if (mode == kAttrIndex8) return *p++;
    // The bytes 01 02 give 258.
    const int v = p[0] << 8 | p[1];
    p += 2;
    return v;
}

int IndexBytes(int mode) {
    return mode == kAttrIndex8 ? 1 : 2;
}

int ModeOf(std::uint32_t kind) {
    return QXVVtxAttrMode[static_cast<int>(kind) - kAttrPosition];
}

// Appends `count` vertices of `stride` bytes to `out`.
void Append(std::vector<std::uint8_t>& out, const std::uint8_t* data, int count, int stride) {
    out.insert(out.end(), data, data + static_cast<std::size_t>(count) * static_cast<std::size_t>(stride));
}

// The merged record of one primitive kind, drawn at once and given its buffer.
void FinishMerged(std::vector<QXVPrimRecord>& records, const std::vector<std::uint8_t>& bytes, int vertices,
                  PrimitiveType type, int primitives, int stride) {
    if (vertices <= 0 || primitives <= 0) return;
    QXVPrimRecord r{};
    r.declaration = QXVDeclCurrent;
    r.primitive = static_cast<std::int32_t>(type);
    r.primitiveCount = primitives;
    r.vertexCount = vertices;
    r.stride = stride;
    r.data = static_cast<std::uint8_t*>(std::malloc(bytes.size()));
    if (!r.data) return;
    std::memcpy(r.data, bytes.data(), bytes.size());
    // Draws from r.data and then tries to move the vertices into a buffer, so r must be pushed
    // after this call: its pointers may have changed.
    QXVPrimFlush(&r, 1);
    records.push_back(r);
}

// Joins the commands' records into one triangle list and one strip (joined
// by repeated vertices so that every strip keeps its winding).
std::vector<QXVPrimRecord> Merge(std::vector<QXVPrimRecord>& temp, int stride) {
    std::vector<std::uint8_t> triangles, strip;
    int triangleVertices = 0, stripVertices = 0;
    for (QXVPrimRecord& r : temp) {
        if (r.data && r.vertexCount > 0) {
            if (r.primitive == static_cast<std::int32_t>(PrimitiveType::TriangleList)) {
                Append(triangles, r.data, r.vertexCount, stride);
                triangleVertices += r.vertexCount;
            } else {
                if (stripVertices > 0) {
                    // The first new triangle must start on an even index.
                    const bool even = (stripVertices - 2) % 2 == 0;
                    Append(strip, strip.data() + strip.size() - static_cast<std::size_t>(stride), 1, stride);
                    for (int i = 0; i < (even ? 1 : 2); ++i)
                        Append(strip, r.data, 1, stride);
                    // A strip of 4 vertices gets 2 repeats and the next one starts at index 6; one
                    // of 5 gets 3 and the next starts at 8. Winding alternates with the index, so
                    // an even start keeps it, and the triangles across the join have no area.
                    stripVertices += even ? 2 : 3;
                }
                Append(strip, r.data, r.vertexCount, stride);
                stripVertices += r.vertexCount;
            }
        }
        FreeRecord(r);
    }
    std::vector<QXVPrimRecord> merged;
    FinishMerged(merged, triangles, triangleVertices, PrimitiveType::TriangleList, triangleVertices / 3,
                 stride);
    FinishMerged(merged, strip, stripVertices, PrimitiveType::TriangleStrip, stripVertices - 2, stride);
    return merged;
}

} // namespace

void QXVTexCoordPush(int index, float scale) {
    float* out = reinterpret_cast<float*>(QXVImmStream.buffer + QXVImmStream.write);
    std::int16_t uv[2] = {0, 0};
    if (const std::uint8_t* in = Element(kAttrTexCoord0, index, 4)) std::memcpy(uv, in, sizeof uv);
    for (int i = 0; i < 2; ++i) {
        // A stored 4080 with scale 1/16 becomes 255 and is written as 1.0. The fraction is cut off
        // before the division, so values move in steps of 1/255.
        const auto v = static_cast<std::int16_t>(static_cast<int>(static_cast<float>(uv[i]) * scale));
        const float f = static_cast<float>(v) / 255.0f;
        std::memcpy(out + i, &f, sizeof f);
    }
    QXVImmStream.write += kTexCoordBytes;
}

// Moves a record one stage on per call. An empty record captures the open primitive of the stream;
// one with vertices in memory is drawn from there and given a device buffer; one with a buffer is
// just drawn. With draw at 0 the stages advance without drawing.
void QXVPrimFlush(QXVPrimRecord* record, int draw) {
    if (!record) return;
    if (!record->data && !record->buffer) {
        QXVImmStreamRecord& s = QXVImmStream;
        const int stride = QXVDeclStride();
        if (s.count > 0 && s.buffer && stride > 0) {
            const std::size_t bytes = static_cast<std::size_t>(s.count) * static_cast<std::size_t>(stride);
            record->declaration = QXVDeclCurrent;
            record->primitive = QXVPrimDeviceType(s.prim);
            record->primitiveCount = QXVPrimCount(s.prim, s.count);
            record->vertexCount = s.count;
            record->stride = stride;
            record->data = static_cast<std::uint8_t*>(std::malloc(bytes));
            if (record->data) std::memcpy(record->data, s.buffer + s.start, bytes);
            if (draw && record->primitiveCount > 0)
                QXVDrawUP(QXVDeclCurrent, record->primitive, record->primitiveCount, s.buffer + s.start,
                          stride);
        }
        // The capture is over, so the primitive is closed and MakeRoom may overwrite its vertices.
        // The write offset stays where it is.
        s.prim = 0;
        s.count = 0;
        s.start = 0;
        s.joinSlot = 0;
        s.reversed = 0;
        return;
    }
    if (!record->buffer) {
        if (draw && record->primitiveCount > 0)
            QXVDrawUP(record->declaration, record->primitive, record->primitiveCount, record->data,
                      record->stride);
        // Keeps the vertices (and is drawn from memory) while no buffer can be made.
        auto* buffer = new VertexBuffer;
        // On failure the record stays in memory form, and the next call draws it and tries again.
        if (buffer->Create(record->data, record->vertexCount, record->stride,
                           static_cast<PrimitiveType>(record->primitive))) {
            record->buffer = buffer;
            std::free(record->data);
            record->data = nullptr;
        } else {
            delete buffer;
        }
        return;
    }
    // QXVDrawUP settles the material itself, but this path goes straight to the device.
    if (draw) QXVMaterialSettle();
    if (draw)
        if (Magic::RenderCore::RenderDevice* device = QXVShaderDevice())
            device->DrawBuffers(record->declaration, record->buffer, 0, record->buffer->GetCount(), nullptr,
                                0, 0);
}

void QXVDisplayListDraw(const std::uint8_t* list, int size) {
    if (!list || size <= 0) return;
    if (QXVGeometryCacheEnabled) {
        auto it = g_cache.find(list);
        if (it != g_cache.end()) {
            for (QXVPrimRecord& r : it->second.records)
                QXVPrimFlush(&r, 1);
            it->second.stamp = QXVFrameStamp;
            return;
        }
    }
    // Position first, then a normal or colour, then a texture coordinate.
    const int attributes = QXVVtxAttrListLength < 3 ? QXVVtxAttrListLength : 3;
    if (attributes < 1 || QXVVtxAttrList[0].kind != kAttrPosition || !QXVImmStream.buffer) return;
    const QXVVtxAttrDesc* second = attributes >= 2 ? &QXVVtxAttrList[1] : nullptr;
    const QXVVtxAttrDesc* third = attributes >= 3 ? &QXVVtxAttrList[2] : nullptr;
    const bool normal = second && second->kind == kAttrNormal;
    const bool colour = second && second->kind == kAttrColor0;
    const int vertexBytes = kPositionBytes + (normal ? kNormalBytes : 0) + (colour ? kColourBytes : 0) +
                            (third ? kTexCoordBytes : 0);
    const int stride = QXVDeclStride();
    // The vertices must fill the declaration exactly, or the draw would read them skewed.
    if (stride != vertexBytes) return;
    const int positionMode = ModeOf(kAttrPosition);
    const int secondMode = second ? ModeOf(second->kind) : 0;
    const int thirdMode = third ? ModeOf(third->kind) : 0;
    // Counts just the attributes read below, since this is the step from one vertex's indices to
    // the next: 16-bit position, normal and texture indices take 6 bytes.
    const int indexBytes = IndexBytes(positionMode) + (normal || colour ? IndexBytes(secondMode) : 0) +
                           (third ? IndexBytes(thirdMode) : 0);
    // 12 fraction bits give a scale of 1/16, and 8 give 1.
    const float scale = third && third->fracBits ? std::ldexp(1.0f, 8 - third->fracBits) : 1.0f;

    std::vector<QXVPrimRecord> temp;
    int offset = 0;
    while (offset < size) {
        const std::uint8_t op = list[offset];
        if (op == 0x00) {
            ++offset;
            continue;
        }
        if ((op != kPrimTriangleStrip && op != kPrimTriangles) || offset + 3 > size) break;
        const int n = list[offset + 1] << 8 | list[offset + 2];
        offset += 3;
        // A command running past the list or past the stream ends the replay.
        if (n * indexBytes > size - offset) break;
        // Room comes before QXVPrimBegin so that a command which cannot fit leaves no primitive
        // open.
        if (!QXVImmStreamRoom(static_cast<std::int64_t>(n) * stride)) break;
        QXVPrimBegin(op, n);
        const std::uint8_t* p = list + offset;
        for (int v = 0; v < n; ++v) {
            CopyElement(kAttrPosition, ReadIndex(p, positionMode), kPositionBytes);
            if (normal) {
                CopyElement(kAttrNormal, ReadIndex(p, secondMode), kNormalBytes);
            } else if (colour) {
                const int index = ReadIndex(p, secondMode);
                std::uint32_t rgba = 0;
                if (const std::uint8_t* in = Element(kAttrColor0, index, kColourBytes))
                    std::memcpy(&rgba, in, 4);
                // Rotates the word right by 8 bits, bringing the lowest byte to the top:
                // 0x11223344 becomes 0x44112233.
                const std::uint32_t argb = rgba >> 8 | rgba << 24;
                std::memcpy(QXVImmStream.buffer + QXVImmStream.write, &argb, 4);
                QXVImmStream.write += kColourBytes;
            }
            if (third) QXVTexCoordPush(ReadIndex(p, thirdMode), scale);
        }
        offset += n * indexBytes;
        if (QXVGeometryCacheEnabled) {
            temp.push_back(QXVPrimRecord{});
            // Captured without drawing; Merge draws the joined result, with the triangle list
            // before the strip whatever their order in the list.
            QXVPrimFlush(&temp.back(), 0);
        } else {
            QXVPrimEnd();
        }
    }
    if (!QXVGeometryCacheEnabled) return;
    CacheEntry& entry = g_cache[list];
    // An entry is made even when Merge returns no records, so later calls for this list stop at
    // the lookup.
    entry.records = Merge(temp, stride);
    entry.stamp = QXVFrameStamp;
}

void QXVGeometryCacheDrop() {
    // Records do not free what they point to, so this has to happen before the map is cleared.
    for (auto& [list, entry] : g_cache)
        for (QXVPrimRecord& r : entry.records)
            FreeRecord(r);
    g_cache.clear();
}

// Goes further than the drop made when a device is released, which leaves the CPU model set alone.
void QXVGeometryCacheClear() {
    QXVGeometryCacheDrop();
    qzChunkCacheDrop();
    g_cpuTransform.clear();
}

int QXVGeometryCacheSize() {
    return static_cast<int>(g_cache.size());
}

void QXVCpuTransformSetAdd(const void* model) {
    if (model) g_cpuTransform.insert(model);
}

int QXVCpuTransformSetHas(const void* model) {
    return g_cpuTransform.count(model) ? 1 : 0;
}
