// The message box of a missing save and, on the same box picture and panels,
// the store client's connection notice and control-scheme question.
#pragma once
#include <cstdint>
#include <vector>

struct EfMsgText;

// The store-message word: set while the box picture and the panels of rows 5
// to 11 exist; the store client stops the game for its messages only then.
extern std::int32_t StoreMessagePanels;

// Makes (and releases) the box picture and the panels of rows 5 to 11 in the
// current text language.
void NoSaveDataMessageBoxOpen();
void NoSaveDataMessageBoxClose();
// The box text panel of `row` (5 to 11) while the box is open, else null.
EfMsgText* StoreMessagePanel(int row);

// The connection notice: the box with row 8 and "OK".
void NoticeBoxDraw();
// The control-scheme question: the box with `text` and the two answers, the
// one of `option` (1 reboot now, 0 reboot later) highlighted.
void QuestionBoxDraw(const EfMsgText* text, int option);

// One piece of a store message: the box picture (panel -1) or a copy of a
// panel (its row) at its top-left corner on the virtual screen, in a colour.
struct StoreMessagePiece {
    int panel;
    float x, y;
    std::uint32_t colour;
};
inline constexpr std::uint32_t kMessageShadow = 0xFF202020u;
inline constexpr std::uint32_t kMessageFace = 0xFFFFFFFFu;
inline constexpr std::uint32_t kMessagePlain = 0xFFA0A0A0u;
inline constexpr std::uint32_t kMessageHighlight = 0xFFFFD040u;
inline constexpr float kMessageBoxTop = 112.0f;
inline constexpr float kMessageTextLine = 160.0f;
// The pieces in drawing order: `question` picks the question (answers by
// `option`) over the notice; `widths` are the laid-out widths of rows 5 to
// 11 (index row - 5); `language` moves the text as the box does.
void StoreMessageLayout(bool question, int option, int language, const int widths[7],
                        std::vector<StoreMessagePiece>* out);
