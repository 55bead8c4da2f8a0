// The floating rock "ROCK": the bob and tumble of its hover, and its break
// into eight pieces that the wind carries up while they fade.
#include "src/stage_kit/sand/o_wc_rock.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/vibration.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_move.h"
#include "src/figure/zwalker/zwa_lockon.h"
#include "src/object/stage_draw_services.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/sand/o_wc_stonehead.h"
#include "src/stage_kit/sand/stg16_objects.h"
#include "src/world/set.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// A rock task hovers until a player's strike breaks it, then runs on as loose pieces until it
// retires. CanyonRock sets up the work record, the callbacks and the collision sphere; after that
// CanyonRockExec turns a pending command into the action, runs the float or the piece step, and
// rebuilds the world matrix. The break takes the pieces' speeds from the difference between the
// current and previous matrices. The entity's action and index decide which of the two displays
// draws. The placement's scale holds parameters, not a scaling: x sets the size, y the bob's
// height, z the bob's period and height and the spin rate.
float CanyonRockBobOffset(long long n, float p2, float p3) {
    float q = p3 + 1.0f;
    if (q == 0.0f) q = 0.1f;
    // The 0.1 put in for a zero q gives trunc(0.4) = 0, so such a rock doesn't bob; the test below
    // also keeps the modulo from dividing by zero.
    const long long period = static_cast<long long>(4.0f * q);
    if (period == 0) return 0.0f;
    const float l = (p2 + 1.0f) * 0.1f * q * 0.5f;
    const float h = static_cast<float>(n % period);
    // Four parabolic quarters of q frames each join without a jump. With p2 = 0 and p3 = 29, q is
    // 30, the period 120 and l 1.5: the height is 0.375 at frame 15, 1.5 at 30, 3 at 60, 1.5 at 90
    // and back to 0 at 120.
    if (h < q) return l * (h / q) * (h / q);
    if (h < 2.0f * q) {
        const float r = (2.0f * q - h) / q;
        return 2.0f * l - l * r * r;
    }
    if (h < 3.0f * q) {
        const float r = (h - 2.0f * q) / q;
        return 2.0f * l - l * r * r;
    }
    const float r = (4.0f * q - h) / q;
    return l * r * r;
}

// --- The rock object ---


namespace {

// The allocation tag names this file, and the lines are this file's own:
// the tag only tells where a block came from when the heap is examined.
constexpr const char* kSource = "o_wc_rock";
// Marks an empty command; 0 can't serve, being the action of the whole rock.
constexpr std::uint8_t kNoRequest = 255;
constexpr std::uint16_t kNoTag = 255;
constexpr int kBreakSound = 0x0007;
constexpr int kLastPieceFrame = 90;
constexpr int kFadeFrame = 45;

// A piece's centre in the whole rock's unscaled frame, and the number that picks both its model
// and its lift row.
struct PieceRow {
    float offset[3];
    int model;
};
constexpr PieceRow kPieces[kCanyonRockPieces] = {
    {{-13.0801f, 0.0f, -6.1572f}, 1}, {{9.7444f, -0.1597f, -10.2236f}, 2}, {{-8.6358f, 0.0f, 10.2807f}, 3},
    {{10.0639f, 0.0f, 7.9872f}, 4},   {{0.0f, 0.0f, 0.0f}, 5},              {{0.0f, 6.0703f, -11.1821f}, 6},
    {{0.0f, 8.6262f, 11.0224f}, 7},   {{10.2807f, 8.6262f, -0.6977f}, 8},
};
struct LiftRow {
    float surface, volume;
};
// Indexed by model number, with row 0 for the whole rock. Only the ratio of surface to volume
// counts, and it grows as the pieces get smaller, so small pieces rise faster.
constexpr LiftRow kLift[9] = {{0.4f, 0.3f},         {0.1369f, 0.0759795f}, {0.1369f, 0.0759795f},
                              {0.1369f, 0.0759795f}, {0.1369f, 0.0759795f}, {0.09f, 0.0405f},
                              {0.09f, 0.0405f},      {0.04f, 0.012f},       {0.04f, 0.012f}};

using platform::crt::Rand01;
CanyonRockWork* WorkOf(Task* task) { return static_cast<CanyonRockWork*>(task->work4); }
// A scale.x of 0 gives the plain size 1, and 10 gives 2. Models, piece offsets, collision radius
// and dust all take this factor, so they must change together.
float SizeOf(const EntityData* e) { return e->scale.x / 10.0f + 1.0f; }

// Starts from identity, so the result is a pure world matrix without the view and without the
// size, which callers apply themselves. The first build copies current into previous, so that a
// new rock shows no motion between the two. If the push fails the matrices stay as they were.
void BuildMatrix(Task* task) {
    CanyonRockWork* w = WorkOf(task);
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    qzMtxIdentityTop();
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxGet(&w->current);
    qzMtxPop();
    if (!w->matricesValid) {
        w->previous = w->current;
        w->matricesValid = true;
    }
}

// Also makes the model's texture list current when it is found, so call it right before drawing
// that model. Model 0 is the whole rock, 1 to 8 the pieces.
void* ModelOf(int model) {
    char name[24], tex[32];
    std::snprintf(name, sizeof name, "wc_rock%d", model);
    std::snprintf(tex, sizeof tex, "texlist_wc_rock%d", model);
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(tex))) qzTexListSetCurrent(list);
    return DataLibGetSymbol(name);
}

