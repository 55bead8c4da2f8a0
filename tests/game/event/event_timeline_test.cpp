// The event cue timeline on a built 239,616-byte block: the converter field
// by field, the firing rule at speed 0.5, the cue kinds (subtitles, voices
// through the voice table and the data library's table, music, screen cues of
// every type, the fog colour reaching the fog, light lanes, blare slots,
// debris copies), the tick's order (the current view, movie cues before the
// step request), the overlay fade's 85 steps, lane interpolation and the
// staff roll's speed.
#include "src/event/event_timeline.h"

#include "graphics/view/qz_view.h"
#include "platform/arena/low_arena.h"
#include "platform/fs/host_path.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/event_block.h"
#include "src/core/pad.h"
#include "src/core/swap_once.h"
#include "src/event/event_effects.h"
#include "src/event/event_module.h"
#include "src/event/event_scene.h"
#include "src/event/loader.h"
#include "tests/game/task_fixture.h"
#include "tests/game/text/message_fixture.h"
#include "tests/game/voice_recorder.h"
#include "tools/demodata/event_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace event_timeline_test {

const EventVoicePair kVoices[] = {{5007, 1234}, {-1, -1}};

// Counts the tasks of one exec name on every level.
int CountTasks(const char* name) {
    int n = 0;
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            if (t->name && std::strcmp(t->name, name) == 0) ++n;
            t = t->next;
        } while (t && t != head);
    }
    return n;
}

