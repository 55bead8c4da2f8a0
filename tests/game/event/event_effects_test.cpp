// Event effects: the effect cue's kinds, glow flicker patterns and slots,
// debris models with a seeded random generator, and screen sprites' alpha.
#include "engine/Base/Log.h"
#include "platform/crt/crt_rand.h"
#include "src/event/event_effects.h"
#include "src/event/event_module.h"
#include "src/event/event_scene.h"
#include "src/event/event_timeline.h"
#include "tests/game/task_fixture.h"

#include <cmath>
#include <cstring>

namespace event_effects_test {

// Runs event effects without a scene file and checks what they leave behind: glow slots, the flare
// point, and debris and sprite tasks on level 2. Glows sit in a fixed table, while debris and
// sprites advance when their level is run. Glow intensity and sprite alpha follow
// EventClock.frame, which the tests set by hand, whereas debris ages by one per run. The fixture
// restores the globals it changes and reseeds the random generator afterwards.
class EventEffectsTest : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        savedClock = EventClock;
        savedTimeline = EventTimeline;
        savedScene = EventSceneFile;
        std::memcpy(savedGlows, EventGlows, sizeof savedGlows);
        savedFlare = EventFlarePoint;
        EventClock = {};
        EventClock.scene = 1;
        EventTimeline = {};
        EventSceneFile = nullptr;
        EventGlowsClear();
    }
    void TearDown() override {
        EventClock = savedClock;
        EventTimeline = savedTimeline;
        EventSceneFile = savedScene;
        std::memcpy(EventGlows, savedGlows, sizeof savedGlows);
        EventFlarePoint = savedFlare;
        // Seed 1 is the state a C program starts with, so a test's own seed does not carry over.
        platform::crt::Srand(1);
        TaskTest::TearDown();
    }
    EventClockState savedClock{};
    EventTimelineState savedTimeline{};
    EventSceneHeader* savedScene = nullptr;
    EventGlow savedGlows[kEventGlowSlots]{};
    qzVector savedFlare{};
};

// The velocity numbers double as glow parameters. For kind 17, scale is the texture, v0 the
// pattern, v1 the id and v2 the size; for kind 18, v1 is the id to remove.
EventEffectCue Cue(int kind, float scale = 1.0f, float v0 = 0, float v1 = 0, float v2 = 0) {
    EventEffectCue c{};
    c.frame = 12;
    c.kind = static_cast<std::int8_t>(kind);
    c.locator = 2;
    c.scale = scale;
    c.velocity[0] = v0, c.velocity[1] = v1, c.velocity[2] = v2;
    return c;
}

int UsedGlows() {
    int n = 0;
    // Id 0 marks a free slot, so the tests give their glows ids from 1 up.
    for (const EventGlow& g : EventGlows) n += g.id != 0;
    return n;
}

int CountTasks(const char* name) {
    int n = 0;
    for (int level = 0; level < kTaskLevels; ++level) {
        Task* head = TaskLevelHeads[level];
        if (!head) continue;
        Task* t = head;
        do {
            if (t->name && std::strcmp(t->name, name) == 0) ++n;
            t = t->next;
        } while (t && t != head);
    }
    return n;
}

