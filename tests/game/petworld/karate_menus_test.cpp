// The karate message ticker and menus: the chain walk and its chunks within
// 1024 pixels, the scroll with at most three slots, the hold fade, the queue;
// the title banner's, menu window's and buttons' slides, the pulse, the
// course list with and without course 3, the shade and the list's leaving.
#include "tests/game/petworld/karate_ui_fixture.h"

#include "src/text/ef_message.h"

#include <cmath>
#include <set>

namespace {

// Without a font every glyph advances 24 pixels; the panels' letter spacing
// of -1 makes n letters 23 n + 1 wide.
int Width(int letters) {
    // 24 pixels a letter less one for each of the n - 1 gaps: 5 letters are 120 - 4 = 116.
    return 23 * letters + 1;
}

class KarateTickerTest : public KarateUiFixture {
  protected:
    void SetUp() override {
        KarateUiFixture::SetUp();
        // With fonts loaded, glyphs could have their own widths and Width would not hold. The
        // texture mask and count are cleared so that an earlier test leaves nothing behind.
        EfMsgFontsFree();
        EfMsgTexIdMask = 0;
        TextTextureCount = 0;
    }
    // Message m is `letters[m]` letters long (2 when not given).
    void Texts(const std::vector<std::pair<int, int>>& letters) {
        std::vector<std::string> texts(33, "AA");
        for (auto [m, n] : letters)
            texts[static_cast<std::size_t>(m)] = std::string(static_cast<std::size_t>(n), 'A');
        Messages(texts);
    }
    KarateTicker* Ticker() { return KarateRecordOf<KarateTicker>(work_.ticker); }
    int Panels() {
        int n = 0;
        for (const KarateTickerSlot& s : Ticker()->slot)
            n += s.panel != nullptr;
        return n;
    }
};

TEST_F(KarateTickerTest, TheChainJoinsItsEntriesIntoOneChunk) {
    // Message m has m % 7 + 1 letters, so a chunk's width tells the messages in it.
    std::vector<std::pair<int, int>> letters;
    for (int m = 7; m <= 32; ++m)
        letters.push_back({m, m % 7 + 1});
    Texts(letters);
    // An entry's chunk takes in the messages chained after it: entry 1 is messages 8 and 9, with 2
    // + 3 = 5 letters, so 116 - 60 = 56 wide with the gap. The widest, entry 21 with 25 letters,
    // is 576 pixels, well within 1024, so no chain is cut and none has a rest. Entry 7 stops one
    // message earlier than entry 21.
    const struct {
        int entry;
        std::vector<int> messages;
        int chainAfter;
    } rows[] = {
        {0, {7}, -1},
        {1, {8, 9}, -1},
        {2, {9}, -1},
        {3, {10}, -1},
        {4, {11, 12}, -1},
        {6, {13}, -1},
        {12, {19, 20, 21, 22}, -1},
        {16, {23}, -1},
        {17, {17}, -1},
        {20, {20}, -1},
        {27, {30, 31, 32}, -1},
        {29, {32}, -1},
        {7, {24, 25, 26, 27, 28}, -1},
        {21, {24, 25, 26, 27, 28, 29}, -1},
    };
    for (const auto& r : rows) {
        KarateTicker t{};
        ASSERT_TRUE(KarateTickerBuildChunk(&t, 0, r.entry, 670)) << r.entry;
        int letterSum = 0;
        for (int m : r.messages)
            letterSum += m % 7 + 1;
        EXPECT_EQ(t.slot[0].width, Width(letterSum) + KarateTickerGap(1)) << "entry " << r.entry;
        EXPECT_EQ(t.chain, r.chainAfter) << "entry " << r.entry;
        EXPECT_EQ(t.slot[0].offset, 670);
        // The ticker here is a plain local with no task behind it, so the panel built for it has
        // to be freed by hand.
        EfMsgPanelFree(t.slot[0].panel);
    }
}

TEST_F(KarateTickerTest, AChunkStopsBeforeTheTextWouldPass1024Pixels) {
    // 44 letters are 1013 pixels, 45 are 1036.
    const struct {
        // The limit decides about joining, not about the first message: one of 50 letters, 1151
        // pixels, is taken whole, and the single letter after it starts the next chunk.
        int first, second;
        bool joined;
    } rows[] = {{22, 22, true}, {22, 23, false}, {40, 4, true}, {40, 5, false}, {50, 1, false}};
    for (const auto& r : rows) {
        Texts({{30, r.first}, {31, r.second}, {32, 60}});
        KarateTicker t{};
        ASSERT_TRUE(KarateTickerBuildChunk(&t, 0, 27, 670));
        const int letters = r.joined ? r.first + r.second : r.first;
        EXPECT_EQ(t.slot[0].width, Width(letters) - 60) << r.first << "+" << r.second;
        // Entry 27 is message 30, so 28 and 29 name the entries of messages 31 and 32, where the
        // next chunk starts. Message 32 with 60 letters is too wide to join either way.
        EXPECT_EQ(t.chain, r.joined ? 29 : 28) << r.first << "+" << r.second;
        EfMsgPanelFree(t.slot[0].panel);
    }
}

TEST_F(KarateTickerTest, LaterChunksFollowTheRunningWidthAndTheGapGoesByLanguage) {
    const int gaps[] = {-25, -60, -80, -60, -60, -75, -50};
    for (int language = 0; language <= 6; ++language)
        EXPECT_EQ(KarateTickerGap(language), gaps[language]) << language;
    Texts({{30, 30}, {31, 30}, {32, 30}});
    TextLanguage = 0;
    KarateTicker t{};
    ASSERT_TRUE(KarateTickerBuildChunk(&t, 0, 27, 670));
    // The second build goes on from the entry the first left in chain. Width(30) is 691, and less
    // 25 in language 0 makes 666, so the second chunk is at 670 + 666 = 1336 and the running width
    // ends at 1332.
    ASSERT_TRUE(KarateTickerBuildChunk(&t, 1, t.chain, 670));
    EXPECT_EQ(t.slot[1].offset, 670 + Width(30) - 25);
    EXPECT_EQ(t.runningWidth, 2 * (Width(30) - 25));
    EXPECT_EQ(t.newest, 1);
    EfMsgPanelFree(t.slot[0].panel);
    EfMsgPanelFree(t.slot[1].panel);
}

TEST_F(KarateTickerTest, ALongTextIsBuiltChunkByChunkInAtMostThreeSlots) {
    // Entries 21 to 26 are messages 24 to 29, one 30-letter chunk each.
    Texts({{24, 30}, {25, 30}, {26, 30}, {27, 30}, {28, 30}, {29, 30}});
    ASSERT_NE(KarateTickerCreate(main_), nullptr);
    KarateTickerShow(21);
    std::vector<int> builtOffsets;
    std::set<int> seen; // a new chunk has an offset of its own
    int most = 0;
    bool scrolled = false;
    for (int frame = 0; frame < 3000 && !(scrolled && Ticker()->state == 3); ++frame) {
        scrolled = scrolled || Ticker()->state == 4;
        // The newest chunk's right end is taken before the frame because the frame may build
        // another and change newest. The frame scrolls by 2.5 before it compares, hence the 2.5
        // taken off below.
        const int newestBefore = Ticker()->newest;
        const float endBefore =
            Ticker()->scrollX + Ticker()->slot[newestBefore].offset + Ticker()->slot[newestBefore].width;
        Frame();
        for (const KarateTickerSlot& s : Ticker()->slot)
            if (s.panel && seen.insert(s.offset).second) {
                builtOffsets.push_back(s.offset);
                // A chunk after the first is built once the one before has come left of 900.
                if (builtOffsets.size() > 1) {
                    EXPECT_LT(endBefore - 2.5f, 900.0f);
                }
            }
        most = std::max(most, Panels());
    }
    ASSERT_EQ(builtOffsets.size(), 6u);
    // Chunks are 691 - 60 = 631 apart: 670, 1301, 1932 and so on. Six of them pass through three
    // slots, so slots are used again.
    for (std::size_t i = 0; i < builtOffsets.size(); ++i)
        EXPECT_EQ(builtOffsets[i], 670 + static_cast<int>(i) * (Width(30) - 60)) << i;
    EXPECT_EQ(most, 3);
    EXPECT_EQ(Ticker()->runningWidth, 6 * (Width(30) - 60));
}

TEST_F(KarateTickerTest, TheBandFadesInAfterItsWaitAndTheTextStartsAtTheRightEdge) {
    Texts({{7, 5}});
    ASSERT_NE(KarateTickerCreate(main_), nullptr);
    EXPECT_EQ(HudVisible, 0);
    for (int i = 0; i < 29; ++i)
        Frame();
    EXPECT_EQ(Ticker()->state, 0);
    Frame();
    EXPECT_EQ(Ticker()->state, 1);
    for (int i = 1; i <= 35; ++i) {
        Frame();
        ASSERT_EQ(Ticker()->bandAlpha, 7 * i);
    }
    Frame(); // 245 + 7 would pass 247
    EXPECT_EQ(Ticker()->bandAlpha, 255);
    EXPECT_EQ(Ticker()->state, 2);
    Frame();
    EXPECT_EQ(Ticker()->state, 2); // nothing queued
    KarateTickerQueue(0);
    Frame();
    Frame();
    ASSERT_EQ(Ticker()->state, 4);
    EXPECT_EQ(Ticker()->textAlpha, 255);
    const float edge = Ticker()->scrollX;
    for (int i = 0; i < 10; ++i)
        Frame(); // the start delay
    EXPECT_EQ(Ticker()->scrollX, edge);
    Frame();
    EXPECT_EQ(Ticker()->scrollX, edge - 2.5f);
}

TEST_F(KarateTickerTest, WithHoldSetTheTextFadesIn20StepsWhileItScrolls) {
    Texts({{7, 5}, {10, 6}});
    ASSERT_NE(KarateTickerCreate(main_), nullptr);
    KarateTicker* t = Ticker();
    t->state = 2;
    KarateTickerShow(0);
    Frame();
    Frame();
    ASSERT_EQ(t->state, 4);
    // A show during the scroll sets hold, and the next frame turns to state 5. There the text
    // scrolls from the first frame, though the start delay of 10 frames has not run out.
    KarateTickerShow(3);
    Frame(); // state 4 sees the hold
    ASSERT_EQ(t->state, 5);
    int alpha = 255;
    float x = t->scrollX;
    // Twelve steps of 20 take 255 to 15; a thirteenth would go below 0 and gives 0 instead.
    while (alpha - 20 >= 0) {
        Frame();
        alpha -= 20;
        x -= 2.5f;
        ASSERT_EQ(t->textAlpha, alpha);
        ASSERT_EQ(t->scrollX, x);
        ASSERT_EQ(t->state, 5);
    }
    EXPECT_EQ(alpha, 15);
    Frame(); // 15 - 20 is below 0
    EXPECT_EQ(t->textAlpha, 0);
    EXPECT_EQ(t->state, 3);
    Frame(); // the new text
    EXPECT_EQ(t->state, 4);
    EXPECT_EQ(t->textAlpha, 255);
    EXPECT_EQ(t->slot[0].width, Width(6) - 60);
}

TEST_F(KarateTickerTest, ShowQueueAndIdleSetTheQueue) {
    ASSERT_NE(KarateTickerCreate(main_), nullptr);
    EXPECT_EQ(KarateTickerCreate(main_), work_.ticker); // one ticker at a time
    KarateTicker* t = Ticker();
    EXPECT_EQ(t->cursor, -1);
    EXPECT_EQ(t->wait, 30);
    KarateTickerQueue(16); // idle: the same as a show
    EXPECT_EQ(t->cursor, 0);
    EXPECT_EQ(t->ids[0], 16);
    EXPECT_EQ(t->ids[1], -1);
    EXPECT_EQ(t->hold, 1);
    EXPECT_EQ(t->count, 1);
    // Entry 16 holds the first of the four places, so 1, 2 and 3 fill the rest and 4 is dropped
    // without changing count or cursor.
    for (int id : {1, 2, 3, 4})
        KarateTickerQueue(id);
    EXPECT_EQ(t->count, 4);
    EXPECT_EQ(t->ids[3], 3); // the fifth does not fit
    EXPECT_EQ(t->cursor, 0);
    KarateTickerShow(27);
    EXPECT_EQ(t->ids[0], 27);
    EXPECT_EQ(t->ids[1], -1);
    EXPECT_EQ(t->count, 1);
    KarateTickerShow(-5);
    EXPECT_EQ(t->cursor, -1);
    KarateTickerShow(4);
    KarateTickerIdle();
    EXPECT_EQ(t->cursor, -1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t->ids[i], -1);
    EXPECT_EQ(t->hold, 1);
    EXPECT_EQ(t->count, 1);
    EXPECT_TRUE(KarateTickerDone());
}

TEST_F(KarateTickerTest, TheQueueAdvancesAndTheLastEntryIsReportedShown) {
    Texts({{7, 2}, {10, 2}});
    ASSERT_NE(KarateTickerCreate(main_), nullptr);
    KarateTicker* t = Ticker();
    t->state = 2;
    KarateTickerShow(0);
    KarateTickerQueue(3);
    EXPECT_FALSE(KarateTickerDone());
    std::vector<int> shown;
    for (int frame = 0; frame < 2000 && shown.size() < 3; ++frame) {
        const int before = t->state;
        Frame();
        // A change from 3 to 4 is the start of a text, so each start is noted once with the entry
        // the cursor is at. Done stays false through the first entry and is true by the time the
        // last one starts again.
        if (before == 3 && t->state == 4) shown.push_back(t->ids[t->cursor]);
        if (shown.size() == 1) {
            EXPECT_FALSE(KarateTickerDone());
        }
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 3, 3})); // the last entry repeats
    EXPECT_TRUE(KarateTickerDone());
}

