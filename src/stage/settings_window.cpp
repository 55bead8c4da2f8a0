// The settings window of the pause menu (stage states 35 to 37): the stage's
// side of it (the background colour, the menu music) around the options
// screen, which the front end runs through SettingsWindowHooks.
#include "graphics/view/qz_view.h"
#include "port/sound.h"
#include "src/stage/pause_menu.h"

#include <cstdint>

SettingsWindowCalls SettingsWindowHooks;

namespace {

constexpr int kMenuMusicSlot = 1;
std::uint32_t g_savedBackground;

} // namespace

void SettingsWindowOpen() {
    g_savedBackground = qzFog.colour;
    qzFog.colour &= 0xFF000000u;
    if (SettingsWindowHooks.open) SettingsWindowHooks.open();
    MusicOpen("advsng_3.adx", kMenuMusicSlot);
    MusicPlay(kMenuMusicSlot);
}

int SettingsWindowStep() { return SettingsWindowHooks.step ? SettingsWindowHooks.step() : 1; }

void SettingsWindowDraw() {
    if (SettingsWindowHooks.draw) SettingsWindowHooks.draw();
}

void SettingsWindowClose() {
    if (SettingsWindowHooks.close) SettingsWindowHooks.close();
    qzFog.colour = g_savedBackground;
    MusicDestroy(kMenuMusicSlot);
}
