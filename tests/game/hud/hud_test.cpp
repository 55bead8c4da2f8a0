// The HUD: number sprite layouts (digit counts, clamping, leading zeros,
// anchors, depth), the score filler and blink colour, what HudDraw sends to
// the recording device per play kind, and the technique pop-ups and enemy
// chain through their lives.
#include "src/hud/hud.h"

#include "src/core/game_state.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/stage/stage_setup.h"
#include "tests/game/draw_fixture.h"

#include <vector>

namespace {

std::vector<int> Glyphs(const NumberSprite& sprite) {
    NumberCell cells[kNumberCellsMax];
    const int n = NumberSpriteLayout(&sprite, cells);
    std::vector<int> glyphs;
    for (int i = 0; i < n; ++i) glyphs.push_back(cells[i].glyph);
    return glyphs;
}

class NumberSpriteTest : public ::testing::Test {
protected:
    void SetUp() override { HudOriginX = HudOriginY = 0.0f; }
    void TearDown() override {
        HudOriginX = 40.0f;
        HudOriginY = 7.0f;
    }
};

TEST_F(NumberSpriteTest, TheSpacingWidensTheDigitsPitchFromTheAnchor) {
    // Two digits at scale 0.5 (16 a cell), x 100: the pitch is 16 plus the
    // spacing; a left-edge number keeps its left digit at x, a number one
    // cell right of x keeps its right digit there, a centred one spreads
    // both ways.
    struct Case {
        std::uint8_t layout;
        std::int16_t spacing;
        float right, left; // the digits' x, rightmost first
    };
    const Case cases[] = {
        {0x80, 0, 116.0f, 100.0f}, {0x80, 5, 121.0f, 100.0f}, {0x80, -4, 112.0f, 100.0f},
        {0x40, 0, 116.0f, 100.0f}, {0x40, 5, 116.0f, 95.0f},  {0x00, 0, 108.0f, 92.0f},
        {0x00, 5, 110.5f, 89.5f},
    };
    for (const Case& c : cases) {
        NumberSpacing = c.spacing;
        const NumberSprite sprite = {0x49, c.layout, 99, 47, 100.0f, 20.0f, 0.5f, 0xFFFFFFFFu};
        NumberCell cells[kNumberCellsMax];
        ASSERT_EQ(NumberSpriteLayout(&sprite, cells), 2);
        EXPECT_EQ(cells[0].glyph, 7);
        EXPECT_FLOAT_EQ(cells[0].x, c.right) << int{c.layout} << " " << c.spacing;
        EXPECT_FLOAT_EQ(cells[1].x, c.left) << int{c.layout} << " " << c.spacing;
        EXPECT_FLOAT_EQ(cells[1].size, 16.0f) << "the digits keep their size";
    }
    // Three digits at scale 1: the spacing between each pair.
    NumberSpacing = 3;
    const NumberSprite wide = {0x08, 0x80, 999, 123, 10.0f, 0.0f, 1.0f, 0xFFFFFFFFu};
    NumberCell cells[kNumberCellsMax];
    ASSERT_EQ(NumberSpriteLayout(&wide, cells), 3);
    EXPECT_FLOAT_EQ(cells[0].x, 80.0f);
    EXPECT_FLOAT_EQ(cells[1].x, 45.0f);
    EXPECT_FLOAT_EQ(cells[2].x, 10.0f);
    NumberSpacing = 0;
}

TEST_F(NumberSpriteTest, DigitsComeRightmostFirstAndLeadingZerosOnlyWhenAsked) {
    struct Case {
        std::uint8_t flags;
        std::uint32_t limit, value;
        std::vector<int> glyphs;
    };
    const Case cases[] = {
        {0x00, 0, 0, {0}},
        {0x00, 0, 9, {9}},
        {0x00, 0, 10, {0, 1}},
        {0x00, 0, 305, {5, 0, 3}},
        {0x08, 59, 75, {9, 5}},          // clamped to the limit, two digits
        {0x08, 59, 7, {7}},              // no leading zero without 0x40
        {0x48, 59, 7, {7, 0}},
        {0x48, 999, 5, {5, 0, 0}},
        {0x48, 9999999, 0, {0, 0, 0, 0, 0, 0, 0}},  // the score filler at 0
        {0x10, 0, 3, {3, 0}},            // exactly two digits
        {0x10, 0, 123, {3, 2}},
        {0x20, 0, 77, {10, 10}},         // the separator glyph
        {0x08, 9, 10, {9}},
    };
    for (const Case& c : cases) {
        const NumberSprite sprite = {c.flags, 0, c.limit, c.value, 0, 0, 1.0f, 0};
        EXPECT_EQ(Glyphs(sprite), c.glyphs) << int(c.flags) << " " << c.limit << " " << c.value;
    }
}

TEST_F(NumberSpriteTest, AnchorsShiftsScaleDepthAndOrigin) {
    struct Case {
        std::uint8_t flags, layout;
        float scale;
        float firstX, y, size, depth;
    };
    // Value 123 at x 100, y 200: three cells.
    const Case cases[] = {
        {0x00, 0x00, 0.5f, 100 + 32 * 1.0f * 2 / 2, 200 - 16, 32, 0.90909f},  // no scale flag: scale 1
        {0x01, 0x80, 0.5f, 100 + 16 * 2, 200 - 8, 16, 0.90909f},              // left edge
        {0x01, 0x40, 0.5f, 100 + 16, 200 - 8, 16, 0.90909f},
        {0x01, 0x00, 0.5f, 100 + 16, 200 - 8, 16, 0.90909f},                  // centred
        {0x01, 0x10, 0.5f, 100 + 16, 200, 16, 0.90909f},                      // no shift
        {0x01, 0x20, 0.5f, 100 + 16, 200 - 16, 16, 0.90909f},                 // up a cell
        {0x01, 0x03, 0.5f, 100 + 16, 200 - 8, 16, 0.90906f},                  // layer 3
        {0x81, 0x03, 0.5f, 100 + 16, 200 - 8, 16, 1.0f},
    };
    for (const Case& c : cases) {
        const NumberSprite sprite = {c.flags, c.layout, 0, 123, 100, 200, c.scale, 0};
        NumberCell cells[kNumberCellsMax];
        ASSERT_EQ(NumberSpriteLayout(&sprite, cells), 3);
        EXPECT_FLOAT_EQ(cells[0].x, c.firstX) << int(c.flags) << "/" << int(c.layout);
        EXPECT_FLOAT_EQ(cells[2].x, c.firstX - 2 * c.size);
        EXPECT_FLOAT_EQ(cells[0].y, c.y) << int(c.layout);
        EXPECT_FLOAT_EQ(cells[0].size, c.size);
        EXPECT_NEAR(cells[0].depth, c.depth, 1e-6f);
    }
    HudOriginX = 10.0f;
    HudOriginY = 7.0f;
    const NumberSprite sprite = {0x01, 0x90, 0, 5, 100, 200, 0.5f, 0};
    NumberCell cells[kNumberCellsMax];
    NumberSpriteLayout(&sprite, cells);
    EXPECT_FLOAT_EQ(cells[0].x, 110.0f);
    EXPECT_FLOAT_EQ(cells[0].y, 207.0f);
}

// A player's breath countdown reaches the digits only through the hook the HUD
// registers: without it the countdown would silently never show.
TEST(NumberSpriteHookTest, TheHudRegistersItsNumberDrawing) {
    EXPECT_EQ(DrawNumberSpriteHook, &DrawNumberSprite);
}

TEST(HudValuesTest, FillerAndBlink) {
    struct Filler {
        std::uint32_t score, limit;
    };
    const Filler fillers[] = {{0, 9999999}, {9, 9999999}, {10, 999999},  {99, 999999},   {100, 99999},
                              {9999, 9999}, {10000, 999}, {999999, 99},  {1000000, 9},   {9999999, 9},
                              {10000000, 0}, {12345678, 0}};
    for (const Filler& f : fillers) EXPECT_EQ(HudScoreFillerLimit(f.score), f.limit) << f.score;
    struct Blink {
        std::uint32_t frame, colour;
    };
    const Blink blinks[] = {{0, 0xFFFF0000u},   {1, 0xFFFF0404u},   {63, 0xFFFFFCFCu}, {64, 0xFFFFFCFCu},
                            {127, 0xFFFF0000u}, {128, 0xFFFF0000u}, {191, 0xFFFFFCFCu}, {192, 0xFFFFFCFCu},
                            {255, 0xFFFF0000u}, {256 + 1, 0xFFFF0404u}};
    for (const Blink& b : blinks) {
        StageFrameCounter = b.frame;
        EXPECT_EQ(HudBlinkColour(), b.colour) << b.frame;
    }
    StageFrameCounter = 0;
}

class HudDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        HudVisible = 1;
        HudRingsVisible = 1;
        HudLivesVisible = 1;
        TwoPlayerMode = 0;
        StageNumber = 13;
        Score = 0;
        StageTime = {0, 0, 0};
        PlayerRings[0] = PlayerRings[1] = 0;
        PlayerLives[0] = 4;
        PetKeyFound = 0;
        TechniquePopupCount = 0;
        EnemyChainTask = nullptr;
        ItemBoxEffectHook = nullptr;
        StageClearGuard[0] = 0;
        for (int n = 0; n < 2; ++n) {
            works_[n] = {};
            PlayerWorks[n] = &works_[n];
            PlayerEntities[n] = &entities_[n];
        }
    }
    void TearDown() override {
        for (int n = 0; n < 2; ++n) PlayerWorks[n] = nullptr, PlayerEntities[n] = nullptr;
        HudVisible = 0;
        TwoPlayerMode = 0;
        DrawTest::TearDown();
        TechniquePopupCount = 0;
        EnemyChainTask = nullptr;
        Score = 0;
    }
    std::size_t Drawn() {
        const std::size_t n = Draws().size();
        rec()->ClearCalls();
        return n;
    }
    PlayerWork works_[2];
    EntityData entities_[2] = {};
};

