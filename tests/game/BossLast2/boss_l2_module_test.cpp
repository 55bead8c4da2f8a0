// The second phase's module row under stage 66 and its descriptor, and the
// star field task: its 600 points inside the sphere, the frame's step with
// the drift, no drift while time stands still, no step over a camera cut or
// while hidden, and the module pointer cleared when it goes.
#include "src/BossLast2/boss_l2.h"

#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/stage_module/stage_module.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

TEST(LastBoss2Module, StageSixtySixLoadsTheSecondPhase) {
    char buffer[16];
    const char* name = StageModuleName(66, buffer, sizeof buffer);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "boss_last2");
    EXPECT_NE(ModuleTableFind("boss_last2"), nullptr);
    EXPECT_EQ(std::string(LastBoss2Descriptor.name, 8), "LASTBS2 ");
    EXPECT_EQ(LastBoss2Descriptor.load, LastBoss2Load);
    EXPECT_EQ(LastBoss2Descriptor.free, LastBoss2Free);
    EXPECT_EQ(LastBoss2Descriptor.hook.exec, LastBoss2Start);
}

class StarFieldTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedView_ = CameraViews[0];
        CameraViews[0] = &view_;
        view_ = {};
        savedStopped_ = ClockStopped;
        ClockStopped = 0;
    }
    void TearDown() override {
        TaskDeleteAll();
        CameraViews[0] = savedView_;
        ClockStopped = savedStopped_;
        ObjectTest::TearDown();
    }
    std::vector<qzVector> Stars(Task* t) {
        const qzVector* s = StarFieldStars(t);
        return s ? std::vector<qzVector>(s, s + kStarCount) : std::vector<qzVector>{};
    }
    CameraView view_{};
    CameraView* savedView_ = nullptr;
    std::uint8_t savedStopped_ = 0;
};

TEST_F(StarFieldTest, PointsInsideTheSphereAheadOfTheCamera) {
    view_.position = {10.0f, 20.0f, 30.0f};
    Task* t = StarFieldCreate();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(StarFieldTask, t);
    for (const qzVector& s : Stars(t)) EXPECT_LE(std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z), 500.0f);
    // 500 ahead of a camera that looks along -z.
    EXPECT_FLOAT_EQ(t->entity->pos.x, 10.0f);
    EXPECT_FLOAT_EQ(t->entity->pos.y, 20.0f);
    EXPECT_FLOAT_EQ(t->entity->pos.z, -470.0f);
    TaskDelete(t);
    EXPECT_EQ(StarFieldTask, nullptr);
}

TEST_F(StarFieldTest, StepsWithTheCameraAndTheDriftOnlyWhenItShould) {
    Task* t = StarFieldCreate();
    ASSERT_NE(t, nullptr);
    const qzVector drift = {2.15f, 2.0f, 0.05f};
    struct Case {
        const char* what;
        qzVector move; // of the camera this frame
        bool stopped;
        std::uint8_t mode;
        bool moves;
        qzVector d; // the displacement the stars step by
    };
    const Case cases[] = {
        {"still camera: the drift", {0, 0, 0}, false, 0, true, drift},
        {"camera back 10: the parallax and the drift", {0, 0, 10}, false, 0, true, {2.15f, 2.0f, -9.95f}},
        {"time stopped: the camera only", {0, 0, 10}, true, 0, true, {0.0f, 0.0f, -10.0f}},
        {"time stopped, still camera: nothing", {0, 0, 0}, true, 0, true, {0, 0, 0}},
        {"a camera cut of more than 100", {0, 0, 150}, false, 0, false, {}},
        {"hidden", {0, 0, 0}, false, 1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t->entity->mode = c.mode;
        ClockStopped = c.stopped ? 1 : 0;
        const std::vector<qzVector> before = Stars(t);
        view_.position = {view_.position.x + c.move.x, view_.position.y + c.move.y, view_.position.z + c.move.z};
        StarFieldExec(t);
        const qzVector origin = StarFieldOrigin(0);
        EXPECT_FLOAT_EQ(t->entity->pos.z, origin.z) << "the origin follows the camera";
        const std::vector<qzVector> after = Stars(t);
        for (int i = 0; i < kStarCount; i += 37) {
            const qzVector want = c.moves ? BL2StarStep(before[i], c.d) : before[i];
            EXPECT_NEAR(after[i].x, want.x, 1e-3f) << i;
            EXPECT_NEAR(after[i].y, want.y, 1e-3f) << i;
            EXPECT_NEAR(after[i].z, want.z, 1e-3f) << i;
        }
    }
}

} // namespace

namespace {

// The sky's colour and the reddening body's tint by the sky factor (worked by
// hand: each channel moves linearly from the first colour to the second).
TEST(LastBoss2Module, TheSkyAndTheBodyRedden) {
    const struct {
        float factor;
        std::uint32_t sky, tint;
    } rows[] = {
        {0.0f, 0xFF000000u, 0xFFFFFFFFu},
        {0.5f, 0xFF200000u, 0xFFFFAFA7u}, // 255 - 0.5 x 159 = 175.5, 255 - 0.5 x 175 = 167.5
        {1.0f, 0xFF400000u, 0xFFFF6050u},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(LastBoss2SkyColour(r.factor), r.sky) << r.factor;
        const std::uint32_t t = LastBoss2MoonTint(r.factor);
        for (int shift : {24, 16, 8, 0})
            EXPECT_NEAR(static_cast<int>(t >> shift & 0xFF), static_cast<int>(r.tint >> shift & 0xFF), 1)
                << r.factor << " channel " << shift;
    }
}

} // namespace
