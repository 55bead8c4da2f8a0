// The main menu's locks over the save record's bytes: each lock with its
// bytes clear and set, and the two-player kart lock needing both records.
#include "src/save/save_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Checks MenuProgressFlag against records built by hand: a case clears the record, sets its listed
// bytes to 1 and compares the answers for the five locks. The function here gives the offset of a
// stage row's first byte, the one the kart locks read; the byte after it opens nothing. The record
// is global, so the fixture copies it whole before a test and puts it back afterwards.
constexpr std::size_t MenuProgressKartRow(int row) { return kSaveRecordStageRows + kStageRowSize * row; }

struct MenuProgressCase {
    const char* what;
    std::vector<std::size_t> set; // record bytes set to 1
    // Expected answers, compared only as zero or not zero, so a lock may report open with a value
    // other than 1.
    int stageSelect, kart, bossAttack, kartBoth, garden;
};

class MenuProgressTest : public ::testing::Test {
protected:
    void SetUp() override { std::memcpy(saved_, SaveRecordData, sizeof saved_); }
    void TearDown() override { std::memcpy(SaveRecordData, saved_, sizeof saved_); }
    std::uint8_t saved_[kSaveRecordSize];
};

TEST_F(MenuProgressTest, EachLockOpensOnItsOwnBytesOnly) {
    // Besides the bytes that open a lock, the table sets their neighbours: unlocks 5 and 8 around
    // 6 and 7, and the bytes just before and after the eight pet keys. A range one byte too wide
    // would fail there.
    const MenuProgressCase cases[] = {
        {"a new record", {}, 0, 0, 0, 0, 0},
        {"first story progressed", {kSaveRecordStoryProgress}, 1, 0, 0, 0, 0},
        {"second story progressed", {kSaveRecordStoryProgress + 1}, 1, 0, 0, 0, 0},
        {"only the last story progressed", {kSaveRecordStoryProgress + 2}, 0, 0, 0, 0, 0},
        {"one kart record", {MenuProgressKartRow(60)}, 0, 1, 0, 0, 0},
        {"the other kart record", {MenuProgressKartRow(61)}, 0, 1, 0, 0, 0},
        {"both kart records", {MenuProgressKartRow(60), MenuProgressKartRow(61)}, 0, 1, 0, 1, 0},
        {"a kart record's second mission only", {MenuProgressKartRow(60) + 1}, 0, 0, 0, 0, 0},
        {"first story cleared", {kSaveRecordUnlocks + 6}, 0, 0, 1, 0, 0},
        {"second story cleared", {kSaveRecordUnlocks + 7}, 0, 0, 1, 0, 0},
        {"unlock bytes beside them", {kSaveRecordUnlocks + 5, kSaveRecordUnlocks + 8}, 0, 0, 0, 0, 0},
        {"the first pet key", {kSaveRecordPetKeys}, 0, 0, 0, 0, 1},
        {"the last pet key", {kSaveRecordPetKeys + 7}, 0, 0, 0, 0, 1},
        {"the bytes around the pet keys", {kSaveRecordPetKeys - 1, kSaveRecordPetKeys + 8}, 0, 0, 0, 0, 0},
    };
    for (const MenuProgressCase& c : cases) {
        // Clears what the previous case set; otherwise its locks would stay open.
        std::memset(SaveRecordData, 0, sizeof SaveRecordData);
        for (std::size_t at : c.set) SaveRecordData[at] = 1;
        EXPECT_EQ(MenuProgressFlag(kProgressStageSelect) != 0, c.stageSelect != 0) << c.what;
        EXPECT_EQ(MenuProgressFlag(kProgressKart) != 0, c.kart != 0) << c.what;
        EXPECT_EQ(MenuProgressFlag(kProgressBossAttack) != 0, c.bossAttack != 0) << c.what;
        EXPECT_EQ(MenuProgressFlag(kProgressKartBoth) != 0, c.kartBoth != 0) << c.what;
        EXPECT_EQ(MenuProgressFlag(kProgressGarden) != 0, c.garden != 0) << c.what;
    }
    // With every byte set, a 0 for items 5 and -1 cannot come from a clear record byte.
    std::memset(SaveRecordData, 0xFF, sizeof SaveRecordData);
    EXPECT_EQ(MenuProgressFlag(5), 0) << "an item without a lock of its own";
    EXPECT_EQ(MenuProgressFlag(-1), 0);
}

} // namespace