class EventTimelineTest : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        EventCurrent = 5;
        EventMessage = nullptr;
        EventClock = {};
        EventVoiceTableUse(kVoices, 2);
        EventTimeline = {};
        EventTimeline.laneEvent = -1;
        std::memset(EventBlockA(), 0, kEffectBufferSize);
    }
    void TearDown() override {
        EventVoiceTableUse(nullptr, 0);
        EventCurrent = -1;
        EventClock = {};
        EventTimeline = {};
        EventSceneFile = nullptr;
        GamePads[0].pressed = 0;
        std::memset(EventBlockA(), 0, kEffectBufferSize);
        TaskTest::TearDown();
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
                {0x10101010u, 0x0B0C0D0Eu, 0x0D0D0D0Eu}, // down by 5, 4, 3 and 2
                {0x0B0C0D0Eu, 0x10101010u, 0x0E0F1010u}, // up by 5, 4, 3 and 2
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

// The converter, field by field on the first and the last row of each table:
// every word and half-word the block's layout converts reads in the PC's
// order afterwards; single bytes, names and the model-effect cue's spare
// half-word at +0x1E stay as stored. A second pass in the same scope changes
// nothing.
TEST_F(EventTimelineTest, TheConverterSwapsEachConvertedFieldAndLeavesBytesAndNames) {
    struct Table {
        const char* name;
        std::size_t base, rowSize, rows;
    };
    const Table subtitles{"subtitle", 0, 8, 256}, sounds{"sound", 4 * 512, 72, 512},
        screens{"screen", 4 * 9728, 64, 64}, effects{"effect", 4 * 10752, 56, 2048},
        lights{"light key", 4 * 39424, 68, 4 * 256}, blares{"blare", 4 * 56832, 64, 64},
        models{"model-effect", 4 * 57856, 64, 64}, movies{"movie", 4 * 58880, 64, 64};
    struct Field {
        const Table* table;
        const char* name;
        std::size_t at; // byte offset in the row
        int width;      // 1, 2 or 4
        bool swapped;
    };
    const Field fields[] = {
        {&subtitles, "frame", 0, 4, true},
        {&subtitles, "parameter", 4, 4, true},
        {&sounds, "frame", 0, 4, true},
        {&sounds, "effect byte", 4, 1, false},
        {&sounds, "staff-roll byte", 5, 1, false},
        {&sounds, "voice", 6, 2, true},
        {&sounds, "music name", 8, 4, false},
        {&sounds, "music name's end", 0x14, 4, false},
        {&sounds, "jingle name", 0x18, 4, false},
        {&sounds, "word +0x28", 0x28, 4, true},
        {&sounds, "first of seven words", 0x2C, 4, true},
        {&sounds, "last of seven words", 0x44, 4, true},
        {&screens, "frame", 0, 4, true},
        {&screens, "type byte", 4, 1, false},
        {&screens, "pad bytes", 5, 3, false},
        {&screens, "value", 8, 4, true},
        {&screens, "fade-out half-word", 0x0C, 2, true},
        {&screens, "texture", 0x0E, 2, true},
        {&screens, "duration", 0x10, 4, true},
        {&screens, "x", 0x14, 2, true},
        {&screens, "y", 0x16, 2, true},
        {&screens, "width scale", 0x18, 4, true},
        {&screens, "height scale", 0x1C, 4, true},
        {&screens, "first word", 0x20, 4, true},
        {&screens, "last word", 0x3C, 4, true},
        {&effects, "frame", 0, 4, true},
        {&effects, "kind and locator", 4, 2, false},
        {&effects, "pad bytes", 6, 2, false},
        {&effects, "scale", 8, 4, true},
        {&effects, "velocity x", 0x0C, 4, true},
        {&effects, "velocity z", 0x14, 4, true},
        {&effects, "first word", 0x18, 4, true},
        {&effects, "last word", 0x34, 4, true},
        {&lights, "frame", 0, 4, true},
        {&lights, "type", 4, 4, true},
        {&lights, "direction x", 8, 4, true},
        {&lights, "ambient blue", 0x2C, 4, true},
        {&lights, "first word", 0x30, 4, true},
        {&lights, "last word", 0x40, 4, true},
        {&blares, "frame", 0, 4, true},
        {&blares, "lifetime", 4, 4, true},
        {&blares, "slot bytes", 8, 4, false},
        {&blares, "last slots and pad", 0x0C, 4, false},
        {&blares, "limit", 0x10, 4, true},
        {&blares, "first word", 0x14, 4, true},
        {&blares, "last word", 0x3C, 4, true},
        {&models, "position x", 0, 4, true},
        {&models, "acceleration z", 0x14, 4, true},
        {&models, "half-word +0x18", 0x18, 2, true},
        {&models, "angle y", 0x1A, 2, true},
        {&models, "angle x", 0x1C, 2, true},
        {&models, "spare half-word", 0x1E, 2, false},
        {&models, "frame", 0x20, 4, true},
        {&models, "spread", 0x24, 4, true},
        {&models, "trail period", 0x3C, 4, true},
        {&movies, "frame", 0, 4, true},
        {&movies, "x", 4, 2, true},
        {&movies, "y", 6, 2, true},
        {&movies, "depth", 8, 4, true},
        {&movies, "type and parameter", 0x0C, 2, false},
        {&movies, "half-word +0x0E", 0x0E, 2, true},
        {&movies, "name", 0x10, 4, false},
        {&movies, "name's end", 0x2C, 4, false},
        {&movies, "first word", 0x30, 4, true},
        {&movies, "last word", 0x3C, 4, true},
    };
    struct Placed {
        const Field* field;
        std::size_t row, at;
    };
    std::vector<Placed> placed;
    for (const Field& f : fields)
        for (const std::size_t row : {std::size_t{0}, f.table->rows - 1})
            placed.push_back({&f, row, f.table->base + row * f.table->rowSize + f.at});
    std::vector<unsigned char> block(kEffectBlockBytes, 0);
    // Each field holds bytes 1, 2, 3, 4 (as many as it is wide) plus its index.
    auto bytes = [](std::size_t i, int width) {
        std::vector<unsigned char> b;
        for (int k = 0; k < width; ++k) b.push_back(static_cast<unsigned char>(0x10 * (k + 1) + (i & 0xF)));
        return b;
    };
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const auto b = bytes(i, placed[i].field->width);
        std::memcpy(block.data() + placed[i].at, b.data(), b.size());
    }
    std::memcpy(EventBlockA(), block.data(), block.size());
    QXVSwapMarksClear();
    EventEffectBlockConvert(EventBlockA());
    EventEffectBlockConvert(EventBlockA());
    QXVSwapMarksClose();
    const auto* out = reinterpret_cast<const unsigned char*>(EventBlockA());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Field& f = *placed[i].field;
        auto expected = bytes(i, f.width);
        if (f.swapped) std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(std::vector<unsigned char>(out + placed[i].at, out + placed[i].at + f.width), expected)
            << f.table->name << " row " << placed[i].row << ": " << f.name;
    }
}

