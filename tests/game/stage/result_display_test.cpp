// The stage screens drawn: what each state of the score result has brought
// on screen, the rank letter shrinking into place, the score window's opening
// and move, the total-rings panel sliding in, the title card's bands and the
// action window's revealed text.
#include "src/stage/results.h"

#include "graphics/texture/qz_texlist.h"
#include "src/core/task.h"
#include "src/hud/action_window.h"
#include "src/hud/hud.h"
#include "src/hud/score.h"
#include "src/hud/score_window.h"
#include "src/hud/stagename.h"
#include "src/text/ef_message.h"
#include "tests/game/draw_fixture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

class ResultDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        pictures_ = Low<qzTexList>();
        pictures_->textures = Low<qzTexName>(32);
        pictures_->count = 32;
        Score = 1234;
        StageTime = {1, 2, 0};
        StageRingTotal = 100;
    }
    // The width of draw i from its corners.
    float Width(std::size_t i) const {
        const auto draws = Draws();
        const auto* bytes = static_cast<const unsigned char*>(draws[i].object);
        const std::uint32_t stride = draws[i].args[2];
        float lo = 1e9f, hi = -1e9f;
        for (int v = 0; v < 4; ++v) {
            float p[3];
            std::memcpy(p, bytes + v * stride, sizeof p);
            lo = std::min(lo, p[0] / p[2]);
            hi = std::max(hi, p[0] / p[2]);
        }
        return hi - lo;
    }
    qzTexList* pictures_ = nullptr;
};

} // namespace

TEST_F(ResultDrawTest, EachStateOfTheScoreResultAddsItsPartsInOrder) {
    ResultWork work{};
    work.pictures = pictures_;
    Task task{};
    task.work2 = &work;
    std::size_t before = 0;
    struct Case {
        int state;
        std::size_t drawn; // 0: more than the state before
    } cases[] = {{0, 0}, {2, 0}, {3, 3}, {4, 6}, {5, 0}, {6, 0}, {7, 0}, {9, 0}, {10, 0}, {11, 0}, {14, 0}};
    for (const Case& c : cases) {
        work.state = static_cast<std::uint8_t>(c.state);
        work.frames = 25; // past every number's own count-in
        rec()->ClearCalls();
        ScoreResultDisplay(&task);
        const std::size_t n = Draws().size();
        if (c.state < 5) EXPECT_EQ(n, c.drawn) << "state " << c.state;
        else EXPECT_GT(n, before) << "state " << c.state << " adds its part";
        before = n;
    }
    // The perfect mark comes with state 8, only when perfect.
    work.state = 8;
    rec()->ClearCalls();
    ScoreResultDisplay(&task);
    const std::size_t plain = Draws().size();
    work.perfect = 1;
    rec()->ClearCalls();
    ScoreResultDisplay(&task);
    EXPECT_EQ(Draws().size(), plain + 1);

    // Without the pictures the numbers still show.
    work.pictures = nullptr;
    work.state = 4;
    rec()->ClearCalls();
    ScoreResultDisplay(&task);
    EXPECT_EQ(Draws().size(), 0u);
}

// The clock: minutes, the separator and the seconds with a leading zero, each
// in cells of their own (at rest 32 x 0.725 units wide) from x 300.
TEST_F(ResultDrawTest, TheClockShowsMinutesSeparatorAndTwoDigitSeconds) {
    const auto left = [&](std::size_t i) {
        const auto* bytes = static_cast<const unsigned char*>(Draws()[i].object);
        const std::uint32_t stride = Draws()[i].args[2];
        float lo = 1e9f;
        for (int v = 0; v < 4; ++v) {
            float p[3];
            std::memcpy(p, bytes + v * stride, sizeof p);
            lo = std::min(lo, p[0] / p[2]);
        }
        return lo;
    };
    ResultWork work{};
    work.pictures = pictures_;
    Task task{};
    task.work2 = &work;
    work.frames = 25;
    const struct {
        std::uint8_t minutes, seconds;
        std::vector<float> lefts; // minutes, separator, seconds rightmost first
    } rows[] = {
        {1, 5, {323.2f, 346.4f, 392.8f, 369.6f}},
        {12, 40, {323.2f, 300.0f, 346.4f, 392.8f, 369.6f}},
        {0, 0, {323.2f, 346.4f, 392.8f, 369.6f}},
    };
    for (const auto& row : rows) {
        StageTime = {row.minutes, row.seconds, 0};
        for (void (*display)(Task*) : {ScoreResultDisplay, TimeResultDisplay}) {
            const int before = display == ScoreResultDisplay ? 5 : 4;
            work.state = static_cast<std::uint8_t>(before);
            rec()->ClearCalls();
            display(&task);
            const std::size_t first = Draws().size();
            work.state = static_cast<std::uint8_t>(before + 1);
            rec()->ClearCalls();
            display(&task);
            const std::size_t start = first + (display == TimeResultDisplay ? 1 : 0); // the time label
            ASSERT_EQ(Draws().size() - start, row.lefts.size()) << int(row.minutes) << ":" << int(row.seconds);
            for (std::size_t i = 0; i < row.lefts.size(); ++i)
                EXPECT_NEAR(left(start + i), row.lefts[i], 1e-2) << int(row.minutes) << ":" << int(row.seconds) << " " << i;
        }
    }
}

