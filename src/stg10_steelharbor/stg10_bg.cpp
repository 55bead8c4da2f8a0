// Stage 10's background task "BgExec": it draws the sky dome and the sea
// about the camera, holds the sea still while the rocket climbs and switches
// to the far fog once the rocket is high.
#include "src/stg10_steelharbor/stg10_bg.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/adx.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_fog.h"
#include "src/stage_kit/harbour/stg10_sea.h"

// Means something only while kSeaFrozen is set. Stage10BgDisplay stores it before raising that
// flag, so the sorted pass cannot meet the flag without a position.
qzVector SeaFrozenPosition;

namespace {

constexpr float kSeaDepth = -329.058f;

// The rocket's state and counter (state 0 without a rocket).
int MissileState() {
    // Both pointers are checked here, so a non-zero result also tells Stage10BgExec that it may
    // read the entity's counter.
    return Stage10MissileSlot && Stage10MissileSlot->entity ? Stage10MissileSlot->entity->action : 0;
}

// Follows the camera in x and z at a fixed height: a camera at (500, 90, -200) gives (500, -0.1,
// -200). Without a view it falls back to the origin.
qzVector SeaPosition() {
    const CameraView* view = CameraViews[CameraViewIndex];
    return view ? qzVector{view->position.x, -0.1f, view->position.z} : qzVector{0.0f, -0.1f, 0.0f};
}

} // namespace

Task* Stage10BgStart() {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, Stage10BgExec, "BgExec");
    if (!task) return nullptr;
    task->display = Stage10BgDisplay;
    task->displaySorted = Stage10BgDisplaySorted;
    task->destructor = NullTaskFunc;
    return task;
}

void Stage10BgExec(Task* task) {
    EntityData* e = task->entity;
    RippleUpdate(0.0f, 0.0f);
    const int state = MissileState();
    if (state != 0) {
        SeaWaveCap = 800.0f;
        // Asks for the freeze once only. With either flag already up, the stored position is left
        // alone.
        if (!(e->command & (kSeaFrozen | kSeaFreezeRequest))) e->command |= kSeaFreezeRequest;
        if ((state == 3 || state == 5) && Stage10MissileSlot->entity->counter > 240) {
            // Far mode replaces both freeze flags: 0x2 becomes 0x1. It lasts until the rocket's
            // state is 0 again, when the whole byte is cleared.
            e->command = static_cast<std::uint8_t>((e->command & ~(kSeaFrozen | kSeaFreezeRequest)) | kSeaFarMode);
            SeaWaveCap = 2000.0f;
        }
    } else {
        e->command = 0;
        SeaWaveCap = 0.0f;
    }
    if (StageFrameCounter < 10) BgmSetName("m_harb1.adx");
}

bool Stage10SkyDrawn(const Task* background, float cameraY) {
    return !(background->entity->command & kSeaFarMode) && cameraY < kSkyCeiling;
}

void Stage10BgDisplay(Task* task) {
    EntityData* e = task->entity;
    const qzVector sea = SeaPosition();
    // Handled before the far-mode return, so a pending request is always answered.
    if (e->command & kSeaFreezeRequest) {
        SeaFrozenPosition = sea;
        e->command = static_cast<std::uint8_t>((e->command & ~kSeaFreezeRequest) | kSeaFrozen);
    }
    if (e->command & kSeaFarMode) {
        FogControl.current = Stage10Sea.fogB;
        return;
    }
    qzFogSwitch(0);
    const CameraView* view = CameraViews[CameraViewIndex];
    // The push comes last in the condition, so the matrix is pushed only when the sky is drawn and
    // the pop below always matches it.
    if (Stage10Sea.sky && Stage10SkyDrawn(task, view ? view->position.y : 0.0f) && qzMtxPush()) {
        qzTexListSetCurrent(Stage10Sea.skyTextures);
        qzMtxTranslateOrTop(nullptr, sea.x, sea.y, sea.z);
        qzObjectDraw(Stage10Sea.sky);
        qzMtxPop();
    }
    FogControl.current = Stage10Sea.fogA;
    qzFogSwitch(1);
}

void Stage10BgDisplaySorted(Task* task) {
    const EntityData* e = task->entity;
    if (e->command & kSeaFarMode) return;
    const qzVector at = (e->command & kSeaFrozen) ? SeaFrozenPosition : SeaPosition();
    if (!qzMtxPush()) return;
    // With the next translation the surface lies at -0.1 - 0.5 - 329.058 = -329.658.
    qzMtxTranslateOrTop(nullptr, at.x, at.y - 0.5f, at.z);
    qzMtxTranslateOrTop(nullptr, 0.0f, kSeaDepth, 0.0f);
    SeaSurfaceDraw();
    qzMtxPop();
}
