// The store client's dialog machine as a table: store events, pad changes and
// answers in, the states, counters, blocking and device calls out.
#include "tests/port/store_rig.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using storerig::rec;
using Magic::Store::LocalStore;

// One step of a script.
struct Act {
    char kind;          // D disconnect, C connect, F connect failure, O overlay,
                        // P pads present, W frames, B one frame with buttons,
                        // 2 one frame with pad 2's buttons, N panels exist (arg 0/1)
    int arg = 0;
};

struct Expect {
    int state;
    int counter; // -1: not checked
    int notice;
    int padsChanged;
    int option; // -1: not checked
    bool blocking;
    int resumes;
    int quits;
};

struct Row {
    const char* name;
    std::vector<Act> script;
    Expect expect;
    bool twoPlayer = false;
};

// A connection notice is up after a disconnection and one frame.
const std::vector<Act> kNotice = {{'D'}, {'W', 1}};
// The control-scheme question is up 62 frames after a pad is plugged in.
const std::vector<Act> kQuestion = {{'P', 2}, {'W', 62}};

std::vector<Act> Then(std::vector<Act> a, const std::vector<Act>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Row kRows[] = {
    {"NothingHappens", {{'W', 5}}, {0, 5, 0, 0, -1, false, 0, 0}},
    {"OverlayChangesNothing", {{'O'}, {'W', 1}}, {0, 1, 0, 0, -1, false, 0, 0}},
    {"DisconnectShowsNotice", kNotice, {2, 0, 1, 0, -1, true, 0, 0}},
    {"ConnectFailureShowsNotice", {{'F'}, {'W', 1}}, {2, 0, 1, 0, -1, true, 0, 0}},
    {"NoticeCountsThirtyFrames", Then(kNotice, {{'W', 30}}), {2, 30, 1, 0, -1, true, 0, 0}},
    {"NoticeIgnoresAOnItsThirtiethFrame", Then(kNotice, {{'W', 29}, {'B', kPadA}}), {2, 30, 1, 0, -1, true, 0, 0}},
    // Acknowledging brings the paused sound back.
    {"NoticeTakesAAfterThirtyFrames", Then(kNotice, {{'W', 30}, {'B', kPadA}}), {1, -1, 0, 0, -1, false, 1, 0}},
    {"NoticeIgnoresB", Then(kNotice, {{'W', 30}, {'B', kPadB}}), {2, 30, 1, 0, -1, true, 0, 0}},
    {"NoticeIgnoresPad2InOnePlayerPlay", Then(kNotice, {{'W', 30}, {'2', kPadA}}), {2, 30, 1, 0, -1, true, 0, 0}},
    {"NoticeTakesPad2InTwoPlayerPlay", Then(kNotice, {{'W', 30}, {'2', kPadA}}), {1, -1, 0, 0, -1, false, 1, 0},
     true},
    {"ConnectedRemovesNoticeAtOnce", Then(kNotice, {{'C'}, {'W', 1}}), {0, -1, 0, 0, -1, false, 0, 0}},
    {"PadCheckQuietAt61Frames", {{'P', 2}, {'W', 61}}, {0, 61, 0, 0, -1, false, 0, 0}},
    {"PadChangeAsksAt62Frames", kQuestion, {4, 0, 0, 1, 1, true, 0, 0}},
    {"SamePadCountAsksNothing", {{'W', 62}}, {0, 0, 0, 0, -1, false, 0, 0}},
    {"QuestionIgnoresAnswersForThirtyFrames", Then(kQuestion, {{'W', 29}, {'B', kPadDown}}),
     {4, 30, 0, 1, 1, true, 0, 0}},
    {"QuestionDownSelectsLater", Then(kQuestion, {{'W', 30}, {'B', kPadDown}}), {4, 30, 0, 1, 0, true, 0, 0}},
    {"QuestionUpSelectsNow", Then(kQuestion, {{'W', 30}, {'B', kPadDown}, {'B', kPadUp}}),
     {4, 30, 0, 1, 1, true, 0, 0}},
    {"QuestionNowEndsProgram", Then(kQuestion, {{'W', 30}, {'B', kPadA}}), {4, 30, 0, 1, 1, true, 0, 1}},
    {"QuestionLaterResumes", Then(kQuestion, {{'W', 30}, {'B', kPadDown}, {'B', kPadA}}),
     {0, -1, 0, 0, 0, false, 1, 0}},
    {"QuestionBCancels", Then(kQuestion, {{'W', 30}, {'B', kPadB}}), {0, -1, 0, 0, 1, false, 1, 0}},
    // The pending notice waits for the next store event: states 1 and 4 do not look at it.
    {"DisconnectDuringQuestionLeavesItUp", Then(kQuestion, {{'D'}, {'W', 30}}), {4, 30, 1, 1, 1, true, 0, 0}},
    {"QuestionCancelledWhileDownGoesOffline", Then(kQuestion, {{'D'}, {'W', 30}, {'B', kPadB}, {'W', 5}}),
     {1, 35, 1, 0, 1, false, 1, 0}},
    {"OfflineIgnoresFurtherFailures", Then(kQuestion, {{'D'}, {'W', 30}, {'B', kPadB}, {'F'}, {'W', 1}}),
     {1, 31, 1, 0, 1, false, 1, 0}},
    {"ReconnectThenDropShowsNoticeAgain",
     Then(kQuestion, {{'D'}, {'W', 30}, {'B', kPadB}, {'C'}, {'W', 1}, {'D'}, {'W', 1}}),
     {2, 0, 1, 0, 1, true, 1, 0}},
    {"OfflineStillAsksOnPadChange", Then(kNotice, {{'W', 30}, {'B', kPadA}, {'P', 2}, {'W', 62}}),
     {4, 30, 0, 1, 1, true, 1, 0}},
    // Without the message panels the state is entered, nothing is drawn or read.
    {"NoPanelsNoBlockingNoAnswer", {{'N', 0}, {'D'}, {'W', 40}, {'B', kPadA}}, {2, 0, 1, 0, -1, false, 0, 0}},
    {"PanelsAppearLater", {{'N', 0}, {'D'}, {'W', 40}, {'N', 1}, {'W', 30}, {'B', kPadA}},
     {1, -1, 0, 0, -1, false, 1, 0}},
};

class StoreClientDialog : public storerig::StoreTest, public ::testing::WithParamInterface<Row> {};

TEST_P(StoreClientDialog, Script) {
    const Row& row = GetParam();
    rec.twoPlayer = row.twoPlayer;
    LocalStore& s = store();
    for (const Act& act : row.script) {
        switch (act.kind) {
        case 'D': s.SetConnected(false); break;
        case 'C': s.SetConnected(true); break;
        case 'F': s.FailConnection(2); break;
        case 'O': s.PostEvent(Magic::Store::kOverlayActivated, Magic::Store::OverlayEvent{1}); break;
        case 'P': rec.pads = act.arg; break;
        case 'W': Frames(act.arg); break;
        case 'B': Frame(static_cast<std::uint32_t>(act.arg)); break;
        case '2': Frame(0, static_cast<std::uint32_t>(act.arg)); break;
        case 'N': rec.panels = act.arg != 0; break;
        }
    }
    const StoreClientMachine* c = StoreClientGet();
    const Expect& e = row.expect;
    EXPECT_EQ(c->DialogState, e.state);
    if (e.counter >= 0) {
        EXPECT_EQ(c->DialogCounter, e.counter);
    }
    EXPECT_EQ(c->NoticePending, e.notice);
    EXPECT_EQ(c->PadsChanged, e.padsChanged);
    if (e.option >= 0) {
        EXPECT_EQ(c->DialogOption, e.option);
    }
    EXPECT_EQ(StoreClientIsBlocking(), e.blocking);
    EXPECT_EQ(rec.resumes, e.resumes);
    EXPECT_EQ(rec.quits, e.quits);
}

INSTANTIATE_TEST_SUITE_P(Table, StoreClientDialog, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

using StoreClient = storerig::StoreTest;

// The messages freeze the frame once on entry and hold the game every frame
// they are up; the answers' sounds are the ones the menus use.
TEST_F(StoreClient, MessagesCaptureOnceAndHoldEveryFrame) {
    store().SetConnected(false);
    Frames(10);
    EXPECT_EQ(rec.captures, 1);
    EXPECT_EQ(rec.notices, 9);
    EXPECT_EQ(rec.pauses, 9);

    rec.pads = 3;
    Frame(kPadA);
    Frames(30);
    Frame(kPadA); // acknowledged: offline
    ASSERT_EQ(StoreClientGet()->DialogState, 1);
    Frames(70);
    ASSERT_EQ(StoreClientGet()->DialogState, 4);
    Frames(30);
    Frame(kPadDown);
    Frame(kPadB);
    EXPECT_EQ(rec.effects, (std::vector<int>{0x8000, 0x8009}));
    EXPECT_EQ(StoreClientGet()->DialogState, 1); // the servers are still down
}

TEST_F(StoreClient, RebootNowPlaysDecideBeforeQuitting) {
    rec.pads = 0;
    Frames(62 + 30);
    Frame(kPadA);
    EXPECT_EQ(rec.effects, (std::vector<int>{0x8001}));
    EXPECT_EQ(rec.quits, 1);
}

TEST_F(StoreClient, AccountNumberStaysAcrossRuns) {
    const std::uint32_t first = StoreAccountNumber;
    EXPECT_NE(first, 0u);
    Restart();
    EXPECT_EQ(StoreAccountNumber, first);
    EXPECT_EQ(testsupport::ReadFile(Host("store_account")).size(), 4u);
}

} // namespace
