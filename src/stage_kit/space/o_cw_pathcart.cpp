// The path carts of stage 43: the object-set manager "ObjSetManExec" keeps
// two carts alive, one on each rail; a cart waits for player 1, boards him in
// 65 frames, runs along its rail with slope gravity, push and friction, and
// lets him off at the end (the second cart throws him with the villain's
// jump). The zone markers "DRILLCOL" set target speeds or launch drills.
#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/ptr32.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/final_base/tube_path.h"
#include "src/stage_kit/space/cw_objects.h"
#include "src/stage_kit/space/object_textures.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"

namespace {

// Spawns carts and drives them, with player 1 aboard, along point paths. The manager refills its
// child list only when it is empty; the work happens in the cart's exec. That steps a segment and
// fraction along the path, takes the pose from two path samples, works out the speed for the next
// frame, and only then moves the player to the seat and the collision object to the new pose. The
// path pointer in spare1 must be in place before the cart's init runs, since the init places the
// cart. Zones sit in a global list that the cart searches by position.
constexpr const char* kSource = "o_cw_pathcart";
constexpr int kCartAllocLine = 633;
constexpr float kLookAhead = 30.0f;
constexpr int kBoardFrames = 65;

const PathPoint1* Points(const PathRecord* path) { return static_cast<const PathPoint1*>(path->points); }
// Guards each cast to PathPoint1, which fits kind 1 only, and the count test makes clamping an
// index to count - 1 valid.
bool Usable(const PathRecord* path) { return path && path->kind == 1 && path->count > 0 && path->points; }

// The positions of a kind-1 path as the plain points the tube walker reads;
// rebuilt on every walk (a rail has a hundred points).
PathRecord PositionsView(const PathRecord* path, std::vector<qzVector>* positions) {
    positions->resize(static_cast<std::size_t>(path->count));
    for (int i = 0; i < path->count; ++i) (*positions)[static_cast<std::size_t>(i)] = Points(path)[i].position;
    return PathRecord{0, path->count, path->length, positions->data(), nullptr};
}

// Signed difference of two 16-bit angles the short way round. From 0xFF00 to 0x0100 the plain
// difference is -65024, and the cast turns it into 512, a small step forward across zero.
std::int32_t Diff16(std::int32_t to, std::int32_t from) { return static_cast<std::int16_t>(to - from); }

PathCartWork* WorkOf(Task* task) { return static_cast<PathCartWork*>(task->work2); }
// The collision object lies inside the cart's work area, so it has to leave the land list before
// that memory is freed.
qzObject* LandOf(PathCartWork* w) { return reinterpret_cast<qzObject*>(w->land); }
const PathRecord* PathOf(const Task* task) { return static_cast<const PathRecord*>(task->spare1.p); }

// The comparisons are strict, so exactly 200 falls into the second band. A model radius of 90
// arrives as 105 and also takes the second.
std::uint32_t LandFlagsFor(float d) {
    if (d > 200.0f) return 0x08000001u;
    if (d > 100.0f) return 0x28000001u;
    if (d > 30.0f) return 0x48000001u;
    return 0x68000001u;
}

const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
const qzModel* ModelOf(const qzObject* o) { return o ? static_cast<const qzModel*>(o->model.get()) : nullptr; }

// The zone list, newest first, linked through work area 4.
Task* g_zones = nullptr;
// Returns a reference into the zone's own storage, which lets the unlink code treat a zone's link
// and the list head alike.
Task*& NextZone(Task* zone) { return *reinterpret_cast<Task**>(&zone->work4); }

// Walks the links instead of the zones, so removing the head needs no special case. As the zones'
// destructor it keeps deleted tasks out of the list; for a task that is not linked it changes
// nothing in the list.
void DrillColUnlink(Task* task) {
    for (Task** link = &g_zones; *link; link = &NextZone(*link)) {
        if (*link == task) {
            *link = NextZone(task);
            break;
        }
    }
    NextZone(task) = nullptr;
}

bool Linked(Task* task) {
    for (Task* z = g_zones; z; z = NextZone(z))
        if (z == task) return true;
    return false;
}

// Writes the command directly into player 1's entity and marks it pending, without going through
// PlayerSetCommand. PathCartExec uses it only once the stage is over.
void PostDirect(int command) {
    EntityData* pe = PlayerEntities[0];
    if (!pe || !PlayerWorks[0]) return;
    pe->flags |= kEntityCommandPending;
    pe->command = static_cast<std::uint8_t>(command);
    PlayerWorks[0]->commandParam = 0;
}

// The point 15 units along the cart's own up axis, not the world's, so the rider leans with the
// cart on banked or sloping track.
qzVector Seat(const EntityData* e) {
    qzMatrix m;
    qzMtxTranslationMake(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotX(&m, e->rot.x);
    qzMtxRotZ(&m, e->rot.z);
    const qzVector up = {0.0f, 15.0f, 0.0f};
    qzVector out;
    qzPointTransform(&m, &up, &out, 0);
    return out;
}

void SetCharacterSpeed(float speed) {
    if (PlayerWorks[0]) PlayerWorks[0]->speed.x = speed;
}

// Bit 0 of index tells the two halves of action 1 apart: clear while the player is being drawn to
// the seat, set while the cart runs. The other bits are left alone wherever it changes.
bool Riding(const EntityData* e) { return (e->index & 1) != 0; }

// A path record as the data library holds it.
struct PathData {
    std::int16_t kind;
    std::int16_t count;
    float length;
    platform::Ptr32<const PathPoint1> points;
    std::uint32_t controller;
};
static_assert(sizeof(PathData) == 16);

} // namespace

// Rewritten by each cart every frame until the stage is over, and cleared when the manager goes.
std::int32_t PathCartBusy[2] = {0, 0};
Task* Stage43ObjSetMan = nullptr;

// --- Path walking ---

int PathPointExtended(const PathRecord* path, int i, qzVector* point, std::int32_t* a, std::int32_t* b) {
    *point = {0.0f, 0.0f, 0.0f};
    *a = *b = 0;
    if (!Usable(path)) return 0;
    std::vector<qzVector> positions;
    const PathRecord view = PositionsView(path, &positions);
    const int beyond = TubePathPoint(i, view.count, positions.data(), point);
    const int k = i < 0 ? 0 : i >= path->count ? path->count - 1 : i;
    *a = Points(path)[k].a;
    *b = Points(path)[k].b;
    return beyond;
}

// Moves segment and fraction by step in place and returns the walker's report of having left the
// path. With an unusable path the outputs are zero and both stay as they were. The angles are
// blended between the segment's two points the short way round: halfway from 0xFF00 to 0x0100
// gives 0x10000, which is angle zero.
int PathWalk(const PathRecord* path, std::int32_t* segment, float* fraction, float step, qzVector* position,
             std::int32_t* a, std::int32_t* b, qzVector* segmentVector) {
    *a = *b = 0;
    if (!Usable(path)) {
        *position = {0.0f, 0.0f, 0.0f};
        if (segmentVector) *segmentVector = {0.0f, 0.0f, 0.0f};
        return 0;
    }
    // Static only to keep its storage between walks. PathPointExtended, called further down, fills
    // a vector of its own, so it does not disturb this one.
    static std::vector<qzVector> positions;
    const PathRecord view = PositionsView(path, &positions);
    int m = *segment;
    float f = *fraction;
    qzVector d{};
    const int beyond = TubePathAdvance(&view, &m, &f, step, position, &d);
    *segment = m;
    *fraction = f;
    if (segmentVector) *segmentVector = d;
    qzVector p;
    std::int32_t a0, b0, a1, b1;
    PathPointExtended(path, m, &p, &a0, &b0);
    PathPointExtended(path, m + 1, &p, &a1, &b1);
    *a = a0 + static_cast<std::int32_t>(f * static_cast<float>(Diff16(a1, a0)));
    *b = b0 + static_cast<std::int32_t>(f * static_cast<float>(Diff16(b1, b0)));
    return beyond;
}

// Advances the cart by step, then samples a second point 30 units ahead; the cart sits midway
// between the two and faces from the first to the second. The return value concerns the first
// point only, so the front may already be off the path when it is still zero.
int PathCartPlace(Task* task, float step, qzVector* dir) {
    PathCartWork* w = WorkOf(task);
    EntityData* e = task->entity;
    const PathRecord* path = PathOf(task);
    if (!w || !e) return 0;
    qzVector p1, p2;
    std::int32_t a1, b1, a2, b2;
    const int past = PathWalk(path, &w->segment, &w->fraction, step, &p1, &a1, &b1, nullptr);
    // The look-ahead walk works on copies; passing the work fields would push the cart 30 units
    // further every frame.
    std::int32_t segment = w->segment;
    float fraction = w->fraction;
    PathWalk(path, &segment, &fraction, kLookAhead, &p2, &a2, &b2, nullptr);
    e->pos = {(p1.x + p2.x) * 0.5f, (p1.y + p2.y) * 0.5f, (p1.z + p2.z) * 0.5f};
    qzVector d = {p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    if (dir) qzVecNormalizeTo(dir, &d);
    const std::int32_t x = a1 + Diff16(a2, a1) / 2;
    const std::int32_t z = b1 + Diff16(b2, b1) / 2;
    // Undoes roll and pitch on the direction so that the yaw is measured in the cart's own flat
    // plane. The factor turns radians into 65536 units a circle: a direction along x gives about
    // 0x4000.
    qzMatrix m;
    qzMtxRotZMake(&m, 0);
    qzMtxRotX(&m, -x);
    qzMtxRotZ(&m, -z);
    qzVector flat;
    qzVecTransform(&m, &d, &flat);
    const auto y = static_cast<std::int32_t>(std::atan2(flat.x, flat.z) * 10430.378f);
    // A zero step snaps to the pose, as the init needs; otherwise each angle closes 30 percent of
    // its gap per frame, which smooths the joints between segments. Gaps under 4 units truncate to
    // no change.
    if (step == 0.0f) {
        e->rot = {x, y, z};
    } else {
        e->rot.x += static_cast<std::int32_t>(0.3f * static_cast<float>(Diff16(x, e->rot.x)));
        e->rot.y += static_cast<std::int32_t>(0.3f * static_cast<float>(Diff16(y, e->rot.y)));
        e->rot.z += static_cast<std::int32_t>(0.3f * static_cast<float>(Diff16(z, e->rot.z)));
    }
    return past;
}

// The slope acts through the y of the unit direction, so a drop of 0.5 adds 0.14. From speed 4
// that gives 4.165 with the push and about 4.157 after friction. On the level, push and friction
// balance near 12.5 if the limits allow it. A zone target pulls by 5 percent of the gap, and the
// clamp comes last so nothing gets past the limits.
float PathCartSpeedStep(float speed, const qzVector& dir, const float* zoneTarget) {
    speed += -dir.y * 0.28f;
    speed += 0.025f;
    speed *= 0.998f;
    if (zoneTarget) speed += (*zoneTarget - speed) * 0.05f;
    if (speed < kPathCartMinSpeed) speed = kPathCartMinSpeed;
    if (speed > kPathCartMaxSpeed) speed = kPathCartMaxSpeed;
    return speed;
}

// --- The manager ---

const PathRecord* PathCartPath(int cart) {
    static PathRecord paths[2];
    const auto* data = static_cast<const PathData*>(DataLibGetSymbol(cart ? "stg43_cartpath1" : "stg43_cartpath0"));
    if (!data || data->kind != 1 || data->count < 1 || !data->points) return nullptr;
    PathRecord& out = paths[cart & 1];
    out = {data->kind, data->count, data->length, data->points.get(), nullptr};
    return &out;
}

void Stage43ObjSetManStart(Task*) {
    // Only one manager may exist; its destructor clears the pointer, after which a new one can be
    // started.
    if (Stage43ObjSetMan) return;
    Task* task = TaskCreateWithWork(kTaskEntity, 2, Stage43ObjSetManExec, "ObjSetManExec");
    if (!task) return;
    task->destructor = Stage43ObjSetManDestroy;
    Stage43ObjSetMan = task;
}

void Stage43ObjSetManExec(Task* task) {
    // Any remaining child blocks the refill, so a single lost cart is not replaced until the other
    // is gone too.
    if (task->firstChild) return;
    for (int n = 0; n < 2; ++n) {
        Task* cart = TaskCreateChild(kTaskEntity | kTaskWork3, PathCartInit, task);
        if (!cart) continue;
        // Path and cart number are written after creation, which works because the init runs later
        // as the task's exec and not inside the create call.
        cart->spare1.p = const_cast<PathRecord*>(PathCartPath(n));
        if (cart->entity) cart->entity->command = static_cast<std::uint8_t>(n);
    }
}

void Stage43ObjSetManDestroy(Task* task) {
    if (Stage43ObjSetMan == task) Stage43ObjSetMan = nullptr;
    PathCartBusy[0] = PathCartBusy[1] = 0;
}

// --- The cart ---

void PathCartInit(Task* task) {
    if (!task->entity) return;
    auto* w = static_cast<PathCartWork*>(MemCallocTagged(1, sizeof(PathCartWork), kSource, kCartAllocLine));
    // The init is still the exec at this point, so a failed allocation is tried again on the next
    // run. The zeroed memory matters too: speed, counter, reboard and flash all start from zero.
    if (!w) return;
    task->work2 = w;
    task->exec = PathCartExec;
    task->display = PathCartDisp;
    task->destructor = PathCartDestruct;
    w->fraction = 0.0f;
    w->segment = 0;
    PathCartPlace(task, 0.0f, nullptr);
    EntityData* e = task->entity;
    if (const qzObject* templ = Data("stg43_cart_colli")) {
        // Each cart needs its own copy, since position and angles are written into it every frame.
        // Without the template the model stays null, which the exec and the destructor test for.
        qzObject* land = LandOf(w);
        *land = *templ;
        land->evalFlags &= ~0x3u;
        land->ang[0] = 0;
        land->ang[1] = e->rot.y;
        land->ang[2] = 0;
        land->pos[0] = e->pos.x;
        land->pos[1] = e->pos.y;
        land->pos[2] = e->pos.z;
        const auto* model = static_cast<const qzBasicModel*>(land->model.get());
        if (model) LandDynamicAdd(LandFlagsFor(model->radius + 15.0f), land, task);
    }
}

// Action 0 waits for the player, 1 covers boarding and then the run, 2 is the end of the rail, and
// 4 marks the second cart as finished. Nothing here returns a cart to 0, so each one makes a
// single trip.
void PathCartExec(Task* task) {
    EntityData* e = task->entity;
    PathCartWork* w = WorkOf(task);
    const int n = e->command & 1;
    if (StageOver) {
        // Frees a player who is boarding or riding. Counter and riding bit are cleared right
        // after, so the command is posted once and not on every frame that follows.
        if (w->counter != 0 || Riding(e)) PostDirect(15);
        w->counter = 0;
        e->index &= static_cast<std::uint8_t>(~1u);
        return;
    }
    const bool standing = PlayerIsStandingOn(0, task) != 0;
    PathCartBusy[n] = (Riding(e) || e->action == 1) ? 1 : 0;
    // Tests the reboard delay left by the previous frame. The refresh for a standing player comes
    // at the end of the exec; done before this test, it would hold off the very player who is
    // waiting to board.
    if (e->action == 0 && w->reboard == 0 && standing) e->action = 1;
    if (e->action == 1 && Riding(e)) {
        Task* zone = DrillColFind(&e->pos);
        qzVector dir{};
        const int past = PathCartPlace(task, w->speed, &dir);
        // Bit 0 of the zone's rot.x chooses its kind: clear launches a drill, set gives a target
        // speed. An existing child blocks another launch, so staying inside a zone does not launch
        // one each frame.
        if (!task->firstChild && zone && !(zone->entity->rot.x & 1)) {
            if (Task* drill = TaskCreateChild(kTaskEntity | kTaskWork3, NullTaskFunc, task)) {
                // The drill gets the cart's path before PathDrillCreate is called; if that fails,
                // the empty task is deleted so it does not block later launches.
                drill->spare1.p = task->spare1.p;
                if (PathDrillCreate(w->segment, drill, w->fraction, w->speed))
                    drill->entity->counter = static_cast<std::uint16_t>(static_cast<std::int32_t>(zone->entity->scale.y));
                else
                    TaskDelete(drill);
            }
        }
        const float target = zone ? zone->entity->scale.z : 0.0f;
        w->speed = PathCartSpeedStep(w->speed, dir, zone && (zone->entity->rot.x & 1) ? &target : nullptr);
        SePlayTimedAt(3, task, &e->pos.x, 1, 0, 30);
        // The segment test keeps a report from the first stretch of the rail from ending the ride.
        if (w->segment > 1 && past) {
            SePlay(4);
            e->action = 2;
        }
    }
    if (Riding(e) && e->action == 1) {
        const qzVector seat = Seat(e);
        // A player found in action 15 during the ride is put back with command 9, and the cart
        // flashes.
        if (PlayerEntities[0] && PlayerEntities[0]->action == 15) {
            PlayerSetCommand(0, 9, 0);
            w->flash = 1.0f;
        }
        PlayerSetPosition(0, seat.x, seat.y, seat.z);
        PlayerSetRotation(0, e->rot.x, e->rot.y, e->rot.z);
        SetCharacterSpeed(w->speed);
    } else if (Riding(e) && e->action == 2) {
        // The counter still holds 65 from boarding, so the first cart lets go after 66 frames, its
        // bars opening meanwhile; the second lets go at once.
        --w->counter;
        if (w->counter < 0 || n == 1) {
            w->counter = 0;
            PlayerSetCommand(0, 15, 0);
            e->index &= static_cast<std::uint8_t>(~1u);
            w->reboard = kPathCartReboardDelay;
            SetCharacterSpeed(0.0f);
        }
    } else if (!Riding(e) && e->action == 1) {
        if (w->counter == 0) {
            SePlay(0);
            PlayerSetCommand(0, 9, 0);
            VibrationStart(0, 5, 35, 0);
        }
        if (w->counter >= kBoardFrames) {
            SePlay(2);
            e->index |= 1;
        } else {
            if (w->counter == 30) {
                SePlay(1);
                VibrationStart(0, 2, 55, 1);
            }
            EntityData* pe = PlayerEntities[0];
            if (pe) {
                const qzVector seat = Seat(e);
                // The cart stands still while boarding, so closing a tenth of the gap per frame
                // leaves about a thousandth after 65 frames, and the later jump to the exact seat
                // does not show.
                PlayerSetPosition(0, pe->pos.x + 0.1f * (seat.x - pe->pos.x), pe->pos.y + 0.1f * (seat.y - pe->pos.y),
                                  pe->pos.z + 0.1f * (seat.z - pe->pos.z));
                pe->rot.x += static_cast<std::int32_t>(0.1f * static_cast<float>(Diff16(e->rot.x, pe->rot.x)));
                pe->rot.y +=
                    static_cast<std::int32_t>(0.1f * static_cast<float>(Diff16(0x4000 - e->rot.y, pe->rot.y)));
                pe->rot.z += static_cast<std::int32_t>(0.1f * static_cast<float>(Diff16(e->rot.z, pe->rot.z)));
                if (PlayerMoveWorks[0]) PlayerMoveWorks[0]->wantedRotation.y = pe->rot.y;
                if (pe->action == 15) PlayerSetCommand(0, 9, 0);
            }
            SetCharacterSpeed(w->speed);
            ++w->counter;
        }
    } else if (!Riding(e) && e->action == 2 && n == 1 && standing) {
        PlayerSetCommand(0, 15, 0);
        if (const EntityData* pe = PlayerEntities[0]) {
            const qzVector start = {pe->pos.x, pe->pos.y + 5.0f, pe->pos.z};
            GorvakJumpStart(&start);
        }
        e->action = 4;
        VibrationStartPulse(0, 5, 50, 2);
    }
    if (standing) w->reboard = kPathCartReboardDelay;
    else if (w->reboard > 0) --w->reboard;
    w->flash *= 0.97f;
    qzObject* land = LandOf(w);
    // Runs after all movement so that the collision object matches the pose drawn in the same
    // frame.
    if (land->model) {
        land->pos[0] = e->pos.x;
        land->pos[1] = e->pos.y;
        land->pos[2] = e->pos.z;
        land->ang[0] = e->rot.x;
        land->ang[1] = e->rot.y;
        land->ang[2] = e->rot.z;
        if (PlayerWithinRadius(&e->pos, 100.0f)) e->flags |= 0x100u;
        else e->flags &= static_cast<std::uint16_t>(~0x100u);
    }
}

void PathCartDisp(Task* task) {
    const EntityData* e = task->entity;
    const PathCartWork* w = WorkOf(task);
    // The limit is a squared distance: 4000000 is 2000 units.
    if (!CameraWithinDistSq(&e->pos, 4000000.0f)) return;
    auto* list = static_cast<qzTexList*>(DataLibGetSymbol("texlist_stg43_cart"));
    qzTexListSetCurrent(list ? list : Stage43ObjectTextures);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (const qzModel* body = ModelOf(Data("stg43_cart_body"))) {
        // The flash loses 3 percent a frame and drops under this limit after about 150 frames,
        // when plain drawing takes over.
        if (w->flash < 0.01f) ModelDrawSorted(body);
        else ModelDrawSortedFlag(body, ColorLerp(0xFFFFFFFFu, 0xFFFF8080u, w->flash));
    }
    if (const qzModel* lamp = ModelOf(Data("stg43_cart_lamp"))) {
        // A full sine takes 65536 / 1280, about 51 frames, and is moved from -1..1 to 0..1 for the
        // blend.
        const float t = (qzSinAng(static_cast<std::int32_t>(FrameCounter * 1280u)) + 1.0f) * 0.5f;
        ModelDrawSortedFlag(lamp, ColorLerp(0xFFFFFFFFu, 0xFF202020u, t));
    }
    // The bars follow the boarding counter: up to 32 they rise from 10 to 13, then they slide by
    // up to about 6.2 at 65. Counting down at the rail's end plays the same motion backwards.
    const float v = static_cast<float>(w->counter) / 32.0f;
    const float d = v > 1.0f ? 6.0f * (v - 1.0f) : 0.0f;
    const float lift = v <= 1.0f ? 10.0f + 3.0f * v : 13.0f;
    const qzModel* bars[2] = {ModelOf(Data("stg43_cart_barL")), ModelOf(Data("stg43_cart_barR"))};
    const float xs[2] = {d - 10.0f, 10.0f - d};
    for (int i = 0; i < 2; ++i) {
        if (!bars[i] || !qzMtxPush()) continue;
        qzMtxTranslateOrTop(nullptr, xs[i], lift, 0.0f);
        ModelDrawSorted(bars[i]);
        qzMtxPop();
    }
    qzMtxPop();
}

void PathCartDestruct(Task* task) {
    // Null when the init did not get its memory, in which case there is nothing to undo.
    PathCartWork* w = WorkOf(task);
    if (!w) return;
    if (LandOf(w)->model) LandDynamicRemove(task, LandOf(w));
    MemFreeTagged(w, kSource, kCartAllocLine);
    task->work2 = nullptr;
}

// --- Zones ---

void DrillColEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // Linking a zone twice would make it point to itself, and the searches would not end.
    if (!Linked(task)) {
        NextZone(task) = g_zones;
        g_zones = task;
    }
    task->exec = NullTaskFunc;
    task->display = NullTaskFunc;
    task->destructor = DrillColUnlink;
}

// Where zones overlap, the one linked last wins because it is met first. The result has an entity,
// which PathCartExec relies on; the radius is scale.x, with the edge itself outside.
Task* DrillColFind(const qzVector* position) {
    for (Task* z = g_zones; z; z = NextZone(z)) {
        const EntityData* e = z->entity;
        if (e && qzVecDistance(position, &e->pos) < e->scale.x) return z;
    }
    return nullptr;
}
