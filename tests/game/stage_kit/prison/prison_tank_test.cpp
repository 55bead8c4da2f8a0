// The gas tank family's rows and the prisons' tank with two valves: a valve
// child for each intact valve, the alarm from the first broken one, and the
// burst on the tank frame after the second.
#include <gtest/gtest.h>

#include <cstring>

#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/hud/score.h"
#include "src/stage_kit/prison/gas_tank.h"
#include "src/stage_kit/prison/prison_objects.h"
#include "src/stage_kit/prison/prison_textures.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace prison_tank_test {

// The row is looked up by stage number, and each case pins the values that differ between stages.
// The body cylinder is centred on pointHeight, so stage 8 spans 21.5 - 21.5 = 0 up to 43, while
// stages 9 and 11 span 27.5 - 29.5 = -2 up to 57 and reach 2 below the tank's own origin.
TEST(GasTankRowsTest, EachStageHasItsModelsShapeAndPointHeight) {
    struct Case {
        int stage;
        const char* base;
        const char* body;
        const char* pieces;
        float pointHeight, centreY, halfHeight;
        const qzTexList* tex;
    };
    const Case cases[] = {
        {8, "o_sh_tank_base", "o_sh_tank_body", "o_sh_tank_break", 21.5f, 21.5f, 21.5f, &Stage08ObjTex},
        {9, "o_tp_tank_base", "o_tp_tank_body", "o_tp_tank_break", 27.5f, 27.5f, 29.5f, &Stage09ObjTex},
        {11, "o_rn_tank_base", "o_rn_tank_body", "o_rn_tank_break", 27.5f, 27.5f, 29.5f, &Stage11ObjTex},
    };
    for (const Case& c : cases) {
        const GasTankRow* row = GasTankRowOf(c.stage);
        // The assert leaves the test before a null row is read below.
        ASSERT_NE(row, nullptr) << c.stage;
        EXPECT_STREQ(row->base, c.base) << c.stage;
        EXPECT_STREQ(row->body, c.body) << c.stage;
        EXPECT_STREQ(row->pieces, c.pieces) << c.stage;
        EXPECT_EQ(row->pieceCount, 6) << c.stage;
        EXPECT_EQ(row->burstScore, 20) << c.stage;
        EXPECT_FLOAT_EQ(row->burstLift, 0.8f) << c.stage;
        EXPECT_FLOAT_EQ(row->pointHeight, c.pointHeight) << c.stage;
        ASSERT_NE(row->shape, nullptr) << c.stage;
        EXPECT_EQ(row->shape->kind, kShapeCylinder) << c.stage;
        EXPECT_FLOAT_EQ(row->shape->centre.y, c.centreY) << c.stage;
        EXPECT_FLOAT_EQ(row->shape->a, 15.0f) << c.stage;
        EXPECT_FLOAT_EQ(row->shape->b, c.halfHeight) << c.stage;
        EXPECT_EQ(row->texList, c.tex) << c.stage;
    }
    // A stage without a tank of this family gives null, also when it lies between two that have
    // one, such as 10, so callers must test the result.
    for (int stage : {0, 7, 10, 12}) EXPECT_EQ(GasTankRowOf(stage), nullptr) << stage;
}

class PrisonTankTest : public objecttest::ObjectLandTest {
protected:
    // The base fixture is set up first, then a player is put 100 along z from the spot where Tank
    // places its tank.
    void SetUp() override {
        ObjectLandTest::SetUp();
        ASSERT_NE(AddPlayer(0, 6, {100.0f, 0.0f, 150.0f}), nullptr);
    }
    // The broken mask goes into the placement before the first frame because the creation reads it
    // there: it decides which valve children are made and becomes the tank's command. Null comes
    // back when the placing fails.
    Task* Tank(TaskFunc entry, std::uint8_t brokenValves) {
        Task* tank = Place(entry, {100.0f, 10.0f, 50.0f});
        if (!tank) return nullptr;
        tank->setEntry->user = brokenValves;
        Frame(); // the creation
        return tank;
    }
    // The children form a ring, with the last one's next pointing at the first, so the walk ends
    // on meeting firstChild again instead of on null. The exec test comes first so that index is
    // compared on valves alone. A valve that has been removed gives null.
    static Task* Valve(Task* tank, int i) {
        for (Task* c = tank->firstChild; c; c = c->next == tank->firstChild ? nullptr : c->next)
            if (c->exec == TankValveExec && c->entity->index == i) return c;
        return nullptr;
    }
    // Sets the hit bit by hand in place of a real collision; the valve answers it when the next
    // frame runs.
    static void Strike(Task* valve) { valve->entity->flags |= 0x4; }
};

