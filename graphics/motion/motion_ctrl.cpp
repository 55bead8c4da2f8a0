// The motion controller: frame advance, end modes, row changes and blends of
// an object's motion table, and the posed draw of its tree.
#include "graphics/motion/motion_ctrl.h"

#include "graphics/motion/qz_motion_draw.h"

#include <cmath>

namespace {

// Plays rows of a motion table: one current motion, plus a next one while a blend runs.
// MotionCtrlUpdate either advances the current frame and applies its end mode, or moves the blend
// weight toward 1, where the blend ends. The draw functions only read that state and pick the
// single or blended pose by kMotionCtrlBlending. MotionCtrlInit has to come first, as it stores
// the table that row changes index without a range check.
constexpr float kDefaultBlendStep = 0.06666667f;  // 15 updates

// Whether `frame` has passed `end` in the direction of `speed`.
bool Passed(float frame, float end, float speed) { return speed >= 0.0f ? frame >= end : frame <= end; }

// A row played from its start.
MotionCtrlPlay PlayOf(const MotionTableEntry& row) {
    return {row.endMode, row.start, row.start, row.end, row.speed, row.motion};
}

// Starts a blend into `row` with the given step; the next motion plays from
// the row's start.
int StartBlend(MotionCtrl* ctrl, int row, float step) {
    const MotionTableEntry& entry = ctrl->table[row];
    ctrl->nextIndex = row;
    ctrl->blendStep = step;
    ctrl->blend = 0.0f;
    ctrl->next = PlayOf(entry);
    // Plain assignment also drops the mode bits of a blend already under way, whose next motion
    // has just been overwritten.
    ctrl->flags = kMotionCtrlBlending;
    return entry.blendFrames;
}

float BlendStepOf(std::int32_t frames) {
    // 4 frames give 0.25 and finish in four updates at scale 1; a negative count selects the
    // default.
    return frames < 0 ? kDefaultBlendStep : 1.0f / static_cast<float>(frames);
}

// The end behaviour of the current row once its frame has passed the end.
void ApplyEndMode(MotionCtrl* ctrl) {
    MotionCtrlPlay& cur = ctrl->current;
    switch (cur.endMode) {
    case kMotionEndLoop:
        // Subtracting the length keeps the overshoot: in 0 to 30, frame 31 becomes 1; backward
        // from 30 to 0, frame -1 becomes 29.
        cur.frame -= cur.end - cur.start;
        break;
    case kMotionEndLoopInclusive:
        // The end frame lasts a full frame here: for 0 to 29 the wrap comes at 30, which becomes
        // 0.
        cur.frame -= (cur.speed >= 0.0f ? cur.end + 1.0f : cur.end - 1.0f) - cur.start;
        break;
    case kMotionEndLoopBlend: {
        // The blend spans one frame past the end, so the overshoot is its starting weight: end 30,
        // frame 30.25 and speed 0.5 begin at 0.25, then reach 0.75 and 1.25.
        const float overshoot = cur.frame - cur.end;
        ctrl->blendStep = std::fabs(cur.speed);
        ctrl->blend = cur.speed <= 0.0f ? -overshoot : overshoot;
        ctrl->next = cur;
        ctrl->next.frame = cur.start;
        ctrl->flags = kMotionCtrlEnd | kMotionCtrlBlending | kMotionCtrlLoopBlend;
        return;
    }
    case kMotionEndHold:
        cur.frame = cur.end;
        ctrl->flags |= kMotionCtrlEnd | kMotionCtrlHeld;
        return;
    case kMotionEndHoldBlend:
        cur.frame = cur.end;
        if (ctrl->nextIndex != -1) {
            // A negative count on the ending row sets the length itself, -10 giving a step of 0.1.
            // Otherwise the next row's count is used, and Blend removes a negative sign.
            const std::int32_t own = ctrl->table[ctrl->index].blendFrames;
            const float step = own < 0 ? 1.0f / std::fabs(static_cast<float>(own))
                                       : 1.0f / static_cast<float>(ctrl->table[ctrl->nextIndex].blendFrames);
            StartBlend(ctrl, ctrl->nextIndex, step);
        }
        break;
    case kMotionEndNext:
        if (ctrl->nextIndex != -1) MotionCtrlSetNow(ctrl, ctrl->nextIndex);
        break;
    case kMotionEndNextCarry:
        if (ctrl->nextIndex != -1) {
            const float carried = cur.frame - cur.end;
            MotionCtrlSetNow(ctrl, ctrl->nextIndex);
            // cur now shows the new row, so the overshoot had to be read before the switch: end
            // 20, frame 21.5 and a new start of 5 give 6.5.
            cur.frame = carried + cur.start;
        }
        break;
    case kMotionEndPingPong: {
        // Swapping the ends along with the speed's sign keeps Passed valid on the way back: 0 to
        // 10 at 1 becomes 10 to 0 at -1.
        cur.frame = cur.end;
        const float start = cur.start;
        cur.start = cur.end;
        cur.end = start;
        cur.speed = -cur.speed;
        break;
    }
    default:
        return;  // unknown modes do nothing at the end
    }
    ctrl->flags |= kMotionCtrlEnd;
}

void Advance(MotionCtrl* ctrl, float scale) {
    MotionCtrlPlay& cur = ctrl->current;
    cur.frame += cur.speed * scale;
    float end = cur.end;
    if (cur.endMode == kMotionEndLoopInclusive) end += cur.speed >= 0.0f ? 1.0f : -1.0f;
    if (Passed(cur.frame, end, cur.speed)) ApplyEndMode(ctrl);
}

// Both motions of a synchronised blend run on as loops.
void AdvanceLooping(MotionCtrlPlay* play, float scale) {
    play->frame += play->speed * scale;
    if (Passed(play->frame, play->end, play->speed)) play->frame -= play->end - play->start;
}

// The next motion becomes the current one, keeping its running frame.
void PromoteNext(MotionCtrl* ctrl) {
    const MotionTableEntry& row = ctrl->table[ctrl->nextIndex];
    ctrl->index = ctrl->nextIndex;
    ctrl->nextIndex = row.next;
    ctrl->kind = static_cast<std::uint16_t>(row.kind);
    ctrl->current = ctrl->next;
    ctrl->blendStep = 0.0f;
    ctrl->blend = 0.0f;
    ctrl->flags = 0;
}

void Blend(MotionCtrl* ctrl, float scale) {
    ctrl->blendStep = std::fabs(ctrl->blendStep);
    ctrl->blend += ctrl->blendStep * scale;
    if (ctrl->flags & kMotionCtrlBothRun) {
        AdvanceLooping(&ctrl->current, scale);
        AdvanceLooping(&ctrl->next, scale);
        if (ctrl->blend >= 1.0f) PromoteNext(ctrl);
        return;
    }
    // Outside a synchronised blend neither frame advances; only the weight moves.
    if (ctrl->blend < 1.0f) return;
    if (ctrl->flags & kMotionCtrlLoopBlend) {
        MotionCtrlPlay& cur = ctrl->current;
        // What exceeds 1 is carried into the loop: a weight of 1.25 resumes at start + 0.25 when
        // playing forward.
        const float over = ctrl->blend - 1.0f;
        cur.frame = cur.speed <= 0.0f ? cur.start - over : cur.start + over;
        ctrl->flags &= static_cast<std::uint16_t>(~(kMotionCtrlBlending | kMotionCtrlLoopBlend));
        ctrl->blend = 1.0f;
    } else {
        ctrl->blend = 1.0f;
        MotionCtrlSetNow(ctrl, ctrl->nextIndex);
    }
}

} // namespace

