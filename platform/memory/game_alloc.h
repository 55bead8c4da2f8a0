// The game's allocator: the table of four allocation functions that all game
// code calls, the tagged blocks with their guard mark, and the deferred-release
// list that keeps released blocks readable for ten more frames. Blocks come
// from the low arena. It sits in the platform layer because the port and
// engine layers queue their own buffers on the same list.
#pragma once
#include <cstddef>
#include <cstdint>

struct AllocatorTable {
    void* (*alloc)(std::size_t size, const char* file, int line);
    void (*free)(void* block, const char* file, int line);
    void* (*calloc)(std::size_t count, std::size_t size);
    void* (*realloc)(void* block, std::size_t size);
};

// The game's table. Null until game initialisation installs it (AllocatorInstall).
extern const AllocatorTable* GameAllocator;
// The stock table: blocks from the low arena, releases through DeferredRelease.
extern const AllocatorTable GameAllocatorTable;
void AllocatorInstall(const AllocatorTable* table = &GameAllocatorTable);

// Guard marks of a tagged block. The mark sits in the four bytes before the
// user pointer, inside a 16-byte header, so user blocks stay 16-byte aligned.
constexpr std::uint32_t kBlockMarkLive = 0x12345678u;
constexpr std::uint32_t kBlockMarkFreed = 0x89ABCDEFu;
constexpr std::size_t kBlockHeaderSize = 16;

// Tagged block operations through GameAllocator (installing the stock table if
// none is installed yet). Alloc returns null when the arena is exhausted.
void* MemAllocTagged(std::size_t size, const char* file, int line);
void* MemCallocTagged(std::size_t count, std::size_t size, const char* file, int line);
// Marks the block freed and hands it to the table's free; null does nothing.
void MemFreeTagged(void* user, const char* file, int line);
// The size a live tagged block was asked for; 0 for null or a freed block.
std::size_t MemBlockSize(const void* user);
// The guard mark of a tagged block (for checks and tests).
std::uint32_t MemBlockMark(const void* user);

// Queues a low-arena block for release ten ticks from now.
void DeferredRelease(void* block);
// As DeferredRelease for a block of any origin, released with `release`.
void DeferredReleaseWith(void* block, void (*release)(void*));
// Counts every queued block down; frees those that reached 0. With flushAll
// non-zero, frees everything at once. Main thread only.
void DeferredReleaseTick(int flushAll);
// Blocks waiting on the list.
std::size_t DeferredReleasePending();

#define GAME_ALLOC(size, file) MemAllocTagged((size), (file), __LINE__)
#define GAME_FREE(block, file) MemFreeTagged((block), (file), __LINE__)
