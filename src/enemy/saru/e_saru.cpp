// The thrower: creation from the placement, the hops round its circle with
// their height, the throws (held, thrown, ring pots, the kind-2 wind-ups),
// the forgetting of a thrown bomb, death and drawing.
#include "src/enemy/saru/e_saru.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/Bomb/e_bomb.h"
#include "src/enemy/enemy_ball.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_data.h"
#include "src/enemy/enemy_motion.h"
#include "src/enemy/enemy_move.h"
#include "src/enemy/enemy_tex.h"
#include "src/object/o_ring.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>

// Runs one thrower enemy: its creation from placement values, hopping on a circle, taking and
// releasing objects, death and drawing. EnemySaru picks a state by the entity's action; Hop and
// Throw move the thrower and put motion requests in its work area, and only afterwards is the
// motion advanced and the hop height set, so a state reads the motion frame and events left by the
// previous update. Held objects are child tasks, while the last one thrown is kept as a bare
// pointer in the task's spare1. Model, motion table and texture slot are shared by all throwers.
EnemyMotionEntry SaruMotionTable[kSaruMotions] = {
    {nullptr, kEnemyPlayLoop, 0, 0.25f, 0.14f},     {nullptr, kEnemyPlayLoop, 1, 0.25f, 0.14f},
    {nullptr, kEnemyPlayOnceNext, 0, 0.25f, 0.13f}, {nullptr, kEnemyPlayOnceNext, 0, 1.0f, 0.1f},
    {nullptr, kEnemyPlayBackNext, 1, 1.0f, 0.1f},   {nullptr, kEnemyPlayLoop, 5, 0.25f, 0.08f},
    {nullptr, kEnemyPlayOnceNext, 0, 1.0f, 0.14f},  {nullptr, kEnemyPlayOnceHold, 7, 1.0f, 0.14f},
    {nullptr, kEnemyPlayOnceNext, 2, 0.25f, 0.13f},
};
const qzObject* SaruModel;
EnemyTexSlot SaruTexSlot;

namespace {

constexpr float kPi = 3.14159265358979f;

CollisionShape Body(std::uint8_t contact) {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = contact;
    s.damage = 0x21;
    s.flags = kShapeDamageable;
    s.centre = {0.0f, 3.0f, 0.0f};
    s.a = 5.0f;
    return s;
}
// The two bodies differ only in their contact value; Create gives the second to form 2 and the
// first to forms 0 and 1.
const CollisionShape kBody = Body(0x77);
const CollisionShape kBodyForm2 = Body(0x71);

EnemyWork* WorkOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }
bool TimeStopped() { return TimeStopMask != 0; }
using platform::crt::Rand01;
int Form(const EntityData* e) { return e->mode; }
// Read from the placement's scale.y on each use, not stored, so scale.y must keep its value for
// the thrower's whole life. A scale.y of 0 gives a circle of radius 40.
float Radius(const EntityData* e) { return e->scale.y + 40.0f; }

// Returns -1 when neither player exists, so callers must test the result before indexing. Equal
// distances go to player 0.
int NearestPlayer(EntityData* e) {
    if (!PlayerEntities[0] && !PlayerEntities[1]) return -1;
    return EnemyPlayerDistance2(1, e) < EnemyPlayerDistance2(0, e) ? 1 : 0;
}

bool Plays(const EnemyWork* w, int entry) { return w->motion.current == entry; }
void Request(EnemyWork* w, int entry) { w->motion.request = static_cast<std::int8_t>(entry); }

// Finds the first child running the bomb exec. The child list may close on itself, so the walk
// ends on coming back to the head as well as on null.
Task* Held(Task* task) {
    const Task* head = task->firstChild;
    for (Task* c = task->firstChild; c; c = c->next == head ? nullptr : c->next)
        if (c->exec == EnemyBombExec) return c;
    return nullptr;
}

