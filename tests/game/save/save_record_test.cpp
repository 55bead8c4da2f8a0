// Save record: the checksum, a filled record through a file and back, every
// damaged form read as damaged with the live record untouched, a probe, a
// failed write keeping the old file, the ranking rows, emblems and rewards.
#include "port/sound/sound_system.h"
#include "src/save/save_record.h"

#include "port/sound/adx.h"
#include "port/sound/sound_links.h"
#include "src/app/sound_links.h"

#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/hud/score.h"
#include "src/save/card.h"
#include "src/stage/stage_setup.h"
#include "src/stage/story.h"
#include "src/stage/two_player.h"
#include "tests/game/save_card_fixture.h"

#include <cstring>
#include <filesystem>

namespace {

using savetest::SaveCardTest;

std::uint32_t U32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint8_t* Row(int row) { return SaveRecordData + kSaveRecordStageRows + kStageRowSize * row; }

TEST(SaveRecordChecksumTest, AddsTheBytesFromFourToTheEndUnsigned) {
    static std::uint8_t record[kSaveRecordSize];
    std::memset(record, 0, sizeof record);
    record[0] = 9;  // the checksum word itself never counts
    record[3] = 0xFF;
    record[4] = 1;
    record[100] = 200;
    record[kSaveRecordSize - 1] = 0xFF;
    EXPECT_EQ(SaveRecordChecksum(record), 1u + 200u + 255u);
    std::memset(record, 0xFF, sizeof record);
    EXPECT_EQ(SaveRecordChecksum(record), 255u * (kSaveRecordSize - 4));
}

TEST_F(SaveCardTest, AFilledRecordGoesThroughItsFileAndBack) {
    SaveRecordNew();
    PlayerLives[0] = 7;
    PlayerLives[1] = -2;
    TwoPlayerWins[0] = 12;
    TwoPlayerWins[1] = 999;
    TotalRings = 123456;
    SoundMono = 1;
    VoiceLanguage = 0;
    VibrationEnabled = 1;
    RowSelectIndex = 6;
    EventFlags[0] = 1;
    EventFlags[9] = 1;
    EventFlags[609] = 1;
    StoryBlock[200] = 0x5A;
    StoryKind = 2;
    StoryStep = 4;
    ASSERT_EQ(SaveRecordUpdate(), 1);

    const auto file = SaveFile();
    ASSERT_EQ(file.size(), static_cast<std::size_t>(kCardFileSize));
    const std::uint8_t* record = file.data() + kCardRecordOffset;
    EXPECT_EQ(U32(record), SaveRecordChecksum(record));
    EXPECT_EQ(record[kSaveRecordStoryProgress + 1], 5);  // story 2 reached step 4
    EXPECT_EQ(U32(record + kSaveRecordSaveCount), 1u);
    // The flags are packed to bits: flag i is bit i & 7 of byte i >> 3.
    EXPECT_EQ(record[kSaveRecordEventBits + 0], 0x01);
    EXPECT_EQ(record[kSaveRecordEventBits + 1], 0x02);
    EXPECT_EQ(record[kSaveRecordEventBits + 76], 0x02);
    EXPECT_EQ(std::memcmp(record, SaveRecordCommitted, kSaveRecordSize), 0);

    // Wipe the game state, then load it back.
    PlayerLives[0] = PlayerLives[1] = 0;
    TwoPlayerWins[0] = TwoPlayerWins[1] = 0;
    TotalRings = 0;
    SoundMono = VibrationEnabled = 0;
    VoiceLanguage = 1;
    RowSelectIndex = 0;
    std::memset(EventFlags, 0, sizeof EventFlags);
    std::memset(StoryBlock, 0, sizeof StoryBlock);
    ASSERT_EQ(SaveRecordLoad(0), 1);
    EXPECT_EQ(PlayerLives[0], 7);
    EXPECT_EQ(PlayerLives[1], -2);
    EXPECT_EQ(TwoPlayerWins[0], 12);
    EXPECT_EQ(TwoPlayerWins[1], 999);
    EXPECT_EQ(TotalRings, 123456u);
    EXPECT_EQ(SoundMono, 1);
    EXPECT_EQ(VoiceLanguage, 0);
    EXPECT_EQ(VibrationEnabled, 1);
    EXPECT_EQ(RowSelectIndex, 6);
    EXPECT_EQ(EventFlags[0], 1);
    EXPECT_EQ(EventFlags[9], 1);
    EXPECT_EQ(EventFlags[8], 0);
    EXPECT_EQ(EventFlags[609], 1);
    EXPECT_EQ(StoryBlock[200], 0x5A);
    EXPECT_EQ(StoryKind, 2);
    EXPECT_EQ(SaveCount, 1u);
}

TEST_F(SaveCardTest, TheKeepFlagsLeaveTheirPartsOfTheGameState) {
    SaveRecordNew();
    PlayerLives[0] = 7;
    EventFlags[5] = 1;
    StoryBlock[300] = 3;
    ASSERT_EQ(SaveRecordUpdate(), 1);
    PlayerLives[0] = 1;
    EventFlags[5] = 0;
    StoryBlock[300] = 0;
    ASSERT_EQ(SaveRecordLoad(kSaveLoadKeepOptions | kSaveLoadKeepFlags), 1);
    EXPECT_EQ(PlayerLives[0], 1);
    EXPECT_EQ(EventFlags[5], 0);
    EXPECT_EQ(StoryBlock[300], 3);
    ASSERT_EQ(SaveRecordLoad(kSaveLoadKeepStory), 1);
    EXPECT_EQ(PlayerLives[0], 7);
    EXPECT_EQ(EventFlags[5], 1);
}

TEST_F(SaveCardTest, EveryDamagedFileReadsAsDamagedAndLeavesTheLiveRecord) {
    WriteValidSave(0x42);
    const auto good = SaveFile();
    struct Case {
        const char* what;
        std::size_t size;       // the file's length
        std::size_t flip;       // a byte to change (0 none)
    };
    const Case cases[] = {
        {"empty", 0, 0},
        {"cut at the record's start", kCardRecordOffset, 0},
        {"cut inside the record", kCardRecordOffset + 100, 0},
        {"one byte short", kCardFileSize - 1, 0},
        {"one byte long", kCardFileSize + 1, 0},
        {"a record byte flipped", kCardFileSize, kCardRecordOffset + 100},
        {"the checksum changed by one", kCardFileSize, kCardRecordOffset},
        {"the last record byte flipped", kCardFileSize, kCardRecordOffset + kSaveRecordSize - 1},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = good;
        bytes.resize(c.size, 0);
        if (c.flip) bytes[c.flip] = static_cast<unsigned char>(bytes[c.flip] + 1);
        dir.Write(SaveFileName + 2, bytes);
        std::memset(SaveRecordData, 0x77, kSaveRecordSize);
        PlayerLives[0] = 3;
        EmblemCount = 9;
        EXPECT_EQ(SaveRecordLoad(0), 2) << c.what;
        EXPECT_EQ(SaveRecordData[0], 0x77) << c.what;
        EXPECT_EQ(SaveRecordData[kSaveRecordSize - 1], 0x77) << c.what;
        EXPECT_EQ(PlayerLives[0], 3) << c.what;
        EXPECT_EQ(EmblemCount, 9) << c.what;
    }
    // The whole file loads; a missing one is "no file".
    dir.Write(SaveFileName + 2, good);
    EXPECT_EQ(SaveRecordLoad(0), 1);
    EXPECT_EQ(SaveRecordData[100], 0x42);
    EXPECT_EQ(EmblemCount, 0x42);
    std::filesystem::remove(SavePath());
    EXPECT_EQ(SaveRecordLoad(0), 0);
}

TEST_F(SaveCardTest, AProbeVerifiesASlotWithoutTouchingTheLiveRecord) {
    SaveFileNameS(2);
    WriteValidSave(0x31);
    SaveFileNameS(1);
    std::memset(SaveRecordData, 0x11, kSaveRecordSize);
    SaveFileNameS(2);
    EXPECT_EQ(SaveRecordLoad(kSaveLoadProbe), 1);
    EXPECT_EQ(SaveRecordData[100], 0x11);
    EXPECT_EQ(SaveRecordRead[100], 0x31);
}

TEST_F(SaveCardTest, AFailedWriteKeepsTheOldFileAndUndoesTheCommittedCopy) {
    SaveRecordNew();
    PlayerLives[0] = 5;
    ASSERT_EQ(SaveRecordUpdate(), 1);
    const auto before = SaveFile();
    std::uint8_t committed[kSaveRecordSize];
    std::memcpy(committed, SaveRecordCommitted, kSaveRecordSize);

    // The replacement cannot be made beside the file: as a full disk or a
    // crash before the rename, the old save must stay whole.
    BlockReplacement();
    PlayerLives[0] = 9;
    EXPECT_EQ(SaveRecordUpdate(), 0);
    EXPECT_EQ(CardStatus, kCardWriteFailed);
    EXPECT_EQ(SaveFile(), before);
    EXPECT_EQ(std::memcmp(SaveRecordCommitted, committed, kSaveRecordSize), 0);
    // The record keeps the save's changes.
    std::int16_t lives;
    std::memcpy(&lives, SaveRecordData + kSaveRecordLives, sizeof lives);
    EXPECT_EQ(lives, 9);
}

TEST_F(SaveCardTest, NoSlotSavesNothingAndReportsSuccess) {
    SaveSlot = -1;
    EXPECT_EQ(SaveRecordUpdate(), 1);
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
}

TEST_F(SaveCardTest, ANewRecordHoldsItsDefaults) {
    StageFrameCounter = 1234;
    // What an earlier game left: the new record replaces all of it.
    TwoPlayerWins[0] = 3;
    TwoPlayerWins[1] = 5;
    TotalRings = 77;
    RowSelectIndex = 2;
    SaveCount = 9;
    CarriedWord = 1;
    PlayerLives[1] = 1;
    SaveRecordNew();
    EXPECT_EQ(TwoPlayerWins[0], 0);
    EXPECT_EQ(TwoPlayerWins[1], 0);
    EXPECT_EQ(TotalRings, 0u);
    EXPECT_EQ(RowSelectIndex, 0);
    EXPECT_EQ(SaveCount, 0u);
    EXPECT_EQ(CarriedWord, 1234u);
    EXPECT_EQ(PlayerLives[1], 4);
    EXPECT_EQ(U32(SaveRecordData + kSaveRecordCarried), 1234u);
    for (int row : {0, 33, 61}) {
        for (int m = 0; m < 5; ++m) {
            const std::uint8_t* block = Row(row) + kStageRowRanking + kRankingMissionSize * m;
            EXPECT_EQ(block[8], 30);
            EXPECT_EQ(block[12 + 8], 40);
            EXPECT_EQ(block[24 + 8], 50);
        }
    }
    const std::uint8_t* boss = SaveRecordData + kSaveRecordBossRows + kStageRowSize * 2 + kStageRowRanking;
    EXPECT_EQ(boss[8], 60);
    EXPECT_EQ(boss[20], 70);
    EXPECT_EQ(boss[32], 80);
    EXPECT_EQ(SaveRecordData[kSaveRecordCourseRows + 13 + 8], 50);
    // Upgrade bits 27 and 144 are set; 28 is not.
    EXPECT_EQ(StoryBlock[kStoryBlockUpgrades + 3], 0x08);
    EXPECT_EQ(StoryBlock[kStoryBlockUpgrades + 18] & 0x01, 0x01);
    EXPECT_EQ(PlayerLives[0], 4);
    EXPECT_EQ(EmblemCount, 0);
}

// The music tracks heard share the story block's 256-bit area: a new record
// starts with its preset tracks heard, a track played lands in the record's
// copy of the block, and a loaded record brings its tracks back.
TEST_F(SaveCardTest, HeardTracksTravelWithTheStoryBlock) {
    std::uint8_t* const heardBefore = SoundLinks.heardFlags;
    SoundLinksInstall();
    SaveRecordNew();
    EXPECT_NE(BgmWasHeard("vobi_g_bgm_n.adx"), 0) << "track 27, preset in a new record";
    EXPECT_EQ(BgmWasHeard("vobi_g_bgm_h.adx"), 0) << "track 26";
    EXPECT_EQ(BgmWasHeard("title.adx"), 0) << "track 152";
    BgmMarkHeard("TITLE.ADX");
    SaveRecordCollect();
    EXPECT_EQ(SaveRecordData[kSaveRecordStoryBlock + kStoryBlockUpgrades + 19] & 0x01, 0x01);
    EXPECT_EQ(SaveRecordUpdate(), 1);
    StoryBlock[kStoryBlockUpgrades + 19] = 0;
    EXPECT_EQ(BgmWasHeard("title.adx"), 0);
    ASSERT_EQ(SaveRecordLoad(0), 1);
    EXPECT_NE(BgmWasHeard("title.adx"), 0);
    SoundLinks.heardFlags = heardBefore;
}

// --- Stage results ---

TEST_F(SaveCardTest, StageResultsKeepThreeBestOfEachListApart) {
    SaveRecordNew();
    StageNumber = 13;
    MissionNumber = 1;
    const auto entries = [] { return Row(13) + kStageRowRanking + kRankingMissionSize; };
    const auto score = [&](int e) {
        std::int32_t v;
        std::memcpy(&v, entries() + 12 * e + 4, sizeof v);
        return v;
    };
    struct Case {
        int score;
        int expected[3];
    };
    // Strictly higher moves up; an equal score goes below.
    const Case cases[] = {
        {500, {500, 0, 0}}, {700, {700, 500, 0}}, {500, {700, 500, 500}},
        {600, {700, 600, 500}}, {700, {700, 700, 600}}, {100, {700, 700, 600}},
    };
    for (const Case& c : cases) {
        PlayerRings[0] = 0;
        StageTime = {50, 0, 0};
        ASSERT_EQ(StageResultRecord(c.score), 1);
        for (int e = 0; e < 3; ++e) EXPECT_EQ(score(e), c.expected[e]) << c.score << " entry " << e;
    }
    // Times: lower first; hundredths = frames x 100 x 0.01666 truncated.
    StageTime = {0, 30, 59};  // 98 hundredths
    StageResultRecord(0);
    EXPECT_EQ(entries()[8], 0);
    EXPECT_EQ(entries()[9], 30);
    EXPECT_EQ(entries()[10], 98);
    EXPECT_EQ(entries()[12 + 8], 30);  // the default 30:00:00 moved down
    EXPECT_EQ(SaveRecordData[kSaveRecordLastStage], 13);
}

TEST_F(SaveCardTest, GradesOnlyRiseAndSomeStagesShareOrHaveNoRow) {
    SaveRecordNew();
    MissionNumber = 0;
    struct Case {
        int stage, rank, row, grade;
        int result;
    };
    const Case cases[] = {
        {13, 2, 13, 3, 1},
        {13, 0, 13, 3, 1},  // a lower rank keeps the grade
        {13, 4, 13, 5, 1},
        {33, 1, 34, 2, 1},
        {38, 3, 34, 4, 1},  // stages 33 to 38 share row 34
        {31, 4, 31, 0, 1},  // stage 31 never changes its grades
        {59, 0, 59, 1, 1},
        {60, 4, -1, 0, 0},  // no row
    };
    for (const Case& c : cases) {
        StageNumber = static_cast<std::int16_t>(c.stage);
        HudCounters.rankLetter = static_cast<std::uint8_t>(c.rank);
        EXPECT_EQ(StageResultRecord(0), c.result) << c.stage;
        if (c.row >= 0) {
            EXPECT_EQ(Row(c.row)[0], c.grade) << c.stage;
        }
    }
    // The kart: row 61 for character 5, else row 60.
    StageNumber = 70;
    HudCounters.rankLetter = 1;
    Player1Character = kCharSorla;
    StageResultRecord(0);
    EXPECT_EQ(Row(61)[0], 2);
    Player1Character = kCharVexon;
    StageResultRecord(0);
    EXPECT_EQ(Row(60)[0], 2);
}

TEST_F(SaveCardTest, EmblemsAreCountedAndTheLastRewardIsGivenOnce) {
    SaveRecordNew();
    Row(13)[0] = 1;
    Row(60)[4] = 2;
    SaveRecordData[kSaveRecordRaceEmblems2 + 3] = 1;
    SaveRecordData[kSaveRecordCourseRows + 13 + 12] = 1;
    Row(31)[0] = 1;  // not an emblem row
    Row(0)[0] = 1;
    EXPECT_EQ(UnlockRewardsCheck(), 4);
    EXPECT_EQ(SaveRecordData[kSaveRecordEmblemCount], 4);

    // Everything but the last reward already given: only 18 comes due.
    RanksAllSetA();
    std::memset(SaveRecordData + kSaveRecordRaceEmblems1, 1, 5);
    std::memset(SaveRecordData + kSaveRecordRaceEmblems2, 1, 4);
    for (int row = 0; row < 3; ++row) SaveRecordData[kSaveRecordCourseRows + 13 * row + 12] = 1;
    std::memset(SaveRecordData + kSaveRecordUnlocks, 1, 13);
    std::memset(StoryBlock + kStoryBlockKartRewards, 1, 2);
    std::memset(StoryBlock + kStoryBlockGroupRewards, 1, 6);
    Row(31)[0] = 0;
    EXPECT_EQ(UnlockRewardsCheck(), 180);
    EXPECT_EQ(RewardList[0], 18);
    EXPECT_EQ(RewardList[1], 0);
    EXPECT_EQ(RewardPending, 1);
    EXPECT_EQ(Row(31)[0], 1);
    RewardPending = 0;
    UnlockRewardsCheck();
    EXPECT_EQ(RewardList[0], 0);
    // While a reward is pending the check does nothing.
    RewardList[0] = 77;
    RewardPending = 1;
    UnlockRewardsCheck();
    EXPECT_EQ(RewardList[0], 77);
}

TEST_F(SaveCardTest, CourseAndBossTimesKeepTheLowest) {
    SaveRecordNew();
    KartCourse = 1;
    KartSelection = 3;
    CourseTimeRecord(35, 0, 0);
    const std::uint8_t* course = SaveRecordData + kSaveRecordCourseRows + 13;
    EXPECT_EQ(course[0], 30);
    EXPECT_EQ(course[4], 35);
    EXPECT_EQ(course[7], 3);
    EXPECT_EQ(course[8], 40);
    KartCourse = 3;  // no such course
    CourseTimeRecord(1, 0, 0);
    EXPECT_EQ(course[0], 30);
    BossTimeRecord(0, 59, 59, 99);
    const std::uint8_t* boss = SaveRecordData + kSaveRecordBossRows;
    EXPECT_EQ(boss[0], 1);
    EXPECT_EQ(boss[kStageRowRanking + 8], 59);
    EXPECT_EQ(boss[kStageRowRanking + 12 + 8], 60);
}

// A demo that plays back is not the player's play: none of the recorders
// touches the record and nothing reaches the save file. A recording is the
// recorder's own play and counts as any other.
TEST_F(SaveCardTest, ADemoPlayingBackRecordsAndSavesNothing) {
    struct Recorder {
        const char* what;
        void (*call)();
    };
    const Recorder recorders[] = {
        {"stage result", [] { StageResultRecord(9000); }},
        {"course time", [] { CourseTimeRecord(1, 0, 0); }},
        {"boss time", [] { BossTimeRecord(0, 1, 0, 0); }},
        {"save", [] { SaveRecordUpdate(); }},
        {"quick save", [] { SaveRecordUpdateQuick(); }},
        {"two-player save", [] { SaveRecordUpdate2P(0); }},
    };
    const struct {
        std::uint8_t demo;
        bool recorded;
    } modes[] = {{0, true}, {1, false}, {2, true}, {3, false}};
    static std::uint8_t before[kSaveRecordSize];
    for (const Recorder& r : recorders) {
        for (const auto& m : modes) {
            SCOPED_TRACE(testing::Message() << r.what << ", demo mode " << int(m.demo));
            std::filesystem::remove(SavePath());
            SaveRecordNew();
            StageNumber = 13;
            MissionNumber = 0;
            KartCourse = 0;
            StageTime = {0, 40, 0};
            std::memcpy(before, SaveRecordData, kSaveRecordSize);
            DemoMode = m.demo;
            r.call();
            RunFrames(70);  // a waiting write runs after 60 frames
            DemoMode = 0;
            EXPECT_EQ(std::memcmp(before, SaveRecordData, kSaveRecordSize) != 0, m.recorded);
            if (!m.recorded) {
                EXPECT_FALSE(std::filesystem::exists(SavePath()));
            }
        }
    }
    StageNumber = 0;
}

TEST(EventFlagsClearTest, ClearsTheFlagsAndTheStoryBlock) {
    EventFlags[609] = 1;
    StoryBlock[511] = 7;
    EventFlagsClear();
    EXPECT_EQ(EventFlags[609], 0);
    EXPECT_EQ(StoryBlock[511], 0);
}

} // namespace

