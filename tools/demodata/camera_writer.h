// Stage camera files: record sets ("camset%04d%s.bin"), camera lines
// ("camlin%04d%s.bin") and the PRS package of both ("stg%02dcam.prs").
#pragma once
#include "tools/demodata/demo_files.h"

#include <array>
#include <cstdint>
#include <vector>

namespace demodata {

// A camera record: 38 words, high byte first on disk (152 bytes).
using CameraRecord = std::array<std::uint32_t, 38>;

// A camera line: eight words, seven 16-bit values and two bytes kept as they
// are (48 bytes on disk).
struct CameraLine {
    std::array<std::uint32_t, 8> words{};
    std::array<std::uint16_t, 7> halves{};
    std::array<unsigned char, 2> tail{};
};

Bytes CameraRecordsFile(const std::vector<CameraRecord>& records);
Bytes CameraLinesFile(const std::vector<CameraLine>& lines);
// The expanded package: a 32-byte header (section count, up to seven sizes),
// then the sections. Sections 0 and 1 are the stage's records and lines, 2
// and 3 those of demo playback.
Bytes CameraPackage(const std::vector<Bytes>& sections);
// The package as the game reads it, PRS-compressed.
Bytes CameraPackagePrs(const std::vector<Bytes>& sections);

} // namespace demodata
