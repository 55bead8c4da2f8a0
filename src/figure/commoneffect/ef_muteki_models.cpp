// The invincibility aura's two shapes kept with the program: the glow, three
// crossed squares through its centre (so it shows from every side), and the
// spark, two crossed small squares standing out from the centre (turned at
// random by each spark, so the sparks lie on a sphere round the centre).
// Both are unlit chunk models showing picture 0 of the current list, added
// to the picture (source alpha, one) as glows are.
#include "graphics/model/qz_chunk_model.h"
#include "src/figure/commoneffect/commoneffect.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int kVertexWords = 6; // position and normal
constexpr int kQuadVertices = 4;
// The blend chunk's factors: source alpha (4) in bits 11-13, one (1) in 8-10.
constexpr std::uint16_t kAdditive = 4 << 11 | 1 << 8;

// A model of `Quads` squares, each drawn as one strip both ways round.
template <int Quads> struct CrossedQuads {
    static constexpr int kVertices = Quads * kQuadVertices;
    static constexpr int kStripWords = 1 + 2 * Quads * (1 + 3 * kQuadVertices);
    std::uint32_t vertices[2 + kVertexWords * kVertices + 1];
    std::uint16_t polygons[1 + 2 + 2 + kStripWords + 1];
    qzChunkModel model;

    static std::uint32_t Word(float f) {
        std::uint32_t w;
        std::memcpy(&w, &f, sizeof w);
        return w;
    }

    // Square q: corners c0..c3 (strip order), its normal n.
    void Build(const float (*corners)[kQuadVertices][3], const float (*normals)[3], float centreZ, float radius) {
        vertices[0] = static_cast<std::uint32_t>(kQzVertexPosNormal) | (1u + kVertexWords * kVertices) << 16;
        vertices[1] = static_cast<std::uint32_t>(kVertices) << 16;
        polygons[0] = kQzPolyBlend | kAdditive;
        polygons[1] = kQzPolyTinyFirst;
        polygons[2] = 0; // picture 0 of the current list
        polygons[3] = kQzPolyStripUV | 0x81 << 8; // unlit, blended
        polygons[4] = kStripWords;
        polygons[5] = 2 * Quads;
        static constexpr std::uint16_t kUV[kQuadVertices][2] = {{0, 0}, {0, 255}, {255, 0}, {255, 255}};
        static constexpr int kTurned[kQuadVertices] = {1, 0, 3, 2};
        int p = 6;
        for (int q = 0; q < Quads; ++q) {
            for (int i = 0; i < kQuadVertices; ++i) {
                const int v = q * kQuadVertices + i;
                for (int k = 0; k < 3; ++k) {
                    vertices[2 + v * kVertexWords + k] = Word(corners[q][i][k]);
                    vertices[2 + v * kVertexWords + 3 + k] = Word(normals[q][k]);
                }
            }
            for (const bool turned : {false, true}) {
                polygons[p++] = kQuadVertices;
                for (int i = 0; i < kQuadVertices; ++i) {
                    const int j = turned ? kTurned[i] : i;
                    polygons[p++] = static_cast<std::uint16_t>(q * kQuadVertices + j);
                    polygons[p++] = kUV[j][0];
                    polygons[p++] = kUV[j][1];
                }
            }
        }
        polygons[p] = kQzPolyChunkEnd;
        vertices[2 + kVertexWords * kVertices] = kQzVertexChunkEnd;
        model.vlist = vertices;
        model.plist = polygons;
        model.center[0] = model.center[1] = 0.0f;
        model.center[2] = centreZ;
        model.radius = radius;
    }
};

CrossedQuads<3> g_glow;
CrossedQuads<2> g_spark;

void Build() {
    const float g = kMutekiGlowHalf;
    const float glow[3][kQuadVertices][3] = {
        {{-g, g, 0}, {-g, -g, 0}, {g, g, 0}, {g, -g, 0}},
        {{0, g, -g}, {0, -g, -g}, {0, g, g}, {0, -g, g}},
        {{-g, 0, -g}, {-g, 0, g}, {g, 0, -g}, {g, 0, g}},
    };
    const float glowNormals[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    g_glow.Build(glow, glowNormals, 0.0f, g * 1.5f);
    const float s = kMutekiSparkHalf, z = kMutekiSparkRadius;
    const float spark[2][kQuadVertices][3] = {
        {{-s, s, z}, {-s, -s, z}, {s, s, z}, {s, -s, z}},
        {{0, s, z - s}, {0, -s, z - s}, {0, s, z + s}, {0, -s, z + s}},
    };
    const float sparkNormals[2][3] = {{0, 0, 1}, {1, 0, 0}};
    g_spark.Build(spark, sparkNormals, z, s * 1.5f);
}

} // namespace

void MutekiModelsMake() {
    if (!g_glow.model.vlist) Build();
    MutekiGlowModel = &g_glow.model;
    MutekiSparkleModel = &g_spark.model;
}
