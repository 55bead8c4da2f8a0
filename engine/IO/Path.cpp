// Separator normalisation and splitting of the game's path strings.
#include "engine/IO/Path.h"

#include "platform/fs/host_path.h"

#include <cctype>

namespace Magic::IO::Path {

namespace {
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Position of the last "/" or "\", whichever comes later.
std::size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }
} // namespace

std::string Normalize(std::string_view path) { return NormalizeSeparators(path, '\\'); }

std::string NormalizeSeparators(std::string_view path, char separator) {
    if (separator == 0) separator = '\\';
    // The cut comes before runs collapse, so an overlong path with doubled separators can end up
    // shorter than kMaxPath.
    path = path.substr(0, kMaxPath);
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        if (!IsSeparator(c)) {
            // Comparing with the last character written drops the rest of a run: "a//\b" becomes
            // "a\b" when the separator is "\".
            out.push_back(c);
        } else if (out.empty() || out.back() != separator) {
            out.push_back(separator);
        }
    }
    return out;
}

std::string FileName(std::string_view path) {
    const std::size_t sep = LastSeparator(path);
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string ParentOf(std::string_view path) {
    const std::size_t sep = LastSeparator(path);
    if (sep == std::string_view::npos) return "\\";
    // The text before the last separator gets a closing one, and Normalize turns it into "\":
    // "a/b/c.txt" gives "a\b\", and "/c.txt" gives a lone "\".
    std::string parent(path.substr(0, sep));
    parent.push_back('/');
    return Normalize(parent);
}

std::string ToLower(std::string_view text) {
    std::string out(text);
    // The cast matters because tolower is undefined for negative values other than EOF, which a
    // signed char above 127 would become.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string NormalizeKey(std::string_view path) { return Normalize(ToLower(path)); }

std::string ToHost(std::string_view path) {
    // Only the first character is changed; later "\" separators reach ResolvePath as they are, and
    // a path already starting with "/" needs no copy.
    if (!path.empty() && path[0] == '\\') {
        std::string rooted(path);
        rooted[0] = '/';
        return platform::fs::ResolvePath(rooted);
    }
    return platform::fs::ResolvePath(path);
}

} // namespace Magic::IO::Path