void DrawModel(int model, float k) { ModelDrawScaled(ModelOf(model), k); }

// The pieces, each at its place and turn, drawn by `draw`.
template <class Draw> void DrawPieces(const CanyonRockWork* w, Draw draw) {
    for (int i = 0; i < kCanyonRockPieces; ++i) {
        if (!qzMtxPush()) break;
        qzMtxTranslateOrTop(nullptr, w->piecePos[i].x, w->piecePos[i].y, w->piecePos[i].z);
        qzMtxRotZOrTop(nullptr, w->pieceRot[i][2]);
        qzMtxRotYOrTop(nullptr, w->pieceRot[i][1]);
        qzMtxRotXOrTop(nullptr, w->pieceRot[i][0]);
        draw(kPieces[i].model);
        qzMtxPop();
    }
}

} // namespace

qzVector CanyonRockDustPoint(const qzVector& origin, float d, std::int32_t turnY, std::int32_t turnX) {
    qzMatrix turned;
    // Only the angles of the turned top are carried into the new frame; its translation is
    // dropped, so the distance d is measured from the origin given.
    qzMtxGet(&turned);
    qzMtxRotY(&turned, turnY);
    qzMtxRotX(&turned, turnX);
    std::int32_t x = 0, y = 0, z = 0;
    MatrixToAnglesA(&turned, &x, &y, &z);
    qzMatrix frame;
    qzMtxTranslationMake(&frame, origin.x, origin.y, origin.z);
    qzMtxRotZYX(&frame, z, y, x);
    return qzMtxApply(frame, {0.0f, 0.0f, d}, true);
}

void CanyonRockDustBurst(const qzVector& origin, const qzVector& velocity, float d, float scale) {
    // 182.04445 is 65536 / 360, the angle units in a degree: a draw of 0.5 gives 180 degrees, or
    // 32768.
    const auto ay = static_cast<std::int32_t>((120.0f + 120.0f * Rand01()) * 182.04445f);
    const auto ax = static_cast<std::int32_t>(60.0f * Rand01() * 182.04445f);
    const qzVector q = CanyonRockDustPoint(origin, d, ay, ax);
    EffSpawnDust(&q, &velocity, scale);
}

// Model 1 gets 0.06 x 1.802 - 0.08, about 0.028 a frame; model 5 about 0.053; model 7 gets 0.12.
// Numbers outside the table give no lift.
float CanyonRockPieceLift(int model) {
    if (model < 0 || model > 8) return 0.0f;
    return 0.06f * kLift[model].surface / kLift[model].volume - 0.08f;
}

