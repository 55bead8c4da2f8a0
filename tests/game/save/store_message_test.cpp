// The store client's messages on the message box: where the box, the text
// copies and the answers go, which answer is highlighted, and the
// store-message word the client waits for.
#include "src/save/store_message.h"

#include "port/store.h"
#include "src/frontend/leaderboard_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Rows 5 to 11: "OK", row 6, the question, the notice, row 9, the answers.
constexpr int kWidths[7] = {30, 0, 400, 300, 0, 100, 120};

struct Expect {
    int panel;
    float x, y;
    std::uint32_t colour;
};

void Check(const std::vector<StoreMessagePiece>& got, const std::vector<Expect>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].panel, want[i].panel) << i;
        EXPECT_FLOAT_EQ(got[i].x, want[i].x) << i;
        EXPECT_FLOAT_EQ(got[i].y, want[i].y) << i;
        EXPECT_EQ(got[i].colour, want[i].colour) << i;
    }
}

TEST(StoreMessages, NoticeTextCentredAsTheBoxesAndOkBelow) {
    std::vector<StoreMessagePiece> got;
    // English: 320 - (300 - 40) / 2 - 10 = 180.
    StoreMessageLayout(false, 1, 1, kWidths, &got);
    Check(got, {{-1, 118, kMessageBoxTop, 0xFFFFFFFFu},
                {8, 182, kMessageTextLine + 2, kMessageShadow},
                {8, 180, kMessageTextLine, kMessageFace},
                {5, 302, 267, kMessageShadow},
                {5, 300, 265, kMessageFace}});
    // Japanese: 320 - 300 / 2 + 2 = 172.
    StoreMessageLayout(false, 1, 0, kWidths, &got);
    EXPECT_FLOAT_EQ(got[2].x, 172);
}

TEST(StoreMessages, QuestionHighlightsTheChosenAnswer) {
    std::vector<StoreMessagePiece> got;
    // The question: 320 - (400 - 40) / 2 - 10 = 130; the answers centred on 322.
    StoreMessageLayout(true, 1, 2, kWidths, &got);
    Check(got, {{-1, 118, kMessageBoxTop, 0xFFFFFFFFu},
                {7, 132, kMessageTextLine + 2, kMessageShadow},
                {7, 130, kMessageTextLine, kMessageFace},
                {10, 272, 240, kMessageShadow},
                {10, 270, 238, kMessageHighlight},
                {11, 262, 267, kMessageShadow},
                {11, 260, 265, kMessagePlain}});
    StoreMessageLayout(true, 0, 2, kWidths, &got);
    EXPECT_EQ(got[4].colour, kMessagePlain);
    EXPECT_EQ(got[6].colour, kMessageHighlight);
}

// The client stops the game for its messages only while the box exists.
TEST(StoreMessages, TheClientSeesThePanelsThroughTheStoreMessageWord) {
    StoreHooksRegister();
    const StoreGameHooks& hooks = StoreGameHooksGet();
    ASSERT_NE(hooks.panelsExist, nullptr);
    ASSERT_NE(hooks.drawNotice, nullptr);
    ASSERT_NE(hooks.drawQuestion, nullptr);
    ASSERT_NE(hooks.captureFrame, nullptr);
    StoreMessagePanels = 0;
    EXPECT_FALSE(hooks.panelsExist());
    StoreMessagePanels = 1;
    EXPECT_TRUE(hooks.panelsExist());
    StoreMessagePanels = 0;
}

} // namespace
