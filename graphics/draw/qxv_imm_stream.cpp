// The immediate vertex stream, the vertex declarations made from the console's
// attribute descriptors, and the drawing of open primitives (console codes to
// device primitives, strips joined with degenerate triangles).
#include "graphics/draw/qxv_imm_stream.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/RenderCore/RenderDevice.h"
#include "engine/RenderCore/VertexDeclaration.h"
#include "graphics/draw/qxv_device_watch.h"
#include "graphics/shader/qxv_shader.h"
#include "port/qxv_file.h"

using Magic::RenderCore::DeclMethod;
using Magic::RenderCore::DeclType;
using Magic::RenderCore::DeclUsage;
using Magic::RenderCore::PrimitiveType;
using Magic::RenderCore::VertexDeclaration;
using Magic::RenderCore::VertexElement;

// Collects vertices in one fixed buffer and draws them as device primitives, along with the
// declarations that tell the device how to read them. A format is committed or selected first,
// since the current declaration's stride sizes what follows; QXVPrimBegin or QXVStripJoin then
// opens a primitive, the writer fills in its vertices at the write offset, and QXVPrimEnd draws
// and closes it. QXVImmStreamReset starts a new frame at the beginning of the buffer. The stream
// record, the attribute tables and the current declaration are globals shared with the display
// list code.
QXVImmStreamRecord QXVImmStream;
std::uint32_t QXVFrameStamp;
// Total since start; g_frameDrops counts the same drops but goes back to 0 at a reset.
std::uint32_t QXVImmStreamDropped;

QXVVtxAttrDesc QXVVtxAttr[kQXVAttrKinds];
std::int32_t QXVVtxAttrMode[kQXVAttrKinds];
// QXVVtxFormatCommit does nothing while this is 0, so a change to the descriptors or modes must
// set it.
int QXVVtxAttrChanged;
QXVVtxAttrDesc QXVVtxAttrList[kQXVAttrKinds];
int QXVVtxAttrListLength;

// Numbering starts at 1, and slot 0 is not filled here. The device makes these, and QXVDeclForget
// clears them when it is released.
VertexDeclaration* QXVDeclPredef[kQXVDeclPredefined + 1];
VertexDeclaration* QXVDeclCurrent;

namespace {

// The stride of the current declaration when no device made one (the
// bookkeeping still needs it).
int g_stride;
// Primitives dropped this frame (logged at the frame's reset).
std::uint32_t g_frameDrops;

void CountDrop() {
    ++QXVImmStreamDropped;
    ++g_frameDrops;
}

// QXVImmStreamRoom without counting a drop: for a primitive that goes on
// being written, whose draw counts it if it cannot be made.
bool MakeRoom(std::int64_t bytes);
// Bytes per vertex of the predefined declarations, in table order.
constexpr int kPredefStride[kQXVDeclPredefined + 1] = {0, 12, 24, 16, 28, 24, 24, 24, 32, 32, 32, 36};

struct PrimRow {
    std::uint32_t console;
    PrimitiveType device;
};
// Quads are drawn as a strip: writers order each quad's corners as one.
constexpr PrimRow kPrimTable[] = {
    {kPrimPoints, PrimitiveType::PointList},
    {kPrimLines, PrimitiveType::LineList},
    {kPrimLineStrip, PrimitiveType::LineStrip},
    {kPrimTriangles, PrimitiveType::TriangleList},
    {kPrimTriangleStrip, PrimitiveType::TriangleStrip},
    {kPrimTriangleFan, PrimitiveType::TriangleFan},
    {kPrimQuads, PrimitiveType::TriangleStrip},
};

int ElementBytes(DeclType type) {
    return Magic::RenderCore::DeclTypeSize(type);
}

// The device element of a descriptor (its type and usage).
VertexElement ElementOf(const QXVVtxAttrDesc& d, int offset) {
    VertexElement e{0, offset, DeclType::Float3, DeclMethod::Default, DeclUsage::Position, 0};
    const int kind = static_cast<int>(d.kind);
    if (kind == kAttrPosition) {
        e.type = d.countCode == 1 ? DeclType::Float3 : DeclType::Float2;
    } else if (kind == kAttrNormal) {
        e.usage = DeclUsage::Normal;
    } else if (kind == kAttrColor0 || kind == kAttrColor1) {
        e.type = DeclType::Color;
        e.usage = DeclUsage::Color;
        e.usageIndex = kind - kAttrColor0;
    } else {
        // The component type is not consulted: 16-bit coordinates are turned into floats by
        // QXVTexCoordPush before they reach the stream, so they take 8 bytes here too.
        e.type = d.countCode == 0 ? DeclType::Float1 : DeclType::Float2;
        e.usage = DeclUsage::TexCoord;
        e.usageIndex = kind - kAttrTexCoord0;
    }
    return e;
}

// Declarations made by QXVDeclWithMaterial, with their bases.
struct MaterialDecl {
    VertexDeclaration* base;
    VertexDeclaration* withMaterial;
};
constexpr int kMaterialDecls = 32;
MaterialDecl g_materialDecls[kMaterialDecls];
int g_materialDeclCount;

bool CarriesMaterial(const VertexDeclaration* declaration) {
    for (int i = 0; i < g_materialDeclCount; ++i)
        if (g_materialDecls[i].withMaterial == declaration) return true;
    return false;
}

// Leaves the write offset alone, so the next primitive goes after this one.
void ClosePrimitive() {
    QXVImmStream.prim = 0;
    QXVImmStream.count = 0;
    QXVImmStream.start = 0;
    QXVImmStream.joinSlot = 0;
    QXVImmStream.reversed = 0;
}

// Copies the last written vertex to the write offset.
void RepeatLastVertex(int stride) {
    QXVImmStreamRecord& s = QXVImmStream;
    if (s.write < stride) return;
    std::memmove(s.buffer + s.write, s.buffer + s.write - stride, static_cast<std::size_t>(stride));
    s.write += stride;
    ++s.count;
}

} // namespace

