// A pet message file built in memory from the demo writer's texts, in a
// game-allocator block with its offsets turned, as the loader leaves it.
#pragma once
#include "platform/memory/game_alloc.h"
#include "src/petworld/text/al_msg_str.h"
#include "tools/demodata/message_writer.h"

#include <cstring>

namespace kindertest {

inline AL_MsgFile MessageFileOf(const demodata::MessageTexts& texts) {
    const demodata::Bytes raw = demodata::MessageFileRaw(texts);
    auto* data = static_cast<unsigned char*>(MemCallocTagged(1, raw.size(), __FILE__, __LINE__));
    if (!data) return {nullptr, 0};
    std::memcpy(data, raw.data(), raw.size());
    if (!AL_MsgFileFixOffsets(data, raw.size())) {
        MemFreeTagged(data, __FILE__, __LINE__);
        return {nullptr, 0};
    }
    return {data, raw.size()};
}

} // namespace kindertest
