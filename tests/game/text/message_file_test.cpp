// Message files: every language's files load and index, the three tries of a
// name, the stage and system tables together, and damaged or truncated files
// refused whole.
#include "port/input_way.h"
#include "src/text/message_file.h"
#include "tests/game/text/message_fixture.h"
#include "tools/demodata/boss_guardrobo_set.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/prs_writer.h"

#include <string>

namespace {

// Starts and ends each test with no message tables loaded, because MsgerLoadStageMessages returns
// -1 while a stage table is in place.
class MessageFileTest : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        MsgerFreeStageMessages();
        HintBoxMessagesFree();
    }
    void TearDown() override {
        MsgerFreeStageMessages();
        HintBoxMessagesFree();
        // MessageTest puts TextLanguage back but not InputWay, which these tests also change.
        InputWay[0] = 1;
        MessageTest::TearDown();
    }
    // The bytes are packed as a sound PRS stream even when they are damaged, so a refusal comes
    // from the check of the table and not from unpacking.
    void Raw(const std::string& name, const demodata::Bytes& raw) { Data(name, demodata::PrsCompress(raw)); }
};

// Makes a missing text comparable without reading through null. The index is not checked, so it
// must be below the table's count.
std::string Text(const MessageTable* table, int i) { return table[i] ? std::string(table[i].get()) : "<null>"; }

} // namespace

TEST_F(MessageFileTest, EveryLanguagesFilesLoadAndIndex) {
    ASSERT_TRUE(demodata::WriteMessageFiles(DataPath("")));
    // Indexed by TextLanguage: 0 is 'j', 1 is 'e', 2 is 'f' and 5 is 'i'.
    const char letters[] = "jefsgi";
    for (int lang = 0; lang < 6; ++lang) {
        for (int way : {1, 0}) {
            TextLanguage = static_cast<std::uint8_t>(lang);
            InputWay[0] = way;
            const demodata::MessageTexts stage = demodata::DemoStageMessages(letters[lang]);
            // The result is the sum of both tables' counts, here 3 stage texts plus the system
            // texts.
            ASSERT_EQ(MsgerLoadStageMessages("mh0000"), 3 + demodata::kDemoSystemMessages) << letters[lang];
            EXPECT_EQ(StageMessageCount, 3);
            EXPECT_EQ(SysMessageCount, demodata::kDemoSystemMessages);
            EXPECT_EQ(std::string(MsgerStageMessage(0)), *stage[0]);
            EXPECT_EQ(std::string(MsgerStageMessage(1)), *stage[1]);
            // Index 2 lies within the count of 3 but has no text, so callers must expect null for
            // a valid index as well as for -1 and 3.
            EXPECT_EQ(MsgerStageMessage(2), nullptr) << "a missing text";
            EXPECT_EQ(MsgerStageMessage(-1), nullptr);
            EXPECT_EQ(MsgerStageMessage(3), nullptr);
            EXPECT_EQ(Text(SysMessageTable, 3), *demodata::DemoSystemMessages(letters[lang])[3]);
            EXPECT_EQ(Text(SysMessageTable, 113), *demodata::DemoSystemMessages(letters[lang])[113]);

            // MessageLoadPrs only returns the table; storing it in the global is what lets
            // HintBoxMessagesFree release it and set MessageLastCount back to -1.
            HintBoxMessageTable = MessageLoadPrs("bh0000");
            ASSERT_NE(HintBoxMessageTable, nullptr);
            EXPECT_EQ(MessageLastCount, 2);
            EXPECT_EQ(Text(HintBoxMessageTable, 1), *demodata::DemoHintMessages(letters[lang])[1]);
            HintBoxMessagesFree();
            EXPECT_EQ(MessageLastCount, -1);
            // Needed before the next round, whose load would otherwise be refused.
            MsgerFreeStageMessages();
            EXPECT_EQ(StageMessageCount, -1);
        }
    }
}

