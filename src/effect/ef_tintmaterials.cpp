// Materials recoloured for one draw.
#include "src/effect/ef_tintmaterials.h"

#include <cstring>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/low_arena.h"

namespace {

// Recolours a model for one draw, either through a tinted copy of its polygon list or through the
// renderer's constant colour. The copy lives in one scratch buffer shared by all calls, so it must
// be drawn before the next one is made. DrawChunkModelMaterialsTinted puts the copy in the model,
// draws, and puts the model's own list back.
constexpr int kColourSlots = 3; // diffuse, ambient, specular: bits 0 to 2 of the type

// Made on first use and kept; a failed allocation leaves the pointer null, so the next call tries
// again.
std::uint16_t* Scratch() {
    static std::uint16_t* scratch = nullptr;
    if (!scratch) scratch = static_cast<std::uint16_t*>(platform::LowCalloc(kTintListWordsMax, sizeof(std::uint16_t)));
    return scratch;
}

// Division drops the fraction: 128 by 128 gives 64 (16384 / 255 = 64.25), while a tint of 255
// returns the value unchanged.
std::uint32_t Channel(std::uint32_t value, std::uint32_t tint) { return value * tint / 255u; }

// A material colour is two words: (green << 8 | red), (alpha << 8 | blue).
void TintColour(std::uint16_t* words, std::uint32_t tint) {
    const std::uint32_t r = Channel(words[0] & 0xFFu, tint >> 16 & 0xFFu);
    const std::uint32_t g = Channel(words[0] >> 8, tint >> 8 & 0xFFu);
    const std::uint32_t b = Channel(words[1] & 0xFFu, tint & 0xFFu);
    const std::uint32_t a = Channel(words[1] >> 8, tint >> 24);
    words[0] = static_cast<std::uint16_t>(g << 8 | r);
    words[1] = static_cast<std::uint16_t>(a << 8 | b);
}

} // namespace

std::uint16_t* ModelTintMaterials(const std::uint16_t* list, std::uint32_t tint) {
    if (!list) return nullptr;
    const std::size_t words = qzPolyListWords(list);
    std::uint16_t* out = words == 0 || words > static_cast<std::size_t>(kTintListWordsMax) ? nullptr : Scratch();
    if (!out) return nullptr;
    std::memcpy(out, list, words * sizeof(std::uint16_t));
    for (std::size_t at = 0; at < words;) {
        const int type = out[at] & 0xFF;
        // Tinting stops at a cache-list chunk too; what follows it stays as copied.
        if (type == kQzPolyChunkEnd || type == kQzPolyCacheList) break;
        if (type < kQzPolyTinyFirst) {
            at += 1;
            continue;
        }
        if (type <= kQzPolyTinyLast) {
            at += 2;
            continue;
        }
        const std::size_t size = out[at + 1];
        if (type <= kQzPolyMaterialLast) {
            // The colours present are packed without gaps: with bits 0 and 2 set, specular sits at
            // at + 4, not at + 6. The room check below holds to the chunk's own size, so a chunk
            // of size 2 has at most one colour changed, whatever its bits.
            std::size_t colour = at + 2;
            for (int slot = 0; slot < kColourSlots; ++slot) {
                if (!(type & (1 << slot))) continue;
                if (colour + 2 > at + 2 + size) break;
                TintColour(out + colour, tint);
                colour += 2;
            }
        }
        at += size + 2;
    }
    return out;
}

bool ChunkModelLeadsWithMaterial(const qzChunkModel* model) {
    const std::uint16_t* list = model ? model->plist.get() : nullptr;
    return list && (list[0] & 0xFF) == 0x23;
}

void DrawChunkModelMaterialsTinted(std::uint32_t tint, qzChunkModel* model) {
    std::uint16_t* list = model->plist.get();
    std::uint16_t* tinted = tint == 0xFFFFFFFFu ? nullptr : ModelTintMaterials(list, tint);
    if (!tinted) {
        qzChunkModelDrawCached(model);
        return;
    }
    // The model must get its own list back before returning, since the next tinting overwrites the
    // scratch buffer.
    model->plist = tinted;
    qzChunkModelDrawClipped(model);
    model->plist = list;
}

void DrawChunkModelLeadTinted(std::uint32_t tint, qzChunkModel* model) {
    if (tint != 0xFFFFFFFFu && ChunkModelLeadsWithMaterial(model)) {
        DrawChunkModelMaterialsTinted(tint, model);
        return;
    }
    qzChunkModelDrawCached(model);
}

void DrawChunkModelMaterialColour(std::uint32_t argb, qzChunkModel* model) {
    if (!model) return;
    const std::uint32_t flags = qzControlFlags;
    qzControlFlags = (flags & ~kQzFlagColorAdd) | kQzFlagColorReplace;
    // The override record holds alpha, red, green, blue.
    const int shift[4] = {24, 16, 8, 0};
    // 0x80FF0000 becomes about 0.502, 1, 0, 0.
    for (int k = 0; k < 4; ++k) ConstantColor[k] = static_cast<float>(argb >> shift[k] & 0xFFu) / 255.0f;
    qzChunkModelDrawCached(model);
    for (float& c : ConstantColor) c = 0.0f;
    qzControlFlags = flags;
}
