// The paused stage's drawing on the recording device: each menu's picture
// and labels on their rows with the cursor's label lit, the Yes/No box with
// the answer lit, the card message panel made anew for each text and centred,
// and every picture and panel given back on release.
#include "src/stage/pause_menu.h"

#include "engine/RenderCore/Resource.h"
#include "graphics/texture/qz_texture.h"
#include "platform/fs/host_path.h"
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "src/text/ef_message.h"
#include "tests/game/draw_fixture.h"
#include "tools/demodata/font_writer.h"
#include "tools/demodata/pause_menu_writer.h"
#include "tools/testing/temp_dir.h"

#include <bit>
#include <utility>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// The render glue on the recording device with the texture tables, a data
// folder holding the demo fonts, and the fonts loaded.
class PauseDrawTest : public drawtest::DrawTest {
protected:
    // The order matters: the base fixture brings up the recording device, the texture tables are
    // set up next, and the fonts load last, once their files lie in the temporary folder. The
    // pause state is then set to the first menu with six items, the cursor on row 0 and no box
    // open, so a test sets only what it varies.
    void SetUp() override {
        DrawTest::SetUp();
        qzTextureTableInit(Low<qzTextureRecord>(kTextureTableRecords));
        qzTextureListInit(Low<qzTextureMemRecord>(kTextureTableRecords));
        qzTexturesInUse = 0;
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        dir_.Write("resource/gd_PC/efmsgfont_kanji24.bin", demodata::KanjiFontFile(512));
        dir_.Write("resource/gd_PC/efmsgfont_ascii24S.bin", demodata::AsciiFontFile(0xFF));
        dir_.Write("resource/gd_PC/efmsgfont_ascii24E.bin", demodata::AsciiFontFile(0x7F));
        // Freed before the load, so that fonts left loaded by an earlier test cannot stand in for
        // the ones just written.
        EfMsgFontsFree();
        EfMsgFontsLoad();
        // Tests count live panels by the bits set in this mask, so it has to start empty for exact
        // counts such as 14 or 15 to hold.
        EfMsgTexIdMask = 0;
        TextTextureCount = 0;
        TextLanguage = 1;
        PauseMenuLevel = 1;
        PauseItemCount = 6;
        PauseCursor = 0;
        QuitBoxOpen = RestartBoxOpen = 0;
        BoxAnswer = 0;
    }
    // Undoes the setup in reverse: panels, pictures and fonts go first, while the texture tables
    // and the device still exist, then the tables are detached, and the base fixture goes last.
    // The menu variables are put back because they are globals that outlive the test.
    void TearDown() override {
        PauseMenuRelease();
        EndGameMessageBoxClose();
        EfMsgFontsFree();
        PauseMenuLevel = 1;
        PauseItemCount = 6;
        PauseCursor = 0;
        QuitBoxOpen = RestartBoxOpen = 0;
        qzTextureReleaseAll();
        qzTextureTableInit(nullptr);
        qzTextureListInit(nullptr);
        platform::fs::SetBaseDirectory("");
        DrawTest::TearDown();
    }
    std::string DataPath(const std::string& relative) const { return dir_ / ("resource/gd_PC/" + relative); }
    void WritePictures() { ASSERT_TRUE(demodata::WritePauseMenuPictures(DataPath(""))); }

    // One recorded draw in screen pixels: left and top come from its first corner, right from its
    // third, and the colour is that of the first corner.
    struct Quad {
        float left, top, right;
        std::uint32_t colour;
    };
    // Rebuilds the rectangles from the raw vertex data of the recorded draws, in draw order, so
    // tests can address them by index. Only draws since the last ClearCalls should be present,
    // which is why tests clear before the draw they measure.
    std::vector<Quad> Quads() const {
        std::vector<Quad> quads;
        for (const auto& draw : Draws()) {
            const auto* bytes = static_cast<const unsigned char*>(draw.object);
            // The step between vertices is read from the call itself, so draws with different
            // vertex layouts can be mixed; position must come first and the colour at byte 12,
            // right after the three floats.
            const std::uint32_t stride = draw.args[2];
            float a[3], c[3];
            std::uint32_t colour;
            std::memcpy(a, bytes, sizeof a);
            std::memcpy(c, bytes + 2 * stride, sizeof c);
            std::memcpy(&colour, bytes + 12, sizeof colour);
            // The corners are stored multiplied by their depth word, and dividing takes that out
            // again: a stored x of -184.8 with a depth word of -1.1 is pixel 168.
            quads.push_back({a[0] / a[2], a[1] / a[2], c[0] / c[2], colour});
        }
        return quads;
    }
    // The laid-out width of a text as the menu's panels have it.
    static int Width(const char* text) {
        // Lays the text out in a throwaway panel and frees it at once, so the panel id and texture
        // it took are not held. Language 1 matches the TextLanguage chosen in SetUp. A panel that
        // cannot be made gives -1, which makes the position checks fail.
        EfMsgText* panel = EfMsgPanelCreate(text, 1, -1, -1);
        const int w = panel ? panel->width : -1;
        EfMsgPanelFree(panel);
        return w;
    }
    testsupport::TempDir dir_;
};

} // namespace