void MotionCtrlInit(MotionCtrl* ctrl, const MotionTableEntry* table) {
    *ctrl = {};
    ctrl->nextIndex = -1;
    ctrl->table = table;
    // Reads row 0 through ctrl->table, so the table must be stored first; it must also outlive
    // ctrl, which keeps only the pointer.
    MotionCtrlSetNow(ctrl, 0);
}

void MotionCtrlSetNow(MotionCtrl* ctrl, int row) {
    const MotionTableEntry& entry = ctrl->table[row];
    ctrl->index = row;
    ctrl->kind = static_cast<std::uint16_t>(entry.kind);
    ctrl->current = PlayOf(entry);
    ctrl->nextIndex = entry.next;
    ctrl->blendStep = 0.0f;
    ctrl->blend = 0.0f;
    ctrl->flags = 0;
}

int MotionCtrlSet(MotionCtrl* ctrl, int row) {
    return StartBlend(ctrl, row, BlendStepOf(ctrl->table[row].blendFrames));
}

void MotionCtrlSetBlend(MotionCtrl* ctrl, int row, std::uint16_t frames) {
    StartBlend(ctrl, row, 1.0f / static_cast<float>(frames));
}

int MotionCtrlSetSync(MotionCtrl* ctrl, int row) {
    const MotionTableEntry& entry = ctrl->table[row];
    const int length = StartBlend(ctrl, row, BlendStepOf(entry.blendFrames));
    // A one-frame range has no phase: it would divide zero by zero and feed a
    // NaN frame to the motion.
    const MotionCtrlPlay& cur = ctrl->current;
    const float range = cur.end - cur.start;
    const float phase = range != 0.0f ? (cur.frame - cur.start) / range : 0.0f;
    // Replaces the start frame set by StartBlend: a current range 0 to 40 at frame 10 has phase
    // 0.25, so a next range 100 to 120 begins at 105.
    ctrl->next.frame = entry.start + phase * (entry.end - entry.start);
    // With other end modes, the inclusive loop among them, both frames stand still during the
    // blend.
    if (cur.endMode == kMotionEndLoop && entry.endMode == kMotionEndLoop)
        ctrl->flags = kMotionCtrlBlending | kMotionCtrlBothRun;
    return length;
}

