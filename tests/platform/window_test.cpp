// The window and its message queue: SDL's close and focus events arrive as
// the shell's close and activation messages, a posted quit waits behind
// everything else, and a headless window comes up active.
#include "platform/window/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::window::Message;
using platform::window::MessageId;

// Exercises the message queue from both ends: tests post messages or push SDL events, then drain
// the queue and compare ids, order and wParam. TakeAll ends only when TakeMessage finds nothing
// more. The queue is reached through free functions and outlives a single test, so the fixture
// clears it before and after each one.
std::vector<Message> TakeAll() {
    std::vector<Message> out;
    Message m;
    while (platform::window::TakeMessage(&m)) out.push_back(m);
    return out;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::window::ClearPostedMessages();
        // The skip returns from SetUp at once, but TearDown still runs; opened is then false and
        // keeps it from closing video that never opened.
        if (!platform::window::VideoOpen()) GTEST_SKIP() << "no video driver: " << platform::window::LastError();
        opened = true;
    }
    void TearDown() override {
        // The window goes first, while video is still open, and the clearing after it also drops
        // messages its destruction may leave. Tests that create no window pass null here.
        platform::window::WindowDestroy(window);
        platform::window::ClearPostedMessages();
        if (opened) platform::window::VideoClose();
    }
    SDL_Window* window = nullptr;
    bool opened = false;
};

TEST_F(WindowTest, AQuitWaitsBehindEverythingQueued) {
    // Posted first but expected last, with the 3 arriving as wParam.
    platform::window::PostQuitMessage(3);
    platform::window::PostCloseMessage();
    platform::window::PostMessage({MessageId::ActivateApp, 1, 0});
    EXPECT_TRUE(platform::window::PeekMessage());
    const std::vector<Message> messages = TakeAll();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].id, MessageId::Close);
    EXPECT_EQ(messages[1].id, MessageId::ActivateApp);
    EXPECT_EQ(messages[2].id, MessageId::Quit);
    EXPECT_EQ(messages[2].wParam, 3);
    EXPECT_FALSE(platform::window::PeekMessage());
}

TEST_F(WindowTest, SdlEventsBecomeTheShellsMessages) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    // Copying close keeps the SDL_WINDOWEVENT type, so only the window event differs.
    SDL_Event focus = close;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_Event altKey{};
    altKey.type = SDL_KEYDOWN;
    altKey.key.keysym.scancode = SDL_SCANCODE_F4;
    // The held Alt is what makes this key press a SysKeyDown; Alt+F4 arrives as a key and not as a
    // Close.
    altKey.key.keysym.mod = KMOD_LALT;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;  // not a message of the shell
    // SDL_PushEvent returns 1 when the event was queued, 0 when it was filtered out and a negative
    // value on error.
    for (SDL_Event* e : {&close, &motion, &focus, &altKey}) ASSERT_EQ(SDL_PushEvent(e), 1);

    const std::vector<Message> messages = TakeAll();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].id, MessageId::Close);
    EXPECT_EQ(messages[1].id, MessageId::ActivateApp);
    EXPECT_EQ(messages[1].wParam, 0);
    EXPECT_EQ(messages[2].id, MessageId::SysKeyDown);
    EXPECT_EQ(messages[2].wParam, SDL_SCANCODE_F4);
}

TEST_F(WindowTest, AHeadlessWindowComesUpActive) {
    if (!platform::window::IsHeadless()) GTEST_SKIP() << "a display is attached";
    platform::window::WindowDesc desc;
    desc.title = "ZENTHRA";
    desc.openGl = false;
    // Kept in the fixture's member so that TearDown destroys it even when an ASSERT leaves the
    // test early.
    window = platform::window::WindowCreate(desc);
    ASSERT_NE(window, nullptr) << platform::window::LastError();
    bool activated = false;
    // Other messages may arrive as well; one activation with wParam 1 is enough.
    for (const Message& m : TakeAll()) activated |= m.id == MessageId::ActivateApp && m.wParam == 1;
    EXPECT_TRUE(activated);
    EXPECT_FALSE(platform::window::WindowIsFullScreen(window));
}

TEST_F(WindowTest, WaitingReturnsWhenNothingComes) {
    Message m;
    EXPECT_FALSE(platform::window::WaitMessage(&m, 1));
    platform::window::PostCloseMessage();
    // The message is already queued, so the long timeout is only an upper limit.
    EXPECT_TRUE(platform::window::WaitMessage(&m, 1000));
    EXPECT_EQ(m.id, MessageId::Close);
}

}  // namespace
