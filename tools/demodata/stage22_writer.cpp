// The machine factory's demo set.
#include "tools/demodata/stage22_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

// Exclusive upper bound of the loop in FactoryStageRows, so the ids placed run from 0 to 78.
constexpr std::uint16_t kRows = 79;
constexpr std::uint16_t kGoalRow = 14;
constexpr std::uint16_t kTriggerRow = 59;
constexpr std::uint16_t kLeverRow = 68;
constexpr std::uint16_t kRingRow = 0;
// Rotation z is the only field besides x in which the two trigger rows differ: this value turns
// gravity, 0 sets it down again.
constexpr std::int16_t kTurnZ = 0x1000;
constexpr float kTurnX = 170.0f;
constexpr float kBackX = 215.0f;

} // namespace

std::vector<SetRow> FactoryStageRows() {
    std::vector<SetRow> rows;
    for (std::uint16_t id = 0; id < kRows; ++id) {
        // These two get hand-placed rows after the loop, since their position matters to the run;
        // without the skip they would also stand in the lines.
        if (id == kTriggerRow || id == kLeverRow) continue;
        // Steps 4 units per id, skipped ids leaving gaps: id 0 stands at x -40, id 14 at 16, id 78
        // at 272.
        const float x = -40.0f + 4.0f * id;
        // Both lines lie on the negative side, odd ids nearer, which keeps z 0 free for the run.
        const float z = id % 2 ? -70.0f : -110.0f;
        const float y = id == kGoalRow ? 40.0f : 0.0f;
        rows.push_back({id, {0, 0, 0}, {x, y, z}, {1.0f, 2.0f, 0.0f}});
    }
    // The lever off the run; two gravity triggers on it: the run passes the
    // turning one on its way out and back, then the one that turns gravity
    // down again.
    rows.push_back({kLeverRow, {0, 0, 0}, {60.0f, 0.0f, 90.0f}, {0.0f, 0.0f, 0.0f}});
    rows.push_back({kTriggerRow, {0, 0, kTurnZ}, {kTurnX, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}});
    rows.push_back({kTriggerRow, {0, 0, 0}, {kBackX, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}});
    return rows;
}

bool WriteFactoryStageFiles(const std::string& gdRoot) {
    const std::vector<SetRow> extra = {{kRingRow, {0, 0, 0}, {300.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}};
    // Eight palette indices fill the 4 by 2 picture: in both rows the left two pixels are black,
    // the right two yellow.
    const Bytes map = PaletteBmpFile({0, 0, 1, 1, 0, 0, 1, 1}, 4, 2, 8, {0x000000, 0xFFFF00});
    // The names are appended directly, so gdRoot must end in a separator. The first failed write
    // skips the rest, but files already written stay.
    bool ok = WriteFile(gdRoot + "REZIZ.BMP", map) && WriteFile(gdRoot + ModuleStubName("stg22"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set0022_s.bin", SetFile(FactoryStageRows())) &&
              WriteFile(gdRoot + "set0022_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset0022.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0022.bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg22_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg22_light_gc.bin", LightFileExtended(DemoLightsExtended())) &&
              WriteFile(gdRoot + "stg22_fog.bin", FogFile(DemoFog()));
    static const char kLetters[] = "jefsgi";
    // Each letter yields three files, for j mh0022j.prs in both folders and bh0022j.prs in the
    // root; once ok is false nothing more is written.
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0022" + suffix, MessageFile(DemoStageMessages(*l)));
        ok = ok && WriteFile(gdRoot + "bh0022" + suffix, MessageFile(DemoHintMessages(*l)));
    }
    return ok;
}

} // namespace demodata
