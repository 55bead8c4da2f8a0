// Game paths to host paths. The game writes Windows paths (backslashes, ".\",
// no drive) and its data folder was matched without regard to case; here
// separators become "/" and each existing component is matched
// case-insensitively, so "RESOURCE\\gd_PC\\Stg01.PRS" finds resource/gd_pc/stg01.prs.
#pragma once
#include <string>
#include <string_view>

namespace platform::fs {

// Folder that relative game paths are resolved against; the working directory
// until set. Tests point it at a temporary folder.
void SetBaseDirectory(std::string_view dir);
std::string BaseDirectory();

// "/" separators, runs collapsed, "." components dropped, a trailing separator
// kept. No file system access.
std::string NormalizeSeparators(std::string_view gamePath);

// The host path of a game path: relative paths are joined to the base folder;
// each component that exists under another case is replaced by the existing
// name; components that do not exist (a file about to be created) stay as written.
std::string ResolvePath(std::string_view gamePath);

} // namespace platform::fs
