// Stage 04's background task "BgExec": which cameras stand low in the valley,
// the sky dome and the cloud layer turning at their own rates (on through a
// freeze), drawn about the camera with the fog off.
#include "src/stg04_FogJungle/stg04.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"

Task* Stage04Background;

namespace {

constexpr int kLastFrame = 13;
constexpr std::int32_t kCloudTurn = 6; // A
constexpr std::int32_t kSkyTurn = 8;   // B

bool ViewHidden(int view) {
    return (PoseDisplayMode == 1 && view == 0) || (PoseDisplayMode == 2 && view == 1) || PoseDisplayMode == 3;
}

void BgDestroy(Task* task) {
    if (Stage04Background == task) Stage04Background = nullptr;
}

// The cloud layer's one-entry list: its entry is the current cloud picture of
// the background list (the entries after the sky's own).
qzTexList g_cloudList;

} // namespace

bool Stage04InValley(float x, float y) {
    return x > kStage04ValleyX && y < kStage04ValleyY;
}

int Stage04CloudPicture(std::uint32_t stageFrames) {
    return static_cast<int>((stageFrames / 2) % kStage04CloudPictures);
}

Task* Stage04BgStart() {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, Stage04BgExec, "BgExec");
    if (!task) return nullptr;
    task->display = Stage04BgDisplay;
    task->displaySorted = Stage04BgDisplaySorted;
    task->destructor = BgDestroy;
    Stage04Background = task;
    return task;
}

void Stage04BgExec(Task* task) {
    EntityData* e = task->entity;
    for (int i = 0; i < 2; ++i) {
        const CameraView* view = CameraViews[i];
        if (!view) break;
        const auto bit = static_cast<std::uint8_t>(1u << i);
        if (Stage04InValley(view->position.x, view->position.y))
            e->action |= bit;
        else
            e->action &= static_cast<std::uint8_t>(~bit);
    }
    e->counter = e->counter >= kLastFrame ? 0 : static_cast<std::uint16_t>(e->counter + 1);
    e->rot.x += kCloudTurn;
    e->rot.y += kSkyTurn;
}

void Stage04BgDisplay(Task*) {
    if (ViewHidden(CameraViewIndex)) return;
    FogOnFlag = 0;
    if (!FogSuppressed) QXVFogSet(0, qzFog.near, qzFog.far, qzFog.colour);
}

void Stage04BgDisplaySorted(Task* task) {
    const int view = CameraViewIndex;
    if (ViewHidden(view) || view < 0 || view >= kCameraMax || !CameraViews[view]) return;
    const EntityData* e = task->entity;
    const CameraView* camera = CameraViews[view];
    const bool low = view < 8 && (e->action & (1u << view));
    qzFogSwitch(0);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, camera->position.x, low ? -kStage04ValleyDrop : 0.0f,
                            camera->position.z);
        qzTexListSetCurrent(&Stage04BackgroundTexList);
        if (Stage04Models.sky && qzMtxPush()) {
            qzMtxRotYOrTop(nullptr, e->rot.y);
            qzChunkModelDrawCached(Stage04Models.sky);
            qzMtxPop();
        }
        const std::uint32_t pictures = Stage04BackgroundTexList.count;
        if (Stage04Models.cloud && pictures > 0 && qzMtxPush()) {
            // Picture n of the layer is entry 1 + n, wrapped into the list.
            const std::uint32_t entry =
                (1u + static_cast<std::uint32_t>(Stage04CloudPicture(StageFrameCounter))) % pictures;
            g_cloudList.textures = Stage04BackgroundTexList.textures.get() + entry;
            g_cloudList.count = 1;
            qzTexListSetCurrent(&g_cloudList);
            qzMtxRotYOrTop(nullptr, e->rot.x);
            qzObjectTraverse(Stage04Models.cloud, qzChunkModelCallback);
            qzMtxPop();
        }
        qzMtxPop();
    }
    qzFogSwitch(1);
}