void MotionCtrlSwitchInPlace(MotionCtrl* ctrl, int row) {
    // Read before MotionCtrlSetNow overwrites current: start 10 at frame 14 gives 4, so a row
    // starting at 100 continues at 104.
    const float offset = ctrl->current.frame - ctrl->current.start;
    MotionCtrlSetNow(ctrl, row);
    ctrl->current.frame += offset;
}

void MotionCtrlUpdate(MotionCtrl* ctrl) {
    // Both bits describe the latest update alone, so a caller has to test them before the next
    // one.
    ctrl->flags &= static_cast<std::uint16_t>(~(kMotionCtrlEnd | kMotionCtrlHeld));
    if (ctrl->flags & kMotionCtrlBlending) {
        Blend(ctrl, ctrl->speedScale);
    } else {
        Advance(ctrl, ctrl->speedScale);
    }
    // The scale holds for one update; a slower or faster rate has to be set again each time.
    ctrl->speedScale = 1.0f;
}

int MotionCtrlIsEnd(const MotionCtrl* ctrl) { return ctrl->flags & kMotionCtrlEnd; }

int MotionCtrlIsHeld(const MotionCtrl* ctrl) { return (ctrl->flags >> 3) & 1; }

void MotionCtrlFrameSet(MotionCtrl* ctrl, float frame) {
    MotionCtrlPlay& cur = ctrl->current;
    const bool forward = cur.speed >= 0.0f;
    // Backward play has its end below its start, so the bounds swap: from 30 to 0, a frame of 35
    // is held to 30.
    const float lo = forward ? cur.start : cur.end;
    const float hi = forward ? cur.end : cur.start;
    cur.frame = frame < lo ? lo : frame > hi ? hi : frame;
}

void MotionCtrlDraw(const MotionCtrl* ctrl, const qzObject* tree) {
    if (ctrl->flags & kMotionCtrlBlending) {
        const qzMotionBlend blend = {ctrl->current.motion, ctrl->next.motion, ctrl->current.frame, ctrl->next.frame};
        qzObjectDrawMotionBlend(&blend, tree, ctrl->blend, qzChunkModelDrawClipped);
    } else {
        qzObjectDrawMotion(tree, ctrl->current.motion, ctrl->current.frame);
    }
}

void MotionCtrlDrawShape(const MotionCtrl* ctrl, const qzObject* tree, const qzMotion* shape) {
    if (!shape) {
        MotionCtrlDraw(ctrl, tree);
        return;
    }
    // Switched on for this draw alone; the null-shape path returns before it, and both branches
    // below reach the reset.
    qzShapeNodeCallbacksSet(1);
    if (ctrl->flags & kMotionCtrlBlending) {
        const qzMotionBlend blend = {ctrl->current.motion, ctrl->next.motion, ctrl->current.frame, ctrl->next.frame};
        const qzShapeBlend shapes = {shape, shape, ctrl->current.frame, ctrl->next.frame};
        qzObjectDrawMotionBlendShape(tree, &blend, &shapes, ctrl->blend, qzChunkModelDrawClipped, 0);
    } else {
        qzObjectDrawShapeMotion(ctrl->current.motion, shape, tree, ctrl->current.frame, qzChunkModelDrawClipped, 0);
    }
    qzShapeNodeCallbacksSet(0);
}

// Makes the same choice as MotionCtrlDraw, but the Vtx forms take no model callback.
void MotionCtrlDrawCollected(const MotionCtrl* ctrl, const qzObject* tree) {
    if (ctrl->flags & kMotionCtrlBlending) {
        const qzMotionBlend blend = {ctrl->current.motion, ctrl->next.motion, ctrl->current.frame, ctrl->next.frame};
        qzObjectDrawMotionBlendVtx(&blend, tree, ctrl->blend);
    } else {
        qzObjectDrawMotionVtx(ctrl->current.motion, tree, ctrl->current.frame);
    }
}
