// The treasure-hunt piece "EMERALD": a hiding place that registers with the
// hunt's manager, and, when the manager chose it, a spinning piece that a
// player takes by touching it; the pieces the manager and moving objects
// create; the pieces that run along a path; and the got-it sign over the
// finder.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct PathRecord;
struct qzTexList;
using TaskFunc = void (*)(Task*);

inline constexpr int kEmeraldKinds = 11;

struct EmeraldKindRow {
    std::int32_t kind;
    const char* name;
    TaskFunc init, exec, display, destructor;
    std::int32_t appearance; // -1: by id (final piece), -2: by hunt record (in an enemy)
};
extern const EmeraldKindRow EmeraldKindTable[kEmeraldKinds];

// The look of the pieces by appearance (0 class B, 1 class A, 2 class C).
// Stage loads may replace it and put the default back at release.
struct EmeraldLook {
    std::uint32_t flag;
    void* model[3];     // chunk models; the built-in piece model goes through the shine drawing
    void* highlight[3]; // null: no highlight
    qzTexList* texList[3];
    std::int32_t spinStep;
    float bobHeight;
    std::int32_t bobSpeed;
};
extern EmeraldLook EmeraldLookTable;
extern const EmeraldLook EmeraldLookDefault;
// The built-in piece model and its three shine models (null until the
// common objects' models are loaded: nothing is drawn).
extern void* EmeraldBuiltInModel;
extern void* EmeraldShineModels[3];

// Entity byte 0 (action): how the piece came to be.
enum : std::uint8_t { kEmeraldPlaced = 0, kEmeraldCreated = 3, kEmeraldChild = 4, kEmeraldHeld = 5 };
// Entity byte 1 (command): the hunt state.
enum : std::uint8_t { kEmeraldNew = 0, kEmeraldWaiting = 1, kEmeraldCurrent = 2, kEmeraldNotCurrent = 3 };

// A path piece's work (work 2).
struct EmeraldPathWork {
    qzVector world;
    qzVector centre; // of the path's bounding box
    std::int32_t segment;
    float fraction;
    const PathRecord* path;
};

// Identity of a piece from its rotation x: kind (0 to 10) and id.
int EmeraldKindOf(const Task* task);
int EmeraldIdOf(const Task* task);
// The appearance a piece of this kind and id is drawn with.
int EmeraldAppearance(int kind, int id);

void ObjectEmerald(Task* task);
Task* ObjectEmeraldCreate(const qzVector* position, int kind, int id);
Task* EmeraldPieceCreateAt(Task* parent, const qzVector* position, int id);
Task* EmeraldGetSignCreate(int player, int appearance);
void EmeraldGetSign(Task* task);

// Whether a touch of a standard piece counts (the player's first shape, or
// the stage's exceptions), and whether the toucher may take a buried piece.
int EmeraldTouchAllowed(Task* task, int kind, int id);
int EmeraldKindAllowedForPlayer(int kind, Task* toucher);

// The path of entry number `entry` in a list of `count` paths: -1 when there
// is none to pick from.
int EmeraldPathPick(std::uint32_t entry, std::int32_t count);
// Moves (segment, fraction) by `distance` along a closed path of positions
// and writes the point; returns 1 when the walk passed the first point. A
// path of another kind, of fewer than two points or of no length does not
// move (0, point unchanged).
int EmeraldPathMove(const PathRecord* path, std::int32_t* segment, float* fraction, float distance, qzVector* out);

// The shine model (0 to 2) and its opacity for the view axis's x.
struct EmeraldShine {
    int index;
    float opacity;
};
EmeraldShine EmeraldShineOf(float x);
// The highlight's colour offset at a frame.
float EmeraldHighlight(std::uint32_t frame);
