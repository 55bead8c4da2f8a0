// Quit confirmation: the texts asked for in each launch language, the buttons
// and default answer, the answers passed back, and the headless box.
#include "port/quit_dialog.h"

#include "platform/fs/host_path.h"
#include "platform/window/message_box.h"
#include "port/launch_config.h"
#include "tools/demodata/config_writer.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::window::MessageBoxRequest;

// What the box was asked to show, and the answer it gives.
struct Recorded {
    // Text is copied into strings owned here, so it can be checked after the request and whatever
    // it pointed to are gone.
    std::string title;
    std::string message;
    // Pairs of button id and label, in the order the request listed them; comparing the whole
    // vector therefore also checks the order.
    std::vector<std::pair<int, std::string>> buttons;
    int defaultButton = 0;
    int calls = 0;
};
Recorded g_recorded;
// The id the fake box hands back. A test changes it before calling the dialog; SetUp puts it back
// to No.
int g_answer = QuitDialogNo;

// Stands in for the real box: it copies the request into g_recorded and returns g_answer at once,
// so no window or user input is needed.
int RecordingBox(const MessageBoxRequest& r) {
    ++g_recorded.calls;
    g_recorded.title = r.title;
    g_recorded.message = r.message;
    // One test may open the box several times, as AskedInLanguage does; without this the buttons
    // of earlier calls would pile up in the list.
    g_recorded.buttons.clear();
    for (int i = 0; i < r.buttonCount; ++i) g_recorded.buttons.emplace_back(r.buttons[i].id, r.buttons[i].text);
    g_recorded.defaultButton = r.defaultButton;
    return g_answer;
}

class QuitDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recording and the answer are globals shared by the tests, so what an earlier test
        // left must go before the handler is installed.
        g_recorded = {};
        g_answer = QuitDialogNo;
        // Installing a handler returns the one it replaces, which TearDown needs to put back.
        previous = platform::window::SetMessageBoxHandler(RecordingBox);
        platform::fs::SetBaseDirectory(dir.path());
    }
    void TearDown() override {
        platform::window::SetMessageBoxHandler(previous);
        platform::fs::SetBaseDirectory("");
    }
    // The message the shell asks with for a launch language from the file
    // (none: no file).
    std::string AskedInLanguage(std::optional<int> language) {
        // Removing the folder first makes the no-file case real; otherwise the config written by
        // an earlier call in the same test would still be read.
        std::filesystem::remove_all(dir / "Config");
        if (language) dir.Write("Config/UserConfig.cfg", demodata::UserConfigFile({.Language = *language}));
        // Goes the whole way from the config on disk to the language, the message and the box, so
        // the text returned is what the box received.
        QuitDialogShow(nullptr, QuitPromptMessage(LaunchLanguageRead()));
        return g_recorded.message;
    }

    testsupport::TempDir dir;
    platform::window::MessageBoxHandler previous = nullptr;
};

TEST_F(QuitDialogTest, AsksYesOrNoWithNoAsTheDefault) {
    QuitDialogShow(nullptr, "Quit?");
    ASSERT_EQ(g_recorded.calls, 1);
    EXPECT_EQ(g_recorded.title, "ZENTHRA");
    EXPECT_EQ(g_recorded.message, "Quit?");
    // The ids are spelled out as numbers to pin the values themselves, with Yes listed before No.
    const std::vector<std::pair<int, std::string>> buttons = {{6, "Yes"}, {7, "No"}};
    EXPECT_EQ(g_recorded.buttons, buttons);
    EXPECT_EQ(g_recorded.defaultButton, QuitDialogNo);
}

