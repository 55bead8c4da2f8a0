// The drill machine of stage 43: launched by a cart from a "DRILLCOL" launch
// zone, it runs ahead on the cart's rail, mounts six armour pieces on a
// spinning hexagon after its start delay, slows near the player and when
// hit, and is capped lower once five pieces are gone.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_spspark.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/space/cw_objects.h"
#include "src/stage_kit/space/object_textures.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

namespace {

// Runs the drill along a cart rail and keeps its six armour pieces as child tasks on a turning
// hexagon. PathDrillCreate sets up the work and cursor; PathDrillExec first counts down the start
// delay, then each frame places the pieces, bursts those newly lost, moves the drill and adjusts
// its speed. The two sides talk through two bytes of the drill's entity: a dying piece sets its
// bit in the mask, and the drill compares that with the previous mask and copies it over near the
// end of its frame.
constexpr const char* kSource = "o_cw_pathdrill";
constexpr int kAllocLine = 1;
constexpr int kPieces = 6;
// Corners lie 140 from the axis, 60 degrees apart (121.25 is about 140 x sin 60). A corner's
// position in this array is also its piece's index, its bit in the mask and the digit in its model
// name, so the order must match the models.
constexpr float kNodes[kPieces][2] = {{0.0f, 140.0f},    {121.25f, 70.0f},  {121.25f, -70.0f},
                                       {0.0f, -140.0f},   {-121.25f, -70.0f}, {-121.25f, 70.0f}};

const CollisionShape kDrillShape = {0, kShapeSphere, 0x77, 0xF2, 0x400, {0, 0, 0}, 185.0f, 0, 0, 0, 0, 0, 0};
const CollisionShape kPieceShape = {8, kShapeSphere, 0x70, 0xE0, 0x400, {0, 0, 0}, 90.0f, 0, 0, 0, 0, 0, 0};

using platform::crt::Rand01;

PathCartWork* WorkOf(Task* task) { return static_cast<PathCartWork*>(task->work2); }
// The stun counter lives in the work's last word as an integer's bits; copied
// in and out rather than read through an aliasing pointer.
std::int32_t Stun(const PathCartWork* w) { return std::bit_cast<std::int32_t>(w->flash); }
void SetStun(PathCartWork* w, std::int32_t stun) { std::memcpy(&w->flash, &stun, sizeof stun); }
// A full turn is 65536 units, so 512 a frame brings the hexagon round in 128 frames.
std::int32_t Spin() { return static_cast<std::int32_t>(FrameCounter * 512u); }

std::uint8_t& Mask(Task* drill) { return drill->entity->command; }
std::uint8_t& PreviousMask(Task* drill) { return drill->entity->index; }

const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
const qzModel* ModelOf(const qzObject* o) { return o ? static_cast<const qzModel*>(o->model.get()) : nullptr; }
// Data sets without a model draw nothing in its place.
void Draw(const qzModel* m) {
    if (m) ModelDrawSorted(m);
}

// Z, then X, then Y, the same order PathDrillDisp applies on the matrix stack; change both
// together or the pieces' hit spheres leave the drawn body.
void DrillMatrix(const EntityData* e, qzMatrix* m) {
    qzMtxTranslationMake(m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZ(m, e->rot.z);
    qzMtxRotX(m, e->rot.x);
    qzMtxRotY(m, e->rot.y);
}

void DrillFree(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, kSource, kAllocLine);
    task->work2 = nullptr;
}

void DrillPieceExec(Task* task);

Task* DrillPieceCreate(Task* drill, const qzVector& at, int index) {
    Task* piece = TaskCreateChild(kTaskEntity, DrillPieceExec, drill);
    if (!piece || !piece->entity) return piece;
    piece->entity->pos = at;
    piece->entity->index = static_cast<std::uint8_t>(index);
    EnemyInit(piece);
    piece->destructor = EnemyDestructor;
    CollisionInit(piece, &kPieceShape, 1, 2);
    return piece;
}

void DrillPieceExec(Task* task) {
    Task* drill = task->parent;
    EntityData* e = task->entity;
    PathCartWork* w = drill ? WorkOf(drill) : nullptr;
    if (!w) return;
    const bool stunned = Stun(w) != 0;
    if (e->flags & 0x4u) {
        // A set 0x4 flag is dropped while the drill is stunned or another piece's loss is still
        // unprocessed, so at most one piece goes per drill frame. The stun that follows then keeps
        // the others out of the collision list for a while.
        if (Mask(drill) != PreviousMask(drill) || stunned) {
            e->flags &= static_cast<std::uint16_t>(~0x4u);
        } else {
            Mask(drill) |= static_cast<std::uint8_t>(1u << (e->index & 7));
            if (task->setEntry) ObjectRetire(task);
            task->exec = TaskDelete;
            return;
        }
    }
    if (!stunned) CollisionListAdd(task);
}

} // namespace

