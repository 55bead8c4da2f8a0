// Ptr32<T>: a 4-byte pointer field of a record laid out as in the game's
// 32-bit data. It converts to and from T*; storing an address that does not
// fit in 32 bits aborts, since such a record could never reach it again.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <type_traits>

namespace platform {

[[noreturn]] void Ptr32Overflow(const void* address);

inline std::uint32_t ToPtr32(const void* p) {
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    if (a > 0xFFFFFFFFu) Ptr32Overflow(p);
    return static_cast<std::uint32_t>(a);
}

template <class T> struct Ptr32 {
    std::uint32_t raw;

    Ptr32() = default;
    Ptr32(std::nullptr_t) : raw(0) {}
    Ptr32(T* p) : raw(ToPtr32(p)) {}
    Ptr32& operator=(T* p) {
        raw = ToPtr32(p);
        return *this;
    }
    Ptr32& operator=(std::nullptr_t) {
        raw = 0;
        return *this;
    }

    T* get() const { return reinterpret_cast<T*>(static_cast<std::uintptr_t>(raw)); }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
    template <class U = T> std::enable_if_t<!std::is_void_v<U>, U&> operator*() const { return *get(); }
    explicit operator bool() const { return raw != 0; }
};

static_assert(sizeof(Ptr32<int>) == 4);
static_assert(std::is_trivially_copyable_v<Ptr32<int>>);
static_assert(std::is_standard_layout_v<Ptr32<int>>);

} // namespace platform

using platform::Ptr32;
