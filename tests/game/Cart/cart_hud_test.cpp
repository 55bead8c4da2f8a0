// The kart HUD's number and sprite layout: times as three numbers and two
// separators (blank when empty), the seconds left, the place with its shared
// suffix, the lap counter and its screen-shape correction, and the
// time-extension banner's slide; the demo set's HUD sheet under the parts.
#include "tests/game/Cart/cart_fixture.h"

#include "src/Cart/ModeMain/cart_hud.h"
#include "src/hud/hud.h"
#include "src/core/stage_counters.h"
#include "src/Cart/ModeMain/cart.h"
#include "src/core/common_hooks.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "platform/fs/host_path.h"
#include "src/core/data_library.h"
#include "src/core/texture.h"
#include "tests/game/draw_fixture.h"
#include "tools/demodata/dll/cart_course_dll.h"
#include "tools/demodata/textures/kart_hud_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace cart_hud_test {

using carttest::CartTest;

TEST(CartHud, TimeAsThreeNumbersAndTwoSeparators) {
    NumberSprite r[5];
    ASSERT_EQ(CartHudTimeLayout(92.0f, 48.0f, CartTime{1, 23, 45}, r), 5);
    const float xs[5] = {92.0f, 129.0f, 166.0f, 108.0f, 145.0f};
    const std::uint32_t values[3] = {1, 23, 45};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r[i].x, xs[i]) << i;
        EXPECT_EQ(r[i].y, 48.0f) << i;
        EXPECT_EQ(r[i].scale, 0.5f) << i;
        EXPECT_EQ(r[i].colour, 0xFFFFFFFFu) << i;
        if (i < 3) {
            EXPECT_EQ(r[i].flags, 0x49) << i;
            EXPECT_EQ(r[i].limit, 99u) << i;
            EXPECT_EQ(r[i].value, values[i]) << i;
        } else {
            EXPECT_EQ(r[i].flags, 0x21) << "the separator glyph";
        }
    }
    // An empty slot draws the blank record in place of each number.
    CartHudTimeLayout(520.0f, 40.0f, CartTime{-1, 0, 0}, r);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r[i].flags, 0x11) << i;
        EXPECT_EQ(r[i].value, 0u) << i;
        EXPECT_EQ(r[i].x, 520.0f + 37.0f * i) << i;
    }
    EXPECT_EQ(r[3].flags, 0x21);
    // Digits laid out left to right from the number's x, two each.
    NumberCell cells[kNumberCellsMax];
    CartHudTimeLayout(92.0f, 48.0f, CartTime{0, 5, 7}, r);
    EXPECT_EQ(NumberSpriteLayout(&r[1], cells), 2);
}

TEST(CartHud, SecondsLeftAndTheirSprites) {
    struct Left {
        int frames, seconds;
    };
    const Left left[] = {{0, 0}, {1, 1}, {59, 1}, {60, 1}, {61, 2}, {3600, 60}};
    for (const Left& l : left) EXPECT_EQ(CartTimeLeftSeconds(l.frames), l.seconds) << l.frames;

    struct Row {
        int seconds;
        std::vector<int> parts;
    };
    const Row rows[] = {
        {0, {3, 7, 4}}, {9, {3, 16, 4}}, {10, {3, 8, 7, 4}}, {99, {3, 16, 16, 4}}, {150, {3, 16, 16, 4}}, {-3, {3, 7, 4}},
    };
    for (const Row& r : rows) {
        CartHudDraw d[4];
        const int n = CartHudSecondsLayout(16.0f, 64.0f, r.seconds, d);
        std::vector<int> parts;
        for (int i = 0; i < n; ++i) parts.push_back(d[i].part);
        EXPECT_EQ(parts, r.parts) << r.seconds;
        EXPECT_EQ(d[n - 1].x, 156.0f);
        EXPECT_EQ(d[n - 1].y, 80.0f);
        EXPECT_EQ(d[n - 2].x, 116.0f) << "the ones";
    }
}

