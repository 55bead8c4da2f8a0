// Writers of the game's file formats, used by the demo-data builder and by the
// tests' fixtures. Each returns the bytes of one small valid file.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace demodata {

using Bytes = std::vector<unsigned char>;

// Appends values in the console's byte order (high byte first) or the PC's.
void PutBE32(Bytes& out, std::uint32_t v);
void PutBE16(Bytes& out, std::uint16_t v);
void PutLE32(Bytes& out, std::uint32_t v);
void PutLE16(Bytes& out, std::uint16_t v);
// The words, each low byte first (a picture's texels as a surface).
Bytes LittleEndianWords(const std::vector<std::uint32_t>& words);
// The words, each high byte first.
Bytes BigEndianWords(std::initializer_list<std::uint32_t> words);

// Writes `bytes` to `path`, creating its folders. False on failure.
bool WriteFile(const std::string& path, const Bytes& bytes);

} // namespace demodata
