// The final base's villain's walker stage's demo set.
#include "tools/demodata/stage35_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

// One past the highest id, so the loop below writes ids 0 to 81.
constexpr std::uint16_t kRows = 82;
constexpr std::uint16_t kGoalRow = 14;
constexpr std::uint16_t kDoorRow = 80;
constexpr std::uint16_t kRingRow = 0;

} // namespace

std::vector<SetRow> FinalBaseGorvakStageRows() {
    std::vector<SetRow> rows;
    for (std::uint16_t id = 0; id < kRows; ++id) {
        if (id == kDoorRow) {
            // Facing the run: the walker comes at it along +x.
            rows.push_back({id, {0, 0x4000, 0}, {kFinalBaseGorvakDoorX, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}});
            // Skips the general placement, so the door has one row, on the run instead of beside
            // it.
            continue;
        }
        // Even ids stand at z -110 and odd ones at -70, 4 units further along x each time: id 0 at
        // x -40, id 81 at x 284. Neighbours within one line are thus 8 apart.
        const float x = -40.0f + 4.0f * id;
        const float z = id % 2 ? -70.0f : -110.0f;
        const float y = id == kGoalRow ? 40.0f : 0.0f;
        rows.push_back({id, {0, 0, 0}, {x, y, z}, {1.0f, 2.0f, 0.0f}});
    }
    return rows;
}

// The names are appended directly to gdRoot, so it must end in a path separator. The first failed
// write ends the work and returns false; files already written stay.
bool WriteFinalBaseGorvakStageFiles(const std::string& gdRoot) {
    const std::vector<SetRow> extra = {{kRingRow, {0, 0, 0}, {300.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}};
    bool ok = WriteFile(gdRoot + ModuleStubName("stg35"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set0035_s.bin", SetFile(FinalBaseGorvakStageRows())) &&
              WriteFile(gdRoot + "set0035_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset0035.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0035.bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg35_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg35_light_gc.bin", LightFileExtended(DemoLightsExtended()));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l) {
        // The letter is made a string first, since adding a char to a literal would only move its
        // pointer; 'j' gives "mh0035j.prs".
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0035" + suffix, MessageFile(DemoStageMessages(*l)));
    }
    return ok;
}

} // namespace demodata
