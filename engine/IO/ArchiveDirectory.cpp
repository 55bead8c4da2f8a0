// Member look-up in an opened .pak archive.
#include "engine/IO/ArchiveDirectory.h"

#include "engine/IO/Path.h"

namespace Magic::IO {

// Keeps each member three ways: its bytes in blocks_, its entry in table order and its entry by
// key. Append fills all three, Find searches by key and then by member path, and IsSafeMemberPath
// is the gate Find applies before it hands out an entry.
ArchiveDirectory::~ArchiveDirectory() = default;

int ArchiveDirectory::GetEntryCount() const { return static_cast<int>(header_[0]); }
int ArchiveDirectory::GetTotalSize() const { return static_cast<int>(header_[1]); }
int ArchiveDirectory::GetTotalStoredSize() const { return static_cast<int>(header_[2]); }
int ArchiveDirectory::GetReservedNumber() const { return static_cast<int>(header_[3]); }

bool ArchiveDirectory::IsSafeMemberPath(std::string_view path) {
    const std::string norm = Path::Normalize(path);
    if (norm.empty() || norm[0] == '\\') return false;
    if (norm.size() >= 2 && norm[1] == ':') return false; // a drive
    std::size_t start = 0;
    while (start <= norm.size()) {
        std::size_t end = norm.find('\\', start);
        if (end == std::string::npos) end = norm.size();
        // Compares whole components, so a part named "..b" passes while one that is exactly ".."
        // fails.
        if (std::string_view(norm).substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

void ArchiveDirectory::Append(ArchiveEntry entry, std::unique_ptr<unsigned char[]> bytes) {
    entry.data = bytes.get();
    blocks_.push_back(std::move(bytes));
    // emplace keeps the first entry for a repeated key; entries_ still lists both.
    byKey_.emplace(entry.key, entry);
    entries_.push_back(std::move(entry));
}

bool ArchiveDirectory::Find(const char* name, ArchiveEntry* entry) const {
    if (!name) return false;
    const auto hit = byKey_.find(Path::NormalizeKey(name));
    if (hit != byKey_.end()) {
        // An unsafe hit ends the search; the path look-up is not tried.
        if (!IsSafeMemberPath(hit->second.path)) return false;
        if (entry) *entry = hit->second;
        return true;
    }
    std::string wanted = Path::NormalizeKey(name);
    if (!wanted.empty() && wanted[0] == '\\') wanted.erase(0, 1);
    // Walks the map in key order, so among equal paths the smallest key wins.
    for (const auto& [key, candidate] : byKey_) {
        if (candidate.path == wanted && IsSafeMemberPath(candidate.path)) {
            if (entry) *entry = candidate;
            return true;
        }
    }
    return false;
}

void ArchiveDirectory::ListEntries(std::vector<ArchiveEntry>* entries) const {
    if (entries) entries->insert(entries->end(), entries_.begin(), entries_.end());
}

} // namespace Magic::IO
