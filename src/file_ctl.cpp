// The game's file loaders: plain files and PRS files into a buffer or a new
// block, through the loaders' scratch area.
#include "src/file_ctl.h"

#include "graphics/motion/qz_motion.h"
#include "graphics/model/qz_object.h"
#include "platform/arena/low_arena.h"
#include "platform/arena/ptr32.h"
#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "src/Event/console_conv.h"
#include "src/swap_once.h"

#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Reads whole files and converts loaded object trees and motions in place. FileReadToBuffer does
// the reading for the other loaders and clears the swap marks of what it read; a loader that
// copies or expands the bytes elsewhere clears the marks there too. The loaders built on the
// scratch area share that one buffer, so one load has to finish before the next begins. The
// converters run on a loaded block afterwards: they swap a word first and then add the load
// address to it, and they rely on the marks and on the size of a value to leave converted words
// alone.
constexpr const char* kSource = "file_ctl";
// These numbers go to the tagged allocator together with kSource. They are fixed labels for the
// calls and do not follow the positions of the calls in the source.
constexpr int kLineLoadAlloc = 1041;
constexpr int kLineLoadRelease = 1055;
constexpr int kLineFree = 1091;
constexpr int kLineLoadPrsAlloc = 1128;

// Declared apart from its definition because GCC rejects the attribute on a definition; with it
// the compiler checks the arguments against the format.
void FileError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void FileError(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::fputs("file_ctl: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

// Integer division drops the remainder: 5000 in units of 2048 gives 7047 / 2048 = 3 units, so
// 6144. `unit` must not be 0.
constexpr std::size_t RoundUp(std::size_t v, std::size_t unit) { return (v + unit - 1) / unit * unit; }

// The size QXVFileGetSize reports (rounded up to 4), or -1 when missing.
int FileSize(const char* name) {
    int size = -1;
    if (QXVFileGetSize(name, &size) != 0) return -1;
    return size;
}

} // namespace

unsigned char* FileScratchArea() {
    // Allocated on the first call and kept for the rest of the run. A failed allocation is kept as
    // well: later calls return the same null and do not try again.
    static auto* const area = static_cast<unsigned char*>(platform::LowAllocAligned(kFileScratchSize, 32));
    return area;
}

// --- Plain and PRS files ---

int FileReadToBuffer(const char* name, void* buffer, std::size_t capacity, int* sizeOut) {
    // Cleared before the first test, so a caller that ignores the result still sees 0 bytes after
    // an early failure.
    if (sizeOut) *sizeOut = 0;
    const int size = FileSize(name);
    if (size < 0 || !buffer) return -1;
    // Compares the rounded size: a file reported as 12 bytes is refused by an 11-byte buffer even
    // if its real length is 10.
    if (static_cast<std::size_t>(size) > capacity) {
        FileError("%s (%d bytes) does not fit its buffer of %zu bytes", name, size, capacity);
        return -1;
    }
    int read = 0;
    const int result = QXVFileReadAsync(name, buffer, &read);
    if (sizeOut) *sizeOut = read;
    // Fresh bytes at an address whose old contents were converted would otherwise count as
    // converted and keep their stored byte order.
    if (result == 0) QXVSwapMarksForget(buffer, static_cast<std::size_t>(read));
    return result;
}

void* FileLoad(const char* name) {
    const int size = FileSize(name);
    if (size < 0) return nullptr;
    unsigned char* scratch = FileScratchArea();
    if (!scratch) return nullptr;
    if (static_cast<std::size_t>(size) > kFileScratchSize) {
        FileError("%s (%d bytes) is larger than the scratch area", name, size);
        return nullptr;
    }
    // Taken before the read, so a failed read has to release it again. FileLoadPrs allocates last
    // and needs no such cleanup.
    auto* block = static_cast<unsigned char*>(MemAllocTagged(static_cast<std::size_t>(size), kSource, kLineLoadAlloc));
    if (!block) return nullptr;
    int read = 0;
    // The test of `read` against `size` protects the copy and the padding below: with a larger
    // `read` the copy would overrun the block and `size - read` would turn into a huge unsigned
    // count.
    if (FileReadToBuffer(name, scratch, kFileScratchSize, &read) != 0 || read > size) {
        MemFreeTagged(block, kSource, kLineLoadRelease);
        return nullptr;
    }
    std::memcpy(block, scratch, static_cast<std::size_t>(read));
    // Clears the part of the rounded size that the read did not fill: with 10 bytes read of a
    // reported 12, the last 2 become 0.
    std::memset(block + read, 0, static_cast<std::size_t>(size - read));
    QXVSwapMarksForget(block, static_cast<std::size_t>(size));
    return block;
}

void FileFree(void* block) { MemFreeTagged(block, kSource, kLineFree); }

void* FileLoadPrs(const char* name) {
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
    unsigned char* stream = scratch + kFileScratchSize - span;
    int read = 0;
    if (FileReadToBuffer(name, stream, span, &read) != 0) return nullptr;
    std::size_t expanded = 0;
    const PrsStatus status =
        PrsDecode(stream, static_cast<std::size_t>(read), scratch, kFileScratchSize - span, &expanded);
    if (status != kPrsOk) {
        FileError("%s: damaged or oversized PRS stream (%d)", name, static_cast<int>(status));
        return nullptr;
    }
    // The expanded length is known only after decoding, so the block is allocated here and the
    // data copied out of the scratch area before another load can overwrite it.
    const std::size_t n = RoundUp(expanded, 4);
    auto* block = static_cast<unsigned char*>(MemAllocTagged(n, kSource, kLineLoadPrsAlloc));
    if (!block) return nullptr;
    std::memcpy(block, scratch, expanded);
    std::memset(block + expanded, 0, n - expanded);
    QXVSwapMarksForget(block, n);
    return block;
}

int FileLoadPrsInto(const char* name, void* buffer, std::size_t capacity) {
    unsigned char* scratch = FileScratchArea();
    if (!scratch || !buffer) return -1;
    // A destination inside the scratch area (the camera package expands into
    // its second half) leaves the stream only the room before it.
    const auto* dest = static_cast<const unsigned char*>(buffer);
    std::size_t readCapacity = kFileScratchSize;
    // Half-open ranges: a destination that ends exactly where the scratch area starts, or starts
    // exactly at its end, does not overlap and leaves the whole area to the stream.
    if (dest < scratch + kFileScratchSize && dest + capacity > scratch) {
        if (dest <= scratch) {
            FileError("%s: destination overlaps the scratch area's start", name);
            return -1;
        }
        // A destination 1 MiB into the area, for example, limits the file to the first 1 MiB;
        // FileReadToBuffer refuses a larger one before reading it.
        readCapacity = static_cast<std::size_t>(dest - scratch);
    }
    int read = 0;
    if (FileReadToBuffer(name, scratch, readCapacity, &read) != 0) return -1;
    std::size_t expanded = 0;
    const PrsStatus status = PrsDecode(scratch, static_cast<std::size_t>(read), buffer, capacity, &expanded);
    // Runs before the status test, so output counted in `expanded` loses its old marks even when
    // the decode is reported as failed.
    QXVSwapMarksForget(buffer, expanded);
    if (status != kPrsOk) {
        FileError("%s: damaged or oversized PRS stream (%d)", name, static_cast<int>(status));
        return -1;
    }
    return 0;
}

// --- Object trees and motions ---

namespace {

// A stored value is an offset from the load address when it is not 0 and not
// above that address; a larger value is a pointer relocated already.
bool IsOffset(std::uint32_t value, std::uint32_t base) { return value != 0 && value <= base; }

// Expects a word that is swapped already. False means null or relocated before; ConvChunkObject
// uses that answer to avoid following a link twice.
bool RelocateField(void* field, std::uint32_t base) {
    const std::uint32_t value = LoadU32(field);
    if (!IsOffset(value, base)) return false;
    StoreU32(field, value + base);
    return true;
}

// The data keeps its links in 32-bit words, so a loaded block must lie where its addresses fit in
// 32 bits.
void* Address(std::uint32_t value) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(value)); }
unsigned char* At(void* p, std::size_t offset) { return static_cast<unsigned char*>(p) + offset; }

