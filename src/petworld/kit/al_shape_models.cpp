// The placeholder models made by the program.
#include "src/petworld/kit/al_shape_models.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/arena/low_arena.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Builds simple chunk models in code: shapes turned around the y axis, boxes, and the egg and gem
// sets made from turned shapes. Each maker computes vertices and strip indices in temporary
// vectors, and Build packs them into the word lists that the chunk walker reads. AL_MakeNode wraps
// a model in an object so it can be placed and linked. The egg and jewel sets are made on first
// request and then shared by all callers.
constexpr float kPi = 3.14159265f;
// Strips drawn from both sides (the shells are open) in their own colour,
// unlit: the pet world's light leaves lit placeholders too dark to read.
constexpr int kStripFlags = 0x10 | 0x01;

// Copies the bit pattern without converting the value, so 1.0f becomes 0x3F800000.
std::uint32_t FloatWord(float f) {
    std::uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

struct Vertex {
    float p[3];
    float n[3];
};

// The model's two lists and its record, in the low arena (the model's links
// are 32-bit).
// With `colourVertices` each vertex carries the colour instead of a normal
// (a model whose vertices are blended with another's).
qzChunkModel* Build(const std::vector<Vertex>& vertices, const std::vector<std::vector<std::uint16_t>>& strips,
                    std::uint32_t argb, bool colourVertices = false) {
    std::vector<std::uint32_t> vlist;
    // Three position words plus one colour word, or plus three normal words.
    const std::uint32_t words = colourVertices ? 4 : 6;
    // Counts the words after the header: the vertex-count word and the vertices. A box has 24
    // vertices, so 1 + 24 * 6 = 145. The size sits in the upper 16 bits of the header, so with
    // normals a model can hold at most 10922 vertices.
    const std::uint32_t size = 1 + static_cast<std::uint32_t>(vertices.size()) * words;
    vlist.push_back(static_cast<std::uint32_t>(colourVertices ? kQzVertexPosColour : kQzVertexPosNormal) |
                    size << 16);
    // The count goes in the upper half; the lower half, the first vertex index, is 0.
    vlist.push_back(static_cast<std::uint32_t>(vertices.size()) << 16);
    for (const Vertex& v : vertices) {
        for (float f : v.p) vlist.push_back(FloatWord(f));
        if (colourVertices) {
            vlist.push_back(argb);
            continue;
        }
        for (float f : v.n) vlist.push_back(FloatWord(f));
    }
    vlist.push_back(kQzVertexChunkEnd);

    std::vector<std::uint16_t> plist;
    const std::uint8_t a = argb >> 24, r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF;
    // A material chunk holding only a diffuse colour, two words long. 0xFFF4ECD8 is stored as
    // 0xECF4 (green, red) and 0xFFD8 (alpha, blue), the order AL_MaterialChunkColour reads.
    plist.push_back(17);
    plist.push_back(2);
    plist.push_back(static_cast<std::uint16_t>(r | g << 8));
    plist.push_back(static_cast<std::uint16_t>(b | a << 8));
    std::vector<std::uint16_t> body;
    for (const auto& s : strips) {
        // Each strip is preceded by its index count.
        body.push_back(static_cast<std::uint16_t>(s.size()));
        body.insert(body.end(), s.begin(), s.end());
    }
    plist.push_back(static_cast<std::uint16_t>(kQzPolyStrip | kStripFlags << 8));
    // The extra word is the strip count that follows. A box has 6 strips of 1 + 4 words, so the
    // size is 31.
    plist.push_back(static_cast<std::uint16_t>(body.size() + 1));
    plist.push_back(static_cast<std::uint16_t>(strips.size()));
    plist.insert(plist.end(), body.begin(), body.end());
    plist.push_back(kQzPolyChunkEnd);

    auto* v = static_cast<std::uint32_t*>(platform::LowCalloc(vlist.size(), sizeof(std::uint32_t)));
    auto* p = static_cast<std::uint16_t*>(platform::LowCalloc(plist.size(), sizeof(std::uint16_t)));
    auto* model = static_cast<qzChunkModel*>(platform::LowCalloc(1, sizeof(qzChunkModel)));
    // A model needs all three blocks; if one is lacking, the others are given back and the caller
    // gets null.
    if (!v || !p || !model) {
        platform::LowFree(v);
        platform::LowFree(p);
        platform::LowFree(model);
        return nullptr;
    }
    std::memcpy(v, vlist.data(), vlist.size() * sizeof(std::uint32_t));
    std::memcpy(p, plist.data(), plist.size() * sizeof(std::uint16_t));
    model->vlist = v;
    model->plist = p;
    // Never clipped: the shapes are small and drawn near their owners.
    model->radius = 0.0f;
    return model;
}

qzChunkModel* MakeTurned(const AL_TurnedShape& s, bool colourVertices);

AL_EggModels MakeEggModels() {
    AL_EggModels m{};
    const std::uint32_t shell = 0xFFF4ECD8u;
    AL_TurnedShape whole{0.0f, 4.2f, 0.0f, 1.0f, 1.6f, 0.15f, 8, 12, shell};
    AL_TurnedShape lowerShape = whole;
    // The egg is cut at 0.55 of its profile. The lower part spans heights 0 to 2.31, and the upper
    // starts at its own 0 and is 1.89 high, so raising it by 2.31 brings the top back to 4.2. Both
    // rims use the same profile point and so have equal radius.
    lowerShape.y1 = 4.2f * 0.55f;
    lowerShape.t1 = 0.55f;
    lowerShape.rings = 5;
    AL_TurnedShape upperShape = whole;
    upperShape.y0 = 0.0f;
    upperShape.y1 = 4.2f * 0.45f;
    upperShape.t0 = 0.55f;
    upperShape.rings = 4;
    qzChunkModel* wholeModel = AL_MakeTurnedModel(whole);
    qzChunkModel* lowerModel = AL_MakeTurnedModel(lowerShape);
    qzChunkModel* upperModel = AL_MakeTurnedModel(upperShape);
    m.whole = AL_MakeNode(wholeModel, 0.0f, 0.0f, 0.0f);
    m.lower = AL_MakeNode(lowerModel, 0.0f, 0.0f, 0.0f);
    m.upper = AL_MakeNode(upperModel, 0.0f, 0.0f, 0.0f);
    m.opening = AL_MakeNode(nullptr, 0.0f, 0.0f, 0.0f);
    // The opening egg needs its own node for the lower part. Linking m.lower to a sibling would
    // make the tree walk draw the upper part whenever the lower one is drawn alone.
    qzObject* lowerPart = AL_MakeNode(lowerModel, 0.0f, 0.0f, 0.0f);
    m.openingUpper = AL_MakeNode(upperModel, 0.0f, 4.2f * 0.55f, 0.0f);
    // The parts are linked only when all three nodes exist; otherwise the opening egg is null.
    if (m.opening && lowerPart && m.openingUpper) {
        m.opening->child = lowerPart;
        lowerPart->sibling = m.openingUpper;
    } else {
        m.opening = nullptr;
    }
    return m;
}

} // namespace

