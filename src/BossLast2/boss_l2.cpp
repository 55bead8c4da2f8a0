// The final boss's second phase: the boss task "LastBoss2Exec" with its
// fourteen modes (intro, pick, knock-back, orb, cannon and combined attacks,
// defeat), the hold after a hero is hurt, the hit check on the body and the
// weak point, the shapes that follow the nodes, the glow of a long fight and
// the drawing.
#include "src/BossLast2/boss_l2.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/motion_ctrl.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/BossCommon/boss_title.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/object/o_messenger.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/player/camera_calls.h"
#include "src/player/player_control.h"
#include "src/player/stage_hooks.h"
#include "src/stage_kit/last_boss/attack_beats.h"
#include "src/stage_kit/last_boss/bl1_defend.h"
#include "src/stage_kit/last_boss/lb_effect_draw.h"
#include "src/stage_module/stage_services.h"
#include "src/world/stage_light.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Drives the boss from LastBoss2Exec, which runs one mode step a frame, then advances the motion,
// checks hits and moves the collision shapes. Within a mode, the entity's command is the step
// number and its counter the wait; LastBoss2SetMode resets the command on a change. Drawing feeds
// the logic: LastBoss2Draw captures the node points that the next frame's shapes, cannons and weak
// point read. A ram on the weak point leads from HitCheck to a knock-back or the defeat, and while
// the boss is down mode changes are refused.
Task* LastBoss2Task = nullptr;
// World-space points and matrices shared with the weak point and the attacks. NodesAtRest fills
// them until the first captured draw, NodeCapture after that.
qzVector LastBoss2NodePoints[kBL2Nodes];
qzMatrix LastBoss2NodeMatrices[5];

namespace {

// The nodes' places on the body while it floats at rest (the boss stays at
// the origin, side-on to the arena: its length along x, the lead hero's side
// at positive z, the rival's at negative z). Nodes 0-4 carry the weak
// point's slots, 5 and 6 the cannons, 18 the head.
constexpr qzVector kNodeRest[kBL2Nodes] = {
    {-150, 60, 0},  {-80, 85, 0},  {0, 95, 0},    {80, 70, 0},   {160, 50, 0},  {-40, 150, 0}, {40, -50, 0},
    {-220, 40, 0},  {-200, 70, 0}, {-180, 20, 0}, {-120, 30, 0}, {-60, 40, 0},  {-20, 30, 0},  {30, 40, 0},
    {60, 30, 0},    {100, 40, 0},  {140, 20, 0},  {180, 30, 0},  {-260, 90, 0}, {-240, 110, 0}, {220, 40, 0},
    {250, 30, 0},   {270, 20, 0},  {290, 10, 0},  {200, -20, 0}, {-100, -20, 0}, {100, -30, 0},
};

// Rows 11-32 follow nodes; the others are fixed on the body.
constexpr std::int8_t kAttachNode[kBL2Shapes] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 7,  8,  9,  10, 11, 12,
                                                 12, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 25, 26, 26, -1};
