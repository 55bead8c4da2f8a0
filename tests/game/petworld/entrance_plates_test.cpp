// The entrance pages' plates: the title and sub-title plates' motion and close
// rules, the race plates' arrival, messages and choice, their pointer, the
// course plates' motion, and which groups, courses and rivals the course
// selects show as open.
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/stg_entrance/al_entrance_menu.h"
#include "src/petworld/stg_entrance/al_entrance_plates.h"
#include "src/petworld/stg_race/al_race.h"
#include "tests/game/petworld/creature_rig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A fresh plate's title and icon are fixed by its page and category at creation, while its motion
// fields start the same for each row: 700 to the right, at three quarter scale and fully
// transparent. The stepping tests further down rely on these starting values.
TEST(EntranceTitlePlates, TitlesAndIconsByPageAndCategory) {
    struct Row {
        int page, category;
        int title, icon;
    };
    const Row rows[] = {
        {0, 4, 46, 3}, {1, 0, 47, 3}, {1, 1, 48, 6}, {1, 2, 53, 8}, {2, 3, 49, 11}, {2, 4, 50, 12}, {1, 5, 51, 14},
    };
    for (const Row& r : rows) {
        const EntranceTitlePlate p = AL_EntranceTitlePlateFresh(r.page, r.category);
        EXPECT_EQ(p.title, r.title) << r.page << " " << r.category;
        EXPECT_EQ(p.icon, r.icon) << r.page << " " << r.category;
        EXPECT_FLOAT_EQ(p.xOffset, 700.0f);
        EXPECT_FLOAT_EQ(p.scale, 0.75f);
        EXPECT_FLOAT_EQ(p.alpha, 0.0f);
    }
    struct SubRow {
        int page;
        int title, icon;
        float baseX;
    };
    // The sub-title takes no category. Pages 0 and 2 share title 52 and icon 2 and differ only in
    // base position, so a page 2 plate can be told from a page 0 plate by baseX alone. The start
    // offset is the title's mirrored, so the two plates enter from opposite sides.
    const SubRow subs[] = {{0, 52, 2, 584.0f}, {1, 54, 1, 584.0f}, {2, 52, 2, 345.0f}};
    for (const SubRow& r : subs) {
        const EntranceTitlePlate p = AL_EntranceSubTitlePlateFresh(r.page, 30);
        EXPECT_EQ(p.title, r.title) << r.page;
        EXPECT_EQ(p.icon, r.icon) << r.page;
        EXPECT_FLOAT_EQ(p.baseX, r.baseX) << r.page;
        EXPECT_FLOAT_EQ(p.xOffset, -700.0f);
        EXPECT_EQ(p.delay, 30);
    }
}

TEST(EntranceTitlePlates, CloseRequestsByPage) {
    struct Row {
        int page, request;
        bool title, sub;
    };
    // Request 1 closes the title on page 0 only, and request 2 on page 1 only. The sub-title
    // closes for 1 and 2 on each page, because its step is not told the page. Request 4 closes the
    // title but leaves the sub-title up, and 3 closes neither. A title that stays while its
    // sub-title goes, as in {1, 1}, remains for the next page.
    const Row rows[] = {
        {0, 0, false, false}, {0, 1, true, true},  {0, 2, false, true}, {1, 1, false, true},
        {1, 2, true, true},   {2, 1, false, true}, {2, 2, false, true}, {2, 4, true, false},
        {0, 4, true, false},  {1, 3, false, false},
    };
    for (const Row& r : rows) {
        EntranceTitlePlate t = AL_EntranceTitlePlateFresh(r.page, 0);
        // State 4 is the resting state. Setting it directly skips the arrival, so a single step
        // shows whether the request is obeyed; a state of 5 or more means the plate has begun to
        // leave.
        t.state = 4;
        AL_EntranceTitlePlateStep(t, r.page, r.request);
        EXPECT_EQ(t.state >= 5, r.title) << r.page << " " << r.request;
        EntranceTitlePlate s = AL_EntranceSubTitlePlateFresh(r.page, 0);
        s.state = 4;
        AL_EntranceSubTitlePlateStep(s, r.request);
        EXPECT_EQ(s.state >= 5, r.sub) << r.page << " " << r.request;
    }
}

