// The game allocator over the low arena and the ten-tick deferred-release list.
#include "platform/memory/game_alloc.h"

#include "platform/arena/low_arena.h"

#include <cstring>
#include <new>

namespace {

// A block queued just before a tick drops from 10 to 1 over nine ticks and is released by the
// tenth.
constexpr int kReleaseDelay = 10;

// Each node carries its own release function, so blocks of different origin can share one list.
struct ReleaseNode {
    void* block;
    int countdown;
    void (*release)(void*);
    ReleaseNode* next;
};

ReleaseNode* g_releaseHead = nullptr;  // newest first
std::size_t g_releaseCount = 0;

void* TableAlloc(std::size_t size, const char*, int) { return platform::LowAlloc(size); }
void TableFree(void* block, const char*, int) { DeferredRelease(block); }
void* TableCalloc(std::size_t count, std::size_t size) { return platform::LowCalloc(count, size); }
// Takes the table's own block address, not the user pointer of a tagged block. The data always
// moves: growing 40 bytes to 100 copies 40, shrinking 100 to 40 copies 40, and the old block stays
// readable until its countdown ends. On failure the old block is left as it was.
void* TableRealloc(void* block, std::size_t size) {
    void* fresh = platform::LowAlloc(size);
    if (!fresh) return nullptr;
    if (block) {
        const std::size_t old = platform::LowBlockSize(block);
        std::memcpy(fresh, block, old < size ? old : size);
        DeferredRelease(block);
    }
    return fresh;
}

// The caller must unhook the chain first, since a release function may itself queue a block and so
// change the list head.
void FreeNodes(ReleaseNode* node) {
    while (node) {
        ReleaseNode* next = node->next;
        node->release(node->block);
        delete node;
        --g_releaseCount;
        node = next;
    }
}

} // namespace

const AllocatorTable GameAllocatorTable = {TableAlloc, TableFree, TableCalloc, TableRealloc};
const AllocatorTable* GameAllocator = nullptr;

void AllocatorInstall(const AllocatorTable* table) { GameAllocator = table; }

static const AllocatorTable& Table() {
    if (!GameAllocator) GameAllocator = &GameAllocatorTable;
    return *GameAllocator;
}

void* MemAllocTagged(std::size_t size, const char* file, int line) {
    auto* block = static_cast<unsigned char*>(Table().alloc(size + kBlockHeaderSize, file, line));
    if (!block) return nullptr;
    const std::uint32_t mark = kBlockMarkLive;
    // The size asked for sits at the start of the header, so that readers of
    // loaded data can bound what they read by the block.
    const std::uint64_t requested = size;
    std::memcpy(block, &requested, sizeof requested);
    std::memcpy(block + kBlockHeaderSize - 4, &mark, 4);
    return block + kBlockHeaderSize;
}

void* MemCallocTagged(std::size_t count, std::size_t size, const char* file, int line) {
    // Keeps count * size plus the header from wrapping. Testing size first avoids a division by
    // zero.
    if (size && count > (SIZE_MAX - kBlockHeaderSize) / size) return nullptr;
    void* user = MemAllocTagged(count * size, file, line);
    if (user) std::memset(user, 0, count * size);
    return user;
}

void MemFreeTagged(void* user, const char* file, int line) {
    if (!user) return;
    auto* block = static_cast<unsigned char*>(user) - kBlockHeaderSize;
    const std::uint32_t mark = kBlockMarkFreed;
    // Marked before the table sees the block, so MemBlockSize answers 0 even while the bytes wait
    // on the deferred list.
    std::memcpy(block + kBlockHeaderSize - 4, &mark, 4);
    Table().free(block, file, line);
}

std::size_t MemBlockSize(const void* user) {
    if (!user || MemBlockMark(user) != kBlockMarkLive) return 0;
    std::uint64_t size;
    std::memcpy(&size, static_cast<const unsigned char*>(user) - kBlockHeaderSize, sizeof size);
    return static_cast<std::size_t>(size);
}

std::uint32_t MemBlockMark(const void* user) {
    std::uint32_t mark;
    std::memcpy(&mark, static_cast<const unsigned char*>(user) - 4, 4);
    return mark;
}

void DeferredRelease(void* block) { DeferredReleaseWith(block, platform::LowFree); }

void DeferredReleaseWith(void* block, void (*release)(void*)) {
    if (!block) return;
    // Pushing at the head with the full delay keeps countdowns from rising towards the tail, which
    // DeferredReleaseTick relies on.
    g_releaseHead = new ReleaseNode{block, kReleaseDelay, release, g_releaseHead};
    ++g_releaseCount;
}

void DeferredReleaseTick(int flushAll) {
    if (flushAll) {
        // Blocks queued by a release function during the flush land on the emptied list and wait
        // for a later tick.
        ReleaseNode* all = g_releaseHead;
        g_releaseHead = nullptr;
        FreeNodes(all);
        return;
    }
    // Nodes are pushed at the head, so everything after the first node that
    // expires is at least as old and goes with it.
    ReleaseNode** link = &g_releaseHead;
    // With A queued, one tick, then B queued, the list reads B 10, A 9. Nine ticks later B is at 1
    // and stays, while A reaches 0 and is cut off through link.
    for (ReleaseNode* node = g_releaseHead; node; node = node->next) {
        if (--node->countdown <= 0) {
            *link = nullptr;
            FreeNodes(node);
            return;
        }
        link = &node->next;
    }
}

std::size_t DeferredReleasePending() { return g_releaseCount; }
