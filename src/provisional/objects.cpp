// Provisional bodies of the common objects and effects, standing in until
// that subsystem is built.

#include "src/object/stage_object_services.h"

// The decorations of the stages that own this exec are not built: it does nothing.
void DecorationExec(Task*) {}
