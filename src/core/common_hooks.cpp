// The common hook table (see common_hooks.h for the slot map).
#include "src/core/common_hooks.h"

CommonHookSlots CommonHookTable;

void CommonHookTableClear() { CommonHookTable = {}; }
