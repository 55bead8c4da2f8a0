// The control map and the how-to-play pages, in the front end (modes 21 and
// 23, rows 22 and 24) and over a paused stage (the pause menu's PC screens).
#include "src/frontend/help_screens.h"

#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_texture_load.h"
#include "graphics/view/qz_view.h"
#include "port/app_shell.h"
#include "port/input_way.h"
#include "port/sound.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/front_end.h"
#include "src/frontend/screen_effect.h"
#include "src/player/player.h"
#include "src/stage/pause_menu.h"

#include <cstdio>

// The front end's button-help picture (made at start-up).
extern QXVTexBinding* MenuButtonPicture;

// The two pages share one pattern. A start function marks the page's work as shown and resets the
// step, a step machine reads the buttons, HelpScreenFadeStep moves the work's fade towards shown
// or hidden, and a sprite function turns the fade into a list that Draw puts out. The front end
// spreads this over PcPageInput and PcPageDraw, while the pause menu does it in one update call.
// The step, the answer and the in-stage flag are common to both pages, so only one page can run at
// a time.
HelpScreenWork ControlMapWork;
HelpScreenWork HowToPlayWork;
// 0 start, 1 fading in, 2 taking input, 3 fading out.
std::int32_t HelpScreenStep;
// Decides who owns the music and pictures and how a page ends, so it has to be set before a page's
// load and start functions run.
std::int32_t HelpScreenInStage;
// Rewritten by each in-stage update, so the done functions report the latest update only.
std::int32_t HelpScreenAnswer;
ControlMapPictureSet ControlMapPictures;
std::int32_t ControlMapLoaded;
QXVTexBinding* HowToPlayPictures[kHowToPlayPages];
std::int32_t HowToPlayLoaded;
// Counted from 0, while the picture files are numbered from 1.
std::int32_t HowToPlayPage;

namespace {

constexpr int kRowControlMap = 22;
constexpr int kRowHowToPlay = 24;
// A full fade takes 30 steps, one for each call of HelpScreenFadeStep.
constexpr float kFadeStep = 1.0f / 30.0f;
constexpr float kButtonHelpX[6] = {484, 484, 466, 478, 463, 458};

// The fog colour the control map's start kept, and whether it kept one.
std::uint32_t g_savedFog;
bool g_fogSaved;
// The front-end mode whose page has been started (0 none).
int g_pageStarted;

// Folds languages above 5 to 0, which keeps the value inside the six entries of kButtonHelpX and
// picks the language 0 files.
int Language() { return TextLanguage <= 5 ? TextLanguage : 0; }

void Release(QXVTexBinding*& picture) {
    if (picture) QXVPictureRelease(picture);
    // Cleared so that a second free finds nothing to release.
    picture = nullptr;
}

// Scales colour and alpha together: 0.5 gives 127, so 0x7F7F7F7F. The fade has to stay within 0 to
// 1, since the mask would wrap a larger value round to a dark one.
std::uint32_t Grey(float a) {
    const std::uint32_t g = static_cast<std::uint32_t>(a * 255.0f) & 0xFFu;
    return g << 24 | g << 16 | g << 8 | g;
}

// Keeps the colour white and lowers only the low alpha byte: 0.5 gives 0xFFFFFF7F.
std::uint32_t WhiteAlpha(float a) { return 0xFFFFFF00u | (static_cast<std::uint32_t>(a * 255.0f) & 0xFFu); }

void Add(std::vector<HelpSprite>* out, QXVTexBinding* picture, float x, float y, float w, float h, float depth,
         float s0, float t0, float s1, float t1, std::uint32_t rgba) {
    // A picture that did not load is left out rather than drawn untextured.
    if (!picture) return;
    out->push_back({picture, x, y, w, h, depth, s0, t0, s1, t1, rgba});
}

void Draw(const std::vector<HelpSprite>& sprites) {
    for (const HelpSprite& s : sprites)
        QXVDrawSprite2D(s.picture, s.x, s.y, s.w, s.h, s.depth, s.s0, s.t0, s.s1, s.t1, s.rgba);
}

void MenuMusicOpen(const char* name) {
    MusicOpen(name, 1);
    MusicPlay(1);
}

void MenuMusicClose() {
    MusicStop(1);
    MusicDestroy(1);
}

// Back from a page to the main menu's help panel.
void ReturnToHelpPanel() {
    // Forgets the started page, so choosing it again from the panel runs its start function anew.
    g_pageStarted = 0;
    FrontEndStart();
    MainMenuReopen(4);
    FrontEndMode = 1;
}

} // namespace

