// Modules: the table of modules switched in by name, and the fixed module area
// that module stubs and the pet world image are read into.
#pragma once
#include <cstddef>

// One row of the module table.
struct ModuleEntry {
    const char* name;
    void (*prolog)();  // run when the module is switched in
    void (*epilog)();  // run when it is switched out
};

extern const ModuleEntry ModuleTable[];
extern const int ModuleTableCount;
// The row of the switched-in module; null when none.
extern const ModuleEntry* CurrentModuleEntry;
// The module file (stub or image) and the module work area of the current switch.
extern void* ModuleFilePointer;
extern void* ModuleWorkPointer;

constexpr std::size_t kModuleAreaSize = 6029312;
// The module area: 32-byte aligned, in the low arena, for the whole run. Null
// only when the arena is exhausted.
unsigned char* ModuleArea();
