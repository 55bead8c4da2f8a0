// The pet world's texture lists (see pet_world_lists_writer.cpp).
#pragma once
#include "tools/demodata/demo_files.h"

#include <cstdint>
#include <string>

namespace demodata {

// Writes them under `dataFolder` (gd_PC/). False on failure.
bool WritePetWorldLists(const std::string& dataFolder);

// The round shadows' list "al_mm_kage" under `prsFolder`: one 64 x 64
// picture of id kRoundShadowPictureId, ShadowPicture. False on failure.
inline constexpr std::int32_t kRoundShadowPictureId = 49040; // no other demo picture uses it
Bytes ShadowPicture();
bool WriteRoundShadowList(const std::string& prsFolder);

// The lobby's list "AL_LOBBY_OBJ_TEX" under `prsFolder`: texture 0 a
// placeholder (global id `firstId`), 1 to 16 the dark gate's portal frames,
// 17 to 24 the exit's sparkle frames. False on failure.
bool WriteLobbyList(const std::string& prsFolder, std::int32_t firstId);

// The water lists: each garden's "texlist_al_stg_*_tex" (one picture) and
// each race land's water list (four frames), under `prsFolder`, with ids from
// kWaterPictureFirstId. WaterPicture(frame, colour) is a 32 x 32 water
// picture in `colour` (ARGB) with lighter ripples shifted by `frame` (0-3).
inline constexpr std::int32_t kWaterPictureFirstId = 49100; // to 49114, no other demo picture uses them
Bytes WaterPicture(int frame, std::uint32_t colour);
bool WriteWaterLists(const std::string& prsFolder);

} // namespace demodata
