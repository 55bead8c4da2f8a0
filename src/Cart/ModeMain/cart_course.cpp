// The kart course's layout, its piece collision tasks and its display (see
// cart_course.h). The data library's rows hold 32-bit pointers; they are read
// through the accessors here, never as native records.
#include "src/Cart/ModeMain/cart_course.h"

#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/Cart/ModeMain/cart_objects.h"
#include "src/Cart/ModeMain/cart_work.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/world/land.h"

#include <algorithm>
#include <iterator>
#include <bit>
#include <cstring>

// Lays a kart course out from a list of piece ids and keeps its collision and drawing going. The
// builder chains the pieces, each starting where the one before ends, and collects their gates in
// course order into CartCourseData. One task per piece then registers its collision while a racer
// is near, and a single display task draws the pieces around the camera. Tasks and gate queries
// all read CartCourseData, so the course must be built before the tasks are created.
CartCourseLayout CartCourseData;
CartPieceBuffer CartPieceList;

namespace {

// The row word holds a 32-bit pointer; its bits go unchanged into a Ptr32, whose get() gives the
// native pointer.
template <class T> T* RowPointer(std::uint32_t word) {
    Ptr32<T> p;
    std::memcpy(&p, &word, sizeof word);
    return p.get();
}

std::int32_t PieceStop;   // the piece tasks delete themselves while set
std::int32_t DisplayStop; // the display task deletes itself while set

} // namespace

qzObject* CartRowModel(const CartCourseModelRow& row) { return RowPointer<qzObject>(row.w[0]); }
qzObject* CartRowCollision(const CartCourseModelRow& row) { return RowPointer<qzObject>(row.w[1]); }
// Words 2-4 hold the bits of floats, so they are reinterpreted and not converted: 0x42C80000 is
// 100.0.
qzVector CartRowEnd(const CartCourseModelRow& row) {
    return {std::bit_cast<float>(row.w[2]), std::bit_cast<float>(row.w[3]), std::bit_cast<float>(row.w[4])};
}
std::int32_t CartRowTurn(const CartCourseModelRow& row) { return static_cast<std::int32_t>(row.w[5]); }
const CartPosterEntry* CartRowDecorations(const CartCourseModelRow& row) {
    return RowPointer<const CartPosterEntry>(row.w[25]);
}
// A row without a decoration list counts as 0 whatever word 26 says, so a loop over the slots
// never indexes a null list.
int CartRowDecorationCount(const CartCourseModelRow& row) {
    if (!CartRowDecorations(row)) return 0;
    return std::clamp(static_cast<int>(row.w[26]), 0, kCartDecorationSlots);
}

CartCourseSource CartCourseSourceLoaded() {
    CartCourseSource s{};
    s.rows = static_cast<const CartCourseModelRow*>(DataLibGetSymbol("CartCourseModels"));
    // The division drops a partial last row. Without the symbol the count is 0, and every piece is
    // built with no row.
    s.rowCount = s.rows ? static_cast<int>(DataLibRoom(s.rows) / sizeof(CartCourseModelRow)) : 0;
    s.gateRows = CartGateTable;
    s.gateRowCount = kCartGateRows;
    return s;
}

int CartCoursePiecesCopy(CartPieceBuffer* buffer, const std::uint8_t* list, std::size_t bytes) {
    // Filling with the end mark 0xFF first means a list shorter than the buffer needs no mark of
    // its own.
    std::memset(buffer->ids, 0xFF, sizeof buffer->ids);
    // The list's own byte count is limited before anything is copied: a list
    // longer than the buffer is cut at 512 ids.
    const std::size_t n = list ? std::min<std::size_t>(bytes, kCartPieceMax) : 0;
    if (n) std::memcpy(buffer->ids, list, n);
    // Counting stops at the first 0xFF, even one inside the copied bytes. A full buffer has no
    // mark, so the size limit ends the loop.
    int count = 0;
    while (count < kCartPieceMax && buffer->ids[count] != 0xFF) ++count;
    buffer->count = count;
    return count;
}

