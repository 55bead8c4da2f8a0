// The toys' placeholder models: boxes in the toys' colours, unlit, made with
// the common objects' placeholder shapes (`src/object/placeholder_shape.h`)
// and written as chunk models under object nodes into game-allocator blocks
// (their 32-bit pointer fields hold low-arena addresses).
#include "src/petworld/al_toy/al_toy_models.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/object/placeholder_shape.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kSource = "Vobi/al_toy/al_toy_models";

using placeholder::Shape;
using placeholder::Vec;

// A box in one colour all round.
void AddBox(Shape& s, Vec lo, Vec hi, std::uint32_t argb) {
    placeholder::AddBox(s, lo, hi, argb, argb);
}

// A square facing +z at depth z from (x0, y0) to (x1, y1), the picture across it.
void AddPicture(Shape& s, float x0, float y0, float x1, float y1, float z, std::uint32_t argb) {
    const Vec n = {0, 0, 1};
    s.Strip(argb, {s.Vertex({x0, y1, z}, n, {0, 0}), s.Vertex({x0, y0, z}, n, {0, 255}),
                   s.Vertex({x1, y1, z}, n, {255, 0}), s.Vertex({x1, y0, z}, n, {255, 255})});
}

struct Held {
    int users = 0;
    std::vector<void*> blocks;
    const qzObject* models[static_cast<int>(ToyModel::Count)] = {};
    std::uint16_t* screenPolys = nullptr; // the screen's polygon list
    bool failed = false;
};
Held g;

void* Block(std::size_t size) {
    void* p = MemCallocTagged(1, size, kSource, __LINE__);
    if (!p) {
        g.failed = true;
        return nullptr;
    }
    g.blocks.push_back(p);
    return p;
}
template <typename T> T* Copy(const std::vector<T>& words) {
    auto* p = static_cast<T*>(Block(words.size() * sizeof(T)));
    if (p) std::memcpy(p, words.data(), words.size() * sizeof(T));
    return p;
}

// The size in words of the polygon chunk at p.
std::size_t ChunkWords(const std::uint16_t* p) {
    const int type = *p & 0xFF;
    if (type == kQzPolyBlend) return 1;
    if (type >= kQzPolyTinyFirst && type <= kQzPolyTinyLast) return 2;
    return 2 + p[1];
}

// The shape as a chunk model in the game allocator's blocks; polysOut gets
// its polygon list.
qzChunkModel* ChunkModel(const Shape& s, std::uint16_t** polysOut = nullptr) {
    const std::vector<std::uint32_t> v = placeholder::ChunkVertexWords(s);
    const std::vector<std::uint16_t> poly = placeholder::ChunkPolygonWords(s);
    auto* model = static_cast<qzChunkModel*>(Block(sizeof(qzChunkModel)));
    std::uint32_t* vlist = Copy(v);
    std::uint16_t* plist = Copy(poly);
    if (!model || !vlist || !plist) return nullptr;
    model->vlist = vlist;
    model->plist = plist;
    model->radius = s.Radius();
    if (polysOut) *polysOut = plist;
    return model;
}

const qzObject* Node(qzChunkModel* model) {
    auto* node = static_cast<qzObject*>(Block(sizeof(qzObject)));
    if (!node || !model) return nullptr;
    node->evalFlags = kQzEvalNoTranslate | kQzEvalNoRotate | kQzEvalNoScale;
    node->model = model;
    node->scl[0] = node->scl[1] = node->scl[2] = 1.0f;
    return node;
}

constexpr std::uint32_t kCabinet = 0xFFB4783Cu;
constexpr std::uint32_t kFrame = 0xFF3C3C46u;
constexpr std::uint32_t kMetal = 0xFFA0A0AAu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kRadioBody = 0xFFD23C3Cu;
constexpr std::uint32_t kSpeaker = 0xFF2A2A30u;

