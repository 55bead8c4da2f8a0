// The kart course: laid out at the first race frame from a list of piece ids,
// each piece a model with a collision object, an end offset and a turn from
// the data library's "CartCourseModels", chained one after another. The layout
// gives every piece its place and yaw, the course its gates and its lowest
// height; one task per piece keeps its collision solid while a racer is near,
// one display task draws the pieces near the camera.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "platform/arena/ptr32.h"

#include <cstddef>
#include <cstdint>

struct Task;
struct qzObject;

inline constexpr int kCartPieceMax = 512;
inline constexpr int kCartGateMax = 2048;
inline constexpr int kCartDecorationSlots = 4;
// Piece ids 50 to 71 are tunnels (the ambient sound and the engine read it).
inline constexpr int kCartTunnelFirst = 50;
inline constexpr int kCartTunnelLast = 71;

// A decoration slot of a course piece: where a poster stands in the piece's frame.
struct CartPosterEntry {
    float x, y, z;
    std::int32_t yaw;
};
static_assert(sizeof(CartPosterEntry) == 16);

// A row of "CartCourseModels" as the data library lays it out: 27 32-bit words
// a piece id. Read only through the accessors below.
struct CartCourseModelRow {
    std::uint32_t w[27];
};
static_assert(sizeof(CartCourseModelRow) == 108);
qzObject* CartRowModel(const CartCourseModelRow& row);     // word 0
qzObject* CartRowCollision(const CartCourseModelRow& row); // word 1
qzVector CartRowEnd(const CartCourseModelRow& row);        // words 2-4
std::int32_t CartRowTurn(const CartCourseModelRow& row);   // word 5
const CartPosterEntry* CartRowDecorations(const CartCourseModelRow& row); // word 25
// Word 26, kept within 0..4; 0 without a decoration table.
int CartRowDecorationCount(const CartCourseModelRow& row);

// A gate: four lane points (x, z) across the road, lane 0 to lane 3.
struct CartGateLane {
    float x, z;
};
struct CartGate {
    CartGateLane lane[4];
};
static_assert(sizeof(CartGate) == 32);
// The module's gate table: one row a piece id, {gates in the piece's frame, count}.
struct CartGateRow {
    const CartGate* gates;
    std::int32_t count;
};
inline constexpr int kCartGateRows = 85;
extern const CartGateRow CartGateTable[kCartGateRows];

// Where the layout reads its rows: the data library's table and the module's
// gate table. Rows past a table's count are pieces without a model, gates or
// turn.
struct CartCourseSource {
    const CartCourseModelRow* rows;
    int rowCount;
    const CartGateRow* gateRows;
    int gateRowCount;
};
// "CartCourseModels" of the loaded data library (its rows counted from how far
// the export may be read) and CartGateTable.
CartCourseSource CartCourseSourceLoaded();

struct CartCoursePiece {
    std::int32_t id;
    qzVector pos;
    qzObject* model;
    qzObject* collision;
    std::int32_t yaw;
    std::int32_t decoration[kCartDecorationSlots]; // 0 none, 1-4 a variant
    const CartCourseModelRow* row;                 // null past the table
};

struct CartCourseLayout {
    CartCoursePiece pieces[kCartPieceMax];
    int pieceCount = 0;
    CartGate gates[kCartGateMax]; // world points
    std::int16_t gatePiece[kCartGateMax];
    int gateCount = 0;
    float lowest = 100000.0f; // the lowest y of pieces 1 and up
};
extern CartCourseLayout CartCourseData;

// The course piece buffer: 512 piece ids, 0xFF after the last.
struct CartPieceBuffer {
    std::uint8_t ids[kCartPieceMax];
    int count;
};
extern CartPieceBuffer CartPieceList;
// Fills the buffer with 0xFF, copies at most 512 bytes of the list (a longer
// list is cut, never copied past the buffer) and counts the ids before the
// first 0xFF.
int CartCoursePiecesCopy(CartPieceBuffer* buffer, const std::uint8_t* list, std::size_t bytes);
// The course's piece list by course kind (kinds 0-4 from the module's lists;
// kind 5 from the extra course's list, bytes given), into CartPieceList.
// Returns the piece count.
int CartCoursePiecesLoad(int kind, const std::uint8_t* extraList = nullptr, std::size_t extraBytes = 0);
// The module's piece list of course kind 0-4 and its byte count.
const std::uint8_t* CartCoursePieceListOf(int kind, std::size_t* bytes);

// Lays out n pieces of the list from the source's rows (rand for the decorations).
void CartCourseBuildFrom(const CartCourseSource& source, const std::uint8_t* list, int n, int courseKind,
                         CartCourseLayout* out);
void CartCourseBuild(const std::uint8_t* list, int n);
// The gate's four points turned by the yaw about Y and moved by the piece position.
void CartGateTransform(std::int32_t yaw, const CartGate* gate, const qzVector* piecePos, CartGate* out);
float CartCourseLowestHeight();
int CartGateCount();
// The world point (x, z) of lane 0-3 of gate g; false for a gate that is not there.
bool CartGatePoint(int gate, int lane, float* x, float* z);
// The piece id of the piece that holds gate g; -1 for none.
int CartGatePieceId(int gate);
// The piece index of gate g (0 when out of range or no gates).
int CartGatePieceIndex(int g);
// 1 when the piece of gate g is a tunnel piece.
int CartGateInTunnel(int g);

// Whether piece k must be solid, for a racer whose progress gate lies on piece
// a: the first and last five always, the story race's last thirty, and a - 10
// to a + 4.
bool CartPieceWanted(int k, int n, int a, bool story);

// The piece tasks and the display task.
void CartCoursePartsCreate();
void CartCourseDisplayCreate();
void CartCourseStop(); // the piece tasks and the display task delete themselves
void CartCourseDisplay(Task* task);
// Display distance: 5000 units, 3000 while the screen is split.
float CartCourseDisplayDistanceSq();
