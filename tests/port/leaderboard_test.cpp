// Leaderboards: the board look-up, uploads of better and worse results, a
// board without a handle, and the screen's paging and filters over a board of
// 37 entries.
#include "tests/port/store_rig.h"

#include <string>
#include <vector>

namespace {

using storerig::rec;
using Magic::Store::LeaderboardEntry;

class Leaderboards : public storerig::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        LookUp();
    }
    // The look-up chain finds one board a frame.
    void LookUp() {
        Frames(QXVLB::kBoards + 2);
        ASSERT_EQ(lb().FindIndex, QXVLB::kBoards);
    }
    QXVLB& lb() { return *QXVLB_GetInstance(); }
    // Uploads the recorded results and runs the machine until it rests.
    void UploadAll() {
        lb().UploadStart();
        for (int i = 0; i < 200 && lb().UploadState != 0; ++i) Frame();
        Frames(2);
        ASSERT_EQ(lb().UploadState, 0);
    }
    // The account's entry on board `index`: {score, detail 0, detail 1}, or
    // an empty vector when it has none.
    std::vector<int> Own(int index) {
        const std::uint64_t call = store().DownloadLeaderboardEntries(lb().BoardHandles[index], 1, 0, 0);
        store().RunCallbacks();
        LeaderboardEntry e{};
        int details[2] = {};
        if (!store().GetDownloadedEntry(call, 0, &e, details, 2)) return {};
        return {e.score, details[0], details[1]};
    }
    // One screen frame with the given presses, then the frame's poll and pump.
    int Screen(std::uint32_t pressed = 0) {
        ConsolePads[0].pressed = pressed;
        const int closed = lb().ScreenUpdate();
        Frame();
        return closed;
    }
    // Frames until the screen shows a page or its empty message.
    void Settle() {
        for (int i = 0; i < 20 && lb().ScreenState != 7 && lb().ScreenState != 8; ++i) Screen();
    }
    // Board 0 with 36 other players (scores 100 to 3600) and this account at `rank`.
    void Fill(int rank) {
        const char* name = QXVLBBoardName(0);
        for (int k = 1; k <= 36; ++k)
            store().AddEntry(name, 1000 + k, 100 * k, 10 * k, 100 * k, std::string("P").append(std::to_string(k)).c_str());
        if (rank > 0) store().AddEntry(name, store().UserId(), 100 * (37 - rank) + 50, 1234, 0, nullptr);
    }
};

TEST_F(Leaderboards, LookUpFindsEveryBoardByName) {
    for (int i = 0; i < QXVLB::kBoards; ++i) {
        ASSERT_NE(lb().BoardHandles[i], 0u) << i;
        EXPECT_EQ(store().GetLeaderboardName(lb().BoardHandles[i]), QXVLBBoardName(i));
    }
    EXPECT_STREQ(QXVLBBoardName(8), "LBBOARD_HERO9");
    EXPECT_STREQ(QXVLBBoardName(30), "LBBOARD_FINAL");
    EXPECT_STREQ(QXVLBBoardName(36), "LBBOARD_BOSS_ATTACK_ALL");
}

TEST_F(Leaderboards, TimeBoards) {
    for (int i = 0; i < QXVLB::kBoards; ++i)
        EXPECT_EQ(QXVLBIsTimeBoard(i), i == 8 || i == 25 || i >= 31) << i;
}

