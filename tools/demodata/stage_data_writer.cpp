// Placement files and land value maps.
#include "tools/demodata/demo_writer.h"
#include "tools/demodata/stage_data_writer.h"
#include "tools/demodata/vine_set_writer.h"
#include "tools/demodata/jungle_piece_writer.h"
#include "tools/demodata/stg03_jungle_writer.h"

#include "tools/demodata/camera_writer.h"

#include <bit>
#include <cstdio>

namespace demodata {

Bytes SetFile(const std::vector<SetRow>& rows, std::uint32_t count) {
    Bytes out;
    PutBE32(out, count);
    out.resize(32, 0);
    for (const SetRow& r : rows) {
        PutBE16(out, r.id);
        for (std::int16_t a : r.rotation) PutBE16(out, static_cast<std::uint16_t>(a));
        for (float f : r.position) PutBE32(out, std::bit_cast<std::uint32_t>(f));
        for (float f : r.parameters) PutBE32(out, std::bit_cast<std::uint32_t>(f));
    }
    return out;
}

Bytes SetFile(const std::vector<SetRow>& rows) { return SetFile(rows, static_cast<std::uint32_t>(rows.size())); }

Bytes PaletteBmpFile(const std::vector<std::uint8_t>& indices, std::uint32_t width, std::uint32_t height, int bits,
                     const std::vector<std::uint32_t>& palette) {
    const std::uint32_t stride = (width * bits + 31) / 32 * 4;
    const std::uint32_t offset = 54 + 4 * static_cast<std::uint32_t>(palette.size());
    Bytes out = {'B', 'M'};
    PutLE32(out, offset + stride * height);
    PutLE32(out, 0);
    PutLE32(out, offset);
    PutLE32(out, 40);
    PutLE32(out, width);
    PutLE32(out, height);
    PutLE16(out, 1);
    PutLE16(out, static_cast<std::uint16_t>(bits));
    PutLE32(out, 0);
    PutLE32(out, stride * height);
    PutLE32(out, 0);
    PutLE32(out, 0);
    PutLE32(out, static_cast<std::uint32_t>(palette.size()));
    PutLE32(out, 0);
    for (std::uint32_t rgb : palette) PutLE32(out, rgb & 0xFFFFFF);
    for (std::uint32_t row = 0; row < height; ++row) {
        Bytes line(stride, 0);
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t v = indices[row * width + x];
            const std::uint32_t bit = x * bits;
            line[bit / 8] |= static_cast<unsigned char>(v << (8 - bits - bit % 8));
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

std::vector<SetRow> DemoStageStartRows() {
    return {
        // Rings along the run and an item box off it.
        {kDemoRowRing, {0, 0, 0}, {20.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {kDemoRowRing, {0, 0, 0}, {40.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {kDemoRowRing, {0, 0, 0}, {60.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {kDemoRowItemBox, {0, 0x4000, 0}, {-50.0f, 0.0f, -60.0f}, {1.0f, 0.0f, 0.0f}},
        // A spring launching at 15 off the run, a checkpoint across the
        // ledge and the goal ring (kind 0) hovering before the end wall.
        {kDemoSpringId, {0, 0, 0}, {50.0f, 0.0f, -70.0f}, {0.0f, 10.0f, 0.0f}},
        {kDemoCheckpointId, {0, 0x4000, 0}, {300.0f, 30.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {kDemoGoalRingId, {0, 0, 0}, {420.0f, 50.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        // Beside the run, on the far side from the spring, none within reach
        // of the run: a circle of eight rings (radius 10 + 0), a balloon, a
        // dash panel and a wooden box that frees a small animal when broken
        // (rotation z 0xA0: a high nibble of 10 makes it certain, the low
        // nibble picks kind 0).
        {kDemoRingCircleId, {0, 0, 0}, {20.0f, 12.0f, 70.0f}, {0.0f, 0.0f, 8.0f}},
        {kDemoBalloonId, {0, 0, 0}, {-30.0f, 25.0f, 75.0f}, {1.0f, 0.0f, 0.0f}},
        {kDemoDashPanelId, {0, 0, 0}, {-20.0f, 0.0f, 45.0f}, {0.0f, 0.0f, 0.0f}},
        {kDemoContainerId, {0, 0, 0xA0}, {70.0f, 0.0f, 70.0f}, {0.0f, 0.0f, 0.0f}},
    };
}

bool WriteDemoStageFiles(const std::string& gdRoot) {
    char stem[32];
    std::snprintf(stem, sizeof stem, "set%04d", kDemoLandStage);
    std::vector<SetRow> start = Stage03JungleRowsAppended(DemoStageStartRows());
    for (const SetRow& r : DemoVineRows()) start.push_back(r);
    // The ledge beyond the gap holds the _u part's ring.
    std::vector<SetRow> extra = {{kDemoRowRing, {0, 0, 0}, {300.0f, 40.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}};
    for (const SetRow& r : JunglePieceDemoRows()) extra.push_back(r);
    // The stage's value map: two zones across a 4 x 2 map of 8-bit pixels,
    // the west half 0, the east 1.
    const Bytes map = PaletteBmpFile({0, 0, 1, 1, 0, 0, 1, 1}, 4, 2, 8, {0x000000, 0xFF0000});
    return WriteFile(gdRoot + stem + "_s.bin", SetFile(start)) && WriteFile(gdRoot + stem + "_u.bin", SetFile(extra)) &&
           WriteFile(gdRoot + kDemoLandMap, map) && WriteDemoStageCameraFiles(gdRoot) &&
           WriteDemoStageInput(gdRoot, kDemoLandStage);
}

} // namespace demodata
