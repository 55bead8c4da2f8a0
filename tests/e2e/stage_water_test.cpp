// The demo stage's pool played by the real lead hero: dropped into it, he
// lands under its surface and his splash watcher rings the stage's splashes
// round him at the surface; drawn on the way, his figure has recorded its
// feet beside him; and running through it, he wades with small rings of
// splashes as his strides rise and fall.
#include <gtest/gtest.h>

#include <cmath>

#include "src/effect/ef_particle.h"
#include "src/effect/ef_water.h"
#include "src/object/object_models.h"
#include "src/player/pl_points.h"
#include "tests/e2e/stage_rig_test.h"

namespace {

int Splashes() {
    int n = 0;
    for (const ParticleRecord* p = EffKindDescs[kEffSplashStage].first; p; p = p->next) ++n;
    return n;
}

// Plays on from `frame` until the demo is left and its stage released, so
// that the stage's watchers end and give their slots back for the next test.
void PlayOut(long frame) {
    for (long end = frame + 4L * demodata::kDemoStageFrames; frame < end && GameMode == kModeStagePlay;) {
        FrameScriptFrameSet(++frame);
        AppServicesGet().frame();
    }
    for (int i = 0; i < 600 && ObjectModelsLoaded(); ++i) {
        FrameScriptFrameSet(++frame);
        AppServicesGet().frame();
    }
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
    long frame = 0;
    for (; frame < 2000 && !landed; ++frame) {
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
    const bool watched = SplashTasks[0] != nullptr;
    PlayOut(frame);
    FrameScriptClear();
    ASSERT_TRUE(dropped);
    ASSERT_TRUE(watched);
    EXPECT_GE(most, 12) << "the entry ring";
    EXPECT_NEAR(surfaceY, DEMO_STAGE_WATER_Y, 0.5f) << "rung at the surface";
    EXPECT_LT(at.y, DEMO_STAGE_WATER_Y) << "under the surface";
    EXPECT_GT(at.x, -100.0f);
    EXPECT_LT(at.x, -60.0f);
    for (const qzVector& f : feet) EXPECT_LT(std::hypot(f.x - at.x, f.z - at.z), 5.0f);
}

TEST_F(StageWaterTest, ALeadHeroRunningThroughThePoolWadesWithSplashes) {
    testsupport::StageDemoRig::Enter();
    // Into the pool's near end on its floor once the demo has him running
    // along +x: 40 units of water to wade.
    bool started = false, placed = false;
    int rings = 0, before = 0;
    float nearest = 1e9f;
    long frame = 0;
    for (; frame < 2000; ++frame) {
        FrameScriptFrameSet(frame);
        AppServicesGet().frame();
        if (GameMode != kModeStagePlay) {
            if (placed) break;
            continue;
        }
        if (StageFrameCounter < 10) started = true;
        if (!started || !PlayerEntities[0] || !PlayerWorks[0]) continue;
        EntityData* e = PlayerEntities[0];
        if (!placed) {
            if (StageFrameCounter >= 130 && e->action == 1 && PlayerWorks[0]->speed.x > 0.5f) {
                e->pos = {-98.0f, 0.0f, 80.0f};
                placed = true;
                before = Splashes();
            }
            continue;
        }
        const int n = Splashes();
         if (e->pos.x < -60.0f && n >= before + 5) {
            ++rings;
            for (const ParticleRecord* p = EffKindDescs[kEffSplashStage].first; p; p = p->next)
                nearest = std::fmin(nearest, std::hypot(p->pos.x - e->pos.x, p->pos.z - e->pos.z));
        }
        before = n;
        if (e->pos.x >= -60.0f || StageFrameCounter > 130 + 240) break;
    }
    PlayOut(frame);
    FrameScriptClear();
    ASSERT_TRUE(placed);
    EXPECT_GE(rings, 2) << "rings while wading";
    EXPECT_LT(nearest, 5.0f) << "rung round him";
    EXPECT_EQ(SplashTasks[0], nullptr) << "the watcher ended with the stage";
}

} // namespace
