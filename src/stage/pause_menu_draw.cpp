// What the paused stage draws: the pause menu's pictures and label panels,
// the Yes/No box, the card message panel, the stage intro panel and the
// two-player picture. Pictures and panels are made on stage entry and released
// on stage exit; a missing one is skipped when drawing.
#include "src/stage/pause_menu.h"

#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_texture_load.h"
#include "graphics/view/qz_view.h"
#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/hud/hud.h"
#include "src/stage/stage_game.h"
#include "src/text/ef_message.h"

#include <cstdio>

std::int32_t TwoPlayerPictureTimer;

namespace {

constexpr int kLanguages = 6;
constexpr int kLabels = 10;
constexpr int kBoxTexts = 4;

// Each label starts with the renderer's control byte 7 and a blank.
const char* const kLabelTexts[kLanguages][kLabels] = {
    {"\x07 RESUME GAME", "\x07 RESTART", "\x07 LEADERBOARDS", "\x07 ACHIEVEMENTS", "\x07 HELP & OPTIONS",
     "\x07 EXIT GAME", "\x07 HOW TO PLAY", "\x07 CONTROLS", "\x07 SETTINGS", "\x07 CREDITS"},
    {"\x07 RESUME GAME", "\x07 RESTART", "\x07 LEADERBOARDS", "\x07 ACHIEVEMENTS", "\x07 HELP & OPTIONS",
     "\x07 EXIT GAME", "\x07 HOW TO PLAY", "\x07 CONTROLS", "\x07 SETTINGS", "\x07 CREDITS"},
    {"\x07 REPRENDRE", "\x07 RECOMMENCER", "\x07 CLASSEMENTS", "\x07 SUCCES", "\x07 AIDE ET OPTIONS",
     "\x07 QUITTER", "\x07 COMMENT JOUER", "\x07 COMMANDES", "\x07 REGLAGES", "\x07 GENERIQUE"},
    {"\x07 CONTINUAR", "\x07 REINICIAR", "\x07 CLASIFICACIONES", "\x07 LOGROS", "\x07 AYUDA Y OPCIONES",
     "\x07 SALIR", "\x07 COMO JUGAR", "\x07 CONTROLES", "\x07 AJUSTES", "\x07 CREDITOS"},
    {"\x07 WEITER", "\x07 NEU STARTEN", "\x07 BESTENLISTEN", "\x07 ERFOLGE", "\x07 HILFE & OPTIONEN",
     "\x07 BEENDEN", "\x07 SPIELANLEITUNG", "\x07 STEUERUNG", "\x07 EINSTELLUNGEN", "\x07 MITWIRKENDE"},
    {"\x07 RIPRENDI", "\x07 RICOMINCIA", "\x07 CLASSIFICHE", "\x07 OBIETTIVI", "\x07 AIUTO E OPZIONI",
     "\x07 ESCI", "\x07 COME GIOCARE", "\x07 COMANDI", "\x07 IMPOSTAZIONI", "\x07 RICONOSCIMENTI"},
};

// The box texts of stage play: the exit and restart questions, "Yes", "No".
// Every line stays inside the box: a question is centred 10 left of the
// screen's centre as if it were 40 narrower, so a line wider than about 400
// pixels would start left of the box picture (the restart question breaks
// before "will" for that). The Japanese slot's letters are wider and its
// questions centred on their full width, so its rows break earlier.
const char* const kBoxTextTable[kLanguages][kBoxTexts] = {
    {"Are you sure you want to quit\nthe game? Your unsaved\nprogress will be lost.",
     "Are you sure you want to\nrestart the stage? Your unsaved\nprogress will be lost.", "Yes", "No"},
    {"Are you sure you want to quit the\ngame? Your unsaved progress\nwill be lost.",
     "Are you sure you want to restart\nthe stage? Your unsaved progress\nwill be lost.", "Yes", "No"},
    {"Voulez-vous vraiment quitter le\njeu ? Les progres non sauvegardes\nseront perdus.",
     "Voulez-vous vraiment recommencer\nle niveau ? Les progres non\nsauvegardes seront perdus.", "Oui", "Non"},
    {"Seguro que quieres salir del\njuego? Se perdera el progreso\nno guardado.",
     "Seguro que quieres reiniciar\nel nivel? Se perdera el progreso\nno guardado.", "Si", "No"},
    {"Willst du das Spiel wirklich\nbeenden? Nicht gespeicherter\nFortschritt geht verloren.",
     "Willst du den Level wirklich neu\nstarten? Nicht gespeicherter\nFortschritt geht verloren.", "Ja", "Nein"},
    {"Vuoi davvero uscire dal gioco?\nI progressi non salvati\nandranno persi.",
     "Vuoi davvero ricominciare il\nlivello? I progressi non salvati\nandranno persi.", "Si", "No"},
};

enum BoxRow { kQuitText = 0, kRestartText = 1, kYes = 2, kNo = 3 };

// The front end's end-the-game question (the box texts' row 4).
const char* const kEndGameText[kLanguages] = {
    "This action will end the game. \nAny unsaved progress will be \nlost. Are you sure you want to \nquit?",
    "This action will end the game. \nAny unsaved progress will be \nlost. Are you sure you want to \nquit?",
    "Le jeu va se terminer. \nLes progres non sauvegardes \nseront perdus. Voulez-vous \nvraiment quitter ?",
    "El juego va a terminar. \nSe perdera el progreso no \nguardado. Seguro que quieres \nsalir?",
    "Das Spiel wird beendet. \nNicht gespeicherter Fortschritt \ngeht verloren. Willst du \nwirklich beenden?",
    "Il gioco terminera. \nI progressi non salvati \nandranno persi. Vuoi davvero \nuscire?",
};

// The labels' colour records: the copy beneath, and the copy 2 up and left in
// the highlight (the cursor's item) or the plain colour.
constexpr std::uint32_t kLabelUnder = 0xFF202020u;
constexpr std::uint32_t kLabelHighlight = 0xFFFFD040u;
constexpr std::uint32_t kLabelPlain = 0xFFE0E0E0u;
// The box's text: a shadow 2 right and down, then the face.
constexpr std::uint32_t kBoxShadow = 0xFF202020u;
constexpr std::uint32_t kBoxFace = 0xFFFFFFFFu;

constexpr float kBoxLeft = 118.0f;
constexpr float kBoxTop = 112.0f;
// The text line leaves room for the end-the-game question's four lines (4 x
// 28 pixels) above the answers at 265.
constexpr float kBoxTextY = 140.0f;
constexpr float kAnswerY = 267.0f;
constexpr float kAnswerUpperY = 265.0f;
constexpr float kPictureDepth = 0.9999f;

// The card message panel's colours: face, shadow and frame.
constexpr std::uint32_t kCardFace = 0xFFE0E0E0u;
constexpr std::uint32_t kCardShadow = 0xFF503010u;
constexpr std::uint32_t kCardFrame = 0xC0B46C28u;

QXVTexBinding* g_menuPictures[3];
QXVTexBinding* g_boxPicture;
EfMsgText* g_labels[kLabels];
EfMsgText* g_boxTexts[kBoxTexts];
EfMsgText* g_cardPanel;
// The end-the-game box of the front end: its own picture and panels (rows 4,
// 2 and 3), built once and kept until released.
QXVTexBinding* g_endGamePicture;
EfMsgText* g_endGameTexts[3];

int Language() { return TextLanguage < kLanguages ? TextLanguage : 1; }
bool Japanese() { return TextLanguage == 0; }

// The picture set of a text language: 1 for languages 0 and 1, 2 for 2 and
// 4, 3 for 3 and 5.
int PictureSet(int language) {
    switch (language) {
    case 2: case 4: return 2;
    case 3: case 5: return 3;
    default: return 1;
    }
}


void Picture(QXVTexBinding* picture, float x, float y, float w, float h) {
    if (picture) QXVDrawSprite2D(picture, x, y, w, h, kPictureDepth, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu);
}

// Colours are ARGB; the panel draw takes them as they are.
void Text(const EfMsgText* panel, float x, float y, std::uint32_t colour) {
    if (panel) EfMsgTextDrawAt(panel, &colour, x, y, 1.0f, 1.0f);
}

void PanelRelease(EfMsgText*& panel) {
    EfMsgPanelFree(panel);
    panel = nullptr;
}

} // namespace