TEST(EntranceTitlePlates, TitleSlidesGrowsFadesAndLeavesPastTheEdge) {
    EntranceTitlePlate p = AL_EntranceTitlePlateFresh(0, 0);
    EXPECT_EQ(AL_EntranceTitlePlateStep(p, 0, 0), 0u); // the wait is not busy
    EXPECT_EQ(AL_EntranceTitlePlateStep(p, 0, 0), unsigned{kPlateBusy});
    // Each sliding frame multiplies the offset by 0.95 and then takes off 2, so the first one
    // gives 700 x 0.95 - 2 = 663. The constant part is what lets the offset reach 0; the factor
    // alone would only come ever closer to it.
    EXPECT_FLOAT_EQ(p.xOffset, 700.0f * 0.95f - 2.0f);
    int grow = 0, frames = 0;
    while (p.state != 4 && frames < 1000) {
        // The state is read before the step, so this counts the frames that begin in state 2,
        // including the one that finishes the growth. After 16 of them the scale is 0.99; the 17th
        // would make 1.005 and is held at 1.
        if (p.state == 2) ++grow;
        const bool busy = p.state == 1 || p.state == 2; // not while fading in
        EXPECT_EQ(AL_EntranceTitlePlateStep(p, 0, 0), busy ? unsigned{kPlateBusy} : 0u) << frames;
        ++frames;
    }
    ASSERT_EQ(p.state, 4);
    EXPECT_EQ(grow, 17); // 0.75 + 16 x 0.015 is still below 1
    EXPECT_FLOAT_EQ(p.xOffset, 0.0f);
    EXPECT_FLOAT_EQ(p.scale, 1.0f);
    EXPECT_FLOAT_EQ(p.alpha, 1.0f);
    EXPECT_EQ(AL_EntranceTitlePlateStep(p, 0, 0), 0u);
    unsigned act = 0;
    frames = 0;
    // The request is held down for the whole exit. Each frame before the last must report exactly
    // busy, with no other bit, and the frame limit turns a plate that never leaves into a failure
    // at the check below instead of a hang.
    do {
        act = AL_EntranceTitlePlateStep(p, 0, 1);
        if (!(act & kPlateGone)) {
            ASSERT_EQ(act, unsigned{kPlateBusy}) << frames;
        }
    } while (!(act & kPlateGone) && ++frames < 1000);
    EXPECT_TRUE(act & kPlateGone);
    // The exit undoes the entrance: scale and alpha are back at their starting values by the time
    // the plate reports itself gone, and the offset has gone beyond the 700 it started from.
    EXPECT_GT(p.xOffset, 700.0f);
    EXPECT_FLOAT_EQ(p.scale, 0.75f);
    EXPECT_FLOAT_EQ(p.alpha, 0.0f);
}

TEST(EntranceTitlePlates, SubTitleIsBusyWhileWaitingAndComesFromTheLeft) {
    EntranceTitlePlate p = AL_EntranceSubTitlePlateFresh(1, 20);
    // A delay of 20 takes 21 steps, because the wait ends only when the count passes the delay.
    // Unlike the title, whose waiting frame returns 0, the sub-title reports busy here, so whoever
    // checks the busy bit is held up from the first frame.
    for (int n = 0; n <= 20; ++n) ASSERT_EQ(AL_EntranceSubTitlePlateStep(p, 0), unsigned{kPlateBusy}) << n;
    EXPECT_EQ(p.state, 1);
    AL_EntranceSubTitlePlateStep(p, 0);
    // The same slide as the title's with the signs turned: -700 x 0.95 + 2 = -663.
    EXPECT_FLOAT_EQ(p.xOffset, -700.0f * 0.95f + 2.0f);
    int frames = 0;
    while (p.state != 4 && ++frames < 1000) AL_EntranceSubTitlePlateStep(p, 0);
    EXPECT_EQ(AL_EntranceSubTitlePlateStep(p, 0), 0u);
    unsigned act = 0;
    frames = 0;
    do act = AL_EntranceSubTitlePlateStep(p, 2);
    while (!(act & kPlateGone) && ++frames < 1000);
    EXPECT_LT(p.xOffset, -700.0f);
}

// A plate stepped with the manager in state `managerState` until it is in
// `state`; the frames it spent in each state.
std::vector<int> RunRacePlate(EntranceRacePlate& p, const RacePlateSense& s, int state) {
    // One counter for each of the states 0 to 8, indexed by the state itself. A plate given a
    // state above 8 would need a longer vector.
    std::vector<int> frames(9, 0);
    for (int n = 0; n < 2000 && p.state != state; ++n) {
        // The frame is credited to the state it starts in, so the state the run stops at keeps a
        // count of 0 unless the plate passed through it earlier. If the 2000 frame limit is hit,
        // the function still returns and the caller's counts show the failure.
        ++frames[p.state];
        const RacePlateFrame f = AL_EntranceRacePlateStep(p, s, -10.0f);
        // Each step on the way must be busy, so this helper suits only the stretches where a plate
        // is moving. Running it through a resting plate with no request would fail here, since
        // such a plate returns 0.
        EXPECT_TRUE(f.act & kPlateBusy) << int{p.state};
    }
    return frames;
}

