// Provisional bodies of the events subsystem: the texture and effect movie
// tasks, standing in until they are built.
#include "src/event/event_movie.h"

// --- Movies ---

// No texture or effect movie task runs yet.
void MovieTasksStop() {}