TEST_F(ResultDrawTest, TheRankLetterShrinksIntoPlace) {
    ResultWork work{};
    work.pictures = pictures_;
    Task task{};
    task.work2 = &work;
    struct Case {
        int state, frames;
        float width;
    } cases[] = {{14, 0, 192}, {14, 10, 128}, {14, 19, 70.4f}, {14, 20, 64}, {14, 29, 64}, {15, 0, 64}};
    for (const Case& c : cases) {
        work.state = static_cast<std::uint8_t>(c.state);
        work.frames = c.frames;
        rec()->ClearCalls();
        ScoreResultDisplay(&task);
        ASSERT_FALSE(Draws().empty());
        EXPECT_NEAR(Width(Draws().size() - 1), c.width, 1e-2) << c.state << " / " << c.frames;
    }
}

TEST_F(ResultDrawTest, TheWindowOpensInTenFramesAndMovesTenUnitsAFrame) {
    Task* window = ScoreWindow(540, 100, 208, 96);
    ASSERT_NE(window, nullptr);
    auto* w = static_cast<ScoreWindowWork*>(window->work2);
    EXPECT_FLOAT_EQ(w->current[0], 320 + 8);
    EXPECT_FLOAT_EQ(w->current[3], 152 - 8);
    for (int i = 0; i < 9; ++i) window->exec(window);
    EXPECT_EQ(w->state, kScoreWindowOpening);
    EXPECT_LT(w->current[0], 540.0f);
    window->exec(window); // the tenth frame closes the rest
    EXPECT_FLOAT_EQ(w->current[0], 540);
    EXPECT_FLOAT_EQ(w->current[1], 100);
    window->exec(window);
    EXPECT_EQ(w->state, kScoreWindowOpen);

    ScoreWindowMove(window, 540, 100, 233, 96); // the bottom moves 25
    window->exec(window);
    EXPECT_FLOAT_EQ(w->current[2], 218);
    window->exec(window);
    EXPECT_FLOAT_EQ(w->current[2], 228);
    window->exec(window);
    EXPECT_FLOAT_EQ(w->current[2], 233);
    EXPECT_EQ(w->state, kScoreWindowClosing);
    window->exec(window);
    EXPECT_EQ(w->state, kScoreWindowOpen);

    rec()->ClearCalls();
    window->display(window);
    EXPECT_TRUE(Draws().empty()) << "no result pictures: no frame";
    ScoreWindowPictures(pictures_);
    window->display(window);
    EXPECT_EQ(Draws().size(), 9u) << "four corners, four edges, the fill";
    ScoreWindowPictures(nullptr);
}

