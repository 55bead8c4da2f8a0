// Least bodies for port-layer parts that are not built yet; each is replaced
// by its owner's real code.
#include "port/app_shell.h"
#include "port/render_device.h"

#include <chrono>
#include <thread>

// Application shell: the render size before start-up reads the launch
// configuration, and windowed mode.
float ScreenWidth = 640.0f;
float ScreenHeight = 480.0f;
int FullScreenMode = 0;
// No "-r" on the command line; the program timer, started on first use.
int ReDetectInput = 0;
QXVTimer* QXVTimer_GetInstance() {
    static QXVTimer timer;
    return &timer;
}

// Render device: there is no device yet, so nothing is drawn. Present stands in
// for the wait for the display that a real present makes, so loops that
// present every pass (the loading jobs) do not spin a processor flat out.
namespace QXVDevice {
void BeginScene() {}
void EndScene() {}
std::int32_t Present() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}
void Clear(std::uint8_t, std::uint32_t, float, std::int32_t) {}
void GetScissor(float rect[4]) {
    rect[0] = 0.0f;
    rect[1] = 0.0f;
    rect[2] = ScreenWidth;
    rect[3] = ScreenHeight;
}
void SetScissor(const float*) {}
std::uint32_t GetRenderState(int) { return 0; }
void SetRenderState(int, std::uint32_t) {}
void SetFloatConstants(int, int, const float*, int) {}
} // namespace QXVDevice

// --- Sound effects (the stage switch loads the characters' banks) ---
#include "port/sound.h"

// No sound bank is loaded yet.
void SeLoadCharacterBanks() {}

// --- The debug setting and the languages ---
int InGameDebug;
std::uint8_t TextLanguage = 1;
std::uint8_t VoiceLanguage = 1;

// --- Sound effects, voices, music and the leaderboard screen of stage play ---
#include "port/leaderboard.h"

// Nothing sounds yet.
void SePlay(int) {}
void SeStopAll() {}
void SePauseAll() {}
void SeResumeAll() {}
void SoundPauseAll() {}
void SoundResumeAll() {}
int VoicePlay(int, int) { return -1; }
void VoiceResume() {}
void VoiceStopAll() {}
void BgmPlay() {}
void MusicOpen(const char*, int) {}
void MusicPlay(int) {}
void MusicStop(int) {}
void MusicDestroy(int) {}
int AdxTaskCreate() { return 0; }
void AdxTaskEnd() {}

// The boards are not built yet: the screen closes as soon as it opens.
int QXVLB::ScreenUpdate() { return 1; }
void QXVLB::ScreenDraw() {}
QXVLB* QXVLB_GetInstance() {
    static QXVLB board;
    return &board;
}
