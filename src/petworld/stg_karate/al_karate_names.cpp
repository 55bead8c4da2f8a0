// The opponents' name file: read whole into a block, its offset table turned
// to native order once per read and checked against the file's size, and a
// name by its index.
#include "src/petworld/stg_karate/al_karate.h"

#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "src/core/file_ctl.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr const char* kSource = "Vobi/stg_karate/al_karate_name";

struct NameFile {
    unsigned char* block = nullptr;
    std::size_t size = 0; // the bytes read
    int count = 0;        // names the offset table holds
};
NameFile g_names;

std::uint32_t HighFirst(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The offsets in native order, once, right after the read. The table ends
// where the first name begins; an offset that leads outside the file, or
// into the table, leaves that name out (zero). A file too short for one
// offset holds no names.
int TurnOffsets(unsigned char* block, std::size_t size) {
    if (size < 4) return 0;
    const std::uint32_t first = HighFirst(block);
    if (first < 4 || first > size) return 0;
    const int count = static_cast<int>(first / 4);
    for (int i = 0; i < count; ++i) {
        std::uint32_t offset = HighFirst(block + 4 * i);
        if (offset < first || offset >= size) offset = 0;
        std::memcpy(block + 4 * i, &offset, 4);
    }
    return count;
}

} // namespace

bool KarateNameFileLoad(const char* name) {
    KarateNameFileFree();
    int size = 0;
    if (!name || QXVFileGetSize(name, &size) != 0 || size <= 0) return false;
    const std::size_t capacity = ((static_cast<std::size_t>(size) + 31) & ~std::size_t{31}) + 4;
    auto* block = static_cast<unsigned char*>(MemCallocTagged(1, capacity, kSource, __LINE__));
    if (!block) return false;
    int read = 0;
    if (FileReadToBuffer(name, block, capacity, &read) != 0 || read <= 0) {
        MemFreeTagged(block, kSource, __LINE__);
        return false;
    }
    g_names.block = block;
    g_names.size = static_cast<std::size_t>(read);
    g_names.count = TurnOffsets(block, g_names.size);
    return true;
}

void KarateNameFileFree() {
    if (g_names.block) MemFreeTagged(g_names.block, kSource, __LINE__);
    g_names = {};
}

const char* KarateNameGet(int index, int* length) {
    if (length) *length = 0;
    if (!g_names.block || index < 0 || index >= g_names.count) return nullptr;
    std::uint32_t offset;
    std::memcpy(&offset, g_names.block + 4 * index, 4);
    if (offset == 0) return nullptr;
    const auto* name = reinterpret_cast<const char*>(g_names.block + offset);
    const void* end = std::memchr(name, 0, g_names.size - offset);
    if (!end) return nullptr; // no terminating zero inside the file
    if (length) *length = static_cast<int>(static_cast<const char*>(end) - name) + 1;
    return name;
}