// Screen cues by type, each fired alone on a clean timeline (the fade of the
// same step follows): 1 sets the overlay's target, 2 the overlay and its
// target, 3 and 4 start a sprite with and without fade-in, 5 the fog and its
// target, 6 the fog's target; other types do nothing. A cue fires from any of
// the 64 rows, first or last, once: not before its frame, nor in the step
// after it. A sprite takes the cue's frame, texture, time, place, scales and
// the fade-out word's low byte.
TEST_F(EventTimelineTest, ScreenCuesByType) {
    struct Row {
        int type, cueRow;
        std::uint32_t overlay, overlayTarget, fog, fogTarget;
        int sprites;
        int fadeIn;
    } rows[] = {
        {1, 0, 0x03030303u, 0x80402010u, 0, 0, 0, 0},
        {1, 63, 0x03030303u, 0x80402010u, 0, 0, 0, 0},
        {2, 63, 0x80402010u, 0x80402010u, 0, 0, 0, 0},
        {3, 0, 0, 0, 0, 0, 1, 1},
        {4, 63, 0, 0, 0, 0, 1, 0},
        {5, 0, 0, 0, 0x80402010u, 0x80402010u, 0, 0},
        {5, 63, 0, 0, 0x80402010u, 0x80402010u, 0, 0},
        {6, 63, 0, 0, 0x03030303u, 0x80402010u, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {7, 63, 0, 0, 0, 0, 0, 0},
        {-1, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.type << " in row " << row.cueRow);
        EventTimeline = {};
        TaskDeleteAll();
        demodata::EventBlockPlan plan;
        plan.screens = {{row.cueRow, 10, row.type, 0x80402010u, 1, 60, 5, -6, 1.5f, 0.25f, 0x0102}};
        Block(plan);
        Step(9.0f);
        EXPECT_EQ(EventTimeline.overlayTarget | EventTimeline.fogTarget, 0u) << "not before its frame";
        EXPECT_EQ(CountTasks("spriteExec"), 0) << "not before its frame";
        Step(10.0f);
        EXPECT_EQ(EventTimeline.overlayTarget | EventTimeline.fogTarget, 0u) << "not after its frame";
        EXPECT_EQ(CountTasks("spriteExec"), 0) << "not after its frame";
        Step(9.5f);
        EXPECT_EQ(EventTimeline.overlay, row.overlay);
        EXPECT_EQ(EventTimeline.overlayTarget, row.overlayTarget);
        EXPECT_EQ(EventTimeline.fog, row.fog);
        EXPECT_EQ(EventTimeline.fogTarget, row.fogTarget);
        ASSERT_EQ(CountTasks("spriteExec"), row.sprites);
        if (row.sprites) {
            const auto* sprite = static_cast<const EventSpriteWork*>(TaskLevelHeads[2]->work2);
            EXPECT_EQ(sprite->start, 10);
            EXPECT_EQ(sprite->fadeIn, row.fadeIn);
            EXPECT_EQ(sprite->fadeOut, 2) << "the fade-out word's low byte";
            EXPECT_EQ(sprite->texture, 1);
            EXPECT_EQ(sprite->duration, 60);
            EXPECT_EQ(sprite->x, 5);
            EXPECT_EQ(sprite->y, -6);
            EXPECT_FLOAT_EQ(sprite->scaleX, 1.5f);
            EXPECT_FLOAT_EQ(sprite->scaleY, 0.25f);
        }
    }
}

// Cues of one step run in row order: the later row's colour is the one that
// stays, whichever of the two types it is.
TEST_F(EventTimelineTest, ScreenCuesOfOneStepRunInRowOrder) {
    struct Row {
        int firstType, secondType;
        std::uint32_t overlay, overlayTarget;
    } rows[] = {
        {2, 1, 0x11111111u, 0x22222222u}, // set, then a new target: the fade starts from the first colour
        {1, 2, 0x22222222u, 0x22222222u}, // a target, then set: the second colour at once
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.firstType << " then " << row.secondType);
        EventTimeline = {};
        demodata::EventBlockPlan plan;
        plan.screens = {{0, 10, row.firstType, 0x11111111u}, {1, 10, row.secondType, 0x22222222u}};
        Block(plan);
        EventClock.previous = 9.5f;
        EventClock.frame = 10.0f;
        EventTimelineTick();
        EXPECT_EQ(EventTimeline.overlayTarget, row.overlayTarget);
        EXPECT_EQ(EventTimeline.overlay, EventColourStep(row.overlay, row.overlayTarget));
    }
}

