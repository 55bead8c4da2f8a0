// The truck crash's debris: the pick that throws a piece for only 9 of the
// 34 draws, and a piece's life cut to 22 frames by a landing after its fifth
// frame but kept by a landing before it.
#include <gtest/gtest.h>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/stage_kit/city/o_ce_crashobj.h"
#include "tests/game/object/object_fixture.h"

namespace o_ce_crashobj_test {

TEST(CeDebris, PickComparesWithTheDebrisGroupOnly) {
    struct Row {
        float u;
        int piece;
    };
    const Row rows[] = {{0.0f, 0}, {0.089f, 8}, {0.09f, -1}, {0.335f, -1}, {0.34f, 0}, {0.429f, 8}, {0.43f, -1},
                        {0.999f, -1}};
    for (const Row& r : rows) EXPECT_EQ(CeDebrisPick(r.u), r.piece) << r.u;
    int throws = 0;
    for (int i = 0; i < 100; ++i) throws += CeDebrisPick(static_cast<float>(i) / 100.0f) >= 0;
    EXPECT_EQ(throws, 27) << "draws 0-8, 34-42 and 68-76 of 100";
}

class CeCrashPiece : public objecttest::ObjectTest {};

TEST_F(CeCrashPiece, LandingAfterTheFifthFrameCutsTheLife) {
    struct Case {
        int age; // when it meets the ground
        int life;
    };
    const Case cases[] = {{6, 22}, {5, 299}}; // the count runs first, then the cut
    for (const Case& c : cases) {
        Task* piece = ObjectCrashObjStart(nullptr, nullptr, {10.0f, 15.0f, 10.0f}, {0.0f, 100.0f, 0.0f}, {0, 0, 0},
                                          {0.0f, 0.0f, 0.0f}, 300);
        ASSERT_NE(piece, nullptr);
        auto* w = static_cast<CeCrashObjWork*>(piece->work2);
        w->probed = true;
        w->age = c.age;
        w->ground = {0.0f, 95.0f, 0.0f}; // 5 below: within its half height of 7.5
        ObjectCrashObjExec(piece);
        EXPECT_EQ(piece->spare1.i, c.life) << c.age;
        EXPECT_FLOAT_EQ(piece->entity->pos.y, 95.0f + 7.5f) << c.age;
        TaskDelete(piece);
    }
}

// Walls at x = -50 and 50 and z = -30 and 30, each facing the body.
LandSixAxisQuery Walls(float plusXNormal = -1.0f, std::uint32_t plusXFlags = 0, bool plusXFound = true) {
    LandSixAxisQuery q{};
    q.hits[0] = {1, 0, 0, 0, -50.0f, {1.0f, 0.0f, 0.0f}};
    q.hits[1] = {plusXFound ? 1u : 0u, plusXFlags, 0, 0, 50.0f, {plusXNormal, 0.0f, 0.0f}};
    q.hits[2] = {1, 0, 0, 0, -1000.0f, {0.0f, 1.0f, 0.0f}}; // the floor and the ceiling are not walls
    q.hits[3] = {1, 0, 0, 0, 1000.0f, {0.0f, -1.0f, 0.0f}};
    q.hits[4] = {1, 0, 0, 0, -30.0f, {0.0f, 0.0f, 1.0f}};
    q.hits[5] = {1, 0, 0, 0, 30.0f, {0.0f, 0.0f, -1.0f}};
    return q;
}

TEST(CeWalls, ABodyThatReachesAWallStopsThereAndBouncesAtSevenTenths) {
    struct Row {
        const char* what;
        LandSixAxisQuery walls;
        qzVector pos, vel, wantPos, wantVel;
    };
    const Row rows[] = {
        {"between the walls", Walls(), {0, 2000, 0}, {3, -5, 2}, {0, 2000, 0}, {3, -5, 2}},
        {"past +x", Walls(), {50.5f, 0, 0}, {2, 0, 0}, {50, 0, 0}, {-1.4f, 0, 0}},
        {"on +x", Walls(), {50, 0, 0}, {2, 0, 0}, {50, 0, 0}, {-1.4f, 0, 0}},
        {"short of +x", Walls(), {49.9f, 0, 0}, {2, 0, 0}, {49.9f, 0, 0}, {2, 0, 0}},
        {"past -x", Walls(), {-51, 0, 0}, {-4, 0, 0}, {-50, 0, 0}, {2.8f, 0, 0}},
        {"past -x, leaving", Walls(), {-51, 0, 0}, {1, 0, 0}, {-50, 0, 0}, {0.7f, 0, 0}},
        {"past +z", Walls(), {0, 0, 31}, {0, 1, 5}, {0, 0, 30}, {0, 1, -3.5f}},
        {"past -z and +x", Walls(), {60, 0, -40}, {1, 0, -1}, {50, 0, -30}, {-0.7f, 0, 0.7f}},
        {"a slope of 0.9", Walls(-0.9f), {55, 0, 0}, {2, 0, 0}, {55, 0, 0}, {2, 0, 0}},
        {"a slope of 0.91", Walls(-0.91f), {55, 0, 0}, {2, 0, 0}, {50, 0, 0}, {-1.4f, 0, 0}},
        {"flagged 0x1000", Walls(-1.0f, 0x1000), {55, 0, 0}, {2, 0, 0}, {55, 0, 0}, {2, 0, 0}},
        {"other flags", Walls(-1.0f, 0x0FFF), {55, 0, 0}, {2, 0, 0}, {50, 0, 0}, {-1.4f, 0, 0}},
        {"nothing found", Walls(-1.0f, 0, false), {55, 0, 0}, {2, 0, 0}, {55, 0, 0}, {2, 0, 0}},
    };
    for (const Row& r : rows) {
        qzVector p = r.pos, v = r.vel;
        CeWallBounce(&r.walls, &p, &v);
        EXPECT_FLOAT_EQ(p.x, r.wantPos.x) << r.what;
        EXPECT_FLOAT_EQ(p.y, r.wantPos.y) << r.what;
        EXPECT_FLOAT_EQ(p.z, r.wantPos.z) << r.what;
        EXPECT_FLOAT_EQ(v.x, r.wantVel.x) << r.what;
        EXPECT_FLOAT_EQ(v.y, r.wantVel.y) << r.what;
        EXPECT_FLOAT_EQ(v.z, r.wantVel.z) << r.what;
    }
}

TEST_F(CeCrashPiece, APieceFlyingIntoAWallComesBackOffIt) {
    Task* piece = ObjectCrashObjStart(nullptr, nullptr, {10.0f, 15.0f, 10.0f}, {48.0f, 100.0f, 0.0f}, {0, 0, 0},
                                      {3.0f, 0.0f, 0.0f}, 300);
    ASSERT_NE(piece, nullptr);
    auto* w = static_cast<CeCrashObjWork*>(piece->work2);
    w->probed = true;
    w->walls = Walls();
    ObjectCrashObjExec(piece);
    EXPECT_FLOAT_EQ(piece->entity->pos.x, 50.0f);
    EXPECT_FLOAT_EQ(w->velocity.x, -2.1f);
    TaskDelete(piece);
}

// A piece is seen while its model's sphere plus 30 reaches in front of the
// camera: with a model of radius 20, 50 behind is the edge.
TEST_F(CeCrashPiece, OutOfViewBehindTheCameraByItsModelRadius) {
    // The matrix stack on a block of the test's own, put back at the end.
    qzMatrix block[kQzMatrixStackSlots]{};
    qzMatrix* const savedBlock = qzMatrixStackBlock;
    const qzMatrixStackState savedStack = qzMatrixStack;
    const qzMatrix savedView = qzViewMatrix;
    qzMatrixStackBlock = block;
    qzMatrixStackInit();
    auto* model = static_cast<qzModel*>(MemCallocTagged(1, sizeof(qzModel), "o_ce_crashobj_test", __LINE__));
    auto* object = static_cast<qzObject*>(MemCallocTagged(1, sizeof(qzObject), "o_ce_crashobj_test", __LINE__));
    ASSERT_NE(model, nullptr);
    ASSERT_NE(object, nullptr);
    model->radius = 20.0f;
    object->model = model;
    const struct {
        float z;
        int unseen;
    } rows[] = {{49.0f, 0}, {51.0f, 1}, {-35.0f, 0}, {-600.0f, 0}, {-601.0f, 1}}; // +z behind, -z ahead
    for (const auto& r : rows) {
        Task* piece = ObjectCrashObjStart(nullptr, object, {10.0f, 15.0f, 10.0f}, {0.0f, 0.0f, r.z}, {0, 0, 0},
                                          {0.0f, 0.0f, 0.0f}, 300);
        if (!piece) {
            ADD_FAILURE() << "no task";
            continue;
        }
        qzMtxIdentityTop(); // the camera at the origin, looking along -z
        CeCrashObjDisplay(piece);
        EXPECT_EQ(static_cast<CeCrashObjWork*>(piece->work2)->unseen, r.unseen) << r.z;
        TaskDelete(piece);
    }
    MemFreeTagged(object, "o_ce_crashobj_test", __LINE__);
    MemFreeTagged(model, "o_ce_crashobj_test", __LINE__);
    qzMatrixStack = savedStack;
    qzMatrixStackBlock = savedBlock;
    qzViewMatrix = savedView;
}

} // namespace o_ce_crashobj_test
