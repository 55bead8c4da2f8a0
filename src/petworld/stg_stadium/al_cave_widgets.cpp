// The stadium menu's widgets "WelcomeExecutor", "CaveArrowExecutor" and
// "BackButtonExecutor": their appearing (wait, grow, fade in), the arrows'
// and back button's selection, and their drawing from the menu's sprites.
#include "src/petworld/stg_stadium/al_cave_menu.h"

#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "src/core/task.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/petworld/resources/pet_texlist.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kSource = "Vobi/stg_stadium/al_cave_menu";
constexpr float kPriority = -2.0f;
constexpr float kWelcomeGrow = 32.0f, kBackGrow = 16.0f, kFade = 0.05f, kGlowStep = 0.05f;
constexpr std::int32_t kWaveStep = 1792;
constexpr float kPiece = 16.0f;

constexpr float U(int texel) { return static_cast<float>(texel) / 256.0f; }
constexpr float U2(int texel) { return static_cast<float>(texel) / 512.0f; }

AL_MenuSprite Row(int texture, float w, float h, float u0, float v0, float u1, float v1) {
    return {1, w, h, u0, v0, u1, v1, nullptr, texture};
}
AL_MenuSprite R(int texture, float w, float h, int u0, int v0, int u1, int v1) {
    return Row(texture, w, h, U(u0), U(v0), U(u1), U(v1));
}
AL_MenuSprite L(float w, int u0, int v0, int u1, int v1) {
    return Row(2, w, 28.0f, U2(u0), U(v0), U2(u1), U(v1));
}

// Which way a piece hangs off its point: 0 centred on it, 1 its right edge on
// it, -1 its left edge on it.
constexpr int kCentre = 0, kRightOn = 1, kLeftOn = -1;

enum SpriteRow : int {
    kArrow0Cap = 0, kArrow0Body, kArrow0Point, kArrow1Point, kArrow1Body, kArrow1Cap,
    kBackLeft, kBackMiddle, kBackRight, kPlateLeft, kPlateMiddle, kPlateRight, kOrnament,
    kUnselected = 13,
    kLabelRace = 26, kLabelKarate, kWelcomeLeft, kWelcomeRight, kLabelBack,
};

void Draw(int row, float x, float y, float xScale, float yScale, int anchor) {
    AL_MenuDrawSprite(&AL_CaveMenuSprites[row], x, y, kPriority, xScale, yScale, anchor, 0);
}

// A plate of two caps and a middle stretched to `width`.
void DrawPlate(int left, float x, float y, float width) {
    Draw(left, x - width / 2.0f, y, 1.0f, 1.0f, kRightOn);
    Draw(left + 1, x, y, width, 1.0f, kCentre);
    Draw(left + 2, x + width / 2.0f, y, 1.0f, 1.0f, kLeftOn);
}

void WhiteAgain() { AL_MenuSetColor(1.0f, 1.0f, 1.0f, 1.0f); }

// The sprites look up the menu texture list when first drawn in a visit.
void BindTextures() {
    qzTexList* list = AL_FindTexList(TextLanguage == 0 ? "al_tex_cave_menu_jp" : "al_tex_cave_menu_en");
    for (AL_MenuSprite& s : AL_CaveMenuSprites)
        s.texList = list;
}

void WelcomeDisp(Task* task) {
    const CaveWidget* w = AL_CaveWidgetOf(task);
    if (!w || w->state == 0) return;
    BindTextures();
    DrawPlate(kPlateLeft, w->x, w->y, w->width);
    AL_MenuSetColor(w->alpha, 1.0f, 1.0f, 1.0f);
    Draw(kWelcomeLeft, w->x - 196.0f, w->y, 1.0f, 1.0f, kLeftOn);
    Draw(kWelcomeRight, w->x + 196.0f, w->y, 1.0f, 1.0f, kRightOn);
    Draw(kOrnament, w->x - 207.0f, w->y, 1.0f, 1.0f, kCentre);
    Draw(kOrnament, w->x + 207.0f, w->y, 1.0f, 1.0f, kCentre);
    WhiteAgain();
}