// Added to the node's world point without any turn: shape 16 follows node 12, so at rest its
// centre is (-20 + 13, 30 + 2, 0 + 5), that is (-7, 32, 5).
constexpr qzVector kAttachOffset[kBL2Shapes] = {
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    {5, -15, -20}, {0, -12, 0}, {10, -20, 0}, {0, -20, -10}, {0, -5, 0}, {13, 2, 5}, {-10, 20, -30}, {50, 20, 5},
    {0, -5, 10}, {0, -5, 10}, {0, -5, 0}, {0, -3, 0}, {-10, -3, 0}, {-10, 0, 0}, {0, 0, 0}, {0, -15, 0},
    {0, -10, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {25, -50, 0}, {25, -50, 0}, {},
};

struct FixedRow {
    std::uint8_t kind;
    qzVector centre;
    float a, b;
};
// Rows 0 to 10 serve the shapes of the same number and row 11 serves shape 33. The centres are
// relative to the boss, as these shapes lack flag 0x20.
constexpr FixedRow kFixed[12] = {
    {6, {20, 55, -75}, 85, 60},   {6, {85, 75, -70}, 48, 30},  {6, {60, 75, -35}, 45, 30},
    {6, {-55, 52, -65}, 48, 32},  {6, {-40, 72, -85}, 48, 30}, {6, {-15, 40, -120}, 55, 65},
    {6, {-40, 65, -30}, 35, 35},  {6, {20, 90, -140}, 75, 20}, {0, {95, 90, -140}, 50, 0},
    {0, {0, 155, -170}, 30, 0},   {6, {0, 35, -120}, 55, 65},  {6, {-10, 100, -200}, 40, 60},
};
// Sizes for shapes 11 to 32, so shape i reads row i - 11. The non-zero rows of kFollowB belong to
// shapes 16, 18, 31 and 32, the same four that ShapesInit makes kind 6; change both together.
constexpr float kFollowA[22] = {40, 30, 37, 32, 37, 55, 30, 65, 45, 37, 33, 30, 27, 25, 52, 33, 28, 25, 25, 40, 55, 55};
constexpr float kFollowB[22] = {0, 0, 0, 0, 0, 15, 0, 17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 25, 25};

// The title card: fifteen letters over a subtitle of thirteen.
BossTitleLetter g_titleLetters[15];
BossTitleLetter g_titleSub[13];
BossTitleDesc g_title = {g_titleLetters, 15, 0, 20, 0, g_titleSub, 13, 3, 360, nullptr,
                         320.0f, 240.0f, 2.0f, (188u << 16) | (188u << 8) | 188u};

BossWork* Boss(Task* t) { return t ? static_cast<BossWork*>(t->work4) : nullptr; }
LastBoss2Extra* X(Task* t) {
    BossWork* b = Boss(t);
    return b ? static_cast<LastBoss2Extra*>(b->extra) : nullptr;
}

// Null unless the controller has a motion table, so the helpers below do nothing or give defaults
// when the table symbol is missing.
MotionCtrl* Motion(Task* t) {
    BossWork* b = Boss(t);
    return b && b->motion && b->motion->table ? b->motion : nullptr;
}
float Frame(Task* t) {
    const MotionCtrl* m = Motion(t);
    return m ? m->current.frame : 0.0f;
}
// Without a motion table every motion counts as ended at once.
bool Ended(Task* t) {
    const MotionCtrl* m = Motion(t);
    return !m || (m->flags & (kMotionCtrlHeld | kMotionCtrlEnd));
}
bool Blending(Task* t) {
    const MotionCtrl* m = Motion(t);
    return m && (m->flags & kMotionCtrlBlending);
}
void SetNow(Task* t, int row) {
    if (MotionCtrl* m = Motion(t)) MotionCtrlSetNow(m, row);
}
void Blend(Task* t, int row, int frames) {
    if (MotionCtrl* m = Motion(t)) MotionCtrlSetBlend(m, row, static_cast<std::uint16_t>(frames));
}

float Rand01() { return static_cast<float>(platform::crt::Rand()) / 32768.0f; }

void TimedSound(const void* owner, int id, int frames, int volume) {
    SePlayTimed(id, owner, 0, volume, frames);
    SeSetVolumeOwned(owner, id, volume);
}

const EntityData* ActiveHero() { return PlayerEntities[BL2Active()]; }

float Distance(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The node records the drawing captures: the record's model node and the
// point in its space (its origin when zero). Records 0-4 also keep the
// node's matrix (the weak point's slots hang on them).
struct NodeRecord {
    Ptr32<const qzObject> node;
    qzVector offset;
};
// The records are read straight from a stage data table, so the layout must stay a 4-byte pointer
// and three floats.
static_assert(sizeof(NodeRecord) == 16);

const NodeRecord* g_records = nullptr; // while the boss draws
qzMatrix g_inverseView;
// Set once a drawing has captured the nodes: from then on the exec reads the
// captured points (the previous frame's pose) and no longer the rest places.
bool g_captured = false;

// Called for nodes as the model draws, with the node's view-space matrix on top of the stack. The
// offset goes to view space and then through the inverse view to the world. The loop goes on after
// a match, so several records may name the same node with different offsets.
void NodeCapture(const qzObject* node) {
    if (!g_records || !node) return;
    for (int i = 0; i < kBL2Nodes; ++i) {
        if (g_records[i].node.get() != node) continue;
        qzVector view;
        qzPointTransformTop(&g_records[i].offset, &view);
        qzPointTransform(&g_inverseView, &view, &LastBoss2NodePoints[i], 0);
        if (i < 5) {
            qzMatrix top;
            qzMtxGet(&top);
            qzMtxMul(&LastBoss2NodeMatrices[i], &g_inverseView, &top);
        }
    }
}

void NodesAtRest(Task* task) {
    const qzVector c = task->entity->pos;
    for (int i = 0; i < kBL2Nodes; ++i)
        LastBoss2NodePoints[i] = {c.x + kNodeRest[i].x, c.y + kNodeRest[i].y, c.z + kNodeRest[i].z};
    // The weak point's nodes carry no turn of their own at rest: the slot
    // offsets of the lead hero's side point to positive z.
    for (int i = 0; i < 5; ++i)
        qzMtxTranslationMake(&LastBoss2NodeMatrices[i], LastBoss2NodePoints[i].x, LastBoss2NodePoints[i].y,
                             LastBoss2NodePoints[i].z);
}

void ShapesInit(Task* task) {
    CollisionShape shapes[kBL2Shapes] = {};
    for (int i = 0; i < kBL2Shapes; ++i) {
        CollisionShape& s = shapes[i];
        s.contact = 0x71;
        s.damage = 0x2D;
        if (i <= 10 || i == 33) {
            const FixedRow& f = kFixed[i == 33 ? 11 : i];
            s.kind = f.kind;
            s.centre = f.centre;
            s.a = f.a;
            s.b = f.b;
            s.flags = 0x80400;
        } else {
            const int k = i - 11;
            s.kind = (i == 16 || i == 18 || i == 31 || i == 32) ? 6 : 0;
            s.a = kFollowA[k];
            s.b = kFollowB[k];
            // Flag 0x20 marks the centre as a world-space point; HitCheck relies on it to decide
            // whether to add the boss's position.
            s.flags = 0x80400 | 0x20;
        }
        if (i == 16 || i == 18 || i == 32) s.flags |= 0x200;
    }
    CollisionInit(task, shapes, kBL2Shapes, 3);
    if (task->entity->colli) task->entity->colli->flags &= static_cast<std::uint16_t>(~0x40u);
    CollisionSetRadius(task, 400.0f);
}

// Rows with -1 are skipped, and the loop is also bounded by the shapes the collision block holds.
// The task joins the collision list last, once the centres are up to date.
void ShapesFollow(Task* task) {
    CollisionInfo* c = task->entity->colli;
    if (c && c->shapes)
        for (int i = 0; i < kBL2Shapes && i < c->shapeCount; ++i) {
            if (kAttachNode[i] <= 0) continue;
            const qzVector& n = LastBoss2NodePoints[kAttachNode[i]];
            c->shapes[i].centre = {n.x + kAttachOffset[i].x, n.y + kAttachOffset[i].y, n.z + kAttachOffset[i].z};
        }
    CollisionListAdd(task);
}

// The tasks are told to delete themselves through their exec, and the pointers are dropped at once
// so that no later step here touches a dying task.
void DeleteAttacks(LastBoss2Extra& x) {
    if (x.orbGroup) x.orbGroup->exec = TaskDelete;
    if (x.cannon) x.cannon->exec = TaskDelete;
    x.orbGroup = nullptr;
    x.cannon = nullptr;
}

// Gate used by LastBoss2SetMode and LastBoss2Hold. Defeat counts by its mode, so the boss stays
// down even after Defeat clears the flag.
bool Down(const Task* task, const LastBoss2Extra&) {
    return task->entity->mode == kBL2Defeat || (task->entity->flags & kBL2FlagDown);
}

void ControlAll(bool on) {
    for (int n : {0, 1}) {
        if (on) PlayerControlEnable(n);
        else PlayerControlDisable(n);
    }
}

// The record holds the address of the boss's point, which LastBoss2Exec rewrites in normal play,
// so the camera target moves without a new push.
void BossPointPush(Task* task) {
    CameraBossRecord r{};
    r.boss = &Boss(task)->point;
    r.distance = 30.0f;
    r.height = 15.0f;
    r.adjust = 10;
    r.collision = 1;
    r.autoFlag = 1;
    r.weight = 0.5f;
    r.lift = 30.0f;
    CameraPushBossPoint(0, &r);
    if (CameraBossLevel* level = CameraBossRecordTable[0]) level->player = BL2Active();
}

void SpeakNear(Task* task) {
    const EntityData* hero = ActiveHero();
    if (!hero || Distance(hero->pos, LastBoss2NodePoints[18]) >= 300.0f) return;
    // A chance of 0.005 a frame means one call in about 200 frames spent within 300 units of the
    // head.
    if (Rand01() >= 0.005f) return;
    SePlayTimedAt(17, task, &LastBoss2NodePoints[18].x, 0, 90, 240);
    SeSetPitchOwned(task, 17, static_cast<int>(qzSinAng(platform::crt::Rand() * 2) * 16383.0f));
}

void NextAttack(Task* task, LastBoss2Extra& x) {
    LastBoss2SetMode(task, BL2NextAttack(Boss(task)->power, &x.patternIndex));
}

// The boss's camera motions (intro, knock-back, defeat) played on camera 0
// about the arena's origin, aimed at it; a level above 13 is released first.
void CameraMotion(int index, float speed) {
    static const char* const kMotions[3] = {"camera_bosslast2_intro", "camera_bosslast2_knock",
                                            "camera_bosslast2_defeat"};
    static const qzVector kOrigin = {0.0f, 0.0f, 0.0f};
    if (index < 0 || index > 2) return;
    if (CameraGetTopLevel(0) > 13) CameraReleaseLevel(0, CameraGetTopLevel(0));
    const auto* motion = static_cast<const qzMotion*>(StageSymbol(kMotions[index]));
    if (!motion) return;
    const CameraMotionRecord record = {speed, 0, motion, &kOrigin, 72, nullptr};
    CameraSetMotion(0, &record);
}

// --- Modes ---

void Intro(Task* task, LastBoss2Extra& x) {
    EntityData* e = task->entity;
    if (e->command == 0) {
        ControlAll(false);
        CameraMotion(0, 0.22f);
        SetNow(task, 0);
        BossPowerGuageCreate(task, &Boss(task)->power);
        g_title.texlist = static_cast<qzTexList*>(StageSymbol("texlist_titletex_bosslast2"));
        BossTitleCreate(task, &g_title);
        e->command = 1;
        return;
    }
    // The frame number is a float that need not land on 77 exactly, so a one-frame window is
    // tested instead of equality.
    if (Frame(task) > 77.0f && Frame(task) < 78.0f) TimedSound(task, 15, 150, 127);
    if (!Ended(task)) return;
    const int active = BL2Active();
    if (active == 0 || active == 1) PlayerControlEnable(active);
    else ControlAll(true);
    if (MotionCtrl* m = Motion(task)) MotionCtrlSet(m, 1);
    x.patternIndex = 255;
    // The card's close request through its own fields: fade from full by
    // 0.05 a frame while it grows.
    if (CurrentBossTitle) BossTitleClose(0.05f);
    MsgerCreate(1, task, &e->pos, 0, std::min<int>(RetryCount, 3));
    LastBoss2SetMode(task, kBL2Pick);
    TimedSound(task, 3, 150, 120);
}

// Shows the weak point on the active hero's side, then waits. A count of 60 returns 59 times and
// goes on at the 60th run; a count of 0 goes on at once. The attack modes use the same test.
void Pick(Task* task, LastBoss2Extra& x) {
    EntityData* e = task->entity;
    if (e->command == 0) {
        e->counter = 60;
        WeakPointShow(x.weakPoint, BL2Active());
        e->command = 1;
        return;
    }
    if (e->counter > 0 && --e->counter > 0) return;
    NextAttack(task, x);
}

// Creates the group and waits 60 frames, launches it, then polls until it is done. The group's
// type is the mode's distance from kBL2OrbsFirst. At the end the pointer is dropped without
// deleting the task, unlike the cannon's.
void OrbAttack(Task* task, LastBoss2Extra& x) {
    EntityData* e = task->entity;
    SpeakNear(task);
    switch (e->command) {
    case 0:
        x.orbGroup = OrbGroupCreate(task, e->mode - kBL2OrbsFirst);
        e->counter = 60;
        e->command = 1;
        break;
    case 1:
        if (e->counter > 0 && --e->counter > 0) break;
        OrbGroupLaunch(x.orbGroup, 30);
        e->command = 2;
        break;
    default:
        if (OrbGroupDone(x.orbGroup)) {
            x.orbGroup = nullptr;
            NextAttack(task, x);
        }
        break;
    }
}

// Shared tail of the cannon modes: a wait of 60 frames, 600 more until the stop, then a poll until
// the cannon is done. ComboAttack enters at step 3 directly. In that last step a missing cannon
// counts as done, which keeps the boss from waiting on nothing.
void CannonSteps(Task* task, LastBoss2Extra& x) {
    EntityData* e = task->entity;
    switch (e->command) {
    case 1:
        if (e->counter > 0 && --e->counter > 0) break;
        e->counter = 600;
        e->command = 2;
        break;
    case 2:
        if (e->counter > 0 && --e->counter > 0) break;
        CannonStop(x.cannon);
        e->command = 3;
        break;
    case 3:
        if (CannonDone(x.cannon) == 1 || !x.cannon) {
            if (x.cannon) x.cannon->exec = TaskDelete;
            x.cannon = nullptr;
            NextAttack(task, x);
        }
        break;
    default:
        break;
    }
}

// The addresses of node points 5 and 6 are passed, not their values, so the cannon can follow them
// as the body moves.
CannonSetup Setup(const LastBoss2Extra& x, int kind, int beams) {
    return {static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(beams), &LastBoss2NodePoints[5],
            &LastBoss2NodePoints[6], x.weakPoint};
}

void CannonAttack(Task* task, LastBoss2Extra& x) {
    EntityData* e = task->entity;
    SpeakNear(task);
    if (e->command == 0) {
        // Mode 8 gives kind 0 with one beam, mode 9 kind 1 with one, and mode 10 kind 1 with two.
        const int kind = e->mode == 8 ? 0 : 1;
        const int beams = e->mode == 10 ? 2 : 1;
        x.cannon = CannonCreate(task, Setup(x, kind, beams));
        e->counter = 60;
        e->command = 1;
        return;
    }
    CannonSteps(task, x);
}

// Runs the double cannon and an orb group together. kBL2ComboOnce waits for the orbs, stops the
// cannon and goes on to the next attack. The other combo marks the group continuous and stays at
// step 4, moving the weak point every 600 frames; it ends only by a mode change from outside,
// through a hit or a new hero.
void ComboAttack(Task* task, LastBoss2Extra& x) {
    EntityData* e = task->entity;
    SpeakNear(task);
    switch (e->command) {
    case 0:
        x.cannon = CannonCreate(task, Setup(x, 1, 2));
        x.orbGroup = OrbGroupCreate(task, 2);
        e->counter = 60;
        e->command = 1;
        break;
    case 1:
        if (e->counter > 0 && --e->counter > 0) break;
        OrbGroupLaunch(x.orbGroup, 30);
        if (e->mode == kBL2ComboOnce) {
            e->command = 2;
        } else {
            if (x.orbGroup) x.orbGroup->entity->flags |= kOrbGroupContinuous;
            x.weakTimer = 600;
            e->command = 4;
        }
        break;
    case 2:
        if (OrbGroupDone(x.orbGroup)) {
            x.orbGroup = nullptr;
            CannonStop(x.cannon);
            e->command = 3;
        }
        break;
    case 3:
        CannonSteps(task, x);
        break;
    default:
        if (x.weakTimer > 0 && --x.weakTimer > 0) break;
        x.weakTimer = 600;
        WeakPointShow(x.weakPoint, BL2Active());
        break;
    }
}

void PlaceHeroesAtStart() {
    for (int n : {0, 1}) {
        if (PlayerWorks[n]) PlayerStopMotion(PlayerWorks[n], PlayerMoveWorks[n]);
        LastBoss2PlaceAtStart(n);
    }
}

// Blends into motion 2, then starts the camera motion with the heroes put back at their start
// places, then waits for the motion's end. The weak point is hidden only after the 90-frame blend,
// so its burst can run on until then.
void Knock(Task* task, LastBoss2Extra& x) {
    EntityData* e = task->entity;
    switch (e->command) {
    case 0:
        DeleteAttacks(x);
        Blend(task, 2, 90);
        VibrationStart(0, 3, 24, 2);
        e->command = 1;
        break;
    case 1:
        if (Blending(task)) break;
        CameraMotion(1, 0.25f);
        WeakPointHide(x.weakPoint);
        VibrationStart(0, 3, 24, 4);
        ControlAll(false);
        PlaceHeroesAtStart();
        e->command = 2;
        break;
    case 2:
        if (Frame(task) > 10.0f && Frame(task) < 11.0f) TimedSound(task, 16, 180, 127);
        if (!Ended(task)) break;
        // The flag has to go first, because LastBoss2SetMode refuses a change while the boss is
        // down. Idle has no case in LastBoss2Exec: the boss rests there until the active hero
        // changes, which sets kBL2Pick.
        e->flags &= static_cast<std::uint16_t>(~kBL2FlagDown);
        WeakPointReset(x.weakPoint);
        x.patternIndex = 255;
        Blend(task, 1, 60);
        LastBoss2SetMode(task, kBL2Idle);
        if (PlayersManager) PlayersManager->hitFlag = 1;
        PlayersManagerOnHit();
        break;
    default:
        break;
    }
}

// Sounds, debris and blasts are keyed to the motion's frame number. Step 2 does nothing, so the
// clear hook runs once.
void Defeat(Task* task, LastBoss2Extra& x) {
    EntityData* e = task->entity;
    if (e->command == 0) {
        DeleteAttacks(x);
        SetNow(task, 3);
        CameraMotion(2, 0.22f);
        WeakPointHide(x.weakPoint);
        e->flags &= static_cast<std::uint16_t>(~kBL2FlagDown);
        ControlAll(false);
        e->command = 1;
        e->counter = 0;
        return;
    }
    if (e->command != 1) return;
    // Without a motion table the defeat runs on its own count of 160 frames.
    const float f = Motion(task) ? Frame(task) : static_cast<float>(e->counter);
    ++e->counter;
    const std::uint32_t t = StageFrameCounter;
    if (f < 100.0f && t % 45 == 0) SePlay(1, nullptr, 0, 100);
    if (f > 25.0f && f < 26.0f) TimedSound(task, 16, 180, 127);
    if (f > 40.0f && f < 41.0f) {
        // The address one byte on serves as a second owner, so this copy of sound 16 can have its
        // own pitch beside the first; it is not dereferenced here.
        TimedSound(reinterpret_cast<char*>(task) + 1, 16, 180, 127);
        SeSetPitchOwned(reinterpret_cast<char*>(task) + 1, 16, 0x3FFF);
    }
    if (f > 80.0f && f < 81.0f) TimedSound(task, 18, 240, 127);
    if (f < 120.0f) {
        if (t % 30 == 0) WeakDebrisCreate(task);
        if (t % 10 == 0) {
            VibrationStart(0, 3, 10, 1);
            WeakBlastSpawn();
        }
    }
    const bool over = Motion(task) ? Ended(task) : e->counter >= 160;
    if (!over) return;
    CameraReleaseLevel(0, CameraGetTopLevel(0));
    if (StageClearHook) StageClearHook(BL2Active());
    e->command = 2;
}

// The weak point comes first: its flag 0x4 costs one power, so power 2 leads to a knock-back and
// power 1 to the defeat. The flag outlasts this frame, and the mode and down tests keep it from
// costing power again. Otherwise a touch on the body bounces the active hero.
void HitCheck(Task* task, LastBoss2Extra& x) {
    EntityData* e = task->entity;
    BossWork* b = Boss(task);
    if (x.weakPoint && (x.weakPoint->entity->flags & 0x4) && e->mode != kBL2Knock && !(e->flags & kBL2FlagDown)) {
        b->power -= 1.0f;
        LastBoss2SetMode(task, b->power > 0.0f ? kBL2Knock : kBL2Defeat);
        if (b->power <= 0.0f) DeleteAttacks(x);
        // Set after the mode change, since LastBoss2SetMode would refuse it with the flag already
        // up.
        e->flags |= kBL2FlagDown;
        return;
    }
    CollisionHitRecord* hit = CollisionHitByPlayer(task);
    const EntityData* hero = ActiveHero();
    if (!hit || !hero) return;
    const CollisionInfo* c = e->colli;
    qzVector centre = e->pos;
    if (c && c->shapes && hit->ownShape < c->shapeCount) {
        const CollisionShape& s = c->shapes[hit->ownShape];
        centre = (s.flags & 0x20) ? s.centre : qzVector{e->pos.x + s.centre.x, e->pos.y + s.centre.y, e->pos.z + s.centre.z};
    }
    qzVector out = {hero->pos.x - centre.x, hero->pos.y - centre.y, hero->pos.z - centre.z};
    const float l = std::sqrt(out.x * out.x + out.y * out.y + out.z * out.z);
    const qzVector unit = l > 0.0f ? qzVector{out.x / l, out.y / l, out.z / l} : qzVector{0.0f, 1.0f, 0.0f};
    // The contact lies 10 units past the hero on the line from the shape's centre: a hero 40 away
    // gives a point 50 from it. A hero exactly at the centre gets straight up as the line.
    const qzVector contact = {centre.x + unit.x * (l + 10.0f), centre.y + unit.y * (l + 10.0f),
                              centre.z + unit.z * (l + 10.0f)};
    const qzVector push = {contact.x - centre.x, contact.y - centre.y, contact.z - centre.z};
    // If the boss's attack wins, the hero is thrown clear of the body at speed 5 and the boss
    // holds; otherwise the hero rebounds along the line of contact at speed 10.
    if (BL1AttackBeatsDefence(hit, task)) {
        LastBoss2HeroBounce(nullptr, 5.0f);
        LastBoss2Hold();
    } else {
        LastBoss2HeroBounce(&push, 10.0f);
        VibrationStart(0, 2, 15, 0);
    }
    BL1DefendCtlCreate(contact, &push);
    TimedSound(task, 9, 30, 30);
}

// --- The glow of a long fight ---
struct GlowWork {
    float drawScale = 1.0f, spare = 0.0f, alpha = -1.0f;
};
Task* g_glow = nullptr;

// Nothing shows before minute 3; minute 2 only brings the sound up. At 30 seconds into minute 3, v
// is about 0.75, which gives a draw scale of 3.25, an alpha of 0.75 and volume 69. From minute 4
// all three stay at their top. The stages use separate owner addresses for the sound.
void GlowExec(Task* task) {
    if (ClockStopped) return;
    EntityData* e = task->entity;
    const int m = StageTime.minutes;
    const float s = static_cast<float>(StageTime.seconds);
    if (m == 2) {
        SePlayTimed(13, task, 0, static_cast<int>(s * 0.00833f * 40.0f), 2);
    } else if (m == 3) {
        const float v = s * 0.00833f + 0.5f;
        e->scale = {3.0f * v + 1.0f, v, v};
        SePlayTimed(13, reinterpret_cast<char*>(task) + 1, 0, static_cast<int>(40.0f * v + 40.0f), 2);
    } else if (m >= 4) {
        e->scale = {4.0f, 1.0f, 1.0f};
        SePlayTimed(13, reinterpret_cast<char*>(task) + 2, 0, 80, 2);
    }
}

// The glow mesh with its frame animation; below full alpha its materials
// take the alpha and it is drawn clipped, else from its cached strips.
void GlowDraw(Task* task) {
    const EntityData* e = task->entity;
    if (e->scale.z <= 0.0f) return;
    auto* glow = static_cast<qzChunkModel*>(StageSymbol("model_bosslast2_glow"));
    const auto* anim = static_cast<const MeshFrameAnim*>(StageSymbol("anim_bosslast2_glow"));
    if (!glow || !qzMtxPush()) return;
    if (auto* list = static_cast<qzTexList*>(StageSymbol("texlist_efftex_bosslast2"))) qzTexListSetCurrent(list);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z - 0x3000);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxScale(e->scale.x, e->scale.x, e->scale.x);
    if (anim) MeshFrameAnimApply(glow, static_cast<int>(StageFrameCounter % 0x1000u), anim);
    if (e->scale.z < 1.0f) {
        // The model is shared stage data, so the old alphas are saved and put back after the draw.
        const LastBossMaterialAlphas saved = LastBossChunkAlphaSet(glow, static_cast<int>(e->scale.z * 255.0f));
        qzChunkModelDrawClipped(glow);
        LastBossChunkAlphaRestore(glow, saved);
    } else {
        qzChunkModelDrawCached(glow);
    }
    qzMtxPop();
}

void GlowDestroy(Task* task) {
    if (g_glow == task) g_glow = nullptr;
}

Task* GlowCreate(Task* boss) {
    Task* t = TaskCreateChild(kTaskEntity, GlowExec, boss);
    if (!t) return nullptr;
    t->display = GlowDraw;
    t->destructor = GlowDestroy;
    t->entity->pos = {-300.0f, -120.0f, 0.0f};
    // Here x is the draw scale and z the alpha; -1 keeps the glow undrawn until GlowExec raises
    // it.
    t->entity->scale = {1.0f, 0.0f, -1.0f};
    g_glow = t;
    return t;
}

} // namespace

