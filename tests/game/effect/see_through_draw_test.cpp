// See-through draws on the recording device: the glass of the timed doors,
// the lagoon's water pieces, the vault's fading bank notes and the draws of
// the lead-material rule (plain and scaled) tint the material list of their
// model (its alpha reaches the device), never the
// vertices' own colours; a model that does not lead with a material is drawn
// as it stands.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/object/stage_draw_services.h"
#include "src/stage_kit/sand/o_dc_sandglass.h"
#include "src/stg08_vaulthall/stg08_objects.h"
#include "src/stg18_RidOzarid/stg18.h"
#include "tests/game/draw_fixture.h"
#include "tools/demodata/chunk_model_writer.h"
#include "tools/testing/low_chunk_model.h"

namespace see_through_draw_test {

// Four vertices with their own colour in one strip, under a list that leads
// with a material of diffuse 0xFF20A040 (or without that material).
demodata::ChunkModelWords Quad(std::uint32_t vertexColour, bool leadingMaterial) {
    demodata::ChunkModelWords m;
    m.vertices.push_back(0x23u | (4u * 4u + 1u) << 16);
    m.vertices.push_back(4u << 16);
    const float p[4][3] = {{-1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {1, -1, 0}};
    for (const auto& v : p) {
        for (float f : v) {
            std::uint32_t w;
            std::memcpy(&w, &f, sizeof w);
            m.vertices.push_back(w);
        }
        m.vertices.push_back(vertexColour);
    }
    m.vertices.push_back(255);
    if (leadingMaterial) m.polygons = {0x23, 4, 0xA020, 0xFF40, 0x4040, 0x8040};
    demodata::PutStripChunk(m.polygons, 64, 0x01, {{0, 1, 2, 3}});
    m.polygons.push_back(255);
    return m;
}

// The demo cube (positions and normals, no vertex colours) whose list leads
// with a material of diffuse 0xFF20A040 and ambient 0x80404040.
demodata::ChunkModelWords MaterialCube() {
    demodata::ChunkModelWords m = demodata::ChunkCube(1.0f, 0, 0xFF20A040u, 0xFF20A040u);
    const std::vector<std::uint16_t> lead = {0x23, 4, 0xA020, 0xFF40, 0x4040, 0x8040};
    m.polygons.erase(m.polygons.begin(), m.polygons.begin() + 4);
    m.polygons.insert(m.polygons.begin(), lead.begin(), lead.end());
    return m;
}

// One bank note on its own, half faded, drawn by the notes' display.
void FadingNote(qzChunkModel* model) {
    PaperPiece note{};
    note.model = model;
    note.texList = qzCurrentMaterial ? qzCurrentMaterial->texList : nullptr; // the list in use kept
    note.flags = kPaperTint;
    note.alpha = 128.5f / 255.0f;
    PaperPieces = &note;
    PaperDisplay(nullptr);
    PaperPieces = nullptr;
}

class SeeThroughDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        qzMtxIdentityTop();
        qzMtxTranslate(qzMatrixStack.top, 0.0f, 0.0f, -50.0f);
        rec()->ClearCalls();
    }
    void TearDown() override {
        qzMtxIdentityTop();
        DrawTest::TearDown();
    }
    // The packed colour of the first vertex of each draw.
    std::vector<std::uint32_t> VertexColours() const {
        std::vector<std::uint32_t> out;
        for (const auto& d : Draws()) out.push_back(Vertices<std::uint32_t>(d)[3]);
        return out;
    }
};

TEST_F(SeeThroughDrawTest, MaterialsAreTintedAndVertexColoursKept) {
    struct Row {
        const char* what;
        void (*draw)(qzChunkModel*);
        float alpha; // the tint's alpha over 255
    };
    const Row rows[] = {
        {"door glass", [](qzChunkModel* m) { DrawModelScaledSeeThrough(m, 2.0f); }, 0x65 / 255.0f},
        {"lagoon piece", [](qzChunkModel* m) { ChunkModelDrawScaled(m, 2.0f); }, 0xC0 / 255.0f},
        {"fading bank note", FadingNote, 0x80 / 255.0f},
        // The pulsing lamps, beacons, key holes, beams, fuses and fire balls.
        {"tinted by the lead-material rule", [](qzChunkModel* m) { DrawChunkModelLeadTinted(0x90FFFFFFu, m); },
         0x90 / 255.0f},
        // The pillar targets and the rocks, scaled.
        {"scaled and tinted", [](qzChunkModel* m) { ModelDrawScaledTinted(0x70FFFFFFu, m, 2.0f); }, 0x70 / 255.0f},
    };
    for (const Row& r : rows) {
        // Each row's models may take the addresses of the row before's: no
        // geometry cached for those may stand in for them.
        QXVGeometryCacheClear();
        // Vertices without colours of their own: the material carries the
        // see-through alpha into the draw, its colour kept.
        chunktest::LowChunkModel cube(MaterialCube());
        const float radius = cube.get()->radius;
        const std::uint16_t* own = cube.get()->plist.get();
        rec()->ClearCalls();
        ASSERT_TRUE(qzMtxPush());
        r.draw(cube.get());
        qzMtxPop();
        ASSERT_FALSE(Draws().empty()) << r.what;
        for (const auto& d : Draws()) {
            const float* carried = Vertices<float>(d) + 6;
            EXPECT_NEAR(carried[0], 0x20 / 255.0f, 0.005f) << r.what << ": red kept";
            EXPECT_NEAR(carried[1], 0xA0 / 255.0f, 0.005f) << r.what << ": green kept";
            EXPECT_NEAR(carried[2], 0x40 / 255.0f, 0.005f) << r.what << ": blue kept";
            EXPECT_NEAR(carried[3], r.alpha, 0.005f) << r.what << ": the material's alpha tinted";
        }
        EXPECT_EQ(cube.get()->radius, radius) << r.what;
        EXPECT_EQ(cube.get()->plist.get(), own) << r.what;
        EXPECT_EQ(own[3], 0xFF40) << r.what << ": the model's own materials unchanged";

        // Vertices with colours of their own are drawn with them as they stand.
        chunktest::LowChunkModel plain(Quad(0xFF808080u, true));
        rec()->ClearCalls();
        qzChunkModelDrawCached(plain.get());
        ASSERT_FALSE(Draws().empty()) << r.what;
        const std::vector<std::uint32_t> ownColours = VertexColours();
        chunktest::LowChunkModel glass(Quad(0xFF808080u, true));
        rec()->ClearCalls();
        ASSERT_TRUE(qzMtxPush());
        r.draw(glass.get());
        qzMtxPop();
        EXPECT_EQ(VertexColours(), ownColours) << r.what << ": vertex colours untouched";
    }
}

TEST_F(SeeThroughDrawTest, ModelWithoutALeadingMaterialIsDrawnAsItStands) {
    chunktest::LowChunkModel plain(Quad(0xFF808080u, false));
    rec()->ClearCalls();
    qzChunkModelDrawCached(plain.get());
    const std::vector<std::uint32_t> ownColours = VertexColours();
    chunktest::LowChunkModel glass(Quad(0xFF808080u, false));
    rec()->ClearCalls();
    ASSERT_TRUE(qzMtxPush());
    DrawModelScaledSeeThrough(glass.get(), 1.0f);
    qzMtxPop();
    ASSERT_FALSE(Draws().empty());
    EXPECT_EQ(VertexColours(), ownColours);
}

} // namespace see_through_draw_test
