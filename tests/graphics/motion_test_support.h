// Motions and object-tree nodes built in code for the motion tests, in the
// game's 32-bit layout and in the low arena so their Ptr32 fields can hold them.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace motiontest {

// Owns the low-arena blocks of one test's records.
class LowRecords {
public:
    LowRecords() = default;
    LowRecords(const LowRecords&) = delete;
    LowRecords& operator=(const LowRecords&) = delete;
    ~LowRecords();

    // A zeroed block.
    void* Alloc(std::size_t bytes);

    template <class T> T* Array(std::initializer_list<T> items) {
        auto* out = static_cast<T*>(Alloc(sizeof(T) * items.size()));
        std::memcpy(static_cast<void*>(out), items.begin(), sizeof(T) * items.size());
        return out;
    }

    // A motion of `nodes` nodes whose channels (one per flag present) all
    // start without keys; `kind` goes to the element info's bits 6-7.
    qzMotion* Motion(std::uint16_t flags, int nodes, int kind = 0, std::int32_t frameCount = 60);

    // Gives channel `channel` of node `node` its keys (copied here).
    template <class Key> void Keys(qzMotion* motion, int node, int channel, std::initializer_list<Key> keys) {
        SetChannel(motion, node, channel, Array(keys), static_cast<std::uint32_t>(keys.size()));
    }
    void SetChannel(qzMotion* motion, int node, int channel, const void* keys, std::uint32_t count);

    // A node with its own transform; room for the quaternion w after it.
    qzObject* Node(std::uint32_t flags, qzVector pos, qzAngle3 ang, qzVector scl);
    // A quaternion node (flag 0x400 added): x, y, z in the angle slots, w after.
    qzObject* QuatNode(std::uint32_t flags, qzVector pos, const float wxyz[4], qzVector scl);

private:
    std::vector<void*> blocks_;
};

} // namespace motiontest
