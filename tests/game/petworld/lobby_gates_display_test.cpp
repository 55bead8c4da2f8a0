// What the lobby's gates and exit draw: the pieces of each display as the
// gates' rules place them, the dark gate's portal planes cross-fading two
// frames each, the exit's sparkle frames, and the displays drawn from the
// demo library's models on the recording device, the exit's second display
// only while it can be seen.
#include "src/petworld/lobby/lobby_gates.h"

#include "src/petworld/pet_activities.h"

#include "src/core/camera_view.h"
#include "src/core/task.h"
#include "src/stage_module/stage_services.h"
#include "tests/graphics/dll_draw_fixture.h"
#include "tests/graphics/draw_trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Want {
    std::string model;
    float raise;
    bool turns;
    std::int32_t turnOffset;
    float scale;
    bool plain;
};

void ExpectPieces(const LobbyPiece* pieces, int count, const std::vector<Want>& want) {
    ASSERT_EQ(count, static_cast<int>(want.size()));
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pieces[i].model, want[i].model);
        EXPECT_FLOAT_EQ(pieces[i].raise, want[i].raise);
        EXPECT_EQ(pieces[i].turns, want[i].turns);
        EXPECT_EQ(pieces[i].turnOffset, want[i].turnOffset);
        EXPECT_FLOAT_EQ(pieces[i].scale, want[i].scale);
        EXPECT_EQ(pieces[i].plain, want[i].plain);
    }
}

// Each gate's first display; only the hero gate has a second, a piece
// raised by 1.0; the hero gate's two wheels turn with the wheel angle, the
// second a turn of 0x2000 on, in their own colour; the dark gate's top is
// scaled; the exit's top spins, its second display two more models.
TEST(LobbyDisplays, EachDisplayDrawsItsPiecesWhereTheGatesRulesPutThem) {
    struct Row {
        LobbyGate gate;
        int display;
        std::vector<Want> want;
    };
    const Row rows[] = {
        {LobbyGate::Kinder,
         0,
         {{"object_al_lobby_gate_kinder", 0.0f, false, 0, 1.0f, false},
          {"object_al_lobby_kinder_door", 0.0f, false, 0, 1.0f, false},
          {"object_al_lobby_roof", 30.0f, false, 0, 1.0f, false}}},
        {LobbyGate::Kinder, 1, {}},
        {LobbyGate::Neut,
         0,
         {{"object_al_lobby_gate_neut", 0.0f, false, 0, 1.0f, false},
          {"object_al_lobby_door", 0.5f, false, 0, 1.0f, false}}},
        {LobbyGate::Neut, 1, {}},
        {LobbyGate::Hero,
         0,
         {{"object_al_lobby_wheel", 28.0f, true, 0, 1.0f, true},
          {"object_al_lobby_wheel", 28.0f, true, 0x2000, 1.0f, true},
          {"object_al_lobby_gate_hero", 0.0f, false, 0, 1.0f, false}}},
        {LobbyGate::Hero, 1, {{"object_al_lobby_hero_glow", 1.0f, false, 0, 1.0f, false}}},
        {LobbyGate::Dark,
         0,
         {{"object_al_lobby_gate_dark", 0.0f, false, 0, 1.0f, false},
          {"object_al_lobby_dark_top", 0.0f, false, 0, 1.1f, false}}},
        {LobbyGate::Dark, 1, {}},
        {LobbyGate::Hero, 2, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.gate) * 10 + row.display);
        const LobbyPiece* pieces = nullptr;
        const int count = AL_LobbyGatePieces(row.gate, row.display, &pieces);
        ExpectPieces(pieces, count, row.want);
    }
    const LobbyPiece* pieces = nullptr;
    int count = AL_LobbyExitPieces(0, &pieces);
    ExpectPieces(pieces, count,
                 {{"object_al_lobby_exit", 0.0f, false, 0, 1.0f, false},
                  {"object_al_lobby_exit_base", 0.0f, false, 0, 1.0f, false},
                  {"object_al_lobby_exit_spin", 0.0f, true, 0, 1.0f, false}});
    count = AL_LobbyExitPieces(1, &pieces);
    ExpectPieces(pieces, count,
                 {{"object_al_lobby_exit_ring", 0.0f, false, 0, 1.0f, false},
                  {"object_al_lobby_exit_glow", 0.0f, false, 0, 1.0f, false}});
    EXPECT_EQ(AL_LobbyExitPieces(2, &pieces), 0);
}

// A plane shows frame n fading out (alpha 1 - phase) over frame n + 1 fading
// in (alpha phase), frames of 16; the second plane runs 7 frames ahead.
TEST(LobbyDisplays, ThePortalPlanesCrossFadeAFrameIntoTheNextTheSecondSevenAhead) {
    struct Row {
        int plane, frame;
        float phase;
        int first, second;
    };
    const Row rows[] = {
        {0, 0, 0.0f, 0, 1},  {0, 0, 0.4f, 0, 1},    {0, 14, 0.8f, 14, 15}, {0, 15, 0.6f, 15, 0},
        {1, 0, 0.2f, 7, 8},  {1, 7, 0.2f, 14, 15},  {1, 8, 0.2f, 15, 0},   {1, 9, 0.2f, 0, 1},
        {1, 15, 1.0f, 6, 7},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.plane * 100 + r.frame);
        LobbyPortalLayer layers[2];
        AL_LobbyPortalLayers(r.plane, r.frame, r.phase, layers);
        EXPECT_EQ(layers[0].frame, r.first);
        EXPECT_EQ(layers[1].frame, r.second);
        EXPECT_FLOAT_EQ(layers[0].alpha, 1.0f - r.phase);
        EXPECT_FLOAT_EQ(layers[1].alpha, r.phase);
    }
    EXPECT_FLOAT_EQ(kLobbyPortalX[0], -15.8f);
    EXPECT_FLOAT_EQ(kLobbyPortalY, 22.0f);
    EXPECT_FLOAT_EQ(kLobbyPortalZ, 2.77f);
}

