// The final base's shared object state.
#include "src/stage_kit/final_base/cc_objects.h"

#include "graphics/texture/qz_texlist.h"
#include "src/stage_module/stage_object_texlists.h"

// Storage for the texture lists shared between stages, with a gather step that looks up the
// platforms' lists by name.
qzTexList* CcObjectTextures = nullptr;
qzTexList CcCommonTexList;
qzTexList CcPoisonTexList;
// Three slots for two names leave room for the closing null.
qzTexList* CcStepTexListGroup[3] = {nullptr, nullptr, nullptr};

void CcStepTexListsGather() {
    static const char* const names[] = {kCcStepTexListName, kCcStepBTexListName};
    StageObjectTexListsGather(names, 2, CcStepTexListGroup);
}
