// The final boss's second phase, its cannon attack: one or two long beams of
// 78.5-long segments from the cannon points of the body, aimed between the
// active hero and the weak point, grown to full length, sweeping after the
// hero in the sweeping kind, and retracted from the cannon end.
#include "src/BossLast2/boss_l2.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_module/stage_services.h"
#include "src/world/stage_light.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace {

// Runs a cannon attack as a holder task with up to two child beam tasks. Each beam waits, aims,
// extends, then holds or sweeps, retracts and waits again. The entity's angles give its direction,
// while its work record keeps the length and the two end points that drawing and the hit test
// share. Callers steer it through the holder: CannonStop only sets a request flag, each beam
// finishes in its own time, and CannonDone reports when the last one has stopped.
constexpr const char* kFile = "bl2_cannon";
// The full length is exactly 20 segments: 20 x 78.5 = 1570.
constexpr float kSegment = 78.5f;
constexpr float kMaximum = 1570.0f;

// The numbers are not the running order. A beam starts in AimWait, then goes through Extend, Hold
// for kind 0 or Sweep for other kinds, and Retract, and returns to AimWait.
enum : std::uint8_t { kBeamExtend = 0, kBeamHold = 1, kBeamSweep = 2, kBeamRetract = 3, kBeamAimWait = 4 };
// Both bits live in the beam entity's flags. The request comes from CannonStop; the beam answers
// with the second bit once it is idle. Neither is cleared here, so a stopped beam does not fire
// again.
constexpr std::uint16_t kStopRequest = 0x100;
constexpr std::uint16_t kStopped = 0x200;

// The count is the number of slots used, and a used slot may hold null if its beam could not be
// created.
struct HolderWork {
    std::uint8_t count;
    Task* beams[2];
};

// The cannon point is a copy taken at creation, so the beam's origin does not follow the body. The
// weak pointer is borrowed from the weak point's entity: it follows that position and must stay
// valid while the beam lives. heroPos is a snapshot that stands still during pauses and hero
// swaps.
struct BeamWork {
    std::uint8_t hero, kind, segments;
    float length, maximum, sweepSpeed, fraction;
    std::int32_t scroll, spin, spinSpeed;
    qzVector cannon, aim, sweep, heroPos, start, end, sound;
    const qzVector* weak;
};

HolderWork* H(Task* t) { return t ? static_cast<HolderWork*>(t->work4) : nullptr; }
BeamWork* B(Task* t) { return t ? static_cast<BeamWork*>(t->work4) : nullptr; }

