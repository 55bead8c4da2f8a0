// The ending module and its staff roll: the roll table and fonts, a row's
// glyphs, which rows are drawn, the story pictures' schedule and cross-fade,
// both stories' timing to the end, the hook moving the story on, the free of
// a running roll, the start without a work area, the event's start without
// a set-up, the drawing of a frame and the demo data.
#include "src/frontend/ending.h"

#include "platform/memory/game_alloc.h"
#include "port/sound/sound_system.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/event/event_timeline.h"
#include "src/frontend/front_end.h"
#include "src/frontend/staff_roll.h"
#include "src/save/card.h"
#include "src/stage/story.h"
#include "tests/game/draw_fixture.h"
#include "tools/demodata/textures/staff_roll_writer.h"
#include "tools/testing/temp_dir.h"

#include <cstring>
#include <string>

namespace endingtest {

void* NoBlock(std::size_t, const char*, int) { return nullptr; }
const AllocatorTable kNoBlockTable = {NoBlock, GameAllocatorTable.free, GameAllocatorTable.calloc,
                                      GameAllocatorTable.realloc};

Task* FindTask(const char* name) {
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            if (t->name && std::strcmp(t->name, name) == 0 && t->exec != TaskDelete) return t;
            t = t->next;
        } while (t != head);
    }
    return nullptr;
}

class EndingTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedKind_ = StoryKind;
        savedStep_ = StoryStep;
        savedAdvance_ = StoryAdvance;
        savedFade_ = FadeColour;
        savedTiming_ = TimingMode;
        savedPaused_ = SoundPaused;
    }
    void TearDown() override {
        EndingFree();
        StaffRollType = kStaffRollNone;
        StaffRollRunning = 0;
        StaffRollPicture = -1;
        StaffRollPictureAlpha = 0.0f;
        StaffRollPosition = 0.0f;
        StaffRollFrameTotal = 0.0f;
        StaffRollEndCounter = 0;
        StaffRollSpeed = 0.0f;
        EndingFramePhase = 0;
        StoryKind = savedKind_;
        StoryStep = savedStep_;
        StoryAdvance = savedAdvance_;
        FadeColour = savedFade_;
        TimingMode = savedTiming_;
        SoundPaused = savedPaused_;
        DrawTest::TearDown();
    }
    // The roll task's exec alone, `n` times (no drawing).
    static void Exec(int n) {
        for (int i = 0; i < n; ++i) {
            Task* task = FindTask("starffRollExec");
            ASSERT_NE(task, nullptr) << "after " << i << " frames";
            StaffRollExec(task);
        }
    }
    // Starts the roll of a story as the ending load does, without the music.
    static void RollOf(int story) {
        StoryKind = static_cast<std::uint8_t>(story);
        StaffRollSetup(story == 1 ? kStaffRollFirst : kStaffRollSecond);
        starffRollExec();
    }

    std::uint8_t savedKind_ = 0, savedStep_ = 0, savedAdvance_ = 0, savedTiming_ = 0, savedPaused_ = 0;
    std::uint32_t savedFade_ = 0;
};

TEST_F(EndingTest, TheDescriptorIsTheOneTheModeMachineLoadsByName) {
    EndingProlog();
    ASSERT_EQ(CurrentModule, &EndingDescriptor);
    EXPECT_EQ(std::memcmp(EndingDescriptor.name, "ENDING  ", 8), 0);
    EXPECT_EQ(EndingDescriptor.kind, kModuleKindEnding);
    EXPECT_EQ(EndingDescriptor.load, EndingLoad);
    EXPECT_EQ(EndingDescriptor.free, EndingFree);
    EXPECT_EQ(EndingDescriptor.hook.frame, EndingHook);
    ASSERT_NE(ModuleTableFind("ENDING"), nullptr);
    EXPECT_EQ(ModuleTableFind("ENDING")->prolog, EndingProlog);
}

