// The emblem-get module: the counter's frame plan and the emblem screen run
// through the hook to its end, the digits of a count, the reward table and
// the congratulations walking the reward list (fanfare, ribbons, the end of
// the list at a kind past the table), and the screen without a work area.
#include "src/frontend/emblem_get.h"

#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/sound/se_manager.h"
#include "port/sound/sound_system.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/save/card.h"
#include "src/save/save_record.h"
#include "src/text/ef_message.h"
#include "src/world/stage_light.h"
#include "graphics/view/qz_view.h"
#include "tests/game/draw_fixture.h"
#include "tests/game/voice_recorder.h"
#include "tools/demodata/textures/emblem_get_writer.h"
#include "tools/demodata/textures/menu_writer.h"
#include "tools/testing/temp_dir.h"

#include <cstring>
#include <vector>

namespace emblemgettest {

// An allocation function that always fails, for the test of the screen without a work area.
void* NoBlock(std::size_t, const char*, int) { return nullptr; }
// Sounds are caught in a voice record of our own.
SeStateRecord g_sounds;

// Only the plain allocation fails; free, calloc and realloc stay the game's own.
const AllocatorTable kNoBlockTable = {NoBlock, GameAllocatorTable.free, GameAllocatorTable.calloc,
                                      GameAllocatorTable.realloc};

// Searches the rings of all task levels and returns the first live task of that name, or null.
// Empty levels have no head and are skipped.
Task* FindTask(const char* name) {
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            // A task whose exec is already TaskDelete may still be linked in its ring, but it
            // counts as gone here.
            if (t->name && std::strcmp(t->name, name) == 0 && t->exec != TaskDelete) return t;
            t = t->next;
        } while (t != head);
    }
    return nullptr;
}

// The screen reads and writes many globals: both emblem counts, the reward list, the stage, the
// fade, the lights and the sound state. They are all saved here and put back, so the tests can set
// them freely and in any order.
class EmblemGetTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedSaved_ = SaveRecordData[kSaveRecordEmblemCount];
        savedShown_ = EmblemCount;
        std::memcpy(savedRewards_, RewardList, sizeof savedRewards_);
        savedPending_ = RewardPending;
        savedNext_ = NextGameMode;
        savedStage_ = StageNumber;
        savedKey_ = PetKeyFound;
        savedFade_ = FadeColour;
        savedLights_ = qzLightEnableBits;
        savedFrame_ = FrameCounter;
        std::memcpy(savedBasic_, StageLightBasic, sizeof savedBasic_);
        std::memcpy(savedExtended_, StageLightExtended, sizeof savedExtended_);
        savedSe_ = SeState;
        savedPaused_ = SoundPaused;
        g_sounds = SeStateRecord{};
        // The record starts out empty, so it needs the system sound table before the module can
        // start a sound through it.
        g_sounds.tables[0] = &SeSystemTable;
        SeState = &g_sounds;
        SoundPaused = 0;
        // An empty reward list means no congratulations follow the emblem screen unless a test
        // asks for them with Rewards.
        std::memset(RewardList, 0, sizeof RewardList);
        // A particle task made by a load that never ran keeps no destructor
        // to forget itself; every test starts without one.
        ParticleTask = nullptr;
    }
    void TearDown() override {
        // The module is freed first, while the test's sound record is still installed, so whatever
        // it changes on the way out is overwritten by the values restored below.
        EmblemGetFree();
        ParticleTask = nullptr;
        EmblemGetRunning = 0;
        SaveRecordData[kSaveRecordEmblemCount] = savedSaved_;
        EmblemCount = savedShown_;
        std::memcpy(RewardList, savedRewards_, sizeof savedRewards_);
        RewardPending = savedPending_;
        NextGameMode = savedNext_;
        StageNumber = savedStage_;
        PetKeyFound = savedKey_;
        FadeColour = savedFade_;
        qzLightEnableBits = savedLights_;
        FrameCounter = savedFrame_;
        std::memcpy(StageLightBasic, savedBasic_, sizeof savedBasic_);
        std::memcpy(StageLightExtended, savedExtended_, sizeof savedExtended_);
        // The pointer goes back to the saved record so that later tests do not play into this one.
        SeState = savedSe_;
        SoundPaused = savedPaused_;
        DrawTest::TearDown();
    }
    // Sets the two counts the screen compares: the one last shown to the player and the one in the
    // save record. The saved count is a single byte, so it must stay within 0 to 255.
    static void Counts(int shown, int saved) {
        EmblemCount = static_cast<std::uint16_t>(shown);
        SaveRecordData[kSaveRecordEmblemCount] = static_cast<std::uint8_t>(saved);
    }
    // Fills all four slots. Those left out become 0, the kind that ends the list.
    static void Rewards(std::int32_t a, std::int32_t b = 0, std::int32_t c = 0, std::int32_t d = 0) {
        RewardList[0] = a;
        RewardList[1] = b;
        RewardList[2] = c;
        RewardList[3] = d;
    }

    std::uint8_t savedSaved_ = 0, savedKey_ = 0;
    std::uint16_t savedShown_ = 0;
    std::int32_t savedRewards_[4] = {}, savedPending_ = 0, savedNext_ = 0;
    std::int16_t savedStage_ = 0;
    std::uint32_t savedFade_ = 0, savedLights_ = 0, savedFrame_ = 0;
    SeStateRecord* savedSe_ = nullptr;
    std::uint8_t savedBasic_[sizeof StageLightBasic] = {};
    std::uint8_t savedExtended_[sizeof StageLightExtended] = {};
    std::uint8_t savedPaused_ = 0;

    // The sounds started since the last call.
    static std::vector<int> Sounds() {
        std::vector<int> ids;
        for (SeVoice& v : g_sounds.voices) {
            if (v.flags & kSeStart) ids.push_back(v.id);
            // Each voice is emptied once read, so a sound is reported by one call only and its
            // voice is free again for the next.
            v = SeVoice{};
        }
        return ids;
    }
};

