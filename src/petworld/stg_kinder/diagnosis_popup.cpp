// The health room's diagnosis pop-up: a white board that opens from a thin
// line, a black frame, the complaint's model turning in it, and a caption;
// done after three seconds or a button.
#include "src/petworld/stg_kinder/health_room.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "port/app_shell.h"
#include "src/core/pad.h"
#include "src/petworld/stg_kinder/kinder_alloc.h"
#include "src/petworld/stg_kinder/kinder_pmessage.h"
#include "src/stage_module/stage_services.h"

#include <string>
#include <vector>

namespace {

// Any one of the three bits 0x400, 0x4 and 0x2 closes the pop-up.
constexpr std::uint32_t kDismiss = 0x406;
constexpr int kShownFrames = 180;

// Language 0 keeps the board 256 wide. The others get 384, with the left edge moved from 192 to
// 128, so the centre stays at 320.
float Wider() {
    return TextLanguage == 0 ? 1.0f : 1.5f;
}

void PopupDisplay(Task* task) {
    const AL_DiagnosisPopupWork* p = AL_DiagnosisPopupOf(task);
    if (!p) return;
    // The board's own display was taken off its task in state 0 and is called from here, so that
    // the board is drawn before the frame and the model.
    if (p->board && p->boardDisplay) p->boardDisplay(p->board);
    if (p->panel) {
        const KinderWindowRect frame = {224.0f, 148.0f, -9.0f, 0xFF000000u, 192.0f, 120.0f};
        std::vector<KinderPiece> pieces;
        AL_KinderFramePieces(frame, 4.0f, p->xScale, p->yScale, 0xFF000000u, -9.0f, pieces);
        AL_KinderDrawPieces(pieces);
    }
    if (!p->model || p->complaint < 0) return;
    const std::string name = "object_al_kinder_complaint_" + std::to_string(p->complaint);
    const auto* model = static_cast<const qzObject*>(StageSymbol(name.c_str()));
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, 0.0f, 6.65f, 7.5f);
    qzMtxScaleV(nullptr, 0.8f, 0.8f, 0.8f);
    // Complaints 0 to 2 and the later ones use different tilts and rotation orders. The order of
    // the calls is part of the pose, so swapping two of them changes how the model turns.
    if (p->complaint <= 2) {
        qzMtxRotZOrTop(nullptr, -0x1000);
        qzMtxRotYOrTop(nullptr, p->angleA);
        qzMtxRotXOrTop(nullptr, p->angleB);
    } else {
        qzMtxRotXOrTop(nullptr, -0x6000);
        qzMtxRotYOrTop(nullptr, p->angleA);
        qzMtxRotZOrTop(nullptr, p->angleB);
    }
    qzObjectDraw(model);
    qzMtxPop();
}

void PopupRelease(Task* task) {
    KinderDelete(static_cast<AL_DiagnosisPopupWork*>(task->work4));
    task->work4 = nullptr;
}

void PopupExec(Task* task) {
    if (AL_DiagnosisPopupWork* p = AL_DiagnosisPopupOf(task)) AL_DiagnosisPopupStep(p, task);
}

} // namespace

// The destructor serves as the mark of a pop-up task: any other task, or null, gives null instead
// of a wrongly cast work.
AL_DiagnosisPopupWork* AL_DiagnosisPopupOf(Task* task) {
    return task && task->destructor == PopupRelease ? static_cast<AL_DiagnosisPopupWork*>(task->work4)
                                                    : nullptr;
}

// The work keeps the file pointer and reads it only when the board is fully open, so the file must
// stay loaded until then. If the work can't be allocated the task is deleted, and the caller gets
// null.
Task* AL_DiagnosisPopup(Task* room, int complaint, const AL_MsgFile* file) {
    Task* task = TaskCreateChild(kTaskEntity, PopupExec, room);
    if (!task) return nullptr;
    auto* p = KinderNew<AL_DiagnosisPopupWork>();
    if (!p) {
        TaskDelete(task);
        return nullptr;
    }
    p->complaint = complaint;
    p->file = file;
    task->work4 = p;
    task->destructor = PopupRelease;
    task->displayAfterSorted = PopupDisplay;
    return task;
}

void AL_DiagnosisPopupStep(AL_DiagnosisPopupWork* p, Task* task) {
    switch (p->state) {
    case 0: {
        const float width = 256.0f * Wider();
        const KinderWindowRect r = {
            192.0f - (width - 256.0f) / 2.0f, 136.0f, -10.0f, 0xFFFFFFFFu, width, 176.0f};
        p->board = AL_KinderBoardCreate(task, 0, r);
        if (p->board) {
            p->boardDisplay = p->board->displayAfterSorted;
            p->board->displayAfterSorted = nullptr;
        }
        p->state = 1;
        break;
    }
    case 1:
        if (!p->started) {
            p->started = true;
            p->panel = true;
            p->xScale = 0.3f;
            p->yScale = 0.0f;
            break;
        }
        // The clamp gives exactly 1.0f, which the equality test below relies on. Width is full
        // after about 9 steps and height after about 25, so the height decides when the model and
        // caption appear.
        p->xScale = p->xScale + 0.08f > 1.0f ? 1.0f : p->xScale + 0.08f;
        p->yScale = p->yScale + 0.04f > 1.0f ? 1.0f : p->yScale + 0.04f;
        if (p->xScale == 1.0f && p->yScale == 1.0f) {
            p->model = true;
            KinderPMessageDesc d;
            d.flags = kKinderPMsgCentred | kKinderPMsgLiteral | kKinderPMsgShrink;
            d.x = 320.0f;
            d.y = 290.0f;
            d.depth = -9.0f;
            d.scale = 0.9f;
            d.widthLimit = 256.0f * Wider();
            d.colour = d.litColour = 0xFF000000u;
            d.text = p->file ? AL_MsgFileText(p->file, 113) : nullptr;
            if (d.text) p->caption = AL_KinderPMessageCreate(task, d);
            p->timer = kShownFrames;
            p->state = 2;
        }
        break;
    case 2:
        --p->timer;
        // Buttons count only here, so a press while the board is opening is ignored. State 4 has
        // no case of its own: the model keeps turning until the task is deleted.
        if ((MenuPress[0] & kDismiss) || p->timer <= 0) p->state = 4;
        break;
    default:
        break;
    }
    p->angleA += 256;
    p->angleB += 512;
}