TEST_F(HudDrawTest, EachPlayKindDrawsItsCounters) {
    struct Case {
        const char* what;
        int stage;
        std::uint8_t twoPlayer, rings, lives, key;
        std::uint32_t score;
        std::size_t quads;
    };
    // One player, score 0: 7 filler zeros + 1 score digit; the clock's
    // 2 + 1 + 2 + 1 + 2 cells; the ring icon + 3 digits (limit 999, leading
    // zeros); the life icon + 2 digits.
    const Case cases[] = {
        {"one player", 13, 0, 1, 1, 0, 0, 8 + 8 + 4 + 3},
        {"a full score", 13, 0, 1, 1, 0, 12345678, 8 + 8 + 4 + 3},
        {"a score of 10", 13, 0, 1, 1, 0, 10, 8 + 8 + 4 + 3},
        {"no rings or lives shown", 13, 0, 0, 0, 0, 0, 8 + 8},
        {"the pet key", 13, 0, 1, 1, 1, 0, 8 + 8 + 4 + 3 + 1},
        {"a no-score stage", 19, 0, 1, 1, 1, 0, 8 + 4 + 3},
        {"two players", 13, 1, 1, 1, 0, 0, 4 + 4 + 4},
        {"two players without rings", 13, 1, 0, 1, 0, 0, 4},
    };
    for (const Case& c : cases) {
        StageNumber = static_cast<std::int16_t>(c.stage);
        TwoPlayerMode = c.twoPlayer;
        HudRingsVisible = c.rings;
        HudLivesVisible = c.lives;
        PetKeyFound = c.key;
        Score = c.score;
        rec()->ClearCalls();
        HudDraw();
        EXPECT_EQ(Drawn(), c.quads) << c.what;
    }
    HudVisible = 0;
    HudDraw();
    EXPECT_EQ(Drawn(), 0u);
    // A module with counters of its own (or none) hides the stage's, in
    // one-player and two-player play.
    HudVisible = 1;
    HudCountersShown = 0;
    for (std::uint8_t twoPlayer : {0, 1}) {
        TwoPlayerMode = twoPlayer;
        HudDraw();
        EXPECT_EQ(Drawn(), 0u) << "two-player " << int(twoPlayer);
    }
    HudCountersShown = 1;
}