TEST_F(EmblemGetTest, TheDescriptorIsTheOneTheModeMachineLoadsByName) {
    EmblemGetProlog();
    ASSERT_EQ(CurrentModule, &EmblemGetDescriptor);
    // The descriptor's name is compared over eight bytes, without a terminator; the module table
    // is searched by the longer name below.
    EXPECT_EQ(std::memcmp(EmblemGetDescriptor.name, "EMBLEM_G", 8), 0);
    EXPECT_EQ(EmblemGetDescriptor.kind, kModuleKindEmblem);
    EXPECT_EQ(EmblemGetDescriptor.load, EmblemGetLoad);
    EXPECT_EQ(EmblemGetDescriptor.free, EmblemGetFree);
    EXPECT_EQ(EmblemGetDescriptor.hook.frame, EmblemGetHook);
    ASSERT_NE(ModuleTableFind("EMBLEMGET"), nullptr);
    EXPECT_EQ(ModuleTableFind("EMBLEMGET")->prolog, EmblemGetProlog);
}

TEST_F(EmblemGetTest, TheCounterShowsTheOldCountThenTheNewOneAroundTheSoundAndFades) {
    struct Row {
        int frame;
        int count;  // 0 the last shown, 1 the new one, -1 none
        int fade;
        bool sound, sparkle;
    };
    // The old count shows on frames 0 to 179, the new one from 180 to 359 and none from 360.
    // Sparkles come on two frames out of every four while a count shows: 180 and 181 leave 0 and 1
    // when divided by 4 and have one, while 299 leaves 3 and has none. The sound belongs to frame
    // 180 alone.
    const Row rows[] = {
        {0, 0, kEmblemFadeIn, false, true},      {1, 0, kEmblemFadeIn, false, true},
        {2, 0, kEmblemFadeIn, false, false},     {3, 0, kEmblemFadeIn, false, false},
        {4, 0, kEmblemFadeIn, false, true},      {179, 0, kEmblemFadeIn, false, false},
        {180, 1, kEmblemNoFade, true, true},     {181, 1, kEmblemNoFade, false, true},
        {299, 1, kEmblemNoFade, false, false},   {300, 1, kEmblemFadeOut, false, true},
        {357, 1, kEmblemFadeOut, false, true},   {358, 1, kEmblemFadeOut, false, false},
        {359, 1, kEmblemFadeOut, false, false},  {360, -1, kEmblemNoFade, false, false},
        {420, -1, kEmblemNoFade, false, false},
    };
    for (const Row& r : rows) {
        const EmblemFramePlan plan = EmblemFramePlanOf(r.frame, 41, 44);
        SCOPED_TRACE(testing::Message() << "frame " << r.frame);
        // Turns the row's code into the counts passed in: 0 stands for 41, 1 for 44, and -1 is
        // expected as it is.
        EXPECT_EQ(plan.count, r.count < 0 ? -1 : (r.count == 0 ? 41 : 44));
        EXPECT_EQ(plan.fade, r.fade);
        EXPECT_EQ(plan.sound, r.sound);
        EXPECT_EQ(plan.sparkle, r.sparkle);
    }
}

