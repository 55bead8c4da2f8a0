// Shared fixture of the vine tests: a five-node test chain in place of the
// stage's vine model (three segments of 800 below the root and a tip model
// whose centre lies 200 further, 2600 in all), the object world with players,
// and an allocator that counts the vines' blocks and can refuse them.
#pragma once
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/camera/camera_work.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/player/player.h"
#include "src/stage_kit/jungle/vine.h"
#include "src/stage_kit/jungle/vine_jump.h"
#include "tests/game/object/object_fixture.h"

#include <cstring>

namespace vinetest {

// Blocks of the vine files still allocated, and how many more may be given.
inline int g_vineLive = 0;
inline int g_vineAllowed = 1 << 30;

inline bool IsVineFile(const char* file) {
    return file && (std::strcmp(file, "vine") == 0 || std::strcmp(file, "o_gf_vexonjump") == 0);
}
inline void* CountingAlloc(std::size_t size, const char* file, int line) {
    if (IsVineFile(file)) {
        if (g_vineAllowed <= 0) return nullptr;
        --g_vineAllowed;
        ++g_vineLive;
    }
    return GameAllocatorTable.alloc(size, file, line);
}
inline void CountingFree(void* block, const char* file, int line) {
    if (IsVineFile(file)) --g_vineLive;
    GameAllocatorTable.free(block, file, line);
}
inline void* CountingCalloc(std::size_t count, std::size_t size) {
    return GameAllocatorTable.calloc(count, size);
}
inline void* CountingRealloc(void* block, std::size_t size) {
    return GameAllocatorTable.realloc(block, size);
}
inline const AllocatorTable kCountingTable = {CountingAlloc, CountingFree, CountingCalloc, CountingRealloc};

class VineTest : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        std::memcpy(static_cast<void*>(savedCameras_), static_cast<const void*>(CameraWorks),
                    sizeof savedCameras_);
        StageOver = 0;
        TimeStopMask = 0;
        std::memset(GamePads, 0, sizeof GamePads);
        g_vineLive = 0;
        g_vineAllowed = 1 << 30;
        AllocatorInstall(&kCountingTable);
        nodes_ = static_cast<qzObject*>(MemCallocTagged(5, sizeof(qzObject), "test", __LINE__));
        centre_ = static_cast<qzChunkModel*>(MemCallocTagged(1, sizeof(qzChunkModel), "test", __LINE__));
        ASSERT_NE(nodes_, nullptr);
        ASSERT_NE(centre_, nullptr);
        centre_->center[0] = 200.0f;
        for (int i = 0; i < 5; ++i) {
            qzObject& n = nodes_[i];
            n.evalFlags = kQzEvalNoRotate;
            n.pos[0] = (i >= 1 && i <= 3) ? 800.0f : 0.0f;
            n.scl[0] = n.scl[1] = n.scl[2] = 1.0f;
            n.child = i < 4 ? &nodes_[i + 1] : nullptr;
        }
        nodes_[3].model = centre_;
        g_model = nodes_;
        savedFind_ = VineModelFind;
        VineModelFind = [](const char*) -> const qzObject* { return g_model; };
    }
    void TearDown() override {
        ObjectTest::TearDown();
        // A thrown player's jump takes a camera level and writes its record.
        std::memcpy(static_cast<void*>(CameraWorks), static_cast<const void*>(savedCameras_),
                    sizeof savedCameras_);
        std::memset(VineJumpCamera, 0, sizeof VineJumpCamera);
        VineModelFind = savedFind_;
        AllocatorInstall();
        MemFreeTagged(nodes_, "test", __LINE__);
        MemFreeTagged(centre_, "test", __LINE__);
        g_model = nullptr;
        StageOver = 0;
        TimeStopMask = 0;
        std::memset(GamePads, 0, sizeof GamePads);
    }
    // Player n standing at `p` with velocity v.
    Task* PlayerAt(int n, qzVector p, qzVector v = {}) {
        Task* t = AddPlayer(n, 0, p);
        if (t) PlayerMoveWorks[n]->velocity = v;
        return t;
    }
    static void MoveTo(int n, qzVector p) { PlayerEntities[n]->pos = p; }
    static qzVector Plus(qzVector a, qzVector b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

    inline static const qzObject* g_model = nullptr;
    CameraWork savedCameras_[2];
    qzObject* nodes_ = nullptr;
    qzChunkModel* centre_ = nullptr;
    const qzObject* (*savedFind_)(const char*) = nullptr;
};

} // namespace vinetest
