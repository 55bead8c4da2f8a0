// Creature palettes: 39 stored palettes read from "GVPL" files, and a
// creature's three 16-colour banks mixed from them by its growth, its two
// form axes and its alignment.
#pragma once
#include <cstddef>
#include <cstdint>

struct Task;
struct VobiRecord;

inline constexpr int kPaletteRows = 39;
inline constexpr int kPaletteColours = 48;

// Rows of 48 colours {blue, green, red, alpha}.
extern std::uint8_t AL_PaletteTable[kPaletteRows][kPaletteColours][4];
extern const char* const AL_PaletteFiles[kPaletteRows];

// Reads one palette file into a row. Its size word must state at least the
// 48 colours its format needs (16-bit formats 0, 1, 2: 96 bytes; ready 4-byte
// colours, format 6: 192 bytes) and no more than the file holds; only the 48
// colours are read. Anything else is refused (0) and the row left as it was.
// 1 when read.
int AL_ReadPaletteFile(const void* file, std::size_t size, std::uint8_t (*row)[4]);
// Loads and converts the 39 files; returns how many were read.
int AL_LoadPalettes();

// The row of the first palette of a record type's group, -1 without one.
int AL_PaletteGroupRow(int type);
// The creature's 48 colours {b, g, r, a} from its record; 0 for types without
// a palette group.
int AL_MixCreaturePalette(const VobiRecord* record, std::uint8_t (*out)[4]);

std::uint16_t* AL_AllocCreaturePalette(Task* task);
// Mixes, packs into 5-6-5 and uploads banks 3 x slot to 3 x slot + 2.
void AL_ComputeCreaturePalette(const VobiRecord* record, Task* task, int slot);
// Points the body textures of the creature's palette group (textures 3g to
// 3g + 2 of the body list "AL_BODY", the list its drawing makes current) at
// banks 3 x slot to 3 x slot + 2; a negative slot points them at no bank, so
// they show their own colours. Types without a group change nothing.
void AL_SetCreaturePaletteSlots(Task* task, int slot);
// The palette mode a creature is drawn in: 1 through its computed palettes,
// 0 in its textures' own colours. A child always uses its palettes; the
// second adult forms (types 6, 9, 12, 15, 18) only while the record has
// neither a colour nor a second colour (a coloured body keeps the texture's
// colours under its colour). Other types have no palettes: 0.
int AL_CreaturePaletteMode(const VobiRecord* record);