TEST_F(HudDrawTest, TechniquePopupsLiveTwoSecondsAndPayOnLeaving) {
    struct Case {
        int points, picture;
    };
    const Case pictures[] = {{99, 0}, {100, 1}, {199, 1}, {200, 2}, {799, 6}, {800, 7},
                             {1499, 8}, {1500, 9}, {1999, 9}, {2000, 10}, {5000, 10}};
    for (const Case& c : pictures) EXPECT_EQ(TechniquePicture(c.points), c.picture) << c.points;

    DispTechniqueScore(200);
    EXPECT_EQ(TechniquePopupCount, 1);
    for (int frame = 0; frame < 121; ++frame) TaskRunLevel(3);
    EXPECT_EQ(TechniquePopupCount, 1);
    EXPECT_EQ(Score, 0u);
    TaskRunLevel(3);  // frame 121 marks it deleted
    TaskRunLevel(3);
    EXPECT_EQ(TechniquePopupCount, 0);
    EXPECT_EQ(Score, 200u);

    // A cleared stage ends it at once; the cap holds.
    Score = kScoreMax - 50;
    DispTechniqueScore(100);
    StageClearGuard[0] = 1;
    TaskRunLevel(3);
    TaskRunLevel(3);
    EXPECT_EQ(Score, kScoreMax);
    EXPECT_EQ(TechniquePopupCount, 0);
    StageClearGuard[0] = 0;

    TwoPlayerMode = 1;
    DispTechniqueScore(100);
    EXPECT_EQ(TechniquePopupCount, 0);
}

