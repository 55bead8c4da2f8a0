// The golden bonus robot "E GOLD": creation, the wait, warp-in, show,
// warp-out and retire states, its death and its drawing.
#include "src/enemy/gold/e_gold.h"

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/enemy/Light/e_light.h"
#include "src/enemy/enemy_ball.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_motion.h"
#include "src/enemy/enemy_move.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

// Runs a bonus robot that stays undrawn, with its shape disabled, until a player is in sight, then
// shows itself for a limited time and leaves. EnemyGold switches on the entity's action: Create
// prepares the work data, collision, model and textures, and the warp states call steps shared
// with the hover robot, which report completion with a nonzero result. Show moves, turns and times
// the robot, and Damage may end it early. GoldDisplay reads the same action and the warp values in
// EnemyWork, so the two must change together.
EnemyMotionEntry GoldMotionTable[1] = {{nullptr, kEnemyPlayLoop, 0, 1.0f, 0.08f}};
const qzObject* GoldModel;
const qzMotion* GoldMotion;
EnemyTexSlot GoldTexSlot;

namespace {

CollisionShape BodyShape() {
    CollisionShape s{};
    s.kind = kShapeCylinder;
    s.contact = 0x07;
    s.damage = 0x21;
    s.flags = 0x8400;
    s.a = 6.0f;
    s.b = 6.0f;
    return s;
}
const CollisionShape kBody = BodyShape();

// The model as its one body piece.
const qzObject* g_pieces[2];

EnemyWork* WorkOf(Task* task) {
    return static_cast<EnemyWork*>(task->work2);
}
bool Stopped() {
    return TimeStopMask != 0;
}

void SetSight(EntityData* e, bool on) {
    e->flags =
        static_cast<std::uint16_t>(on ? e->flags | kGoldPlayerInSight : e->flags & ~kGoldPlayerInSight);
}

void Create(Task* task) {
    EntityData* e = task->entity;
    EnemyWork* w = EnemyInit(task);
    if (!w) return;
    if (!CollisionInit(task, &kBody, 1, 3)) {
        task->exec = TaskDelete;
        return;
    }
    // The low byte of rot.x is the time on show in units of ten frames: 0x1E gives 300. It has to
    // be read before rot.x is masked below, where the high byte stays as the start angle of the
    // bob.
    w->timer = static_cast<std::int16_t>((e->rot.x & 0xFF) * 10);
    e->rot.z &= 0xFF00;
    w->auxV1.y = 0.0f;
    e->rot.x &= 0xFF00;
    // The placement's scale.z widens a base range of 60, and the square is stored: a scale.z of 40
    // gives a reach of 100 and a stored 10000.
    const float reach = e->scale.z + 60.0f;
    w->sightAngle = 0x4000;
    w->sightRange2 = w->nearRange2 = reach * reach;
    w->turnStep = 0x180;
    w->velocity.x = 0.4f;
    w->home = e->pos;
    e->action = kGoldWait;
    // Loading comes first because it fills both GoldModel and the motion pointer in
    // GoldMotionTable, which the motion control takes up next.
    GoldModelsLoad();
    w->motion.table = GoldMotionTable;
    w->motion.object = const_cast<qzObject*>(GoldModel);
    w->motion.request = 0;
    EnemyMotionUpdate(&w->motion);
    CollisionShapeDisable(task, 0);
    w->flags |= kEnemyDeathBomb | kEnemyDeathDrive;
    task->display = GoldDisplay;
    task->destructor = EnemyDestructor;
    EnemyTexLoadPicture(&EnemyGlowTexSlot, "st_c20");
    EnemyTexLoad(&GoldTexSlot, kGoldTexArchive);
}

int Damage(Task* task, EntityData* e, EnemyWork* w) {
    const EnemyDeathKind kind{g_pieces, GoldTexSlot.list, kGoldScore, nullptr, nullptr};
    if (!EnemyDeathSequence(task, e, w, kind)) return 0;
    e->action = kGoldGone;
    if ((w->flags & kEnemyCaptured) && GoldModel) {
        const qzVector scale{0.15f, 0.15f, 0.15f};
        const qzVector offset{0.0f, 0.0f, 0.0f};
        EnemyBallCreate(w->catcher, GoldModel, GoldTexSlot.list, &scale, &offset);
    }
    return 1;
}

void Show(Task* task, EntityData* e, EnemyWork* w) {
    const int seen = EnemyPlayerInSight(w, e);
    SetSight(e, seen != 0);
    // The sight result is used as a player number plus one, so 0 means nobody and 1 is player 0.
    if (seen && !Stopped()) EnemyTurnToPlayer(e, seen - 1, w);
    // The height is worked out from home.y on each call, so the bob cannot drift. With rot.z at
    // 0x0100 the angle gains 256 of 65536 units per call, one full bob in 256 calls, and scale.y
    // is the swing each way.
    const std::uint32_t angle = static_cast<std::uint32_t>(e->rot.z) * static_cast<std::uint32_t>(w->auxI8) +
                                static_cast<std::uint32_t>(e->rot.x);
    e->pos.y = w->home.y + e->scale.y * qzSinAng(static_cast<std::int32_t>(angle & 0xFFFF));
    ++w->auxI8;
    // A kill returns here, since the timeout below could otherwise replace kGoldGone with the
    // warp-out.
    if (Damage(task, e, w)) return;
    if (!Stopped()) ++e->counter;
    // With a timer of 300 the warp-out begins on the 301st counted frame; frames in stopped time
    // do not count.
    if (e->counter > w->timer) {
        e->action = kGoldWarpOut;
        e->counter = 0;
        SetSight(e, false);
    }
}

} // namespace

