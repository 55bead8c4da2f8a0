// The dragonfly model that stage 03's "DFLY" and the flock's dragonflies both
// fly: the tree the data library holds and the drawing of its beating wings.
#pragma once

struct qzObject;

// The dragonfly tree of the data library ("object_gf_dragonfly": the body at
// the root, whose position is the body's pivot; the wing as its child and the
// other wing as the wing's sibling); null when the data has none.
const qzObject* DragonflyModel();
// Draws the wings at their places, one turned z(flap), the other z(-flap) and
// mirrored, with the plain model draw.
void DragonflyWingsDraw(const qzObject* root, int flap);
