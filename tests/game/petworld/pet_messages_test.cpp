// The pet stage message file: its path by language and prompts, the checks
// on a message's number and offset, a failed load keeping the current file,
// and the replaced file given back.
#include "src/petworld/text/pet_messages.h"

#include "port/app_shell.h"
#include "port/input_way.h"
#include "src/petworld/stg_entrance/al_entrance_menu.h"
#include "tests/game/file_fixture.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/pet_world_set.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Without pad prompts the path goes to MessageK, with them to Message. Number 5 is the highest
// language tried that gives a path, and 6 is refused.
TEST(PetMessagePath, FolderByPromptsAndSuffixByLanguage) {
    struct Row {
        int language;
        bool pad;
        const char* path;
    };
    const Row rows[] = {{1, false, "MessageK/MsgX_e.prs"},
                        {0, true, "Message/MsgX_j.prs"},
                        {5, true, "Message/MsgX_i.prs"},
                        {3, false, "MessageK/MsgX_s.prs"}};
    for (const Row& r : rows) {
        char path[255];
        ASSERT_TRUE(AL_StageMessagePath("MsgX", r.language, r.pad, path, sizeof path));
        EXPECT_STREQ(path, r.path);
    }
    char path[255];
    EXPECT_FALSE(AL_StageMessagePath("MsgX", 6, true, path, sizeof path));
    // The whole path is "MessageK/MsgX_e.prs", 19 characters and the end mark, so 20 bytes are
    // needed and 12 must be refused rather than cut short.
    char small[12];
    EXPECT_FALSE(AL_StageMessagePath("MsgX", 1, false, small, sizeof small)) << "does not fit";
}

// Counts the game allocator's blocks, so that a file left behind shows.
long g_live;
// Forwards to GameAllocatorTable and counts a block only when one was really handed out, so a
// failed allocation does not upset the balance.
void* CountAlloc(std::size_t size, const char* file, int line) {
    void* p = GameAllocatorTable.alloc(size, file, line);
    if (p) ++g_live;
    return p;
}
void CountFree(void* block, const char* file, int line) {
    if (block) --g_live;
    GameAllocatorTable.free(block, file, line);
}
void* CountCalloc(std::size_t count, std::size_t size) {
    void* p = GameAllocatorTable.calloc(count, size);
    if (p) ++g_live;
    return p;
}
// Only a call that starts from null makes a new block. Resizing an existing one leaves the count
// alone, since the old block is replaced by the new one.
void* CountRealloc(void* block, std::size_t size) {
    void* p = GameAllocatorTable.realloc(block, size);
    if (p && !block) ++g_live;
    return p;
}
constexpr AllocatorTable kCounting = {CountAlloc, CountFree, CountCalloc, CountRealloc};

// Fixes the language to 1 and the prompts to keyboard, so that a stage name resolves to
// MessageK/<name>_e.prs, where the tests put their files.
class PetMessageFileTest : public FileFixture {
  protected:
    void SetUp() override {
        FileFixture::SetUp();
        savedLanguage_ = TextLanguage;
        savedWay_ = InputWay[0];
        TextLanguage = 1;
        InputWay[0] = 0; // keyboard prompts
        AL_FreeStageMessages();
    }
    void TearDown() override {
        // The current file must go back before the allocator is swapped, or a block counted by
        // kCounting would be freed outside it when a test stops early.
        AL_FreeStageMessages();
        AllocatorInstall();
        TextLanguage = savedLanguage_;
        InputWay[0] = savedWay_;
        FileFixture::TearDown();
    }
    // A raw message file (before compression) as the given bytes.
    void PutRaw(const std::string& name, const demodata::Bytes& raw) {
        Put("MessageK/" + name + "_e.prs", demodata::PrsCompress(raw));
    }
    std::uint8_t savedLanguage_ = 0;
    int savedWay_ = 0;
};

TEST_F(PetMessageFileTest, MessagesOfTheBuildersFileByNumber) {
    Put("MessageK/msgVobiStadium_e.prs",
        demodata::MessageFile(demodata::PetStageMessages("msgVobiStadium", 'e')));
    ASSERT_NE(AL_LoadStageMessages("msgVobiStadium"), nullptr);
    EXPECT_STREQ(AL_GetMessageText(0), "msgVobiStadium: welcome.");
    EXPECT_STREQ(AL_GetMessageText(2), "msgVobiStadium: see you soon.");
    EXPECT_EQ(AL_GetMessageText(3), nullptr) << "the end mark is no message";
    EXPECT_EQ(AL_GetMessageText(4), nullptr) << "past the table";
    EXPECT_EQ(AL_GetMessageText(-1), nullptr);
}

