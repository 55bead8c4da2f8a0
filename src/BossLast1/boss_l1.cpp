// The final boss's first phase: the boss task "LastBoss1Exec" with its mode
// machine (intro, walk, close turn, energy, glide path, orbs, hurt, pause,
// defeat), its touch and hit checks, its node table and its drawing.
#include "src/BossLast1/boss_l1.h"

#include "graphics/motion/motion_ctrl.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/BossCommon/boss_title.h"
#include "src/BossLast1/bl1_camera.h"
#include "src/BossLast1/bl1_drawmotion.h"
#include "src/BossLast1/bl1_eff_smoke.h"
#include "src/BossLast1/bl1_energy.h"
#include "src/BossLast1/bl1_glidepath.h"
#include "src/BossLast1/bl1_ikura.h"
#include "src/camera/camera.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/player/player_control.h"
#include "src/player/stage_hooks.h"
#include "src/stage_module/stage_services.h"
#include "src/world/stage_light.h"
#include "src/world/path.h"
#include "src/stage_kit/last_boss/bl1_defend.h"
#include "src/enemy/enemy_data.h"
#include "src/player/pathctrl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

// Runs the boss as a single task whose frame goes mode handler, motion update, hit check, touch
// check, then shape follow. The mode record in the extra block steers everything: handlers read
// its step, timer and flags, and change mode through SetMode so the rules' side effects are
// carried out too. Drawing feeds back into logic, because the display pass writes the node table
// that the next frame's distances, sounds and collision shapes read. Creation must fill the follow
// table before the shapes are built from it. The functions at the end give other tasks a view of
// the current boss, with neutral answers when there is none.
Task* LastBoss1Task = nullptr;
qzVector LastBoss1Nodes[kBL1Nodes];

