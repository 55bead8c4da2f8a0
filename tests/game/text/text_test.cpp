// The language text files: which file each language and input kind loads,
// loading once, refusing missing, damaged and oversized files, and looking
// strings up through the offset table.
#include "src/text/Text.h"

#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/input_way.h"
#include "port/qxv_file.h"
#include "tools/demodata/prs_writer.h"
#include "tools/demodata/text_writer.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using demodata::Bytes;

// Points the base directory at a temporary folder and allocates new text buffers for each test,
// since a load is done only once for a pair of buffers.
class TextFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The base directory is shared by the whole process; without putting it back, later tests
        // would look for files in this test's folder.
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        TextLanguage = 1;
        InputWay[0] = 1;
        TextBuffersAlloc();
    }
    void TearDown() override {
        TextBuffersFree();
        DeferredReleaseTick(10);
        TextLanguage = 1;
        InputWay[0] = 1;
        platform::fs::SetBaseDirectory(savedBase_);
    }
    void Put(const std::string& name, const Bytes& bytes) const {
        dir_.Write("resource/gd_PC/" + name, bytes);
    }
    static bool AllZero(const char* buffer, std::size_t size) {
        return std::all_of(buffer, buffer + size, [](char c) { return c == 0; });
    }
    // Reads through TextLoaded and TextSize, as the lookup needs the size to check offsets.
    // "(none)" keeps a missing string apart from an empty one.
    static std::string Text(int index) {
        const char* s = TextFileString(TextLoaded, TextSize, index);
        return s ? s : "(none)";
    }
    static std::string Warning(int index) {
        const char* s = TextFileString(WarningTextLoaded, WarningTextSize, index);
        return s ? s : "(none)";
    }

    testsupport::TempDir dir_;
    std::string savedBase_;
};