void GoldModelsLoad() {
    if (!GoldModel) GoldModel = static_cast<const qzObject*>(DataLibGetSymbol(kGoldModelSymbol));
    if (!GoldMotion) GoldMotion = static_cast<const qzMotion*>(DataLibGetSymbol(kGoldMotionSymbol));
    // Refilled on every call, because the forget callback below clears this motion pointer along
    // with the cached addresses.
    GoldMotionTable[0].motion = GoldMotion;
    g_pieces[0] = GoldModel;
    g_pieces[1] = nullptr;
}

void EnemyGold(Task* task) {
    EntityData* e = task->entity;
    if (e->action != kGoldCreate && ClipObjectByPlacementRange(task)) return;
    EnemyWork* w = WorkOf(task);
    const std::uint8_t before = e->action;
    switch (e->action) {
    case kGoldCreate:
        Create(task);
        return;
    case kGoldShow:
        Show(task, e, w);
        break;
    case kGoldWait:
        if (EnemyPlayerInSight(w, e)) {
            e->action = kGoldWarpIn;
            // KumiWarpInStep brings these values to 0, and the warp-out later starts from the
            // zeros it leaves, without a setup of its own.
            w->auxF1 = -1.0f;
            w->auxF2 = w->auxF3 = w->auxF4 = 1.0f;
            SePlayAt(0x400F, &e->pos.x, nullptr, 0, 127);
        }
        break;
    case kGoldWarpIn:
        if (KumiWarpInStep(e, w)) {
            e->action = kGoldShow;
            e->counter = 0;
            CollisionShapeEnable(task, 0);
        }
        break;
    case kGoldWarpOut:
        if (KumiWarpOutStep(e, w)) {
            e->action = kGoldGone;
            CollisionShapeDisable(task, 0);
        }
        break;
    case kGoldGone:
    case kGoldRetire:
        e->action = kGoldRetire;
        ObjectRetire(task);
        return;
    default:
        break;
    }
    if (!Stopped()) {
        EnemyEndFrame(w, e);
        if (e->action == kGoldShow) {
            SePlayOwnedIfIdleAt(0x400D, &e->pos.x, task, 10, 5);
        } else if (e->action == kGoldWarpIn || e->action == kGoldWarpOut) {
            // The volume follows the fade: -117 at an auxF1 of -1, rising to 10 at 0, which is the
            // level used on show.
            SePlayOwnedIfIdleAt(0x400D, &e->pos.x, task, static_cast<int>(w->auxF1 * 127.0f + 10.0f), 5);
        }
        EnemyMotionUpdate(&w->motion);
        if (e->flags & kGoldPlayerInSight) {
            const float c = qzCosAng(e->rot.y & 0xFFFF), s = qzSinAng(e->rot.y & 0xFFFF);
            const qzVector eye{e->pos.x + c * 10.0f, e->pos.y + 4.6f, e->pos.z - s * 10.0f};
            EnemyLightCreate(task, &eye, 1);
        }
    }
    // Once the warp-out has ended the state no longer counts as faded, so another draw would show
    // the model without its fade.
    if (before == kGoldWarpOut && e->action != kGoldWarpOut) task->display = nullptr;
    if (e->action != kGoldGone) CollisionListAdd(task);
}

void GoldDisplay(Task* task) {
    const EntityData* e = task->entity;
    const EnemyWork* w = WorkOf(task);
    if (!w || e->action == kGoldWait) return;
    // Out of view (the hover robot's view test, radius 40, on the model they
    // share) nothing of it would show: it is not drawn.
    float z = 0.0f;
    if (SphereInView(&e->pos, &z, 40.0f)) return;
    const std::int32_t stageLight = CurrentLightSlot;
    ApplyLight(8);
    qzTexListSetCurrent(GoldTexSlot.list);
    KumiDrawModel(e, w, w->auxV1.y, e->action == kGoldWarpIn || e->action == kGoldWarpOut);
    ApplyLight(stageLight);
}

namespace {

// The addresses taken from the data library go with the library.
const bool g_libraryForgetRegistered = [] {
    DataLibraryForgetRegister([] {
        GoldModel = nullptr;
        GoldMotion = nullptr;
        for (auto& e : GoldMotionTable) e.motion = nullptr;
    });
    return true;
}();

} // namespace