// Stretches a corner so that it rides a hexagonal track instead of a circle. d is the angle from
// the middle of its 60 degree sector, from -5461 to 5460 units (about 30 degrees each way), and
// 140 / cos(d) is the distance to the straight side there. Corner 0 with spin 0 gives d = -5461
// and a distance of about 161.7; at spin 5461 d is 0 and the distance 140.
qzVector HexagonPoint(const qzVector& node, std::int32_t spin) {
    const auto bearing = static_cast<std::int32_t>(std::atan2(node.x, node.y) * 10430.378f);
    const std::int32_t d = ((spin + bearing) & 0xFFFF) % 10922 - 5461;
    const float length = qzVecLength(&node);
    if (length == 0.0f) return node;
    const float scale = 140.0f / qzCosAng(d) / length;
    return {node.x * scale, node.y * scale, node.z * scale};
}

// While stunned the usual limits do not apply: one frame is counted off, speeds above 3 lose a
// fifth and the result is at least 2, so 10 becomes 8 and 3.2 becomes 2.56. Otherwise the speed is
// held within 2.5 to 16, or 1 to 10 once five pieces are gone.
float PathDrillSpeedClamp(float speed, int destroyed, std::int32_t* stun) {
    if (*stun != 0) {
        --*stun;
        if (speed > 3.0f) speed *= 0.8f;
        if (speed < 2.0f) speed = 2.0f;
        return speed;
    }
    const float low = destroyed >= 5 ? 1.0f : 2.5f;
    const float high = destroyed >= 5 ? 10.0f : 16.0f;
    return speed < low ? low : speed > high ? high : speed;
}

int PathDrillCreate(std::int32_t segment, Task* task, float fraction, float speed) {
    if (!task || !task->entity) return 0;
    auto* w = static_cast<PathCartWork*>(MemCallocTagged(1, sizeof(PathCartWork), kSource, kAllocLine));
    if (!w) return 0;
    task->work2 = w;
    w->segment = segment;
    w->fraction = fraction;
    w->speed = speed;
    task->exec = PathDrillExec;
    task->display = PathDrillDisp;
    task->destructor = DrillFree;
    task->entity->action = 1;
    CollisionInit(task, &kDrillShape, 1, 4);
    PathCartPlace(task, 0.0f, nullptr);
    return 1;
}