TEST_F(KarateTickerTest, TheTickerIsBusyOnlyAfterTheReadyStateAndLeavesAtDecision3) {
    Texts({{7, 2}});
    ASSERT_NE(KarateTickerCreate(main_), nullptr);
    KarateTicker* t = Ticker();
    t->state = 2;
    KarateTickerShow(0);
    Frame();
    Frame();
    ASSERT_EQ(t->state, 4);
    // The ticker is in the same state for both frames; the main mode alone decides whether its
    // scrolling counts as busy.
    main_->entity->mode = kKarateReady;
    EXPECT_EQ(Frame(), 0);
    main_->entity->mode = kKarateStartOfPlay;
    EXPECT_EQ(Frame(), kKarateEventBusy);
    // State 3 with no entry under the cursor has nothing to build, so the ticker goes back to
    // waiting and no longer reports busy.
    t->state = 3;
    t->cursor = -1;
    EXPECT_EQ(Frame(), 0); // back to waiting
    Frame(kKarateDecideReady);
    EXPECT_EQ(t->state, 6);
    // Starting near the end shortens the fade: 24, 16, 8, and then the ticker goes. t must not be
    // read after that, since its task is removed.
    t->bandAlpha = 24;
    Frame();
    EXPECT_EQ(t->bandAlpha, 16);
    Frame();
    EXPECT_EQ(t->bandAlpha, 8);
    ASSERT_NE(work_.ticker, nullptr);
    Frame(); // 8 - 8 is below 8: gone
    Frame();
    EXPECT_EQ(work_.ticker, nullptr);
    EXPECT_EQ(HudVisible, 1);
}

