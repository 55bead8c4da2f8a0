// How the armoured goal door looks: the warning light's 60-frame pulse at its
// edges; on the recording device the intact door with its light, each
// damaged mode its own model, nothing once destroyed, the white flash only
// while the cool-down is above 10, and the flying pieces that are alive and
// have a model.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "src/core/task.h"
#include "src/stage_kit/final_base/o_cc_balkandoor.h"
#include "tests/game/draw_fixture.h"
#include "tools/testing/low_chunk_model.h"

namespace cc_balkandoor_looks_test {

TEST(BalkanDoorLight, PulseFadesInOver14FramesAndOutOver44) {
    // The rise is frame x 255 / 14, truncated: frame 13 gives 236.8, so 236. From frame 15 the
    // fall is (59 - frame) x 255 / 44: frame 16 gives 43 x 255 / 44 = 249.2, so 249. Frame 60
    // starts over at 0.
    struct Row {
        std::uint32_t frame;
        int level;
    } const rows[] = {{0, 0}, {1, 18}, {13, 236}, {14, 255}, {15, 255}, {16, 249},
                      {58, 5}, {59, 0}, {60, 0}, {74, 255}, {0xFFFFFFFFu, 255} /* 2^32 - 1 = 15 mod 60 */};
    for (const Row& r : rows) EXPECT_EQ(BalkanLightLevel(r.frame), r.level) << r.frame;
}

class BalkanDoorLooks : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        cube_ = std::make_unique<chunktest::LowChunkModel>(demodata::ChunkCube(1.0f, 0, 0xFF20A040u, 0xFF20A040u));
        node_ = Low<qzObject>();
        node_->model = cube_->get();
        node_->scl[0] = node_->scl[1] = node_->scl[2] = 1.0f;
        door_.pos = {0.0f, 0.0f, -60.0f};
        door_.rot.y = 0x2000;
        // The draws and the flash test change these global words, so they are saved here and put
        // back in TearDown.
        savedWords_[0] = RenderStateWords[0];
        savedWords_[1] = RenderStateWords[1];
        savedWords_[2] = RenderStateWords[2];
        rec()->ClearCalls();
        // Draws the cube once directly to learn how many device draws a single model costs. The
        // tests then expect multiples of this number, which keeps them independent of how the cube
        // is split up.
        if (qzMtxPush()) {
            qzMtxTranslateOrTop(nullptr, 0.0f, 0.0f, -60.0f);
            qzChunkModelDrawCached(cube_->get());
            qzMtxPop();
        }
        one_ = Draws().size();
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) RenderStateWords[i] = savedWords_[i];
        cube_.reset();
        DrawTest::TearDown();
    }
    std::size_t Drawn(int mode, int coolDown, const BalkanLooks& looks) {
        // The recorder is emptied first so that the result counts this door's draws alone.
        rec()->ClearCalls();
        CcGoalDoorDraw(&door_, mode, coolDown, 5, looks);
        return Draws().size();
    }
    std::unique_ptr<chunktest::LowChunkModel> cube_;
    qzObject* node_ = nullptr;
    EntityData door_{};
    std::size_t one_ = 0;
    std::uint32_t savedWords_[3] = {};
};

TEST_F(BalkanDoorLooks, EachModeDrawsItsOwnModel) {
    ASSERT_GT(one_, 0u);
    struct Case {
        const char* what;
        int mode;
        BalkanLooks looks;
        std::size_t models;
    };
    // The looks list the intact model, the two damaged models and the light. Several rows fill
    // only slots that the mode must ignore: mode 1 with just the second damaged model draws
    // nothing, so there is no fallback to another model, and the light adds a draw only in mode 0.
    const Case cases[] = {
        {"intact with its light", 0, {node_, {nullptr, nullptr}, node_}, 2},
        {"intact without a light", 0, {node_, {nullptr, nullptr}, nullptr}, 1},
        {"first layer gone: the first damaged model", 1, {nullptr, {node_, nullptr}, node_}, 1},
        {"first layer gone, only the second model", 1, {node_, {nullptr, node_}, node_}, 0},
        {"second layer gone: the second damaged model", 2, {nullptr, {nullptr, node_}, node_}, 1},
        {"second layer gone, only the first model", 2, {node_, {node_, nullptr}, node_}, 0},
        {"destroyed", 3, {node_, {node_, node_}, node_}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Drawn(c.mode, 0, c.looks), c.models * one_) << c.what;
}

TEST_F(BalkanDoorLooks, TheFlashIsAnAdditiveWhiteDrawAboveCoolDown10) {
    const BalkanLooks looks = {nullptr, {node_, node_}, nullptr};
    struct Case {
        int coolDown;
        bool flash;
    } const cases[] = {{15, true}, {11, true}, {10, false}, {0, false}};
    // The limit is strict: 11 still flashes and 10 no longer does.
    for (const Case& c : cases) {
        // A marker value is set before each case, since the 0x2500 left by an earlier flash would
        // otherwise pass for a new one.
        RenderStateWords[0] = 0x1234u;
        // The count stays at one model with or without the flash, so the white draw takes the
        // place of the normal one and isn't laid over it.
        EXPECT_EQ(Drawn(1, c.coolDown, looks), one_) << c.coolDown;
        // The additive draw leaves its first blend word at 0x2500.
        EXPECT_EQ(RenderStateWords[0] == 0x2500u, c.flash) << c.coolDown;
    }
}

TEST_F(BalkanDoorLooks, OnlyLivePiecesWithAModelAreDrawn) {
    BalkanPiece pieces[kBalkanPieces] = {};
    // A piece's first field tells whether it is alive. Slot 3 has a model but is dead, and slot 5
    // is alive but has no model, so only slot 0 and the last slot are drawn. Using the last slot
    // also proves that the loop reaches the end of the array.
    pieces[0] = {1, {0.0f, 0.0f, -60.0f}, {0, 0x1000, 0}, {}, {}, 0, 10, 0, node_};
    pieces[3] = {0, {0.0f, 0.0f, -60.0f}, {}, {}, {}, 10, 10, 0, node_};
    pieces[5] = {1, {0.0f, 0.0f, -60.0f}, {}, {}, {}, 0, 10, 0, nullptr};
    pieces[kBalkanPieces - 1] = {1, {1.0f, 0.0f, -60.0f}, {0x100, 0, 0x200}, {}, {}, 0, 10, 1, node_};
    Task task{};
    task.work2 = pieces;
    rec()->ClearCalls();
    BalkanDebrisDisplay(&task);
    EXPECT_EQ(Draws().size(), 2 * one_);
    // Without a work block the display must return with nothing drawn.
    task.work2 = nullptr;
    rec()->ClearCalls();
    BalkanDebrisDisplay(&task);
    EXPECT_TRUE(Draws().empty());
}

} // namespace cc_balkandoor_looks_test