TEST(EntranceRacePlates, PlacesByTypeIndexAndWindow) {
    struct Row {
        int type, index;
        float aspect;
        float x, y, target;
        int delay, label;
    };
    // The screen's ratio relative to the base one: 2 / 1.5 = 1.333. The start then moves left by
    // 0.333 x 330 = 110, from -10 to -120, which keeps a plate's starting place outside the wider
    // view.
    const float wide = (1280.0f / 640.0f) / (720.0f / 480.0f);
    // Each index adds 40 to y, 16 to the target and 10 to the delay: index 2 gives 120 + 80 = 200,
    // 376 + 32 = 408 and 30 + 20 = 50. The exit plate follows the index for target and delay but
    // stands at y 390, whatever its index.
    const Row rows[] = {
        {0, 0, 1.0f, -10.0f, 120.0f, 376.0f, 30, AL_EntrancePlateLabel(0, 4)},
        {3, 2, 1.0f, -10.0f, 200.0f, 408.0f, 50, AL_EntrancePlateLabel(0, 7)},
        {kRacePlateExit, 1, 1.0f, -10.0f, 390.0f, 392.0f, 40, AL_EntrancePlateLabel(0, 10)},
        {kRaceMulti, 0, wide, -10.0f - (wide - 1.0f) * 330.0f, 120.0f, 376.0f, 30, AL_EntrancePlateLabel(0, 9)},
    };
    for (const Row& r : rows) {
        const EntranceRacePlate p = AL_EntranceRacePlateFresh(r.type, r.index, r.aspect, 0);
        EXPECT_FLOAT_EQ(p.x, r.x) << r.type;
        EXPECT_FLOAT_EQ(p.y, r.y) << r.type;
        EXPECT_FLOAT_EQ(p.targetX, r.target) << r.type;
        EXPECT_EQ(p.delay, r.delay) << r.type;
        EXPECT_EQ(p.label, r.label) << r.type;
    }
    EXPECT_FLOAT_EQ(AL_EntranceRacePlateStartX(wide), -120.0f);
    EXPECT_NE(AL_EntrancePlateLabel(0, 4), AL_EntrancePlateLabel(1, 4));
}

TEST(EntranceRacePlates, SlidesInSpringsAndWaitsForTheManager) {
    EntranceRacePlate p = AL_EntranceRacePlateFresh(0, 0, 1.0f, 0);
    // The fields are, in order, the manager's state, the cursor row, the request, the entry mode
    // and the confirm press. Manager state 2 means the plates are still arriving.
    RacePlateSense s{2, 0, 0, 0, false};
    const std::vector<int> frames = RunRacePlate(p, s, 4);
    EXPECT_EQ(frames[1], 31); // the delay counted out, then on
    // 22 steps of 17 from -10 reach only 364, so a 23rd is needed. It lands on 381, past the
    // target, and the spring in state 3 then brings the plate back to exactly 376.
    EXPECT_EQ(frames[2], 23); // -10 + 17 x 23 passes 376
    EXPECT_EQ(frames[3], 62);
    EXPECT_FLOAT_EQ(p.x, 376.0f);
    EXPECT_FLOAT_EQ(p.scale, 1.0f);
    EXPECT_EQ(AL_EntranceRacePlateStep(p, s, -10.0f).act, 0u);
    EXPECT_EQ(p.state, 4);
    // A plate that has arrived stays idle in state 4 until the manager moves on to state 3. This
    // keeps a plate that lands early from reacting to the cursor while others are still coming in.
    s.managerState = 3;
    EXPECT_EQ(AL_EntranceRacePlateStep(p, s, -10.0f).act, 0u);
    EXPECT_EQ(p.state, 5);
}

TEST(EntranceRacePlates, HighlightMessagesEachTimeTheCursorArrives) {
    struct Row {
        const char* what;
        int type, entryMode;
        int first, second;
    };
    // For the numbered types shown the first message is 20 plus the type, with 19 following it.
    // The exit plate gives 26, except in the multiplayer entry, where it shows 19 alone and -1
    // marks the second slot as unused.
    const Row rows[] = {
        {"beginner", 0, 0, 20, 19},   {"hero", 4, 0, 24, 19},          {"multiplayer", 5, 1, 25, 19},
        {"exit", kRacePlateExit, 0, 26, 19}, {"exit in the multiplayer entry", kRacePlateExit, 1, 19, -1},
    };
    for (const Row& r : rows) {
        // The plate has index 1, so it is highlighted when the sensed row is 1. State 5, together
        // with manager state 3, is where it reacts to the cursor.
        EntranceRacePlate p = AL_EntranceRacePlateFresh(r.type, 1, 1.0f, 0);
        p.state = 5;
        RacePlateSense s{3, 1, 0, r.entryMode, false};
        RacePlateFrame f = AL_EntranceRacePlateStep(p, s, -10.0f);
        EXPECT_EQ(f.act, unsigned{kPlateMessage}) << r.what;
        EXPECT_EQ(f.messages[0], r.first) << r.what;
        EXPECT_EQ(f.messages[1], r.second) << r.what;
        EXPECT_EQ(AL_EntranceRacePlateStep(p, s, -10.0f).act, 0u) << r.what; // once
        // Moving off the plate is silent but re-arms the message. Without this step, returning to
        // row 1 would count as still being there and give nothing.
        s.row = 0;
        EXPECT_EQ(AL_EntranceRacePlateStep(p, s, -10.0f).act, 0u) << r.what;
        s.row = 1;
        EXPECT_EQ(AL_EntranceRacePlateStep(p, s, -10.0f).act, unsigned{kPlateMessage}) << r.what; // again
        // Confirming clears the messages only on the plate under the cursor. If each plate
        // answered the press, several clears would be sent for one choice.
        s.confirm = true;
        EXPECT_EQ(AL_EntranceRacePlateStep(p, s, -10.0f).act, unsigned{kPlateMsgClear}) << r.what;
        s.row = 2;
        EXPECT_EQ(AL_EntranceRacePlateStep(p, s, -10.0f).act, 0u) << r.what; // not on it: no clear
    }
}

