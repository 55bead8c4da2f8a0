// The creature's shape tree: one shape node per node of its start tree, each
// with its own object copy, matrix, live vertices and softness; the fades,
// the tint and the attachment points its drawing walk captures; the soft
// motion of the vertices and holding an object in the hands.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct AlChunkCopy;
struct VobiFace;
struct qzObject;
struct qzTexList;
struct Task;
struct VobiRecord;

inline constexpr int kShapeNodes = 40;
inline constexpr int kShapeSets = 6;   // S, K, Aneg, Apos, Bneg, Bpos
inline constexpr int kShapeGroups = 3; // own, hero, dark

// Model state bits.
inline constexpr std::uint16_t kShapeMorphWanted = 0x2;
inline constexpr std::uint16_t kShapeTouched = 0x8;

// A node's softness from the shape data: constants and curve.
struct AlSoftness {
    float c1, k1, c2, k2;
    float start, base, slope; // s(x) = base below start, base + slope (x - start) from it
    qzVector pivot;
};

// One vertex's soft-motion state.
struct AlSoftVertex {
    float velocity[3];
    float inertia, stiffness, damping;
};

// A model held at a node (a part motion's prop): drawn in the node's frame,
// moved by its offset (when it has one), turned Z, Y, X by its angles and
// scaled uniformly.
struct AlHeldModel {
    const qzObject* tree;  // null: nothing held
    qzTexList* texList;    // made current before it is drawn; null keeps the current list
    float scale;
    std::int32_t hasOffset;
    qzVector offset;
    std::int32_t angle[3]; // about x, y and z
};

struct AlShapeNode {
    qzObject* object;          // the node's own copy (low arena), model an AlChunkCopy or null
    int walk;                  // walk index, root 0
    qzMatrix matrix;           // world matrix of the previous drawn frame
    int vertexCount;           // 0 without a model
    float* base;               // 6 floats a vertex: rest position, rest normal
    float* live;               // 6 floats a vertex: position, normal
    std::uint32_t* liveWords;  // where the model copy's vertex chunk holds them
    std::uint16_t* colourWords; // the model copy's first material colour (two words), null without
    std::uint8_t colour[4];    // that colour as bytes R, G, B, A
    AlSoftVertex* soft;        // one a vertex
    AlSoftness softness;
    std::int32_t partMotionActive; // a body-part motion plays on the node
    float partWeight;          // 0 when the motion changes; the walk fades it by 0.1 a frame
    std::int32_t partTexture;  // the body-part texture the node shows (0 none)
    std::int32_t partMotion;   // the part motion (a prop's number, 0 none)
    std::int32_t partData;     // its motion data (0 the default)
    float partFrame;
    std::int32_t partMode;     // 0 plain, 1 with the six placement values
    float partPlace[6];
    AlShapeNode* parent;
    AlShapeNode* child;
    AlShapeNode* sibling;
};

// A fade toward 0 or 1 by 0.1 a frame.
struct AlFade {
    std::uint32_t active;
    float value;
    float target;
};

// The node references of the three groups' six trees, in walk order.
struct VobiShapeSets {
    const qzObject* node[kShapeGroups][kShapeSets][kShapeNodes];
    int count[kShapeGroups][kShapeSets];
};

struct VobiShape {
    AlShapeNode* root;
    AlShapeNode* byWalk[kShapeNodes]; // null past the tree's last node
    int nodes;
    VobiShapeSets* sets;
    std::uint16_t modelState;
    AlFade fade[2];
    std::uint32_t tint;
    // Attachment points, world positions captured by the drawing walk.
    qzVector body;
    qzVector hand[2];
    qzVector low[2];
    qzVector headTop;
    qzVector headUp;
    qzVector mouth;
    qzVector mouthDir;
};

// Walk indices of the soft nodes, and of the nodes whose positions stay.
bool AL_ShapeIsSoftNode(int walk);
bool AL_ShapeKeepsPositions(int walk);

// One fade step: 0.1 toward the target; an off fade does nothing; reaching 0
// with target 0 switches it off.
void AL_FadeStep(AlFade* fade);

