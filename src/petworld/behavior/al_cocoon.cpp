// The cocoon task: its states (growing in, darkening while closed, holding,
// fading out after it opens, shrinking away) and its model from the data
// library's object list.
#include "src/petworld/world/pet_light.h"
#include "src/petworld/behavior/al_cocoon.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "platform/arena/ptr32.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/kit/al_draw_model.h"

#include <algorithm>

namespace {

// Wraps a creature in a cocoon that runs as a child task with a small state machine.
// AL_CocoonCreate starts it, AL_CocoonExec advances state, scale and alpha, and AL_CocoonDisplay
// draws from them. States 0 to 3 follow on by themselves; 3 holds until AL_CocoonOpen sets 4,
// after which the cocoon fades, shrinks and deletes itself. Creature work and cocoon work refer to
// each other, and the destructor clears the creature's side.
constexpr const char* kSource = "petworld/al_cocoon";
constexpr float kWrapFrames = 1800.0f;
constexpr float kFadeFrames = 900.0f;

Task* OwnerOf(Task* cocoon) {
    const AL_CocoonWork* w = AL_GetCocoonWork(cocoon);
    return w ? w->owner : nullptr;
}

} // namespace

AL_CocoonWork* AL_GetCocoonWork(Task* cocoon) {
    return cocoon ? static_cast<AL_CocoonWork*>(cocoon->work4) : nullptr;
}

Task* AL_CocoonCreate(Task* task, int kind) {
    VobiWork* vw = AL_GetVobiWork(task);
    if (!vw) return nullptr;
    // A creature has one cocoon at a time; asking again returns the present one and ignores the
    // new kind.
    if (vw->cocoon) return vw->cocoon;
    Task* cocoon = TaskCreateChild(kTaskEntity, AL_CocoonExec, task);
    if (!cocoon) return nullptr;
    auto* w = static_cast<AL_CocoonWork*>(MemCallocTagged(1, sizeof(AL_CocoonWork), kSource, __LINE__));
    if (!w) {
        // The destructor is not set yet, so this delete does not run AL_CocoonDestroy.
        TaskDelete(cocoon);
        return nullptr;
    }
    cocoon->work4 = w;
    cocoon->display = AL_CocoonDisplay;
    cocoon->destructor = AL_CocoonDestroy;
    w->kind = static_cast<std::uint8_t>(std::clamp(kind, 0, kCocoonKinds - 1));
    w->owner = task;
    w->position = task->entity->pos;
    vw->cocoon = cocoon;
    return cocoon;
}

void AL_CocoonOpen(Task* task) {
    VobiWork* vw = AL_GetVobiWork(task);
    // The fade in state 4 uses the negative step stored when state 2 ended, so it relies on the
    // cocoon having reached state 3.
    if (AL_CocoonWork* w = vw ? AL_GetCocoonWork(vw->cocoon) : nullptr) w->state = 4;
}

void AL_CocoonExec(Task* cocoon) {
    AL_CocoonWork* w = AL_GetCocoonWork(cocoon);
    if (!w) return;
    if (w->owner && w->owner->entity) w->position = w->owner->entity->pos;
    switch (w->state) {
    case 0:
        w->alpha = 0.1f;
        w->state = 1;
        break;
    case 1:
        // Closes a fifth of the gap each frame: 0.2, 0.36, 0.488 and so on, passing 0.99 on the
        // 21st frame. The sum would only creep toward 1, so it is snapped there.
        w->scale += (1.0f - w->scale) * 0.2f;
        if (w->scale > 0.99f) {
            w->scale = 1.0f;
            w->alphaStep = 0.9f / kWrapFrames;
            w->state = 2;
        }
        break;
    case 2:
        // Rising from 0.1 by 0.9 / 1800 = 0.0005 a frame, this takes about 1,800 frames.
        w->alpha += w->alphaStep;
        if (w->alpha > 1.0f) {
            w->alpha = 1.0f;
            w->alphaStep = -0.9f / kFadeFrames;
            w->state = 3;
        }
        SePlayTimedAt(0x101C, cocoon, &w->position.x, 1, 251, 60);
        break;
    case 4:
        w->alpha += w->alphaStep;
        if (w->alpha < 0.1f) {
            w->alpha = 0.1f;
            SePlayAt(0x101D, &w->position.x, cocoon, 1, 251);
            w->state = 5;
        }
        break;
    case 5:
        w->scale *= 0.8f;
        // From a scale of 1 this is reached on the 11th frame, at about 0.086.
        if (w->scale < 0.1f) TaskDelete(cocoon);
        break;
    default:
        break;
    }
}

void AL_CocoonDisplay(Task* cocoon) {
    const AL_CocoonWork* w = AL_GetCocoonWork(cocoon);
    if (!w) return;
    const qzObject* model = AL_CocoonObject(w->kind);
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, w->position.x, w->position.y, w->position.z);
    if (Task* owner = OwnerOf(cocoon); owner && owner->entity) qzMtxRotYOrTop(nullptr, owner->entity->rot.y);
    const float s = 1.4f * w->scale;
    qzMtxScale(s, s, s);
    const bool translucent = w->alpha < 1.0f;
    // ConstantColor is shared drawing state, so its old value is put back once the model is drawn.
    const float savedAlpha = ConstantColor[0];
    if (translucent) {
        // The pet drawing raises each material's alpha by this offset: 0
        // keeps the model as it is, -1 takes it out.
        ConstantColor[0] = w->alpha - 1.0f;
        qzDepthStateTranslucent();
    }
    AL_ApplyObjectLight();
    AL_DrawObject(model);
    AL_ApplyDefaultLight();
    if (translucent) {
        ConstantColor[0] = savedAlpha;
        qzDepthStateOpaque();
    }
    qzMtxPop();
}

void AL_CocoonDestroy(Task* cocoon) {
    Task* owner = OwnerOf(cocoon);
    // The pointer is cleared only if it still names this cocoon; after that AL_CocoonCreate can
    // make a new one.
    if (VobiWork* vw = AL_GetVobiWork(owner); vw && vw->cocoon == cocoon) vw->cocoon = nullptr;
}

const qzObject* AL_CocoonObject(int kind) {
    if (kind < 0 || kind >= kCocoonKinds) return nullptr;
    const auto* list = static_cast<const Ptr32<qzObject>*>(DataLibGetSymbol("MayuObjectList"));
    if (!list) return nullptr;
    // Kind 2 needs room for three entries; a shorter list gives null instead of a read past its
    // end.
    if (DataLibRoom(list) < sizeof(Ptr32<qzObject>) * static_cast<std::size_t>(kind + 1)) return nullptr;
    return list[kind].get();
}