// The broken value is a mask with bit i for valve i: 1 leaves valve 1 alone, 2 leaves valve 0
// alone, and 0 gives both children.
TEST_F(PrisonTankTest, AValveChildStandsForEachIntactValveAtItsPoint) {
    struct Case {
        TaskFunc entry;
        int stage;
        std::uint8_t broken;
        bool valve0, valve1;
    };
    const Case cases[] = {
        {ObjectTpTank, 9, 0, true, true},  {ObjectTpTank, 9, 1, false, true},
        {ObjectTpTank, 9, 2, true, false}, {ObjectRnTank, 11, 0, true, true},
        {ObjectRnTank, 11, 1, false, true},
    };
    for (const Case& c : cases) {
        Task* tank = Tank(c.entry, c.broken);
        ASSERT_NE(tank, nullptr);
        ASSERT_EQ(tank->exec, ValveTankExec) << c.stage << " " << int(c.broken);
        EXPECT_EQ(tank->entity->index, c.stage);
        EXPECT_EQ(tank->entity->command, c.broken);
        ASSERT_NE(tank->entity->colli, nullptr);
        EXPECT_FLOAT_EQ(tank->entity->colli->shapes[0].b, 29.5f);
        Task* v0 = Valve(tank, 0);
        Task* v1 = Valve(tank, 1);
        EXPECT_EQ(v0 != nullptr, c.valve0) << c.stage << " " << int(c.broken);
        EXPECT_EQ(v1 != nullptr, c.valve1) << c.stage << " " << int(c.broken);
        // Heading 0: valve 0 low at +x, valve 1 27.5 up on the other side.
        if (v0) {
            // The tank stands at x 100 and valve 0 is 15 out from it, which equals the cylinder's
            // radius in the row table.
            EXPECT_NEAR(v0->entity->pos.x, 115.0f, 1e-4f);
            EXPECT_NEAR(v0->entity->pos.y, 10.0f, 1e-4f);
            EXPECT_NEAR(v0->entity->pos.z, 50.0f, 1e-3f);
            ASSERT_NE(v0->entity->colli, nullptr);
            // Masking first checks this one flag and lets the shape carry others.
            EXPECT_EQ(v0->entity->colli->shapes[0].flags & kShapeNoLockOn, kShapeNoLockOn);
            EXPECT_FLOAT_EQ(v0->entity->colli->shapes[0].a, 2.0f);
        }
        if (v1) {
            // Valve 1 is 15 to the other side, 100 - 15 = 85, and its height is the tank's 10 plus
            // 27.5.
            EXPECT_NEAR(v1->entity->pos.x, 85.0f, 1e-4f);
            EXPECT_NEAR(v1->entity->pos.y, 37.5f, 1e-4f);
            EXPECT_NEAR(v1->entity->pos.z, 50.0f, 1e-3f);
        }
        // Each case uses the same spot, so the tank goes before the next is placed.
        TaskDelete(tank);
    }
}

TEST_F(PrisonTankTest, TheSecondValveBurstsItTheNextFrame) {
    Task* tank = Tank(ObjectTpTank, 0);
    ASSERT_NE(tank, nullptr);
    // Kept now because the placement's flags are read at the end, after the tank has given itself
    // up.
    PlacementEntry* entry = tank->setEntry;
    Frame(5);
    EXPECT_EQ(tank->entity->action, 0) << "no alarm while both valves hold";
    // All ones is what spare1 holds as long as no alarm has started.
    EXPECT_EQ(tank->spare1.u, 0xFFFFFFFFu);

    Strike(Valve(tank, 0));
    Frame();
    // The valve reports to its parent within the frame of the strike by setting its own bit in the
    // tank's command.
    EXPECT_EQ(tank->entity->command, 1);
    EXPECT_FLOAT_EQ(static_cast<GasTankWork*>(tank->work2)->velocity.y, 1.5f) << "the hit shakes the tank";
    Frame(2);
    EXPECT_EQ(Valve(tank, 0), nullptr);
    EXPECT_NE(tank->entity->action, 0) << "the alarm runs";

    Strike(Valve(tank, 1));
    Frame();
    // Bit 0 from the first valve and bit 1 from the second make 3, the value that means no valve
    // is left.
    EXPECT_EQ(tank->entity->command, 3);
    // The second hit is recorded in one frame and acted on in the next, so the exec and the score
    // must both still be unchanged here.
    EXPECT_EQ(tank->exec, ValveTankExec) << "not on the valve's own frame";
    EXPECT_EQ(Score, 0u);
    Frame();
    // A task ends by making TaskDelete its exec, so the tank can still be read at this point.
    EXPECT_EQ(tank->exec, TaskDelete);
    EXPECT_EQ(Score, 20u);
    // Both bits have to be clear, so a burst tank leaves its placement neither present nor loaded.
    EXPECT_EQ(entry->flags & (kPlacementPresent | kPlacementLoaded), 0);
}

TEST_F(PrisonTankTest, ATankMetAgainKeepsItsBrokenValveAndPulsesAtOnce) {
    Task* tank = Tank(ObjectRnTank, 0);
    ASSERT_NE(tank, nullptr);
    PlacementEntry* entry = tank->setEntry;
    Strike(Valve(tank, 1));
    Frame();
    TaskDelete(tank);
    // Deleting the tank writes its command back to the placement's user byte; valve 1 is bit 1,
    // hence 2.
    EXPECT_EQ(entry->user, 2) << "the broken valve goes back to the placement";

    // The stored mask is fed to a new tank, the way a placement met again would supply it.
    Task* again = Tank(ObjectRnTank, entry->user);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(Valve(again, 0), nullptr);
    EXPECT_EQ(Valve(again, 1), nullptr);
    // Tank already ran the creation frame, so this is the first frame of the tank's normal update.
    Frame();
    EXPECT_EQ(again->entity->action, 1) << "it pulses from its first frame";
    EXPECT_EQ(again->exec, ValveTankExec);
}

} // namespace prison_tank_test