// --- Menus ---

class KarateMenuTest : public KarateUiFixture {};

TEST_F(KarateMenuTest, SlideStepsTruncateAtTheirEdges) {
    // The rows sit on both sides of a truncation. The banner's step is 6 + 18 * (x - 68) / 632:
    // 7.03 at 104 gives 7, 6.997 at 103 gives 6. The window's 5 + 13 * (x - 384) / 316 is 6.03 at
    // 409 and 5.99 at 408. The button rows fit 4 + 7 * -x / 100 held to 11: 7.01 at -43 and 6.94
    // at -42. The constant part keeps a slide from stalling before its end.
    const struct {
        int x, step;
    } banner[] = {{700, 24}, {676, 23}, {104, 7}, {103, 6}, {69, 6}, {68, 6}},
      window[] = {{700, 18}, {409, 6}, {408, 5}, {384, 5}},
      button[] = {{-508, 11}, {-101, 11}, {-100, 11}, {-99, 10}, {-43, 7}, {-42, 6}, {-1, 4}, {0, 4}};
    for (const auto& r : banner)
        EXPECT_EQ(KarateBannerStep(r.x), r.step) << r.x;
    for (const auto& r : window)
        EXPECT_EQ(KarateWindowStep(r.x), r.step) << r.x;
    for (const auto& r : button)
        EXPECT_EQ(KarateButtonStep(r.x), r.step) << r.x;
}