// Only the extra course uses the caller's list; for other kinds it is ignored and the list is
// looked up by kind.
int CartCoursePiecesLoad(int kind, const std::uint8_t* extraList, std::size_t extraBytes) {
    if (kind == kCartCourseExtra) return CartCoursePiecesCopy(&CartPieceList, extraList, extraBytes);
    std::size_t bytes = 0;
    const std::uint8_t* list = CartCoursePieceListOf(kind, &bytes);
    return CartCoursePiecesCopy(&CartPieceList, list, bytes);
}

// Turns each lane point about the piece's origin and then adds the piece's position. Gates are
// flat: height is left out on both sides.
void CartGateTransform(std::int32_t yaw, const CartGate* gate, const qzVector* piecePos, CartGate* out) {
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    qzMtxRotY(&m, yaw);
    for (int l = 0; l < 4; ++l) {
        const qzVector in{gate->lane[l].x, 0.0f, gate->lane[l].z};
        qzVector r;
        qzVecTransform(&m, &in, &r);
        out->lane[l] = {r.x + piecePos->x, r.z + piecePos->z};
    }
}

void CartCourseBuildFrom(const CartCourseSource& source, const std::uint8_t* list, int n, int courseKind,
                         CartCourseLayout* out) {
    n = std::clamp(n, 0, kCartPieceMax);
    // Starts high so that the first height compared replaces it; only pieces after the first are
    // compared.
    out->lowest = 100000.0f;
    out->gateCount = 0;
    out->pieceCount = n;
    // Clears all pieces, not just the first n, so no choice from an earlier course stays behind in
    // a piece that gets none now.
    for (CartCoursePiece& p : out->pieces) std::fill(std::begin(p.decoration), std::end(p.decoration), 0);
    for (int i = 0; i < n; ++i) {
        CartCoursePiece& piece = out->pieces[i];
        piece.id = list[i];
        // An id past the table leaves the piece without model or collision. It also adds no end or
        // turn, so the next piece lands on the same spot with the same yaw.
        piece.row = piece.id < source.rowCount ? &source.rows[piece.id] : nullptr;
        // The last 20 pieces stay bare: with n = 100, only pieces 0-79 can get decorations.
        if (i < n - 20 && piece.row) {
            const int slots = CartRowDecorationCount(*piece.row);
            for (int j = 0; j < slots; ++j) {
                // A slot stays empty (0) about half the time, otherwise a second draw picks its
                // number from 1 up. A draw of 0.6 gives 3.4, stored as 3, and the display passes 2
                // to CartPosterDraw.
                if (platform::crt::Rand01() > 0.5f)
                    piece.decoration[j] = static_cast<int>(platform::crt::Rand01() * 4.0f + 1.0f);
                else
                    piece.decoration[j] = 0;
            }
        }
        if (i == 0) {
            piece.pos = {0.0f, 0.0f, 0.0f};
            piece.yaw = 0;
        } else {
            const CartCoursePiece& prev = out->pieces[i - 1];
            qzVector end{0.0f, 0.0f, 0.0f};
            std::int32_t turn = 0;
            if (prev.row) {
                // The end point is in the previous piece's own frame, so it is turned by that
                // piece's yaw before being added. From (100, 0, 0) with yaw 0, end (0, 5, 200) and
                // turn 0x4000, this piece gets (100, 5, 200) and yaw 0x4000.
                end = CartRowEnd(*prev.row);
                turn = CartRowTurn(*prev.row);
            }
            qzMatrix m;
            qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
            qzMtxRotY(&m, prev.yaw);
            qzVector turned;
            qzVecTransform(&m, &end, &turned);
            piece.pos = {prev.pos.x + turned.x, prev.pos.y + turned.y, prev.pos.z + turned.z};
            piece.yaw = prev.yaw + turn;
            // Replaces the summed yaw for this one piece, so it must follow the sum; piece 123 and
            // those after it build on the replaced value.
            if (courseKind == kCartCourseMini3 && i == 122) piece.yaw = 1;
            out->lowest = std::min(out->lowest, piece.pos.y);
        }
        // Needs the piece's final position and yaw, so it comes after the placement. Gates are
        // numbered in piece order, and those beyond kCartGateMax are dropped.
        if (piece.id < source.gateRowCount) {
            const CartGateRow& row = source.gateRows[piece.id];
            for (int g = 0; row.gates && g < row.count && out->gateCount < kCartGateMax; ++g) {
                CartGateTransform(piece.yaw, &row.gates[g], &piece.pos, &out->gates[out->gateCount]);
                out->gatePiece[out->gateCount] = static_cast<std::int16_t>(i);
                ++out->gateCount;
            }
        }
        piece.model = piece.row ? CartRowModel(*piece.row) : nullptr;
        piece.collision = piece.row ? CartRowCollision(*piece.row) : nullptr;
    }
}

