// The character effects' shapes kept with the program:
// - the muzzle flashes' three shapes: flash 0 a long flame, two crossed blades
//   along +Z (the flash turns Y, then X, so that local +Z points down the
//   barrel); flash 1 the all-round burst, six spikes along the three axes;
//   flash 2 a short wide flame of four blades;
// - the foot trails' three rings: a low band round the feet, bright at its
//   foot and fading to nothing at its top, of radius 4.0, 4.5 and 5.0 (the
//   trail picks one by the frame counter, so the ring flickers);
// - the two hit-star shapes: flat five-pointed stars facing +Z, a larger
//   yellow one and a smaller pale one;
// - the barrier shell: a sphere of radius 8 (the aura scales it by 1.2 times
//   the player's scale), showing picture 0 of the current list, blended by
//   its alpha;
// - the thunder bolt: three crossed blades 10 long out along +Z, picture 0
//   of the current list, added to the picture.
// The flashes, rings and stars are untextured and carry their colours in
// their vertices; all are unlit and drawn from both sides (each face given in
// both windings).
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "src/figure/commoneffect/commoneffect.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int kVertexWords = 4; // position and colour
constexpr int kNormalVertexWords = 6; // position and normal
// The blend chunk's factors: source alpha (4) in bits 11-13, one (1) or
// inverse source alpha (5) in 8-10.
constexpr std::uint16_t kAdditive = 4 << 11 | 1 << 8;
constexpr std::uint16_t kAlphaBlend = 4 << 11 | 5 << 8;
constexpr std::uint16_t kStripFlags = 0x81; // unlit, blended

constexpr std::uint32_t kFlashRoot = 0xFFFFF0B0u; // bright yellow-white at the barrel
constexpr std::uint32_t kFlashTip = 0x00FF7020u;  // orange, gone at the tips
constexpr std::uint32_t kRingFoot = 0xA0C0D8FFu;
constexpr std::uint32_t kRingTop = 0x0060A0FFu;

