/*
 * Turns a path as the game writes it into one a case-sensitive host file system can open.
 * ResolvePath has NormalizeSeparators clean the text, then walks the components from the root or
 * the base folder, scanning a directory only when the exact spelling is absent. The base folder is
 * the one piece of shared state; g_baseLock guards its setter and its getter, which returns a
 * copy.
 */
#include "platform/fs/host_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <mutex>
#include <vector>

namespace platform::fs {

namespace {
std::mutex g_baseLock;
std::string g_base;

bool Exists(const std::string& path) {
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` ignoring case, or empty.
std::string FindIgnoringCase(const std::string& dir, const std::string& name) {
    // opendir refuses an empty name, so an empty prefix is read as the working directory.
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string found;
    while (const dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}
} // namespace

void SetBaseDirectory(std::string_view dir) {
    std::lock_guard<std::mutex> g(g_baseLock);
    // Trailing slashes go, but a lone "/" stays: "data//" becomes "data".
    g_base.assign(dir);
    while (g_base.size() > 1 && g_base.back() == '/') g_base.pop_back();
}

std::string BaseDirectory() {
    std::lock_guard<std::mutex> g(g_baseLock);
    return g_base;
}

std::string NormalizeSeparators(std::string_view gamePath) {
    std::string out;
    out.reserve(gamePath.size());
    const bool absolute = !gamePath.empty() && (gamePath[0] == '/');
    if (absolute) out.push_back('/');
    std::size_t i = 0;
    while (i < gamePath.size()) {
        std::size_t j = i;
        while (j < gamePath.size() && gamePath[j] != '/' && gamePath[j] != '\\') ++j;
        const std::string_view part = gamePath.substr(i, j - i);
        // Skipping empty and "." parts is what collapses runs: ".\a//b" becomes "a/b".
        if (!part.empty() && part != ".") {
            if (!out.empty() && out.back() != '/') out.push_back('/');
            out.append(part);
        }
        i = j + 1;
    }
    const char last = gamePath.empty() ? 0 : gamePath.back();
    if ((last == '/' || last == '\\') && !out.empty() && out.back() != '/') out.push_back('/');
    return out;
}

std::string ResolvePath(std::string_view gamePath) {
    const std::string norm = NormalizeSeparators(gamePath);
    const bool absolute = !norm.empty() && norm[0] == '/';
    const bool trailing = norm.size() > 1 && norm.back() == '/';

    std::string dir = absolute ? std::string("/") : BaseDirectory();
    std::vector<std::string> parts;
    for (std::size_t i = absolute ? 1 : 0; i < norm.size();) {
        std::size_t j = norm.find('/', i);
        if (j == std::string::npos) j = norm.size();
        if (j > i) parts.emplace_back(norm.substr(i, j - i));
        i = j + 1;
    }

    std::string out = dir;
    bool matching = true;  // stop looking once a component does not exist
    for (const std::string& part : parts) {
        if (!out.empty() && out.back() != '/') out.push_back('/');
        std::string name = part;
        // ".." is appended as written. After the first missing component nothing below it can
        // exist, so lookups stop.
        if (matching && part != "..") {
            if (!Exists(out + part)) {
                std::string other = FindIgnoringCase(out, part);
                if (other.empty()) {
                    matching = false;
                } else {
                    name = other;
                }
            }
        }
        out += name;
    }
    if (trailing && (out.empty() || out.back() != '/')) out.push_back('/');
    return out;
}

} // namespace platform::fs
