// Texture-list loading by name: the lists that game code names, loaded from the
// picture archive or the compressed console archive of the same name, the
// pair tables of stages and game modes, and binding model lists by entry name.
#pragma once
#include <cstddef>

struct qzTexList;

// A row of a texture-list pair table; the table ends with a row whose list is null.
struct TexlistPair {
    const char* name; // null: loaded by its entries' names
    qzTexList* list;
};

// Entries of the shared temporary list every load goes through.
inline constexpr unsigned kTexlistLoadCapacity = 512;
// Records of TexlistListLoaded, the last one always null.
inline constexpr int kTexlistListRecords = 36;

// The lists TexlistListLoad keeps, null-terminated.
extern qzTexList* TexlistListLoaded[kTexlistListRecords];

// Fills `list` by name: the picture archive, else the console archive
// "<name>.PRS". 1, or -1 when neither could be loaded. The list's own count
// entries (at most kTexlistLoadCapacity) take the loaded textures; names stay.
int TexlistLoad(const char* name, qzTexList* list);
// The same for a file name with a path and extension: the name without its
// extension as a picture archive, else the file itself expanded into
// `scratch` of `scratchSize` bytes.
int TexlistLoadPath(const char* fileName, qzTexList* list, void* scratch, std::size_t scratchSize);

// A new list filled by name; null when it cannot be had. TexlistRelease gives
// back its textures and the list itself.
qzTexList* TexlistCreate(const char* name);
void TexlistRelease(qzTexList* list);

// A stage's lists: each named pair is loaded, and every model list of the
// null-terminated groups of `models` is bound to each pair's list in turn.
void TexlistTableLoad(const TexlistPair* pairs, qzTexList* const* const* models);
// Clears the model lists' textures and releases the named pairs' lists.
void TexlistTableFree(const TexlistPair* pairs, qzTexList* const* const* models);

// The lists held across one game mode ("CONSOLE", "AL_PANEL", "MURAKDRIVE_TEX"),
// loaded on stage entry; null when there is no such table.
extern const TexlistPair* TexlistCommonTable;
// Loads the lists of a pair table and keeps them until TexlistListFree.
void TexlistListLoad(const TexlistPair* table);
// Releases the lists TexlistListLoad keeps.
void TexlistListFree();
// Forgets the kept lists without releasing anything (none are loaded).
void TexlistListMarkEmpty();

// Every target entry takes the attribute and texture of the first source
// entry with the same name (NameEqualNoCase); the others keep theirs.
void TexlistBindByName(qzTexList* target, const qzTexList* source);
// 1 when the names are equal with 'A' to 'Z' folded to lower case, else 0.
int NameEqualNoCase(const char* a, const char* b);
