// The city chase's music switch: the chase track when a player comes near,
// the name each stage state stores, and the track a restart starts with by
// the restart point; the siren's pitch at the edges of its range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/restart.h"
#include "src/stage_kit/city/o_ce_sound.h"
#include "src/stage_kit/city/stg13_objects.h"
#include "tests/game/object/object_fixture.h"

namespace o_ce_sound_test {

// Log of the music calls in the order they were made. The recorder's lambdas capture nothing, so
// it has to live at namespace scope, and each test clears it just before the step it checks.
std::vector<std::string> g_calls;
const CeMusicCalls kRecorder = {
    [] { g_calls.push_back("stop"); },
    [](const char* name) { g_calls.push_back(std::string("name ") + name); },
    [] { g_calls.push_back("play"); },
};

// Each call ends in "; ", the last one too, so expected strings carry that tail and an empty log
// gives an empty string.
std::string Joined() {
    std::string out;
    for (const std::string& c : g_calls) out += c + "; ";
    return out;
}

// Puts the recorder in place of the music calls and saves the globals these tests overwrite, so
// that later tests find the stage state, stage number and first restart point unchanged.
class CeMusicSwitch : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        CeMusic = &kRecorder;
        g_calls.clear();
        savedState_ = StageState;
        savedStage_ = StageNumber;
        savedPoint_ = RestartPoints[0];
        // The release compares the restart point's stage with this number, so the rows with stage
        // 13 match and the row with 12 does not.
        StageNumber = 13;
    }
    void TearDown() override {
        CeMusic = &CeMusicDefault;
        StageState = savedState_;
        StageNumber = savedStage_;
        RestartPoints[0] = savedPoint_;
        ObjectTest::TearDown();
    }
    std::int16_t savedState_{}, savedStage_{};
    RestartPoint savedPoint_{};
};

TEST_F(CeMusicSwitch, ChaseTrackWhenAPlayerComesNearOnce) {
    Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 100.0f});
    Task* zone = PlaceKept(CeAdxChgEntry, {0.0f, 0.0f, 0.0f}, {50.0f, 0.0f, 0.0f});
    StageState = kStagePlay;
    // This first frame runs only the entry, which hands over to CeAdxChgExec; clearing the log
    // afterwards drops whatever the entry recorded.
    Frame();
    ASSERT_EQ(zone->exec, CeAdxChgExec);
    g_calls.clear();
    Frame(); // far: armed with the restart track's name
    EXPECT_EQ(Joined(), "name c_escap3.adx; ");
    EXPECT_EQ(zone->entity->action, kCeAdxArmed);
    // The zone's first parameter, 50, is its reach: the player at 100 only armed it, and at 49 he
    // sets it off. The old track must stop before the new name is stored and played.
    player->entity->pos = {0.0f, 0.0f, 49.0f};
    g_calls.clear();
    Frame();
    EXPECT_EQ(Joined(), "stop; name c_escap2.adx; play; ");
    EXPECT_EQ(zone->entity->action, kCeAdxTriggered);
    g_calls.clear();
    Frame(3);
    EXPECT_TRUE(g_calls.empty()) << "the chase track starts once";
}

// The destructor is called directly on a zone built on the stack, so no frame can change its state
// between setting a row and releasing it.
TEST_F(CeMusicSwitch, ReleaseStoresTheTrackOfTheNextStart) {
    Task zone{};
    EntityData e{};
    zone.entity = &e;
    struct Case {
        const char* what;
        std::uint8_t state;
        std::int16_t stageState;
        std::int16_t pointStage, pointNumber;
        const char* stored;
    };
    // An untouched zone stores nothing. Otherwise c_escap3 needs restart point 0 of the current
    // stage, and every other case falls back to c_escap1. The pre-play row differs from the
    // "restart point 0" row only in stage state, which shows that pre-play overrides the point.
    const Case cases[] = {
        {"untouched", kCeAdxNew, kStagePlay, 13, 0, ""},
        {"restart reset", kCeAdxRestart, kStagePlay, 13, 0, "name c_escap1.adx; "},
        {"pre-play resets", kCeAdxTriggered, kStagePrePlay, 13, 0, "name c_escap1.adx; "},
        {"restart point 0", kCeAdxTriggered, kStagePlay, 13, 0, "name c_escap3.adx; "},
        {"restart point 1", kCeAdxArmed, kStagePlay, 13, 1, "name c_escap1.adx; "},
        {"point of another stage", kCeAdxContinue, kStagePlay, 12, 0, "name c_escap1.adx; "},
        {"no point", kCeAdxTriggered, kStagePlay, 13, -1, "name c_escap1.adx; "},
    };
    for (const Case& c : cases) {
        e.action = c.state;
        StageState = c.stageState;
        RestartPoints[0].stage = c.pointStage;
        RestartPoints[0].number = c.pointNumber;
        g_calls.clear();
        CeAdxChgDestroy(&zone);
        EXPECT_EQ(Joined(), c.stored) << c.what;
    }
    // The point of another stage is forgotten.
    EXPECT_EQ(RestartPoints[0].number, -1);
}

TEST_F(CeMusicSwitch, StageStatesMoveTheSwitch) {
    // At 500 the player is far outside the reach of 50, so a change of state in the table can come
    // only from the stage state.
    AddPlayer(0, 0, {0.0f, 0.0f, 500.0f});
    Task* zone = PlaceKept(CeAdxChgEntry, {0.0f, 0.0f, 0.0f}, {50.0f, 0.0f, 0.0f});
    Frame();
    struct Case {
        std::uint8_t before;
        std::int16_t stageState;
        std::uint8_t after;
    };
    const Case cases[] = {
        {kCeAdxNew, kStageRetryOut, kCeAdxContinue},       {kCeAdxTriggered, kStageRetryOut, kCeAdxTriggered},
        {kCeAdxTriggered, kStageRestart, kCeAdxRestart},   {kCeAdxArmed, kStagePlay, kCeAdxArmed},
        {kCeAdxTriggered, kStagePlay, kCeAdxTriggered},    {kCeAdxContinue, kStagePrePlay, kCeAdxContinue},
    };
    for (const Case& c : cases) {
        // The state is forced before each call, so no row depends on the one before it.
        zone->entity->action = c.before;
        StageState = c.stageState;
        CeAdxChgExec(zone);
        EXPECT_EQ(zone->entity->action, c.after) << int(c.before) << " in " << c.stageState;
    }
}

TEST(CeSiren, PitchFollowsTheApproach) {
    struct Case {
        float now, before;
        int pitch;
    };
    // The pitch is (before - now) / 6.5 x 16384, cut toward zero and held within 0x3FFF either
    // way. A drop of 3.25 gives 8192; a rise of 1 gives -2520.6, cut to -2520.
    const Case cases[] = {
        {100.0f, 100.0f, 0},       {100.0f, 106.5f, 0x3FFF}, // 16384 clamped
        {100.0f, 110.0f, 0x3FFF},  {106.5f, 100.0f, -0x3FFF},
        {100.0f, 103.25f, 8192},   {101.0f, 100.0f, -2520},
    };
    for (const Case& c : cases) EXPECT_EQ(CeSirenPitch(c.now, c.before), c.pitch) << c.now << " " << c.before;
}

} // namespace o_ce_sound_test
