// A PE32 (i386) DLL mapped as data: the stand-in for loading the game's data
// library. The file is checked field by field, its sections are laid out at
// their RVAs in one low-arena block (so the 4-byte pointers inside stay
// valid), its base relocations are applied and its exports are looked up by
// name. Nothing in the image is ever run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform::pe {

class Image {
public:
    // Reads and maps the DLL at a host path. Null with a message in *error
    // (when given) on a missing, malformed or truncated file.
    static std::unique_ptr<Image> Load(const std::string& hostPath, std::string* error);
    // As Load, from the bytes of a file already in memory.
    static std::unique_ptr<Image> FromBytes(std::span<const unsigned char> file, std::string* error);

    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // The mapped address of a data export, or null when the name is not
    // exported, is forwarded to another DLL, or names code (an export inside
    // an executable section), since code from the image is never run. The
    // mapping stays writable: the game edits some of its tables in place.
    void* FindExport(std::string_view name) const;

    const void* base() const { return base_; }
    std::size_t size() const { return size_; }

private:
    struct Export {
        std::uint32_t rva;
        bool data;  // false: code or forwarder, never handed out
    };
    friend class ImageParser;

    Image() = default;

    unsigned char* base_ = nullptr;
    std::size_t size_ = 0;
    std::map<std::string, Export, std::less<>> exports_;
};

} // namespace platform::pe
