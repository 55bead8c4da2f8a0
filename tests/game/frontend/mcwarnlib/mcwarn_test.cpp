// The memory-card warnings: the text file's slots by kind and its checked
// offsets, the one argument put in by hand, the resident text task, a timed
// panel frame by frame, and the warning module's start steps, pad-presence
// code and hook through a whole warning and a prompt.
#include "src/frontend/mcwarnlib/mcwarn.h"
#include "src/frontend/mcwarnlib/mcwarn_panel.h"
#include "src/frontend/mcwarnlib/mcwarn_text.h"

#include "platform/fs/host_path.h"
#include "port/app_shell.h"
#include "port/console_pad.h"
#include "port/qxv_file.h"
#include "src/core/fade.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/swap_once.h"
#include "src/core/task.h"
#include "src/save/card.h"
#include "src/text/ef_message.h"
#include "tests/game/draw_fixture.h"
#include "tools/demodata/mcwarn_writer.h"
#include "tools/demodata/text_writer.h"
#include "tools/testing/temp_dir.h"

#include <cstring>
#include <string>

namespace {

using demodata::Bytes;

// The demo wording with a tag per language, as the demo data writes it.
Bytes RawFile(const std::string& tag) { return demodata::TextFileRaw(demodata::McWarnTexts(tag)); }

TEST(McWarnText, EachKindReadsItsSlotAndOthersReadNothing) {
    const Bytes file = RawFile("");
    const std::vector<std::string> texts = demodata::McWarnTexts("");
    for (int kind = 2; kind <= 28; ++kind) {
        SCOPED_TRACE(kind);
        const char* text = WarningTextInFile(file.data(), file.size(), kind);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text), texts[demodata::McWarnRowOfKind(kind)]);
    }
    // Kinds 2 and 5 share a slot; 6 and 7 sit at 20 and 16; from 8 on at 4k - 8.
    struct Slot {
        int kind, offset;
    };
    const Slot slots[] = {{1, -1}, {2, 12}, {3, 4}, {4, 8}, {5, 12}, {6, 20}, {7, 16},
                          {8, 24}, {9, 28}, {28, 104}, {29, -1}, {0, -1}, {-3, -1}};
    for (const Slot& s : slots) EXPECT_EQ(WarningTextSlot(s.kind), s.offset) << s.kind;
    EXPECT_EQ(WarningTextInFile(file.data(), file.size(), 1), nullptr);
    EXPECT_EQ(WarningTextInFile(file.data(), file.size(), 29), nullptr);
}

TEST(McWarnText, OffsetsAreCheckedAgainstTheFile) {
    Bytes file = RawFile("");
    const std::size_t size = file.size();
    const auto setOffset = [&](int slot, std::uint32_t value) {
        for (int b = 0; b < 4; ++b) file[slot + b] = static_cast<std::uint8_t>(value >> (24 - 8 * b));
    };
    struct Case {
        std::uint32_t offset;
        const char* expected; // null: refused
    };
    const Case cases[] = {
        {static_cast<std::uint32_t>(size), nullptr},     // just past the end
        {static_cast<std::uint32_t>(size - 1), ""},      // the last byte: the file's final zero
        {0xFFFFFFF0u, ""},                                // top bit: no text
        {0x80000000u, ""},
        {0x7FFFFFFFu, nullptr},
    };
    for (const Case& c : cases) {
        setOffset(4, c.offset);
        const char* text = WarningTextInFile(file.data(), file.size(), 3);
        if (!c.expected) {
            EXPECT_EQ(text, nullptr) << c.offset;
        } else {
            ASSERT_NE(text, nullptr) << c.offset;
            EXPECT_STREQ(text, c.expected);
        }
    }
    // A text that runs to the end of the file without its zero is refused.
    file.back() = 'x';
    setOffset(4, static_cast<std::uint32_t>(size - 1));
    EXPECT_EQ(WarningTextInFile(file.data(), file.size(), 3), nullptr);
    // The last slot (kind 28 at 104) must lie whole inside the file.
    Bytes small(file.begin(), file.begin() + 108);
    small.insert(small.end(), {'o', 'k', 0, 0});
    for (int b = 0; b < 4; ++b) small[104 + b] = static_cast<std::uint8_t>(108u >> (24 - 8 * b));
    EXPECT_STREQ(WarningTextInFile(small.data(), small.size(), 28), "ok");
    EXPECT_EQ(WarningTextInFile(small.data(), 108, 28), nullptr); // the offset points past the end
    EXPECT_EQ(WarningTextInFile(small.data(), 107, 28), nullptr); // the slot itself is cut
}

class McWarnTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        TextLanguage = 1;
        CardWarningKind = 0;
        CardPendingSlot = -1;
        CardCurrentSlot = 0;
        FadeColour = 0;
        std::memset(ConsolePads, 0, sizeof ConsolePads);
        std::memset(GamePads, 0, sizeof GamePads);
        for (auto& record : ConsolePads) record.supportMask = kConsoleSupportMask;
    }
    void TearDown() override {
        TaskDeleteAll();
        McWarnWatchedPanel = nullptr;
        TextLanguage = 1;
        CardWarningKind = 0;
        CardPendingSlot = -1;
        FadeColour = 0;
        std::memset(ConsolePads, 0, sizeof ConsolePads);
        platform::fs::SetBaseDirectory(savedBase_);
        DrawTest::TearDown();
    }
    void PutTexts(char letter, const std::string& tag) const {
        dir_.Write(std::string("resource/gd_PC/mcwarn_") + letter + ".prs", demodata::TextFile(demodata::McWarnTexts(tag)));
    }
    static void Press(std::uint32_t bits) {
        ConsolePads[0].held = bits;
        ConsolePads[0].notHeld = ~bits;
        ConsolePads[0].pressed = bits;
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
};

TEST_F(McWarnTest, TheArgumentIsPutInByHandAndFormatsInTheTextStayAsTheyStand) {
    Bytes file = RawFile("");
    // Row 3 (kinds 2 and 5) becomes a text full of conversions.
    const std::vector<std::string> rows = [] {
        std::vector<std::string> r = demodata::McWarnTexts("");
        r[3] = "slot %s %n %x %s 100%%";
        r[1] = "need %d blocks %s";
        return r;
    }();
    dir_.Write("resource/gd_PC/mcwarn_e.prs", demodata::TextFile(rows));
    ManTxtStart();
    char out[64];
    WarningTextWithLetter(out, sizeof out, 2, 1);
    EXPECT_STREQ(out, "slot B %n %x %s 100%");
    WarningTextWithLetter(out, sizeof out, 5, 0);
    EXPECT_STREQ(out, "slot A %n %x %s 100%");
    WarningTextWithNumber(out, sizeof out, 3, 3);
    EXPECT_STREQ(out, "need 3 blocks %s");
    WarningTextWithLetter(out, 8, 2, 1);
    EXPECT_STREQ(out, "slot B ");
}

TEST_F(McWarnTest, TheTextTaskLoadsTheLanguageFollowsItAndGivesTheErrorTextWithoutAFile) {
    PutTexts('e', "[e] ");
    PutTexts('f', "[f] ");
    ManTxtStart();
    ASSERT_NE(ManTxtTask, nullptr);
    Task* first = ManTxtTask;
    ManTxtStart();
    EXPECT_EQ(ManTxtTask, first);
    EXPECT_STREQ(WarningTextLookup(4), "[e] The memory card could not be read.");
    EXPECT_STREQ(WarningTextLookup(1), kWarningTextLoadError);
    EXPECT_STREQ(WarningTextLookup(29), kWarningTextLoadError);
    TextLanguage = 2;
    TaskRunLevel(0);
    EXPECT_STREQ(WarningTextLookup(4), "[f] The memory card could not be read.");
    // A language without a file keeps the loaded one.
    TextLanguage = 4;
    TaskRunLevel(0);
    EXPECT_STREQ(WarningTextLookup(4), "[f] The memory card could not be read.");
    TaskDeleteAll();
    EXPECT_EQ(ManTxtTask, nullptr);
    // No file at all: the error text, and the task deletes itself on its
    // next frame.
    ManTxtStart();
    ASSERT_NE(ManTxtTask, nullptr);
    EXPECT_STREQ(WarningTextLookup(4), kWarningTextLoadError);
    TaskRunLevel(0);
    EXPECT_EQ(ManTxtTask, nullptr);
}

