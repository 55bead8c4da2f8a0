// The quit confirmation: its texts per launch language (UTF-8) and the
// two-button box, Yes and No, that keeps the game paused until one is chosen.
// A question mark follows the name directly, as English, Spanish and Italian
// write it; French sets it off with a space.
#include "port/quit_dialog.h"

#include "platform/window/message_box.h"
#include "port/launch_config.h"

// The program's name as this project spells it, here and in the texts below.
const char* const QuitDialogCaption = "ZENTHRA";

const char* QuitPromptMessage(int launchLanguage) {
    switch (launchLanguage) {
    case LaunchLanguageEnglish:
        return "Are you sure you want to quit ZENTHRA?\nYour progress will not be saved!";
    case LaunchLanguageGerman:
        return "Sind Sie sicher, dass Sie ZENTHRA beenden wollen?\nIhr Fortschritt wird nicht gespeichert.";
    case LaunchLanguageSpanish:
        return "¿Seguro que quieres salir de ZENTHRA?\nTu progreso no será guardado.";
    case LaunchLanguageFrench:
        return "Êtes-vous sûr de vouloir quitter ZENTHRA ?\nVotre progression ne sera pas sauvegardée !";
    case LaunchLanguageItalian:
        return "Sei sicuro di voler uscire da ZENTHRA?\nI tuoi progressi non saranno salvati!";
    case LaunchLanguageJapanese:
        return "ZENTHRAを終了してもよろしいですか？\n進行状況は保存されません！";
    default:
        return "Are you sure you want to quit ZENTHRA?\nYour progress will not be saved!";
    }
}

// The box is the platform's own two-button message box (platform/window),
// not a dialog template we lay out: the window system chooses its font, size,
// wrapping and look, it runs its own modal loop, and it has neither label
// mnemonics (Alt+Y, Alt+N), a copy-to-clipboard key nor a beep on opening.
// Yes and No come back as 6 and 7; a box that cannot be shown answers -1, on
// which the shell quits as on Yes.
int QuitDialogShow(SDL_Window* owner, const char* message) {
    using namespace platform::window;
    static constexpr MessageBoxButton kButtons[] = {{QuitDialogYes, "Yes"}, {QuitDialogNo, "No"}};
    MessageBoxRequest request;
    request.owner = ResolveDialogOwner(owner);
    request.title = QuitDialogCaption;
    request.message = message ? message : "";
    request.buttons = kButtons;
    request.buttonCount = 2;
    // No is the safe answer: Return, or closing the box, keeps the game running.
    request.defaultButton = QuitDialogNo;
    const int chosen = ShowMessageBox(request);
    return chosen == QuitDialogYes || chosen == QuitDialogNo ? chosen : QuitDialogFailed;
}