// An index, not a count: language 0 has 23 pages and the others 22.
int HowToPlayLastPage() { return TextLanguage == 0 ? 22 : 21; }

void HelpScreenFadeStep(HelpScreenWork* work) {
    // Ready is 1 only on frames where the approach step answers non-zero, and the step machines
    // wait in steps 1 and 3 while it is 1. Read it as "still waiting" when changing either side.
    work->ready = 0;
    if (ValueApproachStep(&work->fade, work->shown ? 1.0f : 0.0f, kFadeStep)) work->ready = 1;
}

std::uint32_t HelpScreenPress() {
    std::uint32_t press = GamePads[0].pressed;
    // The second pad counts only while a second player is in play.
    if (TwoPlayerMode || SecondPlayer) press |= GamePads[1].pressed;
    return press;
}

// --- Control map ---

void ControlMapLoad() {
    if (ControlMapLoaded) return;
    // The input way is read at load time, so a switch between pad and keyboard shows only after
    // the pictures are freed and loaded again.
    const bool pad = InputWay[0] != 0;
    const int language = Language();
    QXVPakOpen(pad ? "\\QXV\\controlmap.pak" : "\\QXV\\controlmapK.pak");
    char member[64];
    std::snprintf(member, sizeof member, pad ? "/controlmap/controlmap_%d.dds" : "/controlmapK/controlmap_%d.dds",
                  language);
    QXVPakTextureLoad(member, &ControlMapPictures.map);
    QXVPakTextureLoad(pad ? "/controlmap/control_title.png" : "/controlmapK/control_title.png",
                      &ControlMapPictures.title);
    QXVPakClose();
    // Over a stage the page brings the screen effect itself; in the front end it comes with the
    // rows ControlMapStart switches to.
    if (HelpScreenInStage) screenEffectLoad(3);
    // Languages 0 and 1 use the title picture from the pack. The others cut their title out of a
    // sheet: language 3 loads title_3.dds.
    if (language > 1) {
        char path[64];
        std::snprintf(path, sizeof path, "QXV\\titlemenu\\title_%d.dds", language);
        ControlMapPictures.titleLine = QXVTextureLoadFile(path);
    }
    ControlMapLoaded = 1;
}

void ControlMapFree() {
    Release(ControlMapPictures.map);
    Release(ControlMapPictures.title);
    Release(ControlMapPictures.titleLine);
    // Tested before the loaded flag is cleared, so a repeated free does not release the effect
    // twice. It also needs HelpScreenInStage to hold its value from the load.
    if (HelpScreenInStage && ControlMapLoaded) screenEffectFree();
    ControlMapLoaded = 0;
}

void ControlMapStart() {
    // Kept before the colour bits are masked off below, which leaves only the top byte. A second
    // start needs ControlMapRestore in between, or the masked colour would be the one kept.
    g_savedFog = qzFog.colour;
    g_fogSaved = true;
    qzFog.colour &= 0xFF000000u;
    if (HelpScreenInStage) {
        MenuMusicOpen("advsng_1.adx");
    } else {
        static const int kRows[] = {kRowAdvShareData, kRowScreenEffect, kRowControlMap};
        MenuRowsSwitch(kRows, 3, "advsng_1.adx");
    }
    ControlMapWork.shown = 1;
    screenEffectWork.active = 1;
    HelpScreenStep = 0;
    HelpScreenAnswer = 0;
}

void ControlMapEnd() {
    ControlMapWork.shown = 0;
    // Step 3 is not tested until the next frame, after HelpScreenFadeStep has set ready afresh for
    // the fade out. Testing it in this same call would end the page with no fade.
    ControlMapWork.ready = 0;
    if (HelpScreenInStage) MenuMusicClose();
}

void ControlMapRestore() {
    // The flag makes the restore work once per start, so HelpScreensRelease can call it for either
    // page without writing an old colour.
    if (g_fogSaved) qzFog.colour = g_savedFog;
    g_fogSaved = false;
}

// Answers 1 only over a stage, once the fade out is over, and the caller then closes the page. In
// the front end it goes back to the menu itself and answers 0.
int ControlMapStepMachine(std::uint32_t press) {
    switch (HelpScreenStep) {
    case 0:
        ControlMapWork.shown = 1;
        HelpScreenStep = 1;
        break;
    // Step 0 spends one frame, so the fade has moved at least once before ready is looked at here.
    case 1:
        if (!ControlMapWork.ready) HelpScreenStep = 2;
        break;
    case 2:
        if (press & kMenuBack) {
            SePlay(kSeMenuBack);
            ControlMapEnd();
            HelpScreenStep = 3;
        }
        break;
    case 3:
        if (ControlMapWork.ready) break;
        if (HelpScreenInStage) return 1;
        ControlMapRestore();
        ReturnToHelpPanel();
        break;
    default:
        break;
    }
    return 0;
}