// Returns null if a boss exists already or its task or work can't be had. The order matters: the
// node matrices must hold their rest values before WeakPointCreate, which places itself on them.
Task* LastBoss2Create() {
    if (LastBoss2Task) return nullptr;
    Task* task = TaskCreateWithWork(kTaskEntity, 2, LastBoss2Exec, "LastBoss2Exec");
    if (!task) return nullptr;
    BossWork* boss = BossWorkCreate(task, 0);
    LastBoss2Extra* x = boss ? BossWorkAllocExtra<LastBoss2Extra>(boss) : nullptr;
    if (!x) {
        task->exec = TaskDelete;
        return nullptr;
    }
    new (x) LastBoss2Extra{};
    task->destructor = LastBoss2Destroy;
    task->display = LastBoss2Draw;
    LastBoss2Task = task;
    EntityData* e = task->entity;
    e->mode = kBL2Intro;
    e->command = 0;
    e->rot = {0, -0x4000, 0};
    e->pos = {0.0f, 0.0f, 0.0f};
    e->scale = {1.0f, 1.0f, 1.0f};
    boss->power = kBL2StartPower;
    ShapesInit(task);
    if (boss->motion)
        if (const auto* table = static_cast<const MotionTableEntry*>(StageSymbol("bl2_motion_table")))
            MotionCtrlInit(boss->motion, table);
    NodesAtRest(task);
    x->glow = GlowCreate(task);
    boss->point = e->pos;
    // Taken now so the first frame doesn't read as a change of hero, which would skip the intro.
    x->lastActive = static_cast<std::uint8_t>(BL2Active());
    BossPointPush(task);
    x->weakPoint = WeakPointCreate(task, BL2Active());
    return task;
}

