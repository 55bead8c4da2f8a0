#include "platform/arena/low_arena.h"
#include "platform/arena/ptr32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

using namespace platform;

TEST(LowArena, BlocksAreLowAlignedAndDistinct) {
    std::vector<void*> blocks;
    std::set<std::uintptr_t> seen;
    for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 100u, 4096u, 40000u, 1u << 20}) {
        void* p = LowAlloc(size);
        ASSERT_NE(p, nullptr) << size;
        const auto a = reinterpret_cast<std::uintptr_t>(p);
        EXPECT_LT(a, 0x80000000u);
        EXPECT_EQ(a % 16, 0u) << size;
        EXPECT_TRUE(LowArenaContains(p));
        EXPECT_GE(LowBlockSize(p), size);
        EXPECT_TRUE(seen.insert(a).second);
        std::memset(p, 0xAB, size);
        blocks.push_back(p);
    }
    for (void* p : blocks) LowFree(p);
}

TEST(LowArena, AlignedAllocationAndReuse) {
    for (std::size_t align : {32u, 4096u, 65536u}) {
        void* p = LowAllocAligned(100, align);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u);
        LowFree(p);
    }
    EXPECT_EQ(LowAllocAligned(16, 3), nullptr);
    void* a = LowAlloc(200);
    LowFree(a);
    void* b = LowAlloc(200);  // same class: the freed block comes back
    EXPECT_EQ(a, b);
    LowFree(b);
}

TEST(LowArena, LargeFreedRangesCoalesce) {
    const auto before = LowArenaGetStats();
    void* a = LowAlloc(1 << 20);
    void* b = LowAlloc(1 << 20);
    ASSERT_TRUE(a && b);
    LowFree(a);
    LowFree(b);
    void* c = LowAlloc(2 << 20);  // fits where a and b were
    ASSERT_NE(c, nullptr);
    EXPECT_LE(reinterpret_cast<std::uintptr_t>(c), reinterpret_cast<std::uintptr_t>(b));
    LowFree(c);
    EXPECT_EQ(LowArenaGetStats().inUse, before.inUse);
}

TEST(LowArena, CallocZeroesAndRejectsOverflow) {
    auto* p = static_cast<unsigned char*>(LowCalloc(10, 10));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(p[i], 0);
    LowFree(p);
    EXPECT_EQ(LowCalloc(SIZE_MAX / 2, 4), nullptr);
    EXPECT_EQ(LowAlloc(SIZE_MAX - 8), nullptr);
}

TEST(LowArena, ReallocKeepsContents) {
    auto* p = static_cast<char*>(LowAlloc(10));
    std::memcpy(p, "0123456789", 10);
    auto* q = static_cast<char*>(LowRealloc(p, 100000));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(std::memcmp(q, "0123456789", 10), 0);
    LowFree(q);
}

TEST(LowArena, ThreadsAllocateConcurrently) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            std::vector<void*> mine;
            for (int i = 0; i < 2000; ++i) {
                void* p = LowAlloc(static_cast<std::size_t>((i * 37 + t) % 5000));
                ASSERT_NE(p, nullptr);
                mine.push_back(p);
                if (i % 3 == 0) {
                    LowFree(mine.back());
                    mine.pop_back();
                }
            }
            for (void* p : mine) LowFree(p);
        });
    for (auto& th : threads) th.join();
}

// Under AddressSanitizer the allocator's own words before each block (its
// size while it is live, the free list's link once it is freed) are reported
// when anything else writes them: the write one past a block's last byte
// lands in the next block's header, and a 32-bit store there would otherwise
// leave a wild link for a later allocation to follow. The blocks' own bytes,
// to the last usable one, stay writable, and the allocator still reads its
// headers for sizes, reuse and release. Without the sanitizer nothing reports
// such writes: the cases only run under it.
TEST(LowArenaDeathTest, WritesIntoABlocksHeaderAreReported) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only AddressSanitizer reports writes into the allocator's words";
#else
    auto* live = static_cast<unsigned char*>(LowAlloc(40));
    auto* freed = static_cast<unsigned char*>(LowAlloc(40));
    ASSERT_TRUE(live && freed);
    const std::size_t usable = LowBlockSize(live);
    ASSERT_GE(usable, 40u);
    std::memset(live, 0x5A, usable);  // every usable byte is the block's own
    LowFree(freed);
    EXPECT_DEATH({ *reinterpret_cast<volatile std::uint32_t*>(live - 16) = 7; }, "use-after-poison");
    EXPECT_DEATH({ *reinterpret_cast<volatile std::uint32_t*>(live - 4) = 7; }, "use-after-poison");
    EXPECT_DEATH({ *reinterpret_cast<volatile std::uint32_t*>(freed - 16) = 7; }, "use-after-poison");
    // The freed block's header still leads the next allocation of its size
    // back to it, and the live one still goes back whole.
    void* again = LowAlloc(40);
    EXPECT_EQ(again, freed);
    EXPECT_EQ(LowBlockSize(again), usable);
    LowFree(again);
    LowFree(live);
#endif
}

struct Node32 {
    Ptr32<Node32> next;
    std::int32_t value;
};
static_assert(sizeof(Node32) == 8);

TEST(Ptr32, RoundTripsLowAddresses) {
    auto* n = static_cast<Node32*>(LowAlloc(sizeof(Node32)));
    n->next = n;
    n->value = 7;
    EXPECT_EQ(n->next->value, 7);
    EXPECT_TRUE(n->next);
    n->next = nullptr;
    EXPECT_FALSE(n->next);
    LowFree(n);
}

TEST(Ptr32DeathTest, AddressAbove4GiBAborts) {
    int onStack = 0;  // stacks live far above 4 GiB
    EXPECT_DEATH({ Ptr32<int> p(&onStack); (void)p; }, "above 4 GiB");
}

// The limit itself, from integers: the last address of the low 4 GiB is kept
// (never dereferenced), the first one above aborts, by construction and by
// assignment alike.
TEST(Ptr32DeathTest, TheLastLowAddressFitsAndTheNextAborts) {
    char* const last = reinterpret_cast<char*>(std::uintptr_t{0xFFFFFFFFu});
    char* const first = reinterpret_cast<char*>(std::uintptr_t{0x100000000u});
    Ptr32<char> p(last);
    EXPECT_EQ(p.raw, 0xFFFFFFFFu);
    EXPECT_EQ(p.get(), last);
    EXPECT_EQ(platform::ToPtr32(last), 0xFFFFFFFFu);
    EXPECT_DEATH({ Ptr32<char> q(first); (void)q; }, "above 4 GiB");
    EXPECT_DEATH({ p = first; }, "above 4 GiB");
}