TEST_F(EventEffectsTest, GlowPatternsRampHoldAndRepeat) {
    // Pattern 10 climbs for 8 frames, falls for 8 and repeats at 16, so t 20 equals t 4 and gives
    // 0.5. Pattern 1 peaks at 2, is half way down at 3.5, reaches 0 at 5 and stays dark to the end
    // of its cycle. Numbers outside the patterns, such as 0, 13 and -1, give 0.
    struct Row {
        int pattern;
        float t, intensity;
    } rows[] = {
        {10, 0, 0.0f},   {10, 4, 0.5f},   {10, 8, 1.0f},    {10, 12, 0.5f},  {10, 16, 0.0f},
        {10, 20, 0.5f},  {10, 28, 0.5f},  {1, 1, 0.5f},     {1, 2, 1.0f},    {1, 3.5f, 0.5f},
        {1, 5, 0.0f},    {1, 7.9f, 0.0f}, {4, 7, 0.0f},     {2, 2.5f, 0.5f}, {2, 5, 0.0f},
        {12, 8.5f, 0.5f}, {12, 9, 0.0f},  {6, 5, 1.0f},     {6, 9, 0.0f},    {0, 4, 0.0f},
        {13, 4, 0.0f},   {-1, 4, 0.0f},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(EventGlowPatternAt(r.pattern, r.t), r.intensity, 1e-5f) << "pattern " << r.pattern << " t " << r.t;
}

TEST_F(EventEffectsTest, GlowIntensityCountsFromItsStartFrame) {
    EventGlow g{};
    g.id = 1;
    g.pattern = 10;
    g.start = 30.0f;
    EventClock.frame = 34.0f;
    EXPECT_FLOAT_EQ(EventGlowIntensity(g), 0.5f);
    EventClock.frame = 46.0f;
    EXPECT_FLOAT_EQ(EventGlowIntensity(g), 0.0f);
}

TEST_F(EventEffectsTest, GlowCueFillsTheFirstFreeSlot) {
    EventClock.scene = 3;
    // Values just under a whole number must land on it: 2.95 becomes 3 and 9.95 becomes 10, where
    // a plain cast would give 2 and 9. The size keeps its fraction. The scene comes from the
    // clock, but the start is the cue's frame 12, not the clock's frame, which is 0 here.
    EventEffectCueRun(Cue(17, 2.95f, 9.95f, 2.95f, 4.5f));
    ASSERT_EQ(UsedGlows(), 1);
    const EventGlow& g = EventGlows[0];
    EXPECT_EQ(g.id, 3);
    EXPECT_EQ(g.pattern, 10);
    EXPECT_EQ(g.texture, 3);
    EXPECT_EQ(g.scene, 3);
    EXPECT_EQ(g.locator, 2);
    EXPECT_FLOAT_EQ(g.size, 4.5f);
    EXPECT_FLOAT_EQ(g.start, 12.0f);
}

TEST_F(EventEffectsTest, SixtyFifthGlowIsDropped) {
    for (int i = 0; i < kEventGlowSlots; ++i) EventGlowAdd(Cue(17, 0, 1, static_cast<float>(i + 1), 1));
    EXPECT_EQ(UsedGlows(), 64);
    // With the table full the new glow is lost and no older one gives way to it.
    EventGlowAdd(Cue(17, 0, 1, 99, 1));
    EXPECT_EQ(UsedGlows(), 64);
    for (const EventGlow& g : EventGlows) EXPECT_NE(g.id, 99);
}

TEST_F(EventEffectsTest, GlowRemovalTakesEveryIdWithinATenthsWindow) {
    // Ids match by distance: 2.8, 0.7 and 4.25 lie 0.2, 0.3 and 0.25 from a glow and remove it,
    // while 3.4 and 0.6 are 0.4 away and remove nothing. Both glows with id 3 go in one call.
    struct Row {
        float id;
        int left; // of ids 1, 3, 3, 4
    } rows[] = {{3.0f, 2}, {2.8f, 2}, {3.4f, 4}, {0.0f, 4}, {0.6f, 4}, {0.7f, 3}, {4.25f, 3}};
    for (const Row& r : rows) {
        EventGlowsClear();
        for (float id : {1.0f, 3.0f, 3.0f, 4.0f}) EventGlowAdd(Cue(17, 0, 1, id, 1));
        EventEffectCueRun(Cue(18, 0, 0, r.id, 0));
        EXPECT_EQ(UsedGlows(), r.left) << "remove " << r.id;
    }
}

TEST_F(EventEffectsTest, GlowsOfAnotherSceneVanishWhenDrawn) {
    // A glow remembers the scene it was added in. Drawing in scene 3 frees the two from scene 2,
    // and the third keeps slot 2, as glows are not moved down into the gap.
    EventClock.scene = 2;
    EventGlowAdd(Cue(17, 0, 1, 5, 1));
    EventGlowAdd(Cue(17, 0, 1, 5, 1));
    EventClock.scene = 3;
    EventGlowAdd(Cue(17, 0, 1, 6, 1));
    EventGlowsDraw();
    EXPECT_EQ(UsedGlows(), 1);
    EXPECT_EQ(EventGlows[2].id, 6);
}

TEST_F(EventEffectsTest, FlarePointFollowsKindsEightAndNine) {
    EventEffectCueRun(Cue(8));
    EXPECT_EQ(EventTimeline.flareOn, 1);
    // No scene: the locator gives the origin.
    EXPECT_FLOAT_EQ(EventFlarePoint.x + EventFlarePoint.y + EventFlarePoint.z, 0.0f);
    EventEffectCueRun(Cue(9));
    EXPECT_EQ(EventTimeline.flareOn, 0);
    for (int kind : {0, 19, -1}) {
        EventEffectCueRun(Cue(kind == 0 ? 0 : kind, 1, 1, 7, 1));
        EXPECT_EQ(EventTimeline.flareOn, 0) << kind;
        EXPECT_EQ(UsedGlows(), 0) << kind;
    }
}

TEST_F(EventEffectsTest, ModelEffectCueAnglesAreDegreesInAngleUnits) {
    EventModelEffectCue c{};
    c.angleY = 45;
    c.angleX = 30;
    c.copies = 3;
    c.model = 1;
    // A full turn is 65536 units, and the product is cut, not rounded: rounding would make 45
    // degrees 8192.
    const EventDebrisSpawn s = EventDebrisSpawnOf(c);
    EXPECT_EQ(s.angleY, 8191); // 45 x 182.044 = 8191.98
    EXPECT_EQ(s.angleX, 5461); // 30 x 182.044 = 5461.32
    EXPECT_EQ(s.angleZ, 0);
    EXPECT_EQ(s.copies, 3);
    EXPECT_EQ(s.model, 1);
}

TEST_F(EventEffectsTest, DebrisTakesItsRandomFactorsInOrder) {
    // Eleven numbers are drawn first and the seed is set again, so EventDebrisStart sees the same
    // sequence. It takes u[0] for the scale, u[1] for the speed, u[5] to u[7] for the angles and
    // u[8] to u[10] for the spin. Adding or reordering a draw shifts those after it and fails
    // here.
    platform::crt::Srand(77);
    float u[11];
    for (float& x : u) x = static_cast<float>(platform::crt::Rand()) / 32768.0f;
    platform::crt::Srand(77);
    EventDebrisSpawn s{};
    s.pos = {1, 2, 3};
    s.accel = {0, -1, 0};
    s.speed = 4.0f;
    s.scale = 2.0f;
    s.copies = 1;
    s.model = 2;
    EventDebrisStart(s);
    ASSERT_EQ(CountTasks("singleModelEffectExec"), 1);
    auto* w = static_cast<EventDebrisWork*>(TaskLevelHeads[2]->work2);
    EXPECT_FLOAT_EQ(w->scale, 2.0f * (0.5f + u[0]));
    const float speed = 4.0f * (0.5f + u[1]);
    EXPECT_FLOAT_EQ(w->velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(w->velocity.y, speed);
    EXPECT_FLOAT_EQ(w->velocity.z, 0.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w->rotation[i], static_cast<std::int32_t>(u[5 + i] * 360.0f * 182.04445f)) << i;
        EXPECT_EQ(w->spin[i], static_cast<std::int32_t>((u[8 + i] * 30.0f - 15.0f) * 182.04445f)) << i;
        EXPECT_GE(w->spin[i], -2731) << i; // -15 degrees
        EXPECT_LT(w->spin[i], 2731) << i;
    }
    // One step: the position moves by the velocity, then the velocity by the
    // acceleration.
    TaskRunLevel(2);
    // The start height is 2. If the acceleration of -1 came first, the result would be one lower.
    EXPECT_FLOAT_EQ(w->pos.y, 2.0f + speed);
    EXPECT_FLOAT_EQ(w->velocity.y, speed - 1.0f);
    EXPECT_EQ(w->age, 1);
}

TEST_F(EventEffectsTest, DebrisBaseAngleTurnsTheThrow) {
    EventDebrisSpawn s{};
    s.speed = 1.0f;
    s.copies = 1;
    s.angleX = 0x4000; // a quarter turn about x: up becomes sideways
    EventDebrisStart(s);
    auto* w = static_cast<EventDebrisWork*>(TaskLevelHeads[2]->work2);
    // The generator is not seeded here, so the speed is unknown and the checks scale with the
    // length actually thrown.
    const float len = std::sqrt(w->velocity.x * w->velocity.x + w->velocity.y * w->velocity.y +
                                w->velocity.z * w->velocity.z);
    EXPECT_NEAR(w->velocity.y, 0.0f, 1e-4f * len);
    EXPECT_NEAR(std::fabs(w->velocity.z), len, 1e-4f * len);
    // A zero velocity would pass both checks above.
    EXPECT_GT(len, 0.0f);
}

TEST_F(EventEffectsTest, DebrisCopiesAreCappedAndTheCapLogged) {
    struct Row {
        std::int32_t copies;
        int started;
        int warnings;
    };
    // A request above the limit starts the limit and logs one warning, even for the largest 32-bit
    // count. A negative count starts none and logs nothing.
    const Row rows[] = {
        {63, 63, 0},
        {kEventDebrisCopiesMax, kEventDebrisCopiesMax, 0},
        {kEventDebrisCopiesMax + 1, kEventDebrisCopiesMax, 1},
        {0x7FFFFFFF, kEventDebrisCopiesMax, 1},
        {-5, 0, 0},
    };
    for (const Row& r : rows) {
        EventDebrisSpawn s{};
        s.copies = r.copies;
        const int before = Magic::Base::LogCount(Magic::Base::kLogWarning1);
        EventDebrisStart(s);
        EXPECT_EQ(CountTasks("singleModelEffectExec"), r.started) << r.copies;
        EXPECT_EQ(Magic::Base::LogCount(Magic::Base::kLogWarning1) - before, r.warnings) << r.copies;
        // The level has no debris to read when nothing was started. Otherwise the work holds the
        // capped number, not the one asked for.
        if (r.started > 0) {
            EXPECT_EQ(static_cast<EventDebrisWork*>(TaskLevelHeads[2]->work2)->copies, r.started) << r.copies;
        }
        TaskDeleteAll();
    }
}

TEST_F(EventEffectsTest, DebrisCopiesAndLifetime) {
    EventDebrisSpawn s{};
    s.copies = 0;
    EventDebrisStart(s);
    EXPECT_EQ(CountTasks("singleModelEffectExec"), 0);
    s.copies = 3;
    s.spread = 0x4000;
    EventDebrisStart(s);
    EXPECT_EQ(CountTasks("singleModelEffectExec"), 3);
    // Independent copies: each drew its own angles.
    Task* a = TaskLevelHeads[2];
    Task* b = a->next;
    EXPECT_NE(static_cast<EventDebrisWork*>(a->work2)->rotation[0], static_cast<EventDebrisWork*>(b->work2)->rotation[0]);
    // The debris ends when its age exceeds kEventDebrisLife, not when it reaches it, hence the
    // extra run below.
    for (int step = 0; step < kEventDebrisLife; ++step) TaskRunLevel(2);
    EXPECT_EQ(CountTasks("singleModelEffectExec"), 3); // age 180: still flying
    TaskRunLevel(2);
    EXPECT_EQ(CountTasks("singleModelEffectExec"), 0); // age 181
}

TEST_F(EventEffectsTest, DebrisModelsExistOnlyForIndicesZeroToTwo) {
    for (int i : {-1, 0, 1, 2, 3}) EXPECT_EQ(EventDebrisModel(i) != nullptr, i >= 0 && i <= 2) << i;
}

TEST_F(EventEffectsTest, SpriteAlphaFadesInAndOut) {
    EventSpriteWork s{};
    s.duration = 100;
    // Each fade lasts 30 frames. Fading in gives t / 30, so 15 gives 0.5; fading out gives
    // (duration - t) / 30, so 85 gives 15 / 30 = 0.5. With a fade switched off, alpha stays 1 at
    // that end. At t 100, the duration, the sprite is over.
    struct Row {
        bool fadeIn, fadeOut;
        float t, alpha;
        bool alive;
    } rows[] = {
        {true, true, 0, 0.0f, true},       {true, true, 15, 0.5f, true},  {true, true, 29, 29.0f / 30, true},
        {true, true, 30, 1.0f, true},      {true, true, 69, 1.0f, true},  {true, true, 70, 1.0f, true},
        {true, true, 85, 0.5f, true},      {true, true, 99, 1.0f / 30, true}, {true, true, 100, 0, false},
        {false, true, 0, 1.0f, true},      {true, false, 85, 1.0f, true}, {false, false, 99, 1.0f, true},
    };
    for (const Row& r : rows) {
        s.fadeIn = r.fadeIn;
        s.fadeOut = r.fadeOut;
        float alpha = -1.0f;
        EXPECT_EQ(EventSpriteAlpha(s, r.t, &alpha), r.alive) << "t " << r.t;
        if (r.alive) {
            EXPECT_NEAR(alpha, r.alpha, 1e-5f) << "t " << r.t << " in " << r.fadeIn << " out " << r.fadeOut;
        }
    }
}

TEST_F(EventEffectsTest, SpriteTaskLivesForItsDuration) {
    EventScreenCue c{};
    c.frame = 10;
    c.type = 3;
    c.fadeOut = 0x0101;
    c.texture = 2;
    c.duration = 100;
    c.x = -5;
    c.y = 7;
    c.scaleX = 2.0f;
    c.scaleY = 0.5f;
    // This copy is made before the cue is changed below, so the task started from it has both
    // fades.
    const EventSpriteWork s = EventSpriteOf(c);
    EXPECT_EQ(s.fadeIn, 1);
    EXPECT_EQ(s.fadeOut, 1);
    c.type = 4;
    c.fadeOut = 0x0100; // only the low byte counts
    EXPECT_EQ(EventSpriteOf(c).fadeIn, 0);
    EXPECT_EQ(EventSpriteOf(c).fadeOut, 0);

    EventSpriteStart(s);
    ASSERT_EQ(CountTasks("spriteExec"), 1);
    auto* w = static_cast<EventSpriteWork*>(TaskLevelHeads[2]->work2);
    EXPECT_EQ(w->x, -5);
    EXPECT_FLOAT_EQ(w->scaleY, 0.5f);
    EventClock.frame = 95.0f; // t 85
    TaskRunLevel(2);
    EXPECT_FLOAT_EQ(w->alpha, 0.5f);
    EXPECT_FLOAT_EQ(w->red + w->green + w->blue, 3.0f);
    // At t 99.5 the sprite is still under its duration and must survive the run.
    EventClock.frame = 109.5f;
    TaskRunLevel(2);
    EXPECT_EQ(CountTasks("spriteExec"), 1);
    EventClock.frame = 110.0f; // t 100
    TaskRunLevel(2);
    EXPECT_EQ(CountTasks("spriteExec"), 0);
}

} // namespace event_effects_test
