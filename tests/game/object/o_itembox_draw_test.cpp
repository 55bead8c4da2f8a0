// Item boxes on screen: the box parts draw with a stage's fog off and the fog
// back on after; the bursting air box keeps drawing its parts in the
// depth-sorted pass, fading from 0.7 to nothing as it swells to five times
// its size.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/view/qz_view.h"
#include "src/core/task.h"
#include "src/object/o_item.h"
#include "src/object/o_itembox.h"
#include "tests/game/draw_fixture.h"
#include "tools/demodata/chunk_model_writer.h"
#include "tools/testing/low_chunk_model.h"

namespace o_itembox_draw_test {

constexpr int kFogRegister = 50;     // pixel register: x is the fog mode the device draws with
constexpr int kMaterialRegister = 66; // vertex register: the material colour (red, green, blue, alpha)

class ItemBoxDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        savedModels_ = ItemBoxModels;
        savedFog_ = qzFog;
        savedSuppressed_ = FogSuppressed;
        FogSuppressed = 0;
        qzMtxIdentityTop();
        qzMtxTranslate(qzMatrixStack.top, 0.0f, 0.0f, -60.0f);
        // The parts alone: no glass, no broken base, and the empty row (no icon).
        ItemBoxModels = {};
        ItemBoxModels.box[0][0] = partA_.get();
        ItemBoxModels.box[0][1] = partB_.get();
        ItemBoxModels.box[1][0] = partA_.get();
        ItemBoxModels.box[1][1] = partB_.get();
    }
    void TearDown() override {
        TaskDeleteAll();
        ItemBoxModels = savedModels_;
        qzFog = savedFog_;
        FogSuppressed = savedSuppressed_;
        FogOnFlag = 1;
        qzMtxIdentityTop();
        DrawTest::TearDown();
    }
    // A child box (not clipped, no placement) run through its start.
    Task* Box(TaskFunc exec) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, exec, "ItemBoxDraw");
        if (!t) return nullptr;
        t->entity->command = 1;
        t->entity->scale.x = static_cast<float>(kItemEmptyRow);
        exec(t);
        return t;
    }
    // The fog mode and the material alpha each draw of `pass` reached the device with.
    struct Seen {
        float fogMode;
        float alpha;
    };
    std::vector<Seen> Run(Task* box, TaskFunc pass) {
        qzFogApply();
        float fog[4];
        QXVPixelVectorGet(kFogRegister, fog);
        float mode = fog[0];
        float alpha = VertexReg(kMaterialRegister)[3];
        rec()->ClearCalls();
        pass(box);
        std::vector<Seen> out;
        for (const auto& c : rec()->Calls()) {
            if (c.call == platform::gpu::Call::SetPixelShaderConstantF) {
                if (c.args[0] <= kFogRegister && kFogRegister < c.args[0] + c.args[1])
                    std::memcpy(&mode, &c.data[(kFogRegister - c.args[0]) * 4], sizeof mode);
            } else if (c.call == platform::gpu::Call::SetVertexShaderConstantF) {
                if (c.args[0] <= kMaterialRegister && kMaterialRegister < c.args[0] + c.args[1])
                    std::memcpy(&alpha, &c.data[(kMaterialRegister - c.args[0]) * 4 + 3], sizeof alpha);
            } else if (c.call == platform::gpu::Call::DrawPrimitiveUP || c.call == platform::gpu::Call::DrawPrimitive ||
                       c.call == platform::gpu::Call::DrawIndexedPrimitive) {
                // Vertices that carry their material (positions and normals,
                // then the colour's four floats and a marker) hold its alpha.
                const bool carried = c.call == platform::gpu::Call::DrawPrimitiveUP && c.args[2] == 24 + kQXVMaterialBytes;
                out.push_back({mode, carried ? static_cast<const float*>(c.object)[9] : alpha});
            }
        }
        return out;
    }

    // Opaque materials of their own colours.
    chunktest::LowChunkModel partA_{demodata::ChunkCube(1.0f, 0, 0xFF20A040u, 0xFF20A040u)};
    chunktest::LowChunkModel partB_{demodata::ChunkCube(1.0f, 0, 0xFF4080C0u, 0xFF4080C0u)};

