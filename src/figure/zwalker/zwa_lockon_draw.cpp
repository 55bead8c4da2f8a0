// The walkers' weapon drawing: the lock-on reticle with its lock number, the
// homing laser's glow and the growing blast at its end.
#include "src/figure/zwalker/zwa_lockon.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/viewport.h"
#include "src/effect/ef_drawservice.h"
#include "src/figure/figure_draw.h"
#include "src/figure/zwalker/zwa_eff.h"
#include "src/figure/zwalker/zwalker.h"
#include "src/hud/hud.h"
#include "src/hud/score.h"

namespace {

WalkerLockMarker* MarkerOf(Task* task) { return static_cast<WalkerLockMarker*>(task->work4); }

// A new lock shrinks from three times its size over six frames.
constexpr float kReticleScale[8] = {1.0f, 3.0f, 2.0f, 1.7f, 1.4f, 1.2f, 1.1f, 1.0f};

// The reticle (WALKTEX 0), its bracket (WALKTEX 1) and the ten digits of the
// HUD's number list, each centred on its point.
const qzSpritePart kReticleParts[2] = {{32, 32, 16, 16, 0, 0, 255, 255, 0, 0}, {32, 32, 16, 16, 0, 0, 255, 255, 1, 0}};
const qzSpritePart kDigitParts[10] = {
    {24, 24, 12, 12, 0, 0, 255, 255, 0, 0}, {24, 24, 12, 12, 0, 0, 255, 255, 1, 0},
    {24, 24, 12, 12, 0, 0, 255, 255, 2, 0}, {24, 24, 12, 12, 0, 0, 255, 255, 3, 0},
    {24, 24, 12, 12, 0, 0, 255, 255, 4, 0}, {24, 24, 12, 12, 0, 0, 255, 255, 5, 0},
    {24, 24, 12, 12, 0, 0, 255, 255, 6, 0}, {24, 24, 12, 12, 0, 0, 255, 255, 7, 0},
    {24, 24, 12, 12, 0, 0, 255, 255, 8, 0}, {24, 24, 12, 12, 0, 0, 255, 255, 9, 0}};

// The blast's models by the laser's age, the fox's walker's set and the
// others' (their pictures come with the walker's data).
constexpr int kFoxBlastModels[4] = {328, 329, 330, 331};
constexpr int kBlastModels[4] = {273, 274, 275, 276};
// The six copies: a fixed turn each, and the size against the radius.
constexpr std::int32_t kBlastTurns[6][3] = {{0, 0, 0},          {0x4000, 0, 0},      {0, 0x4000, 0x2000},
                                            {0x2000, 0x6000, 0}, {0x6000, 0x2000, 0x4000}, {0x1000, 0x3000, 0x5000}};
constexpr float kBlastGrowth[6] = {5.0f, 0.0f, -6.0f, -15.0f, -15.0f, 5.0f};

bool Deleted(const Task* task) { return !task->exec || task->exec == TaskDelete; }

// The marker's number among the valid markers of its chain (1-based), and
// whether valid markers follow it.
int LockNumber(Task* marker, bool* followed) {
    Task* first = marker;
    while (MarkerOf(first)->previous) first = MarkerOf(first)->previous;
    int n = 0;
    for (Task* m = first; m; m = MarkerOf(m)->next) {
        if (WalkerLockTargetValid(MarkerOf(m)->target)) ++n;
        if (m == marker) break;
    }
    *followed = false;
    for (Task* m = MarkerOf(marker)->next; m && !*followed; m = MarkerOf(m)->next)
        *followed = WalkerLockTargetValid(MarkerOf(m)->target) != 0;
    return n;
}

void DrawPart(qzTexList* list, const qzSpritePart* parts, int part, float x, float y, float scale, float depth,
              int flags) {
    qzSprite sprite = {};
    sprite.x = x;
    sprite.y = y;
    sprite.scaleX = sprite.scaleY = scale;
    sprite.texList = list;
    sprite.parts = parts;
    qzSpriteDraw(part, &sprite, depth, flags);
}

// The reticle over the marker's target, with the lock number of a valid target.
void DrawReticle(Task* task, const WalkerWork* owner) {
    WalkerLockMarker* m = MarkerOf(task);
    qzVector view;
    qzPointTransformTop(&m->targetPoint, &view);
    // Behind the camera (and in the eye's own plane, where it has no place
    // on the screen) nothing is drawn.
    if (view.z > 0.0f || view.z == 0.0f) return;
    // The point on the screen of the current view, which in split screen is
    // one player's half; the reticle is then drawn with the whole screen
    // opened, so that its number is not cut at the half's edge.
    const float a = qzCurrentScreen.distance / -view.z;
    const float x = qzCurrentScreen.cx + view.x * a * qzCurrentScreen.aspectX;
    const float y = qzCurrentScreen.cy - view.y * a * qzCurrentScreen.aspectY;
    const float depth = view.z * 0.0001f - 3.0f;
    const bool split = SplitScreen != 0;
    if (split) {
        ViewportSave();
        ViewportReset();
    }
    const std::uint32_t attr = qzCurrentMaterial ? qzCurrentMaterial->attr : 0;
    qzSetBlendPreset(8, 0);
    qzSetBlendPreset(10, 1);
    DrawPart(owner->walkTexList, kReticleParts, 0, x, y, kReticleScale[m->age & 7], depth, 0x30);
    if (WalkerLockTargetValid(m->target)) {
        DrawPart(owner->walkTexList, kReticleParts, 1, x + 32.0f, y, 1.0f, depth, 0x30);
        bool followed = false;
        const int n = LockNumber(task, &followed);
        const float saved[4] = {ConstantColor[0], ConstantColor[1], ConstantColor[2], ConstantColor[3]};
        ConstantColor[0] = 1.0f;
        ConstantColor[1] = 2.0f;
        ConstantColor[2] = ConstantColor[3] = followed ? 2.0f : 0.0f;
        float at = x + 48.0f;
        if (n >= 10) {
            DrawPart(HudTexList, kDigitParts, n / 10 % 10, at, y, 1.0f, depth, 0x22);
            at += 24.0f;
        }
        DrawPart(HudTexList, kDigitParts, n % 10, at, y, 1.0f, depth, 0x22);
        for (int i = 0; i < 4; ++i) ConstantColor[i] = saved[i];
    }
    if (qzCurrentMaterial) qzCurrentMaterial->attr = attr;
    if (split) ViewportRestore();
}

} // namespace