TEST_F(KarateMenuTest, TheTitleBannerSlidesToItsPlaceStaysAndLeaves) {
    Task* t = KarateTitleBannerCreate(main_);
    ASSERT_NE(t, nullptr);
    KarateSlide* b = KarateRecordOf<KarateSlide>(t);
    int x = 700, frames = 0;
    while (x > 68) {
        // The arithmetic is written out again, truncation included, so the path is checked apart
        // from KarateBannerStep. A step that would pass 68 is cut to land on it.
        x -= static_cast<int>((x - 68) / 632.0f * 18.0f + 6.0f);
        if (x < 68) x = 68;
        EXPECT_EQ(Frame(), kKarateEventBusy);
        ASSERT_EQ(b->x, x);
        ++frames;
    }
    EXPECT_EQ(b->x, 68);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(Frame(kKarateDecideConfirm), 0); // only decision 3 sends it away
    EXPECT_EQ(Frame(kKarateDecideReady), kKarateEventBusy);
    // The banner stays put for 20 frames after the decision, then moves off by 74 - 68 = 6, the
    // same step KarateBannerStep gives at its place.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(b->x, 68);
        Frame();
    }
    EXPECT_EQ(b->x, 68);
    Frame();
    EXPECT_EQ(b->x, 74);
    int out = 0;
    while (Children(main_) > 0 && out < 200) {
        Frame();
        ++out;
    }
    EXPECT_EQ(Children(main_), 0);
    EXPECT_GT(out, 1);
}