void CanyonRock(Task* task) {
    if (WorkOf(task) && ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // The block comes zeroed, so matricesValid starts false and BuildMatrix fills both matrices.
    // It must be in work4 before BuildMatrix runs.
    auto* w = static_cast<CanyonRockWork*>(MemCallocTagged(1, sizeof(CanyonRockWork), kSource, __LINE__));
    if (!w) {
        TaskDelete(task);
        return;
    }
    task->work4 = w;
    w->home = e->pos;
    w->spinRate = (0.9f + 0.2f * Rand01()) * (e->scale.z + 1.0f);
    w->phase = static_cast<std::int32_t>(Rand01() * 65536.0f);
    task->exec = CanyonRockExec;
    task->display = CanyonRockDisplay;
    task->displayAfterSorted = CanyonRockFadeDisplay;
    task->destructor = CanyonRockDestroy;
    BuildMatrix(task);
    CollisionShape sphere{};
    sphere.kind = kShapeSphere;
    sphere.contact = 0x77;
    sphere.damage = 0x0C;
    sphere.a = 30.0f * SizeOf(e);
    CollisionInit(task, &sphere, 1, 4);
    // The low byte of the placed y turn doubles as the mission tag. It has to be read here, before
    // the hover starts to change rot.y.
    e->counter = static_cast<std::uint16_t>(e->rot.y & 0xFF);
    // A tagged rock counts as a target of the stage's missions.
    if (e->counter != kNoTag) EnemyInitTagged(task);
    e->action = 0;
    e->command = kNoRequest;
}

void CanyonRockExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // A command is taken up at the start of a step, so a break asked for during the float step
    // starts the pieces moving on the next one.
    if (e->command != kNoRequest) {
        e->action = e->command;
        e->command = kNoRequest;
    }
    if (e->action == 0) CanyonRockFloatExec(task);
    else CanyonRockPiecesExec(task);
    // The piece step may have retired the task, so its work is touched again only if the exec and
    // the record are still in place.
    if (task->exec != CanyonRockExec || !WorkOf(task)) return;
    CanyonRockWork* w = WorkOf(task);
    // Must come before the rebuild, or both matrices would be equal and the break would find no
    // motion.
    if (w->matricesValid) w->previous = w->current;
    BuildMatrix(task);
    if (auto* enemy = static_cast<EnemyWork*>(task->work2)) enemy->home = task->entity->pos;
}

void CanyonRockFloatExec(Task* task) {
    EntityData* e = task->entity;
    CanyonRockWork* w = WorkOf(task);
    const std::uint32_t n = static_cast<std::uint32_t>(w->phase) + FrameCounter;
    const std::int32_t a = static_cast<std::int32_t>(static_cast<float>(n * 16u) * w->spinRate * 0.1f);
    // Swings between 0.5 and 1.5, so the tumble slows and quickens but never reverses: the x step
    // runs from 192 to 576 units a frame.
    const float s = (qzCosAng(a) * 0.03f + 0.06f) / 0.06f;
    w->spinStep[0] = static_cast<std::int32_t>(s * 384.0f);
    w->spinStep[1] = static_cast<std::int32_t>(s * 32.0f);
    w->spinStep[2] = static_cast<std::int32_t>(s * 64.0f);
    e->rot.x += w->spinStep[0];
    e->rot.y += w->spinStep[1];
    e->rot.z += w->spinStep[2];
    e->pos.y = w->home.y + CanyonRockBobOffset(static_cast<long long>(n), e->scale.y, e->scale.z);
    if (e->colli && (e->colli->flags & kColliTouched)) {
        const CollisionHitRecord* hit = CollisionHitByPlayer(task);
        if (hit && hit->other && CanBreakObjects(hit->other)) {
            // A tagged rock counts once: not again after a placement reset.
            auto* enemy = static_cast<EnemyWork*>(task->work2);
            // The user mark is tested before the next line sets it; the other way round no placed
            // rock would ever be counted.
            if (enemy && !(task->setEntry && task->setEntry->user)) EnemyDie(e, enemy);
            if (task->setEntry) task->setEntry->user = 1;
            e->command = 1;
            e->index = 0;
            // Runs before this step's matrix rebuild, so it works from the matrices of the two
            // steps before, but with the spin steps just set above.
            CanyonRockBreak(task, hit->other);
            SePlay(kBreakSound, task, 0, 0);
            SeSetVolumeOwned(task, -1, 127);
            VibrationStart(TaskGetPlayerNumber(hit->other), 6, 15, 0);
            return;
        }
    }
    // Reached only by an unbroken rock. The piece step doesn't add the sphere to the list, so the
    // pieces take no hits from here.
    CollisionListAdd(task);
}

