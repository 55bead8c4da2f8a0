// Module switching: reading a module's stub, finding its row and running its
// prolog and epilog; the module area; the pet world's image expanded into it.
#include "src/core/module.h"

#include "engine/Base/Log.h"
#include "platform/arena/low_arena.h"
#include "platform/arena/ptr32.h"
#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "src/core/file_ctl.h"
#include "src/core/prs.h"
#include "src/core/swap_once.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

ModuleDescriptor* CurrentModule;
const ModuleEntry* CurrentModuleEntry;
void* ModuleFilePointer;
void* ModuleWorkPointer;
int ModuleUseHeap;

namespace {

// The heap variant's blocks are tagged as the file loaders' own.
constexpr const char* kSource = "file_ctl";
constexpr int kLineStubAlloc = 1178;
constexpr int kLineStubRelease = 1186;
constexpr int kLineWorkAlloc = 1197;
constexpr int kLineUnload = 1221;

const ModuleEntry* g_rows = ModuleTable;
int g_rowCount = ModuleTableCount;

// The heap variant's blocks, as allocated (the pointers above are aligned
// inside them).
void* g_stubBlock;
void* g_workBlock;

constexpr std::uint64_t RoundUp32(std::uint64_t v) { return (v + 31) & ~std::uint64_t{31}; }

unsigned char* Align32(void* p) {
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    return reinterpret_cast<unsigned char*>((a + 31) & ~std::uintptr_t{31});
}

void ModuleError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ModuleError(const char* format, ...) {
    char text[256];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Magic::Base::Log(Magic::Base::kLogError, "module", "%s", text);
}

// Drops what a refused heap switch had read: false, for the caller to return.
bool StubRefused() {
    MemFreeTagged(g_stubBlock, kSource, kLineStubRelease);
    g_stubBlock = nullptr;
    ModuleFilePointer = nullptr;
    return false;
}

// Reads the stub and its work size into heap blocks. False (nothing kept)
// when the stub cannot be read or its work size is missing or too large.
bool StubReadToHeap(const char* stub) {
    int size = -1;
    if (QXVFileGetSize(stub, &size) != 0 || size < 0) return StubRefused();
    // A stub is a small header; one larger than the module area is not one.
    if (static_cast<std::size_t>(size) > kModuleAreaSize) {
        ModuleError("%s is larger than the module area", stub);
        return StubRefused();
    }
    const std::size_t room = static_cast<std::size_t>(size) + 36;
    g_stubBlock = MemAllocTagged(room, kSource, kLineStubAlloc);
    unsigned char* at = g_stubBlock ? Align32(g_stubBlock) : nullptr;
    const std::size_t capacity = at ? room - static_cast<std::size_t>(at - static_cast<unsigned char*>(g_stubBlock)) : 0;
    int read = 0;
    if (!at || FileReadToBuffer(stub, at, capacity, &read) != 0 ||
        static_cast<std::size_t>(read) < kModuleStubSizeWord + 4) {
        if (at && read > 0) ModuleError("%s is too short to hold a work size", stub);
        return StubRefused();
    }
    SwapOnce32(at + kModuleStubSizeWord);
    const std::uint32_t work = LoadU32(at + kModuleStubSizeWord);
    // Every module's work fits the module area; a larger size is damage.
    if (work > kModuleAreaSize) {
        ModuleError("%s asks for a work area larger than the module area", stub);
        return StubRefused();
    }
    g_workBlock = MemAllocTagged(work + std::size_t{36}, kSource, kLineWorkAlloc);
    if (!g_workBlock) {
        return StubRefused();
    }
    ModuleFilePointer = at;
    ModuleWorkPointer = Align32(g_workBlock);
    return true;
}

// Reads the stub to the start of the module area; the work area follows it.
bool StubReadToArea(const char* stub) {
    unsigned char* area = ModuleArea();
    int read = 0;
    if (!area || FileReadToBuffer(stub, area, kModuleAreaSize, &read) != 0) return false;
    ModuleFilePointer = area;
    ModuleWorkPointer = area + ((static_cast<std::size_t>(read) + 31) & ~std::size_t{31});
    return true;
}

// The stub file of module `name`; false when the name does not fit.
bool StubName(const char* name, char* stub, std::size_t size) {
    const char* suffix = std::strcmp(name, "VOBIMAIN") == 0 ? "" : "D";
    return std::snprintf(stub, size, "%s%s.REL", name, suffix) < static_cast<int>(size);
}

} // namespace

void NullTaskFunc() {}

void ModuleDescriptorSet(ModuleDescriptor* descriptor) { CurrentModule = descriptor; }