TEST_F(PauseDrawTest, EachMenuDrawsItsPictureThenItsLabelsOnTheirRows) {
    WritePictures();
    struct Case {
        int level, count, cursor;
        std::vector<const char*> labels;
        // firstRowY is the top of the lower copy of the first label, hence the + 2. Five rows of
        // 32 centred on 240 start at 240 - 80 = 160, and four start at 176, but the six-item menu
        // starts at 136 rather than the 144 that rule would give.
        float firstRowY, pictureY;
    } cases[] = {
        {1, 6, 2, {"\x07 RESUME GAME", "\x07 RESTART", "\x07 LEADERBOARDS", "\x07 ACHIEVEMENTS", "\x07 HELP & OPTIONS",
                   "\x07 EXIT GAME"}, 136 + 2, 101},
        {1, 5, 1, {"\x07 RESUME GAME", "\x07 LEADERBOARDS", "\x07 ACHIEVEMENTS", "\x07 HELP & OPTIONS", "\x07 EXIT GAME"},
         240 - 16 * 5 + 2, 127},
        {2, 4, 3, {"\x07 HOW TO PLAY", "\x07 CONTROLS", "\x07 SETTINGS", "\x07 CREDITS"}, 240 - 16 * 4 + 2, 145},
    };
    // One load serves all three cases, since the level and item count are read when the menu is
    // drawn.
    PauseMenuLoad();
    for (const Case& c : cases) {
        PauseMenuLevel = c.level;
        PauseItemCount = static_cast<std::int8_t>(c.count);
        PauseCursor = static_cast<std::int8_t>(c.cursor);
        rec()->ClearCalls();
        PauseMenuDraw();
        const auto quads = Quads();
        ASSERT_EQ(quads.size(), 1 + 2 * c.labels.size()) << c.count << " items";
        EXPECT_NEAR(quads[0].left, 168, 1e-3);
        EXPECT_NEAR(quads[0].top, c.pictureY, 1e-3);
        EXPECT_NEAR(quads[0].right, 168 + 512, 1e-3);
        for (std::size_t row = 0; row < c.labels.size(); ++row) {
            // Quad 0 is the picture and each label adds two, the lower copy and then the upper
            // one, so row 2 is at quads 5 and 6.
            const Quad& under = quads[1 + 2 * row];
            const Quad& upper = quads[2 + 2 * row];
            // Labels are centred as if 10 wider, and the lower copy lies 2 to the right: a width
            // of 100 gives 320 - 55 + 2 = 267, with the upper copy at 265.
            const float x = 320.0f - static_cast<float>(Width(c.labels[row]) + 10) / 2.0f + 2.0f;
            const float y = c.firstRowY + 32.0f * static_cast<float>(row);
            EXPECT_NEAR(under.left, x, 1e-3) << c.count << " items, row " << row;
            EXPECT_NEAR(under.top, y, 1e-3) << c.count << " items, row " << row;
            EXPECT_NEAR(upper.left, x - 2, 1e-3);
            EXPECT_NEAR(upper.top, y - 2, 1e-3);
            const Quad& lit = quads[2 + 2 * static_cast<std::size_t>(c.cursor)];
            if (static_cast<int>(row) != c.cursor) {
                EXPECT_NE(upper.colour, lit.colour) << "only the cursor's label is lit; row " << row;
                // The label after the cursor, wrapping at the end, serves as the unlit reference:
                // with the cursor on row 3 of 4 it is row 0. All unlit labels must share its
                // colour.
                EXPECT_EQ(upper.colour, quads[2 + 2 * ((c.cursor + 1) % c.labels.size())].colour);
            }
        }
    }
}