TEST(EntranceRacePlates, ForwardWritesTheHighlightedCategoryAndAnyRequestSendsThemOff) {
    struct Row {
        int state, request, row;
        unsigned act;
        int after;
    };
    const unsigned busy = kPlateBusy;
    // Request 1 makes only the plate in the cursor's row report a choice, while all the plates
    // leave. Requests 1 and 2 act on a plate still sliding in as well. Request 4 leaves a resting
    // plate where it is, and a plate already leaving in state 6 does not choose a second time.
    const Row rows[] = {
        {5, 1, 2, kPlateChoose | busy, 6}, {5, 1, 0, busy, 6}, {5, 2, 2, busy, 6}, {5, 4, 2, 0, 5},
        {2, 1, 2, kPlateChoose | busy, 6}, {4, 0, 2, 0, 4},    {6, 1, 2, busy, 6},
    };
    for (const Row& r : rows) {
        // Index 2 matters: its delay of 50 gives a leaving wait of 50 / 2 - 20 = 5 frames, so the
        // plate is still in state 6 after the one step. With index 0 the limit is -5 and the plate
        // would already have moved on.
        EntranceRacePlate p = AL_EntranceRacePlateFresh(1, 2, 1.0f, 0);
        p.state = static_cast<std::uint8_t>(r.state);
        p.frames = 0;
        p.flags = kRacePlateShown;
        p.x = 200.0f;
        const RacePlateSense s{2, r.row, r.request, 0, false};
        EXPECT_EQ(AL_EntranceRacePlateStep(p, s, -10.0f).act, r.act) << r.state << " " << r.request;
        EXPECT_EQ(p.state, r.after) << r.state << " " << r.request;
    }
}

TEST(EntranceRacePlates, LowerPlatesLeaveLaterAndGoPastTheStart) {
    struct Row {
        int index;
        int waitFrames;
    };
    // delay 30 + 10 x index; the wait ends once the count passes delay / 2 - 20
    // (-5, 0, 5, 10, 15), counting from the frame of the request.
    const Row rows[] = {{0, 0}, {1, 1}, {2, 6}, {3, 11}, {4, 16}};
    for (const Row& r : rows) {
        EntranceRacePlate p = AL_EntranceRacePlateFresh(0, r.index, 1.0f, 0);
        p.state = 5;
        p.x = p.targetX;
        // Row 9 matches no plate, so no highlight message mixes with the exit. Request 2 stays set
        // for the whole run.
        const RacePlateSense s{3, 9, 2, 0, false};
        const std::vector<int> frames = RunRacePlate(p, s, 8);
        // The step that receives the request starts in state 5 and already counts as 0. For index
        // 2 the count must pass 5, so 1 to 6 are counted in state 6, which makes 6 frames. For
        // index 0, 0 is already above -5 and no frame starts in state 6.
        EXPECT_EQ(frames[6], r.waitFrames) << r.index;
        EXPECT_LT(p.x, -10.0f);
        // The exit ends on the first frame beyond the start at -10, so the overshoot can be no
        // more than one step of 17.
        EXPECT_GE(p.x, -27.0f);
        // The request is back to 0 here: once in state 8, the plate reports gone without needing
        // it.
        const RacePlateFrame f = AL_EntranceRacePlateStep(p, RacePlateSense{3, 9, 0, 0, false}, -10.0f);
        EXPECT_EQ(f.act, unsigned{kPlateGone});
    }
}

TEST(EntranceRacePlates, PointerSpinsWhenHighlightedAndSettlesOtherwise) {
    struct Row {
        std::int32_t a;
        bool lit;
        std::int32_t after;
    };
    // Highlighted, the angle grows by 1024 a frame and wraps as a signed 16 bit value: 32000 +
    // 1024 = 33024 becomes -32512. Otherwise it moves 2048 a frame towards 0 and stops there when
    // it is that near, so 2048 gives 0, 2049 gives 1, and -3000 gives -952 without swinging past.
    const Row rows[] = {
        {0, true, 1024},    {32000, true, 33024 - 65536}, {3000, false, 952}, {-3000, false, -952},
        {2048, false, 0},   {-2048, false, 0},            {2049, false, 1},
    };
    for (const Row& r : rows) {
        EntranceRacePlate p = AL_EntranceRacePlateFresh(0, 0, 1.0f, 0);
        p.pointer.ax = r.a;
        AL_EntranceRacePointerStep(p, r.lit);
        EXPECT_EQ(p.pointer.ax, r.after) << r.a << " " << r.lit;
    }
    EntranceRacePlate p = AL_EntranceRacePlateFresh(0, 0, 1.0f, 0);
    p.x = 376.0f;
    AL_EntranceRacePointerStep(p, true);
    EXPECT_EQ(p.pointer.ay, 1536);
    EXPECT_EQ(p.pointer.az, 2048);
    // One highlighted frame takes the pointer from its start to about 36.22 across and 36.55 down,
    // a fraction of the way, so its position eases instead of jumping.
    EXPECT_NEAR(p.pointer.x, 110.0f * 0.37f * 0.89f, 1e-3);
    EXPECT_NEAR(p.pointer.y, 111.0f * 0.37f * 0.89f, 1e-3);
    // With the highlight gone, the pointer settles at an offset from its plate, here 376 - 262 =
    // 114 and 120 - 7 = 113, and its tilt returns to exactly 0. The position is compared with a
    // tolerance because it is approached step by step.
    for (int n = 0; n < 300; ++n) AL_EntranceRacePointerStep(p, false);
    EXPECT_NEAR(p.pointer.x, 376.0f - 262.0f, 1e-2);
    EXPECT_NEAR(p.pointer.y, 120.0f - 7.0f, 1e-2);
    EXPECT_EQ(p.pointer.az, 0);
}

