// The walker's space stage demo set.
#include "tools/demodata/stage43_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

constexpr std::uint16_t kRows = 77;
constexpr std::uint16_t kGoalRow = 14;
constexpr std::uint16_t kRingRow = 0;

} // namespace

std::vector<SetRow> WalkerSpaceStageRows() {
    std::vector<SetRow> rows;
    for (std::uint16_t id = 0; id < kRows; ++id) {
        const float x = -40.0f + 4.0f * id;
        const float z = id % 2 ? -70.0f : -110.0f;
        const float y = id == kGoalRow ? 40.0f : 0.0f;
        rows.push_back({id, {0, 0, 0}, {x, y, z}, {1.0f, 2.0f, 0.0f}});
    }
    return rows;
}

bool WriteWalkerSpaceStageFiles(const std::string& gdRoot) {
    // Beside the row of every type: a ring, and the goal ring on the run
    // ahead of the start (the row's own is out of reach above it), through
    // which the stage is cleared.
    const std::vector<SetRow> extra = {
        {kRingRow, {0, 0, 0}, {300.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {kGoalRow, {0, 0, 0}, {90.0f, 12.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    const Bytes map = PaletteBmpFile({0, 0, 1, 1, 0, 0, 1, 1}, 4, 2, 8, {0x000000, 0xFFFF00});
    bool ok = WriteFile(gdRoot + "RAZIDADEDA.BMP", map) &&
              WriteFile(gdRoot + ModuleStubName("stg43"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set0043_s.bin", SetFile(WalkerSpaceStageRows())) &&
              WriteFile(gdRoot + "set0043_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset0043.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0043.bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg43_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg43_light_gc.bin", LightFileExtended(DemoLightsExtended())) &&
              WriteFile(gdRoot + "stg43_fogA.bin", FogFile(DemoFog()));
    // Stage 53, the two-player twin, places the same rows and its balloon
    // generator, and the ring without the goal ring, which ends the story's
    // stage only.
    const std::vector<SetRow> twinExtra(extra.begin(), extra.begin() + 1);
    std::vector<SetRow> twin = WalkerSpaceStageRows();
    twin.push_back({kRows, {0, 0, 0}, {-40.0f + 4.0f * kRows, 0.0f, -70.0f}, {1.0f, 2.0f, 0.0f}});
    ok = ok && WriteFile(gdRoot + ModuleStubName("stg53"), ModuleStub(0x100)) &&
         WriteFile(gdRoot + "set0053_s.bin", SetFile(twin)) &&
         WriteFile(gdRoot + "set0053_u.bin", SetFile(twinExtra)) &&
         WriteFile(gdRoot + "camset0053.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
         WriteFile(gdRoot + "camlin0053.bin", CameraLinesFile(DemoStageCameraLines())) &&
         WriteFile(gdRoot + "stg53_fog.bin", FogFile(DemoFog()));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0043" + suffix, MessageFile(DemoStageMessages(*l))) &&
                 WriteFile(gdRoot + folder + "mh0053" + suffix, MessageFile(DemoStageMessages(*l)));
        ok = ok && WriteFile(gdRoot + "bh0043" + suffix, MessageFile(DemoHintMessages(*l)));
    }
    return ok;
}

} // namespace demodata
