// The second space race's demo set.
#include "tools/demodata/stage40_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

constexpr std::uint16_t kRows = 84;
constexpr std::uint16_t kGoalRow = 14;
constexpr std::uint16_t kRingRow = 0;

} // namespace

std::vector<SetRow> SecondSpaceRaceStageRows() {
    std::vector<SetRow> rows;
    for (std::uint16_t id = 0; id < kRows; ++id) {
        const float x = -40.0f + 4.0f * id;
        const float z = id % 2 ? -70.0f : -110.0f;
        const float y = id == kGoalRow ? 40.0f : 0.0f;
        rows.push_back({id, {0, 0, 0}, {x, y, z}, {1.0f, 2.0f, 0.0f}});
    }
    return rows;
}

bool WriteSecondSpaceRaceStageFiles(const std::string& gdRoot) {
    // Beside the row of every type: a ring, and the goal ring on the run
    // ahead of the start, past the ring (the row's own is out of reach above
    // it), through which the stage is cleared.
    const std::vector<SetRow> extra = {
        {kRingRow, {0, 0, 0}, {300.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {kGoalRow, {0, 0, 0}, {400.0f, 12.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    const Bytes map = PaletteBmpFile({0, 0, 1, 1, 0, 0, 1, 1}, 4, 2, 8, {0x000000, 0xFFFF00});
    bool ok = WriteFile(gdRoot + "VEZOZIREZO.BMP", map) &&
              WriteFile(gdRoot + ModuleStubName("stg40"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set0040_s.bin", SetFile(SecondSpaceRaceStageRows())) &&
              WriteFile(gdRoot + "set0040_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset0040.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0040.bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg40_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg40_light_gc.bin", LightFileExtended(DemoLightsExtended())) &&
              WriteFile(gdRoot + "stg40_fog.bin", FogFile(DemoFog()));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0040" + suffix, MessageFile(DemoStageMessages(*l)));
        ok = ok && WriteFile(gdRoot + "bh0040" + suffix, MessageFile(DemoHintMessages(*l)));
    }
    return ok;
}

} // namespace demodata
