// qzChunkModel: a model of a vertex chunk list and a polygon chunk list, laid
// out as in the game's 32-bit data, with the vertex work buffer the vertex
// chunks unpack into and the interpreters of both lists.
#pragma once
#include "platform/arena/ptr32.h"

#include <cstddef>
#include <cstdint>

struct qzChunkModel {
    Ptr32<std::uint32_t> vlist;  // vertex chunks (32-bit words); null = none
    Ptr32<std::uint16_t> plist;  // polygon chunks (16-bit words); null = none
    float center[3];
    float radius;                // 0 or less: never clipped
};
static_assert(sizeof(qzChunkModel) == 24);

// --- Vertex work buffer ---

// One unpacked vertex: position, normal and a packed ARGB colour.
struct qzVertexWork {
    float pos[3];
    float nrm[3];
    std::uint32_t colour;
    std::uint32_t reserved;
};
static_assert(sizeof(qzVertexWork) == 32);

constexpr int kQzVertexWorkEntries = 8192;
// The shared buffer (kQzVertexWorkEntries entries), null before qzVertexWorkInit.
extern qzVertexWork* qzVertexWorkBuffer;
// Allocates the buffer once (low arena); false when it cannot be had.
bool qzVertexWorkInit();

// --- Chunk drawing state ---

// State kept between chunks and models; qzChunkStateReset (run by the model
// drawing set-up) clears the marks and the last flags and makes all dirty.
struct qzChunkState {
    std::uint32_t blend;       // blend word: source code bits 11-13, destination 8-10
    std::uint32_t dirty;       // bit 0 lighting channels, bit 3 blend
    std::uint32_t lastFlags;   // flags byte of the last strip
    int colourNoNormal;        // a vertex chunk gave colours without normals
    int vertexColours;         // a vertex chunk gave colours
};
extern qzChunkState qzChunkDrawState;
void qzChunkStateReset();

// Remembered polygon lists (type 4 caches, type 5 draws), persisting between models.
constexpr int kQzPolyListSlots = 256;
extern const std::uint16_t* qzPolyListSlot[kQzPolyListSlots];
extern int qzPolyListCount;

// Switches of strip drawing that game code sets.
using qzStripLightHookFn = void (*)(int flags);
extern qzStripLightHookFn qzStripLightHook;  // replaces the channel set-up while lights are on
extern int qzLightMode;                      // 0, 1 or other: the lights' diffuse factor
extern int qzForceBlend;                     // non-zero: every strip blended
extern int qzForceBlendDst;                  // 1: destination code 3
extern int qzEventTextureSwitch;             // environment-mapped strips use pixel mode 3

// --- Chunk type codes ---

// Vertex chunks (low byte of the header word).
constexpr int kQzVertexChunkEnd = 255;
constexpr int kQzVertexPosColour = 35;
constexpr int kQzVertexPosNormal = 41;
constexpr int kQzVertexPosNormalColour = 42;
constexpr int kQzVertexWeighted = 44;
// Words of a polygon chunk list up to and with its end chunk, as the
// interpreter walks it; 0 when no end is found within the walk's limit.
std::size_t qzPolyListWords(const std::uint16_t* list);
// Every texture word of the list's tiny chunks becomes (word & keep) | value,
// within the words qzPolyListWords finds (nothing without an end).
void qzPolyListSetTextures(std::uint16_t* list, std::uint16_t keep, std::uint16_t value);
// Words of one vertex record of a vertex chunk type (0: a chunk that is skipped).
int qzVertexRecordWords(int type);

// Polygon chunks (low byte of the header word).
constexpr int kQzPolyChunkEnd = 255;
constexpr int kQzPolyBlend = 1;
constexpr int kQzPolyCacheList = 4;
constexpr int kQzPolyDrawList = 5;
constexpr int kQzPolyTinyFirst = 8, kQzPolyTinyLast = 15;
constexpr int kQzPolyMaterialFirst = 16, kQzPolyMaterialLast = 63;
constexpr int kQzPolyStrip = 64, kQzPolyStripUV = 65, kQzPolyStripUVHigh = 66;

// --- Unpacking and interpreting ---
// Every index a chunk names is checked against the work buffer: a chunk that
// would reach outside it stops the list and the result is -1 (else 0).

int qzVertexChunksUnpack(const std::uint32_t* list, qzVertexWork* work, int transform);
int qzVertexChunksUnpackPos(int transform, const std::uint32_t* list, qzVertexWork* work);
int qzPolyChunksDraw(const std::uint16_t* list, const qzVertexWork* work);
int qzPolyChunksDrawPos(const std::uint16_t* list, const qzVertexWork* work);

void qzStripMaterialSet(int flags);
void qzStripBlendSet(int flags);
void qzMaterialColorSet(std::uint16_t header, const std::uint16_t* data);

// Packed colour (bytes B, G, R, A from the lowest) from and to floats A, B, G, R in 0-1.
std::uint32_t qzColorFromFloats(const float abgr[4]);
void qzColorToFloats(std::uint32_t colour, float abgr[4]);
// A material colour (packed ARGB) as the colour override leaves it: replaced
// by the override record (control bit 0x10) or with the record added per
// channel (bit 0x20), each channel clamped to 0-1. The record (ConstantColor:
// alpha, red, green, blue) holds 0-1 floats, as game code fills it. Both model
// kinds send their material colour through here.
std::uint32_t qzMaterialColorOverride(std::uint32_t argb);
