// The race entrance's texture lists (see entrance_lists_writer.cpp).
#pragma once
#include <string>

namespace demodata {

// Writes them under `prsFolder` (gd_PC/prs). False on failure.
bool WriteEntranceLists(const std::string& prsFolder);

} // namespace demodata