// A retried guard-robot fight places hint 0, 1, then 2 of its stage file:
// each of the three files holds the three hints, whole, in every language,
// and nothing of the demo stage's texts.
TEST_F(MessageFileTest, TheGuardRobotsFilesHoldTheirThreeHints) {
    // The general set is written as well because it holds the system file, without which no stage
    // file loads.
    ASSERT_TRUE(demodata::WriteMessageFiles(DataPath("")));
    ASSERT_TRUE(demodata::WriteGuardRoboFiles(DataPath("")));
    const char letters[] = "jefsgi";
    for (const char* file : {"mh0060", "mh0061", "mh0062"}) {
        for (int lang = 0; lang < 6; ++lang) {
            TextLanguage = static_cast<std::uint8_t>(lang);
            const demodata::MessageTexts hints = demodata::DemoGuardRoboHints(letters[lang]);
            const demodata::MessageTexts stage = demodata::DemoStageMessages(letters[lang]);
            // The result also counts the system texts, so only a lower bound is checked here; the
            // next line checks the exact stage count.
            ASSERT_GE(MsgerLoadStageMessages(file), demodata::kDemoGuardRoboHints) << file << letters[lang];
            EXPECT_EQ(StageMessageCount, demodata::kDemoGuardRoboHints);
            for (int i = 0; i < demodata::kDemoGuardRoboHints; ++i) {
                ASSERT_NE(MsgerStageMessage(i), nullptr) << file << " hint " << i;
                EXPECT_EQ(std::string(MsgerStageMessage(i)), *hints[static_cast<std::size_t>(i)]);
                EXPECT_NE(std::string(MsgerStageMessage(i)), *stage[0]);
            }
            EXPECT_EQ(MsgerStageMessage(demodata::kDemoGuardRoboHints), nullptr);
            MsgerFreeStageMessages();
        }
    }
}

TEST_F(MessageFileTest, NamesAreTriedInTheirFolderThenInJapaneseThenBare) {
    // With language 2 the tries are the folder plus "f", then "j" without folder, then the plain
    // name without folder. Input way 1 looks in Message and 0 in MessageK. In the second case the
    // "f" file sits in the other folder, so "j" is found. In the last case both files are in the
    // folder, where only the "f" name is tried, so nothing loads.
    struct Case {
        int way;
        std::vector<std::string> present;
        std::string found;
    } cases[] = {
        {1, {"Message/mh0030f.prs", "mh0030j.prs", "mh0030.prs"}, "Message/mh0030f.prs"},
        {1, {"MessageK/mh0030f.prs", "mh0030j.prs", "mh0030.prs"}, "mh0030j.prs"},
        {0, {"MessageK/mh0030f.prs", "mh0030j.prs"}, "MessageK/mh0030f.prs"},
        {0, {"Message/mh0030j.prs", "mh0030.prs"}, "mh0030.prs"},
        {1, {"Message/mh0030j.prs", "Message/mh0030.prs"}, ""},
    };
    TextLanguage = 2;
    for (const Case& c : cases) {
        // Files left from an earlier case could be found first and hide the result of this one.
        std::filesystem::remove_all(DataPath(""));
        // Each file's single text is its own name, so entry 0 tells which file was opened.
        for (const std::string& name : c.present) Raw(name, demodata::MessageFileRaw({name}));
        InputWay[0] = c.way;
        // A value no load would give, to show that a failed load leaves the caller's count alone.
        std::int32_t count = -5;
        MessageTable* table = MessageLoadStageFile("mh0030", &count);
        if (c.found.empty()) {
            EXPECT_EQ(table, nullptr);
            EXPECT_EQ(count, -5);
            continue;
        }
        ASSERT_NE(table, nullptr) << c.found;
        EXPECT_EQ(count, 1);
        EXPECT_EQ(Text(table, 0), c.found);
        MessageTableFree(table);
    }
    // The hint-box files have no folder: name + letter, + "j", bare.
    std::filesystem::remove_all(DataPath(""));
    // The language is still 2, so this is the right name in a folder that must not be searched;
    // finding it would give "folder" instead of "j".
    Raw("Message/bh0030f.prs", demodata::MessageFileRaw({"folder"}));
    Raw("bh0030j.prs", demodata::MessageFileRaw({"j", "j2"}));
    MessageTable* hint = MessageLoadPrs("bh0030");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(Text(hint, 0), "j");
    EXPECT_EQ(MessageLastCount, 2);
    MessageTableFree(hint);
}

