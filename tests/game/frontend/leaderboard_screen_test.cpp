// The leaderboard screen's layout: the fixed frame, the blinking arrows, the
// board titles' cells, the page rows (names cut at 15 characters, times,
// scores) and the growing row of dots while it waits.
#include "src/frontend/leaderboard_screen.h"

#include "port/leaderboard.h"
#include "port/store.h"
#include "port/store/local_store.h"
#include "src/core/game_state.h"
#include "src/frontend/screen_effect.h"
#include "src/save/save_record.h"
#include "tools/demodata/leaderboard_writer.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class LeaderboardLayout : public ::testing::Test {
protected:
    std::vector<LeaderboardSprite> Layout(int language = 1) {
        std::vector<LeaderboardSprite> out;
        LeaderboardScreenLayout(lb, language, &out);
        return out;
    }
    // Font cells drawn on one row between two columns.
    static int Glyphs(const std::vector<LeaderboardSprite>& s, float y, float x0, float x1) {
        int n = 0;
        for (const LeaderboardSprite& g : s)
            if (g.picture == 1 && g.y == y && g.x >= x0 && g.x < x1) ++n;
        return n;
    }
    static const LeaderboardSprite* At(const std::vector<LeaderboardSprite>& s, int picture, float x, float y) {
        for (const LeaderboardSprite& g : s)
            if (g.picture == picture && g.x == x && g.y == y) return &g;
        return nullptr;
    }
    QXVLB lb;
};

TEST_F(LeaderboardLayout, ArrowsBlinkOffAfterThirtyFrames) {
    lb.BlinkCounter = 30;
    EXPECT_NE(At(Layout(), 0, 97, 75), nullptr);
    EXPECT_NE(At(Layout(), 0, 522, 75), nullptr);
    lb.BlinkCounter = 31;
    EXPECT_EQ(At(Layout(), 0, 97, 75), nullptr);
    EXPECT_EQ(At(Layout(), 0, 522, 75), nullptr);
}

TEST_F(LeaderboardLayout, BoardTitleCells) {
    const struct {
        int board;
        float s0, t0;
    } cases[] = {{0, 0, 220}, {19, 0, 980}, {20, 512, 60}, {36, 512, 700}};
    for (const auto& c : cases) {
        lb.Board = c.board;
        const auto s = Layout();
        const LeaderboardSprite* title = At(s, 2, 150, 73);
        ASSERT_NE(title, nullptr) << c.board;
        EXPECT_EQ(title->s0, c.s0) << c.board;
        EXPECT_EQ(title->t0, c.t0) << c.board;
        EXPECT_EQ(title->s1 - title->s0, 512) << c.board;
        EXPECT_EQ(title->t1 - title->t0, 40) << c.board;
    }
}

TEST_F(LeaderboardLayout, WaitingDotsGrowWithTheBlink) {
    lb.ScreenState = 4;
    const struct {
        int language, blink, width;
    } cases[] = {{1, 14, 142}, {1, 15, 162}, {1, 29, 162}, {1, 30, 182}, {1, 44, 182}, {1, 45, 202},
                 {0, 0, 142},  {2, 0, 200},  {3, 0, 164},  {4, 0, 107},  {5, 0, 206},  {9, 0, 142}};
    for (const auto& c : cases) {
        lb.BlinkCounter = c.blink;
        const auto s = Layout(c.language);
        const LeaderboardSprite* wait = At(s, 3, 81, 149);
        ASSERT_NE(wait, nullptr);
        EXPECT_EQ(wait->s1, c.width) << c.language << " " << c.blink;
        EXPECT_FLOAT_EQ(wait->w, c.width * 0.667f);
    }
}

TEST_F(LeaderboardLayout, PageRows) {
    lb.ScreenState = 7;
    lb.Board = 0; // a score board
    lb.RowsOnPage = 3;
    lb.Cursor = 2;
    lb.TotalEntries = 37;
    lb.Rows[0] = {1, 21, "ABCDEFGHIJKLMNO", 6203, 123};
    lb.Rows[1] = {2, 22, "ABCDEFGHIJKLMNOP", 0, 0};
    lb.Rows[2] = {3, 23, "A B", 0, 0};
    const auto s = Layout();
    const LeaderboardSprite* bar = At(s, 0, 67, 142 + 48);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Glyphs(s, 57, 458, 640), 6); // "000037"
    EXPECT_EQ(Glyphs(s, 149, 81, 164), 2); // rank 21
    EXPECT_EQ(Glyphs(s, 149, 164, 367), 15);
    EXPECT_EQ(Glyphs(s, 173, 164, 367), 17); // 14 letters and "..."
    EXPECT_EQ(Glyphs(s, 197, 164, 367), 2);  // the space takes no cell
    EXPECT_EQ(Glyphs(s, 149, 367, 468), 8);  // "01:02:03"
    EXPECT_EQ(Glyphs(s, 149, 468, 640), 6);  // "000123"

    lb.Board = 8; // a time board shows no score
    EXPECT_EQ(Glyphs(Layout(), 149, 468, 640), 0);
}

