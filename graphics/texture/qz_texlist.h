// qzTexList: a texture list naming the textures of models and sprites, laid
// out as in the game's 32-bit data, and the calls that fill, release and
// select its entries.
#pragma once
#include "platform/arena/ptr32.h"

#include <cstddef>
#include <cstdint>

struct qzTextureMemRecord;

struct qzTexName {
    Ptr32<const char> name; // with attribute bit 30: an in-memory texture record
    std::uint32_t attr;
    // Before loading: the global texture id the entry asks for (-1 = none);
    // after: the texture memory record the loaders filled in.
    Ptr32<qzTextureMemRecord> texture;
};
static_assert(sizeof(qzTexName) == 12);

struct qzTexList {
    Ptr32<qzTexName> textures;
    std::uint32_t count;
};
static_assert(sizeof(qzTexList) == 8);

// Attribute bit 30: the name field points to an in-memory texture record.
inline constexpr std::uint32_t kTexNameInMemory = 0x40000000u;

// An in-memory picture named by a list entry (attribute bit 30): its pixels
// and the words the texture description takes from it.
struct qzTexMemoryPicture {
    Ptr32<const void> pixels;
    std::uint32_t format; // the description's format code; its low 4 bits the console kind (0 = 5)
    std::uint32_t height;
    std::uint32_t word3;
    std::uint32_t width;
};
static_assert(sizeof(qzTexMemoryPicture) == 20);

// Releases every texture of the texture table.
void qzTextureReleaseAll();

// Fills every entry by its own name: an in-memory picture, else the picture
// archive "prs\<name>.pak", else the console file "<name>.GVR". Returns 1.
int qzTexListLoad(qzTexList* list);
// Fills the list from the picture archive "prs\<name>.pak": one entry per
// record of its ".inf" member, at most `capacity` (the entries the list has
// room for). 0 when the archive does not exist, 1 otherwise.
int qzTexListLoadPak(const char* name, qzTexList* list, std::uint32_t capacity);
// Loads the textures of a console texture archive ("GVMH"/"PVMH", `size`
// bytes) into the list, at most `capacity` entries. 1 when every texture the
// header announces was loaded, -1 when the data or list is missing or the
// archive ends first.
int qzTexArchiveLoad(const void* data, std::size_t size, qzTexList* list, std::uint32_t capacity);
// Drops each entry's reference (destroying a texture no list uses any more)
// and clears the entries. 1, or -1 when an entry had no table record.
int qzTexListRelease(qzTexList* list);

// The current list and texture of the current material.
void qzTexListSetCurrent(qzTexList* list);
int qzTextureSetCurrent(int index);
// Binds texture `index` of the current list to stage 0-7; wrap codes 0 clamp,
// 1 repeat, 2 mirror.
void qzTextureSelect(int index, int wrapU, int wrapV, int stage);
// The chunk models' texture chunk: texture (word & 0x1FFF) of the current list
// on stage 0 with the wrap flags (0x1000 clamp V, 0x2000 clamp U, 0x4000
// mirror V, 0x8000 mirror U); its description becomes the current one.
void qzTextureBindTiny(int word, int flags);
// The same into stage `stage`'s bind record of a multi-texture strip.
void qzTextureBindTinyStage(int word, int flags, int stage);
// The description made current by the last qzTextureBindTiny (null = none).
const struct qzTextureDesc* qzTinyTextureDesc();