TEST(EntranceCoursePlates, MotionAndCloseDelayByColumnAndRow) {
    EntranceCoursePlate p{};
    p.delay = 3;
    p.offset = -450.0f;
    // As with the sub-title, a delay of 3 takes four steps, all of them busy.
    for (int n = 0; n <= 3; ++n) ASSERT_EQ(AL_EntranceCoursePlateStep(p, 0, -380.0f), unsigned{kPlateBusy}) << n;
    EXPECT_EQ(p.state, 1);
    AL_EntranceCoursePlateStep(p, 0, -380.0f);
    // The course plates use a factor of 0.9 and a constant of 1: -450 x 0.9 + 1 = -404 after the
    // first moving frame.
    EXPECT_FLOAT_EQ(p.offset, -450.0f * 0.9f + 1.0f);
    int frames = 0;
    while (p.state != 2 && ++frames < 1000) AL_EntranceCoursePlateStep(p, 0, -380.0f);
    EXPECT_FLOAT_EQ(p.offset, 0.0f);
    EXPECT_EQ(AL_EntranceCoursePlateStep(p, 4, -380.0f), 0u); // leaving for the race keeps it

    struct Row {
        int column, row, request;
        int delay;
    };
    // The close delays fit 5 + 5 x column + 2 x row, so column 3, row 2 waits 5 + 15 + 4 = 24 and
    // the plates leave in a sweep from the first column. With no request the delay keeps the -1
    // set below, which shows it is written only on closing.
    const Row rows[] = {{0, 0, 1, 5}, {3, 2, 2, 24}, {1, 0, 1, 10}, {1, 1, 0, -1}};
    for (const Row& r : rows) {
        EntranceCoursePlate q{};
        q.state = 2;
        q.column = static_cast<std::int16_t>(r.column);
        q.row = static_cast<std::int16_t>(r.row);
        q.delay = -1;
        EXPECT_EQ(AL_EntranceCoursePlateStep(q, r.request, -380.0f), r.request ? unsigned{kPlateBusy} : 0u);
        EXPECT_EQ(q.delay, r.delay) << r.column << " " << r.row;
    }
    // Plates leave past -380, headers past -400.
    for (float out : {-380.0f, -400.0f}) {
        EntranceCoursePlate q{};
        // State 4 is the slide out, entered directly so that no close delay is involved. The
        // offset starts at 0.
        q.state = 4;
        unsigned act = 0;
        frames = 0;
        // All the work is done in the condition; the empty body is intended. The limit of 1000
        // frames ends the loop if the plate never reports gone.
        while (!((act = AL_EntranceCoursePlateStep(q, 0, out)) & kPlateGone) && ++frames < 1000) {
        }
        EXPECT_LT(q.offset, out);
        // Each leaving frame takes off 1 and multiplies by 1.1, so 0 goes to -1.1 and then -2.31;
        // the constant is what gets a plate at 0 moving at all. Undoing one step gives the
        // previous offset, which must still be inside the limit.
        EXPECT_GT(q.offset * (1.0f / 1.1f) + 1.0f, out) << out; // the frame before was not past
    }
}

TEST(EntranceCoursePlates, GroupLabelMessagesWhenTheCursorArrivesButNotAtOpening) {
    struct Row {
        const char* what;
        int plateRow;
        std::vector<int> cursor; // the row each frame once the plate is active
        std::vector<bool> message;
    };
    // A message needs the cursor to come from another row. The plate at row 0 is under the cursor
    // when the page opens and stays silent until the cursor has gone to 1 and come back, in frame
    // 3. The plate at row 2 speaks in frames 2 and 5 but not in frame 3, where the cursor merely
    // rests.
    const Row rows[] = {
        {"under the cursor at opening", 0, {0, 0, 1, 0, 0}, {false, false, false, true, false}},
        {"reached later", 2, {0, 1, 2, 2, 1, 2}, {false, false, true, false, false, true}},
        {"never reached", 3, {0, 1, 2, 1}, {false, false, false, false}},
    };
    for (const Row& r : rows) {
        EntranceCoursePlate p{};
        p.state = 1;
        // One step from landing: -0.5 x 0.9 + 1 = 0.55 passes 0, so the plate comes to rest within
        // the next call.
        p.offset = -0.5f;
        p.row = static_cast<std::int16_t>(r.plateRow);
        // The arriving frame: the plate lands under whatever row, no message.
        EXPECT_EQ(AL_EntranceGroupLabelStep(p, 0, r.plateRow), unsigned{kPlateBusy}) << r.what;
        ASSERT_EQ(p.state, 2) << r.what;
        for (std::size_t i = 0; i < r.cursor.size(); ++i) {
            const unsigned act = AL_EntranceGroupLabelStep(p, 0, r.cursor[i]);
            EXPECT_EQ((act & kPlateMessage) != 0, r.message[i]) << r.what << " frame " << i;
        }
    }
    // A closing plate gives no message.
    EntranceCoursePlate p{};
    p.state = 2;
    p.reset = 0;
    // The plate's row and the cursor are both 0, so the cursor is on the plate. The exact
    // comparison with busy proves that the request suppresses the message bit.
    EXPECT_EQ(AL_EntranceGroupLabelStep(p, 1, 0), unsigned{kPlateBusy});
}

