// The message box of a missing save and the store client's two messages on
// the same box picture and panels: the connection notice with "OK" and the
// control-scheme question with its two answers.
#include "src/save/store_message.h"

#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_texture_load.h"
#include "port/app_shell.h"
#include "src/text/ef_message.h"

namespace {

constexpr int kFirstRow = 5;
constexpr int kRows = 7; // rows 5 to 11

// Rows 5 to 11 of the box texts; row 9 is not used by these boxes.
const char* const kBoxTexts[kRows] = {
    "OK",
    "No previous game data detected. \nPlease return to the title menu.",
    "Reboot to change the control scheme. \nYour unsaved progress will be lost.",
    "An internet connection is required.",
    nullptr,
    "Reboot now",
    "Reboot later",
};

QXVTexBinding* g_box = nullptr;
EfMsgText* g_panels[kRows] = {};

constexpr float kBoxLeft = 118.0f;
constexpr float kBoxSide[2] = {512.0f, 256.0f};
constexpr float kBoxDepth = 0.9999f;

bool Japanese(int language) { return language == 0; }

// The box text's left edge: centred on 320 over its width, less 40 and 10
// further left outside Japanese, 2 right in Japanese.
float TextLeft(int width, int language) {
    if (Japanese(language)) return 320.0f - static_cast<float>(width) / 2.0f + 2.0f;
    return 320.0f - static_cast<float>(width - 40) / 2.0f - 10.0f;
}

void BoxAndText(int row, int language, const int widths[kRows], std::vector<StoreMessagePiece>* out) {
    out->push_back({-1, kBoxLeft, kMessageBoxTop, 0xFFFFFFFFu});
    const float x = TextLeft(widths[row - kFirstRow], language);
    out->push_back({row, x + 2.0f, kMessageTextLine + 2.0f, kMessageShadow});
    out->push_back({row, x, kMessageTextLine, kMessageFace});
}

// An answer centred on x 322 at `y`, its second copy 2 up and left.
void Answer(int row, float y, bool chosen, const int widths[kRows], std::vector<StoreMessagePiece>* out) {
    const float x = 322.0f - static_cast<float>(widths[row - kFirstRow]) / 2.0f;
    out->push_back({row, x, y, kMessageShadow});
    out->push_back({row, x - 2.0f, y - 2.0f, chosen ? kMessageHighlight : kMessagePlain});
}

int TextSlot() { return TextLanguage <= 5 ? TextLanguage : 1; }

void Draw(const std::vector<StoreMessagePiece>& pieces, const EfMsgText* question) {
    for (const StoreMessagePiece& p : pieces) {
        if (p.panel < 0) {
            QXVDrawSprite2D(g_box, p.x, p.y, kBoxSide[0], kBoxSide[1], kBoxDepth, 0.0f, 0.0f, 1.0f, 1.0f, p.colour);
            continue;
        }
        const EfMsgText* panel = p.panel == 7 && question ? question : g_panels[p.panel - kFirstRow];
        if (panel) EfMsgTextDrawAt(panel, &p.colour, p.x, p.y, 1.0f, 1.0f);
    }
}

void Widths(int widths[kRows]) {
    for (int i = 0; i < kRows; ++i) widths[i] = g_panels[i] ? g_panels[i]->width : 0;
}

} // namespace

std::int32_t StoreMessagePanels = 0;

void StoreMessageLayout(bool question, int option, int language, const int widths[kRows],
                        std::vector<StoreMessagePiece>* out) {
    out->clear();
    if (question) {
        BoxAndText(7, language, widths, out);
        Answer(10, 240.0f, option == 1, widths, out);
        Answer(11, 267.0f, option == 0, widths, out);
        return;
    }
    BoxAndText(8, language, widths, out);
    out->push_back({5, 302.0f, 267.0f, kMessageShadow});
    out->push_back({5, 300.0f, 265.0f, kMessageFace});
}

void NoSaveDataMessageBoxOpen() {
    NoSaveDataMessageBoxClose();
    // The pause menu's box picture, read as the pause menu reads it: from the
    // "PauseMenu" archive when there is one, else from its folder.
    g_box = QXVTextureLoadFile("QXV\\PauseMenu\\pausemenu_message_box.png");
    for (int i = 0; i < kRows; ++i)
        if (kBoxTexts[i]) g_panels[i] = EfMsgPanelCreate(kBoxTexts[i], TextSlot(), -1, -1);
    StoreMessagePanels = 1;
}

void NoSaveDataMessageBoxClose() {
    StoreMessagePanels = 0;
    for (EfMsgText*& panel : g_panels) {
        EfMsgPanelFree(panel);
        panel = nullptr;
    }
    QXVPictureRelease(g_box);
    g_box = nullptr;
}

EfMsgText* StoreMessagePanel(int row) {
    return row >= kFirstRow && row < kFirstRow + kRows ? g_panels[row - kFirstRow] : nullptr;
}

void NoticeBoxDraw() {
    if (!g_panels[8 - kFirstRow]) return;
    int widths[kRows];
    Widths(widths);
    std::vector<StoreMessagePiece> pieces;
    StoreMessageLayout(false, 0, TextLanguage, widths, &pieces);
    Draw(pieces, nullptr);
}

void QuestionBoxDraw(const EfMsgText* text, int option) {
    if (!g_box || !text) return;
    int widths[kRows];
    Widths(widths);
    widths[7 - kFirstRow] = text->width;
    std::vector<StoreMessagePiece> pieces;
    StoreMessageLayout(true, option, TextLanguage, widths, &pieces);
    Draw(pieces, text);
}