void BackButtonDisp(Task* task) {
    const CaveWidget* w = AL_CaveWidgetOf(task);
    if (!w || w->state == 0) return;
    BindTextures();
    DrawPlate(w->state == 4 ? kBackLeft : kBackLeft + kUnselected, w->x, w->y, w->width);
    AL_MenuSetColor(w->alpha, 1.0f, 1.0f, 1.0f);
    const float s = AL_CaveBackLabelScale(*w);
    Draw(kLabelBack, w->x, w->y, s, 2.0f - s, kCentre);
    WhiteAgain();
}

void ArrowDisp(Task* task) {
    const CaveWidget* w = AL_CaveWidgetOf(task);
    if (!w || w->state == 0) return;
    BindTextures();
    CaveArrowPiece pieces[kCaveArrowMostPieces];
    const int n = AL_CaveArrowLayout(*w, pieces);
    for (int i = 0; i < n; ++i)
        Draw(pieces[i].row, pieces[i].x, w->y, 1.0f, 1.0f, pieces[i].anchor);
    AL_MenuSetColor(w->alpha, 1.0f, 1.0f, 1.0f);
    Draw(w->index == 0 ? kLabelRace : kLabelKarate, w->x, w->y, 1.0f, 1.0f, kCentre);
    WhiteAgain();
}

void EmptyDestructor(Task*) {}

void WidgetExec(Task* task, CaveWidgetKind kind) {
    CaveWidget* w = AL_CaveWidgetOf(task);
    if (!AL_CaveMenu || !w) {
        TaskSetDeleted(task);
        return;
    }
    AL_CaveWidgetStep(*w, kind, AL_CaveMenu->cursor);
}
void WelcomeExecutor(Task* task) { WidgetExec(task, CaveWidgetKind::Welcome); }
void CaveArrowExecutor(Task* task) { WidgetExec(task, CaveWidgetKind::Arrow); }
void BackButtonExecutor(Task* task) { WidgetExec(task, CaveWidgetKind::BackButton); }

Task* CreateWidget(TaskFunc exec, TaskFunc disp, const char* name, int index, float x, float y) {
    Task* task = TaskCreate(3, exec, name);
    if (!task) return nullptr;
    auto* w = static_cast<CaveWidget*>(MemCallocTagged(1, sizeof(CaveWidget), kSource, __LINE__));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    task->work2 = w;
    w->x = x;
    w->y = y;
    w->delay = kCaveWidgetDelay;
    w->index = index;
    task->display = disp;
    task->destructor = EmptyDestructor;
    return task;
}

} // namespace

AL_MenuSprite AL_CaveMenuSprites[kCaveMenuSprites] = {
    R(0, 16, 64, 1, 1, 31, 127),     R(0, 16, 64, 33, 1, 63, 127),     R(0, 48, 64, 65, 1, 159, 127),
    R(0, 48, 64, 1, 129, 95, 255),   R(0, 16, 64, 97, 129, 127, 255),  R(0, 16, 64, 129, 129, 159, 255),
    R(0, 8, 28, 161, 1, 175, 55),    R(0, 1, 28, 177, 1, 191, 55),     R(0, 8, 28, 193, 1, 207, 55),
    R(0, 8, 36, 209, 1, 223, 71),    R(0, 1, 36, 225, 1, 239, 71),     R(0, 8, 36, 241, 1, 255, 71),
    R(0, 16, 16, 161, 81, 191, 111),
    R(1, 16, 64, 1, 1, 31, 127),     R(1, 16, 64, 33, 1, 63, 127),     R(1, 48, 64, 65, 1, 159, 127),
    R(1, 48, 64, 1, 129, 95, 255),   R(1, 16, 64, 97, 129, 127, 255),  R(1, 16, 64, 129, 129, 159, 255),
    R(1, 8, 28, 161, 1, 175, 55),    R(1, 1, 28, 177, 1, 191, 55),     R(1, 8, 28, 193, 1, 207, 55),
    R(1, 8, 36, 209, 1, 223, 71),    R(1, 1, 36, 225, 1, 239, 71),     R(1, 8, 36, 241, 1, 255, 71),
    R(1, 16, 16, 161, 81, 191, 111),
    L(208, 1, 1, 415, 55),           L(208, 1, 57, 415, 111),          L(256, 1, 113, 511, 167),
    L(136, 1, 169, 271, 223),        L(80, 321, 169, 479, 223),
};