// The windows open before the result draws into them and are drawn after it
// (a later task level): every picture and number of the result has to lie in
// front of them, or the depth test hides it. A larger depth factor (nearer
// -1) is nearer.
TEST_F(ResultDrawTest, TheResultsPicturesAndNumbersLieInFrontOfItsWindows) {
    const auto depthFactor = [&](std::size_t i) {
        const auto* bytes = static_cast<const unsigned char*>(Draws()[i].object);
        float p[3];
        std::memcpy(p, bytes, sizeof p);
        return p[2];
    };
    Task* window = ScoreWindow(540, 100, 208, 96);
    ASSERT_NE(window, nullptr);
    ScoreWindowPictures(pictures_);
    rec()->ClearCalls();
    window->display(window);
    ScoreWindowPictures(nullptr);
    ASSERT_FALSE(Draws().empty());
    const float windowDepth = depthFactor(0);

    ResultWork work{};
    work.pictures = pictures_;
    work.perfect = 1;
    work.timeBonus = 5000;
    work.total = 6234;
    Task task{};
    task.work2 = &work;
    const struct {
        void (*display)(Task*);
        int state;
        int frames;
    } rows[] = {{ScoreResultDisplay, 15, 40}, {ScoreResultDisplay, 14, 0}, {ScoreResultDisplay, 5, 0},
                {TimeResultDisplay, 7, 40}, {TimeResultDisplay, 5, 0}};
    for (const auto& row : rows) {
        work.state = static_cast<std::uint8_t>(row.state);
        work.frames = row.frames;
        rec()->ClearCalls();
        row.display(&task);
        ASSERT_FALSE(Draws().empty());
        for (std::size_t i = 0; i < Draws().size(); ++i)
            EXPECT_GT(depthFactor(i), windowDepth) << "state " << row.state << ", draw " << i;
    }
    TaskDeleteAll();
}

TEST_F(ResultDrawTest, TheTotalRingsPanelSlidesInTwentyAFrame) {
    Task* panel = DisplayTotalRings(90, 100);
    ASSERT_NE(panel, nullptr);
    struct Case {
        int frames;
        float offset;
    } cases[] = {{0, 420}, {1, 400}, {20, 20}, {21, 0}, {30, 0}};
    int run = 0;
    for (const Case& c : cases) {
        for (; run < c.frames; ++run) panel->exec(panel);
        EXPECT_FLOAT_EQ(TotalRingsOffset(panel), c.offset) << c.frames;
    }
    EXPECT_FLOAT_EQ(TotalRingsOffset(nullptr), -1.0f);
}

// The panel's count is led by the ring, a little left of its first digit, so
// that it does not stand alone at the screen's edge: 100 at scale 0.6 is
// right-aligned in seven cells of 19.2 from x 420 (its digits from 496.8),
// the ring 19.2 wide ending 4 units before it; 3 has its one digit at 535.2.
TEST_F(ResultDrawTest, TheTotalRingsPanelShowsTheRingBeforeItsCount) {
    auto left = [this](std::size_t i) {
        const auto draws = Draws();
        const auto* bytes = static_cast<const unsigned char*>(draws[i].object);
        float lo = 1e9f;
        for (int v = 0; v < 4; ++v) {
            float p[3];
            std::memcpy(p, bytes + v * draws[i].args[2], sizeof p);
            lo = std::min(lo, p[0] / p[2]);
        }
        return lo;
    };
    struct Case {
        std::uint32_t total;
        std::size_t digits;
        float firstDigit;
    } cases[] = {{100, 3, 496.8f}, {3, 1, 535.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        Task* panel = DisplayTotalRings(0, c.total);
        ASSERT_NE(panel, nullptr);
        for (int i = 0; i < 21; ++i) panel->exec(panel);
        rec()->ClearCalls();
        panel->display(panel);
        ASSERT_EQ(Draws().size(), c.digits + 1);
        const float digit = left(c.digits);
        const float ring = left(0);
        EXPECT_NEAR(Width(0), 19.2f, 0.05f);
        EXPECT_NEAR(ring, HudOriginX + c.firstDigit - 4.0f - 19.2f, 0.05f);
        EXPECT_NEAR(digit - ring, 23.2f, 0.05f) << "the ring just before the first digit";
        TaskDeleteAll();
    }
}

// The title card's bands carry the title picture from the card's first frame
// on, each band where its edges stand.
TEST_F(ResultDrawTest, TheTitleBandsAreDrawnWhereTheirEdgesStand) {
    Task* card = StageNameCardCreate(pictures_);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->display, nullptr) << "installed by the card's first frame";
    card->exec(card);
    ASSERT_NE(card->display, nullptr);
    for (int i = 0; i < 5; ++i) card->exec(card);
    const auto* w = static_cast<const StageNameWork*>(card->work2);
    rec()->ClearCalls();
    card->display(card);
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_NEAR(Width(0), w->bandA[1] - w->bandA[0], 1e-3);
    EXPECT_NEAR(Width(1), w->bandB[1] - w->bandB[0], 1e-3);
    const_cast<StageNameWork*>(w)->title = nullptr; // the list is the test's own
    TaskDeleteAll();
}

