// Stage 28's iron bar, the iron-bar family's row for the tomb cave: a bar
// 22 long whose grab radius takes only the low four bits of rotation z, with
// two solid end pieces on a child; stage 13's bar on the same placement
// keeps its own sizes.
#include <gtest/gtest.h>

#include <cmath>

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/stage_kit/city/o_ce_ironbar.h"
#include "tests/game/object/object_fixture.h"

namespace o_pc_ironbar_test {

class PcIronBar : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedStage_ = StageNumber;
    }
    void TearDown() override {
        ObjectTest::TearDown();
        StageNumber = savedStage_;
    }
    decltype(StageNumber) savedStage_{};
};

TEST_F(PcIronBar, ShapeAndEndPiecesByStage) {
    struct Row {
        int stage;
        std::int32_t rotZ, storedZ;
        float a, b;
        int endShapes; // 0: no end-piece child
    };
    const Row rows[] = {
        {28, 0x35, 0x5, 8.0f, 22.0f, 2},
        {28, 0x10, 0x0, 3.0f, 22.0f, 2},
        {13, 0x35, 0x35, 56.0f, 5.0f, 0},
    };
    for (const Row& r : rows) {
        StageNumber = static_cast<decltype(StageNumber)>(r.stage);
        Task* bar = PlaceKept(CeIronBarEntry, {10.0f, 20.0f, 30.0f}, {40.0f, 30.0f, 80.0f}, {4, 0x1000, r.rotZ});
        ASSERT_NE(bar, nullptr) << r.stage;
        Frame();
        ASSERT_NE(bar->entity->colli, nullptr) << r.stage;
        EXPECT_EQ(bar->entity->rot.z, r.storedZ) << r.stage;
        EXPECT_FLOAT_EQ(bar->entity->colli->shapes[0].a, r.a) << r.stage << " " << r.rotZ;
        EXPECT_FLOAT_EQ(bar->entity->colli->shapes[0].b, r.b) << r.stage;
        Task* ends = bar->firstChild;
        if (r.endShapes == 0) {
            EXPECT_EQ(ends, nullptr) << r.stage;
            continue;
        }
        ASSERT_NE(ends, nullptr) << r.stage;
        ASSERT_NE(ends->entity->colli, nullptr);
        ASSERT_EQ(ends->entity->colli->shapeCount, r.endShapes);
        EXPECT_FLOAT_EQ(ends->entity->colli->shapes[0].centre.x, 37.1f);
        EXPECT_FLOAT_EQ(ends->entity->colli->shapes[1].centre.x, -37.1f);
        EXPECT_FLOAT_EQ(ends->entity->colli->shapes[1].a, 10.0f);
        EXPECT_FLOAT_EQ(ends->entity->colli->shapes[1].b, 7.2f);
        EXPECT_EQ(ends->entity->rot.y, bar->entity->rot.y);
        EXPECT_EQ(ends->entity->pos.x, 10.0f);
        // The bar's cylinder and both end pieces lie along the bar, the line
        // through the end pieces' centres.
        qzVector e0, e1;
        CollisionShapeWorldCenter(ends->entity, &ends->entity->colli->shapes[0], &e0);
        CollisionShapeWorldCenter(ends->entity, &ends->entity->colli->shapes[1], &e1);
        const qzVector d = {e0.x - e1.x, e0.y - e1.y, e0.z - e1.z};
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const struct {
            const EntityData* entity;
            const CollisionShape* shape;
        } along[] = {{bar->entity, &bar->entity->colli->shapes[0]},
                     {ends->entity, &ends->entity->colli->shapes[0]},
                     {ends->entity, &ends->entity->colli->shapes[1]}};
        for (const auto& a : along) {
            qzVector axis;
            CollisionShapeAxis(a.entity, a.shape, &axis);
            EXPECT_NEAR(std::fabs(d.x * axis.x + d.y * axis.y + d.z * axis.z) / len, 1.0f, 1e-3f) << r.stage;
        }
    }
}

} // namespace o_pc_ironbar_test
