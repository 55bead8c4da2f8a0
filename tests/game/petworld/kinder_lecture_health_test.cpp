// The principal's room and the health room by their rules: the topics'
// titles and bodies, the list's cursor and scrolling, a cancel that goes to
// the closing entry first, the page buttons of the first and last topics,
// the buttons' labels by language; the chart's lines (complaint, advice, age,
// record), that drawing the chart only looks at complaints while an
// examination treats one, the ability scale by stage, the page wrap and the
// held object's bounce.
#include "src/petworld/stg_kinder/health_room.h"
#include "src/petworld/stg_kinder/kinder_record.h"
#include "src/petworld/stg_kinder/principal_room.h"

#include "src/petworld/creature/vobi_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Calls the principal's list and page functions and the health chart's functions directly with
// plain values, with no room or task set up. Most tests walk a table of inputs and expected
// results chosen around the edges of a range. The list position, the record and the bouncing
// object live in local variables that the functions change through pointers. The cancel, complaint
// and bounce tests therefore depend on their order of calls, each step starting from what the last
// one left.
TEST(KinderLecture, TopicTitlesAndWhereTheirBodiesEnd) {
    const struct {
        // A body usually ends where the next topic's title stands: topic 0 ends at 4, the title of
        // topic 1. Topic 20 breaks this, ending at 90 while topic 21 starts at 140, so an end
        // can't be taken from the next title.
        int topic, title, end;
    } rows[] = {{0, 0, 4},      {1, 4, 8},      {19, 84, 87},  {20, 87, 90},
                {21, 140, 147}, {25, 163, 173}, {26, 173, 182}};
    for (const auto& r : rows) {
        EXPECT_EQ(AL_TopicTitle(r.topic), r.title) << r.topic;
        EXPECT_EQ(AL_TopicBodyEnd(r.topic), r.end) << r.topic;
    }
    // The closing entry's title, 182, is also where topic 26's body ends. Numbers outside the
    // list, on either side, give -1.
    EXPECT_EQ(AL_TopicTitle(kTopicClosing), 182);
    EXPECT_EQ(AL_TopicTitle(-1), -1);
    EXPECT_EQ(AL_TopicTitle(28), -1);
}

// The selected topic is top + row, with row 0 to 4 and top 0 to 23. Inside the window only the row
// moves; at its edge the row stays and top moves, so {0, 5} going up becomes {0, 4}, topic 5 to
// topic 4. At {0, 0} and {4, 23} nothing moves.
TEST(KinderLecture, TheListMovesItsRowAndScrollsAtItsEnds) {
    const struct {
        int row, top, direction;
        bool moved, scrolled;
        int rowAfter, topAfter;
    } rows[] = {
        {2, 5, -1, true, false, 1, 5},  {0, 5, -1, true, true, 0, 4},    {0, 1, -1, true, true, 0, 0},
        {0, 0, -1, false, false, 0, 0}, {3, 0, 1, true, false, 4, 0},    {4, 0, 1, true, true, 4, 1},
        {4, 22, 1, true, true, 4, 23},  {4, 23, 1, false, false, 4, 23}, {3, 23, 1, true, false, 4, 23},
    };
    for (const auto& r : rows) {
        std::int8_t row = static_cast<std::int8_t>(r.row), top = static_cast<std::int8_t>(r.top);
        // Starts as true so that the rows expecting false fail unless the function writes the flag
        // itself.
        bool scrolled = true;
        EXPECT_EQ(AL_TopicListMove(&row, &top, r.direction, &scrolled), r.moved) << r.row << "," << r.top;
        EXPECT_EQ(scrolled, r.scrolled);
        EXPECT_EQ(row, r.rowAfter);
        EXPECT_EQ(top, r.topAfter);
    }
}

TEST(KinderLecture, CancelGoesToTheClosingEntryBeforeItCloses) {
    std::int8_t row = 1, top = 5;
    // False means the list stays open. From topic 6 (5 + 1) the cursor jumps to the last row of
    // the last window.
    EXPECT_FALSE(AL_TopicListCancel(&row, &top));
    EXPECT_EQ(top, kTopicTopMax);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(top + row, kTopicClosing);
    EXPECT_TRUE(AL_TopicListCancel(&row, &top)) << "pressed on the closing entry, the list closes";
    // Here the list is already scrolled to its end but the cursor is on topic 25, which still
    // costs one cancel: what counts is the selected entry, not the scroll position.
    row = 2;
    top = 23;
    EXPECT_FALSE(AL_TopicListCancel(&row, &top));
    EXPECT_EQ(row, 4);
    EXPECT_EQ(top, 23);
}

