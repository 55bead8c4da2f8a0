// Language text files: a table of high-byte-first offsets from the file start
// followed by NUL-terminated strings, PRS-compressed.
#pragma once
#include "tools/demodata/demo_files.h"

#include <string>
#include <utility>
#include <vector>

namespace demodata {

// The unpacked file: one offset per string, then the strings.
Bytes TextFileRaw(const std::vector<std::string>& strings);
// The same, compressed as the game stores it.
Bytes TextFile(const std::vector<std::string>& strings);

// A mission file: one offset per (row x 5 + mission) up to the last string
// given, 0 for an entry without a message, then the strings; compressed.
Bytes MissionFile(const std::vector<std::pair<int, std::string>>& entries);

// Writes the stage-text files of every language under "Message/" (pad
// controls) and "MessageK/" (keyboard controls) and the warning files
// "mcwarn_?.prs" under `root`. False on failure.
bool WriteLanguageTexts(const std::string& root);

} // namespace demodata
