// A chunk model from demo-data word streams, copied into the low arena as
// loaded models are (their pointer fields are 32-bit).
#pragma once
#include <cstring>
#include <vector>

#include "graphics/model/qz_chunk_model.h"
#include "platform/arena/low_arena.h"
#include "tools/demodata/chunk_model_writer.h"

namespace chunktest {

// Builds a qzChunkModel whose vertex and polygon words sit in low arena blocks of their own, so
// the source vectors need not outlive the constructor. The object owns the model and both lists
// and releases them together in its destructor, so a pointer taken from get() is good only while
// the object lives. Copying is deleted because two owners would free the same blocks.
class LowChunkModel {
  public:
    explicit LowChunkModel(const demodata::ChunkModelWords& words, float radius = 1.8f)
        : vlist_(Copy(words.vertices)), plist_(Copy(words.polygons)),
          model_(static_cast<qzChunkModel*>(platform::LowCalloc(1, sizeof(qzChunkModel)))) {
        model_->vlist = vlist_;
        model_->plist = plist_;
        model_->radius = radius;
    }
    ~LowChunkModel() {
        platform::LowFree(vlist_);
        platform::LowFree(plist_);
        platform::LowFree(model_);
    }
    LowChunkModel(const LowChunkModel&) = delete;
    LowChunkModel& operator=(const LowChunkModel&) = delete;
    qzChunkModel* get() const { return model_; }

  private:
    template <class T> static T* Copy(const std::vector<T>& words) {
        // LowAlloc takes bytes, not elements: 10 polygon words of 16 bits need 20.
        T* p = static_cast<T*>(platform::LowAlloc(words.size() * sizeof(T)));
        std::memcpy(p, words.data(), words.size() * sizeof(T));
        return p;
    }
    std::uint32_t* vlist_;
    std::uint16_t* plist_;
    qzChunkModel* model_;
};

} // namespace chunktest
