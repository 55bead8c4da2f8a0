// The pet race's camera files "VobiRaceCam<course>.bin": 160 path cells of 96
// bytes, then 160 position cells of 116 bytes, every word past a cell's first
// eight bytes high byte first. The demo set writes one small file a course;
// the tests build theirs with the same writer.
#pragma once
#include "tools/demodata/demo_files.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kRaceCamFileCells = 160;
inline constexpr int kRaceCamPathBytes = 96;
inline constexpr int kRaceCamPosBytes = 116;
inline constexpr int kRaceCamFileBytes = kRaceCamFileCells * (kRaceCamPathBytes + kRaceCamPosBytes);
inline constexpr int kRaceCourseKinds = 10;

// One path cell as written (the valid byte is always 1).
struct RaceCamPathSpec {
    std::uint8_t targetMode;
    std::uint8_t eyeMode;
    float target[3];
    float eye[3];
    float eyeMove[3];
    std::uint32_t moveFrames;
    float progress;
};
// One position cell: a point in its first three words.
struct RaceCamPosSpec {
    float point[3];
};

// The name a course kind gives its files ("BegSwm" ...); "" outside 0-9.
std::string RaceCourseKindName(int kind);
// The whole file: the cells in order, each list closed by a cell whose valid
// byte is 0 (none when it holds all 160).
Bytes RaceCameraFile(const std::vector<RaceCamPathSpec>& path, const std::vector<RaceCamPosSpec>& pos);
// The demo set's cells of a course kind: a few along its start.
std::vector<RaceCamPathSpec> RaceCameraDemoCells(int kind);
bool WriteRaceCameraFiles(const std::string& gdRoot);

} // namespace demodata
