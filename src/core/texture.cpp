// Texture-list loading by name: every load fills one shared temporary list
// (picture archive first, then the console archive) and copies its entries
// into the caller's list; pair tables of stages and game modes; binding by
// entry name.
#include "src/core/texture.h"

#include "graphics/texture/qz_texlist.h"
#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "src/core/file_ctl.h"
#include "src/core/prs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

const TexlistPair* TexlistCommonTable;
qzTexList* TexlistListLoaded[kTexlistListRecords];

namespace {

constexpr const char* kFile = "texture";
constexpr std::size_t kNameSlotSize = 28;

// The temporary list, its entries and their name slots in one low block, as
// the entries' 32-bit fields point at each other.
struct LoadTable {
    qzTexList list;
    std::uint32_t pad;
    qzTexName entries[kTexlistLoadCapacity];
    char names[kTexlistLoadCapacity][kNameSlotSize];
};

LoadTable* TheLoadTable() {
    static LoadTable* table = [] {
        auto* t = static_cast<LoadTable*>(platform::LowCalloc(1, sizeof(LoadTable)));
        if (t) t->list.textures = t->entries;
        return t;
    }();
    return table;
}

// Points the temporary's entries at the name slots, ready for one load, and
// empties them: a list that claims more entries than its archive holds would
// otherwise take, past the archive's end, textures an earlier load handed to
// another list, and release them under that list's feet. Those entries stay
// without a texture.
qzTexList* TemporaryPrepare() {
    LoadTable* t = TheLoadTable();
    if (!t) return nullptr;
    for (unsigned i = 0; i < kTexlistLoadCapacity; ++i) {
        t->entries[i].name = t->names[i];
        t->entries[i].attr = 0;
        t->entries[i].texture = nullptr;
    }
    return &t->list;
}

// The console archive: `data` of `size` bytes expanded into the work buffer
// and walked into the temporary.
int ArchiveExpandAndWalk(const void* data, std::size_t size, void* work, std::size_t workSize,
                         qzTexList* temp) {
    std::size_t expanded = 0;
    if (PrsDecode(data, size, work, workSize, &expanded) != kPrsOk) return -1;
    return qzTexArchiveLoad(work, expanded, temp, kTexlistLoadCapacity);
}

int ConsoleArchiveLoad(const char* name, qzTexList* temp) {
    char fileName[256];
    if (std::snprintf(fileName, sizeof fileName, "%s.PRS", name) >= static_cast<int>(sizeof fileName))
        return -1;
    int size = -1;
    if (QXVFileGetSize(fileName, &size) != 0 || size <= 0) return -1;
    void* block = MemAllocTagged(static_cast<std::size_t>(size), kFile, __LINE__);
    if (!block) return -1;
    int read = 0;
    int result = -1;
    unsigned char* work = FileScratchArea();
    if (work && FileReadToBuffer(fileName, block, static_cast<std::size_t>(size), &read) == 0)
        result = ArchiveExpandAndWalk(block, static_cast<std::size_t>(read), work, kFileScratchSize, temp);
    MemFreeTagged(block, kFile, __LINE__);
    return result;
}

// Step shared by every load: the list's own entries take the temporary's
// attributes and textures, position by position. The temporary holds no
// more than its capacity, whatever count the list claims.
void CopyFromTemporary(qzTexList* list, const qzTexList* temp) {
    if (!list->textures) return;
    const std::uint32_t count = std::min<std::uint32_t>(list->count, kTexlistLoadCapacity);
    qzTexName* out = list->textures.get();
    const qzTexName* in = temp->textures.get();
    for (std::uint32_t i = 0; i < count; ++i) {
        out[i].attr = in[i].attr;
        out[i].texture = in[i].texture;
    }
}

// After a failed load the temporary still holds an earlier list's textures;
// handed on, they would be released once more with the list that got them.
void TemporaryForget(qzTexList* temp) {
    qzTexName* entries = temp->textures.get();
    for (unsigned i = 0; i < kTexlistLoadCapacity; ++i) {
        entries[i].attr = 0;
        entries[i].texture = nullptr;
    }
}

int LoadIntoTemporary(const char* name, qzTexList* temp) {
    if (qzTexListLoadPak(name, temp, kTexlistLoadCapacity)) return 1;
    const int result = ConsoleArchiveLoad(name, temp);
    if (result != 1) TemporaryForget(temp);
    return result;
}

void ListRecord(qzTexList* list) {
    for (int i = 0; i < kTexlistListRecords - 1; ++i) {
        if (TexlistListLoaded[i] == list) return;
        if (!TexlistListLoaded[i]) {
            TexlistListLoaded[i] = list;
            return;
        }
    }
    std::fprintf(stderr, "texture: more than %d kept lists; one stays loaded\n", kTexlistListRecords - 1);
}

} // namespace

int TexlistLoad(const char* name, qzTexList* list) {
    qzTexList* temp = TemporaryPrepare();
    if (!name || !list || !temp) return -1;
    const int result = LoadIntoTemporary(name, temp);
    CopyFromTemporary(list, temp);
    return result;
}

