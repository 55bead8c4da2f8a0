// The object texture lists of stages 22, 24 and 27 that the family's objects
// draw with: each is set by the stage that loads its objects and is null (or
// empty) while that stage is not loaded.
#pragma once

struct qzTexList;

// Stage 22's object texture list while the stage is loaded.
extern qzTexList* Stage22ObjectTextures;