// Results of 0 and of 30 minutes or more are not posted; the better of the
// stored and the new result stays; time boards keep the lowest time.
TEST_F(Leaderboards, UploadsKeepTheBestResult) {
    rec.uploads[0] = {5000, 12000};
    rec.uploads[1] = {9000, 0};
    rec.uploads[2] = {9000, 180000};
    rec.uploads[3] = {7000, 179999};
    rec.uploads[8] = {300, 9000};
    UploadAll();
    EXPECT_EQ(Own(0), (std::vector<int>{5000, 12000, 5000}));
    EXPECT_TRUE(Own(1).empty());
    EXPECT_TRUE(Own(2).empty());
    EXPECT_EQ(Own(3), (std::vector<int>{7000, 179999, 7000}));
    EXPECT_EQ(Own(8), (std::vector<int>{9000, 9000, 0}));

    rec.uploads[0] = {4000, 11000}; // worse score
    rec.uploads[8] = {0, 9500};     // worse time
    UploadAll();
    EXPECT_EQ(Own(0), (std::vector<int>{5000, 12000, 5000}));
    EXPECT_EQ(Own(8), (std::vector<int>{9000, 9000, 0}));

    rec.uploads[0] = {6000, 13000};
    rec.uploads[8] = {0, 8999};
    UploadAll();
    EXPECT_EQ(Own(0), (std::vector<int>{6000, 13000, 6000}));
    EXPECT_EQ(Own(8), (std::vector<int>{8999, 8999, 0}));

    Restart();
    LookUp();
    EXPECT_EQ(Own(0), (std::vector<int>{6000, 13000, 6000}));
}

// A board that was never found is passed over; the boards after it are
// posted and the machine comes to rest, so the next upload runs too.
TEST_F(Leaderboards, BoardWithoutHandleIsSkipped) {
    rec.uploads[5] = {100, 100};
    rec.uploads[6] = {200, 200};
    const std::uint64_t handle5 = lb().BoardHandles[5];
    lb().BoardHandles[5] = 0;
    UploadAll();
    EXPECT_EQ(Own(6), (std::vector<int>{200, 200, 200}));
    lb().BoardHandles[5] = handle5;
    EXPECT_TRUE(Own(5).empty());
    rec.uploads[7] = {300, 300};
    UploadAll();
    EXPECT_EQ(Own(5), (std::vector<int>{100, 100, 100}));
    EXPECT_EQ(Own(7), (std::vector<int>{300, 300, 300}));
}

// A damaged file is read as empty and left alone until an upload writes a
// whole new one.
TEST_F(Leaderboards, DamagedFileIsReadAsEmptyAndKeptUntilAnUpload) {
    rec.uploads[0] = {5000, 100};
    UploadAll();
    const std::vector<unsigned char> cut = {'Z', 'S', 'L', '1', 37, 0, 0, 0, 'L', 'B'};
    Restart();
    const std::string path = dir.Write("resource/gd_PC/SAVEDATA/store_leaderboards", cut);
    Restart();
    LookUp();
    EXPECT_TRUE(Own(0).empty());
    EXPECT_EQ(testsupport::ReadFile(path), cut);
    rec.uploads[0] = {10, 100};
    UploadAll();
    Restart();
    LookUp();
    EXPECT_EQ(Own(0), (std::vector<int>{10, 100, 10}));
}

TEST_F(Leaderboards, UploadForOwnerOnlyForTheAccountsSave) {
    rec.uploads[0] = {5000, 100};
    rec.owner = StoreAccountNumber + 1;
    lb().UploadForOwner();
    EXPECT_EQ(lb().UploadState, 0);
    rec.owner = StoreAccountNumber;
    lb().UploadForOwner();
    EXPECT_EQ(lb().UploadState, 1);
}