int TexlistLoadPath(const char* fileName, qzTexList* list, void* scratch, std::size_t scratchSize) {
    qzTexList* temp = TemporaryPrepare();
    if (!fileName || !list || !temp) return -1;
    char stem[256];
    const char* dot = std::strrchr(fileName, '.');
    const std::size_t stemLength = dot ? static_cast<std::size_t>(dot - fileName) : std::strlen(fileName);
    int result = -1;
    if (stemLength < sizeof stem) {
        std::memcpy(stem, fileName, stemLength);
        stem[stemLength] = '\0';
        result = qzTexListLoadPak(stem, temp, kTexlistLoadCapacity) ? 1 : -1;
    }
    if (result != 1) {
        result = -1;
        unsigned char* staging = FileScratchArea();
        int read = 0;
        if (staging && scratch && FileReadToBuffer(fileName, staging, kFileScratchSize, &read) == 0)
            result =
                ArchiveExpandAndWalk(staging, static_cast<std::size_t>(read), scratch, scratchSize, temp);
        if (result != 1) TemporaryForget(temp);
    }
    CopyFromTemporary(list, temp);
    return result;
}

qzTexList* TexlistCreate(const char* name) {
    qzTexList* temp = TemporaryPrepare();
    if (!name || !temp) return nullptr;
    // After a failed load the temporary still holds an earlier list's
    // textures; a copy of those would release them a second time.
    if (LoadIntoTemporary(name, temp) != 1) return nullptr;
    const std::uint32_t n = std::min<std::uint32_t>(temp->count, kTexlistLoadCapacity);
    constexpr std::size_t kHeader = 12;
    auto* block =
        static_cast<unsigned char*>(MemAllocTagged(kHeader + sizeof(qzTexName) * n, kFile, __LINE__));
    if (!block) return nullptr;
    std::memset(block, 0, kHeader + sizeof(qzTexName) * n);
    auto* list = reinterpret_cast<qzTexList*>(block);
    auto* entries = reinterpret_cast<qzTexName*>(block + kHeader);
    list->textures = entries;
    list->count = n;
    for (std::uint32_t i = 0; i < n; ++i) {
        entries[i].attr = temp->textures.get()[i].attr;
        entries[i].texture = temp->textures.get()[i].texture;
    }
    return list;
}

void TexlistRelease(qzTexList* list) {
    if (!list) return;
    qzTexListRelease(list);
    MemFreeTagged(list, kFile, __LINE__);
}

int NameEqualNoCase(const char* a, const char* b) {
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (;; ++a, ++b) {
        if (fold(static_cast<unsigned char>(*a)) != fold(static_cast<unsigned char>(*b))) return 0;
        if (!*a) return 1;
    }
}

void TexlistBindByName(qzTexList* target, const qzTexList* source) {
    if (!target || !source || !target->textures || !source->textures) return;
    qzTexName* out = target->textures.get();
    const qzTexName* in = source->textures.get();
    // An entry without a name (a list made by TexlistCreate) has nothing to
    // match by, on either side.
    for (std::uint32_t i = 0; i < target->count; ++i) {
        if (!out[i].name) continue;
        for (std::uint32_t j = 0; j < source->count; ++j) {
            if (in[j].name && NameEqualNoCase(out[i].name.get(), in[j].name.get())) {
                out[i].attr = in[j].attr;
                out[i].texture = in[j].texture;
                break;
            }
        }
    }
}

void TexlistTableLoad(const TexlistPair* pairs, qzTexList* const* const* models) {
    if (!pairs) return;
    for (const TexlistPair* pair = pairs; pair->list; ++pair) {
        if (pair->name) TexlistLoad(pair->name, pair->list);
        if (!models) continue;
        for (qzTexList* const* const* group = models; *group; ++group) {
            for (qzTexList* const* model = *group; *model; ++model)
                TexlistBindByName(*model, pair->list);
        }
    }
}

void TexlistTableFree(const TexlistPair* pairs, qzTexList* const* const* models) {
    if (models) {
        for (qzTexList* const* const* group = models; *group; ++group) {
            for (qzTexList* const* model = *group; *model; ++model) {
                qzTexList* list = *model;
                if (!list->textures) continue;
                for (std::uint32_t i = 0; i < list->count; ++i) {
                    list->textures.get()[i].attr = 0;
                    list->textures.get()[i].texture = nullptr;
                }
            }
        }
    }
    if (!pairs) return;
    for (const TexlistPair* pair = pairs; pair->list; ++pair) {
        if (pair->name) qzTexListRelease(pair->list);
    }
}

void TexlistListLoad(const TexlistPair* table) {
    if (!table) return;
    for (const TexlistPair* pair = table; pair->list; ++pair) {
        if (pair->name)
            TexlistLoad(pair->name, pair->list);
        else
            qzTexListLoad(pair->list);
        ListRecord(pair->list);
    }
}

void TexlistListFree() {
    for (qzTexList*& list : TexlistListLoaded) {
        if (list) qzTexListRelease(list);
        list = nullptr;
    }
}

void TexlistListMarkEmpty() {
    for (qzTexList*& list : TexlistListLoaded)
        list = nullptr;
}
