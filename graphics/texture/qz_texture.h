// The global texture table and the texture memory list in front of it: every
// loaded texture has one table record (its description and device texture),
// reached through a memory record that counts the lists using it, so lists
// naming the same global id share one device texture.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/texture/qz_texlist.h"

namespace Magic::RenderCore {
class Texture;
}

inline constexpr int kTextureTableRecords = 2048;

// A texture's description: filled from a picture archive's ".inf" record or
// from a console texture header, then completed by the decoder.
struct qzTextureDesc {
    std::uint32_t format;   // format code; for "PVRT" the data format in the top byte
    std::uint32_t reserved; // kept 0
    std::uint32_t kind;     // "PVRT": pixel format code; "GVRT": console format number
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t size;  // bytes of the device texture's top level once decoded
    std::uint32_t flags; // bit 31: full mip chain; bit 15: palette texture
    Magic::RenderCore::Texture* texture;
};

inline constexpr std::uint32_t kTexDescFlagMipChain = 0x80000000u;
inline constexpr std::uint32_t kTexDescFlagPalette = 0x8000u;
// Textures whose description flags are exactly this are not destroyed by
// qzTextureReleaseAll (their owner keeps them).
inline constexpr std::uint32_t kTexDescFlagKept = 0x10000u;

struct qzTextureRecord {
    std::int32_t id; // global texture id, -1 = free
    qzTextureDesc desc;
    std::int32_t refCount;
};

struct qzTextureMemRecord {
    std::uint32_t word0;     // kept 0
    std::uint32_t word1;     // kept 0
    std::int32_t palette;    // -1 = none
    qzTextureRecord* record; // null = free
    std::int32_t useCount;
    std::uint32_t word5; // kept 0
};

// The two tables as handed over by game start (kTextureTableRecords each; the
// memory list must lie below 4 GiB, as list entries point at its records).
extern qzTextureRecord* qzTextureTable;
extern qzTextureMemRecord* qzTextureMemList;
// Textures in use, the last error (7 = no free record) and the index of the
// last list entry released without a table record.
extern std::int32_t qzTexturesInUse;
extern std::int32_t qzTextureError;
extern std::int32_t qzTextureMissingIndex;
inline constexpr std::int32_t kTextureErrorNoFreeRecord = 7;

// Make the block the current table (every id -1, the rest 0) or memory list
// (every record 0, 0, -1, null, 0, 0).
void qzTextureTableInit(qzTextureRecord* block);
void qzTextureListInit(qzTextureMemRecord* block);

// Index of the memory record whose table record has the id, -1 if none.
int qzTextureFind(int id);
// First memory record without a table record; with `record` also the first
// free table record. Both found: the index; else error 7 and -1.
int qzTextureFindFree(qzTextureRecord** record);
// A free memory record linked to a free table record holding `id` (unless
// -1), reference and use count 1; the index or -1.
int qzTextureAlloc(int id);
// The description of the table record with that id, null if none.
qzTextureDesc* qzTextureDescGet(int id);
// The memory record of `id` when a list holds it already (its device texture
// destroyed, to be replaced; reference and use count + 1), else a new one
// (qzTextureAlloc). Id -1 always gets a new record. The index or -1.
int qzTextureClaim(int id);
// Deletes the description's device texture, if any.
void qzTextureDestroy(qzTextureDesc* desc);

// One console texture file ("GBIX", then "GVRT" or "PVRT"; `size` bytes) into
// the memory record of `index` (an existing record's device texture is
// replaced) or a new one; null when the data holds no texture or no record
// is free.
qzTextureMemRecord* qzTextureFromConsole(int index, const void* data, std::size_t size);

// A console palette chunk ("GVPL") read into a record.
struct qzPaletteRecord {
    std::uint16_t type;
    std::uint16_t fields[3];
    const std::uint8_t* data; // the palette bytes inside the chunk
    std::uint32_t size;       // their count
};
// -1 when the chunk is not "GVPL" or is cut short; else 0 with the record
// filled (fields in host order; the chunk itself is left as it is).
int qzPaletteLoad(qzPaletteRecord* palette, const void* chunk, std::size_t size);

// The bind record of each texture stage that multi-texture strips fill
// (qzTextureBindTinyStage) and bind when drawn.
struct QXVTexBinding;
QXVTexBinding* qzStageBinding(int stage);
