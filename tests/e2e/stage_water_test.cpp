// The demo stage's pool played by the real lead hero: dropped into it, he
// lands under its surface and his splash watcher rings the stage's splashes
// round him at the surface; drawn on the way, his figure has recorded its
// feet beside him.
#include <gtest/gtest.h>

#include <cmath>

#include "src/effect/ef_particle.h"
#include "src/effect/ef_water.h"
#include "src/player/pl_points.h"
#include "tests/e2e/stage_rig_test.h"

namespace {

int Splashes() {
    int n = 0;
    for (const ParticleRecord* p = EffKindDescs[kEffSplashStage].first; p; p = p->next) ++n;
    return n;
}

using StageWaterTest = testsupport::StageRigTest;

TEST_F(StageWaterTest, ALeadHeroDroppedIntoThePoolSplashesAtItsSurface) {
    testsupport::StageDemoRig::Enter();
    // The pool: water 5 deep over x -100..-60, z 60..100.
    const qzVector drop = {-92.0f, 25.0f, 80.0f};
    bool started = false, dropped = false, landed = false;
    int most = 0;
    float surfaceY = 0.0f;
    qzVector feet[2] = {};
    qzVector at{};
    for (long frame = 0; frame < 2000 && !landed; ++frame) {
        FrameScriptFrameSet(frame);
        AppServicesGet().frame();
        if (GameMode != kModeStagePlay) {
            if (dropped) break;
            continue;
        }
        if (StageFrameCounter < 10) started = true;
        if (!started || !PlayerEntities[0] || !PlayerMoveWorks[0]) continue;
        if (!dropped && StageFrameCounter >= 30) {
            PlayerEntities[0]->pos = drop;
            PlayerMoveWorks[0]->velocity = {0.0f, 0.0f, 0.0f};
            dropped = true;
            continue;
        }
        if (!dropped) continue;
        const int n = Splashes();
        if (n > most) {
            most = n;
            const ParticleRecord* p = EffKindDescs[kEffSplashStage].first;
            surfaceY = p ? p->pos.y : 0.0f;
            at = PlayerEntities[0]->pos;
            feet[0] = PlayerFootPoint(0, 0);
            feet[1] = PlayerFootPoint(0, 1);
        }
        // A few frames after the ring, the watcher is through.
        if (most > 0 && StageFrameCounter > 30 + 120) landed = true;
        if (StageFrameCounter > 30 + 240) break;
    }
    FrameScriptClear();
    ASSERT_TRUE(dropped);
    ASSERT_NE(SplashTasks[0], nullptr);
    EXPECT_GE(most, 12) << "the entry ring";
    EXPECT_NEAR(surfaceY, DEMO_STAGE_WATER_Y, 0.5f) << "rung at the surface";
    EXPECT_LT(at.y, DEMO_STAGE_WATER_Y) << "under the surface";
    EXPECT_GT(at.x, -100.0f);
    EXPECT_LT(at.x, -60.0f);
    for (const qzVector& f : feet) EXPECT_LT(std::hypot(f.x - at.x, f.z - at.z), 5.0f);
}

} // namespace
