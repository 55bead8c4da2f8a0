// What the final base's objects share across stages 34 to 38: the object
// set's texture list, installed by the stage that loads the set, and the
// object and poison lists the stages bind, and the platforms' own lists.
#pragma once

struct qzTexList;

// The final base's object texture list (null until a stage installs it).
extern qzTexList* CcObjectTextures;
// The final base's object and poison texture lists, shared by its stages.
extern qzTexList CcCommonTexList;
extern qzTexList CcPoisonTexList;

// STEP's and STEPB's own lists (9 and 10 pictures), held by the data library
// under these names.
inline constexpr const char* kCcStepTexListName = "texlist_cc_step";
inline constexpr const char* kCcStepBTexListName = "texlist_cc_stepb";
// Those the library holds, null-ended: each final-base stage gathers them
// before its lists load and puts the group among its model lists, so the
// load binds their pictures by name and the release clears them.
extern qzTexList* CcStepTexListGroup[3];
void CcStepTexListsGather();