void AL_CaveWidgetStep(CaveWidget& w, CaveWidgetKind kind, int cursor) {
    switch (w.state) {
    case 0:
        if (w.frames++ > w.delay) w.state = 1;
        break;
    case 1:
        if (kind == CaveWidgetKind::Arrow) {
            w.pieces = static_cast<std::uint8_t>(std::min(w.pieces + 1, kCaveArrowPieces));
            if (w.pieces >= kCaveArrowPieces) w.state = 2;
        } else {
            const bool plate = kind == CaveWidgetKind::Welcome;
            const float full = plate ? kCaveWelcomeWidth : kCaveBackWidth;
            w.width = std::min(w.width + (plate ? kWelcomeGrow : kBackGrow), full);
            if (w.width >= full) w.state = 2;
        }
        break;
    case 2:
        w.alpha = std::min(w.alpha + kFade, 1.0f);
        if (w.alpha >= 1.0f) w.state = 3;
        break;
    case 3:
    case 4:
        if (kind != CaveWidgetKind::Welcome) w.state = cursor == w.index ? 4 : 3;
        break;
    default:
        break;
    }
    if (kind != CaveWidgetKind::BackButton) return;
    w.wave = (w.wave + kWaveStep) & 0xFFFF;
    if (w.state == 4) w.glow = std::min(w.glow + kGlowStep, 1.0f);
    else w.glow = std::max(w.glow - kGlowStep, 0.0f);
}

int AL_CaveArrowLayout(const CaveWidget& w, CaveArrowPiece out[kCaveArrowMostPieces]) {
    const int shift = w.state == 4 ? 0 : kUnselected;
    const int count = std::min<int>(w.pieces, kCaveArrowPieces);
    int n = 0;
    if (w.index == 0) {
        const float x0 = w.x - 100.0f;
        out[n++] = {kArrow0Cap + shift, x0, kRightOn};
        for (int i = 0; i < count; ++i)
            out[n++] = {kArrow0Body + shift, x0 + kPiece * static_cast<float>(i), kLeftOn};
        out[n++] = {kArrow0Point + shift, x0 + kPiece * static_cast<float>(count), kLeftOn};
    } else {
        const float x0 = w.x + 100.0f;
        out[n++] = {kArrow1Point + shift, x0 - kPiece * static_cast<float>(count), kRightOn};
        for (int i = 0; i < count; ++i)
            out[n++] = {kArrow1Body + shift, x0 - kPiece * static_cast<float>(i), kRightOn};
        out[n++] = {kArrow1Cap + shift, x0, kLeftOn};
    }
    return n;
}

float AL_CaveBackLabelScale(const CaveWidget& w) {
    const float radians = static_cast<float>(w.wave & 0xFFFF) * (6.2831855f / 65536.0f);
    return 1.0f + std::sin(radians) * w.glow * 0.1f;
}

CaveWidget* AL_CaveWidgetOf(Task* task) {
    if (!task || (task->exec != WelcomeExecutor && task->exec != CaveArrowExecutor &&
                  task->exec != BackButtonExecutor))
        return nullptr;
    return static_cast<CaveWidget*>(task->work2);
}

Task* AL_CaveWelcomeCreate(float x, float y) {
    return CreateWidget(WelcomeExecutor, WelcomeDisp, "WelcomeExecutor", 0, x, y);
}
Task* AL_CaveArrowCreate(int index, float x, float y) {
    return CreateWidget(CaveArrowExecutor, ArrowDisp, "CaveArrowExecutor", index, x, y);
}
Task* AL_CaveBackButtonCreate(float x, float y) {
    return CreateWidget(BackButtonExecutor, BackButtonDisp, "BackButtonExecutor", kCaveChoiceBack, x, y);
}
