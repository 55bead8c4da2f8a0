// A creature's accessories: in its drawing walk the props held at its nodes,
// the worn hat at the node it takes the place of, the ghost costume, the
// jewel part and the nodes they cover; after the walk the items in its hands.
#pragma once
#include "graphics/math/qz_matrix.h"

struct AlHeldModel;
struct VobiAttached;
struct AlShapeNode;
struct qzObject;
struct qzChunkModel;
struct Task;
struct VobiRecord;

// The node (walk index) a worn hat is drawn at, the costume's and the jewel's.
inline constexpr int kVobiHatNode = 16;
inline constexpr int kVobiCostumeNode = 1;
inline constexpr int kVobiJewelNode = 35;
// The hands' nodes (walk indices), the hand slots an item is shown in.
inline constexpr int kVobiHandNodes[2] = {4, 11};
// The jewel parts (record byte 1..7).
inline constexpr int kVobiJewels = 7;
// Creature types from this one on wear no costume.
inline constexpr int kVobiCostumeTypeEnd = 20;

enum class VobiNodeDraw { Model, Hat, Hidden };

// The lids' nodes (walk indices; the eyes' and the mouth's are the face's,
// vobi_shape.h) and the two body nodes drawn in their palette's colours
// alone.
inline constexpr int kVobiLidNodes[2] = {19, 22};
inline constexpr int kVobiPaletteOnlyNodes[2] = {37, 39};

// How the drawing walk draws a node's own model: from which texture list,
// whether in the record's colours, and the face's move of the model in the
// node's frame (the eyes moved by the eye offset, the lids turned by the
// eyelid roll and the lid angles; the node's children do not follow it).
struct VobiNodeLook {
    const char* texList;  // "AL_EYE", "AL_MOUTH" or "AL_BODY"
    bool recordColours;   // the record's colour fields as the colour mode
    bool shown;           // false: a lid while the eye is wide open
    qzMatrix move;        // in the node's frame
};
struct VobiFace;
VobiNodeLook AL_VobiNodeLook(int walk, const VobiFace& face);
// The body-part model (its part texture number) that a node shows in place
// of its own: the data library's list "AL_PartObjectList" by number; null
// for none, or when the list is shorter.
const qzObject* AL_VobiPartModel(int partTexture);
// Draws a node's own model at the current matrix as its look says, the
// record's colours from `record` (none without one); the colour mode is off
// again after.
void AL_DrawVobiNodeModel(const qzChunkModel* model, const VobiNodeLook& look, const VobiRecord* record);
// Draws a body-part model in place of a node's own, with the parts' texture
// list.
void AL_DrawVobiPartModel(const qzObject* part);

// What the drawing walk does at a node with hat kind `hat` (0 no hat) and the
// costume worn or not: its own model, the hat instead, or nothing.
VobiNodeDraw AL_VobiNodeDraw(int walk, int hat, bool costume = false);
// The costume is drawn: worn (record byte) by a creature of a type below 20.
bool AL_VobiWearsCostume(const VobiRecord* record);
// Draws the worn hat of a kind at the current matrix with the body's texture
// list; a kind that is no hat, or whose models the library lacks, draws
// nothing.
void AL_DrawWornHat(int kind);
// Draws the ghost costume of the record's type at the current matrix, in the
// record's colours, its own texture taken from the node's model `own`;
// nothing without the data library's costume of that type.
void AL_DrawVobiCostume(const VobiRecord* record, const qzChunkModel* own);
// Draws jewel part `jewel` (1..7) with the jewel texture list; any other
// value draws nothing.
void AL_DrawVobiJewel(int jewel);

// A held model's matrix in its node's frame: translated by its offset (when
// it has one), turned about Z, Y and X by its angles, scaled uniformly.
void AL_HeldModelMatrix(const AlHeldModel& held, qzMatrix* out);
// Draws a held model at the current matrix (nothing when it holds none).
void AL_DrawHeldModel(const AlHeldModel& held);
// The prop a part motion hangs on a node: the data library's
// "object_al_prop_NN" of the part motion's number (two digits), or null.
const qzObject* AL_PartPropModel(int motion);
// The prop of a node's part motion as a model held at the node: grown in and
// out by the part motion's weight, placed by its six values in mode 1
// (offset x, y, z, then the angles about x, y and z); false when the node
// shows no prop.
bool AL_PartPropHeld(const AlShapeNode& node, AlHeldModel* out);
// Shows an item in one of the creature's hand slots (walk index 4, the first
// hand, or 11, the second): the work's attached object tree of that hand; a
// null item empties it. Any other slot changes nothing.
void AL_HoldItem(Task* task, const VobiAttached* item, int slot);
// The creature drawing's attached object trees, each present one at its
// hand's point (captured by this frame's walk), turned by the creature's Y
// rotation and scaled uniformly.
void AL_DrawVobiAttached(Task* task);