TEST(CartHud, PlaceNumeralAndSuffix) {
    struct Row {
        int place, numeral, suffix;
    };
    const Row rows[] = {{1, 22, 18}, {2, 23, 19}, {3, 24, 20}, {4, 25, 21}, {5, 26, 21}, {6, 27, 21}};
    for (const Row& r : rows) {
        CartHudDraw d[3];
        ASSERT_EQ(CartHudPlaceLayout(16.0f, 108.0f, r.place, d), 3);
        EXPECT_EQ(d[0].part, kCartHudUnderline);
        EXPECT_EQ(d[0].x, 42.0f);
        EXPECT_EQ(d[0].y, 128.0f);
        EXPECT_EQ(d[1].part, r.numeral) << r.place;
        EXPECT_EQ(d[1].y, 102.0f);
        EXPECT_EQ(d[2].part, r.suffix) << r.place;
        EXPECT_EQ(d[2].x, 92.0f);
    }
}

TEST(CartHud, LapCounterAndItsScreenShape) {
    const float savedOrigin = HudOriginX;
    HudOriginX = 40.0f;
    struct Row {
        int lap, shown;
    };
    const Row rows[] = {{-1, 1}, {0, 1}, {1, 2}, {2, 3}, {3, 3}, {7, 3}};
    for (const Row& r : rows) {
        CartHudDraw d[4];
        ASSERT_EQ(CartHudLapsLayout(460.0f, 96.0f, r.lap, 640.0f, 480.0f, d), 4);
        EXPECT_EQ(d[1].part, kCartHudDigit0 + r.shown) << r.lap;
        EXPECT_EQ(d[3].part, kCartHudDigit0 + 3);
        EXPECT_EQ(d[2].part, kCartHudLapSlash);
    }
    struct Shape {
        float w, h, x;
    };
    // 4:3: 460 - 40 = 420, less 5 %: 399. 16:9 at 1280 x 720: k = 4/3,
    // 460 + (1/3)(140) = 506 (truncated), - 40 = 466, plus 5 %: 489.
    const Shape shapes[] = {{640.0f, 480.0f, 399.0f}, {1280.0f, 720.0f, 489.0f}, {800.0f, 600.0f, 399.0f}};
    for (const Shape& s : shapes) EXPECT_EQ(CartHudLapsX(460.0f, s.w, s.h, 40.0f), s.x) << s.w << "x" << s.h;
    HudOriginX = savedOrigin;
}

TEST_F(CartTest, TheTimeExtensionBannerSlidesInStaysAndSlidesOut) {
    CartTimeExtCreate();
    Task* t = TaskLevelHeads[2];
    ASSERT_NE(t, nullptr);
    ASSERT_STREQ(t->name, "timeExtExec");
    struct Row {
        int frame;
        float x;
    };
    // Frame 1 is the first exec: x 700, then 25 units a frame for 20 frames.
    // Then 120 frames at 200, and out to the left from there.
    const Row rows[] = {{1, 700.0f}, {2, 675.0f}, {20, 225.0f}, {21, 200.0f}, {141, 200.0f}, {142, 200.0f}, {143, 175.0f}, {161, -275.0f}};
    int frame = 0;
    for (const Row& r : rows) {
        while (frame < r.frame) {
            ++frame;
            CartTimeExtExec(t);
        }
        EXPECT_EQ(t->entity->pos.x, r.x) << r.frame;
        EXPECT_EQ(t->entity->pos.y, 200.0f);
    }
    EXPECT_NE(t->exec, &TaskDelete);
    for (int i = 0; i < 21 && t->exec != TaskDelete; ++i) CartTimeExtExec(t);
    EXPECT_EQ(t->exec, &TaskDelete);
    // The two bars from opposite sides: centred at 4:3 when the banner rests at 200.
    EXPECT_EQ(CartTimeExtBarBX(200.0f, 0.0f, false), 150.0f);
    EXPECT_EQ(CartTimeExtBarAX(200.0f, 0.0f, false), 151.0f);
    EXPECT_EQ(CartTimeExtBarBX(700.0f, 0.0f, false), 650.0f);
    EXPECT_EQ(CartTimeExtBarAX(700.0f, 0.0f, false), -349.0f);
}