TEST(KinderLecture, TheFirstAndLastTopicsLackABackAndANextButton) {
    const struct {
        int topic;
        bool back, next;
    } rows[] = {{0, false, true}, {1, true, true}, {25, true, true}, {26, true, false}};
    for (const auto& r : rows) {
        // Button 0 is back, 1 is next and 2 is exit, which each tested page has.
        EXPECT_EQ(AL_TopicPageHasButton(r.topic, 0), r.back) << r.topic;
        EXPECT_EQ(AL_TopicPageHasButton(r.topic, 1), r.next) << r.topic;
        EXPECT_TRUE(AL_TopicPageHasButton(r.topic, 2)) << r.topic;
    }
    // Left and right only reach the buttons a page has.
    const struct {
        // A missing button is skipped or blocks the move: on topic 26 the cursor goes from 2
        // straight to 0, while on topic 0 it stays at 1 because nothing lies further left. The
        // ends do not wrap.
        int topic, cursor, direction, after;
    } moves[] = {{0, 2, -1, 1}, {0, 1, -1, 1}, {26, 2, -1, 0}, {26, 0, 1, 2}, {26, 0, -1, 0},
                 {5, 2, -1, 1}, {5, 1, -1, 0}, {5, 0, -1, 0},  {5, 0, 1, 1},  {5, 2, 1, 2}};
    for (const auto& m : moves)
        EXPECT_EQ(AL_TopicPageMove(m.topic, m.cursor, m.direction), m.after)
            << m.topic << " " << m.cursor << " " << m.direction;
}

TEST(KinderLecture, PageButtonLabelsByLanguage) {
    EXPECT_STREQ(AL_TopicButtonLabel(0, 0), "BACK");
    EXPECT_STREQ(AL_TopicButtonLabel(1, 1), "NEXT");
    EXPECT_STREQ(AL_TopicButtonLabel(2, 1), "SUIVANT");
    EXPECT_STREQ(AL_TopicButtonLabel(3, 2), "SALIR");
    EXPECT_STREQ(AL_TopicButtonLabel(4, 2), "VERLASSEN");
    EXPECT_STREQ(AL_TopicButtonLabel(5, 0), "INDIETRO");
    EXPECT_STREQ(AL_TopicButtonLabel(6, 2), "EXIT") << "languages past Italian read English";
    // There are three buttons, so index 3 has no label and gives null.
    EXPECT_EQ(AL_TopicButtonLabel(0, 3), nullptr);
}

// The arguments are offsets from byte 346, so 1 marks byte 347. A set top bit, as in 0x81, is what
// makes a byte a complaint.
VobiRecord RecordWithComplaints(std::initializer_list<int> bytes) {
    VobiRecord r;
    std::memset(&r, 0, sizeof r);
    for (int i = 0; i < 6; ++i)
        r.bytes[346 + i] = 0x23; // healthy values without the top bit
    for (int b : bytes)
        r.bytes[346 + b] = 0x81;
    return r;
}

// Drawing the chart's page 1 reads the complaint line every frame: it must
// not treat the complaint it shows.
TEST(KinderHealth, TheChartOnlyLooksAtComplaints) {
    VobiRecord r = RecordWithComplaints({1, 3});
    const VobiRecord before = r;
    // Repeating the call is the point: if reading treated the complaint, the second frame would
    // already return 124.
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(AL_HealthComplaintEntry(&r), 120) << "byte 347 is complaint 0, line 120";
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << "the record is unchanged";
    // An examination treats one at a time, the lower byte first.
    EXPECT_EQ(AL_KinderPickComplaintOf(&r), 0);
    // Treatment overwrites the byte with 100, whose top bit is clear, so the next lookup passes
    // over it and finds byte 349.
    EXPECT_EQ(r.bytes[347], 100);
    EXPECT_EQ(r.bytes[349], 0x81);
    EXPECT_EQ(AL_HealthComplaintEntry(&r), 124) << "byte 349 is complaint 2";
    EXPECT_EQ(AL_KinderPickComplaintOf(&r), 2);
    EXPECT_EQ(AL_HealthComplaintEntry(&r), 134) << "none left";
    EXPECT_EQ(AL_HealthComplaintEntry(nullptr), 134);
}

