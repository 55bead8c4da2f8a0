// The bat hunter's space stage demo sets.
#include "tools/demodata/stage44_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

constexpr std::uint16_t kRows = 93;
constexpr std::uint16_t kGoalRow = 14;
constexpr std::uint16_t kRingRow = 0;

bool WriteStage(const std::string& gdRoot, int stage) {
    const std::string nn = std::to_string(stage);
    const std::string id = "00" + nn;
    const std::vector<SetRow> extra = {{kRingRow, {0, 0, 0}, {300.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}};
    bool ok = WriteFile(gdRoot + ModuleStubName("stg" + nn), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set" + id + "_s.bin", SetFile(SpaceHuntStageRows())) &&
              WriteFile(gdRoot + "set" + id + "_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset" + id + ".bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin" + id + ".bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg" + nn + "_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg" + nn + "_light_gc.bin", LightFileExtended(DemoLightsExtended())) &&
              WriteFile(gdRoot + "stg" + nn + "_fogA.bin", FogFile(DemoFog())) &&
              WriteFile(gdRoot + "stg" + nn + "_fogB.bin", FogFile(DemoFog()));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh" + id + suffix, MessageFile(DemoStageMessages(*l))) &&
                 WriteFile(gdRoot + folder + "eh" + id + suffix, MessageFile(DemoEmeraldHints(*l)));
        ok = ok && WriteFile(gdRoot + "bh" + id + suffix, MessageFile(DemoHintMessages(*l)));
    }
    return ok;
}

} // namespace

std::vector<SetRow> SpaceHuntStageRows() {
    std::vector<SetRow> rows;
    for (std::uint16_t id = 0; id < kRows; ++id) {
        const float x = -40.0f + 4.0f * id;
        const float z = id % 2 ? -70.0f : -110.0f;
        const float y = id == kGoalRow ? 40.0f : 0.0f;
        rows.push_back({id, {0, 0, 0}, {x, y, z}, {1.0f, 2.0f, 0.0f}});
    }
    return rows;
}

bool WriteSpaceHuntStageFiles(const std::string& gdRoot) {
    return WriteStage(gdRoot, kSpaceHuntStage) && WriteStage(gdRoot, kSpaceHunt2PStage);
}

} // namespace demodata