void CanyonRockBreak(Task* task, Task* hitter) {
    CanyonRockWork* w = WorkOf(task);
    const EntityData* e = task->entity;
    const int p = TaskGetPlayerNumber(hitter);
    qzVector v = {0.0f, 0.0f, 0.0f};
    float b = 0.0f;
    if (p >= 0 && p < 8 && PlayerWorks[p] && PlayerEntities[p]) {
        const EntityData* pe = PlayerEntities[p];
        const EntityData* he = hitter->entity ? hitter->entity : pe;
        // Turns the player's speed from the hitter's own frame into world axes. The pop must come
        // before the dust bursts, which read the stack top for their direction.
        if (qzMtxPush()) {
            qzMtxIdentityTop();
            qzMtxRotZOrTop(nullptr, he->rot.z);
            qzMtxRotXOrTop(nullptr, he->rot.x);
            qzMtxRotYOrTop(nullptr, -he->rot.y);
            qzMatrix m;
            qzMtxGet(&m);
            qzMtxPop();
            qzPointTransform(&m, &PlayerWorks[p]->speed, &v, 1);
        }
        // The angle from the rock to the player, at 65536 units a turn. A player on the +x side
        // gives about 16384, whose sine of 1 becomes a push of -0.25 in x below: away from the
        // player.
        b = std::trunc(std::atan2(pe->pos.x - e->pos.x, pe->pos.z - e->pos.z) * 10430.378f);
    }
    const float k = SizeOf(e);
    for (int i = 0; i < 8; ++i) {
        const float u2 = Rand01(), u1 = Rand01();
        CanyonRockDustBurst(e->pos, v, (1.0f + 0.2f * u1) * 30.0f * k, (1.0f + 0.25f * u2) * 8.0f * k);
    }
    const std::int32_t bi = static_cast<std::int32_t>(b);
    for (int i = 0; i < kCanyonRockPieces; ++i) {
        // The matrices hold no scaling, so the offsets are scaled here.
        const qzVector off = {kPieces[i].offset[0] * k, kPieces[i].offset[1] * k, kPieces[i].offset[2] * k};
        qzVector now, before;
        qzPointTransform(&w->current, &off, &now, 0);
        qzPointTransform(&w->previous, &off, &before, 0);
        w->piecePos[i] = now;
        // Adds up a little outward speed from the centre, most of the piece's own motion over the
        // last frame, nearly all of the player's speed and the push away. Each axis is then varied
        // by up to a tenth.
        qzVector vel = {0.075f * (now.x - e->pos.x) + 0.9f * (now.x - before.x) + 0.975f * v.x - 0.25f * qzSinAng(bi),
                        0.075f * (now.y - e->pos.y) + 0.9f * (now.y - before.y) + 0.975f * v.y,
                        0.075f * (now.z - e->pos.z) + 0.9f * (now.z - before.z) + 0.975f * v.z - 0.25f * qzCosAng(bi)};
        vel.x *= 1.1f - 0.2f * Rand01();
        vel.y *= 1.1f - 0.2f * Rand01();
        vel.z *= 1.1f - 0.2f * Rand01();
        w->pieceVel[i] = vel;
        w->pieceAcc[i] = {0.0f, 0.1f, 0.0f};
        // Each axis spins 1.2 to 1.8 times as fast as the whole rock did: a step of 384 becomes
        // about 461 to 691.
        for (int c = 0; c < 3; ++c)
            w->pieceSpin[i][c] = static_cast<std::int32_t>((1.2f - 0.4f * Rand01()) * 1.5f * w->spinStep[c]);
        // Starting at the rock's own turn makes the pieces fit together as the whole rock did.
        w->pieceRot[i][0] = e->rot.x;
        w->pieceRot[i][1] = e->rot.y;
        w->pieceRot[i][2] = e->rot.z;
    }
}