std::uint32_t Word(float f) {
    std::uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

// A model of `Vertices` coloured points drawn as `Strips` strips of
// `Length` points, each strip given twice: the second with each pair of
// points swapped (a lone last point kept), which covers the same faces wound
// the other way.
template <int Vertices, int Strips, int Length, std::uint16_t Blend = kAdditive> struct ShapeModel {
    static constexpr int kStripWords = 1 + 2 * Strips * (1 + Length);
    std::uint32_t vertices[2 + kVertexWords * Vertices + 1];
    std::uint16_t polygons[1 + 2 + kStripWords + 1];
    qzChunkModel model;
    qzObject node;
    int filled = 0;

    void Put(float x, float y, float z, std::uint32_t argb) {
        std::uint32_t* v = &vertices[2 + filled * kVertexWords];
        v[0] = Word(x);
        v[1] = Word(y);
        v[2] = Word(z);
        v[3] = argb;
        ++filled;
    }

    // strips[s][i]: the vertex indices of strip s.
    void Finish(const std::uint16_t (*strips)[Length], float centreZ, float radius) {
        vertices[0] = static_cast<std::uint32_t>(kQzVertexPosColour) | (1u + kVertexWords * Vertices) << 16;
        vertices[1] = static_cast<std::uint32_t>(Vertices) << 16;
        vertices[2 + kVertexWords * Vertices] = kQzVertexChunkEnd;
        polygons[0] = kQzPolyBlend | Blend;
        polygons[1] = static_cast<std::uint16_t>(kQzPolyStrip | kStripFlags << 8);
        polygons[2] = kStripWords;
        polygons[3] = 2 * Strips;
        int p = 4;
        for (int s = 0; s < Strips; ++s) {
            for (const bool turned : {false, true}) {
                polygons[p++] = Length;
                for (int i = 0; i < Length; ++i) polygons[p++] = strips[s][turned && i < (Length & ~1) ? (i ^ 1) : i];
            }
        }
        polygons[p] = kQzPolyChunkEnd;
        model.vlist = vertices;
        model.plist = polygons;
        model.center[0] = model.center[1] = 0.0f;
        model.center[2] = centreZ;
        model.radius = radius;
        node = {0, &model, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, nullptr, nullptr};
    }
};

// A flame of `Blades` blades about the Z axis, each a quad from a narrow
// bright root at the barrel to a wider far edge at `length` that has faded.
template <int Blades> struct Flame : ShapeModel<Blades * 4, Blades, 4> {
    void Build(float length, float width) {
        std::uint16_t strips[Blades][4];
        for (int b = 0; b < Blades; ++b) {
            const std::int32_t turn = b * 0x8000 / Blades;
            const float cx = qzCosAng(turn), cy = qzSinAng(turn);
            const int first = this->filled;
            this->Put(-0.2f * width * cx, -0.2f * width * cy, 0.0f, kFlashRoot);
            this->Put(0.2f * width * cx, 0.2f * width * cy, 0.0f, kFlashRoot);
            this->Put(-width * cx, -width * cy, length, kFlashTip);
            this->Put(width * cx, width * cy, length, kFlashTip);
            for (int i = 0; i < 4; ++i) strips[b][i] = static_cast<std::uint16_t>(first + i);
        }
        this->Finish(strips, 0.5f * length, length);
    }
};

// Six spikes along the three axes, each two crossed triangles whose tips fade.
struct Burst : ShapeModel<36, 12, 3> {
    void Build(float length, float base) {
        static constexpr float kAxes[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        std::uint16_t strips[12][3];
        for (int a = 0; a < 6; ++a) {
            const float* d = kAxes[a];
            // Two directions across the spike.
            const float u[3] = {d[1] != 0.0f ? 1.0f : 0.0f, d[1] != 0.0f ? 0.0f : 1.0f, 0.0f};
            const float w[3] = {d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0]};
            for (int k = 0; k < 2; ++k) {
                const float* s = k == 0 ? u : w;
                const int first = filled;
                Put(-base * s[0], -base * s[1], -base * s[2], kFlashRoot);
                Put(base * s[0], base * s[1], base * s[2], kFlashRoot);
                Put(length * d[0], length * d[1], length * d[2], kFlashTip);
                for (int i = 0; i < 3; ++i) strips[a * 2 + k][i] = static_cast<std::uint16_t>(first + i);
            }
        }
        Finish(strips, 0.0f, length);
    }
};

// A band of 16 quads round the Y axis, one strip of 34 points.
constexpr int kRingSegments = 16;
struct Ring : ShapeModel<2 * (kRingSegments + 1), 1, 2 * (kRingSegments + 1)> {
    void Build(float radius, float height) {
        std::uint16_t strip[1][2 * (kRingSegments + 1)];
        for (int c = 0; c <= kRingSegments; ++c) {
            const std::int32_t turn = c * 0x10000 / kRingSegments;
            const float x = radius * qzSinAng(turn), z = radius * qzCosAng(turn);
            strip[0][2 * c] = static_cast<std::uint16_t>(filled);
            Put(x, 0.0f, z, kRingFoot);
            strip[0][2 * c + 1] = static_cast<std::uint16_t>(filled);
            Put(x, height, z, kRingTop);
        }
        Finish(strip, 0.0f, radius + height);
        model.center[1] = 0.5f * height;
        model.center[2] = 0.0f;
    }
};

// A five-pointed star in the XY plane: ten triangles about the centre.
struct Star : ShapeModel<11, 10, 3, kAlphaBlend> {
    void Build(float radius, std::uint32_t tips, std::uint32_t centre) {
        Put(0.0f, 0.0f, 0.0f, centre);
        for (int k = 0; k < 10; ++k) {
            const std::int32_t turn = k * 0x10000 / 10;
            const float r = (k & 1) ? 0.45f * radius : radius;
            Put(r * qzSinAng(turn), r * qzCosAng(turn), 0.0f, (k & 1) ? centre : tips);
        }
        std::uint16_t strips[10][3];
        for (int k = 0; k < 10; ++k) {
            strips[k][0] = 0;
            strips[k][1] = static_cast<std::uint16_t>(1 + k);
            strips[k][2] = static_cast<std::uint16_t>(1 + (k + 1) % 10);
        }
        Finish(strips, 0.0f, radius);
    }
};

// A textured model: `Vertices` points with normals drawn as `Strips` strips
// of `Length` points with their picture coordinates (0 to 255), each strip
// given twice as above, with picture 0 of the current list.
template <int Vertices, int Strips, int Length, std::uint16_t Blend> struct PictureModel {
    static constexpr int kStripWords = 1 + 2 * Strips * (1 + 3 * Length);
    std::uint32_t vertices[2 + kNormalVertexWords * Vertices + 1];
    std::uint16_t polygons[1 + 2 + 2 + kStripWords + 1];
    std::uint8_t uv[Vertices][2];
    qzChunkModel model;
    int filled = 0;

    void Put(const float p[3], const float n[3], int u, int v) {
        std::uint32_t* out = &vertices[2 + filled * kNormalVertexWords];
        for (int k = 0; k < 3; ++k) {
            out[k] = Word(p[k]);
            out[3 + k] = Word(n[k]);
        }
        uv[filled][0] = static_cast<std::uint8_t>(u);
        uv[filled][1] = static_cast<std::uint8_t>(v);
        ++filled;
    }

    void Finish(const std::uint16_t (*strips)[Length], float radius) {
        vertices[0] = static_cast<std::uint32_t>(kQzVertexPosNormal) | (1u + kNormalVertexWords * Vertices) << 16;
        vertices[1] = static_cast<std::uint32_t>(Vertices) << 16;
        vertices[2 + kNormalVertexWords * Vertices] = kQzVertexChunkEnd;
        polygons[0] = kQzPolyBlend | Blend;
        polygons[1] = kQzPolyTinyFirst;
        polygons[2] = 0; // picture 0 of the current list
        polygons[3] = static_cast<std::uint16_t>(kQzPolyStripUV | kStripFlags << 8);
        polygons[4] = kStripWords;
        polygons[5] = 2 * Strips;
        int p = 6;
        for (int s = 0; s < Strips; ++s) {
            for (const bool turned : {false, true}) {
                polygons[p++] = Length;
                for (int i = 0; i < Length; ++i) {
                    const std::uint16_t v = strips[s][turned && i < (Length & ~1) ? (i ^ 1) : i];
                    polygons[p++] = v;
                    polygons[p++] = uv[v][0];
                    polygons[p++] = uv[v][1];
                }
            }
        }
        polygons[p] = kQzPolyChunkEnd;
        model.vlist = vertices;
        model.plist = polygons;
        model.center[0] = model.center[1] = model.center[2] = 0.0f;
        model.radius = radius;
    }
};

// The shell: six bands of twelve quads from pole to pole, one strip a band.
constexpr int kShellBands = 6;
constexpr int kShellColumns = 13;
constexpr float kShellRadius = 8.0f;
struct Shell : PictureModel<kShellBands * 2 * kShellColumns, kShellBands, 2 * kShellColumns, kAlphaBlend> {
    void Build() {
        std::uint16_t strips[kShellBands][2 * kShellColumns];
        for (int b = 0; b < kShellBands; ++b) {
            for (int c = 0; c < kShellColumns; ++c) {
                const std::int32_t turn = c * 0x10000 / (kShellColumns - 1);
                for (int edge = 0; edge < 2; ++edge) {
                    const std::int32_t lat = 0x4000 - (b + edge) * 0x8000 / kShellBands;
                    const float n[3] = {qzCosAng(lat) * qzSinAng(turn), qzSinAng(lat), qzCosAng(lat) * qzCosAng(turn)};
                    const float p[3] = {kShellRadius * n[0], kShellRadius * n[1], kShellRadius * n[2]};
                    strips[b][2 * c + edge] = static_cast<std::uint16_t>(filled);
                    Put(p, n, c * 255 / (kShellColumns - 1), (b + edge) * 255 / kShellBands);
                }
            }
        }
        Finish(strips, kShellRadius);
    }
};

// The bolt: three blades about the Z axis, 10 long and 1.5 wide.
struct Bolt : PictureModel<12, 3, 4, kAdditive> {
    void Build() {
        std::uint16_t strips[3][4];
        for (int b = 0; b < 3; ++b) {
            const std::int32_t turn = b * 0x8000 / 3;
            const float cx = 0.75f * qzCosAng(turn), cy = 0.75f * qzSinAng(turn);
            const float n[3] = {-qzSinAng(turn), qzCosAng(turn), 0.0f};
            const float corners[4][3] = {{-cx, -cy, 0.0f}, {cx, cy, 0.0f}, {-cx, -cy, 10.0f}, {cx, cy, 10.0f}};
            const int uv[4][2] = {{0, 0}, {255, 0}, {0, 255}, {255, 255}};
            for (int i = 0; i < 4; ++i) {
                strips[b][i] = static_cast<std::uint16_t>(filled);
                Put(corners[i], n, uv[i][0], uv[i][1]);
            }
        }
        Finish(strips, 10.0f);
    }
};

Flame<2> g_longFlame;
Burst g_burst;
Flame<4> g_shortFlame;
Ring g_rings[3];
Star g_stars[2];
Shell g_shell;
Bolt g_bolt;

void Build() {
    g_stars[0].Build(1.5f, 0xFFFFD020u, 0xFFFFF8C0u);
    g_stars[1].Build(1.1f, 0xFFC0E0FFu, 0xFFFFFFFFu);
    g_shell.Build();
    g_bolt.Build();
    g_longFlame.Build(6.0f, 1.2f);
    g_burst.Build(3.0f, 0.5f);
    g_shortFlame.Build(3.5f, 1.8f);
    const float radii[3] = {4.0f, 4.5f, 5.0f};
    for (int i = 0; i < 3; ++i) g_rings[i].Build(radii[i], 1.5f);
}

} // namespace

void EffectShapesMake() {
    if (!g_longFlame.model.vlist) Build();
    BarrierShellModel = &g_shell.model;
    BarrierBoltModel = &g_bolt.model;
    CrashStarObjects[0] = &g_stars[0].node;
    CrashStarObjects[1] = &g_stars[1].node;
    GunfireObjects[0] = &g_longFlame.node;
    GunfireObjects[1] = &g_burst.node;
    GunfireObjects[2] = &g_shortFlame.node;
    for (int i = 0; i < 3; ++i) WaveRingObjects[i] = &g_rings[i].node;
}