TEST(KinderHealth, ChartLinesForAdviceAgeAndRecord) {
    const struct {
        // Advice 0 to 13 maps to 26 plus its number, but 14 and 15 go to 41 and 42 and 16 goes
        // back to 40, so a plain offset fails for the last three.
        int advice, entry;
    } advice[] = {{-1, -1}, {0, 26}, {1, 27}, {13, 39}, {14, 41}, {15, 42}, {16, 40}, {17, -1}};
    for (const auto& a : advice)
        EXPECT_EQ(AL_HealthAdviceEntry(a.advice), a.entry) << a.advice;
    const struct { int cls, entry; } ages[] = {{-1, -1}, {0, 43}, {1, 45}, {2, 47}, {3, -1}};
    for (const auto& a : ages)
        EXPECT_EQ(AL_HealthAgeEntry(a.cls), a.entry) << a.cls;
    const struct {
        int value, entry, number;
    } records[] = {{0, -1, 0},  {1, 68, 10}, {10, 68, 1}, {11, 69, 1},
                   {19, 69, 9}, {20, 71, 0}, {21, -1, 0}, {255, -1, 0}};
    for (const auto& r : records) {
        // No row expects -5, so the function has to write the number even when it returns -1 for
        // the line.
        int number = -5;
        EXPECT_EQ(AL_HealthRecordEntry(r.value, &number), r.entry) << r.value;
        EXPECT_EQ(number, r.number) << r.value;
    }
}

TEST(KinderHealth, AbilitiesShowStoredValuesInTheKindergartenAndKarate) {
    const struct {
        // Kinds 6, 10 and 11 give 1; their neighbours 5, 7, 9 and 12 are listed to pin the edges.
        int kind, scale;
    } rows[] = {{1, 3}, {5, 3}, {6, 1}, {7, 3}, {9, 3}, {10, 1}, {11, 1}, {12, 3}};
    for (const auto& r : rows)
        EXPECT_EQ(AL_HealthAbilityScale(r.kind), r.scale) << r.kind;
}

TEST(KinderHealth, PagesWrapBothWays) {
    const struct {
        int page, direction, after;
    } rows[] = {{0, -1, 2}, {0, 1, 1}, {1, 1, 2}, {2, 1, 0}, {2, -1, 1}};
    for (const auto& r : rows)
        EXPECT_EQ(AL_HealthPageTurn(r.page, r.direction), r.after) << r.page << " " << r.direction;
}

TEST(KinderHealth, TheHeldObjectBouncesLowerEachTime) {
    float height = 1.0f, speed = 0.0f;
    // Speed changes before height: it drops to -0.01 first and the height then moves by that new
    // speed, giving 0.99 in the very first step.
    AL_HealthBounceStep(&height, &speed);
    EXPECT_FLOAT_EQ(speed, -0.01f);
    EXPECT_FLOAT_EQ(height, 0.99f);
    int bounces = 0;
    float peak = 0.0f, lastPeak = 1.0f;
    // The frame limit ends the loop if the object never bounces; the count after the loop then
    // fails.
    for (int frame = 0; frame < 2000 && bounces < 3; ++frame) {
        // The step overwrites the speed, so the old value is kept to spot the change from falling
        // to rising.
        const float falling = speed;
        AL_HealthBounceStep(&height, &speed);
        EXPECT_GE(height, 0.0f);
        if (falling < 0.0f && speed > 0.0f) {
            EXPECT_EQ(height, 0.0f);
            // The step's own 0.01 is added to the fall before it is halved: a fall of -0.13
            // becomes -0.14 and leaves as 0.07.
            EXPECT_FLOAT_EQ(speed, (0.01f - falling) * 0.5f) << "the fall reversed and halved";
            EXPECT_LT(peak, lastPeak);
            lastPeak = peak;
            peak = 0.0f;
            ++bounces;
        }
        // Tracks the highest point since the last bounce; the reset to 0 above starts the next one
        // afresh.
        if (height > peak) peak = height;
    }
    EXPECT_EQ(bounces, 3);
}

} // namespace