TEST_F(KarateMenuTest, TheMenuWindowWaitsSlidesToItsPlaceAndLeavesOnAnyDecision) {
    Task* t = KarateMenuWindowCreate(main_, 0, 81);
    ASSERT_NE(t, nullptr);
    KarateSlide* w = KarateRecordOf<KarateSlide>(t);
    EXPECT_EQ(w->height, 81);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Frame(), kKarateEventBusy);
        EXPECT_EQ(w->x, 700);
    }
    int x = 700;
    while (x > 384) {
        x -= static_cast<int>((x - 384) / 316.0f * 13.0f + 5.0f);
        if (x < 384) x = 384;
        EXPECT_EQ(Frame(), kKarateEventBusy);
        ASSERT_EQ(w->x, x);
    }
    EXPECT_EQ(Frame(), 0);
    // A cancel is enough to send the window off, and it moves on the very next frame: 384 + 5 =
    // 389. The title banner, in contrast, ignores a confirm and waits 20 frames before it leaves.
    EXPECT_EQ(Frame(kKarateDecideCancel), kKarateEventBusy);
    Frame();
    EXPECT_EQ(w->x, 389);
    for (int i = 0; i < 100 && Children(main_); ++i)
        Frame();
    EXPECT_EQ(Children(main_), 0);
}