private:
    ItemBoxModelSet savedModels_{};
    qzFogRecord savedFog_{};
    int savedSuppressed_ = 0;
};

TEST_F(ItemBoxDrawTest, BoxPartsDrawWithTheStagesFogOffAndTheFogComesBack) {
    const struct {
        const char* what;
        TaskFunc exec;
        float size;
    } rows[] = {
        {"ground box, first look", ObjectItemBox, 1.0f},
        {"ground box, second look", ObjectItemBox2, 1.0f},
        {"air box at full size", ObjectItemBoxAir, 1.0f},
    };
    for (const auto& row : rows) {
        Task* box = Box(row.exec);
        ASSERT_NE(box, nullptr) << row.what;
        ASSERT_NE(box->display, nullptr) << row.what;
        box->entity->scale.z = row.size;

        qzFog.mode = 3;
        FogOnFlag = 1;
        const std::vector<Seen> fogged = Run(box, box->display);
        ASSERT_GE(fogged.size(), 2u) << row.what;
        for (const Seen& s : fogged) EXPECT_EQ(s.fogMode, 0.0f) << row.what;
        EXPECT_EQ(FogOnFlag, 1) << row.what;
        float after[4];
        QXVPixelVectorGet(kFogRegister, after);
        EXPECT_NE(after[0], 0.0f) << row.what << ": the stage's fog is back";

        // A stage without fog is not switched at all.
        qzFog.mode = 0;
        FogOnFlag = 1;
        EXPECT_EQ(Run(box, box->display).size(), fogged.size()) << row.what;
        EXPECT_EQ(FogOnFlag, 1) << row.what;
        TaskDelete(box);
    }
}

TEST_F(ItemBoxDrawTest, BurstingAirBoxFadesItsPartsInTheSortedPass) {
    Task* box = Box(ObjectItemBoxAir);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->displaySorted, nullptr);
    qzFog.mode = 0;
    // Opacity 0.7 x clamp(1 - (size - 1) x 0.25, 0, 1), worked by hand; the
    // display pass draws the parts only up to size 1.
    const struct {
        float size;
        bool sorted;  // parts drawn in the depth-sorted pass
        float alpha;  // their material alpha there
        bool plain;   // parts drawn in the display pass
    } rows[] = {
        {0.5f, false, 0.0f, true},
        {1.0f, false, 0.0f, true},
        {1.2f, true, 0.7f * 0.95f, false},
        {3.0f, true, 0.35f, false},
        {4.6f, true, 0.7f * 0.1f, false},
        {5.0f, true, 0.0f, false},
    };
    // The parts' draws as the display pass makes them at full size.
    box->entity->scale.z = 1.0f;
    const std::size_t parts = Run(box, box->display).size();
    ASSERT_GE(parts, 2u);
    for (const auto& row : rows) {
        box->entity->scale.z = row.size;
        const std::vector<Seen> sorted = Run(box, box->displaySorted);
        if (!row.sorted) {
            EXPECT_TRUE(sorted.empty()) << row.size;
        } else {
            ASSERT_EQ(sorted.size(), parts) << row.size;
            for (const Seen& s : sorted) EXPECT_NEAR(s.alpha, row.alpha, 0.006f) << row.size;
        }
        const std::vector<Seen> plain = Run(box, box->display);
        EXPECT_EQ(plain.size(), row.plain ? parts : 0u) << row.size;
        if (row.plain)
            for (const Seen& s : plain) EXPECT_NEAR(s.alpha, 1.0f, 0.006f) << row.size;
    }
}

} // namespace o_itembox_draw_test
