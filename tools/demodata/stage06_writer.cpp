#include "tools/demodata/stage06_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

constexpr int kRows = 85;
constexpr std::uint16_t kRingRow = 0, kGoalRow = 14, kPropellerRow = 38, kWheelRow = 44, kFlockRow = 84;

} // namespace

std::vector<SetRow> Stage06StartRows() {
    std::vector<SetRow> rows;
    for (std::uint16_t id = 0; id < kRows; ++id) {
        if (id == kGoalRow || id == kPropellerRow || id == kWheelRow || id == kFlockRow) continue;
        const float x = -40.0f + 4.5f * id;
        const float z = id % 2 ? -70.0f : -110.0f;
        rows.push_back({id, {0, 0, 0}, {x, 0.0f, z}, {1.0f, 2.0f, 0.0f}});
    }
    // The goal ring 120 toward +z from the start, off the line of objects
    // and off the run along x: a player who walks that way clears the stage.
    rows.push_back({kGoalRow, {0, 0, 0}, {0.0f, 12.0f, 120.0f}, {1.0f, 2.0f, 0.0f}});
    // The propeller with 10 more of travel, a wheel turning 3 degrees a
    // frame, and a flock of four birds in a box 60 wide and 20 high.
    rows.push_back({kPropellerRow, {0, 0, 0}, {150.0f, 0.0f, 120.0f}, {10.0f, 0.0f, 0.0f}});
    rows.push_back({kWheelRow, {0, 0x4000, 0}, {220.0f, 10.0f, 150.0f}, {3.0f, 0.0f, 0.0f}});
    rows.push_back({kFlockRow, {3, 0, 0}, {280.0f, 60.0f, 120.0f}, {60.0f, 20.0f, 60.0f}});
    return rows;
}

bool WriteStage06Files(const std::string& gdRoot) {
    const std::vector<SetRow> extra = {{kRingRow, {0, 0, 0}, {300.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}};
    const Bytes map = PaletteBmpFile({0, 0, 1, 1, 0, 0, 1, 1}, 4, 2, 8, {0x000000, 0xFFFFFF});
    bool ok = WriteFile(gdRoot + ModuleStubName("stg06"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "SKY.BMP", map) &&
              WriteFile(gdRoot + "set0006_s.bin", SetFile(Stage06StartRows())) &&
              WriteFile(gdRoot + "set0006_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset0006.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0006.bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg06_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg06_light_gc.bin", LightFileExtended(DemoLightsExtended())) &&
              WriteFile(gdRoot + "stg06_fog.bin", FogFile(DemoFog()));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0006" + suffix, MessageFile(DemoStageMessages(*l)));
    }
    return ok;
}

} // namespace demodata
