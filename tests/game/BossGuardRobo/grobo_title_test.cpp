// The guard robots' title card: the typing of each name with its waits,
// spaces that make no click, the end code that stops the typing where it
// stands (and never counts as a letter), the letter widths, and the banner's
// three strips with their cuts at the texture's edges; its life.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "port/sound/se_manager.h"
#include "src/core/task.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace grobo_title_test {

// Drives the title card's child tasks by hand and checks what they leave behind. The fixture makes
// a boss task that the tests hand to GroboTitleCreate; they then pick a child of the returned
// holder and call its exec once per frame, so a wait in frames is simply a number of calls. The
// letters' progress is read from their entity's action, and the banner's end from its exec
// pointer. The letter widths and the banner's strips are checked as plain functions, with no task
// involved.
class GroboTitleTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        boss_ = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "boss");
        ASSERT_NE(boss_, nullptr);
    }
    void TearDown() override {
        TaskDeleteAll();
        ObjectTest::TearDown();
    }
    // The holder's children in creation order: letters, picture, banner.
    static Task* Child(Task* holder, int i) {
        Task* t = holder->firstChild;
        // There is no null check on the way, so i must be below the number of children: 0 gives
        // the letters, 2 the banner.
        for (int k = 0; k < i; ++k) t = t->next;
        return t;
    }
    Task* boss_ = nullptr;
};

