// The game's file loaders: plain files and PRS files into a buffer or a new
// block, through the loaders' scratch area.
#include "src/core/file_ctl.h"

#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "src/core/swap_once.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Loads whole files by asking for the size, refusing what does not fit, and reading through
// FileReadToBuffer. The block loaders and the PRS loaders stage their data in one shared scratch
// area, so each such load destroys what the last one left there. Results are copied or expanded
// out of it before returning, and the conversion marks of the filled range are dropped, because a
// mark left from earlier data at the same address would concern bytes that are gone.
constexpr const char* kSource = "file_ctl";
constexpr int kLineLoadAlloc = 1041;
constexpr int kLineLoadRelease = 1055;
constexpr int kLineFree = 1091;
constexpr int kLineLoadPrsAlloc = 1128;

void FileError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void FileError(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::fputs("file_ctl: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

// Rounds up to a multiple of unit, which must not be 0: 5 with unit 4 gives 8, while 8 stays 8.
constexpr std::size_t RoundUp(std::size_t v, std::size_t unit) { return (v + unit - 1) / unit * unit; }

// The size QXVFileGetSize reports (rounded up to 4), or -1 when missing.
int FileSize(const char* name) {
    int size = -1;
    if (QXVFileGetSize(name, &size) != 0) return -1;
    return size;
}

} // namespace

unsigned char* TextWorkArea() { return FileScratchArea(); }

unsigned char* FileScratchArea() {
    // The allocation runs once, on the first call. A null result is kept as well, so later calls
    // do not try again.
    static auto* const area = static_cast<unsigned char*>(platform::LowAllocAligned(kFileScratchSize, 32));
    return area;
}

// --- Plain and PRS files ---

int FileReadToBuffer(const char* name, void* buffer, std::size_t capacity, int* sizeOut) {
    // Cleared first, so that a caller sees 0 bytes when the load fails before any reading.
    if (sizeOut) *sizeOut = 0;
    const int size = FileSize(name);
    if (size < 0 || !buffer) return -1;
    // The size compared is already rounded up to 4: a 10-byte file counts as 12 and is refused by
    // a buffer of 10.
    if (static_cast<std::size_t>(size) > capacity) {
        FileError("%s (%d bytes) does not fit its buffer of %zu bytes", name, size, capacity);
        return -1;
    }
    int read = 0;
    const int result = QXVFileReadAsync(name, buffer, &read, capacity);
    if (sizeOut) *sizeOut = read;
    if (result == 0) QXVSwapMarksForget(buffer, static_cast<std::size_t>(read));
    return result;
}

void* FileLoad(const char* name, std::size_t* sizeOut) {
    const int size = FileSize(name);
    if (size < 0) return nullptr;
    unsigned char* scratch = FileScratchArea();
    if (!scratch) return nullptr;
    if (static_cast<std::size_t>(size) > kFileScratchSize) {
        FileError("%s (%d bytes) is larger than the scratch area", name, size);
        return nullptr;
    }
    auto* block = static_cast<unsigned char*>(MemAllocTagged(static_cast<std::size_t>(size), kSource, kLineLoadAlloc));
    if (!block) return nullptr;
    int read = 0;
    // FileReadToBuffer asks for the size again and checks it against the scratch area, not against
    // the block. The test of read against size keeps the copy below inside the block should the
    // file have grown in between.
    if (FileReadToBuffer(name, scratch, kFileScratchSize, &read) != 0 || read > size) {
        MemFreeTagged(block, kSource, kLineLoadRelease);
        return nullptr;
    }
    std::memcpy(block, scratch, static_cast<std::size_t>(read));
    // Clears the bytes that rounding added: a 10-byte file in a 12-byte block gets 2 zeros.
    std::memset(block + read, 0, static_cast<std::size_t>(size - read));
    QXVSwapMarksForget(block, static_cast<std::size_t>(size));
    if (sizeOut) *sizeOut = static_cast<std::size_t>(read);
    return block;
}

void FileFree(void* block) { MemFreeTagged(block, kSource, kLineFree); }

void* FileLoadPrs(const char* name, std::size_t* sizeOut) {
    const int size = FileSize(name);
    if (size < 0) return nullptr;
    unsigned char* scratch = FileScratchArea();
    if (!scratch) return nullptr;
    // The stream goes to the top of the scratch area and expands into its
    // bottom; the output may not reach the stream.
    const std::size_t span = RoundUp(static_cast<std::size_t>(size), 2048);
    if (span > kFileScratchSize) {
        FileError("%s (%d bytes) is larger than the scratch area", name, size);
        return nullptr;
    }
    // A 5000-byte stream has a span of 6144, three units of 2048, and starts that far before the
    // end of the area. The output may then use the 2,091,008 bytes below it.
    unsigned char* stream = scratch + kFileScratchSize - span;
    int read = 0;
    if (FileReadToBuffer(name, stream, span, &read) != 0) return nullptr;
    std::size_t expanded = 0;
    const PrsStatus status =
        PrsDecode(stream, static_cast<std::size_t>(read), scratch, kFileScratchSize - span, &expanded);
    // The block is allocated only after decoding has succeeded, since the expanded size is not
    // known earlier; a failure here has nothing to release.
    if (status != kPrsOk) {
        FileError("%s: damaged or oversized PRS stream (%d)", name, static_cast<int>(status));
        return nullptr;
    }
    // The block is padded to a multiple of 4, but sizeOut reports the expanded size without the
    // padding.
    const std::size_t n = RoundUp(expanded, 4);
    auto* block = static_cast<unsigned char*>(MemAllocTagged(n, kSource, kLineLoadPrsAlloc));
    if (!block) return nullptr;
    std::memcpy(block, scratch, expanded);
    std::memset(block + expanded, 0, n - expanded);
    QXVSwapMarksForget(block, n);
    if (sizeOut) *sizeOut = expanded;
    return block;
}

int FileLoadPrsInto(const char* name, void* buffer, std::size_t capacity, std::size_t* sizeOut) {
    unsigned char* scratch = FileScratchArea();
    if (!scratch || !buffer) return -1;
    // A destination inside the scratch area (the camera package expands into
    // its second half) leaves the stream only the room before it.
    const auto* dest = static_cast<const unsigned char*>(buffer);
    std::size_t readCapacity = kFileScratchSize;
    // True when the two ranges share at least one byte; a destination that merely touches either
    // end of the scratch area leaves the full capacity.
    if (dest < scratch + kFileScratchSize && dest + capacity > scratch) {
        // The stream is read to the start of the scratch area, so a destination at or before that
        // point leaves no room for it.
        if (dest <= scratch) {
            FileError("%s: destination overlaps the scratch area's start", name);
            return -1;
        }
        // A destination 0x100000 bytes into the area limits the file to the 1 MiB before it.
        readCapacity = static_cast<std::size_t>(dest - scratch);
    }
    int read = 0;
    if (FileReadToBuffer(name, scratch, readCapacity, &read) != 0) return -1;
    std::size_t expanded = 0;
    const PrsStatus status = PrsDecode(scratch, static_cast<std::size_t>(read), buffer, capacity, &expanded);
    // Done before the status check, so that output reported by a failed decode loses its old marks
    // too.
    QXVSwapMarksForget(buffer, expanded);
    if (status != kPrsOk) {
        FileError("%s: damaged or oversized PRS stream (%d)", name, static_cast<int>(status));
        return -1;
    }
    if (sizeOut) *sizeOut = expanded;
    return 0;
}