TEST(EndingRollTable, HasItsRowsOfEachKindColourAndItsSixPictures) {
    const StaffRollRow* rows = StaffRollTable();
    int empty = 0, white = 0, green = 0, large = 0;
    std::vector<std::pair<int, int>> pictures;
    const auto is = [](const float* c, float a, float r, float g, float b) {
        return c[0] == a && c[1] == r && c[2] == g && c[3] == b;
    };
    for (int i = 0; i < kStaffRollRows; ++i) {
        const StaffRollRow& row = rows[i];
        switch (row.kind) {
        case kStaffRollEmpty:
            ++empty;
            break;
        case kStaffRollSmallText:
            ASSERT_NE(row.text, nullptr) << "row " << i;
            if (is(row.colour, 1, 1, 1, 1)) ++white;
            else if (is(row.colour, 1, 0, 0.586f, 0)) ++green;
            else ADD_FAILURE() << "row " << i << " has a colour of neither kind";
            // Every character of our lines is drawn (spaces aside): the
            // small font has no small letters.
            for (const char* p = row.text; *p; ++p)
                if (*p != ' ') {
                    EXPECT_NE(std::strchr(demodata::kStaffRollSmallSheet, *p), nullptr) << "row " << i;
                }
            break;
        case kStaffRollLargeText:
            ASSERT_NE(row.text, nullptr) << "row " << i;
            EXPECT_TRUE(is(row.colour, 1, 1, 1, 0)) << "row " << i;
            ++large;
            for (const char* p = row.text; *p; ++p)
                EXPECT_TRUE(*p == ' ' || (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) << "row " << i;
            break;
        default:
            pictures.push_back({i, row.kind});
            break;
        }
    }
    EXPECT_EQ(empty, 230);
    EXPECT_EQ(white, 217);
    EXPECT_EQ(green, 6);
    EXPECT_EQ(large, 90);
    const std::vector<std::pair<int, int>> expected = {{190, 4}, {504, 5}, {512, 3}, {529, 6}, {536, 9}, {543, 8}};
    EXPECT_EQ(pictures, expected);
}

// The glyph entries in their order, their cells, and the widths and pivots
// the set-up fills from the cells.
TEST_F(EndingTest, TheSetUpFillsTheGlyphWidthsFromTheCellsAndCentresThePictures) {
    const StaffRollGlyph* glyphs = StaffRollGlyphs();
    for (int i = 0; i < kStaffRollGlyphCount; ++i) {
        EXPECT_EQ(glyphs[i].cell, i) << i;
        const char expected = i < kStaffRollSmallGlyphs ? demodata::kStaffRollSmallSheet[i]
                              : i < kStaffRollSmallGlyphs + 26 ? static_cast<char>('A' + i - kStaffRollSmallGlyphs)
                                                               : static_cast<char>('a' + i - kStaffRollSmallGlyphs - 26);
        EXPECT_EQ(glyphs[i].character, expected) << i;
    }
    StaffRollSetup(kStaffRollNone);
    for (int i = 0; i < kStaffRollGlyphCount; ++i) {
        const StaffRollCellSize cell = StaffRollCellSizeOf(i);
        EXPECT_EQ(glyphs[i].width, static_cast<float>(cell.width)) << i;
        EXPECT_EQ(cell.pivotX, 0) << i;
    }
    struct Row {
        char c;
        int first; // 0 the small font, 57 the large
        float width;
    };
    const Row rows[] = {{'A', 0, 11}, {'Z', 0, 11}, {'[', 0, 9}, {'0', 0, 11}, {')', 0, 9},
                        {'A', 57, 17}, {'Z', 57, 17}, {'a', 57, 14}, {'z', 57, 14}};
    for (const Row& r : rows) {
        const StaffRollGlyph* g = nullptr;
        for (int i = r.first; i < r.first + (r.first ? kStaffRollLargeGlyphs : kStaffRollSmallGlyphs); ++i)
            if (glyphs[i].character == r.c) g = &glyphs[i];
        ASSERT_NE(g, nullptr) << r.c;
        EXPECT_EQ(g->width, r.width) << r.c << " from " << r.first;
    }
    for (int c = kStaffRollGlyphCount; c < kStaffRollCells; ++c) {
        const StaffRollCellSize cell = StaffRollCellSizeOf(c);
        EXPECT_EQ(cell.pivotX, cell.width / 2) << c;
        EXPECT_EQ(cell.pivotY, cell.height / 2) << c;
        EXPECT_GT(cell.pivotY, 0) << c;
    }
}

// A row's glyphs: found characters advance by their width + 2, the others
// (a small letter in a small-font row, a digit or mark in a large-font row,
// a space) by 12 and draw nothing; 128 characters at most.
TEST_F(EndingTest, ARowsCharactersAdvanceByTheirGlyphOrByTwelveWhenTheFontHasNone) {
    StaffRollSetup(kStaffRollNone);
    struct Row {
        const char* text;
        int kind;
        std::vector<int> cells;
        std::vector<float> advances;
        float width;
    };
    const Row rows[] = {
        {"AB", kStaffRollSmallText, {0, 1}, {0, 13}, 26},
        {"Ab", kStaffRollSmallText, {0}, {0}, 25},
        {"bA", kStaffRollSmallText, {0}, {12}, 25},
        {" A", kStaffRollSmallText, {0}, {12}, 25},
        {"=(", kStaffRollSmallText, {54, 55}, {0, 11}, 22},
        {"9!", kStaffRollSmallText, {53, 31}, {0, 13}, 24},
        {"Ab", kStaffRollLargeText, {57, 84}, {0, 19}, 35},
        {"A1", kStaffRollLargeText, {57}, {0}, 31},
        {"1A", kStaffRollLargeText, {57}, {12}, 31},
        {"A.z", kStaffRollLargeText, {57, 108}, {0, 31}, 47},
        {"", kStaffRollSmallText, {}, {}, 0},
    };
    for (const Row& r : rows) {
        StaffRollLine line;
        StaffRollLayout(r.text, r.kind, &line);
        SCOPED_TRACE(testing::Message() << '"' << r.text << "\" kind " << r.kind);
        ASSERT_EQ(line.count, static_cast<int>(r.cells.size()));
        for (int i = 0; i < line.count; ++i) {
            EXPECT_EQ(line.glyphs[i].cell, r.cells[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(line.glyphs[i].advance, r.advances[static_cast<std::size_t>(i)]) << i;
        }
        EXPECT_EQ(line.width, r.width);
    }
    // At most 128 characters are read.
    struct Long {
        int length, count;
    };
    for (const Long& l : {Long{127, 127}, Long{128, 128}, Long{129, 128}, Long{200, 128}}) {
        const std::string text(static_cast<std::size_t>(l.length), 'A');
        StaffRollLine line;
        StaffRollLayout(text.c_str(), kStaffRollSmallText, &line);
        EXPECT_EQ(line.count, l.count) << l.length;
        EXPECT_EQ(line.width, 13.0f * static_cast<float>(l.count)) << l.length;
    }
    // Our own rows fit between the story picture (to x 306) and the right
    // edge: at most 2 x (440 - 306) wide.
    const StaffRollRow* table = StaffRollTable();
    for (int i = 0; i < kStaffRollRows; ++i) {
        if (table[i].kind != kStaffRollSmallText && table[i].kind != kStaffRollLargeText) continue;
        StaffRollLine line;
        StaffRollLayout(table[i].text, table[i].kind, &line);
        EXPECT_LE(line.width, 268.0f) << "row " << i << " " << table[i].text;
    }
}

TEST(EndingRollRows, TextIsDrawnFromMinus50To550AndPicturesFromMinus280To760) {
    struct Row {
        int kind;
        float y;
        bool shown;
    };
    const Row rows[] = {
        {1, -50.01f, false}, {1, -50.0f, true},   {1, 550.0f, true},   {1, 550.01f, false},
        {2, -50.01f, false}, {2, -50.0f, true},   {2, 550.0f, true},   {2, 550.01f, false},
        {3, -280.01f, false}, {3, -280.0f, true}, {9, 760.0f, true},   {9, 760.01f, false},
        {5, -51.0f, true},   {5, 551.0f, true},   {0, 100.0f, false},  {10, 100.0f, false},
    };
    for (const Row& r : rows) EXPECT_EQ(StaffRollRowShown(r.kind, r.y), r.shown) << "kind " << r.kind << " y " << r.y;
}

// The last schedule entry that starts below the frame total.
TEST(EndingSchedule, PicksTheLastEntryStartingBelowTheFrameTotal) {
    struct Row {
        int type;
        float frame;
        int picture;
    };
    const Row rows[] = {
        {1, -60.0f, -1}, {1, -59.0f, -1}, {1, -33.0f, -1}, {1, -32.0f, 0}, {1, 206.0f, 0}, {1, 207.0f, 1},
        {1, 3207.0f, 12}, {1, 3208.0f, 13}, {1, 9147.0f, 37}, {1, 9148.0f, -1}, {1, 20000.0f, -1},
        {2, 1.0f, -1},   {2, 134.0f, -1}, {2, 135.0f, 0},  {2, 9443.0f, 45}, {2, 9444.0f, 46}, {2, 9665.0f, 46},
        {2, 9666.0f, -1}, {0, 500.0f, -1}, {3, 500.0f, -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(StaffRollScheduledPicture(r.type, r.frame), r.picture) << "type " << r.type << " frame " << r.frame;
    int count = 0;
    EXPECT_NE(StaffRollSchedule(1, &count), nullptr);
    EXPECT_EQ(count, 40);
    EXPECT_NE(StaffRollSchedule(2, &count), nullptr);
    EXPECT_EQ(count, 49);
    EXPECT_EQ(StaffRollSchedule(0, &count), nullptr);
    EXPECT_EQ(count, 0);
}

// The picture on the left: the old one fades out over 60 frames, then the
// next becomes current and fades in over 60; an entry with no picture leaves
// none. Frame n is the n-th frame of the roll.
TEST_F(EndingTest, ThePicturesCrossFadeOutAndInAndAnEntryOfNoneLeavesNone) {
    enum Alpha { kZero, kBetween, kOne };
    struct Row {
        int frame, picture;
        Alpha alpha;
    };
    const auto check = [](const Row& r) {
        SCOPED_TRACE(testing::Message() << "frame " << r.frame);
        EXPECT_EQ(StaffRollPicture, r.picture);
        EXPECT_EQ(StaffRollFrameTotal, static_cast<float>(r.frame));
        if (r.alpha == kZero) {
            EXPECT_EQ(StaffRollPictureAlpha, 0.0f);
        }
        if (r.alpha == kOne) {
            EXPECT_EQ(StaffRollPictureAlpha, 1.0f);
        }
        if (r.alpha == kBetween) {
            EXPECT_GT(StaffRollPictureAlpha, 0.0f);
            EXPECT_LT(StaffRollPictureAlpha, 1.0f);
        }
    };
    const auto run = [&](const Row* rows, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            Exec(rows[i].frame - static_cast<int>(StaffRollFrameTotal));
            check(rows[i]);
        }
    };
    RollOf(1);
    EXPECT_EQ(StaffRollPicture, -1);
    const Row first[] = {
        {1, 0, kZero},   {2, 0, kBetween},   {61, 0, kBetween}, {62, 0, kOne},     {206, 0, kOne},
        {207, 0, kBetween}, {266, 0, kBetween}, {267, 0, kZero}, {268, 1, kZero}, {269, 1, kBetween},
        {328, 1, kBetween}, {329, 1, kOne},
    };
    run(first, std::size(first));
    // The entry of none after the last picture.
    StaffRollFrameTotal = 9140.0f;
    StaffRollPicture = 37;
    const Row last[] = {
        {9147, 37, kOne}, {9148, 37, kBetween}, {9208, 37, kZero}, {9209, -1, kZero}, {9400, -1, kOne},
    };
    run(last, std::size(last));
    StaffRollFree();

    // The second story's schedule opens with none: the first picture comes
    // once the fade of none has gone in and out again.
    RollOf(2);
    const Row second[] = {{61, -1, kOne}, {134, -1, kOne}, {195, -1, kZero}, {196, 0, kZero}, {257, 0, kOne}};
    run(second, std::size(second));
    StaffRollFree();

    // A roll with no pictures never takes one.
    StaffRollSetup(kStaffRollNone);
    starffRollExec();
    Exec(300);
    EXPECT_EQ(StaffRollPicture, -1);
    EXPECT_EQ(StaffRollPictureAlpha, 0.0f);
}

// Position 600 less the speed each frame; the end counter runs once the
// whole table is below -200 and the task ends on its 61st frame.
TEST_F(EndingTest, BothStoriesScrollAtTheirSpeedAndEnd61FramesAfterTheTableHasPassed) {
    struct Row {
        int story;
        float speed;
        int passed; // first frame with the table gone
    };
    const Row rows[] = {{1, 2.3003976f, 9894}, {2, 2.1709006f, 10483}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "story " << r.story);
        RollOf(r.story);
        EXPECT_EQ(StaffRollSpeed, r.speed);
        EXPECT_EQ(StaffRollRunning, 1);
        EXPECT_EQ(StaffRollPosition, 600.0f);
        Exec(1);
        EXPECT_EQ(StaffRollPosition, 600.0f - r.speed);
        Exec(r.passed - 2);
        EXPECT_EQ(StaffRollEndCounter, 0);
        EXPECT_GE(StaffRollPosition + 21960.0f, -200.0f);
        Exec(1);
        EXPECT_EQ(StaffRollEndCounter, 1);
        Exec(59);
        EXPECT_EQ(StaffRollEndCounter, 60);
        EXPECT_EQ(StaffRollRunning, 1);
        Exec(1);
        EXPECT_EQ(StaffRollRunning, 0);
        EXPECT_EQ(FindTask("starffRollExec"), nullptr);
        EXPECT_EQ(StaffRollFrameTotal, static_cast<float>(r.passed + 60));
        StaffRollFree();
    }
}

// The story byte: 1 the first story, any other value the second.
TEST_F(EndingTest, TheStoryBytePicksTheRollTypeSpeedAndTheme) {
    struct Row {
        int story, type;
        float speed;
        const char* theme;
    };
    const Row rows[] = {
        {1, 1, 2.3003976f, "t1_vexon.adx"}, {2, 2, 2.1709006f, "t1_umbri.adx"},
        {0, 2, 2.1709006f, "t1_umbri.adx"}, {3, 2, 2.1709006f, "t1_umbri.adx"},
    };
    for (const Row& r : rows) {
        StoryKind = static_cast<std::uint8_t>(r.story);
        EndingLoad();
        SCOPED_TRACE(testing::Message() << "story " << r.story);
        EXPECT_EQ(StaffRollType, r.type);
        EXPECT_EQ(StaffRollSpeed, r.speed);
        EXPECT_STREQ(EndingTheme(r.story), r.theme);
        EXPECT_NE(FindTask("starffRollExec"), nullptr);
        EXPECT_EQ(StaffRollRunning, 1);
        EndingFree();
        EXPECT_EQ(FindTask("starffRollExec"), nullptr);
    }
}

// The hook: stays while the roll runs (the fade cleared each frame), then on
// the frame the roll ends answers done with the story script one step on.
TEST_F(EndingTest, TheHookAnswersDoneOnTheFrameTheRollEndsAndMovesTheStoryOn) {
    StoryKind = 1;
    StoryStep = 43;
    StoryAdvance = 0;
    TimingMode = 0;
    CardFlag = 1; // as the emblem screen leaves it
    EndingLoad();
    EXPECT_EQ(CardFlag, 0);
    FadeColour = kFadeOpaqueBlack;
    CardFlag = 1;
    EXPECT_EQ(EndingHook(), 0);
    EXPECT_EQ(FadeColour, 0u);
    EXPECT_EQ(CardFlag, 0) << "kept clear every frame of the roll";
    EXPECT_EQ(StaffRollPosition, 600.0f - kStaffRollSpeedFirst);
    // Move the roll to just past the table: 61 frames to go.
    StaffRollPosition = -22161.0f;
    for (int i = 0; i < 60; ++i) ASSERT_EQ(EndingHook(), 0) << i;
    EXPECT_EQ(StoryStep, 43);
    EXPECT_EQ(StoryAdvance, 0);
    EXPECT_EQ(EndingHook(), 1);
    EXPECT_EQ(StoryStep, 44);
    EXPECT_EQ(StoryAdvance, 1);
    EndingFree();
    EXPECT_EQ(CardFlag, 1) << "set again as the ending frees";
}

// In the six-in-five timing every fifth hook runs the tasks twice.
TEST_F(EndingTest, SixInFiveTimingRunsTheRollOnceMoreEveryFifthFrame) {
    struct Row {
        int timing, frames, steps;
    };
    const Row rows[] = {{0, 10, 10}, {1, 10, 10}, {2, 4, 4}, {2, 5, 6}, {2, 9, 10}, {2, 10, 12}};
    for (const Row& r : rows) {
        StoryKind = 2;
        TimingMode = static_cast<std::uint8_t>(r.timing);
        EndingLoad();
        for (int i = 0; i < r.frames; ++i) EndingHook();
        EXPECT_EQ(StaffRollFrameTotal, static_cast<float>(r.steps)) << "timing " << r.timing << " frames " << r.frames;
        EndingFree();
    }
}

// Freed while it runs (as after a soft reset), the roll's task goes and the
// roll reads as ended; freed again, nothing more happens.
TEST_F(EndingTest, TheFreeOfARunningRollDeletesItsTask) {
    StoryKind = 1;
    EndingLoad();
    for (int i = 0; i < 5; ++i) EndingHook();
    ASSERT_NE(FindTask("starffRollExec"), nullptr);
    EXPECT_EQ(StaffRollStep(), 0);
    EndingFree();
    EXPECT_EQ(FindTask("starffRollExec"), nullptr);
    EXPECT_EQ(StaffRollRunning, 0);
    EXPECT_EQ(StaffRollStep(), 1);
    StaffRollFree();
    EXPECT_EQ(FindTask("starffRollExec"), nullptr);
}

// With no work area for the roll task nothing would clear the running flag:
// the roll counts as ended and the module answers done at once.
TEST_F(EndingTest, WithoutAWorkAreaTheRollEndsAndTheModuleIsDone) {
    StoryKind = 1;
    StoryStep = 5;
    AllocatorInstall(&kNoBlockTable);
    EndingLoad();
    AllocatorInstall();
    EXPECT_EQ(FindTask("starffRollExec"), nullptr);
    EXPECT_EQ(StaffRollRunning, 0);
    EXPECT_EQ(EndingHook(), 1);
    EXPECT_EQ(StoryStep, 6);
}

// An event's roll: started without a set-up it rolls with no pictures; the
// step answers done once it ends, and the end frees it.
TEST_F(EndingTest, AnEventsRollStartedWithoutASetUpRunsWithoutPictures) {
    StoryKind = 3;
    StaffRollStart();
    EXPECT_EQ(StaffRollType, kStaffRollNone);
    EXPECT_EQ(StaffRollRunning, 1);
    // The event's cue sets its own speed after the start.
    StaffRollSpeed = 18.8f;
    Exec(1);
    EXPECT_EQ(StaffRollPosition, 600.0f - 18.8f);
    EXPECT_EQ(StaffRollStep(), 0);
    // 22760 / 18.8 = 1210.6: the table has passed on frame 1211, the roll
    // ends 60 frames later.
    Exec(1269);
    EXPECT_EQ(StaffRollStep(), 0);
    Exec(1);
    EXPECT_EQ(StaffRollStep(), 1);
    EXPECT_EQ(StaffRollPicture, -1);
    StaffRollEnd();
    EXPECT_EQ(FindTask("starffRollExec"), nullptr);
}

// One frame's drawing: the story picture first in its fade's grey, then the
// rows in view, each glyph centred on x 440 in its row's colour.
TEST_F(EndingTest, AFrameDrawsThePictureThenTheVisibleRowsCentredInTheirColours) {
    RollOf(1);
    StaffRollPicture = 5;
    StaffRollPictureAlpha = 0.5f;
    StaffRollPosition = 0.0f; // row 0 at y 0, rows 0 to 13 in view
    rec()->ClearCalls();
    StaffRollDisplay(nullptr);
    const auto draws = Draws();
    // Rows 0 to 13: sections 0 to 2 ("Zenthra", "Game Design", "Programming"
    // and two lines each) and the heading of section 3, "Character Art".
    int glyphs = 0;
    const StaffRollRow* rows = StaffRollTable();
    for (int i = 0; i <= 13; ++i) {
        StaffRollLine line;
        if (rows[i].kind == kStaffRollSmallText || rows[i].kind == kStaffRollLargeText) {
            StaffRollLayout(rows[i].text, rows[i].kind, &line);
            glyphs += line.count;
        }
    }
    ASSERT_EQ(draws.size(), static_cast<std::size_t>(1 + glyphs));
    struct V {
        float x, y, z;
        std::uint32_t argb;
        float s, t;
    };
    const V* shot = Vertices<V>(draws[0]);
    EXPECT_EQ(shot[0].argb, 0x7F7F7F7Fu);
    // "Zenthra" in the large font: 19 + 6 x 16 = 115 wide, from 440 - 57.5.
    const V* z = Vertices<V>(draws[1]);
    EXPECT_FLOAT_EQ(-z[0].x, 382.5f);
    EXPECT_FLOAT_EQ(-z[0].y, 0.0f);
    EXPECT_EQ(z[0].argb, 0xFFFFFF00u);
    const V* e = Vertices<V>(draws[2]);
    EXPECT_FLOAT_EQ(-e[0].x, 382.5f + 19.0f);
    // The first line under it, white, on row 1.
    const V* line = Vertices<V>(draws[8]);
    EXPECT_FLOAT_EQ(-line[0].y, 40.0f);
    EXPECT_EQ(line[0].argb, 0xFFFFFFFFu);

    // Without a picture, or without a roll type, only the rows are drawn.
    StaffRollPicture = -1;
    rec()->ClearCalls();
    StaffRollDisplay(nullptr);
    EXPECT_EQ(Draws().size(), static_cast<std::size_t>(glyphs));
}

TEST(EndingDemoData, TheListsAndThemesAreWritten) {
    testsupport::TempDir dir;
    ASSERT_TRUE(demodata::WriteStaffRollData(dir.path() + "/"));
    for (const char* file : {"prs/staffRoll.pak", "prs/shotHero.pak", "prs/shotDark.pak", "ADX/t1_vexon.adx",
                             "ADX/t1_umbri.adx"})
        EXPECT_FALSE(testsupport::ReadFile(dir / file).empty()) << file;
    EXPECT_EQ(std::strlen(demodata::kStaffRollSmallSheet), static_cast<std::size_t>(kStaffRollSmallGlyphs));
}

// Event 210 reaches the roll only through what the front end registers.
TEST(EndingEventHooks, TheRollIsRegisteredWithTheEventLayer) {
    EXPECT_EQ(EventStaffRoll.setup, &StaffRollSetup);
    EXPECT_EQ(EventStaffRoll.start, &starffRollExec);
    EXPECT_EQ(EventStaffRoll.free, &StaffRollFree);
    EXPECT_EQ(EventStaffRoll.speed, &StaffRollSpeed);
}

} // namespace endingtest