TEST_F(MessageFileTest, StageAndSystemTablesLoadTogetherOrNotAtAll) {
    TextLanguage = 1;
    Raw("Message/mh0030e.prs", demodata::MessageFileRaw({"a", std::nullopt, "c"}));
    // The stage file itself is good, yet its table must not stay behind when the system file
    // fails.
    EXPECT_EQ(MsgerLoadStageMessages("mh0030"), -1) << "no system file";
    EXPECT_EQ(StageMessageTable, nullptr);
    EXPECT_EQ(SysMessageTable, nullptr);
    EXPECT_EQ(StageMessageCount, -1);

    Raw("Message/mhsyse.prs", demodata::MessageFileRaw({"s"}));
    // Three stage entries, the missing one included, plus one system entry make 4.
    ASSERT_EQ(MsgerLoadStageMessages("mh0030"), 4);
    EXPECT_EQ(Text(StageMessageTable, 1), "<null>");
    EXPECT_EQ(Text(StageMessageTable, 2), "c");
    MessageTable* kept = StageMessageTable;
    EXPECT_EQ(MsgerLoadStageMessages("mh0030"), -1) << "loaded already";
    EXPECT_EQ(StageMessageTable, kept);
}

TEST_F(MessageFileTest, DamagedFilesAreRefusedWhole) {
    // The entries stand at 0, 4 and 8, the one at 4 being the missing text. "one" fills bytes 16
    // to 19 and "three" 20 to 25.
    const demodata::Bytes good = demodata::MessageFileRaw({"one", std::nullopt, "three"});
    // offsets 16 and 20, end mark at 12, texts "one\0three\0": 26 bytes.
    ASSERT_EQ(good.size(), 26u);
    // Overwrites one table word, high byte first: 26 is stored as 00 00 00 1A.
    auto withWord = [&](std::size_t at, std::uint32_t v) {
        demodata::Bytes b = good;
        b[at] = static_cast<unsigned char>(v >> 24);
        b[at + 1] = static_cast<unsigned char>(v >> 16);
        b[at + 2] = static_cast<unsigned char>(v >> 8);
        b[at + 3] = static_cast<unsigned char>(v);
        return b;
    };
    // Good offsets run from 16 to 25, so 26, 15 and 12 test both edges and the table itself. With
    // 16 in place of the end mark, the table runs on into the text bytes.
    struct Case {
        const char* what;
        demodata::Bytes bytes;
    } cases[] = {
        {"no end mark", withWord(12, 0x00000010)},
        {"offset at the file's end", withWord(0, 26)},
        {"offset past the file", withWord(0, 0x7FFFFFF0)},
        {"offset into the table", withWord(0, 12)},
        {"offset one before the texts", withWord(8, 15)},
        {"last text without its 0", demodata::Bytes(good.begin(), good.end() - 1)},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        Raw("bad.prs", c.bytes);
        // The 7 must survive, as a refused file may not change the last count.
        MessageLastCount = 7;
        EXPECT_EQ(MessageTableLoad("bad.prs"), nullptr) << c.what;
        EXPECT_EQ(MessageLastCount, 7) << c.what;
    }
    // Every cut of a good file is refused; the whole file loads.
    for (std::size_t n = 0; n < good.size(); ++n) {
        Raw("cut.prs", demodata::Bytes(good.begin(), good.begin() + static_cast<long>(n)));
        EXPECT_EQ(MessageTableRelocate("cut.prs", nullptr), nullptr) << n;
    }
    Raw("good.prs", withWord(8, 16)); // two entries may share a text
    std::int32_t count = 0;
    MessageTable* table = MessageTableRelocate("good.prs", &count);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Text(table, 0), "one");
    EXPECT_EQ(Text(table, 1), "<null>");
    // Entry 2 now starts at 16 like entry 0. The text "three" is left without an entry, which does
    // not make the file bad.
    EXPECT_EQ(Text(table, 2), "one");
    MessageTableFree(table);
}
