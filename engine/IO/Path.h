// Path strings as the game writes them: "\" is the separator of every path the
// engine keeps; host paths are made from them only right before an OS call
// (platform::fs::ResolvePath).
#pragma once
#include <string>
#include <string_view>

namespace Magic::IO::Path {

// Longest path the engine handles; longer input is cut to this many characters.
inline constexpr std::size_t kMaxPath = 4095;

// NormalizeSeparators with "\": every file path of the port layer passes through it.
std::string Normalize(std::string_view path);

// Every "/" and "\" becomes `separator` (0 means "\") and runs of separators
// collapse to one; a trailing separator is kept.
std::string NormalizeSeparators(std::string_view path, char separator = 0);

// The text after the last "/" or "\"; the whole path when it has neither.
std::string FileName(std::string_view path);

// The folder part of the path with a closing "\", normalised; a lone "\" for a
// path without separators.
std::string ParentOf(std::string_view path);

// A copy lower-cased by the single-byte "C" mapping.
std::string ToLower(std::string_view text);

// Normalize(ToLower(path)): the form of archive member keys.
std::string NormalizeKey(std::string_view path);

// The host path of a game path, for the OS call itself: a leading separator
// means the root (as on the game's drive); the rest goes through
// platform::fs::ResolvePath (".\" dropped, names matched ignoring case).
std::string ToHost(std::string_view path);

} // namespace Magic::IO::Path
