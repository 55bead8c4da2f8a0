// The low arena's region and its allocator. Small blocks come from
// size-class free lists, large ones from an address-ordered free map with
// coalescing; both are carved from one bump pointer. The bookkeeping of large
// free ranges lives on the native heap, so a wild write into a freed block
// cannot corrupt the allocator. Under AddressSanitizer freed blocks are
// poisoned, so a read after release is reported as in any other heap, and so
// is every block's header, live or free, outside the allocator's own calls: a
// write that runs off one block's end into the next block's size or free-list
// link is reported where it happens, not later as a wild block in this
// allocator.
#include "platform/arena/low_arena.h"

#include "platform/arena/ptr32.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ARENA_POISON(p, n) ((void)(p), (void)(n))
#define ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace platform {
namespace {

// Kept below 0x7FFF8000 so that AddressSanitizer's shadow never overlaps it.
// The last lies wholly above 0x58000000, where valgrind loads its own code
// (inside each of the others), so that the programs can be measured under it.
struct Placement {
    std::uintptr_t base;
    std::size_t size;
};
constexpr Placement kPlacements[] = {
    {0x20000000u, 0x5FF00000u},
    {0x30000000u, 0x4FF00000u},
    {0x40000000u, 0x3FF00000u},
    {0x50000000u, 0x20000000u},
    {0x60000000u, 0x1FF00000u},
};

constexpr std::size_t kHeader = 16;
constexpr std::uint32_t kLiveMagic = 0x4C4F5741u;  // a block handed out
constexpr std::uint32_t kFreeMagic = 0x45455246u;  // a block on a free list
constexpr std::size_t kSmallMax = 32768;           // largest usable size served by classes
constexpr std::size_t kPage = 4096;
constexpr std::size_t kReleaseToSystem = 256 * 1024;

struct Header {
    std::uint64_t word;  // live: total block bytes; on a class free list: next free header
    std::uint32_t pad;   // bytes between the block start and this header (aligned blocks)
    std::uint32_t magic;
};
static_assert(sizeof(Header) == kHeader);

// Usable sizes of the small classes: multiples of 16 up to 128, then four
// steps per power of two.
constexpr auto kClassSizes = [] {
    std::array<std::size_t, 64> sizes{};
    std::size_t n = 0;
    for (std::size_t s = 16; s <= 128; s += 16) sizes[n++] = s;
    for (std::size_t p = 128; p < kSmallMax; p *= 2)
        for (std::size_t q = 1; q <= 4; ++q) sizes[n++] = p + q * (p / 4);
    return sizes;
}();
constexpr std::size_t kClassCount = [] {
    std::size_t n = 0;
    while (n < kClassSizes.size() && kClassSizes[n] != 0) ++n;
    return n;
}();
static_assert(kClassSizes[kClassCount - 1] == kSmallMax);

std::size_t ClassOf(std::size_t usable) {
    return static_cast<std::size_t>(
        std::lower_bound(kClassSizes.begin(), kClassSizes.begin() + kClassCount, usable) -
        kClassSizes.begin());
}

struct Arena {
    std::mutex lock;
    std::atomic<std::uintptr_t> base{0}, end{0};  // set once; read without the lock
    std::uintptr_t top = 0;
    bool tried = false;
    std::array<Header*, kClassCount> freeLists{};
    std::map<std::uintptr_t, std::size_t> largeFree;  // start -> bytes
    std::size_t inUse = 0, blocks = 0;
};

Arena& TheArena() {
    static Arena arena;
    return arena;
}

bool Reserve(Arena& a) {
    if (a.base) return true;
    if (a.tried) return false;
    a.tried = true;
    for (const Placement& p : kPlacements) {
        void* m = mmap(reinterpret_cast<void*>(p.base), p.size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
        if (m == MAP_FAILED) continue;
        if (reinterpret_cast<std::uintptr_t>(m) != p.base) {  // kernel took it only as a hint
            munmap(m, p.size);
            continue;
        }
        a.top = p.base;
        a.end = p.base + p.size;
        a.base = p.base;
        return true;
    }
    std::fprintf(stderr, "low arena: no address range below 2 GiB could be reserved\n");
    return false;
}

// Takes `bytes` (a multiple of 16) from the large free map or the bump pointer.
std::uintptr_t TakeRange(Arena& a, std::size_t bytes) {
    for (auto it = a.largeFree.begin(); it != a.largeFree.end(); ++it) {
        if (it->second < bytes) continue;
        const std::uintptr_t start = it->first;
        const std::size_t rest = it->second - bytes;
        a.largeFree.erase(it);
        if (rest) a.largeFree.emplace(start + bytes, rest);
        return start;
    }
    if (a.end - a.top < bytes) return 0;
    const std::uintptr_t start = a.top;
    a.top += bytes;
    return start;
}

void GiveRange(Arena& a, std::uintptr_t start, std::size_t bytes) {
    auto next = a.largeFree.lower_bound(start);
    if (next != a.largeFree.begin()) {
        auto prev = std::prev(next);
        if (prev->first + prev->second == start) {
            start = prev->first;
            bytes += prev->second;
            a.largeFree.erase(prev);
        }
    }
    if (next != a.largeFree.end() && start + bytes == next->first) {
        bytes += next->second;
        a.largeFree.erase(next);
    }
    if (start + bytes == a.top) {
        a.top = start;
    } else {
        a.largeFree.emplace(start, bytes);
    }
    if (bytes >= kReleaseToSystem) {
        const std::uintptr_t from = (start + kPage - 1) & ~(kPage - 1);
        const std::uintptr_t to = (start + bytes) & ~(kPage - 1);
        if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    }
}

Header* HeaderOf(const void* user) {
    return reinterpret_cast<Header*>(reinterpret_cast<std::uintptr_t>(user) - kHeader);
}

std::size_t UsableSize(const Header* h) {
    return static_cast<std::size_t>(h->word) - h->pad - kHeader;
}

// The header is open only while the allocator reads or writes it.
void HeaderOpen(const Header* h) { ARENA_UNPOISON(const_cast<Header*>(h), kHeader); }
void HeaderClose(const Header* h) { ARENA_POISON(const_cast<Header*>(h), kHeader); }

void* AllocLocked(Arena& a, std::size_t size, std::size_t align) {
    if (!Reserve(a)) return nullptr;
    if (size > a.end - a.base) return nullptr;
    const std::size_t usable = std::max<std::size_t>(16, (size + 15) & ~std::size_t(15));
    std::uintptr_t start = 0;
    std::size_t total = 0, pad = 0;
    if (align <= 16 && usable <= kSmallMax) {
        const std::size_t cls = ClassOf(usable);
        total = kClassSizes[cls] + kHeader;
        if (Header* h = a.freeLists[cls]) {
            HeaderOpen(h);
            a.freeLists[cls] = reinterpret_cast<Header*>(h->word);
            start = reinterpret_cast<std::uintptr_t>(h);
        } else {
            start = TakeRange(a, total);
        }
    } else {
        const std::size_t slack = align > 16 ? align : 0;
        total = (usable + kHeader + slack + 15) & ~std::size_t(15);
        if (total <= kSmallMax + kHeader) total = kSmallMax + kHeader + 16;  // never mistaken for a class block
        start = TakeRange(a, total);
        if (start && align > 16) {
            const std::uintptr_t user = (start + kHeader + align - 1) & ~(std::uintptr_t(align) - 1);
            pad = user - kHeader - start;
        }
    }
    if (!start) return nullptr;
    auto* h = reinterpret_cast<Header*>(start + pad);
    ARENA_UNPOISON(h, kHeader);
    h->word = total;
    h->pad = static_cast<std::uint32_t>(pad);
    h->magic = kLiveMagic;
    void* user = reinterpret_cast<char*>(h) + kHeader;
    ARENA_UNPOISON(user, UsableSize(h));
    HeaderClose(h);
    a.inUse += total;
    ++a.blocks;
    return user;
}

void FreeLocked(Arena& a, void* user) {
    Header* h = HeaderOf(user);
    if (LowArenaContains(h)) HeaderOpen(h);
    if (!LowArenaContains(h) || h->magic != kLiveMagic) {
        std::fprintf(stderr, "low arena: release of a block that is not live (%p)\n", user);
        std::abort();
    }
    const std::size_t total = static_cast<std::size_t>(h->word);
    ARENA_POISON(user, UsableSize(h));
    a.inUse -= total;
    --a.blocks;
    h->magic = kFreeMagic;
    if (total <= kSmallMax + kHeader && h->pad == 0) {
        const std::size_t cls = ClassOf(total - kHeader);
        h->word = reinterpret_cast<std::uintptr_t>(a.freeLists[cls]);
        a.freeLists[cls] = h;
        HeaderClose(h);
        return;
    }
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(h) - h->pad;
    ARENA_POISON(reinterpret_cast<void*>(start), total);
    GiveRange(a, start, total);
}

} // namespace

[[noreturn]] void Ptr32Overflow(const void* address) {
    std::fprintf(stderr, "32-bit pointer field given an address above 4 GiB: %p\n", address);
    std::abort();
}

bool LowArenaInit() {
    Arena& a = TheArena();
    std::lock_guard<std::mutex> g(a.lock);
    return Reserve(a);
}

void* LowAlloc(std::size_t size) { return LowAllocAligned(size, 16); }

void* LowAllocAligned(std::size_t size, std::size_t align) {
    if (align == 0 || (align & (align - 1)) || align > 65536) return nullptr;
    Arena& a = TheArena();
    std::lock_guard<std::mutex> g(a.lock);
    return AllocLocked(a, size, align);
}

void* LowCalloc(std::size_t count, std::size_t size) {
    if (size && count > SIZE_MAX / size) return nullptr;
    void* p = LowAlloc(count * size);
    if (p) std::memset(p, 0, count * size);
    return p;
}

void* LowRealloc(void* block, std::size_t size) {
    if (!block) return LowAlloc(size);
    const std::size_t old = LowBlockSize(block);
    if (size <= old) return block;
    void* fresh = LowAlloc(size);
    if (!fresh) return nullptr;
    std::memcpy(fresh, block, std::min(old, size));
    LowFree(block);
    return fresh;
}

void LowFree(void* block) {
    if (!block) return;
    Arena& a = TheArena();
    std::lock_guard<std::mutex> g(a.lock);
    FreeLocked(a, block);
}

std::size_t LowBlockSize(const void* block) {
    if (!block) return 0;
    const Header* h = HeaderOf(block);
    if (!LowArenaContains(h)) return UsableSize(h);
    HeaderOpen(h);
    const std::size_t size = UsableSize(h);
    HeaderClose(h);
    return size;
}

bool LowArenaContains(const void* address) {
    const Arena& a = TheArena();
    const auto p = reinterpret_cast<std::uintptr_t>(address);
    const std::uintptr_t base = a.base;
    return base && p >= base && p < a.end;
}

LowArenaStats LowArenaGetStats() {
    Arena& a = TheArena();
    std::lock_guard<std::mutex> g(a.lock);
    return {a.base, a.end - a.base, a.inUse, a.blocks};
}

} // namespace platform
