// The bubble task: drift, wobbling rise and end; an additive sprite.
#include "src/petworld/al_toy/alo_shabon.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "src/core/task.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/world/move.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kBlendAdditive = 0x84000000u;

// Swaps only the blend bits of the current material and keeps its other attributes; without a
// current material it does nothing.
void Blend(std::uint32_t code) {
    if (!qzCurrentMaterial) return;
    std::uint32_t& attr = qzCurrentMaterial->attr;
    attr = (attr & ~kMaterialBlendMask) | code;
}

} // namespace

void ALO_CreateBubble(const qzVector* position, const qzVector* velocity) {
    Task* task = TaskCreateWithWork(kTaskEntity, 4, AL_BubbleExec, "ALO_ShabonExecutor");
    if (!task) return;
    if (!task->entity) {
        TaskDelete(task);
        return;
    }
    task->display = AL_BubbleDisplay;
    EntityData* e = task->entity;
    if (MoveWork* m = MoveWorkCreate(task)) {
        m->gravity = 0.0f;
        m->probeHeight = 3.0f;
        m->groundRestitution = 0.8f;
        m->friction = 0.7f;
        if (velocity) m->velocity = *velocity;
    }
    if (position) e->pos = *position;
    // The random yaw is the starting phase of the wobble in AL_BubbleExec, so bubbles blown
    // together do not bob in step.
    e->rot.y = static_cast<std::int32_t>(platform::crt::Rand01() * 65536.0f);
}

void AL_BubbleExec(Task* task) {
    EntityData* e = task->entity;
    auto* m = static_cast<MoveWork*>(task->work2);
    // By this damping alone a speed of 1 falls below 0.05 after 29 frames; the small drift left
    // over is then kept.
    if (m && qzVecLength(&m->velocity) > 0.05f) {
        m->velocity.x *= 0.9f;
        m->velocity.y *= 0.9f;
        m->velocity.z *= 0.9f;
    }
    if (++e->counter > kBubbleFrames) {
        TaskSetDeleted(task);
        return;
    }
    // The height changes by -0.01 to 0.03 a frame, 0.01 on average. The phase gains 256 of 65536
    // units a frame, so one wobble takes 256 frames and lifts the bubble about 2.56.
    e->pos.y += std::sin(static_cast<float>(e->rot.y) * kQzRadPerAng) * 0.02f + 0.01f;
    e->rot.y += 256;
    if (m) MoveIntegrate(task);
}

void AL_BubbleDisplay(Task* task) {
    const EntityData* e = task->entity;
    qzTexList* list = AL_FindTexList("AL_TOY");
    if (!list) return;
    static const qzSpritePart kPart = {8, 8, 4, 4, 0, 0, 255, 255, 0, 0};
    qzSprite sprite{};
    sprite.scaleX = sprite.scaleY = 0.2f;
    sprite.texList = list;
    sprite.parts = &kPart;
    qzTexListSetCurrent(list);
    Blend(kBlendAdditive);
    std::fill(ConstantColor, ConstantColor + 4, 1.0f);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzSpriteDrawEx(0, &sprite, kSpriteColored | kSpriteBlend);
        qzMtxPop();
    }
    // The constant colour and the material are shared with other drawing, so both are set back
    // even when the matrix push failed and no sprite was drawn.
    std::fill(ConstantColor, ConstantColor + 4, 0.0f);
    Blend(kMaterialBlendAlpha);
}