// The demo set's HUD sheet under the parts: each part's rectangle is the one
// the HUD reads and holds a picture of its own (the words, digits, numerals
// and suffixes lettered on a clear ground, not a filled box); nothing is
// drawn outside the parts, and but for the banner's bars no part has ink in
// its outer columns, which the filtered drawing would show beside its
// neighbour.
TEST(CartHudSheet, EachPartShowsItsOwnPictureWhereTheHudReadsIt) {
    const std::vector<std::uint32_t> sheet = demodata::KartHudSheet();
    const int side = demodata::kKartHudSheetSide;
    ASSERT_EQ(side, 256);
    ASSERT_EQ(sheet.size(), 256u * 256u);
    ASSERT_EQ(demodata::kKartHudSheetParts, kCartHudParts);
    const auto ink = [&](int x, int y) { return (sheet[static_cast<std::size_t>(y) * side + x] >> 24) != 0; };
    std::vector<bool> inPart(sheet.size(), false);
    std::vector<std::vector<std::uint32_t>> pictures;
    for (int part = 0; part < kCartHudParts; ++part) {
        const demodata::KartHudRect r = demodata::KartHudSheetRect(part);
        const qzSpritePart& p = CartHudParts[part];
        EXPECT_EQ(r.left, p.s0) << part;
        EXPECT_EQ(r.top, p.t0) << part;
        EXPECT_EQ(r.right, p.s1) << part;
        EXPECT_EQ(r.bottom, p.t1) << part;
        EXPECT_EQ(p.texIndex, CART_HUD_PICTURE_INDEX) << part;
        int inked = 0, edge = 0;
        std::vector<std::uint32_t> picture;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                inPart[static_cast<std::size_t>(y) * side + x] = true;
                picture.push_back(sheet[static_cast<std::size_t>(y) * side + x]);
                if (!ink(x, y)) continue;
                ++inked;
                if (x == r.left || x == r.right - 1) ++edge;
            }
        pictures.push_back(picture);
        EXPECT_GT(inked, 0) << "part " << part << " is blank";
        if (!demodata::KartHudLabel(part).empty() && part != kCartHudBarA) {
            EXPECT_LT(inked, static_cast<int>(picture.size()) * 3 / 4) << "part " << part << " is a box, not lettering";
        }
        if (part != kCartHudBarA && part != kCartHudBarB) {
            EXPECT_EQ(edge, 0) << "part " << part;
        }
    }
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (!inPart[static_cast<std::size_t>(y) * side + x]) {
                ASSERT_FALSE(ink(x, y)) << x << ", " << y;
            }
    // The groups the HUD picks from by number: every member differs.
    const struct {
        int first, count;
        const char* what;
    } groups[] = {{0, 5, "labels"}, {kCartHudDigit0, 10, "digits"}, {18, 4, "suffixes"}, {22, 6, "numerals"}};
    for (const auto& g : groups) {
        std::set<std::vector<std::uint32_t>> seen;
        for (int part = g.first; part < g.first + g.count; ++part) {
            const demodata::KartHudRect r = demodata::KartHudSheetRect(part);
            const demodata::KartHudRect f = demodata::KartHudSheetRect(g.first);
            if (r.right - r.left != f.right - f.left || r.bottom - r.top != f.bottom - f.top) continue;
            EXPECT_TRUE(seen.insert(pictures[part]).second) << g.what << ": part " << part << " repeats another";
        }
    }
    // What the parts say, by the parts' meaning in the race.
    const struct {
        int part;
        const char* words;
    } words[] = {{kCartHudClockLabel, "TIME"}, {kCartHudBestLabel, "BEST"}, {kCartHudLapLabel, "LAP"},
                 {kCartHudDigit0, "0"},        {kCartHudDigit0 + 9, "9"},   {kCartHudLapSlash, "/"},
                 {18, "ST"},                   {20, "RD"},                  {21, "TH"},
                 {22, "1"},                    {27, "6"},                   {kCartHudUnderline, ""},
                 {kCartHudBarB, ""},           {-1, ""},                    {kCartHudParts, ""}};
    for (const auto& w : words) EXPECT_EQ(demodata::KartHudLabel(w.part), w.words) << w.part;
}

} // namespace cart_hud_test

