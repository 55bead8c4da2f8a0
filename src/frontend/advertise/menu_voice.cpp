// The menu's theme voices: each menu screen announces itself with a short
// narration of the current menu theme. The table holds one clip per line and
// theme; a line or theme outside it plays nothing rather than reading past it.
#include "port/sound.h"
#include "src/frontend/advertise/story_select.h"
#include "src/frontend/front_end.h"
#include "src/frontend/screen_effect.h"

namespace {

constexpr int kLines = 23;
// Lines that have a voice; the others (and unused themes) stay silent.
constexpr bool kVoiced[kLines] = {
    true, true, true, true, false, false, true, true, false, true, true, false,
    true, false, false, true, true, true, false, true, true, false, true,
};
constexpr int kFirstClip = 1000;

struct VoiceTable {
    std::int16_t clips[kLines * kMenuThemeCount];
};
constexpr VoiceTable Build() {
    VoiceTable t{};
    for (int line = 0; line < kLines; ++line)
        for (int theme = 0; theme < kMenuThemeCount; ++theme) {
            const int entry = line * kMenuThemeCount + theme;
            t.clips[entry] = static_cast<std::int16_t>(kVoiced[line] ? kFirstClip + entry : -1);
        }
    return t;
}
constexpr VoiceTable kTable = Build();

} // namespace

int ThemeVoiceClip(int line, int theme) {
    if (line < 0 || line >= kLines) return -1;
    // Any other theme is drawn as theme 0, and so it speaks as theme 0.
    if (theme < 0 || theme >= kMenuThemeCount) theme = 0;
    return kTable.clips[line * kMenuThemeCount + theme];
}

void RowTableLookup(int n) {
    const int clip = ThemeVoiceClip(n, MenuTheme);
    if (clip >= 0) VoicePlay(2, clip);
}