TEST_F(KarateMenuTest, TheShadeDarkensTo72StaysAndLeavesWhenTold) {
    Task* t = KarateScreenShadeCreate(main_);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(work_.shade, t);
    KarateSlide* s = KarateRecordOf<KarateSlide>(t);
    // The shade grows by 15 a frame and the fifth step, 75, is held at 72. Leaving takes the same
    // 15 off, so its first frame gives 72 - 15 = 57, and six more are enough to end it.
    for (float a : {15.0f, 30.0f, 45.0f, 60.0f, 72.0f}) {
        EXPECT_EQ(Frame(), kKarateEventBusy);
        EXPECT_EQ(s->value, a);
    }
    EXPECT_EQ(Frame(), 0);
    KarateScreenShadeLeave(t);
    EXPECT_EQ(Frame(), kKarateEventBusy);
    EXPECT_EQ(s->value, 57.0f);
    for (int i = 0; i < 5; ++i)
        Frame();
    Frame();
    EXPECT_EQ(work_.shade, nullptr);
}

TEST_F(KarateMenuTest, TheEntryFadeIsBusyOnlyWhileItMoves) {
    ASSERT_NE(KarateEntryFadeCreate(main_), nullptr);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Frame(), kKarateEventBusy) << i;
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(Frame(kKarateDecideReady), 0);
    EXPECT_EQ(Frame(), kKarateEventBusy);
}

std::vector<int> ButtonIds(Task* list) {
    std::vector<int> ids;
    // The children form a ring, so the walk ends when the next one is the first again; a list
    // without children gives an empty result.
    if (Task* first = list->firstChild)
        for (Task* c = first;; c = c->next) {
            ids.push_back(KarateRecordOf<KarateButton>(c)->row->id);
            if (c->next == first) break;
        }
    return ids;
}

TEST_F(KarateMenuTest, TheCourseListHasCourse3AndTheBackRowOnlyWhenUnlocked) {
    main_->entity->flags = 0;
    Task* locked = KarateButtonListCreate(main_, 1);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(ButtonIds(locked), (std::vector<int>{0, 1, 2}));
    main_->entity->flags = kKarateFlagCourse3;
    Task* open = KarateButtonListCreate(main_, 1);
    EXPECT_EQ(ButtonIds(open), (std::vector<int>{0, 1, 2, 3, -1}));
    Task* entry = KarateButtonListCreate(main_, 0);
    EXPECT_EQ(ButtonIds(entry), (std::vector<int>{0, -1}));
    const KarateButtonRow* c2 = KarateButtonRowOf(1, 2);
    EXPECT_EQ(c2->labelPart, 29);
    EXPECT_EQ(c2->labelY, 248.0f);
    EXPECT_EQ(c2->centreY, 262.0f);
    EXPECT_EQ(KarateButtonRowOf(1, 5), nullptr);
}