TEST_F(PauseDrawTest, TheBoxLightsTheAnswerAndAMissingPictureIsSkipped) {
    WritePictures();
    PauseMenuLoad();
    QuitBoxOpen = 1;
    std::uint32_t lit[2] = {};
    for (int answer = 0; answer < 2; ++answer) {
        BoxAnswer = answer;
        rec()->ClearCalls();
        PauseMenuDraw();
        const auto quads = Quads();
        ASSERT_EQ(quads.size(), 7u) << "box, text shadow and face, Yes twice, No twice";
        EXPECT_NEAR(quads[0].left, 118, 1e-3);
        EXPECT_NEAR(quads[0].right, 118 + 512, 1e-3);
        EXPECT_NEAR(quads[1].left, quads[2].left + 2, 1e-3) << "the shadow 2 to the right";
        EXPECT_NEAR(quads[3].top, 267, 1e-3);
        EXPECT_NEAR(quads[4].top, 265, 1e-3);
        EXPECT_LT(quads[4].left, quads[6].left) << "Yes on the left";
        // Answer 1 is Yes, whose upper copy is quad 4, and answer 0 is No, at quad 6.
        lit[answer] = answer == 1 ? quads[4].colour : quads[6].colour;
        EXPECT_NE(quads[4].colour, quads[6].colour);
    }
    EXPECT_EQ(lit[0], lit[1]) << "the lit answer takes the same colour either side";

    // Without the picture files the labels still draw.
    PauseMenuRelease();
    // The pictures have to go between the release and the next load, so that this load finds no
    // files.
    std::filesystem::remove_all(DataPath("QXV"));
    PauseMenuLoad();
    QuitBoxOpen = 0;
    rec()->ClearCalls();
    PauseMenuDraw();
    // Six labels of two quads each, without the picture's quad in front.
    EXPECT_EQ(Quads().size(), 12u);
}

// The front end's end-the-game box: made once (a second open makes nothing
// more), drawn as the pause boxes are with the choice lit, its question
// wider than the pause's exit question; nothing drawn nor shown before it is
// made or once it is released, and the release gives everything back.
TEST_F(PauseDrawTest, TheEndTheGameBoxIsMadeOnceDrawnWithItsChoiceAndGivenBack) {
    // The menu itself is never loaded here, so this box has to work from its own open, draw and
    // close calls.
    WritePictures();
    const auto textures = [&] { return device()->CountResources(Magic::RenderCore::kResourceTexture); };
    const std::size_t before = textures();
    rec()->ClearCalls();
    EndGameConfirmDraw(1);
    EXPECT_TRUE(Quads().empty()) << "not made yet";
    EXPECT_EQ(EndGameConfirmShown(), 0);

    EndGameMessageBoxOpen();
    EndGameMessageBoxOpen();
    EXPECT_EQ(EndGameConfirmShown(), 1);
    // Each live panel holds one bit; a second open that made the texts again would show six.
    EXPECT_EQ(std::popcount(EfMsgTexIdMask), 3) << "the question, Yes and No, once";
    std::uint32_t yesColour[2] = {}, noColour[2] = {};
    for (int choice = 0; choice < 2; ++choice) {
        rec()->ClearCalls();
        EndGameConfirmDraw(choice);
        const auto quads = Quads();
        ASSERT_EQ(quads.size(), 7u) << "box, text shadow and face, Yes twice, No twice";
        EXPECT_NEAR(quads[0].left, 118, 1e-3);
        EXPECT_NEAR(quads[3].top, 267, 1e-3);
        EXPECT_LT(quads[4].left, quads[6].left) << "Yes on the left";
        yesColour[choice] = quads[4].colour;
        noColour[choice] = quads[6].colour;
    }
    EXPECT_NE(yesColour[0], yesColour[1]) << "Yes lit only for choice 1";
    EXPECT_NE(noColour[0], noColour[1]) << "No lit only for choice 0";
    // Each text takes the lit colour when chosen, so Yes at choice 1 must equal No at choice 0.
    EXPECT_EQ(yesColour[1], noColour[0]);

    EndGameMessageBoxClose();
    EXPECT_EQ(EndGameConfirmShown(), 0);
    EXPECT_EQ(EfMsgTexIdMask, 0u);
    EXPECT_EQ(textures(), before);
    rec()->ClearCalls();
    EndGameConfirmDraw(1);
    EXPECT_TRUE(Quads().empty());

    // Without the box picture it is not shown: the quit choice cannot be seen.
    std::filesystem::remove_all(DataPath("QXV"));
    EndGameMessageBoxOpen();
    EXPECT_EQ(EndGameConfirmShown(), 0);
}

