// The stage objects' texture lists of the space stages whose objects live in
// this family: each stage's load sets its list and its free clears it; the
// objects draw with it when the data has no list of the object's own.
#pragma once

struct qzTexList;

extern qzTexList* Stage30ObjectTextures;
extern qzTexList* Stage40ObjectTextures;
extern qzTexList* Stage43ObjectTextures;