// The softness curve at distance x.
float AL_SoftnessAt(const AlSoftness& s, float x);
// The soft-motion constants of a vertex with softness value s.
AlSoftVertex AL_SoftConstants(const AlSoftness& node, float s);
// One soft-motion step of a vertex: `moved` is its displacement since the
// previous frame in the node's frame; `position` and `normal` are written
// (the position only when keepPosition is false).
void AL_SoftVertexStep(AlSoftVertex* v, const float moved[3], const float base[3], const float baseNrm[3],
                       float position[3], float normal[3], bool keepPosition);

// The face's nodes of a shape tree: the two eyes and the mouth (null where
// the tree is too small to have them).
void AL_ShapeFaceNodes(const VobiShape* shape, const AlShapeNode* eyes[2], const AlShapeNode** mouth);
inline constexpr int kShapeEyeNodes[2] = {18, 21};
inline constexpr int kShapeMouthNode = 27;

// Builds the shape tree from a start tree: a private copy of it, one shape
// node a copied node numbered in walk order, each model's vertices found.
// 1 when built, 0 when there is no tree or memory runs out.
int AL_BuildShapeTree(VobiShape* shape, const qzObject* start);
// Frees the tree and the set tables (null members are skipped).
void AL_FreeShapeTree(VobiShape* shape);
// Writes the live vertices and colours into the model copies.
void AL_ShapeFlush(VobiShape* shape);
// Copies every node's rest vertices into its live ones.
void AL_ResetMorphVertices(VobiShape* shape);
// The softness pass: each vertex's soft-motion constants from its node's
// softness and its distance to the pivot.
void AL_SoftnessPass(VobiShape* shape);
// Walks the tree under the creature's placement (world matrix): each node's transform, then its
// attachment points and soft motion (soft motion only with `soft`), then its
// model drawn (only with `draw`). `height` is the creature's height, used by
// the points that lie on the ground while something touches the creature.
// Each node's held model (its part motion's prop) is drawn in its frame. With a worn hat (`hat` its
// kind) the hat is drawn at its node and the parts it covers are not; the
// record's costume and jewel are drawn at theirs (no record: none).
// `posed`: each node's transform comes from the motion cursor
// (AL_SetShapeMotion), else from its rest place and angles. Each node's own
// model is drawn as AL_VobiNodeLook says (its texture list, the record's
// colours, the eyes and lids moved by `face`), or a body part in its place.
void AL_ShapeWalk(VobiShape* shape, const qzMatrix* placement, std::int32_t* iconBob, qzVector* iconAnchor,
                  float height, bool soft, bool draw, int hat = 0, bool posed = false,
                  const VobiRecord* record = nullptr, const VobiFace* face = nullptr);
// Each node's world matrix under the placement, kept as the previous frame's.
void AL_EvaluateShapeMatrices(VobiShape* shape, const qzMatrix* placement);

// The row of "AL_RootObject" for a record type; types outside the table are
// logged and get the child's row.
int AL_ShapeRowOfType(int type);
inline constexpr int kShapeRootRows = 24;

// The creature's shape tree from the data library's "AL_RootObject" by its
// record type: 1 built, 0 not.
int AL_CreateRootObject(Task* task);
void AL_FreeRootObject(Task* task);
// Changes the creature's type (2 or 5..25): the body is built again for it,
// then its face, its head icon and its memory lists. The body-part slots are
// the caller's to set up again. 1 when changed; any other type returns 0 and
// changes nothing.
int AL_ChangeVobiType(Task* task, int type);
// Per frame: the morph when wanted (the record's change word asks for it
// too), the touch flag and the fades.
void AL_ShapeUpdate(Task* task);
// Recomputes the creature's palette (its banks by its slot), its head icon's
// colour and the live body from the shape sets by the record, then applies
// the record's body colour.
void AL_MorphUpdate(Task* task);
// The creature's drawing step: visibility, then the body in its pose and
// the soft motion.
void AL_DrawVobi(Task* task);

// Sets the held partner's hold point by the hand points (it follows on its
// own); 1 when set, 0 when not linked.
int AL_PlaceHeldObject(Task* task);
// Links the other task as held in both hands and places it.
void AL_HoldObject(Task* task, Task* other);