// The questions of the Yes/No boxes (exit, restart, the front end's end of
// the game) in every text language: each lies inside the frame of the box
// picture, begins below its top and ends above the answers, which stay inside
// the frame too.
TEST_F(PauseDrawTest, EveryBoxQuestionFitsItsBoxAboveTheAnswers) {
    WritePictures();
    const demodata::PanelFrame& f = demodata::kPauseBoxFrame;
    // The frame's edges are given in steps of 4 pixels from the picture's corner at (118, 112): a
    // left edge of 10 would lie at 118 + 40 = 158.
    const float frameLeft = 118.0f + 4.0f * f.left, frameRight = 118.0f + 4.0f * f.right;
    const float frameTop = 112.0f + 4.0f * f.top;
    const auto size = [](const char* text, int language) {
        EfMsgText* panel = EfMsgPanelCreate(text, language, -1, -1);
        // A panel that cannot be made counts as 10000 by 10000, so the fit checks fail instead of
        // passing on a zero size.
        const std::pair<int, int> wh = {panel ? panel->width : 10000, panel ? panel->height : 10000};
        EfMsgPanelFree(panel);
        return wh;
    };
    for (int language = 0; language < 6; ++language) {
        TextLanguage = static_cast<std::uint8_t>(language);
        // The language has to be set before the load, which lays the texts out for it.
        PauseMenuLoad();
        for (const int row : {0, 1, kEndGameRow}) {
            SCOPED_TRACE(testing::Message() << "language " << language << ", row " << row);
            rec()->ClearCalls();
            // The front end's box has its own open and draw calls, while the exit and restart
            // questions go through the menu's draw with just one box flag set.
            if (row == kEndGameRow) {
                EndGameMessageBoxOpen();
                EndGameConfirmDraw(0);
            } else {
                QuitBoxOpen = row == 0;
                RestartBoxOpen = row == 1;
                PauseMenuDraw();
            }
            const auto quads = Quads();
            ASSERT_EQ(quads.size(), 7u) << "box, text shadow and face, Yes twice, No twice";
            const auto [w, h] = size(PauseBoxText(language, row), language);
            const auto noWidth = size(PauseBoxText(language, 3), language).first;
            const Quad &shadow = quads[1], &face = quads[2], &yes = quads[4], &noUnder = quads[5];
            EXPECT_GE(face.left, frameLeft);
            // Right edges are measured from the lower copy, which reaches 2 further right, and
            // left edges from the upper one, so both copies are covered.
            EXPECT_LE(shadow.left + static_cast<float>(w), frameRight);
            EXPECT_GE(face.top, frameTop);
            EXPECT_LE(face.top + static_cast<float>(h), yes.top) << "the last line ends above the answers";
            EXPECT_GE(yes.left, frameLeft);
            EXPECT_LE(noUnder.left + static_cast<float>(noWidth), frameRight);
            // Closed after every row, because a second open makes nothing new: a box left open
            // would keep its question in the previous language.
            EndGameMessageBoxClose();
        }
        QuitBoxOpen = RestartBoxOpen = 0;
        PauseMenuRelease();
    }
}

