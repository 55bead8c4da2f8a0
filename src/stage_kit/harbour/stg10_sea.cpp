// The harbour's sea: the ripple table and the sea surface written into the
// stage's own copy of the sea model each frame, which the backgrounds of
// stages 10 and 57 draw.
#include "src/stage_kit/harbour/stg10_sea.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Animates the sea by rebuilding a private copy of the source model for every draw. RippleAdd and
// RippleUpdate keep the live ripples packed in the first SeaRippleCount entries; SeaSurfaceBuild
// copies the model's lists into the scratch and WriteSurface then sets heights, colours and the
// texture number from the ripples and the frame. Since the source is read but not written, nothing
// builds up from frame to frame. SeaSurfaceFree gives the scratch blocks back.
SeaRipple SeaRipples[kSeaRippleMax];
int SeaRippleCount;
float SeaWaveCap;
Task* Stage10MissileSlot;
SeaModels Stage10Sea;

namespace {

constexpr const char* kSource = "stg10_sea";
constexpr std::uint32_t kFoamColour = 0xD0FFFFFFu;
constexpr int kSeaTextures = 20;

// The stage's copy of the sea model and its two chunk lists.
struct SeaScratch {
    qzChunkModel model;
    std::uint32_t* vertices;
    std::size_t vertexWords;
    std::uint16_t* polygons;
    std::size_t polygonWords;
    const qzChunkModel* source;
};
SeaScratch g_scratch;

// Words of a vertex chunk list up to and with its end word.
std::size_t VertexListWords(const std::uint32_t* list) {
    // The high half of a chunk's first word is its size without that word, hence the + 1. A chunk
    // of 4 vertices has size 1 + 4 * 4 = 17 and takes 18 words, 19 with the end word.
    std::size_t n = 0;
    while ((list[n] & 0xFF) != kQzVertexChunkEnd) n += (list[n] >> 16) + 1;
    return n + 1;
}

template <class T>
bool CopyInto(T*& block, std::size_t& words, const T* from, std::size_t count) {
    // The block is reused while the length stays the same, so a steady model costs one allocation.
    // After a failed allocation the count is 0, which makes the next call try again.
    if (words != count) {
        if (block) MemFreeTagged(block, kSource, __LINE__);
        block = static_cast<T*>(MemAllocTagged(count * sizeof(T), kSource, __LINE__));
        words = block ? count : 0;
        if (!block) return false;
    }
    std::memcpy(block, from, count * sizeof(T));
    return true;
}

int IntegerSqrt(int v) {
    int n = 0;
    while ((n + 1) * (n + 1) <= v) ++n;
    return n;
}

// The frame's height, colour and texture into the copy.
void WriteSurface(std::uint32_t* chunk, std::uint16_t* polygons, std::uint32_t frame) {
    const int count = static_cast<int>(chunk[1] >> 16);
    // The vertices are taken as an n by n grid, row by row, four words to a vertex: x, y, z and
    // colour.
    const int n = IntegerSqrt(count);
    if (n == 0) return;
    const std::uint32_t* src = &g_scratch.source->vlist.get()[2];
    std::uint32_t* dst = chunk + 2;
    // The source colours scroll by one row every 50 frames and repeat after 50 * n. With n = 10,
    // frame 125 gives row0 = 2 and fraction 0.5, so row 0 is coloured halfway between source rows
    // 2 and 3.
    const int s = static_cast<int>(frame % static_cast<std::uint32_t>(50 * n));
    const int row0 = s / 50;
    const float fraction = static_cast<float>(s % 50) / 50.0f;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const std::uint32_t* in = src + 4 * (r * n + c);
            std::uint32_t* out = dst + 4 * (r * n + c);
            float x, y, z;
            std::memcpy(&x, &in[0], 4);
            std::memcpy(&y, &in[1], 4);
            std::memcpy(&z, &in[2], 4);
            float sum = 0.0f;
            for (int i = 0; i < SeaRippleCount; ++i) {
                const SeaRipple& w = SeaRipples[i];
                const float dx = x - w.x, dz = z - w.z;
                const float d = std::sqrt(dx * dx + dz * dz);
                const int ring = static_cast<int>(d * 0.07f);
                // The ripple reaches a vertex later the farther out it lies, about 14 units a
                // frame. At d = 150 the ring is 10, so at age 15 t is 5; with a life of 20 the
                // fall is 0.75, divided by a further 1.75 for distance.
                const int t = w.age - ring;
                if (t < 0 || t >= w.life) continue;
                const float fall = 1.0f - static_cast<float>(t) / static_cast<float>(w.life);
                if (fall <= 0.0f) continue;
                const float h = qzSinAng(static_cast<std::int32_t>(w.speed * t)) * fall / (d * 0.005f + 1.0f);
                sum += h;
                y = std::min(h * w.scale, SeaWaveCap);
            }
            std::memcpy(&out[1], &y, 4);
            const std::uint32_t a = src[4 * (((row0 + r) % n) * n + c) + 3];
            const std::uint32_t b = src[4 * (((row0 + r + 1) % n) * n + c) + 3];
            const std::uint32_t colour = ColorLerp(a, b, fraction);
            // Foam follows the summed waves: a sum of 1 goes halfway to the foam colour, 2 or more
            // all the way, and a negative sum adds none.
            out[3] = ColorLerp(colour, kFoamColour, std::clamp(sum * 0.5f, 0.0f, 1.0f));
        }
    }
    if (!polygons) return;
    // Each texture stays for 2 frames, so the cycle of 20 takes 40.
    const std::uint16_t texture = static_cast<std::uint16_t>((frame / 2) % kSeaTextures);
    for (std::uint16_t* p = polygons;;) {
        const int type = *p & 0xFF;
        if (type == kQzPolyChunkEnd) break;
        if (type < kQzPolyTinyFirst) {
            ++p;
        } else if (type <= kQzPolyTinyLast) {
            // Only the low 14 bits hold the texture number; the top two are kept from the model.
            p[1] = static_cast<std::uint16_t>((p[1] & 0xC000) | texture);
            p += 2;
        } else {
            p += p[1] + 2;
        }
    }
}

} // namespace

