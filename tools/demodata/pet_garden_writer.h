// The pet world's saved and stored data: the garden save block and its
// 65,536-byte file "ZENTHRA__ALF" (sealed with the garden checksum), and the
// creature palette files in "GVPL" format.
#pragma once
#include "tools/demodata/demo_files.h"

#include <array>
#include <cstdint>
#include <string>

namespace demodata {

inline constexpr int kGardenBlockBytes = 51820;
inline constexpr int kGardenFileBytes = 65536;
inline constexpr int kGardenFileBlockAt = 12352;
inline constexpr int kGardenRecordsAt = 2660;
inline constexpr int kGardenRecordBytes = 2048;
inline constexpr const char* kGardenFileName = "ZENTHRA__ALF";

// The garden checksum over a whole block (the program's own constants).
std::uint32_t GardenChecksum(const Bytes& block);
// Seals a block: filler bytes 51813, 51816, 51818 and 51815 set to fixed
// values, the checksum spread over the trailer.
void GardenSeal(Bytes& block);

// A tree spot's 8-byte record: tree kind (0 none, 1-7 planted, 8 the
// garden's own), stage (0 empty, 1 sprout, 2 young, 3 adult planted, 5 the
// garden's own), growth x 100 (young) or life / 100 (adult), water / 100, the
// three fruit slots' ripeness x 50 (signed), the facing's top four bits.
using TreeRecord = std::array<std::uint8_t, 8>;
TreeRecord MakeTreeRecord(int kind, int stage, int growthOrLife, int water, const std::array<int, 3>& ripeness,
                          int facing);

// The demo garden: id {0, 0}, hero and dark gardens open, in each garden
// three of its own trees with grown fruit, an adult planted tree, a young
// tree, a sprout and an empty spot, a whole fruit, a seed, a hat and a small
// animal saved in garden 1, an egg
// and a child at home in garden 1, a child in garden 2 and an adult away in
// garden 3; sealed.
Bytes GardenBlockDemo();
// The demo garden with the neutral garden visited, so the lobby's school
// gate is open (flags 2 and 4 as well); sealed.
Bytes GardenBlockSchoolOpen();
// The file image of a block: English titles, a blank picture block.
Bytes GardenFileImage(const Bytes& block);

// A palette file of 48 16-bit colours (formats 0, 1, 2), each high byte first.
Bytes GvplPalette16(std::uint16_t format, const std::array<std::uint16_t, 48>& colours);
// A palette file of 48 ready colours {alpha, red, green, blue} (format 6):
// 208 bytes, its size word 200.
Bytes GvplPaletteReady(const std::array<std::array<std::uint8_t, 4>, 48>& colours);
// The demo palette of row n (0..38): format 1 colours of a shade of its own.
Bytes DemoPaletteFile(int row);
extern const char* const kPaletteFileNames[39];

// The 39 palette files under the data root.
bool WritePetPaletteFiles(const std::string& gdRoot);

} // namespace demodata