// A stopped clock freezes everything but the mode copy; an event hold lets only the motion run on,
// as does a hero swap once the attacks are gone. In a normal frame the mode step runs before the
// motion update, so it reads the frame number left by the previous frame.
void LastBoss2Exec(Task* task) {
    LastBoss2Extra* x = X(task);
    if (!x) return;
    EntityData* e = task->entity;
    x->modeCopy = e->mode;
    if (ClockStopped) return;
    MotionCtrl* m = Motion(task);
    if (ClockHeldByEvent) {
        if (m) MotionCtrlUpdate(m);
        return;
    }
    const int active = BL2Active();
    // While the pad is handed over the boss only moves; the new hero is
    // noticed once play resumes, and the pattern restarts for it.
    if (BL2Swapping()) {
        // lastActive is left as it was on this path, so the change is still seen, and the pattern
        // restarted, on the first frame after the swap.
        if (active != x->lastActive) DeleteAttacks(*x);
        if (m) MotionCtrlUpdate(m);
        return;
    }
    if (active != x->lastActive) {
        LastBoss2HoldEnd();
        if (CameraBossLevel* level = CameraBossRecordTable[0]) level->player = active;
        x->patternIndex = 255;
        LastBoss2SetMode(task, kBL2Pick);
    }
    // A hold suspends the mode step, and with it the command and its counters, for 180 frames;
    // motion, hit check and shapes go on.
    if (x->holding) {
        if (x->holdTimer > 0) --x->holdTimer;
        if (x->holdTimer == 0) LastBoss2HoldEnd();
    } else {
        switch (e->mode) {
        case kBL2Intro: Intro(task, *x); break;
        case kBL2Pick: Pick(task, *x); break;
        case kBL2Knock: Knock(task, *x); break;
        case 5: case 6: case 7: OrbAttack(task, *x); break;
        case 8: case 9: case 10: CannonAttack(task, *x); break;
        case kBL2ComboOnce: case kBL2ComboKeep: ComboAttack(task, *x); break;
        case kBL2Defeat: Defeat(task, *x); break;
        default: break;
        }
    }
    if (m) MotionCtrlUpdate(m);
    if (!g_captured) NodesAtRest(task);
    if (x->weakPoint) {
        Boss(task)->point = BL2BossPoint(x->weakPoint->entity->pos, active == 1);
        // Answers the weak point's Proximity: the camera is adjusted and the request cleared, so
        // it has to be raised again to count on a later frame.
        if (x->weakPoint->entity->flags & kBL2FlagCameraAdjust) {
            CameraSetAdjust(0, CameraGetTopLevel(0), 9);
            x->weakPoint->entity->flags &= static_cast<std::uint16_t>(~kBL2FlagCameraAdjust);
        }
    }
    HitCheck(task, *x);
    ShapesFollow(task);
    x->lastActive = static_cast<std::uint8_t>(active);
}

