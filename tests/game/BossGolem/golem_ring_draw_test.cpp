// The ring around the golem's head as it reaches the device: its fade alpha
// is the alpha of the colour its vertices are drawn with (the constant colour
// under the colour-override bit, in place of the model's own opaque colour),
// and the override bits, the constant colour and the fog are put back after.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>
#include <string>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/view/qz_view.h"
#include "platform/fs/host_path.h"
#include "src/BossGolem/golem_head.h"
#include "src/core/data_library.h"
#include "tests/game/draw_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace golem_ring_draw_test {

class GolemRingDraw : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
        qzMtxIdentityTop();
    }
    void TearDown() override {
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        std::fill(ConstantColor, ConstantColor + 4, 0.0f);
        DrawTest::TearDown();
    }
    // Draws the ring with `alpha`; the colour of the first vertex of each of
    // its draws (red, green, blue, alpha as the device takes them, after the
    // position and the normal).
    std::vector<std::array<float, 4>> DrawnColours(float alpha) {
        rec()->ClearCalls();
        const qzVector at = {0.0f, 150.0f, -300.0f};
        const qzAngle3 turn = {0x400, 0x800, 0x200};
        const float size[2] = {3.0f, 6.0f};
        const float jitter[6] = {1, 1, 1, 0.9f, 0.9f, 0.9f};
        GolemEffectRingDraw(&at, turn, size, jitter, alpha);
        std::vector<std::array<float, 4>> out;
        for (const auto& d : Draws()) {
            EXPECT_EQ(d.args[2], 44u) << "position, normal, colour and one more word a vertex";
            const float* v = Vertices<float>(d);
            out.push_back({v[6], v[7], v[8], v[9]});
        }
        return out;
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
};

TEST_F(GolemRingDraw, TheFadeAlphaIsTheAlphaTheRingIsDrawnWith) {
    ASSERT_NE(DataLibGetSymbol("object_stand0_effectring1_effectring1"), nullptr);
    // Faded out, part way in both directions, and whole; the colour bytes
    // carry alpha in steps of 1/255.
    for (const float alpha : {0.0f, 0.2f, 0.6f, 1.0f}) {
        SCOPED_TRACE(alpha);
        // A colour-add and another bit left on by an earlier draw.
        qzControlFlags = kQzFlagColorAdd | 0x4u;
        FogOnFlag = 1;
        const auto colours = DrawnColours(alpha);
        // Two crossed rings, each of the box's two material groups.
        ASSERT_GE(colours.size(), 2u);
        for (const auto& c : colours) {
            EXPECT_NEAR(c[3], alpha, 1.0f / 255.0f) << "the fade reaches the draw";
            for (int k = 0; k < 3; ++k) EXPECT_EQ(c[k], 1.0f) << "white under the override, channel " << k;
        }
        EXPECT_EQ(qzControlFlags & (kQzFlagColorReplace | kQzFlagColorAdd), kQzFlagColorAdd) << "put back";
        EXPECT_EQ(qzControlFlags & 0x4u, 0x4u);
        for (const float c : ConstantColor) EXPECT_EQ(c, 0.0f);
        EXPECT_EQ(FogOnFlag, 1);
    }
}

} // namespace golem_ring_draw_test