int WalkerBlastAlpha(float ratio) {
    if (ratio <= 0.5f) return 255;
    if (ratio <= 0.82f) return static_cast<int>((0.82f - ratio) * 207.0f / 0.32f + 48.0f);
    return 48;
}

int WalkerSparkPicture(const WalkerWork* w) {
    if (!w || !(w->head.upgradeBits & 0x400100u)) return 3;
    return w->head.characterId == 7 ? 51 : 4;
}

void WalkerLockMarkerDisplay(Task* task) {
    WalkerLockMarker* m = MarkerOf(task);
    const WalkerWork* owner = m ? WalkerOwner(m->player) : nullptr;
    if (!HudVisible || Deleted(task) || StageFrameCounter < 5 || EventHoldMask != 0 || !owner ||
        !owner->walkTexList)
        return;
    const int fog = FogOnFlag;
    if (fog) qzFogSwitch(0);
    DrawReticle(task, owner);
    if (fog) qzFogSwitch(1);
}

void WalkerHomingLaserDisplay(Task* task) {
    WalkerLockMarker* m = MarkerOf(task);
    const WalkerWork* owner = m ? WalkerOwner(m->player) : nullptr;
    if (!owner) return;
    const int fog = FogOnFlag;
    if (fog) qzFogSwitch(0);
    WalkerBlendAdditive();
    WalkerEffectSprite(m->player, WalkerSparkPicture(owner), &task->entity->pos, 0.5f, 0, 0xFFFFFFFFu);
    WalkerBlendOrdinary();
    if (fog) qzFogSwitch(1);
    WalkerLockMarkerDisplay(task);
}

void WalkerLaserBlastDisplay(Task* task) {
    WalkerLockMarker* m = MarkerOf(task);
    const WalkerWork* owner = m ? WalkerOwner(m->player) : nullptr;
    const EntityData* e = task->entity;
    if (!owner || e->scale.y <= 0.0f) return;
    const float r = e->scale.x;
    const std::uint32_t colour = static_cast<std::uint32_t>(WalkerBlastAlpha(r / e->scale.y)) << 24 | 0xFFFFFFu;
    const int* models = owner->head.physicsKind == 6 ? kFoxBlastModels : kBlastModels;
    const int fog = FogOnFlag;
    if (fog) qzFogSwitch(0);
    qzTexListSetCurrent(owner->texList);
    for (int i = 0; i < 6; ++i) {
        const qzObject* object = FigureSlot(models[(e->index + i) & 3]);
        const float size = r + kBlastGrowth[i];
        if (!object || !object->model || size <= 0.0f || !qzMtxPush()) continue;
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotZYX(qzMatrixStack.top, kBlastTurns[i][2], kBlastTurns[i][1], kBlastTurns[i][0]);
        qzMtxScale(size, size, size);
        DrawChunkModelVertexColour(colour, static_cast<qzChunkModel*>(object->model.get()));
        qzMtxPop();
    }
    if (fog) qzFogSwitch(1);
}
