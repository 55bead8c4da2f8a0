// The kart loading backdrop loader. Every size and offset read from the file
// is checked against the decompressed data before it is used, and the texture
// list's block is kept with the list (the list's entries and names point into
// it), so nothing is read after its release.
#include "src/CartCommon/carLoadBack.h"

#include "engine/Base/Log.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/arena/ptr32.h"
#include "platform/memory/game_alloc.h"
#include "src/core/console_conv.h"
#include "src/core/file_ctl.h"
#include "src/core/prs.h"

#include <cstring>

namespace {

constexpr const char* kSource = "carLoadBack";

// Compares by subtraction, because offset + length could wrap. With size 16, offset 8 and length
// 12, 12 exceeds the remaining 8 and the range is refused. A zero length at offset == size passes.
bool Inside(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    return offset <= size && length <= size - offset;
}

void Refuse(const char* what) { Magic::Base::Log(Magic::Base::kLogError, "carLoadBack", "backdrop refused: %s", what); }

// Copied bytewise because the header's offsets into the data are not checked for alignment.
std::uint32_t Word(const unsigned char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

} // namespace

int KartBackdropBuild(const void* data, std::size_t size, KartBackdrop* out) {
    *out = {};
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (!data || size < sizeof(KartBackdropHeader)) {
        Refuse("shorter than its header");
        return 0;
    }
    KartBackdropHeader h;
    std::memcpy(&h, bytes, sizeof h);
    // The minimum of 4 bytes guarantees that the root word read next exists.
    if (h.objectSize < 4 || h.objectSize % 4 != 0 || !Inside(h.objectOffset, h.objectSize, size)) {
        Refuse("object block outside the data");
        return 0;
    }
    // The block's first word is the root node's offset from the block's start, not from the data's
    // start.
    const std::uint32_t root = Word(bytes + h.objectOffset);
    if (root % 4 != 0 || !Inside(root, sizeof(qzObject), h.objectSize)) {
        Refuse("root node outside the object block");
        return 0;
    }
    // The archive has no size field: only its start is checked, and it runs to the end of the
    // data. With texSize 0 the other texture fields are ignored.
    if (h.texSize != 0 && (h.texSize < 4 || !Inside(h.texOffset, h.texSize, size) || h.archiveOffset >= size)) {
        Refuse("texture blocks outside the data");
        return 0;
    }

    void* objectBlock = MemAllocTagged(h.objectSize + 8u, kSource, 21);
    if (!objectBlock) return 0;
    // The conversion rewrites the tree in place, so it works on a copy and the caller's const data
    // stays as it was.
    std::memcpy(objectBlock, bytes + h.objectOffset, h.objectSize);
    auto* object = reinterpret_cast<qzObject*>(static_cast<unsigned char*>(objectBlock) + root);
    if (!ConvChunkObject(object, objectBlock, h.objectSize)) {
        Refuse("damaged object tree");
        MemFreeTagged(objectBlock, kSource, 49);
        return 0;
    }
    if (h.texSize == 0) {
        *out = {object, nullptr, objectBlock, nullptr};
        return 1;
    }

    auto* texBlock = static_cast<unsigned char*>(MemAllocTagged(h.texSize + 8u, kSource, 48));
    if (!texBlock) {
        MemFreeTagged(objectBlock, kSource, 49);
        return 0;
    }
    std::memcpy(texBlock, bytes + h.texOffset, h.texSize);
    // Usable only once both blocks exist. It returns 0 for the caller to pass on, and out is still
    // cleared from the top of the function.
    auto fail = [&](const char* what) {
        Refuse(what);
        MemFreeTagged(texBlock, kSource, 76);
        MemFreeTagged(objectBlock, kSource, 77);
        return 0;
    };
    const std::uint32_t record = Word(texBlock);
    if (record % 4 != 0 || !Inside(record, sizeof(qzTexList), h.texSize)) return fail("list record outside its block");
    auto* list = reinterpret_cast<qzTexList*>(texBlock + record);
    // Until it is replaced below, this field holds an offset into the block and must be read raw,
    // not followed as a pointer.
    const std::uint32_t entries = list->textures.raw;
    // The count comes from the file, so the product is made in 64 bits; in 32 bits a large count
    // could wrap to a small size and pass.
    if (entries % 4 != 0 || !Inside(entries, static_cast<std::uint64_t>(list->count) * sizeof(qzTexName), h.texSize))
        return fail("list entries outside their block");
    auto* names = reinterpret_cast<qzTexName*>(texBlock + entries);
    for (std::uint32_t i = 0; i < list->count; ++i) {
        const std::uint32_t name = names[i].name.raw;
        // The first test keeps the subtraction from wrapping; the search then demands a
        // terminating zero before the block ends.
        if (name >= h.texSize || !std::memchr(texBlock + name, 0, h.texSize - name)) return fail("entry name outside its block");
        names[i].name = reinterpret_cast<const char*>(texBlock + name);
    }
    // The list needs real addresses in place of offsets before the archive loader receives it.
    list->textures = names;
    if (qzTexArchiveLoad(bytes + h.archiveOffset, size - h.archiveOffset, list, list->count) != 1)
        return fail("texture archive not loaded");
    *out = {object, list, objectBlock, texBlock};
    return 1;
}

int KartBackdropLoad(const char* name, void* work, std::size_t workSize, KartBackdrop* out) {
    *out = {};
    int read = 0;
    unsigned char* scratch = FileScratchArea();
    if (!scratch || FileReadToBuffer(name, scratch, kFileScratchSize, &read) != 0) return 0;
    std::size_t written = 0;
    if (PrsDecode(scratch, static_cast<std::size_t>(read), work, workSize, &written) != kPrsOk) {
        Refuse("compressed data damaged or larger than the work buffer");
        return 0;
    }
    // Passes the decoded length, not workSize, so stale bytes behind the data cannot satisfy a
    // range check.
    return KartBackdropBuild(work, written, out);
}

void KartBackdropFree(KartBackdrop* backdrop) {
    // The textures go first because the list itself lies inside texBlock. A cleared backdrop
    // passes through all three tests untouched, so freeing twice does nothing.
    if (backdrop->texList) qzTexListRelease(backdrop->texList);
    if (backdrop->texBlock) MemFreeTagged(backdrop->texBlock, kSource, 82);
    if (backdrop->objectBlock) MemFreeTagged(backdrop->objectBlock, kSource, 76);
    *backdrop = {};
}
