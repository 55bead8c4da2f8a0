// The speed family's effect lists from the demo set: each loaded once per
// kind (a second load of the same kind does nothing), the robot double with
// a copy of its own, the lists given back with their keeper tasks, and a
// missing archive leaving the row unloaded.
#include "src/figure/vexon/vex_eff.h"

#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/textures/effect_lists_writer.h"

#include <gtest/gtest.h>

namespace {

class SpeedEffectLists : public textest::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        TaskDeleteAll();
    }
    void TearDown() override {
        TaskDeleteAll();
        TextureTest::TearDown();
    }
};

TEST_F(SpeedEffectLists, EachKindLoadsOnceAndTheRobotKeepsItsOwnCopy) {
    ASSERT_TRUE(demodata::WriteEffectLists(DataPath("")));
    LoadVexonEffectTextures();
    ASSERT_NE(SpeedEffectTexLists[kSpeedListLead], nullptr);
    EXPECT_EQ(SpeedEffectTexLists[kSpeedListLead]->count, static_cast<std::uint32_t>(demodata::kSpeedEffectPictures));
    const int used = qzTexturesInUse;
    qzTexList* lead = SpeedEffectTexLists[kSpeedListLead];
    Task* keeper = SpeedEffectTexManagers[kSpeedListLead];
    LoadVexonEffectTextures(); // both players the lead hero
    EXPECT_EQ(SpeedEffectTexLists[kSpeedListLead], lead);
    EXPECT_EQ(SpeedEffectTexManagers[kSpeedListLead], keeper);
    EXPECT_EQ(qzTexturesInUse, used);
    LoadMetalvEffectTextures();
    ASSERT_NE(SpeedEffectTexLists[kSpeedListRobot], nullptr);
    EXPECT_NE(SpeedEffectTexLists[kSpeedListRobot], lead);
    LoadUmbrixEffectTextures();
    LoadYuzEffectTextures();
    for (int row = 0; row < kSpeedLists; ++row) {
        ASSERT_NE(SpeedEffectTexManagers[row], nullptr) << row;
        EXPECT_STREQ(SpeedEffectTexManagers[row]->name, "ManTex");
    }
    TaskDeleteAll();
    for (int row = 0; row < kSpeedLists; ++row) {
        EXPECT_EQ(SpeedEffectTexLists[row], nullptr) << row;
        EXPECT_EQ(SpeedEffectTexManagers[row], nullptr) << row;
    }
}

TEST_F(SpeedEffectLists, AMissingArchiveLeavesTheRowUnloaded) {
    EXPECT_EQ(SpeedEffectTexLoad(kSpeedListPink), 0);
    EXPECT_EQ(SpeedEffectTexLists[kSpeedListPink], nullptr);
    EXPECT_EQ(SpeedEffectTexManagers[kSpeedListPink], nullptr);
    EXPECT_EQ(SpeedEffectTexLoad(kSpeedLists), 0);
}

} // namespace

// The time-stop rings' windows: each ring grows from 0 at the start of its
// window and is not drawn on either side of it.
TEST(TimeStopRings, RingScalesByWindow) {
    struct Row {
        bool rival;
        int ring;
        float t;
        float scale; // negative: not drawn
    };
    const Row rows[] = {
        {false, 0, 0.0f, 0.0f},   {false, 0, 5.0f, 0.1f},   {false, 0, 5.5f, -1.0f},
        {false, 1, 2.9f, -1.0f},  {false, 1, 3.0f, 0.0f},   {false, 1, 11.0f, 0.32f},
        {false, 2, 16.0f, 0.56f}, {false, 3, 16.0f, 0.15f}, {false, 3, 16.1f, -1.0f},
        {true, 0, 5.0f, 1.0f},    {true, 4, 25.0f, 3.0f},   {true, 5, 19.9f, -1.0f},
        {true, 6, 35.0f, 0.0f},   {true, 6, 50.0f, 7.5f},   {true, 6, 50.5f, -1.0f},
    };
    for (const Row& r : rows) {
        const float s = RingScale(r.rival, r.ring, r.t);
        if (r.scale < 0.0f) EXPECT_LT(s, 0.0f) << r.rival << " " << r.ring << " " << r.t;
        else EXPECT_NEAR(s, r.scale, 1e-5f) << r.rival << " " << r.ring << " " << r.t;
    }
}
