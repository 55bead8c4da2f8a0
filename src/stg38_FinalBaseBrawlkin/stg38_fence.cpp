// Stage 38's two beam fences: a solid wall drawn as a flickering beam until
// its switch is pressed; then a short camera cut shows it fading out and the
// way is free for the rest of the stage.
#include <cstring>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/object/o_switch.h"
#include "src/player/player_control.h"
#include "src/stg38_FinalBaseBrawlkin/stg38.h"
#include "src/world/land.h"

namespace {

// Runs both beam fences through one small state machine, with the differences between them kept in
// kFences. A closed fence registers its collision box each frame until its switch is on; Open then
// moves the camera to the fence and the opening count begins. Exec advances state and count, which
// live in the task, and the display reads them to flicker or fade the beam. Fence 1 first shows
// the saved view again and drops its camera level a frame later, ending in kOpen. Fence 2 drops
// the level at once and stays in kRelease, where nothing more happens for it.
enum FenceState : std::uint8_t { kClosed = 0, kOpening = 1, kRelease = 2, kOpen = 3 };

// One row per fence, holding all that the shared functions need to tell the two apart.
struct FenceStyle {
    // Also selects the special cases: the saved camera for 1, the drawing offset for 2.
    int fence;       // 1 or 2
    int switchEntry; // the switch whose bit 0 opens it
    qzVector centre; // of its collision box
    qzVector eye, look;
};
// The second centre lies 70 higher and 650 further along negative z than the first. Display moves
// the shared model by the same (0, 70, -650), so box and picture must be changed together.
constexpr FenceStyle kFences[2] = {
    {1, 1, {0.0f, 310.0f, -255.0f}, {50.0f, 360.0f, -155.0f}, {0.0f, 310.0f, -255.0f}},
    {2, 3, {0.0f, 380.0f, -905.0f}, {0.0f, 400.0f, -705.0f}, {0.0f, 360.0f, -905.0f}},
};

// Fence 1's saved camera while it opens.
qzVector g_savedEye, g_savedLook;

// Returns a reference, so the same helper reads and sets the state; CounterOf works alike.
std::uint8_t& StateOf(Task* task) { return task->entity->command; }
std::int32_t& CounterOf(Task* task) { return task->spare1.i; }

void Open(Task* task, const FenceStyle& f) {
    if (f.fence == 1) {
        PlayerControlDisable(0);
        if (const CameraView* camera = CameraViews[0]) {
            // Must be read before the cut's own view is set up below, since this is the view to
            // return to.
            g_savedEye = camera->position;
            g_savedLook = camera->target;
        }
    }
    CounterOf(task) = 0;
    StateOf(task) = kOpening;
    // The cut gets a level above the current top, so the camera in use stays beneath it and
    // returns on release.
    const int level = CameraGetTopLevel(0) + 1;
    if (level < 16) CameraSetMode(0, level, kCamEasySet);
    // The top level is asked for again because the call before may have raised it.
    CameraSetAdjust(0, CameraGetTopLevel(0), 0);
    CameraWorkingView& rec = CameraEasySet[0];
    rec.form = 0;
    rec.position = f.eye;
    rec.target = f.look;
}

void Exec(Task* task, const FenceStyle& f) {
    switch (StateOf(task)) {
    case kClosed:
        // Being listed anew each frame is what keeps the fence solid; once the state leaves
        // kClosed the box is no longer added and the way is free. The add comes before the switch
        // test, so the frame that finds the switch on still has the box.
        CollisionListAdd(task);
        if (SwitchIsOn(f.switchEntry)) Open(task, f);
        return;
    case kOpening:
        // The count is raised first, so 119 updates return here and the 120th ends the cut.
        if (++CounterOf(task) < kBeamFenceOpenFrames) return;
        PlayerControlEnable(0);
        if (f.fence == 1) {
            CameraWorkingView& rec = CameraEasySet[0];
            // The cut's level is still active for this frame and now shows the earlier view; the
            // next update releases it.
            rec.position = g_savedEye;
            rec.target = g_savedLook;
            StateOf(task) = kRelease;
        } else {
            CameraReleaseLevel(0, CameraGetTopLevel(0));
            StateOf(task) = kRelease;
        }
        return;
    case kRelease:
        if (f.fence == 1) {
            CameraReleaseLevel(0, CameraGetTopLevel(0));
            StateOf(task) = kOpen;
        }
        return;
    default:
        return;
    }
}

// The fence's texture "kd_lk_un111": a one-entry view of the background list
// when the list holds it, else the whole list.
qzTexList g_fenceTexture;
void UseFenceTexture() {
    auto* bg = static_cast<qzTexList*>(DataLibGetSymbol("bgtex38"));
    if (!bg) return;
    // A list without a texture array ends the loop at once and falls through to the whole list.
    for (std::uint32_t i = 0; bg->textures && i < bg->count; ++i) {
        const char* name = bg->textures.get()[i].name.get();
        // Entries flagged as in memory are passed over before their name is compared as text.
        if (name && !(bg->textures.get()[i].attr & kTexNameInMemory) && std::strcmp(name, "kd_lk_un111") == 0) {
            // Points into the loaded list, and is set again at every draw, so it follows the list
            // the library holds at that time.
            g_fenceTexture.textures = platform::Ptr32<qzTexName>(bg->textures.get() + i);
            g_fenceTexture.count = 1;
            qzTexListSetCurrent(&g_fenceTexture);
            return;
        }
    }
    qzTexListSetCurrent(bg);
}

const qzObject* FenceModel() { return static_cast<const qzObject*>(DataLibGetSymbol("stg38_beamfence")); }

// While closed, odd frames draw the plain model and even frames a tinted one, which makes the
// flicker. While opening, just odd frames draw, with a tint that falls with the count.
void Display(Task* task, const FenceStyle& f) {
    const bool odd = (FrameCounter & 1u) != 0;
    const std::uint8_t state = StateOf(task);
    if (state == kClosed) {
        // The view test comes before the push, so a hidden fence leaves the matrix stack
        // untouched.
        if (!(LandViewMask[0] & 0x200002u) || !qzMtxPush()) return;
        if (f.fence == 2) qzMtxTranslateOrTop(nullptr, 0.0f, 70.0f, -650.0f);
        UseFenceTexture();
        if (odd) {
            if (const qzObject* model = FenceModel()) {
                qzModelDrawSetup();
                qzObjectDraw(model);
            }
        } else {
            BeamFenceDrawTinted(static_cast<std::int32_t>(0x80808080u));
        }
        qzMtxPop();
        return;
    }
    // The fade takes the first 60 of the 120 opening frames; for the rest of the cut the fence is
    // no longer drawn.
    if (state != kOpening || CounterOf(task) >= 60 || !odd || !qzMtxPush()) return;
    if (f.fence == 2) qzMtxTranslateOrTop(nullptr, 0.0f, 70.0f, -650.0f);
    UseFenceTexture();
    BeamFenceDrawTinted(static_cast<std::int32_t>(BeamFenceFadeTint(CounterOf(task))));
    qzMtxPop();
}

// Gives back a task only when it has its collision; if that fails the task is deleted, so no fence
// is seen that cannot block.
Task* Create(void (*exec)(Task*), void (*display)(Task*), const char* name, const FenceStyle& f) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, exec, name);
    if (!task) return nullptr;
    task->display = display;
    CounterOf(task) = 0;
    StateOf(task) = kClosed;
    task->entity->pos = {0.0f, 0.0f, 0.0f};
    // The box is thin along z, 2.5 against 25 in the other two directions.
    const CollisionShape box = {0, kShapeBox, 0x77, 0x0C, 0x2000, f.centre, 25.0f, 25.0f, 2.5f, 0, 0, 0, 0};
    if (!CollisionInit(task, &box, 1, 4)) {
        TaskDelete(task);
        return nullptr;
    }
    return task;
}

} // namespace