TEST_F(TextFiles, LanguageAndInputPickTheFiles) {
    ASSERT_TRUE(demodata::WriteLanguageTexts(dir_ / "resource/gd_PC/"));
    // The input way changes only the main text, from "A button" to "Space"; the warning depends on
    // the language alone.
    struct Case {
        int language, inputWay;
        const char* text;
        const char* warning;
    } cases[] = {
        {1, 1, "Jump: A button", "Saving. Please wait."},
        {1, 0, "Jump: Space", "Saving. Please wait."},
        {0, 1, "[j] Jump: A button", "[j] Saving. Please wait."},
        {5, 0, "[i] Jump: Space", "[i] Saving. Please wait."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Without new buffers the load would do nothing from the second case on, and the first
        // case's strings would still be there.
        TextBuffersFree();
        TextBuffersAlloc();
        TextLanguage = static_cast<std::uint8_t>(c.language);
        InputWay[0] = c.inputWay;
        TextFilesLoad();
        EXPECT_EQ(TextLoaded, TextBuffer);
        EXPECT_EQ(WarningTextLoaded, WarningTextBuffer);
        EXPECT_EQ(Text(0), c.text);
        EXPECT_EQ(Warning(0), c.warning);
        EXPECT_EQ(Text(2), "(none)");
    }
}

TEST_F(TextFiles, LoadedOnceWhateverChangesLater) {
    Put("Message/text_e.prs", demodata::TextFile({"first"}));
    Put("mcwarn_e.prs", demodata::TextFile({"warn"}));
    TextFilesLoad();
    EXPECT_EQ(Text(0), "first");
    // The file, the input way and the language all change before the second load, so any fresh
    // read would either show "second" or lose the string.
    Put("Message/text_e.prs", demodata::TextFile({"second"}));
    InputWay[0] = 0;
    TextLanguage = 2;
    TextFilesLoad();
    EXPECT_EQ(Text(0), "first");
    EXPECT_EQ(Warning(0), "warn");
}

TEST_F(TextFiles, BadFilesLeaveZeroedBuffersAndAreNotRetried) {
    // Unpacked one byte over each buffer.
    Bytes bigText = demodata::TextFileRaw({"x"});
    // The data still begins with a valid table for "x", so keeping a cut-off copy would make
    // Text(0) return a string instead of "(none)".
    bigText.resize(kTextBufferSize + 1, 'a');
    Bytes bigWarning = demodata::TextFileRaw({"x"});
    bigWarning.resize(kWarningTextBufferSize + 1, 'a');
    Bytes damaged = demodata::TextFile({"some text that is long enough"});
    // Cuts the packed stream in half, so unpacking starts on good data and fails part way.
    damaged.resize(damaged.size() / 2);
    const Bytes big = demodata::PrsCompress(bigText), bigW = demodata::PrsCompress(bigWarning);
    // The order matters: "missing" needs the folder still empty, and "oversized" then overwrites
    // the "late" file that the first round leaves.
    struct Case {
        const char* name;
        const Bytes* text; // null: missing
        const Bytes* warning;
    } cases[] = {
        {"missing", nullptr, nullptr},
        {"oversized", &big, &bigW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextBuffersFree();
        TextBuffersAlloc();
        if (c.text) Put("Message/text_e.prs", *c.text);
        if (c.warning) Put("mcwarn_e.prs", *c.warning);
        TextFilesLoad();
        // The pointer is set even when the load fails, so it tells that a load was tried, not that
        // there is text. TextSize stays 0, which makes each lookup find nothing.
        EXPECT_EQ(TextLoaded, TextBuffer);
        EXPECT_EQ(WarningTextLoaded, WarningTextBuffer);
        EXPECT_TRUE(AllZero(TextBuffer, kTextBufferSize));
        EXPECT_TRUE(AllZero(WarningTextBuffer, kWarningTextBufferSize));
        EXPECT_EQ(TextSize, 0u);
        EXPECT_EQ(Text(0), "(none)");
        // Not read again once tried.
        Put("Message/text_e.prs", demodata::TextFile({"late"}));
        // A good file is in place by now, yet the earlier failure still counts as the one try.
        TextFilesLoad();
        EXPECT_EQ(Text(0), "(none)");
    }
    TextBuffersFree();
    TextBuffersAlloc();
    Put("Message/text_e.prs", damaged);
    TextFilesLoad();
    EXPECT_TRUE(AllZero(TextBuffer, kTextBufferSize)) << "a damaged stream leaves nothing behind";
}

TEST(TextFileString, OffsetTable) {
    const Bytes good = demodata::TextFileRaw({"zero", "one", ""});
    // Replaces the offset at a byte position, high byte first; entries are 4 bytes, so position 4
    // is entry 1.
    auto with = [&good](std::size_t at, std::uint32_t offset) {
        Bytes b = good;
        b[at] = static_cast<unsigned char>(offset >> 24);
        b[at + 1] = static_cast<unsigned char>(offset >> 16);
        b[at + 2] = static_cast<unsigned char>(offset >> 8);
        b[at + 3] = static_cast<unsigned char>(offset);
        return b;
    };
    // The last string is empty, so that NUL was all it had.
    Bytes unterminated = good;
    unterminated.resize(unterminated.size() - 1); // the last string loses its NUL
    // The first bad offset ends the table: with entry 0 bad, index 1 is lost too, while with entry
    // 1 bad, index 0 still gives "zero" and index 2 is gone. The second offset equals the file
    // size, the smallest value that is out of range.
    const Bytes outside0 = with(0, 0x7FFFFFF0u), outside1 = with(4, static_cast<std::uint32_t>(good.size()));
    // Offset 0 lies inside the file but points at the table itself, so a check against the size
    // alone would let it pass.
    const Bytes intoTable = with(4, 0);
    struct Case {
        const char* name;
        const Bytes* file;
        int index;
        const char* want; // null: none
    } cases[] = {
        {"first", &good, 0, "zero"},
        {"second", &good, 1, "one"},
        {"empty string", &good, 2, ""},
        {"past the table", &good, 3, nullptr},
        {"negative", &good, -1, nullptr},
        {"offset outside ends the table", &outside0, 0, nullptr},
        {"entries after it are gone", &outside0, 1, nullptr},
        {"offset at the file end", &outside1, 1, nullptr},
        {"entries before it stay", &outside1, 0, "zero"},
        {"entries after it are gone too", &outside1, 2, nullptr},
        {"offset into the table", &intoTable, 1, nullptr},
        {"unterminated string", &unterminated, 2, nullptr},
    };
    for (const Case& c : cases) {
        const char* got = TextFileString(c.file->data(), c.file->size(), c.index);
        // Null and "" are different results here: index 2 of the good file must give an empty
        // string, not null.
        if (!c.want)
            EXPECT_EQ(got, nullptr) << c.name;
        else
            EXPECT_STREQ(got, c.want) << c.name;
    }
    // The size of 100 is not 0, so the null pointer itself has to be checked before the table is
    // read.
    EXPECT_EQ(TextFileString(nullptr, 100, 0), nullptr);
}

} // namespace
