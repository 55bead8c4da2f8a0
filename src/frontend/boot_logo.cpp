// The boot logo module. One task walks the sequence: maker logo (the
// Japanese or the Western picture) in, hold, out; team logo in with the
// current character's voice line, hold, out; then it deletes itself and its
// destructor tells the hook the sequence is done.
#include "src/frontend/boot_logo.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "port/app_shell.h"
#include "port/loading_jobs.h"
#include "port/sound.h"
#include "port/sound/sound_system.h"
#include "src/core/adx_task.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/task_display.h"
#include "src/core/texture.h"
#include "src/frontend/front_end.h"
#include "src/frontend/system_module.h"

ModuleDescriptor BootLogoDescriptor = {
    {'O', 'T', 'H', 'E', 'R', 'P', 'R', 'I'}, kModuleKindEnding, BootLogoLoad, BootLogoFree, {BootLogoHook}};

std::int32_t BootLogoDone;
float BootLogoFade;
std::int32_t BootLogoHold;

const char* const kBootLogoPictureNames[kBootLogoPictures] = {
    "beta_qelalogo_l", "beta_qelalogo_us_l", "beta_teamlogo_l", "tento_alert00",
    "tento_alert01",   "tento_alert02",      "tento_alert03",   "tento_alert04",
    "tento_alert05",   "tento_alert06",      "tento_alert07",   "title_licensed",
};

namespace {

constexpr float kFadeStep = 1.0f / 30.0f;
constexpr int kHoldFrames = 120;

enum LogoStep : std::uint8_t {
    kMakerIn = 12,
    kMakerHold = 13,
    kMakerOut = 14,
    kTeamIn = 15,
    kTeamHold = 16,
    kTeamOut = 17,
};

// The list and the sprite live in the program image: sprites and lists hold
// 32-bit pointers.
qzTexName g_logoNames[kBootLogoPictures];
qzTexList g_logoList = {g_logoNames, kBootLogoPictures};
// Three 511 x 511 cells over the whole of pictures 0 to 2, and the licence
// line of picture 11.
qzSpritePart g_cells[4] = {
    {511, 511, 0, 0, 0, 0, 255, 255, 0, 0},
    {511, 511, 0, 0, 0, 0, 255, 255, 1, 0},
    {511, 511, 0, 0, 0, 0, 255, 255, 2, 0},
    {255, 31, 0, 0, 0, 0, 255, 248, 11, 0},
};
qzSprite g_logoSprite;
std::int32_t g_logoCell;
constexpr int kLogoSpriteFlags = kSpriteColored | kSpriteBlend;

void LogoListPrepare() {
    for (int i = 0; i < kBootLogoPictures; ++i) g_logoNames[i] = {kBootLogoPictureNames[i], 0, nullptr};
}

void BootLogoDestructor(Task*) {
    qzTexListRelease(&g_logoList);
    BootLogoDone = 1;
}

// The logo cell centred, its colour the fade value with the alpha kept at 1
// (the logo is opaque over black; the fade darkens it).
void BootLogoDraw(Task*) {
    float saved[4];
    for (int i = 0; i < 4; ++i) saved[i] = ConstantColor[i];
    const std::uint32_t savedAnd = qzMaterialAndMask, savedOr = qzMaterialOrMask;
    for (float& c : ConstantColor) c = BootLogoFade;
    ConstantColor[0] = 1.0f;
    qzSpriteDraw(g_logoCell, &g_logoSprite, -1.0f, kLogoSpriteFlags);
    for (int i = 0; i < 4; ++i) ConstantColor[i] = saved[i];
    qzMaterialAndMask = savedAnd;
    qzMaterialOrMask = savedOr;
}

} // namespace

void BootLogoProlog() { ModuleDescriptorSet(&BootLogoDescriptor); }

void BootLogoExec(Task* task) {
    EntityData* e = task->entity;
    if (!task->destructor) task->destructor = BootLogoDestructor;
    switch (e->action) {
    case kMakerIn:
        task->display = BootLogoDraw;
        e->command = AssetRegion != 0 ? 1 : 0;
        if (GamePads[0].pressed & kPadStart) BootLogoFade = 1.0f;
        if (!ValueApproachStep(&BootLogoFade, 1.0f, kFadeStep)) {
            BootLogoHold = 0;
            e->action = kMakerHold;
        }
        break;
    case kMakerHold:
    case kTeamHold:
        if (++BootLogoHold >= kHoldFrames) e->action = e->action == kMakerHold ? kMakerOut : kTeamOut;
        break;
    case kMakerOut:
        if (!ValueApproachStep(&BootLogoFade, 0.0f, kFadeStep)) {
            e->command = 2;
            e->action = kTeamIn;
        }
        break;
    case kTeamIn:
        if (!ValueApproachStep(&BootLogoFade, 1.0f, kFadeStep)) {
            BootLogoHold = 0;
            e->action = kTeamHold;
            RowTableLookup(17);
        }
        break;
    case kTeamOut:
        if (!ValueApproachStep(&BootLogoFade, 0.0f, kFadeStep)) {
            QXVLoadingTipsLoad(TextLanguage);
            TaskDelete(task);
            return;
        }
        break;
    default:
        break;
    }
    g_logoCell = e->command;
}

void BootLogoLoad() {
    BootLogoDone = 0;
    SystemModuleStart();
    QXVFogSet(0, 0.0f, 0.0f, 0);
    if (LogoKind != 1) return;
    for (qzSpritePart& cell : g_cells) {
        cell.anchorX = static_cast<std::int16_t>(cell.width / 2);
        cell.anchorY = static_cast<std::int16_t>(cell.height / 2);
    }
    LogoListPrepare();
    TexlistLoad("qelalogo", &g_logoList);
    g_logoSprite = {};
    g_logoSprite.x = 320.0f;
    g_logoSprite.y = 240.0f;
    g_logoSprite.scaleX = g_logoSprite.scaleY = 1.0f;
    g_logoSprite.texList = &g_logoList;
    g_logoSprite.parts = g_cells;
    g_logoCell = 0;
    Task* task = TaskCreateWithWork(kTaskEntity, 2, BootLogoExec, "execQelalogo");
    BootLogoFade = 0.0f;
    if (task) task->entity->action = kMakerIn;
}

void BootLogoFree() {
    SeStopAll();
    VoiceStopAll();
    AdxTaskEnd();
    SoundPaused = 0;
    TaskDeleteAll();
}

int BootLogoHook() {
    PadsUpdate();
    for (int level = 0; level <= 5; ++level) TaskRunLevel(level);
    FrameDisplay();
    if (BootLogoDone) return 1;
    return SoftResetCheck() ? -2 : 0;
}