// Only the age is reset, so the caller must fill in the rest, which may be left from an earlier
// ripple. The pointer holds until RippleUpdate shifts the table.
SeaRipple* RippleAdd() {
    if (SeaRippleCount >= kSeaRippleMax) return nullptr;
    SeaRipple* r = &SeaRipples[SeaRippleCount++];
    r->age = 0;
    return r;
}

void RippleUpdate(float dx, float dz) {
    for (int i = 0; i < SeaRippleCount;) {
        SeaRipple& r = SeaRipples[i];
        ++r.age;
        r.x += dx;
        r.z += dz;
        // A ripple outlives its own life because distant vertices see it late; dropping it at once
        // would cut off the outer rings.
        if (r.age - r.life > kSeaRippleFade) {
            for (int j = i + 1; j < SeaRippleCount; ++j) SeaRipples[j - 1] = SeaRipples[j];
            --SeaRippleCount;
            // The next ripple has moved into entry i, so i must not advance.
            continue;
        }
        ++i;
    }
}

qzChunkModel* SeaSurfaceBuild(const qzChunkModel* model, std::uint32_t frame) {
    if (!model || !model->vlist) return nullptr;
    const std::uint32_t* list = model->vlist.get();
    // One chunk of positions and colours, its records inside its own size.
    const int type = static_cast<int>(list[0] & 0xFF);
    const std::size_t size = list[0] >> 16;
    const std::size_t count = list[1] >> 16;
    // The size has to cover the count word and four words a vertex, or WriteSurface would run past
    // the chunk.
    if (type != kQzVertexPosColour || size < 1 || 1 + count * 4 > size) return nullptr;
    g_scratch.source = model;
    if (!CopyInto(g_scratch.vertices, g_scratch.vertexWords, list, VertexListWords(list))) return nullptr;
    if (model->plist) {
        const std::size_t words = qzPolyListWords(model->plist.get());
        if (words == 0 || !CopyInto(g_scratch.polygons, g_scratch.polygonWords, model->plist.get(), words))
            return nullptr;
    }
    g_scratch.model = *model;
    g_scratch.model.vlist = g_scratch.vertices;
    g_scratch.model.plist = model->plist ? g_scratch.polygons : nullptr;
    WriteSurface(g_scratch.vertices, model->plist ? g_scratch.polygons : nullptr, frame);
    // The result points into the one shared scratch: the next build overwrites it and
    // SeaSurfaceFree ends it.
    return &g_scratch.model;
}

void SeaSurfaceDraw() {
    qzChunkModel* sea = SeaSurfaceBuild(Stage10Sea.sea, FrameCounter);
    if (!sea) return;
    qzTexListSetCurrent(Stage10Sea.seaTextures);
    qzChunkModelDrawCached(sea);
}

void SeaSurfaceFree() {
    if (g_scratch.vertices) MemFreeTagged(g_scratch.vertices, kSource, __LINE__);
    if (g_scratch.polygons) MemFreeTagged(g_scratch.polygons, kSource, __LINE__);
    // The word counts must be cleared with the pointers, or a model of the same size would be
    // copied into freed blocks.
    g_scratch = {};
}
