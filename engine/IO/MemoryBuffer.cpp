// Growth and reading of the engine's memory buffer.
#include "engine/IO/MemoryBuffer.h"

#include <cstdlib>
#include <cstring>

namespace Magic::IO {

MemoryBuffer::~MemoryBuffer() { std::free(begin_); }

bool MemoryBuffer::Reserve(std::size_t n) {
    const std::size_t written = GetSize();
    // The subtraction cannot wrap, because Advance never lets the written bytes pass the capacity.
    if (begin_ && n <= capacity_ - written) return true;
    std::size_t wanted;
    if (!begin_) {
        wanted = n < 512 ? 512 : n;
    } else {
        // Keeping the sum within half the size range means the added half below cannot overflow.
        if (n > static_cast<std::size_t>(-1) / 2 - written) return false;
        const std::size_t needed = written + n;
        // With 512 bytes written and 100 more asked for, needed is 612 and the new block 918.
        wanted = needed + needed / 2;
    }
    // The offset is taken first because realloc may move the block, which also invalidates
    // pointers callers got from Begin or End.
    const std::size_t readOffset = static_cast<std::size_t>(read_ - begin_);
    auto* block = static_cast<unsigned char*>(std::realloc(begin_, wanted));
    // A failed realloc leaves the old block allocated, so the buffer stays usable as it was.
    if (!block) return false;
    begin_ = block;
    read_ = begin_ + readOffset;
    end_ = begin_ + written;
    capacity_ = wanted;
    return true;
}

bool MemoryBuffer::Read(void* destination, std::size_t n, std::size_t* count) {
    const std::size_t remaining = static_cast<std::size_t>(end_ - read_);
    const std::size_t copied = n < remaining ? n : remaining;
    if (copied > 0) std::memcpy(destination, read_, copied);
    read_ += copied;
    if (count) *count = copied;
    return n != 0 && copied == n;
}

bool MemoryBuffer::Advance(std::size_t n) {
    if (n > capacity_ - GetSize()) return false;
    end_ += n;
    return true;
}

} // namespace Magic::IO
