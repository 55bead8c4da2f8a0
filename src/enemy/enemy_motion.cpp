// The enemy motion controller, once a frame: a changed request switches
// (mode-8 loops keep their phase), the switch blends over by the entry's
// blend step, then the entry plays in its mode; entries that end hand over
// to their following entry.
#include "src/enemy/enemy_motion.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"

namespace {

float FrameCount(const EnemyMotionEntry& entry) {
    return entry.motion ? static_cast<float>(entry.motion->frameCount) : 0.0f;
}

// Into 0..n. A motion without frames has nothing to wrap into: frame 0
// (the loops below would never end).
float Wrapped(float frame, float n) {
    if (!(n > 0.0f)) return 0.0f;
    while (frame >= n) frame -= n;
    while (frame < 0.0f) frame += n;
    return frame;
}

void ClearBlend(EnemyMotionCtrl* m) {
    m->motionA = nullptr;
    m->motionB = nullptr;
    m->frameA = 0.0f;
    m->frameB = 0.0f;
}

// The first frame of the mode just entered.
void StartFrame(EnemyMotionCtrl* m) {
    // Loops take over the start frame a switch may have left and clear it, so it serves once;
    // backward modes begin on the last frame, the rest on frame 0.
    switch (m->mode) {
    case kEnemyPlayLoop:
    case kEnemyPlayLoopScaled:
    case kEnemyPlaySetByEnemy:
        m->frame = m->startFrame;
        m->startFrame = 0.0f;
        break;
    case kEnemyPlayBackNext:
    case kEnemyPlayBackHold: m->frame = FrameCount(m->table[m->current]) - 1.0f; break;
    default: m->frame = 0.0f; break;
    }
}

void GoToFollowing(EnemyMotionCtrl* m) {
    const std::int8_t f = static_cast<std::int8_t>(m->table[m->current].following);
    // Setting request along with current keeps the next update from seeing a change. The following
    // entry therefore starts at once in its own play mode, without a blend.
    m->request = m->current = f;
    m->mode = static_cast<std::uint8_t>(m->table[f].playMode);
    m->following = static_cast<std::int8_t>(m->table[f].following);
    m->events |= kEnemyMotionEnded;
    StartFrame(m);
}

void Blend(EnemyMotionCtrl* m) {
    const EnemyMotionEntry& entry = m->table[m->current];
    // During a blend, frame is the weight of the new motion and not a frame number. A blendStep of
    // 0.25 shows weights 0.25, 0.5 and 0.75, and the fourth update starts the entry's play mode.
    m->frame += entry.blendStep;
    if (m->frame < 1.0f) return;
    ClearBlend(m);
    m->mode = static_cast<std::uint8_t>(entry.playMode);
    // Must come after the mode is set, since StartFrame chooses by it.
    StartFrame(m);
}

// Requests a change; two mode-8 loops keep their phase across it.
void Switch(EnemyMotionCtrl* m) {
    m->framesInMotion = 0;
    m->mode = kEnemyMotionSwitch;
    const EnemyMotionEntry& cur = m->table[m->current];
    const EnemyMotionEntry& req = m->table[m->request];
    if (cur.playMode != kEnemyPlayLoopScaled || req.playMode != kEnemyPlayLoopScaled) return;
    const float ncur = FrameCount(cur), nreq = FrameCount(req);
    if (!(ncur > 0.0f)) return; // no phase in a motion without frames
    float start = (ncur - m->frame) * nreq / ncur + 0.1f * nreq;
    // With the current frame at 0 or above, start is at most 1.1 times nreq, so one subtraction
    // brings it into range.
    if (start >= nreq) start -= nreq;
    m->startFrame = start;
}

} // namespace

