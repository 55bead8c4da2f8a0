// Stage camera files: record sets ("camset%04d%s.bin"), camera lines
// ("camlin%04d%s.bin") and the PRS package of both ("stg%02dcam.prs").
#pragma once
#include "tools/demodata/demo_files.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace demodata {

// A camera record: 38 words, high byte first on disk (152 bytes).
using CameraRecord = std::array<std::uint32_t, 38>;

// A camera region record's fields as the camera reads them.
struct CameraRegionFields {
    std::int32_t mode;
    std::int32_t adjust;
    std::int32_t level;
    std::int32_t shape; // 1 sphere, 2 gate, 3 box
    float centre[3];
    std::int32_t rotation[3];
    float size[3]; // half sizes; a sphere: radius, 0, radius squared
    float cameraPosition[3];
    std::int32_t roll;
    float point[3];
    std::int32_t word88;
    std::int32_t word92;
    float distance;
    float height;
};
CameraRecord CameraRegion(const CameraRegionFields& fields);

// A camera line: eight words, seven 16-bit values and two bytes kept as they
// are (48 bytes on disk).
struct CameraLine {
    std::array<std::uint32_t, 8> words{};
    std::array<std::uint16_t, 7> halves{};
    std::array<unsigned char, 2> tail{};
};

// A camera-line point: path point, width, camera point, six links, next,
// active and pull.
struct CameraLinePointFields {
    float path[3];
    float width;
    float camera[3];
    std::int16_t links[6];
    std::int16_t next;
    unsigned char active;
    unsigned char pull;
};
CameraLine CameraLinePointRecord(const CameraLinePointFields& fields);

// The demo stage's camera files: a sphere region (FIX on level 3), a box region
// (POINT on level 4) and a gate (SPACE on level 2) in "camset0003.bin", and a
// three-point camera line beyond the gate in "camlin0003.bin" (its last record
// an empty end record, which the game leaves as stored).
std::vector<CameraRecord> DemoStageCameraRegions();
std::vector<CameraLine> DemoStageCameraLines();
bool WriteDemoStageCameraFiles(const std::string& gdRoot);

Bytes CameraRecordsFile(const std::vector<CameraRecord>& records);
Bytes CameraLinesFile(const std::vector<CameraLine>& lines);
// The expanded package: a 32-byte header (section count, up to seven sizes),
// then the sections. Sections 0 and 1 are the stage's records and lines, 2
// and 3 those of demo playback.
Bytes CameraPackage(const std::vector<Bytes>& sections);
// The package as the game reads it, PRS-compressed.
Bytes CameraPackagePrs(const std::vector<Bytes>& sections);

} // namespace demodata
