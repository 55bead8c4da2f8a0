// The hidden base battle's demo set.
#include "tools/demodata/stage48_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

// Parameters are all zero here, so every object in this set is placed with its position and id
// alone.
SetRow Row(std::uint16_t id, float x, float y, float z) { return {id, {0, 0, 0}, {x, y, z}, {0.0f, 0.0f, 0.0f}}; }

} // namespace

std::vector<SetRow> HiddenBaseBattleRows() {
    std::vector<SetRow> rows = {Row(0, 20.0f, 10.0f, 0.0f), Row(0, 40.0f, 10.0f, 0.0f), Row(0, 60.0f, 10.0f, 20.0f)};
    // Stage 23's objects and stage 28's boxes, in two lines beside the start.
    const std::uint16_t own[] = {63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 80, 81, 83, 86, 87, 88};
    // Counts places, not ids, so the gaps in the id list leave no holes in the two lines.
    int n = 0;
    for (const std::uint16_t id : own) {
        // Two successive ids share a column: n / 2 is an integer division, done before the cast.
        // Ids 63 and 64 both get x = -40, at z = 100 and -100, id 65 starts the next column at x =
        // -15, and the twentieth, 88, ends at x = 185.
        rows.push_back(Row(id, -40.0f + 25.0f * static_cast<float>(n / 2), 0.0f, (n % 2) ? -100.0f : 100.0f));
        ++n;
    }
    return rows;
}

bool WriteHiddenBaseBattleFiles(const std::string& gdRoot) {
    const std::vector<SetRow> rows = HiddenBaseBattleRows();
    const std::vector<SetRow> extra = {Row(0, 300.0f, 10.0f, 0.0f)};
    bool ok = WriteFile(gdRoot + ModuleStubName("stg48"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "camset0048.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0048.bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg48_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg48_light_gc.bin", LightFileExtended(DemoLightsExtended()));
    // Both stems receive the same rows, so the two placement sets stay identical.
    for (const char* stem : {"set0048", "set0048_2p"})
        ok = ok && WriteFile(gdRoot + stem + "_s.bin", SetFile(rows)) && WriteFile(gdRoot + stem + "_u.bin", SetFile(extra));
    return ok;
}

} // namespace demodata