void ControlMapSprites(std::vector<HelpSprite>* out) {
    const float a = ControlMapWork.fade;
    if (a == 0.0f) return;
    const int language = Language();
    if (language <= 1) {
        // Compares the ratio by multiplying: 640 x 480 gives 1920 on both sides, so the title
        // shrinks to about 229 wide. Other shapes get about 342.
        const float k = ScreenWidth * 3.0f == ScreenHeight * 4.0f ? 0.67f : 1.0f;
        Add(out, ControlMapPictures.title, 57.0f, 36.0f, 512.0f * 0.667f * k, 64.0f * 0.667f * k, 0.0f, 0.0f, 0.0f,
            1.0f, 1.0f, Grey(a));
    } else {
        Add(out, ControlMapPictures.titleLine, 59.0f, 35.0f, 468.1143f, 32.0f, 0.0f, 0.0f, 0.34179688f, 1.0f,
            0.41015625f, WhiteAlpha(a));
    }
    Add(out, ControlMapPictures.map, 32.0f, 96.0f, 576.0f, 288.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, Grey(a));
    Add(out, MenuButtonPicture, kButtonHelpX[language], 440.0f, 256.0f, 30.0f, 0.0f, 0.0f, 0.1171875f, 1.0f,
        0.17382813f, Grey(a));
}

// --- How-to-play pages ---

void HowToPlayLoad() {
    if (HowToPlayLoaded) return;
    const int language = Language();
    char path[64];
    std::snprintf(path, sizeof path, "\\QXV\\%s%d.pak", "howtoplay_jp", language);
    QXVPakOpen(path);
    for (int page = 0; page < kHowToPlayPages; ++page) {
        // Language 1, page 0 gives "/howtoplay_jp1/pcmn_01.dds".
        std::snprintf(path, sizeof path, "/%s%d/%s_%02d.dds", "howtoplay_jp", language, "pcmn", page + 1);
        QXVPakTextureLoad(path, &HowToPlayPictures[page]);
    }
    QXVPakClose();
    HowToPlayLoaded = 1;
}

void HowToPlayFree() {
    for (QXVTexBinding*& page : HowToPlayPictures) Release(page);
    HowToPlayLoaded = 0;
}

void HowToPlayStart() {
    HowToPlayPage = 0;
    HelpScreenStep = 0;
    HelpScreenAnswer = 0;
    if (HelpScreenInStage) {
        // Over a stage the start loads the pictures itself, and HowToPlayEnd frees them. In the
        // front end the menu row's load and free do this.
        HowToPlayLoad();
        MenuMusicOpen("advsng_5.adx");
    } else {
        static const int kRows[] = {kRowAdvShareData, kRowScreenEffect, kRowHowToPlay};
        MenuRowsSwitch(kRows, 3, "advsng_5.adx");
    }
    HowToPlayWork.shown = 1;
}

void HowToPlayEnd() {
    HowToPlayWork.shown = 0;
    HowToPlayWork.ready = 0;
    if (HelpScreenInStage) {
        HowToPlayFree();
        MenuMusicClose();
    }
}

int HowToPlayStepMachine(std::uint32_t press) {
    switch (HelpScreenStep) {
    case 0:
        HowToPlayWork.shown = 1;
        HelpScreenStep = 1;
        break;
    case 1:
        if (!HowToPlayWork.ready) HelpScreenStep = 2;
        break;
    case 2:
        // Each direction is held at its own end, so the page stays between 0 and the language's
        // last page.
        if ((press & kMenuLeft) && HowToPlayPage > 0) --HowToPlayPage;
        if ((press & kMenuRight) && HowToPlayPage < HowToPlayLastPage()) ++HowToPlayPage;
        if (press & kMenuBack) {
            SePlay(kSeMenuBack);
            // Over a stage the page closes without a fade, and HowToPlayScreenFree does the
            // ending. The step stays at 2, so the next update would answer 0 again: the answer has
            // to be read before then.
            if (HelpScreenInStage) return 1;
            HowToPlayEnd();
            HelpScreenStep = 3;
        }
        break;
    case 3:
        if (HowToPlayWork.ready) break;
        if (HelpScreenInStage) return 1;
        ReturnToHelpPanel();
        break;
    default:
        break;
    }
    return 0;
}