namespace {

// Rows 0 to 4 are fixed on the boss, 5 to 34 follow the body, 35 to 55 are the outer spheres and
// 56 to 57 are fixed again. FollowTableFill, ShapesInit and TouchCheck all rely on these bounds.
constexpr int kShapes = 58;
// Rows 0 to 34, the same bound as the body test in ShapesInit.
constexpr int kBodyRows = 35;

struct LastBoss1Extra {
    BL1Machine m;
    // The walk side. Values 0 and 3 add the turn step and the others subtract it; 1 and 3 count as
    // walking back; side + 3 is the motion row.
    std::uint8_t side;
    // Counts frames with a reported touch, not plain frames: it stands still while nothing touches
    // the boss.
    std::uint16_t touchCooldown;
    Task* camera;
    // Shared by the energy controller and the orb spawner, so a mode that finds it set takes up
    // that attack instead of making a new one.
    Task* attack;
    Task* glide;
    Task* weakPoint;
    Task* backPlatform;
    BL1DrawMotion* draw;
    // Blend weight handed to the pose. Modes set it outright on entry; HitCheck eases it
    // afterwards.
    float ratio;
    float energySpeed;
    // The player's speed taken during the glide. All zeros means nothing has been taken yet.
    qzVector captured;
    std::int32_t frontAngle;
    // Set by Hurt and Defeat before they call LaunchPlayer, which reads it.
    std::int32_t knockYaw;
};

// Rows of the shape follow table: node (-1 fixed) and offset.
struct FollowRow {
    std::int8_t node;
    // Added along world axes, so it does not turn with the boss.
    qzVector offset;
    float size;
};
// Filled at run time by FollowTableFill; ShapesInit reads the sizes, ShapesFollow and Orbs the
// nodes and offsets.
FollowRow g_follow[kShapes];

// The title card: eight letters and a subtitle of ten glyphs.
BossTitleLetter g_titleLetters[8] = {
    {0x100, 32, 32, 20, 32, 32}, {1, 32, 32, 20, 32, 32}, {1, 32, 32, 20, 32, 32}, {1, 32, 32, 20, 32, 32},
    {1, 32, 32, 20, 32, 32},     {1, 32, 32, 20, 32, 32}, {1, 32, 32, 20, 32, 32}, {1, 32, 32, 20, 32, 32},
};
BossTitleLetter g_titleSub[10] = {
    {0x110, 16, 16, 0, 16, 16}, {1, 16, 16, 0, 16, 16}, {1, 16, 16, 0, 16, 16}, {1, 16, 16, 0, 16, 16},
    {1, 16, 16, 0, 16, 16},     {1, 16, 16, 0, 16, 16}, {1, 16, 16, 0, 16, 16}, {1, 16, 16, 0, 16, 16},
    {1, 16, 16, 0, 16, 16},     {1, 16, 16, 0, 16, 16},
};
// The texture list is null here and has to be filled in before the card is created, which Intro
// does.
BossTitleDesc g_title = {g_titleLetters, 8, 0, 20, 0, g_titleSub, 10, 3, 360, nullptr,
                         320.0f, 275.0f, 1.75f, (188u << 16) | (188u << 8) | 188u};

BossWork* Boss(Task* t) { return t ? static_cast<BossWork*>(t->work4) : nullptr; }
// Null for a null task, a task without boss work, or one whose extra block is absent, so callers
// need a single test.
LastBoss1Extra* X(Task* t) {
    BossWork* b = Boss(t);
    return b ? static_cast<LastBoss1Extra*>(b->extra) : nullptr;
}
LastBoss1Extra* Current() { return X(LastBoss1Task); }

const EntityData* P() { return PlayerEntities[0]; }
// With no player entity a fixed point stands in, so the angle and distance rules still have an
// input.
qzVector PlayerPos() { return P() ? P()->pos : qzVector{0.0f, 10.0f, 265.0f}; }

// Rows outside 5 to 55 keep node -1 and so hold the centres given in ShapesInit. The node list is
// indexed from row 5: row 9 reads entry 4, which is node 6.
void FollowTableFill() {
    static const std::int8_t kNodes[51] = {3, 3, 4, 4, 6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                           19, 1, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 9,  10, 11, 12,
                                           13, 14, 15, 16, 17, 6, 7, 24, 25, 18, 19, 1,  21, 22, 23, 27, 28};
    static const float kY[26] = {7, 7, 7, 5, 5, 5, 10, 0, 7, 7, 7, 7, 13, 13, 13, 8, 8, 13, 0, 0, 5, 0, 0, 0, 0, 0};
    for (FollowRow& r : g_follow) r = {-1, {0, 0, 0}, 30.0f};
    for (int i = 5; i <= 55; ++i) {
        FollowRow& r = g_follow[i];
        r.node = kNodes[i - 5];
        if (i <= 8) r.offset.y = (i % 2) ? -50.0f : -8.0f;
        if (i == 6 || i == 8) r.offset.y = -8.0f;
        if (i == 5 || i == 7) r.offset.y = -50.0f;
        if (i >= 9 && i <= 34) r.offset.y = kY[i - 9];
        // The outer spheres of rows 35 to 45 reuse the first eleven heights; rows 46 to 55 stay
        // level with their nodes.
        if (i >= 35 && i <= 45) r.offset.y = kY[i - 35];
        // Rows 5 and 7 get 36, rows 6 and 8 get 25, the other body rows 30 and the outer spheres
        // 50.
        r.size = i <= 8 ? (i % 2 ? 36.0f : 25.0f) : (i <= 34 ? 30.0f : 50.0f);
    }
    g_follow[5].size = 36.0f;
    g_follow[6].size = 25.0f;
    g_follow[7].size = 36.0f;
    g_follow[8].size = 25.0f;
}

// Value-initialises first, so fields without a parameter, such as the angles, start at zero until
// the caller sets them.
CollisionShape Shape(std::uint8_t kind, float a, float b, std::uint8_t damage, std::uint32_t flags, qzVector c) {
    CollisionShape s{};
    s.kind = kind;
    s.a = a;
    s.b = b;
    s.damage = damage;
    s.flags = flags;
    s.centre = c;
    return s;
}

// Takes the sphere sizes from g_follow, so the follow table must already be filled.
void ShapesInit(Task* task) {
    CollisionShape shapes[kShapes];
    shapes[0] = Shape(6, 95, 68, 0x2D, 0x80400, {0, 40, 0});
    shapes[1] = Shape(6, 48, 30, 0x2D, 0x80400, {90, 65, -20});
    shapes[2] = Shape(6, 48, 30, 0x2D, 0x80400, {-90, 65, -20});
    shapes[3] = Shape(6, 75, 20, 0x2D, 0x80400, {0, 85, 0});
    shapes[4] = Shape(6, 75, 20, 0x2D, 0x80400, {0, 85, 0});
    // A quarter turn about x and z, in units where 0x10000 is a full circle.
    for (int i : {0, 1, 2, 3, 4}) shapes[i].angX = shapes[i].angZ = 0x4000;
    for (int i = 5; i < kShapes; ++i) {
        const bool body = i <= 34;
        // Bit 0x20 marks a centre stored in world space. Only rows 35 to 55 get it, and both
        // ShapesFollow and TouchCheck branch on it.
        std::uint32_t flags = body ? 0x400u : (i >= 56 ? 0x40000u : 0x40020u);
        // Within the leg of rows 5 to 8 this adds the bit to 5, 6 and 8 and leaves 7 without it.
        if (i <= 8 && i != 7) flags |= 0x80000u;
        shapes[i] = Shape(0, g_follow[i].size, 0, body ? 0x2D : 0x0C, flags, {0, 0, 0});
    }
    // Overrides the 0x2D given by the loop, so it has to come after it.
    shapes[10].damage = 0x2F;
    // These two have no follow row, so the centres set here stay fixed relative to the boss.
    shapes[56].a = shapes[57].a = 115.0f;
    shapes[56].centre = {0, 50, -60};
    shapes[57].centre = {0, 50, 40};
    CollisionInit(task, shapes, kShapes, 3);
    if (task->entity->colli) task->entity->colli->flags &= static_cast<std::uint16_t>(~kColliProximity);
    CollisionSetRadius(task, 400.0f);
}

// Moves the followed shapes to their nodes. Body shapes lose the boss's position but not its
// rotation, matching how TouchCheck rebuilds a world centre. With the boss at y -3 and a node at y
// 40, an offset of 7 stores 47 for an outer sphere and 50 for a body one.
void ShapesFollow(Task* task) {
    CollisionInfo* c = task->entity->colli;
    if (!c || !c->shapes) return;
    for (int i = 0; i < kShapes; ++i) {
        const FollowRow& r = g_follow[i];
        if (r.node < 0) continue;
        const qzVector& n = LastBoss1Nodes[r.node];
        qzVector w = {n.x + r.offset.x, n.y + r.offset.y, n.z + r.offset.z};
        // The body follows in its own space; the outer spheres in the world's.
        if (!(c->shapes[i].flags & 0x20)) w = {w.x - task->entity->pos.x, w.y - task->entity->pos.y, w.z - task->entity->pos.z};
        c->shapes[i].centre = w;
    }
}

// Bit 0x10 takes the two shapes out while the back platform stands. Setting or clearing it twice
// does no harm, so the cleanup need not know the current state.
void ShapesThreeFour(Task* task, bool off) {
    CollisionInfo* c = task->entity->colli;
    if (!c || !c->shapes) return;
    for (int i : {3, 4}) {
        if (off) c->shapes[i].flags |= 0x10u;
        else c->shapes[i].flags &= ~0x10u;
    }
}

bool Turned(const LastBoss1Extra& x) { return (x.m.entityFlags & kBL1FlagTurned) != 0; }

// Null as well when the controller has no table, which turns the setters below into no-ops and
// lets the waits in the mode handlers pass.
MotionCtrl* Motion(Task* t) {
    BossWork* b = Boss(t);
    return b && b->motion && b->motion->table ? b->motion : nullptr;
}
void Set(Task* t, int row) {
    if (MotionCtrl* m = Motion(t)) MotionCtrlSet(m, row);
}
void SetNow(Task* t, int row) {
    if (MotionCtrl* m = Motion(t)) MotionCtrlSetNow(m, row);
}
void Blend(Task* t, int row, int frames) {
    if (MotionCtrl* m = Motion(t)) MotionCtrlSetBlend(m, row, static_cast<std::uint16_t>(frames));
}
bool Blending(Task* t) {
    const MotionCtrl* m = Motion(t);
    return m && (m->flags & kMotionCtrlBlending);
}
// Without a motion table every motion counts as ended at once.
bool Ended(Task* t) {
    const MotionCtrl* m = Motion(t);
    return !m || (m->flags & kMotionCtrlEnd);
}
// A motion that ends without holding counts too, so a wait on Held does not stall on it.
bool Held(Task* t) {
    const MotionCtrl* m = Motion(t);
    return !m || (m->flags & kMotionCtrlHeld) || (m->flags & kMotionCtrlEnd);
}
// Without a table the answer is -1, which matches no motion row.
int Entry(Task* t) {
    const MotionCtrl* m = Motion(t);
    return m ? m->index : -1;
}
// Without a table the frame stays 0, below the start of the timed sound and puff windows, so those
// cues do not fire.
float Frame(Task* t) {
    const MotionCtrl* m = Motion(t);
    return m ? m->current.frame : 0.0f;
}

// A sound on the boss; with `frames` it is held that long.
void Sound(Task* t, int id, int volume, int frames = 0) {
    // The held form is used for cues that must last a set number of frames; the plain form leaves
    // the length to the sound.
    if (frames > 0) SePlayTimed(id, t, 0, volume, frames);
    else SePlay(id, t, 0, volume);
}
// A sound on the boss's second owner (boss + 1), the defeat's second voice.
const void* SecondVoice(Task* t) { return reinterpret_cast<char*>(t) + 1; }

void ApplyEffects(Task* task, LastBoss1Extra& x, const BL1ModeEffects& fx) {
    if (fx.blendIdle) Blend(task, Turned(x) ? 2 : 1, 30);
    // The pointer may already be empty, as LastBoss1ForgetAttack can clear it from outside. It is
    // dropped right after the finish call, so no later step uses the spawner.
    if (fx.finishOrbs && x.attack) {
        BL1IkuraFinish(x.attack);
        x.attack = nullptr;
    }
    if (fx.orbCleanup) {
        // Swapping the exec for TaskDelete ends the platform; the pointer is cleared with it so it
        // cannot outlive the task.
        if (x.backPlatform) x.backPlatform->exec = TaskDelete;
        x.backPlatform = nullptr;
        ShapesThreeFour(task, false);
    }
}

// Carries out a mode change and its side effects. The entity receives the mode read back from the
// record, not the argument, because a request such as kBL1WalkResume is no mode the dispatcher can
// run.
void SetMode(Task* task, LastBoss1Extra& x, int mode) {
    ApplyEffects(task, x, BL1SetMode(x.m, mode));
    task->entity->mode = x.m.mode;
}

// Ends the attack at once instead of asking the orb spawner to finish, for when a hit cuts the
// fight short.
void DeleteAttackAndGlide(LastBoss1Extra& x) {
    if (x.attack) x.attack->exec = TaskDelete;
    x.attack = nullptr;
    BL1GlidePathDelete();
    x.glide = nullptr;
}

qzVector MouthDirection() {
    qzVector d = {LastBoss1Nodes[7].x - LastBoss1Nodes[6].x, LastBoss1Nodes[7].y - LastBoss1Nodes[6].y,
                  LastBoss1Nodes[7].z - LastBoss1Nodes[6].z};
    const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The division uses the full length but the height is then dropped, so the result is flat and
    // can be shorter than 1: a difference of (3, 4, 0) gives (0.6, 0, 0). Coinciding nodes give a
    // zero vector instead of a division by zero.
    if (l > 0.0f) d = {d.x / l, 0.0f, d.z / l};
    return d;
}

// Sideways and backward speeds are fixed; callers vary the lift and the frame count, and must have
// set knockYaw.
void LaunchPlayer(LastBoss1Extra& x, float up, int frames) {
    const qzVector speed = {0.0f, up, -10.0f};
    PlayerLaunchWithSpeed(0, &speed, 0, x.knockYaw, 0, frames);
}

// --- Modes ---

void Intro(Task* task, LastBoss1Extra& x) {
    if (x.m.step == 0) {
        // Paired with the enable at the end of this mode; the player stays without control for the
        // whole intro.
        PlayerControlDisable(0);
        SetNow(task, 0);
        // The setup frame returns early, 490 frames count down, and the frame after that leaves
        // the mode.
        x.m.timer = 490;
        // Passes the address of the power, so the gauge is tied to the live value in the extra
        // block.
        BossPowerGuageCreate(task, &x.m.power);
        g_title.texlist = static_cast<qzTexList*>(StageSymbol("texlist_titletex_bosslast1"));
        BossTitleCreate(task, &g_title);
        x.m.step = 1;
        return;
    }
    if (Frame(task) > 150.0f && Frame(task) < 160.0f) Sound(task, 16, 127, 150);
    if (x.m.timer) {
        --x.m.timer;
        return;
    }
    PlayerControlEnable(0);
    // Starts the pattern row that belongs to the starting power.
    SetMode(task, x, BL1FirstAttack(x.m));
    BossHintCreate(5, 0, task);
    BossTitleClose(0.05f);
    Sound(task, 3, 120, 150);
}

// Steers the walk for one frame: it turns the boss while the side still fits, or changes the
// motion when the player's angles call for another side. Nothing is steered or chosen during a
// blend.
void WalkStep(Task* task, LastBoss1Extra& x) {
    if (Blending(task)) {
        x.m.sideFlags |= kBL1SideBlending;
        return;
    }
    // Asks HitCheck, later in the same frame, to renew the turned flags from the player's side.
    x.m.sideFlags = static_cast<std::uint8_t>((x.m.sideFlags & ~kBL1SideBlending) | kBL1SideReeval);
    const qzVector p = PlayerPos();
    const BL1SideAngles a = {BL1AngleDiff(LastBoss1Nodes[5], p), BL1AngleDiff(LastBoss1Nodes[1], p),
                             BL1AngleDiff(LastBoss1Nodes[0], p)};
    const std::uint8_t old = x.side;
    std::uint8_t side = x.side;
    const int result = BL1ChooseSide(a, &side, false);
    if (result == 0) {
        x.side = side;
        // The rotation is applied only on frames that keep the side; a frame that changes it
        // returns no turn.
        task->entity->rot.y += (side == 0 || side == 3) ? x.m.turnStep : -x.m.turnStep;
        return;
    }
    x.side = side;
    if (result == 1) {
        SetNow(task, side + 3);
        if (MotionCtrl* m = Motion(task)) {
            // Mirrors the frame held after SetNow within a 64-frame cycle: 20 becomes 44, while 0
            // would give 64 and is wrapped back to 0.
            const float f = 64.0f - m->current.frame;
            m->current.frame = f >= 64.0f ? 0.0f : f;
        }
    } else {
        Set(task, side + 3);
    }
    (void)old;
    BL1CameraSideView(x.camera, side == 1 || side == 3);
}

void Walk(Task* task, LastBoss1Extra& x) {
    if (x.m.step == 0) {
        // Jumps straight to the current distance, where HitCheck would move by small steps.
        x.ratio = BL1DistanceRatio(PlayerPos());
        const qzVector p = PlayerPos();
        const BL1SideAngles a = {BL1AngleDiff(LastBoss1Nodes[5], p), BL1AngleDiff(LastBoss1Nodes[1], p),
                                 BL1AngleDiff(LastBoss1Nodes[0], p)};
        // The first choice ignores the result code, since there is no earlier walk motion to
        // reverse or replace.
        BL1ChooseSide(a, &x.side, true);
        BL1CameraSideView(x.camera, x.side == 1 || x.side == 3);
        Set(task, x.side + 3);
        x.m.step = 1;
    }
    // Written on each walking frame, so the walk's own rate replaces one left by another mode.
    if (MotionCtrl* m = Motion(task)) m->speedScale = x.m.walkSpeed;
    WalkStep(task, x);
    if (StageFrameCounter % 140 == 0) SePlayTimedAt(19, task, &LastBoss1Nodes[6].x, 1, 25, 130);
    // Counts before the pause and blend tests, so blending frames also use up walking time.
    if (x.m.timer) --x.m.timer;
    if (x.m.pauseRequest) {
        SetMode(task, x, kBL1Pause);
        return;
    }
    // Neither the close turn nor the next attack may begin during a blend, even if the timer has
    // already run out.
    if (Blending(task)) return;
    const qzVector p = PlayerPos();
    const float dx = p.x - LastBoss1Nodes[7].x, dy = p.y - LastBoss1Nodes[7].y, dz = p.z - LastBoss1Nodes[7].z;
    // Compares squared distances, 1225 for 35 units, which spares a square root. It is tested
    // before the timer, so a player this close gets the turn first.
    if (dx * dx + dy * dy + dz * dz < 35.0f * 35.0f) {
        SetMode(task, x, kBL1Turn);
        return;
    }
    if (x.m.timer == 0) SetMode(task, x, BL1NextAttack(x.m));
}

void Turn(Task* task, LastBoss1Extra& x) {
    if (x.m.step == 0) {
        x.ratio = BL1DistanceRatio(PlayerPos());
        Blend(task, Turned(x) ? 12 : 11, 15);
        Sound(task, 18, 100);
        x.m.step = 1;
    }
    // Row 12 rotates for its whole length, while row 11 rotates only up to frame 15. Frames still
    // blending in rotate for both.
    if (Blending(task) || Entry(task) == 12 || (Entry(task) == 11 && Frame(task) < 15.0f))
        task->entity->rot.y += (x.side == 0 || x.side == 3) ? x.m.turnStep : -x.m.turnStep;
    if (x.m.pauseRequest) {
        SetMode(task, x, kBL1Pause);
        return;
    }
    // Resumes instead of requesting a fresh walk, so a close turn does not restart the 900 frames.
    if (!Blending(task) && Held(task)) SetMode(task, x, kBL1WalkResume);
}

void Energy(Task* task, LastBoss1Extra& x) {
    const bool turned = Turned(x);
    // Steps run wind-up, charge, release, then back to the wind-up while shots remain; the last
    // step waits for the shots to go. A pause request is taken in steps 1 and 3, so one that
    // arrives during the charge waits for the release.
    switch (x.m.step) {
    case 0: {
        x.ratio = BL1DistanceRatio(PlayerPos());
        Set(task, turned ? 23 : 20);
        // A controller already present means the mode was entered again with its shots partly
        // used, so it is kept and not refilled. With no shots left the mode goes straight to the
        // final wait.
        if (!x.attack) {
            int count = 0;
            // The kind is passed counted from 3, so kind 3 becomes 0 and kind 4 becomes 1.
            x.attack = BL1EnergyCtlCreate(task, x.m.kind - 3, &count);
            // The wind-up rate grows with the count reported: 40 gives 0.5 and 80 gives normal
            // speed.
            x.energySpeed = static_cast<float>(count) * 0.0125f;
        } else if (BL1EnergyShotsLeft(x.attack) == 0) {
            Set(task, turned ? 2 : 1);
            x.m.step = 4;
            return;
        }
        x.m.step = 1;
        [[fallthrough]];
    }
    case 1:
        if (MotionCtrl* m = Motion(task)) m->speedScale = x.energySpeed;
        if (x.m.pauseRequest) {
            SetMode(task, x, kBL1Pause);
            return;
        }
        if (Ended(task)) {
            x.m.entityFlags &= static_cast<std::uint16_t>(~kBL1FlagAttackWindow);
            BL1EnergyCharge(x.attack);
            // The three motions sit in consecutive rows, 20 to 22 or 23 to 25 when turned, so
            // adding one to the current row keeps the facing.
            SetNow(task, Entry(task) + 1);
            x.m.step = 2;
        }
        break;
    case 2:
        if (Ended(task)) {
            // While this flag is up HitCheck leaves the blend ratio alone, which keeps the pose
            // from shifting during the release.
            x.m.entityFlags |= kBL1FlagAttackWindow;
            BL1EnergyRelease(x.attack);
            Sound(task, 8, 60);
            SetNow(task, Entry(task) + 1);
            for (int i = 0; i < 15; ++i) BL1BreathEnergyPuff(LastBoss1Nodes[7], MouthDirection(), 21.0f);
            x.m.step = 3;
        }
        break;
    case 3:
        if (x.m.pauseRequest) {
            SetMode(task, x, kBL1Pause);
            return;
        }
        if (Ended(task)) {
            // Remaining shots restart the wind-up on the row for the current facing; otherwise the
            // body blends to idle while the fired shots play out.
            if (BL1EnergyShotsLeft(x.attack) > 0) {
                SetNow(task, turned ? 23 : 20);
                x.m.step = 1;
            } else {
                x.m.entityFlags &= static_cast<std::uint16_t>(~kBL1FlagAttackWindow);
                Blend(task, turned ? 2 : 1, 30);
                x.m.step = 4;
            }
        }
        break;
    default:
        // The controller must outlive its child tasks, so it is deleted once the first child is
        // gone. If it was forgotten from outside, the mode moves on at once.
        if (!x.attack || !x.attack->firstChild) {
            if (x.attack) x.attack->exec = TaskDelete;
            x.attack = nullptr;
            SetMode(task, x, BL1NextAttack(x.m));
            x.m.entityFlags &= static_cast<std::uint16_t>(~kBL1FlagAttackWindow);
        }
        break;
    }
}

// The glide paths of the module's data, ridden through the player layer's
// path control: the two main paths (by facing) and the four above the back.
PathRecord g_paths[6];
const PathRecord* g_mainList[2];
const PathRecord* g_backList[4];

// Loads all six records and hooks each to the player's path control. One failed load makes the
// whole call fail, and the caller then goes without a path.
bool PathsLoad() {
    static const char* const kNames[6] = {"bl1_glide_path_0", "bl1_glide_path_1", "bl1_back_path_0",
                                          "bl1_back_path_1",  "bl1_back_path_2",  "bl1_back_path_3"};
    for (int i = 0; i < 6; ++i) {
        if (!EnemyFlightPathLoad(kNames[i], &g_paths[i])) return false;
        g_paths[i].controller = PathRideControl;
    }
    g_mainList[0] = &g_paths[0];
    g_mainList[1] = &g_paths[1];
    // Records 2 to 5 are the four back paths, following the two main ones.
    for (int i = 0; i < 4; ++i) g_backList[i] = &g_paths[2 + i];
    return true;
}
const PathRecord* const* MainPaths() { return PathsLoad() ? g_mainList : nullptr; }
const PathRecord* const* BackPaths() { return PathsLoad() ? g_backList : nullptr; }

// Steps run blend in, path creation, the ride, and a turn-about that leads back to the path
// creation. A turn therefore drops the old path and gets a new one for the other facing.
void Glide(Task* task, LastBoss1Extra& x) {
    switch (x.m.step) {
    case 0:
        Set(task, Turned(x) ? 10 : 9);
        x.m.sideFlags |= kBL1SideBlending;
        x.captured = {0, 0, 0};
        x.m.step = 1;
        break;
    case 1:
        if (Blending(task)) break;
        x.captured = {0, 0, 0};
        // Also reached after a turn-about, so turning grants a full 900 frames again.
        x.m.timer = 900;
        if (const PathRecord* const* list = MainPaths())
            x.glide = BL1GlidePathCreate(list + (Turned(x) ? 1 : 0), 1, task->entity->rot.y + 0x4000, true);
        x.m.sideFlags &= static_cast<std::uint8_t>(~kBL1SideBlending);
        x.m.step = 2;
        break;
    case 2: {
        const EntityData* p = P();
        if (p && p->action == 71) {
            // The all-zero test makes this run once per ride. The added 2 on x keeps a taken speed
            // from reading as empty: (-3, 0.5, -4) is stored as (5, 1.5, 4).
            if (x.captured.x == 0.0f && x.captured.y == 0.0f && x.captured.z == 0.0f && PlayerWorks[0]) {
                const qzVector v = PlayerWorks[0]->speed;
                x.captured = {std::fabs(v.x) + 2.0f, v.y + 1.0f, std::fabs(v.z)};
            }
            PlayerSetLocalSpeed(0, &x.captured);
            Sound(task, 14, 0, 5);
        } else {
            // Clears the stored speed as soon as the ride stops, so the next one takes a new
            // speed.
            x.captured = {0, 0, 0};
            SePlayTimedAt(14, task, &LastBoss1Nodes[6].x, 0, 0, 5);
        }
        const float f = Frame(task);
        // Puffs come in two spans of the motion and otherwise with a 4 percent chance per frame.
        if ((f > 24.0f && f < 28.0f) || (f > 47.0f && f < 51.0f) || platform::crt::Rand01() * 100.0f < 4.0f)
            BL1BreathGlidePuff(LastBoss1Nodes[7], MouthDirection(), 21.0f);
        if (StageFrameCounter % 215 == 0) SePlayTimedAt(19, task, &LastBoss1Nodes[6].x, 0, 5, 130);
        const qzVector pp = PlayerPos();
        // True when the player is on the side the boss is turned to: a negative difference goes
        // with the turned state.
        const bool faceSide = (BL1AngleDiff(LastBoss1Nodes[5], pp) < 0) == Turned(x);
        // The turn-about needs a player below 60 who is on the other side, or within 0xA0 (under
        // one degree) of the front point, and a path still in place.
        if (pp.y < 60.0f && (!faceSide || BL1AngleDiffAbs(LastBoss1Nodes[5], pp) < 0xA0) && BL1GlidePathHead()) {
            BL1GlidePathDelete();
            x.glide = nullptr;
            Blend(task, Turned(x) ? 18 : 17, 10);
            x.m.sideFlags |= kBL1SideBlending;
            x.m.step = 3;
            break;
        }
        if (x.m.timer) --x.m.timer;
        if (x.m.timer == 0) {
            // With the time up, a player carrying this flag holds the mode open while a path
            // exists. The timer stays at 0, so the test repeats each frame until it clears.
            if (BL1GlidePathHead() && p && (p->flags & 0x2000)) break;
            BL1GlidePathDelete();
            x.glide = nullptr;
            SetMode(task, x, BL1NextAttack(x.m));
        }
        break;
    }
    default:
        if (!Held(task)) break;
        // The row just played tells which way the boss turned. The facing flags are flipped here
        // because HitCheck renews them only on request from the walk.
        if (Entry(task) == 18) {
            Blend(task, 9, 10);
            x.m.entityFlags &= static_cast<std::uint16_t>(~kBL1FlagTurned);
            x.m.sideFlags = static_cast<std::uint8_t>((x.m.sideFlags & ~kBL1SideTurned) | kBL1SideBlending);
        } else {
            Blend(task, 10, 10);
            x.m.entityFlags |= kBL1FlagTurned;
            x.m.sideFlags |= kBL1SideTurned | kBL1SideBlending;
        }
        x.m.step = 1;
        break;
    }
}

void Orbs(Task* task, LastBoss1Extra& x) {
    switch (x.m.step) {
    case 0:
        // A spawner kept from an earlier entry skips the build-up and goes back to waiting for it
        // to finish.
        if (x.attack) {
            x.m.step = 4;
            break;
        }
        Set(task, 13);
        x.m.step = 1;
        break;
    case 1:
        if (Blending(task)) break;
        BL1CameraOrbView(x.camera);
        PlayerControlDisable(0);
        x.m.step = 2;
        break;
    case 2:
        // Passes when row 13 has ended or when the controller has already moved on to row 14.
        if (!Ended(task) && Entry(task) != 14) break;
        {
            BL1BodySphere body[kBodyRows];
            for (int i = 0; i < kBodyRows; ++i) {
                const FollowRow& r = g_follow[i];
                // Rows without a node fall back to the boss's position. Unlike the collision
                // shapes, these points are all in world space.
                const qzVector n = r.node >= 0 ? LastBoss1Nodes[r.node] : task->entity->pos;
                body[i] = {{n.x + r.offset.x, n.y + r.offset.y, n.z + r.offset.z}, r.size};
            }
            // Kind 7 gets the spawner without body spheres; the other kinds hand over all 35.
            x.attack = x.m.kind == 7 ? BL1IkuraCreate(task, 1, nullptr, 0) : BL1IkuraCreate(task, 0, body, kBodyRows);
        }
        CameraShakeStart(0, 1, 90, 10.0f);
        VibrationStart(0, 2, 20, 1);
        Sound(task, 16, 127, 150);
        Sound(task, 13, 127, 120);
        x.m.step = 3;
        break;
    case 3:
        if (!Held(task)) break;
        Set(task, 15);
        BL1IkuraStartLaunch(x.attack);
        // Kind 7 opens the back of the boss: updraft, four paths and a platform, with shapes 3 and
        // 4 out of the way. The orbCleanup effect in ApplyEffects takes the platform away and
        // brings the shapes back.
        if (x.m.kind == 7) {
            BL1UpdraftCreate(task);
            if (const PathRecord* const* list = BackPaths())
                x.glide = BL1GlidePathCreate(list, 4, task->entity->rot.y + 0x4000, false);
            x.backPlatform = BL1BackPlatformCreate(task);
            ShapesThreeFour(task, true);
        }
        BL1CameraOrbFollowView(x.camera, x.m.kind);
        // Ends the lock taken in step 1, once the camera has its follow view.
        PlayerControlEnable(0);
        x.m.step = 4;
        break;
    case 4:
        if (x.m.pauseRequest) {
            SetMode(task, x, kBL1Pause);
            return;
        }
        if (BL1IkuraIsDone(x.attack)) {
            // The spawner is done, so the pointer is dropped without a delete; the glide paths are
            // removed here.
            x.attack = nullptr;
            BL1GlidePathDelete();
            x.glide = nullptr;
            Set(task, 1);
            x.m.step = 5;
            x.m.timer = 180;
        }
        break;
    default:
        if (x.m.timer) --x.m.timer;
        // The count comes before the test, so the 180th frame of this step leaves the mode.
        if (x.m.timer == 0) SetMode(task, x, BL1NextAttack(x.m));
        break;
    }
}

bool PlayerNegative(const LastBoss1Extra& x) { return (x.m.sideFlags & kBL1SideNegative) != 0; }

// Tells whether the player is still above the arena floor within 300 of the centre, and so needs
// another push outward.
bool NearAndHigh() {
    const qzVector p = PlayerPos();
    return BL1CentreDistance(p) < 300.0f && p.y > 10.0f;
}

void Hurt(Task* task, LastBoss1Extra& x) {
    // Runs on the frame after HitCheck changed the mode. The power drops here, after BL1HitMode
    // has judged the hit at the old value.
    if (x.m.step == 0) {
        DeleteAttackAndGlide(x);
        x.m.power -= 1.0f;
        Set(task, 16);
        x.knockYaw = BL1KnockBackYaw(task->entity->rot.y, PlayerNegative(x));
        LaunchPlayer(x, 1.0f, 60);
        CameraShakeStart(0, 1, 60, 15.0f);
        PlayerControlDisable(0);
        VibrationStart(0, 3, 25, 1);
        Sound(task, 0, 127);
        Sound(task, 13, 127, 100);
        x.m.step = 1;
    }
    // Repeats the launch until the player has left the middle or come down, and then gives control
    // back.
    if (NearAndHigh()) LaunchPlayer(x, 1.0f, 60);
    else PlayerControlEnable(0);
    Sound(task, 17, 127, 5);
    if (Held(task)) {
        // The power is already lower, so this starts the row of the new power from its beginning.
        SetMode(task, x, BL1FirstAttack(x.m));
        x.m.entityFlags &= static_cast<std::uint16_t>(~kBL1FlagHit);
        if (Task* w = x.weakPoint) {
            // Replaces the low four bits of the damage with 1 and keeps the high ones: 0x2D would
            // become 0x21.
            if (w->entity->colli && w->entity->colli->shapes)
                w->entity->colli->shapes[0].damage = static_cast<std::uint8_t>((w->entity->colli->shapes[0].damage & ~0xFu) | 0x1);
            // Clears the hit bit that HitCheck reads; left up, it would count the same hit again
            // as soon as the mode allows it.
            w->entity->flags &= static_cast<std::uint16_t>(~0x4u);
            w->entity->mode = 0;
            w->entity->index = 0;
        }
        // Control returns at the end even if the player was launched again on this same frame.
        PlayerControlEnable(0);
    }
}

void Defeat(Task* task, LastBoss1Extra& x) {
    switch (x.m.step) {
    case 0:
        DeleteAttackAndGlide(x);
        // Held at 0 so the gauge's value cannot go negative.
        x.m.power = std::max(x.m.power - 1.0f, 0.0f);
        Set(task, 19);
        x.knockYaw = BL1KnockBackYaw(task->entity->rot.y, PlayerNegative(x));
        LaunchPlayer(x, 5.0f, 60);
        CameraShakeStart(0, 1, 120, 50.0f);
        PlayerControlDisable(0);
        VibrationStart(0, 3, 25, 1);
        Sound(task, 13, 127, 300);
        // The player's invulnerability timer (its entity counter) covers the knock-back.
        if (EntityData* p = PlayerEntities[0]) p->counter = kBL1DefeatInvulnerableFrames;
        x.m.step = 1;
        break;
    case 1:
        if (NearAndHigh()) LaunchPlayer(x, 1.0f, 60);
        if (!Blending(task)) x.m.step = 2;
        break;
    case 2: {
        if (StageFrameCounter % 45 == 0) Sound(task, 1, 100);
        const float f = Frame(task);
        if (Entry(task) == 19) {
            // Each cue held 240 frames; the later ones pitched.
            if (f > 18.0f && f < 19.0f) Sound(task, 17, 127, 240);
            // Both cues share this branch, and the frame picks the pitch: near 38 it is 0x2000,
            // near 58 it is 0x3FFF.
            if ((f > 38.0f && f < 39.0f) || (f > 58.0f && f < 59.0f)) {
                // The play and pitch calls must use the same owner key, or the pitch would not
                // reach this voice.
                SePlayTimed(17, SecondVoice(task), 0, 127, 240);
                SeSetPitchOwned(SecondVoice(task), 17, f < 50.0f ? 0x2000 : 0x3FFF);
            }
            if (f > 118.0f && f < 119.0f) {
                Sound(task, 15, 127, 240);
                SeSetPitchOwned(task, 15, 0x2000);
                VibrationStart(0, 3, 20, 1);
            }
            if (f > 135.0f && f < 136.0f) {
                SePlayTimed(15, SecondVoice(task), 0, 90, 240);
                SeSetPitchOwned(SecondVoice(task), 15, 0xD000);
                VibrationStart(0, 3, 20, 1);
            }
        }
        if (Held(task)) {
            // The hook is optional. Moving to step 3 right after keeps the clear from being
            // reported twice.
            if (StageClearHook) StageClearHook(0);
            VibrationStopAll();
            x.m.step = 3;
        }
        break;
    }
    default:
        // Holds the heading at zero for as long as the defeated boss remains.
        task->entity->rot.y = 0;
        break;
    }
    // Checked in all steps of the defeat. Once the player is down to 2 or lower, command 9 is
    // given and the height set to 2; the command test keeps it from repeating while that command
    // stands.
    if (EntityData* p = PlayerEntities[0]; p && p->command != 9 && p->pos.y <= 2.0f) {
        p->command = 9;
        p->flags |= 0x1000;
        p->pos.y = 2.0f;
    }
}

// Places node 5 at 300 from the boss along its turned axis. The rotation order, z, x, y and then a
// quarter turn, is the same as in the display pass and must stay so for the point to match the
// drawn body.
void FrontPoint(Task* task, LastBoss1Extra& x) {
    const EntityData* e = task->entity;
    qzMatrix m;
    qzMtxTranslationMake(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZ(&m, e->rot.z);
    qzMtxRotX(&m, e->rot.x);
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotY(&m, 0x4000);
    LastBoss1Nodes[5] = qzMtxApply(m, {-300.0f, 0.0f, 0.0f}, true);
    x.frontAngle = BL1AngleOf(LastBoss1Nodes[5]);
}

void HitCheck(Task* task, LastBoss1Extra& x) {
    // Comes first because the side test below measures from node 5.
    FrontPoint(task, x);
    if (x.weakPoint && (x.weakPoint->entity->flags & 0x4)) {
        const int mode = BL1HitMode(x.m.mode, x.m.power);
        if (mode == kBL1Hurt) x.m.entityFlags |= kBL1FlagHit;
        // The handler for this frame has already run, so the new mode begins on the next one.
        if (mode != kBL1NoMode) SetMode(task, x, mode);
    }
    const bool negative = BL1AngleDiff(LastBoss1Nodes[5], PlayerPos()) < 0;
    x.m.sideFlags = static_cast<std::uint8_t>((x.m.sideFlags & ~kBL1SideNegative) | (negative ? kBL1SideNegative : 0));
    // Served once and cleared below, so the facing changes only after a walk step has asked for
    // it.
    if (x.m.sideFlags & kBL1SideReeval) {
        if (negative) {
            x.m.entityFlags |= kBL1FlagTurned;
            x.m.sideFlags |= kBL1SideTurned;
        } else {
            x.m.entityFlags &= static_cast<std::uint16_t>(~kBL1FlagTurned);
            x.m.sideFlags &= static_cast<std::uint8_t>(~kBL1SideTurned);
        }
        x.m.sideFlags &= static_cast<std::uint8_t>(~kBL1SideReeval);
    }
    // At 0.02 per frame a full swing from 0 to 1 takes 50 frames.
    if (!(x.m.entityFlags & kBL1FlagAttackWindow)) x.ratio = BL1DistanceRatioStep(x.ratio, BL1DistanceRatio(PlayerPos()));
}

// Pushes the player off the touched shape, shows the defence effect and may request a pause. The
// direction depends on the player's height and the shape, the strength on the shape alone.
void TouchCheck(Task* task, LastBoss1Extra& x) {
    CollisionHitRecord* hit = CollisionHitByPlayer(task);
    const EntityData* p = P();
    if (!hit || !p || p->action == 57 || p->action == 15) return;
    // Set to 7 after a reaction, so seven touching frames pass without effect and the eighth
    // reacts again.
    if (x.touchCooldown) {
        --x.touchCooldown;
        return;
    }
    const CollisionInfo* c = task->entity->colli;
    const int shape = hit->ownShape;
    qzVector centre = task->entity->pos;
    // An index outside the shape list leaves the boss's own position as the centre.
    if (c && c->shapes && shape < c->shapeCount) {
        const qzVector& s = c->shapes[shape].centre;
        centre = (c->shapes[shape].flags & 0x20) ? s : qzVector{centre.x + s.x, centre.y + s.y, centre.z + s.z};
    }
    qzVector out = {p->pos.x - centre.x, p->pos.y - centre.y, p->pos.z - centre.z};
    const float l = std::sqrt(out.x * out.x + out.y * out.y + out.z * out.z);
    if (l > 0.0f) out = {out.x / l, out.y / l, out.z / l};
    // Lies 10 units past the player, seen from the shape's centre: a player 40 away puts the
    // effect at 50.
    const qzVector contact = {centre.x + out.x * (l + 10.0f), centre.y + out.y * (l + 10.0f), centre.z + out.z * (l + 10.0f)};
    BL1DefendCtlCreate(contact, &out);
    qzVector dir;
    // High up, the push goes away from the arena centre, whichever shape was touched.
    if (p->pos.y > 60.0f) {
        dir = {p->pos.x - kBL1Centre.x, 1.0f, p->pos.z - kBL1Centre.z};
    } else if ((shape >= 21 && shape <= 26) || shape == 10) {
        // A quarter turn from the front angle, to the side the player is on, so these shapes throw
        // sideways and not straight out.
        const std::int32_t yaw = x.frontAngle + (PlayerNegative(x) ? 0xC000 : 0x4000);
        dir = {qzSinAng(yaw), 0.5f, qzCosAng(yaw)};
    } else {
        dir = out;
    }
    float speed = 5.0f;
    if (shape >= 21 && shape <= 26) speed = 10.0f;
    else if (shape == 9 || shape == 10 || (shape >= 14 && shape <= 20)) speed = 7.0f;
    if (p->pos.y < 12.0f) dir.y += 2.0f;
    const float h = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    // Scales the horizontal part to the chosen speed and passes the height through: (3, 0.5, 4) at
    // speed 10 gives (6, 0.5, 8). With no horizontal part the push is straight up.
    const qzVector v = h > 0.0f ? qzVector{dir.x / h * speed, dir.y, dir.z / h * speed} : qzVector{0.0f, 1.0f, 0.0f};
    PlayerSetVelocity(0, &v);
    VibrationStart(0, 1, 7, 1);
    Sound(task, 9, 30, 30);
    // Only leaves a request; the running mode takes it at a point of its own choosing.
    if (BL1AttackBeatsDefence(hit, task)) x.m.pauseRequest = true;
    x.touchCooldown = 7;
}

// What hangs on the extra block is released before BossWorkFree, since the pointers to it are read
// from there.
void Destruct(Task* task) {
    if (LastBoss1Extra* x = X(task)) {
        BL1GlidePathDelete();
        if (x->camera) x->camera->exec = TaskDelete;
        BL1DrawMotionRelease(x->draw);
        x->draw = nullptr;
    }
    BossWorkFree(task);
    // Clears the global only if it still names this task.
    if (LastBoss1Task == task) LastBoss1Task = nullptr;
}

} // namespace

// Builds the boss and its helper tasks. Gives null if a boss already exists or if the task or its
// work cannot be made.
Task* LastBoss1Create() {
    if (LastBoss1Task) return nullptr;
    Task* task = TaskCreateWithWork(kTaskEntity, 2, LastBoss1Exec, "LastBoss1Exec");
    if (!task) return nullptr;
    BossWork* boss = BossWorkCreate(task, 0);
    LastBoss1Extra* x = boss ? BossWorkAllocExtra<LastBoss1Extra>(boss) : nullptr;
    if (!x) {
        // The destructor is not attached yet, so this early exit deletes the task without running
        // Destruct.
        task->exec = TaskDelete;
        return nullptr;
    }
    // Runs the member defaults, such as the power of 6 and the walk speed of 1, on the allocated
    // block.
    new (x) LastBoss1Extra{};
    task->destructor = Destruct;
    task->display = LastBoss1Display;
    LastBoss1Task = task;
    FollowTableFill();
    // Gives the first frame usable points before the display pass has tracked any.
    std::fill(std::begin(LastBoss1Nodes), std::end(LastBoss1Nodes), kBL1Centre);

    // The model and its partner motions, and the nodes it tracks.
    BL1MotionPair pairs[kBL1MotionPairs] = {};
    if (const auto* table = static_cast<const Ptr32<const qzMotion>*>(StageSymbol("bl1_motion_pairs")))
        for (int i = 0; i < kBL1MotionPairs; ++i) pairs[i] = {table[2 * i].get(), table[2 * i + 1].get()};
    const auto* tracked = static_cast<const Ptr32<qzObject>*>(StageSymbol("bl1_tracked_nodes"));
    const qzObject* trackedNodes[kBL1TrackedNodes] = {};
    // A missing table leaves the entries null.
    for (int i = 0; tracked && i < kBL1TrackedNodes; ++i) trackedNodes[i] = tracked[i].get();
    x->draw = BL1DrawMotionCreate(static_cast<const qzObject*>(StageSymbol("object_bosslast1_boss")), pairs,
                                  kBL1MotionPairs, trackedNodes);

    EntityData* e = task->entity;
    e->pos = kBL1Centre;
    e->scale = {1.0f, 1.0f, 1.0f};
    x->m.power = kBL1StartPower;
    x->m.mode = kBL1Intro;
    e->mode = kBL1Intro;
    if (boss->motion)
        if (const auto* table = static_cast<const MotionTableEntry*>(StageSymbol("bl1_motion_table")))
            MotionCtrlInit(boss->motion, table);
    ShapesInit(task);
    // An angle of 0x4000 has sine 1 and cosine 0, so the player starts at (265, 10, 0).
    PlayerSetPosition(0, 265.0f * qzSinAng(0x4000), 10.0f, 265.0f * qzCosAng(0x4000));
    x->camera = BL1CameraCreate(task);
    x->weakPoint = BL1WeakPointCreate(task);
    BL1FootCreate(task, 3, -56.0f);
    BL1FootCreate(task, 4, -56.0f);
    BL1SwingCreate(task);
    return task;
}

void LastBoss1Exec(Task* task) {
    LastBoss1Extra* x = X(task);
    // A stopped clock freezes the boss whole, mode timers and motion included.
    if (!x || ClockStopped) return;
    MotionCtrl* m = Motion(task);
    // During an event only the motion advances; no timer runs and the boss is not added to the
    // collision list.
    if (ClockHeldByEvent) {
        if (m) MotionCtrlUpdate(m);
        return;
    }
    switch (x->m.mode) {
    case kBL1Intro: Intro(task, *x); break;
    case kBL1Walk: Walk(task, *x); break;
    case kBL1Turn: Turn(task, *x); break;
    case kBL1Energy: Energy(task, *x); break;
    case kBL1Glide: Glide(task, *x); break;
    case kBL1Orbs: Orbs(task, *x); break;
    case kBL1Hurt: Hurt(task, *x); break;
    case kBL1Pause:
        if (BL1PauseTick(x->m)) ApplyEffects(task, *x, {});
        break;
    case kBL1Defeat: Defeat(task, *x); break;
    default: break;
    }
    // Copied again because BL1PauseTick works on the record alone and can change the mode without
    // SetMode.
    task->entity->mode = x->m.mode;
    // Follows the handler, which therefore decides on the flags and frame of the previous update.
    if (m) MotionCtrlUpdate(m);
    // Must precede TouchCheck, which uses the front angle and player side renewed here.
    HitCheck(task, *x);
    TouchCheck(task, *x);
    ShapesFollow(task);
    // Left off the list during the intro, so the boss takes no part in collision until the fight
    // starts.
    if (x->m.mode != kBL1Intro) CollisionListAdd(task);
    // Without a drawn model the body's points stand about the boss.
    if (!x->draw) {
        // Spreads the points halfway to the front point, 4 units higher per index: node 7 stands
        // 68 above the boss.
        const qzVector c = task->entity->pos;
        for (int i = 0; i < kBL1Nodes; ++i)
            if (i != 5) LastBoss1Nodes[i] = {c.x + (LastBoss1Nodes[5].x - c.x) * 0.5f, c.y + 40.0f + 4.0f * i,
                                             c.z + (LastBoss1Nodes[5].z - c.z) * 0.5f};
    }
}

void LastBoss1Display(Task* task) {
    LastBoss1Extra* x = X(task);
    MotionCtrl* m = Motion(task);
    if (!x || !x->draw || !m) return;
    const EntityData* e = task->entity;
    // The pose comes first, as both the tracking and the drawing below read its result.
    BL1DrawMotionPose(*x->draw, *m, x->ratio);
    // The tracked points are taken in world space from the boss's placement
    // alone: the drawing's matrices (view times placement) brought back by
    // the inverse of the view give the same points, without the round trip.
    qzMatrix base;
    qzMtxTranslationMake(&base, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZ(&base, e->rot.z);
    if (e->rot.x) qzMtxRotX(&base, e->rot.x);
    if (e->rot.y) qzMtxRotY(&base, e->rot.y);
    qzMtxRotY(&base, 0x4000);
    qzVector points[kBL1TrackedNodes];
    // Seeded with the present nodes, so a point the tracking leaves untouched keeps its last
    // value.
    std::copy(std::begin(LastBoss1Nodes), std::end(LastBoss1Nodes), points);
    BL1DrawMotionTrack(*x->draw, base, points);
    // Index 5 is skipped because it belongs to FrontPoint.
    for (int i = 0; i < kBL1Nodes; ++i)
        if (i != 5) LastBoss1Nodes[i] = points[i];
    // Without a pushed matrix nothing is drawn, which keeps the pop below balanced.
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotYOrTop(nullptr, 0x4000);
    if (auto* list = static_cast<qzTexList*>(StageSymbol("texlist_modeltex_bosslast1"))) qzTexListSetCurrent(list);
    ApplyLight(8);
    qzObjectDraw(x->draw->trees[0]);
    // Puts the current light slot back after the boss was drawn with slot 8.
    ApplyLight(CurrentLightSlot);
    qzMtxPop();
}

void LastBoss1Destruct(Task* task) { Destruct(task); }

BL1Machine* LastBoss1MachineOf(Task* boss) {
    LastBoss1Extra* x = X(boss);
    return x ? &x->m : nullptr;
}
MotionCtrl* LastBoss1MotionOf(Task* boss) { return Motion(boss); }
Task* LastBoss1WeakPoint() {
    LastBoss1Extra* x = Current();
    return x ? x->weakPoint : nullptr;
}

std::int32_t LastBoss1FrontAngle() {
    LastBoss1Extra* x = Current();
    // Masked to 0 to 0xFFFF, so an angle of -0x4000 is reported as 0xC000.
    return x ? x->frontAngle & 0xFFFF : 0;
}
bool LastBoss1Turned() {
    LastBoss1Extra* x = Current();
    return x && Turned(*x);
}
bool LastBoss1WalksBack() {
    LastBoss1Extra* x = Current();
    // The same test that picks the camera's side view during the walk.
    return x && (x->side == 1 || x->side == 3);
}
bool LastBoss1PauseRequested() {
    LastBoss1Extra* x = Current();
    return x && x->m.pauseRequest;
}
void LastBoss1PauseRequest() {
    if (LastBoss1Extra* x = Current()) x->m.pauseRequest = true;
}
int LastBoss1Mode() {
    LastBoss1Extra* x = Current();
    return x ? x->m.mode : 0;
}
int LastBoss1AttackKind() {
    LastBoss1Extra* x = Current();
    // Answers -1 with no boss, since 0 could be read as a kind.
    return x ? x->m.kind : -1;
}
Task* LastBoss1AttackTask() {
    LastBoss1Extra* x = Current();
    return x ? x->attack : nullptr;
}
void LastBoss1ForgetAttack(Task* attack) {
    LastBoss1Extra* x = Current();
    // The comparison keeps a late call from an old attack from dropping a newer one.
    if (x && x->attack == attack) x->attack = nullptr;
}