TEST_F(KarateMenuTest, ButtonsWaitTheirTurnSlideInAndPulseUnderTheCursor) {
    Task* list = KarateButtonListCreate(main_, 0);
    ASSERT_NE(list, nullptr);
    KarateButton* first = KarateRecordOf<KarateButton>(list->firstChild);
    KarateButton* second = KarateRecordOf<KarateButton>(list->firstChild->next);
    EXPECT_EQ(first->start, -288 - 320 - 100);
    EXPECT_EQ(second->start, -120 - 320 - 100);
    work_.cursor = 0;
    // The first button moves on frame 16 and the second on frame 26, ten frames later; both begin
    // with the full step of 11, being more than 100 pixels away.
    for (int i = 0; i < 15; ++i) {
        Frame();
        ASSERT_EQ(first->offset, first->start) << i;
    }
    Frame();
    EXPECT_EQ(first->offset, first->start + 11);
    for (int i = 16; i < 25; ++i)
        Frame();
    EXPECT_EQ(second->offset, second->start);
    Frame();
    EXPECT_EQ(second->offset, second->start + 11);
    int offset = first->offset;
    while (offset < 0) {
        offset += KarateButtonStep(offset);
        if (offset > 0) offset = 0;
        Frame();
        ASSERT_EQ(first->offset, offset);
    }
    for (int i = 0; i < 200 && second->state != 2; ++i)
        Frame();
    Frame();
    EXPECT_EQ(first->state, 2);
    const float expected = 1.0f + 0.02f * (std::sin(first->phase * 2.0f * 3.14159265f / 65536.0f) + 1.0f);
    EXPECT_NEAR(first->scale, expected, 1e-5f);
    EXPECT_NE(first->phase % 1536, 1); // the phase steps by 1536
    // This holds in the first turn of the phase: a turn is 65536, not a multiple of 1536, so a
    // wrapped phase would leave a remainder.
    EXPECT_EQ(first->phase % 1536, 0);
    EXPECT_EQ(second->scale, 1.0f);
    // The sine is shifted up by 1, so the pulse runs from 1.0 to 1.04 and does not shrink the
    // button below its size; phase 0 is the middle, 1.02.
    EXPECT_NEAR(KaratePulseScale(0), 1.02f, 1e-6f);
    EXPECT_NEAR(KaratePulseScale(16384), 1.04f, 1e-6f);
    EXPECT_NEAR(KaratePulseScale(49152), 1.0f, 1e-6f);
}

TEST_F(KarateMenuTest, TheListLeavesTwelveFramesAfterAConfirmAndEndsWithItsButtons) {
    Task* list = KarateButtonListCreate(main_, 0);
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 200; ++i)
        Frame();
    EXPECT_EQ(Frame(), 0); // in place: nothing moves
    Frame(kKarateDecideConfirm);
    KarateButton* first = KarateRecordOf<KarateButton>(list->firstChild);
    // The state is read before each frame, so the button stays in place for 12 frames after the
    // confirm and has turned to state 4 after the thirteenth.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(first->state, 2) << i;
        Frame();
    }
    Frame();
    EXPECT_EQ(first->state, 4);
    for (int i = 0; i < 300 && Children(main_); ++i)
        Frame();
    EXPECT_EQ(Children(main_), 0);
}

TEST_F(KarateMenuTest, TheReadyPromptPulsesWhileEveryPlayerHasChosen) {
    Task* t = KarateReadyPromptCreate(main_);
    ASSERT_NE(t, nullptr);
    KarateSlide* p = KarateRecordOf<KarateSlide>(t);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Frame(), kKarateEventBusy);
    EXPECT_EQ(p->state, 1);
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(p->scale, 1.0f);
    // Until the flag is set the prompt stands still at scale 1; the phase starts at 0, so the
    // first frame with the flag gives 1536.
    main_->entity->flags = kKarateFlagAllChosen;
    Frame();
    EXPECT_EQ(p->phase, 1536);
    EXPECT_NEAR(p->scale, KaratePulseScale(1536), 1e-6f);
    Frame(kKarateDecideConfirm);
    EXPECT_EQ(Frame(), kKarateEventBusy);
}

} // namespace

namespace {

TEST_F(KarateMenuTest, TheFadeAfterAResultTakesTheMenuElementsAway) {
    KarateTitleBannerCreate(main_);
    KarateScreenShadeCreate(main_);
    KarateEntryFadeCreate(main_);
    KarateMenuWindowCreate(main_, 2, 90);
    KarateButtonListCreate(main_, 0);
    KarateReadyPromptCreate(main_);
    for (int i = 0; i < 5; ++i)
        Frame();
    // The button list counts as one child of main_, its buttons hanging below it, so the six calls
    // make six.
    EXPECT_EQ(Children(main_), 6);
    Frame(kKarateDecideFadedOut);
    Frame();
    EXPECT_EQ(Children(main_), 0);
    EXPECT_EQ(work_.shade, nullptr);
}

} // namespace