void HowToPlaySprites(std::vector<HelpSprite>* out) {
    const float a = HowToPlayWork.fade;
    if (a == 0.0f) return;
    int page = HowToPlayPage;
    // The index is clamped to the picture array whatever HowToPlayPage holds.
    if (page < 0) page = 0;
    if (page >= kHowToPlayPages) page = kHowToPlayPages - 1;
    Add(out, HowToPlayPictures[page], 0.0f, 0.0f, 640.0f, 480.0f, 0.0001f, 0.0f, 0.0f, 0.9365234f, 0.7021484f,
        WhiteAlpha(a));
}

// --- Menu rows 22 and 24 ---

void HelpPageALoad() { ControlMapLoad(); }
void HelpPageAFree() {
    ControlMapFree();
    // Cleared only for its own mode, so freeing this row does not make the other page start over.
    if (g_pageStarted == 21) g_pageStarted = 0;
}
void HelpPageBLoad() { HowToPlayLoad(); }
void HelpPageBFree() {
    HowToPlayFree();
    if (g_pageStarted == 23) g_pageStarted = 0;
}

// --- The front end's PC pages (modes 21 to 23) ---

void PcPageInput(int mode) {
    if (mode == 22) {
        BonusVideoInput();
        return;
    }
    if (mode != 21 && mode != 23) return;
    // The first call in a mode starts its page. That frame's press reaches step 0, which ignores
    // it, so the press that opened the page cannot also close it.
    if (g_pageStarted != mode) {
        g_pageStarted = mode;
        // Set before the start functions, which read it to choose between menu rows and their own
        // music.
        HelpScreenInStage = 0;
        if (mode == 21) ControlMapStart();
        else HowToPlayStart();
    }
    const std::uint32_t press = HelpScreenPress();
    if (mode == 21) ControlMapStepMachine(press);
    else HowToPlayStepMachine(press);
}

void PcPageDraw(int mode) {
    if (mode == 22) {
        BonusVideoDraw();
        return;
    }
    std::vector<HelpSprite> sprites;
    if (mode == 21) {
        // The fade moves in the draw pass, so the step machine sees the ready value of the
        // previous drawn frame.
        HelpScreenFadeStep(&ControlMapWork);
        ControlMapSprites(&sprites);
    } else if (mode == 23) {
        HelpScreenFadeStep(&HowToPlayWork);
        HowToPlaySprites(&sprites);
    }
    Draw(sprites);
}

// The pages go back to the main menu themselves once faded out.
int PcPageUpdate(int mode) { return mode == 22 ? BonusVideoUpdate() : 0; }

void PcPageClose(int mode) {
    if (mode == 22) {
        BonusVideoClose();
        return;
    }
    if (mode == 23) HowToPlayEnd();
    g_pageStarted = 0;
}

// --- The pause menu's PC screens ---

void ControlsScreenLoad(int) {
    // Comes first because both calls below read it: the load to bring in the screen effect, the
    // start to open its own music.
    HelpScreenInStage = 1;
    ControlMapLoad();
    ControlMapStart();
}

void ControlsScreenUpdate() {
    // The answer is taken before the fade step, so closing is judged on the ready value left by
    // the last update.
    HelpScreenAnswer = ControlMapStepMachine(HelpScreenPress());
    HelpScreenFadeStep(&ControlMapWork);
    screenEffectFade(nullptr);
    screenEffectDraw(nullptr);
    std::vector<HelpSprite> sprites;
    ControlMapSprites(&sprites);
    Draw(sprites);
}

int ControlsScreenDone() { return HelpScreenAnswer; }

void ControlsScreenFree() { ControlMapFree(); }

void HowToPlayScreenCreate() {
    HelpScreenInStage = 1;
    HowToPlayStart();
}

void HowToPlayScreenUpdate() {
    HelpScreenAnswer = HowToPlayStepMachine(HelpScreenPress());
    HelpScreenFadeStep(&HowToPlayWork);
    std::vector<HelpSprite> sprites;
    HowToPlaySprites(&sprites);
    Draw(sprites);
}

int HowToPlayScreenDone() { return HelpScreenAnswer; }

void HowToPlayScreenFree() { HowToPlayEnd(); }

void HelpScreensRelease() {
    ControlMapRestore();
    // Cleared after the pages have been freed: ControlMapFree and HowToPlayEnd still need it to
    // drop the effect, pictures and music they own over a stage.
    HelpScreenInStage = 0;
    HelpScreenAnswer = 0;
}
