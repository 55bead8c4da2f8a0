// The kart loading backdrop: one PRS file holding a console object tree with
// its chunk models, a texture list and a texture archive. The object is
// converted in place in a block of its own; the texture list lives in a
// second block that stays with the list until both are freed together.
#pragma once
#include <cstddef>
#include <cstdint>

struct qzObject;
struct qzTexList;

struct KartBackdrop {
    qzObject* object;    // the root node, inside objectBlock
    qzTexList* texList;  // null for a backdrop without textures; inside texBlock
    void* objectBlock;
    void* texBlock;
};

// The header after decompression: offsets from the data's start.
struct KartBackdropHeader {
    std::uint32_t objectOffset;
    std::uint32_t objectSize; // a multiple of 4
    std::uint32_t texOffset;
    std::uint32_t texSize;    // 0: no textures
    std::uint32_t archiveOffset;
};
static_assert(sizeof(KartBackdropHeader) == 20);

// Reads `name` into the scratch area, decompresses it into `work` (`workSize`
// bytes) and builds the backdrop: 1, or 0 with `out` cleared and nothing kept.
int KartBackdropLoad(const char* name, void* work, std::size_t workSize, KartBackdrop* out);
// The backdrop from `size` bytes of decompressed data: every offset and size
// of the header, and of the list's record and names, must lie inside the data
// and its block. 1, or 0 with `out` cleared and what was allocated released.
int KartBackdropBuild(const void* data, std::size_t size, KartBackdrop* out);
// Releases the list's textures and both blocks; `out` cleared.
void KartBackdropFree(KartBackdrop* backdrop);
