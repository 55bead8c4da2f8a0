// Stage 28's stone eyes: the land's angles for a single turn about each
// axis, its reach, and an eye without a land record (pool exhausted).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/model/qz_object.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/o_pc_eye.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "src/world/land.h"
#include "tests/game/object/object_fixture.h"

namespace o_pc_eye_test {

// Checks the eye's land in two stages: the angle conversion on a bare EntityData, then whole eye
// tasks with a land record. A task's first run is its init, which hands over to PcEyeExec; the
// test then attaches the land through PcEyeLandAdd, and later runs set or clear flag 0x100 by the
// player's distance. The last test does the same with an empty pool.
TEST(PcEyeAngles, SingleTurnsComeBackOnTheirOwnAxis) {
    struct Row {
        qzAngle3 rot;
        std::int32_t x, y, z;
    };
    const Row rows[] = {
        {{0, 0x2000, 0}, 0, 0x2000, 0},
        {{0x1000, 0, 0}, 0x1000, 0, 0},
        {{0, 0, 0x0800}, 0, 0, 0x0800},
        {{0, 0, 0}, 0, 0, 0},
    };
    for (const Row& r : rows) {
        EntityData e{};
        e.rot = r.rot;
        // Starting at 99 exposes an output that is never written, as 99 is more than 1 away from
        // each expected angle.
        std::int32_t x = 99, y = 99, z = 99;
        PcEyeLandAngles(&e, &x, &y, &z);
        // The cast to 16 bits makes the difference wrap, so 0xFFFF against 0 counts as one unit
        // off and not 65535.
        EXPECT_LE(std::abs(static_cast<std::int16_t>(x - r.x)), 1) << r.rot.x << "/" << r.rot.y << "/" << r.rot.z;
        EXPECT_LE(std::abs(static_cast<std::int16_t>(y - r.y)), 1) << r.rot.x << "/" << r.rot.y << "/" << r.rot.z;
        EXPECT_LE(std::abs(static_cast<std::int16_t>(z - r.z)), 1) << r.rot.x << "/" << r.rot.y << "/" << r.rot.z;
    }
}

class PcEyeTest : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        std::memset(&template_, 0, sizeof template_);
        auto* node = reinterpret_cast<qzObject*>(template_.node);
        node->evalFlags = 0x17;
        node->scl[0] = node->scl[1] = node->scl[2] = 2.0f;
    }
    void TearDown() override {
        // Tasks are deleted while the land system is still up, so their destructors run before the
        // records and the base fixture go.
        TaskDeleteAll();
        for (qzObject* o : taken_) LandDynamicFree(o);
        ObjectLandTest::TearDown();
    }
    LandObjectRecord template_{};
    std::vector<qzObject*> taken_;
};

TEST_F(PcEyeTest, LandActiveWithinItsReach) {
    Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    Task* eye = PlaceKept(PcEyeInit, {0.0f, 50.0f, 0.0f}, {}, {0x1000, 0x2000, 0x3000});
    eye->exec(eye);
    ASSERT_EQ(eye->exec, PcEyeExec);
    qzObject* land = PcEyeLandAdd(eye, &template_);
    ASSERT_NE(land, nullptr);
    // Of 0x17 the two lowest bits are cleared and 0x4 stays. The template's scale of 2 is replaced
    // by 1.
    EXPECT_EQ(land->evalFlags, 0x14u);
    EXPECT_EQ(land->scl[0], 1.0f);
    EXPECT_EQ(land->pos[1], 50.0f);
    EXPECT_EQ(eye->entity->rot.x, 0x1000); // every angle counts
    struct Row {
        float x;
        bool active;
    };
    // The player shares the eye's height, so x is the whole distance and the edge lies between 209
    // and 210.5.
    const Row rows[] = {{0.0f, true}, {209.0f, true}, {210.5f, false}};
    for (const Row& r : rows) {
        player->entity->pos = {r.x, 50.0f, 0.0f};
        eye->exec(eye);
        EXPECT_EQ((eye->entity->flags & 0x100) != 0, r.active) << r.x;
    }
}

TEST_F(PcEyeTest, ExhaustedPoolLeavesTheEyeWithoutLand) {
    while (qzObject* o = LandDynamicAlloc()) taken_.push_back(o);
    Task* eye = PlaceKept(PcEyeInit, {0.0f, 0.0f, 0.0f});
    eye->exec(eye);
    EXPECT_EQ(PcEyeLandAdd(eye, &template_), nullptr);
    EXPECT_EQ(eye->work4, nullptr);
    // A run and a deletion with work4 null must both get through.
    eye->exec(eye);
    TaskDelete(eye);
}

} // namespace o_pc_eye_test
