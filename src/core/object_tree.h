// Object-tree listing: the nodes of a tree of qzObject records in the order
// the game's per-node tables (motions, deformers) index them.
#pragma once

struct qzObject;

// Lists the nodes of the tree whose root the caller put at array[*index]
// (normally index 0) in depth-first pre-order; returns the index after the
// last node, so from 0 the node count. The array must hold every node.
int ObjectTreeListNodes(qzObject** array, int* index);
