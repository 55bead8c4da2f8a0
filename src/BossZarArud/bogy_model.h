// The ghost boss's own copy of its object tree. The eyes turn nodes, the glow
// writes a colour byte and the tails replace vertex lists: all of that goes
// into this copy (nodes and chunk-model records copied, the glowing model's
// polygon list too), so the data library's tree is never written.
#pragma once
#include <cstdint>

struct qzObject;
struct qzChunkModel;

struct BogyModel {
    int count;
    qzObject* nodes;                // the copy, depth first; nodes[0] the root
    qzChunkModel* models;           // one record a node (unused where the node has none)
    const qzObject** sources;       // the data library's node of each copy
    std::uint16_t** ownPolys;       // polygon lists copied for writing, or null
};

// Null for a null tree or when memory runs out (nothing left allocated).
BogyModel* BogyModelCopy(const qzObject* root);
void BogyModelFree(BogyModel* model);
// The copy of a data-library node (null when the node is not in the tree).
qzObject* BogyModelNode(BogyModel* model, const qzObject* source);
// The copy's chunk model record of a data-library node, or null.
qzChunkModel* BogyModelChunk(BogyModel* model, const qzObject* source);
// Gives the node's copy a polygon list of its own; false when it has none or
// memory runs out.
bool BogyModelOwnPolygons(BogyModel* model, const qzObject* source);