void PathDrillExec(Task* task) {
    if (StageOver) return;
    EntityData* e = task->entity;
    PathCartWork* w = WorkOf(task);
    if (e->counter != 0) {
        // The pieces are made once, on the frame the delay reaches 0; the drill itself moves from
        // the next frame on.
        if (--e->counter == 0) {
            qzMatrix m;
            DrillMatrix(e, &m);
            qzMtxRotZ(&m, Spin());
            for (int i = 0; i < kPieces; ++i) {
                const qzVector h = HexagonPoint({kNodes[i][0], kNodes[i][1], 0.0f}, Spin());
                qzVector at;
                qzPointTransform(&m, &h, &at, 0);
                DrillPieceCreate(task, at, i);
            }
        }
        return;
    }
    const int before = w->counter;
    w->counter = std::popcount(static_cast<unsigned>(Mask(task) & 0x3Fu));
    if (task->firstChild || Mask(task) != PreviousMask(task)) {
        qzMatrix m;
        DrillMatrix(e, &m);
        qzMtxRotZ(&m, Spin());
        if (w->speed >= 2.0f) {
            const qzVector l = {20.0f, -20.0f, 180.0f}, r = {20.0f, 20.0f, 180.0f};
            qzVector pl, pr;
            qzPointTransform(&m, &l, &pl, 0);
            qzPointTransform(&m, &r, &pr, 0);
            SePlayTimedAt(6, task, &pl.x, 1, 30, 15);
            SePlayTimedAt(7, task, &pr.x, 1, 30, 15);
        }
        if (task->firstChild) {
            Task* piece = task->firstChild;
            do {
                if (piece->entity) {
                    const int i = piece->entity->index % kPieces;
                    const qzVector h = HexagonPoint({kNodes[i][0], kNodes[i][1], 0.0f}, Spin());
                    const float len = qzVecLength(&h);
                    const qzVector p = {h.x * 90.0f / len, h.y * 90.0f / len, 170.0f};
                    qzPointTransform(&m, &p, &piece->entity->pos, 0);
                    piece->entity->command = Stun(w) != 0 ? 1 : 0;
                }
                piece = piece->next;
            } while (piece != task->firstChild);
        }
        // Bits set now but not last frame: mask 000101 against 000001 leaves 000100, so just piece
        // 2 bursts.
        const std::uint8_t fresh = Mask(task) & static_cast<std::uint8_t>(~PreviousMask(task));
        if (fresh) {
            SePlay(8);
            auto* list = static_cast<qzTexList*>(DataLibGetSymbol("texlist_stg43_drill_debris"));
            for (int i = 0; i < kPieces; ++i) {
                if (!(fresh & (1u << i))) continue;
                const qzVector p = HexagonPoint({kNodes[i][0], kNodes[i][1], 0.0f}, Spin());
                const qzVector local = {2.0f, 8.0f, w->speed + 12.0f};
                qzVector velocity, flashAt, at;
                qzVecTransform(&m, &local, &velocity);
                const qzVector f = {p.x, p.y, 150.0f};
                qzPointTransform(&m, &f, &flashAt, 0);
                qzPointTransform(&m, &p, &at, 0);
                FlashStart(flashAt.x, flashAt.y, flashAt.z, 55.0f + 15.0f * Rand01(), 1, 120.0f);
                const qzAngle3 angles = e->rot;
                char name[32] = "stg43_drill_piece0";
                name[17] = static_cast<char>('0' + i);
                if (const qzObject* piece = Data(name))
                    EfCrash3DBreakModelEx(&at, &angles, -100000.0f, &velocity, nullptr, piece->model.get(), list,
                                          0x80010u);
            }
        }
    }
    Task* zone = DrillColFind(&e->pos);
    if (e->action == 4) w->speed = 0.1f;
    const float step = e->action == 1 ? w->speed : -w->speed;
    qzVector dir{};
    const int past = PathCartPlace(task, step, &dir);
    // dir.y is the slope along the rail, so the drill gains speed downhill and loses it uphill;
    // moving backwards swaps the sign.
    w->speed += e->action == 1 ? -dir.y * 0.28f : dir.y * 0.28f;
    // On level track this settles near 16.6, or 12.5 with five pieces gone, both above the clamp's
    // ceiling, so the limits of 16 and 10 decide the top speed.
    if (w->counter < 5) w->speed = (w->speed + 0.03f) * 0.9982f;
    else w->speed = (w->speed + 0.025f) * 0.998f;
    if (PlayerWithinRadius(&e->pos, 335.0f)) w->speed *= 0.97f;
    if (zone && (zone->entity->rot.x & 1)) w->speed += (zone->entity->scale.z - w->speed) * 0.05f;
    if (w->counter != before || CollisionHitByPlayer(task)) {
        // The clamp below counts one off in the same frame, leaving 29 for a player hit or 12 for
        // a lost piece when no stun was running.
        SetStun(w, Stun(w) + (CollisionHitByPlayer(task) ? 30 : 13));
        w->speed *= 0.8f;
    }
    std::int32_t stun = Stun(w);
    w->speed = PathDrillSpeedClamp(w->speed, w->counter, &stun);
    SetStun(w, stun);
    // This has to follow the burst test: copied sooner, a loss would not show as fresh and no
    // debris would fly.
    PreviousMask(task) = Mask(task);
    if (e->action == 1 && w->segment > 1 && past) e->action = 4;
    else CollisionListAdd(task);
}

void PathDrillDisp(Task* task) {
    const EntityData* e = task->entity;
    if (e->counter != 0 || !CameraWithinDistSq(&e->pos, 4000000.0f)) return;
    const qzObject* body = Data("stg43_drill_body");
    if (!body || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    auto* list = static_cast<qzTexList*>(DataLibGetSymbol("texlist_stg43_drill"));
    qzTexListSetCurrent(list ? list : Stage43ObjectTextures);
    qzMtxTranslateOrTop(nullptr, body->pos[0], body->pos[1], body->pos[2]);
    Draw(ModelOf(body));
    // The spin is applied after the body is drawn, so the body keeps still and the pieces turn
    // around it.
    qzMtxRotZOrTop(nullptr, Spin());
    for (int i = 0; i < kPieces; ++i) {
        if (Mask(task) & (1u << i)) continue;
        char name[32] = "stg43_drill_piece0";
        name[17] = static_cast<char>('0' + i);
        const qzModel* model = ModelOf(Data(name));
        // The model is tested before the push, so a missing one leaves no push without its pop.
        if (!model || !qzMtxPush()) continue;
        const qzVector h = HexagonPoint({kNodes[i][0], kNodes[i][1], 0.0f}, Spin());
        qzMtxTranslateOrTop(nullptr, h.x, h.y, h.z);
        ModelDrawSorted(model);
        qzMtxPop();
    }
    qzMtxPop();
}
