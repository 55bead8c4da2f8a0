// Motions and nodes of the motion tests, laid out as the game's data.
#include "tests/graphics/motion_test_support.h"

#include "platform/arena/low_arena.h"

#include <bit>
#include <gtest/gtest.h>

namespace motiontest {

LowRecords::~LowRecords() {
    // Motions, tables, keys and nodes are all separate blocks here, so none may be used after this
    // object is gone.
    for (void* block : blocks_) platform::LowFree(block);
}

void* LowRecords::Alloc(std::size_t bytes) {
    void* block = platform::LowCalloc(1, bytes);
    EXPECT_NE(block, nullptr);
    blocks_.push_back(block);
    return block;
}

qzMotion* LowRecords::Motion(std::uint16_t flags, int nodes, int kind, std::int32_t frameCount) {
    // One channel per set bit inside the mask; flags outside it get no table space.
    const int channels = std::popcount(static_cast<unsigned>(flags & 0x21FF));
    auto* motion = static_cast<qzMotion*>(Alloc(sizeof(qzMotion)));
    // Each channel takes two 32-bit words per node, so 3 channels and 2 nodes need 48 bytes.
    motion->keyData = Alloc(std::size_t{8} * channels * nodes);
    motion->frameCount = frameCount;
    motion->channelFlags = flags;
    // SetChannel reads the channel count back from here, so changing channelFlags later doesn't
    // move the tables.
    motion->elementInfo = static_cast<std::uint16_t>(channels | kind << kQzMotionKindShift);
    return motion;
}

void LowRecords::SetChannel(qzMotion* motion, int node, int channel, const void* keys, std::uint32_t count) {
    const unsigned channels = motion->elementInfo & kQzMotionChannelMask;
    // A node's key pointers come first, then its counts: with 3 channels, node 1 starts at word 6
    // and its channel 2 uses words 8 and 11.
    auto* table = static_cast<std::uint32_t*>(motion->keyData.get()) + std::size_t{2} * channels * node;
    table[channel] = platform::ToPtr32(keys);
    table[channels + channel] = count;
}

qzObject* LowRecords::Node(std::uint32_t flags, qzVector pos, qzAngle3 ang, qzVector scl) {
    auto* node = static_cast<qzObject*>(Alloc(sizeof(qzObject) + sizeof(float)));
    node->evalFlags = flags;
    node->pos[0] = pos.x, node->pos[1] = pos.y, node->pos[2] = pos.z;
    node->ang[0] = ang.x, node->ang[1] = ang.y, node->ang[2] = ang.z;
    node->scl[0] = scl.x, node->scl[1] = scl.y, node->scl[2] = scl.z;
    return node;
}

qzObject* LowRecords::QuatNode(std::uint32_t flags, qzVector pos, const float wxyz[4], qzVector scl) {
    qzObject* node = Node(flags | 0x400, pos, {}, scl);
    // The slots are integers, so the float's bits are stored unconverted.
    for (int i = 0; i < 3; ++i) node->ang[i] = std::bit_cast<std::int32_t>(wxyz[i + 1]);
    std::memcpy(reinterpret_cast<unsigned char*>(node) + sizeof(qzObject), &wxyz[0], sizeof(float));
    return node;
}

} // namespace motiontest
