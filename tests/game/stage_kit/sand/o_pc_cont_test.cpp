// Stage 28's stacking boxes as the tomb stages' lists place them: a stack of
// three wooden containers falls 20 once per break below it, down to the
// floor; the solid box under an iron container never breaks.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/o_pc_cont.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace o_pc_cont_test {

using PcContTest = objecttest::ObjectTest;

TEST_F(PcContTest, StackFallsTwentyOncePerBreak) {
    Task* p = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    p->entity->action = 69;
    Task* boxes[3] = {Place(ContWoodInit, {0, 0, 0}), Place(ContWoodInit, {0, 20, 0}), Place(ContWoodInit, {0, 40, 0})};
    Frame();
    for (int broken = 0; broken < 2; ++broken) {
        Touch(boxes[broken], p);
        Frame(80);
        for (int k = broken + 1; k < 3; ++k) {
            EXPECT_NEAR(boxes[k]->entity->pos.y, 20.0f * static_cast<float>(k - broken - 1), 1e-4f)
                << "box " << k << " after break " << broken;
            EXPECT_EQ(boxes[k]->setEntry->user, broken + 1) << "box " << k;
            EXPECT_EQ(boxes[k]->entity->scale.y, 0.0f) << "box " << k;
        }
    }
}

// A fall step that reaches the resting place lands in the same frame: the
// drop and the speed are cleared and the resting collision double is gone.
TEST_F(PcContTest, TheStepThatReachesRestLandsInThatFrame) {
    AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    const struct {
        const char* what;
        TaskFunc entry;
    } rows[] = {{"wood", ContWoodInit}, {"iron", ContIronInit}, {"solid", SolidBoxInit}};
    for (const auto& r : rows) {
        Task* box = Place(r.entry, {0, 10, 0});
        Frame();
        box->entity->scale.y = 0.5f;  // left to fall
        box->entity->scale.z = -1.0f; // faster than that: the step is cut to 0.5
        box->exec(box);
        EXPECT_FLOAT_EQ(box->entity->pos.y, 9.5f) << r.what;
        EXPECT_EQ(box->entity->scale.y, 0.0f) << r.what;
        EXPECT_EQ(box->entity->scale.z, 0.0f) << r.what << ": landed in this frame";
        EXPECT_EQ(box->firstChild, nullptr) << r.what;
        TaskDelete(box);
    }
}

TEST_F(PcContTest, SolidBoxNeverBreaks) {
    Task* p = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    p->entity->action = 69;
    Task* solid = Place(SolidBoxInit, {0, 0, 0}, {}, {0x100, 0, 0x200});
    Frame();
    EXPECT_EQ(solid->entity->rot.x, 0);
    EXPECT_EQ(solid->entity->rot.z, 0);
    Touch(solid, p);
    Frame(10);
    EXPECT_TRUE(Alive(solid));
    EXPECT_EQ(solid->entity->command, 0);
}

} // namespace o_pc_cont_test