// Counter 0 gives 255 and so 0xFFFFFFFF, 30 gives 127 and 0x7F7F7F7F, 59 gives 4 and 0x04040404.
// The first of these equals -1, which BeamFenceDrawTinted takes as no tint.
std::uint32_t BeamFenceFadeTint(int counter) {
    const auto v = static_cast<std::uint32_t>(static_cast<int>((1.0f - static_cast<float>(counter) / 60.0f) * 255.0f)) &
                   0xFFu;
    // The multiplication copies the one byte into all four.
    return v * 0x01010101u;
}

void BeamFenceDrawTinted(std::int32_t tint) {
    const qzObject* root = FenceModel();
    // Visits the root's direct children alone; the root's own model and any deeper nodes are not
    // drawn.
    for (const qzObject* node = root ? root->child.get() : nullptr; node; node = node->sibling.get()) {
        auto* model = static_cast<qzChunkModel*>(node->model.get());
        if (!model) continue;
        if (tint == -1 || !ChunkModelLeadsWithMaterial(model)) {
            qzChunkModelDrawCached(model);
            continue;
        }
        // A model outside the view is dropped before a tinted list is made for it.
        if ((qzControlFlags & 0x100u) && model->radius > 0.0f && qzModelClipTest(model)) continue;
        std::uint16_t* list = model->plist.get();
        std::uint16_t* tinted = ModelTintMaterials(list, static_cast<std::uint32_t>(tint));
        // When no tinted list can be had, the model is drawn untinted rather than left out.
        if (!tinted) {
            qzChunkModelDrawCached(model);
            continue;
        }
        model->plist = tinted;
        qzModelDrawSetup();
        qzChunkModelDraw(model);
        // The model belongs to the loaded data and both fences share it, so its own list must go
        // back, or the next draw would start from the tinted one.
        model->plist = list;
    }
}

void BgBeamFence1OpenExec(Task* task) { Exec(task, kFences[0]); }
void BgBeamFence2OpenExec(Task* task) { Exec(task, kFences[1]); }
void BgBeamFence1Disp(Task* task) { Display(task, kFences[0]); }
void BgBeamFence2Disp(Task* task) { Display(task, kFences[1]); }

// The two are made independently, so a failure of the first does not hold back the second.
void Stage38BeamFencesCreate() {
    Create(BgBeamFence1OpenExec, BgBeamFence1Disp, "BgBeamFence1OpenExec", kFences[0]);
    Create(BgBeamFence2OpenExec, BgBeamFence2Disp, "BgBeamFence2OpenExec", kFences[1]);
}