TEST(EntranceCourseRules, JewelGroupsAndCourseBoxes) {
    struct Row {
        std::int8_t progress[4]; // groups 4-7
        int count;
    };
    // The last two groups open only when groups 4 to 7 all have progress of 0 or more. A single -1
    // keeps the count at 4, however far the others are, as in the last row.
    const Row rows[] = {{{-1, -1, -1, -1}, 4}, {{0, 0, 0, -1}, 4}, {{0, 0, 0, 0}, 6}, {{4, 1, 2, 0}, 6}, {{-1, 4, 4, 4}, 4}};
    for (const Row& r : rows) {
        std::int8_t progress[kRaceGroups];
        // Bytes of 0xFF read as -1 in the signed array, which stands for no progress. The four
        // groups under test are then laid over that.
        std::memset(progress, 0xFF, sizeof progress);
        std::memcpy(progress + 4, r.progress, 4);
        int groups[6] = {};
        ASSERT_EQ(AL_EntranceJewelGroupsOpen(progress, groups), r.count);
        for (int i = 0; i < r.count; ++i) EXPECT_EQ(groups[i], 4 + i);
    }
    struct Box {
        int box, p, style;
    };
    // Box numbers up to p give style 0, the one directly after gives 1, and later ones give 2.
    // With p at -1, box 0 is therefore the next one and box 1 is beyond it.
    const Box boxes[] = {{0, -1, 1}, {1, -1, 2}, {0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {2, 2, 0}, {4, 3, 1}};
    for (const Box& b : boxes) EXPECT_EQ(AL_EntranceCourseBoxStyle(b.box, b.p), b.style) << b.box << " " << b.p;
}

TEST(EntranceCourseRules, RivalGridPortraitsAndNames) {
    struct Count {
        int group, p, count;
    };
    // Only group 10 grows: it shows 8 plates until p reaches 7 and 12 from then on. The other
    // groups shown stay at 4, whatever p is.
    const Count counts[] = {{10, -1, 8}, {10, 6, 8}, {10, 7, 12}, {10, 11, 12}, {11, 3, 4}, {12, -1, 4}};
    for (const Count& c : counts) EXPECT_EQ(AL_EntranceRivalPlateCount(c.group, c.p), c.count) << c.group << " " << c.p;
    struct Style {
        int i, p, e, style;
    };
    // Rivals up to p have style 0. The next one has style 1 if e has reached it and 2 if not, and
    // those after it have style 3. With p at 6, rival 7 is 2 while e is 6 and becomes 1 when e is
    // 7.
    const Style styles[] = {
        {6, 6, 6, 0}, {7, 6, 6, 2}, {7, 6, 7, 1}, {8, 6, 6, 3}, {0, -1, -1, 2}, {0, -1, 0, 1}, {1, -1, -1, 3},
    };
    for (const Style& s : styles) EXPECT_EQ(AL_EntranceRivalStyle(s.i, s.p, s.e), s.style) << s.i << " " << s.p << " " << s.e;
    // The portraits share one numbering: the challenge rivals start at 0, the dark ones at 12 and
    // the hero ones at 16, so dark 2 is 14 and hero 3 is 19. A category without rivals gives -1.
    EXPECT_EQ(AL_EntranceRivalPortrait(kRaceChallenge, 5), 5);
    EXPECT_EQ(AL_EntranceRivalPortrait(kRaceDark, 2), 14);
    EXPECT_EQ(AL_EntranceRivalPortrait(kRaceHero, 3), 19);
    EXPECT_EQ(AL_EntranceRivalPortrait(kRaceJewel, 3), -1);
    struct Name {
        int category, course, message;
    };
    // The challenge messages do not follow the course order (0 gives 75 but 7 gives 60), so they
    // can't be worked out from the course number. A course past the end of its category, such as
    // challenge 12 or dark 4, gives -1 instead of running into the next category's names.
    const Name names[] = {{kRaceChallenge, 0, 75}, {kRaceChallenge, 7, 60}, {kRaceChallenge, 11, 72},
                          {kRaceChallenge, 12, -1}, {kRaceDark, 0, 76},      {kRaceDark, 3, 79},
                          {kRaceDark, 4, -1},       {kRaceHero, 3, 83},      {kRaceBeginner, 0, -1}};
    for (const Name& n : names)
        EXPECT_EQ(AL_EntranceRivalNameMessage(n.category, n.course), n.message) << n.category << " " << n.course;
    // A name up to 272 wide keeps its size, and a wider one is shrunk to fit exactly: 544 x 0.5 =
    // 272. Narrow names are not enlarged.
    EXPECT_FLOAT_EQ(AL_EntranceRivalNameScale(272.0f), 1.0f);
    EXPECT_FLOAT_EQ(AL_EntranceRivalNameScale(273.0f), 272.0f / 273.0f);
    EXPECT_FLOAT_EQ(AL_EntranceRivalNameScale(544.0f), 0.5f);
}

TEST(EntranceCourseRules, MultiplayerRightColumnListsTheEnteredJewelGroups) {
    struct Row {
        std::int8_t jewelState;
        std::int8_t entered[6]; // groups 4-9
        std::vector<int> groups;
    };
    // The column stays empty unless the Jewel race's own state is 3, even if all its groups have
    // been entered. The list closes up over groups that were not entered, so a row in it is not a
    // fixed group number.
    const Row rows[] = {
        {2, {0, 0, 0, 0, 0, 0}, {}},
        {3, {-1, -1, -1, -1, -1, -1}, {}},
        {3, {0, -1, 2, -1, -1, -1}, {4, 6}},
        {3, {-1, -1, -1, -1, -1, 0}, {9}},
    };
    for (const Row& r : rows) {
        std::uint8_t entrance[19];
        std::memset(entrance, 0xFF, sizeof entrance);
        entrance[kRaceJewel] = static_cast<std::uint8_t>(r.jewelState);
        // The group bytes follow the category bytes in the same array, so group 4 lies at
        // kRaceCategories + 4.
        std::memcpy(entrance + kRaceCategories + 4, r.entered, 6);
        int out[6] = {};
        const int n = AL_EntranceMultiRightGroups(entrance, out);
        EXPECT_EQ(std::vector<int>(out, out + n), r.groups);
    }
}

// The pages as the manager builds them.
class EntrancePagesTest : public creaturetest::CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        // The whole work block is saved because the tests change both the save state and the
        // selection in it, and it is shared by the process.
        saved_ = AL_RaceWorkBlock();
        savedEntry_ = PetEntry;
        RaceSaveState& s = AL_RaceWorkBlock().save;
        s = RaceSaveState{};
        // Only the first and last categories, the Beginner race and the multiplayer race, begin
        // open. The 13 group bytes after them are set to -1, meaning not entered.
        const std::int8_t states[6] = {1, 0, 0, 0, 0, 1};
        std::memcpy(s.entrance, states, 6);
        std::memset(s.entrance + 6, 0xFF, 13);
        std::memset(s.progress, 0xFF, sizeof s.progress);
        PetEntry = 0;
    }
    void TearDown() override {
        // The tasks go first, so none of them is left to run on the restored block. The base class
        // is taken down last, the reverse of the order in SetUp.
        TaskDeleteAll();
        AL_RaceWorkBlock() = saved_;
        PetEntry = savedEntry_;
        // Cleared here too, because a failed assertion can end a test while the button is still
        // held.
        GamePads[0].pressed = 0;
        CreatureRig::TearDown();
    }
    // The race plates among the manager's children, in creation order.
    static std::vector<EntranceRacePlate*> RacePlates() {
        std::vector<EntranceRacePlate*> out;
        AL_EntranceMenuWork* w = AL_EntranceMenu;
        Task* first = w->manager->firstChild;
        // The children form a ring through next, so the loop ends on returning to the first one
        // and must test after the step. It needs at least one child, so call this only once the
        // manager has built its page.
        Task* t = first;
        do {
            // Whatever is not the message bar or one of the two title plates, and has work data,
            // is taken to be a race plate. The cast is unchecked: a new kind of child with work2
            // set must be excluded here as well.
            if (t != w->msgBar && t != w->titlePlate && t != w->subTitlePlate && t->work2)
                out.push_back(static_cast<EntranceRacePlate*>(t->work2));
            t = t->next;
        } while (t != first);
        return out;
    }
    RaceWorkBlock saved_{};
    std::uint8_t savedEntry_ = 0;
};

