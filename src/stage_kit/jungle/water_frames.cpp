// The jungle's water picture cycle.
#include "src/stage_kit/jungle/water_frames.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"

#include <cstddef>
#include <cstdint>

// Steps through the polygon chunks of each model along the sibling links and replaces the picture
// number in place, so everything drawn with those models changes. Chunk types below the tiny range
// take one word, tiny ones two, and the rest give their length in the second word. A word of
// 0xC005 with frame 3 becomes 0xC003.
int Stage03WaterFrameWrite(const qzObject* chain, int frame) {
    int written = 0;
    for (const qzObject* node = chain; node; node = node->sibling.get()) {
        const auto* model = static_cast<const qzChunkModel*>(node->model.get());
        std::uint16_t* p = model ? model->plist.get() : nullptr;
        const std::size_t words = qzPolyListWords(p);
        for (std::size_t at = 0; p && at < words;) {
            const int type = p[at] & 0xFF;
            if (type == kQzPolyChunkEnd || type == kQzPolyCacheList) break;
            if (type < kQzPolyTinyFirst) {
                at += 1;
            } else if (type <= kQzPolyTinyLast) {
                if (at + 1 >= words) break;
                p[at + 1] = static_cast<std::uint16_t>((p[at + 1] & 0xC000u) | (static_cast<unsigned>(frame) & 0x3FFFu));
                ++written;
                at += 2;
            } else {
                if (at + 1 >= words) break;
                at += p[at + 1] + 2u;
            }
        }
    }
    return written;
}
