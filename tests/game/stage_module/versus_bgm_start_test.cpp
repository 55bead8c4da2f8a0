// The versus stages' battle music: each stage's track starts at its own
// moment of the start pose, the music is stopped before it and left alone
// after it, and nothing happens while a player is not posing.
#include <gtest/gtest.h>

#include <string>

#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/playersub.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/versus_bgm_start.h"

namespace versus_bgm_test {

// The service fields take plain functions, so the fakes below report through these two globals:
// the last track name handed over and the number of stops.
std::string g_started;
int g_stops = 0;
void SetStage(const char* track) { g_started = track; }
void Stop() { ++g_stops; }
// Records nothing, so a fade-in call goes unnoticed by these tests.
void FadeIn(int) {}

class VersusBgmTest : public ::testing::Test {
protected:
    StageServices services{};
    EntityData players[2]{};
    // Sets up everything the starter asks for except the moment: both players in action 0x36 and
    // StageState 16. Step then decides the result alone.
    void SetUp() override {
        services.musicSetStage = SetStage;
        services.musicStop = Stop;
        services.musicFadeIn = FadeIn;
        StageServicesCurrent = &services;
        for (int n = 0; n < 2; ++n) {
            players[n].action = 0x36;
            PlayerEntities[n] = &players[n];
        }
        StageState = 16;
        g_started.clear();
        g_stops = 0;
    }
    // The services and player entities are members of the fixture, so the global pointers to them
    // must be dropped before it is destroyed.
    void TearDown() override {
        StageServicesCurrent = &StageServicesDefault;
        for (EntityData*& e : PlayerEntities) e = nullptr;
        StageState = 0;
        StageNumber = 0;
        StartPoseState = StartPoseCounter = -1;
    }
    // Clears both records just before the single call, so what a test reads afterwards comes from
    // that one frame.
    void Step(int stage, int step, int frame) {
        StageNumber = static_cast<std::int16_t>(stage);
        StartPoseState = step;
        StartPoseCounter = frame;
        g_started.clear();
        g_stops = 0;
        VersusBgmStartExec(nullptr);
    }
};

TEST_F(VersusBgmTest, EachStageStartsItsTrackAtItsMomentOnly) {
    struct Case {
        int stage, step, frame;
        const char* started; // "" none
        int stops;
    };
    // Step counts before frame: stage 52 starts its track at step 1, frame 35, so step 0, frame 99
    // is still early and stops the music. Likewise step 2, frame 0 is already late for stage 54,
    // whose moment is step 1, frame 57.
    const Case cases[] = {
        {45, 0, 1, "", 1},  {45, 0, 2, "btl_so.adx", 0},  {45, 0, 3, "", 0},  {45, 1, 0, "", 0},
        {47, 0, 11, "", 1}, {47, 0, 12, "btl_hb.adx", 0}, {47, 0, 13, "", 0},
        {52, 0, 99, "", 1}, {52, 1, 34, "", 1},           {52, 1, 35, "btl_ce.adx", 0}, {52, 1, 36, "", 0},
        {54, 1, 56, "", 1}, {54, 1, 57, "btl_pc.adx", 0}, {54, 2, 0, "", 0},
        {58, 1, 25, "", 1}, {58, 1, 26, "btl_ig.adx", 0}, {58, 1, 27, "", 0},
        {48, 0, 12, "", 0}, // not a stage of this starter
    };
    for (const Case& c : cases) {
        Step(c.stage, c.step, c.frame);
        EXPECT_EQ(g_started, c.started) << c.stage << " " << c.step << " " << c.frame;
        EXPECT_EQ(g_stops, c.stops) << c.stage << " " << c.step << " " << c.frame;
    }
}

// One condition is broken at a time and then restored. Frame 26 of step 1 is stage 58's starting
// moment, so an empty track name there can only come from the broken condition. With the second
// player's entity gone, an earlier frame is used, where the music would otherwise be stopped.
TEST_F(VersusBgmTest, NothingWhileAPlayerIsNotPosingOrOutsidePlay) {
    players[1].action = 0;
    Step(58, 1, 26);
    EXPECT_EQ(g_started, "");
    EXPECT_EQ(g_stops, 0);
    players[1].action = 0x36;
    PlayerEntities[1] = nullptr;
    Step(58, 0, 0);
    EXPECT_EQ(g_stops, 0);
    PlayerEntities[1] = &players[1];
    StageState = 15;
    Step(58, 1, 26);
    EXPECT_EQ(g_started, "");
}

} // namespace versus_bgm_test
