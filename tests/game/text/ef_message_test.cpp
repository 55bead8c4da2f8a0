// The message window: page headers, fading, page times, paging with the pad,
// replacing an open window, the box rules of the window types and the owner
// slot.
#include "src/core/common_hooks.h"
#include "src/core/pad.h"
#include "src/stage_module/stage_services.h"
#include "tests/game/text/message_fixture.h"

#include <climits>
#include <string>

namespace {

// Opens message windows and steps them with Frames, which runs task level 3, then reads the
// window's state from its work block and its alpha from the entity. Button presses are written
// straight into ConsolePads between frames. MessageWindowTask is the one open window and is shared
// by all the tests, so the fixture nulls it before and after each. The same goes for the pad
// records and the first player's control flag, which some tests change.
class MessageWindowTest : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        LoadFonts();
        MessageWindowTask = nullptr;
        ClearPages();
        PlayerControlEnabled[0] = 1;
    }
    void TearDown() override {
        ClearPages();
        PlayerControlEnabled[0] = 1;
        MessageTest::TearDown();
        MessageWindowTask = nullptr;
    }
    // The page button is read from the console ports' records.
    static void ClearPages() {
        for (int k = 0; k < kConsolePadPorts; ++k) {
            ConsolePads[k].pressed = 0;
            // Points each port at its own record, so that what a test writes to ConsolePads[k] is
            // what is read through PadSource[k].
            PadSource[k] = &ConsolePads[k];
        }
    }
    static EfMsgWindow* W(Task* t) { return static_cast<EfMsgWindow*>(t->work2); }
    static int Alpha(Task* t) { return t->entity->command; }
    // Runs `n` frames of the window's level.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) TaskRunLevel(3);
    }
};

} // namespace

// A header starts with 0x0C and ends at a colon or space. S gives a plain voice number and A one
// added to the base, the later of the two winning: with base 100, S12A3 gives 103 and A3S12 gives
// 12. W sets the frames, Q7 is skipped, and letters work in either case. Text without a header is
// a page from its first byte.
TEST_F(MessageWindowTest, PageHeadersNameVoicesAndTimes) {
    // Two hundred nines do not fit an int; the case expects INT_MAX, not a wrapped value.
    const std::string longNumber = "\x0CW" + std::string(200, '9') + " x";
    struct Case {
        std::string text;
        int base, voice, frames;
        std::string page;
        bool hasNext;
    } cases[] = {
        {"\x0CW30 page", 0, -1, 30, "page", false},
        {"\x0CS12A3:x", 100, 103, -1, "x", false},
        {"\x0CS12a3:x", 100, 103, -1, "x", false},
        {"\x0C" "A3S12:x", 100, 12, -1, "x", false},
        {"\x0CWS5:x", 0, 5, -1, "x", false},
        {"\x0CQ7w2:x", 0, -1, 2, "x", false},
        {"\x0CW30", 0, -1, 30, "", false},
        {"plain\x0CW5 next", 0, -1, -1, "plain\x0CW5 next", true},
        {"\x0C:one\x0CW5 two", 0, -1, -1, "one\x0CW5 two", true},
        {longNumber, 0, -1, INT_MAX, "x", false},
    };
    for (const Case& c : cases) {
        int voice = -1, frames = -1;
        const char* page = nullptr;
        const char* next = nullptr;
        EfMsgPageHeaderParse(c.text.c_str(), c.base, &voice, &page, &frames, &next);
        EXPECT_EQ(voice, c.voice) << c.text;
        EXPECT_EQ(frames, c.frames) << c.text;
        EXPECT_EQ(std::string(page), c.page) << c.text;
        EXPECT_EQ(next != nullptr, c.hasNext) << c.text;
        // The next pointer stands on the following page's 0x0C itself, so that page can be parsed
        // from there.
        if (next) {
            EXPECT_EQ(*next, 0x0C);
        }
    }
    // D counts only inside a header, before the colon. The literals are split after \x0C where a
    // hex digit such as d follows, since the escape would otherwise swallow it.
    struct DCase {
        const char* text;
        int hasD;
    } dcases[] = {{"\x0CW30D:", 1}, {"\x0CW30:D", 0}, {"D", 0}, {"\x0C" "d x", 1}, {"\x0C" "DW", 1}, {"\x0CW", 0}};
    for (const DCase& c : dcases) EXPECT_EQ(EfMsgHeaderHasD(c.text), c.hasD) << c.text + 1;
}

