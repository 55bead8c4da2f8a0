// The blend of two object trees of one layout into a private copy: node
// places and angles (linear, no wrap), vertex positions and colour bytes
// (truncated, clamped past the ends), and a model of another layout left as
// it is.
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "src/petworld/creature/model_copy.h"
#include "src/petworld/kit/al_shape_models.h"
#include "src/petworld/kit/pet_object_helpers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace blend_tree_test {

// A ring of constant radius from y0 up, all of one colour: vertex 0 lies at
// (0, y0, radius).
qzObject* Ring(float y0, float radius, std::uint32_t colour, int segments = 4) {
    const AL_TurnedShape s{y0, y0 + 1.0f, 0.5f, 0.5f, radius, 0.0f, 1, segments, colour};
    return AL_MakeNode(AL_MakeTurnedColourModel(s), 0.0f, 0.0f, 0.0f);
}

const std::uint32_t* Vertex(const qzObject* node, int i) {
    const auto* model = static_cast<const qzChunkModel*>(static_cast<void*>(node->model));
    return static_cast<const std::uint32_t*>(model->vlist) + 2 + 4 * i;
}
float Word(const std::uint32_t* v, int k) {
    float f;
    std::memcpy(&f, v + k, 4);
    return f;
}

TEST(BlendTree, PlacesAnglesVerticesAndColoursMeetBetweenTheTwoTrees) {
    qzObject* a = Ring(0.0f, 1.0f, 0x10204080u);
    qzObject* b = Ring(2.0f, 3.0f, 0xF02040C0u);
    a->pos[1] = 1.0f;
    b->pos[1] = 5.0f;
    a->ang[0] = 0xF000;
    b->ang[0] = 0x1000; // blended straight, not the short way round
    a->ang[1] = 100;
    b->ang[1] = 103;
    a->child = Ring(0.0f, 1.0f, 0xFF000000u);
    b->child = Ring(0.0f, 1.0f, 0xFF0000FFu);
    qzObject* out = AL_CopyObjectTree(a);
    ASSERT_NE(out, nullptr);
    struct Row {
        float t;
        float y, z;          // vertex 0
        std::uint32_t colour;
        float pos;
        std::int32_t ang0, ang1;
        std::uint32_t childColour;
    };
    const Row rows[] = {
        {0.0f, 0.0f, 1.0f, 0x10204080u, 1.0f, 0xF000, 100, 0xFF000000u},
        {1.0f, 2.0f, 3.0f, 0xF02040C0u, 5.0f, 0x1000, 103, 0xFF0000FFu},
        {0.5f, 1.0f, 2.0f, 0x802040A0u, 3.0f, 0x8000, 101, 0xFF00007Fu},
        // Past the ends (a growth spurt overshoots): the bytes stay in range.
        {1.5f, 3.0f, 4.0f, 0xFF2040E0u, 7.0f, -0x6000, 104, 0xFF0000FFu},
        {-0.5f, -1.0f, 0.0f, 0x00204060u, -1.0f, 0x16000, 98, 0xFF000000u},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.t);
        AL_BlendObjectTree(a, b, out, r.t);
        const std::uint32_t* v = Vertex(out, 0);
        EXPECT_FLOAT_EQ(Word(v, 0), 0.0f);
        EXPECT_FLOAT_EQ(Word(v, 1), r.y);
        EXPECT_FLOAT_EQ(Word(v, 2), r.z);
        EXPECT_EQ(v[3], r.colour);
        EXPECT_FLOAT_EQ(out->pos[1], r.pos);
        EXPECT_EQ(out->ang[0], r.ang0);
        EXPECT_EQ(out->ang[1], r.ang1);
        EXPECT_EQ(Vertex(out->child, 0)[3], r.childColour) << "the child is blended too";
    }
    // The sources are never written.
    EXPECT_EQ(Vertex(a, 0)[3], 0x10204080u);
    EXPECT_FLOAT_EQ(Word(Vertex(b, 0), 2), 3.0f);
    AL_FreeObjectTree(out);
}

TEST(BlendTree, AModelOfAnotherLayoutIsLeftAsItIs) {
    qzObject* a = Ring(0.0f, 1.0f, 0xFF000000u, 4);
    qzObject* b = Ring(2.0f, 3.0f, 0xFFFFFFFFu, 6); // more vertices
    qzObject* out = AL_CopyObjectTree(a);
    ASSERT_NE(out, nullptr);
    b->pos[0] = 4.0f;
    AL_BlendObjectTree(a, b, out, 0.5f);
    EXPECT_EQ(Vertex(out, 0)[3], 0xFF000000u);
    EXPECT_FLOAT_EQ(Word(Vertex(out, 0), 2), 1.0f);
    EXPECT_FLOAT_EQ(out->pos[0], 2.0f) << "the node itself is still blended";
    AL_FreeObjectTree(out);
}

} // namespace blend_tree_test
