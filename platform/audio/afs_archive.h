// AFS archives (the voice clips): "AFS\0", a file count, then an offset and a
// size for each file. Every entry is checked against the archive's size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::audio {

class AfsArchive {
public:
    // Takes a copy of the archive bytes; false, with the reason, on a bad file.
    bool Open(const std::uint8_t* data, std::size_t size, std::string* error);
    bool OpenFile(const std::string& hostPath, std::string* error);
    void Close();
    int Count() const { return static_cast<int>(entries_.size()); }
    // File `index`; null (size 0) when there is none.
    const std::uint8_t* Entry(int index, std::size_t* size) const;

private:
    struct Span {
        std::uint32_t offset;
        std::uint32_t size;
    };
    std::vector<std::uint8_t> bytes_;
    std::vector<Span> entries_;
};

// The largest file count an archive may claim.
constexpr std::uint32_t kAfsMaxFiles = 65536;

} // namespace platform::audio