// The versus unlock of a level-3 stage: both marks of its pair, set by saving
// a two-player battle on each; the other pairs' marks and other stages count
// for nothing.
TEST(SaveRecordVersusUnlockTest, BothMarksOfTheStagesPairUnlock) {
    struct Case {
        std::int16_t stage;
        std::uint8_t marks[3];
        int unlocked;
    };
    const Case cases[] = {
        {30, {0x11, 0x00, 0x00}, 1}, {40, {0x11, 0x00, 0x00}, 1}, {30, {0x01, 0x00, 0x00}, 0},
        {40, {0x10, 0x11, 0x11}, 0}, {59, {0x00, 0x11, 0x00}, 1},  {44, {0x11, 0x10, 0x11}, 0},
        {55, {0x00, 0x00, 0x11}, 1}, {56, {0x00, 0x00, 0x01}, 0},  {56, {0xFF, 0xFF, 0xFF}, 1},
        {15, {0x11, 0x11, 0x11}, 0}, {59, {0x11, 0x01, 0x11}, 0},
    };
    const std::int16_t savedStage = StageNumber;
    for (const Case& c : cases) {
        StageNumber = c.stage;
        std::memcpy(SaveRecordData + kSaveRecordStageMarks, c.marks, 3);
        EXPECT_EQ(SaveRecordVersusUnlocked(), c.unlocked) << c.stage << " " << int(c.marks[0]) << " "
                                                          << int(c.marks[1]) << " " << int(c.marks[2]);
    }
    std::memset(SaveRecordData + kSaveRecordStageMarks, 0, 3);
    StageNumber = savedStage;
}