TEST_F(LeaderboardLayout, EmptyBoardMessageOfTheFilter) {
    lb.ScreenState = 8;
    const float tops[] = {68, 340, 204};
    for (int filter = 0; filter < 3; ++filter) {
        lb.Filter = filter;
        const auto s = Layout();
        const LeaderboardSprite* message = At(s, 3, 81, 149);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->t0, tops[filter]);
        EXPECT_EQ(message->t1, tops[filter] + 136);
        EXPECT_EQ(Glyphs(s, 57, 458, 640), 6);
    }
}

// Every sprite is drawn in the fade value of the menu's screen effect, the
// value times 255 (truncated) in all four bytes.
TEST(LeaderboardColour, TheFadeValueInAllFourBytes) {
    const struct {
        float fade;
        std::uint32_t colour;
    } rows[] = {{0.0f, 0x00000000u},    {1.0f / 30.0f, 0x08080808u}, {0.5f, 0x7F7F7F7Fu},
                {29.0f / 30.0f, 0xF6F6F6F6u}, {1.0f, 0xFFFFFFFFu}};
    for (const auto& r : rows) EXPECT_EQ(LeaderboardSpriteColour(r.fade), r.colour) << r.fade;
}

// Opening the screen starts the effect dark and active, with its pictures
// loaded for the screen.
TEST(LeaderboardColour, OpeningStartsTheEffectDark) {
    const ScreenEffectWork savedWork = screenEffectWork;
    screenEffectLevel = 1.0f;
    screenEffectWork.active = 0;
    screenEffectPicture = -1;
    LeaderboardEffectStart();
    EXPECT_EQ(screenEffectLevel, 0.0f);
    EXPECT_EQ(screenEffectWork.active, 1);
    EXPECT_GE(screenEffectPicture, 0);
    screenEffectFree();
    screenEffectWork = savedWork;
}

// The screen steps the effect's fade itself, one 1/30 step a frame from the
// dark start, so that it fades in also where no screen-effect task runs (the
// pause menu of a stage).
TEST(LeaderboardColour, TheScreenFadesTheEffectInItself) {
    testsupport::TempDir folder;
    Magic::Store::LocalStore& store = Magic::Store::LocalStore::Get();
    ASSERT_TRUE(store.Init(folder.path()));
    ASSERT_TRUE(store.LoggedOn());
    StoreHooksRegister();
    const ScreenEffectWork savedWork = screenEffectWork;
    screenEffectWork.active = 0;
    screenEffectLevel = 0.5f;
    {
        QXVLB lb;
        lb.ScreenUpdate(); // opens: dark and active
        EXPECT_EQ(screenEffectLevel, 0.0f);
        lb.ScreenUpdate();
        lb.ScreenUpdate();
        EXPECT_FLOAT_EQ(screenEffectLevel, 2.0f / 30.0f);
        EXPECT_EQ(screenEffectWork.busy, 1);
    }
    screenEffectFree();
    screenEffectWork = savedWork;
    screenEffectLevel = 0.0f;
    QXVLBGameHooksSet(nullptr);
    StoreGameHooksSet(nullptr);
    store.Shutdown();
}

} // namespace

// The store compares the account a save was written for with its own: the
// game answers with the live record's owner word.
TEST(StoreHooks, TheSaveOwnerIsTheLiveRecordsOwnerWord) {
    StoreHooksRegister();
    ASSERT_NE(StoreGameHooksGet().saveOwner, nullptr);
    std::uint8_t kept[5];
    std::memcpy(kept, SaveRecordData + kSaveRecordOwner - 1, sizeof kept);
    const std::uint8_t owner[4] = {0x01, 0x02, 0x03, 0x04};
    std::memcpy(SaveRecordData + kSaveRecordOwner, owner, sizeof owner);
    EXPECT_EQ(StoreGameHooksGet().saveOwner(), 0x04030201u);
    SaveRecordData[kSaveRecordOwner - 1] = 0xFF; // the byte before is not read
    EXPECT_EQ(StoreGameHooksGet().saveOwner(), 0x04030201u);
    std::memcpy(SaveRecordData + kSaveRecordOwner - 1, kept, sizeof kept);
}

