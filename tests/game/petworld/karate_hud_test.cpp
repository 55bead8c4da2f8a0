// The karate fight HUD and bout signs: the fight clock and its display, the
// bars' fills, the bout marks, the name plates, the bout banner's parts,
// halves and life, and the timings of the fight-start, end and champion signs.
#include "tests/game/petworld/karate_ui_fixture.h"

#include "graphics/screen/qxv_screen.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"

namespace {

// Of reaches the element record behind a task, so tests can read its state, scale and alpha;
// Frame's return value shows just the event.
class KarateHudTest : public KarateUiFixture {
  protected:
    KarateHudElement* Of(Task* t) { return KarateRecordOf<KarateHudElement>(t); }
};

// Both passes count down alike; the phase decides whether reaching 0 raises the time-up event.
// With phase 2 the sixtieth frame returns it, with phase 0 that frame returns 0.
TEST_F(KarateHudTest, TheClockCountsSecondsAfterTheFightStartsAndSendsTimeUpOnlyWhileFighting) {
    for (const int phase : {2, 0}) {
        Task* clock = KarateFightClockCreate(main_);
        ASSERT_NE(clock, nullptr);
        EXPECT_EQ(work_.fightClock, clock);
        EXPECT_EQ(work_.secondsLeft, 90);
        work_.fightPhase = static_cast<std::uint8_t>(phase);
        for (int i = 0; i < 100; ++i)
            Frame();
        EXPECT_EQ(work_.secondsLeft, 90); // waits for the judge's signal
        Frame(kKarateDecideFightStart);
        for (int i = 0; i < 59; ++i)
            Frame();
        EXPECT_EQ(work_.secondsLeft, 90);
        Frame();
        EXPECT_EQ(work_.secondsLeft, 89);
        // Set just after a second has ended, so a full 60 frames remain: 59 quiet ones, then the
        // one that reaches 0. Writing it in mid-second would shift that frame.
        work_.secondsLeft = 1;
        for (int i = 0; i < 59; ++i)
            EXPECT_EQ(Frame(), 0);
        EXPECT_EQ(Frame(), phase == 2 ? kKarateEventTimeUp : 0) << "phase " << phase;
        EXPECT_EQ(work_.secondsLeft, 0);
        EXPECT_EQ(Of(clock)->state, 3);
        for (int i = 0; i < 120; ++i)
            EXPECT_EQ(Frame(), 0); // a stopped clock stays quiet
        EXPECT_EQ(work_.secondsLeft, 0);
        // Deleting the task clears work_.fightClock, so the second pass begins with no clock
        // registered.
        TaskDelete(clock);
        EXPECT_EQ(work_.fightClock, nullptr);
    }
}

TEST_F(KarateHudTest, AKnockOutStopsTheClockWithTheSecondsItHad) {
    Task* clock = KarateFightClockCreate(main_);
    work_.fightPhase = kKaratePhaseFighting;
    Frame();
    Frame(kKarateDecideFightStart);
    for (int i = 0; i < 130; ++i)
        Frame();
    EXPECT_EQ(work_.secondsLeft, 88);
    work_.fightPhase = kKaratePhaseKnockOut;
    // 5400 frames would outlast the remaining 88 seconds (5280 frames), so a clock that still ran
    // and raised time up would be caught.
    for (int i = 0; i < 90 * 60; ++i)
        EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(work_.secondsLeft, 88);
    EXPECT_EQ(Of(clock)->state, 3);
}

TEST_F(KarateHudTest, TheClockDigitsBlinkFromFiveSecondsDuringTheFightOnly) {
    // Frames run in groups of 20, the digits hidden in the first ten: 0 and 9 hide them, 10 and 19
    // show them, 20 hides them again. Six seconds, or a phase other than 2, shows them even at
    // frame 0.
    const struct {
        int seconds, phase;
        std::uint32_t frame;
        bool shown;
    } rows[] = {{5, 2, 0, false},  {5, 2, 9, false}, {5, 2, 10, true}, {5, 2, 19, true},
                {5, 2, 20, false}, {0, 2, 3, false}, {6, 2, 0, true},  {5, 0, 0, true},
                {5, 3, 0, true},   {5, 4, 0, true},  {90, 2, 0, true}};
    for (const auto& r : rows)
        EXPECT_EQ(KarateClockDigitsShown(r.seconds, r.phase, r.frame), r.shown)
            << r.seconds << " s, phase " << r.phase << ", frame " << r.frame;
    // Below zero both digits are 0. Without that limit the remainder of -3 by 10 would give -3 as
    // the units digit.
    const struct {
        int seconds, tens, units;
    } digits[] = {{9, 0, 9}, {10, 1, 0}, {90, 9, 0}, {59, 5, 9}, {0, 0, 0}, {-3, 0, 0}};
    for (const auto& d : digits) {
        int tens = -1, units = -1;
        KarateClockDigits(d.seconds, &tens, &units);
        EXPECT_EQ(tens, d.tens) << d.seconds;
        EXPECT_EQ(units, d.units) << d.seconds;
    }
}

TEST_F(KarateHudTest, TheBarsFillFromTheMiddleByTheRatioOfTheirFullValue) {
    // The inner edge stays put and the outer one moves with the ratio. Health spans 225 pixels:
    // side 0 at half is 261 - 112.5 = 148.5, and side 1 mirrors it about x = 320. Spirit spans
    // 238, but its empty bar is not zero wide: the outer edge starts 1 pixel from the inner on
    // side 0 and 2 pixels on side 1.
    const struct {
        int side;
        float ratio, inner, outer;
    } health[] = {{0, 0.0f, 261.0f, 261.0f},
                  {0, 1.0f, 261.0f, 36.0f},
                  {0, 0.5f, 261.0f, 148.5f},
                  {1, 0.0f, 379.0f, 379.0f},
                  {1, 1.0f, 379.0f, 604.0f}},
      spirit[] = {{0, 0.0f, 267.0f, 266.0f},
                  {0, 1.0f, 267.0f, 28.0f},
                  {1, 0.0f, 373.0f, 375.0f},
                  {1, 1.0f, 373.0f, 613.0f}};
    for (const auto& r : health) {
        float inner = 0.0f, outer = 0.0f;
        KarateHealthFill(r.side, r.ratio, &inner, &outer);
        EXPECT_EQ(inner, r.inner);
        EXPECT_EQ(outer, r.outer) << "health side " << r.side << " ratio " << r.ratio;
    }
    for (const auto& r : spirit) {
        float inner = 0.0f, outer = 0.0f;
        KarateSpiritFill(r.side, r.ratio, &inner, &outer);
        EXPECT_EQ(inner, r.inner);
        EXPECT_EQ(outer, r.outer) << "spirit side " << r.side << " ratio " << r.ratio;
    }
    // The value at creation is the full value; the bar reads it every frame.
    float health1 = 640.0f;
    Task* bar = KarateHealthBarCreate(main_, 1, &health1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Of(bar)->full, 640.0f);
    health1 = 160.0f;
    // The record points at the test's own variable, so writing 160 changes the ratio to 160 / 640
    // = 0.25. The variable has to outlive the frames that read the bar.
    EXPECT_EQ(*Of(bar)->value / Of(bar)->full, 0.25f);
}

TEST_F(KarateHudTest, BoutMarksShowTheBoutsDoneAndAreNotMadeForTwoPlayers) {
    int parts[5];
    KarateBoutMarkParts(0, parts);
    EXPECT_EQ(std::vector<int>(parts, parts + 5), (std::vector<int>{19, 19, 19, 19, 19}));
    KarateBoutMarkParts(3, parts);
    EXPECT_EQ(std::vector<int>(parts, parts + 5), (std::vector<int>{20, 20, 20, 19, 19}));
    KarateBoutMarkParts(5, parts);
    EXPECT_EQ(std::vector<int>(parts, parts + 5), (std::vector<int>{20, 20, 20, 20, 20}));
    work_.twoPlayer = 1;
    EXPECT_EQ(KarateBoutMarksCreate(main_), nullptr);
    work_.twoPlayer = 0;
    work_.bout = 2;
    Task* marks = KarateBoutMarksCreate(main_);
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(Of(marks)->bout, 2);
    work_.bout = 3;
    Frame();
    EXPECT_EQ(Of(marks)->bout, 3); // copied every frame
}

TEST_F(KarateHudTest, ACreatureWithAnEmptyNameGetsNoPlate) {
    static VobiWork named{}, unnamed{};
    static VobiRecord namedRecord{}, unnamedRecord{};
    // One non-zero byte at offset 18 is enough to make the name count as present; the other record
    // stays all zero and so has an empty name.
    namedRecord.bytes[18] = 0x21;
    named.record = &namedRecord;
    unnamed.record = &unnamedRecord;
    Task a{}, b{};
    a.entity = reinterpret_cast<EntityData*>(&named);
    b.entity = reinterpret_cast<EntityData*>(&unnamed);
    EXPECT_EQ(KarateNamePlateCreate(main_, &b, 0), nullptr);
    EXPECT_EQ(KarateNamePlateCreate(nullptr, &a, 0), nullptr);
    EXPECT_EQ(KarateNamePlateCreate(main_, nullptr, 0), nullptr);
    Task* plate = KarateNamePlateCreate(main_, &a, 1);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(Of(plate)->side, 1);
    EXPECT_EQ(Children(main_), 1);
}

TEST_F(KarateHudTest, TheBoutBannerPartsGoByBoutAndLanguage) {
    // In language 0 bouts 0 and 2 take three parts and differ in the middle one, 22 or 24; bout 3
    // has two, and bouts 4 and 5 share the single part 27. Languages 1, 2 and 5 use another set of
    // parts.
    const struct {
        int bout, language;
        std::vector<int> parts;
        float width;
    } rows[] = {{0, 0, {21, 22, 25}, 304.0f}, {2, 0, {21, 24, 25}, 304.0f}, {3, 0, {26, 27}, 224.0f},
                {4, 0, {27}, 144.0f},         {5, 0, {27}, 144.0f},         {0, 1, {36, 33}, 264.0f},
                {2, 5, {36, 35}, 264.0f},     {3, 1, {39, 40}, 216.0f},     {4, 2, {40}, 128.0f}};
    for (const auto& r : rows) {
        int parts[3] = {-1, -1, -1}, count = 0;
        const float w = KarateBoutBannerParts(r.bout, r.language, parts, &count);
        EXPECT_EQ(std::vector<int>(parts, parts + count), r.parts) << r.bout << "/" << r.language;
        EXPECT_EQ(w, r.width) << r.bout << "/" << r.language;
        float sum = 0.0f;
        for (int i = 0; i < count; ++i)
            sum += KarateHudParts[parts[i]].width;
        EXPECT_EQ(sum, w); // the parts make up the banner's width
    }
}

TEST_F(KarateHudTest, TheBoutBannerHalvesMeetInTheMiddleAndItStaysBusyItsWholeLife) {
    TextLanguage = 0;
    // Bout 4 in language 0 is the lone part 27, 144 wide. That fixes the numbers below: half of it
    // puts the left start at -72 and the right at 640 + 72 = 712, and the way to 320 is 392
    // pixels, or 19.6 a frame over 20 frames.
    Task* banner = KarateBoutBannerCreate(main_, 4);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(work_.event, kKarateEventBusy); // at once
    work_.event = 0;
    KarateHudElement* b = Of(banner);
    int busy = 0;
    EXPECT_EQ(Frame(), kKarateEventBusy);
    ++busy;
    EXPECT_EQ(b->left, -72.0f);
    EXPECT_EQ(b->right, 712.0f);
    EXPECT_FLOAT_EQ(b->stepX, (72.0f + 320.0f) / 20.0f);
    // The first frame just sets the places and the step; movement starts with this second one.
    Frame();
    ++busy;
    EXPECT_FLOAT_EQ(b->left, -72.0f + 19.6f);
    EXPECT_FLOAT_EQ(b->right, 712.0f - 19.6f);
    while (b->state == 1) {
        ASSERT_EQ(Frame(), kKarateEventBusy);
        ++busy;
    }
    EXPECT_EQ(b->left, 320.0f);
    EXPECT_EQ(b->right, 320.0f);
    // Twenty steps land the left half on 320 itself (a hair past it in floats),
    // so the halves meet after 20 or 21 steps.
    EXPECT_TRUE(busy == 21 || busy == 22) << busy;
    while (Children(main_) > 0 && busy < 400) {
        if (Frame() == kKarateEventBusy) ++busy;
    }
    EXPECT_EQ(busy, 151); // its life of 150 frames, then the frame it goes
    EXPECT_EQ(Frame(), 0);
}

TEST_F(KarateHudTest, TheFightSignWaitsThirteenFramesThenGrowsAndFadesWithoutBusy) {
    Task* sign = KarateFightSignCreate(main_);
    ASSERT_NE(sign, nullptr);
    KarateHudElement* s = Of(sign);
    int frames = 0;
    while (Children(main_) > 0 && frames < 100) {
        EXPECT_EQ(Frame(), 0);
        ++frames;
        // Frame 1 sets up and frames 2 to 14 wait, so the scale is still 1 through frame 14. The
        // limit also keeps s from being read once the sign has gone.
        if (frames <= 14) {
            EXPECT_EQ(s->scale, 1.0f) << frames;
        }
    }
    EXPECT_EQ(frames, 1 + 13 + 20 + 1); // set-up, wait, fade, the frame it goes
}

TEST_F(KarateHudTest, TheEndSignSettlesHoldsAndFadesBusyEveryFrame) {
    Task* sign = KarateEndSignCreate(main_, 31);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(work_.event, kKarateEventBusy);
    KarateHudElement* s = Of(sign);
    EXPECT_EQ(s->part, 31);
    // The sign starts a fifth too large and invisible. Its end values are compared exactly, so it
    // has to land on 1 rather than stop near it.
    EXPECT_EQ(s->scale, 1.2f);
    EXPECT_EQ(s->alpha, 0.0f);
    int frames = 0;
    while (s->state == 1) {
        ASSERT_EQ(Frame(), kKarateEventBusy);
        ++frames;
    }
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(s->scale, 1.0f);
    EXPECT_EQ(s->alpha, 1.0f);
    frames = 0;
    while (s->state == 2) {
        ASSERT_EQ(Frame(), kKarateEventBusy);
        ++frames;
    }
    EXPECT_EQ(frames, 61);
    frames = 0;
    int busy = 0;
    while (Children(main_) > 0 && frames < 100) {
        // The comparison adds 1 for a busy frame and 0 for a quiet one. Here the last frame is
        // quiet, unlike the bout banner, which is still busy on the frame it goes.
        busy += Frame() == kKarateEventBusy;
        ++frames;
    }
    EXPECT_EQ(busy, 10);       // alpha 1 down by 0.1
    EXPECT_EQ(frames, 10 + 1); // and the frame it goes
}

TEST_F(KarateHudTest, TheChampionBannerGrowsToItsScaleAndGoesAtTheEmblem) {
    Task* c = KarateChampionBannerCreate(main_);
    ASSERT_NE(c, nullptr);
    KarateHudElement* e = Of(c);
    // Both scales grow from 0: 23 * 0.05 = 1.15 is still short and the 24th step reaches 1.2,
    // while scaleY stands at 24 * 0.045 = 1.08. Its 27th step would give 1.215 and is held at 1.2.
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(Frame(), kKarateEventBusy);
    EXPECT_LT(e->scale, 1.2f);
    Frame();
    EXPECT_EQ(e->scale, 1.2f); // 24 steps of 0.05
    EXPECT_LT(e->scaleY, 1.2f);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(e->scaleY, 1.2f); // 27 steps of 0.045
    // Results done, which takes the result labels away, leaves this banner in place and busy; the
    // emblem decision is the one that removes it.
    EXPECT_EQ(Frame(kKarateDecideResultsDone), kKarateEventBusy);
    EXPECT_EQ(Children(main_), 1);
    Frame(kKarateDecideEmblem);
    Frame();
    EXPECT_EQ(Children(main_), 0);
}

TEST_F(KarateHudTest, TheFadeAfterAResultRemovesEveryElementButTheClock) {
    float value = 100.0f;
    KarateFighterBannerCreate(main_);
    KarateBoutMarksCreate(main_);
    KarateHealthBarCreate(main_, 0, &value);
    KarateSpiritBarCreate(main_, 1, &value);
    KarateClockDisplayCreate(main_);
    KarateFightClockCreate(main_);
    KarateBoutBannerCreate(main_, 0);
    KarateFightSignCreate(main_);
    KarateEndSignCreate(main_, 29);
    // A label of kind 2 ignores the place it is given: 100, 100 becomes 320, 200. Kind 1 keeps its
    // x of 480 and its scale.
    Task* draw = KarateResultLabelCreate(main_, 2, 100.0f, 100.0f, 0.9f);
    EXPECT_EQ(Of(draw)->part, 43);
    EXPECT_EQ(Of(draw)->x, 320.0f);
    EXPECT_EQ(Of(draw)->y, 200.0f);
    Task* lose = KarateResultLabelCreate(main_, 1, 480.0f, 150.0f, 0.9f);
    EXPECT_EQ(Of(lose)->part, 42);
    EXPECT_EQ(Of(lose)->x, 480.0f);
    EXPECT_EQ(Of(lose)->scale, 0.9f);
    KarateChampionBannerCreate(main_);
    EXPECT_EQ(Children(main_), 12);
    Frame(kKarateDecideFadedOut);
    Frame();
    EXPECT_EQ(Children(main_), 1);
    EXPECT_NE(work_.fightClock, nullptr);
}

TEST_F(KarateHudTest, ResultLabelsGoAtResultsDoneAndKeepTheSceneBusyUntilThen) {
    KarateResultLabelCreate(main_, 0, 160.0f, 150.0f, 1.0f);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Frame(), kKarateEventBusy);
    Frame(kKarateDecideResultsDone);
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(Children(main_), 0);
}

} // namespace
