// The harbour battle's demo set.
#include "tools/demodata/stage57_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

// Rotation and parameters are zero for every row; callers choose just the id and the place.
SetRow Row(std::uint16_t id, float x, float y, float z) { return {id, {0, 0, 0}, {x, y, z}, {0.0f, 0.0f, 0.0f}}; }

} // namespace

std::vector<SetRow> HarbourBattleRows() {
    return {
        Row(0, 20.0f, 10.0f, 0.0f), Row(0, 40.0f, 10.0f, 0.0f), Row(0, 60.0f, 10.0f, 20.0f),
        // The rows that only clip themselves: MINIMAL and E PATH.
        Row(33, -40.0f, 0.0f, 100.0f), Row(58, 60.0f, 0.0f, -100.0f),
    };
}

bool WriteHarbourBattleFiles(const std::string& gdRoot) {
    const std::vector<SetRow> rows = HarbourBattleRows();
    const std::vector<SetRow> extra = {Row(0, 300.0f, 10.0f, 0.0f)};
    // Two stored rows of four 8-bit pixels, the left half index 0 and the right half index 1. Each
    // row is exactly 4 bytes and needs no padding, so the file takes 54 + 8 + 8 = 70 bytes.
    const Bytes map = PaletteBmpFile({0, 0, 1, 1, 0, 0, 1, 1}, 4, 2, 8, {0x000000, 0xFFFFFF});
    bool ok = WriteFile(gdRoot + ModuleStubName("stg57"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "METAL_2P.BMP", map) &&
              WriteFile(gdRoot + "camset0057.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0057.bin", CameraLinesFile(DemoStageCameraLines()));
    // Writes four files from two row lists: each stem gets the five starting rows as _s and the
    // single far ring as _u.
    for (const char* stem : {"set0057", "set0057_2p"})
        ok = ok && WriteFile(gdRoot + stem + "_s.bin", SetFile(rows)) && WriteFile(gdRoot + stem + "_u.bin", SetFile(extra));
    return ok;
}

} // namespace demodata