TEST_F(Leaderboards, ScreenPagesThroughABoard) {
    Fill(20);
    Settle();
    ASSERT_EQ(lb().ScreenState, 7);
    EXPECT_EQ(lb().TotalEntries, 37);
    EXPECT_EQ(lb().RowsOnPage, 10);
    EXPECT_EQ(lb().FirstRank, 1);
    EXPECT_EQ(lb().LastRank, 10);
    EXPECT_EQ(lb().OwnRank, 20);
    EXPECT_EQ(lb().Rows[0].rank, 1);
    EXPECT_EQ(lb().Rows[0].name, "P36");
    EXPECT_EQ(lb().Rows[0].score, 3600);
    EXPECT_EQ(lb().Rows[0].time, 360); // the first extra value

    rec.effects.clear();
    Screen(kPadUp); // first row of the first page
    EXPECT_EQ(lb().Cursor, 0);
    for (int i = 0; i < 9; ++i) Screen(kPadDown);
    EXPECT_EQ(lb().Cursor, 9);
    Screen(kPadDown);
    EXPECT_EQ(lb().FirstRank, 11);
    EXPECT_EQ(lb().Cursor, 0);
    Settle();
    EXPECT_EQ(lb().Rows[9].rank, 20);
    EXPECT_EQ(lb().Rows[9].userId, store().UserId());
    EXPECT_EQ(lb().Rows[9].time, 1234);
    Screen(kPadUp); // back over the page's top
    EXPECT_EQ(lb().FirstRank, 1);
    EXPECT_EQ(lb().Cursor, 9);
    Settle();
    EXPECT_EQ(lb().Cursor, 9);
    std::vector<int> expected = {0x800a};
    expected.insert(expected.end(), 11, 0x8000);
    EXPECT_EQ(rec.effects, expected);

    lb().FirstRank = 21;
    lb().ScreenState = 3;
    Settle();
    Screen(kPadDown); // to page 31-37
    Settle();
    EXPECT_EQ(lb().FirstRank, 31);
    EXPECT_EQ(lb().RowsOnPage, 7);
    EXPECT_EQ(lb().LastRank, 37);
    for (int i = 0; i < 6; ++i) Screen(kPadDown);
    EXPECT_EQ(lb().Cursor, 6);
    rec.effects.clear();
    Screen(kPadDown); // nothing below rank 37
    EXPECT_EQ(lb().Cursor, 6);
    EXPECT_EQ(lb().FirstRank, 31);
    EXPECT_EQ(lb().ScreenState, 7);
    EXPECT_EQ(rec.effects, (std::vector<int>{0x800a}));
}

TEST_F(Leaderboards, ScreenBoardsWrapBothWays) {
    // Presses are read only once a page (or the empty message) is up.
    const auto press = [this](std::uint32_t button) {
        Settle();
        Screen(button);
        EXPECT_EQ(lb().ScreenState, 3);
    };
    press(kPadLeft);
    EXPECT_EQ(lb().Board, 36);
    press(kPadRight);
    EXPECT_EQ(lb().Board, 0);
    press(kPadLeft);
    press(kPadLeft);
    EXPECT_EQ(lb().Board, 35);
    press(kPadRight);
    press(kPadRight);
    EXPECT_EQ(lb().Board, 0);
}

struct AroundCase {
    int rank;
    int firstRank;
    int cursor;
};

class AroundThePlayer : public Leaderboards, public ::testing::WithParamInterface<AroundCase> {};

// The around-the-player filter opens on the page holding the player's rank.
TEST_P(AroundThePlayer, OpensOnThePlayersPage) {
    Fill(GetParam().rank);
    Settle();
    Screen(kPadX);
    Settle();
    Screen(kPadX);
    ASSERT_EQ(lb().Filter, 2);
    Settle();
    ASSERT_EQ(lb().ScreenState, 7);
    EXPECT_EQ(lb().FirstRank, GetParam().firstRank);
    EXPECT_EQ(lb().Cursor, GetParam().cursor);
    EXPECT_EQ(lb().Rows[lb().Cursor].userId, store().UserId());
}

INSTANTIATE_TEST_SUITE_P(Ranks, AroundThePlayer,
                         ::testing::Values(AroundCase{1, 1, 0}, AroundCase{9, 1, 8}, AroundCase{10, 1, 9},
                                           AroundCase{11, 11, 0}, AroundCase{20, 11, 9}, AroundCase{21, 21, 0},
                                           AroundCase{37, 31, 6}));