qzChunkModel* AL_MakeTurnedModel(const AL_TurnedShape& s) {
    return MakeTurned(s, false);
}

qzChunkModel* AL_MakeTurnedColourModel(const AL_TurnedShape& s) {
    return MakeTurned(s, true);
}

namespace {

qzChunkModel* MakeTurned(const AL_TurnedShape& s, bool colourVertices) {
    // Fewer than three segments enclose no volume, and zero rings would divide by zero below.
    if (s.rings < 1 || s.segments < 3) return nullptr;
    std::vector<Vertex> vertices;
    auto radiusAt = [&s](float t) {
        const float u = s.t0 + (s.t1 - s.t0) * t;
        // At mid-height (u = 0.5) the whole egg's radius is 1.6 * 1 * (1 - 0.15 * 0.5) = 1.48. The
        // sine is held at 0 because rounding can take it just below zero at u = 1, and a
        // fractional power of a negative number is not a number.
        return s.radius * std::pow(std::max(0.0f, std::sin(kPi * u)), 0.8f) * (1.0f - s.lean * u);
    };
    for (int i = 0; i <= s.rings; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(s.rings);
        const float y = s.y0 + (s.y1 - s.y0) * t;
        const float r = radiusAt(t);
        // Estimates how fast the radius changes with height from two nearby profile points. The
        // small term keeps the divisor from being zero when y0 equals y1.
        const float slope = (radiusAt(std::min(1.0f, t + 0.05f)) - radiusAt(std::max(0.0f, t - 0.05f))) /
                            (0.1f * (s.y1 - s.y0) + 1e-6f);
        for (int j = 0; j <= s.segments; ++j) {
            const float a = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(s.segments);
            const float c = std::cos(a), sn = std::sin(a);
            float n[3] = {sn, -slope, c};
            // The sine and cosine parts alone have length 1, so this is never zero.
            const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            vertices.push_back({{r * sn, y, r * c}, {n[0] / len, n[1] / len, n[2] / len}});
        }
    }
    std::vector<std::vector<std::uint16_t>> strips;
    // Each row repeats its first vertex at the end, so a strip closes without wrapping its
    // indices. The whole egg has 9 rows of 13, 117 vertices.
    const int row = s.segments + 1;
    for (int i = 0; i < s.rings; ++i) {
        std::vector<std::uint16_t> strip;
        for (int j = 0; j <= s.segments; ++j) {
            // Alternates between this row and the next: with 12 segments the first strip runs 0,
            // 13, 1, 14 and so on.
            strip.push_back(static_cast<std::uint16_t>(i * row + j));
            strip.push_back(static_cast<std::uint16_t>((i + 1) * row + j));
        }
        strips.push_back(strip);
    }
    return Build(vertices, strips, s.colour, colourVertices);
}

} // namespace