// Steers along the circle round home. A new direction is drawn only when timer2 has run out and a
// hop is ending, so a hop is never broken off halfway; timer2 then restarts at about 300 to 310
// frames.
void Circle(EntityData* e, EnemyWork* w) {
    if (TimeStopped()) return;
    const float R = Radius(e);
    const bool hopEnds = (w->motion.events & kEnemyMotionEnding) != 0;
    if (w->timer2 <= 0) {
        if (hopEnds) {
            w->timer2 = static_cast<std::int16_t>(300.0f + Rand01() * 10.0f);
            // Angles count 65536 to the turn, so this is about 0.18 units of arc per frame
            // whatever the radius. With R = 40 it is 11796.5 / 251.3 = 46.9, cut to 46.
            const std::int32_t speed = static_cast<std::int32_t>(11796.5f / (2.0f * kPi * R));
            switch (static_cast<int>(Rand01() * 3.0f)) {
            case 0:
                w->turnStep = speed;
                // The turn entries lead on by themselves: the table sends turn-to-A into hop A and
                // turn-to-B into hop B. Asking for the turn is enough, and it is skipped when the
                // wanted hop already plays.
                if (Plays(w, kSaruHopB)) Request(w, kSaruTurnToA);
                break;
            case 1:
                w->turnStep = -speed;
                if (Plays(w, kSaruHopA)) Request(w, kSaruTurnToB);
                break;
            default:
                w->turnStep = 0;
                Request(w, Rand01() > 0.5f ? kSaruTurnToA : kSaruTurnToB);
                break;
            }
        }
    } else {
        --w->timer2;
        // Between direction changes, about one hop end in ten swaps the hop motion without
        // touching the direction.
        if (hopEnds && Rand01() > 0.9f) {
            if (Plays(w, kSaruHopB)) Request(w, kSaruTurnToA);
            else if (Plays(w, kSaruHopA)) Request(w, kSaruTurnToB);
        }
    }
    // The angular speed in auxI4 moves towards turnStep by at most 0x40 a frame. Reversing from
    // -46 to 46 takes two frames: -46 + 64 = 18, then 46.
    const int d = w->turnStep - w->auxI4;
    w->auxI4 += d > 0x40 ? 0x40 : d < -0x40 ? -0x40 : d;
    // auxI1 is the angle on the circle. A quarter turn either way faces along the path in the
    // direction of travel; standing still, the half turn faces the centre. The yaw follows by at
    // most 0x400 a frame, so a half turn takes 32 frames.
    const int facing = w->auxI1 + (w->turnStep > 0 ? 0x4000 : w->turnStep < 0 ? 0xC000 : 0x8000);
    const int turn = AngleDiff(facing, e->rot.y);
    e->rot.y = (e->rot.y + (turn > 0x400 ? 0x400 : turn < -0x400 ? -0x400 : turn)) & 0xFFFF;
    w->auxI1 += w->auxI4;
    e->pos.x = w->home.x + R * qzCosAng(w->auxI1);
    e->pos.z = w->home.z - R * qzSinAng(w->auxI1);
}

void Near(EntityData* e, EnemyWork* w) {
    if (EnemyPlayerNearXZ(w, e))
        e->flags |= kSaruPlayerNear;
    else
        e->flags &= static_cast<std::uint16_t>(~kSaruPlayerNear);
}

// Must run last in a state: on death it overwrites the action, including a change to the throw
// made earlier in the same frame. The thrower is then retired on the next exec.
bool CheckDamage(Task* task, EntityData* e, EnemyWork* w) {
    // The body flies apart as one piece of the thrower's model.
    const qzObject* pieces[2] = {SaruModel, nullptr};
    const EnemyDeathKind kind = {pieces, SaruTexSlot.list, kSaruScore, nullptr, nullptr};
    if (!EnemyDeathSequence(task, e, w, kind)) return false;
    e->action = kSaruDead;
    if (w->flags & kEnemyCaptured) {
        const qzVector scale = {0.55f, 0.55f, 0.55f};
        const qzVector offset = {0.0f, -3.0f, 0.0f};
        EnemyBallCreate(w->catcher, SaruModel, SaruTexSlot.list, &scale, &offset);
    }
    return true;
}

// Shared by all forms, but only form 0 can leave for the throw state; the others carry no object
// kind or wait time.
void Hop(Task* task, EntityData* e, EnemyWork* w) {
    Circle(e, w);
    Near(e, w);
    if (Form(e) == 0 && (e->flags & kSaruPlayerNear)) {
        e->action = kSaruThrow;
        e->counter = 0;
    }
    // The hop counts its frame here and the exec counts every frame once
    // more: a throw starts with its counter at 2.
    if (!TimeStopped()) ++e->counter;
    CheckDamage(task, e, w);
}

