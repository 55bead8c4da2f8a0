// The demo cube as a console file holds it (high byte first, pointers as
// offsets from the load address), converted in place, draws exactly as the
// data library's copy of the same tree does.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/view/qz_view.h"
#include "src/core/console_conv.h"
#include "src/core/swap_once.h"
#include "tests/game/console_image.h"
#include "tests/graphics/dll_draw_fixture.h"
#include "tests/graphics/draw_trace.h"
#include "tools/demodata/chunk_model_writer.h"
#include "tools/demodata/dll/data_dll.h"

namespace {

// Offsets of the console image: two nodes sharing one model.
constexpr std::size_t kRoot = 0, kChild = 56, kModel = 112, kVertices = 136;

// Writes one node: model and child as offsets, unit scale, no rotation.
void PutNode(ConsoleImage& img, std::size_t at, std::uint32_t model, std::uint32_t child, float y) {
    img.be32(at + 4, model);
    img.beF(at + 12, y);
    for (int i = 0; i < 3; ++i) img.beF(at + 32 + 4 * i, 1.0f);
    img.be32(at + 44, child);
}

class ConsoleCubeTest : public dlltest::DllDrawTest {
  protected:
    void SetUp() override {
        DllDrawTest::SetUp();
        qzControlFlags = kQzFlagSphereClip;
        qzMtxTranslate(qzMatrixStack.top, 5, -20, -120);
    }

    // Draws the tree; the calls it made and the vertices it left in the work buffer.
    struct Frame {
        std::vector<drawtrace::Draw> draws;
        std::vector<platform::gpu::RecordedCall> calls;
        std::vector<float> vertices;
    };
    Frame Draw(const qzObject* tree) {
        rec()->ClearCalls();
        qzObjectDraw(tree);
        Frame f{drawtrace::Draws(*rec()), rec()->Calls(), {}};
        for (int i = 0; i < 24; ++i) {
            const qzVertexWork& v = qzVertexWorkBuffer[i];
            f.vertices.insert(f.vertices.end(), {v.pos[0], v.pos[1], v.pos[2], v.nrm[0], v.nrm[1], v.nrm[2]});
        }
        return f;
    }
};

TEST_F(ConsoleCubeTest, ConvertedConsoleTreeDrawsLikeTheLibrarysTree) {
    const demodata::ChunkModelWords cube = demodata::ChunkCube(DEMO_CUBE_HALF, 0, DEMO_CUBE_SIDES, DEMO_CUBE_CAPS);
    const std::size_t polygons = kVertices + 4 * cube.vertices.size();
    ConsoleImage img(polygons + 2 * cube.polygons.size());
    PutNode(img, kRoot, kModel, kChild, 0.0f);
    PutNode(img, kChild, kModel, 0, DEMO_CUBE_CHILD_Y);
    img.be32(kModel, kVertices);
    img.be32(kModel + 4, static_cast<std::uint32_t>(polygons));
    img.beF(kModel + 20, DEMO_CUBE_RADIUS);
    for (std::size_t i = 0; i < cube.vertices.size(); ++i) img.be32(kVertices + 4 * i, cube.vertices[i]);
    for (std::size_t i = 0; i < cube.polygons.size(); ++i) img.be16(polygons + 2 * i, cube.polygons[i]);

    // One scope, as a loader opens: the shared model is converted once.
    QXVSwapMarksClear();
    ConvChunkObject(img.as<qzObject>(kRoot), img.at(0), img.size());
    QXVSwapMarksClose();
    const qzObject* console = img.as<qzObject>(kRoot);
    ASSERT_EQ(console->child.get(), img.as<qzObject>(kChild));
    ASSERT_EQ(console->child->model.get(), img.at(kModel));

    const auto* library = Find<const qzObject>("object_democube");
    ASSERT_NE(library, nullptr);
    Draw(library);  // both measured draws follow the same device state
    const Frame expected = Draw(library);
    const Frame actual = Draw(console);
    ASSERT_EQ(expected.draws.size(), 4u);
    EXPECT_EQ(actual.draws, expected.draws);
    EXPECT_EQ(actual.vertices, expected.vertices);
    // Every device call alike: kind, arguments and constants written.
    ASSERT_EQ(actual.calls.size(), expected.calls.size());
    for (std::size_t i = 0; i < actual.calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual.calls[i].call, expected.calls[i].call);
        EXPECT_EQ(actual.calls[i].args, expected.calls[i].args);
        EXPECT_EQ(actual.calls[i].data, expected.calls[i].data);
    }
}

} // namespace