TEST_F(McWarnTest, ATimedPanelFadesInHoldsUntilAButtonAfterThreeSecondsAndFadesOut) {
    PutTexts('e', "");
    Task* task = DisplayMCWarnNoCardExecutor();
    ASSERT_NE(task, nullptr);
    McWarnWatchedPanel = task;
    McWarnPanelWork* w = McWarnPanelWorkOf(task);
    EXPECT_EQ(w->textAlpha, 0);
    struct Row {
        int frame, step, text, frameAlpha, back;
        std::uint32_t press;
    };
    // Fade-in: +4 a frame for 60 frames, capped at 224 and 160.
    const Row rows[] = {
        {1, 0, 4, 4, 4, 0},          {40, 0, 160, 160, 160, 0},  {41, 0, 164, 164, 160, 0},
        {56, 0, 224, 224, 160, 0},   {59, 0, 224, 236, 160, 0},  {60, 1, 224, 240, 160, 0},
        {61, 1, 224, 240, 160, 0x08}, // hold frame 1: a button does nothing
        {240, 1, 224, 240, 160, 0x08}, // hold frame 180: still nothing
        {241, 2, 224, 240, 160, 0x08}, // hold frame 181: closes
        {242, 2, 220, 236, 156, 0},  {296, 2, 4, 20, 0, 0},
    };
    int frame = 0;
    for (const Row& r : rows) {
        while (frame < r.frame) {
            ++frame;
            Press(frame == r.frame ? r.press : 0);
            PadsUpdate();
            TaskRunLevel(1);
        }
        SCOPED_TRACE(testing::Message() << "frame " << r.frame);
        EXPECT_EQ(task->entity->action, r.step);
        EXPECT_EQ(w->textAlpha, r.text);
        EXPECT_EQ(w->frameAlpha, r.frameAlpha);
        EXPECT_EQ(w->backAlpha, r.back);
    }
    ASSERT_NE(McWarnWatchedPanel, nullptr);
    Press(0);
    PadsUpdate();
    TaskRunLevel(1); // text alpha 0: the task is gone
    EXPECT_EQ(McWarnWatchedPanel, nullptr);
}

TEST_F(McWarnTest, WithoutAButtonATimedPanelHoldsTwentySeconds) {
    PutTexts('e', "");
    CardWarningKind = 14;
    Task* task = DisplayMCWarnNoFileNumCapacityExecutor();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(McWarnPanelWorkOf(task)->textAlpha, kPanelTextAlpha); // starts at full strength
    for (int i = 0; i < 60 + 1199; ++i) TaskRunLevel(1);
    EXPECT_EQ(task->entity->action, 1);
    TaskRunLevel(1);
    EXPECT_EQ(task->entity->action, 2);
}

TEST(McWarnModule, StartStepsByKindAndThePadPresenceCode) {
    const int steps[29] = {-1, -1, 0, 6, -1, 15, 15, 15, -1, -1, 18, -1, -1, -1, 3,
                           -1, -1, 12, 9, 9, -1, -1, -1, -1, 6,  6,  6,  6,  6};
    for (int kind = 0; kind <= 28; ++kind) EXPECT_EQ(McWarnStartStep(kind), steps[kind]) << kind;
    EXPECT_EQ(McWarnStartStep(29), -1);
    struct Code {
        int a, b, c, d, g, code;
    };
    const Code codes[] = {
        {1, 1, 1, 1, 0, 7}, {0, 1, 1, 1, 1, 6}, {0, 1, 1, 1, 0, 9}, {1, 0, 1, 1, 0, 6}, {1, 1, 0, 1, 1, 3},
        {1, 1, 0, 1, 0, 8}, {1, 1, 1, 0, 0, 3}, {1, 0, 0, 1, 1, 1}, {1, 0, 0, 1, 0, 4}, {0, 0, 1, 1, 0, 1},
        {0, 1, 1, 0, 1, 1}, {0, 1, 1, 0, 0, 2}, {1, 1, 0, 0, 0, 5}, {1, 1, 0, 0, 1, 0}, {1, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 1, 0},
    };
    for (const Code& c : codes)
        EXPECT_EQ(McWarnPadPresenceCode(c.a, c.b, c.c, c.d, c.g), c.code)
            << c.a << c.b << c.c << c.d << " g" << c.g;
}

