// AFS archive reader: the table is little-endian; the count and every span
// must lie within the archive or the whole archive is refused.
#include "platform/audio/afs_archive.h"

#include "platform/audio/file_bytes.h"

#include <cstring>
#include <fstream>

namespace platform::audio {


// Checks an archive's whole table, then keeps a copy of the bytes and the spans that point into
// it. OpenFile reads a file whole and passes it through the same checks. Entry hands out pointers
// into the copy, so they hold only until the next Open or Close.
bool AfsArchive::Open(const std::uint8_t* data, std::size_t size, std::string* error) {
    Close();
    if (!data || size < 8) return RefuseFile(error, "AFS archive truncated");
    if (std::memcmp(data, "AFS\0", 4) != 0) return RefuseFile(error, "not an AFS archive");
    const std::uint32_t count = ReadLE32(data + 4);
    if (count > kAfsMaxFiles || 8 + std::uint64_t{count} * 8 > size) return RefuseFile(error, "AFS file count exceeds the archive");
    std::vector<Span> entries(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const Span s{ReadLE32(data + 8 + i * 8), ReadLE32(data + 12 + i * 8)};
        // Added in 64 bits: an offset of 0xFFFFFFF0 with a size of 0x20 would wrap to 0x10 in 32
        // bits and pass.
        if (std::uint64_t{s.offset} + s.size > size) return RefuseFile(error, "AFS entry outside the archive");
        entries[i] = s;
    }
    // Reached only once every entry has passed; a refused archive leaves the object empty, as
    // Close ran first.
    bytes_.assign(data, data + size);
    entries_ = std::move(entries);
    return true;
}

bool AfsArchive::OpenFile(const std::string& hostPath, std::string* error) {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) return RefuseFile(error, "AFS archive missing");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Open(bytes.data(), bytes.size(), error);
}

void AfsArchive::Close() {
    bytes_.clear();
    entries_.clear();
}

const std::uint8_t* AfsArchive::Entry(int index, std::size_t* size) const {
    if (index < 0 || index >= Count()) {
        if (size) *size = 0;
        return nullptr;
    }
    if (size) *size = entries_[index].size;
    return bytes_.data() + entries_[index].offset;
}

} // namespace platform::audio
