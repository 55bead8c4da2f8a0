// The game drawing tests' fixture: the render glue on a recording device, a
// clean task system and allocator, a material of our own, an identity camera
// on the matrix stack, and reads of the vertices that reached the device.
#pragma once
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_model.h"
#include "graphics/view/qz_point_light.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "src/camera/camera.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "tests/graphics/glue_fixture.h"

#include <cstdint>
#include <vector>

namespace drawtest {

// A material of our own: alpha blending, no texture, no palette.
inline void PlainMaterial(qzMaterialState& m) {
    m = {};
    m.attr = kMaterialBlendAlpha;
    m.texId = -1;
    m.palette = -1;
}

// The view globals a projection set-up changes, kept when made and put back
// by Restore, so the tests after see the view they expect.
struct SavedView {
    qzProjectionState projection = qzProjection;
    qzScreen screen = qzCurrentScreen;
    qzClipState clip = qzClip;
    void Restore() const {
        qzProjection = projection;
        qzCurrentScreen = screen;
        qzClip = clip;
    }
};

class DrawTest : public gluetest::GlueTest {
  protected:
    void SetUp() override {
        GlueTest::SetUp();
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
        TaskDeleteAll();
        DeferredReleaseTick(1);
        SortedQueueFree();
        savedMaterial_ = qzCurrentMaterial;
        PlainMaterial(material_);
        qzCurrentMaterial = &material_;
        qzControlFlags = 0;
        MeshPassSelector = 3;
        FogOnFlag = 1;
        PoseDisplayMode = 0;
        CameraViewIndex = 0;
        QXVGeometryCacheEnabled = 0; // every draw reaches the device with its vertices
        LightsClear();
        rec()->ClearCalls();
    }
    void TearDown() override {
        // Shadow lights hold the textures of characters deleted just below.
        LightsClear();
        TaskDeleteAll();
        DeferredReleaseTick(1);
        SortedQueueFree();
        QXVGeometryCacheEnabled = 1;
        QXVGeometryCacheClear();
        qzCurrentMaterial = savedMaterial_;
        qzControlFlags = 0;
        for (void* p : low_) platform::LowFree(p);
        low_.clear();
        MeshPassSelector = 3;
        GlueTest::TearDown();
    }

    std::vector<platform::gpu::RecordedCall> Draws() const {
        return rec()->CallsOf(platform::gpu::Call::DrawPrimitiveUP);
    }
    template <typename T> static const T* Vertices(const platform::gpu::RecordedCall& draw) {
        return static_cast<const T*>(draw.object);
    }

    // Zeroed records in the low arena (what 32-bit pointer fields may point at).
    template <typename T> T* Low(std::size_t n = 1) {
        void* p = platform::LowCalloc(n, sizeof(T));
        if (p) low_.push_back(p);
        return static_cast<T*>(p);
    }

    // A model of three positions (x shifted by `id`, so its draws can be told
    // apart) with one triangle in each mesh list asked for.
    qzModel* Model(float id, bool opaque, bool translucent) {
        auto* positions = Low<float>(9);
        const float p[9] = {id, 0, 0, id + 1, 0, 0, id, 1, 0};
        for (int i = 0; i < 9; ++i) positions[i] = p[i];
        auto* attrs = Low<qzVertexAttr>(2);
        attrs[0] = {1, 12, 3, 0x41, positions, 36};
        attrs[1].kind = kQzVertexAttrEnd;
        auto* model = Low<qzModel>();
        model->vertexAttrs = attrs;
        model->radius = 1.0f;
        if (opaque) {
            model->opaqueMeshes = Mesh();
            model->opaqueCount = 1;
        }
        if (translucent) {
            model->translucentMeshes = Mesh();
            model->translucentCount = 1;
        }
        return model;
    }

    // The x of the first vertex of each draw, in draw order.
    std::vector<float> DrawnIds() const {
        std::vector<float> ids;
        for (const auto& d : Draws()) ids.push_back(Vertices<float>(d)[0]);
        return ids;
    }

    qzMaterialState material_{};

  private:
    qzMesh* Mesh() {
        // Positions from 8-bit indices as three floats, then one triangle.
        auto* params = Low<qzMeshParam>(2);
        params[0] = {0, {0, 0, 0}, 9u << 16 | 1u << 12 | 4u << 8};
        params[1] = {1, {0, 0, 0}, 2u << 2};
        auto* list = Low<std::uint8_t>(6);
        const std::uint8_t l[6] = {0x90, 0x00, 0x03, 0, 1, 2};
        for (int i = 0; i < 6; ++i) list[i] = l[i];
        auto* mesh = Low<qzMesh>();
        mesh->params = params;
        mesh->paramCount = 2;
        mesh->displayList = list;
        mesh->displayListSize = 6;
        return mesh;
    }

    qzMaterialState* savedMaterial_ = nullptr;
    std::vector<void*> low_;
};

} // namespace drawtest
