// Texture-list loading by name: the lists that game code names, loaded from the
// picture archive or the compressed console archive of the same name.
#pragma once

struct qzTexList;

// A row of a texture-list pair table; the table ends with a row whose list is null.
struct TexlistPair {
    const char* name;  // null: loaded by its entries' names
    qzTexList* list;
};

// The lists held across one game mode ("CONSOLE", "AL_PANEL", "MURAKDRIVE_TEX"),
// loaded on stage entry; null when there is no such table.
extern const TexlistPair* TexlistCommonTable;
// Loads the lists of a pair table and keeps them until TexlistListFree.
void TexlistListLoad(const TexlistPair* table);
// Releases the lists TexlistListLoad keeps.
void TexlistListFree();
// Forgets the kept lists without releasing anything (none are loaded).
void TexlistListMarkEmpty();

// A new list filled by name; null when it cannot be had. TexlistRelease gives
// back its textures and the list itself.
qzTexList* TexlistCreate(const char* name);
void TexlistRelease(qzTexList* list);
