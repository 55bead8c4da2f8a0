/*
 * Checks that freed blocks wait on a shared list until their tenth tick, or go at once when the
 * tick is passed 1. The tests step the list with DeferredReleaseTick(0) and compare the pending
 * count with the releases seen. The list outlives a test, so the fixture flushes it before and
 * after each one.
 */
#include "platform/memory/game_alloc.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

int g_released = 0;
// Ignores its pointer, so tests can queue addresses of locals and nothing is freed.
void CountRelease(void*) { ++g_released; }

class DeferredReleaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Flushed before the counter is zeroed, because a leftover entry may itself call
        // CountRelease.
        DeferredReleaseTick(1);
        g_released = 0;
    }
    void TearDown() override { DeferredReleaseTick(1); }
};

} // namespace

TEST_F(DeferredReleaseTest, TaggedBlockStaysReadableForNineTicks) {
    auto* p = static_cast<char*>(MemAllocTagged(32, "test", __LINE__));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
    EXPECT_EQ(MemBlockMark(p), kBlockMarkLive);
    std::strcpy(p, "still here");
    MemFreeTagged(p, "test", __LINE__);
    EXPECT_EQ(MemBlockMark(p), kBlockMarkFreed);
    for (int tick = 1; tick <= 9; ++tick) {
        DeferredReleaseTick(0);
        ASSERT_EQ(DeferredReleasePending(), 1u) << tick;
        EXPECT_STREQ(p, "still here");
        EXPECT_EQ(MemBlockMark(p), kBlockMarkFreed);
    }
    // The tenth tick releases the block, so p must not be read after it.
    DeferredReleaseTick(0);
    EXPECT_EQ(DeferredReleasePending(), 0u);
}

TEST_F(DeferredReleaseTest, OlderBlocksGoWithTheFirstExpiredOne) {
    int a, b, c;
    DeferredReleaseWith(&a, CountRelease);
    DeferredReleaseWith(&b, CountRelease);  // same frame as a
    for (int i = 0; i < 5; ++i) DeferredReleaseTick(0);
    DeferredReleaseWith(&c, CountRelease);  // five frames later
    for (int i = 0; i < 4; ++i) DeferredReleaseTick(0);
    // a and b are 5 + 4 = 9 ticks old here, and c only 4.
    EXPECT_EQ(g_released, 0);
    DeferredReleaseTick(0);  // tenth tick of a and b
    EXPECT_EQ(g_released, 2);
    EXPECT_EQ(DeferredReleasePending(), 1u);
    // c has had five ticks, so five more make its tenth.
    for (int i = 0; i < 5; ++i) DeferredReleaseTick(0);
    EXPECT_EQ(g_released, 3);
}

TEST_F(DeferredReleaseTest, FlushFreesEverythingAndEmptyTickDoesNothing) {
    DeferredReleaseTick(0);
    EXPECT_EQ(DeferredReleasePending(), 0u);
    int a, b;
    DeferredReleaseWith(&a, CountRelease);
    DeferredReleaseTick(0);
    DeferredReleaseWith(&b, CountRelease);
    DeferredReleaseTick(1);
    EXPECT_EQ(g_released, 2);
    EXPECT_EQ(DeferredReleasePending(), 0u);
}

TEST_F(DeferredReleaseTest, TableReallocAndCalloc) {
    AllocatorInstall();
    auto* z = static_cast<unsigned char*>(MemCallocTagged(8, 8, "test", __LINE__));
    ASSERT_NE(z, nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(z[i], 0);
    MemFreeTagged(z, "test", __LINE__);
    MemFreeTagged(nullptr, "test", __LINE__);  // never reaches the list
    EXPECT_EQ(DeferredReleasePending(), 1u);

    auto* old = static_cast<char*>(GameAllocator->alloc(8, "test", __LINE__));
    // Eight bytes include the terminator, so the string check below needs realloc to carry over
    // the whole block.
    std::memcpy(old, "abcdefg", 8);
    auto* grown = static_cast<char*>(GameAllocator->realloc(old, 64));
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "abcdefg");
    EXPECT_EQ(DeferredReleasePending(), 2u);  // the old block waits its ten ticks
    GameAllocator->free(grown, "test", __LINE__);
}
