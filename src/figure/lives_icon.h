// The lives icons beside the HUD's lives counter: one single-texture list per
// physics kind.
#pragma once

struct qzTexList;

// The list of a physics kind (kinds 9 and 10 share those of 0 and 1, 11 that
// of 8, the two walkers those of the fox and the villain on foot); null for
// other values or when the list cannot be had.
qzTexList* LivesIconTexList(int kind);
