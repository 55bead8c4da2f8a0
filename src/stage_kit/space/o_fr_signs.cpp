// The small markers of the space run that only draw, blink, scroll a texture
// or play a sound: the end signs "SIGNEND" and "SIGNENDE", the trick and ship
// signs, the arrows, the chase-light bar "LIGHTBAR", the spinning wind ring
// "RINGKAZ", the tunnel sound trigger "SE_TUNNEL" and the carryable "PIC".
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/comobj_physics.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/space/fr_objects.h"
#include "src/stage_kit/space/fr_stage_kind.h"
#include "src/world/set.h"

namespace {

const CollisionShape kSignEndShape = {0, kShapeSphere, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 20.0f, 0.0f, 0.0f, 0, 0, 0, 0};
// The centre height of 19.5 is the rest height that LightBarExec adds the bob to, so the two
// numbers must change together.
const CollisionShape kLightBarShape = {0, kShapeOrientedCylinder, 0x77, 0, 0, {0.0f, 19.5f, 0.0f}, 10.0f, 70.0f,
                                       0.0f, 0, 0x4000, 0, 0};
const CollisionShape kSignShipShape = {0, kShapeCapsule, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 20.0f, 40.0f, 0.0f,
                                       0, 0x4000, 0, 0};

const qzModel* ModelOf(const qzObject* o) { return o ? static_cast<const qzModel*>(o->model.get()) : nullptr; }

std::int16_t Scroll(std::uint32_t rate) {
    // The product is cut to 16 signed bits, so the remainder may be negative, but 65536 is a
    // multiple of 512 and the phase holds: 40000 becomes -25536 and then -448, the same place as
    // 64. A rate of 8 repeats every 64 frames.
    return static_cast<std::int16_t>(static_cast<std::int16_t>(rate * FrameCounter) % 512);
}

// The 16-frame blink of the lamps.
std::uint32_t Pulse16() {
    // A step of 4096 is one sixteenth of a 65536 unit turn. The sine is moved from -1..1 to 0..1:
    // frame 0 gives 0.5, frame 4 gives 1 and frame 12 gives 0.
    return ColorLerp(0xFFFFFFFFu, 0xFF101010u, (qzSinAng(static_cast<std::int32_t>(FrameCounter * 4096u)) + 1.0f) * 0.5f);
}
// Swings 5 units up and down, once in about 171 frames (65536 / 384). It depends on FrameCounter
// alone, so a display and an exec that call it in the same frame get the same height.
float Bob() { return 5.0f * qzSinAng(static_cast<std::int32_t>(FrameCounter * 384u)); }

// On true the matrix is left pushed and the caller must pop it; on false nothing was pushed. Zero
// angles are skipped because they would not change the matrix.
bool FrameZYX(const EntityData* e, float dy = 0.0f) {
    if (!qzMtxPush()) return false;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + dy, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    return true;
}

void ClipOnly(Task* task) { ClipObjectByPlacementRange(task); }
void ClipCollide(Task* task) {
    if (!ClipObjectByPlacementRange(task)) CollisionListAdd(task);
}

// First frame of every member: clip, then the slots (and the collision).
bool Start(Task* task, TaskFunc exec, TaskFunc display, const CollisionShape* shape = nullptr) {
    // False tells the caller that no slot was filled and no collision was made, so it must not go
    // on to CollisionCalcRadius.
    if (ClipObjectByPlacementRange(task)) return false;
    task->exec = exec;
    task->display = display;
    task->destructor = NullTaskFunc;
    if (shape) CollisionInit(task, shape, 1, 4);
    return true;
}

void SignEndDisplay(Task* task) {
    const EntityData* e = task->entity;
    const bool a = e->scale.x > 0.0f;
    const qzObject* body = FrData(e, a ? "signend_a" : "signend_b");
    if (!body) return;
    qzTexListSetCurrent(FrList(e, a ? "signend_a" : "signend_b"));
    if (!FrameZYX(e, Bob())) return;
    ModelDrawSorted(ModelOf(body));
    // The lamp is drawn in the body's frame; the position in its own node is not applied.
    if (const qzObject* lamp = body->child.get()) ModelDrawSortedFlag(ModelOf(lamp), Pulse16());
    qzMtxPop();
}

void SignEndEDisplay(Task* task) {
    const EntityData* e = task->entity;
    const bool a = e->scale.x >= 1.0f;
    const qzObject* body = FrData(e, "signende");
    if (!body) return;
    // Both variants share one model and differ only in the texture list.
    qzTexListSetCurrent(FrList(e, a ? "signende_a" : "signende_b"));
    if (!FrameZYX(e)) return;
    ModelDrawSortedEx(ModelOf(body), Scroll(8), 0);
    qzMtxPop();
}

void SignTrickDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* body = FrData(e, "signtrick");
    if (!body) return;
    qzTexListSetCurrent(FrList(e, "signtrick"));
    if (!FrameZYX(e)) return;
    ModelDrawSortedEx(ModelOf(body), Scroll(8), 0);
    qzMtxPop();
}

void SignShipDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* body = FrData(e, "signship");
    if (!body || !qzMtxPush()) return;
    qzTexListSetCurrent(FrList(e, "signship"));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    // The order here is z, x, y, unlike FrameZYX, so that helper can't stand in: a sign with both
    // x and y angles would face another way.
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    ModelDrawSorted(ModelOf(body));
    if (const qzObject* lamp = body->child.get()) {
        ModelDrawSortedFlag(ModelOf(lamp), Pulse16());
        // The screen hangs as the lamp's sibling, so it is reached only when the lamp exists. Its
        // texture scrolls along the other axis than on the trick sign.
        if (const qzObject* screen = lamp->sibling.get()) ModelDrawSortedEx(ModelOf(screen), 0, Scroll(5));
    }
    qzMtxPop();
}

// Applies the node's position but not its angles. A null node is accepted, which lets ArrowDisplay
// pass a sibling without testing it.
void NodeDraw(const qzObject* node, std::uint32_t colour) {
    if (!node || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
    ModelDrawSortedFlag(ModelOf(node), colour);
    qzMtxPop();
}

void ArrowDisplay(Task* task) {
    const EntityData* e = task->entity;
    const bool a = e->scale.x >= 1.0f;
    const qzObject* body = FrData(e, a ? "arrow_a" : "arrow_b");
    if (!body) return;
    qzTexListSetCurrent(FrList(e, "arrow"));
    if (!FrameZYX(e)) return;
    ModelDrawSorted(ModelOf(body));
    // One factor drives both lamps with the two colours swapped, so one brightens as the other
    // darkens.
    const float b = BlinkFactor(25, 50, 8);
    if (const qzObject* lamp1 = body->child.get()) {
        NodeDraw(lamp1, ColorLerp(0xFFFFFFFFu, 0xFF303030u, b));
        NodeDraw(lamp1->sibling.get(), ColorLerp(0xFF303030u, 0xFFFFFFFFu, b));
    }
    qzMtxPop();
}

void LightBarDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* body = FrData(e, "lightbar");
    if (!body || !qzMtxPush()) return;
    qzTexListSetCurrent(FrList(e, "lightbar"));
    // Uses the same Bob() as LightBarExec, which keeps the drawn bar and its collision shape at
    // one height.
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + Bob(), e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    ModelDrawSorted(ModelOf(body));
    const LightBarChase chase = LightBarChaseAt(FrameCounter);
    const qzObject* lamps[7] = {};
    int count = 0;
    // Collects the lamps in list order and stops at seven, the size of the array and the length of
    // the chase.
    for (const qzObject* n = body->child.get(); n && count < 7; n = n->sibling.get()) lamps[count++] = n;
    const bool reverse = e->scale.x >= 1.0f;
    for (int j = 0; j < count; ++j) {
        // j picks the lamp to draw and i its place in the chase. Reversed, lamp 0 takes place 6
        // and lamp 6 place 0, so the light runs the other way.
        const int i = reverse ? 6 - j : j;
        const qzObject* lamp = lamps[j];
        if (i == chase.w) {
            NodeDraw(lamp, ColorLerp(0xFF303030u, 0xFFFFFFFFu, chase.f));
        } else if (i == chase.n) {
            // The leading lamp is drawn in its model's own colours, with no override, so NodeDraw
            // can't be used for it.
            if (qzMtxPush()) {
                qzMtxTranslateOrTop(nullptr, lamp->pos[0], lamp->pos[1], lamp->pos[2]);
                ModelDrawSorted(ModelOf(lamp));
                qzMtxPop();
            }
        } else {
            NodeDraw(lamp, 0xFF303030u);
        }
    }
    qzMtxPop();
}

void RingKazDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* body = FrData(e, "ringkaz");
    if (!body) return;
    qzTexListSetCurrent(FrList(e, "ringkaz"));
    if (!FrameZYX(e)) return;
    // Applied after the placement's angles, so the ring spins about its own z axis however it is
    // placed.
    if (e->counter) qzMtxRotZOrTop(nullptr, e->counter);
    ModelDrawSorted(ModelOf(body));
    if (const qzObject* glow = body->child.get()) ModelDrawSortedEx(ModelOf(glow), Scroll(6), Scroll(7));
    qzMtxPop();
}

bool AnyPlayerWithin(const qzVector& at, float r) { return PlayerWithinRadius(&at, r) != 0; }

} // namespace

// Each step lasts 16 frames and a round of seven lamps 112. Lamp n is fully lit; on the next step
// it becomes w and fades over 8 frames, then stays dark for the other 8. Frame 20 gives w = 1, n =
// 2 and f = 0.5; frame 26 gives the same lamps and f = 0.
LightBarChase LightBarChaseAt(std::uint32_t frame) {
    LightBarChase c;
    c.w = static_cast<int>((frame / 16u) % 7u);
    c.n = (c.w + 1) % 7;
    c.f = (frame & 8u) ? 0.0f : 1.0f - static_cast<float>(frame % 16u) * 0.125f;
    return c;
}

void SignEndExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // The sign enters the collision list before the time stop test, so a freeze holds back only
    // the sound, and not even that where the stage kind sets signEndRunsFrozen.
    CollisionListAdd(task);
    EntityData* e = task->entity;
    const FrStageKind& kind = FrKindOf(e);
    if (TimeStopMask && !kind.signEndRunsFrozen) return;
    const int before = e->counter;
    ++e->counter;
    // Counting from 0, the test first passes when before is 31, so the sound comes every 32
    // running frames.
    if (before > 30) {
        SePlayTimedAt(e->scale.x >= 1.0f ? kind.signEndHigh : kind.signEndLow, task, &e->pos.x, 1, 0, 20);
        e->counter = 0;
    }
}

void LightBarExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // The shape has to be moved before CollisionListAdd, so that the bar is entered at this
    // frame's height.
    if (e->colli) e->colli->shapes[0].centre.y = 19.5f + Bob();
    CollisionListAdd(task);
}

void RingKazExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const bool frozen = TimeStopMask != 0;
    // 144 units a frame make a turn in about 455 frames. The 16-bit cast wraps the angle at a full
    // turn.
    if (!frozen) e->counter = static_cast<std::uint16_t>(e->counter + 144);
    // index keeps the pass sound from repeating: it is held at 3 while a player is near and drops
    // by one each frame otherwise. The sound plays again only after three frames away; a player
    // who returns after two finds index at 1 and hears nothing. A time stop counts as being away.
    if (AnyPlayerWithin(e->pos, 30.0f) && !frozen) {
        if (e->index == 0) SePlay(0x0008);
        e->index = 3;
    } else if (e->index > 0) {
        --e->index;
    }
    if (AnyPlayerWithin(e->pos, FrKindOf(e).ringKazWindRange) && !frozen) {
        // The exec's address serves as the owner, so all rings share one wind sound instead of
        // each starting its own.
        const void* owner = reinterpret_cast<const void*>(&RingKazExec);
        SePlayTimedAt(0x0007, owner, &e->pos.x, 1, 80, 120);
        // Repeated every frame in range, so the shared sound takes the position of the ring that
        // ran last.
        SeSetPositionOwned(owner, 0x0007, &e->pos.x);
    }
}

void SeTunnelExec(Task* task) {
    if (ClipObjectByPlacementRange(task) || TimeStopMask) return;
    const EntityData* e = task->entity;
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        const PlayerMoveWork* m = PlayerMoveWorks[n];
        if (!p || !m) continue;
        const float dx = p->pos.x - e->pos.x, dy = p->pos.y - e->pos.y, dz = p->pos.z - e->pos.z;
        // Only a falling player sets off the sound. The squared distance is compared with 15
        // squared, which saves a square root.
        if (dx * dx + dy * dy + dz * dz < 15.0f * 15.0f && m->velocity.y < 0.0f) {
            SePlayTimed(FrKindOf(e).seTunnelId, reinterpret_cast<const void*>(&SeTunnelExec), 1, 0, 70);
            // One player is enough; if both fall through in the same frame, the sound is asked for
            // once.
            return;
        }
    }
}

void ObjectSignEnd(Task* task) {
    if (Start(task, SignEndExec, SignEndDisplay, &kSignEndShape)) CollisionCalcRadius(task);
}
void ObjectSignEndE(Task* task) { Start(task, ClipOnly, SignEndEDisplay); }
void ObjectSignTrick(Task* task) { Start(task, ClipOnly, SignTrickDisplay); }
void ObjectSignShip(Task* task) {
    if (Start(task, ClipCollide, SignShipDisplay, &kSignShipShape)) CollisionCalcRadius(task);
}
void ObjectFrArrow(Task* task) { Start(task, ClipOnly, ArrowDisplay); }
void ObjectLightBar(Task* task) {
    if (Start(task, LightBarExec, LightBarDisplay, &kLightBarShape)) CollisionCalcRadius(task);
}
void ObjectRingKaz(Task* task) { Start(task, RingKazExec, RingKazDisplay); }
// The tunnel trigger has no display function and no shape; it is only a point that SeTunnelExec
// measures from.
void ObjectSeTunnel(Task* task) { Start(task, SeTunnelExec, nullptr); }

void ObjectFrPic(Task* task) {
    const qzObject* piece = FrData(task->entity, "pic");
    // Start is not used here: clipping is asked for through kCarryClip, and the carryable setup is
    // given the task in place of the slots being filled by hand.
    ComObjSetupCarryable(task, FrList(task->entity, "pic"), ModelOf(piece), 0x200, kCarryClip);
}
