// The menu background and the menu veil. The background is a texture list of
// eight tiles on a 4:3 window and one wide picture file on anything wider; it
// is loaded lazily (the first draw after a free loads it again), so every
// screen that shows it can simply free it when it leaves.
#include "src/frontend/screen_effect.h"

#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_texture_load.h"
#include "graphics/texture/qz_texlist.h"
#include "port/app_shell.h"
#include "port/loading_jobs.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/screen_draw.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/frontend/front_end.h"

#include <cstdio>

FadeManagerWork fadeManagerWork;
float screenEffectLevel = 0.0f;
std::int32_t screenEffectPicture = -1;
// A 2D picture at depth p lies where a sprite of depth -(p + 1) / p does: this
// is the 4:3 tiles' -12000, behind every menu sprite.
float screenEffectDepth = 1.0f / 11999.0f;
std::int32_t fadeManagerLevel;
std::int32_t fadeManagerHold;

namespace {

const char* const kThemeLists[kMenuThemeCount][2] = {
    {"BG_default", "BG_default_e"},     {"BG_umbrix", "BG_umbrix_e"},
    {"BG_sorla", "BG_sorla_e"},         {"BG_gorvak", "BG_gorvak_e"},
    {"BG_orlen", "BG_orlen_e"},         {"BG_secretary", "BG_secretary_e"},
    {"BG_tutvobi", "BG_tutvobi_e"},     {"BG_yuz", "BG_yuz_e"},
    {"BG_kitso", "BG_kitso_e"},         {"BG_brawlkin", "BG_brawlkin_e"},
    {"BG_vexon", "BG_vexon_e"},
};

constexpr float kLevelStep = 1.0f / 30.0f;

// Both variants of a theme share one list record; it lives in the program
// image because sprites point at their lists with 32-bit fields.
qzTexName g_themeEntries[8];
qzTexList g_themeList = {g_themeEntries, 8};
QXVTexBinding* g_widePicture = nullptr;

// A saved theme byte outside the table would index past it.
int Theme() { return MenuTheme < kMenuThemeCount ? MenuTheme : 0; }

const char* ThemeListName(int theme) { return kThemeLists[theme][VoiceLanguage > 0 ? 1 : 0]; }

float Aspect() { return (ScreenWidth / 640.0f) / (ScreenHeight / 480.0f); }

void WidePictureRelease() {
    if (!g_widePicture) return;
    QXVPictureRelease(g_widePicture);
    g_widePicture = nullptr;
}

} // namespace

void screenEffectLoad(int) {
    const int theme = Theme();
    if (Aspect() > 1.0f) {
        const int l = TextLanguage > 0 ? 1 : 0;
        char path[64];
        std::snprintf(path, sizeof path, "/QXV/screenEffect_DLC_%d/DLC_menu_%d_%d.dds", l, l, theme);
        WidePictureRelease();
        screenEffectPicture = theme;
        g_widePicture = QXVTextureLoadFile(path);
        return;
    }
    if (screenEffectPicture == theme) return;
    if (screenEffectPicture >= 0) qzTexListRelease(&g_themeList);
    screenEffectPicture = theme;
    TexlistLoad(ThemeListName(theme), &g_themeList);
}

void screenEffectFree() {
    if (screenEffectPicture >= 0) qzTexListRelease(&g_themeList);
    screenEffectPicture = -1;
    WidePictureRelease();
}

void screenEffectFade(Task*) {
    screenEffectWork.busy = 0;
    if (ValueApproachStep(&screenEffectLevel, screenEffectWork.active ? 1.0f : 0.0f, kLevelStep))
        screenEffectWork.busy = 1;
}

