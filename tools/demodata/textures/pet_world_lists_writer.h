// The pet world's texture lists (see pet_world_lists_writer.cpp).
#pragma once
#include <string>

namespace demodata {

// Writes them under `dataFolder` (gd_PC/). False on failure.
bool WritePetWorldLists(const std::string& dataFolder);

} // namespace demodata