const ModuleEntry* ModuleTableFind(const char* name) {
    if (!name) return nullptr;
    for (int i = 0; i < g_rowCount; ++i)
        if (std::strcmp(g_rows[i].name, name) == 0) return &g_rows[i];
    return nullptr;
}

void ModuleTableUse(const ModuleEntry* rows, int count) {
    g_rows = rows ? rows : ModuleTable;
    g_rowCount = rows ? count : ModuleTableCount;
}

unsigned char* ModuleArea() {
    static auto* const area = static_cast<unsigned char*>(platform::LowAllocAligned(kModuleAreaSize, 32));
    return area;
}

void ModuleLoad(const char* name, int useHeap) {
    // A name without a row is a module this program does not hold: the switch
    // changes nothing, as for a missing stub.
    const ModuleEntry* row = ModuleTableFind(name);
    if (!row) {
        ModuleError("no module \"%s\"", name ? name : "(null)");
        return;
    }
    char stub[64];
    if (!StubName(name, stub, sizeof stub)) {
        ModuleError("module name too long: %s", name);
        return;
    }
    ModuleUseHeap = useHeap;
    if (useHeap ? !StubReadToHeap(stub) : !StubReadToArea(stub)) return;

    CurrentModuleEntry = row;
    if (row->prolog) row->prolog();
}

bool ModuleAvailable(const char* name) {
    if (!name || !ModuleTableFind(name)) return false;
    char stub[64];
    return StubName(name, stub, sizeof stub) && QXVFileGetSize(stub, nullptr) == 0;
}

void ModuleUnload() {
    if (CurrentModule && CurrentModule->free) CurrentModule->free();
    if (CurrentModuleEntry) {
        if (CurrentModuleEntry->epilog) CurrentModuleEntry->epilog();
        CurrentModuleEntry = nullptr;
    }
    if (ModuleUseHeap) {
        MemFreeTagged(g_workBlock, kSource, kLineUnload);
        MemFreeTagged(g_stubBlock, kSource, kLineUnload);
        g_workBlock = nullptr;
        g_stubBlock = nullptr;
        ModuleWorkPointer = nullptr;
        ModuleFilePointer = nullptr;
    }
}

void* PetWorldWorkEnd;

int PetWorldImageExpand() {
    static const char kModule[] = "VOBIMAIN";
    static const char kImage[] = "VOBIMAIN.prs";
    unsigned char* area = ModuleArea();
    if (!area) return -1;
    int size = -1;
    if (QXVFileGetSize(kImage, &size) != 0 || size < 0) return -1;
    if (static_cast<std::size_t>(size) > kModuleAreaSize) {
        ModuleError("%s (%d bytes) is larger than the module area", kImage, size);
        return -1;
    }
    const std::size_t streamAt = (kModuleAreaSize - static_cast<std::size_t>(size)) & ~std::size_t{31};
    int read = 0;
    if (FileReadToBuffer(kImage, area + streamAt, kModuleAreaSize - streamAt, &read) != 0) return -1;
    std::size_t n = 0;
    const PrsStatus status = PrsDecode(area + streamAt, static_cast<std::size_t>(read), area, streamAt, &n);
    // The whole area holds new data now, whatever happens next.
    QXVSwapMarksForget(area, kModuleAreaSize);
    if (status != kPrsOk || n < 36) {
        ModuleError("%s: damaged pet world image (%d)", kImage, static_cast<int>(status));
        return -1;
    }
    const std::size_t workAt = RoundUp32(n);
    const std::uint64_t workEndAt = RoundUp32(workAt + std::uint64_t{LoadU32(area + 32)});
    if (workEndAt > kModuleAreaSize) {
        ModuleError("%s: its work area does not fit the module area", kImage);
        return -1;
    }
    ModuleFilePointer = area;
    ModuleWorkPointer = area + workAt;
    PetWorldWorkEnd = area + workEndAt;
    QXVLog("Expanding %s SIZE:%x\n", kModule, static_cast<unsigned>(n));
    QXVLog("header %x\n", platform::ToPtr32(area));
    QXVLog("bss    %x\n", platform::ToPtr32(ModuleWorkPointer));
    QXVLog("bssEnd %x\n\n", platform::ToPtr32(PetWorldWorkEnd));

    // The pet world's stage runs the descriptor its prolog installs or none:
    // the one left from the module before (the front end's, whose hook is no
    // task exec) must not become the stage's load and hook.
    ModuleDescriptorSet(nullptr);
    CurrentModuleEntry = nullptr;
    for (int i = 0; i < ModuleTableCount; ++i) {
        if (std::strcmp(ModuleTable[i].name, kModule) == 0) {
            CurrentModuleEntry = &ModuleTable[i];
            CurrentModuleEntry->prolog();
            return 0;
        }
    }
    return -1;
}