// Word 0 leads to the vertex list and word 4 to the polygon list. Either may be 0, in which case
// that list is skipped and the sphere is still converted.
void ChunkModelConvert(void* model, std::uint32_t base) {
    for (std::size_t list = 0; list < 2; ++list) {
        void* field = At(model, 4 * list);
        SwapOnce32(field);
        if (LoadU32(field) == 0) continue;
        RelocateField(field, base);
        if (list == 0) ConvChunkVertexList(Address(LoadU32(field)));
        else ConvChunkPolyList(Address(LoadU32(field)));
    }
    // Centre and radius are stored high byte first like everything else; the
    // sphere clip test reads them.
    for (std::size_t i = 0; i < 4; ++i) SwapOnce32(At(model, 8 + 4 * i));
}

} // namespace

// Recurses for children and loops over siblings, so the stack grows with the depth of the tree and
// not with the length of a sibling chain. A null node does nothing.
void ConvChunkObject(qzObject* node, void* base) {
    const std::uint32_t b = platform::ToPtr32(base);
    while (node) {
        void* model = At(node, 4);
        void* child = At(node, 44);
        void* sibling = At(node, 48);
        // Inside a scope a node already converted has had its subtree and
        // siblings walked too.
        if (QXVSwapMarkRecorded(model)) return;
        SwapOnce32(model);
        SwapOnce32(child);
        SwapOnce32(sibling);
        if (RelocateField(model, b)) ChunkModelConvert(Address(LoadU32(model)), b);
        if (RelocateField(child, b)) ConvChunkObject(static_cast<qzObject*>(Address(LoadU32(child))), base);
        ObjectNodeFieldsConvert(node);
        // A sibling link that is 0 or was relocated earlier ends the walk of this chain.
        node = RelocateField(sibling, b) ? static_cast<qzObject*>(Address(LoadU32(sibling))) : nullptr;
    }
}

