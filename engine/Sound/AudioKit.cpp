// The audio kit's shared state. A test opens the loopback output before the
// first user; otherwise the kit opens the system's device.
#include "engine/Sound/AudioKit.h"

#include <cmath>

#include "engine/Base/Log.h"
#include "platform/audio/adx_player.h"
#include "platform/audio/audio_output.h"

namespace Magic::Sound {

namespace {

int g_users = 0;
bool g_running = false;
bool g_openedHere = false;
bool g_silentReported = false;
std::int32_t g_frameCounter = 0;

} // namespace

bool KitAcquire() {
    ++g_users;
    if (g_running) return false;
    if (!platform::audio::OutputIsOpen()) {
        g_openedHere = platform::audio::OutputOpen(platform::audio::OutputKind::Device, 48000) ||
                       platform::audio::OutputOpen(platform::audio::OutputKind::Device, 44100);
        // Without a device the kit still runs, on no output: streams keep
        // their whole status machine and the game plays the same, silent.
        // A line in the log stands in for a message box over the window.
        if (!g_openedHere && !g_silentReported) {
            g_silentReported = true;
            Base::Log(Base::kLogWarning1, "Sound", "no audio device: the game runs silent");
        }
    }
    g_running = true;
    return true;
}

void KitRelease() {
    if (g_users <= 0) return;
    if (--g_users > 0) return;
    g_running = false;
    if (g_openedHere) platform::audio::OutputClose();
    g_openedHere = false;
}

bool KitIsRunning() { return g_running; }
int KitUsers() { return g_users; }

std::int32_t KitServerOnce(std::int32_t lastSeen) {
    if (lastSeen == g_frameCounter) {
        platform::audio::AdxServerAll();
        ++g_frameCounter;
    }
    return g_frameCounter;
}

std::int32_t KitFrameCounter() { return g_frameCounter; }

int KitAttenuation(float linear) {
    if (linear >= 1.0f) return 0;
    if (linear <= 0.0f) return -960;
    return static_cast<int>(20.0f * std::log10(linear) * 10.0f);
}

} // namespace Magic::Sound
