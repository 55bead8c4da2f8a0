// The TV setting screen (menu row 9, "tvSettingExec"): a background, three
// buttons flying in on the front end's ring path (the test, 60 Hz and 50 Hz),
// the highlighted choice's explanation, and the test picture with the seconds
// left. The TV setting flow moves the selection and opens the panels; this
// screen fades, slides and draws.
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_geometry.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/screen_draw.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/frontend/advertise/adv_share_data.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/advertise/options_screens.h"
#include "src/frontend/front_end.h"

#include <cstring>

// Eases three values in TvSettingAnim (background alpha, button slide, test alpha) toward the open
// flags the flow sets in TvSetting, and draws the panels from them. TvSettingExec moves the values
// and reports movement in the busy words; TvSettingDisplay only reads. The flow waits for
// header.busy to fall, so the exec has to run between two flow steps for a new request to show as
// busy. The texture list lives from TvSettingLoad to TvSettingFree.
TvSettingWork TvSetting;
TvSettingMotion TvSettingAnim;

namespace {

constexpr int kPartCount = 13;
constexpr int kFrameLit = 0;
constexpr int kFrame = 1;
constexpr int kFaceLit = 2;
// Faces take parts 2 to 4 when lit and 5 to 7 when not; the digits follow at 8 to 12, the end of
// the 13 parts.
constexpr int kFace = 5;
constexpr int kDigits = 8;
constexpr float kFadeStep = 1.0f / 30.0f;
constexpr float kButtonDepth = -10.0f;
constexpr float kMessageDepth = 20.0f;
constexpr MenuKeyframe kButtonKeys[3] = {{160.0f, 160.0f, 60.0f}, {320.0f, 260.0f, 120.0f}, {480.0f, 160.0f, -90.0f}};

qzTexList* g_list;
qzSpritePart* g_parts;

int Fade(float& value, bool open) { return ValueApproachStep(&value, open ? 1.0f : 0.0f, kFadeStep); }

void Tint(float a) {
    for (float& c : ConstantColor) c = a;
}

void Sprite(int part, float x, float y, float depth) {
    if (part < 0 || part >= kPartCount) return;
    MenuPartQueue(g_list, g_parts, part, x, y, depth, 1.0f, 1.0f, 0, 0x22);
}

void Background(float alpha) {
    if (!g_list) return;
    Tint(alpha);
    const qzVector origin = {0.0f, 0.0f, -9000.0f};
    DrawScreenTiles8(g_list, 0, &origin);
}

// Places depend on the slide alone, so the exec calls this only when the slide changes. Before the
// first change they are still zero, which does not show because no button is drawn at slide 0.
void ButtonPlaces() {
    for (int i = 0; i < 3; ++i) {
        float out[2] = {};
        MenuFlyInPoint(kButtonKeys[i], TvSettingAnim.slide, out);
        TvSettingAnim.buttons[i][0] = out[0];
        TvSettingAnim.buttons[i][1] = out[1];
        TvSettingAnim.buttons[i][2] = kButtonDepth;
    }
}

void ExecTask(Task*) { TvSettingExec(); }
void DisplayTask(Task*) { TvSettingDisplay(); }
void RowFreeTask(Task*) { TvSettingFree(); }

} // namespace

// Fills the front of both arrays and returns how many entries are valid; the caller must give room
// for three. Any other selection writes nothing and returns 0.
int TvSettingMessages(int selection, int* messages, float* ys) {
    // By the flow's meaning of the selection: the test, 60 Hz, 50 Hz.
    switch (selection) {
    case 0:
        messages[0] = 56, ys[0] = 368.0f;
        messages[1] = 57, ys[1] = 400.0f;
        return 2;
    case 1:
        messages[0] = 60, ys[0] = 336.0f;
        messages[1] = 61, ys[1] = 368.0f;
        messages[2] = 62, ys[2] = 400.0f;
        return 3;
    case 2:
        messages[0] = 58, ys[0] = 368.0f;
        messages[1] = 59, ys[1] = 400.0f;
        return 2;
    default:
        return 0;
    }
}