TEST_F(QuitDialogTest, TheMessageFollowsTheLaunchLanguage) {
    EXPECT_EQ(AskedInLanguage(0), "Are you sure you want to quit ZENTHRA?\nYour progress will not be saved!");
    // Outside 0..5 the English text too.
    EXPECT_EQ(AskedInLanguage(9), AskedInLanguage(0));
    // Compared with 9, which the line above ties to 0. The order in which the two calls run does
    // not matter, since each rebuilds the config and returns its own copy.
    EXPECT_EQ(AskedInLanguage(-1), AskedInLanguage(9));
    struct Case {
        // An empty value means no config file. That row follows the German one, so a language kept
        // from the previous read would show up as a failure.
        std::optional<int> language;
        const char* phrase;
    } cases[] = {
        {1, "Sind Sie sicher, dass Sie ZENTHRA beenden wollen?\nIhr Fortschritt wird nicht gespeichert."},
        {std::nullopt, "Are you sure you want to quit ZENTHRA?"}, // no file: English
        {2, "¿Seguro que quieres salir de ZENTHRA?\nTu progreso no será guardado."},
        {3, "Êtes-vous sûr de vouloir quitter ZENTHRA ?\nVotre progression ne sera pas sauvegardée !"},
        {4, "Sei sicuro di voler uscire da ZENTHRA?\nI tuoi progressi non saranno salvati!"},
        {5, "ZENTHRAを終了してもよろしいですか？\n進行状況は保存されません！"},
    };
    for (const Case& c : cases) {
        // -100 merely labels the no-file row in failure output; it is not written to a config.
        SCOPED_TRACE(c.language.value_or(-100));
        // Searches for the phrase instead of comparing whole texts, because the no-file row gives
        // just the first line of the English message.
        EXPECT_NE(AskedInLanguage(c.language).find(c.phrase), std::string::npos) << g_recorded.message;
    }
}

TEST_F(QuitDialogTest, PassesBackYesNoAndFailure) {
    struct Case {
        // An answer that is neither Yes nor No, such as 0, has to come back as a failure, the same
        // as the box's own failure code.
        int boxAnswer;
        int result;
    } cases[] = {
        {QuitDialogYes, QuitDialogYes},
        {QuitDialogNo, QuitDialogNo},
        {platform::window::kMessageBoxFailed, QuitDialogFailed},
        {0, QuitDialogFailed},
    };
    for (const Case& c : cases) {
        g_answer = c.boxAnswer;
        EXPECT_EQ(QuitDialogShow(nullptr, "?"), c.result) << "box answered " << c.boxAnswer;
    }
}

TEST_F(QuitDialogTest, HandlersAreSwappedAndRestored) {
    // Passing null takes the handler out and returns it; the next call returns null, the state
    // just set, and leaves the recorder installed again.
    EXPECT_EQ(platform::window::SetMessageBoxHandler(nullptr), &RecordingBox);
    EXPECT_EQ(platform::window::SetMessageBoxHandler(RecordingBox), nullptr);
}

// Without a display the SDL box is never shown: the default answer comes back,
// so a headless run never quits on a close request.
TEST(MessageBox, WithoutADisplayTheDefaultIsTheAnswer) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied because setenv may invalidate the pointer from getenv. The pointer itself is later
    // tested for null only, to tell an unset variable from an empty one.
    const std::string saved = old ? old : "";
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // With no handler the request reaches the built-in box, which is what this test is about.
    const auto previous = platform::window::SetMessageBoxHandler(nullptr);
    EXPECT_EQ(QuitDialogShow(nullptr, "?"), QuitDialogNo);
    // A single button with id 1 shows that the answer is taken from the request's default, not
    // fixed to No.
    const platform::window::MessageBoxButton ok[] = {{1, "OK"}};
    MessageBoxRequest request;
    request.title = "ERROR";
    request.message = "Window Creation Error.";
    request.kind = platform::window::MessageBoxKind::Warning;
    request.buttons = ok;
    request.buttonCount = 1;
    request.defaultButton = 1;
    EXPECT_EQ(platform::window::ShowMessageBox(request), 1);
    platform::window::SetMessageBoxHandler(previous);
    if (old) {
        ::setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    } else {
        ::unsetenv("SDL_VIDEODRIVER");
    }
}

} // namespace
