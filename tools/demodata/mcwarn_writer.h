// The memory-card warning files "mcwarn_?.prs": a table of 27 high-byte-first
// offsets and the texts. Row 0 is the saving notice of the card message
// window; rows 1 to 26 are the warnings by kind (row 1 kind 3, 2 kind 4,
// 3 kinds 2 and 5, 4 kind 7, 5 kind 6, from row 6 on kind row + 2).
#pragma once
#include "tools/demodata/demo_files.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kMcWarnRows = 27;
// The texts of one language, each beginning with `tag`; the slot letter goes
// where "%s" stands, a number where "%d" stands.
std::vector<std::string> McWarnTexts(const std::string& tag);
// The row of a warning kind (2 to 28).
int McWarnRowOfKind(int kind);

} // namespace demodata