const char* PauseBoxText(int language, int row) {
    const int l = language >= 0 && language < kLanguages ? language : 1;
    if (row == kEndGameRow) return kEndGameText[l];
    return row >= 0 && row < kBoxTexts ? kBoxTextTable[l][row] : nullptr;
}

void PauseMenuLoad() {
    PauseMenuRelease();
    const int set = PictureSet(TextLanguage);
    char name[64];
    for (int n = 1; n <= 3; ++n) {
        std::snprintf(name, sizeof name, "QXV\\PauseMenu\\pausemenu_%d_%d.png", set, n);
        g_menuPictures[n - 1] = QXVTextureLoadFile(name);
    }
    g_boxPicture = QXVTextureLoadFile("QXV\\PauseMenu\\pausemenu_message_box.png");
    const int language = Language();
    for (int i = 0; i < kLabels; ++i) g_labels[i] = EfMsgPanelCreate(kLabelTexts[language][i], language, -1, -1);
    for (int i = 0; i < kBoxTexts; ++i)
        g_boxTexts[i] = EfMsgPanelCreate(kBoxTextTable[language][i], language, -1, -1);
}

void PauseMenuRelease() {
    for (QXVTexBinding*& p : g_menuPictures) {
        QXVPictureRelease(p);
        p = nullptr;
    }
    QXVPictureRelease(g_boxPicture);
    g_boxPicture = nullptr;
    for (EfMsgText*& p : g_labels) PanelRelease(p);
    for (EfMsgText*& p : g_boxTexts) PanelRelease(p);
    PanelRelease(g_cardPanel);
}

