// The guard robots' projected shadow against the recording device: the
// 256 x 256 render texture, the pass going into it and back to the screen,
// and where the shadow matrix puts world points on it (hand-worked from the
// eye 1700 above the boss and the near plane at 50 with half-width 1: a point
// 34 to a side at the boss's height reaches the texture's edge).
#include "tests/game/draw_fixture.h"

#include "engine/RenderCore/Texture.h"
#include "graphics/texture/qxv_texture_load.h"
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include <cmath>

namespace grobo_shadow_test {

using drawtest::DrawTest;
using platform::gpu::Call;

void TexCoords(const qzMatrix& shadow, qzVector p, float* u, float* v) {
    qzVector q;
    qzPointTransform(&shadow, &p, &q, 0);
    *u = q.x / q.z;
    *v = q.y / q.z;
}

TEST_F(DrawTest, TheGuardRobotShadowPassDrawsIntoItsTextureAndBack) {
    Magic::RenderCore::Texture* texture = GroboShadowTextureCreate();
    ASSERT_NE(texture, nullptr);
    const qzVector boss = {170.0f, 40.0f, 0.0f};
    qzMatrix shadow{};
    const qzMatrix* top = qzMatrixStack.top;
    rec()->ClearCalls();
    GroboShadowViewBegin(texture, &boss, &shadow);
    const auto begun = rec()->CallsOf(Call::SetRenderTarget);
    ASSERT_FALSE(begun.empty());
    const void* target = begun.back().object;
    EXPECT_NE(target, nullptr);
    GroboShadowViewEnd();
    const auto ended = rec()->CallsOf(Call::SetRenderTarget);
    ASSERT_GT(ended.size(), begun.size());
    EXPECT_NE(ended.back().object, target) << "back on the screen's target";
    EXPECT_EQ(qzMatrixStack.top, top) << "the pass pops what it pushed";
    QXVTextureRelease(texture);
}

TEST_F(DrawTest, TheGuardRobotShadowMatrixCentresTheBossOnItsTexture) {
    struct Case {
        const char* why;
        qzVector offset; // from the boss, at its height
        float du, dv;    // distance from the texture's centre
    };
    const Case cases[] = {
        {"the boss itself", {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
        {"17 to the side: a quarter across", {17.0f, 0.0f, 0.0f}, 0.25f, 0.0f},
        {"34 along z: the edge", {0.0f, 0.0f, 34.0f}, 0.0f, 0.5f},
        {"34 along both: the corner", {34.0f, 0.0f, -34.0f}, 0.5f, 0.5f},
    };
    Magic::RenderCore::Texture* texture = GroboShadowTextureCreate();
    ASSERT_NE(texture, nullptr);
    const qzVector boss = {-60.0f, 25.0f, 90.0f};
    qzMatrix shadow{};
    GroboShadowViewBegin(texture, &boss, &shadow);
    GroboShadowViewEnd();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        float u, v;
        TexCoords(shadow, {boss.x + c.offset.x, boss.y + c.offset.y, boss.z + c.offset.z}, &u, &v);
        EXPECT_NEAR(std::fabs(u - 0.5f), c.du, 1e-4f);
        EXPECT_NEAR(std::fabs(v - 0.5f), c.dv, 1e-4f);
    }
    // The land below the boss is farther from the eye: its shadow shrinks
    // toward the centre by the ratio of the depths.
    float u, v;
    TexCoords(shadow, {boss.x + 34.0f, 0.0f, boss.z}, &u, &v);
    EXPECT_NEAR(std::fabs(u - 0.5f), 0.5f * 1700.0f / (1700.0f + boss.y), 1e-4f);
    QXVTextureRelease(texture);
}

} // namespace grobo_shadow_test