TEST_F(HudDrawTest, APopupSlidesInThenShowsItsPointsAfterSixtyFrames) {
    DispTechniqueScore(300);
    Task* task = TaskLevelHeads[3];
    ASSERT_NE(task, nullptr);
    rec()->ClearCalls();
    task->displayOverFade(task);
    EXPECT_EQ(Drawn(), 1u);  // the rating picture
    for (int frame = 0; frame < 61; ++frame) TaskRunLevel(3);
    task->displayOverFade(task);
    EXPECT_EQ(Drawn(), 3u);  // the points: 300
    HudVisible = 0;
    task->displayOverFade(task);
    EXPECT_EQ(Drawn(), 0u);
}

TEST_F(HudDrawTest, ThreeEnemiesInOneJumpGiveTwoHundred) {
    entities_[0].flags = 0;  // in the air
    for (int i = 0; i < 3; ++i) CounterOfDestructedEnemy(100);
    EXPECT_EQ(Score, 300u);
    ASSERT_NE(EnemyChainTask, nullptr);
    TaskRunLevel(3);
    EXPECT_NE(EnemyChainTask, nullptr);
    entities_[0].flags = 0x1;  // lands
    TaskRunLevel(3);
    EXPECT_EQ(EnemyChainTask, nullptr);
    TaskRunLevel(3);  // the chain goes and its pop-up starts
    EXPECT_EQ(TechniquePopupCount, 1);
    for (int frame = 0; frame < 124; ++frame) TaskRunLevel(3);
    EXPECT_EQ(Score, 500u);
    EXPECT_EQ(TechniquePopupCount, 0);
}

TEST_F(HudDrawTest, NoChainOnTheGroundForWalkersOrUnderAnItemBox) {
    struct Case {
        int id;
        std::uint16_t ground;
        std::uint8_t action;
        bool hook;
        bool chain;
    };
    const Case cases[] = {
        {0, 0, 0, false, true},   {0, 1, 0, false, false}, {0, 2, 65, false, true}, {0, 2, 70, false, false},
        {4, 1, 65, false, false}, {6, 0, 0, false, false}, {7, 0, 0, false, false}, {0, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        works_[0].characterId = static_cast<std::uint8_t>(c.id);
        entities_[0].flags = c.ground;
        entities_[0].action = c.action;
        ItemBoxEffectHook = c.hook ? +[](Task*) {} : nullptr;
        CounterOfDestructedEnemy(10);
        EXPECT_EQ(EnemyChainTask != nullptr, c.chain) << c.id << " " << c.ground << " " << int(c.action);
        if (EnemyChainTask) TaskDelete(EnemyChainTask);
        ItemBoxEffectHook = nullptr;
    }
}

} // namespace

// A turned picture keeps its centre and turns its corners about it: the first
// corner (top left unturned) goes round a quarter turn at a time.
TEST_F(HudDrawTest, ATurnedPictureTurnsAboutItsCentre) {
    struct Vertex {
        float x, y, z;
        std::uint32_t argb;
        float s, t;
    };
    const float S = qzCurrentScreen.aspectX, T = qzCurrentScreen.aspectY;
    struct Case {
        std::int32_t angle;
        float dx, dy; // the first corner from the centre
    };
    // 64 = half of 128; with angle a the corner (-64S, -64T) turns to
    // (-64S cos a + 64T sin a, -64S sin a - 64T cos a).
    const Case cases[] = {
        {0, -64 * S, -64 * T},
        {0x4000, 64 * T, -64 * S},
        {-0x4000, -64 * T, 64 * S},
        {0x8000, 64 * S, 64 * T},
    };
    for (const Case& c : cases) {
        rec()->ClearCalls();
        HudPictureTurnedDraw(nullptr, 1, 394.0f, 256.0f, 128.0f, 128.0f, c.angle, 0.905f, 0xFFFFFFFFu);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), 1u) << c.angle;
        const auto* v = Vertices<Vertex>(draws[0]);
        float cx = 0, cy = 0;
        for (int i = 0; i < 4; ++i) cx += v[i].x / v[i].z / 4, cy += v[i].y / v[i].z / 4;
        EXPECT_NEAR(cx, 394.0f, 0.01f) << c.angle;
        EXPECT_NEAR(cy, 256.0f, 0.01f) << c.angle;
        EXPECT_NEAR(v[0].x / v[0].z - 394.0f, c.dx, 0.05f) << c.angle;
        EXPECT_NEAR(v[0].y / v[0].z - 256.0f, c.dy, 0.05f) << c.angle;
    }
}