// Reads CartCourseKind for the one special yaw, so the kind must be set before the call.
void CartCourseBuild(const std::uint8_t* list, int n) {
    CartCourseBuildFrom(CartCourseSourceLoaded(), list, n, CartCourseKind, &CartCourseData);
}

// A gate out of range gives piece 0, unlike CartGatePieceId, which answers -1.
int CartGatePieceIndex(int g) {
    if (g < 0 || g >= CartCourseData.gateCount) return 0;
    return CartCourseData.gatePiece[g];
}

int CartGateInTunnel(int g) {
    if (CartCourseData.gateCount <= 0) return 0;
    const int id = CartCourseData.pieces[CartGatePieceIndex(g)].id;
    return id >= kCartTunnelFirst && id <= kCartTunnelLast ? 1 : 0;
}

// k is the piece, n the piece count and a the racer's piece. With n = 100 and a = 50, pieces
// 40-54, 0-4 and 96-99 are wanted, and 70-99 as well in the story.
bool CartPieceWanted(int k, int n, int a, bool story) {
    return (story && k >= n - 30) || k < 5 || k > n - 5 || (a - 10 <= k && k <= a + 4);
}

// --- The piece tasks ---

namespace {

// The piece index in the entity's counter word, the registered flag in its index byte.
int PieceOf(const Task* t) { return t->entity->counter; }
qzObject* CollisionCopyOf(Task* t) { return static_cast<qzObject*>(t->work3); }

void CoursePartDestroy(Task* t) {
    if (qzObject* copy = CollisionCopyOf(t)) {
        // The collision must leave the land before its block is freed, or the land would keep a
        // pointer to freed memory.
        if (t->entity && t->entity->index) LandDynamicRemove(t, copy);
        MemFreeTagged(copy, "cartCourseCollision", 170);
    }
    t->work3 = nullptr;
}

void CoursePartExec(Task* t) {
    if (PieceStop) {
        TaskSetDeleted(t);
        return;
    }
    const int n = CartCourseData.pieceCount;
    const int k = PieceOf(t);
    bool wanted = false;
    // One racer nearby is enough, so the search stops at the first; slots without kart work are
    // skipped.
    for (Task* racer : CartRacers) {
        const CartCarWork* w = CartWorkOf(racer);
        if (!w) continue;
        if (CartPieceWanted(k, n, CartGatePieceIndex(w->progress), CartStoryFlag != 0)) {
            wanted = true;
            break;
        }
    }
    EntityData* e = t->entity;
    qzObject* copy = CollisionCopyOf(t);
    if (!copy) return;
    // The flag makes this act only on a change, so a piece is never added twice or removed without
    // having been added.
    if (wanted && !e->index) {
        LandDynamicAdd(0x20000001u, copy, t);
        e->index = 1;
    } else if (!wanted && e->index) {
        LandDynamicRemove(t, copy);
        e->index = 0;
    }
}

void CourseDisplayExec(Task* t) {
    if (DisplayStop) TaskSetDeleted(t);
}

} // namespace

void CartCoursePartsCreate() {
    // Cleared before any task exists, because a task that found the flag set would delete itself
    // on its first run.
    PieceStop = 0;
    for (int i = 0; i < CartCourseData.pieceCount; ++i) {
        const CartCoursePiece& piece = CartCourseData.pieces[i];
        // These three ids get no collision task, but the display still draws them.
        if (piece.id == 25 || piece.id == 26 || piece.id == 27) continue;
        Task* t = TaskCreateWithWork(kTaskEntity, 2, CoursePartExec, "coursePartsEntryExec");
        if (!t) continue;
        if (!t->entity) {
            TaskDelete(t);
            continue;
        }
        t->entity->counter = static_cast<std::uint16_t>(i);
        // Set before the collision copy is made; the destructor copes with a piece that never gets
        // one.
        t->destructor = CoursePartDestroy;
        if (!piece.collision) continue;
        auto* copy = static_cast<qzObject*>(MemCallocTagged(1, sizeof(qzObject), "cartCourseCollision", 145));
        if (!copy) continue;
        // The task works on its own copy so that the course position and yaw can be written into
        // it; pieces with the same id share one library object.
        std::memcpy(copy, piece.collision, sizeof(qzObject));
        copy->evalFlags &= ~3u;
        copy->pos[0] = piece.pos.x;
        copy->pos[1] = piece.pos.y;
        copy->pos[2] = piece.pos.z;
        copy->ang[0] = 0;
        copy->ang[1] = piece.yaw;
        copy->ang[2] = 0;
        t->work3 = copy;
    }
}