TEST_F(Leaderboards, FriendsListOnlyThisAccountAndAroundWithoutEntryIsEmpty) {
    Fill(5);
    Settle();
    Screen(kPadX);
    Settle();
    ASSERT_EQ(lb().Filter, 1);
    EXPECT_EQ(lb().ScreenState, 7);
    EXPECT_EQ(lb().TotalEntries, 1);
    EXPECT_EQ(lb().RowsOnPage, 1);
    EXPECT_EQ(lb().Rows[0].rank, 5);

    Screen(kPadRight); // board 1 has no entry of this account
    Settle();
    EXPECT_EQ(lb().ScreenState, 8);
    Screen(kPadX);
    Settle();
    EXPECT_EQ(lb().Filter, 2);
    EXPECT_EQ(lb().ScreenState, 8);
}

TEST_F(Leaderboards, TimeBoardRowsShowTheRankedTime) {
    store().AddEntry(QXVLBBoardName(8), 2000, 4500, 4500, 0, "Fast");
    store().AddEntry(QXVLBBoardName(8), 2001, 3000, 3000, 0, "Faster");
    Settle();
    lb().Board = 8;
    lb().ScreenState = 3;
    Settle();
    ASSERT_EQ(lb().Board, 8);
    ASSERT_EQ(lb().ScreenState, 7);
    EXPECT_EQ(lb().Rows[0].name, "Faster");
    EXPECT_EQ(lb().Rows[0].time, 3000);
    EXPECT_EQ(lb().Rows[0].score, 0);
    EXPECT_EQ(lb().Rows[1].time, 4500);
}

TEST_F(Leaderboards, LeavingUploadsForTheOwnerAndResets) {
    rec.owner = StoreAccountNumber;
    rec.uploads[0] = {700, 800};
    Settle();
    Screen(kPadRight);
    Settle();
    EXPECT_EQ(Screen(kPadB), 1);
    EXPECT_EQ(lb().ScreenOpen, 0);
    EXPECT_EQ(lb().Board, 0);
    EXPECT_EQ(lb().ScreenState, 0);
    EXPECT_EQ(rec.effects.back(), 0x8009);
    Frames(5);
    EXPECT_EQ(Own(0), (std::vector<int>{700, 800, 700}));
}

TEST_F(Leaderboards, LeavingUploadsNothingForAnotherSave) {
    rec.owner = StoreAccountNumber + 1;
    rec.uploads[0] = {700, 800};
    Settle();
    EXPECT_EQ(Screen(kPadB), 1);
    Frames(5);
    EXPECT_TRUE(Own(0).empty());
}

TEST_F(Leaderboards, SignedOutClosesAtOnce) {
    Settle();
    store().SetConnected(false);
    EXPECT_EQ(lb().ScreenUpdate(), 1);
    EXPECT_EQ(lb().ScreenState, 0);
}

TEST(LeaderboardPictures, NamesFollowTheTextLanguage) {
    EXPECT_EQ(QXVLBPictureName(0, 1), "QXV\\leaderboards\\leaderboard_bg.png");
    EXPECT_EQ(QXVLBPictureName(1, 3), "QXV\\leaderboards\\leaderboard_font.png");
    const char* letters[] = {"j", "e", "f", "s", "g", "i", "e", "e"};
    for (int language = 0; language < 8; ++language) {
        EXPECT_EQ(QXVLBPictureName(2, language),
                  std::string("QXV\\leaderboards\\leaderboard_text_") + letters[language] + ".png");
        EXPECT_EQ(QXVLBPictureName(3, language),
                  std::string("QXV\\leaderboards\\leaderboard_message_") + letters[language] + ".png");
    }
}

// The pictures load with the first reset and are released once with the
// object; screens opened and left in between load nothing more.
TEST_F(Leaderboards, PicturesLoadOnceAndAreReleasedWithTheObject) {
    QXVLB* lb = QXVLB_GetInstance();
    EXPECT_EQ(rec.pictureLoads, 1);
    lb->ScreenReset();
    lb->ScreenReset();
    EXPECT_EQ(rec.pictureLoads, 1);
    EXPECT_EQ(rec.pictureReleases, 0);
    QXVLB_Destroy();
    EXPECT_EQ(rec.pictureReleases, 1);
    QXVLB_Destroy();
    EXPECT_EQ(rec.pictureReleases, 1);
}

} // namespace