namespace cart_hud_test {

// Each player's ring counter in its own place: the story race at 48, the
// one-player race at 32, the two-player race player 1 at 16 and player 2 in
// its own half at 262; the number 24 below the icon shows that player's rings.
TEST_F(CartTest, EachPlayersRingCounterStandsInItsOwnPlace) {
    struct Case {
        int players, story;
        float top[2];
    };
    const Case cases[] = {{1, 1, {48.0f, 48.0f}}, {1, 0, {32.0f, 32.0f}}, {2, 0, {16.0f, 262.0f}}};
    PlayerRings[0] = 12;
    PlayerRings[1] = 34;
    for (const Case& c : cases) {
        CartPlayerCount = c.players;
        CartStoryFlag = c.story;
        for (int p = 0; p < c.players; ++p) {
            EXPECT_EQ(CartHudRingTop(p), c.top[p]) << c.players << " " << c.story << " player " << p;
            const NumberSprite n = RingCounterNumber(p, CartHudRingTop(p), 0x1234u);
            EXPECT_EQ(n.y, c.top[p] + 24.0f);
            EXPECT_EQ(n.x, 64.0f);
            EXPECT_EQ(n.value, p == 0 ? 12u : 34u);
            EXPECT_EQ(n.colour, 0xFFFFFFFFu);
        }
    }
    // At zero the count takes the pulse colour; a negative count shows 0.
    PlayerRings[1] = 0;
    EXPECT_EQ(RingCounterNumber(1, 262.0f, 0x1234u).colour, 0x1234u);
    PlayerRings[1] = -5;
    EXPECT_EQ(RingCounterNumber(1, 262.0f, 0x1234u).value, 0u);
    PlayerRings[0] = PlayerRings[1] = 0;
}

} // namespace cart_hud_test

