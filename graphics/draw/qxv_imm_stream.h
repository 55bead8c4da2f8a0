// The immediate-mode emulation: the per-frame vertex stream that all immediate
// drawing writes into, the vertex declarations chosen from the console's
// attribute descriptors, the console primitive codes, display-list replay
// with its geometry cache, and the set of models transformed on the CPU.
//
// Writing protocol (every writer):
//   1. select a declaration (QXVDeclSelect, or describe the attributes in
//      QXVVtxAttr / QXVVtxAttrMode, set QXVVtxAttrChanged and QXVVtxFormatCommit);
//   2. open: prim = console code, count = vertices to come, start = write,
//      joinSlot = 0, reversed = 0 (or QXVPrimBegin);
//   3. write each vertex packed at buffer + write, advancing write;
//   4. QXVPrimEnd draws and closes the primitive.
// Vertex elements in the stream: position 12 bytes, normal 12, colour 4
// (packed ARGB, alpha on top), texture coordinate 8 (4 for a one-component one).
#pragma once
#include <cstdint>

#include "graphics/texture/qxv_tex_binding.h"

namespace Magic::RenderCore {
class VertexDeclaration;
class VertexBuffer;
} // namespace Magic::RenderCore

// --- The stream ---

struct QXVImmStreamRecord {
    std::uint8_t* buffer;  // kQXVImmStreamBytes, one frame's vertices
    std::uint32_t prim;    // console code of the open primitive, 0 = none
    std::int32_t count;    // vertices of the open primitive
    std::int32_t start;    // byte offset of its first vertex
    std::int32_t write;    // byte offset of the next vertex byte
    std::int32_t joinSlot; // slot reserved by the last strip join, 0 = none
    std::int32_t reversed; // 1 while the appended strip has reversed winding
};
extern QXVImmStreamRecord QXVImmStream;
constexpr std::int32_t kQXVImmStreamBytes = 0x1400000;

// Start-up: allocates the buffer (once) and clears the record; false when the
// buffer cannot be had. Shutdown frees it.
bool QXVImmStreamCreate();
void QXVImmStreamDestroy();
// After a present: no open primitive, writing from the start; also counts the
// frame (QXVFrameStamp) and logs the frame's dropped primitives, if any.
void QXVImmStreamReset();
// Makes room for `bytes` more at the write offset. The device copies a
// primitive's vertices when it is drawn, so the stream need not hold a whole
// frame: when the bytes do not fit, writing starts over at the front (an open
// primitive is moved there with it). False, with the drop counted, only for
// a primitive larger than the whole stream.
bool QXVImmStreamRoom(std::int64_t bytes);
// Primitives dropped because they could not fit the stream, since start-up.
extern std::uint32_t QXVImmStreamDropped;
// Frames presented so far; stamped on the geometry cache's entries.
extern std::uint32_t QXVFrameStamp;

// Console primitive codes.
constexpr std::uint32_t kPrimQuads = 0x80;
constexpr std::uint32_t kPrimTriangles = 0x90;
constexpr std::uint32_t kPrimTriangleStrip = 0x98;
constexpr std::uint32_t kPrimTriangleFan = 0xA0;
constexpr std::uint32_t kPrimLines = 0xA8;
constexpr std::uint32_t kPrimLineStrip = 0xB0;
constexpr std::uint32_t kPrimPoints = 0xB8;

// The device primitive (PrimitiveType code 0-5) of a console code and the
// number of primitives n vertices make; an unknown code draws n points.
int QXVPrimDeviceType(std::uint32_t consoleCode);
int QXVPrimCount(std::uint32_t consoleCode, int vertices);

// Opens a primitive of `count` vertices at the write offset (making room for
// them in the current declaration's stride).
void QXVPrimBegin(std::uint32_t consoleCode, int count);
// Draws the open primitive from the stream (nothing when count is 0) and
// closes it; the buffer and the write offset stay.
void QXVPrimEnd();
// The same, for the chunk-model strip emitters.
void QXVPrimEndCached();
// Appends the next strip of |n| vertices to the open strip with degenerate
// triangles (n <= 0: reversed winding), or opens a strip. The writer puts the
// new strip's first vertex both in the reserved slot (joinSlot) and in its place.
void QXVStripJoin(int n);
// Forwards to the device's DrawUserPrimitives (type: PrimitiveType code).
void QXVDrawUP(Magic::RenderCore::VertexDeclaration* declaration, int type, int primitiveCount,
               const void* data, int stride);

// --- Vertex declarations ---

// Attribute kinds (console order) and descriptor codes.
constexpr int kAttrPosition = 9;
constexpr int kAttrNormal = 10;
constexpr int kAttrColor0 = 11;
constexpr int kAttrColor1 = 12;
constexpr int kAttrTexCoord0 = 13; // to 20 for coordinates 0-7
constexpr int kQXVAttrKinds = 12;
// Mode words: 0 absent, 1 direct, 2 8-bit index, 3 16-bit index.
constexpr int kAttrAbsent = 0;
constexpr int kAttrDirect = 1;
constexpr int kAttrIndex8 = 2;
constexpr int kAttrIndex16 = 3;
constexpr std::uint32_t kCompFloat = 4;
constexpr std::uint32_t kCompS16 = 3;

