// The garden save file: its 65,536-byte image (two titles, the picture block,
// the garden block), the new garden, the garden id generator, and the race,
// shop and bag state kept in the block.
#pragma once
#include <cstdint>

struct GardenSaveBlock;

inline constexpr const char* kGardenFileName = "./resource/gd_PC/SAVEDATA/ZENTHRA__ALF";
inline constexpr int kGardenFileSize = 65536;
inline constexpr int kGardenFileReadSize = 0xFC00;
inline constexpr int kGardenFileTitleSize = 32;
inline constexpr int kGardenFilePictureAt = 64;
inline constexpr int kGardenFilePictureSize = 12288;
inline constexpr int kGardenFileBlockAt = 12352;
inline constexpr int kGardenSectorSize = 8192;

// Writes the titles (Japanese ones when the text language is 0), the picture
// block and the block into a zeroed image of kGardenFileSize bytes.
void AL_BuildGardenFile(std::uint8_t* image, const GardenSaveBlock* block);

// The garden id generator; its state is set to 0 by the module prolog.
extern std::uint32_t GardenIdState;
void AL_SetGardenIdState(std::uint32_t state);
std::int32_t AL_NextGardenId();

// A new garden in the current copy: id, trees, race progress, four eggs,
// empty object lists.
void AL_NewGardenSave();
// The four eggs of a new garden (all 24 records cleared first).
void AL_NewGardenEggs();

// The race progress: restored into the race work (in the race the eight race
// item words are cleared too).
void AL_RestoreRaceState();
// The shop and bag state between the block and the activities; pack returns
// offset 2544 of the current copy.
std::uint8_t* AL_PackShopState();
void AL_RestoreShopState();
