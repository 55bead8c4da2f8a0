// The low arena: one region reserved below 2 GiB at start-up, from which every
// block that 32-bit game data may point at is allocated (the game allocator,
// loaded files, the module and scratch areas, the mapped data library).
// Addresses from here always fit the 4-byte pointers of that data (Ptr32).
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// Reserves the region if it is not reserved yet. Safe to call from any thread;
// every allocation calls it too. Returns false when no region could be had.
bool LowArenaInit();

// 16-byte aligned block of at least `size` bytes, or null when the arena is
// exhausted. Thread-safe. A size of 0 gives a valid, distinct block.
void* LowAlloc(std::size_t size);
// As LowAlloc, with the block aligned to `align` (a power of two, up to 64 KiB).
void* LowAllocAligned(std::size_t size, std::size_t align);
// Zeroed block of count x size bytes; null on overflow or exhaustion.
void* LowCalloc(std::size_t count, std::size_t size);
// Resizes keeping the contents up to the smaller size; null (old block kept) on failure.
void* LowRealloc(void* block, std::size_t size);
// Releases a block from this arena; null does nothing.
void LowFree(void* block);

// The usable size of a live block.
std::size_t LowBlockSize(const void* block);
// True when the address lies inside the reserved region.
bool LowArenaContains(const void* address);

struct LowArenaStats {
    std::uintptr_t base = 0;
    std::size_t reserved = 0;
    std::size_t inUse = 0;  // bytes handed out, headers included
    std::size_t blocks = 0;
};
LowArenaStats LowArenaGetStats();

} // namespace platform