// The menu's labels in every Western language and for each menu lie inside
// the frame of the menu's picture, and the frame stands centred on them (on
// the screen's centre).
TEST_F(PauseDrawTest, TheLabelsLieInsideTheirMenusFrame) {
    WritePictures();
    struct Case {
        int level, count;
    } cases[] = {{1, 6}, {1, 5}, {2, 4}};
    for (int language = 1; language < 6; ++language) {
        TextLanguage = static_cast<std::uint8_t>(language);
        PauseMenuLoad();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "language " << language << ", " << c.count << " items");
            PauseMenuLevel = c.level;
            PauseItemCount = static_cast<std::int8_t>(c.count);
            rec()->ClearCalls();
            PauseMenuDraw();
            const auto quads = Quads();
            ASSERT_EQ(quads.size(), 1u + 2u * static_cast<std::size_t>(c.count));
            // The frames are ordered from the longest menu down: six items use entry 0, five entry
            // 1 and four entry 2.
            const demodata::PanelFrame& f = demodata::kPauseMenuFrames[6 - c.count];
            const float left = quads[0].left + 4.0f * f.left, right = quads[0].left + 4.0f * f.right;
            const float top = quads[0].top + 4.0f * f.top, bottom = quads[0].top + 4.0f * f.bottom;
            // The tolerance is one frame step of 4 pixels, as the edges cannot be placed more
            // finely.
            EXPECT_NEAR((left + right) / 2.0f, 320.0f, 4.0f);
            for (int row = 0; row < c.count; ++row) {
                const Quad& under = quads[1 + 2 * row];
                const Quad& upper = quads[2 + 2 * row];
                // The label is centred as if 10 wider: x = 320 - (w + 10) / 2 + 2.
                const float w = 2.0f * (322.0f - under.left) - 10.0f;
                // The width is worked back from the drawn position: a lower copy at 267 gives 2 *
                // 55 - 10 = 100.
                EXPECT_GE(upper.left, left) << "row " << row;
                EXPECT_LE(under.left + w, right) << "row " << row;
                EXPECT_GE(upper.top, top) << "row " << row;
                // A label is taken as 28 high from the top of its lower copy, within the 32
                // between rows.
                EXPECT_LE(under.top + 28.0f, bottom) << "row " << row;
            }
        }
        PauseMenuRelease();
    }
}

TEST_F(PauseDrawTest, PanelsAndPicturesAreGivenBackOnRelease) {
    WritePictures();
    const auto textures = [&] { return device()->CountResources(Magic::RenderCore::kResourceTexture); };
    const std::size_t before = textures();
    // Repeated so that anything a release leaves behind would show in the counts of that round or
    // the next.
    for (int round = 0; round < 3; ++round) {
        PauseMenuLoad();
        // Six labels of the main menu and four of the help menu make the ten; the five-item menu
        // reuses the main ones.
        EXPECT_EQ(std::popcount(EfMsgTexIdMask), 14) << "ten labels and four box texts";
        CardMessagePanelSet("Saving failed.");
        CardMessagePanelSet("Saving failed again.");
        EXPECT_EQ(std::popcount(EfMsgTexIdMask), 15) << "a new card text replaces the panel in place";
        // The card message panel must go with the menu's own, or its bit would stay set in the
        // mask.
        PauseMenuRelease();
        EXPECT_EQ(EfMsgTexIdMask, 0u);
        EXPECT_EQ(TextTextureCount, 0);
        EXPECT_EQ(textures(), before);
    }
}

TEST_F(PauseDrawTest, TheCardMessageIsCentredInItsFrame) {
    CardMessagePanelSet("");
    EXPECT_EQ(CardMessagePanel(), nullptr);
    rec()->ClearCalls();
    CardMessageDraw();
    EXPECT_TRUE(Quads().empty()) << "no text, no panel";

    CardMessagePanelSet("No card in slot A.");
    const EfMsgText* panel = CardMessagePanel();
    ASSERT_NE(panel, nullptr);
    // The position is cut to a whole pixel: a width of 101 gives 320 - 50.5 = 269.5, stored as
    // 269.
    EXPECT_EQ(panel->x, static_cast<int>(320.0f - panel->width / 2.0f));
    EXPECT_EQ(panel->y, static_cast<int>(240.0f - panel->height / 2.0f));
    rec()->ClearCalls();
    CardMessageDraw();
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 3u) << "frame, shadow, text";
    // The frame spans the full 640 of the screen whatever the text's width; only its top follows
    // the panel, 4 pixels above it.
    EXPECT_NEAR(quads[0].top, panel->y - 4.0f, 1e-3);
    EXPECT_NEAR(quads[0].left, 0, 1e-3);
    EXPECT_NEAR(quads[0].right, 640, 1e-3);
    EXPECT_NEAR(quads[2].left, panel->x, 1e-3);
    EXPECT_NEAR(quads[2].top, panel->y, 1e-3);
}