struct QXVVtxAttrDesc {
    std::uint32_t kind;      // 9 to 20
    std::uint32_t countCode; // position 1 xyz / 0 xy; normal 0 xyz; colour 1 rgba; texcoord 1 st / 0 s
    std::uint32_t compType;  // 4 float, 3 signed 16-bit
    std::uint8_t fracBits;   // integer texture coordinates: 8 or 12
};
// Descriptors and mode words in kind order (index = kind - 9).
extern QXVVtxAttrDesc QXVVtxAttr[kQXVAttrKinds];
extern std::int32_t QXVVtxAttrMode[kQXVAttrKinds];
extern int QXVVtxAttrChanged;
// The enabled descriptors in kind order after the last commit.
extern QXVVtxAttrDesc QXVVtxAttrList[kQXVAttrKinds];
extern int QXVVtxAttrListLength;

// The eleven predefined declarations, [1] to [11] ([0] unused):
//  1 position; 2 position, normal; 3 position, colour; 4 position, normal,
//  colour; 5-7 position, colour, texcoord (float; s16 with 12; s16 with 8
//  fraction bits); 8-10 position, normal, texcoord (same three kinds);
//  11 position, normal, colour, texcoord.
constexpr int kQXVDeclPredefined = 11;
extern Magic::RenderCore::VertexDeclaration* QXVDeclPredef[kQXVDeclPredefined + 1];
// The declaration the stream's vertices are written in (null = none).
extern Magic::RenderCore::VertexDeclaration* QXVDeclCurrent;
// Builds the predefined declarations, then clears the current one.
void QXVDeclInit();
// Makes predefined declaration n (1-11) current.
void QXVDeclSelect(int n);
// When the attributes changed: compacts them and makes their declaration current.
void QXVVtxFormatCommit();
// Bytes per vertex of the current declaration (0 for none).
int QXVDeclStride();
// Forgets the predefined and current declarations (their device released them).
void QXVDeclForget();
// `base` with material colour 0 after its elements (four floats, then a float
// 1 marking it; see QXVMaterialCarry), made once per base; null without a
// device or for a declaration of more than one stream.
constexpr int kQXVMaterialBytes = 20;
Magic::RenderCore::VertexDeclaration* QXVDeclWithMaterial(Magic::RenderCore::VertexDeclaration* base);

// --- Display lists ---

// Console attribute arrays, kinds 9 to 20 (index = kind - 9).
struct QXVVtxArrayRecord {
    const void* base;
    std::int32_t stride;
    std::int32_t start;
    // Elements the array holds; -1 when not known. A display list's index at
    // or past it reads as a zero element instead of outside the array.
    std::int32_t count = -1;
};
extern QXVVtxArrayRecord QXVVtxArray[kQXVAttrKinds];

// Reads element `index` of the texture-coordinate-0 array (two s16) and
// writes trunc(u × scale) / 255, trunc(v × scale) / 255 at the write offset.
void QXVTexCoordPush(int index, float scale);

// A display list converted into device geometry.
struct QXVPrimRecord {
    Magic::RenderCore::VertexDeclaration* declaration;
    std::int32_t primitive; // PrimitiveType code
    std::int32_t primitiveCount;
    std::int32_t vertexCount;
    std::int32_t stride;
    std::uint8_t* data; // heap copy until the vertex buffer exists
    Magic::RenderCore::VertexBuffer* buffer;
};
// Empty record: takes the open primitive (drawing it when `draw`). Record
// with data: draws it from memory when `draw`, then makes its vertex buffer
// and frees the data. Record with a buffer: draws it when `draw`.
void QXVPrimFlush(QXVPrimRecord* record, int draw);
// Replays a console display list (opcodes 0x00, 0x90 triangles, 0x98 strip);
// converted once and drawn from at most two cached buffers afterwards while
// the cache is on. Replay stops at an unknown opcode or a command that runs
// past `size`.
void QXVDisplayListDraw(const std::uint8_t* list, int size);
// On at start; the colour- and coordinate-patched model draws turn it off
// around their draw.
extern int QXVGeometryCacheEnabled;
// Destroys every cached list and chunk model's strips and empties the
// CPU-transform set (stage end).
void QXVGeometryCacheClear();
// Destroys every cached list only (their device is released).
void QXVGeometryCacheDrop();
// Number of display lists cached (for diagnostics and tests).
int QXVGeometryCacheSize();

// --- CPU-transform set ---

// Models whose vertices or texture coordinates are rewritten at run time are
// always transformed on the CPU.
void QXVCpuTransformSetAdd(const void* model);
int QXVCpuTransformSetHas(const void* model);
