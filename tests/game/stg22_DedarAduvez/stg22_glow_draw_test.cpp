// The factory's glow spot drawn: one triangle fan of 32 segments under
// player 1, set on the floor along the down axis and pulled one unit along
// gravity, its centre in the glow colour and its rim faded, its texture
// coordinates following the spot across the floor.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/texture/qz_texlist.h"
#include "src/core/player_slots.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stg22_DedarAduvez/stg22.h"
#include "src/stg22_DedarAduvez/stg22_bg.h"
#include "src/world/land.h"
#include "tests/game/draw_fixture.h"

namespace stg22_glow_draw_test {

class Stage22GlowDraw : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedPlayer_ = PlayerEntities[0];
        savedGravity_ = GravityDirection;
        savedTextures_ = Stage22ObjectTextures;
        // The object list with the spot's first picture at entry 1.
        static const char* const kNames[2] = {"miu32_cg007", "miu32_cg008"};
        textures_ = Low<qzTexList>();
        textures_->textures = Low<qzTexName>(2);
        textures_->count = 2;
        for (int i = 0; i < 2; ++i) {
            char* name = Low<char>(16);
            std::strcpy(name, kNames[i]);
            textures_->textures.get()[i].name = name;
        }
        PlayerEntities[0] = &player_;
        task_.entity = &entity_;
        task_.spare1.p = &work_;
    }
    void TearDown() override {
        PlayerEntities[0] = savedPlayer_;
        GravityDirection = savedGravity_;
        Stage22ObjectTextures = savedTextures_;
        DrawTest::TearDown();
    }
    // The vertices of the one fan drawn, as floats (3 position, colour word,
    // and the texture coordinates when the declaration has them).
    std::vector<float> Fan(std::uint32_t* stride) {
        std::vector<float> out;
        int fans = 0;
        for (const auto& d : Draws()) {
            if (d.args[0] != static_cast<std::uint32_t>(platform::gpu::PrimitiveType::TriangleFan)) continue;
            ++fans;
            EXPECT_EQ(d.args[1], static_cast<std::uint32_t>(kStage22GlowSegments)) << "triangles";
            *stride = d.args[2];
            const auto* f = Vertices<float>(d);
            out.assign(f, f + (kStage22GlowSegments + 2) * d.args[2] / sizeof(float));
        }
        EXPECT_EQ(fans, 1);
        return out;
    }
    EntityData player_{};
    EntityData entity_{};
    Task task_{};
    Stage22BgWork work_{};
    EntityData* savedPlayer_ = nullptr;
    qzVector savedGravity_{};
    qzTexList* textures_ = nullptr;
    qzTexList* savedTextures_ = nullptr;
};

TEST_F(Stage22GlowDraw, TheFanLiesOnTheFloorAlongGravityInTheGlowColour) {
    struct Case {
        const char* what;
        qzVector gravity;
        std::int32_t downCode, angleX, angleZ;
        float level;
        bool textured; // the object list holds the spot's picture
        qzVector centre; // spot (10, 20, 30) with the floor at 5 on the down axis, plus gravity
        float u, v;      // the spot's two floor coordinates
        std::uint32_t centreColour, rimColour;
    };
    const Case cases[] = {
        {"normal gravity", {0.0f, -1.0f, 0.0f}, 2, 0, 0, 0.5f, true, {10.0f, 4.0f, 30.0f}, 10.0f, 30.0f, 0x7FFFFFFFu,
         0x07FFFFFFu},
        {"gravity along +x", {1.0f, 0.0f, 0.0f}, 1, 0, 0x4000, 1.0f, true, {6.0f, 20.0f, 30.0f}, 20.0f, 30.0f, 0xFFFFFFFFu,
         0x10FFFFFFu},
        {"gravity along -z, no glow", {0.0f, 0.0f, -1.0f}, 4, 0x4000, 0, 0.0f, false, {10.0f, 20.0f, 4.0f}, 10.0f, 20.0f,
         0x00FFFFFFu, 0x00FFFFFFu},
    };
    for (const Case& c : cases) {
        rec()->ClearCalls();
        GravityDirection = c.gravity;
        work_ = {{10.0f, 20.0f, 30.0f}, c.downCode, c.angleX, c.angleZ, 5.0f};
        entity_.scale.x = c.level;
        Stage22ObjectTextures = c.textured ? textures_ : nullptr;
        Stage22BgDisplay2(&task_);
        std::uint32_t stride = 0;
        const std::vector<float> fan = Fan(&stride);
        ASSERT_FALSE(fan.empty()) << c.what;
        // Position and colour, and the texture coordinates with a picture.
        ASSERT_EQ(stride, c.textured ? 24u : 16u) << c.what;
        const std::size_t step = stride / sizeof(float);
        auto colour = [&](std::size_t i) {
            std::uint32_t w;
            std::memcpy(&w, &fan[i * step + 3], 4);
            return w;
        };
        EXPECT_NEAR(fan[0], c.centre.x, 1e-4f) << c.what;
        EXPECT_NEAR(fan[1], c.centre.y, 1e-4f) << c.what;
        EXPECT_NEAR(fan[2], c.centre.z, 1e-4f) << c.what;
        EXPECT_EQ(colour(0), c.centreColour) << c.what;
        // Every rim point 8.1 to 9 from the centre, in the floor's plane, faded.
        for (std::size_t i = 1; i < kStage22GlowSegments + 2; ++i) {
            const float dx = fan[i * step] - fan[0], dy = fan[i * step + 1] - fan[1], dz = fan[i * step + 2] - fan[2];
            const float along = dx * c.gravity.x + dy * c.gravity.y + dz * c.gravity.z;
            const float r2 = dx * dx + dy * dy + dz * dz;
            EXPECT_NEAR(along, 0.0f, 1e-3f) << c.what << " rim " << i;
            EXPECT_GE(r2, 8.1f * 8.1f - 1e-2f) << c.what << " rim " << i;
            EXPECT_LE(r2, 81.0f + 1e-2f) << c.what << " rim " << i;
            EXPECT_EQ(colour(i), c.rimColour) << c.what << " rim " << i;
        }
        // The fan closes on its first rim point.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(fan[(kStage22GlowSegments + 1) * step + k], fan[step + k], 1e-3f) << c.what << " close " << k;
        if (c.textured) {
            EXPECT_NEAR(fan[4], 0.2f * c.u, 1e-4f) << c.what;
            EXPECT_NEAR(fan[5], 0.2f * c.v, 1e-4f) << c.what;
        }
    }
}

TEST_F(Stage22GlowDraw, NothingWithoutPlayerOneOrTheWork) {
    struct Case {
        const char* what;
        bool player, work;
    };
    const Case cases[] = {{"no player 1", false, true}, {"no work yet", true, false}};
    for (const Case& c : cases) {
        rec()->ClearCalls();
        PlayerEntities[0] = c.player ? &player_ : nullptr;
        task_.spare1.p = c.work ? &work_ : nullptr;
        Stage22ObjectTextures = textures_;
        work_ = {{10.0f, 20.0f, 30.0f}, 2, 0, 0, 5.0f};
        entity_.scale.x = 1.0f;
        Stage22BgDisplay2(&task_);
        int fans = 0;
        for (const auto& d : Draws())
            fans += d.args[0] == static_cast<std::uint32_t>(platform::gpu::PrimitiveType::TriangleFan);
        EXPECT_EQ(fans, 0) << c.what;
    }
}

} // namespace stg22_glow_draw_test
