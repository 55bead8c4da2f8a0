// Modules: every stage, boss, mode screen and the pet world is a module of this
// program, switched in by name. Switching reads the module's small stub file
// (only its work-size word is used), finds the module's row in the module
// table and runs the row's prolog, which installs the module's descriptor.
// The pet world alone is switched in from a whole compressed image.
#pragma once
#include <cstddef>
#include <cstdint>

struct Task;

// A module's descriptor: what the game-mode machine and the stage flow call.
// The name and kind identify the module in its data; the flow reads only
// load, free and hook.
struct ModuleDescriptor {
    char name[8];       // upper case, blank-padded, not terminated ("STG03   ")
    std::int32_t kind;  // a ModuleKind
    void (*load)();     // once after the switch
    void (*free)();     // by ModuleUnload
    // Stages: the exec of the stage's manager task (NullTaskFunc when the
    // stage has none). Other modules: called once a frame, returning 0 stay,
    // 1 or -1 done, -2 abort (-3 abort too, for the boot logos).
    union {
        int (*frame)();
        void (*exec)(Task*);
    } hook;
};

enum ModuleKind : std::int32_t {
    kModuleKindPlay = 0,     // stages, bosses, the kart race, the pet world
    kModuleKindScreen = 1,   // card warnings, title
    kModuleKindEvent = 2,
    kModuleKindFrontEnd = 3,
    kModuleKindEnding = 4,   // ending, boot logos
    kModuleKindEmblem = 5,
};

// One row of the module table.
struct ModuleEntry {
    const char* name;  // matched exactly, case-sensitive
    void (*prolog)();  // run when the module is switched in
    void (*epilog)();  // run when it is switched out
};

// The module table (src/app/module_table.cpp): one row per module this program
// holds. A module that is not built has no row; switching to its name then
// finds "no module" and changes nothing.
extern const ModuleEntry ModuleTable[];
extern const int ModuleTableCount;
// The row with exactly this name in the table in use; null when there is none.
const ModuleEntry* ModuleTableFind(const char* name);
// Makes ModuleLoad search `rows` instead of the program's table (tests switch
// in small fake modules this way); null goes back to the program's table.
void ModuleTableUse(const ModuleEntry* rows, int count);

// The current descriptor: stays on the last one a prolog installed. Null until
// the first module is switched in.
extern ModuleDescriptor* CurrentModule;
// The row of the switched-in module; null when none.
extern const ModuleEntry* CurrentModuleEntry;
// The module file (stub or image) and the module work area of the current switch.
extern void* ModuleFilePointer;
extern void* ModuleWorkPointer;
// 1 when the current switch put the stub and the work area on the heap.
extern int ModuleUseHeap;

constexpr std::size_t kModuleAreaSize = 6029312;
// Offset of the work-size word in a stub (stored high byte first).
constexpr std::size_t kModuleStubSizeWord = 0x20;
// The module area: 32-byte aligned, in the low arena, for the whole run. Null
// only when the arena is exhausted.
unsigned char* ModuleArea();

// Switches in the module `name`; `useHeap` is 1 for the event module, 0 for the
// others. A missing or damaged stub or a name without a row switches nothing:
// no prolog runs and CurrentModule keeps the previous descriptor.
void ModuleLoad(const char* name, int useHeap);
// True when ModuleLoad would find both the row of `name` and its stub file;
// nothing is read or switched.
bool ModuleAvailable(const char* name);
// Switches out the current module: its free, the row's epilog, the heap blocks.
void ModuleUnload();
// Expands the pet world module "VOBIMAIN" (a whole PRS image, not a stub)
// into the module area and switches it in: 0, or -1 (nothing switched in)
// when its image cannot be read or does not fit the area.
int PetWorldImageExpand();
// The end of the pet world's work area, set by PetWorldImageExpand.
extern void* PetWorldWorkEnd;
// Installs `descriptor` as CurrentModule (for prologs that do not store it).
void ModuleDescriptorSet(ModuleDescriptor* descriptor);
// The stock empty function for epilogs and other argument-less slots (the task
// slots' one, taking the task, is in src/core/task.h).
void NullTaskFunc();
// The stage switch (which module a stage number is) is in src/stage_module.h.