// --- The stream ---

bool QXVImmStreamCreate() {
    if (!QXVImmStream.buffer)
        QXVImmStream.buffer = static_cast<std::uint8_t*>(std::malloc(kQXVImmStreamBytes));
    std::uint8_t* buffer = QXVImmStream.buffer;
    // Clearing the record would lose the pointer, hence the local copy; a repeated call reuses the
    // buffer.
    QXVImmStream = {};
    QXVImmStream.buffer = buffer;
    return buffer != nullptr;
}

void QXVImmStreamDestroy() {
    std::free(QXVImmStream.buffer);
    QXVImmStream = {};
}

void QXVImmStreamReset() {
    ClosePrimitive();
    QXVImmStream.write = 0;
    ++QXVFrameStamp;
    if (g_frameDrops != 0) {
        QXVLog("Warning! %u primitives larger than the immediate stream were not drawn", g_frameDrops);
        g_frameDrops = 0;
    }
}

bool QXVImmStreamRoom(std::int64_t bytes) {
    if (MakeRoom(bytes)) return true;
    CountDrop();
    return false;
}

namespace {

// Makes the next bytes fit by moving the open primitive to the front of the buffer, or by starting
// over at 0 when none is open. Everything before the open primitive may be overwritten, and
// offsets or pointers into the stream taken before a call may be stale after it. A refusal changes
// nothing.
bool MakeRoom(std::int64_t bytes) {
    QXVImmStreamRecord& s = QXVImmStream;
    if (!s.buffer || bytes < 0) return false;
    if (s.write >= 0 && s.write + bytes <= kQXVImmStreamBytes) return true;
    const bool open = s.count != 0 || s.prim != 0;
    const std::int64_t keep = open && s.start >= 0 && s.start <= s.write ? s.write - s.start : 0;
    if (keep + bytes > kQXVImmStreamBytes) return false;
    if (keep > 0) std::memmove(s.buffer, s.buffer + s.start, static_cast<std::size_t>(keep));
    if (open) {
        // For start 1000, write 1600 and a join slot at 1200, the primitive moves to 0, the slot
        // to 200 and write to 600. Zero means no slot and is not shifted.
        if (s.joinSlot != 0) s.joinSlot -= s.start;
        s.start = 0;
    }
    s.write = static_cast<std::int32_t>(keep);
    return true;
}

} // namespace

int QXVPrimDeviceType(std::uint32_t consoleCode) {
    for (const PrimRow& row : kPrimTable)
        if (row.console == consoleCode) return static_cast<int>(row.device);
    return static_cast<int>(PrimitiveType::PointList);
}

// Incomplete primitives are cut off: 7 vertices make 2 triangles. Short strips give 0 or less,
// which the callers must check before drawing.
int QXVPrimCount(std::uint32_t consoleCode, int n) {
    switch (consoleCode) {
    case kPrimLines:
        return n / 2;
    case kPrimLineStrip:
        return n - 1;
    case kPrimTriangles:
        return n / 3;
    case kPrimTriangleStrip:
    case kPrimTriangleFan:
    case kPrimQuads:
        return n - 2;
    default:
        return n;
    }
}