// A match on a level-3 stage stays on it until the pair is unlocked; then it
// moves on like a match of level 1.
TEST(SaveRecordVersusUnlockTest, SavingBothStagesOfAPairUnlocksIt) {
    const std::int16_t savedStage = StageNumber;
    const std::uint8_t savedTwo = TwoPlayerMode;
    const int savedSlot = SaveSlot;
    SaveSlot = -1;  // marks only, no write
    TwoPlayerMode = 1;
    std::memset(SaveRecordData + kSaveRecordStageMarks, 0, 3);
    StageNumber = 59;
    SaveRecordUpdate2P(0);
    EXPECT_EQ(SaveRecordVersusUnlocked(), 0) << "one stage of the pair";
    StageNumber = 44;
    EXPECT_EQ(SaveRecordVersusUnlocked(), 0);
    SaveRecordUpdate2P(0);
    EXPECT_EQ(SaveRecordVersusUnlocked(), 1);
    StageNumber = 59;
    EXPECT_EQ(SaveRecordVersusUnlocked(), 1);
    StageNumber = 30;
    EXPECT_EQ(SaveRecordVersusUnlocked(), 0) << "another pair";
    std::memset(SaveRecordData + kSaveRecordStageMarks, 0, 3);
    TwoPlayerMode = savedTwo;
    SaveSlot = savedSlot;
    StageNumber = savedStage;
}