// Lets go of the held object: it is deleted and `replace` made at its place
// (or at the thrower when nothing is held); a held ring pot thrown becomes a
// loose ring. Returns the new bomb task, null for a ring.
Task* LetGo(Task* task, EntityData* e, int kind, int launch) {
    qzVector at = e->pos;
    bool pot = false;
    if (Task* held = Held(task)) {
        // Position and kind are copied before the held task is deleted. The held object's own kind
        // replaces the one passed in, which counts only when the hand is empty.
        at = held->entity->pos;
        kind = held->entity->command;
        pot = kind == kBombRingPot;
        TaskDelete(held);
    }
    e->flags &= static_cast<std::uint16_t>(~kSaruHolds);
    // Restarts the wait in Throw, so a thrower with a player still near pauses again before its
    // next throw.
    e->counter = 0;
    if (pot && launch == kBombThrown) {
        const int n = NearestPlayer(e);
        const qzVector ring = {at.x, at.y - 10.0f, at.z};
        std::int32_t heading = 0;
        if (n >= 0) {
            const qzVector& p = PlayerEntities[n]->pos;
            // Converts radians to 65536 per turn and shifts by a quarter turn, so that heading 0
            // points along +x. A player straight along +x gives 16384 - 0x4000 = 0. With no player
            // the heading stays 0.
            heading = static_cast<std::int32_t>(std::atan2(p.x - at.x, p.z - at.z) * 10430.38) - 0x4000;
        }
        // If the ring cannot be made, control falls through and the pot is released as an ordinary
        // object instead; the counters are raised only for a ring that exists.
        if (TobitiriCreate(&ring, heading)) {
            ScatteredRingCountersRaise();
            return nullptr;
        }
    }
    // Created with null where Take passes the thrower, so the released object is not among the
    // children that Held searches.
    return EnemyBombCreate(nullptr, &at, kind, launch);
}

void Take(Task* task, EntityData* e, int kind) {
    if (e->flags & kSaruHolds) return;
    // The flag is set only when the object was really made. After a failure the hand stays empty,
    // and LetGo later creates the object at the thrower's position.
    if (EnemyBombCreate(task, &e->pos, kind, kBombHeld)) e->flags |= kSaruHolds;
}

void HoldInHand(Task* task, EntityData* e, EnemyWork* w) {
    if (!(e->flags & kSaruHolds)) return;
    Task* held = Held(task);
    if (!held) return;
    const int c = w->motion.current;
    if (c != kSaruThrowing && c != kSaruHolding && c != kSaruWindUp && c != kSaruWindUpAgain) return;
    // A large bomb is raised by five times its scale.y, other kinds by one. At scale.y 1 that is 5
    // units against 1 above the hand.
    const float lift = held->entity->scale.y * (held->entity->command == kBombLarge ? 5.0f : 1.0f);
    held->entity->pos = SaruHandPosition(e, w);
    held->entity->pos.y += lift;
}

// Waits while the counter is at most the placement's timer, then plays out the throw. With a timer
// of 30 and a counter entering at 2, the throwing part begins when the counter reads 31.
void Throw(Task* task, EntityData* e, EnemyWork* w) {
    Near(e, w);
    w->turnStep = 0x300;
    const int n = NearestPlayer(e);
    if (n >= 0 && !TimeStopped()) EnemyTurnToPlayer(e, n, w);
    const int kind = w->param;
    const float f = w->motion.frame;
    if (e->counter <= w->timer) {
        if (!(e->flags & kSaruPlayerNear)) {
            // Once a large-bomb thrower plays the holding motion it is committed, and the player's
            // leaving no longer sends it back to hopping.
            if (!Plays(w, kSaruHolding)) e->action = kSaruHopWatching;
        } else if (kind == kBombLarge) {
            if (!Plays(w, kSaruHolding) && !Plays(w, kSaruWindUp) && !Plays(w, kSaruWindUpAgain)) {
                Request(w, kSaruHolding);
                Take(task, e, kBombLarge);
            }
        }
    } else if (kind == kBombLarge) {
        // The wind-up is asked for until the second one has begun, which
        // asking again would cut short.
        if (!Plays(w, kSaruWindUpAgain)) Request(w, kSaruWindUp);
        if (Plays(w, kSaruWindUp) && f >= kSaruReleaseFrom && f < kSaruReleaseTo) {
            // An even chance decides between throwing now and a second wind-up. The second request
            // replaces the one made just above, so it has to come after it.
            if (Rand01() <= 0.5f)
                task->spare1.p = LetGo(task, e, kind, kBombThrown);
            else
                Request(w, kSaruWindUpAgain);
        }
        if (Plays(w, kSaruWindUpAgain) && (w->motion.events & kEnemyMotionEnded)) {
            LetGo(task, e, kBombLarge, kBombExplode);
            // Marks the thrower itself as hit, ahead of the CheckDamage call that ends this
            // function.
            e->flags |= kEnemyEntityHit;
        }
    } else {
        // True while the throw motion still has getting ready as its previous entry. The object is
        // taken in that span, and the throw motion may not release it until the span is over.
        const bool takeover = Plays(w, kSaruThrowing) && w->motion.previous == kSaruReady;
        // Getting ready is asked for until it has led into the throw, which
        // asking again would start over.
        if (!Plays(w, kSaruReady) && !Plays(w, kSaruThrowing)) Request(w, kSaruReady);
        if (takeover) Take(task, e, kind);
        if ((Plays(w, kSaruReady) || (Plays(w, kSaruThrowing) && !takeover)) && f >= kSaruThrowFrom &&
            f < kSaruThrowTo)
            task->spare1.p = LetGo(task, e, kind, kBombThrown);
    }
    // Comes after taking and letting go, so a new object is placed in the hand in the same frame
    // and a released one is left alone.
    HoldInHand(task, e, w);
    CheckDamage(task, e, w);
}

