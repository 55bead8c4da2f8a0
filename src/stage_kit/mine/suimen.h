// The flooded mine's water: the manager "SuimenManager" that keeps the flat
// water pieces of the current level (0 highest, 1, 2 lowest) as moving land,
// follows the three level switches, moves the level's lift and draws the
// surface; and the water height under a point that the raft, the backgrounds,
// the fire statues and the bubbles ask.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzObject;
struct qzBasicModel;
struct qzModel;
struct qzTexList;

// The answer of WaterHeightAt over no piece of the current level.
inline constexpr float kNoWater = -100000.0f;
inline constexpr int kWaterLevels = 3;
inline constexpr int kWaterPieceRows = 16;

// The current water level; 0 again whenever a manager is created.
extern int WaterLevel;
// The one manager; null while none runs.
extern Task* SuimenManagerTask;

// One water piece: its level, its object-tree node (the model's vertices
// span the piece's rectangle about the node's position) and how it is drawn
// (0 the surface around the player, 1 a plain quad).
struct WaterPieceRow {
    std::int32_t level;
    qzObject* node;
    std::uint8_t mode;
};
extern WaterPieceRow WaterPieceTable[kWaterPieceRows];

// What the water is drawn with: the background water tree of levels 0 and 1,
// the surface model (11 vertices: the four corners, the ring of six and the
// player's point), the quad (4 vertices), the ring's six vertex numbers and
// the water texture list. Bound by name from the data library at start. The
// two drawn models keep their positions (three floats) and texture
// coordinates (two 16-bit integers) in vertex attribute arrays, which the
// pieces rewrite before each draw.
struct SuimenModelSet {
    qzObject* tree[2];
    qzModel* surface;
    qzModel* quad;
    const std::uint8_t* ringIndex;
    qzTexList* texList;
};
extern SuimenModelSet SuimenModels;

// The first word of the records of a manager's children: set, the child
// leaves on its next exec (the pieces and the level's lift).
struct WaterChildHead {
    std::uint8_t go;
};

// The manager's own record (second work area).
struct SuimenManagerWork {
    std::int32_t countdown; // frames until the level-change rumble ends
};

// A piece's own record (second work area).
struct WaterPieceWork {
    WaterChildHead head;
    const WaterPieceRow* row;
};

// Starts the manager (nothing while one runs or when it cannot be made).
void SuimenManagerStart();
// Deletes the manager and its children (the stage's release).
void SuimenManagerFree();
void SuimenManagerStartExec(Task* task);
void SuimenManagerExec(Task* task);
void SuimenManagerDisplay(Task* task);
void SuimenManagerDestructor(Task* task);

// The water surface of the current level under a point; kNoWater over none.
float WaterHeightAt(const qzVector* point);
// A piece's rectangle: its centre, half width (x) and half depth (z).
struct WaterBox {
    qzVector centre;
    float halfWidth;
    float halfDepth;
};
// False when the node has no model with vertices.
bool WaterPieceBox(const qzObject* node, WaterBox* box);

Task* WaterPieceCreate(Task* manager, const WaterPieceRow* row);
void WaterPieceExec(Task* task);
void WaterPieceDisplay(Task* task);
void WaterPieceDestructor(Task* task);

// The moving-land size class of the mine's objects for a reach r: 0 above
// 20, 0x20000000 above 10, 0x40000000 above 3, else 0x60000000.
std::uint32_t MineLandSizeClass(float r);

// The 11 points of the surface around the local point L (the player in the
// piece's frame) inside the box's half sizes, and their texture coordinates.
struct WaterSurfaceVertex {
    float x, y, z;
    std::int16_t u, v;
};
inline constexpr int kWaterSurfaceVertices = 11;
void WaterSurfaceMesh(float halfWidth, float halfDepth, const qzVector& local, const std::uint8_t ringIndex[6],
                      WaterSurfaceVertex out[kWaterSurfaceVertices]);

// Whether backgrounds are hidden on the screen being drawn (the per-screen
// hiding byte: 1 the first screen, 2 the second, 3 both).
bool StageBackgroundHidden();
// The blend code of the current texture state (its top six bits).
void StageBlendCode(std::uint32_t code);
