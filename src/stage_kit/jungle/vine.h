// What the vines of the jungle stages share: the private copy of a vine
// model's node chain, the tip of the bent chain, the catch test at the tip,
// hanging a caught player there, the freeze rule, the swing integrator and
// the bending of a hanging vine's chain.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzObject;
struct qzTexList;

// The head of every vine object's work: the chain copy, the tip it gives and
// the catch counter (counting up while free, -1 while a player hangs on it).
struct VineHead {
    const qzObject* model; // the stage's vine model the chain was copied from
    qzObject* nodes;       // the private copy
    std::int32_t count;
    std::int32_t tipA; // about x
    std::int32_t tipB; // about z
    qzVector tip;
    std::int32_t grab;
};

// The model named `name` of the data library, or null. Tests put their own
// chain here.
extern const qzObject* (*VineModelFind)(const char* name);

// Copies the chain of `model` (nodes linked through their child pointer
// only) node by node into one array of the graphics library's node type and
// relinks each copy's child to the next copy. False, with nothing held, when
// there is no model or the allocation fails.
bool VineChainCopy(VineHead* head, const qzObject* model);
// Frees the copy (a head without one is left alone).
void VineChainFree(VineHead* head);

// The vine work of `size` bytes, zeroed, with the named model's chain copied
// into its head; null, with nothing held, when either allocation fails or the
// model is missing.
VineHead* VineWorkCreate(std::size_t size, const char* modelName);
// Frees the chain copy and the work.
void VineWorkFree(VineHead* head);

// The tip of the chain drawn under `base`: `base` followed, for the first
// count - 1 nodes, by translate · scale (with nodeScale) · rotate z, y, x of
// the node; the tip point is that matrix applied to the bounding-sphere
// centre of the last of those nodes' model, and the tip angles come from
// the matrix's x axis.
void VineTipCompute(VineHead* head, const qzMatrix& base, bool nodeScale);

// Player 1, then player 2, whose collision centre lies within the squared
// distance of the point; -1 when neither does.
int VineGrabTest(const qzVector& point, float rangeSq);

// Task bytes of a vine (spare word 2).
inline constexpr std::uint32_t kVineFrozenAtGrab = 0x1;
inline constexpr std::uint32_t kVineLaunched = 0x2;
// While a time stop runs a vine keeps still unless it caught its player during
// that stop.
bool VineFrozen(const Task* task);
void VineSetFlag(Task* task, std::uint32_t flag, bool on);
bool VineFlag(const Task* task, std::uint32_t flag);

// Player n is missed or the goal has been reached: the vine lets go.
bool VinePlayerLost(int n);

// Hangs player n at the tip: position = tip + rotate z(-b) · rotate x(a +
// 0x8000) · rotate y(yaw) applied to the hand offset; the rotation is written
// as given.
void VineHangPlayer(int n, const VineHead& head, std::int32_t yaw, const qzVector& offset,
                    const qzAngle3& rotation);

// Posts command 9 with the pose to player n.
void VinePlayerPose(int n, int pose);

// The pendulum of a hanging vine: speeds clamped to [-0.2, 0.2], angles
// advanced, a damping once the swing is wide, angles clamped to [-5, 5].
struct VineSwing {
    float thetaX, thetaZ;
    float omegaX, omegaZ;
};
void VineSwingStep(VineSwing* s);

// Bends a hanging vine's chain for the swing and the bend E (segment lengths
// = model lengths × scale).
void VineChainBend(VineHead* head, const VineSwing& s, float bend, float scale);

// The drawing of a vine: the texture list named, then the chain under the
// matrix on the stack top.
void VineDrawChain(const VineHead& head, const char* texlistName);
// The texture list named `name` of the data library, or null. Tests put
// their own list here.
extern qzTexList* (*VineTexListFind)(const char* name);
// Makes the named texture list current; a missing list leaves the current one.
void VineTexListSet(const char* name);

// Sets the node's segment to the model's times `scale`.
void VineNodeLength(VineHead* head, int i, float scale);
// Angle units of a value in degrees, truncated.
inline std::int32_t VineDegrees(float degrees) {
    return static_cast<std::int32_t>(degrees * 182.04444f);
}
