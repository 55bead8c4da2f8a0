// The event cue timeline on a built 239,616-byte block: the firing rule at
// speed 0.5, the cue kinds (voices through the voice table, music, screen
// colours, light lanes, blare slots), the overlay fade's 85 steps, lane
// interpolation and the staff roll's speed.
#include "src/event/event_timeline.h"

#include "src/core/swap_once.h"
#include "src/event/event_module.h"
#include "src/event/loader.h"
#include "tests/game/voice_recorder.h"
#include "tools/demodata/event_writer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace event_timeline_test {

const EventVoicePair kVoices[] = {{5007, 1234}, {-1, -1}};

class EventTimelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventCurrent = 5;
        EventMessage = nullptr;
        EventClock = {};
        EventVoiceTable = kVoices;
        EventTimeline = {};
        EventTimeline.laneEvent = -1;
    }
    void TearDown() override {
        EventVoiceTable = saved_;
        EventCurrent = -1;
        EventClock = {};
        EventTimeline = {};
        std::memset(EventBlockA(), 0, kEffectBufferSize);
    }
    static void Block(const demodata::EventBlockPlan& plan) {
        const demodata::Bytes bytes = demodata::EventEffectBlock(plan);
        ASSERT_EQ(bytes.size(), kEffectBlockBytes);
        std::memcpy(EventBlockA(), bytes.data(), bytes.size());
        QXVSwapMarksClear();
        EventEffectBlockConvert(EventBlockA());
        EventEffectBlockConvert(EventBlockA()); // a second pass changes nothing
        QXVSwapMarksClose();
    }
    // One game frame at speed 0.5 from `frame`.
    static void Step(float frame) {
        EventClock.previous = frame;
        EventClock.frame = frame + 0.5f;
        EventTimelineTick();
    }
    const EventVoicePair* saved_ = EventVoiceTable;
};

TEST_F(EventTimelineTest, CueFiresOnceAsTheClockPassesItsFrame) {
    struct Row {
        float previous, current;
        bool fires;
    } rows[] = {{9.0f, 9.5f, false}, {9.5f, 10.0f, true}, {10.0f, 10.5f, false}, {9.99f, 10.49f, true}};
    for (const Row& row : rows)
        EXPECT_EQ(EventCueFires(10.0f, row.previous, row.current), row.fires) << row.previous << ".." << row.current;
}

TEST_F(EventTimelineTest, VoiceCueQueuesItsClipWithPriorityTwo) {
    playertest::VoiceRecorder voices;
    demodata::EventBlockPlan plan;
    plan.sounds = {{3, 10, -1, -1, 7, "", ""}, {4, 12, -1, -1, 8, "", ""}}; // 8: not in the table
    Block(plan);
    Step(9.0f);
    EXPECT_TRUE(voices.Clips().empty());
    Step(9.5f);
    ASSERT_EQ(voices.Clips(), std::vector<int>{1234});
    EXPECT_EQ(voices.ClassOf(1234), 2);
    voices.Clear();
    Step(11.5f); // voice 5008 is not in the table
    EXPECT_TRUE(voices.Clips().empty());
}

TEST_F(EventTimelineTest, DashStopsTheMusicStream) {
    playertest::VoiceRecorder music;
    demodata::EventBlockPlan plan;
    plan.sounds = {{0, 4, -1, -1, -1, "-", ""}};
    Block(plan);
    AdxWork->state = kBgmPlaying;
    Step(3.5f);
    EXPECT_EQ(AdxWork->state, kBgmFadingOut);
}

TEST_F(EventTimelineTest, OverlayFadesToItsTargetInEightyFiveSteps) {
    demodata::EventBlockPlan plan;
    plan.screens = {{0, 2, 1, 0xFF000000u}, {1, 2, 5, 0x00102030u}};
    Block(plan);
    EventTimelineReset();
    int steps = 0;
    float f = 1.5f;
    Step(f);
    ++steps;
    EXPECT_EQ(EventTimeline.fog, 0x00102030u);
    while (EventTimeline.overlay != 0xFF000000u && steps < 200) {
        f += 0.5f;
        Step(f);
        ++steps;
    }
    EXPECT_EQ(steps, 85); // 255 / 3
    struct Row {
        std::uint32_t from, to, next;
    } rows[] = {{0x00000000u, 0x01020304u, 0x01020303u}, {0x10101010u, 0x0E0E0E0Eu, 0x0E0E0E0Eu},
                {0xFF00FF00u, 0x00FF00FFu, 0xFC03FC03u}};
    for (const Row& row : rows) EXPECT_EQ(EventColourStep(row.from, row.to), row.next) << std::hex << row.from;
}

