/*
 * Turns integers into bytes by shifting, so the order in the file does not depend on the host, and
 * stores finished byte vectors on disk. The Put functions append to the caller's vector, so the
 * order of calls is the layout of the file, while the two Words functions return a new vector.
 * WriteFile takes such a vector whole and replaces what the path held.
 */
#include "tools/demodata/demo_files.h"

#include <filesystem>
#include <fstream>

namespace demodata {

void PutBE32(Bytes& out, std::uint32_t v) {
    // 0x12345678 is appended as 12 34 56 78.
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}
Bytes BigEndianWords(std::initializer_list<std::uint32_t> words) {
    Bytes out;
    for (const std::uint32_t w : words) PutBE32(out, w);
    return out;
}
void PutBE16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}
void PutLE32(Bytes& out, std::uint32_t v) {
    for (int s = 0; s <= 24; s += 8) out.push_back(static_cast<unsigned char>(v >> s));
}
Bytes LittleEndianWords(const std::vector<std::uint32_t>& words) {
    // Through a pointer into bytes sized in advance: the tests build pictures
    // with the writers unoptimised, where a push per byte cost most of their
    // time.
    Bytes out(words.size() * 4);
    unsigned char* to = out.data();
    for (std::uint32_t v : words) {
        to[0] = static_cast<unsigned char>(v);
        to[1] = static_cast<unsigned char>(v >> 8);
        to[2] = static_cast<unsigned char>(v >> 16);
        to[3] = static_cast<unsigned char>(v >> 24);
        to += 4;
    }
    return out;
}
void PutLE16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
    std::error_code ec;
    const std::filesystem::path p(path);
    // With `ec` a failure here does not throw; a folder still missing makes the open below fail,
    // which returns false.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace demodata
