// The creature models the select windows show: made at a screen point, and
// removed again.
#include "src/petworld/stg_entrance/al_vobi_select.h"

#include "src/core/task.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/petworld/world/pet_state.h"

// Places a creature by converting a screen point and depth to a view position and creating it
// there, then clears four behaviour flags in its work. Callers own the returned task and give it
// back through AL_VobiSelectDropModel.
Task* AL_VobiSelectMakeModel(VobiRecord* record, float screenX, float screenY, float depth, int rotation) {
    if (!record) return nullptr;
    const qzVector screen = {screenX, screenY, depth};
    qzVector at{};
    AL_MenuScreenToView(&screen, &at);
    Task* model = CreateVobi(record, 0, nullptr, &at, rotation);
    if (VobiWork* w = AL_GetVobiWork(model)) w->flags &= ~(0x2u | 0x8u | 0x10u | 0x80000u);
    return model;
}

// Clearing the slot makes a second call harmless and lets callers test for an empty slot.
void AL_VobiSelectDropModel(Task*& model) {
    if (model) TaskSetDeleted(model);
    model = nullptr;
}

bool AL_VobiSelectInKarate() {
    const int kind = AL_GetStageKind();
    return kind == 10 || kind == 11;
}