void CanyonRockPiecesExec(Task* task) {
    CanyonRockWork* w = WorkOf(task);
    EntityData* e = task->entity;
    for (int i = 0; i < kCanyonRockPieces; ++i) {
        qzVector& a = w->pieceAcc[i];
        qzVector& v = w->pieceVel[i];
        qzVector& p = w->piecePos[i];
        a.y = CanyonRockPieceLift(kPieces[i].model);
        // The lift goes in before the drag and the new speed moves the piece in the same step. The
        // x and z accelerations stay 0 from the break, so sideways motion only dies away.
        v = {(v.x + a.x) * 0.995f, (v.y + a.y) * 0.995f, (v.z + a.z) * 0.995f};
        p = {p.x + v.x, p.y + v.y, p.z + v.z};
        for (int c = 0; c < 3; ++c) {
            // Truncation takes at least one unit from any spin that isn't 0, so slow spins stop
            // soon: 20 becomes 19 and reaches 0 after 20 steps.
            w->pieceSpin[i][c] = static_cast<std::int32_t>(static_cast<float>(w->pieceSpin[i][c]) * 0.995f);
            w->pieceRot[i][c] += w->pieceSpin[i][c];
        }
    }
    // The index is tested before it is raised, so the pieces get 91 steps, 0 to 90.
    if (e->index++ == kLastPieceFrame) ObjectRetire(task);
}

void CanyonRockDisplay(Task* task) {
    CanyonRockWork* w = WorkOf(task);
    const EntityData* e = task->entity;
    if (!w || !w->matricesValid) return;
    // From here the fade display takes over; its test is the exact opposite, so the pieces are
    // never drawn by both.
    if (e->action == 1 && e->index >= kFadeFrame) return;
    const float k = SizeOf(e);
    if (!qzMtxPush()) return;
    if (e->action == 1) {
        DrawPieces(w, [k](int model) { DrawModel(model, k); });
    } else {
        qzMatrix top;
        qzMtxGet(&top);
        qzMatrix m;
        // Puts the rock's world matrix under the view already on the stack.
        qzMtxMul(&m, &top, &w->current);
        qzMtxCopy(nullptr, &m);
        DrawModel(0, k);
    }
    qzMtxPop();
}

std::uint32_t CanyonRockFadeColour(int frame) {
    const float t = static_cast<float>(kLastPieceFrame - frame) / 45.0f;
    // Frame 45 gives 255 and frame 70 gives trunc(113.3) = 113. The clamp keeps other frames from
    // spilling out of the alpha byte.
    const int a = std::clamp(static_cast<int>(t * 255.0f), 0, 255);
    return static_cast<std::uint32_t>(a) << 24 | 0xFFFFFFu;
}

void CanyonRockFadeDisplay(Task* task) {
    const CanyonRockWork* w = WorkOf(task);
    const EntityData* e = task->entity;
    if (!w || !w->matricesValid || e->action != 1 || e->index < kFadeFrame) return;
    const float t = static_cast<float>(kLastPieceFrame - e->index) / 45.0f;
    const float k = SizeOf(e);
    if (!qzMtxPush()) return;
    ConstantColor[0] = t;
    ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 1.0f;
    // The flags and both words are shared by all drawing, so they are saved here and put back
    // below. The push has already succeeded by now, so no return can skip the restoring.
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t words[2] = {RenderStateWords[1], RenderStateWords[2]};
    qzControlFlags = (flags & ~0x220u) | 0x810u;
    RenderStateWords[1] = 0xFFu;
    RenderStateWords[2] = 0xA00u;
    const std::uint32_t colour = CanyonRockFadeColour(e->index);
    DrawPieces(w, [k, colour](int model) {
        ModelDrawScaledTinted(colour, static_cast<qzChunkModel*>(ModelOf(model)), k);
    });
    ConstantColor[0] = ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 0.0f;
    qzControlFlags = flags;
    RenderStateWords[1] = words[0];
    RenderStateWords[2] = words[1];
    qzMtxPop();
}

void CanyonRockDestroy(Task* task) {
    if (CanyonRockWork* w = WorkOf(task)) MemFreeTagged(w, kSource, __LINE__);
    task->work4 = nullptr;
    if (auto* enemy = static_cast<EnemyWork*>(task->work2)) {
        if (enemy->lockOnMarker) ObjectLinkRelease(enemy);
        // Only a rock still counted takes one off its tag's counter, and clearing the flag keeps
        // it from being taken off twice.
        if (enemy->flags & kEnemyCounted) {
            --EnemyTagCounters[enemy->tag];
            enemy->flags = static_cast<std::uint16_t>(enemy->flags & ~kEnemyCounted);
        }
    }
}