TEST_F(EntrancePagesTest, RaceSelectShowsTheOpenRacesAndTheExit) {
    struct Row {
        const char* what;
        int entry;
        std::int8_t jewel;
        std::vector<int> types;
        std::vector<float> ys;
    };
    // The exit keeps y 390 while the plates above it fill rows 40 apart. In the multiplayer entry
    // the open Jewel race is not listed; only the multiplayer plate and the exit are.
    const Row rows[] = {
        {"only the Beginner race", 0, 0, {0, kRacePlateExit}, {120.0f, 390.0f}},
        {"Jewel open", 0, 2, {0, 1, kRacePlateExit}, {120.0f, 160.0f, 390.0f}},
        {"multiplayer entry", 1, 2, {kRaceMulti, kRacePlateExit}, {120.0f, 390.0f}},
    };
    for (const Row& r : rows) {
        PetEntry = static_cast<std::uint8_t>(r.entry);
        AL_RaceWorkBlock().save.entrance[kRaceJewel] = static_cast<std::uint8_t>(r.jewel);
        AL_EntranceMenuManagerCreate();
        ASSERT_NE(AL_EntranceMenu, nullptr);
        Task* manager = AL_EntranceMenu->manager;
        // The manager's function is called directly, twice, to build the page, so the plates can
        // be checked as created and not partway through their slide.
        manager->exec(manager);
        manager->exec(manager);
        ASSERT_NE(AL_EntranceMenu->titlePlate, nullptr) << r.what;
        const std::vector<EntranceRacePlate*> plates = RacePlates();
        ASSERT_EQ(plates.size(), r.types.size()) << r.what;
        for (std::size_t i = 0; i < plates.size(); ++i) {
            EXPECT_EQ(plates[i]->type, r.types[i]) << r.what;
            EXPECT_EQ(plates[i]->index, static_cast<int>(i)) << r.what;
            EXPECT_FLOAT_EQ(plates[i]->y, r.ys[i]) << r.what;
        }
        const EntranceMsgBar* bar = static_cast<EntranceMsgBar*>(AL_EntranceMenu->msgBar->work2);
        EXPECT_EQ(bar->slots[0].first, 19) << r.what;
        // The bar already holds the message pair of the first plate, 19 with 20 or 25, so the
        // texts are there before any cursor movement.
        EXPECT_EQ(bar->slots[1].first, r.entry == 1 ? 25 : 20) << r.what;
        TaskDeleteAll();
        // Deleting the tasks must also reset the menu pointer. The next row creates a new manager
        // and would otherwise find the old one's pointer.
        ASSERT_EQ(AL_EntranceMenu, nullptr);
    }
}