// A television of about 3 across standing on its origin, its screen facing +z.
Shape Television() {
    Shape s;
    AddBox(s, {-1.6f, 0.6f, -1.1f}, {1.6f, 3.0f, 1.1f}, kCabinet);
    AddBox(s, {-1.3f, 0.9f, 1.1f}, {1.3f, 2.7f, 1.2f}, kFrame);
    for (float x : {-1.3f, 1.1f})
        for (float z : {-0.9f, 0.7f}) AddBox(s, {x, 0.0f, z}, {x + 0.2f, 0.6f, z + 0.2f}, kFrame);
    AddBox(s, {-0.6f, 3.0f, -0.1f}, {-0.5f, 4.0f, 0.0f}, kMetal);
    AddBox(s, {0.5f, 3.0f, -0.1f}, {0.6f, 4.0f, 0.0f}, kMetal);
    return s;
}
Shape Screen() {
    Shape s;
    s.textured = true;
    AddPicture(s, -1.1f, 1.05f, 1.1f, 2.55f, 1.25f, kWhite);
    return s;
}
// A cassette radio of about 3 across standing on its origin, its speakers at +z.
Shape Radio() {
    Shape s;
    AddBox(s, {-1.6f, 0.0f, -0.5f}, {1.6f, 1.8f, 0.5f}, kRadioBody);
    AddBox(s, {-1.4f, 0.3f, 0.5f}, {-0.4f, 1.3f, 0.6f}, kSpeaker);
    AddBox(s, {0.4f, 0.3f, 0.5f}, {1.4f, 1.3f, 0.6f}, kSpeaker);
    AddBox(s, {-1.2f, 1.8f, -0.1f}, {1.2f, 2.1f, 0.1f}, kMetal);
    return s;
}

// A crayon standing on its tip at the origin: a stick of the colour with a
// paper band round its middle and a darker tip.
Shape Crayon(std::uint32_t argb, std::uint32_t tip) {
    Shape s;
    AddBox(s, {-0.06f, 0.0f, -0.06f}, {0.06f, 0.15f, 0.06f}, tip);
    AddBox(s, {-0.09f, 0.15f, -0.09f}, {0.09f, 0.8f, 0.09f}, argb);
    AddBox(s, {-0.1f, 0.35f, -0.1f}, {0.1f, 0.6f, 0.1f}, kWhite);
    return s;
}
constexpr std::uint32_t kCrayonRed = 0xFFE03232u;
constexpr std::uint32_t kCrayonRedTip = 0xFF961E1Eu;
constexpr std::uint32_t kCrayonBlue = 0xFF3250E0u;
constexpr std::uint32_t kCrayonBlueTip = 0xFF1E2D96u;

// Writes a texture number into every texture chunk of a list and, when
// alpha is 0 to 255, the alpha into every material chunk's colour.
void WriteChunks(std::uint16_t* polys, int image, int alpha) {
    for (std::uint16_t* p = polys; (*p & 0xFF) != kQzPolyChunkEnd; p += ChunkWords(p)) {
        const int type = *p & 0xFF;
        if (type >= kQzPolyTinyFirst && type <= kQzPolyTinyLast && image >= 0)
            p[1] = static_cast<std::uint16_t>((p[1] & ~0x1FFF) | (image & 0x1FFF));
        if (type >= kQzPolyMaterialFirst && type <= kQzPolyMaterialLast && alpha >= 0)
            p[3] = static_cast<std::uint16_t>((alpha & 0xFF) << 8 | (p[3] & 0xFF));
    }
}

void FreeAll() {
    for (void* p : g.blocks) MemFreeTagged(p, kSource, __LINE__);
    g = Held{};
}

} // namespace

bool AL_ToyModelsAcquire() {
    if (g.users > 0) {
        ++g.users;
        return true;
    }
    g.failed = false;
    g.models[static_cast<int>(ToyModel::Television)] = Node(ChunkModel(Television()));
    g.models[static_cast<int>(ToyModel::Screen)] = Node(ChunkModel(Screen(), &g.screenPolys));
    g.models[static_cast<int>(ToyModel::Radio)] = Node(ChunkModel(Radio()));
    g.models[static_cast<int>(ToyModel::CrayonA)] = Node(ChunkModel(Crayon(kCrayonRed, kCrayonRedTip)));
    g.models[static_cast<int>(ToyModel::CrayonB)] = Node(ChunkModel(Crayon(kCrayonBlue, kCrayonBlueTip)));
    if (g.failed) {
        FreeAll();
        return false;
    }
    g.users = 1;
    return true;
}

void AL_ToyModelsRelease() {
    if (g.users == 0) return;
    if (--g.users == 0) FreeAll();
}

const qzObject* AL_ToyModel(ToyModel which) {
    const int i = static_cast<int>(which);
    return g.users > 0 && i >= 0 && i < static_cast<int>(ToyModel::Count) ? g.models[i] : nullptr;
}

void AL_ToyScreenSetImage(int image) {
    if (g.users > 0 && g.screenPolys) WriteChunks(g.screenPolys, image, -1);
}

int AL_ToyScreenImage() {
    if (g.users == 0 || !g.screenPolys) return -1;
    return g.screenPolys[1] & 0x1FFF;
}
