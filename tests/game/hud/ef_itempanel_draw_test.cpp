// The item panel drawn: in two-player play its icons are drawn on the whole
// screen, whatever half is current, and the half is current again after; in
// one-player play the panel draws in the viewport it is given.
#include "src/hud/ef_itempanel.h"

#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/viewport.h"
#include "tests/game/draw_fixture.h"

#include <array>

namespace {

using Rect4 = std::array<std::uint32_t, 4>;

// The fixture gives the panel a 16-entry texture list of its own and reads the viewport in two
// ways: from the recorded calls, for the moment of drawing, and from the device, for what is left
// afterwards.
class ItemPanelDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        // The order matters: TearDown puts these back by index.
        saved_ = {TwoPlayerMode, SplitScreen, HudVisible};
        savedCount_ = CameraCount;
        savedList_ = ItemTexList;
        auto* list = Low<qzTexList>();
        list->textures = Low<qzTexName>(16);
        list->count = 16;
        ItemTexList = list;
        HudVisible = 1;
    }
    void TearDown() override {
        // The tasks go first, while the list made in SetUp is still the current one.
        TaskDeleteAll();
        ItemTexList = savedList_;
        TwoPlayerMode = saved_[0];
        SplitScreen = saved_[1];
        HudVisible = saved_[2];
        CameraCount = savedCount_;
        CameraViewIndex = 0;
        ViewportSet(&ViewportDefault);
        ViewportApply(0);
        DrawTest::TearDown();
    }
    // The device viewport when the first draw came, `before` the one set when
    // the recording began.
    Rect4 ViewportAtFirstDraw(Rect4 before) const {
        // Starting from `before` covers a panel that draws without setting a viewport, as no such
        // call is then recorded.
        Rect4 last = before;
        for (const platform::gpu::RecordedCall& c : rec()->Calls()) {
            // A rejected SetViewport leaves the device as it was, so only successful calls count.
            if (c.call == platform::gpu::Call::SetViewport && c.result == platform::gpu::kOk)
                last = {c.args[0], c.args[1], c.args[2], c.args[3]};
            // Stopping at the first draw keeps the later call that restores the half out of the
            // answer.
            if (c.call == platform::gpu::Call::DrawPrimitiveUP) return last;
        }
        ADD_FAILURE() << "nothing drawn";
        return last;
    }
    static Rect4 DeviceViewport() {
        float v[6];
        QXVViewportGet(v);
        return {static_cast<std::uint32_t>(v[0]), static_cast<std::uint32_t>(v[1]), static_cast<std::uint32_t>(v[2]),
                static_cast<std::uint32_t>(v[3])};
    }
    std::array<std::uint8_t, 3> saved_{};
    int savedCount_ = 0;
    qzTexList* savedList_ = nullptr;
};

} // namespace

TEST_F(ItemPanelDrawTest, TwoPlayerPanelsDrawOnTheWholeScreenAndPutTheHalfBack) {
    const ViewportRect left = {0, 0, 320, 480, 160, 240, 480, 240};
    const Rect4 half = {0, 0, 320, 480};
    const Rect4 whole = {0, 0, 640, 480};
    // The second case has two players but no split, so the whole screen must follow from
    // two-player play and not from SplitScreen. The one-player case keeps the 320 by 480 half it
    // was given.
    struct Case {
        const char* what;
        std::uint8_t twoPlayer, split;
        int cameras;
        Rect4 drawnIn;
    } cases[] = {
        {"two players, split screen", 1, 1, 2, whole},
        {"two players, one screen", 1, 0, 1, whole},
        {"one player", 0, 0, 1, half},
    };
    for (const Case& c : cases) {
        // The previous case's panel is removed so that each case draws only its own.
        TaskDeleteAll();
        TwoPlayerMode = c.twoPlayer;
        SplitScreen = c.split;
        CameraCount = c.cameras;
        CameraViewIndex = 0;
        ItemPanelShow(0, kItemBarrier);
        ASSERT_NE(ItemPanelTasks[0], nullptr) << c.what;
        ViewportSet(&left);
        ViewportApply(1);
        ASSERT_EQ(DeviceViewport(), half) << c.what;
        // Clearing after ViewportApply leaves the half's own SetViewport out of the recording,
        // which is why `half` is passed as the starting viewport below.
        rec()->ClearCalls();
        ItemPanelDisplay(ItemPanelTasks[0]);
        ASSERT_EQ(Draws().size(), 1u) << c.what;
        EXPECT_EQ(ViewportAtFirstDraw(half), c.drawnIn) << c.what;
        EXPECT_EQ(DeviceViewport(), half) << c.what << ": the half is current again";
        // The game's own viewport state must agree with the device, or later code reading it would
        // still see the 640 wide screen.
        EXPECT_FLOAT_EQ(ViewportState.width, 320.0f) << c.what;
    }
}
