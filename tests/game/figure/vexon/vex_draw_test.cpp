// The speed family's drawn effects on the recording device: the spin aura's
// band from the character's own list (nothing without one), its picture
// scrolling up the band with the play frames and wrapping after 512; and the
// robot double's jet flame, drawn unless the flames are hidden.
#include "graphics/model/qz_chunk_model.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/figure/vexon/vex_eff.h"
#include "src/figure/vexon/vexon.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "tests/game/draw_fixture.h"
#include "tests/graphics/draw_trace.h"

#include <gtest/gtest.h>

namespace {

class SpeedEffectDraw : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        savedFrame_ = StageFrameCounter;
        family_ = {};
        entity_ = {};
        PlayerEntities[0] = &entity_;
        PlayerWorks[0] = &family_.head;
    }
    void TearDown() override {
        TaskDeleteAll();
        PlayerEntities[0] = nullptr;
        PlayerWorks[0] = nullptr;
        for (qzTexList*& l : SpeedEffectTexLists) l = nullptr;
        StageFrameCounter = savedFrame_;
        JetFlameHideFlag = 0;
        DrawTest::TearDown();
    }
    qzTexList* List(int pictures) {
        auto* list = Low<qzTexList>();
        list->textures = Low<qzTexName>(pictures);
        list->count = static_cast<std::uint32_t>(pictures);
        return list;
    }
    // The band's bottom and top texture v at its first column.
    static std::uint16_t V(int vertex) { return SpinAuraModel()->plist.get()[8 + 3 * vertex]; }
    static std::uint16_t U(int vertex) { return SpinAuraModel()->plist.get()[7 + 3 * vertex]; }

    std::size_t AllDraws() const { return drawtrace::Draws(*rec()).size(); }

    VexonWork family_{};
    EntityData entity_{};
    std::uint32_t savedFrame_ = 0;
};

TEST_F(SpeedEffectDraw, TheAuraIsDrawnFromItsCharactersOwnList) {
    struct Row {
        int character;
        bool lead, rival; // which lists are loaded
        bool drawn;
    };
    const Row rows[] = {
        {0, true, false, true},  {0, false, true, false}, {1, false, true, true},
        {1, true, false, false}, {2, false, true, true},  {0, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.character * 100 + r.lead * 10 + r.rival);
        family_.head.characterId = static_cast<std::int8_t>(r.character);
        SpeedEffectTexLists[kSpeedListLead] = r.lead ? List(40) : nullptr;
        SpeedEffectTexLists[kSpeedListRival] = r.rival ? List(40) : nullptr;
        rec()->ClearCalls();
        VexonIronAuraDraw(&family_);
        EXPECT_EQ(AllDraws() > 0, r.drawn);
    }
}

TEST_F(SpeedEffectDraw, TheAurasPictureScrollsUpEightAFrameAndWrapsAt512) {
    SpeedEffectTexLists[kSpeedListLead] = List(40);
    struct Row {
        std::uint32_t frame;
        std::uint16_t bottom, top;
    };
    // Bottom rows start at v 255, top rows at 0; each play frame adds 8.
    const Row rows[] = {{0, 255, 0}, {3, 255 + 24, 24}, {511, 255 + 8 * 511, 8 * 511}, {512, 255, 0}, {515, 255 + 24, 24}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        StageFrameCounter = r.frame;
        SpinAuraDisplay(0);
        EXPECT_EQ(V(0), r.bottom);
        EXPECT_EQ(V(1), r.top);
        EXPECT_EQ(V(2 * kAuraSegments), r.bottom); // the seam's last column
        // Across the band u runs 0 to 255 and does not move.
        EXPECT_EQ(U(0), 0);
        EXPECT_EQ(U(2 * kAuraSegments), 255);
    }
}

TEST_F(SpeedEffectDraw, NoAuraForAMissingCharacter) {
    SpeedEffectTexLists[kSpeedListLead] = List(40);
    PlayerEntities[0] = nullptr;
    SpinAuraDisplay(0);
    SpinAuraDisplay(9);
    VexonIronAuraDraw(nullptr);
    EXPECT_EQ(AllDraws(), 0u);
}

TEST_F(SpeedEffectDraw, TheRobotsJetFlameIsDrawnUnlessTheFlamesAreHidden) {
    family_.head.physicsKind = 12;
    family_.texList = List(40);
    Task* jet = RobotJetCreate(0, 1, 1.0f);
    ASSERT_NE(jet, nullptr);
    for (const std::uint8_t hidden : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{0}}) {
        SCOPED_TRACE(hidden);
        JetFlameHideFlag = hidden;
        rec()->ClearCalls();
        RobotJetDisplay(jet);
        EXPECT_EQ(AllDraws(), hidden ? 0u : 1u);
    }
    // Hidden flames still fade out and end.
    JetFlameHideFlag = 1;
    for (int i = 0; i < 8 && jet->exec == RobotJetExec; ++i) jet->exec(jet);
    EXPECT_EQ(jet->exec, TaskDelete);
}

} // namespace
