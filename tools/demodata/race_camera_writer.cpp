// The race camera files: cells laid into a zeroed file of the full size, the
// demo set's few cells a course.
#include "tools/demodata/race_camera_writer.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace demodata {

namespace {

// Stores the float's bit pattern high byte first by shifting 24, 16, 8, then 0: 1.0f (0x3F800000)
// goes out as 3F 80 00 00. The index isn't checked, so at + 3 must lie inside out.
void PutAt(Bytes& out, std::size_t at, float v) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    for (int b = 0; b < 4; ++b) out[at + static_cast<std::size_t>(b)] = static_cast<unsigned char>(bits >> (24 - 8 * b));
}

// The argument's type picks the overload; a plain int would be ambiguous between the two.
void PutAt(Bytes& out, std::size_t at, std::uint32_t v) {
    for (int b = 0; b < 4; ++b) out[at + static_cast<std::size_t>(b)] = static_cast<unsigned char>(v >> (24 - 8 * b));
}

} // namespace

std::string RaceCourseKindName(int kind) {
    static const char* const kNames[kRaceCourseKinds] = {"BegSwm", "BegFly", "BegRun", "BegPow", "JwlSwm",
                                                         "JwlFly", "JwlRun", "JwlPow", "JwlIL",  "JwlLng"};
    return kind >= 0 && kind < kRaceCourseKinds ? kNames[kind] : "";
}

Bytes RaceCameraFile(const std::vector<RaceCamPathSpec>& path, const std::vector<RaceCamPosSpec>& pos) {
    // The zero fill also ends a short list: the cell after the last one written keeps a valid byte
    // of 0.
    Bytes out(kRaceCamFileBytes, 0);
    // Cells past the 160th are dropped, so a long path can't run into the position cells.
    for (std::size_t n = 0; n < path.size() && n < kRaceCamFileCells; ++n) {
        const RaceCamPathSpec& c = path[n];
        const std::size_t at = n * kRaceCamPathBytes;
        out[at] = 1;
        out[at + 1] = c.targetMode;
        out[at + 2] = c.eyeMode;
        for (int i = 0; i < 3; ++i) {
            PutAt(out, at + 8 + 4 * static_cast<std::size_t>(i), c.target[i]);
            PutAt(out, at + 40 + 4 * static_cast<std::size_t>(i), c.eye[i]);
            PutAt(out, at + 52 + 4 * static_cast<std::size_t>(i), c.eyeMove[i]);
        }
        PutAt(out, at + 64, c.moveFrames);
        PutAt(out, at + 92, c.progress);
    }
    // The position cells start at 160 * 96 = 15360 however few path cells were given.
    const std::size_t posBase = static_cast<std::size_t>(kRaceCamFileCells) * kRaceCamPathBytes;
    for (std::size_t n = 0; n < pos.size() && n < kRaceCamFileCells; ++n) {
        const std::size_t at = posBase + n * kRaceCamPosBytes;
        out[at] = 1;
        for (int i = 0; i < 3; ++i) PutAt(out, at + 8 + 4 * static_cast<std::size_t>(i), pos[n].point[i]);
    }
    return out;
}

std::vector<RaceCamPathSpec> RaceCameraDemoCells(int kind) {
    // From the start on a chase, the eye kept above and behind the runners
    // (behind by the course's start yaw), then lower and closer, then an eye
    // that drifts up and away.
    static const int kYaws[kRaceCourseKinds] = {0x8000, 0xC000, 0, 0x4000, 0x8000, 0, 0, 0, 0x8000, 0};
    // These yaws match those of kStarts in race_course_set.cpp; change both together, or the
    // offsets below no longer point behind the start.
    const int yaw = kind >= 0 && kind < kRaceCourseKinds ? kYaws[kind] : 0;
    const float a = static_cast<float>(yaw) * 6.28318530718f / 65536.0f;
    // The unit vector opposite the start's facing: yaw 0x4000 is a quarter turn, giving bx = -1
    // and bz near 0.
    const float bx = -std::sin(a), bz = -std::cos(a);
    // Raises only the first cell's eye, by 2 a kind: kind 9 gets 12 + 18 = 30.
    const float lift = 2.0f * static_cast<float>(kind);
    return {
        {2, 2, {0.0f, 5.0f, 0.0f}, {0.0f, 12.0f + lift, 30.0f}, {30.0f * bx, 14.0f, 30.0f * bz}, 0, 0.0f},
        {2, 2, {0.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {20.0f * bx, 8.0f, 20.0f * bz}, 0, 2.0f},
        {2, 1, {0.0f, 5.0f, 0.0f}, {0.0f, 20.0f, 0.0f}, {0.0f, 0.02f, 0.05f}, 120, 6.0f},
    };
}

// gdRoot is joined to the file name as it stands, so a folder needs its trailing separator.
bool WriteRaceCameraFiles(const std::string& gdRoot) {
    bool ok = true;
    // The first failed write ends the loop; files already written stay.
    for (int kind = 0; ok && kind < kRaceCourseKinds; ++kind)
        ok = WriteFile(gdRoot + "VobiRaceCam" + RaceCourseKindName(kind) + ".bin",
                       RaceCameraFile(RaceCameraDemoCells(kind), {{{0.0f, 10.0f, 0.0f}}}));
    return ok;
}

} // namespace demodata
