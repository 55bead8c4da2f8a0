// The entrance manager's calls into the creature select menu: its list, its
// opening, and its state and result as the manager polls them.
#include "src/petworld/stg_entrance/al_entrance_menu.h"

#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/stg_entrance/al_vobi_select.h"

void AL_VobiSelectFill(int filter) {
    AL_ListCreaturesByGarden(filter);
}

void AL_VobiSelectOpen(int mode) {
    VobiSelectMenuManagerCreate(mode);
}

int AL_VobiSelectState() {
    return VobiSelectMenuState;
}

// The menu's result while it closes; once it is gone, the state word holds it.
int AL_VobiSelectResult() {
    return VobiSelectMenu ? VobiSelectMenu->result : VobiSelectMenuState;
}
