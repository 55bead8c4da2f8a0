// A block of console data built in a test: high-byte-first fields written at
// byte offsets in a low-arena block (so its addresses fit 4-byte pointers),
// and native reads for checking the result of a conversion.
#pragma once
#include "platform/arena/low_arena.h"
#include "platform/arena/ptr32.h"

#include <bit>
#include <cstdint>
#include <cstring>

class ConsoleImage {
public:
    explicit ConsoleImage(std::size_t size)
        : base_(static_cast<unsigned char*>(platform::LowAllocAligned(size, 32))), size_(size), owned_(true) {
        std::memset(base_, 0, size);
    }
    // Over a fixed buffer (the event scene buffer), cleared first.
    ConsoleImage(unsigned char* buffer, std::size_t size) : base_(buffer), size_(size), owned_(false) {
        std::memset(base_, 0, size);
    }
    ~ConsoleImage() {
        if (owned_) platform::LowFree(base_);
    }
    ConsoleImage(const ConsoleImage&) = delete;
    ConsoleImage& operator=(const ConsoleImage&) = delete;

    unsigned char* at(std::size_t offset) const { return base_ + offset; }
    template <class T> T* as(std::size_t offset) const { return reinterpret_cast<T*>(base_ + offset); }
    std::size_t size() const { return size_; }
    std::uint32_t addr(std::size_t offset) const { return platform::ToPtr32(base_ + offset); }

    void be32(std::size_t o, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) base_[o + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
    }
    void be16(std::size_t o, std::uint16_t v) {
        base_[o] = static_cast<unsigned char>(v >> 8);
        base_[o + 1] = static_cast<unsigned char>(v);
    }
    void beF(std::size_t o, float v) { be32(o, std::bit_cast<std::uint32_t>(v)); }

    std::uint32_t u32(std::size_t o) const {
        std::uint32_t v;
        std::memcpy(&v, base_ + o, 4);
        return v;
    }
    std::uint16_t u16(std::size_t o) const {
        std::uint16_t v;
        std::memcpy(&v, base_ + o, 2);
        return v;
    }
    float f32(std::size_t o) const { return std::bit_cast<float>(u32(o)); }

private:
    unsigned char* base_;
    std::size_t size_;
    bool owned_;
};
