// The engine room's demo set.
#include "tools/demodata/stage24_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

constexpr std::uint16_t kRows = 93;
constexpr std::uint16_t kGoalRow = 14;
constexpr std::uint16_t kRingRow = 0;

} // namespace

std::vector<SetRow> EngineRoomStageRows() {
    std::vector<SetRow> rows;
    for (std::uint16_t id = 0; id < kRows; ++id) {
        const float x = -40.0f + 4.0f * id;
        const float z = id % 2 ? -70.0f : -110.0f;
        const float y = id == kGoalRow ? 40.0f : 0.0f;
        rows.push_back({id, {0, 0, 0}, {x, y, z}, {1.0f, 2.0f, 0.0f}});
    }
    return rows;
}

bool WriteEngineRoomStageFiles(const std::string& gdRoot) {
    // Beside the row of every type: the platforms in motion (a rider-started
    // lift, a bobbing riser, a swing), a bridge and a floor hatch whose
    // dynamite group (9) is empty, so they blow at once, and a shutter that
    // opens for a player in its doorway and closes slowly.
    const std::vector<SetRow> extra = {
        {kRingRow, {0, 0, 0}, {300.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {68, {4, 0, 0}, {100.0f, 0.0f, 150.0f}, {40.0f, 0.9f, 0.0f}},
        {87, {1, 0, 0}, {160.0f, 0.0f, 150.0f}, {30.0f, 0.4f, 10.0f}},
        {76, {3, 0, 0x4000}, {220.0f, 0.0f, 150.0f}, {40.0f, 0.9f, 5.0f}},
        {71, {9, 0, 0}, {0.0f, 0.0f, 200.0f}, {0.0f, 0.0f, 0.0f}},
        {66, {9, 0, 0}, {600.0f, -50.0f, 300.0f}, {0.0f, 0.0f, 0.0f}},
        {73, {0, 0, 3}, {50.0f, 0.0f, 60.0f}, {0.0f, 0.0f, 0.0f}},
    };
    const Bytes map = PaletteBmpFile({0, 0, 1, 1, 0, 0, 1, 1}, 4, 2, 8, {0x000000, 0xFFFF00});
    bool ok = WriteFile(gdRoot + "VURIDOR_ADIRID.BMP", map) &&
              WriteFile(gdRoot + ModuleStubName("stg24"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set0024_s.bin", SetFile(EngineRoomStageRows())) &&
              WriteFile(gdRoot + "set0024_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset0024.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0024.bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg24_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg24_light_gc.bin", LightFileExtended(DemoLightsExtended())) &&
              WriteFile(gdRoot + "stg24_fogA.bin", FogFile(DemoFog()));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0024" + suffix, MessageFile(DemoStageMessages(*l)));
        ok = ok && WriteFile(gdRoot + "bh0024" + suffix, MessageFile(DemoHintMessages(*l)));
    }
    return ok;
}

} // namespace demodata
