// The boot logo module frame by frame through its hook: fade in, hold and
// fade out of both logos, the Start cut of the maker logo's fade-in, the
// maker picture by region, the drawn brightness, and the done answer.
#include "src/frontend/boot_logo.h"

#include "port/app_shell.h"
#include "port/console_pad.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "tests/game/draw_fixture.h"
#include "tools/demodata/textures/boot_logo_writer.h"

#include <cstring>
#include <vector>

namespace {

using screentest::Vertex2D;

// Runs the module against the real task list and the console pad records, so each test starts from
// empty pads, region 0 and logo kind 1, and the globals it changes go back afterwards. Frames are
// counted from 1 by Run, and the tests name their expectations by that count.
class BootLogoTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        ResetPads();
        savedRegion_ = AssetRegion;
        savedLogoKind_ = LogoKind;
        // Kind 1 is the one that builds the logo sequence, and region 0 gives the maker picture in
        // cell 0; the frame table below counts on both.
        LogoKind = 1;
        AssetRegion = 0;
    }
    void TearDown() override {
        // The module is freed while the fixture's region and kind are still set, before the saved
        // values return.
        BootLogoFree();
        ResetPads();
        AssetRegion = savedRegion_;
        LogoKind = savedLogoKind_;
        DrawTest::TearDown();
    }
    std::uint8_t savedRegion_ = 1, savedLogoKind_ = 0;
    static void ResetPads() {
        std::memset(ConsolePads, 0, sizeof ConsolePads);
        std::memset(GamePads, 0, sizeof GamePads);
        // The memset also clears the support masks, so they have to be filled in again after it.
        for (auto& record : ConsolePads) record.supportMask = kConsoleSupportMask;
    }
    // Writes a whole pad state for one frame, with notHeld kept as the exact complement of held. A
    // press is reported as new on each frame that asks for it, whatever the frame before held.
    static void PressStart(bool press) {
        ConsolePads[0].held = press ? kPadStart : 0;
        ConsolePads[0].notHeld = ~ConsolePads[0].held;
        ConsolePads[0].pressed = press ? kPadStart : 0;
    }
    // The tasks of a level form a ring, so the walk tests the head first and stops on coming back
    // to it. Both the name and the exec function must match, so a task of that name running
    // anything else does not count as the logo.
    static Task* LogoTask() {
        Task* head = TaskLevelHeads[2];
        if (!head) return nullptr;
        Task* t = head;
        do {
            if (t->name && std::strcmp(t->name, "execQelalogo") == 0 && t->exec == BootLogoExec) return t;
            t = t->next;
        } while (t != head);
        return nullptr;
    }

    // What one frame through the hook left.
    struct Frame {
        int result;
        int step;  // -1 once the task is gone
        int cell;
        float fade;
        int hold;
    };
    // Steps the hook once and reads the state it left. The counter goes up before it is compared,
    // so the first call is frame 1 and the default pressFrame of 0 never presses Start.
    Frame Run(int pressFrame = 0) {
        ++frame_;
        PressStart(frame_ == pressFrame);
        Frame f;
        f.result = BootLogoHook();
        Task* t = LogoTask();
        f.step = t ? t->entity->action : -1;
        f.cell = t ? t->entity->command : -1;
        f.fade = BootLogoFade;
        f.hold = BootLogoHold;
        return f;
    }
    int frame_ = 0;
};

TEST_F(BootLogoTest, TheDescriptorIsTheOneTheModeMachineRuns) {
    BootLogoProlog();
    ASSERT_EQ(CurrentModule, &BootLogoDescriptor);
    EXPECT_EQ(std::memcmp(BootLogoDescriptor.name, "OTHERPRI", 8), 0);
    EXPECT_EQ(BootLogoDescriptor.kind, kModuleKindEnding);
    EXPECT_EQ(BootLogoDescriptor.load, BootLogoLoad);
    EXPECT_EQ(BootLogoDescriptor.free, BootLogoFree);
    EXPECT_EQ(BootLogoDescriptor.hook.frame, BootLogoHook);
    ASSERT_NE(ModuleTableFind("OTHERPRINT"), nullptr);
    EXPECT_EQ(ModuleTableFind("OTHERPRINT")->prolog, BootLogoProlog);
}