TEST_F(EmblemGetTest, TheLoadPreparesABlackLitScreenAndTheEmblemTask) {
    Counts(3, 4);
    // Every value set here differs from what the load should leave, so a step the load skipped
    // would show up below.
    RewardPending = 1;
    FadeColour = kFadeOpaqueBlack;
    qzLightEnableBits = 0x3F;
    FrameCounter = 77;
    std::memset(StageLightExtended, 0x5A, sizeof StageLightExtended);
    CardFlag = 0;
    EmblemGetLoad();
    EXPECT_EQ(CardFlag, 1);
    EXPECT_EQ(EmblemGetRunning, 1);
    EXPECT_NE(FindTask("getEmblemExec"), nullptr);
    EXPECT_NE(ParticleTask, nullptr);
    EXPECT_EQ(FadeColour, 0u);
    // The load replaces the light bits as a whole: 0x3F becomes 0x21.
    EXPECT_EQ(qzLightEnableBits, 0x21u);
    EXPECT_EQ(FrameCounter, 0u);
    EXPECT_EQ(RewardPending, 0);
    for (const auto& slot : StageLightExtended)
        for (std::uint8_t b : slot) ASSERT_EQ(b, 0);
}

TEST_F(EmblemGetTest, TheEmblemScreenRunsItsFramesFadesOutAndEndsAtFrame420) {
    Counts(41, 44);
    // Any mode other than 2 will do, so that the change to 2 at the end can be seen.
    NextGameMode = 9;
    EmblemGetLoad();
    struct Row {
        int call, frame, result;
    };
    // The frame counter equals the number of hook calls up to 420. Call 421 ends the screen, which
    // answers 1 and puts the counter back to 0.
    const Row rows[] = {
        {1, 1, 0}, {179, 179, 0}, {180, 180, 0}, {299, 299, 0}, {300, 300, 0},
        {359, 359, 0}, {360, 360, 0}, {420, 420, 0}, {421, 0, 1},
    };
    int call = 0, result = 0;
    std::uint8_t alphaAt299 = 0, alphaAt300 = 0, alphaAt359 = 0, alphaAt420 = 0;
    std::vector<int> soundCalls;
    for (const Row& r : rows) {
        while (call < r.call) {
            result = EmblemGetHook();
            ++call;
            // The sounds are collected after every call, not just at the rows, so that each one
            // can be tied to the call that started it. The list must come out as the single call
            // 180.
            for (int id : Sounds()) {
                EXPECT_EQ(id, kEmblemCountSound);
                soundCalls.push_back(call);
            }
            // The fade holds only the current frame's value, so it is sampled as the calls pass
            // and compared after the loop.
            if (call == 299) alphaAt299 = FadeAlpha();
            if (call == 300) alphaAt300 = FadeAlpha();
            if (call == 359) alphaAt359 = FadeAlpha();
            if (call == 420) alphaAt420 = FadeAlpha();
        }
        SCOPED_TRACE(testing::Message() << "hook call " << r.call);
        EXPECT_EQ(EmblemGetFrame, r.frame);
        EXPECT_EQ(result, r.result);
        // The last count shown moves on only when the task ends.
        EXPECT_EQ(EmblemCount, r.result ? 44 : 41);
    }
    EXPECT_EQ(FindTask("getEmblemExec"), nullptr);
    EXPECT_EQ(FindTask("execCong"), nullptr);
    EXPECT_EQ(NextGameMode, 2);
    EXPECT_EQ(EmblemGetMotionFrame, 0.0f);
    EXPECT_EQ(soundCalls, std::vector<int>{180});
    // Clear through the count sound, darker every frame from 300, and held
    // once the counter is gone.
    EXPECT_EQ(alphaAt299, 0);
    EXPECT_GT(alphaAt300, 0);
    EXPECT_GT(alphaAt359, alphaAt300);
    EXPECT_EQ(alphaAt420, alphaAt359);
}