// Drawn in the pose of its motion controller; while it draws, the node
// records' points (and the first five nodes' matrices) are captured in
// world space through the inverse of the view matrix.
void LastBoss2Draw(Task* task) {
    const EntityData* e = task->entity;
    auto* model = static_cast<const qzObject*>(StageSymbol("object_bosslast2_boss"));
    if (!model || !qzMtxPush()) return;
    const std::uint32_t flags = qzControlFlags;
    qzControlFlags |= 0x2400u;
    // Taken before any node is drawn, because NodeCapture needs it to get from view space to the
    // world.
    qzMtxInvert(&g_inverseView, &qzViewMatrix);
    g_records = static_cast<const NodeRecord*>(StageSymbol("bl2_node_records"));
    if (g_records) {
        qzNodeCallbackSet(NodeCapture);
        g_captured = true;
    }
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    // The quarter turn cancels the -0x4000 set at creation, so the boss is drawn unturned.
    qzMtxRotYOrTop(nullptr, e->rot.y + 0x4000);
    qzMtxScale(e->scale.x, e->scale.y, e->scale.z);
    if (auto* list = static_cast<qzTexList*>(StageSymbol("texlist_modeltex_bosslast2"))) qzTexListSetCurrent(list);
    ApplyLight(8);
    if (const MotionCtrl* m = Motion(task)) MotionCtrlDraw(m, model);
    else qzObjectDraw(model);
    ApplyLight(CurrentLightSlot);
    // Removed after the boss so that other models' nodes don't reach NodeCapture.
    qzNodeCallbackSet(nullptr);
    g_records = nullptr;
    qzControlFlags = flags;
    qzMtxPop();
}