// The k-th sparkle shows frame (animation frame + 2k) mod 8.
TEST(LobbyDisplays, TheExitsSparklesRunTwoFramesApart) {
    const int rows[][5] = {{0, 0, 2, 4, 6}, {1, 1, 3, 5, 7}, {3, 3, 5, 7, 1}, {7, 7, 1, 3, 5}};
    for (const auto& r : rows)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(AL_LobbyExitSparkleFrame(r[0], k), r[1 + k]) << r[0] << " " << k;
    EXPECT_FLOAT_EQ(kLobbySparklePoints[0].x, -18.5f);
    EXPECT_FLOAT_EQ(kLobbySparklePoints[3].z, 18.5f);
    EXPECT_FLOAT_EQ(kLobbySparklePoints[2].y, 15.0f);
}

class LobbyDisplaysDrawn : public dlltest::DllDrawTest {
  protected:
    void SetUp() override {
        DllDrawTest::SetUp();
        fixture_ = this;
        services_ = StageServicesDefault;
        services_.symbol = [](const char* name) -> void* { return fixture_->Find<void>(name); };
        saved_ = StageServicesCurrent;
        StageServicesCurrent = &services_;
        savedIndex_ = CameraViewIndex;
    }
    void TearDown() override {
        TaskDeleteAll();
        CameraViewIndex = savedIndex_;
        StageServicesCurrent = saved_;
        fixture_ = nullptr;
        DllDrawTest::TearDown();
    }
    std::size_t DrawsOf(TaskFunc pass, Task* task) {
        if (!pass) return 0;
        const std::size_t before = drawtrace::Draws(*rec()).size();
        pass(task);
        return drawtrace::Draws(*rec()).size() - before;
    }
    static LobbyDisplaysDrawn* fixture_;
    StageServices services_{};
    const StageServices* saved_ = nullptr;
    int savedIndex_ = -1;
};
LobbyDisplaysDrawn* LobbyDisplaysDrawn::fixture_ = nullptr;

// Every piece is in the demo library and is drawn; the second display draws
// only for the hero gate.
TEST_F(LobbyDisplaysDrawn, EveryGateDrawsItsPiecesAndOnlyTheHeroGateASecondDisplay) {
    CameraViewIndex = -1;
    const qzVector at = {10.0f, 0.0f, -5.0f};
    struct Row {
        LobbyGate gate;
        Task* (*create)(const qzVector*);
    };
    const Row rows[] = {{LobbyGate::Kinder, ALO_CreateLobbyGateKinder},
                        {LobbyGate::Neut, ALO_CreateLobbyGateNeut},
                        {LobbyGate::Hero, ALO_CreateLobbyGateHero},
                        {LobbyGate::Dark, ALO_CreateLobbyGateDark}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.gate));
        int first = 0;
        for (int display = 0; display < 2; ++display) {
            const LobbyPiece* pieces = nullptr;
            const int count = AL_LobbyGatePieces(row.gate, display, &pieces);
            if (display == 0) first = count;
            for (int i = 0; i < count; ++i) EXPECT_NE(Find<void>(pieces[i].model), nullptr) << pieces[i].model;
        }
        Task* gate = row.create(&at);
        ASSERT_NE(gate, nullptr);
        EXPECT_GE(DrawsOf(gate->display, gate), static_cast<std::size_t>(first)) << "a draw a piece at least";
        const std::size_t second = DrawsOf(gate->displayAfterSorted, gate);
        if (row.gate == LobbyGate::Hero) {
            EXPECT_GT(second, 0u);
        } else {
            EXPECT_EQ(second, 0u);
        }
        TaskDelete(gate);
    }
}

// The exit draws its body, base and top; its second display (two models and
// the sparkles) only while it can be on screen: not with the camera 1,000
// behind it looking away.
TEST_F(LobbyDisplaysDrawn, TheExitsSecondDisplayDrawsOnlyWhileTheExitCanBeSeen) {
    const LobbyPiece* pieces = nullptr;
    for (int display = 0; display < 2; ++display) {
        const int count = AL_LobbyExitPieces(display, &pieces);
        for (int i = 0; i < count; ++i) EXPECT_NE(Find<void>(pieces[i].model), nullptr) << pieces[i].model;
    }
    const qzVector at = {0.0f, 0.0f, 0.0f};
    Task* exit = ALO_CreateLobbyExit(&at);
    ASSERT_NE(exit, nullptr);
    CameraViewIndex = -1;
    EXPECT_GE(DrawsOf(exit->display, exit), 3u);
    EXPECT_GE(DrawsOf(exit->displayAfterSorted, exit), 2u) << "seen: the two models";

    CameraView view{};
    view.position = {0.0f, 0.0f, -1000.0f};
    view.direction = {0.0f, 0.0f, -1.0f};
    CameraView* saved = CameraViews[0];
    CameraViews[0] = &view;
    CameraViewIndex = 0;
    EXPECT_EQ(DrawsOf(exit->displayAfterSorted, exit), 0u) << "behind the camera";
    EXPECT_GE(DrawsOf(exit->display, exit), 3u) << "the first display draws anyway";
    CameraViews[0] = saved;
}

} // namespace