TEST_F(EmblemGetTest, TheEmblemTurnsOnceThroughItsMotionAndTheSparklesCircle) {
    Counts(1, 2);
    EmblemGetLoad();
    // The start angle is read after the load, so the test depends only on how far the angle moves:
    // one fixed step for each hook call.
    const int angle0 = EmblemGetSparkleAngle;
    for (int i = 0; i < 118; ++i) EmblemGetHook();
    EXPECT_EQ(EmblemGetMotionFrame, 118.0f);
    EXPECT_EQ(EmblemGetSparkleAngle - angle0, 118 * kEmblemSparkleStep);
    for (int i = 0; i < 5; ++i) EmblemGetHook();
    // Five more calls would bring the motion to 123, but it stops at 119 and stays there.
    EXPECT_EQ(EmblemGetMotionFrame, 119.0f);
}

// Started by the pet world inside its own frame, the screen lights its
// emblem without changing the world's light slots.
TEST_F(EmblemGetTest, TheEmblemsLightLeavesTheLightSlotsAsTheyWere) {
    Counts(1, 2);
    std::uint8_t basic[sizeof StageLightBasic], extended[sizeof StageLightExtended];
    // Neighbouring bytes differ, so light data that was cleared, moved or partly overwritten
    // cannot pass for the original.
    for (std::size_t i = 0; i < sizeof basic; ++i) basic[i] = static_cast<std::uint8_t>(i * 7 + 1);
    for (std::size_t i = 0; i < sizeof extended; ++i) extended[i] = static_cast<std::uint8_t>(i * 3 + 1);
    std::memcpy(StageLightBasic, basic, sizeof basic);
    std::memcpy(StageLightExtended, extended, sizeof extended);
    // The screen is started directly because EmblemGetLoad clears the extended light slots, which
    // would spoil the comparison.
    getEmblemExec();
    EmblemGetHook();
    EmblemGetHook();
    // The screen must still be running at this point; had it ended early, unchanged slots would
    // prove nothing about its light.
    ASSERT_NE(FindTask("getEmblemExec"), nullptr);
    EXPECT_EQ(std::memcmp(StageLightBasic, basic, sizeof basic), 0);
    EXPECT_EQ(std::memcmp(StageLightExtended, extended, sizeof extended), 0);
}

TEST_F(EmblemGetTest, EqualCountsEndTheScreenOnItsFirstFrame) {
    // With nothing to count up and an empty reward list, neither the counter nor the
    // congratulations has anything to show.
    Counts(12, 12);
    EmblemGetLoad();
    EXPECT_EQ(EmblemGetHook(), 1);
    EXPECT_EQ(FindTask("getEmblemExec"), nullptr);
    EXPECT_EQ(EmblemGetRunning, 0);
}

TEST_F(EmblemGetTest, ACountIsDrawnInOneTwoOrThreeDigits) {
    struct Row {
        int count, n, cells[3];
    };
    // The edges are 9 to 10 and 99 to 100, where a digit is added. Zeros inside a number are kept,
    // so 100 gives 1, 0, 0, and a count of 0 still gives one digit.
    const Row rows[] = {
        {0, 1, {0}},       {7, 1, {7}},       {9, 1, {9}},       {10, 2, {1, 0}},    {42, 2, {4, 2}},
        {99, 2, {9, 9}},   {100, 3, {1, 0, 0}}, {130, 3, {1, 3, 0}}, {180, 3, {1, 8, 0}},
    };
    for (const Row& r : rows) {
        // The cells start at -1, which is no digit, so a cell the function failed to write would
        // not match by chance.
        int cells[3] = {-1, -1, -1};
        const int n = EmblemCountCells(r.count, cells);
        SCOPED_TRACE(testing::Message() << "count " << r.count);
        ASSERT_EQ(n, r.n);
        for (int i = 0; i < n; ++i) EXPECT_EQ(cells[i], r.cells[i]) << "digit " << i;
    }
}

TEST_F(EmblemGetTest, TheRewardTableGivesEachKindItsTextsAndFanfare) {
    struct Row {
        int kind;
        std::vector<int> messages;
        int fanfare;
    };
    // A kind has one or two messages, and a single fanfare flag covers them both. Kind 19 is the
    // last one in the table and, unlike the thirteen kinds before it, has no fanfare.
    const Row rows[] = {
        {1, {164, 165}, 0}, {2, {166, 167}, 0}, {3, {168}, 0}, {4, {169}, 0}, {5, {170}, 0},
        {6, {679}, 1},      {11, {684}, 1},     {12, {685, 686}, 1},          {17, {695, 696}, 1},
        {18, {697}, 1},     {19, {699}, 0},
    };
    for (const Row& r : rows) {
        const EmblemRewardRow* row = EmblemRewardRowOf(r.kind);
        SCOPED_TRACE(testing::Message() << "kind " << r.kind);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(std::vector<int>(row->messages, row->messages + row->count), r.messages);
        EXPECT_EQ(row->fanfare, r.fanfare);
    }
    // Rows 6 to 18 all play the fanfare; 1 to 5 none.
    for (int kind = 1; kind <= 18; ++kind) EXPECT_EQ(EmblemRewardRowOf(kind)->fanfare, kind >= 6 ? 1 : 0) << kind;
    // Kinds that end the list, past the table's 20 rows among them.
    for (int kind : {0, -1, 20, 21, 0x7FFFFFFF}) EXPECT_EQ(EmblemRewardRowOf(kind), nullptr) << kind;
}

