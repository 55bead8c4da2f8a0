// The thunder flare's drawing on the recording device: one quad of the strip
// picture, white with alpha 255 x its alpha, the lower half of the picture
// for an odd frame and the upper half for an even one.
#include "graphics/texture/qz_texlist.h"
#include "src/core/task.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "tests/game/draw_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class FlareDraw : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        auto* entries = Low<qzTexName>(kPlayerEffectPictures);
        list_ = Low<qzTexList>();
        list_->textures = entries;
        list_->count = kPlayerEffectPictures;
        PlayerEffectTexList = list_;
    }
    void TearDown() override {
        PlayerEffectTexList = nullptr;
        DrawTest::TearDown();
    }
    qzTexList* list_ = nullptr;
};

TEST_F(FlareDraw, AFlareDrawsOneQuadOfItsAlphaAndPictureHalf) {
    struct Row {
        int frame;
        float alpha;
        std::uint32_t alphaByte;
        float v0;
    };
    for (const Row r : {Row{3, 0.5f, 127u, 0.5f}, Row{4, 1.0f, 255u, 0.0f}}) {
        SCOPED_TRACE(r.frame);
        const qzVector centre = {0.0f, 0.0f, 0.0f};
        Task* flare = CreateTProminence(nullptr, &centre, 1.0f);
        ASSERT_NE(flare, nullptr);
        flare->entity->counter = static_cast<std::uint16_t>(r.frame);
        flare->entity->scale.z = r.alpha;
        rec()->ClearCalls();
        ProminenceDisplay(flare);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), 1u);
        const std::uint32_t stride = draws[0].args[2];
        ASSERT_EQ(stride, 24u); // position, colour, texture coordinate
        const auto* bytes = Vertices<unsigned char>(draws[0]);
        for (int i = 0; i < 4; ++i) {
            std::uint32_t colour = 0;
            std::memcpy(&colour, bytes + i * stride + 12, 4);
            EXPECT_EQ(colour >> 24, r.alphaByte) << i;
            EXPECT_EQ(colour & 0xFFFFFFu, 0xFFFFFFu) << i;
        }
        float v = 0.0f;
        std::memcpy(&v, bytes + 20, 4);
        EXPECT_FLOAT_EQ(v, r.v0);
        TaskDelete(flare);
    }
}

} // namespace
