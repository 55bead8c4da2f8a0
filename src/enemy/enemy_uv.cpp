// Scrolled texture coordinates: the polygon list copied into a low-arena
// scratch block (model records hold 32-bit pointers) and the coordinates of
// its textured strips moved in the copy.
#include "src/enemy/enemy_uv.h"

#include "graphics/model/qz_chunk_model.h"
#include "platform/arena/low_arena.h"

#include <cstdint>
#include <cstring>

namespace {

// Lends out one shared scratch copy of a model with its strip texture coordinates shifted. A call
// measures the polygon list, makes room, copies the list and the model record, points the copy at
// the copied words and then walks the chunks to move the coordinates. Since every call uses the
// same block, the returned copy has to be drawn before another model is asked for.
struct Scratch {
    qzChunkModel* model = nullptr;
    std::uint16_t* words = nullptr;
    std::size_t capacity = 0;
};
Scratch g_scratch;

bool Reserve(std::size_t words) {
    if (!g_scratch.model) {
        g_scratch.model = static_cast<qzChunkModel*>(platform::LowCalloc(1, sizeof(qzChunkModel)));
        if (!g_scratch.model) return false;
    }
    if (words <= g_scratch.capacity) return true;
    // The new block is taken before the old one goes, so a failure leaves the scratch usable at
    // its old capacity. The old words need no copying: the caller fills the block afresh.
    auto* grown = static_cast<std::uint16_t*>(platform::LowAlloc(words * sizeof(std::uint16_t)));
    if (!grown) return false;
    if (g_scratch.words) platform::LowFree(g_scratch.words);
    g_scratch.words = grown;
    g_scratch.capacity = words;
    return true;
}

// 0xFFFF moved by 2 gives 1, and 0 moved by -1 gives 0xFFFF.
std::uint16_t Moved(std::uint16_t word, int by) { return static_cast<std::uint16_t>(word + by); }

// Moves up to `pairs` coordinate pairs of the list's textured strips; the
// words are `count` long. Returns the pairs left.
int Scroll(std::uint16_t* p, std::size_t count, int pairs, int du, int dv) {
    std::size_t i = 0;
    while (pairs > 0 && i < count) {
        const int type = p[i] & 0xFF;
        if (type == kQzPolyChunkEnd) break;
        if (type < kQzPolyTinyFirst) {
            i += 1;
            continue;
        }
        if (type <= kQzPolyTinyLast) {
            i += 2;
            continue;
        }
        if (i + 1 >= count) break;
        // The length word counts what follows it: at i = 10 with a length of 20 the next chunk
        // starts at word 32.
        const std::size_t end = i + 2 + p[i + 1];
        if ((type == kQzPolyStripUV || type == kQzPolyStripUVHigh) && i + 2 < count && end <= count) {
            const int strips = p[i + 2] & 0x3FFF;
            const std::size_t vertexWords = 3 + (p[i + 2] >> 14);
            std::size_t v = i + 3;
            for (int s = 0; s < strips && pairs > 0 && v < end; ++s) {
                // The sign is no part of the length: 0xFFFC reads as -4 and stands for 4 vertices.
                int n = static_cast<std::int16_t>(p[v++]);
                if (n < 0) n = -n;
                for (int k = 0; k < n && pairs > 0 && v + 2 < end; ++k, v += vertexWords, --pairs) {
                    p[v + 1] = Moved(p[v + 1], du);
                    p[v + 2] = Moved(p[v + 2], dv);
                }
            }
        }
        i = end;
    }
    return pairs;
}

} // namespace

const qzChunkModel* EnemyUvScrolled(const qzChunkModel* model, int pairs, int du, int dv) {
    if (!model) return nullptr;
    const std::uint16_t* list = model->plist.get();
    const std::size_t words = list ? qzPolyListWords(list) : 0;
    if (words == 0) return model;
    if (!Reserve(words)) return nullptr;
    std::memcpy(g_scratch.words, list, words * sizeof(std::uint16_t));
    *g_scratch.model = *model;
    g_scratch.model->plist = g_scratch.words;
    Scroll(g_scratch.words, words, pairs, du, dv);
    return g_scratch.model;
}
