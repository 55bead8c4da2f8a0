// The final base's fox's walker stage's demo set.
#include "tools/demodata/stage36_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

// The last two rows (SG_ITEMBOX, SG_RING) start only for a treasure hunter:
// left out.
constexpr std::uint16_t kRows = 82;
// This id stays in its grid slot, x = 16 and z = -110, and differs from the other rows there in
// height.
constexpr std::uint16_t kGoalRow = 14;
// The loop places this id by hand, so its slot in the grid, x = 280, stays empty.
constexpr std::uint16_t kDoorRow = 80;
constexpr std::uint16_t kRingRow = 0;

} // namespace

// Rows come out in id order, one for each id from 0 to 81, so a row's index equals its id.
std::vector<SetRow> FinalBaseKitsoStageRows() {
    std::vector<SetRow> rows;
    for (std::uint16_t id = 0; id < kRows; ++id) {
        if (id == kDoorRow) {
            // Facing the run: the walker comes at it along +x.
            rows.push_back({id, {0, 0x4000, 0}, {kFinalBaseKitsoDoorX, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}});
            continue;
        }
        // Ids advance 4 units along x and their parity picks the line: id 7 lands at x = -12, z =
        // -70 and id 8 at x = -8, z = -110. Neighbours within one line are therefore 8 apart, and
        // the last id, 81, stands at x = 284.
        const float x = -40.0f + 4.0f * id;
        const float z = id % 2 ? -70.0f : -110.0f;
        const float y = id == kGoalRow ? 40.0f : 0.0f;
        rows.push_back({id, {0, 0, 0}, {x, y, z}, {1.0f, 2.0f, 0.0f}});
    }
    return rows;
}

// The first write that fails ends the chain and the result is false; files written before it are
// not removed here.
bool WriteFinalBaseKitsoStageFiles(const std::string& gdRoot) {
    const std::vector<SetRow> extra = {{kRingRow, {0, 0, 0}, {300.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}};
    bool ok = WriteFile(gdRoot + ModuleStubName("stg36"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set0036_s.bin", SetFile(FinalBaseKitsoStageRows())) &&
              WriteFile(gdRoot + "set0036_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset0036.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0036.bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg36_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg36_light_gc.bin", LightFileExtended(DemoLightsExtended()));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0036" + suffix, MessageFile(DemoStageMessages(*l)));
    }
    return ok;
}

} // namespace demodata