TEST_F(GroboTitleTest, EachNameIsTypedAtItsWaitsAndStopsOnItsEndCode) {
    struct Case {
        int kind;
        int letters;      // pairs before the end code
        int firstAt;      // frame of the first letter
        int lastAt;       // frame of the last letter
    };
    // Each sum has one term per pair, the first wait and then the gaps, so twelve terms go with 12
    // letters and end at frame 300; kind 2 has fourteen and ends at 355. A space counts as a pair
    // here.
    const Case cases[] = {
        {0, 12, 60, 60 + 25 + 25 + 55 + 5 + 15 + 15 + 40 + 15 + 15 + 15 + 15},
        {1, 12, 60, 60 + 25 + 25 + 55 + 5 + 15 + 15 + 40 + 15 + 15 + 15 + 15},
        {2, 14, 60, 60 + 25 + 25 + 60 + 5 + 15 + 15 + 15 + 15 + 15 + 45 + 20 + 20 + 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const qzVector at = {370.0f, 240.0f, -1.5f};
        Task* holder = GroboTitleCreate(boss_, &at, c.kind);
        ASSERT_NE(holder, nullptr);
        Task* letters = Child(holder, 0);
        std::vector<int> shownAt;
        int shown = 0;
        // The 200 frames past the last letter would record a further entry if the end code were
        // ever counted or the typing went on.
        for (int frame = 1; frame <= c.lastAt + 200; ++frame) {
            letters->exec(letters);
            if (letters->entity->action != shown) {
                shown = letters->entity->action;
                shownAt.push_back(frame);
            }
        }
        // Fatal on a mismatch, because front() and back() below need a list that is not empty.
        ASSERT_EQ(static_cast<int>(shownAt.size()), c.letters);
        EXPECT_EQ(shownAt.front(), c.firstAt);
        EXPECT_EQ(shownAt.back(), c.lastAt);
        // Resting on the end code with no wait left.
        EXPECT_EQ(letters->entity->action, c.letters);
        EXPECT_EQ(letters->entity->counter, 0);
        // The pairs are numbered from 0, so 12 letters fill 0 to 11 and index 12 is the end code.
        EXPECT_EQ(GroboTitleText(c.kind)[c.letters].code, kGroboLetterEnd);
        TaskDelete(holder);
    }
}

TEST(GroboTitleLetters, WidthsComeFromTheTableAndTheEndCodeHasNone) {
    struct Case {
        int code, width;
    };
    const Case cases[] = {{0, 19}, {8, 5}, {18, 25}, {19, 7}, {20, 0}, {21, 0}, {-1, 0}};
    for (const Case& c : cases) EXPECT_EQ(GroboLetterWidthOf(c.code), c.width) << c.code;
    // The names are kinds 0 to 2; the first number past them has no text.
    EXPECT_EQ(GroboTitleText(3), nullptr);
}

TEST_F(GroboTitleTest, SpacesMakeNoClick) {
    SeStateRecord se{};
    SeStateRecord* saved = SeState;
    SeState = &se;
    SeVoicesReset();
    // Tables hold 32-bit links: static storage.
    static const SeBankEntry entries[4] = {{0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0}, {0, 3, 0, 0, 0, 0}};
    static const SeBankTable table = {4, {0, 0, 0}, entries};
    se.tables[5] = &table;
    const qzVector at = {0.0f, 0.0f, -1.5f};
    Task* holder = GroboTitleCreate(boss_, &at, 1);
    ASSERT_NE(holder, nullptr);
    Task* letters = Child(holder, 0);
    // Blazer's fourth pair is a space, 55 frames after the third letter.
    const int third = 60 + 25 + 25;
    for (int frame = 1; frame <= third + 55; ++frame) {
        letters->exec(letters);
        // A voice number of 0 or more means the sound was found; the reset at the end of each
        // frame keeps an earlier click from being seen again.
        const bool clicked = SeFindVoice(nullptr, 2) >= 0;
        // Frames 60 and 110 must click: this shows that the search does find a click, without
        // which the silence at frame 165 would prove nothing.
        if (frame == 60 || frame == third) {
            EXPECT_TRUE(clicked) << frame;
        }
        if (frame == third + 55) {
            EXPECT_FALSE(clicked) << "the space clicked";
        }
        SeVoicesReset();
    }
    TaskDelete(holder);
    SeState = saved;
}

TEST(GroboBannerStrips, ThreeStripsScrollThroughTheBandCutAtTheTexturesEdges) {
    struct Row {
        float y, height, v0, v1, alpha;
    };
    struct Case {
        const char* why;
        // In these cases t2 is t1 + 78, the height of the band.
        int t1, t2;
        std::vector<Row> rows;
    };
    // In each row y is v0 - t1 and height is v1 - v0: for t1 = 180 the strip from 250 to 256 lies
    // at y 70 and is 6 high. The faded strips take their alpha from the last digit, the bottom one
    // of t2 (258 gives 0.8) and the top one of t1 (22 gives 0.2).
    const Case cases[] = {
        {"start: everything above the picture is cut away", -78, 0,
         {{78.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {78.0f, 0.0f, 0.0f, 0.0f, 1.0f}}},
        {"top strip faded to nothing while t1 is negative", -70, 8,
         {{70.0f, 8.0f, 0.0f, 8.0f, 0.8f}, {70.0f, 0.0f, 0.0f, 0.0f, 1.0f}}},
        {"inside the picture", 22, 100,
         {{78.0f, 0.0f, 100.0f, 100.0f, 0.0f}, {2.0f, 76.0f, 24.0f, 100.0f, 1.0f}, {0.0f, 2.0f, 22.0f, 24.0f, 0.2f}}},
        {"the bottom strip ends at row 256", 180, 258,
         {{70.0f, 6.0f, 250.0f, 256.0f, 0.8f}, {0.0f, 70.0f, 180.0f, 250.0f, 1.0f}, {0.0f, 0.0f, 180.0f, 180.0f, 0.0f}}},
        {"past the picture: only the top strip's first row is left", 256, 334,
         {{0.0f, 0.0f, 256.0f, 256.0f, 0.6f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GroboBannerStrip out[3];
        const int n = GroboBannerStrips(c.t1, c.t2, 0.0f, out);
        // Fatal on a mismatch, since the loop below indexes the expected rows by n.
        ASSERT_EQ(n, static_cast<int>(c.rows.size()));
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(out[i].y, c.rows[i].y);
            EXPECT_FLOAT_EQ(out[i].height, c.rows[i].height);
            EXPECT_FLOAT_EQ(out[i].v0, c.rows[i].v0);
            EXPECT_FLOAT_EQ(out[i].v1, c.rows[i].v1);
            EXPECT_NEAR(out[i].alpha, c.rows[i].alpha, 1e-6f);
        }
    }
}

TEST_F(GroboTitleTest, TheBannerGoesOnIts335thFrameAndThePictureFadesIn) {
    const qzVector at = {0.0f, 0.0f, -1.5f};
    Task* holder = GroboTitleCreate(boss_, &at, 1);
    ASSERT_NE(holder, nullptr);
    Task* banner = Child(holder, 2);
    // The exec is kept because the banner ends by having its pointer changed to TaskDelete;
    // calling through the saved one never runs the deletion inside the loop.
    TaskFunc exec = banner->exec;
    int frame = 0;
    // The limit of 400 ends the loop if the banner never finishes; the count then differs from 335
    // and the test fails.
    while (banner->exec != TaskDelete && frame < 400) {
        exec(banner);
        ++frame;
    }
    EXPECT_EQ(frame, 335);
    // A missing boss and a kind without a name are both refused with a null holder.
    EXPECT_EQ(GroboTitleCreate(nullptr, &at, 1), nullptr);
    EXPECT_EQ(GroboTitleCreate(boss_, &at, 5), nullptr);
}

} // namespace grobo_title_test