void QXVPrimBegin(std::uint32_t consoleCode, int count) {
    // Closes the old primitive before making room; otherwise MakeRoom would move its vertices
    // along to the front.
    QXVImmStream.prim = 0;
    QXVImmStream.count = 0;
    if (count > 0) MakeRoom(static_cast<std::int64_t>(count) * QXVDeclStride());
    QXVImmStream.prim = consoleCode;
    // The count is the promised number of vertices, set before they are written. The start is read
    // after MakeRoom, which may have moved the write offset.
    QXVImmStream.count = count;
    QXVImmStream.start = QXVImmStream.write;
    QXVImmStream.joinSlot = 0;
    QXVImmStream.reversed = 0;
}

void QXVPrimEnd() {
    const QXVImmStreamRecord& s = QXVImmStream;
    if (s.count != 0 && s.buffer) {
        const int primitives = QXVPrimCount(s.prim, s.count);
        // A primitive that could not be written whole is not drawn from
        // past the stream's end.
        const std::int64_t end = static_cast<std::int64_t>(s.start) + static_cast<std::int64_t>(s.count) * QXVDeclStride();
        // One too short to make a single primitive (a strip or fan of two
        // vertices) is not sent: the device takes no count below one.
        if (primitives > 0 && (s.start < 0 || end > kQXVImmStreamBytes))
            CountDrop();
        else if (primitives > 0)
            QXVDrawUP(QXVDeclCurrent, QXVPrimDeviceType(s.prim), primitives, s.buffer + s.start,
                      QXVDeclStride());
    }
    ClosePrimitive();
}

void QXVPrimEndCached() {
    QXVPrimEnd();
}

void QXVStripJoin(int n) {
    QXVImmStreamRecord& s = QXVImmStream;
    // Zero or a negative n asks for reversed winding, and its absolute value is the vertex count.
    const int r = n <= 0 ? 1 : 0;
    if (n < 0) n = -n;
    if (s.count == 0) {
        MakeRoom(static_cast<std::int64_t>(n) * QXVDeclStride());
        s.prim = kPrimTriangleStrip;
        s.start = s.write;
        s.count = n;
        s.joinSlot = 0;
        s.reversed = r;
        return;
    }
    const int stride = QXVDeclStride();
    // The repeated vertices, the reserved slot and the strip itself.
    MakeRoom(static_cast<std::int64_t>(n + 3) * stride);
    const int m = s.count - 2;
    if (m >= 1) {
        const bool even = m % 2 == 0;
        // With 4 vertices and r at 0, one copy and the slot put the new strip at index 6; with 5,
        // two copies put it at 8. With r at 1 both cases start at 7, an odd index, which flips the
        // winding.
        const int copies = (even && r == 1) || (!even && r == 0) ? 2 : 1;
        for (int i = 0; i < copies; ++i)
            RepeatLastVertex(stride);
    }
    // Leaves a gap of one vertex. The join has no area only if the gap receives a copy of the new
    // strip's first vertex.
    s.joinSlot = s.write;
    s.write += stride;
    s.reversed = r;
    s.count += 1 + n;
}

void QXVDrawUP(VertexDeclaration* declaration, int type, int primitiveCount, const void* data, int stride) {
    // A declaration made by QXVDeclWithMaterial has the material in its vertices, so nothing needs
    // settling for it.
    if (!CarriesMaterial(declaration)) QXVMaterialSettle();
    if (Magic::RenderCore::RenderDevice* device = QXVShaderDevice())
        device->DrawUserPrimitives(declaration, static_cast<PrimitiveType>(type), primitiveCount, data,
                                   stride);
}

// --- Declarations ---

void QXVVtxFormatCommit() {
    if (!QXVVtxAttrChanged) return;
    QXVVtxAttrChanged = 0;
    VertexElement elements[kQXVAttrKinds + 1];
    int count = 0;
    int offset = 0;
    for (int i = 0; i < kQXVAttrKinds; ++i) {
        if (QXVVtxAttrMode[i] == kAttrAbsent) continue;
        QXVVtxAttrDesc d = QXVVtxAttr[i];
        // The slot decides the kind, whatever the descriptor holds. List and offsets follow slot
        // order, which is why a display list finds position first: position, normal and texture
        // coordinate land at 0, 12 and 24, with a stride of 32.
        d.kind = static_cast<std::uint32_t>(kAttrPosition + i);
        QXVVtxAttrList[count] = d;
        elements[count] = ElementOf(d, offset);
        offset += ElementBytes(elements[count].type);
        ++count;
    }
    QXVVtxAttrListLength = count;
    elements[count] = Magic::RenderCore::kVertexElementListEnd;
    Magic::RenderCore::RenderDevice* device = QXVShaderDevice();
    // Registered before any declaration is kept, so that the device's release clears the pointers.
    QXVDeviceWatch(device);
    QXVDeclCurrent = device && count > 0 ? device->GetVertexDeclaration(elements, count + 1) : nullptr;
    g_stride = offset;
}