namespace cart_hud_test {

// The boost-ready texts stay while the race runs and are hidden once it is
// over, for both players.
TEST_F(CartTest, TheBoostTextsAreHiddenAfterTheRace) {
    for (int players : {1, 2}) {
        CartPlayerCount = players;
        CartHudOff = 0;
        CartRaceOver = 0;
        CartBoostText[0].shown = CartBoostText[1].shown = 1;
        CartLayoutDisplay(nullptr);
        EXPECT_EQ(CartBoostText[0].shown, 1) << players;
        EXPECT_EQ(CartBoostText[1].shown, 1) << players;
        CartRaceOver = 1;
        CartLayoutDisplay(nullptr);
        EXPECT_EQ(CartBoostText[0].shown, 0) << players;
        EXPECT_EQ(CartBoostText[1].shown, 0) << players;
    }
    CartRaceOver = 0;
}

TEST_F(CartTest, TimesAreSpacedFiveApartButInTheTwoPlayerRaceAndTheSpacingIsPutBack) {
    struct Case {
        int players;
        std::int16_t spacing;
    };
    for (const Case c : {Case{1, 5}, Case{2, 0}}) {
        CartPlayerCount = c.players;
        EXPECT_EQ(CartHudNumberSpacing(), c.spacing) << c.players;
        NumberSpacing = 3;
        CartHudTime(92.0f, 48.0f, CartTime{1, 23, 45});
        EXPECT_EQ(NumberSpacing, 3) << "put back after the call";
    }
    NumberSpacing = 0;
}

TEST(CartHud, TheSpriteRectangleHooksAreReachedThroughTheStageHookWords) {
    const CommonHookSlots saved = CommonHookTable;
    CommonHookTableClear();
    EXPECT_EQ(StageHookSpriteRect(0), nullptr) << "an empty word";
    StageHookSetSpriteRect(0, CartSpriteRectA);
    StageHookSetSpriteRect(1, CartSpriteRectB);
    const qzSpritePart* a = StageHookSpriteRect(0);
    const qzSpritePart* b = StageHookSpriteRect(1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a, &CartHudParts[28]);
    EXPECT_EQ(b, &CartHudParts[30]);
    // Parts 28 (55 x 36) and 30 (25 x 9).
    EXPECT_EQ(a->width, 55);
    EXPECT_EQ(a->height, 36);
    EXPECT_EQ(b->width, 25);
    EXPECT_EQ(b->height, 9);
    EXPECT_EQ(StageHookSpriteRect(2), nullptr);
    CommonHookTable = saved;
}

TEST_F(CartTest, TheBestTimeIsHiddenOnlyOnTheExtraCoursesVariantOne) {
    static ExtraCourseRecord record{};
    const ExtraCourseRecord* saved = ExtraCourse;
    struct Case {
        int kind;
        int variant; // -1: no record
        bool shown;
    };
    const Case cases[] = {
        {kCartCourseMini1, 1, true}, {kCartCourseMini3, 1, true}, {kCartCourseExtra, 0, true},
        {kCartCourseExtra, 1, false}, {kCartCourseExtra, -1, true},
    };
    for (const Case& c : cases) {
        CartCourseKind = static_cast<CartCourse>(c.kind);
        record.variant = c.variant;
        ExtraCourse = c.variant < 0 ? nullptr : &record;
        EXPECT_EQ(CartHudShowsBestTime(), c.shown) << c.kind << " " << c.variant;
    }
    ExtraCourse = saved;
}

// The demo set's "course" archive fills the data library's list in place:
// every entry a picture, the HUD sheet (256 x 256) at the entry the library
// names for it, the course pictures small; released, the entries are empty.
class CartHudSheetLoadTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedTable_ = qzTextureTable;
        savedMemList_ = qzTextureMemList;
        savedInUse_ = qzTexturesInUse;
        qzTextureTableInit(Low<qzTextureRecord>(kTextureTableRecords));
        qzTextureListInit(Low<qzTextureMemRecord>(kTextureTableRecords));
        qzTexturesInUse = 0;
        savedBase_ = platform::fs::BaseDirectory();
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_TRUE(demodata::WriteKartHudData(dir_.path() + "/resource/gd_PC/"));
        platform::fs::SetBaseDirectory(dir_.path());
        ASSERT_EQ(DataLibraryLoad(), 1);
    }
    void TearDown() override {
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        qzTextureReleaseAll();
        qzTextureTable = savedTable_; // as they were, not cleared
        qzTextureMemList = savedMemList_;
        qzTexturesInUse = savedInUse_;
        DrawTest::TearDown();
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
    qzTextureRecord* savedTable_ = nullptr;
    qzTextureMemRecord* savedMemList_ = nullptr;
    std::int32_t savedInUse_ = 0;
};

TEST_F(CartHudSheetLoadTest, TheCourseArchiveGivesTheSheetToTheLibrarysHudEntry) {
    auto* list = static_cast<qzTexList*>(DataLibGetSymbol("texlist_course"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, static_cast<std::uint32_t>(CART_COURSE_PICTURES));
    EXPECT_STREQ(list->textures.get()[CART_HUD_PICTURE_INDEX].name.get(), CART_HUD_PICTURE);
    ASSERT_EQ(TexlistLoad("course", list), 1);
    ASSERT_EQ(list->count, static_cast<std::uint32_t>(CART_COURSE_PICTURES));
    for (int i = 0; i < CART_COURSE_PICTURES; ++i) {
        const qzTextureMemRecord* p = list->textures.get()[i].texture.get();
        ASSERT_NE(p, nullptr) << i;
        ASSERT_NE(p->record, nullptr) << i;
        const std::uint32_t side = i == CART_HUD_PICTURE_INDEX ? 256u : 8u;
        EXPECT_EQ(p->record->desc.width, side) << i;
        EXPECT_EQ(p->record->desc.height, side) << i;
        EXPECT_NE(p->record->desc.texture, nullptr) << i;
    }
    EXPECT_EQ(qzTexListRelease(list), 1);
    for (int i = 0; i < CART_COURSE_PICTURES; ++i) EXPECT_EQ(list->textures.get()[i].texture.get(), nullptr) << i;
}

} // namespace cart_hud_test