// The action window's text: the shade 2 right and down first, then the face,
// both cut to the revealed width.
TEST_F(ResultDrawTest, TheActionTextDrawsItsShadeThenItsFaceRevealedFromTheLeft) {
    EfMsgText text{};
    EfMsgTextInit(&text, 0, 0, 100, 24, 102, nullptr, 0, -1, -1, 0); // 128 x 32 texture
    text.scaleX = text.scaleY = 0.7f;
    text.texture = pictures_;
    rec()->ClearCalls();
    ActionTextDraw(&text, 500.0f, 55.0f, 24.0f, 16.8f);
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_NEAR(Width(0), 24.0f, 1e-3);
    EXPECT_NEAR(Width(1), 24.0f, 1e-3);
    const auto first = [&](std::size_t i) {
        const auto* bytes = static_cast<const unsigned char*>(Draws()[i].object);
        float p[3];
        std::memcpy(p, bytes, sizeof p);
        return std::pair<float, float>{p[0] / p[2], p[1] / p[2]};
    };
    EXPECT_NEAR(first(0).first, 502.0f, 1e-3);
    EXPECT_NEAR(first(0).second, 57.0f, 1e-3);
    EXPECT_NEAR(first(1).first, 500.0f, 1e-3);
    EXPECT_NEAR(first(1).second, 55.0f, 1e-3);
}

TEST(CountDownLeftTest, TheTimeLeftBeforeALimit) {
    struct Case {
        StageClock clock;
        int shown, minutes, seconds, hundredths;
    } cases[] = {
        {{2, 59, 59}, 1, 0, 0, 1},  {{3, 0, 0}, 0, 0, 0, 0},   {{3, 0, 1}, 0, 0, 0, 0},
        {{2, 0, 0}, 1, 1, 0, 0},    {{0, 0, 1}, 1, 2, 59, 98}, {{1, 59, 30}, 1, 1, 0, 50},
    };
    for (const Case& c : cases) {
        StageTime = c.clock;
        int m = -1, s = -1, h = -1;
        EXPECT_EQ(CountDownLeft(3, 0, &m, &s, &h), c.shown) << int{c.clock.minutes} << ":" << int{c.clock.seconds};
        if (!c.shown) continue;
        EXPECT_EQ(m, c.minutes);
        EXPECT_EQ(s, c.seconds);
        EXPECT_EQ(h, c.hundredths) << int{c.clock.minutes} << ":" << int{c.clock.seconds} << "." << int{c.clock.frames};
    }
    StageTime = {0, 0, 0};
}

TEST_F(ResultDrawTest, TheCountDownBlinksFasterAsTheLimitNears) {
    Task* task = CountDownTimerForGameOver(3, 0);
    ASSERT_NE(task, nullptr);
    struct Case {
        StageClock clock;
        std::uint32_t counter;
        bool drawn;
    } cases[] = {
        {{1, 59, 0}, 16, true},  {{1, 59, 0}, 8, true},  // 61 seconds left: always, pulsing
        {{2, 0, 1}, 16, false},  {{2, 0, 1}, 8, true},   // under a minute: every 16 frames
        {{2, 45, 0}, 8, true},   {{2, 45, 1}, 8, false}, // 15 seconds left, then under: every 8
        {{2, 45, 1}, 16, true},  {{3, 0, 0}, 0, false},  // the limit: nothing left to show
    };
    for (const Case& c : cases) {
        StageTime = c.clock;
        StageFrameCounter = c.counter;
        rec()->ClearCalls();
        task->display(task);
        EXPECT_EQ(!Draws().empty(), c.drawn) << int{c.clock.minutes} << ":" << int{c.clock.seconds} << " at "
                                             << c.counter;
    }
    StageTime = {0, 0, 0};
    StageFrameCounter = 0;
    TaskDeleteAll();
}
