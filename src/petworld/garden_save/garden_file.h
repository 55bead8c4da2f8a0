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

// A garden written together with the player's save (leaving the pet world)
// goes first to the file's name with this suffix, and is renamed into place
// once the player's save has landed: the two files never disagree over what
// the shops took and gave. A kill between leaves the written garden under
// this name with a stamp naming the save it waits for; loading that file
// settles it (AL_SettlePendingGarden).
inline constexpr const char* kGardenPendingSuffix = ".next";
// The stamp, at the start of the picture block (which our readers otherwise
// skip): a mark, the card slot and the save count the player's save carries
// once written. A file without the mark is a garden written alone.
struct GardenPairStamp {
    std::int32_t slot;
    std::uint32_t saveCount;
};
inline constexpr char kGardenPairMark[8] = {'P', 'A', 'I', 'R', 'S', 'A', 'V', 'E'};
inline constexpr int kGardenPairSlotAt = kGardenFilePictureAt + 8;
inline constexpr int kGardenPairSaveCountAt = kGardenFilePictureAt + 12;
void AL_WriteGardenPairStamp(std::uint8_t* image, GardenPairStamp stamp);
// False when the image carries no stamp.
bool AL_ReadGardenPairStamp(const std::uint8_t* image, GardenPairStamp* stamp);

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
