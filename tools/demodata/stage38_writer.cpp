// The flooded final base's demo set.
#include "tools/demodata/stage38_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

// An exclusive bound: ids run from 0 to 83, and the last one stands at x = 292, just short of the
// extra ring at x = 300.
constexpr std::uint16_t kRows = 84;
constexpr std::uint16_t kGoalRow = 14;
constexpr std::uint16_t kRingRow = 0;
constexpr std::uint16_t kStreamRow = 76;
constexpr std::uint16_t kUpstreamRow = 81;

} // namespace

// Fills the whole grid first and then overwrites two rows. The overwriting indexes the vector by
// id, which works because the loop pushes every id once, in order, from 0. Skipping an id in the
// loop would shift the later rows, and the two assignments would then replace the wrong types.
std::vector<SetRow> FloodedBaseStageRows() {
    std::vector<SetRow> rows;
    for (std::uint16_t id = 0; id < kRows; ++id) {
        const float x = -40.0f + 4.0f * id;
        const float z = id % 2 ? -70.0f : -110.0f;
        const float y = id == kGoalRow ? 40.0f : 0.0f;
        rows.push_back({id, {0, 0, 0}, {x, y, z}, {1.0f, 2.0f, 0.0f}});
    }
    // A stream across the run (radius 20, 60 long, flowing along -z) and a
    // rising cylinder of radius 20 and height 60 with its hum.
    rows[kStreamRow] = {kStreamRow, {0, 0, 0}, {150.0f, 5.0f, 30.0f}, {20.0f, 60.0f, 0.0f}};
    // This replaces the grid row at x = 284, z = -70, so the type still occurs once. With radius
    // 20 around x = 220 it covers 200 to 240 on the run, clear of the stream around x = 150.
    rows[kUpstreamRow] = {kUpstreamRow, {1, 0, 0}, {220.0f, 0.0f, 0.0f}, {20.0f, 60.0f, 20.0f}};
    return rows;
}

// Stops at the first failed write and returns false. Both fog files get the same contents.
bool WriteFloodedBaseStageFiles(const std::string& gdRoot) {
    const std::vector<SetRow> extra = {{kRingRow, {0, 0, 0}, {300.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}};
    bool ok = WriteFile(gdRoot + ModuleStubName("stg38"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set0038_s.bin", SetFile(FloodedBaseStageRows())) &&
              WriteFile(gdRoot + "set0038_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset0038.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0038.bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg38_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg38_light_gc.bin", LightFileExtended(DemoLightsExtended())) &&
              WriteFile(gdRoot + "stg38_fog.bin", FogFile(DemoFog())) &&
              WriteFile(gdRoot + "stg38_fogB.bin", FogFile(DemoFog()));
    static const char kLetters[] = "jefsgi";
    // Each pass writes one letter's messages into both folders, and a failure in either ends the
    // loop before the next letter.
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0038" + suffix, MessageFile(DemoStageMessages(*l)));
    }
    return ok;
}

} // namespace demodata