// The uploads come from the live record: a stage row's first ranking entry
// of mission block 0 (its best score and best time), the kart rows and the
// course and boss rows as times with score 0.
TEST(StoreHooks, UploadsAreTheRecordsBestResults) {
    static std::uint8_t kept[kSaveRecordSize];
    std::memcpy(kept, SaveRecordData, kSaveRecordSize);
    std::memset(SaveRecordData, 0, kSaveRecordSize);
    auto best = [](std::size_t rowOffset, std::int32_t score, int m, int s, int h) {
        std::uint8_t* e = SaveRecordData + rowOffset + kStageRowRanking;
        std::memcpy(e + 4, &score, sizeof score);
        e[8] = static_cast<std::uint8_t>(m);
        e[9] = static_cast<std::uint8_t>(s);
        e[10] = static_cast<std::uint8_t>(h);
    };
    auto stage = [](int row) { return kSaveRecordStageRows + kStageRowSize * static_cast<std::size_t>(row); };
    best(stage(13), 12345, 1, 2, 3);         // board 0
    best(stage(7), 99999999, 29, 59, 99);    // board 7
    best(stage(60), 500, 2, 0, 0);           // board 8, the kart row: no score
    best(stage(23), 7, 0, 0, 1);             // board 9
    best(stage(4), 40, 0, 1, 0);             // board 24
    best(stage(61), 500, 0, 0, 9);           // board 25
    best(stage(34), 3434, 30, 0, 0);         // board 30
    best(stage(13) + kRankingMissionSize, 1, 0, 0, 1); // mission block 1 is not read
    SaveRecordData[kSaveRecordCourseRows + kCourseRowSize * 1 + 0] = 0;
    SaveRecordData[kSaveRecordCourseRows + kCourseRowSize * 1 + 1] = 59;
    SaveRecordData[kSaveRecordCourseRows + kCourseRowSize * 1 + 2] = 99;
    best(kSaveRecordBossRows + kStageRowSize * 2, 800, 3, 4, 5); // board 36

    QXVLBUpload up[QXVLB::kBoards];
    for (QXVLBUpload& u : up) u = {-1, -1};
    LeaderboardCollectUploads(up);
    const struct {
        int board, score, time;
    } cases[] = {{0, 12345, 6203},  {7, 99999999, 179999}, {8, 0, 12000}, {9, 7, 1},    {24, 40, 100},
                 {25, 0, 9},        {30, 3434, 180000},    {1, 0, 0},     {31, 0, 0},   {32, 0, 5999},
                 {33, 0, 0},        {36, 0, 18405}};
    for (const auto& c : cases) {
        EXPECT_EQ(up[c.board].score, c.score) << c.board;
        EXPECT_EQ(up[c.board].time, c.time) << c.board;
    }
    for (const QXVLBUpload& u : up) EXPECT_NE(u.time, -1) << "every board is filled";
    std::memcpy(SaveRecordData, kept, kSaveRecordSize);
}

// The demo pictures name each board for the stage whose best it ranks: a
// clear of the second story's first stage (11) lands on the seventeenth
// board, whose store name counts boards ("LBBOARD_DARK1"), so its title must
// say "STAGE 11", not a story and board number a player would take for
// another stage. Each stage row gets a best of its own; the board that
// uploads it must carry that stage's name; the kart rows their race's.
TEST(StoreHooks, EachBoardIsNamedForTheStageItRanks) {
    static std::uint8_t kept[kSaveRecordSize];
    std::memcpy(kept, SaveRecordData, kSaveRecordSize);
    std::memset(SaveRecordData, 0, kSaveRecordSize);
    for (int row = 0; row <= 61; ++row) {
        std::uint8_t* e = SaveRecordData + kSaveRecordStageRows + kStageRowSize * static_cast<std::size_t>(row) +
                          kStageRowRanking;
        const std::int32_t score = 1000 + row;
        std::memcpy(e + 4, &score, sizeof score);
        e[10] = static_cast<std::uint8_t>(row >= 60 ? row - 59 : 1); // hundredths: the kart rows' mark
    }
    QXVLBUpload up[QXVLB::kBoards];
    LeaderboardCollectUploads(up);
    int named = 0;
    for (int board = 0; board < 31; ++board) {
        const std::string label = demodata::LeaderboardBoardLabel(board);
        if (up[board].score == 0) {
            EXPECT_EQ(label, "KART RACE " + std::to_string(up[board].time)) << board;
            continue;
        }
        EXPECT_EQ(label, "STAGE " + std::to_string(up[board].score - 1000)) << board;
        ++named;
    }
    EXPECT_EQ(named, 29);
    EXPECT_EQ(demodata::LeaderboardBoardLabel(16), "STAGE 11");
    EXPECT_EQ(demodata::LeaderboardBoardLabel(1), "STAGE 16");
    const struct {
        int board;
        const char* label;
    } last[] = {{31, "KART BEGINNER"}, {33, "KART EXPERT"}, {34, "BOSSES HERO"}, {36, "BOSSES ALL"}, {37, ""},
                {-1, ""}};
    for (const auto& c : last) EXPECT_EQ(demodata::LeaderboardBoardLabel(c.board), c.label) << c.board;
    std::memcpy(SaveRecordData, kept, kSaveRecordSize);
}