void LastBoss2Destroy(Task* task) {
    // Sends the next boss back to the rest places until its own first draw.
    g_captured = false;
    BossWorkFree(task);
    if (LastBoss2Task == task) LastBoss2Task = nullptr;
}

LastBoss2Extra* LastBoss2ExtraOf(Task* boss) { return X(boss); }
float* LastBoss2PowerOf(Task* boss) {
    BossWork* b = Boss(boss);
    return b ? &b->power : nullptr;
}
MotionCtrl* LastBoss2MotionOf(Task* boss) { return Motion(boss); }

// 255 means no boss; otherwise 1 while knocked back or defeated and 0 if not.
int LastBoss2IsDown() {
    if (!LastBoss2Task) return 255;
    const EntityData* e = LastBoss2Task->entity;
    return (e->mode == kBL2Defeat || (e->flags & kBL2FlagDown)) ? 1 : 0;
}

int LastBoss2PauseQuery() {
    LastBoss2Extra* x = X(LastBoss2Task);
    return x ? x->holding : 255;
}

// Ignored while the boss is down, so a knock-back or defeat is not paused. A further call restarts
// the 180 frames.
void LastBoss2Hold() {
    LastBoss2Extra* x = X(LastBoss2Task);
    if (!x || Down(LastBoss2Task, *x)) return;
    x->holdTimer = 180;
    x->holding = 1;
}