void PausePictureDraw(int itemCount) {
    int picture, y;
    switch (itemCount) {
    case 4: picture = 2, y = 145; break;
    case 5: picture = 1, y = 127; break;
    default: picture = 0, y = 101; break;
    }
    if (Japanese()) Picture(g_menuPictures[picture], 191.0f, static_cast<float>(y), 256.0f, 256.0f);
    else Picture(g_menuPictures[picture], 168.0f, static_cast<float>(y), 512.0f, 256.0f);
}

void PauseLabelDraw(const EfMsgText* panel, int index, int row) {
    if (!panel) return;
    const int w = panel->width + (Japanese() ? 0 : 10);
    const float x = 320.0f - static_cast<float>(w) / 2.0f + 2.0f;
    const int top = PauseItemCount == 6 ? 136 + 32 * row : 240 - 16 * PauseItemCount + 32 * row;
    const float y = static_cast<float>(top + 2);
    Text(panel, x, y, kLabelUnder);
    Text(panel, x - 2.0f, y - 2.0f, index == PauseCursor ? kLabelHighlight : kLabelPlain);
}

namespace {

// A Yes/No box: the box picture, the text centred on 320 as shadow and face,
// "Yes" and "No" below it, the answer's one highlighted (1 Yes, 0 No).
void YesNoBoxDraw(QXVTexBinding* picture, const EfMsgText* text, const EfMsgText* yes, const EfMsgText* no,
                  int answer) {
    Picture(picture, kBoxLeft, kBoxTop, 512.0f, 256.0f);
    if (!text) return;
    const float w = Japanese() ? text->width : text->width - 40.0f;
    const float left = 320.0f - w / 2.0f + (Japanese() ? 2.0f : -10.0f);
    Text(text, left + 2.0f, kBoxTextY + 2.0f, kBoxShadow);
    Text(text, left, kBoxTextY, kBoxFace);
    const float inset = Japanese() ? 32.0f : 98.0f;
    if (yes) {
        const float x = left + inset;
        Text(yes, x, kAnswerY, kLabelUnder);
        Text(yes, x - 2.0f, kAnswerUpperY, answer == 1 ? kLabelHighlight : kLabelPlain);
    }
    if (no) {
        const float x = left + w - inset - no->width;
        Text(no, x, kAnswerY, kLabelUnder);
        Text(no, x - 2.0f, kAnswerUpperY, answer == 0 ? kLabelHighlight : kLabelPlain);
    }
}

} // namespace