// The fog cues' colour reaches the fog in the overlay pass, as the stage
// fog's averaging does (and only while averaging is on).
TEST_F(EventTimelineTest, FogCuesReachTheFogInTheOverlayPass) {
    const qzFogRecord saved = qzFog;
    demodata::EventBlockPlan plan;
    plan.screens = {{0, 2, 5, 0x00102030u}, {1, 4, 6, 0x00405060u}};
    Block(plan);
    qzFogAverageOn();
    qzFog.colour = 0xFF000000u;
    Step(1.5f); // type 5: the fog at once
    EventOverlayDraw();
    EXPECT_EQ(qzFog.colour, 0x00102030u);
    Step(3.5f); // type 6: the fog moves 3 a channel toward its new target
    EventOverlayDraw();
    EXPECT_EQ(qzFog.colour, 0x00132333u);
    qzFogAverageOff();
    Step(4.0f);
    EventOverlayDraw();
    EXPECT_EQ(qzFog.colour, 0x00132333u) << "averaging off: the fog keeps its colour";
    qzFog = saved;
}

// The effects the cues start read the current player's view: each tick sets
// it to player 1's.
TEST_F(EventTimelineTest, EachTickMakesPlayerOneTheCurrentView) {
    CameraViewIndex = 1;
    Step(1.0f);
    EXPECT_EQ(CameraViewIndex, 0);
}

// A model-effect cue's copy count from the file is capped by the timeline's
// start too: a count of 0x7FFFFFFF starts 64 debris models.
TEST_F(EventTimelineTest, AModelEffectCueStartsAtMostItsCapOfCopies) {
    struct Row {
        int copies, started;
    } rows[] = {{3, 3}, {kEventDebrisCopiesMax, kEventDebrisCopiesMax}, {0x7FFFFFFF, kEventDebrisCopiesMax}, {0, 0}};
    for (const Row& row : rows) {
        TaskDeleteAll();
        demodata::EventBlockPlan plan;
        plan.modelEffects = {{0, 10, 0, row.copies}};
        Block(plan);
        Step(9.5f);
        EXPECT_EQ(CountTasks("singleModelEffectExec"), row.started) << row.copies;
    }
    TaskDeleteAll();
}