TEST_F(PetMessageFileTest, EntranceFileHoldsTheMessageBarsTexts) {
    Put("MessageK/msgVobiEntrance_e.prs",
        demodata::MessageFile(demodata::PetStageMessages("msgVobiEntrance", 'e')));
    ASSERT_NE(AL_LoadStageMessages("msgVobiEntrance"), nullptr);
    for (int n : {27, 53, 54, static_cast<int>(demodata::kEntranceMessages) - 1})
        EXPECT_NE(AL_GetMessageText(n), nullptr) << n;
    EXPECT_EQ(AL_GetMessageText(static_cast<int>(demodata::kEntranceMessages) + 1), nullptr);
    char joined[kMsgBarTextBytes];
    // Messages 53 and 54 come out as one string. The lookup is passed in as a function, so the
    // join reads from the file loaded above.
    EXPECT_TRUE(AL_EntranceMsgJoin(joined, sizeof joined, 53, 2, AL_GetMessageText));
    EXPECT_STREQ(joined, "The racers are ready. Press confirm to start the race!");
}

TEST_F(PetMessageFileTest, BadFilesGiveNoTextInsteadOfReadingPastThem) {
    // Table of two offsets, then "ab\0".
    const demodata::Bytes good = {0, 0, 0, 8, 0, 0, 0, 9, 'a', 'b', 0};
    struct Row {
        const char* what;
        demodata::Bytes raw;
        int n;
        const char* text;
    };
    // The bad rows each break one bound: offset 0x1000 lies far past 11 bytes, "abcd" runs to the
    // last byte with no zero, a first offset of 0x100 claims a table of 64 entries in a 4-byte
    // file, and two bytes cannot hold an offset.
    const Row rows[] = {
        {"a good message", good, 0, "ab"},
        {"an offset inside the text", good, 1, "b"},
        {"an offset past the file", {0, 0, 0, 8, 0, 0, 0x10, 0, 'a', 'b', 0}, 1, nullptr},
        {"a text without its end", {0, 0, 0, 4, 'a', 'b', 'c', 'd'}, 0, nullptr},
        {"a table longer than the file", {0, 0, 1, 0}, 3, nullptr},
        {"a file shorter than an offset", {0, 0}, 0, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PutRaw("Bad", r.raw);
        // Even a damaged file loads, so callers cannot take a non-null result as proof of good
        // contents. The refusal comes from the lookup.
        ASSERT_NE(AL_LoadStageMessages("Bad"), nullptr);
        if (r.text)
            EXPECT_STREQ(AL_GetMessageText(r.n), r.text);
        else
            EXPECT_EQ(AL_GetMessageText(r.n), nullptr);
    }
}

TEST_F(PetMessageFileTest, AFailedLoadKeepsTheCurrentFile) {
    PutRaw("One", {0, 0, 0, 4, 'o', 'n', 'e', 0});
    ASSERT_NE(AL_LoadStageMessages("One"), nullptr);
    EXPECT_EQ(AL_LoadStageMessages("Missing"), nullptr);
    EXPECT_STREQ(AL_GetMessageText(0), "one");
    AL_FreeStageMessages();
    EXPECT_EQ(AL_GetMessageText(0), nullptr) << "no file, no text";
}

TEST_F(PetMessageFileTest, TheReplacedFileIsGivenBack) {
    PutRaw("One", {0, 0, 0, 4, 'o', 'n', 'e', 0});
    PutRaw("Two", {0, 0, 0, 4, 't', 'w', 'o', 0});
    // SetUp has already freed any earlier file, so counting from here sees both the allocation and
    // the release of each block.
    g_live = 0;
    AllocatorInstall(&kCounting);
    ASSERT_NE(AL_LoadStageMessages("One"), nullptr);
    const long one = g_live;
    // The loads run Two, One, Two, which is why the text below is "two". A count equal to that
    // after the first load means the previous file was released each time.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(AL_LoadStageMessages(i % 2 ? "One" : "Two"), nullptr);
        EXPECT_EQ(g_live, one) << "load " << i + 2;
    }
    EXPECT_STREQ(AL_GetMessageText(0), "two");
    AL_FreeStageMessages();
    EXPECT_EQ(g_live, 0);
}

} // namespace
