// The stream error warning. The warning state byte belongs to the stage flow
// too: a value of its own is kept aside while a warning shows and put back
// after it.
#include "src/stage/dvdwarn.h"

#include "engine/Sound/AdxStream.h"
#include "graphics/view/qz_view.h"
#include "platform/audio/adx_player.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/sound_system.h"
#include "src/core/adx_task.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/vibration.h"
#include "src/core/viewport.h"
#include "src/save/card.h"
#include "src/text/Text.h"
#include "src/text/ef_message.h"

std::uint8_t WarningState;
std::int32_t WarningSavedState;
std::uint8_t WarningPending;
std::int32_t WarningEnabled;
const WarningCallbacks* WarningCallbackTable;
EventMovieCallbackSet* EventMovieCallbacks = nullptr;

namespace {

constexpr int kKindUnchanged = 6;
constexpr int kKindMusic = 11;
constexpr int kMovieError = 4;

bool IsWarning(int state) { return state >= 20 && state <= 23; }

bool EventMode() { return GameMode == kModeEventRun; }

bool MovieCallbacks() { return EventMode() && EventMovieCallbacks; }

// Stops a failed music stream and the voices (kinds 4 and 11). Whether the
// music was playing is taken before the warning paused it: a failed stream
// left as it is would raise the warning again every frame.
void MusicStopForWarning(bool musicWasPlaying) {
    if (AdxWork && musicWasPlaying)
        if (Magic::Sound::AdxStream* s = MusicStream(0)) s->Stop();
    VoiceStopAll();
}

bool MusicPlaying() { return AdxWork && AdxWork->state == kBgmPlaying; }

int CallbackEnabled() { return WarningEnabled; }

void CallbackShow(int kind) {
    WarningStateSet(kind);
    WarningScreenShow();
    VibrationStopAll();
    if (kind == 4 || kind == kKindMusic) {
        MusicStopForWarning(MusicPlaying());
    } else {
        SoundPaused = 1;
        MusicVoicePause();
        SePauseAll();
        if (MovieCallbacks() && EventMovieCallbacks->pause) EventMovieCallbacks->pause(1);
    }
}

void CallbackResume() {
    WarningPending = 0;
    if (MovieCallbacks() && EventMovieCallbacks->pause) EventMovieCallbacks->pause(0);
    SoundResumeAll();
    if (MovieCallbacks() && EventMovieCallbacks->resumeFlag) *EventMovieCallbacks->resumeFlag = 1;
}

void CallbackSoftReset() {
    if (CardStatus != 1) SoftResetCheck();
}

const WarningCallbacks kCallbacks = {CallbackEnabled, CallbackShow, CallbackResume, PadsUpdateLight, CallbackSoftReset};

// The music task (core) runs the check once a frame through its hook.
const bool g_adxHookSet = [] {
    AdxTaskWarningCheck = StreamErrorWarningCheck;
    return true;
}();

} // namespace

void DvdWarnInit() {
    WarningEnabled = 1;
    WarningCallbackTable = &kCallbacks;
    WarningPending = 0;
    WarningState = 0;
    WarningSavedState = 0;
}

void WarningStateSet(int kind) {
    if (!IsWarning(WarningState)) WarningSavedState = WarningState;
    switch (kind) {
    case 4: WarningState = 23; break;
    case 7:
    case 9: WarningState = 21; break;
    case 8: WarningState = 20; break;
    case 11: WarningState = 22; break;
    default: break;
    }
    switch (WarningState) {
    case 20: WarningPending = 0xE9; break;
    case 21: WarningPending = 0xE3; break;
    case 22:
    case 23: WarningPending = 0xEC; break;
    default: break;
    }
}

bool StreamErrorCheck() {
    bool error = false;
    if (AdxWork && AdxWork->state == kBgmPlaying) {
        Magic::Sound::AdxStream* s = MusicStream(0);
        if (!s || s->GetStatus() == Magic::Sound::kStreamError) error = true;
    }
    // Both voice streams are always asked, and their codes cleared.
    if (AdxWork)
        for (int c = 0; c < 2; ++c)
            if (platform::audio::AdxPlayer* player = AdxWork->channels[c].player) {
                if (player->ErrorCode() != 0) error = true;
                player->ClearErrorCode();
            }
    return error;
}

