// Stage 54's invisible walls and paths: each wall's camera collision box
// (where it stands, how big, handed back when the wall ends) and a camera
// pushed out of it, and the path list from the data library or empty.
#include "tests/game/camera_fixture.h"

#include <cstring>

#include "src/core/task.h"
#include "src/stage_module/stage_services.h"
#include "src/stg54/stg54.h"
#include "src/world/path.h"

using cameratest::CameraFixture;
using cameratest::ExpectNear;

namespace stg54_walls_test {

const PathRecord* const g_paths[] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
bool g_havePaths = false;
const PathRecord* const* g_handed = nullptr;
void* Symbol(const char* name) {
    return g_havePaths && std::strcmp(name, "stg54_paths") == 0 ? const_cast<PathRecord**>(g_paths) : nullptr;
}
void Paths(const PathRecord* const* list) { g_handed = list; }

class Stage54Walls : public CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        services_.symbol = Symbol;
        services_.paths = Paths;
        StageServicesCurrent = &services_;
        g_havePaths = false;
        g_handed = nullptr;
    }
    void TearDown() override {
        Stage54Free();
        TaskDeleteAll();
        StageServicesCurrent = &StageServicesDefault;
        CameraFixture::TearDown();
    }
    // The wall tasks in the order the load made them.
    static std::vector<Task*> Walls() {
        std::vector<Task*> walls;
        Task* head = TaskLevelHeads[1];
        if (!head) return walls;
        Task* t = head;
        do {
            if (t->name && std::strcmp(t->name, "ColiExec") == 0) walls.push_back(t);
            t = t->next;
        } while (t != head);
        return walls;
    }
    StageServices services_{};
};

TEST_F(Stage54Walls, EachWallHasACameraBoxAsBigAsItsShapeAndGivesItBack) {
    Stage54Load();
    const std::vector<Task*> walls = Walls();
    ASSERT_EQ(walls.size(), 4u);
    const struct {
        qzVector at, half;
    } expect[] = {
        {{9845.0f, -29000.0f, 13080.0f}, {15.0f, 8000.0f, 1500.0f}},
        {{9845.0f, -29000.0f, 9560.0f}, {15.0f, 8000.0f, 1500.0f}},
        {{9845.0f, -23500.0f, 11320.0f}, {15.0f, 4000.0f, 275.0f}},
        {{9845.0f, -33070.0f, 11320.0f}, {15.0f, 4000.0f, 275.0f}},
    };
    std::vector<CameraRegionRecord*> regions;
    for (const auto& e : expect) {
        CameraRegionRecord* found = nullptr;
        for (Task* w : walls)
            if (w->entity->pos.y == e.at.y && w->entity->pos.z == e.at.z) found = static_cast<CameraRegionRecord*>(w->work4);
        ASSERT_NE(found, nullptr) << e.at.y << " " << e.at.z;
        EXPECT_EQ(found->mode, kCamCollision);
        EXPECT_EQ(found->shape, kRegionBox);
        ExpectNear(found->centre, e.at.x, e.at.y, e.at.z);
        ExpectNear(found->size, e.half.x, e.half.y, e.half.z);
        EXPECT_EQ(found->rotation[0] | found->rotation[1] | found->rotation[2], 0);
        regions.push_back(found);
    }
    // The boxes lie in the camera areas: the walls' end hands them back and
    // leaves the areas whole.
    TaskDeleteAll();
    for (const CameraRegionRecord* r : regions) EXPECT_EQ(r->mode, kCamNone);
}

TEST_F(Stage54Walls, ACameraInsideAWallLeavesByTheNearerFace) {
    Stage54Load();
    CameraCreate(1);
    const struct {
        qzVector at, out;
    } rows[] = {
        {{9850.0f, -29000.0f, 13080.0f}, {9860.0f, -29000.0f, 13080.0f}}, // 5 inside the far face
        {{9835.0f, -29000.0f, 9560.0f}, {9830.0f, -29000.0f, 9560.0f}},   // on the near face's side
        {{9861.0f, -29000.0f, 13080.0f}, {9861.0f, -29000.0f, 13080.0f}}, // outside: left alone
        {{9845.0f, -19800.0f, 11320.0f}, {9860.0f, -19800.0f, 11320.0f}}, // in the short wall's top
        {{9845.0f, -19000.0f, 11320.0f}, {9845.0f, -19000.0f, 11320.0f}}, // above every wall
    };
    for (const auto& row : rows) {
        CameraWorks[0].view.position = row.at;
        CameraWorking.position = row.at;
        CameraCollisionStep(0);
        ExpectNear(CameraWorking.position, row.out.x, row.out.y, row.out.z);
    }
}

TEST_F(Stage54Walls, PathsFromTheDataLibraryOrAnEmptyList) {
    const struct {
        bool inLibrary;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        g_havePaths = c.inLibrary;
        EXPECT_EQ(Stage54Paths() == g_paths, c.inLibrary);
        ASSERT_NE(Stage54Paths(), nullptr);
        if (!c.inLibrary) {
            EXPECT_EQ(Stage54Paths()[0], nullptr) << "an empty list";
        }
        Stage54Load();
        EXPECT_EQ(g_handed, Stage54Paths());
        Stage54Free();
        TaskDeleteAll();
    }
}

} // namespace stg54_walls_test