void ConvMotion(qzMotion* motion, void* base, int elements) {
    if (!motion) return;
    const std::uint32_t b = platform::ToPtr32(base);
    SwapOnce32(At(motion, 0));
    SwapOnce32(At(motion, 4));
    SwapOnce16(At(motion, 8));
    SwapOnce16(At(motion, 10));
    RelocateField(At(motion, 0), b);
    // Both halfwords are read only after their swaps above; the counts and indices below depend on
    // their native order.
    const unsigned kind = motion->channelFlags;
    const unsigned shape = motion->elementInfo;
    const unsigned arrays = shape & 0xFu;
    // Shape-key arrays: after as many arrays as the kind bits before them.
    const unsigned vertexAt = static_cast<unsigned>(std::popcount(kind & 0xFu));
    const unsigned normalAt = vertexAt + ((kind & 0x10u) ? 1u : 0u);
    const unsigned thirdAt = static_cast<unsigned>(std::popcount(kind & 0x181u));
    struct ShapeArray {
        unsigned bit, index;
        bool relocate;
    };
    const ShapeArray shapeArrays[3] = {{0x10, vertexAt, true}, {0x20, normalAt, true}, {0x40, thirdAt, false}};

    unsigned char* element = static_cast<unsigned char*>(Address(LoadU32(At(motion, 0))));
    // An element is `arrays` links followed by as many counts, 8 bytes per array. With 4 arrays it
    // takes 32 bytes, and array 2 has its link at byte 8 and its count at byte 24.
    for (int e = 0; element && e < elements; ++e, element += 8 * arrays) {
        for (unsigned i = 0; i < arrays; ++i) {
            SwapOnce32(element + 4 * i);
            RelocateField(element + 4 * i, b);
        }
        for (const ShapeArray& a : shapeArrays) {
            // An index past the arrays the element really has would read a count or the next
            // element as a link.
            if (!(kind & a.bit) || a.index >= arrays) continue;
            void* keys = Address(LoadU32(element + 4 * a.index));
            if (!keys) continue;
            void* count = element + 4 * (arrays + a.index);
            SwapOnce32(count);
            const std::uint32_t n = LoadU32(count);
            for (std::uint32_t k = 0; k < n; ++k) {
                unsigned char* key = At(keys, std::size_t{k} * 8);
                SwapOnce32(key);
                SwapOnce32(key + 4);
                // A key is two words. In the first two shape arrays the second word is a link; in
                // the third it is swapped but must not get the base added.
                if (a.relocate) RelocateField(key + 4, b);
            }
        }
    }
    // The count must fit 12 bits, and a word with its high byte in use is left alone. 20 elements
    // with 3 arrays give 0x143; a second pass finds the high byte set and keeps it. The low 4 bits
    // survive, so the array count can still be read.
    if ((shape >> 8) == 0 && elements >= 0 && elements <= 4095)
        motion->elementInfo = static_cast<std::uint16_t>((static_cast<unsigned>(elements) << 4) | arrays);
}