void HopHeight(EntityData* e, EnemyWork* w) {
    float h = 0.0f;
    if (Plays(w, kSaruHopA) || Plays(w, kSaruHopB)) {
        const float f = w->motion.frame;
        // Rises from frame 0.5 to 1.5 units at frame 2, then drops faster: 0.45 at frame 2.2 and 0
        // at 2.5. Frames outside that range would give negative heights and are held at 0.
        h = f > 2.0f ? (2.5f - f) * 1.5f : f - 0.5f;
        if (h < 0.0f) h = 0.0f;
        if (w->auxB0 && f < 0.14f) {
            const qzVector v = {0.2f * (e->pos.x - w->prevPos.x), 0.2f * (e->pos.y - w->prevPos.y),
                                0.2f * (e->pos.z - w->prevPos.z)};
            EffSpawnDust(&e->pos, &v, 1.0f);
        }
    }
    // Height is rebuilt from home.y every time rather than added up, so changes made elsewhere to
    // pos.y do not last.
    e->pos.y = w->home.y + h;
}

// Drops the pointer in spare1 once the bomb is marked by a blast, with a sound, or is waiting for
// deletion, without one. Holding it longer would leave it pointing at a deleted task.
void ForgetThrown(Task* task, EntityData* e) {
    const Task* thrown = SaruThrown(task);
    if (!thrown) return;
    if (EnemyBombBlastMarked(thrown)) {
        task->spare1.p = nullptr;
        SePlayAt(0x400A, &e->pos.x, task, 0, 60);
    } else if (thrown->exec == TaskDelete) {
        task->spare1.p = nullptr;
    }
}

void Create(Task* task) {
    EntityData* e = task->entity;
    EnemyWork* w = EnemyInitTagged(task);
    if (!w) return;
    int form = static_cast<int>(e->scale.x);
    // The fraction of scale.x is cut off, so 1.9 is form 1; values outside 0 to 2 become form 0.
    if (form < 0 || form > 2) form = 0;
    e->mode = static_cast<std::uint8_t>(form);
    if (!CollisionInit(task, form == 2 ? &kBodyForm2 : &kBody, 1, 3)) {
        task->exec = TaskDelete;
        return;
    }
    e->colli->radius = 8.0f;
    // Rotation x packs three settings: the low byte is the object kind, bits 8-11 switch on
    // landing dust, bits 12-15 drop the thrower to the ground. 0x1102 means kind 2 with both on.
    // Kinds above the ring pot, and those of forms 1 and 2, become 0.
    const int rx = e->rot.x & 0xFFFF;
    const int kind = rx & 0xFF;
    w->param = static_cast<std::uint8_t>(form == 0 && kind <= kBombRingPot ? kind : 0);
    w->auxB0 = (rx & 0x0F00) ? 1 : 0;
    if (rx & 0xF000) {
        const float ground = GroundHeightAt(e->pos.x, e->pos.y, e->pos.z, nullptr);
        if (ground > -1000000.0f) e->pos.y = ground;
    }
    w->timer = form == 0 ? static_cast<std::int16_t>(e->rot.z) : 0;
    const float near = e->scale.z + 80.0f;
    w->sightRange2 = w->nearRange2 = near * near;
    // Cleared only now, because the settings above are read from these two angles.
    e->rot.x = e->rot.z = 0;
    e->action = form == 0 ? kSaruHopWatching : kSaruHop;
    w->velocity.x = w->velocity.z = 0.0f;
    w->probeOffset = {0.0f, 8.0f, 0.0f};
    w->headHeight = 6.0f;
    w->wallRadius = 18.0f;
    w->footOffset = -9.0f;
    w->floorBounce = 0.2f;
    w->floorFriction = 1.0f;
    w->flags |= kEnemyDeathAnimal | kEnemyDeathBomb;
    // Taken after the drop to the ground, since the hop height and the circle are both measured
    // from home.
    w->home = e->pos;
    w->turnStep = 0;
    if (form == 0) EnemyBombTexLoad();
    // Has to come before the motion is set up, which copies the model pointer and uses the loaded
    // table.
    SaruModelLoad();
    w->motion.table = SaruMotionTable;
    w->motion.object = const_cast<qzObject*>(SaruModel);
    EnemyMotionUpdate(&w->motion);
    // Only a thrower that finds the slot without an owner loads the archive; the owner's
    // destructor then empties the slot, so a later thrower can load it again.
    if (!SaruTexSlot.owner && EnemyTexLoad(&SaruTexSlot, "E_SARUTEX") && SaruTexSlot.owner)
        SaruTexSlot.owner->destructor = SaruTexRelease;
    task->destructor = EnemyDestructor;
    task->display = SaruDraw;
}

} // namespace