int QXVDeclStride() {
    return QXVDeclCurrent ? QXVDeclCurrent->GetStride(0) : g_stride;
}

void QXVDeclForget() {
    for (VertexDeclaration*& declaration : QXVDeclPredef)
        declaration = nullptr;
    QXVDeclCurrent = nullptr;
    // Both searches of the table stop at the count, so 0 empties it.
    g_materialDeclCount = 0;
}

VertexDeclaration* QXVDeclWithMaterial(VertexDeclaration* base) {
    if (!base) return nullptr;
    for (int i = 0; i < g_materialDeclCount; ++i)
        if (g_materialDecls[i].base == base) return g_materialDecls[i].withMaterial;
    Magic::RenderCore::RenderDevice* device = QXVShaderDevice();
    const std::vector<VertexElement>& from = base->GetElements();
    if (!device || g_materialDeclCount == kMaterialDecls || from.empty() || base->GetStreamCount() != 1)
        return nullptr;
    // The base's elements without their end marker, then the two of the material.
    std::vector<VertexElement> elements;
    for (const VertexElement& e : from)
        if (e.stream != Magic::RenderCore::kVertexElementEnd) elements.push_back(e);
    const int stride = base->GetStride(0);
    // For a base of 24 bytes, the four floats go at 24 and the single one at 40, making 44 in all.
    elements.push_back({0, stride, DeclType::Float4, DeclMethod::Default, DeclUsage::TexCoord, 6});
    elements.push_back({0, stride + 16, DeclType::Float1, DeclMethod::Default, DeclUsage::TexCoord, 7});
    elements.push_back(Magic::RenderCore::kVertexElementListEnd);
    VertexDeclaration* made = device->GetVertexDeclaration(elements.data(), static_cast<std::int32_t>(elements.size()));
    if (!made || made->GetStride(0) != stride + kQXVMaterialBytes) return nullptr;
    g_materialDecls[g_materialDeclCount++] = {base, made};
    return made;
}

void QXVDeclInit() {
    struct Attr {
        int kind;
        std::uint32_t countCode, compType;
        std::uint8_t fracBits;
    };
    constexpr Attr kPos = {kAttrPosition, 1, kCompFloat, 0};
    constexpr Attr kNrm = {kAttrNormal, 0, kCompFloat, 0};
    constexpr Attr kCol = {kAttrColor0, 1, 5, 0};
    constexpr Attr kTex = {kAttrTexCoord0, 1, kCompFloat, 0};
    constexpr Attr kTex12 = {kAttrTexCoord0, 1, kCompS16, 12};
    constexpr Attr kTex8 = {kAttrTexCoord0, 1, kCompS16, 8};
    constexpr Attr kNone = {0, 0, 0, 0};
    const Attr table[kQXVDeclPredefined + 1][4] = {
        {kNone},
        {kPos},
        {kPos, kNrm},
        {kPos, kCol},
        {kPos, kNrm, kCol},
        {kPos, kCol, kTex},
        {kPos, kCol, kTex12},
        {kPos, kCol, kTex8},
        {kPos, kNrm, kTex},
        {kPos, kNrm, kTex12},
        {kPos, kNrm, kTex8},
        {kPos, kNrm, kCol, kTex},
    };
    for (int n = 1; n <= kQXVDeclPredefined; ++n) {
        // Modes left from the previous row would add their attributes to this one.
        for (std::int32_t& mode : QXVVtxAttrMode)
            mode = kAttrAbsent;
        for (const Attr& a : table[n]) {
            // Rows shorter than four are filled up with zeros, so kind 0 marks an unused place.
            if (a.kind == 0) continue;
            QXVVtxAttr[a.kind - kAttrPosition] = {static_cast<std::uint32_t>(a.kind), a.countCode, a.compType,
                                                  a.fracBits};
            QXVVtxAttrMode[a.kind - kAttrPosition] = kAttrDirect;
        }
        QXVVtxAttrChanged = 1;
        QXVVtxFormatCommit();
        QXVDeclPredef[n] = QXVDeclCurrent;
    }
    // No declaration stays selected after this. The attribute tables still hold the last row, so
    // code that commits its own format must set the modes it needs.
    QXVDeclCurrent = nullptr;
    g_stride = 0;
}

void QXVDeclSelect(int n) {
    if (n < 1 || n > kQXVDeclPredefined) return;
    QXVDeclCurrent = QXVDeclPredef[n];
    // Gives QXVDeclStride an answer when no device made the declaration.
    g_stride = kPredefStride[n];
}
