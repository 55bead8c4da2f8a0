// Provisional bodies for what the pet world's frame asks of the parts not
// built yet: the creature's head icon drawing. Each is the least body that
// keeps its caller correct.
#include "src/petworld/creature/vobi.h"

// --- The creature's parts not built yet (issue 97) ---

// The head icon is kept and moved but not drawn.
void AL_DrawVobiIcon(Task*) {}