// A pause does not freeze the beam: extending, the hold count and retracting go on. It does keep a
// waiting beam from firing, freeze the aim and slow the sweep.
bool Holding() { return LastBoss2PauseQuery() == 1; }
float Length(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Without a weak point the world origin takes its place. The result is limited relative to the
// cannon, so heroPos, weak and cannon must be set before this is called.
qzVector Aim(const BeamWork& w) {
    const qzVector weak = w.weak ? *w.weak : qzVector{0.0f, 0.0f, 0.0f};
    return BL2CannonAimClamp(BL2CannonAimPoint(w.heroPos, weak, BL2Active() == 1), w.cannon);
}

void Face(EntityData* e, const qzVector& at, const qzVector& from) {
    const BL2Angles a = BL2CannonAimAngles(at, from);
    e->rot.y = a.yaw;
    e->rot.x = a.pitch;
}

// The beam's end: the start moved along the beam's direction by the length.
void EndUpdate(EntityData* e, BeamWork& w) {
    // Yaw and pitch 0 point along +z, and a positive pitch points down, hence the minus on y.
    // Retracting and drawing repeat this formula, so the three must agree.
    const float cp = qzCosAng(e->rot.x);
    const qzVector dir = {qzSinAng(e->rot.y) * cp, -qzSinAng(e->rot.x), qzCosAng(e->rot.y) * cp};
    w.end = {w.start.x + dir.x * w.length, w.start.y + dir.y * w.length, w.start.z + dir.z * w.length};
}

void Sounds(Task* t, const BeamWork& w, int cannonVolume) {
    SePlayTimedAt(6, t, &w.cannon.x, 0, cannonVolume, 5);
    SePlayTimedAt(7, t, &w.sound.x, 0, 10, 5);
    SePlayTimedAt(8, t, &w.cannon.x, 0, 120, 5);
    // The hum and the crackle: centred while the beam starts below y 0,
    // raised a fifth above it (written into the beam's own voices).
    if (!SeState) return;
    // Voices are matched by owner as well as sound, so another beam's voices are untouched. Only
    // the low 16 bits of the id name the sound.
    for (SeVoice& v : SeState->voices) {
        if (v.owner != t || ((v.id & 0xFFFF) != 7 && (v.id & 0xFFFF) != 8)) continue;
        if (w.start.y < 0.0f) v.pan = 0;
        else v.pitch = 0x3000;
    }
}

void FractionFromLength(BeamWork& w) {
    // Up to two pieces, head and tail share the length equally: at 30 each is 15 / 78.5 = 0.19 of
    // full size. Once the share reaches 1, a third piece opens.
    if (w.segments <= 2) {
        w.fraction = (w.length / 2.0f) / kSegment;
        if (w.fraction >= 1.0f) {
            w.segments = 3;
            w.fraction -= 1.0f;
        }
        return;
    }
    while (w.length > static_cast<float>(w.segments) * kSegment) ++w.segments;
    while (w.segments > 3 && w.length < static_cast<float>(w.segments - 1) * kSegment) --w.segments;
    // From three pieces on, only the second-to-last is partial. Length 300 needs 4 pieces, and the
    // fraction is (300 - 235.5) / 78.5 = 0.82.
    w.fraction = (w.length - static_cast<float>(w.segments - 1) * kSegment) / kSegment;
    // The loop above stops at three because two pieces use the other formula. Length 130 is less
    // than two full pieces, so the fraction turns negative and the beam goes back to two pieces of
    // 65 / 78.5 = 0.83.
    if (w.segments == 3 && w.fraction < 0.0f) {
        w.segments = 2;
        w.fraction = (w.length / 2.0f) / kSegment;
    }
}

void Hit(Task* t, BeamWork& w) {
    if (w.length <= 0.0f) return;
    EntityData* hero = PlayerEntities[BL2Active()];
    // The flag set by an earlier hit blocks further hits while it lasts; nothing here clears it.
    if (!hero || (hero->flags & 0x4)) return;
    const qzVector seg = {w.end.x - w.start.x, w.end.y - w.start.y, w.end.z - w.start.z};
    const float l2 = seg.x * seg.x + seg.y * seg.y + seg.z * seg.z;
    if (l2 <= 0.0f) return;
    const qzVector rel = {hero->pos.x - w.start.x, hero->pos.y - w.start.y, hero->pos.z - w.start.z};
    // Position of the hero along the beam: 0 at the start, 1 at the end. The zero-length return
    // above protects this division.
    const float k = (rel.x * seg.x + rel.y * seg.y + rel.z * seg.z) / l2;
    const float kc = std::clamp(k, 0.0f, 1.0f);
    // Stored before the misses are sorted out, so sound 7 follows the beam's nearest point to the
    // hero even when nothing is hit.
    w.sound = {w.start.x + seg.x * kc, w.start.y + seg.y * kc, w.start.z + seg.z * kc};
    // A hero before the start or beyond the end is missed, however close. For a beam from (0, 0,
    // 0) to (0, 0, 100), a hero at (9, 0, 50) has k 0.5 and distance 9, within the 12 that counts
    // as a hit.
    if (k < 0.0f || k > 1.0f) return;
    const qzVector off = {hero->pos.x - w.sound.x, hero->pos.y - w.sound.y, hero->pos.z - w.sound.z};
    if (Length(off) > 12.0f) return;
    LastBoss2HeroBounce(nullptr, 10.0f);
    // The bounce happens either way, but while this reports 1 the blocking flag is not set, so the
    // next frame may bounce the hero again.
    if (LastBoss2IsDown() != 1) {
        hero->flags |= 0x4;
        LastBoss2Hold();
    }
    (void)t;
}

// Does the mode step first, then speeds and the hero snapshot, and the hit test last on the
// updated end points. The aim therefore uses the hero position of an earlier frame.
void BeamExec(Task* t) {
    if (ClockStopped) return;
    EntityData* e = t->entity;
    BeamWork* wp = B(t);
    if (!wp) return;
    BeamWork& w = *wp;
    switch (e->mode) {
    case kBeamAimWait:
        if (!(e->flags & kStopped)) SePlayTimedAt(6, t, &w.cannon.x, 0, 120, 5);
        // Tested before the stop request, so a waiting beam reports itself stopped only after the
        // pause or swap is over.
        if (BL2Swapping() || Holding()) break;
        if (e->flags & kStopRequest) {
            e->flags |= kStopped;
            break;
        }
        // A new beam has counter 1 and passes at its first free frame; after a retract the counter
        // is 30 and it passes on the 30th.
        if (e->counter > 0 && --e->counter > 0) break;
        w.aim = Aim(w);
        Face(e, w.aim, w.cannon);
        // Retracting moves the start away from the cannon, so it has to be put back before the
        // next shot.
        w.start = w.end = w.cannon;
        e->mode = kBeamExtend;
        break;
    case kBeamExtend:
        Sounds(t, w, 120);
        // At 30 a frame the full 1570 is reached on the 53rd frame, where 1590 is cut back. The
        // angles stay as set on firing, so the beam grows in a straight line.
        w.length += 30.0f;
        if (w.length >= w.maximum) {
            w.length = w.maximum;
            w.segments = static_cast<std::uint8_t>(std::ceil(w.maximum / kSegment));
            w.fraction = (w.maximum - static_cast<float>(w.segments - 1) * kSegment) / kSegment;
            if (w.kind == 0) {
                e->mode = kBeamHold;
                e->counter = 18;
            } else {
                w.spin = 0;
                w.spinSpeed = 0;
                // Starting from the point the beam already faces keeps it from jumping when the
                // sweep begins.
                w.sweep = w.aim;
                e->mode = kBeamSweep;
            }
        } else {
            FractionFromLength(w);
        }
        EndUpdate(e, w);
        break;
    case kBeamHold:
        Sounds(t, w, 60);
        if (e->counter > 0 && --e->counter > 0) break;
        e->mode = w.kind == 0 ? kBeamRetract : kBeamSweep;
        break;
    case kBeamSweep: {
        Sounds(t, w, 120);
        if (!Holding()) w.aim = Aim(w);
        // The offset is 50 up or down, towards the side of the beam's end on which the hero
        // stands.
        const float up = w.heroPos.y > w.end.y ? 50.0f : -50.0f;
        qzVector target = {w.aim.x, w.aim.y + up, w.aim.z};
        // The sweep's target circles the aim line by the spin angle.
        const float c = qzCosAng(w.spin), s = qzSinAng(w.spin);
        // The offset has no x part, so x stays at the aim and the target runs on a circle of
        // radius 50 in y and z: straight above or below at spin 0, shifted along z alone at
        // 0x4000.
        target = {w.aim.x + (target.x - w.aim.x) * c, w.aim.y + (target.y - w.aim.y) * c, w.aim.z + up * s};
        const qzVector to = {target.x - w.sweep.x, target.y - w.sweep.y, target.z - w.sweep.z};
        const float d = Length(to);
        // A remaining distance within one step is closed at once, which prevents overshoot and a
        // division by zero.
        if (d <= w.sweepSpeed || d <= 0.0f) w.sweep = target;
        else w.sweep = {w.sweep.x + to.x / d * w.sweepSpeed, w.sweep.y + to.y / d * w.sweepSpeed,
                        w.sweep.z + to.z / d * w.sweepSpeed};
        Face(e, w.sweep, w.cannon);
        EndUpdate(e, w);
        // Reaches 320 after ten unpaused frames; a full turn then takes about 205 frames.
        w.spinSpeed = std::min(w.spinSpeed + 32, 320);
        w.spin = (w.spin + w.spinSpeed) & 0xFFFF;
        // The only way out of this mode, so a sweeping beam goes on until CannonStop is called.
        if (e->flags & kStopRequest) e->mode = kBeamRetract;
        break;
    }
    case kBeamRetract: {
        Sounds(t, w, 120);
        w.length = std::max(w.length - 30.0f, 0.0f);
        FractionFromLength(w);
        const float cp = qzCosAng(e->rot.x);
        const qzVector dir = {qzSinAng(e->rot.y) * cp, -qzSinAng(e->rot.x), qzCosAng(e->rot.y) * cp};
        // The start moves out by as much as the length shrinks, so the far end stays 1570 from the
        // cannon. At length 1540 the start is 30 out.
        const float gone = w.maximum - w.length;
        w.start = {w.cannon.x + dir.x * gone, w.cannon.y + dir.y * gone, w.cannon.z + dir.z * gone};
        EndUpdate(e, w);
        // From full length this is met on the 52nd frame: 10 units remain, a fraction of 0.06, and
        // are dropped.
        if (w.segments <= 2 && w.fraction <= 0.1f) {
            e->mode = kBeamAimWait;
            e->counter = 30;
            w.length = 0.0f;
            w.fraction = 0.0f;
            w.segments = 2;
            if (e->flags & kStopRequest) e->flags |= kStopped;
        }
        break;
    }
    default:
        break;
    }
    // Grows in all modes, so a beam that was not paused already has the full 2.8 when its 53
    // frames of extending end.
    if (!Holding()) w.sweepSpeed = std::min(w.sweepSpeed + 0.1f, 2.8f);
    if (!BL2Swapping() && LastBoss2Task && !Holding())
        if (const EntityData* hero = PlayerEntities[BL2Active()]) w.heroPos = hero->pos;
    if (Holding()) {
        // The sweep mode adds 32 before this cut, so a paused spin settles at 128 instead of
        // stopping. The sweep speed gets no increase during a pause and fades towards zero.
        w.spinSpeed = static_cast<std::int32_t>(static_cast<float>(w.spinSpeed) * 0.8f);
        w.sweepSpeed *= 0.8f;
    }
    // Turns the ring in the drawing; 32 steps of 2048 make a full turn.
    w.scroll = (w.scroll + 2048) & 0xFFFF;
    Hit(t, w);
}

void BeamDraw(Task* t) {
    const EntityData* e = t->entity;
    const BeamWork* w = B(t);
    if (!w || w->length <= 0.0f) return;
    auto* body = static_cast<const qzObject*>(StageSymbol("object_bosslast2_beam"));
    if (!body) return;
    if (auto* list = static_cast<qzTexList*>(StageSymbol("texlist_efftex_bosslast2"))) qzTexListSetCurrent(list);
    // The head's two meshes and its ring, the tail's meshes run backwards:
    // their frame animations advance 27 a frame (wrapping at 0x2000).
    const int time = static_cast<int>((27u * StageFrameCounter) % 0x2000u);
    const auto mesh = [](const char* model, const char* anim) {
        return std::pair{static_cast<qzChunkModel*>(StageSymbol(model)),
                         static_cast<const MeshFrameAnim*>(StageSymbol(anim))};
    };
    const auto drawMesh = [](std::pair<qzChunkModel*, const MeshFrameAnim*> m, int at) {
        if (!m.first) return;
        if (m.second) MeshFrameAnimApply(m.first, at, m.second);
        qzChunkModelDrawCached(m.first);
    };
    const auto headA = mesh("model_bosslast2_beam_head_a", "anim_bosslast2_beam_head_a");
    const auto headB = mesh("model_bosslast2_beam_head_b", "anim_bosslast2_beam_head_b");
    const auto tailA = mesh("model_bosslast2_beam_tail_a", "anim_bosslast2_beam_tail_a");
    const auto tailB = mesh("model_bosslast2_beam_tail_b", "anim_bosslast2_beam_tail_b");
    auto* ring = static_cast<qzChunkModel*>(StageSymbol("model_bosslast2_beam_ring"));
    // The returns above come before this change, so the light is put back at the end on every path
    // that reaches here.
    ApplyLight(9);
    const float cp = qzCosAng(e->rot.x);
    const qzVector dir = {qzSinAng(e->rot.y) * cp, -qzSinAng(e->rot.x), qzCosAng(e->rot.y) * cp};
    qzVector at = w->start;
    for (int i = 0; i < w->segments; ++i) {
        const bool beforeLast = i == w->segments - 2;
        // Follows the split made by FractionFromLength: with two pieces both shrink, with more
        // only the one before the tail does, so the tail keeps its full size.
        const float scale = (w->segments < 3 || beforeLast) ? w->fraction : 1.0f;
        if (scale <= 0.0f) continue;
        if (qzMtxPush()) {
            qzMtxTranslateOrTop(nullptr, at.x, at.y, at.z);
            qzMtxRotYOrTop(nullptr, e->rot.y);
            qzMtxRotXOrTop(nullptr, e->rot.x);
            // If both head meshes are missing, the plain body piece is drawn instead; the tail
            // falls back in the same way.
            if (i == 0 && (headA.first || headB.first)) {
                qzMtxRotYOrTop(nullptr, 0x4000);
                qzMtxScale(scale, 1.0f, 1.0f);
                drawMesh(headA, time);
                drawMesh(headB, time);
                if (ring && qzMtxPush()) {
                    qzMtxRotXOrTop(nullptr, w->scroll);
                    qzChunkModelDrawCached(ring);
                    qzMtxPop();
                }
            } else if (i == w->segments - 1 && (tailA.first || tailB.first)) {
                qzMtxRotYOrTop(nullptr, 0x4000);
                // The tail is moved by its own scaled length, then given a half turn so that it
                // faces the head. The scale comes last, otherwise the shift would be scaled twice.
                qzMtxTranslateOrTop(nullptr, -kSegment * scale, 0.0f, 0.0f);
                qzMtxRotZOrTop(nullptr, 0x8000);
                qzMtxScale(scale, 1.0f, 1.0f);
                drawMesh(tailA, 0x2000 - time);
                drawMesh(tailB, 0x2000 - time);
            } else {
                qzMtxScale(1.0f, 1.0f, scale);
                qzObjectDraw(body);
            }
            qzMtxPop();
        }
        // Advances by the drawn length so that the pieces join, and does so even when the push
        // failed.
        at = {at.x + dir.x * kSegment * scale, at.y + dir.y * kSegment * scale, at.z + dir.z * kSegment * scale};
    }
    ApplyLight(CurrentLightSlot);
}

void BeamDestroy(Task* t) {
    if (t->work4) GAME_FREE(t->work4, kFile);
    t->work4 = nullptr;
}

// Returns null on failure, and the holder stores that null. The first aim is worked out only after
// the hero position, cannon and weak pointer are in place.
Task* BeamCreate(Task* holder, int kind, const qzVector& cannon, const qzVector* weak) {
    Task* t = TaskCreateChild(kTaskEntity, BeamExec, holder);
    if (!t) return nullptr;
    void* block = GAME_ALLOC(sizeof(BeamWork), kFile);
    if (!block) {
        // The task already exists, so it is left to delete itself when it next runs. It has no
        // work, display or destructor yet.
        t->exec = TaskDelete;
        return nullptr;
    }
    BeamWork* w = new (block) BeamWork{};
    w->hero = static_cast<std::uint8_t>(BL2Active());
    w->kind = static_cast<std::uint8_t>(kind);
    w->segments = 2;
    w->maximum = kMaximum;
    w->cannon = w->start = w->end = cannon;
    w->weak = weak;
    if (const EntityData* hero = PlayerEntities[BL2Active()]) w->heroPos = hero->pos;
    w->aim = Aim(*w);
    t->work4 = w;
    t->display = BeamDraw;
    t->destructor = BeamDestroy;
    t->entity->pos = cannon;
    t->entity->mode = kBeamAimWait;
    t->entity->counter = 1;
    Face(t->entity, w->aim, cannon);
    return t;
}

void HolderDestroy(Task* t) {
    // The beams are the holder's children and end with it.
    if (HolderWork* h = H(t)) GAME_FREE(h, kFile);
    t->work4 = nullptr;
    // The boss's link is cleared only if it still names this holder, so a newer cannon keeps its
    // own.
    if (LastBoss2Extra* x = LastBoss2ExtraOf(LastBoss2Task); x && x->cannon == t) x->cannon = nullptr;
}

} // namespace

