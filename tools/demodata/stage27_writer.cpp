// The dark colony's demo set.
#include "tools/demodata/stage27_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

constexpr std::uint16_t kRows = 80;
constexpr std::uint16_t kGoalRow = 14;
constexpr std::uint16_t kRingRow = 0;
constexpr std::uint16_t kDynamiteRow = 18;
constexpr std::uint16_t kContRow = 72;
constexpr std::uint16_t kKazObjRow = 76;
constexpr std::uint16_t kSparkRow = 77;

} // namespace

std::vector<SetRow> DarkColonyStageRows() {
    std::vector<SetRow> rows;
    for (std::uint16_t id = 0; id < kRows; ++id) {
        const float x = -40.0f + 4.0f * id;
        const float z = id % 2 ? -70.0f : -110.0f;
        const float y = id == kGoalRow ? 40.0f : 0.0f;
        rows.push_back({id, {0, 0, 0}, {x, y, z}, {1.0f, 2.0f, 0.0f}});
    }
    return rows;
}

bool WriteDarkColonyStageFiles(const std::string& gdRoot) {
    // Beside the row of every type: a turning container, a looping spark,
    // the decoration with its box and a dynamite near the run, and the goal
    // ring on the run at the floor's far edge (the row's own is out of reach
    // above it), through which the stage is cleared.
    const std::vector<SetRow> extra = {
        {kRingRow, {0, 0, 0}, {300.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {kGoalRow, {0, 0, 0}, {90.0f, 12.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {kContRow, {0, 0x2000, 0}, {150.0f, 60.0f, 180.0f}, {0.5f, 0.0f, 0.0f}},
        {kSparkRow, {0, 0, 0x1000}, {100.0f, 30.0f, 60.0f}, {0.5f, 4.0f, 0.0f}},
        {kKazObjRow, {0, 0x4000, 0}, {220.0f, 0.0f, 150.0f}, {1.0f, 0.0f, 0.0f}},
        {kDynamiteRow, {0, 0, 0}, {80.0f, 0.0f, 40.0f}, {0.0f, 0.0f, 0.0f}},
    };
    const Bytes map = PaletteBmpFile({0, 0, 1, 1, 0, 0, 1, 1}, 4, 2, 8, {0x000000, 0xFFFF00});
    bool ok = WriteFile(gdRoot + "DEZA.BMP", map) && WriteFile(gdRoot + ModuleStubName("stg27"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set0027_s.bin", SetFile(DarkColonyStageRows())) &&
              WriteFile(gdRoot + "set0027_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset0027.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0027.bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg27_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg27_light_gc.bin", LightFileExtended(DemoLightsExtended())) &&
              WriteFile(gdRoot + "stg27_fog.bin", FogFile(DemoFog())) &&
              WriteFile(gdRoot + "stg27_fogB.bin", FogFile(DemoFog()));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0027" + suffix, MessageFile(DemoStageMessages(*l)));
        ok = ok && WriteFile(gdRoot + "bh0027" + suffix, MessageFile(DemoHintMessages(*l)));
    }
    return ok;
}

} // namespace demodata