TEST_F(MessageWindowTest, TimedPagesFadeInShowAndFadeOut) {
    Task* owner = nullptr;
    Task* t = EfMsgWndOpen(1, "first\x0CW30 second", 50, 1, &owner, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(owner, t);
    EXPECT_EQ(MessageWindowTask, t);
    EXPECT_EQ(std::string(t->name), "EfMsgWnd0Exec");
    EXPECT_EQ(Alpha(t), 0);
    // Alpha rises by 40 a frame and is held at 255: six steps make 240, and the seventh would make
    // 280. The page's time does not run during the fade.
    const int fadeIn[] = {40, 80, 120, 160, 200, 240, 255};
    for (int a : fadeIn) {
        Frames(1);
        EXPECT_EQ(Alpha(t), a);
        EXPECT_EQ(W(t)->framesLeft, 50);
    }
    Frames(49);
    EXPECT_EQ(W(t)->framesLeft, 1);
    EXPECT_NE(W(t)->nextPage, nullptr);
    Frames(1);
    EXPECT_EQ(W(t)->framesLeft, 0);
    // Reaching 0 does not turn the page; the frame after it does, and the new page takes its 30
    // frames from its own W30 instead of the 50 passed in.
    Frames(1); // the page turns
    EXPECT_EQ(W(t)->framesLeft, 30);
    EXPECT_EQ(W(t)->nextPage, nullptr);
    // A zero left at the page break would make this length 5, that of "first" alone.
    EXPECT_EQ(std::strlen(W(t)->textCopy), std::strlen("first\x0CW30 second")) << "the cut is mended";
    Frames(30);
    EXPECT_EQ(W(t)->framesLeft, 0);
    Frames(1);
    // With no page left, the same extra frame sets -1, which starts the fade out.
    EXPECT_EQ(W(t)->framesLeft, -1);
    Frames(10);
    // Alpha falls by 24 a frame: 255 - 10 x 24 = 15.
    EXPECT_EQ(Alpha(t), 15);
    EXPECT_EQ(MessageWindowTask, t);
    Frames(1); // the eleventh step would go below 0
    EXPECT_EQ(MessageWindowTask, nullptr);
    EXPECT_EQ(owner, nullptr);
}

TEST_F(MessageWindowTest, PadPagesShowFifteenFramesThenWaitForThePageButton) {
    // A duration of -1 selects paging by the pad.
    Task* t = EfMsgWndOpen(1, "one\x0CS7W90 two\x0C" "A2:three", -1, 1, nullptr, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(W(t)->framesLeft, 15);
    // The player's control is off while the window waits (the level-up
    // stand's scene): the port's button still turns the pages.
    PlayerControlEnabled[0] = 0;
    // Seven frames of fade in, then the fifteen of the page.
    Frames(7 + 15);
    EXPECT_EQ(W(t)->framesLeft, 0);
    char* second = W(t)->nextPage;
    ASSERT_NE(second, nullptr);
    Frames(20);
    EXPECT_EQ(W(t)->nextPage, second) << "no press, no page";
    // Neither press may count: port 1 has the right button, 0x4, and port 0 a wrong one.
    ConsolePads[1].pressed = 0x4;
    ConsolePads[0].pressed = 0x2;
    Frames(1);
    EXPECT_EQ(W(t)->nextPage, second) << "another pad or another button";
    ConsolePads[1].pressed = 0;
    ConsolePads[0].pressed = 0x4;
    Frames(1);
    ConsolePads[0].pressed = 0;
    EXPECT_EQ(W(t)->framesLeft, 15) << "the W option is ignored";
    ASSERT_NE(W(t)->nextPage, nullptr);
    EXPECT_STREQ(W(t)->nextPage, "\x0C" "A2:three");
    Frames(15);
    // Left set through the next countdown, so the frame after its fifteenth finds the press and
    // closes the window.
    ConsolePads[0].pressed = 0x4;
    Frames(1);
    EXPECT_EQ(W(t)->nextPage, nullptr);
    EXPECT_EQ(W(t)->framesLeft, 15);
    Frames(15);
    Frames(1);
    EXPECT_EQ(W(t)->framesLeft, -1) << "the last page closes on the button";
    ConsolePads[0].pressed = 0;
    // Ten steps bring alpha down to 15 and the eleventh removes the window.
    Frames(11);
    EXPECT_EQ(MessageWindowTask, nullptr);
}

TEST_F(MessageWindowTest, ANewWindowReplacesTheOpenOneWithoutFading) {
    Task* first = nullptr;
    ASSERT_NE(EfMsgWndOpen(1, "one", 100, 1, &first, 0), nullptr);
    Frames(2);
    // The last argument, 1, selects the task name checked below.
    Task* second = EfMsgWndOpen(1, "two", 100, 1, nullptr, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first, nullptr) << "the old window's destructor ran";
    EXPECT_EQ(MessageWindowTask, second);
    EXPECT_EQ(Alpha(second), 255);
    EXPECT_EQ(std::string(second->name), "EfMsgWnd0Exec_LevelUpDai");
    Frames(1);
    // The window starts at full alpha, so its first frame already counts: 100 becomes 99.
    EXPECT_EQ(W(second)->framesLeft, 99);
    TaskDelete(second);
    EXPECT_EQ(MessageWindowTask, nullptr);
}

// A stage's load puts the window's own hook in the common message slot, and
// a message opened through the slot is the one window, a plain one.
TEST_F(MessageWindowTest, AStageLoadInstallsTheMessageHook) {
    // Emptied first, so that the hook found below can only come from callbacksSet.
    CommonHookTableClear();
    StageServicesDefault.callbacksSet();
    ASSERT_EQ(CommonHookTable.messageOpen, &EfMsgWndOpenHook);
    Task* window = CommonHookTable.messageOpen(2, "from the slot", 40, 1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(MessageWindowTask, window);
    EXPECT_EQ(W(window)->type, 2);
    EXPECT_EQ(W(window)->duration, 40);
    EXPECT_EQ(W(window)->ownerSlot, nullptr);
    EXPECT_EQ(std::string(window->name), "EfMsgWnd0Exec");
    TaskDelete(window);
    CommonHookTableClear();
}

// Type 0 opens at full alpha and its time stands still: after 50 frames the 5 is untouched.
// Writing -1 to framesLeft ends it within one frame, without the eleven-frame fade of type 1, and
// its owner slot is nulled as well.
TEST_F(MessageWindowTest, TypeZeroStaysUntilItsOwnerDeletesIt) {
    Task* owner = nullptr;
    Task* t = EfMsgWndOpen(0, "held", 5, 1, &owner, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Alpha(t), 255);
    Frames(50);
    EXPECT_EQ(W(t)->framesLeft, 5);
    W(t)->framesLeft = -1;
    Frames(1);
    EXPECT_EQ(MessageWindowTask, nullptr);
    EXPECT_EQ(owner, nullptr);
}

// Text takes 28 a line and the box is at least 500 wide. The frame is at least 52 high, except for
// types 3 and 4, where it fits the text. Type 2 puts a short text at the frame's bottom: 352 + 52
// - 28 = 376. Two lines need 56, more than the minimum, so text and frame start together at 352.
TEST_F(MessageWindowTest, BoxRulesOfTheWindowTypes) {
    struct Case {
        int type;
        const char* text;
        int y, frameY, frameHeight, height, width;
    } cases[] = {
        {1, "AB", 352, 352, 52, 28, 500},
        {0, "AB", 352, 352, 52, 28, 500},
        {2, "AB", 376, 352, 52, 28, 500},
        {3, "AB", 352, 352, 28, 28, 500},
        {4, "AB", 352, 352, 28, 28, 500},
        {7, "AB", 352, 352, 52, 28, 500},
        {2, "A\nB", 352, 352, 56, 56, 500},
        {1, "A\nB", 352, 352, 56, 56, 500},
    };
    for (const Case& c : cases) {
        Task* t = EfMsgWndOpenSimple(c.type, c.text, 60, 1);
        ASSERT_NE(t, nullptr);
        const EfMsgText& r = W(t)->text;
        EXPECT_EQ(r.x, 70) << c.type << " " << c.text;
        EXPECT_EQ(r.y, c.y) << c.type << " " << c.text;
        EXPECT_EQ(r.frameY, c.frameY) << c.type << " " << c.text;
        EXPECT_EQ(r.frameHeight, c.frameHeight) << c.type << " " << c.text;
        EXPECT_EQ(r.height, c.height) << c.type << " " << c.text;
        EXPECT_EQ(r.width, c.width) << c.type << " " << c.text;
        EXPECT_EQ(r.textureId, 100);
        EXPECT_EQ(r.boxColour, 0x60003090u);
        EXPECT_NE(r.texture, nullptr);
        TaskDelete(t);
    }
    // A page wider than 500 keeps its own width.
    Task* wide = EfMsgWndOpenSimple(1, std::string(40, 'W').c_str(), 60, 1);
    ASSERT_NE(wide, nullptr);
    // Forty letters at an advance of 22 make 880.
    EXPECT_EQ(W(wide)->text.width, 40 * 22);
    TaskDelete(wide);
    // Deleting a window must give back its text texture; one kept by any window above would show
    // here.
    EXPECT_EQ(TextTextureCount, 0);
}