TEST_F(McWarnTest, AKindTheModuleDoesNotShowEndsOnTheFirstFrame) {
    for (int kind : {0, 4, 8, 29}) {
        CardWarningKind = static_cast<std::uint8_t>(kind);
        McWarnLoad();
        EXPECT_EQ(McWarnHook(), 1) << kind;
        McWarnFree();
    }
}

TEST_F(McWarnTest, TheNoCardWarningRunsFadeInPanelAndFadeOutThenAnswersDone) {
    PutTexts('e', "");
    McWarnProlog();
    EXPECT_EQ(CurrentModule, &McWarnDescriptor);
    EXPECT_EQ(std::memcmp(McWarnDescriptor.name, "MCWARN  ", 8), 0);
    ASSERT_NE(ModuleTableFind("MCWARN"), nullptr);
    CardWarningKind = 2;
    McWarnLoad();
    EXPECT_EQ(McWarnStep, 0);
    EXPECT_EQ(McWarnHook(), 0); // creates the executor and its panel
    EXPECT_EQ(McWarnStep, 1);
    EXPECT_EQ(FadeColour, kFadeOpaqueBlack);
    ASSERT_NE(McWarnWatchedPanel, nullptr);
    // The panel lives 60 + 1200 frames and fades out in 56; the screen then
    // fades to black and the hook answers 1 on that frame.
    int frames = 0, result = 0;
    while (result == 0 && frames < 2000) {
        result = McWarnHook();
        ++frames;
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(McWarnStep, 2);
    EXPECT_EQ(FadeColour >> 24, 0xFFu);
    // Panel: 60 in, 1200 held, 56 out; the executor (running before the
    // panel) sees it gone a frame later; then the fade-out of 255 in steps
    // of 5 takes 51 frames and the 52nd call answers.
    EXPECT_EQ(frames, 60 + 1200 + 56 + 1 + 52);
    EXPECT_EQ(McWarnHook(), 1);
    McWarnFree();
}

TEST_F(McWarnTest, TheProgressivePromptWithoutTheBackButtonHeldEndsWithTheSecondAnswer) {
    PutTexts('e', "");
    CardWarningKind = 10;
    McWarnLoad();
    EXPECT_EQ(McWarnHook(), 0);
    EXPECT_EQ(McWarnHook(), -1);
    McWarnFree();
}

// The prompt closes both card slots as it starts; a closed slot holds no
// card, so the prompt takes its second choice (no format) and, the screen
// being black already, ends on its first running frame.
TEST_F(McWarnTest, TheFormatPromptWithoutACardEndsWithTheSecondChoice) {
    PutTexts('e', "");
    CardWarningKind = 17;
    CardSlots[0].present = 1;
    McWarnLoad();
    EXPECT_EQ(McWarnHook(), 0);
    EXPECT_EQ(CardSlots[0].present, 0);
    Task* executor = nullptr;
    for (Task* t = TaskLevelHeads[1]; t && !executor; t = t->next)
        if (t->name && std::strcmp(t->name, "MCWarnFormatExecutor") == 0) executor = t;
    ASSERT_NE(executor, nullptr);
    EXPECT_EQ(executor->entity->command, 1); // the second choice from the start
    EXPECT_EQ(McWarnHook(), 1);
    EXPECT_EQ(executor->entity->action, 4);
    McWarnFree();
}

} // namespace
