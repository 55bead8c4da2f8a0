// The creature enemy's drawing: the form's model at the creature, posed by
// its motion (or morphed by its shape motion), with the animated body
// texture, and in the reaching and turret states with its arms applied, its
// joints and eyes captured and its eye glows drawn on the head.
#include "src/enemy/murak/e_murak.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/task.h"
#include "src/enemy/enemy_motion.h"
#include "src/world/stage_light.h"

namespace {

// The head: the root's last child.
const qzObject* HeadOf(const qzObject* root) {
    const qzObject* n = root ? root->child.get() : nullptr;
    while (n && n->sibling) n = n->sibling.get();
    return n;
}

// Whether the entry is drawn through its shape motion for this form.
bool UsesShape(int form, int entry) {
    switch (form) {
    case kMurakFloating: return true;
    case kMurakLarge:
    case kMurakLargeAlt: return entry == 5 || (entry >= 9 && entry <= 11);
    case kMurakCurling: return entry >= 14 && entry <= 16;
    default: return false;
    }
}

// The frame the eye glows are posed at; negative when they are not drawn.
float EyeGlowFrame(int state, const EnemyWork* w) {
    if (state == kMurakTurret) return w->auxV1.z > 0.0f ? w->auxV1.z : -1.0f;
    const int entry = w->motion.current;
    const bool lasers = entry == 2 || entry == 3 || (entry == 7 && state == kMurakFloatReach);
    const float f = w->motion.frame;
    if (!lasers || f < 0.0f || f >= kMurakEyeGlowFrames) return -1.0f;
    return 3.0f * f;
}

void DrawEyeGlows(const qzMatrix& head, float frame) {
    const qzObject* glow = MurakModels.eyeGlow;
    if (!glow) return;
    static constexpr qzVector kEyes[2] = {kMurakEyeGlowA, kMurakEyeGlowB};
    for (const qzVector& at : kEyes) {
        if (!qzMtxPushCopy(&head)) return;
        qzMtxTranslateOrTop(nullptr, at.x, at.y, at.z);
        qzMtxRotZOrTop(nullptr, kMurakEyeGlowTurnZ);
        qzMtxRotYOrTop(nullptr, kMurakEyeGlowTurnY);
        qzMtxRotXOrTop(nullptr, kMurakEyeGlowTurnX);
        qzObjectDrawShapeMotionClipped(MurakModels.eyeGlowMotion, MurakModels.eyeGlowShape, glow, frame);
        qzMtxPop();
    }
}

} // namespace

std::uint16_t* MurakTextureWord(const qzObject* node) {
    auto* model = node ? static_cast<qzChunkModel*>(node->model.get()) : nullptr;
    std::uint16_t* p = model ? model->plist.get() : nullptr;
    const std::size_t words = p ? qzPolyListWords(p) : 0;
    for (std::size_t i = 0; i < words;) {
        const int type = p[i] & 0xFF;
        if (type == kQzPolyChunkEnd) break;
        if (type >= kQzPolyTinyFirst && type <= kQzPolyTinyLast) return i + 1 < words ? &p[i + 1] : nullptr;
        if (type < kQzPolyTinyFirst) {
            i += 1;
        } else {
            if (i + 1 >= words) break;
            i += 2u + p[i + 1];
        }
    }
    return nullptr;
}

void MurakDisplay(Task* task) {
    const EntityData* e = task->entity;
    const auto* w = static_cast<const EnemyWork*>(task->work2);
    auto* m = static_cast<MurakWork*>(task->work4);
    if (!w || !m) return;
    const qzObject* model = w->motion.object;
    if (!model) return;
    const int form = e->command;
    const int state = e->action;
    const bool reaching = state == kMurakReach || state == kMurakFloatReach;
    const bool capture = reaching || state == kMurakTurret;

    const std::int32_t stageLight = CurrentLightSlot;
    ApplyLight(9);
    if (MurakTexSlot.list) qzTexListSetCurrent(MurakTexSlot.list);
    // The creature is drawn without the forced attribute 0x1000; both
    // material masks go back as they were after it.
    const std::uint32_t andMask = qzMaterialAndMask, orMask = qzMaterialOrMask;
    qzMaterialOrMask &= ~0x1000u;
    if (reaching && m->model) MurakArmsApply(m);
    if (qzMtxPush()) {
        if (capture) {
            MurakCaptureBegin(m, HeadOf(model));
            qzNodeCallbackSet(MurakJointCapture);
        }
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y + 0x8000);
        if (form == kMurakCeilingTurretAim || form == kMurakCeilingTurretLevel) qzMtxRotZOrTop(nullptr, 0x8000);
        if (form == kMurakHanging) {
            qzMtxRotZOrTop(nullptr, 0x8000);
            qzMtxRotYOrTop(nullptr, 0x8000);
        }
        std::uint16_t* word = MurakTextureWord(model);
        const std::uint16_t saved = word ? *word : 0;
        if (word) *word = static_cast<std::uint16_t>((saved & 0xC000u) | ((m->animCounter / 2 + 4) & 0x3FFF));
        const EnemyMotionCtrl& mo = w->motion;
        const int entry = mo.current;
        const bool shaped = entry >= 0 && entry < kMurakMotions && mo.mode != kEnemyMotionBlending &&
                            UsesShape(form, entry) && MurakModels.shapes[entry] && mo.table && mo.table[entry].motion;
        if (shaped)
            qzObjectDrawShapeMotionClipped(mo.table[entry].motion, MurakModels.shapes[entry], model, mo.frame);
        else
            EnemyMotionDraw(model, mo);
        if (word) *word = saved;
        if (capture) {
            qzNodeCallbackSet(nullptr);
            qzMatrix head;
            const float glowFrame = EyeGlowFrame(state, w);
            if (glowFrame >= 0.0f && MurakCapturedHead(&head)) DrawEyeGlows(head, glowFrame);
            MurakCaptureEnd();
        }
        qzMtxPop();
    }
    qzMaterialAndMask = andMask;
    qzMaterialOrMask = orMask;
    ApplyLight(stageLight);
}