void EnemyMotionUpdate(EnemyMotionCtrl* m) {
    if (!m || !m->table) return;
    m->previous = m->current;
    m->events = 0;
    // A request made during a blend waits: it is left in place and causes a switch on the first
    // update after the blend has ended.
    if (m->request != m->current && m->mode != kEnemyMotionStart && m->mode != kEnemyMotionBlending &&
        m->mode != kEnemyMotionStopped)
        Switch(m);
    else
        m->framesInMotion = static_cast<std::int16_t>(m->framesInMotion + 1);

    if (m->mode >= kEnemyMotionStopped) {
        ClearBlend(m);
        return;
    }
    if (m->mode == kEnemyMotionStart) {
        // The first update only adopts the request; the next one goes through the switch case with
        // current and request the same unless a new request has come in.
        m->current = m->request;
        m->mode = kEnemyMotionSwitch;
        m->startFrame = 0.0f;
        m->frame = 0.0f;
        return;
    }
    const EnemyMotionEntry* entry = &m->table[m->current];
    const float n = FrameCount(*entry);
    switch (m->mode) {
    case kEnemyMotionSwitch: {
        const EnemyMotionEntry& req = m->table[m->request];
        if (req.blendStep == 1.0f) {
            // A step of exactly 1 is a cut: the weight is already full, so Blend enters the new
            // entry's play mode in this same update.
            m->frame = 1.0f;
        } else {
            m->motionA = entry->motion;
            // Both poses stay frozen for the whole blend. The old frame has to be saved before
            // frame is reset to serve as the weight.
            m->frameA = m->frame;
            m->motionB = req.motion;
            m->frameB = m->startFrame;
            m->frame = 0.0f;
        }
        // Blend reads the step and play mode through current, so the new entry must be in place
        // before the call.
        m->current = m->request;
        m->mode = kEnemyMotionBlending;
        Blend(m);
        return;
    }
    case kEnemyMotionBlending: Blend(m); return;
    case kEnemyPlayLoop:
        m->frame += entry->speed;
        // Tested before wrapping: with 30 frames at speed 1 the event is set at frames 28 and 29
        // and on the update that wraps to 0.
        if (m->frame + entry->speed >= n - 1.0f) m->events = kEnemyMotionEnding;
        m->frame = Wrapped(m->frame, n);
        return;
    case kEnemyPlayOnceNext:
        m->frame += entry->speed;
        // The last frame is not shown: with 30 frames at speed 1, frame 28 raises the ending event
        // and reaching 29 hands over.
        if (m->frame >= n - 1.0f)
            GoToFollowing(m);
        else if (m->frame + entry->speed >= n - 1.0f)
            m->events = kEnemyMotionEnding;
        return;
    case kEnemyPlayOnceHold:
        m->frame += entry->speed;
        if (m->frame >= n - 1.0f) {
            // The clamp holds the last frame; with a positive speed each later update reaches it
            // again, so the ended event repeats until a new request.
            m->frame = n - 1.0f;
            m->events = kEnemyMotionEnded;
        } else if (m->frame + entry->speed >= n - 1.0f) {
            m->events = kEnemyMotionEnding;
        }
        return;
    case kEnemyPlayBackNext:
        m->frame -= entry->speed;
        if (m->frame < 0.0f) GoToFollowing(m);
        return;
    case kEnemyPlayBackHold:
        m->frame -= entry->speed;
        if (m->frame < 0.0f) {
            m->frame = 0.0f;
            m->events = kEnemyMotionEnded;
        }
        return;
    case kEnemyPlayLoopScaled:
        m->frame += entry->speed * m->speedScale;
        m->frame = Wrapped(m->frame, n);
        return;
    case kEnemyPlayOnceScaledNext:
        // Here speedScale alone is the step; the entry's own speed is not used, unlike in the
        // scaled loop.
        m->frame += m->speedScale;
        if (m->frame >= n - 1.0f) GoToFollowing(m);
        return;
    case kEnemyPlaySetByEnemy: m->frame = Wrapped(m->frame, n); return;
    default: return;
    }
}

void EnemyMotionDraw(const qzObject* model, const EnemyMotionCtrl& m) {
    if (!model) return;
    // A blend lacking one of its motions falls through to the new entry's motion, drawn close to
    // its start because the weight is below 1.
    if (m.mode == kEnemyMotionBlending && m.motionA && m.motionB) {
        const qzMotionBlend blend = {m.motionA, m.motionB, m.frameA, m.frameB};
        qzObjectDrawMotionBlendClipped(model, &blend, m.frame);
    } else if (m.table && m.current >= 0 && m.table[m.current].motion) {
        qzObjectDrawMotion(model, m.table[m.current].motion, m.frame);
    } else {
        qzObjectDraw(model);
    }
}

bool EnemyMotionNodeMatrix(const qzObject* model, const EnemyMotionCtrl& m, int index, qzMatrix* out) {
    if (!model) return false;
    // Makes the same choice between blend and single motion as EnemyMotionDraw, so that the matrix
    // fits the pose on screen.
    if (m.mode == kEnemyMotionBlending && m.motionA && m.motionB) {
        const qzMotionBlend blend = {m.motionA, m.motionB, m.frameA, m.frameB};
        return qzObjectNodeMatrixBlend(model, &blend, m.frame, index, out) != 0;
    }
    const qzMotion* motion = m.table && m.current >= 0 ? m.table[m.current].motion : nullptr;
    return qzObjectNodeMatrixMotion(model, motion, m.frame, index, out) != 0;
}
