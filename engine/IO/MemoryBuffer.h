// A growable byte buffer: bytes are written into reserved space and then
// committed with Advance; a read position walks over what was written.
#pragma once
#include <cstddef>

namespace Magic::IO {

class MemoryBuffer {
public:
    MemoryBuffer() = default;
    ~MemoryBuffer();
    MemoryBuffer(const MemoryBuffer&) = delete;
    MemoryBuffer& operator=(const MemoryBuffer&) = delete;

    // Makes room for `n` more bytes after those written: an empty buffer gets
    // max(n, 512) bytes, a full one (written + n) * 1.5. False without memory.
    bool Reserve(std::size_t n);
    // Copies `n` bytes from the read position: true when that many remained;
    // otherwise copies the rest, moves to the end and answers false (also for n 0).
    bool Read(void* destination, std::size_t n, std::size_t* count = nullptr);
    // Commits `n` bytes written into the reserved space; false (nothing moves)
    // when they would pass the capacity.
    bool Advance(std::size_t n);

    unsigned char* Begin() const { return begin_; }
    unsigned char* End() const { return end_; }
    std::size_t GetSize() const { return static_cast<std::size_t>(end_ - begin_); }
    std::size_t GetCapacity() const { return capacity_; }

private:
    unsigned char* begin_ = nullptr;
    unsigned char* read_ = nullptr;
    unsigned char* end_ = nullptr;
    std::size_t capacity_ = 0;
};

} // namespace Magic::IO