// Confirm asks for the next step only while the scene has a step index, its
// step list has steps and no request is pending.
TEST_F(EventTimelineTest, ConfirmRequestsTheNextStepOnlyWhenTheSceneHasSteps) {
    const demodata::Bytes file = demodata::EventSceneFile({40, 40});
    std::memcpy(EventBlockB(), file.data(), file.size());
    QXVSwapMarksClear();
    ASSERT_TRUE(EventSceneConvert(EventBlockB(), file.size()));
    QXVSwapMarksClose();
    EventStepList* steps = EventSceneFile->scenes.get()[1].steps;
    ASSERT_NE(steps, nullptr);
    struct Row {
        const char* name;
        int stepIndex, count, pending;
        std::uint32_t pressed;
        int request;
        float stepTime;
    } rows[] = {
        {"confirm with a step", 0, 1, 0, 0x04, 1, 0.0f},
        {"no steps in the list", 0, 0, 0, 0x04, 0, 7.0f},
        {"no step index", -1, 1, 0, 0x04, 0, 7.0f},
        {"a request pending", 0, 1, 1, 0x04, 1, 7.0f},
        {"no confirm", 0, 1, 0, 0x08, 0, 7.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EventClock = {};
        EventClock.scene = 1;
        EventClock.stepIndex = row.stepIndex;
        EventClock.stepRequest = row.pending;
        EventClock.stepTime = 7.0f;
        steps->count = row.count;
        GamePads[0].pressed = row.pressed;
        Step(1.0f);
        EXPECT_EQ(EventClock.stepRequest, row.request);
        EXPECT_FLOAT_EQ(EventClock.stepTime, row.stepTime);
    }
}

// A table of the caller's: rows past its count are not read, end row or not.
TEST_F(EventTimelineTest, TheVoiceTableIsReadNoFurtherThanItsRows) {
    const EventVoicePair rows[] = {{10, 1}, {20, 2}, {30, 3}};
    struct Row {
        std::size_t count;
        int number, clip;
    } cases[] = {{3, 30, 3}, {2, 20, 2}, {2, 30, -1}, {0, 10, -1}};
    for (const auto& c : cases) {
        EventVoiceTableUse(rows, c.count);
        EXPECT_EQ(EventVoiceClip(c.number), c.clip) << c.count << " rows, voice " << c.number;
    }
}

// In play the table is the data library's: the demo library gives each demo
// event's voice 1 a clip, the attract event's voice cue speaks it, and the
// table goes with the library.
TEST_F(EventTimelineTest, VoicesComeFromTheDataLibrarysTable) {
    testsupport::TempDir dir;
    const std::string savedBase = platform::fs::BaseDirectory();
    platform::fs::SetBaseDirectory(dir.path());
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    EventVoiceTableUse(nullptr, 0);
    EXPECT_EQ(EventVoiceClip(361001), -1) << "no library, no voices";
    ASSERT_EQ(DataLibraryLoad(), 1);
    struct Row {
        int number, clip;
    } rows[] = {{1, 0}, {50001, 1}, {100001, 2}, {361001, 0}, {361002, -1}, {-1, -1}};
    for (const Row& row : rows) EXPECT_EQ(EventVoiceClip(row.number), row.clip) << row.number;
    {
        playertest::VoiceRecorder voices;
        EventCurrent = 361;
        demodata::EventBlockPlan plan;
        plan.sounds = {{0, 10, -1, -1, 1, "", ""}};
        Block(plan);
        Step(9.5f);
        EXPECT_EQ(voices.Clips(), std::vector<int>{0});
    }
    DataLibraryUnload();
    EXPECT_EQ(EventVoiceClip(361001), -1) << "forgotten with the library";
    platform::fs::SetBaseDirectory(savedBase);
}

// Subtitles: each line whose row fires opens the message window (type 2) with
// its text for the row's time, its text 30 units lower than the window puts
// it and the word after its colour cleared. The caption's row (-1) and rows
// past the entry's lines show nothing.
class EventSubtitleTest : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        LoadFonts();
        MessageWindowTask = nullptr;
        EventClock = {};
        std::memset(EventBlockA(), 0, kEffectBufferSize);
    }
    void TearDown() override {
        EventMessage = nullptr;
        EventCurrent = -1;
        EventClock = {};
        std::memset(EventBlockA(), 0, kEffectBufferSize);
        MessageTest::TearDown();
        MessageWindowTask = nullptr;
    }
};

TEST_F(EventSubtitleTest, FiringRowsOpenTheWindowWithTheirLine) {
    const demodata::Bytes file = demodata::EventMessageFile({{5, {"first", "caption", "third"}}});
    std::memcpy(EventMessageBuffer(), file.data(), file.size());
    EventMessagesLoaded();
    EventCurrent = 5;
    ASSERT_NE(EventCaptionFind(), nullptr);
    EventEffectBlock* a = EventBlockA();
    a->subtitles[0] = {10, 90};
    a->subtitles[1] = {-1, 20};
    a->subtitles[2] = {20, 45};
    a->subtitles[3] = {30, 60}; // no line 3
    // Where the window puts a type-2 text of its own.
    Task* plain = EfMsgWndOpenSimple(2, "first", 90, TextLanguage);
    ASSERT_NE(plain, nullptr);
    const EfMsgText reference = static_cast<EfMsgWindow*>(plain->work2)->text;
    ASSERT_NE(reference.shadowColour, 0u);
    TaskDelete(plain);
    MessageWindowTask = nullptr;
    struct Row {
        float from;
        const char* text; // null: no window opened
        int duration;
    } rows[] = {{9.0f, nullptr, 0}, {9.5f, "first", 90}, {10.0f, nullptr, 0}, {19.5f, "third", 45}, {29.5f, nullptr, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.from);
        MessageWindowTask = nullptr;
        EventClock.previous = row.from;
        EventClock.frame = row.from + 0.5f;
        EventTimelineTick();
        if (!row.text) {
            EXPECT_EQ(MessageWindowTask, nullptr);
            continue;
        }
        ASSERT_NE(MessageWindowTask, nullptr);
        const auto* w = static_cast<const EfMsgWindow*>(MessageWindowTask->work2);
        EXPECT_EQ(w->type, 2);
        EXPECT_STREQ(w->textCopy, row.text);
        EXPECT_EQ(w->duration, row.duration);
        EXPECT_EQ(w->text.y, reference.y + 30);
        EXPECT_EQ(w->text.shadowColour, 0u);
        TaskDelete(MessageWindowTask);
    }
}