TEST_F(EmblemGetTest, TheRibbonsGoWithTheFanfareExceptInTheGardenBeforeItsKey) {
    struct Row {
        int fanfare, stage, key;
        bool shown;
    };
    // Without the fanfare there are no ribbons at all. With it, only stage 90 looks at the key:
    // key 0 hides them there, while stages 3 and 91 show them with key 0 as well.
    const Row rows[] = {
        {0, 3, 1, false}, {1, 3, 0, true}, {1, 90, 0, false}, {1, 90, 1, true}, {0, 90, 1, false}, {1, 91, 0, true},
    };
    for (const Row& r : rows) {
        StageNumber = static_cast<std::int16_t>(r.stage);
        PetKeyFound = static_cast<std::uint8_t>(r.key);
        EXPECT_EQ(CongRibbonsShown(r.fanfare), r.shown) << r.fanfare << " " << r.stage << " " << r.key;
    }
    struct Place {
        int ribbon;
        float first, second;
    };
    // The position repeats every 512 ribbon steps: x is the step's remainder by 512, minus 441,
    // and the second copy lies 511 to the right. For 600 the remainder is 88, which gives -353 and
    // 158; 511 gives 70 and 581, and 512 starts again at -441.
    const Place places[] = {{0, -441, 70}, {3, -438, 73}, {511, 70, 581}, {512, -441, 70}, {600, -353, 158}};
    for (const Place& p : places) {
        EXPECT_EQ(CongRibbonX(p.ribbon, 0), p.first) << p.ribbon;
        EXPECT_EQ(CongRibbonX(p.ribbon, 1), p.second) << p.ribbon;
    }
}

// The congratulations after a screen whose counts are equal: the messages
// opened in turn, each with whether a voice (the fanfare) came with it.
struct Opened {
    int id;
    bool fanfare;
    bool operator==(const Opened&) const = default;
};
// Lets a failed comparison print the list in short form, for example 679+ for a message with the
// fanfare and 164- for one without.
std::ostream& operator<<(std::ostream& out, const Opened& o) { return out << o.id << (o.fanfare ? "+" : "-"); }

class EmblemGetCongTest : public EmblemGetTest {
  protected:
    // Runs the hook until it answers (at most `limit` calls).
    std::vector<Opened> RunToEnd(int limit, int* calls) {
        // Takes the voices for as long as this run lasts, so the fanfare can be recognised by a
        // clip having been started.
        playertest::VoiceRecorder voices;
        std::vector<Opened> opened;
        // Starts the emblem screen without the load. The callers set equal counts, so it gives way
        // on its first frame to the congratulations, if there are any.
        getEmblemExec();
        int result = 0;
        // The call that gets the answer is counted too, so a screen that ends at once leaves 1 in
        // calls.
        for (*calls = 0; *calls < limit && result == 0; ++*calls) {
            // Cleared before each hook call, so that a clip found afterwards belongs to this
            // frame's message and not to an earlier one.
            voices.Clear();
            result = EmblemGetHook();
            Task* cong = FindTask("execCong");
            // There is no congratulations task once the last reward is done, or at all when the
            // list is empty.
            if (!cong) continue;
            const CongWork* w = CongWorkOf(cong);
            // In step 2 the timer still has its full value only on the frame that opened the
            // message, so each message is noted once, together with any voice started on that same
            // frame.
            if (w->step == 2 && w->timer == kCongMessageFrames) {
                // The work area holds a slot number in the reward list, not a kind, so the kind is
                // looked up through the list before the table is asked for its row.
                const EmblemRewardRow* row = EmblemRewardRowOf(RewardList[w->reward]);
                opened.push_back({row->messages[w->message], !voices.Clips().empty()});
                EXPECT_NE(MessageWindowTask, nullptr);
            }
        }
        // Fails if the limit was reached first, so a sequence that got stuck does not pass as a
        // short list.
        EXPECT_EQ(result, 1);
        EXPECT_EQ(EmblemGetRunning, 0);
        return opened;
    }
};

