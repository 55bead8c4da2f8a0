// Stage 12's background task "BgExec": the sky dome and the sea follow the
// camera across (not up and down); the sea's colour pattern moves one grid
// row every 50 frames, blending in between, and its texture changes every
// second frame. The sea is drawn from the stage's copy of the sea model,
// sized from the model's own vertex count.
#include "src/stage_kit/harbour/bg_wb.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"

#include <cstring>

qzTexList Stage12SkyTex, Stage12SeaTex;

namespace {

constexpr const char* kSource = "bg_wb";
constexpr int kSeaTextures = 20;
constexpr int kScrollFrames = 50;
constexpr float kSkyHeight = 153.9523f;
constexpr float kSeaHeight = -329.05820f;

qzObject g_sky;
const qzChunkModel* g_sea;

// The stage's copy of the sea model and its two chunk lists.
struct SeaCopy {
    qzChunkModel model;
    std::uint32_t* vertices;
    std::size_t vertexWords;
    std::uint16_t* polygons;
    std::size_t polygonWords;
};
SeaCopy g_copy;

template <class T>
bool Reserve(T*& block, std::size_t& words, std::size_t count) {
    if (words == count) return true;
    if (block) MemFreeTagged(block, kSource, __LINE__);
    block = static_cast<T*>(MemAllocTagged(count * sizeof(T), kSource, __LINE__));
    words = block ? count : 0;
    return block != nullptr;
}

const CameraView* Camera() {
    const int view = CameraViewIndex;
    return view >= 0 && view < kCameraMax ? CameraViews[view] : nullptr;
}

// The texture words of the polygon list's tiny chunks take `texture`,
// keeping their two top bits.
void SetTexture(std::uint16_t* p, int texture) {
    for (;;) {
        const int type = *p & 0xFF;
        if (type == kQzPolyChunkEnd) return;
        if (type < kQzPolyTinyFirst) {
            ++p;
        } else if (type <= kQzPolyTinyLast) {
            p[1] = static_cast<std::uint16_t>((p[1] & 0xC000u) | static_cast<unsigned>(texture));
            p += 2;
        } else {
            p += p[1] + 2;
        }
    }
}

} // namespace

// --- The scroll ---

Stage12SeaScroll Stage12SeaScrollAt(std::uint32_t frame, int side) {
    const int s = static_cast<int>(frame % static_cast<std::uint32_t>(kScrollFrames * side));
    return {s / kScrollFrames, static_cast<float>(s % kScrollFrames) / 50.0f};
}

int Stage12SeaTextureAt(std::uint32_t frame) { return static_cast<int>((frame / 2) % kSeaTextures); }

int Stage12SeaSide(std::uint32_t header1) {
    const int n = static_cast<int>(header1 >> 16);
    int h = 0;
    while ((h + 1) * (h + 1) <= n) ++h;
    return h > 0 && h * h == n ? h : 0;
}

bool Stage12SeaRewrite(std::uint32_t header1, const Stage12SeaVertex* in, Stage12SeaVertex* out,
                       std::size_t capacity, std::uint32_t frame) {
    const int h = Stage12SeaSide(header1);
    if (h == 0 || static_cast<std::size_t>(h) * static_cast<std::size_t>(h) > capacity) return false;
    const Stage12SeaScroll at = Stage12SeaScrollAt(frame, h);
    for (int i = 0; i < h; ++i) {
        const int a = (at.row + i) % h, b = (at.row + i + 1) % h;
        for (int c = 0; c < h; ++c) {
            Stage12SeaVertex v = in[i * h + c];
            v.colour = ColorLerp(in[a * h + c].colour, in[b * h + c].colour, at.blend);
            out[i * h + c] = v;
        }
    }
    return true;
}

// --- The task ---

Task* Stage12BgStartWith(const char* skyName, const char* seaName) {
    const auto* sky = static_cast<const qzObject*>(DataLibGetSymbol(skyName));
    g_sky = {};
    if (sky) g_sky.model = sky->model;
    g_sky.pos[1] = kSkyHeight;
    g_sky.scl[0] = g_sky.scl[1] = g_sky.scl[2] = 1.0f;
    g_sea = static_cast<const qzChunkModel*>(DataLibGetSymbol(seaName));
    Task* task = TaskCreateWithWork(kTaskEntity, 1, Stage12BgExec, "BgExec");
    if (!task) return nullptr;
    task->display = Stage12SkyDisplay;
    task->displaySorted = Stage20SeaPass;
    task->destructor = NullTaskFunc;
    return task;
}

void Stage12BgExec(Task*) {}

void Stage12SkyDisplay(Task*) {
    const CameraView* camera = Camera();
    if (!camera || !g_sky.model.raw) return;
    qzFogSwitch(0);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, camera->position.x, 0.0f, camera->position.z);
        qzTexListSetCurrent(&Stage12SkyTex);
        qzObjectDraw(&g_sky);
        qzMtxPop();
    }
    qzFogSwitch(1);
}

void Stage20SeaPass(Task*) {
    const CameraView* camera = Camera();
    if (!camera || !g_sea) return;
    qzFogSwitch(0);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, camera->position.x, 0.0f, camera->position.z);
        qzTexListSetCurrent(&Stage12SeaTex);
        qzMtxTranslateOrTop(nullptr, 0.0f, kSeaHeight, 0.0f);
        Stage12SeaDraw();
        qzMtxPop();
    }
    qzFogSwitch(1);
}

// The vertex count comes from the chunk itself: the copy is sized from it,
// and a chunk that is no square grid (or has no vertex) is not drawn.
void Stage12SeaDraw() {
    if (!g_sea || !g_sea->vlist) return;
    const std::uint32_t* list = g_sea->vlist.get();
    const std::size_t size = list[0] >> 16;
    const int h = Stage12SeaSide(list[1]);
    const std::size_t n = static_cast<std::size_t>(h) * static_cast<std::size_t>(h);
    if (h == 0 || (list[0] & 0xFF) != kQzVertexPosColour || 1 + 4 * n > size) return;
    // Both header words, the vertices and the end chunk.
    const std::size_t words = 2 + 4 * n + 1;
    if (!Reserve(g_copy.vertices, g_copy.vertexWords, words)) return;
    std::memcpy(g_copy.vertices, list, 2 * sizeof(std::uint32_t));
    g_copy.vertices[words - 1] = kQzVertexChunkEnd;
    Stage12SeaRewrite(list[1], reinterpret_cast<const Stage12SeaVertex*>(list + 2),
                      reinterpret_cast<Stage12SeaVertex*>(g_copy.vertices + 2), n, FrameCounter);
    g_copy.model = *g_sea;
    g_copy.model.vlist = g_copy.vertices;
    if (g_sea->plist) {
        const std::size_t polygonWords = qzPolyListWords(g_sea->plist.get());
        if (polygonWords == 0 || !Reserve(g_copy.polygons, g_copy.polygonWords, polygonWords)) return;
        std::memcpy(g_copy.polygons, g_sea->plist.get(), polygonWords * sizeof(std::uint16_t));
        SetTexture(g_copy.polygons, Stage12SeaTextureAt(FrameCounter));
        g_copy.model.plist = g_copy.polygons;
    }
    qzChunkModelDrawCached(&g_copy.model);
}

void Stage12SeaFree() {
    if (g_copy.vertices) MemFreeTagged(g_copy.vertices, kSource, __LINE__);
    if (g_copy.polygons) MemFreeTagged(g_copy.polygons, kSource, __LINE__);
    g_copy = {};
}
