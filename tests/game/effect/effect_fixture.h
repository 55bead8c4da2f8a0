// Shared fixture of the effect tests: a clean task system with the particle
// core running, the runtime's generator at seed 1 and no explosion hook.
#pragma once
#include "tests/game/task_fixture.h"

#include "platform/crt/crt_rand.h"
#include "src/effect/ef_particle.h"

namespace efftest {

class EffectTest : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        ParticleCoreTask();
        ParticleTask->exec(ParticleTask); // set-up
        platform::crt::Srand(1);
        ExplosionHook = nullptr;
    }
    void TearDown() override {
        ExplosionHook = nullptr;
        ParticleCoreDelete();
        TaskTest::TearDown();
    }
    // Live particles of a kind.
    static int Count(int kind) {
        int n = 0;
        for (ParticleRecord* p = EffKindDescs[kind].first; p; p = p->next) ++n;
        return n;
    }
};

// A particle core run by `owner` with one still, unturned dust puff of
// `scale` at `at` (the drawing tests' puff).
inline ParticleRecord* StillDustPuff(Task* owner, const qzVector& at, float scale) {
    ParticleTask = owner;
    ParticleCoreSetup(owner);
    const qzVector still = {0, 0, 0};
    ParticleRecord* dust = EffSpawnDust(&at, &still, scale);
    if (dust) dust->angle = 0;
    return dust;
}

} // namespace efftest