void ConfirmBoxDraw(const EfMsgText* text, int answer) {
    YesNoBoxDraw(g_boxPicture, text, g_boxTexts[kYes], g_boxTexts[kNo], answer);
}

void EndGameMessageBoxOpen() {
    if (!g_endGamePicture) g_endGamePicture = QXVTextureLoadFile("QXV\\PauseMenu\\pausemenu_message_box.png");
    const int language = Language();
    const char* const texts[3] = {kEndGameText[language], kBoxTextTable[language][kYes],
                                  kBoxTextTable[language][kNo]};
    for (int i = 0; i < 3; ++i)
        if (!g_endGameTexts[i]) g_endGameTexts[i] = EfMsgPanelCreate(texts[i], language, -1, -1);
}

void EndGameMessageBoxClose() {
    QXVPictureRelease(g_endGamePicture);
    g_endGamePicture = nullptr;
    for (EfMsgText*& p : g_endGameTexts) PanelRelease(p);
}

void EndGameConfirmDraw(int choice) {
    if (!EndGameConfirmShown()) return;
    qzFogSwitch(0);
    YesNoBoxDraw(g_endGamePicture, g_endGameTexts[0], g_endGameTexts[1], g_endGameTexts[2], choice);
    qzFogSwitch(1);
}

int EndGameConfirmShown() { return g_endGamePicture && g_endGameTexts[0] ? 1 : 0; }

void PauseMenuDraw() {
    qzFogSwitch(0);
    if (QuitBoxOpen || RestartBoxOpen) {
        ConfirmBoxDraw(g_boxTexts[RestartBoxOpen ? kRestartText : kQuitText], BoxAnswer);
    } else {
        PausePictureDraw(PauseItemCount);
        if (PauseMenuLevel == 2) {
            for (int i = 0; i < 4; ++i) PauseLabelDraw(g_labels[6 + i], i, i);
        } else {
            int row = 0;
            for (int label = 0; label < 6; ++label) {
                if (PauseItemCount == 5 && label == 1) continue;
                PauseLabelDraw(g_labels[label], row, row);
                ++row;
            }
        }
    }
    qzFogSwitch(1);
}

// --- The card message panel ---

void CardMessagePanelSet(const char* text) {
    PanelRelease(g_cardPanel);
    if (!text || !text[0]) return;
    g_cardPanel = EfMsgPanelCreate(text, TextLanguage, -1, -1);
    if (!g_cardPanel) return;
    EfMsgTextPlace(g_cardPanel, 320.0f - g_cardPanel->width / 2.0f, 240.0f - g_cardPanel->height / 2.0f, kCardFace,
                   kCardShadow, kCardFrame);
}

const EfMsgText* CardMessagePanel() { return g_cardPanel; }

void CardMessageDraw() {
    if (!g_cardPanel) return;
    qzFogSwitch(0);
    EfMsgTextBoxDraw(g_cardPanel);
    qzFogSwitch(1);
}

// --- The intro panel and the two-player picture ---

void StageIntroPanelStep() {
    const EfMsgText* panel = StageIntroPanel;
    if (!panel) return;
    qzFogSwitch(0);
    const float x = 320.0f - panel->width / 2.0f;
    const float y = 224.0f - panel->height / 2.0f;
    Text(panel, x + 2.0f, y + 2.0f, 0xFF808080u);
    Text(panel, x, y, 0xFFFFFFFFu);
    qzFogSwitch(1);
}

void TwoPlayerPictureDraw() {
    if (!TwoPlayerTexList) return;
    qzFogSwitch(0);
    HudPictureDraw(TwoPlayerTexList, kTwoPlayerStartPicture, 192.0f, 112.0f, 256.0f, 256.0f, 0.9999f, 0xFFFFFFFFu);
    qzFogSwitch(1);
}
