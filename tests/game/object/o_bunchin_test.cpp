// The crushing weight: sizes clamped, the four kinds' drops, the fall and the
// 30 % rebound, the rise back to the hanging height, the time stop, the
// players put on top, and its deletion with its land record.
#include "src/object/o_bunchin.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/view/qz_point_light.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/object/o_switch.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using objecttest::ObjectLandTest;

constexpr std::uint8_t kBunchinRow = kTaskEntity | kTaskWork3;

class BunchinTest : public ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        node = {};
        BunchinModels = {};
        BunchinModels.blockNode = &node;
        BunchinModels.modelRadius = 20.0f;
    }
    void TearDown() override {
        ObjectLandTest::TearDown();
        BunchinModels = {};
    }
    // A weight at the origin: parameters (size x, height, size z), kind and switch.
    Task* Weight(qzVector parameters, int rotX, int switchNumber = 0) {
        Task* t = PlaceKept(ObjectBunchin, {0, 0, 0}, parameters, {rotX, 0, switchNumber}, kBunchinRow);
        Frame();
        return t;
    }
    static BunchinWork* Work(Task* t) { return static_cast<BunchinWork*>(t->work2); }
    static int State(Task* t) { return t->entity->command; }
    qzObject node;
};

TEST_F(BunchinTest, SizesClampedAndHangingHeight) {
    struct Case {
        qzVector parameters;
        float halfX, halfZ, hang;
    } cases[] = {
        {{0, 0, 0}, 20, 20, 30},      {{300, -10, 1}, 6020, 40, 40}, {{500, 10, 301}, 6020, 6020, 40},
        {{-5, 0, -0.5f}, 20, 20, 30},
    };
    for (const Case& c : cases) {
        Task* t = Weight(c.parameters, 1);
        const CollisionShape* s = t->entity->colli->shapes;
        EXPECT_FLOAT_EQ(s[1].a, c.halfX);
        EXPECT_FLOAT_EQ(s[1].c, c.halfZ);
        EXPECT_FLOAT_EQ(Work(t)->h, c.hang);
        EXPECT_FLOAT_EQ(s[0].centre.y, c.hang + 20.0f);
        EXPECT_NE(s[1].flags & 0x10, 0u);  // the underside is off while hanging
        EXPECT_NE(Work(t)->land, nullptr);
        TaskDelete(t);
    }
}

// A weight of sizes 1 and 2 (d = sqrt(2² + 3²)) hanging 30 up: the first
// display pass renders it into its 32 x 32 shade and adds a kind-2 light of
// range d x 20 at the block (base + 30 + 20) carrying the shade; without a
// model there is nothing to render and no light.
TEST_F(BunchinTest, TheShadeIsRenderedAndCastByAProjectedLight) {
    static qzChunkModel frame{};
    for (const bool withModel : {true, false}) {
        SCOPED_TRACE(withModel ? "with its model" : "without a model");
        BunchinModels.frame = withModel ? &frame : nullptr;
        Task* t = Weight({1, 0, 2}, 1);
        const BunchinWork* w = Work(t);
        ASSERT_NE(w->shade.texture, nullptr);
        EXPECT_EQ(w->shade.size, 32u);
        EXPECT_EQ(t->displayShadow, BunchinShadeRender);
        LightsClear();
        t->displayShadow(t);
        if (!withModel) {
            EXPECT_EQ(LightCount, 0);
            TaskDelete(t);
            continue;
        }
        ASSERT_EQ(LightCount, 1);
        const LightRecord& light = LightList[0];
        EXPECT_EQ(light.kind, 2u);
        EXPECT_NEAR(light.range, std::sqrt(13.0f) * 20.0f, 1e-4);
        EXPECT_FLOAT_EQ(light.position[0], 0.0f);
        EXPECT_FLOAT_EQ(light.position[1], 50.0f);
        EXPECT_EQ(light.texture.texture, w->shade.texture);
        EXPECT_EQ(light.projection, &w->shade.projection);
        LightsClear();
        TaskDelete(t);
    }
}

