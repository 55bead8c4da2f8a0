// The toys' placeholder models: boxes in the toys' colours, unlit, written as
// chunk models under object nodes into game-allocator blocks (their 32-bit
// pointer fields hold low-arena addresses). Every strip goes in with both
// windings, so the shapes show from any side whatever the cull mode.
#include "src/petworld/al_toy/al_toy_models.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr const char* kSource = "Vobi/al_toy/al_toy_models";

struct Vec {
    float x, y, z;
};

struct Shape {
    struct Part {
        std::uint32_t argb;
        std::vector<std::vector<std::uint16_t>> strips;
    };
    std::vector<Vec> positions;
    std::vector<Vec> normals;
    std::vector<std::pair<std::int16_t, std::int16_t>> uvs;
    std::vector<Part> parts;
    bool textured = false;

    std::uint16_t Vertex(Vec p, Vec n, std::pair<std::int16_t, std::int16_t> uv = {0, 0}) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<std::uint16_t>(positions.size() - 1);
    }
    void Strip(std::uint32_t argb, const std::vector<std::uint16_t>& s) {
        Part* part = nullptr;
        for (Part& p : parts)
            if (p.argb == argb) part = &p;
        if (!part) {
            parts.push_back({argb, {}});
            part = &parts.back();
        }
        part->strips.push_back(s);
        std::vector<std::uint16_t> back(s);
        for (std::size_t i = 0; i + 1 < back.size(); i += 2) std::swap(back[i], back[i + 1]);
        part->strips.push_back(back);
    }
    float Radius() const {
        float r = 0.0f;
        for (const Vec& p : positions) r = std::fmax(r, std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z));
        return r;
    }
};

void AddBox(Shape& s, Vec lo, Vec hi, std::uint32_t argb) {
    const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            std::vector<std::uint16_t> strip;
            const int corner[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
            for (const auto& c : corner) {
                float p[3], n[3] = {0, 0, 0};
                p[axis] = side ? h[axis] : l[axis];
                p[u] = c[0] ? h[u] : l[u];
                p[v] = c[1] ? h[v] : l[v];
                n[axis] = side ? 1.0f : -1.0f;
                strip.push_back(s.Vertex({p[0], p[1], p[2]}, {n[0], n[1], n[2]}));
            }
            s.Strip(argb, strip);
        }
    }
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
    std::uint16_t* doodlePolys = nullptr; // the doodle's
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

// One position-and-normal vertex chunk, then per colour (after a texture
// chunk when the shape is textured) a material chunk and an unlit strip chunk.
qzChunkModel* ChunkModel(const Shape& s, std::uint16_t** polysOut = nullptr) {
    const auto count = static_cast<std::uint32_t>(s.positions.size());
    std::vector<std::uint32_t> v;
    v.push_back(static_cast<std::uint32_t>(kQzVertexPosNormal) | (1u + count * 6u) << 16);
    v.push_back(count << 16);
    for (std::uint32_t i = 0; i < count; ++i) {
        for (float f : {s.positions[i].x, s.positions[i].y, s.positions[i].z, s.normals[i].x, s.normals[i].y,
                        s.normals[i].z})
            v.push_back(std::bit_cast<std::uint32_t>(f));
    }
    v.push_back(kQzVertexChunkEnd);
    std::vector<std::uint16_t> poly;
    for (const Shape::Part& part : s.parts) {
        const std::uint32_t a = part.argb >> 24, r = part.argb >> 16 & 0xFF, gr = part.argb >> 8 & 0xFF,
                            b = part.argb & 0xFF;
        if (s.textured) {
            poly.push_back(kQzPolyTinyFirst);
            poly.push_back(0);
        }
        poly.push_back(kQzPolyMaterialFirst + 1);
        poly.push_back(2);
        poly.push_back(static_cast<std::uint16_t>(gr << 8 | r));
        poly.push_back(static_cast<std::uint16_t>(a << 8 | b));
        poly.push_back(static_cast<std::uint16_t>((s.textured ? kQzPolyStripUV : kQzPolyStrip) | 0x01 << 8));
        const std::size_t sizeAt = poly.size();
        poly.push_back(0);
        poly.push_back(static_cast<std::uint16_t>(part.strips.size()));
        for (const auto& strip : part.strips) {
            poly.push_back(static_cast<std::uint16_t>(strip.size()));
            for (std::uint16_t i : strip) {
                poly.push_back(i);
                if (!s.textured) continue;
                poly.push_back(static_cast<std::uint16_t>(s.uvs[i].first));
                poly.push_back(static_cast<std::uint16_t>(s.uvs[i].second));
            }
        }
        poly[sizeAt] = static_cast<std::uint16_t>(poly.size() - sizeAt - 1);
    }
    poly.push_back(kQzPolyChunkEnd);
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

// The doodle: a square lying flat, the picture across it.
Shape DoodleSquare() {
    Shape s;
    s.textured = true;
    const Vec n = {0, 1, 0};
    s.Strip(kWhite, {s.Vertex({-2.0f, 0.1f, -2.0f}, n, {0, 0}), s.Vertex({-2.0f, 0.1f, 2.0f}, n, {0, 255}),
                     s.Vertex({2.0f, 0.1f, -2.0f}, n, {255, 0}), s.Vertex({2.0f, 0.1f, 2.0f}, n, {255, 255})});
    return s;
}

// Writes a texture number into every texture chunk of a list and, when
// alpha is 0 to 255, the alpha into every material chunk's colour.
void WriteChunks(std::uint16_t* polys, int image, int alpha) {
    for (std::uint16_t* p = polys; (*p & 0xFF) != kQzPolyChunkEnd;) {
        const int type = *p & 0xFF;
        if (type >= kQzPolyTinyFirst && type <= kQzPolyTinyLast) {
            if (image >= 0) p[1] = static_cast<std::uint16_t>((p[1] & ~0x1FFF) | (image & 0x1FFF));
            p += 2;
            continue;
        }
        if (type >= kQzPolyMaterialFirst && type <= kQzPolyMaterialLast && alpha >= 0)
            p[3] = static_cast<std::uint16_t>((alpha & 0xFF) << 8 | (p[3] & 0xFF));
        // A material or strip chunk: its size word counts what follows it.
        p += 2 + p[1];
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
    g.models[static_cast<int>(ToyModel::Doodle)] = Node(ChunkModel(DoodleSquare(), &g.doodlePolys));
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

void AL_ToyDoodleSet(int image, int alpha) {
    if (g.users > 0 && g.doodlePolys) WriteChunks(g.doodlePolys, image, alpha & 0xFF);
}

int AL_ToyDoodleAlpha() {
    if (g.users == 0 || !g.doodlePolys) return -1;
    return g.doodlePolys[2 + 3] >> 8; // after the texture chunk, the material's alpha word
}