TEST_F(EventTimelineTest, InterpolatingLaneMovesBetweenItsKeys) {
    demodata::EventBlockPlan plan;
    float a[10] = {0, 0, -1, 1, 1, 1, 0.5f, 1, 1, 1};
    float b[10] = {1, 0, 0, 0, 0.5f, 1, 1, 1, 1, 1};
    demodata::EventLightPlan first{1, 0, 10, 2, {}};
    demodata::EventLightPlan second{1, 1, 20, 2, {}};
    std::memcpy(first.params, a, sizeof a);
    std::memcpy(second.params, b, sizeof b);
    plan.lights = {first, second};
    Block(plan);
    Step(9.5f); // key at 10 fires: the lane becomes type 2
    EXPECT_EQ(EventTimeline.lanes[1].type, 2);
    Step(14.5f); // t = (15 - 10) / 10
    EXPECT_FLOAT_EQ(EventTimeline.lanes[1].params[0], 0.5f);
    EXPECT_FLOAT_EQ(EventTimeline.lanes[1].params[4], 0.75f);
    EXPECT_FLOAT_EQ(EventTimeline.lanes[1].params[6], 0.75f);
}

TEST_F(EventTimelineTest, BlareCueActivatesItsSlotsAndSkipsIndicesPastThem) {
    demodata::EventBlockPlan plan;
    demodata::EventBlarePlan cue{0, 6, 30, 2};
    cue.slots[0] = 0;
    cue.slots[1] = 63;
    cue.slots[2] = 64;
    cue.slots[3] = 100;
    plan.blares = {cue};
    Block(plan);
    Step(5.5f);
    EXPECT_EQ(EventTimeline.blares[0].active, 1);
    EXPECT_EQ(EventTimeline.blares[0].lifetime, 30);
    EXPECT_EQ(EventTimeline.blares[0].limit, 2);
    EXPECT_EQ(EventTimeline.blares[63].active, 1);
    EXPECT_EQ(EventTimeline.blares[1].active, 0);
}

TEST(EventStaffRoll, SpeedByteGivesUnitsAFrame) {
    struct Row {
        int speed;
        float units;
    } rows[] = {{2, 18.8f}, {1, 37.6f}, {0, 5.0f}};
    for (const Row& row : rows) EXPECT_FLOAT_EQ(EventStaffRollSpeed(row.speed, 5.0f), row.units) << row.speed;
}

// A recording stand-in for the front end's staff roll.
struct RollCalls {
    int setups = 0, setupType = -1, starts = 0, frees = 0;
    float speed = 5.0f;
};
RollCalls g_roll;

TEST_F(EventTimelineTest, EventTwoHundredTenStartsTheStaffRollAtItsCueWithTheCuesSpeed) {
    const EventStaffRollHooks saved = EventStaffRoll;
    EventStaffRoll = {[](int type) { ++g_roll.setups, g_roll.setupType = type; }, [] { ++g_roll.starts; },
                      [] { ++g_roll.frees; }, &g_roll.speed};
    // Rows 0 to 2 at frames 10, 20, 30: speed 2, speed 0 (keeps the start's),
    // no speed (-1).
    demodata::EventBlockPlan plan;
    plan.sounds = {{0, 10, -1, 2, -1, "", ""}, {1, 20, -1, 0, -1, "", ""}, {2, 30, -1, -1, -1, "", ""}};
    Block(plan);
    const struct {
        int event;
        float from;
        int starts;
        float speed;
    } rows[] = {
        {210, 9.5f, 1, 18.8f}, // 22560 / (2 x 600)
        {210, 19.5f, 1, 5.0f}, // speed 0 keeps what the start chose
        {210, 29.5f, 0, 5.0f}, // no staff-roll speed: no start
        {209, 9.5f, 0, 5.0f},  // another event never starts it
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "event " << row.event << " at " << row.from);
        g_roll = {};
        EventCurrent = row.event;
        Step(row.from);
        EXPECT_EQ(g_roll.starts, row.starts);
        EXPECT_FLOAT_EQ(g_roll.speed, row.speed);
    }
    // The teardown frees the roll of event 210 only.
    for (const int event : {209, 210}) {
        g_roll = {};
        EventCurrent = event;
        EventTeardown();
        EXPECT_EQ(g_roll.frees, event == 210 ? 1 : 0) << event;
    }
    EventStaffRoll = saved;
}

} // namespace event_timeline_test