// The warning is drawn at a depth of its own: 1.2 in front of the eye puts
// the box at -1.3 and the shadow at 5/6, where the plain box draw puts them,
// and the text a little nearer (1 / 1.1) so that it always covers its shadow.
// At this depth the projection set up above stays as it is.
constexpr float kWarningPanelDepth = -1.2f;

namespace {
// The warning's text panel, made for each warning and released after it.
EfMsgText WarningPanel;
} // namespace

void WarningScreenShow() {
    ViewportSave();
    ViewportSet(&ViewportDefault);
    ViewportApply(0);
    qzProjectionSetFov(0x31C7, 1.3333334f, 1.0f, 100000.0f);
    const int entry = IsWarning(WarningState) ? WarningState - 20 + 18 : -1;
    // The panel lays its text into a buffer of its own, so a warning raised
    // while a file is being read leaves the file-read work area alone; it is
    // released after the two passes (texture id, texture and buffer gone,
    // size 0). Before the warning texts are loaded there is no text and
    // nothing is drawn.
    const char* text = entry >= 0 && WarningTextBuffer ? TextFileString(WarningTextBuffer, WarningTextSize, entry) : nullptr;
    EfMsgText& panel = WarningPanel;
    panel = {};
    if (text) EfMsgTextCreate(&panel, text, TextLanguage);
    if (panel.pixels) {
        EfMsgTextPlace(&panel, 320.0f - panel.width / 2.0f, 240.0f - panel.height / 2.0f, 0xFFE0E0E0u, 0xFF503010u,
                       0xC0B46C28u);
        for (int pass = 0; pass < 2; ++pass) {
            EfMsgTextDrawDepth(&panel, kWarningPanelDepth);
            qzViewportSelect(nullptr, 0);
            qzColorWriteEnable();
            qzDisplayIdSwap();
        }
    }
    qzViewportSelect(nullptr, 0);
    ViewportRestore();
    // A record the create left untouched holds no id of its own.
    if (panel.textureId != 0) EfMsgTexIdFree(panel.textureId);
    EfMsgTextRelease(&panel);
    panel = {};
}

void StreamErrorWarningCheck() {
    const bool movie = MovieCallbacks() && EventMovieCallbacks->status;
    const int status = movie ? EventMovieCallbacks->status() : 0;
    const int kind = StreamErrorCheck() || status == kMovieError ? kKindMusic : kKindUnchanged;
    WarningStateSet(kind);
    if (WarningPending == 0) return;
    const bool musicWasPlaying = MusicPlaying();
    VibrationStopAll();
    SoundPaused = 1;
    MusicVoicePause();
    SePauseAll();
    if (MovieCallbacks() && EventMovieCallbacks->pause) EventMovieCallbacks->pause(1);
    bool stopMusic = false;
    if (kind == 4 || kind == 7 || kind == 8 || kind == 9 || kind == kKindMusic) {
        WarningStateSet(kind);
        WarningScreenShow();
        stopMusic = kind == 4 || kind == kKindMusic;
    }
    PadsUpdateLight();
    if (CardStatus != 1) SoftResetCheck();
    if (movie) {
        if (EventMovieCallbacks->afterWarning) EventMovieCallbacks->afterWarning();
        if (EventMovieCallbacks->status() == kMovieError && WarningCallbackTable) WarningCallbackTable->enabled();
    }
    WarningState = static_cast<std::uint8_t>(WarningSavedState);
    WarningPending = 0;
    if (MovieCallbacks() && EventMovieCallbacks->pause) EventMovieCallbacks->pause(0);
    if (stopMusic) MusicStopForWarning(musicWasPlaying);
    SoundResumeAll();
    if (MovieCallbacks() && EventMovieCallbacks->resumeFlag) *EventMovieCallbacks->resumeFlag = 1;
}