// The highlight also needs choice.live, so it goes out once the flow clears that, while the
// buttons still slide away. When live with selection 1, button 1 gets face 3 and frame 0, the
// others faces 5 and 7 with frame 1.
void TvSettingButtonSprites(int button, int* face, int* frame) {
    const bool lit = button == TvSetting.selection && TvSetting.choice.live;
    *face = lit ? kFaceLit + button : kFace + button;
    *frame = lit ? kFrameLit : kFrame;
}

int TvSettingDigitSprite(int countdown) {
    // The flow starts the count at 300, which divides to 5 and is held at 4; 299 also gives 4, 239
    // gives 3 and 59 gives 0.
    int seconds = countdown / 60;
    if (seconds < 0) seconds = 0;
    if (seconds > 4) seconds = 4;
    return kDigits + seconds;
}

void TvSettingExec() {
    TvSettingWork& w = TvSetting;
    TvSettingMotion& m = TvSettingAnim;
    w.header.busy = 0;
    // Clearing active is enough to close the screen: the requests are dropped here and the panels
    // ease out.
    if (!w.header.active) {
        w.background.open = 0;
        w.choice.open = 0;
        w.test.open = 0;
    }
    w.background.busy = Fade(m.backgroundAlpha, w.background.open != 0);
    const int slide = MenuSlideStep(m.slide, w.choice.open);
    w.choice.busy = slide != m.slide ? 1 : 0;
    if (w.choice.busy) {
        m.slide = slide;
        ButtonPlaces();
    }
    w.test.busy = Fade(m.testAlpha, w.test.open != 0);
    w.header.busy = w.background.busy | w.choice.busy | w.test.busy;
}

void TvSettingDisplay() {
    const TvSettingWork& w = TvSetting;
    const TvSettingMotion& m = TvSettingAnim;
    if (m.backgroundAlpha > 0.0f) Background(m.backgroundAlpha);
    if (m.slide != 0) {
        Tint(static_cast<float>(m.slide) / kMenuSlideFull);
        for (int i = 0; i < 3; ++i) {
            const float* at = m.buttons[i];
            int face, frame;
            TvSettingButtonSprites(i, &face, &frame);
            Sprite(face, at[0], at[1], at[2]);
            Sprite(frame, at[0], at[1], at[2] + 0.1f);
        }
        if (w.messageShown) {
            int messages[3];
            float ys[3];
            const int n = TvSettingMessages(w.selection, messages, ys);
            for (int k = 0; k < n; ++k) {
                const float at[3] = {0.0f, ys[k], kMessageDepth};
                MenuMessageDrawCached(messages[k], at, 1.0f);
            }
        }
    }
    if (m.testAlpha > 0.0f) {
        Background(m.testAlpha);
        Tint(m.testAlpha);
        Sprite(TvSettingDigitSprite(w.countdown), 320.0f, 240.0f, -5.0f);
    }
    Tint(0.0f);
}

void TvSettingLoad() {
    if (TvSetting.header.loaded) return;
    g_list = TexlistCreate("tvSetting");
    TvSetting.header.loaded = 1;
}

void TvSettingFree() {
    if (!TvSetting.header.loaded) return;
    if (g_list) TexlistRelease(g_list);
    g_list = nullptr;
    TvSetting.header.loaded = 0;
}

void TvSettingTaskCreate() {
    MenuScreenTaskCreate(kRowTvSetting, &TvSetting.header, sizeof TvSetting, ExecTask, DisplayTask, RowFreeTask,
                         "tvSettingExec");
    // The motion lies outside the work block handed to the task, so it is cleared separately.
    std::memset(&TvSettingAnim, 0, sizeof TvSettingAnim);
    g_parts = static_cast<qzSpritePart*>(DataLibGetSymbol("tvSettingPvr"));
    if (g_parts) MenuPartsCentre(g_parts, kPartCount);
}