void LastBoss2HoldEnd() {
    if (LastBoss2Extra* x = X(LastBoss2Task)) {
        x->holdTimer = 0;
        x->holding = 0;
    }
}

// Resets the command too, so a change to the same mode starts it over. The call is dropped while
// the boss is down; once in defeat, no mode set here can replace it.
void LastBoss2SetMode(Task* task, int mode) {
    LastBoss2Extra* x = X(task);
    if (!x || Down(task, *x)) return;
    task->entity->mode = static_cast<std::uint8_t>(mode);
    task->entity->command = 0;
}

// A given direction is scaled to the speed: (30, 0, 40) at 10 becomes (6, 0, 8), and a zero vector
// gives zero velocity. Without one the hero is sent out along z on its own side, with a y speed of
// 2 towards height -100.
void LastBoss2HeroBounce(const qzVector* direction, float speed) {
    const int n = BL2Active();
    const EntityData* hero = PlayerEntities[n];
    if (!hero) return;
    qzVector v;
    if (direction) {
        const float l = std::sqrt(direction->x * direction->x + direction->y * direction->y + direction->z * direction->z);
        v = l > 0.0f ? qzVector{direction->x / l * speed, direction->y / l * speed, direction->z / l * speed}
                     : qzVector{0.0f, 0.0f, 0.0f};
    } else {
        // Away from the body: the lead hero guards the side of positive z.
        v = {0.0f, hero->pos.y > -100.0f ? -2.0f : 2.0f, n == 0 ? speed : -speed};
    }
    PlayerSetVelocity(n, &v);
}

// The value -1 also stands for no glow task.
float LastBoss2GlowAlpha() { return g_glow ? g_glow->entity->scale.z : -1.0f; }