// Only frame -1 marks the caption: rows at -2 and 0 are subtitles like any
// other (the clock runs backwards in debug play).
TEST_F(EventSubtitleTest, OnlyFrameMinusOneMarksTheCaption) {
    const demodata::Bytes file = demodata::EventMessageFile({{5, {"minus two", "caption", "zero"}}});
    std::memcpy(EventMessageBuffer(), file.data(), file.size());
    EventMessagesLoaded();
    EventCurrent = 5;
    ASSERT_NE(EventCaptionFind(), nullptr);
    EventEffectBlock* a = EventBlockA();
    a->subtitles[0] = {-2, 30};
    a->subtitles[1] = {-1, 20};
    a->subtitles[2] = {0, 40};
    struct Row {
        float from;
        const char* text; // null: no window opened
    } rows[] = {{-2.5f, "minus two"}, {-1.5f, nullptr}, {-0.5f, "zero"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.from);
        MessageWindowTask = nullptr;
        EventClock.previous = row.from;
        EventClock.frame = row.from + 0.5f;
        EventTimelineTick();
        if (!row.text) {
            EXPECT_EQ(MessageWindowTask, nullptr);
            continue;
        }
        ASSERT_NE(MessageWindowTask, nullptr);
        EXPECT_STREQ(static_cast<const EfMsgWindow*>(MessageWindowTask->work2)->textCopy, row.text);
        TaskDelete(MessageWindowTask);
    }
}

// The table has 256 rows: an entry of 257 lines shows line 255 from the last
// row, and the first sound cue after the table (at the same frame) is never
// read as a row of line 256. Without a message entry no row shows anything.
TEST_F(EventSubtitleTest, LinesPastTheTablesRowsAndEventsWithoutMessagesShowNothing) {
    std::vector<std::string> lines;
    for (int i = 0; i < kSubtitleRows + 1; ++i) lines.push_back("line " + std::to_string(i));
    const demodata::Bytes file = demodata::EventMessageFile({{5, lines}});
    std::memcpy(EventMessageBuffer(), file.data(), file.size());
    EventMessagesLoaded();
    EventCurrent = 5;
    ASSERT_NE(EventCaptionFind(), nullptr);
    ASSERT_EQ(EventMessage->count, kSubtitleRows + 1);
    EventEffectBlock* a = EventBlockA();
    a->subtitles[kSubtitleRows - 1] = {10, 40};
    a->sounds[0].frame = 10;
    a->sounds[0].se = -1;
    a->sounds[0].staffRollSpeed = -1;
    a->sounds[0].voice = -1;
    MessageWindowTask = nullptr;
    EventClock.previous = 9.5f;
    EventClock.frame = 10.0f;
    EventTimelineTick();
    ASSERT_NE(MessageWindowTask, nullptr);
    EXPECT_STREQ(static_cast<const EfMsgWindow*>(MessageWindowTask->work2)->textCopy, "line 255");
    TaskDelete(MessageWindowTask);

    EventMessage = nullptr;
    MessageWindowTask = nullptr;
    EventTimelineTick();
    EXPECT_EQ(MessageWindowTask, nullptr) << "no message entry";
}

} // namespace event_timeline_test
