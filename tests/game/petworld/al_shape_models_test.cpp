// The placeholder shapes: the chunk lists the program makes are read by the
// vertex unpacker and the strip walker as they were meant (every vertex
// unpacked, every strip inside the vertices, the list ending where it says),
// and the egg's opening tree holds both shells under a root without a model.
#include "src/petworld/kit/al_shape_models.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "src/petworld/kit/al_chunk_strip.h"
#include "src/petworld/kit/al_draw_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds turned shapes and the egg's models, then reads the results back instead of comparing
// stored bytes. Vertices are unpacked into a work buffer, the polygon list is followed by its own
// size words, and the strip walker reports each strip to Count, which adds to the two totals here.
// The totals carry over from walk to walk, so they must be zeroed before each one.
int g_strips;
int g_vertices;
void Count(void*, int, const AL_StripVertex*, int n) {
    ++g_strips;
    g_vertices += n;
}

TEST(PetShapeModels, ATurnedShapesListsReadBackWhole) {
    struct Row {
        int rings, segments;
    };
    for (const Row r : {Row{1, 3}, Row{2, 3}, Row{8, 12}}) {
        SCOPED_TRACE(r.rings);
        const AL_TurnedShape shape{0.0f, 4.0f, 0.0f, 1.0f, 1.5f, 0.1f, r.rings, r.segments, 0xFFFFFFFFu};
        const qzChunkModel* m = AL_MakeTurnedModel(shape);
        ASSERT_NE(m, nullptr);
        // There is one row more than rings and one column more than segments: 2 rings of 3
        // segments make 3 * 4 = 12 vertices.
        const int vertices = (r.rings + 1) * (r.segments + 1);
        std::vector<qzVertexWork> work(static_cast<std::size_t>(kQzVertexWorkEntries));
        EXPECT_EQ(qzVertexChunksUnpack(m->vlist.get(), work.data(), 0), 0);
        EXPECT_FLOAT_EQ(work[static_cast<std::size_t>(vertices - 1)].pos[1], 4.0f) << "the last vertex at the top";
        const std::uint16_t* p = m->plist.get();
        const std::size_t words = qzPolyListWords(p);
        ASSERT_GT(words, 0u) << "the polygon list ends";
        EXPECT_EQ(AL_ChunkModelTexId(m), 0) << "no texture of its own";
        // The material chunk, then the strip chunk.
        ASSERT_EQ(p[0] & 0xFF, 17);
        // The size word p[1] counts what follows the two header words, so this lands on the next
        // chunk.
        const std::uint16_t* strip = p + 2 + p[1];
        ASSERT_EQ(strip[0] & 0xFF, kQzPolyStrip);
        const AL_StripArrays arrays{reinterpret_cast<const std::uint8_t*>(work.data()),
                                    sizeof(qzVertexWork),
                                    nullptr,
                                    0,
                                    nullptr,
                                    0,
                                    vertices};
        g_strips = g_vertices = 0;
        // The strip data begins after three words. The chunk's size includes the third, strip[2],
        // which is passed separately, hence the minus one.
        EXPECT_EQ(AL_ChunkStripWalk(2, reinterpret_cast<const std::int16_t*>(strip + 3),
                                    static_cast<std::size_t>(strip[1]) - 1, strip[2], true, false, arrays, Count,
                                    nullptr),
                  r.rings);
        // A ring is one strip with two vertices per column: 2 rings of 3 segments give 2 * 2 * 4 =
        // 16.
        EXPECT_EQ(g_vertices, r.rings * 2 * (r.segments + 1));
        EXPECT_EQ(strip + 2 + strip[1], p + words - 1) << "the end chunk follows the strips";
    }
}

TEST(PetShapeModels, NoShapeWithoutARingOrThreeSegments) {
    // Each call breaks a single limit: no rings with 12 segments, then 4 rings with only 2
    // segments.
    EXPECT_EQ(AL_MakeTurnedModel({0, 1, 0, 1, 1, 0, 0, 12, 0}), nullptr);
    EXPECT_EQ(AL_MakeTurnedModel({0, 1, 0, 1, 1, 0, 4, 2, 0}), nullptr);
}

TEST(PetShapeModels, TheOpeningEggHoldsBothShellsUnderARootWithoutAModel) {
    const AL_EggModels& m = AL_GetEggModels();
    ASSERT_NE(m.whole, nullptr);
    ASSERT_NE(m.opening, nullptr);
    EXPECT_FALSE(m.opening->model);
    const qzObject* lower = m.opening->child.get();
    ASSERT_NE(lower, nullptr);
    // Pointers are compared, so the opening tree must share the shells' models, not hold equal
    // copies.
    EXPECT_EQ(lower->model.get(), m.lower->model.get());
    EXPECT_EQ(lower->sibling.get(), m.openingUpper);
    EXPECT_EQ(m.openingUpper->model.get(), m.upper->model.get());
}

} // namespace
