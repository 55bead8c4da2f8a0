// Jungle piece tests: placed objects in the object fixture with the land
// pools, bare players (a body sphere, no exec) and the pieces' models served
// by a name table of the test's own instead of the data library.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "platform/arena/low_arena.h"
#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/stage_kit/jungle/land_piece.h"
#include "tests/game/object/object_fixture.h"

namespace junglepiecetest {

inline std::map<std::string, void*>& Symbols() {
    static std::map<std::string, void*> table;
    return table;
}
inline std::vector<std::string>& Asked() {
    static std::vector<std::string> names;
    return names;
}
inline void* Lookup(const char* name) {
    Asked().push_back(name);
    const auto it = Symbols().find(name);
    return it == Symbols().end() ? nullptr : it->second;
}

class JunglePieceTest : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        ASSERT_TRUE(platform::LowArenaInit());
        saved_ = JunglePieceSymbol;
        JunglePieceSymbol = Lookup;
        Symbols().clear();
        Asked().clear();
    }
    void TearDown() override {
        TaskDeleteAll();
        for (int n = 0; n < 2; ++n) PlayerEntities[n] = nullptr;
        ObjectLandTest::TearDown();
        JunglePieceSymbol = saved_;
        Symbols().clear();
        Asked().clear();
        for (void* p : low_) platform::LowFree(p);
        low_.clear();
    }
    template <typename T> T* Low(std::size_t n = 1) {
        void* p = platform::LowCalloc(n, sizeof(T));
        low_.push_back(p);
        return static_cast<T*>(p);
    }
    // A land node: one quad of side 10 at `height` (in the model) with the
    // given radius and centre, placed at `nodePos` in its parent.
    qzObject* LandNode(float radius, qzVector centre = {}, float height = 0.0f, qzVector nodePos = {}) {
        auto* v = Low<qzVector>(4);
        v[0] = {-5, height, -5}, v[1] = {-5, height, 5}, v[2] = {5, height, -5}, v[3] = {5, height, 5};
        auto* ix = Low<std::int16_t>(4);
        for (int i = 0; i < 4; ++i) ix[i] = static_cast<std::int16_t>(i);
        auto* set = Low<qzMeshSet>();
        set->typeMaterial = kQzMeshQuads;
        set->meshCount = 1;
        set->indices = ix;
        auto* m = Low<qzBasicModel>();
        m->vertices = v;
        m->meshSets = set;
        m->materials = Low<qzMaterial>();
        m->meshSetCount = 1;
        m->centre[0] = centre.x, m->centre[1] = centre.y, m->centre[2] = centre.z;
        m->radius = radius;
        auto* o = Low<qzObject>();
        o->evalFlags = 0x17;
        o->model = m;
        o->pos[0] = nodePos.x, o->pos[1] = nodePos.y, o->pos[2] = nodePos.z;
        o->scl[0] = o->scl[1] = o->scl[2] = 1.0f;
        return o;
    }
    // Serves `name` as the land node and a model-less drawn node of a stem.
    void Serve(const std::string& stem, qzObject* land) {
        Symbols()["object_" + stem + "_land"] = land;
        Symbols()["object_" + stem] = Low<qzObject>();
    }
    // Player n as a bare task with a body sphere of radius 5 at `at`.
    Task* PlayerAt(int n, qzVector at) {
        if (!players_[n]) {
            players_[n] = TaskCreateWithWork(kTaskEntity, 1, nullptr, "player");
            CollisionShape s{};
            s.kind = kShapeSphere;
            s.a = 5.0f;
            CollisionInit(players_[n], &s, 1, 0);
            PlayerEntities[n] = players_[n]->entity;
        }
        players_[n]->entity->pos = at;
        return players_[n];
    }
    Task* players_[2] = {};
    void* (*saved_)(const char*) = nullptr;
    std::vector<void*> low_;
};

} // namespace junglepiecetest