// The first three arguments are half sizes. Corners are not shared between faces, so each face
// keeps its own flat normal.
qzChunkModel* AL_MakeBoxModel(float hx, float hy, float hz, std::uint32_t colour) {
    std::vector<Vertex> vertices;
    std::vector<std::vector<std::uint16_t>> strips;
    // Each face: four corners around its normal, one strip.
    const float faces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& n : faces) {
        const int axis = n[0] != 0 ? 0 : (n[1] != 0 ? 1 : 2);
        // The other two axes follow in cyclic order: for a y face, u is z and v is x. Bits 0 and 1
        // of k choose the signs, which puts the four corners in strip order.
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        const float h[3] = {hx, hy, hz};
        std::vector<std::uint16_t> strip;
        for (int k = 0; k < 4; ++k) {
            float p[3];
            p[axis] = n[axis] * h[axis];
            p[u] = (k & 1 ? 1.0f : -1.0f) * h[u];
            p[v] = (k & 2 ? 1.0f : -1.0f) * h[v];
            // Lifts the box so that it stands on y = 0 and reaches 2 * hy.
            p[1] += hy;
            strip.push_back(static_cast<std::uint16_t>(vertices.size()));
            vertices.push_back({{p[0], p[1], p[2]}, {n[0], n[1], n[2]}});
        }
        strips.push_back(strip);
    }
    return Build(vertices, strips, colour);
}

qzObject* AL_MakeNode(qzChunkModel* model, float x, float y, float z) {
    auto* node = static_cast<qzObject*>(platform::LowCalloc(1, sizeof(qzObject)));
    if (!node) return nullptr;
    // Only the position takes effect when the node is walked. Clear these flags before relying on
    // its angles or scale.
    node->evalFlags = kQzEvalNoRotate | kQzEvalNoScale;
    node->model = model;
    node->pos[0] = x;
    node->pos[1] = y;
    node->pos[2] = z;
    node->scl[0] = node->scl[1] = node->scl[2] = 1.0f;
    return node;
}

const AL_EggModels& AL_GetEggModels() {
    // Made once, on the first call; a part that failed then stays null afterwards.
    static const AL_EggModels models = MakeEggModels();
    return models;
}

namespace {

struct JewelModels {
    qzObject* part[kJewelParts];
};

// A gem: a six-sided spindle 0.7 high of radius 0.3, in each part's colour
// (ruby, sapphire, emerald, topaz, amethyst, aquamarine, pearl).
JewelModels MakeJewels() {
    constexpr std::uint32_t kColours[kJewelParts] = {0xFFE0203Cu, 0xFF2850E6u, 0xFF20B45Au, 0xFFF0C828u,
                                                     0xFF9A3CD2u, 0xFF50D2E6u, 0xFFF0ECE6u};
    JewelModels m{};
    for (int i = 0; i < kJewelParts; ++i) {
        // The full profile without lean is widest at half height: radius 0.3 at y = 0.35.
        const AL_TurnedShape gem{0.0f, 0.7f, 0.0f, 1.0f, 0.3f, 0.0f, 4, 6, kColours[i]};
        // A gem whose model fails leaves its entry null and does not affect the others.
        if (qzChunkModel* model = AL_MakeTurnedModel(gem)) m.part[i] = AL_MakeNode(model, 0.0f, 0.0f, 0.0f);
    }
    return m;
}

} // namespace

const qzObject* AL_JewelModel(int jewel) {
    // Numbers start at 1, and a bad one returns before the set is built.
    if (jewel < 1 || jewel > kJewelParts) return nullptr;
    static const JewelModels models = MakeJewels();
    return models.part[jewel - 1];
}