void CartCourseDisplayCreate() {
    DisplayStop = 0;
    Task* t = TaskCreate(2, CourseDisplayExec, "courseDisplayExec");
    if (!t) return;
    t->display = CartCourseDisplay;
    t->displaySorted = NullTaskFunc;
}

// Only raises the flags; each task goes when its exec next runs. Creating new tasks before then
// would clear the flags and keep the old ones alive.
void CartCourseStop() {
    PieceStop = 1;
    DisplayStop = 1;
}

// Pieces are drawn up to 5000 units away, or 3000 in split screen.
float CartCourseDisplayDistanceSq() { return SplitScreen ? 9000000.0f : 25000000.0f; }

void CartCourseDisplay(Task*) {
    // The mask keeps the index in range only as long as kCameraMax is a power of two.
    const CameraView* view = CameraViews[CameraViewIndex & (kCameraMax - 1)];
    if (!view) return;
    qzTexListSetCurrent(static_cast<qzTexList*>(DataLibGetSymbol("texlist_course")));
    const float limit = CartCourseDisplayDistanceSq();
    for (int i = 0; i < CartCourseData.pieceCount; ++i) {
        const CartCoursePiece& piece = CartCourseData.pieces[i];
        if (!piece.model) continue;
        const float dx = piece.pos.x - view->position.x, dy = piece.pos.y - view->position.y,
                    dz = piece.pos.z - view->position.z;
        // Skipping happens before the matrix push, so each push below is matched by the pop at the
        // end of the loop.
        if (dx * dx + dy * dy + dz * dz > limit) continue;
        if (!qzMtxPush()) return;
        qzMtxTranslateOrTop(nullptr, piece.pos.x, piece.pos.y, piece.pos.z);
        qzMtxRotYOrTop(nullptr, piece.yaw);
        const qzAngle3 angles{0, piece.yaw, 0};
        qzVector centre = piece.pos;
        // Lights are gathered afresh for each piece, within 1000 units of it, and ended before its
        // decorations are drawn.
        LightsGatherNear(&centre, 1000.0f);
        LightsApply(&piece.pos, &angles);
        qzObjectDrawCollected(piece.model);
        LightsEnd();
        // Drawn while the piece's matrix is still on the stack, so the decorations move and turn
        // with the piece.
        const CartPosterEntry* decorations = piece.row ? CartRowDecorations(*piece.row) : nullptr;
        const int slots = piece.row ? CartRowDecorationCount(*piece.row) : 0;
        for (int j = 0; j < slots; ++j)
            if (piece.decoration[j] > 0) CartPosterDraw(&decorations[j], piece.decoration[j] - 1);
        qzMtxPop();
    }
}

float CartCourseLowestHeight() { return CartCourseData.lowest; }
int CartGateCount() { return CartCourseData.gateCount; }

// On false neither output is written; either pointer may be null if that value is not needed.
bool CartGatePoint(int gate, int lane, float* x, float* z) {
    if (gate < 0 || gate >= CartCourseData.gateCount || lane < 0 || lane > 3) return false;
    if (x) *x = CartCourseData.gates[gate].lane[lane].x;
    if (z) *z = CartCourseData.gates[gate].lane[lane].z;
    return true;
}

// The -1 lies outside the tunnel ids, so CartInTunnel takes a bad gate for open road.
int CartGatePieceId(int gate) {
    if (gate < 0 || gate >= CartCourseData.gateCount) return -1;
    return CartCourseData.pieces[CartCourseData.gatePiece[gate]].id;
}