// Creates an idle holder under the boss, which only owns the beams. Two beams need both nodes, and
// a missing node is skipped, so the count may end at 0, 1 or 2.
Task* CannonCreate(Task* boss, const CannonSetup& setup) {
    if (!boss) return nullptr;
    Task* t = TaskCreateChild(kTaskEntity, NullTaskFunc, boss);
    if (!t) return nullptr;
    auto* h = static_cast<HolderWork*>(GAME_ALLOC(sizeof(HolderWork), kFile));
    if (!h) {
        t->exec = TaskDelete;
        return nullptr;
    }
    *h = {};
    t->work4 = h;
    t->destructor = HolderDestroy;
    const qzVector* weak = setup.weak ? &setup.weak->entity->pos : nullptr;
    if (setup.beams >= 2) {
        if (setup.node5) h->beams[h->count++] = BeamCreate(t, setup.kind, *setup.node5, weak);
        if (setup.node6) h->beams[h->count++] = BeamCreate(t, setup.kind, *setup.node6, weak);
    } else {
        const WeakPointWork* w = WeakPointWorkOf(setup.weak);
        // A single beam uses node 5 if node 6 is missing or the weak point's side and slot choose
        // it. Without weak point work, node 6 is taken when present.
        const bool five = !setup.node6 || (w && BL2CannonChoice(w->side, w->slot) == 0);
        const qzVector* at = five ? setup.node5 : setup.node6;
        if (at) h->beams[h->count++] = BeamCreate(t, setup.kind, *at, weak);
    }
    return t;
}

// Only asks. A waiting or sweeping beam reacts from its mode, while an extending or holding one of
// kind 0 first completes its shot and retract.
void CannonStop(Task* holder) {
    if (HolderWork* h = H(holder))
        for (Task* b : h->beams)
            if (b) b->entity->flags |= kStopRequest;
}

// Returns 1 when the last beam has stopped, 0 while it still runs and 255 when there is no holder
// work or no last beam. Callers must not take any nonzero value as finished.
int CannonDone(Task* holder) {
    HolderWork* h = H(holder);
    if (!h) return 255;
    Task* last = h->count ? h->beams[h->count - 1] : nullptr;
    if (!last) return 255;
    return (last->entity->flags & kStopped) ? 1 : 0;
}

int CannonBeams(Task* holder) {
    const HolderWork* h = H(holder);
    return h ? h->count : 0;
}
