// The final base's shared object state.
#include "src/stg34_FinalBaseVexon/cc_objects.h"

qzTexList* CcObjectTextures = nullptr;