void screenEffectDraw(Task*) {
    if (FrontEndMode == 0) return;
    if (screenEffectPicture == -1) {
        // A load from the draw must not bring up the loading screen.
        const int mode = LoadingMode;
        LoadingMode = 0;
        screenEffectLoad(2);
        LoadingMode = mode;
        LoadingOverlayActive = 0;
        LoadingCaptureRequest = 0;
    }
    const float aspect = Aspect();
    if (aspect > 1.0f) {
        if (screenEffectLevel != 0.0f && g_widePicture)
            QXVDrawSprite2D(g_widePicture, (aspect - 1.0f) * -320.0f, 0.0f, 640.0f * aspect, 480.0f,
                            screenEffectDepth, 0.0f, 0.0f, 640.0f * aspect / 1024.0f, 0.9375f, 0xFFFFFFFFu);
        return;
    }
    if (screenEffectLevel == 0.0f) return;
    ConstantColorSetUniform(screenEffectLevel);
    const qzVector at = {0.0f, 0.0f, -12000.0f};
    DrawScreenTiles8(&g_themeList, 0, &at);
    ConstantColorRestore();
}

void screenEffectRowLoad() {
    if (screenEffectWork.loaded) return;
    screenEffectLoad(1);
    screenEffectWork.loaded = 1;
}

void screenEffectRowFree() {
    if (!screenEffectWork.loaded) return;
    screenEffectFree();
    screenEffectWork.loaded = 0;
}

void screenEffectReset() {
    const std::int32_t loaded = screenEffectWork.loaded;
    screenEffectWork = {};
    if (loaded == 1) screenEffectFree();
    screenEffectLevel = 0.0f;
    screenEffectPicture = -1;
    screenEffectWork.loaded = loaded;
}

namespace {
void ScreenEffectDestructor(Task*) { screenEffectRowFree(); }
void FadeManagerDestructor(Task*) { fadeManagerRowFree(); }
} // namespace

Task* screenEffectTaskCreate() {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, screenEffectFade, "screenEffectExec");
    if (!task) return nullptr;
    task->display = screenEffectDraw;
    task->destructor = ScreenEffectDestructor;
    screenEffectWork = {};
    screenEffectReset();
    return task;
}

void fadeManagerRowLoad() {
    if (!fadeManagerWork.loaded) fadeManagerWork.loaded = 1;
}

void fadeManagerRowFree() {
    if (fadeManagerWork.loaded) fadeManagerWork.loaded = 0;
}

void fadeManagerExec(Task*) {
    fadeManagerWork.busy = 0;
    if (fadeManagerWork.active) {
        fadeManagerHold = 30;
        if (fadeManagerLevel < 255) {
            fadeManagerLevel += 8;
            if (fadeManagerLevel > 255) fadeManagerLevel = 255;
            fadeManagerWork.busy = 1;
        }
        return;
    }
    if (fadeManagerHold != 0) {
        --fadeManagerHold;
        return;
    }
    if (fadeManagerLevel > 0) {
        fadeManagerLevel -= 8;
        if (fadeManagerLevel < 0) fadeManagerLevel = 0;
        fadeManagerWork.busy = 1;
    }
}

void fadeManagerDraw(Task*) {
    if (fadeManagerLevel == 0) return;
    const std::uint32_t colour =
        (fadeManagerWork.colour & 0x00FFFFFFu) | static_cast<std::uint32_t>(fadeManagerLevel) << 24;
    const float left = -105.6f, right = ScreenWidth, bottom = ScreenHeight;
    const qzScreenVertex quad[4] = {
        {left, 0.0f, 0.9f, colour},
        {right, 0.0f, 0.9f, colour},
        {left, bottom, 0.9f, colour},
        {right, bottom, 0.9f, colour},
    };
    auto blendAlpha = [] {
        if (qzCurrentMaterial)
            qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    };
    blendAlpha();
    qzTexPolyListDrawEx(1, 4, quad);
    blendAlpha();
}

Task* fadeManagerTaskCreate() {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, fadeManagerExec, "fadeManagerExec");
    if (!task) return nullptr;
    task->display = nullptr;
    task->destructor = FadeManagerDestructor;
    task->displayLast = fadeManagerDraw;
    fadeManagerWork = {};
    fadeManagerLevel = 255;
    fadeManagerHold = 30;
    fadeManagerWork.active = 1;
    return task;
}