TEST_F(EntrancePagesTest, ConfirmOnTheJewelPlateChoosesTheJewelRace) {
    AL_RaceWorkBlock().save.entrance[kRaceJewel] = 2;
    // A different category is selected beforehand, so the Jewel race can only come from the
    // confirm.
    AL_RaceWorkBlock().selection.category = kRaceHero;
    AL_EntranceMenuManagerCreate();
    ASSERT_NE(AL_EntranceMenu, nullptr);
    Task* manager = AL_EntranceMenu->manager;
    int n = 0;
    while (manager->entity->action != 3 && ++n < 1000) TaskRunAll();
    ASSERT_EQ(manager->entity->action, 3);
    // With the Beginner and Jewel races open, the Jewel plate is the second one, at row 1. The row
    // is set only after the manager reaches state 3, where the plates accept input.
    AL_EntranceMenu->row = 1;
    GamePads[0].pressed = 0x4;
    TaskRunAll();
    // The press lasts a single frame. Left set, it would also be seen by the creature select that
    // opens next.
    GamePads[0].pressed = 0;
    n = 0;
    while (manager->entity->action == 4 && ++n < 1000) TaskRunAll();
    EXPECT_EQ(AL_RaceWorkBlock().selection.category, kRaceJewel);
    // The creature select opens and waits for its choice.
    n = 0;
    while (manager->entity->action != 12 && ++n < 2000) TaskRunAll();
    // Another 60 frames without input show that state 12 waits for the player and is not just
    // being passed through.
    for (int k = 0; k < 60; ++k) TaskRunAll();
    EXPECT_EQ(manager->entity->action, 12);
}

TEST_F(EntrancePagesTest, MultiplayerChoiceTakesTheGroupOfThePlateInTheRow) {
    RaceSaveState& s = AL_RaceWorkBlock().save;
    // State 3 is needed for the right column to list anything. Groups 4 and 6 are entered and 5 is
    // not, which leaves a gap in the numbers.
    s.entrance[kRaceJewel] = 3;
    s.entrance[kRaceCategories + 4] = 0;
    s.entrance[kRaceCategories + 6] = 1;
    AL_EntranceMenuManagerCreate();
    ASSERT_NE(AL_EntranceMenu, nullptr);
    AL_EntranceCourseSelectCreate(AL_EntranceMenu->manager, kRaceMulti);
    EXPECT_EQ(AL_EntranceMenu->leftCount, 4);
    EXPECT_EQ(AL_EntranceMenu->rightCount, 2);
    EXPECT_EQ(AL_EntranceCoursePlateGroup(0, 2), 2);
    EXPECT_EQ(AL_EntranceCoursePlateGroup(1, 0), 4);
    // Row 1 of the right column is group 6, not 5: the choice must go through the list of shown
    // groups and not add the row to 4. In the left column the row and the group are the same.
    EXPECT_EQ(AL_EntranceCoursePlateGroup(1, 1), 6);
}

TEST_F(EntrancePagesTest, CoursePagesCountTheirRows) {
    struct Row {
        int category;
        std::int8_t progress[4]; // groups 4-7
        int rows;
    };
    const Row rows[] = {{kRaceBeginner, {-1, -1, -1, -1}, 4}, {kRaceJewel, {0, 0, 0, -1}, 4}, {kRaceJewel, {0, 1, 0, 0}, 6}};
    for (const Row& r : rows) {
        std::memcpy(AL_RaceWorkBlock().save.progress + 4, r.progress, 4);
        AL_EntranceMenuManagerCreate();
        ASSERT_NE(AL_EntranceMenu, nullptr);
        // No row expects 9, so a page that failed to write its row count would be noticed.
        AL_EntranceMenu->groupRows = 9;
        AL_EntranceCourseSelectCreate(AL_EntranceMenu->manager, r.category);
        EXPECT_EQ(AL_EntranceMenu->groupRows, r.rows) << r.category;
        TaskDeleteAll();
    }
}

} // namespace