TEST_F(BootLogoTest, BothLogosFadeInHoldTwoSecondsAndFadeOutThenTheHookIsDone) {
    BootLogoLoad();
    ASSERT_NE(LogoTask(), nullptr);
    EXPECT_EQ(LogoTask()->entity->action, 12);
    struct Row {
        int frame, step, cell;
        float fade;
        int result;
    };
    // Thirty 1/30 steps reach 1.0 (the last clamped); the 31st call finds it
    // there and moves on.
    const Row rows[] = {
        {1, 12, 0, 1.0f / 30, 0},   {29, 12, 0, 29.0f / 30, 0}, {30, 12, 0, 1.0f, 0},
        {31, 13, 0, 1.0f, 0},       {150, 13, 0, 1.0f, 0},      {151, 14, 0, 1.0f, 0},
        {152, 14, 0, 29.0f / 30, 0}, {181, 14, 0, 0.0f, 0},     {182, 15, 2, 0.0f, 0},
        {212, 15, 2, 1.0f, 0},      {213, 16, 2, 1.0f, 0},      {332, 16, 2, 1.0f, 0},
        {333, 17, 2, 1.0f, 0},      {363, 17, 2, 0.0f, 0},      {364, -1, -1, 0.0f, 1},
    };
    // Each hold lasts 120 frames: step 13 runs from frame 31 to 150 and step 14 begins on 31 + 120
    // = 151. The frame that enters a step leaves the fade alone, so the fade-out first shows on
    // 152 and reaches 0 on 181. The second logo repeats this from 182, and the task is gone on
    // 364.
    for (const Row& r : rows) {
        Frame f{};
        while (frame_ < r.frame) f = Run();
        SCOPED_TRACE(testing::Message() << "frame " << r.frame);
        EXPECT_EQ(f.step, r.step);
        EXPECT_EQ(f.cell, r.cell);
        EXPECT_NEAR(f.fade, r.fade, 1e-5f);
        EXPECT_EQ(f.result, r.result);
    }
    EXPECT_EQ(BootLogoDone, 1);
}

TEST_F(BootLogoTest, StartDuringTheMakerFadeInShowsItAtOnceAndTheHoldStillRunsInFull) {
    BootLogoLoad();
    Frame f{};
    while (frame_ < 5) f = Run(5);
    // Start on frame 5 jumps the fade from 4/30 straight to full and enters the hold with its
    // counter at 0.
    EXPECT_EQ(f.step, 13);
    EXPECT_EQ(f.fade, 1.0f);
    EXPECT_EQ(f.hold, 0);
    while (frame_ < 124) f = Run();
    EXPECT_EQ(f.step, 13);
    // This is frame 125, 120 frames after the hold began on frame 5, so the early start shortens
    // the fade-in and not the hold.
    f = Run();
    EXPECT_EQ(f.step, 14);
    // Start on the team logo's fade-in changes nothing.
    while (frame_ < 155) f = Run();
    EXPECT_EQ(f.step, 14);
    f = Run();
    EXPECT_EQ(f.step, 15);
    const float before = f.fade;
    // The argument is worked out before Run raises the counter, so Start falls on this very frame.
    f = Run(frame_ + 1);
    EXPECT_EQ(f.step, 15);
    EXPECT_NEAR(f.fade, before + 1.0f / 30, 1e-5f);
}

TEST_F(BootLogoTest, TheMakerPictureFollowsTheRegion) {
    for (int region : {0, 1, 2}) {
        SCOPED_TRACE(region);
        AssetRegion = static_cast<std::uint8_t>(region);
        // Each region needs a fresh load, and the frame count restarts with it.
        BootLogoFree();
        frame_ = 0;
        BootLogoLoad();
        EXPECT_EQ(Run().cell, region == 0 ? 0 : 1);
    }
}

TEST_F(BootLogoTest, TheLogoIsDrawnOpaqueWithItsBrightnessFromTheFade) {
    BootLogoLoad();
    // Fourteen frames pass unrecorded, so that the draws looked at belong to the next frame alone.
    // Its fade is 15/30, and 0.5 x 255 = 127.5 becomes 127.
    for (int i = 0; i < 14; ++i) Run();
    rec()->ClearCalls();
    Run(); // the 15th step: half brightness, 127.5 truncated
    const auto draws = Draws();
    ASSERT_FALSE(draws.empty());
    const Vertex2D* v = Vertices<Vertex2D>(draws.back());
    const std::uint32_t grey = 127;
    EXPECT_EQ(v[0].argb, 0xFF000000u | grey << 16 | grey << 8 | grey);
    EXPECT_EQ(ConstantColor[0], 0.0f);
}

TEST(BootLogoPictures, TheDemoDataWritesTheListInTheOrderTheModuleNamesIt) {
    ASSERT_EQ(demodata::kBootLogoPictureCount, kBootLogoPictures);
    for (int i = 0; i < kBootLogoPictures; ++i)
        EXPECT_STREQ(demodata::kBootLogoPictureFiles[i], kBootLogoPictureNames[i]) << i;
}

TEST_F(BootLogoTest, AnotherPrintKindBuildsNoSequence) {
    LogoKind = 2;
    BootLogoLoad();
    EXPECT_EQ(LogoTask(), nullptr);
    // With no task to run, the hook keeps answering 0 here and does not report the sequence as
    // done.
    EXPECT_EQ(Run().result, 0);
}

} // namespace