void SaruModelLoad() {
    if (!SaruModel) SaruModel = static_cast<const qzObject*>(DataLibGetSymbol("object_e_saru"));
    EnemyMotionsLoad(SaruMotionTable, kSaruMotions, "motion_e_saru_");
}

qzVector SaruHandPosition(const EntityData* e, const EnemyWork* w) {
    qzVector at = e->pos;
    if (!qzMtxPush()) return at;
    // Starting from identity keeps the result in world space, free of whatever matrix was on the
    // stack. If the push fails or the node is not found, the thrower's own position is returned.
    qzMtxIdentityTop();
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMatrix hand;
    if (EnemyMotionNodeMatrix(SaruModel, w->motion, kSaruHandNode, &hand)) at = {hand.m[3], hand.m[7], hand.m[11]};
    qzMtxPop();
    return at;
}

void SaruTexRelease(Task* task) {
    // A task that no longer owns the slot must not release a list that belongs to another owner.
    if (SaruTexSlot.owner != task) return;
    TexlistRelease(SaruTexSlot.list);
    SaruTexSlot.list = nullptr;
    SaruTexSlot.owner = nullptr;
}

Task* SaruThrown(const Task* task) { return static_cast<Task*>(task->spare1.p); }

void EnemySaru(Task* task) {
    EntityData* e = task->entity;
    // Range clipping is put off while the thrower has a child task, such as an object in its hand.
    if (e->action != kSaruCreate && !task->firstChild && ClipObjectByPlacementRange(task)) return;
    EnemyWork* w = WorkOf(task);
    switch (e->action) {
    case kSaruCreate: Create(task); return;
    case kSaruHopWatching:
    case kSaruHop: Hop(task, e, w); break;
    case kSaruThrow: Throw(task, e, w); break;
    case kSaruDead: ObjectRetire(task); return;
    default: return;
    }
    // Counts even while time is stopped, so the wait before a throw goes on although motion and
    // height stand still.
    ++e->counter;
    if (!TimeStopped()) {
        EnemyMotionUpdate(&w->motion);
        HopHeight(e, w);
        EnemyEndFrame(w, e);
    }
    ForgetThrown(task, e);
    CollisionListAdd(task);
}

void SaruDraw(Task* task) {
    const EntityData* e = task->entity;
    const EnemyWork* w = WorkOf(task);
    if (!w || !SaruModel) return;
    // The current light is remembered before light 8 is applied and put back at the end, even when
    // the matrix push fails and nothing is drawn.
    const std::int32_t stageLight = CurrentLightSlot;
    ApplyLight(8);
    if (SaruTexSlot.list) qzTexListSetCurrent(SaruTexSlot.list);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        EnemyMotionDraw(SaruModel, w->motion);
        qzMtxPop();
    }
    ApplyLight(stageLight);
}

namespace {

// The addresses taken from the data library go with the library.
const bool g_libraryForgetRegistered = [] {
    DataLibraryForgetRegister([] {
        SaruModel = nullptr;
        for (auto& e : SaruMotionTable) e.motion = nullptr;
    });
    return true;
}();

} // namespace