TEST_F(EmblemGetCongTest, EachRewardShowsItsTextsAndOnlyTheLargerOnesPlayTheFanfare) {
    Counts(5, 5);
    // Kind 1 has two messages without the fanfare, kind 6 has one with it, and kind 12 has two
    // that each play it again. The 0 in the last slot ends the list.
    Rewards(1, 6, 12, 0);
    int calls = 0;
    const std::vector<Opened> expected = {{164, false}, {165, false}, {679, true}, {685, true}, {686, true}};
    EXPECT_EQ(RunToEnd(5000, &calls), expected);
}

TEST_F(EmblemGetCongTest, TheListEndsAtItsFourthSlotAtAZeroKindOrAtAKindPastTheTable) {
    struct Row {
        std::int32_t kinds[4];
        std::vector<Opened> opened;
    };
    // The first row fills all four slots, so the walk has to stop by the slot count with no 0 to
    // help it. In the others a valid kind follows the one that ends the list, such as the 5 after
    // 20, and its text must not appear.
    const Row rows[] = {
        {{3, 4, 5, 18}, {{168, false}, {169, false}, {170, false}, {697, true}}},
        {{3, 0, 5, 0}, {{168, false}}},
        {{4, 20, 5, 0}, {{169, false}}},
        {{19, 25, 1, 0}, {{699, false}}},
        {{0, 5, 0, 0}, {}},
        {{20, 1, 0, 0}, {}},
    };
    for (const Row& r : rows) {
        Counts(5, 5);
        Rewards(r.kinds[0], r.kinds[1], r.kinds[2], r.kinds[3]);
        int calls = 0;
        SCOPED_TRACE(testing::Message() << "kinds " << r.kinds[0] << " " << r.kinds[1] << " " << r.kinds[2] << " "
                                        << r.kinds[3]);
        EXPECT_EQ(RunToEnd(5000, &calls), r.opened);
        // With nothing to show the module ends with the emblem screen.
        if (r.opened.empty()) {
            EXPECT_EQ(calls, 1);
        }
        // Clears the tasks left by this row, such as a message window, so the next row starts from
        // an empty task list.
        TaskDeleteAll();
    }
}

TEST_F(EmblemGetTest, WithoutAWorkAreaTheScreenEndsAsDone) {
    Counts(5, 6);
    // Set by hand because the load is not run; otherwise the flag being 0 afterwards would show
    // nothing.
    EmblemGetRunning = 1;
    // Allocation fails only while the screen is being started; the game's allocator is back before
    // the hook runs.
    AllocatorInstall(&kNoBlockTable);
    getEmblemExec();
    AllocatorInstall();
    EXPECT_EQ(FindTask("getEmblemExec"), nullptr);
    EXPECT_EQ(EmblemGetRunning, 0);
    NextGameMode = 9;
    // The hook answers as it does after a full run, so the game moves on to mode 2 and does not
    // wait for a task that was never made.
    EXPECT_EQ(EmblemGetHook(), 1);
    EXPECT_EQ(NextGameMode, 2);
}

// The demo data has every reward text, in every language, for pad and
// keyboard, and the screen's three picture archives.
TEST(EmblemGetDemoData, EveryRewardTextAndPictureListIsWritten) {
    for (char letter : std::string("jefsgi")) {
        for (bool pad : {true, false}) {
            const demodata::MessageTexts texts = demodata::MenuMessages(letter, pad);
            // Starts at 1 because kind 0 ends the list and has no row; a null row would be read in
            // the loop below.
            for (int kind = 1; kind < kEmblemRewardRows; ++kind) {
                const EmblemRewardRow* row = EmblemRewardRowOf(kind);
                for (int i = 0; i < row->count; ++i)
                    EXPECT_TRUE(texts.at(static_cast<std::size_t>(row->messages[i])).has_value())
                        << letter << " " << row->messages[i];
            }
        }
    }
    // The picture archives are written to a temporary folder and only checked for having content;
    // what is in them is not examined here.
    testsupport::TempDir dir;
    ASSERT_TRUE(demodata::WriteEmblemGetPictures(dir.path() + "/"));
    for (const char* pak : {"prs/eGet.pak", "prs/emblem_get_model.pak", "prs/congratulations.pak"})
        EXPECT_FALSE(testsupport::ReadFile(dir / pak).empty()) << pak;
}

} // namespace emblemgettest
