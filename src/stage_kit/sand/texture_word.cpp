// The picture word of a chunk model, found by walking its polygon chunks.
#include "src/stage_kit/sand/texture_word.h"

#include "graphics/model/qz_chunk_model.h"

std::uint16_t* Stage16TextureWord(qzChunkModel* model) {
    std::uint16_t* p = model ? model->plist.get() : nullptr;
    if (!p) return nullptr;
    // Walks the polygon chunks to the first texture chunk (types 8 to 15).
    for (int guard = 0; guard < 4096; ++guard) {
        const int type = p[0] & 0xFF;
        if (type == 255) return nullptr;
        if (type >= 8 && type <= 15) return &p[1];
        p += type < 8 ? 1 : p[1] + 2;
    }
    return nullptr;
}