TEST_F(BunchinTest, FallsLandsReboundsAndRisesBack) {
    Task* t = Weight({0, 0, 0}, 0x0F00);  // kind 0; rotation x keeps bits 0, 1 and 8
    EXPECT_EQ(t->entity->rot.x, 0x100);
    Frame();
    EXPECT_EQ(State(t), 2);
    Frame();
    EXPECT_FLOAT_EQ(Work(t)->h, 30.0f);
    EXPECT_FLOAT_EQ(t->spare2.f, -0.2f);
    EXPECT_EQ(t->entity->colli->shapes[1].flags & 0x10, 0u);  // the underside hurts while falling
    int frames = 0;
    while (State(t) == 2 && frames < 100) Frame(), ++frames;
    ASSERT_EQ(State(t), 3);
    EXPECT_FLOAT_EQ(Work(t)->h, 0.0f);
    EXPECT_NE(t->entity->colli->shapes[1].flags & 0x10, 0u);
    const float landing = t->spare2.f;
    Frame();
    EXPECT_FLOAT_EQ(t->spare2.f, std::fabs(landing * 0.985f - 0.2f) * 0.3f);
    EXPECT_FLOAT_EQ(Work(t)->h, 0.0f);
    Frame(50);
    EXPECT_EQ(State(t), 3);
    EXPECT_EQ(t->entity->counter, 51);
    Frame();
    EXPECT_EQ(State(t), 1);
    EXPECT_FLOAT_EQ(Work(t)->h, 0.0f);
    Frame(60);
    EXPECT_FLOAT_EQ(Work(t)->h, 30.0f);
    EXPECT_EQ(State(t), 1);
    Frame();
    EXPECT_EQ(State(t), 0);  // past the hanging height: held there
    EXPECT_FLOAT_EQ(Work(t)->h, 30.0f);
}

TEST_F(BunchinTest, Kind1DropsOnlyOntoAGroundedPlayerInTheWidenedFootprint) {
    struct Case {
        float x;
        bool onGround;
        bool drops;
    } cases[] = {{39.9f, true, true}, {40.0f, false, false}, {40.0f, true, false}, {0.0f, false, false}};
    for (const Case& c : cases) {
        Task* p = AddPlayer(0, 0, {c.x, -3, 0});
        Task* t = Weight({0, 0, 0}, 1);
        p->entity->pos = {c.x, -3, 0};
        if (c.onGround) p->entity->flags |= kEntityOnGround;
        else p->entity->flags &= static_cast<std::uint16_t>(~3);
        BunchinExec(t);
        EXPECT_EQ(State(t) == 2, c.drops) << c.x << " " << c.onGround;
        if (c.drops) {
            EXPECT_FLOAT_EQ(Work(t)->floorOffset, -3.0f);
        }
        TaskDelete(t);
        TaskDelete(p);
    }
}

TEST_F(BunchinTest, SwitchKinds) {
    SwitchTurnOn(7);
    Task* k3 = Weight({0, 0, 0}, 3, 7);
    Task* k2 = Weight({0, 0, 0}, 2, 0x107);  // the switch number is the low byte
    Frame(3);
    EXPECT_EQ(State(k3), 0);  // held up while its switch is on
    EXPECT_EQ(State(k2), 1);  // rising, held at the hanging height
    EXPECT_FLOAT_EQ(Work(k2)->h, 30.0f);
    SwitchTurnOff(7);
    Frame();
    EXPECT_EQ(State(k3), 2);  // drops the frame it goes off
    EXPECT_FLOAT_EQ(Work(k2)->h, 30.0f);  // rising past the height: back to hanging
    EXPECT_EQ(State(k2), 0);
    Frame(5);
    EXPECT_EQ(State(k2), 0);  // switch off and nobody under it: it waits
}

TEST_F(BunchinTest, TimeStopFreezesItInTheAirWithoutHurting) {
    Task* t = Weight({0, 0, 0}, 0);
    Frame(5);
    ASSERT_EQ(State(t), 2);
    const float h = Work(t)->h;
    TimeStopMask = 1;
    Frame(3);
    EXPECT_FLOAT_EQ(Work(t)->h, h);
    EXPECT_NE(t->entity->colli->shapes[1].flags & 0x10, 0u);
    TimeStopMask = 0;
    Frame();
    EXPECT_LT(Work(t)->h, h);
}

TEST_F(BunchinTest, ACaughtPlayerIsPutOnTop) {
    Task* p = AddPlayer(0, 0, {5, 0, 0});
    Task* t = Weight({0, 0, 0}, 0);
    Frame(4);
    ASSERT_EQ(State(t), 2);
    CollisionInfo* c = t->entity->colli;
    for (CollisionHitRecord& h : c->hits) h = {0xFF, 0xFF, 0, nullptr};
    c->hits[0] = {1, 0, 0, p};
    c->hitCount = 1;
    c->flags |= kColliTouched;
    CollisionQueryReset();
    p->entity->pos = {5, 0, 0};
    BunchinExec(t);
    EXPECT_FLOAT_EQ(p->entity->pos.y, 20.0f + Work(t)->h);
}

} // namespace
