// Stage camera files in the console's byte order.
#include "tools/demodata/camera_writer.h"

#include "tools/demodata/prs_writer.h"
#include "tools/demodata/stage_data_writer.h"

#include <bit>
#include <cstdio>

namespace demodata {

namespace {

// Keeps the float's bit pattern instead of converting its value: 1.0f becomes 0x3F800000, so
// floats and integers can share one word array.
std::uint32_t F(float v) { return std::bit_cast<std::uint32_t>(v); }
std::uint32_t I(std::int32_t v) { return static_cast<std::uint32_t>(v); }

} // namespace

CameraRecord CameraRegion(const CameraRegionFields& s) {
    // Zeroing matters here, because words 16, 17, 24 to 29 and 32 to 37 have no field in
    // `CameraRegionFields` and are written to disk as zeros.
    CameraRecord r{};
    r[0] = I(s.mode);
    r[1] = I(s.adjust);
    r[2] = I(s.level);
    r[3] = I(s.shape);
    // Each vector takes three consecutive words, so `centre` fills 4 to 6 and `cameraPosition` 13
    // to 15. `point` starts at 19 because word 18 holds the roll.
    for (int i = 0; i < 3; ++i) {
        r[4 + i] = F(s.centre[i]);
        r[7 + i] = I(s.rotation[i]);
        r[10 + i] = F(s.size[i]);
        r[13 + i] = F(s.cameraPosition[i]);
        r[19 + i] = F(s.point[i]);
    }
    r[18] = I(s.roll);
    r[22] = I(s.word88);
    r[23] = I(s.word92);
    r[30] = F(s.distance);
    r[31] = F(s.height);
    return r;
}

CameraLine CameraLinePointRecord(const CameraLinePointFields& s) {
    // The member initialisers clear the record, which leaves word 7 zero: the path takes words 0
    // to 2, the width 3 and the camera point 4 to 6.
    CameraLine l;
    for (int i = 0; i < 3; ++i) {
        l.words[i] = F(s.path[i]);
        l.words[4 + i] = F(s.camera[i]);
    }
    l.words[3] = F(s.width);
    // An absent link of -1 is stored as 0xFFFF; the cast keeps the 16 bits unchanged.
    for (int i = 0; i < 6; ++i) l.halves[i] = static_cast<std::uint16_t>(s.links[i]);
    l.halves[6] = static_cast<std::uint16_t>(s.next);
    l.tail = {s.active, s.pull};
    return l;
}

std::vector<CameraRecord> DemoStageCameraRegions() {
    CameraRegionFields sphere{};
    sphere.mode = 10; // FIX
    sphere.adjust = 8; // RELATIVE1
    sphere.level = 3;
    sphere.shape = 1;
    sphere.centre[0] = 200.0f;
    sphere.size[0] = 50.0f;
    // This is the radius squared, 50 * 50, and must be changed together with `size[0]`.
    sphere.size[2] = 2500.0f;
    const float sphereCamera[3] = {200.0f, 80.0f, 150.0f};
    for (int i = 0; i < 3; ++i) sphere.cameraPosition[i] = sphereCamera[i];
    sphere.point[0] = 200.0f;

    CameraRegionFields box{};
    box.mode = 8; // POINT
    box.adjust = 8;
    box.level = 4;
    box.shape = 3;
    box.centre[0] = -200.0f;
    box.rotation[1] = 0x2000;
    box.size[0] = 50.0f, box.size[1] = 40.0f, box.size[2] = 50.0f;
    box.point[0] = -200.0f, box.point[2] = -100.0f;
    box.distance = 60.0f;
    box.height = 20.0f;

    CameraRegionFields gate{};
    gate.mode = 12; // SPACE, along the camera line beyond the gate
    gate.adjust = 0;
    gate.level = 2;
    gate.shape = 2;
    // The gate stands at the z of the camera line's first point, so move it together with
    // `DemoStageCameraLines`.
    gate.centre[2] = -200.0f;
    gate.size[0] = 100.0f, gate.size[1] = 50.0f;
    return {CameraRegion(sphere), CameraRegion(box), CameraRegion(gate)};
}

std::vector<CameraLine> DemoStageCameraLines() {
    // Links and `next` are indexes into this array. The middle point links to both neighbours (0
    // and 2), while `next` runs 0, 1, 2 and ends with -1. Inserting or reordering points means
    // renumbering both.
    const CameraLinePointFields points[3] = {
        {{0.0f, 0.0f, -200.0f}, 60.0f, {60.0f, 40.0f, -200.0f}, {1, -1, -1, -1, -1, -1}, 1, 1, 0},
        {{0.0f, 0.0f, -300.0f}, 60.0f, {60.0f, 40.0f, -300.0f}, {0, 2, -1, -1, -1, -1}, 2, 1, 0},
        {{0.0f, 0.0f, -400.0f}, 60.0f, {60.0f, 40.0f, -400.0f}, {1, -1, -1, -1, -1, -1}, -1, 1, 0},
    };
    std::vector<CameraLine> lines;
    for (const CameraLinePointFields& p : points) lines.push_back(CameraLinePointRecord(p));
    // The end record is all zeros, so its links are 0 and not the -1 that marks an absent link in
    // the points above.
    lines.push_back(CameraLine{});
    return lines;
}

bool WriteDemoStageCameraFiles(const std::string& gdRoot) {
    char name[64];
    std::snprintf(name, sizeof name, "camset%04d.bin", kDemoLandStage);
    // The records are written before `name` is reused for the lines file. If this write fails, the
    // lines file is not attempted.
    const bool records = WriteFile(gdRoot + name, CameraRecordsFile(DemoStageCameraRegions()));
    std::snprintf(name, sizeof name, "camlin%04d.bin", kDemoLandStage);
    return records && WriteFile(gdRoot + name, CameraLinesFile(DemoStageCameraLines()));
}

// No count or header is stored: the file is just 152 bytes a record, 456 for the three demo
// regions. An empty list gives an empty file.
Bytes CameraRecordsFile(const std::vector<CameraRecord>& records) {
    Bytes out;
    for (const CameraRecord& r : records)
        for (const std::uint32_t w : r) PutBE32(out, w);
    return out;
}

Bytes CameraLinesFile(const std::vector<CameraLine>& lines) {
    Bytes out;
    for (const CameraLine& l : lines) {
        // Words, halves and tail must keep this order: 32 + 14 + 2 bytes make the 48-byte record.
        // The tail holds single bytes, so it needs no byte swapping.
        for (const std::uint32_t w : l.words) PutBE32(out, w);
        for (const std::uint16_t h : l.halves) PutBE16(out, h);
        out.insert(out.end(), l.tail.begin(), l.tail.end());
    }
    return out;
}

Bytes CameraPackage(const std::vector<Bytes>& sections) {
    Bytes out;
    PutBE32(out, static_cast<std::uint32_t>(sections.size()));
    // The header has room for seven sizes, so pass at most seven sections. Absent ones get size 0,
    // which keeps the header at 32 bytes. Sections of 456 and 192 bytes give the words 2, 456, 192
    // and five zeros, and the second section then starts at byte 32 + 456 = 488.
    for (std::size_t i = 0; i < 7; ++i)
        PutBE32(out, i < sections.size() ? static_cast<std::uint32_t>(sections[i].size()) : 0);
    for (const Bytes& s : sections) out.insert(out.end(), s.begin(), s.end());
    return out;
}

Bytes CameraPackagePrs(const std::vector<Bytes>& sections) { return PrsCompress(CameraPackage(sections)); }

} // namespace demodata
