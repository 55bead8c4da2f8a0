// Land for tests, made in the low arena: polygons as mesh-set models on
// object nodes, put in a land table of the test's own or registered as
// moving land, and the polygon cache refreshed around a reference player.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "platform/arena/low_arena.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "tests/game/task_fixture.h"

namespace landtest {

// Four corners in quad order: the triangles (0, 1, 2) and (1, 3, 2).
struct Quad {
    qzVector p[4];
};
// A horizontal quad at height y over [x0, x1] x [z0, z1], facing up.
inline Quad Floor(float y, float x0, float x1, float z0, float z1) {
    return {{{x0, y, z0}, {x0, y, z1}, {x1, y, z0}, {x1, y, z1}}};
}
// A quad in the plane x = x0 facing -x, over [y0, y1] x [z0, z1].
inline Quad WallX(float x0, float y0, float y1, float z0, float z1) {
    return {{{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z0}, {x0, y1, z1}}};
}

class LandFixture : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        ASSERT_TRUE(platform::LowArenaInit());
        LandSystemInit();
        LandPolygonCacheInit();
        CollisionListsInit();
        GravityReset();
        reference_ = {};
        PlayerEntities[0] = &reference_;
        // The draw list is built around camera 0's view: none here, whatever
        // an earlier test left in the views.
        std::copy(std::begin(CameraViews), std::end(CameraViews), std::begin(savedViews_));
        std::fill(std::begin(CameraViews), std::end(CameraViews), nullptr);
    }
    void TearDown() override {
        std::copy(std::begin(savedViews_), std::end(savedViews_), std::begin(CameraViews));
        PlayerEntities[0] = nullptr;
        PlayerEntities[1] = nullptr;
        LandCurrentTable = nullptr;
        LandSystemExit();
        LandPolygonCacheInit();
        for (void* p : low_) platform::LowFree(p);
        low_.clear();
        TaskTest::TearDown();
    }
    CameraView* savedViews_[kCameraMax] = {};
    template <typename T> T* Low(std::size_t n = 1) {
        void* p = platform::LowCalloc(n, sizeof(T));
        low_.push_back(p);
        return static_cast<T*>(p);
    }

    // A node at `pos` whose model holds the quads (one mesh set of quads).
    qzObject* Object(const std::vector<Quad>& quads, qzVector pos = {}, std::uint32_t attribute = 0) {
        const int n = static_cast<int>(quads.size());
        auto* vertices = Low<qzVector>(4 * n);
        auto* indices = Low<std::int16_t>(4 * n);
        qzVector lo = quads[0].p[0], hi = lo;
        for (int q = 0; q < n; ++q) {
            for (int k = 0; k < 4; ++k) {
                const qzVector& v = quads[q].p[k];
                vertices[4 * q + k] = v;
                indices[4 * q + k] = static_cast<std::int16_t>(4 * q + k);
                lo = {std::fmin(lo.x, v.x), std::fmin(lo.y, v.y), std::fmin(lo.z, v.z)};
                hi = {std::fmax(hi.x, v.x), std::fmax(hi.y, v.y), std::fmax(hi.z, v.z)};
            }
        }
        auto* set = Low<qzMeshSet>();
        set->typeMaterial = kQzMeshQuads;
        set->meshCount = static_cast<std::uint16_t>(n);
        set->indices = indices;
        auto* material = Low<qzMaterial>();
        material->attribute = attribute;
        auto* model = Low<qzBasicModel>();
        model->vertices = vertices;
        model->meshSets = set;
        model->materials = material;
        model->meshSetCount = 1;
        const qzVector c = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
        model->centre[0] = c.x, model->centre[1] = c.y, model->centre[2] = c.z;
        const qzVector d = {hi.x - c.x, hi.y - c.y, hi.z - c.z};
        model->radius = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        auto* node = Low<qzObject>();
        node->model = model;
        node->pos[0] = pos.x, node->pos[1] = pos.y, node->pos[2] = pos.z;
        node->scl[0] = node->scl[1] = node->scl[2] = 1.0f;
        return node;
    }

    // A land table of collision pieces (drawn count 0) made current.
    LandTable* Table(const std::vector<std::pair<qzObject*, std::uint32_t>>& pieces) {
        const int n = static_cast<int>(pieces.size());
        auto* entries = Low<LandEntry>(n);
        for (int i = 0; i < n; ++i) {
            const auto* m = static_cast<const qzBasicModel*>(pieces[i].first->model.get());
            const qzObject* o = pieces[i].first;
            entries[i].centre[0] = m->centre[0] + o->pos[0];
            entries[i].centre[1] = m->centre[1] + o->pos[1];
            entries[i].centre[2] = m->centre[2] + o->pos[2];
            entries[i].radius = m->radius;
            entries[i].object = pieces[i].first;
            entries[i].flags = pieces[i].second;
        }
        auto* table = Low<LandTable>();
        table->count = static_cast<std::int16_t>(n);
        table->drawnCount = 0;
        table->drawDistance = 1000.0f;
        table->entries = entries;
        LandCurrentTable = table;
        LandCollisionEnabled = 1;
        return table;
    }

    // The per-step refresh with the reference player at `at`.
    void Refresh(qzVector at = {}) {
        reference_.pos = at;
        LandPolygonCacheUpdate();
    }

    EntityData reference_{};
    std::vector<void*> low_;
};

} // namespace landtest
