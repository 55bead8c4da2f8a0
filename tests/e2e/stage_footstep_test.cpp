// The demo stage's lead hero running its recorded demo with a footstep
// watcher on him: his feet, as his figure's drawing records them, come down
// flat on the demo ground and step, each near where he runs.
#include <gtest/gtest.h>

#include <cmath>

#include "src/core/task.h"
#include "src/effect/ef_asioto.h"
#include "src/object/object_models.h"
#include "tests/e2e/stage_rig_test.h"

namespace {

using StageFootstepTest = testsupport::StageRigTest;

constexpr std::uint32_t kRunSteps = 400;

TEST_F(StageFootstepTest, TheLeadHeroRunningTheDemoSoundsStepsWithBothFeet) {
    testsupport::StageDemoRig::Enter();
    Task* watcher = nullptr;
    bool started = false; // the stage's step counter seen from its start
    int steps[2] = {};
    float farthest = 0.0f;
    bool leaving = false;
    for (long frame = 0; frame < 4L * demodata::kDemoStageFrames; ++frame) {
        FrameScriptFrameSet(frame);
        qzVector before[2] = {};
        if (watcher && !leaving) {
            const auto* w = static_cast<const FootstepWork*>(watcher->work2);
            before[0] = w->lastStep[0];
            before[1] = w->lastStep[1];
        }
        AppServicesGet().frame();
        if (GameMode != kModeStagePlay) {
            // Left as a demo is left, and released, for the tests that follow.
            if (!leaving) continue;
            for (int i = 0; i < 600 && ObjectModelsLoaded(); ++i) {
                FrameScriptFrameSet(++frame);
                AppServicesGet().frame();
            }
            break;
        }
        if (leaving) continue;
        if (StageFrameCounter < 10) started = true;
        if (!watcher) {
            if (started && StageFrameCounter >= 30) watcher = ObjectAsiotoStart(nullptr, 0, 4, 3);
            continue;
        }
        // Up to the ledge's far end, before the goal; then the demo plays out.
        if (StageFrameCounter > kRunSteps) {
            leaving = true;
            continue;
        }
        const auto* w = static_cast<const FootstepWork*>(watcher->work2);
        const qzVector& at = PlayerEntities[0]->pos;
        for (int foot = 0; foot < 2; ++foot) {
            const qzVector& s = w->lastStep[foot];
            if (s.x == before[foot].x && s.y == before[foot].y && s.z == before[foot].z) continue;
            ++steps[foot];
            farthest = std::fmax(farthest, std::hypot(s.x - at.x, s.y - at.y, s.z - at.z));
        }
    }
    FrameScriptClear();
    ASSERT_NE(watcher, nullptr);
    EXPECT_TRUE(leaving);
    EXPECT_FALSE(ObjectModelsLoaded()) << "the stage released";
    EXPECT_GE(steps[0], 3);
    EXPECT_GE(steps[1], 3);
    EXPECT_LT(farthest, 10.0f) << "a step lands by the hero";
}

} // namespace
