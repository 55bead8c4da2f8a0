// What the final base's objects share across stages 34 to 38: the object
// set's texture list, installed by the stage that loads the set, and the
// object and poison lists the stages bind.
#pragma once

struct qzTexList;

// The final base's object texture list (null until a stage installs it).
extern qzTexList* CcObjectTextures;
// The final base's object and poison texture lists, shared by its stages.
extern qzTexList CcCommonTexList;
extern qzTexList CcPoisonTexList;
